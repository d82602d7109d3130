// A database of the first schema (eight service keys, submissions without source, kind and
// summary) is upgraded in place when it is opened: its rows keep working under the wider keys.
#include <gtest/gtest.h>

#include "record_store.h"
#include "support/test_support.h"

using namespace channelservice;
using cstest::admin;

namespace {

// SQLite runs this whole script through one exec. The user_version of 1 marks the file as the old
// layout, and the test later expects that number to read 2.
constexpr const char* kFirstSchema = R"sql(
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

// Inserts a row of the first schema: the eight keys as that version wrote them.
void insert_first_schema_row(Database& db, const char* table, const RecordBytes& record, const char* tail) {
  // The keys are read out of the record itself, so the eight columns agree with the bytes stored
  // beside them.
  const RecordKeys k = record_keys(record);
  // The VALUES list is positional: row number 1, the record, eight keys, the time, then whatever
  // the tail adds. The records table ends at the time, so its tail is empty, while submissions
  // needs two more values for state and published_as. The fixed row number allows one such insert
  // per table.
  const std::string sql = std::string("INSERT INTO ") + table +
                          " VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1700000000" + tail + ")";
  Statement s = db.prepare(sql.c_str());
  s.bind(1, record);
  const std::int64_t keys[] = {k.serviceType, k.position, k.oldServiceId, k.oldPmtPid, k.oldPcrPid,
                               k.newServiceId, k.newPmtPid, k.newPcrPid};
  // SQLite numbers parameters from 1 and the record took the first, so the keys fill 2 to 9.
  for (int i = 0; i < 8; ++i) s.bind(2 + i, keys[i]);
  s.step();
}

}  // namespace

TEST(SchemaUpgrade, AFirstSchemaDatabaseIsUpgradedInPlaceAndItsRowsStayKnown) {
  cstest::ScratchDir dir;
  const auto path = dir.path() / "old.db";
  const RecordBytes published = cstest::make_record({.newSid = 1, .newTsid = 7});
  const RecordBytes pending = cstest::make_record({.newSid = 2, .newFrequency = 12188});
  {
    Database db(path, Database::Mode::CreateNew);
    db.exec(kFirstSchema);
    insert_first_schema_row(db, "records", published, "");
    insert_first_schema_row(db, "submissions", published, ", 'published', 1");
  }
  {
    // Opening a plain Database leaves the old layout alone. This insert relies on that, because
    // its 13 positional values fit only the first form of submissions.
    Database db(path, Database::Mode::OpenExisting);
    Statement s = db.prepare(
        "INSERT INTO submissions VALUES (2, ?, 0, 192, 100, 101, 102, 2, 201, 202, 1700000001, 'pending', NULL)");
    s.bind(1, pending);
    s.step();
  }

  std::string out;
  // The command opens the file while it still has the old layout. The old rows hold no source or
  // kind, yet the listing must show "upload" and "keys changed" for both. Time 1700000000 prints
  // as 22:13:20 UTC, and position 192 as 19.2E.
  ASSERT_EQ(admin({"submissions", "--db", path.string(), "--all"}, &out), 0) << out;
  EXPECT_NE(out.find("1  2023-11-14 22:13:20  published as 1  upload  keys changed  TV 19.2E  100/101/102 @0"),
            std::string::npos) << out;
  EXPECT_NE(out.find("2  2023-11-14 22:13:21  pending  upload  keys changed"), std::string::npos) << out;

  RecordStore store(path, Database::Mode::OpenExisting);
  EXPECT_EQ(Database(path, Database::Mode::OpenExisting).single_integer("PRAGMA user_version"), 2);
  // Both records differ from the defaults in a field the old key columns lacked, stream id 7 and
  // frequency 12188. They can be known only if the wider keys were filled from the stored bytes.
  EXPECT_EQ(store.submit(published), SubmitResult::Known);
  EXPECT_EQ(store.submit(pending), SubmitResult::Known);
  // The wider keys apply to the old rows too: the same service keys on other tuning are new.
  EXPECT_EQ(store.submit(cstest::make_record({.newSid = 1, .newTsid = 8})), SubmitResult::New);
  EXPECT_EQ(store.submit(cstest::make_record({.newSid = 2, .newFrequency = 12189})), SubmitResult::New);
  // Submission 2 becomes record 2, the number after the one old record. Withdrawing record 1
  // afterwards still leaves two entries in records().
  EXPECT_EQ(store.publish(2), 2);
  store.withdraw(1, "");
  EXPECT_EQ(store.records().size(), 2u);
}
