#pragma once

// The service of the vehicles module for code that must not depend on it
// (physics and the core). The module installs its VehiclesModule at start-up
// and clears the slot at shutdown; users ask the getter every time and skip
// the call when it answers null (module absent). The operations are added here
// by the module that implements them.
class IVehicles
{
public:
    virtual ~IVehicles() {}
};

// Null while the module is absent.
IVehicles* GetVehiclesModule();
void SetVehiclesModule(IVehicles* module);
