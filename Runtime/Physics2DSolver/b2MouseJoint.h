#pragma once

#include "Runtime/Physics2DSolver/b2Joint.h"

struct b2MouseJointDef : b2JointDef
{
    b2MouseJointDef() { type = e_mouseJoint; }
    b2Vec2 target;
    b2Vec2 localAnchorB;
    float32 maxForce = 0.0f;
    float32 frequencyHz = 5.0f;
    float32 dampingRatio = 0.7f;
};

// Pulls an anchor on body B towards a world target with a soft spring (the
// engine's target joint). Only body B moves.
class b2MouseJoint : public b2Joint
{
public:
    explicit b2MouseJoint(const b2MouseJointDef* def);

    b2Vec2 GetAnchorA() const override;
    b2Vec2 GetAnchorB() const override;
    b2Vec2 GetReactionForce(float32 inv_dt) const override;
    float32 GetReactionTorque(float32 inv_dt) const override;
    void Dump() override;
    void ShiftOrigin(const b2Vec2& newOrigin) override;
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

    void SetTarget(const b2Vec2& target);
    const b2Vec2& GetTarget() const { return m_targetA; }
    void SetMaxForce(float32 force) { m_maxForce = force; }
    void SetFrequency(float32 hz) { m_frequencyHz = hz; }
    void SetDampingRatio(float32 ratio) { m_dampingRatio = ratio; }

    b2Vec2 m_localAnchorB;
    b2Vec2 m_targetA;
    float32 m_frequencyHz;
    float32 m_dampingRatio;
    float32 m_beta;
    b2Vec2 m_impulse;
    float32 m_maxForce;
    float32 m_gamma;
    b2Vec2 m_rB;
    b2Mat22 m_mass;
    b2Vec2 m_C;
};
