// Timers, channel counts, the current service and the system ID as the platform calls give them.

#include <gtest/gtest.h>

#include "firmware/firmware.h"
#include "platform/rcv_api.h"

namespace fw = rcvemu::firmware;

namespace {

// TV services 0 and 1 and radio service 0 are the only valid timer targets. Timer 0 points to a TV
// service and timer 1 to a radio service, and timer 1 has no file name, so both kinds and the
// optional field are covered.
const char* const kCable = R"({"model": 22030, "family": "cable",
  "satellites": [{"transponders": [{"frequency": 330000, "symbolRate": 6900, "modulation": 5, "identA": 10001,
                                     "identB": 61441}]}],
  "tvServices": [
    {"name": "Das Erste HD", "serviceId": 10301, "pmtPid": 5100, "pcrPid": 5101, "satellite": 0, "transponder": 0, "tuners": 3},
    {"name": "arte HD", "serviceId": 10302, "pmtPid": 5110, "pcrPid": 5111, "satellite": 0, "transponder": 0, "tuners": 3}],
  "radioServices": [
    {"name": "Bayern 3", "serviceId": 28401, "pmtPid": 2048, "pcrPid": 2049, "satellite": 0, "transponder": 0, "tuners": 3}],
  "timers": [{"service": {"tv": 1}, "start": "2026-04-12 20:15", "duration": 90, "fileName": "Tatort.rec"},
             {"service": {"radio": 0}, "start": "2026-04-13 07:00", "duration": 60}],
  "current": {"tv": 1}})";

class FirmwareTimers : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on a loaded
  // receiver.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(fw::load_image_json(nlohmann::json::parse(kCable), error)) << error;
  }
  void TearDown() override { fw::reset(); }
};

}  // namespace

TEST_F(FirmwareTimers, PlatformCallsReportTheLoadedReceiver) {
  // None of the expected results is -1, so a call that leaves its output untouched is noticed.
  int tv = -1, radio = -1, type = -1, number = -1;
  EXPECT_EQ(RCV_Channel_GetTotalNum(&tv, &radio), 1);
  EXPECT_EQ(tv, 2);
  EXPECT_EQ(radio, 1);
  EXPECT_EQ(RCV_Channel_GetCurrent(&type, &number), 1);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(RCV_GetSystemId(), 22030u);
  EXPECT_EQ(RCV_Timer_GetTotalNum(), 2);
}

TEST_F(FirmwareTimers, TimerRecordsCarryTypeAndNumberAndPassTheRestThrough) {
  RcvTimerInfo timer{};
  // Timer 1 is read first and timer 0 second into the same record, so the record holds timer 0
  // when it is modified below.
  ASSERT_EQ(RCV_Timer_GetInfo(1, &timer), 1);
  EXPECT_EQ(timer.svcType, 1);
  EXPECT_EQ(timer.svcNum, 0);
  ASSERT_EQ(RCV_Timer_GetInfo(0, &timer), 1);
  EXPECT_STREQ(timer.fileName, "Tatort.rec");
  // The low 16 bits hold the hour above the minute: 20:15 is 20 * 256 + 15 = 5135.
  EXPECT_EQ(timer.startTime & 0xFFFF, 20u << 8 | 15u);
  // The type stays 0 from the read, so the timer moves from TV service 1 to TV service 0 while its
  // start must stay the same.
  timer.svcNum = 0;
  ASSERT_EQ(RCV_Timer_Modify(0, &timer), 1);
  EXPECT_EQ(fw::dump_image()["timers"][0]["service"], (nlohmann::json{{"tv", 0}}));
  EXPECT_EQ(fw::dump_image()["timers"][0]["start"], "2026-04-12 20:15");
}

TEST_F(FirmwareTimers, BadTimerCallsFailAndChangeNothing) {
  RcvTimerInfo timer{};
  // The record starts out valid, so each call below fails only for its index, its null pointer or
  // the one field changed before it.
  ASSERT_EQ(RCV_Timer_GetInfo(0, &timer), 1);
  const nlohmann::json before = fw::dump_image();
  EXPECT_EQ(RCV_Timer_GetInfo(2, &timer), 0);
  EXPECT_EQ(RCV_Timer_GetInfo(-1, &timer), 0);
  EXPECT_EQ(RCV_Timer_GetInfo(0, nullptr), 0);
  EXPECT_EQ(RCV_Timer_Modify(2, &timer), 0);
  timer.svcNum = 2;  // only TV services 0 and 1 exist
  EXPECT_EQ(RCV_Timer_Modify(0, &timer), 0);
  // The number is made valid again so that type 2 is the only fault left.
  timer.svcNum = 0;
  timer.svcType = 2;
  EXPECT_EQ(RCV_Timer_Modify(0, &timer), 0);
  EXPECT_EQ(fw::dump_image(), before);
}

TEST_F(FirmwareTimers, WithoutAReceiverThereIsNothing) {
  // TearDown resets once more after this, so a reset with no receiver loaded has to work too.
  fw::reset();
  int tv = -1, radio = -1;
  RCV_Channel_GetTotalNum(&tv, &radio);
  EXPECT_EQ(tv, 0);
  EXPECT_EQ(RCV_Timer_GetTotalNum(), 0);
  EXPECT_EQ(RCV_GetSystemId(), 0u);
  EXPECT_EQ(fw::dump_image(), nlohmann::json::object());
}
