/*
 * Runs Camera::Cull with the camera culling services installed and checks what reaches each of
 * them: the camera's own renderer list, the culling groups and the light culling callbacks. The
 * fixture builds the renderer scene and the culling groups, fills the services table, and makes a
 * camera that the tests then cull directly. Results come back through a CullResults, through the
 * groups' own visibility, or through the inputs a callback saw. The services, the scene, the
 * callback registry and the quality hooks are program-wide, so what a test installs or registers
 * has to be taken out again.
 */
#include <algorithm>
#include <vector>

#include "Classes/AppController/CameraCullingAdapters.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "Runtime/CullingGroup/CullingGroup.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/QualitySettings.h"

namespace camera_culling_adapters_tests
{
using scene_test::SceneTestRenderer;

// A camera at the origin looking down +z with the program's culling
// services installed.
class CameraCullingAdaptersTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // Read before the scene is initialized, because afterwards the pointer no longer tells
        // whether a scene was there already. TearDown cleans up only a scene that this fixture
        // brought up.
        ownsScene = GetRendererScene() == nullptr;
        InitializeRendererScene();
        InitializeCullingGroups();
        // The table is emptied first, so a pointer left by earlier code cannot pass for one that
        // the install call set.
        GetCameraCullingServices() = CameraCullingServices();
        InstallCameraCullingServices();
        camera = MakeCamera("Camera");
    }
    void TearDown() override
    {
        // The services go first, so no cull can reach the culling groups through them once those
        // are cleaned up.
        UninstallCameraCullingServices();
        CleanupCullingGroups();
        CameraTest::TearDown();
        if (ownsScene)
            CleanupRendererScene();
    }

    // A one-frame renderer of the camera; the camera's list owns it.
    SceneTestRenderer* AddIntermediate(const Vector3f& centre)
    {
        SceneTestRenderer* renderer = new SceneTestRenderer(1, nullptr);
        renderer->m_WorldAABB = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
        camera->GetIntermediateRenderers().Add(renderer);
        return renderer;
    }

    bool ownsScene = false;
    Camera* camera = nullptr;
};

TEST_F(CameraCullingAdaptersTest, TheCamerasOneFrameRenderersAreCulledInTheCameraList)
{
    // With the camera at the origin looking down +z, z = 10 lies ahead of it and z = -10 behind
    // it.
    SceneTestRenderer* ahead = AddIntermediate(Vector3f(0, 0, 10));
    SceneTestRenderer* behind = AddIntermediate(Vector3f(0, 0, -10));
    CullResults results;
    camera->Cull(results, 0);
    ASSERT_TRUE(results.isValid);
    const CullingNodeList& list = results.sceneInput.lists[kCullingListCamera];
    // Culling leaves the input list whole: both renderers stay in it, and only the visible list is
    // shorter.
    ASSERT_EQ(2, list.count);
    std::vector<BaseRenderer*> visible;
    // The visible entries are indexes into list.nodes, not renderers, so each one is mapped back
    // through its node before comparing.
    for (int k = 0; k < results.visible.visibleCount[kCullingListCamera]; ++k)
        visible.push_back(list.nodes[results.visible.visible[kCullingListCamera][k]].renderer);
    EXPECT_EQ(std::vector<BaseRenderer*>{ahead}, visible);
    EXPECT_NE(nullptr, behind);
}

TEST_F(CameraCullingAdaptersTest, CullingGroupsOfTheCameraAreCulledByItsFrustum)
{
    CullingGroup* mine = CreateCullingGroup(nullptr);
    CullingGroup* other = CreateCullingGroup(nullptr);
    mine->SetTargetCamera(camera->GetInstanceID());
    // Any ID other than the camera's own would do here; adding one gives a target that this cull
    // does not serve.
    other->SetTargetCamera(camera->GetInstanceID() + 1);
    const Sphere spheres[2] = {Sphere(Vector3f(0, 0, 10), 1.0f), Sphere(Vector3f(0, 0, -10), 1.0f)};
    // Each group gets an array of its own, and both arrays stay in scope until the groups are
    // destroyed at the end of the test.
    Sphere mineSpheres[2] = {spheres[0], spheres[1]};
    Sphere otherSpheres[2] = {spheres[0], spheres[1]};
    mine->SetBoundingSpheres(mineSpheres, 2, nullptr);
    other->SetBoundingSpheres(otherSpheres, 2, nullptr);
    mine->SetBoundingSphereCount(2);
    other->SetBoundingSphereCount(2);

    CullResults results;
    camera->Cull(results, 0);

    // Sphere 0 spans z 9 to 11 and is ahead of the camera; sphere 1 spans -11 to -9 and lies
    // wholly behind it.
    EXPECT_TRUE(mine->IsVisible(0));
    EXPECT_FALSE(mine->IsVisible(1));
    // Another camera's group is never made visible by this cull.
    EXPECT_FALSE(other->IsVisible(0));
    DestroyCullingGroup(mine);
    DestroyCullingGroup(other);
}

TEST_F(CameraCullingAdaptersTest, LightCullingRunsForHandlersAndReadsTheCameraView)
{
    // No lights: nothing is culled unless a handler is registered (a module
    // linked into this program, such as the particle lights, may have one).
    {
        CullResults results;
        camera->Cull(results, 0);
        const bool handlers = GetCameraCullingServices().hasLightCullingHandlers();
        // Both checks follow the handler state found at run time: without handlers the cull
        // reports no lights and leaves the light results null, with one it does neither.
        EXPECT_EQ(!handlers, results.hasNoLights);
        EXPECT_EQ(!handlers, GetCullResultsLights(results) == nullptr);
    }
    // The callback is a lambda without captures, so it can reach only statics. The counter is set
    // to zero below because statics keep their value if the test runs again in the same process.
    static int calls;
    static LightCullCameraInputs seen;
    calls = 0;
    LightCullingCallback callback = [](const LightCullCameraInputs& inputs, int, std::vector<CameraLightRecord>&)
    {
        ++calls;
        seen = inputs;
        return 0;
    };
    RegisterLightCullingCallback(callback);
    // Moved off the origin, so that the position the callback sees must come from this camera's
    // transform and not from a zero default.
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(1, 2, 3));
    CullResults results;
    camera->Cull(results, 0);
    // Unregistered before the checks: a failing ASSERT returns from the test at once and would
    // leave the callback registered for later tests.
    UnregisterLightCullingCallback(callback);

    EXPECT_FALSE(results.hasNoLights);
    ASSERT_NE(nullptr, GetCullResultsLights(results));
    EXPECT_TRUE(GetCullResultsLights(results)->records.empty());
    // The number of calls per cull is left open; at least one is required.
    EXPECT_GE(calls, 1);
    EXPECT_EQ(Vector3f(1, 2, 3), seen.position);
    // Only the position was changed, so the view still points down +z.
    EXPECT_NEAR(1.0f, seen.forward.z, 1e-5f);
    EXPECT_EQ(6, seen.cullingPlaneCount);
    EXPECT_FLOAT_EQ(camera->GetNear(), seen.nearDistance);
    EXPECT_FLOAT_EQ(camera->GetFar(), seen.farDistance);
}

TEST_F(CameraCullingAdaptersTest, InstallingAndRemovingCoverEveryCullingSeam)
{
    // Held by reference, so the same name shows the filled table here and the emptied one after
    // the uninstall below.
    const CameraCullingServices& services = GetCameraCullingServices();
    EXPECT_NE(nullptr, services.cullCullingGroups);
    EXPECT_NE(nullptr, services.fillCameraRendererList);
    EXPECT_NE(nullptr, services.lightCount);
    EXPECT_NE(nullptr, services.hasLightCullingHandlers);
    EXPECT_NE(nullptr, services.scheduleLightCulling);
    EXPECT_NE(nullptr, services.lightmapMode);
    EXPECT_NE(nullptr, GetCameraHostServices().raisePreCull);
    // Without lightmap settings the mode is the default, not 1.
    EXPECT_EQ(0, services.lightmapMode());
    // The quality level's LOD settings reach the LOD group manager.
    const bool ownsManager = GetLODGroupManagerPtr() == nullptr;
    InitializeLODGroupManager();
    GetQualitySettingsHooks().setLODBias(2.0f);
    GetQualitySettingsHooks().setMaximumLODLevel(1);
    EXPECT_EQ(2.0f, GetLODGroupManager().GetLODBias());
    EXPECT_EQ(1, GetLODGroupManager().GetMaximumLODLevel());
    // A manager that existed before this test lives on after it, so the bias and the level are not
    // left at 2 and 1.
    GetLODGroupManager().SetLODBias(1.0f);
    GetLODGroupManager().SetMaximumLODLevel(0);
    if (ownsManager)
        CleanupLODGroupManager();
    // The fixture's TearDown uninstalls once more, so removing the services twice in a row has to
    // work.
    UninstallCameraCullingServices();
    EXPECT_EQ(nullptr, services.cullCullingGroups);
    EXPECT_EQ(nullptr, services.scheduleLightCulling);
    EXPECT_EQ(nullptr, GetCameraHostServices().raisePreCull);
    EXPECT_EQ(nullptr, GetQualitySettingsHooks().setLODBias);
}
} // namespace camera_culling_adapters_tests
