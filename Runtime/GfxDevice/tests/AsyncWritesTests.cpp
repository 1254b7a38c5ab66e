/*
 * Checks how buffer writes done by jobs are started, tracked by handle and finished, using a fake
 * device that records the writes it ends. A write maps the buffer, passes the mapped memory to a
 * job through a GfxAsyncWriteOutput, and is finished by syncing its handle or by syncing
 * everything. Dynamic geometry takes the same path with one shared chunk for several items. The
 * last test covers the per-frame release and its dependence on the player settings.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "tests/support/ObjectWorld.h"

namespace async_writes_tests
{
namespace
{
void FillJob(void* userData)
{
    GfxAsyncWriteOutput* out = static_cast<GfxAsyncWriteOutput*>(userData);
    // The job also runs when no vertex memory was mapped, so the pointer has to be checked before
    // the write.
    if (out->vertexData)
        std::memset(out->vertexData, 7, size_t(out->vertexSize));
}

TEST(AsyncWrites, EntriesGrowToTheWriteIdAndSyncOnce)
{
    FakeGfxDevice device;
    GfxBufferDesc desc;
    desc.size = 64;
    GfxBuffer* vb = device.CreateBuffer(desc, nullptr, 0);
    for (int i = 0; i < 10; ++i)
        device.AllocateAsyncWriteHandle();
    // Allocating handles does not grow the entry table; a write does. Handle 200 needs index 200,
    // hence 201 entries below, although the table was resized to 10 just before.
    EXPECT_EQ(device.GetAsyncWriteState().entries.size(), 0u);

    GfxAsyncWriteOutput out{};
    // The write covers bytes 16 to 47 of the 64-byte buffer and has no index part, so byte 15 has
    // to stay 0 and indexData null.
    GfxAsyncWriteRequest request{200, &out, vb, 16, 32, nullptr, 0, 0};
    device.GetAsyncWriteState().entries.resize_initialized(10, GfxAsyncWriteState::Entry{});
    device.WriteBuffersAsync(reinterpret_cast<void*>(&FillJob), &request, 1);
    EXPECT_EQ(device.GetAsyncWriteState().entries.size(), 201u);
    EXPECT_NE(out.vertexData, nullptr);
    EXPECT_EQ(out.indexData, nullptr);

    // A handle the table never gave out does nothing; a live one finishes once.
    device.SyncAsyncWrite(200);
    EXPECT_TRUE(device.endedWrites.empty());
    const int handle = device.AllocateAsyncWriteHandle();
    // The request is reused, so it needs the new handle; its old value 200 still names the first
    // write, which stays open until SyncAllAsyncWrites.
    request.handle = handle;
    device.WriteBuffersAsync(reinterpret_cast<void*>(&FillJob), &request, 1);
    device.SyncAsyncWrite(handle);
    device.SyncAsyncWrite(handle);
    ASSERT_EQ(device.endedWrites.size(), 1u);
    EXPECT_EQ(device.endedWrites[0], 32u);
    EXPECT_EQ(static_cast<FakeBuffer*>(vb)->bytes[16], 7);
    EXPECT_EQ(static_cast<FakeBuffer*>(vb)->bytes[15], 0);
    device.SyncAllAsyncWrites(); // entry 200 of the first call
    EXPECT_EQ(device.endedWrites.size(), 2u);
    EXPECT_FALSE(device.IsAsyncWriteHandleLive(0));
    device.DeleteBuffer(vb);
}

struct SlowWrite
{
    // Has to stay the first member, and the struct has to stay standard-layout: Run casts the
    // address of this field back to the whole SlowWrite.
    GfxAsyncWriteOutput out{};
    std::atomic<bool> done{false};
    static void Run(void* userData)
    {
        // The output is the first member: the job gets its address.
        SlowWrite* write = reinterpret_cast<SlowWrite*>(static_cast<GfxAsyncWriteOutput*>(userData));
        // The delay leaves done false for a while, so a sync that returned without waiting would
        // be caught by the check on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        write->done.store(true);
    }
};

// The job runs even when there was no buffer to map, and it writes to its
// output: giving the handle back waits for it all the same.
TEST(AsyncWrites, SyncWaitsForTheJobWhenNoBufferWasMapped)
{
    CreateJobQueue("Async Write Jobs", "Async Write Worker", 2);
    FakeGfxDevice device;
    SlowWrite write;
    const int handle = device.AllocateAsyncWriteHandle();
    GfxAsyncWriteRequest request{handle, &write.out, nullptr, 0, 0, nullptr, 0, 0};
    device.WriteBuffersAsync(reinterpret_cast<void*>(&SlowWrite::Run), &request, 1);
    device.SyncAsyncWrite(handle);
    EXPECT_TRUE(write.done.load());
    // With no buffer mapped there is no buffer write to end, even though the job was waited for.
    EXPECT_TRUE(device.endedWrites.empty());

    SlowWrite second;
    request.handle = device.AllocateAsyncWriteHandle();
    request.output = &second.out;
    device.WriteBuffersAsync(reinterpret_cast<void*>(&SlowWrite::Run), &request, 1);
    device.SyncAllAsyncWrites();
    EXPECT_TRUE(second.done.load());
    DestroyJobQueue();
}

TEST(AsyncWrites, DynamicGeometryChunkLayout)
{
    // Both strides divide the 48-byte unit: the first item's 3 * 12 = 36 bytes take one unit and
    // the second's 3 * 16 = 48 bytes take one. The vertex count of 2 therefore counts units, while
    // the 6 + 3 = 9 indices are packed without gaps.
    GfxDynamicGeometryItem items[2] = {{nullptr, nullptr, 3, 6, 12, 0}, {nullptr, nullptr, 3, 3, 16, 0}};
    UInt32 vertices = 0, indices = 0;
    EXPECT_EQ(ComputeDynamicGeometryLayout(items, 2, vertices, indices), 48u);
    EXPECT_EQ(vertices, 2u);
    EXPECT_EQ(indices, 9u);

    FakeGfxDevice device;
    DynamicVBOChunk chunk;
    device.WriteDynamicGeometryAsync(nullptr, nullptr, nullptr, items, 2, kPrimitiveTriangles, &chunk);
    ASSERT_NE(chunk.vertexData, nullptr);
    EXPECT_EQ(static_cast<UInt8*>(items[1].vertexData) - static_cast<UInt8*>(items[0].vertexData), 48);
    EXPECT_EQ(static_cast<UInt16*>(items[1].indexData) - static_cast<UInt16*>(items[0].indexData), 6);
    // Two items share one chunk and count as one pending write.
    EXPECT_EQ(device.GetAsyncWriteState().pending.load(), 1);
    device.SyncAllAsyncWrites();
    EXPECT_EQ(device.GetAsyncWriteState().pending.load(), 0);
    ASSERT_EQ(device.VBO().committed.size(), 1u);
    EXPECT_EQ(device.VBO().committed[0].vertexCount, 2u);

    // All counts zero: nothing acquired, nothing pending.
    GfxDynamicGeometryItem empty[1] = {{nullptr, nullptr, 0, 0, 12, 0}};
    device.WriteDynamicGeometryAsync(nullptr, nullptr, nullptr, empty, 1, kPrimitiveTriangles, &chunk);
    EXPECT_EQ(chunk.vertexData, nullptr);
    EXPECT_EQ(device.GetAsyncWriteState().pending.load(), 0);
    EXPECT_EQ(device.VBO().committed.size(), 1u);
}

// With graphics jobs on, the frame end does not merge the vertex
// declarations the jobs made: the per-frame release of the writes does.
TEST(AsyncWrites, ReleaseMergesDeclarationsOnlyWithGraphicsJobs)
{
    struct CountingDevice : FakeGfxDevice
    {
        int releases = 0;
        void ReleaseVertexDeclarations() override { ++releases; }
    };
    StartObjectWorld([](TypeRegistry&) {});
    CountingDevice device;
    device.ReleaseAsyncWriteResources(); // no settings: jobs count as off
    EXPECT_EQ(device.releases, 0);
    PlayerSettings* settings = CreateObject<PlayerSettings>();
    SetManagerPtrInContext(kPlayerSettings, settings);
    for (bool jobs : {false, true})
    {
        settings->graphicsJobs = jobs;
        // The counter runs on across the loop, so the difference shows what this one call
        // released.
        const int before = device.releases;
        device.ReleaseAsyncWriteResources();
        EXPECT_EQ(device.releases - before, jobs ? 1 : 0) << jobs;
    }
    // Unregister before deleting, or the manager table would keep a pointer to a dead object.
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(settings);
    StopObjectWorld();
}
} // namespace
} // namespace async_writes_tests
