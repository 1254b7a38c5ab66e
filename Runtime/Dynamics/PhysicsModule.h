#pragma once

#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/modules/IRaycast.h"

// The physics module's service objects: installed by the physics manager's
// class set-up, removed by its clean-up. The operations check nothing:
// callers pass objects with kit counterparts.
class PhysicsModule : public IPhysics
{
public:
    void OverlapBoxWithCallback(const float center[3], const float halfExtents[3], const float rotation[4],
                                int layerMask, int triggerInteraction, OverlapCallback callback,
                                void* userData) override;
    bool GetColliderShapeDescription(Object* collider, ColliderShapeDescription& description) override;
    void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                                dynamic_array<Collider*>& colliders) override;
    // Rigid-body state through the body's own setters and getters (the
    // actor's pose and velocities).
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override;
    bool GetRigidbodyState(Rigidbody& body, RigidbodyState& state) override;
    void GetRigidbodyVelocity(Rigidbody& body, float velocity[3]) override;
    bool GetRigidbodyIsKinematic(Rigidbody& body) override;
    void GetGravity(float gravity[3]) override;
    void SetCapsuleHeight(CapsuleCollider& collider, float height) override;
    bool IsColliderEnabled(Collider& collider) override;
    void FreeBytes(void* bytes) override;
    int GetMeshColliderMesh(Collider& collider) override;
    // Cooking of a Mesh's shared kit meshes (no transform, no inflation) and
    // of its stored collision bytes; kit meshes go back through
    // ReleaseKitObject.
    void* CookAndCreateMesh(Mesh& mesh, bool convex) override;
    bool CookMeshToBytes(Mesh& mesh, bool convex, dynamic_array<unsigned char>& bytes) override;
    void ReleaseKitObject(void* object) override;
    void* CreateMeshFromBakedData(bool convex, const void* data, size_t size) override;
    void* CreateMeshFromMesh(Mesh& mesh, bool convex) override { return CookAndCreateMesh(mesh, convex); }
    // The managed Collision of a collision record for its receiving side.
    void* CreateScriptingCollision(const void* collision) override;
};

// The ray-cast service for cameras and particles, over the manager's scene
// queries.
class PhysXRaycast : public IRaycast
{
public:
    bool Raycast(const Ray& ray, int layerMask, int triggerInteraction, RaycastHit& hit, float distance) override;
    void RaycastAll(const Ray& ray, int layerMask, int triggerInteraction, dynamic_array<RaycastHit>& hits,
                    float distance) override;
    GameObject* GetHitGameObject(const RaycastHit& hit) override;
    void SweepParticles(const ParticleSegments4* elements, int particleCount, dynamic_array<ParticleCollision>& results,
                        int layerMask, int triggerInteraction, int candidateLimit, bool includeDynamic,
                        bool acceptInitialOverlap) override;
    void TestParticlesAgainstColliders(ParticleSegmentsWithResults4* elements, int elementCount,
                                       Collider* const* colliders, int colliderCount) override;
};
