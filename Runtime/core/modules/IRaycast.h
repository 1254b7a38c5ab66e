#pragma once

// The ray-cast service of the physics module, for code that must not depend
// on it (cameras, particles, physics and scripting). The physics manager
// installs its PhysXRaycast when it applies its settings; the physics
// module's clean-up clears the slot. Users ask the getter every time and skip
// the call when it answers null (module absent). The operations are added
// here by the module that implements them.
class IRaycast
{
public:
    virtual ~IRaycast() {}
};

// Null while the module is absent.
IRaycast* GetPhysicsRaycast();
void SetPhysicsRaycast(IRaycast* module);
