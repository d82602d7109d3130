/*
 * Checks the emulated clock in three parts: conversion between calendar dates and MJD day numbers,
 * the wall clock moving along with the ticks, and the tick count a receiver starts with for each
 * boot reason. A tick is a hundredth of a second, so 3000 ticks are 30 seconds.
 */
#include <gtest/gtest.h>

#include "receiver.h"
#include "scratch_disk.h"

namespace {

using rcvemu::BootReason;
using rcvemu::Receiver;
using rcvemu::ReceiverConfig;

struct DateCase {
  word year;
  byte month;
  byte day;
  word mjd;
  byte weekday;  // 0 = Monday
};

TEST(Clock, MjdRoundTripsThroughKnownDates) {
  const DateCase cases[] = {
      {1858, 11, 17, 0, 2},      // the epoch, a Wednesday
      {2000, 1, 1, 51544, 5},    // Saturday
      {2012, 2, 29, 55986, 2},   // leap day, Wednesday
      {2012, 3, 1, 55987, 3},
      {2012, 3, 7, 55993, 2},
      {2026, 12, 22, 61396, 1},  // Tuesday
      {2038, 4, 22, 65535, 3},   // the last 16-bit day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mjd);
    EXPECT_EQ(RCV_MakeMjd(c.year, c.month, c.day), c.mjd);
    word year = 0;
    // Weekday starts at 9, outside the range 0 to 6, so a call that leaves it unset fails the
    // comparison.
    byte month = 0, day = 0, weekday = 9;
    RCV_ExtractMjd(c.mjd, &year, &month, &day, &weekday);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(weekday, c.weekday);
  }
}

TEST(Clock, BootReasonSetsUptimeAndWallClockFollowsTicks) {
  rcvemu::testing::ScratchFolder disk;
  ReceiverConfig config{.disk = disk.path(), .boot = BootReason::manual};
  // Two seconds before midnight on MJD 55993. Adding 250 ticks gives 00:00:00.5 on the next day,
  // hence 55994 and second 0 below.
  config.start = {2012, 3, 7, 23, 59, 58};
  Receiver receiver(config);
  EXPECT_GE(receiver.tick(), 3000u);  // a manual start: minutes after power-on

  receiver.advance(250);  // 2.5 s later: past midnight
  word mjd = 0;
  byte hour = 0, minute = 0, second = 0;
  RCV_GetTime(&mjd, &hour, &minute, &second);
  EXPECT_EQ(mjd, 55994);
  EXPECT_EQ(hour, 0);
  EXPECT_EQ(minute, 0);
  EXPECT_EQ(second, 0);

  const dword before = RCV_GetTick();
  RCV_Delay(100);
  RCV_Sleep(40);
  // Both calls move the emulated clock by exactly their argument, 100 + 40, so the comparison can
  // be exact.
  EXPECT_EQ(RCV_GetTick(), before + 140);
}

TEST(Clock, UserAndTimerBootsStartSecondsAfterPowerOn) {
  rcvemu::testing::ScratchFolder disk;
  // Both kinds of boot must stay below the 3000 ticks that a manual start has at least.
  for (auto boot : {BootReason::user, BootReason::timer}) {
    Receiver receiver(ReceiverConfig{.disk = disk.path(), .boot = boot});
    EXPECT_GT(receiver.tick(), 0u);
    EXPECT_LT(receiver.tick(), 3000u);
  }
}

}  // namespace
