/*
 * Tests the scene's node array: how renderers enter and leave it, what waits while it is locked,
 * and how culling turns it into lists of visible indexes. A renderer's handle is its index in that
 * array, and a removal fills the hole with the last node, so many checks compare ids by position
 * and follow handles back to their renderers. While the scene is locked, changes are queued and
 * take effect when pending changes are applied after the unlock. The culling tests add a job queue
 * and read their results after the fence is synced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "tests/support/LogCapture.h"

namespace renderer_scene_tests
{
using scene_test::SceneTestRenderer;

class RendererSceneTest : public ::testing::Test
{
protected:
    // count renderers entered into the scene, handles 0..count-1.
    void AddRenderers(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Each id starts equal to the handle the renderer gets, so a later list of ids shows
            // directly which nodes have moved.
            renderers.push_back(std::make_unique<SceneTestRenderer>(1, &scene));
            renderers.back()->id = i;
            renderers.back()->RefreshSceneState();
        }
    }
    // The ids of the nodes' renderers in node order, and each renderer's
    // handle pointing back at its node.
    std::vector<int> NodeIDs()
    {
        // Gathers the order and checks the back link in one walk, so each test that compares the
        // order also proves that the handles were updated with it.
        std::vector<int> ids;
        for (int i = 0; i < scene.GetNodeCount(); ++i)
        {
            const BaseRenderer* renderer = scene.GetNodes()[i].renderer;
            ids.push_back(renderer != nullptr ? renderer->GetRendererInstanceID() : -1);
            EXPECT_EQ(i, renderer->GetSceneHandle());
        }
        return ids;
    }

    // Declared before the renderers, so it is destroyed after them and they never outlive the
    // scene they point to.
    RendererScene scene;
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
};

TEST_F(RendererSceneTest, UnlockedRemovalMovesTheLastNodeIntoTheHole)
{
    struct Case
    {
        int removed;
        std::vector<int> ids;
    };
    // With five nodes, removing 3 puts node 4 at index 3, removing 0 puts it at index 0, and
    // removing 4 moves nothing because it is the last one itself.
    const Case cases[] = {{3, {0, 1, 2, 4}}, {4, {0, 1, 2, 3}}, {0, {4, 1, 2, 3}}};
    for (const Case& c : cases)
    {
        RendererScene local;
        std::vector<std::unique_ptr<SceneTestRenderer>> own;
        for (int i = 0; i < 5; ++i)
        {
            own.push_back(std::make_unique<SceneTestRenderer>(1, &local));
            own.back()->id = i;
            own.back()->RefreshSceneState();
        }
        // Gives the last node bounds of its own, to see that the bounds array is moved in step
        // with the node array.
        local.GetBounds()[4] = AABB(Vector3f(4, 4, 4), Vector3f(1, 1, 1));
        EXPECT_EQ(own[size_t(c.removed)].get(), local.RemoveRenderer(c.removed));
        std::vector<int> ids;
        for (int i = 0; i < local.GetNodeCount(); ++i)
        {
            ids.push_back(local.GetNodes()[i].renderer->GetRendererInstanceID());
            EXPECT_EQ(i, local.GetNodes()[i].renderer->GetSceneHandle()) << c.removed;
        }
        EXPECT_EQ(c.ids, ids) << c.removed;
        if (c.removed != 4)
        {
            EXPECT_EQ(Vector3f(4, 4, 4), local.GetBounds()[c.removed].m_Center) << "bounds move with the node";
        }
    }
}

TEST_F(RendererSceneTest, BadHandlesAreRefusedWithAnError)
{
    AddRenderers(2);
    // One below the first handle and one past the last: with two nodes the valid handles are 0 and
    // 1.
    for (int handle : {-1, 2})
    {
        LogCapture log;
        EXPECT_EQ(nullptr, scene.RemoveRenderer(handle));
        EXPECT_EQ(1, log.CountMessages("Invalid SceneHandle", kLogTypeError)) << handle;
    }
    EXPECT_EQ(2, scene.GetNodeCount());
}

TEST_F(RendererSceneTest, LockedRemovalsApplyFromTheHighestHandle)
{
    AddRenderers(5);
    // Removal 3 goes first and moves node 4 into index 3, giving 0 1 2 4. Removal 1 then moves
    // node 4 again, giving 0 4 2. Going from the highest handle down keeps the lower ones valid,
    // since a removal only ever moves the last node.
    scene.Lock();
    renderers[1]->LeaveScene();
    renderers[3]->LeaveScene();
    // Nothing moves while callers iterate; the nodes are marked.
    EXPECT_EQ(5, scene.GetNodeCount());
    EXPECT_NE(0u, scene.GetNodes()[1].flags & SceneNode::kPendingRemoval);
    EXPECT_NE(0u, scene.GetNodes()[3].flags & SceneNode::kPendingRemoval);
    scene.Unlock();
    scene.ApplyPendingChanges();
    EXPECT_EQ((std::vector<int>{0, 4, 2}), NodeIDs());
}

TEST_F(RendererSceneTest, RendererReAddedInTheSameLockedPassGetsAFreshHandleAfterTheRemoval)
{
    AddRenderers(3);
    scene.Lock();
    // The renderer leaves and asks to come back before anything is applied. Its old node is still
    // in the array, so its handle reads -1 until the removal is done and it enters again.
    renderers[0]->LeaveScene();
    renderers[0]->RefreshSceneState();
    // A new renderer queued in the same pass enters before the removals.
    renderers.push_back(std::make_unique<SceneTestRenderer>(1, &scene));
    renderers.back()->id = 9;
    renderers.back()->RefreshSceneState();
    EXPECT_EQ(-1, renderers[0]->GetSceneHandle());
    scene.Unlock();
    scene.ApplyPendingChanges();
    // 9 entered at 3, the removal of 0 moved it into 0, then 0 came back.
    EXPECT_EQ((std::vector<int>{9, 1, 2, 0}), NodeIDs());
}

TEST_F(RendererSceneTest, ForgottenPendingRendererDoesNotEnter)
{
    AddRenderers(1);
    SceneTestRenderer late(1, &scene);
    scene.Lock();
    late.RefreshSceneState();
    // Leaving while still queued has to cancel the entry, or the scene would later take in a
    // pointer to a renderer that ends with this test body.
    late.LeaveScene();
    scene.Unlock();
    scene.ApplyPendingChanges();
    EXPECT_EQ(1, scene.GetNodeCount());
    EXPECT_EQ(-1, late.GetSceneHandle());
}

TEST_F(RendererSceneTest, VisibilityChangesAreSentOncePerChange)
{
    AddRenderers(3);
    // Frames: which dynamic nodes culling found visible.
    const std::vector<std::vector<int>> frames = {{0, 1}, {0, 1}, {1}, {}, {2}};
    // Renderer 0 is seen in the first two frames and lost in the third, renderer 1 is lost in the
    // fourth, and renderer 2 appears in the last, so it has no invisible call yet.
    for (const std::vector<int>& visible : frames)
    {
        GetGlobalCallbacks().afterSceneCulling.Invoke(nullptr, 0, visible.data(), int(visible.size()));
        // A second camera seeing the same nodes sends nothing more.
        scene.NotifyVisible(nullptr, 0, visible.data(), int(visible.size()));
        // Ends the frame: nodes seen in the frame before but not in this one are told now, after
        // all cameras have reported.
        scene.NotifyInvisibleAndApplyPending();
    }
    EXPECT_EQ(1, renderers[0]->becameVisible);
    EXPECT_EQ(1, renderers[0]->becameInvisible);
    EXPECT_EQ(1, renderers[1]->becameVisible);
    EXPECT_EQ(1, renderers[1]->becameInvisible);
    EXPECT_EQ(1, renderers[2]->becameVisible);
    EXPECT_EQ(0, renderers[2]->becameInvisible);
}

TEST_F(RendererSceneTest, RefreshRendererTypeTouchesOnlyThatType)
{
    AddRenderers(2);
    SceneTestRenderer sprite(3, &scene);
    sprite.RefreshSceneState();
    scene.RefreshRendererType(3);
    EXPECT_EQ(0, renderers[0]->transformCopies);
    EXPECT_EQ(1, sprite.transformCopies);
}

TEST_F(RendererSceneTest, WithoutOcclusionModuleTheStaticSectionStaysEmpty)
{
    AddRenderers(4);
    // Asks for a rebuild that would sort nodes into the static section. With no occlusion module
    // all four nodes stay dynamic and keep their order.
    scene.SetNeedsStaticRebuild(true);
    scene.BuildStaticSection();
    scene.SetPortalOpen(0, false);
    EXPECT_EQ(0, scene.GetStaticCount());
    EXPECT_EQ(4, scene.GetDynamicCount());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), NodeIDs());
}

TEST(RendererSceneFrameEndTest, CameraModuleInstallsTheFrameEndStepThatAppliesQueuedChanges)
{
    // The global scene has to exist before the module is installed, and it is cleaned up after the
    // module is taken out.
    InitializeRendererScene();
    InstallCameraModule();
    RendererScene& scene = *GetRendererScene();
    EXPECT_EQ(&RendererSceneFrameEndHook, GetPlayerLoopHooks().slots[kRendererSceneFrameEndSlot]);
    SceneTestRenderer renderer(1, &scene);
    scene.Lock();
    renderer.RefreshSceneState();
    scene.Unlock();
    // Unlocking alone does not apply the queued entry; the frame-end hook below does.
    EXPECT_EQ(0, scene.GetNodeCount());
    CallPlayerLoopHook(kRendererSceneFrameEndSlot);
    EXPECT_EQ(0, renderer.GetSceneHandle());
    // The renderer is a local, so it leaves before the global scene is cleaned up.
    renderer.LeaveScene();
    UninstallCameraModule();
    EXPECT_EQ(nullptr, GetPlayerLoopHooks().slots[kRendererSceneFrameEndSlot]);
    CleanupRendererScene();
}

// Culling over the real job system: lists split across workers come back as
// one contiguous, ordered index array each.
class RendererSceneCullingTest : public RendererSceneTest
{
protected:
    void SetUp() override { CreateJobQueue("Culling Test Jobs", "Worker Thread", 3); }
    void TearDown() override { DestroyJobQueue(); }
};

TEST_F(RendererSceneCullingTest, FrustumAndFiltersLeaveContiguousLists)
{
    AddRenderers(2000);
    // Node i sits at x = i; the plane keeps x <= 1499.5.
    for (int i = 0; i < scene.GetNodeCount(); ++i)
        scene.GetBounds()[i] = AABB(Vector3f(float(i), 0, 0), Vector3f(0.1f, 0.1f, 0.1f));
    for (int i = 0; i < scene.GetNodeCount(); ++i)
        scene.GetNodes()[i].layer = UInt32(i % 2);
    scene.GetNodes()[7].flags |= SceneNode::kSkipCullingMask;
    // The normal points to -x, so a node is at distance 1499.5 - x. Node 1499 is inside at 0.5,
    // while node 1500 at -0.5 is wholly outside with its extent of 0.1.
    const Plane plane(Vector3f(-1, 0, 0), 1499.5f);

    SceneCullingInput input;
    scene.FillCullingLists(input);
    input.planes = &plane;
    input.planeCount = 1;
    // Set on purpose: scheduling has to clear it in the caller's input when there is no occlusion
    // module.
    input.useOcclusion = true;
    input.nodeFilter = [](const SceneCullingInput&, const SceneNode& node) { return node.layer == 1; };
    input.userCulling = [](void*, const CullingNodeList&, int* indices, int count)
    {
        // Drops multiples of 5.
        int kept = 0;
        // Compacts the list in place. The write position never passes the read position, so no
        // index is lost before it is tested.
        for (int k = 0; k < count; ++k)
            if (indices[k] % 5 != 0)
                indices[kept++] = indices[k];
        return kept;
    };
    // Has room for the whole dynamic list, because jobs write into it and any node might be
    // visible.
    std::vector<int> visible(2000, -1);
    SceneCullingOutput output;
    output.visible[kCullingListDynamic] = visible.data();
    JobFence fence;
    scene.ScheduleCullingJobs(fence, input, output);
    // The counts and indexes are written by jobs, so they may be read only from here on. The plane
    // and the input also have to live until this point.
    SyncJobFence(fence);

    std::vector<int> expected;
    // There are 750 odd indexes below 1500. The user step drops 150 multiples of 5 and the skip
    // flag drops node 7, which leaves 599 in rising order.
    for (int i = 1; i < 1500; i += 2)
        if (i % 5 != 0 && i != 7)
            expected.push_back(i);
    EXPECT_FALSE(input.useOcclusion) << "no occlusion module: frustum culling";
    ASSERT_EQ(int(expected.size()), output.visibleCount[kCullingListDynamic]);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), visible.begin()));
    EXPECT_EQ(0, output.visibleCount[kCullingListStatic]);
}
TEST_F(RendererSceneCullingTest, DisabledTerrainListNodesAreNeverVisible)
{
    SceneNode nodes[3] = {};
    AABB bounds[3];
    for (int i = 0; i < 3; ++i)
    {
        nodes[i].targetIndex = -1;
        bounds[i] = AABB(Vector3f(float(i), 0, 0), Vector3f(0.1f, 0.1f, 0.1f));
    }
    nodes[1].flags = SceneNode::kDisabled;
    SceneCullingInput input;
    // The list is made by hand and needs no renderers in the scene. No plane is given, so the
    // disabled flag alone decides that node 1 is dropped and 0 and 2 close up.
    input.lists[kCullingListTerrain] = CullingNodeList{bounds, nodes, 3};
    int visible[3] = {-1, -1, -1};
    SceneCullingOutput output;
    output.visible[kCullingListTerrain] = visible;
    JobFence fence;
    scene.ScheduleCullingJobs(fence, input, output);
    SyncJobFence(fence);
    ASSERT_EQ(2, output.visibleCount[kCullingListTerrain]);
    EXPECT_EQ(0, visible[0]);
    EXPECT_EQ(2, visible[1]);
}
} // namespace renderer_scene_tests
