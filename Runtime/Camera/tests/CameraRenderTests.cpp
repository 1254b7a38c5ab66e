// Rendering one camera: callbacks and re-entrancy, script renders, clearing
// and the sky, targets, depth textures and cubemap faces, over the recording
// render-loop seams.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/CameraRenderObjects.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/CombineDepthNormals.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/Camera/tests/CommandStreamWriter.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/ShaderForm/ComputeShader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "tests/support/LogCapture.h"
#include "tests/support/VRModuleDouble.h"

namespace camera_render_tests
{
// Hears the camera's render messages and runs what a test asks of them.
class RenderProbe : public Behaviour
{
    REGISTER_CLASS(RenderProbe, Behaviour);

public:
    RenderProbe(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // Both manager hooks are empty, so the probe joins no update list and takes part through the
    // messages sent to its game object.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    void OnPreRender() { events.push_back("pre"); }
    void OnPostRender()
    {
        // Logged before the hook runs, so events caused by a nested render would come after this
        // one and the order stays readable.
        events.push_back("post");
        if (onPostRender)
            onPostRender();
    }

    // Shared by all probes, so a test can read the events without holding on to a probe. SetUp
    // clears them, as they would otherwise carry over from test to test.
    static inline std::vector<std::string> events;
    // Hooks capture a test's locals by reference, so one must not outlive its test. SetUp and
    // TearDown both drop it.
    static inline std::function<void()> onPostRender;
};

// Searches the registered messages by name, since handlers are registered by identifier. An
// unknown name fails the test but still yields a valid reference, so the set-up can go on.
const MessageIdentifier& MessageNamed(const char* name)
{
    for (MessageIdentifier* message : GetMessageList())
        if (std::strcmp(message->messageName, name) == 0)
            return *message;
    // Static because the function returns a reference, which must stay valid after the call.
    static MessageIdentifier missing("<missing>");
    ADD_FAILURE() << "no message " << name;
    return missing;
}

// What the stubbed render stages report, in call order. The two lists are filled separately: a
// stub may record a path without a call, as the cubemap test's does.
struct SeamLog
{
    std::vector<std::string> calls;
    std::vector<int> paths;
};
// The stubs capture nothing, so they find the running fixture's log through this pointer. It is
// set from SetUp to TearDown and null otherwise, so a stub must not run outside that span.
SeamLog* gSeams = nullptr;

// Counts the plugin events that command buffers issue, which shows whether a buffer really ran.
// SetUp sets it back to 0.
int gPluginEvents = 0;
void CountPluginEvent(int)
{
    ++gPluginEvents;
}

// Replaces the scene loop, the GUI layer and the depth pass with stubs that write to a log, so a
// test can check which stages a camera render runs and in what order without drawing. Tests swap
// in further stubs of their own. The hooks are global, so whatever a test changes beyond what
// TearDown resets has to be put back by the test.
class CameraRenderTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        RenderProbe::events.clear();
        RenderProbe::onPostRender = nullptr;
        gSeams = &seams;
        gPluginEvents = 0;
        // Camera renders set global keywords and textures on this context, so it has to exist
        // before a test renders.
        ShaderPassContext::CreateGlobal();
        CameraRenderSeams& s = GetCameraRenderSeams();
        s.render = [](Camera& camera, CullResults&, int path)
        {
            // The camera's name is part of the entry, so renders of two cameras in one test can be
            // told apart.
            gSeams->calls.push_back("render " + std::string(camera.GetName()));
            gSeams->paths.push_back(path);
        };
        s.renderGUILayer = [](Camera&, ShaderPassContext&) { gSeams->calls.push_back("gui"); };
        GetRenderLoopEntries().depthTexturePass = [](SharedRendererScene&, const Matrix4x4f&, ShaderPassContext&)
        { gSeams->calls.push_back("depth"); };
        // A default query has no skybox source, so each test starts without render settings unless
        // it installs some.
        GetCameraRenderSettingsQuery() = CameraRenderSettingsQuery();
    }
    void TearDown() override
    {
        GetCameraRenderSettingsQuery() = CameraRenderSettingsQuery();
        GetRenderLoopEntries() = RenderLoopEntries();
        RenderProbe::onPostRender = nullptr;
        // The log is a member of the fixture and dies with it, so the pointer is cleared before
        // the base tear-down.
        gSeams = nullptr;
        CameraTest::TearDown();
        // Destroyed after the base tear-down, so the context is still there while the base class
        // takes down its own objects.
        ShaderPassContext::DestroyGlobal();
    }
    void RegisterTestClasses(TypeRegistry& registry) override { RegisterTestClass<RenderProbe>(registry, 9861); }
    void RegisterTestHandlers() override
    {
        // Binds the probe's methods to the engine's message identifiers. A camera's message
        // reaches the probe through its game object, so the camera needs no knowledge of the
        // class.
        RegisterMessageHandler<&RenderProbe::OnPreRender>(MessageNamed("OnPreRender"));
        RegisterMessageHandler<&RenderProbe::OnPostRender>(MessageNamed("OnPostRender"));
    }

    RenderProbe* AddProbe(Camera& camera)
    {
        RenderProbe* probe = CreateObject<RenderProbe>();
        // The component must sit on the camera's own game object, as that is where the render
        // messages are sent.
        camera.GetGameObjectPtr()->AddComponentInternal(probe);
        return probe;
    }

    // Culls and renders as the camera manager does.
    void RenderFrame(Camera& camera)
    {
        // The camera is made current before culling, and the results filled by the cull are what
        // the render draws from, so the three steps cannot change places.
        GetCameraManager()->SetCurrentCameraOnly(&camera);
        CullResults results;
        camera.Cull(results, 0);
        camera.RenderWithDefaultFunction(results, Camera::kRenderFlagSetViewport);
    }

    // Matches whole entries, so "render Main" does not count "render object" or another camera's
    // render.
    size_t Count(const std::string& call) const { return std::count(seams.calls.begin(), seams.calls.end(), call); }

    SeamLog seams;
};

TEST_F(CameraRenderTest, RenderingFromItsOwnPostRenderWarnsAndDrawsNothing)
{
    Camera* camera = MakeCamera("Main");
    AddProbe(*camera);
    LogCapture capture;
    RenderProbe::onPostRender = [&]
    {
        RenderProbe::onPostRender = nullptr;
        RenderFrame(*camera);
    };
    RenderFrame(*camera);
    // The outer render has drawn its scene by the time the post-render message goes out, so a
    // second entry could come from the nested attempt alone.
    EXPECT_EQ(1u, Count("render Main"));
    // The refused render sends no messages either: a nested one would have added another "pre" and
    // "post".
    EXPECT_EQ((std::vector<std::string>{"pre", "post"}), RenderProbe::events);
    EXPECT_EQ(1, capture.CountMessages("Attempting to render from a camera that is currently rendering. Create a copy "
                                       "of the camera (Camera.CopyFrom) if you wish to do this.",
                                       kLogTypeWarning));
    // Once done it renders again.
    RenderFrame(*camera);
    EXPECT_EQ(2u, Count("render Main"));
    // The rendering mark has to be gone after both the refused and the completed renders, or each
    // later render would be refused.
    EXPECT_FALSE(camera->IsRendering());
}

// Repairs queued while a camera draws are done when its render ends, not
// only after the frame is presented.
TEST_F(CameraRenderTest, QueuedShaderRepairsAreDoneAtTheEndOfACameraRender)
{
    Camera* camera = MakeCamera("Main");
    // A null shader is enough to make the queues count as pending, so the test needs no real
    // shader to repair.
    Shader::QueueRecheck(nullptr);
    Shader::QueueResetToDefault(nullptr);
    ASSERT_TRUE(Shader::HasPendingRepairs());
    RenderFrame(*camera);
    EXPECT_EQ(1u, Count("render Main"));
    EXPECT_FALSE(Shader::HasPendingRepairs());

    // A camera rendered from another camera's callbacks leaves them to the
    // outer render.
    Camera* reflection = MakeCamera("Reflection");
    AddProbe(*camera);
    bool pendingAfterNested = false;
    bool nested = false;
    RenderProbe::onPostRender = [&]
    {
        // Keeps the hook to one nested render, so the result recorded below cannot be overwritten.
        if (nested)
            return;
        nested = true;
        // Queued inside the outer render's callback, so the nested render finds work waiting and
        // has to leave it alone.
        Shader::QueueRecheck(nullptr);
        RenderFrame(*reflection);
        // Taken right after the nested render and before the outer one ends. A check after the
        // outer render could not tell which of the two did the repairs.
        pendingAfterNested = Shader::HasPendingRepairs();
    };
    RenderFrame(*camera);
    EXPECT_EQ(1u, Count("render Reflection"));
    EXPECT_TRUE(pendingAfterNested);
    EXPECT_FALSE(Shader::HasPendingRepairs());
}

// The runner is a plain function pointer, so it reports through the global log and ignores which
// behaviour it was called for.
void RecordRenderObject(Behaviour&)
{
    gSeams->calls.push_back("render object");
}

// A replacement render, by the script's shader or the camera's own, draws
// no halos, flares or "OnRenderObject"; the script's also skips the render
// callbacks and the GUI layer.
TEST_F(CameraRenderTest, ScriptRenderWithReplacementShaderSkipsCallbacksGUILayerHalosAndFlares)
{
    Camera* camera = MakeCamera("Main");
    AddProbe(*camera);
    CameraRenderSeams& s = GetCameraRenderSeams();
    s.renderHalos = [](const CullResults&, ShaderPassContext&, const Matrix4x4f&) { gSeams->calls.push_back("halos"); };
    s.renderFlares = [](Camera&, ShaderPassContext&, const Matrix4x4f&) { gSeams->calls.push_back("flares"); };
    // The runner is a global hook shared with other tests, so the old one is kept and put back at
    // the end.
    void (*const previousRunner)(Behaviour&) = GetCameraRenderObjectHooks().call;
    SetRenderObjectCallbackRunner(&RecordRenderObject);
    // The camera itself is registered as the behaviour to call back, which saves the test from
    // making another component.
    GetCameraManager()->AddRenderObjectCallback(camera);
    Shader* replacement = CreateObject<Shader>();
    // Says who supplies the replacement shader: nobody, the caller of the render, or the camera's
    // own setting.
    enum Source
    {
        kNone,
        kScript,
        kCamera
    };
    const std::vector<std::string> sceneOnly = {"render Main"};
    // The order matters as well as the content: halos and flares follow the scene, then the
    // render-object callbacks, and the GUI layer comes last.
    const std::vector<std::string> everything = {"render Main", "halos", "flares", "render object", "gui"};
    // The camera's own replacement keeps the callbacks and the GUI layer.
    const std::vector<std::string> ownReplacement = {"render Main", "gui"};
    const struct
    {
        Source source;
        bool callbacks;
        // A reference to one of the lists above, which therefore have to live as long as the
        // cases.
        const std::vector<std::string>& calls;
    } cases[] = {
        {kScript, false, sceneOnly},
        {kNone, true, everything},
        {kCamera, true, ownReplacement},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.source));
        seams.calls.clear();
        RenderProbe::events.clear();
        // Set for every case, so the camera's own replacement from one case cannot leak into the
        // next.
        camera->SetReplacementShader(c.source == kCamera ? replacement : nullptr, "");
        camera->StandaloneRender(Camera::kRenderFlagSetViewport, c.source == kScript ? replacement : nullptr,
                                 c.source == kScript ? "RenderType" : nullptr);
        EXPECT_EQ(c.calls, seams.calls);
        const std::vector<std::string> callbacks =
            c.callbacks ? std::vector<std::string>{"pre", "post"} : std::vector<std::string>();
        EXPECT_EQ(callbacks, RenderProbe::events);
    }
    // The camera lets go of the shader before it is deleted below, so it is not left pointing at a
    // destroyed object.
    camera->SetReplacementShader(nullptr, "");
    GetCameraManager()->RemoveRenderObjectCallback(camera);
    SetRenderObjectCallbackRunner(previousRunner);
    Object::Delete(replacement);
}

// A stereo camera draws from the corner of its target; while its image
// filters run, activating the target sizes the viewport from the VR
// module's scale (or, for an eye texture, from the camera's normalized
// viewport). The pool's screen-target mode is 0 again after each stage.
TEST_F(CameraRenderTest, AStereoCameraSetsUpItsViewportsByTheScreenTargetMode)
{
    Camera* camera = MakeCamera("Main");
    camera->SetCameraType(Camera::kCameraTypeVR);
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    RenderTexture* plain = MakeTexture(200, 100);
    RenderTexture* eye = MakeTexture(200, 100);
    // Marks this texture as a VR eye texture. Its size equals the plain one's, so a difference
    // between the stereo cases comes from the flag.
    eye->SetCreationFlag(RenderTexture::kFlagEyeTexture, true);
    // Static because the stubs below capture nothing and still have to share values with the test.
    static RenderTexture* filterTarget = nullptr;
    static GfxRect filterViewport;
    static int modeInSetup = -1;
    // The camera renders as inside the manager's frame loop.
    const RenderTextureCameraQuery managerQuery = GetRenderTextureCameraQuery();
    // Starts from the manager's query and changes one answer, so the rest behaves as usual.
    RenderTextureCameraQuery insideFrame = managerQuery;
    insideFrame.isRendering = [] { return true; };
    SetRenderTextureCameraQuery(insideFrame);
    // A loop handle for the filter stage; the loop module is not installed.
    GetRenderLoopEntries().create = [](Camera&)
    {
        // The address of a static gives a non-null handle. The filter stub ignores its loop
        // argument, so nothing here reads through it.
        static int handle;
        return reinterpret_cast<RenderLoop*>(&handle);
    };
    GetRenderLoopEntries().renderImageFilters = [](RenderLoop&, bool)
    {
        // Activating the target is what sets the viewport being tested, so the viewport is read
        // straight afterwards.
        RenderTexture::SetActive(filterTarget, 0, -1, 0, 0);
        filterViewport = GetGfxDevice().GetViewport();
    };
    GetCameraRenderSeams().render = [](Camera&, CullResults&, int) { modeInSetup = GetRenderBufferScreenTargetMode(); };
    struct Case
    {
        const char* what;
        bool vr;
        RenderTexture* target;
        std::string camera;
        std::string filters;
    };
    // Mono draws in the right half of 200 x 100, at x 100, and its filters get the whole target.
    // Stereo moves the camera's viewport to x 0, and the 0.5 scale gives the filters 100 x 50. On
    // the eye texture the filters get the normalized half instead, at x 100.
    const Case cases[] = {
        {"mono", false, plain, "100 0 100 100", "0 0 200 100"},
        {"stereo", true, plain, "0 0 100 100", "0 0 100 50"},
        {"stereo on an eye texture", true, eye, "0 0 100 100", "100 0 100 100"},
    };
    const auto text = [](const GfxRect& r)
    {
        return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
               std::to_string(r.height);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The double lives for one iteration and is destroyed before the next case, so a stereo
        // case cannot affect what follows.
        std::optional<VRModuleDouble> vr;
        if (c.vr)
        {
            vr.emplace();
            vr->viewportScale = 0.5f;
        }
        // The camera and its filters use the same texture, so the two viewports can be compared
        // directly.
        camera->SetTargetTexture(c.target);
        filterTarget = c.target;
        filterViewport = GfxRect{};
        device.viewports.clear();
        RenderFrame(*camera);
        // The first recorded viewport is the camera's, and the filter stage adds others after it.
        // The assertion guards the indexing below.
        ASSERT_LE(1u, device.viewports.size());
        EXPECT_EQ(c.camera, text(device.viewports[0]));
        EXPECT_EQ(c.filters, text(filterViewport));
        EXPECT_EQ(0, modeInSetup) << "the loop runs after the set-up";
        EXPECT_EQ(0, GetRenderBufferScreenTargetMode());
    }
    GetRenderLoopEntries() = RenderLoopEntries();
    // CameraRenderTest::TearDown does not put this query back, so the test has to, or later tests
    // would seem to run inside a frame.
    SetRenderTextureCameraQuery(managerQuery);
}

TEST_F(CameraRenderTest, ScriptRenderRunsTheFrameLoopsPreparationBeforeItsCallbacksExceptForPreviews)
{
    Camera* camera = MakeCamera("Main");
    // Static for the captureless callbacks, and cleared below because a static keeps its entries
    // when the test is repeated in one process.
    static std::vector<std::string> order;
    order.clear();
    GetCameraHostServices().prepareScriptRender = [] { order.push_back("prepare"); };
    // Held in a variable because unregistering needs the same function pointer that was
    // registered.
    void (*callback)(Camera*) = [](Camera* c) { order.push_back("callback " + std::string(c->GetName())); };
    GetGlobalCallbacks().beforeScriptCameraRender.Register(callback);

    camera->StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"prepare", "callback Main"}), order);
    camera->SetCameraType(Camera::kCameraTypePreview);
    camera->StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, nullptr);
    // Still the two entries from the first render: the preview adds neither the preparation nor
    // the callback, yet it does draw, as the next check shows.
    EXPECT_EQ(2u, order.size()) << "a preview camera prepares nothing";
    EXPECT_EQ(2u, Count("render Main"));

    // Global callbacks outlive the test, so both are removed before another test renders from
    // script.
    GetGlobalCallbacks().beforeScriptCameraRender.Unregister(callback);
    GetCameraHostServices().prepareScriptRender = nullptr;
}

TEST_F(CameraRenderTest, ScriptRenderRestoresTheCurrentCameraUnlessToldNotTo)
{
    Camera* main = MakeCamera("Main");
    Camera* other = MakeCamera("Other");
    main->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    GetCameraManager()->SetCurrentCamera(other, nullptr);
    // Values that no camera here would produce, so finding the width 3 again means the caller's
    // viewport was restored.
    device.viewport = GfxRect{1, 2, 3, 4};

    main->StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, nullptr);
    EXPECT_EQ(other, GetCameraManager()->GetCurrentCamera());
    EXPECT_EQ(3, device.viewport.width);

    main->StandaloneRender(Camera::kRenderFlagSetViewport | Camera::kRenderFlagDontRestoreState, nullptr, nullptr);
    // The right half of a 100 pixel target starts at 50 and is 50 wide. The viewport left on the
    // device is the camera's own, not the 3 wide one from before.
    EXPECT_EQ(50, device.viewport.x);
    EXPECT_EQ(50, device.viewport.width);
}

TEST_F(CameraRenderTest, DisabledCameraRenderedFromScriptStillRunsItsLastCommandBuffers)
{
    Camera* camera = MakeCamera("Main");
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    // One plugin event: id, then (8-aligned) the callback and its event id.
    std::vector<UInt8> bytes(4 + 4 + sizeof(void*) + 8, 0);
    const UInt32 id = kRenderCommandIssuePluginEvent;
    std::memcpy(bytes.data(), &id, 4);
    void (*callback)(int) = &CountPluginEvent;
    // Copied bytewise at offset 8, because the callback must be aligned to 8 in the stream and a
    // byte vector cannot simply be assigned a pointer.
    std::memcpy(bytes.data() + 8, &callback, sizeof(callback));
    buffer->GetStream().Append(bytes.data(), bytes.size());
    camera->GetRenderEventCommandBuffers().Add(kCameraEventAfterEverything, buffer, -1);
    // Gives up the creator's reference. The camera's event list keeps the buffer alive for the
    // render.
    buffer->Release();

    camera->SetEnabled(false);
    camera->StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, nullptr);
    EXPECT_EQ(1u, Count("render Main"));
    // The event fires once although the camera is disabled, because a render asked for by script
    // counts as forced.
    EXPECT_EQ(1, gPluginEvents);
    // A frame render of a disabled camera (not forced) runs none.
    CullResults results;
    // Culls without a replacement shader and renders on the frame path, where the disabled state
    // does suppress the buffers. The count therefore stays at 1.
    camera->CullWithReplacement(nullptr, "", results);
    camera->RenderWithDefaultFunction(results, Camera::kRenderFlagSetViewport);
    EXPECT_EQ(1, gPluginEvents);
}

// The colour surface that was bound when the plugin event fired. It is compared as a pointer and
// not read through.
RenderSurfaceBase* gActiveAtEvent = nullptr;
void NoteActiveTarget(int)
{
    // Runs in the middle of the buffer, the one moment when the target chosen by an earlier
    // command can be observed.
    gActiveAtEvent = GetGfxDevice().GetActiveRenderColorSurface(0).object;
}

// A buffer at a camera's last event, run by the camera's render: its global
// texture stays set for later draws, and the target it selects is the one
// its following commands draw into.
TEST_F(CameraRenderTest, ACameraEventBufferSetsAGlobalTextureAndItsRenderTarget)
{
    Camera* camera = MakeCamera("Main");
    RenderTexture* global = MakeTexture(8, 8);
    RenderTexture* target = MakeTexture(16, 16);
    // Both textures need real surfaces before the buffer runs, as the comparison at the end is
    // between surface pointers.
    ASSERT_TRUE(global->Create());
    ASSERT_TRUE(target->Create());
    command_stream_writer::StreamWriter w;
    // The stream names the property by its index and the texture by its instance ID, so the
    // texture has to be alive when the buffer executes, not just when it is written.
    w.Command(kRenderCommandSetGlobalTexture)
        .Put(FastPropertyName("_CommandTexture").index)
        .Put(TextureTarget{SInt32(global->GetInstanceID()), -1, -1});
    // Mip 0, every face, slice 0.
    w.Command(kRenderCommandSetRenderTarget)
        .Put(TextureTarget{SInt32(target->GetInstanceID()), -1, -1})
        .Put(SInt32(0))
        .Put(SInt32(-1))
        .Put(SInt32(0));
    // Placed last so that it sees the effect of the commands before it. Four zero bytes follow the
    // event id, which fills its slot to 8.
    w.Command(kRenderCommandIssuePluginEvent, true);
    void (*callback)(int) = &NoteActiveTarget;
    w.Put(callback).Put(SInt32(0)).Zeros(4);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    w.WriteTo(*buffer);
    camera->GetRenderEventCommandBuffers().Add(kCameraEventAfterEverything, buffer, -1);
    buffer->Release();

    gActiveAtEvent = nullptr;
    camera->StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, nullptr);
    // The event must have seen the selected target's surface. A null pointer would mean that the
    // event did not fire at all.
    EXPECT_EQ(target->GetColorSurfaceHandle().object, gActiveAtEvent);
    const ShaderPropertySheet& sheet = *ShaderPassContext::GetGlobal().properties;
    // A negative offset means that the property was never set, so it is checked before the offset
    // is used to reach into the value bytes.
    const int offset = sheet.FindTextureOffset(FastPropertyName("_CommandTexture"));
    ASSERT_GE(offset, 0);
    EXPECT_EQ(SInt32(global->GetTextureID().m_ID),
              reinterpret_cast<const ShaderTextureRecord*>(sheet.GetValues().data() + offset)->textureID);
}

RenderTexture* gShadowMap = nullptr;
// Starts at -1, a value that neither setting takes in this test, so an event that did not fire
// shows up as a failure.
int gSamplingAtEvent = -1;
int gFilterAtEvent = -1;
void NoteShadowMapState(int)
{
    // Read while the buffer is still running, because both settings go back to their old values
    // when it ends.
    gSamplingAtEvent = gShadowMap->GetSamplerApplyMode();
    gFilterAtEvent = gShadowMap->GetSettings().filterMode;
}

// A camera event buffer binds a texture to a compute kernel and samples a
// shadow map raw (point filtered) for its later commands; the map gets its
// compare mode and filter back when the buffer ends, and a texture that is
// not a shadow map is left alone.
TEST_F(CameraRenderTest, ACameraEventBufferBindsAComputeTextureAndSamplesAShadowMapRawUntilItEnds)
{
    Camera* camera = MakeCamera("Main");
    RenderTexture* input = MakeTexture(8, 8);
    RenderTexture* colour = MakeTexture(8, 8);
    // Without half-float filtering a shadow map is always point filtered.
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global, so the old value is kept and written back at the end of the
    // test.
    const bool halfFloatFiltering = caps.supportsHalfFloatFiltering;
    caps.supportsHalfFloatFiltering = true;
    RenderTexture* shadowMap = MakeTexture(16, 16, 3);
    // Filter mode 1 differs from the point filter 0 that raw sampling forces. With 0 to begin
    // with, neither the change nor the restore could be seen.
    shadowMap->SetFilterMode(1);
    for (RenderTexture* rt : {input, colour, shadowMap})
        ASSERT_TRUE(rt->Create());
    ComputeShader* shader = CreateObject<ComputeShader>();
    ComputeShaderVariant variant;
    // The variant names the renderer of the device in use, so it is one that this device can run.
    variant.targetRenderer = GetGfxDevice().GetRenderer();
    ComputeShaderKernel kernel;
    kernel.name.Init("Main");
    ComputeShaderResource texture;
    texture.name.Init("_Input");
    // A bind point unlike the texture's list position 0. The bindings checked at the end are
    // indexed by list position.
    texture.bindPoint = 2;
    kernel.textures.push_back(texture);
    variant.kernels.push_back(kernel);
    shader->GetVariants().push_back(variant);
    // Called once the variant and its kernel are in place, so the shader sets itself up with
    // kernel 0 present.
    shader->AwakeAfterLoad(kDefaultAwakeFromLoad);

    command_stream_writer::StreamWriter w;
    // The command names the shader by instance ID, then the kernel by index, the property and the
    // texture. The name index has to match the resource's "_Input" for the binding to find its
    // slot.
    w.Command(kRenderCommandSetComputeTextureParam)
        .Put(SInt32(shader->GetInstanceID()))
        .Put(SInt32(0))
        .Put(FastPropertyName("_Input").index)
        .Put(TextureTarget{SInt32(input->GetInstanceID()), -1, -1});
    // The same command goes to both textures, so the one that is not a shadow map shows that it is
    // ignored there and does not merely go unrequested.
    for (RenderTexture* target : {colour, shadowMap})
        w.Command(kRenderCommandSetShadowSamplingMode)
            .Put(TextureTarget{SInt32(target->GetInstanceID()), -1, -1})
            .Put(SInt32(1));
    w.Command(kRenderCommandIssuePluginEvent, true);
    void (*callback)(int) = &NoteShadowMapState;
    w.Put(callback).Put(SInt32(0)).Zeros(4);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    w.WriteTo(*buffer);
    camera->GetRenderEventCommandBuffers().Add(kCameraEventAfterEverything, buffer, -1);
    buffer->Release();

    gShadowMap = shadowMap;
    gSamplingAtEvent = gFilterAtEvent = -1;
    camera->StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, nullptr);
    // Mode 1 is what the command wrote into the stream, and filter 0 is the point filter that
    // comes with it.
    EXPECT_EQ(1, gSamplingAtEvent);
    EXPECT_EQ(0, gFilterAtEvent);
    // After the render both values are the ones from before the buffer: sampling mode 0 and the
    // filter mode 1 chosen above.
    EXPECT_EQ(0, shadowMap->GetSamplerApplyMode());
    EXPECT_EQ(1, shadowMap->GetSettings().filterMode);
    // The colour texture ends in mode 2, which is neither the raw mode 1 nor the shadow map's own
    // 0.
    EXPECT_EQ(2, colour->GetSamplerApplyMode());
    const ComputeKernelBindings* bindings = shader->GetKernelBindings(0);
    ASSERT_NE(nullptr, bindings);
    EXPECT_EQ(input->GetTextureID().m_ID, bindings->textureIds[0].m_ID);
    EXPECT_EQ(input->GetDimension(), bindings->textureDimensions[0]);
    // The buffer refers to the compute shader by instance ID, so the camera drops it before the
    // shader is deleted.
    camera->GetRenderEventCommandBuffers().RemoveAll();
    Object::Delete(shader);
    caps.supportsHalfFloatFiltering = halfFloatFiltering;
}

// What a camera's command buffer obtains while it executes (its temporary
// render textures) goes back once the camera's render ends.
TEST_F(CameraRenderTest, CommandBuffersHandBackTheirTemporariesAfterTheRender)
{
    Camera* camera = MakeCamera("Main");
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    std::vector<UInt8> bytes;
    // Appends the raw bytes of a value with no padding, so the caller's types must add up to the
    // exact layout the command reader expects.
    const auto put = [&bytes](auto value)
    {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(value));
        std::memcpy(bytes.data() + at, &value, sizeof(value));
    };
    // An 8 x 8 temporary named "_Blur", never released by the buffer.
    put(UInt32(kRenderCommandGetTempRT));
    put(SInt32(FastPropertyName("_Blur").index));
    // Each value is a 32-bit integer, since the type of the loop variable sets the size that is
    // written. The first two are the width and height.
    for (SInt32 value : {8, 8, 1, 1, 0, 0, 2, 2, 0})
        put(value);
    put(UInt32(0));
    put(SInt32(1));
    put(UInt32(0));
    buffer->GetStream().Append(bytes.data(), bytes.size());
    camera->GetRenderEventCommandBuffers().Add(kCameraEventAfterEverything, buffer, -1);
    buffer->Release();

    // Compared as a difference, because the pool may already have textures out for other reasons.
    const size_t takenBefore = GetRenderBufferManager().GetTakenCount();
    // A second frame shows that the first left nothing behind: a temporary kept under its name
    // would appear in the list or raise the pool's count.
    for (int frame = 0; frame < 2; ++frame)
    {
        camera->StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, nullptr);
        EXPECT_FALSE(buffer->IsExecuting()) << frame;
        EXPECT_EQ(0u, buffer->GetTempRTs().size()) << frame;
        EXPECT_EQ(takenBefore, GetRenderBufferManager().GetTakenCount()) << frame;
    }
}

TEST_F(CameraRenderTest, ANamedPipelineRendersTheCameraAloneAndPreviewCamerasStayBuiltIn)
{
    Camera* camera = MakeCamera("Main");
    AddProbe(*camera);
    // One inner list per call, so the check can tell one call with a single camera from a call
    // that passes several.
    static std::vector<std::vector<std::string>> handed;
    handed.clear();
    GetCameraHostServices().renderWithCustomPipeline = [](const dynamic_array<Camera*>& cameras)
    {
        handed.emplace_back();
        for (Camera* c : cameras)
            handed.back().push_back(c->GetName());
    };
    // The scripting host is reported as running for the whole test, so the first two frames stay
    // built-in for want of a named pipeline, not for want of scripting.
    GetCameraHostServices().isScriptingRunning = [] { return true; };
    // No settings, then settings naming no pipeline: the built-in path.
    RenderFrame(*camera);
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    settings->Reset();
    SetManagerPtrInContext(kGraphicsSettings, settings);
    RenderFrame(*camera);
    // Two frames, one without a settings object and one with settings that name nothing, both took
    // the built-in loop.
    EXPECT_EQ(2u, Count("render Main"));
    EXPECT_TRUE(handed.empty());

    // A pipeline asset named: the camera goes to the pipeline on its own, its
    // pre-render message still sent, the built-in loop (and with it the
    // post-render message) not run.
    settings->m_CustomRenderPipeline.instanceID = camera->GetGameObject().GetInstanceID();
    // The GUI layer still draws after it.
    RenderProbe::events.clear();
    // The earlier frames have already drawn the GUI layer, so the next check looks for one more
    // and not for a total.
    const size_t guiBefore = Count("gui");
    RenderFrame(*camera);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"Main"}}), handed);
    // Unchanged from before: the pipeline took the place of the built-in loop and did not run on
    // top of it.
    EXPECT_EQ(2u, Count("render Main"));
    EXPECT_EQ(guiBefore + 1, Count("gui"));
    EXPECT_EQ((std::vector<std::string>{"pre"}), RenderProbe::events);
    // The pipeline path leaves the render early, so the rendering mark has to be cleared there
    // too.
    EXPECT_FALSE(camera->IsRendering());

    camera->SetCameraType(Camera::kCameraTypePreview);
    RenderFrame(*camera);
    // The pipeline is still named, but the preview goes through the built-in loop, which raises
    // its count from 2 to 3.
    EXPECT_EQ(1u, handed.size());
    EXPECT_EQ(3u, Count("render Main"));

    GetCameraHostServices().renderWithCustomPipeline = nullptr;
    GetCameraHostServices().isScriptingRunning = nullptr;
    // The context stops pointing at the settings before they are deleted, so no later lookup finds
    // a destroyed manager.
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    Object::Delete(settings);
}

// A viewport of no width or no height gives the shaders finite screen
// values: the size as it is, and 1 for a reciprocal term with no pixel.
TEST_F(CameraRenderTest, ScreenParamsOfAZeroSizeViewportAreFinite)
{
    Camera* camera = MakeCamera("Flat");
    int index = -1;
    // Looks up the slot of the built-in vector by name, so the test does not depend on its
    // position in the table.
    ASSERT_TRUE(FindBuiltinVector("_ScreenParams", index));
    for (const Rectf& rect : {Rectf(0, 0, 0, 1), Rectf(0, 0, 1, 0), Rectf(0, 0, 0, 0)})
    {
        camera->SetNormalizedViewportRect(rect);
        // Sets the parameters directly, without a render, as a viewport without pixels is about
        // the values and not about drawing.
        camera->SetCameraShaderParams(ShaderPassContext::GetGlobal(), camera->GetCameraMatrices());
        const Rectf screen = camera->GetScreenViewportRect();
        const float* v = GetGfxDevice().GetBuiltinParamValues().vectors[index];
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(std::isfinite(v[i])) << rect.width << " x " << rect.height << " component " << i;
        EXPECT_EQ(v[0], screen.width);
        EXPECT_EQ(v[1], screen.height);
        // A width of 100 would give 1 + 1/100 = 1.01. With width 0 the division is skipped and the
        // term is 1, where dividing would have given infinity.
        EXPECT_EQ(v[2], screen.width > 0 ? 1.0f + 1.0f / screen.width : 1.0f);
        EXPECT_EQ(v[3], screen.height > 0 ? 1.0f + 1.0f / screen.height : 1.0f);
    }
}

TEST_F(CameraRenderTest, SkyboxClearFallsBackToTheBackgroundColour)
{
    static Material* settingsSky;
    settingsSky = nullptr;
    // The query reads the static at call time, so each case can change the render settings' sky by
    // assigning it.
    GetCameraRenderSettingsQuery().skyboxMaterial = [] { return settingsSky; };
    Camera* camera = MakeCamera("Main");
    camera->SetClearFlags(Camera::kSkybox);
    camera->SetBackgroundColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    ScopedObject<Material> sky;
    ScopedObject<Material> own;

    struct Case
    {
        const char* what;
        Material* settings;
        bool component;
        bool componentEnabled;
        Material* expectedSky;
    };
    Skybox* skybox = nullptr;
    // The order matters: the third case adds the skybox component and the fourth reuses it
    // disabled, so a disabled component has to give way to the settings' sky rather than to no
    // sky.
    const Case cases[] = {
        {"no sky anywhere", nullptr, false, false, nullptr},
        {"render settings sky", &*sky, false, false, &*sky},
        {"own skybox", &*sky, true, true, &*own},
        {"disabled own skybox", &*sky, true, false, &*sky},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        settingsSky = c.settings;
        // Created once and kept, since a later case needs the same component with its enabled
        // state changed.
        if (c.component && skybox == nullptr)
        {
            skybox = CreateObject<Skybox>();
            skybox->SetMaterial(&*own);
            camera->GetGameObjectPtr()->AddComponentInternal(skybox);
        }
        if (skybox != nullptr)
            skybox->SetEnabled(c.componentEnabled);
        EXPECT_EQ(c.expectedSky, camera->GetSkyboxMaterial());
        device.clears.clear();
        camera->Clear(false);
        ASSERT_EQ(1u, device.clears.size());
        if (c.expectedSky == nullptr)
        {
            // Flag 1 is colour, so 7 clears colour as well and 6 leaves it out. A sky covers the
            // whole background, so colour is cleared just when there is none to draw.
            EXPECT_EQ(7, device.clears[0].flags);
            EXPECT_EQ(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f), device.clears[0].color);
        }
        else
            EXPECT_EQ(6, device.clears[0].flags);
    }
    // A clone of the camera's object has a skybox of its own with the same material.
    auto* copy = static_cast<GameObject*>(CloneObject(*camera->GetGameObjectPtr()));
    ASSERT_NE(nullptr, copy);
    // The clone must carry a component of its own. Sharing the original's would tie the life of
    // one object to the other.
    Skybox* clonedSky = copy->QueryComponent<Skybox>();
    ASSERT_NE(nullptr, clonedSky);
    EXPECT_NE(skybox, clonedSky);
    // The material is an asset reference, so the clone points at the same object and does not copy
    // it.
    EXPECT_EQ(&*own, clonedSky->GetMaterial());
    // The clone belongs to the test, not to the fixture's camera, so it is destroyed here with its
    // whole hierarchy.
    DestroyGameObjectHierarchy(*copy);
}

TEST_F(CameraRenderTest, ClearKindsAndColourOnly)
{
    struct Case
    {
        int kind;
        bool colorOnly;
        bool hasSkybox;
        bool colorUnderSkybox; // the device asks for colour under a sky
        int expectedFlags;     // -1: nothing cleared
    };
    // Flags combine 1 for colour with 6 for the rest. Colour-only keeps just bit 1, so a
    // depth-only clear (6) has nothing left and makes no call. A skybox kind without a sky acts as
    // a solid colour: 7.
    const Case cases[] = {{Camera::kSolidColor, false, false, false, 7}, {Camera::kDepthOnly, false, false, false, 6},
                          {Camera::kDontClear, false, false, false, -1}, {Camera::kSolidColor, true, false, false, 1},
                          {Camera::kDepthOnly, true, false, false, -1},  {Camera::kSkybox, false, true, false, 6},
                          {Camera::kSkybox, false, true, true, 7},       {Camera::kSkybox, false, false, false, 7},
                          {Camera::kSkybox, true, true, true, 1}};
    // The capability is changed for each case and is global, so the value from before is written
    // back at the end.
    const UInt8 saved = GetGraphicsCaps().requiresColorClearUnderSkybox;
    for (const Case& c : cases)
    {
        device.clears.clear();
        GetGraphicsCaps().requiresColorClearUnderSkybox = c.colorUnderSkybox;
        // The clear works on its arguments without a camera, so the table can give a skybox state
        // that no camera would have to be set up for.
        Camera::ClearRect(c.kind, ColorRGBA(1, 0, 0, 1), c.hasSkybox, c.colorOnly, Rectf(0, 0, 10, 10));
        if (c.expectedFlags < 0)
            EXPECT_TRUE(device.clears.empty()) << c.kind;
        else
        {
            ASSERT_EQ(1u, device.clears.size());
            EXPECT_EQ(c.expectedFlags, device.clears[0].flags) << c.kind;
        }
    }
    GetGraphicsCaps().requiresColorClearUnderSkybox = saved;
}

// A clear keeps to the camera's rectangle in whole pixels, placed at the
// target's origin while a VR module is registered.
TEST_F(CameraRenderTest, ClearsKeepToTheRoundedRectangle)
{
    // The right edge is 10.4 + 20.2 + 0.5 = 31.1, cut to 31, so the width is 31 - 10 = 21. The top
    // reaches 16, giving 16 - 6 = 10. With VR the origin moves to 0 and the rounded size stays the
    // same.
    const struct
    {
        bool vr;
        Rectf rect;
        std::vector<int> scissor; // x, y, width, height
    } cases[] = {
        {false, Rectf(10.4f, 5.6f, 20.2f, 9.9f), {10, 6, 21, 10}},
        {true, Rectf(10.4f, 5.6f, 20.2f, 9.9f), {0, 0, 21, 10}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vr);
        std::optional<VRModuleDouble> vr;
        if (c.vr)
            vr.emplace();
        device.scissors.clear();
        Camera::ClearRect(Camera::kSolidColor, ColorRGBA(1, 0, 0, 1), false, false, c.rect);
        // A clear sets its rectangle as one scissor. Lists are emptied for each case, so a
        // leftover from the last one cannot be taken for this one's.
        ASSERT_EQ(1u, device.scissors.size());
        const GfxRect& s = device.scissors[0];
        EXPECT_EQ(c.scissor, (std::vector<int>{s.x, s.y, s.width, s.height}));
    }
}

TEST_F(CameraRenderTest, SettingTheSameTargetTwiceChangesNothing)
{
    Camera* camera = MakeCamera("Main");
    RenderTexture* target = MakeTexture(32, 32);
    camera->SetTargetTexture(target);
    // A camera with a target texture is drawn with the off-screen cameras and not with those on
    // the screen.
    EXPECT_EQ((std::vector<InstanceID>{camera->GetInstanceID()}), Ids(GetCameraManager()->GetOffscreenCameras()));
    RenderTexture* other = MakeTexture(32, 32);
    // Makes the current texture differ from the target, which is how a repeated store would show
    // itself.
    camera->SetCurrentTargetTexture(other);
    camera->SetTargetTexture(target);
    // A second store would have put the target back as the current texture.
    EXPECT_EQ(other, camera->GetCurrentTargetTexture());
    // The camera is still listed once. A repeated store must not add it a second time, or it would
    // be drawn twice.
    EXPECT_EQ((std::vector<InstanceID>{camera->GetInstanceID()}), Ids(GetCameraManager()->GetOffscreenCameras()));
}

TEST_F(CameraRenderTest, TargetBuffersMustMatchInSizeAndKind)
{
    Camera* camera = MakeCamera("Main");
    RenderTexture* square = MakeTexture(256, 256);
    RenderTexture* wide = MakeTexture(256, 128);
    // Surfaces exist only once a texture is created, and the buffer records below copy their
    // handles.
    ASSERT_TRUE(square->Create());
    ASSERT_TRUE(wide->Create());
    // A render buffer pairs the owning texture's instance ID with a surface handle, so a handle
    // can later be checked against the texture it claims to come from.
    const auto colorOf = [](RenderTexture* rt) {
        return Camera::RenderBuffer{rt->GetInstanceID(), rt->GetColorSurfaceHandle()};
    };
    const Camera::RenderBuffer depthOfSquare{square->GetInstanceID(), square->GetDepthSurfaceHandle()};

    LogCapture capture;
    const Camera::RenderBuffer mismatched[2] = {colorOf(square), colorOf(wide)};
    // 256 x 256 next to 256 x 128: the whole set is refused, so the camera keeps its single
    // default buffer and does not take the first one alone.
    camera->SetTargetBuffers(2, mismatched, depthOfSquare);
    EXPECT_EQ(1, capture.CountMessages("Camera.SetTargetBuffers can only accept RenderBuffers with same size.",
                                       kLogTypeError));
    EXPECT_EQ(1, camera->GetTargetColorBufferCount());
    EXPECT_FALSE(camera->HasExplicitTargetBuffers());

    const Camera::RenderBuffer color[1] = {colorOf(square)};
    // A default buffer means the screen, so this asks for colour in a texture and depth on the
    // screen.
    camera->SetTargetBuffers(1, color, Camera::RenderBuffer());
    EXPECT_EQ(1,
              capture.CountMessages("You're trying to mix color and depth buffers from RenderTexture and from screen.",
                                    kLogTypeError));
    EXPECT_FALSE(camera->HasExplicitTargetBuffers());

    // Colour and depth from one texture agree in size and kind, and the set is taken.
    camera->SetTargetBuffers(1, color, depthOfSquare);
    EXPECT_TRUE(camera->HasExplicitTargetBuffers());
    EXPECT_EQ(square, camera->GetTargetBufferTexture(0));
    // Drawn off screen now.
    EXPECT_EQ((std::vector<InstanceID>{camera->GetInstanceID()}), Ids(GetCameraManager()->GetOffscreenCameras()));

    // Releasing the texture under the explicit buffers puts them back on the
    // screen and says so.
    square->Release();
    EXPECT_EQ(1, capture.CountMessages("Releasing render texture whose render buffer is set as Camera's target "
                                       "buffer with Camera.SetTargetBuffers!",
                                       kLogTypeError));
    // The handle has to be cleared and not merely reported, as it would otherwise name a surface
    // that no longer exists.
    EXPECT_FALSE(camera->GetTargetColorBuffers()[0].IsValid());

    // The buffer records kept from before the release name freed surfaces:
    // refused, as are a destroyed texture's and a surface nobody owns.
    const char* kStale = "Camera.SetTargetBuffers: a render buffer whose render texture was released or destroyed "
                         "cannot be a target.";
    camera->SetTargetBuffers(1, color, depthOfSquare);
    const Camera::RenderBuffer wideColor[1] = {colorOf(wide)};
    const Camera::RenderBuffer wideDepth{wide->GetInstanceID(), wide->GetDepthSurfaceHandle()};
    // The two records above were taken while the texture was alive, so they now hold a dead
    // instance ID and a freed surface.
    Object::Delete(wide);
    camera->SetTargetBuffers(1, wideColor, wideDepth);
    // A surface that does not belong to any render texture, with instance ID 0, so there is no
    // owner to check it against.
    RenderSurfaceBase stranger{};
    const Camera::RenderBuffer unowned[1] = {Camera::RenderBuffer{0, RenderSurfaceHandle(&stranger)}};
    camera->SetTargetBuffers(1, unowned, Camera::RenderBuffer());
    // One refusal each for the released, the destroyed and the unowned surface. The camera stays
    // on the screen after all three.
    EXPECT_EQ(3, capture.CountMessages(kStale, kLogTypeError));
    EXPECT_FALSE(camera->GetTargetColorBuffers()[0].IsValid());
    // A texture made again has new surfaces, which are taken.
    ASSERT_TRUE(square->Create());
    const Camera::RenderBuffer fresh[1] = {colorOf(square)};
    camera->SetTargetBuffers(1, fresh, Camera::RenderBuffer{square->GetInstanceID(), square->GetDepthSurfaceHandle()});
    EXPECT_EQ(square->GetColorSurfaceHandle().object, camera->GetTargetColorBuffers()[0].object);
    // The count has not moved, so the remade texture was accepted without the stale-buffer error.
    EXPECT_EQ(3, capture.CountMessages(kStale, kLogTypeError));
}

TEST_F(CameraRenderTest, DestroyedTargetSendsTheCameraBackToTheScreen)
{
    Camera* camera = MakeCamera("Main");
    RenderTexture* target = MakeTexture(32, 32);
    camera->SetTargetTexture(target);
    // Opened before the deletion, because the error is logged while the texture is being
    // destroyed.
    LogCapture capture;
    Object::Delete(target);
    EXPECT_EQ(1, capture.CountMessages("Releasing render texture that is set as Camera.targetTexture!", kLogTypeError));
    RenderFrame(*camera);
    // The next render has to bind the back buffer: the camera dropped its target and did not keep
    // a pointer to the deleted texture.
    EXPECT_EQ(device.GetBackBufferColorSurface().object, device.activeColor.object);
}

// A stereo camera's depth texture is its viewport's share of the VR eye
// texture, one slice per eye for an array eye texture; the VR module hears of
// the depth set-up and its viewport. The depth-normals texture takes the
// module's depth format.
TEST_F(CameraRenderTest, AStereoCameraSizesItsDepthTexturesByTheEyeTexture)
{
    Camera* camera = MakeCamera("Main");
    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit);
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    // Static so that the captureless depth pass can ask this camera for its texture.
    static Camera* depthCamera;
    depthCamera = camera;
    static std::string seen;
    GetRenderLoopEntries().depthTexturePass = [](SharedRendererScene&, const Matrix4x4f&, ShaderPassContext&)
    {
        // Read during the pass, as the camera gives its depth texture back once the frame is over.
        const RenderTexture* t = depthCamera->GetDepthTexture();
        seen = std::to_string(t->GetWidth()) + "x" + std::to_string(t->GetHeight()) + " dimension " +
               std::to_string(t->GetDimension()) + " slices " + std::to_string(t->GetVolumeDepth());
    };
    struct Case
    {
        const char* what;
        bool vr;
        int dimension;
        std::string texture;
    };
    // Half of a 100 pixel wide screen gives 50 in mono. In stereo half of the 201 wide eye texture
    // is 100.5, which becomes 101, and the height is the eye's 90. Dimension 5 is the array kind
    // and adds one slice for each of two eyes.
    const Case cases[] = {
        {"mono", false, 2, "50x100 dimension 2 slices 1"},
        {"stereo", true, 2, "101x90 dimension 2 slices 1"},
        {"stereo with an array eye texture", true, 5, "101x90 dimension 5 slices 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::optional<VRModuleDouble> vr;
        if (c.vr)
        {
            vr.emplace();
            // An odd width, so that the test also shows how the half pixel is rounded.
            vr->eyeTextureWidth = 201;
            vr->eyeTextureHeight = 90;
            vr->eyeTextureDimension = c.dimension;
        }
        seen.clear();
        RenderFrame(*camera);
        EXPECT_EQ(c.texture, seen);
        if (c.vr)
        {
            // The module hears of the depth texture first and then of the viewport, still in
            // normalized units. A new double for each case starts with an empty list.
            EXPECT_EQ((std::vector<std::string>{"depth texture", "depth viewport 0 0 0.5 1"}), vr->calls);
        }
    }
    GetRenderLoopEntries().depthTexturePass = nullptr;
}

TEST_F(CameraRenderTest, DepthTextureIsRenderedAndPublished)
{
    Camera* camera = MakeCamera("Main");
    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit);
    RenderTexture* rendered = nullptr;
    // The stub captures nothing, so it writes into the test's local pointer through this static
    // pointer to it.
    static RenderTexture** seen;
    seen = &rendered;
    static Camera* depthCamera;
    depthCamera = camera;
    GetRenderLoopEntries().depthTexturePass = [](SharedRendererScene&, const Matrix4x4f&, ShaderPassContext&)
    {
        gSeams->calls.push_back("depth");
        *seen = depthCamera->GetDepthTexture();
    };
    GetCameraRenderSeams().render = [](Camera& c, CullResults&, int)
    {
        ShaderPassContext& context = ShaderPassContext::GetGlobal();
        // Keyword 21 is the soft particles switch. It is sampled during the scene loop, where the
        // shaders would see it.
        gSeams->calls.push_back(context.keywords.IsEnabled(21) ? "render soft" : "render");
        gSeams->calls.push_back(c.GetDepthTexture() != nullptr ? c.GetDepthTexture()->GetName() : "none");
    };
    RenderFrame(*camera);
    ASSERT_NE(nullptr, rendered);
    // The depth pass has to come before the scene, which samples its result, and the texture must
    // still be held by the camera during the scene loop.
    EXPECT_EQ((std::vector<std::string>{"depth", "render soft", "Camera DepthTexture", "gui"}), seams.calls);
    const ShaderPropertySheet& sheet = *ShaderPassContext::GetGlobal().properties;
    // Both names must lead to the same texture, since shaders may read the depth under either one.
    for (const char* name : {"_CameraDepthTexture", "_LastCameraDepthTexture"})
    {
        const int offset = sheet.FindTextureOffset(FastPropertyName(name));
        ASSERT_GE(offset, 0) << name;
        EXPECT_EQ(SInt32(rendered->GetTextureID().m_ID),
                  reinterpret_cast<const ShaderTextureRecord*>(sheet.GetValues().data() + offset)->textureID);
    }
    // The texture goes back to the pool with the frame.
    EXPECT_EQ(nullptr, camera->GetDepthTexture());

    // Orthographic cameras never turn soft particles on.
    seams.calls.clear();
    // The depth texture is still rendered for an orthographic camera. The sole difference is that
    // the soft entry is gone.
    camera->SetOrthographic(true);
    RenderFrame(*camera);
    EXPECT_EQ((std::vector<std::string>{"depth", "render", "Camera DepthTexture", "gui"}), seams.calls);
}

// A depth camera rendered on demand (the render a script's Camera.Render
// asks for) while another camera's depth textures are published: it
// publishes its own for its render, and the ones published before are back
// once the render ends.
TEST_F(CameraRenderTest, ARenderOnDemandGivesBackTheDepthTexturesPublishedBeforeIt)
{
    Camera* camera = MakeCamera("Scripted");
    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit);
    // Static for the stub, and reset below so that a value from an earlier run cannot pass for
    // this one.
    static SInt32 seenDuring;
    seenDuring = 0;
    GetCameraRenderSeams().render = [](Camera&, CullResults&, int)
    {
        const ShaderPropertySheet& sheet = *ShaderPassContext::GetGlobal().properties;
        const int offset = sheet.FindTextureOffset(FastPropertyName("_CameraDepthTexture"));
        // Gives 0 when the property is missing, which the test rejects along with the old ID.
        seenDuring = offset >= 0 ? sheet.GetTextureRecordAt(offset)->textureID : 0;
    };
    ShaderPropertySheet& sheet = *ShaderPassContext::GetGlobal().properties;
    struct Published
    {
        const char* name;
        SInt32 textureID;
    };
    // Made-up texture IDs standing for another camera's published textures. The test just compares
    // them, so no textures with these IDs are needed.
    const Published published[] = {{"_CameraDepthTexture", 4242}, {"_CameraDepthNormalsTexture", 4343}};
    for (const Published& p : published)
        sheet.SetTextureWithDimension(FastPropertyName(p.name), p.textureID, kTexDim2D, 0);

    camera->StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, nullptr);
    // Neither 0 nor 4242, so during its render the camera published a texture of its own.
    EXPECT_NE(0, seenDuring);
    EXPECT_NE(4242, seenDuring);
    // Both names are checked, although this camera asks for depth alone, as neither earlier value
    // may be lost.
    for (const Published& p : published)
    {
        const int offset = sheet.FindTextureOffset(FastPropertyName(p.name));
        ASSERT_GE(offset, 0) << p.name;
        EXPECT_EQ(p.textureID, sheet.GetTextureRecordAt(offset)->textureID) << p.name;
    }
}

TEST_F(CameraRenderTest, RenderToCubemapRendersTheMaskedFacesAndRestoresTheCamera)
{
    GetGraphicsCaps().supportsRenderToCubemap = 1;
    Camera* camera = MakeCamera("Main");
    // Values the cubemap render has to replace for its faces, so finding them again afterwards
    // proves that they were restored.
    camera->SetFieldOfView(50.0f);
    camera->SetAspect(1.5f);
    camera->SetRenderingPath(Camera::kRenderPathVertex);
    RenderTexture* target = MakeTexture(32, 32);
    camera->SetTargetTexture(target);
    RenderTexture* cube = MakeTexture(16, 16);
    // Turns the texture into a cubemap. A texture without this dimension is refused, as the end of
    // the test shows.
    cube->SetDimension(kTexDimCUBE);

    static std::vector<Matrix4x4f> views;
    views.clear();
    GetCameraRenderSeams().render = [](Camera& c, CullResults&, int path)
    {
        gSeams->paths.push_back(path);
        views.push_back(c.GetWorldToCameraMatrix());
    };
    // Bit n of the mask selects face n: 63 is all six, 4 is face 2 alone and 0 draws nothing but
    // still succeeds. The single face comes last because the check after the loop reads the view
    // it left.
    for (int mask : {0, 63, 4})
    {
        SCOPED_TRACE(mask);
        seams.paths.clear();
        views.clear();
        EXPECT_TRUE(camera->RenderToCubemap(cube, mask));
        const size_t faces = mask == 63 ? 6 : mask == 4 ? 1 : 0;
        EXPECT_EQ(faces, seams.paths.size());
        // A vertex-lit camera renders its faces forward.
        for (int path : seams.paths)
            EXPECT_EQ(Camera::kRenderPathForward, path);
        EXPECT_FLOAT_EQ(50.0f, camera->GetFieldOfView());
        EXPECT_FLOAT_EQ(1.5f, camera->GetAspect());
        // The aspect was set by hand, so it has to come back as an explicit one. Restoring the
        // number alone would let a later resize change it.
        EXPECT_FALSE(camera->GetImplicitAspect());
        EXPECT_EQ(Camera::kRenderPathVertex, camera->GetStoredRenderingPath());
        EXPECT_EQ(target, camera->GetTargetTexture());
    }
    // Face 2 looks up: +y comes out along the view's -z.
    ASSERT_EQ(1u, views.size());
    // Transforms a direction, so the camera's position does not enter. The camera looks along -z
    // in its own space, hence z = -1 for what lies straight ahead.
    const Vector3f up = views[0].MultiplyVector3(Vector3f(0, 1, 0));
    EXPECT_NEAR(-1.0f, up.z, 1e-5f);

    LogCapture capture;
    RenderTexture* flat = MakeTexture(16, 16);
    // A flat texture and no texture at all fail with different messages, so a caller can tell a
    // wrong texture from a missing one.
    EXPECT_FALSE(camera->RenderToCubemap(flat, 63));
    EXPECT_EQ(1, capture.CountMessages("Render texture must be a cubemap", kLogTypeError));
    EXPECT_FALSE(camera->RenderToCubemap(nullptr, 63));
    EXPECT_EQ(1, capture.CountMessages("A valid Cubemap texture or render texture must be provided", kLogTypeError));
}
// The faces are drawn with inverted culling; the caller's mode (a script's
// GL.invertCulling among them) comes back afterwards.
TEST_F(CameraRenderTest, RenderToCubemapInvertsCullingAndGivesBackTheCallersMode)
{
    GetGraphicsCaps().supportsRenderToCubemap = 1;
    Camera* camera = MakeCamera("Main");
    RenderTexture* cube = MakeTexture(16, 16);
    cube->SetDimension(kTexDimCUBE);
    // The culling mode as seen by each face's draw. It must be read there, since it is put back
    // before the call returns.
    static std::vector<bool> modes;
    GetCameraRenderSeams().render = [](Camera&, CullResults&, int)
    { modes.push_back(GetGfxDevice().GetUserBackfaceMode()); };
    // With true the caller's mode already equals the one used for the faces, so code that simply
    // resets it to false afterwards would fail in this case.
    for (bool callers : {false, true})
    {
        SCOPED_TRACE(callers);
        modes.clear();
        GetGfxDevice().SetUserBackfaceMode(callers);
        // Mask 3 selects faces 0 and 1, which gives the two entries expected below.
        EXPECT_TRUE(camera->RenderToCubemap(cube, 3));
        EXPECT_EQ((std::vector<bool>{true, true}), modes);
        EXPECT_EQ(callers, GetGfxDevice().GetUserBackfaceMode());
    }
    // The last pass leaves the mode at true, so the device is set back for the tests that follow.
    GetGfxDevice().SetUserBackfaceMode(false);
}

// Faces read into a cubemap come out upright: flipped on a device that
// renders textures with an inverted projection, as they are read there.
TEST_F(CameraRenderTest, RenderToCubemapFlipsFacesReadFromAnInvertedTarget)
{
    GetGraphicsCaps().supportsRenderToCubemap = 1;
    Camera* camera = MakeCamera("Main");
    Cubemap* cube = CreateObject<Cubemap>();
    // A readable cubemap of 4 x 4 pixels, small enough for the first and last rows, 0 and 3, to
    // show the row order.
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0));
    struct Case
    {
        UInt8 uvStartsAtBottom;
        UInt8 bottomRow, topRow;
    };
    // The device's read is the same in both cases and the flag alone decides the row order: 0 at
    // the bottom and 3 at the top with the flag set, and the reverse without it.
    for (const Case& c : {Case{1, 0, 3}, Case{0, 3, 0}})
    {
        SCOPED_TRACE(int(c.uvStartsAtBottom));
        GetGraphicsCaps().uvStartsAtBottom = c.uvStartsAtBottom;
        // Face 2 alone, the same face that is read back below.
        EXPECT_TRUE(camera->RenderToCubemap(cube, 1 << 2));
        ImageReference face;
        ASSERT_TRUE(cube->GetWriteImageReference(face, 2, 0));
        EXPECT_EQ(c.bottomRow, face.data[0]);
        // The last of the four rows, reached through the image's own row size so that the offset
        // does not assume a pixel width or tight packing.
        EXPECT_EQ(c.topRow, face.data[size_t(3) * face.rowBytes]);
    }
    // The capability is global and the last case leaves its own value there, so it is put back
    // before the cubemap is deleted.
    GetGraphicsCaps().uvStartsAtBottom = 0;
    Object::Delete(cube);
}

TEST_F(CameraRenderTest, MissingCombineShaderLeavesDepthNormalsUnset)
{
    // Makes the camera current for the length of the test, since the combine step works for the
    // current camera and is called here without a render.
    SingleCameraRenderScope scope(MakeCamera("Main"));
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    EXPECT_EQ(nullptr, CombineDepthNormals(context));
    // A negative offset means that the property does not exist. Without the shader the step
    // returns null and publishes no texture under this name.
    EXPECT_LT(context.properties->FindTextureOffset(FastPropertyName("_CameraDepthNormalsTexture")), 0);
}
} // namespace camera_render_tests
