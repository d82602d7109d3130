/*
 * Wraps SQLite's C interface so that handles are released by their owners and error codes become
 * DatabaseError. A Database opens the connection and prepares Statements on it; a Statement is
 * bound, stepped, and its columns read while a row is ready. A Transaction brackets such work and
 * rolls it back unless commit succeeded. Statements and transactions refer to the connection
 * without owning it, so they must end before their Database does.
 */
#include "sqlite_db.h"

namespace channelservice {
namespace {

// How long a call waits for another connection's lock before it fails as busy.
constexpr int kBusyMilliseconds = 5000;

// The message is that of the connection's latest failed call, so this must run before any other
// call on it. The handle is null when SQLite could not allocate one.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// CreateNew and OpenOrCreate open alike; the constructor's exists check is what sets them apart.
int open_flags(Database::Mode mode) {
  return mode == Database::Mode::OpenExisting ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
}

}  // namespace

Statement::Statement(sqlite3* db, const char* sql) : db_(db), stmt_(nullptr, sqlite3_finalize) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) fail(db, "cannot prepare a query");
  stmt_.reset(raw);
}

// Parameter indexes count from 1, whereas the column indexes of the readers below count from 0.
Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_.get(), index, value) != SQLITE_OK) fail(db_, "cannot bind a value");
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer need not live until step.
Statement& Statement::bind(int index, std::span<const std::uint8_t> blob) {
  if (sqlite3_bind_blob(stmt_.get(), index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    fail(db_, "cannot bind a value");
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  if (sqlite3_bind_text(stmt_.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    fail(db_, "cannot bind a value");
  return *this;
}

Statement& Statement::bind_null(int index) {
  if (sqlite3_bind_null(stmt_.get(), index) != SQLITE_OK) fail(db_, "cannot bind a value");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "database query failed");
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_.get(), column); }

// Ask this before reading the column: SQLite leaves the type undefined once a read has converted
// the value.
bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL; }

// NULL and a zero-length blob both come back empty; is_null tells them apart.
std::vector<std::uint8_t> Statement::blob(int column) const {
  auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_.get(), column));
  int size = sqlite3_column_bytes(stmt_.get(), column);
  return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

std::string Statement::text(int column) const {
  // Fetched before the size, because the conversion to text can change the byte count.
  auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
  return data ? std::string(data, sqlite3_column_bytes(stmt_.get(), column)) : std::string();
}

Database::Database(const std::filesystem::path& path, Mode mode) : path_(path), db_(nullptr, sqlite3_close) {
  std::error_code ec;
  bool exists = std::filesystem::exists(path, ec);
  if (mode == Mode::CreateNew && exists) throw DatabaseError(path.string() + ": already exists");
  if (mode == Mode::OpenExisting && !exists) throw DatabaseError(path.string() + ": no such database");
  // Must be settled before the open call, which may create the file. If the size cannot be read,
  // file_size gives the largest value, so the file counts as not empty.
  startedEmpty_ = !exists || std::filesystem::file_size(path, ec) == 0;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, open_flags(mode), nullptr);
  // Owned before the result is checked: SQLite usually hands out a handle even when opening fails,
  // and it must be closed.
  db_.reset(raw);
  if (rc != SQLITE_OK) fail(raw, path.string() + ": cannot open the database");
  sqlite3_busy_timeout(raw, kBusyMilliseconds);
  sqlite3_extended_result_codes(raw, 1);
}

void Database::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw DatabaseError(path_.string() + ": " + text);
  }
}

// Ignores the result because it runs in a destructor, and SQLite may already have rolled back by
// itself.
void Database::rollback_quietly() noexcept { sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr); }

std::int64_t Database::single_integer(const char* sql) {
  Statement s = prepare(sql);
  return s.step() ? s.integer(0) : 0;
}

// If BEGIN fails the constructor throws, the destructor does not run, and no ROLLBACK is sent.
Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (!done_) db_.rollback_quietly();
}

void Transaction::commit() {
  db_.exec("COMMIT");
  // Set only after COMMIT succeeded; when exec throws, the destructor still rolls back.
  done_ = true;
}

}  // namespace channelservice
