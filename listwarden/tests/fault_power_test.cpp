// Power loss: a forked child runs the plug-in on a disk and loses power just before its Nth change
// to that disk (file create, delete, write or close, or shell command), for every N until a run
// goes through. A second child then reads the settings as the next start does. Last is never lost
// (at least what a completed answer saved), never ahead of the answers the user gave, and the
// settings file is whole.

#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "core/entry.h"
#include "core/key_step.h"
#include "core/log.h"
#include "core/program_settings.h"
#include "core/timers.h"
#include "display/dialog_window.h"
#include "firmware/firmware.h"
#include "platform/folders.h"
#include "receiver.h"
#include "update/download.h"
#include "update/walk.h"
#include "update_test_archive.h"
#include "update_test_image.h"

namespace {

namespace fs = std::filesystem;
using listwarden::testing::record_bytes;
using listwarden::testing::three_record_walk;
using listwarden::testing::RecordSpec;
using listwarden::testing::small_image;

constexpr uint32_t kMostDiskChanges = 400;
const char kProgram[] = "ProgramFiles/Settings/Listwarden";

// A scratch folder with the disk and the receivers' work folder, removed at the end.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "listwarden-power-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  }
  ~Scratch() {
    std::error_code error;
    if (!root_.empty()) fs::remove_all(root_, error);
  }
  fs::path disk() const { return root_ / "disk"; }
  fs::path work() const { return root_ / "work"; }
  // The tools and the firmware file once; the program folder with the settings and records anew.
  std::string prepare(const std::string& settings, const std::vector<std::string>& records) const {
    std::error_code error;
    if (!fs::exists(disk() / "ProgramFiles", error)) {
      const std::string problem = rcvemu::make_default_disk(disk(), rcvemu::DiskOptions{.logs = false});
      if (!problem.empty()) return problem;
    }
    fs::remove_all(disk() / kProgram, error);
    fs::create_directories(disk() / kProgram / "Import", error);
    write(disk() / kProgram / "Listwarden.ini", settings);
    for (std::size_t i = 0; i < records.size(); ++i)
      write(disk() / kProgram / "Import" / (std::to_string(i + 1) + ".dat"), records[i]);
    return {};
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(disk() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& relative) const {
    std::error_code error;
    return fs::exists(disk() / relative, error);
  }

 private:
  static void write(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
  }
  fs::path root_;
};

rcvemu::ReceiverConfig config_on(const Scratch& scratch) {
  rcvemu::ReceiverConfig config;
  config.disk = scratch.disk();
  config.workDir = scratch.work();
  return config;
}

struct ChildResult {
  int exitCode = -1;     // -1: the child did not exit normally
  std::string progress;  // what the child reported on its pipe before it ended
};

// Runs body in a forked child, which reports through the file descriptor it is given.
ChildResult run_child(const std::function<int(int)>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    _exit(body(fds[1]));
  }
  close(fds[1]);
  ChildResult result;
  char buffer[64];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.progress.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

void report(int fd, char what) { (void)!write(fd, &what, 1); }

// ---- a settings save ----

int save_child(const Scratch& scratch, uint32_t lossAt, int fd) {
  rcvemu::Receiver box(config_on(scratch));
  writelogfile = 0;
  HDD_ChangeDir("/ProgramFiles/Settings/Listwarden");
  LoadINI();
  box.power_loss_at(lossAt);
  last = 41;
  report(fd, 'a');
  SaveINI();
  report(fd, 'd');
  return 0;
}

// Exit code: Last as the next start reads it, without the start's shell commands. (The channel
// list needs no look: the firmware's memory starts from its image again, so a change confirmed
// after the last power-down is gone while Last counts it; see docs/robustness.md.)
int restart_child(const Scratch& scratch, int) {
  rcvemu::Receiver box(config_on(scratch));
  writelogfile = 0;
  HDD_ChangeDir("/ProgramFiles/Settings/Listwarden");
  LoadINI();
  return last;
}

TEST(FaultPower, NoPointOfASettingsSaveLosesLast) {
  Scratch scratch;
  const std::string stored = "Mode=0\r\nLast=40\r\nDBVer=94\r\n";
  bool completed = false;
  for (uint32_t n = 1; n < kMostDiskChanges && !completed; ++n) {
    SCOPED_TRACE("power lost before disk change " + std::to_string(n));
    ASSERT_EQ(scratch.prepare(stored, {}), "");
    const ChildResult run = run_child([&](int fd) { return save_child(scratch, n, fd); });
    ASSERT_TRUE(run.exitCode == rcvemu::kPowerLossExit || run.exitCode == 0) << run.exitCode;
    completed = run.exitCode == 0;
    const ChildResult restart = run_child([&](int fd) { return restart_child(scratch, fd); });
    EXPECT_THAT(restart.exitCode, ::testing::AnyOf(40, 41));
    if (completed) EXPECT_EQ(restart.exitCode, 41);
    EXPECT_THAT(scratch.read(std::string(kProgram) + "/Listwarden.ini"),
                ::testing::AnyOf(stored, "Mode=0\r\nLast=41\r\nDBVer=94\r\n"));
    EXPECT_FALSE(scratch.exists(std::string(kProgram) + "/Listwarden.ini.tmp"));
  }
  EXPECT_TRUE(completed) << "the save never got through";
}

// ---- a walk ----

// The three-record walk as record files: no question, a frequency change, a new service.
std::vector<std::string> walk_records() {
  std::vector<std::string> bytes;
  for (const RecordSpec& record : three_record_walk()) bytes.push_back(record_bytes(record));
  return bytes;
}

// The Last that k answers of this walk may have stored at most, and must have stored at least.
constexpr int kMostLast[] = {1, 2, 3};
constexpr int kLeastLast[] = {0, 2, 3};

// Loads the firmware's own list (its readable form into original, when asked) and starts the plug-in.
bool start_plugin(rcvemu::Receiver& box, nlohmann::json* original = nullptr) {
  std::string error;
  if (!rcvemu::firmware::load_image_json(small_image(), error)) return false;
  if (original != nullptr) *original = rcvemu::firmware::dump_image();
  if (!box.start_linked(&__RCV_Init_)) return false;
  if (dialogisActive != -1) HideDialogWindow();
  exitTick = 0;
  channelchecktick = 0;
  return true;
}

void to_question(rcvemu::Receiver& box) {
  box.run_until([] { return action == WALK_ASK_FREQUENCY || action == WALK_ASK_INSERT || action == WALK_ASK_REPLACE || last == newlast; }, 20);
}

// 'a' right before an answer key, 'd' once its handling (and the save in it) returned.
void answer(rcvemu::Receiver& box, int fd) {
  report(fd, 'a');
  box.press(KEY_OK);
  report(fd, 'd');
}

int walk_child(const Scratch& scratch, uint32_t lossAt, int fd) {
  rcvemu::Receiver box(config_on(scratch));
  if (!start_plugin(box)) return 100;
  // The start's own save is a settings save like any other; the walk's points begin here.
  box.power_loss_at(lossAt);
  box.set_state(0, 31);
  newlast = 3;
  to_question(box);
  if (action != WALK_ASK_FREQUENCY) return 101;
  answer(box, fd);
  to_question(box);
  if (action != WALK_ASK_INSERT) return 102;
  for (int i = 0; i < 5; ++i) box.press(KEY_UP);
  answer(box, fd);
  box.run_ticks(2);
  return dialogisActive == DIALOG_RESTART ? 0 : 103;
}

int count(const std::string& text, char what) { return static_cast<int>(std::count(text.begin(), text.end(), what)); }

int last_lines(const Scratch& scratch) {
  const std::string settings = scratch.read(std::string(kProgram) + "/Listwarden.ini");
  int lines = 0;
  for (std::size_t at = settings.find("Last="); at != std::string::npos; at = settings.find("Last=", at + 1)) ++lines;
  return lines;
}

TEST(FaultPower, NoPointOfAWalkLosesOrOvertakesTheAnswers) {
  Scratch scratch;
  const std::vector<std::string> records = walk_records();
  bool completed = false;
  for (uint32_t n = 1; n < kMostDiskChanges && !completed; ++n) {
    SCOPED_TRACE("power lost before disk change " + std::to_string(n));
    ASSERT_EQ(scratch.prepare("Mode=0\r\nLast=0\r\nDBVer=94\r\n", records), "");
    const ChildResult run = run_child([&](int fd) { return walk_child(scratch, n, fd); });
    ASSERT_TRUE(run.exitCode == rcvemu::kPowerLossExit || run.exitCode == 0) << run.exitCode;
    completed = run.exitCode == 0;
    const int answered = count(run.progress, 'a');
    const int done = count(run.progress, 'd');
    const ChildResult restart = run_child([&](int fd) { return restart_child(scratch, fd); });
    ASSERT_GE(restart.exitCode, 0);
    EXPECT_LE(restart.exitCode, kMostLast[answered]) << answered << " answers given";
    EXPECT_GE(restart.exitCode, kLeastLast[done]) << done << " answers saved";
    EXPECT_EQ(last_lines(scratch), 1);
    EXPECT_FALSE(scratch.exists(std::string(kProgram) + "/Listwarden.ini.tmp"));
  }
  EXPECT_TRUE(completed) << "the walk never got through";
}

}  // namespace
