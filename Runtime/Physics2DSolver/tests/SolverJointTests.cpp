/*
 * Exercises the Box2D joint solvers in two ways: by calling a joint's solver passes directly on a
 * two-body rig, and by stepping a small world and measuring where the bodies end up. In a direct
 * test the body state is set first, Data() copies it into the rig's arrays, and
 * InitVelocityConstraints must run before the solve calls because it caches the anchors, masses
 * and limit state they use. The direct passes change those arrays and not the bodies, so results
 * are read from rig.positions and rig.velocities, where index 0 is body A and index 1 is body B.
 * Many tests also read or seed accumulated impulses, since these show whether a limit, motor or
 * warm start acted. The world owns the bodies and joints; the tests hold plain pointers that are
 * valid only while it lives.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics2DSolver/b2DistanceJoint.h"
#include "Runtime/Physics2DSolver/b2FrictionJoint.h"
#include "Runtime/Physics2DSolver/b2GearJoint.h"
#include "Runtime/Physics2DSolver/b2MotorJoint.h"
#include "Runtime/Physics2DSolver/b2MouseJoint.h"
#include "Runtime/Physics2DSolver/b2PrismaticJoint.h"
#include "Runtime/Physics2DSolver/b2PulleyJoint.h"
#include "Runtime/Physics2DSolver/b2RevoluteJoint.h"
#include "Runtime/Physics2DSolver/b2RopeJoint.h"
#include "Runtime/Physics2DSolver/b2WeldJoint.h"
#include "Runtime/Physics2DSolver/b2WheelJoint.h"
#include "Runtime/Physics2DSolver/tests/SolverWorldSupport.h"
#include "tests/support/LogCapture.h"

namespace solver_joint_tests
{
using namespace solver_world_support;

// Two bodies in a world without gravity, and the solver arrays a joint reads
// when it is driven directly rather than through a step.
struct JointRig
{
    JointRig(b2BodyType typeA, b2Vec2 positionA, b2BodyType typeB, b2Vec2 positionB) : world(MakeWorld(b2Vec2(0, 0)))
    {
        a = AddBody(world.get(), typeA, positionA);
        AddBox(a, 0.5f, 0.5f);
        b = AddBody(world.get(), typeB, positionB);
        AddBox(b, 0.5f, 0.5f);
    }
    // Snapshots both bodies into the rig's arrays and returns solver data pointing at them. The
    // rig must therefore outlive the result, and a second call overwrites whatever an earlier
    // solve left there. Changes made to a body after this call are not seen by the arrays. Passing
    // false for warmStarting makes a joint start from zero accumulated impulses.
    b2SolverData Data(bool warmStarting = true)
    {
        b2Body* bodies[2] = {a, b};
        for (int i = 0; i < 2; ++i)
        {
            // Joints find their entries through the island index, which a world step would
            // normally assign. Without it, the passes would read and write the wrong slots.
            bodies[i]->m_islandIndex = i;
            // The solver works on the centre of mass, so the sweep centre is copied rather than
            // the body position.
            positions[i].c = bodies[i]->m_sweep.c;
            positions[i].a = bodies[i]->m_sweep.a;
            velocities[i].v = bodies[i]->m_linearVelocity;
            velocities[i].w = bodies[i]->m_angularVelocity;
        }
        b2SolverData data;
        data.step.dt = 1.0f / 60.0f;
        data.step.inv_dt = 60.0f;
        // A ratio of 1 leaves warm-started impulses unscaled, as between two steps of equal
        // length.
        data.step.dtRatio = 1.0f;
        data.step.velocityIterations = 8;
        data.step.positionIterations = 3;
        data.step.warmStarting = warmStarting;
        data.positions = positions;
        data.velocities = velocities;
        return data;
    }
    // Fills in the rig's bodies and creates the joint in its world. The cast is unchecked, so T
    // must match the definition's type or be b2Joint.
    template <typename T> T* Create(b2JointDef* def)
    {
        def->bodyA = a;
        def->bodyB = b;
        return static_cast<T*>(world->CreateJoint(def));
    }

    // Owns both bodies and the joints made through Create.
    std::unique_ptr<b2World> world;
    b2Body *a, *b;
    b2Position positions[2];
    b2Velocity velocities[2];
};

// Tries errors on both sides of the linear slop. A rigid joint 0.004 off counts as solved and one
// 0.006 off does not, yet both are corrected. With a frequency set, the position pass reports
// success even for an error of 0.5, because the spring works through velocities alone.
TEST(SolverJoints, DistanceIsRigidWithoutFrequencyAndNeverCorrectsAsASpring)
{
    struct Case
    {
        float32 frequencyHz;
        float32 error;
        // The value the position pass should return. It judges the error found before the
        // correction: at 0.006 the whole error is removed, yet that pass still returns false.
        bool solved;
        bool moves;
    };
    const Case cases[] = {
        {0.0f, 0.004f, true, true}, {0.0f, -0.004f, true, true}, {0.0f, 0.006f, false, true},
        {0.0f, 0.5f, false, true},  {2.0f, 0.5f, true, false},   {2.0f, 0.004f, true, false},
    };
    for (const Case& c : cases)
    {
        // Body A is static, so body B takes the whole correction and its movement alone can be
        // compared with the error.
        JointRig rig(b2_staticBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(1.0f + c.error, 0));
        b2DistanceJointDef jd;
        jd.length = 1.0f;
        jd.frequencyHz = c.frequencyHz;
        jd.dampingRatio = 0.5f;
        b2DistanceJoint* joint = rig.Create<b2DistanceJoint>(&jd);
        b2SolverData data = rig.Data();
        joint->InitVelocityConstraints(data);
        b2Vec2 before = rig.positions[1].c;
        EXPECT_EQ(joint->SolvePositionConstraints(data), c.solved) << c.frequencyHz << " " << c.error;
        float32 moved = (rig.positions[1].c - before).Length();
        if (c.moves)
        {
            // One pass removes the error only up to the maximum linear correction, so a large
            // error such as 0.5 is bounded by that setting.
            float32 expected = b2MinT(fabsf(c.error), b2_solverSettings.maxLinearCorrection);
            EXPECT_NEAR(moved, expected, 1e-5f) << c.error;
        }
        else
        {
            EXPECT_EQ(moved, 0.0f) << "a spring never corrects positions";
        }
    }
}

// Starts the bob level with its pivot, so gravity swings it down on a circle of radius 2. The
// length is checked after each step, not just at the end, to catch a brief stretch at the fastest
// part of the swing.
TEST(SolverJoints, DistancePendulumKeepsItsLength)
{
    auto world = MakeWorld();
    b2Body* pivot = AddBody(world.get(), b2_staticBody, b2Vec2(0, 10));
    b2Body* bob = AddBody(world.get(), b2_dynamicBody, b2Vec2(2, 10));
    AddCircle(bob, 0.25f);
    b2DistanceJointDef jd;
    jd.bodyA = pivot;
    jd.bodyB = bob;
    jd.length = 2.0f;
    world->CreateJoint(&jd);
    // Starts at the initial height, so it can only go down. Passing 8.5 takes a drop of more than
    // 1.5 out of the 2 possible, which a bob stuck in place would fail.
    float32 lowest = 10.0f;
    for (int i = 0; i < 120; ++i)
    {
        world->Step(1.0f / 60.0f, 8, 3);
        EXPECT_NEAR(b2Distance(pivot->GetPosition(), bob->GetPosition()), 2.0f, 0.01f) << i;
        lowest = b2MinT(lowest, bob->GetPosition().y);
    }
    EXPECT_LT(lowest, 8.5f) << "it swings";
}

// A rope is a one-sided constraint: a negative impulse pulls the bodies together, and a positive
// one would push them apart. The sign is checked after each step, while the most negative value
// tells whether the rope ever pulled.
TEST(SolverJoints, RopeOnlyPulls)
{
    struct Case
    {
        b2Vec2 start, velocity;
        float32 maxLength;
        // Whether the rope should act at some point in the 30 steps. In the third case the gap to
        // the end is 0.1 and the body covers 6 / 60 = 0.1 per step, so the rope tightens almost at
        // once. In the second, half a second at speed 2 covers one unit towards A, so the rope
        // stays slack.
        bool taut;
    };
    const Case cases[] = {
        {b2Vec2(0, -2.0f), b2Vec2(0, -3.0f), 1.5f, true}, // beyond the rope, moving away
        {b2Vec2(0, -1.0f), b2Vec2(0, 2.0f), 3.0f, false}, // slack, moving closer
        {b2Vec2(0, -2.9f), b2Vec2(0, -6.0f), 3.0f, true}, // reaches the end within the steps
    };
    for (const Case& c : cases)
    {
        JointRig rig(b2_staticBody, b2Vec2(0, 0), b2_dynamicBody, c.start);
        rig.b->m_linearVelocity = c.velocity;
        b2RopeJointDef jd;
        jd.maxLength = c.maxLength;
        b2RopeJoint* rope = rig.Create<b2RopeJoint>(&jd);
        float32 mostNegative = 0.0f;
        for (int i = 0; i < 30; ++i)
        {
            rig.world->Step(1.0f / 60.0f, 8, 3);
            EXPECT_LE(rope->m_impulse, 0.0f) << i;
            mostNegative = b2MinT(mostNegative, rope->m_impulse);
        }
        if (c.taut)
        {
            EXPECT_LT(mostNegative, 0.0f);
            // The first case starts half a unit too long, so this also checks that the excess is
            // pulled in and not merely kept from growing.
            EXPECT_LE(b2Distance(rig.a->GetPosition(), rig.b->GetPosition()), c.maxLength + 0.01f);
        }
        else
        {
            EXPECT_EQ(mostNegative, 0.0f) << "a slack rope applies nothing";
        }
    }
}

// These three joints handle their error, if they have one, in the velocity pass. Their position
// pass must report success at once and leave the positions alone, even with the large offsets set
// here; returning false would cost the island further position iterations.
TEST(SolverJoints, FrictionMotorAndTargetPositionPassesAlwaysSucceed)
{
    JointRig rig(b2_dynamicBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(3, 1));
    b2FrictionJointDef friction;
    friction.maxForce = 10;
    b2MotorJointDef motor;
    motor.linearOffset.Set(-5, 2);
    b2MouseJointDef target;
    target.target.Set(10, 10);
    target.maxForce = 100;
    b2Joint* joints[] = {rig.Create<b2Joint>(&friction), rig.Create<b2Joint>(&motor), rig.Create<b2Joint>(&target)};
    for (b2Joint* joint : joints)
    {
        ASSERT_NE(joint, nullptr);
        // Taken afresh for each joint, so the velocities left by the previous joint's solve do not
        // carry over.
        b2SolverData data = rig.Data();
        joint->InitVelocityConstraints(data);
        joint->SolveVelocityConstraints(data);
        b2Vec2 before = rig.positions[1].c;
        EXPECT_TRUE(joint->SolvePositionConstraints(data)) << joint->GetType();
        EXPECT_EQ(rig.positions[1].c, before);
    }
}

// The initial speeds are far too high to be stopped within one step, so both impulses run into
// their caps. Force 6 over 1/60 s allows an impulse of 0.1, and torque 3 allows 0.05.
TEST(SolverJoints, FrictionAndMotorClampTheirImpulses)
{
    JointRig rig(b2_staticBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(0, 0.0f));
    rig.b->m_linearVelocity.Set(50, 0);
    rig.b->m_angularVelocity = 40;
    b2FrictionJointDef jd;
    jd.maxForce = 6.0f;
    jd.maxTorque = 3.0f;
    b2FrictionJoint* joint = rig.Create<b2FrictionJoint>(&jd);
    b2SolverData data = rig.Data(false);
    joint->InitVelocityConstraints(data);
    // The cap applies to the accumulated impulse, not to each pass. Eight passes must still total
    // 0.1; clamping each pass by itself would let the sum grow to 0.8.
    for (int i = 0; i < 8; ++i)
        joint->SolveVelocityConstraints(data);
    EXPECT_NEAR(joint->m_linearImpulse.Length(), data.step.dt * 6.0f, 1e-5f);
    EXPECT_NEAR(fabsf(joint->m_angularImpulse), data.step.dt * 3.0f, 1e-5f);
    // The reaction force is the impulse times the inverse time step: 0.1 * 60 = 6, which is
    // maxForce again.
    EXPECT_NEAR(joint->GetReactionForce(60.0f).Length(), 6.0f, 1e-4f);
}

// Writing an offset that is already set must let sleeping bodies sleep, so code that sets the same
// offset each frame does not keep them awake. Changing the maximum force or the correction factor
// does not wake them either.
TEST(SolverJoints, MotorOffsetWakesOnlyForANewValue)
{
    JointRig rig(b2_dynamicBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(1, 0));
    b2MotorJointDef jd;
    jd.linearOffset.Set(1, 0);
    jd.angularOffset = 0.5f;
    b2MotorJoint* joint = rig.Create<b2MotorJoint>(&jd);
    // Both are put to sleep after the joint exists, so the later awake flags depend only on the
    // setters.
    rig.a->SetAwake(false);
    rig.b->SetAwake(false);
    joint->SetLinearOffset(b2Vec2(1, 0));
    joint->SetAngularOffset(0.5f);
    joint->SetMaxForce(3);
    joint->SetCorrectionFactor(2);
    EXPECT_FALSE(rig.a->IsAwake());
    EXPECT_FALSE(rig.b->IsAwake());
    joint->SetLinearOffset(b2Vec2(2, 0));
    EXPECT_TRUE(rig.a->IsAwake());
    EXPECT_TRUE(rig.b->IsAwake());
    EXPECT_EQ(joint->GetLinearOffset(), b2Vec2(2, 0));
    EXPECT_EQ(joint->m_correctionFactor, 2.0f) << "any factor is accepted";
}

// With a correction factor of 1 the motor asks for the speed that closes the whole gap in one
// step: 0.5 * 60 = 30 units per second, and 30 / 60 moves the body by 0.5. A smaller factor would
// leave part of the offset for later steps.
TEST(SolverJoints, MotorWithFullCorrectionRemovesTheOffsetErrorInOneStep)
{
    auto world = MakeWorld(b2Vec2(0, 0));
    b2Body* base = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    b2Body* mover = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0));
    AddCircle(mover, 0.5f);
    b2MotorJointDef jd;
    jd.bodyA = base;
    jd.bodyB = mover;
    jd.linearOffset.Set(0.5f, 0);
    // High enough that the impulse cap, about 1667 per step, does not cut the correction short.
    jd.maxForce = 100000;
    jd.maxTorque = 100000;
    jd.correctionFactor = 1.0f;
    world->CreateJoint(&jd);
    world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_NEAR(mover->GetPosition().x, 0.5f, 1e-3f);
}

// The first half compares the softness terms for a zero frequency with those for 0.0001 and
// expects them to be equal, so zero still gives a usable, very weak spring. The second half drags
// a body with a stiffer spring and checks the anchor, waking and origin shift.
TEST(SolverJoints, TargetJointWithoutFrequencyIsAVerySoftSpringAndDampsSpin)
{
    float32 gamma[2], beta[2];
    const float32 frequencies[] = {0.0f, 0.0001f};
    for (int i = 0; i < 2; ++i)
    {
        JointRig rig(b2_staticBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(2, 0));
        rig.b->m_angularVelocity = 1.0f;
        b2MouseJointDef jd;
        jd.target.Set(5, 5);
        jd.frequencyHz = frequencies[i];
        jd.dampingRatio = 0.7f;
        jd.maxForce = 1000;
        b2MouseJoint* joint = rig.Create<b2MouseJoint>(&jd);
        b2SolverData data = rig.Data();
        joint->InitVelocityConstraints(data);
        gamma[i] = joint->m_gamma;
        beta[i] = joint->m_beta;
        // The damping is applied during initialisation, before any solve pass: 1.0 * 0.98 = 0.98.
        // The joint is new and has no stored impulse, so warm starting adds nothing to the spin.
        EXPECT_FLOAT_EQ(rig.velocities[1].w, 0.98f) << "2% of the spin goes per step";
        EXPECT_EQ(rig.velocities[0].w, 0.0f) << "body A is never moved";
        // A positive gamma is what makes the constraint soft. If both entries were zero, the
        // equality checks below would pass without proving anything.
        EXPECT_GT(gamma[i], 0.0f);
    }
    EXPECT_FLOAT_EQ(gamma[0], gamma[1]);
    EXPECT_FLOAT_EQ(beta[0], beta[1]);

    auto world = MakeWorld(b2Vec2(0, 0));
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    b2Body* dragged = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0));
    AddBox(dragged, 0.5f, 0.5f);
    b2MouseJointDef jd;
    jd.bodyA = ground;
    jd.bodyB = dragged;
    jd.target.Set(3, 0);
    // Body-local. The body sits unrotated at the origin, so the world anchor starts at (0.5, 0).
    // It is this point, not the body's centre, that is drawn to the target.
    jd.localAnchorB.Set(0.5f, 0);
    jd.maxForce = 1000;
    jd.frequencyHz = 5;
    jd.dampingRatio = 0.7f;
    b2MouseJoint* joint = static_cast<b2MouseJoint*>(world->CreateJoint(&jd));
    EXPECT_EQ(joint->GetAnchorB(), b2Vec2(0.5f, 0)) << "the definition's own anchor";
    Steps(world.get(), 180);
    EXPECT_NEAR(joint->GetAnchorB().x, 3.0f, 0.05f);
    dragged->SetAwake(false);
    joint->SetTarget(b2Vec2(4, 0));
    EXPECT_TRUE(dragged->IsAwake());
    joint->ShiftOrigin(b2Vec2(1, 0));
    // Anchor A of this joint is the target itself. Shifting the origin by (1, 0) turns the target
    // (4, 0) into (3, 0).
    EXPECT_EQ(joint->GetAnchorA(), b2Vec2(3, 0));
}

// With rotation locked on both bodies the inverse inertias are zero, and the full three-row weld
// system could not be inverted. The joint must then solve just the two point rows and leave the
// angle alone. The unlocked case checks that the angle is still corrected otherwise.
TEST(SolverJoints, WeldKeepsOnlyThePointConstraintForRotationLockedBodies)
{
    for (bool locked : {true, false})
    {
        JointRig rig(b2_dynamicBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(1.2f, 0.1f));
        if (locked)
        {
            // Must come before InitVelocityConstraints, which reads the bodies' inverse inertia
            // when it builds the mass matrix.
            rig.a->SetFixedRotation(true);
            rig.b->SetFixedRotation(true);
        }
        // Gives the weld an angle error to work on. Only the sweep is changed, which is where
        // Data() takes the angle from.
        rig.b->m_sweep.a = 0.3f;
        b2WeldJointDef jd;
        jd.localAnchorA.Set(0.5f, 0);
        jd.localAnchorB.Set(-0.5f, 0);
        b2WeldJoint* joint = rig.Create<b2WeldJoint>(&jd);
        b2SolverData data = rig.Data();
        joint->InitVelocityConstraints(data);
        // The angular entry of the inverted mass matrix. Zero means that no angular impulse can
        // result.
        EXPECT_EQ(joint->m_mass.ez.z == 0.0f, locked);
        // The passes share one set of arrays, so each continues from the positions the last one
        // left.
        for (int i = 0; i < 10; ++i)
            joint->SolvePositionConstraints(data);
        if (locked)
        {
            EXPECT_FLOAT_EQ(rig.positions[1].a, 0.3f) << "no angular correction";
        }
        else
        {
            // Both bodies can turn and share the correction, so only their relative angle is known
            // to approach zero.
            EXPECT_NEAR(rig.positions[1].a - rig.positions[0].a, 0.0f, 0.02f);
        }
        b2Rot qA(rig.positions[0].a), qB(rig.positions[1].a);
        // Adds the local anchor straight to the mass centre, which is right only while the centre
        // of mass lies at the body's origin.
        b2Vec2 pA = rig.positions[0].c + b2Mul(qA, jd.localAnchorA);
        b2Vec2 pB = rig.positions[1].c + b2Mul(qB, jd.localAnchorB);
        EXPECT_NEAR(b2Distance(pA, pB), 0.0f, 0.01f) << "the anchors meet";
    }
}

TEST(SolverJoints, RevoluteLimitsCloserThanTwiceTheSlopLockTheJoint)
{
    struct Case
    {
        float32 lower, upper, angle;
        b2LimitState state;
    };
    const Case cases[] = {
        {0.2f, 0.2f, 0.5f, e_equalLimits},
        {0.2f, 0.2f + 0.0698f, 0.0f, e_equalLimits},
        {0.2f, 0.2f + 0.0699f, 0.0f, e_atLowerLimit},
        {-0.5f, 0.5f, 0.6f, e_atUpperLimit},
        {-0.5f, 0.5f, 0.1f, e_inactiveLimit},
    };
    for (const Case& c : cases)
    {
        JointRig rig(b2_staticBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(1, 0));
        // Set before Data(), and the joint angle follows directly because body A is unrotated and
        // the definition keeps its default reference angle.
        rig.b->m_sweep.a = c.angle;
        rig.b->m_angularVelocity = 2.0f;
        b2RevoluteJointDef jd;
        jd.localAnchorB.Set(-1, 0);
        jd.enableLimit = true;
        jd.lowerAngle = c.lower;
        jd.upperAngle = c.upper;
        jd.enableMotor = true;
        jd.motorSpeed = 5.0f;
        jd.maxMotorTorque = 1000.0f;
        b2RevoluteJoint* joint = rig.Create<b2RevoluteJoint>(&jd);
        b2SolverData data = rig.Data();
        joint->InitVelocityConstraints(data);
        EXPECT_EQ(joint->m_limitState, c.state) << c.upper - c.lower;
        joint->SolveVelocityConstraints(data);
        if (c.state == e_equalLimits)
        {
            EXPECT_EQ(joint->m_motorImpulse, 0.0f) << "the motor is off while locked";
            // The locked joint solves point and angle together, so a single pass is enough to take
            // the spin from 2 to zero.
            EXPECT_NEAR(rig.velocities[1].w, 0.0f, 1e-4f);
        }
        else if (c.state == e_inactiveLimit)
        {
            // Between the limits the motor drives the spin from 2 towards 5, which takes a nonzero
            // impulse.
            EXPECT_NE(joint->m_motorImpulse, 0.0f);
        }
    }
}

// Gravity drops the arm from level onto its lower stop, where the limit may push it up but must
// never pull it down. The second part checks when SetLimits discards the stored impulse.
TEST(SolverJoints, RevoluteLowerLimitImpulseStaysNonNegative)
{
    auto world = MakeWorld();
    b2Body* pivot = AddBody(world.get(), b2_staticBody, b2Vec2(0, 5));
    b2Body* arm = AddBody(world.get(), b2_dynamicBody, b2Vec2(1, 5));
    AddBox(arm, 1.0f, 0.1f);
    b2RevoluteJointDef jd;
    jd.bodyA = pivot;
    jd.bodyB = arm;
    jd.localAnchorB.Set(-1, 0);
    jd.enableLimit = true;
    jd.lowerAngle = -0.25f;
    jd.upperAngle = 0.5f;
    b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(world->CreateJoint(&jd));
    // Guards against an empty check: if the arm never met the stop, the assertion inside the loop
    // would not run at all.
    bool reached = false;
    for (int i = 0; i < 120; ++i)
    {
        world->Step(1.0f / 60.0f, 8, 3);
        if (joint->m_limitState == e_atLowerLimit)
        {
            reached = true;
            EXPECT_GE(joint->m_impulse.z, 0.0f) << i;
        }
    }
    EXPECT_TRUE(reached);
    EXPECT_NEAR(joint->GetJointAngle(), -0.25f, 0.05f);
    // These are the values already in force, so the impulse holding the arm must survive. Dropping
    // it would cost the next step its warm start.
    joint->SetLimits(-0.25f, 0.5f);
    float32 held = joint->m_impulse.z;
    EXPECT_GT(held, 0.0f);
    // The stored impulse belonged to the old stop, so it must not be carried over to a new one.
    joint->SetLimits(-0.3f, 0.5f);
    EXPECT_EQ(joint->m_impulse.z, 0.0f) << "new limits drop the limit impulse";
}

// Covers the clamp inside the limit solve. When the full solve would turn the accumulated limit
// impulse negative, that impulse is set to zero and the two point rows are solved again without
// it.
TEST(SolverJoints, RevoluteLowerLimitReleasesWhenPulledAway)
{
    struct Case
    {
        float32 spin;
        bool released;
    };
    // Pushing further down is held by the limit; spinning away drops the
    // limit impulse in the same pass and keeps the spin.
    for (const Case& c : {Case{-5.0f, false}, Case{5.0f, true}})
    {
        JointRig rig(b2_staticBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(1, 0));
        rig.b->m_sweep.a = -0.3f;
        b2RevoluteJointDef jd;
        jd.localAnchorB.Set(-1, 0);
        jd.enableLimit = true;
        jd.lowerAngle = -0.25f;
        jd.upperAngle = 0.5f;
        b2RevoluteJoint* joint = rig.Create<b2RevoluteJoint>(&jd);
        b2SolverData data = rig.Data(false);
        joint->InitVelocityConstraints(data);
        ASSERT_EQ(joint->m_limitState, e_atLowerLimit);
        // Seeded after initialisation, because with warm starting off InitVelocityConstraints
        // clears the impulses. The releasing case needs a positive amount to give back.
        joint->m_impulse.z = 0.05f;
        rig.velocities[1].w = c.spin;
        // Matches a body turning about the pivot at angle 0. At -0.3 the arm is tilted, so with
        // the mass centre at the body's origin a spin of 5 leaves the anchor moving at about
        // (-1.48, 0.22), which the point constraint still has to remove.
        rig.velocities[1].v = b2Vec2(0, c.spin);
        joint->SolveVelocityConstraints(data);
        EXPECT_GE(joint->m_impulse.z, 0.0f) << c.spin;
        if (c.released)
        {
            EXPECT_EQ(joint->m_impulse.z, 0.0f);
            EXPECT_GT(rig.velocities[1].w, 0.0f);
        }
        else
        {
            EXPECT_GT(joint->m_impulse.z, 0.05f);
            EXPECT_NEAR(rig.velocities[1].w, 0.0f, 1e-4f);
        }
        // Velocity of the anchor on body B. Body A is static, so this is also the relative
        // velocity the joint must cancel.
        b2Vec2 anchorVelocity = rig.velocities[1].v + b2Cross(rig.velocities[1].w, joint->m_rB);
        EXPECT_NEAR(anchorVelocity.Length(), 0.0f, 1e-4f) << "the point constraint holds either way";
    }
}

// The translation counterpart of the revolute limit test. Twice the linear slop is 0.01, so a span
// of 0.009 locks the joint and 0.011 does not. At translation 0.3 the second case is below its
// lower limit and the third above its upper one.
TEST(SolverJoints, PrismaticLimitsCloserThanTwiceTheSlopLockTranslation)
{
    struct Case
    {
        float32 lower, upper;
        b2LimitState state;
    };
    const Case cases[] = {
        {0.5f, 0.509f, e_equalLimits},
        {0.5f, 0.511f, e_atLowerLimit},
        {-1.0f, 0.2f, e_atUpperLimit},
        {-1.0f, 1.0f, e_inactiveLimit},
    };
    for (const Case& c : cases)
    {
        JointRig rig(b2_staticBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(0.3f, 0));
        rig.b->m_linearVelocity.Set(3, 0);
        b2PrismaticJointDef jd;
        // Deliberately not of unit length. Used as it is, it would make the translation read 0.3 *
        // 2 = 0.6 instead of 0.3.
        jd.localAxisA.Set(2, 0);
        jd.enableLimit = true;
        jd.lowerTranslation = c.lower;
        jd.upperTranslation = c.upper;
        b2PrismaticJoint* joint = rig.Create<b2PrismaticJoint>(&jd);
        EXPECT_NEAR(joint->m_localXAxisA.x, 1.0f, 1e-6f) << "the axis is normalised";
        EXPECT_NEAR(joint->GetJointTranslation(), 0.3f, 1e-6f);
        b2SolverData data = rig.Data();
        joint->InitVelocityConstraints(data);
        EXPECT_EQ(joint->m_limitState, c.state) << c.upper - c.lower;
        joint->SolveVelocityConstraints(data);
        if (c.state == e_equalLimits)
        {
            EXPECT_NEAR(rig.velocities[1].v.x, 0.0f, 1e-4f) << "locked in translation";
        }
        else if (c.state == e_inactiveLimit)
        {
            EXPECT_NEAR(rig.velocities[1].v.x, 3.0f, 1e-4f) << "free along the axis";
        }
    }
}

// With neither a spring nor a motor, the wheel joint discards its stored impulses even though warm
// starting is on. Either one is enough to keep the impulse that holds the body on its line.
TEST(SolverJoints, WheelWithoutSpringOrMotorNeverWarmStarts)
{
    struct Case
    {
        float32 frequencyHz;
        bool motor;
        // Whether the seeded line impulse should still be there after initialisation.
        bool keeps;
    };
    const Case cases[] = {{0.0f, false, false}, {2.0f, false, true}, {0.0f, true, true}};
    for (const Case& c : cases)
    {
        JointRig rig(b2_staticBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(0, -1));
        b2WheelJointDef jd;
        jd.localAxisA.Set(0, 1);
        jd.frequencyHz = c.frequencyHz;
        jd.enableMotor = c.motor;
        jd.maxMotorTorque = 10;
        b2WheelJoint* joint = rig.Create<b2WheelJoint>(&jd);
        // Stands in for what an earlier step would have left, since a new joint would have nothing
        // to keep or discard.
        joint->m_impulse = 0.5f;
        joint->m_springImpulse = 0.25f;
        joint->m_motorImpulse = 0.125f;
        b2SolverData data = rig.Data(true);
        joint->InitVelocityConstraints(data);
        EXPECT_EQ(joint->m_impulse != 0.0f, c.keeps) << c.frequencyHz << " " << c.motor;
        if (!c.keeps)
        {
            EXPECT_EQ(joint->m_springImpulse, 0.0f);
            EXPECT_EQ(joint->m_motorImpulse, 0.0f);
            EXPECT_EQ(rig.velocities[1].v, b2Vec2(0, 0)) << "nothing is applied";
        }
    }
}

// Initialize must convert the world anchor and axis into each body's frame. Body A is turned by 90
// degrees at (2, 3): the anchor (2, 4) is (0, 1) away, which becomes (1, 0) once the rotation is
// undone, and the axis (0, 1) becomes (1, 0) in the same way.
TEST(SolverJoints, WheelDefinitionFromWorldAnchorAndAxis)
{
    auto world = MakeWorld();
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    b2Body* turned = AddBody(world.get(), b2_dynamicBody, b2Vec2(2, 3), nullptr, 1.5707964f);
    AddCircle(turned, 0.5f);
    b2WheelJointDef jd;
    jd.Initialize(turned, ground, b2Vec2(2, 4), b2Vec2(0, 1));
    EXPECT_NEAR(jd.localAxisA.x, 1.0f, 1e-6f);
    EXPECT_NEAR(jd.localAxisA.y, 0.0f, 1e-6f);
    EXPECT_NEAR(jd.localAnchorA.x, 1.0f, 1e-6f);
    EXPECT_NEAR(jd.localAnchorA.y, 0.0f, 1e-6f);
    // The ground body is unrotated at the origin, so its local anchor equals the world point.
    EXPECT_EQ(jd.localAnchorB, b2Vec2(2, 4));
    EXPECT_EQ(jd.bodyA, turned);
    EXPECT_EQ(jd.bodyB, ground);

    b2WheelJoint* joint = static_cast<b2WheelJoint*>(world->CreateJoint(&jd));
    // The angle is body B's minus body A's, 0 - 1.5707964, with nothing subtracted for the pose at
    // creation.
    EXPECT_NEAR(joint->GetJointAngle(), -1.5707964f, 1e-6f) << "no reference angle";
}

// Uses the wheel joint as a one-axis lock: the line constraint holds x while y stays free. This is
// the setup that is not warm started, so the line has to be held with impulses built from zero in
// each step.
TEST(SolverJoints, FrozenAxisWheelKeepsTheBodyOnItsLine)
{
    // The sideways part of gravity gives the constraint something to resist; with a purely
    // vertical pull, x would stay at 1 without any joint.
    auto world = MakeWorld(b2Vec2(3, -10));
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    b2Body* body = AddBody(world.get(), b2_dynamicBody, b2Vec2(1, 5));
    AddBox(body, 0.5f, 0.5f);
    b2WheelJointDef jd;
    jd.Initialize(ground, body, body->GetWorldCenter(), b2Vec2(0, 1));
    jd.collideConnected = true;
    // Zero turns the spring along the axis off, so the damping ratio below has no effect.
    jd.frequencyHz = 0.0f;
    jd.dampingRatio = 0.7f;
    world->CreateJoint(&jd);
    Steps(world.get(), 60);
    EXPECT_NEAR(body->GetPosition().x, 1.0f, 0.01f) << "x is frozen";
    EXPECT_LT(body->GetPosition().y, 1.0f) << "y falls freely";
}

// The joint keeps lengthA + ratio * lengthB constant, here 5 + 2 * 5 = 15. If A drops by 1,
// lengthA is 6 and lengthB must become 4.5, so B rises by 0.5.
TEST(SolverJoints, PulleyKeepsItsRatio)
{
    auto world = MakeWorld();
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    b2Body* left = AddBody(world.get(), b2_dynamicBody, b2Vec2(-2, 5));
    AddBox(left, 0.5f, 0.5f, 1.0f);
    b2Body* right = AddBody(world.get(), b2_dynamicBody, b2Vec2(2, 5));
    AddBox(right, 0.5f, 0.5f, 1.5f);
    b2PulleyJointDef jd;
    jd.bodyA = left;
    jd.bodyB = right;
    jd.groundAnchorA.Set(-2, 10);
    jd.groundAnchorB.Set(2, 10);
    jd.lengthA = 5.0f;
    jd.lengthB = 5.0f;
    jd.ratio = 2.0f;
    b2PulleyJoint* joint = static_cast<b2PulleyJoint*>(world->CreateJoint(&jd));
    (void)ground;
    Steps(world.get(), 100);
    float32 lengthA = b2Distance(left->GetPosition(), jd.groundAnchorA);
    float32 lengthB = b2Distance(right->GetPosition(), jd.groundAnchorB);
    EXPECT_NEAR(lengthA + 2.0f * lengthB, 15.0f, 0.02f);
    float32 movedA = left->GetPosition().y - 5.0f;
    float32 movedB = right->GetPosition().y - 5.0f;
    // Rules out a balanced pair, for which the ratio checks would hold without any motion.
    EXPECT_GT(fabsf(movedA), 0.5f) << "it moved";
    EXPECT_NEAR(movedB, -0.5f * movedA, 0.02f) << "B moves half as far as A, the other way";
    joint->ShiftOrigin(b2Vec2(1, 1));
    // Ground anchors are stored in world coordinates, so they move with the origin: (-2, 10) - (1,
    // 1) = (-3, 9).
    EXPECT_EQ(joint->m_groundAnchorA, b2Vec2(-3, 9));
}

// Couples a revolute and a prismatic joint so that angle + ratio * translation keeps its value
// from creation, which is 0 here. A turn of 1 radian must move the slider by -0.5. The end of the
// test covers definitions that CreateJoint has to refuse.
TEST(SolverJoints, GearKeepsItsRatio)
{
    auto world = MakeWorld(b2Vec2(0, 0));
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    b2Body* wheel1 = AddBody(world.get(), b2_dynamicBody, b2Vec2(-1, 0));
    AddCircle(wheel1, 0.5f);
    b2Body* slider = AddBody(world.get(), b2_dynamicBody, b2Vec2(2, 0));
    AddBox(slider, 0.5f, 0.25f);
    b2RevoluteJointDef rd;
    rd.bodyA = ground;
    rd.bodyB = wheel1;
    rd.localAnchorA.Set(-1, 0);
    b2Joint* revolute = world->CreateJoint(&rd);
    b2PrismaticJointDef pd;
    pd.bodyA = ground;
    pd.bodyB = slider;
    pd.localAnchorA.Set(2, 0);
    pd.localAxisA.Set(0, 1);
    b2Joint* prismatic = world->CreateJoint(&pd);

    b2GearJointDef gd;
    gd.bodyA = wheel1;
    gd.bodyB = slider;
    // The gear works on the two joints themselves, so they must exist before it is created.
    gd.joint1 = revolute;
    gd.joint2 = prismatic;
    gd.ratio = 2.0f;
    b2GearJoint* gear = static_cast<b2GearJoint*>(world->CreateJoint(&gd));
    ASSERT_NE(gear, nullptr);
    // The only source of motion in this world without gravity; the slider moves only because the
    // gear drives it.
    wheel1->m_angularVelocity = 3.0f;
    Steps(world.get(), 100);
    float32 angle = static_cast<b2RevoluteJoint*>(revolute)->GetJointAngle();
    float32 translation = static_cast<b2PrismaticJoint*>(prismatic)->GetJointTranslation();
    EXPECT_GT(fabsf(angle), 0.5f) << "it turned";
    EXPECT_NEAR(angle + 2.0f * translation, 0.0f, 0.01f);

    b2GearJointDef bad;
    bad.bodyA = wheel1;
    bad.bodyB = slider;
    bad.joint1 = revolute;
    // The bodies and the first joint are valid, so the refusal can only come from a gear being
    // used as the second joint.
    bad.joint2 = gear;
    LogCapture capture;
    EXPECT_EQ(world->CreateJoint(&bad), nullptr);
    EXPECT_EQ(capture.CountMessages("gear joint needs two revolute or prismatic joints", kLogTypeError), 1);
    // The base definition names no concrete joint type, so there is nothing to create.
    b2JointDef unknown;
    unknown.bodyA = wheel1;
    unknown.bodyB = slider;
    EXPECT_EQ(world->CreateJoint(&unknown), nullptr);
    // The revolute, prismatic and gear joints. The two refused definitions must leave nothing in
    // the world's list.
    EXPECT_EQ(world->GetJointCount(), 3);
}

// Dump prints source text that would rebuild the joint, so exact wording, field order and number
// format all count. The mouse joint prints a notice instead, and the revolute joint is checked
// only at chosen places.
TEST(SolverJoints, DumpWritesDefinitionText)
{
    JointRig rig(b2_staticBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(1, 0));
    b2DistanceJointDef distance;
    distance.length = 1.0f;
    // Both values are exact in binary, so the 15 printed decimals show no rounding digits.
    distance.localAnchorB.Set(0.5f, -2);
    b2Joint* joint = rig.Create<b2Joint>(&distance);
    // The printed text refers to bodies and joints by these indices. They are set by hand here,
    // and a call to Data() would overwrite the body ones with 0 and 1.
    rig.a->m_islandIndex = 3;
    rig.b->m_islandIndex = 4;
    joint->m_index = 7;
    testing::internal::CaptureStdout();
    joint->Dump();
    fflush(stdout);
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, "  b2DistanceJointDef jd;\n"
                    "  jd.bodyA = bodies[3];\n"
                    "  jd.bodyB = bodies[4];\n"
                    "  jd.collideConnected = bool(0);\n"
                    "  jd.localAnchorA.Set(0.000000000000000e+00f, 0.000000000000000e+00f);\n"
                    "  jd.localAnchorB.Set(5.000000000000000e-01f, -2.000000000000000e+00f);\n"
                    "  jd.length = 1.000000000000000e+00f;\n"
                    "  jd.frequencyHz = 0.000000000000000e+00f;\n"
                    "  jd.dampingRatio = 0.000000000000000e+00f;\n"
                    "  joints[7] = m_world->CreateJoint(&jd);\n");

    b2MouseJointDef target;
    b2Joint* mouse = rig.Create<b2Joint>(&target);
    testing::internal::CaptureStdout();
    mouse->Dump();
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mouse joint dumping is not supported.\n");

    b2RevoluteJointDef revolute;
    revolute.enableLimit = true;
    b2Joint* hinge = rig.Create<b2Joint>(&revolute);
    testing::internal::CaptureStdout();
    hinge->Dump();
    fflush(stdout);
    std::string hingeText = testing::internal::GetCapturedStdout();
    EXPECT_EQ(hingeText.find("  b2RevoluteJointDef jd;\n"), 0u);
    EXPECT_NE(hingeText.find("  jd.enableLimit = bool(1);\n"), std::string::npos);
    // Ties the last field to the closing line, so nothing may be printed between them. The joint
    // index was not set here and prints as 0.
    EXPECT_NE(hingeText.find("  jd.maxMotorTorque = 0.000000000000000e+00f;\n  joints[0]"), std::string::npos);
}

// Changing a motor or limit setting must wake a sleeping dynamic body, or the change would have no
// effect until something else woke it. The static body must remain asleep throughout.
TEST(SolverJoints, SettersWakeBothBodiesAndStaticOnesStayAsleep)
{
    JointRig rig(b2_staticBody, b2Vec2(0, 0), b2_dynamicBody, b2Vec2(1, 0));
    b2RevoluteJointDef rd;
    b2RevoluteJoint* revolute = rig.Create<b2RevoluteJoint>(&rd);
    b2PrismaticJointDef pd;
    b2PrismaticJoint* prismatic = rig.Create<b2PrismaticJoint>(&pd);
    b2WheelJointDef wd;
    b2WheelJoint* wheel = rig.Create<b2WheelJoint>(&wd);
    // Each entry takes all three joints and uses one, so setters of different joint types fit in
    // one array. The lambdas capture nothing, which lets them convert to plain function pointers.
    void (*setters[])(b2RevoluteJoint*, b2PrismaticJoint*, b2WheelJoint*) = {
        [](b2RevoluteJoint* r, b2PrismaticJoint*, b2WheelJoint*) { r->SetMotorSpeed(1); },
        [](b2RevoluteJoint* r, b2PrismaticJoint*, b2WheelJoint*) { r->EnableLimit(true); },
        [](b2RevoluteJoint*, b2PrismaticJoint* p, b2WheelJoint*) { p->SetMaxMotorForce(2); },
        [](b2RevoluteJoint*, b2PrismaticJoint* p, b2WheelJoint*) { p->SetLimits(-1, 1); },
        [](b2RevoluteJoint*, b2PrismaticJoint*, b2WheelJoint* w) { w->EnableMotor(true); },
    };
    for (auto setter : setters)
    {
        // Put back to sleep before each setter, so a wake-up can only come from the one under
        // test.
        rig.b->SetAwake(false);
        setter(revolute, prismatic, wheel);
        EXPECT_TRUE(rig.b->IsAwake());
        EXPECT_FALSE(rig.a->IsAwake());
    }
    rig.b->SetAwake(false);
    // The second setter in the table already turned this limit on, so the call changes nothing.
    // The check depends on the loop having run first.
    revolute->EnableLimit(true);
    EXPECT_FALSE(rig.b->IsAwake()) << "an unchanged limit flag wakes nothing";
}

} // namespace solver_joint_tests
