/*
 * Runs the GL buffer class and its pool on a live OpenGL ES device and checks both the bytes that
 * reach storage and the driver calls spent on them. The fixture swaps three entries of the
 * wrapper's function table for shims that count and then forward, and tests read the counts.
 * Buffers come from the pool singleton and go back through Release. Frame ends then decide when a
 * released buffer becomes free and when a free one is deleted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/core/log/LogRepeatBound.h"
#include "tests/support/LogCapture.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace data_buffer_gles_tests
{
namespace
{
// Counts the buffer-storage calls that reach the driver, then forwards them.
struct BufferCalls
{
    // bufferDataWithData is the part of bufferData that came with a pointer; deleteBuffers counts
    // names, not calls.
    int bufferData = 0, bufferDataWithData = 0, bufferSubData = 0, deleteBuffers = 0;
    GLFunctions real;
};
// GL entry points are plain functions with no user argument, so the shims find the running test's
// counters here. Set in SetUp, null again after TearDown.
BufferCalls* gCalls = nullptr;

void GL_APIENTRY CountBufferData(GLenum t, GLsizeiptr s, const void* d, GLenum u)
{
    ++gCalls->bufferData;
    gCalls->bufferDataWithData += d != nullptr;
    gCalls->real.glBufferData(t, s, d, u);
}
void GL_APIENTRY CountBufferSubData(GLenum t, GLintptr o, GLsizeiptr s, const void* d)
{
    ++gCalls->bufferSubData;
    gCalls->real.glBufferSubData(t, o, s, d);
}
void GL_APIENTRY CountDeleteBuffers(GLsizei n, const GLuint* names)
{
    gCalls->deleteBuffers += n;
    gCalls->real.glDeleteBuffers(n, names);
}

class DataBuffers : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; going on would use a
        // wrapper that may not exist.
        if (HasFatalFailure())
            return;
        // The forwarding table and the counter pointer come first, because once the shims are in,
        // a buffer call through the wrapper uses both.
        calls.real = realGL;
        gCalls = &calls;
        wrapper->gl.glBufferData = &CountBufferData;
        wrapper->gl.glBufferSubData = &CountBufferSubData;
        wrapper->gl.glDeleteBuffers = &CountDeleteBuffers;
        pool = &DataBufferPoolGLES::Get();
    }
    void TearDown() override
    {
        // The pool goes first: deleting its buffers still needs the GL context, and the delete
        // shim still dereferences gCalls.
        DataBufferPoolGLES::Destroy();
        gCalls = nullptr;
        GLESDeviceTest::TearDown();
    }

    // Copies a range out through a read mapping. If Map fails, the test is marked failed but runs
    // on, and the returned bytes are zeros.
    std::vector<UInt8> ReadBack(DataBufferGLES& buffer, UInt64 offset, UInt64 length)
    {
        std::vector<UInt8> bytes(length);
        const void* mapped = buffer.Map(offset, length, GL_MAP_READ_BIT);
        EXPECT_NE(mapped, nullptr);
        if (mapped)
            std::memcpy(bytes.data(), mapped, length);
        buffer.Unmap();
        return bytes;
    }

    // Without fences the pool counts a frame finished four frame ends later.
    void DisableFences() { GetGraphicsCaps().gles.hasLevel30Features = 0; }

    BufferCalls calls;
    DataBufferPoolGLES* pool = nullptr;
};

// Makes bytes that step by 7 modulo 256. As 7 is odd, no value repeats within 256 bytes, so data
// at a wrong offset shows. With seed 3, index 37 wraps from 262 to 6.
std::vector<UInt8> Pattern(size_t size, UInt8 seed)
{
    std::vector<UInt8> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = UInt8(seed + i * 7);
    return bytes;
}
} // namespace

TEST_F(DataBuffers, WholeUploadOnFreshBufferIsOneBufferDataWithTheBytes)
{
    const std::vector<UInt8> data = Pattern(256, 3);
    // Without the clear flag Acquire hands out a buffer with no GL name or storage; the first
    // write or mapping creates both.
    DataBufferGLES* buffer = pool->Acquire(256, kDataBufferStaticVertex, false);
    EXPECT_FALSE(buffer->IsAllocated());
    EXPECT_EQ(buffer->GetName(), 0u);
    // An upload covering the full size passes its pointer to glBufferData, so allocation and
    // contents take one call.
    buffer->Upload(0, 256, data.data());
    EXPECT_EQ(calls.bufferData, 1);
    EXPECT_EQ(calls.bufferDataWithData, 1);
    EXPECT_EQ(calls.bufferSubData, 0);
    EXPECT_TRUE(buffer->IsAllocated());
    EXPECT_NE(buffer->GetName(), 0u);
    EXPECT_EQ(buffer->GetAllocFrame(), pool->GetCurrentFrame());
    EXPECT_EQ(ReadBack(*buffer, 0, 256), data);
    buffer->Release();
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

TEST_F(DataBuffers, PartialUploadAllocatesWholeBufferThenWritesTheRange)
{
    const std::vector<UInt8> data = Pattern(16, 40);
    DataBufferGLES* buffer = pool->Acquire(64, kDataBufferDynamicIndex, false);
    // Moves the pool past the frame of Acquire, so the write-frame check below can pass only if
    // Upload itself stamps the buffer.
    pool->OnFrameEnd();
    buffer->Upload(32, 16, data.data());
    EXPECT_EQ(calls.bufferData, 1);
    EXPECT_EQ(calls.bufferDataWithData, 0);
    EXPECT_EQ(calls.bufferSubData, 1);
    EXPECT_EQ(buffer->GetSize(), 64u);
    EXPECT_EQ(buffer->GetLastWriteFrame(), pool->GetCurrentFrame());
    EXPECT_EQ(ReadBack(*buffer, 32, 16), data);

    // A second upload keeps the storage: the same GL name is written in place.
    const UInt32 name = buffer->GetName();
    buffer->Upload(0, 16, data.data());
    EXPECT_EQ(calls.bufferData, 1);
    EXPECT_EQ(buffer->GetName(), name);
    buffer->Release();
}

TEST_F(DataBuffers, RangesOutsideTheBufferAreRefusedBeforeGL)
{
    LogCapture capture;
    const std::vector<UInt8> data = Pattern(64, 1);
    DataBufferGLES* buffer = pool->Acquire(64, kDataBufferCompute, false);
    DataBufferGLES* other = pool->Acquire(64, kDataBufferCompute, false);
    // The source gets storage first, so a refused copy is down to its range and not to an empty
    // source.
    other->Upload(0, 64, data.data());
    const int before = calls.bufferData + calls.bufferSubData;

    struct Range
    {
        UInt64 offset, size;
    };
    // 60 + 8 passes the end at 64, and 65 is past it even for zero bytes. The last two wrap in 64
    // bits: 8 + (2^64 - 5) gives 3 and (2^64 - 1) + 2 gives 1, which a plain check of offset +
    // size against 64 would let through.
    const Range bad[] = {{60, 8}, {65, 0}, {8, ~UInt64(0) - 4}, {~UInt64(0), 2}};
    for (const Range& r : bad)
    {
        // Each range's lines are counted apart from the repeat bound's.
        ResetLogRepeats();
        buffer->Upload(r.offset, r.size, data.data());
        EXPECT_EQ(buffer->Map(r.offset, r.size, GL_MAP_WRITE_BIT), nullptr);
        // The bad range is tried on the source side, then on the destination side, hence eight
        // copy errors for four ranges.
        buffer->CopyFrom(*other, r.offset, 0, r.size);
        buffer->CopyFrom(*other, 0, r.offset, r.size);
    }
    EXPECT_EQ(calls.bufferData + calls.bufferSubData, before);
    EXPECT_FALSE(buffer->IsAllocated());
    EXPECT_EQ(capture.CountMessages("upload range outside the buffer", kLogTypeError), 4);
    EXPECT_EQ(capture.CountMessages("map range outside the buffer", kLogTypeError), 4);
    EXPECT_EQ(capture.CountMessages("copy range outside the buffers", kLogTypeError), 8);
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
    buffer->Release();
    other->Release();
}

TEST_F(DataBuffers, MapWriteStampsTheFrameAndReadOnlyMappingDoesNot)
{
    DataBufferGLES* buffer = pool->Acquire(128, kDataBufferDynamicVertex, false);
    UInt8* mapped = static_cast<UInt8*>(buffer->Map(0, 128, GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT));
    ASSERT_NE(mapped, nullptr);
    EXPECT_TRUE(buffer->IsAllocated());
    std::memset(mapped, 0xAB, 128);
    // With GL_MAP_FLUSH_EXPLICIT_BIT, written bytes are sure to reach the buffer only if their
    // range is flushed before the unmap.
    buffer->FlushMapped(0, 128);
    // A frame ends while the mapping is open: the write counts for the frame of Unmap, not the
    // frame of Map.
    pool->OnFrameEnd();
    buffer->Unmap();
    const UInt32 written = pool->GetCurrentFrame();
    EXPECT_EQ(buffer->GetLastWriteFrame(), written);

    pool->OnFrameEnd();
    EXPECT_EQ(ReadBack(*buffer, 0, 128), std::vector<UInt8>(128, 0xAB));
    EXPECT_EQ(buffer->GetLastWriteFrame(), written);
    buffer->Release();
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

TEST_F(DataBuffers, CopyFromMovesBytesBetweenBuffers)
{
    const std::vector<UInt8> data = Pattern(100, 9);
    DataBufferGLES* source = pool->Acquire(100, kDataBufferStatic, false);
    DataBufferGLES* destination = pool->Acquire(200, kDataBufferStatic, false);
    source->Upload(0, 100, data.data());
    // Source bytes 10 to 59 go to destination bytes 150 to 199, ending exactly at its size of 200.
    // The destination has no storage yet, so CopyFrom has to create it first.
    destination->CopyFrom(*source, 10, 150, 50);
    EXPECT_TRUE(destination->IsAllocated());
    EXPECT_EQ(destination->GetLastWriteFrame(), pool->GetCurrentFrame());
    EXPECT_EQ(ReadBack(*destination, 150, 50), std::vector<UInt8>(data.begin() + 10, data.begin() + 60));
    source->Release();
    destination->Release();
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

TEST_F(DataBuffers, ClearedBufferReadsZeroEvenWhenReused)
{
    DataBufferGLES* buffer = pool->Acquire(96, kDataBufferCompute, true);
    EXPECT_TRUE(buffer->IsAllocated());
    EXPECT_EQ(ReadBack(*buffer, 0, 96), std::vector<UInt8>(96, 0));
    const std::vector<UInt8> data = Pattern(96, 5);
    buffer->Upload(0, 96, data.data());
    buffer->Release(); // never used by a draw: straight to the free list
    // A request for 80 accepts sizes below 120, so the 96-byte buffer comes back with the old
    // pattern in it. All 96 bytes must be cleared, not just the 80 asked for.
    DataBufferGLES* again = pool->Acquire(80, kDataBufferCompute, true);
    EXPECT_EQ(again, buffer);
    EXPECT_EQ(ReadBack(*again, 0, 96), std::vector<UInt8>(96, 0));
    again->Release();
}

TEST_F(DataBuffers, InvalidUsageIsReportedAndTakesDynamicDraw)
{
    LogCapture capture;
    DataBufferGLES* buffer = pool->Acquire(32, 11, false);
    EXPECT_NE(capture.ConsoleText().find("ERROR: Invalid DataBufferGLES usage: 11"), std::string::npos);
    EXPECT_EQ(buffer->GetGLUsage(), UInt32(GL_DYNAMIC_DRAW));
    const std::vector<UInt8> data = Pattern(32, 2);
    buffer->Upload(0, 32, data.data());
    EXPECT_EQ(ReadBack(*buffer, 0, 32), data);
    buffer->Release(); // no free list to go to: deleted
    EXPECT_EQ(calls.deleteBuffers, 1);

    DataBufferGLES* negative = pool->Acquire(32, -1, false);
    EXPECT_NE(capture.ConsoleText().find("usage: -1"), std::string::npos);
    negative->Release();
}

TEST_F(DataBuffers, AcquireReusesOnlyBuffersBelowOneAndAHalfTimesTheRequest)
{
    DataBufferGLES* b1400 = pool->Acquire(1400, kDataBufferDynamicVertex, false);
    DataBufferGLES* b1500 = pool->Acquire(1500, kDataBufferDynamicVertex, false);
    // For a request of 1000 the limit of 1500 is exclusive: this buffer is passed over and a new
    // one of exactly 1000 is made, while 1400 fits.
    b1500->Release();
    EXPECT_EQ(pool->GetFreeCount(kDataBufferDynamicVertex), 1u);
    DataBufferGLES* fresh = pool->Acquire(1000, kDataBufferDynamicVertex, false);
    EXPECT_NE(fresh, b1500);
    EXPECT_EQ(fresh->GetSize(), 1000u);

    b1400->Release();
    DataBufferGLES* reused = pool->Acquire(1000, kDataBufferDynamicVertex, false);
    EXPECT_EQ(reused, b1400);
    // Other usages have their own lists.
    DataBufferGLES* index = pool->Acquire(1500, kDataBufferDynamicIndex, false);
    EXPECT_NE(index, b1500);
    for (DataBufferGLES* b : {fresh, reused, index})
        b->Release();
}

TEST_F(DataBuffers, BufferUsedThisFrameStaysPendingUntilItsFenceSignals)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasLevel30Features);
    DataBufferGLES* buffer = pool->Acquire(64, kDataBufferStreamVertex, false);
    buffer->Upload(0, 64, Pattern(64, 0).data());
    // Marks the buffer as used in this frame. Without it Release would put the buffer straight on
    // the free list.
    buffer->RecordUse();
    const UInt32 used = pool->GetCurrentFrame();
    buffer->Release();
    EXPECT_EQ(pool->GetPendingCount(), 1u);

    pool->OnFrameEnd(); // fences the used frame
    EXPECT_EQ(pool->GetPendingCount(), 1u);
    // Waits for the GPU, so the fence is certain to be signalled at the next frame end and the
    // result does not hang on timing.
    wrapper->gl.glFinish();
    pool->OnFrameEnd(); // sees the signalled fence
    EXPECT_GE(pool->GetCompletedFrame(), used);
    EXPECT_EQ(pool->GetPendingCount(), 0u);
    EXPECT_EQ(pool->GetFreeCount(kDataBufferStreamVertex), 1u);
}

TEST_F(DataBuffers, WithoutFencesPendingBufferFreesAtTheFourthFrameEnd)
{
    DisableFences();
    DataBufferGLES* buffer = pool->Acquire(64, kDataBufferStreamIndex, false);
    buffer->RecordUse();
    buffer->Release();
    for (int frameEnd = 1; frameEnd <= 3; ++frameEnd)
    {
        pool->OnFrameEnd();
        EXPECT_EQ(pool->GetPendingCount(), 1u) << frameEnd;
    }
    pool->OnFrameEnd();
    EXPECT_EQ(pool->GetPendingCount(), 0u);
    EXPECT_EQ(pool->GetFreeCount(kDataBufferStreamIndex), 1u);
}

TEST_F(DataBuffers, IdleBuffersAreTrimmedSoonerWhenBig)
{
    // Counting frames instead of polling fences makes the moment a buffer turns free predictable:
    // frame 15 for use in frame 11 and 16 for use in frame 12, both ahead of the trim at 20.
    DisableFences();
    // Frames advance from 4; a buffer last used in frame 11 is idle 9 frames at
    // the trim of frame 20, and one used in frame 12 only 8.
    while (pool->GetCurrentFrame() != 11)
        pool->OnFrameEnd();
    // The four buffers have four different usages, so a free count below speaks of one buffer.
    DataBufferGLES* big = pool->Acquire(300000, kDataBufferStatic, false);
    big->RecordUse();
    big->Release();
    DataBufferGLES* small = pool->Acquire(100, kDataBufferConstant, false);
    small->RecordUse();
    small->Release();
    pool->OnFrameEnd();
    DataBufferGLES* bigLater = pool->Acquire(300000, kDataBufferCompute, false);
    bigLater->RecordUse();
    bigLater->Release();
    DataBufferGLES* smallLater = pool->Acquire(100, kDataBufferStaticIndex, false);
    smallLater->RecordUse();
    smallLater->Release();

    while (pool->GetCurrentFrame() != 20)
        pool->OnFrameEnd();
    EXPECT_EQ(pool->GetFreeCount(kDataBufferStatic), 0u);
    EXPECT_EQ(pool->GetFreeCount(kDataBufferCompute), 1u);
    EXPECT_EQ(pool->GetFreeCount(kDataBufferConstant), 1u);

    while (pool->GetCurrentFrame() != 30)
        pool->OnFrameEnd();
    EXPECT_EQ(pool->GetFreeCount(kDataBufferCompute), 0u);

    // A 100-byte buffer needs 59 idle frames: at frame 70 the one used in
    // frame 11 goes, the one used in frame 12 (58 idle) stays until 80.
    while (pool->GetCurrentFrame() != 60)
        pool->OnFrameEnd();
    EXPECT_EQ(pool->GetFreeCount(kDataBufferConstant), 1u);
    while (pool->GetCurrentFrame() != 70)
        pool->OnFrameEnd();
    EXPECT_EQ(pool->GetFreeCount(kDataBufferConstant), 0u);
    EXPECT_EQ(pool->GetFreeCount(kDataBufferStaticIndex), 1u);
    while (pool->GetCurrentFrame() != 80)
        pool->OnFrameEnd();
    EXPECT_EQ(pool->GetFreeCount(kDataBufferStaticIndex), 0u);
}

TEST_F(DataBuffers, DeviceEndFrameAdvancesThePoolAndShutdownReleasesIt)
{
    const UInt32 frame = pool->GetCurrentFrame();
    device->EndFrame();
    EXPECT_EQ(pool->GetCurrentFrame(), frame + 1);

    // The constant buffer set holds one GL buffer, and loose, acquired cleared, leaves another on
    // the pool's free list; shutdown has to delete both.
    ConstantBufferSetGLES& constants = device->GetConstantBuffers();
    const int index = constants.FindOrCreate(1, 64, nullptr);
    constants.UploadAndBind();
    EXPECT_TRUE(constants.GetBuffer(index)->IsAllocated());
    DataBufferGLES* loose = pool->Acquire(64, kDataBufferStatic, true);
    loose->Release();
    calls.deleteBuffers = 0;
    wrapper = nullptr; // the wrapper goes with the device; the counting shims stay in it
    DestroyGfxDevice();
    device = nullptr;
    EXPECT_GE(calls.deleteBuffers, 2); // both GL buffers, while the context still lived
    // The next use starts a fresh pool.
    EXPECT_EQ(DataBufferPoolGLES::Get().GetCurrentFrame(), 4u);
    EXPECT_EQ(DataBufferPoolGLES::Get().GetFreeCount(kDataBufferStatic), 0u);
}

TEST_F(DataBuffers, BindKindFollowsUsageAndDriverQuirks)
{
    struct Case
    {
        int usage;
        bool mali, copyBuffer;
        GLBufferKind expected;
    };
    // The copy-write target is taken where the driver has it, except that with the Mali
    // workarounds the plain vertex and index usages keep their own targets. Without it, index
    // usages bind as element array and the others as array.
    const Case cases[] = {
        {kDataBufferStaticVertex, true, true, kGLBufferArray},
        {kDataBufferStreamVertex, false, true, kGLBufferCopyWrite},
        {kDataBufferDynamicVertex, false, false, kGLBufferArray},
        {kDataBufferStaticIndex, true, true, kGLBufferElementArray},
        {kDataBufferStreamIndex, false, true, kGLBufferCopyWrite},
        {kDataBufferDynamicIndex, false, false, kGLBufferElementArray},
        {kDataBufferGPUWrittenVertex, true, true, kGLBufferCopyWrite},
        {kDataBufferGPUWrittenVertex, false, false, kGLBufferArray},
        {kDataBufferConstant, true, true, kGLBufferCopyWrite},
        {kDataBufferComputeScratch, false, false, kGLBufferArray},
    };
    GLESCaps& gles = GetGraphicsCaps().gles;
    // The caps are shared state outside the fixture, so the edits are undone at the end.
    const GLESCaps saved = gles;
    for (const Case& c : cases)
    {
        gles.hasMaliWorkarounds = c.mali;
        gles.hasCopyBuffer = c.copyBuffer;
        // GPUWrittenVertex comes twice under different caps. The second Acquire may return the
        // first one's buffer from the free list, so the kind has to follow the current caps.
        DataBufferGLES* buffer = pool->Acquire(16, c.usage, false);
        EXPECT_EQ(buffer->GetBindKind(), c.expected) << c.usage << " " << c.mali << " " << c.copyBuffer;
        buffer->Release();
    }
    gles = saved;
}
} // namespace data_buffer_gles_tests
