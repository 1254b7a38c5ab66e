// The 3D ragdoll of a loaded skeleton: proxies with masses falling off by
// depth, excluded subtrees, the flipped write-back of the start bone and
// the others, the mix between animated and simulated poses, a second Apply
// ignored, and the whole falling onto a box on fixed physics steps.
#include <gtest/gtest.h>

#include <cmath>

#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsJoints.h"
#include "managed/engine/Transform.h"
#include "plugins/SkeletalAnimation/PhysicsRagdoll.h"
#include "plugins/SkeletalAnimation/tests/SkeletonSceneTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace physics_ragdoll_tests
{
using namespace skeletal_test_support;
using DazazEngine::GameObject;
using DazazEngine::Object;
using DazazEngine::Rigidbody;
using DazazEngine::Transform;
using DazazEngine::Vector3;

class PhysicsRagdollTest : public SkeletonSceneTest
{
protected:
    // A ragdoll from the named bone; Start has run.
    PhysicsRagdoll* Ragdoll(const char* start)
    {
        auto* ragdoll = Keep(Owner()->AddComponent<PhysicsRagdoll>());
        ragdoll->startBoneName = S(start);
        Frame();
        EXPECT_EQ(SkeletonOf(), ragdoll->skeleton);
        return ragdoll;
    }
    Transform* Proxy(PhysicsRagdoll* ragdoll, const char* bone)
    {
        return ragdoll->boneProxies->get_Item(BoneNamed(bone));
    }
    // One fixed physics step, then a frame.
    void FixedFrame(float dt)
    {
        m_Physics->SyncTransformsBeforeFixedStep();
        m_Physics->Simulate(dt);
        Frame(dt);
    }
};

TEST_F(PhysicsRagdollTest, MassesFallOffByDepthBelowTheStartBone)
{
    struct Case
    {
        const char* bone;
        int depth;
    };
    const Case cases[] = {{"root", 0}, {"hip", 1}, {"arm", 2}};
    PhysicsRagdoll* ragdoll = Ragdoll("root");
    ragdoll->Apply();
    ASSERT_TRUE(ragdoll->get_IsActive());
    ASSERT_EQ(3, ragdoll->get_Rigidbodies()->get_Length());
    for (const Case& c : cases)
    {
        Rigidbody* body = ragdoll->FindRigidbody(S(c.bone));
        ASSERT_NE(nullptr, body) << c.bone;
        EXPECT_NEAR(20.0f * std::pow(0.4f, c.depth), body->get_mass(), 1e-4f) << c.bone;
        auto* joint = body->GetComponent<DazazEngine::HingeJoint>();
        EXPECT_EQ(c.depth > 0, Object::ObjectToBool(joint)) << c.bone;
        if (c.depth > 0)
        {
            EXPECT_EQ(-20.0f, joint->get_limits().min) << c.bone;
            EXPECT_EQ(20.0f, joint->get_limits().max) << c.bone;
        }
    }
    EXPECT_EQ(ragdoll->FindRigidbody(S("root")), ragdoll->get_RootRigidbody());
    // A bone of length 0 without bounding boxes is a sphere of diameter
    // thickness.
    auto* sphere = Proxy(ragdoll, "hip")->GetComponent<DazazEngine::SphereCollider>();
    ASSERT_TRUE(Object::ObjectToBool(sphere));
    EXPECT_EQ(0.0625f, sphere->get_radius());
}

// Applied at start: the start-up coroutine the engine runs from Start waits
// one frame, then applies the ragdoll.
TEST_F(PhysicsRagdollTest, ApplyingAtStartWaitsOneFrameThenMakesTheBodies)
{
    auto* ragdoll = Keep(Owner()->AddComponent<PhysicsRagdoll>());
    ragdoll->startBoneName = S("hip");
    ragdoll->applyAtStart = true;
    Frame();
    EXPECT_FALSE(ragdoll->get_IsActive()) << "the first frame only starts the wait";
    Frame();
    EXPECT_TRUE(ragdoll->get_IsActive());
    EXPECT_GT(ragdoll->get_Rigidbodies()->get_Length(), 0);
}

TEST_F(PhysicsRagdollTest, AnExcludedBoneCutsItsSubtree)
{
    PhysicsRagdoll* ragdoll = Ragdoll("root");
    ragdoll->excludedBoneNames->Add(S("hip"));
    ragdoll->Apply();
    EXPECT_EQ(1, ragdoll->boneProxies->get_Count());
    EXPECT_NE(nullptr, ragdoll->FindRigidbody(S("root")));
    EXPECT_EQ(nullptr, ragdoll->FindRigidbody(S("hip")));
    EXPECT_EQ(nullptr, ragdoll->FindRigidbody(S("arm")));
}

TEST_F(PhysicsRagdollTest, AnXFlipMirrorsTheStartBoneAndTurnsItHalfAround)
{
    PhysicsRagdoll* ragdoll = Ragdoll("hip");
    ragdoll->Apply();
    ragdoll->ApplyRagdollToSkeleton(nullptr);
    Bone* hip = BoneNamed("hip");
    Bone* arm = BoneNamed("arm");
    const float hipX = hip->x, hipY = hip->y, hipRotation = hip->rotation;
    const float armY = arm->y, armRotation = arm->rotation;
    // Not the root: the proxy root sits on the parent bone, so the hip comes
    // back where it is.
    EXPECT_NEAR(2.0f, hipX, 1e-3f);
    EXPECT_NEAR(3.0f, hipY, 1e-3f);
    SkeletonOf()->flipX = true;
    ragdoll->ApplyRagdollToSkeleton(nullptr);
    EXPECT_NEAR(-hipX, hip->x, 1e-3f);
    EXPECT_NEAR(hipY, hip->y, 1e-3f);
    EXPECT_NEAR(180.0f - hipRotation, hip->rotation, 1e-3f);
    EXPECT_NEAR(-armY, arm->y, 1e-3f);
    EXPECT_NEAR(-armRotation, arm->rotation, 1e-3f);
}

TEST_F(PhysicsRagdollTest, MixBlendsTheAnimatedAndTheSimulatedPose)
{
    struct Case
    {
        float mix;
        float x;
    };
    // The hip's proxy is moved one unit along x.
    const Case cases[] = {{0.0f, 2.0f}, {0.5f, 2.5f}, {1.0f, 3.0f}};
    PhysicsRagdoll* ragdoll = Ragdoll("root");
    ragdoll->Apply();
    Transform* proxy = Proxy(ragdoll, "hip");
    proxy->TransformSetPosition(proxy->TransformGetPosition() + Vector3{1.0f, 0.0f, 0.0f});
    for (const Case& c : cases)
    {
        BoneNamed("hip")->x = 2.0f;
        ragdoll->mix = c.mix;
        ragdoll->ApplyRagdollToSkeleton(nullptr);
        EXPECT_NEAR(c.x, BoneNamed("hip")->x, 1e-3f) << c.mix;
        EXPECT_NEAR(3.0f, BoneNamed("hip")->y, 1e-3f) << c.mix;
    }
}

TEST_F(PhysicsRagdollTest, ASecondApplyWithoutRemoveIsIgnoredWithAWarning)
{
    PhysicsRagdoll* ragdoll = Ragdoll("root");
    ragdoll->Apply();
    Transform* root = Proxy(ragdoll, "root");
    LogCapture log;
    ragdoll->Apply();
    EXPECT_EQ(1, log.CountMessages("call Remove before Apply", kLogTypeWarning));
    EXPECT_EQ(3, ragdoll->boneProxies->get_Count());
    EXPECT_EQ(root, Proxy(ragdoll, "root"));
    ragdoll->Remove();
    EXPECT_FALSE(ragdoll->get_IsActive());
    EXPECT_EQ(0, ragdoll->get_Rigidbodies()->get_Length());
    ragdoll->Apply();
    EXPECT_EQ(3, ragdoll->boneProxies->get_Count());
}

TEST_F(PhysicsRagdollTest, AnApplyThatFoundNoStartBoneCanBeRetriedOnceTheNameIsRight)
{
    PhysicsRagdoll* ragdoll = Ragdoll("no such bone");
    ExpectManagedRaise<System::NullReferenceException>([&] { ragdoll->Apply(); });
    EXPECT_EQ(0, ragdoll->boneProxies->get_Count());
    ragdoll->startBoneName = S("root");
    LogCapture log;
    ragdoll->Apply();
    EXPECT_EQ(0, log.CountMessages("call Remove before Apply", kLogTypeWarning));
    EXPECT_EQ(3, ragdoll->boneProxies->get_Count());
    EXPECT_EQ(ragdoll->FindRigidbody(S("root")), ragdoll->get_RootRigidbody());
}

TEST_F(PhysicsRagdollTest, TheRagdollFallsOntoABoxAndTheBonesFollowTheBodies)
{
    // A wide floor whose top is at y -2.
    auto* floor = ro2ded::New<GameObject>(S("floor"));
    floor->get_transform()->TransformSetPosition(Vector3{0.0f, -2.5f, 0.0f});
    ro2ded::NullCheck(floor->AddComponent<DazazEngine::BoxCollider>())->BoxColliderSetSize({40.0f, 1.0f, 40.0f});
    PhysicsRagdoll* ragdoll = Ragdoll("root");
    ragdoll->Apply();
    const float startY = ragdoll->get_RootRigidbody()->get_position().y;
    for (int step = 0; step < 400; ++step)
        FixedFrame(0.02f);
    const float radius = ragdoll->thickness / 2.0f;
    for (Rigidbody* body : *ragdoll->get_Rigidbodies())
    {
        const Vector3 p = body->get_position();
        EXPECT_GT(p.y, -2.0f + radius - 0.05f) << body->get_gameObject()->get_name()->ToUtf8();
        EXPECT_LT(body->get_velocity().Vector3Length(), 0.05f) << body->get_gameObject()->get_name()->ToUtf8();
    }
    EXPECT_LT(ragdoll->get_RootRigidbody()->get_position().y, startY - 1.0f);
    // Every bone stands where its body is (mix 1).
    for (const char* name : {"root", "hip", "arm"})
    {
        const Vector3 p = ragdoll->FindRigidbody(S(name))->get_position();
        EXPECT_NEAR(p.x, BoneNamed(name)->worldX, 1e-2f) << name;
        EXPECT_NEAR(p.y, BoneNamed(name)->worldY, 1e-2f) << name;
    }
    // Resting on the floor: the lowest body touches it.
    float lowest = 1e9f;
    for (Rigidbody* body : *ragdoll->get_Rigidbodies())
        lowest = std::min(lowest, body->get_position().y);
    EXPECT_NEAR(-2.0f + radius, lowest, 0.05f);
}
} // namespace physics_ragdoll_tests

namespace physics_ragdoll_tests
{
TEST_F(PhysicsRagdollTest, FadingMixToZeroEasesOverTheDurationResettingTheBonesAndThenStops)
{
    PhysicsRagdoll* ragdoll = Ragdoll("root");
    ragdoll->Apply();
    ragdoll->FadeMixTo(0.0f, 1.0f);
    // Half way through the smooth step is half way.
    Frame(0.25);
    Frame(0.25);
    EXPECT_NEAR(0.5f, ragdoll->mix, 0.02f);
    // The bones are back at the setup pose after each fading frame.
    BoneNamed("hip")->rotation = 77.0f;
    Frame(0.25);
    EXPECT_EQ(30.0f, BoneNamed("hip")->rotation);
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(0.0f, ragdoll->mix);
    // Stopped: the bones keep what they are given.
    BoneNamed("hip")->rotation = 77.0f;
    Frame(0.25);
    EXPECT_NE(30.0f, BoneNamed("hip")->rotation);
}
} // namespace physics_ragdoll_tests

namespace physics_ragdoll_tests
{
TEST_F(PhysicsRagdollTest, MovingTheSkeletonKeepsTheBodiesWhereTheyAre)
{
    PhysicsRagdoll* ragdoll = Ragdoll("root");
    LogCapture log;
    ragdoll->MoveSkeletonTo(Vector3{5.0f, 0.0f, 0.0f});
    EXPECT_EQ(1, log.CountMessages("MoveSkeletonTo does nothing", kLogTypeWarning));
    EXPECT_EQ(0.0f, Owner()->get_transform()->TransformGetPosition().x);
    ragdoll->Apply();
    const Vector3 hip = Proxy(ragdoll, "hip")->TransformGetPosition();
    ragdoll->MoveSkeletonTo(Vector3{5.0f, 0.0f, 0.0f});
    EXPECT_EQ(5.0f, Owner()->get_transform()->TransformGetPosition().x);
    EXPECT_NEAR(hip.x, Proxy(ragdoll, "hip")->TransformGetPosition().x, 1e-4f);
    // The skeleton moved right by 5 under bodies that stayed: the root bone
    // now stands 5 to the left in skeleton space.
    EXPECT_NEAR(-5.0f, BoneNamed("root")->worldX, 1e-3f);
    // The bodies still put the skeleton where it was.
    EXPECT_NEAR(0.0f, ragdoll->get_EstimatedSkeletonPosition().x, 1e-3f);
}
} // namespace physics_ragdoll_tests

namespace physics_ragdoll_tests
{
// Coroutines the ragdoll runs, let go early: a start wait stopped before its
// frame never applies the ragdoll, and a fade stopped half way leaves the mix
// where it was and the bones to what they are given.
TEST_F(PhysicsRagdollTest, StoppedStartWaitAndFadeLetTheRagdollGo)
{
    auto* waiting = Keep(Owner()->AddComponent<PhysicsRagdoll>());
    waiting->startBoneName = S("hip");
    waiting->applyAtStart = true;
    Frame();
    waiting->StopAllCoroutines();
    Frame();
    Frame();
    EXPECT_FALSE(waiting->get_IsActive());
    Object::Destroy(waiting, 0.0f);
    Frame();

    PhysicsRagdoll* ragdoll = Ragdoll("root");
    ragdoll->Apply();
    ragdoll->FadeMixTo(0.0f, 1.0f);
    Frame(0.25);
    Frame(0.25);
    const float mix = ragdoll->mix;
    EXPECT_NEAR(0.5f, mix, 0.02f);
    ragdoll->StopAllCoroutines();
    BoneNamed("hip")->rotation = 77.0f;
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(mix, ragdoll->mix);
    EXPECT_NE(30.0f, BoneNamed("hip")->rotation);
}
} // namespace physics_ragdoll_tests
