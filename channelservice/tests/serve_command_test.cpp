// `channelservice serve` as its own process: seeds an empty database once, prints the port it
// chose, serves the seeded records, and stops on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "record_files.h"
#include "record_store.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace channelservice;

namespace {

// Starts the server with its standard output on a pipe; gives the pid and the first line.
pid_t start_server(const fs::path& db, std::string& firstLine) {
  // The read end is out[0] and the write end out[1]. The child keeps only the write end, as its
  // standard output.
  int out[2];
  if (pipe(out) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(CHANNELSERVICE_BINARY, "channelservice", "serve", "--db", db.c_str(), "--listen", "127.0.0.1:0", "--seed",
          CHANNELSERVICE_RECORDS_DIR, static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
  // The parent has to drop its own write end, or fgets would wait forever for end of file when the
  // server dies early.
  close(out[1]);
  FILE* lines = fdopen(out[0], "r");
  char buffer[256] = {};
  // Earlier output, such as seeding messages, is skipped. If the output ends first, the buffer
  // keeps the last line read, which the test then shows in its failure message.
  while (fgets(buffer, sizeof buffer, lines) && std::string(buffer).rfind("listening on ", 0) != 0) {
  }
  firstLine = buffer;
  fclose(lines);
  return pid;
}

// Gives -1 when the signal itself killed the server, so a result of 0 proves that it handled
// SIGTERM and exited normally.
int stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ServeCommand, SeedsOnceAndServesThemOnTheChosenPort) {
  cstest::ScratchDir dir;
  fs::path db = dir.path() / "channels.db";
  std::size_t bundled = record_files_in(CHANNELSERVICE_RECORDS_DIR).size();
  // The second round starts on the database the first one filled. Seeding twice would show up in
  // the final record count.
  for (int start = 0; start < 2; ++start) {
    std::string line;
    pid_t pid = start_server(db, line);
    ASSERT_GT(pid, 0);
    if (line.rfind("listening on http://127.0.0.1:", 0) != 0) {
      // FAIL returns from the test at once, so the child has to be stopped and reaped before it.
      stop(pid);
      FAIL() << "the server said: " << line;
    }
    // "listening on " is 13 characters long, and the 14th one removed is the newline at the end of
    // the line.
    std::string url = line.substr(13, line.size() - 14) + "/channels/channels.tar.gz";
    fs::path program = dir.path() / ("run" + std::to_string(start));
    fs::create_directory(program);
    EXPECT_EQ(cstest::run_shell("cd " + cstest::quoted(program) + " && wget -q -t 1 --timeout=10 -O a.tgz " + url +
                                " && busybox tar xzf a.tgz"), 0);
    EXPECT_TRUE(fs::exists(program / "Import" / (std::to_string(bundled) + ".dat")));
    EXPECT_FALSE(fs::exists(program / "Import" / (std::to_string(bundled + 1) + ".dat")));
    EXPECT_EQ(stop(pid), 0);
  }
  EXPECT_EQ(RecordStore(db, Database::Mode::OpenExisting).record_count(), static_cast<int>(bundled));
}
