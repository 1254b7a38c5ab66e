// The skeleton utility beside a SkeletonAnimation: the bone root mirrors
// the flip, utility bones follow the bone pose each frame or override it
// before the world pose, registration keeps one entry, a lost bone root
// empties the registry, and bounding boxes become 2D polygon colliders.
#include <gtest/gtest.h>

#include <cmath>

#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "plugins/SkeletalAnimation/SkeletonUtility.h"
#include "plugins/SkeletalAnimation/SkeletonUtilityBone.h"
#include "plugins/SkeletalAnimation/tests/SkeletonSceneTest.h"
#include "tests/support/LogCapture.h"

namespace skeleton_utility_tests
{
using namespace skeletal_test_support;
using DazazEngine::GameObject;
using DazazEngine::Object;
using DazazEngine::Transform;
using DazazEngine::Vector3;

// Puts a SkeletonUtility on the object that holds the skeleton animation and compares its
// Transforms with the live skeleton. SetUp builds the scene and then adds the utility. Tests
// create utility bones through Spawned or SpawnHierarchy, change flips, modes or alpha on the
// skeleton side, and advance by a whole Frame or by calling Update or DoUpdate directly. A follow
// bone copies the pose left by the previous frame, while an override bone writes before the
// current frame's world pose, so the moment a value is read matters throughout.
class SkeletonUtilityTest : public SkeletonSceneTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the utility is added to the object that Owner()
        // returns.
        SkeletonSceneTest::SetUp();
        m_Utility = Keep(Owner()->AddComponent<SkeletonUtility>());
    }
    // Makes one utility bone directly under the bone root, whatever its depth in the skeleton. The
    // three flags choose which parts of the Transform take part, so a test can isolate position,
    // rotation or scale.
    SkeletonUtilityBone* Spawned(UtilityBoneMode mode, const char* bone, bool position, bool rotation, bool scale)
    {
        GameObject* go =
            m_Utility->SpawnBone(BoneNamed(bone), m_Utility->GetBoneRoot(), mode, position, rotation, scale);
        // Collecting here puts the new component in utilityBones before the caller counts the list
        // or runs a frame.
        m_Utility->CollectBones();
        return go->GetComponent<SkeletonUtilityBone>();
    }
    static float ZAngle(Transform* t)
    {
        float z = t->TransformGetLocalEulerAngles().z;
        // Euler angles read back in 0 to 360, while bone rotations can be negative. The fold gives
        // -180 to 180: 350 becomes -10, and exactly 180 stays 180.
        return z > 180.0f ? z - 360.0f : z;
    }

    SkeletonUtility* m_Utility = nullptr;
};

TEST_F(SkeletonUtilityTest, TheBoneRootMirrorsTheSkeletonFlip)
{
    struct Case
    {
        bool flipX, flipY;
        Vector3 scale;
    };
    // Each flip negates only its own axis and z stays 1, so the table covers all four
    // combinations.
    const Case cases[] = {
        {false, false, {1, 1, 1}}, {true, false, {-1, 1, 1}}, {false, true, {1, -1, 1}}, {true, true, {-1, -1, 1}}};
    // The test never assigns skeletonRenderer, so this shows that the utility found the animation
    // beside it.
    ASSERT_EQ(m_Animation, m_Utility->skeletonRenderer);
    Transform* root = m_Utility->GetBoneRoot();
    EXPECT_EQ(m_Utility->get_transform(), root->TransformGetParent());
    for (const Case& c : cases)
    {
        SkeletonOf()->flipX = c.flipX;
        SkeletonOf()->flipY = c.flipY;
        // Update alone has to carry the flip over; no frame runs between setting the flags and
        // reading the scale.
        m_Utility->Update();
        Vector3 s = root->TransformGetLocalScale();
        EXPECT_EQ(c.scale.x, s.x) << c.flipX << c.flipY;
        EXPECT_EQ(c.scale.y, s.y) << c.flipX << c.flipY;
        EXPECT_EQ(1.0f, s.z);
    }
}

TEST_F(SkeletonUtilityTest, FollowBonesCopyTheAppliedPoseEveryFrame)
{
    m_Utility->SpawnHierarchy(UtilityBoneMode::Follow, true, true, true);
    // The registry is in hierarchy order: entry 0 is the top bone, 1 is hip and 2 is arm. The
    // indexed reads below depend on this order.
    ASSERT_EQ(3, m_Utility->utilityBones->get_Count());
    SkeletonUtilityBone* hip = m_Utility->utilityBones->get_Item(1);
    ASSERT_EQ(BoneNamed("hip"), hip->bone);
    EXPECT_EQ(m_Utility->utilityBones->get_Item(0)->get_transform(), hip->get_transform()->TransformGetParent());
    m_Animation->state->SetAnimationByName(0, S("bend"), false);
    // The local update copies the applied pose the last world pose left.
    for (int frame = 0; frame < 3; ++frame)
    {
        // Read before Frame, because the frame replaces it with a newer pose after the Transform
        // has been written. Comparing with the value after the frame would be off by more than a
        // degree, as the last check of the loop shows.
        const float applied = BoneNamed("hip")->appliedRotation;
        Frame(0.25);
        Transform* t = hip->get_transform();
        EXPECT_NEAR(2.0f, t->TransformGetLocalPosition().x, 1e-5f);
        EXPECT_NEAR(3.0f, t->TransformGetLocalPosition().y, 1e-5f);
        EXPECT_NEAR(applied, ZAngle(t), 1e-3f) << frame;
        // Proves that the animation really turns the bone in each frame. On a still pose the
        // one-frame lag could not be told from no lag.
        EXPECT_GT(BoneNamed("hip")->appliedRotation, applied + 1.0f) << frame;
    }
    SkeletonUtilityBone* arm = m_Utility->utilityBones->get_Item(2);
    // The two scale factors differ, so swapped axes would fail here.
    EXPECT_NEAR(2.0f, arm->get_transform()->TransformGetLocalScale().x, 1e-5f);
    EXPECT_NEAR(0.5f, arm->get_transform()->TransformGetLocalScale().y, 1e-5f);
}

// A rebuild of the renderer (a new skeleton from the same data) reaches the
// utility through the renderer's rebuild event: its bones are told to reset
// and take the new skeleton's bones, and they follow those from then on.
TEST_F(SkeletonUtilityTest, ARendererRebuildRebindsTheUtilityBonesToTheNewSkeleton)
{
    m_Utility->SpawnHierarchy(UtilityBoneMode::Follow, true, true, true);
    SkeletonUtilityBone* hip = m_Utility->utilityBones->get_Item(1);
    // Kept only for pointer comparison; after Initialize it is not read through again.
    Bone* oldHip = BoneNamed("hip");
    ASSERT_EQ(oldHip, hip->bone);
    m_Animation->Initialize(true);
    ASSERT_NE(oldHip, BoneNamed("hip")) << "a new skeleton";
    // The rebuild drops no entry and adds none. The rebinding itself is checked only after a frame
    // has run.
    EXPECT_EQ(3, m_Utility->utilityBones->get_Count());
    Frame(0.25);
    EXPECT_EQ(BoneNamed("hip"), hip->bone);
    EXPECT_NEAR(2.0f, hip->get_transform()->TransformGetLocalPosition().x, 1e-5f);
}

TEST_F(SkeletonUtilityTest, OverrideBonesWriteTheirTransformBeforeTheWorldPose)
{
    // The expected x is the blend 2 + alpha * (6 - 2): alpha 0 leaves 2, 0.5 gives 4 and 1 gives
    // 6.
    struct Case
    {
        float alpha;
        float x;
    };
    // The bone starts at x 2; the Transform is moved to x 6.
    const Case cases[] = {{0.0f, 2.0f}, {0.5f, 4.0f}, {1.0f, 6.0f}};
    SkeletonUtilityBone* hip = Spawned(UtilityBoneMode::Override, "hip", true, false, false);
    for (const Case& c : cases)
    {
        // The override writes into the bone's own x, so each pass starts it at 2 again. A value
        // left by the pass before would shift the result of a partial alpha.
        BoneNamed("hip")->x = 2.0f;
        hip->overrideAlpha = c.alpha;
        hip->get_transform()->TransformSetLocalPosition(Vector3{6.0f, 3.0f, 0.0f});
        Frame();
        // The world pose of this frame already has the written x.
        EXPECT_NEAR(c.x, BoneNamed("hip")->x, 1e-5f) << c.alpha;
        // worldX can be held against the same number because hip's parent leaves x as it is.
        EXPECT_NEAR(c.x, BoneNamed("hip")->worldX, 1e-5f) << c.alpha;
    }
}

TEST_F(SkeletonUtilityTest, ANonInheritingBoneTurnsTheOtherWayUnderOneFlip)
{
    struct Case
    {
        bool flipX, flipY;
        float sign;
    };
    // One mirror reverses the sense of rotation. Two mirrors together amount to a half turn, which
    // keeps it, so the sign is positive again.
    const Case cases[] = {{false, false, 1.0f}, {true, false, -1.0f}, {true, true, 1.0f}};
    SkeletonUtilityBone* arm = Spawned(UtilityBoneMode::Follow, "arm", false, true, false);
    for (const Case& c : cases)
    {
        SkeletonOf()->flipX = c.flipX;
        SkeletonOf()->flipY = c.flipY;
        // The flip reaches the world rotation only through this call. DoUpdate and the expected
        // value both read the result, so it has to come first.
        SkeletonOf()->UpdateWorldPose();
        arm->DoUpdate();
        const float expected = c.sign * BoneNamed("arm")->get_WorldRotationX();
        float z = arm->get_transform()->TransformGetEulerAngles().z;
        // Compares angles modulo a full turn; adding 720 keeps the fmod argument positive. With z
        // 359.995 and expected 0 the remainder is 359.995, which the second half of the check
        // accepts as nearly equal.
        float delta = std::fmod(z - expected + 720.0f, 360.0f);
        EXPECT_TRUE(delta < 1e-2f || delta > 360.0f - 1e-2f) << c.flipX << c.flipY << " z " << z;
    }
}

TEST_F(SkeletonUtilityTest, OnlyTheScaleUpdateReadsTheTransformModeCompatibility)
{
    // arm inherits its parent's scale: compatible; make it not.
    BoneNamed("arm")->data->transformMode = BoneTransformMode::NoParentScale;
    // Both components follow the same bone and differ only in their flags, so a different result
    // can only come from the flags.
    SkeletonUtilityBone* byPosition = Spawned(UtilityBoneMode::Follow, "arm", true, false, false);
    SkeletonUtilityBone* byScale = Spawned(UtilityBoneMode::Follow, "arm", false, false, true);
    byPosition->DoUpdate();
    byScale->DoUpdate();
    EXPECT_FALSE(byPosition->get_IncompatibleTransformMode());
    EXPECT_TRUE(byScale->get_IncompatibleTransformMode());
}

TEST_F(SkeletonUtilityTest, RegistrationKeepsOneEntryAndALostBoneRootEmptiesTheRegistry)
{
    SkeletonUtilityBone* hip = Spawned(UtilityBoneMode::Follow, "hip", true, false, false);
    ASSERT_EQ(1, m_Utility->utilityBones->get_Count());
    // hip is already in the list, so a second registration must leave the count at 1.
    m_Utility->RegisterBone(hip);
    EXPECT_EQ(1, m_Utility->utilityBones->get_Count());
    // Destroyed immediately, so that the next call already sees the root as lost. A deferred
    // destroy would leave it alive until the end of the frame.
    Object::DestroyImmediate(m_Utility->boneRoot->get_gameObject(), false);
    m_Utility->UpdateAllBones();
    EXPECT_EQ(0, m_Utility->utilityBones->get_Count());
    EXPECT_EQ(0, m_Utility->utilityConstraints->get_Count());
}

TEST_F(SkeletonUtilityTest, BoundingBoxesBecomePolygonCollidersWithAKinematicBodyOffTheRoot)
{
    Transform* parent = m_Utility->GetBoneRoot();
    // With a null skin name the lookup uses the default skin, as the message expected further down
    // also shows.
    DazazEngine::PolygonCollider2D* floor =
        SkeletonUtility::AddBoundingBox(SkeletonOf(), nullptr, S("base"), S("floor"), parent, false);
    ASSERT_TRUE(Object::ObjectToBool(floor));
    EXPECT_EQ("[BoundingBox]floor", floor->get_gameObject()->get_name()->ToUtf8());
    // The base slot sits on the root bone, so no body is added even though a collider is made.
    EXPECT_FALSE(Object::ObjectToBool(floor->GetComponent<DazazEngine::Rigidbody2D>()));
    EXPECT_EQ(4, floor->GetTotalPointCount());

    DazazEngine::PolygonCollider2D* box =
        SkeletonUtility::AddBoundingBox(SkeletonOf(), S("extra"), S("body"), S("b3"), parent, true);
    ASSERT_TRUE(Object::ObjectToBool(box));
    EXPECT_TRUE(box->get_isTrigger());
    auto* body = box->GetComponent<DazazEngine::Rigidbody2D>();
    ASSERT_TRUE(Object::ObjectToBool(body));
    EXPECT_EQ(DazazEngine::RigidbodyType2D::Kinematic, body->get_bodyType());
    // Without gravity the box stays where its bone puts it.
    EXPECT_EQ(0.0f, body->get_gravityScale());

    LogCapture log;
    // Each of the three failures returns null and logs once: an unknown skin as an error, a name
    // absent from the skin and an attachment of another type as plain log lines. The name b3
    // exists, but only in the extra skin used above.
    EXPECT_EQ(nullptr, SkeletonUtility::AddBoundingBox(SkeletonOf(), S("none"), S("body"), S("b1"), parent, false));
    EXPECT_EQ(nullptr, SkeletonUtility::AddBoundingBox(SkeletonOf(), nullptr, S("body"), S("b3"), parent, false));
    EXPECT_EQ(nullptr, SkeletonUtility::AddBoundingBox(SkeletonOf(), nullptr, S("body"), S("a1"), parent, false));
    EXPECT_EQ(1, log.CountMessages("Skin none not found!", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("named 'b3' not found in skin 'default'", kLogTypeLog));
    EXPECT_EQ(1, log.CountMessages("'a1' is not a BoundingBoxAttachment", kLogTypeLog));

    // The last argument becomes the z size, since the polygon itself is flat. Centre (0, -0.5)
    // with size (10, 1) means that x runs from -5 to 5 and y from -1 to 0.
    DazazEngine::Bounds bounds = SkeletonUtility::GetBoundingBoxBounds(
        ro2ded::Cast<BoundingBoxAttachment>(SkeletonOf()->GetAttachmentByName(S("base"), S("floor"))), 2.0f);
    EXPECT_EQ(0.0f, bounds.get_center().x);
    EXPECT_EQ(-0.5f, bounds.get_center().y);
    EXPECT_EQ(10.0f, bounds.get_size().x);
    EXPECT_EQ(1.0f, bounds.get_size().y);
    EXPECT_EQ(2.0f, bounds.get_size().z);
}
} // namespace skeleton_utility_tests
