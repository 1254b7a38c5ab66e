/*
 * Solves two ropes that share one length budget, so that paying out one side takes in the other,
 * scaled by the ratio. InitVelocityConstraints turns the current pose into lever arms, rope
 * directions and an effective mass, then replays the impulse of the previous step.
 * SolveVelocityConstraints reuses those cached values and therefore needs that call to have run
 * first for the step. SolvePositionConstraints rebuilds them from the positions it is given and
 * reports whether the length error was already within tolerance.
 */
#include "Runtime/Physics2DSolver/b2PulleyJoint.h"

namespace
{
// Rope segments shorter than this lose their direction for the step.
constexpr float32 b2_minPulleyLength = 10.0f * b2_linearSlop;

// Turns an anchor offset into a unit direction in place. At or below 10 x 0.005 = 0.05 the result
// is zero, which avoids dividing by a tiny length and makes the impulse along that rope vanish.
void b2PulleyDirection(b2Vec2* u)
{
    float32 length = u->Length();
    if (length > b2_minPulleyLength)
        *u *= 1.0f / length;
    else
        u->SetZero();
}
} // namespace

b2PulleyJoint::b2PulleyJoint(const b2PulleyJointDef* def) : b2Joint(def)
{
    m_groundAnchorA = def->groundAnchorA;
    m_groundAnchorB = def->groundAnchorB;
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_lengthA = def->lengthA;
    m_lengthB = def->lengthB;
    m_ratio = def->ratio;
    // Target for the weighted sum: lengths 3 and 2 with ratio 2 give 3 + 2 x 2 = 7, so when side A
    // reaches 5, side B has to be at 1.
    m_constant = def->lengthA + m_ratio * def->lengthB;
    m_impulse = 0.0f;
    m_mass = 0.0f;
}

void b2PulleyJoint::InitVelocityConstraints(const b2SolverData& data)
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
    m_uA = cA + m_rA - m_groundAnchorA;
    m_uB = cB + m_rB - m_groundAnchorB;
    b2PulleyDirection(&m_uA);
    b2PulleyDirection(&m_uB);

    float32 ruA = b2Cross(m_rA, m_uA);
    float32 ruB = b2Cross(m_rB, m_uB);
    float32 mA = m_invMassA + m_invIA * ruA * ruA;
    float32 mB = m_invMassB + m_invIB * ruB * ruB;
    // Side B counts ratio times in the constraint and receives ratio times the impulse, so its
    // inverse mass enters with the ratio squared. With inverse masses of 1, no spin term and ratio
    // 2, the sum is 1 + 4 = 5 and m_mass becomes 0.2.
    m_mass = mA + m_ratio * m_ratio * mB;
    // Two immovable bodies give zero, which stays zero and so cancels the impulse instead of being
    // divided by.
    if (m_mass > 0.0f)
        m_mass = 1.0f / m_mass;

    if (data.step.warmStarting)
    {
        // An impulse is force times time, so the stored one is rescaled for a changed step length
        // before it serves as the starting guess.
        m_impulse *= data.step.dtRatio;
        b2Vec2 PA = -m_impulse * m_uA;
        b2Vec2 PB = (-m_ratio * m_impulse) * m_uB;
        vA += m_invMassA * PA;
        wA += m_invIA * b2Cross(m_rA, PA);
        vB += m_invMassB * PB;
        wB += m_invIB * b2Cross(m_rB, PB);
    }
    else
    {
        m_impulse = 0.0f;
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

void b2PulleyJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;

    b2Vec2 vpA = vA + b2Cross(wA, m_rA);
    b2Vec2 vpB = vB + b2Cross(wB, m_rB);
    // Rate of change of m_constant - lengthA - ratio x lengthB; at zero the ropes trade length at
    // the right rate.
    float32 Cdot = -b2Dot(m_uA, vpA) - m_ratio * b2Dot(m_uB, vpB);
    float32 impulse = -m_mass * Cdot;
    // No clamp here: the constraint is an equality, so the total may take either sign.
    m_impulse += impulse;

    b2Vec2 PA = -impulse * m_uA;
    b2Vec2 PB = (-m_ratio * impulse) * m_uB;
    vA += m_invMassA * PA;
    wA += m_invIA * b2Cross(m_rA, PA);
    vB += m_invMassB * PB;
    wB += m_invIB * b2Cross(m_rB, PB);

    WriteVelocities(data, vA, wA, vB, wB);
}

bool b2PulleyJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Vec2 cA = data.positions[m_indexA].c;
    float32 aA = data.positions[m_indexA].a;
    b2Vec2 cB = data.positions[m_indexB].c;
    float32 aB = data.positions[m_indexB].a;
    b2Rot qA(aA), qB(aB);

    // Computed afresh instead of read from the cached members, because the bodies may have moved
    // since those were filled.
    b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
    b2Vec2 uA = cA + rA - m_groundAnchorA;
    b2Vec2 uB = cB + rB - m_groundAnchorB;
    // The lengths must be taken before the directions are normalized in place.
    float32 lengthA = uA.Length();
    float32 lengthB = uB.Length();
    b2PulleyDirection(&uA);
    b2PulleyDirection(&uB);

    float32 ruA = b2Cross(rA, uA);
    float32 ruB = b2Cross(rB, uB);
    float32 mA = m_invMassA + m_invIA * ruA * ruA;
    float32 mB = m_invMassB + m_invIB * ruB * ruB;
    float32 mass = mA + m_ratio * m_ratio * mB;
    if (mass > 0.0f)
        mass = 1.0f / mass;

    float32 C = m_constant - lengthA - m_ratio * lengthB;
    // Measured before the correction below, so a pass that removes the error still returns false
    // and a later pass confirms it.
    float32 linearError = fabsf(C);
    float32 impulse = -mass * C;

    b2Vec2 PA = -impulse * uA;
    b2Vec2 PB = (-m_ratio * impulse) * uB;
    cA += m_invMassA * PA;
    aA += m_invIA * b2Cross(rA, PA);
    cB += m_invMassB * PB;
    aB += m_invIB * b2Cross(rB, PB);

    WritePositions(data, cA, aA, cB, aB);
    return linearError < b2_linearSlop;
}

b2Vec2 b2PulleyJoint::GetAnchorA() const
{
    return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2PulleyJoint::GetAnchorB() const
{
    return m_bodyB->GetWorldPoint(m_localAnchorB);
}

b2Vec2 b2PulleyJoint::GetReactionForce(float32 inv_dt) const
{
    return (inv_dt * m_impulse) * m_uB;
}

float32 b2PulleyJoint::GetReactionTorque(float32) const
{
    // The ropes pull at the anchor points and carry no twist of their own.
    return 0.0f;
}

void b2PulleyJoint::ShiftOrigin(const b2Vec2& newOrigin)
{
    // Ground anchors are world points and must follow the origin; the body anchors are local and
    // stay as they are.
    m_groundAnchorA -= newOrigin;
    m_groundAnchorB -= newOrigin;
}

void b2PulleyJoint::Dump()
{
    DumpHead("b2PulleyJointDef");
    b2Log("  jd.groundAnchorA.Set(%.15lef, %.15lef);\n", (double)m_groundAnchorA.x, (double)m_groundAnchorA.y);
    b2Log("  jd.groundAnchorB.Set(%.15lef, %.15lef);\n", (double)m_groundAnchorB.x, (double)m_groundAnchorB.y);
    b2Log("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", (double)m_localAnchorA.x, (double)m_localAnchorA.y);
    b2Log("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", (double)m_localAnchorB.x, (double)m_localAnchorB.y);
    b2Log("  jd.lengthA = %.15lef;\n", (double)m_lengthA);
    b2Log("  jd.lengthB = %.15lef;\n", (double)m_lengthB);
    b2Log("  jd.ratio = %.15lef;\n", (double)m_ratio);
    DumpTail();
}
