#pragma once

// The service of the physics module for code that must not depend on it
// (physics, meshes, particles, terrain, audio, files, legacy networking,
// scripting and the core). The module installs its PhysicsModule at start-up
// and clears the slot at shutdown; users ask the getter every time and skip
// the call when it answers null (module absent). The operations are added here
// by the module that implements them.
class IPhysics
{
public:
    virtual ~IPhysics() {}
};

// Null while the module is absent.
IPhysics* GetPhysicsModule();
void SetPhysicsModule(IPhysics* module);
