// Before every test the plug-in's state goes back to what a newly loaded plug-in has, so the
// suites pass in one process as well as one process per test: the receiver of an earlier test is
// gone, and nothing it left may reach the next one.

#include <gtest/gtest.h>

#include "core/plugin_state.h"

namespace {

class PluginStateReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ListwardenResetState(); }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new PluginStateReset);
  return true;
}();

}  // namespace
