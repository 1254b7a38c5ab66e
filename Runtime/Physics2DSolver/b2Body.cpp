/*
 * Keeps a rigid body's pose, mass, fixtures, contacts and broad-phase proxies in step when one of
 * them changes. m_xf places the body's origin while m_sweep follows its centre of mass, so a
 * change to one has to be carried to the other through the local centre. Fixtures live in the
 * world's block allocator, and ResetMassData combines their mass data with values from the owner
 * held in m_userData. Several of the changes are refused while the world is locked.
 */
#include "Runtime/Physics2DSolver/b2Body.h"

#include <new>

#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Physics2DSolver/b2World.h"

namespace
{
// Limits for the mass summed from the fixtures, applied when the owner uses auto mass.
constexpr float32 b2_minAutoMass = 0.0001f;
constexpr float32 b2_maxAutoMass = 1000000.0f;
} // namespace

// The local centre starts at zero, so the sweep's centre equals the body's position. A dynamic
// body begins with mass 1 and no inertia, which holds until ResetMassData runs.
b2Body::b2Body(const b2BodyDef* def, b2World* world)
{
    m_flags = 0;
    if (def->bullet)
        m_flags |= e_bulletFlag;
    if (def->fixedRotation)
        m_flags |= e_fixedRotationFlag;
    if (def->allowSleep)
        m_flags |= e_autoSleepFlag;
    if (def->awake)
        m_flags |= e_awakeFlag;
    if (def->active)
        m_flags |= e_activeFlag;

    m_world = world;
    m_xf.p = def->position;
    m_xf.q.Set(def->angle);
    m_sweep.localCenter.SetZero();
    m_sweep.c0 = m_xf.p;
    m_sweep.c = m_xf.p;
    m_sweep.a0 = def->angle;
    m_sweep.a = def->angle;
    m_sweep.alpha0 = 0.0f;

    m_linearVelocity = def->linearVelocity;
    m_angularVelocity = def->angularVelocity;
    m_linearDamping = def->linearDamping;
    m_angularDamping = def->angularDamping;
    m_gravityScale = def->gravityScale;
    m_force.SetZero();
    m_torque = 0.0f;
    m_sleepTime = 0.0f;

    m_type = def->type;
    if (m_type == b2_dynamicBody)
    {
        m_mass = 1.0f;
        m_invMass = 1.0f;
    }
    else
    {
        m_mass = 0.0f;
        m_invMass = 0.0f;
    }
    m_I = 0.0f;
    m_invI = 0.0f;
    m_userData = def->userData;
}

// Waking a body that is already awake leaves its sleep time as it is. Putting it to sleep drops
// velocity, force and torque, so nothing gathered before carries over to the next waking.
void b2Body::SetAwake(bool flag)
{
    if (flag && m_type != b2_staticBody)
    {
        if ((m_flags & e_awakeFlag) == 0)
        {
            m_flags |= e_awakeFlag;
            m_sleepTime = 0.0f;
        }
        return;
    }
    m_flags &= ~e_awakeFlag;
    m_sleepTime = 0.0f;
    m_linearVelocity.SetZero();
    m_angularVelocity = 0.0f;
    m_force.SetZero();
    m_torque = 0.0f;
}

b2Fixture* b2Body::CreateFixture(const b2FixtureDef* def, bool resetMass)
{
    if (m_world == nullptr || m_world->IsLocked() || def == nullptr || def->shape == nullptr)
        return nullptr;

    b2BlockAllocator* allocator = &m_world->m_blockAllocator;
    void* memory = allocator->Allocate(sizeof(b2Fixture));
    b2Fixture* fixture = new (memory) b2Fixture;
    fixture->Create(allocator, this, def);

    // An inactive body gets no proxies here; SetActive creates them later for the whole fixture
    // list.
    if (m_flags & e_activeFlag)
        fixture->CreateProxies(&m_world->m_contactManager.m_broadPhase, m_xf);

    fixture->m_next = m_fixtureList;
    m_fixtureList = fixture;
    ++m_fixtureCount;
    fixture->m_body = this;

    if (resetMass && fixture->m_density > 0.0f)
        ResetMassData();

    // The next step looks for the new fixture's contacts.
    m_world->m_flags |= b2World::e_newFixture;
    return fixture;
}

void b2Body::DestroyFixture(b2Fixture* fixture, bool resetMass)
{
    if (fixture == nullptr || m_world == nullptr || m_world->IsLocked() || fixture->m_body != this)
        return;

    // node holds the address of the link that leads to the current fixture, so removing the head
    // of the list needs no special case.
    b2Fixture** node = &m_fixtureList;
    bool found = false;
    while (*node != nullptr)
    {
        if (*node == fixture)
        {
            *node = fixture->m_next;
            found = true;
            break;
        }
        node = &(*node)->m_next;
    }
    if (!found)
        return;

    b2ContactEdge* edge = m_contactList;
    while (edge)
    {
        b2Contact* contact = edge->contact;
        // Step on first, so the walk does not read the edge after its contact has been destroyed.
        edge = edge->next;
        if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture)
            m_world->m_contactManager.Destroy(contact);
    }

    b2BlockAllocator* allocator = &m_world->m_blockAllocator;
    if (m_flags & e_activeFlag)
        fixture->DestroyProxies(&m_world->m_contactManager.m_broadPhase);

    fixture->m_body = nullptr;
    fixture->m_next = nullptr;
    fixture->Destroy(allocator);
    // CreateFixture built the object with placement new, so the destructor is called by hand and
    // the block then goes back under the same size.
    fixture->~b2Fixture();
    allocator->Free(fixture, sizeof(b2Fixture));
    --m_fixtureCount;

    if (resetMass)
        ResetMassData();
}

// Works in three stages: sum the fixtures, let the owner replace mass, inertia and centre, then
// move the sweep to the new centre. A body that is not dynamic leaves early with zero mass and its
// centre at the body's origin.
void b2Body::ResetMassData()
{
    m_mass = 0.0f;
    m_invMass = 0.0f;
    m_I = 0.0f;
    m_invI = 0.0f;
    m_sweep.localCenter.SetZero();

    if (m_type != b2_dynamicBody)
    {
        m_sweep.c0 = m_xf.p;
        m_sweep.c = m_xf.p;
        m_sweep.a0 = m_sweep.a;
        return;
    }

    b2Vec2 localCenter(0.0f, 0.0f);
    for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
    {
        // Sensors and fixtures without density add nothing, and their m_massData keeps its earlier
        // value.
        if (f->m_density == 0.0f || f->m_isSensor)
            continue;
        b2MassData massData;
        f->m_shape->ComputeMass(&massData, f->m_density);
        m_mass += massData.mass;
        // A sum weighted by mass, divided by the total further down: masses 1 and 3 at x = 0 and x
        // = 4 give 12 / 4 = 3.
        localCenter += massData.mass * massData.center;
        m_I += massData.I;
        f->m_massData = massData;
    }

    if (m_mass > 0.0f)
    {
        m_invMass = 1.0f / m_mass;
        localCenter *= m_invMass;
    }
    else
    {
        // A dynamic body whose fixtures add no mass counts as mass 1, with its centre left at the
        // origin.
        m_mass = 1.0f;
        m_invMass = 1.0f;
    }

    // The user data must be null or a b2BodyOwner pointer, since it is cast straight from void*.
    b2BodyOwner* owner = static_cast<b2BodyOwner*>(m_userData);
    if (owner != nullptr && owner->GetUseAutoMass())
    {
        m_mass = b2Clamp(m_mass, b2_minAutoMass, b2_maxAutoMass);
        owner->SetAutoMass(m_mass);
    }
    float32 fixtureMass = m_mass;
    // Without an owner the body keeps the fixtures' mass.
    float32 ownerMass = owner != nullptr ? owner->GetMass() : fixtureMass;
    // A non-positive mass from the owner would make the body's inverse mass
    // infinite; such a body is given no inverse mass instead.
    float32 invOwnerMass = ownerMass > 0.0f ? 1.0f / ownerMass : 0.0f;

    if (m_flags & e_fixedRotationFlag)
    {
        m_mass = ownerMass;
        m_invMass = invOwnerMass;
        m_I = 0.0f;
        m_invI = 0.0f;
    }
    else
    {
        float32 inertiaOverride = 0.0f;
        bool hasInertia = owner != nullptr && owner->GetInertiaOverride(&inertiaOverride);
        if (m_I > 0.0f)
        {
            // The sum is taken about the body's origin, so it is shifted to the centre of mass,
            // with a floor that keeps it positive after rounding. It is then scaled to the owner's
            // mass: 2.5 at mass 2 with the centre 1 away becomes 0.5, and an owner mass of 6 turns
            // that into 1.5.
            m_I -= fixtureMass * b2Dot(localCenter, localCenter);
            m_I = b2MaxT(m_I, b2_epsilon);
            m_mass = ownerMass;
            m_I = hasInertia ? inertiaOverride : m_I * (ownerMass / fixtureMass);
        }
        else
        {
            m_I = hasInertia ? inertiaOverride : 1.0f;
            m_mass = ownerMass;
        }
        // An inertia of zero, as an owner mass of 0 can produce, gives a zero inverse instead of a
        // division by zero.
        m_invI = m_I > 0.0f ? 1.0f / m_I : 0.0f;
        m_invMass = invOwnerMass;
    }

    b2Vec2 centerOverride;
    if (owner != nullptr && owner->GetCenterOfMassOverride(&centerOverride))
        localCenter = centerOverride;

    // Keep the velocity of every point of the body as it was.
    b2Vec2 oldCenter = m_sweep.c;
    m_sweep.localCenter = localCenter;
    m_sweep.c0 = m_sweep.c = b2Mul(m_xf, m_sweep.localCenter);
    // With an angular velocity of 2 and a centre that moves by (1, 0), the linear velocity gains
    // (0, 2).
    m_linearVelocity += b2Cross(m_angularVelocity, m_sweep.c - oldCenter);

    if (owner != nullptr)
        owner->UpdateConstraints(false);
}

void b2Body::DestroyContacts()
{
    b2ContactEdge* edge = m_contactList;
    while (edge)
    {
        b2ContactEdge* next = edge->next;
        m_world->m_contactManager.Destroy(edge->contact);
        edge = next;
    }
    m_contactList = nullptr;
}

// The type is stored before ResetMassData because the mass depends on it. Contacts made under the
// old type are dropped, and touching the proxies queues them for the next pair search even though
// they have not moved.
void b2Body::SetType(b2BodyType type)
{
    if (m_world == nullptr || m_world->IsLocked() || m_type == type)
        return;
    m_type = type;
    ResetMassData();

    if (m_type == b2_staticBody)
    {
        m_linearVelocity.SetZero();
        m_angularVelocity = 0.0f;
        m_sweep.a0 = m_sweep.a;
        m_sweep.c0 = m_sweep.c;
        // The sweep's start was just set to its end, so the fixtures are synchronized for a
        // resting pose without motion.
        SynchronizeFixtures();
    }
    SetAwake(true);
    m_force.SetZero();
    m_torque = 0.0f;

    DestroyContacts();

    // The pairs come back under the new type.
    b2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
    for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
    {
        for (int32 i = 0; i < f->m_proxyCount; ++i)
            broadPhase->TouchProxy(f->m_proxies[i].proxyId);
    }
}

// Both ends of the sweep get the new pose, so the jump is not treated as motion between the two
// places. Velocity and the awake flag are left alone.
void b2Body::SetTransform(const b2Vec2& position, float32 angle)
{
    if (m_world == nullptr || m_world->IsLocked())
        return;
    m_xf.q.Set(angle);
    m_xf.p = position;
    m_sweep.c = b2Mul(m_xf, m_sweep.localCenter);
    m_sweep.a = angle;
    m_sweep.c0 = m_sweep.c;
    m_sweep.a0 = angle;

    b2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
    for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
        f->Synchronize(broadPhase, m_xf, m_xf);
}

// A call with the current state does nothing, which keeps proxies from being created twice.
// Deactivating keeps the fixtures in the list but drops proxies and contacts.
void b2Body::SetActive(bool flag)
{
    if (flag == IsActive() || m_world == nullptr)
        return;
    b2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
    if (flag)
    {
        m_flags |= e_activeFlag;
        for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
            f->CreateProxies(broadPhase, m_xf);
    }
    else
    {
        m_flags &= ~e_activeFlag;
        for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
            f->DestroyProxies(broadPhase);
        DestroyContacts();
    }
}

void b2Body::SetFixedRotation(bool flag)
{
    if (flag == IsFixedRotation())
        return;
    if (flag)
        m_flags |= e_fixedRotationFlag;
    else
        m_flags &= ~e_fixedRotationFlag;
    // Cleared before ResetMassData, so a shift of the centre there adds nothing to the linear
    // velocity.
    m_angularVelocity = 0.0f;
    ResetMassData();
}

bool b2Body::ShouldCollide(const b2Body* other) const
{
    if (m_type == b2_staticBody && other->m_type == b2_staticBody)
        return false;
    // One joint that forbids collision is enough, whatever other joints link the two bodies.
    for (b2JointEdge* edge = m_jointList; edge; edge = edge->next)
    {
        if (edge->other == other && !edge->joint->m_collideConnected)
            return false;
    }
    return true;
}

// Rebuilds the pose at the sweep's start and hands each fixture both that and m_xf. m_xf must
// already match the sweep's end, so SynchronizeTransform comes first after the sweep has changed.
void b2Body::SynchronizeFixtures()
{
    b2Transform xf1;
    xf1.q.Set(m_sweep.a0);
    xf1.p = m_sweep.c0 - b2Mul(xf1.q, m_sweep.localCenter);
    b2BroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
    for (b2Fixture* f = m_fixtureList; f; f = f->m_next)
        f->Synchronize(broadPhase, xf1, m_xf);
}

// Finds the origin from the centre: without rotation, a centre at (5, 2) and a local centre of (1,
// 0) put the origin at (4, 2).
void b2Body::SynchronizeTransform()
{
    m_xf.q.Set(m_sweep.a);
    m_xf.p = m_sweep.c - b2Mul(m_xf.q, m_sweep.localCenter);
}

// The sweep's end is pulled back to the advanced start, which discards the rest of the motion. The
// proxies are not updated here; that takes a call to SynchronizeFixtures.
void b2Body::Advance(float32 alpha)
{
    m_sweep.Advance(alpha);
    m_sweep.c = m_sweep.c0;
    m_sweep.a = m_sweep.a0;
    SynchronizeTransform();
}
