// Lookup of the firmware's exported symbols in the running process.

#include <gtest/gtest.h>

#include "platform/firmware_symbols.h"
#include "support/plugin_receiver.h"

extern "C" RcvTaskWord _rcvTask[];
extern "C" uint32_t _curRcvTask;
extern "C" uint16_t _powerOnSrc;

namespace {

TEST(FirmwareSymbols, FindsExportedNamesAndNothingElse) {
  EXPECT_EQ(TryResolve("_rcvTask"), static_cast<void*>(_rcvTask));
  EXPECT_EQ(TryResolve("listwarden_no_such_symbol"), nullptr);
  // A failed lookup leaves no error behind that would spoil the next one.
  EXPECT_EQ(TryResolve("_curRcvTask"), static_cast<void*>(&_curRcvTask));
}

TEST(FirmwareSymbols, AccessorsGiveTheVariablesAddresses) {
  listwarden::testing::PluginReceiver box;
  EXPECT_EQ(FIS_vRCVTable(), _rcvTask);
  EXPECT_EQ(FIS_vCurRcvTask(), &_curRcvTask);
  EXPECT_EQ(FIS_vBootReason(), &_powerOnSrc);
  EXPECT_NE(FIS_fwPutDevEvt(), nullptr);
}

}  // namespace

namespace {

// A block accessor follows the firmware's pointer variable, not the value it once had.
TEST(FirmwareSymbols, BlockAccessorFollowsThePointerVariable) {
  listwarden::testing::PluginReceiver box;
  auto** variable = static_cast<byte**>(TryResolve("_tvSvc"));
  if (variable == nullptr) GTEST_SKIP() << "the emulated firmware exports no _tvSvc yet";
  byte* const saved = *variable;
  byte block[32] = {};
  *variable = block;
  EXPECT_EQ(FIS_vFlashBlockTVServices(), block);
  *variable = nullptr;
  EXPECT_EQ(FIS_vFlashBlockTVServices(), nullptr);
  *variable = saved;
}

}  // namespace
