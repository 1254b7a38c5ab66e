/*
 * Drives the threaded graphics path end to end and compares what a recording device received with
 * what was sent. The lowest-level tests write command words into a stream by hand and run the
 * worker's loop on the test thread. The others call a RecordingClient, whose commands may run on a
 * render thread, so they call Sync before they read or reset the device's notes. Many bodies run
 * twice, with a render thread and without one, and expect the same notes from both. The display
 * list tests record calls between BeginRecording and EndRecording, which already plays them once,
 * and then execute the resulting list, whose reference the test has to release.
 */
#include <gtest/gtest.h>

#include <thread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/tests/RecordingGfxDevice.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/support/LogCapture.h"

namespace gfx_device_worker_tests
{
// The x value is a tag: the device's viewport notes are compared with it, so each call can be told
// from the others and its order checked.
GfxRect Rect(int x)
{
    GfxRect r;
    r.x = x;
    return r;
}

// A stream whose released read position the tests can see.
class ObservedStream : public ThreadedStreamBuffer
{
public:
    // The inline tests write everything before the loop reads anything, on one thread, so their
    // commands have to fit at once. The longest of them writes roughly two hundred words of four
    // bytes, far below the 65536 given here.
    ObservedStream() : ThreadedStreamBuffer(kModeThreaded, 65536, kMemGfxThread) {}
    // This is the position the reader has published to the writer, which may lag behind what it
    // has already consumed. That lag is what the publishing tests measure.
    SInt32 Released() const { return m_ReadPosition.load(); }
};

// A worker on the test thread over a stream the test fills.
struct InlineWorker
{
    // Gives the worker a recording device but starts no thread. The loop runs when a test calls
    // it, on the calling thread, so results can be read as soon as it returns.
    InlineWorker() : worker(4, &stream)
    {
        device = NewWithLabel<RecordingGfxDevice>(kMemGfxDevice);
        worker.SetRealDevice(device);
        device->worker = &worker;
    }
    // Appends one 32-bit word, either a command id or an integer field. Writing does not submit: a
    // test calls WriteSubmitData once its commands are complete, before the loop runs.
    void Write(UInt32 word) { gfx_stream::WriteU32(stream, word); }
    // Runs the loop over what was written; returns the read position the
    // worker had published when it ran out of commands (then it quits).
    SInt32 RunUntilDry()
    {
        // The idle callback is a plain function without arguments, so the object reaches it
        // through this static pointer. Because of that, one InlineWorker at a time can be in
        // RunUntilDry.
        s_Dry = this;
        stream.SetReaderIdleCallback(&QuitWhenDry);
        stream.WriteSubmitData();
        // Returns once the loop has read the Quit that the idle callback adds; the commands
        // written by the test contain none.
        worker.RunCommandLoop();
        s_Dry = nullptr;
        return releasedWhenDry;
    }
    // Must stay declared before the worker: members are built in this order, and the worker's
    // constructor is handed the stream's address.
    ObservedStream stream;
    GfxDeviceWorker worker;
    RecordingGfxDevice* device;
    SInt32 releasedWhenDry = -1;

private:
    // Runs inside the worker's loop when the reader finds nothing left. The first call notes the
    // released position and adds a Quit so the loop can end; it returns true because there is now
    // more to read. Other calls change nothing and return false.
    static bool QuitWhenDry()
    {
        // A released position is zero or more, so the initial -1 doubles as the mark that nothing
        // was noted yet. Without this test a second idle call would overwrite the value and queue
        // another Quit.
        if (s_Dry == nullptr || s_Dry->releasedWhenDry >= 0)
            return false;
        // Taken before Quit enters the stream, so the four bytes of Quit are not part of the
        // number the tests compare.
        s_Dry->releasedWhenDry = s_Dry->stream.Released();
        s_Dry->Write(kGfxCmd_Quit);
        s_Dry->stream.WriteSubmitData();
        return true;
    }
    static inline InlineWorker* s_Dry = nullptr;
};

// The command named in the report is the id read just before, whether or not it was handled.
// DisableScissor, 10030, precedes 10021, and the refused 10021 is in turn named in the report
// about 10300.
TEST(GfxWorker, UnknownCommandsAreReportedWithTheCommandBefore)
{
    InlineWorker w;
    w.Write(kGfxCmd_DisableScissor);
    w.Write(10021);
    w.Write(10300);
    w.Write(kGfxCmd_Quit);
    w.stream.WriteSubmitData();
    LogCapture log;
    w.worker.RunCommandLoop();
    EXPECT_EQ(log.CountMessages("Gfx command not handled: 10021 (Last command: 10030)", kLogTypeError), 1);
    EXPECT_EQ(log.CountMessages("Gfx command not handled: 10300 (Last command: 10021)", kLogTypeError), 1);
}

// Only the command table assigns ids: every other id around its range is
// refused without reading anything of the stream.
TEST(GfxWorker, EveryIdWithoutARowIsNotHandled)
{
    InlineWorker w;
    // Collects each id from 9990 to 10199 that the table does not list, which covers the gaps
    // inside the table as well as ids on both sides of it.
    std::vector<UInt32> unassigned;
    const UInt32* rows = std::begin(gfx_commands::kIds);
    for (UInt32 id = 9990; id < 10200; ++id)
        if (std::find(rows, std::end(gfx_commands::kIds), id) == std::end(gfx_commands::kIds))
            unassigned.push_back(id);
    // The ids stand back to back with no fields between them. If the worker took even one word as
    // a field of an unknown command, it would swallow the next id, and that id's report would not
    // appear.
    for (UInt32 id : unassigned)
        w.Write(id);
    w.Write(kGfxCmd_Quit);
    w.stream.WriteSubmitData();
    LogCapture log;
    w.worker.RunCommandLoop();
    // Before the first command the worker reports 0 as the last one. After that each refused id
    // becomes the last command of the next report, so the expected texts form a chain.
    UInt32 last = 0;
    for (UInt32 id : unassigned)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "Gfx command not handled: %u (Last command: %u)", id, last);
        EXPECT_EQ(log.CountMessages(text, kLogTypeError), 1) << id;
        last = id;
    }
    // The gaps the worker always refused stay refused.
    for (UInt32 id : {10021u, 10028u, 10038u, 10043u, 10111u, 10119u, 10140u, 10166u, 10172u, 10174u, 10183u})
        EXPECT_NE(std::find(unassigned.begin(), unassigned.end(), id), unassigned.end()) << id;
}

// Checks the records behind the batching commands. The begin record carries the client's
// declaration proxy, and the device must be given the declaration in its real member.
TEST(GfxWorker, DynamicBatchingCommandsReachTheDeviceWithTheirFields)
{
    InlineWorker w;
    RecordingGfxDevice::Declaration real;
    ThreadedVertexDeclaration proxy{VertexChannelsLayout()};
    proxy.real = &real;
    GfxCmdBeginDynamicBatching begin = {};
    begin.drawChannels = 0x3;
    begin.availableChannels = 0x83;
    begin.stride = 24;
    begin.declaration = &proxy;
    begin.vertexCapacity = 300;
    begin.indexCapacity = 600;
    begin.topology = UInt32(kPrimitiveTriangles);
    GfxCmdDynamicBatchMesh mesh = {};
    Matrix4x4f translate;
    translate.SetIdentity();
    // The recording device notes this element of the matrix as a plain number, so the 7 in the
    // expected mesh call shows that the matrix bytes arrived.
    translate.Get(0, 3) = 7.0f;
    std::memcpy(mesh.matrix, translate.GetPtr(), sizeof(mesh.matrix));
    mesh.meshData[0] = 0x5A;
    const UInt16 indices[3] = {0, 1, 2};
    mesh.firstVertex = 4;
    mesh.vertexCount = 9;
    // The indices travel by address, not by content: the expected call contains the pointer
    // itself. The array therefore has to outlive the run of the loop.
    mesh.indices = indices;
    mesh.indexCount = 3;
    mesh.flagB = 1;
    // Each id is followed at once by its record, written with WriteRecord8 as the worker expects
    // to read it. The end command has a single word as its field, the 2 that comes back in the
    // last expected call.
    w.Write(kGfxCmd_BeginDynamicBatching);
    gfx_stream::WriteRecord8(w.stream, begin);
    w.Write(kGfxCmd_DynamicBatchMesh);
    gfx_stream::WriteRecord8(w.stream, mesh);
    w.Write(kGfxCmd_EndDynamicBatching);
    w.Write(2);
    w.Write(kGfxCmd_Quit);
    w.stream.WriteSubmitData();
    LogCapture log;
    w.worker.RunCommandLoop();
    EXPECT_EQ(log.CountMessages("", kLogTypeError), 0);
    // The first number tells the calls apart: 1 for begin, 2 for a mesh, 3 for the end. The rest
    // are the fields in order; in the mesh call 7 comes from the matrix, 0x5A from the first byte
    // of meshData, and the last 1 is flagB.
    const std::vector<std::vector<UInt64>> expected = {{1, 0x3, 0x83, 24, 300, 600, UInt64(kPrimitiveTriangles)},
                                                       {2, 7, 0x5A, 4, 9, UInt64(std::uintptr_t(indices)), 3, 0, 1},
                                                       {3, 2}};
    EXPECT_EQ(w.device->batchCalls, expected);
    EXPECT_EQ(w.device->batchDeclaration, &real);
}

TEST(GfxWorker, QuitStopsTheLoopBeforeQueuedCommands)
{
    InlineWorker w;
    w.Write(kGfxCmd_Quit);
    // Four words follow as the rectangle, so this is a complete command. If the loop read on after
    // Quit, the device would note a viewport.
    w.Write(kGfxCmd_SetViewport);
    for (int i = 0; i < 4; ++i)
        w.Write(0);
    w.stream.WriteSubmitData();
    w.worker.RunCommandLoop();
    EXPECT_TRUE(w.device->viewports.empty());
}

TEST(GfxWorker, TheLoopPublishesItsReadsEvery128Commands)
{
    InlineWorker w;
    for (int i = 0; i < 128; ++i)
        w.Write(kGfxCmd_DisableScissor);
    // DisableScissor is a single four-byte word, so 128 commands make 512 bytes. The position was
    // read before Quit was processed, so it shows what the 128 commands alone had published.
    EXPECT_EQ(w.RunUntilDry(), 128 * 4);
}

// Each immediate-mode value reaches the device and the worker publishes its
// read right after it, so the writer can reuse the room at once.
TEST(GfxWorker, ImmediateValuesReachTheDeviceAndPublishTheirReads)
{
    // The unit flag marks the command that has an integer word in front of its floats. The device
    // notes floats in hundredths, so the values 1, 2 and 3 written below are expected as 100 200
    // 300.
    const struct
    {
        GfxCommand id;
        int floats;
        bool unit;
        const char* noted;
    } cases[] = {
        {kGfxCmd_ImmediateVertex, 3, false, "ImmediateVertex 100 200 300"},
        {kGfxCmd_ImmediateNormal, 3, false, "ImmediateNormal 100 200 300"},
        {kGfxCmd_ImmediateColor, 4, false, "ImmediateColor 100 200 300 400"},
        {kGfxCmd_ImmediateTexCoordAll, 3, false, "ImmediateTexCoordAll 100 200 300"},
        {kGfxCmd_ImmediateTexCoord, 3, true, "ImmediateTexCoord 2 100 200 300"},
    };
    for (const auto& c : cases)
    {
        // Each case needs its own worker: the released position counts from the start of the
        // stream, and RunUntilDry can note it once per object.
        InlineWorker w;
        w.Write(c.id);
        if (c.unit)
            w.Write(2);
        for (int i = 0; i < c.floats; ++i)
            gfx_stream::WriteF32(w.stream, float(i + 1));
        const SInt32 released = w.RunUntilDry();
        EXPECT_EQ((std::vector<std::string>{c.noted}), w.device->noted) << c.noted;
        // Counts the id, the optional unit and the floats, four bytes each. ImmediateTexCoord
        // gives 4 * (1 + 1 + 3) = 20 and ImmediateVertex 4 * (1 + 0 + 3) = 16. A single command is
        // far from the 128 that trigger the regular publishing, so the full count must come from
        // the command itself.
        EXPECT_EQ(SInt32(4 * (1 + (c.unit ? 1 : 0) + c.floats)), released) << c.noted;
    }
}

// Requests are queued beside the stream, and a command in the stream tells the worker to serve
// them. Two requests and one command show that the worker empties the queue instead of taking one
// request per command.
TEST(GfxWorker, OneServeCommandServesEveryQueuedProgramRequest)
{
    InlineWorker w;
    GpuProgram* results[2] = {};
    CreateGpuProgramRequest requests[2];
    for (int i = 0; i < 2; ++i)
    {
        requests[i].programType = 4 + i;
        requests[i].source = "src";
        // The worker stores the created program through this pointer, and the queue holds the
        // address of the request itself. Both arrays must therefore live until the loop has served
        // them.
        requests[i].result = &results[i];
        w.worker.PushProgramRequest(&requests[i]);
    }
    w.Write(kGfxCmd_ServeProgramRequests);
    w.Write(kGfxCmd_Quit);
    w.stream.WriteSubmitData();
    w.worker.RunCommandLoop();
    // The recording device answers with 0x1000 plus the program type, so types 4 and 5 give 0x1004
    // and 0x1005. Different values also show that the answers were not swapped between the
    // requests.
    EXPECT_EQ(results[0], reinterpret_cast<GpuProgram*>(0x1004));
    EXPECT_EQ(results[1], reinterpret_cast<GpuProgram*>(0x1005));
    // The loop has already run on this thread, so both waits should return at once. A request that
    // was served but not signalled would hang the test here.
    requests[0].done.Wait();
    requests[1].done.Wait();
}

// A stream item must fit the ring whole: a name longer than any device label
// is not given, and the stream goes on.
TEST(GfxWorker, NamesTooLongForTheStreamAreNotGiven)
{
    RecordingClient r(true);
    GfxBufferDesc desc;
    desc.size = 16;
    GfxBuffer* buffer = r.client->CreateBuffer(desc, nullptr, 0);
    // Sixteen characters more than the whole default stream. The message expected below gives the
    // length as 8388624, which puts the stream at 8388608 bytes.
    const std::string huge(GfxDeviceClient::kDefaultStreamSize + 16, 'n');
    // One character below the limit constant, so this name has to pass unchanged while the huge
    // one is refused.
    const std::string longest(kGfxMaxStreamNameLength - 1, 'k');
    LogCapture log;
    r.client->SetTextureName(TextureID(3), huge.c_str());
    r.client->SetBufferName(buffer, huge.c_str());
    r.client->SetTextureName(TextureID(3), longest.c_str());
    r.client->SetBufferName(buffer, "vertices");
    r.Sync();
    EXPECT_EQ(log.CountMessages("SetTextureName: a name of 8388624 bytes is longer than the 65535 a device name may "
                                "have; it is not given",
                                kLogTypeWarning),
              1);
    EXPECT_EQ(log.CountMessages("SetBufferName: a name of 8388624 bytes", kLogTypeWarning), 1);
    // Holds just the two accepted names, in call order. They were sent after the refused ones, so
    // their arrival also shows that a refusal leaves no partial item in the stream.
    EXPECT_EQ(r.device->names, (std::vector<std::string>{longest, "vertices"}));
    r.client->DeleteBuffer(buffer);
    r.Sync();
}

// The render thread draws the chunk it took for the last commit; when the
// real VBO had no room for it, the draw after it draws nothing.
TEST(GfxWorker, AChunkTheRealVBOCouldNotGiveDrawsNothing)
{
    RecordingClient r(true);
    // Two dynamic buffers are involved: the client's, which the test fills, and the real one on
    // the device, into which the chunk is copied later. The failure is set on the real one.
    RecordingDynamicVBO& real = static_cast<RecordingDynamicVBO&>(r.device->GetDynamicVBO());
    DynamicVBO& vbo = r.client->GetDynamicVBO();
    for (const bool fails : {false, true})
    {
        // The render thread reads failAcquire, so the commands of the previous round must be
        // finished before the flag changes. Otherwise the first chunk might meet the failure meant
        // for the second.
        r.Sync();
        real.failAcquire = fails;
        DynamicVBOChunk chunk;
        // Succeeds in both rounds, because the client hands out memory before the real buffer has
        // been asked. The chunk is 3 vertices of 12 bytes, hence the 36 bytes filled below.
        ASSERT_TRUE(vbo.AcquireChunk(12, 3, 0, kPrimitiveTriangles, chunk));
        std::memset(chunk.vertexData, 1, 36);
        vbo.FinishChunk(chunk, 3, 0);
        vbo.DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
    }
    r.Sync();
    // Two chunks were finished and drawn, but just the first found room. A second draw call here
    // would mean that the failed chunk was drawn with the data of the earlier one.
    ASSERT_EQ(real.committed.size(), 1u);
    EXPECT_EQ(real.drawCalls.size(), 1u);
}

TEST(GfxWorker, BufferWritesPastTheEndAreRefused)
{
    RecordingClient r(true);
    GfxBufferDesc desc;
    desc.size = 64;
    GfxBuffer* buffer = r.client->CreateBuffer(desc, nullptr, 0);
    LogCapture log;
    // Bytes 16 to 80 do not fit a buffer of 64. The call still returns memory for all 64 bytes, so
    // a caller can write and end as usual; the refusal shows in the log and in the device not
    // ending any write.
    UInt8* staging = static_cast<UInt8*>(r.client->BeginBufferWrite(buffer, 16, 64));
    std::memset(staging, 1, 64);
    r.client->EndBufferWrite(buffer, 64);
    r.Sync();
    EXPECT_EQ(log.CountMessages("Illegal offset/size in BeginBufferWrite()", kLogTypeError), 1);
    EXPECT_TRUE(r.device->endedWrites.empty());
    // The whole buffer when offset and size are 0.
    staging = static_cast<UInt8*>(r.client->BeginBufferWrite(buffer, 0, 0));
    std::memset(staging, 7, 64);
    r.client->EndBufferWrite(buffer, 64);
    r.Sync();
    EXPECT_EQ(r.device->endedWrites, std::vector<size_t>{64});
    r.client->DeleteBuffer(buffer);
}

// 2048 * 2560 * 4 is 20971520 bytes, exactly the 20 MiB of data and more than twice the default
// stream size of 8388608. The upload can therefore not lie in a default ring as one piece.
TEST(GfxWorker, A20MiBUploadPassesThroughTheRingWhole)
{
    RecordingClient r(true);
    std::vector<UInt8> data(20u << 20);
    // The product alone repeats every 256 bytes; adding i >> 12 shifts the pattern by one every
    // 4096 bytes. Byte 0 is 0 while byte 4096 is 1, so a block copied twice or out of place
    // changes the comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = UInt8(i * 31 + (i >> 12));
    r.client->UploadTexture2D(TextureID(1), kTexDim2D, data.data(), int(data.size()), 2048, 2560, 4, 1, 0, 0, 0);
    r.Sync();
    ASSERT_EQ(r.device->uploads.size(), 1u);
    EXPECT_TRUE(r.device->uploads[0] == data);
}

TEST(GfxWorker, CommandsWrapAroundASmallRingInStep)
{
    // The client is put together by hand here because the test needs a ring of 1024 bytes. The
    // worker is given its device before its thread starts, so the loop has one from its first
    // command.
    RecordingGfxDevice* device = NewWithLabel<RecordingGfxDevice>(kMemGfxDevice);
    GfxDeviceClient* client = NewWithLabel<GfxDeviceClient>(kMemGfxDevice, kMemGfxDevice, true, 0, 1024u);
    client->GetWorker()->SetRealDevice(device);
    client->GetWorker()->StartThread();
    client->AttachRealDevice(device);
    const float color[4] = {0, 0, 0, 0};
    // A viewport is an id and four words, 20 bytes, which with the 36 of Clear makes 56 bytes a
    // round. 500 rounds are 28000 bytes, about 27 trips around the ring, and as 56 does not divide
    // 1024 the wrap falls at changing places.
    for (int i = 0; i < 500; ++i)
    {
        client->SetViewport(Rect(i));
        client->Clear(1, color, 1.0f, 0); // 36 bytes: ends fall anywhere in the ring
    }
    UInt8 shot[4] = {};
    // The screenshot waits for the device's answer, so it also serves as the sync: once it
    // returns, the commands before it have run and the viewport notes can be read from this
    // thread.
    EXPECT_TRUE(client->CaptureScreenshot(0, 0, 1, 1, shot));
    EXPECT_EQ(shot[0], 42);
    ASSERT_EQ(device->viewports.size(), 500u);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(device->viewports[i], i);
    DeleteWithLabel(client, kMemGfxDevice);
}

TEST(GfxWorker, FencesAndPresentsPaceTheMainThread)
{
    RecordingClient r(true);
    const UInt32 fence = r.client->InsertCPUFence();
    // Blocks until the worker has passed the fence. No later fence was inserted, so the completed
    // value must equal this one exactly.
    r.client->WaitOnCPUFence(fence);
    EXPECT_EQ(r.client->GetWorker()->GetCompletedFence(), fence);
    r.client->BeginFrame();
    r.client->EndFrame();
    r.client->PresentFrame();
    // A second present without a BeginFrame in between. If the next BeginFrame waited more often
    // than the worker signals, the test would hang there instead of failing an expectation.
    r.client->PresentFrame();
    r.client->BeginFrame(); // waits once for the one signal
    r.client->EndFrame();
    r.Sync();
}

// The frame's statistics are the real device's: the client times the frame
// on both sides and takes the device's counters, through the render thread
// from the worker's last snapshot, without one straight from the device.
TEST(GfxWorker, FrameStatisticsComeFromTheRealDevice)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        RecordingClient r(threaded);
        r.client->BeginFrameStats();
        for (int i = 0; i < 3; ++i)
            r.client->DrawNullGeometry(kPrimitiveTriangles, 6, 2);
        r.client->EndFrameStats();
        r.client->SynchronizeStats(); // asks the worker for a snapshot
        r.Sync();
        // EndFrameStats has to stop the timing on the device and on the client; one side left
        // running would go on counting into the next frame.
        EXPECT_FALSE(r.device->GetFrameStats().IsTimingActive());
        EXPECT_FALSE(r.client->GetFrameStats().IsTimingActive());
        r.client->SynchronizeStats(); // takes it
        const GfxDeviceStats& stats = r.client->GetFrameStats();
        EXPECT_EQ(3u, stats.Counter(GfxDeviceStats::kDrawCalls));
        EXPECT_EQ(3u, stats.Counter(GfxDeviceStats::kBatches));
        // Six vertices make two triangles, so 3 draws of 2 instances give 3 * 2 * 2 = 12
        // primitives and 3 * 6 * 2 = 36 vertices. Draw calls and batches stay at 3, because
        // instances do not add to them.
        EXPECT_EQ(3u * 2u * 2u, stats.Counter(GfxDeviceStats::kPrimitives));
        EXPECT_EQ(3u * 6u * 2u, stats.Counter(GfxDeviceStats::kVertices));
        EXPECT_GE(stats.GetFrameTime(), 0.0f);
    }
}

// Draws, copies, grabs, state, context switches and sparse textures reach
// the real device with their fields and the device's own buffers, surfaces
// and declarations, through the render thread and without one; the answers
// the device gives come back.
TEST(GfxWorker, CommandsReachTheDeviceWithTheirFields)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        RecordingClient r(threaded);
        GfxDeviceClient& c = *r.client;
        GfxBufferDesc desc;
        desc.size = 64;
        desc.target = kGfxBufferKindIndex;
        desc.usage = kGfxBufferModeImmutable;
        const UInt8 bytes[64] = {};
        GfxBuffer* buffer = c.CreateBuffer(desc, bytes, 0);
        VertexChannelsLayout layout{};
        layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
        VertexDeclaration* declaration = c.GetVertexDeclaration(layout);
        GfxVertexStream stream;
        stream.buffer = buffer;
        stream.stride = 12;
        RenderSurfaceHandle color = c.CreateRenderColorSurface(TextureID(3), 8, 8, 1, 1, kTexDim2D, 0, 0);
        RenderSurfaceHandle depth = c.CreateRenderDepthSurface(TextureID(4), 8, 8, 1, 1, kTexDim2D, 2, 0);
        // The device notes the last byte of the tile. The 77 at the end of the expected line
        // therefore shows that all six bytes arrived and not just the beginning.
        const UInt8 tile[6] = {1, 2, 3, 4, 5, 77};

        c.BeginFrame();
        c.DrawIndexedNullGeometry(kPrimitiveLines, buffer, 12, 3, 5);
        c.DrawNullGeometryIndirect(kPrimitiveTriangles, 7, 16);
        c.DrawBuffersIndirect(buffer, &stream, 1, declaration, 1, kPrimitiveTriangleStrip, 9, 20);
        c.CopyTextureElement(TextureID(11), 1, 2, 3, TextureID(12), 4, 5, 6);
        c.GrabIntoRenderTexture(color, depth, 1, 2, 6, 5);
        c.SetWireframe(true);
        c.SetActiveContext(reinterpret_cast<void*>(std::uintptr_t(0x1234)));
        // The caller needs the answer at once, so the client has to wait for the device in the
        // middle of the frame. The tile size checked below, 32 by 16, is the device's answer and
        // none of the arguments.
        const GfxDevice::SparseTextureInfo info = c.CreateSparseTexture(TextureID(21), 64, 32, 4, 3, 1);
        c.UploadSparseTextureTile(TextureID(21), 1, 0, 2, tile, 6, 24);
        c.EndFrame();
        r.Sync();

        EXPECT_EQ(32, info.tileWidth);
        EXPECT_EQ(16, info.tileHeight);
        // Where a draw takes a buffer the notes show 1 instead of an address, which would differ
        // from run to run. DrawIndexedNullGeometry with buffer, 12, 3 and 5 is thus expected as 1
        // 12 3 5 after the topology.
        const std::vector<std::string> expected = {
            "DrawIndexedNullGeometry " + std::to_string(int(kPrimitiveLines)) + " 1 12 3 5",
            "DrawNullGeometryIndirect " + std::to_string(int(kPrimitiveTriangles)) + " 7 16",
            "DrawBuffersIndirect 1 1 1 12 1 1 " + std::to_string(int(kPrimitiveTriangleStrip)) + " 9 20",
            "CopyTextureElement 11 1 2 3 12 4 5 6",
            "GrabIntoRenderTexture 1 2 6 5",
            "SetWireframe 1",
            "SetActiveContext " + std::to_string(0x1234),
            "CreateSparseTexture 21 64 32 4 3 1",
            "UploadSparseTextureTile 21 1 0 2 6 24 77",
        };
        EXPECT_EQ(expected, r.device->noted);
        // A handle given out by the client points at the client's own record. The surface the
        // device works with is that record's real member, and this is what its notes must contain.
        auto real = [](RenderSurfaceHandle h) { return static_cast<ClientRenderSurface*>(h.object)->real; };
        ASSERT_FALSE(r.device->surfaceCalls.empty());
        EXPECT_EQ((RecordingGfxDevice::SurfaceCall{"grab", real(color), real(depth)}), r.device->surfaceCalls.back());
        c.DeleteBuffer(buffer);
        r.Sync();
    }
}

std::atomic<int> gPluginEventID{0};
std::thread::id gPluginEventThread;
void NotePluginEvent(int eventID)
{
    // The thread is stored before the atomic id, so a reader that has seen the new id also sees
    // the thread that set it. The callback receives nothing but an int, which is why its results
    // go through globals.
    gPluginEventThread = std::this_thread::get_id();
    gPluginEventID = eventID;
}

// Surface, texture, skinning, compute, stereo, plug-in and statistics
// operations reach the real device in order with their fields and the
// device's own surfaces and buffers, through the render thread and without
// one; what the client answers itself is mirrored, and the questions it must
// ask the device get the device's answers.
TEST(GfxWorker, EveryOtherOperationReachesTheDeviceWithItsFields)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        RecordingClient r(threaded);
        GfxDeviceClient& c = *r.client;
        GfxBufferDesc desc;
        desc.size = 64;
        desc.target = kGfxBufferKindVertex;
        desc.usage = kGfxBufferModeImmutable;
        const UInt8 bytes[64] = {};
        GfxBuffer* buffer = c.CreateBuffer(desc, bytes, 0);
        RenderSurfaceHandle color = c.CreateRenderColorSurface(TextureID(3), 12, 6, 1, 1, kTexDim2D, 0, 0);
        RenderSurfaceHandle depth = c.CreateRenderDepthSurface(TextureID(4), 12, 6, 1, 1, kTexDim2D, 2, 0);
        RenderSurfaceHandle other = c.CreateRenderColorSurface(TextureID(5), 4, 4, 1, 1, kTexDim2D, 0, 0);
        GPUSkinPoseBuffer* pose = c.CreateGPUSkinPoseBuffer();
        ComputeProgram* program = c.CreateComputeProgram(bytes, 8);
        // The surfaces, the pose buffer and the program must exist on the device before the test
        // reads their real records and sets ownSurfaces from this thread.
        r.Sync();
        auto real = [](RenderSurfaceHandle h) { return static_cast<ClientRenderSurface*>(h.object)->real; };
        r.device->ownSurfaces = {real(color), real(depth), real(other)};
        // The pointer passed later is to the last element, and the call carries no size. The
        // device notes the byte it finds there, so the expected line ends in 61.
        const UInt8 poseData[4] = {0, 0, 0, 61};
        UInt8 asyncArg = 93;
        // Two cubes of 6 faces with 16 bytes each make 192 bytes. The last byte is set to 88 and
        // noted by the device, so a copy that covered fewer faces or one cube would show.
        std::vector<UInt8> cubes(size_t(2) * 6 * 16, 0);
        cubes.back() = 88;
        // The first entry keeps its defaults and the second gets distinct numbers. The note ends
        // in 3 14 2, the second entry's fields, so it shows that the whole array was passed on and
        // not just its start.
        GfxTextureParam textures[2];
        textures[1].textureUnit = 3;
        textures[1].textureID = TextureID(14);
        textures[1].samplerUnit = 2;
        // The body runs once per mode. Without the reset the 32 of the first pass would still be
        // there, and a callback that did not run in the second pass would go unnoticed.
        gPluginEventID = 0;

        c.BeginFrame();
        c.SetBackBufferColorDepthSurface(color.object, depth.object);
        c.AliasRenderSurfacePlatform(other.object, color.object);
        c.RetainRenderSurfacePlatform(other.object, TextureID(5));
        c.DiscardContents(depth);
        c.GenerateRenderSurfaceMips(color);
        c.SetRenderTargetsMemorylessHint(depth.object, 3);
        c.CopyTexture(TextureID(3), TextureID(9));
        c.RegisterNativeTexture(TextureID(10), 0x4455, kTexDim2D);
        c.UnregisterNativeTexture(TextureID(10));
        c.UploadTextureCubeArray(TextureID(11), cubes.data(), 16, 2, 2, 4, 1, 0, 1);
        c.SetTextures(1, 2, textures);
        c.UpdateSkinPoseBuffer(pose, poseData + 3);
        GfxVertexStream source;
        source.buffer = buffer;
        source.stride = 40;
        c.SkinOnGPU(source, buffer, pose, buffer, 17, 4, 0x13, true);
        c.SetComputeBufferCounterValue(21, 6);
        c.CopyComputeBufferCount(21, 22, 8);
        c.SetRandomWriteTargetTexture(1, TextureID(12));
        c.SetRandomWriteTargetBuffer(2, 23);
        // Bound targets count only where compute runs at all.
        const bool compute = GetGraphicsCaps().supportsComputeShaders;
        // The capability record is global, so its value is saved before and put back after these
        // checks; other tests in the process would otherwise see the changed flag. Switching it
        // hides the bound targets from the answer without unbinding them.
        GetGraphicsCaps().supportsComputeShaders = true;
        EXPECT_TRUE(c.HasRandomWriteTargets());
        GetGraphicsCaps().supportsComputeShaders = false;
        EXPECT_FALSE(c.HasRandomWriteTargets());
        GetGraphicsCaps().supportsComputeShaders = true;
        c.ClearRandomWriteTargets();
        EXPECT_FALSE(c.HasRandomWriteTargets());
        GetGraphicsCaps().supportsComputeShaders = compute;
        c.DispatchComputeProgramIndirect(program, 24, 12);
        c.DrawIndexedNullGeometryIndirect(kPrimitiveTriangles, buffer, 25, 4);
        // Small numbers cast to pointers. They travel as plain values and come back in the notes
        // as 7 and 8, so nothing may dereference them on the way.
        c.ForwardToVRModule(reinterpret_cast<void*>(std::uintptr_t(7)), reinterpret_cast<void*>(std::uintptr_t(8)));
        c.SetStereoTarget(1);
        c.InvalidateActiveDepthStencil(2);
        c.SetSinglePassStereo(1);
        c.SetSinglePassStereo(1); // unchanged: nothing sent
        c.InvokeNativePluginCallbacks(reinterpret_cast<void*>(std::uintptr_t(31)));
        c.IssuePluginEvent(&NotePluginEvent, 32);
        c.SaveStats();
        c.RestoreStats();
        c.SetMaxBufferedFrames(3);
        c.RenderTargetBarrier();
        c.Flush();
        // The device notes the value behind this address, 93, so the local must live until the
        // Sync below has returned.
        c.ReleaseAsyncCommandArg(&asyncArg);
        // The floats are noted in hundredths: 0.5 becomes 50 and 0.25 becomes 25. The fractions
        // used here come out as whole numbers, so the texts can be compared exactly.
        c.ImmediateBegin(kPrimitiveTriangles, 1);
        c.ImmediateNormal(0, 1, 0);
        c.ImmediateColor(1, 0.5f, 0, 1);
        c.ImmediateTexCoordAll(0.25f, 0.75f, 0);
        c.ImmediateTexCoord(1, 0.5f, 0.5f, 0);
        c.ImmediateVertex(1, 2, 3);
        c.ImmediateEnd();
        // With a render thread the handle comes from the client, without one from the real device.
        // The same object is asked later whether the handle is still live; SyncAsyncWrite leaves
        // no note, so that answer is how its effect is seen.
        GfxDevice& issuer = threaded ? static_cast<GfxDevice&>(c) : *r.device;
        const int fence = issuer.AllocateAsyncWriteHandle();
        c.SyncAsyncWrite(fence);
        c.SubmitCommands();
        c.EndFrame();
        r.Sync();

        EXPECT_FALSE(issuer.IsAsyncWriteHandleLive(fence));
        EXPECT_EQ(3, r.device->GetMaxBufferedFrames());
        EXPECT_EQ(3, c.GetMaxBufferedFrames());
        EXPECT_EQ(32, gPluginEventID.load());
        // The two sides agree when the callback ran on the test thread exactly in the mode without
        // a render thread. Running it on the caller's thread in threaded mode would fail here.
        EXPECT_EQ(!threaded, gPluginEventThread == std::this_thread::get_id());
        const std::vector<std::string> expected = {
            "SetBackBufferColorDepthSurface 1 1",
            "AliasRenderSurfacePlatform 1 1",
            "RetainRenderSurfacePlatform 1 3 5",
            "DiscardContents 1",
            "GenerateRenderSurfaceMips 1",
            "SetRenderTargetsMemorylessHint 1 3",
            "CopyTexture 3 9",
            "RegisterNativeTexture 10 " + std::to_string(0x4455) + " " + std::to_string(int(kTexDim2D)),
            "UnregisterNativeTexture 10",
            "UploadTextureCubeArray 11 16 2 2 4 1 0 1 88",
            "SetTextures 1 2 3 14 2",
            "UpdateSkinPoseBuffer 1 61",
            "SkinOnGPU 1 40 1 1 1 17 4 19 1",
            "SetComputeBufferCounterValue 21 6",
            "CopyComputeBufferCount 21 22 8",
            "SetRandomWriteTargetTexture 1 12",
            "SetRandomWriteTargetBuffer 2 23",
            "ClearRandomWriteTargets",
            "DispatchComputeProgramIndirect " + std::to_string(0x2008) + " 24 12",
            "DrawIndexedNullGeometryIndirect " + std::to_string(int(kPrimitiveTriangles)) + " 1 25 4",
            "ForwardToVRModule 7 8",
            "SetStereoTarget 1",
            "InvalidateActiveDepthStencil 2",
            "SetSinglePassStereo 1",
            "InvokeNativePluginCallbacks 31",
            "IssuePluginEvent 32",
            "SaveStats",
            "RestoreStats",
            "SetMaxBufferedFrames 3",
            "RenderTargetBarrier",
            "Flush",
            "ReleaseAsyncCommandArg 93",
            "ImmediateBegin " + std::to_string(int(kPrimitiveTriangles)) + " 1",
            "ImmediateNormal 0 100 0",
            "ImmediateColor 100 50 0 100",
            "ImmediateTexCoordAll 25 75 0",
            "ImmediateTexCoord 1 50 50 0",
            "ImmediateVertex 100 200 300",
            "ImmediateEnd",
        };
        // Creating the pose buffer during the setup is noted as well. That entry is dropped so
        // that the rest can be compared, in order, with the operations between BeginFrame and
        // EndFrame.
        std::vector<std::string> noted;
        for (const std::string& n : r.device->noted)
            if (n != "CreateGPUSkinPoseBuffer")
                noted.push_back(n);
        EXPECT_EQ(expected, noted);

        // The back-buffer records take the given surfaces' sizes.
        GfxRenderTargetSetup backBuffer;
        backBuffer.color[0] = c.GetBackBufferColorSurface();
        backBuffer.depth = c.GetBackBufferDepthSurface();
        backBuffer.colorCount = 1;
        c.SetRenderTargets(backBuffer);
        // 12 by 6 is the size of the colour and depth surfaces passed to
        // SetBackBufferColorDepthSurface above. Binding the back-buffer records must report these
        // numbers and still count as the back buffer.
        EXPECT_EQ(12, c.GetCurrentTargetWidth());
        EXPECT_EQ(6, c.GetCurrentTargetHeight());
        EXPECT_TRUE(c.IsCurrentTargetBackBuffer());

        // Answers that only the device has.
        EXPECT_EQ(&r.device->poseCell, c.GetNativeGfxDevice());
        // The recording device answers with values the client could not make up: 16 times the
        // texture id, 32 times the compute buffer id, or addresses of its own members. A null
        // buffer or the id 0 gives null.
        EXPECT_EQ(reinterpret_cast<void*>(std::uintptr_t(3 * 16)), c.GetNativeTexturePointer(TextureID(3)));
        EXPECT_EQ(&r.device->lastBuffer, c.GetNativeVertexBufferPointer(buffer));
        EXPECT_EQ(&r.device->noted, c.GetNativeIndexBufferPointer(buffer));
        EXPECT_EQ(nullptr, c.GetNativeIndexBufferPointer(nullptr));
        EXPECT_EQ(reinterpret_cast<void*>(std::uintptr_t(5 * 32)), c.GetNativeComputeBufferPointer(5));
        EXPECT_EQ(nullptr, c.GetNativeComputeBufferPointer(0));
        EXPECT_EQ(7, c.GetDefaultRTFormat(true));
        EXPECT_EQ(5, c.GetDefaultRTFormat(false));
        EXPECT_FALSE(c.ReservedTrueQuery());

        // Proxies are the client's own records over a surface it is given.
        RenderSurfaceHandle proxy = c.CreateRenderSurfaceProxy();
        ASSERT_NE(nullptr, proxy.object);
        c.AliasRenderSurfaceProxy(proxy, color.object);
        EXPECT_EQ(12, proxy.object->width);
        // The proxy's real member is the client's colour record and not the device's surface, one
        // step further away than for an ordinary client surface. Its width of 12 was taken over
        // when it was aliased.
        EXPECT_EQ(color.object, static_cast<ClientRenderSurface*>(proxy.object)->real);
        // The handle is emptied by the release, so the caller is not left with a pointer to the
        // released record.
        c.ReleaseRenderSurfaceProxy(proxy);
        EXPECT_EQ(nullptr, proxy.object);

        // A surface whose next unresolve is ignored loses its pending load.
        GfxRenderTargetSetup onColor;
        onColor.color[0] = other;
        onColor.colorCount = 1;
        c.SetRenderTargets(onColor);
        const float black[4] = {0, 0, 0, 1};
        c.Clear(1, black, 1.0f, 0);
        c.IgnoreNextUnresolveOnRS(other);
        EXPECT_EQ(int(kClientSurfaceLoadNone), static_cast<ClientRenderSurface*>(other.object)->loadState);
        // Binds the 12 by 6 back buffer again in place of the surface of 4 by 4. The width of 12
        // expected after CopyState relies on this.
        c.SetRenderTargets(backBuffer);

        // Copying its own state changes nothing.
        c.CopyState(c);
        EXPECT_EQ(12, c.GetCurrentTargetWidth());

        c.DeleteGPUSkinPoseBuffer(pose);
        c.DestroyComputeProgram(program);
        r.Sync();
        // The program was destroyed after the pose buffer, yet the pose buffer's note is the last
        // one: destroying a compute program leaves no note in this list.
        EXPECT_EQ("DeleteGPUSkinPoseBuffer 1", r.device->noted.back());
        c.DeleteBuffer(buffer);
        for (RenderSurfaceHandle h : {color, depth, other})
            c.DeallocRenderSurface(h.object);
        r.Sync();
    }
}

// Every acknowledging row is waited for by its writer and every writer's
// ending fits its row (the walk RecordingClient makes): a writer that waited
// for a row that does not acknowledge would hang, a row acknowledging a
// writer that does not wait lets a later wait return early. The compute
// resource lists travel by value, so their writer only publishes.
TEST(GfxWorker, EveryRowReplyFitsItsWritersWait)
{
    RecordingClient r(true);
    GfxDeviceClient& c = *r.client;
    UInt8 pixels[16] = {};
    // The calls from here to the Sync have one purpose, to make the writers of acknowledging rows
    // run once so that the client remembers how each ended its command. Their results are not
    // looked at, so the pixel array can serve as image, buffer data and program code alike.
    c.CaptureScreenshot(0, 0, 1, 1, pixels);
    ImageReference image(4, 1, 1, 4, pixels);
    c.ReadbackImage(image, 0, 0, 1, 1, 0, 0);
    c.SetActiveContext(reinterpret_cast<void*>(std::uintptr_t(0x99)));
    c.CreateSparseTexture(TextureID(21), 64, 32, 4, 3, 1);
    c.CreateComputeBuffer(5, 4, 4, 0);
    c.GetComputeBufferData(5, pixels, 16);
    ComputeProgram* program = c.CreateComputeProgram(pixels, 8);
    c.ResolveComputeProgramResources(program, nullptr, nullptr, nullptr, false);
    ComputeBufferBinding target = {9, 13};
    const ComputeBufferList out{1, &target};
    c.UpdateComputeResources(nullptr, nullptr, nullptr, &out);
    c.AcquireThreadOwnership();
    c.ReleaseThreadOwnership();
    c.DestroyComputeProgram(program);
    r.Sync();
    EXPECT_EQ(int(gfx_commands::Publish), c.WriterEnding(kGfxCmd_UpdateComputeResources));
    // Quit is written as the client goes and HandleInvalidState only by the
    // device's own repair; every other acknowledging row was waited for.
    for (UInt32 row = 0; row < gfx_commands::kRowCount; ++row)
    {
        const GfxCommand id = GfxCommand(gfx_commands::kIds[row]);
        if (gfx_commands::kReplies[row] == gfx_commands::Acknowledge && id != kGfxCmd_Quit &&
            id != kGfxCmd_HandleInvalidState)
        {
            EXPECT_EQ(int(gfx_commands::Acknowledge), c.WriterEnding(id)) << id;
        }
    }
}

// An invalid frame state is repaired by the real device on the calling
// thread, with the open frame ended first and begun again after a repair;
// a valid state asks for nothing.
TEST(GfxWorker, AnInvalidFrameStateIsRepairedOnTheCallingThread)
{
    // The columns are the state, the device's answer to a repair, whether a frame is open, and the
    // expected result and counts. In the second case BeginFrame counts 1, the repair ends that
    // frame and begins it again, so begun is 2 and ended 1. In the third the repair fails, so the
    // frame stays closed and begun remains 1.
    const struct
    {
        bool valid, answer, inFrame, result;
        int repairs, begun, ended;
    } cases[] = {
        {true, true, true, true, 0, 1, 0},
        {false, true, true, true, 1, 2, 1},
        {false, false, true, false, 1, 1, 1},
        {false, true, false, true, 1, 0, 0},
    };
    for (bool threaded : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(threaded);
            RecordingClient r(threaded);
            if (c.inFrame)
                r.client->BeginFrame();
            r.device->validFrame = c.valid;
            r.device->repairAnswer = c.answer;
            EXPECT_EQ(c.result, r.client->HandleInvalidState()) << c.valid << c.answer << c.inFrame;
            r.Sync();
            // Asserted and not just expected, because the next check reads the first entry. A
            // valid state must leave the list empty.
            ASSERT_EQ(size_t(c.repairs), r.device->repairThreads.size());
            if (c.repairs > 0)
            {
                EXPECT_EQ(std::this_thread::get_id(), r.device->repairThreads[0]);
            }
            EXPECT_EQ(c.begun, r.device->framesBegun.load()) << c.valid << c.answer << c.inFrame;
            EXPECT_EQ(c.ended, r.device->framesEnded.load()) << c.valid << c.answer << c.inFrame;
            // After a failed repair the frame is already closed, and in the last case none was
            // opened. Ending it without asking would close a frame that is not there.
            if (r.client->IsInsideFrame())
                r.client->EndFrame();
            r.Sync();
        }
}

// Resolves and presents reach the device with its own surfaces, in order,
// through the render thread and without one.
TEST(GfxWorker, ResolvesAndPresentsReachTheDeviceWithItsOwnSurfaces)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        RecordingClient r(threaded);
        // Four samples and an empty texture id: this surface exists just to be resolved into the
        // single-sampled one created next.
        RenderSurfaceHandle msaa = r.client->CreateRenderColorSurface(TextureID(), 8, 8, 4, 1, kTexDim2D, 0, 0);
        RenderSurfaceHandle color = r.client->CreateRenderColorSurface(TextureID(3), 8, 8, 1, 1, kTexDim2D, 0, 0);
        RenderSurfaceHandle depth = r.client->CreateRenderDepthSurface(TextureID(4), 8, 8, 1, 1, kTexDim2D, 2, 0);
        r.client->BeginFrame();
        r.client->ResolveColorSurface(msaa, color);
        r.client->ResolveDepthIntoTexture(color, depth);
        r.client->EndFrame();
        r.client->PresentFrame();
        r.client->BeginFrame();
        r.client->EndFrame();
        r.client->PresentFrameFromWorker(1);
        r.Sync();
        auto real = [](RenderSurfaceHandle h) { return static_cast<ClientRenderSurface*>(h.object)->real; };
        using Call = RecordingGfxDevice::SurfaceCall;
        // The pairs name the device's own surfaces in argument order, source first. Presents
        // involve no surfaces, so both places are null, and the 1 is the argument given to
        // PresentFrameFromWorker.
        const std::vector<Call> expected = {{"resolve color", real(msaa), real(color)},
                                            {"resolve depth", real(color), real(depth)},
                                            {"present", nullptr, nullptr},
                                            {"present 1", nullptr, nullptr}};
        EXPECT_EQ(r.device->surfaceCalls, expected);
        for (RenderSurfaceHandle h : {msaa, color, depth})
            r.client->DeallocRenderSurface(h.object);
        r.Sync();
    }
}

TEST(GfxWorker, AFailedSurfaceCreationIsFlaggedOnBothRecords)
{
    RecordingClient r(true);
    // Set before the creation is sent, so the device already refuses when the render thread gets
    // to it.
    r.device->platformOk = false;
    // The client returns a usable handle before the outcome is known. The failure can be seen in
    // the flags after the Sync, and the record still has to be deallocated like any other.
    RenderSurfaceHandle rs = r.client->CreateRenderColorSurface(TextureID(5), 8, 8, 1, 1, kTexDim2D, 0, 0);
    r.Sync();
    EXPECT_NE(rs.object->flags & kSurfaceCreateFailed, 0u);
    EXPECT_NE(static_cast<ClientRenderSurface*>(rs.object)->real->flags & kSurfaceCreateFailed, 0u);
    r.client->DeallocRenderSurface(rs.object);
}

// Display lists, recorded and replayed.
class DisplayLists : public ::testing::TestWithParam<bool>
{
protected:
    DisplayLists() : r(GetParam()) {}
    // Runs the body between BeginRecording and EndRecording and returns the list, or null when the
    // recording may not be kept. The body is a plain function pointer, so the lambdas passed in
    // cannot capture and get their objects through data. The caller owns a reference to a returned
    // list and must release it.
    ThreadedDisplayList* Record(void (*body)(GfxDeviceClient&, void*), void* data = nullptr,
                                const ShaderPropertySheet* sheet = nullptr)
    {
        EXPECT_TRUE(r.client->BeginRecording());
        body(*r.client, data);
        ThreadedDisplayList* list = nullptr;
        r.client->EndRecording(&list, sheet);
        return list;
    }
    // Without a render thread the calls have run by the time they return, so there is nothing to
    // wait for.
    void Sync()
    {
        if (GetParam())
            r.Sync();
    }
    RecordingClient r;
};

TEST_P(DisplayLists, AnEmptyRecordingHoldsOnlyTheEndCommand)
{
    // The state before a recording differs between the modes, so the test remembers it and checks
    // that ending the recording brings it back.
    const bool before = r.client->IsSerializing();
    ThreadedDisplayList* list = Record([](GfxDeviceClient&, void*) {});
    ASSERT_NE(list, nullptr);
    // Four bytes are exactly one command id, the 10118 that ends a list. A replay relies on it to
    // know where to stop, so even an empty recording has it.
    ASSERT_EQ(list->GetSize(), 4u);
    UInt32 word;
    std::memcpy(&word, list->GetData(), 4);
    EXPECT_EQ(word, 10118u);
    EXPECT_EQ(r.client->IsSerializing(), before);
    Sync();
    ThreadSharedObject::Release(list, kMemGfxDevice);
}

TEST_P(DisplayLists, AListDestroyingAProgramIsNotKeptButTakesEffectOnce)
{
    ThreadedDisplayList* list = Record(
        [](GfxDeviceClient& c, void*)
        {
            c.SetViewport(Rect(3));
            c.DestroyGpuProgram(nullptr);
        });
    // Null means that there is nothing to replay or release. The notes below still show one
    // destroyed program and the viewport, because ending the recording plays its commands once.
    EXPECT_EQ(list, nullptr);
    Sync();
    EXPECT_EQ(r.device->programsDestroyed, 1);
    EXPECT_EQ(r.device->viewports, std::vector<int>{3});
}

TEST_P(DisplayLists, AnInnerListReplaysOneLevelDeeperAndReturns)
{
    ThreadedDisplayList* inner = Record([](GfxDeviceClient& c, void*) { c.SetViewport(Rect(2)); });
    ThreadedDisplayList* outer = Record(
        [](GfxDeviceClient& c, void* data)
        {
            c.SetViewport(Rect(1));
            // Executing a list while another is being recorded puts a call to the inner list into
            // the outer one, so the inner list must outlive the outer one's replays.
            static_cast<ThreadedDisplayList*>(data)->Execute(nullptr);
            c.SetViewport(Rect(3));
        },
        inner);
    Sync();
    // Recording both lists has already played their commands once. The notes are emptied so that
    // they hold just the replay that follows.
    r.device->viewports.clear();
    r.device->depthsAtViewport.clear();
    outer->Execute(nullptr);
    Sync();
    EXPECT_EQ(r.device->viewports, (std::vector<int>{1, 2, 3}));
    // The outer list runs at depth 1, the inner one at 2, and the last viewport is at 1 again. A
    // depth not lowered on return would give 1, 2, 2.
    EXPECT_EQ(r.device->depthsAtViewport, (std::vector<int>{1, 2, 1}));
    ThreadSharedObject::Release(outer, kMemGfxDevice);
    ThreadSharedObject::Release(inner, kMemGfxDevice);
}

TEST_P(DisplayLists, NestingDeeperThanTheReplayLimitIsRefused)
{
    ThreadedDisplayList* lists[5] = {};
    lists[0] = Record([](GfxDeviceClient& c, void*) { c.SetViewport(Rect(5)); });
    // Each list does nothing but execute the one before it, and the viewport is set in lists[0]
    // alone.
    for (int i = 1; i < 5; ++i)
        lists[i] =
            Record([](GfxDeviceClient&, void* data) { static_cast<ThreadedDisplayList*>(data)->Execute(nullptr); },
                   lists[i - 1]);
    Sync();
    r.device->viewports.clear();
    LogCapture log;
    // lists[4] runs at depth 1, lists[3] at 2 and so on, which puts lists[0] at 5, one past the
    // limit of 4. It is refused there, so its viewport does not arrive and one error is logged.
    lists[4]->Execute(nullptr);
    Sync();
    EXPECT_TRUE(r.device->viewports.empty());
    EXPECT_EQ(log.CountMessages("nested deeper than 4", kLogTypeError), 1);
    // The stream stays in step: later commands still arrive.
    r.client->SetViewport(Rect(8));
    Sync();
    EXPECT_EQ(r.device->viewports, std::vector<int>{8});
    for (ThreadedDisplayList* l : lists)
        ThreadSharedObject::Release(l, kMemGfxDevice);
}

TEST_P(DisplayLists, PatchesReapplyTheSheetOfEachExecution)
{
    FastPropertyName::InitializeNameTable();
    GpuProgramParameters params;
    const SInt32 floats = FastPropertyName("_PatchFloats").index;
    const SInt32 matrix = FastPropertyName("_PatchMatrix").index;
    // Declares an array of four single floats, followed below by a 4 by 4 matrix. These two
    // declarations fix the layout of the value block that is taken apart at the end.
    params.AddValueParameter(floats, 0, 4, 0, 1, -1);
    params.AddMatrixParameter(matrix, 1, 0, 0, 4, 4, -1);
    params.FinalizeParameters();
    GpuProgram program;
    struct Setup
    {
        GpuProgram* program;
        GpuProgramParameters* params;
        ShaderPropertySheet* sheet;
    };
    ShaderPropertySheet recorded;
    const float four[4] = {1, 2, 3, 4};
    recorded.SetArray(FastPropertyName("_PatchFloats"), kShaderPropFloat, four, 4);
    Matrix4x4f m;
    m.SetIdentity();
    // One element differs from the identity, so the recorded matrix can be told from the identity
    // expected after the replay.
    m.GetPtr()[1] = 9.0f;
    recorded.SetMatrix(FastPropertyName("_PatchMatrix"), m);
    Setup setup = {&program, &params, &recorded};
    ThreadedDisplayList* list = Record(
        [](GfxDeviceClient& c, void* data)
        {
            Setup& s = *static_cast<Setup*>(data);
            GpuProgram* programs[6] = {s.program};
            const GpuProgramParameters* ps[6] = {s.params};
            c.SetShadersMainThread(programs, ps, s.sheet);
        },
        &setup, &recorded);
    ASSERT_NE(list, nullptr);
    // One patch for each value that came from the sheet. A patch lets a replay replace the value
    // inside the recorded bytes with the one from the sheet given to Execute.
    EXPECT_EQ(list->GetPatches().tables[kPatchFloats].size(), 1u);
    EXPECT_EQ(list->GetPatches().tables[kPatchMatrices].size(), 1u);
    // Holds two of the four floats and no matrix at all, so the replay has to cope with a short
    // array and with an absent value.
    ShaderPropertySheet later;
    const float two[2] = {5, 6};
    later.SetArray(FastPropertyName("_PatchFloats"), kShaderPropFloat, two, 2);
    list->Execute(&later);
    Sync();
    // The first block comes from the play at the end of the recording with the recorded sheet, the
    // second from Execute with the later one.
    ASSERT_EQ(r.device->preparedValues.size(), 2u);
    const std::vector<UInt8>& block = r.device->preparedValues[1];
    // Record of the floats: header, then four floats; then the matrix.
    float values[4];
    std::memcpy(values, block.data() + 4, 16);
    EXPECT_EQ(values[0], 5.0f);
    EXPECT_EQ(values[1], 6.0f);
    // The last two floats are 0 and not the recorded 3 and 4: what the later sheet does not supply
    // is cleared, so nothing is left over from the recording.
    EXPECT_EQ(values[2], 0.0f);
    EXPECT_EQ(values[3], 0.0f);
    float matrixValues[16];
    // The floats take a header of 4 bytes and 16 bytes of values, the matrix has its own header of
    // 4, so its values start at byte 24.
    std::memcpy(matrixValues, block.data() + 4 + 16 + 4, 64);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(0, std::memcmp(matrixValues, identity.GetPtr(), 64));
    EXPECT_TRUE(r.client->IsShaderActive(0));
    ThreadSharedObject::Release(list, kMemGfxDevice);
}

// Values the draw's sheet lacks come from the global sheet, on every route
// from the client to the device.
TEST_P(DisplayLists, ValuesOnlyTheGlobalSheetHoldsReachTheProgram)
{
    FastPropertyName::InitializeNameTable();
    r.device->MarkInitialized();
    GpuProgramParameters params;
    params.AddValueParameter(FastPropertyName("_OwnScale").index, 0, 0, 0, 1, -1);
    params.AddValueParameter(FastPropertyName("_GlobalTint").index, 1, 0, 0, 4, -1);
    params.FinalizeParameters();
    ShaderPropertySheet material, global;
    // _OwnScale is in both sheets with different values, 3 and 7, while _GlobalTint is in the
    // global one alone. The 3 read back shows that the draw's own sheet comes first.
    material.SetFloat(FastPropertyName("_OwnScale"), 3.0f);
    global.SetFloat(FastPropertyName("_OwnScale"), 7.0f);
    global.SetVector(FastPropertyName("_GlobalTint"), Vector4f(1, 2, 3, 4));
    GpuProgram program;
    GpuProgram* programs[6] = {&program};
    const GpuProgramParameters* ps[6] = {&params};
    r.client->SetShadersMainThread(programs, ps, &material, &global);
    Sync();
    ASSERT_EQ(r.device->preparedValues.size(), 1u);
    const std::vector<UInt8>& block = r.device->preparedValues[0];
    // The scalar record takes 4 + 4 bytes and the vector record 4 + 16, together 28. The tint
    // therefore starts at byte 12, behind the first record and its own header.
    ASSERT_GE(block.size(), 28u);
    // The scalar record (header, one float), then the vector record.
    float scale = 0;
    std::memcpy(&scale, block.data() + 4, 4);
    EXPECT_EQ(scale, 3.0f);
    float tint[4] = {};
    std::memcpy(tint, block.data() + 12, 16);
    EXPECT_EQ(tint[0], 1.0f);
    EXPECT_EQ(tint[1], 2.0f);
    EXPECT_EQ(tint[2], 3.0f);
    EXPECT_EQ(tint[3], 4.0f);
}

TEST_P(DisplayLists, AListReleasedRightAfterExecutionLivesUntilReplayed)
{
    ThreadedDisplayList* list = Record([](GfxDeviceClient& c, void*) { c.SetViewport(Rect(4)); });
    Sync();
    r.device->viewports.clear();
    list->Execute(nullptr);
    // With a render thread the replay may still be waiting in the stream when the test gives up
    // its reference. Something other than this reference has to keep the list alive until the
    // worker has read it.
    ThreadSharedObject::Release(list, kMemGfxDevice);
    Sync();
    EXPECT_EQ(r.device->viewports, std::vector<int>{4});
}

// A dispatch's resource lists are recorded by value: the list replays them
// after the caller's lists are gone, and may be kept.
TEST_P(DisplayLists, ComputeResourceListsAreRecordedByValue)
{
    ThreadedDisplayList* list = Record(
        [](GfxDeviceClient& c, void*)
        {
            ComputeTextureBinding texture = {TextureID(7), 3, 2, 0};
            ComputeBufferBinding buffers[2] = {{5, 11}, {6, 12}};
            ComputeBufferBinding target = {9, 13};
            const ComputeTextureList textures{1, &texture};
            const ComputeBufferList in{2, buffers};
            const ComputeBufferList out{1, &target};
            // Passes pointers to lists that live on this function's stack and are gone when it
            // returns, so the recording has to copy the entries during the call.
            c.UpdateComputeResources(&textures, nullptr, &in, &out);
            // The caller's lists change before any replay reads them.
            texture.unit = buffers[0].binding = buffers[1].binding = target.binding = -1;
        });
    ASSERT_NE(list, nullptr);
    Sync();
    r.device->computeResources.clear();
    list->Execute(nullptr);
    list->Execute(nullptr);
    Sync();
    // Two replays give the same numbers twice: texture unit 3, input buffers 5 and 6, target 9. A
    // list that still pointed at the caller's arrays could not give them, since they were set to
    // -1 after the call.
    EXPECT_EQ(r.device->computeResources, (std::vector<std::vector<int>>{{3, 5, 6, 9}, {3, 5, 6, 9}}));
    ThreadSharedObject::Release(list, kMemGfxDevice);
}

// Operations whose caller waits for the answer run at once, outside the
// list: in a recording nothing would answer them before the list runs.
TEST_P(DisplayLists, OperationsThatAnswerRunAtOnceAndStayOutOfTheList)
{
    struct Answers
    {
        UInt8 pixel[4] = {};
        bool captured = false;
    } answers;
    ThreadedDisplayList* list = Record(
        [](GfxDeviceClient& c, void* data)
        {
            Answers& a = *static_cast<Answers*>(data);
            c.SetViewport(Rect(6));
            a.captured = c.CaptureScreenshot(0, 0, 1, 1, a.pixel);
            c.FinishRendering();
        },
        &answers);
    EXPECT_TRUE(answers.captured);
    EXPECT_EQ(answers.pixel[0], 42);
    // The list is kept although the body waited for answers. These operations are not in it, so
    // nothing in it points at the caller's pixel.
    ASSERT_NE(list, nullptr);
    Sync();
    r.device->viewports.clear();
    // Cleared so that a screenshot hidden in the list would show: replaying it would write 42 here
    // again. The viewport is the one command expected to come back.
    answers.pixel[0] = 0;
    list->Execute(nullptr);
    Sync();
    EXPECT_EQ(r.device->viewports, std::vector<int>{6});
    EXPECT_EQ(answers.pixel[0], 0);
    ThreadSharedObject::Release(list, kMemGfxDevice);
}

// A replay repeats every recorded command, so commands that free or hand
// over an object, or point at the caller's memory, keep a recording from
// being kept; they still take effect once.
TEST_P(DisplayLists, RecordingsThatFreeLendOrPointAtCallerMemoryAreNotKept)
{
    struct Objects
    {
        GfxBuffer* buffer;
        RenderSurfaceBase* surface;
        ShaderPropertySheet* sheet;
        UInt8 bytes[16];
    };
    // The body makes one call that should keep the recording from being kept, and threadedOnly
    // marks the case where this holds just with a render thread.
    struct Case
    {
        const char* name;
        void (*body)(GfxDeviceClient&, void*);
        // Without a render thread there are no fences, so nothing is recorded.
        bool threadedOnly = false;
    };
    const Case cases[] = {
        {"InsertCPUFence", [](GfxDeviceClient& c, void*) { c.InsertCPUFence(); }, true},
        {"PresentFrame", [](GfxDeviceClient& c, void*) { c.PresentFrame(); }},
        {"DeleteBuffer", [](GfxDeviceClient& c, void* d) { c.DeleteBuffer(static_cast<Objects*>(d)->buffer); }},
        {"UpdateBuffer by address",
         [](GfxDeviceClient& c, void* d)
         {
             Objects& o = *static_cast<Objects*>(d);
             c.UpdateBuffer(o.buffer, o.bytes, 1);
         }},
        {"DeallocRenderSurface",
         [](GfxDeviceClient& c, void* d) { c.DeallocRenderSurface(static_cast<Objects*>(d)->surface); }},
        {"SetShaderPropertiesCopied",
         [](GfxDeviceClient& c, void* d) { c.SetShaderPropertiesCopied(static_cast<Objects*>(d)->sheet); }},
    };
    FastPropertyName::InitializeNameTable();
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        GfxBufferDesc desc;
        desc.size = 16;
        // New objects for each case, since some of the bodies destroy or lend theirs.
        Objects o = {r.client->CreateBuffer(desc, nullptr, 0),
                     r.client->AllocRenderSurface(true),
                     NewWithLabel<ShaderPropertySheet>(kMemShader, kMemShader),
                     {}};
        o.sheet->SetFloat(FastPropertyName("_Lent"), 1.0f);
        r.device->viewports.clear();
        ThreadedDisplayList* list = Record(
            [](GfxDeviceClient& c, void* d)
            {
                // An ordinary command goes in front of each case. It shows that the rest of the
                // recording takes effect as well, and exactly once, even when no list is returned.
                c.SetViewport(Rect(9));
                // Record passes on one pointer, so the case and its objects travel as an array of
                // two. That array is a temporary of the call, which is long enough because the
                // body runs before Record returns.
                static_cast<const Case*>(static_cast<void**>(d)[0])->body(c, static_cast<void**>(d)[1]);
            },
            std::array<void*, 2>{const_cast<Case*>(&k), &o}.data());
        // No list is expected with a render thread, or in a case that applies to both modes.
        // InsertCPUFence without a render thread is the one combination that gives a list: false
        // on the right, so the pointer must be set.
        EXPECT_EQ(list == nullptr, GetParam() || !k.threadedOnly);
        Sync();
        EXPECT_EQ(r.device->viewports, std::vector<int>{9});
        // The sheet was lent once and given back once.
        EXPECT_EQ(o.sheet->GetRefCount(), 1);
        if (list != nullptr)
            ThreadSharedObject::Release(list, kMemGfxDevice);
        // The case that deletes the buffer has already done the cleanup, and doing it again would
        // free the object twice. The same goes for the surface below.
        if (std::strcmp(k.name, "DeleteBuffer") != 0)
            r.client->DeleteBuffer(o.buffer);
        if (std::strcmp(k.name, "DeallocRenderSurface") != 0)
            r.client->DeallocRenderSurface(o.surface);
        ThreadSharedObject::Release(o.sheet, kMemShader);
        Sync();
    }
}

// Runs each test of the fixture in both modes and puts Direct or Threaded at the end of its name,
// so a failure shows which mode it came from.
INSTANTIATE_TEST_SUITE_P(Modes, DisplayLists, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Threaded" : "Direct"; });
} // namespace gfx_device_worker_tests

namespace gfx_device_worker_tests
{
TEST(GfxWorker, UploadStorageIsGivenBackWhenTheFrameIsPresented)
{
    RecordingClient r(true);
    std::vector<UInt8> data(100000, 3);
    r.client->UploadTexture2D(TextureID(1), kTexDim2D, data.data(), int(data.size()), 100, 250, 4, 1, 0, 0, 0);
    r.Sync();
    // The image is 100 * 250 * 4 = 100000 bytes and is gathered in the worker's scratch storage.
    // It may stay allocated after the upload, ready for another one in the same frame.
    EXPECT_GE(r.client->GetWorker()->GetScratch().capacity(), data.size());
    r.client->PresentFrame();
    r.Sync();
    // Checks the capacity and not the size: clearing the storage would leave the memory allocated,
    // and the worker has to give it up at the present.
    EXPECT_EQ(r.client->GetWorker()->GetScratch().capacity(), 0u);
}
} // namespace gfx_device_worker_tests

namespace gfx_device_worker_tests
{
TEST(GfxWorker, TargetsWithoutARealSurfaceBecomeTheBackBuffer)
{
    RecordingClient r(true);
    RenderSurfaceBase backColor = {}, backDepth = {};
    backColor.colorSurface = 1;
    r.device->SetBackBuffers(&backColor, &backDepth);
    RenderSurfaceHandle rt = r.client->CreateRenderColorSurface(TextureID(2), 8, 8, 1, 1, kTexDim2D, 0, 0);
    // Slot 0 and the depth are left empty while slot 1 gets a surface. This tests filling in the
    // back buffer for each slot by itself and not for the setup as a whole.
    GfxRenderTargetSetup setup;
    setup.colorCount = 2;
    setup.color[1] = rt;
    r.client->SetRenderTargets(setup);
    r.Sync();
    ASSERT_EQ(r.device->targets.size(), 1u);
    EXPECT_EQ(r.device->targets[0].color[0].object, &backColor);
    EXPECT_EQ(r.device->targets[0].color[1].object, static_cast<ClientRenderSurface*>(rt.object)->real);
    EXPECT_EQ(r.device->targets[0].depth.object, &backDepth);
    // The client answers with its own handle, not with the device's surface that the notes above
    // contain.
    EXPECT_EQ(r.client->GetActiveRenderColorSurface(1).object, rt.object);
    EXPECT_FALSE(r.client->IsScissorEnabled());
    // The scissor answers are read without a Sync, so they have to come from state the client
    // keeps itself as it sends the commands.
    r.client->SetScissorRect(Rect(1));
    EXPECT_TRUE(r.client->IsScissorEnabled());
    r.client->DisableScissor();
    EXPECT_FALSE(r.client->IsScissorEnabled());
    r.client->DeallocRenderSurface(rt.object);
    r.Sync();
}
} // namespace gfx_device_worker_tests

namespace gfx_device_worker_tests
{
TEST(DisplayListsDirect, RecordedStateWaitsForTheEndWhileThreadOnlyDrawsGoAtOnce)
{
    RecordingClient r(false);
    ASSERT_TRUE(r.client->BeginRecording());
    EXPECT_TRUE(r.client->IsSerializing());
    r.client->SetViewport(Rect(1));
    // The draw runs during the recording, ahead of the viewport set before it. That is why the
    // device has one draw and no viewport at this point.
    r.client->DrawBuffers(nullptr, nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_TRUE(r.device->viewports.empty());
    EXPECT_EQ(r.device->drawnWith.size(), 1u);
    ThreadedDisplayList* list = nullptr;
    // Ending the recording plays it once, which brings the first viewport; Execute below adds the
    // second.
    EXPECT_TRUE(r.client->EndRecording(&list, nullptr));
    EXPECT_FALSE(r.client->IsSerializing());
    EXPECT_EQ(r.device->viewports, std::vector<int>{1});
    list->Execute(nullptr);
    EXPECT_EQ(r.device->viewports, (std::vector<int>{1, 1}));
    ThreadSharedObject::Release(list, kMemGfxDevice);
}
} // namespace gfx_device_worker_tests

namespace gfx_device_worker_tests
{
TEST(GfxWorker, AListExecutedWhileTheMainThreadOwnsTheDeviceRunsOnTheMainThread)
{
    RecordingClient r(true);
    ASSERT_TRUE(r.client->BeginRecording());
    r.client->SetViewport(Rect(4));
    ThreadedDisplayList* list = nullptr;
    r.client->EndRecording(&list, nullptr);
    r.Sync();
    r.device->viewports.clear();
    // While the main thread owns the device, the worker is not the one to run commands, so a list
    // has to be replayed by the thread that calls Execute.
    r.client->AcquireThreadOwnership();
    list->Execute(nullptr);
    // Checked without a Sync before it: the replay must be finished when Execute returns.
    EXPECT_EQ(r.device->viewports, std::vector<int>{4});
    r.client->ReleaseThreadOwnership();
    // After the ownership is given back, commands take the way through the worker again. The 5
    // following the 4 shows that the stream goes on and that the list was not replayed a second
    // time.
    r.client->SetViewport(Rect(5));
    r.Sync();
    EXPECT_EQ(r.device->viewports, (std::vector<int>{4, 5}));
    ThreadSharedObject::Release(list, kMemGfxDevice);
}
} // namespace gfx_device_worker_tests
