// The store: numbering without gaps, the dedup rule of uploads, publishing and rejecting, and the
// keeper's commands leaving nothing half-done.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "admin_commands.h"
#include "record_files.h"
#include "record_store.h"
#include "support/test_support.h"

using namespace channelservice;

using cstest::admin;

TEST(RecordStore, SameKeysAreKnownWhetherPublishedPendingOrRejected) {
  cstest::ScratchDir dir;
  RecordStore store(dir.path() / "db", Database::Mode::CreateNew);
  std::vector<RecordBytes> published{cstest::make_record({.newSid = 1})};
  store.add_records(published);

  EXPECT_EQ(store.submit(cstest::make_record({.newSid = 1}, 0xee)), SubmitResult::Known);  // other bytes, same keys
  EXPECT_EQ(store.submit(cstest::make_record({.newSid = 2})), SubmitResult::New);
  EXPECT_EQ(store.submit(cstest::make_record({.newSid = 2})), SubmitResult::Known);
  // This and the next two uploads each differ from the pending one in a single key: position,
  // type, old PCR. Each must count as a change of its own.
  EXPECT_EQ(store.submit(cstest::make_record({.position = 130, .newSid = 2})), SubmitResult::New);
  EXPECT_EQ(store.submit(cstest::make_record({.type = 1, .newSid = 2})), SubmitResult::New);
  EXPECT_EQ(store.submit(cstest::make_record({.oldPcr = 9, .newSid = 2})), SubmitResult::New);
  // The published record is not a submission, and the two known uploads left no row, so four
  // remain.
  ASSERT_EQ(store.submissions(false).size(), 4u);
  // The front is the oldest, the upload with SID 2 that the next line sends again; the check
  // depends on that order.
  store.reject(store.submissions(false).front().id);
  EXPECT_EQ(store.submit(cstest::make_record({.newSid = 2})), SubmitResult::Known);
  // false lists what is pending, true also what has been decided.
  EXPECT_EQ(store.submissions(false).size(), 3u);
  EXPECT_EQ(store.submissions(true).size(), 4u);
}

TEST(RecordStore, PublishingMakesTheNextRecordOnce) {
  cstest::ScratchDir dir;
  RecordStore store(dir.path() / "db", Database::Mode::CreateNew);
  std::vector<RecordBytes> two{cstest::make_record({.newSid = 1}), cstest::make_record({.newSid = 2})};
  EXPECT_EQ(store.add_records(two), (std::vector<int>{1, 2}));
  // The second argument fills the bytes outside the keys with a value of their own, so the
  // comparison below shows that publishing keeps the whole upload and not just its keys.
  RecordBytes upload = cstest::make_record({.newSid = 3}, 0x5a);
  store.submit(upload);
  std::int64_t id = store.submissions(false).at(0).id;

  // Publishing takes the submission's id and returns the record's number, which follows on from 1
  // and 2.
  EXPECT_EQ(store.publish(id), 3);
  EXPECT_EQ(store.record(3)->bytes, upload);
  EXPECT_EQ(store.submission(id)->state, SubmissionState::Published);
  EXPECT_EQ(store.submission(id)->publishedAs, 3);
  // A submission is decided once: after publishing it can be neither published again nor rejected.
  // An id that does not exist is refused the same way.
  EXPECT_THROW(store.publish(id), StoreError);
  EXPECT_THROW(store.reject(id), StoreError);
  EXPECT_THROW(store.publish(99), StoreError);
  // The refused calls used up no record number.
  EXPECT_EQ(store.record_count(), 3);
}

TEST(RecordStore, RefusesAFileThatIsNotItsDatabase) {
  cstest::ScratchDir dir;
  {
    // The inner block closes this database before the store tries to open it. The file is good
    // SQLite but not the store's, hence StoreError, whereas a missing file fails on opening with
    // DatabaseError.
    Database other(dir.path() / "other.db", Database::Mode::CreateNew);
    other.exec("CREATE TABLE t (x)");
  }
  EXPECT_THROW(RecordStore(dir.path() / "other.db", Database::Mode::OpenExisting), StoreError);
  EXPECT_THROW(RecordStore(dir.path() / "missing.db", Database::Mode::OpenExisting), DatabaseError);
  std::ofstream(dir.path() / "text.db") << "this is not a database, just some text of enough length\n";
  // Any exception will do here; the test does not settle which layer refuses the text.
  EXPECT_ANY_THROW(RecordStore(dir.path() / "text.db", Database::Mode::OpenExisting));
  // SQLite takes a file shorter than its header for an empty database: it must stay as it was.
  for (Database::Mode mode : {Database::Mode::OpenExisting, Database::Mode::OpenOrCreate}) {
    // Opening truncates, so each mode starts from the same file of one byte.
    std::ofstream(dir.path() / "short.db") << "x";
    EXPECT_THROW(RecordStore(dir.path() / "short.db", mode), StoreError);
    // The size shows that the refused open did not turn the file into a database.
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "short.db"), 1u);
  }
}

TEST(AdminCommands, AddIsAllOrNothingAndErrorsNameTheFile) {
  cstest::ScratchDir dir;
  std::string db = (dir.path() / "db").string(), out;
  ASSERT_EQ(admin({"create", "--db", db}), 0);
  EXPECT_EQ(admin({"create", "--db", db}, &out), 1);
  EXPECT_NE(out.find("already exists"), std::string::npos);

  write_record_file(dir.path() / "good.dat", cstest::make_record({}));
  std::ofstream(dir.path() / "short.dat") << "too short";
  // The good file comes first, so adding file by file would have stored it before the short one
  // failed; the count of 0 below rules that out.
  EXPECT_EQ(admin({"add", "--db", db, (dir.path() / "good.dat").string(), (dir.path() / "short.dat").string()}, &out), 1);
  // "too short" has nine characters.
  EXPECT_NE(out.find("short.dat: holds 9 bytes"), std::string::npos) << out;
  EXPECT_EQ(RecordStore(db, Database::Mode::OpenExisting).record_count(), 0);

  // The failed add left no gap: this record gets number 1, as the list shows.
  EXPECT_EQ(admin({"add", "--db", db, CHANNELSERVICE_RECORDS_DIR "/01-das-erste-hd.json"}, &out), 0) << out;
  EXPECT_EQ(admin({"list", "--db", db}, &out), 0);
  EXPECT_NE(out.find("1  TV 19.2E  10301/5100/5101 @11494 \"Das Erste HD\" -> 10301/5116/5117 @11582"),
            std::string::npos) << out;
  // A record that does not exist gives status 1; a number that cannot be read or an unknown
  // command gives 2.
  EXPECT_EQ(admin({"show", "--db", db, "2"}, &out), 1);
  EXPECT_EQ(admin({"publish", "--db", db, "x"}, &out), 2);
  EXPECT_EQ(admin({"frobnicate", "--db", db}, &out), 2);
}
