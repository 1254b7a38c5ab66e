// Rigid bodies over the kit stand-in: the actor and its colliders, mass,
// forces, constraints, poses and the checks on script input.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <cmath>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/tests/PhysicsFileAccess.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempFolder.h"

namespace rigidbody_tests
{
using namespace physx;

// Puts Rigidbody components into a live physics scene and checks them from both sides: through the
// component's own getters and through the kit actor beneath. Each test builds game objects with
// the fixture's helper, calls setters or steps the manager, then reads velocity, pose, mass or
// sleep state back. The later tests write an old-layout body to a temporary file with its type
// tree, load it into a new Rigidbody and run the consistency check on the stored values. Bodies
// made through the factory are deleted by the fixture, while loaded ones are deleted by the test
// that asked for them.
class RigidbodyTest : public PhysicsWorldTest
{
protected:
    // The game objects go first, while the manager and the object world they live in still exist;
    // the base class then deletes both.
    void TearDown() override
    {
        objects.DeleteAll();
        PhysicsWorldTest::TearDown();
    }

    // A game object at position with a unit box and, unless told otherwise,
    // a body without gravity.
    Rigidbody* AddBody(const Vector3f& position, bool withBox = true, bool gravity = false)
    {
        GameObject* go = objects.Make("body");
        // The position is set before any component is added, so the collider and the body are
        // created in place rather than moved there afterwards.
        go->GetTransform()->SetPosition(position);
        if (withBox)
            go->AddComponentInternal(CreateObject<BoxCollider>());
        // The body comes after the box, so it has to take over a collider that already exists.
        // Tests that need the other order add a collider to a child later.
        Rigidbody* body = CreateObject<Rigidbody>();
        go->AddComponentInternal(body);
        body->SetUseGravity(gravity);
        return body;
    }
    static Vector3f Velocity(const Rigidbody& body) { return body.GetVelocity(); }

    GameObjectFactory objects;
};

// Covers both orders of attachment: the box is there before the body, and the child's sphere
// arrives when the body already has its actor.
TEST_F(RigidbodyTest, ColliderOnTheBodyOrBelowItSitsOnTheBodysActorAndLeavesWithIt)
{
    Rigidbody* body = AddBody(Vector3f(1, 2, 3));
    ASSERT_NE(nullptr, body->GetActor());
    EXPECT_TRUE(body->IsInScene());
    EXPECT_EQ(body, body->GetActor()->userData);
    BoxCollider* own = body->GetGameObject().QueryComponent<BoxCollider>();
    EXPECT_EQ(body, own->GetAttachedRigidbody());

    GameObject* child = objects.Make("child");
    child->GetTransform()->SetParent(body->GetGameObject().GetTransform());
    child->GetTransform()->SetLocalPosition(Vector3f(0, 2, 0));
    SphereCollider* sphere = CreateObject<SphereCollider>();
    child->AddComponentInternal(sphere);
    // Fatal on failure, because the lines below count on the sphere having a shape on this actor.
    ASSERT_EQ(body, sphere->GetAttachedRigidbody());
    EXPECT_EQ(2u, body->GetActor()->getNbShapes());
    // The child's shape sits at its offset from the body.
    const PxTransform local = sphere->GetShape()->getLocalPose();
    EXPECT_NEAR(2.0f, local.p.y, 1e-5f);

    // Released with re-creation, the colliders fall back to static actors.
    body->ReleaseActor(true);
    EXPECT_EQ(nullptr, body->GetActor());
    // The box still has a shape although the body's actor is gone, so the shape must now sit on
    // another actor; the null rigidbody below shows that no body owns it.
    ASSERT_NE(nullptr, own->GetShape());
    EXPECT_EQ(nullptr, own->GetAttachedRigidbody());
    EXPECT_EQ(nullptr, sphere->GetAttachedRigidbody());
}

TEST_F(RigidbodyTest, ModuleInterfaceCarriesABodysStateVelocityAndKinematicFlag)
{
    // As network views, audio sources and particle systems reach a body:
    // through the registered physics module.
    IPhysics* physics = GetPhysicsModule();
    ASSERT_NE(nullptr, physics);
    Rigidbody* body = AddBody(Vector3f(1, 2, 3));
    // The body's own setters apply: a frozen x position keeps x velocity 0.
    body->SetConstraints(kFreezePositionX);

    RigidbodyState in;
    const float s = std::sqrt(0.5f);
    // The rotation is in x, y, z, w order and has unit length, since s * s + s * s = 1: a quarter
    // turn about y. The velocity has a non-zero x on purpose, so that the frozen axis has
    // something to drop.
    const float position[3] = {4, 5, 6}, rotation[4] = {0, s, 0, s}, velocity[3] = {1, 2, 0}, angular[3] = {0, 3, 0};
    std::copy(position, position + 3, in.position);
    std::copy(rotation, rotation + 4, in.rotation);
    std::copy(velocity, velocity + 3, in.velocity);
    std::copy(angular, angular + 3, in.angularVelocity);
    physics->SetRigidbodyState(*body, in);

    RigidbodyState out;
    ASSERT_TRUE(physics->GetRigidbodyState(*body, out));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(position[i], out.position[i], 1e-5f) << i;
        EXPECT_NEAR(angular[i], out.angularVelocity[i], 1e-5f) << i;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(rotation[i], out.rotation[i], 1e-5f) << i;
    // Velocity is left out of the loop above because it does not come back as sent: 1 went in on
    // the frozen x axis and 0 comes out, while y keeps its 2.
    EXPECT_EQ(0.0f, out.velocity[0]);
    EXPECT_NEAR(2.0f, out.velocity[1], 1e-5f);
    EXPECT_EQ(Vector3f(4, 5, 6), body->GetPosition());

    // Filled with 9 so that a call which writes nothing cannot pass for a zero velocity.
    float v[3] = {9, 9, 9};
    physics->GetRigidbodyVelocity(*body, v);
    EXPECT_EQ(Vector3f(0, 2, 0), Vector3f(v[0], v[1], v[2]));
    EXPECT_FALSE(physics->GetRigidbodyIsKinematic(*body));
    body->SetIsKinematic(true);
    EXPECT_TRUE(physics->GetRigidbodyIsKinematic(*body));
}

TEST_F(RigidbodyTest, DynamicBodyFallsUnderGravityAndKeepsItsDamping)
{
    Rigidbody* falling = AddBody(Vector3f(0, 10, 0), true, true);
    // Five units to the side, so the two unit boxes never touch and the floating body can be held
    // to its exact starting height.
    Rigidbody* floating = AddBody(Vector3f(5, 10, 0), true, false);
    falling->SetDrag(0.5f);
    falling->SetAngularDrag(0.25f);
    EXPECT_EQ(0.5f, falling->GetActor()->getLinearDamping());
    EXPECT_EQ(0.25f, falling->GetActor()->getAngularDamping());
    EXPECT_TRUE(falling->GetUseGravity());
    EXPECT_FALSE(floating->GetUseGravity());
    for (int i = 0; i < 10; ++i)
        manager->Simulate(0.02f);
    // Ten steps of 0.02 make 0.2 seconds. With gravity near 9.81 that is a fall of roughly 0.2, so
    // the limit of 9.9 leaves room for the damping.
    EXPECT_LT(falling->GetPosition().y, 9.9f);
    EXPECT_FLOAT_EQ(10.0f, floating->GetPosition().y);
}

// Only modes 2 and 5 multiply the vector by the stored mass. Numbers without a mode of their own,
// here 3, 4, 6 and -1, act as a plain force with the vector unchanged.
TEST_F(RigidbodyTest, ForceModesMapAndConvertWithTheStoredMass)
{
    struct Case
    {
        int mode;
        PxForceMode::Enum kit;
        float scale; // vector factor of the conversion with m_Mass 2
    };
    const Case cases[] = {{0, PxForceMode::eFORCE, 1}, {1, PxForceMode::eIMPULSE, 1}, {2, PxForceMode::eIMPULSE, 2},
                          {3, PxForceMode::eFORCE, 1}, {4, PxForceMode::eFORCE, 1},   {5, PxForceMode::eFORCE, 2},
                          {6, PxForceMode::eFORCE, 1}, {-1, PxForceMode::eFORCE, 1}};
    Rigidbody* body = AddBody(Vector3f(0, 0, 0));
    body->SetMass(2.0f);
    for (const Case& c : cases)
    {
        // Made anew for each case, because the conversion scales the vector in place and a shared
        // one would carry the factor of 2 into the next case.
        Vector3f v(1, 0, 0);
        EXPECT_EQ(c.kit, body->ConvertForceMode(c.mode, v)) << c.mode;
        EXPECT_EQ(c.scale, v.x) << c.mode;
    }
    // This mapping gives the kit's own mode for the same numbers, with no mass involved, so 2 and
    // 5 differ here from the converted results above.
    EXPECT_EQ(PxForceMode::eVELOCITY_CHANGE, Rigidbody::KitForceMode(2));
    EXPECT_EQ(PxForceMode::eACCELERATION, Rigidbody::KitForceMode(5));
}

TEST_F(RigidbodyTest, VelocityChangeOnMassTwoIsAnImpulseOfTwiceTheVector)
{
    Rigidbody* body = AddBody(Vector3f(0, 0, 0));
    body->SetMass(2.0f);
    // The kit mass differs from m_Mass: the conversion uses m_Mass.
    body->SetDensity(8.0f);
    // A unit box has volume 1, so density 8 gives a kit mass of 8 while m_Mass stays 2. Without
    // that gap the test could not tell which mass the conversion reads.
    ASSERT_FLOAT_EQ(8.0f, body->GetActor()->getMass());
    body->AddForce(Vector3f(1, 0, 0), 2);
    // The vector 1 times m_Mass 2 is an impulse of 2, and 2 over the kit mass 8 is 0.25.
    // Converting with the kit mass would give 1.
    EXPECT_NEAR(0.25f, Velocity(*body).x, 1e-5f);
}

// Mode 1 is an impulse, which shows in the velocity at once, so no step is needed to see whether a
// force got through.
TEST_F(RigidbodyTest, ForcesAreIgnoredForZeroVectorsKinematicBodiesAndBodiesOutsideTheScene)
{
    Rigidbody* body = AddBody(Vector3f(0, 0, 0));
    body->AddForce(Vector3f(0, 0, 0), 1);
    EXPECT_EQ(Vector3f::zero, Velocity(*body));
    body->SetIsKinematic(true);
    body->AddForce(Vector3f(1, 0, 0), 1);
    body->AddTorque(Vector3f(1, 0, 0), 1);
    EXPECT_EQ(Vector3f::zero, Velocity(*body));
    EXPECT_EQ(Vector3f::zero, body->GetAngularVelocity());
    body->SetIsKinematic(false);
    // Makes the actor again but keeps it out of the scene. The body is no longer kinematic by now,
    // so being outside the scene is the one reason left to ignore the force.
    body->CreateActor(false);
    ASSERT_FALSE(body->IsInScene());
    body->AddForce(Vector3f(1, 0, 0), 1);
    EXPECT_EQ(Vector3f::zero, Velocity(*body));
}

TEST_F(RigidbodyTest, ExplosionWithRadiusZeroAppliesTheFullForceAtAnyDistance)
{
    Rigidbody* body = AddBody(Vector3f(10, 0, 0));
    body->AddExplosionForce(10.0f, Vector3f(0, 0, 0), 0.0f, 0.0f, 1);
    // The body is 10 units from the centre, yet the whole impulse of 10 arrives, so radius 0 means
    // no falloff rather than no reach.
    EXPECT_NEAR(10.0f, Velocity(*body).x, 1e-3f);
    EXPECT_NEAR(0.0f, Velocity(*body).y, 1e-5f);

    // Within a radius the force falls off with the distance to the bounds.
    Rigidbody* near = AddBody(Vector3f(0, 0, 10));
    // The near face of the unit box is at z = 9.5, and 1 - 9.5 / 19 = 0.5, so half of the 10
    // arrives. Measured to the body's centre it would be about 4.7.
    near->AddExplosionForce(10.0f, Vector3f(0, 0, 0), 19.0f, 0.0f, 1);
    EXPECT_NEAR(5.0f, Velocity(*near).z, 1e-2f);
}

TEST_F(RigidbodyTest, ConstraintsDropFrozenVelocityAxesAndWakeOnlyWhenABitIsRemoved)
{
    Rigidbody* body = AddBody(Vector3f(0, 0, 0));
    body->SetConstraints(kFreezePositionY | kFreezeRotationX);
    body->SetVelocity(Vector3f(1, 2, 3));
    // The setter drops the frozen component itself, so the result holds before any step has run.
    EXPECT_EQ(Vector3f(1, 0, 3), Velocity(*body));
    body->SetAngularVelocity(Vector3f(1, 2, 3));
    EXPECT_EQ(Vector3f(0, 2, 3), body->GetAngularVelocity());

    body->Sleep();
    // This set only adds position Z to the bits already there, so the body may stay asleep. The
    // next call takes away position Y and rotation X, which frees motion and must wake it.
    body->SetConstraints(kFreezePositionY | kFreezeRotationX | kFreezePositionZ);
    EXPECT_TRUE(body->IsSleeping());
    body->SetConstraints(kFreezePositionZ);
    EXPECT_FALSE(body->IsSleeping());
    body->SetFreezeRotation(true);
    // Freezing the rotation through the switch adds its bits and leaves the position Z bit from
    // the earlier call in place.
    EXPECT_EQ(kFreezePositionZ | kFreezeRotation, body->GetConstraints());
    EXPECT_TRUE(body->GetFreezeRotation());
}

// Masses are held between 1e-7 and 1e9, so a script's zero never becomes a division by zero in the
// solver.
TEST_F(RigidbodyTest, MassIsClampedAndSpreadOverTheShapes)
{
    Rigidbody* body = AddBody(Vector3f(0, 0, 0));
    body->SetMass(0.0f);
    EXPECT_FLOAT_EQ(1e-7f, body->GetMass());
    body->SetMass(1e12f);
    EXPECT_FLOAT_EQ(1e9f, body->GetMass());
    body->SetMass(6.0f);
    // A unit box of mass 6: inertia m (1 + 1) / 12 = 1 on each axis.
    EXPECT_NEAR(1.0f, body->GetInertiaTensor().x, 1e-4f);
    EXPECT_EQ(Vector3f::zero, body->GetCenterOfMass());

    // Set by hand, the centre stays when the mass changes.
    body->SetCenterOfMass(Vector3f(0, 0.5f, 0));
    body->SetMass(3.0f);
    EXPECT_EQ(Vector3f(0, 0.5f, 0), body->GetCenterOfMass());
    // Hands the centre back to the automatic calculation, which finds the middle of the unit box
    // again.
    body->ResetCenterOfMass();
    EXPECT_EQ(Vector3f::zero, body->GetCenterOfMass());
}

TEST_F(RigidbodyTest, ABodyOfTriggersGetsUnitInertiaAndItsOriginAsCentre)
{
    GameObject* go = objects.Make("trigger body");
    BoxCollider* box = CreateObject<BoxCollider>();
    // The box is off centre and larger than a unit so that counting it would show: the centre
    // would be at y = 3 and the inertia 5 * (16 + 16) / 12, about 13.3, instead of 1.
    box->SetCenter(Vector3f(0, 3, 0));
    box->SetSize(Vector3f(4, 4, 4));
    box->SetIsTrigger(true);
    go->AddComponentInternal(box);
    Rigidbody* body = CreateObject<Rigidbody>();
    go->AddComponentInternal(body);
    body->SetMass(5.0f);
    ASSERT_EQ(body, box->GetAttachedRigidbody());
    EXPECT_EQ(Vector3f::one, body->GetInertiaTensor());
    EXPECT_EQ(Vector3f::zero, body->GetCenterOfMass());
    EXPECT_FLOAT_EQ(5.0f, body->GetMass());
}

TEST_F(RigidbodyTest, BadRotationsAndInertiaTensorsAreRefusedWithTheirErrors)
{
    Rigidbody* body = AddBody(Vector3f(0, 0, 0));
    const Quaternionf before = body->GetRotation();
    // One case for each way to fail: a length 2 percent too long, a zero length, a NaN and an
    // infinity. The last two must be caught although they break ordinary comparisons.
    const Quaternionf bad[] = {Quaternionf(0, 0, 0, 1.02f), Quaternionf(0, 0, 0, 0), Quaternionf(NAN, 0, 0, 1),
                               Quaternionf(0, INFINITY, 0, 0)};
    for (const Quaternionf& q : bad)
    {
        LogCapture log;
        body->SetRotation(q);
        body->MoveRotation(q);
        // Two messages, one from each call, so neither the immediate set nor the move lets a bad
        // rotation through.
        EXPECT_EQ(2, log.CountMessages("Rotation quaternions must be unit length.", kLogTypeError));
        EXPECT_EQ(before.w, body->GetRotation().w);
    }
    // Within the tolerance the rotation is taken.
    body->SetRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f * 1.005f));
    // The quaternion set above is about 1.0025 long, since only w was stretched by 0.5 percent, so
    // small rounding errors in script code are no reason to refuse.
    EXPECT_NEAR(0.7071f, body->GetRotation().z, 1e-2f);

    LogCapture log;
    // The bound is exclusive: a component equal to float epsilon is refused, and one bad component
    // rejects the whole tensor.
    body->SetInertiaTensor(Vector3f(1, 1.1920929e-7f, 1));
    EXPECT_EQ(1, log.CountMessages("Inertia tensor must be larger then zero in all coordinates.", kLogTypeError));
    EXPECT_NE(1.1920929e-7f, body->GetInertiaTensor().y);
    body->SetInertiaTensor(Vector3f(2, 3, 4));
    EXPECT_EQ(Vector3f(2, 3, 4), body->GetInertiaTensor());
    // Automatic inertia is off: a mass change keeps the tensor.
    body->SetMass(9.0f);
    EXPECT_EQ(Vector3f(2, 3, 4), body->GetInertiaTensor());
}

// The quarter turn about z separates the two readings: a rotated offset would be (0, 1, 0) and
// give the velocity (-1, 0, 0).
TEST_F(RigidbodyTest, RelativePointVelocityOffsetsFromThePositionWithoutTheRotation)
{
    Rigidbody* body = AddBody(Vector3f(1, 0, 0));
    body->SetRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f));
    body->SetAngularVelocity(Vector3f(0, 0, 1));
    // w x r with r = (1, 0, 0) unrotated: (0, 1, 0).
    const Vector3f relative = body->GetRelativePointVelocity(Vector3f(1, 0, 0));
    EXPECT_NEAR(1.0f, relative.y, 1e-4f);
    EXPECT_NEAR(0.0f, relative.x, 1e-4f);
    // This call takes a world point. From the body at (1, 0, 0) the offset is (0, 1, 0), and spin
    // 1 about z crossed with it gives (-1, 0, 0).
    const Vector3f point = body->GetPointVelocity(Vector3f(1, 1, 0));
    EXPECT_NEAR(-1.0f, point.x, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTargetsAndIgnoresTheSolver)
{
    Rigidbody* body = AddBody(Vector3f(0, 0, 0), true, true);
    body->SetIsKinematic(true);
    EXPECT_TRUE(body->GetIsKinematic());
    body->MovePosition(Vector3f(0, 0, 2));
    PxTransform target;
    ASSERT_TRUE(body->GetActor()->getKinematicTarget(target));
    EXPECT_EQ(PxVec3(0, 0, 2), target.p);
    // Moving a kinematic body only stores a target; the pose stays put until the next step carries
    // the body there.
    EXPECT_EQ(Vector3f::zero, body->GetPosition());
    manager->Simulate(0.02f);
    EXPECT_EQ(Vector3f(0, 0, 2), body->GetPosition());
    // Written back, the moved transform holds the body where it arrived.
    EXPECT_EQ(Vector3f(0, 0, 2), body->GetGameObject().GetTransform()->GetPosition());
    // The target must survive the write-back unchanged, or the next step would pull the body away
    // from where it arrived.
    ASSERT_TRUE(body->GetActor()->getKinematicTarget(target));
    EXPECT_EQ(PxVec3(0, 0, 2), target.p);

    // Moved from the transform, the body is marked as driven.
    body->GetGameObject().GetTransform()->SetPosition(Vector3f(3, 0, 0));
    body->OnTransformChanged(0x1);
    EXPECT_EQ(Vector3f(3, 0, 0), body->GetPosition());
    EXPECT_NE(0u, body->GetStateFlags() & kRigidbodyDrivenFromTransform);
    // The mark has a meaning only for a kinematic body, so the switch back to a simulated one has
    // to clear it.
    body->SetIsKinematic(false);
    EXPECT_EQ(0u, body->GetStateFlags() & kRigidbodyDrivenFromTransform);
}

// A body leaving the scene lets go of its colliders with wake on lost
// touch: the sleeping bodies it touched wake, the others sleep on.
TEST_F(RigidbodyTest, ABodyLeavingTheSceneWakesTheSleepingBodiesItTouched)
{
    Rigidbody* lower = AddBody(Vector3f(0, 0, 0));
    // The unit boxes overlap by 0.01, which makes them touch in the step below. The third body is
    // far off and shows that the wake-up is not spread over the whole scene.
    Rigidbody* upper = AddBody(Vector3f(0, 0.99f, 0));
    Rigidbody* apart = AddBody(Vector3f(10, 0, 0));
    // The step has to come before the bodies are put to sleep, because it is what records the
    // touch between the two boxes.
    manager->Simulate(0.02f);
    upper->Sleep();
    apart->Sleep();
    ASSERT_TRUE(upper->IsSleeping());
    lower->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(upper->IsSleeping());
    EXPECT_TRUE(apart->IsSleeping());
}

// A static collider's actor goes with its last shape: the sleeping bodies
// resting on it wake and fall, the others sleep on.
TEST_F(RigidbodyTest, DestroyingAStaticColliderWakesTheSleepingBodiesOnIt)
{
    GameObject* floor = objects.Make("floor");
    // Without a body on the game object or above it, the box gets a static actor of its own.
    floor->AddComponentInternal(CreateObject<BoxCollider>());
    Rigidbody* resting = AddBody(Vector3f(0, 0.99f, 0), true, true);
    Rigidbody* apart = AddBody(Vector3f(10, 0, 0));
    manager->Simulate(0.02f);
    resting->Sleep();
    apart->Sleep();
    ASSERT_TRUE(resting->IsSleeping());
    DestroyGameObjectHierarchy(*floor);
    EXPECT_FALSE(resting->IsSleeping());
    EXPECT_TRUE(apart->IsSleeping());
    // Read after the wake-up, so the steps below prove that the body really falls and not merely
    // that its sleep flag changed.
    const float before = resting->GetPosition().y;
    for (int i = 0; i < 5; ++i)
        manager->Simulate(0.02f);
    EXPECT_LT(resting->GetPosition().y, before);
}

TEST_F(RigidbodyTest, DeactivationLeavesAFreshActorOutsideTheScene)
{
    Rigidbody* body = AddBody(Vector3f(0, 0, 0));
    body->SetMass(4.0f);
    body->SetDrag(0.3f);
    // Beyond what is kept, so 300 becomes 255. The same 255 is expected after deactivation.
    body->SetSolverIterations(300);
    EXPECT_EQ(255, body->GetSolverIterations());
    body->Deactivate(kNormalDeactivate);
    ASSERT_NE(nullptr, body->GetActor());
    EXPECT_FALSE(body->IsInScene());
    EXPECT_EQ(nullptr, body->GetActor()->getScene());
    // Mass, drag and solver iterations must outlive the deactivation, since the body still has an
    // actor that can be asked for them.
    EXPECT_FLOAT_EQ(4.0f, body->GetMass());
    EXPECT_EQ(0.3f, body->GetActor()->getLinearDamping());
    EXPECT_EQ(255, body->GetSolverIterations());
}
// The layout along z: the body's box ends at 0.5 and the nose at 1.5, then come walls centred at
// 3, 5 and 8, the nearest of them in a layer the body ignores.
TEST_F(RigidbodyTest, SweepTestsMoveEveryShapeOfTheBodyAgainstTheLayersItCollidesWith)
{
    Rigidbody* body = AddBody(Vector3f(0, 0, 0));
    // A second shape of the body, ahead of it: the body never hits itself.
    GameObject* nose = objects.Make("nose");
    nose->GetTransform()->SetParent(body->GetGameObject().GetTransform());
    nose->GetTransform()->SetLocalPosition(Vector3f(0, 0, 1));
    nose->AddComponentInternal(CreateObject<BoxCollider>());
    ASSERT_EQ(2u, body->GetActor()->getNbShapes());

    auto addBox = [this](const Vector3f& position, int layer)
    {
        GameObject* go = objects.Make("wall");
        go->SetLayer(static_cast<UInt32>(layer));
        go->GetTransform()->SetPosition(position);
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        return box;
    };
    BoxCollider* ignoredLayer = addBox(Vector3f(0, 0, 3), 3);
    BoxCollider* first = addBox(Vector3f(0, 0, 5), 0);
    BoxCollider* second = addBox(Vector3f(0, 0, 8), 0);
    manager->IgnoreLayerCollision(0, 3, true);

    RaycastHit hit{};
    ASSERT_TRUE(body->SweepTest(Vector3f(0, 0, 1), INFINITY, 0, hit));
    EXPECT_EQ(first, hit.collider);
    // The nose leads: its front face at 1.5 meets the wall at 4.5.
    EXPECT_NEAR(3.0f, hit.distance, 1e-3f);
    // The gap to the first wall is 3, so a sweep of length 2 ends short of it and reports nothing.
    EXPECT_FALSE(body->SweepTest(Vector3f(0, 0, 1), 2.0f, 0, hit));

    const dynamic_array<RaycastHit>& all = body->SweepTestAll(Vector3f(0, 0, 1), INFINITY, 0);
    bool sawFirst = false, sawSecond = false;
    for (const RaycastHit& h : all)
    {
        EXPECT_NE(ignoredLayer, h.collider);
        EXPECT_NE(body, h.collider->GetAttachedRigidbody());
        sawFirst |= h.collider == first;
        sawSecond |= h.collider == second;
    }
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawSecond);
    // Neighbours are compared in pairs from the second hit on, which pins the order as nearest
    // first.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].distance, all[i].distance);
    // With the layer pair collidable again, the nearer wall is hit.
    manager->IgnoreLayerCollision(0, 3, false);
    ASSERT_TRUE(body->SweepTest(Vector3f(0, 0, 1), INFINITY, 0, hit));
    EXPECT_EQ(ignoredLayer, hit.collider);
}
// A body as an old build stored it: one freeze-rotation switch.
struct StoredBodyV1
{
    // The stored tree takes the name of the real class, so the file describes a Rigidbody and not
    // this struct.
    static const char* GetTypeString() { return "Rigidbody"; }
    PPtr<GameObject> m_GameObject;
    float m_Mass = 3.0f;
    float m_Drag = 0.5f;
    float m_AngularDrag = 0.25f;
    bool m_UseGravity = false;
    bool m_IsKinematic = false;
    UInt8 m_Interpolate = 1;
    // The single switch of the old layout, which loading has to turn into constraint bits.
    bool m_FreezeRotation = true;
    SInt32 m_CollisionDetection = 1;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version goes into the data, which is how the reader can tell this layout from the
        // current one.
        transfer.SetVersion(1);
        TRANSFER(m_GameObject);
        TRANSFER(m_Mass);
        TRANSFER(m_Drag);
        TRANSFER(m_AngularDrag);
        TRANSFER(m_UseGravity);
        TRANSFER(m_IsKinematic);
        TRANSFER(m_Interpolate);
        TRANSFER(m_FreezeRotation);
        // Pads after the one-byte fields so the integer that follows starts aligned. The type tree
        // and the bytes both come from this method, so they agree on the padding.
        transfer.Align();
        TRANSFER(m_CollisionDetection);
    }
};

std::vector<UInt8> WriteStoredBody(StoredBodyV1& data)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(sink);
    writer.TransferRoot(data);
    // The writer has to be completed before the bytes are copied out, or data still held in its
    // buffer could be missing.
    writer.GetWriter().CompleteWriting();
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// The stored body written with its type tree to the file at the path and
// read back into a new body; null (with a failure) when the file is not
// written or not opened.
Rigidbody* LoadStoredBody(const std::string& path, StoredBodyV1& stored)
{
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(stored, tree, 0);
    if (!physics_file::WriteObjectsFile(path, {}, {{7, 54, WriteStoredBody(stored), &tree}}))
    {
        ADD_FAILURE() << "the stored body was not written to " << path;
        return nullptr;
    }
    physics_file::FileReader file;
    const int opened = file.Open(path);
    EXPECT_EQ(0, opened) << path;
    // The expectation above only records the failure, so the early return is what keeps the read
    // off an unopened file. Callers stop on the null.
    if (opened != 0)
        return nullptr;
    // This body belongs to no game object and the fixture's factory does not know it, so the
    // caller has to delete it.
    Rigidbody* body = CreateObject<Rigidbody>();
    file.Read(7, *body);
    return body;
}

TEST_F(RigidbodyTest, AVersionOneBodyWithFreezeRotationLoadsWithRotationConstraints)
{
    TempFolder folder;
    const std::string path = folder.path() + "/bodies";
    // The false case matters as much as the true one: it shows the constraints come from the
    // stored switch and are not set for every version 1 body.
    for (bool freeze : {true, false})
    {
        StoredBodyV1 stored;
        stored.m_FreezeRotation = freeze;
        Rigidbody* body = LoadStoredBody(path, stored);
        ASSERT_NE(nullptr, body);
        EXPECT_EQ(freeze ? kFreezeRotation : 0, body->GetConstraints());
        EXPECT_EQ(3.0f, body->GetMass());
        EXPECT_EQ(0.5f, body->GetDrag());
        EXPECT_FALSE(body->GetUseGravity());
        EXPECT_EQ(1, body->GetInterpolation());
        EXPECT_EQ(1, body->GetCollisionDetectionMode());
        Object::Delete(body);
    }
}

// A stored mass past what the setter allows, or NaN, is replaced with a line
// naming the body and the field; a mass below the least is raised silently.
TEST_F(RigidbodyTest, AStoredMassOutsideTheRangeIsReplacedNamingTheField)
{
    TempFolder folder;
    const std::string path = folder.path() + "/bodies";
    struct Case
    {
        float stored;
        float kept;
        const char* line; // empty: no line
    };
    // The replacement depends on the fault: too large goes to the upper limit, NaN, which has no
    // nearest limit, goes to the default 1, and too small goes to the lower limit without a
    // message.
    const Case cases[] = {
        {1e38f, 1e9f, "m_Mass 1e+38 is not a mass (at most 1e+09); 1e+09 is used"},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, "m_Mass nan is not a mass (at most 1e+09); 1 is used"},
        {0.0f, 1e-7f, ""},
        {5.0f, 5.0f, ""},
    };
    for (const Case& c : cases)
    {
        StoredBodyV1 stored;
        stored.m_Mass = c.stored;
        Rigidbody* body = LoadStoredBody(path, stored);
        ASSERT_NE(nullptr, body);
        // Created after the load, so only what the consistency check itself logs is counted.
        LogCapture log;
        body->CheckConsistency();
        EXPECT_FLOAT_EQ(c.kept, body->GetMass()) << c.stored;
        if (c.line[0] != '\0')
            EXPECT_EQ(
                1, log.CountMessages(std::string("(not from a file): Rigidbody 'Rigidbody': ") + c.line, kLogTypeError))
                << c.stored;
        else
            EXPECT_TRUE(log.messages.empty()) << c.stored;
        Object::Delete(body);
    }
}

// Stored damping that is not finite or is negative takes the default with a
// line naming the body and the field.
TEST_F(RigidbodyTest, AStoredDampingOutOfItsRangeIsReplacedNamingTheField)
{
    TempFolder folder;
    const std::string path = folder.path() + "/bodies";
    struct Case
    {
        float drag, angularDrag;
        float keptDrag, keptAngularDrag;
        const char* line; // empty: no line
    };
    // Each bad row spoils one field, and the other must keep its stored value. The two defaults
    // differ, 0 for drag and 0.05 for angular drag, so a mix-up between them would show.
    const Case cases[] = {
        {0.5f, 0.25f, 0.5f, 0.25f, ""},
        {-1.0f, 0.25f, 0.0f, 0.25f, "m_Drag -1 is not at least 0; 0 is used"},
        {std::numeric_limits<float>::quiet_NaN(), 0.25f, 0.0f, 0.25f, "m_Drag nan is not at least 0; 0 is used"},
        {0.5f, std::numeric_limits<float>::infinity(), 0.5f, 0.05f,
         "m_AngularDrag inf is not at least 0; 0.05 is used"},
    };
    for (const Case& c : cases)
    {
        StoredBodyV1 stored;
        stored.m_Drag = c.drag;
        stored.m_AngularDrag = c.angularDrag;
        Rigidbody* body = LoadStoredBody(path, stored);
        ASSERT_NE(nullptr, body);
        LogCapture log;
        body->CheckConsistency();
        EXPECT_FLOAT_EQ(c.keptDrag, body->GetDrag()) << c.line;
        EXPECT_FLOAT_EQ(c.keptAngularDrag, body->GetAngularDrag()) << c.line;
        if (c.line[0] != '\0')
            EXPECT_EQ(
                1, log.CountMessages(std::string("(not from a file): Rigidbody 'Rigidbody': ") + c.line, kLogTypeError))
                << c.line;
        else
            EXPECT_TRUE(log.messages.empty());
        Object::Delete(body);
    }
}

// Stored modes past the known ones take none, with a line naming the field.
TEST_F(RigidbodyTest, AStoredModeOutOfItsRangeIsReplacedNamingTheField)
{
    TempFolder folder;
    const std::string path = folder.path() + "/bodies";
    struct Case
    {
        // Signed, so a negative mode can be stored and is tested, while the interpolation mode is
        // a single unsigned byte and can only be too large.
        SInt32 detection;
        UInt8 interpolate;
        int keptDetection, keptInterpolate;
        const char* line; // empty: no line
    };
    // The first row stores the highest known mode in both fields, so it fails if the upper bound
    // is checked one too low.
    const Case cases[] = {
        {2, 2, 2, 2, ""},
        {3, 1, 0, 1, "m_CollisionDetection 3 is not in [0, 2]; 0 is used"},
        {-1, 1, 0, 1, "m_CollisionDetection -1 is not in [0, 2]; 0 is used"},
        {1, 200, 1, 0, "m_Interpolate 200 is not in [0, 2]; 0 is used"},
    };
    for (const Case& c : cases)
    {
        StoredBodyV1 stored;
        stored.m_CollisionDetection = c.detection;
        stored.m_Interpolate = c.interpolate;
        Rigidbody* body = LoadStoredBody(path, stored);
        ASSERT_NE(nullptr, body);
        LogCapture log;
        body->CheckConsistency();
        EXPECT_EQ(c.keptDetection, body->GetCollisionDetectionMode()) << c.line;
        EXPECT_EQ(c.keptInterpolate, body->GetInterpolation()) << c.line;
        if (c.line[0] != '\0')
            EXPECT_EQ(
                1, log.CountMessages(std::string("(not from a file): Rigidbody 'Rigidbody': ") + c.line, kLogTypeError))
                << c.line;
        else
            EXPECT_TRUE(log.messages.empty());
        Object::Delete(body);
    }
}
} // namespace rigidbody_tests

namespace rigidbody_tests
{
TEST_F(RigidbodyTest, NonConvexMeshCollidersAreMadeAgainAroundAKinematicSwitch)
{
    Rigidbody* body = AddBody(Vector3f(0, 0, 0));
    BoxCollider* box = body->GetGameObject().QueryComponent<BoxCollider>();
    // The box stands in for a mesh collider: only its list node matters here.
    ListNode<Collider> node(box);
    body->AddNonConvexMeshCollider(node);
    EXPECT_EQ(&node, body->GetNonConvexMeshColliders().next);

    // Both directions are tried, because the shape has to be made again on entering the kinematic
    // state and on leaving it.
    for (bool kinematic : {true, false})
    {
        // A mark on the kit shape that a made-again shape does not carry.
        box->GetShape()->setRestOffset(0.25f);
        body->SetIsKinematic(kinematic);
        ASSERT_NE(nullptr, box->GetShape());
        // The offset of 0.25 was set on the old shape, so reading 0 proves this is a new one and
        // not the old shape kept.
        EXPECT_EQ(0.0f, box->GetShape()->getRestOffset()) << kinematic;
        EXPECT_EQ(body, box->GetAttachedRigidbody());
    }
    // Setting the same state again touches nothing.
    box->GetShape()->setRestOffset(0.25f);
    body->SetIsKinematic(false);
    EXPECT_EQ(0.25f, box->GetShape()->getRestOffset());

    // The node lives on this test's stack while the body lives until the fixture's teardown, so
    // the node must be out of the body's list before the test returns.
    body->CleanupBeforeDestroy();
    EXPECT_FALSE(node.IsLinked());
}
} // namespace rigidbody_tests
