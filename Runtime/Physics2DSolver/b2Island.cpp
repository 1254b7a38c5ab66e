/*
 * Gathers bodies, contacts and joints into arrays taken from a stack allocator and advances them
 * through one time step. Solve copies body state into the position and velocity arrays, lets the
 * contact solver and the joints correct those arrays in place, then writes the result back and
 * decides on sleep. The index that Add gives a body ties its array entries together, so bodies
 * must be added before joints are initialised. SolveTOI is the shorter path for a time of impact:
 * it solves contacts only and corrects positions before velocities.
 */
#include "Runtime/Physics2DSolver/b2Island.h"

#include "Runtime/Physics2DSolver/b2Joint.h"
#include "Runtime/Physics2DSolver/b2StackAllocator.h"
#include "Runtime/Physics2DSolver/b2Timer.h"
#include "Runtime/Physics2DSolver/b2World.h"

b2Island::b2Island(int32 bodyCapacity, int32 contactCapacity, int32 jointCapacity, b2StackAllocator* allocator,
                   b2ContactListener* listener)
{
    m_bodyCapacity = bodyCapacity;
    m_contactCapacity = contactCapacity;
    m_jointCapacity = jointCapacity;
    m_bodyCount = 0;
    m_contactCount = 0;
    m_jointCount = 0;
    m_allocator = allocator;
    m_listener = listener;

    // The five requests are made in the order that the destructor reverses; a change here needs
    // the same change there.
    m_bodies = static_cast<b2Body**>(allocator->Allocate(bodyCapacity * static_cast<int32>(sizeof(b2Body*))));
    m_contacts =
        static_cast<b2Contact**>(allocator->Allocate(contactCapacity * static_cast<int32>(sizeof(b2Contact*))));
    m_joints = static_cast<b2Joint**>(allocator->Allocate(jointCapacity * static_cast<int32>(sizeof(b2Joint*))));
    m_velocities = static_cast<b2Velocity*>(allocator->Allocate(bodyCapacity * static_cast<int32>(sizeof(b2Velocity))));
    m_positions = static_cast<b2Position*>(allocator->Allocate(bodyCapacity * static_cast<int32>(sizeof(b2Position))));
    // A refused scratch request leaves an island that takes nothing in.
    if (m_bodies == nullptr || m_contacts == nullptr || m_joints == nullptr || m_velocities == nullptr ||
        m_positions == nullptr)
    {
        // With zero capacities each Add returns early, so the counts stay 0 and the loops over
        // them never touch a null array.
        m_bodyCapacity = 0;
        m_contactCapacity = 0;
        m_jointCapacity = 0;
    }
}

b2Island::~b2Island()
{
    // Newest first, and only what was granted: the stack pops its top entry.
    void* arrays[] = {m_positions, m_velocities, m_joints, m_contacts, m_bodies};
    for (void* array : arrays)
    {
        if (array != nullptr)
            m_allocator->Free(array);
    }
}

void b2Island::Add(b2Body* body)
{
    if (m_bodyCount >= m_bodyCapacity)
        return;
    // This index is also the body's slot in m_positions and m_velocities, and b2Joint::CacheBodies
    // reads it. A full island ignores the body and leaves its index as it was.
    body->m_islandIndex = m_bodyCount;
    m_bodies[m_bodyCount++] = body;
}

void b2Island::Add(b2Contact* contact)
{
    if (m_contactCount >= m_contactCapacity)
        return;
    m_contacts[m_contactCount++] = contact;
}

void b2Island::Add(b2Joint* joint)
{
    if (m_jointCount >= m_jointCapacity)
        return;
    m_joints[m_jointCount++] = joint;
}

namespace
{
// Limits the distance and angle travelled in one step by scaling the velocity.
void b2ClampAndIntegrate(b2Vec2& c, float32& a, b2Vec2& v, float32& w, float32 h)
{
    // The test uses squares, so the square root is taken only beyond the limit. With
    // maxTranslation 2 and a translation of length 8 the ratio is 0.25, and the body moves 2 in
    // the same direction. v is a reference, so the reduced velocity is what the caller later
    // stores in the body.
    b2Vec2 translation = h * v;
    if (b2Dot(translation, translation) > b2_solverSettings.maxTranslationSquared)
    {
        float32 ratio = b2_solverSettings.maxTranslation / translation.Length();
        v *= ratio;
    }
    float32 rotation = h * w;
    if (rotation * rotation > b2_solverSettings.maxRotationSquared)
    {
        float32 ratio = b2_solverSettings.maxRotation / fabsf(rotation);
        w *= ratio;
    }
    c += h * v;
    a += h * w;
}
} // namespace

void b2Island::Solve(b2Profile* profile, const b2TimeStep& step, const b2Vec2& gravity, bool allowSleep)
{
    b2Timer timer;
    float32 h = step.dt;

    for (int32 i = 0; i < m_bodyCount; ++i)
    {
        b2Body* b = m_bodies[i];
        b2Vec2 c = b->m_sweep.c;
        float32 a = b->m_sweep.a;
        b2Vec2 v = b->m_linearVelocity;
        float32 w = b->m_angularVelocity;
        // c0 and a0 take the pose at the start of the step, so after the write-back the sweep
        // spans exactly this step.
        b->m_sweep.c0 = b->m_sweep.c;
        b->m_sweep.a0 = b->m_sweep.a;

        if (b->m_type == b2_dynamicBody)
        {
            v += h * (b->m_gravityScale * gravity + b->m_invMass * b->m_force);
            w += h * b->m_invI * b->m_torque;
            // Dividing by 1 + h * damping keeps the factor between 0 and 1 for damping that is not
            // negative: a product of 1 gives 0.5, and 3 gives 0.25. A factor of 1 - h * damping
            // would reverse the velocity at 3.
            v *= 1.0f / (1.0f + h * b->m_linearDamping);
            w *= 1.0f / (1.0f + h * b->m_angularDamping);
        }
        m_positions[i].c = c;
        m_positions[i].a = a;
        m_velocities[i].v = v;
        m_velocities[i].w = w;
    }

    timer.Reset();
    b2SolverData solverData;
    solverData.step = step;
    // Joints and contacts work on the same arrays, so each sees the corrections of the others at
    // once.
    solverData.positions = m_positions;
    solverData.velocities = m_velocities;

    b2ContactSolverDef contactSolverDef;
    contactSolverDef.step = step;
    contactSolverDef.contacts = m_contacts;
    contactSolverDef.count = m_contactCount;
    contactSolverDef.positions = m_positions;
    contactSolverDef.velocities = m_velocities;
    contactSolverDef.allocator = m_allocator;
    b2ContactSolver contactSolver(&contactSolverDef);
    contactSolver.InitializeVelocityConstraints();
    if (step.warmStarting)
        contactSolver.WarmStart();
    for (int32 i = 0; i < m_jointCount; ++i)
        m_joints[i]->InitVelocityConstraints(solverData);
    profile->solveInit = timer.GetMilliseconds();

    timer.Reset();
    // Contacts are solved after joints, so within each iteration they have the last word on the
    // velocities.
    for (int32 i = 0; i < step.velocityIterations; ++i)
    {
        for (int32 j = 0; j < m_jointCount; ++j)
            m_joints[j]->SolveVelocityConstraints(solverData);
        contactSolver.SolveVelocityConstraints();
    }
    contactSolver.StoreImpulses();
    profile->solveVelocity = timer.GetMilliseconds();

    // Positions move only now, with the solved velocities; the position pass below then reduces
    // the error that is left.
    for (int32 i = 0; i < m_bodyCount; ++i)
        b2ClampAndIntegrate(m_positions[i].c, m_positions[i].a, m_velocities[i].v, m_velocities[i].w, h);

    timer.Reset();
    bool positionSolved = false;
    for (int32 i = 0; i < step.positionIterations; ++i)
    {
        bool contactsOkay = contactSolver.SolvePositionConstraints();
        bool jointsOkay = true;
        for (int32 j = 0; j < m_jointCount; ++j)
        {
            // The result is stored first because a call placed after && would be skipped for the
            // remaining joints once one of them had returned false.
            bool jointOkay = m_joints[j]->SolvePositionConstraints(solverData);
            jointsOkay = jointsOkay && jointOkay;
        }
        if (contactsOkay && jointsOkay)
        {
            // The loop ends early once contacts and joints all report success. If the iterations
            // run out instead, positionSolved stays false and the island is not put to sleep in
            // this step.
            positionSolved = true;
            break;
        }
    }

    for (int32 i = 0; i < m_bodyCount; ++i)
    {
        b2Body* body = m_bodies[i];
        if (body->m_type == b2_staticBody)
            continue;
        body->m_sweep.c = m_positions[i].c;
        body->m_sweep.a = m_positions[i].a;
        body->m_linearVelocity = m_velocities[i].v;
        body->m_angularVelocity = m_velocities[i].w;
        body->SynchronizeTransform();
    }
    profile->solvePosition = timer.GetMilliseconds();

    // A solver whose scratch was refused solved nothing and has nothing to say.
    if (contactSolver.m_count == m_contactCount)
        Report(contactSolver.m_velocityConstraints);

    if (allowSleep)
    {
        // The smallest sleep time among the non-static bodies decides. One restless body sets it
        // to 0, and b2MinT cannot raise it again. Times of 0.6 and 0.2 give 0.2, which keeps the
        // island awake if timeToSleep is 0.5.
        float32 minSleepTime = b2_maxFloat;
        const float32 linTolSqr = b2_solverSettings.linearSleepTolerance * b2_solverSettings.linearSleepTolerance;
        const float32 angTolSqr = b2_solverSettings.angularSleepTolerance * b2_solverSettings.angularSleepTolerance;
        for (int32 i = 0; i < m_bodyCount; ++i)
        {
            b2Body* b = m_bodies[i];
            if (b->GetType() == b2_staticBody)
                continue;
            if ((b->m_flags & b2Body::e_autoSleepFlag) == 0 ||
                b->m_angularVelocity * b->m_angularVelocity > angTolSqr ||
                b2Dot(b->m_linearVelocity, b->m_linearVelocity) > linTolSqr)
            {
                b->m_sleepTime = 0.0f;
                minSleepTime = 0.0f;
            }
            else
            {
                b->m_sleepTime += h;
                minSleepTime = b2MinT(minSleepTime, b->m_sleepTime);
            }
        }
        // An island sleeps only as a whole.
        if (minSleepTime >= b2_solverSettings.timeToSleep && positionSolved)
        {
            for (int32 i = 0; i < m_bodyCount; ++i)
                m_bodies[i]->SetAwake(false);
        }
    }
}

// Solves the contacts around one impact over a sub-step. toiIndexA and toiIndexB are the
// m_islandIndex values of two bodies already added. Velocities start from the stored ones:
// gravity, forces and damping are not applied again, joints are not solved, and neither WarmStart
// nor StoreImpulses is called.
void b2Island::SolveTOI(const b2TimeStep& subStep, int32 toiIndexA, int32 toiIndexB)
{
    for (int32 i = 0; i < m_bodyCount; ++i)
    {
        b2Body* b = m_bodies[i];
        m_positions[i].c = b->m_sweep.c;
        m_positions[i].a = b->m_sweep.a;
        m_velocities[i].v = b->m_linearVelocity;
        m_velocities[i].w = b->m_angularVelocity;
    }

    b2ContactSolverDef contactSolverDef;
    contactSolverDef.contacts = m_contacts;
    contactSolverDef.count = m_contactCount;
    contactSolverDef.allocator = m_allocator;
    contactSolverDef.step = subStep;
    contactSolverDef.positions = m_positions;
    contactSolverDef.velocities = m_velocities;
    b2ContactSolver contactSolver(&contactSolverDef);

    for (int32 i = 0; i < subStep.positionIterations; ++i)
    {
        if (contactSolver.SolveTOIPositionConstraints(toiIndexA, toiIndexB))
            break;
    }

    // The new safe pose of the two impact bodies.
    m_bodies[toiIndexA]->m_sweep.c0 = m_positions[toiIndexA].c;
    m_bodies[toiIndexA]->m_sweep.a0 = m_positions[toiIndexA].a;
    m_bodies[toiIndexB]->m_sweep.c0 = m_positions[toiIndexB].c;
    m_bodies[toiIndexB]->m_sweep.a0 = m_positions[toiIndexB].a;

    // The velocity constraints are set up after the position pass so that they are built from the
    // corrected positions.
    contactSolver.InitializeVelocityConstraints();
    for (int32 i = 0; i < subStep.velocityIterations; ++i)
        contactSolver.SolveVelocityConstraints();

    float32 h = subStep.dt;
    for (int32 i = 0; i < m_bodyCount; ++i)
    {
        // c moves on from the corrected pose while c0 keeps it, so the sweep of the two impact
        // bodies covers only the motion after the impact.
        b2ClampAndIntegrate(m_positions[i].c, m_positions[i].a, m_velocities[i].v, m_velocities[i].w, h);
        b2Body* body = m_bodies[i];
        body->m_sweep.c = m_positions[i].c;
        body->m_sweep.a = m_positions[i].a;
        body->m_linearVelocity = m_velocities[i].v;
        body->m_angularVelocity = m_velocities[i].w;
        body->SynchronizeTransform();
    }

    if (contactSolver.m_count == m_contactCount)
        Report(contactSolver.m_velocityConstraints);
}

// constraints[i] must belong to m_contacts[i], which is why both callers compare the counts first.
// Without a listener or constraints nothing is reported.
void b2Island::Report(const b2ContactVelocityConstraint* constraints)
{
    if (m_listener == nullptr || constraints == nullptr)
        return;
    for (int32 i = 0; i < m_contactCount; ++i)
    {
        b2Contact* c = m_contacts[i];
        const b2ContactVelocityConstraint* vc = constraints + i;
        // This local is filled anew for each contact, so a listener that needs the values later
        // must copy them.
        b2ContactImpulse impulse;
        impulse.count = vc->pointCount;
        for (int32 j = 0; j < vc->pointCount; ++j)
        {
            impulse.normalImpulses[j] = vc->points[j].normalImpulse;
            impulse.tangentImpulses[j] = vc->points[j].tangentImpulse;
        }
        m_listener->PostSolve(c, &impulse);
    }
}
