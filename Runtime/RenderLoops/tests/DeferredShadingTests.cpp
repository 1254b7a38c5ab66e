/*
 * Checks the deferred loop's planning and state-building functions on hand-made inputs, with
 * expected values written out as numbers. The stencil tests follow one byte from the layer table,
 * through the value an object writes, to the reference and read mask a light tests with, so a
 * change to one bit shows up in several tests. G-buffer tests draw their targets from a fake pool
 * whose textures are mere addresses. Classification tests share a fixture that builds parallel
 * arrays of objects, splits them between the G-buffer and the forward pass and gathers shadow
 * receiver bounds. The remaining tests cover job splitting, sorting, light volumes and reflection
 * probes.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/RenderLoops/DeferredShading.h"
#include "Runtime/RenderLoops/RenderLoopSort.h"
#include "tests/support/LogCapture.h"

namespace deferred_shading_tests
{
TEST(DeferredLightLayers, FirstFourExcludedLayersGetBitsThreeToZero)
{
    // Bits are handed out in ascending layer order, starting at 3 and counting down. With layers
    // 1, 4, 5 and 9 taking 3, 2, 1 and 0, the supply is used up before layer 20.
    LightLayerStencilBits table;
    // Layers 1, 4, 5, 9 and 20 excluded: the fifth (20) gets no bit.
    AssignLightLayerStencilBits(table, (1u << 1) | (1u << 4) | (1u << 5) | (1u << 9) | (1u << 20));
    EXPECT_EQ(3, table.bits[1]);
    EXPECT_EQ(2, table.bits[4]);
    EXPECT_EQ(1, table.bits[5]);
    // Bit 0 is a valid assignment, so a layer without a bit has to be told apart by -1 and not by
    // zero.
    EXPECT_EQ(0, table.bits[9]);
    EXPECT_EQ(-1, table.bits[20]);
    EXPECT_EQ(-1, table.bits[0]);
    // The count covers the excluded layers, including the one that got no bit, so it can exceed
    // four and must not be used as the number of stencil bits in use.
    EXPECT_EQ(5, table.count);

    // An object on the fifth layer carries no layer bit, so a light that
    // excludes layer 20 has nothing to test against: it lights it.
    EXPECT_EQ(0xC0u, DeferredStencilReference(false, true, table, 20));
    EXPECT_EQ(0u, LightLayerReadBits(table, ~(1u << 20)));
    // A light excluding layer 4 reads bit 2, which layer-4 pixels carry.
    EXPECT_EQ(1u << 2, LightLayerReadBits(table, ~(1u << 4)));
    // The object is lightmapped or probe-lit and within the shadow distance, which gives 0x80;
    // layer 4 then adds its own bit 2, making 0x84.
    EXPECT_EQ(0x80u | (1u << 2), DeferredStencilReference(true, true, table, 4));
}

TEST(DeferredLightLayers, ExcludedLayersIgnoreLightsWithoutMask)
{
    // An all-ones mask excludes nothing and a zero mask is skipped, although its complement would
    // name all 32 layers. The other two masks contribute layers 3 and 7, and the result is the
    // union.
    const UInt32 masks[] = {0xFFFFFFFFu, 0u, ~(1u << 3), ~(1u << 7)};
    EXPECT_EQ((1u << 3) | (1u << 7), ExcludedLightLayers(masks, 4));
    EXPECT_EQ(0u, ExcludedLightLayers(masks, 0));
    // The one mask passed here is the zero entry, so nothing is excluded.
    EXPECT_EQ(0u, ExcludedLightLayers(masks + 1, 1));
}

TEST(DeferredStencil, ReferenceBits)
{
    // The table excludes no layer, which leaves the upper bits alone to be compared. 0x80 is in
    // every case, 0x40 is added for objects with neither lightmap nor probes, and 0x20 for those
    // beyond the shadow distance: 0x80 + 0x40 + 0x20 = 0xE0 for the third case.
    LightLayerStencilBits table;
    AssignLightLayerStencilBits(table, 0);
    struct Case
    {
        bool lightmappedOrProbes, within;
        UInt32 expected;
    };
    const Case cases[] = {{false, true, 0xC0}, {true, true, 0x80}, {false, false, 0xE0}, {true, false, 0xA0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DeferredStencilReference(c.lightmappedOrProbes, c.within, table, 0));
}

TEST(DeferredGBuffer, TargetsPerHdrAndShadowMask)
{
    // Mode 0 means no shadow mask, mode 1 gives it a target of its own and mode 2 is for devices
    // where it does not fit: the mask is target 4, the fifth, so a limit of four targets leaves no
    // room.
    EXPECT_EQ(0, DeferredShadowMaskMode(false, 8));
    EXPECT_EQ(1, DeferredShadowMaskMode(true, 8));
    EXPECT_EQ(2, DeferredShadowMaskMode(true, 4));

    GBufferTargetDesc plan[kGBufferTargetCount];
    PlanGBufferTargets(false, 0, true, plan);
    EXPECT_TRUE(plan[0].exists && plan[1].exists && plan[2].exists && plan[3].exists);
    EXPECT_FALSE(plan[4].exists);
    // Target 2 takes format 8 when the third argument says that format is supported and falls back
    // to format 0 otherwise, as the second plan below shows.
    EXPECT_EQ(8, plan[2].colorFormat);
    EXPECT_EQ(13, plan[3].builtinType);

    // HDR with a shadow mask: 0, 1, 2 and 4; target 3 is the camera's.
    PlanGBufferTargets(true, 1, false, plan);
    EXPECT_FALSE(plan[3].exists);
    EXPECT_TRUE(plan[4].exists);
    EXPECT_EQ(16, plan[4].builtinType);
    EXPECT_EQ(0, plan[2].colorFormat);
}

TEST(DeferredGBuffer, ClearFlagsFourClearsColoursOnly)
{
    // Clear flags 4 keep the camera's depth, so the clear touches colour alone (1) and the binding
    // flags 1 | 4 skip loading colour but still load depth. With flags 1 everything is cleared (1
    // | 2 | 4 = 7), so the depth load can be skipped too: 1 | 4 | 8 = 13.
    const GBufferClear keep = ComputeGBufferClear(4);
    EXPECT_EQ(1u, keep.clearFlags);
    EXPECT_EQ(5u, keep.bindingFlags);
    const GBufferClear skybox = ComputeGBufferClear(1);
    EXPECT_EQ(7u, skybox.clearFlags);
    EXPECT_EQ(13u, skybox.bindingFlags);
}

// Hands out fake textures by type, and none for one type.
struct FakePool
{
    // -1 matches no target type, so by default no request is refused.
    int failType = -1;
    std::vector<int> taken;
    // One byte per target type gives each type a distinct address to compare. No RenderTexture
    // lives there, so code under test may store and compare these pointers but must not
    // dereference them.
    alignas(8) char storage[kBuiltinRTTypeCount];
    static RenderTexture* Take(void* user, const GBufferTargetDesc& desc)
    {
        FakePool& pool = *static_cast<FakePool*>(user);
        // The request is recorded before the failure check, so a refused type still appears in the
        // list.
        pool.taken.push_back(desc.builtinType);
        if (desc.builtinType == pool.failType)
            return nullptr;
        return reinterpret_cast<RenderTexture*>(&pool.storage[desc.builtinType]);
    }
};

TEST(DeferredGBuffer, HdrUsesCameraTargetAsTargetThree)
{
    GBufferTargetDesc plan[kGBufferTargetCount];
    PlanGBufferTargets(true, 1, true, plan);
    FakePool pool;
    // The plan requests types 10, 11, 12 and 16, so the address of slot 2 cannot come out of the
    // pool. Finding it in targets[3] proves that the camera's texture was used.
    RenderTexture* cameraTarget = reinterpret_cast<RenderTexture*>(&pool.storage[2]);
    RenderTexture* targets[kGBufferTargetCount];
    int count = 0;
    ASSERT_TRUE(AcquireGBufferTargets(plan, cameraTarget, &FakePool::Take, &pool, targets, count));
    EXPECT_EQ(5, count);
    // Type 13, which belongs to target 3, is not requested in HDR because the camera's target
    // takes that place.
    EXPECT_EQ((std::vector<int>{10, 11, 12, 16}), pool.taken);
    EXPECT_EQ(cameraTarget, targets[3]);

    PlanGBufferTargets(true, 0, true, plan);
    pool.taken.clear();
    ASSERT_TRUE(AcquireGBufferTargets(plan, cameraTarget, &FakePool::Take, &pool, targets, count));
    EXPECT_EQ(4, count);
    // The array still holds the previous call's shadow mask target, so this also shows that an
    // absent target is overwritten with null.
    EXPECT_EQ(nullptr, targets[4]);
}

// A G-buffer target the pool cannot give abandons the deferred loop rather
// than drawing into the back buffer with a null target.
TEST(DeferredGBuffer, MissingTemporaryAbandonsWithWarning)
{
    // Each of the four planned types is refused in turn, so the failure is met both on the first
    // request and after earlier ones have succeeded.
    for (int failType : {10, 11, 12, 13})
    {
        GBufferTargetDesc plan[kGBufferTargetCount];
        PlanGBufferTargets(false, 0, true, plan);
        FakePool pool;
        pool.failType = failType;
        RenderTexture* targets[kGBufferTargetCount];
        // Starting at -1 makes the zero below prove that the function wrote the count on failure.
        int count = -1;
        LogCapture log;
        EXPECT_FALSE(AcquireGBufferTargets(plan, nullptr, &FakePool::Take, &pool, targets, count)) << failType;
        EXPECT_EQ(0, count);
        // Targets obtained before the refusal are dropped from the array as well: when type 13
        // fails, 10, 11 and 12 had already been handed out.
        for (RenderTexture* target : targets)
            EXPECT_EQ(nullptr, target);
        EXPECT_EQ(1, log.CountMessages("the camera renders forward", kLogTypeWarning));
    }
}

TEST(DeferredGBuffer, HdrWithoutCameraTargetAbandons)
{
    GBufferTargetDesc plan[kGBufferTargetCount];
    PlanGBufferTargets(true, 0, true, plan);
    // This pool refuses nothing, so the null camera target is the sole cause of the failure.
    FakePool pool;
    RenderTexture* targets[kGBufferTargetCount];
    int count = -1;
    LogCapture log;
    EXPECT_FALSE(AcquireGBufferTargets(plan, nullptr, &FakePool::Take, &pool, targets, count));
    EXPECT_EQ(1, log.CountMessages("the camera renders forward", kLogTypeWarning));
}

TEST(DeferredJobs, EmptyListStillRunsOneJob)
{
    // An empty list yields one slice covering 0 to 0 and not an empty slice list, so a caller that
    // schedules one job per slice still has one to run.
    dynamic_array<DeferredJobSlice> slices;
    SplitDeferredJobs(0, 1, 16, slices);
    ASSERT_EQ(1u, slices.size());
    EXPECT_EQ(0u, slices[0].begin);
    EXPECT_EQ(0u, slices[0].end);

    SplitDeferredJobs(100, 3, 10, slices);
    // s = max(10, 100/3 + 1) = 34.
    ASSERT_EQ(3u, slices.size());
    EXPECT_EQ(34u, slices[0].end);
    EXPECT_EQ(68u, slices[1].end);
    EXPECT_EQ(100u, slices[2].end);

    // The minimum slice size wins over the job count: max(16, 20/4 + 1) = 16, so four allowed jobs
    // become two slices, 0-16 and 16-20. Reusing the array also shows that earlier slices are
    // discarded.
    SplitDeferredJobs(20, 4, 16, slices);
    ASSERT_EQ(2u, slices.size());
    EXPECT_EQ(16u, slices[1].begin);
    EXPECT_EQ(20u, slices[1].end);
}

// Objects, order, sub-shaders and probe flags are parallel arrays with one entry per Add, so they
// must grow together. An object's index is also its node index, which lets a test recognise it
// among the leftovers.
class DeferredClassifyTest : public ::testing::Test
{
protected:
    // Adds a box centred at z = viewDepth and reaching one unit each way, so depth 5 spans 4 to 6.
    // A deferredSubShader of -1 means the object has no deferred pass. Returns the new object's
    // index.
    int Add(float viewDepth, UInt16 lightmap, bool receiver, int deferredSubShader, bool probes = false)
    {
        RenderNode node;
        node.worldAABB = AABB(Vector3f(0, 0, viewDepth), Vector3f(1, 1, 1));
        node.lightmapIndex[0] = lightmap;
        node.rendererFlags = receiver ? UInt32(RenderNode::kReceiveShadowsBit) : 0u;
        nodes.push_back(node);
        RenderObjectData object{};
        object.nodeIndex = UInt32(nodes.size() - 1);
        object.viewDepth = viewDepth;
        objects.push_back(object);
        // The size is read before the push, so the order is the identity and leftovers come out in
        // the order of the Add calls.
        order.push_back(SInt32(order.size()));
        subShaders.push_back(deferredSubShader);
        usesProbes.push_back(probes ? 1 : 0);
        return int(objects.size() - 1);
    }
    void Classify(int shadowMaskMode, bool mainLightMixed)
    {
        DeferredClassifyInputs in;
        // These are raw pointers into the vectors, and a later Add may reallocate them, so the
        // inputs are rebuilt on every call.
        in.objects = objects.data();
        in.nodes = nodes.data();
        in.order = order.data();
        in.deferredSubShaders = subShaders.data();
        in.usesLightProbes = usesProbes.data();
        in.count = int(objects.size());
        // Depths in the tests are chosen around this distance of 10.
        in.shadowDistance = 10.0f;
        in.viewDirection = Vector3f(0, 0, -1);
        in.shadowMaskMode = shadowMaskMode;
        in.mainLightMixed = mainLightMixed;
        Classify(in);
    }
    void Classify(const DeferredClassifyInputs& in)
    {
        // Results start afresh on each run, so a test can classify the same objects again with
        // other settings.
        result = DeferredClassifyResult();
        leftovers.clear();
        ClassifyDeferredObjects(in, result, leftovers);
    }

    std::vector<RenderNode> nodes;
    std::vector<RenderObjectData> objects;
    std::vector<SInt32> order;
    std::vector<SInt32> subShaders;
    std::vector<UInt8> usesProbes;
    DeferredClassifyResult result;
    dynamic_array<RenderObjectData> leftovers;
};

TEST_F(DeferredClassifyTest, ShadowMaskOnFourTargetsSendsLightmappedObjectsForward)
{
    Add(5, RenderNode::kNoLightmap, false, 0);
    const int lightmapped = Add(5, 3, false, 0);
    const int noDeferredPass = Add(5, RenderNode::kNoLightmap, false, -1);
    Classify(2, false);
    ASSERT_EQ(2u, leftovers.size());
    EXPECT_EQ(UInt32(lightmapped), leftovers[0].nodeIndex);
    EXPECT_EQ(UInt32(noDeferredPass), leftovers[1].nodeIndex);
    EXPECT_EQ(kDeferredWithinShadowDistance, result.flags[0]);
    EXPECT_EQ(kDeferredWithinShadowDistance | kDeferredRenderedForward, result.flags[lightmapped]);
    // Without the forward bit the G-buffer job draws it, only lacking a
    // deferred pass keeps it out.
    EXPECT_EQ(kDeferredWithinShadowDistance, result.flags[noDeferredPass]);

    // With room for the mask in target 4 they stay in the G-buffer.
    Classify(1, false);
    ASSERT_EQ(1u, leftovers.size());
    EXPECT_EQ(UInt32(noDeferredPass), leftovers[0].nodeIndex);
}

TEST_F(DeferredClassifyTest, MixedMainLightSendsLightmappedAndProbeLitForward)
{
    Add(5, RenderNode::kNoLightmap, false, 0, true);
    // Index 0xFFFE does not count as lightmapped here, so this object stays in the G-buffer while
    // the probe-lit one before it and the one with lightmap 2 after it go forward.
    Add(5, 0xFFFE, false, 0);
    Add(5, 2, false, 0);
    Classify(0, true);
    ASSERT_EQ(2u, leftovers.size());
    EXPECT_EQ(0u, leftovers[0].nodeIndex);
    EXPECT_EQ(2u, leftovers[1].nodeIndex);
}

TEST_F(DeferredClassifyTest, ShadowDistanceUsesBoundsAlongTheViewAxis)
{
    // The nearest point of the box decides: 10.5 - 1 = 9.5 lies within 10, while 12 - 1 = 11 does
    // not. Testing the centre would put both outside.
    Add(10.5f, RenderNode::kNoLightmap, true, 0);
    Add(12.0f, RenderNode::kNoLightmap, true, 0);
    Classify(0, false);
    EXPECT_EQ(kDeferredWithinShadowDistance, result.flags[0]);
    EXPECT_EQ(0, result.flags[1]);
    EXPECT_TRUE(leftovers.empty());
    // Receivers in the G-buffer mark nothing for the forward pass.
    EXPECT_FALSE(result.receiverBoundsValid);
    // The bounds were gathered even though they are not flagged valid, so callers must check the
    // flag. They cover the first receiver alone, 9.5 to 11.5 before widening by 0.01; the second
    // lies beyond the shadow distance.
    WidenReceiverBounds(result);
    EXPECT_FLOAT_EQ(9.49f, result.receiverBounds.min.z);
    EXPECT_FLOAT_EQ(11.51f, result.receiverBounds.max.z);
}

TEST_F(DeferredClassifyTest, UntouchedReceiverBoundsStayEmpty)
{
    Add(5, RenderNode::kNoLightmap, false, 0);
    // This receiver is drawn forward but lies beyond the shadow distance, and the nearer object
    // receives no shadows, so neither contributes to the bounds.
    Add(50, RenderNode::kNoLightmap, true, -1);
    Classify(0, false);
    WidenReceiverBounds(result);
    EXPECT_FALSE(result.receiverBoundsValid);
    // Empty bounds are inverted infinities, so the first box added replaces them. Widening by a
    // finite amount leaves them unchanged.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), result.receiverBounds.min.x);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), result.receiverBounds.max.z);
}

TEST_F(DeferredClassifyTest, ForwardReceiversWidenTheirBoundsByOneHundredth)
{
    // With no deferred pass this receiver goes forward, which is what makes the bounds valid. Its
    // box spans 4 to 6 in z and -1 to 1 in x, and 0.01 is added on every side.
    Add(5, RenderNode::kNoLightmap, true, -1);
    Classify(0, false);
    ASSERT_TRUE(result.receiverBoundsValid);
    WidenReceiverBounds(result);
    EXPECT_FLOAT_EQ(3.99f, result.receiverBounds.min.z);
    EXPECT_FLOAT_EQ(6.01f, result.receiverBounds.max.z);
    EXPECT_FLOAT_EQ(-1.01f, result.receiverBounds.min.x);
}

TEST(DeferredSort, KeysInOrder)
{
    std::vector<RenderNode> nodes(4);
    std::vector<RenderObjectData> objects(4, RenderObjectData{});
    for (int i = 0; i < 4; ++i)
        objects[i].nodeIndex = UInt32(i);
    // 0: static batch; 1, 2, 3 dynamic with distances and lightmaps.
    nodes[0].staticBatchSubMeshCount = 1;
    objects[1].sortDistance = 8.0f;
    objects[2].sortDistance = 2.0f;
    objects[3].sortDistance = 2.0f;
    nodes[3].lightmapIndex[0] = 1;
    DeferredSortInputs in{objects.data(), nodes.data(), true};
    // The starting order differs from the expected one at several places. The static batch comes
    // first, objects 3 and 2 tie on distance and are separated by the lightmap, and object 2 at
    // distance 2 precedes object 1 at 8.
    std::vector<SInt32> order = {3, 1, 2, 0};
    RenderLoopSort(order.data(), order.data() + order.size(),
                   [&](SInt32 a, SInt32 b) { return CompareDeferredObjects(in, a, b); });
    EXPECT_EQ((std::vector<SInt32>{0, 3, 2, 1}), order);

    // A smaller queue wins before anything else.
    objects[1].queue = -1;
    // Object 1 is neither statically batched nor near, so its lower queue must outrank both of
    // those keys.
    EXPECT_TRUE(CompareDeferredObjects(in, 1, 0));
}

TEST(DeferredSort, LegacyBreaksEqualDistancesBySecondaryValue)
{
    std::vector<RenderNode> nodes(2);
    std::vector<RenderObjectData> objects(2, RenderObjectData{});
    objects[0].nodeIndex = 0;
    objects[1].nodeIndex = 1;
    nodes[0].reserved2 = 1;
    nodes[1].reserved2 = 5;
    const DeferredSortInputs in{objects.data(), nodes.data(), false};
    // Equal distances leave the deferred comparison with a tie, for which a strict ordering must
    // return false. The legacy comparison goes on to reserved2 and puts the larger value first, 5
    // before 1.
    EXPECT_FALSE(CompareDeferredObjects(in, 1, 0));
    EXPECT_TRUE(CompareLegacyObjects(in, 1, 0));
    EXPECT_FALSE(CompareLegacyObjects(in, 0, 1));
    // Distance is compared before reserved2. With the third input false the farther object comes
    // first, so 3 beats 0 despite its smaller secondary value.
    objects[0].sortDistance = 3.0f;
    EXPECT_TRUE(CompareLegacyObjects(in, 0, 1));

    // Modes 1 and 2 fix the direction whatever the flag says, so each is tried with the flag that
    // would give the opposite result in mode 0. Mode 0 follows the flag: front to back when it is
    // false.
    EXPECT_TRUE(DeferredFrontToBack(1, true));
    EXPECT_TRUE(DeferredFrontToBack(0, false));
    EXPECT_FALSE(DeferredFrontToBack(0, true));
    EXPECT_FALSE(DeferredFrontToBack(2, false));
}

TEST(DeferredAmbientColour, LinearSpaceConvertsFromSrgb)
{
    const ColorRGBA ambient(0.5f, 0.02f, 1.0f, 0.25f);
    const ColorRGBA gamma = DeferredAmbient(ambient, false);
    EXPECT_EQ(0.5f, gamma.r);
    const ColorRGBA linear = DeferredAmbient(ambient, true);
    EXPECT_NEAR(0.214f, linear.r, 0.001f);
    // 0.02 lies on the straight part of the sRGB curve near black, which divides by 12.92, while
    // 0.5 takes the power curve to about 0.214. Alpha is not a colour channel and passes through
    // unconverted.
    EXPECT_FLOAT_EQ(0.02f / 12.92f, linear.g);
    EXPECT_EQ(1.0f, linear.b);
    EXPECT_EQ(0.25f, linear.a);
}

TEST(DeferredLights, VolumeMatrices)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    const Matrix4x4f point = DeferredLightVolumeMatrix(2, Vector3f(1, 2, 3), identity, 4.0f, 0.0f);
    // The unit volume is scaled by the range and then moved to the light: 1 * 4 + 1 = 5 in x,
    // while y keeps the light's own 2.
    const Vector3f p = point.MultiplyPoint3(Vector3f(1, 0, 0));
    EXPECT_FLOAT_EQ(5.0f, p.x);
    EXPECT_FLOAT_EQ(2.0f, p.y);
    Matrix4x4f spotToWorld;
    spotToWorld.SetTranslate(Vector3f(0, 10, 0));
    const Matrix4x4f spot = DeferredLightVolumeMatrix(0, Vector3f(0, 10, 0), spotToWorld, 6.0f, 2.0f);
    // The spot volume is as long as the range, 6 in z, and its sides are the range divided by the
    // last argument, 6 / 2 = 3. The light's translation then gives y = 10 + 3 = 13.
    const Vector3f s = spot.MultiplyPoint3(Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(3.0f, s.x);
    EXPECT_FLOAT_EQ(13.0f, s.y);
    EXPECT_FLOAT_EQ(6.0f, s.z);
}

TEST(DeferredLights, WorldToLightPerType)
{
    Matrix4x4f worldToLocal;
    worldToLocal.SetTranslate(Vector3f(0, 0, -2));
    Matrix4x4f current;
    // The scale of 7 is a marker: seeing it in a result shows that the current matrix was handed
    // back untouched.
    current.SetScale(Vector3f(7, 7, 7));
    // Point: the local space itself; area: unchanged.
    EXPECT_EQ(-2.0f, DeferredWorldToLight(2, worldToLocal, 1, 10, 1, current).MultiplyPoint3(Vector3f(0, 0, 0)).z);
    EXPECT_EQ(7.0f, DeferredWorldToLight(3, worldToLocal, 1, 10, 1, current).MultiplyPoint3(Vector3f(1, 0, 0)).x);
    // Directional: the cookie tiles every cookieSize units around (0.5, 0.5).
    const Matrix4x4f dir = DeferredWorldToLight(1, worldToLocal, 1, 10, 4, current);
    // With a cookie size of 4, x becomes 2/4 + 0.5 = 1 and y becomes -2/4 + 0.5 = 0. Depth is
    // flattened to 0 because a directional cookie does not vary along the light.
    const Vector3f d = dir.MultiplyPoint3(Vector3f(2, -2, 5));
    EXPECT_FLOAT_EQ(1.0f, d.x);
    EXPECT_FLOAT_EQ(0.0f, d.y);
    EXPECT_FLOAT_EQ(0.0f, d.z);
    // Spot: a point on the cone's axis projects to the cookie's centre.
    Matrix4x4f identity;
    identity.SetIdentity();
    const Matrix4x4f spot = DeferredWorldToLight(0, identity, 1, 10, 1, current);
    Vector4f onAxis(0, 0, 5, 1);
    Vector4f projected;
    // The product is written out to keep w, since the cookie coordinates are meaningful only after
    // dividing by it.
    for (int r = 0; r < 4; ++r)
        projected[r] = spot.Get(r, 0) * onAxis.x + spot.Get(r, 1) * onAxis.y + spot.Get(r, 2) * onAxis.z +
                       spot.Get(r, 3) * onAxis.w;
    ASSERT_NE(0.0f, projected.w);
    EXPECT_FLOAT_EQ(0.5f, projected.x / projected.w);
    EXPECT_FLOAT_EQ(0.5f, projected.y / projected.w);
}

TEST(DeferredLights, ShadowOffsetsAndPassFades)
{
    Vector4f offsets[4];
    // The offsets are half a texel to either side, computed per axis so that a shadow map that is
    // not square gets different steps: 0.5/256 in x and 0.5/128 in y.
    DeferredShadowOffsets(256, 128, offsets);
    EXPECT_FLOAT_EQ(-0.5f / 256, offsets[0].x);
    EXPECT_FLOAT_EQ(-0.5f / 128, offsets[0].y);
    EXPECT_FLOAT_EQ(0.5f / 256, offsets[3].x);
    EXPECT_FLOAT_EQ(0.5f / 128, offsets[3].y);

    const Vector4f fade(1, 2, 3, 4);
    Vector4f lightmapFade, shadowData;
    // The first pass clears the lightmap fade's z and the second clears the shadow data's z
    // instead. The strength of 0.75 is stored inverted, as 1 - 0.75 = 0.25.
    DeferredLightPassFade(fade, 0.75f, 0, lightmapFade, shadowData);
    EXPECT_EQ(0.0f, lightmapFade.z);
    EXPECT_EQ(2.0f, lightmapFade.y);
    EXPECT_EQ(0.25f, shadowData.x);
    EXPECT_EQ(4.0f, shadowData.w);
    DeferredLightPassFade(fade, 0.75f, 1, lightmapFade, shadowData);
    EXPECT_EQ(3.0f, lightmapFade.z);
    EXPECT_EQ(4.0f, lightmapFade.w);
    EXPECT_EQ(2.0f, shadowData.y);
    EXPECT_EQ(0.0f, shadowData.z);
}

TEST(DeferredLights, PassesPerLightingMode)
{
    DeferredLightPass passes[2];
    // The layer bit 0x04 is in the read mask but not in the reference, so a pixel carrying 0x84
    // differs from 0x80 and is left unlit.
    ASSERT_EQ(1, DeferredLightPasses(0, 0x4, passes));
    EXPECT_EQ(0x80u, passes[0].reference);
    EXPECT_EQ(0x84u, passes[0].readMask);
    ASSERT_EQ(1, DeferredLightPasses(1, 0, passes));
    // Here 0x40 is both required and read, which restricts the light to pixels with neither
    // lightmap nor probes.
    EXPECT_EQ(0xC0u, passes[0].reference);
    EXPECT_EQ(0xC0u, passes[0].readMask);
    ASSERT_EQ(2, DeferredLightPasses(2, 0x1, passes));
    EXPECT_EQ(0xC0u, passes[0].reference);
    EXPECT_EQ(0x81u, passes[0].readMask);
    EXPECT_EQ(0x80u, passes[1].reference);
}

TEST(DeferredLights, VolumeChoice)
{
    struct Case
    {
        int type, mode;
        bool nearPlane, farPlane;
        float height;
        bool quad, mark, cullFront;
        DeferredLightVolumeMesh mesh;
    };
    // Types 1 and 3 are full quads at any height. A point light gets the finer mesh when it is
    // tall on screen, 0.5 against 0.1, and falls back to a quad when it crosses both planes.
    // Marking needs mode 0 and a volume clear of both planes; crossing the near plane alone
    // switches to culling front faces.
    const Case cases[] = {
        {1, 0, false, false, 0.1f, true, false, false, kDeferredLightQuad},
        {2, 0, false, false, 0.1f, false, true, false, kDeferredLightIcosahedron},
        {2, 0, false, false, 0.5f, false, true, false, kDeferredLightIcosphere},
        {2, 0, true, false, 0.5f, false, false, true, kDeferredLightIcosphere},
        {2, 1, false, false, 0.1f, false, false, false, kDeferredLightIcosahedron},
        {2, 0, true, true, 0.5f, true, false, false, kDeferredLightQuad},
        {0, 0, false, false, 0.1f, false, true, false, kDeferredLightPyramid},
        {0, 0, false, true, 0.1f, false, false, false, kDeferredLightPyramid},
        {3, 0, false, false, 0.1f, false, false, false, kDeferredLightQuad},
    };
    for (const Case& c : cases)
    {
        const DeferredLightVolume v = ChooseDeferredLightVolume(c.type, c.mode, c.nearPlane, c.farPlane, c.height);
        EXPECT_EQ(c.quad, v.asQuad) << c.type << " " << c.nearPlane << c.farPlane;
        EXPECT_EQ(c.mark, v.stencilMark) << c.type << " " << c.nearPlane << c.farPlane;
        EXPECT_EQ(c.cullFront, v.cullFront) << c.type << " " << c.nearPlane << c.farPlane;
        EXPECT_EQ(c.mesh, v.mesh) << c.type << " " << c.nearPlane << c.farPlane;
    }
}

TEST(DeferredLights, BlendIsMultiplicativeInLdrAndAdditiveInHdr)
{
    int src = -1, dst = -1;
    DeferredLightBlend(false, src, dst);
    EXPECT_EQ(2, src);
    EXPECT_EQ(0, dst);
    DeferredLightBlend(true, src, dst);
    EXPECT_EQ(1, src);
    EXPECT_EQ(1, dst);
}
TEST(DeferredStencilStates, GBufferReplacesAndKeepsTheVolumeBit)
{
    const GfxStencilState g = GBufferStencilState();
    EXPECT_EQ(1, g.enabled);
    EXPECT_EQ(0xFF, g.readMask);
    // 0xEF leaves out 0x10, the bit light volumes mark, so G-buffer drawing cannot disturb it
    // while it replaces the rest of the byte.
    EXPECT_EQ(0xEF, g.writeMask);
    EXPECT_EQ(8, g.front.func);
    EXPECT_EQ(2, g.front.passOp);
    EXPECT_EQ(2, g.back.passOp);
}

TEST(DeferredStencilStates, LightPassWithAndWithoutMarking)
{
    const DeferredLightPass pass{0x80, 0x84};
    UInt32 reference = 0;
    const GfxStencilState plain = DeferredLightStencilState(pass, false, reference);
    EXPECT_EQ(0x80u, reference);
    EXPECT_EQ(0x84, plain.readMask);
    EXPECT_EQ(0xFF, plain.writeMask);
    EXPECT_EQ(3, plain.front.func);
    EXPECT_EQ(0, plain.front.passOp);
    // Marking adds 0x10 to both the reference and the read mask, so 0x80 becomes 0x90 and 0x84
    // becomes 0x94. Writes are limited to that bit, which protects the object bits that later
    // lights still have to test.
    const GfxStencilState marked = DeferredLightStencilState(pass, true, reference);
    EXPECT_EQ(0x90u, reference);
    EXPECT_EQ(0x94, marked.readMask);
    EXPECT_EQ(0x10, marked.writeMask);
    EXPECT_EQ(1, marked.front.passOp);
    EXPECT_EQ(1, marked.back.failOp);
    EXPECT_EQ(1, marked.back.depthFailOp);

    const GfxStencilState mark = LightVolumeMarkStencilState(0, reference);
    EXPECT_EQ(0xC0u, reference);
    EXPECT_EQ(8, mark.front.func);
    EXPECT_EQ(5, mark.front.depthFailOp);
    EXPECT_EQ(0x10, mark.writeMask);
    // Layer bits change the comparison from 8 to 6 and join the reference, 0xC0 | 0x04 = 0xC4, so
    // pixels on excluded layers can be told apart while marking.
    EXPECT_EQ(6, LightVolumeMarkStencilState(0x4, reference).back.func);
    EXPECT_EQ(0xC4u, reference);
}

// A point light whose volume holds the near plane only is drawn by its back
// faces (front culled) with a "greater" depth test.
TEST(DeferredStencilStates, VolumeThroughTheNearPlaneCullsFrontAndTestsGreater)
{
    GfxRasterState raster;
    GfxDepthState depth;
    DeferredLightRasterState(ChooseDeferredLightVolume(2, 0, true, false, 0.1f), raster, depth);
    EXPECT_EQ(1, raster.cullMode);
    EXPECT_EQ(5, depth.depthFunc);
    // Depth stays unwritten because the volume is not scene geometry, and later lights test
    // against the same scene depth.
    EXPECT_EQ(0, depth.depthWrite);
    DeferredLightRasterState(ChooseDeferredLightVolume(2, 0, false, false, 0.1f), raster, depth);
    EXPECT_EQ(2, raster.cullMode);
    EXPECT_EQ(4, depth.depthFunc);
}
DeferredProbeBox Box(const Vector3f& center, const Vector3f& size, int importance, float blend = 1.0f)
{
    DeferredProbeBox box;
    box.center = center;
    box.position = center;
    box.boxSize = size;
    box.halfSize = size * 0.5f;
    box.importance = importance;
    box.blendDistance = blend;
    return box;
}

TEST(DeferredReflections, ProbeOrderImportanceThenLongerBoxFirst)
{
    // The x centres serve as labels, since sorting moves the boxes. Lower importance comes first,
    // so the expected order is 2, 1, 0, 3.
    DeferredProbeBox boxes[] = {
        Box(Vector3f(0, 0, 0), Vector3f(2, 2, 2), 1), Box(Vector3f(1, 0, 0), Vector3f(8, 8, 8), 1),
        Box(Vector3f(2, 0, 0), Vector3f(1, 1, 1), 0), Box(Vector3f(3, 0, 0), Vector3f(4, 4, 4), 2)};
    SortDeferredProbeBoxes(boxes, 4);
    EXPECT_EQ(2.0f, boxes[0].center.x);
    // Equal importance: the larger box first, the smaller blended over it.
    EXPECT_EQ(1.0f, boxes[1].center.x);
    EXPECT_EQ(0.0f, boxes[2].center.x);
    EXPECT_EQ(3.0f, boxes[3].center.x);
    // A missing probe counts as importance 1 with an empty box.
    const DeferredProbeBox missing = MakeDeferredProbeBox(nullptr);
    EXPECT_EQ(1, missing.importance);
    // After sorting, boxes[2] is the 2-unit box of importance 1. It ties with the missing probe on
    // importance and goes first because an empty box is shorter.
    EXPECT_TRUE(DeferredProbeBefore(boxes[2], missing));
    EXPECT_TRUE(DeferredProbeBefore(boxes[1], missing));
}

TEST(DeferredReflections, ProbeValuesAndVolume)
{
    DeferredProbeBox box = Box(Vector3f(1, 2, 3), Vector3f(4, 6, 8), 1, 0.0f);
    box.boxProjection = true;
    // Half of the size on each side of the centre gives corners (-1, -1, -1) and (3, 5, 7). The
    // blend distance of 0 is raised to 0.001 in the blend parameters, yet the volume keeps its
    // exact size.
    const DeferredProbeValues v = ComputeDeferredProbeValues(box);
    EXPECT_EQ(-1.0f, v.boxMin.x);
    EXPECT_EQ(-1.0f, v.boxMin.z);
    EXPECT_EQ(1.0f, v.boxMin.w);
    EXPECT_EQ(7.0f, v.boxMax.z);
    EXPECT_EQ(1.0f, v.probePosition.w);
    EXPECT_EQ(0.001f, v.blendParams.w);
    // Unit cube corner (0.5, 0.5, 0.5) lands on the box's max corner.
    const Vector3f corner = v.volume.MultiplyPoint3(Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(3.0f, corner.x);
    EXPECT_FLOAT_EQ(7.0f, corner.z);

    // Without a probe the box is unbounded, so no position falls outside it.
    const DeferredProbeValues d = DefaultReflectionValues();
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), d.boxMin.y);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), d.boxMax.y);
    EXPECT_EQ(1.0f, d.blendParams.w);
    EXPECT_EQ(0.0f, d.probePosition.w);
}

TEST(DeferredReflections, VolumeCrossings)
{
    struct Case
    {
        float z;
        bool nearPlane, farPlane;
    };
    // Camera at the origin looking down +z, planes 0.3 and 100; the box
    // grown by its blend distance has radius sqrt(3) * 2.
    const Case cases[] = {{0, true, false}, {50, false, false}, {99, false, true}, {3.8f, false, false}};
    for (const Case& c : cases)
    {
        bool crossesNear = false, crossesFar = false;
        ClassifyDeferredProbeVolume(Box(Vector3f(0, 0, c.z), Vector3f(2, 2, 2), 1), Vector3f(0, 0, 0),
                                    Vector3f(0, 0, 1), 0.3f, 100.0f, crossesNear, crossesFar);
        EXPECT_EQ(c.nearPlane, crossesNear) << c.z;
        EXPECT_EQ(c.farPlane, crossesFar) << c.z;
    }
    bool crossesNear = false, crossesFar = false;
    // A radius of 201 * sqrt(3), about 348, reaches past both planes from the camera, so the two
    // results must be able to hold at once.
    ClassifyDeferredProbeVolume(Box(Vector3f(0, 0, 0), Vector3f(400, 400, 400), 1), Vector3f(0, 0, 0),
                                Vector3f(0, 0, 1), 0.3f, 100.0f, crossesNear, crossesFar);
    EXPECT_TRUE(crossesNear && crossesFar);
}
} // namespace deferred_shading_tests
