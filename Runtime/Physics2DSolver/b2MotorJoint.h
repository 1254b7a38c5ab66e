#pragma once

#include "Runtime/Physics2DSolver/b2Joint.h"

struct b2MotorJointDef : b2JointDef
{
    b2MotorJointDef() { type = e_motorJoint; }
    b2Vec2 linearOffset;
    float32 angularOffset = 0.0f;
    float32 maxForce = 1.0f;
    float32 maxTorque = 1.0f;
    float32 correctionFactor = 0.3f;
};

// Drives body B towards an offset pose in body A's frame with limited force
// and torque.
class b2MotorJoint : public b2Joint
{
public:
    explicit b2MotorJoint(const b2MotorJointDef* def);

    b2Vec2 GetAnchorA() const override;
    b2Vec2 GetAnchorB() const override;
    b2Vec2 GetReactionForce(float32 inv_dt) const override;
    float32 GetReactionTorque(float32 inv_dt) const override;
    void Dump() override;
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

    void SetMaxForce(float32 force) { m_maxForce = force; }
    void SetMaxTorque(float32 torque) { m_maxTorque = torque; }
    void SetCorrectionFactor(float32 factor) { m_correctionFactor = factor; }
    // Both wake the bodies only for a new value.
    void SetLinearOffset(const b2Vec2& linearOffset);
    void SetAngularOffset(float32 angularOffset);
    const b2Vec2& GetLinearOffset() const { return m_linearOffset; }
    float32 GetAngularOffset() const { return m_angularOffset; }

    b2Vec2 m_linearOffset;
    float32 m_angularOffset;
    b2Vec2 m_linearImpulse;
    float32 m_angularImpulse;
    float32 m_maxForce;
    float32 m_maxTorque;
    float32 m_correctionFactor;
    b2Vec2 m_rA;
    b2Vec2 m_rB;
    b2Vec2 m_linearError;
    float32 m_angularError;
    b2Mat22 m_linearMass;
    float32 m_angularMass;
};
