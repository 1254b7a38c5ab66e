/*
 * Builds the process-wide table of muscle curve names, looks names up by their CRC-32 ids and
 * checks that the index found leads back to the same name. The lookups work between the build and
 * release calls; after the release the list is empty and a known name gives -1. A second test
 * registers the renames of AvatarConstant and reads back the former names of two fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Animation/ossira/MuscleCurveNameTable.h"
#include "Runtime/Animation/ossira/PredefinedNameTable.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/serialize/TypeTreeConverters.h"

namespace MuscleCurveNameTableTests
{
SInt32 IdOf(const char* name)
{
    // The lookup takes a signed id, so a CRC with its top bit set goes in as a negative number.
    return static_cast<SInt32>(CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name))));
}

TEST(MuscleCurveNameTable, NamesMapToTheirCrcIds)
{
    ossira::MuscleCurveNamesBuild();
    const dynamic_array<core::string>& names = ossira::GetMuscleCurveNameStrings();
    ASSERT_EQ(names.size(), 161u);
    struct Case
    {
        const char* name;
        SInt32 index;
    };
    // Rows on the edge of a run catch a shifted block: the left-hand finger names fill 97 to 116,
    // so the right hand's start at 117.
    const Case cases[] = {{"MotionT.x", 0},
                          {"RootQ.w", 13},
                          {"LeftFootT.x", 14},
                          {"RightHandQ.w", 41},
                          {"Spine Front-Back", 42},
                          {"Right Hand In-Out", 96},
                          {"LeftHand.Thumb.1 Stretched", 97},
                          {"LeftHand.Little.3 Stretched", 116},
                          {"RightHand.Thumb.1 Stretched", 117},
                          {"SpineTDOF.x", 137},
                          {"LeftUpperLegTDOF.y", 150},
                          {"RightShoulderTDOF.z", 160},
                          {"Hips/Spine/Chest", -1},
                          {"MotionT.w", -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(ossira::MuscleCurveIndexFromID(IdOf(c.name)), c.index) << c.name;
        // Skips the unknown names, whose -1 would read before the start of the list.
        if (c.index >= 0)
        {
            EXPECT_EQ(std::string(names[c.index].c_str()), c.name);
        }
    }
    // Every name finds itself.
    for (SInt32 i = 0; i < ossira::kMuscleCurveNameCount; ++i)
        EXPECT_EQ(ossira::MuscleCurveIndexFromID(IdOf(names[i].c_str())), i) << names[i].c_str();

    ossira::MuscleCurveNamesRelease();
    EXPECT_TRUE(ossira::GetMuscleCurveNameStrings().empty());
    EXPECT_EQ(ossira::MuscleCurveIndexFromID(IdOf("MotionT.x")), -1);
}

TEST(MuscleCurveNameTable, AvatarConstantKeepsItsFormerFieldNames)
{
    ossira::RegisterAvatarConstantRenames();
    dynamic_array<const char*> former;
    ASSERT_TRUE(GetFormerNameTable().GetFormerNames("AvatarConstant", "m_AvatarSkeleton", former));
    ASSERT_FALSE(former.empty());
    EXPECT_STREQ(former[0], "m_Skeleton");
    former.clear();
    ASSERT_TRUE(GetFormerNameTable().GetFormerNames("AvatarConstant", "m_AvatarSkeletonPose", former));
    EXPECT_STREQ(former[0], "m_SkeletonPose");
}
} // namespace MuscleCurveNameTableTests
