#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalDeviceCore.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"
#include "Runtime/GfxDevice/metal/tests/MetalTestDevice.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/math/FloatToHalfTables.h"
#include "platform/metal/MetalCommands.h"
#include "tests/support/LogCapture.h"

namespace metal_back_end_tests
{
struct Core : ::testing::Test
{
    // Members are built in this order and destroyed in reverse, so the device exists before the
    // core and outlives it.
    ScopedMetalDeviceObject metal;
    GfxDeviceStats stats;
    // The core counts its uploads into stats, which tests read back directly, so stats is declared
    // ahead of it.
    MetalDeviceCore core{nullptr, stats};
    Core()
    {
        LookUpMetalClasses();
        // The temporary Ref gives up the creation reference when the statement ends, so the queue
        // then lives only by references taken during the call.
        core.SetCommandQueue(mtl::Ref<mtl::CommandQueue>::Adopt(metal.device->newCommandQueue()).get());
        core.EnsureCommandBuffer();
    }
    // Passing true waits for the GPU. This body runs before the members are destroyed, so
    // submitted work finishes while the device and core still exist.
    ~Core() override { core.GetContext().Commit(true); }
};

TEST_F(Core, BufferContentsWrittenThroughTheDeviceAreTheStandInsMemory)
{
    const UInt8 bytes[6] = {1, 2, 3, 4, 5, 6};
    // The fields are the size in bytes, a mode where 1 means dynamic, and a kind where 1 is
    // counted as vertex and 2 as index uploads.
    GfxBuffer* buffer = core.CreateBuffer(GfxBufferDesc{6, 0, 1}, bytes);
    BufferMetal* metalBuffer = static_cast<BufferMetal*>(buffer);
    const ScratchAllocation& s = metalBuffer->GetStorage();
    ASSERT_NE(nullptr, s.buffer);
    // Storage may be a slice of a larger Metal buffer, so its offset has to be added to contents()
    // before comparing.
    EXPECT_EQ(0, std::memcmp(static_cast<UInt8*>(s.buffer->contents()) + s.offset, bytes, 6));
    UInt8* write = static_cast<UInt8*>(core.BeginBufferWrite(buffer, 2, 2));
    ASSERT_NE(nullptr, write);
    write[0] = 9;
    core.EndBufferWrite(buffer);
    EXPECT_EQ(9,
              static_cast<UInt8*>(metalBuffer->GetStorage().buffer->contents())[metalBuffer->GetStorage().offset + 2]);
    // Creating the buffer with data counts as one upload of 6 bytes and the write as another of 2,
    // hence 2 uploads and 8 bytes.
    EXPECT_EQ(2, stats.GetUploads().vertexBufferCount);
    EXPECT_EQ(8u, stats.GetUploads().vertexBufferBytes);
    // 4 + 4 = 8 exceeds the 6 bytes, so the write is refused with null and is not paired with
    // EndBufferWrite.
    EXPECT_EQ(nullptr, core.BeginBufferWrite(buffer, 4, 4)); // past the end
    core.DeleteBuffer(buffer);
}

TEST_F(Core, ADynamicBufferTakesFreshStorageWhileTheGpuMayReadItAndKeepsItsBytes)
{
    GfxBuffer* buffer = core.CreateBuffer(GfxBufferDesc{4, 1, 1}, nullptr);
    BufferMetal* b = static_cast<BufferMetal*>(buffer);
    const UInt32 first[1] = {0x11223344};
    core.UpdateBuffer(buffer, first);
    // Copied by value on purpose: GetStorage describes the current storage, which the next write
    // replaces.
    const ScratchAllocation one = b->GetStorage();
    // The buffer was just written in a frame the GPU has not completed, so writing in place could
    // change bytes a recorded draw still reads.
    UInt8* again = static_cast<UInt8*>(core.BeginBufferWrite(buffer, 0, 1));
    EXPECT_TRUE(b->WasStorageReplaced());
    EXPECT_TRUE(again != one.contents + one.offset);
    // Only one byte was asked for, yet all four old bytes must be there: a partial write into
    // fresh storage relies on the rest having been carried over.
    UInt32 carried;
    std::memcpy(&carried, again, 4);
    EXPECT_EQ(0x11223344u, carried);
    core.EndBufferWrite(buffer);
    // Once the GPU completed a later frame, the write goes in place.
    AdvanceMetalFrameNumber();
    // The completed number is now one past the frame stamped on the buffer by the last write,
    // which is what allows reuse in place.
    SetMetalCompletedFrameNumber(MetalFrameNumber());
    const ScratchAllocation two = b->GetStorage();
    UInt8* inPlace = static_cast<UInt8*>(core.BeginBufferWrite(buffer, 0, 0));
    EXPECT_EQ(two.contents + two.offset, inPlace);
    core.EndBufferWrite(buffer);
    core.DeleteBuffer(buffer);
}

TEST_F(Core, ComputeBuffersWaitForTheirWriterAndCheckScriptOffsets)
{
    // Both buffers hold 4 elements of 4 bytes, 16 in all. Flag 2 gives buffer 7 a counter, while
    // buffer 8 has none.
    core.CreateComputeBuffer(7, 4, 4, 2);
    core.CreateComputeBuffer(8, 4, 4, 0);
    ComputeBufferMetal* counted = core.FindComputeBuffer(7);
    ASSERT_NE(nullptr, counted);
    EXPECT_STREQ("Compute_7", counted->GetName().c_str());
    core.SetComputeBufferCounterValue(7, 5);
    core.SetComputeBufferCounterValue(8, 5); // no counter: nothing
    UInt32 counter8;
    // Reads the first data word of buffer 8, where a counter value stored by mistake at the start
    // of its memory would show up as 5.
    std::memcpy(&counter8,
                core.FindComputeBuffer(8)->GetStorage().contents + core.FindComputeBuffer(8)->GetStorage().offset, 4);
    EXPECT_EQ(0u, counter8);

    // The count goes to byte offset 4 of buffer 8, which is why it is read back as data[1] below.
    core.CopyComputeBufferCount(7, 8, 4);
    mtl::CommandBuffer* pending = core.GetContext().GetCommandBuffer();
    // Reading the data back commits this command buffer, so an extra reference keeps it alive for
    // the status check afterwards.
    pending->retain();
    UInt32 data[4] = {};
    core.GetComputeBufferData(8, data, sizeof data);
    // The copy's command buffer was committed and waited for.
    EXPECT_EQ(mtl::CommandBufferStatusCompleted, pending->status());
    pending->release();
    EXPECT_EQ(5u, data[1]);

    LogCapture log;
    // A count takes 4 bytes, and 13 + 4 = 17 runs past the 16 bytes of buffer 8, so the copy is
    // refused with an error.
    core.CopyComputeBufferCount(7, 8, 13);
    EXPECT_EQ(1, log.CountMessages("outside the destination buffer", kLogTypeError));
    // 2^31 elements of 4 bytes come to 2^33 bytes. Creation fails and must leave no entry behind
    // under the id.
    core.CreateComputeBuffer(9, size_t(1) << 31, 4, 0);
    EXPECT_EQ(nullptr, core.FindComputeBuffer(9));
    core.SetComputeBufferData(99, data, 4); // unknown ids do nothing
}

// Sizes reach the device from the command stream too: more bytes than the
// buffer holds fill it and leave the memory after it alone.
TEST_F(Core, ComputeBufferDataLargerThanTheBufferFillsItAndNoMore)
{
    core.CreateComputeBuffer(10, 4, 4, 0);
    // Buffer 11 is the witness: it is created right after buffer 10 and filled with a known
    // pattern, which must survive the oversized write to buffer 10.
    core.CreateComputeBuffer(11, 4, 4, 0);
    const std::vector<UInt8> pattern = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    core.SetComputeBufferData(11, pattern.data(), pattern.size());
    const std::vector<UInt8> large(4096, 0xAB);
    core.SetComputeBufferData(10, large.data(), large.size());

    // Reading is limited in the same way: of the 64 bytes asked for, 16 come from the buffer and
    // the other 48 keep the zeros set here.
    std::vector<UInt8> read(64, 0);
    core.GetComputeBufferData(10, read.data(), read.size());
    EXPECT_EQ(std::vector<UInt8>(16, 0xAB), std::vector<UInt8>(read.begin(), read.begin() + 16));
    EXPECT_EQ(std::vector<UInt8>(48, 0), std::vector<UInt8>(read.begin() + 16, read.end()));
    std::vector<UInt8> other(16, 0);
    core.GetComputeBufferData(11, other.data(), other.size());
    EXPECT_EQ(pattern, other);
}

TEST_F(Core, VertexDeclarationsAreSharedPerLayout)
{
    VertexChannelsLayout a;
    a.channels[0].dimension = 3;
    VertexChannelsLayout b = a;
    b.channels[1].dimension = 2;
    VertexDeclaration* first = core.GetVertexDeclaration(a);
    ASSERT_NE(nullptr, first);
    // A declaration handed out before the merge must stay valid and still be the one found for an
    // equal layout, since callers keep the pointer.
    core.GetVertexDeclarations().MergePendingDeclarations();
    EXPECT_EQ(first, core.GetVertexDeclaration(a));
    EXPECT_NE(first, core.GetVertexDeclaration(b));
}

TEST_F(Core, ACommittedPassWithAClearLoadActionLeavesTheClearColour)
{
    mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
        mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(70, 2, 2, false));
    mtl::Ref<mtl::Texture> target = mtl::Ref<mtl::Texture>::Adopt(metal.device->newTextureWithDescriptor(d.get()));
    mtl::Ref<mtl::RenderPassDescriptor> pass =
        mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor());
    pass->colorAttachment(0)->setTexture(target.get());
    pass->colorAttachment(0)->loadAction = mtl::LoadActionClear;
    pass->colorAttachment(0)->storeAction = mtl::StoreActionStore;
    pass->colorAttachment(0)->clearColor = {0.0, 1.0, 0.0, 1.0};
    // Atomic because the completion handler sets it on the GPU thread while the test reads it on
    // its own.
    std::atomic<bool> onGpu{false};
    // The handler has to be added before the commit. It captures a local by reference, which holds
    // because Commit(true) returns only after the GPU has finished.
    core.GetContext().GetCommandBuffer()->addCompletedHandler([&](mtl::CommandBuffer*) { onGpu = mtl::IsGpuThread(); });
    core.GetContext().BeginRenderEncoding(pass.get());
    ASSERT_NE(nullptr, core.GetContext().GetRenderEncoder());
    // Nothing is drawn in this pass, so the colour found later can only come from the load action,
    // kept by the store action.
    core.GetContext().EndRenderEncoding();
    core.GetContext().EndComputeEncoding(); // none open: nothing
    core.GetContext().Commit(true);
    EXPECT_TRUE(onGpu.load());
    UInt8 pixel[4];
    // Reads the single pixel at (1, 1), the last of the 2 by 2 texture. The row length of 8 is two
    // pixels of 4 bytes.
    target->getBytes(pixel, 8, mtl::MakeRegion2D(1, 1, 1, 1), 0);
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(255, pixel[1]);
    EXPECT_EQ(255, pixel[3]);
    // The fixture's destructor commits once more, so it needs an open command buffer again.
    core.EnsureCommandBuffer();
}

TEST_F(Core, AFrameEndRecordsItsFrameAsCompletedOnceTheGpuRanIt)
{
    // Finishes the command buffer opened by the fixture, so that BeginFrame starts from a clean
    // state.
    core.GetContext().Commit(true);
    core.BeginFrame();
    const int frame = MetalFrameNumber();
    // The frame number is 1 when the fixture is set up, and BeginFrame moves it on to 2.
    EXPECT_EQ(2, frame);
    ASSERT_NE(nullptr, core.GetConstantMemory().base);
    ASSERT_TRUE(core.ReserveConstantMemory(100));
    EXPECT_EQ(0u, core.GetConstantMemory().drawOffset);
    // The first reservation ends at byte 100, and the second starts at the rounded-up offset 128
    // rather than right behind it.
    ASSERT_TRUE(core.ReserveConstantMemory(10));
    EXPECT_EQ(128u, core.GetConstantMemory().drawOffset);
    EXPECT_TRUE(core.ReserveConstantMemory(300 * 1024)); // a block of 512 KiB
    EXPECT_EQ(0u, core.GetConstantMemory().drawOffset);
    // EndFrame commits the command buffer and lets go of it, so the test needs its own reference
    // to wait on.
    mtl::CommandBuffer* commands = mtl::Retain(core.GetContext().GetCommandBuffer());
    core.EndFrame();
    EXPECT_EQ(nullptr, core.GetContext().GetCommandBuffer());
    EXPECT_EQ(nullptr, core.GetConstantMemory().base);
    // The completed frame number and the count of frames in flight change only when the GPU
    // finishes, so both are checked after this wait.
    commands->waitUntilCompleted();
    commands->release();
    EXPECT_EQ(frame, MetalCompletedFrameNumber());
    EXPECT_EQ(0, core.GetFramesInFlight());
    core.BeginFrame();
    EXPECT_EQ(frame + 1, MetalFrameNumber());
}

// Covers the boundary of the reuse rule. A buffer stamped 1 with frame 1 completed still gets
// fresh storage, as more writes and draws of frame 1 may follow; reuse in place needs a completed
// number above the stamp.
TEST_F(Core, ADynamicBufferStampedWithTheCompletedFrameTakesFreshStorage)
{
    GfxBuffer* buffer = core.CreateBuffer(GfxBufferDesc{8, 1, 2}, nullptr);
    BufferMetal* b = static_cast<BufferMetal*>(buffer);
    core.BeginBufferWrite(buffer, 0, 0);
    core.EndBufferWrite(buffer); // stamped 1
    SetMetalCompletedFrameNumber(1);
    const ScratchAllocation before = b->GetStorage();
    core.BeginBufferWrite(buffer, 0, 0);
    EXPECT_TRUE(b->WasStorageReplaced());
    // Fresh storage may lie in the same Metal buffer at another address or in a different Metal
    // buffer, so it counts as unchanged only if both match.
    EXPECT_FALSE(before.contents + before.offset == b->GetStorage().contents + b->GetStorage().offset &&
                 before.buffer == b->GetStorage().buffer);
    core.EndBufferWrite(buffer);
    // Creation without data is not an upload. The two writes are counted, even with a size of 0.
    EXPECT_EQ(2, stats.GetUploads().indexBufferCount);
    EXPECT_EQ(b->GetStorage().buffer, core.GetNativeBufferPointer(buffer));
    core.DeleteBuffer(buffer);
}

// Records the draws the dynamic VBO sends.
class DrawRecordingDevice : public FakeGfxDevice
{
public:
    // Keeps only the last draw, so a test must look at it before sending another. At least one
    // stream is required, because streams[0] is read without looking at the count.
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                     const GfxDrawRange* ranges, int rangeCount, VertexDeclaration*, UInt32) override
    {
        indexed = indexBuffer != nullptr;
        // Copies the ranges, since the caller's array need not live beyond the call.
        this->ranges.assign(ranges, ranges + rangeCount);
        vertexStream = streams[0].buffer != nullptr;
    }
    bool indexed = false, vertexStream = false;
    std::vector<GfxDrawRange> ranges;
};

TEST_F(Core, DynamicGeometryRecordsAndOffsets)
{
    // Handles with an odd frame use array 1 and those with an even frame use array 0, so two
    // successive main-thread frames never share records.
    DynamicVBOHandle h;
    h.frame = 7;
    EXPECT_EQ(1, MetalDynamicVBO::RecordArrayOf(h));
    // UInt32(-5) is 0xFFFFFFFB, an odd number, yet it selects array 2: the render-thread bit is
    // tested before odd or even.
    h.frame = UInt32(-5);
    EXPECT_EQ(2, MetalDynamicVBO::RecordArrayOf(h));
    h.frame = 4;
    EXPECT_EQ(0, MetalDynamicVBO::RecordArrayOf(h));

    DrawRecordingDevice device;
    MetalDynamicVBO vbo(device, core.GetScratchBuffer(), stats);
    // 48 bytes taken first put the chunk's vertices at offset 48.
    core.GetScratchBuffer().Allocate(48, nullptr, 0);
    DynamicVBOHandle chunk;
    // 3 vertices of 24 bytes take 72 bytes of the scratch buffer.
    ASSERT_TRUE(vbo.AcquireChunk(24, 3, 0, kPrimitiveTriangles, chunk));
    EXPECT_TRUE(chunk.frame & DynamicVBOHandle::kRenderThreadFrameBit);
    vbo.FinishChunk(chunk, 3, 0);
    vbo.DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
    ASSERT_EQ(1u, device.ranges.size());
    EXPECT_FALSE(device.indexed);
    // The byte offset becomes a first vertex: 48 / 24 = 2. This works only if the vertex memory
    // starts at a multiple of the stride.
    EXPECT_EQ(2u, device.ranges[0].firstVertex);
    // Counts uploads rather than vertices, so one finished chunk with 3 vertices adds 1 here and
    // 72 to the bytes.
    EXPECT_EQ(1, stats.GetUploads().dynamicVertexCount);
    EXPECT_EQ(72u, stats.GetUploads().dynamicVertexBytes);

    // 24 + 72 bytes used: the indices land at 96 (aligned to the stride 24).
    DynamicVBOHandle indexed;
    ASSERT_TRUE(vbo.AcquireChunk(24, 0, 6, kPrimitiveTriangles, indexed));
    vbo.FinishChunk(indexed, 0, 6);
    MetalDynamicVBOChunk* record = static_cast<MetalDynamicVBOChunk*>(vbo.GetChunkState(indexed, false));
    ASSERT_NE(nullptr, record);
    // The chunk was acquired with no vertices, so the count is set by hand on its record to get
    // the indexed draw sent.
    record->vertexCount = 3; // drawable
    vbo.DrawChunk(indexed, 1, 1, nullptr, nullptr, 0);
    EXPECT_TRUE(device.indexed);
    EXPECT_EQ(record->indices.offset, device.ranges[0].indexStart * 2); // counted in 16-bit indices
    EXPECT_EQ(0u, record->indices.offset % 24);
    EXPECT_EQ(1, stats.GetUploads().dynamicIndexCount);

    // A main-thread handle of an odd frame keeps its record in array 1.
    DynamicVBOHandle odd;
    // This handle is built by hand instead of by AcquireChunk. Passing true to GetChunkState makes
    // its record, and passing false afterwards finds that same record.
    odd.chunkId = 0;
    odd.frame = 5;
    ASSERT_NE(nullptr, vbo.GetChunkState(odd, true));
    // A topology of -1 marks a record that exists but has not been filled by AcquireChunk.
    EXPECT_EQ(-1, vbo.GetChunkState(odd, false)->topology);
    EXPECT_GT(MetalDynamicVBO::GetRecordCount(2), 0u);
    // Resetting for frame 4 empties the render-thread array 2 and the even array 0. Array 1
    // belongs to the odd frame and keeps the record made for frame 5.
    vbo.ResetFrameCounters(4);
    EXPECT_EQ(0u, MetalDynamicVBO::GetRecordCount(2));
    EXPECT_EQ(0u, MetalDynamicVBO::GetRecordCount(0));
    EXPECT_EQ(1u, MetalDynamicVBO::GetRecordCount(1));
}

TEST_F(Core, DynamicIndexMemoryIsAlignedToTheVertexStrideAndFailuresReleaseTheChunk)
{
    DrawRecordingDevice device;
    MetalDynamicVBO vbo(device, core.GetScratchBuffer(), stats);
    std::vector<UInt32> offsets;
    for (int i = 0; i < 3; ++i)
    {
        DynamicVBOHandle h;
        // 3 indices of 2 bytes need only 6 bytes, but each allocation starts at a multiple of the
        // stride 20, so successive offsets lie 20 apart.
        ASSERT_TRUE(vbo.AcquireChunk(20, 0, 3, kPrimitiveTriangles, h));
        offsets.push_back(static_cast<MetalDynamicVBOChunk*>(vbo.GetChunkState(h, false))->indices.offset);
        vbo.FinishChunk(h, 0, 3);
    }
    EXPECT_EQ(0u, offsets[0] % 20);
    EXPECT_EQ(offsets[0] + 20, offsets[1]);
    EXPECT_EQ(offsets[1] + 20, offsets[2]);

    AdvanceMetalFrameNumber(); // the next allocation needs a new chunk
    metal.device->SetBufferCreationFails(true);
    DynamicVBOHandle failed;
    EXPECT_FALSE(vbo.AcquireChunk(20, 3, 0, kPrimitiveTriangles, failed));
    // A failed acquire must leave no vertex pointer in the handle that a caller could write
    // through.
    EXPECT_EQ(nullptr, failed.vertexData);
    metal.device->SetBufferCreationFails(false);
}

struct Programs : Core
{
    // The tables have to be filled before ApplyParameters converts any value to half, as the
    // parameter test does.
    Programs() { FloatToHalfTables::Init(); }
    // Builds program code as the loader expects it: a 4-byte offset to the source, the entry name
    // with its zero, then the source without one. For the entry "f" that is 4 + 1 + 1 = 6 bytes,
    // so the offset is 6.
    static std::vector<UInt8> Code(const char* entry, const std::string& source)
    {
        std::vector<UInt8> code(4 + std::strlen(entry) + 1);
        const UInt32 offset = UInt32(code.size());
        std::memcpy(code.data(), &offset, 4);
        std::memcpy(code.data() + 4, entry, std::strlen(entry) + 1);
        code.insert(code.end(), source.begin(), source.end());
        return code;
    }
};

TEST_F(Programs, CompiledFunctionsResolveByNameAndFailuresAreReported)
{
    const std::vector<UInt8> vs = Code("xlatMtlMain", "vertex float4 xlatMtlMain() {}");
    // Type 23 makes a vertex program, stage 1, and type 24 a fragment program, stage 2.
    GpuProgramMetal* vertex = CreateGpuProgramMetal(23, vs.data(), vs.size());
    ASSERT_NE(nullptr, vertex->GetFunction());
    EXPECT_EQ("xlatMtlMain", vertex->GetFunction()->name());
    EXPECT_EQ(1, vertex->m_Stage);
    EXPECT_EQ(2, vertex->m_ImplementationKind);
    EXPECT_TRUE(vertex->IsSupported());
    DeleteWithLabel(vertex, kMemGfxDevice);

    LogCapture log;
    const std::vector<UInt8> fs = Code("missingMain", "fragment half4 other() {}");
    // The source compiles, but no function in it has the wanted name. The stage is still set, and
    // only the support flag and the log tell of the failure.
    GpuProgramMetal* fragment = CreateGpuProgramMetal(24, fs.data(), fs.size());
    EXPECT_EQ(2, fragment->m_Stage);
    EXPECT_FALSE(fragment->IsSupported());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("Metal: Failed to get shader entry point 'missingMain'"));
    DeleteWithLabel(fragment, kMemGfxDevice);

    // The last argument says whether a library is returned along with the error. Here there is
    // none, so the log must hold both error texts and the source.
    metal.device->SetLibraryError("Compilation failed", "use of undeclared identifier 'x'", false);
    GpuProgramMetal* broken = CreateGpuProgramMetal(24, fs.data(), fs.size());
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("Compilation failed\nuse of undeclared identifier 'x'"));
    EXPECT_NE(std::string::npos, log.ConsoleText().find("fragment half4 other() {}"));
    DeleteWithLabel(broken, kMemGfxDevice);

    // A library that comes with warnings still gives its functions.
    metal.device->SetLibraryError("warning: unused variable", "", true);
    GpuProgramMetal* warned = CreateGpuProgramMetal(23, vs.data(), vs.size());
    EXPECT_TRUE(warned->IsSupported());
    EXPECT_NE(nullptr, warned->GetFunction());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("warning: unused variable\n\n\n"));
    DeleteWithLabel(warned, kMemGfxDevice);

    // Shader-side creation reaches the Metal programs on the Metal renderer.
    RegisterMetalGpuProgramFactory();
    // Goes through the creation path that is independent of the renderer. It reaches Metal code
    // only because the factory has been registered just before.
    GpuProgram* viaShader = CreateGpuProgramForRenderer(
        kGfxRendererMetal, 23, core::string(reinterpret_cast<const char*>(vs.data()), vs.size(), kMemString), nullptr);
    ASSERT_NE(nullptr, viaShader);
    EXPECT_EQ(2, viaShader->m_ImplementationKind);
    DeleteWithLabel(static_cast<GpuProgramMetal*>(viaShader), kMemGfxDevice);
    // The factory is process-wide, so it is taken out again to keep later tests from creating
    // Metal programs through it.
    SetMetalGpuProgramFactory(nullptr);

    // An entry name that runs into the source is refused.
    const UInt8 unterminated[8] = {6, 0, 0, 0, 'a', 'b', 'v', 'x'};
    // The source offset 6 leaves just the bytes 'a' and 'b' for the name, with no zero before the
    // source begins.
    GpuProgramMetal* bad = CreateGpuProgramMetal(23, unterminated, sizeof unterminated);
    EXPECT_FALSE(bad->IsSupported());
    EXPECT_EQ(nullptr, bad->GetFunction());
    DeleteWithLabel(bad, kMemGfxDevice);

    // The offset 8 equals the size, so the name is valid but the source is empty. Nothing is
    // compiled, the stage stays -1, and this does not count as a failure.
    const UInt8 noSource[8] = {8, 0, 0, 0, 'a', 0, 0, 0};
    GpuProgramMetal* empty = CreateGpuProgramMetal(23, noSource, sizeof noSource);
    EXPECT_EQ(-1, empty->m_Stage);
    EXPECT_TRUE(empty->IsSupported());
    DeleteWithLabel(empty, kMemGfxDevice);
}

struct ConversionCase
{
    // Selects the stored form: 0 keeps the float bits, 1 is a 32-bit integer, 2 a flag of 0 or 1,
    // 3 a half and 4 a 16-bit integer.
    int type;
    float value;
    UInt32 stored;
};
class ConstantConversion : public ::testing::TestWithParam<ConversionCase>
{
};
TEST_P(ConstantConversion, StoresTheBitsOfItsType)
{
    FloatToHalfTables::Init();
    const ConversionCase& c = GetParam();
    UInt8 out[4] = {};
    const size_t n = ConvertAndStoreConstant(c.type, c.value, out);
    // Starts at zero because a 16-bit type fills only the low two bytes, and the rest must compare
    // as zero.
    UInt32 stored = 0;
    std::memcpy(&stored, out, n);
    EXPECT_EQ(c.stored, stored);
}
// The rows sit on the edges of each type. For halves, 65520 stays at the largest finite value
// 0x7BFF instead of rounding up to infinity, 65536 becomes infinity and 1e-8 drops to 0. Integers
// cut towards zero, so -2.7 gives -2, and a 16-bit integer wraps: 70000 is stored as 4464.
// Negative zero counts as false.
INSTANTIATE_TEST_SUITE_P(Table, ConstantConversion,
                         ::testing::Values(ConversionCase{3, 1.0f, 0x3C00}, ConversionCase{3, -2.0f, 0xC000},
                                           ConversionCase{3, 65520.0f, 0x7BFF}, ConversionCase{3, 65536.0f, 0x7C00},
                                           ConversionCase{3, 1e-8f, 0}, ConversionCase{4, -1.5f, 0xFFFF},
                                           ConversionCase{4, 70000.0f, 70000 & 0xFFFF}, ConversionCase{2, -0.0f, 0},
                                           ConversionCase{2, 0.5f, 1}, ConversionCase{1, -2.7f, UInt32(-2)},
                                           ConversionCase{0, 1.5f, 0x3FC00000}));

// A values stream: no loose values, one constant buffer section, no
// textures, the buffer pairs.
std::vector<UInt8> Stream(const std::vector<std::pair<int, std::vector<float>>>& records, std::vector<SInt32> pairs)
{
    std::vector<UInt8> out;
    auto word = [&](UInt32 w) { out.insert(out.end(), (UInt8*)&w, (UInt8*)&w + 4); };
    // 0xFFFF closes a list of value records, so sending it first makes the list of loose values
    // empty.
    word(0xFFFF);
    for (const auto& r : records)
    {
        // The low 16 bits hold the index of the value and the high 16 bits an element count of 1.
        word(UInt32(r.first) | (UInt32(r.second.size() / 4 > 0 ? 1 : 1) << 16));
        for (float f : r.second)
            out.insert(out.end(), (UInt8*)&f, (UInt8*)&f + 4);
    }
    word(0xFFFF);
    word(0);
    for (SInt32 p : pairs)
        word(UInt32(p));
    // Ends the list of buffer pairs and with it the stream.
    word(0xFFFFFFFFu);
    return out;
}

TEST_F(Programs, ValuesGoToTheirConstantBufferOffsetsAndStayInsideIt)
{
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer(1, 32, 2, GpuProgramParameters::kBufferOrdinary);
    params.AddValueParameter(10, 4, 3, GpuProgramParameters::kDataFloat, 1, cb);  // float[3] at 4
    params.AddValueParameter(11, 16, 0, 3, 2, cb);                                // half2 at 16
    params.AddValueParameter(12, 30, 0, GpuProgramParameters::kDataFloat, 4, cb); // float4 at 30: past 32
    params.AddBufferParameter(13, 5, -1, 0);

    // The filler 0xEE differs from the bytes checked below, so any write outside the intended
    // ranges can be seen.
    std::vector<UInt8> memory(256, 0xEE);
    MetalConstantMemory constants;
    constants.base = memory.data();
    // The offset of the draw and that of the constant buffer add up: its 32 bytes start at 64 + 32
    // = 96 in memory.
    constants.drawOffset = 64;
    constants.offsets[2][2] = 32;
    struct Bound
    {
        ComputeBufferID id = 0;
        int index = -1, stage = -1, calls = 0;
    } bound;
    MetalProgramTarget target;
    target.constants = &constants;
    // The target takes a plain function pointer, so the lambda captures nothing and reaches its
    // record through the user pointer.
    target.bindBuffer = [](void* user, ComputeBufferID id, int index, int stage)
    {
        Bound* b = static_cast<Bound*>(user);
        b->id = id;
        b->index = index;
        b->stage = stage;
        ++b->calls;
    };
    target.bindBufferUser = &bound;

    GpuProgramMetal program;
    const std::vector<UInt8> fs = Code("f", "fragment f");
    ASSERT_TRUE(program.CreateFromShaderFormSource(24, "f", "fragment f", 10));
    // Records by index into the sorted list: find each name's position.
    const auto& list = params.GetConstantBuffers()[0].values;
    // Stream records name a value by its place in the sorted list, not by its name or the order of
    // the Add calls, so the places are looked up.
    int at10 = -1, at11 = -1, at12 = -1;
    for (size_t i = 0; i < list.size(); ++i)
        (list[i].name == 10 ? at10 : list[i].name == 11 ? at11 : at12) = int(i);
    std::vector<UInt8> stream;
    {
        auto word = [&](UInt32 w) { stream.insert(stream.end(), (UInt8*)&w, (UInt8*)&w + 4); };
        auto floats = [&](std::initializer_list<float> fl)
        {
            for (float f : fl)
                stream.insert(stream.end(), (UInt8*)&f, (UInt8*)&f + 4);
        };
        word(0xFFFF);
        // Three array elements of one component each, so exactly three floats follow.
        word(UInt32(at10) | (3u << 16));
        floats({1, 2, 3});
        // A vector record carries four floats even for a half2. Only 1 and -2 may be stored; the
        // two 9s are there to show up if too much is written.
        word(UInt32(at11) | (1u << 16));
        floats({1, -2, 9, 9});
        word(UInt32(at12) | (1u << 16));
        floats({5, 5, 5, 5});
        word(0xFFFF);
        word(0);
        // Pairs of buffer parameter index and buffer id follow. (0, 0) binds nothing and (0, 42)
        // binds id 42, so the callback runs once.
        word(0);
        word(0); // id 0: nothing bound
        word(0);
        word(42);
        word(0xFFFFFFFFu);
    }
    LogCapture log;
    program.ApplyParameters(params, stream.data(), target);
    const UInt8* block = memory.data() + 64 + 32;
    // The float array is packed without padding: its 12 bytes fill 4 to 15, right up to the half2
    // at 16.
    float written[3];
    std::memcpy(written, block + 4, 12);
    EXPECT_EQ(1.0f, written[0]);
    EXPECT_EQ(3.0f, written[2]);
    UInt16 halves[2];
    std::memcpy(halves, block + 16, 4);
    EXPECT_EQ(0x3C00, halves[0]);
    EXPECT_EQ(0xC000, halves[1]);
    // The half2 takes bytes 16 to 19, so byte 20 must still hold the filler.
    EXPECT_EQ(0xEE, block[20]);
    // The float4 at 30 would end at 46, past the 32-byte buffer.
    EXPECT_EQ(0xEE, block[32]);
    // Bytes 30 and 31 lie inside the buffer but stay untouched as well: a value that does not fit
    // is dropped whole, not cut short.
    EXPECT_EQ(0xEE, block[30]);
    EXPECT_EQ(1, log.CountMessages("lies outside its constant buffer", kLogTypeError));
    EXPECT_EQ(1, bound.calls);
    EXPECT_EQ(42u, bound.id);
    EXPECT_EQ(5, bound.index);
    EXPECT_EQ(2, bound.stage);
}

struct Textures : Core
{
    Textures() { CreateTextureIdMap(); }
    // Registrations outlive a test, so every id used is removed here. This runs before the base
    // destructor, so the entries and the placeholder go while the device still exists.
    ~Textures() override
    {
        for (UInt32 id : ids)
            UnregisterMetalNativeTexture(TextureID(id));
        ClearMetalTextureOwnerThread();
        ReleaseMetalPlaceholderTexture();
    }
    mtl::Ref<mtl::Texture> NewTexture()
    {
        mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
            mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(70, 1, 1, false));
        return mtl::Ref<mtl::Texture>::Adopt(metal.device->newTextureWithDescriptor(d.get()));
    }
    std::vector<UInt32> ids;
    TextureID Register(UInt32 id, mtl::Texture* t)
    {
        // Noted before registering, so the destructor cleans up the id even if the test stops
        // early.
        ids.push_back(id);
        RegisterMetalNativeTexture(TextureID(id), t);
        return TextureID(id);
    }
};

TEST(MetalTextureEntryPool, The256thEntryOpensASecondPageAndFreedCellsWaitForItToFill)
{
    MetalTextureEntryPool pool;
    std::vector<MetalTextureEntry*> cells;
    for (int i = 0; i < 256; ++i)
        cells.push_back(pool.Allocate());
    // A page holds 255 cells: indices 0 to 254 fill the first, and the 256th allocation opens the
    // second.
    EXPECT_EQ(2, pool.GetPageCount());
    EXPECT_EQ(0, pool.PageOf(cells[254]));
    EXPECT_EQ(1, pool.PageOf(cells[255]));
    // A cell freed in the first page comes back only once the second is full.
    MetalTextureEntry* freed = cells[10];
    pool.Free(freed);
    // One cell of the second page is already taken, so 254 more fill it. Only then does the pool
    // return to the freed cell, and after that it opens a third page.
    for (int i = 0; i < 254; ++i)
        EXPECT_EQ(1, pool.PageOf(pool.Allocate()));
    EXPECT_EQ(freed, pool.Allocate());
    EXPECT_EQ(2, pool.GetPageCount());
    EXPECT_EQ(2, pool.PageOf(pool.Allocate()));
    // Freeing null is allowed and does nothing.
    pool.Free(nullptr);
}

TEST_F(Textures, RegisteringAgainKeepsTheSamplerSettings)
{
    mtl::Ref<mtl::Texture> t = NewTexture();
    const TextureID id = Register(5000, t.get());
    EXPECT_EQ(t.get(), GetMetalNativeTexture(id));
    // The map stores the address of the entry as an integer, so the lookup result is cast back to
    // reach the sampler key.
    const MetalTextureEntry* e = reinterpret_cast<const MetalTextureEntry*>(FindNativeTexture(id));
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(0, e->key.bytes[b]);
    // The anisotropy of 40 is kept as given; the limit is applied only when a sampler state is
    // made from the key.
    SetMetalTextureParams(id, 2, 1, 40, true);
    mtl::Ref<mtl::Texture> other = NewTexture();
    RegisterMetalNativeTexture(id, other.get());
    // The entry must stay at the same address, since only its texture is exchanged. A new entry
    // would lose the settings and leave older pointers dangling.
    EXPECT_EQ(e, reinterpret_cast<const MetalTextureEntry*>(FindNativeTexture(id)));
    EXPECT_EQ(other.get(), e->texture);
    EXPECT_EQ(2, e->key.filter());
    EXPECT_EQ(1, e->key.wrap());
    EXPECT_EQ(40, e->key.anisotropy());
    EXPECT_EQ(1, e->key.flags());
    EXPECT_EQ(nullptr, GetMetalNativeTexture(TextureID(4999)));
    SetMetalTextureParams(TextureID(4999), 1, 1, 1, false); // no entry: nothing
    UnregisterMetalNativeTexture(TextureID(4999));
}

TEST_F(Textures, SamplerStatesAreSharedPerKeyAndBindingFollowsTheStage)
{
    MetalTextures textures(&core.GetContext());
    MetalSamplerKey key;
    // Byte 4 of the key is the filter, 5 the wrap mode, 6 the anisotropy and 7 the flags.
    key.bytes[4] = 1;
    key.bytes[6] = 40;
    mtl::SamplerState* anisotropic = textures.GetSamplerState(key);
    ASSERT_NE(nullptr, anisotropic);
    // The requested 40 is cut to 16, the most that Metal accepts.
    EXPECT_EQ(16u, anisotropic->maxAnisotropy());
    EXPECT_EQ(2u, anisotropic->sAddressMode());
    EXPECT_EQ(anisotropic, textures.GetSamplerState(key));
    MetalSamplerKey mipped = key;
    mipped.bytes[7] = 1;
    mtl::SamplerState* second = textures.GetSamplerState(mipped);
    EXPECT_NE(anisotropic, second);
    // The label names only the filter and wrap mode, so two different samplers can share it and it
    // cannot serve as their identity.
    EXPECT_EQ(anisotropic->label(), second->label());
    EXPECT_EQ("Sampler_flt1_wrap0", second->label());
    MetalSamplerKey plain;
    // An anisotropy of 0 is raised to 1, because Metal requires at least 1.
    EXPECT_EQ(1u, textures.GetSamplerState(plain)->maxAnisotropy());

    mtl::Ref<mtl::Texture> t = NewTexture();
    const TextureID id = Register(6000, t.get());
    mtl::Ref<mtl::RenderPassDescriptor> pass =
        mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor());
    core.GetContext().BeginRenderEncoding(pass.get());
    mtl::RenderCommandEncoder* encoder = core.GetContext().GetRenderEncoder();
    // Stage 2 is fragment and 1 is vertex. A sampler index of -1 binds the texture alone, which is
    // why no fragment sampler call is counted below.
    EXPECT_TRUE(textures.BindTexture(2, 3, -1, id, encoder));
    EXPECT_TRUE(textures.BindTexture(1, 0, 0, id, encoder));
    // An unregistered id reports false and sends nothing to the encoder, so the fragment texture
    // count stays at 1.
    EXPECT_FALSE(textures.BindTexture(2, 0, 0, TextureID(6001), encoder));
    EXPECT_EQ(1, encoder->CountCalls("setFragmentTexture:atIndex:"));
    EXPECT_EQ(0, encoder->CountCalls("setFragmentSamplerState:atIndex:"));
    EXPECT_EQ(1, encoder->CountCalls("setVertexSamplerState:atIndex:"));
    core.GetContext().EndRenderEncoding();
    textures.ReleaseSamplers();
    EXPECT_EQ(0u, textures.GetSamplerCount());
}

TEST_F(Textures, OtherThreadsRegisterThroughTheOwnerThread)
{
    // Makes this thread the owner, so that registrations from any other thread are queued instead
    // of changing the map at once.
    SetMetalTextureOwnerThread();
    mtl::Ref<mtl::Texture> t = NewTexture();
    // The ids are noted by hand because the registration happens on the other thread, without the
    // Register helper.
    ids.push_back(7000);
    ids.push_back(7001);
    std::thread shell(
        [&]
        {
            RegisterMetalNativeTexture(TextureID(7000), t.get());
            SetMetalPlaceholderTexture(TextureID(7001));
        });
    shell.join();
    // Even after the join the id is unknown: queued registrations take effect only once the owner
    // thread processes them.
    EXPECT_EQ(nullptr, GetMetalNativeTexture(TextureID(7000)));
    EXPECT_EQ(2u, GetPendingMetalTextureRegistrationCount());
    ProcessPendingMetalTextureRegistrations();
    EXPECT_EQ(t.get(), GetMetalNativeTexture(TextureID(7000)));
    mtl::Texture* placeholder = GetMetalNativeTexture(TextureID(7001));
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ(4u, placeholder->width());
    EXPECT_EQ(70u, placeholder->pixelFormat());
    const MetalTextureEntry* e = reinterpret_cast<const MetalTextureEntry*>(FindNativeTexture(TextureID(7001)));
    EXPECT_EQ(1, e->key.filter());
    EXPECT_EQ(1, e->key.wrap());
}

// A texture that, when its last reference goes, looks its id up again: what
// any other lookup at that moment would find.
class LookingTexture : public mtl::Texture
{
public:
    LookingTexture(const mtl::TextureDescriptor& d, TextureID id, std::intptr_t* seen)
        : mtl::Texture(d), m_Id(id), m_Seen(seen)
    {
    }

protected:
    // Runs inside the final release, just when the entry lets go of the texture. The place m_Seen
    // points to must therefore outlive the texture.
    ~LookingTexture() override { *m_Seen = FindNativeTexture(m_Id); }

private:
    TextureID m_Id;
    std::intptr_t* m_Seen;
};

TEST_F(Textures, AnUnregisteredIdIsGoneFromTheMapBeforeItsEntryIsFreed)
{
    // Neither a found entry nor a miss gives -1, so a destructor that never ran can be told from a
    // lookup that found nothing.
    std::intptr_t seen = -1;
    mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
        mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(70, 1, 1, false));
    const TextureID id(8000);
    mtl::Texture* texture = new LookingTexture(*d, id, &seen);
    RegisterMetalNativeTexture(id, texture);
    texture->release(); // the entry holds the last reference
    UnregisterMetalNativeTexture(id);
    // 0 means that the id was already gone. Freeing the entry first would let a lookup at that
    // moment return a dying entry.
    EXPECT_EQ(0, seen);
    EXPECT_EQ(nullptr, GetMetalNativeTexture(id));
}

} // namespace metal_back_end_tests
