/*
 * Declares the revolute joint's definition record and its class, which holds the copied settings,
 * the impulse totals kept between steps, and the values cached by initialization for the solver
 * passes.
 */
#pragma once

#include "Runtime/Physics2DSolver/b2Joint.h"

struct b2RevoluteJointDef : b2JointDef
{
    b2RevoluteJointDef() { type = e_revoluteJoint; }
    b2Vec2 localAnchorA;
    b2Vec2 localAnchorB;
    // Angle of B minus angle of A that counts as joint angle zero; both limits are measured from
    // it.
    float32 referenceAngle = 0.0f;
    bool enableLimit = false;
    float32 lowerAngle = 0.0f;
    float32 upperAngle = 0.0f;
    bool enableMotor = false;
    float32 motorSpeed = 0.0f;
    float32 maxMotorTorque = 0.0f;
};

// Rotation about a shared point with an optional angle limit and motor.
class b2RevoluteJoint : public b2Joint
{
public:
    explicit b2RevoluteJoint(const b2RevoluteJointDef* def);

    b2Vec2 GetAnchorA() const override;
    b2Vec2 GetAnchorB() const override;
    b2Vec2 GetReactionForce(float32 inv_dt) const override;
    float32 GetReactionTorque(float32 inv_dt) const override;
    void Dump() override;
    void InitVelocityConstraints(const b2SolverData& data) override;
    void SolveVelocityConstraints(const b2SolverData& data) override;
    bool SolvePositionConstraints(const b2SolverData& data) override;

    float32 GetJointAngle() const;
    float32 GetJointSpeed() const;
    void EnableMotor(bool flag);
    void SetMotorSpeed(float32 speed);
    void SetMaxMotorTorque(float32 torque);
    float32 GetMotorTorque(float32 inv_dt) const { return inv_dt * m_motorImpulse; }
    void EnableLimit(bool flag);
    void SetLimits(float32 lower, float32 upper);

    b2Vec2 m_localAnchorA;
    b2Vec2 m_localAnchorB;
    // The x and y parts hold the point together; z is the limit's angular impulse.
    b2Vec3 m_impulse;
    // Kept apart from m_impulse.z because it has its own clamp, dt x m_maxMotorTorque in both
    // directions.
    float32 m_motorImpulse;
    bool m_enableMotor;
    float32 m_maxMotorTorque;
    float32 m_motorSpeed;
    bool m_enableLimit;
    float32 m_referenceAngle;
    float32 m_lowerAngle;
    float32 m_upperAngle;
    b2Vec2 m_rA;
    b2Vec2 m_rB;
    b2Mat33 m_mass;
    // Inverse of the summed inverse inertias, used by the motor and by the angle correction of the
    // position pass.
    float32 m_motorMass;
    // Kept from step to step, so that initialization can tell a continuing limit contact from a
    // new one.
    b2LimitState m_limitState;
};
