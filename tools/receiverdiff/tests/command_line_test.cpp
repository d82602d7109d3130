// receiverdiff as a program: its command line, the images it refuses and how fast it compares the
// bundled satellite receiver with itself.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The status stays -1 unless the program ended normally, so no expected exit code can match a
// crash by chance. Both output streams are held whole.
struct Result {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a missing output file looks like a
// silent program.
std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ReceiverDiffCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID in the name keeps test programs running at the same time out of each other's
    // files. Tests within one process reuse the directory one after another, each after TearDown
    // has removed it.
    dir_ = fs::temp_directory_path() / ("receiverdiff-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The arguments go to the shell as they stand, so "a b" becomes two arguments, and callers put
  // their own single quotes round paths.
  Result run(const std::string& arguments) {
    const std::string command = std::string("'") + RECEIVERDIFF_BINARY + "' " + arguments + " >'" +
                                (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself, so it has to be decoded first.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir_ / "out"), slurp(dir_ / "err")};
  }
  std::string write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program is started on it.
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }

  fs::path dir_;
};

const std::string kSatellite = RECEIVERDIFF_SOURCE_DIR "/receivers/satellite.json";

TEST_F(ReceiverDiffCommand, HelpAndVersionOnStandardOutput) {
  const Result help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: receiverdiff")) << help.out;
  EXPECT_EQ(help.err, "");

  const Result version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("channel service host: "), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("build date: "), std::string::npos) << version.out;
  EXPECT_EQ(version.out.find(LEARN_MODE_CODE), std::string::npos) << "the learn-mode code is never printed";
}

TEST_F(ReceiverDiffCommand, WrongArgumentsSayWhichAndExit2) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--frobnicate a b", "unknown option --frobnicate"},
      {"", "two receiver images are needed, 0 given"},
      {"only-one.json", "two receiver images are needed, 1 given"},
  };
  // The unknown option comes with two operands, so it is the option and not the operand count that
  // has to be refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result r = run(c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Images the firmware would not load are refused, naming the file, instead of counting a missing
// or misshapen list as empty.
TEST_F(ReceiverDiffCommand, MalformedImagesAreRefusedNamingTheFile) {
  const struct {
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"object.json",
       R"({"model": 22010, "family": "satellite", "satellites": [{"name": "19.2E Astra", "position": 192,
           "transponders": [{"frequency": 11494, "symbolRate": 22000, "polarisation": "H", "system": "DVB-S2",
                             "identA": 1019, "identB": 1}]}],
           "tvServices": {}})",
       "tvServices: must be an array"},
      {"empty.json", "{}", "model"},
      {"family.json", R"({"model": 22010, "family": "balloon"})", "family"},
      {"array.json", "[]", ""},
      {"text.json", "not json", "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = write(c.name, c.text);
    // The good image stands first, so the refusal must name the second file and not just whichever
    // was read first.
    const Result r = run("'" + kSatellite + "' '" + file + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  const Result missing = run("'" + kSatellite + "' '" + (dir_ / "missing.json").string() + "'");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find((dir_ / "missing.json").string()), std::string::npos) << missing.err;
}

TEST_F(ReceiverDiffCommand, BundledSatelliteReceiverAgainstItself) {
  // The time covers the shell, the program's start, reading the image twice and collecting the
  // output, not just the comparison.
  const auto start = std::chrono::steady_clock::now();
  const Result r = run("'" + kSatellite + "' '" + kSatellite + "'");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 0) << r.err;
  // The leading newline makes "no changes" a line of its own, below at least one other line.
  EXPECT_TRUE(r.out.ends_with("\nno changes\n")) << r.out;
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(elapsed, std::chrono::seconds(1));
#else
  (void)elapsed;  // unoptimised and sanitizer builds are slower by design
#endif
}

}  // namespace
