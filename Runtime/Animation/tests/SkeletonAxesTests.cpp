/*
 * Checks the conversion between bone rotations and per-axis muscle values, and the limb functions
 * that bend, stretch and turn a three-node chain. The fixture owns one skeleton with a local and a
 * global pose, and MakeChain has to run once, first, in each test that uses it. Tests set up the
 * local pose, derive the global pose from it, call the function, and derive the global pose again
 * before they read positions. The global pose is not kept in step by itself, so a change to a
 * local pose shows there only after SkeletonPoseComputeGlobal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/ossira/skeleton/SkeletonAxes.h"

namespace SkeletonAxesTests
{
using ossira::Axes;
using ossira::Skeleton;
using ossira::SkeletonPose;
using ossira::math::float4;
using ossira::math::xform;

// Builds a quaternion from half the angle, so the axis must have length 1 for the result to be a
// unit quaternion. A quarter turn about Z gives s = sin(0.785) = 0.707 and so (0, 0, 0.707,
// 0.707).
float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return float4(x * s, y * s, z * s, std::cos(angle * 0.5f));
}

// A quaternion and its negative are the same rotation. Aligning a with b first keeps equal
// rotations from failing on opposite signs.
void ExpectSameRotation(const float4& a, const float4& b, float tolerance = 2e-3f)
{
    const float4 aligned = ossira::math::quatAlign(a, b);
    EXPECT_NEAR(aligned.x, b.x, tolerance);
    EXPECT_NEAR(aligned.y, b.y, tolerance);
    EXPECT_NEAR(aligned.z, b.z, tolerance);
    EXPECT_NEAR(aligned.w, b.w, tolerance);
}

// Leaves w out, because only x, y and z hold the position.
float Distance(const float4& a, const float4& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class SkeletonAxesTest : public ::testing::Test
{
protected:
    ossira::memory::OssiraAllocator allocator{kMemAnimation};
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;

    // Frees the poses before the skeleton they were made from. The allocator is a member, so it is
    // still alive while this body runs.
    ~SkeletonAxesTest() override
    {
        ossira::DestroySkeletonPose(local, allocator);
        ossira::DestroySkeletonPose(global, allocator);
        ossira::DestroySkeleton(skeleton, allocator);
    }
    // A chain of count nodes, each with its own axes, one unit apart along X.
    void MakeChain(UInt32 count)
    {
        // The second count gives one axes entry per node, which is what lets node i use axes i
        // below.
        skeleton = ossira::CreateSkeleton(count, count, allocator);
        for (UInt32 i = 0; i < count; ++i)
        {
            // The root gets 0 - 1 = -1, meaning no parent. The cast comes before the subtraction
            // because an unsigned 0 - 1 would wrap round.
            skeleton->m_Node[i].m_ParentId = static_cast<SInt32>(i) - 1;
            skeleton->m_Node[i].m_AxesId = static_cast<SInt32>(i);
            skeleton->m_ID[i] = i;
        }
        local = ossira::CreateSkeletonPose(skeleton, allocator);
        global = ossira::CreateSkeletonPose(skeleton, allocator);
        for (UInt32 i = 1; i < count; ++i)
            local->m_X[i].t = float4(1.0f, 0.0f, 0.0f, 0.0f);
    }
};

TEST(SkeletonAxesMath, LimitMappingAndFastFunctions)
{
    struct Case
    {
        float value, minimum, maximum, angle;
    };
    // Each row is value, minimum, maximum, angle. With limits -0.5 and 2.0 the two sides scale
    // separately: value 1 becomes 2.0 and value -1 becomes -0.5. A minimum above the maximum, 1
    // and -1, stands for the default limit.
    const Case cases[] = {
        {-1.0f, -0.5f, 2.0f, -0.5f},                                // [-1, 1] onto [min, max]
        {1.0f, -0.5f, 2.0f, 2.0f},     {0.25f, 1.0f, -1.0f, 0.25f}, // default limit passes through
        {-0.25f, 1.0f, -1.0f, -0.25f}, {0.7f, 0.0f, 0.0f, 0.0f},    // zero limit locks
        {-0.7f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(ossira::AxesUnproject(c.value, c.minimum, c.maximum), c.angle) << c.value;
        // Only the locked rows have a minimum of 0. Unproject turns their 0.7 into 0, which cannot
        // be turned back, so for them the test asks just that Project gives 0 as well.
        if (c.minimum != 0.0f)
            EXPECT_FLOAT_EQ(ossira::AxesProject(c.angle, c.minimum, c.maximum), c.value) << c.value;
        else
            EXPECT_EQ(ossira::AxesProject(c.value, c.minimum, c.maximum), 0.0f);
    }
    // The range passes 2 pi (6.283) on both sides, so the sine and cosine are also tested on
    // angles of more than a full turn.
    for (float angle = -7.0f; angle <= 7.0f; angle += 0.37f)
    {
        float s, c;
        ossira::AxesFastSinCos(angle, s, c);
        EXPECT_NEAR(s, std::sin(angle), 1e-5f) << angle;
        EXPECT_NEAR(c, std::cos(angle), 1e-5f) << angle;
        EXPECT_NEAR(ossira::AxesFastAtan(angle), std::atan(angle), 1e-5f) << angle;
        // The negative second argument puts the result in the left half plane, where the plain
        // arctangent of the quotient would be off by pi.
        EXPECT_NEAR(ossira::AxesFastAtan2(angle, -0.8f), std::atan2(angle, -0.8f), 1e-5f) << angle;
        // Dividing by 7 brings the loop variable into [-1, 1], the range in which acos is defined.
        const float x = angle / 7.0f;
        EXPECT_NEAR(ossira::AxesFastAcos(x), std::acos(x), 1e-5f) << x;
    }
}

TEST_F(SkeletonAxesTest, MuscleValuesRoundTripThroughEveryAxesType)
{
    MakeChain(2);
    Axes& axes = skeleton->m_AxesArray[1];
    // Pre and post rotations that are not identity, uneven limits and mixed signs all take part,
    // so leaving one of them out in a single direction would break the round trip.
    axes.m_PreQ = ossira::math::quatNormalize(float4(0.1f, -0.2f, 0.3f, 1.0f));
    axes.m_PostQ = ossira::math::quatNormalize(float4(-0.3f, 0.1f, 0.2f, 1.0f));
    axes.m_Limit.m_Min = float4(-1.0f, -0.6f, -1.2f, 0.0f);
    axes.m_Limit.m_Max = float4(0.8f, 1.1f, 0.7f, 0.0f);
    axes.m_Sgn = float4(-1.0f, 1.0f, -1.0f, 1.0f);
    const float4 values(0.4f, -0.3f, 0.6f, 0.0f);
    for (UInt32 type : {0u, 1u, 2u, 3u})
    {
        axes.m_Type = type;
        // Type 3 reads angles as they are; its way back still projects.
        const float4 in = type == 3 ? float4(0.4f * 0.8f, -0.3f * 0.6f, 0.6f * 0.7f, 0.0f) : values;
        // For type 3 the input is already an angle: 0.4 * 0.8 = 0.32, -0.3 * 0.6 = -0.18 and 0.6 *
        // 0.7 = 0.42. Positive values use the maximum and negative ones the size of the minimum,
        // so reading back divides to the same 0.4, -0.3 and 0.6.
        ossira::SkeletonNodeFromAxes(skeleton, local, &in, 1);
        const float4 out = ossira::SkeletonNodeToAxes(skeleton, local, 1);
        EXPECT_NEAR(out.x, values.x, 1e-3f) << "type " << type;
        EXPECT_NEAR(out.y, values.y, 1e-3f) << "type " << type;
        EXPECT_NEAR(out.z, values.z, 1e-3f) << "type " << type;
    }

    // The names the humanoid code calls give the same values.
    axes.m_Type = 1;
    ossira::SkeletonNodeFromAxes(skeleton, local, &values, 1);
    const float4 dof = ossira::SkeletonGetDoF(skeleton, local, 1);
    // Writes back exactly what was read, so a second read must still give the first value.
    ossira::SkeletonSetDoF(skeleton, local, dof, 1);
    EXPECT_NEAR(ossira::SkeletonGetDoF(skeleton, local, 1).z, values.z, 1e-3f);
}

TEST_F(SkeletonAxesTest, DefaultLimitPassesAnglesAndNodesWithoutAxesKeepTheirRotation)
{
    MakeChain(2);
    skeleton->m_AxesArray[1].m_Type = 0;
    // The limit is still the default from CreateSkeleton, so the 0.5 radians about X come out as
    // 0.5 and not as a fraction of a limit.
    local->m_X[1].q = AxisAngle(1.0f, 0.0f, 0.0f, 0.5f);
    const float4 values = ossira::SkeletonNodeToAxes(skeleton, local, 1);
    EXPECT_NEAR(values.x, 0.5f, 1e-5f);
    EXPECT_NEAR(values.y, 0.0f, 1e-6f);
    EXPECT_NEAR(values.z, 0.0f, 1e-6f);

    // Type 3 in: a quarter turn about Z.
    skeleton->m_AxesArray[1].m_Type = 3;
    const float4 quarter(0.0f, 0.0f, 1.5707964f, 0.0f);
    ossira::SkeletonNodeFromAxes(skeleton, local, &quarter, 1);
    ExpectSameRotation(local->m_X[1].q, AxisAngle(0.0f, 0.0f, 1.0f, 1.5707964f));

    // A zero limit locks the axis both ways.
    skeleton->m_AxesArray[1].m_Type = 0;
    skeleton->m_AxesArray[1].m_Limit.m_Min = float4(0, 0, 0, 0);
    skeleton->m_AxesArray[1].m_Limit.m_Max = float4(0, 0, 0, 0);
    // The node still holds the quarter turn about Z written above, yet a locked axis reads as
    // zero.
    EXPECT_EQ(ossira::SkeletonNodeToAxes(skeleton, local, 1), float4(0, 0, 0, 0));
    const float4 any(0.9f, -0.4f, 0.3f, 0.0f);
    ossira::SkeletonNodeFromAxes(skeleton, local, &any, 1);
    ExpectSameRotation(local->m_X[1].q, float4(0, 0, 0, 1), 1e-6f);

    // An axes id of -1 means that the node has no axes. What is read from it must restore the same
    // rotation when written.
    skeleton->m_Node[1].m_AxesId = -1;
    const float4 q = ossira::math::quatNormalize(float4(0.2f, -0.1f, 0.4f, 0.8f));
    local->m_X[1].q = q;
    const float4 raw = ossira::SkeletonNodeToAxes(skeleton, local, 1);
    ossira::SkeletonNodeFromAxes(skeleton, local, &raw, 1);
    ExpectSameRotation(local->m_X[1].q, q, 1e-5f);
}

TEST_F(SkeletonAxesTest, AlignBoneAxisTurnsTheBoneAxisOnly)
{
    MakeChain(2);
    const float4 source = AxisAngle(0.0f, 0.0f, 1.0f, 0.8f);
    float4 destination = AxisAngle(1.0f, 0.0f, 0.0f, 0.6f); // pure twist about the bone
    // The destination is changed in place. It starts as a twist of 0.6 about X, and the source is
    // a swing of 0.8 about Z, so the expected result is the swing applied after the twist.
    ossira::SkeletonAlignBoneAxis(skeleton, source, destination, 1);
    // The bone (X) axis now points where the source's does; the twist stays.
    ExpectSameRotation(destination, ossira::math::quatMul(source, AxisAngle(1.0f, 0.0f, 0.0f, 0.6f)));

    skeleton->m_Node[1].m_AxesId = -1;
    float4 untouched = AxisAngle(1.0f, 0.0f, 0.0f, 0.6f);
    ossira::SkeletonAlignBoneAxis(skeleton, source, untouched, 1);
    // Exact equality, because a node without axes must leave the rotation alone instead of
    // computing it anew.
    EXPECT_EQ(untouched, AxisAngle(1.0f, 0.0f, 0.0f, 0.6f));
}

TEST_F(SkeletonAxesTest, LimbIkReachesAReachableTargetAndWeightZeroChangesNothing)
{
    MakeChain(3);
    for (UInt32 i = 0; i < 3; ++i)
        skeleton->m_AxesArray[i].m_Type = 0;
    // The bend gives the solver a plane to fold the limb in; a straight limb has none.
    local->m_X[1].q = AxisAngle(0.0f, 0.0f, 1.0f, 0.3f); // slightly bent elbow
    // Both segments have length 1, so the limb reaches 2. The targets lie about 1.53, 0.94 and
    // 1.91 from the root, all within that.
    const float4 targets[] = {float4(1.2f, 0.9f, 0.3f, 0.0f), float4(0.5f, -0.8f, 0.0f, 0.0f),
                              float4(1.9f, 0.2f, 0.0f, 0.0f)};
    for (const float4& target : targets)
    {
        ossira::SkeletonPoseComputeGlobal(skeleton, local, global);
        SkeletonPose* work = ossira::CreateSkeletonPose(skeleton, allocator);
        // The solver works on a copy, so the local pose stays the unsolved start for the next
        // target and for the comparison below.
        ossira::SkeletonPoseCopy(local, work);
        ossira::LimbIK(skeleton, 0, 1, 2, target, work, global, 1.0f);
        ossira::SkeletonPoseComputeGlobal(skeleton, work, global);
        EXPECT_LT(Distance(global->m_X[2].t, target), 2e-3f) << target.x << "," << target.y;

        ossira::SkeletonPoseCopy(local, work);
        // The global pose now describes the solved limb, so it is derived again from the unsolved
        // pose before the call with weight 0.
        ossira::SkeletonPoseComputeGlobal(skeleton, local, global);
        ossira::LimbIK(skeleton, 0, 1, 2, target, work, global, 0.0f);
        ExpectSameRotation(work->m_X[0].q, local->m_X[0].q, 1e-5f);
        ExpectSameRotation(work->m_X[1].q, local->m_X[1].q, 1e-5f);
        ossira::DestroySkeletonPose(work, allocator);
    }
}

TEST_F(SkeletonAxesTest, LimbStretchAndHint)
{
    MakeChain(3);
    // The root turns up by 0.4 and the elbow back by 0.8, so the second segment points down by
    // 0.4. The elbow lies near (0.92, 0.39) and the end near (1.84, 0), on the X axis.
    local->m_X[0].q = AxisAngle(0.0f, 0.0f, 1.0f, 0.4f);
    local->m_X[1].q = AxisAngle(0.0f, 0.0f, 1.0f, -0.8f);
    ossira::SkeletonPoseComputeGlobal(skeleton, local, global);
    const float g = 0.1f;
    struct Case
    {
        float distance, factor;
    };
    // Stretching sets in at 2 * (1 - g) = 1.8 and is complete at 2 * (1 + g) = 2.2. Half-way, at
    // 2.0, only a quarter of g is added, giving 1.025; at 5.0 the factor stays at its top of 1.1.
    const Case cases[] = {{1.0f, 1.0f}, {1.8f, 1.0f}, {2.0f, 1.0f + g * 0.25f}, {2.2f, 1.0f + g}, {5.0f, 1.0f + g}};
    for (const Case& c : cases)
    {
        SkeletonPose* work = ossira::CreateSkeletonPose(skeleton, allocator);
        ossira::SkeletonPoseCopy(local, work);
        ossira::LimbStretch(skeleton, 0, 1, 2, float4(c.distance, 0.0f, 0.0f, 0.0f), g, work, global);
        // Each segment starts with length 1, so its x offset is the stretch factor itself, the
        // same for both.
        EXPECT_NEAR(work->m_X[1].t.x, c.factor, 1e-5f) << c.distance;
        EXPECT_NEAR(work->m_X[2].t.x, c.factor, 1e-5f) << c.distance;
        ossira::DestroySkeletonPose(work, allocator);
    }

    // The elbow bends towards +Y; a hint at +Z turns it to that side about
    // the top-to-end line, which stays.
    const float4 before = global->m_X[1].t;
    const float4 endBefore = global->m_X[2].t;
    ASSERT_GT(before.y, 0.0f);
    // Seen from the X axis the hint lies purely towards +Z. The elbow makes a quarter turn about
    // that axis, and its height of 0.39 moves from y to z.
    ossira::LimbHint(skeleton, 0, 1, 2, float4(1.0f, 0.0f, 3.0f, 0.0f), local, global, 1.0f, 0.05f);
    ossira::SkeletonPoseComputeGlobal(skeleton, local, global);
    EXPECT_NEAR(global->m_X[1].t.y, 0.0f, 1e-4f);
    EXPECT_NEAR(global->m_X[1].t.z, before.y, 1e-4f);
    EXPECT_LT(Distance(global->m_X[2].t, endBefore), 1e-4f);

    // A hint on the top-to-end line does nothing.
    const float4 q = local->m_X[0].q;
    // Twice the end position is still on the line from the root, so the hint has no sideways
    // direction to turn to.
    const float4 onLine = global->m_X[2].t * 2.0f;
    ossira::LimbHint(skeleton, 0, 1, 2, onLine, local, global, 1.0f, 0.05f);
    EXPECT_EQ(local->m_X[0].q, q);
}

TEST_F(SkeletonAxesTest, SetupAxesBuildsTheFrameFromTheChildAndTheDefaults)
{
    MakeChain(3);
    local->m_X[1].t = float4(0.0f, 2.0f, 0.0f, 0.0f);
    // SkeletonSetupAxes takes the global pose, so the moved child must be in it first. That child
    // is now 2 units up Y, which is the length expected below.
    ossira::SkeletonPoseComputeGlobal(skeleton, local, global);
    ossira::BoneAxesDefaults limits{float4(0, 0, 0, 1),
                                    float4(0, 0, 1, 0),
                                    float4(-40, -20, -10, 0),
                                    float4(40, 20, 10, 0),
                                    float4(1, 1, 1, 1),
                                    1,
                                    0};
    ossira::SkeletonSetupAxes(skeleton, global, 0, 1, 1.0f, true, limits);
    const Axes& axes = skeleton->m_AxesArray[0];
    // The defaults are in degrees and are stored in radians: -40 becomes about -0.698 and 10 about
    // 0.175.
    EXPECT_NEAR(axes.m_Limit.m_Min.x, -40.0f * 0.017453292f, 1e-6f);
    EXPECT_NEAR(axes.m_Limit.m_Max.z, 10.0f * 0.017453292f, 1e-6f);
    EXPECT_EQ(axes.m_Type, 1u);
    EXPECT_FLOAT_EQ(axes.m_Length, 2.0f);
    // The frame's X runs along the bone (+Y here): the post rotation turns X onto Y.
    const float4 boneX = ossira::quatMulVec(axes.m_PostQ, float4(1, 0, 0, 0));
    EXPECT_NEAR(boneX.y, 1.0f, 1e-5f);
    // A straight bone reads all-zero muscle values.
    EXPECT_NEAR(ossira::SkeletonNodeToAxes(skeleton, local, 0).x, 0.0f, 1e-5f);

    // Other side: signs mirrored on X and Z, w cleared; no child: length |scale|.
    ossira::SkeletonSetupAxes(skeleton, global, 2, -1, -0.3f, false, limits);
    const Axes& other = skeleton->m_AxesArray[2];
    EXPECT_EQ(other.m_Sgn, float4(-1, 1, -1, 0));
    EXPECT_FLOAT_EQ(other.m_Length, 0.3f);

    skeleton->m_Node[1].m_AxesId = -1;
    // A copy and not a reference, since a reference would follow any change and then compare equal
    // to itself.
    const Axes copy = skeleton->m_AxesArray[1];
    ossira::SkeletonSetupAxes(skeleton, global, 1, 2, 1.0f, true, limits);
    EXPECT_EQ(skeleton->m_AxesArray[1].m_Length, copy.m_Length);
}
} // namespace SkeletonAxesTests
