/*
 * Checks the receiver's allocation calls, with a failure scheduled in advance and the count of
 * live blocks, and its two formatting calls.
 */
#include <gtest/gtest.h>

#include "receiver.h"
#include "scratch_disk.h"

namespace {

TEST(Memory, ScheduledFailureHitsExactlyTheNthAllocation) {
  rcvemu::testing::ScratchFolder disk;
  rcvemu::Receiver receiver(rcvemu::ReceiverConfig{.disk = disk.path()});
  // Counted from here: the second request fails, and the third succeeds because the failure is
  // used up.
  receiver.fail_allocation(2);
  void* first = RCV_MemAlloc(16);
  void* second = RCV_MemAlloc(16);
  void* third = RCV_MemAlloc(16);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  // The failed request does not count as live.
  EXPECT_EQ(receiver.live_allocations(), 2u);
  EXPECT_EQ(RCV_MemFree(first), 1);
  EXPECT_EQ(RCV_MemFree(first), 0);  // twice: refused, not a double free
  EXPECT_EQ(RCV_MemFree(third), 1);
  EXPECT_EQ(receiver.live_allocations(), 0u);
}

TEST(Memory, PrintAndSPrintFormat) {
  rcvemu::testing::ScratchFolder disk;
  rcvemu::Receiver receiver(rcvemu::ReceiverConfig{.disk = disk.path()});
  char buffer[64];
  // The result is the length without the terminator: 9 characters of "/dev/pts/" and one digit.
  EXPECT_EQ(RCV_SPrint(buffer, "/dev/pts/%d", 7), 10);
  EXPECT_STREQ(buffer, "/dev/pts/7");
  RCV_Print("__builtin_new. size=%d\n", 12);
  EXPECT_EQ(receiver.console(), "__builtin_new. size=12\n");
}

}  // namespace
