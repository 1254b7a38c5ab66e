#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"

// The service of the physics module for code that must not depend on it
// (physics, meshes, particles, terrain, audio, files, legacy networking,
// scripting and the core). The module installs its PhysicsModule at start-up
// and clears the slot at shutdown; users ask the getter every time and skip
// the call when it answers null (module absent). The operations are added here
// by the module that implements them.
class CapsuleCollider;
class Collider;
class GameObject;
class Mesh;
class Object;
class Rigidbody;
template <typename T> class dynamic_array;

// A collider's shape in world space, for code outside physics (vectors as
// x, y, z; the rotation as x, y, z, w).
struct ColliderShapeDescription
{
    enum Kind
    {
        kMesh = 0,
        kBox = 1,
        kSphere = 2,
        kCapsule = 3,
    };
    Collider* collider = nullptr;
    int kind = kMesh;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    // Full size along each axis of the rotation (a capsule runs along Y).
    float size[3] = {0, 0, 0};
    Mesh* mesh = nullptr;
};

// A rigid body's motion state.
struct RigidbodyState
{
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    float velocity[3] = {0, 0, 0};
    float angularVelocity[3] = {0, 0, 0};
};

// What a height field is made from: rows x columns 32-bit samples (the
// 16-bit height in the low half, 0x80 in the third byte), the collision
// depth below the surface as a negative thickness.
struct PhysicsHeightFieldDescription
{
    UInt32 rows = 0;
    UInt32 columns = 0;
    int sampleFormat = 1;
    UInt32 sampleStride = 4;
    const void* samples = nullptr;
    float thickness = 0.0f;
    float convexEdgeThreshold = 0.0f;
    UInt32 flags = 0;
};

class IPhysics
{
public:
    virtual ~IPhysics() {}

    // Calls back for every collider whose shape overlaps the oriented box and
    // passes the layer mask and trigger rule; hit is the kit's overlap hit.
    typedef void (*OverlapCallback)(Collider* collider, const void* hit, void* userData);
    virtual void OverlapBoxWithCallback(const float center[3], const float halfExtents[3], const float rotation[4],
                                        int layerMask, int triggerInteraction, OverlapCallback callback, void* userData)
    {
        (void)center, (void)halfExtents, (void)rotation, (void)layerMask, (void)triggerInteraction, (void)callback,
            (void)userData;
    }
    // False for an object that is no collider or whose kind is not supported.
    virtual bool GetColliderShapeDescription(Object* collider, ColliderShapeDescription& description)
    {
        (void)collider, (void)description;
        return false;
    }
    virtual void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                                        dynamic_array<Collider*>& colliders)
    {
        (void)gameObject, (void)includeInactive, (void)includeDisabled, (void)colliders;
    }
    // Rigid bodies: without them the setter does nothing, the getters answer
    // false or zero.
    virtual void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) { (void)body, (void)state; }
    virtual bool GetRigidbodyState(Rigidbody& body, RigidbodyState& state)
    {
        (void)body, (void)state;
        return false;
    }
    virtual void GetRigidbodyVelocity(Rigidbody& body, float velocity[3])
    {
        (void)body;
        velocity[0] = velocity[1] = velocity[2] = 0;
    }
    virtual void GetGravity(float gravity[3]) { gravity[0] = gravity[1] = gravity[2] = 0; }
    virtual bool GetRigidbodyIsKinematic(Rigidbody& body)
    {
        (void)body;
        return false;
    }
    virtual void SetCapsuleHeight(CapsuleCollider& collider, float height) { (void)collider, (void)height; }
    // The managed Collision of a collision record; null while collisions are
    // not reported.
    virtual void* CreateScriptingCollision(const void* collision)
    {
        (void)collision;
        return nullptr;
    }
    virtual bool IsColliderEnabled(Collider& collider)
    {
        (void)collider;
        return false;
    }
    // Instance id of a mesh collider's shared mesh; 0 without mesh colliders.
    virtual int GetMeshColliderMesh(Collider& collider)
    {
        (void)collider;
        return 0;
    }
    // Cooking: null and false until collision meshes can be cooked.
    virtual void* CookAndCreateMesh(Mesh& mesh, bool convex)
    {
        (void)mesh, (void)convex;
        return nullptr;
    }
    virtual bool CookMeshToBytes(Mesh& mesh, bool convex, dynamic_array<unsigned char>& bytes)
    {
        (void)mesh, (void)convex, (void)bytes;
        return false;
    }
    // Releases a kit object (a mesh, a height field); null is ignored.
    virtual void ReleaseKitObject(void* object) { (void)object; }
    // A kit height field from a PhysicsHeightFieldDescription; null until
    // height fields exist.
    virtual void* CreateHeightField(const void* descriptor)
    {
        (void)descriptor;
        return nullptr;
    }
    // Collision meshes of a Mesh: from its baked bytes or from the mesh
    // itself; null when none can be made. Handles are released through
    // ReleaseMesh.
    virtual void* CreateMeshFromBakedData(bool convex, const void* data, size_t size)
    {
        (void)convex, (void)data, (void)size;
        return nullptr;
    }
    virtual void* CreateMeshFromMesh(Mesh& mesh, bool convex)
    {
        (void)mesh, (void)convex;
        return nullptr;
    }
    virtual void ReleaseMesh(void* mesh) { ReleaseKitObject(mesh); }
    // Frees bytes handed out by CookMeshToBytes' callers; null is ignored.
    virtual void FreeBytes(void* bytes) { (void)bytes; }
};

// Null while the module is absent.
IPhysics* GetPhysicsModule();
void SetPhysicsModule(IPhysics* module);
