// Joint components on real bodies: creation rules, breaking, the joint kinds'
// settings and a few scenes stepped by the manager.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Physics2D/Effectors2D.h"
#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/tests/Physics2DFileAccess.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"
#include "Runtime/Physics2DSolver/b2Joint.h"
#include "Runtime/Physics2DSolver/b2MotorJoint.h"
#include "Runtime/Physics2DSolver/b2RevoluteJoint.h"
#include "Runtime/Physics2DSolver/b2WheelJoint.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace joint2d_tests
{
// As a break threshold this means unbreakable. A joint whose force and torque thresholds are both
// infinite is not kept on the manager's list of breakable joints.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Records "OnJointBreak2D" in arrival order.
class JointBreakProbe2D : public Dazaz::Component
{
    REGISTER_CLASS(JointBreakProbe2D, Component);

public:
    JointBreakProbe2D(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    // With every bit set the mask filters out no message, so the handler the fixture registers can
    // reach the probe.
    UInt32 GetMessageMask() override { return ~0u; }
    // Runs while the joint is still attached: it reads the joint's game object and name, so the
    // message has to arrive before the broken component is removed.
    void OnBreak(Joint2D* joint)
    {
        broken.push_back(joint);
        if (log != nullptr)
            log->push_back(joint->GetGameObject().GetName());
    }
    // Good for counting. A joint that broke is gone from its game object after the step, so these
    // pointers must not be dereferenced later.
    std::vector<Joint2D*> broken;
    // Optional and not owned. Several probes may share one vector, which makes the order of breaks
    // across different bodies visible; the vector has to stay alive while the probes can still
    // receive messages.
    std::vector<std::string>* log = nullptr;
};
// The id has to agree with the one the fixture passes to RegisterTestClass.
IMPLEMENT_REGISTER_CLASS(JointBreakProbe2D, 9930, 0);

// Puts the probe class and its break handler into the 2D physics test world, and adds short
// helpers for making bodies, attaching joints and stepping.
class Joint2DTest : public Physics2DWorldTest
{
protected:
    void RegisterTestClasses(TypeRegistry& registry) override { RegisterTestClass<JointBreakProbe2D>(registry, 9930); }
    void RegisterTestHandlers() override
    {
        // Naming Joint2D as the message's parameter class is what lets the handler take a Joint2D
        // pointer.
        RegisterMessageHandler<&JointBreakProbe2D::OnBreak>(kOnJointBreak2D, ENGINE_CLASS_RECORD(Joint2D));
    }
    // A dynamic body with a unit box at position.
    Rigidbody2D* Body(const char* name, const Vector3f& position)
    {
        // The last argument asks for a rigid body beside the box, which the query below relies on.
        BoxCollider2D* box = AddBox(name, position, Vector2f(1, 1), true);
        return box->GetGameObject().QueryComponent<Rigidbody2D>();
    }
    // Until SetConnectedBody is called, a joint made here ties the body to the solver's ground
    // body. A wheel joint is the exception: it builds no solver joint until it has a connected
    // body.
    template <class T> T* Joint(Rigidbody2D& body) { return Add<T>(body.GetGameObject()); }
    // Thresholds are checked as part of Simulate, so a single step is enough for an overloaded
    // joint to break and send its message.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Manager().Simulate();
    }
};

// Adding the joint, recreating it and enabling it again are separate chances to build, yet the
// warning is counted once over the whole sequence. The self-connected case in the next test
// differs: it warns again on each attempt.
TEST_F(Joint2DTest, AJointWithoutARigidbodyBuildsNothingAndWarnsOnce)
{
    // Declared before the joint is added, so that a warning given during the add is counted too.
    LogCapture log;
    GameObject* bare = MakeObject("bare", Vector3f(0, 0, 0));
    HingeJoint2D* hinge = Add<HingeJoint2D>(*bare);
    hinge->RecreateJoint(false);
    hinge->SetEnabled(false);
    hinge->SetEnabled(true);
    EXPECT_EQ(nullptr, hinge->GetSolverJoint());
    EXPECT_EQ(1, log.CountMessages("as it has no Rigidbody2D", kLogTypeWarning));
    EXPECT_EQ(0, World().GetJointCount());
}

// The joint is first added without a connected body, which gives no warning. SetConnectedBody
// makes the first failed attempt and RecreateJoint the second, hence two messages. With no solver
// joint left, both reaction getters must answer zero instead of reaching for one.
TEST_F(Joint2DTest, ASelfConnectedJointWarnsOnEveryCreationAndReadsZero)
{
    LogCapture log;
    Rigidbody2D* body = Body("self", Vector3f(0, 0, 0));
    HingeJoint2D* hinge = Joint<HingeJoint2D>(*body);
    hinge->SetConnectedBody(body->GetInstanceID());
    hinge->RecreateJoint(false);
    EXPECT_EQ(nullptr, hinge->GetSolverJoint());
    EXPECT_EQ(2, log.CountMessages("Cannot create 2D joint on 'self' as it connects to itself.", kLogTypeWarning));
    EXPECT_EQ(Vector2f(0, 0), hinge->GetReactionForce(0.02f));
    EXPECT_EQ(0.0f, hinge->GetReactionTorque(0.02f));
}

// With no connected body the connected anchor is a world position. The body stands at (2, 3)
// unrotated and unscaled, so the local anchor (0.5, 0) lands on (2.5, 3).
TEST_F(Joint2DTest, AnAutoConfiguredAnchorWithoutABodyIsTheAnchorsWorldPoint)
{
    Rigidbody2D* body = Body("a", Vector3f(2, 3, 0));
    HingeJoint2D* hinge = Joint<HingeJoint2D>(*body);
    hinge->SetAnchor(Vector2f(0.5f, 0));
    hinge->RecreateJoint(false);
    ASSERT_NE(nullptr, hinge->GetSolverJoint());
    EXPECT_EQ(Vector2f(2.5f, 3), hinge->GetConnectedAnchor());
    // The ground body takes the second slot of the solver joint, and the component's own body the
    // first.
    EXPECT_EQ(GetGroundBody2D(), hinge->GetSolverJoint()->GetBodyB());
}

TEST_F(Joint2DTest, AnAutoConfiguredAnchorOnAScaledBodyIsStoredUnscaled)
{
    Rigidbody2D* own = Body("own", Vector3f(0, 0, 0));
    Rigidbody2D* other = Body("other", Vector3f(4, 0, 0));
    // The scale is set before the bodies are connected, so the automatic anchor is measured
    // against the scaled body.
    other->GetGameObject().GetTransform()->SetLocalScale(Vector3f(2, 2, 1));
    HingeJoint2D* hinge = Joint<HingeJoint2D>(*own);
    // Connecting is enough to rebuild the joint and measure the anchor; no RecreateJoint call is
    // needed.
    hinge->SetConnectedBody(other->GetInstanceID());
    // The own origin is 4 to the left of the other body: (-4, 0) in its frame,
    // (-2, 0) before its scale.
    EXPECT_NEAR(-2.0f, hinge->GetConnectedAnchor().x, 1e-5f);
    EXPECT_NEAR(0.0f, hinge->GetConnectedAnchor().y, 1e-5f);
}

// The distance is configured automatically, so its value shows whether a rebuild took place. It
// reads 2 for y = 0 and y = -2, then 3 once the bob is at -3, then 4 once the anchor is at 1. The
// last move is on the connected body, so moving either end has to rebuild the joint.
TEST_F(Joint2DTest, MovingABodyThroughItsTransformRebuildsItsJoints)
{
    Rigidbody2D* anchor = Body("anchor", Vector3f(0, 0, 0));
    Rigidbody2D* bob = Body("bob", Vector3f(0, -2, 0));
    DistanceJoint2D* rod = Joint<DistanceJoint2D>(*bob);
    rod->SetConnectedBody(anchor->GetInstanceID());
    EXPECT_NEAR(2.0f, rod->GetDistance(), 1e-4f);
    bob->GetGameObject().GetTransform()->SetPosition(Vector3f(0, -3, 0));
    ASSERT_NE(nullptr, rod->GetSolverJoint());
    EXPECT_NEAR(3.0f, rod->GetDistance(), 1e-4f);
    anchor->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 1, 0));
    EXPECT_NEAR(4.0f, rod->GetDistance(), 1e-4f);
}

// The local anchor (1, 0) is multiplied by the transform's scale when the solver joint is built.
// At scale 1 the solver's anchor is at x = 1, at scale 2 it is at x = 2, while the component's own
// anchor setting is not touched by the test.
TEST_F(Joint2DTest, ScalingABodyThroughItsTransformRebuildsItsJointsAtTheScaledAnchor)
{
    Rigidbody2D* body = Body("scaled", Vector3f(0, 0, 0));
    HingeJoint2D* hinge = Joint<HingeJoint2D>(*body);
    hinge->SetAnchor(Vector2f(1, 0));
    hinge->RecreateJoint(false);
    ASSERT_NE(nullptr, hinge->GetSolverJoint());
    EXPECT_NEAR(1.0f, hinge->GetSolverJoint()->GetAnchorA().x, 1e-5f);
    // A scale change delivered on its own, without the pose bits.
    Transform& transform = *body->GetGameObject().GetTransform();
    // The quiet setter changes the scale without telling anyone, and the call after it delivers
    // the pending change with no extra bits added. The body has to react to the scale bit by
    // itself.
    transform.SetLocalScaleWithoutNotification(Vector3f(2, 2, 1));
    transform.SendPendingTransformChanged(0);
    ASSERT_NE(nullptr, hinge->GetSolverJoint());
    EXPECT_NEAR(2.0f, hinge->GetSolverJoint()->GetAnchorA().x, 1e-5f);
    EXPECT_NEAR(0.0f, hinge->GetSolverJoint()->GetAnchorA().y, 1e-5f);
}

// In each case the torque threshold is infinite, so the force threshold alone decides. Gravity
// pulls on the held body, so the joint has a reaction above zero after one step, and a threshold
// of 0 is exceeded.
TEST_F(Joint2DTest, BreakThresholdsCompareAsTheyStand)
{
    // Reaction torque of a fixed joint holding a body off the ground body.
    const struct
    {
        const char* what;
        float breakForce, breakTorque;
        bool breaks;
    } cases[] = {
        {"zero force breaks on any reaction", 0, kInfinity, true},
        {"infinite thresholds never break", kInfinity, kInfinity, false},
        {"a huge force does not break", 1e9f, kInfinity, false},
        // A NaN threshold counts as 0, like every other joint setting.
        {"a NaN force breaks as zero does", std::numeric_limits<float>::quiet_NaN(), kInfinity, true},
    };
    for (const auto& c : cases)
    {
        Rigidbody2D* body = Body(c.what, Vector3f(0, 0, 0));
        FixedJoint2D* joint = Joint<FixedJoint2D>(*body);
        JointBreakProbe2D* probe = Add<JointBreakProbe2D>(body->GetGameObject());
        // Both thresholds are in place before the first step, as that step already tests them.
        joint->SetBreakForce(c.breakForce);
        joint->SetBreakTorque(c.breakTorque);
        Steps(1);
        EXPECT_EQ(c.breaks ? 1u : 0u, probe->broken.size()) << c.what;
        // Breaking removes the component from its game object; it does not just disable it or drop
        // the solver joint.
        EXPECT_EQ(c.breaks, body->GetGameObject().QueryComponent<FixedJoint2D>() == nullptr) << c.what;
    }
}

// Breaking needs a reaction strictly greater than the threshold, and the torque is compared with
// its sign. The test first measures the reaction of a held body and then calls BreakJoints
// directly, so the value compared is the one just read, with no further step to change it.
TEST_F(Joint2DTest, AnEqualReactionOrANegativeTorqueDoesNotBreak)
{
    Rigidbody2D* body = Body("held", Vector3f(0, 0, 0));
    FixedJoint2D* joint = Joint<FixedJoint2D>(*body);
    joint->SetAnchor(Vector2f(1, 0));
    JointBreakProbe2D* probe = Add<JointBreakProbe2D>(body->GetGameObject());
    Steps(1);
    const float dt = 0.02f;
    const Vector2f force = joint->GetReactionForce(dt);
    const float torque = joint->GetReactionTorque(dt);
    // A zero reaction would make the equality check below prove nothing, so the test stops here in
    // that case.
    ASSERT_GT(std::sqrt(force.x * force.x + force.y * force.y), 0.0f);
    // Gravity at an anchor to the right turns the body clockwise: the joint
    // answers with a positive torque, so flip the anchor for a negative one.
    joint->SetBreakForce(std::sqrt(force.x * force.x + force.y * force.y));
    // The same dt as in the measurement is needed, because a reaction is worked out from the
    // solver's impulse and the step length. Force and threshold are then equal, and equal does not
    // break.
    Manager().BreakJoints(dt);
    EXPECT_TRUE(probe->broken.empty());
    joint->SetBreakForce(kInfinity);
    // A measured torque of 5 gives a threshold of 0 here, and one of -5 gives 1e9 until the branch
    // below lowers it. The zero is harmless for the positive case because the anchor is moved to
    // the other side before the next step.
    joint->SetBreakTorque(-torque < 0 ? 0 : 1e9f);
    if (torque < 0)
    {
        joint->SetBreakTorque(0);
        Manager().BreakJoints(dt);
        EXPECT_TRUE(probe->broken.empty()) << torque;
    }
    else
    {
        // With the anchor on the left, gravity turns the body the other way and the joint's torque
        // changes sign. It is far from zero but negative, so a threshold of 0 is not exceeded.
        joint->SetAnchor(Vector2f(-1, 0));
        Steps(1);
        ASSERT_LT(joint->GetReactionTorque(dt), 0.0f);
        joint->SetBreakTorque(0);
        Manager().BreakJoints(dt);
        EXPECT_TRUE(probe->broken.empty());
    }
    // Steps shorter than 0.0001 count as no time at all and give a zero reaction, which keeps the
    // division by the step length from blowing up. The limit itself, 0.0001, still gives a real
    // reaction.
    EXPECT_EQ(Vector2f(0, 0), joint->GetReactionForce(0.00009f));
    EXPECT_NE(Vector2f(0, 0), joint->GetReactionForce(0.0001f));
    joint->SetBreakForce(0);
    // The short step reads a reaction of 0, and 0 is not greater than the threshold 0. The call
    // with the normal dt then sees the real force and breaks the joint exactly once.
    Manager().BreakJoints(0.00009f);
    EXPECT_TRUE(probe->broken.empty());
    Manager().BreakJoints(dt);
    EXPECT_EQ(1u, probe->broken.size());
}

// The breakable list takes new joints at its front and is walked from there. A joint enters it
// when a threshold becomes finite and leaves it when both are infinite. The joint named "first" is
// registered last, so it breaks first.
TEST_F(Joint2DTest, TheLatestRegisteredJointBreaksFirstAndInfinityLeavesTheList)
{
    std::vector<std::string> order;
    Rigidbody2D* first = Body("first", Vector3f(0, 0, 0));
    Rigidbody2D* second = Body("second", Vector3f(5, 0, 0));
    FixedJoint2D* a = Joint<FixedJoint2D>(*first);
    FixedJoint2D* b = Joint<FixedJoint2D>(*second);
    Add<JointBreakProbe2D>(first->GetGameObject())->log = &order;
    Add<JointBreakProbe2D>(second->GetGameObject())->log = &order;
    b->SetBreakForce(0);
    a->SetBreakForce(0);
    EXPECT_EQ(a, Manager().GetBreakableJoints().next->owner);
    // Going to infinity and back takes the joint out and then puts it at the front again, so the
    // expected order comes from the latest registration and not from the order in which the joints
    // were made.
    a->SetBreakForce(kInfinity);
    EXPECT_EQ(b, Manager().GetBreakableJoints().next->owner);
    a->SetBreakForce(0);
    Steps(1);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), order);
}

// The joint speed is the second body's angular velocity minus the first's. The ground stands still
// and the wheel turns at -90, so the speed reads 0 - (-90) = 90, which matches the motor setting.
TEST_F(Joint2DTest, AMotorisedHingeTurnsAtItsMotorSpeed)
{
    Rigidbody2D* wheel = Body("wheel", Vector3f(0, 0, 0));
    // Without gravity the motor is the one thing driving the wheel.
    wheel->SetGravityScale(0);
    HingeJoint2D* hinge = Joint<HingeJoint2D>(*wheel);
    // Setting a motor also switches it on, which the next check confirms.
    hinge->SetMotor(JointMotor2D{90, 10000});
    EXPECT_TRUE(hinge->GetUseMotor());
    Steps(20);
    // The own body is the solver joint's first body: it turns against the
    // ground at minus the motor speed.
    EXPECT_NEAR(-90.0f, wheel->GetAngularVelocity(), 0.5f);
    EXPECT_NEAR(90.0f, hinge->GetJointSpeed(), 0.5f);
    EXPECT_EQ(0, hinge->GetLimitState());
    // Like the reactions, the motor torque reads 0 for a step below 0.0001.
    EXPECT_EQ(0.0f, hinge->GetMotorTorque(0.00005f));
}

// Limits given in the wrong order stay that way in the component, but the solver gets the smaller
// one as its lower limit. For (30, -30) the getters return 30 and -30, while the solver holds -30
// and 30 degrees, converted to radians.
TEST_F(Joint2DTest, HingeLimitsStoreAsGivenAndReachTheSolverOrdered)
{
    Rigidbody2D* body = Body("door", Vector3f(0, 0, 0));
    HingeJoint2D* hinge = Joint<HingeJoint2D>(*body);
    EXPECT_EQ(0.0f, hinge->GetLimits().m_LowerAngle);
    EXPECT_EQ(359.0f, hinge->GetLimits().m_UpperAngle);
    EXPECT_EQ(10000.0f, hinge->GetMotor().m_MaximumMotorForce);
    hinge->SetLimits(JointAngleLimits2D{30, -30});
    EXPECT_TRUE(hinge->GetUseLimits());
    EXPECT_EQ(30.0f, hinge->GetLimits().m_LowerAngle);
    EXPECT_EQ(-30.0f, hinge->GetLimits().m_UpperAngle);
    // The joint was live when the limits were set, so this checks the path that updates an
    // existing solver joint.
    auto* revolute = static_cast<b2RevoluteJoint*>(hinge->GetSolverJoint());
    ASSERT_NE(nullptr, revolute);
    EXPECT_FLOAT_EQ(-30 * 0.017453292f, revolute->m_lowerAngle);
    EXPECT_FLOAT_EQ(30 * 0.017453292f, revolute->m_upperAngle);
    hinge->RecreateJoint(false);
    // Recreating replaces the solver joint, so the pointer has to be fetched again. The same
    // ordering must hold when the limits come in at creation.
    revolute = static_cast<b2RevoluteJoint*>(hinge->GetSolverJoint());
    EXPECT_FLOAT_EQ(-30 * 0.017453292f, revolute->m_lowerAngle);
    // Unlike the limits, motor values are clamped in the component itself: the speed to 1000000
    // and a negative maximum force to 0.
    hinge->SetMotor(JointMotor2D{2000000, -5});
    EXPECT_EQ(1000000.0f, hinge->GetMotor().m_MotorSpeed);
    EXPECT_EQ(0.0f, hinge->GetMotor().m_MaximumMotorForce);
}

// The reference angle is the connected body's rotation relative to the own body, measured in
// SetConnectedBody. Disabling and enabling rebuilds the solver joint but keeps the stored 90,
// although b has turned back to 0 in between.
TEST_F(Joint2DTest, AFixedJointKeepsItsReferenceAngleUntilANewBodyIsConnected)
{
    Rigidbody2D* a = Body("a", Vector3f(0, 0, 0));
    Rigidbody2D* b = Body("b", Vector3f(2, 0, 0));
    b->SetRotation(90);
    FixedJoint2D* joint = Joint<FixedJoint2D>(*a);
    joint->SetConnectedBody(b->GetInstanceID());
    EXPECT_NEAR(90.0f, joint->GetReferenceAngle(), 1e-3f);
    joint->SetEnabled(false);
    b->SetRotation(0);
    joint->SetEnabled(true);
    EXPECT_NEAR(90.0f, joint->GetReferenceAngle(), 1e-3f);
    // Setting the body that is already connected counts as a new connection and measures again,
    // which now gives 0.
    joint->SetConnectedBody(b->GetInstanceID());
    EXPECT_NEAR(0.0f, joint->GetReferenceAngle(), 1e-3f);
    joint->SetDampingRatio(1.5f);
    EXPECT_EQ(1.0f, joint->GetDampingRatio());
}

// Distances are held between 0.005 and 1000000. The lower bound keeps the length above zero, where
// a joint would have no direction to act along.
TEST_F(Joint2DTest, DistanceSettingsClampAndMaxDistanceOnlyHoldsABodyWithin)
{
    Rigidbody2D* anchor = Body("anchor", Vector3f(0, 0, 0));
    // A static anchor stays at the origin, so the bob's distance from the origin equals the length
    // of the rope.
    anchor->SetBodyType(kRigidbodyType2DStatic);
    Rigidbody2D* bob = Body("bob", Vector3f(0, -2, 0));
    DistanceJoint2D* rope = Joint<DistanceJoint2D>(*bob);
    const struct
    {
        float given, stored;
    } distances[] = {{0, 0.005f}, {2e6f, 1e6f}, {3, 3}};
    for (const auto& d : distances)
    {
        rope->SetDistance(d.given);
        EXPECT_EQ(d.stored, rope->GetDistance()) << d.given;
    }
    rope->SetConnectedBody(anchor->GetInstanceID());
    // Auto-configured at creation: the current anchor distance.
    EXPECT_NEAR(2.0f, rope->GetDistance(), 1e-4f);
    EXPECT_EQ(e_distanceJoint, rope->GetSolverJoint()->GetType());
    // The two modes use different solver joint types, so changing the flag has to replace the
    // solver joint and not just update it.
    rope->SetMaxDistanceOnly(true);
    EXPECT_EQ(e_ropeJoint, rope->GetSolverJoint()->GetType());
    // With automatic configuration left on, a later rebuild would measure the distance again and
    // overwrite the 1.5.
    rope->SetAutoConfigureDistance(false);
    rope->SetDistance(1.5f);
    // The bob starts 2 away, beyond the limit, so it is first pulled in and then hangs on the
    // rope. The upper check allows a little solver slack, and the lower one shows that gravity
    // keeps the rope nearly taut. At 1.5 the two unit boxes do not touch.
    Steps(60);
    const Vector2f p = bob->GetPosition();
    EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y), 1.5f + 0.02f);
    EXPECT_GT(std::sqrt(p.x * p.x + p.y * p.y), 1.3f);
}

// A target joint has no second body: it pulls its own body towards a world point. Gravity is off,
// so the spring has no load that would leave the body resting below the target.
TEST_F(Joint2DTest, ATargetJointDragsItsBodyToTheTarget)
{
    LogCapture log;
    Rigidbody2D* body = Body("dragged", Vector3f(3, 4, 0));
    body->SetGravityScale(0);
    TargetJoint2D* target = Joint<TargetJoint2D>(*body);
    // Resetting on a live body takes the target from the body's position, here (3, 4).
    target->ResetFromContext();
    EXPECT_EQ(Vector2f(3, 4), target->GetTarget());
    // Turned off before the target is set, so the new point is not measured again from the
    // transform.
    target->SetAutoConfigureTarget(false);
    target->SetTarget(Vector2f(5, 4));
    Steps(120);
    EXPECT_NEAR(5.0f, body->GetPosition().x, 0.05f);
    EXPECT_NEAR(4.0f, body->GetPosition().y, 0.05f);
    // Both setters are refused with a warning, so the connected body stays null and the collision
    // flag stays true.
    target->SetConnectedBody(body->GetInstanceID());
    target->SetEnableCollision(false);
    EXPECT_EQ(nullptr, target->GetConnectedBody());
    EXPECT_TRUE(target->GetEnableCollision());
    EXPECT_EQ(1, log.CountMessages("The connected body for the 'TargetJoint2D' type cannot be set.", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("The enable collision flag for the 'TargetJoint2D' type cannot be changed.",
                                   kLogTypeWarning));
}

// The hinge sits on a, but its solver joint has to go as soon as b is deactivated, as the solver
// joint refers to both bodies. The component itself lives on without one.
TEST_F(Joint2DTest, DestroyingAnAttachedBodyLeavesNoDanglingSolverJoint)
{
    Rigidbody2D* a = Body("a", Vector3f(0, 0, 0));
    Rigidbody2D* b = Body("b", Vector3f(1, 0, 0));
    HingeJoint2D* hinge = Joint<HingeJoint2D>(*a);
    hinge->SetConnectedBody(b->GetInstanceID());
    ASSERT_NE(nullptr, hinge->GetSolverJoint());
    b->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(nullptr, hinge->GetSolverJoint());
    EXPECT_EQ(0, World().GetJointCount());
    // Without a solver joint the setter can only store its values, and the angle getter has to
    // answer 0.
    hinge->SetMotor(JointMotor2D{10, 10});
    EXPECT_EQ(0.0f, hinge->GetJointAngle());
}

// Objects that belong to no game object are written and read back, so this covers stored values
// alone, without bodies or solver joints. The break torque is not set, so its infinite default has
// to survive the file as well.
TEST_F(Joint2DTest, StoredHingeAndDistanceJointsLoadTheirValues)
{
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    ScopedObject<HingeJoint2D> hinge;
    // Reset comes before the setters, because it puts the defaults in and would undo them.
    hinge->Reset();
    hinge->SetMotor(JointMotor2D{45, 300});
    hinge->SetLimits(JointAngleLimits2D{-10, 20});
    hinge->SetBreakForce(7);
    hinge->SetAnchor(Vector2f(1, 2));
    ScopedObject<DistanceJoint2D> distance;
    distance->Reset();
    distance->SetDistance(4);
    distance->SetMaxDistanceOnly(true);
    distance->SetAutoConfigureDistance(false);
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {{3, hinge.object}, {4, distance.object}}));
    physics2d_file::FileReader file;
    ASSERT_EQ(0, file.Open(path));
    ScopedObject<HingeJoint2D> readHinge;
    file.Read(3, *readHinge);
    EXPECT_EQ(45.0f, readHinge->GetMotor().m_MotorSpeed);
    EXPECT_EQ(300.0f, readHinge->GetMotor().m_MaximumMotorForce);
    EXPECT_EQ(-10.0f, readHinge->GetLimits().m_LowerAngle);
    EXPECT_EQ(20.0f, readHinge->GetLimits().m_UpperAngle);
    EXPECT_TRUE(readHinge->GetUseMotor());
    EXPECT_TRUE(readHinge->GetUseLimits());
    EXPECT_EQ(7.0f, readHinge->GetBreakForce());
    EXPECT_EQ(kInfinity, readHinge->GetBreakTorque());
    EXPECT_EQ(Vector2f(1, 2), readHinge->GetAnchor());
    EXPECT_TRUE(readHinge->GetAutoConfigureConnectedAnchor());
    ScopedObject<DistanceJoint2D> readDistance;
    file.Read(4, *readDistance);
    EXPECT_EQ(4.0f, readDistance->GetDistance());
    EXPECT_TRUE(readDistance->GetMaxDistanceOnly());
    EXPECT_FALSE(readDistance->GetAutoConfigureDistance());
    // The distance joint does not configure its connected anchor by default, whereas the hinge
    // above does.
    EXPECT_FALSE(readDistance->GetAutoConfigureConnectedAnchor());
}
// Each kind has its own ranges and defaults, and they are easy to mix up. An upper slider limit
// below the lower one is raised to it, so (5, 2) becomes (5, 5), while a hinge keeps reversed
// limits as they were given.
TEST_F(Joint2DTest, SliderSpringWheelFrictionAndRelativeSettingsClampAsStored)
{
    Rigidbody2D* body = Body("kinds", Vector3f(0, 0, 0));
    SliderJoint2D* slider = Joint<SliderJoint2D>(*body);
    EXPECT_FALSE(slider->GetAutoConfigureConnectedAnchor());
    EXPECT_TRUE(slider->GetAutoConfigureAngle());
    slider->SetLimits(JointTranslationLimits2D{5, 2});
    EXPECT_EQ(5.0f, slider->GetLimits().m_LowerTranslation);
    EXPECT_EQ(5.0f, slider->GetLimits().m_UpperTranslation);
    EXPECT_TRUE(slider->GetUseLimits());
    SpringJoint2D* spring = Joint<SpringJoint2D>(*body);
    spring->SetDistance(0.001f);
    EXPECT_EQ(0.005f, spring->GetDistance());
    FrictionJoint2D* friction = Joint<FrictionJoint2D>(*body);
    EXPECT_EQ(1.0f, friction->GetMaxForce());
    EXPECT_EQ(1.0f, friction->GetMaxTorque());
    // Negative limits on force become 0, which leaves the friction joint with no force to apply.
    friction->SetMaxForce(-3);
    EXPECT_EQ(0.0f, friction->GetMaxForce());
    WheelJoint2D* wheel = Joint<WheelJoint2D>(*body);
    EXPECT_EQ(nullptr, wheel->GetSolverJoint()) << "a wheel needs a connected body";
    // The motor is held to its ranges as it is set, as the hinge's is, and
    // a live wheel gets the held values.
    wheel->SetMotor(JointMotor2D{5000000, 1});
    EXPECT_EQ(1000000.0f, wheel->GetMotor().m_MotorSpeed);
    // The setter has already clamped the speed, so the consistency check must find nothing to
    // change.
    wheel->CheckConsistency();
    EXPECT_EQ(1000000.0f, wheel->GetMotor().m_MotorSpeed);
    Rigidbody2D* tyre = Body("tyre", Vector3f(0, -1, 0));
    wheel->SetConnectedBody(tyre->GetInstanceID());
    wheel->RecreateJoint(false);
    ASSERT_NE(nullptr, wheel->GetSolverJoint());
    // NaN becomes 0 and 1e30 becomes 1000000. Both the component and the running solver joint have
    // to show the clamped values; a NaN passed to the solver would spread into the bodies'
    // velocities.
    wheel->SetMotor(JointMotor2D{std::numeric_limits<float>::quiet_NaN(), 1e30f});
    EXPECT_EQ(0.0f, wheel->GetMotor().m_MotorSpeed);
    EXPECT_EQ(1000000.0f, wheel->GetMotor().m_MaximumMotorForce);
    EXPECT_EQ(0.0f, static_cast<b2WheelJoint*>(wheel->GetSolverJoint())->m_motorSpeed);
    EXPECT_EQ(1000000.0f, static_cast<b2WheelJoint*>(wheel->GetSolverJoint())->m_maxMotorTorque);
    RelativeJoint2D* relative = Joint<RelativeJoint2D>(*body);
    // The component works in degrees and the solver in radians, so 90 has to reach the solver
    // joint as about 1.5708.
    relative->SetAngularOffset(90);
    EXPECT_NEAR(90.0f, relative->GetAngularOffset(), 1e-4f);
    ASSERT_NE(nullptr, relative->GetSolverJoint());
    EXPECT_NEAR(1.5707963f, static_cast<b2MotorJoint*>(relative->GetSolverJoint())->GetAngularOffset(), 1e-6f);
    relative->SetCorrectionScale(2);
    EXPECT_EQ(1.0f, relative->GetCorrectionScale());
}

// The slider's axis runs from the anchor to the connected anchor and is measured when the joint is
// created. From (0, 0) to (0, 3) it points along y, which is 90 degrees.
TEST_F(Joint2DTest, TheSliderMeasuresItsAxisAndMovesAlongIt)
{
    Rigidbody2D* carriage = Body("carriage", Vector3f(0, 0, 0));
    // The axis is vertical, so gravity would otherwise act straight against the motor.
    carriage->SetGravityScale(0);
    SliderJoint2D* slider = Joint<SliderJoint2D>(*carriage);
    // The connected anchor in world space above the anchor: the axis points up.
    slider->SetConnectedAnchor(Vector2f(0, 3));
    slider->RecreateJoint(false);
    EXPECT_NEAR(90.0f, slider->GetAngle(), 1e-3f);
    slider->SetMotor(JointMotor2D{2, 10000});
    Steps(10);
    EXPECT_NEAR(2.0f, slider->GetJointSpeed(), 0.01f);
    // The joint leaves no freedom across its axis, so the motor must not give the carriage any
    // sideways speed.
    EXPECT_NEAR(0.0f, carriage->GetVelocity().x, 1e-3f);
}

// Slider data as older versions stored it.
struct StoredSlider
{
    static const char* GetTypeString() { return "SliderJoint2D"; }
    // Written as the version of the stored data, which decides which upgrade steps the loader
    // applies.
    int version = 1;
    float angle = 0;
    float speed = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(angle, "m_Angle");
        JointMotor2D motor{speed, 1};
        transfer.Transfer(motor, "m_Motor");
        // Stored as true in each case, so a loaded false can only come from the upgrade.
        bool autoAngle = true;
        transfer.Transfer(autoAngle, "m_AutoConfigureAngle");
    }
};

// The same stored values, angle 0 and speed 180, are read under three versions. Version 1 turns
// the angle into -90 and keeps the speed. Version 3 scales the speed by pi / 180, to about 3.14,
// and turns automatic angles off. Version 4 takes everything as it stands.
TEST_F(Joint2DTest, StoredSliderVersionsUpgradeTheirAngleAndMotor)
{
    const struct
    {
        int version;
        float angle, speed;
        bool autoAngle;
    } cases[] = {{1, -90, 180, true}, {3, 0, 180 * 0.017453292f, false}, {4, 0, 180, true}};
    for (const auto& c : cases)
    {
        TempFolder folder;
        const std::string path = folder.path() + "/level0";
        StoredSlider stored;
        stored.version = c.version;
        stored.speed = 180;
        TypeTree tree(kMemTypeTree);
        ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {}, {physics2d_file::StandIn(5, 234, stored, tree)}));
        physics2d_file::FileReader file;
        ASSERT_EQ(0, file.Open(path));
        ScopedObject<SliderJoint2D> slider;
        // The file holds just three of the slider's fields, so the defaults go in first to give
        // the others known values.
        slider->Reset();
        file.Read(5, *slider);
        EXPECT_EQ(c.angle, slider->GetAngle()) << c.version;
        EXPECT_FLOAT_EQ(c.speed, slider->GetMotor().m_MotorSpeed) << c.version;
        EXPECT_EQ(c.autoAngle, slider->GetAutoConfigureAngle()) << c.version;
    }
}

// Version-3 hinge data with the old collision flag name.
struct StoredHinge
{
    static const char* GetTypeString() { return "HingeJoint2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        bool collide = true;
        transfer.Transfer(collide, "m_CollideConnected");
        // The flag takes a single byte, so the stream is padded before the next field.
        transfer.Align();
        bool autoAnchor = true;
        transfer.Transfer(autoAnchor, "m_AutoConfigureConnectedAnchor");
    }
};

// The flag stored under the name m_CollideConnected has to arrive as the enable-collision setting.
// Automatic anchors are stored as true and are also the hinge's default, so the false read back
// shows that the upgrade clears them.
TEST_F(Joint2DTest, OldJointDataRenamesTheCollisionFlagAndDropsAutoConfiguration)
{
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    StoredHinge stored;
    TypeTree tree(kMemTypeTree);
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {}, {physics2d_file::StandIn(5, 233, stored, tree)}));
    physics2d_file::FileReader file;
    ASSERT_EQ(0, file.Open(path));
    ScopedObject<HingeJoint2D> hinge;
    hinge->Reset();
    file.Read(5, *hinge);
    EXPECT_TRUE(hinge->GetEnableCollision());
    EXPECT_FALSE(hinge->GetAutoConfigureConnectedAnchor());
}

// Cloning a rig gives each joint of the clone the clone's own connected body
// and keeps the colliders' shapes and shared material.
TEST_F(Joint2DTest, ACloneConnectsEveryJointKindToItsOwnBody)
{
    Rigidbody2D* rig = Body("rig", Vector3f(0, 0, 0));
    Rigidbody2D* weight = Body("weight", Vector3f(0, -2, 0));
    // Being a child of the rig makes the weight part of what is cloned. That is why references to
    // it can be redirected to the copy instead of staying on the original.
    weight->GetGameObject().GetTransform()->SetParent(rig->GetGameObject().GetTransform(), true);
    std::vector<Joint2D*> joints = {Joint<SpringJoint2D>(*rig), Joint<RelativeJoint2D>(*rig), Joint<WheelJoint2D>(*rig),
                                    Joint<FrictionJoint2D>(*rig), Joint<FixedJoint2D>(*rig)};
    for (Joint2D* joint : joints)
        joint->SetConnectedBody(weight->GetInstanceID());
    // A target that follows its transform would be measured again by the
    // clone's joint; a fixed one is carried.
    TargetJoint2D* target = Joint<TargetJoint2D>(*rig);
    target->SetAutoConfigureTarget(false);
    target->SetTarget(Vector2f(3, 4));
    // The material belongs to no game object, so cloning leaves it shared: the clone's collider
    // has to point at this same object. The test also has to delete it itself.
    PhysicsMaterial2D* material = CreateObject<PhysicsMaterial2D>();
    material->Reset();
    GameObject& shapes = weight->GetGameObject();
    Add<CircleCollider2D>(shapes)->SetRadius(0.75f);
    Add<CapsuleCollider2D>(shapes)->SetSharedMaterial(PPtr<PhysicsMaterial2D>(material));
    Add<EdgeCollider2D>(shapes);

    auto* clone = static_cast<GameObject*>(CloneObject(rig->GetGameObject()));
    ASSERT_NE(nullptr, clone);
    GameObject& cloneWeight = clone->GetTransform()->GetChild(0).GetGameObject();
    Rigidbody2D* cloneBody = cloneWeight.QueryComponent<Rigidbody2D>();
    ASSERT_NE(nullptr, cloneBody);
    int connected = 0;
    // Walks all components of the clone. The target joint has no connected body and is skipped, so
    // the five joints made in the list above are the ones counted.
    for (int i = 0; i < clone->GetComponentCount(); ++i)
        if (auto* joint = dynamic_cast<Joint2D*>(clone->GetComponentPtrAtIndex(i));
            joint != nullptr && joint->GetConnectedBody() != nullptr)
        {
            EXPECT_EQ(cloneBody, joint->GetConnectedBody()) << i;
            ++connected;
        }
    // Without the count the loop would also pass if cloning had dropped the joints or their
    // connections.
    EXPECT_EQ(5, connected);
    ASSERT_NE(nullptr, clone->QueryComponent<TargetJoint2D>());
    EXPECT_EQ(Vector2f(3, 4), clone->QueryComponent<TargetJoint2D>()->GetTarget());
    EXPECT_EQ(0.75f, cloneWeight.QueryComponent<CircleCollider2D>()->GetRadius());
    EXPECT_EQ(material, cloneWeight.QueryComponent<CapsuleCollider2D>()->GetSharedMaterial().Get());
    EXPECT_NE(nullptr, cloneWeight.QueryComponent<EdgeCollider2D>());
    // The clone goes before the material, as its capsule collider still refers to it.
    DestroyGameObjectHierarchy(*clone);
    Object::Delete(material);
}

// Damaged stored values, as a file past the setters' checks may hold them.
struct DamagedSlider
{
    static const char* GetTypeString() { return "SliderJoint2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Version 4 data is taken over without an upgrade step, so what changes on loading is the
        // work of the range checks alone.
        transfer.SetVersion(4);
        float angle = 5e7f;
        transfer.Transfer(angle, "m_Angle");
        JointMotor2D motor{-3e7f, -1};
        transfer.Transfer(motor, "m_Motor");
        // The upper limit lies below the lower one, so it is raised to 4, as the setter would do.
        JointTranslationLimits2D limits{4, -2};
        transfer.Transfer(limits, "m_TranslationLimits");
    }
};
struct DamagedTarget
{
    static const char* GetTypeString() { return "TargetJoint2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // A target joint has this flag fixed to true, so a stored false must not survive loading.
        bool collide = false;
        transfer.Transfer(collide, "m_EnableCollision");
        transfer.Align();
        Physics2DStoredVector2 target;
        // One bad component is enough to discard the whole point: the target loads as (0, 0), and
        // the valid y of 1 is lost too.
        target.x = std::numeric_limits<float>::quiet_NaN();
        target.y = 1;
        transfer.Transfer(target, "m_Target");
        float maxForce = -5, damping = 3, frequency = 2e7f;
        transfer.Transfer(maxForce, "m_MaxForce");
        transfer.Transfer(damping, "m_DampingRatio");
        transfer.Transfer(frequency, "m_Frequency");
    }
};
struct DamagedPointEffector
{
    static const char* GetTypeString() { return "PointEffector2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The magnitudes are cut to 1000000 and -1000000 with their signs kept. The distance scale
        // is raised from 0 to 0.0001, so it stays positive.
        float magnitude = 5e6f, variation = -5e6f, scale = 0;
        transfer.Transfer(magnitude, "m_ForceMagnitude");
        transfer.Transfer(variation, "m_ForceVariation");
        transfer.Transfer(scale, "m_DistanceScale");
        // Out-of-range choices are replaced too: source 7 and target 2 both load as 0, and mode 9
        // loads as 2.
        int source = 7, target = 2, mode = 9;
        transfer.Transfer(source, "m_ForceSource");
        transfer.Transfer(target, "m_ForceTarget");
        transfer.Transfer(mode, "m_ForceMode");
        float drag = -1, angularDrag = 3e6f;
        transfer.Transfer(drag, "m_Drag");
        transfer.Transfer(angularDrag, "m_AngularDrag");
    }
};

// Stored float fields of one class, by name, for damaged files.
template <const char* kType> struct DamagedFloats
{
    static const char* GetTypeString() { return kType; }
    // Pairs of field name and value, written in this order. The names have to match the stored
    // field names of the class exactly.
    std::vector<std::pair<const char*, float>> fields;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Taken by non-const reference because Transfer works on the value in place, whether it
        // reads or writes.
        for (auto& field : fields)
            transfer.Transfer(field.second, field.first);
    }
};
// These names are arrays at namespace scope because a string literal cannot be a template
// argument; the address of a static array can.
constexpr char kFixedJoint2D[] = "FixedJoint2D";
constexpr char kFrictionJoint2D[] = "FrictionJoint2D";
constexpr char kRelativeJoint2D[] = "RelativeJoint2D";
constexpr char kAreaEffector2D[] = "AreaEffector2D";
constexpr char kBuoyancyEffector2D[] = "BuoyancyEffector2D";
constexpr char kPhysicsMaterial2D[] = "PhysicsMaterial2D";
constexpr char kPlatformEffector2D[] = "PlatformEffector2D";
constexpr char kEdgeCollider2D[] = "EdgeCollider2D";

// Loads files through the persistent manager, as a scene would, where the tests above read single
// objects directly.
class Joint2DLoadTest : public Joint2DTest
{
protected:
    void SetUp() override
    {
        Joint2DTest::SetUp();
        // The manager has to exist before a test loads its file.
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // Set up in reverse: the loaded objects go first, while the manager and the physics world
        // they are tied to still exist.
        DeleteLoadedSceneObjects(loaded);
        CleanupPersistentManager();
        Joint2DTest::TearDown();
    }
    // A member and not a local, so TearDown can delete the objects even when a failed ASSERT
    // leaves the test early.
    std::vector<Object*> loaded;
};

// Loaded as a scene is, each component's consistency check holds the
// damaged values to its ranges before it wakes.
TEST_F(Joint2DLoadTest, ALoadedFilesDamagedValuesAreHeldToTheirRanges)
{
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    DamagedSlider slider;
    DamagedTarget target;
    DamagedPointEffector point;
    TypeTree sliderTree(kMemTypeTree), targetTree(kMemTypeTree), pointTree(kMemTypeTree);
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {},
                                                 {physics2d_file::StandIn(5, 234, slider, sliderTree),
                                                  physics2d_file::StandIn(6, 257, target, targetTree),
                                                  physics2d_file::StandIn(7, 250, point, pointTree)}));
    // The results come back in the order of these ids, which the indices below depend on.
    const SInt64 locals[] = {5, 6, 7};
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 3);
    ASSERT_EQ(3u, loaded.size());
    // The types are checked before the static casts, which would not notice a wrong class.
    ASSERT_TRUE(loaded[0] != nullptr && loaded[0]->Is<SliderJoint2D>());
    ASSERT_TRUE(loaded[1] != nullptr && loaded[1]->Is<TargetJoint2D>());
    ASSERT_TRUE(loaded[2] != nullptr && loaded[2]->Is<PointEffector2D>());

    const SliderJoint2D& s = *static_cast<SliderJoint2D*>(loaded[0]);
    EXPECT_EQ(1e6f, s.GetAngle());
    EXPECT_EQ(-1e6f, s.GetMotor().m_MotorSpeed);
    EXPECT_EQ(0.0f, s.GetMotor().m_MaximumMotorForce);
    EXPECT_EQ(4.0f, s.GetLimits().m_LowerTranslation);
    EXPECT_EQ(4.0f, s.GetLimits().m_UpperTranslation);

    const TargetJoint2D& j = *static_cast<TargetJoint2D*>(loaded[1]);
    EXPECT_TRUE(j.GetEnableCollision());
    EXPECT_EQ(Vector2f(0, 0), j.GetTarget());
    EXPECT_EQ(0.0f, j.GetMaxForce());
    EXPECT_EQ(1.0f, j.GetDampingRatio());
    EXPECT_EQ(1e6f, j.GetFrequency());

    const PointEffector2D& p = *static_cast<PointEffector2D*>(loaded[2]);
    EXPECT_EQ(1e6f, p.GetForceMagnitude());
    EXPECT_EQ(-1e6f, p.GetForceVariation());
    EXPECT_EQ(0.0001f, p.GetDistanceScale());
    EXPECT_EQ(0, p.GetForceSource());
    EXPECT_EQ(0, p.GetForceTarget());
    EXPECT_EQ(2, p.GetForceMode());
    EXPECT_EQ(0.0f, p.GetDrag());
    EXPECT_EQ(1e6f, p.GetAngularDrag());
}

// More kinds the same way: what a damaged file holds beyond the ranges is
// held to them as the loader checks each object.
TEST_F(Joint2DLoadTest, MoreKindsOfDamagedValuesAreHeldToTheirRanges)
{
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DamagedFloats<kFixedJoint2D> fixed{{{"m_DampingRatio", 4}, {"m_Frequency", -1}}};
    DamagedFloats<kFrictionJoint2D> friction{{{"m_MaxForce", 2e7f}, {"m_MaxTorque", -2}}};
    DamagedFloats<kRelativeJoint2D> relative{
        {{"m_MaxForce", -1}, {"m_MaxTorque", 3e6f}, {"m_CorrectionScale", 2}, {"m_AngularOffset", nan}}};
    DamagedFloats<kAreaEffector2D> area{
        {{"m_ForceAngle", 720}, {"m_ForceMagnitude", -2e6f}, {"m_Drag", -3}, {"m_AngularDrag", 2e6f}}};
    DamagedFloats<kBuoyancyEffector2D> buoyancy{
        {{"m_SurfaceLevel", 5e6f}, {"m_Density", -1}, {"m_FlowAngle", -720}, {"m_FlowVariation", -5e6f}}};
    DamagedFloats<kPhysicsMaterial2D> material{{{"friction", -0.5f}, {"bounciness", 2e5f}}};
    DamagedFloats<kPlatformEffector2D> platform{
        {{"m_RotationalOffset", nan}, {"m_SurfaceArc", 400}, {"m_SideArc", -std::numeric_limits<float>::infinity()}}};
    DamagedFloats<kEdgeCollider2D> edge{{{"m_EdgeRadius", -2}}};
    // One type tree for each stored class, since the classes have different fields.
    TypeTree trees[8] = {TypeTree(kMemTypeTree), TypeTree(kMemTypeTree), TypeTree(kMemTypeTree),
                         TypeTree(kMemTypeTree), TypeTree(kMemTypeTree), TypeTree(kMemTypeTree),
                         TypeTree(kMemTypeTree), TypeTree(kMemTypeTree)};
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(
        path, {},
        {physics2d_file::StandIn(5, 255, fixed, trees[0]), physics2d_file::StandIn(6, 256, friction, trees[1]),
         physics2d_file::StandIn(7, 254, relative, trees[2]), physics2d_file::StandIn(8, 249, area, trees[3]),
         physics2d_file::StandIn(9, 253, buoyancy, trees[4]), physics2d_file::StandIn(10, 62, material, trees[5]),
         physics2d_file::StandIn(11, 251, platform, trees[6]), physics2d_file::StandIn(12, 68, edge, trees[7])}));
    // Has to list the ids in the order in which the objects are cast below: index 0 is the fixed
    // joint with id 5, index 7 the edge collider with id 12.
    const SInt64 locals[] = {5, 6, 7, 8, 9, 10, 11, 12};
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 8);
    ASSERT_EQ(8u, loaded.size());
    // The table below dereferences the objects while it is being built, so a null has to end the
    // test here.
    for (Object* object : loaded)
        ASSERT_NE(nullptr, object);
    // One getter's result beside the value expected of it, with a label that tells a failure in
    // the shared loop apart from the others.
    struct Read
    {
        const char* field;
        float value, expected;
    };
    const auto& f = *static_cast<FixedJoint2D*>(loaded[0]);
    const auto& r = *static_cast<FrictionJoint2D*>(loaded[1]);
    const auto& j = *static_cast<RelativeJoint2D*>(loaded[2]);
    const auto& a = *static_cast<AreaEffector2D*>(loaded[3]);
    const auto& b = *static_cast<BuoyancyEffector2D*>(loaded[4]);
    const auto& m = *static_cast<PhysicsMaterial2D*>(loaded[5]);
    const auto& p = *static_cast<PlatformEffector2D*>(loaded[6]);
    const auto& e = *static_cast<EdgeCollider2D*>(loaded[7]);
    const Read reads[] = {
        {"FixedJoint2D.m_DampingRatio", f.GetDampingRatio(), 1},
        {"FixedJoint2D.m_Frequency", f.GetFrequency(), 0},
        {"FrictionJoint2D.m_MaxForce", r.GetMaxForce(), 1e6f},
        {"FrictionJoint2D.m_MaxTorque", r.GetMaxTorque(), 0},
        {"RelativeJoint2D.m_MaxForce", j.GetMaxForce(), 0},
        {"RelativeJoint2D.m_MaxTorque", j.GetMaxTorque(), 1e6f},
        {"RelativeJoint2D.m_CorrectionScale", j.GetCorrectionScale(), 1},
        {"RelativeJoint2D.m_AngularOffset", j.GetAngularOffset(), 0},
        {"AreaEffector2D.m_ForceAngle", a.GetForceAngle(), 359.9999f},
        {"AreaEffector2D.m_ForceMagnitude", a.GetForceMagnitude(), -1e6f},
        {"AreaEffector2D.m_Drag", a.GetDrag(), 0},
        {"AreaEffector2D.m_AngularDrag", a.GetAngularDrag(), 1e6f},
        {"BuoyancyEffector2D.m_SurfaceLevel", b.GetSurfaceLevel(), 1e6f},
        {"BuoyancyEffector2D.m_Density", b.GetDensity(), 0},
        {"BuoyancyEffector2D.m_FlowAngle", b.GetFlowAngle(), -359.9999f},
        {"BuoyancyEffector2D.m_FlowVariation", b.GetFlowVariation(), -1e6f},
        {"PhysicsMaterial2D.friction", m.GetFriction(), 0},
        {"PhysicsMaterial2D.bounciness", m.GetBounciness(), 100000},
        {"PlatformEffector2D.m_RotationalOffset", p.GetRotationalOffset(), 0},
        {"PlatformEffector2D.m_SurfaceArc", p.GetSurfaceArc(), 360},
        {"PlatformEffector2D.m_SideArc", p.GetSideArc(), 0},
        {"EdgeCollider2D.m_EdgeRadius", e.GetEdgeRadius(), 0},
    };
    // Exact comparison is fine, as a clamped value is the limit itself and not the result of a
    // calculation.
    for (const Read& read : reads)
        EXPECT_EQ(read.expected, read.value) << read.field;
}
} // namespace joint2d_tests
