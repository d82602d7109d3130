#pragma once
// The service's records in SQLite: the published update records, numbered 1 to N without gaps, and
// the submissions that uploads leave for the keeper. Every change is one transaction.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "record_layout.h"
#include "sqlite_db.h"

namespace channelservice {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct StoredRecord {
  int number = 0;
  RecordBytes bytes{};
  std::int64_t added = 0;  // seconds since 1970
};

enum class SubmissionState { Pending, Published, Rejected };
std::string_view state_name(SubmissionState state);

struct Submission {
  std::int64_t id = 0;
  RecordBytes bytes{};
  std::int64_t received = 0;
  SubmissionState state = SubmissionState::Pending;
  std::optional<int> publishedAs;
};

enum class SubmitResult { New, Known };

class RecordStore {
 public:
  // Throws DatabaseError, or StoreError for a file that is not a channel-service database.
  RecordStore(const std::filesystem::path& path, Database::Mode mode);

  // Adds all of them or, on an error, none; gives their numbers.
  std::vector<int> add_records(std::span<const RecordBytes> records);
  int record_count();
  std::vector<StoredRecord> records();
  std::optional<StoredRecord> record(int number);

  // New when no published record and no submission (pending, published or rejected) has the same
  // keys; a new one is kept as a pending submission.
  SubmitResult submit(const RecordBytes& record);
  std::vector<Submission> submissions(bool includeDecided);
  std::optional<Submission> submission(std::int64_t id);
  int publish(std::int64_t id);  // gives the new record's number
  void reject(std::int64_t id);

  std::int64_t data_version() { return db_.data_version(); }

 private:
  void prepare_schema(bool fresh);
  bool keys_known(const RecordKeys& keys);
  int insert_record(const RecordBytes& record);
  Submission pending_submission(std::int64_t id);

  Database db_;
};

}  // namespace channelservice
