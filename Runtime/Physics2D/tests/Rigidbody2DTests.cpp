// The 2D body: mass rules, constraints, sleep, moves, forces, root motion and
// the queries over its colliders.
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"
#include "Runtime/Physics2DSolver/b2WheelJoint.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SettableTimeManager.h"

namespace rigidbody2d_tests
{
class Rigidbody2DTest : public Physics2DWorldTest
{
protected:
    // The body starts without a collider. Tests that depend on computed mass, inertia or contacts
    // add one themselves.
    Rigidbody2D* AddBody(const char* name, const Vector3f& position)
    {
        return Add<Rigidbody2D>(*MakeObject(name, position));
    }
};

TEST_F(Rigidbody2DTest, MassFollowsTheAutoMassAndClampRules)
{
    LogCapture log;
    Rigidbody2D* body = AddBody("crate", Vector3f(0, 0, 0));
    // Zero is raised to the smallest mass of 0.0001.
    body->SetMass(0);
    EXPECT_EQ(0.0001f, body->GetMass());
    body->SetMass(5);
    body->SetUseAutoMass(true);
    // No fixtures: the computed mass is 1.
    EXPECT_EQ(1.0f, body->GetMass());
    EXPECT_EQ(1.0f, body->GetBody()->GetMass());
    // With auto mass on, an explicit mass is dropped with a warning and the computed 1 stays.
    body->SetMass(7);
    EXPECT_EQ(1,
              log.CountMessages("Mass cannot be set on the rigid-body when it is using auto-mass.", kLogTypeWarning));
    EXPECT_EQ(1.0f, body->GetMass());

    BoxCollider2D* box = Add<BoxCollider2D>(body->GetGameObject());
    box->SetSize(Vector2f(1, 3));
    // The mass follows from the area and density: 1 * 3 * 2 = 6. It must reach the component and
    // the solver body without a further call.
    box->SetDensity(2);
    EXPECT_NEAR(6.0f, body->GetMass(), 1e-4f);
    EXPECT_NEAR(6.0f, body->GetBody()->GetMass(), 1e-4f);
}

TEST_F(Rigidbody2DTest, OverridesReplaceTheComputedCentreAndInertia)
{
    Rigidbody2D* body = AddBody("crate", Vector3f(0, 0, 0));
    Add<BoxCollider2D>(body->GetGameObject());
    // The positive inertia computed from the box shows that the 0.0001 below comes from the
    // override and not from a body without inertia.
    const float computed = body->GetInertia();
    EXPECT_GT(computed, 0.0f);
    body->SetInertia(0);
    EXPECT_EQ(0.0001f, body->GetInertia());
    // The expected value is itself only 0.0001, hence the very small tolerance.
    EXPECT_NEAR(0.0001f, body->GetBody()->m_I, 1e-9f);
    body->SetCenterOfMass(Vector2f(0.25f, 0));
    EXPECT_EQ(Vector2f(0.25f, 0), body->GetCenterOfMass());
    // The body stands unrotated at the origin, so the world centre equals the local one.
    EXPECT_NEAR(0.25f, body->GetWorldCenterOfMass().x, 1e-6f);
    // Both survive the next mass update.
    body->SetMass(2);
    EXPECT_EQ(Vector2f(0.25f, 0), body->GetCenterOfMass());
    EXPECT_EQ(0.0001f, body->GetInertia());
}

TEST_F(Rigidbody2DTest, SleepModesAndSimulationReachTheSolverBody)
{
    Rigidbody2D* body = AddBody("crate", Vector3f(0, 0, 0));
    // The mode decides whether the solver may put the body to sleep: never withdraws the
    // permission, start asleep grants it again.
    body->SetSleepMode(kRigidbodySleepNever);
    EXPECT_FALSE(body->GetBody()->IsSleepingAllowed());
    body->SetSleepMode(kRigidbodySleepStartAsleep);
    EXPECT_TRUE(body->GetBody()->IsSleepingAllowed());
    body->SetSleeping(true);
    EXPECT_TRUE(body->IsSleeping());
    body->SetSleeping(false);
    EXPECT_TRUE(body->IsAwake());
    // Collision detection mode 1 turns on the solver's bullet flag.
    body->SetCollisionDetection(1);
    EXPECT_TRUE(body->GetBody()->IsBullet());

    body->SetSimulated(false);
    EXPECT_FALSE(body->GetBody()->IsActive());
    // Moved while the solver body is inactive. Switching the simulation back on has to find the
    // body at the new place and not where it was switched off.
    body->GetGameObject().GetTransform()->SetPosition(Vector3f(4, 5, 0));
    body->SetSimulated(true);
    EXPECT_TRUE(body->GetBody()->IsActive());
    EXPECT_EQ(Vector2f(4, 5), body->GetPosition());

    // A body made asleep starts asleep on activation.
    GameObject* go = MakeObject("dormant", Vector3f(0, 0, 0));
    // Deactivated before the body is added, so the sleep mode is already set when Activate creates
    // the solver body.
    go->Deactivate(kNormalDeactivate);
    Rigidbody2D* dormant = Add<Rigidbody2D>(*go);
    dormant->SetSleepMode(kRigidbodySleepStartAsleep);
    go->Activate();
    ASSERT_NE(nullptr, dormant->GetBody());
    EXPECT_TRUE(dormant->IsSleeping());
}

// A loader's awake of a collider rebuilds its fixtures without waking the
// body: one stored asleep, in the air, stays asleep and does not fall.
TEST_F(Rigidbody2DTest, ALoadedColliderLeavesItsSleepingBodyAsleep)
{
    for (int mode : {1, 2, 3})
    {
        SCOPED_TRACE(mode);
        // Bodies of earlier rounds stay in the world. At x = 10, 20 and 30 the unit boxes cannot
        // touch and wake one another.
        BoxCollider2D* box = AddBox("dormant", Vector3f(10.0f * mode, 5, 0), Vector2f(1, 1), true);
        Rigidbody2D* body = box->GetGameObject().QueryComponent<Rigidbody2D>();
        body->SetSleeping(true);
        box->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(mode));
        EXPECT_EQ(1u, box->GetFixtures().size());
        EXPECT_TRUE(body->IsSleeping());
        // One step is enough: an awake body would have started to fall, and the height is compared
        // exactly with 5.
        Manager().Simulate();
        EXPECT_EQ(5.0f, body->GetPosition().y);
    }
}

TEST_F(Rigidbody2DTest, DragsAndGravityScaleAreClamped)
{
    Rigidbody2D* body = AddBody("crate", Vector3f(0, 0, 0));
    // A negative drag becomes 0, whereas the gravity scale may be negative and is limited in
    // magnitude: -2000000 becomes -1000000.
    body->SetLinearDrag(-1);
    EXPECT_EQ(0.0f, body->GetLinearDrag());
    body->SetGravityScale(-2000000);
    EXPECT_EQ(-1000000.0f, body->GetGravityScale());
    EXPECT_EQ(-1000000.0f, body->GetBody()->m_gravityScale);
}

TEST_F(Rigidbody2DTest, FreezePositionXHoldsTheBodyWithOneGroundWheelJoint)
{
    Rigidbody2D* body = AddBody("crate", Vector3f(1, 2, 0));
    Add<BoxCollider2D>(body->GetGameObject());
    body->SetConstraints(kFreezePositionX2D);
    ASSERT_EQ(1, World().GetJointCount());
    // Slot 0 holds the joint for the x axis and slot 1 the one for y.
    b2Joint* joint = body->GetFreezeJoint(0);
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(nullptr, body->GetFreezeJoint(1));
    EXPECT_EQ(e_wheelJoint, joint->GetType());
    // The joint's axis is the direction left free. Freezing x therefore gives the axis (0, 1),
    // along which the body can still fall.
    const b2Vec2 axis = static_cast<b2WheelJoint*>(joint)->m_localXAxisA;
    EXPECT_NEAR(0.0f, axis.x, 1e-6f);
    EXPECT_NEAR(1.0f, axis.y, 1e-6f);
    // The same value again changes nothing.
    body->SetConstraints(kFreezePositionX2D);
    // The unchanged pointer shows that the joint was kept and not destroyed and created again.
    EXPECT_EQ(joint, body->GetFreezeJoint(0));
    // A sideways velocity puts the joint to work: x has to stay within 0.001 of 1 while gravity
    // still pulls y below 2.
    body->SetVelocity(Vector2f(3, 0));
    for (int i = 0; i < 10; ++i)
        Manager().Simulate();
    EXPECT_NEAR(1.0f, body->GetPosition().x, 1e-3f);
    EXPECT_LT(body->GetPosition().y, 2.0f);
}

// Freezing the rotation together with a position axis builds the axis joint
// at once on a kinematic body too, not at its next type change.
TEST_F(Rigidbody2DTest, AKinematicBodyGetsItsFreezeJointsAtOnce)
{
    Rigidbody2D* body = AddBody("lift", Vector3f(1, 2, 0));
    body->SetBodyType(kRigidbodyType2DKinematic);
    body->SetConstraints(kFreezePositionY2D | kFreezeRotation2D);
    // Frozen rotation is a flag on the solver body and needs no joint, so the two constraints
    // together make a single joint, the one for y in slot 1.
    EXPECT_TRUE(body->GetBody()->IsFixedRotation());
    EXPECT_EQ(nullptr, body->GetFreezeJoint(0));
    ASSERT_NE(nullptr, body->GetFreezeJoint(1));
    EXPECT_EQ(1, World().GetJointCount());
    // The new mask replaces the old one as a whole: rotation is released, the y joint goes and an
    // x joint comes, which leaves the count at 1.
    body->SetConstraints(kFreezePositionX2D);
    EXPECT_FALSE(body->GetBody()->IsFixedRotation());
    EXPECT_NE(nullptr, body->GetFreezeJoint(0));
    EXPECT_EQ(nullptr, body->GetFreezeJoint(1));
    EXPECT_EQ(1, World().GetJointCount());
}

TEST_F(Rigidbody2DTest, ConstraintsOnAStaticBodyAreStoredWithAWarning)
{
    LogCapture log;
    Rigidbody2D* body = AddBody("post", Vector3f(0, 0, 0));
    body->SetBodyType(kRigidbodyType2DStatic);
    body->SetConstraints(kFreezePositionY2D);
    // The value is kept although it has no effect yet: no joint is created for the static body.
    EXPECT_EQ(kFreezePositionY2D, body->GetConstraints());
    EXPECT_EQ(0, World().GetJointCount());
    EXPECT_EQ(1, log.CountMessages("Cannot use 'constraints' on a static body.", kLogTypeWarning));
}

TEST_F(Rigidbody2DTest, WithoutASolverBodyItIsAwakeAndOperationsDoNothing)
{
    GameObject* go = MakeObject("inactive", Vector3f(0, 0, 0));
    // Deactivated before the component is added, so no solver body is created. The getters then
    // have to answer with fixed values and the operations return without effect.
    go->Deactivate(kNormalDeactivate);
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    ASSERT_EQ(nullptr, body->GetBody());
    EXPECT_TRUE(body->IsAwake());
    EXPECT_FALSE(body->IsSleeping());
    body->MovePosition(Vector2f(1, 1));
    body->AddForce(Vector2f(1, 1));
    EXPECT_EQ(Vector2f(0, 0), body->GetVelocity());
    EXPECT_EQ(0, body->GetAttachedColliderCount());
}

TEST_F(Rigidbody2DTest, MovePositionArrivesInOneStepAndGivesTheVelocityBack)
{
    Rigidbody2D* body = AddBody("crate", Vector3f(0, 0, 0));
    // Without gravity nothing but the move changes the position, and the velocity handed back can
    // be compared exactly.
    body->SetGravityScale(0);
    body->SetVelocity(Vector2f(0.5f, 0));
    body->MovePosition(Vector2f(1, 2));
    // A velocity set meanwhile is the one restored.
    body->SetVelocity(Vector2f(0, 0.25f));
    // While the move is pending the body reports the velocity to be restored, not the one that
    // carries it to the target.
    EXPECT_EQ(Vector2f(0, 0.25f), body->GetVelocity());
    Manager().Simulate();
    EXPECT_NEAR(1.0f, body->GetPosition().x, 1e-4f);
    EXPECT_NEAR(2.0f, body->GetPosition().y, 1e-4f);
    EXPECT_EQ(Vector2f(0, 0.25f), body->GetVelocity());
    // After the step nothing of the move may remain: the pending flag is cleared and the solver's
    // damping again equals the body's own drag.
    EXPECT_FALSE(body->GetPoseBlock().hasMoveVelocity);
    EXPECT_EQ(body->GetLinearDrag(), body->GetBody()->m_linearDamping);
}

TEST_F(Rigidbody2DTest, MoveRotationTakesTheShortWayRound)
{
    Rigidbody2D* body = AddBody("wheel", Vector3f(0, 0, 0));
    body->SetGravityScale(0);
    body->SetRotation(350);
    // The plain difference 10 - 350 = -340 is wrapped to +20, so the body turns forward.
    body->MoveRotation(10);
    Manager().Simulate();
    // The reported angle runs on past a full turn: 370 - 350 = 20. If it were wrapped to 10, this
    // would give -340.
    const float turned = body->GetRotation() - 350.0f;
    EXPECT_NEAR(20.0f, turned, 1e-2f);
    EXPECT_EQ(0.0f, body->GetAngularVelocity());
}

TEST_F(Rigidbody2DTest, StaticBodiesRefuseMovesAndVelocitiesWithWarnings)
{
    LogCapture log;
    Rigidbody2D* body = AddBody("post", Vector3f(0, 0, 0));
    body->SetBodyType(kRigidbodyType2DStatic);
    body->MovePosition(Vector2f(1, 1));
    body->MoveRotation(10);
    body->SetVelocity(Vector2f(1, 1));
    body->SetAngularVelocity(1);
    for (const char* text :
         {"Cannot use 'MovePosition' on a static body.", "Cannot use 'MoveRotation' on a static body.",
          "Cannot use 'velocity' on a static body.", "Cannot use 'angularVelocity' on a static body."})
        EXPECT_EQ(1, log.CountMessages(text, kLogTypeWarning)) << text;
    // A refused move must not leave a pending velocity behind for a later step to apply.
    EXPECT_FALSE(body->GetPoseBlock().hasMoveVelocity);
}

TEST_F(Rigidbody2DTest, BodyTypeChangesZeroTheVelocityForStatic)
{
    Rigidbody2D* body = AddBody("crate", Vector3f(3, 4, 0));
    body->SetVelocity(Vector2f(2, 0));
    body->SetBodyType(kRigidbodyType2DStatic);
    EXPECT_EQ(b2_staticBody, body->GetBody()->GetType());
    EXPECT_EQ(0.0f, body->GetBody()->GetLinearVelocity().x);
    body->SetBodyType(kRigidbodyType2DDynamic);
    EXPECT_EQ(b2_dynamicBody, body->GetBody()->GetType());
    // Becoming dynamic again does not bring the old velocity of 2 back; the position does survive
    // both changes.
    EXPECT_EQ(Vector2f(0, 0), body->GetVelocity());
    EXPECT_EQ(Vector2f(3, 4), body->GetPosition());
}

TEST_F(Rigidbody2DTest, ForcesActOnlyOnDynamicBodies)
{
    Rigidbody2D* body = AddBody("crate", Vector3f(0, 0, 0));
    // At 90 degrees the body's x axis points along world y. The world force therefore shows up in
    // x and the relative one in y, each with the value 1.
    body->SetRotation(90);
    body->AddForce(Vector2f(1, 0));
    body->AddRelativeForce(Vector2f(1, 0));
    // The solver gathers forces until the next step. No step is run in this test, so the sums can
    // be read directly.
    EXPECT_NEAR(1.0f, body->GetBody()->m_force.x, 1e-5f);
    EXPECT_NEAR(1.0f, body->GetBody()->m_force.y, 1e-5f);
    body->AddTorque(2);
    EXPECT_EQ(2.0f, body->GetBody()->m_torque);
    // Mode 1 is an impulse: it changes the velocity at once, here by 4 / 1 for a body of mass 1.
    body->AddForce(Vector2f(4, 0), 1);
    EXPECT_NEAR(4.0f, body->GetBody()->GetLinearVelocity().x, 1e-5f);

    Rigidbody2D* kinematic = AddBody("lift", Vector3f(5, 0, 0));
    kinematic->SetBodyType(kRigidbodyType2DKinematic);
    kinematic->AddForce(Vector2f(1, 0));
    EXPECT_EQ(0.0f, kinematic->GetBody()->m_force.x);
}

// Moves and forces far beyond the body's range are held to it: the step
// stays finite and the body goes on from where it was instead of being sent
// back to the origin.
TEST_F(Rigidbody2DTest, HugeMovesAndForcesKeepTheBodyOnItsWay)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*apply)(Rigidbody2D&);
    };
    const Case cases[] = {
        {"move", [](Rigidbody2D& b) { b.MovePosition(Vector2f(1e37f, b.GetPosition().y)); }},
        {"force", [](Rigidbody2D& b) { b.AddForce(Vector2f(1e37f, 0)); }},
        {"forces",
         [](Rigidbody2D& b)
         {
             // One force of 3e38 still fits a float, whose largest value is about 3.4e38, but the
             // sum of two does not. This case tests the limit on the gathered force, not just on a
             // single call.
             for (int i = 0; i < 40; ++i)
                 b.AddForce(Vector2f(3e38f, 0));
         }},
        {"impulse", [](Rigidbody2D& b) { b.AddForce(Vector2f(1e37f, 0), 1); }},
        {"relative", [](Rigidbody2D& b) { b.AddRelativeForce(Vector2f(1e37f, 0), 1); }},
        {"at position", [](Rigidbody2D& b) { b.AddForceAtPosition(Vector2f(1e37f, 0), Vector2f(3, 5), 0); }},
        {"torque", [](Rigidbody2D& b) { b.AddTorque(1e37f, 1); }},
    };
    float y = 4;
    for (const Case& c : cases)
    {
        // Each far from the others: they must not collide.
        y += 100;
        Rigidbody2D* body = AddBody(c.name, Vector3f(3, y, 0));
        Add<BoxCollider2D>(body->GetGameObject());
        // With gravity off the height must not change, so any drift in y comes from the call under
        // test.
        body->SetGravityScale(0);
        c.apply(*body);
        for (int i = 0; i < 3; ++i)
            Manager().Simulate();
        const Vector2f p = body->GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
        // The body starts at x = 3, and these calls push it towards positive x or only turn it. A
        // body sent back to the origin would show x = 0 and fail.
        EXPECT_GE(p.x, 3.0f) << c.name;
        EXPECT_NEAR(y, p.y, 1e-3f) << c.name;
        // The force applied at (3, 5) acts far below its body's centre, so it also produces a huge
        // torque; the spin has to stay finite as well as the velocity.
        EXPECT_TRUE(std::isfinite(body->GetAngularVelocity())) << c.name;
        const Vector2f v = body->GetVelocity();
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.name;
    }
}

TEST_F(Rigidbody2DTest, FramesConvertBetweenWorldAndBodySpace)
{
    Rigidbody2D* body = AddBody("crate", Vector3f(1, 1, 0));
    body->SetRotation(90);
    // World to body: (1, 2) - (1, 1) = (0, 1), turned back by 90 degrees, gives (1, 0).
    const Vector2f local = body->GetPoint(Vector2f(1, 2));
    EXPECT_NEAR(1.0f, local.x, 1e-5f);
    EXPECT_NEAR(0.0f, local.y, 1e-5f);
    // Body to world, the reverse: (1, 0) turned by 90 degrees is (0, 1), and adding the position
    // (1, 1) gives (1, 2). GetRelativeVector below only turns, so the position is not added.
    const Vector2f world = body->GetRelativePoint(Vector2f(1, 0));
    EXPECT_NEAR(1.0f, world.x, 1e-5f);
    EXPECT_NEAR(2.0f, world.y, 1e-5f);
    const Vector2f v = body->GetRelativeVector(Vector2f(1, 0));
    EXPECT_NEAR(0.0f, v.x, 1e-5f);
    EXPECT_NEAR(1.0f, v.y, 1e-5f);
}

TEST_F(Rigidbody2DTest, CastAndOverlapFindTheCollidersInTheWayButNotTheBodysOwn)
{
    Rigidbody2D* body = AddBody("mover", Vector3f(0, 0, 0));
    Add<BoxCollider2D>(body->GetGameObject());
    GameObject* child = MakeObject("second", Vector3f(0, 1, 0), body->GetGameObject().GetTransform());
    Add<CircleCollider2D>(*child);
    BoxCollider2D* wall = AddBox("wall", Vector3f(5, 0, 0), Vector2f(1, 4), false);
    BoxCollider2D* overlapping = AddBox("overlap", Vector3f(0.5f, 0, 0), Vector2f(1, 1), false);
    // The circle sits on a child without a body of its own, so it belongs to the mover together
    // with the box.
    ASSERT_EQ(2, body->GetAttachedColliderCount());

    RaycastHit2DRecord hits[8];
    const int count = body->Cast(Vector2f(1, 0), hits, 8, 10);
    int wallHits = 0;
    for (int i = 0; i < count; ++i)
    {
        EXPECT_NE(body->GetBody(), static_cast<Collider2D*>(hits[i].collider)->GetFixtures()[0]->GetBody());
        wallHits += hits[i].collider == wall ? 1 : 0;
        if (i > 0)
        {
            // Hits from the different colliders must come out as one list ordered by distance, not
            // collider by collider.
            EXPECT_LE(hits[i - 1].fraction, hits[i].fraction);
        }
    }
    // Both of the body's colliders meet the wall.
    EXPECT_EQ(2, wallHits);
    // The capacity passed in limits the result, although more hits lie along the way.
    EXPECT_EQ(1, body->Cast(Vector2f(1, 0), hits, 1, 10));

    Collider2DList overlaps(kMemTempAlloc);
    // The result lists other colliders only: neither the mover's own box nor its circle appears,
    // and the wall is too far away.
    EXPECT_EQ(1, body->OverlapCollider(UnfilteredContactFilter2D(), overlaps));
    EXPECT_EQ(overlapping, overlaps[0]);
}

TEST_F(Rigidbody2DTest, TouchQueriesGoOverTheAttachedColliders)
{
    BoxCollider2D* floor = AddBox("floor", Vector3f(0, -0.5f, 0), Vector2f(10, 1), false);
    Rigidbody2D* body = AddBody("crate", Vector3f(0, 0.6f, 0));
    Add<BoxCollider2D>(body->GetGameObject());
    // The floor's top is at y = 0 and the crate's bottom at 0.6 - 0.5 = 0.1, so there is no
    // contact until the steps below let it fall.
    EXPECT_FALSE(body->IsTouching(*floor));
    for (int i = 0; i < 30; ++i)
        Manager().Simulate();
    EXPECT_TRUE(body->IsTouching(*floor));
    EXPECT_TRUE(body->IsTouching(*floor, UnfilteredContactFilter2D()));
    EXPECT_TRUE(body->IsTouching(UnfilteredContactFilter2D()));
    // The mask ~0 contains all layers; the mask 0 contains none, so it finds nothing even though
    // the contact exists.
    EXPECT_TRUE(body->IsTouchingLayers(~0));
    EXPECT_FALSE(body->IsTouchingLayers(0));
    EXPECT_TRUE(body->OverlapPoint(body->GetPosition()));
    EXPECT_FALSE(body->OverlapPoint(Vector2f(4, 4)));
}

// Moving a static body re-filters its colliders; what rests on a collider an
// effector uses is not re-filtered and sleeps on.
TEST_F(Rigidbody2DTest, AMovedStaticBodyWakesOnlyWhatTouchesItsRefilteredColliders)
{
    Rigidbody2D* platform = AddBody("platform", Vector3f(0, 0, 0));
    platform->SetBodyType(kRigidbodyType2DStatic);
    BoxCollider2D* left = Add<BoxCollider2D>(platform->GetGameObject());
    left->SetSize(Vector2f(4, 1));
    left->SetOffset(Vector2f(-4, 0));
    BoxCollider2D* right = Add<BoxCollider2D>(platform->GetGameObject());
    // This flag is the one difference that matters between the two halves. They are otherwise
    // mirror images, with their tops at y = 0.5 where the crates start.
    right->SetUsedByEffector(true);
    right->SetSize(Vector2f(4, 1));
    right->SetOffset(Vector2f(4, 0));
    Rigidbody2D* onLeft = AddBody("on left", Vector3f(-4, 1.0f, 0));
    Add<BoxCollider2D>(onLeft->GetGameObject());
    Rigidbody2D* onRight = AddBody("on right", Vector3f(4, 1.0f, 0));
    Add<BoxCollider2D>(onRight->GetGameObject());
    // Stops as soon as both crates sleep; the limit of 200 steps keeps a body that never settles
    // from hanging the test.
    for (int i = 0; i < 200 && !(onLeft->IsSleeping() && onRight->IsSleeping()); ++i)
        Manager().Simulate();
    ASSERT_TRUE(onLeft->IsSleeping());
    ASSERT_TRUE(onRight->IsSleeping());
    // Without this contact, the right crate staying asleep below would prove nothing.
    ASSERT_TRUE(onRight->IsTouching(*right));

    // The nudge is very small, and the right crate sleeping through it shows that the move alone
    // wakes nothing; the new filtering of the left collider does.
    platform->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0.001f, 0));
    Manager().Simulate();
    EXPECT_TRUE(onLeft->IsAwake());
    EXPECT_TRUE(onRight->IsSleeping());
}

TEST_F(Rigidbody2DTest, AColliderOfSeveralPiecesIsListedOnce)
{
    Rigidbody2D* body = AddBody("crate", Vector3f(0, 0, 0));
    Add<BoxCollider2D>(body->GetGameObject());
    GameObject* child = MakeObject("arm", Vector3f(0, 0, 0), body->GetGameObject().GetTransform());
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(*child);
    Polygon2D::TPath l(kMemTempAlloc);
    // An L with an inward corner at (1, 1). Solver polygons are convex, so this outline has to be
    // split into at least two pieces.
    for (Vector2f v : {Vector2f(0, 0), Vector2f(3, 0), Vector2f(3, 1), Vector2f(1, 1), Vector2f(1, 3), Vector2f(0, 3)})
        l.push_back(v);
    polygon->GetPolygon().SetPathCount(1);
    polygon->GetPolygon().SetPath(0, l);
    // The outline was written straight into the collider's polygon; this call builds the fixtures
    // from it.
    polygon->RefreshShapes();
    ASSERT_GE(polygon->GetShapeCount(), 2);
    // The box and the polygon count once each, however many fixtures the polygon was split into.
    EXPECT_EQ(2, body->GetAttachedColliderCount());
}

TEST_F(Rigidbody2DTest, DeactivatingTheGameObjectTakesTheCollidersWithTheBody)
{
    Rigidbody2D* body = AddBody("crate", Vector3f(0, 0, 0));
    BoxCollider2D* box = Add<BoxCollider2D>(body->GetGameObject());
    body->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(nullptr, body->GetBody());
    EXPECT_EQ(0, box->GetShapeCount());
    // The ground body carries the fixtures of colliders without a body, so an empty list shows
    // that the box was not handed over to it on the way out.
    EXPECT_EQ(nullptr, GetGroundBody2D()->GetFixtureList());
}

TEST_F(Rigidbody2DTest, RootMotionWithoutAFrameTimeKeepsTheVelocity)
{
    SettableTimeManager time;
    Rigidbody2D* body = AddBody("walker", Vector3f(1, 1, 0));
    body->SetVelocity(Vector2f(0.5f, 0));
    // A paused clock: the frame takes no time.
    time.time->SetTimeScale(0);
    time.Frame(0.02);
    ASSERT_EQ(0.0f, time.time->GetDeltaTime());
    RootMotionData motion;
    // A movement of 1 over a frame of 0 seconds has no finite speed. The body must keep its 0.5
    // instead of dividing by zero.
    motion.deltaPosition = Vector3f(1, 0, 0);
    motion.gravityWeight = 1;
    MessageData data;
    data.SetData(&motion, GetPlainTypeRecord(kPlainTypeRootMotionData));
    body->GetGameObject().SendMessageAny(kOnAnimatorMoveBuiltin, data);
    // The message is still marked as handled although it changed no velocity; the receiver writes
    // this into the sender's own object.
    EXPECT_TRUE(motion.didApply);
    EXPECT_EQ(0.5f, body->GetBody()->GetLinearVelocity().x);
    Manager().Simulate();
    EXPECT_TRUE(std::isfinite(body->GetPosition().x));
    EXPECT_GT(body->GetPosition().x, 1.0f);
}

TEST_F(Rigidbody2DTest, RootMotionMovesADynamicBodyAtTheAnimationsSpeed)
{
    SettableTimeManager time;
    Rigidbody2D* body = AddBody("walker", Vector3f(0, 0, 0));
    time.Frame(0.05);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.1f, 0, 0);
    motion.gravityWeight = 0;
    MessageData data;
    data.SetData(&motion, GetPlainTypeRecord(kPlainTypeRootMotionData));
    body->GetGameObject().SendMessageAny(kOnAnimatorMoveBuiltin, data);
    // The speed is the movement over the frame time, about 0.1 / 0.05 = 2. The clock's own delta
    // time is used so that its rounding does not matter.
    EXPECT_NEAR(0.1f / time.time->GetDeltaTime(), body->GetBody()->GetLinearVelocity().x, 1e-4f);
    // Weight 0 cancels gravity for the step.
    EXPECT_NEAR(-settings->GetGravity().y, body->GetBody()->m_force.y, 1e-4f);
}
} // namespace rigidbody2d_tests

#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace rigidbody2d_tests
{
TEST_F(Rigidbody2DTest, AParticleEmitterOnA2DBodyTakesTheBodysVelocity)
{
    GameObject* go = MakeObject("sparks", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*go);
    body->SetGravityScale(0);
    body->SetVelocity(Vector2f(3, -2));
    // The emitter has no body itself; the velocity has to come from the one on its parent.
    GameObject* child = MakeObject("emitter", Vector3f(0, 0, 0), go->GetTransform());
    ParticleSystem* system = Add<ParticleSystem>(*child);
    system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    system->GetState().playState = 1;
    system->UpdateImmediate(0, 0.1f);
    EXPECT_EQ(1, system->GetState().hasRigidbodyVelocity);
    // The 2D velocity is carried over with z = 0.
    EXPECT_EQ(Vector3f(3, -2, 0), system->GetState().rigidbodyVelocity);

    // A kinematic body no longer counts as a source, so the next update has to clear the flag set
    // by the previous one.
    body->SetBodyType(kRigidbodyType2DKinematic);
    system->UpdateImmediate(0, 0.1f);
    EXPECT_EQ(0, system->GetState().hasRigidbodyVelocity);
}
} // namespace rigidbody2d_tests
