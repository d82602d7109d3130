// The importer program: exit status and standard error for lists it cannot use, extras of wrong
// types, and the left-out summary of a good run.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// One satellite service with cached PIDs, and a data service beside it.
const char* const kLamedb =
    "eDVB services /4/\n"
    "transponders\n"
    "00c00000:03fb:0001\n\ts 11493750:22000000:0:2:192:2:0:1:2:0:2\n/\n"
    "end\n"
    "services\n"
    "283d:00c00000:03fb:0001:25:0\nDas Erste HD\np:ARD,c:0013ed,c:1913ec\n"
    "283e:00c00000:03fb:0001:12:0\nEPG\np:ARD\n"
    "end\n";

// The status keeps -1 unless the command ended normally, and no test expects -1.
struct Outcome {
  int status = -1;
  std::string errors;
};

class ImporterCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID keeps test programs that run at the same time out of each other's folder.
    // Tests within one process run in turn, and each removes the folder when it ends.
    folder_ = fs::temp_directory_path() / ("importer-command-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Returns the full path, ready for a command line. The temporary stream is closed before the
  // return, so the program run next sees the complete file.
  std::string write(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // The arguments go to the shell as they are, so callers put their own single quotes around
  // paths. The output path is added here, so every run writes the same image.json.
  Outcome run(const std::string& arguments) {
    const fs::path errors = folder_ / "stderr";
    const std::string command = std::string("'") + IMPORTER_BINARY + "' " + arguments + " --out '" +
                                (folder_ / "image.json").string() + "' >/dev/null 2>'" + errors.string() + "'";
    // The call returns only when the command has finished, so the error file is complete when it
    // is read. The result is a wait status, from which the exit code must be extracted.
    const int status = std::system(command.c_str());
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
  }

  fs::path folder_;
};

}  // namespace

TEST_F(ImporterCommand, ListsAndExtrasItCannotUseEndInAMessage) {
  const std::string good = write("lamedb", kLamedb), empty = write("empty", "");
  const std::string wrongType = write("wrong.json", R"({"favourites": 5})");
  struct Case {
    std::string arguments;
    std::string message;
  };
  // The VDR case gives the reader a lamedb, whose 14 lines hold no channel it can use, so the
  // error names the last line. In the cable case the list is read well, but its only transponder
  // belongs to a satellite.
  const Case cases[] = {
      {"--lamedb '" + empty + "' --family satellite --model 22010",
       "importer: " + empty + ":1: not an Enigma2 service database"},
      {"--vdr '" + good + "' --family satellite --model 22010", "importer: " + good + ":14: no services"},
      {"--lamedb '" + good + "' --family satellite --model 22010 --extras '" + wrongType + "'",
       "importer: " + wrongType + ": favourites: must be an array of groups"},
      {"--lamedb '" + good + "' --family cable --model 22030", "importer: " + good + ": no services for a cable receiver"},
  };
  for (const Case& c : cases) {
    const Outcome result = run(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments << "\n" << result.errors;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    // The cases share one folder, so an image written by any failed run so far would show up here.
    EXPECT_FALSE(fs::exists(folder_ / "image.json"));
  }
}

TEST_F(ImporterCommand, AGoodRunSaysWhatItLeftOut) {
  // Service ID 10301 is 0x283d, the TV service in the list above, so the current service can be
  // resolved.
  const std::string extras = write("extras.json", R"({"current": {"position": 192, "serviceId": 10301}})");
  const Outcome result = run("--lamedb '" + write("lamedb", kLamedb) + "' --family satellite --model 22010 --extras '" + extras + "'");
  EXPECT_EQ(result.status, 0) << result.errors;
  // The one data service is entry 283e. A successful run writes this summary to standard error
  // too, so output there is no sign of failure; the exit status decides.
  EXPECT_EQ(result.errors,
            "importer: left out: data services 1, unknown positions 0, other delivery 0, bad lines 0, duplicates 0; "
            "names renamed 0, cut 0\n");
  EXPECT_TRUE(fs::exists(folder_ / "image.json"));
}
