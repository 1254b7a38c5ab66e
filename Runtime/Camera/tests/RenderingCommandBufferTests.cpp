// Command buffers replayed against the recording device. No recorder exists
// in the engine, so these tests write streams with a small writer of their
// own that follows the stream layout.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ObjectDrawValueSender.h"
#include "Runtime/Camera/RenderEventCommandBuffers.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/Camera/tests/CommandStreamWriter.h"
#include "Runtime/GfxDevice/GpuInstancing.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/ShaderForm/ComputeBuffer.h"
#include "Runtime/ShaderForm/ComputeShader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/tests/ComputeTestDevice.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/strings/FormatString.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

namespace command_buffer_tests
{
using command_stream_writer::StreamWriter;

// The device's first world clip plane.
Vector4f FirstClipPlane()
{
    // Looks the plane up by its built-in name and copies it out of the device's value table. An
    // unknown name gives a zero vector, which no real plane can be.
    int index = -1;
    if (!FindBuiltinVector("dazaz_CameraWorldClipPlanes0", index))
        return Vector4f(0, 0, 0, 0);
    const float* v = GetGfxDevice().GetBuiltinParamValues().vectors[index];
    return Vector4f(v[0], v[1], v[2], v[3]);
}

// The stream carries a bare function pointer and an id, with no place for a context, so the
// callback records into globals that the fixture clears before each test.
int g_PluginEvents = 0;
std::vector<int> g_PluginEventIDs;
std::vector<Vector4f> g_PlanesAtEvents;
void CountPluginEvent(int eventID)
{
    ++g_PluginEvents;
    g_PluginEventIDs.push_back(eventID);
    // The plane is taken while the replay is running, because the replay puts the device state
    // back before it returns.
    g_PlanesAtEvents.push_back(FirstClipPlane());
}

void WritePluginEvent(StreamWriter& w, int eventID)
{
    w.Command(kRenderCommandIssuePluginEvent, true);
    void (*callback)(int) = &CountPluginEvent;
    // The pointer, the 4-byte id and 4 bytes of padding make 16 bytes on a 64-bit target. The flag
    // passed with the command goes with payloads that hold pointers, as in the counter copy
    // further down.
    w.Put(callback).Put(SInt32(eventID)).Zeros(4);
}

class CommandBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Names are turned into ids all through these tests, so the name table has to be ready
        // first.
        FastPropertyName::InitializeNameTable();
        SetGfxDevice(&device);
        InitRenderBufferManager();
        buffer = RenderingCommandBuffer::Create();
        // The name shows up in the log lines the tests compare, so changing it breaks them.
        buffer->SetName("Test buffer");
        g_PluginEvents = 0;
        g_PluginEventIDs.clear();
        g_PlanesAtEvents.clear();
    }
    void TearDown() override
    {
        // Execution leaves temporary textures and acquired data behind, and they are let go while
        // the device and the render buffer manager are still there. The device is cleared last.
        buffer->CleanupAfterExecute();
        buffer->Release();
        queue.Cleanup();
        CleanupRenderBufferManager();
        SetGfxDevice(nullptr);
    }
    void Run(const StreamWriter& w, int drawNodeCount = 0)
    {
        // Writing replaces what the buffer held, so one test may run several streams in turn. The
        // node count must match the draws in the stream that need a node.
        w.WriteTo(*buffer, drawNodeCount);
        RenderingCommandBuffer::Execute(*buffer, context, queue);
    }

    FakeGfxDevice device;
    ShaderPassContext context;
    RenderNodeQueue queue;
    RenderingCommandBuffer* buffer = nullptr;
};

// An empty append may come with no source bytes, also before the stream
// has any storage.
TEST_F(CommandBufferTest, EmptyAppendsLeaveTheStreamAsItIs)
{
    // A new buffer hides the fixture's, because the case needs one whose stream has never had
    // storage.
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    StreamWriter().WriteTo(*buffer);
    buffer->GetStream().Append(nullptr, 0);
    EXPECT_EQ(0u, buffer->GetStream().size);
    EXPECT_EQ(nullptr, buffer->GetStream().data);
    StreamWriter w;
    WritePluginEvent(w, 3);
    w.WriteTo(*buffer);
    buffer->GetStream().Append(nullptr, 0);
    EXPECT_EQ(w.bytes.size(), buffer->GetStream().size);
    // Compares the bytes too, since an empty append could keep the size and still disturb the
    // contents.
    EXPECT_EQ(0, std::memcmp(w.bytes.data(), buffer->GetStream().data, w.bytes.size()));
    buffer->Release();
}

// Under memory pressure a buffer's stream, a copy's stream and the draw
// nodes of an execution may not be had: the stream and the queue are left as
// they were (the allocator reports it), no copy is made (a camera's copied
// list shares the buffer), the buffer does not run, and all of it works once
// memory is back.
TEST_F(CommandBufferTest, BlocksThatCannotBeHadLeaveTheBufferAndTheQueueAsTheyWere)
{
    StreamWriter w;
    WritePluginEvent(w, 5);
    // Runs in a child process, so the started memory system, the failing label and the event
    // counters do not reach the other tests. The result comes back as one bool, and each failed
    // check prints its own line.
    RunInChildProcess(
        [&]()
        {
            EnsureMemorySystemStarted();
            bool ok = true;
            auto check = [&ok](bool condition, const char* what)
            {
                if (!condition)
                    fprintf(stderr, "%s\n", what);
                // One failed check keeps the result false, yet the later checks still run and
                // report.
                ok = ok && condition;
            };
            RenderingCommandBuffer* source = RenderingCommandBuffer::Create();
            RenderingCommandBuffer::CommandDataBuffer& stream = source->GetStream();
            // The stream and the queue use the very label that is made to fail, so both lose their
            // memory at once.
            stream.label = kMemTempJobAlloc;
            RenderNodeQueue nodes(kMemTempJobAlloc);
            LogCapture log;
            {
                // Allocations fail inside this scope only. The lines after it repeat the append
                // with memory available.
                ScopedFailingLabel failing(kMemTempJobAlloc);
                check(!stream.Append(w.bytes.data(), w.bytes.size()), "an append without memory succeeded");
                check(stream.size == 0 && stream.data == nullptr, "a failed append changed the stream");
                check(!nodes.Resize(4) && nodes.nodeCount == 0 && nodes.nodes == nullptr,
                      "a queue changed without memory for its nodes");
            }
            check(!log.messages.empty(), "nothing was reported");
            check(stream.Append(w.bytes.data(), w.bytes.size()), "the append failed once memory was back");
            // One draw node makes execution allocate in the queue before it runs anything, which
            // is the step that fails next.
            source->SetDrawNodeCount(1);
            {
                ScopedFailingLabel failing(kMemTempJobAlloc);
                check(RenderingCommandBuffer::CreateCopy(*source) == nullptr, "a copy without its stream was made");
                RenderingCommandBuffer::Execute(*source, context, nodes);
                check(g_PluginEvents == 0 && nodes.nodeCount == 0, "the buffer ran without its draw nodes");
                RenderEventCommandBuffers camera;
                camera.Init(1);
                camera.Add(0, source, -1);
                RenderEventCommandBuffers copy;
                copy.CopyFrom(camera);
                // The three references are the creator's, the camera list's and the copied list's.
                // With memory, the camera would have kept a duplicate instead and the source would
                // have gone to the copy.
                check(camera.GetBuffers(0)[0] == source && copy.GetBuffers(0)[0] == source &&
                          source->GetRefCount() == 3,
                      "a camera's copied list does not share the buffer it could not copy");
            }
            // The same buffer runs now without being written again, so the failed attempt left it
            // usable.
            RenderingCommandBuffer::Execute(*source, context, nodes);
            check(g_PluginEvents == 1 && nodes.nodeCount == 1, "the buffer did not run once memory was back");
            return ok;
        });
}

TEST_F(CommandBufferTest, UnknownCommandEndsTheReplayAndStillRestoresState)
{
    // These values differ from those the stream sets later, so restored state can be told from
    // state left over by the replay.
    device.SetGlobalDepthBias(1.0f, 2.0f);
    Matrix4x4f view;
    view.SetIdentity();
    view.m_Data[12] = 5.0f;
    device.SetViewMatrix(view);

    StreamWriter first;
    first.Command(40).Zeros(8);
    LogCapture log;
    Run(first);
    // Nothing has run before command 40, and the line then gives 33 as the previous command.
    EXPECT_EQ(1, log.CountMessages("Unknown RenderingCommandBuffer command: 40 (previous command: 33) in Test buffer",
                                   kLogTypeError));

    // Commands before the unknown one ran; their device state is put back.
    StreamWriter later;
    // The later stream changes the depth bias and both matrices and then stops at an unknown
    // command. The early stop must take the same restoring path as a normal end.
    later.Command(kRenderCommandSetGlobalDepthBias).Put(7.0f).Put(8.0f);
    later.Command(kRenderCommandSetViewProjectionMatrices)
        .Matrix(3.0f)
        .Matrix(4.0f)
        .Put(UInt8(1))
        .Put(UInt8(1))
        .Zeros(2);
    WritePluginEvent(later, 1);
    // Command 41 comes right after a plugin event, so the line names that event's id, 30, as the
    // previous command. Event 2 behind it must not run, as the replay cannot know where the
    // unknown payload ends.
    later.Command(41);
    WritePluginEvent(later, 2);
    Run(later);
    EXPECT_EQ(1, log.CountMessages("Unknown RenderingCommandBuffer command: 41 (previous command: 30) in Test buffer",
                                   kLogTypeError));
    EXPECT_EQ(std::vector<int>{1}, g_PluginEventIDs);
    float bias = 0, slope = 0;
    device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(1.0f, bias);
    EXPECT_EQ(2.0f, slope);
    EXPECT_EQ(5.0f, device.GetViewMatrix().m_Data[12]);
    // The diagonal is 1 again, not the 3 or 4 of the stream's matrices, so the whole view matrix
    // is back.
    EXPECT_EQ(1.0f, device.GetViewMatrix().m_Data[0]);
}

// Clip planes follow the matrices a stream sets, and the saved matrices'
// planes are back after the replay.
TEST_F(CommandBufferTest, ClipPlanesFollowTheStreamMatricesAndAreRecomputedOnRestore)
{
    Matrix4x4f view;
    view.SetIdentity();
    view.m_Data[12] = 5.0f;
    device.SetViewMatrix(view);
    // Brings the planes in line with the view just set, so the copy taken next is what a correct
    // restore has to produce.
    UpdateDeviceFrustumPlanes();
    const Vector4f saved = FirstClipPlane();
    // Planes left stale by earlier work must not survive the replay.
    int index = -1;
    ASSERT_TRUE(FindBuiltinVector("dazaz_CameraWorldClipPlanes0", index));
    // Clears the four floats of the plane while the matrices stay valid. A replay that merely
    // saved the planes and put them back would return these zeros; planes computed again from the
    // matrices match the earlier copy.
    std::memset(device.GetBuiltinParamValues().vectors[index], 0, 16);

    StreamWriter w;
    Matrix4x4f projection;
    projection.SetOrtho(-2, 2, -2, 2, 0.1f, 10);
    w.Command(kRenderCommandSetViewProjectionMatrices);
    for (int i = 0; i < 16; ++i)
        w.Put(projection.m_Data[i]);
    w.Matrix(1.0f).Put(UInt8(1)).Put(UInt8(1)).Zeros(2);
    WritePluginEvent(w, 1);
    Run(w);

    ASSERT_EQ(1u, g_PlanesAtEvents.size());
    // Left plane of the orthographic box: x >= -2, normal +x.
    const Vector4f during = g_PlanesAtEvents[0];
    // The left side of the box is x >= -2, written as x + 2 >= 0, which gives the normal (1, 0, 0)
    // and the distance 2.
    EXPECT_NEAR(1.0f, during.x, 1e-4f);
    EXPECT_NEAR(2.0f, during.w, 1e-4f);
    const Vector4f after = FirstClipPlane();
    EXPECT_EQ(saved.x, after.x);
    EXPECT_EQ(saved.y, after.y);
    EXPECT_EQ(saved.z, after.z);
    EXPECT_EQ(saved.w, after.w);
    EXPECT_NE(0.0f, after.x * after.x + after.y * after.y + after.z * after.z);
}

// Every count, index and size in a stream is checked before use; a damaged
// command is reported like an unknown one and nothing after it runs.
TEST_F(CommandBufferTest, DamagedPayloadsAreRefused)
{
    struct Case
    {
        const char* name;
        UInt32 id;
        // A function and not the bytes themselves, so each payload is built when its case runs.
        // The lambdas capture nothing and convert to this pointer.
        std::vector<UInt8> (*payload)();
    };
    // Each payload is wrong in one way. 1000 floats are announced but one is there; 0xFFFFFFFF
    // matrices of 64 bytes would overflow a 32-bit size; 64 value bytes are announced but 4
    // follow. Keyword 256 lies one past 255. Nine colour targets come with a payload of the right
    // length for eight. The draws name a property block the buffer does not hold, or one below the
    // -1 that stands for none.
    const Case cases[] = {
        {"array count past the stream", kRenderCommandSetGlobalFloatArray,
         [] { return StreamWriter().Put(SInt32(1)).Put(UInt32(1000)).Put(1.0f).bytes; }},
        {"huge array count", kRenderCommandSetGlobalMatrixArray,
         [] { return StreamWriter().Put(SInt32(1)).Put(UInt32(0xFFFFFFFFu)).bytes; }},
        {"value byte count past the stream", kRenderCommandSetComputeValueParam,
         [] { return StreamWriter().Put(SInt32(0)).Put(SInt32(1)).Put(UInt32(64)).Zeros(4).bytes; }},
        {"keyword index 256", kRenderCommandSetShaderKeyword,
         [] { return StreamWriter().Put(SInt32(256)).Put(UInt8(1)).Zeros(3).bytes; }},
        {"negative keyword index", kRenderCommandSetShaderKeyword,
         [] { return StreamWriter().Put(SInt32(-1)).Put(UInt8(1)).Zeros(3).bytes; }},
        {"nine colour targets", kRenderCommandSetRenderTargetMulti,
         [] { return StreamWriter().Put(UInt32(9)).Zeros(120).bytes; }},
        {"property block not retained", kRenderCommandDrawMesh,
         [] { return StreamWriter().Matrix(1.0f).Put(SInt32(0)).Put(SInt32(0)).Zeros(4).Put(SInt32(0)).bytes; }},
        {"procedural property block below -1", kRenderCommandDrawProcedural,
         [] { return StreamWriter().Matrix(1.0f).Zeros(20).Put(SInt32(-2)).bytes; }},
        {"truncated payload", kRenderCommandSetGlobalVector, [] { return StreamWriter().Put(SInt32(1)).bytes; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StreamWriter w;
        // Event 1 shows that the stream runs up to the damage, and event 2 after it must not.
        WritePluginEvent(w, 1);
        w.Command(c.id);
        const std::vector<UInt8> payload = c.payload();
        w.bytes.insert(w.bytes.end(), payload.begin(), payload.end());
        // The truncated vector must be the last thing in the stream, or the bytes of the next
        // command would be read as its missing floats.
        if (c.id != kRenderCommandSetGlobalVector)
            WritePluginEvent(w, 2);
        g_PluginEventIDs.clear();
        LogCapture log;
        // The mesh draw gets its one node, so it is refused for its property block and not for a
        // missing node.
        Run(w, c.id == kRenderCommandDrawMesh ? 1 : 0);
        EXPECT_EQ(1, log.CountMessages(FormatString("Unknown RenderingCommandBuffer command: %u (previous command: 30) "
                                                    "in Test buffer",
                                                    c.id)
                                           .c_str(),
                                       kLogTypeError));
        EXPECT_EQ(std::vector<int>{1}, g_PluginEventIDs);
        // A keyword index of -1 cut to eight bits would be 255, so this bit shows whether the bad
        // index was used after all.
        EXPECT_FALSE(context.keywords.IsEnabled(255));
        // Both keyword cases expect the very same line, and a line logged once is held back
        // afterwards, so the record is cleared between cases.
        ClearLogMessageOnceSet();
    }
}

TEST_F(CommandBufferTest, GlobalValuesGoToTheSheetOrTheBuiltinTable)
{
    const SInt32 tint = FastPropertyName("_CommandTint").index;
    // The id joins the built-in vector mark with index 38, and the value is later read from entry
    // 38 of the device's vector table.
    const SInt32 builtinVector = SInt32(FastPropertyName::kBuiltinVector | 38u);
    StreamWriter w;
    w.Command(kRenderCommandSetGlobalVector).Put(tint).Put(1.0f).Put(2.0f).Put(3.0f).Put(4.0f);
    w.Command(kRenderCommandSetGlobalVector).Put(builtinVector).Put(5.0f).Put(6.0f).Put(7.0f).Put(8.0f);
    w.Command(kRenderCommandSetGlobalFloatArray).Put(FastPropertyName("_CommandArray").index).Put(UInt32(2));
    w.Put(0.5f).Put(0.25f);
    w.Command(kRenderCommandSetShaderKeyword).Put(SInt32(200)).Put(UInt8(1)).Zeros(3);
    w.Command(kRenderCommandSetGlobalFloat).Put(FastPropertyName("_CommandFloat").index).Put(9.0f);
    // A two-byte value ends the stream off the 4-byte grid; the padding a
    // recorder may add after it is no command.
    w.Command(kRenderCommandSetComputeValueParam).Put(SInt32(0)).Put(SInt32(1)).Put(UInt32(2)).Put(UInt16(3));
    w.Align(4);
    LogCapture log;
    Run(w);
    // The two padding bytes are too few for a command id, so the replay has to end there without a
    // line.
    EXPECT_EQ(0, log.CountMessages("Unknown RenderingCommandBuffer command: 34 (previous command: 6) in Test buffer",
                                   kLogTypeError));

    const ShaderPropertySheet& sheet = *context.properties;
    const int vectorIndex = sheet.FindPropertyIndex(FastPropertyName("_CommandTint"), kShaderPropVector);
    // The index is used to read the sheet next, so the test stops here if the property was not
    // found.
    ASSERT_GE(vectorIndex, 0);
    EXPECT_EQ(3.0f, sheet.GetVector(vectorIndex).z);
    EXPECT_EQ(7.0f, device.GetBuiltinParamValues().vectors[38][2]);
    // The built-in id never lands in the sheet.
    for (int p = sheet.GetRangeBegin(kShaderPropVector); p < sheet.GetRangeEnd(kShaderPropVector); ++p)
        EXPECT_NE(builtinVector, sheet.GetName(p));
    // The array is found under the float type, the same one the single float below is stored with.
    EXPECT_GE(sheet.FindPropertyIndex(FastPropertyName("_CommandArray"), kShaderPropFloat), 0);
    EXPECT_GE(sheet.FindPropertyIndex(FastPropertyName("_CommandFloat"), kShaderPropFloat), 0);
    EXPECT_TRUE(context.keywords.IsEnabled(200));
}

TEST_F(CommandBufferTest, EmptyStreamTouchesNothing)
{
    device.SetGlobalDepthBias(3.0f, 4.0f);
    // With no bytes to replay, execution does not begin: the buffer is not marked as executing and
    // the depth bias set above stays.
    Run(StreamWriter());
    EXPECT_FALSE(buffer->IsExecuting());
    float bias = 0, slope = 0;
    device.GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(3.0f, bias);
}

TEST_F(CommandBufferTest, TargetsResolveBySlotOrTemporaryName)
{
    LogCapture log;
    RenderTexture* texture = nullptr;
    // Outside execution temporary names cannot be looked up.
    EXPECT_EQ(nullptr, buffer->FindTempRT(FastPropertyName("_Temp").index));
    EXPECT_EQ(1, log.CountMessages("CommandBuffer Test buffer FindTempRT _Temp called while command buffer is not "
                                   "setup for execution (m_ActiveTempRTs is NULL)",
                                   kLogTypeError));

    // Inside one (no camera current: every built-in slot is empty).
    StreamWriter w;
    // One command is enough to begin an execution. The buffer then stays in that state after the
    // replay, until it is cleaned up, which is what lets the lookups below work.
    WritePluginEvent(w, 1);
    Run(w);
    EXPECT_TRUE(buffer->IsExecuting());
    // Slots 0 and 2 resolve to a null texture and still count as found. Slot 5 has nothing in it
    // and fails with a warning, so callers must go by the result and not by the pointer.
    EXPECT_TRUE(buffer->ResolveTarget(0, -1, "x", texture));
    EXPECT_EQ(nullptr, texture);
    EXPECT_TRUE(buffer->ResolveTarget(2, -1, "x", texture));
    EXPECT_EQ(nullptr, texture);
    EXPECT_FALSE(buffer->ResolveTarget(5, -1, "Blit source", texture));
    EXPECT_EQ(1, log.CountMessages("CommandBuffer: built-in render texture type 5 not found while executing Test "
                                   "buffer (Blit source)",
                                   kLogTypeWarning));
    // When a temporary name is given it decides the result, so slot 0, which resolved above, does
    // not help here.
    EXPECT_FALSE(buffer->ResolveTarget(0, FastPropertyName("_Missing").index, "Shadowmap", texture));
    EXPECT_EQ(1, log.CountMessages("CommandBuffer: temporary render texture _Missing not found while executing Test "
                                   "buffer (Shadowmap)",
                                   kLogTypeWarning));
    buffer->CleanupAfterExecute();
    EXPECT_FALSE(buffer->IsExecuting());
}

TEST_F(CommandBufferTest, TemporaryTextureThePoolCannotMakeIsSkipped)
{
    // A screen-relative size with no camera rendering: the pool has nothing.
    StreamWriter w;
    // The payload is 52 bytes long and is read whole even when no texture comes out of it;
    // otherwise the event written after it would not be found.
    w.Command(kRenderCommandGetTempRT).Put(FastPropertyName("_Blur").index);
    w.Put(SInt32(-2)).Put(SInt32(-2)).Put(SInt32(1)).Put(SInt32(1)).Put(SInt32(0)).Put(SInt32(0)).Put(SInt32(2));
    w.Put(SInt32(2)).Put(SInt32(0)).Put(UInt32(0)).Put(SInt32(1)).Put(UInt8(0)).Zeros(3);
    WritePluginEvent(w, 1);
    LogCapture log;
    Run(w);
    // A texture that could not be made leaves no entry, so a later lookup of the name fails like
    // that of any unknown name.
    EXPECT_EQ(0u, buffer->GetTempRTs().size());
    EXPECT_EQ(1, log.CountMessages("CommandBuffer: temporary render texture _Blur could not be created while "
                                   "executing Test buffer",
                                   kLogTypeWarning));
    EXPECT_EQ(1, g_PluginEvents);
}

// A device whose single-pass stereo mode the test sets.
class StereoModeDevice : public FakeGfxDevice
{
public:
    void SetSinglePassStereo(int mode) override { m_SinglePassStereo = mode; }
};

// A temporary asked to follow the device is one texture both eyes share
// under single-pass stereo; otherwise it takes the usage the stream gives.
TEST_F(CommandBufferTest, TemporaryTexturesTakeTheirUsageFromTheStreamOrTheDevice)
{
    struct Case
    {
        int singlePass;
        SInt32 usage;
        UInt8 fromDevice;
        int expected;
    };
    // With the device byte at 0 the stream's usage 1 is taken, whatever the stereo mode is. With
    // the byte at 1 the stream's usage is ignored: mode 0 gives 0, and modes 1 and 2 both give 2.
    const Case cases[] = {{0, 1, 0, 1}, {1, 1, 0, 1}, {0, 1, 1, 0}, {1, 0, 1, 2}, {2, 1, 1, 2}};
    StereoModeDevice stereo;
    // Replaces the fixture's device for the loop. It is a local, so the fixture's device is put
    // back at the end, before this one is destroyed and before TearDown uses the device.
    SetGfxDevice(&stereo);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.singlePass << " " << c.usage << " " << int(c.fromDevice));
        stereo.SetSinglePassStereo(c.singlePass);
        StreamWriter w;
        w.Command(kRenderCommandGetTempRT).Put(FastPropertyName("_Eyes").index);
        w.Put(SInt32(8)).Put(SInt32(8)).Put(SInt32(1)).Put(SInt32(1)).Put(SInt32(0)).Put(SInt32(0)).Put(SInt32(2));
        w.Put(SInt32(0)).Put(c.usage).Put(UInt32(0)).Put(SInt32(1)).Put(c.fromDevice).Zeros(3);
        Run(w);
        ASSERT_EQ(1u, buffer->GetTempRTs().size());
        EXPECT_EQ(c.expected, buffer->GetTempRTs()[0].texture->GetRenderTargetValue());
        // Releases the temporary of this case, so the next one again finds exactly one in the
        // list.
        buffer->CleanupAfterExecute();
    }
    SetGfxDevice(&device);
}

TEST_F(CommandBufferTest, DrawsWithoutRendererOrMaterialKeepTheirNodeSlots)
{
    // Two nodes are in the queue already, so the buffer's two draws take indexes 2 and 3 and the
    // total becomes 4.
    queue.Reset(2);
    StreamWriter w;
    for (int i = 0; i < 2; ++i)
        w.Command(kRenderCommandDrawRenderer).Put(SInt32(0)).Put(SInt32(0)).Put(SInt16(0)).Put(SInt16(-1));
    // A third node-consuming draw was not counted by the recorder.
    w.Command(kRenderCommandDrawRenderer).Put(SInt32(0)).Put(SInt32(0)).Put(SInt16(0)).Put(SInt16(-1));
    LogCapture log;
    // Room is asked for two nodes though the stream has three draws. The third has no slot and
    // ends the replay with an error instead of writing past the nodes.
    Run(w, 2);
    EXPECT_EQ(4, queue.nodeCount);
    // A skipped draw still uses up its node, which is reset, so later draws keep the indexes they
    // were counted for.
    EXPECT_EQ(0, queue.nodes[2].batchKey);
    EXPECT_EQ(nullptr, queue.nodes[3].cleanupCallback);
    // Both numbers are 0 because that is the id of the draw command, here refused right after an
    // accepted one.
    EXPECT_EQ(1, log.CountMessages("Unknown RenderingCommandBuffer command: 0 (previous command: 0) in Test buffer",
                                   kLogTypeError));
}

TEST_F(CommandBufferTest, CopyKeepsStreamAndRetainedObjectsButNotSlots)
{
    ThreadSharedObject* block = new ShaderPropertySheet(kMemShader);
    EXPECT_EQ(0, buffer->AddRetainedObject(block));
    StreamWriter w;
    WritePluginEvent(w, 4);
    w.WriteTo(*buffer, 1);
    RenderingCommandBuffer* copy = RenderingCommandBuffer::CreateCopy(*buffer);
    EXPECT_EQ(1, copy->GetRefCount());
    // One reference each for this test, the buffer and the copy. Releasing the copy and clearing
    // the buffer drop two of them, which leaves the 1 checked below.
    EXPECT_EQ(3, block->GetRefCount());
    EXPECT_EQ(buffer->GetStream().size, copy->GetStream().size);
    EXPECT_EQ(0, std::memcmp(buffer->GetStream().data, copy->GetStream().data, copy->GetStream().size));
    // A copied stream starts on a 64-byte boundary.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(copy->GetStream().data) % 64);
    EXPECT_EQ(1, copy->GetDrawNodeCount());
    EXPECT_EQ("Test buffer", copy->GetName());
    // The slots belong to a running execution, so a copy starts with all of them empty.
    for (int i = 0; i < RenderingCommandBuffer::kBuiltinSlotCount; ++i)
        EXPECT_EQ(nullptr, copy->GetBuiltinSlot(i));
    copy->Release();
    buffer->Clear();
    EXPECT_EQ(1, block->GetRefCount());
    EXPECT_EQ(0u, buffer->GetStream().size);
    ThreadSharedObject::Release(block);
}

// A copy owns a block of the source's whole capacity, even an empty one.
TEST_F(CommandBufferTest, CopyOwnsItsDataBlockOfTheSourceCapacity)
{
    struct Case
    {
        size_t capacity, used;
    };
    // An empty source without storage, and one with 100 of 256 bytes used. The copy must take over
    // the capacity and not just the used size.
    for (Case c : {Case{0, 0}, Case{256, 100}})
    {
        RenderingCommandBuffer* source = RenderingCommandBuffer::Create();
        source->GetStream().Reserve(c.capacity);
        std::vector<UInt8> bytes(c.used);
        // A pattern whose neighbouring bytes differ, so shifted or missing data would show in the
        // comparison.
        for (size_t i = 0; i < c.used; ++i)
            bytes[i] = UInt8(i * 7 + 1);
        source->GetStream().Append(bytes.data(), bytes.size());
        RenderingCommandBuffer* copy = RenderingCommandBuffer::CreateCopy(*source);
        const RenderingCommandBuffer::CommandDataBuffer& data = copy->GetStream();
        // Holds for capacity 0 as well: a copy's stream is never without a block, unlike that of a
        // new buffer.
        ASSERT_NE(nullptr, data.data) << c.capacity;
        EXPECT_NE(source->GetStream().data, data.data);
        EXPECT_EQ(c.capacity, data.capacity);
        EXPECT_EQ(c.used, data.size);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data.data) % 64);
        // Nothing is compared for the empty case, since the data pointer of an empty vector may be
        // null.
        EXPECT_EQ(0, c.used == 0 ? 0 : std::memcmp(bytes.data(), data.data, c.used));
        // Clearing keeps the storage.
        UInt8* block = data.data;
        copy->Clear();
        EXPECT_EQ(block, copy->GetStream().data);
        EXPECT_EQ(0u, copy->GetStream().size);
        copy->Release();
        source->Release();
    }
}

TEST_F(CommandBufferTest, EventListsRunByMaskAndCountEntries)
{
    StreamWriter w;
    WritePluginEvent(w, 7);
    w.WriteTo(*buffer);
    RenderEventCommandBuffers camera;
    // Room for 23 events, so the indexes 0 to 22 may be used.
    camera.Init(23);
    camera.Add(10, buffer, -1);
    camera.Add(10, buffer, -1);
    camera.Add(20, buffer, -1);
    EXPECT_EQ(3, camera.GetTotalCount());
    // The creator's reference and one for each of the three entries; a buffer added twice to one
    // event is counted twice.
    EXPECT_EQ(4, buffer->GetRefCount());
    camera.ExecuteEvent(10, -1, context, queue);
    EXPECT_EQ(2, g_PluginEvents);
    camera.CleanupAfterRender();
    EXPECT_FALSE(buffer->IsExecuting());
    // Removes both entries for event 10 in one call, so the total falls from 3 to 1 and the
    // references from 4 to 2.
    camera.Remove(10, buffer);
    EXPECT_EQ(1, camera.GetTotalCount());
    EXPECT_EQ(2, buffer->GetRefCount());

    RenderEventCommandBuffers light;
    light.Init(6);
    // An entry runs when its mask and the asked mask share a bit. Mask 0 shares none, not even
    // with -1.
    light.Add(0, buffer, 0);
    light.Add(4, buffer, 2);
    light.ExecuteEvent(0, -1, context, queue);
    // Mask 2 against 1 has no common bit, so the count stays at 2. The next call asks with 3,
    // which shares bit 1, and the count goes to 3.
    light.ExecuteEvent(4, 1, context, queue);
    EXPECT_EQ(2, g_PluginEvents);
    light.ExecuteEvent(4, 3, context, queue);
    EXPECT_EQ(3, g_PluginEvents);
    light.CleanupAfterRender();

    // A copy takes the very buffers; the source keeps fresh duplicates.
    RenderEventCommandBuffers copy;
    copy.CopyFrom(light);
    EXPECT_EQ(buffer, copy.GetBuffers(4)[0]);
    EXPECT_EQ(2, copy.GetMasks(4)[0]);
    ASSERT_EQ(1u, light.GetBuffers(4).size());
    RenderingCommandBuffer* duplicate = light.GetBuffers(4)[0];
    EXPECT_NE(buffer, duplicate);
    EXPECT_EQ(1, duplicate->GetRefCount());
    // This test, the camera's one entry and the copy's two. The light's own references have moved
    // to its duplicates, each of which has a count of 1.
    EXPECT_EQ(4, buffer->GetRefCount());
    StreamWriter changed;
    WritePluginEvent(changed, 9);
    // Writes new commands into the shared buffer. The copied list runs it and gives 9, while the
    // light's duplicate still has the old stream and gives 7.
    changed.WriteTo(*buffer);
    g_PluginEventIDs.clear();
    copy.ExecuteEvent(4, -1, context, queue);
    light.ExecuteEvent(4, -1, context, queue);
    EXPECT_EQ((std::vector<int>{9, 7}), g_PluginEventIDs);
    copy.CleanupAfterRender();
    light.CleanupAfterRender();

    // The three lists let go of their entries, so only the creator's reference is left.
    camera.RemoveAll();
    light.Destroy();
    copy.Destroy();
    EXPECT_EQ(1, buffer->GetRefCount());
    EXPECT_EQ(0, camera.GetTotalCount());
}
TEST_F(CommandBufferTest, MultipleTargetsAreSetOnlyWhenEveryTargetResolves)
{
    // The payload has room for eight targets in each of its three lists, whatever the count says:
    // 32 bytes of ids, then two kinds and two names that are each filled up with 24 zero bytes.
    auto write = [](StreamWriter& w, SInt32 secondName)
    {
        w.Command(kRenderCommandSetRenderTargetMulti).Put(UInt32(2));
        w.Zeros(32);                                     // instance ids
        w.Put(SInt32(0)).Put(SInt32(0)).Zeros(24);       // kinds
        w.Put(SInt32(-1)).Put(secondName).Zeros(24);     // names
        w.Put(SInt32(0)).Put(SInt32(0)).Put(SInt32(-1)); // depth: the back buffer
        w.Put(SInt32(0)).Put(SInt32(-1)).Put(SInt32(0));
    };
    StreamWriter ok;
    write(ok, -1);
    // With no name given, both colour targets resolve to the back buffer, and the command goes
    // through.
    Run(ok);
    // Set, then put back after the replay.
    EXPECT_EQ(2, device.renderTargetSets);
    buffer->CleanupAfterExecute();

    StreamWriter missing;
    write(missing, FastPropertyName("_NotMade").index);
    LogCapture log;
    Run(missing);
    // Still 2: a single missing target keeps the whole set from the device, and with nothing
    // changed there is nothing to put back.
    EXPECT_EQ(2, device.renderTargetSets);
    EXPECT_EQ(1, log.CountMessages("CommandBuffer: temporary render texture _NotMade not found while executing Test "
                                   "buffer (SetRenderTarget color buffer)",
                                   kLogTypeWarning));
}

// Draw commands against real materials and a renderer that logs its draws.
std::vector<std::string> g_Draws;
// Notes the node and sub-mesh of each call, so the order and the number of passes can be compared
// as text.
void LogDraw(const RenderNodeQueue&, int nodeIndex, int subMesh, const void*)
{
    g_Draws.push_back("node " + std::to_string(nodeIndex) + " sub " + std::to_string(subMesh));
}

class DrawingRenderer : public BaseRenderer
{
public:
    DrawingRenderer() : BaseRenderer(1) {}
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override
    {
        RenderNode& node = queue.nodes[request.nodeIndex];
        node.drawCallback = &LogDraw;
        // The node stands for sub-meshes 2, 3 and 4 of a static batch. A draw's sub-mesh is
        // counted from the 2.
        node.staticBatchFirstSubMesh = 2;
        node.staticBatchSubMeshCount = 3;
        // A non-zero key marks nodes this renderer has filled. A node whose draw was refused must
        // read 0 again.
        node.batchKey = 5;
        return request.nodeIndex;
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

// The lookup below is a lambda without captures, so it reaches the fixture's renderer through this
// pointer.
DrawingRenderer* g_Renderer = nullptr;
constexpr InstanceID kRendererID = 77;

class CommandBufferDrawTest : public camera_test::MaterialWorldTest
{
protected:
    void SetUp() override
    {
        MaterialWorldTest::SetUp();
        g_Renderer = &renderer;
        g_Draws.clear();
        // Lets the id in the stream resolve to the fixture's renderer; other ids give null.
        // TearDown takes it out again, because the renderer is destroyed with the fixture.
        SetCommandBufferRendererLookup([](InstanceID id) -> BaseRenderer*
                                       { return id == kRendererID ? g_Renderer : nullptr; });
        buffer = RenderingCommandBuffer::Create();
    }
    void TearDown() override
    {
        buffer->CleanupAfterExecute();
        buffer->Release();
        queue.Cleanup();
        SetCommandBufferRendererLookup(nullptr);
        MaterialWorldTest::TearDown();
    }

    DrawingRenderer renderer;
    RenderNodeQueue queue;
    RenderingCommandBuffer* buffer = nullptr;
};

TEST_F(CommandBufferDrawTest, DrawRendererDrawsItsPassesAndKeepsNodesInStep)
{
    Material* material = MakeMaterial(MakeShader(2));
    const SInt32 materialID = material->GetInstanceID();
    StreamWriter w;
    // Three draws of one renderer: all passes, asked for with -1; pass 2 of a shader that has
    // passes 0 and 1; and sub-mesh 7, which is held to the last one of the batch, 2 + 2 = 4.
    w.Command(kRenderCommandDrawRenderer).Put(kRendererID).Put(materialID).Put(SInt16(0)).Put(SInt16(-1));
    w.Command(kRenderCommandDrawRenderer).Put(kRendererID).Put(materialID).Put(SInt16(0)).Put(SInt16(2));
    w.Command(kRenderCommandDrawRenderer).Put(kRendererID).Put(materialID).Put(SInt16(7)).Put(SInt16(1));
    w.WriteTo(*buffer, 3);
    // One node is taken beforehand, so the draws get nodes 1 to 3 and the log shows that indexes
    // follow the queue and not the buffer.
    queue.Reset(1);
    // The renderer's type handlers hear of each draw, one renderer at a time.
    static std::vector<int> handled;
    handled.clear();
    auto handler = [](BaseRenderer* const* renderers, int count, Camera* camera, const Matrix4x4f* view)
    {
        // Stores 1 when the call brought exactly this renderer, no camera and an identity view,
        // and 0 otherwise.
        handled.push_back(count == 1 && renderers[0] == g_Renderer && camera == nullptr && view != nullptr &&
                          view->IsIdentity(1e-6f));
    };
    GetVisibleRendererCallbacks(1).Register(handler);
    LogCapture log;
    RenderingCommandBuffer::Execute(*buffer, ShaderPassContext::GetGlobal(), queue);
    // Handlers are kept by renderer type outside the fixture, so this one is removed before later
    // tests draw type 1.
    GetVisibleRendererCallbacks(1).Unregister(handler);
    // Two calls for three draws: the one with the bad pass is refused before the handlers are
    // told.
    EXPECT_EQ((std::vector<int>{1, 1}), handled);
    // Both passes of node 1; none for the bad pass (node 2 reset); one pass
    // of node 3 on the last sub-mesh of its static batch.
    EXPECT_EQ((std::vector<std::string>{"node 1 sub 2", "node 1 sub 2", "node 3 sub 4"}), g_Draws);
    EXPECT_EQ(1, log.CountMessages("RenderingCommandBuffer: invalid pass index 2 in DrawRenderer", kLogTypeError));
    EXPECT_EQ(4, queue.nodeCount);
    EXPECT_EQ(0, queue.nodes[2].batchKey);
    // All three draws hold their material data, the refused one too, until the buffer is cleaned
    // up.
    EXPECT_EQ(3, buffer->GetAcquiredMaterialDataCount());
    buffer->CleanupAfterExecute();
    EXPECT_EQ(0, buffer->GetAcquiredMaterialDataCount());
}

// The transform sign, the fade and the fade keywords on the device and the
// pass context, as "sign:fade:percentage:cross-fade".
std::string DrawValuesNow()
{
    // Reads the values where a shader would find them, in the device table and the global keyword
    // set, and so shows what was really sent.
    const ObjectDrawValueNames& n = GetObjectDrawValueNames();
    const BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    const ShaderKeywordSet& keywords = ShaderPassContext::GetGlobal().keywords;
    return FormatString("%g:%g:%d:%d", builtins.vectors[n.worldTransformParams][3], builtins.vectors[n.lodFade][0],
                        int(keywords.IsEnabled(n.lodFadePercentage)), int(keywords.IsEnabled(n.lodFadeCrossfade)))
        .c_str();
}

void LogDrawValues(const RenderNodeQueue&, int nodeIndex, int, const void*)
{
    g_Draws.push_back("node " + std::to_string(nodeIndex) + " " + DrawValuesNow());
}

// A renderer whose node turns its faces and fades, or does neither.
class ValuesRenderer : public BaseRenderer
{
public:
    ValuesRenderer(bool turned, float fade) : BaseRenderer(1), m_Turned(turned), m_Fade(fade) {}
    // Leaves no doubt about the source of the values: the sign and fade are written to the node
    // alone, so they can reach the device just through the draw.
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override
    {
        RenderNode& node = queue.nodes[request.nodeIndex];
        node.drawCallback = &LogDrawValues;
        node.transformType = m_Turned ? UInt32(RenderNode::kOddNegativeScale) : 0u;
        node.lodFade = m_Fade;
        return request.nodeIndex;
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int) const override { return 0; }

private:
    bool m_Turned;
    float m_Fade;
};

// A renderer drawn by a buffer draws with its own transform sign and fade,
// also after one that turns its faces and fades, whatever the draws before
// the buffer left; the buffer's later draws find what was there before.
TEST_F(CommandBufferDrawTest, DrawRendererDrawsEachRendererWithItsOwnSignAndFade)
{
    // Static because the lookup lambda captures nothing and can name only objects with static
    // storage.
    static ValuesRenderer turned(true, -0.5f), plain(false, 0.0f);
    SetCommandBufferRendererLookup([](InstanceID id) -> BaseRenderer*
                                   { return id == 1   ? &turned
                                            : id == 2 ? &plain
                                                      : nullptr; });
    const SInt32 materialID = MakeMaterial(MakeShader(1))->GetInstanceID();
    StreamWriter w;
    w.Command(kRenderCommandDrawRenderer).Put(SInt32(1)).Put(materialID).Put(SInt16(0)).Put(SInt16(-1));
    w.Command(kRenderCommandDrawRenderer).Put(SInt32(2)).Put(materialID).Put(SInt16(0)).Put(SInt16(-1));
    w.WriteTo(*buffer, 2);
    // The states left by earlier work: the same fade and sign as the turned renderer, the
    // defaults, and a pair unlike either. A send skipped because a value seems unchanged would
    // show in one of them.
    const ObjectDrawValues before[] = {ObjectDrawValues{-0.5f, -1, true}, ObjectDrawValues(),
                                       ObjectDrawValues{0.25f, 1, true}};
    for (const ObjectDrawValues& left : before)
    {
        SCOPED_TRACE(left.lodFade);
        ObjectDrawValueSender(GetGfxDevice().GetBuiltinParamValues(), ShaderPassContext::GetGlobal())
            .Send(left, ObjectDrawValueSender::kLODFadeDirect | ObjectDrawValueSender::kTransformSign);
        const std::string found = DrawValuesNow();
        g_Draws.clear();
        // The queue is emptied and given one node again, so the two draws are nodes 1 and 2 in
        // each round.
        queue.Cleanup();
        queue.Reset(1);
        RenderingCommandBuffer::Execute(*buffer, ShaderPassContext::GetGlobal(), queue);
        buffer->CleanupAfterExecute();
        // The turned renderer's fade of -0.5 arrives as 0.5 with the percentage keyword on, and
        // its sign as -1. The plain one after it must clear all of that.
        EXPECT_EQ((std::vector<std::string>{"node 1 -1:0.5:1:0", "node 2 1:0:0:0"}), g_Draws);
        EXPECT_EQ(found, DrawValuesNow());
    }
    // The pass context is global and outlives the test, so the default values are sent once more
    // at the end.
    ObjectDrawValueSender(GetGfxDevice().GetBuiltinParamValues(), ShaderPassContext::GetGlobal())
        .Send(ObjectDrawValues(), ObjectDrawValueSender::kLODFadeDirect | ObjectDrawValueSender::kTransformSign);
}

// What the installed drawer saw: one line per draw, with the context state
// the command set up around it.
std::string DrawState()
{
    // Called from inside the drawer functions, so it shows the flag and keywords as they are
    // during the draw and not after it.
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    const bool instancing = context.keywords.IsEnabled(GetShaderKeywordIndex("INSTANCING_ON"));
    const bool procedural = context.keywords.IsEnabled(GetShaderKeywordIndex("PROCEDURAL_INSTANCING_ON"));
    return std::string(context.executingCommandBuffer ? " executing" : "") + (instancing ? " instancing" : "") +
           (procedural ? " procedural" : "");
}

class CommandBufferMeshDrawTest : public CommandBufferDrawTest
{
protected:
    void SetUp() override
    {
        CommandBufferDrawTest::SetUp();
        // Copies the whole set of functions first, because the reference taken next changes the
        // global set in place. TearDown writes the copy back.
        saved = GetCommandBufferDrawer();
        CommandBufferDrawer& drawer = GetCommandBufferDrawer();
        drawer.mesh = [](Mesh&, int subMesh, UInt32, const Matrix4x4f&, int kind)
        { g_Draws.push_back("mesh sub " + std::to_string(subMesh) + " kind " + std::to_string(kind) + DrawState()); };
        drawer.meshInstanced = [](Mesh&, int, UInt32, const ShaderPropertySheet&, const InstancingLayout&)
        { g_Draws.push_back("instanced" + DrawState()); };
        drawer.meshIndirect = [](Mesh&, int subMesh, UInt32, int buffer, UInt32 offset)
        {
            g_Draws.push_back("indirect sub " + std::to_string(subMesh) + " args " + std::to_string(buffer) + "+" +
                              std::to_string(offset) + DrawState());
        };
        // Also logs the first element of the world matrix, since a procedural draw gets its matrix
        // through the device and not as an argument.
        drawer.procedural = [](int topology, int vertices, int instances)
        {
            g_Draws.push_back("procedural " + std::to_string(topology) + " " + std::to_string(vertices) + "x" +
                              std::to_string(instances) + " m00 " +
                              std::to_string(int(GetGfxDevice().GetWorldMatrix().GetPtr()[0])) + DrawState());
        };
        mesh = CreateObject<Mesh>();
    }
    void TearDown() override
    {
        GetCommandBufferDrawer() = saved;
        Object::Delete(mesh);
        CommandBufferDrawTest::TearDown();
    }
    void Execute(const StreamWriter& w, int drawNodeCount)
    {
        w.WriteTo(*buffer, drawNodeCount);
        // Starts from an empty queue, so the node count afterwards equals the number of nodes the
        // buffer took.
        queue.Reset(0);
        RenderingCommandBuffer::Execute(*buffer, ShaderPassContext::GetGlobal(), queue);
    }

    CommandBufferDrawer saved;
    Mesh* mesh = nullptr;
};

TEST_F(CommandBufferMeshDrawTest, MeshAndProceduralCommandsDrawEachPassThroughTheDrawer)
{
    Material* material = MakeMaterial(MakeShader(2));
    const SInt32 materialID = material->GetInstanceID();
    const SInt32 meshID = mesh->GetInstanceID();
    StreamWriter w;
    // Uniform scale 2 on every pass, then a non-uniform matrix on pass 1.
    w.Command(kRenderCommandDrawMesh).Matrix(2.0f).Put(meshID).Put(materialID).Put(SInt16(1)).Put(SInt16(-1));
    // -1 stands for no property block, here and in the draws below.
    w.Put(SInt32(-1));
    w.Command(kRenderCommandDrawMesh).Matrix(1.0f);
    const float stretched = 3.0f;
    // The last 64 bytes are the matrix just written, and its first float becomes 3. This has to
    // come before anything else is put into the stream, or the offset would hit other data.
    std::memcpy(&w.bytes[w.bytes.size() - 64], &stretched, 4);
    w.Put(meshID).Put(materialID).Put(SInt16(0)).Put(SInt16(1)).Put(SInt32(-1));
    // A pass the shader does not have.
    w.Command(kRenderCommandDrawMesh).Matrix(1.0f).Put(meshID).Put(materialID).Put(SInt16(0)).Put(SInt16(3));
    w.Put(SInt32(-1));
    // After the matrix come the material, pass 0, topology 3, 6 vertices, 2 instances and no
    // property block.
    w.Command(kRenderCommandDrawProcedural).Matrix(5.0f).Put(materialID).Put(SInt32(0)).Put(SInt32(3));
    w.Put(SInt32(6)).Put(SInt32(2)).Put(SInt32(-1));
    LogCapture log;
    // The three mesh draws need a node each, the one with the bad pass included. The procedural
    // draw needs none, so the queue ends with 3.
    Execute(w, 3);
    // The scale of 2 in all directions is kind 1 and is drawn once for each of the two passes. The
    // stretched matrix is kind 2 and is drawn for pass 1 alone. The third draw adds nothing.
    EXPECT_EQ((std::vector<std::string>{"mesh sub 1 kind 1 executing", "mesh sub 1 kind 1 executing",
                                        "mesh sub 0 kind 2 executing", "procedural 3 6x2 m00 5 executing"}),
              g_Draws);
    EXPECT_EQ(1, log.CountMessages("RenderingCommandBuffer: invalid pass index 3 in DrawMesh", kLogTypeError));
    EXPECT_EQ(3, queue.nodeCount);
    // The flag is seen in each line above and must be off again when the replay has ended.
    EXPECT_FALSE(ShaderPassContext::GetGlobal().executingCommandBuffer);
}

TEST_F(CommandBufferMeshDrawTest, InstancedMeshesNeedInstancingAndSetTheirKeywordOnlyWhileDrawing)
{
    Material* material = MakeMaterial(MakeShader(1));
    const SInt32 materialID = material->GetInstanceID();
    const SInt32 meshID = mesh->GetInstanceID();
    StreamWriter w;
    w.Command(kRenderCommandDrawMeshInstanced).Put(meshID).Put(materialID).Put(SInt16(0)).Put(SInt16(0));
    w.Put(SInt32(-1));
    w.Command(kRenderCommandDrawMeshInstancedIndirect).Put(meshID).Put(materialID).Put(SInt16(2)).Put(SInt16(-1));
    // The argument buffer's id 9 and the byte offset 16, which the drawer gets as they are.
    w.Put(SInt32(9)).Put(SInt32(16)).Put(SInt32(-1));
    LogCapture log;
    Execute(w, 2);
    // The instanced draw is refused; the indirect one needs no switch.
    EXPECT_EQ(1, log.CountMessages(FormatString("CommandBuffer: material '%s' cannot be used with DrawMeshInstanced "
                                                "because it doesn't enable instancing.",
                                                material->GetName())
                                       .c_str(),
                                   kLogTypeError));
    EXPECT_EQ((std::vector<std::string>{"indirect sub 2 args 9+16 executing procedural"}), g_Draws);
    // The keyword was on in the line logged above, so being off here means that it was switched
    // back after the draw.
    EXPECT_FALSE(ShaderPassContext::GetGlobal().keywords.IsEnabled(GetShaderKeywordIndex("PROCEDURAL_INSTANCING_ON")));

    // With instancing on, a pass without instanced properties has no room
    // for the block's instances: nothing is drawn, and nothing is logged.
    material->SetEnableInstancing(true);
    ShaderPropertySheet* block = new ShaderPropertySheet(kMemTempAlloc);
    const SInt32 blockIndex = buffer->AddRetainedObject(block);
    // The buffer holds its own reference from the line before, so the creator's can be given up
    // and the block lives until the buffer lets go.
    ThreadSharedObject::Release(block);
    g_Draws.clear();
    StreamWriter again;
    again.Command(kRenderCommandDrawMeshInstanced).Put(meshID).Put(materialID).Put(SInt16(0)).Put(SInt16(0));
    again.Put(blockIndex);
    LogCapture quiet;
    Execute(again, 1);
    EXPECT_TRUE(g_Draws.empty());
    EXPECT_TRUE(quiet.messages.empty());
}

TEST_F(CommandBufferMeshDrawTest, ACopyWithoutASourceIsAnErrorAndCopiesNothing)
{
    StreamWriter w;
    // No id, kind 0 and no temporary name, which resolves to no texture. It serves as both source
    // and destination, and the source is the one reported.
    const TextureTarget none{0, 0, -1};
    w.Command(kRenderCommandCopyTexture).Put(none).Zeros(24).Put(none).Zeros(16).Put(SInt32(1));
    LogCapture log;
    Execute(w, 0);
    EXPECT_EQ(1, log.CountMessages("Graphics.CopyTexture called with null source texture", kLogTypeError));
}
// Compute commands run through the compute shader the stream names: one
// kernel "Main" on a Metal variant, with constant "_Scale" in buffer
// "Globals" and input buffer "_Items".
class CommandBufferComputeTest : public CommandBufferTest
{
protected:
    // Builds the shader in memory and then wakes it. The base fixture sets its own device, so the
    // compute test device has to be installed after it.
    void SetUp() override
    {
        CommandBufferTest::SetUp();
        RebuildGlobalTypeRegistry(true);
        SetGfxDevice(&compute.device);
        shader = CreateObject<ComputeShader>();
        ComputeShaderVariant variant;
        // The variant is made for Metal so that it fits the test device; its tables of constants
        // and kernels are the ones the commands look names up in.
        variant.targetRenderer = kGfxRendererMetal;
        ComputeShaderCB globals;
        globals.name.Init("Globals");
        globals.byteSize = 16;
        ComputeShaderParam scale;
        scale.name.Init("_Scale");
        scale.colCount = 1;
        globals.params.push_back(scale);
        variant.constantBuffers.push_back(globals);
        ComputeShaderKernel kernel;
        kernel.name.Init("Main");
        kernel.code.push_back(1);
        ComputeShaderResource cb;
        // The kernel names its constant buffer, so this must be the same name as the variant's
        // buffer above.
        cb.name.Init("Globals");
        kernel.cbs.push_back(cb);
        ComputeShaderResource items;
        items.name.Init("_Items");
        // The slot the buffer has to be bound to; the dispatch is checked for this 3 at the end.
        items.bindPoint = 3;
        kernel.inBuffers.push_back(items);
        variant.kernels.push_back(kernel);
        shader->GetVariants().push_back(variant);
        // Comes after the variant has been added, because waking the shader is what makes it ready
        // from that data.
        shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        // Deleted before the base fixture takes the device away.
        Object::Delete(shader);
        CommandBufferTest::TearDown();
    }

    ScopedComputeTestDevice compute;
    ComputeShader* shader = nullptr;
};

TEST_F(CommandBufferComputeTest, ComputeCommandsSetValuesBuffersAndDispatch)
{
    ComputeBuffer source(4, 4, 2);
    ComputeBuffer arguments(3, 4, 256);
    const SInt32 id = shader->GetInstanceID();
    StreamWriter w;
    w.Command(kRenderCommandSetComputeValueParam).Put(id).Put(FastPropertyName("_Scale").index).Put(UInt32(4));
    w.Put(3.0f);
    w.Command(kRenderCommandSetComputeBufferParam).Put(id).Put(SInt32(0)).Put(FastPropertyName("_Items").index);
    w.Put(UInt32(source.GetBufferID()));
    // Kernel 4 does not exist, as the shader has just kernel 0. The command logs an error and the
    // replay goes on, unlike with a damaged payload.
    w.Command(kRenderCommandSetComputeBufferParam).Put(id).Put(SInt32(4)).Put(FastPropertyName("_Items").index);
    w.Put(UInt32(source.GetBufferID()));
    w.Command(kRenderCommandDispatchCompute).Put(id).Put(SInt32(0)).Put(SInt32(2)).Put(SInt32(3)).Put(SInt32(1));
    w.Put(UInt32(0)).Put(UInt32(0));
    // A non-zero buffer id makes this an indirect dispatch: the group counts are left at 0 and are
    // taken from the buffer at byte 8.
    w.Command(kRenderCommandDispatchCompute).Put(id).Put(SInt32(0)).Put(SInt32(0)).Put(SInt32(0)).Put(SInt32(0));
    w.Put(UInt32(arguments.GetBufferID())).Put(UInt32(8));
    // This payload carries pointers to the two buffers, not ids, so both have to live until the
    // replay is over.
    w.Command(kRenderCommandCopyCounterValue, true).Put(&source).Put(&arguments).Put(UInt32(4)).Zeros(4);
    // A shader id that names no compute shader does nothing; group counts
    // below zero are refused with a line.
    w.Command(kRenderCommandDispatchCompute).Put(SInt32(12345)).Zeros(24);
    w.Command(kRenderCommandDispatchCompute).Put(id).Put(SInt32(0)).Put(SInt32(2)).Put(SInt32(-1)).Put(SInt32(1));
    w.Put(UInt32(0)).Put(UInt32(0));
    WritePluginEvent(w, 1);
    LogCapture log;
    Run(w);
    // The event is the last command, so its running proves that the bad kernel, the unknown shader
    // and the negative count did not end the replay.
    EXPECT_EQ(1, g_PluginEvents);
    EXPECT_EQ(1, log.CountMessages("Kernel index (4) out of range", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("CommandBuffer.DispatchCompute(threadGroupsY): -1", kLogTypeWarning));

    // Two of the four dispatches reach the device: the direct and the indirect one. The unknown
    // shader and the count of -1 add nothing.
    ASSERT_EQ(compute.device.dispatches.size(), 2u);
    EXPECT_EQ(compute.device.dispatches[0].x, 2u);
    EXPECT_EQ(compute.device.dispatches[0].y, 3u);
    EXPECT_EQ(compute.device.dispatches[1].args, arguments.GetBufferID());
    EXPECT_EQ(compute.device.dispatches[1].offset, 8u);
    ASSERT_FALSE(compute.device.constantUpdates.empty());
    // Bit 0 stands for the shader's single constant buffer, which was changed by the value command
    // before the dispatch.
    EXPECT_EQ(compute.device.constantUpdates[0].dirtyMask, 1u);
    ASSERT_EQ(compute.device.lastBuffers.size(), 1u);
    EXPECT_EQ(compute.device.lastBuffers[0].id, source.GetBufferID());
    EXPECT_EQ(compute.device.lastBuffers[0].binding, 3);
    float scale = 0.0f;
    // The scale is the first value in the constant data, so its four bytes are at the start.
    std::memcpy(&scale, shader->GetConstantBufferData(), 4);
    EXPECT_EQ(scale, 3.0f);
    ASSERT_EQ(compute.device.countCopies.size(), 1u);
    EXPECT_EQ(compute.device.countCopies[0].source, source.GetBufferID());
    EXPECT_EQ(compute.device.countCopies[0].offset, 4u);
}
} // namespace command_buffer_tests
