/*
 * Pins memory label names and one label's number, then checks the alignment of blocks allocated
 * under a label.
 */
#include <gtest/gtest.h>

#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/memory/MemorySystem.h"

#include <cstdint>

TEST(MemoryLabel, NamesFollowTheLabelTable)
{
    struct Case
    {
        MemoryLabel label;
        const char* name;
    } cases[] = {{kMemTempLabels, "TempLabels"}, {kMemTempAlloc, "TempAlloc"}, {kMemNewDelete, "NewDelete"},
                 {kMemString, "String"},         {kMemReserved111, ""},        {kMemAssetReference, "AssetReference"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, GetMemoryLabelName(c.label)) << c.label;
    // The count is not a label itself, yet its name must be an empty string, not null.
    EXPECT_STREQ("", GetMemoryLabelName(static_cast<MemoryLabel>(kMemLabelCount)));
    EXPECT_EQ(66, kMemString);
}

TEST(MemorySystem, BlocksAreAlignedToAtLeastSixteen)
{
    for (size_t align : {1u, 4u, 8u, 16u, 64u})
    {
        void* p = AllocateWithLabel(24, align, kMemDefault);
        ASSERT_NE(nullptr, p);
        // Alignments below 16 are raised to 16, so a request for 4 is checked against 16 and 64
        // against 64.
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % (align < 16 ? 16 : align));
        FreeWithLabel(p, kMemDefault);
    }
}
