/*
 * Checks the copying of animation values between flat curve arrays, typed value arrays and
 * skeleton poses. The base fixture builds one value layout and one curve binding; its tests send a
 * clip sample, or start and stop deltas, through that binding and read back values and mask bytes.
 * A derived fixture adds a three-node skeleton and tests the copies between pose nodes and values,
 * with partial chains, an unbound node and broken parent links. Sentinel numbers such as -8, 9, 42
 * and 50 show whether a slot was written or left alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/ossira/animation/ClipValues.h"

namespace ClipValuesTests
{
using ossira::ClipValueBinding;
using ossira::ValueArray;
using ossira::ValueMask;
using ossira::math::float4;

// Passing 3 for lanes leaves w unchecked, which suits positions and scales, where the fourth lane
// carries no meaning.
void ExpectFloat4(const float4& expected, const float4& actual, int lanes = 4)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
    if (lanes == 4)
    {
        EXPECT_NEAR(expected.w, actual.w, 1e-4f);
    }
}

// Value sets of one entry per kind except two quaternions (one from a
// quaternion curve, one from an Euler curve) and two ints.
class ClipValuesTest : public ::testing::Test
{
public:
    ossira::memory::OssiraAllocator allocator{kMemAnimation};
    ossira::ValueArrayConstant* constant = nullptr;
    std::vector<ossira::ValueConstant> entries;
    ValueArray* defaults = nullptr;
    ValueArray* output = nullptr;
    ValueMask* mask = nullptr;
    // curves: 0-2 position, 3-6 quaternion, 7-9 Euler, 10-12 scale, 13 float, 14-15 int
    std::vector<float> sample{1, 2, 3, 0, 0, 0, 0, 0, 90, 0, 4, 5, 6, 7, 2.9f, 5.0f};
    // An entry holds the first curve of a consecutive run, so 0 stands for curves 0 to 2; -1 marks
    // a value without such a curve.
    SInt16 positions[1] = {0};
    // Parallel to eulers: value 0 reads curves 3 to 6 as a quaternion, and value 1 has -1 here and
    // takes its rotation from Euler curves 7 to 9.
    SInt16 quaternions[2] = {3, -1};
    SInt16 eulers[2] = {-1, 7};
    UInt8 orders[2] = {0, 0};
    SInt16 scales[1] = {10};
    SInt16 floats[1] = {13};
    SInt16 ints[2] = {14, 15};
    // Int curves hold a position in this table, not the value itself: a sample of 2.9 is cut to 2
    // and yields 300.
    SInt32 table[3] = {100, 200, 300};
    ClipValueBinding binding;

    void SetUp() override
    {
        // The third field is the index within the value's own type, so the two quaternions are 0
        // and 1 although their places in the list are 1 and 2.
        entries = {{1, ossira::kPositionType, 0}, {2, ossira::kQuaternionType, 0}, {3, ossira::kQuaternionType, 1},
                   {4, ossira::kScaleType, 0},    {5, ossira::kFloatType, 0},      {6, ossira::kIntType, 0},
                   {7, ossira::kIntType, 1}};
        constant = new ossira::ValueArrayConstant();
        constant->m_Count = UInt32(entries.size());
        // The constant points into the vector's storage, so entries must not grow or be reassigned
        // while the constant is in use.
        constant->m_ValueArray = entries.data();
        defaults = ossira::ValueArrayCreate(constant, allocator);
        output = ossira::ValueArrayCreate(constant, allocator);
        mask = ossira::ValueMaskCreate(constant, allocator);
        // Defaults differ from the table's entries and from zero, so a fallback can be told from a
        // looked-up or cleared value.
        defaults->m_IntValues[0] = -7;
        defaults->m_IntValues[1] = -8;
        defaults->m_FloatValues[0] = 0.5f;
        binding.m_CurveCount = UInt32(sample.size());
        // The binding refers to the fixture's arrays, so a test can still rebind a value after
        // SetUp by writing to floats or scales.
        binding.m_PositionCurves = positions;
        binding.m_QuaternionCurves = quaternions;
        binding.m_EulerCurves = eulers;
        binding.m_EulerOrders = orders;
        binding.m_ScaleCurves = scales;
        binding.m_FloatCurves = floats;
        binding.m_IntCurves = ints;
        binding.m_ObjectTable = reinterpret_cast<const UInt8*>(table);
        binding.m_ObjectTableSize = sizeof(table);
    }
    void TearDown() override
    {
        ossira::ValueArrayDestroy(defaults, allocator);
        ossira::ValueArrayDestroy(output, allocator);
        ossira::ValueMaskDestroy(mask, allocator);
        delete constant;
    }
};

TEST_F(ClipValuesTest, SampleScattersEveryKind)
{
    ossira::ValueArrayFromClipSample(defaults, sample.data(), binding, 4, output, mask, 0);
    ExpectFloat4(float4(1, 2, 3, 0), output->m_PositionValues[0], 3);
    // A zero quaternion sample becomes the identity, never NaN.
    ExpectFloat4(float4(0, 0, 0, 1), output->m_QuaternionValues[0]);
    // Euler (0, 90, 0) from curves 7 to 9: the half angle is 45 degrees, and its sine and cosine
    // are both 0.7071068.
    ExpectFloat4(float4(0, 0.7071068f, 0, 0.7071068f), output->m_QuaternionValues[1]);
    ExpectFloat4(float4(4, 5, 6, 0), output->m_ScaleValues[0], 3);
    EXPECT_EQ(7.0f, output->m_FloatValues[0]);
    // 2.9 reads entry 2; 5 lies beyond the table and keeps the default.
    EXPECT_EQ(300, output->m_IntValues[0]);
    EXPECT_EQ(-8, output->m_IntValues[1]);
    // A value that was read gets mask byte 1; the one that fell back gets the last argument, 0 in
    // this call.
    EXPECT_EQ(1, mask->m_IntValues[0]);
    EXPECT_EQ(0, mask->m_IntValues[1]);
    EXPECT_EQ(1, mask->m_QuaternionValues[1]);
}

TEST_F(ClipValuesTest, UnboundValuesTakeTheDefaultAndTheGivenMaskByte)
{
    floats[0] = -1;
    // Curves 14, 15 and 16 would be needed, but the sample has 16 entries and ends at 15, so the
    // whole scale counts as unbound.
    scales[0] = 14; // 3 components would run past the sample
    sample[3] = 0.0f;
    // Mask byte 7 differs from both 0 and 1, which proves that the argument itself is stored and
    // not a plain flag.
    ossira::ValueArrayFromClipSample(defaults, sample.data(), binding, 4, output, mask, 7);
    EXPECT_EQ(0.5f, output->m_FloatValues[0]);
    EXPECT_EQ(7, mask->m_FloatValues[0]);
    EXPECT_EQ(7, mask->m_ScaleValues[0]);
    EXPECT_EQ(1, mask->m_PositionValues[0]);
}

// With a turn about a single axis the other two rotations are identities, so all six orders must
// give the same quaternion.
TEST(EulerToQuaternion, QuarterTurnAboutYInEveryOrder)
{
    for (UInt32 order = 0; order < 6; ++order)
        ExpectFloat4(float4(0, 0.7071068f, 0, 0.7071068f), ossira::EulerToQuaternion(float4(0, 90, 0, 0), order));
}

TEST_F(ClipValuesTest, DeltaFillsStartStopAndReference)
{
    std::vector<ossira::ValueDelta> deltas(sample.size());
    // Start is the curve's index and stop is 100 more, so a result names the curve it came from:
    // float curve 13 gives 13 and 113.
    for (size_t i = 0; i < deltas.size(); ++i)
        deltas[i] = {float(i), float(i) + 100.0f};
    // The start rotation becomes (0, 4, 5, 6), far from unit length, so normalising it would
    // change the numbers checked below.
    deltas[3] = {0.0f, 0.5f}; // quaternion copied without normalising
    ossira::ClipMuscleConstant clipConstant;
    clipConstant.m_ValueArrayDeltaCount = UInt32(deltas.size());
    clipConstant.m_ValueArrayDelta = deltas.data();
    // The delta call reads the mask to choose which values to fill; here they are all selected.
    ossira::ValueMaskFill(mask, 1);
    ValueArray* stop = ossira::ValueArrayCreate(constant, allocator);
    ValueArray* reference = ossira::ValueArrayCreate(constant, allocator);
    output->m_IntValues[0] = 42;

    ossira::ValueArrayFromClipDelta(&clipConstant, binding, mask, output, stop, reference);
    ExpectFloat4(float4(0, 1, 2, 0), output->m_PositionValues[0], 3);
    ExpectFloat4(float4(100, 101, 102, 0), stop->m_PositionValues[0], 3);
    ExpectFloat4(float4(0, 4, 5, 6), reference->m_QuaternionValues[0]);
    EXPECT_NEAR(0.5f, stop->m_QuaternionValues[0].x, 1e-6f);
    EXPECT_EQ(113.0f, stop->m_FloatValues[0]);
    // With an empty reference pose the reference equals the start.
    EXPECT_EQ(13.0f, reference->m_FloatValues[0]);
    // Int curve 14 has a start of 14, yet the value keeps its 42: deltas do not write ints.
    EXPECT_EQ(42, output->m_IntValues[0]);

    std::vector<float> referencePose(sample.size(), -1.0f);
    clipConstant.m_ValueArrayReferencePoseCount = UInt32(referencePose.size());
    clipConstant.m_ValueArrayReferencePose = referencePose.data();
    ossira::ValueMaskClear(mask);
    // Only the float is selected for the second call. The position filled with 9 must survive,
    // although the reference pose holds -1 for its curves.
    mask->m_FloatValues[0] = 1;
    reference->m_PositionValues[0] = ossira::math::float3(9, 9, 9);
    ossira::ValueArrayFromClipDelta(&clipConstant, binding, mask, output, stop, reference);
    EXPECT_EQ(-1.0f, reference->m_FloatValues[0]);
    ExpectFloat4(float4(9, 9, 9, 0), reference->m_PositionValues[0], 3);

    ossira::ValueArrayDestroy(stop, allocator);
    ossira::ValueArrayDestroy(reference, allocator);
}

// Three nodes in a chain 0 <- 1 <- 2, bound to values in reverse order.
class SkeletonChainTest : public ClipValuesTest
{
public:
    ossira::Skeleton* skeleton = nullptr;
    ossira::SkeletonPose* pose = nullptr;
    ossira::SkeletonPose* defaultPose = nullptr;
    ossira::ValueArrayConstant* chainConstant = nullptr;
    ValueArray* values = nullptr;
    ossira::SkeletonNodeBinding nodeBindings[3];
    // Maps a node's index to its entry in nodeBindings; the identity here, so the reversal comes
    // from m_Position alone.
    SInt32 nodeToBinding[3] = {0, 1, 2};

    void SetUp() override
    {
        ClipValuesTest::SetUp();
        skeleton = ossira::CreateSkeleton(3, 0, allocator);
        // Parents become -1, 0 and 1, so node 0 is the root and each parent precedes its child.
        for (SInt32 i = 0; i < 3; ++i)
            skeleton->m_Node[i].m_ParentId = i - 1;
        pose = ossira::CreateSkeletonPose(skeleton, allocator);
        defaultPose = ossira::CreateSkeletonPose(skeleton, allocator);
        for (UInt32 i = 0; i < 3; ++i)
        {
            // Translation x equals the node's index, so a value tells which node it was copied
            // from.
            pose->m_X[i].t = ossira::math::float3(float(i), 0, 0);
            defaultPose->m_X[i].t = ossira::math::float3(-1, -1, -1);
            // Node 0 is bound to value 2, node 1 to value 1 and node 2 to value 0; mixing up node
            // and value indices would show.
            nodeBindings[i].m_Position = SInt32(2 - i);
        }
        chainConstant = ossira::ValueArrayConstantCreateUniform(ossira::kPositionType, 3, allocator);
        values = ossira::ValueArrayCreate(chainConstant, allocator);
        for (UInt32 i = 0; i < 3; ++i)
            values->m_PositionValues[i] = ossira::math::float3(50, 50, 50);
    }
    void TearDown() override
    {
        ossira::ValueArrayDestroy(values, allocator);
        ossira::ValueArrayConstantDestroy(chainConstant, allocator);
        ossira::DestroySkeletonPose(pose, allocator);
        ossira::DestroySkeletonPose(defaultPose, allocator);
        ossira::DestroySkeleton(skeleton, allocator);
        // The base fixture was set up first and is taken down last, once the objects made here are
        // gone.
        ClipValuesTest::TearDown();
    }
};

TEST_F(SkeletonChainTest, PoseAndChainsMoveBetweenNodesAndValues)
{
    ossira::SkeletonPoseToValues(3, pose->m_X.Get(), nodeBindings, values);
    EXPECT_EQ(2.0f, values->m_PositionValues[0].x);
    EXPECT_EQ(0.0f, values->m_PositionValues[2].x);

    for (UInt32 i = 0; i < 3; ++i)
        values->m_PositionValues[i] = ossira::math::float3(50, 50, 50);
    // Node 2 up to, not including, node 0.
    ossira::SkeletonChainToValues(skeleton, pose, nodeBindings, nodeToBinding, values, 2, 0);
    EXPECT_EQ(2.0f, values->m_PositionValues[0].x);
    EXPECT_EQ(1.0f, values->m_PositionValues[1].x);
    EXPECT_EQ(50.0f, values->m_PositionValues[2].x);
    // The node equal to the stop node changes nothing.
    ossira::SkeletonChainToValues(skeleton, pose, nodeBindings, nodeToBinding, values, 0, 0);
    EXPECT_EQ(50.0f, values->m_PositionValues[2].x);

    nodeBindings[1].m_Position = -1;
    // Stop node -1 lets the walk include the root: node 2 reads value 0 (2), node 1 has no
    // binding, and node 0 reads value 2 (50).
    ossira::SkeletonChainFromValues(skeleton, defaultPose, values, nodeBindings, nodeToBinding, pose, 2, -1);
    EXPECT_EQ(50.0f, pose->m_X[0].t.x);
    EXPECT_EQ(-1.0f, pose->m_X[1].t.x); // unbound: the default entry
    EXPECT_EQ(2.0f, pose->m_X[2].t.x);
}

TEST_F(SkeletonChainTest, LoopingParentsEndTheWalk)
{
    // The parents now run 2, 1, 0, 2 and never reach -1, so returning from the call is itself the
    // check.
    skeleton->m_Node[0].m_ParentId = 2;
    ossira::SkeletonChainToValues(skeleton, pose, nodeBindings, nodeToBinding, values, 2, -1);
    // Parent 7 lies outside the three nodes; the walk has to end there, with node 2 already filled
    // from value 0.
    skeleton->m_Node[0].m_ParentId = 7;
    ossira::SkeletonChainFromValues(skeleton, defaultPose, values, nodeBindings, nodeToBinding, pose, 2, -1);
    EXPECT_EQ(2.0f, pose->m_X[2].t.x);
}
} // namespace ClipValuesTests
