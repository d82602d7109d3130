// The preview: reading the plug-in's walk from its log, finding a record's new service in a
// receiver image, and `channelservice preview` run on the three bundled receivers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "preview_command.h"
#include "preview_image.h"
#include "preview_log.h"
#include "record_files.h"
#include "record_store.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace channelservice;

namespace {

// The tests go from the parts to the whole. The first ones feed fixed text to the log parser, a
// small hand-written receiver image to the service lookup, and operand lists to the selection
// parser. The later ones fill a scratch database, run the built channelservice program through the
// shell and read its output line by line. Their input comes from the source tree, so all paths
// start from this one. The two halves meet in the printed line: the outcome comes from the log,
// the words after the semicolon tell whether the service is on the receiver afterwards.
const fs::path kSource = LISTWARDEN_SOURCE_DIR;

TEST(PreviewLog, ReadsDecisionAndAnswerOfEveryRecord) {
  // Each record stands for one form of the log. Records 1 and 2 differ only in the retuned line,
  // and 6 and 7 are the two wordings for a damaged record. Record 11 has a question but no answer.
  // Record 12 has no number after "inserted at" and therefore yields no outcome. The first and
  // last lines concern no record and are passed over; the last one also lacks a line end.
  const std::string log =
      "15.01.2026 12:00:01 -> Compare: Astra 19.2E (192) with 19.2E Astra (192)\r\n"
      "15.01.2026 12:00:01 -> Record 1: frequency change\r\n"
      "15.01.2026 12:00:02 -> Record 1: transponder retuned\r\n"
      "15.01.2026 12:00:02 -> Record 1: frequency change applied\r\n"
      "15.01.2026 12:00:02 -> Record 2: frequency change\r\n"
      "15.01.2026 12:00:02 -> Record 2: frequency change applied\r\n"
      "15.01.2026 12:00:03 -> Record 3: new service\r\n"
      "15.01.2026 12:00:03 -> Record 3: inserted at 5823\r\n"
      "15.01.2026 12:00:03 -> Record 4: already present\r\n"
      "15.01.2026 12:00:03 -> Record 5: other satellite\r\n"
      "15.01.2026 12:00:03 -> Update record 6 is damaged and skipped\r\n"
      "15.01.2026 12:00:03 -> Update record 7.dat is damaged (short file) and is skipped\r\n"
      "15.01.2026 12:00:04 -> Record 8: new service\r\n"
      "15.01.2026 12:00:04 -> Record 8: replaced 12\r\n"
      "15.01.2026 12:00:04 -> Record 9: frequency change\r\n"
      "15.01.2026 12:00:04 -> Record 9: skipped by the user\r\n"
      "15.01.2026 12:00:04 -> Record 10: new service\r\n"
      "15.01.2026 12:00:04 -> Record 10: not written\r\n"
      "15.01.2026 12:00:05 -> Record 11: frequency change\r\n"
      "15.01.2026 12:00:05 -> Record 12: inserted at x\r\n"
      "Record 13: new service\r\n"  // not a log line: no time stamp
      "15.01.2026 12:00:05 -> Last: 11";
  const auto outcomes = parse_walk_log(log);
  const std::pair<int, const char*> expected[] = {
      {1, "frequency change applied, transponder retuned"},
      {2, "frequency change applied"},
      {3, "inserted at 5823"},
      {4, "already present"},
      {5, "other satellite"},
      {6, "damaged"},
      {7, "damaged"},
      {8, "replaced 12"},
      {9, "frequency change skipped by the user"},
      {10, "new service not written"},
      {11, "frequency change asked, no answer"},
      {12, "not reached"},
      {13, "not reached"},
  };
  for (const auto& [number, text] : expected) {
    const auto found = outcomes.find(number);
    // A record the log says nothing usable about has no entry in the map, and that absence is what
    // counts as not reached.
    EXPECT_EQ(found == outcomes.end() ? "not reached" : outcome_text(found->second), text) << "record " << number;
  }
  // Applied means that the receiver's list was changed: a change applied, a service inserted or
  // one replaced.
  EXPECT_TRUE(was_applied(outcomes.at(1)) && was_applied(outcomes.at(3)) && was_applied(outcomes.at(8)));
  EXPECT_FALSE(was_applied(outcomes.at(9)) || was_applied(outcomes.at(10)));
  // Asked is independent of the result: 9 was declined and 10 was not written, yet both had a
  // question. Records present already, on another satellite or damaged are settled without one.
  EXPECT_TRUE(was_asked(outcomes.at(9)) && was_asked(outcomes.at(10)));
  EXPECT_FALSE(was_asked(outcomes.at(4)) || was_asked(outcomes.at(5)) || was_asked(outcomes.at(6)));
}

// A record whose new service is Das Erste HD on 19.2E, 11494 H DVB-S2, TSID 1019 / ONID 1.
RecordBytes das_erste_record() {
  // Old and new keys are the same, so the new service is looked up by the ids that stand in the
  // image below.
  cstest::Keys keys;
  keys.oldSid = keys.newSid = 10301;
  keys.oldPmt = keys.newPmt = 5100;
  keys.oldPcr = keys.newPcr = 5101;
  RecordBytes r = cstest::make_record(keys);
  const std::size_t tp = kNewTransponderOffset;
  // The arguments are offset, width in bytes and value. The offsets count from the start of the
  // new transponder, and the cases below overwrite the same fields.
  write_le(r, tp + 4, 4, 11494);
  write_le(r, tp + 8, 2, 22000);
  write_le(r, tp + 12, 2, 1019);
  write_le(r, tp + 14, 2, 1);
  write_le(r, tp + 25, 1, 2);
  write_le(r, tp + 26, 1, 1);
  write_le(r, tp + 27, 1, 1);
  return r;
}

TEST(PreviewImage, FindsTheNewServiceOnlyOnItsPositionStreamAndTuning) {
  // Both satellites carry a transponder with the same stream, network and tuning, so only the
  // position tells them apart. The service names its place by indexes from zero: satellite 1 is
  // 19.2E. Its frequency is 11493 where the record says 11494, which tests the tolerance.
  const nlohmann::json image = nlohmann::json::parse(R"({
    "family": "satellite",
    "satellites": [
      {"name": "13.0E", "position": 130, "transponders": [
        {"frequency": 11494, "symbolRate": 22000, "polarisation": "H", "system": "DVB-S2", "modulation": 2, "identA": 1019, "identB": 1}]},
      {"name": "19.2E", "position": 192, "transponders": [
        {"frequency": 11493, "symbolRate": 22000, "polarisation": "H", "system": "DVB-S2", "modulation": 2, "identA": 1019, "identB": 1}]}],
    "tvServices": [{"serviceId": 10301, "pmtPid": 5100, "pcrPid": 5101, "satellite": 1, "transponder": 0}],
    "radioServices": []})");
  ASSERT_EQ(image_system_type(image), 5u);
  const ImageServices services(image, 5);
  struct Case {
    const char* what;
    std::size_t offset, size;
    std::uint32_t value;
    bool found;
  };
  const std::size_t tp = kNewTransponderOffset;
  // Each case overwrites one field of a record that otherwise matches, so a "not found" can come
  // from that field alone. The first writes the value that is there already and is the positive
  // control. Position 130 exists in the image with an equal transponder, but the service is not on
  // it.
  const Case cases[] = {
      {"the record as it is (a frequency 1 MHz off is the same carrier)", tp + 4, 4, 11494, true},
      {"another position", kSatelliteOffset + 74, 2, 130, false},
      {"another transport stream", tp + 12, 2, 1020, false},
      {"another network", tp + 14, 2, 2, false},
      {"another polarisation", tp + 27, 1, 0, false},
      {"another frequency", tp + 4, 4, 11523, false},
      {"DVB-S instead of DVB-S2", tp + 26, 1, 0, false},
      {"another PMT PID", kNewServiceOffset + 26, 2, 5116, false},
      {"a radio record", kTypeOffset, 4, 1, false},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so that no change carries over into the next.
    RecordBytes r = das_erste_record();
    write_le(r, c.offset, c.size, c.value);
    EXPECT_EQ(services.holds_new_service(r), c.found) << c.what;
  }
}

TEST(PreviewCommand, ParsesTheRecordSelection) {
  using Source = PreviewSelection::Source;
  struct Case {
    std::vector<std::string> operands;
    bool valid;
    Source source;
    int first, last;
  };
  // No operand means pending. A range includes both ends, so 4..4 is one record; it must start at
  // 1 or later and must not run backwards. A single number is not a range, and two selections at
  // once are refused. The numbers are 0 where the source is not a range.
  const Case cases[] = {
      {{}, true, Source::Pending, 0, 0},          {{"pending"}, true, Source::Pending, 0, 0},
      {{"published"}, true, Source::Published, 0, 0}, {{"3..7"}, true, Source::Range, 3, 7},
      {{"4..4"}, true, Source::Range, 4, 4},      {{"7..3"}, false, {}, 0, 0},
      {{"0..3"}, false, {}, 0, 0},                {{"3.."}, false, {}, 0, 0},
      {{"3"}, false, {}, 0, 0},                   {{"pending", "published"}, false, {}, 0, 0},
      {{"all"}, false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_preview_selection(c.operands);
    const std::string shown = c.operands.empty() ? "(none)" : c.operands[0];
    ASSERT_EQ(parsed.has_value(), c.valid) << shown;
    // A refused selection has no value to look into; the source and numbers in its case are
    // placeholders.
    if (!parsed) continue;
    EXPECT_EQ(parsed->source, c.source) << shown;
    EXPECT_EQ(parsed->first, c.first) << shown;
    EXPECT_EQ(parsed->last, c.last) << shown;
  }
}

struct CommandResult {
  int status = -1;
  std::string out, err;
};

// The arguments go to the shell as they are, so callers must quote paths. Output and errors go to
// separate files, overwritten by each call and read before it returns.
CommandResult run_channelservice(const fs::path& scratch, const std::string& arguments) {
  CommandResult r;
  const fs::path out = scratch / "out.txt", err = scratch / "err.txt";
  const int status = cstest::run_shell(cstest::quoted(CHANNELSERVICE_BINARY) + " " + arguments + " >" +
                                       cstest::quoted(out) + " 2>" + cstest::quoted(err));
  r.status = status;
  r.out = cstest::read_file(out);
  r.err = cstest::read_file(err);
  return r;
}

// A database with these records published in this order.
fs::path database_with(const fs::path& scratch, const std::vector<fs::path>& records) {
  const fs::path db = scratch / "channels.db";
  // Closed on return, before the program under test opens the file. The database must not exist
  // yet, so a scratch folder serves for one call.
  RecordStore store(db, Database::Mode::CreateNew);
  std::vector<RecordBytes> bytes;
  for (const fs::path& file : records) bytes.push_back(read_record_file(file));
  // The records are added directly, without a submission, and get numbers from 1 in the order of
  // the list.
  store.add_records(bytes);
  return db;
}

// The line the preview prints for a record: "record N  KIND: OUTCOME".
std::string record_line(const std::string& output, const std::string& label) {
  // The two spaces after the label keep "record 1" from matching the line of record 12. A missing
  // label gives an empty string, which then shows up as a plain mismatch in the comparison.
  const auto at = output.find(label + "  ");
  return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}

struct ReceiverCase {
  const char* receiver;
  std::vector<fs::path> records;
  // Entry i belongs to record i + 1. The test loops over these lines, so a record without one
  // would go unchecked.
  std::vector<std::string> lines;  // expected per record, in order
};

// GoogleTest finds this by its name and argument type; without it a failing case would be printed
// as raw bytes.
void PrintTo(const ReceiverCase& c, std::ostream* out) { *out << c.receiver; }

// Adds nothing of its own; TEST_P needs a fixture class through which GetParam hands out the case.
class PreviewOnReceiver : public testing::TestWithParam<ReceiverCase> {};

TEST_P(PreviewOnReceiver, TellsWhatTheWalkDidAndChangesNothing) {
  const ReceiverCase& c = GetParam();
  cstest::ScratchDir dir;
  const fs::path db = database_with(dir.path(), c.records);
  const fs::path image = kSource / "receivers" / (std::string(c.receiver) + ".json");
  // Both files are read whole before the run and compared byte for byte afterwards, since a
  // preview must leave the database and the image as they were.
  const std::string dbBefore = cstest::read_file(db), imageBefore = cstest::read_file(image);
  const CommandResult r = run_channelservice(
      dir.path(), "preview --db " + cstest::quoted(db) + " --receiver " + cstest::quoted(image) + " published");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  for (std::size_t i = 0; i < c.lines.size(); ++i)
    EXPECT_EQ(record_line(r.out, "record " + std::to_string(i + 1)), "record " + std::to_string(i + 1) + "  " + c.lines[i])
        << r.out;
  EXPECT_NE(r.out.find("receiver diff"), std::string::npos) << r.out;
  EXPECT_EQ(cstest::read_file(db), dbBefore);
  EXPECT_EQ(cstest::read_file(image), imageBefore);
}

const fs::path kBundled = kSource / "channelservice" / "records";
// This part is independent of the outcome in front of it: a record "already present" changes
// nothing, yet its service is on the receiver afterwards.
const std::string kThere = "; afterwards on the receiver", kNotThere = "; afterwards not on the receiver";
const fs::path kScenarioRecords = kSource / "scenarios" / "records";

// Each receiver also gets a record of another kind of reception, which must end as "other
// satellite". The indexes 5823 and 191 depend on the services in the receiver images, so a change
// to those images can shift them. The function at the end names the tests after the receiver,
// which needs unique names of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BundledReceivers, PreviewOnReceiver,
    testing::Values(
        ReceiverCase{"satellite",
                     {kBundled / "01-das-erste-hd.json", kBundled / "02-zdf-hd.json", kBundled / "03-wdr-2.json",
                      kBundled / "06-phoenix-hd.json", kScenarioRecords / "new-ard-alpha.json",
                      kScenarioRecords / "terrestrial-new.json"},
                     {"keys changed: frequency change applied" + kThere, "keys changed: frequency change applied" + kThere,
                      "keys changed: frequency change applied" + kThere, "keys changed: already present" + kThere,
                      "new service: inserted at 5823" + kThere, "new service: other satellite" + kNotThere}},
        ReceiverCase{"terrestrial",
                     {kScenarioRecords / "terrestrial-freq.json", kScenarioRecords / "terrestrial-new.json",
                      kBundled / "01-das-erste-hd.json"},
                     {"keys changed: frequency change applied" + kThere, "new service: inserted at 191" + kThere,
                      "keys changed: other satellite" + kNotThere}},
        ReceiverCase{"cable",
                     {kScenarioRecords / "cable-freq.json", kBundled / "01-das-erste-hd.json"},
                     {"keys changed: frequency change applied" + kThere, "keys changed: other satellite" + kNotThere}}),
    [](const testing::TestParamInfo<ReceiverCase>& info) { return std::string(info.param.receiver); });

TEST(PreviewCommand, WalksPendingSubmissionsAndKeepsTheWalkWhenAsked) {
  cstest::ScratchDir dir;
  const fs::path db = dir.path() / "channels.db";
  {
    // One published record and one pending submission, so that the output shows which of them the
    // default selection walks. The block closes the store before the program runs.
    RecordStore store(db, Database::Mode::CreateNew);
    store.add_records(std::vector<RecordBytes>{read_record_file(kBundled / "01-das-erste-hd.json")});
    ASSERT_EQ(store.submit(read_record_file(kScenarioRecords / "cable-freq.json")), SubmitResult::New);
  }
  const fs::path keep = dir.path() / "walk";
  const CommandResult r = run_channelservice(dir.path(), "preview --db " + cstest::quoted(db) + " --receiver " +
                                                             cstest::quoted(kSource / "receivers" / "cable.json") +
                                                             " --keep " + cstest::quoted(keep));
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  // Pending entries are labelled with their submission id, published ones with their record
  // number.
  EXPECT_EQ(record_line(r.out, "submission 1"), "submission 1  keys changed: frequency change applied" + kThere) << r.out;
  EXPECT_EQ(r.out.find("record 1"), std::string::npos) << "published records are not walked by default\n" << r.out;
  // With --keep the input, the log, the resulting image and the diff stay behind in the named
  // folder.
  for (const char* file : {"scenario.json", "run/Listwarden.log", "run/receiver-after.json", "receiver-diff.txt"})
    EXPECT_TRUE(fs::exists(keep / file)) << file;
}

TEST(PreviewCommand, RefusesWhatItCannotRun) {
  cstest::ScratchDir dir;
  const fs::path db = database_with(dir.path(), {kBundled / "01-das-erste-hd.json"});
  const std::string image = cstest::quoted(kSource / "receivers" / "cable.json");
  const std::string withDb = "preview --db " + cstest::quoted(db) + " ";
  // A folder for --keep that already holds a file must be refused, so that a walk is not mixed
  // with what is there.
  fs::create_directories(dir.path() / "full");
  std::ofstream(dir.path() / "full" / "x") << "x";
  std::ofstream(dir.path() / "broken.json") << "{";
  struct Case {
    std::string arguments;
    int status;
    const char* message;
  };
  // Status 2 stands for wrong arguments, status 1 for well-formed ones whose files or records do
  // not fit: 1..2 reads well, but the database holds one record. The last case passes a JSON file
  // as the database; its empty message is found in any text, so only the status counts there.
  const Case cases[] = {
      {withDb + "published", 2, "--receiver"},
      {withDb + "--receiver " + image + " 1..x", 2, "N..M"},
      {withDb + "--receiver " + image + " 1..2", 1, "the database holds 1"},
      {withDb + "--receiver " + cstest::quoted(dir.path() / "broken.json") + " published", 1, "not valid JSON"},
      {withDb + "--receiver " + cstest::quoted(dir.path() / "none.json") + " published", 1, "cannot read"},
      {withDb + "--receiver " + image + " published --keep " + cstest::quoted(dir.path() / "full"), 1, "not empty"},
      {"preview --db " + image + " --receiver " + image, 1, ""},
  };
  for (const Case& c : cases) {
    const CommandResult r = run_channelservice(dir.path(), c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << "\n" << r.err;
  }
}

}  // namespace
