#pragma once

#include "Runtime/Physics2DSolver/b2Collision.h"

class b2BlockAllocator;
class b2Body;
class b2BroadPhase;
class b2Fixture;
class b2Shape;

struct b2Filter
{
    uint16 categoryBits = 0x0001;
    uint16 maskBits = 0xFFFF;
    int16_t groupIndex = 0;
};

// What a fixture is made from; the shape is cloned.
struct b2FixtureDef
{
    const b2Shape* shape = nullptr;
    void* userData = nullptr;
    float32 friction = 0.2f;
    float32 restitution = 0.0f;
    float32 density = 0.0f;
    bool isSensor = false;
    b2Filter filter;
};

// One shape child in the broad-phase; the tree leaf's user data points here.
struct b2FixtureProxy
{
    b2AABB aabb;
    b2Fixture* fixture;
    int32 childIndex;
    int32 proxyId;
};

// One shape on a body with its material, filter and sensor flag; owns one
// broad-phase proxy per shape child while its body is active.
class b2Fixture
{
public:
    b2Shape* GetShape() const { return m_shape; }
    b2Body* GetBody() const { return m_body; }
    b2Fixture* GetNext() const { return m_next; }
    bool IsSensor() const { return m_isSensor; }
    float32 GetFriction() const { return m_friction; }
    float32 GetRestitution() const { return m_restitution; }
    float32 GetDensity() const { return m_density; }
    const b2Filter& GetFilterData() const { return m_filter; }
    void* GetUserData() const { return m_userData; }
    int32 GetProxyCount() const { return m_proxyCount; }
    const b2FixtureProxy* GetProxy(int32 index) const { return m_proxies + index; }

    void Create(b2BlockAllocator* allocator, b2Body* body, const b2FixtureDef* def);
    void Destroy(b2BlockAllocator* allocator);
    void CreateProxies(b2BroadPhase* broadPhase, const b2Transform& xf);
    void DestroyProxies(b2BroadPhase* broadPhase);
    void Synchronize(b2BroadPhase* broadPhase, const b2Transform& xf1, const b2Transform& xf2);
    // Contacts of this fixture are filtered again before their next update
    // and its proxies report their pairs again.
    void Refilter();

    b2MassData m_massData;
    float32 m_density = 0.0f;
    b2Fixture* m_next = nullptr;
    b2Body* m_body = nullptr;
    b2Shape* m_shape = nullptr;
    float32 m_friction = 0.0f, m_restitution = 0.0f;
    b2FixtureProxy* m_proxies = nullptr;
    int32 m_proxyCount = 0;
    b2Filter m_filter;
    bool m_isSensor = false;
    void* m_userData = nullptr;
};
