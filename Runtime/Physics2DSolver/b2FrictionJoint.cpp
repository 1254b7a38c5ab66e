/*
 * Solves a joint that brakes relative sliding and spinning of two bodies, and supplies two helpers
 * for point constraints. InitVelocityConstraints must run first in a step, because it computes the
 * lever arms and effective masses that SolveVelocityConstraints reads on each iteration. The
 * accumulated impulses persist between steps for warm starting and also yield the reaction force
 * and torque.
 */
#include "Runtime/Physics2DSolver/b2FrictionJoint.h"

// Builds the symmetric matrix K that maps an impulse at the anchors to their relative velocity
// change, and returns its inverse. With mA = mB = 1, iA = 1, rA = (0,1) and iB = 0, K is diagonal
// with 3 and 2, so the result has 1/3 and 1/2.
b2Mat22 b2PointMass(float32 mA, float32 mB, float32 iA, float32 iB, const b2Vec2& rA, const b2Vec2& rB)
{
    b2Mat22 K;
    K.ex.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
    K.ex.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;
    return K.GetInverse();
}

void b2ClampLength(b2Vec2* impulse, float32 maxLength)
{
    // Comparing squares avoids a root, and the strict test means a zero vector is never
    // normalized. (3,4) with a limit of 2.5 becomes (1.5,2).
    if (impulse->LengthSquared() > maxLength * maxLength)
    {
        impulse->Normalize();
        *impulse *= maxLength;
    }
}

b2FrictionJoint::b2FrictionJoint(const b2FrictionJointDef* def) : b2Joint(def)
{
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_linearImpulse.SetZero();
    m_angularImpulse = 0.0f;
    m_maxForce = def->maxForce;
    m_maxTorque = def->maxTorque;
    m_angularMass = 0.0f;
}

void b2FrictionJoint::InitVelocityConstraints(const b2SolverData& data)
{
    CacheBodies();
    float32 aA = data.positions[m_indexA].a;
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    float32 aB = data.positions[m_indexB].a;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;
    b2Rot qA(aA), qB(aB);

    m_rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
    m_rB = b2Mul(qB, m_localAnchorB - m_localCenterB);

    float32 mA = m_invMassA, mB = m_invMassB;
    float32 iA = m_invIA, iB = m_invIB;
    m_linearMass = b2PointMass(mA, mB, iA, iB, m_rA, m_rB);
    m_angularMass = iA + iB;
    // If neither body can rotate the sum is zero and stays so, which makes the angular impulse
    // zero instead of dividing by zero.
    if (m_angularMass > 0.0f)
        m_angularMass = 1.0f / m_angularMass;

    if (data.step.warmStarting)
    {
        // The stored impulses belong to the previous step's length, so they are rescaled to this
        // one before being applied.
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

void b2FrictionJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;
    float32 iA = m_invIA, iB = m_invIB;
    float32 h = data.step.dt;

    {
        float32 Cdot = wB - wA;
        float32 impulse = -m_angularMass * Cdot;
        float32 oldImpulse = m_angularImpulse;
        float32 maxImpulse = h * m_maxTorque;
        // The limit applies to the accumulated total, and only the change is applied. With a limit
        // of 1, a total of 0.8 and a request of 0.5, the total becomes 1 and 0.2 is applied.
        m_angularImpulse = b2Clamp(m_angularImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_angularImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }
    {
        // Uses the angular velocities just updated by the block above.
        b2Vec2 Cdot = vB + b2Cross(wB, m_rB) - vA - b2Cross(wA, m_rA);
        b2Vec2 impulse = -b2Mul(m_linearMass, Cdot);
        b2Vec2 oldImpulse = m_linearImpulse;
        m_linearImpulse += impulse;
        b2ClampLength(&m_linearImpulse, h * m_maxForce);
        impulse = m_linearImpulse - oldImpulse;
        ApplyImpulse(impulse, m_rA, m_rB, vA, wA, vB, wB);
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

bool b2FrictionJoint::SolvePositionConstraints(const b2SolverData&)
{
    // Friction acts on velocity only, so there is no position error to correct.
    return true;
}

b2Vec2 b2FrictionJoint::GetAnchorA() const
{
    return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2FrictionJoint::GetAnchorB() const
{
    return m_bodyB->GetWorldPoint(m_localAnchorB);
}

b2Vec2 b2FrictionJoint::GetReactionForce(float32 inv_dt) const
{
    return inv_dt * m_linearImpulse;
}

float32 b2FrictionJoint::GetReactionTorque(float32 inv_dt) const
{
    return inv_dt * m_angularImpulse;
}

void b2FrictionJoint::Dump()
{
    DumpHead("b2FrictionJointDef");
    // The f after %.15le is printed literally, so 0.5 comes out as the float literal
    // 5.000000000000000e-01f.
    b2Log("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", (double)m_localAnchorA.x, (double)m_localAnchorA.y);
    b2Log("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", (double)m_localAnchorB.x, (double)m_localAnchorB.y);
    b2Log("  jd.maxForce = %.15lef;\n", (double)m_maxForce);
    b2Log("  jd.maxTorque = %.15lef;\n", (double)m_maxTorque);
    DumpTail();
}
