#pragma once
// A thin RAII layer over SQLite: one connection, prepared statements, and transactions that roll
// back unless committed.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace channelservice {

struct DatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::span<const std::uint8_t> blob);
  Statement& bind(int index, std::string_view text);
  Statement& bind_null(int index);
  // true while a row is ready; false when done. Throws on an error.
  bool step();
  std::int64_t integer(int column) const;
  bool is_null(int column) const;
  std::vector<std::uint8_t> blob(int column) const;
  std::string text(int column) const;

 private:
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt_;
};

class Database {
 public:
  enum class Mode { OpenExisting, CreateNew, OpenOrCreate };
  Database(const std::filesystem::path& path, Mode mode);

  void exec(const char* sql);
  Statement prepare(const char* sql) { return Statement(db_.get(), sql); }
  std::int64_t single_integer(const char* sql);
  // Changes when another connection has committed a change to the file since the last call.
  std::int64_t data_version() { return single_integer("PRAGMA data_version"); }
  const std::filesystem::path& path() const { return path_; }
  // True when there was no file, or an empty one, before it was opened: only then may a schema be
  // laid out in it. SQLite reads a short file of other bytes as an empty database, which must not
  // be overwritten.
  bool started_empty() const { return startedEmpty_; }
  void rollback_quietly() noexcept;

 private:
  std::filesystem::path path_;
  bool startedEmpty_ = false;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db_;
};

// BEGIN IMMEDIATE on construction, so the write lock is held from the first read.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace channelservice
