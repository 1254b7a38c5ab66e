#pragma once

#include <utility>

#include <sparsehash/dense_hash_map>

#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/WorldContactFilter2D.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/modules/IPhysics2D.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"

class b2Body;
class b2World;
class Collider2D;
class GameObject;
class Effector2D;
class Joint2D;
class Rigidbody2D;
struct TypeRecord;

// The one 2D world: the solver world, its static ground body (colliders
// without a rigid body keep their fixtures there), the contact listener and
// the contact filter.
struct PhysicsWorld2D
{
    IPhysics2D* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    CollisionListener2D listener;
    WorldContactFilter2D filter;
};

// Null before the settings class created the world and after its clean-up.
PhysicsWorld2D* GetPhysicsWorld2D();
b2World* GetWorld2D();
b2Body* GetGroundBody2D();
// Creates the world with gravity (a sleeping static ground body, the listener
// and filter installed) and destroys it; the settings class calls these.
void CreatePhysicsWorld2D(const Vector2f& gravity);
void DestroyPhysicsWorld2D();
// After a scene unload: an empty world is rebuilt with the settings' gravity.
void RebuildEmptyPhysicsWorld2D();

// Drives all 2D physics: steps the world once per fixed step, writes body
// poses back into the Transforms from the root of each hierarchy down,
// delivers the contact messages, smooths interpolated bodies once per frame,
// keeps the ignored collider pairs and edits the layer matrix.
class Physics2DManager : public IPhysics2D
{
public:
    static constexpr int kDepthListCount = 64;

    Physics2DManager();
    ~Physics2DManager() override;

    // IPhysics2D
    void Simulate() override;
    void InterpolatePoses() override;
    void* ConvertCollisionToScripting(const void* collision) override;
    GameObject* GetHitGameObject(const Collider2D* collider) override;
    int GetCollidersFromInstanceIDs(const InstanceID* ids, Collider2D** out, int count) override;
    void GetRigidbodyVelocity(const Rigidbody2D& body, float velocity[2]) override;
    bool IsRigidbodyKinematic(const Rigidbody2D& body) override;
    bool GetRayIntersectionHit(const Ray& ray, float distance, int layerMask, Collider2D** hitCollider) override;
    void IntersectParticles(const ParticleSegments4* blocks, int particleCount,
                            dynamic_array<ParticleCollision>& results, int layerMask, int maxShapes) override;
    void TestParticlesInsideColliders(ParticleSegmentsWithResults4* blocks, int blockCount,
                                      Collider2D* const* colliders, int colliderCount) override;

    // Links the body at the end of the list of its Transform depth (at most
    // 63); answers the depth.
    int RegisterRigidbody(Rigidbody2D& body);
    void UnregisterRigidbody(Rigidbody2D& body);
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    const ListNode<Rigidbody2D>& GetDepthList(int depth) const { return m_DepthLists[depth]; }

    // Joints with a finite break force or torque; the latest registered comes
    // first and is checked first.
    void RegisterBreakableJoint(Joint2D& joint);
    const ListNode<Joint2D>& GetBreakableJoints() const { return m_BreakableJoints; }
    // Breaks every listed joint whose reaction over the step dt passes its
    // thresholds: "OnJointBreak2D" goes to its game object, then the joint
    // component is destroyed.
    void BreakJoints(float dt);

    // Effectors that keep contacts; each with contacts is updated once per
    // step, after the world step.
    void RegisterEffector(Effector2D& effector);
    void UpdateEffectors(float dt);

    // The listener's operations, for the colliders.
    void ReportColliderContacts(Collider2D* collider, bool send);
    void RemoveColliderContacts(Collider2D& collider);
    void MarkColliderContactsRecreated(Collider2D& collider);

    // Ignored pairs and the layer matrix.
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;
    void RemoveIgnoredPairs(const Collider2D& collider);
    size_t GetIgnoredPairCount() const { return m_IgnoredPairs.size(); }
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void SetLayerCollisionMask(int layer, UInt32 mask);
    UInt32 GetLayerCollisionMask(int layer) const;

    // Contact queries over the listener's records.
    bool IsTouching(Collider2D* a, Collider2D* b);
    bool IsTouching(Collider2D* a, Collider2D* b, const ContactFilter2D& filter);
    bool IsTouching(Collider2D* collider, const ContactFilter2D& filter);
    bool IsTouchingLayers(Collider2D* collider, int layerMask);
    int GetColliderContacts(Collider2D* collider, const ContactFilter2D& filter, ContactPoint2DRecord* buffer,
                            int capacity);
    int GetRigidbodyContacts(Rigidbody2D* body, const ContactFilter2D& filter, ContactPoint2DRecord* buffer,
                             int capacity);
    int GetColliderContactsCollidersOnly(Collider2D* collider, const ContactFilter2D& filter,
                                         dynamic_array<Collider2D*>& out);
    int GetRigidbodyContactsCollidersOnly(Rigidbody2D* body, const ContactFilter2D& filter,
                                          dynamic_array<Collider2D*>& out);

    // World queries. Every one normalises a copy of the filter, may ignore one
    // collider and answers the number of hits written; buffer forms copy the
    // first min(count, capacity) hits of the list form. Rays and casts come
    // ordered by fraction, overlaps by the colliders' world z.
    int Linecast(const Vector2f& start, const Vector2f& end, const ContactFilter2D& filter, Collider2D* ignore,
                 int flags, RaycastHit2DRecord* buffer, int capacity);
    int Linecast(const Vector2f& start, const Vector2f& end, const ContactFilter2D& filter, Collider2D* ignore,
                 int flags, RaycastHit2DList& hits);
    int Raycast(const Vector2f& origin, const Vector2f& direction, const ContactFilter2D& filter, Collider2D* ignore,
                int flags, RaycastHit2DRecord* buffer, int capacity, float distance);
    int Raycast(const Vector2f& origin, const Vector2f& direction, const ContactFilter2D& filter, Collider2D* ignore,
                int flags, RaycastHit2DList& hits, float distance);
    int CircleCast(const Vector2f& origin, const Vector2f& direction, const ContactFilter2D& filter, Collider2D* ignore,
                   int flags, RaycastHit2DRecord* buffer, int capacity, float radius, float distance);
    int CircleCast(const Vector2f& origin, const Vector2f& direction, const ContactFilter2D& filter, Collider2D* ignore,
                   int flags, RaycastHit2DList& hits, float radius, float distance);
    int BoxCast(const Vector2f& origin, const Vector2f& size, const Vector2f& direction, const ContactFilter2D& filter,
                Collider2D* ignore, int flags, RaycastHit2DRecord* buffer, float angle, float distance, int capacity);
    int BoxCast(const Vector2f& origin, const Vector2f& size, const Vector2f& direction, const ContactFilter2D& filter,
                Collider2D* ignore, int flags, RaycastHit2DList& hits, float angle, float distance);
    int CapsuleCast(const Vector2f& origin, const Vector2f& size, int capsuleDirection, const Vector2f& direction,
                    const ContactFilter2D& filter, Collider2D* ignore, int flags, float angle, float distance,
                    RaycastHit2DRecord* buffer, int capacity);
    int CapsuleCast(const Vector2f& origin, const Vector2f& size, int capsuleDirection, const Vector2f& direction,
                    const ContactFilter2D& filter, Collider2D* ignore, int flags, float angle, float distance,
                    RaycastHit2DList& hits);
    int ColliderCast(Collider2D* collider, const Vector2f& direction, const ContactFilter2D& filter, int flags,
                     RaycastHit2DRecord* buffer, int capacity, float distance);
    int ColliderCast(Collider2D* collider, const Vector2f& direction, const ContactFilter2D& filter, int flags,
                     RaycastHit2DList& hits, float distance);
    // A 3D ray against the 2D colliders it crosses in depth, nearest depth first.
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int layerMask, Collider2D* ignore,
                           RaycastHit2DRecord* buffer, int capacity, float distance);
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int layerMask, Collider2D* ignore,
                           RaycastHit2DList& hits, float distance);

    Collider2D* OverlapPoint(const Vector2f& point, const ContactFilter2D& filter, Collider2D* ignore);
    int OverlapPoint(const Vector2f& point, const ContactFilter2D& filter, Collider2D* ignore,
                     Collider2DList& colliders);
    Collider2D* OverlapCircle(const Vector2f& point, const ContactFilter2D& filter, Collider2D* ignore, float radius);
    int OverlapCircle(const Vector2f& point, const ContactFilter2D& filter, Collider2D* ignore, float radius,
                      Collider2DList& colliders);
    Collider2D* OverlapBox(const Vector2f& point, const Vector2f& size, const ContactFilter2D& filter,
                           Collider2D* ignore, float angle);
    int OverlapBox(const Vector2f& point, const Vector2f& size, const ContactFilter2D& filter, Collider2D* ignore,
                   float angle, Collider2DList& colliders);
    Collider2D* OverlapCapsule(const Vector2f& point, const Vector2f& size, int capsuleDirection,
                               const ContactFilter2D& filter, Collider2D* ignore, float angle);
    int OverlapCapsule(const Vector2f& point, const Vector2f& size, int capsuleDirection, const ContactFilter2D& filter,
                       Collider2D* ignore, float angle, Collider2DList& colliders);
    int OverlapCollider(Collider2D* collider, Rigidbody2D* body, const ContactFilter2D& filter,
                        Collider2DList& colliders);
    // Closest points of two colliders; a negative distance means overlap.
    ColliderDistance2DRecord Distance(Collider2D* a, Collider2D* b);

private:
    typedef std::pair<const Collider2D*, const Collider2D*> ColliderPair;
    struct ColliderPairHash
    {
        size_t operator()(const ColliderPair& pair) const;
    };
    static ColliderPair OrderedPair(const Collider2D* a, const Collider2D* b);
    void WriteBodyPose(Rigidbody2D& body);
    int WriteContactPoints(const std::vector<ColliderContact2D>& contacts, ContactPoint2DRecord* buffer,
                           int capacity) const;

    google::dense_hash_map<ColliderPair, int, ColliderPairHash> m_IgnoredPairs;
    ListNode<Rigidbody2D> m_DepthLists[kDepthListCount];
    ListNode<Rigidbody2D> m_InterpolatedBodies;
    ListNode<Joint2D> m_BreakableJoints;
    ListNode<Effector2D> m_Effectors;
    dynamic_array<const TypeRecord*> m_ColliderClasses;
    bool m_TransformMessagesEnabled = true;
    bool m_BodyListsChanged = true;

    friend class WorldContactFilter2D;
};

// The manager as the engine's 2D physics service; null while it is absent.
Physics2DManager* GetPhysics2DManager();
// The module's lifecycle hooks: create and publish the manager, and destroy
// it and clear the service slot.
void InitializePhysics2DModule();
void CleanupPhysics2DModule();
