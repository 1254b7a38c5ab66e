#pragma once

#include "Runtime/Physics2DSolver/b2Joint.h"

struct b2PrismaticJointDef : b2JointDef
{
    b2PrismaticJointDef()
    {
        type = e_prismaticJoint;
        localAxisA.Set(1.0f, 0.0f);
    }
    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    b2Vec2 localAxisA;
    float32 referenceAngle = 0.0f;
    bool enableLimit = false;
    float32 lowerTranslation = 0.0f;
    float32 upperTranslation = 0.0f;
    bool enableMotor = false;
    float32 maxMotorForce = 0.0f;
    float32 motorSpeed = 0.0f;
};

// Translation along an axis of body A with the angle locked, an optional
// limit and motor.
class b2PrismaticJoint : public b2Joint
{
public:
    explicit b2PrismaticJoint(const b2PrismaticJointDef* def);

    b2Vec2 GetAnchorA() const override;
    b2Vec2 GetAnchorB() const override;
    b2Vec2 GetReactionForce(float32 inv_dt) const override;
    float32 GetReactionTorque(float32 inv_dt) const override;
    void Dump() override;
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

    float32 GetJointTranslation() const;
    float32 GetJointSpeed() const;
    void EnableLimit(bool flag);
    void SetLimits(float32 lower, float32 upper);
    void EnableMotor(bool flag);
    void SetMotorSpeed(float32 speed);
    void SetMaxMotorForce(float32 force);
    float32 GetMotorForce(float32 inv_dt) const { return inv_dt * m_motorImpulse; }

    b2Vec2 m_localAnchorA;
    b2Vec2 m_localAnchorB;
    b2Vec2 m_localXAxisA;
    b2Vec2 m_localYAxisA;
    float32 m_referenceAngle;
    b2Vec3 m_impulse;
    float32 m_motorImpulse;
    float32 m_lowerTranslation;
    float32 m_upperTranslation;
    float32 m_maxMotorForce;
    float32 m_motorSpeed;
    bool m_enableLimit;
    bool m_enableMotor;
    b2LimitState m_limitState;
    b2Vec2 m_axis, m_perp;
    float32 m_s1, m_s2;
    float32 m_a1, m_a2;
    b2Mat33 m_K;
    float32 m_motorMass;
};

// Translation and speed along an axis of body A between two anchors, shared
// by the prismatic and wheel joints.
float32 b2AxisTranslation(const b2Body* bodyA, const b2Body* bodyB, const b2Vec2& localAnchorA,
                          const b2Vec2& localAnchorB, const b2Vec2& localAxisA);
float32 b2AxisSpeed(const b2Body* bodyA, const b2Body* bodyB, const b2Vec2& localAnchorA, const b2Vec2& localAnchorB,
                    const b2Vec2& localAxisA);
