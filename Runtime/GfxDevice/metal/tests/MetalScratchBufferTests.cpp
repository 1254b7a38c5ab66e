/*
 * Checks where MetalScratchBuffer takes its memory from, with the current and the completed frame
 * number moved by hand. A chunk is stamped with the frame that uses it, joins the free queue when
 * a later frame first allocates, and becomes reusable once the completed frame is past its stamp.
 * A scratch buffer destroyed with a chunk in flight leaves it on the shared retired list, which
 * the fixture empties at the end.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/metal/tests/MetalTestDevice.h"
#include "platform/metal/MetalResources.h"

namespace
{
const int kMiB = 1 << 20;

struct ScratchBuffer : ::testing::Test
{
    ScopedMetalDeviceObject metal;
    MetalRetiredChunks retired;
    // The destructor body runs before the members are destroyed, so the device in metal still
    // exists while the chunks are released.
    ~ScratchBuffer() override { ReleaseRetiredScratchChunks(retired, true); }
};

TEST_F(ScratchBuffer, TheFirstAllocationOfAFrameTakesANewChunkAndQueuesThePreviousOne)
{
    MetalScratchBuffer scratch(0, 4 * kMiB, 16, 4, &retired);
    ScratchAllocation a;
    ASSERT_NE(nullptr, scratch.Allocate(100, &a, 0));
    EXPECT_EQ(0u, a.offset);
    EXPECT_EQ(4u * kMiB, a.buffer->length());
    EXPECT_EQ("ScratchBuffer0_0", a.buffer->label());
    const ScratchChunk* first = scratch.GetCurrentChunk();
    AdvanceMetalFrameNumber();
    ScratchAllocation b;
    scratch.Allocate(100, &b, 0);
    EXPECT_NE(first, scratch.GetCurrentChunk());
    EXPECT_EQ(0u, b.offset);
    ASSERT_EQ(1u, scratch.GetFreeChunkCount());
    EXPECT_EQ(first, scratch.GetFreeChunks().back());
    // An allocation returned through the out-parameter carries a buffer reference that the caller
    // has to release. Tests that pass nullptr for it have nothing to release.
    mtl::Release(a.buffer);
    mtl::Release(b.buffer);
}

TEST_F(ScratchBuffer, ABigRequestGetsThePowerOfTwoAboveAndAlignmentNeedNotBeAPowerOfTwo)
{
    MetalScratchBuffer scratch(0, 4 * kMiB, 16, 4, &retired);
    ScratchAllocation big;
    ASSERT_NE(nullptr, scratch.Allocate(5 * kMiB, &big, 0));
    EXPECT_EQ(8u * kMiB, big.buffer->length());
    mtl::Release(big.buffer);

    MetalScratchBuffer small(1, 4096, 16, 4, &retired);
    small.Allocate(100, nullptr, 0);
    ScratchAllocation aligned;
    // The first 100 bytes are taken, so the next multiple of 12 is 108. Rounding with a mask, (100
    // + 11) & ~11, would give 100, which is not a multiple of 12.
    UInt8* p = static_cast<UInt8*>(small.Allocate(8, &aligned, 12));
    EXPECT_EQ(108u, aligned.offset);
    EXPECT_EQ(aligned.contents + 108, p);
    mtl::Release(aligned.buffer);
}

TEST_F(ScratchBuffer, AChunkStampedWithTheCompletedFrameIsNotYetReusable)
{
    MetalScratchBuffer scratch(0, 4096, 16, 4, &retired);
    scratch.Allocate(16, nullptr, 0);
    const ScratchChunk* first = scratch.GetCurrentChunk(); // stamped 1
    AdvanceMetalFrameNumber();
    SetMetalCompletedFrameNumber(1);
    scratch.Allocate(16, nullptr, 0);
    EXPECT_NE(first, scratch.GetCurrentChunk());
    AdvanceMetalFrameNumber();
    // The first chunk's stamp 1 is now below the completed frame 2, while the second chunk's stamp
    // 2 only equals it, so the first is the one taken.
    SetMetalCompletedFrameNumber(2);
    scratch.Allocate(16, nullptr, 0);
    EXPECT_EQ(first, scratch.GetCurrentChunk());
}

TEST_F(ScratchBuffer, AFullQueueWithNothingReusableRecyclesItsOldestChunk)
{
    MetalScratchBuffer scratch(0, 4096, 2, 1, &retired);
    for (int i = 0; i < 2; ++i)
    {
        scratch.Allocate(16, nullptr, 0);
        AdvanceMetalFrameNumber();
    }
    ASSERT_EQ(1u, scratch.GetFreeChunkCount());
    const ScratchChunk* oldest = scratch.GetFreeChunks().front();
    const int buffersBefore = metal.device->buffersCreated();
    // The current chunk joins the queue, which is then full.
    scratch.Allocate(16, nullptr, 0);
    EXPECT_EQ(oldest, scratch.GetCurrentChunk());
    // The chunk record is recycled but its buffer is not: no frame was marked completed, so the
    // GPU may still be using the old buffer.
    EXPECT_EQ(buffersBefore + 1, metal.device->buffersCreated());
    EXPECT_EQ(1u, scratch.GetFreeChunkCount());
}

TEST_F(ScratchBuffer, TheTrimFreesAThirdOfTheSpareChunksOncePerSixtyFrames)
{
    MetalScratchBuffer scratch(0, 4096, 16, 4, &retired);
    // A chunk a frame over eight frames (3 spare chunks wanted): seven
    // queued, all completed.
    for (int i = 0; i < 8; ++i)
    {
        scratch.Allocate(16, nullptr, 0);
        scratch.OnFrame();
        AdvanceMetalFrameNumber();
    }
    SetMetalCompletedFrameNumber(MetalFrameNumber());
    ASSERT_EQ(7, scratch.CountReusableChunks());
    ASSERT_EQ(3, scratch.GetWantedSpareCount());
    // With the eight calls above this makes 59 OnFrame calls, one short of the trim.
    for (int i = 0; i < 51; ++i)
    {
        scratch.OnFrame();
        AdvanceMetalFrameNumber();
    }
    EXPECT_EQ(7u, scratch.GetFreeChunkCount());
    scratch.OnFrame(); // the 60th frame: (7 - 1) / 3 chunks go
    EXPECT_EQ(5u, scratch.GetFreeChunkCount());
    AdvanceMetalFrameNumber();
    for (int i = 0; i < 30; ++i)
    {
        scratch.OnFrame();
        AdvanceMetalFrameNumber();
    }
    EXPECT_EQ(5u, scratch.GetFreeChunkCount());
}

TEST_F(ScratchBuffer, AChunkInFlightAtDestructionIsFreedByTheDeviceOnAFrameOfTen)
{
    {
        MetalScratchBuffer scratch(4, 4096, 1, 1, &retired);
        scratch.Allocate(16, nullptr, 0);
    }
    ASSERT_EQ(1u, retired.size());
    for (int frame = 2; frame <= 9; ++frame)
        AdvanceMetalFrameNumber();
    SetMetalCompletedFrameNumber(8);
    // The chunk's frame 1 is already behind the completed frame 8, so it is the frame number 9
    // alone that holds the release back.
    ReleaseRetiredScratchChunks(retired, false); // frame 9
    EXPECT_EQ(1u, retired.size());
    AdvanceMetalFrameNumber(); // frame 10
    ReleaseRetiredScratchChunks(retired, false);
    EXPECT_EQ(0u, retired.size());
}

TEST_F(ScratchBuffer, NoBufferMeansANullAllocation)
{
    MetalScratchBuffer scratch(0, 4096, 16, 4, &retired);
    metal.device->SetBufferCreationFails(true);
    ScratchAllocation a;
    EXPECT_EQ(nullptr, scratch.Allocate(16, &a, 0));
    EXPECT_EQ(nullptr, a.buffer);
}
} // namespace
