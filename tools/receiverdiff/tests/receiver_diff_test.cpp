// The diff of two receiver images after the changes the plug-in makes: services matched by the slot
// they stand in, so repeated and colliding keys report only what changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "receiver_diff.h"

namespace {

using nlohmann::json;

// The symbol rate is the same everywhere, so transponders differ only by frequency, polarisation
// and system.
json transponder(unsigned frequency, const char* polarisation, const char* system = "DVB-S") {
  return {{"frequency", frequency}, {"polarisation", polarisation}, {"symbolRate", 27500}, {"system", system}};
}

// satellite and tp are indices from 0 into the lists that image() builds: 1, 1 is 13.0E Hotbird
// 11880 MHz V. No PCR PID is set, and the expected lines show it as "pcr 0".
json service(const std::string& name, int sid, unsigned satellite, unsigned tp, int pmt = 0) {
  return {{"name", name}, {"serviceId", sid}, {"pmtPid", pmt}, {"satellite", satellite}, {"transponder", tp}};
}

// Two positions with the same frequencies, so the same keys can stand on both.
json image(const json& tvServices) {
  return {{"model", 22010},
          {"family", "satellite"},
          {"satellites",
           {{{"name", "19.2E Astra"}, {"transponders", {transponder(10949, "V"), transponder(11494, "H", "DVB-S2")}}},
            {{"name", "13.0E Hotbird"}, {"transponders", {transponder(10949, "V"), transponder(11880, "V")}}}}},
          {"tvServices", tvServices}};
}

// The line must match up to its end, with nothing after it, so a longer line does not pass for a
// shorter one. An expected text may itself span two lines, as the "replaced" one does.
bool has_line(const std::string& text, const std::string& line) {
  return text.find("  " + line + "\n") != std::string::npos;
}

struct Case {
  const char* what;
  json before;
  // Edits a copy of the image in place; before stays as it was for the comparison.
  std::function<void(json&)> change;
  receiverdiff::ChangeCounts counts;  // both lists
  std::vector<std::string> lines;     // lines the diff must hold
  std::vector<const char*> absent;    // words no line may begin with
};

// 43 services on 13.0E 10949 V, each with a twin of the same keys on 19.2E 10949 V, and one more
// service on each 19.2E transponder.
json retune_image() {
  json services = {service("Other", 900, 0, 0), service("Stay", 901, 0, 1)};
  // S0 on 13.0E lands at index 2 and its twin at index 3, so Sk on 13.0E has index 2 + 2k and is
  // printed as number 3 + 2k. The list holds 2 + 2 * 43 = 88 entries, which the cases below split
  // into 43 moved and 45 unchanged.
  for (int k = 0; k < 43; ++k) {
    services.push_back(service("S" + std::to_string(k), 100 + k, 1, 0));
    services.push_back(service("S" + std::to_string(k), 100 + k, 0, 0));
  }
  return image(services);
}

std::vector<Case> cases() {
  // Every key is (5, 0, 0); the first and third entries are identical.
  const json repeated = image({service("X", 5, 0, 0), service("X", 5, 1, 0), service("X", 5, 0, 0), service("Y", 5, 1, 1)});
  // Changing the second of the two identical entries must not be reported as a change of the
  // first, or as a loss and an insertion.
  const json twins = image({service("X", 5, 0, 0), service("X", 5, 0, 0), service("Z", 6, 0, 1)});
  // The first two entries share name and keys and differ only in satellite, so a match by keys
  // alone could pair the changed second entry with the first.
  const json elsewhere = image({service("S", 5, 1, 0), service("S", 5, 0, 0), service("T", 6, 0, 0)});
  const json three = image({service("A", 1, 0, 0), service("B", 2, 0, 0), service("C", 3, 0, 1)});
  return {
      {"insertion at 0 among repeated keys", repeated,
       [](json& after) { after["tvServices"].insert(after["tvServices"].begin(), service("N", 5, 0, 1)); },
       {.inserted = 1, .unchanged = 4},
       {"inserted  1 \"N\" (sid 5, pmt 0, pcr 0) on 19.2E Astra 11494 MHz H 27500 kS/s DVB-S2",
        "shifted   1..4 -> 2..5 (4 services, 1 down)"},
       {"moved", "rewritten", "replaced", "lost"}},
      {"transponder retuned in place, one of its services moved elsewhere", retune_image(),
       [](json& after) {
         // No service entry is touched by this line, yet the services that point at the slot now
         // stand on another frequency and count as moved. The twins on 19.2E keep their
         // transponder and must stay unchanged.
         after["satellites"][1]["transponders"][0] = transponder(12015, "H");
         // Index 2 is S0, which leaves for 11880 MHz while the others stay on the retuned slot. So
         // 42 services are summed up in the "retuned" line, S0 gets a "moved" line of its own, and
         // the count of moved services is 42 + 1 = 43.
         after["tvServices"][2]["transponder"] = 1;
       },
       {.retunedTransponders = 1, .moved = 43, .unchanged = 45},
       {"retuned   13.0E Hotbird 10949 MHz V 27500 kS/s DVB-S -> 13.0E Hotbird 12015 MHz H 27500 kS/s DVB-S: 42 services",
        "moved     3 \"S0\": transponder 13.0E Hotbird 10949 MHz V 27500 kS/s DVB-S -> 13.0E Hotbird 11880 MHz V 27500 kS/s DVB-S"},
       {"moved     5 ", "changed", "rewritten", "inserted", "lost"}},  // S1 (number 5) is in the retuned line
      {"transponder moved by rewriting its services", retune_image(),
       [](json& after) {
         // The new transponder gets index 2 on 13.0E, behind the two that image() puts there. The
         // old one keeps its slot and its frequency, so the retune can only be seen from the
         // services that are pointed at the new index.
         after["satellites"][1]["transponders"].push_back(transponder(12015, "H"));
         for (json& s : after["tvServices"])
           if (s["satellite"] == 1) s["transponder"] = 2;
       },
       {.retunedTransponders = 1, .moved = 43, .unchanged = 45},
       {"retuned   13.0E Hotbird 10949 MHz V 27500 kS/s DVB-S -> 13.0E Hotbird 12015 MHz H 27500 kS/s DVB-S: 43 services "
        "(rewritten onto number 2)",
        "added     13.0E Hotbird 12015 MHz H 27500 kS/s DVB-S (number 2)"},
       {"moved", "rewritten", "inserted", "lost"}},
      {"replace", three, [](json& after) { after["tvServices"][1] = service("R", 9, 0, 1, 90); },
       {.replaced = 1, .unchanged = 2},
       {"replaced  2 -> 2 \"B\" (sid 2, pmt 0, pcr 0) on 19.2E Astra 10949 MHz V 27500 kS/s DVB-S\n"
        "            by \"R\" (sid 9, pmt 90, pcr 0) on 19.2E Astra 11494 MHz H 27500 kS/s DVB-S2"},
       {"inserted", "lost", "shifted"}},
      {"two identical entries, the second changed", twins, [](json& after) { after["tvServices"][1]["pmtPid"] = 7; },
       {.rewritten = 1, .unchanged = 2},
       {"rewritten 2 \"X\": pmtPid 0 -> 7"},
       {"inserted", "lost", "shifted", "replaced"}},
      {"frequency change of a service whose keys exist elsewhere", elsewhere,
       [](json& after) { after["tvServices"][1]["transponder"] = 1; },
       {.moved = 1, .unchanged = 2},
       {"moved     2 \"S\": transponder 19.2E Astra 10949 MHz V 27500 kS/s DVB-S -> 19.2E Astra 11494 MHz H 27500 kS/s DVB-S2"},
       {"retuned", "inserted", "lost", "shifted"}},
      {"a service taken out (which the plug-in never does)", three, [](json& after) { after["tvServices"].erase(1); },
       {.unchanged = 2, .lost = 1},
       {"lost      2 \"B\" (sid 2, pmt 0, pcr 0) on 19.2E Astra 10949 MHz V 27500 kS/s DVB-S",
        "shifted   3 -> 2 (1 service, 1 up)"},
       {"inserted", "replaced", "rewritten"}},
  };
}

TEST(ReceiverDiff, ReportsOnlyWhatChanged) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    // The assignment copies the whole JSON tree, so the change cannot reach back into the image it
    // is compared with.
    json after = c.before;
    c.change(after);
    const std::string diff = receiverdiff::diff_images(c.before, after);
    for (const std::string& line : c.lines) EXPECT_TRUE(has_line(diff, line)) << line << "\n" << diff;
    // The word is looked for only at the start of an indented line, so the same word further along
    // in a line does no harm.
    for (const char* word : c.absent) EXPECT_EQ(diff.find("\n  " + std::string(word)), std::string::npos) << word << "\n" << diff;

    // The counts are compared as whole JSON values, so one that the case does not name has to
    // agree too.
    EXPECT_EQ(receiverdiff::diff_counts(c.before, after)["counts"], receiverdiff::counts_json(c.counts)) << diff;
    // Every slot after is one thing; every slot before is paired or lost.
    const receiverdiff::ChangeCounts n = receiverdiff::compare_images(c.before, after).counts;
    // The images here have no radio list, so counts over both lists can be held against the TV
    // list alone. For the insertion case that gives 4 unchanged + 1 inserted = 5 slots after, and
    // 4 unchanged + 0 lost = 4 slots before.
    EXPECT_EQ(n.unchanged + n.moved + n.rewritten + n.replaced + n.inserted, after["tvServices"].size());
    EXPECT_EQ(n.unchanged + n.moved + n.rewritten + n.replaced + n.lost, c.before["tvServices"].size());
  }
}

// An insertion, a frequency change with new keys and a replace at once; favourites and timers that
// were renumbered with their services, and ones that now point at the replacement.
TEST(ReceiverDiff, FavouritesAndTimersFollowOrNot) {
  json before = image({service("A", 1, 0, 0, 10), service("B", 2, 0, 0, 20), service("C", 3, 0, 0, 30)});
  // References are indices from 0 while the diff prints numbers from 1: {"tv", 1} is B, printed as
  // number 2.
  before["favourites"] = {{{"name", "Fav"}, {"services", {{{"tv", 1}}, {{"tv", 2}}}}}};
  before["timers"] = {{{"fileName", "a.rec"}, {"service", {{"tv", 0}}}}, {{"fileName", "c.rec"}, {"service", {{"tv", 2}}}}};
  json after = before;
  after["tvServices"][0]["pmtPid"] = 11;  // A: frequency change in place
  after["tvServices"][0]["transponder"] = 1;
  // The insertion has to come before the replacement below. It turns A, B, C into A, N, B, C, and
  // only then is index 3 the slot that holds C.
  after["tvServices"].insert(after["tvServices"].begin() + 1, service("N", 7, 0, 1, 70));
  after["tvServices"][3] = service("R", 9, 0, 1, 90);
  // Inserting a service does not renumber references, so the test sets them by hand: B went from
  // index 1 to 2, and index 3 is where C stood before R took its place.
  after["favourites"][0]["services"] = {{{"tv", 2}}, {{"tv", 3}}};  // B followed; C's slot now holds R
  after["timers"][1]["service"] = {{"tv", 3}};

  const std::string diff = receiverdiff::diff_images(before, after);
  // A changed both its transponder and its PMT PID but is counted once, as moved and not also as
  // rewritten. The radio list is absent from both images and is reported as 0 -> 0.
  EXPECT_TRUE(diff.starts_with("receiver 22010 (satellite): TV services 3 -> 4, radio services 0 -> 0\n"
                               "services: 1 unchanged, 1 moved, 0 rewritten, 1 inserted, 1 replaced, 0 lost; "
                               "transponders retuned: 0\n")) << diff;
  EXPECT_TRUE(has_line(diff, "inserted  2 \"N\" (sid 7, pmt 70, pcr 0) on 19.2E Astra 11494 MHz H 27500 kS/s DVB-S2")) << diff;
  EXPECT_TRUE(has_line(diff, "moved     1 \"A\": transponder 19.2E Astra 10949 MHz V 27500 kS/s DVB-S -> "
                             "19.2E Astra 11494 MHz H 27500 kS/s DVB-S2; pmtPid 10 -> 11")) << diff;
  EXPECT_NE(diff.find("  replaced  3 -> 4 \"C\""), std::string::npos) << diff;
  // Only B is reported as shifted. C also went from number 3 to 4, but its slot was replaced, and
  // the "replaced" line already shows both numbers.
  EXPECT_TRUE(has_line(diff, "shifted   2 -> 3 (1 service, 1 down)")) << diff;
  EXPECT_TRUE(has_line(diff, "favourites \"Fav\" entry 1: followed \"B\" from 2 to 3")) << diff;
  EXPECT_TRUE(has_line(diff, "favourites \"Fav\" entry 2: was tv 3 \"C\", now tv 4 \"R\"")) << diff;
  EXPECT_TRUE(has_line(diff, "timer 2 \"c.rec\": was tv 3 \"C\", now tv 4 \"R\"")) << diff;
  EXPECT_EQ(diff.find("timer 1"), std::string::npos) << "timer 1 stayed on A, number 1\n" << diff;
}

TEST(ReceiverDiff, FieldsOfTheWrongKindAreRefused) {
  const json good = image({service("A", 1, 0, 0)});
  // In turn: a list that is no array, an entry that is no object and a name that is no string. The
  // trace prints the image, so a failure shows which of them was accepted.
  for (const json& bad : {json{{"tvServices", 5}}, json{{"tvServices", {7}}}, json{{"tvServices", {{{"name", 3}}}}}}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_THROW(receiverdiff::diff_images(good, bad), std::exception);
  }
}

TEST(ReceiverDiff, RealImage) {
  const std::filesystem::path file = RECEIVERDIFF_SOURCE_DIR "/receivers/satellite.json";
  std::ifstream in(file);
  // Stops the test here with the path, since parsing an unopened stream would only end in a parse
  // error that does not name the file.
  ASSERT_TRUE(in) << file;
  const json before = json::parse(in);
  // Subscripting a const JSON object requires the key to exist, so the bundled image must hold
  // both lists.
  const std::size_t tv = before["tvServices"].size(), radio = before["radioServices"].size();

  EXPECT_TRUE(receiverdiff::diff_images(before, before).ends_with("\nno changes\n"));
  EXPECT_EQ(receiverdiff::diff_counts(before, before)["counts"],
            receiverdiff::counts_json({.unchanged = static_cast<unsigned>(tv + radio)}));

  // The real list repeats keys and names across positions; an insertion at the top and the retune
  // of its busiest transponder (16.0E number 51) still report just that.
  json after = before;
  // The new entry is a copy of the first one with another name. Both share all their other fields,
  // so only the name tells which of the two is the insertion.
  after["tvServices"].insert(after["tvServices"].begin(), before["tvServices"][0]);
  after["tvServices"][0]["name"] = "New";
  after["satellites"][3]["transponders"][51]["frequency"] = 12015;
  // Counted in the image before the change, over both lists, so the inserted copy is left out even
  // if it stands on this transponder; it counts as inserted, not as moved.
  unsigned onIt = 0;
  for (const json& s : before["tvServices"]) onIt += s["satellite"] == 3 && s["transponder"] == 51 ? 1 : 0;
  for (const json& s : before["radioServices"]) onIt += s["satellite"] == 3 && s["transponder"] == 51 ? 1 : 0;
  // Guards the premise: should the bundled list change so that few services stand on this
  // transponder, the test fails here instead of passing with little to prove.
  ASSERT_GT(onIt, 50u);
  // The retune moves services without shrinking the lists, so whatever is not on that transponder
  // must come out unchanged: tv + radio - onIt.
  EXPECT_EQ(receiverdiff::diff_counts(before, after)["counts"],
            receiverdiff::counts_json({.retunedTransponders = 1, .moved = onIt, .inserted = 1,
                                       .unchanged = static_cast<unsigned>(tv + radio) - onIt}));
}

}  // namespace
