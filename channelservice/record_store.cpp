/*
 * Keeps update records, submissions, proposals and withdrawals in an SQLite database. A change
 * enters through submit or file_proposal as a pending submission; publish turns it into a numbered
 * record, reject closes it, and withdraw replaces a published record's bytes while keeping its
 * number, whereas add_records stores records directly. Key columns filled from each record let
 * keys_known recognise a change seen before. Writes run inside a Transaction that is committed
 * last, so an early return or an exception leaves the database as it was; insert_record and
 * insert_submission rely on the one their caller opened.
 */
#include "record_store.h"

#include <algorithm>
#include <ctime>

#include "record_family.h"
#include "record_kind.h"
#include "record_summary.h"
#include "withdrawal_filler.h"

namespace channelservice {
namespace {

// "LWCS" marks a database as this service's.
constexpr std::int64_t kApplicationId = 0x4C574353;
// These numbers are kept in user_version. Raising kSchemaVersion also means changing the number at
// the end of both SQL scripts and adding an upgrade step for databases of version 2.
constexpr std::int64_t kFirstSchemaVersion = 1;
constexpr std::int64_t kSchemaVersion = 2;

// The dedup keys, in the order bind_keys binds them.
#define KEY_COLUMNS                                                                                        \
  "service_type, position, old_sid, old_pmt, old_pcr, new_sid, new_pmt, new_pcr, old_tsid, old_onid, " \
  "new_tsid, new_onid, new_frequency, new_polarisation, new_system"
// Has to equal the number of names in KEY_COLUMNS and of values in bind_keys, since it sets how
// many parameters the statements get.
constexpr int kKeyCount = 15;
constexpr const char* kKeyColumns = KEY_COLUMNS;

// Holds the same columns in the same order as KEY_COLUMNS, and ends in a comma because more column
// definitions follow it in both tables.
#define KEY_COLUMN_DEFINITIONS                                                                   \
  "service_type INTEGER NOT NULL, position INTEGER NOT NULL,"                                   \
  " old_sid INTEGER NOT NULL, old_pmt INTEGER NOT NULL, old_pcr INTEGER NOT NULL,"              \
  " new_sid INTEGER NOT NULL, new_pmt INTEGER NOT NULL, new_pcr INTEGER NOT NULL,"              \
  " old_tsid INTEGER NOT NULL, old_onid INTEGER NOT NULL, new_tsid INTEGER NOT NULL,"           \
  " new_onid INTEGER NOT NULL, new_frequency INTEGER NOT NULL, new_polarisation INTEGER NOT NULL," \
  " new_system INTEGER NOT NULL,"

// Tables that the first schema lacks, the same in a new database and in an upgraded one.
#define LATER_TABLES                                                                                   \
  "CREATE TABLE proposals (id INTEGER PRIMARY KEY AUTOINCREMENT, created INTEGER NOT NULL,"           \
  " old_list TEXT NOT NULL, new_list TEXT NOT NULL, family TEXT NOT NULL, positions TEXT NOT NULL);" \
  "CREATE TABLE withdrawals (number INTEGER PRIMARY KEY REFERENCES records (number),"                \
  " original BLOB NOT NULL CHECK (length(original) = 400), reason TEXT NOT NULL,"                    \
  " withdrawn INTEGER NOT NULL);"                                                                     \
  "CREATE INDEX records_keys ON records (" KEY_COLUMNS ");"                                            \
  "CREATE INDEX submissions_keys ON submissions (" KEY_COLUMNS ");"                                    \
  "CREATE INDEX submissions_proposal ON submissions (proposal);"

// The length checks hold stored records to 400 bytes, and the state and source checks admit only
// the words used below. published_as is NULL until publication, and proposal is NULL for an
// upload.
constexpr const char* kSchema =
    "CREATE TABLE records (number INTEGER PRIMARY KEY CHECK (number >= 1),"
    " record BLOB NOT NULL CHECK (length(record) = 400), " KEY_COLUMN_DEFINITIONS " added INTEGER NOT NULL);"
    "CREATE TABLE submissions (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " record BLOB NOT NULL CHECK (length(record) = 400), " KEY_COLUMN_DEFINITIONS
    " received INTEGER NOT NULL,"
    " state TEXT NOT NULL CHECK (state IN ('pending', 'published', 'rejected')),"
    " published_as INTEGER REFERENCES records (number),"
    " source TEXT NOT NULL CHECK (source IN ('upload', 'proposal')),"
    " proposal INTEGER REFERENCES proposals (id), kind TEXT NOT NULL, summary TEXT NOT NULL);" LATER_TABLES
    "PRAGMA application_id = 1280787283;"
    "PRAGMA user_version = 2;";
// The script needs the number as decimal text, so this ties it to the hexadecimal constant.
static_assert(kApplicationId == 1280787283);

// The first schema had the eight service keys only and submissions without source, kind and summary.
// The new columns are added with a default and filled from each row's record afterwards.
constexpr const char* kUpgradeFromFirst =
    "DROP INDEX records_keys; DROP INDEX submissions_keys;"
    "ALTER TABLE records ADD COLUMN old_tsid INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE records ADD COLUMN old_onid INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE records ADD COLUMN new_tsid INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE records ADD COLUMN new_onid INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE records ADD COLUMN new_frequency INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE records ADD COLUMN new_polarisation INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE records ADD COLUMN new_system INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE submissions ADD COLUMN old_tsid INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE submissions ADD COLUMN old_onid INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE submissions ADD COLUMN new_tsid INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE submissions ADD COLUMN new_onid INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE submissions ADD COLUMN new_frequency INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE submissions ADD COLUMN new_polarisation INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE submissions ADD COLUMN new_system INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE submissions ADD COLUMN source TEXT NOT NULL DEFAULT 'upload'"
    " CHECK (source IN ('upload', 'proposal'));"
    "ALTER TABLE submissions ADD COLUMN proposal INTEGER REFERENCES proposals (id);"
    "ALTER TABLE submissions ADD COLUMN kind TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE submissions ADD COLUMN summary TEXT NOT NULL DEFAULT '';" LATER_TABLES
    "PRAGMA user_version = 2;";

// Binds the keys to parameters first .. first + kKeyCount - 1.
void bind_keys(Statement& s, int first, const RecordKeys& k) {
  // The order must follow KEY_COLUMNS name by name; SQLite would accept a swapped pair of numbers
  // without complaint.
  const std::int64_t values[kKeyCount] = {
      k.serviceType, k.position,     k.oldServiceId, k.oldPmtPid,    k.oldPcrPid,
      k.newServiceId, k.newPmtPid,   k.newPcrPid,    k.oldIdentA,    k.oldIdentB,
      k.newIdentA,   k.newIdentB,    k.newFrequency, k.newPolarisation, k.newSystem};
  for (int i = 0; i < kKeyCount; ++i) s.bind(first + i, values[i]);
}

// "?1, ?2, ..., ?n" from ?first on.
std::string parameters(int first, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? ", ?" : "?") + std::to_string(first + i);
  return text;
}

// "a = ?first, b = ?first+1, ..." over the key columns.
std::string key_assignments(int first) {
  // With first = 2 the result runs from "service_type = ?2" to "new_system = ?16".
  std::string text, columns = kKeyColumns;
  std::size_t at = 0;
  for (int i = 0; i < kKeyCount; ++i) {
    std::size_t comma = columns.find(',', at);
    std::string name = columns.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    text += (i ? ", " : "") + name + " = ?" + std::to_string(first + i);
    // Skips the comma and the one space after it, so KEY_COLUMNS must keep exactly that separator.
    // The last name has no comma and runs to the end of the text.
    at = comma == std::string::npos ? columns.size() : comma + 2;
  }
  return text;
}

// The length has to be checked before the copy, which would run past the fixed array for a longer
// blob.
RecordBytes record_bytes(const std::vector<std::uint8_t>& blob) {
  if (blob.size() != kRecordSize) throw StoreError("a stored record is not 400 bytes long");
  RecordBytes bytes;
  std::copy(blob.begin(), blob.end(), bytes.begin());
  return bytes;
}

RecordBytes record_column(const Statement& s, int column) { return record_bytes(s.blob(column)); }

SubmissionState state_from(const std::string& text) {
  if (text == "published") return SubmissionState::Published;
  if (text == "rejected") return SubmissionState::Rejected;
  return SubmissionState::Pending;
}

// submission_row reads these columns by position, so this list and the indexes 0 to 8 there must
// change together.
constexpr const char* kSubmissionColumns =
    "SELECT id, record, received, state, published_as, source, proposal, kind, summary FROM submissions";

Submission submission_row(const Statement& s) {
  Submission sub;
  sub.id = s.integer(0);
  sub.bytes = record_column(s, 1);
  sub.received = s.integer(2);
  sub.state = state_from(s.text(3));
  if (!s.is_null(4)) sub.publishedAs = static_cast<int>(s.integer(4));
  sub.source = s.text(5);
  if (!s.is_null(6)) sub.proposal = s.integer(6);
  sub.kind = s.text(7);
  sub.summary = s.text(8);
  return sub;
}

constexpr const char* kRecordColumns =
    "SELECT r.number, r.record, r.added, w.original, w.reason, w.withdrawn"
    " FROM records r LEFT JOIN withdrawals w ON w.number = r.number";

StoredRecord record_row(const Statement& s) {
  StoredRecord r{static_cast<int>(s.integer(0)), record_column(s, 1), s.integer(2), std::nullopt};
  // original is NOT NULL in its table, so a NULL here means that the left join found no
  // withdrawal. For a withdrawn record, column 1 holds the filler and column 3 the bytes that were
  // published before.
  if (!s.is_null(3)) r.withdrawal = Withdrawal{record_column(s, 3), s.text(4), s.integer(5)};
  return r;
}

// An upload's kind, read with the family its units tell.
std::string upload_kind(const RecordBytes& record) {
  return std::string(kind_name(record_kind(record, record_system_type(record))));
}

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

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
  // A database without tables gets the schema only if it also started empty; otherwise it is
  // refused rather than filled.
  if (fresh && !db_.started_empty()) throw StoreError(db_.path().string() + ": not a channel-service database");
  if (fresh) {
    // SQLite cannot switch to WAL inside a transaction, so this comes before it. The mode is
    // stored in the database file, so later openings need not repeat it.
    db_.exec("PRAGMA journal_mode = WAL");
    Transaction t(db_);
    db_.exec(kSchema);
    t.commit();
    return;
  }
  if (db_.single_integer("PRAGMA application_id") != kApplicationId)
    throw StoreError(db_.path().string() + ": not a channel-service database");
  std::int64_t version = db_.single_integer("PRAGMA user_version");
  if (version == kFirstSchemaVersion) upgrade_from_first_schema();
  else if (version != kSchemaVersion)
    throw StoreError(db_.path().string() + ": written by another version of the channel service");
}

void RecordStore::upgrade_from_first_schema() {
  Transaction t(db_);
  // Another process may have upgraded it while this one waited for the lock.
  if (db_.single_integer("PRAGMA user_version") != kFirstSchemaVersion) return;
  // The old indexes go first, because the script creates wider ones under the same names. The
  // added proposal column has no default: with foreign keys on, SQLite demands NULL for a new
  // REFERENCES column.
  db_.exec(kUpgradeFromFirst);
  // ?1 is the row's number and the keys take ?2 to ?16. All fifteen are written, including the
  // eight that the first schema already had.
  std::string setRecordKeys = "UPDATE records SET " + key_assignments(2) + " WHERE number = ?1";
  Statement records = db_.prepare("SELECT number, record FROM records");
  while (records.step()) {
    Statement update = db_.prepare(setRecordKeys.c_str());
    update.bind(1, records.integer(0));
    bind_keys(update, 2, record_keys(record_column(records, 1)));
    update.step();
  }
  std::string setSubmission = "UPDATE submissions SET " + key_assignments(4) + ", kind = ?2, summary = ?3 WHERE id = ?1";
  Statement submissions = db_.prepare("SELECT id, record FROM submissions");
  while (submissions.step()) {
    RecordBytes bytes = record_column(submissions, 1);
    Statement update = db_.prepare(setSubmission.c_str());
    update.bind(1, submissions.integer(0)).bind(2, upload_kind(bytes)).bind(3, record_summary(bytes));
    bind_keys(update, 4, record_keys(bytes));
    update.step();
  }
  t.commit();
}

// The caller must hold a transaction: the highest number read here has to be still the highest at
// the insert, and the error's promise that nothing was changed rests on the rollback. In an empty
// table max is NULL, so the first number is 0 + 1 = 1.
int RecordStore::insert_record(const RecordBytes& record) {
  int number = static_cast<int>(db_.single_integer("SELECT coalesce(max(number), 0) + 1 FROM records"));
  if (number > kLastRecordNumber)
    throw StoreError("record " + std::to_string(number) + " would lie past record " + std::to_string(kLastRecordNumber) +
                     ", the last one a receiver reads; nothing was changed");
  std::string sql = std::string("INSERT INTO records (number, record, added, ") + kKeyColumns + ") VALUES (" +
                    parameters(1, 3 + kKeyCount) + ")";
  Statement s = db_.prepare(sql.c_str());
  s.bind(1, number).bind(2, record).bind(3, now());
  bind_keys(s, 4, record_keys(record));
  s.step();
  return number;
}

// The numbers come back in the order of the input. If one record would pass the last number, none
// of them is kept. Known keys are not looked up here, so a repeated record gets a number of its
// own.
std::vector<int> RecordStore::add_records(std::span<const RecordBytes> records) {
  Transaction t(db_);
  std::vector<int> numbers;
  for (const RecordBytes& r : records) numbers.push_back(insert_record(r));
  t.commit();
  return numbers;
}

int RecordStore::record_count() { return static_cast<int>(db_.single_integer("SELECT count(*) FROM records")); }

std::vector<StoredRecord> RecordStore::records() {
  Statement s = db_.prepare((std::string(kRecordColumns) + " ORDER BY r.number").c_str());
  std::vector<StoredRecord> all;
  while (s.step()) all.push_back(record_row(s));
  return all;
}

std::optional<StoredRecord> RecordStore::record(int number) {
  Statement s = db_.prepare((std::string(kRecordColumns) + " WHERE r.number = ?").c_str());
  s.bind(1, number);
  if (!s.step()) return std::nullopt;
  return record_row(s);
}

// Submissions are searched whatever their state, so a change that was rejected once still counts
// as known. All fifteen keys must agree: two moves with the same service keys but different new
// frequencies stay distinct.
bool RecordStore::keys_known(const RecordKeys& keys) {
  const std::string match = std::string("(") + kKeyColumns + ") = (" + parameters(1, kKeyCount) + ")";
  const std::string sql = "SELECT EXISTS (SELECT 1 FROM records WHERE " + match +
                          ") OR EXISTS (SELECT 1 FROM submissions WHERE " + match + ")";
  Statement s = db_.prepare(sql.c_str());
  bind_keys(s, 1, keys);
  return s.step() && s.integer(0) != 0;
}

// Looking for duplicates is left to the callers, which ask keys_known first; the index over the
// key columns is not a unique one.
void RecordStore::insert_submission(const RecordBytes& record, std::string_view kind, std::string_view summary,
                                    std::optional<std::int64_t> proposal) {
  std::string sql = std::string("INSERT INTO submissions (record, received, state, source, proposal, kind, summary, ") +
                    kKeyColumns + ") VALUES (?1, ?2, 'pending', ?3, ?4, ?5, ?6, " + parameters(7, kKeyCount) + ")";
  Statement s = db_.prepare(sql.c_str());
  s.bind(1, record).bind(2, now()).bind(3, proposal ? "proposal" : "upload");
  if (proposal) s.bind(4, *proposal);
  else s.bind_null(4);
  s.bind(5, kind).bind(6, summary);
  bind_keys(s, 7, record_keys(record));
  s.step();
}

SubmitResult RecordStore::submit(const RecordBytes& record, std::optional<int> pendingCap) {
  Transaction t(db_);
  // Asked before the cap, so a repeated upload is answered with Known even when the queue is full.
  // Without a cap there is no limit; a cap of 2 with two uploads pending gives Full.
  if (keys_known(record_keys(record))) return SubmitResult::Known;
  if (pendingCap && pending_uploads() >= *pendingCap) return SubmitResult::Full;
  insert_submission(record, upload_kind(record), record_summary(record), std::nullopt);
  t.commit();
  return SubmitResult::New;
}

// Pending submissions from proposals are left out, so a large proposal does not use up the room
// for uploads.
int RecordStore::pending_uploads() {
  return static_cast<int>(
      db_.single_integer("SELECT count(*) FROM submissions WHERE state = 'pending' AND source = 'upload'"));
}

// Withdrawing leaves the number of records as it was, so only the second count shows it;
// publishing raises the first.
PublishedState RecordStore::published_state() {
  return {db_.single_integer("SELECT count(*) FROM records"), db_.single_integer("SELECT count(*) FROM withdrawals")};
}

ProposalResult RecordStore::file_proposal(const ProposalSource& source, std::span<const ProposedRecord> records) {
  Transaction t(db_);
  Statement p = db_.prepare("INSERT INTO proposals (created, old_list, new_list, family, positions) VALUES (?, ?, ?, ?, ?)");
  p.bind(1, now()).bind(2, source.oldList).bind(3, source.newList).bind(4, source.family).bind(5, source.positions);
  p.step();
  ProposalResult result;
  // Has to be read before the loop, where each inserted submission changes last_insert_rowid.
  const std::int64_t id = db_.single_integer("SELECT last_insert_rowid()");
  for (const ProposedRecord& r : records) {
    // The search also sees rows inserted earlier in this loop, so of two new records with equal
    // keys the first is filed and the second counted as known.
    if (keys_known(record_keys(r.bytes))) {
      ++result.known;
      continue;
    }
    insert_submission(r.bytes, r.kind, r.summary, id);
    ++result.filed;
  }
  if (result.filed == 0) return result;  // rolled back: a proposal of nothing is not kept
  t.commit();
  result.id = id;
  return result;
}

std::vector<Proposal> RecordStore::proposals() {
  // In SQLite the comparison yields 1 or 0, so the sum counts the pending submissions. Without a
  // joined submission it would be NULL, which coalesce turns into 0.
  Statement s = db_.prepare(
      "SELECT p.id, p.created, p.old_list, p.new_list, p.family, p.positions, count(s.id),"
      " coalesce(sum(s.state = 'pending'), 0) FROM proposals p LEFT JOIN submissions s ON s.proposal = p.id"
      " GROUP BY p.id ORDER BY p.id");
  std::vector<Proposal> all;
  while (s.step())
    all.push_back({s.integer(0), s.integer(1), {s.text(2), s.text(3), s.text(4), s.text(5)},
                   static_cast<int>(s.integer(6)), static_cast<int>(s.integer(7))});
  return all;
}

std::vector<Submission> RecordStore::submissions(bool includeDecided) {
  SubmissionFilter filter;
  filter.includeDecided = includeDecided;
  return submissions(filter);
}

std::vector<Submission> RecordStore::submissions(const SubmissionFilter& filter) {
  // One statement serves each combination of filters: SQLite treats a parameter left unbound as
  // NULL, which switches its condition off. With only kind set, ?2 and ?4 stay NULL and source and
  // proposal are not looked at.
  Statement s = db_.prepare((std::string(kSubmissionColumns) +
                             " WHERE (?1 OR state = 'pending') AND (?2 IS NULL OR source = ?2)"
                             " AND (?3 IS NULL OR kind = ?3) AND (?4 IS NULL OR proposal = ?4) ORDER BY id")
                                .c_str());
  s.bind(1, filter.includeDecided ? 1 : 0);
  if (filter.source) s.bind(2, *filter.source);
  if (filter.kind) s.bind(3, *filter.kind);
  if (filter.proposal) s.bind(4, *filter.proposal);
  std::vector<Submission> all;
  while (s.step()) all.push_back(submission_row(s));
  return all;
}

std::optional<Submission> RecordStore::submission(std::int64_t id) {
  Statement s = db_.prepare((std::string(kSubmissionColumns) + " WHERE id = ?").c_str());
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return submission_row(s);
}

// Throws unless the submission exists and is undecided, which keeps one from being published or
// rejected twice. publish and reject call it inside the transaction that changes the state.
Submission RecordStore::pending_submission(std::int64_t id) {
  auto sub = submission(id);
  if (!sub) throw StoreError("no submission " + std::to_string(id));
  if (sub->state != SubmissionState::Pending)
    throw StoreError("submission " + std::to_string(id) + " is already " + std::string(state_name(sub->state)));
  return *sub;
}

// One unknown or already decided id undoes the whole batch. An id listed twice fails too, since
// its second turn finds the state set to published. The numbers returned match ids in order.
std::vector<int> RecordStore::publish(std::span<const std::int64_t> ids) {
  Transaction t(db_);
  std::vector<int> numbers;
  for (std::int64_t id : ids) {
    Submission sub = pending_submission(id);
    int number = insert_record(sub.bytes);
    Statement s = db_.prepare("UPDATE submissions SET state = 'published', published_as = ? WHERE id = ?");
    s.bind(1, number).bind(2, id);
    s.step();
    numbers.push_back(number);
  }
  t.commit();
  return numbers;
}

int RecordStore::publish(std::int64_t id) { return publish(std::span<const std::int64_t>(&id, 1)).front(); }

void RecordStore::reject(std::span<const std::int64_t> ids) {
  Transaction t(db_);
  for (std::int64_t id : ids) {
    pending_submission(id);
    Statement s = db_.prepare("UPDATE submissions SET state = 'rejected' WHERE id = ?");
    s.bind(1, id);
    s.step();
  }
  t.commit();
}

void RecordStore::reject(std::int64_t id) { reject(std::span<const std::int64_t>(&id, 1)); }

// Decided submissions are left out, as publish and reject would throw on them and undo the batch.
std::vector<std::int64_t> RecordStore::pending_of_proposal(std::int64_t proposal) {
  Statement s = db_.prepare("SELECT id FROM submissions WHERE proposal = ? AND state = 'pending' ORDER BY id");
  s.bind(1, proposal);
  std::vector<std::int64_t> ids;
  while (s.step()) ids.push_back(s.integer(0));
  return ids;
}

void RecordStore::withdraw(int number, const std::string& reason) {
  Transaction t(db_);
  auto stored = record(number);
  if (!stored) throw StoreError("no record " + std::to_string(number));
  if (stored->withdrawal) throw StoreError("record " + std::to_string(number) + " is withdrawn already");
  // The bytes were read before either write, so the row added here holds the original, not the
  // filler that replaces it in records below. The record keeps its number, and those after it do
  // not shift.
  Statement w = db_.prepare("INSERT INTO withdrawals (number, original, reason, withdrawn) VALUES (?, ?, ?, ?)");
  w.bind(1, number).bind(2, stored->bytes).bind(3, reason).bind(4, now());
  w.step();
  // The key columns keep the withdrawn change's keys, so that it is not proposed or uploaded again.
  Statement r = db_.prepare("UPDATE records SET record = ? WHERE number = ?");
  r.bind(1, withdrawal_filler(number)).bind(2, number);
  r.step();
  t.commit();
}

}  // namespace channelservice
