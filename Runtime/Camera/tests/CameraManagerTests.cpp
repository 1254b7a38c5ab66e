#include <functional>
#include <list>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/CameraRenderObjects.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "tests/support/VRModuleDouble.h"

namespace
{
// What the render seam saw, and what it does to other cameras on the way.
struct RenderLog
{
    std::vector<std::string> rendered;
    std::vector<int> kinds;
    Camera* disableWhenRendering = nullptr;
    Camera* victim = nullptr;
    Camera* enableWhenRendering = nullptr;
    std::vector<size_t> listSizesSeen;
    // Each render's current target, and what a camera's render does.
    std::vector<RenderTexture*> targets;
    std::function<void(Camera&)> onRender;
};
RenderLog* gLog = nullptr;

void RecordRender(Camera& camera, CullResults&, int renderingPath)
{
    EXPECT_EQ(camera.GetRenderingPath(), renderingPath);
    gLog->rendered.push_back(camera.GetName());
    gLog->kinds.push_back(GetCameraManager()->GetCurrentStackState()->GetTargetKind());
    gLog->targets.push_back(camera.GetCurrentTargetTexture());
    if (gLog->onRender)
        gLog->onRender(camera);
    if (&camera == gLog->disableWhenRendering)
    {
        gLog->victim->SetEnabled(false);
        gLog->listSizesSeen.push_back(GetCameraManager()->GetOnscreenCameras().size());
    }
    if (&camera == gLog->enableWhenRendering)
        gLog->victim->SetEnabled(true);
}

std::vector<std::string> Names(const CameraManager::CameraList& list)
{
    std::vector<std::string> names;
    for (InstanceID id : list)
        names.push_back(FindCameraFromID(id)->GetName());
    return names;
}
} // namespace

class CameraManagerTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        gLog = &log;
        GetCameraRenderSeams().render = &RecordRender;
    }
    void TearDown() override
    {
        gLog = nullptr;
        CameraTest::TearDown();
    }
    RenderLog log;
};

TEST_F(CameraManagerTest, CamerasRenderInDepthOrderWithEqualDepthsInAddingOrder)
{
    MakeCamera("A", 1.0f);
    MakeCamera("B", 0.0f);
    MakeCamera("C", 0.0f);
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ((std::vector<std::string>{"B", "C", "A"}), log.rendered);

    // A new depth takes effect at once on an enabled camera, on enabling for
    // a disabled one.
    Camera* a = FindCameraFromID(GetCameraManager()->GetOnscreenCameras().back());
    a->SetDepth(-1.0f);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Names(GetCameraManager()->GetOnscreenCameras()));
    a->SetEnabled(false);
    a->SetDepth(5.0f);
    EXPECT_EQ((std::vector<std::string>{"B", "C"}), Names(GetCameraManager()->GetOnscreenCameras()));
    a->SetEnabled(true);
    EXPECT_EQ((std::vector<std::string>{"B", "C", "A"}), Names(GetCameraManager()->GetOnscreenCameras()));
}

// Applying the scene's queued changes after a camera also rebuilds a static
// section flagged for it, once.
TEST_F(CameraManagerTest, AFlaggedStaticSectionIsRebuiltAfterACameraRenders)
{
    const bool ownScene = GetRendererScene() == nullptr;
    if (ownScene)
        InitializeRendererScene();
    RendererScene& scene = *GetRendererScene();
    MakeCamera("A", 0.0f);
    scene.SetNeedsStaticRebuild(true);
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ(std::vector<std::string>{"A"}, log.rendered);
    EXPECT_FALSE(scene.NeedsStaticRebuild());
    EXPECT_EQ(0, scene.GetStaticCount());
    if (ownScene)
        CleanupRendererScene();
}

TEST_F(CameraManagerTest, ChangesDuringRenderingWaitForTheEndOfTheList)
{
    Camera* first = MakeCamera("First", 0.0f);
    Camera* second = MakeCamera("Second", 1.0f);
    Camera* third = MakeCamera("Third", 2.0f);

    // Disabled by an earlier camera: still listed while the list renders,
    // skipped at its turn, gone afterwards.
    log.disableWhenRendering = first;
    log.victim = third;
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ((std::vector<std::string>{"First", "Second"}), log.rendered);
    EXPECT_EQ(std::vector<size_t>{3}, log.listSizesSeen);
    EXPECT_EQ((std::vector<std::string>{"First", "Second"}), Names(GetCameraManager()->GetOnscreenCameras()));

    // Disabled and enabled again before its turn: it renders.
    third->SetEnabled(true);
    log = RenderLog();
    log.disableWhenRendering = first;
    log.enableWhenRendering = second;
    log.victim = third;
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ((std::vector<std::string>{"First", "Second", "Third"}), log.rendered);
    EXPECT_EQ((std::vector<std::string>{"First", "Second", "Third"}), Names(GetCameraManager()->GetOnscreenCameras()));
}

TEST_F(CameraManagerTest, TargetTexturesMoveCamerasOffscreenAndSplitStacks)
{
    Camera* a = MakeCamera("A", 0.0f);
    Camera* b = MakeCamera("B", 1.0f);
    Camera* c = MakeCamera("C", 2.0f);
    dynamic_array<CameraStack> stacks;
    GetCameraManager()->BuildCameraStacks(GetCameraManager()->GetOnscreenCameras(), stacks);
    ASSERT_EQ(1u, stacks.size());
    EXPECT_EQ(3u, stacks[0].cameras.size());

    // Another viewport between two equal ones makes three stacks.
    b->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    GetCameraManager()->BuildCameraStacks(GetCameraManager()->GetOnscreenCameras(), stacks);
    ASSERT_EQ(3u, stacks.size());
    EXPECT_EQ(a->GetInstanceID(), stacks[0].cameras[0]);
    EXPECT_EQ(c->GetInstanceID(), stacks[2].cameras[0]);

    RenderTexture* target = MakeTexture(32, 32);
    c->SetTargetTexture(target);
    EXPECT_EQ((std::vector<std::string>{"C"}), Names(GetCameraManager()->GetOffscreenCameras()));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Names(GetCameraManager()->GetOnscreenCameras()));
    GetCameraManager()->RenderOffscreenCameras();
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ((std::vector<std::string>{"C", "A", "B"}), log.rendered);
    // The texture camera draws straight into it, the others to the back buffer.
    EXPECT_EQ((std::vector<int>{1, 2, 2}), log.kinds);
    EXPECT_EQ(target, c->GetCurrentTargetTexture());

    // Other displays are skipped; only display 0 is active.
    a->SetTargetDisplay(1);
    log.rendered.clear();
    GetCameraManager()->RenderCameras(0);
    GetCameraManager()->RenderCameras(1);
    EXPECT_EQ((std::vector<std::string>{"B"}), log.rendered);
}

// A texture stack's target changed while its first camera renders: a new
// target of that camera is where the rest of the stack draws; a destroyed
// one is dropped from the stack, so the next camera draws on the screen, not
// into the freed texture.
TEST_F(CameraManagerTest, ATargetChangedDuringAStackIsWhereTheRestOfTheStackDraws)
{
    struct Case
    {
        const char* name;
        bool destroy;
    };
    for (const Case c : {Case{"retarget", false}, Case{"destroy", true}})
    {
        SCOPED_TRACE(c.name);
        Camera* first = MakeCamera("First", 0.0f);
        Camera* second = MakeCamera("Second", 1.0f);
        RenderTexture* target = MakeTexture(32, 32);
        RenderTexture* other = MakeTexture(32, 32);
        first->SetTargetTexture(target);
        second->SetTargetTexture(target);
        dynamic_array<CameraStack> stacks;
        GetCameraManager()->BuildCameraStacks(GetCameraManager()->GetOffscreenCameras(), stacks);
        ASSERT_EQ(1u, stacks.size());
        ASSERT_EQ(2u, stacks[0].cameras.size());

        log = RenderLog();
        log.onRender = [&](Camera& camera)
        {
            if (&camera != first)
                return;
            if (c.destroy)
                Object::Delete(target);
            else
                first->SetTargetTexture(other);
        };
        LogCapture capture;
        GetCameraManager()->RenderOffscreenCameras();
        EXPECT_EQ((std::vector<std::string>{"First", "Second"}), log.rendered);
        ASSERT_EQ(2u, log.targets.size());
        EXPECT_EQ(target, log.targets[0]);
        EXPECT_EQ(c.destroy ? nullptr : other, log.targets[1]);
        // Both cameras named the destroyed texture and are enabled.
        EXPECT_EQ(
            c.destroy ? 2 : 0,
            capture.CountMessages("Releasing render texture that is set as Camera.targetTexture!", kLogTypeError));
        first->SetEnabled(false);
        second->SetEnabled(false);
    }
}

TEST_F(CameraManagerTest, CurrentCameraFallsBackAndCountsListBothKinds)
{
    Camera* a = MakeCamera("A", 0.0f);
    Camera* b = MakeCamera("B", 1.0f);
    Camera* offscreen = MakeCamera("Off", 0.0f);
    offscreen->SetTargetTexture(MakeTexture(16, 16));
    CameraManager& manager = *GetCameraManager();
    manager.SetCurrentCameraOnly(b);
    b->SetEnabled(false);
    EXPECT_EQ(a, manager.GetCurrentCamera());
    a->SetEnabled(false);
    manager.SetCurrentCameraOnly(a);
    manager.RemoveCamera(a);
    EXPECT_EQ(nullptr, manager.GetCurrentCamera());

    b->SetEnabled(true);
    EXPECT_EQ(2u, manager.GetAllCamerasCount());
    Camera* all[2] = {};
    size_t written = 0;
    ASSERT_TRUE(manager.GetAllCameras(all, 2, written));
    EXPECT_EQ(b, all[0]);
    EXPECT_EQ(offscreen, all[1]);
    LogCapture capture;
    EXPECT_FALSE(manager.GetAllCameras(all, 1, written));
    EXPECT_EQ(1, capture.CountMessages("Passed in array to fill with cameras is to small to hold the number of "
                                       "cameras. Use Camera.allCamerasCount to get the needed size.",
                                       kLogTypeError));
}

TEST_F(CameraManagerTest, MotionVectorRequestsRunThePreFrameStep)
{
    Camera* camera = MakeCamera("A", 0.0f, Vector3f(0, 0, 0));
    const Matrix4x4f before = camera->GetPreviousViewProjectionMatrix();
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 5));
    EXPECT_FALSE(CamerasNeedPreFrameStep());
    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit | Camera::kDepthTexMotionVectorsBit);
    EXPECT_TRUE(CamerasNeedPreFrameStep());
    RunCameraPreFrameStep();
    EXPECT_EQ(1, GetCameraManager()->GetMotionVectorFrameCount());
    EXPECT_NE(before.Get(2, 3), camera->GetPreviousViewProjectionMatrix().Get(2, 3));
    camera->SetEnabled(false);
    EXPECT_FALSE(CamerasNeedPreFrameStep());
}

TEST_F(CameraManagerTest, StacksReadTheActiveTierAndTheProjectSorting)
{
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    settings->Reset();
    SetManagerPtrInContext(kGraphicsSettings, settings);
    Camera* camera = MakeCamera("A");
    GetGraphicsCaps().hasDeferredRenderLoop = 1;
    // A reset tier: no HDR, vertex-lit path; the camera renders straight to
    // the back buffer.
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ(0, camera->GetRenderingPath());
    // The tier allows HDR and asks for deferred shading: both go through the
    // intermediate.
    settings->GetTierSettings(GetGraphicsCaps().activeTier).useHDR = true;
    settings->GetTierSettings(GetGraphicsCaps().activeTier).renderingPath = 3;
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ(3, camera->GetRenderingPath());
    dynamic_array<CameraStack> stacks;
    GetCameraManager()->BuildCameraStacks(GetCameraManager()->GetOnscreenCameras(), stacks);
    ASSERT_EQ(1u, stacks.size());
    EXPECT_TRUE(stacks[0].hdr);
    EXPECT_TRUE(stacks[0].deferred);
    EXPECT_FALSE(stacks[0].msaa);
    EXPECT_EQ((std::vector<int>{2, 0}), log.kinds);

    settings->m_TransparencySortMode = 2;
    settings->m_TransparencySortAxis = Vector3f(0, 1, 0);
    EXPECT_EQ(2, camera->GetTransparencySortMode());
    EXPECT_EQ(Vector3f(0, 1, 0), camera->GetTransparencySortAxis());
    camera->SetTransparencySortMode(1);
    EXPECT_EQ(1, camera->GetTransparencySortMode());

    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    Object::Delete(settings);
}

TEST_F(CameraManagerTest, ARenderPipelineTakesOverOnlyTheOnscreenCameras)
{
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    settings->Reset();
    SetManagerPtrInContext(kGraphicsSettings, settings);
    MakeCamera("Screen");
    Camera* offscreen = MakeCamera("Texture");
    offscreen->SetTargetTexture(MakeTexture(16, 16));
    // The pipeline asset must exist and scripting must run.
    settings->m_CustomRenderPipeline.instanceID = offscreen->GetGameObject().GetInstanceID();
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ(std::vector<std::string>{"Screen"}, log.rendered);
    GetCameraHostServices().isScriptingRunning = [] { return true; };
    log.rendered.clear();
    GetCameraManager()->RenderOffscreenCameras();
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ(std::vector<std::string>{"Texture"}, log.rendered);

    // The pipeline gets the display's on-screen cameras in one call.
    MakeCamera("Second")->SetTargetDisplay(1);
    static std::vector<std::vector<std::string>> handed;
    handed.clear();
    GetCameraHostServices().renderWithCustomPipeline = [](const dynamic_array<Camera*>& cameras)
    {
        handed.emplace_back();
        for (Camera* camera : cameras)
            handed.back().push_back(camera->GetName());
    };
    GetCameraManager()->RenderCameras(0);
    GetCameraManager()->RenderCameras(1);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"Screen"}, {"Second"}}), handed);
    EXPECT_EQ(std::vector<std::string>{"Texture"}, log.rendered);
    GetCameraHostServices().renderWithCustomPipeline = nullptr;

    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    Object::Delete(settings);
}

// A renderer that entered the scene while it was locked is in the lists
// before each camera culls, on screen, off screen and under a pipeline.
TEST_F(CameraManagerTest, RenderersQueuedBeforeACameraAreInTheSceneWhenItRenders)
{
    const bool ownsScene = GetRendererScene() == nullptr;
    if (ownsScene)
        InitializeRendererScene();
    RendererScene& scene = *GetRendererScene();
    static std::vector<int> nodesSeen;
    nodesSeen.clear();
    GetCameraRenderSeams().render = [](Camera&, CullResults&, int)
    { nodesSeen.push_back(GetRendererScene()->GetNodeCount()); };
    MakeCamera("Screen");
    MakeCamera("Texture")->SetTargetTexture(MakeTexture(16, 16));
    std::vector<std::unique_ptr<scene_test::SceneTestRenderer>> renderers;
    const auto queueOne = [&]
    {
        renderers.push_back(std::make_unique<scene_test::SceneTestRenderer>(1, &scene));
        scene.Lock();
        renderers.back()->RefreshSceneState();
        scene.Unlock();
    };
    const int before = scene.GetNodeCount();
    queueOne();
    GetCameraManager()->RenderOffscreenCameras();
    queueOne();
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ((std::vector<int>{before + 1, before + 2}), nodesSeen);

    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    settings->Reset();
    SetManagerPtrInContext(kGraphicsSettings, settings);
    settings->m_CustomRenderPipeline.instanceID = objects.Make("Asset")->GetInstanceID();
    GetCameraHostServices().isScriptingRunning = [] { return true; };
    GetCameraHostServices().renderWithCustomPipeline = [](const dynamic_array<Camera*>&)
    { nodesSeen.push_back(GetRendererScene()->GetNodeCount()); };
    queueOne();
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ((std::vector<int>{before + 1, before + 2, before + 3}), nodesSeen);
    GetCameraHostServices().renderWithCustomPipeline = nullptr;
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    Object::Delete(settings);

    for (auto& renderer : renderers)
        renderer->LeaveScene();
    if (ownsScene)
        CleanupRendererScene();
}

namespace
{
// Who was called, and what each call does to the registry.
struct RenderObjectLog
{
    std::vector<std::string> called;
    Behaviour* caller = nullptr;
    Behaviour* removed = nullptr;
    Behaviour* added = nullptr;
};
RenderObjectLog* gRenderObjectLog = nullptr;

void RecordRenderObject(Behaviour& behaviour)
{
    gRenderObjectLog->called.push_back(behaviour.GetName());
    if (&behaviour == gRenderObjectLog->caller)
    {
        GetCameraManager()->RemoveRenderObjectCallback(gRenderObjectLog->removed);
        GetCameraManager()->AddRenderObjectCallback(gRenderObjectLog->added);
    }
}
} // namespace

TEST_F(CameraManagerTest, RenderObjectCallbacksChangedDuringTheWalkNeitherRepeatNorGetLost)
{
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B");
    Camera* c = MakeCamera("C");
    Camera* d = MakeCamera("D");
    CameraManager& manager = *GetCameraManager();
    for (Behaviour* behaviour : {static_cast<Behaviour*>(a), static_cast<Behaviour*>(b), static_cast<Behaviour*>(c)})
        manager.AddRenderObjectCallback(behaviour);
    RenderObjectLog calls;
    calls.caller = a;
    calls.removed = c; // not yet called: skipped
    calls.added = d;   // joins after this walk
    gRenderObjectLog = &calls;
    void (*const previousRunner)(Behaviour&) = GetCameraRenderObjectHooks().call;
    SetRenderObjectCallbackRunner(&RecordRenderObject);
    manager.InvokeRenderObjectCallbacks();
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), calls.called);
    EXPECT_EQ((std::list<Behaviour*>{a, d, b}), manager.GetRenderObjectCallbacks());

    calls = RenderObjectLog();
    manager.InvokeRenderObjectCallbacks();
    EXPECT_EQ((std::vector<std::string>{"A", "D", "B"}), calls.called);
    SetRenderObjectCallbackRunner(previousRunner);
    gRenderObjectLog = nullptr;
}

// Script behaviours reach the list through the render-object hooks, which
// the installed module answers: an added behaviour goes to the end.
TEST_F(CameraManagerTest, RenderObjectHooksMoveBehavioursToTheEndOfTheManagersList)
{
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B");
    const CameraRenderObjectHooks& hooks = GetCameraRenderObjectHooks();
    ASSERT_NE(nullptr, hooks.add);
    ASSERT_NE(nullptr, hooks.remove);
    hooks.add(*a);
    hooks.add(*b);
    hooks.add(*a);
    EXPECT_EQ((std::list<Behaviour*>{b, a}), GetCameraManager()->GetRenderObjectCallbacks());
    hooks.remove(*b);
    EXPECT_EQ((std::list<Behaviour*>{a}), GetCameraManager()->GetRenderObjectCallbacks());
    hooks.remove(*a);
}

TEST_F(CameraManagerTest, ReleasingATargetTextureKeepsItDestroyingItDetachesIt)
{
    Camera* enabled = MakeCamera("On", 0.0f);
    Camera* other = MakeCamera("Other", 1.0f);
    Camera* disabled = MakeCamera("Off", 2.0f);
    RenderTexture* target = MakeTexture(16, 16);
    RenderTexture* kept = MakeTexture(16, 16);
    ASSERT_TRUE(target->Create());
    enabled->SetTargetTexture(target);
    disabled->SetTargetTexture(target);
    disabled->SetEnabled(false);
    other->SetTargetTexture(kept);
    enabled->SetCurrentTargetTexture(target);
    GetCameraManager()->SetCurrentCameraOnly(enabled);

    // A released texture is made again when the camera next renders.
    LogCapture capture;
    target->Release();
    EXPECT_EQ(target, enabled->GetTargetTexture());
    EXPECT_EQ(nullptr, enabled->GetCurrentTargetTexture());
    EXPECT_EQ(0, capture.CountMessages("Releasing render texture that is set as Camera.targetTexture!", kLogTypeError));

    // Destroyed, it is gone from the cameras; only the enabled one complains.
    Object::Delete(target);
    EXPECT_EQ(nullptr, enabled->GetTargetTexture());
    EXPECT_EQ(nullptr, disabled->GetTargetTexture());
    EXPECT_EQ(kept, other->GetTargetTexture());
    EXPECT_EQ(1, capture.CountMessages("Releasing render texture that is set as Camera.targetTexture!", kLogTypeError));
    // Back on screen once its texture is gone.
    EXPECT_EQ((std::vector<std::string>{"On"}), Names(GetCameraManager()->GetOnscreenCameras()));
}

// An on-screen stereo camera renders each eye it targets through a ready VR
// module, with the eye's view matrix and the device's eye aspect: one cull
// for both eyes while the device's eye matrices hold for both. A module that
// is not ready gets no frame. Each stack ends with the module told. The camera's matrices and aspect come back.
TEST_F(CameraManagerTest, AStereoCameraRendersItsEyesThroughAReadyVRModule)
{
    Camera* camera = MakeCamera("Main");
    VRModuleDouble vr;
    vr.viewMatrices[0].SetTranslate(Vector3f(-1, 0, 0));
    vr.viewMatrices[1].SetTranslate(Vector3f(1, 0, 0));
    vr.eyeTextureWidth = 200;
    vr.eyeTextureHeight = 100;
    vr.eyeAspect = 0.5f;
    std::vector<std::string> seen;
    log.onRender = [&](Camera& c)
    {
        vr.calls.push_back("render");
        seen.push_back(std::to_string(int(c.GetWorldToCameraMatrix().Get(0, 3))) + " aspect " +
                       std::to_string(c.GetAspect()).substr(0, 3) + (c.IsRenderingStereoEye() ? " eye" : ""));
    };
    struct Case
    {
        const char* what;
        int targetEye;
        bool mirror;
        bool ready;
        std::vector<std::string> calls;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"both eyes",
         3,
         false,
         true,
         {"combined", "begin 0", "render", "end 0", "begin 1", "render", "end 1", "stack rendered Main", "finish"},
         {"-1 aspect 0.5 eye", "1 aspect 0.5 eye"}},
        {"right eye",
         2,
         false,
         true,
         {"per eye", "begin 1", "render", "end 1", "stack rendered Main", "finish"},
         {"1 aspect 0.5 eye"}},
        {"mirror",
         3,
         true,
         true,
         {"combined", "begin 0", "render", "end 0", "stack rendered Main", "finish"},
         {"-1 aspect 0.5 eye"}},
        // The stack still ends (the module decides what a frame it did not
        // take means).
        {"not ready", 3, false, false, {"stack rendered Main", "finish"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        camera->SetStereoTargetEye(c.targetEye);
        camera->SetStereoMirrorMode(c.mirror);
        vr.ready = c.ready;
        vr.calls.clear();
        seen.clear();
        GetCameraManager()->RenderCameras(0);
        EXPECT_EQ(c.calls, vr.calls);
        EXPECT_EQ(c.seen, seen);
        EXPECT_FALSE(camera->IsRenderingStereoEye());
        EXPECT_TRUE(camera->GetImplicitAspect());
        EXPECT_FLOAT_EQ(2.0f, camera->GetAspect());
        EXPECT_FLOAT_EQ(0.0f, camera->GetWorldToCameraMatrix().Get(0, 3));
    }
    log.onRender = nullptr;
}

// A stereo camera alone on the full screen draws its eyes straight into the
// VR module's eye texture; with a part of the screen through the stack's
// intermediate, its final target still the eye texture. The module hears
// that the stack was rendered, then that it may finish.
TEST_F(CameraManagerTest, AStereoStackEndsInTheEyeTextureAndTellsTheModule)
{
    Camera* camera = MakeCamera("Main");
    camera->SetHDR(false);
    camera->SetAllowMSAA(false);
    VRModuleDouble vr;
    RenderTexture* eye = MakeTexture(64, 64);
    vr.eyeTextures[0] = vr.eyeTextures[1] = eye;
    static RenderTexture* finalTarget;
    log.onRender = [](Camera&) { finalTarget = GetCameraManager()->GetCurrentStackState()->GetFinalTarget(); };
    struct Case
    {
        const char* what;
        Rectf viewport;
        int kind;
        bool drawsIntoEye;
    };
    const Case cases[] = {
        {"full screen", Rectf(0, 0, 1, 1), kStackTargetStereoEyeTexture, true},
        {"part of the screen", Rectf(0, 0, 0.5f, 1), kStackTargetStereoIntermediate, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        camera->SetNormalizedViewportRect(c.viewport);
        log.kinds.clear();
        log.targets.clear();
        vr.calls.clear();
        finalTarget = nullptr;
        GetCameraManager()->RenderCameras(0);
        // Both eyes.
        ASSERT_EQ(2u, log.kinds.size());
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(c.kind, log.kinds[i]);
            EXPECT_EQ(c.drawsIntoEye, log.targets[i] == eye);
            EXPECT_NE(nullptr, log.targets[i]);
        }
        EXPECT_EQ(eye, finalTarget);
        ASSERT_LE(2u, vr.calls.size());
        EXPECT_EQ("stack rendered Main", vr.calls[vr.calls.size() - 2]);
        EXPECT_EQ("finish", vr.calls.back());
    }
    log.onRender = nullptr;
}

// A multisampled stereo camera alone on the full screen draws straight into
// the eye textures where the device resolves multisampled targets of the
// module's stereo path itself; otherwise into a multisampled intermediate
// per eye, shaped like the eye textures, which the stack's end resolves into
// them (eye 0 only for a mirroring camera) before the module hears of it.
TEST_F(CameraManagerTest, MultisampledStereoEyesResolveIntoTheEyeTexturesWhereTheDeviceDoesNot)
{
    Camera* camera = MakeCamera("Main");
    camera->SetHDR(false);
    camera->SetAllowMSAA(true);
    GetCameraHostServices().qualityAntiAliasing = [] { return 4; };
    VRModuleDouble vr;
    vr.eyeTextureWidth = 64;
    vr.eyeTextureHeight = 32;
    // The module's eye textures exist on the device.
    RenderTexture* eyes[2] = {MakeTexture(64, 32, 4), MakeTexture(64, 32, 4)};
    for (int eye = 0; eye < 2; ++eye)
    {
        eyes[eye]->Create();
        vr.eyeTextures[eye] = eyes[eye];
    }
    static RenderTexture* intermediates[2];
    log.onRender = [](Camera&)
    {
        for (int eye = 0; eye < 2; ++eye)
            intermediates[eye] = GetCameraManager()->GetCurrentStackState()->GetIntermediate().textures[eye];
    };
    struct Case
    {
        const char* what;
        int path;
        bool multiviewMultisample, autoResolve, mirror, eyeMayFlip;
        int glContextLevel;
        int kind;
        // The no-resolve-surface and may-flip bits of the intermediates.
        UInt32 flags;
    };
    const Case cases[] = {
        {"single-pass path, device resolves", 2, false, true, false, true, 0, kStackTargetStereoEyeTexture, 0},
        {"single-pass path", 2, true, false, false, true, 0, kStackTargetStereoMSAAIntermediate, 0x180},
        {"array path, device resolves", 5, true, false, false, true, 0, kStackTargetStereoEyeTexture, 0},
        {"array path", 5, false, true, false, true, 0, kStackTargetStereoMSAAIntermediate, 0x180},
        {"other path", 0, false, false, false, true, 0, kStackTargetStereoEyeTexture, 0},
        {"mirror", 2, false, false, true, true, 0, kStackTargetStereoMSAAIntermediate, 0x180},
        {"eye textures that may not flip", 2, false, false, false, false, 0, kStackTargetStereoMSAAIntermediate, 0x100},
        {"eye textures that may not flip, OpenGL ES", 2, false, false, false, false, 5,
         kStackTargetStereoMSAAIntermediate, 0x180},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        vr.stereoRenderingPath = c.path;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsMultiviewMultisample = c.multiviewMultisample;
        caps.supportsMultisampleAutoResolve = c.autoResolve;
        caps.glContextLevel = c.glContextLevel;
        eyes[0]->SetCreationFlag(RenderTexture::kFlagAllowVerticalFlip, c.eyeMayFlip);
        camera->SetStereoMirrorMode(c.mirror);
        log.kinds.clear();
        log.targets.clear();
        vr.calls.clear();
        device.resolves.clear();
        intermediates[0] = intermediates[1] = nullptr;
        // The pool would hand back last case's intermediates: it does not
        // tell textures apart by the may-flip bit. The last resolve left the
        // eye 0 or 1 intermediate active; the frame goes on in the back buffer.
        RenderTexture::SetActive(nullptr, 0, -1, -1, 0);
        GetRenderBufferManager().GarbageCollect(0);
        GetCameraManager()->RenderCameras(0);
        ASSERT_FALSE(log.kinds.empty());
        EXPECT_EQ(c.kind, log.kinds[0]);
        ASSERT_LE(2u, vr.calls.size());
        EXPECT_EQ("stack rendered Main", vr.calls[vr.calls.size() - 2]);
        EXPECT_EQ("finish", vr.calls.back());
        if (c.kind == kStackTargetStereoEyeTexture)
        {
            EXPECT_EQ(eyes[0], log.targets[0]);
            EXPECT_TRUE(device.resolves.empty());
            continue;
        }
        ASSERT_NE(nullptr, intermediates[0]);
        ASSERT_NE(nullptr, intermediates[1]);
        EXPECT_EQ(intermediates[0], log.targets[0]);
        for (RenderTexture* intermediate : intermediates)
        {
            EXPECT_EQ(64, intermediate->GetWidth());
            EXPECT_EQ(32, intermediate->GetHeight());
            EXPECT_EQ(4, intermediate->GetAntiAliasing());
            // The eye textures' format, not the default.
            EXPECT_EQ(4, intermediate->GetColorFormat());
            EXPECT_EQ(c.flags, intermediate->GetCreationFlags() & 0x180u);
        }
        std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> expected;
        for (int eye = 0; eye < (c.mirror ? 1 : 2); ++eye)
            expected.push_back(
                {intermediates[eye]->GetColorSurfaceHandle().object, eyes[eye]->GetColorSurfaceHandle().object});
        EXPECT_EQ(expected, device.resolves);
    }
    log.onRender = nullptr;
}

// The first camera of a stereo stack drawn through an intermediate, when it
// clears nothing or only depth, starts from what its eye's texture holds.
TEST_F(CameraManagerTest, AStereoIntermediateStartsFromTheEyeTexture)
{
    Camera* camera = MakeCamera("Main");
    camera->SetHDR(false);
    camera->SetAllowMSAA(false);
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    VRModuleDouble vr;
    RenderTexture* eye = MakeTexture(64, 64);
    ASSERT_TRUE(eye->Create());
    vr.eyeTextures[0] = vr.eyeTextures[1] = eye;
    static std::vector<RenderTexture*> intermediates;
    intermediates.clear();
    log.onRender = [](Camera& c) { intermediates.push_back(c.GetCurrentTargetTexture()); };
    for (UInt32 flags : {UInt32(Camera::kDontClear), UInt32(Camera::kDepthOnly)})
    {
        SCOPED_TRACE(flags);
        camera->SetClearFlags(flags);
        intermediates.clear();
        device.grabs.clear();
        GetCameraManager()->RenderCameras(0);
        ASSERT_EQ(2u, intermediates.size());
        std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> expected;
        for (RenderTexture* intermediate : intermediates)
            expected.push_back({eye->GetColorSurfaceHandle().object, intermediate->GetColorSurfaceHandle().object});
        EXPECT_EQ(expected, device.grabs);
    }
    log.onRender = nullptr;
}

// A stereo stack through an intermediate (part of the screen) sizes its
// intermediate and its camera-sized built-in temporaries by the eye texture
// and the viewport, not by the screen, gives them a slice per eye where the
// eyes are slices of one array, and draws in the eye textures' format.
TEST_F(CameraManagerTest, AStereoIntermediateAndItsTemporariesTakeTheEyeTexturesShape)
{
    Camera* camera = MakeCamera("Main");
    camera->SetHDR(false);
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0.25f, 1));
    GetGraphicsCaps().supports2DArrayTextures = 1;
    VRModuleDouble vr;
    vr.eyeTextureWidth = 200;
    vr.eyeTextureHeight = 101;
    RenderTexture* eye = MakeTexture(200, 101, 4);
    vr.eyeTextures[0] = vr.eyeTextures[1] = eye;
    struct Seen
    {
        RenderTexture* target = nullptr;
        int width = 0, height = 0, volumeDepth = 0, dimension = 0, format = 0;
        bool two = false;
        int temporaryWidth = 0, temporaryHeight = 0, temporaryVolumeDepth = 0, temporaryDimension = 0;
    };
    static Seen seen;
    log.onRender = [](Camera& c)
    {
        CameraStackState* state = GetCameraManager()->GetCurrentStackState();
        RenderTexture* target = c.GetCurrentTargetTexture();
        seen.target = target;
        seen.width = target->GetWidth();
        seen.height = target->GetHeight();
        seen.volumeDepth = target->GetVolumeDepth();
        seen.dimension = target->GetDimension();
        seen.format = target->GetColorFormat();
        seen.two = state->GetIntermediate().textures[1] != nullptr;
        RenderTexture* temporary = state->GetBuiltinTemporary(kBuiltinRTDepthNormals, -1, -1, 0, 0, 0, 1, 0, 1);
        ASSERT_NE(nullptr, temporary);
        seen.temporaryWidth = temporary->GetWidth();
        seen.temporaryHeight = temporary->GetHeight();
        seen.temporaryVolumeDepth = temporary->GetVolumeDepth();
        seen.temporaryDimension = temporary->GetDimension();
    };
    struct Case
    {
        const char* what;
        int dimension;
        int volumeDepth;
        bool twoTextures;
    };
    const Case cases[] = {
        {"a texture per eye", 2, 1, true},
        {"both eyes slices of one array", 5, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        vr.eyeTextureDimension = c.dimension;
        seen = Seen();
        log.kinds.clear();
        GetCameraManager()->RenderCameras(0);
        ASSERT_FALSE(log.kinds.empty());
        EXPECT_EQ(kStackTargetStereoIntermediate, log.kinds[0]);
        ASSERT_NE(nullptr, seen.target);
        EXPECT_NE(eye, seen.target);
        // 200 x 0.25 and 101 x 1; the screen would give 25 x 100.
        EXPECT_EQ(50, seen.width);
        EXPECT_EQ(101, seen.height);
        EXPECT_EQ(c.dimension, seen.dimension);
        EXPECT_EQ(c.volumeDepth, seen.volumeDepth);
        EXPECT_EQ(c.twoTextures, seen.two);
        EXPECT_EQ(4, seen.format);
        EXPECT_EQ(50, seen.temporaryWidth);
        EXPECT_EQ(101, seen.temporaryHeight);
        EXPECT_EQ(c.volumeDepth, seen.temporaryVolumeDepth);
        EXPECT_EQ(c.dimension, seen.temporaryDimension);
    }
    log.onRender = nullptr;
}
