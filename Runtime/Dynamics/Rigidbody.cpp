/*
 * Keeps a PhysX dynamic actor in step with a game object's stored body settings. The fields hold
 * the wanted values and m_Actor holds the live ones, so most setters write the field and then push
 * it to the actor if there is one. CreateActor builds or rebuilds the actor in or out of the
 * scene, ReleaseActor tears it down, and AwakeAfterLoad runs the whole sequence: actor, settings,
 * pose, colliders, mass, registration. Changes to shapes, constraints or mass meet in
 * UpdateMassDistribution, which recomputes what the user has not set by hand. Transform changes
 * come in through OnTransformChanged, and forces pass through ConvertForceMode or KitForceMode on
 * their way to the kit.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/modules/IVehicles.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/physics/PxVehicle.h"

IMPLEMENT_REGISTER_CLASS(Rigidbody, 54, kClassSealed);

namespace RigidbodyDetail
{
// The lower bound stays above zero because PhysX reads a mass of 0 as infinite, which would make
// the body immovable.
constexpr float kMinMass = 1e-7f;
constexpr float kMaxMass = 1e9f;
constexpr const char* kNonUnitRotation = "Rotation quaternions must be unit length.";
constexpr const char* kBadInertia = "Inertia tensor must be larger then zero in all coordinates.";

inline physx::PxVec3 ToKit(const Vector3f& v)
{
    return physx::PxVec3(v.x, v.y, v.z);
}
inline physx::PxQuat ToKit(const Quaternionf& q)
{
    return physx::PxQuat(q.x, q.y, q.z, q.w);
}
inline Vector3f FromKit(const physx::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
inline Quaternionf FromKit(const physx::PxQuat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// Every collider of the actor's shapes.
std::vector<Collider*> CollidersOf(physx::PxRigidActor& actor)
{
    // getShapes fills a buffer the caller supplies, so the vector is sized from getNbShapes first.
    // The result is a snapshot: callers may release or rebuild shapes while walking it without
    // disturbing the loop.
    std::vector<physx::PxShape*> shapes(actor.getNbShapes());
    if (!shapes.empty())
        actor.getShapes(shapes.data(), static_cast<physx::PxU32>(shapes.size()));
    std::vector<Collider*> colliders;
    // A shape without userData has no collider behind it and is skipped, so the result can be
    // shorter than the shape count.
    for (physx::PxShape* shape : shapes)
        if (shape->userData != nullptr)
            colliders.push_back(static_cast<Collider*>(shape->userData));
    return colliders;
}

// Colliders at and below transform that should sit on body but do not yet.
void AttachCollidersBelow(Transform& transform, Rigidbody& body)
{
    GameObject& go = transform.GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Dazaz::Component* component = go.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->Is<Collider>())
            continue;
        Collider* collider = static_cast<Collider*>(component);
        // Both tests are needed. The first leaves alone colliders that resolve to some other body,
        // such as one nested further down; the second leaves alone those already on this body, so
        // a repeated call does no work.
        if (collider->FindAttachedRigidbody(nullptr) == &body && collider->GetAttachedRigidbody() != &body)
        {
            // The old shape has to go before the new one is made, as it still belongs to whatever
            // the collider was attached to until now.
            collider->ReleaseShape();
            collider->CreateShapeIfActive(nullptr);
        }
    }
    // The walk goes on through children that carry a body of their own; the test on each collider
    // decides, not the position in the tree.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        AttachCollidersBelow(transform.GetChild(i), body);
}

// Takes the first node off until the head points at itself again. It ends because Unlink moves
// head.next on each pass. A null next means a head that is not part of a ring, and counts as
// empty.
void UnlinkNonConvex(ListNode<Collider>& head)
{
    while (head.next != nullptr && head.next != &head)
        head.next->Unlink();
}

// Copies the owners out of the linked list, so that SetIsKinematic can have the colliders rebuild
// their shapes without following links that may change under it.
std::vector<Collider*> NonConvexOwners(ListNode<Collider>& head)
{
    std::vector<Collider*> owners;
    for (ListNode<Collider>* it = head.next; it != nullptr && it != &head; it = it->next)
        owners.push_back(it->owner);
    return owners;
}
} // namespace RigidbodyDetail

// The list head must be made into a ring before any collider links to it, and ApplyDefaults gives
// the remaining settings their values, so a body is usable before anything is loaded into it.
Rigidbody::Rigidbody(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_ManagerLink(this), m_Actor(nullptr), m_InterpolationRecord(nullptr), m_Vehicle(nullptr),
      m_WheelQueryResults(nullptr), m_VehicleIndex(-1)
{
    m_NonConvexMeshColliders.InitializeAsHead();
    ApplyDefaults();
}

// The actor is not released here: CleanupBeforeDestroy does that earlier, while the colliders can
// still be reached. What is left is to detach the collider nodes, which would otherwise point into
// a dead list head, and to free the two owned buffers.
Rigidbody::~Rigidbody()
{
    RigidbodyDetail::UnlinkNonConvex(m_NonConvexMeshColliders);
    m_NonConvexMeshColliders.Unlink();
    DeleteWithLabel(m_InterpolationRecord, kMemPhysics);
    FreeWheelQueryResults(m_WheelQueryResults);
}

void Rigidbody::MarkVehicleDirty()
{
    // An index of -1 means the body has no vehicle, which is how the constructor leaves it.
    if (m_VehicleIndex != -1)
        if (IVehicles* vehicles = GetVehiclesModule())
            vehicles->MarkVehicleDirty(m_VehicleIndex);
}

void Rigidbody::UpdateVehicleMass()
{
    if (m_Vehicle != nullptr)
        if (IVehicles* vehicles = GetVehiclesModule())
            vehicles->SetVehicleMass(*m_Vehicle, m_Mass);
}

// Collider nodes go in straight after the head, so the newest comes first. The guard keeps the
// head from being inserted after itself, which would break the ring.
void Rigidbody::AddNonConvexMeshCollider(ListNode<Collider>& node)
{
    if (&node != &m_NonConvexMeshColliders)
        node.InsertAfter(m_NonConvexMeshColliders);
}

// Writes fields and leaves the actor untouched, so it suits a body that has none. The two
// m_Applied fields must start equal to the wanted values, because their setters return early on a
// match.
void Rigidbody::ApplyDefaults()
{
    m_Mass = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    m_InScene = false;
    m_AutomaticInertia = true;
    m_AutomaticCenterOfMass = true;
    m_UseGravity = true;
    m_IsKinematic = false;
    m_Constraints = 0;
    m_CollisionDetection = 0;
    m_AppliedCollisionDetection = 0;
    m_DetectCollisions = true;
    m_AppliedDetectCollisions = true;
    m_Interpolate = 0;
    m_StateFlags = 0;
}

void Rigidbody::InitializeClass()
{
    RegisterMessageHandler<&Rigidbody::OnTransformChanged>(kOnTransformChanged);
    RegisterMessageHandler<&Rigidbody::OnAnimatorMoveBuiltin>(kOnAnimatorMoveBuiltin,
                                                              GetPlainTypeRecord(kPlainTypeRootMotionData));
}

template <class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Version 2 replaced the single freeze flag of version 1 with a bit mask. The order of the
    // calls below is the stored layout, so a field added or moved needs a new version.
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // The flags and the one-byte interpolation mode leave the stream off a word boundary; the
    // padding restores it before the integers that follow.
    transfer.Align();
    if (transfer.IsStoredVersion(1))
    {
        bool freezeRotation = false;
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
        // An old file with the flag set becomes the mask kFreezeRotation, the same bits
        // SetFreezeRotation(true) adds; with the flag clear the mask is 0.
        m_Constraints = freezeRotation ? kFreezeRotation : 0;
    }
    else
        transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored mass past what the setter allows (or NaN) would reach the kit
    // unchecked: it is replaced as the setter would, and the file named.
    if (std::isnan(m_Mass) || m_Mass > RigidbodyDetail::kMaxMass)
    {
        const float kept = std::isnan(m_Mass) ? 1.0f : RigidbodyDetail::kMaxMass;
        ReportStoredValue(*this, "m_Mass",
                          FormatString("%g is not a mass (at most %g); %g is used", double(m_Mass),
                                       double(RigidbodyDetail::kMaxMass), double(kept)));
        m_Mass = kept;
    }
    // Zero and negative masses end up here and become 1e-7. The NaN case must be dealt with before
    // this line, since std::max returns its first argument when the comparison fails and would
    // hand the NaN back.
    m_Mass = std::max(m_Mass, RigidbodyDetail::kMinMass);
    // Damping that is not finite, or negative (which speeds a body up every
    // step), takes the default.
    const StoredValueSite site(*this);
    m_Drag = StoredValueCheck::Check(site, "m_Drag", m_Drag, StoredValueContract::AtLeast(0), 0.0f);
    m_AngularDrag =
        StoredValueCheck::Check(site, "m_AngularDrag", m_AngularDrag, StoredValueContract::AtLeast(0), 0.05f);
    // Modes past the known ones would switch continuous detection on without
    // its filter bits, or interpolate as no mode does.
    m_CollisionDetection = StoredValueCheck::Check(site, "m_CollisionDetection", m_CollisionDetection,
                                                   StoredValueContract::Between(0, 2), 0);
    // The mode is widened to int for the check and narrowed again after it. That loses nothing,
    // since the value is by then between 0 and 2.
    m_Interpolate = static_cast<UInt8>(
        StoredValueCheck::Check(site, "m_Interpolate", int(m_Interpolate), StoredValueContract::Between(0, 2), 0));
}

// ---- actor life cycle

void Rigidbody::CreateActor(bool addToScene)
{
    using namespace RigidbodyDetail;
    // Nothing to do when an actor exists and is already where it is wanted. An actor on the wrong
    // side is rebuilt below instead of being moved.
    if (m_Actor != nullptr && m_InScene == addToScene)
        return;
    physx::PxPhysics* physics = GetPhysicsSDK();
    physx::PxScene* scene = GetDynamicsScene();
    if (physics == nullptr || scene == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The new actor is made before the old one is touched, so if the kit cannot supply one the
    // body keeps the actor it had.
    physx::PxRigidDynamic* actor = physics->createRigidDynamic(physx::PxTransform());
    if (actor == nullptr)
        return;
    if (manager != nullptr)
    {
        actor->setSolverIterationCounts(static_cast<physx::PxU32>(manager->GetDefaultSolverIterations()),
                                        static_cast<physx::PxU32>(manager->GetDefaultSolverVelocityIterations()));
        actor->setSleepThreshold(manager->GetSleepThreshold());
    }
    actor->userData = this;
    // Continuous detection is set on the new actor directly. SetCollisionDetectionMode further
    // down may return early, as ReleaseActor marks the wanted mode as applied.
    actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_CCD, m_CollisionDetection != 0);

    if (m_Actor != nullptr)
    {
        physx::PxRigidDynamic& old = *m_Actor;
        // Everything that lives in the kit and not in a field is read out now, because
        // ReleaseActor frees the old actor and the reference is dead after it.
        const physx::PxTransform massPose = old.getCMassLocalPose();
        const physx::PxVec3 inertia = old.getMassSpaceInertiaTensor();
        const Vector3f velocity = FromKit(old.getLinearVelocity());
        const Vector3f angular = FromKit(old.getAngularVelocity());
        physx::PxU32 positionIters = 0, velocityIters = 0;
        old.getSolverIterationCounts(positionIters, velocityIters);
        const float sleep = old.getSleepThreshold();
        const float maxAngular = old.getMaxAngularVelocity();
        const float maxDepenetration = old.getMaxDepenetrationVelocity();
        ReleaseActor(true);
        // Changed after ReleaseActor and not before, since that call uses m_InScene to decide
        // whether the old actor has to be taken out of the scene.
        m_InScene = addToScene;
        m_Actor = actor;
        // Values set by hand are carried over; automatic ones are left for UpdateMassDistribution
        // to work out again. The setters used here also turn the automatic flags off, which is why
        // they run just when the flag is off already.
        if (!m_AutomaticInertia)
        {
            SetInertiaTensorRotation(FromKit(massPose.q));
            SetInertiaTensor(FromKit(inertia));
        }
        if (!m_AutomaticCenterOfMass)
            SetCenterOfMass(FromKit(massPose.p));
        // Velocities are restored while the new actor is still dynamic, because PhysX does not
        // accept them on a kinematic one. SetIsKinematic must therefore stay below these two
        // calls.
        SetVelocity(velocity);
        SetAngularVelocity(angular);
        actor->setSolverIterationCounts(std::clamp<physx::PxU32>(positionIters, 1, 255),
                                        std::clamp<physx::PxU32>(velocityIters, 1, 255));
        actor->setSleepThreshold(sleep);
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
        actor->setMaxAngularVelocity(maxAngular);
        actor->setMaxDepenetrationVelocity(maxDepenetration);
    }
    else
    {
        m_InScene = addToScene;
        m_Actor = actor;
        // A first actor carries no shapes yet, so it gets a unit inertia as a start.
        // AwakeAfterLoad calls UpdateMassDistribution once the colliders are attached.
        actor->setMassSpaceInertiaTensor(physx::PxVec3(1, 1, 1));
        actor->setMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        actor->setActorFlag(physx::PxActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
        actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, m_IsKinematic);
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    if (addToScene)
    {
        // The actor joins the scene fully configured. The message mask is then applied again,
        // because the contact report bits sit on the shapes and not on the body.
        scene->addActor(*actor);
        if (GameObject* go = GetGameObjectPtr())
            OnMessageMaskChanged(go->GetSupportedMessages());
    }
    UpdateInterpolationRegistration();
}

// Takes the actor apart in a fixed order: wheels, colliders, scene, actor. With recreateColliders
// the same colliders are asked for new shapes afterwards. CreateActor passes true,
// CleanupBeforeDestroy passes false.
void Rigidbody::ReleaseActor(bool recreateColliders)
{
    // Done before the null test, so the body leaves the manager's list even when it has no actor.
    m_ManagerLink.Unlink();
    if (m_Actor == nullptr)
        return;
    // Collected first, because the actor's shapes are the way to find these colliders and
    // ReleaseShape takes them away.
    std::vector<Collider*> colliders = RigidbodyDetail::CollidersOf(*m_Actor);
    // The wheels go before the actor their vehicle pushes.
    std::vector<Collider*> wheels;
    if (m_Vehicle != nullptr)
        if (IVehicles* vehicles = GetVehiclesModule())
            for (physx::PxU32 i = 0; m_Vehicle != nullptr && i < m_Vehicle->getNbWheels(); ++i)
                if (WheelCollider* wheel = vehicles->GetWheelCollider(*m_Vehicle, i))
                    wheels.push_back(wheel);
    for (Collider* wheel : wheels)
        wheel->ReleaseShape();
    for (Collider* collider : colliders)
        collider->ReleaseShape();
    // The kit's actors went with it when it shut down.
    if (GetPhysicsSDK() != nullptr)
    {
        // getScene is asked as well as the flag, so an actor that is not in a scene goes straight
        // to release.
        if (m_InScene && m_Actor->getScene() != nullptr)
            m_Actor->getScene()->removeActor(*m_Actor, true);
        m_Actor->release();
    }
    // Cleared before the shapes are made again, so a collider that looks at this body finds no
    // actor instead of a freed one.
    m_Actor = nullptr;
    if (recreateColliders)
    {
        for (Collider* collider : colliders)
            collider->CreateShapeIfActive(this);
        for (Collider* wheel : wheels)
            wheel->CreateShapeIfActive(this);
    }
    // The record goes with the actor. CreateActor ends with UpdateInterpolationRegistration, which
    // makes a new one if interpolation is still wanted.
    DeleteWithLabel(m_InterpolationRecord, kMemPhysics);
    m_InterpolationRecord = nullptr;
    // With no actor left, nothing differs from the wanted settings any more, so both pairs are
    // brought level.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_AppliedDetectCollisions = m_DetectCollisions;
}

// Brings the actor's mass, center and inertia in line with m_Mass, the shapes and the two
// automatic flags. Run it after any change to one of these; without an actor it does nothing.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    // A kinematic body is not moved by forces, so its mass is enough. It may also carry non-convex
    // meshes, from which no inertia should be computed. SetIsKinematic calls here again when the
    // body turns dynamic.
    if (IsKitKinematic())
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    // With both set by hand there is nothing to derive from the shapes. The mass itself is written
    // by SetMass in this case.
    if (!m_AutomaticInertia && !m_AutomaticCenterOfMass)
    {
        UpdateVehicleMass();
        return;
    }
    std::vector<physx::PxShape*> shapes(m_Actor->getNbShapes());
    if (!shapes.empty())
        m_Actor->getShapes(shapes.data(), static_cast<physx::PxU32>(shapes.size()));
    // Triggers have no solid volume to take a mass distribution from. std::all_of is true for an
    // empty range, so a body with no shapes takes this path too.
    const bool allTriggers = std::all_of(shapes.begin(), shapes.end(),
                                         [](physx::PxShape* shape)
                                         { return (shape->getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE) != 0; });
    if (allTriggers)
    {
        if (m_AutomaticCenterOfMass)
            m_Actor->setCMassLocalPose(physx::PxTransform(physx::PxVec3(), m_Actor->getCMassLocalPose().q));
        if (m_AutomaticInertia)
        {
            m_Actor->setMass(m_Mass);
            m_Actor->setMassSpaceInertiaTensor(physx::PxVec3(1, 1, 1));
            ApplyConstraintsIfAny();
        }
        UpdateVehicleMass();
        return;
    }
    // setMassAndUpdateInertia overwrites pose and tensor alike, so the old values are kept to put
    // back the part the user has fixed.
    const physx::PxTransform savedPose = m_Actor->getCMassLocalPose();
    const physx::PxVec3 savedInertia = m_Actor->getMassSpaceInertiaTensor();
    // A null center lets the kit find it from the shapes; otherwise the saved center is used and
    // the inertia is computed about that point.
    physx::PxRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass, m_AutomaticCenterOfMass ? nullptr : &savedPose.p,
                                                   false);
    if (!m_AutomaticInertia)
    {
        // The center just computed is kept, while the rotation and tensor return to their earlier
        // values. For example, with a hand-set tensor of (2, 2, 2) and an automatic center, adding
        // a collider moves the center but leaves (2, 2, 2).
        m_Actor->setCMassLocalPose(physx::PxTransform(m_Actor->getCMassLocalPose().p, savedPose.q));
        m_Actor->setMassSpaceInertiaTensor(savedInertia);
    }
    UpdateVehicleMass();
    // Comes last, so the manager works on the final mass properties and not on ones about to be
    // overwritten.
    ApplyConstraintsIfAny();
}

void Rigidbody::ApplyConstraintsIfAny()
{
    if (m_Constraints != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->ApplyConstraints(*this);
}

// Makes the interpolation record exist exactly when it is needed: a mode is chosen and the actor
// is in the scene. It can be called repeatedly, since an existing record is kept. Call it after
// changing the mode, the actor or m_InScene.
void Rigidbody::UpdateInterpolationRegistration()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate != kRigidbodyInterpolateNone && m_Actor != nullptr && m_InScene && manager != nullptr)
    {
        if (m_InterpolationRecord == nullptr)
        {
            m_InterpolationRecord = NewWithLabel<RigidbodyInterpolationRecord>(kMemPhysics, this);
            // Out of memory (the allocator reported it): the body moves
            // without interpolation until the record can be had.
            if (m_InterpolationRecord != nullptr)
                manager->LinkInterpolatedBody(*m_InterpolationRecord);
        }
        return;
    }
    DeleteWithLabel(m_InterpolationRecord, kMemPhysics);
    m_InterpolationRecord = nullptr;
}

// Unlinks first, so a body sits in at most one depth list. A body outside the scene ends up in
// none.
void Rigidbody::RegisterAtHierarchyDepth()
{
    m_ManagerLink.Unlink();
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_InScene && m_Actor != nullptr && transform != nullptr && manager != nullptr)
        manager->RegisterBodyAtDepth(transform->GetDepth(), m_ManagerLink);
}

void Rigidbody::SetInterpolation(int value)
{
    m_Interpolate = static_cast<UInt8>(value);
    UpdateInterpolationRegistration();
}

// Flags a jump for the interpolation, so the record can tell a teleport from motion. Bodies
// without a record need no flag.
void Rigidbody::MarkPoseChanged()
{
    if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->poseChanged = 1;
}

// ---- lifecycle slots

void Rigidbody::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // The actor must exist before the setters can push values to it, the pose is set before
    // colliders attach, and the mass is worked out once they are on. Registration comes at the
    // end, as it needs m_Actor and m_InScene settled.
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActive();
    CreateActor(active);
    // These setters matter when an actor already existed: CreateActor then returned early and the
    // newly loaded fields have not reached the kit. They are skipped when bit 0 of the mode is
    // set.
    if ((mode & 1) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
    }
    UpdateInterpolationRegistration();
    if (active)
        SetActorPoseFromTransform();
    // The flag marks a kinematic body last placed by its transform, so a dynamic body must not
    // carry it over from earlier.
    if (!m_IsKinematic)
        m_StateFlags &= ~kRigidbodyDrivenFromTransform;
    // Colliders already awake below this body move onto its actor.
    if (active && m_Actor != nullptr && go->GetTransform() != nullptr)
    {
        RigidbodyDetail::AttachCollidersBelow(*go->GetTransform(), *this);
        // The shapes attached just above change the center and the inertia, so both are computed
        // again.
        UpdateMassDistribution();
    }
    RegisterAtHierarchyDepth();
}

void Rigidbody::SetActorPoseFromTransform()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (m_Actor == nullptr || transform == nullptr)
        return;
    const physx::PxTransform pose(RigidbodyDetail::ToKit(transform->GetPosition()),
                                  RigidbodyDetail::ToKit(transform->GetRotation()));
    // A kinematic body gets the same pose as its target too; otherwise a target left from before
    // could pull it away in the next step. Targets are for actors in a scene, hence the test.
    if (m_IsKinematic)
    {
        if (m_InScene)
            m_Actor->setKinematicTarget(pose);
        m_StateFlags |= kRigidbodyDrivenFromTransform;
    }
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::Reset()
{
    Super::Reset();
    // With an actor the setters are used, so that the kit follows. ApplyDefaults would change
    // fields behind its back and clear m_InScene while the actor is still in the scene.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
        ApplyDefaults();
    m_Interpolate = 0;
}

void Rigidbody::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->InvalidateTriggerPairsOfBody(*this);
    // The actor is rebuilt outside the scene, so velocity, hand-set inertia and solver settings
    // survive until the object is active again. On destruction that work would be wasted, since
    // CleanupBeforeDestroy releases the actor.
    if (operation != kGameObjectDestroyDeactivate)
        CreateActor(false);
    m_ManagerLink.Unlink();
}

void Rigidbody::CleanupBeforeDestroy()
{
    // Reports that name this body are dropped while it is still whole, before the actor and its
    // shapes go.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->DropBufferedReports(*this);
    ReleaseActor(false);
    RigidbodyDetail::UnlinkNonConvex(m_NonConvexMeshColliders);
    Super::CleanupBeforeDestroy();
}

void Rigidbody::OnMessageMaskChanged(UInt32 mask)
{
    Super::OnMessageMaskChanged(mask);
    if (m_Actor == nullptr)
        return;
    // Message ids map to bits modulo 32, so id 35 would test bit 3. A negative id has no bit and
    // is passed over.
    const int stay = kOnTriggerStay.messageID;
    if (stay >= 0 && (mask & (1u << (stay % 32))) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RefreshTriggerStayOfBody(*this);
    // Contact reports for every shape the body carries, asked for by the
    // body's handlers or by those of the collider's own game object.
    for (Collider* collider : RigidbodyDetail::CollidersOf(*m_Actor))
    {
        physx::PxShape* shape = collider->GetShape();
        GameObject* own = collider->GetGameObjectPtr();
        if (shape == nullptr)
            continue;
        const UInt32 both = mask | (own != nullptr ? own->GetSupportedMessages() : 0u);
        physx::PxFilterData data = shape->getSimulationFilterData();
        // Keeps the layer bits and replaces all the others in word0 with the collider's new
        // request. Anything else stored in that word outside kFilterLayerMask would be lost here.
        data.word0 = (data.word0 & kFilterLayerMask) | collider->ContactReportRequest(both);
        shape->setSimulationFilterData(data);
    }
}

// ---- setters and getters

bool Rigidbody::IsKitKinematic() const
{
    // Asks the kit, not m_IsKinematic. The two differ for a moment inside SetIsKinematic and
    // between loading and AwakeAfterLoad. False without an actor.
    return m_Actor != nullptr && (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) != 0;
}

void Rigidbody::WakeUpKitActor()
{
    // PhysX allows wakeUp just on a non-kinematic actor that is in a scene, so both are tested
    // first.
    if (m_Actor != nullptr && !IsKitKinematic() && m_Actor->getScene() != nullptr && m_Actor->isSleeping())
        m_Actor->wakeUp();
}

// Clamps to the allowed range, so 0 becomes 1e-7 and 5e9 becomes 1e9. An automatic inertia depends
// on the mass and is recomputed with it; a hand-set one stays as it is.
void Rigidbody::SetMass(float mass)
{
    m_Mass = std::clamp(mass, RigidbodyDetail::kMinMass, RigidbodyDetail::kMaxMass);
    if (m_Actor == nullptr)
        return;
    if (m_AutomaticInertia)
        UpdateMassDistribution();
    else
    {
        m_Actor->setMass(m_Mass);
        UpdateVehicleMass();
    }
}

float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->getMass() : m_Mass;
}

void Rigidbody::SetDensity(float density)
{
    if (m_Actor != nullptr)
        physx::PxRigidBodyExt::updateMassAndInertia(*m_Actor, density);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool value)
{
    // A sleeping body would go on hanging in the air after gravity returns, so it is woken, but
    // just on the change from off to on. The test needs the old m_UseGravity, which is why the
    // field is written last.
    if (value && !m_UseGravity)
        WakeUpKitActor();
    if (m_Actor != nullptr)
        m_Actor->setActorFlag(physx::PxActorFlag::eDISABLE_GRAVITY, !value);
    m_UseGravity = value;
}

bool Rigidbody::GetUseGravity() const
{
    if (m_Actor == nullptr)
        return m_UseGravity;
    // The kit flag means the opposite: set is no gravity.
    return (m_Actor->getActorFlags() & physx::PxActorFlag::eDISABLE_GRAVITY) == 0;
}

// Changes the kit flag and the non-convex shapes in an order that keeps such a shape off a dynamic
// actor at every point.
void Rigidbody::SetIsKinematic(bool value)
{
    m_IsKinematic = value;
    if (m_Actor == nullptr || IsKitKinematic() == value)
        return;
    // Non-convex mesh shapes may sit only on kinematic bodies.
    const std::vector<Collider*> nonConvex = RigidbodyDetail::NonConvexOwners(m_NonConvexMeshColliders);
    // Turning dynamic, the colliders rebuild their shapes before the flag is cleared, with
    // m_IsKinematic already holding the new value. Turning kinematic, the flag is set first and
    // the shapes follow.
    if (!value && m_InScene)
        for (Collider* collider : nonConvex)
            collider->CreateShapeIfActive(nullptr);
    m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, value);
    if (value && m_InScene)
        for (Collider* collider : nonConvex)
            collider->CreateShapeIfActive(nullptr);
    UpdateInterpolationRegistration();
    UpdateMassDistribution();
    // Read back from the kit, so the field shows what the actor really is.
    m_IsKinematic = IsKitKinematic();
    m_StateFlags &= ~kRigidbodyDrivenFromTransform;
    if (!m_IsKinematic)
        WakeUpKitActor();
}

void Rigidbody::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    // True when a bit is being removed: from 6 to 4, 6 & ~4 is 2. A body that was held and asleep
    // may now be free to move, so it is woken. Adding constraints wakes nothing.
    if ((m_Constraints & ~constraints) != 0)
        WakeUpKitActor();
    m_Constraints = constraints;
    // The manager gets the new mask through ApplyConstraintsIfAny, after the mass properties have
    // been computed afresh and no longer reflect the old mask.
    UpdateMassDistribution();
}

void Rigidbody::SetFreezeRotation(bool value)
{
    SetConstraints(value ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation));
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compared with the applied mode, not the wanted one. After a load m_CollisionDetection
    // already holds the new value, and a test against it would return before the kit heard of the
    // change.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_CCD, mode != 0);
    // The body flag alone is not enough; the mode is also part of each shape's filter, so every
    // attached collider is told.
    for (Collider* collider : RigidbodyDetail::CollidersOf(*m_Actor))
        collider->SetCollisionDetectionFilter(mode);
}

void Rigidbody::SetDetectCollisions(bool value)
{
    // Uses the applied value for the same reason as the collision mode. There is no body-wide
    // switch in use here: the shapes' filters carry the setting.
    if (value == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = value;
    m_AppliedDetectCollisions = value;
    if (m_Actor == nullptr)
        return;
    for (Collider* collider : RigidbodyDetail::CollidersOf(*m_Actor))
        collider->SetCollisionsDisabledFilter(!value);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    // Components along frozen world axes are dropped from a copy, so a caller cannot push the body
    // along an axis it is held on. With X frozen, (3, 1, 0) becomes (0, 1, 0).
    Vector3f v = velocity;
    if (m_Constraints & kFreezePositionX)
        v.x = 0;
    if (m_Constraints & kFreezePositionY)
        v.y = 0;
    if (m_Constraints & kFreezePositionZ)
        v.z = 0;
    m_Actor->setLinearVelocity(RigidbodyDetail::ToKit(v), true);
    HoldSpeedInFloatRange();
}

namespace RigidbodyDetail
{
// The velocity held just inside the bound, so that the float square of the
// held speed stays finite once its components are rounded; false when it is
// inside already.
bool HeldInFloatRange(const physx::PxVec3& v, physx::PxVec3& kept)
{
    // Computed in double, where the squares of any finite float components still fit. The sum is
    // therefore infinite or NaN just when a component is.
    const double squared = double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z;
    const double held = ValueLimit::kWorld * (1.0 - 1e-6);
    // A NaN fails this comparison and goes on to the code below, as it should; turning the test
    // round would let it through as in range.
    if (squared <= held * held)
        return false;
    kept = physx::PxVec3(0, 0, 0);
    if (std::isfinite(squared))
    {
        // Scaling keeps the direction: a speed of twice the bound gives a scale of 0.5 on all
        // three components. A vector that is not finite has no usable direction and is kept as
        // zero.
        const double scale = held / std::sqrt(squared);
        kept = physx::PxVec3(float(v.x * scale), float(v.y * scale), float(v.z * scale));
    }
    return true;
}
} // namespace RigidbodyDetail

void Rigidbody::HoldSpeedInFloatRange()
{
    if (m_Actor == nullptr)
        return;
    // The spin too: its square past the float range poisons the rotation,
    // which the kit then zeroes.
    for (const bool angular : {false, true})
    {
        const physx::PxVec3 v = angular ? m_Actor->getAngularVelocity() : m_Actor->getLinearVelocity();
        physx::PxVec3 kept;
        if (!RigidbodyDetail::HeldInFloatRange(v, kept))
            continue;
        // Passing false leaves the sleep state alone; callers that should wake the body have done
        // so themselves.
        if (angular)
            m_Actor->setAngularVelocity(kept, false);
        else
            m_Actor->setLinearVelocity(kept, false);
        const char* member = angular ? "Rigidbody.angularVelocity" : "Rigidbody.velocity";
        const char* kind = angular ? "Rigidbody.angularVelocity: speeds whose square leaves the float range"
                                   : "Rigidbody.velocity: speeds whose square leaves the float range";
        // Limits the message alone. The velocity has been corrected by now, however often this
        // happens.
        if (!LogRepeatAllowsKind(kind, kLogTypeWarning))
            continue;
        WarningString(FormatString("%s: (%s, %s, %s) of '%s' has a square past the float range; (%s, %s, %s) is kept",
                                   member, ShortestNumberText(v.x).c_str(), ShortestNumberText(v.y).c_str(),
                                   ShortestNumberText(v.z).c_str(), GetName(), ShortestNumberText(kept.x).c_str(),
                                   ShortestNumberText(kept.y).c_str(), ShortestNumberText(kept.z).c_str())
                          .c_str(),
                      GetInstanceID());
    }
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? RigidbodyDetail::FromKit(m_Actor->getLinearVelocity()) : Vector3f::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor == nullptr)
        return;
    Vector3f w = velocity;
    if (m_Constraints & kFreezeRotationX)
        w.x = 0;
    if (m_Constraints & kFreezeRotationY)
        w.y = 0;
    if (m_Constraints & kFreezeRotationZ)
        w.z = 0;
    m_Actor->setAngularVelocity(RigidbodyDetail::ToKit(w), true);
    HoldSpeedInFloatRange();
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? RigidbodyDetail::FromKit(m_Actor->getAngularVelocity()) : Vector3f::zero;
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? RigidbodyDetail::FromKit(m_Actor->getCMassLocalPose().p) : Vector3f::zero;
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (m_Actor == nullptr)
        return;
    // The rotation of the mass frame is kept. The new center must be on the actor before
    // UpdateMassDistribution runs, as that reads it back from there and computes an automatic
    // inertia about it.
    m_Actor->setCMassLocalPose(physx::PxTransform(RigidbodyDetail::ToKit(center), m_Actor->getCMassLocalPose().q));
    m_AutomaticCenterOfMass = false;
    UpdateMassDistribution();
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    // The center is stored in the body's space. For an unrotated body at (10, 0, 0) with center
    // (0, 1, 0) this gives (10, 1, 0).
    return RigidbodyDetail::FromKit(m_Actor->getGlobalPose().transform(m_Actor->getCMassLocalPose().p));
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor != nullptr ? RigidbodyDetail::FromKit(m_Actor->getCMassLocalPose().q) : Quaternionf::identity;
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    m_AutomaticInertia = false;
    // Replaces the rotation of the mass frame and keeps its center, the counterpart of
    // SetCenterOfMass.
    m_Actor->setCMassLocalPose(physx::PxTransform(m_Actor->getCMassLocalPose().p, RigidbodyDetail::ToKit(rotation)));
    UpdateVehicleMass();
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? RigidbodyDetail::FromKit(m_Actor->getMassSpaceInertiaTensor()) : Vector3f::one;
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    if (m_Actor == nullptr)
        return;
    m_AutomaticInertia = false;
    // Each component must exceed FLT_EPSILON, about 1.2e-7. A zero, negative or NaN component
    // fails the test, and the actor then keeps the tensor it has.
    if (tensor.x > FLT_EPSILON && tensor.y > FLT_EPSILON && tensor.z > FLT_EPSILON)
        m_Actor->setMassSpaceInertiaTensor(RigidbodyDetail::ToKit(tensor));
    else
        ErrorString(RigidbodyDetail::kBadInertia, GetInstanceID());
}

// Hands the center back to the shapes: the flag is set first, because UpdateMassDistribution reads
// it.
void Rigidbody::ResetCenterOfMass()
{
    m_AutomaticCenterOfMass = true;
    UpdateMassDistribution();
}

void Rigidbody::ResetInertiaTensor()
{
    m_AutomaticInertia = true;
    UpdateMassDistribution();
}

int Rigidbody::GetSolverIterations() const
{
    physx::PxU32 position = 0, velocity = 0;
    if (m_Actor != nullptr)
        m_Actor->getSolverIterationCounts(position, velocity);
    return static_cast<int>(position);
}

void Rigidbody::SetSolverIterations(int count)
{
    if (m_Actor == nullptr)
        return;
    physx::PxU32 position = 0, velocity = 0;
    // The kit sets both counts in one call, so the other one is read first and passed back
    // unchanged. The count is held to 1 through 255, the range PhysX accepts: 0 becomes 1 and 300
    // becomes 255.
    m_Actor->getSolverIterationCounts(position, velocity);
    m_Actor->setSolverIterationCounts(static_cast<physx::PxU32>(std::clamp(count, 1, 255)), velocity);
}

int Rigidbody::GetSolverVelocityIterations() const
{
    physx::PxU32 position = 0, velocity = 0;
    if (m_Actor != nullptr)
        m_Actor->getSolverIterationCounts(position, velocity);
    return static_cast<int>(velocity);
}

void Rigidbody::SetSolverVelocityIterations(int count)
{
    if (m_Actor == nullptr)
        return;
    physx::PxU32 position = 0, velocity = 0;
    m_Actor->getSolverIterationCounts(position, velocity);
    m_Actor->setSolverIterationCounts(position, static_cast<physx::PxU32>(std::clamp(count, 1, 255)));
}

float Rigidbody::GetSleepThreshold() const
{
    return m_Actor != nullptr ? m_Actor->getSleepThreshold() : 0.0f;
}

void Rigidbody::SetSleepThreshold(float threshold)
{
    if (m_Actor != nullptr)
        m_Actor->setSleepThreshold(threshold);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getMaxAngularVelocity() : 0.0f;
}

void Rigidbody::SetMaxAngularVelocity(float value)
{
    if (m_Actor != nullptr)
        m_Actor->setMaxAngularVelocity(value);
}

float Rigidbody::GetMaxDepenetrationVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getMaxDepenetrationVelocity() : 0.0f;
}

void Rigidbody::SetMaxDepenetrationVelocity(float value)
{
    if (m_Actor != nullptr)
        m_Actor->setMaxDepenetrationVelocity(value);
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->putToSleep();
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

void Rigidbody::WakeUp()
{
    WakeUpKitActor();
}

// ---- poses

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? RigidbodyDetail::FromKit(m_Actor->getGlobalPose().p) : Vector3f::zero;
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? RigidbodyDetail::FromKit(m_Actor->getGlobalPose().q) : Quaternionf::identity;
}

bool Rigidbody::CheckUnitRotation(const Quaternionf& q) const
{
    const bool finite = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    // Lengths within 0.01 of 1 pass, which leaves room for rounding: (0, 0, 0, 1.005) is accepted,
    // while an all-zero quaternion has length 0 and is refused with an error.
    if (finite && std::fabs(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) - 1.0f) < 0.01f)
        return true;
    ErrorString(RigidbodyDetail::kNonUnitRotation, GetInstanceID());
    return false;
}

void Rigidbody::SetKinematicTargetPosition(const Vector3f& position)
{
    if (!NeedsActorInScene())
        return;
    physx::PxTransform target;
    // A target already set for this step is extended, not replaced, so a position and a rotation
    // given one after the other both take effect. Without one, the current pose supplies the
    // missing half.
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    target.p = RigidbodyDetail::ToKit(position);
    m_Actor->setKinematicTarget(target);
}

void Rigidbody::SetKinematicTargetRotation(const Quaternionf& rotation)
{
    if (!NeedsActorInScene())
        return;
    physx::PxTransform target;
    if (!m_Actor->getKinematicTarget(target))
        target = m_Actor->getGlobalPose();
    target.q = RigidbodyDetail::ToKit(rotation);
    m_Actor->setKinematicTarget(target);
}

// Teleports the body: the pose changes at once, and a dynamic body is flagged so that
// interpolation can see the jump. A kinematic body gets the position as its target as well, so the
// next step does not take it elsewhere.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.p = RigidbodyDetail::ToKit(position);
    if (m_IsKinematic)
    {
        SetKinematicTargetPosition(position);
        m_StateFlags &= ~kRigidbodyDrivenFromTransform;
    }
    else
        MarkPoseChanged();
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr || !CheckUnitRotation(rotation))
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.q = RigidbodyDetail::ToKit(rotation);
    if (m_IsKinematic)
    {
        SetKinematicTargetRotation(rotation);
        m_StateFlags &= ~kRigidbodyDrivenFromTransform;
    }
    else
        MarkPoseChanged();
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    // Unlike SetPosition, a kinematic body gets just a target here, so the step carries it there
    // and it can push what lies in between.
    if (m_IsKinematic)
    {
        SetKinematicTargetPosition(position);
        m_StateFlags &= ~kRigidbodyDrivenFromTransform;
        return;
    }
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.p = RigidbodyDetail::ToKit(position);
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr || !CheckUnitRotation(rotation))
        return;
    // The same split as in MovePosition: a target for a kinematic body, a direct pose for a
    // dynamic one.
    if (m_IsKinematic)
    {
        SetKinematicTargetRotation(rotation);
        m_StateFlags &= ~kRigidbodyDrivenFromTransform;
        return;
    }
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.q = RigidbodyDetail::ToKit(rotation);
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::OnTransformChanged(int mask)
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (m_Actor == nullptr || transform == nullptr)
        return;
    // The physics step's own write-back of a moving body.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // When the manager has transform messages turned off, a change on an awake dynamic body came
    // from the simulation, and feeding it back would overwrite the actor with its own result.
    if (!m_IsKinematic && manager != nullptr && !manager->GetTransformMessagesEnabled() && !m_Actor->isSleeping())
        return;
    const bool position = (mask & 0x1) != 0;
    const bool rotation = (mask & 0x2) != 0;
    // Starts from the actor's pose, so a change of one half keeps the other. A mask of 0x2 takes
    // the rotation from the transform and leaves the position as the kit has it.
    physx::PxTransform pose = m_Actor->getGlobalPose();
    if ((position && rotation) || (mask & 0x8) != 0)
        pose = physx::PxTransform(RigidbodyDetail::ToKit(transform->GetPosition()),
                                  RigidbodyDetail::ToKit(transform->GetRotation()));
    else if (rotation)
        pose.q = RigidbodyDetail::ToKit(transform->GetRotation());
    else if (position)
        pose.p = RigidbodyDetail::ToKit(transform->GetPosition());
    else
        return;
    if (m_IsKinematic)
    {
        // With bit 0x40 set the body is not placed at once; it gets just the target below and
        // moves there during the step.
        if ((mask & 0x40) == 0)
            m_Actor->setGlobalPose(pose, true);
        if ((position && rotation) || (mask & 0x8) != 0)
        {
            // Both halves are known, so the target is set in one go. The single-part helpers below
            // would merge with an earlier target instead.
            if (m_InScene)
                m_Actor->setKinematicTarget(pose);
        }
        else if (rotation)
            SetKinematicTargetRotation(RigidbodyDetail::FromKit(pose.q));
        else
            SetKinematicTargetPosition(RigidbodyDetail::FromKit(pose.p));
        m_StateFlags |= kRigidbodyDrivenFromTransform;
        return;
    }
    m_Actor->setGlobalPose(pose, true);
    MarkPoseChanged();
}

void Rigidbody::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    using namespace RigidbodyDetail;
    // didApply makes sure the motion is used once: it is set at the end, and whoever receives the
    // message later finds it taken.
    if (m_Actor == nullptr || motion.didApply)
        return;
    if (m_IsKinematic)
    {
        SetPosition(FromKit(m_Actor->getGlobalPose().p) + motion.deltaPosition);
        SetRotation(motion.targetRotation);
    }
    else
    {
        const Quaternionf rotation = FromKit(m_Actor->getGlobalPose().q);
        // Velocities are turned into the body's own space, so that y below means the body's up
        // axis even when it is tilted.
        const Quaternionf inverse = Inverse(rotation);
        TimeManager* time = GetTimeManager();
        const float invDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const Vector3f velocity = RotateVectorByQuat(inverse, FromKit(m_Actor->getLinearVelocity()));
        // Distance over the frame time gives a speed: 0.1 units at an inverse delta time of 50 is
        // 5 units per second. Without a time manager the factor is 0 and the animation asks for no
        // speed.
        const Vector3f desired = RotateVectorByQuat(inverse, motion.deltaPosition * invDeltaTime);
        const float weight = motion.gravityWeight;
        // Sideways motion comes from the animation alone; the up axis is blended by the weight.
        // With weight 0.25, a current speed of -4 and a wanted 2, the result is 0.25 * -4 + 0.75 *
        // 2 = 0.5.
        const Vector3f local(desired.x, weight * velocity.y + (1.0f - weight) * desired.y, desired.z);
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && (m_Actor->getActorFlags() & physx::PxActorFlag::eDISABLE_GRAVITY) == 0)
            AddForce(manager->GetGravity() * -(1.0f - weight), 0);
        SetVelocity(RotateVectorByQuat(rotation, local));
        MoveRotation(motion.targetRotation);
    }
    motion.didApply = true;
}

// ---- forces

physx::PxForceMode::Enum Rigidbody::KitForceMode(int mode)
{
    static const physx::PxForceMode::Enum kTable[5] = {physx::PxForceMode::eIMPULSE,
                                                       physx::PxForceMode::eVELOCITY_CHANGE, physx::PxForceMode::eFORCE,
                                                       physx::PxForceMode::eFORCE, physx::PxForceMode::eACCELERATION};
    // The table starts at mode 1, so the index is one less: mode 2 reads entry 1, a velocity
    // change. Modes outside 1 to 5, including 0, count as a plain force.
    if (mode < 1 || mode > 5)
        return physx::PxForceMode::eFORCE;
    return kTable[mode - 1];
}

// PxRigidBodyExt takes just forces and impulses at a position, so the two modes that ignore mass
// are turned into these by multiplying with it. For a mass of 2, a velocity change of (3, 0, 0)
// becomes an impulse of (6, 0, 0), which again yields a speed change of 3. The vector is changed
// in place.
physx::PxForceMode::Enum Rigidbody::ConvertForceMode(int mode, Vector3f& vector) const
{
    const physx::PxForceMode::Enum kit = KitForceMode(mode);
    if (kit == physx::PxForceMode::eVELOCITY_CHANGE)
    {
        vector = vector * m_Mass;
        return physx::PxForceMode::eIMPULSE;
    }
    if (kit == physx::PxForceMode::eACCELERATION)
    {
        vector = vector * m_Mass;
        return physx::PxForceMode::eFORCE;
    }
    return kit;
}

namespace RigidbodyDetail
{
inline bool IsZero(const Vector3f& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}
} // namespace RigidbodyDetail

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // A zero force returns early, so it does not wake a sleeping body. Kinematic bodies take no
    // forces.
    if (!NeedsActorInScene() || RigidbodyDetail::IsZero(force) || IsKitKinematic())
        return;
    Vector3f f = force;
    const physx::PxForceMode::Enum kit = ConvertForceMode(mode, f);
    m_Actor->addForce(RigidbodyDetail::ToKit(f), kit, true);
    HoldSpeedInFloatRange();
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (!NeedsActorInScene() || RigidbodyDetail::IsZero(force) || IsKitKinematic())
        return;
    Vector3f f = force;
    const physx::PxForceMode::Enum kit = ConvertForceMode(mode, f);
    // Applied at the center of mass in body space, so the force turns with the body but gives it
    // no spin.
    physx::PxRigidBodyExt::addLocalForceAtLocalPos(*m_Actor, RigidbodyDetail::ToKit(f), m_Actor->getCMassLocalPose().p,
                                                   kit, true);
    HoldSpeedInFloatRange();
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (!NeedsActorInScene() || RigidbodyDetail::IsZero(torque) || IsKitKinematic())
        return;
    // The mode goes to the kit unconverted: addTorque accepts all four modes, and scaling by mass
    // would be wrong for a rotation, which depends on the inertia.
    m_Actor->addTorque(RigidbodyDetail::ToKit(torque), KitForceMode(mode), true);
    HoldSpeedInFloatRange();
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (!NeedsActorInScene() || RigidbodyDetail::IsZero(torque) || IsKitKinematic())
        return;
    // Turns the torque from body space into world space and leaves the rest to AddTorque.
    AddTorque(RigidbodyDetail::FromKit(m_Actor->getGlobalPose().q.rotate(RigidbodyDetail::ToKit(torque))), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (!NeedsActorInScene() || RigidbodyDetail::IsZero(force) || IsKitKinematic())
        return;
    Vector3f f = force;
    const physx::PxForceMode::Enum kit = ConvertForceMode(mode, f);
    physx::PxRigidBodyExt::addForceAtPos(*m_Actor, RigidbodyDetail::ToKit(f), RigidbodyDetail::ToKit(position), kit,
                                         true);
    HoldSpeedInFloatRange();
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    if (!NeedsActorInScene())
        return;
    Vector3f closest;
    float sqrDistance = 0;
    ClosestPointOnBounds(position, closest, sqrDistance);
    // The direction is taken from a point lowered by the modifier, which tilts the push upwards.
    // With the blast at the origin, a modifier of 2 and the closest point at (3, 0, 0), the
    // direction is along (3, 2, 0).
    const Vector3f p2 = position - Vector3f(0, upwardsModifier, 0);
    if (upwardsModifier != 0)
    {
        float unused = 0;
        // The distance of this second query is thrown away on purpose: the falloff is measured
        // from the real position, not the lowered one.
        ClosestPointOnBounds(p2, closest, unused);
    }
    float falloff = 1.0f;
    // Falls off linearly to 0 at the radius. At a distance of 4 with radius 10 the factor is 0.6,
    // so a force of 100 acts as 60. Beyond the radius it is 0, and AddForceAtPosition drops the
    // call. A radius of about 0 or less means no falloff.
    if (radius > 1e-5f)
        falloff = 1.0f - std::min(std::sqrt(sqrDistance) / radius, 1.0f);
    Vector3f dir = closest - p2;
    if (Magnitude(dir) > 1e-5f)
        dir = Normalize(dir);
    else
    {
        // The point lies on the bounds or inside them, so there is no direction from it. The
        // center of mass is used instead, and straight up if that coincides too.
        dir = GetWorldCenterOfMass() - p2;
        if (Magnitude(dir) <= 1e-5f)
            dir = Vector3f(0, 1, 0);
    }
    AddForceAtPosition(dir * (falloff * force), closest, mode);
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& point) const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    return RigidbodyDetail::FromKit(physx::PxRigidBodyExt::getVelocityAtPos(*m_Actor, RigidbodyDetail::ToKit(point)));
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& offset) const
{
    if (m_Actor == nullptr)
        return Vector3f::zero;
    const physx::PxVec3 point = m_Actor->getGlobalPose().p + RigidbodyDetail::ToKit(offset);
    return RigidbodyDetail::FromKit(physx::PxRigidBodyExt::getVelocityAtPos(*m_Actor, point));
}

void Rigidbody::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const
{
    std::vector<Collider*> colliders;
    if (m_Actor != nullptr)
        colliders = RigidbodyDetail::CollidersOf(*m_Actor);
    // Without colliders the center of mass stands in for the bounds, so both outputs are still
    // set.
    if (colliders.empty())
    {
        closest = GetWorldCenterOfMass();
        sqrDistance = SqrMagnitude(point - closest);
        return;
    }
    sqrDistance = std::numeric_limits<float>::infinity();
    for (Collider* collider : colliders)
    {
        Vector3f candidate;
        float distance = 0;
        collider->ClosestPointOnBounds(point, candidate, distance);
        // Smaller wins strictly, so the first of two equally near colliders is kept.
        if (distance < sqrDistance)
        {
            sqrDistance = distance;
            closest = candidate;
        }
    }
}

int Rigidbody::SweepLayerMask() const
{
    const UInt32 layer = GetGameObject().GetLayer();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The layer is checked against the mask width and the matrix size before it is used as an
    // index. The fallback has every bit set except that of layer 2.
    if (layer > 31 || manager == nullptr || layer >= manager->GetLayerCollisionMatrix().size())
        return static_cast<int>(~(1u << 2));
    // The row of the collision matrix serves as the mask, so a sweep meets the layers this body's
    // layer collides with.
    return static_cast<int>(manager->GetLayerCollisionMatrix()[layer]);
}

bool Rigidbody::SweepTest(const Vector3f& direction, float distance, int triggerInteraction, RaycastHit& hit)
{
    if (m_Actor == nullptr)
        return false;
    return GetPhysicsQuery().RigidbodySweep(*m_Actor, direction, hit, SweepLayerMask(), triggerInteraction, distance);
}

const dynamic_array<RaycastHit>& Rigidbody::SweepTestAll(const Vector3f& direction, float distance,
                                                         int triggerInteraction)
{
    // The function returns a reference, so the empty result needs storage that outlives the call.
    static dynamic_array<RaycastHit> s_NoHits(kMemPhysics);
    if (m_Actor == nullptr)
        return s_NoHits;
    return GetPhysicsQuery().RigidbodySweepAll(*m_Actor, direction, SweepLayerMask(), triggerInteraction, distance);
}
