/*
 * Pins two bodies together at a point and can also drive or limit their relative angle.
 * InitVelocityConstraints builds the mass matrix, picks the limit state and applies the impulses
 * kept from the previous step. The velocity passes then add to those totals and clamp the totals,
 * not the single increments, so they need the initialization first. The position pass corrects the
 * angle before the point, relying on the limit state and motor mass cached earlier. Setters wake
 * the bodies, and a changed limit also discards the impulse that the old limit had built up.
 */
#include "Runtime/Physics2DSolver/b2RevoluteJoint.h"

#include "Runtime/Physics2DSolver/b2FrictionJoint.h"
#include "Runtime/Physics2DSolver/b2WeldJoint.h"

b2RevoluteJoint::b2RevoluteJoint(const b2RevoluteJointDef* def) : b2Joint(def)
{
    m_localAnchorA = def->localAnchorA;
    m_localAnchorB = def->localAnchorB;
    m_referenceAngle = def->referenceAngle;
    m_impulse.SetZero();
    m_motorImpulse = 0.0f;
    m_lowerAngle = def->lowerAngle;
    m_upperAngle = def->upperAngle;
    m_maxMotorTorque = def->maxMotorTorque;
    m_motorSpeed = def->motorSpeed;
    m_enableLimit = def->enableLimit;
    m_enableMotor = def->enableMotor;
    m_limitState = e_inactiveLimit;
    m_motorMass = 0.0f;
}

void b2RevoluteJoint::InitVelocityConstraints(const b2SolverData& data)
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
    // With no rotational freedom on either side, motor and limit have nothing to turn, and
    // m_motorMass stays zero.
    bool fixedRotation = (iA + iB == 0.0f);

    // Kept uninverted: the velocity pass solves the whole 3x3 system while a limit is active and
    // just the upper 2x2 block, the point part, otherwise.
    m_mass = b2PointAngleK(mA, mB, iA, iB, m_rA, m_rB);
    m_motorMass = iA + iB;
    if (m_motorMass > 0.0f)
        m_motorMass = 1.0f / m_motorMass;

    if (!m_enableMotor || fixedRotation)
        m_motorImpulse = 0.0f;

    if (m_enableLimit && !fixedRotation)
    {
        float32 jointAngle = aB - aA - m_referenceAngle;
        // Limits closer than 2 x 0.0349 = 0.0698 rad act as one fixed angle; 0.10 and 0.15 differ
        // by 0.05 and land here. The z impulse is kept, since this state lets it push either way.
        if (fabsf(m_upperAngle - m_lowerAngle) < 2.0f * b2_angularSlop)
        {
            m_limitState = e_equalLimits;
        }
        else if (jointAngle <= m_lowerAngle)
        {
            // The z impulse carries over if the joint already rested on this limit. One built up
            // in another state could have the wrong sign here and would be replayed by the warm
            // start.
            if (m_limitState != e_atLowerLimit)
                m_impulse.z = 0.0f;
            m_limitState = e_atLowerLimit;
        }
        else if (jointAngle >= m_upperAngle)
        {
            if (m_limitState != e_atUpperLimit)
                m_impulse.z = 0.0f;
            m_limitState = e_atUpperLimit;
        }
        else
        {
            m_limitState = e_inactiveLimit;
            // Between the limits nothing may hold the angle, so a leftover impulse has to go
            // before the warm start.
            m_impulse.z = 0.0f;
        }
    }
    else
    {
        m_limitState = e_inactiveLimit;
    }

    if (data.step.warmStarting)
    {
        // Scaled by the change in step length, because an impulse is force times time.
        m_impulse *= data.step.dtRatio;
        m_motorImpulse *= data.step.dtRatio;
        b2Vec2 P(m_impulse.x, m_impulse.y);
        // Motor and limit act about the same axis, so their impulses are summed into the angular
        // part along with the lever-arm torque of P.
        ApplyAngular(P, b2Cross(m_rA, P) + m_motorImpulse + m_impulse.z,
                     b2Cross(m_rB, P) + m_motorImpulse + m_impulse.z, vA, wA, vB, wB);
    }
    else
    {
        // The velocity passes clamp running totals, so without warm starting these must begin the
        // step at zero.
        m_impulse.SetZero();
        m_motorImpulse = 0.0f;
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

void b2RevoluteJoint::SolveVelocityConstraints(const b2SolverData& data)
{
    b2Vec2 vA = data.velocities[m_indexA].v;
    float32 wA = data.velocities[m_indexA].w;
    b2Vec2 vB = data.velocities[m_indexB].v;
    float32 wB = data.velocities[m_indexB].w;
    float32 iA = m_invIA, iB = m_invIB;
    bool fixedRotation = (iA + iB == 0.0f);

    // The motor goes before the point constraint, so that the pin corrects what the motor disturbs
    // within the same pass. Equal limits fix the angle and leave the motor nothing to do.
    if (m_enableMotor && m_limitState != e_equalLimits && !fixedRotation)
    {
        float32 Cdot = wB - wA - m_motorSpeed;
        float32 impulse = -m_motorMass * Cdot;
        float32 oldImpulse = m_motorImpulse;
        float32 maxImpulse = data.step.dt * m_maxMotorTorque;
        // The torque limit holds for the total over the step. With dt 0.02 and torque 10 the bound
        // is 0.2: a stored 0.15 plus a new 0.1 is cut to 0.2, and just the difference of 0.05 is
        // applied.
        m_motorImpulse = b2Clamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_motorImpulse - oldImpulse;
        wA -= iA * impulse;
        wB += iB * impulse;
    }

    if (m_enableLimit && m_limitState != e_inactiveLimit && !fixedRotation)
    {
        // Velocity of B's anchor relative to A's; the pin holds when this is zero.
        b2Vec2 Cdot1 = vB + b2Cross(wB, m_rB) - vA - b2Cross(wA, m_rA);
        float32 Cdot2 = wB - wA;
        b2Vec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);
        // Point and angle are solved together, because an impulse on one also changes the other
        // through the lever arms.
        b2Vec3 impulse = -m_mass.Solve33(Cdot);

        if (m_limitState == e_equalLimits)
        {
            m_impulse += impulse;
        }
        else if (m_limitState == e_atLowerLimit)
        {
            float32 newImpulse = m_impulse.z + impulse.z;
            // A lower limit may push the angle up but not pull it back, so the z total must not go
            // below zero. With 0.3 stored and -0.5 computed, the total of -0.2 is refused and the
            // stored 0.3 is taken back instead.
            if (newImpulse < 0.0f)
            {
                // Withdrawing the stored z impulse also changes the anchor velocity, by -z times
                // the matrix's third column. Moving that term to the right-hand side lets the 2x2
                // solve compensate for it.
                b2Vec2 rhs = -Cdot1 + m_impulse.z * b2Vec2(m_mass.ez.x, m_mass.ez.y);
                b2Vec2 reduced = m_mass.Solve22(rhs);
                impulse.x = reduced.x;
                impulse.y = reduced.y;
                impulse.z = -m_impulse.z;
                m_impulse.x += reduced.x;
                m_impulse.y += reduced.y;
                m_impulse.z = 0.0f;
            }
            else
            {
                m_impulse += impulse;
            }
        }
        else if (m_limitState == e_atUpperLimit)
        {
            float32 newImpulse = m_impulse.z + impulse.z;
            // Mirror of the lower limit: the total may push the angle down, so a positive sum is
            // refused.
            if (newImpulse > 0.0f)
            {
                b2Vec2 rhs = -Cdot1 + m_impulse.z * b2Vec2(m_mass.ez.x, m_mass.ez.y);
                b2Vec2 reduced = m_mass.Solve22(rhs);
                impulse.x = reduced.x;
                impulse.y = reduced.y;
                impulse.z = -m_impulse.z;
                m_impulse.x += reduced.x;
                m_impulse.y += reduced.y;
                m_impulse.z = 0.0f;
            }
            else
            {
                m_impulse += impulse;
            }
        }

        b2Vec2 P(impulse.x, impulse.y);
        ApplyAngular(P, b2Cross(m_rA, P) + impulse.z, b2Cross(m_rB, P) + impulse.z, vA, wA, vB, wB);
    }
    else
    {
        b2Vec2 Cdot = vB + b2Cross(wB, m_rB) - vA - b2Cross(wA, m_rA);
        // With no limit in force, the angle row is left out and m_impulse.z is not touched.
        b2Vec2 impulse = m_mass.Solve22(-Cdot);
        m_impulse.x += impulse.x;
        m_impulse.y += impulse.y;
        ApplyImpulse(impulse, m_rA, m_rB, vA, wA, vB, wB);
    }

    WriteVelocities(data, vA, wA, vB, wB);
}

bool b2RevoluteJoint::SolvePositionConstraints(const b2SolverData& data)
{
    b2Vec2 cA = data.positions[m_indexA].c;
    float32 aA = data.positions[m_indexA].a;
    b2Vec2 cB = data.positions[m_indexB].c;
    float32 aB = data.positions[m_indexB].a;
    b2Rot qA(aA), qB(aB);
    float32 angularError = 0.0f;
    float32 positionError = 0.0f;
    bool fixedRotation = (m_invIA + m_invIB == 0.0f);

    if (m_enableLimit && m_limitState != e_inactiveLimit && !fixedRotation)
    {
        float32 angle = aB - aA - m_referenceAngle;
        float32 limitImpulse = 0.0f;
        float32 maxCorrection = b2_solverSettings.maxAngularCorrection;
        if (m_limitState == e_equalLimits)
        {
            // Equal limits steer towards the lower angle from both sides, and the clamp bounds the
            // turn made in one pass.
            float32 C = b2Clamp(angle - m_lowerAngle, -maxCorrection, maxCorrection);
            limitImpulse = -m_motorMass * C;
            angularError = fabsf(C);
        }
        else if (m_limitState == e_atLowerLimit)
        {
            float32 C = angle - m_lowerAngle;
            // Positive when the angle is below the limit; a negative value means no violation and
            // passes the final test.
            angularError = -C;
            // Adding the slop leaves a small overlap, so the limit state does not flicker between
            // steps. For a limit of 0 and an angle of -0.1, C becomes -0.1 + 0.0349 = -0.0651 and
            // the pass corrects just that much.
            C = b2Clamp(C + b2_angularSlop, -maxCorrection, 0.0f);
            limitImpulse = -m_motorMass * C;
        }
        else if (m_limitState == e_atUpperLimit)
        {
            float32 C = angle - m_upperAngle;
            angularError = C;
            C = b2Clamp(C - b2_angularSlop, 0.0f, maxCorrection);
            limitImpulse = -m_motorMass * C;
        }
        // The two bodies turn in opposite directions, split by inverse inertia.
        aA -= m_invIA * limitImpulse;
        aB += m_invIB * limitImpulse;
    }

    {
        // The angle step may have turned the bodies, so the rotations are rebuilt before the
        // anchor gap is measured.
        qA.Set(aA);
        qB.Set(aB);
        b2Vec2 rA = b2Mul(qA, m_localAnchorA - m_localCenterA);
        b2Vec2 rB = b2Mul(qB, m_localAnchorB - m_localCenterB);
        b2Vec2 C = cB + rB - cA - rA;
        positionError = C.Length();
        float32 mA = m_invMassA, mB = m_invMassB;
        float32 iA = m_invIA, iB = m_invIB;
        b2Vec2 impulse = -b2Mul(b2PointMass(mA, mB, iA, iB, rA, rB), C);
        ApplyImpulse(impulse, rA, rB, cA, aA, cB, aB);
    }

    WritePositions(data, cA, aA, cB, aB);
    // Both errors date from before their corrections, so true means that the pose was already good
    // when this pass began.
    return positionError <= b2_linearSlop && angularError <= b2_angularSlop;
}

b2Vec2 b2RevoluteJoint::GetAnchorA() const
{
    return m_bodyA->GetWorldPoint(m_localAnchorA);
}

b2Vec2 b2RevoluteJoint::GetAnchorB() const
{
    return m_bodyB->GetWorldPoint(m_localAnchorB);
}

b2Vec2 b2RevoluteJoint::GetReactionForce(float32 inv_dt) const
{
    return inv_dt * b2Vec2(m_impulse.x, m_impulse.y);
}

float32 b2RevoluteJoint::GetReactionTorque(float32 inv_dt) const
{
    // Covers the limit's share; the motor's torque is read through GetMotorTorque.
    return inv_dt * m_impulse.z;
}

float32 b2RevoluteJoint::GetJointAngle() const
{
    // Measured relative to the reference angle, so zero is the relative pose the definition
    // describes. No wrapping is done here.
    return m_bodyB->m_sweep.a - m_bodyA->m_sweep.a - m_referenceAngle;
}

float32 b2RevoluteJoint::GetJointSpeed() const
{
    return m_bodyB->m_angularVelocity - m_bodyA->m_angularVelocity;
}

void b2RevoluteJoint::EnableMotor(bool flag)
{
    // A sleeping pair is not solved, so a motor change would have no effect until something else
    // woke it. The motor setters wake the bodies even if the value is unchanged.
    WakeBodies();
    m_enableMotor = flag;
}

void b2RevoluteJoint::SetMotorSpeed(float32 speed)
{
    WakeBodies();
    m_motorSpeed = speed;
}

void b2RevoluteJoint::SetMaxMotorTorque(float32 torque)
{
    WakeBodies();
    m_maxMotorTorque = torque;
}

void b2RevoluteJoint::EnableLimit(bool flag)
{
    // Setting the same flag again must neither wake the bodies nor drop the impulse of a limit in
    // use.
    if (flag != m_enableLimit)
    {
        WakeBodies();
        m_enableLimit = flag;
        m_impulse.z = 0.0f;
    }
}

// Expects lower <= upper. The lower limit is tested first during initialization, so with 0.5 and
// 0.1 an angle of 0.3 would count as at the lower limit.
void b2RevoluteJoint::SetLimits(float32 lower, float32 upper)
{
    if (lower != m_lowerAngle || upper != m_upperAngle)
    {
        WakeBodies();
        // The stored impulse held the old limits and would give a false push at the new ones.
        m_impulse.z = 0.0f;
        m_lowerAngle = lower;
        m_upperAngle = upper;
    }
}

void b2RevoluteJoint::Dump()
{
    DumpHead("b2RevoluteJointDef");
    b2Log("  jd.localAnchorA.Set(%.15lef, %.15lef);\n", (double)m_localAnchorA.x, (double)m_localAnchorA.y);
    b2Log("  jd.localAnchorB.Set(%.15lef, %.15lef);\n", (double)m_localAnchorB.x, (double)m_localAnchorB.y);
    b2Log("  jd.referenceAngle = %.15lef;\n", (double)m_referenceAngle);
    b2Log("  jd.enableLimit = bool(%d);\n", m_enableLimit ? 1 : 0);
    b2Log("  jd.lowerAngle = %.15lef;\n", (double)m_lowerAngle);
    b2Log("  jd.upperAngle = %.15lef;\n", (double)m_upperAngle);
    b2Log("  jd.enableMotor = bool(%d);\n", m_enableMotor ? 1 : 0);
    b2Log("  jd.motorSpeed = %.15lef;\n", (double)m_motorSpeed);
    b2Log("  jd.maxMotorTorque = %.15lef;\n", (double)m_maxMotorTorque);
    DumpTail();
}
