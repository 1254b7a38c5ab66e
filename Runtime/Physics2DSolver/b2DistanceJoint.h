/*
 * Describes a distance joint and the state it keeps between solver calls, with the settings of
 * b2DistanceJointDef copied in at construction.
 */
#pragma once

#include "Runtime/Physics2DSolver/b2Joint.h"

struct b2DistanceJointDef : b2JointDef
{
    b2DistanceJointDef() { type = e_distanceJoint; }
    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    float32 length = 1.0f;
    // Zero or less selects the rigid joint; a positive value selects the spring, and only then
    // does dampingRatio take effect.
    float32 frequencyHz = 0.0f;
    float32 dampingRatio = 0.0f;
};

// Keeps the anchors at a fixed distance, rigidly or as a spring.
class b2DistanceJoint : public b2Joint
{
public:
    explicit b2DistanceJoint(const b2DistanceJointDef* def);

    b2Vec2 GetAnchorA() const override;
    b2Vec2 GetAnchorB() const override;
    b2Vec2 GetReactionForce(float32 inv_dt) const override;
    float32 GetReactionTorque(float32 inv_dt) const override;
    void Dump() override;
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

    float32 m_frequencyHz;
    float32 m_dampingRatio;
    float32 m_bias;
    b2Vec2 m_localAnchorA;
    b2Vec2 m_localAnchorB;
    float32 m_gamma;
    // Carries over from one step to the next so that warm starting can reuse it.
    float32 m_impulse;
    float32 m_length;
    b2Vec2 m_u;
    b2Vec2 m_rA;
    b2Vec2 m_rB;
    float32 m_mass;
};
