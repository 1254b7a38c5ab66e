/*
 * Builds, updates and tears down the one PhysX shape behind a collider component. CreateKitShape,
 * which takes the geometry from a concrete class, puts the shape on the nearest Rigidbody's actor
 * or, without one, on a static actor made for it; the actor's userData, a Rigidbody or null, tells
 * the two cases apart from then on. CreateShapeOnActor packs layer, contact requests, actor kind
 * and the collider's address into the filter data, and later setters rewrite parts of those words
 * in place. Awake, enable and transform changes end in EnsureShape, ReleaseShape or RecreateShape,
 * so m_Shape is null whenever the collider takes no part in physics.
 */
#include "Runtime/Dynamics/Collider.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IVehicles.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/math/Quaternionf.h"

IMPLEMENT_REGISTER_CLASS(Collider, 56, kClassAbstract);

namespace ColliderDetail
{
// The stay request is the plain one plus one more bit (0x21400 | 0x800 = 0x21C00), so asking for
// stay also asks for what enter and exit need. Both values are or-ed into the word that holds the
// layer and must keep clear of kFilterLayerMask.
constexpr UInt32 kContactRequest = 0x21400;
constexpr UInt32 kContactRequestStay = 0x21C00;
const char* const kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

// Message 5 gives 0x20, and so does 37, because numbers wrap at 32. A negative number gives 0, so
// a mask test against it fails instead of shifting by a negative amount.
UInt32 MaskBit(const MessageIdentifier& message)
{
    return message.messageID >= 0 ? 1u << (message.messageID % 32) : 0u;
}

physx::PxTransform ToKit(const Vector3f& position, const Quaternionf& rotation)
{
    return physx::PxTransform(physx::PxVec3(position.x, position.y, position.z),
                              physx::PxQuat(rotation.x, rotation.y, rotation.z, rotation.w));
}

bool IsDynamic(const physx::PxRigidActor& actor)
{
    return actor.getConcreteType() == physx::PxConcreteType::eRIGID_DYNAMIC;
}

// The dynamic test has to come first: a static actor is no PxRigidBody, and the cast would read
// flags it does not have.
bool IsKinematic(const physx::PxRigidActor& actor)
{
    return IsDynamic(actor) && (static_cast<const physx::PxRigidBody&>(actor).getRigidBodyFlags() &
                                physx::PxRigidBodyFlag::eKINEMATIC) != 0;
}

// Falls back to the kit's first material when the reference is empty or its material has no kit
// object yet. The result can still be null, which callers must check: CreateShapeOnActor then
// makes no shape, and SetMaterial leaves the old one in place.
physx::PxMaterial* MaterialFor(const PPtr<PhysicMaterial>& reference)
{
    PhysicMaterial* material = reference.Get();
    if (material != nullptr && material->GetKitMaterial() != nullptr)
        return material->GetKitMaterial();
    return GetFirstKitMaterial();
}
} // namespace ColliderDetail

// The manager's default contact offset is read once, here; without a manager the offset stays 0.
Collider::Collider(MemoryLabel label, ObjectCreationMode mode)
    : Dazaz::Component(label, mode), m_Shape(nullptr), m_IsTrigger(false), m_Enabled(true), m_IgnoreList(kMemPhysics),
      m_ContactOffset(0.0f)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

// The work is done in CleanupBeforeDestroy, because ReleaseShape is virtual and a derived override
// could no longer be reached from this destructor.
Collider::~Collider() {}

void Collider::InitializeClass()
{
    RegisterMessageHandler<&Collider::OnLayersChanged>(kOnLayersChanged);
    RegisterMessageHandler<&Collider::ForceRecreateCollider>(kForceRecreateCollider);
    RegisterMessageHandler<&Collider::OnTransformChangedMessage>(kOnTransformChanged);
}

Transform* Collider::GetTransformPtr() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->GetTransform() : nullptr;
}

void Collider::CleanupBeforeDestroy()
{
    // Copy: each peer removes this collider from its own list only.
    dynamic_array<Collider*> peers(m_IgnoreList);
    for (Collider* other : peers)
        other->SetIgnoreCollisionWith(*this, false);
    m_IgnoreList.clear();
    // A collider destroyed without deactivation must not leave a shape or a
    // trigger pair that names it behind.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->InvalidateTriggerPairs(*this);
        manager->DropBufferedReports(*this);
    }
    ReleaseShape();
    Super::CleanupBeforeDestroy();
}

// Brings the shape in line with freshly loaded fields. An inactive or disabled collider gives its
// shape up; an existing shape gets the loaded material and trigger state pushed into it; a missing
// one is built from those same fields by EnsureShape.
void Collider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !GetEnabled())
    {
        ReleaseShape();
        return;
    }
    if (m_Shape != nullptr)
    {
        // The test keeps SetMaterial from logging its unsupported-type error for classes that have
        // no material.
        if (IsShapeCollider())
            SetMaterial(m_Material.GetInstanceID());
        SetIsTrigger(m_IsTrigger);
    }
    EnsureShape();
    NotifyRigidbodyShapeChanged();
}

// Trigger pairs are invalidated while the collider still has its shape; releasing first would
// leave the manager with pairs whose shape is already gone.
void Collider::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->InvalidateTriggerPairs(*this);
    ReleaseShape();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // The flag is stored before EnsureShape runs, since that asks GetEnabled: after disabling it
    // finds false and builds nothing, after enabling it builds a shape if the game object is
    // active.
    m_Enabled = enabled;
    if (!enabled)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->InvalidateTriggerPairs(*this);
    ReleaseShape();
    EnsureShape();
}

// Answers from the actor the shape really sits on, not from the hierarchy. A collider without a
// shape therefore has no attached body, even with a Rigidbody above it; FindAttachedRigidbody
// gives the hierarchy's answer.
Rigidbody* Collider::GetAttachedRigidbody() const
{
    if (m_Shape == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(m_Shape->getActor().userData);
}

// With a collider under body A, and A under body B, the result is A, or B when A is passed as
// ignored. That lets a body hand its colliders on to the next one up while its own component can
// still be found.
Rigidbody* Collider::FindAttachedRigidbody(Rigidbody* ignored) const
{
    // The nearest body at or above this collider, passing over the one that
    // is letting its colliders go.
    for (Transform* transform = GetTransformPtr(); transform != nullptr; transform = transform->GetParent())
    {
        Rigidbody* body = transform->GetGameObject().QueryComponent<Rigidbody>();
        if (body != nullptr && body != ignored)
            return body;
    }
    return nullptr;
}

// Does not look at m_Shape, so a caller that may already have a shape should use EnsureShape.
void Collider::CreateShapeIfActive(Rigidbody* ignored)
{
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive() && GetEnabled())
        CreateShape(ignored);
}

void Collider::EnsureShape()
{
    if (m_Shape != nullptr)
        return;
    CreateShapeIfActive(nullptr);
}

// Replaces a shape but does not bring one into being: a collider without a shape stays without. A
// CreateShape that goes through CreateKitShape searches for the body again, which is how a shape
// moves from one actor to another.
void Collider::RecreateShape()
{
    if (m_Shape == nullptr)
        return;
    ReleaseShape();
    CreateShape(nullptr);
}

void Collider::ReleaseShape()
{
    if (m_Shape == nullptr)
        return;
    // The kit took its actors with it when it went.
    if (GetPhysicsSDK() == nullptr)
    {
        m_Shape = nullptr;
        return;
    }
    // No wheel result may keep pointing at the shape.
    if (IVehicles* vehicles = GetVehiclesModule())
        vehicles->OnShapeReleased(*this);
    // On a body only this shape is detached, since the actor belongs to the Rigidbody and may
    // carry other colliders' shapes; the true wakes whatever was touching it. A static actor was
    // made for this one shape, so releasing the actor frees both. m_Shape dangles after either
    // call until it is cleared.
    physx::PxRigidActor& actor = m_Shape->getActor();
    if (actor.userData != nullptr)
        actor.detachShape(*m_Shape, true);
    else
        actor.release();
    m_Shape = nullptr;
}

void ReleaseAllColliderShapes()
{
    // The colliders are gathered first, and each one is released through the virtual call, so
    // overrides in concrete classes take part.
    dynamic_array<Object*> colliders(kMemTempAlloc);
    Object::FindAllDerivedObjects(Collider::GetClassTypeRecord(), colliders, false);
    for (Object* object : colliders)
        static_cast<Collider*>(object)->ReleaseShape();
}

// Leaves m_Shape null when the kit, the scene, the actor or the material is missing, so callers
// must test m_Shape afterwards. An existing shape is not released here; it has to be gone before
// the call.
void Collider::CreateKitShape(const physx::PxGeometry& geometry, Rigidbody* ignored)
{
    physx::PxPhysics* physics = GetPhysicsSDK();
    physx::PxScene* scene = GetDynamicsScene();
    if (physics == nullptr || scene == nullptr)
        return;
    if (Rigidbody* body = FindAttachedRigidbody(ignored))
    {
        CreateShapeOnBody(geometry, *body);
        return;
    }
    physx::PxRigidStatic* actor = physics->createRigidStatic(physx::PxTransform());
    if (actor == nullptr)
    {
        ErrorString(ColliderDetail::kCouldNotCreateActor, GetInstanceID());
        return;
    }
    // Null marks the actor as the collider's own. ReleaseShape, GetAttachedRigidbody and
    // OnMessageMaskChanged all decide by this field.
    actor->userData = nullptr;
    CreateShapeOnActor(geometry, *actor, 0, false);
    if (m_Shape == nullptr)
    {
        actor->release();
        return;
    }
    // The pose is set before the actor enters the scene, so it is inserted at its real place and
    // not first somewhere else.
    UpdateShapePose();
    scene->addActor(*actor);
    OnMessageMaskChanged(GetGameObject().GetSupportedMessages());
}

void Collider::CreateShapeOnBody(const physx::PxGeometry& geometry, Rigidbody& body)
{
    // The collider can get here before its body has built an actor, so the actor is made on
    // demand, told whether the body's object is active.
    if (body.GetActor() == nullptr)
    {
        GameObject* bodyObject = body.GetGameObjectPtr();
        body.CreateActor(bodyObject != nullptr && bodyObject->IsActive());
    }
    physx::PxRigidDynamic* actor = body.GetActor();
    Transform* bodyTransform = body.GetGameObject().GetTransform();
    if (actor == nullptr || bodyTransform == nullptr)
        return;
    CreateShapeOnActor(geometry, *actor, body.GetCollisionDetectionMode(), !body.GetDetectCollisions());
    if (m_Shape == nullptr)
        return;
    // A matrix with infinite or NaN entries has been logged by the call and is not applied; the
    // shape then keeps the local pose it was created with.
    Matrix4x4f matrix;
    if (CalculateBodyRelativeMatrix(*bodyTransform, matrix))
        ApplyBodyRelativePose(matrix);
    NotifyRigidbodyShapeChanged();
    OnMessageMaskChanged(GetGameObject().GetSupportedMessages());
}

// PhysX does not simulate triangle meshes or height fields on a dynamic actor unless it is
// kinematic, so such a shape loses the simulation flag but stays visible to scene queries. The
// shape must already be on its actor, because the rule depends on the actor's kind.
physx::PxShapeFlags Collider::NonTriggerFlags(physx::PxShapeFlags flags, const physx::PxShape& shape)
{
    const physx::PxRigidActor& actor = shape.getActor();
    const physx::PxGeometryType::Enum type = shape.getGeometryType();
    const bool meshOnBody =
        ColliderDetail::IsDynamic(actor) &&
        (type == physx::PxGeometryType::eTRIANGLEMESH || type == physx::PxGeometryType::eHEIGHTFIELD) &&
        !ColliderDetail::IsKinematic(actor);
    if (meshOnBody)
        flags &= ~kShapeSimulation;
    else
        flags |= kShapeSimulation;
    flags |= kShapeSceneQuery;
    flags &= ~kShapeTrigger;
    return flags;
}

// Stay is tested first because its request covers the other: a mask with both enter and stay gives
// 0x21C00, enter or exit alone gives 0x21400, and none of the three gives 0.
UInt32 Collider::ContactReportRequest(UInt32 mask) const
{
    using namespace ColliderDetail;
    if (mask & MaskBit(kOnCollisionStay))
        return kContactRequestStay;
    if (mask & (MaskBit(kOnCollisionEnter) | MaskBit(kOnCollisionExit)))
        return kContactRequest;
    return 0;
}

void Collider::CreateShapeOnActor(const physx::PxGeometry& geometry, physx::PxRigidActor& actor, int detectionMode,
                                  bool collisionsDisabled)
{
    physx::PxMaterial* material = ColliderDetail::MaterialFor(m_Material);
    if (material == nullptr)
        return;
    m_Shape = actor.createShape(geometry, &material, 1, kShapeSimulation | kShapeSceneQuery | kShapeVisualization);
    if (m_Shape == nullptr)
        return;
    m_Shape->userData = this;

    // The shape starts with simulation flags and is corrected here. Simulation and trigger exclude
    // each other in PhysX, so the new set is worked out in full and handed over in one call.
    physx::PxShapeFlags flags = m_Shape->getFlags();
    if (m_IsTrigger)
        flags = (flags & ~kShapeSimulation) | kShapeSceneQuery | kShapeTrigger;
    else
        flags = NonTriggerFlags(flags, *m_Shape);
    m_Shape->setFlags(flags);

    UInt32 mask = GetGameObject().GetSupportedMessages();
    // A rigidbody's own game object asks for contacts for all its colliders.
    if (Rigidbody* body = static_cast<Rigidbody*>(actor.userData))
        mask |= body->GetGameObject().GetSupportedMessages();
    // The address is split over words 1 and 3 for ColliderFromFilterData to join again:
    // 0x7F1234567890 gives low 0x34567890 and high 0x7F12. Filter code can then find the collider
    // without the shape, which requires that the collider outlives its shape.
    const uintptr_t identity = reinterpret_cast<uintptr_t>(this);
    const physx::PxU32 low = static_cast<physx::PxU32>(identity & 0xFFFFFFFFu);
    const physx::PxU32 high = static_cast<physx::PxU32>(identity >> 32);
    const physx::PxU32 word0 = (GetGameObject().GetLayer() & kFilterLayerMask) | ContactReportRequest(mask);
    const physx::PxU32 word2 = ColliderDetail::IsDynamic(actor) ? kFilterDynamicActor : kFilterStaticActor;
    m_Shape->setSimulationFilterData(physx::PxFilterData(word0, low, word2, high));
    m_Shape->setQueryFilterData(physx::PxFilterData(word0, low, 0, high));

    m_Shape->setFlags(flags);
    m_Shape->setRestOffset(0.0f);
    m_Shape->setContactOffset(m_ContactOffset);
    // These two read the filter data back and change bits in word 2, so they must follow the
    // setSimulationFilterData call above, which would wipe their bits.
    SetCollisionsDisabledFilter(collisionsDisabled);
    SetCollisionDetectionFilter(detectionMode);
}

void Collider::SetCollisionsDisabledFilter(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    data.word2 = disabled ? (data.word2 | kFilterCollisionsDisabled) : (data.word2 & ~kFilterCollisionsDisabled);
    m_Shape->setSimulationFilterData(data);
}

// Both bits are cleared first so that going from mode 2 to mode 1 drops the dynamic one. Mode 2
// sets both bits, and a mode other than 1 or 2 leaves both off.
void Collider::SetCollisionDetectionFilter(int mode)
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    data.word2 &= ~(kFilterContinuous | kFilterContinuousDynamic);
    if (mode == 1)
        data.word2 |= kFilterContinuous;
    else if (mode == 2)
        data.word2 |= kFilterContinuous | kFilterContinuousDynamic;
    m_Shape->setSimulationFilterData(data);
}

void Collider::SetMaterial(InstanceID material)
{
    if (!IsShapeCollider())
    {
        const std::string text =
            std::string("Setting the Material property is not supported for Colliders of type ") + GetClassName() + ".";
        ErrorString(text.c_str(), GetInstanceID());
    }
    m_Material.SetInstanceID(material);
    if (m_Shape == nullptr)
        return;
    physx::PxMaterial* kit = ColliderDetail::MaterialFor(m_Material);
    if (kit != nullptr)
        m_Shape->setMaterials(&kit, 1);
}

void Collider::SetContactOffset(float offset)
{
    if (m_Shape == nullptr)
        return;
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // values.
    if (!(offset > 0))
    {
        ErrorString("Contact offset must be greater than zero", GetInstanceID());
        return;
    }
    m_ContactOffset = offset;
    m_Shape->setContactOffset(offset);
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    // Starting from the current flags keeps bits this method does not deal with, such as
    // visualization. The field is set even without a shape, and CreateShapeOnActor picks it up
    // later.
    physx::PxShapeFlags flags = m_Shape->getFlags();
    if (trigger)
        flags = (flags & ~kShapeSimulation) | kShapeSceneQuery | kShapeTrigger;
    else
        flags = NonTriggerFlags(flags, *m_Shape);
    m_Shape->setFlags(flags);
    NotifyRigidbodyShapeChanged();
}

// Handles shapes on the collider's own static actor only. On a body the request also includes the
// body object's mask, which the mask given here need not contain. The request bits are replaced as
// a whole, so losing the last collision handler clears them while the layer stays.
void Collider::OnMessageMaskChanged(UInt32 mask)
{
    if (m_Shape == nullptr || m_Shape->getActor().userData != nullptr)
        return;
    if (mask & ColliderDetail::MaskBit(kOnTriggerStay))
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RefreshTriggerStay(*this);
    physx::PxFilterData data = m_Shape->getSimulationFilterData();
    data.word0 = (data.word0 & kFilterLayerMask) | ContactReportRequest(mask);
    m_Shape->setSimulationFilterData(data);
}

void Collider::OnLayersChanged()
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData simulation = m_Shape->getSimulationFilterData();
    physx::PxFilterData query = m_Shape->getQueryFilterData();
    const uintptr_t identity = reinterpret_cast<uintptr_t>(this);
    // The new layer goes in and the contact request bits stay. Word 2 is not touched, because the
    // two sets differ there: actor and collision flags in the simulation data, 0 in the query
    // data.
    const physx::PxU32 word0 = (simulation.word0 & ~kFilterLayerMask) | (GetGameObject().GetLayer() & kFilterLayerMask);
    for (physx::PxFilterData* data : {&simulation, &query})
    {
        data->word0 = word0;
        data->word1 = static_cast<physx::PxU32>(identity & 0xFFFFFFFFu);
        data->word3 = static_cast<physx::PxU32>(identity >> 32);
    }
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
}

// Changes this collider's list only. CleanupBeforeDestroy finds its peers through that list, so a
// pair has to be entered on both sides or a peer keeps a pointer to a destroyed collider.
void Collider::SetIgnoreCollisionWith(Collider& other, bool ignore)
{
    if (&other == this)
        return;
    // The kit filters the shape's pairs again at its next step, by which
    // time the list below is up to date.
    if (m_Shape != nullptr)
        m_Shape->setSimulationFilterData(m_Shape->getSimulationFilterData());
    Collider* key = &other;
    // The list stays sorted by address and free of duplicates, which the binary search in
    // IsIgnoringCollisionWith depends on. The position found serves both to insert and to erase.
    auto it = std::lower_bound(m_IgnoreList.begin(), m_IgnoreList.end(), key);
    const bool present = it != m_IgnoreList.end() && *it == key;
    if (ignore && !present)
        m_IgnoreList.insert(it, key);
    else if (!ignore && present)
        m_IgnoreList.erase(it);
}

bool Collider::IsIgnoringCollisionWith(const Collider& other) const
{
    Collider* key = const_cast<Collider*>(&other);
    return std::binary_search(m_IgnoreList.begin(), m_IgnoreList.end(), key);
}

// Scale is left out because a kit pose holds only a position and a rotation; scaling has to go
// into the geometry.
void Collider::GetWorldFrame(const Transform& transform, Matrix4x4f& frame) const
{
    frame.SetTR(transform.GetPosition(), transform.GetRotation());
}

// Moves the whole actor, which suits a static actor with a single shape. On a body's shape it
// would move the body and everything attached to it.
void Collider::UpdateShapePose()
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    m_Shape->getActor().setGlobalPose(ColliderDetail::ToKit(transform->GetPosition(), transform->GetRotation()), true);
}

// Rebuilds only if the hierarchy now names another body than the one the shape sits on, such as
// after a new parent; if both are the same or both null, the shape is kept.
void Collider::OnTransformChanged(int changeMask)
{
    if ((changeMask & 0x80) == 0 || m_Shape == nullptr)
        return;
    if (FindAttachedRigidbody(nullptr) != GetAttachedRigidbody())
        RecreateShape();
}

// Takes the collider's world frame into the body's unscaled space: with an unrotated body at (10,
// 0, 0) and a collider at (12, 1, 0) the position becomes (2, 1, 0). The collider needs a
// transform. Only the first three rows are checked, as they hold the rotation and position.
bool Collider::CalculateBodyRelativeMatrix(const Transform& bodyTransform, Matrix4x4f& matrix) const
{
    Matrix4x4f frame;
    GetWorldFrame(*GetTransformPtr(), frame);
    matrix = bodyTransform.GetWorldToLocalMatrixNoScale() * frame;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
            if (!std::isfinite(matrix.Get(row, column)))
            {
                const std::string text = std::string("Infinity or NaN floating point numbers appear when calculating "
                                                     "the transform matrix for a Collider. ") +
                                         GetSceneHierarchyPathText(const_cast<Collider*>(this)).c_str();
                ErrorString(text.c_str(), GetInstanceID());
                return false;
            }
    return true;
}

void Collider::ApplyBodyRelativePose(const Matrix4x4f& matrix)
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setLocalPose(ColliderDetail::ToKit(matrix.GetPosition(), MatrixToQuaternion(matrix)));
    // A sleeping body would not react to its shape having moved, so it is woken. PhysX allows
    // wakeUp only for a non-kinematic actor that is in a scene, hence the three tests.
    physx::PxRigidActor& actor = m_Shape->getActor();
    if (ColliderDetail::IsDynamic(actor) && actor.getScene() != nullptr && !ColliderDetail::IsKinematic(actor))
        static_cast<physx::PxRigidDynamic&>(actor).wakeUp();
}

// Call it after the shape's flags and pose are set, because the body works out its mass
// distribution anew. It does nothing for a static actor or without a shape.
void Collider::NotifyRigidbodyShapeChanged()
{
    if (Rigidbody* body = GetAttachedRigidbody())
    {
        body->UpdateMassDistribution();
        body->MarkVehicleDirty();
    }
}

namespace ColliderDetail
{
AABB ShapeWorldBounds(const physx::PxShape& shape)
{
    // The shape's pose is relative to its actor, so the two are combined. The factor 1.0 asks for
    // the exact bounds, without the slight enlargement PhysX applies by default.
    const physx::PxTransform pose = shape.getActor().getGlobalPose() * shape.getLocalPose();
    const physx::PxBounds3 bounds = physx::PxGeometryQuery::getWorldBounds(shape.getGeometry().any(), pose, 1.0f);
    AABB aabb;
    aabb.FromMinMax(Vector3f(bounds.minimum.x, bounds.minimum.y, bounds.minimum.z),
                    Vector3f(bounds.maximum.x, bounds.maximum.y, bounds.maximum.z));
    return aabb;
}
} // namespace ColliderDetail

AABB Collider::GetBounds() const
{
    if (m_Shape != nullptr)
        return ColliderDetail::ShapeWorldBounds(*m_Shape);
    Transform* transform = GetTransformPtr();
    return AABB(transform != nullptr ? transform->GetPosition() : Vector3f::zero, Vector3f::zero);
}

// Without a shape the transform's position stands in for the bounds: for a point at (3, 4, 0) and
// a transform at the origin, sqrDistance is 25.
void Collider::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const
{
    sqrDistance = INFINITY;
    if (m_Shape != nullptr)
    {
        ClosestPointInAABB(point, ColliderDetail::ShapeWorldBounds(*m_Shape), closest, sqrDistance);
        return;
    }
    Transform* transform = GetTransformPtr();
    closest = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    sqrDistance = SqrMagnitude(point - closest);
}

// Works on the geometry directly, so layers, triggers and other colliders play no part. The
// direction is passed on as given and has to be of unit length. A false return may leave hit
// partly written.
bool Collider::Raycast(const Ray& ray, float maxDistance, physx::PxRaycastHit& hit) const
{
    if (m_Shape == nullptr)
        return false;
    // PhysX wants a finite distance, so an endless ray is given the largest float.
    if (maxDistance == INFINITY)
        maxDistance = FLT_MAX;
    physx::PxHitFlags flags =
        physx::PxHitFlag::ePOSITION | physx::PxHitFlag::eNORMAL | physx::PxHitFlag::eDISTANCE | physx::PxHitFlag::eUV;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetQueriesHitBackfaces())
        flags |= physx::PxHitFlag::eMESH_BOTH_SIDES;
    const physx::PxTransform pose = m_Shape->getActor().getGlobalPose() * m_Shape->getLocalPose();
    const physx::PxVec3 origin(ray.origin.x, ray.origin.y, ray.origin.z);
    const physx::PxVec3 direction(ray.direction.x, ray.direction.y, ray.direction.z);
    // A ray that starts inside the shape reports distance 0, and that counts as a miss here; the
    // negated comparison turns down NaN as well.
    if (physx::PxGeometryQuery::raycast(origin, direction, m_Shape->getGeometry().any(), pose, maxDistance, flags, 1,
                                        &hit, false) == 0 ||
        !(hit.distance > 0))
        return false;
    // A bare geometry query knows neither shape nor actor, so both are filled in by hand.
    hit.shape = m_Shape;
    hit.actor = &m_Shape->getActor();
    return true;
}

// Which fields exist depends on the concrete class, so IsShapeCollider and SupportsTrigger must
// answer the same when data is written and when it is read.
template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (IsShapeCollider())
        transfer.Transfer(m_Material, "m_Material");
    if (SupportsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Collider)
