/*
 * Follows lights from camera culling to the ranked light list of each render node. Culling turns
 * the fixture's lights into records grouped as directional, visible spot, visible point and
 * off-screen, with a count for each group. The list job then reads both records and counts, so a
 * test that adds records by hand has to set the counts as well. Results of a scheduled job may be
 * read only after its fence is synced, and an empty fence means that nothing was scheduled.
 */
#include <algorithm>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Lighting/ObjectLightLists.h"
#include "Runtime/Lighting/tests/ForwardLightingTestSupport.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace LightCullingTestsDetail
{
// A camera at the origin looking down -z, 60 degrees, near 0.3, far 100.
LightCullCameraInputs MakeCamera()
{
    LightCullCameraInputs camera;
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    // The identity view puts the camera at the origin. The near and far distances are passed
    // beside the projection that already contains them, so the two must agree.
    SetLightCullCameraInputs(camera, Matrix4x4f::identity, projection, 0.3f, 100.0f);
    return camera;
}

// A spot light at position looking down -z.
void AimDown(SharedLightData& light, const Vector3f& position)
{
    // Scaling x and z by -1 is a half turn about y: local +z, the way a spot light shines, becomes
    // world -z, and the handedness stays the same.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(-1, 1, -1));
    Matrix4x4f move;
    move.SetTranslate(position);
    // The flip applies first and the move second. The other way round, the position itself would
    // be mirrored.
    light.m_LocalToWorld = move * flip;
    // The inverse has to be renewed with the matrix, and Precalc comes last so that it works from
    // the new pair.
    Matrix4x4f::Invert(light.m_LocalToWorld, light.m_WorldToLocal);
    light.Precalc();
}
} // namespace LightCullingTestsDetail
using namespace LightCullingTestsDetail;

TEST_F(ForwardLightingTest, CullingSortsLightsIntoVisibleFadedAndDropped)
{
    const LightCullCameraInputs camera = MakeCamera();
    SharedLightData* inView = MakeLight(kLightPoint, Vector3f(0, 0, -10), 2.0f);
    // Half a radius beyond the far plane, then more than a radius.
    SharedLightData* half = MakeLight(kLightPoint, Vector3f(0, 0, -101.5f), 1.0f);
    // The centre is 2.5 past the far plane and the radius is 1, so the nearest point is still 1.5
    // away, more than a radius. This light is dropped.
    MakeLight(kLightPoint, Vector3f(0, 0, -102.5f), 1.0f);
    // It stands well inside the view, but an intensity of 0.0005 is too low to keep, so it gets no
    // record.
    SharedLightData* dim = MakeLight(kLightPoint, Vector3f(0, 0, -5), 2.0f, 0.0005f);
    (void)dim;
    SharedLightData* spot = MakeLight(kLightSpot, Vector3f(0, 0, 0), 10.0f);
    // The tip is at 100.5, already half a unit past the far distance, and the light shines further
    // away from the camera.
    AimDown(*spot, Vector3f(0, 0, -100.5f));

    CullCameraLights(camera, lights, list);
    // Three of the five lights remain; the dim one and the farthest one are gone.
    ASSERT_EQ(3u, list.records.size());
    EXPECT_FALSE(list.hasMainLight);
    EXPECT_EQ(0, list.directionalCount);
    EXPECT_EQ(1, list.visibleSpotCount);
    EXPECT_EQ(1, list.visiblePointCount);
    EXPECT_EQ(0, list.offScreenSpotCount);
    EXPECT_EQ(1, list.offScreenPointCount);

    // The spot light reaches into the view but lies wholly past the far
    // distance: kept among the visible spots, marked not visible.
    const CameraLightRecord& spotRecord = list.records[0];
    EXPECT_EQ(spot, spotRecord.lightData);
    EXPECT_FALSE(spotRecord.visible);
    EXPECT_FALSE(spotRecord.offScreen);
    EXPECT_EQ(Rectf(0, 0, 0, 0), spotRecord.screenRects[0]);
    EXPECT_TRUE(spotRecord.crossesFarPlane);

    const CameraLightRecord& pointRecord = list.records[1];
    EXPECT_EQ(inView, pointRecord.lightData);
    EXPECT_TRUE(pointRecord.visible);
    EXPECT_FLOAT_EQ(1.0f, pointRecord.fade);
    // The sphere covers a part of the screen only, so its rectangle is neither empty nor full.
    EXPECT_GT(pointRecord.screenRects[0].width, 0.0f);
    EXPECT_LT(pointRecord.screenRects[0].width, 1.0f);
    EXPECT_FALSE(pointRecord.crossesNearPlane);

    // The sphere begins at 101.5 - 1 = 100.5, which is 0.5 past the far plane, or half its radius.
    // The fade is therefore 1 - 0.5 / 1 = 0.5.
    const CameraLightRecord& faded = list.records[2];
    EXPECT_EQ(half, faded.lightData);
    EXPECT_TRUE(faded.offScreen);
    EXPECT_FALSE(faded.visible);
    // The far plane comes out of the projection matrix, a little rounded.
    EXPECT_NEAR(0.5f, faded.fade, 5e-3f);
    // Each record holds its own count.
    EXPECT_EQ(2, half->GetRefCount());
    // Clearing the list gives up the records' references, and the count falls from 2 to the
    // fixture's 1.
    list.Clear();
    EXPECT_EQ(1, half->GetRefCount());
}

TEST_F(ForwardLightingTest, ScaledSpotLightBoundsFollowTheVolumeItsTransformDraws)
{
    // A spot light twice its size: the pyramid it is drawn with (its matrix
    // times the range and half-width scale) reaches twice the range, and so
    // must its bounds.
    const LightCullCameraInputs camera = MakeCamera();
    SharedLightData* spot = MakeLight(kLightSpot, Vector3f(0, 0, 0), 5.0f);
    Matrix4x4f aim;
    // The signs aim the light down -z as in AimDown, and the factor 2 doubles its size. A range of
    // 5 thus reaches 10 units, from -20 to -30.
    aim.SetScale(Vector3f(-2, 2, -2));
    Matrix4x4f move;
    move.SetTranslate(Vector3f(1, 0, -20));
    spot->m_LocalToWorld = move * aim;
    Matrix4x4f::Invert(spot->m_LocalToWorld, spot->m_WorldToLocal);
    spot->Precalc();

    CullCameraLights(camera, lights, list);
    ASSERT_EQ(1u, list.records.size());
    const CameraLightRecord& record = list.records[0];
    // Half the width of the pyramid at its far end: the range times the tangent of the half angle,
    // written as a division by the cotangent.
    const float half = 5.0f / spot->m_CotanHalfSpotAngle;
    const Vector3f farCorner = spot->m_LocalToWorld.MultiplyPoint3(Vector3f(half, half, 5.0f));
    const Vector3f nearCorner = spot->m_LocalToWorld.MultiplyPoint3(Vector3f(-half, -half, 5.0f));
    // The negative x scale swaps the sides, so the local +half corner ends up at the lower x.
    // Taking min and max keeps the expected box valid whichever way the axes point.
    const Vector3f lo(std::min(farCorner.x, nearCorner.x), std::min(farCorner.y, nearCorner.y), -30.0f);
    const Vector3f hi(std::max(farCorner.x, nearCorner.x), std::max(farCorner.y, nearCorner.y), -20.0f);
    // Confirms the -30 written into the expected box before the bounds are compared with it.
    EXPECT_NEAR(-30.0f, farCorner.z, 1e-4f);
    EXPECT_NEAR(lo.x, record.bounds.GetMin().x, 1e-4f);
    EXPECT_NEAR(hi.x, record.bounds.GetMax().x, 1e-4f);
    EXPECT_NEAR(lo.y, record.bounds.GetMin().y, 1e-4f);
    EXPECT_NEAR(hi.y, record.bounds.GetMax().y, 1e-4f);
    EXPECT_NEAR(lo.z, record.bounds.GetMin().z, 1e-4f);
    EXPECT_NEAR(hi.z, record.bounds.GetMax().z, 1e-4f);
}

TEST_F(ForwardLightingTest, CullingPicksTheMainLightAndCoversTheViewFromInside)
{
    const LightCullCameraInputs camera = MakeCamera();
    SharedLightData* a = MakeLight(kLightDirectional, Vector3f(0, 0, 0), 10.0f, 2.0f);
    // The dimmest of the three directional lights, but the only one given shadows and a
    // lightmapping mask here. The two directional flags checked below depend on it.
    SharedLightData* b = MakeLight(kLightDirectional, Vector3f(0, 0, 0), 10.0f, 0.5f);
    b->m_Shadows.m_Type = 1;
    b->lightmappingMask = 8;
    SharedLightData* c = MakeLight(kLightDirectional, Vector3f(0, 0, 0), 10.0f, 1.0f);
    // The camera is 1 unit from the centre of a sphere of radius 5, so the view starts inside the
    // light.
    SharedLightData* around = MakeLight(kLightPoint, Vector3f(0, 0, -1), 5.0f);

    CullCameraLights(camera, lights, list);
    ASSERT_EQ(4u, list.records.size());
    EXPECT_TRUE(list.hasMainLight);
    EXPECT_EQ(3, list.directionalCount);
    EXPECT_TRUE(list.directionalShadows);
    EXPECT_TRUE(list.directionalMask);
    // The light with shadows comes first although its intensity is only 0.5. The others follow by
    // intensity, 2 before 1.
    EXPECT_EQ(b, list.records[0].lightData);
    EXPECT_EQ(a, list.records[1].lightData);
    EXPECT_EQ(c, list.records[2].lightData);
    // A directional light has no bounds to project, so it gets the whole screen.
    EXPECT_EQ(Rectf(0, 0, 1, 1), list.records[0].screenRects[0]);

    const CameraLightRecord& inside = list.records[3];
    EXPECT_EQ(around, inside.lightData);
    // From inside, the sphere cuts the near plane, and its rectangle has to cover the whole view
    // instead of a projected outline.
    EXPECT_TRUE(inside.crossesNearPlane);
    EXPECT_NEAR(0.0f, inside.screenRects[0].x, 1e-5f);
    EXPECT_NEAR(0.0f, inside.screenRects[0].y, 1e-5f);
    EXPECT_NEAR(1.0f, inside.screenRects[0].width, 1e-5f);
    EXPECT_NEAR(1.0f, inside.screenRects[0].height, 1e-5f);
}

TEST_F(ForwardLightingTest, CullingWithoutLightsSchedulesNothingAndOddTypesAreReported)
{
    const LightCullCameraInputs camera = MakeCamera();
    LightCandidates candidates;
    LightCullingResults results;
    JobFence fence;
    // With no candidates the fence stays empty and the results are not touched, so a caller has
    // nothing to wait for.
    ScheduleLightCullingJob(fence, JobFence(), camera, candidates, results);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(results.eyeMasks.empty());
    CullCameraLights(camera, lights, list);
    EXPECT_TRUE(list.records.empty());

    SharedLightData* odd = MakeLight(7, Vector3f(0, 0, -3));
    LogCapture log;
    // The type is checked while candidates are gathered: an unknown one is logged as an error and
    // left out, so the culling job does not meet it.
    GatherLightCandidates(lights, camera, candidates);
    EXPECT_EQ(1, log.CountMessages("Unsupported light type", kLogTypeError));
    EXPECT_TRUE(candidates.lights.empty());
    (void)odd;
}

TEST_F(ForwardLightingTest, ObjectLightListsRankLightsPerNode)
{
    const LightCullCameraInputs camera = MakeCamera();
    SharedLightData* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0), 10.0f, 0.5f);
    SharedLightData* nearLight = MakeLight(kLightPoint, Vector3f(1, 0, -10), 10.0f);
    SharedLightData* farLight = MakeLight(kLightPoint, Vector3f(4, 0, -10), 10.0f);
    SharedLightData* important = MakeLight(kLightPoint, Vector3f(5, 0, -10), 10.0f, 0.1f);
    // Render mode 1 adds 1000 to the score and mode 2 takes 1000 away. That outweighs the
    // brightness of any light in this test.
    important->m_RenderMode = 1;
    SharedLightData* minor = MakeLight(kLightPoint, Vector3f(-1, 0, -10), 10.0f, 3.0f);
    minor->m_RenderMode = 2;
    RenderNode nodes[2];
    // The local box is centred on the origin and the matrix moves it to z -10, so both boxes
    // describe the same place.
    nodes[0].worldAABB = AABB(Vector3f(0, 0, -10), Vector3f(0.5f, 0.5f, 0.5f));
    nodes[0].localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    nodes[0].worldMatrix.SetTranslate(Vector3f(0, 0, -10));
    // A layer no light reaches.
    nodes[1] = nodes[0];
    // Layer 3 is bit 0x8, and the lights' mask is set to 0x1 below, so this node must get an empty
    // list.
    nodes[1].layer = 3;
    // Done before culling, because each record carries a culling mask of its own for the list job
    // to test.
    for (SharedLightData* light : lights)
        light->m_CullingMask = 1;
    CullCameraLights(camera, lights, list);
    ASSERT_EQ(5u, list.records.size());

    ObjectLightListInputs inputs;
    ObjectLightLists out;
    JobFence fence;
    ScheduleObjectLightLists(fence, inputs, nodes, 2, list, out);
    SyncJobFence(fence);
    // There is one offset more than there are nodes, so the end of the last node's entries is
    // known too.
    ASSERT_EQ(3u, out.offsets.size());
    ASSERT_EQ(5, out.GetCount(0));
    EXPECT_EQ(0, out.GetCount(1));
    const ObjectLightEntry* entries = out.GetEntries(0);
    // An entry holds an index into the culled records, so it can be read only while that list is
    // unchanged.
    const auto lightOf = [&](int k) { return list.records[entries[k].lightIndex].lightData; };
    // Important first despite its low brightness; the dimmed-down one last.
    EXPECT_EQ(important, lightOf(0));
    // Without a bias the scores are 1 / 1.25 = 0.8 at distance 1, 0.5 for the sun and 1 / 5 = 0.2
    // at distance 4, which gives this order.
    EXPECT_EQ(nearLight, lightOf(1));
    EXPECT_EQ(sun, lightOf(2));
    EXPECT_EQ(farLight, lightOf(3));
    EXPECT_EQ(minor, lightOf(4));
    // Score: brightness x 1 / (25 d^2 / r^2 + 1), plus the bias.
    EXPECT_NEAR(1.0f / (25.0f * 1.0f / 100.0f + 1.0f), entries[1].score, 1e-5f);
    // At distance 5 the divisor is 7.25, so the light itself adds only about 0.014 to the 1000.
    EXPECT_NEAR(0.1f / (25.0f * 25.0f / 100.0f + 1.0f) + 1000.0f, entries[0].score, 1e-3f);
    // 3 / 1.25 = 2.4 would be the best score without a bias; with it the light ends at -997.6.
    EXPECT_NEAR(3.0f / (25.0f / 100.0f + 1.0f) - 1000.0f, entries[4].score, 1e-3f);
    // The sun has no distance term, so its score is simply its intensity.
    EXPECT_NEAR(0.5f, entries[2].score, 1e-5f);

    // No lights: nothing runs and nothing is written.
    CameraLightList empty;
    ObjectLightLists none;
    JobFence idle;
    ScheduleObjectLightLists(idle, inputs, nodes, 2, empty, none);
    EXPECT_TRUE(idle.IsEmpty());
    EXPECT_TRUE(none.offsets.empty());
}

TEST_F(ForwardLightingTest, ObjectLightListsTestSpotConesOffScreenGroupsAndDeferredPaths)
{
    RenderNode node;
    node.worldAABB = AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1));
    node.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    node.worldMatrix.SetTranslate(Vector3f(0, 0, -10));

    // Two spots beside the node: one aimed at it, one aimed up past it with
    // a box that still overlaps the node's.
    SharedLightData* aimed = MakeLight(kLightSpot, Vector3f(3, 0, -10));
    SharedLightData* upward = MakeLight(kLightSpot, Vector3f(3, 0, -10));
    const auto orient = [](SharedLightData& light, const Vector3f& right, const Vector3f& up, const Vector3f& forward)
    {
        // Only the three axis columns are written, so the light keeps the position it was made
        // with.
        Matrix4x4f& m = light.m_LocalToWorld;
        for (int r = 0; r < 3; ++r)
        {
            m.Get(r, 0) = (&right.x)[r];
            m.Get(r, 1) = (&up.x)[r];
            m.Get(r, 2) = (&forward.x)[r];
        }
        // A cone test that used the old inverse or old precalculated values would still see the
        // former direction.
        Matrix4x4f::Invert(m, light.m_WorldToLocal);
        light.Precalc();
    };
    // The light stands at x = 3 and now shines along -x, straight at the node. The second one
    // shines along +y and passes it.
    orient(*aimed, Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(-1, 0, 0));
    orient(*upward, Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0));
    AddRecord(aimed);
    AddRecord(upward);
    // The boxes must overlap, or the miss expected below could come from the boxes and would say
    // nothing about the cone.
    ASSERT_TRUE(AABBsOverlap(node.worldAABB, list.records[1].bounds));
    EXPECT_FALSE(SpotLightMissesObject(list.records[0], 1, false, node));
    EXPECT_TRUE(SpotLightMissesObject(list.records[1], 1, false, node));
    list.records[0].cullingMask = 1;
    // Layer bit 2 against mask 1 has no bit in common, so the light misses although its cone hits
    // the node.
    EXPECT_TRUE(SpotLightMissesObject(list.records[0], 2, false, node));
    list.records[0].bakeType = 1;
    // With the lightmapped argument true, a light of bake type 1 is skipped. The type goes back to
    // 0 afterwards, since the lists below use this same record.
    EXPECT_TRUE(SpotLightMissesObject(list.records[0], 1, true, node));
    list.records[0].bakeType = 0;

    // The off-screen group marks the node.
    AddRecord(MakeLight(kLightPoint, Vector3f(0, 0, -12), 5.0f));
    // The counts tell the job where each group ends: records 0 and 1 are visible spots, record 2
    // is an off-screen point.
    list.visibleSpotCount = 2;
    list.offScreenPointCount = 1;
    ObjectLightListInputs inputs;
    ObjectLightLists out;
    JobFence fence;
    ScheduleObjectLightLists(fence, inputs, &node, 1, list, out);
    SyncJobFence(fence);
    ASSERT_EQ(2u, out.offsets.size());
    // The aimed spot and the point light; the upward spot is thrown out by its cone.
    EXPECT_EQ(2, out.GetCount(0));
    // The off-screen mark is a bit inside the offset itself, so it has to be masked off before the
    // offset is used as an index.
    EXPECT_NE(0u, out.offsets[0] & ObjectLightLists::kOffScreenBit);
    EXPECT_EQ(2u, out.offsets[1]);

    // Deferred shading lists only nodes that need forward lights.
    struct Case
    {
        // Path 3 lists the node only if the callback asks for forward lights. Path 2 with lightmap
        // 5 lists it at 4 render targets but not at 8. Path 1 lists it although the callback says
        // no.
        int path, renderTargets;
        UInt16 lightmap;
        bool forward;
        int expected;
    } cases[] = {
        {3, 8, 0xFFFF, false, 0}, {3, 8, 0xFFFF, true, 2},  {2, 4, 5, false, 2},
        {2, 8, 5, false, 0},      {1, 8, 0xFFFF, false, 2},
    };
    for (const Case& c : cases)
    {
        inputs.renderingPath = c.path;
        inputs.maxSimultaneousRenderTargets = c.renderTargets;
        // The callback captures nothing; the case's flag reaches it through the data pointer.
        inputs.needsForward = [](void* data, const RenderNode&, int) { return *static_cast<bool*>(data); };
        // The job reads this local through a pointer, so the fence has to be synced before the
        // loop body ends.
        bool forward = c.forward;
        inputs.needsForwardData = &forward;
        node.lightmapIndex[0] = c.lightmap;
        ObjectLightLists lists;
        JobFence caseFence;
        ScheduleObjectLightLists(caseFence, inputs, &node, 1, list, lists);
        SyncJobFence(caseFence);
        // A lightmapped node takes only realtime lights; all three are.
        EXPECT_EQ(c.expected, lists.GetCount(0)) << c.path << " " << c.renderTargets;
    }
}

// A frame whose light job blocks cannot be had lights nothing: no object
// light lists and no light rectangles, nothing scheduled, one report each.
TEST_F(ForwardLightingTest, LightJobsWhoseBlocksCannotBeHadLightNothing)
{
    EnsureMemorySystemStarted();
    const LightCullCameraInputs camera = MakeCamera();
    MakeLight(kLightPoint, Vector3f(0, 0, -10), 10.0f);
    RenderNode nodes[1];
    nodes[0].worldAABB = AABB(Vector3f(0, 0, -10), Vector3f(0.5f, 0.5f, 0.5f));
    nodes[0].localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    nodes[0].worldMatrix.SetTranslate(Vector3f(0, 0, -10));
    // Culling runs before the label starts to fail, so there is a real record and only the list
    // building is hit.
    CullCameraLights(camera, lights, list);
    ASSERT_EQ(1u, list.records.size());

    LogCapture log;
    // From here to the end of the scope, allocations under this label fail.
    ScopedFailingLabel failing(kMemTempJobAlloc);
    ObjectLightListInputs inputs;
    ObjectLightLists out;
    JobFence fence;
    ScheduleObjectLightLists(fence, inputs, nodes, 1, list, out);
    // After the failure the fence and the offsets are both empty, the same result as for a frame
    // without lights, so a caller needs no extra path for it.
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(out.offsets.empty());
    EXPECT_EQ(1u, log.messages.size());
}
