/*
 * Translates the settings of nine concrete 2D joints into Box2D joints. A creation checks that a
 * joint may exist, works out anchors and auto-configured values, fills a definition and passes it
 * to CreateSolverJoint. Setters store the value and write it into the live joint if there is one,
 * or rebuild the joint when the solver takes the value only at creation. Rotation angles are
 * degrees in the components and radians in the solver. Hinge, fixed and slider joints also carry a
 * reference angle across rebuilds, saved in DestroyJoint just before the solver joint goes.
 */
#include "Runtime/Physics2D/Joints2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2DistanceJoint.h"
#include "Runtime/Physics2DSolver/b2FrictionJoint.h"
#include "Runtime/Physics2DSolver/b2MotorJoint.h"
#include "Runtime/Physics2DSolver/b2MouseJoint.h"
#include "Runtime/Physics2DSolver/b2PrismaticJoint.h"
#include "Runtime/Physics2DSolver/b2RevoluteJoint.h"
#include "Runtime/Physics2DSolver/b2RopeJoint.h"
#include "Runtime/Physics2DSolver/b2WeldJoint.h"
#include "Runtime/Physics2DSolver/b2WheelJoint.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(DistanceJoint2D, 232, kClassSealed);
IMPLEMENT_REGISTER_CLASS(HingeJoint2D, 233, kClassSealed);
IMPLEMENT_REGISTER_CLASS(FixedJoint2D, 255, kClassSealed);
IMPLEMENT_REGISTER_CLASS(TargetJoint2D, 257, kClassSealed);
IMPLEMENT_REGISTER_CLASS(FrictionJoint2D, 256, kClassSealed);
IMPLEMENT_REGISTER_CLASS(RelativeJoint2D, 254, kClassSealed);
IMPLEMENT_REGISTER_CLASS(SliderJoint2D, 234, kClassSealed);
IMPLEMENT_REGISTER_CLASS(SpringJoint2D, 231, kClassSealed);
IMPLEMENT_REGISTER_CLASS(WheelJoint2D, 235, kClassSealed);

namespace
{
constexpr float kJointDegToRad = 0.017453292f;
constexpr float kJointRadToDeg = 57.29578f;
// A finite ceiling, unlike the one for the break thresholds: an infinite setting is brought down
// to 1000000, so that no infinity enters the solver's arithmetic through a clamped value.
constexpr float kJointMaxValue = 1000000.0f;

float ClampPositive(float value, float upper)
{
    return ClampJoint2D(value, 0.0f, upper);
}
float ClampSigned(float value)
{
    return ClampJoint2D(value, -kJointMaxValue, kJointMaxValue);
}

// The reference angle a fixed or hinge joint is built with: the cached one,
// or the bodies' current relative angle.
float ReferenceAngle(const Joint2D& joint, bool cached, float angle)
{
    // The cached angle wins over the current pose. A joint rebuilt for a new anchor thus keeps the
    // relative angle it was first made with, even if the bodies have turned since.
    if (cached)
        return angle;
    b2Body* own = joint.GetOwnSolverBody();
    b2Body* other = joint.GetConnectedSolverBody();
    if (own == nullptr || other == nullptr)
        return 0;
    // Connected minus own, in radians, which is Box2D's body B minus body A in the default body
    // order. With the own body at 0.5 and the other at 1.25 the result is 0.75.
    return other->GetAngle() - own->GetAngle();
}
// The cast is unchecked: T must be the solver type that the calling class's CreateJoint builds. A
// missing joint stays null, so callers test the result. DistanceJoint2D can hold either of two
// types and asks the joint for its type instead.
template <class T> T* Live(const Joint2D& joint)
{
    return static_cast<T*>(joint.GetSolverJoint());
}

b2Vec2 Solver(const Vector2f& v)
{
    return b2Vec2(v.x, v.y);
}
} // namespace

// --- DistanceJoint2D ---

DistanceJoint2D::DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Distance(1), m_MaxDistanceOnly(false), m_AutoConfigureDistance(true)
{
    // Differs from the base default on purpose of the distance: an auto-configured connected
    // anchor lies on the own anchor's world point, so the measured distance would be 0 and end up
    // at kMinDistance. Reset has to repeat this after the base has switched the flag on.
    m_AutoConfigureConnectedAnchor = false;
}

DistanceJoint2D::~DistanceJoint2D() = default;

void DistanceJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = false;
    m_Distance = 1;
    m_MaxDistanceOnly = false;
    m_AutoConfigureDistance = true;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampJoint2D(m_Distance, kMinDistance, kJointMaxValue);
}

void DistanceJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // An animated distance was written straight into the field, so passing it through its own
    // setter clamps it and hands it to the live joint.
    if ((mode & kAnimationAwakeFromLoad) != 0)
        SetDistance(m_Distance);
}

void DistanceJoint2D::SetDistance(float distance)
{
    m_Distance = ClampJoint2D(distance, kMinDistance, kJointMaxValue);
    b2Joint* joint = GetSolverJoint();
    if (joint == nullptr)
        return;
    // The live joint is a rope or a rod depending on m_MaxDistanceOnly at its creation, and the
    // length sits in a different member of each, so the type decides the cast.
    if (joint->GetType() == e_ropeJoint)
        static_cast<b2RopeJoint*>(joint)->m_maxLength = m_Distance;
    else if (joint->GetType() == e_distanceJoint)
        static_cast<b2DistanceJoint*>(joint)->m_length = m_Distance;
}

// Rope and rod are different solver joints, so a change needs a rebuild; the early return spares
// one when nothing changes. The rebuild measures the distance afresh if m_AutoConfigureDistance is
// on.
void DistanceJoint2D::SetMaxDistanceOnly(bool value)
{
    if (value == m_MaxDistanceOnly)
        return;
    m_MaxDistanceOnly = value;
    if (GetSolverJoint() != nullptr)
        RecreateJoint(false);
}

void DistanceJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    Vector2f anchorA(0, 0), anchorB(0, 0);
    // Without an own body there is nothing to measure. The definition then keeps zero anchors and
    // still goes to CreateSolverJoint, which gives the warning.
    if (GetOwnSolverBody() != nullptr)
    {
        // Must come before the distance is measured, since it may also move the connected anchor.
        // With world anchors at (0, 0) and (3, 4), the auto-configured distance is 5.
        ComputeLocalAnchors(anchorA, anchorB);
        if (m_AutoConfigureDistance)
            m_Distance = ClampJoint2D(GetAnchorDistance(anchorA, anchorB), kMinDistance, kJointMaxValue);
    }
    if (m_MaxDistanceOnly)
    {
        // A rope only holds the anchors from moving further apart than maxLength; they may come
        // closer freely.
        b2RopeJointDef def;
        def.localAnchorA = b2Vec2(anchorA.x, anchorA.y);
        def.localAnchorB = b2Vec2(anchorB.x, anchorB.y);
        def.maxLength = m_Distance;
        CreateSolverJoint(def);
        return;
    }
    // A rigid rod: no spring.
    b2DistanceJointDef def;
    def.localAnchorA = b2Vec2(anchorA.x, anchorA.y);
    def.localAnchorB = b2Vec2(anchorB.x, anchorB.y);
    def.length = m_Distance;
    // The solver makes a distance joint springy only for a frequency above 0, so with 0 the
    // damping ratio has no effect.
    def.frequencyHz = 0;
    def.dampingRatio = 1;
    CreateSolverJoint(def);
}

template <class TransferFunction> void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
    if constexpr (requires { transfer.DidReadLastProperty(); })
    {
        // Data of version 3 or less keeps its stored distance. Left on, the flag would replace
        // that distance with a measured one at the first creation.
        if (transfer.IsStoredVersionAtMost(3))
            m_AutoConfigureDistance = false;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)

// --- HingeJoint2D ---

HingeJoint2D::HingeJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Motor{0, 10000}, m_AngleLimits{0, 359}, m_UseMotor(false), m_UseLimits(false)
{
}

HingeJoint2D::~HingeJoint2D() = default;

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_Motor = JointMotor2D{0, 10000};
    m_AngleLimits = JointAngleLimits2D{0, 359};
    m_UseMotor = false;
    m_UseLimits = false;
}

// Only ranges are enforced here. A lower angle above the upper one is left as it is, because
// CreateJoint and SetLimits sort the pair when they pass it to the solver.
void HingeJoint2D::ClampSettings()
{
    m_Motor.m_MotorSpeed = ClampSigned(m_Motor.m_MotorSpeed);
    m_Motor.m_MaximumMotorForce = ClampPositive(m_Motor.m_MaximumMotorForce, kJointMaxValue);
    m_AngleLimits.m_LowerAngle = ClampSigned(m_AngleLimits.m_LowerAngle);
    m_AngleLimits.m_UpperAngle = ClampSigned(m_AngleLimits.m_UpperAngle);
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampSettings();
}

void HingeJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAnimationAwakeFromLoad) == 0)
        return;
    // Animated values reach the live joint without switching motor or limit on.
    const bool useMotor = m_UseMotor;
    const bool useLimits = m_UseLimits;
    // The argument is the field itself. This works because SetMotor reads each member before it
    // writes the same member, so the call amounts to clamping in place and updating the joint.
    SetMotor(m_Motor);
    SetLimits(m_AngleLimits);
    // Has to follow SetMotor and SetLimits, since both force their flag to true. With the motor
    // off, m_UseMotor goes from false to true and back to false here.
    SetUseMotor(useMotor);
    SetUseLimits(useLimits);
}

void HingeJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    b2RevoluteJointDef def;
    // If the own body is missing, the definition stays at its defaults and CreateSolverJoint only
    // warns.
    if (GetOwnSolverBody() != nullptr)
    {
        Vector2f anchorA, anchorB;
        ComputeLocalAnchors(anchorA, anchorB);
        def.localAnchorA = b2Vec2(anchorA.x, anchorA.y);
        def.localAnchorB = b2Vec2(anchorB.x, anchorB.y);
        // Fixes which relative pose counts as angle 0, and so where the limits lie. Measuring it
        // again on every rebuild would shift the limits with the current pose.
        def.referenceAngle = ReferenceAngle(*this, m_HasReferenceAngle, m_ReferenceAngle);
        def.enableLimit = m_UseLimits;
        const float lower = m_AngleLimits.m_LowerAngle * kJointDegToRad;
        const float upper = m_AngleLimits.m_UpperAngle * kJointDegToRad;
        // Box2D needs lower not above upper. Limits of 90 and 0 degrees are passed as 0 and about
        // 1.571, while the component's fields keep the order they were given.
        def.lowerAngle = std::min(lower, upper);
        def.upperAngle = std::max(lower, upper);
        def.enableMotor = m_UseMotor;
        // Speed is in degrees per second on the component and radians per second in the solver:
        // 180 becomes about 3.14. The torque on the next line needs no conversion.
        def.motorSpeed = m_Motor.m_MotorSpeed * kJointDegToRad;
        def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    }
    CreateSolverJoint(def);
}

// Saves or forgets the reference angle before the base class destroys the solver joint. With
// nothing live and no reset, an angle saved earlier stays valid, so several calls in a row do not
// lose it.
void HingeJoint2D::DestroyJoint(bool resetCachedState)
{
    if (resetCachedState)
        m_HasReferenceAngle = false;
    else if (b2Joint* joint = GetSolverJoint())
    {
        // Read from the joint and not from the bodies: the bodies may have turned, but the joint
        // still knows the angle it was built with.
        m_ReferenceAngle = static_cast<b2RevoluteJoint*>(joint)->m_referenceAngle;
        m_HasReferenceAngle = true;
    }
    Super::DestroyJoint(resetCachedState);
}

void HingeJoint2D::SetUseMotor(bool value)
{
    // Keeps the stored flag and the live joint equal, so a later rebuild starts with the same
    // motor state.
    m_UseMotor = value;
    if (b2Joint* joint = GetSolverJoint())
        static_cast<b2RevoluteJoint*>(joint)->EnableMotor(value);
}

void HingeJoint2D::SetUseLimits(bool value)
{
    m_UseLimits = value;
    if (b2Joint* joint = GetSolverJoint())
        static_cast<b2RevoluteJoint*>(joint)->EnableLimit(value);
}

// Setting a motor also switches it on; a caller that only wants new values must restore the flag
// afterwards, as AwakeAfterLoad does.
void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor.m_MotorSpeed = ClampSigned(motor.m_MotorSpeed);
    m_Motor.m_MaximumMotorForce = ClampPositive(motor.m_MaximumMotorForce, kJointMaxValue);
    m_UseMotor = true;
    if (b2Joint* joint = GetSolverJoint())
    {
        b2RevoluteJoint* revolute = static_cast<b2RevoluteJoint*>(joint);
        revolute->EnableMotor(true);
        revolute->SetMotorSpeed(m_Motor.m_MotorSpeed * kJointDegToRad);
        revolute->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

// Switches the limits on as a side effect, like SetMotor does for the motor.
void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits.m_LowerAngle = ClampSigned(limits.m_LowerAngle);
    m_AngleLimits.m_UpperAngle = ClampSigned(limits.m_UpperAngle);
    m_UseLimits = true;
    if (b2Joint* joint = GetSolverJoint())
    {
        b2RevoluteJoint* revolute = static_cast<b2RevoluteJoint*>(joint);
        revolute->EnableLimit(true);
        const float lower = m_AngleLimits.m_LowerAngle * kJointDegToRad;
        const float upper = m_AngleLimits.m_UpperAngle * kJointDegToRad;
        // Sorted for the same reason as in CreateJoint, so a live change and a rebuild give the
        // solver the same range.
        revolute->SetLimits(std::min(lower, upper), std::max(lower, upper));
    }
}

int HingeJoint2D::GetLimitState() const
{
    b2Joint* joint = GetSolverJoint();
    // Box2D's limit state as a number. Without a joint the result is 0, which is also its value
    // for an inactive limit.
    return joint != nullptr ? static_cast<int>(static_cast<b2RevoluteJoint*>(joint)->m_limitState) : 0;
}

float HingeJoint2D::GetReferenceAngle() const
{
    b2Joint* joint = GetSolverJoint();
    return joint != nullptr ? static_cast<b2RevoluteJoint*>(joint)->m_referenceAngle * kJointRadToDeg : 0;
}

float HingeJoint2D::GetJointAngle() const
{
    b2Joint* joint = GetSolverJoint();
    // The solver measures this relative to the reference angle, so it is 0 in the pose the joint
    // was first made in, not when the bodies are parallel.
    return joint != nullptr ? static_cast<b2RevoluteJoint*>(joint)->GetJointAngle() * kJointRadToDeg : 0;
}

float HingeJoint2D::GetJointSpeed() const
{
    b2Joint* joint = GetSolverJoint();
    return joint != nullptr ? static_cast<b2RevoluteJoint*>(joint)->GetJointSpeed() * kJointRadToDeg : 0;
}

float HingeJoint2D::GetMotorTorque(float timeStep) const
{
    b2Joint* joint = GetSolverJoint();
    if (timeStep < kMinStep || joint == nullptr)
        return 0;
    // The solver multiplies its motor impulse by the inverse step, so a step of 0.02 passes 50.
    // Shorter steps than kMinStep give 0 and never reach the division.
    return static_cast<b2RevoluteJoint*>(joint)->GetMotorTorque(1.0f / timeStep);
}

template <class TransferFunction> void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)

// --- FixedJoint2D ---

FixedJoint2D::FixedJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_DampingRatio(0), m_Frequency(0)
{
}

FixedJoint2D::~FixedJoint2D() = default;

void FixedJoint2D::Reset()
{
    Super::Reset();
    m_DampingRatio = 0;
    m_Frequency = 0;
}

void FixedJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The ratio ends at 1, the solver's critical damping; the frequency has only the general
    // ceiling.
    m_DampingRatio = ClampPositive(m_DampingRatio, 1);
    m_Frequency = ClampPositive(m_Frequency, kJointMaxValue);
}

void FixedJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAnimationAwakeFromLoad) == 0)
        return;
    // Both setters clamp the animated field and copy it into the live joint. No rebuild takes
    // place, so the reference angle is untouched.
    SetDampingRatio(m_DampingRatio);
    SetFrequency(m_Frequency);
}

void FixedJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    b2WeldJointDef def;
    if (GetOwnSolverBody() != nullptr)
    {
        Vector2f anchorA, anchorB;
        ComputeLocalAnchors(anchorA, anchorB);
        def.localAnchorA = b2Vec2(anchorA.x, anchorA.y);
        def.localAnchorB = b2Vec2(anchorB.x, anchorB.y);
        // The relative angle the weld holds. Taking the cached one matters here: a soft weld may
        // be bent at the moment of a rebuild, and measuring then would make the bend permanent.
        def.referenceAngle = ReferenceAngle(*this, m_HasReferenceAngle, m_ReferenceAngle);
        // A frequency of 0, the default, makes the weld rigid; a positive one makes its angular
        // part a spring with the damping ratio below.
        def.frequencyHz = m_Frequency;
        def.dampingRatio = m_DampingRatio;
    }
    CreateSolverJoint(def);
}

// Follows the same pattern as the hinge, with the angle taken from the weld joint. The reset case
// is used when the connected body changes or the component is destroyed.
void FixedJoint2D::DestroyJoint(bool resetCachedState)
{
    if (resetCachedState)
        m_HasReferenceAngle = false;
    else if (b2Joint* joint = GetSolverJoint())
    {
        m_ReferenceAngle = static_cast<b2WeldJoint*>(joint)->m_referenceAngle;
        m_HasReferenceAngle = true;
    }
    Super::DestroyJoint(resetCachedState);
}

void FixedJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampPositive(ratio, 1);
    // The solver reads this member again in each step's setup, so writing it is enough and no
    // rebuild is needed.
    if (b2Joint* joint = GetSolverJoint())
        static_cast<b2WeldJoint*>(joint)->m_dampingRatio = m_DampingRatio;
}

void FixedJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampPositive(frequency, kJointMaxValue);
    if (b2Joint* joint = GetSolverJoint())
        static_cast<b2WeldJoint*>(joint)->m_frequencyHz = m_Frequency;
}

float FixedJoint2D::GetReferenceAngle() const
{
    b2Joint* joint = GetSolverJoint();
    // In degrees, and taken from the live joint only: the cached angle is not reported while there
    // is no solver joint.
    return joint != nullptr ? static_cast<b2WeldJoint*>(joint)->m_referenceAngle * kJointRadToDeg : 0;
}

template <class TransferFunction> void FixedJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

IMPLEMENT_OBJECT_SERIALIZE(FixedJoint2D)

// --- TargetJoint2D ---

TargetJoint2D::TargetJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : Joint2D(label, mode), m_Anchor(0, 0), m_Target(0, 0), m_MaxForce(10000), m_DampingRatio(1), m_Frequency(5),
      m_AutoConfigureTarget(true)
{
}

TargetJoint2D::~TargetJoint2D() = default;

void TargetJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0, 0);
    m_Target = Vector2f(0, 0);
    m_MaxForce = 10000;
    m_DampingRatio = 1;
    m_Frequency = 5;
    m_AutoConfigureTarget = true;
}

// Starts the target at the game object's own position, so that a newly added joint does not pull
// the body towards the world origin. Does nothing without a game object or transform.
void TargetJoint2D::ResetFromContext()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || go->GetTransform() == nullptr)
        return;
    const Vector3f position = go->GetTransform()->GetPosition();
    m_Target = Vector2f(position.x, position.y);
}

void TargetJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // This joint always pulls against the ground body. Forcing the two inherited fields here
    // undoes whatever connection or collision flag the data contained.
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = true;
    if (!IsFinite2D(m_Anchor))
        m_Anchor = Vector2f(0, 0);
    if (!IsFinite2D(m_Target))
        m_Target = Vector2f(0, 0);
    m_MaxForce = ClampPositive(m_MaxForce, kJointMaxValue);
    m_DampingRatio = ClampPositive(m_DampingRatio, 1);
    m_Frequency = ClampPositive(m_Frequency, kJointMaxValue);
}

void TargetJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAnimationAwakeFromLoad) == 0)
        return;
    // Clamped here since ApplySettings copies the fields as they are, and animation may have
    // written values outside their ranges.
    m_MaxForce = ClampPositive(m_MaxForce, kJointMaxValue);
    m_DampingRatio = ClampPositive(m_DampingRatio, 1);
    m_Frequency = ClampPositive(m_Frequency, kJointMaxValue);
    ApplySettings();
}

void TargetJoint2D::ApplySettings()
{
    b2Joint* joint = GetSolverJoint();
    if (joint == nullptr)
        return;
    b2MouseJoint* mouse = static_cast<b2MouseJoint*>(joint);
    // The target goes through the solver's setter, which can also wake the body; the three values
    // below are plain members that the solver reads when it prepares a step.
    mouse->SetTarget(b2Vec2(m_Target.x, m_Target.y));
    mouse->m_maxForce = m_MaxForce;
    mouse->m_dampingRatio = m_DampingRatio;
    mouse->m_frequencyHz = m_Frequency;
}

void TargetJoint2D::CreateJoint()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    Transform* transform = go->GetTransform();
    if (m_AutoConfigureTarget)
    {
        // Runs at every creation, so with auto-configuration on, a rebuild such as the one in
        // SetAnchor moves the target back to the object's position and drops an earlier SetTarget.
        const Vector3f position = transform->GetPosition();
        m_Target = Vector2f(position.x, position.y);
    }
    const Vector3f scale = transform->GetWorldScaleLossy();
    b2MouseJointDef def;
    def.target = b2Vec2(m_Target.x, m_Target.y);
    // A mouse joint has a local anchor on body B only. It is scaled by the object's world scale:
    // anchor (1, 0.5) at scale (2, 2) becomes (2, 1). The target is a world point and is not
    // scaled.
    def.localAnchorB = b2Vec2(m_Anchor.x * scale.x, m_Anchor.y * scale.y);
    def.maxForce = m_MaxForce;
    def.frequencyHz = m_Frequency;
    def.dampingRatio = m_DampingRatio;
    // Cleared before CreateSolverJoint runs, because that call looks up the connected body and
    // would otherwise tie the joint to a leftover reference instead of the ground.
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = true;
    CreateSolverJoint(def);
}

// The anchor is part of the definition, so a live joint is rebuilt; the target can be moved in
// place and needs no rebuild.
void TargetJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (GetSolverJoint() != nullptr)
        RecreateJoint(false);
}

void TargetJoint2D::SetTarget(const Vector2f& target)
{
    m_Target = target;
    // Meant to be cheap enough to follow a moving point: the live joint is kept and only its
    // target changes. Without a joint the stored value is used at the next creation, unless
    // auto-configuration replaces it.
    if (b2Joint* joint = GetSolverJoint())
        static_cast<b2MouseJoint*>(joint)->SetTarget(b2Vec2(target.x, target.y));
}

void TargetJoint2D::SetMaxForce(float force)
{
    m_MaxForce = ClampPositive(force, kJointMaxValue);
    if (b2Joint* joint = GetSolverJoint())
        static_cast<b2MouseJoint*>(joint)->m_maxForce = m_MaxForce;
}

void TargetJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampPositive(ratio, 1);
    if (b2Joint* joint = GetSolverJoint())
        static_cast<b2MouseJoint*>(joint)->m_dampingRatio = m_DampingRatio;
}

void TargetJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampPositive(frequency, kJointMaxValue);
    if (b2Joint* joint = GetSolverJoint())
        static_cast<b2MouseJoint*>(joint)->m_frequencyHz = m_Frequency;
}

template <class TransferFunction> void TargetJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(AsStored2D(m_Anchor), "m_Anchor");
    transfer.Transfer(AsStored2D(m_Target), "m_Target");
    transfer.Transfer(m_AutoConfigureTarget, "m_AutoConfigureTarget");
    transfer.Align();
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

IMPLEMENT_OBJECT_SERIALIZE(TargetJoint2D)

// --- FrictionJoint2D ---

FrictionJoint2D::FrictionJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_MaxForce(1), m_MaxTorque(1)
{
}

FrictionJoint2D::~FrictionJoint2D() = default;

void FrictionJoint2D::Reset()
{
    Super::Reset();
    m_MaxForce = 1;
    m_MaxTorque = 1;
}

void FrictionJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // At 0 the joint can no longer resist movement, at the ceiling it nearly locks the bodies
    // together; negative limits would make no sense to the solver and become 0.
    m_MaxForce = ClampPositive(m_MaxForce, kJointMaxValue);
    m_MaxTorque = ClampPositive(m_MaxTorque, kJointMaxValue);
}

void FrictionJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAnimationAwakeFromLoad) == 0)
        return;
    // Writing each animated field back through its setter clamps it and updates the live joint in
    // one go.
    SetMaxForce(m_MaxForce);
    SetMaxTorque(m_MaxTorque);
}

void FrictionJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    b2FrictionJointDef def;
    // Only the anchors depend on the body. The limits below are set either way, as they come
    // straight from the fields.
    if (GetOwnSolverBody() != nullptr)
    {
        Vector2f anchorA, anchorB;
        ComputeLocalAnchors(anchorA, anchorB);
        def.localAnchorA = Solver(anchorA);
        def.localAnchorB = Solver(anchorB);
    }
    def.maxForce = m_MaxForce;
    def.maxTorque = m_MaxTorque;
    CreateSolverJoint(def);
}

void FrictionJoint2D::SetMaxForce(float force)
{
    m_MaxForce = ClampPositive(force, kJointMaxValue);
    // The limit is compared with the friction impulse in every step, so a new value takes effect
    // from the next one.
    if (b2FrictionJoint* joint = Live<b2FrictionJoint>(*this))
        joint->m_maxForce = m_MaxForce;
}

void FrictionJoint2D::SetMaxTorque(float torque)
{
    m_MaxTorque = ClampPositive(torque, kJointMaxValue);
    if (b2FrictionJoint* joint = Live<b2FrictionJoint>(*this))
        joint->m_maxTorque = m_MaxTorque;
}

template <class TransferFunction> void FrictionJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_MaxTorque, "m_MaxTorque");
}

IMPLEMENT_OBJECT_SERIALIZE(FrictionJoint2D)

// --- RelativeJoint2D ---

RelativeJoint2D::RelativeJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : Joint2D(label, mode), m_MaxForce(10000), m_MaxTorque(10000), m_CorrectionScale(0.3f), m_LinearOffset(0, 0),
      m_AngularOffset(0), m_AutoConfigureOffset(true)
{
}

RelativeJoint2D::~RelativeJoint2D() = default;

void RelativeJoint2D::Reset()
{
    Super::Reset();
    m_MaxForce = 10000;
    m_MaxTorque = 10000;
    m_CorrectionScale = 0.3f;
    m_LinearOffset = Vector2f(0, 0);
    m_AngularOffset = 0;
    m_AutoConfigureOffset = true;
}

void RelativeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxForce = ClampPositive(m_MaxForce, kJointMaxValue);
    m_MaxTorque = ClampPositive(m_MaxTorque, kJointMaxValue);
    // The solver expects a correction factor from 0 to 1, the share of the position error it tries
    // to remove in a step.
    m_CorrectionScale = ClampPositive(m_CorrectionScale, 1);
    if (!IsFinite2D(m_LinearOffset))
        m_LinearOffset = Vector2f(0, 0);
    // Tested for being finite only, with no range: an offset of 720 degrees is kept and means two
    // full turns.
    if (!std::isfinite(m_AngularOffset))
        m_AngularOffset = 0;
}

// Pushes all settings into the live joint at once. The offsets use the solver's setters, which
// wake the bodies when the value changes; the limits and the factor are plain members.
void RelativeJoint2D::ApplySettings()
{
    b2MotorJoint* joint = Live<b2MotorJoint>(*this);
    if (joint == nullptr)
        return;
    joint->m_maxForce = m_MaxForce;
    joint->m_maxTorque = m_MaxTorque;
    joint->m_correctionFactor = m_CorrectionScale;
    joint->SetLinearOffset(Solver(m_LinearOffset));
    joint->SetAngularOffset(m_AngularOffset * kJointDegToRad);
}

void RelativeJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAnimationAwakeFromLoad) == 0)
        return;
    // ApplySettings does not clamp, so the animated values are brought into range first.
    m_MaxForce = ClampPositive(m_MaxForce, kJointMaxValue);
    m_MaxTorque = ClampPositive(m_MaxTorque, kJointMaxValue);
    m_CorrectionScale = ClampPositive(m_CorrectionScale, 1);
    ApplySettings();
}

void RelativeJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    b2Body* own = GetOwnSolverBody();
    b2Body* other = GetConnectedSolverBody();
    // Takes the bodies' current relative pose as the offset, so the joint starts out satisfied and
    // holds them where they are. This happens at every creation and overwrites the stored offsets.
    if (m_AutoConfigureOffset && own != nullptr && other != nullptr)
    {
        const b2Vec2 d = other->GetPosition() - own->GetPosition();
        const b2Rot& q = own->GetTransform().q;
        // Turns the world distance into the own body's frame by rotating it backwards. With the
        // own body turned by 90 degrees (c = 0, s = 1) and d = (2, 0), the offset is (0, -2).
        m_LinearOffset = Vector2f(d.x * q.c + d.y * q.s, d.y * q.c - d.x * q.s);
        // Kept in degrees in the field and converted back for the definition below.
        m_AngularOffset = (other->GetAngle() - own->GetAngle()) * kJointRadToDeg;
    }
    b2MotorJointDef def;
    def.linearOffset = Solver(m_LinearOffset);
    def.angularOffset = m_AngularOffset * kJointDegToRad;
    def.maxForce = m_MaxForce;
    def.maxTorque = m_MaxTorque;
    def.correctionFactor = m_CorrectionScale;
    CreateSolverJoint(def);
}

void RelativeJoint2D::SetMaxForce(float force)
{
    m_MaxForce = ClampPositive(force, kJointMaxValue);
    if (b2MotorJoint* joint = Live<b2MotorJoint>(*this))
        joint->m_maxForce = m_MaxForce;
}

void RelativeJoint2D::SetMaxTorque(float torque)
{
    m_MaxTorque = ClampPositive(torque, kJointMaxValue);
    if (b2MotorJoint* joint = Live<b2MotorJoint>(*this))
        joint->m_maxTorque = m_MaxTorque;
}

void RelativeJoint2D::SetCorrectionScale(float scale)
{
    m_CorrectionScale = ClampPositive(scale, 1);
    // Read by the solver in its next step, so the bodies approach the offset faster or slower
    // without a rebuild.
    if (b2MotorJoint* joint = Live<b2MotorJoint>(*this))
        joint->m_correctionFactor = m_CorrectionScale;
}

Vector2f RelativeJoint2D::GetLinearOffset() const
{
    // The live joint is the authority while it exists; the field answers only when there is none.
    if (b2MotorJoint* joint = Live<b2MotorJoint>(*this))
        return Vector2f(joint->GetLinearOffset().x, joint->GetLinearOffset().y);
    return m_LinearOffset;
}

void RelativeJoint2D::SetLinearOffset(const Vector2f& offset)
{
    m_LinearOffset = offset;
    if (b2MotorJoint* joint = Live<b2MotorJoint>(*this))
        joint->SetLinearOffset(Solver(offset));
}

float RelativeJoint2D::GetAngularOffset() const
{
    // Converted from radians on the way out, so the result can differ from the degrees that were
    // set by a rounding error.
    if (b2MotorJoint* joint = Live<b2MotorJoint>(*this))
        return joint->GetAngularOffset() * kJointRadToDeg;
    return m_AngularOffset;
}

void RelativeJoint2D::SetAngularOffset(float degrees)
{
    m_AngularOffset = degrees;
    if (b2MotorJoint* joint = Live<b2MotorJoint>(*this))
        joint->SetAngularOffset(degrees * kJointDegToRad);
}

// The world position the own body would have if the joint were fully satisfied, computed back from
// the other body. Without a joint the answer is (0, 0), which cannot be told apart from a real
// target there.
Vector2f RelativeJoint2D::GetTarget() const
{
    b2MotorJoint* joint = Live<b2MotorJoint>(*this);
    b2Body* other = joint != nullptr ? GetConnectedSolverBody() : nullptr;
    if (other == nullptr)
        return Vector2f(0, 0);
    const b2Vec2 l = joint->GetLinearOffset();
    // The angle the own body should have: the other body's angle less the wanted difference.
    const float a = other->GetAngle() - joint->GetAngularOffset();
    const b2Vec2 p = other->GetPosition();
    // Subtracts the offset, rotated by that angle, from the other body's position. With the other
    // body at (5, 0), offset (2, 0) and a = 0, the target is (3, 0).
    return Vector2f(p.x + std::sin(a) * l.y - std::cos(a) * l.x, p.y - std::sin(a) * l.x - std::cos(a) * l.y);
}

template <class TransferFunction> void RelativeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MaxForce, "m_MaxForce");
    transfer.Transfer(m_MaxTorque, "m_MaxTorque");
    transfer.Transfer(m_CorrectionScale, "m_CorrectionScale");
    transfer.Transfer(m_AutoConfigureOffset, "m_AutoConfigureOffset");
    transfer.Align();
    transfer.Transfer(AsStored2D(m_LinearOffset), "m_LinearOffset");
    transfer.Transfer(m_AngularOffset, "m_AngularOffset");
}

IMPLEMENT_OBJECT_SERIALIZE(RelativeJoint2D)

// --- SliderJoint2D ---

SliderJoint2D::SliderJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Angle(0), m_Motor{0, 10000}, m_TranslationLimits{0, 0}, m_UseMotor(false),
      m_UseLimits(false), m_AutoConfigureAngle(true)
{
    // The slide direction is measured between the two anchors. An auto-configured connected anchor
    // would coincide with the own one and leave no direction to measure, so it starts switched
    // off, and Reset repeats that.
    m_AutoConfigureConnectedAnchor = false;
}

SliderJoint2D::~SliderJoint2D() = default;

void SliderJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = false;
    m_Angle = 0;
    m_Motor = JointMotor2D{0, 10000};
    m_TranslationLimits = JointTranslationLimits2D{0, 0};
    m_UseMotor = false;
    m_UseLimits = false;
    m_AutoConfigureAngle = true;
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Angle = ClampSigned(m_Angle);
    m_Motor.m_MotorSpeed = ClampSigned(m_Motor.m_MotorSpeed);
    m_Motor.m_MaximumMotorForce = ClampPositive(m_Motor.m_MaximumMotorForce, kJointMaxValue);
    m_TranslationLimits.m_LowerTranslation = ClampSigned(m_TranslationLimits.m_LowerTranslation);
    m_TranslationLimits.m_UpperTranslation = ClampSigned(m_TranslationLimits.m_UpperTranslation);
    // Crossed limits are not swapped as in the hinge; the upper one is raised to the lower one.
    // Limits of 3 and 1 become 3 and 3, which pins the slider at 3.
    if (m_TranslationLimits.m_UpperTranslation < m_TranslationLimits.m_LowerTranslation)
        m_TranslationLimits.m_UpperTranslation = m_TranslationLimits.m_LowerTranslation;
    AnchoredJoint2D::CheckAnchors();
}

void SliderJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAnimationAwakeFromLoad) == 0)
        return;
    // SetMotor and SetLimits below switch their features on, so the animated flags are remembered
    // here and put back after them.
    const bool useMotor = m_UseMotor;
    const bool useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_TranslationLimits);
    SetUseMotor(useMotor);
    SetUseLimits(useLimits);
}

void SliderJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    b2PrismaticJointDef def;
    b2Body* own = GetOwnSolverBody();
    if (own != nullptr)
    {
        // A slider keeps the bodies from turning relative to each other, and this is the relative
        // angle it holds them at.
        def.referenceAngle = ReferenceAngle(*this, m_HasReferenceAngle, m_ReferenceAngle);
        Vector2f anchorA, anchorB;
        ComputeLocalAnchors(anchorA, anchorB);
        def.localAnchorA = Solver(anchorA);
        def.localAnchorB = Solver(anchorB);
        if (m_AutoConfigureAngle)
        {
            const b2Vec2 a = b2Mul(own->GetTransform(), def.localAnchorA);
            const b2Vec2 b = b2Mul(GetConnectedSolverBody()->GetTransform(), def.localAnchorB);
            // The direction from the own anchor to the connected one: world anchors at (0, 0) and
            // (1, 1) give 45 degrees. Coinciding anchors give 0. The result replaces m_Angle, so
            // the getter shows the measured value.
            m_Angle = ClampSigned(std::atan2(b.y - a.y, b.x - a.x) * kJointRadToDeg);
        }
    }
    const float angle = m_Angle * kJointDegToRad;
    // Built from sine and cosine, so the axis has unit length: 0 degrees gives (1, 0) and 90
    // degrees about (0, 1).
    def.localAxisA = b2Vec2(std::cos(angle), std::sin(angle));
    def.enableLimit = m_UseLimits;
    // Ensures the order Box2D requires even for fields that reached this point without the check
    // that raises the upper limit.
    def.lowerTranslation = std::min(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    def.upperTranslation = std::max(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    def.enableMotor = m_UseMotor;
    def.maxMotorForce = m_Motor.m_MaximumMotorForce;
    // A slider's motor speed is a distance per second, so the degree conversion used for hinge and
    // wheel does not belong here.
    def.motorSpeed = m_Motor.m_MotorSpeed;
    CreateSolverJoint(def);
}

// Same contract as in the hinge: the angle is saved from the live joint before the base class
// destroys it, or forgotten on a reset.
void SliderJoint2D::DestroyJoint(bool resetCachedState)
{
    if (resetCachedState)
        m_HasReferenceAngle = false;
    else if (b2PrismaticJoint* joint = Live<b2PrismaticJoint>(*this))
    {
        m_ReferenceAngle = joint->m_referenceAngle;
        m_HasReferenceAngle = true;
    }
    Super::DestroyJoint(resetCachedState);
}

void SliderJoint2D::SetAngle(float degrees)
{
    m_Angle = ClampSigned(degrees);
    if (GetSolverJoint() != nullptr)
        RecreateJoint(true);
}

void SliderJoint2D::SetUseMotor(bool value)
{
    m_UseMotor = value;
    if (b2PrismaticJoint* joint = Live<b2PrismaticJoint>(*this))
        joint->EnableMotor(value);
}

void SliderJoint2D::SetUseLimits(bool value)
{
    m_UseLimits = value;
    if (b2PrismaticJoint* joint = Live<b2PrismaticJoint>(*this))
        joint->EnableLimit(value);
}

// Turns the motor on along with the new values and passes the speed unconverted, matching
// CreateJoint.
void SliderJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor.m_MotorSpeed = ClampSigned(motor.m_MotorSpeed);
    m_Motor.m_MaximumMotorForce = ClampPositive(motor.m_MaximumMotorForce, kJointMaxValue);
    m_UseMotor = true;
    if (b2PrismaticJoint* joint = Live<b2PrismaticJoint>(*this))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed);
        joint->SetMaxMotorForce(m_Motor.m_MaximumMotorForce);
    }
}

void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    m_TranslationLimits.m_LowerTranslation = ClampSigned(limits.m_LowerTranslation);
    m_TranslationLimits.m_UpperTranslation = ClampSigned(limits.m_UpperTranslation);
    // Repeats the rule of CheckConsistency, because the solver's SetLimits below gets the pair
    // unsorted and needs lower not above upper.
    if (m_TranslationLimits.m_UpperTranslation < m_TranslationLimits.m_LowerTranslation)
        m_TranslationLimits.m_UpperTranslation = m_TranslationLimits.m_LowerTranslation;
    m_UseLimits = true;
    if (b2PrismaticJoint* joint = Live<b2PrismaticJoint>(*this))
    {
        joint->EnableLimit(true);
        joint->SetLimits(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    }
}

int SliderJoint2D::GetLimitState() const
{
    b2PrismaticJoint* joint = Live<b2PrismaticJoint>(*this);
    // The solver's limit state as a number; 0 stands for both an inactive limit and a missing
    // joint.
    return joint != nullptr ? static_cast<int>(joint->m_limitState) : 0;
}

float SliderJoint2D::GetReferenceAngle() const
{
    b2PrismaticJoint* joint = Live<b2PrismaticJoint>(*this);
    return joint != nullptr ? joint->m_referenceAngle * kJointRadToDeg : 0;
}

float SliderJoint2D::GetJointTranslation() const
{
    b2PrismaticJoint* joint = Live<b2PrismaticJoint>(*this);
    // The distance between the anchors along the slide axis, signed, so it is negative on the side
    // the axis points away from.
    return joint != nullptr ? joint->GetJointTranslation() : 0;
}

float SliderJoint2D::GetJointSpeed() const
{
    b2PrismaticJoint* joint = Live<b2PrismaticJoint>(*this);
    return joint != nullptr ? joint->GetJointSpeed() : 0;
}

float SliderJoint2D::GetMotorForce(float timeStep) const
{
    b2PrismaticJoint* joint = Live<b2PrismaticJoint>(*this);
    if (timeStep < kMinStep || joint == nullptr)
        return 0;
    // The inverse step turns the motor's impulse over one step into a force.
    return joint->GetMotorForce(1.0f / timeStep);
}

template <class TransferFunction> void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureAngle, "m_AutoConfigureAngle");
    transfer.Align();
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    if constexpr (requires { transfer.DidReadLastProperty(); })
    {
        // Version 1 measured the angle from the other axis; up to version 3
        // the motor speed was in degrees and the angle was never configured.
        if (transfer.IsStoredVersionAtMost(1))
            m_Angle -= 90;
        else if (transfer.IsStoredVersionAtMost(3))
        {
            m_AutoConfigureAngle = false;
            // For example, a stored speed of 180 becomes about 3.14. The scaling happens once, on
            // reading; data written afterwards carries the current version and does not enter this
            // branch.
            m_Motor.m_MotorSpeed *= kJointDegToRad;
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)

// --- SpringJoint2D ---

SpringJoint2D::SpringJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Distance(1), m_DampingRatio(0), m_Frequency(1), m_AutoConfigureDistance(true)
{
    // Off for the same reason as in DistanceJoint2D: with both anchors on one world point, the
    // auto-configured rest length would collapse to kMinDistance.
    m_AutoConfigureConnectedAnchor = false;
}

SpringJoint2D::~SpringJoint2D() = default;

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = false;
    m_Distance = 1;
    m_DampingRatio = 0;
    m_Frequency = 1;
    m_AutoConfigureDistance = true;
}

// Shared by the consistency check and the animated path, so both hold the fields to the same
// ranges. The lower bound for the distance is the one DistanceJoint2D uses.
void SpringJoint2D::ClampSettings()
{
    m_Distance = ClampJoint2D(m_Distance, DistanceJoint2D::kMinDistance, kJointMaxValue);
    m_DampingRatio = ClampPositive(m_DampingRatio, 1);
    m_Frequency = ClampPositive(m_Frequency, kJointMaxValue);
}

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampSettings();
}

void SpringJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAnimationAwakeFromLoad) == 0)
        return;
    ClampSettings();
    // Written in place, so an animated spring keeps its solver joint and is not auto-configured
    // again, which would overwrite the animated distance.
    if (b2DistanceJoint* joint = Live<b2DistanceJoint>(*this))
    {
        joint->m_length = m_Distance;
        joint->m_dampingRatio = m_DampingRatio;
        joint->m_frequencyHz = m_Frequency;
    }
}

void SpringJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    b2DistanceJointDef def;
    if (GetOwnSolverBody() != nullptr)
    {
        Vector2f anchorA, anchorB;
        ComputeLocalAnchors(anchorA, anchorB);
        def.localAnchorA = Solver(anchorA);
        def.localAnchorB = Solver(anchorB);
        // The rest length becomes the anchors' current distance, so the spring starts relaxed. It
        // is measured at every creation while the flag is on.
        if (m_AutoConfigureDistance)
            m_Distance =
                ClampJoint2D(GetAnchorDistance(anchorA, anchorB), DistanceJoint2D::kMinDistance, kJointMaxValue);
    }
    def.length = m_Distance;
    // This is the same solver joint as the rigid rod in DistanceJoint2D; a frequency above 0 is
    // what makes it a spring, and 0 makes it rigid.
    def.frequencyHz = m_Frequency;
    def.dampingRatio = m_DampingRatio;
    CreateSolverJoint(def);
}

void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = ClampJoint2D(distance, DistanceJoint2D::kMinDistance, kJointMaxValue);
    // Changes only the rest length; the bodies are then drawn to it by the spring and are not
    // moved at once.
    if (b2DistanceJoint* joint = Live<b2DistanceJoint>(*this))
        joint->m_length = m_Distance;
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampPositive(ratio, 1);
    if (b2DistanceJoint* joint = Live<b2DistanceJoint>(*this))
        joint->m_dampingRatio = m_DampingRatio;
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampPositive(frequency, kJointMaxValue);
    if (b2DistanceJoint* joint = Live<b2DistanceJoint>(*this))
        joint->m_frequencyHz = m_Frequency;
}

template <class TransferFunction> void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    if constexpr (requires { transfer.DidReadLastProperty(); })
    {
        // Older data keeps the distance it stored instead of having it measured at the first
        // creation.
        if (transfer.IsStoredVersionAtMost(3))
            m_AutoConfigureDistance = false;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

// --- WheelJoint2D ---

WheelJoint2D::WheelJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Suspension{0.7f, 2, 90}, m_Motor{0, 10000}, m_UseMotor(false)
{
}

WheelJoint2D::~WheelJoint2D() = default;

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D{0.7f, 2, 90};
    m_Motor = JointMotor2D{0, 10000};
    m_UseMotor = false;
}

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Suspension.m_DampingRatio = ClampPositive(m_Suspension.m_DampingRatio, 1);
    m_Suspension.m_Frequency = ClampPositive(m_Suspension.m_Frequency, kJointMaxValue);
    // The suspension angle may be negative or exceed a full turn, since only its sine and cosine
    // are used.
    m_Suspension.m_Angle = ClampSigned(m_Suspension.m_Angle);
    m_Motor.m_MotorSpeed = ClampSigned(m_Motor.m_MotorSpeed);
    m_Motor.m_MaximumMotorForce = ClampPositive(m_Motor.m_MaximumMotorForce, kJointMaxValue);
}

void WheelJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAnimationAwakeFromLoad) == 0)
        return;
    // SetMotor turns the motor on, so the flag is saved before it and restored after it. There are
    // no limits to handle on a wheel.
    const bool useMotor = m_UseMotor;
    SetMotor(m_Motor);
    SetUseMotor(useMotor);
}

void WheelJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    // A wheel always needs a connected body on an active game object.
    Rigidbody2D* connected = GetConnectedBody();
    if (connected == nullptr || connected->GetGameObjectPtr() == nullptr || !connected->GetGameObject().IsActive())
        return;
    const Vector3f scale = GetGameObject().GetTransform()->GetWorldScaleLossy();
    const Vector2f connectedScale = ConnectedScale();
    b2WheelJointDef def;
    def.localAnchorA = b2Vec2(m_Anchor.x * scale.x, m_Anchor.y * scale.y);
    def.localAnchorB = b2Vec2(m_ConnectedAnchor.x * connectedScale.x, m_ConnectedAnchor.y * connectedScale.y);
    // Degrees to radians: 90 / 360 * 2 * 3.1415927 is about 1.571, which makes the suspension axis
    // (0, 1) in the own body's frame.
    const float angle = m_Suspension.m_Angle / 360.0f * 2.0f * 3.1415927f;
    def.localAxisA = b2Vec2(std::cos(angle), std::sin(angle));
    def.enableMotor = m_UseMotor;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    // The motor turns the wheel, so its speed is angular and is converted, unlike the slider's.
    def.motorSpeed = m_Motor.m_MotorSpeed * kJointDegToRad;
    // Frequency and damping describe the suspension spring along the axis and are independent of
    // the motor.
    def.frequencyHz = m_Suspension.m_Frequency;
    def.dampingRatio = m_Suspension.m_DampingRatio;
    CreateSolverJoint(def);
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& suspension)
{
    m_Suspension = suspension;
    // The suspension contains the axis angle, which the solver takes only from the definition, so
    // the joint is rebuilt as a whole.
    if (GetSolverJoint() != nullptr)
        RecreateJoint(false);
}

void WheelJoint2D::SetUseMotor(bool value)
{
    m_UseMotor = value;
    if (b2WheelJoint* joint = Live<b2WheelJoint>(*this))
        joint->EnableMotor(value);
}

void WheelJoint2D::SetMotor(const JointMotor2D& motor)
{
    // Held to the ranges the consistency check gives, as the hinge and the
    // slider do: a live joint must not get a speed or torque the step cannot take.
    m_Motor.m_MotorSpeed = ClampSigned(motor.m_MotorSpeed);
    m_Motor.m_MaximumMotorForce = ClampPositive(motor.m_MaximumMotorForce, kJointMaxValue);
    // As in the other motor setters, giving a motor implies using it.
    m_UseMotor = true;
    if (b2WheelJoint* joint = Live<b2WheelJoint>(*this))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kJointDegToRad);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

float WheelJoint2D::GetJointTranslation() const
{
    b2WheelJoint* joint = Live<b2WheelJoint>(*this);
    return joint != nullptr ? joint->GetJointTranslation() : 0;
}

float WheelJoint2D::GetJointLinearSpeed() const
{
    b2WheelJoint* joint = Live<b2WheelJoint>(*this);
    return joint != nullptr ? joint->GetJointSpeed() : 0;
}

float WheelJoint2D::GetJointAngle() const
{
    b2WheelJoint* joint = Live<b2WheelJoint>(*this);
    // The plain difference of the body angles, with no reference angle taken off, so it need not
    // start at 0. Body angles are not wrapped, so after two full turns it has grown by 720.
    return joint != nullptr ? (joint->GetBodyB()->GetAngle() - joint->GetBodyA()->GetAngle()) * kJointRadToDeg : 0;
}

float WheelJoint2D::GetJointSpeed() const
{
    b2WheelJoint* joint = Live<b2WheelJoint>(*this);
    if (joint == nullptr)
        return 0;
    // How fast the connected body spins relative to the own one in the default body order, in
    // degrees per second: 1 radian per second reads as about 57.3.
    return (joint->GetBodyB()->m_angularVelocity - joint->GetBodyA()->m_angularVelocity) * kJointRadToDeg;
}

float WheelJoint2D::GetMotorTorque(float timeStep) const
{
    b2WheelJoint* joint = Live<b2WheelJoint>(*this);
    if (timeStep < kMinStep || joint == nullptr)
        return 0;
    // Impulse times inverse step, with the same kMinStep guard as the other motor readouts.
    return joint->GetMotorTorque(1.0f / timeStep);
}

template <class TransferFunction> void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}

IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)
