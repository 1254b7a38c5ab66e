#pragma once

#include "Runtime/Physics2DSolver/b2BlockAllocator.h"
#include "Runtime/Physics2DSolver/b2ContactManager.h"
#include "Runtime/Physics2DSolver/b2Joint.h"
#include "Runtime/Physics2DSolver/b2StackAllocator.h"

// Timings of the last step in milliseconds; diagnostic only.
struct b2Profile
{
    float32 step = 0.0f;
    float32 collide = 0.0f;
    float32 solve = 0.0f;
    float32 solveInit = 0.0f;
    float32 solveVelocity = 0.0f;
    float32 solvePosition = 0.0f;
    float32 broadphase = 0.0f;
    float32 solveTOI = 0.0f;
};

// The root of the 2D simulation: owns every body, fixture, joint and contact,
// the broad-phase and the two allocators they come from. While a step runs the
// world is locked and structural changes are refused.
class b2World
{
public:
    enum Flags
    {
        e_newFixture = 0x1,
        e_locked = 0x2,
        e_clearForces = 0x4
    };

    explicit b2World(const b2Vec2& gravity);
    ~b2World();
    b2World(const b2World&) = delete;
    b2World& operator=(const b2World&) = delete;

    void SetContactFilter(b2ContactFilter* filter) { m_contactManager.m_contactFilter = filter; }
    void SetContactListener(b2ContactListener* listener) { m_contactManager.m_contactListener = listener; }

    b2Body* CreateBody(const b2BodyDef* def);
    void DestroyBody(b2Body* body);
    b2Joint* CreateJoint(const b2JointDef* def);
    void DestroyJoint(b2Joint* joint);

    void Step(float32 dt, int32 velocityIterations, int32 positionIterations);

    void QueryAABB(b2QueryCallback* callback, const b2AABB& aabb) const;
    void QueryAABBProxies(b2QueryProxyCallback* callback, const b2AABB& aabb) const;
    void RayCast(b2RayCastCallback* callback, const b2Vec2& point1, const b2Vec2& point2) const;

    bool IsLocked() const { return (m_flags & e_locked) != 0; }
    b2Body* GetBodyList() const { return m_bodyList; }
    b2Joint* GetJointList() const { return m_jointList; }
    b2Contact* GetContactList() const { return m_contactManager.m_contactList; }
    int32 GetBodyCount() const { return m_bodyCount; }
    int32 GetJointCount() const { return m_jointCount; }
    int32 GetContactCount() const { return m_contactManager.m_contactCount; }
    const b2Vec2& GetGravity() const { return m_gravity; }
    void SetGravity(const b2Vec2& gravity) { m_gravity = gravity; }
    b2ContactManager& GetContactManager() { return m_contactManager; }

    void Solve(const b2TimeStep& step);
    void SolveTOI(const b2TimeStep& step);

    b2BlockAllocator m_blockAllocator;
    b2StackAllocator m_stackAllocator;
    int32 m_flags;
    b2ContactManager m_contactManager;
    b2Body* m_bodyList;
    b2Joint* m_jointList;
    int32 m_bodyCount;
    int32 m_jointCount;
    b2Vec2 m_gravity;
    float32 m_inv_dt0;
    b2Profile m_profile;

private:
    // Contacts on bodyB's list with bodyA are filtered again at the next collide.
    static void FlagContactsForFiltering(b2Body* bodyA, b2Body* bodyB);
};
