#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/modules/IVehicles.h"
#include "platform/physics/PxVehicle.h"

// The list of kit vehicles (one per Rigidbody with wheel colliders), their
// query-filter tags, the batched suspension raycasts and the per-step
// vehicle update. Main thread only, inside the physics step.
class VehicleManager
{
public:
    // Per-scene objects: wheel material, raycast buffer for 128 wheels,
    // batch query and friction pairs; a later call resets the material.
    static void Initialize();
    // Frees the per-scene objects and every vehicle, empties the lists.
    static void Shutdown();
    // Empties the lists, closes the kit's vehicle support and frees the
    // lists' storage.
    static void Cleanup();

    // Returns the vehicle's index, which the caller stores on its body.
    static int AddVehicle(physx::PxVehicleNoDrive* vehicle, physx::PxWheelQueryResult* results, UInt32 wheelCount);
    // The last vehicle fills the hole; the caller frees the kit vehicle.
    static void RemoveVehicle(physx::PxVehicleNoDrive* vehicle, int index);
    static void MarkVehicleDirty(int index);
    static void ForgetCollider(const physx::PxShape* shape);
    static void Update(float timestep);

    static bool HasWork();
    static size_t GetVehicleCount();
    static physx::PxVehicleNoDrive* GetVehicle(int index);
    static int GetTotalWheels();
    static UInt32 GetRaycastCapacity();
};

// The tag in the upper 16 bits of word 2 of query filter data: vehicle
// index + 1, 0 outside vehicles.
inline UInt32 VehicleTag(int vehicleIndex)
{
    return static_cast<UInt32>(vehicleIndex + 1) << 16;
}

// The engine's tyre model, handed to every vehicle: the shader data points
// at the wheel's forward friction curve, the sideways curve right behind it.
void WheelTireForceFunction(const void* shaderData, float tireFriction, float longSlip, float latSlip, float camber,
                            float wheelOmega, float wheelRadius, float recipWheelRadius, float restTireLoad,
                            float normalisedTireLoad, float tireLoad, float gravity, float recipGravity,
                            float& wheelTorque, float& tireLongForceMag, float& tireLatForceMag,
                            float& tireAlignMoment);
// The value of one friction curve (extremum slip, extremum value, asymptote
// slip, asymptote value, stiffness) at a slip magnitude.
float WheelFrictionCurveValue(const float curve[5], float slip);
// The suspension rays' pre-filter: never the own vehicle, a trigger, an
// ignored layer or pair.
physx::PxQueryHitType::Enum WheelRaycastPreFilter(physx::PxFilterData queryFilterData,
                                                  physx::PxFilterData objectFilterData, const void* constantBlock,
                                                  physx::PxU32 constantBlockSize, physx::PxHitFlags& hitFlags);

// The module's lifecycle hooks, as the start-up registration calls them.
void CreateVehiclesModule();
void DestroyVehiclesModule();
