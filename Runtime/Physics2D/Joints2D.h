/*
 * Declares the 2D joint components and the small setting structs they share. The classes that join
 * two bodies at anchors derive from AnchoredJoint2D, while TargetJoint2D and RelativeJoint2D sit
 * directly on Joint2D. A joint holds its settings as plain members, and its CreateJoint override
 * is where a solver joint is made for them. The getters with inline bodies return the stored
 * setting and never ask the solver. Measured values such as angle, speed and motor force have
 * separate const methods.
 */
#pragma once

#include "Runtime/Physics2D/Joint2D.h"

// A plain aggregate without default values: a local JointMotor2D has undefined fields until both
// are set, whereas JointMotor2D{} starts them at zero. Hinge, slider and wheel joints each embed
// one.
struct JointMotor2D
{
    float m_MotorSpeed;
    float m_MaximumMotorForce;
    static const char* GetTypeString() { return "JointMotor2D"; }
    // One template serves whichever transfer type is passed in, so the field list exists once. The
    // quoted names travel with the values, so renaming one changes the name that the transferred
    // data goes by.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

// Has the same shape as the translation limits further down but is a separate type, so a hinge's
// angles cannot be passed to a slider by mistake. Nothing in the struct itself orders the two
// values; lower may exceed upper here.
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

// Keeps the anchors at a fixed distance (a rigid rod), or at most at that
// distance (a rope) while max distance only is set.
class DistanceJoint2D : public AnchoredJoint2D
{
    REGISTER_CLASS(DistanceJoint2D, AnchoredJoint2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    // Public and constexpr, so code outside the class can use the same bound at compile time
    // without needing a joint.
    static constexpr float kMinDistance = 0.005f;

    DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~DistanceJoint2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Overridden by every joint class here, since each one has its own settings to hand to the
    // solver.
    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    void SetMaxDistanceOnly(bool value);
    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    // Stores the flag and nothing else: the current m_Distance and an existing solver joint stay
    // as they are at the moment of the call.
    void SetAutoConfigureDistance(bool value) { m_AutoConfigureDistance = value; }

private:
    // These three have no initializers, so they must be given values before anything reads them,
    // the inline getters included.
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
    // Only the hinge, fixed and slider joints override this, and they are the same three that
    // carry the m_HasReferenceAngle and m_ReferenceAngle pair.
    void DestroyJoint(bool resetCachedState) override;

    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool value);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool value);
    // Returns a reference to the member, so a held reference shows later changes. To alter one
    // field, copy the struct, change the copy and pass it to SetMotor; the const keeps callers
    // from going round the setter.
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    void SetLimits(const JointAngleLimits2D& limits);
    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointAngle() const;
    float GetJointSpeed() const;
    // Needs the step length because Box2D accumulates motor impulses, and a torque is an impulse
    // divided by time: an impulse of 0.1 over a step of 0.02 s is a torque of 5.
    float GetMotorTorque(float timeStep) const;

private:
    void ClampSettings();

    JointMotor2D m_Motor;
    JointAngleLimits2D m_AngleLimits;
    bool m_UseMotor;
    bool m_UseLimits;
    // Tells whether m_ReferenceAngle holds a captured value. The flag is needed because 0 is a
    // valid angle and cannot double as "not set". Both have initializers, so a new joint starts
    // without a captured angle.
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
    // Like the hinge's override, this belongs to a class with a cached reference angle; the two
    // must be kept in step when that state changes.
    void DestroyJoint(bool resetCachedState) override;

    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);
    float GetReferenceAngle() const;

private:
    // Neither spring value has a default here, unlike the reference angle pair below them.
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
    // The own body is the second body of the solver joint here, so code that reads body A or body
    // B of a joint must ask this before taking one of them as the own body.
    bool UsesReversedBodyOrder() const override { return true; }
    // Goes with the reversed order above: the other end is the ground body, so there is no second
    // Rigidbody2D to choose.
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
    // Only the flag changes; m_Target keeps its value during the call.
    void SetAutoConfigureTarget(bool value) { m_AutoConfigureTarget = value; }

private:
    void ApplySettings();

    // Kept in this class because the base is Joint2D, which is not the anchored base that the
    // two-body joints use.
    Vector2f m_Anchor;
    Vector2f m_Target;
    float m_MaxForce;
    float m_DampingRatio;
    float m_Frequency;
    bool m_AutoConfigureTarget;
};

// Lengths along the slide axis, not angles. As with the angle limits, the struct does not enforce
// an order between the two values.
struct JointTranslationLimits2D
{
    float m_LowerTranslation;
    float m_UpperTranslation;
    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

// Groups the spring values of the wheel with the direction of its axis, so that SetSuspension
// replaces all three in one call.
struct JointSuspension2D
{
    float m_DampingRatio;
    float m_Frequency;
    float m_Angle;
    static const char* GetTypeString() { return "JointSuspension2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_Angle, "m_Angle");
    }
};

// Resists relative motion of the bodies up to a maximum force and torque.
class FrictionJoint2D : public AnchoredJoint2D
{
    REGISTER_CLASS(FrictionJoint2D, AnchoredJoint2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    FrictionJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~FrictionJoint2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CreateJoint() override;

    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetMaxTorque() const { return m_MaxTorque; }
    void SetMaxTorque(float torque);

private:
    // Two separate bounds: a joint may resist sliding strongly and turning weakly, or the other
    // way round.
    float m_MaxForce;
    float m_MaxTorque;
};

// Drives the own body to an offset from the other body with a bounded force
// and torque.
class RelativeJoint2D : public Joint2D
{
    REGISTER_CLASS(RelativeJoint2D, Joint2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    RelativeJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~RelativeJoint2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CreateJoint() override;

    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetMaxTorque() const { return m_MaxTorque; }
    void SetMaxTorque(float torque);
    float GetCorrectionScale() const { return m_CorrectionScale; }
    void SetCorrectionScale(float scale);
    // Returned by value, unlike the const references of the anchor and target getters, so the
    // result is a snapshot that does not follow later changes.
    Vector2f GetLinearOffset() const;
    void SetLinearOffset(const Vector2f& offset);
    float GetAngularOffset() const;
    // Takes degrees, while Box2D works in radians: 90 degrees is about 1.5708 there. Keep the unit
    // in mind when passing a solver angle to it.
    void SetAngularOffset(float degrees);
    bool GetAutoConfigureOffset() const { return m_AutoConfigureOffset; }
    // Sets the flag alone; the stored linear and angular offsets are left as they are by this
    // call.
    void SetAutoConfigureOffset(bool value) { m_AutoConfigureOffset = value; }
    // The world position the own body is driven to; (0, 0) without a joint.
    Vector2f GetTarget() const;

private:
    void ApplySettings();

    float m_MaxForce;
    float m_MaxTorque;
    float m_CorrectionScale;
    Vector2f m_LinearOffset;
    float m_AngularOffset;
    bool m_AutoConfigureOffset;
};

// Lets the own body slide along an axis, with an optional motor and limits.
class SliderJoint2D : public AnchoredJoint2D
{
    REGISTER_CLASS(SliderJoint2D, AnchoredJoint2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    SliderJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~SliderJoint2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CreateJoint() override;
    // The slider keeps a reference angle too, so tearing down its joint has more to look after
    // than the base class knows of.
    void DestroyJoint(bool resetCachedState) override;

    float GetAngle() const { return m_Angle; }
    // Degrees again, as the parameter name says. The inline GetAngle returns the stored setting,
    // not an angle measured from the bodies.
    void SetAngle(float degrees);
    bool GetAutoConfigureAngle() const { return m_AutoConfigureAngle; }
    void SetAutoConfigureAngle(bool value) { m_AutoConfigureAngle = value; }
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool value);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool value);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    void SetLimits(const JointTranslationLimits2D& limits);
    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointTranslation() const;
    float GetJointSpeed() const;
    // A force this time, since the slider's motor pushes along a line; the step length is needed
    // for the same reason as for the hinge's torque.
    float GetMotorForce(float timeStep) const;

private:
    float m_Angle;
    JointMotor2D m_Motor;
    JointTranslationLimits2D m_TranslationLimits;
    bool m_UseMotor;
    bool m_UseLimits;
    bool m_AutoConfigureAngle;
    // Same flag and value pair as in the hinge; read m_ReferenceAngle only together with this
    // flag.
    bool m_HasReferenceAngle = false;
    float m_ReferenceAngle = 0;
};

// Keeps the anchors at a distance through a spring.
class SpringJoint2D : public AnchoredJoint2D
{
    REGISTER_CLASS(SpringJoint2D, AnchoredJoint2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    SpringJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~SpringJoint2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);
    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    // Stores the choice only. m_Distance is not recomputed by this call.
    void SetAutoConfigureDistance(bool value) { m_AutoConfigureDistance = value; }

private:
    void ClampSettings();

    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
    bool m_AutoConfigureDistance;
};

// A suspension along an axis of the own body with a rotating motor; it needs
// a connected body.
class WheelJoint2D : public AnchoredJoint2D
{
    REGISTER_CLASS(WheelJoint2D, AnchoredJoint2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    WheelJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~WheelJoint2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CreateJoint() override;

    // Refers to the member, so a change goes through a copy and SetSuspension, as with the motor
    // structs.
    const JointSuspension2D& GetSuspension() const { return m_Suspension; }
    void SetSuspension(const JointSuspension2D& suspension);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool value);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    // A wheel moves in two ways, so there are two pairs of readings: translation and linear speed
    // along the suspension axis, angle and speed for the rotation.
    float GetJointTranslation() const;
    float GetJointLinearSpeed() const;
    float GetJointAngle() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

private:
    JointSuspension2D m_Suspension;
    JointMotor2D m_Motor;
    bool m_UseMotor;
};
