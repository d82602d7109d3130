// The learn mode through the emulated receiver: opening with the access code, the three pages, the
// export record, the upload through the real wget to a loopback peer, the answer and the timers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "core/timers.h"
#include "display/info_window.h"
#include "update/learn_upload.h"
#include "update_test_http.h"
#include "update_test_learn.h"

using listwarden::testing::CannedHttpPeer;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

std::string hex_of(const std::string& bytes) {
  std::string hex;
  char pair[3];
  for (unsigned char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", c);
    hex += pair;
  }
  return hex;
}

class Learn : public ::testing::Test, public listwarden::testing::LearnReceiver {
 protected:
  void serve(int answerStatus, const std::string& answer, const char* currentType = "tv", int32_t code = learnModeCode) {
    peer_ = std::make_unique<CannedHttpPeer>(answerStatus, answer);
    ASSERT_TRUE(peer_->ok());
    boot(peer_->url(), currentType, code);
  }
  std::unique_ptr<CannedHttpPeer> peer_;
};

TEST_F(Learn, WithoutTheCodeTheKeyIsPassedOn) {
  ASSERT_NO_FATAL_FAILURE(serve(200, "1", "tv", 0));
  box().receiver().set_state(1, 32);
  EXPECT_EQ(press(KEY_LEARN_MODE), static_cast<dword>(KEY_LEARN_MODE));
  run(30);
  EXPECT_EQ(learntick, 0u);
  EXPECT_EQ(addmode, 0);
  EXPECT_EQ(infoisActive, 0);
}

struct ExportCase {
  const char* current;
  uint32_t typeWord;
};

class LearnExport : public Learn, public ::testing::WithParamInterface<ExportCase> {};

// The record's type is the tuned service's; old and new are TV 4 and TV 9 with their transponders.
TEST_P(LearnExport, PostsTheExportRecordAsHex) {
  ASSERT_NO_FATAL_FAILURE(serve(200, "1\n", GetParam().current));
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(pick_and_upload());
  const std::string record = box().read(box().program("Export/export.dat"));
  ASSERT_EQ(record.size(), 400u);
  uint32_t type;
  std::memcpy(&type, record.data(), 4);
  EXPECT_EQ(type, GetParam().typeWord);
  ServiceRecord oldSvc, newSvc;
  SatelliteRecord sat;
  std::memcpy(&sat, record.data() + UR_SATELLITE_OFFSET, sizeof sat);
  std::memcpy(&oldSvc, record.data() + UR_OLD_SERVICE_OFFSET, sizeof oldSvc);
  std::memcpy(&newSvc, record.data() + UR_NEW_SERVICE_OFFSET, sizeof newSvc);
  EXPECT_STREQ(oldSvc.name, "TV 4");
  EXPECT_STREQ(newSvc.name, "TV 9");
  EXPECT_EQ(sat.position, 192);
  const std::string query = "add=" + hex_of(record) + "&t=" + std::to_string(GetParam().typeWord) +
                            "&sid=280&pmid=100&pcid=255";
  ASSERT_EQ(peer_->requests().size(), 1u);
  EXPECT_THAT(peer_->requests()[0], StartsWith("POST http://" LISTWARDEN_CHANNEL_HOST "/channels.php "));
  EXPECT_THAT(peer_->requests()[0], EndsWith("\r\n\r\n" + query));
  EXPECT_THAT(box().log(), HasSubstr("cd /mnt/hd/ProgramFiles; wget -t 1 --timeout=10 --post-data \"" + query +
                                     "\" http://" LISTWARDEN_CHANNEL_HOST
                                     "/channels.php -O /mnt/hd/ProgramFiles/Settings/Listwarden/rc.dat\r\n"));
  EXPECT_EQ(addmode, 6);
}

INSTANTIATE_TEST_SUITE_P(Current, LearnExport,
                         ::testing::Values(ExportCase{"tv", 0}, ExportCase{"radio", 1}),
                         [](const auto& info) { return std::string(info.param.current); });

struct AnswerCase {
  const char* what;
  int status;
  std::string body;
  int screen;
};

class LearnAnswer : public Learn, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(LearnAnswer, ChoosesTheResultScreen) {
  ASSERT_NO_FATAL_FAILURE(serve(GetParam().status, GetParam().body));
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(pick_and_upload());
  EXPECT_EQ(addmode, GetParam().screen);
  EXPECT_EQ(infoisActive, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, LearnAnswer,
                         ::testing::Values(AnswerCase{"One", 200, "1\n", 6}, AnswerCase{"Zero", 200, "0", 7},
                                           AnswerCase{"Empty", 200, "", 7}, AnswerCase{"Other", 200, "x1", 7},
                                           AnswerCase{"ServerError", 500, "1", 5}),
                         [](const auto& info) { return std::string(info.param.what); });

// A stale rc.dat from an earlier upload never stands in for the answer of a failed one.
TEST_F(Learn, FailedUploadShowsFailureWhateverRcDatHolds) {
  ASSERT_NO_FATAL_FAILURE(serve(404, "1"));
  box().write(box().program("rc.dat"), "1\n");
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(pick_and_upload());
  EXPECT_EQ(addmode, 5);
}

// Without memory for the record's bytes nothing is sent and the failure screen shows.
TEST_F(Learn, FailedAllocationShowsFailure) {
  ASSERT_NO_FATAL_FAILURE(serve(200, "1"));
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(pick());
  box().receiver().fail_allocation(1);
  run(1);
  EXPECT_EQ(addmode, 5);
  EXPECT_TRUE(peer_->requests().empty());
}

TEST_F(Learn, ResultClosesAfter300TicksAndPageOneReturns50Later) {
  ASSERT_NO_FATAL_FAILURE(serve(200, "1\n"));
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(pick_and_upload());
  ASSERT_EQ(addmode, 6);
  run(1);
  const dword shown = box().receiver().tick();
  EXPECT_EQ(addmode, 0);
  EXPECT_EQ(hidetick, shown + 300);
  EXPECT_EQ(learntick, shown + 350);
  // Both timers fire on the first idle event past their deadline.
  box().receiver().run_until([] { return infoisActive == 0; }, 400);
  EXPECT_EQ(box().receiver().tick() - shown, 301u);
  box().receiver().run_until([] { return addmode == 1; }, 400);
  EXPECT_EQ(box().receiver().tick() - shown, 351u);
  run(1);
  EXPECT_EQ(infoisActive, 1);
}

TEST(LearnQuery, OverlongRecordsAreRefusedNotCut) {
  unsigned char record[400] = {1};
  char query[1024];
  EXPECT_EQ(BuildUploadQuery(query, sizeof query, record, 400, 0, 280, 100, 255), 1);
  EXPECT_THAT(std::string(query), StartsWith("add=01000000"));
  EXPECT_THAT(std::string(query), EndsWith("&t=0&sid=280&pmid=100&pcid=255"));
  EXPECT_EQ(BuildUploadQuery(query, 820, record, 400, 0, 280, 100, 255), 0);
}

}  // namespace
