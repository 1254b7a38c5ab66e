/*
 * Declares the rope's definition record and its joint class, which keeps the copied settings
 * beside the per-step solver values.
 */
#pragma once

#include "Runtime/Physics2DSolver/b2Joint.h"

struct b2RopeJointDef : b2JointDef
{
    b2RopeJointDef() { type = e_ropeJoint; }
    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    float32 maxLength = 0.0f;
};

// Limits the anchor distance to at most maxLength; it only pulls.
class b2RopeJoint : public b2Joint
{
public:
    explicit b2RopeJoint(const b2RopeJointDef* def);

    b2Vec2 GetAnchorA() const override;
    b2Vec2 GetAnchorB() const override;
    b2Vec2 GetReactionForce(float32 inv_dt) const override;
    float32 GetReactionTorque(float32 inv_dt) const override;
    void Dump() override;
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

    b2Vec2 m_localAnchorA;
    b2Vec2 m_localAnchorB;
    float32 m_maxLength;
    // Anchor distance at the start of the step; the velocity passes derive the remaining slack
    // from it.
    float32 m_length;
    // Zero or negative after a velocity pass, and carried over for warm starting.
    float32 m_impulse;
    b2Vec2 m_u;
    b2Vec2 m_rA;
    b2Vec2 m_rB;
    float32 m_mass;
    b2LimitState m_state;
};
