// Faults while the user answers the walk: the save after an answer meets a failing write, a full
// disk, a failing open, folder change or allocation. The walk goes on, the log says what failed,
// the stored Last never runs ahead of the answers, and the next answer's save stores it whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/key_step.h"
#include "core/program_settings.h"
#include "display/dialog_window.h"
#include "support/plugin_receiver.h"
#include "update/download.h"
#include "update/walk.h"
#include "update_test_image.h"

namespace {

using listwarden::testing::record_bytes;
using listwarden::testing::record_of;
using listwarden::testing::RecordSpec;
using listwarden::testing::small_image;
using listwarden::testing::kNoChannelService;
using listwarden::testing::PluginReceiver;
using rcvemu::FaultCall;
using rcvemu::Receiver;
using ::testing::HasSubstr;

struct AnswerFault {
  const char* name;
  std::function<void(Receiver&)> schedule;
  bool logWritable = true;  // a full disk takes the log line too
};

void PrintTo(const AnswerFault& fault, std::ostream* out) { *out << fault.name; }

const AnswerFault kAnswerFaults[] = {
    {"write fails", [](Receiver& r) { r.fail_next(FaultCall::file_write, 1); }},
    {"disk full", [](Receiver& r) { r.full_disk_after(0); }, false},
    {"open fails", [](Receiver& r) { r.fail_next(FaultCall::file_open, 1); }},
    {"folder change fails", [](Receiver& r) { r.fail_next(FaultCall::change_dir, 2); }},
    {"no memory", [](Receiver& r) { r.fail_allocation(1); }},
};

// Record 1 moves TV 3 to another transponder, record 2 is a new service.
void write_records(const PluginReceiver& box) {
  RecordSpec change, added;
  change.oldService = record_of(3);
  change.newService = record_of(3);
  change.newService.pmtPid = 333;
  change.newService.identA = 1;
  change.newService.frequency = 11494;
  added.oldService = record_of(71, "Gone ");
  added.newService = record_of(72, "New ");
  box.write(box.program("Import/1.dat"), record_bytes(change));
  box.write(box.program("Import/2.dat"), record_bytes(added));
}

void answer_with_fault(const AnswerFault& fault) {
  PluginReceiver box({.settings = "Mode=0\r\nLast=0\r\nDBVer=94\r\n", .channelServiceUrl = kNoChannelService,
                      .image = small_image(), .settle = true});
  ASSERT_TRUE(box.ok()) << box.problem();
  ASSERT_TRUE(box.start()) << box.problem();
  write_records(box);
  box.receiver().set_state(0, 31);
  newlast = 2;
  const auto question = [] { return action == WALK_ASK_FREQUENCY || action == WALK_ASK_INSERT || action == WALK_ASK_REPLACE; };
  ASSERT_TRUE(box.receiver().run_until(question, 20));
  const auto ini = [&] { return box.read(box.program("Listwarden.ini")); };
  EXPECT_THAT(ini(), HasSubstr("Last=0\r\n")) << "stored before the first answer";

  fault.schedule(box.receiver());
  box.receiver().press(KEY_OK);
  box.receiver().full_disk_after(UINT64_MAX);
  EXPECT_THAT(ini(), ::testing::AnyOf(HasSubstr("Last=0\r\n"), HasSubstr("Last=1\r\n")));
  if (fault.logWritable && ini().find("Last=1\r\n") == std::string::npos)
    EXPECT_THAT(box.log(), HasSubstr("Listwarden.ini"));

  ASSERT_TRUE(box.receiver().run_until(question, 20));
  box.receiver().press(KEY_SKIP);
  box.receiver().run_ticks(2);
  EXPECT_EQ(ini(), "Mode=0\r\nLast=2\r\nDBVer=94\r\n");
  EXPECT_EQ(dialogisActive, DIALOG_RESTART);
  EXPECT_FALSE(box.receiver().stopped());
}

// One process per fault (ctest runs each case apart), so every walk starts from fresh globals.
class FaultWalk : public ::testing::TestWithParam<AnswerFault> {};

TEST_P(FaultWalk, AFailedSaveAfterAnAnswerIsLoggedAndMadeGoodByTheNext) { answer_with_fault(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Faults, FaultWalk, ::testing::ValuesIn(kAnswerFaults), [](const auto& info) {
  std::string name = info.param.name;
  std::erase(name, ' ');
  return name;
});

}  // namespace
