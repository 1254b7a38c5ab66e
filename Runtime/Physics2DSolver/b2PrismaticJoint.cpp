#include "Runtime/Physics2DSolver/b2PrismaticJoint.h"

float32 b2AxisTranslation(const b2Body* bodyA, const b2Body* bodyB, const b2Vec2& localAnchorA,
                          const b2Vec2& localAnchorB, const b2Vec2& localAxisA)
{
    b2Vec2 pA = bodyA->GetWorldPoint(localAnchorA);
    b2Vec2 pB = bodyB->GetWorldPoint(localAnchorB);
    b2Vec2 axis = bodyA->GetWorldVector(localAxisA);
    return b2Dot(pB - pA, axis);
}

float32 b2AxisSpeed(const b2Body* bodyA, const b2Body* bodyB, const b2Vec2& localAnchorA, const b2Vec2& localAnchorB,
                    const b2Vec2& localAxisA)
{
    b2Vec2 rA = b2Mul(bodyA->m_xf.q, localAnchorA - bodyA->m_sweep.localCenter);
    b2Vec2 rB = b2Mul(bodyB->m_xf.q, localAnchorB - bodyB->m_sweep.localCenter);
    b2Vec2 p1 = bodyA->m_sweep.c + rA;
    b2Vec2 p2 = bodyB->m_sweep.c + rB;
    b2Vec2 d = p2 - p1;
    b2Vec2 axis = b2Mul(bodyA->m_xf.q, localAxisA);
    b2Vec2 vA = bodyA->m_linearVelocity, vB = bodyB->m_linearVelocity;
    float32 wA = bodyA->m_angularVelocity, wB = bodyB->m_angularVelocity;
    return b2Dot(d, b2Cross(wA, axis)) + b2Dot(axis, vB + b2Cross(wB, rB) - vA - b2Cross(wA, rA));
}

b2PrismaticJoint::b2PrismaticJoint(const b2PrismaticJointDef* def) : b2Joint(def)
{
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_localXAxisA = def->localAxisA;
    m_localXAxisA.Normalize();
    m_localYAxisA = b2Cross(1.0f, m_localXAxisA);
    m_referenceAngle = def->referenceAngle;
    m_impulse.SetZero();
    m_motorMass = 0.0f;
    m_motorImpulse = 0.0f;
    m_lowerTranslation = def->lowerTranslation;
    m_upperTranslation = def->upperTranslation;
    m_maxMotorForce = def->maxMotorForce;
    m_motorSpeed = def->motorSpeed;
    m_enableLimit = def->enableLimit;
    m_enableMotor = def->enableMotor;
    m_limitState = e_inactiveLimit;
    m_axis.SetZero();
    m_perp.SetZero();
    m_s1 = m_s2 = m_a1 = m_a2 = 0.0f;
    m_K.SetZero();
}

void b2PrismaticJoint::InitVelocityConstraints(const b2SolverData& data)
{
    CacheBodies();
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
    b2Vec2 d = (cB - cA) + rB - rA;
    float32 mA = m_invMassA, mB = m_invMassB;
    float32 iA = m_invIA, iB = m_invIB;

    m_axis = b2Mul(qA, m_localXAxisA);
    m_a1 = b2Cross(d + rA, m_axis);
    m_a2 = b2Cross(rB, m_axis);
    m_motorMass = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    if (m_motorMass > 0.0f)
        m_motorMass = 1.0f / m_motorMass;

    m_perp = b2Mul(qA, m_localYAxisA);
    m_s1 = b2Cross(d + rA, m_perp);
    m_s2 = b2Cross(rB, m_perp);

    float32 k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
    float32 k12 = iA * m_s1 + iB * m_s2;
    float32 k13 = iA * m_s1 * m_a1 + iB * m_s2 * m_a2;
    float32 k22 = iA + iB;
    // Rotation-locked bodies still need an invertible angular row.
    if (k22 == 0.0f)
        k22 = 1.0f;
    float32 k23 = iA * m_a1 + iB * m_a2;
    float32 k33 = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
    m_K.ex.Set(k11, k12, k13);
    m_K.ey.Set(k12, k22, k23);
    m_K.ez.Set(k13, k23, k33);

    if (m_enableLimit)
    {
        float32 jointTranslation = b2Dot(m_axis, d);
        if (fabsf(m_upperTranslation - m_lowerTranslation) < 2.0f * b2_linearSlop)
        {
            m_limitState = e_equalLimits;
        }
        else if (jointTranslation <= m_lowerTranslation)
        {
            if (m_limitState != e_atLowerLimit)
            {
                m_limitState = e_atLowerLimit;
                m_impulse.z = 0.0f;
            }
        }
        else if (jointTranslation >= m_upperTranslation)
        {
            if (m_limitState != e_atUpperLimit)
            {
                m_limitState = e_atUpperLimit;
                m_impulse.z = 0.0f;
            }
        }
        else
        {
            m_limitState = e_inactiveLimit;
            m_impulse.z = 0.0f;
        }
    }
    else
    {
        m_limitState = e_inactiveLimit;
        m_impulse.z = 0.0f;
    }

    if (!m_enableMotor)
        m_motorImpulse = 0.0f;

    if (data.step.warmStarting)
    {
        m_impulse *= data.step.dtRatio;
        m_motorImpulse *= data.step.dtRatio;
        b2Vec2 P = m_impulse.x * m_perp + (m_motorImpulse + m_impulse.z) * m_axis;
        float32 LA = m_impulse.x * m_s1 + m_impulse.y + (m_motorImpulse + m_impulse.z) * m_a1;
        float32 LB = m_impulse.x * m_s2 + m_impulse.y + (m_motorImpulse + m_impulse.z) * m_a2;
        ApplyAngular(P, LA, LB, vA, wA, vB, wB);
    }
    else
    {
        m_impulse.SetZero();
        m_motorImpulse = 0.0f;
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

void b2PrismaticJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;

    if (m_enableMotor && m_limitState != e_equalLimits)
    {
        float32 Cdot = b2Dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        float32 impulse = m_motorMass * (m_motorSpeed - Cdot);
        float32 oldImpulse = m_motorImpulse;
        float32 maxImpulse = data.step.dt * m_maxMotorForce;
        m_motorImpulse = b2Clamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_motorImpulse - oldImpulse;
        b2Vec2 P = impulse * m_axis;
        float32 LA = impulse * m_a1;
        float32 LB = impulse * m_a2;
        ApplyAngular(P, LA, LB, vA, wA, vB, wB);
    }

    b2Vec2 Cdot1;
    Cdot1.x = b2Dot(m_perp, vB - vA) + m_s2 * wB - m_s1 * wA;
    Cdot1.y = wB - wA;

    if (m_enableLimit && m_limitState != e_inactiveLimit)
    {
        float32 Cdot2 = b2Dot(m_axis, vB - vA) + m_a2 * wB - m_a1 * wA;
        b2Vec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);
        b2Vec3 f1 = m_impulse;
        b2Vec3 df = m_K.Solve33(-Cdot);
        m_impulse += df;
        if (m_limitState == e_atLowerLimit)
            m_impulse.z = b2MaxT(m_impulse.z, 0.0f);
        else if (m_limitState == e_atUpperLimit)
            m_impulse.z = b2MinT(m_impulse.z, 0.0f);

        b2Vec2 b = -Cdot1 - (m_impulse.z - f1.z) * b2Vec2(m_K.ez.x, m_K.ez.y);
        b2Vec2 f2r = m_K.Solve22(b) + b2Vec2(f1.x, f1.y);
        m_impulse.x = f2r.x;
        m_impulse.y = f2r.y;
        df = m_impulse - f1;

        b2Vec2 P = df.x * m_perp + df.z * m_axis;
        float32 LA = df.x * m_s1 + df.y + df.z * m_a1;
        float32 LB = df.x * m_s2 + df.y + df.z * m_a2;
        ApplyAngular(P, LA, LB, vA, wA, vB, wB);
    }
    else
    {
        b2Vec2 df = m_K.Solve22(-Cdot1);
        m_impulse.x += df.x;
        m_impulse.y += df.y;
        b2Vec2 P = df.x * m_perp;
        float32 LA = df.x * m_s1 + df.y;
        float32 LB = df.x * m_s2 + df.y;
        ApplyAngular(P, LA, LB, vA, wA, vB, wB);
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

bool b2PrismaticJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Vec2 cA = data.positions[m_indexA].c;
    float32 aA = data.positions[m_indexA].a;
    b2Vec2 cB = data.positions[m_indexB].c;
    float32 aB = data.positions[m_indexB].a;
    b2Rot qA(aA), qB(aB);
    float32 mA = m_invMassA, mB = m_invMassB;
    float32 iA = m_invIA, iB = m_invIB;

    b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
    b2Vec2 d = cB + rB - cA - rA;

    b2Vec2 axis = b2Mul(qA, m_localXAxisA);
    float32 a1 = b2Cross(d + rA, axis);
    float32 a2 = b2Cross(rB, axis);
    b2Vec2 perp = b2Mul(qA, m_localYAxisA);
    float32 s1 = b2Cross(d + rA, perp);
    float32 s2 = b2Cross(rB, perp);

    b2Vec2 C1;
    C1.x = b2Dot(perp, d);
    C1.y = aB - aA - m_referenceAngle;
    float32 linearError = fabsf(C1.x);
    float32 angularError = fabsf(C1.y);

    bool active = false;
    float32 C2 = 0.0f;
    float32 maxCorrection = b2_solverSettings.maxLinearCorrection;
    if (m_enableLimit)
    {
        float32 translation = b2Dot(axis, d);
        if (fabsf(m_upperTranslation - m_lowerTranslation) < 2.0f * b2_linearSlop)
        {
            C2 = b2Clamp(translation, -maxCorrection, maxCorrection);
            linearError = b2MaxT(linearError, fabsf(translation));
            active = true;
        }
        else if (translation <= m_lowerTranslation)
        {
            C2 = b2Clamp(translation - m_lowerTranslation + b2_linearSlop, -maxCorrection, 0.0f);
            linearError = b2MaxT(linearError, m_lowerTranslation - translation);
            active = true;
        }
        else if (translation >= m_upperTranslation)
        {
            C2 = b2Clamp(translation - m_upperTranslation - b2_linearSlop, 0.0f, maxCorrection);
            linearError = b2MaxT(linearError, translation - m_upperTranslation);
            active = true;
        }
    }

    b2Vec3 impulse;
    float32 k11 = mA + mB + iA * s1 * s1 + iB * s2 * s2;
    float32 k12 = iA * s1 + iB * s2;
    float32 k22 = iA + iB;
    if (k22 == 0.0f)
        k22 = 1.0f;
    if (active)
    {
        float32 k13 = iA * s1 * a1 + iB * s2 * a2;
        float32 k23 = iA * a1 + iB * a2;
        float32 k33 = mA + mB + iA * a1 * a1 + iB * a2 * a2;
        b2Mat33 K;
        K.ex.Set(k11, k12, k13);
        K.ey.Set(k12, k22, k23);
        K.ez.Set(k13, k23, k33);
        b2Vec3 C(C1.x, C1.y, C2);
        impulse = K.Solve33(-C);
    }
    else
    {
        b2Mat22 K;
        K.ex.Set(k11, k12);
        K.ey.Set(k12, k22);
        b2Vec2 impulse1 = b2Mul(K.GetInverse(), -C1);
        impulse.Set(impulse1.x, impulse1.y, 0.0f);
    }

    b2Vec2 P = impulse.x * perp + impulse.z * axis;
    float32 LA = impulse.x * s1 + impulse.y + impulse.z * a1;
    float32 LB = impulse.x * s2 + impulse.y + impulse.z * a2;
    ApplyAngular(P, LA, LB, cA, aA, cB, aB);

    WritePositions(data, cA, aA, cB, aB);
    return linearError <= b2_linearSlop && angularError <= b2_angularSlop;
}

b2Vec2 b2PrismaticJoint::GetAnchorA() const
{
    return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2PrismaticJoint::GetAnchorB() const
{
    return m_bodyB->GetWorldPoint(m_localAnchorB);
}

b2Vec2 b2PrismaticJoint::GetReactionForce(float32 inv_dt) const
{
    return inv_dt * (m_impulse.x * m_perp + (m_motorImpulse + m_impulse.z) * m_axis);
}

float32 b2PrismaticJoint::GetReactionTorque(float32 inv_dt) const
{
    return inv_dt * m_impulse.y;
}

float32 b2PrismaticJoint::GetJointTranslation() const
{
    return b2AxisTranslation(m_bodyA, m_bodyB, m_localAnchorA, m_localAnchorB, m_localXAxisA);
}

float32 b2PrismaticJoint::GetJointSpeed() const
{
    return b2AxisSpeed(m_bodyA, m_bodyB, m_localAnchorA, m_localAnchorB, m_localXAxisA);
}

void b2PrismaticJoint::EnableLimit(bool flag)
{
    if (flag != m_enableLimit)
    {
        WakeBodies();
        m_enableLimit = flag;
        m_impulse.z = 0.0f;
    }
}

void b2PrismaticJoint::SetLimits(float32 lower, float32 upper)
{
    if (lower != m_lowerTranslation || upper != m_upperTranslation)
    {
        WakeBodies();
        m_lowerTranslation = lower;
        m_upperTranslation = upper;
        m_impulse.z = 0.0f;
    }
}

void b2PrismaticJoint::EnableMotor(bool flag)
{
    WakeBodies();
    m_enableMotor = flag;
}

void b2PrismaticJoint::SetMotorSpeed(float32 speed)
{
    WakeBodies();
    m_motorSpeed = speed;
}

void b2PrismaticJoint::SetMaxMotorForce(float32 force)
{
    WakeBodies();
    m_maxMotorForce = force;
}

void b2PrismaticJoint::Dump()
{
    DumpHead("b2PrismaticJointDef");
    b2Log("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", (double)m_localAnchorA.x, (double)m_localAnchorA.y);
    b2Log("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", (double)m_localAnchorB.x, (double)m_localAnchorB.y);
    b2Log("  jd.localAxisA.Set(%.15lef, %.15lef);\n", (double)m_localXAxisA.x, (double)m_localXAxisA.y);
    b2Log("  jd.referenceAngle = %.15lef;\n", (double)m_referenceAngle);
    b2Log("  jd.enableLimit = bool(%d);\n", m_enableLimit ? 1 : 0);
    b2Log("  jd.lowerTranslation = %.15lef;\n", (double)m_lowerTranslation);
    b2Log("  jd.upperTranslation = %.15lef;\n", (double)m_upperTranslation);
    b2Log("  jd.enableMotor = bool(%d);\n", m_enableMotor ? 1 : 0);
    b2Log("  jd.motorSpeed = %.15lef;\n", (double)m_motorSpeed);
    b2Log("  jd.maxMotorForce = %.15lef;\n", (double)m_maxMotorForce);
    DumpTail();
}
