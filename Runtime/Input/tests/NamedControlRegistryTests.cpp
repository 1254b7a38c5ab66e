/*
 * Checks that names and controls stay paired one to one: naming a control again drops its old
 * name, and giving a name to another control takes it from the first.
 */
#include <gtest/gtest.h>

#include "Runtime/Input/NamedControlRegistry.h"

namespace named_control_registry_tests
{
TEST(NamedControlRegistry, AControlKeepsOneNameAndANameOneControl)
{
    NamedControlRegistry registry;
    EXPECT_EQ(core::string(), registry.GetName(42));
    EXPECT_EQ(nullptr, registry.Find(core::string("A")));
    registry.SetName(core::string("A"), 7, -1);
    registry.SetName(core::string("B"), 7, 3);
    // Control 7 was renamed to B, so the lookup by its old name must fail as well.
    EXPECT_EQ(nullptr, registry.Find(core::string("A")));
    ASSERT_NE(nullptr, registry.Find(core::string("B")));
    EXPECT_EQ(3, registry.Find(core::string("B"))->windowID);
    EXPECT_EQ(core::string("B"), registry.GetName(7));
    // The name moves to control 9.
    registry.SetName(core::string("B"), 9, -1);
    EXPECT_EQ(9, registry.Find(core::string("B"))->controlID);
    EXPECT_EQ(-1, registry.Find(core::string("B"))->windowID);
    EXPECT_EQ(core::string(), registry.GetName(7));
}
} // namespace named_control_registry_tests
