/*
 * Holds two bodies together at a pair of anchors, either as a rigid point-and-angle lock or, when
 * m_frequencyHz is above zero, as a rigid point with a damped angular spring.
 * InitVelocityConstraints must run first in a step, because it prepares the lever arms, effective
 * mass and spring terms that SolveVelocityConstraints reuses on each iteration. m_impulse
 * accumulates over those iterations, then feeds the next step's warm start and the reaction
 * getters. SolvePositionConstraints builds its own arms and matrix from the current poses and
 * removes the remaining drift.
 */
#include "Runtime/Physics2DSolver/b2WeldJoint.h"

// Builds the symmetric matrix that turns an impulse (x, y, angular) into the change of relative
// anchor velocity and relative spin. With all four inverse masses and inertias 1, rA = (1, 0) and
// rB = (-1, 0), ey.y is 4 and ez.y cancels to 0. ez.z is zero when neither body can rotate, and
// the full 3x3 matrix then has no inverse.
b2Mat33 b2PointAngleK(float32 mA, float32 mB, float32 iA, float32 iB, const b2Vec2& rA, const b2Vec2& rB)
{
    b2Mat33 K;
    K.ex.x = mA + mB + rA.y * rA.y * iA + rB.y * rB.y * iB;
    K.ey.x = -rA.y * rA.x * iA - rB.y * rB.x * iB;
    K.ez.x = -rA.y * iA - rB.y * iB;
    K.ex.y = K.ey.x;
    K.ey.y = mA + mB + rA.x * rA.x * iA + rB.x * rB.x * iB;
    K.ez.y = rA.x * iA + rB.x * iB;
    K.ex.z = K.ez.x;
    K.ey.z = K.ez.y;
    K.ez.z = iA + iB;
    return K;
}

b2WeldJoint::b2WeldJoint(const b2WeldJointDef* def) : b2Joint(def)
{
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_referenceAngle = def->referenceAngle;
    m_frequencyHz = def->frequencyHz;
    m_dampingRatio = def->dampingRatio;
    m_impulse.SetZero();
    m_gamma = 0.0f;
    m_bias = 0.0f;
}

void b2WeldJoint::InitVelocityConstraints(const b2SolverData& data)
{
    CacheBodies();
    float32 aA = data.positions[m_indexA].a;
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    float32 aB = data.positions[m_indexB].a;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;
    b2Rot qA(aA), qB(aB);

    // The arms start at each centre of mass, not at the body origin, because the impulses turn the
    // bodies about that centre.
    m_rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    m_rB = b2Mul(qB, m_localAnchorB - m_localCenterB);

    float32 mA = m_invMassA, mB = m_invMassB;
    float32 iA = m_invIA, iB = m_invIB;
    b2Mat33 K = b2PointAngleK(mA, mB, iA, iB, m_rA, m_rB);

    if (m_frequencyHz > 0.0f)
    {
        // Only the point block is inverted here. The angle is a separate scalar constraint in
        // spring mode, so its entry ez.z is filled in afterwards.
        K.GetInverse22(&m_mass);
        float32 invM = iA + iB;
        float32 m = invM > 0.0f ? 1.0f / invM : 0.0f;
        float32 C = aB - aA - m_referenceAngle;
        float32 biasFactor = 0.0f;
        b2SoftConstraint(m_frequencyHz, m_dampingRatio, m, data.step.dt, &m_gamma, &biasFactor);
        m_bias = C * biasFactor;
        // Gamma softens the spring by adding to the inverse inertia: with iA + iB = 2 and gamma =
        // 2, the angular mass drops from 0.5 to 0.25.
        invM += m_gamma;
        m_mass.ez.z = invM != 0.0f ? 1.0f / invM : 0.0f;
    }
    else if (K.ez.z == 0.0f)
    {
        // Rotation-locked bodies keep only the point constraint.
        K.GetInverse22(&m_mass);
        m_gamma = 0.0f;
        m_bias = 0.0f;
    }
    else
    {
        K.GetSymInverse33(&m_mass);
        m_gamma = 0.0f;
        m_bias = 0.0f;
    }

    if (data.step.warmStarting)
    {
        // The stored impulse belongs to the previous step length, so it is rescaled: a step half
        // as long starts from half the impulse.
        m_impulse *= data.step.dtRatio;
        b2Vec2 P(m_impulse.x, m_impulse.y);
        ApplyAngular(P, b2Cross(m_rA, P) + m_impulse.z, b2Cross(m_rB, P) + m_impulse.z, vA, wA, vB, wB);
    }
    else
    {
        m_impulse.SetZero();
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

void b2WeldJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;
    float32 iA = m_invIA, iB = m_invIB;

    if (m_frequencyHz > 0.0f)
    {
        // The spring goes first so that the point constraint, solved last, sees the updated spins
        // and has the final say on the anchors.
        float32 Cdot2 = wB - wA;
        // The gamma term feeds the accumulated impulse back in, so the spring yields in proportion
        // to its load instead of forcing the angle error to zero.
        float32 impulse2 = -m_mass.ez.z * (Cdot2 + m_bias + m_gamma * m_impulse.z);
        m_impulse.z += impulse2;
        wA -= iA * impulse2;
        wB += iB * impulse2;

        b2Vec2 Cdot1 = vB + b2Cross(wB, m_rB) - vA - b2Cross(wA, m_rA);
        b2Vec2 impulse1 = -b2Mul22(m_mass, Cdot1);
        m_impulse.x += impulse1.x;
        m_impulse.y += impulse1.y;
        b2Vec2 P = impulse1;
        ApplyImpulse(P, m_rA, m_rB, vA, wA, vB, wB);
    }
    else
    {
        b2Vec2 Cdot1 = vB + b2Cross(wB, m_rB) - vA - b2Cross(wA, m_rA);
        float32 Cdot2 = wB - wA;
        b2Vec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);
        // Point and angle are solved as one block, since an impulse at the anchors also changes
        // the spin.
        b2Vec3 impulse = -b2Mul(m_mass, Cdot);
        m_impulse += impulse;
        b2Vec2 P(impulse.x, impulse.y);
        ApplyAngular(P, b2Cross(m_rA, P) + impulse.z, b2Cross(m_rB, P) + impulse.z, vA, wA, vB, wB);
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

bool b2WeldJoint::SolvePositionConstraints(const b2SolverData& data)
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
    float32 positionError, angularError;
    b2Mat33 K = b2PointAngleK(mA, mB, iA, iB, rA, rB);

    if (m_frequencyHz > 0.0f)
    {
        b2Vec2 C1 = cB + rB - cA - rA;
        positionError = C1.Length();
        // Deflection of the spring is not an error, so it must not keep the position iterations
        // running.
        angularError = 0.0f;
        b2Vec2 P = -K.Solve22(C1);
        ApplyImpulse(P, rA, rB, cA, aA, cB, aB);
    }
    else
    {
        b2Vec2 C1 = cB + rB - cA - rA;
        float32 C2 = aB - aA - m_referenceAngle;
        positionError = C1.Length();
        angularError = fabsf(C2);
        b2Vec3 C(C1.x, C1.y, C2);
        b2Vec3 impulse;
        if (K.ez.z > 0.0f)
        {
            impulse = -K.Solve33(C);
        }
        else
        {
            b2Vec2 impulse2 = -K.Solve22(C1);
            impulse.Set(impulse2.x, impulse2.y, 0.0f);
        }
        b2Vec2 P(impulse.x, impulse.y);
        ApplyAngular(P, b2Cross(rA, P) + impulse.z, b2Cross(rB, P) + impulse.z, cA, aA, cB, aB);
    }

    WritePositions(data, cA, aA, cB, aB);
    // Both errors were measured before this pass moved the bodies, so a pass that fixes a large
    // error still returns false.
    return positionError <= b2_linearSlop && angularError <= b2_angularSlop;
}

b2Vec2 b2WeldJoint::GetAnchorA() const
{
    return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2WeldJoint::GetAnchorB() const
{
    return m_bodyB->GetWorldPoint(m_localAnchorB);
}

b2Vec2 b2WeldJoint::GetReactionForce(float32 inv_dt) const
{
    return inv_dt * b2Vec2(m_impulse.x, m_impulse.y);
}

float32 b2WeldJoint::GetReactionTorque(float32 inv_dt) const
{
    return inv_dt * m_impulse.z;
}

void b2WeldJoint::Dump()
{
    DumpHead("b2WeldJointDef");
    // The format is %.15le followed by a literal f, so 0.5 prints as the C++ float literal
    // 5.000000000000000e-01f.
    b2Log("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", (double)m_localAnchorA.x, (double)m_localAnchorA.y);
    b2Log("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", (double)m_localAnchorB.x, (double)m_localAnchorB.y);
    b2Log("  jd.referenceAngle = %.15lef;\n", (double)m_referenceAngle);
    b2Log("  jd.frequencyHz = %.15lef;\n", (double)m_frequencyHz);
    b2Log("  jd.dampingRatio = %.15lef;\n", (double)m_dampingRatio);
    DumpTail();
}
