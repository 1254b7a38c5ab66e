#pragma once

#include "Runtime/core/Types.h"

// The service of the vehicles module for code that must not depend on it
// (physics and the core). The module installs its VehiclesModule at start-up
// and clears the slot at shutdown; users ask the getter every time and skip
// the call when it answers null (module absent).
class Collider;
class WheelCollider;
namespace physx
{
class PxVehicleNoDrive;
}

class IVehicles
{
public:
    virtual ~IVehicles() {}

    // True while a vehicle exists or one waits to be re-tagged.
    virtual bool HasVehicles() = 0;
    // Wheel results that touch the collider's shape forget it.
    virtual void OnShapeReleased(Collider& collider) = 0;
    // Suspension rays and the vehicle update of one physics step.
    virtual void Update(float deltaTime) = 0;
    // Shares the body's mass over the vehicle's wheels again.
    virtual void SetVehicleMass(physx::PxVehicleNoDrive& vehicle, float mass) = 0;
    // The wheel of a vehicle slot; null for a released slot.
    virtual WheelCollider* GetWheelCollider(physx::PxVehicleNoDrive& vehicle, UInt32 wheel) = 0;
    // The vehicle's shapes and wheels get their tag at the next update.
    virtual void MarkVehicleDirty(int vehicleIndex) = 0;
    virtual bool Initialize() = 0;
    virtual void OnSceneCreated() = 0;
    virtual void OnSceneReleased() = 0;
    virtual void Shutdown() = 0;
};

// Null while the module is absent.
IVehicles* GetVehiclesModule();
void SetVehiclesModule(IVehicles* module);
