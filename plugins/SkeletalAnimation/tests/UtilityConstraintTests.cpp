// The utility constraints on a utility bone: the ground constraint casts
// down (ray or sphere in 3D, ray or circle in 2D) and lifts its bone toward
// the ground at its adjust speed, writing the skeleton bone; the
// target-offset constraint shifts Transforms toward a target within a
// radius at a limited speed.
#include <gtest/gtest.h>

#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "plugins/SkeletalAnimation/SkeletonUtility.h"
#include "plugins/SkeletalAnimation/SkeletonUtilityBone.h"
#include "plugins/SkeletalAnimation/UtilityGroundConstraint.h"
#include "plugins/SkeletalAnimation/UtilityTargetOffsetConstraint.h"
#include "plugins/SkeletalAnimation/tests/SkeletonSceneTest.h"

namespace utility_constraint_tests
{
using namespace skeletal_test_support;
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

class UtilityConstraintTest : public SkeletonSceneTest
{
protected:
    void SetUp() override
    {
        SkeletonSceneTest::SetUp();
        m_Utility = Keep(Owner()->AddComponent<SkeletonUtility>());
        GameObject* go = m_Utility->SpawnBone(BoneNamed("hip"), m_Utility->GetBoneRoot(), UtilityBoneMode::Override,
                                              true, false, false);
        m_Hip = go->GetComponent<SkeletonUtilityBone>();
    }
    // A ground one unit thick whose top is at the given height (the hip is
    // at y 3).
    GameObject* Ground(bool use2D, float top = 5.0f)
    {
        auto* go = ro2ded::New<GameObject>(S("ground"));
        go->get_transform()->TransformSetPosition(Vector3{2.0f, top - 0.5f, 0.0f});
        if (use2D)
            ro2ded::NullCheck(go->AddComponent<DazazEngine::BoxCollider2D>())->BoxCollider2DSetSize({4.0f, 1.0f});
        else
            ro2ded::NullCheck(go->AddComponent<DazazEngine::BoxCollider>())->BoxColliderSetSize({4.0f, 1.0f, 4.0f});
        return go;
    }

    SkeletonUtility* m_Utility = nullptr;
    SkeletonUtilityBone* m_Hip = nullptr;
};

TEST_F(UtilityConstraintTest, TheGroundCastLiftsTheBoneTowardTheHitAtTheAdjustSpeed)
{
    struct Case
    {
        const char* what;
        bool use2D, useRadius;
    };
    // The 3D casts first: what they leave behind must not hide the 2D
    // ground.
    const Case cases[] = {{"3D ray", false, false},
                          {"3D sphere cast", false, true},
                          {"2D ray", true, false},
                          {"2D circle cast", true, true}};
    for (const Case& c : cases)
    {
        GameObject* floor = Ground(c.use2D);
        m_Hip->get_transform()->TransformSetLocalPosition(Vector3{2.0f, 3.0f, 0.0f});
        auto* ground = m_Hip->get_gameObject()->AddComponent<UtilityGroundConstraint>();
        ASSERT_NE(nullptr, ground) << c.what;
        ground->groundMask.m_Mask = -1;
        ground->use2D = c.use2D;
        ground->useRadius = c.useRadius;
        ground->adjustSpeed = 2.0f;
        ASSERT_TRUE(m_Utility->utilityConstraints->Contains(ground)) << c.what;
        // 0.2 s a frame: the ground height eases by 0.4 a frame from 3 to 5,
        // and the bone follows a frame behind, never below where it was.
        const float expected[] = {3.0f, 3.4f, 3.8f, 4.2f, 4.6f, 5.0f, 5.0f};
        for (float y : expected)
        {
            Frame(0.2);
            EXPECT_NEAR(y, BoneNamed("hip")->y, 5e-3f) << c.what;
            EXPECT_NEAR(y, BoneNamed("hip")->worldY, 5e-3f) << c.what;
        }
        EXPECT_NEAR(2.0f, BoneNamed("hip")->x, 1e-5f) << c.what;
        DazazEngine::Object::DestroyImmediate(ground, false);
        DazazEngine::Object::DestroyImmediate(floor, false);
    }
}

TEST_F(UtilityConstraintTest, TheGroundOffsetKeepsTheBoneAboveTheHitAndReachesFurther)
{
    struct Case
    {
        float offset;
        float y;
    };
    // The ground's top is 0.3 below the hip, the cast starts 0.2 above it:
    // only an offset of 0.5 reaches the ground, and lifts the hip to 0.5
    // above it.
    const Case cases[] = {{0.0f, 3.0f}, {0.5f, 3.2f}};
    Ground(false, 2.7f);
    for (const Case& c : cases)
    {
        auto* ground = m_Hip->get_gameObject()->AddComponent<UtilityGroundConstraint>();
        ground->groundMask.m_Mask = -1;
        ground->castDistance = 0.2f;
        ground->groundOffset = c.offset;
        ground->adjustSpeed = 100.0f;
        for (int i = 0; i < 3; ++i)
            Frame(0.1);
        EXPECT_NEAR(c.y, BoneNamed("hip")->y, 1e-3f) << c.offset;
        DazazEngine::Object::DestroyImmediate(ground, false);
    }
}

TEST_F(UtilityConstraintTest, TargetOffsetMovesWithinTheRadiusAtTheSpeed)
{
    struct Case
    {
        const char* what;
        Vector3 target;
        float speed;
        float moved;
    };
    // Rest at the hip's child origin; radius 0.5.
    const Case cases[] = {{"far target: the full radius", {12.0f, 3.0f, 0.0f}, 10.0f, 0.5f},
                          {"target at 0.5: half the radius", {2.5f, 3.0f, 0.0f}, 10.0f, 0.25f},
                          {"speed 1 over 0.1 s", {12.0f, 3.0f, 0.0f}, 1.0f, 0.1f}};
    for (const Case& c : cases)
    {
        GameObject* host = m_Hip->get_gameObject();
        auto* child = ro2ded::New<GameObject>(S("offset"));
        child->get_transform()->TransformSetParent(host->get_transform());
        child->get_transform()->TransformSetLocalPosition(Vector3{0.0f, 0.0f, 0.0f});
        host->SetActive(false);
        auto* offset = host->AddComponent<UtilityTargetOffsetConstraint>();
        offset->offsetTransforms = System::ArrayOf<Transform*>::New(1);
        offset->offsetTransforms->At(0) = child->get_transform();
        offset->targetPosition = c.target;
        offset->speed = c.speed;
        host->SetActive(true);
        const Vector3 start = child->get_transform()->TransformGetPosition();
        Frame(0.1);
        const Vector3 end = child->get_transform()->TransformGetPosition();
        EXPECT_NEAR(c.moved, end.x - start.x, 1e-4f) << c.what;
        EXPECT_NEAR(0.0f, end.y - start.y, 1e-4f) << c.what;
        DazazEngine::Object::DestroyImmediate(offset, false);
        DazazEngine::Object::DestroyImmediate(child, false);
    }
}

// Transforms that are missing fail the constraint's OnEnable; the frames
// after it go on, moving only the Transforms that are there.
TEST_F(UtilityConstraintTest, TargetOffsetWithMissingTransformsMovesOnlyThoseThereInLaterFrames)
{
    struct Case
    {
        const char* what;
        int32_t length;
        bool firstSet;
        float moved;
    };
    const Case cases[] = {
        {"no array", -1, false, 0.0f}, {"empty array", 0, false, 0.0f}, {"second entry missing", 2, true, 0.5f}};
    for (const Case& c : cases)
    {
        GameObject* host = m_Hip->get_gameObject();
        auto* child = ro2ded::New<GameObject>(S("offset"));
        child->get_transform()->TransformSetParent(host->get_transform());
        child->get_transform()->TransformSetLocalPosition(Vector3{0.0f, 0.0f, 0.0f});
        host->SetActive(false);
        auto* offset = host->AddComponent<UtilityTargetOffsetConstraint>();
        if (c.length >= 0)
            offset->offsetTransforms = System::ArrayOf<Transform*>::New(c.length);
        if (c.firstSet)
            offset->offsetTransforms->At(0) = child->get_transform();
        offset->targetPosition = Vector3{12.0f, 3.0f, 0.0f};
        host->SetActive(true);
        const Vector3 start = child->get_transform()->TransformGetPosition();
        Frame(0.1);
        Frame(0.1);
        EXPECT_NEAR(c.moved, child->get_transform()->TransformGetPosition().x - start.x, 1e-4f) << c.what;
        host->SetActive(false);
        DazazEngine::Object::DestroyImmediate(offset, false);
        DazazEngine::Object::DestroyImmediate(child, false);
        host->SetActive(true);
    }
}
} // namespace utility_constraint_tests
