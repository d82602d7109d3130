// The keeper's review: listings (empty, filtered, JSON), publishing and rejecting lists, ranges and
// proposals all or none, withdrawing a published record, and the last record number a receiver reads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "record_files.h"
#include "record_json.h"
#include "record_store.h"
#include "support/test_support.h"

using namespace channelservice;
using cstest::admin;

namespace {

// A database with proposal 1 (submissions 1 to 5: three moves, two new services) and an upload
// (submission 6, keys changed).
struct Review {
  // Declared before db, whose initialiser calls dir.path(): members are initialised in the order
  // of their declaration.
  cstest::ScratchDir dir;
  std::string db = (dir.path() / "db").string();
  Review() {
    // The store is local to the constructor and closed at its end; the commands run later get the
    // database by its path.
    RecordStore store(db, Database::Mode::CreateNew);
    std::vector<ProposedRecord> proposed;
    // Submission n carries service id n and new frequency 11000 + n, so a test can tell from the
    // content which one it got: submission 2 shows up as @11002.
    for (std::uint16_t sid = 1; sid <= 5; ++sid)
      proposed.push_back({cstest::make_record({.oldSid = sid, .newSid = sid, .newFrequency = 11000u + sid}),
                          sid <= 3 ? "moved" : "new service", "service " + std::to_string(sid)});
    EXPECT_EQ(store.file_proposal({"old.lamedb", "new.lamedb", "satellite", ""}, proposed).id, 1);
    // Filed after the five proposed records and therefore submission 6. Its new service id 99
    // differs from the old one, 100, which makes its kind "keys changed".
    EXPECT_EQ(store.submit(cstest::make_record({.newSid = 99})), SubmitResult::New);
  }
  // Puts --db behind the command word, so words must hold at least that word. The output is
  // returned for a failing command too, which lets a test compare the error message.
  std::string run(std::vector<std::string> words, int expected = 0) {
    words.insert(words.begin() + 1, {"--db", db});
    std::string out;
    EXPECT_EQ(admin(words, &out), expected) << words[0] << ": " << out;
    return out;
  }
  // Opens the database anew on each call and so sees what the commands stored. Passing true
  // includes the published and rejected submissions; the states come in order of id.
  std::vector<std::string> states() {
    std::vector<std::string> all;
    for (const Submission& s : RecordStore(db, Database::Mode::OpenExisting).submissions(true))
      all.push_back(std::string(state_name(s.state)));
    return all;
  }
};

// Counts line ends, so a last line without one would not be counted.
std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(KeeperListings, SayWhenTheyAreEmpty) {
  cstest::ScratchDir dir;
  const std::string db = (dir.path() / "db").string();
  ASSERT_EQ(admin({"create", "--db", db}), 0);
  struct Case {
    std::vector<std::string> words;
    const char* says;
  } cases[] = {
      {{"submissions"}, "no pending submissions\n"},
      {{"submissions", "--all"}, "no submissions\n"},
      {{"submissions", "--source", "upload", "--kind", "moved"}, "no pending submissions from uploads, of kind moved\n"},
      {{"submissions", "--json"}, "[]\n"},
      {{"proposals"}, "no proposals\n"},
      {{"list"}, "no records\n"},
  };
  for (Case& c : cases) {
    // There is no Review here, since its database is never empty; --db goes in behind the command
    // word as Review::run does it.
    c.words.insert(c.words.begin() + 1, {"--db", db});
    std::string out;
    EXPECT_EQ(admin(c.words, &out), 0);
    EXPECT_EQ(out, c.says);
  }
}

TEST(KeeperListings, FilterBySourceKindAndProposal) {
  Review r;
  // Several filters narrow each other: proposal 1 has five submissions, but only 4 and 5 of them
  // are new services, hence 2. A proposal that does not exist gives an empty list, not an error.
  struct Case {
    std::vector<std::string> filter;
    std::size_t count;
  } cases[] = {
      {{}, 6},
      {{"--source", "upload"}, 1},
      {{"--source", "proposal"}, 5},
      {{"--kind", "moved"}, 3},
      {{"--kind", "keys-changed"}, 1},
      {{"--proposal", "1", "--kind", "new-service"}, 2},
      {{"--proposal", "2"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"submissions", "--json"};
    words.insert(words.end(), c.filter.begin(), c.filter.end());
    EXPECT_EQ(nlohmann::json::parse(r.run(words)).size(), c.count) << words.back();
  }
  const auto upload = nlohmann::json::parse(r.run({"submissions", "--json", "--source", "upload"}))[0];
  EXPECT_EQ(upload["id"], 6);
  EXPECT_EQ(upload["state"], "pending");
  EXPECT_EQ(upload["kind"], "keys changed");
  EXPECT_TRUE(upload["proposal"].is_null());
  // The summary reads old -> new; 100 and 99 in front are the service ids.
  EXPECT_EQ(upload["summary"], "TV 19.2E  100/101/102 @0 \"\" -> 99/201/202 @11494 \"\"");

  const std::string text = r.run({"submissions", "--proposal", "1"});
  EXPECT_EQ(lines(text), 5u);
  EXPECT_NE(text.find("pending  proposal 1  moved  service 1\n"), std::string::npos) << text;
  EXPECT_NE(r.run({"proposals"}).find("old.lamedb -> new.lamedb  satellite  filed 5, pending 5"), std::string::npos);
  // An unknown word for a filter is a wrong argument, status 2, so that a typing error does not
  // look like an empty list.
  r.run({"submissions", "--kind", "gone"}, 2);
  r.run({"submissions", "--source", "mail"}, 2);
}

TEST(KeeperReview, PublishesAndRejectsListsRangesAndProposalsAllOrNone) {
  Review r;
  EXPECT_EQ(r.run({"publish", "3", "1"}), "published 2 submissions as records 1-2\n");
  EXPECT_EQ(RecordStore(r.db, Database::Mode::OpenExisting).submission(3)->publishedAs, 1);  // in the order named

  // Each of these fails on one id and changes nothing.
  r.run({"publish", "2-4"}, 1);  // 3 is published already
  r.run({"reject", "2", "7"}, 1);  // there is no 7
  // A repeated id, a reversed range, ids beside --proposal and no selection at all are malformed
  // commands with status 2. The two before were well formed and failed on the state of the
  // database, with status 1.
  r.run({"publish", "2", "2"}, 2);
  r.run({"publish", "4-2"}, 2);
  r.run({"publish", "--proposal", "1", "2"}, 2);
  r.run({"publish"}, 2);
  // Submissions 2 and 4 could have been published by "2-4" on their own; that they are still
  // pending shows that the whole command was dropped.
  EXPECT_EQ(r.states(), (std::vector<std::string>{"published", "pending", "published", "pending", "pending", "pending"}));

  EXPECT_EQ(r.run({"reject", "6"}), "rejected submission 6\n");
  // Takes only what is still pending in the proposal: 1 and 3 are records 1 and 2 already, so 2, 4
  // and 5 become records 3 to 5.
  EXPECT_EQ(r.run({"publish", "--proposal", "1"}), "published 3 submissions as records 3-5\n");
  r.run({"reject", "--proposal", "1"}, 1);  // none left pending
  EXPECT_EQ(r.states(), (std::vector<std::string>{"published", "published", "published", "published", "published", "rejected"}));
  EXPECT_EQ(RecordStore(r.db, Database::Mode::OpenExisting).record_count(), 5);
}

TEST(KeeperReview, AWithdrawnRecordKeepsItsNumberAndIsServedAsAFillerEveryReceiverSkips) {
  Review r;
  r.run({"publish", "1-3"});
  EXPECT_EQ(r.run({"withdraw", "2", "--reason", "wrong frequency"}), "withdrew record 2; receivers skip it from now on\n");
  // Record 2 is withdrawn already and record 4 does not exist; both end with status 1.
  r.run({"withdraw", "2"}, 1);
  r.run({"withdraw", "4"}, 1);

  RecordStore store(r.db, Database::Mode::OpenExisting);
  const auto served = store.records();
  // Still three: the filler takes the place of record 2, so record 3 keeps its number.
  ASSERT_EQ(served.size(), 3u);
  const auto filler = record_to_json(served[1].bytes);
  EXPECT_EQ(filler["satellite"]["position"], 3599);
  EXPECT_EQ(filler["newService"]["name"], "Withdrawn 2");
  const RecordBytes original = store.submission(2)->bytes;
  ASSERT_TRUE(served[1].withdrawal);
  EXPECT_EQ(served[1].withdrawal->original, original);
  EXPECT_EQ(served[0].bytes, store.submission(1)->bytes);

  const std::string listing = r.run({"list"});
  EXPECT_NE(listing.find(" (wrong frequency): TV 19.2E  2/101/102 @0 \"\" -> 2/201/202 @11002"), std::string::npos)
      << listing;
  const std::string shown = r.run({"show", "2"});
  // The output of show has text in front of the JSON, so the comparison starts at the first brace.
  EXPECT_EQ(shown.substr(shown.find('{')), record_json_text(original));
  EXPECT_EQ(store.submit(original), SubmitResult::Known);  // a withdrawn change is not offered again
}

TEST(KeeperReview, NoRecordIsNumberedPastTheLastOneAReceiverReads) {
  Review r;
  {
    RecordStore store(r.db, Database::Mode::OpenExisting);
    // Fills the database to record 9998, which leaves one free number. "publish 1-2" would need
    // 9999 and 10000 and is refused whole; "publish 1" alone then takes 9999, after which both add
    // and publish fail.
    std::vector<RecordBytes> full(kLastRecordNumber - 1, cstest::make_record({}));
    store.add_records(full);
  }
  EXPECT_EQ(r.run({"publish", "1-2"}, 1), "channelservice: record 10000 would lie past record 9999, the last one a "
                                          "receiver reads; nothing was changed\n");
  r.run({"publish", "1"});
  write_record_file(r.dir.path() / "one.dat", cstest::make_record({}));
  r.run({"add", (r.dir.path() / "one.dat").string()}, 1);
  r.run({"publish", "2"}, 1);
  RecordStore store(r.db, Database::Mode::OpenExisting);
  EXPECT_EQ(store.record_count(), kLastRecordNumber);
  EXPECT_EQ(store.submission(2)->state, SubmissionState::Pending);
}
