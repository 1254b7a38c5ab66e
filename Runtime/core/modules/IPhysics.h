#pragma once

#include <cstddef>

// The service of the physics module for code that must not depend on it
// (physics, meshes, particles, terrain, audio, files, legacy networking,
// scripting and the core). The module installs its PhysicsModule at start-up
// and clears the slot at shutdown; users ask the getter every time and skip
// the call when it answers null (module absent). The operations are added here
// by the module that implements them.
class Mesh;
class IPhysics
{
public:
    virtual ~IPhysics() {}
    // Collision meshes of a Mesh: from its baked bytes or from the mesh
    // itself; null when none can be made. Handles are released through
    // ReleaseMesh.
    virtual void* CreateMeshFromBakedData(bool convex, const void* data, size_t size) { return nullptr; }
    virtual void* CreateMeshFromMesh(Mesh& mesh, bool convex) { return nullptr; }
    virtual void ReleaseMesh(void* mesh) {}
};

// Null while the module is absent.
IPhysics* GetPhysicsModule();
void SetPhysicsModule(IPhysics* module);
