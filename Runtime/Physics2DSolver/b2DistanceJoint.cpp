/*
 * Holds two body anchors at a set distance through impulses along the line between them.
 * InitVelocityConstraints must run first in a step, since it derives the axis, arms, effective
 * mass and spring terms that SolveVelocityConstraints uses. SolvePositionConstraints recomputes
 * the geometry from the current positions but keeps that effective mass. A frequency above zero
 * turns the joint into a damped spring, which takes no part in position correction.
 */
#include "Runtime/Physics2DSolver/b2DistanceJoint.h"

b2DistanceJoint::b2DistanceJoint(const b2DistanceJointDef* def) : b2Joint(def)
{
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_length = def->length;
    m_frequencyHz = def->frequencyHz;
    m_dampingRatio = def->dampingRatio;
    m_impulse = 0.0f;
    m_gamma = 0.0f;
    m_bias = 0.0f;
    m_mass = 0.0f;
}

void b2DistanceJoint::InitVelocityConstraints(const b2SolverData& data)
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

    m_rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    m_rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
    m_u = cB + m_rB - cA - m_rA;

    float32 length = m_u.Length();
    // Anchors closer than the slop give no reliable direction. A zero axis makes the applied
    // impulse vector zero and avoids dividing by a tiny length.
    if (length > b2_linearSlop)
        m_u *= 1.0f / length;
    else
        m_u.Set(0.0f, 0.0f);

    float32 crAu = b2Cross(m_rA, m_u);
    float32 crBu = b2Cross(m_rB, m_u);
    float32 invMass = m_invMassA + m_invIA * crAu * crAu + m_invMassB + m_invIB * crBu * crBu;
    m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

    if (m_frequencyHz > 0.0f)
    {
        float32 biasFactor = 0.0f;
        // The rigid effective mass is the input here; m_mass is replaced by the softened one only
        // afterwards.
        b2SoftConstraint(m_frequencyHz, m_dampingRatio, m_mass, data.step.dt, &m_gamma, &biasFactor);
        m_bias = (length - m_length) * biasFactor;
        invMass += m_gamma;
        m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;
    }
    else
    {
        m_gamma = 0.0f;
        m_bias = 0.0f;
    }

    if (data.step.warmStarting)
    {
        // The total from the last step is rescaled for a changed step length, so an impulse of 4
        // with a dtRatio of 0.5 restarts at 2.
        m_impulse *= data.step.dtRatio;
        b2Vec2 P = m_impulse * m_u;
        ApplyImpulse(P, m_rA, m_rB, vA, wA, vB, wB);
    }
    else
    {
        m_impulse = 0.0f;
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

void b2DistanceJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;

    b2Vec2 vpA = vA + b2Cross(wA, m_rA);
    b2Vec2 vpB = vB + b2Cross(wB, m_rB);
    float32 Cdot = b2Dot(m_u, vpB - vpA);

    // m_gamma acts on the total gathered so far, so this must be computed before the new impulse
    // is added. With m_mass 0.5, Cdot 2 and no spring terms the impulse is -1. The total is not
    // clamped, so the joint can both pull and push.
    float32 impulse = -m_mass * (Cdot + m_bias + m_gamma * m_impulse);
    m_impulse += impulse;

    b2Vec2 P = impulse * m_u;
    ApplyImpulse(P, m_rA, m_rB, vA, wA, vB, wB);

    WriteVelocities(data, vA, wA, vB, wB);
}

bool b2DistanceJoint::SolvePositionConstraints(const b2SolverData& data)
{
    // A spring never corrects positions.
    if (m_frequencyHz > 0.0f)
        return true;

    b2Vec2 cA = data.positions[m_indexA].c;
    float32 aA = data.positions[m_indexA].a;
    b2Vec2 cB = data.positions[m_indexB].c;
    float32 aB = data.positions[m_indexB].a;
    b2Rot qA(aA), qB(aB);

    b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
    b2Vec2 u = cB + rB - cA - rA;

    float32 length = u.Normalize();
    float32 C = length - m_length;
    // Limits how far one pass may correct: length 5 against a target of 3 with a limit of 0.2
    // gives C = 0.2. The return value tests this clamped error, so a limit below b2_linearSlop
    // would report success at any length.
    C = b2Clamp(C, -b2_solverSettings.maxLinearCorrection, b2_solverSettings.maxLinearCorrection);

    float32 impulse = -m_mass * C;
    b2Vec2 P = impulse * u;
    ApplyImpulse(P, rA, rB, cA, aA, cB, aB);

    WritePositions(data, cA, aA, cB, aB);
    return fabsf(C) < b2_linearSlop;
}

b2Vec2 b2DistanceJoint::GetAnchorA() const
{
    return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2DistanceJoint::GetAnchorB() const
{
    return m_bodyB->GetWorldPoint(m_localAnchorB);
}

b2Vec2 b2DistanceJoint::GetReactionForce(float32 inv_dt) const
{
    return (inv_dt * m_impulse) * m_u;
}

float32 b2DistanceJoint::GetReactionTorque(float32) const
{
    return 0.0f;
}

void b2DistanceJoint::Dump()
{
    DumpHead("b2DistanceJointDef");
    // The format is %.15le followed by a literal f, so 1 prints as the C++ float literal
    // 1.000000000000000e+00f.
    b2Log("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", (double)m_localAnchorA.x, (double)m_localAnchorA.y);
    b2Log("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", (double)m_localAnchorB.x, (double)m_localAnchorB.y);
    b2Log("  jd.length = %.15lef;\n", (double)m_length);
    b2Log("  jd.frequencyHz = %.15lef;\n", (double)m_frequencyHz);
    b2Log("  jd.dampingRatio = %.15lef;\n", (double)m_dampingRatio);
    DumpTail();
}
