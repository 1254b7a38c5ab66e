/*
 * Ties the coordinates of two revolute or prismatic joints together so that coordinateA + ratio *
 * coordinateB keeps the value it had at construction. Bodies A and B are the moving bodies of the
 * two joints, and C and D are their bases. InitVelocityConstraints derives the Jacobian and
 * effective mass that the velocity iterations reuse, while the position solve works out its own
 * from the current poses. One scalar impulse acts on all four bodies, with opposite signs on
 * moving bodies and bases.
 */
#include "Runtime/Physics2DSolver/b2GearJoint.h"

#include "Runtime/Physics2DSolver/b2PrismaticJoint.h"
#include "Runtime/Physics2DSolver/b2RevoluteJoint.h"

namespace
{
// What the gear reads of one coupled joint: the anchor on its base body (the
// joint's body A), the anchor on its moving body, its reference angle and,
// for a prismatic joint, its axis (zero for a revolute one).
struct b2GearSide
{
    b2Vec2 anchorBase, anchorBody, axis;
    float32 referenceAngle;
};

// Anything that is not a revolute joint is cast to a prismatic one, so callers must pass only
// these two types.
b2GearSide b2ReadGearSide(const b2Joint* joint)
{
    b2GearSide side;
    if (joint->GetType() == e_revoluteJoint)
    {
        const b2RevoluteJoint* revolute = static_cast<const b2RevoluteJoint*>(joint);
        side.anchorBase = revolute->m_localAnchorA;
        side.anchorBody = revolute->m_localAnchorB;
        side.referenceAngle = revolute->m_referenceAngle;
        side.axis.SetZero();
    }
    else
    {
        const b2PrismaticJoint* prismatic = static_cast<const b2PrismaticJoint*>(joint);
        side.anchorBase = prismatic->m_localAnchorA;
        side.anchorBody = prismatic->m_localAnchorB;
        side.referenceAngle = prismatic->m_referenceAngle;
        side.axis = prismatic->m_localXAxisA;
    }
    return side;
}

// The joint's coordinate from its moving body's pose relative to its base.
float32 b2GearCoordinate(b2JointType type, const b2Body* base, const b2Body* body, const b2GearSide& side)
{
    if (type == e_revoluteJoint)
        return body->m_sweep.a - base->m_sweep.a - side.referenceAngle;
    const b2Transform& xfBase = base->m_xf;
    const b2Transform& xfBody = body->m_xf;
    // Expresses the moving anchor in the base body's frame, so the projection on the axis is the
    // slide distance. With an unrotated base at the origin, zero anchors, the body at (3,1) and
    // axis (1,0), the coordinate is 3.
    b2Vec2 pBody = b2MulT(xfBase.q, b2Mul(xfBody.q, side.anchorBody) + (xfBody.p - xfBase.p));
    return b2Dot(pBody - side.anchorBase, side.axis);
}
} // namespace

b2GearJoint::b2GearJoint(const b2GearJointDef* def) : b2Joint(def)
{
    // Both joints are dereferenced here and again in Dump, so they must outlive the gear. Their
    // anchors, axes and reference angles are copied, so later changes to those are not picked up.
    m_joint1 = def->joint1;
    m_joint2 = def->joint2;
    m_typeA = m_joint1->GetType();
    m_typeB = m_joint2->GetType();

    // The gear moves the two joints' moving bodies against their bases.
    m_bodyC = m_joint1->GetBodyA();
    // The gear's body A is joint1's body B, because that is the one that moves against the base.
    m_bodyA = m_joint1->GetBodyB();
    b2GearSide sideA = b2ReadGearSide(m_joint1);
    m_localAnchorC = sideA.anchorBase;
    m_localAnchorA = sideA.anchorBody;
    m_referenceAngleA = sideA.referenceAngle;
    m_localAxisC = sideA.axis;
    float32 coordinateA = b2GearCoordinate(m_typeA, m_bodyC, m_bodyA, sideA);

    m_bodyD = m_joint2->GetBodyA();
    m_bodyB = m_joint2->GetBodyB();
    b2GearSide sideB = b2ReadGearSide(m_joint2);
    m_localAnchorD = sideB.anchorBase;
    m_localAnchorB = sideB.anchorBody;
    m_referenceAngleB = sideB.referenceAngle;
    m_localAxisD = sideB.axis;
    float32 coordinateB = b2GearCoordinate(m_typeB, m_bodyD, m_bodyB, sideB);

    m_ratio = def->ratio;
    // Fixes the target from the bodies' current poses. Coordinates 0.5 and 0.25 with a ratio of 2
    // give 1.0, which the position solve then maintains.
    m_constant = coordinateA + m_ratio * coordinateB;
    m_impulse = 0.0f;
    m_indexC = m_indexD = 0;
    m_mC = m_mD = m_iC = m_iD = 0.0f;
    m_angA = m_angB = m_angC = m_angD = 0.0f;
    m_mass = 0.0f;
}

void b2GearJoint::InitVelocityConstraints(const b2SolverData& data)
{
    CacheBodies();
    // The data for C and D is fetched here, after the call that serves A and B. The island indices
    // must be refreshed before they are used on the solver arrays below.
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

    m_mass = 0.0f;
    if (m_typeA == e_revoluteJoint)
    {
        // A hinge coordinate is the angle difference, so it has no linear part and its angular
        // weights are 1.
        m_linAC.SetZero();
        m_angA = 1.0f;
        m_angC = 1.0f;
        m_mass += m_invIA + m_iC;
    }
    else
    {
        // The slide axis is fixed to the base body, so it turns with C. The cross products give
        // the extra sliding speed that each body's rotation causes at its anchor.
        b2Vec2 u = b2Mul(qC, m_localAxisC);
        b2Vec2 rC = b2Mul(qC, m_localAnchorC - m_lcC);
        b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
        m_linAC = u;
        m_angC = b2Cross(rC, u);
        m_angA = b2Cross(rA, u);
        m_mass += m_mC + m_invMassA + m_iC * m_angC * m_angC + m_invIA * m_angA * m_angA;
    }

    if (m_typeB == e_revoluteJoint)
    {
        // This side enters the constraint multiplied by the ratio, so its Jacobian carries the
        // ratio once and its mass terms carry it squared.
        m_linBD.SetZero();
        m_angB = m_ratio;
        m_angD = m_ratio;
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

    // Inverts the summed effective inverse mass. Two hinges with a ratio of 2, inverse inertias of
    // 1 for A and B and immovable bases sum to 1 + 4 = 5, giving 0.2. If nothing can move, zero
    // disables the impulse.
    m_mass = m_mass > 0.0f ? 1.0f / m_mass : 0.0f;

    // The gear's warm start does not scale by the step ratio.
    if (data.step.warmStarting)
    {
        // A and B receive the impulse along the Jacobian while C and D receive its opposite,
        // matching the signs in the velocity error of SolveVelocityConstraints.
        vA += (m_invMassA * m_impulse) * m_linAC;
        wA += m_invIA * m_impulse * m_angA;
        vB += (m_invMassB * m_impulse) * m_linBD;
        wB += m_invIB * m_impulse * m_angB;
        vC -= (m_mC * m_impulse) * m_linAC;
        wC -= m_iC * m_impulse * m_angC;
        vD -= (m_mD * m_impulse) * m_linBD;
        wD -= m_iD * m_impulse * m_angD;
    }
    else
    {
        // Drops the old impulse so that the accumulation starts afresh.
        m_impulse = 0.0f;
    }

    // The velocities were changed in local copies, so they must be stored for the other
    // constraints to see them.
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

    // Rate of change of coordinateA + ratio * coordinateB, which has to be zero. The ratio is
    // already inside m_linBD, m_angB and m_angD.
    float32 Cdot = b2Dot(m_linAC, vA - vC) + b2Dot(m_linBD, vB - vD);
    Cdot += (m_angA * wA - m_angC * wC) + (m_angB * wB - m_angD * wD);

    // The impulse is not clamped, since the gear holds in both directions. In the two-hinge
    // example with wA = 1 and wB = 0, the error is 1 and the impulse -0.2, so wA becomes 0.8 and
    // wB -0.4, and 0.8 + 2 * -0.4 = 0.
    float32 impulse = -m_mass * Cdot;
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

// Corrects drift by moving the poses directly. The Jacobian goes into locals because the poses
// change between iterations, and the members that the velocity solve and the reaction getters use
// stay untouched.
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
        // Both points are taken relative to C's centre of mass in C's frame, because the solver
        // stores centres rather than body origins. The offset cancels in the difference, so the
        // coordinate matches the one measured at construction.
        b2Vec2 pC = m_localAnchorC - m_lcC;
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
        // Same measurement as for A and C, in D's frame. The ratio is left out here because it is
        // applied when the error is formed.
        b2Vec2 pB = b2MulT(qD, rB + (cB - cD));
        coordinateB = b2Dot(pB - pD, m_localAxisD);
    }

    // In the two-hinge example an error of 0.1 gives an impulse of -0.02, so aA drops by 0.02 and
    // aB by 0.04, and 0.02 + 2 * 0.04 removes the whole error.
    float32 C = (coordinateA + m_ratio * coordinateB) - m_constant;
    float32 impulse = mass > 0.0f ? -C / mass : 0.0f;

    // JvBD, JwB and JwD already include the ratio, so it must not be applied again.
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
    // Dividing the step's impulse by its duration gives the force on body A. It is zero when
    // joint1 is revolute, as m_linAC is then zero.
    return (inv_dt * m_impulse) * m_linAC;
}

float32 b2GearJoint::GetReactionTorque(float32 inv_dt) const
{
    // Covers the torque on body A only; B's share would use m_angB.
    return inv_dt * m_impulse * m_angA;
}

void b2GearJoint::Dump()
{
    DumpHead("b2GearJointDef");
    // The coupled joints are written as entries of a joints array, so the dumped text depends on
    // both entries being created before the gear.
    b2Log("  jd.joint1 = joints[%d];\n", m_joint1->m_index);
    b2Log("  jd.joint2 = joints[%d];\n", m_joint2->m_index);
    b2Log("  jd.ratio = %.15lef;\n", (double)m_ratio);
    DumpTail();
}
