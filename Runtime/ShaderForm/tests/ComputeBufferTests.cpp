/*
 * Checks compute buffers against a test device that records transfers, counter sets, count copies
 * and released ids, so a test compares what reached the device with what was asked. The scope
 * object is declared ahead of the buffers in each test, so it is destroyed after them and they are
 * released while it still exists. The last test takes the device's compute support away, or the
 * device itself, and looks at the bytes read back instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/ComputeBuffer.h"
#include "Runtime/ShaderForm/tests/ComputeTestDevice.h"

namespace compute_buffer_tests
{
// The buffer holds 10 elements of 16 bytes, 160 in all. A request of 200 is cut to 160, and one of
// 40 to two whole elements, 32 bytes.
TEST(ComputeBufferTest, TransfersAreClampedToWholeElementsOfTheBuffer)
{
    ScopedComputeTestDevice scope;
    ComputeBuffer buffer(10, 16, 0);
    ASSERT_NE(buffer.GetBufferID(), 0u);
    ASSERT_EQ(scope.device.buffers.count(buffer.GetBufferID()), 1u);
    EXPECT_EQ(scope.device.buffers[buffer.GetBufferID()].bytes.size(), 160u);
    std::vector<UInt8> bytes(200, 7);
    const struct
    {
        size_t given, moved;
    } cases[] = {{200, 160}, {40, 32}, {16, 16}, {15, 0}};
    for (const auto& c : cases)
    {
        scope.device.transfers.clear();
        buffer.SetData(bytes.data(), c.given);
        buffer.GetData(bytes.data(), c.given);
        // Two entries are expected even for 15 bytes, which round down to a transfer of 0. A null
        // source or a size of 0, tried below, records no transfer at all.
        EXPECT_EQ(scope.device.transfers, (std::vector<size_t>{c.moved, c.moved})) << c.given;
    }
    scope.device.transfers.clear();
    buffer.SetData(nullptr, 16);
    buffer.SetData(bytes.data(), 0);
    EXPECT_TRUE(scope.device.transfers.empty());

    // A shape whose byte size does not fit in 64 bits still clamps right.
    ComputeBuffer huge(UInt64(1) << 62, 8, 0);
    // 2^62 elements of 8 bytes make 2^65, which wraps to 0 in 64 bits; a limit taken from that
    // product would cut the request to nothing. 200 bytes are 25 whole elements and pass uncut.
    EXPECT_EQ(huge.GetTransferSize(200), 200u);
}

TEST(ComputeBufferTest, CounterOperationsNeedCounterFlagsAndLiveBuffers)
{
    ScopedComputeTestDevice scope;
    ComputeBuffer plain(4, 4, 1);
    ComputeBuffer append(4, 4, 2);
    ComputeBuffer counter(4, 4, 4);
    ComputeBuffer arguments(4, 4, 256);
    plain.SetCounterValue(3);
    append.SetCounterValue(5);
    counter.SetCounterValue(6);
    // Only the buffers made with flags 2 and 4 reach the device, in call order; the set on the
    // plain buffer is dropped.
    EXPECT_EQ(scope.device.counterSets, (std::vector<ComputeBufferID>{append.GetBufferID(), counter.GetBufferID()}));

    ComputeBuffer::CopyCount(&plain, &arguments, 0);
    ComputeBuffer::CopyCount(&append, &arguments, 4);
    ComputeBuffer::CopyCount(&append, nullptr, 4);
    // One of the three copies gets through: the first has a source without a counter, the last a
    // null destination.
    ASSERT_EQ(scope.device.countCopies.size(), 1u);
    EXPECT_EQ(scope.device.countCopies[0].destination, arguments.GetBufferID());
    EXPECT_EQ(scope.device.countCopies[0].offset, 4u);

    // Release sets the buffer's id to 0, so the id is kept here to look it up afterwards.
    const ComputeBufferID id = arguments.GetBufferID();
    arguments.Release();
    EXPECT_EQ(arguments.GetBufferID(), 0u);
    EXPECT_EQ(scope.device.buffers.count(id), 0u);
    EXPECT_EQ(scope.device.releasedIDs, (std::vector<ComputeBufferID>{id}));
    ComputeBuffer::CopyCount(&append, &arguments, 4);
    EXPECT_EQ(scope.device.countCopies.size(), 1u);

    UInt8 destination[16] = {9};
    scope.device.transfers.clear();
    arguments.GetData(destination, sizeof(destination));
    EXPECT_EQ(destination[0], 9);
    EXPECT_TRUE(scope.device.transfers.empty());
    arguments.Release();
    // The second Release hands no id to the device, so releasing twice is harmless.
    EXPECT_EQ(scope.device.releasedIDs.size(), 1u);
}
// A device without compute shaders (and no device at all) holds no buffer:
// the elements stay in system memory, clamped as on a device, and a released
// buffer leaves the destination untouched.
TEST(ComputeBufferTest, WithoutADeviceBufferTheElementsReadBackFromSystemMemory)
{
    for (const bool device : {true, false})
    {
        SCOPED_TRACE(device);
        std::unique_ptr<ScopedComputeTestDevice> scope;
        if (device)
        {
            scope = std::make_unique<ScopedComputeTestDevice>();
            // Cleared before the buffer is constructed, so that the buffer is created without
            // compute support.
            GetGraphicsCaps().supportsComputeShaders = 0;
        }
        ComputeBuffer buffer(3, 4, 0);
        const UInt32 set[4] = {1, 2, 3, 4};
        UInt32 got[4] = {9, 9, 9, 9};
        buffer.GetData(got, sizeof(got));
        // A fresh buffer reads as zeros. Of the 16 bytes asked for, only 3 * 4 = 12 are written,
        // so the fourth value keeps its 9.
        EXPECT_EQ((std::vector<UInt32>{0, 0, 0, 9}), std::vector<UInt32>(got, got + 4));
        buffer.SetData(set, sizeof(set));
        buffer.GetData(got, sizeof(got));
        EXPECT_EQ((std::vector<UInt32>{1, 2, 3, 9}), std::vector<UInt32>(got, got + 4));
        if (scope)
        {
            EXPECT_TRUE(scope->device.transfers.empty());
        }
        buffer.Release();
        UInt32 after[2] = {7, 7};
        buffer.GetData(after, sizeof(after));
        EXPECT_EQ(7u, after[0]);
    }
}
} // namespace compute_buffer_tests
