// The script-export attributes: optional flags and the presets of the type
// attribute's modes.
#include <gtest/gtest.h>

#include "game/JsRuntime/JsExportAttributes.h"

namespace js_export_attributes_tests
{
TEST(ScriptTypeAttributeTest, ModePresets)
{
    const int kCommon[] = {9, 2, 5, 8, 6, 13, 14, 16, 17};
    // Mode 2, and modes outside 0..4, set nothing: flag 15 reads true, every
    // other flag false, and none is set.
    for (int32_t mode : {2, 5, -1})
    {
        ScriptTypeAttribute attribute(mode);
        EXPECT_EQ(mode, attribute.mode);
        for (int n = 1; n <= 27; ++n)
        {
            EXPECT_FALSE(attribute.IsFlagSet(n)) << mode << " flag " << n;
            EXPECT_EQ(n == 15, attribute.GetFlag(n)) << mode << " flag " << n;
        }
    }
    ScriptTypeAttribute mode0(0), mode1(1);
    for (int n : kCommon)
        EXPECT_TRUE(mode0.GetFlag(n) && mode1.GetFlag(n)) << n;
    EXPECT_TRUE(mode0.IsFlagSet(19) && !mode0.GetFlag(19));
    EXPECT_TRUE(mode0.GetFlag(12) && !mode0.GetFlag(11));
    EXPECT_TRUE(mode1.GetFlag(11) && !mode1.GetFlag(12));
    // Mode 3: flag 15 off, flag 3 on, flags 11 and 4 on with the common set.
    ScriptTypeAttribute mode3(3);
    EXPECT_FALSE(mode3.GetFlag(15));
    EXPECT_TRUE(mode3.GetFlag(3) && mode3.GetFlag(4) && mode3.GetFlag(11) && mode3.GetFlag(9));
    // Mode 4 runs its own presets only.
    ScriptTypeAttribute mode4(4);
    for (int n : {2, 5, 6, 9})
        EXPECT_FALSE(mode4.IsFlagSet(n)) << n;
    EXPECT_TRUE(mode4.GetFlag(11) && mode4.GetFlag(8) && mode4.GetFlag(22) && mode4.IsFlagSet(19));
    // The attribute data, set after construction, wins over a preset.
    mode3.SetFlag(3, false);
    mode3.SetFlag(15, true);
    EXPECT_FALSE(mode3.GetFlag(3));
    EXPECT_TRUE(mode3.GetFlag(15));
    ScriptTypeAttribute plain;
    EXPECT_FALSE(plain.hasMode);
    EXPECT_FALSE(plain.IsFlagSet(15));
}

TEST(ScriptMemberAttributesTest, FlagDefaults)
{
    ScriptMethodAttribute method;
    EXPECT_TRUE(method.GetFlag(10));
    EXPECT_FALSE(method.IsFlagSet(10));
    method.SetFlag(10, false);
    EXPECT_FALSE(method.GetFlag(10));
    EXPECT_TRUE(method.IsFlagSet(10));
    ScriptPropertyAttribute property;
    EXPECT_TRUE(property.GetFlag(3));
    EXPECT_FALSE(property.GetFlag(1));
    ScriptMemberFlagsAttribute memberFlags;
    memberFlags.SetFlag(1, true);
    EXPECT_TRUE(memberFlags.GetFlag(1) && !memberFlags.GetFlag(2) && !memberFlags.GetFlag(3));
}
} // namespace js_export_attributes_tests
