/*
 * Couples two revolute or prismatic joints so that coordinateA + ratio * coordinateB keeps the
 * value it had when the gear was built. Bodies A and B are the moving bodies of the two joints,
 * and C and D are their respective base bodies. The constructor copies the joints' anchors, axes
 * and reference angles and records the constant. InitVelocityConstraints must then run before
 * either solver, because it fills the indices, centers and inverse masses they read. The velocity
 * solver works on the rate of the sum, and the position solver removes the remaining drift.
 */
#include "Runtime/physics2d/solver/b2GearJoint.h"

#include "Runtime/physics2d/solver/b2PrismaticJoint.h"
#include "Runtime/physics2d/solver/b2RevoluteJoint.h"

namespace
{
// One side of the gear: the joint's coordinate from its moving body's pose
// (body, its anchor) relative to its base body (base, its anchor and axis).
float32 b2GearCoordinate(b2JointType type, const b2Transform& xfBase, float32 angleBase, const b2Transform& xfBody,
                         float32 angleBody, const b2Vec2& anchorBase, const b2Vec2& anchorBody, const b2Vec2& axis,
                         float32 referenceAngle)
{
    // A revolute coordinate is an angle in radians, so the poses, anchors and axis go unused here.
    if (type == e_revoluteJoint)
        return angleBody - angleBase - referenceAngle;
    b2Vec2 pBase = anchorBase;
    // Brings the body's anchor into the base body's frame, where the axis is fixed. With an
    // unrotated base at the origin, zero anchors, axis (1, 0) and the body at (3, 1), the
    // coordinate is 3.
    b2Vec2 pBody = b2MulT(xfBase.q, b2Mul(xfBody.q, anchorBody) + (xfBody.p - xfBase.p));
    return b2Dot(pBody - pBase, axis);
}
} // namespace

b2GearJoint::b2GearJoint(const b2GearJointDef* def) : b2Joint(def)
{
    // Both joints are dereferenced at once, so they must exist before the gear. They must also be
    // revolute or prismatic: every type other than revolute is cast to prismatic below.
    m_joint1 = def->joint1;
    m_joint2 = def->joint2;
    m_typeA = m_joint1->GetType();
    m_typeB = m_joint2->GetType();

    // Names shift here: the first joint's body A becomes the gear's C, and its body B becomes the
    // gear's A.
    m_bodyC = m_joint1->GetBodyA();
    m_bodyA = m_joint1->GetBodyB();
    const b2Transform& xfA = m_bodyA->m_xf;
    float32 aA = m_bodyA->m_sweep.a;
    const b2Transform& xfC = m_bodyC->m_xf;
    float32 aC = m_bodyC->m_sweep.a;
    if (m_typeA == e_revoluteJoint)
    {
        const b2RevoluteJoint* revolute = static_cast<const b2RevoluteJoint*>(m_joint1);
        m_localAnchorC = revolute->m_localAnchorA;
        m_localAnchorA = revolute->m_localAnchorB;
        m_referenceAngleA = revolute->m_referenceAngle;
        // A revolute side has no sliding axis, and b2GearCoordinate does not read this one.
        m_localAxisC.SetZero();
    }
    else
    {
        const b2PrismaticJoint* prismatic = static_cast<const b2PrismaticJoint*>(m_joint1);
        m_localAnchorC = prismatic->m_localAnchorA;
        m_localAnchorA = prismatic->m_localAnchorB;
        m_referenceAngleA = prismatic->m_referenceAngle;
        m_localAxisC = prismatic->m_localXAxisA;
    }
    float32 coordinateA =
        b2GearCoordinate(m_typeA, xfC, aC, xfA, aA, m_localAnchorC, m_localAnchorA, m_localAxisC, m_referenceAngleA);

    m_bodyD = m_joint2->GetBodyA();
    m_bodyB = m_joint2->GetBodyB();
    const b2Transform& xfB = m_bodyB->m_xf;
    float32 aB = m_bodyB->m_sweep.a;
    const b2Transform& xfD = m_bodyD->m_xf;
    float32 aD = m_bodyD->m_sweep.a;
    if (m_typeB == e_revoluteJoint)
    {
        const b2RevoluteJoint* revolute = static_cast<const b2RevoluteJoint*>(m_joint2);
        m_localAnchorD = revolute->m_localAnchorA;
        m_localAnchorB = revolute->m_localAnchorB;
        m_referenceAngleB = revolute->m_referenceAngle;
        m_localAxisD.SetZero();
    }
    else
    {
        const b2PrismaticJoint* prismatic = static_cast<const b2PrismaticJoint*>(m_joint2);
        m_localAnchorD = prismatic->m_localAnchorA;
        m_localAnchorB = prismatic->m_localAnchorB;
        m_referenceAngleB = prismatic->m_referenceAngle;
        m_localAxisD = prismatic->m_localXAxisA;
    }
    float32 coordinateB =
        b2GearCoordinate(m_typeB, xfD, aD, xfB, aB, m_localAnchorD, m_localAnchorB, m_localAxisD, m_referenceAngleB);

    m_ratio = def->ratio;
    // The present poses define the rest state. Coordinates 0.5 and 0.25 with ratio 2 give a
    // constant of 1, which later steps hold.
    m_constant = coordinateA + m_ratio * coordinateB;
    m_impulse = 0.0f;
    // Placeholders until InitVelocityConstraints fills them for the current island.
    m_indexC = m_indexD = 0;
    m_mC = m_mD = m_iC = m_iD = 0.0f;
    m_angA = m_angB = m_angC = m_angD = 0.0f;
    m_mass = 0.0f;
}

void b2GearJoint::InitVelocityConstraints(const b2SolverData& data)
{
    CacheBodies();
    // C and D lie outside the joint's own pair of bodies, so their solver data is copied here by
    // hand.
    m_indexC = m_bodyC->m_islandIndex;
    m_indexD = m_bodyD->m_islandIndex;
    m_lcC = m_bodyC->m_sweep.localCenter;
    m_lcD = m_bodyD->m_sweep.localCenter;
    m_mC = m_bodyC->m_invMass;
    m_mD = m_bodyD->m_invMass;
    m_iC = m_bodyC->m_invI;
    m_iD = m_bodyD->m_invI;

    float32 aA = data.positions[m_indexA].a;
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    float32 aB = data.positions[m_indexB].a;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;
    float32 aC = data.positions[m_indexC].a;
    b2Vec2 vC = data.velocities[m_indexC].v;
    float32 wC = data.velocities[m_indexC].w;
    float32 aD = data.positions[m_indexD].a;
    b2Vec2 vD = data.velocities[m_indexD].v;
    float32 wD = data.velocities[m_indexD].w;
    b2Rot qA(aA), qB(aB), qC(aC), qD(aD);

    // Sums each body's inverse mass and inertia weighted by the square of its Jacobian term, and
    // is inverted once both sides are added.
    m_mass = 0.0f;
    if (m_typeA == e_revoluteJoint)
    {
        m_linAC.SetZero();
        m_angA = 1.0f;
        m_angC = 1.0f;
        // The angular terms are 1, so the inverse inertias add unscaled.
        m_mass += m_invIA + m_iC;
    }
    else
    {
        b2Vec2 u = b2Mul(qC, m_localAxisC);
        b2Vec2 rC = b2Mul(qC, m_localAnchorC - m_lcC);
        b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
        m_linAC = u;
        // Lever arm of the anchor about the center of mass: how far a unit impulse along the axis
        // also spins the body.
        m_angC = b2Cross(rC, u);
        m_angA = b2Cross(rA, u);
        m_mass += m_mC + m_invMassA + m_iC * m_angC * m_angC + m_invIA * m_angA * m_angA;
    }

    if (m_typeB == e_revoluteJoint)
    {
        m_linBD.SetZero();
        m_angB = m_ratio;
        m_angD = m_ratio;
        // The ratio is squared because it scales both the measured speed and the applied impulse.
        // With ratio 2 this side weighs four times as much.
        m_mass += m_ratio * m_ratio * (m_invIB + m_iD);
    }
    else
    {
        b2Vec2 u = b2Mul(qD, m_localAxisD);
        b2Vec2 rD = b2Mul(qD, m_localAnchorD - m_lcD);
        b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
        m_linBD = m_ratio * u;
        m_angD = m_ratio * b2Cross(rD, u);
        m_angB = m_ratio * b2Cross(rB, u);
        m_mass += m_ratio * m_ratio * (m_mD + m_invMassB) + m_iD * m_angD * m_angD + m_invIB * m_angB * m_angB;
    }

    // The sum is 0 when no involved body can respond, for example with all inverse masses and
    // inertias 0. The effective mass then stays 0, and the solver applies no impulse instead of
    // dividing by zero.
    m_mass = m_mass > 0.0f ? 1.0f / m_mass : 0.0f;

    // The gear's warm start does not scale by the step ratio.
    if (data.step.warmStarting)
    {
        vA += (m_invMassA * m_impulse) * m_linAC;
        wA += m_invIA * m_impulse * m_angA;
        vB += (m_invMassB * m_impulse) * m_linBD;
        wB += m_invIB * m_impulse * m_angB;
        // C and D take the opposite impulse. Their Jacobian terms are stored with the same sign as
        // those of A and B, so the minus belongs in each update.
        vC -= (m_mC * m_impulse) * m_linAC;
        wC -= m_iC * m_impulse * m_angC;
        vD -= (m_mD * m_impulse) * m_linBD;
        wD -= m_iD * m_impulse * m_angD;
    }
    else
    {
        // Without warm starting, the total must not carry over from the previous step.
        m_impulse = 0.0f;
    }

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
    data.velocities[m_indexC].v = vC;
    data.velocities[m_indexC].w = wC;
    data.velocities[m_indexD].v = vD;
    data.velocities[m_indexD].w = wD;
}

void b2GearJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;
    b2Vec2 vC = data.velocities[m_indexC].v;
    float32 wC = data.velocities[m_indexC].w;
    b2Vec2 vD = data.velocities[m_indexD].v;
    float32 wD = data.velocities[m_indexD].w;

    // Rate of change of coordinateA + ratio * coordinateB. For two revolute joints with ratio 2,
    // resting bases, wA = 1 and wB = -0.5, it is 1 + 2 * -0.5 = 0, so no impulse is needed.
    float32 Cdot = b2Dot(m_linAC, vA - vC) + b2Dot(m_linBD, vB - vD);
    Cdot += (m_angA * wA - m_angC * wC) + (m_angB * wB - m_angD * wD);

    float32 impulse = -m_mass * Cdot;
    // The total is not clamped, since the gear can push either way. It feeds the next warm start
    // and the reaction getters.
    m_impulse += impulse;

    vA += (m_invMassA * impulse) * m_linAC;
    wA += m_invIA * impulse * m_angA;
    vB += (m_invMassB * impulse) * m_linBD;
    wB += m_invIB * impulse * m_angB;
    vC -= (m_mC * impulse) * m_linAC;
    wC -= m_iC * impulse * m_angC;
    vD -= (m_mD * impulse) * m_linBD;
    wD -= m_iD * impulse * m_angD;

    data.velocities[m_indexA].v = vA;
    data.velocities[m_indexA].w = wA;
    data.velocities[m_indexB].v = vB;
    data.velocities[m_indexB].w = wB;
    data.velocities[m_indexC].v = vC;
    data.velocities[m_indexC].w = wC;
    data.velocities[m_indexD].v = vD;
    data.velocities[m_indexD].w = wD;
}

bool b2GearJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Vec2 cA = data.positions[m_indexA].c;
    float32 aA = data.positions[m_indexA].a;
    b2Vec2 cB = data.positions[m_indexB].c;
    float32 aB = data.positions[m_indexB].a;
    b2Vec2 cC = data.positions[m_indexC].c;
    float32 aC = data.positions[m_indexC].a;
    b2Vec2 cD = data.positions[m_indexD].c;
    float32 aD = data.positions[m_indexD].a;
    // Rotations and Jacobians are rebuilt from the current positions, which earlier corrections
    // may have moved. They stay in locals, so the velocity solver's members keep their values.
    b2Rot qA(aA), qB(aB), qC(aC), qD(aD);

    float32 coordinateA, coordinateB;
    b2Vec2 JvAC, JvBD;
    float32 JwA, JwB, JwC, JwD;
    float32 mass = 0.0f;

    if (m_typeA == e_revoluteJoint)
    {
        JvAC.SetZero();
        JwA = 1.0f;
        JwC = 1.0f;
        mass += m_invIA + m_iC;
        coordinateA = aA - aC - m_referenceAngleA;
    }
    else
    {
        b2Vec2 u = b2Mul(qC, m_localAxisC);
        b2Vec2 rC = b2Mul(qC, m_localAnchorC - m_lcC);
        b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
        JvAC = u;
        JwC = b2Cross(rC, u);
        JwA = b2Cross(rA, u);
        mass += m_mC + m_invMassA + m_iC * JwC * JwC + m_invIA * JwA * JwA;
        b2Vec2 pC = m_localAnchorC - m_lcC;
        // Solver positions hold centers of mass, not body origins, so both anchors are taken
        // relative to the centers. This yields the same coordinate that b2GearCoordinate measured
        // from the transforms.
        b2Vec2 pA = b2MulT(qC, rA + (cA - cC));
        coordinateA = b2Dot(pA - pC, m_localAxisC);
    }

    if (m_typeB == e_revoluteJoint)
    {
        JvBD.SetZero();
        JwB = m_ratio;
        JwD = m_ratio;
        mass += m_ratio * m_ratio * (m_invIB + m_iD);
        coordinateB = aB - aD - m_referenceAngleB;
    }
    else
    {
        b2Vec2 u = b2Mul(qD, m_localAxisD);
        b2Vec2 rD = b2Mul(qD, m_localAnchorD - m_lcD);
        b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
        JvBD = m_ratio * u;
        JwD = m_ratio * b2Cross(rD, u);
        JwB = m_ratio * b2Cross(rB, u);
        mass += m_ratio * m_ratio * (m_mD + m_invMassB) + m_iD * JwD * JwD + m_invIB * JwB * JwB;
        b2Vec2 pD = m_localAnchorD - m_lcD;
        b2Vec2 pB = b2MulT(qD, rB + (cB - cD));
        coordinateB = b2Dot(pB - pD, m_localAxisD);
    }

    float32 C = (coordinateA + m_ratio * coordinateB) - m_constant;
    // With four inverse inertias of 1, two revolute joints and ratio 1, the mass sum is 4. An
    // error of 0.2 gives -0.05: each body turns by 0.05, each coordinate drops by 0.1, and the
    // error is gone.
    float32 impulse = mass > 0.0f ? -C / mass : 0.0f;

    cA += m_invMassA * impulse * JvAC;
    aA += m_invIA * impulse * JwA;
    cB += m_invMassB * impulse * JvBD;
    aB += m_invIB * impulse * JwB;
    cC -= m_mC * impulse * JvAC;
    aC -= m_iC * impulse * JwC;
    cD -= m_mD * impulse * JvBD;
    aD -= m_iD * impulse * JwD;

    data.positions[m_indexA].c = cA;
    data.positions[m_indexA].a = aA;
    data.positions[m_indexB].c = cB;
    data.positions[m_indexB].a = aB;
    data.positions[m_indexC].c = cC;
    data.positions[m_indexC].a = aC;
    data.positions[m_indexD].c = cD;
    data.positions[m_indexD].a = aD;
    // The gear never blocks an island from being position-solved.
    return true;
}

b2Vec2 b2GearJoint::GetAnchorA() const
{
    return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2GearJoint::GetAnchorB() const
{
    return m_bodyB->GetWorldPoint(m_localAnchorB);
}

b2Vec2 b2GearJoint::GetReactionForce(float32 inv_dt) const
{
    // Dividing the impulse by the time step gives a force. It is zero when the first joint is
    // revolute, because m_linAC is zero then.
    return (inv_dt * m_impulse) * m_linAC;
}

float32 b2GearJoint::GetReactionTorque(float32 inv_dt) const
{
    // For a revolute first joint m_angA is 1, so this is the accumulated impulse over the time
    // step.
    return inv_dt * m_impulse * m_angA;
}

void b2GearJoint::Dump()
{
    DumpHead("b2GearJointDef");
    // The two joints are written as references by index, so the emitted code needs both in its
    // joints array before this gear.
    b2Log("  jd.joint1 = joints[%d];\n", m_joint1->m_index);
    b2Log("  jd.joint2 = joints[%d];\n", m_joint2->m_index);
    // The conversion ends at "le" and the "f" is literal text: a ratio of 2 prints as
    // 2.000000000000000e+00f.
    b2Log("  jd.ratio = %.15lef;\n", (double)m_ratio);
    DumpTail();
}
