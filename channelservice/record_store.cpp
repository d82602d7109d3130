#include "record_store.h"

#include <algorithm>
#include <ctime>

namespace channelservice {
namespace {

// "LWCS" marks a database as this service's.
constexpr std::int64_t kApplicationId = 0x4C574353;
constexpr std::int64_t kSchemaVersion = 1;

constexpr const char* kSchema = R"sql(
CREATE TABLE records (
  number INTEGER PRIMARY KEY CHECK (number >= 1),
  record BLOB NOT NULL CHECK (length(record) = 400),
  service_type INTEGER NOT NULL, position INTEGER NOT NULL,
  old_sid INTEGER NOT NULL, old_pmt INTEGER NOT NULL, old_pcr INTEGER NOT NULL,
  new_sid INTEGER NOT NULL, new_pmt INTEGER NOT NULL, new_pcr INTEGER NOT NULL,
  added INTEGER NOT NULL);
CREATE TABLE submissions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  record BLOB NOT NULL CHECK (length(record) = 400),
  service_type INTEGER NOT NULL, position INTEGER NOT NULL,
  old_sid INTEGER NOT NULL, old_pmt INTEGER NOT NULL, old_pcr INTEGER NOT NULL,
  new_sid INTEGER NOT NULL, new_pmt INTEGER NOT NULL, new_pcr INTEGER NOT NULL,
  received INTEGER NOT NULL,
  state TEXT NOT NULL CHECK (state IN ('pending', 'published', 'rejected')),
  published_as INTEGER REFERENCES records (number));
CREATE INDEX records_keys ON records (service_type, position, old_sid, old_pmt, old_pcr, new_sid, new_pmt, new_pcr);
CREATE INDEX submissions_keys ON submissions (service_type, position, old_sid, old_pmt, old_pcr, new_sid, new_pmt, new_pcr);
PRAGMA application_id = 1280787283;
PRAGMA user_version = 1;
)sql";
static_assert(kApplicationId == 1280787283);

constexpr const char* kKeyColumns = "service_type, position, old_sid, old_pmt, old_pcr, new_sid, new_pmt, new_pcr";

// Binds the eight keys to parameters first .. first + 7.
void bind_keys(Statement& s, int first, const RecordKeys& k) {
  const std::int64_t values[] = {k.serviceType,  k.position,     k.oldServiceId, k.oldPmtPid,
                                 k.oldPcrPid,    k.newServiceId, k.newPmtPid,    k.newPcrPid};
  for (int i = 0; i < 8; ++i) s.bind(first + i, values[i]);
}

RecordBytes record_column(const Statement& s, int column) {
  auto blob = s.blob(column);
  if (blob.size() != kRecordSize) throw StoreError("a stored record is not 400 bytes long");
  RecordBytes bytes;
  std::copy(blob.begin(), blob.end(), bytes.begin());
  return bytes;
}

SubmissionState state_from(const std::string& text) {
  if (text == "published") return SubmissionState::Published;
  if (text == "rejected") return SubmissionState::Rejected;
  return SubmissionState::Pending;
}

Submission submission_row(const Statement& s) {
  Submission sub;
  sub.id = s.integer(0);
  sub.bytes = record_column(s, 1);
  sub.received = s.integer(2);
  sub.state = state_from(s.text(3));
  if (!s.is_null(4)) sub.publishedAs = static_cast<int>(s.integer(4));
  return sub;
}

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string with_keys(const char* head, const char* tail) {
  return std::string(head) + kKeyColumns + tail;
}

}  // namespace

std::string_view state_name(SubmissionState state) {
  switch (state) {
    case SubmissionState::Pending: return "pending";
    case SubmissionState::Published: return "published";
    case SubmissionState::Rejected: return "rejected";
  }
  return "pending";
}

RecordStore::RecordStore(const std::filesystem::path& path, Database::Mode mode) : db_(path, mode) {
  db_.exec("PRAGMA foreign_keys = ON");
  bool fresh = db_.single_integer("SELECT count(*) FROM sqlite_schema") == 0;
  prepare_schema(fresh);
}

void RecordStore::prepare_schema(bool fresh) {
  if (fresh) {
    db_.exec("PRAGMA journal_mode = WAL");
    Transaction t(db_);
    db_.exec(kSchema);
    t.commit();
    return;
  }
  if (db_.single_integer("PRAGMA application_id") != kApplicationId)
    throw StoreError(db_.path().string() + ": not a channel-service database");
  if (db_.single_integer("PRAGMA user_version") != kSchemaVersion)
    throw StoreError(db_.path().string() + ": written by another version of the channel service");
}

int RecordStore::insert_record(const RecordBytes& record) {
  int number = static_cast<int>(db_.single_integer("SELECT coalesce(max(number), 0) + 1 FROM records"));
  auto sql = with_keys("INSERT INTO records (number, record, added, ", ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Statement s = db_.prepare(sql.c_str());
  s.bind(1, number).bind(2, record).bind(3, now());
  bind_keys(s, 4, record_keys(record));
  s.step();
  return number;
}

std::vector<int> RecordStore::add_records(std::span<const RecordBytes> records) {
  Transaction t(db_);
  std::vector<int> numbers;
  for (const RecordBytes& r : records) numbers.push_back(insert_record(r));
  t.commit();
  return numbers;
}

int RecordStore::record_count() { return static_cast<int>(db_.single_integer("SELECT count(*) FROM records")); }

std::vector<StoredRecord> RecordStore::records() {
  Statement s = db_.prepare("SELECT number, record, added FROM records ORDER BY number");
  std::vector<StoredRecord> all;
  while (s.step()) all.push_back({static_cast<int>(s.integer(0)), record_column(s, 1), s.integer(2)});
  return all;
}

std::optional<StoredRecord> RecordStore::record(int number) {
  Statement s = db_.prepare("SELECT number, record, added FROM records WHERE number = ?");
  s.bind(1, number);
  if (!s.step()) return std::nullopt;
  return StoredRecord{static_cast<int>(s.integer(0)), record_column(s, 1), s.integer(2)};
}

bool RecordStore::keys_known(const RecordKeys& keys) {
  Statement s = db_.prepare(
      "SELECT EXISTS (SELECT 1 FROM records WHERE (service_type, position, old_sid, old_pmt, old_pcr,"
      " new_sid, new_pmt, new_pcr) = (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))"
      " OR EXISTS (SELECT 1 FROM submissions WHERE (service_type, position, old_sid, old_pmt, old_pcr,"
      " new_sid, new_pmt, new_pcr) = (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8))");
  bind_keys(s, 1, keys);
  return s.step() && s.integer(0) != 0;
}

SubmitResult RecordStore::submit(const RecordBytes& record) {
  Transaction t(db_);
  RecordKeys keys = record_keys(record);
  if (keys_known(keys)) return SubmitResult::Known;
  auto sql = with_keys("INSERT INTO submissions (record, received, state, ", ") VALUES (?, ?, 'pending', ?, ?, ?, ?, ?, ?, ?, ?)");
  Statement s = db_.prepare(sql.c_str());
  s.bind(1, record).bind(2, now());
  bind_keys(s, 3, keys);
  s.step();
  t.commit();
  return SubmitResult::New;
}

std::vector<Submission> RecordStore::submissions(bool includeDecided) {
  Statement s = db_.prepare(includeDecided
                                ? "SELECT id, record, received, state, published_as FROM submissions ORDER BY id"
                                : "SELECT id, record, received, state, published_as FROM submissions"
                                  " WHERE state = 'pending' ORDER BY id");
  std::vector<Submission> all;
  while (s.step()) all.push_back(submission_row(s));
  return all;
}

std::optional<Submission> RecordStore::submission(std::int64_t id) {
  Statement s = db_.prepare("SELECT id, record, received, state, published_as FROM submissions WHERE id = ?");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return submission_row(s);
}

Submission RecordStore::pending_submission(std::int64_t id) {
  auto sub = submission(id);
  if (!sub) throw StoreError("no submission " + std::to_string(id));
  if (sub->state != SubmissionState::Pending)
    throw StoreError("submission " + std::to_string(id) + " is already " + std::string(state_name(sub->state)));
  return *sub;
}

int RecordStore::publish(std::int64_t id) {
  Transaction t(db_);
  Submission sub = pending_submission(id);
  int number = insert_record(sub.bytes);
  Statement s = db_.prepare("UPDATE submissions SET state = 'published', published_as = ? WHERE id = ?");
  s.bind(1, number).bind(2, id);
  s.step();
  t.commit();
  return number;
}

void RecordStore::reject(std::int64_t id) {
  Transaction t(db_);
  pending_submission(id);
  Statement s = db_.prepare("UPDATE submissions SET state = 'rejected' WHERE id = ?");
  s.bind(1, id);
  s.step();
  t.commit();
}

}  // namespace channelservice
