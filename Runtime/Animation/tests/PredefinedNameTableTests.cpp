/*
 * Compares the predefined name table with CRC-32 values from zlib, asks for an id from two threads
 * at once, and checks a few starting values of the tables beside it. The ids come from
 * GetPredefinedNameID, while the table rows are read here for their names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <zlib.h>

#include "Runtime/Animation/ossira/PredefinedNameTable.h"

namespace PredefinedNameTableTests
{
UInt32 ZlibCrc(const char* text)
{
    return static_cast<UInt32>(crc32(0, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))));
}

TEST(PredefinedNameTable, IdsAreTheCrcOfTheNames)
{
    const ossira::PredefinedName* table = ossira::GetPredefinedNameTable();
    for (UInt32 i = 0; i < ossira::kPredefinedNameCount; ++i)
    {
        // Stops before strlen could be given a null name.
        ASSERT_NE(nullptr, table[i].name) << i;
        EXPECT_EQ(ZlibCrc(table[i].name), ossira::GetPredefinedNameID(i)) << table[i].name;
    }
    EXPECT_STREQ("T", table[0].name);
    EXPECT_STREQ("GravityWeight", table[ossira::kGravityWeightNameIndex].name);
    EXPECT_STREQ("LeftFoot.WeightT", table[67].name);
    EXPECT_STREQ("DynamicCurve", table[102].name);
}

TEST(PredefinedNameTable, ConcurrentFirstCallsAgree)
{
    UInt32 ids[2] = {};
    // Each thread writes its own element, and the joins come before the reads, so the test adds no
    // race of its own.
    std::thread a([&] { ids[0] = ossira::GetPredefinedNameID(ossira::kGravityWeightNameIndex); });
    std::thread b([&] { ids[1] = ossira::GetPredefinedNameID(ossira::kGravityWeightNameIndex); });
    a.join();
    b.join();
    EXPECT_EQ(ZlibCrc("GravityWeight"), ids[0]);
    EXPECT_EQ(ids[0], ids[1]);
}

TEST(PredefinedNameTable, EulerSignsAndMuscleNamesStartAsGiven)
{
    EXPECT_EQ(ossira::math::float4(-1, 1, -1, 1), ossira::EulerSignTable[0][1]);
    EXPECT_EQ(ossira::math::float4(1, -1, 1, 1), ossira::EulerSignTable[5][0]);
    EXPECT_EQ(ossira::math::float4(1, 1, 1, -1), ossira::EulerSignTable[5][1]);
    // Holds only while no earlier test in the process has left the muscle names built.
    EXPECT_TRUE(ossira::GetMuscleCurveNameStrings().empty());
}
} // namespace PredefinedNameTableTests
