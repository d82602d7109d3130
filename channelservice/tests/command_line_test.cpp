// The command-line conventions of the channel service and of recordjson: --help and --version on
// standard output with status 0, a wrong argument or command named on standard error with status
// 2, and every error about a file naming the file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/test_support.h"

namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

Result run(const cstest::ScratchDir& dir, const std::string& program, const std::string& arguments) {
  const std::string out = (dir.path() / "out").string(), err = (dir.path() / "err").string();
  const int status = cstest::run_shell("'" + program + "' " + arguments + " >'" + out + "' 2>'" + err + "'");
  return {status, cstest::read_file(out), cstest::read_file(err)};
}

TEST(CommandLine, ConventionsOfTheChannelServiceAndRecordjson) {
  cstest::ScratchDir dir;
  std::ofstream(dir.path() / "notsqlite") << "some text, no database\n";
  const std::string notsqlite = (dir.path() / "notsqlite").string(), missing = (dir.path() / "missing.dat").string();
  const std::string service = CHANNELSERVICE_BINARY, recordjson = RECORDJSON_BINARY;
  const struct {
    std::string program, arguments;
    int status;
    std::string message;  // on standard output for status 0, else on standard error
  } cases[] = {
      {service, "--help", 0, "usage: channelservice serve"},
      {service, "list --help", 0, "usage: channelservice serve"},
      {service, "--version", 0, "channel service host: "},
      {service, "", 2, "no command given"},
      {service, "frob --db x", 2, "unknown command frob"},
      {service, "list --db x --frob", 2, "unknown option --frob"},
      {service, "list", 2, "the option --db FILE is needed"},
      {service, "list --db '" + notsqlite + "'", 1, notsqlite + ": "},
      {service, "list --db '" + missing + "'", 1, missing + ": no such database"},
      {recordjson, "--help", 0, "usage: recordjson"},
      {recordjson, "--version", 0, "build date: "},
      {recordjson, "--frob x", 2, "unknown option --frob"},
      {recordjson, "", 2, "one or two files are needed, 0 given"},
      {recordjson, "'" + missing + "'", 1, missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " " + c.arguments);
    const Result r = run(dir, c.program, c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.message), std::string::npos) << r.out << r.err;
    if (c.status != 0) EXPECT_EQ(r.out, "") << "messages go to standard error";
    if (c.status == 0) EXPECT_EQ(r.err, "");
  }
  // The version names the build settings a user needs; the learn mode's access code is not one.
  const Result version = run(dir, service, "--version");
  std::istringstream lines(version.out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.starts_with("channelservice (Listwarden) ") || line.starts_with("channel service host: ") ||
                line.starts_with("build date: ") || line.starts_with("build type: "))
        << line;
}

}  // namespace
