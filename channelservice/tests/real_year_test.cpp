// A real year of channel-list changes: the receiver imported from the 2023 list, every change to
// the 2024 list proposed and published, then walked twice: by the preview, and by a user who
// answers OK to everything on a normal start. The preview must foresee the walk; the walk must keep
// every service, change only services the records name, create no duplicates, and a second walk of
// the same records must ask nothing. Prints the figures as a table.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "preview_image.h"
#include "preview_report.h"
#include "record_json.h"
#include "record_store.h"
#include "service_changes.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace channelservice;
using nlohmann::json;

namespace {

const fs::path kRealData = fs::path(LISTWARDEN_SOURCE_DIR) / ".." / "shared" / "realdata";
const PreviewPrograms kPrograms{RCVEMU_BINARY, RECEIVERDIFF_BINARY};

// Output and errors go to the same file, which is quoted on failure. ASSERT leaves only this
// function, so a caller carries on after a failed program unless it asks HasFatalFailure.
void run_or_fail(const std::vector<std::string>& arguments, const fs::path& output) {
  std::string error;
  const int status = run_program_to_files(arguments, output, output, error);
  ASSERT_EQ(status, 0) << arguments[0] << " " << arguments[1] << ": " << error << cstest::read_file(output);
}

json read_json(const fs::path& file) { return json::parse(cstest::read_file(file)); }

// The receiver of 2023 and a database with every change to 2024 published; gives the records.
std::vector<PreviewRecord> prepare(const fs::path& dir) {
  // The steps build on each other: the importer makes before.json, which both walks start from,
  // and the database must exist before propose can file and publish can turn the submissions into
  // records.
  const std::string db = (dir / "channels.db").string();
  run_or_fail({IMPORTER_BINARY, "--lamedb", (kRealData / "lamedb-2023-01-02").string(), "--satellites",
               (kRealData / "satellites-2024-01-06.xml").string(), "--family", "satellite", "--model", "22010", "--out",
               (dir / "before.json").string()},
              dir / "importer.txt");
  run_or_fail({CHANNELSERVICE_BINARY, "create", "--db", db}, dir / "create.txt");
  run_or_fail({CHANNELSERVICE_BINARY, "propose", "--db", db, "--from", (kRealData / "lamedb-2023-01-02").string(), "--to",
               (kRealData / "lamedb-2024-01-06").string(), "--family", "satellite"},
              dir / "propose.txt");
  // The database is fresh, so the proposal just filed has number 1.
  run_or_fail({CHANNELSERVICE_BINARY, "publish", "--db", db, "--proposal", "1"}, dir / "publish.txt");
  std::vector<PreviewRecord> records;
  RecordStore store(db, Database::Mode::OpenExisting);
  // The records keep the order of the store; the test later matches outcomes by index, so it must
  // not change on the way.
  for (const StoredRecord& r : store.records()) records.push_back({"record " + std::to_string(r.number), r.bytes});
  return records;
}

// The walk of a user: a normal start, each question answered OK half a second after it appears,
// OK on the closing restart dialog, which powers the receiver down.
WalkRun user_walk(const fs::path& dir, const std::vector<PreviewRecord>& records) {
  // This also creates dir itself, which the streams below would not do; without it they would fail
  // to open.
  fs::create_directories(dir / "records");
  json list = json::array();
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The names are relative to dir, where walk.json is written too, and count from 1 like the
    // records.
    const std::string name = "records/" + std::to_string(i + 1) + ".json";
    std::ofstream(dir / name) << record_json_text(records[i].bytes);
    list.push_back({{"file", name}});
  }
  // The tick budget grows with the number of questions that may come: 945 records give 6000 + 60 *
  // 945 = 62700. The run is expected to end in a power-down with the setting Last at the number of
  // records, that is, with the whole list worked through.
  json run = {{"name", "user walk"},
              {"boot", "user"},
              {"answers", {{"info 10", "OK"}, {"info 11", "OK"}, {"info 12", "OK"}, {"dialog 3", "OK"}}},
              {"ticks", 6000 + 60 * records.size()},
              {"expect", {{"stop", "power-down"}, {"settings", {{"Last", std::to_string(records.size())}}}}}};
  // before.json is taken from the parent, so dir must lie directly in the directory given to
  // prepare.
  const json scenario = {{"receiver", (dir.parent_path() / "before.json").string()},
                         {"channelService", {{"records", list}}},
                         {"runs", json::array({run})}};
  std::ofstream(dir / "walk.json") << scenario.dump(2);
  WalkRun walk;
  std::string error;
  const int status = run_program_to_files(
      {RCVEMU_BINARY, "--scenario", (dir / "walk.json").string(), "--out", (dir / "out").string()}, dir / "rcvemu.txt",
      dir / "rcvemu.txt", error);
  // The function returns a value, so ASSERT cannot be used; after a failure the files are still
  // read, and a file that is not valid JSON makes the parser throw.
  EXPECT_EQ(status, 0) << error << cstest::read_file(dir / "rcvemu.txt");
  walk.log = cstest::read_file(dir / "out" / "Listwarden.log");
  walk.before = read_json(dir / "out" / "receiver-before.json");
  walk.after = read_json(dir / "out" / "receiver-after.json");
  return walk;
}

// A key that is absent reads as 0.
unsigned field(const json& object, const char* key) { return object.value(key, 0u); }

// Where a service is: its satellite's position and its transponder's stream ids.
struct Stream {
  // The defaulted comparison goes by position, then identA, then identB. It gives the order that
  // sets and maps need, and equality as well.
  unsigned position, identA, identB;
  auto operator<=>(const Stream&) const = default;
};
// The service holds indices, not ids, so it must come from the same image. The subscripts on
// constant JSON are not checked, and an index the image lacks is undefined behaviour.
Stream stream_of(const json& image, const json& service) {
  const json& satellite = image["satellites"][field(service, "satellite")];
  const json& tp = satellite["transponders"][field(service, "transponder")];
  return {field(satellite, "position"), field(tp, "identA"), field(tp, "identB")};
}

using ServiceKeys = std::tuple<unsigned, unsigned, unsigned, unsigned, unsigned>;  // type, position, SID, PMT, PCR
// The type is passed in because it follows from the list a service stands in: 0 for tvServices, 1
// for radioServices.
ServiceKeys keys_of(unsigned type, const json& image, const json& service) {
  return {type, stream_of(image, service).position, field(service, "serviceId"), field(service, "pmtPid"),
          field(service, "pcrPid")};
}

// What the records name: their old and new services by keys, and the transport streams whose
// transponder the walk retuned for them (every service on such a stream moves with it).
struct Named {
  // Services are named by keys without the stream, so a service that went to another stream at the
  // same position is still found.
  std::set<ServiceKeys> services;
  std::set<Stream> retunedStreams;
};
Named named_by(const Preview& walk) {
  Named named;
  for (const RecordPreview& r : walk.records) {
    const RecordBytes& b = r.record.bytes;
    // The fields are collected in the order keys_of uses: type, position, SID, PMT, PCR. Both must
    // change together, or no service would match any longer.
    const unsigned type = read_le(b, kTypeOffset, 4), position = read_le(b, kSatelliteOffset + 74, 2);
    for (std::size_t service : {kOldServiceOffset, kNewServiceOffset})
      named.services.insert({type, position, read_le(b, service + 24, 2), read_le(b, service + 26, 2), read_le(b, service + 28, 2)});
    // Without this condition a record that merely changes keys would excuse changes to every other
    // service on its stream.
    if (!r.outcome.retuned) continue;
    for (std::size_t tp : {kOldTransponderOffset, kNewTransponderOffset})
      named.retunedStreams.insert({position, read_le(b, tp + 12, 2), read_le(b, tp + 14, 2)});
  }
  return named;
}

// Services inserted, moved, rewritten or replaced that no record names.
int unnamed_changes(const Preview& walk, const receiverdiff::ImageChanges& changes) {
  // A change counts as named if a record has the service's keys after the walk, its keys before
  // the walk, or if the stream it was on before was retuned.
  const Named named = named_by(walk);
  const json &before = walk.walk.before, &after = walk.walk.after;
  int unnamed = 0;
  const std::pair<const receiverdiff::ListChanges*, const char*> lists[] = {{&changes.tv, "tvServices"},
                                                                            {&changes.radio, "radioServices"}};
  // The index doubles as the record type, so television must stay first in lists.
  for (unsigned type = 0; type < 2; ++type) {
    const auto& [list, key] = lists[type];
    for (std::size_t a = 0; a < list->change.size(); ++a) {
      // change runs parallel to the list after the walk: entry a belongs to after[key][a].
      if (list->change[a] == receiverdiff::Change::Unchanged) continue;
      const json& now = after[key][a];
      bool isNamed = named.services.contains(keys_of(type, after, now));
      // Negative for a service that was not there before; it has no old state and can be named by
      // its present keys alone.
      const int b = list->match.beforeOf[a];
      if (b >= 0) {
        const json& was = before[key][b];
        isNamed = isNamed || named.services.contains(keys_of(type, before, was)) ||
                  named.retunedStreams.contains(stream_of(before, was));
      }
      if (!isNamed) {
        ++unnamed;
        // Does not end the test, so one run reports every unnamed change; the returned count is
        // for the table.
        ADD_FAILURE() << key << "[" << a << "] \"" << now.value("name", "") << "\" changed, and no record names it";
      }
    }
  }
  return unnamed;
}

// Services that share position, stream ids and keys with another one after the walk beyond the
// duplicates the receiver had before it.
int duplicates_created(const json& before, const json& after) {
  // Counts how often each combination of keys and stream occurs in an image, over both lists.
  auto counted = [](const json& image) {
    std::map<std::tuple<ServiceKeys, Stream>, int> count;
    const char* lists[] = {"tvServices", "radioServices"};
    for (unsigned type = 0; type < 2; ++type)
      for (const json& s : image[lists[type]]) ++count[{keys_of(type, image, s), stream_of(image, s)}];
    return count;
  };
  const auto was = counted(before), now = counted(after);
  int created = 0;
  for (const auto& [key, n] : now) {
    const auto old = was.find(key);
    const int before = old == was.end() ? 0 : old->second;
    // n equal services are n - 1 duplicates. One before and three after gives 2, two before and
    // three after gives 1, three before and two after gives 0. The outer max keeps duplicates that
    // went away from making up for new ones elsewhere.
    created += std::max(0, (n - 1) - std::max(0, before - 1));
  }
  return created;
}

// Checks nothing; the expectations are in the test.
void print_table(const Preview& preview, const Preview& walk, int lost, int unnamed, int duplicates, int askedAgain,
                 double seconds) {
  std::printf("\nreal year 2023 -> 2024 on the 22010 satellite receiver (%zu TV, %zu radio services): %zu records\n",
              preview.walk.before["tvServices"].size(), preview.walk.before["radioServices"].size(), preview.records.size());
  std::printf("%-14s %7s | %-30s | %-30s\n", "", "", "preview", "user walk");
  std::printf("%-14s %7s | %8s %8s %12s | %8s %8s %12s\n", "kind", "records", "asked", "applied", "right after",
              "asked", "applied", "right after");
  // The number of records is taken from the preview alone, since both walks are given the same
  // ones.
  auto row = [](const char* name, const KindCounts& p, const KindCounts& w) {
    std::printf("%-14s %7d | %8d %8d %12d | %8d %8d %12d\n", name, p.records, p.asked, p.applied, p.rightAfterwards,
                w.asked, w.applied, w.rightAfterwards);
  };
  // byKind runs parallel to kRecordKinds. The temporary string gives printf a terminated text and
  // lives until row returns.
  for (std::size_t i = 0; i < std::size(kRecordKinds); ++i)
    row(std::string(kind_name(kRecordKinds[i])).c_str(), preview.byKind[i], walk.byKind[i]);
  row("all", preview.all, walk.all);
  std::printf("services lost %d, changed without a record naming them %d, duplicates created %d; "
              "asked on the second walk %d; %.1f s\n\n",
              lost, unnamed, duplicates, askedAgain, seconds);
}

TEST(RealYear, PreviewForeseesTheUserWalkWhichKeepsEveryServiceAndAsksNothingTheSecondTime) {
#if defined(LISTWARDEN_UNDER_QEMU) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two walks of 945 records take about 80 s natively; emulated or sanitized they would take many "
                  "minutes (the preview tests cover the same code on small walks)";
#endif
  if (!fs::exists(kRealData / "lamedb-2023-01-02") || !fs::exists(kRealData / "lamedb-2024-01-06"))
    GTEST_SKIP() << "the real lists are not at " << kRealData.string() << " (../shared/realdata from the project root)";
  const auto start = std::chrono::steady_clock::now();
  cstest::ScratchDir dir;
  const std::vector<PreviewRecord> records = prepare(dir.path());
  // A failure inside prepare left only the helper that noticed it, so it has to be asked for here,
  // before the long walks start.
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(records.empty());

  const Preview preview = preview_records(dir.path() / "before.json", records, dir.path() / "preview", kPrograms);
  // The preview ends by leaving the plug-in and the user's walk by powering down, so the two are
  // compared by their outcomes and not by how they stopped.
  EXPECT_EQ(preview.walk.stop, "plug-in exit");
  // Brings the raw run into the same form as the preview, so both can be compared record by
  // record.
  const Preview walk = analyse_walk(records, user_walk(dir.path() / "walk", records), 5);

  // The three lists share one order, that of the published records.
  for (std::size_t i = 0; i < preview.records.size(); ++i) {
    EXPECT_EQ(outcome_text(preview.records[i].outcome), outcome_text(walk.records[i].outcome)) << records[i].label;
    EXPECT_EQ(preview.records[i].rightAfterwards, walk.records[i].rightAfterwards) << records[i].label;
  }
  const receiverdiff::ImageChanges changes = receiverdiff::compare_images(walk.walk.before, walk.walk.after);
  const int lost = static_cast<int>(changes.counts.lost);
  EXPECT_EQ(lost, 0);
  // No expectation is needed on the result: unnamed_changes reports each case itself.
  const int unnamed = unnamed_changes(walk, changes);
  const int duplicates = duplicates_created(walk.walk.before, walk.walk.after);
  EXPECT_EQ(duplicates, 0);

  // The second walk starts from the receiver as the first one left it, with the same records
  // offered again. Anything asked now would be a change the first walk did not complete or that
  // the plug-in does not recognise as done.
  std::ofstream(dir.path() / "walked.json") << walk.walk.after.dump();
  const Preview again = preview_records(dir.path() / "walked.json", records, std::nullopt, kPrograms);
  EXPECT_EQ(again.all.asked, 0);

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  print_table(preview, walk, lost, unnamed, duplicates, again.all.asked, seconds);
}

}  // namespace
