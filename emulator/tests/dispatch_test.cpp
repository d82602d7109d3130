// Event dispatch through the handler word, RCV_Exit, generated events and power-down, driven by a
// small plug-in linked into the test.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <vector>

#include "platform/firmware_exports.h"
#include "receiver.h"
#include "scratch_disk.h"

namespace {

using rcvemu::Receiver;
using rcvemu::ReceiverConfig;
using rcvemu::StopReason;

struct Event {
  dword code;
  dword param1;
  dword tick;
  bool operator==(const Event&) const = default;
};

// Larger than 16 bits can hold: a param1 cut to a word would arrive as 30 and fail the
// comparisons.
constexpr dword kKey = 65566;

// The probe's functions are handed over as plain addresses and cannot capture anything, so what
// they record and the callbacks they run are globals.
std::vector<Event> g_seen;
std::function<void(const Event&)> g_onEvent;
std::function<void()> g_onMain;

// Stores the event before running the callback, so a callback already finds its own event in
// g_seen. Only the low 16 bits of the event word are kept as the code. A key returns 0, which
// press() passes back to the test; other events return param1.
dword probe_handler(dword event, dword param1, dword) {
  const Event seen{event & 0xFFFF, param1, RCV_GetTick()};
  g_seen.push_back(seen);
  if (g_onEvent) g_onEvent(seen);
  return event == RCV_EVT_KEY ? 0 : param1;
}

dword probe_main() {
  if (g_onMain) g_onMain();
  return 1;
}

// Fills the record as a plug-in's init does: main in word 0, the event handler in word 1.
dword probe_init(RcvTaskWord* record) {
  record[0] = reinterpret_cast<RcvTaskWord>(&probe_main);
  record[1] = reinterpret_cast<RcvTaskWord>(&probe_handler);
  return 0;
}

// Returns a reference into the live task table, so assigning to it replaces the running plug-in's
// handler.
RcvTaskWord& handler_word() {
  auto* table = static_cast<RcvTaskWord*>(dlsym(RTLD_DEFAULT, "_rcvTask"));
  auto* index = static_cast<uint32_t*>(dlsym(RTLD_DEFAULT, "_curRcvTask"));
  return table[*index * RCV_TASK_WORDS + RCV_TASK_HANDLER_WORD];
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals outlast a test, and a callback may hold references to the previous test's
    // locals, so everything is reset before the next one.
    g_seen.clear();
    g_onEvent = nullptr;
    g_onMain = nullptr;
  }
  void start() { ASSERT_TRUE(receiver.start_linked(&probe_init)); }

  rcvemu::testing::ScratchFolder disk;
  // Built after disk, whose path it takes. An idle pace of 5 gives one idle event for every 5
  // ticks, the figure the tick counts below rest on.
  Receiver receiver{ReceiverConfig{.disk = disk.path(), .idlePace = 5}};
};

TEST_F(Dispatch, SymbolsAreFoundByNameAndTheRunningIndexIsNotZero) {
  for (const char* name : {"_rcvTask", "_curRcvTask", "_powerOnSrc", "PutDevEvt", "RCV_GetTick", "RCV_Hdd_Fopen"})
    EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
  EXPECT_NE(*static_cast<uint32_t*>(dlsym(RTLD_DEFAULT, "_curRcvTask")), 0u);
}

TEST_F(Dispatch, IdleEventsComeAtThePace) {
  start();
  const dword first = receiver.tick();
  // 20 ticks at a pace of 5 give four idle events, at first + 5, + 10, + 15 and + 20; none comes
  // at the starting tick itself.
  receiver.run_ticks(20);
  ASSERT_EQ(g_seen.size(), 4u);
  EXPECT_EQ(g_seen[0], (Event{RCV_EVT_IDLE, 0, first + 5}));
  EXPECT_EQ(g_seen[3].tick, first + 20);
  EXPECT_FALSE(receiver.stopped());
}

TEST_F(Dispatch, EventsGoThroughTheHandlerWordSoAHookSeesThem) {
  start();
  // Static, because the hook is a lambda turned into a plain function pointer and so cannot
  // capture locals.
  static RcvEventHandler original;
  static std::vector<dword> hooked;
  original = reinterpret_cast<RcvEventHandler>(handler_word());
  handler_word() = reinterpret_cast<RcvTaskWord>(+[](dword event, dword param1, dword param2) -> dword {
    hooked.push_back(param1);
    return original(event, param1 + 1, param2);
  });
  // The hook sees kKey and passes on kKey + 1, so the probe's record proves that the event went
  // through both. The 0 returned is the probe's answer to a key.
  EXPECT_EQ(receiver.press(kKey), 0u);
  ASSERT_EQ(hooked.size(), 1u);
  EXPECT_EQ(hooked[0], kKey);
  EXPECT_EQ(g_seen.back(), (Event{RCV_EVT_KEY, kKey + 1, receiver.tick()}));
}

TEST_F(Dispatch, ExitEndsThePluginAfterTheEventInProgress) {
  start();
  bool ranOn = false;
  // RCV_Exit returns to its caller, so the rest of the handler still runs and sets ranOn. The
  // plug-in ends only after that, which is why g_seen keeps the single event from press(1).
  g_onEvent = [&](const Event& e) {
    if (e.code != RCV_EVT_KEY) return;
    RCV_Exit();
    RCV_GenerateEvent(RCV_EVT_KEY, 7, 7);  // dropped: the plug-in is gone by then
    ranOn = true;
  };
  receiver.press(1);
  EXPECT_TRUE(ranOn);
  EXPECT_TRUE(receiver.stopped());
  EXPECT_EQ(receiver.stop_reason(), StopReason::plugin_exit);
  receiver.run_ticks(50);
  receiver.press(2);
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(Dispatch, ExitDuringMainEndsThePluginBeforeAnyEvent) {
  // Set before start(), as the probe's main has to find it when it runs.
  g_onMain = [] { RCV_Exit(); };
  start();
  receiver.run_ticks(10);
  EXPECT_EQ(receiver.stop_reason(), StopReason::plugin_exit);
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(Dispatch, GeneratedEventsFollowTheCurrentEventInOrder) {
  start();
  g_onEvent = [](const Event& e) {
    if (e.code == RCV_EVT_KEY && e.param1 == 100) {
      RCV_GenerateEvent(RCV_EVT_KEY, 101, 101);
      RCV_GenerateEvent(RCV_EVT_KEY, 102, 102);
      EXPECT_EQ(g_seen.size(), 1u);  // not delivered inside the current event
    }
  };
  // Both generated events are delivered before press returns, in the order they were made, so no
  // further ticks are needed here.
  receiver.press(100);
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[1].param1, 101u);
  EXPECT_EQ(g_seen[2].param1, 102u);
}

TEST_F(Dispatch, PowerDownEventStopsTheReceiver) {
  start();
  using PutDevEvtFunction = dword (*)(word, dword);
  auto putDevEvt = reinterpret_cast<PutDevEvtFunction>(dlsym(RTLD_DEFAULT, "PutDevEvt"));
  g_onEvent = [&](const Event& e) {
    if (e.code == RCV_EVT_KEY) putDevEvt(SHUTDOWN_EVENT, 0);
  };
  // Idle events alone must not stop the receiver; only the key makes the handler send the shutdown
  // event.
  receiver.run_ticks(10);
  EXPECT_FALSE(receiver.stopped());
  receiver.press(3);
  EXPECT_TRUE(receiver.powered_down());
  EXPECT_EQ(receiver.stop_reason(), StopReason::power_down);
}

TEST_F(Dispatch, RunUntilStopsWhenThePredicateHolds) {
  start();
  // 50 is a multiple of the idle pace, so the clock lands exactly on target after ten steps.
  // Another distance would overshoot and fail the equality below.
  const dword target = receiver.tick() + 50;
  EXPECT_TRUE(receiver.run_until([&] { return receiver.tick() >= target; }, 1000));
  EXPECT_EQ(receiver.tick(), target);
  EXPECT_FALSE(receiver.run_until([] { return false; }, 12));
  EXPECT_EQ(receiver.tick(), target + 10);  // whole idle steps of 5 within the 12 ticks
}

TEST_F(Dispatch, StateAndVersionReachThePlugin) {
  receiver.set_state(5, 32);
  dword state = 0, subState = 0;
  RCV_GetState(&state, &subState);
  EXPECT_EQ(state, 5u);
  EXPECT_EQ(subState, 32u);
  EXPECT_EQ(RCV_GetVersion(), 0x1234u);
}

TEST(Load, AMissingPluginIsReportedAndNothingRuns) {
  rcvemu::testing::ScratchFolder disk;
  Receiver receiver(ReceiverConfig{.disk = disk.path()});
  EXPECT_FALSE(receiver.start_plugin(disk.path() / "none.so"));
  EXPECT_EQ(receiver.stop_reason(), StopReason::load_failed);
  EXPECT_NE(receiver.console().find("cannot load the plug-in"), std::string::npos);
}

TEST(Load, BootReasonIsTheFirmwareVariable) {
  rcvemu::testing::ScratchFolder disk;
  auto* bootReason = static_cast<uint16_t*>(dlsym(RTLD_DEFAULT, "_powerOnSrc"));
  ASSERT_NE(bootReason, nullptr);
  {
    // The inner block destroys this receiver before the next is built. The variable's address is
    // looked up once and must serve both.
    Receiver receiver(ReceiverConfig{.disk = disk.path(), .boot = rcvemu::BootReason::timer});
    EXPECT_EQ(*bootReason, 2);
  }
  Receiver receiver(ReceiverConfig{.disk = disk.path(), .boot = rcvemu::BootReason::user});
  EXPECT_NE(*bootReason, 2);
}

}  // namespace
