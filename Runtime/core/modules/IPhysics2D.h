#pragma once

#include "Runtime/core/modules/IRaycast.h"
#include "Runtime/core/object/InstanceID.h"

class Collider2D;
class GameObject;
class Rigidbody2D;
struct Ray;

// The service of the 2D physics module for code that must not depend on it (2D
// physics, particles and scripting). The module installs its Physics2DManager
// at start-up and clears the slot at shutdown; users ask the getter every time
// and skip the call when it answers null (module absent). The operations are
// added here by the module that implements them; each default does nothing.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}

    // One fixed step of the 2D world, then the pose write-back and messages.
    virtual void Simulate() {}
    // Once per frame after the fixed steps: interpolated and extrapolated poses.
    virtual void InterpolatePoses() {}
    // A native collision record (the payload of "OnCollisionEnter2D" and its
    // siblings) as a new managed Collision2D for its receiving collider.
    virtual void* ConvertCollisionToScripting(const void* collision)
    {
        (void)collision;
        return nullptr;
    }
    // The camera's 2D mouse-event cast: the 3D ray against the 2D colliders
    // with room for one hit; answers whether exactly one came back.
    virtual bool GetRayIntersectionHit(const Ray& ray, float distance, int layerMask, Collider2D** hitCollider)
    {
        (void)ray, (void)distance, (void)layerMask;
        *hitCollider = nullptr;
        return false;
    }
    // The particles' 2D collisions: each particle's swept circle (the first
    // particleCount particles of blocks) against at most maxShapes 2D
    // colliders near all of them; one record per particle that collides.
    virtual void IntersectParticles(const ParticleSegments4* blocks, int particleCount,
                                    dynamic_array<ParticleCollision>& results, int layerMask, int maxShapes)
    {
        (void)blocks, (void)particleCount, (void)results, (void)layerMask, (void)maxShapes;
    }
    // Sets the flag of every lane whose previous position lies in, or whose
    // segment crosses, one of the colliders; flags are never cleared.
    virtual void TestParticlesInsideColliders(ParticleSegmentsWithResults4* blocks, int blockCount,
                                              Collider2D* const* colliders, int colliderCount)
    {
        (void)blocks, (void)blockCount, (void)colliders, (void)colliderCount;
    }
    // The game object of a hit collider's attached rigid body, else its own.
    virtual GameObject* GetHitGameObject(const Collider2D* collider)
    {
        (void)collider;
        return nullptr;
    }
    // The first Collider2D of each id's game object, packed; answers the count.
    virtual int GetCollidersFromInstanceIDs(const InstanceID* ids, Collider2D** out, int count)
    {
        (void)ids, (void)out, (void)count;
        return 0;
    }
    virtual void GetRigidbodyVelocity(const Rigidbody2D& body, float velocity[2])
    {
        (void)body;
        velocity[0] = velocity[1] = 0;
    }
    virtual bool IsRigidbodyKinematic(const Rigidbody2D& body)
    {
        (void)body;
        return false;
    }
};

// Null while the module is absent.
IPhysics2D* GetPhysics2DModule();
void SetPhysics2DModule(IPhysics2D* module);
