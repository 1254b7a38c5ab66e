// The transform constraint: rotation through the shorter way round, offsets
// mirrored by a reflected target, partial translation, and no-op weights.
#include <gtest/gtest.h>

#include "plugins/SkeletalAnimation/MathUtils.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"

namespace transform_constraint_tests
{
using namespace skeletal_test_support;

// Target and follower are siblings under root, so only the constraint can carry the target's pose
// over to the follower. Tests change the data first and build the skeleton afterwards.
struct Rig
{
    DataBuilder builder;
    BoneData* target = nullptr;
    BoneData* follower = nullptr;
    TransformConstraintData* constraint = nullptr;

    Rig()
    {
        builder.AddBone("root");
        target = builder.AddBone("target", "root");
        follower = builder.AddBone("follower", "root");
        constraint = builder.AddTransform("follow", {"follower"}, "target", 0);
    }
    // Looks the bone up in the given skeleton, since the follower field is only the shared setup
    // data.
    Bone* Follower(Skeleton* skeleton) { return skeleton->FindBone(S("follower")); }
};

TEST(TransformConstraint, DifferenceOf270DegreesTurnsMinus90)
{
    Rig rig;
    rig.target->rotation = 170.0f;
    rig.follower->rotation = -100.0f;
    rig.constraint->rotateWeight = 0.5f;
    // Building the skeleton already computes the world pose, so the results can be read without an
    // update call.
    Skeleton* skeleton = ro2ded::New<Skeleton>(rig.builder.data);
    // Half of -90: -145, not half of +270 (35).
    EXPECT_NEAR(-145.0f, rig.Follower(skeleton)->get_WorldRotationX(), 0.6f);
    // The constraint rewrote the world transform directly, so the applied local values no longer
    // match it.
    EXPECT_FALSE(rig.Follower(skeleton)->appliedValid);
}

TEST(TransformConstraint, ReflectedTargetTurnsTheOffsets)
{
    struct Case
    {
        float targetScaleX;
        float targetRotation;
        float expected;
    };
    // Both targets point along -x; only the mirrored one flips the 30 degrees.
    const Case cases[] = {{1.0f, 180.0f, -150.0f}, {-1.0f, 0.0f, 150.0f}};
    for (const Case& c : cases)
    {
        Rig rig;
        rig.target->scaleX = c.targetScaleX;
        rig.target->rotation = c.targetRotation;
        rig.constraint->rotateWeight = 1.0f;
        rig.constraint->offsetRotation = 30.0f;
        Skeleton* skeleton = ro2ded::New<Skeleton>(rig.builder.data);
        EXPECT_NEAR(c.expected, rig.Follower(skeleton)->get_WorldRotationX(), 0.6f) << c.targetScaleX;
    }
}

TEST(TransformConstraint, HalfTranslationMovesHalfwayToTheOffsetPoint)
{
    Rig rig;
    rig.target->x = 10.0f;
    rig.target->rotation = 90.0f;
    rig.follower->x = 2.0f;
    rig.constraint->translateWeight = 0.5f;
    rig.constraint->offsetX = 4.0f;
    Skeleton* skeleton = ro2ded::New<Skeleton>(rig.builder.data);
    // The follower starts at (2, 0), so half the way to (10, 4) is (6, 2).
    Bone* bone = rig.Follower(skeleton);
    // The offset point is (10, 4) in the skeleton: the target rotated 90.
    EXPECT_NEAR(6.0f, bone->worldX, 1e-5f);
    EXPECT_NEAR(2.0f, bone->worldY, 1e-5f);
}

TEST(TransformConstraint, ZeroWeightsChangeNothingAndScaleMatchesTarget)
{
    Rig rig;
    rig.target->scaleX = 3.0f;
    rig.follower->rotation = 20.0f;
    Skeleton* skeleton = ro2ded::New<Skeleton>(rig.builder.data);
    Bone* bone = rig.Follower(skeleton);
    EXPECT_TRUE(bone->appliedValid);
    // Exact equality holds only if the constraint left the matrix alone; even a harmless
    // recomputation could change the last bit.
    EXPECT_EQ(MathUtils::CosDeg(20.0f), bone->a);

    TransformConstraint* constraint = skeleton->FindTransformConstraint(S("follow"));
    // Set on the instance, so it takes effect only with the next world update. The reset below
    // brings back the weight of 0 from the data.
    constraint->scaleWeight = 1.0f;
    skeleton->UpdateWorldPose();
    EXPECT_NEAR(3.0f, bone->get_WorldScaleX(), 1e-5f);
    EXPECT_NEAR(1.0f, bone->get_WorldScaleY(), 1e-5f);
    skeleton->ResetBonesToSetupPose();
    EXPECT_EQ(0.0f, constraint->scaleWeight);
}

TEST(TransformConstraint, SortsAfterItsTargetAndBeforeChildrenOfItsBones)
{
    Rig rig;
    rig.builder.AddBone("child", "follower");
    Skeleton* skeleton = ro2ded::New<Skeleton>(rig.builder.data);
    // Entry 0 is left for root. The constraint reads the target's world transform and changes the
    // follower's, and the child builds on the follower's, so any other order would use a stale
    // pose.
    ASSERT_EQ(5, skeleton->updateCache->Count);
    EXPECT_EQ(skeleton->FindBone(S("target")), UpdateEntry(skeleton, 1));
    EXPECT_EQ(skeleton->FindBone(S("follower")), UpdateEntry(skeleton, 2));
    EXPECT_EQ(skeleton->FindTransformConstraint(S("follow")), UpdateEntry(skeleton, 3));
    EXPECT_EQ(skeleton->FindBone(S("child")), UpdateEntry(skeleton, 4));
}
} // namespace transform_constraint_tests
