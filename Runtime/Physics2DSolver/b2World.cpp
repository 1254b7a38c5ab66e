/*
 * Owns the bodies and joints of a simulation and advances them in time. Step updates contacts,
 * lets Solve move connected groups of awake bodies as islands, then lets SolveTOI rewind and
 * re-solve bullet contacts that would otherwise be passed through. Island flags on bodies,
 * contacts and joints mark what a traversal has visited, so both solvers reset them before use.
 * Creation and destruction are refused while the world is locked, because Step and its callbacks
 * are walking the same linked lists. Queries and ray casts go through the broad-phase and reach
 * user callbacks by way of small wrappers.
 */
#include "Runtime/Physics2DSolver/b2World.h"

#include <new>

#include "Runtime/Physics2DSolver/b2Distance.h"
#include "Runtime/Physics2DSolver/b2Island.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Physics2DSolver/b2Timer.h"

b2World::b2World(const b2Vec2& gravity)
{
    m_flags = e_clearForces;
    // Contacts share the world's block allocator, so their memory is released together with that
    // of bodies and joints.
    m_contactManager.m_allocator = &m_blockAllocator;
    m_bodyList = nullptr;
    m_jointList = nullptr;
    m_bodyCount = 0;
    m_jointCount = 0;
    m_gravity = gravity;
    m_inv_dt0 = 0.0f;
}

b2World::~b2World()
{
    // Everything else goes with the block allocator; only what holds memory
    // of its own (chain vertices) is destroyed one by one. No listener hears it.
    for (b2Body* b = m_bodyList; b; b = b->m_next)
    {
        for (b2Fixture* f = b->m_fixtureList; f; f = f->m_next)
        {
            // The broad-phase is going away as a whole, so proxies are not removed singly; the
            // count is zeroed because Destroy expects a fixture without proxies.
            f->m_proxyCount = 0;
            f->Destroy(&m_blockAllocator);
        }
    }
}

// Places the body in block memory and pushes it on the head of the world list, so the newest body
// is visited first. Returns null when the world is locked or def is null, so a call from a step
// callback must check the result.
b2Body* b2World::CreateBody(const b2BodyDef* def)
{
    if (IsLocked() || def == nullptr)
        return nullptr;
    void* memory = m_blockAllocator.Allocate(sizeof(b2Body));
    b2Body* b = new (memory) b2Body(def, this);
    b->m_prev = nullptr;
    b->m_next = m_bodyList;
    if (m_bodyList)
        m_bodyList->m_prev = b;
    m_bodyList = b;
    ++m_bodyCount;
    return b;
}

void b2World::DestroyBody(b2Body* b)
{
    if (IsLocked() || b == nullptr || b->m_world != this)
        return;

    // Always from the head: destroying a joint unlinks its edges, and a joint
    // from a body to itself has both of its edges in this list.
    while (b->m_jointList)
        DestroyJoint(b->m_jointList->joint);

    // Contacts go before fixtures because they point at them. The next edge is read first, since
    // the edge lives inside the contact being destroyed.
    b2ContactEdge* ce = b->m_contactList;
    while (ce)
    {
        b2ContactEdge* next = ce->next;
        m_contactManager.Destroy(ce->contact);
        ce = next;
    }
    b->m_contactList = nullptr;

    b2Fixture* f = b->m_fixtureList;
    while (f)
    {
        b2Fixture* next = f->m_next;
        // Proxies leave the broad-phase while the fixture is still intact; then its shape is
        // released, its destructor run and its block returned. The size passed to Free must match
        // the one allocated, as the block allocator picks its free list by size.
        f->DestroyProxies(&m_contactManager.m_broadPhase);
        f->Destroy(&m_blockAllocator);
        f->~b2Fixture();
        m_blockAllocator.Free(f, sizeof(b2Fixture));
        b->m_fixtureList = next;
        --b->m_fixtureCount;
        f = next;
    }
    b->m_fixtureList = nullptr;
    b->m_fixtureCount = 0;

    if (b->m_prev)
        b->m_prev->m_next = b->m_next;
    if (b->m_next)
        b->m_next->m_prev = b->m_prev;
    if (b == m_bodyList)
        m_bodyList = b->m_next;
    --m_bodyCount;
    b->~b2Body();
    m_blockAllocator.Free(b, sizeof(b2Body));
}

// Marks the contacts between the two bodies so that the next Collide checks their filtering again.
// Scanning bodyB's list is enough, because a contact has an edge in the lists of both its bodies.
void b2World::FlagContactsForFiltering(b2Body* bodyA, b2Body* bodyB)
{
    for (b2ContactEdge* edge = bodyB->GetContactList(); edge; edge = edge->next)
    {
        if (edge->other == bodyA)
            edge->contact->m_flags |= b2Contact::e_filterFlag;
    }
}

// Links a new joint into the world list and into the joint list of each body it connects. Returns
// null when the world is locked, a definition or body pointer is missing, or the joint cannot be
// made.
b2Joint* b2World::CreateJoint(const b2JointDef* def)
{
    if (IsLocked() || def == nullptr || def->bodyA == nullptr || def->bodyB == nullptr)
        return nullptr;
    b2Joint* j = b2Joint::Create(def, &m_blockAllocator);
    if (j == nullptr)
        return nullptr;

    j->m_prev = nullptr;
    j->m_next = m_jointList;
    if (m_jointList)
        m_jointList->m_prev = j;
    m_jointList = j;
    ++m_jointCount;

    // The edges are members of the joint, so linking needs no allocation. If both bodies are the
    // same, edge B simply lands in front of edge A in that one list.
    j->m_edgeA.joint = j;
    j->m_edgeA.other = j->m_bodyB;
    j->m_edgeA.prev = nullptr;
    j->m_edgeA.next = j->m_bodyA->m_jointList;
    if (j->m_bodyA->m_jointList)
        j->m_bodyA->m_jointList->prev = &j->m_edgeA;
    j->m_bodyA->m_jointList = &j->m_edgeA;

    j->m_edgeB.joint = j;
    j->m_edgeB.other = j->m_bodyA;
    j->m_edgeB.prev = nullptr;
    j->m_edgeB.next = j->m_bodyB->m_jointList;
    if (j->m_bodyB->m_jointList)
        j->m_bodyB->m_jointList->prev = &j->m_edgeB;
    j->m_bodyB->m_jointList = &j->m_edgeB;

    // The joint's own bodies decide filtering: a gear joint's definition
    // bodies are not the ones it moves.
    if (!def->collideConnected)
        FlagContactsForFiltering(def->bodyA, def->bodyB);
    return j;
}

void b2World::DestroyJoint(b2Joint* j)
{
    if (IsLocked() || j == nullptr)
        return;
    // Read now, because the joint's memory is gone by the time the contacts are flagged.
    bool collideConnected = j->m_collideConnected;

    if (j->m_prev)
        j->m_prev->m_next = j->m_next;
    if (j->m_next)
        j->m_next->m_prev = j->m_prev;
    if (j == m_jointList)
        m_jointList = j->m_next;

    b2Body* bodyA = j->m_bodyA;
    b2Body* bodyB = j->m_bodyB;
    // The bodies may have been resting on this joint's support, so they must be awake to react to
    // its loss.
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);

    if (j->m_edgeA.prev)
        j->m_edgeA.prev->next = j->m_edgeA.next;
    if (j->m_edgeA.next)
        j->m_edgeA.next->prev = j->m_edgeA.prev;
    if (&j->m_edgeA == bodyA->m_jointList)
        bodyA->m_jointList = j->m_edgeA.next;
    j->m_edgeA.prev = nullptr;
    j->m_edgeA.next = nullptr;

    if (j->m_edgeB.prev)
        j->m_edgeB.prev->next = j->m_edgeB.next;
    if (j->m_edgeB.next)
        j->m_edgeB.next->prev = j->m_edgeB.prev;
    if (&j->m_edgeB == bodyB->m_jointList)
        bodyB->m_jointList = j->m_edgeB.next;
    j->m_edgeB.prev = nullptr;
    j->m_edgeB.next = nullptr;

    b2Joint::Destroy(j, &m_blockAllocator);
    --m_jointCount;

    if (!collideConnected)
        FlagContactsForFiltering(bodyA, bodyB);
}

// Runs one step in a fixed order: contacts, islands, time-of-impact events, force clearing,
// sensors. With dt of zero only contacts and sensors are updated and nothing moves; the forces are
// still cleared if the flag asks for it, and the solve timings keep their earlier values.
void b2World::Step(float32 dt, int32 velocityIterations, int32 positionIterations)
{
    b2Timer stepTimer;

    // Fixtures added since the last step get their contact pairs now; otherwise Collide would not
    // know them until a step later.
    if (m_flags & e_newFixture)
    {
        m_contactManager.FindNewContacts();
        m_flags &= ~e_newFixture;
    }

    m_flags |= e_locked;

    b2TimeStep step;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
    // Scales the stored impulses to the new step length: after a step of 0.02, a step of 0.01
    // gives 50 * 0.01 = 0.5. On the first step m_inv_dt0 is 0, so the ratio is 0 too.
    step.dtRatio = m_inv_dt0 * dt;
    step.warmStarting = true;

    {
        b2Timer timer;
        m_contactManager.Collide();
        m_profile.collide = timer.GetMilliseconds();
    }
    if (step.dt > 0.0f)
    {
        b2Timer timer;
        Solve(step);
        m_profile.solve = timer.GetMilliseconds();
    }
    if (step.dt > 0.0f)
    {
        b2Timer timer;
        SolveTOI(step);
        m_profile.solveTOI = timer.GetMilliseconds();
    }
    // A zero-length step leaves the old value in place, so the next real step still scales its
    // impulses against the last real one.
    if (step.dt > 0.0f)
        m_inv_dt0 = step.inv_dt;

    if (m_flags & e_clearForces)
    {
        for (b2Body* body = m_bodyList; body; body = body->GetNext())
        {
            body->m_force.SetZero();
            body->m_torque = 0.0f;
        }
    }

    // Sensors report against the poses the step ends with.
    for (b2Contact* c = m_contactManager.m_contactList; c; c = c->m_next)
    {
        if (!c->IsEnabled())
            continue;
        b2Fixture* fixtureA = c->GetFixtureA();
        b2Fixture* fixtureB = c->GetFixtureB();
        if (!fixtureA->IsSensor() && !fixtureB->IsSensor())
            continue;
        b2Body* bodyA = fixtureA->GetBody();
        b2Body* bodyB = fixtureB->GetBody();
        bool activeA = bodyA->IsAwake() && bodyA->m_type != b2_staticBody;
        bool activeB = bodyB->IsAwake() && bodyB->m_type != b2_staticBody;
        if (activeA || activeB)
            c->Update(m_contactManager.m_contactListener);
    }

    m_profile.step = stepTimer.GetMilliseconds();
    // Unlocked only after the sensor pass, so callbacks raised there cannot create or destroy
    // bodies and joints either.
    m_flags &= ~e_locked;
}

// Groups bodies into islands by a depth-first walk over touching contacts and joints, solves each
// island on its own, then refreshes the broad-phase. An island starts from an awake, active,
// non-static body, so groups entirely at rest cost almost nothing.
void b2World::Solve(const b2TimeStep& step)
{
    m_profile.solveInit = 0.0f;
    m_profile.solveVelocity = 0.0f;
    m_profile.solvePosition = 0.0f;

    b2Island island(m_bodyCount, m_contactManager.m_contactCount, m_jointCount, &m_stackAllocator,
                    m_contactManager.m_contactListener);

    for (b2Body* b = m_bodyList; b; b = b->m_next)
        b->m_flags &= ~b2Body::e_islandFlag;
    for (b2Contact* c = m_contactManager.m_contactList; c; c = c->m_next)
        c->m_flags &= ~b2Contact::e_islandFlag;
    for (b2Joint* j = m_jointList; j; j = j->m_next)
        j->m_islandFlag = false;

    // One slot per body suffices: a body gets its island flag when it is pushed, so it enters the
    // stack at most once per island.
    int32 stackSize = m_bodyCount;
    b2Body** stack = static_cast<b2Body**>(m_stackAllocator.Allocate(stackSize * static_cast<int32>(sizeof(b2Body*))));
    if (stack == nullptr)
        return;
    for (b2Body* seed = m_bodyList; seed; seed = seed->m_next)
    {
        if (seed->m_flags & b2Body::e_islandFlag)
            continue;
        if (!seed->IsAwake() || !seed->IsActive())
            continue;
        if (seed->GetType() == b2_staticBody)
            continue;

        island.Clear();
        int32 stackCount = 0;
        stack[stackCount++] = seed;
        seed->m_flags |= b2Body::e_islandFlag;

        while (stackCount > 0)
        {
            b2Body* b = stack[--stackCount];
            island.Add(b);

            // Static bodies join every island that touches them but never
            // connect two islands.
            if (b->GetType() == b2_staticBody)
            {
                b->SetAwake(false);
                continue;
            }
            // A sleeping body reached from an awake one must wake, or it would not respond to the
            // impulses of its island.
            b->SetAwake(true);

            for (b2ContactEdge* ce = b->m_contactList; ce; ce = ce->next)
            {
                b2Contact* contact = ce->contact;
                if (contact->m_flags & b2Contact::e_islandFlag)
                    continue;
                if (!contact->IsEnabled() || !contact->IsTouching())
                    continue;
                if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
                    continue;
                // Without a dynamic body on either side, no impulse could change anything, so such
                // a contact must not join islands together.
                if (contact->GetFixtureA()->GetBody()->GetType() != b2_dynamicBody &&
                    contact->GetFixtureB()->GetBody()->GetType() != b2_dynamicBody)
                    continue;

                island.Add(contact);
                contact->m_flags |= b2Contact::e_islandFlag;
                b2Body* other = ce->other;
                if (other->m_flags & b2Body::e_islandFlag)
                    continue;
                if (stackCount < stackSize)
                    stack[stackCount++] = other;
                other->m_flags |= b2Body::e_islandFlag;
            }

            for (b2JointEdge* je = b->m_jointList; je; je = je->next)
            {
                if (je->joint->m_islandFlag)
                    continue;
                b2Body* other = je->other;
                // A joint to an inactive body is left out altogether, since that body takes no
                // part in the simulation.
                if (!other->IsActive())
                    continue;
                island.Add(je->joint);
                je->joint->m_islandFlag = true;
                if (other->m_flags & b2Body::e_islandFlag)
                    continue;
                if (stackCount < stackSize)
                    stack[stackCount++] = other;
                other->m_flags |= b2Body::e_islandFlag;
            }
        }

        b2Profile profile;
        island.Solve(&profile, step, m_gravity, true);
        m_profile.solveInit += profile.solveInit;
        m_profile.solveVelocity += profile.solveVelocity;
        m_profile.solvePosition += profile.solvePosition;

        // Clearing the flag on static bodies lets the next island include the same ground. Other
        // bodies keep it, which stops them from seeding a second island.
        for (int32 i = 0; i < island.m_bodyCount; ++i)
        {
            b2Body* b = island.m_bodies[i];
            if (b->GetType() == b2_staticBody)
                b->m_flags &= ~b2Body::e_islandFlag;
        }
    }
    // The stack allocator releases in reverse order of allocation, so this has to come before the
    // island, set up earlier, is destroyed.
    m_stackAllocator.Free(stack);

    {
        b2Timer timer;
        for (b2Body* b = m_bodyList; b; b = b->GetNext())
        {
            // The flag left over from the walk marks the bodies that were solved; the rest have
            // not moved, so their proxies are still right.
            if ((b->m_flags & b2Body::e_islandFlag) == 0)
                continue;
            if (b->GetType() == b2_staticBody)
                continue;
            b->SynchronizeFixtures();
        }
        m_contactManager.FindNewContacts();
        m_profile.broadphase = timer.GetMilliseconds();
    }
}

// Handles bullet impacts in time order. Each pass finds the contact with the earliest impact,
// moves its bodies back to that moment, solves a small island for the rest of the step, and drops
// the cached times this made stale. It ends when no impact remains before the end of the step.
void b2World::SolveTOI(const b2TimeStep& step)
{
    constexpr int32 kMaxTOIBodies = 64;
    constexpr int32 kMaxTOIContacts = 32;
    constexpr int32 kMaxTOICount = 8;
    b2Island island(kMaxTOIBodies, kMaxTOIContacts, 0, &m_stackAllocator, m_contactManager.m_contactListener);

    for (b2Body* b = m_bodyList; b; b = b->m_next)
    {
        b->m_flags &= ~b2Body::e_islandFlag;
        // alpha0 is the fraction of the step a sweep has already been advanced to, so each body
        // begins at 0.
        b->m_sweep.alpha0 = 0.0f;
    }
    for (b2Contact* c = m_contactManager.m_contactList; c; c = c->m_next)
    {
        c->m_flags &= ~(b2Contact::e_toiFlag | b2Contact::e_islandFlag);
        c->m_toiCount = 0;
        c->m_toi = 1.0f;
    }

    for (;;)
    {
        b2Contact* minContact = nullptr;
        float32 minAlpha = 1.0f;
        for (b2Contact* c = m_contactManager.m_contactList; c; c = c->m_next)
        {
            if (!c->IsEnabled())
                continue;
            // Bounds the work when a contact keeps hitting again. The test is "greater than", so a
            // contact can be handled nine times before it is passed over.
            if (c->m_toiCount > kMaxTOICount)
                continue;

            float32 alpha = 1.0f;
            // An impact time found on an earlier pass stays valid until one of its dynamic bodies
            // moves and the flag is cleared.
            if (c->m_flags & b2Contact::e_toiFlag)
            {
                alpha = c->m_toi;
            }
            else
            {
                b2Fixture* fA = c->GetFixtureA();
                b2Fixture* fB = c->GetFixtureB();
                if (fA->IsSensor() || fB->IsSensor())
                    continue;
                b2Body* bA = fA->GetBody();
                b2Body* bB = fB->GetBody();
                bool activeA = bA->IsAwake() && bA->m_type != b2_staticBody;
                bool activeB = bB->IsAwake() && bB->m_type != b2_staticBody;
                if (!activeA && !activeB)
                    continue;
                // Only bullets get continuous collision.
                if (!bA->IsBullet() && !bB->IsBullet())
                    continue;

                float32 alpha0 = bA->m_sweep.alpha0;
                // Both sweeps must start at the same moment for the impact test, so the one that
                // lags is advanced to the later alpha0.
                if (bA->m_sweep.alpha0 < bB->m_sweep.alpha0)
                {
                    alpha0 = bB->m_sweep.alpha0;
                    bA->m_sweep.Advance(alpha0);
                }
                else if (bB->m_sweep.alpha0 < bA->m_sweep.alpha0)
                {
                    alpha0 = bA->m_sweep.alpha0;
                    bB->m_sweep.Advance(alpha0);
                }

                b2TOIInput input;
                input.proxyA.Set(fA->GetShape(), c->GetChildIndexA());
                input.proxyB.Set(fB->GetShape(), c->GetChildIndexB());
                input.sweepA = bA->m_sweep;
                input.sweepB = bB->m_sweep;
                input.tMax = 1.0f;
                b2TOIOutput output;
                b2TimeOfImpact(&output, &input);

                float32 beta = output.t;
                if (output.state == b2TOIOutput::e_touching)
                    alpha = b2MinT(alpha0 + (1.0f - alpha0) * beta, 1.0f);
                else
                    alpha = 1.0f;
                c->m_toi = alpha;
                c->m_flags |= b2Contact::e_toiFlag;
            }

            if (alpha < minAlpha)
            {
                minContact = c;
                minAlpha = alpha;
            }
        }

        // Impacts within rounding distance of the end count as none. This also keeps the sub-step
        // length below above zero, so its inverse stays finite.
        if (minContact == nullptr || 1.0f - 10.0f * b2_epsilon < minAlpha)
            break;

        b2Fixture* fA = minContact->GetFixtureA();
        b2Fixture* fB = minContact->GetFixtureB();
        b2Body* bA = fA->GetBody();
        b2Body* bB = fB->GetBody();
        // Saved because Advance overwrites the sweeps, and the impact may still be rejected once
        // the contact is updated.
        b2Sweep backup1 = bA->m_sweep;
        b2Sweep backup2 = bB->m_sweep;
        bA->Advance(minAlpha);
        bB->Advance(minAlpha);

        minContact->Update(m_contactManager.m_contactListener);
        minContact->m_flags &= ~b2Contact::e_toiFlag;
        ++minContact->m_toiCount;

        if (!minContact->IsEnabled() || !minContact->IsTouching())
        {
            // Not touching after all: undo and look again.
            minContact->SetEnabled(false);
            bA->m_sweep = backup1;
            bB->m_sweep = backup2;
            bA->SynchronizeTransform();
            bB->SynchronizeTransform();
            continue;
        }

        bA->SetAwake(true);
        bB->SetAwake(true);

        island.Clear();
        island.Add(bA);
        island.Add(bB);
        island.Add(minContact);
        bA->m_flags |= b2Body::e_islandFlag;
        bB->m_flags |= b2Body::e_islandFlag;
        minContact->m_flags |= b2Contact::e_islandFlag;

        b2Body* bodies[2] = {bA, bB};
        for (b2Body* body : bodies)
        {
            if (body->m_type != b2_dynamicBody)
                continue;
            // Adds what the two bodies touch at the moment of impact, going one contact deep only,
            // so that the correction does not push them into a neighbour.
            for (b2ContactEdge* ce = body->m_contactList; ce; ce = ce->next)
            {
                // The island has fixed room, 64 bodies and 32 contacts. Further neighbours are
                // left out of this sub-step instead of overrunning it.
                if (island.m_bodyCount == island.m_bodyCapacity)
                    break;
                if (island.m_contactCount == island.m_contactCapacity)
                    break;
                b2Contact* contact = ce->contact;
                if (contact->m_flags & b2Contact::e_islandFlag)
                    continue;
                b2Body* other = ce->other;
                if (other->m_type == b2_dynamicBody && !body->IsBullet() && !other->IsBullet())
                    continue;
                if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
                    continue;

                b2Sweep backup = other->m_sweep;
                // A body already in the island stands at the impact time, so only newcomers are
                // advanced before the contact is tested.
                if ((other->m_flags & b2Body::e_islandFlag) == 0)
                    other->Advance(minAlpha);

                contact->Update(m_contactManager.m_contactListener);
                if (!contact->IsEnabled() || !contact->IsTouching())
                {
                    other->m_sweep = backup;
                    other->SynchronizeTransform();
                    continue;
                }

                contact->m_flags |= b2Contact::e_islandFlag;
                island.Add(contact);
                if (other->m_flags & b2Body::e_islandFlag)
                    continue;
                other->m_flags |= b2Body::e_islandFlag;
                if (other->m_type != b2_staticBody)
                    other->SetAwake(true);
                island.Add(other);
            }
        }

        b2TimeStep subStep;
        // The sub-step covers the time after the impact: with dt 0.02 and minAlpha 0.25 it lasts
        // 0.015.
        subStep.dt = (1.0f - minAlpha) * step.dt;
        subStep.inv_dt = 1.0f / subStep.dt;
        subStep.dtRatio = 1.0f;
        subStep.positionIterations = 20;
        subStep.velocityIterations = step.velocityIterations;
        // Stored impulses belong to the full step, so they are not used as a starting guess here.
        subStep.warmStarting = false;
        // The indices were assigned when the bodies were added to this island, and they tell the
        // solver which two bodies the impact is about.
        island.SolveTOI(subStep, bA->m_islandIndex, bB->m_islandIndex);

        for (int32 i = 0; i < island.m_bodyCount; ++i)
        {
            b2Body* body = island.m_bodies[i];
            // Flags are reset per pass because the next impact may involve the same bodies.
            body->m_flags &= ~b2Body::e_islandFlag;
            if (body->m_type != b2_dynamicBody)
                continue;
            body->SynchronizeFixtures();
            // Cached times of this body's contacts are stale now.
            for (b2ContactEdge* ce = body->m_contactList; ce; ce = ce->next)
                ce->contact->m_flags &= ~(b2Contact::e_toiFlag | b2Contact::e_islandFlag);
        }

        // The solved bodies have moved, so new overlaps are paired up now and can take part in the
        // next search.
        m_contactManager.FindNewContacts();
    }
}

namespace
{
struct b2WorldQueryWrapper
{
    // Runs once per overlapping proxy, so a fixture with several child shapes can be reported more
    // than once. The callback's result is passed on and false ends the query.
    bool QueryCallback(int32 proxyId)
    {
        b2FixtureProxy* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        return callback->ReportFixture(proxy->fixture);
    }
    const b2BroadPhase* broadPhase;
    b2QueryCallback* callback;
};

struct b2WorldProxyQueryWrapper
{
    bool QueryCallback(int32 proxyId)
    {
        b2FixtureProxy* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        return callback->ReportProxy(proxy);
    }
    const b2BroadPhase* broadPhase;
    b2QueryProxyCallback* callback;
};

struct b2WorldRayCastWrapper
{
    // Tests the exact shape behind a proxy, since the broad-phase has only matched its bounding
    // box.
    float32 RayCastCallback(const b2RayCastInput& input, int32 proxyId)
    {
        b2FixtureProxy* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        b2Fixture* fixture = proxy->fixture;
        b2RayCastOutput output;
        bool hit = fixture->GetShape()->RayCast(&output, input, fixture->GetBody()->GetTransform(), proxy->childIndex);
        // Returning the current maximum on a miss leaves the ray's length as it is and lets the
        // search go on.
        if (!hit)
            return input.maxFraction;
        float32 fraction = output.fraction;
        // The hit point is interpolated along the ray: from (0, 0) to (10, 0), a fraction of 0.25
        // gives (2.5, 0).
        b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        // The callback's return value steers the rest of the cast, so it can shorten the ray or
        // stop it. Hits arrive in tree order, not sorted by distance.
        return callback->ReportFixture(fixture, point, output.normal, fraction);
    }
    const b2BroadPhase* broadPhase;
    b2RayCastCallback* callback;
};
} // namespace

// Reports fixtures whose broad-phase boxes overlap the area. Those boxes are enlarged, so a caller
// who needs true overlap must test the shape itself.
void b2World::QueryAABB(b2QueryCallback* callback, const b2AABB& aabb) const
{
    b2WorldQueryWrapper wrapper{&m_contactManager.m_broadPhase, callback};
    m_contactManager.m_broadPhase.Query(&wrapper, aabb);
}

// Works like QueryAABB but hands over the proxy, which also tells the caller which child shape was
// matched.
void b2World::QueryAABBProxies(b2QueryProxyCallback* callback, const b2AABB& aabb) const
{
    b2WorldProxyQueryWrapper wrapper{&m_contactManager.m_broadPhase, callback};
    m_contactManager.m_broadPhase.Query(&wrapper, aabb);
}

void b2World::RayCast(b2RayCastCallback* callback, const b2Vec2& point1, const b2Vec2& point2) const
{
    b2WorldRayCastWrapper wrapper{&m_contactManager.m_broadPhase, callback};
    b2RayCastInput input;
    input.p1 = point1;
    input.p2 = point2;
    // Fractions are measured from point1 to point2, so 1 ends the ray exactly at point2.
    input.maxFraction = 1.0f;
    m_contactManager.m_broadPhase.RayCast(&wrapper, input);
}
