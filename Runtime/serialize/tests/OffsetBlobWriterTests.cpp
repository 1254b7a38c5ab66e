/*
 * Exercises a writer that lays out a blob as aligned regions joined by offsets instead of
 * addresses. A test pushes a region and writes at its cursor; a non-null pointer reserves a slot
 * and leaves a region pending, which the next push supplies as the target, and popping returns to
 * the region that holds the slot. The refusal tests reuse one region for their cases, so they
 * reset its bytes and seek the cursor before each write.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/serialize/OffsetBlobWriter.h"
#include "tests/support/LogCapture.h"

TEST(OffsetBlobWriter, RegionsAreAlignedAndZeroed)
{
    dynamic_array<UInt8> blob(kMemTempAlloc);
    blob.resize_initialized(40, 0xEE);
    OffsetBlobWriter writer(blob, 0, kTargetPlatformRunningPlayer);
    EXPECT_TRUE(writer.IsNewRegionPending());
    // The start is 40 rounded up to a multiple of 16, which is 48, and the blob ends at 48 + 12 =
    // 60. The loop below therefore covers the 8 padding bytes as well as the region.
    writer.PushRegion(12, nullptr, 16);
    EXPECT_EQ(60u, blob.size());
    EXPECT_EQ(48u, writer.GetInnermostRegion().start);
    for (size_t i = 40; i < 60; ++i)
        EXPECT_EQ(0, blob[i]) << i;
    EXPECT_FALSE(writer.IsNewRegionPending());
}

TEST(OffsetBlobWriter, PointerSlotsHoldDistancesToTheirTargets)
{
    struct Case
    {
        SInt32 platform;
        SInt32 flags;
        UInt64 slotBytes;
    } cases[] = {{kTargetPlatformRunningPlayer, 0, 8}, {9, 0, 4}, {19, 0x200, 8}, {9, 0x200, 4}};
    for (const Case& c : cases)
    {
        dynamic_array<UInt8> blob(kMemTempAlloc);
        OffsetBlobWriter writer(blob, c.flags, c.platform);
        // A top-level structure of 40 bytes with a pointer at offset 24.
        writer.PushRegion(40, nullptr, 16);
        SInt32 header[6] = {1, 2, 3, 4, 5, 6};
        writer.WriteData(header, sizeof(header));
        writer.AlignCursor(8);
        writer.WritePointer(true, 16);
        EXPECT_TRUE(writer.IsNewRegionPending());
        EXPECT_EQ(24 + c.slotBytes, writer.GetInnermostRegion().cursor);
        // The target region is placed at 48.
        writer.PushRegion(8, nullptr, 16);
        EXPECT_EQ(48u, writer.GetInnermostRegion().start);
        writer.PopRegion();
        // Starts at zero because a 4-byte slot fills only half of this variable.
        UInt64 stored = 0;
        memcpy(&stored, blob.data() + 24, c.slotBytes);
        if (c.flags & 0x200)
            stored = c.slotBytes == 8 ? __builtin_bswap64(stored) : __builtin_bswap32(static_cast<UInt32>(stored));
        // The distance is counted from the slot itself, not from the start of the blob: the target
        // at 48 minus the slot at 24.
        EXPECT_EQ(24u, stored) << c.platform;
        // A null pointer: zero, and no region is opened.
        writer.WritePointer(false, 16);
        EXPECT_FALSE(writer.IsNewRegionPending());
        UInt64 nullSlot = 1;
        memcpy(&nullSlot, blob.data() + 24 + c.slotBytes, c.slotBytes);
        EXPECT_EQ(0u, nullSlot & (c.slotBytes == 8 ? ~0ull : 0xFFFFFFFFull));
        writer.PopRegion();
        EXPECT_EQ(0u, writer.GetRegionDepth());
        EXPECT_EQ(56u, blob.size());
    }
}

TEST(OffsetBlobWriter, WritesPastTheRegionAreRefused)
{
    dynamic_array<UInt8> blob(kMemTempAlloc);
    OffsetBlobWriter writer(blob, 0, kTargetPlatformRunningPlayer);
    writer.PushRegion(8, nullptr, 8);
    const UInt8 bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct Case
    {
        UInt64 cursor;
        UInt64 size;
        bool written;
    };
    // In the 8-byte region 4 + 4 just fits, 6 + 4 = 10 does not, and a cursor at 12 is already
    // outside. A refused write stores nothing, not even the part that would fit.
    const Case cases[] = {{0, 8, true}, {0, 12, false}, {4, 4, true}, {6, 4, false}, {12, 1, false}};
    for (const Case& c : cases)
    {
        std::memset(blob.data(), 0, blob.size());
        writer.SeekCursor(c.cursor);
        LogCapture log;
        writer.WriteData(bytes, c.size);
        EXPECT_EQ(8u, blob.size()) << c.cursor << "+" << c.size;
        EXPECT_EQ(c.written ? c.cursor + c.size : c.cursor, writer.GetInnermostRegion().cursor)
            << c.cursor << "+" << c.size;
        // The source begins with 1 and the blob is zeroed, so the byte at the cursor tells a write
        // from a refusal. Cursor 12 is not used as an index, as the blob has 8 bytes.
        EXPECT_EQ(c.written ? 1 : 0, c.cursor < 8 ? blob[c.cursor] : (c.written ? 1 : 0)) << c.cursor << "+" << c.size;
    }
}

// A pointer's offset slot lies in its region like any other write: one past
// the region's end is refused with a line, the blob untouched.
TEST(OffsetBlobWriter, PointerSlotsPastTheRegionAreRefused)
{
    dynamic_array<UInt8> blob(kMemTempAlloc);
    OffsetBlobWriter writer(blob, 0, kTargetPlatformRunningPlayer);
    writer.PushRegion(12, nullptr, 8);
    struct Case
    {
        UInt64 cursor;
        bool written;
    };
    // A slot takes 8 bytes here, so 4 is the last cursor that fits in 12; from 6 it would end at
    // 14.
    const Case cases[] = {{0, true}, {4, true}, {6, false}, {12, false}, {40, false}};
    for (const Case& c : cases)
    {
        std::memset(blob.data(), 0xEE, blob.size());
        writer.SeekCursor(c.cursor);
        LogCapture log;
        writer.WritePointer(false, 8);
        EXPECT_EQ(12u, blob.size()) << c.cursor;
        EXPECT_EQ(c.written ? c.cursor + 8 : c.cursor, writer.GetInnermostRegion().cursor) << c.cursor;
        EXPECT_EQ(c.written ? 0 : 1, log.CountMessages("Blob pointer write outside its region refused.", kLogTypeError))
            << c.cursor;
        if (c.written)
            EXPECT_EQ(0, blob[c.cursor]) << c.cursor;
        else
            for (UInt8 b : blob)
                EXPECT_EQ(0xEE, b) << c.cursor;
    }
}
