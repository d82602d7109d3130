// The screens that read the receiver's service table: the learn pages 1 and 2 and the new-service
// screens 11 and 12, at the ends of the list and in between.

#include <cstring>
#include <string>

#include "channeltables/transponder_tables.h"
#include "display_receiver_fixture.h"
#include "update/update_record.h"

namespace {

using DisplayChannelScreens = DisplayReceiverTest;

// totalchannels is the position of the last service, not a count, so that service is printed as
// number totalchannels + 1. Line takes the printed number first and the position second: position
// 0 is number 1.
TEST_F(DisplayChannelScreens, LearnPageOneReadsTheServiceAndItsNeighbours) {
  ShowInfo(INFO_LEARN_OLD_SERVICE, 0);
  // The learn page leaves a missing neighbour empty, where the insert and replace screens print a
  // dash.
  EXPECT_STREQ(prevchannel, "");
  EXPECT_EQ(sourcechannel, Line(1, 0));
  EXPECT_EQ(nextchannel, Line(2, 1));
  ServiceRecord first = {};
  FlashServiceGetInfo(SVC_TV, 0, &first);
  EXPECT_EQ(std::memcmp(&oldserviceInfo, &first, sizeof first), 0);
  SatelliteRecord sat = {};
  FlashSatTablesGetInfo(first.satIndex, &sat);
  EXPECT_EQ(std::string(sourcesat), "Satellit: " + std::string(sat.name));
  TransponderRecord tp = {};
  FlashTransponderTablesGetInfo(first.satIndex, first.tpIndex, &tp);
  EXPECT_EQ(oldtransponderTable.frequency, tp.frequency);

  ShowInfo(INFO_LEARN_OLD_SERVICE, totalchannels);
  EXPECT_EQ(prevchannel, Line(totalchannels, totalchannels - 1));
  EXPECT_STREQ(nextchannel, "");
}

TEST_F(DisplayChannelScreens, LearnPageTwoKeepsTheOldSideAndTakesTheNewSatellite) {
  ShowInfo(INFO_LEARN_OLD_SERVICE, 0);
  // Copied before the second ShowInfo: sourcechannel is a shared buffer, and comparing it with
  // itself afterwards would prove nothing.
  const std::string source = sourcechannel;
  const int last = totalchannels;
  ShowInfo(INFO_LEARN_NEW_SERVICE, last);
  EXPECT_EQ(sourcechannel, source);
  EXPECT_EQ(targetchannel, Line(last + 1, last));
  ServiceRecord lastService = {};
  FlashServiceGetInfo(SVC_TV, last, &lastService);
  SatelliteRecord sat = {};
  FlashSatTablesGetInfo(lastService.satIndex, &sat);
  EXPECT_STREQ(satTable.name, sat.name);
  EXPECT_EQ(std::string(targetsat), "Satellit: " + std::string(sat.name));
}

TEST_F(DisplayChannelScreens, InsertPositionsFromFirstToAfterTheLast) {
  // The insert screen takes the new service's name from newserviceInfo, so the record must be
  // loaded before ShowInfo.
  FlashServiceGetInfo(SVC_TV, 2, &newserviceInfo);
  const std::string name(newserviceInfo.name);
  const int total = totalchannels;
  // A service inserted at position p gets number p + 1, and the one that stood at p moves up by
  // one. For p = 1 the lines show number 1 for position 0, 2 for the new service and 3 for
  // position 1.
  const struct {
    int p;
    std::string prev, source, next;
  } cases[] = {
      {0, " -", "1. " + name, Line(2, 0)},
      {1, Line(1, 0), "2. " + name, Line(3, 1)},
      {total + 1, Line(total + 1, total), std::to_string(total + 2) + ". " + name, " -"},  // appended
  };
  for (const auto& c : cases) {
    ShowInfo(INFO_SERVICE_INSERT, c.p);
    EXPECT_EQ(prevchannel, c.prev) << c.p;
    EXPECT_EQ(sourcechannel, c.source) << c.p;
    EXPECT_EQ(nextchannel, c.next) << c.p;
  }
}

TEST_F(DisplayChannelScreens, ReplacePositionsShowADashAtTheEnds) {
  const int total = totalchannels;
  ShowInfo(INFO_SERVICE_REPLACE, 0);
  EXPECT_STREQ(prevchannel, "-");
  // Replacing shifts no numbers: position 1 stays number 2 here, where an insert at 0 or 1 would
  // make it 3.
  EXPECT_EQ(targetchannel, Line(1, 0));
  EXPECT_EQ(nextchannel, Line(2, 1));
  ShowInfo(INFO_SERVICE_REPLACE, total);
  EXPECT_EQ(prevchannel, Line(total, total - 1));
  EXPECT_EQ(targetchannel, Line(total + 1, total));
  EXPECT_STREQ(nextchannel, "-");
}

}  // namespace
