// The physics step over the kit stand-in: bodies by hierarchy depth, the
// write-back with the collider messages off, frozen axes, interpolation.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace physics_step_tests
{
using namespace physx;

class PhysicsStepTest : public PhysicsWorldTest
{
protected:
    void SetUp() override
    {
        PhysicsWorldTest::SetUp();
        time = CreateObject<TimeManager>();
        time->Reset();
        SetManagerPtrInContext(kTimeManager, time);
    }
    void TearDown() override
    {
        objects.DeleteAll();
        SetManagerPtrInContext(kTimeManager, nullptr);
        Object::Delete(time);
        PhysicsWorldTest::TearDown();
    }

    // A game object under parent (or at the root) at a local position, with a
    // unit box and a body.
    Rigidbody* AddBody(const Vector3f& position, Transform* parent = nullptr, bool gravity = true)
    {
        GameObject* go = objects.Make("body");
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent);
        go->GetTransform()->SetLocalPosition(position);
        go->AddComponentInternal(CreateObject<BoxCollider>());
        Rigidbody* body = CreateObject<Rigidbody>();
        go->AddComponentInternal(body);
        body->SetUseGravity(gravity);
        return body;
    }
    static Transform& TransformOf(Rigidbody* body) { return *body->GetGameObject().GetTransform(); }
    int DepthListOf(const Rigidbody* body) const
    {
        for (int depth = 0; depth < PhysicsManager::kDepthListCount; ++depth)
        {
            const ListNode<Rigidbody>& head = manager->GetDepthList(depth);
            for (const ListNode<Rigidbody>* it = head.next; it != &head; it = it->next)
                if (it->owner == body)
                    return depth;
        }
        return -1;
    }

    TimeManager* time = nullptr;
    GameObjectFactory objects;
};

TEST_F(PhysicsStepTest, BodiesJoinTheListOfTheirDepthAndTooDeepOnesShareTheLastList)
{
    Rigidbody* root = AddBody(Vector3f(0, 0, 0));
    Rigidbody* child = AddBody(Vector3f(5, 0, 0), &TransformOf(root));
    EXPECT_EQ(0, DepthListOf(root));
    EXPECT_EQ(1, DepthListOf(child));

    // A chain 70 deep: the error once for the registration, then list 63.
    Transform* parent = nullptr;
    for (int i = 0; i < 70; ++i)
    {
        GameObject* link = objects.Make("link");
        if (parent != nullptr)
            link->GetTransform()->SetParent(parent);
        parent = link->GetTransform();
    }
    LogCapture log;
    Rigidbody* deep = AddBody(Vector3f(20, 0, 0), parent);
    EXPECT_EQ(1, log.CountMessages("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look "
                                   "strange",
                                   kLogTypeError));
    EXPECT_EQ(PhysicsManager::kDepthListCount - 1, DepthListOf(deep));

    // Deactivated or released, a body leaves its list; woken again, it is back.
    child->GetGameObject().SetActive(false);
    EXPECT_EQ(-1, DepthListOf(child));
    child->GetGameObject().SetActive(true);
    EXPECT_EQ(1, DepthListOf(child));
    child->Deactivate(kNormalDeactivate);
    EXPECT_EQ(-1, DepthListOf(child));
    root->ReleaseActor(false);
    EXPECT_EQ(-1, DepthListOf(root));
}

TEST_F(PhysicsStepTest, WriteBackGoesParentsFirstWithTheColliderMessagesOff)
{
    Rigidbody* parent = AddBody(Vector3f(0, 10, 0));
    Rigidbody* child = AddBody(Vector3f(3, 0, 0), &TransformOf(parent));
    // A collider below the child without a body of its own rides along.
    GameObject* rider = objects.Make("rider");
    rider->GetTransform()->SetParent(&TransformOf(child));
    rider->GetTransform()->SetLocalPosition(Vector3f(0, 2, 0));
    parent->SetVelocity(Vector3f(1, 0, 0));
    child->SetVelocity(Vector3f(0, 0, -2));

    manager->Simulate(0.02f);
    EXPECT_TRUE(manager->GetTransformMessagesEnabled());
    for (Rigidbody* body : {parent, child})
    {
        const Vector3f written = TransformOf(body).GetPosition();
        const Vector3f simulated = body->GetPosition();
        EXPECT_NEAR(simulated.x, written.x, 1e-5f);
        EXPECT_NEAR(simulated.y, written.y, 1e-5f);
        EXPECT_NEAR(simulated.z, written.z, 1e-5f);
    }
    EXPECT_LT(TransformOf(parent).GetPosition().y, 10.0f);
    EXPECT_GT(TransformOf(parent).GetPosition().x, 0.0f);
    EXPECT_LT(TransformOf(child).GetPosition().z, 0.0f);
    const Vector3f riderPosition = rider->GetTransform()->GetPosition();
    EXPECT_NEAR(child->GetPosition().y + 2.0f, riderPosition.y, 1e-5f);
}

TEST_F(PhysicsStepTest, SwitchedOffCollidersKeepTheirShapesWhereTheyAre)
{
    GameObject* wall = objects.Make("wall");
    BoxCollider* box = CreateObject<BoxCollider>();
    wall->AddComponentInternal(box);
    ASSERT_NE(nullptr, box->GetShape());
    manager->SetTransformMessagesEnabled(false);
    wall->GetTransform()->SetPosition(Vector3f(4, 0, 0));
    EXPECT_EQ(0.0f, box->GetShape()->getActor().getGlobalPose().p.x);
    manager->SetTransformMessagesEnabled(true);
    wall->GetTransform()->SetPosition(Vector3f(5, 0, 0));
    EXPECT_EQ(5.0f, box->GetShape()->getActor().getGlobalPose().p.x);
}

TEST_F(PhysicsStepTest, AMovingBodyIgnoresItsOwnWriteBackButNotAScriptsMove)
{
    Rigidbody* body = AddBody(Vector3f(0, 0, 0), nullptr, false);
    body->SetVelocity(Vector3f(1, 0, 0));
    manager->SetTransformMessagesEnabled(false);
    TransformOf(body).SetPosition(Vector3f(0, 7, 0));
    EXPECT_EQ(0.0f, body->GetPosition().y);
    manager->SetTransformMessagesEnabled(true);
    TransformOf(body).SetPosition(Vector3f(0, 8, 0));
    EXPECT_EQ(8.0f, body->GetPosition().y);
}

TEST_F(PhysicsStepTest, FrozenAxesHoldThroughTheStep)
{
    // Freeze position Y: the centre of mass keeps the Y the transform implies
    // and the Y velocity is dropped.
    Rigidbody* held = AddBody(Vector3f(0, 5, 0));
    held->SetConstraints(kFreezePositionY);
    held->GetActor()->setLinearVelocity(PxVec3(1, 3, 0));
    manager->Simulate(0.02f);
    EXPECT_EQ(0.0f, held->GetVelocity().y);
    EXPECT_NEAR(1.0f, held->GetVelocity().x, 1e-4f);
    EXPECT_NEAR(5.0f, held->GetWorldCenterOfMass().y, 1e-5f);
    EXPECT_NEAR(5.0f, TransformOf(held).GetPosition().y, 1e-5f);

    // Freeze rotation X: inertia X goes to 0 and with it the spin about X;
    // once it is 0 the step leaves the angular velocity alone.
    Rigidbody* spun = AddBody(Vector3f(10, 0, 0), nullptr, false);
    spun->GetActor()->setAngularVelocity(PxVec3(2, 1, 0));
    spun->SetConstraints(kFreezeRotationX);
    EXPECT_EQ(0.0f, spun->GetInertiaTensor().x);
    EXPECT_GT(spun->GetInertiaTensor().y, 0.0f);
    EXPECT_EQ(0.0f, spun->GetAngularVelocity().x);
    EXPECT_NEAR(1.0f, spun->GetAngularVelocity().y, 1e-5f);
    spun->GetActor()->setAngularVelocity(PxVec3(0.5f, 0, 0));
    manager->ApplyConstraints(*spun);
    EXPECT_EQ(0.5f, spun->GetAngularVelocity().x);
}

TEST_F(PhysicsStepTest, SleepingAndDrivenKinematicBodiesAreNotWrittenBack)
{
    Rigidbody* sleeper = AddBody(Vector3f(0, 5, 0));
    sleeper->Sleep();
    TransformOf(sleeper).SetPositionAndRotationWithoutNotification(Vector3f(1, 1, 1), Quaternionf::identity);
    Rigidbody* driven = AddBody(Vector3f(10, 0, 0));
    driven->SetIsKinematic(true);
    TransformOf(driven).SetPosition(Vector3f(10, 2, 0));
    ASSERT_NE(0u, driven->GetStateFlags() & kRigidbodyDrivenFromTransform);
    // Only so that the step runs: one moving body.
    AddBody(Vector3f(-10, 0, 0));

    manager->Simulate(0.02f);
    EXPECT_EQ(Vector3f(1, 1, 1), TransformOf(sleeper).GetPosition());
    EXPECT_EQ(Vector3f(10, 2, 0), TransformOf(driven).GetPosition());
}

TEST_F(PhysicsStepTest, InterpolatedBodiesShowTheStoredPoseUnlessAScriptMovedThem)
{
    Rigidbody* body = AddBody(Vector3f(0, 10, 0));
    EXPECT_EQ(nullptr, body->GetInterpolationRecord());
    body->SetInterpolation(kRigidbodyInterpolate);
    ASSERT_NE(nullptr, body->GetInterpolationRecord());
    EXPECT_EQ(1, body->GetInterpolationRecord()->poseChanged);

    manager->Simulate(0.02f);
    EXPECT_EQ(0, body->GetInterpolationRecord()->poseChanged);
    EXPECT_EQ(Vector3f(0, 10, 0), body->GetInterpolationRecord()->position);
    ASSERT_LT(body->GetPosition().y, 10.0f);
    // The frame's time equals the last fixed step's: t = 0 shows the pose at
    // the start of the step.
    ASSERT_EQ(time->GetCurTime(), time->GetFixedTime());
    manager->InterpolateTransforms();
    EXPECT_EQ(Vector3f(0, 10, 0), TransformOf(body).GetPosition());
    EXPECT_TRUE(manager->GetTransformMessagesEnabled());
    // The interpolated transform did not move the body.
    EXPECT_LT(body->GetPosition().y, 10.0f);
    // Before the next steps the real pose comes back.
    manager->SyncTransformsBeforeFixedStep();
    EXPECT_EQ(body->GetPosition(), TransformOf(body).GetPosition());

    // Moved by a script, the body keeps that pose in the frame's interpolation.
    body->SetPosition(Vector3f(0, 20, 0));
    EXPECT_EQ(1, body->GetInterpolationRecord()->poseChanged);
    TransformOf(body).SetPosition(Vector3f(0, 20, 0));
    manager->InterpolateTransforms();
    EXPECT_EQ(Vector3f(0, 20, 0), TransformOf(body).GetPosition());

    body->SetInterpolation(kRigidbodyInterpolateNone);
    EXPECT_EQ(nullptr, body->GetInterpolationRecord());
}

TEST_F(PhysicsStepTest, RootMotionMovesAKinematicBodyByPoseAndAMovingOneByVelocity)
{
    time->ResetTime(true);
    const float s = time->GetInvDeltaTime();
    ASSERT_GT(s, 0.0f);
    const Quaternionf turned(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    auto send = [](Rigidbody* body, RootMotionData& motion)
    {
        MessageData data;
        data.SetData(&motion, GetPlainTypeRecord(kPlainTypeRootMotionData));
        body->GetGameObject().SendMessageAny(kOnAnimatorMoveBuiltin, data);
    };

    Rigidbody* walker = AddBody(Vector3f(0, 5, 0));
    walker->SetVelocity(Vector3f(0, -3, 0));
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.1f, 0.2f, 0);
    motion.targetRotation = turned;
    motion.gravityWeight = 0.5f;
    send(walker, motion);
    EXPECT_TRUE(motion.didApply);
    // Half of the fall is kept, half replaced by the animation's own.
    EXPECT_NEAR(0.1f * s, walker->GetVelocity().x, 1e-4f);
    EXPECT_NEAR(0.5f * -3.0f + 0.5f * 0.2f * s, walker->GetVelocity().y, 1e-4f);
    EXPECT_NEAR(turned.z, walker->GetRotation().z, 1e-6f);
    // An applied record moves nothing more.
    walker->SetVelocity(Vector3f(0, 0, 0));
    send(walker, motion);
    EXPECT_EQ(Vector3f(0, 0, 0), walker->GetVelocity());

    Rigidbody* puppet = AddBody(Vector3f(10, 0, 0));
    puppet->SetIsKinematic(true);
    RootMotionData step;
    step.deltaPosition = Vector3f(0, 0, 2);
    step.targetRotation = turned;
    send(puppet, step);
    EXPECT_TRUE(step.didApply);
    EXPECT_EQ(Vector3f(10, 0, 2), puppet->GetPosition());
    EXPECT_NEAR(turned.w, puppet->GetRotation().w, 1e-6f);
}
// Bodies a script heaps on one spot pair with the square of their count:
// the step keeps pairs in proportion to the bodies and the console says once
// that the rest are not simulated.
TEST_F(PhysicsStepTest, BodiesHeapedOnOneSpotAreSteppedWithTheirPairsBoundedAndNamedOnce)
{
    constexpr int kBodies = 600;
    for (int i = 0; i < kBodies; ++i)
        AddBody(Vector3f(0, 0, 0));
    LogCapture log;
    for (int step = 0; step < 3; ++step)
        manager->Simulate(0.02f);
    EXPECT_EQ(1, log.CountMessages("[Physics.PhysX] PxScene::simulate: the bodies overlap in more pairs than the "
                                   "scene holds (32 for each actor, at least 16384 in all); the pairs past that are "
                                   "not simulated until others end",
                                   kLogTypeError));
    EXPECT_LE(Scene().getNbPairs(), physx::PxScene::kPairsPerActor * kBodies);
    EXPECT_GT(Scene().getNbPairs(), physx::PxScene::kMinPairBound);
}

} // namespace physics_step_tests
