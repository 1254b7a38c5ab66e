#pragma once

#include <cstdint>
#include <vector>

#include <sparsehash/dense_hash_map>

#include "Runtime/Physics2D/Physics2DRecords.h"
#include "Runtime/Physics2DSolver/b2WorldCallbacks.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Vector2f.h"

class b2Fixture;
class Collider2D;
class Rigidbody2D;

// One solver contact of a collider pair, in pair order (first = the collider
// with the lower instance id). The normal points from the second collider
// towards the first; relative velocities are the second body's minus the
// first's at each point.
struct ColliderContact2D
{
    bool removed = false;
    bool enabled = true;
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    int32_t childIndexA = 0;
    int32_t childIndexB = 0;
    int32_t pointCount = 0;
    Vector2f normal = Vector2f(0, 0);
    Vector2f points[2] = {};
    Vector2f relativeVelocities[2] = {};
    float separations[2] = {};
    float normalImpulses[2] = {};
    float tangentImpulses[2] = {};
};

// Negates the normal and relative velocities and swaps the fixtures and child
// indices, so that the contact is seen from its other collider.
void MirrorContact2D(ColliderContact2D& contact);

enum CollisionState2D
{
    kCollisionStateNone = 0,
    kCollisionStateEnter = 1,
    kCollisionStateExit = 2,
    kCollisionStateEnterExit = 3,
    kCollisionStateStay = 4,
};

// The record of a collider pair, and the payload of the collision messages
// (a copy; `receiver` then names the collider the message is for).
struct Collision2DRecord
{
    std::vector<ColliderContact2D> contacts;
    int32_t state = kCollisionStateNone;
    int32_t touchCount = 0;
    Rigidbody2D* bodyA = nullptr;
    Rigidbody2D* bodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    bool enabled = true;
    bool trigger = false;
    bool marked = false;
    Collider2D* receiver = nullptr;
};

// Keys of the pair map: the two colliders, lower instance id first.
struct ColliderPairKey2D
{
    Collider2D* first;
    Collider2D* second;
    bool operator==(const ColliderPairKey2D& other) const { return first == other.first && second == other.second; }
};

// The pair hash over the two instance ids; (a, b) and (b, a) differ.
UInt32 HashColliderPair2D(int32_t a, int32_t b);

struct ColliderPairKeyHash2D
{
    size_t operator()(const ColliderPairKey2D& key) const;
};

// The world's contact listener: folds the solver's per-contact events into
// one record per collider pair, turns the records into the 2D collision and
// trigger messages after each step and answers the touching and contact
// queries of colliders and rigid bodies.
class CollisionListener2D : public b2ContactListener
{
public:
    typedef google::dense_hash_map<ColliderPairKey2D, Collision2DRecord, ColliderPairKeyHash2D> PairMap;

    CollisionListener2D();
    ~CollisionListener2D() override;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // The per-step state machine over all pairs (collider null) or those of
    // one collider; sends the messages when send is true.
    void ProcessContacts(Collider2D* collider, bool send);
    // Forgets the collider's pairs without messages.
    void RemoveColliderPairs(Collider2D& collider);
    // The collider's pairs stay through a silent rebuild of its fixtures.
    void MarkColliderPairs(Collider2D& collider);
    // Forgets everything (the world is going away).
    void Clear();

    bool IsTouching(Collider2D* a, Collider2D* b) const;
    bool IsTouchingFiltered(Collider2D* a, Collider2D* b, const ContactFilter2D& filter) const;
    bool IsTouchingAny(Collider2D* a, const ContactFilter2D& filter) const;
    bool IsTouchingLayers(Collider2D* a, int layerMask) const;
    int GetColliderContacts(Collider2D* a, const ContactFilter2D& filter, std::vector<ColliderContact2D>& out) const;
    int GetRigidbodyContacts(Rigidbody2D* body, const ContactFilter2D& filter,
                             std::vector<ColliderContact2D>& out) const;
    int GetColliderContactColliders(Collider2D* a, const ContactFilter2D& filter,
                                    dynamic_array<Collider2D*>& out) const;
    int GetRigidbodyContactColliders(Rigidbody2D* body, const ContactFilter2D& filter,
                                     dynamic_array<Collider2D*>& out) const;

    const PairMap& GetPairs() const { return m_Pairs; }

private:
    Collision2DRecord* FindPair(Collider2D* a, Collider2D* b);
    void Dispatch(std::vector<Collision2DRecord>& records);

    PairMap m_Pairs;
};
