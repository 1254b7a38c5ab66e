#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/object/BatchDelete.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/RecordingOcclusionModule.h"

namespace camera_culling_tests
{
using scene_test::SceneTestRenderer;

// A camera at the origin looking down +z (near 0.3, far 1000) over a scene
// of small boxes; every hook the cull reaches is reset afterwards.
class CameraCullingTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        if (GetRendererScene() == nullptr)
        {
            InitializeRendererScene();
            ownsScene = true;
        }
        scene = GetRendererScene();
        GetCameraCullingServices() = CameraCullingServices();
        camera = MakeCamera("Camera");
    }
    void TearDown() override
    {
        for (std::unique_ptr<SceneTestRenderer>& renderer : renderers)
            renderer->LeaveScene();
        renderers.clear();
        GetCameraCullingServices() = CameraCullingServices();
        if (ownsScene)
            CleanupRendererScene();
        CameraTest::TearDown();
    }

    SceneTestRenderer* AddBox(const Vector3f& center, int layer = 0, UInt32 extraFlags = 0, int type = 1)
    {
        renderers.push_back(std::make_unique<SceneTestRenderer>(type, scene));
        SceneTestRenderer* renderer = renderers.back().get();
        renderer->layer = layer;
        renderer->id = InstanceID(renderers.size());
        renderer->RefreshSceneState();
        const int handle = renderer->GetSceneHandle();
        scene->GetBounds()[handle] = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        scene->GetNodes()[handle].flags |= extraFlags;
        return renderer;
    }

    // The renderers the cull found, over every list in list order.
    static std::vector<BaseRenderer*> Visible(const CullResults& results)
    {
        std::vector<BaseRenderer*> out;
        for (int list = 0; list < kCullingListCount; ++list)
            for (int k = 0; k < results.visible.visibleCount[list]; ++k)
                out.push_back(results.sceneInput.lists[list].nodes[results.visible.visible[list][k]].renderer);
        return out;
    }
    static bool Contains(const std::vector<BaseRenderer*>& list, const BaseRenderer* renderer)
    {
        return std::find(list.begin(), list.end(), renderer) != list.end();
    }

    RendererScene* scene = nullptr;
    bool ownsScene = false;
    Camera* camera = nullptr;
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
};

TEST_F(CameraCullingTest, FindsTheBoxesInsideTheFrustumAndTheCullingMask)
{
    SceneTestRenderer* ahead = AddBox(Vector3f(0, 0, 10));
    SceneTestRenderer* behind = AddBox(Vector3f(0, 0, -10));
    SceneTestRenderer* aside = AddBox(Vector3f(100, 0, 10));
    SceneTestRenderer* beyondFar = AddBox(Vector3f(0, 0, 1002));
    SceneTestRenderer* maskedOut = AddBox(Vector3f(0, 0, 10), 3);
    camera->SetCullingMask(~(1u << 3));

    LogCapture log;
    CullResults results;
    camera->Cull(results, 0);

    ASSERT_TRUE(results.isValid);
    const std::vector<BaseRenderer*> visible = Visible(results);
    EXPECT_TRUE(Contains(visible, ahead));
    EXPECT_FALSE(Contains(visible, behind));
    EXPECT_FALSE(Contains(visible, aside));
    EXPECT_FALSE(Contains(visible, beyondFar));
    EXPECT_FALSE(Contains(visible, maskedOut));
    // Occlusion culling is asked for by default, but there is no module.
    EXPECT_FALSE(results.useOcclusion);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_FALSE(camera->IsCulling());
    EXPECT_TRUE(results.cullShadowCasters);
    ASSERT_NE(nullptr, results.shadowCullData);
    EXPECT_FLOAT_EQ(1000.0f, results.shadowCullData->shadowDistance);
}

// With stable-fit shadows the shadow range is culled by a sphere pushed
// ahead of the camera; any other projection keeps no sphere. A bent
// projection is replaced by the plain perspective of the camera's values.
TEST_F(CameraCullingTest, ShadowCullDataHoldsTheShadowSphereAndAPlainProjection)
{
    static int projection = 1;
    CameraCullingServices& services = GetCameraCullingServices();
    services.qualityShadowDistance = [] { return 50.0f; };
    services.qualityShadowProjection = [] { return projection; };
    LogCapture log;
    {
        CullResults results;
        camera->Cull(results, 0);
        ASSERT_NE(nullptr, results.shadowCullData);
        const ShadowCullData& data = *results.shadowCullData;
        const float h = 0.4f * (1.0f - 60.0f / 180.0f);
        EXPECT_TRUE(data.useSphereCulling);
        EXPECT_NEAR(data.viewDir.z, 1.0f, 1e-6f);
        EXPECT_NEAR(data.shadowCullCenter.z, h * 50.0f, 1e-4f);
        EXPECT_NEAR(data.shadowCullRadius, (1.0f - h) * 50.0f, 1e-4f);
        EXPECT_NEAR(data.shadowCullSquareRadius, data.shadowCullRadius * data.shadowCullRadius, 1e-2f);
    }
    projection = 0;
    // An oblique near plane: the far corners do not follow the near ones.
    Matrix4x4f bent;
    bent.SetPerspective(60.0f, camera->GetAspect(), 0.3f, 1000.0f);
    bent.Get(2, 1) = 0.5f;
    camera->SetProjectionMatrix(bent);
    CullResults results;
    camera->Cull(results, 0);
    ASSERT_NE(nullptr, results.shadowCullData);
    const ShadowCullData& data = *results.shadowCullData;
    EXPECT_FALSE(data.useSphereCulling);
    EXPECT_EQ(data.shadowCullRadius, 1e15f);
    Matrix4x4f plain;
    plain.SetPerspective(60.0f, camera->GetAspect(), 0.3f, 1000.0f);
    Matrix4x4f plainInverse;
    Matrix4x4f::Invert(plain * camera->GetWorldToCameraMatrix(), plainInverse);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(data.clipToWorld.GetPtr()[i], plainInverse.GetPtr()[i], 1e-3f) << i;
    projection = 1;
}

// Under memory pressure the per-frame culling blocks may not be had: the cull
// still ends (reported by the allocator), finds nothing visible and leaves the
// camera ready for the next one, which sees the renderers again.
TEST_F(CameraCullingTest, ACullWhoseBlocksCannotBeHadFindsNothingAndTheNextOneDoes)
{
    EnsureMemorySystemStarted();
    SceneTestRenderer* ahead = AddBox(Vector3f(0, 0, 10));
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemTempJobAlloc);
        CullResults results;
        camera->Cull(results, 0);
        EXPECT_TRUE(results.isValid);
        EXPECT_TRUE(Visible(results).empty());
        EXPECT_EQ(nullptr, results.shadowCullData);
        EXPECT_FALSE(log.messages.empty());
        EXPECT_FALSE(camera->IsCulling());
    }
    CullResults results;
    camera->Cull(results, 0);
    EXPECT_TRUE(Contains(Visible(results), ahead));
}

TEST_F(CameraCullingTest, CullingFromInsideItsOwnCullIsRefused)
{
    static Camera* target;
    static CullResults* inner;
    target = camera;
    CullResults innerResults;
    inner = &innerResults;
    GetCameraCullingServices().cullCullingGroups = [](Camera&, const CullingParameters&) { target->Cull(*inner, 0); };
    AddBox(Vector3f(0, 0, 10));

    LogCapture log;
    CullResults results;
    camera->Cull(results, 0);

    EXPECT_TRUE(results.isValid);
    EXPECT_EQ(1u, Visible(results).size());
    EXPECT_FALSE(innerResults.isValid);
    EXPECT_TRUE(Visible(innerResults).empty());
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("Recursive culling with the same camera is not possible.", log.messages[0].text);
    EXPECT_EQ(kLogTypeError, log.messages[0].type);
}

TEST_F(CameraCullingTest, CamerasCullingEachOtherFromPreCullStopAtABoundedDepth)
{
    static Camera* cameras[2];
    static int preCulls;
    cameras[0] = camera;
    cameras[1] = MakeCamera("Other");
    preCulls = 0;
    GetCameraHostServices().isScriptingRunning = [] { return true; };
    // Each camera's pre-cull culls the other one, which would never end.
    GetCameraHostServices().raisePreCull = [](Camera& c)
    {
        ++preCulls;
        CullResults inner;
        (&c == cameras[0] ? cameras[1] : cameras[0])->Cull(inner, 0);
    };
    AddBox(Vector3f(0, 0, 10));

    LogCapture log;
    CullResults results;
    camera->Cull(results, 0);
    GetCameraHostServices().raisePreCull = nullptr;
    GetCameraHostServices().isScriptingRunning = nullptr;

    EXPECT_TRUE(results.isValid);
    EXPECT_EQ(1u, Visible(results).size());
    EXPECT_EQ(8, preCulls);
    EXPECT_EQ(1, log.CountMessages("Culling is nested too deep", kLogTypeError));
    EXPECT_FALSE(camera->IsCulling());
    EXPECT_FALSE(cameras[1]->IsCulling());
}

TEST_F(CameraCullingTest, ACameraDisabledByItsPreCullIsCulledOnlyWhenAskedToCullDisabledCameras)
{
    static Camera* target;
    target = camera;
    GetCameraHostServices().isScriptingRunning = [] { return true; };
    GetCameraHostServices().raisePreCull = [](Camera& c)
    {
        EXPECT_EQ(target, &c);
        c.SetEnabled(false);
    };
    AddBox(Vector3f(0, 0, 10));

    CullResults plain;
    camera->Cull(plain, 0);
    EXPECT_FALSE(plain.isValid);
    EXPECT_TRUE(Visible(plain).empty());

    CullResults forced;
    camera->Cull(forced, CameraCullingRequest::kCullDisabled);
    EXPECT_TRUE(forced.isValid);
    EXPECT_EQ(1u, Visible(forced).size());

    // A camera that is invalid to render culls nothing: silently for a
    // viewport off the screen (a camera hidden on purpose), with one warning
    // for planes the projection divides by zero with, however many frames.
    camera->SetEnabled(true);
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0, 0));
    {
        LogCapture log;
        CullResults invalid;
        camera->Cull(invalid, CameraCullingRequest::kCullDisabled);
        EXPECT_FALSE(invalid.isValid);
        EXPECT_TRUE(log.messages.empty());
    }
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    camera->SetNear(4.0f);
    camera->SetFar(4.0f);
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        CullResults invalid;
        camera->Cull(invalid, CameraCullingRequest::kCullDisabled);
        EXPECT_FALSE(invalid.isValid);
    }
    EXPECT_EQ(1, log.CountMessages("is not drawn: its far clip plane 4 is not beyond its near clip plane 4",
                                   kLogTypeWarning));
    EXPECT_EQ(1u, log.messages.size());
}

TEST_F(CameraCullingTest, LayerCullDistancesArePlanarFromTheFarPlaneOrSphericalFromTheCamera)
{
    // Layer 2 limited to 5 units; every other layer left at 0. A box 4.8
    // ahead and 2 to the side is within 5 plane-wise but not sphere-wise.
    struct Case
    {
        bool spherical;
        float layer2Distance;
        bool nearBoxVisible; // layer 2, 4 ahead
        bool sideBoxVisible; // layer 2, (2, 0, 4.8): 5.2 from the camera
        bool farBoxVisible;  // layer 0, 900 ahead: the far plane or no limit
    };
    const Case cases[] = {
        {false, 5.0f, true, true, true},
        {true, 5.0f, true, false, true},
        {false, 0.0f, true, true, true},
        {true, 0.0f, true, true, true},
    };
    SceneTestRenderer* nearBox = AddBox(Vector3f(0, 0, 4), 2);
    SceneTestRenderer* sideBox = AddBox(Vector3f(2, 0, 4.8f), 2);
    SceneTestRenderer* farBox = AddBox(Vector3f(0, 0, 900), 0);
    SceneTestRenderer* planarOut = AddBox(Vector3f(0, 0, 20), 2);
    for (const Case& c : cases)
    {
        float distances[Camera::kLayerCount] = {};
        distances[2] = c.layer2Distance;
        camera->SetLayerCullDistances(distances);
        camera->SetLayerCullSpherical(c.spherical);
        CullResults results;
        camera->Cull(results, 0);
        ASSERT_TRUE(results.isValid);
        const std::vector<BaseRenderer*> visible = Visible(results);
        SCOPED_TRACE(c.spherical ? "spherical" : "planar");
        SCOPED_TRACE(c.layer2Distance);
        EXPECT_EQ(c.nearBoxVisible, Contains(visible, nearBox));
        EXPECT_EQ(c.sideBoxVisible, Contains(visible, sideBox));
        EXPECT_EQ(c.farBoxVisible, Contains(visible, farBox));
        EXPECT_EQ(c.layer2Distance == 0.0f, Contains(visible, planarOut));

        const CullingParameters& p = results.parameters;
        EXPECT_EQ(c.spherical ? kLayerCullSpherical : kLayerCullPlanar, p.layerCullMode);
        if (c.spherical)
            EXPECT_EQ(c.layer2Distance, p.layerCullDistances[2]);
        else
        {
            // The w of a far plane at the distance; 0 means the far plane.
            const float farW = p.cullingPlanes[kCullingFarPlane].distance;
            EXPECT_NEAR(farW, p.layerCullDistances[0], 1e-3f);
            EXPECT_NEAR(c.layer2Distance == 0.0f ? farW : farW - 1000.0f + 5.0f, p.layerCullDistances[2], 1e-3f);
        }
    }
}

TEST_F(CameraCullingTest, ShadowsOnlyNodesAreNeverVisibleButStayInTheCullingLists)
{
    AddBox(Vector3f(0, 0, 10));
    SceneTestRenderer* shadowsOnly = AddBox(Vector3f(0, 0, 12), 0, SceneNode::kSkipCullingMask);
    CullResults results;
    camera->Cull(results, 0);
    ASSERT_TRUE(results.isValid);
    EXPECT_FALSE(Contains(Visible(results), shadowsOnly));
    int inLists = 0;
    for (const CullingNodeList& list : results.sceneInput.lists)
        for (int i = 0; i < list.count; ++i)
            inLists += list.nodes[i].renderer == shadowsOnly;
    EXPECT_EQ(1, inLists);
}

TEST_F(CameraCullingTest, LightCullingIsScheduledOnlyWithLightsOrHandlers)
{
    struct Case
    {
        int lights;
        bool handlers;
        bool scheduled;
    };
    const Case cases[] = {{0, false, false}, {2, false, true}, {0, true, true}};
    static int lightCount;
    static bool handlers;
    static int schedules;
    static int shadows;
    CameraCullingServices& services = GetCameraCullingServices();
    services.lightCount = [] { return lightCount; };
    services.hasLightCullingHandlers = [] { return handlers; };
    services.qualityShadows = [] { return shadows; };
    services.scheduleLightCulling = [](CullResults& results)
    {
        ++schedules;
        EXPECT_EQ(shadows != 0, results.mainLightShadows);
    };
    for (const Case& c : cases)
        for (int quality : {0, 2})
        {
            lightCount = c.lights;
            handlers = c.handlers;
            shadows = quality;
            schedules = 0;
            CullResults results;
            camera->Cull(results, 0);
            EXPECT_EQ(c.scheduled ? 1 : 0, schedules) << c.lights << " " << c.handlers;
            EXPECT_EQ(!c.scheduled, results.hasNoLights);
        }
}

// Shadow casters are culled after the lights, while the scene is held, and
// only when the quality level has shadows.
TEST_F(CameraCullingTest, ShadowCastersAreCulledAfterTheLightsWhenTheQualityHasShadows)
{
    static int shadows;
    static std::vector<std::string> calls;
    CameraCullingServices& services = GetCameraCullingServices();
    services.lightCount = [] { return 1; };
    services.qualityShadows = [] { return shadows; };
    services.scheduleLightCulling = [](CullResults&) { calls.push_back("lights"); };
    services.cullShadowCasters = [](CullResults& results)
    {
        EXPECT_NE(nullptr, results.shadowCullData);
        calls.push_back("casters");
    };
    for (int quality : {0, 2})
    {
        SCOPED_TRACE(quality);
        shadows = quality;
        calls.clear();
        CullResults results;
        camera->Cull(results, 0);
        EXPECT_EQ(quality != 0 ? (std::vector<std::string>{"lights", "casters"}) : (std::vector<std::string>{"lights"}),
                  calls);
    }
    services.cullShadowCasters = nullptr;
}

TEST_F(CameraCullingTest, GatheringCollectsWillRenderRenderersAndTypeHandlerListsInListOrder)
{
    static std::vector<BaseRenderer*> handled;
    static int handlerCalls;
    handled.clear();
    handlerCalls = 0;
    static Camera* target;
    target = camera;
    auto handler = [](BaseRenderer* const* renderers, int count, Camera* c, const Matrix4x4f* view)
    {
        ++handlerCalls;
        EXPECT_EQ(target, c);
        EXPECT_NE(nullptr, view);
        handled.assign(renderers, renderers + count);
    };
    GetVisibleRendererCallbacks(4).Register(handler);

    SceneTestRenderer* plain = AddBox(Vector3f(0, 0, 10));
    SceneTestRenderer* wants = AddBox(Vector3f(0, 0, 11), 0, SceneNode::kWillRenderObject);
    SceneTestRenderer* typed = AddBox(Vector3f(0, 0, 12), 0, 0, 4);
    SceneTestRenderer* both = AddBox(Vector3f(0, 0, 13), 0, SceneNode::kWillRenderObject, 4);
    SceneTestRenderer* hidden = AddBox(Vector3f(0, 0, -13), 0, SceneNode::kWillRenderObject, 4);

    CullResults results;
    camera->Cull(results, 0);
    GetVisibleRendererCallbacks(4).Unregister(handler);

    ASSERT_TRUE(results.isValid);
    EXPECT_EQ(std::vector<BaseRenderer*>({wants, both}),
              std::vector<BaseRenderer*>(results.willRenderObject.begin(), results.willRenderObject.end()));
    EXPECT_EQ(std::vector<BaseRenderer*>({typed, both}),
              std::vector<BaseRenderer*>(results.visibleByType[4].begin(), results.visibleByType[4].end()));
    EXPECT_EQ(1, handlerCalls);
    EXPECT_EQ(std::vector<BaseRenderer*>({typed, both}), handled);
    EXPECT_TRUE(results.visibleByType[1].empty()) << "no handler for type 1";
    (void)plain;
    (void)hidden;
}

TEST_F(CameraCullingTest, TheManagersFrameWalkRendersWhatTheCullFound)
{
    static std::vector<size_t> visibleCounts;
    visibleCounts.clear();
    GetCameraRenderSeams().render = [](Camera&, CullResults& results, int)
    {
        EXPECT_TRUE(results.isValid);
        visibleCounts.push_back(Visible(results).size());
    };
    AddBox(Vector3f(0, 0, 10));
    AddBox(Vector3f(0, 0, 20));
    AddBox(Vector3f(0, 0, -20));
    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ(std::vector<size_t>({2}), visibleCounts);
}

TEST_F(CameraCullingTest, LODGroupsShowTheLevelTheCameraDistanceSelects)
{
    // Heights 0.6 / 0.3 / 0.1 with size 1 at fov 60: level 0 up to d ~ 1.443,
    // level 1 up to ~ 2.887, level 2 up to ~ 8.66, culled beyond.
    const bool ownsManager = GetLODGroupManagerPtr() == nullptr;
    InitializeLODGroupManager();
    LODGroupManager& manager = GetLODGroupManager();
    LODGroupDesc desc;
    desc.lodCount = 3;
    desc.levels[0] = {0.6f, 0.0f};
    desc.levels[1] = {0.3f, 0.0f};
    desc.levels[2] = {0.1f, 0.0f};
    struct Case
    {
        float distance;
        int level; // -1: culled
    };
    const Case cases[] = {{1.2f, 0}, {2.0f, 1}, {5.0f, 2}, {9.0f, -1}};
    camera->SetFar(100.0f);
    for (const Case& c : cases)
    {
        const Vector3f centre(0, 0, c.distance);
        const int group = manager.AddGroup(nullptr, desc, centre, 1.0f);
        ASSERT_GT(group, 0);
        SceneTestRenderer* levels[3];
        for (int level = 0; level < 3; ++level)
        {
            levels[level] = AddBox(centre, 0, UInt32(group));
            scene->GetNodes()[levels[level]->GetSceneHandle()].lodMask = UInt8(1u << level);
        }
        SceneTestRenderer* ungrouped = AddBox(centre);
        CullResults results;
        camera->Cull(results, 0);
        const std::vector<BaseRenderer*> visible = Visible(results);
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(level == c.level, Contains(visible, levels[level])) << c.distance << " level " << level;
        EXPECT_TRUE(Contains(visible, ungrouped)) << c.distance;
        ASSERT_GE(results.lodDataCount, 1);
        // Outside a cross-fade a shown level carries no fade.
        if (c.level >= 0)
        {
            EXPECT_EQ(0.0f, GetSceneNodeLODFade(scene->GetNodes()[levels[c.level]->GetSceneHandle()], results.lodData,
                                                results.lodDataCount));
        }
        for (SceneTestRenderer* renderer : {levels[0], levels[1], levels[2], ungrouped})
            renderer->LeaveScene();
        manager.RemoveGroup(group);
        // A camera's selection is reused for a millisecond: start afresh.
        manager.RemoveCamera(camera);
    }
    if (ownsManager)
        CleanupLODGroupManager();
}

// A destroyed hierarchy's destructors run on the batch-delete thread; the
// camera's LOD data, which the main thread reads, goes before that.
TEST_F(CameraCullingTest, ADestroyedCameraLeavesTheLODManagerOnTheDestroyingThread)
{
    const bool ownsManager = GetLODGroupManagerPtr() == nullptr;
    InitializeLODGroupManager();
    LODGroupManager& manager = GetLODGroupManager();
    const int before = manager.GetCameraCount();
    manager.UpdateCamera(CameraLODParameters(), camera, 0.0f);
    ASSERT_EQ(before + 1, manager.GetCameraCount());
    const bool ownsThread = !IsBatchDeleteThreadRunning();
    if (ownsThread)
        StartBatchDeleteThread();
    DestroyGameObjectHierarchy(camera->GetGameObject());
    camera = nullptr;
    EXPECT_EQ(before, manager.GetCameraCount());
    if (ownsThread)
        StopBatchDeleteThread();
    if (ownsManager)
        CleanupLODGroupManager();
}

TEST_F(CameraCullingTest, ParametersFromPlanesKeepTheViewAndDropLayerCulling)
{
    CullResults results;
    camera->Cull(results, 0);
    Plane planes[2] = {Plane(Vector3f(1, 0, 0), 1.0f), Plane(Vector3f(0, 1, 0), 2.0f)};
    CullingParameters shadow;
    InitCullingParametersFromPlanes(shadow, results.parameters, planes, 2, 0x5u);
    EXPECT_EQ(2, shadow.cullingPlaneCount);
    EXPECT_EQ(2.0f, shadow.cullingPlanes[1].distance);
    EXPECT_EQ(0x5u, shadow.cullingMask);
    EXPECT_EQ(kLayerCullNone, shadow.layerCullMode);
    EXPECT_EQ(results.parameters.viewportPixelHeight, shadow.viewportPixelHeight);
    EXPECT_EQ(100, shadow.viewportPixelHeight);
    EXPECT_EQ(results.parameters.lodFieldOfView, shadow.lodFieldOfView);
}

// With an occlusion module, a camera manager frame rebuilds the flagged
// static section from the occlusion data (each static renderer at its index,
// an empty slot for an id no live renderer has), the cull queries the module
// for the static list and lets it cull the dynamic one; a failed query turns
// occlusion off for that cull alone, so the static list is frustum culled.
// With three workers the queries split into six jobs with five extra buffers.
class OcclusionCameraCullingTest : public CameraCullingTest
{
protected:
    void SetUp() override
    {
        CameraCullingTest::SetUp();
        settings = CreateObject<GraphicsSettings>();
        // Any manager stands in the settings slot: the module resolves the
        // data from it.
        GetManagerTable().managers[kOcclusionCullingSettings] = settings;
        occlusion.settings = settings;
        settingsScene.emplace(*settings);
        GetCameraRenderSeams().render = [](Camera&, CullResults& results, int)
        {
            gSeen.push_back(Visible(results));
            gUsedOcclusion.push_back(results.useOcclusion);
        };
        gSeen.clear();
        gUsedOcclusion.clear();
    }
    void TearDown() override
    {
        GetManagerTable().managers[kOcclusionCullingSettings] = nullptr;
        scene->ClearStaticSection();
        settingsScene.reset();
        Object::Delete(settings);
        CameraCullingTest::TearDown();
    }

    // The static rebuild moves nodes about: lists compare as sets.
    static std::vector<BaseRenderer*> Sorted(std::vector<BaseRenderer*> list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    static inline std::vector<std::vector<BaseRenderer*>> gSeen;
    static inline std::vector<bool> gUsedOcclusion;
    test_support::RecordingOcclusionModule occlusion;
    GraphicsSettings* settings = nullptr;
    // The active scene owns the settings, as a loaded scene would.
    std::optional<test_support::OcclusionSettingsScene> settingsScene;
};

TEST_F(OcclusionCameraCullingTest, TheStaticListIsCulledByTheModuleUnlessAQueryFails)
{
    SceneTestRenderer* ahead = AddBox(Vector3f(0, 0, 10));
    SceneTestRenderer* aheadToo = AddBox(Vector3f(0, 1, 10));
    SceneTestRenderer* behind = AddBox(Vector3f(0, 0, -10));
    SceneTestRenderer* dynamic = AddBox(Vector3f(1, 0, 10));
    SceneTestRenderer* hidden = AddBox(Vector3f(-1, 0, 10));
    // Static slot 1 names a renderer that is gone.
    occlusion.staticRendererIDs = {aheadToo->id, 99, ahead->id, behind->id};
    // The module sees slots 0 and 3 and the empty one; it hides slot 2.
    occlusion.visibleStatic = {0, 1, 3};
    occlusion.hiddenDynamic = {hidden};

    scene->SetNeedsStaticRebuild(true);
    GetCameraManager()->RenderCameras(0);
    ASSERT_EQ(1u, gSeen.size());
    EXPECT_FALSE(scene->NeedsStaticRebuild());
    ASSERT_EQ(4, scene->GetStaticCount());
    EXPECT_EQ(aheadToo, scene->GetNodes()[0].renderer);
    EXPECT_EQ(nullptr, scene->GetNodes()[1].renderer);
    EXPECT_EQ(ahead, scene->GetNodes()[2].renderer);
    EXPECT_EQ(behind, scene->GetNodes()[3].renderer);
    for (const SceneTestRenderer* r : {aheadToo, ahead, behind, dynamic, hidden})
        EXPECT_EQ(r, scene->GetNodes()[r->GetSceneHandle()].renderer);
    EXPECT_EQ(1, occlusion.liveStates);
    // No workers: one query over the cull's own buffer.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}}), occlusion.queries);
    EXPECT_EQ(1, occlusion.merges);
    EXPECT_TRUE(gUsedOcclusion[0]);
    // The static list as the module saw it, less the empty slot.
    EXPECT_EQ(Sorted({aheadToo, behind, dynamic}), Sorted(gSeen[0]));
    EXPECT_GT(occlusion.cullNodeCalls, 0);
    EXPECT_EQ(0, occlusion.liveBuffers) << "the cull's buffer goes with its results";

    // A failed query: the frustum culls the static list, the dynamic list
    // too.
    occlusion.failingJob = 0;
    GetCameraManager()->RenderCameras(0);
    ASSERT_EQ(2u, gSeen.size());
    EXPECT_FALSE(gUsedOcclusion[1]);
    EXPECT_EQ(Sorted({aheadToo, ahead, dynamic, hidden}), Sorted(gSeen[1]));
    EXPECT_EQ(0, occlusion.liveBuffers);

    // Three workers: six jobs, one failing, and every extra buffer released.
    CreateJobQueue("Occlusion Test Jobs", "Worker Thread", 3);
    for (int failing : {-1, 4})
    {
        SCOPED_TRACE(failing);
        occlusion.failingJob = failing;
        occlusion.queries.clear();
        gSeen.clear();
        gUsedOcclusion.clear();
        GetCameraManager()->RenderCameras(0);
        ASSERT_EQ(1u, gSeen.size());
        std::vector<std::pair<int, int>> queries = occlusion.queries;
        std::sort(queries.begin(), queries.end());
        EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}}), queries);
        EXPECT_EQ(failing == -1, gUsedOcclusion[0]);
        EXPECT_EQ(failing == -1 ? Sorted({aheadToo, behind, dynamic}) : Sorted({aheadToo, ahead, dynamic, hidden}),
                  Sorted(gSeen[0]));
        EXPECT_EQ(0, occlusion.liveBuffers);
    }
    DestroyJobQueue();

    // Dropping the data releases the visibility state.
    scene->ClearStaticSection();
    EXPECT_EQ(0, occlusion.liveStates);
    EXPECT_EQ(0, scene->GetStaticCount());
}

// A camera that does not use occlusion culling never asks the module.
TEST_F(OcclusionCameraCullingTest, ACameraWithoutOcclusionCullingNeverQueries)
{
    SceneTestRenderer* ahead = AddBox(Vector3f(0, 0, 10));
    occlusion.staticRendererIDs = {ahead->id};
    scene->SetNeedsStaticRebuild(true);
    camera->SetUseOcclusionCulling(false);
    GetCameraManager()->RenderCameras(0);
    ASSERT_EQ(1u, gSeen.size());
    EXPECT_EQ(1, scene->GetStaticCount());
    EXPECT_TRUE(occlusion.queries.empty());
    EXPECT_FALSE(gUsedOcclusion[0]);
    EXPECT_EQ(std::vector<BaseRenderer*>{ahead}, gSeen[0]);
}
} // namespace camera_culling_tests
