// Proposals from two channel lists: which services become which kind of record, in which order,
// built how, what is left out, and that a change is filed once.
#include <gtest/gtest.h>

#include <fstream>

#include "importer/lamedb.h"
#include "importer/receiver_image.h"
#include "list_changes.h"
#include "proposal_records.h"
#include "propose_command.h"
#include "record_json.h"
#include "record_store.h"
#include "support/test_support.h"

using namespace channelservice;
using cstest::admin;

namespace {

// 19.2E and 13.0E. Stream 0401 moves from 11494 to 11582 MHz with both its services; stream 0402
// switches to DVB-S2; "Keyed" gets another PMT PID; "Hopper" reappears on another stream; "Goner"
// goes; a data service, a service on a transponder the list lacks and a DVB-T service cannot be
// records; "Newcomer" (radio) and "East Two" are new.
constexpr const char* kOlder = R"(eDVB services /4/
transponders
00c00000:0401:0001
	s 11494000:22000000:0:9:192:2:0:1:2:0:2
/
00c00000:0402:0001
	s 12000000:27500000:1:3:192:2:0:0:1:0:2
/
00c00000:0403:0001
	s 10700000:22000000:0:3:192:2:0:0:1:0:2
/
00820000:1000:0013
	s 10992000:27500000:1:3:130:2:0:0:1:0:2
/
end
services
0100:00c00000:0401:0001:25:0
Mover One
p:ARD
0101:00c00000:0401:0001:25:0
Mover Two
p:ARD
0200:00c00000:0402:0001:1:0
Switcher
p:ZDF
0300:00c00000:0403:0001:1:0
Stayer
p:RTL
0301:00c00000:0403:0001:1:0
Keyed
p:RTL,c:190064,c:030065
0302:00c00000:0403:0001:1:0
Hopper
p:RTL
0303:00c00000:0403:0001:1:0
Goner
p:RTL
0304:00c00000:0403:0001:12:0
Data Carousel
p:RTL
0001:00820000:1000:0013:1:0
East One
p:RAI
end
)";

// Hopper stands between the two Movers here on purpose: the records must still bring both services
// of stream 0401 together before Hopper. Lost Stream names stream 0999, which has no transponder
// entry, while the DVB-T service does have one and so fails for its family instead.
constexpr const char* kNewer = R"(eDVB services /4/
transponders
00c00000:0401:0001
	s 11582000:22000000:0:9:192:2:0:1:2:0:2
/
00c00000:0402:0001
	s 12000000:27500000:1:3:192:2:0:1:1:0:2
/
00c00000:0403:0001
	s 10700000:22000000:0:3:192:2:0:0:1:0:2
/
00c00000:0404:0001
	s 10800000:22000000:1:3:192:2:0:0:1:0:2
/
00820000:1000:0013
	s 10992000:27500000:1:3:130:2:0:0:1:0:2
/
eeee0000:0001:2000
	t 506000000:0:5:5:3:2:4:4:2:0:0
/
end
services
0100:00c00000:0401:0001:25:0
Mover One
p:ARD
0302:00c00000:0404:0001:1:0
Hopper
p:RTL
0101:00c00000:0401:0001:25:0
Mover Two
p:ARD
0200:00c00000:0402:0001:1:0
Switcher
p:ZDF
0300:00c00000:0403:0001:1:0
Stayer
p:RTL
0301:00c00000:0403:0001:1:0
Keyed
p:RTL,c:190066,c:030065
0305:00c00000:0403:0001:2:0
Newcomer
p:RTL
0304:00c00000:0403:0001:12:0
Data Carousel
p:RTL
0999:00c00000:0999:0001:1:0
Lost Stream
p:RTL
0002:00820000:1000:0013:1:0
East Two
p:RAI
0010:eeee0000:0001:2000:1:0
Terrestrial One
p:DVB-T
end
)";

// Parses a list from memory, so the comparison tests need neither files nor a database.
importer::ChannelList read(const char* text) {
  std::istringstream in(text);
  return importer::read_lamedb(in);
}

// The members are initialised in the order of declaration, so dir must stay first: the three paths
// are built from it. It is also destroyed last.
struct Files {
  cstest::ScratchDir dir;
  std::string db = (dir.path() / "db").string();
  std::string older = (dir.path() / "older").string();
  std::string newer = (dir.path() / "newer").string();
  Files() {
    // The unnamed stream is closed at the end of the statement, so the list is complete on disk
    // before a command reads it.
    std::ofstream(older) << kOlder;
    std::ofstream(newer) << kNewer;
    // A constructor cannot use ASSERT, which returns from the function; a failed create is noted
    // and the test goes on.
    EXPECT_EQ(admin({"create", "--db", db}), 0);
  }
};

}  // namespace

TEST(ListChanges, PairsMovedSwitchedKeyedAndNewServicesAndListsWhatCannotBeCompared) {
  const auto older = read(kOlder), newer = read(kNewer);
  // The empty options set no limit on positions. The result refers to services by their index in
  // the two lists, so it is of use only together with the same lists.
  const ListComparison c = compare_lists(older, newer, {});
  const auto records = change_records(older, newer, c, importer::Delivery::satellite);
  // The order is part of the expectation: moves grouped by stream, then system switches, changed
  // keys and new services. East Two counts as new and not as a changed East One, since its SID
  // went from 1 to 2.
  struct Expected {
    const char* name;
    RecordKind kind;
  } expected[] = {
      {"Mover One", RecordKind::Moved},      {"Mover Two", RecordKind::Moved}, {"Hopper", RecordKind::Moved},
      {"Switcher", RecordKind::SystemSwitch}, {"Keyed", RecordKind::KeysChanged},
      {"Newcomer", RecordKind::NewService},  {"East Two", RecordKind::NewService},
  };
  // Fatal, because the loop uses the index of the records to read expected; more than seven would
  // run past its end.
  ASSERT_EQ(records.size(), std::size(expected));
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(record_to_json(records[i].bytes)["newService"]["name"], expected[i].name) << i;
    EXPECT_EQ(records[i].kind, expected[i].kind) << expected[i].name;
  }
  EXPECT_EQ(c.unchanged, 1u);  // Stayer
  ASSERT_EQ(c.gone.size(), 2u);
  // gone holds indices into the older list, in that list's order.
  EXPECT_EQ(older.services[c.gone[0]].name, "Goner");
  EXPECT_EQ(older.services[c.gone[1]].name, "East One");
  // Only the DVB-T service is skipped by the comparison. The data service and Lost Stream do not
  // show up here; the command reports them with the line they stand on.
  ASSERT_EQ(c.skipped.size(), 1u);
  EXPECT_EQ(c.skipped[0].name, "Terrestrial One");
  EXPECT_EQ(c.skipped[0].reason, "another family");

  CompareOptions only192;
  // Positions are tenths of a degree, so 192 is 19.2E.
  only192.positions = {192};
  const ListComparison onlyAstra = compare_lists(older, newer, only192);
  // The count covers both lists: one service at 13.0E in the older and one in the newer.
  EXPECT_EQ(onlyAstra.outsidePositions, 2u);  // East One, East Two
  // Newcomer is left; East Two fell to the position filter.
  EXPECT_EQ(onlyAstra.added.size(), 1u);
}

TEST(ProposalRecords, AreBuiltAsTheLearnModeBuildsThem) {
  const auto older = read(kOlder), newer = read(kNewer);
  const auto records = change_records(older, newer, compare_lists(older, newer, {}), importer::Delivery::satellite);
  // The fixed indices used in this test follow the order checked in the test above: 0 Mover One, 2
  // Hopper, 4 Keyed, 5 Newcomer, 6 East Two.
  const auto move = record_to_json(records[0].bytes);
  EXPECT_EQ(move["serviceType"], 0);
  EXPECT_EQ(move["satellite"]["name"], "19.2E");
  EXPECT_EQ(move["satellite"]["position"], 192);
  // The older list has three transponders at 19.2E, the newer four, so 4 shows which list was
  // counted.
  EXPECT_EQ(move["satellite"]["tpCount"], 4);  // of the newer list
  for (const char* side : {"oldService", "newService"}) {
    EXPECT_EQ(move[side]["satIndex"], 0) << side;  // 19.2E lies east of 13.0E
    EXPECT_EQ(move[side]["tuners"], 3) << side;
    EXPECT_EQ(move[side]["serviceId"], 0x100) << side;
    EXPECT_EQ(move[side]["provider"], "ARD") << side;
  }
  // The list gives 11494000 and the record holds 11494; the symbol rate shrinks by the same
  // factor, from 22000000 to 22000.
  EXPECT_EQ(move["oldTransponder"]["frequency"], 11494);
  EXPECT_EQ(move["newTransponder"]["frequency"], 11582);
  for (const char* side : {"oldTransponder", "newTransponder"}) {
    EXPECT_EQ(move[side]["symbolRate"], 22000) << side;
    EXPECT_EQ(move[side]["identA"], 0x401) << side;
    EXPECT_EQ(move[side]["identB"], 1) << side;
    // The third field of the transponder line is 0 and the record holds 1, so polarisation is
    // translated, while system 1 and modulation 2 stand in the record as in the list.
    EXPECT_EQ(move[side]["polarisation"], 1) << side;
    EXPECT_EQ(move[side]["system"], 1) << side;
    EXPECT_EQ(move[side]["modulation"], 2) << side;
  }

  const auto hopper = record_to_json(records[2].bytes);
  EXPECT_EQ(hopper["oldTransponder"]["identA"], 0x403);
  EXPECT_EQ(hopper["newTransponder"]["identA"], 0x404);
  // The index counts from 0 among the satellite's transponders in the newer list, where 0404 comes
  // fourth.
  EXPECT_EQ(hopper["newService"]["tpIndex"], 3);

  const auto keyed = record_to_json(records[4].bytes);
  // The PMT PID is the hexadecimal tail of the c:19 entry: 0064 is 100 in the older list, 0066 is
  // 102 in the newer.
  EXPECT_EQ(keyed["oldService"]["pmtPid"], 100);
  EXPECT_EQ(keyed["newService"]["pmtPid"], 102);
  // Changed keys leave the stream alone, so both transponder halves must be equal.
  EXPECT_EQ(keyed["oldTransponder"], keyed["newTransponder"]);

  const auto radio = record_to_json(records[5].bytes);
  // Service type 2 in the list becomes 1, radio, in the record; the television services give 0.
  EXPECT_EQ(radio["serviceType"], 1);
  // A new service has no old state, so its record carries the new service and transponder in both
  // halves.
  EXPECT_EQ(radio["oldService"], radio["newService"]);
  EXPECT_EQ(radio["oldTransponder"], radio["newTransponder"]);

  const auto east = record_to_json(records[6].bytes);
  EXPECT_EQ(east["satellite"]["name"], "13.0E");
  EXPECT_EQ(east["newService"]["satIndex"], 1);
  EXPECT_EQ(east["newTransponder"]["satIndex"], 1);
}

TEST(Propose, FilesEveryChangeOnceAndListsWhatIsLeftOut) {
  Files f;
  std::string out;
  ASSERT_EQ(admin({"propose", "--db", f.db, "--from", f.older, "--to", f.newer}, &out), 0) << out;
  // The counts add up: 3 + 1 + 1 + 2 = 7. Stayer is the unchanged one, Goner and East One are
  // gone.
  EXPECT_NE(out.find("changes: 7 (moved 3, system switch 1, keys changed 1, new service 2); unchanged 1; gone 2"),
            std::string::npos) << out;
  EXPECT_NE(out.find("proposal 1: filed 7 pending submissions, 0 already known"), std::string::npos) << out;
  // SIDs are printed in decimal: 0x304 is 772, 0x999 is 2457. A line number is that of the first
  // line of the service's entry. The data service is in both lists and is therefore reported
  // twice.
  for (const char* leftOut : {"left out (data service): old line 38 SID 772 \"Data Carousel\"",
                              "left out (data service): new line 44 SID 772 \"Data Carousel\"",
                              "left out (unknown transponder): new line 47 SID 2457 \"Lost Stream\"",
                              "left out (another family): new SID 16 \"Terrestrial One\""})
    EXPECT_NE(out.find(leftOut), std::string::npos) << leftOut << "\n" << out;

  ASSERT_EQ(admin({"propose", "--db", f.db, "--from", f.older, "--to", f.newer}, &out), 0) << out;
  EXPECT_NE(out.find("nothing new: all 7 changes are known already"), std::string::npos) << out;
  RecordStore store(f.db, Database::Mode::OpenExisting);
  EXPECT_EQ(store.submissions(false).size(), 7u);
  // A run that finds nothing new must not leave an empty proposal behind.
  EXPECT_EQ(store.proposals().size(), 1u);

  // The newer list as a receiver image gives the same changes.
  auto newer = read(kNewer);
  std::ofstream(f.dir.path() / "newer.json") << importer::build_image(newer, {}).dump();
  // The older side stays a lamedb file, so the two formats are compared with each other. That all
  // seven changes are known shows that the image leads to records with the same keys.
  ASSERT_EQ(admin({"propose", "--db", f.db, "--from", f.older, "--to", (f.dir.path() / "newer.json").string()}, &out), 0);
  EXPECT_NE(out.find("(receiver image)"), std::string::npos) << out;
  EXPECT_NE(out.find("nothing new: all 7 changes are known already"), std::string::npos) << out;
}

TEST(Propose, RefusesWhatItCannotRead) {
  Files f;
  // Opening the stream is enough to create a file of zero bytes.
  std::ofstream(f.dir.path() / "empty");
  std::ofstream(f.dir.path() / "image.json") << R"({"family": "satellite", "satellites": [{"transponders": []}]})";
  // Status 2 stands for a command line that cannot be used, status 1 for an input file that cannot
  // be read. The message is a fragment looked for in the output.
  struct Case {
    std::vector<std::string> extra;
    int status;
    const char* message;
  } cases[] = {
      {{"--from", f.older}, 2, "propose needs --from OLD and --to NEW"},
      {{"--from", f.older, "--to", f.newer, "--family", "astral"}, 2, "--family wants"},
      {{"--from", f.older, "--to", f.newer, "--positions", "19.2X"}, 2, "--positions wants"},
      {{"--from", f.older, "--to", (f.dir.path() / "missing").string()}, 1, "missing: cannot be opened"},
      {{"--from", f.older, "--to", (f.dir.path() / "empty").string()}, 1, "empty:"},
      {{"--from", (f.dir.path() / "image.json").string(), "--to", f.newer}, 1, "satellites[0].position: is missing"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"propose", "--db", f.db};
    words.insert(words.end(), c.extra.begin(), c.extra.end());
    std::string out;
    EXPECT_EQ(admin(words, &out), c.status) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  // The cases share one database, and true lists decided submissions too, so this proves that no
  // refused run filed anything.
  EXPECT_TRUE(RecordStore(f.db, Database::Mode::OpenExisting).submissions(true).empty());
}

TEST(Propose, PositionsAreReadInTenthsOrDegrees) {
  // Whole numbers are tenths of a degree counted eastwards round the circle.
  EXPECT_EQ(parse_positions("192,130,3592"), (std::vector<std::uint32_t>{192, 130, 3592}));
  // West is counted back from 3600: 0.8W is 3600 - 8 = 3592.
  EXPECT_EQ(parse_positions("19.2E,0.8W,0.0E"), (std::vector<std::uint32_t>{192, 3592, 0}));
  // Refused are an empty list or item, degrees without E or W, more than one decimal, 3600 and
  // above, and degrees beyond 180, which is why 192E fails although 192 is good.
  for (const char* bad : {"", "192,", "19.2", "192E", "19.25E", "3600", "180.1E", "x"})
    EXPECT_FALSE(parse_positions(bad)) << bad;
}

TEST(Propose, AnUploadOfAProposedChangeIsKnownAndMovesOfKeylessServicesStayApart) {
  Files f;
  ASSERT_EQ(admin({"propose", "--db", f.db, "--from", f.older, "--to", f.newer}), 0);
  RecordStore store(f.db, Database::Mode::OpenExisting);
  // The first pending submission is the move of Mover One, as moves are filed first and in the
  // order tested above.
  const Submission moved = store.submissions(false).front();
  // The same change captured on a receiver: other satellite and transponder indices and tuners.
  RecordBytes upload = moved.bytes;
  // Old and new half get the same value, so the record stays a plain move and differs from the
  // filed one just in what depends on the receiver.
  upload[kOldServiceOffset] = upload[kNewServiceOffset] = 5;
  upload[kOldServiceOffset + 20] = upload[kNewServiceOffset + 20] = 1;
  EXPECT_EQ(store.submit(upload), SubmitResult::Known);

  // Mover One and Mover Two keep SID/PMT/PCR 0x100/0/0 and 0x101/0/0; a move of the same service
  // to another frequency is another change.
  RecordBytes elsewhere = moved.bytes;
  // The service keys and stream ids stay equal and only the new frequency changes, from 11582 to
  // 12188. New as the answer shows that the frequency takes part in telling moves apart.
  write_le(elsewhere, kNewTransponderOffset + 4, 4, 12188);
  EXPECT_EQ(store.submit(elsewhere), SubmitResult::New);
}
