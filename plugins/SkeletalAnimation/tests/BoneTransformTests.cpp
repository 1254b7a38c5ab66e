// Bone world transforms under every inherit mode, the skeleton's flips, the
// applied pose derived back from the world, and the runtime's arc tangent.
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/SkeletalAnimation/MathUtils.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/ManagedRaise.h"

namespace bone_transform_tests
{
using namespace skeletal_test_support;

// Builds trees of one or two bones, lets the Skeleton constructor compute their world transforms,
// and compares the matrix a, b, c, d and the world position with values worked out from the setup.
// A later change to a flip shows after UpdateWorldPose; a change to setup data must first be
// copied to the bones by ResetBonesToSetupPose. Checks on angles read back from a matrix are
// looser, because they pass through the approximate arc tangent tested here.
TEST(MathUtils, Atan2ApproximationAndItsAxes)
{
    EXPECT_EQ(0.0f, MathUtils::Atan2(0.0f, 0.0f));
    // With x at zero the ratio y / x does not exist, so the axes need their own results, and these
    // are compared exactly.
    EXPECT_EQ(1.5707964f, MathUtils::Atan2(1.0f, 0.0f));
    EXPECT_EQ(-1.5707964f, MathUtils::Atan2(-1.0f, 0.0f));
    EXPECT_NEAR(-2.356f, MathUtils::Atan2(-1.0f, -1.0f), 0.005f);
    // The range stops short of pi on both sides, where the angle jumps between pi and -pi and a
    // tiny error could flip its sign.
    for (float angle = -3.1f; angle < 3.1f; angle += 0.05f)
        EXPECT_NEAR(angle, MathUtils::Atan2(std::sin(angle), std::cos(angle)), 0.005f) << angle;
    // Degrees go through a single-precision product before the double sine.
    EXPECT_EQ(static_cast<float>(std::sin(static_cast<double>(30.0f * 0.017453292f))), MathUtils::SinDeg(30.0f));
}

TEST(BoneData, RejectsNegativeIndexAndNullName)
{
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([] { ro2ded::New<BoneData>(-1, S("a"), nullptr); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([] { ro2ded::New<BoneData>(0, nullptr, nullptr); }).className);
    BoneData* data = ro2ded::New<BoneData>(0, S("a"), nullptr);
    // Scales must start at 1, since a scale of 0 would collapse the bone and its children to a
    // point.
    EXPECT_EQ(1.0f, data->scaleX);
    EXPECT_EQ(1.0f, data->scaleY);
    EXPECT_EQ(BoneTransformMode::InheritAll, data->transformMode);
}

// Each test gets a fresh fixture and so an empty builder. Parents are added before their children,
// and the data is complete before the Skeleton is made from it.
class BoneTransform : public ::testing::Test
{
protected:
    DataBuilder builder;
};

TEST_F(BoneTransform, RootOfSkeletonFlippedBothWaysNegatesMatrixAndOffset)
{
    BoneData* root = builder.AddBone("root");
    root->x = 3.0f;
    root->y = 4.0f;
    root->rotation = 30.0f;
    root->scaleX = 2.0f;
    root->scaleY = 0.5f;
    root->shearY = 10.0f;
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    Bone* bone = skeleton->get_RootBone();
    // Kept as the reference, because the flipped update overwrites the bone's matrix.
    const float la = bone->a, lb = bone->b, lc = bone->c, ld = bone->d;
    EXPECT_EQ(MathUtils::CosDeg(30.0f) * 2.0f, la);
    // The y axis stands at rotation + 90 + shearY = 30 + 90 + 10 = 130 degrees and is scaled by
    // scaleY.
    EXPECT_EQ(MathUtils::CosDeg(130.0f) * 0.5f, lb);

    skeleton->x = 10.0f;
    skeleton->y = 20.0f;
    skeleton->flipX = true;
    skeleton->flipY = true;
    skeleton->UpdateWorldPose();
    EXPECT_EQ(-la, bone->a);
    EXPECT_EQ(-lb, bone->b);
    EXPECT_EQ(-lc, bone->c);
    EXPECT_EQ(-ld, bone->d);
    // The flip negates the local offset before the skeleton's position is added: 10 - 3 = 7 here
    // and 20 - 4 = 16 for y.
    EXPECT_EQ(7.0f, bone->worldX);
    EXPECT_EQ(16.0f, bone->worldY);
}

TEST_F(BoneTransform, NoParentScaleGivesUnitColumnAndFollowsParentReflection)
{
    BoneData* root = builder.AddBone("root");
    root->scaleX = 2.0f;
    root->scaleY = 2.0f;
    root->rotation = 20.0f;
    BoneData* child = builder.AddBone("child", "root");
    child->transformMode = BoneTransformMode::NoParentScale;
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    Bone* bone = skeleton->FindBone(S("child"));
    // Columns (a, c) and (b, d) are the bone's x and y axes. Length 1 shows that the parent's
    // scale of 2 was dropped, while its 20 degrees remain.
    EXPECT_NEAR(1.0f, std::sqrt(bone->a * bone->a + bone->c * bone->c), 1e-6f);
    EXPECT_NEAR(1.0f, std::sqrt(bone->b * bone->b + bone->d * bone->d), 1e-6f);
    EXPECT_NEAR(20.0f, bone->get_WorldRotationX(), 0.3f);
    const float b = bone->b, d = bone->d;

    // A mirrored parent (negative determinant) flips the second column; the
    // child's own rotation is 0, so the first column reads the parent's first.
    root->scaleY = -2.0f;
    // Editing the setup data does not touch live bones, so the reset has to copy the new scale
    // before the world pose is computed.
    skeleton->ResetBonesToSetupPose();
    skeleton->UpdateWorldPose();
    EXPECT_NEAR(-b, bone->b, 1e-6f);
    EXPECT_NEAR(-d, bone->d, 1e-6f);
}

TEST_F(BoneTransform, TranslationOnlyKeepsOwnOrientationButTakesFlips)
{
    BoneData* root = builder.AddBone("root");
    root->rotation = 90.0f;
    root->scaleX = 3.0f;
    BoneData* child = builder.AddBone("child", "root");
    child->transformMode = BoneTransformMode::TranslationOnly;
    child->x = 1.0f;
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    Bone* bone = skeleton->FindBone(S("child"));
    EXPECT_EQ(1.0f, bone->a);
    EXPECT_EQ(1.0f, bone->d);
    EXPECT_NEAR(0.0f, bone->worldX, 1e-6f);
    // The position still goes through the parent's full matrix: (1, 0) is stretched to 3 and
    // turned by 90 degrees, landing at (0, 3). The bone's own axes stay unturned and unscaled.
    EXPECT_NEAR(3.0f, bone->worldY, 1e-5f);
    skeleton->flipX = true;
    skeleton->UpdateWorldPose();
    // One flip negates the x axis alone, so d keeps its sign.
    EXPECT_EQ(-1.0f, bone->a);
    EXPECT_EQ(1.0f, bone->d);
}

TEST_F(BoneTransform, NoParentRotationKeepsScaleButNotRotation)
{
    BoneData* root = builder.AddBone("root");
    root->rotation = 45.0f;
    root->scaleX = 2.0f;
    root->scaleY = 2.0f;
    BoneData* child = builder.AddBone("child", "root");
    child->transformMode = BoneTransformMode::NoParentRotationOrReflection;
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    Bone* bone = skeleton->FindBone(S("child"));
    // The child has no rotation of its own, so the parent's 45 degrees must vanish while its scale
    // of 2 stays on both axes.
    EXPECT_NEAR(0.0f, bone->get_WorldRotationX(), 0.3f);
    EXPECT_NEAR(2.0f, bone->get_WorldScaleX(), 1e-5f);
    EXPECT_NEAR(2.0f, bone->get_WorldScaleY(), 1e-5f);
}

TEST_F(BoneTransform, AppliedPoseDerivedFromWorldReproducesLocalValues)
{
    BoneData* root = builder.AddBone("root");
    root->rotation = 25.0f;
    root->scaleX = 1.5f;
    BoneData* child = builder.AddBone("child", "root");
    child->x = 4.0f;
    child->y = -2.0f;
    child->rotation = 40.0f;
    child->scaleX = 0.75f;
    child->scaleY = 1.25f;
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    Bone* bone = skeleton->FindBone(S("child"));
    // Works backwards from the world transform through the parent's, whose turn and uneven scale
    // must both be undone to recover the child's setup values.
    bone->UpdateAppliedTransform();
    EXPECT_NEAR(4.0f, bone->appliedX, 1e-4f);
    EXPECT_NEAR(-2.0f, bone->appliedY, 1e-4f);
    // The arc tangent approximation is good to 0.005 radians.
    EXPECT_NEAR(40.0f, bone->appliedRotation, 0.3f);
    EXPECT_NEAR(0.75f, bone->appliedScaleX, 1e-4f);
    EXPECT_TRUE(bone->appliedValid);

    float wx = 0.0f, wy = 0.0f, lx = 0.0f, ly = 0.0f;
    // Results come back through the last two arguments. Going out and back should return the
    // starting point (1, 2), apart from rounding.
    bone->LocalToWorld(1.0f, 2.0f, wx, wy);
    bone->WorldToLocal(wx, wy, lx, ly);
    EXPECT_NEAR(1.0f, lx, 1e-4f);
    EXPECT_NEAR(2.0f, ly, 1e-4f);

    bone->RotateWorld(90.0f);
    // Turning the bone in world space leaves the applied values out of date, so the flag must drop
    // until they are derived again.
    EXPECT_FALSE(bone->appliedValid);
}
} // namespace bone_transform_tests
