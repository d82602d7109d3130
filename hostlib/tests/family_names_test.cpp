/*
 * Checks that the three family names and system types map onto each other, and what comes back for
 * numbers and texts that belong to no family.
 */
#include "hostlib/family_names.h"

#include <gtest/gtest.h>

namespace {

TEST(FamilyNames, NamesAndSystemTypesMatchBothWays) {
  for (std::uint32_t type : {5u, 6u, 7u}) EXPECT_EQ(hostlib::family_system_type(hostlib::family_name(type)), type);
  EXPECT_STREQ(hostlib::family_name(6), "terrestrial");
  EXPECT_STREQ(hostlib::family_name(4), "?");
  EXPECT_STREQ(hostlib::family_name(8, "cable"), "cable");
  EXPECT_EQ(hostlib::family_system_type("Satellite"), std::nullopt);
  EXPECT_EQ(hostlib::family_system_type(""), std::nullopt);
}

}  // namespace
