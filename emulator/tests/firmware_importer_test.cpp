// The importer on small inline channel lists and, when present, on the real data.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "firmware/firmware.h"
#include "lamedb.h"
#include "latin1_text.h"
#include "receiver_image.h"
#include "satellites_xml.h"
#include "vdr_channels.h"

namespace {

// Two lines of one transponder (once with frequency hash bits in the namespace), a service listed
// on both, a radio service, a data service, a service with an empty name and one line that is not
// a service line.
const char* const kLamedb =
    "eDVB services /4/\n"
    "transponders\n"
    "00c00000:03fb:0001\n\ts 11493750:22000000:0:2:192:2:0:1:2:0:2\n/\n"
    "00c02d4b:03fb:0001\n\ts 11493750:22000000:0:2:192:2:0:1:2:0:2\n/\n"
    "0e080000:0001:0046\n\ts 10778000:24500000:1:3:3592:2:0\n/\n"
    "end\n"
    "services\n"
    "283d:00c00000:03fb:0001:25:0\nDas Erste HD\np:ARD,c:0013ed,c:0113ee,c:0313ed,c:1913ec,C:0000\n"
    "283d:00c02d4b:03fb:0001:25:0\nDas Erste HD\np:ARD,c:1913ec\n"
    "0011:0e080000:0001:0046:2:0\nP1 Norge\np:NRK\n"
    "0012:0e080000:0001:0046:12:0\nData\np:NRK\n"
    "0013:0e080000:0001:0046:1:0\n\np:NRK\n"
    "bad line\nName\np:\n"
    "end\n";

const char* const kChannelsConf =
    ":Gruppe\n"
    "RTL Television,RTL;CBC:12187:HC34M2S0:S19.2E:27500:163=2:104=deu@3:105:0:12003:1:1089:0\n"
    "Das Erste HD;ARD:11493:HC23M5O35P0S1:S19.2E:22000:5101=27:5102=deu@3:5104:0:10301:1:1019:0\n"
    "RTL HD;CBC:10832:HC23M5S1:S19.2E:22000:2210+2211=27:2221=deu@3:2231:1830:61200:1:1057:0\n"
    "Bayern 3;ARD:12265:HC34M2S0:S19.2E:27500:0:2049=deu@3:0:0:28401:1:1093:0\n"
    "m\xFCnchen.tv;MB:11523:HC56M2S0:S19.2E:22000:1279=2:1280=deu@3:0:0:4604:1:1021:0\n"
    "Broken;X:abc:H:S19.2E:27500:1=2:2:0:0:1:1:1:0\n";

}  // namespace

TEST(FirmwareImporter, LamedbResolvesDuplicatesAndMapsTheFields) {
  std::istringstream in(kLamedb);
  importer::ChannelList list = importer::read_lamedb(in);
  ASSERT_EQ(list.transponders.size(), 2u);  // the hashed duplicate is the same transponder
  const importer::Transponder& astra = list.transponders[0];
  EXPECT_EQ(astra.frequency, 11494u);  // kHz rounded to MHz
  EXPECT_EQ(astra.symbolRate, 22000u);
  EXPECT_EQ(astra.polarisation, 1u);  // code 0 is horizontal
  EXPECT_EQ(astra.system, 1u);
  EXPECT_EQ(astra.modulation, 2u);
  EXPECT_EQ(astra.tsid, 0x03fb);
  EXPECT_EQ(list.transponders[1].position, 3592u);  // 0.8W
  ASSERT_EQ(list.services.size(), 3u);              // no duplicate, no data service
  const importer::Service& erste = list.services[0];
  EXPECT_EQ(erste.pmtPid, 0x13ec);
  EXPECT_EQ(erste.pcrPid, 0x13ed);
  EXPECT_TRUE(erste.scrambled);
  EXPECT_EQ(erste.provider, "ARD");
  EXPECT_TRUE(list.services[1].radio);
  ASSERT_EQ(list.notes.size(), 2u);
  EXPECT_EQ(list.notes[0], "lamedb:17: service 283d listed twice; the first one counts");
  EXPECT_EQ(list.notes[1], "lamedb:29: cannot read the service line bad line");
}

TEST(FirmwareImporter, ImagesOfImportedListsLoadIntoTheFirmware) {
  std::istringstream in(kLamedb);
  importer::ChannelList list = importer::read_lamedb(in);
  const nlohmann::json image = importer::build_image(list, {importer::Delivery::satellite, 22010, {{192, "(1) 19.2E Astra 1KR/1M"}}});
  std::string error;
  ASSERT_TRUE(rcvemu::firmware::load_image_json(image, error)) << error;
  const nlohmann::json dumped = rcvemu::firmware::dump_image();
  EXPECT_EQ(dumped["satellites"][0]["name"], "19.2E Astra");  // east before west
  EXPECT_EQ(dumped["satellites"][1]["name"], "0.8W");
  EXPECT_EQ(dumped["satellites"][0]["transponders"][0]["identA"], 0x03fb);  // TSID
  EXPECT_EQ(dumped["satellites"][0]["transponders"][0]["identB"], 1);       // ONID
  EXPECT_EQ(dumped["tvServices"][1]["name"], "SID 19");
  EXPECT_EQ(dumped["radioServices"][0]["satellite"], 1);
  rcvemu::firmware::reset();
}

TEST(FirmwareImporter, ChannelsConfTakesPidsAsGivenAndReportsBadLines) {
  std::istringstream in(kChannelsConf);
  importer::ChannelList list = importer::read_vdr_channels(in);
  ASSERT_EQ(list.services.size(), 5u);
  EXPECT_EQ(list.services[0].name, "RTL Television");  // the short name is dropped
  EXPECT_EQ(list.services[0].pcrPid, 163);             // no +PCR: the video PID
  EXPECT_EQ(list.services[0].pmtPid, 0);               // VDR keeps no PMT PID
  EXPECT_EQ(list.services[2].pcrPid, 2211);
  EXPECT_TRUE(list.services[2].scrambled);
  EXPECT_TRUE(list.services[3].radio);
  EXPECT_EQ(list.services[4].name, "m\xFCnchen.tv");  // ISO 8859-1 lines stay as they are
  EXPECT_EQ(list.transponders[1].modulation, 2u);     // M5: 8PSK
  ASSERT_EQ(list.notes.size(), 1u);
  EXPECT_EQ(list.notes[0], "channels.conf:7: unknown frequency, parameters or source");
}

TEST(FirmwareImporter, NamesBecomeLatin1ByTheStatedPolicy) {
  struct Case {
    const char* utf8;
    const char* latin1;
  };
  const Case cases[] = {
      {"M\xC3\xBCnchen", "M\xFCnchen"},                              // already ISO 8859-1
      {"RTL KETT\xC5\x90", "RTL KETT\xD6"},                          // Hungarian double acute
      {"RTS \xC5\xBDivot", "RTS Zivot"},                             // other accents: base letter
      {"\xD0\x91\xD0\x9D\xD0\xA2 3", "BNT 3"},                       // Cyrillic
      {"\xCE\x95\xCE\xA1\xCE\xA4" "1 HD", "ERT1 HD"},                // Greek
      {"SAT \xE2\x80\x93 THE KINGDOM \xD8\xB3\xD8\xA7\xD8\xAA", "SAT - THE KINGDOM"},  // Arabic dropped
      {"\xC2\x86" "ZDF\xC2\x87  HD ", "ZDF HD"},                     // DVB emphasis codes, spaces
  };
  for (const Case& c : cases) EXPECT_EQ(importer::to_latin1(c.utf8), c.latin1) << c.utf8;
}

TEST(FirmwareImporter, RealLamedbBecomesTheBundledSatelliteList) {
  const std::filesystem::path data = RCVEMU_SOURCE_DIR "/../shared/realdata";
  if (!std::filesystem::exists(data / "lamedb-2026-04-11")) GTEST_SKIP() << "no real channel data here";
  std::ifstream lamedb(data / "lamedb-2026-04-11"), xml(data / "satellites-2026-03-29.xml");
  importer::ChannelList list = importer::read_lamedb(lamedb);
  importer::ImageOptions options{importer::Delivery::satellite, 22010, importer::read_satellite_names(xml)};
  std::string error;
  ASSERT_TRUE(rcvemu::firmware::load_image_json(importer::build_image(list, options), error)) << error;
  nlohmann::json imported = rcvemu::firmware::dump_image();
  std::ifstream bundled(RCVEMU_SOURCE_DIR "/receivers/satellite.json");
  nlohmann::json expected = nlohmann::json::parse(bundled);
  EXPECT_EQ(imported["satellites"], expected["satellites"]);
  EXPECT_EQ(imported["tvServices"], expected["tvServices"]);
  EXPECT_EQ(imported["radioServices"], expected["radioServices"]);
  EXPECT_EQ(imported["satellites"].size(), 8u);
  rcvemu::firmware::reset();
}
