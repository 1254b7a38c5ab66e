#pragma once

#include "Runtime/physics2d/solver/b2Collision.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2World;
struct b2JointEdge;

enum b2BodyType
{
    b2_staticBody = 0,
    b2_kinematicBody = 1,
    b2_dynamicBody = 2
};

// Link of a contact into one body's contact list.
struct b2ContactEdge
{
    b2Body* other;
    b2Contact* contact;
    b2ContactEdge* prev;
    b2ContactEdge* next;
};

// The body's state as contacts and the contact solver read it. The world's
// body operations build on these fields.
class b2Body
{
public:
    enum Flags
    {
        e_islandFlag = 0x01,
        e_awakeFlag = 0x02,
        e_autoSleepFlag = 0x04,
        e_bulletFlag = 0x08,
        e_fixedRotationFlag = 0x10,
        e_activeFlag = 0x20
    };

    b2BodyType GetType() const { return m_type; }
    const b2Transform& GetTransform() const { return m_xf; }
    bool IsAwake() const { return (m_flags & e_awakeFlag) != 0; }
    // Waking a static body puts it to sleep: it never moves.
    void SetAwake(bool flag);

    b2BodyType m_type = b2_staticBody;
    uint16 m_flags = 0;
    int32 m_islandIndex = 0;
    b2Transform m_xf;
    b2Sweep m_sweep;
    b2Vec2 m_linearVelocity;
    float32 m_angularVelocity = 0.0f;
    b2Vec2 m_force;
    float32 m_torque = 0.0f;
    b2World* m_world = nullptr;
    b2Body* m_prev = nullptr;
    b2Body* m_next = nullptr;
    b2Fixture* m_fixtureList = nullptr;
    int32 m_fixtureCount = 0;
    b2JointEdge* m_jointList = nullptr;
    b2ContactEdge* m_contactList = nullptr;
    float32 m_mass = 0.0f, m_invMass = 0.0f;
    float32 m_I = 0.0f, m_invI = 0.0f;
    float32 m_linearDamping = 0.0f, m_angularDamping = 0.0f;
    float32 m_gravityScale = 1.0f;
    float32 m_sleepTime = 0.0f;
    void* m_userData = nullptr;
};

struct b2Filter
{
    uint16 categoryBits = 0x0001;
    uint16 maskBits = 0xFFFF;
    int16_t groupIndex = 0;
};

struct b2FixtureProxy
{
    b2AABB aabb;
    b2Fixture* fixture;
    int32 childIndex;
    int32 proxyId;
};

// One shape on a body with its material; the world's fixture operations build
// on these fields.
class b2Fixture
{
public:
    b2Shape* GetShape() const { return m_shape; }
    b2Body* GetBody() const { return m_body; }
    bool IsSensor() const { return m_isSensor; }
    float32 GetFriction() const { return m_friction; }
    float32 GetRestitution() const { return m_restitution; }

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
