// The kinematic shadow of a hinged utility-bone chain: the clone keeps the
// physics with its joints' anchors scaled by the source's x scale, the
// source loses it, bones pair by name, and each physics step copies the
// shadow bones' local poses back onto the source bones.
#include <gtest/gtest.h>

#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsJoints.h"
#include "managed/engine/Transform.h"
#include "plugins/SkeletalAnimation/KinematicShadow.h"
#include "plugins/SkeletalAnimation/SkeletonUtility.h"
#include "plugins/SkeletalAnimation/SkeletonUtilityBone.h"
#include "plugins/SkeletalAnimation/tests/SkeletonSceneTest.h"

namespace kinematic_shadow_tests
{
using namespace skeletal_test_support;
using DazazEngine::GameObject;
using DazazEngine::Object;
using DazazEngine::Quaternion;
using DazazEngine::Rigidbody;
using DazazEngine::Transform;
using DazazEngine::Vector3;

class KinematicShadowTest : public SkeletonSceneTest
{
protected:
    void SetUp() override
    {
        SkeletonSceneTest::SetUp();
        m_Utility = Keep(Owner()->AddComponent<SkeletonUtility>());
        Transform* root = m_Utility->GetBoneRoot();
        m_Hip = m_Utility->SpawnBone(BoneNamed("hip"), root, UtilityBoneMode::Override, true, true, false);
        m_Arm = m_Utility->SpawnBone(BoneNamed("arm"), m_Hip->get_transform(), UtilityBoneMode::Override, true, true,
                                     false);
        m_Hip->get_transform()->TransformSetLocalScale(Vector3{2.0f, 2.0f, 2.0f});
        auto* hipBody = m_Hip->AddComponent<Rigidbody>();
        hipBody->set_isKinematic(true);
        m_Arm->AddComponent<DazazEngine::SphereCollider>();
        m_Arm->AddComponent<Rigidbody>();
        auto* joint = m_Arm->AddComponent<DazazEngine::HingeJoint>();
        joint->set_autoConfigureConnectedAnchor(false);
        joint->set_connectedBody(hipBody);
        joint->set_connectedAnchor(Vector3{1.0f, 0.0f, 0.0f});
    }

    SkeletonUtility* m_Utility = nullptr;
    GameObject* m_Hip = nullptr;
    GameObject* m_Arm = nullptr;
};

TEST_F(KinematicShadowTest, TheShadowTakesThePhysicsAndDrivesTheSourceBones)
{
    auto* shadow = Keep(m_Hip->AddComponent<KinematicShadow>());
    Frame();
    Frame();
    ASSERT_TRUE(Object::ObjectToBool(shadow->shadowRoot));
    EXPECT_EQ(1, shadow->shadowRoot->get_hideFlags());
    // The source lost its physics; the shadow kept it, with no utility bones.
    EXPECT_FALSE(Object::ObjectToBool(m_Arm->GetComponent<Rigidbody>()));
    EXPECT_FALSE(Object::ObjectToBool(m_Arm->GetComponent<DazazEngine::HingeJoint>()));
    EXPECT_FALSE(Object::ObjectToBool(m_Arm->GetComponent<DazazEngine::Collider>()));
    EXPECT_FALSE(Object::ObjectToBool(m_Hip->GetComponent<Rigidbody>()));
    EXPECT_EQ(0, shadow->shadowRoot->GetComponentsInChildren<SkeletonUtilityBone>()->get_Length());
    EXPECT_FALSE(Object::ObjectToBool(shadow->shadowRoot->GetComponent<KinematicShadow>()));
    auto* joint = shadow->shadowRoot->GetComponentInChildren<DazazEngine::HingeJoint>();
    ASSERT_TRUE(Object::ObjectToBool(joint));
    // The source's world scale along x is 2; the shadow's is 1.
    EXPECT_NEAR(2.0f, joint->get_connectedAnchor().x, 1e-4f);
    EXPECT_EQ(1.0f, shadow->shadowRoot->get_transform()->TransformGetLocalScale().x);

    // Only the arm pairs (the hip is the shadow's own object).
    ASSERT_EQ(1, shadow->shadowPairs->get_Count());
    TransformPair pair = shadow->shadowPairs->get_Item(0);
    EXPECT_EQ(m_Arm->get_transform(), pair.dest);
    pair.src->TransformSetLocalPosition(Vector3{0.25f, -0.5f, 0.0f});
    pair.src->TransformSetLocalRotation(Quaternion::QuaternionEuler(0.0f, 0.0f, 40.0f));
    shadow->FixedUpdate();
    EXPECT_NEAR(0.25f, m_Arm->get_transform()->TransformGetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(-0.5f, m_Arm->get_transform()->TransformGetLocalPosition().y, 1e-5f);
    EXPECT_NEAR(40.0f, m_Arm->get_transform()->TransformGetLocalEulerAngles().z, 1e-3f);
}
} // namespace kinematic_shadow_tests
