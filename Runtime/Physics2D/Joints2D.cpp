#include "Runtime/Physics2D/Joints2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2DistanceJoint.h"
#include "Runtime/Physics2DSolver/b2MouseJoint.h"
#include "Runtime/Physics2DSolver/b2RevoluteJoint.h"
#include "Runtime/Physics2DSolver/b2RopeJoint.h"
#include "Runtime/Physics2DSolver/b2WeldJoint.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(DistanceJoint2D, 232, kClassSealed);
IMPLEMENT_REGISTER_CLASS(HingeJoint2D, 233, kClassSealed);
IMPLEMENT_REGISTER_CLASS(FixedJoint2D, 255, kClassSealed);
IMPLEMENT_REGISTER_CLASS(TargetJoint2D, 257, kClassSealed);

namespace
{
constexpr float kJointDegToRad = 0.017453292f;
constexpr float kJointRadToDeg = 57.29578f;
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
    if (cached)
        return angle;
    b2Body* own = joint.GetOwnSolverBody();
    b2Body* other = joint.GetConnectedSolverBody();
    if (own == nullptr || other == nullptr)
        return 0;
    return other->GetAngle() - own->GetAngle();
}
} // namespace

// --- DistanceJoint2D ---

DistanceJoint2D::DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Distance(1), m_MaxDistanceOnly(false), m_AutoConfigureDistance(true)
{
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
    if ((mode & kAnimationAwakeFromLoad) != 0)
        SetDistance(m_Distance);
}

void DistanceJoint2D::SetDistance(float distance)
{
    m_Distance = ClampJoint2D(distance, kMinDistance, kJointMaxValue);
    b2Joint* joint = GetSolverJoint();
    if (joint == nullptr)
        return;
    if (joint->GetType() == e_ropeJoint)
        static_cast<b2RopeJoint*>(joint)->m_maxLength = m_Distance;
    else if (joint->GetType() == e_distanceJoint)
        static_cast<b2DistanceJoint*>(joint)->m_length = m_Distance;
}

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
    if (GetOwnSolverBody() != nullptr)
    {
        ComputeLocalAnchors(anchorA, anchorB);
        if (m_AutoConfigureDistance)
            m_Distance = ClampJoint2D(GetAnchorDistance(anchorA, anchorB), kMinDistance, kJointMaxValue);
    }
    if (m_MaxDistanceOnly)
    {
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
    SetMotor(m_Motor);
    SetLimits(m_AngleLimits);
    SetUseMotor(useMotor);
    SetUseLimits(useLimits);
}

void HingeJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    b2RevoluteJointDef def;
    if (GetOwnSolverBody() != nullptr)
    {
        Vector2f anchorA, anchorB;
        ComputeLocalAnchors(anchorA, anchorB);
        def.localAnchorA = b2Vec2(anchorA.x, anchorA.y);
        def.localAnchorB = b2Vec2(anchorB.x, anchorB.y);
        def.referenceAngle = ReferenceAngle(*this, m_HasReferenceAngle, m_ReferenceAngle);
        def.enableLimit = m_UseLimits;
        const float lower = m_AngleLimits.m_LowerAngle * kJointDegToRad;
        const float upper = m_AngleLimits.m_UpperAngle * kJointDegToRad;
        def.lowerAngle = std::min(lower, upper);
        def.upperAngle = std::max(lower, upper);
        def.enableMotor = m_UseMotor;
        def.motorSpeed = m_Motor.m_MotorSpeed * kJointDegToRad;
        def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    }
    CreateSolverJoint(def);
}

void HingeJoint2D::DestroyJoint(bool resetCachedState)
{
    if (resetCachedState)
        m_HasReferenceAngle = false;
    else if (b2Joint* joint = GetSolverJoint())
    {
        m_ReferenceAngle = static_cast<b2RevoluteJoint*>(joint)->m_referenceAngle;
        m_HasReferenceAngle = true;
    }
    Super::DestroyJoint(resetCachedState);
}

void HingeJoint2D::SetUseMotor(bool value)
{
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
        revolute->SetLimits(std::min(lower, upper), std::max(lower, upper));
    }
}

int HingeJoint2D::GetLimitState() const
{
    b2Joint* joint = GetSolverJoint();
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
    m_DampingRatio = ClampPositive(m_DampingRatio, 1);
    m_Frequency = ClampPositive(m_Frequency, kJointMaxValue);
}

void FixedJoint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAnimationAwakeFromLoad) == 0)
        return;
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
        def.referenceAngle = ReferenceAngle(*this, m_HasReferenceAngle, m_ReferenceAngle);
        def.frequencyHz = m_Frequency;
        def.dampingRatio = m_DampingRatio;
    }
    CreateSolverJoint(def);
}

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
        const Vector3f position = transform->GetPosition();
        m_Target = Vector2f(position.x, position.y);
    }
    const Vector3f scale = transform->GetWorldScaleLossy();
    b2MouseJointDef def;
    def.target = b2Vec2(m_Target.x, m_Target.y);
    def.localAnchorB = b2Vec2(m_Anchor.x * scale.x, m_Anchor.y * scale.y);
    def.maxForce = m_MaxForce;
    def.frequencyHz = m_Frequency;
    def.dampingRatio = m_DampingRatio;
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = true;
    CreateSolverJoint(def);
}

void TargetJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (GetSolverJoint() != nullptr)
        RecreateJoint(false);
}

void TargetJoint2D::SetTarget(const Vector2f& target)
{
    m_Target = target;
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
