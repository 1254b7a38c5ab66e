#pragma once

#include "Runtime/Physics2DSolver/b2Fixture.h"

class b2Body;
class b2Contact;
class b2Joint;
class b2World;
struct b2JointEdge;

enum b2BodyType
{
    b2_staticBody = 0,
    b2_kinematicBody = 1,
    b2_dynamicBody = 2
};

struct b2BodyDef
{
    b2BodyType type = b2_staticBody;
    b2Vec2 position;
    float32 angle = 0.0f;
    b2Vec2 linearVelocity;
    float32 angularVelocity = 0.0f;
    float32 linearDamping = 0.0f;
    float32 angularDamping = 0.0f;
    bool allowSleep = true;
    bool awake = true;
    bool fixedRotation = false;
    bool bullet = false;
    bool active = true;
    void* userData = nullptr;
    float32 gravityScale = 1.0f;
};

// Link of a contact into one body's contact list.
struct b2ContactEdge
{
    b2Body* other;
    b2Contact* contact;
    b2ContactEdge* prev;
    b2ContactEdge* next;
};

// One rigid body: type, pose, motion, mass, sleep state and its fixture, joint
// and contact lists. Static and kinematic bodies have zero mass and inertia.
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

    b2Body() = default;
    b2Body(const b2BodyDef* def, b2World* world);
    b2Body(const b2Body&) = delete;
    b2Body& operator=(const b2Body&) = delete;

    // Null while the world is locked or without a shape. The mass is reset
    // only when asked and the fixture has density.
    b2Fixture* CreateFixture(const b2FixtureDef* def, bool resetMass);
    void DestroyFixture(b2Fixture* fixture, bool resetMass);
    // The mass rule: the owner's mass, the fixtures' centre and inertia shape.
    void ResetMassData();
    void SetType(b2BodyType type);
    void SetTransform(const b2Vec2& position, float32 angle);
    void SetActive(bool flag);
    void SetFixedRotation(bool flag);
    bool ShouldCollide(const b2Body* other) const;
    void SynchronizeFixtures();
    void SynchronizeTransform();
    // Moves the sweep's start to alpha and the body there.
    void Advance(float32 alpha);
    // Waking a static body puts it to sleep: it never moves.
    void SetAwake(bool flag);

    b2BodyType GetType() const { return m_type; }
    const b2Transform& GetTransform() const { return m_xf; }
    const b2Vec2& GetPosition() const { return m_xf.p; }
    float32 GetAngle() const { return m_sweep.a; }
    const b2Vec2& GetWorldCenter() const { return m_sweep.c; }
    const b2Vec2& GetLocalCenter() const { return m_sweep.localCenter; }
    const b2Vec2& GetLinearVelocity() const { return m_linearVelocity; }
    float32 GetAngularVelocity() const { return m_angularVelocity; }
    float32 GetMass() const { return m_mass; }
    b2Vec2 GetWorldPoint(const b2Vec2& localPoint) const { return b2Mul(m_xf, localPoint); }
    b2Vec2 GetWorldVector(const b2Vec2& localVector) const { return b2Mul(m_xf.q, localVector); }
    b2Vec2 GetLocalPoint(const b2Vec2& worldPoint) const { return b2MulT(m_xf, worldPoint); }
    b2Vec2 GetLocalVector(const b2Vec2& worldVector) const { return b2MulT(m_xf.q, worldVector); }
    bool IsAwake() const { return (m_flags & e_awakeFlag) != 0; }
    bool IsActive() const { return (m_flags & e_activeFlag) != 0; }
    bool IsBullet() const { return (m_flags & e_bulletFlag) != 0; }
    bool IsFixedRotation() const { return (m_flags & e_fixedRotationFlag) != 0; }
    bool IsSleepingAllowed() const { return (m_flags & e_autoSleepFlag) != 0; }
    void SetBullet(bool flag) { m_flags = flag ? (m_flags | e_bulletFlag) : (m_flags & ~e_bulletFlag); }
    // A body that may not sleep is woken.
    void SetSleepingAllowed(bool flag)
    {
        if (flag)
            m_flags |= e_autoSleepFlag;
        else
        {
            m_flags &= ~e_autoSleepFlag;
            SetAwake(true);
        }
    }
    b2Fixture* GetFixtureList() const { return m_fixtureList; }
    b2JointEdge* GetJointList() const { return m_jointList; }
    b2ContactEdge* GetContactList() const { return m_contactList; }
    b2Body* GetNext() const { return m_next; }
    b2World* GetWorld() const { return m_world; }
    void* GetUserData() const { return m_userData; }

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

private:
    void DestroyContacts();
};
