/*
 * Declares the contact between two fixture children and the table entry that ties a pair of shape
 * types to its create and destroy functions. Evaluate is the one step a pair class supplies;
 * Update calls it and keeps the flags and manifold current. The object also carries the links that
 * place it in the world's contact list and in both bodies' lists.
 */
#pragma once

#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2WorldCallbacks.h"

class b2BlockAllocator;
class b2Contact;

typedef b2Contact* b2ContactCreateFcn(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
                                      b2BlockAllocator* allocator);
typedef void b2ContactDestroyFcn(b2Contact* contact, b2BlockAllocator* allocator);

// A null createFcn marks an unsupported pair. When primary is false, the fixtures must be swapped
// before createFcn is called.
struct b2ContactRegister
{
    b2ContactCreateFcn* createFcn = nullptr;
    b2ContactDestroyFcn* destroyFcn = nullptr;
    bool primary = false;
};

// One pair of fixture children whose fat boxes overlap: its manifold, mixed
// material, touching state and the radii the solver uses.
class b2Contact
{
public:
    enum Flags
    {
        e_islandFlag = 0x01,
        e_touchingFlag = 0x02,
        e_enabledFlag = 0x04,
        // Asks b2ContactManager::Collide to run the collision filters again; it is cleared once
        // the pair passes.
        e_filterFlag = 0x08,
        e_toiFlag = 0x20,
        e_effectorDisabledFlag = 0x40
    };

    virtual void Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB) = 0;
    virtual ~b2Contact() {}

    static b2Contact* Create(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
                             b2BlockAllocator* allocator);
    static void Destroy(b2Contact* contact, b2BlockAllocator* allocator);
    void Update(b2ContactListener* listener);

    b2Manifold* GetManifold() { return &m_manifold; }
    b2Fixture* GetFixtureA() const { return m_fixtureA; }
    b2Fixture* GetFixtureB() const { return m_fixtureB; }
    int32 GetChildIndexA() const { return m_indexA; }
    int32 GetChildIndexB() const { return m_indexB; }
    bool IsTouching() const { return (m_flags & e_touchingFlag) != 0; }
    bool IsEnabled() const { return (m_flags & e_enabledFlag) != 0; }
    void SetEnabled(bool flag)
    {
        if (flag)
            m_flags |= e_enabledFlag;
        else
            m_flags &= ~e_enabledFlag;
    }
    // Kept disabled by an effector until the contact is destroyed.
    void SetEffectorDisabled()
    {
        m_flags |= e_effectorDisabledFlag;
        m_flags &= ~e_enabledFlag;
    }

    uint32 m_flags;
    b2Contact* m_prev;
    b2Contact* m_next;
    // Node A sits in body A's contact list and names body B as the other; node B is the reverse.
    b2ContactEdge m_nodeA;
    b2ContactEdge m_nodeB;
    b2Fixture* m_fixtureA;
    b2Fixture* m_fixtureB;
    int32 m_indexA;
    int32 m_indexB;
    b2Manifold m_manifold;
    float32 m_radiusA;
    float32 m_radiusB;
    int32 m_toiCount;
    float32 m_toi;
    float32 m_friction;
    float32 m_restitution;
    float32 m_tangentSpeed;

    // Pair classes are made through Create, which picks the class.
    b2Contact(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB);
};

// The material mixing rules of a contact.
inline float32 b2MixFriction(float32 friction1, float32 friction2)
{
    // Geometric mean: 0.25 and 1.0 give 0.5, and a zero on either side gives no friction.
    return sqrtf(friction1 * friction2);
}

// The bouncier fixture wins: 0.2 and 0.8 give 0.8.
inline float32 b2MixRestitution(float32 restitution1, float32 restitution2)
{
    return restitution1 > restitution2 ? restitution1 : restitution2;
}
