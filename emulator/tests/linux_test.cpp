// The Linux beneath the plug-in: /proc/uptime, the network terminals and the shell.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "receiver.h"
#include "scratch_disk.h"

namespace {

namespace fs = std::filesystem;
using rcvemu::Receiver;
using rcvemu::ReceiverConfig;
using rcvemu::testing::ScratchFolder;

std::string read_line(const char* path) {
  FILE* file = fopen(path, "r");
  if (file == nullptr) return "<none>";
  char line[128] = {};
  if (fgets(line, sizeof line, file) == nullptr) line[0] = '\0';
  fclose(file);
  return line;
}

TEST(Linux, ProcUptimeShowsTheVirtualClock) {
  ScratchFolder disk;
  Receiver receiver(ReceiverConfig{.disk = disk.path()});
  // The step is taken from the present tick because the clock need not start at 0. Tick 2999 must
  // read as 29.99, a tick being a hundredth of a second, and one tick more must carry into the
  // whole seconds.
  receiver.advance(2999 - receiver.tick());
  EXPECT_EQ(read_line("/proc/uptime"), "29.99 29.99\n");
  receiver.advance(1);
  EXPECT_EQ(read_line("/proc/uptime"), "30.00 30.00\n");
  EXPECT_EQ(fopen("/proc/uptime", "w"), nullptr);
}

TEST(Linux, OnlyTheConfiguredTerminalsOpenAndTheirTextReachesTheConsole) {
  ScratchFolder disk;
  Receiver receiver(ReceiverConfig{.disk = disk.path(), .openTerminals = {3}});
  // "/dev/pts/3x" begins with the one open terminal, so a check that stops reading at the number
  // would let it through; "/dev/pts/" has no number at all.
  for (const char* closed : {"/dev/pts/0", "/dev/pts/19", "/dev/pts/20", "/dev/pts/3x", "/dev/pts/"})
    EXPECT_EQ(fopen(closed, "r+"), nullptr) << closed;
  FILE* terminal = fopen("/dev/pts/3", "r+");
  ASSERT_NE(terminal, nullptr);
  fputs("warning\n", terminal);
  // The stream is buffered, so closing it is what guarantees that the text has been handed on
  // before the two checks below.
  fclose(terminal);
  EXPECT_EQ(receiver.terminal_output(), "warning\n");
  EXPECT_NE(receiver.console().find("warning\n"), std::string::npos);
}

TEST(Linux, OtherPathsReachTheRealFiles) {
  ScratchFolder folder;
  rcvemu::testing::write_file(folder.path() / "f", "real\n");
  Receiver receiver(ReceiverConfig{.disk = folder.path()});
  EXPECT_EQ(read_line((folder.path() / "f").c_str()), "real\n");
}

class Shell : public ::testing::Test {
 protected:
  // The disk must be filled before a receiver is started on it. A fatal assertion cannot be used
  // in a constructor, hence EXPECT; an empty string means success.
  Shell() {
    const std::string problem = rcvemu::make_default_disk(disk.path(), {.firmwareFile = false});
    EXPECT_EQ(problem, "");
  }
  // Each test starts its receiver itself, so that it can first set environment variables or record
  // the state of the host.
  std::unique_ptr<Receiver> start(std::optional<std::string> service = std::nullopt) {
    return std::make_unique<Receiver>(
        ReceiverConfig{.disk = disk.path(), .workDir = work.path(), .channelServiceUrl = std::move(service)});
  }
  ScratchFolder disk;
  ScratchFolder work;
};

TEST_F(Shell, CommandsSeeTheDiskAtMntHdAndGiveTheirStatus) {
  auto receiver = start();
  // The result is a wait status, not the exit code itself, so it is taken apart with the two
  // macros. Both stdout and stderr of the command must end up on the console.
  const int status = system("ls /mnt/hd/ProgramFiles; echo oops >&2; exit 3");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(receiver->console().find("busybox\nwget\n"), std::string::npos);
  EXPECT_NE(receiver->console().find("oops\n"), std::string::npos);
  // A null command runs nothing and only asks whether there is a shell; nonzero means yes.
  EXPECT_EQ(system(nullptr), 1);
}

TEST_F(Shell, TheChannelServiceIsTheProxyAndNothingElseOfTheHostEnvironmentLeaks) {
  // Set before the receiver starts, so the empty second pair of brackets below shows that the
  // variable is held back from the command.
  setenv("no_proxy", "127.0.0.1", 1);
  auto receiver = start("http://127.0.0.1:9999");
  EXPECT_EQ(system("echo \"[$http_proxy][$no_proxy][$PATH]\""), 0);
  EXPECT_NE(receiver->console().find("[http://127.0.0.1:9999][][/bin:/mnt/hd/ProgramFiles]"), std::string::npos);
}

// What the plug-in's start-up runs must change nothing of the host outside the work folder.
TEST_F(Shell, ToolSetupLeavesTheHostAlone) {
  struct stat hostWget {}, hostBusybox {}, hostTar {};
  ASSERT_EQ(stat("/usr/bin/wget", &hostWget), 0);
  ASSERT_EQ(stat(rcvemu::host_busybox_path().c_str(), &hostBusybox), 0);
  // lstat looks at a link itself and not at its target. The host may have no /bin/tar, so the
  // result is kept and chooses the check made after the commands.
  const int tarState = lstat("/bin/tar", &hostTar);
  auto receiver = start();

  EXPECT_EQ(system("cd /mnt/hd/ProgramFiles; chmod 555 wget"), 0);
  EXPECT_EQ(system("chmod 777 /mnt/hd/ProgramFiles/busybox"), 0);
  EXPECT_EQ(system("ln -s /mnt/hd/ProgramFiles/busybox /bin/tar"), 0);
  EXPECT_EQ(system("touch /mnt/stray"), 0);

  struct stat after {};
  ASSERT_EQ(stat("/usr/bin/wget", &after), 0);
  EXPECT_EQ(after.st_mode, hostWget.st_mode);
  ASSERT_EQ(stat(rcvemu::host_busybox_path().c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, hostBusybox.st_mode);
  if (tarState == 0) {
    ASSERT_EQ(lstat("/bin/tar", &after), 0);
    // A file that was replaced would have another inode number, even if it had the same name and
    // mode.
    EXPECT_EQ(after.st_ino, hostTar.st_ino);
  } else {
    EXPECT_NE(lstat("/bin/tar", &after), 0);
  }
  EXPECT_FALSE(fs::exists("/mnt/stray"));

  // The disk's copies changed, and tar is now the disk's busybox.
  EXPECT_EQ(fs::status(disk.path() / "ProgramFiles/wget").permissions(), fs::perms(0555));
  // The link's text is compared, unresolved: it names the path as commands see it, not the scratch
  // folder behind it.
  EXPECT_EQ(fs::read_symlink(receiver->bin_dir() / "tar"), "/mnt/hd/ProgramFiles/busybox");
  // A pipeline gives the status of its last command, here head, so the proof that tar ran as
  // busybox is the console text checked next.
  EXPECT_EQ(system("tar --help 2>&1 | head -1"), 0);
  EXPECT_NE(receiver->console().find("BusyBox"), std::string::npos);
}

}  // namespace
