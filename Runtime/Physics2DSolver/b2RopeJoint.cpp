/*
 * Keeps two anchors from moving further apart than a maximum length while leaving them free to
 * come closer. InitVelocityConstraints caches the direction, length and effective mass that the
 * velocity pass needs. The velocity pass clamps the accumulated impulse to pulling, and the
 * position pass removes the stretch that remains, using the cached mass with a fresh direction.
 */
#include "Runtime/Physics2DSolver/b2RopeJoint.h"

b2RopeJoint::b2RopeJoint(const b2RopeJointDef* def) : b2Joint(def)
{
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_maxLength = def->maxLength;
    m_mass = 0.0f;
    m_impulse = 0.0f;
    m_state = e_inactiveLimit;
    m_length = 0.0f;
}

void b2RopeJoint::InitVelocityConstraints(const b2SolverData& data)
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
    // Points from A's anchor to B's, so a negative impulse along it draws the anchors together.
    m_u = cB + m_rB - cA - m_rA;
    m_length = m_u.Length();

    float32 C = m_length - m_maxLength;
    m_state = C > 0.0f ? e_atUpperLimit : e_inactiveLimit;

    if (m_length > b2_linearSlop)
    {
        m_u *= 1.0f / m_length;
    }
    else
    {
        // Coinciding anchors give no direction to pull along. With direction, mass and impulse at
        // zero the later passes apply nothing, and no velocity has changed yet, so there is none
        // to write back.
        m_u.SetZero();
        m_mass = 0.0f;
        m_impulse = 0.0f;
        return;
    }

    float32 crA = b2Cross(m_rA, m_u);
    float32 crB = b2Cross(m_rB, m_u);
    float32 invMass = m_invMassA + m_invIA * crA * crA + m_invMassB + m_invIB * crB * crB;
    // Zero for two immovable bodies, which disables the rope instead of dividing by zero.
    m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

    if (data.step.warmStarting)
    {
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

void b2RopeJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;

    b2Vec2 vpA = vA + b2Cross(wA, m_rA);
    b2Vec2 vpB = vB + b2Cross(wB, m_rB);
    float32 C = m_length - m_maxLength;
    float32 Cdot = b2Dot(m_u, vpB - vpA);
    // Slack: let the rope close the gap within the step, no further.
    if (C < 0.0f)
        Cdot += data.step.inv_dt * C;

    float32 impulse = -m_mass * Cdot;
    float32 oldImpulse = m_impulse;
    // The total stays at or below zero, so the rope cannot push. Clamping the total still lets a
    // later pass take back part of an earlier pull.
    m_impulse = b2MinT(0.0f, m_impulse + impulse);
    impulse = m_impulse - oldImpulse;

    b2Vec2 P = impulse * m_u;
    ApplyImpulse(P, m_rA, m_rB, vA, wA, vB, wB);

    WriteVelocities(data, vA, wA, vB, wB);
}

bool b2RopeJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Vec2 cA = data.positions[m_indexA].c;
    float32 aA = data.positions[m_indexA].a;
    b2Vec2 cB = data.positions[m_indexB].c;
    float32 aB = data.positions[m_indexB].a;
    b2Rot qA(aA), qB(aB);

    b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
    b2Vec2 u = cB + rB - cA - rA;

    float32 length = u.Normalize();
    float32 C = length - m_maxLength;
    // Slack gives zero and needs no correction. A stretch of 0.5 is cut to 0.2 under the default
    // setting, so a large error is spread over several passes.
    C = b2Clamp(C, 0.0f, b2_solverSettings.maxLinearCorrection);

    float32 impulse = -m_mass * C;
    b2Vec2 P = impulse * u;
    ApplyImpulse(P, rA, rB, cA, aA, cB, aB);

    WritePositions(data, cA, aA, cB, aB);
    // Uses the length from before the correction; a slack rope gives a negative value and passes
    // at once.
    return length - m_maxLength < b2_linearSlop;
}

b2Vec2 b2RopeJoint::GetAnchorA() const
{
    return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2RopeJoint::GetAnchorB() const
{
    return m_bodyB->GetWorldPoint(m_localAnchorB);
}

b2Vec2 b2RopeJoint::GetReactionForce(float32 inv_dt) const
{
    // The impulse is zero or negative, so the force on B points towards A.
    return (inv_dt * m_impulse) * m_u;
}

float32 b2RopeJoint::GetReactionTorque(float32) const
{
    return 0.0f;
}

void b2RopeJoint::Dump()
{
    DumpHead("b2RopeJointDef");
    b2Log("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", (double)m_localAnchorA.x, (double)m_localAnchorA.y);
    b2Log("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", (double)m_localAnchorB.x, (double)m_localAnchorB.y);
    b2Log("  jd.maxLength = %.15lef;\n", (double)m_maxLength);
    DumpTail();
}
