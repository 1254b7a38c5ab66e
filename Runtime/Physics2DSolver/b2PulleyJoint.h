/*
 * Declares the pulley's definition record and its joint class, whose constructor copies the
 * definition and whose members from m_impulse on are working state refreshed by the solver passes.
 */
#pragma once

#include "Runtime/Physics2DSolver/b2Joint.h"

struct b2PulleyJointDef : b2JointDef
{
    b2PulleyJointDef()
    {
        type = e_pulleyJoint;
        // Lets the two hanging bodies still collide with each other.
        collideConnected = true;
    }
    b2Vec2 groundAnchorA;
    b2Vec2 groundAnchorB;
    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    float32 lengthA = 0.0f;
    float32 lengthB = 0.0f;
    float32 ratio = 1.0f;
};

// Keeps lengthA + ratio x lengthB constant between two world ground anchors.
class b2PulleyJoint : public b2Joint
{
public:
    explicit b2PulleyJoint(const b2PulleyJointDef* def);

    b2Vec2 GetAnchorA() const override;
    b2Vec2 GetAnchorB() const override;
    b2Vec2 GetReactionForce(float32 inv_dt) const override;
    float32 GetReactionTorque(float32 inv_dt) const override;
    void Dump() override;
    void ShiftOrigin(const b2Vec2& newOrigin) override;
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

    b2Vec2 m_groundAnchorA;
    b2Vec2 m_groundAnchorB;
    // Starting lengths, written out by Dump; the solver passes work from m_constant instead.
    float32 m_lengthA;
    float32 m_lengthB;
    b2Vec2 m_localAnchorA;
    b2Vec2 m_localAnchorB;
    float32 m_constant;
    float32 m_ratio;
    // Running total over the velocity passes of a step, carried into the next step for warm
    // starting.
    float32 m_impulse;
    b2Vec2 m_uA;
    b2Vec2 m_uB;
    b2Vec2 m_rA;
    b2Vec2 m_rB;
    float32 m_mass;
};
