/*
 * Checks that program_output() hands arguments to a program unchanged, collects what it prints and
 * returns its exit status, or -1 when the program cannot be started.
 */
#include "web/program_output.h"

#include <gtest/gtest.h>

namespace {

using rcvemu::web::program_output;

TEST(WebProgramOutput, ArgumentsAreNeverShellSyntax) {
  std::string output;
  EXPECT_EQ(program_output({"/bin/echo", "a; touch /tmp/x", "$(id)"}, output), 0);
  EXPECT_EQ(output, "a; touch /tmp/x $(id)\n");
}

TEST(WebProgramOutput, ExitStatusAndMissingPrograms) {
  std::string output;
  // Both echoes are expected in the one string, so stderr is collected together with stdout.
  EXPECT_EQ(program_output({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, output), 3);
  EXPECT_EQ(output, "out\nerr\n");
  output.clear();
#ifdef LISTWARDEN_UNDER_QEMU
  GTEST_SKIP() << "qemu-user runs posix_spawn's vfork as a plain fork: a program that cannot start "
                  "shows as exit status 127, not as a failed spawn";
#endif
  EXPECT_EQ(program_output({"/nonexistent/program"}, output), -1);
  EXPECT_NE(output.find("/nonexistent/program"), std::string::npos);
}

}  // namespace
