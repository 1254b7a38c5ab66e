#pragma once

#include "Runtime/Physics2DSolver/b2Joint.h"

struct b2FrictionJointDef : b2JointDef
{
    b2FrictionJointDef() { type = e_frictionJoint; }
    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    float32 maxForce = 0.0f;
    float32 maxTorque = 0.0f;
};

// Resists relative linear and angular motion up to a force and a torque.
class b2FrictionJoint : public b2Joint
{
public:
    explicit b2FrictionJoint(const b2FrictionJointDef* def);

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

    b2Vec2 m_localAnchorA;
    b2Vec2 m_localAnchorB;
    b2Vec2 m_linearImpulse;
    float32 m_angularImpulse;
    float32 m_maxForce;
    float32 m_maxTorque;
    b2Vec2 m_rA;
    b2Vec2 m_rB;
    b2Mat22 m_linearMass;
    float32 m_angularMass;
};

// Point-constraint mass of two lever arms, shared by the friction and motor
// joints.
b2Mat22 b2PointMass(float32 mA, float32 mB, float32 iA, float32 iB, const b2Vec2& rA, const b2Vec2& rB);
// Clamps an accumulated linear impulse to a length.
void b2ClampLength(b2Vec2* impulse, float32 maxLength);
