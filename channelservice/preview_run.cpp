/*
 * Runs a preview as a chain of file exchanges in one work folder and returns the results as a
 * WalkRun. run_preview_walk fills the folder with record files, a copy of the receiver and a
 * scenario, starts the emulator on it, reads the report, log and both receiver images back, then
 * has receiverdiff compare those images. Each step reads what an earlier one wrote, so the order
 * is fixed. A step that fails throws PreviewError, and the WorkFolder object still clears a
 * temporary folder as the stack unwinds.
 */
#include "preview_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "record_json.h"

namespace channelservice {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Virtual ticks (1/100 s): the plug-in's start and download on a manual boot take about 100, a
// question the answer delay and two idle events, a record that asks nothing two idle events.
constexpr std::uint32_t kAnswerDelay = 5;
// Ten times the roughly 100 ticks of a manual boot, so a slow start does not use up the records'
// share.
constexpr std::uint32_t kStartTicks = 1000;
constexpr std::uint32_t kTicksPerRecord = kAnswerDelay + 15;

// The work folder; removed when the object goes unless it was asked for.
class WorkFolder {
 public:
  // With keep the folder must be missing or empty, so that files of an earlier run cannot mix with
  // this one, and remove_ stays false.
  explicit WorkFolder(const std::optional<fs::path>& keep) : remove_(!keep) {
    std::error_code code;
    if (keep) {
      // is_empty returns false for a path that does not exist, so without the exists test a folder
      // still to be created would be refused.
      if (fs::exists(*keep, code) && !fs::is_empty(*keep, code))
        throw PreviewError("the folder " + keep->string() + " is not empty");
      fs::create_directories(*keep, code);
      if (code) throw PreviewError("cannot create " + keep->string() + ": " + code.message());
      path_ = *keep;
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "channelservice-preview-XXXXXX").string();
    // mkdtemp writes the real name over the X characters in place, so pattern holds the created
    // folder's path afterwards.
    if (!mkdtemp(pattern.data())) throw PreviewError("cannot create a temporary folder");
    path_ = pattern;
  }
  // The destructor can run while a PreviewError is on its way, so a removal error goes into code
  // and is ignored.
  ~WorkFolder() {
    std::error_code code;
    if (remove_) fs::remove_all(path_, code);
  }
  // A copy would remove the same folder a second time, possibly while the other object still uses
  // it.
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  bool remove_;
  fs::path path_;
};

void write_file(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw PreviewError("cannot write " + file.string());
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PreviewError("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

json read_json_file(const fs::path& file) {
  // The false turns malformed text into a discarded value instead of a parse exception, so the
  // caller gets a PreviewError that names the file.
  json value = json::parse(read_file(file), nullptr, false);
  if (value.is_discarded()) throw PreviewError(file.string() + " is not valid JSON");
  return value;
}

// The scenario: the records as files, the receiver's copy, OK on every question (a new service at
// the place the screen offers), Exit on dialog 3 so that nothing powers down, and Exit on the
// tuner-list dialog, which ends the plug-in either way but so changes nothing.
json preview_scenario(std::size_t records) {
  // These names must match the files prepare_folder writes: both count from 1, so the first record
  // is records/0001.json.
  json files = json::array();
  for (std::size_t i = 1; i <= records; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "records/%04zu.json", i);
    files.push_back({{"file", name}});
  }
  // A braced list of pairs that start with a string becomes a JSON object, other lists an array.
  // The extra braces around the run therefore make "runs" an array with one element.
  return {{"description", "preview of " + std::to_string(records) + " update records"},
          {"receiver", "receiver.json"},
          {"channelService", {{"records", files}}},
          {"runs",
           {{{"name", "preview"},
             {"settings", {{"Last", 0}}},
             {"boot", "manual"},
             {"answers", {{"info 10", "OK"}, {"info 11", "OK"}, {"info 12", "OK"}, {"dialog 3", "EXIT"}, {"dialog 2", "EXIT"}}},
             {"answerDelay", kAnswerDelay},
             {"ticks", walk_ticks(records)}}}}};
}

void prepare_folder(const fs::path& folder, const fs::path& receiver, const std::vector<PreviewRecord>& records) {
  std::error_code code;
  fs::create_directories(folder / "records", code);
  if (code) throw PreviewError("cannot create " + (folder / "records").string() + ": " + code.message());
  for (std::size_t i = 0; i < records.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%04zu.json", i + 1);
    write_file(folder / "records" / name, record_json_text(records[i].bytes));
  }
  fs::copy_file(receiver, folder / "receiver.json", code);
  if (code) throw PreviewError("cannot copy " + receiver.string() + ": " + code.message());
  write_file(folder / "scenario.json", preview_scenario(records.size()).dump(2) + "\n");
}

// "    ended: plug-in exit, 4 screen changes, output in ..." in the emulator's report.
std::string stop_reason(const std::string& report) {
  const auto at = report.find("ended: ");
  if (at == std::string::npos) return {};
  const auto end = report.find(',', at);
  // The 7 is the length of "ended: ". From "ended: plug-in exit, 4 screen changes" this returns
  // "plug-in exit"; without a comma it returns the rest of the report.
  return report.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
}

// The last lines of a program's output, for a message.
std::string tail_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string tail;
  // Keeps at most eight lines: of 20 lines it starts at index 12, of five at index 0.
  for (std::size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i) tail += lines[i] + "\n";
  return tail;
}

void require_program(const fs::path& program) {
  std::error_code code;
  if (!fs::is_regular_file(program, code))
    throw PreviewError("cannot find " + program.filename().string() + " at " + program.string() + " (build it first)");
}

void run_emulator(const fs::path& folder, const PreviewPrograms& programs) {
  std::string error;
  const fs::path report = folder / "rcvemu.txt";
  // Output and errors share rcvemu.txt, which stop_reason searches later. For a negative status
  // the message is in error, for another nonzero status in the report.
  const int status = run_program_to_files(
      {programs.rcvemu.string(), "--scenario", (folder / "scenario.json").string(), "--out", (folder / "run").string()},
      report, report, error);
  if (status < 0) throw PreviewError(error);
  if (status != 0) throw PreviewError("the emulator could not run the walk:\n" + tail_of(read_file(report)));
}

void add_receiver_diff(const fs::path& folder, const PreviewPrograms& programs, WalkRun& run) {
  const std::string before = (folder / "run" / "receiver-before.json").string();
  const std::string after = (folder / "run" / "receiver-after.json").string();
  std::string error;
  const fs::path text = folder / "receiver-diff.txt", counts = folder / "receiver-diff.json";
  const fs::path errors = folder / "receiver-diff.err";
  const int status = run_program_to_files({programs.receiverdiff.string(), before, after}, text, errors, error);
  if (status != 0) throw PreviewError("receiverdiff failed: " + (status < 0 ? error : read_file(errors)));
  run.receiverDiff = read_file(text);
  // The text diff is required but the counts are optional: a failed second run leaves diffCounts
  // null.
  if (run_program_to_files({programs.receiverdiff.string(), "--json", before, after}, counts, errors, error) == 0)
    run.diffCounts = json::parse(read_file(counts), nullptr, false);
  // Invalid JSON is also turned into null, so readers of WalkRun have one "not available" value to
  // test.
  if (run.diffCounts.is_discarded()) run.diffCounts = nullptr;
}

}  // namespace

std::uint32_t walk_ticks(std::size_t records) {
  // For 12 records this gives 1000 + 20 * 12 = 1240 ticks.
  return kStartTicks + kTicksPerRecord * static_cast<std::uint32_t>(records);
}

WalkRun run_preview_walk(const fs::path& receiver, const std::vector<PreviewRecord>& records,
                         const std::optional<fs::path>& keep, const PreviewPrograms& programs) {
  // Both programs are checked before WorkFolder exists, so a missing one leaves no folder behind.
  require_program(programs.rcvemu);
  require_program(programs.receiverdiff);
  WorkFolder work(keep);
  prepare_folder(work.path(), receiver, records);
  run_emulator(work.path(), programs);
  WalkRun run;
  run.stop = stop_reason(read_file(work.path() / "rcvemu.txt"));
  run.log = read_file(work.path() / "run" / "Listwarden.log");
  run.before = read_json_file(work.path() / "run" / "receiver-before.json");
  run.after = read_json_file(work.path() / "run" / "receiver-after.json");
  add_receiver_diff(work.path(), programs, run);
  return run;
}

}  // namespace channelservice
