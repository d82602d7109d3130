// Receiver images out to Enigma2 and VDR and back in: every bundled receiver comes back with the
// same services, transponders and favourites; bouquets become favourite groups; the importer and
// exporter command lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "bouquets.h"
#include "firmware/firmware.h"
#include "lamedb.h"
#include "list_export.h"
#include "receiver_image.h"
#include "satellites_xml.h"
#include "vdr_channels.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test an empty scratch folder and leaves the firmware without an image. The firmware
// state is reached through free functions and outlives a test object, so whatever a test loads has
// to be reset before the next one runs.
class ListsInOut : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("lists-in-out-" + std::to_string(::getpid()));
    // An earlier process with the same id may have left files here, and a stale file would be
    // picked up by the tests that scan the folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    rcvemu::firmware::reset();
    fs::remove_all(dir_);
  }

  // The receiver image as the firmware holds it.
  static json canonical(const json& image) {
    std::string error;
    // EXPECT, because the ASSERT macros return without a value and so cannot be used in a function
    // that returns json.
    EXPECT_TRUE(rcvemu::firmware::load_image_json(image, error)) << error;
    // The dump has to come before the reset, which drops the image just loaded.
    json out = rcvemu::firmware::dump_image();
    rcvemu::firmware::reset();
    return out;
  }
  // Passing the bundled file through the firmware puts both sides of a comparison in the same
  // form, so a field the file spells differently or leaves to a default does not show as a
  // difference.
  static json bundled(const std::string& name) {
    std::ifstream in(IMPORTER_SOURCE_DIR "/receivers/" + name + ".json");
    return canonical(json::parse(in));
  }
  void write(const fs::path& file, const std::string& text) {
    // An ofstream does not create missing folders. The file is closed at the end of the next
    // statement, so its text is on disk before a test reads it back.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  fs::path dir_;
};

// Any family other than satellite and terrestrial counts as cable.
importer::Delivery delivery_of(const json& image) {
  const std::string family = image["family"];
  return family == "satellite" ? importer::Delivery::satellite
         : family == "terrestrial" ? importer::Delivery::terrestrial : importer::Delivery::cable;
}

// The part of an image that a list export can carry; the model and family are left out. A missing
// radioServices compares equal to an empty one, but satellites, tvServices and, when asked for,
// favourites must be present, since they are read with [] from a const object.
json parts(const json& image, bool favourites) {
  json out = {{"satellites", image["satellites"]}, {"tvServices", image["tvServices"]},
              {"radioServices", image.value("radioServices", json::array())}};
  if (favourites) out["favourites"] = image["favourites"];
  return out;
}

// The path is image, export files on disk, channel list, image again, and then the firmware. Each
// receiver gets its own folder, so no file of one family can be read for another.
TEST_F(ListsInOut, Enigma2ExportOfEveryBundledReceiverImportsBackEqual) {
  for (const char* name : {"satellite", "terrestrial", "cable"}) {
    SCOPED_TRACE(name);
    const json before = bundled(name);
    const fs::path folder = dir_ / name;
    for (const importer::ExportFile& file : importer::enigma2_files(before)) write(folder / file.name, file.text);

    std::ifstream lamedb(folder / "lamedb", std::ios::binary);
    importer::ChannelList list = importer::read_lamedb(lamedb);
    ASSERT_EQ(list.error, "");
    // One sum covers all three counters: a single line dropped for any of these reasons fails the
    // test.
    EXPECT_EQ(list.leftOut.badLines + list.leftOut.duplicates + list.leftOut.unknownPosition, 0u);
    importer::ImageOptions options{delivery_of(before), before["model"].get<uint16_t>(), {}};
    // The name map stays empty when the export has no satellites.xml that can be opened.
    if (std::ifstream xml(folder / "satellites.xml", std::ios::binary); xml) options.satelliteNames = importer::read_satellite_names(xml);
    json image = importer::build_image(list, options);
    json groups;
    std::vector<std::string> notes;
    std::string error;
    // Favourites refer to services by their index in the list, so the bouquets are resolved
    // against the same list the image was built from.
    ASSERT_TRUE(importer::read_bouquets(folder, list, options.delivery, groups, notes, error)) << error;
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty vector.
    EXPECT_TRUE(notes.empty()) << notes.front();
    image["favourites"] = groups;

    // Loading the result also proves that the firmware accepts the imported image, not only that
    // the JSON looks alike.
    const json after = canonical(image);
    EXPECT_EQ(parts(after, true), parts(before, true));
    // Equal images could still hide a name that was altered on the way, so the counters for that
    // are checked too.
    EXPECT_EQ(list.leftOut.renamedNames + list.leftOut.cutNames, 0u);
  }
}

// Each service with the tuning of its transponder in place of the transponder's number.
json services_with_tuning(const json& image) {
  // Puts the whole transponder object into each service, so two images compare equal even if their
  // transponders are numbered differently. The satellite index stays, so the satellites must still
  // come in the same order.
  json out = json::object();
  for (const char* key : {"tvServices", "radioServices"})
    for (json service : image.value(key, json::array())) {
      service["tuning"] = image["satellites"][service["satellite"].get<std::size_t>()]["transponders"]
                                [service["transponder"].get<std::size_t>()];
      service.erase("transponder");
      // The first push_back creates the array, so a key without services is absent from the result
      // whether the image had an empty list or none.
      out[key].push_back(std::move(service));
    }
  return out;
}

// VDR keeps no transponder list (a transponder is where its services are, in the order they name
// it), no PMT PID, and takes a comma in a name for the start of the short name: apart from those,
// every service comes back as it was, on the same tuning.
TEST_F(ListsInOut, VdrExportOfEveryBundledReceiverImportsBackEqual) {
  for (const char* name : {"satellite", "terrestrial", "cable"}) {
    SCOPED_TRACE(name);
    const json before = bundled(name);
    std::istringstream conf(importer::vdr_channels(before));
    importer::ChannelList list = importer::read_vdr_channels(conf);
    ASSERT_EQ(list.error, "");
    EXPECT_EQ(list.leftOut.badLines + list.leftOut.duplicates, 0u);
    importer::ImageOptions options{delivery_of(before), before["model"].get<uint16_t>(), {}};
    // channels.conf carries only the orbital position, as in S19.2E, so the names are supplied
    // from the source image, keyed by position. Satellites without a position are passed over.
    for (const json& sat : before["satellites"])
      if (sat.contains("position")) options.satelliteNames[sat["position"]] = sat["name"];
    const json after = canonical(importer::build_image(list, options));

    // The known losses are applied to the expected side only; any other difference fails the
    // comparison.
    json expected = services_with_tuning(before);
    for (auto& [key, services] : expected.items())
      for (json& service : services) {
        service["pmtPid"] = 0;
        std::string text = service["name"];
        // The same replacement the exporter makes in names: "TV 2, Norge" is expected back as "TV
        // 2. Norge".
        for (char& c : text) c = c == ',' || c == ';' ? '.' : c;
        service["name"] = text;
      }
    EXPECT_EQ(services_with_tuning(after), expected);
    // Only the number of satellites is compared, because their transponder lists may come back in
    // another order or without unused entries.
    EXPECT_EQ(after["satellites"].size(), before["satellites"].size());
  }
}

// Compares against literal text, which the round trips cannot replace: an error made alike by the
// writer and the reader would cancel out there.
TEST_F(ListsInOut, ExportedFilesFollowTheFormats) {
  // The numbers reappear in hexadecimal in the lamedb text below. Position 3592 is 0e08 and
  // frequency 10778 is 2a1a, giving the namespace 0e082a1a; service id 1700 is 06a4, and the PIDs
  // 300 and 301 end as 012c and 012d. West positions are written signed: 3592 - 3600 = -8.
  const json image = canonical(json::parse(R"({
    "model": 22010, "family": "satellite",
    "satellites": [{"name": "0.8W Thor", "position": 3592, "transponders": [
      {"frequency": 10778, "symbolRate": 30000, "polarisation": "V", "system": "DVB-S2", "modulation": 2, "identA": 1, "identB": 1},
      {"frequency": 10872, "symbolRate": 25000, "polarisation": "H", "system": "DVB-S", "modulation": 1, "identA": 1, "identB": 1}]}],
    "tvServices": [{"name": "TV 2, Norge", "provider": "Te:le", "serviceId": 1700, "pmtPid": 300, "pcrPid": 301,
                    "satellite": 0, "transponder": 1, "tuners": 3, "scrambled": true}],
    "radioServices": [{"name": "P1", "serviceId": 12, "pmtPid": 0, "pcrPid": 0, "satellite": 0, "transponder": 0, "tuners": 3}],
    "favourites": [{"name": "Mix", "services": [{"radio": 0}, {"tv": 0}]}, {"name": "Radio", "services": [{"radio": 0}]}]})"));
  // Keyed by name, so the order in which the exporter returns the files does not matter. A file it
  // did not produce reads as an empty string and fails its check.
  std::map<std::string, std::string> files;
  for (const importer::ExportFile& file : importer::enigma2_files(image)) files[file.name] = file.text;
  // Both transponders share TSID and ONID: the frequency in the namespace's low bits tells them apart.
  EXPECT_EQ(files["lamedb"],
            "eDVB services /4/\ntransponders\n"
            "0e082a1a:0001:0001\n\ts 10778000:30000000:1:0:-8:2:0:1:2:0:2\n/\n"
            "0e082a78:0001:0001\n\ts 10872000:25000000:0:0:-8:2:0:0:1:0:2\n/\n"
            "end\nservices\n"
            "06a4:0e082a78:0001:0001:1:0\nTV 2, Norge\np:Te:le,c:19012c,c:03012d,C:0000\n"
            "000c:0e082a1a:0001:0001:2:0\nP1\np:\n"
            "end\n");
  EXPECT_NE(files["satellites.xml"].find("<sat name=\"0.8W Thor\" flags=\"0\" position=\"-8\">"), std::string::npos);
  // A group of radio services at the end is a radio bouquet; the mixed group stays a TV bouquet.
  EXPECT_EQ(files["userbouquet.01_mix.tv"], "#NAME Mix\n#SERVICE 1:0:2:C:1:1:E082A1A:0:0:0:\n#SERVICE 1:0:1:6A4:1:1:E082A78:0:0:0:\n");
  // The number in the file name is the group's place among all favourites, so the radio bouquet is
  // 02 although it is the first one in this index.
  EXPECT_NE(files["bouquets.radio"].find("FROM BOUQUET \"userbouquet.02_radio.radio\""), std::string::npos);
  // The TV service has no stored video PID, so its PCR PID 301 fills that field, and being
  // scrambled it gets FFFF. P1 has PCR PID 0, so its PID field is a plain 0, which marks it as
  // radio.
  EXPECT_EQ(importer::vdr_channels(image),
            ":TV\nTV 2. Norge;Te|le:10872:HM2S0:S0.8W:25000:301:0:0:FFFF:1700:1:1:0\n"
            ":Radio\nP1:10778:VM5S1:S0.8W:30000:0:0:0:0:12:1:1:0\n");
}

// A user's own bouquets: the index gives the order, markers and sub-bouquets are passed over, and
// what the list lacks or the firmware cannot hold is left out with a note.
TEST_F(ListsInOut, BouquetsBecomeFavouriteGroups) {
  // The services are indexed per kind in file order: Das Erste HD is tv 0, Das Erste is tv 1 and
  // Bayern 1 is radio 0. The namespace 00c00000 holds position 192 in its upper half and no
  // frequency in its lower half, unlike the files the exporter writes.
  std::istringstream lamedb(
      "eDVB services /4/\ntransponders\n"
      "00c00000:0401:0001\n\ts 11494000:22000000:0:0:192:2:0:1:2:0:2\n/\n"
      "00c00000:0421:0001\n\ts 11836000:27500000:0:0:192:2:0\n/\n"
      "end\nservices\n"
      "283d:00c00000:0401:0001:25:0\nDas Erste HD\np:ARD\n"
      "6dca:00c00000:0421:0001:1:0\nDas Erste\np:ARD\n"
      "6dcb:00c00000:0421:0001:2:0\nBayern 1\np:ARD\n"
      "end\n");
  importer::ChannelList list = importer::read_lamedb(lamedb);
  ASSERT_EQ(list.error, "");
  // The index names b before a, so the expected order differs from name order. The entry with ../
  // points out of the folder and has to be refused with a note.
  write(dir_ / "bouquets.tv", "#NAME Bouquets (TV)\n"
                              "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.b.tv\" ORDER BY bouquet\n"
                              "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"../outside.tv\" ORDER BY bouquet\n"
                              "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\n");
  write(dir_ / "bouquets.radio", "#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.r.radio\" ORDER BY bouquet\n");
  write(dir_ / "userbouquet.a.tv", "#NAME Nachrichten und mehr\n#SERVICE 1:0:19:283D:401:1:C00000:0:0:0:\n");
  write(dir_ / "userbouquet.b.tv", "#NAME ARD\r\n"
                                   "#SERVICE 1:64:0:0:0:0:0:0:0:0:\r\n#DESCRIPTION --- Erstes ---\r\n"
                                   "#SERVICE 1:0:1:6dca:421:1:c00000:0:0:0:\r\n"
                                   "#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\r\n"
                                   "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//example/stream:Stream\r\n"
                                   "#SERVICE 1:0:19:283D:401:1:C00000:0:0:0:\r\n");
  write(dir_ / "userbouquet.r.radio", "#NAME Radio\n#SERVICE 1:0:2:6DCB:421:1:C00000:0:0:0:\n");
  json groups;
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(importer::read_bouquets(dir_, list, importer::Delivery::satellite, groups, notes, error)) << error;
  // ARD keeps the bouquet's own order, tv 1 before tv 0, with the refused lines closed up.
  // "Nachrichten und mehr" is cut to its first 11 characters, "Nachrichten".
  EXPECT_EQ(groups, json::parse(R"([{"name": "ARD", "services": [{"tv": 1}, {"tv": 0}]},
                                    {"name": "Nachrichten", "services": [{"tv": 0}]},
                                    {"name": "Radio", "services": [{"radio": 0}]}])"));
  const std::string all = [&] {
    std::string text;
    for (const std::string& note : notes) text += note + "\n";
    return text;
  }();
  for (const char* expected : {"../outside.tv", "userbouquet.b.tv:5: the list has no service 1:0:1:1:1:1:C00000",
                               "userbouquet.b.tv:6: not a broadcast service", "group name cut to 11 characters"})
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  // Four notes and no more: the marker is skipped silently.
  EXPECT_EQ(notes.size(), 4u) << all;

  // Without an index: TV bouquets and then radio bouquets, each in name order.
  fs::remove(dir_ / "bouquets.tv");
  // With both index files gone, the importer has to find the bouquets by looking through the
  // folder.
  fs::remove(dir_ / "bouquets.radio");
  notes.clear();
  ASSERT_TRUE(importer::read_bouquets(dir_, list, importer::Delivery::satellite, groups, notes, error)) << error;
  // The same groups variable is passed again, so a size of 3 also shows that the earlier result is
  // replaced, not added to.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0]["name"], "Nachrichten");
  EXPECT_EQ(groups[2]["name"], "Radio");

  // A missing folder is a failure with an error that names the folder, not an empty list of
  // groups.
  EXPECT_FALSE(importer::read_bouquets(dir_ / "none", list, importer::Delivery::satellite, groups, notes, error));
  EXPECT_NE(error.find((dir_ / "none").string()), std::string::npos) << error;
}

// A status of -1 means that no exit status was obtained, which no expected status matches.
struct Result {
  int status = -1;
  std::string out, err;
};

class ListCommands : public ListsInOut {
 protected:
  // The arguments go to the shell as they are, so callers put paths in single quotes themselves.
  // Each run overwrites the same out and err files, which is why their text is returned by value.
  Result run(const std::string& program, const std::string& arguments) {
    const std::string command = std::string("'") + IMPORTER_BIN_DIR + "/" + program + "' " + arguments + " >'" +
                                (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code has to be extracted before it
    // can be compared with 0, 1 or 2.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir_ / "out"), slurp(dir_ / "err")};
  }
};

TEST_F(ListCommands, ExportThenImportOnTheCommandLine) {
  const std::string receiver = IMPORTER_SOURCE_DIR "/receivers/satellite.json";
  // The e2 folder is not created here, so the exporter has to make it.
  const std::string folder = (dir_ / "e2").string(), conf = (dir_ / "channels.conf").string();
  const Result exported = run("exporter", "--receiver '" + receiver + "' --enigma2 '" + folder + "' --vdr '" + conf + "'");
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string image = (dir_ / "back.json").string();
  const Result imported = run("importer", "--lamedb '" + folder + "/lamedb' --satellites '" + folder +
                                              "/satellites.xml' --bouquets '" + folder +
                                              "' --family satellite --model 22010 --out '" + image + "'");
  ASSERT_EQ(imported.status, 0) << imported.err;
  std::ifstream before(receiver), after(image);
  // The importer's file is compared as written, without a pass through the firmware, so the
  // program itself must write the firmware's form.
  EXPECT_EQ(parts(json::parse(after), true), parts(canonical(json::parse(before)), true));
}

TEST_F(ListCommands, ConventionsOfBothPrograms) {
  write(dir_ / "bad.json", R"({"model": 22010, "family": "balloon"})");
  const std::string bad = (dir_ / "bad.json").string(), missing = (dir_ / "missing").string();
  // Status 2 stands for a wrong command line and 1 for a file that cannot be used. The files x, y
  // and z are not created, so rows with status 2 also show that the options are checked before a
  // file is opened.
  const struct {
    const char* program;
    std::string arguments;
    int status;
    std::string message;  // on standard error, or on standard output for status 0
  } cases[] = {
      {"importer", "--help", 0, "usage: importer"},
      {"exporter", "--help", 0, "usage: exporter"},
      {"importer", "--version", 0, "channel service host: "},
      {"exporter", "--version", 0, "build date: "},
      {"importer", "--lamedb x --frob 1", 2, "unknown option --frob"},
      {"importer", "--lamedb x --family satellite --model 1", 2, "the option --out is needed"},
      {"importer", "--vdr x --bouquets y --family satellite --model 1 --out z", 2, "--bouquets goes with --lamedb"},
      {"importer", "--lamedb x --family moon --model 1 --out z", 2, "unknown family moon"},
      {"importer", "--lamedb '" + missing + "' --family satellite --model 1 --out z", 1, missing},
      {"exporter", "--receiver x", 2, "give --enigma2 FOLDER, --vdr FILE or both"},
      {"exporter", "--receiver x --vdr", 2, "option --vdr needs a value"},
      {"exporter", "stray", 2, "unexpected argument stray"},
      {"exporter", "--receiver '" + bad + "' --vdr x", 1, bad + ": image.family"},
      {"exporter", "--receiver '" + missing + "' --vdr x", 1, missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
    const Result r = run(c.program, c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.message), std::string::npos) << r.out << r.err;
    // Errors must leave standard output empty, so that a caller who redirects it does not take a
    // message for data.
    if (c.status != 0) EXPECT_EQ(r.out, "");
  }
}

}  // namespace
