// The IK solvers: uniform and non-uniform parent scale, reach clamping, the
// bend side and zero weight.
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"

namespace ik_constraint_tests
{
using namespace skeletal_test_support;

// root, a (child of root, scaled), b (child of a at x = 10, length 10), t
// (child of root), one IK constraint on a and b aiming at t.
struct Chain
{
    DataBuilder builder;
    IkConstraintData* ik = nullptr;

    Chain(float targetX, float targetY, float scaleY = 1.0f)
    {
        builder.AddBone("root");
        BoneData* a = builder.AddBone("a", "root");
        a->scaleY = scaleY;
        a->length = 10.0f;
        BoneData* b = builder.AddBone("b", "a");
        b->x = 10.0f;
        b->y = 2.0f;
        b->length = 10.0f;
        BoneData* t = builder.AddBone("t", "root");
        t->x = targetX;
        t->y = targetY;
        ik = builder.AddIk("ik", {"a", "b"}, "t", 0);
    }
    Skeleton* Build() { return ro2ded::New<Skeleton>(builder.data); }
};

TEST(IkConstraint, ScaleDifferenceUpToToleranceCountsAsUniform)
{
    struct Case
    {
        float scaleY;
        float expectedChildY;
    };
    // Uniform keeps the child's applied y; otherwise cy = 0.
    const Case cases[] = {{1.0f, 2.0f}, {1.00005f, 2.0f}, {1.001f, 0.0f}};
    for (const Case& c : cases)
    {
        Chain chain(12.0f, 6.0f, c.scaleY);
        Skeleton* skeleton = chain.Build();
        EXPECT_EQ(c.expectedChildY, skeleton->FindBone(S("b"))->appliedY) << c.scaleY;
    }
}

TEST(IkConstraint, TargetOutOfReachStraightensTheChainTowardsIt)
{
    Chain chain(100.0f, 100.0f);
    chain.builder.data->FindBone(S("b"))->y = 0.0f;
    Skeleton* skeleton = chain.Build();
    Bone* a = skeleton->FindBone(S("a"));
    Bone* b = skeleton->FindBone(S("b"));
    EXPECT_NEAR(45.0f, a->appliedRotation, 1e-4f);
    EXPECT_NEAR(0.0f, b->appliedRotation, 1e-4f);
    float tipX = 0.0f, tipY = 0.0f;
    b->LocalToWorld(10.0f, 0.0f, tipX, tipY);
    EXPECT_NEAR(20.0f / std::sqrt(2.0f), tipX, 1e-4f);
    EXPECT_NEAR(tipX, tipY, 1e-4f);
}

// Out of reach of a chain whose parent is stretched along y: no bend lays
// the tip on the target, so the pose is the chain's farthest reach, which a
// bent elbow gives here (sqrt(1600 / 3) past the parent, more than the
// straight 20), on the line to the target.
TEST(IkConstraint, NonUniformChainOutOfReachTakesItsFarthestPoseTowardsTheTarget)
{
    Chain chain(30.0f, 0.0f, 2.0f);
    chain.builder.data->FindBone(S("b"))->y = 0.0f;
    Skeleton* skeleton = chain.Build();
    Bone* b = skeleton->FindBone(S("b"));
    float tipX = 0.0f, tipY = 0.0f;
    b->LocalToWorld(10.0f, 0.0f, tipX, tipY);
    EXPECT_NEAR(std::sqrt(1600.0f / 3.0f), tipX, 1e-3f);
    EXPECT_NEAR(0.0f, tipY, 1e-3f);
    EXPECT_GT(std::fabs(b->appliedRotation), 1.0f);
}

TEST(IkConstraint, NegativeBendSignMirrorsTheElbow)
{
    Chain up(15.0f, 0.0f);
    up.builder.data->FindBone(S("b"))->y = 0.0f;
    Skeleton* bendUp = up.Build();
    Chain down(15.0f, 0.0f);
    down.builder.data->FindBone(S("b"))->y = 0.0f;
    down.ik->bendSign = -1;
    Skeleton* bendDown = down.Build();
    Bone* elbowUp = bendUp->FindBone(S("b"));
    Bone* elbowDown = bendDown->FindBone(S("b"));
    EXPECT_GT(std::fabs(elbowUp->worldY), 1.0f);
    EXPECT_NEAR(elbowUp->worldX, elbowDown->worldX, 1e-4f);
    EXPECT_NEAR(-elbowUp->worldY, elbowDown->worldY, 1e-4f);
    // Either way the tip reaches the target.
    float tipX = 0.0f, tipY = 0.0f;
    elbowDown->LocalToWorld(10.0f, 0.0f, tipX, tipY);
    EXPECT_NEAR(15.0f, tipX, 1e-3f);
    EXPECT_NEAR(0.0f, tipY, 1e-3f);
}

TEST(IkConstraint, ZeroWeightLeavesTheChildAtItsLocalTransform)
{
    Chain constrained(5.0f, 9.0f);
    constrained.ik->weight = 0.0f;
    Skeleton* skeleton = constrained.Build();
    Chain plain(5.0f, 9.0f);
    plain.builder.data->ikConstraints->Clear(true);
    Skeleton* reference = plain.Build();
    Bone* b = skeleton->FindBone(S("b"));
    Bone* expected = reference->FindBone(S("b"));
    EXPECT_EQ(expected->a, b->a);
    EXPECT_EQ(expected->b, b->b);
    EXPECT_EQ(expected->c, b->c);
    EXPECT_EQ(expected->d, b->d);
    EXPECT_EQ(expected->worldX, b->worldX);
    EXPECT_EQ(expected->worldY, b->worldY);
}

TEST(IkConstraint, OneBonePointsAtTheTargetAndThreeBonesDoNothing)
{
    DataBuilder builder;
    builder.AddBone("root");
    builder.AddBone("arm", "root");
    BoneData* t = builder.AddBone("t", "root");
    t->x = 0.0f;
    t->y = 5.0f;
    builder.AddIk("aim", {"arm"}, "t", 0);
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    EXPECT_NEAR(90.0f, skeleton->FindBone(S("arm"))->appliedRotation, 1e-4f);

    IkConstraint* aim = skeleton->FindIkConstraint(S("aim"));
    aim->bones->Add(skeleton->FindBone(S("t")));
    aim->bones->Add(skeleton->FindBone(S("t")));
    Bone* arm = skeleton->FindBone(S("arm"));
    arm->rotation = 10.0f;
    arm->UpdateWorldTransform();
    aim->Apply();
    EXPECT_EQ(10.0f, arm->appliedRotation);
}
} // namespace ik_constraint_tests
