/*
 * Builds a fixture from its definition, and keeps its shape's children registered in the
 * broad-phase. Create clones the shape and reserves the proxy records, CreateProxies registers
 * them, Synchronize moves them with the body, and DestroyProxies withdraws them before Destroy
 * returns the memory. m_proxyCount counts registered proxies, not reserved records, so it stays
 * zero whenever the fixture is out of the broad-phase.
 */
#include "Runtime/Physics2DSolver/b2Fixture.h"

#include "Runtime/Physics2DSolver/b2BlockAllocator.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2Contact.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Physics2DSolver/b2World.h"

namespace
{
// A chain that was never given its points reports -1 children; such a
// fixture simply has no proxies.
int32 b2FixtureChildCount(const b2Shape* shape)
{
    return b2MaxT(shape->GetChildCount(), 0);
}
} // namespace

// Nothing enters the broad-phase here, and m_next is left null for the caller to link.
void b2Fixture::Create(b2BlockAllocator* allocator, b2Body* body, const b2FixtureDef* def)
{
    m_userData = def->userData;
    m_friction = def->friction;
    m_restitution = def->restitution;
    m_body = body;
    m_next = nullptr;
    m_filter = def->filter;
    m_isSensor = def->isSensor;
    m_shape = def->shape->Clone(allocator);

    int32 childCount = b2FixtureChildCount(m_shape);
    // Reserves one record per child up front. Destroy works the size out again from m_shape, so
    // the child count must not change in between.
    m_proxies =
        static_cast<b2FixtureProxy*>(allocator->Allocate(childCount * static_cast<int32>(sizeof(b2FixtureProxy))));
    for (int32 i = 0; i < childCount; ++i)
    {
        m_proxies[i].fixture = nullptr;
        m_proxies[i].proxyId = b2_nullNode;
        m_proxies[i].childIndex = 0;
    }
    m_proxyCount = 0;
    m_density = def->density;
    m_massData = b2MassData();
}

void b2Fixture::Destroy(b2BlockAllocator* allocator)
{
    // The record count comes from the shape, so the records have to be freed while the shape still
    // exists.
    int32 childCount = b2FixtureChildCount(m_shape);
    allocator->Free(m_proxies, childCount * static_cast<int32>(sizeof(b2FixtureProxy)));
    m_proxies = nullptr;

    // Each shape type goes back with its own size.
    switch (m_shape->GetType())
    {
    case b2Shape::e_circle:
        // The clone sits in allocator memory, so its destructor is run by hand before the block is
        // given back.
        static_cast<b2CircleShape*>(m_shape)->~b2CircleShape();
        allocator->Free(m_shape, sizeof(b2CircleShape));
        break;
    case b2Shape::e_edge:
        static_cast<b2EdgeShape*>(m_shape)->~b2EdgeShape();
        allocator->Free(m_shape, sizeof(b2EdgeShape));
        break;
    case b2Shape::e_polygon:
        static_cast<b2PolygonShape*>(m_shape)->~b2PolygonShape();
        allocator->Free(m_shape, sizeof(b2PolygonShape));
        break;
    case b2Shape::e_chain:
        static_cast<b2ChainShape*>(m_shape)->~b2ChainShape();
        allocator->Free(m_shape, sizeof(b2ChainShape));
        break;
    case b2Shape::e_capsule:
        static_cast<b2CapsuleShape*>(m_shape)->~b2CapsuleShape();
        allocator->Free(m_shape, sizeof(b2CapsuleShape));
        break;
    default:
        break;
    }
    m_shape = nullptr;
}

void b2Fixture::CreateProxies(b2BroadPhase* broadPhase, const b2Transform& xf)
{
    m_proxyCount = b2FixtureChildCount(m_shape);
    for (int32 i = 0; i < m_proxyCount; ++i)
    {
        b2FixtureProxy* proxy = m_proxies + i;
        m_shape->ComputeAABB(&proxy->aabb, xf, i, true);
        // The broad-phase receives the address of this record, so m_proxies must not be moved or
        // freed until DestroyProxies has run.
        proxy->proxyId = broadPhase->CreateProxy(proxy->aabb, proxy);
        proxy->fixture = this;
        proxy->childIndex = i;
    }
}

void b2Fixture::DestroyProxies(b2BroadPhase* broadPhase)
{
    for (int32 i = 0; i < m_proxyCount; ++i)
    {
        b2FixtureProxy* proxy = m_proxies + i;
        broadPhase->DestroyProxy(proxy->proxyId);
        proxy->proxyId = b2_nullNode;
    }
    // A zero count turns Synchronize and the proxy loop in Refilter into no-ops.
    m_proxyCount = 0;
}

void b2Fixture::Synchronize(b2BroadPhase* broadPhase, const b2Transform& xf1, const b2Transform& xf2)
{
    if (m_proxyCount == 0)
        return;
    b2Vec2 displacement = xf2.p - xf1.p;
    for (int32 i = 0; i < m_proxyCount; ++i)
    {
        b2FixtureProxy* proxy = m_proxies + i;
        b2AABB aabb1, aabb2;
        m_shape->ComputeAABB(&aabb1, xf1, proxy->childIndex, true);
        m_shape->ComputeAABB(&aabb2, xf2, proxy->childIndex, true);
        // The box covers the child at both poses: spans of 0 to 1 and 3 to 4 along x combine to 0
        // to 4, so a fast move does not skip what lies between.
        proxy->aabb.Combine(aabb1, aabb2);
        broadPhase->MoveProxy(proxy->proxyId, proxy->aabb, displacement);
    }
}

void b2Fixture::Refilter()
{
    if (m_body == nullptr)
        return;
    for (b2ContactEdge* edge = m_body->GetContactList(); edge; edge = edge->next)
    {
        b2Contact* contact = edge->contact;
        // The list belongs to the body, so it also holds contacts of its other fixtures, which are
        // left alone.
        if (contact->GetFixtureA() == this || contact->GetFixtureB() == this)
            contact->m_flags |= b2Contact::e_filterFlag;
    }
    b2World* world = m_body->GetWorld();
    if (world == nullptr)
        return;
    b2BroadPhase* broadPhase = &world->m_contactManager.m_broadPhase;
    for (int32 i = 0; i < m_proxyCount; ++i)
        broadPhase->TouchProxy(m_proxies[i].proxyId);
}
