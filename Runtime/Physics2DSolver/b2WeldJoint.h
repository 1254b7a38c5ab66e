#pragma once

#include "Runtime/Physics2DSolver/b2Joint.h"

struct b2WeldJointDef : b2JointDef
{
    b2WeldJointDef() { type = e_weldJoint; }
    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    float32 referenceAngle = 0.0f;
    float32 frequencyHz = 0.0f;
    float32 dampingRatio = 0.0f;
};

// Glues two bodies at the anchors with a relative angle, rigidly or with an
// angular spring.
class b2WeldJoint : public b2Joint
{
public:
    explicit b2WeldJoint(const b2WeldJointDef* def);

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
    float32 m_referenceAngle;
    float32 m_gamma;
    b2Vec3 m_impulse;
    b2Vec2 m_rA;
    b2Vec2 m_rB;
    b2Mat33 m_mass;
};

// The 3x3 point-and-angle mass matrix of two lever arms, shared by the weld
// and revolute joints.
b2Mat33 b2PointAngleK(float32 mA, float32 mB, float32 iA, float32 iB, const b2Vec2& rA, const b2Vec2& rB);
