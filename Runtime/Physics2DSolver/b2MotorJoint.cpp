#include "Runtime/Physics2DSolver/b2MotorJoint.h"

#include "Runtime/Physics2DSolver/b2FrictionJoint.h"

b2MotorJoint::b2MotorJoint(const b2MotorJointDef* def) : b2Joint(def)
{
    m_linearOffset = def->linearOffset;
    m_angularOffset = def->angularOffset;
    m_linearImpulse.SetZero();
    m_angularImpulse = 0.0f;
    m_maxForce = def->maxForce;
    m_maxTorque = def->maxTorque;
    m_correctionFactor = def->correctionFactor;
    m_angularError = 0.0f;
    m_angularMass = 0.0f;
}

void b2MotorJoint::SetLinearOffset(const b2Vec2& linearOffset)
{
    if (linearOffset != m_linearOffset)
    {
        WakeBodies();
        m_linearOffset = linearOffset;
    }
}

void b2MotorJoint::SetAngularOffset(float32 angularOffset)
{
    if (angularOffset != m_angularOffset)
    {
        WakeBodies();
        m_angularOffset = angularOffset;
    }
}

void b2MotorJoint::InitVelocityConstraints(const b2SolverData& data)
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

    // The anchors are the body origins.
    m_rA = b2Mul(qA, -m_localCenterA);
    m_rB = b2Mul(qB, -m_localCenterB);

    float32 mA = m_invMassA, mB = m_invMassB;
    float32 iA = m_invIA, iB = m_invIB;
    m_linearMass = b2PointMass(mA, mB, iA, iB, m_rA, m_rB);
    m_angularMass = iA + iB;
    if (m_angularMass > 0.0f)
        m_angularMass = 1.0f / m_angularMass;

    m_linearError = cB + m_rB - cA - m_rA - b2Mul(qA, m_linearOffset);
    m_angularError = aB - aA - m_angularOffset;

    if (data.step.warmStarting)
    {
        m_linearImpulse *= data.step.dtRatio;
        m_angularImpulse *= data.step.dtRatio;
        b2Vec2 P = m_linearImpulse;
        ApplyAngular(P, b2Cross(m_rA, P) + m_angularImpulse, b2Cross(m_rB, P) + m_angularImpulse, vA, wA, vB, wB);
    }
    else
    {
        m_linearImpulse.SetZero();
        m_angularImpulse = 0.0f;
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

void b2MotorJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;
    float32 iA = m_invIA, iB = m_invIB;
    float32 h = data.step.dt;
    float32 inv_h = data.step.inv_dt;

    {
        float32 Cdot = wB - wA + inv_h * m_correctionFactor * m_angularError;
        float32 impulse = -m_angularMass * Cdot;
        float32 oldImpulse = m_angularImpulse;
        float32 maxImpulse = h * m_maxTorque;
        m_angularImpulse = b2Clamp(m_angularImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_angularImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }
    {
        b2Vec2 Cdot = vB + b2Cross(wB, m_rB) - vA - b2Cross(wA, m_rA) + (inv_h * m_correctionFactor) * m_linearError;
        b2Vec2 impulse = -b2Mul(m_linearMass, Cdot);
        b2Vec2 oldImpulse = m_linearImpulse;
        m_linearImpulse += impulse;
        b2ClampLength(&m_linearImpulse, h * m_maxForce);
        impulse = m_linearImpulse - oldImpulse;
        ApplyImpulse(impulse, m_rA, m_rB, vA, wA, vB, wB);
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

bool b2MotorJoint::SolvePositionConstraints(const b2SolverData&)
{
    return true;
}

b2Vec2 b2MotorJoint::GetAnchorA() const
{
    return m_bodyA->GetPosition();
}

b2Vec2 b2MotorJoint::GetAnchorB() const
{
    return m_bodyB->GetPosition();
}

b2Vec2 b2MotorJoint::GetReactionForce(float32 inv_dt) const
{
    return inv_dt * m_linearImpulse;
}

float32 b2MotorJoint::GetReactionTorque(float32 inv_dt) const
{
    return inv_dt * m_angularImpulse;
}

void b2MotorJoint::Dump()
{
    DumpHead("b2MotorJointDef");
    b2Log("  jd.linearOffset.Set(%.15lef, %.15lef);\n", (double)m_linearOffset.x, (double)m_linearOffset.y);
    b2Log("  jd.angularOffset = %.15lef;\n", (double)m_angularOffset);
    b2Log("  jd.maxForce = %.15lef;\n", (double)m_maxForce);
    b2Log("  jd.maxTorque = %.15lef;\n", (double)m_maxTorque);
    b2Log("  jd.correctionFactor = %.15lef;\n", (double)m_correctionFactor);
    DumpTail();
}
