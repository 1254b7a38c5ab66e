/*
 * Solves a group of contacts by applying impulses to velocity and position arrays that the caller
 * owns. The constructor copies manifolds, masses and old impulses into velocity and position
 * constraints held in scratch memory. InitializeVelocityConstraints must run before WarmStart and
 * SolveVelocityConstraints, because it works out the normals, arms and effective masses they read.
 * StoreImpulses then writes the results to the manifolds, where the next b2Contact::Update finds
 * them. The two position passes need only the position constraints and share one loop.
 */
#include "Runtime/Physics2DSolver/b2ContactSolver.h"

#include "Runtime/Physics2DSolver/b2StackAllocator.h"

// Each body's m_islandIndex must already be its slot in the positions and velocities arrays,
// because the constraints address bodies only through it. The contacts and both arrays are kept as
// pointers and must outlive the solver.
b2ContactSolver::b2ContactSolver(b2ContactSolverDef* def)
{
    m_step = def->step;
    m_allocator = def->allocator;
    m_count = def->count;
    m_positions = def->positions;
    m_velocities = def->velocities;
    m_contacts = def->contacts;
    // The allocator works as a stack, so this order fixes the reverse order in the destructor.
    m_positionConstraints = static_cast<b2ContactPositionConstraint*>(
        m_allocator->Allocate(m_count * static_cast<int32>(sizeof(b2ContactPositionConstraint))));
    m_velocityConstraints = static_cast<b2ContactVelocityConstraint*>(
        m_allocator->Allocate(m_count * static_cast<int32>(sizeof(b2ContactVelocityConstraint))));
    // A refused scratch request leaves nothing to solve.
    if (m_count > 0 && (m_positionConstraints == nullptr || m_velocityConstraints == nullptr))
        m_count = 0;

    for (int32 i = 0; i < m_count; ++i)
    {
        b2Contact* contact = m_contacts[i];
        b2Body* bodyA = contact->GetFixtureA()->GetBody();
        b2Body* bodyB = contact->GetFixtureB()->GetBody();
        b2Manifold* manifold = contact->GetManifold();
        int32 pointCount = manifold->pointCount;

        b2ContactVelocityConstraint* vc = m_velocityConstraints + i;
        vc->friction = contact->m_friction;
        vc->restitution = contact->m_restitution;
        vc->tangentSpeed = contact->m_tangentSpeed;
        vc->indexA = bodyA->m_islandIndex;
        vc->indexB = bodyB->m_islandIndex;
        vc->invMassA = bodyA->m_invMass;
        vc->invMassB = bodyB->m_invMass;
        vc->invIA = bodyA->m_invI;
        vc->invIB = bodyB->m_invI;
        vc->contactIndex = i;
        // Both constraints start with the manifold's count. InitializeVelocityConstraints may
        // lower this one to 1, while the position constraint keeps its own count and still
        // corrects both points.
        vc->pointCount = pointCount;
        vc->K.SetZero();
        vc->normalMass.SetZero();

        b2ContactPositionConstraint* pc = m_positionConstraints + i;
        pc->indexA = bodyA->m_islandIndex;
        pc->indexB = bodyB->m_islandIndex;
        pc->invMassA = bodyA->m_invMass;
        pc->invMassB = bodyB->m_invMass;
        pc->localCenterA = bodyA->m_sweep.localCenter;
        pc->localCenterB = bodyB->m_sweep.localCenter;
        pc->invIA = bodyA->m_invI;
        pc->invIB = bodyB->m_invI;
        pc->localNormal = manifold->localNormal;
        pc->localPoint = manifold->localPoint;
        pc->pointCount = pointCount;
        pc->radiusA = contact->m_radiusA;
        pc->radiusB = contact->m_radiusB;
        pc->type = manifold->type;

        for (int32 j = 0; j < pointCount; ++j)
        {
            const b2ManifoldPoint* cp = manifold->points + j;
            b2VelocityConstraintPoint* vcp = vc->points + j;
            if (m_step.warmStarting)
            {
                // Impulse grows with step length, so the stored value is scaled to the new step:
                // with dtRatio 0.5 a stored 2.0 starts as 1.0.
                vcp->normalImpulse = m_step.dtRatio * cp->normalImpulse;
                vcp->tangentImpulse = m_step.dtRatio * cp->tangentImpulse;
            }
            else
            {
                vcp->normalImpulse = 0.0f;
                vcp->tangentImpulse = 0.0f;
            }
            vcp->rA.SetZero();
            vcp->rB.SetZero();
            vcp->normalMass = 0.0f;
            vcp->tangentMass = 0.0f;
            vcp->velocityBias = 0.0f;
            pc->localPoints[j] = cp->localPoint;
        }
    }
}

b2ContactSolver::~b2ContactSolver()
{
    // Only what was granted goes back, newest first: a refused request pushed
    // no entry, and the stack pops its top entry whatever pointer it is given,
    // so freeing a refused one would pop the caller's scratch.
    if (m_velocityConstraints != nullptr)
        m_allocator->Free(m_velocityConstraints);
    if (m_positionConstraints != nullptr)
        m_allocator->Free(m_positionConstraints);
}

// Solver positions hold the centre of mass, while a transform needs the body origin. With centre
// (5, 2), a local centre of (1, 0) and a quarter turn, the rotated offset is (0, 1) and the origin
// is (5, 1). The rotation must be set first because the offset uses it.
static void b2BodyTransform(b2Transform* xf, const b2Position& position, const b2Vec2& localCenter)
{
    xf->q.Set(position.a);
    xf->p = position.c - b2Mul(xf->q, localCenter);
}

// Prepares the values that stay fixed through all velocity sweeps. Call it once before WarmStart,
// so that the bounce speed is measured from velocities the old impulses have not yet changed.
void b2ContactSolver::InitializeVelocityConstraints()
{
    for (int32 i = 0; i < m_count; ++i)
    {
        b2ContactVelocityConstraint* vc = m_velocityConstraints + i;
        b2ContactPositionConstraint* pc = m_positionConstraints + i;
        const b2Manifold* manifold = m_contacts[vc->contactIndex]->GetManifold();

        int32 indexA = vc->indexA, indexB = vc->indexB;
        float32 mA = vc->invMassA, mB = vc->invMassB;
        float32 iA = vc->invIA, iB = vc->invIB;

        b2Vec2 cA = m_positions[indexA].c;
        b2Vec2 vA = m_velocities[indexA].v;
        float32 wA = m_velocities[indexA].w;
        b2Vec2 cB = m_positions[indexB].c;
        b2Vec2 vB = m_velocities[indexB].v;
        float32 wB = m_velocities[indexB].w;

        b2Transform xfA, xfB;
        b2BodyTransform(&xfA, m_positions[indexA], pc->localCenterA);
        b2BodyTransform(&xfB, m_positions[indexB], pc->localCenterB);

        b2WorldManifold worldManifold;
        // Rebuilt from the solver's position array rather than from the bodies' own transforms.
        worldManifold.Initialize(manifold, xfA, pc->radiusA, xfB, pc->radiusB);
        vc->normal = worldManifold.normal;

        int32 pointCount = vc->pointCount;
        for (int32 j = 0; j < pointCount; ++j)
        {
            b2VelocityConstraintPoint* vcp = vc->points + j;
            // Arms run from the centre of mass, the point about which the angular velocities act.
            vcp->rA = worldManifold.points[j] - cA;
            vcp->rB = worldManifold.points[j] - cB;

            float32 rnA = b2Cross(vcp->rA, vc->normal);
            float32 rnB = b2Cross(vcp->rB, vc->normal);
            // The change in normal speed per unit of impulse. Inverse masses 1 and 1 with no
            // rotation give 2, so normalMass is 0.5. If neither body can move the sum is 0, and a
            // zero mass makes the impulse 0 instead of dividing by zero.
            float32 kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            vcp->normalMass = kNormal > 0.0f ? 1.0f / kNormal : 0.0f;

            // The normal turned clockwise by a quarter: (0, 1) gives (1, 0). WarmStart and
            // SolveVelocityConstraints must use the same direction, or stored tangent impulses
            // would change sign.
            b2Vec2 tangent = b2Cross(vc->normal, 1.0f);
            float32 rtA = b2Cross(vcp->rA, tangent);
            float32 rtB = b2Cross(vcp->rB, tangent);
            float32 kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
            vcp->tangentMass = kTangent > 0.0f ? 1.0f / kTangent : 0.0f;

            vcp->velocityBias = 0.0f;
            // Negative when the bodies approach. With a threshold of 1 and restitution 0.5, an
            // approach at -4 sets a bias of 2, the separating speed the solver aims for. An
            // approach at -0.8 gets no bounce, which keeps resting contacts from jittering.
            float32 vRel = b2Dot(vc->normal, vB + b2Cross(wB, vcp->rB) - vA - b2Cross(wA, vcp->rA));
            if (vRel < -b2_solverSettings.velocityThreshold)
                vcp->velocityBias = -vc->restitution * vRel;
        }

        if (vc->pointCount == 2)
        {
            b2VelocityConstraintPoint* vcp1 = vc->points + 0;
            b2VelocityConstraintPoint* vcp2 = vc->points + 1;
            // Builds the 2x2 matrix that links both normal impulses to both normal speeds. k12 is
            // how much an impulse at one point changes the speed at the other.
            float32 rn1A = b2Cross(vcp1->rA, vc->normal);
            float32 rn1B = b2Cross(vcp1->rB, vc->normal);
            float32 rn2A = b2Cross(vcp2->rA, vc->normal);
            float32 rn2B = b2Cross(vcp2->rB, vc->normal);
            float32 k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
            float32 k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
            float32 k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;
            // Accepts the matrix only if its determinant is large enough for a usable inverse.
            // With k11 = k22 = 3 and k12 = 1 the determinant is 8, and 9 is below 8 times a limit
            // of 100. With all three equal to 2 the determinant is 0 and the test fails.
            if (k11 * k11 < b2_blockSolverConditionLimit * (k11 * k22 - k12 * k12))
            {
                vc->K.ex.Set(k11, k12);
                vc->K.ey.Set(k12, k22);
                vc->normalMass = vc->K.GetInverse();
            }
            else
            {
                // Nearly parallel rows: solve the first point only.
                vc->pointCount = 1;
            }
        }
    }
}

// Applies the starting impulses to the velocities so the sweeps begin near the last solution.
// SolveVelocityConstraints treats stored impulses as already applied, so skipping this while they
// are non-zero would make its totals wrong. With warm starting off they are zero and nothing
// changes.
void b2ContactSolver::WarmStart()
{
    for (int32 i = 0; i < m_count; ++i)
    {
        b2ContactVelocityConstraint* vc = m_velocityConstraints + i;
        int32 indexA = vc->indexA, indexB = vc->indexB;
        float32 mA = vc->invMassA, iA = vc->invIA;
        float32 mB = vc->invMassB, iB = vc->invIB;
        b2Vec2 vA = m_velocities[indexA].v;
        float32 wA = m_velocities[indexA].w;
        b2Vec2 vB = m_velocities[indexB].v;
        float32 wB = m_velocities[indexB].w;
        b2Vec2 normal = vc->normal;
        b2Vec2 tangent = b2Cross(normal, 1.0f);
        for (int32 j = 0; j < vc->pointCount; ++j)
        {
            b2VelocityConstraintPoint* vcp = vc->points + j;
            b2Vec2 P = vcp->normalImpulse * normal + vcp->tangentImpulse * tangent;
            // A gets the opposite of what B gets, since the normal points from A to B.
            wA -= iA * b2Cross(vcp->rA, P);
            vA -= mA * P;
            wB += iB * b2Cross(vcp->rB, P);
            vB += mB * P;
        }
        // Written back before the next contact, which may share a body and must see the new
        // velocity.
        m_velocities[indexA].v = vA;
        m_velocities[indexA].w = wA;
        m_velocities[indexB].v = vB;
        m_velocities[indexB].w = wB;
    }
}

// Makes one sweep over the contacts; repeated calls bring the velocities closer to satisfying them
// all, since fixing one contact can disturb its neighbour. Friction goes first, so the normal
// impulses have the last word and penetration is resisted best.
void b2ContactSolver::SolveVelocityConstraints()
{
    for (int32 i = 0; i < m_count; ++i)
    {
        b2ContactVelocityConstraint* vc = m_velocityConstraints + i;
        int32 indexA = vc->indexA, indexB = vc->indexB;
        float32 mA = vc->invMassA, iA = vc->invIA;
        float32 mB = vc->invMassB, iB = vc->invIB;
        int32 pointCount = vc->pointCount;

        b2Vec2 vA = m_velocities[indexA].v;
        float32 wA = m_velocities[indexA].w;
        b2Vec2 vB = m_velocities[indexB].v;
        float32 wB = m_velocities[indexB].w;

        b2Vec2 normal = vc->normal;
        b2Vec2 tangent = b2Cross(normal, 1.0f);
        float32 friction = vc->friction;

        for (int32 j = 0; j < pointCount; ++j)
        {
            b2VelocityConstraintPoint* vcp = vc->points + j;
            b2Vec2 dv = vB + b2Cross(wB, vcp->rB) - vA - b2Cross(wA, vcp->rA);
            // Taking tangentSpeed off makes friction drive the surfaces towards that slip speed,
            // like a conveyor belt; at 0 it simply resists sliding.
            float32 vt = b2Dot(dv, tangent) - vc->tangentSpeed;
            float32 lambda = vcp->tangentMass * (-vt);
            // Uses the normal impulse known so far, from the warm start or an earlier sweep, so a
            // point without normal impulse gets no friction yet.
            float32 maxFriction = friction * vcp->normalImpulse;
            // The clamp is on the running total, not on this sweep's share. With friction 0.5 and
            // normal impulse 4 the limit is 2; a total of 1.5 plus a lambda of 1 is cut to 2, and
            // only 0.5 is applied.
            float32 newImpulse = b2Clamp(vcp->tangentImpulse + lambda, -maxFriction, maxFriction);
            lambda = newImpulse - vcp->tangentImpulse;
            vcp->tangentImpulse = newImpulse;
            b2Vec2 P = lambda * tangent;
            vA -= mA * P;
            wA -= iA * b2Cross(vcp->rA, P);
            vB += mB * P;
            wB += iB * b2Cross(vcp->rB, P);
        }

        if (pointCount == 1)
        {
            b2VelocityConstraintPoint* vcp = vc->points + 0;
            b2Vec2 dv = vB + b2Cross(wB, vcp->rB) - vA - b2Cross(wA, vcp->rA);
            float32 vn = b2Dot(dv, normal);
            float32 lambda = -vcp->normalMass * (vn - vcp->velocityBias);
            // Contacts push but never pull, so the total stays at or above zero. A single sweep
            // may still take impulse back: a total of 3 with a lambda of -5 becomes 0, and -3 is
            // applied.
            float32 newImpulse = b2MaxT(vcp->normalImpulse + lambda, 0.0f);
            lambda = newImpulse - vcp->normalImpulse;
            vcp->normalImpulse = newImpulse;
            b2Vec2 P = lambda * normal;
            vA -= mA * P;
            wA -= iA * b2Cross(vcp->rA, P);
            vB += mB * P;
            wB += iB * b2Cross(vcp->rB, P);
        }
        else if (pointCount == 2)
        {
            // Solves both points together for their total impulses x. A valid answer has no
            // negative impulse, no normal speed below its bias, and for each point either a zero
            // impulse or a speed equal to the bias. The cases are tried in turn: both points push,
            // only the first, only the second, neither.
            b2VelocityConstraintPoint* cp1 = vc->points + 0;
            b2VelocityConstraintPoint* cp2 = vc->points + 1;
            b2Vec2 a(cp1->normalImpulse, cp2->normalImpulse);

            b2Vec2 dv1 = vB + b2Cross(wB, cp1->rB) - vA - b2Cross(wA, cp1->rA);
            b2Vec2 dv2 = vB + b2Cross(wB, cp2->rB) - vA - b2Cross(wA, cp2->rA);
            float32 vn1 = b2Dot(dv1, normal);
            float32 vn2 = b2Dot(dv2, normal);
            b2Vec2 b(vn1 - cp1->velocityBias, vn2 - cp2->velocityBias);
            // Removes the effect of the impulses already applied, so x comes out as the new total
            // and not as an increment.
            b -= b2Mul(vc->K, a);

            b2Vec2 x;
            bool solved = false;
            // Both points push. With K rows (3, 1) and (1, 3) and b = (-3, 1), this gives x =
            // (1.25, -0.75), which is rejected because the second point would pull.
            x = -b2Mul(vc->normalMass, b);
            if (x.x >= 0.0f && x.y >= 0.0f)
                solved = true;
            if (!solved)
            {
                // Only the first point pushes, so the second must already be separating fast
                // enough. In the same example x.x is 1 and the second point's speed error is 1 * 1
                // + 1 = 2, so the case is accepted.
                x.Set(-cp1->normalMass * b.x, 0.0f);
                if (x.x >= 0.0f && vc->K.ex.y * x.x + b.y >= 0.0f)
                    solved = true;
            }
            if (!solved)
            {
                // The mirror case: only the second point pushes, and the first point's speed is
                // the one checked.
                x.Set(0.0f, -cp2->normalMass * b.y);
                if (x.y >= 0.0f && vc->K.ey.x * x.y + b.x >= 0.0f)
                    solved = true;
            }
            if (!solved)
            {
                // Neither point pushes, which holds only if both speeds are high enough without
                // any impulse.
                x.Set(0.0f, 0.0f);
                if (b.x >= 0.0f && b.y >= 0.0f)
                    solved = true;
            }
            // Only the difference from the old totals is applied. If no case passed, velocities
            // and normal impulses stay as they were for this sweep.
            if (solved)
            {
                b2Vec2 d = x - a;
                b2Vec2 P1 = d.x * normal;
                b2Vec2 P2 = d.y * normal;
                vA -= mA * (P1 + P2);
                wA -= iA * (b2Cross(cp1->rA, P1) + b2Cross(cp2->rA, P2));
                vB += mB * (P1 + P2);
                wB += iB * (b2Cross(cp1->rB, P1) + b2Cross(cp2->rB, P2));
                cp1->normalImpulse = x.x;
                cp2->normalImpulse = x.y;
            }
        }

        m_velocities[indexA].v = vA;
        m_velocities[indexA].w = wA;
        m_velocities[indexB].v = vB;
        m_velocities[indexB].w = wB;
    }
}

// Call after the last velocity sweep. Only impulses are written; the manifold's geometry is
// untouched, and the id keys let Update match the points next time.
void b2ContactSolver::StoreImpulses()
{
    for (int32 i = 0; i < m_count; ++i)
    {
        const b2ContactVelocityConstraint* vc = m_velocityConstraints + i;
        b2Manifold* manifold = m_contacts[vc->contactIndex]->GetManifold();
        for (int32 j = 0; j < vc->pointCount; ++j)
        {
            manifold->points[j].normalImpulse = vc->points[j].normalImpulse;
            manifold->points[j].tangentImpulse = vc->points[j].tangentImpulse;
        }
    }
}

// Finds the normal, contact point and separation of one manifold point for the given transforms.
// The normal points from A to B in each manifold type, and a negative separation means overlap.
struct b2PositionSolverManifold
{
    void Initialize(const b2ContactPositionConstraint* pc, const b2Transform& xfA, const b2Transform& xfB, int32 index)
    {
        switch (pc->type)
        {
        case b2Manifold::e_circles:
        {
            // Circles have a single point, so index is not used. Centres 1.5 apart with radii 1
            // and 1 give a separation of -0.5.
            b2Vec2 pointA = b2Mul(xfA, pc->localPoint);
            b2Vec2 pointB = b2Mul(xfB, pc->localPoints[0]);
            normal = pointB - pointA;
            normal.Normalize();
            point = 0.5f * (pointA + pointB);
            separation = b2Dot(pointB - pointA, normal) - pc->radiusA - pc->radiusB;
            break;
        }
        case b2Manifold::e_faceA:
        {
            // The reference plane belongs to A and the clipped points to B, so each is transformed
            // with its own body.
            normal = b2Mul(xfA.q, pc->localNormal);
            b2Vec2 planePoint = b2Mul(xfA, pc->localPoint);
            b2Vec2 clipPoint = b2Mul(xfB, pc->localPoints[index]);
            separation = b2Dot(clipPoint - planePoint, normal) - pc->radiusA - pc->radiusB;
            point = clipPoint;
            break;
        }
        case b2Manifold::e_faceB:
        {
            normal = b2Mul(xfB.q, pc->localNormal);
            b2Vec2 planePoint = b2Mul(xfB, pc->localPoint);
            b2Vec2 clipPoint = b2Mul(xfA, pc->localPoints[index]);
            separation = b2Dot(clipPoint - planePoint, normal) - pc->radiusA - pc->radiusB;
            point = clipPoint;
            // Turned round only after the separation is measured, since that needs B's outward
            // normal. Flipping earlier would change the sign of the distance.
            normal = -normal;
            break;
        }
        default:
            // With a zero normal the correction is a zero vector and moves nothing.
            normal.SetZero();
            point.SetZero();
            separation = 0.0f;
            break;
        }
    }

    b2Vec2 normal;
    b2Vec2 point;
    float32 separation;
};

// Shared body of the step and time-of-impact position passes; toiIndexA < 0
// lets every body move.
static float32 b2SolvePositions(b2ContactPositionConstraint* constraints, int32 count, b2Position* positions,
                                float32 baumgarte, int32 toiIndexA, int32 toiIndexB)
{
    // Starts at 0, so the result is never positive, and an empty list returns 0.
    float32 minSeparation = 0.0f;
    for (int32 i = 0; i < count; ++i)
    {
        b2ContactPositionConstraint* pc = constraints + i;
        int32 indexA = pc->indexA, indexB = pc->indexB;
        b2Vec2 localCenterA = pc->localCenterA, localCenterB = pc->localCenterB;
        float32 mA = pc->invMassA, iA = pc->invIA;
        float32 mB = pc->invMassB, iB = pc->invIB;
        // During a time-of-impact pass only the two given bodies may move. Others get zero inverse
        // mass and inertia and act as fixed: with bodies 0 and 1 given, a contact between 1 and 4
        // moves only body 1.
        if (toiIndexA >= 0)
        {
            if (indexA != toiIndexA && indexA != toiIndexB)
            {
                mA = 0.0f;
                iA = 0.0f;
            }
            if (indexB != toiIndexA && indexB != toiIndexB)
            {
                mB = 0.0f;
                iB = 0.0f;
            }
        }

        b2Vec2 cA = positions[indexA].c;
        float32 aA = positions[indexA].a;
        b2Vec2 cB = positions[indexB].c;
        float32 aB = positions[indexB].a;

        for (int32 j = 0; j < pc->pointCount; ++j)
        {
            // Rebuilt for each point, because correcting the previous one has already moved cA,
            // aA, cB and aB.
            b2Transform xfA, xfB;
            xfA.q.Set(aA);
            xfB.q.Set(aB);
            xfA.p = cA - b2Mul(xfA.q, localCenterA);
            xfB.p = cB - b2Mul(xfB.q, localCenterB);

            b2PositionSolverManifold psm;
            psm.Initialize(pc, xfA, xfB, j);
            b2Vec2 normal = psm.normal;
            b2Vec2 point = psm.point;
            float32 separation = psm.separation;
            b2Vec2 rA = point - cA;
            b2Vec2 rB = point - cB;
            // Recorded before this point is corrected, so the result describes the overlap that
            // was found, not what is left after the push.
            minSeparation = b2MinT(minSeparation, separation);

            // Corrects part of the overlap beyond the slop, up to a maximum per pass. With slop
            // 0.005, factor 0.2 and separation -0.055, C is -0.01; if K is 2 the impulse is 0.005,
            // and bodies of inverse mass 1 each move 0.005 apart. Overlap within the slop gives 0,
            // so touching bodies stay in contact.
            float32 C = b2Clamp(baumgarte * (separation + b2_linearSlop), -b2_solverSettings.maxLinearCorrection, 0.0f);
            float32 rnA = b2Cross(rA, normal);
            float32 rnB = b2Cross(rB, normal);
            float32 K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            float32 impulse = K > 0.0f ? -C / K : 0.0f;
            b2Vec2 P = impulse * normal;
            // Moves positions directly and leaves velocities alone, so removing overlap adds no
            // bounce.
            cA -= mA * P;
            aA -= iA * b2Cross(rA, P);
            cB += mB * P;
            aB += iB * b2Cross(rB, P);
        }

        positions[indexA].c = cA;
        positions[indexA].a = aA;
        positions[indexB].c = cB;
        positions[indexB].a = aB;
    }
    return minSeparation;
}

// True once the deepest overlap found in this pass is within tolerance, so a caller can stop
// repeating it. An index of -1 leaves all bodies free to move.
bool b2ContactSolver::SolvePositionConstraints()
{
    float32 minSeparation =
        b2SolvePositions(m_positionConstraints, m_count, m_positions, b2_solverSettings.baumgarte, -1, -1);
    return minSeparation >= b2_positionSolverAcceptance;
}

// The same pass with its own correction factor and tolerance. Both arguments are slots in the
// positions array, and the first must not be negative or the other bodies would move too.
bool b2ContactSolver::SolveTOIPositionConstraints(int32 toiIndexA, int32 toiIndexB)
{
    float32 minSeparation = b2SolvePositions(m_positionConstraints, m_count, m_positions,
                                             b2_solverSettings.toiBaumgarte, toiIndexA, toiIndexB);
    return minSeparation >= b2_toiPositionSolverAcceptance;
}
