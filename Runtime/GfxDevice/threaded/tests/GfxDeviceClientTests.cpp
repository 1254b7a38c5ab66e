/*
 * Checks a graphics client that either writes its calls as command words into a ring or passes
 * them straight to a device. The stream tests make calls with no worker to consume them, then read
 * the ring from its start; a marker written last shows where the earlier calls stopped writing.
 * The direct tests use a recording device and look at what reached it. Most command ids and
 * offsets are literals here, so a change to the command numbering or to a record's layout must be
 * carried into these expectations.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/tests/RecordingGfxDevice.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace gfx_device_client_tests
{
// A threaded client without worker or real device: what it writes stays in
// its ring, from offset 0, for the tests to read.
class ClientStream : public ::testing::Test
{
protected:
    ClientStream() : client(kMemGfxDevice, true, 0x08) {}
    // Word i of the result is byte 4 * i of the stream, so a command expected at byte 96 is looked
    // up as index 24.
    std::vector<UInt32> Words(size_t n) { return StreamWords(client.GetMainStream(), n); }
    // A marker command shows where the next write landed.
    void Marker(int x)
    {
        GfxRect r;
        r.x = x;
        client.SetViewport(r);
    }
    GfxDeviceClient client;
};

// Under memory pressure the client's own records of what it creates may not
// be had: the creation gives null, as when the device cannot make the
// resource (the allocator reports it), and the next one is made.
TEST_F(ClientStream, ResourcesWhoseRecordsCannotBeHadAreNotMadeUntilMemoryIsBack)
{
    struct Case
    {
        // Names the failing case on stderr, as the loop runs all cases inside one test.
        const char* name;
        // Makes the resource and, when one was made, destroys it again.
        bool (*make)(GfxDeviceClient&);
    };
    const Case cases[] = {
        {"buffer",
         [](GfxDeviceClient& device)
         {
             GfxBufferDesc desc;
             desc.size = 16;
             GfxBuffer* buffer = device.CreateBuffer(desc, nullptr, 0);
             // Runs without a null test, so the attempt that fails also passes null to
             // DeleteBuffer.
             device.DeleteBuffer(buffer);
             return buffer != nullptr;
         }},
        {"skin pose buffer",
         [](GfxDeviceClient& device)
         {
             GPUSkinPoseBuffer* pose = device.CreateGPUSkinPoseBuffer();
             if (pose != nullptr)
                 device.DeleteGPUSkinPoseBuffer(pose);
             return pose != nullptr;
         }},
        {"compute program",
         [](GfxDeviceClient& device)
         {
             const UInt8 code[4] = {1, 2, 3, 4};
             ComputeProgram* program = device.CreateComputeProgram(code, sizeof(code));
             // Noted before the destroy call, so the result does not depend on the pointer after
             // its program is gone.
             const bool made = program != nullptr;
             device.DestroyComputeProgram(program);
             return made;
         }},
        {"vertex declaration",
         [](GfxDeviceClient& device)
         {
             VertexChannelsLayout layout;
             layout.channels[0].dimension = 3;
             // Nothing is destroyed here: the client keeps one declaration per layout and hands
             // the same one out again.
             return device.GetVertexDeclaration(layout) != nullptr;
         }},
    };
    // The body reports through its return value and stderr: a gtest expectation failing in a child
    // process would be recorded in that process and not in the parent's results.
    RunInChildProcess(
        [&]()
        {
            EnsureMemorySystemStarted();
            for (const Case& c : cases)
            {
                // A client of its own, whose stream starts at the first write.
                GfxDeviceClient fresh(kMemGfxDevice, true, 0x08);
                bool made;
                LogCapture log;
                {
                    // The client is built before this label starts to fail, so only the creation
                    // call meets the shortage. The inner scope ends it before SetViewport and the
                    // second attempt, which need memory again; that is why made is declared
                    // outside.
                    ScopedFailingLabel failing(kMemGfxThread);
                    made = c.make(fresh);
                }
                // Nothing for the worker: the next command comes first.
                GfxRect r;
                fresh.SetViewport(r);
                // A command left by the failed creation would have its id in word 0, ahead of the
                // viewport's.
                const bool nothingSent = StreamWords(fresh.GetMainStream(), 1)[0] == UInt32(kGfxCmd_SetViewport);
                // The order matters: the second c.make runs only when the first attempt gave null,
                // sent nothing and logged something. It is the check that the same client
                // recovers.
                if (made || !nothingSent || log.messages.empty() || !c.make(fresh))
                {
                    fprintf(stderr, "%s: made or sent %s memory ran out, or not made after\n", c.name,
                            made || !nothingSent ? "when" : "before");
                    return false;
                }
            }
            return true;
        });
}

// The expected layout is the viewport in words 0 to 4 (id, x, y, width, height), the clear in
// words 5 to 12 (id, flags, four colour floats, depth, stencil), then the blend state's id in word
// 13. Four-byte arguments follow each other without gaps; only the 8-byte address can need
// padding.
TEST_F(ClientStream, ArgumentsSitAtTheirAlignment)
{
    GfxRect r;
    r.x = 1;
    r.y = 2;
    r.width = 3;
    r.height = 4;
    client.SetViewport(r);
    const float color[4] = {0.5f, 0, 0, 1};
    client.Clear(3, color, 1.0f, 7);
    GfxBlendState blend;
    const DeviceBlendState* state = client.CreateBlendState(blend);
    std::vector<UInt32> w = Words(18);
    EXPECT_EQ(w[0], 10026u);
    EXPECT_EQ(w[1], 1u);
    EXPECT_EQ(w[4], 4u);
    EXPECT_EQ(w[5], 10003u);
    EXPECT_EQ(w[6], 3u);
    float f;
    // Copies the bits: converting the UInt32 to float would give its integer value instead of the
    // float stored there.
    std::memcpy(&f, &w[7], 4);
    EXPECT_EQ(f, 0.5f);
    std::memcpy(&f, &w[11], 4);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(w[12], 7u);
    EXPECT_EQ(w[13], 10008u);
    // The record address starts at the next multiple of 8: word 14 is skipped.
    const void* address = nullptr;
    // Byte 56 is word 14. The id in word 13 ends there, already on a multiple of 8, so the address
    // follows directly. With an id at byte 0, as in the next test, it would end at 4 and the
    // address would wait until 8.
    std::memcpy(&address, reinterpret_cast<const UInt8*>(client.GetMainStream().GetReadBuffer()) + 56, 8);
    EXPECT_EQ(address, state);
}

TEST_F(ClientStream, TheSameStateDescriptionIsOneRecordAndOneCommand)
{
    GfxDepthState depth;
    GfxStencilState stencil;
    GfxRasterState raster;
    GfxBlendState blend;
    // Equal pointers alone would also hold for two nulls or for a command sent twice; the ids
    // below settle the latter. A second blend command would put 10008 in word 4, where the depth
    // state's 10009 is expected.
    EXPECT_EQ(client.CreateBlendState(blend), client.CreateBlendState(blend));
    EXPECT_EQ(client.CreateDepthState(depth), client.CreateDepthState(depth));
    EXPECT_EQ(client.CreateStencilState(stencil), client.CreateStencilState(stencil));
    EXPECT_EQ(client.CreateRasterState(raster), client.CreateRasterState(raster));
    Marker(9);
    // Four commands of id + padding + address, then the marker.
    std::vector<UInt32> w = Words(17);
    EXPECT_EQ(w[0], 10008u);
    EXPECT_EQ(w[4], 10009u);
    EXPECT_EQ(w[8], 10010u);
    EXPECT_EQ(w[12], 10011u);
    EXPECT_EQ(w[16], 10026u);
}

// Every call before the marker must leave the ring untouched, so a single stray word from any of
// them moves the marker away from word 0.
TEST_F(ClientStream, WritesNothingForEmptyOrRedundantCalls)
{
    client.EndFrame();
    ShaderPropertySheet empty;
    client.SetShaderPropertiesShared(&empty);
    client.SetShaderPropertiesCopied(&empty);
    // The sheet lives on the stack, so a reference kept by the shared call would outlast it. An
    // empty sheet that is not sent must be left with its creator's reference only.
    EXPECT_EQ(empty.GetRefCount(), 1);
    client.SetInvertProjectionMatrix(false);
    client.SetSinglePassStereo(0);
    RenderSurfaceHandle none;
    client.DiscardContents(none);
    Marker(5);
    EXPECT_EQ(Words(1)[0], 10026u);
}

// Only the outermost acquire and the last release may write. If the inner pair wrote too, the
// marker would sit in word 4 instead of word 2. While ownership is held the client does not
// serialize, and it must do so again before the marker is written.
TEST_F(ClientStream, NestedOwnershipWritesOneGiveAndOneTake)
{
    client.AcquireThreadOwnership();
    client.AcquireThreadOwnership();
    EXPECT_FALSE(client.IsSerializing());
    client.ReleaseThreadOwnership();
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.IsSerializing());
    Marker(1);
    std::vector<UInt32> w = Words(3);
    EXPECT_EQ(w[0], 10131u);
    EXPECT_EQ(w[1], 10130u);
    EXPECT_EQ(w[2], 10026u);
}

TEST_F(ClientStream, TwoPresentsAskForOneSignal)
{
    client.PresentFrame();
    client.PresentFrame();
    std::vector<UInt32> w = Words(8);
    EXPECT_EQ(w[0], 10082u);
    // The flag fills one byte of its word; the mask keeps the other three out of the comparison.
    // It is 1 for the first present and 0 for the second, as no wait comes between them.
    EXPECT_EQ(w[1] & 0xFF, 1u);
    EXPECT_EQ(SInt32(w[2]), -1);
    EXPECT_EQ(w[3], 1u);
    EXPECT_EQ(w[4], 10082u);
    EXPECT_EQ(w[5] & 0xFF, 0u);
    // Each present takes four words, and the last one counts up: 1 in word 3, then 2 in word 7.
    EXPECT_EQ(w[7], 2u);
}

TEST_F(ClientStream, CpuFencesCountAndReportFencesNeverHandedOut)
{
    const UInt32 a = client.InsertCPUFence();
    EXPECT_EQ(client.GetNextCPUFence(), a + 1);
    EXPECT_EQ(client.InsertCPUFence(), a + 1);
    // The count wraps from 0xFFFFFFFF to 1 and skips 0, the value a client without a render thread
    // returns from InsertCPUFence.
    EXPECT_EQ(GfxDeviceClient::AdvanceFence(0xFFFFFFFFu), 1u);
    EXPECT_EQ(GfxDeviceClient::AdvanceFence(7u), 8u);
    LogCapture log;
    // Fences a and a + 1 were handed out, so a + 5 is unknown. The wait must log and return: no
    // worker runs here that could ever complete it.
    client.WaitOnCPUFence(a + 5);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].text, "CPU fence is invalid or very old!");
}

// 5000 bytes split into 4096 and 904, each followed by the check word 1234. The id and the 40-byte
// record end at 44, the size takes 44 to 48, the first chunk ends at 4144 and its check word at
// 4148; the second chunk ends at 5052, where the last check word stands.
TEST_F(ClientStream, DataBlocksTravelInMarkedChunks)
{
    std::vector<UInt8> data(5000);
    // Neighbouring bytes differ, since 7 * i is cut to 8 bits (i = 37 gives 259, stored as 3), so
    // a chunk shifted by a few bytes fails the compare.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = UInt8(i * 7);
    client.UploadTexture2D(TextureID(3), kTexDim2D, data.data(), int(data.size()), 8, 8, 4, 1, 0, 0, 0);
    const UInt8* bytes = static_cast<const UInt8*>(client.GetMainStream().GetReadBuffer());
    UInt32 word;
    std::memcpy(&word, bytes, 4);
    EXPECT_EQ(word, 10068u);
    std::memcpy(&word, bytes + 4 + 8, 4);
    EXPECT_EQ(word, 5000u); // the record's size field
    const size_t block = 4 + 40;
    std::memcpy(&word, bytes + block, 4);
    EXPECT_EQ(word, 5000u);
    EXPECT_EQ(0, std::memcmp(bytes + block + 4, data.data(), 4096));
    std::memcpy(&word, bytes + block + 4 + 4096, 4);
    EXPECT_EQ(word, 1234u);
    EXPECT_EQ(0, std::memcmp(bytes + block + 8 + 4096, data.data() + 4096, 904));
    std::memcpy(&word, bytes + block + 8 + 4096 + 904, 4);
    EXPECT_EQ(word, 1234u);
}

TEST_F(ClientStream, AnEmptyBlockWritesOnlyTheFixedArguments)
{
    client.UploadTexture2D(TextureID(3), kTexDim2D, nullptr, 0, 8, 8, 4, 1, 0, 0, 0);
    Marker(1);
    // The id and the 40-byte record take 44 bytes, or 11 words. The marker in word 11 shows that
    // neither a size word nor a check word follows for an empty block.
    EXPECT_EQ(Words(12)[11], 10026u);
}

// The stream's blocks carry 32-bit sizes: larger array uploads are refused
// with a line instead of reaching the device with their size cut.
TEST_F(ClientStream, ArrayUploadsPastWhatABlockCarriesAreRefused)
{
    LogCapture log;
    // Far smaller than the sizes passed below, so the refusal has to come before any of the source
    // is copied.
    const UInt8 bytes[16] = {};
    // Each size fits in 32 bits by itself, but two times 2^31 is 2^32, which would be cut to 0,
    // and six cube faces of 2^30 come to 6442450944. The UInt64 cast makes the shift happen in 64
    // bits.
    client.UploadTexture2DArray(TextureID(3), bytes, UInt64(1) << 31, 8, 8, 2, kTexFormatRGBA32, 1, 0, 0);
    client.UploadTextureCubeArray(TextureID(3), bytes, UInt64(1) << 30, 8, 1, kTexFormatRGBA32, 1, 0, 0);
    Marker(1);
    EXPECT_EQ(Words(1)[0], 10026u);
    EXPECT_EQ(1, log.CountMessages("UploadTexture2DArray", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("UploadTextureCubeArray", kLogTypeError));
}

// An inline item the ring cannot hold would wait for room forever: it is
// refused with a line and nothing is written.
TEST_F(ClientStream, InlineItemsPastWhatTheRingCarriesAreRefused)
{
    LogCapture log;
    // Just over half the ring: the item is refused although it is smaller than the ring as a
    // whole.
    const size_t size = client.GetMainStream().GetBufferSize() / 2 + 16;
    std::vector<UInt8> bytes(size);
    client.UpdateConstantBuffer(4, size, bytes.data());
    // What fits goes through.
    client.UpdateConstantBuffer(4, 64, bytes.data());
    Marker(1);
    // Both updates use the same command, so this id alone does not tell them apart; the marker's
    // place in word 24 does, as it leaves room for the 64-byte update only.
    EXPECT_EQ(Words(1)[0], 10037u);
    // Command, record at 8 (24 bytes), the 64 bytes: the marker at byte 96.
    EXPECT_EQ(Words(25)[24], 10026u);
    EXPECT_EQ(1, log.CountMessages("UpdateConstantBuffer: ", kLogTypeError));
}

TEST_F(ClientStream, ComputeListsLongerThanTheWorkersRoomAreRefused)
{
    LogCapture log;
    UInt32 sizes[17] = {};
    ComputeBufferID ids[17] = {};
    client.CreateComputeConstantBuffers(17, sizes, ids);
    // The null arguments must not be reached: the count of 17 has to be refused before the lists
    // are read.
    client.UpdateComputeConstantBuffers(17, ids, 0, 0, nullptr, sizes, sizes, nullptr);
    client.DestroyComputeConstantBuffers(17, ids);
    Marker(1);
    EXPECT_EQ(Words(1)[0], 10026u);
    // One line for each refused call, and no other message.
    EXPECT_EQ(log.messages.size(), 3u);
}

// Geometry is sent when a chunk is finished, by the counts given to FinishChunk and not by the
// room acquired. The first two chunks must leave no trace, so the third one's command has to start
// at byte 0.
TEST_F(ClientStream, DynamicVBOSendsOnlyWrittenGeometry)
{
    DynamicVBO& vbo = client.GetDynamicVBO();
    DynamicVBOChunk chunk;
    EXPECT_TRUE(vbo.AcquireChunk(12, 0, 0, kPrimitiveTriangles, chunk));
    vbo.FinishChunk(chunk, 0, 0);
    // Index room acquired but no index written: nothing either.
    ASSERT_TRUE(vbo.AcquireChunk(12, 3, 3, kPrimitiveTriangles, chunk));
    vbo.FinishChunk(chunk, 3, 0);
    ASSERT_TRUE(vbo.AcquireChunk(12, 3, 0, kPrimitiveTriangles, chunk));
    std::memset(chunk.vertexData, 0xAB, 36);
    // Vertices without indices are sent when no index room was asked for; the chunk before, with
    // room for 3 indices and none written, was dropped.
    vbo.FinishChunk(chunk, 3, 0);
    const UInt8* bytes = static_cast<const UInt8*>(client.GetMainStream().GetReadBuffer());
    UInt32 word;
    std::memcpy(&word, bytes, 4);
    EXPECT_EQ(word, 10114u);
    // The record starts at byte 8 and this is its second word, the vertex count. The record ends
    // at 48, the size word at 52, the 36 bytes of vertices at 88 and the check word at 92, where
    // the marker is looked for below.
    std::memcpy(&word, bytes + 8 + 4, 4);
    EXPECT_EQ(word, 3u);
    std::memcpy(&word, bytes + 48, 4);
    EXPECT_EQ(word, 36u); // one large block of 3 x stride
    EXPECT_EQ(bytes[52], 0xAB);
    std::memcpy(&word, bytes + 52 + 36, 4);
    EXPECT_EQ(word, 1234u);
    // A draw of a range without vertices writes nothing.
    DynamicDrawRange range = {};
    vbo.DrawChunk(chunk, 1, 1, nullptr, &range, 1);
    Marker(1);
    std::memcpy(&word, bytes + 92, 4);
    EXPECT_EQ(word, 10026u);
}

TEST(ClientDirect, CallsTheDeviceAndNeverWritesTheMainStream)
{
    RecordingClient r(false);
    GfxRect rect;
    rect.x = 11;
    r.client->SetViewport(rect);
    EXPECT_EQ(r.device->viewports, std::vector<int>{11});
    // No ring memory exists in this mode, so code that reads the stream must expect null here.
    EXPECT_EQ(r.client->GetMainStream().GetReadBuffer(), nullptr);
    EXPECT_EQ(r.client->InsertCPUFence(), 0u);
    // The client answers from its own state, which it has to keep up to date even when it forwards
    // the call at once.
    EXPECT_EQ(r.client->GetViewport().x, 11);
}

// Without a render thread the client's dynamic VBO hands out the device's
// own chunks: what is written and drawn is the device's VBO's at once.
TEST(ClientDirect, DynamicGeometryGoesStraightToTheDevicesVBO)
{
    RecordingClient r(false);
    DynamicVBO& vbo = r.client->GetDynamicVBO();
    DynamicVBOChunk chunk;
    ASSERT_TRUE(vbo.AcquireChunk(12, 3, 3, kPrimitiveTriangles, chunk));
    std::memset(chunk.vertexData, 0x5C, 36);
    // Out of ascending order, so indices that were regenerated or sorted on the way would not
    // match.
    const UInt16 indices[3] = {0, 2, 1};
    std::memcpy(chunk.indexData, indices, sizeof(indices));
    vbo.FinishChunk(chunk, 3, 3);
    DynamicDrawRange range = {};
    range.vertexCount = 3;
    range.indexCount = 3;
    vbo.DrawChunk(chunk, 1, 1, nullptr, &range, 1);
    RecordingDynamicVBO& real = r.device->VBO();
    ASSERT_EQ(1u, real.committed.size());
    EXPECT_EQ(std::vector<unsigned char>(36, 0x5C), real.committed[0].bytes);
    EXPECT_EQ((std::vector<UInt16>{0, 2, 1}), real.committed[0].indices);
    EXPECT_TRUE(real.committed[0].drawn);
    EXPECT_EQ(r.client->GetMainStream().GetReadBuffer(), nullptr);
}

// One client takes another's state: its matrices and sRGB writes, with its
// own active targets cleared.
TEST(ClientDirect, CopyingAnotherClientsStateTakesItsMatricesAndSRGBAndDropsTheTargets)
{
    RecordingClient from(false);
    RecordingClient to(false);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    from.client->SetViewMatrix(view);
    from.client->SetSRGBWrite(true);
    RenderSurfaceHandle color = to.client->CreateRenderColorSurface(TextureID(3), 8, 8, 1, 1, kTexDim2D, 0, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    to.client->SetRenderTargets(setup);
    // Makes sure a target is bound first; otherwise the zero expected after CopyState would prove
    // nothing.
    ASSERT_EQ(1, to.client->GetActiveRenderTargetCount());

    to.client->CopyState(*from.client);
    // Row 1, column 3 holds the y part of the translation (1, 2, 3).
    EXPECT_FLOAT_EQ(2.0f, to.client->GetViewMatrix().Get(1, 3));
    EXPECT_TRUE(to.client->GetSRGBWrite());
    EXPECT_EQ(0, to.client->GetActiveRenderTargetCount());
    EXPECT_EQ(nullptr, to.client->GetActiveRenderColorSurface(0).object);
    // CopyState drops the binding, not the surface, so the client that created it still has to
    // free it.
    to.client->DeallocRenderSurface(color.object);
}

TEST(ClientProxies, OneLayoutOneProxyWhoseRealDeclarationComesAtTheFirstDraw)
{
    RecordingClient r(false);
    VertexChannelsLayout layout{};
    layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
    VertexDeclaration* a = r.client->GetVertexDeclaration(layout);
    EXPECT_EQ(a, r.client->GetVertexDeclaration(layout));
    // Asking for a declaration gives a proxy and makes nothing on the device. The first draw makes
    // the real one and the second reuses it, so the count stops at 1.
    EXPECT_EQ(r.device->declarationsMade, 0);
    r.client->DrawBuffers(nullptr, nullptr, 0, nullptr, 0, a, 1);
    r.client->DrawBuffers(nullptr, nullptr, 0, nullptr, 0, a, 1);
    EXPECT_EQ(r.device->declarationsMade, 1);
    ASSERT_EQ(r.device->drawnWith.size(), 2u);
    // The device must be handed its own declaration, not the proxy given to DrawBuffers.
    EXPECT_EQ(r.device->drawnWith[1], &r.device->declaration);
}

TEST(ClientProxies, DestroyingTheCacheLeavesRealDeclarationsAlone)
{
    struct Tracked : VertexDeclaration
    {
        bool* destroyed;
        explicit Tracked(bool* d) : destroyed(d) {}
        ~Tracked() override { *destroyed = true; }
    };
    // Declared before real, so it is still there when real's destructor writes to it at the end of
    // the scope.
    bool destroyed = false;
    Tracked real(&destroyed);
    ThreadedVertexDeclarationCache* cache = NewWithLabel<ThreadedVertexDeclarationCache>(kMemGfxDevice);
    VertexChannelsLayout layout{};
    // Puts the real declaration into the proxy by hand, in place of a first draw. The cache owns
    // its proxies but not what they point to; deleting real from there would also delete a stack
    // object.
    static_cast<ThreadedVertexDeclaration*>(cache->GetVertexDeclaration(layout))->real = &real;
    DeleteWithLabel(cache, kMemGfxDevice);
    EXPECT_FALSE(destroyed);
}
} // namespace gfx_device_client_tests

namespace gfx_device_client_tests
{
TEST(ClientCreation, ClientRequestsMakeAClientOrNothing)
{
    // No Metal back end here: the client cannot get its device.
    EXPECT_EQ(CreateGfxDeviceForRenderer(kGfxRendererMetal, kGfxCreateThreaded), nullptr);
    // A failed request must leave the threading mode as it was.
    EXPECT_EQ(GetActiveGfxThreadingMode(), 0);
    // With the client-only flag, the same renderer request succeeds: the client exists without a
    // worker, and the mode becomes 1.
    GfxDevice* client = CreateGfxDeviceForRenderer(kGfxRendererMetal, kGfxCreateThreaded | kGfxCreateClientOnly);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(GetActiveGfxThreadingMode(), 1);
    EXPECT_EQ(static_cast<GfxDeviceClient*>(client)->GetWorker(), nullptr);
    EXPECT_TRUE(client->IsValidFrameState());
    EXPECT_EQ(client->GetNativeRenderingContext(), 0);
    DeleteWithLabel(client, kMemGfxDevice);
    // The mode is read through a free function and not from the client, so it is put back for
    // whatever runs next in this process; the first mode check above relies on finding 0.
    SetActiveGfxThreadingMode(0);
}
} // namespace gfx_device_client_tests
