/*
 * Declares the wheel joint and the definition it is built from. The definition gives anchors and
 * axis in body-local space; the joint copies them and adds its solver state. Axes, arms and
 * effective masses are per-step values, while the accumulated impulses persist between steps for
 * warm starting.
 */
#pragma once

#include "Runtime/Physics2DSolver/b2Joint.h"

struct b2WheelJointDef : b2JointDef
{
    b2WheelJointDef()
    {
        type = e_wheelJoint;
        localAxisA.Set(1.0f, 0.0f);
    }
    // Anchors from one world point, the axis from a world direction.
    void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor, const b2Vec2& axis);

    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    b2Vec2 localAxisA;
    bool enableMotor = false;
    // The motor's impulse per step is capped at dt times this value, so the default of 0 gives no
    // drive even with enableMotor set.
    float32 maxMotorTorque = 0.0f;
    float32 motorSpeed = 0.0f;
    // Zero or less switches the spring off and leaves the wheel free to slide along the axis.
    float32 frequencyHz = 2.0f;
    float32 dampingRatio = 0.7f;
};

// Keeps body B's anchor on a line of body A with a suspension spring along the
// axis and a rotational motor.
class b2WheelJoint : public b2Joint
{
public:
    explicit b2WheelJoint(const b2WheelJointDef* def);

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
    float32 GetJointAngle() const;
    float32 GetJointAngularSpeed() const;
    void EnableMotor(bool flag);
    void SetMotorSpeed(float32 speed);
    void SetMaxMotorTorque(float32 torque);
    float32 GetMotorTorque(float32 inv_dt) const { return inv_dt * m_motorImpulse; }

    float32 m_frequencyHz;
    float32 m_dampingRatio;
    b2Vec2 m_localAnchorA;
    b2Vec2 m_localAnchorB;
    b2Vec2 m_localXAxisA;
    b2Vec2 m_localYAxisA;
    float32 m_impulse;
    float32 m_motorImpulse;
    float32 m_springImpulse;
    float32 m_maxMotorTorque;
    float32 m_motorSpeed;
    bool m_enableMotor;
    b2Vec2 m_ax, m_ay;
    // Moment arms of the two bodies about the spring axis; refreshed only while the spring is on.
    float32 m_sAx, m_sBx;
    float32 m_sAy, m_sBy;
    float32 m_mass;
    float32 m_motorMass;
    float32 m_springMass;
    float32 m_bias;
    float32 m_gamma;
};
