/*
 * Declares the gear constraint, which is built from a definition that names two existing joints
 * and is solved through the same virtual calls as every other joint.
 */
#pragma once

#include "Runtime/Physics2DSolver/b2Joint.h"

struct b2GearJointDef : b2JointDef
{
    b2GearJointDef() { type = e_gearJoint; }
    // b2Joint::Create refuses the definition while either joint is null or is neither revolute nor
    // prismatic.
    b2Joint* joint1 = nullptr;
    b2Joint* joint2 = nullptr;
    // With ratio 2, a change of 1 in coordinateA needs a change of -0.5 in coordinateB.
    float32 ratio = 1.0f;
};

// Couples two revolute or prismatic joints: coordinateA + ratio x coordinateB
// stays constant.
class b2GearJoint : public b2Joint
{
public:
    explicit b2GearJoint(const b2GearJointDef* def);

    b2Vec2 GetAnchorA() const override;
    b2Vec2 GetAnchorB() const override;
    b2Vec2 GetReactionForce(float32 inv_dt) const override;
    float32 GetReactionTorque(float32 inv_dt) const override;
    void Dump() override;
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

    b2Joint* m_joint1;
    b2Joint* m_joint2;
    b2JointType m_typeA;
    b2JointType m_typeB;
    b2Body* m_bodyC;
    b2Body* m_bodyD;
    b2Vec2 m_localAnchorA, m_localAnchorB, m_localAnchorC, m_localAnchorD;
    b2Vec2 m_localAxisC, m_localAxisD;
    float32 m_referenceAngleA, m_referenceAngleB;
    float32 m_constant;
    float32 m_ratio;
    float32 m_impulse;

    // b2Joint::CacheBodies covers bodies A and B only, so the island indices of C and D are kept
    // here.
    int32 m_indexC, m_indexD;
    b2Vec2 m_lcC, m_lcD;
    float32 m_mC, m_mD;
    float32 m_iC, m_iD;
    b2Vec2 m_linAC, m_linBD;
    float32 m_angA, m_angB, m_angC, m_angD;
    float32 m_mass;
};
