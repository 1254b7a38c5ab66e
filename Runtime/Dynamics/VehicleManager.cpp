/*
 * Keeps the list of PhysX vehicles behind the wheel colliders and steps them once per update. One
 * shared state holds the vehicles, their result entries, the scene-bound query objects and the
 * dirty marks; static methods work on it, and a module object forwards engine callbacks to them.
 * An update first writes pending tags onto shapes and wheels, then casts the suspension rays
 * through the pre-filter, then lets PhysX compute tyre forces with the friction curves here. A
 * vehicle's slot index is also the source of its tag, so a change of slot must be followed by a
 * new tagging.
 */
#include "Runtime/Dynamics/VehicleManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ModuleCallbacks.h"

namespace VehicleManagerDetail
{
constexpr UInt32 kInitialRaycastCapacity = 128;
// Extra ray slots added when the buffer grows, so that a few more wheels do not force another
// rebuild.
constexpr UInt32 kRaycastSpare = 32;
constexpr UInt32 kCollisionsDisabledBit = 0x10;

struct State
{
    // Runs parallel to wheelResults: the same index means the same vehicle, and PhysX receives
    // both arrays as they stand. Adding and removing must therefore change both together.
    dynamic_array<physx::PxVehicleNoDrive*> vehicles = dynamic_array<physx::PxVehicleNoDrive*>(kMemPhysics);
    // Each entry only points at a result array supplied by the caller of AddVehicle; clearing this
    // list does not free those arrays.
    dynamic_array<physx::PxVehicleWheelQueryResult> wheelResults =
        dynamic_array<physx::PxVehicleWheelQueryResult>(kMemPhysics);
    // May hold stale or repeated indices after a removal. The bit in dirtySet decides whether an
    // index still needs work.
    dynamic_array<int> dirtyIndices = dynamic_array<int>(kMemPhysics);
    dynamic_array<bool> dirtySet = dynamic_array<bool>(kMemPhysics);
    // Stays a multiple of four, because PhysX handles wheels in blocks of four and a partly filled
    // block counts as a full one.
    int totalWheels = 0;
    dynamic_array<physx::PxRaycastQueryResult> raycasts = dynamic_array<physx::PxRaycastQueryResult>(kMemPhysics);
    physx::PxBatchQuery* batchQuery = nullptr;
    physx::PxVehicleDrivableSurfaceToTireFrictionPairs* frictionPairs = nullptr;
    physx::PxMaterial* wheelMaterial = nullptr;
};

// The state is built at the first call, so it does not depend on the order in which static objects
// are constructed.
State& GetState()
{
    static State state;
    return state;
}

// Grows the set on demand and fills the gap with false; a negative index is ignored.
void SetDirtyBit(int index, bool value)
{
    State& state = GetState();
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= state.dirtySet.size())
        state.dirtySet.resize_initialized(index + 1, false);
    state.dirtySet[index] = value;
}

bool IsDirty(int index)
{
    const State& state = GetState();
    return index >= 0 && static_cast<size_t>(index) < state.dirtySet.size() && state.dirtySet[index];
}

// Replaces the query and its result buffer together, so both have the same capacity. Without a
// scene the buffer is still sized but the query stays null, which Update checks before casting.
void CreateBatchQuery(UInt32 capacity)
{
    State& state = GetState();
    if (state.batchQuery != nullptr)
        state.batchQuery->release();
    state.batchQuery = nullptr;
    state.raycasts.clear_dealloc();
    state.raycasts.resize_initialized(capacity, physx::PxRaycastQueryResult());
    if (physx::PxScene* scene = GetDynamicsScene())
        state.batchQuery = physx::PxBatchQuery::create(*scene, &WheelRaycastPreFilter, capacity);
}

void ReleaseSceneObjects()
{
    State& state = GetState();
    state.raycasts.clear_dealloc();
    if (state.batchQuery != nullptr)
        state.batchQuery->release();
    state.batchQuery = nullptr;
    if (state.frictionPairs != nullptr)
        state.frictionPairs->release();
    state.frictionPairs = nullptr;
}

// Writes the tag into the upper half of word 2, keeping the lower half.
physx::PxFilterData Tagged(physx::PxFilterData data, UInt32 tag)
{
    // The tag must have its lower half clear, or it would alter the flags kept there. For example,
    // tag 0x30000 on word 0x20010 gives 0x30010: the old tag is gone and the collisions-disabled
    // bit 0x10 survives.
    data.word2 = tag | (data.word2 & 0xFFFFu);
    return data;
}

// Puts the same tag on the actor's shapes and on the wheels' ray filter data. The pre-filter
// compares the two, which is what keeps a wheel's ray from hitting its own vehicle.
void Retag(int index)
{
    State& state = GetState();
    physx::PxVehicleNoDrive* vehicle = state.vehicles[index];
    const UInt32 tag = VehicleTag(index);
    if (physx::PxRigidDynamic* actor = vehicle->getRigidDynamicActor())
    {
        physx::PxShape* shapes[8];
        const physx::PxU32 count = actor->getNbShapes();
        // Shapes are fetched in pages of eight, so any count works with the fixed array: 18 shapes
        // arrive as 8, 8 and 2.
        for (physx::PxU32 start = 0; start < count; start += 8)
        {
            const physx::PxU32 got = actor->getShapes(shapes, 8, start);
            for (physx::PxU32 i = 0; i < got; ++i)
                shapes[i]->setQueryFilterData(Tagged(shapes[i]->getQueryFilterData(), tag));
        }
    }
    physx::PxVehicleWheelsSimData& data = vehicle->mWheelsSimData;
    for (physx::PxU32 i = 0; i < data.getNbWheels(); ++i)
        data.setSceneQueryFilterData(i, Tagged(data.getSceneQueryFilterData(i), tag));
}

IVehicles* gModule = nullptr;
} // namespace VehicleManagerDetail

void VehicleManager::Initialize()
{
    using namespace VehicleManagerDetail;
    State& state = GetState();
    // A material that already exists gets its values set again instead of being created twice.
    if (state.wheelMaterial != nullptr)
    {
        state.wheelMaterial->setStaticFriction(0);
        state.wheelMaterial->setDynamicFriction(0);
        state.wheelMaterial->setRestitution(1);
    }
    else if (physx::PxPhysics* physics = GetPhysicsSDK())
        state.wheelMaterial = physics->createMaterial(0, 0, 1);
    state.vehicles.reserve(256);
    state.wheelResults.reserve(256);
    state.dirtyIndices.reserve(256);
    state.dirtySet.reserve(256);
    state.totalWheels = 0;
    CreateBatchQuery(kInitialRaycastCapacity);
    if (state.frictionPairs != nullptr)
        state.frictionPairs->release();
    state.frictionPairs = physx::PxVehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 1);
}

void VehicleManager::Shutdown()
{
    using namespace VehicleManagerDetail;
    State& state = GetState();
    ReleaseSceneObjects();
    // The vehicles still listed are freed here, so one that is freed elsewhere must have left
    // through RemoveVehicle first.
    for (physx::PxVehicleNoDrive* vehicle : state.vehicles)
        vehicle->free();
    state.vehicles.clear();
    state.wheelResults.clear();
    state.dirtyIndices.clear();
    state.dirtySet.clear_dealloc();
    state.totalWheels = 0;
    // Released with the physics object.
    state.wheelMaterial = nullptr;
}

// Drops the vehicle pointers without freeing them, unlike Shutdown, which has to run first if
// vehicles are still listed. Closing the vehicle SDK comes last.
void VehicleManager::Cleanup()
{
    using namespace VehicleManagerDetail;
    State& state = GetState();
    ReleaseSceneObjects();
    state.vehicles.clear_dealloc();
    state.wheelResults.clear_dealloc();
    state.dirtyIndices.clear_dealloc();
    state.dirtySet.clear_dealloc();
    state.totalWheels = 0;
    physx::PxCloseVehicleSDK();
}

int VehicleManager::AddVehicle(physx::PxVehicleNoDrive* vehicle, physx::PxWheelQueryResult* results, UInt32 wheelCount)
{
    using namespace VehicleManagerDetail;
    State& state = GetState();
    // Rounds up to the next multiple of four: a six-wheeled vehicle takes the total from 0 to 8, a
    // second one from 8 to 16.
    state.totalWheels = (state.totalWheels + static_cast<int>(vehicle->getNbWheels()) + 3) & ~3;
    state.vehicles.push_back(vehicle);
    physx::PxVehicleWheelQueryResult entry;
    entry.wheelQueryResults = results;
    entry.nbWheelQueryResults = wheelCount;
    state.wheelResults.push_back(entry);
    const int index = static_cast<int>(state.vehicles.size()) - 1;
    // A new vehicle carries no tag for its slot yet; marking it makes the next update write one
    // before any ray is cast.
    MarkVehicleDirty(index);
    return index;
}

// Fills the gap with the last vehicle, so removal does not shift the others. The wheel count is
// read from the vehicle, which must therefore still be alive; it is not freed here.
void VehicleManager::RemoveVehicle(physx::PxVehicleNoDrive* vehicle, int index)
{
    using namespace VehicleManagerDetail;
    State& state = GetState();
    // An index that no longer belongs to this vehicle changes nothing.
    if (index < 0 || static_cast<size_t>(index) >= state.vehicles.size() || state.vehicles[index] != vehicle)
        return;
    // Rounding down undoes the rounding up in AddVehicle: with a total of 16, removing six wheels
    // gives 10, then 8.
    state.totalWheels = std::max(0, state.totalWheels - static_cast<int>(vehicle->getNbWheels())) & ~3;
    const int last = static_cast<int>(state.vehicles.size()) - 1;
    if (index != last)
    {
        physx::PxVehicleNoDrive* moved = state.vehicles[last];
        state.vehicles[index] = moved;
        state.wheelResults[index] = state.wheelResults[last];
        // The body stores its vehicle's index, so it has to learn the new slot, or its later calls
        // would name the wrong vehicle.
        if (physx::PxRigidDynamic* actor = moved->getRigidDynamicActor())
            if (Rigidbody* body = static_cast<Rigidbody*>(actor->userData))
                body->SetVehicleIndex(index);
        MarkVehicleDirty(index);
    }
    state.vehicles.pop_back();
    state.wheelResults.pop_back();
    // The last slot is gone, but its index may still wait in dirtyIndices. With the bit cleared,
    // Update skips it, and a vehicle added to that slot later can be marked again.
    SetDirtyBit(last, false);
}

void VehicleManager::MarkVehicleDirty(int index)
{
    using namespace VehicleManagerDetail;
    if (index < 0 || IsDirty(index))
        return;
    GetState().dirtyIndices.push_back(index);
    SetDirtyBit(index, true);
}

// Wheel results keep shape and actor pointers from the last update. Clearing them when a shape is
// released stops later readers from following a dead pointer, and the wheel counts as airborne
// until the next update.
void VehicleManager::ForgetCollider(const physx::PxShape* shape)
{
    using namespace VehicleManagerDetail;
    if (shape == nullptr)
        return;
    for (physx::PxVehicleWheelQueryResult& entry : GetState().wheelResults)
        for (physx::PxU32 i = 0; i < entry.nbWheelQueryResults; ++i)
        {
            physx::PxWheelQueryResult& result = entry.wheelQueryResults[i];
            if (result.tireContactShape != shape)
                continue;
            result.tireContactShape = nullptr;
            result.tireContactActor = nullptr;
            result.isInAir = true;
        }
}

void VehicleManager::Update(float timestep)
{
    using namespace VehicleManagerDetail;
    State& state = GetState();
    for (int index : state.dirtyIndices)
    {
        // Skips entries whose slot was removed, and repeats whose first occurrence has already
        // cleared the bit.
        if (!IsDirty(index))
            continue;
        SetDirtyBit(index, false);
        if (static_cast<size_t>(index) < state.vehicles.size())
            Retag(index);
    }
    state.dirtyIndices.clear();
    std::fill(state.dirtySet.begin(), state.dirtySet.end(), false);

    // The buffer needs one slot per counted wheel. A total of 128 still fits the initial 128; at
    // 132 it is rebuilt with 164.
    if (state.batchQuery == nullptr || state.raycasts.size() < static_cast<size_t>(state.totalWheels))
        CreateBatchQuery(std::max<UInt32>(state.totalWheels + kRaycastSpare, kInitialRaycastCapacity));
    if (state.frictionPairs == nullptr)
        state.frictionPairs = physx::PxVehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 1);
    physx::PxScene* scene = GetDynamicsScene();
    if (state.vehicles.empty() || scene == nullptr || state.batchQuery == nullptr)
        return;
    // The rays must run before the vehicle update, which reads the hits they leave in the raycast
    // buffer.
    physx::PxVehicleSuspensionRaycasts(state.batchQuery, static_cast<physx::PxU32>(state.vehicles.size()),
                                       state.vehicles.data(), static_cast<physx::PxU32>(state.raycasts.size()),
                                       state.raycasts.data());
    physx::PxVehicleUpdates(timestep, scene->getGravity(), *state.frictionPairs,
                            static_cast<physx::PxU32>(state.vehicles.size()), state.vehicles.data(),
                            state.wheelResults.data());
}

// Pending marks count as work even with no vehicle left, so that an update can still clear them.
bool VehicleManager::HasWork()
{
    const VehicleManagerDetail::State& state = VehicleManagerDetail::GetState();
    return !state.dirtyIndices.empty() || !state.vehicles.empty();
}

size_t VehicleManager::GetVehicleCount()
{
    return VehicleManagerDetail::GetState().vehicles.size();
}

physx::PxVehicleNoDrive* VehicleManager::GetVehicle(int index)
{
    const VehicleManagerDetail::State& state = VehicleManagerDetail::GetState();
    return index >= 0 && static_cast<size_t>(index) < state.vehicles.size() ? state.vehicles[index] : nullptr;
}

int VehicleManager::GetTotalWheels()
{
    return VehicleManagerDetail::GetState().totalWheels;
}

UInt32 VehicleManager::GetRaycastCapacity()
{
    return static_cast<UInt32>(VehicleManagerDetail::GetState().raycasts.size());
}

// ---- tyre model and ray filter

float WheelFrictionCurveValue(const float curve[5], float slip)
{
    // Rises to the extremum, eases to the asymptote, then stays flat. With extremum (0.4, 1) and
    // asymptote (0.8, 0.5), slip 0.2 gives u = 0.5 and 0.625, slip 0.6 gives v = 0.5 and 0.75, and
    // slip 1 gives 0.5. Slip must not be negative; then an extremum slip of 0 skips the first
    // branch and its division.
    const float extremumSlip = curve[0], extremumValue = curve[1];
    const float asymptoteSlip = curve[2], asymptoteValue = curve[3];
    if (slip < extremumSlip)
    {
        const float u = slip / extremumSlip;
        return extremumValue * (u + u * u - u * u * u);
    }
    if (slip < asymptoteSlip)
    {
        const float v = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
        return extremumValue + (asymptoteValue - extremumValue) * (3 * v * v - 2 * v * v * v);
    }
    return asymptoteValue;
}

void WheelTireForceFunction(const void* shaderData, float, float longSlip, float latSlip, float, float,
                            float wheelRadius, float, float, float, float tireLoad, float, float, float& wheelTorque,
                            float& tireLongForceMag, float& tireLatForceMag, float& tireAlignMoment)
{
    // The shader data is ten floats: five for the forward curve, then five for the sideways one.
    // The fifth of each scales the force.
    const float* forward = static_cast<const float*>(shaderData);
    const float* sideways = forward + 5;
    const float a = (longSlip >= 0 ? 1.0f : -1.0f) * WheelFrictionCurveValue(forward, std::fabs(longSlip));
    // The lateral force opposes its slip, while the longitudinal force takes the sign of its own.
    const float b = -(latSlip >= 0 ? 1.0f : -1.0f) * WheelFrictionCurveValue(sideways, std::fabs(latSlip));
    // A curve whose extremum value is 0 gives no grip at all; its direction
    // stays out of the friction ellipse.
    const float ra = forward[1] != 0 ? a / forward[1] : 0.0f;
    const float rb = sideways[1] != 0 ? b / sideways[1] : 0.0f;
    const float q = ra * ra + rb * rb;
    float longForce = forward[1] != 0 ? a * tireLoad * forward[4] : 0.0f;
    float latForce = sideways[1] != 0 ? b * tireLoad * sideways[4] : 0.0f;
    // Limits the combined grip to an ellipse. With both directions at their peak, q is 2 and each
    // force shrinks to about 0.71 of its value; inside the ellipse nothing changes.
    if (q > 1)
    {
        const float scale = 1.0f / std::sqrt(q);
        longForce *= scale;
        latForce *= scale;
    }
    tireLongForceMag = longForce;
    tireLatForceMag = latForce;
    // The ground's push on the tyre acts back on the wheel with the opposite sign.
    wheelTorque = -(longForce * wheelRadius);
    tireAlignMoment = 0;
}

physx::PxQueryHitType::Enum WheelRaycastPreFilter(physx::PxFilterData queryFilterData,
                                                  physx::PxFilterData objectFilterData, const void*, physx::PxU32,
                                                  physx::PxHitFlags&)
{
    using namespace VehicleManagerDetail;
    const UInt32 ownTag = queryFilterData.word2 & 0xFFFF0000u;
    // A tag of zero means untagged, so two untagged sides are not mistaken for the same vehicle.
    if (ownTag != 0 && ownTag == (objectFilterData.word2 & 0xFFFF0000u))
        return physx::PxQueryHitType::eNONE;
    if (queryFilterData.word1 == 0 && queryFilterData.word3 == 0)
        return physx::PxQueryHitType::eNONE;
    const Collider* collider = ColliderFromFilterData(objectFilterData);
    if (collider != nullptr && collider->SupportsTrigger() && collider->GetIsTrigger())
        return physx::PxQueryHitType::eNONE;
    bool ignored = false;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        const bool layers =
            manager->GetIgnoreLayerCollision(queryFilterData.word0 & 0xFF, objectFilterData.word0 & 0xFF);
        const bool pair = PhysicsManager::IsPairIgnored(queryFilterData, objectFilterData);
        ignored = layers || pair;
    }
    if (ignored || (queryFilterData.word2 & kCollisionsDisabledBit) != 0 ||
        (objectFilterData.word2 & kCollisionsDisabledBit) != 0)
        return physx::PxQueryHitType::eNONE;
    // What passes the filters blocks the ray, so the wheel rests on the nearest such hit.
    return physx::PxQueryHitType::eBLOCK;
}

// ---- the module behind IVehicles

class VehiclesModule : public IVehicles
{
public:
    bool HasVehicles() override { return VehicleManager::HasWork(); }
    void OnShapeReleased(Collider& collider) override { VehicleManager::ForgetCollider(collider.GetShape()); }
    void Update(float deltaTime) override { VehicleManager::Update(deltaTime); }
    void SetVehicleMass(physx::PxVehicleNoDrive& vehicle, float mass) override
    {
        WheelCollider::ComputeVehicleSprungMasses(vehicle, mass);
    }
    WheelCollider* GetWheelCollider(physx::PxVehicleNoDrive& vehicle, UInt32 wheel) override
    {
        // The user data is cast unchecked, so whoever sets it must store a WheelCollider pointer;
        // a wheel number out of range yields null.
        return wheel < vehicle.getNbWheels() ? static_cast<WheelCollider*>(vehicle.mWheelsDynData.getUserData(wheel))
                                             : nullptr;
    }
    void MarkVehicleDirty(int vehicleIndex) override { VehicleManager::MarkVehicleDirty(vehicleIndex); }
    bool Initialize() override
    {
        physx::PxPhysics* physics = GetPhysicsSDK();
        // Without a physics object the vehicle SDK is not started and the module reports failure.
        return physics != nullptr && physx::PxInitVehicleSDK(*physics);
    }
    void OnSceneCreated() override { VehicleManager::Initialize(); }
    void OnSceneReleased() override { VehicleManager::Shutdown(); }
    void Shutdown() override { VehicleManager::Cleanup(); }
};

void CreateVehiclesModule()
{
    using namespace VehicleManagerDetail;
    if (gModule != nullptr)
        return;
    gModule = RequireAllocation(NewWithLabel<VehiclesModule>(kMemPhysics), "the VehiclesModule");
    SetVehiclesModule(gModule);
}

void DestroyVehiclesModule()
{
    using namespace VehicleManagerDetail;
    if (gModule == nullptr)
        return;
    // Withdraws the published pointer only if it is still this module, so another one set in the
    // meantime stays in place.
    if (GetVehiclesModule() == gModule)
        SetVehiclesModule(nullptr);
    DeleteWithLabel(static_cast<VehiclesModule*>(gModule), kMemPhysics);
    gModule = nullptr;
}

namespace VehicleManagerDetail
{
// Constructed during static initialization; the module itself is created later, when the
// initialize callback runs.
const InitCleanupRegistration kModuleRegistration(
    [](void*)
    {
        ModuleCallbacks* callbacks = GetModuleCallbacks();
        callbacks->unused.Register([] {});
        callbacks->initialize.Register(&CreateVehiclesModule);
        callbacks->cleanup.Register(&DestroyVehiclesModule);
    },
    nullptr, 0);
} // namespace VehicleManagerDetail
