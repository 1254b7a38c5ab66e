/*
 * Gives a wheel component one wheel slot in the PhysX no-drive vehicle of the nearest Rigidbody,
 * on its own object or above it. CreateShape looks for the body, CreateWheel takes over a disabled
 * slot or has AddWheelToVehicle build a larger vehicle, SetUpWheel fills the slot, and
 * ReleaseShape gives it back. The component and its slot are tied by m_Rigidbody and m_WheelIndex,
 * where -1 means no slot. Setters of stored settings keep the value in the component first and
 * touch the vehicle only while the wheel is live. Motor torque, brake torque and steer angle exist
 * only in the vehicle, and ground contacts are read from the body's result array under the same
 * slot index.
 */
#include "Runtime/Dynamics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/VehicleManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageHandler.h"
#include "platform/physics/PxVehicle.h"

// Only the name is needed here, for the type comparison in Transfer.
class TypeTreeBuildTransfer;

IMPLEMENT_REGISTER_CLASS(WheelCollider, 146, kClassSealed);

namespace WheelColliderDetail
{
// Floor for the scaled radius and suspension distance, so that a zero scale or a zero setting
// still hands the kit a positive size.
constexpr float kMinSize = 0.00001f;
// Floor for the wheel's own mass and for the share of the body's mass that rests on it.
constexpr float kMinMass = 0.00001f;
constexpr float kMinDampingRate = 0.001f;
constexpr float kPi = 3.1415927f;
// The messages carry the line numbers their log lines have always shown.
const char* const kNoRigidbody = "WheelCollider requires an attached Rigidbody to function.";
const char* const kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
// The count in the text is a literal, while the test uses PX_MAX_NB_WHEELS; a change of the limit
// has to reach both.
const char* const kTooManyWheels = "Could not create wheel collider.  Maximum number of wheels per actor is 20.";
const char* const kInvalidSubsteps = "Invalid configuration of vehicle substeps.";

// Values in member order: extremum slip, extremum value, asymptote slip, asymptote value,
// stiffness. CheckConsistency also walks these as five consecutive floats when it needs a
// fallback.
const WheelFrictionCurve kForwardDefault{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
const WheelFrictionCurve kSidewaysDefault{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

// The stored "JointSpring" form of the suspension spring.
struct StoredSpring : WheelSuspensionSpring
{
    // Adds names but no data. It has to stay free of data members, because WheelCollider::Transfer
    // casts the plain spring member to this type.
    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
        transfer.Transfer(targetPosition, "targetPosition");
    }
};

// NaN, infinities and negative values become 0: -5 gives 0, infinity gives 0, 0.3 stays 0.3.
float NonNegativeFinite(float value)
{
    return std::isfinite(value) && value > 0 ? value : 0.0f;
}

// NaN is tested first because std::clamp would hand it through, as its comparisons with NaN are
// false. Infinity needs no test and clamps to 1.
float ClampTarget(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

physx::PxVec3 ToKit(const Vector3f& v)
{
    return physx::PxVec3(v.x, v.y, v.z);
}

Vector3f FromKit(const physx::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Raw memory under the physics label with each entry constructed in place. The block goes back
// through FreeWheelQueryResults, which uses the same label and runs no destructors.
physx::PxWheelQueryResult* NewResults(UInt32 count)
{
    void* block =
        AllocateWithLabel(count * sizeof(physx::PxWheelQueryResult), alignof(physx::PxWheelQueryResult), kMemPhysics);
    physx::PxWheelQueryResult* results = static_cast<physx::PxWheelQueryResult*>(block);
    for (UInt32 i = 0; i < count; ++i)
        new (&results[i]) physx::PxWheelQueryResult();
    return results;
}
} // namespace WheelColliderDetail

// Null is accepted because a body that gets its first wheel has no earlier results to free.
void FreeWheelQueryResults(physx::PxWheelQueryResult* results)
{
    if (results != nullptr)
        FreeWithLabel(results, kMemPhysics);
}

// The fields are stored under these names in this order; the order also matches the members, which
// the tyre code reads as a run of five floats.
template <class TransferFunction> void WheelFrictionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(extremumSlip, "m_ExtremumSlip");
    transfer.Transfer(extremumValue, "m_ExtremumValue");
    transfer.Transfer(asymptoteSlip, "m_AsymptoteSlip");
    transfer.Transfer(asymptoteValue, "m_AsymptoteValue");
    transfer.Transfer(stiffness, "m_Stiffness");
}

WheelCollider::WheelCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Center(0, 0, 0), m_Radius(0.5f), m_SuspensionDistance(0.3f), m_ForceAppPointDistance(0),
      m_Mass(20.0f), m_WheelDampingRate(0.25f), m_Friction{WheelColliderDetail::kForwardDefault,
                                                           WheelColliderDetail::kSidewaysDefault},
      m_WheelIndex(-1)
{
}

WheelCollider::~WheelCollider() {}

void WheelCollider::InitializeClass() {}

// The slot is given up first, since the vehicle holds a raw pointer to this component as user data
// and another pointer to its friction curves.
void WheelCollider::CleanupBeforeDestroy()
{
    ReleaseShape();
    Super::CleanupBeforeDestroy();
}

void WheelCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_WheelIndex != -1)
    {
        // A live wheel hands every stored setting to its vehicle again.
        const Vector3f center = m_Center;
        // Copies are taken because the members are about to be overwritten with marker values. A
        // plain call such as SetRadius(m_Radius) would compare equal and return without touching
        // the vehicle.
        const float radius = m_Radius, distance = m_SuspensionDistance, point = m_ForceAppPointDistance;
        const float mass = m_Mass, damping = m_WheelDampingRate;
        const WheelSuspensionSpring spring = m_SuspensionSpring;
        const WheelFrictionCurve forward = m_Friction.forward, sideways = m_Friction.sideways;
        // The setters act on a change only: force one.
        m_Radius = -1;
        m_SuspensionDistance = -1;
        // Negative distances are legal here, so -1 could match a real setting. NaN compares
        // unequal to any number; for radius, mass and damping -1 is enough, since their setters
        // never produce a negative value.
        m_ForceAppPointDistance = NAN;
        m_Mass = -1;
        m_WheelDampingRate = -1;
        m_SuspensionSpring.targetPosition = -1;
        m_Center = Vector3f(NAN, NAN, NAN);
        // The early setters compute offsets while some members still hold markers.
        // SetForceAppPointDistance therefore comes after centre, radius, spring and suspension
        // distance: its UpdateForcePoints is the last to write the force points and sees final
        // values.
        SetCenter(center);
        SetRadius(radius);
        SetSuspensionSpring(spring);
        SetSuspensionDistance(distance);
        SetForceAppPointDistance(point);
        SetMass(mass);
        SetWheelDampingRate(damping);
        // The curves were not overwritten with markers, so these calls find no change. None is
        // needed, because the vehicle reads the curves in place through a pointer.
        SetForwardFriction(forward);
        SetSidewaysFriction(sideways);
    }
    Super::AwakeAfterLoad(mode);
}

void WheelCollider::CheckConsistency()
{
    using namespace WheelColliderDetail;
    // Goes straight to the component level and passes over Collider, as Transfer does for the
    // stored fields.
    Dazaz::Component::CheckConsistency();
    m_SuspensionSpring.targetPosition = ClampTarget(m_SuspensionSpring.targetPosition);
    // A stored value the setters would refuse reaches the kit's vehicle data
    // and the tyre forces as NaN: it takes the setter's floor or the default.
    const StoredValueSite site(*this);
    const Vector3f origin(0, 0, 0);
    // Checks three floats starting at x, so the vector's components have to lie next to each other
    // in memory.
    StoredValueCheck::CheckComponents(site, "m_Center", &m_Center.x, 3, StoredValueContract::Finite(), &origin.x);
    m_Radius = StoredValueCheck::Check(site, "m_Radius", m_Radius, StoredValueContract::AtLeast(0), 0.0f);
    m_SuspensionSpring.spring =
        StoredValueCheck::Finite(site, "m_SuspensionSpring.spring", m_SuspensionSpring.spring, 35000.0f);
    m_SuspensionSpring.damper =
        StoredValueCheck::Finite(site, "m_SuspensionSpring.damper", m_SuspensionSpring.damper, 4500.0f);
    m_SuspensionDistance = StoredValueCheck::Check(site, "m_SuspensionDistance", m_SuspensionDistance,
                                                   StoredValueContract::AtLeast(0), 0.0f);
    m_ForceAppPointDistance = StoredValueCheck::Finite(site, "m_ForceAppPointDistance", m_ForceAppPointDistance, 0.0f);
    m_Mass = StoredValueCheck::Check(site, "m_Mass", m_Mass, StoredValueContract::AtLeast(kMinMass), kMinMass);
    m_WheelDampingRate = StoredValueCheck::Check(site, "m_WheelDampingRate", m_WheelDampingRate,
                                                 StoredValueContract::AtLeast(kMinDampingRate), kMinDampingRate);
    // Covers the curve as five consecutive floats from extremumSlip on. A field added, moved or
    // given another type in WheelFrictionCurve breaks this and the tyre function's reading of it.
    StoredValueCheck::CheckComponents(site, "m_ForwardFriction", &m_Friction.forward.extremumSlip, 5,
                                      StoredValueContract::Finite(), &kForwardDefault.extremumSlip);
    StoredValueCheck::CheckComponents(site, "m_SidewaysFriction", &m_Friction.sideways.extremumSlip, 5,
                                      StoredValueContract::Finite(), &kSidewaysDefault.extremumSlip);
}

// With throughSetters false the members are written directly and a live vehicle keeps its old
// values; with true the setters pass each change on to it. Both branches and the constructor
// repeat the same numbers and have to be changed together.
void WheelCollider::ApplyDefaults(bool throughSetters)
{
    using namespace WheelColliderDetail;
    WheelSuspensionSpring spring;
    spring.spring = 35000.0f;
    spring.damper = 4500.0f;
    spring.targetPosition = 0.5f;
    if (!throughSetters)
    {
        m_Center = Vector3f(0, 0, 0);
        m_Radius = 0.5f;
        m_SuspensionSpring = spring;
        m_SuspensionDistance = 0.3f;
        m_ForceAppPointDistance = 0.0f;
        m_Mass = 20.0f;
        m_WheelDampingRate = 0.25f;
        m_Friction.forward = kForwardDefault;
        m_Friction.sideways = kSidewaysDefault;
        return;
    }
    SetCenter(Vector3f(0, 0, 0));
    SetRadius(0.5f);
    SetSuspensionSpring(spring);
    SetSuspensionDistance(0.3f);
    SetForceAppPointDistance(0.0f);
    SetMass(20.0f);
    SetWheelDampingRate(0.25f);
    SetForwardFriction(kForwardDefault);
    SetSidewaysFriction(kSidewaysDefault);
}

void WheelCollider::Reset()
{
    Super::Reset();
    ApplyDefaults(false);
}

void WheelCollider::ResetFromContext()
{
    ApplyDefaults(true);
}

void WheelCollider::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ReleaseShape();
}

// ---- scaled sizes and liveness

float WheelCollider::GetScaledRadius() const
{
    // Only the y component of the world scale counts, and its sign is dropped. A radius of 0.5 at
    // scale -2 gives 1.0; at scale 0 it gives the floor of 0.00001. Without a transform the scale
    // is 1.
    const Transform* transform = GetTransformPtr();
    const float scale = transform != nullptr ? transform->GetWorldScaleLossy().y : 1.0f;
    return std::max(std::fabs(m_Radius * scale), WheelColliderDetail::kMinSize);
}

float WheelCollider::GetScaledSuspensionDistance() const
{
    const Transform* transform = GetTransformPtr();
    const float scale = transform != nullptr ? transform->GetWorldScaleLossy().y : 1.0f;
    return std::max(std::fabs(m_SuspensionDistance * scale), WheelColliderDetail::kMinSize);
}

// Unlike the two sizes above, this keeps the sign of the stored distance and has no floor: -0.1 at
// scale -2 gives -0.2.
float WheelCollider::GetScaledForceAppPoint() const
{
    const Transform* transform = GetTransformPtr();
    const float scale = transform != nullptr ? transform->GetWorldScaleLossy().y : 1.0f;
    return m_ForceAppPointDistance * std::fabs(scale);
}

// True when the wheel has a slot and the body still has both its actor and its vehicle. The slot
// index alone is not enough, because the body can be gone while the index is still set.
bool WheelCollider::IsLive() const
{
    return m_WheelIndex != -1 && Body() != nullptr && Body()->GetActor() != nullptr && Body()->GetVehicle() != nullptr;
}

// The common guard of the accessors. It has to come before m_WheelIndex is cast to unsigned, where
// -1 would turn into a huge slot number.
physx::PxVehicleNoDrive* WheelCollider::LiveVehicle() const
{
    return IsLive() ? Body()->GetVehicle() : nullptr;
}

// PhysX does not allow wakeUp on an actor outside a scene or on a kinematic one, so both are
// filtered out. A missing body or actor is ignored.
void WheelCollider::WakeBody() const
{
    physx::PxRigidDynamic* actor = Body() != nullptr ? Body()->GetActor() : nullptr;
    if (actor != nullptr && actor->getScene() != nullptr &&
        (actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) == 0)
        actor->wakeUp();
}

// ---- creation and release

Rigidbody* WheelCollider::Body() const
{
    return m_Rigidbody.Get();
}

// Searches the own object first, then the parents from the nearest upwards. The ignored body is
// passed over but does not end the search, so one further up can still be found. Returns null when
// there is none.
Rigidbody* WheelCollider::FindWheelRigidbody(Rigidbody* ignored) const
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    Rigidbody* own = go->QueryComponent<Rigidbody>();
    if (own != nullptr && own != ignored)
        return own;
    const Transform* transform = go->QueryComponent<Transform>();
    for (const Transform* t = transform != nullptr ? transform->GetParent() : nullptr; t != nullptr; t = t->GetParent())
    {
        GameObject* parent = t->GetGameObjectPtr();
        Rigidbody* body = parent != nullptr ? parent->QueryComponent<Rigidbody>() : nullptr;
        if (body != nullptr && body != ignored)
            return body;
    }
    return nullptr;
}

void WheelCollider::CreateShape(Rigidbody* ignoredRigidbody)
{
    // Released before the search, so the old slot is given up even when no body is found for a new
    // one.
    if (m_WheelIndex != -1)
        ReleaseShape();
    if (FindWheelRigidbody(ignoredRigidbody) == nullptr)
    {
        LogMessage(WheelColliderDetail::kNoRigidbody, 0, "", 241, kLogModeScriptingWarning, GetInstanceID());
        return;
    }
    CreateWheel(ignoredRigidbody);
}

void WheelCollider::CreateWheel(Rigidbody* ignored)
{
    Rigidbody* body = FindWheelRigidbody(ignored);
    if (body == nullptr)
        return;
    body->CreateActor(true);
    // Set before the wheel is built, because UpdateWheelGeometry reaches the vehicle through
    // Body(). If the actor is missing, the wheel still does not count as live, as m_WheelIndex
    // stays -1.
    m_Rigidbody = PPtr<Rigidbody>(body);
    if (body->GetActor() == nullptr)
    {
        LogMessage(WheelColliderDetail::kCouldNotCreateActor, 0, "", 486, kLogModeError, GetInstanceID());
        return;
    }
    // A disabled slot is reused before the vehicle grows. With slots 0 to 3 and slot 1 released
    // earlier, the new wheel becomes wheel 1 and the vehicle keeps its four slots.
    if (physx::PxVehicleNoDrive* vehicle = body->GetVehicle())
        for (physx::PxU32 k = 0; k < vehicle->getNbWheels(); ++k)
            if (vehicle->mWheelsSimData.getIsWheelDisabled(k))
            {
                SetUpWheel(*body, *vehicle, static_cast<int>(k));
                VehicleManager::MarkVehicleDirty(body->GetVehicleIndex());
                return;
            }
    AddWheelToVehicle(*body);
}

// A kit vehicle has a fixed number of wheels, so one more wheel means a new vehicle of n + 1
// slots. The old wheels move over under their old indices, which keeps their m_WheelIndex valid,
// and the new wheel takes slot n. The old vehicle has to live until the end, as its data is read
// along the way.
void WheelCollider::AddWheelToVehicle(Rigidbody& body)
{
    using namespace WheelColliderDetail;
    physx::PxVehicleNoDrive* old = body.GetVehicle();
    const physx::PxU32 n = old != nullptr ? old->getNbWheels() : 0;
    // Tested before anything is allocated: a refused wheel leaves the body's vehicle and results
    // as they were, and its own index at -1.
    if (n >= physx::PX_MAX_NB_WHEELS)
    {
        LogMessage(kTooManyWheels, 0, "", 399, kLogModeError, GetInstanceID());
        return;
    }
    physx::PxVehicleNoDrive* vehicle = physx::PxVehicleNoDrive::allocate(n + 1);
    physx::PxWheelQueryResult* results = NewResults(n + 1);
    physx::PxWheelQueryResult* oldResults = body.GetWheelQueryResults();
    // The other wheels keep their last ground contact, so their queries do not change because a
    // neighbour was added.
    for (physx::PxU32 j = 0; j < n && oldResults != nullptr; ++j)
        results[j] = oldResults[j];
    // Read before SetVehicleIndex replaces it; RemoveVehicle below needs the old vehicle's index.
    const int oldIndex = body.GetVehicleIndex();
    // Has to precede SetUpWheel: the geometry code of the new and of the old wheels looks up the
    // vehicle on the body and must find the new one there.
    body.SetVehicle(vehicle, results);
    FreeWheelQueryResults(oldResults);
    body.SetVehicleIndex(VehicleManager::AddVehicle(vehicle, results, n + 1));
    m_WheelIndex = static_cast<int>(n);

    physx::PxVehicleWheelsSimData& data = vehicle->mWheelsSimData;
    // Lower bound for the divisor in the kit's longitudinal slip, which keeps slip from growing
    // without limit near standstill. It belongs to the vehicle and not to a wheel, so a new
    // vehicle needs it again.
    data.setMinLongSlipDenominator(4.0f);
    if (old != nullptr)
    {
        data.setTireLoadFilterData(old->mWheelsSimData.getTireLoadFilterData());
        // The copied filter data still carries the old vehicle's tag. Its upper 16 bits are
        // replaced and the lower 16 kept: for vehicle index 2 the tag is 0x00030000.
        const UInt32 tag = VehicleTag(body.GetVehicleIndex());
        for (physx::PxU32 j = 0; j < n; ++j)
        {
            data.copy(old->mWheelsSimData, j, j);
            // Has to be in place before SetUpWheel, whose sprung mass computation finds the other
            // wheels through this pointer and skips a slot without one.
            vehicle->mWheelsDynData.setUserData(j, old->mWheelsDynData.getUserData(j));
            physx::PxFilterData filter = old->mWheelsSimData.getSceneQueryFilterData(j);
            filter.word2 = tag | (filter.word2 & 0xFFFFu);
            data.setSceneQueryFilterData(j, filter);
        }
    }
    SetUpWheel(body, *vehicle, m_WheelIndex);
    // Takes over the finished wheel data, so it follows the copies and SetUpWheel.
    vehicle->setup(GetPhysicsSDK(), body.GetActor(), data);
    vehicle->setToRestState();
    // The rest state clears wheel rotation, so the old wheels get their speed and angle back after
    // it. Rolling wheels go on turning when a wheel is added. For the first wheel n is 0 and the
    // null old vehicle is not touched.
    for (physx::PxU32 j = 0; j < n; ++j)
    {
        vehicle->mWheelsDynData.setWheelRotationSpeed(j, old->mWheelsDynData.getWheelRotationSpeed(j));
        vehicle->mWheelsDynData.setWheelRotationAngle(j, old->mWheelsDynData.getWheelRotationAngle(j));
        vehicle->mWheelsDynData.setTireForceShaderData(j, old->mWheelsDynData.getTireForceShaderData(j));
    }
    // The vehicle keeps this address and not a copy of the curve. The friction member has to stay
    // in place for as long as the wheel holds its slot.
    vehicle->mWheelsDynData.setTireForceShaderData(n, &m_Friction.forward);
    vehicle->mWheelsDynData.setTireForceShaderFunction(&WheelTireForceFunction);
    if (old != nullptr)
    {
        // Last, since the loop above still reads from the old vehicle. It leaves the manager's
        // list before its memory is freed.
        VehicleManager::RemoveVehicle(old, oldIndex);
        old->free();
    }
}

// Fills slot index from the stored settings, both for a reused slot and for one in a new vehicle.
// The body must already hold this vehicle and its index, because the geometry and the filter tag
// are derived from them.
void WheelCollider::SetUpWheel(Rigidbody& body, physx::PxVehicleNoDrive& vehicle, int index)
{
    const physx::PxU32 k = static_cast<physx::PxU32>(index);
    physx::PxVehicleWheelsSimData& data = vehicle.mWheelsSimData;
    data.enableWheel(k);
    // Up to speed 5 the vehicle takes 5 substeps, above it 1. The setting is shared by the whole
    // vehicle, so setting up any wheel replaces what ConfigureVehicleSubsteps chose.
    data.setSubStepCount(5.0f, 5, 1);
    m_WheelIndex = index;

    const float d = GetScaledSuspensionDistance(), r = GetScaledRadius();
    const float t = m_SuspensionSpring.targetPosition;
    physx::PxVehicleSuspensionData suspension;
    suspension.mSpringStrength = m_SuspensionSpring.spring;
    suspension.mSpringDamperRate = m_SuspensionSpring.damper;
    // The target position splits the travel into a part above and a part below the rest point,
    // which add up to d. With d = 0.3 and t = 0.25, compression is 0.225 and droop 0.075; t = 1
    // puts the rest point at the top.
    suspension.mMaxCompression = d * (1 - t);
    suspension.mMaxDroop = d * t;
    // Holds the whole body's mass only until ComputeVehicleSprungMasses below writes this wheel's
    // share.
    suspension.mSprungMass = body.GetMass();
    data.setSuspensionData(k, suspension);

    physx::PxVehicleWheelData wheel;
    wheel.mRadius = r;
    wheel.mWidth = 0.1f;
    wheel.mMass = std::max(m_Mass, WheelColliderDetail::kMinMass);
    // Moment of inertia of a solid cylinder about its axle, m * r * r / 2: mass 20 and radius 0.5
    // give 2.5. Every change of mass or radius has to renew it.
    wheel.mMOI = 0.5f * wheel.mMass * r * r;
    // The stored damping rate reaches the kit through its setter only.
    wheel.mDampingRate = 0.25f;
    wheel.mMaxBrakeTorque = 1500.0f;
    wheel.mMaxHandBrakeTorque = 0;
    wheel.mMaxSteer = 0;
    wheel.mToeAngle = 0;
    data.setWheelData(k, wheel);

    physx::PxVehicleTireData tire;
    tire.mLatStiffX = 2.0f;
    tire.mLatStiffY = 17.90493f;
    tire.mLongitudinalStiffnessPerUnitGravity = 1000.0f;
    tire.mCamberStiffnessPerUnitGravity = 5.7295775f;
    data.setTireData(k, tire);
    data.setSuspTravelDirection(k, physx::PxVec3(0, -1, 0));
    // Needs the travel direction and m_WheelIndex set above, since it reads the one from the slot
    // named by the other.
    UpdateWheelGeometry();

    vehicle.mWheelsDynData.setUserData(k, this);
    // No shape on the actor stands for this wheel, so the kit has none to move along with it.
    data.setWheelShapeMapping(k, -1);
    // The collider's address travels in two filter words, the low half in word1 and the high half
    // in word3: 0x00007F1234567890 becomes 0x34567890 and 0x00007F12. The cast to Collider comes
    // first, as a base class pointer can differ from this.
    const uintptr_t identity = reinterpret_cast<uintptr_t>(static_cast<Collider*>(this));
    GameObject* go = GetGameObjectPtr();
    physx::PxFilterData filter;
    filter.word0 = go != nullptr ? go->GetLayer() : 0;
    filter.word1 = static_cast<physx::PxU32>(identity & 0xFFFFFFFFu);
    filter.word2 = VehicleTag(body.GetVehicleIndex());
    // Widened to 64 bits before the shift, because shifting a 32-bit uintptr_t by 32 is undefined.
    // On such a platform the word is 0.
    filter.word3 = static_cast<physx::PxU32>(static_cast<uint64_t>(identity) >> 32);
    data.setSceneQueryFilterData(k, filter);
    // A further wheel changes the load on the others too, so the shares are computed for the whole
    // vehicle.
    ComputeVehicleSprungMasses(vehicle, body.GetMass());
    vehicle.mWheelsDynData.setTireForceShaderData(k, &m_Friction.forward);
}

// Derives the wheel centre and the force points from the transforms and writes them to the slot as
// offsets from the body's centre of mass. It does nothing when the body, the vehicle, the slot or
// a transform is missing.
void WheelCollider::UpdateWheelGeometry()
{
    physx::PxVehicleNoDrive* vehicle = Body() != nullptr ? Body()->GetVehicle() : nullptr;
    const Transform* own = GetTransformPtr();
    const Transform* bodyTransform = Body() != nullptr ? Body()->GetGameObject().QueryComponent<Transform>() : nullptr;
    if (vehicle == nullptr || m_WheelIndex < 0 || own == nullptr || bodyTransform == nullptr)
        return;
    const physx::PxU32 k = static_cast<physx::PxU32>(m_WheelIndex);
    physx::PxVehicleWheelsSimData& data = vehicle->mWheelsSimData;
    const float d = GetScaledSuspensionDistance(), r = GetScaledRadius(), f = GetScaledForceAppPoint();
    const float t = m_SuspensionSpring.targetPosition;
    // The matrices without scale match the kit's actor, which has none. Scale still counts where
    // it belongs, in the wheel's own TransformPoint and in the scaled sizes.
    const Vector3f centerOfMass =
        bodyTransform->GetLocalToWorldMatrixNoScale().MultiplyPoint3(Body()->GetCenterOfMass());
    const Vector3f top = own->TransformPoint(m_Center);
    // Transformed as a direction, not as a point: the difference of two world points must be
    // rotated into the body's frame without its translation.
    const Vector3f local = bodyTransform->GetWorldToLocalMatrixNoScale().MultiplyVector3(top - centerOfMass);
    const Vector3f travel = WheelColliderDetail::FromKit(data.getSuspTravelDirection(k));
    // The transformed m_Center is the position at full compression; the rest position lies d * (1
    // - t) further along the travel. With d = 0.3, t = 0.5 and travel (0, -1, 0), the centre is
    // 0.15 below it.
    const Vector3f centre = local + travel * (d * (1 - t));
    // With f = 0 the forces act at the bottom of the wheel, and a larger f moves the point up. For
    // r = 0.5 and f = 0.1 it lies 0.4 below the wheel centre.
    const Vector3f forcePoint = centre + travel * (r - f);
    data.setWheelCentreOffset(k, WheelColliderDetail::ToKit(centre));
    data.setTireForceAppPointOffset(k, WheelColliderDetail::ToKit(forcePoint));
    data.setSuspForceAppPointOffset(k, WheelColliderDetail::ToKit(forcePoint));
}

// Splits the total mass among the enabled wheels that have a component behind them. The compact
// arrays hold just those wheels, and indices leads back from an array position to the slot.
void WheelCollider::ComputeVehicleSprungMasses(physx::PxVehicleNoDrive& vehicle, float totalMass)
{
    physx::PxVec3 offsets[physx::PX_MAX_NB_WHEELS];
    int indices[physx::PX_MAX_NB_WHEELS];
    physx::PxU32 m = 0;
    for (physx::PxU32 j = 0; j < vehicle.getNbWheels() && m < physx::PX_MAX_NB_WHEELS; ++j)
    {
        if (vehicle.mWheelsSimData.getIsWheelDisabled(j))
            continue;
        WheelCollider* wheel = static_cast<WheelCollider*>(vehicle.mWheelsDynData.getUserData(j));
        if (wheel == nullptr)
            continue;
        // Refreshed first, so that the split does not rest on the offset of a wheel that has moved
        // since.
        wheel->UpdateWheelGeometry();
        offsets[m] = vehicle.mWheelsSimData.getWheelCentreOffset(j);
        indices[m] = wheel->m_WheelIndex;
        ++m;
    }
    // Without a wheel there is nothing to split, and the equal share below would divide by zero.
    if (m == 0)
        return;
    float masses[physx::PX_MAX_NB_WHEELS];
    // The offsets are relative to the centre of mass, which is why that is passed as the origin.
    // The 1 selects y as the axis of gravity.
    physx::PxVehicleComputeSprungMasses(m, offsets, physx::PxVec3(0, 0, 0), totalMass, 1, masses);
    // Wheels that do not surround the centre of mass can balance it only with negative loads. The
    // whole result is then replaced by equal shares, so the sum stays right: 1200 on four wheels
    // gives 300 each.
    if (std::any_of(masses, masses + m, [](float mass) { return mass < 0; }))
        std::fill(masses, masses + m, totalMass / static_cast<float>(m));
    for (physx::PxU32 i = 0; i < m; ++i)
    {
        if (indices[i] < 0 || static_cast<physx::PxU32>(indices[i]) >= vehicle.getNbWheels())
            continue;
        physx::PxVehicleSuspensionData suspension = vehicle.mWheelsSimData.getSuspensionData(indices[i]);
        // A wheel that carries nothing still gets a positive mass.
        suspension.mSprungMass = std::max(masses[i], WheelColliderDetail::kMinMass);
        vehicle.mWheelsSimData.setSuspensionData(indices[i], suspension);
    }
}

// Gives up the slot but leaves the vehicle's size alone, so the other wheels keep their indices
// and CreateWheel can hand the slot out again. A second call changes nothing, as the index is then
// -1.
void WheelCollider::ReleaseShape()
{
    if (m_WheelIndex != -1)
    {
        physx::PxVehicleNoDrive* vehicle = Body() != nullptr ? Body()->GetVehicle() : nullptr;
        if (vehicle != nullptr && static_cast<physx::PxU32>(m_WheelIndex) < vehicle->getNbWheels())
        {
            const physx::PxU32 k = static_cast<physx::PxU32>(m_WheelIndex);
            // Cleared so that ComputeVehicleSprungMasses and later vehicle copies no longer meet a
            // pointer to this component.
            vehicle->mWheelsDynData.setUserData(k, nullptr);
            vehicle->mWheelsSimData.disableWheel(k);
            vehicle->mWheelsSimData.setSceneQueryFilterData(k, physx::PxFilterData());
            bool allDisabled = true;
            for (physx::PxU32 j = 0; j < vehicle->getNbWheels(); ++j)
                allDisabled = allDisabled && vehicle->mWheelsSimData.getIsWheelDisabled(j);
            if (allDisabled)
            {
                // The index and the results are still read from the body here, so its fields are
                // cleared only after the vehicle has left the manager and both blocks are freed.
                VehicleManager::RemoveVehicle(vehicle, Body()->GetVehicleIndex());
                vehicle->free();
                // The results go with the last vehicle that wrote into them.
                FreeWheelQueryResults(Body()->GetWheelQueryResults());
                Body()->SetVehicle(nullptr, nullptr);
                Body()->SetVehicleIndex(-1);
            }
        }
    }
    m_WheelIndex = -1;
    m_Rigidbody = PPtr<Rigidbody>();
}

// A wheel that already has a slot is left as it is, with its rotation and contact state.
void WheelCollider::EnsureShape()
{
    if (m_WheelIndex != -1)
        return;
    CreateShapeIfActive(nullptr);
}

void WheelCollider::OnTransformChanged(int changeMask)
{
    Rigidbody* body = Body();
    // With this bit only the body search matters: the wheel is rebuilt when a different rigidbody
    // is now the nearest, and kept otherwise. The other bits are not looked at in that case.
    if ((changeMask & 0x80) != 0)
    {
        if (body != FindWheelRigidbody(nullptr))
            CreateShapeIfActive(nullptr);
        return;
    }
    if (body == nullptr || m_WheelIndex == -1 || body->GetVehicle() == nullptr)
        return;
    physx::PxVehicleNoDrive& vehicle = *body->GetVehicle();
    UpdateWheelGeometry();
    ComputeVehicleSprungMasses(vehicle, body->GetMass());
    // Travel limits, radius and inertia depend on the scale and are renewed only with this bit.
    // SetCenter passes 0x3, which contains neither bit, and so refreshes just the offsets and the
    // sprung masses.
    if ((changeMask & 0x8) != 0)
    {
        UpdateSuspensionTravel();
        const physx::PxU32 k = static_cast<physx::PxU32>(m_WheelIndex);
        physx::PxVehicleWheelData wheel = vehicle.mWheelsSimData.getWheelData(k);
        const float r = GetScaledRadius();
        wheel.mRadius = r;
        wheel.mMOI = 0.5f * wheel.mMass * r * r;
        vehicle.mWheelsSimData.setWheelData(k, wheel);
    }
    WakeBody();
}

void WheelCollider::OnLayersChanged()
{
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    GameObject* go = GetGameObjectPtr();
    if (vehicle == nullptr || go == nullptr)
        return;
    const physx::PxU32 k = static_cast<physx::PxU32>(m_WheelIndex);
    // Read, changed and written back, so that the collider's address and the vehicle tag in the
    // other words survive.
    physx::PxFilterData filter = vehicle->mWheelsSimData.getSceneQueryFilterData(k);
    filter.word0 = go->GetLayer();
    vehicle->mWheelsSimData.setSceneQueryFilterData(k, filter);
}

// ---- setters

void WheelCollider::UpdateSuspensionTravel()
{
    physx::PxVehicleNoDrive& vehicle = *Body()->GetVehicle();
    const physx::PxU32 k = static_cast<physx::PxU32>(m_WheelIndex);
    const float d = GetScaledSuspensionDistance(), t = m_SuspensionSpring.targetPosition;
    physx::PxVehicleSuspensionData suspension = vehicle.mWheelsSimData.getSuspensionData(k);
    suspension.mMaxCompression = d * (1 - t);
    suspension.mMaxDroop = d * t;
    vehicle.mWheelsSimData.setSuspensionData(k, suspension);
}

// The short form of UpdateWheelGeometry for changes that leave the wheel centre in place, namely
// radius and force point distance. It builds on the centre offset stored in the slot, which must
// be current, and like UpdateSuspensionTravel it needs a live wheel.
void WheelCollider::UpdateForcePoints()
{
    physx::PxVehicleNoDrive& vehicle = *Body()->GetVehicle();
    const physx::PxU32 k = static_cast<physx::PxU32>(m_WheelIndex);
    physx::PxVehicleWheelsSimData& data = vehicle.mWheelsSimData;
    const physx::PxVec3 point =
        data.getWheelCentreOffset(k) + data.getSuspTravelDirection(k) * (GetScaledRadius() - GetScaledForceAppPoint());
    data.setTireForceAppPointOffset(k, point);
    data.setSuspForceAppPointOffset(k, point);
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (IsLive())
        OnTransformChanged(0x3);
}

void WheelCollider::SetRadius(float radius)
{
    // Cleaned before the comparison, so a repeated bad value counts as no change: -1 is stored as
    // 0 once, and the next -1 returns early.
    radius = WheelColliderDetail::NonNegativeFinite(radius);
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    if (vehicle == nullptr)
        return;
    UpdateForcePoints();
    const physx::PxU32 k = static_cast<physx::PxU32>(m_WheelIndex);
    physx::PxVehicleWheelData wheel = vehicle->mWheelsSimData.getWheelData(k);
    const float r = GetScaledRadius();
    wheel.mRadius = r;
    wheel.mMOI = 0.5f * wheel.mMass * r * r;
    vehicle->mWheelsSimData.setWheelData(k, wheel);
    WakeBody();
}

void WheelCollider::SetSuspensionSpring(const WheelSuspensionSpring& value)
{
    WheelSuspensionSpring spring = value;
    // Clamped before the comparison: a target of 1.5 is stored as 1, and the same call again
    // changes nothing.
    spring.targetPosition = WheelColliderDetail::ClampTarget(spring.targetPosition);
    if (spring.spring == m_SuspensionSpring.spring && spring.damper == m_SuspensionSpring.damper &&
        spring.targetPosition == m_SuspensionSpring.targetPosition)
        return;
    m_SuspensionSpring = spring;
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    if (vehicle == nullptr)
        return;
    // The target position also moves the rest point of the wheel centre, not only the travel
    // limits.
    UpdateWheelGeometry();
    const physx::PxU32 k = static_cast<physx::PxU32>(m_WheelIndex);
    physx::PxVehicleSuspensionData suspension = vehicle->mWheelsSimData.getSuspensionData(k);
    suspension.mSpringStrength = spring.spring;
    suspension.mSpringDamperRate = spring.damper;
    vehicle->mWheelsSimData.setSuspensionData(k, suspension);
    // Reads the slot's data anew, so it has to follow the write above to keep the new spring and
    // damper.
    UpdateSuspensionTravel();
    WakeBody();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    distance = WheelColliderDetail::NonNegativeFinite(distance);
    if (distance == m_SuspensionDistance)
        return;
    m_SuspensionDistance = distance;
    if (LiveVehicle() == nullptr)
        return;
    // The distance enters both the wheel centre and the travel limits, so both are renewed.
    UpdateWheelGeometry();
    UpdateSuspensionTravel();
    WakeBody();
}

void WheelCollider::SetForceAppPointDistance(float distance)
{
    // Neither clamped nor limited in sign, in contrast to the radius and the suspension distance.
    if (distance == m_ForceAppPointDistance)
        return;
    m_ForceAppPointDistance = distance;
    if (LiveVehicle() == nullptr)
        return;
    UpdateForcePoints();
    WakeBody();
}

void WheelCollider::SetMass(float mass)
{
    mass = std::max(mass, WheelColliderDetail::kMinMass);
    if (mass == m_Mass)
        return;
    m_Mass = mass;
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    if (vehicle == nullptr)
        return;
    const physx::PxU32 k = static_cast<physx::PxU32>(m_WheelIndex);
    physx::PxVehicleWheelData wheel = vehicle->mWheelsSimData.getWheelData(k);
    wheel.mMass = mass;
    // The inertia follows the mass: 40 at a scaled radius of 0.5 gives 5.
    wheel.mMOI = 0.5f * mass * GetScaledRadius() * GetScaledRadius();
    vehicle->mWheelsSimData.setWheelData(k, wheel);
    WakeBody();
}

void WheelCollider::SetWheelDampingRate(float rate)
{
    rate = std::max(rate, WheelColliderDetail::kMinDampingRate);
    if (rate == m_WheelDampingRate)
        return;
    m_WheelDampingRate = rate;
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    if (vehicle == nullptr)
        return;
    const physx::PxU32 k = static_cast<physx::PxU32>(m_WheelIndex);
    physx::PxVehicleWheelData wheel = vehicle->mWheelsSimData.getWheelData(k);
    wheel.mDampingRate = rate;
    vehicle->mWheelsSimData.setWheelData(k, wheel);
    WakeBody();
}

namespace WheelColliderDetail
{
// Exact comparison without tolerance, so even the smallest change of a field reaches the setter's
// store.
bool SameCurve(const WheelFrictionCurve& a, const WheelFrictionCurve& b)
{
    return a.extremumSlip == b.extremumSlip && a.extremumValue == b.extremumValue &&
           a.asymptoteSlip == b.asymptoteSlip && a.asymptoteValue == b.asymptoteValue && a.stiffness == b.stiffness;
}
} // namespace WheelColliderDetail

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (WheelColliderDetail::SameCurve(curve, m_Friction.forward))
        return;
    // Storing is enough, as the tyre function reads this member through the slot's shader data.
    // The body is woken so that one at rest reacts to the new grip.
    m_Friction.forward = curve;
    if (IsLive())
        WakeBody();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (WheelColliderDetail::SameCurve(curve, m_Friction.sideways))
        return;
    // The shader data points at the forward curve and the sideways one is read right behind it, so
    // the two members must stay adjacent and in this order.
    m_Friction.sideways = curve;
    if (IsLive())
        WakeBody();
}

void WheelCollider::SetMotorTorque(float torque)
{
    // The torque is not kept in the component: without a live wheel it is dropped, and the getter
    // then returns 0.
    if (physx::PxVehicleNoDrive* vehicle = LiveVehicle())
    {
        vehicle->setDriveTorque(static_cast<physx::PxU32>(m_WheelIndex), torque);
        WakeBody();
    }
}

float WheelCollider::GetMotorTorque() const
{
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    return vehicle != nullptr ? vehicle->getDriveTorque(static_cast<physx::PxU32>(m_WheelIndex)) : 0.0f;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (physx::PxVehicleNoDrive* vehicle = LiveVehicle())
    {
        vehicle->setBrakeTorque(static_cast<physx::PxU32>(m_WheelIndex), torque);
        WakeBody();
    }
}

float WheelCollider::GetBrakeTorque() const
{
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    return vehicle != nullptr ? vehicle->getBrakeTorque(static_cast<physx::PxU32>(m_WheelIndex)) : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    if (vehicle == nullptr)
        return;
    // NaN becomes 0 and larger angles stop at a full turn, so 400 turns into 360.
    float a = std::isnan(degrees) ? 0.0f : std::clamp(degrees, -360.0f, 360.0f);
    if (std::fabs(a) < 0.00001f)
        a = 0;
    // Degrees to radians: 90 / 360 * 2 * pi = 1.5708. GetSteerAngle reverses this and gives 90
    // again.
    vehicle->setSteerAngle(static_cast<physx::PxU32>(m_WheelIndex), a / 360.0f * 2.0f * WheelColliderDetail::kPi);
    WakeBody();
}

float WheelCollider::GetSteerAngle() const
{
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    return vehicle != nullptr ? vehicle->getSteerAngle(static_cast<physx::PxU32>(m_WheelIndex)) * 0.5f /
                                    WheelColliderDetail::kPi * 360.0f
                              : 0.0f;
}

float WheelCollider::GetRpm() const
{
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    // From radians per second to turns per minute: 10 / 6.2831855 * 60 is about 95.5.
    return vehicle != nullptr ? vehicle->mWheelsDynData.getWheelRotationSpeed(static_cast<physx::PxU32>(m_WheelIndex)) /
                                    6.2831855f * 60.0f
                              : 0.0f;
}

float WheelCollider::GetSprungMass() const
{
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    return vehicle != nullptr
               ? vehicle->mWheelsSimData.getSuspensionData(static_cast<physx::PxU32>(m_WheelIndex)).mSprungMass
               : 0.0f;
}

bool WheelCollider::IsGrounded() const
{
    if (!IsLive() || Body()->GetWheelQueryResults() == nullptr)
        return false;
    return !Body()->GetWheelQueryResults()[m_WheelIndex].isInAir;
}

// Returns false and leaves hit untouched when the wheel is not live, has no results or its tyre
// touches no shape.
bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    if (!IsLive() || Body()->GetWheelQueryResults() == nullptr)
        return false;
    const physx::PxWheelQueryResult& result = Body()->GetWheelQueryResults()[m_WheelIndex];
    if (result.tireContactShape == nullptr)
        return false;
    using WheelColliderDetail::FromKit;
    hit.point = FromKit(result.tireContactPoint);
    hit.normal = FromKit(result.tireContactNormal);
    hit.forwardDir = FromKit(result.tireLongitudinalDir);
    hit.sidewaysDir = FromKit(result.tireLateralDir);
    hit.force = result.suspSpringForce;
    hit.forwardSlip = result.longitudinalSlip;
    hit.sidewaysSlip = result.lateralSlip;
    // Relies on the userData of touched shapes holding a Collider pointer, as the cast from void
    // cannot check it.
    hit.collider = static_cast<Collider*>(result.tireContactShape->userData);
    return true;
}

// Without a body or its transform both outputs keep the caller's values.
void WheelCollider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    if (Body() == nullptr)
        return;
    const Transform* bodyTransform = Body()->GetGameObject().QueryComponent<Transform>();
    if (bodyTransform == nullptr)
        return;
    // A wheel whose body has no vehicle slot for it sits at the body's pose.
    Vector3f localPosition(0, 0, 0);
    Quaternionf localRotation = Quaternionf::identity;
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    if (vehicle != nullptr)
    {
        const physx::PxU32 k = static_cast<physx::PxU32>(m_WheelIndex);
        const physx::PxWheelQueryResult* results = Body()->GetWheelQueryResults();
        // Without results the wheel is taken as unsteered and at its rest position.
        const float jounce = results != nullptr ? results[k].suspJounce : 0.0f;
        const float a = results != nullptr ? results[k].steerAngle : 0.0f;
        const float b = vehicle->mWheelsDynData.getWheelRotationAngle(k);
        const physx::PxVehicleWheelsSimData& data = vehicle->mWheelsSimData;
        // Compression moves the wheel against the travel direction: an offset of -0.15 in y with a
        // jounce of 0.05 gives -0.10. The centre of mass is added because the stored offset is
        // measured from it.
        localPosition =
            WheelColliderDetail::FromKit(data.getWheelCentreOffset(k) - data.getSuspTravelDirection(k) * jounce) +
            Body()->GetCenterOfMass();
        // The product of a steer turn a about y and a roll b about x, with the roll applied first.
        // For b = 0 and a = 90 degrees it is (0, 0.7071, 0, 0.7071).
        localRotation = Quaternionf(std::cos(a / 2) * std::sin(b / 2), std::sin(a / 2) * std::cos(b / 2),
                                    -std::sin(a / 2) * std::sin(b / 2), std::cos(a / 2) * std::cos(b / 2));
    }
    position = bodyTransform->GetLocalToWorldMatrixNoScale().MultiplyPoint3(localPosition);
    rotation = bodyTransform->GetRotation() * localRotation;
}

// Acts on the whole vehicle, whichever wheel it is called on. A wheel that is not live returns
// silently, even with bad arguments.
void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold)
{
    physx::PxVehicleNoDrive* vehicle = LiveVehicle();
    if (vehicle == nullptr)
        return;
    // All three must be above zero, which also keeps the casts to unsigned valid. Otherwise an
    // error is logged and the earlier setting stays.
    if (speedThreshold > 0 && stepsBelowThreshold > 0 && stepsAboveThreshold > 0)
        vehicle->mWheelsSimData.setSubStepCount(speedThreshold, static_cast<physx::PxU32>(stepsBelowThreshold),
                                                static_cast<physx::PxU32>(stepsAboveThreshold));
    else
        LogMessage(WheelColliderDetail::kInvalidSubsteps, 0, "", 1249, kLogModeError, GetInstanceID());
}

// Stores the settings only; the slot index and the body link are found anew when the wheel is
// created. Names and order make up the stored form, so a change here affects existing data.
template <class TransferFunction> void WheelCollider::Transfer(TransferFunction& transfer)
{
    // A wheel stores neither a material nor a trigger flag.
    Dazaz::Component::Transfer(transfer);
    // The vector's node flag belongs to the type tree only.
    constexpr int centerFlags = std::is_same_v<TransferFunction, TypeTreeBuildTransfer> ? 0x200000 : 0;
    transfer.Transfer(AsStored(m_Center), "m_Center", centerFlags);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(static_cast<WheelColliderDetail::StoredSpring&>(m_SuspensionSpring), "m_SuspensionSpring");
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance");
    transfer.Transfer(m_ForceAppPointDistance, "m_ForceAppPointDistance");
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_WheelDampingRate, "m_WheelDampingRate");
    transfer.Transfer(m_Friction.forward, "m_ForwardFriction");
    transfer.Transfer(m_Friction.sideways, "m_SidewaysFriction");
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)
