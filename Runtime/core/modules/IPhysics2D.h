#pragma once

// The service of the 2D physics module for code that must not depend on it (2D
// physics, particles and scripting). The module installs its Physics2DManager
// at start-up and clears the slot at shutdown; users ask the getter every time
// and skip the call when it answers null (module absent). The operations are
// added here by the module that implements them.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
};

// Null while the module is absent.
IPhysics2D* GetPhysics2DModule();
void SetPhysics2DModule(IPhysics2D* module);
