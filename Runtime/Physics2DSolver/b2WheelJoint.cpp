/*
 * Solves a joint that lets body B's anchor slide along an axis fixed in body A, with an optional
 * spring along that axis and an optional motor on the relative spin. InitVelocityConstraints
 * rebuilds the world axes, moment arms and effective masses for the step, and
 * SolveVelocityConstraints then applies spring, motor and line impulses from them on each
 * iteration. The three accumulated impulses link the iterations, warm-start the next step and
 * supply the reaction getters. SolvePositionConstraints works from fresh poses and corrects only
 * the offset perpendicular to the axis.
 */
#include "Runtime/Physics2DSolver/b2WheelJoint.h"

#include "Runtime/Physics2DSolver/b2PrismaticJoint.h"

// Both anchors come from one world point, so the joint starts without separation at the current
// poses. The axis is stored without normalizing, so pass a unit vector: the solver reads dot
// products with it as distances.
void b2WheelJointDef::Initialize(b2Body* bA, b2Body* bB, const b2Vec2& anchor, const b2Vec2& axis)
{
    bodyA = bA;
    bodyB = bB;
    localAnchorA = bodyA->GetLocalPoint(anchor);
    localAnchorB = bodyB->GetLocalPoint(anchor);
    localAxisA = bodyA->GetLocalVector(axis);
}

b2WheelJoint::b2WheelJoint(const b2WheelJointDef* def) : b2Joint(def)
{
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_localXAxisA = def->localAxisA;
    // Turns the axis by 90 degrees, (x, y) to (-y, x), so (1, 0) gives (0, 1). Motion along this
    // direction is what the line constraint removes.
    m_localYAxisA = b2Cross(1.0f, m_localXAxisA);
    m_mass = 0.0f;
    m_impulse = 0.0f;
    m_motorMass = 0.0f;
    m_motorImpulse = 0.0f;
    m_springMass = 0.0f;
    m_springImpulse = 0.0f;
    m_maxMotorTorque = def->maxMotorTorque;
    m_motorSpeed = def->motorSpeed;
    m_enableMotor = def->enableMotor;
    m_frequencyHz = def->frequencyHz;
    m_dampingRatio = def->dampingRatio;
    m_bias = 0.0f;
    m_gamma = 0.0f;
    m_ax.SetZero();
    m_ay.SetZero();
    m_sAx = m_sBx = m_sAy = m_sBy = 0.0f;
}

void b2WheelJoint::InitVelocityConstraints(const b2SolverData& data)
{
    CacheBodies();
    float32 mA = m_invMassA, mB = m_invMassB;
    float32 iA = m_invIA, iB = m_invIB;
    b2Vec2 cA = data.positions[m_indexA].c;
    float32 aA = data.positions[m_indexA].a;
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    b2Vec2 cB = data.positions[m_indexB].c;
    float32 aB = data.positions[m_indexB].a;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;
    b2Rot qA(aA), qB(aB);

    b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
    // Separation from A's anchor to B's anchor; its part along the axis is suspension travel and
    // its part across the axis is error.
    b2Vec2 d = cB + rB - cA - rA;

    m_ay = b2Mul(qA, m_localYAxisA);
    // A's arm is d + rA, reaching from A's centre to B's anchor, because the axis turns with A and
    // the impulse acts where B's anchor is now.
    m_sAy = b2Cross(d + rA, m_ay);
    m_sBy = b2Cross(rB, m_ay);
    // Holds the inverse mass first and is then inverted in place. It stays zero when neither body
    // can respond, which makes the line impulse zero.
    m_mass = mA + mB + iA * m_sAy * m_sAy + iB * m_sBy * m_sBy;
    if (m_mass > 0.0f)
        m_mass = 1.0f / m_mass;

    m_springMass = 0.0f;
    m_bias = 0.0f;
    m_gamma = 0.0f;
    if (m_frequencyHz > 0.0f)
    {
        m_ax = b2Mul(qA, m_localXAxisA);
        m_sAx = b2Cross(d + rA, m_ax);
        m_sBx = b2Cross(rB, m_ax);
        float32 invMass = mA + mB + iA * m_sAx * m_sAx + iB * m_sBx * m_sBx;
        if (invMass > 0.0f)
        {
            m_springMass = 1.0f / invMass;
            float32 C = b2Dot(d, m_ax);
            float32 omega = 6.2831855f * m_frequencyHz;
            // Damping and stiffness scale with the effective mass, so a frequency behaves alike
            // for light and heavy bodies. With invMass 1, 2 Hz, ratio 0.7 and h 0.02, omega is
            // about 12.57, damp 17.6 and k 158; gamma becomes about 2.41 and the final spring mass
            // 1 / 3.41 = 0.29.
            float32 damp = 2.0f * m_springMass * m_dampingRatio * omega;
            float32 k = m_springMass * omega * omega;
            float32 h = data.step.dt;
            m_gamma = h * (damp + h * k);
            if (m_gamma > 0.0f)
                m_gamma = 1.0f / m_gamma;
            m_bias = C * h * k * m_gamma;
            m_springMass = invMass + m_gamma;
            if (m_springMass > 0.0f)
                m_springMass = 1.0f / m_springMass;
        }
    }
    else
    {
        // Dropping the impulse also keeps m_ax, which is not refreshed without a spring, from
        // contributing to warm starting or the reaction force.
        m_springImpulse = 0.0f;
    }

    if (m_enableMotor)
    {
        m_motorMass = iA + iB;
        if (m_motorMass > 0.0f)
            m_motorMass = 1.0f / m_motorMass;
    }
    else
    {
        m_motorMass = 0.0f;
        m_motorImpulse = 0.0f;
    }

    // Without spring and motor the line constraint never warm-starts.
    if (data.step.warmStarting && (m_frequencyHz > 0.0f || m_enableMotor))
    {
        m_impulse *= data.step.dtRatio;
        m_springImpulse *= data.step.dtRatio;
        m_motorImpulse *= data.step.dtRatio;
        b2Vec2 P = m_impulse * m_ay + m_springImpulse * m_ax;
        // The motor adds the same pure torque to both sums and has no share in P, so it never
        // pushes the bodies apart.
        float32 LA = m_impulse * m_sAy + m_springImpulse * m_sAx + m_motorImpulse;
        float32 LB = m_impulse * m_sBy + m_springImpulse * m_sBx + m_motorImpulse;
        ApplyAngular(P, LA, LB, vA, wA, vB, wB);
    }
    else
    {
        m_impulse = 0.0f;
        m_springImpulse = 0.0f;
        m_motorImpulse = 0.0f;
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

void b2WheelJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    float32 iA = m_invIA, iB = m_invIB;
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;

    // The line constraint is solved last, after spring and motor have changed the velocities, so
    // that sideways drift is what each iteration leaves smallest.
    if (m_frequencyHz > 0.0f)
    {
        float32 Cdot = b2Dot(m_ax, vB - vA) + m_sBx * wB - m_sAx * wA;
        float32 impulse = -m_springMass * (Cdot + m_bias + m_gamma * m_springImpulse);
        m_springImpulse += impulse;
        b2Vec2 P = impulse * m_ax;
        float32 LA = impulse * m_sAx;
        float32 LB = impulse * m_sBx;
        ApplyAngular(P, LA, LB, vA, wA, vB, wB);
    }

    if (m_enableMotor)
    {
        float32 Cdot = wB - wA - m_motorSpeed;
        float32 impulse = -m_motorMass * Cdot;
        float32 oldImpulse = m_motorImpulse;
        float32 maxImpulse = data.step.dt * m_maxMotorTorque;
        // The limit applies to the running total, not to one iteration. With dt 0.02 and torque
        // 100 the limit is 2: a total of 1.5 plus a wanted 1 is clamped to 2, and only 0.5 is
        // applied.
        m_motorImpulse = b2Clamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_motorImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }

    {
        float32 Cdot = b2Dot(m_ay, vB - vA) + m_sBy * wB - m_sAy * wA;
        float32 impulse = -m_mass * Cdot;
        m_impulse += impulse;
        b2Vec2 P = impulse * m_ay;
        float32 LA = impulse * m_sAy;
        float32 LB = impulse * m_sBy;
        ApplyAngular(P, LA, LB, vA, wA, vB, wB);
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

// Spring and motor have no part here, because travel along the axis and relative rotation are
// allowed.
bool b2WheelJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Vec2 cA = data.positions[m_indexA].c;
    float32 aA = data.positions[m_indexA].a;
    b2Vec2 cB = data.positions[m_indexB].c;
    float32 aB = data.positions[m_indexB].a;
    b2Rot qA(aA), qB(aB);

    b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
    b2Vec2 d = (cB - cA) + rB - rA;

    b2Vec2 ay = b2Mul(qA, m_localYAxisA);
    float32 sAy = b2Cross(d + rA, ay);
    float32 sBy = b2Cross(rB, ay);
    float32 C = b2Dot(d, ay);
    float32 k = m_invMassA + m_invMassB + m_invIA * sAy * sAy + m_invIB * sBy * sBy;
    float32 impulse = k != 0.0f ? -C / k : 0.0f;

    b2Vec2 P = impulse * ay;
    float32 LA = impulse * sAy;
    float32 LB = impulse * sBy;
    ApplyAngular(P, LA, LB, cA, aA, cB, aB);

    WritePositions(data, cA, aA, cB, aB);
    // Tests the offset found before this correction, so the solver needs one more pass to confirm
    // convergence after a large fix.
    return fabsf(C) <= b2_linearSlop;
}

b2Vec2 b2WheelJoint::GetAnchorA() const
{
    return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2WheelJoint::GetAnchorB() const
{
    return m_bodyB->GetWorldPoint(m_localAnchorB);
}

b2Vec2 b2WheelJoint::GetReactionForce(float32 inv_dt) const
{
    // Uses the world axes from the last InitVelocityConstraints, so the result describes the last
    // solved step and not poses set since then.
    return inv_dt * (m_impulse * m_ay + m_springImpulse * m_ax);
}

float32 b2WheelJoint::GetReactionTorque(float32 inv_dt) const
{
    return inv_dt * m_motorImpulse;
}

float32 b2WheelJoint::GetJointTranslation() const
{
    return b2AxisTranslation(m_bodyA, m_bodyB, m_localAnchorA, m_localAnchorB, m_localXAxisA);
}

float32 b2WheelJoint::GetJointSpeed() const
{
    return b2AxisSpeed(m_bodyA, m_bodyB, m_localAnchorA, m_localAnchorB, m_localXAxisA);
}

float32 b2WheelJoint::GetJointAngle() const
{
    // Sweep angles are not wrapped, so two full turns of the wheel against the body read as about
    // 12.57 radians.
    return m_bodyB->m_sweep.a - m_bodyA->m_sweep.a;
}

float32 b2WheelJoint::GetJointAngularSpeed() const
{
    return m_bodyB->m_angularVelocity - m_bodyA->m_angularVelocity;
}

void b2WheelJoint::EnableMotor(bool flag)
{
    // Islands are not started from sleeping bodies, so without waking them a changed motor setting
    // could go unnoticed.
    WakeBodies();
    m_enableMotor = flag;
}

void b2WheelJoint::SetMotorSpeed(float32 speed)
{
    WakeBodies();
    m_motorSpeed = speed;
}

void b2WheelJoint::SetMaxMotorTorque(float32 torque)
{
    WakeBodies();
    m_maxMotorTorque = torque;
}

void b2WheelJoint::Dump()
{
    DumpHead("b2WheelJointDef");
    b2Log("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", (double)m_localAnchorA.x, (double)m_localAnchorA.y);
    b2Log("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", (double)m_localAnchorB.x, (double)m_localAnchorB.y);
    b2Log("  jd.localAxisA.Set(%.15lef, %.15lef);\n", (double)m_localXAxisA.x, (double)m_localXAxisA.y);
    b2Log("  jd.enableMotor = bool(%d);\n", m_enableMotor ? 1 : 0);
    b2Log("  jd.motorSpeed = %.15lef;\n", (double)m_motorSpeed);
    b2Log("  jd.maxMotorTorque = %.15lef;\n", (double)m_maxMotorTorque);
    b2Log("  jd.frequencyHz = %.15lef;\n", (double)m_frequencyHz);
    b2Log("  jd.dampingRatio = %.15lef;\n", (double)m_dampingRatio);
    DumpTail();
}
