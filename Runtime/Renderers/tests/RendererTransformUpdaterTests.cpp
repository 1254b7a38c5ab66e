/*
 * Checks that a moved transform reaches the renderer's cached world matrix, its world bounds and
 * the scene's copy of those bounds. Each matrix test moves a transform, runs an update for all
 * renderers or for one, and compares the cached values with ones worked out from the move. The
 * motion test advances the update index before the update that opens a new motion frame, since
 * that decides what becomes the previous matrix. Further tests cover a pass that gets no memory,
 * the camera preparation step and the sharing of one system between renderer types.
 */
#include <cmath>

#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"

namespace renderer_transform_updater_tests
{
using renderer_test::RendererWorldTest;

class RendererTransformUpdaterTest : public RendererWorldTest
{
protected:
    static void ExpectNear(const Vector3f& expected, const Vector3f& actual)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-5f);
        EXPECT_NEAR(expected.y, actual.y, 1e-5f);
        EXPECT_NEAR(expected.z, actual.z, 1e-5f);
    }
    static void ExpectMatrixNear(const Matrix4x4f& expected, const Matrix4x4f& actual)
    {
        // The streamed index tells which of the 16 floats differs.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(expected.GetPtr()[i], actual.GetPtr()[i], 1e-5f) << i;
    }
};

TEST_F(RendererTransformUpdaterTest, UpdateAllWritesWorldMatrixAndBoundsIntoRendererAndScene)
{
    MeshRenderer* renderer = MakeRenderer("A", MakeMesh());
    Transform* parent = scene_test::MakeGameObject("Parent")->GetTransform();
    Transform* transform = renderer->GetGameObject().GetTransform();
    transform->SetParent(parent);
    // Both positions are set after the parenting, so they are plain local values and the object's
    // origin lands at x = 10 + 1 = 11 in the world.
    parent->SetLocalPosition(Vector3f(10, 0, 0));
    transform->SetLocalPosition(Vector3f(1, 2, 3));
    transform->SetLocalRotation(Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f))); // 90 degrees about z
    // Scale applies before rotation, so the doubled local x axis ends up along world y: a local
    // extent (a, b, c) becomes (b, 2a, c). With unequal axes a swapped row or column shows in the
    // bounds.
    transform->SetLocalScale(Vector3f(2, 1, 1));

    GetRendererTransformUpdater().UpdateAll(&Scene());

    const Matrix4x4f world = transform->GetLocalToWorldMatrix();
    ExpectMatrixNear(world, renderer->m_WorldMatrix);
    // The first update shows no motion.
    ExpectMatrixNear(world, renderer->m_PreviousWorldMatrix);

    const AABB local = renderer->m_LocalAABB;
    const Vector3f center = world.MultiplyPoint3(local.m_Center);
    Vector3f extent;
    // Each world extent sums the absolute entries of a matrix row times the local extents, which
    // gives the box around the rotated box. Without fabs the -1 that the quarter turn puts in row
    // 0 would make the x extent negative.
    for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(world.Get(r, 0)) * local.m_Extent.x + std::fabs(world.Get(r, 1)) * local.m_Extent.y +
                    std::fabs(world.Get(r, 2)) * local.m_Extent.z;
    ExpectNear(center, renderer->m_WorldAABB.m_Center);
    ExpectNear(extent, renderer->m_WorldAABB.m_Extent);
    // The scene holds bounds in an array indexed by the renderer's scene handle, so the update has
    // two places to write.
    const AABB& sceneBounds = Scene().GetBounds()[renderer->GetSceneHandle()];
    ExpectNear(center, sceneBounds.m_Center);
    ExpectNear(extent, sceneBounds.m_Extent);
    EXPECT_TRUE(GetRendererTransformUpdater().IsUpToDate(*renderer));
}

TEST_F(RendererTransformUpdaterTest, PreviousMatrixFollowsTheUpdateIndex)
{
    MeshRenderer* renderer = MakeRenderer("A", MakeMesh());
    Transform* transform = renderer->GetGameObject().GetTransform();
    RendererTransformUpdater& updater = GetRendererTransformUpdater();
    updater.UpdateAll(&Scene());
    // A copy, because the updates below overwrite the renderer's matrix.
    const Matrix4x4f first = renderer->m_WorldMatrix;

    // A move in the next motion frame keeps the old matrix as the previous.
    updater.AdvanceUpdateIndex();
    transform->SetLocalPosition(Vector3f(0, 4, 0));
    updater.UpdateAll(&Scene());
    ExpectMatrixNear(first, renderer->m_PreviousWorldMatrix);
    EXPECT_NEAR(4.0f, renderer->m_WorldMatrix.Get(1, 3), 1e-6f);

    // A second move in the same frame leaves the previous alone.
    transform->SetLocalPosition(Vector3f(0, 6, 0));
    // The index has not advanced, so the previous matrix must still be the one from y = 0 and not
    // the y = 4 of the last update.
    updater.UpdateAll(&Scene());
    ExpectMatrixNear(first, renderer->m_PreviousWorldMatrix);

    // A frame without a move: the motion is gone.
    updater.AdvanceUpdateIndex();
    // Nothing moved, yet this pass has to bring the previous matrix up to y = 6 as well.
    updater.UpdateAll(&Scene());
    ExpectMatrixNear(renderer->m_WorldMatrix, renderer->m_PreviousWorldMatrix);
}

TEST_F(RendererTransformUpdaterTest, SingleRendererUpdateLeavesTheBatchBitSet)
{
    MeshRenderer* renderer = MakeRenderer("A", MakeMesh());
    renderer->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(3, 0, 0));
    EXPECT_FALSE(GetRendererTransformUpdater().IsUpToDate(*renderer));
    // The getter itself brings this one renderer up to date; no batch update has run.
    EXPECT_NEAR(3.0f, renderer->GetWorldMatrix().Get(0, 3), 1e-6f);
    EXPECT_NEAR(3.0f, renderer->GetWorldAABB().m_Center.x, 1e-6f);
    // The single update refreshes the values but leaves the change pending for the batch.
    EXPECT_FALSE(GetRendererTransformUpdater().IsUpToDate(*renderer));
}

// Under memory pressure an update pass's data may not be had: the renderer
// keeps its transform data (the allocator reports it) and the next update,
// of all renderers or of one, brings it up to date.
TEST_F(RendererTransformUpdaterTest, AnUpdateWhoseDataCannotBeHadLeavesTheChangeForTheNextOne)
{
    MeshRenderer* renderer = MakeRenderer("A", MakeMesh());
    GetRendererTransformUpdater().UpdateAll(&Scene());
    RunInChildProcess(
        [&]()
        {
            EnsureMemorySystemStarted();
            struct Case
            {
                const char* name;
                float x;
                // A plain function pointer, which the lambdas convert to as they capture nothing.
                // The first case uses just the scene, the second just the renderer.
                void (*update)(MeshRenderer&, RendererScene&);
            };
            // The x values differ so that each case has a real change to make: the first goes from
            // 0 to 3, the second from 3 to 5.
            const Case cases[] = {
                {"all renderers", 3,
                 [](MeshRenderer&, RendererScene& scene) { GetRendererTransformUpdater().UpdateAll(&scene); }},
                {"one renderer", 5, [](MeshRenderer& one, RendererScene&) { one.GetWorldMatrix(); }},
            };
            for (const Case& c : cases)
            {
                renderer->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(c.x, 0, 0));
                const float before = renderer->m_WorldMatrix.Get(0, 3);
                {
                    // Requests under this label fail until the block closes, so the first update
                    // goes without memory and the repeat below has it.
                    ScopedFailingLabel failing(kMemRenderer);
                    c.update(*renderer, Scene());
                }
                const float failed = renderer->m_WorldMatrix.Get(0, 3);
                c.update(*renderer, Scene());
                // Exact comparison works here, as 3 and 5 are exact floats and a skipped update
                // leaves the stored value untouched.
                if (failed != before || renderer->m_WorldMatrix.Get(0, 3) != c.x)
                {
                    fprintf(stderr, "%s: x %g without memory (%g before), %g after\n", c.name, failed, before,
                            renderer->m_WorldMatrix.Get(0, 3));
                    return false;
                }
            }
            return true;
        });
}

TEST_F(RendererTransformUpdaterTest, FrameStepBeforeRenderingUpdatesTheScene)
{
    MeshRenderer* renderer = MakeRenderer("A", MakeMesh());
    renderer->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(0, 0, 7));
    // No update is called directly; this step has to run it.
    PrepareCamerasForRendering();
    // The mesh centre sits at z = 0.25.
    EXPECT_NEAR(7.25f, Scene().GetBounds()[renderer->GetSceneHandle()].m_Center.z, 1e-5f);
}

TEST_F(RendererTransformUpdaterTest, TypesWithTheSameFunctionsShareOneSystem)
{
    RendererTransformUpdater& updater = GetRendererTransformUpdater();
    const SInt32 meshSystem = updater.GetSystem(kRendererTypeMesh);
    // Stops the test on -1, which would make the shift at the end undefined.
    ASSERT_NE(-1, meshSystem);
    updater.RegisterType(kRendererTypeSkinnedMesh, &MeshRenderer::UpdateTransformInfos, &CreateRendererUpdateJobData,
                         &CreateRendererUpdateJobDataForOne, &DestroyRendererUpdateJobData);
    EXPECT_EQ(meshSystem, updater.GetSystem(kRendererTypeSkinnedMesh));
    EXPECT_EQ(-1, updater.GetSystem(kRendererTypeSprite));
    // A system owns the mask bit of its index: system 2 would be bit 1 << 2 = 4.
    EXPECT_NE(0u, updater.GetCombinedSystemMask() & (1u << meshSystem));
}
} // namespace renderer_transform_updater_tests
