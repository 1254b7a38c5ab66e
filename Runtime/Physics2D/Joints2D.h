#pragma once

#include "Runtime/Physics2D/Joint2D.h"

struct JointMotor2D
{
    float m_MotorSpeed;
    float m_MaximumMotorForce;
    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

struct JointAngleLimits2D
{
    float m_LowerAngle;
    float m_UpperAngle;
    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

// Clamps that let NaN through, as every joint setting is clamped.
inline float ClampJoint2D(float value, float lower, float upper)
{
    return value < lower ? lower : (value > upper ? upper : value);
}

// Keeps the anchors at a fixed distance (a rigid rod), or at most at that
// distance (a rope) while max distance only is set.
class DistanceJoint2D : public AnchoredJoint2D
{
    REGISTER_CLASS(DistanceJoint2D, AnchoredJoint2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMinDistance = 0.005f;

    DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~DistanceJoint2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    void SetMaxDistanceOnly(bool value);
    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    void SetAutoConfigureDistance(bool value) { m_AutoConfigureDistance = value; }

private:
    float m_Distance;
    bool m_MaxDistanceOnly;
    bool m_AutoConfigureDistance;
};

// Lets the bodies turn about the anchors, with an optional motor and limits.
class HingeJoint2D : public AnchoredJoint2D
{
    REGISTER_CLASS(HingeJoint2D, AnchoredJoint2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    HingeJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~HingeJoint2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CreateJoint() override;
    void DestroyJoint(bool resetCachedState) override;

    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool value);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool value);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    void SetLimits(const JointAngleLimits2D& limits);
    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointAngle() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

private:
    void ClampSettings();

    JointMotor2D m_Motor;
    JointAngleLimits2D m_AngleLimits;
    bool m_UseMotor;
    bool m_UseLimits;
    bool m_HasReferenceAngle = false;
    float m_ReferenceAngle = 0;
};

// Welds the bodies at the anchors, optionally through a soft spring.
class FixedJoint2D : public AnchoredJoint2D
{
    REGISTER_CLASS(FixedJoint2D, AnchoredJoint2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    FixedJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~FixedJoint2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CreateJoint() override;
    void DestroyJoint(bool resetCachedState) override;

    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);
    float GetReferenceAngle() const;

private:
    float m_DampingRatio;
    float m_Frequency;
    bool m_HasReferenceAngle = false;
    float m_ReferenceAngle = 0;
};

// Pulls an anchor of the own body towards a world target; it has no
// connected body (the ground body is the solver joint's first body).
class TargetJoint2D : public Joint2D
{
    REGISTER_CLASS(TargetJoint2D, Joint2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    TargetJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~TargetJoint2D() override;

    void Reset() override;
    void ResetFromContext() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CreateJoint() override;
    bool UsesReversedBodyOrder() const override { return true; }
    bool CanConnectBody() const override { return false; }

    const Vector2f& GetAnchor() const { return m_Anchor; }
    void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetTarget() const { return m_Target; }
    void SetTarget(const Vector2f& target);
    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);
    bool GetAutoConfigureTarget() const { return m_AutoConfigureTarget; }
    void SetAutoConfigureTarget(bool value) { m_AutoConfigureTarget = value; }

private:
    void ApplySettings();

    Vector2f m_Anchor;
    Vector2f m_Target;
    float m_MaxForce;
    float m_DampingRatio;
    float m_Frequency;
    bool m_AutoConfigureTarget;
};
