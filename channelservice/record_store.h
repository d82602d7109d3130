#pragma once
// The service's records in SQLite: the published update records, numbered 1 to N without gaps, the
// submissions that uploads and proposals leave for the keeper, the proposals themselves and the
// withdrawals of published records. Every change is one transaction.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record_layout.h"
#include "sqlite_db.h"

namespace channelservice {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The plug-in reads record files up to this number; a higher one would never be walked.
inline constexpr int kLastRecordNumber = 9999;

struct Withdrawal {
  RecordBytes original{};  // the record as it was published
  std::string reason;
  std::int64_t withdrawn = 0;  // seconds since 1970
};

struct StoredRecord {
  int number = 0;
  RecordBytes bytes{};  // as served: a withdrawn record's filler
  std::int64_t added = 0;  // seconds since 1970
  std::optional<Withdrawal> withdrawal;
};

enum class SubmissionState { Pending, Published, Rejected };
std::string_view state_name(SubmissionState state);

struct Submission {
  std::int64_t id = 0;
  RecordBytes bytes{};
  std::int64_t received = 0;
  SubmissionState state = SubmissionState::Pending;
  std::optional<int> publishedAs;
  std::string source;                  // "upload" or "proposal"
  std::optional<std::int64_t> proposal;  // the proposal's id
  std::string kind;                    // kind_name of the record
  std::string summary;
};

struct SubmissionFilter {
  bool includeDecided = false;
  std::optional<std::string> source;
  std::optional<std::string> kind;
  std::optional<std::int64_t> proposal;
};

// Where a proposal's records came from.
struct ProposalSource {
  std::string oldList, newList;  // the files as the keeper named them
  std::string family;
  std::string positions;  // "" for all
};

struct Proposal {
  std::int64_t id = 0;
  std::int64_t created = 0;
  ProposalSource source;
  int filed = 0, pending = 0;
};

struct ProposedRecord {
  RecordBytes bytes{};
  std::string kind;
  std::string summary;
};

struct ProposalResult {
  std::optional<std::int64_t> id;  // none when every record was known already
  int filed = 0, known = 0;
};

// Full: new, but `pendingCap` pending uploads wait for the keeper already, so it was not kept.
enum class SubmitResult { New, Known, Full };

// Changes whenever a record is published or withdrawn, and only then.
struct PublishedState {
  std::int64_t count = 0, withdrawn = 0;
  bool operator==(const PublishedState&) const = default;
};

class RecordStore {
 public:
  // Throws DatabaseError, or StoreError for a file that is not a channel-service database. A
  // database of the previous schema is upgraded in place.
  RecordStore(const std::filesystem::path& path, Database::Mode mode);

  // Adds all of them or, on an error, none; gives their numbers.
  std::vector<int> add_records(std::span<const RecordBytes> records);
  int record_count();
  std::vector<StoredRecord> records();
  std::optional<StoredRecord> record(int number);

  // New when no published record and no submission (pending, published or rejected) has the same
  // keys; a new one is kept as a pending submission from an upload, unless `pendingCap` uploads are
  // pending already.
  SubmitResult submit(const RecordBytes& record, std::optional<int> pendingCap = std::nullopt);
  int pending_uploads();
  PublishedState published_state();
  // Files every record whose keys are not known yet as a pending submission of a new proposal.
  ProposalResult file_proposal(const ProposalSource& source, std::span<const ProposedRecord> records);
  std::vector<Proposal> proposals();

  std::vector<Submission> submissions(bool includeDecided);
  std::vector<Submission> submissions(const SubmissionFilter& filter);
  std::optional<Submission> submission(std::int64_t id);
  // Publishes the pending submissions in this order as the next records, all or none; gives their
  // numbers. A number past kLastRecordNumber is refused.
  std::vector<int> publish(std::span<const std::int64_t> ids);
  int publish(std::int64_t id);
  void reject(std::span<const std::int64_t> ids);
  void reject(std::int64_t id);
  // The pending submissions of a proposal, in filing order.
  std::vector<std::int64_t> pending_of_proposal(std::int64_t proposal);

  // Serves a filler in place of record `number` and keeps the original with the reason.
  void withdraw(int number, const std::string& reason);

  std::int64_t data_version() { return db_.data_version(); }

 private:
  void prepare_schema(bool fresh);
  void upgrade_from_first_schema();
  bool keys_known(const RecordKeys& keys);
  int insert_record(const RecordBytes& record);
  void insert_submission(const RecordBytes& record, std::string_view kind, std::string_view summary,
                         std::optional<std::int64_t> proposal);
  Submission pending_submission(std::int64_t id);

  Database db_;
};

}  // namespace channelservice
