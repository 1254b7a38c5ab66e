// The 2D ragdoll of a loaded skeleton: Rigidbody2D proxies with masses
// falling off by depth and a z scale of 0, limited 2D hinges, the pinned
// or dynamic root, gravity scale on 2D steps, the flip scale, a second
// Apply ignored, and the write-back shared with the 3D ragdoll.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Physics2D/Physics2DManager.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "plugins/SkeletalAnimation/PhysicsRagdoll2D.h"
#include "plugins/SkeletalAnimation/tests/SkeletonSceneTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace physics_ragdoll_2d_tests
{
using namespace skeletal_test_support;
using DazazEngine::Object;
using DazazEngine::Rigidbody2D;
using DazazEngine::RigidbodyType2D;
using DazazEngine::Transform;
using DazazEngine::Vector3;

// Builds 2D ragdolls over the test scene's skeleton and checks the bodies, hinges and bone poses
// that result. Ragdoll adds the component and runs a frame so that it holds its skeleton; the
// tests set further fields before Apply, which builds the proxies from them. FixedFrame steps the
// bodies and then runs a frame that carries them back into the bones, while the flip test calls
// ApplyRagdollToSkeleton directly. Root, hip and arm form one chain, which the depth and subtree
// checks rely on.
class PhysicsRagdoll2DTest : public SkeletonSceneTest
{
protected:
    PhysicsRagdoll2D* Ragdoll(const char* start)
    {
        auto* ragdoll = Keep(Owner()->AddComponent<PhysicsRagdoll2D>());
        ragdoll->startBoneName = S(start);
        Frame();
        EXPECT_EQ(SkeletonOf(), ragdoll->skeleton);
        return ragdoll;
    }
    // One fixed 2D step (the fixed delta time), then a frame.
    void FixedFrame()
    {
        GetPhysics2DManager()->Simulate();
        Frame(0.02);
    }
};

TEST_F(PhysicsRagdoll2DTest, MassesFallOffByDepthOnHingedBodiesWithAFlatZScale)
{
    struct Case
    {
        const char* bone;
        int depth;
    };
    const Case cases[] = {{"root", 0}, {"hip", 1}, {"arm", 2}};
    PhysicsRagdoll2D* ragdoll = Ragdoll("root");
    ragdoll->Apply();
    ASSERT_EQ(3, ragdoll->get_Rigidbodies()->get_Length());
    for (const Case& c : cases)
    {
        Rigidbody2D* body = ragdoll->FindRigidbody(S(c.bone));
        ASSERT_NE(nullptr, body) << c.bone;
        // Each level keeps 0.4 of the mass above it: root 20, hip 20 * 0.4 = 8, arm 20 * 0.16 =
        // 3.2.
        EXPECT_NEAR(20.0f * std::pow(0.4f, c.depth), body->get_mass(), 1e-4f) << c.bone;
        EXPECT_EQ(0.0f, body->get_transform()->TransformGetLocalScale().z) << c.bone;
        EXPECT_TRUE(Object::ObjectToBool(body->GetComponent<DazazEngine::CircleCollider2D>())) << c.bone;
        auto* joint = body->GetComponent<DazazEngine::HingeJoint2D>();
        // The start bone has no proxy above it to hinge to, so its joint must be absent and the
        // limits are read only for the deeper bones.
        EXPECT_EQ(c.depth > 0, Object::ObjectToBool(joint)) << c.bone;
        if (c.depth > 0)
        {
            EXPECT_EQ(-20.0f, joint->get_limits().m_LowerAngle) << c.bone;
            EXPECT_EQ(20.0f, joint->get_limits().m_UpperAngle) << c.bone;
            EXPECT_TRUE(joint->get_useLimits()) << c.bone;
        }
    }
    EXPECT_EQ(RigidbodyType2D::Dynamic, ragdoll->get_RootRigidbody()->get_bodyType());
}

TEST_F(PhysicsRagdoll2DTest, AnExcludedBoneCutsItsSubtree)
{
    PhysicsRagdoll2D* ragdoll = Ragdoll("root");
    ragdoll->excludedBoneNames->Add(S("hip"));
    ragdoll->Apply();
    // The arm hangs below the hip, so excluding the hip drops both and only the root proxy
    // remains.
    EXPECT_EQ(1, ragdoll->boneProxies->get_Count());
    EXPECT_EQ(nullptr, ragdoll->FindRigidbody(S("arm")));
}

TEST_F(PhysicsRagdoll2DTest, GravityScaleAndThePinDecideWhetherTheRootFalls)
{
    struct Case
    {
        const char* what;
        float gravityScale;
        bool pinRoot;
        bool falls;
    };
    const Case cases[] = {
        {"gravity 1", 1.0f, false, true}, {"gravity 0: floats", 0.0f, false, false}, {"pinned", 1.0f, true, false}};
    for (const Case& c : cases)
    {
        PhysicsRagdoll2D* ragdoll = Ragdoll("root");
        // With the hip cut off the root is a lone body, so no hinged neighbour can pull on it and
        // blur the result.
        ragdoll->excludedBoneNames->Add(S("hip"));
        ragdoll->gravityScale = c.gravityScale;
        ragdoll->pinRoot = c.pinRoot;
        ragdoll->Apply();
        const float startY = ragdoll->get_RootRigidbody()->get_position().y;
        // 25 steps of 0.02 s make half a second; under a gravity of 9.81 free fall covers about
        // 0.5 * 9.81 * 0.25 = 1.2 units, well past the 0.5 asked for below.
        for (int i = 0; i < 25; ++i)
            FixedFrame();
        const float fallen = startY - ragdoll->get_RootRigidbody()->get_position().y;
        if (c.falls)
        {
            EXPECT_GT(fallen, 0.5f) << c.what;
            // The bone follows its body (mix 1).
            EXPECT_NEAR(ragdoll->get_RootRigidbody()->get_position().y, BoneNamed("root")->worldY, 1e-3f) << c.what;
        }
        else
            EXPECT_NEAR(0.0f, fallen, 1e-4f) << c.what;
        // The cases share one owner and skeleton, so the old proxies and component go before the
        // next is added, and the pose is reset because a falling case has moved the root bone.
        ragdoll->Remove();
        Object::DestroyImmediate(ragdoll, false);
        SkeletonOf()->ResetToSetupPose();
    }
}

TEST_F(PhysicsRagdoll2DTest, FlipScaleAndTheFlippedWriteBack)
{
    struct Case
    {
        bool flipX, flipY;
        Vector3 scale;
    };
    const Case cases[] = {{false, false, {1, 1, 1}}, {true, false, {-1, 1, 1}}, {true, true, {-1, -1, 1}}};
    for (const Case& c : cases)
    {
        const Vector3 s = PhysicsRagdoll2D::FlipScale(c.flipX, c.flipY);
        EXPECT_EQ(c.scale.x, s.x);
        EXPECT_EQ(c.scale.y, s.y);
        EXPECT_EQ(c.scale.z, s.z);
    }
    PhysicsRagdoll2D* ragdoll = Ragdoll("hip");
    ragdoll->Apply();
    // The first write-back gives the unflipped reference. No physics step runs between the two
    // calls, so the flip alone accounts for the difference.
    ragdoll->ApplyRagdollToSkeleton(nullptr);
    const float hipX = BoneNamed("hip")->x, hipRotation = BoneNamed("hip")->rotation;
    SkeletonOf()->flipX = true;
    ragdoll->ApplyRagdollToSkeleton(nullptr);
    EXPECT_NEAR(-hipX, BoneNamed("hip")->x, 1e-3f);
    // An x flip mirrors the angle about the vertical: a rotation of 30 comes back as 180 - 30 =
    // 150.
    EXPECT_NEAR(180.0f - hipRotation, BoneNamed("hip")->rotation, 1e-3f);
}

TEST_F(PhysicsRagdoll2DTest, ASecondApplyWithoutRemoveIsIgnoredWithAWarning)
{
    PhysicsRagdoll2D* ragdoll = Ragdoll("root");
    ragdoll->Apply();
    // Capturing starts after the first Apply, so the one warning counted comes from the second.
    LogCapture log;
    ragdoll->Apply();
    EXPECT_EQ(1, log.CountMessages("call Remove before Apply", kLogTypeWarning));
    EXPECT_EQ(3, ragdoll->boneProxies->get_Count());
}

TEST_F(PhysicsRagdoll2DTest, AnApplyThatFoundNoStartBoneCanBeRetriedOnceTheNameIsRight)
{
    PhysicsRagdoll2D* ragdoll = Ragdoll("no such bone");
    ExpectManagedRaise<System::NullReferenceException>([&] { ragdoll->Apply(); });
    ragdoll->startBoneName = S("root");
    LogCapture log;
    ragdoll->Apply();
    // No warning means the failed Apply did not leave the ragdoll counted as applied.
    EXPECT_EQ(0, log.CountMessages("call Remove before Apply", kLogTypeWarning));
    EXPECT_EQ(3, ragdoll->boneProxies->get_Count());
}

// A marked bounding box on a bone below the root brings its own kinematic
// body with its collider; the proxy keeps that one body and makes it the
// simulated, hinged body of the bone.
TEST_F(PhysicsRagdoll2DTest, AMarkedBoxBelowTheRootGivesTheProxyOneSimulatedBody)
{
    auto* box = ro2ded::New<BoundingBoxAttachment>(S("Ragdoll hip"));
    // The vertices are x, y pairs, so length 6 is the triangle (0, 0), (1, 0), (0, 1).
    box->worldVerticesLength = 6;
    box->vertices = System::ArrayOf<float>::New(6);
    const float corners[6] = {0, 0, 1, 0, 0, 1};
    for (int32_t i = 0; i < 6; ++i)
        box->vertices->At(i) = corners[i];
    // The box has to be in the skin before Apply, because the proxies and their colliders are
    // built during that call.
    SkeletonOf()->data->defaultSkin->AddAttachment(SkeletonOf()->FindSlotIndex(S("body")), S("Ragdoll hip"), box);
    PhysicsRagdoll2D* ragdoll = Ragdoll("root");
    // 0.5 differs from the engine's usual scale of 1, so finding it on the hip below shows that
    // the setting reached the body the box brought.
    ragdoll->gravityScale = 0.5f;
    ragdoll->Apply();
    ASSERT_TRUE(ragdoll->get_IsActive());
    Transform* hip = ragdoll->boneProxies->get_Item(BoneNamed("hip"));
    ASSERT_EQ(1, hip->GetComponents<Rigidbody2D>()->get_Length());
    Rigidbody2D* body = ragdoll->FindRigidbody(S("hip"));
    EXPECT_EQ(RigidbodyType2D::Dynamic, body->get_bodyType());
    EXPECT_EQ(0.5f, body->get_gravityScale());
    EXPECT_NEAR(20.0f * 0.4f, body->get_mass(), 1e-4f);
    EXPECT_TRUE(Object::ObjectToBool(hip->GetComponent<DazazEngine::HingeJoint2D>()));
    EXPECT_EQ(1, hip->GetComponents<DazazEngine::PolygonCollider2D>()->get_Length());
    // The polygon made from the box takes the place of the circle that a bone without a box gets.
    EXPECT_FALSE(Object::ObjectToBool(hip->GetComponent<DazazEngine::CircleCollider2D>()));
    // The arm below it is built too.
    EXPECT_NE(nullptr, ragdoll->FindRigidbody(S("arm")));
}
} // namespace physics_ragdoll_2d_tests
