/*
 * Ties a game object to one solver body and keeps the two in step. The body is made when the
 * component wakes on an active object and destroyed on deactivation; m_Pose.body is null outside
 * that span, so methods test it before use. Settings such as mass, drag and constraints live in
 * fields that outlast the body and are pushed into it again when it is made or reloaded. Fixtures
 * belong to the colliders and are reached through the body's fixture list. MovePosition and
 * MoveRotation borrow the solver's velocity and damping, and the two Restore methods give them
 * back. Transform messages and root motion feed outside movement into the body, after which freeze
 * joints and joint components are brought into line.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2DSolver/b2Contact.h"
#include "Runtime/Physics2DSolver/b2WheelJoint.h"
#include "Runtime/Physics2DSolver/b2World.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(Rigidbody2D, 50, kClassSealed);

namespace Rigidbody2DDetail
{
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;

// Where the range starts below zero, NaN becomes the negative limit, for example a NaN coordinate
// given to SetPosition.
float Clamped(float value, float lo, float hi)
{
    // NaN stays NaN through std::clamp; the fields take the lower bound.
    return std::isnan(value) ? lo : std::clamp(value, lo, hi);
}

// Appends depth first, an object's own colliders before those of its children. It does not stop at
// inactive objects or at a child with its own Rigidbody2D, so the callers have to filter the
// result.
void CollectColliders(Transform& transform, dynamic_array<Collider2D*>& out)
{
    GameObject& go = transform.GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (Dazaz::Component* component = go.GetComponentPtrAtIndex(i); component->Is<Collider2D>())
            out.push_back(static_cast<Collider2D*>(component));
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectColliders(transform.GetChild(i), out);
}

// What a force or impulse adds, held within the body's force range; a sum
// that is not a number keeps what was there.
float AddedWithin(float sum, float added)
{
    // Adding infinity ends at kMaxForce, while adding NaN leaves the sum unchanged.
    const float total = sum + added;
    return std::isnan(total) ? sum : std::clamp(total, -Rigidbody2D::kMaxForce, Rigidbody2D::kMaxForce);
}

float FixedDeltaTime()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : TimeManager::kDefaultFixedTimestep;
}

// The old fields the earlier class versions stored; an absent one changes
// nothing.
template <class TransferFunction> void TransferOldFields(TransferFunction& transfer, int& constraints, int& bodyType)
{
    // Compiled in just for transfer types that can tell whether a property was found. Without that
    // answer an absent field would look like a stored false.
    if constexpr (requires { transfer.DidReadLastProperty(); })
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool fixedAngle = false;
            transfer.Transfer(fixedAngle, "m_FixedAngle");
            // Changes the rotation bit alone, so the position constraints already read survive.
            if (transfer.DidReadLastProperty())
                constraints = fixedAngle ? (constraints | kFreezeRotation2D) : (constraints & ~kFreezeRotation2D);
        }
        if (transfer.IsStoredVersionAtMost(3))
        {
            bool kinematic = false;
            transfer.Transfer(kinematic, "m_IsKinematic");
            // The old flag knew two states, so this yields kinematic or dynamic. Data of version 1
            // passes through both blocks.
            if (transfer.DidReadLastProperty())
                bodyType = kinematic ? kRigidbodyType2DKinematic : kRigidbodyType2DDynamic;
        }
    }
}
} // namespace Rigidbody2DDetail

// Makes no solver body; that waits for AwakeAfterLoad on an active object.
Rigidbody2D::Rigidbody2D(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Pose(this), m_DepthNode(this), m_Mass(1.0f), m_LinearDrag(0.0f), m_AngularDrag(0.05f),
      m_GravityScale(1.0f), m_SleepingMode(kRigidbodySleepStartAwake), m_CollisionDetection(0), m_Constraints(0),
      m_UseAutoMass(false), m_UseFullKinematicContacts(false)
{
}

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::InitializeClass()
{
    RegisterMessageHandler<&Rigidbody2D::OnTransformChangedMessage>(kOnTransformChanged);
    RegisterMessageHandler<&Rigidbody2D::OnLayersChangedMessage>(kOnLayersChanged);
    RegisterMessageHandler<&Rigidbody2D::OnAnimatorMoveBuiltin>(kOnAnimatorMoveBuiltin,
                                                                GetPlainTypeRecord(kPlainTypeRootMotionData));
}

void Rigidbody2D::Reset()
{
    Super::Reset();
    // Writes fields only. A live body takes them over when AwakeAfterLoad pushes the settings
    // again.
    m_Pose.bodyType = kRigidbodyType2DDynamic;
    m_Pose.simulated = true;
    m_Pose.interpolation = kRigidbodyInterpolation2DNone;
    m_UseFullKinematicContacts = false;
    m_UseAutoMass = false;
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_SleepingMode = kRigidbodySleepStartAwake;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

void Rigidbody2D::CheckConsistency()
{
    using namespace Rigidbody2DDetail;
    Super::CheckConsistency();
    // Clamped gives NaN the lower bound, so a NaN mass becomes kMinMass and a NaN drag becomes 0.
    m_Mass = Clamped(m_Mass, kMinMass, kMaxValue);
    m_LinearDrag = Clamped(m_LinearDrag, 0.0f, kMaxValue);
    m_AngularDrag = Clamped(m_AngularDrag, 0.0f, kMaxValue);
    m_GravityScale = Clamped(m_GravityScale, -kMaxValue, kMaxValue);
    // Unsigned tests: a negative value counts as large.
    if (static_cast<UInt32>(m_Pose.interpolation) > 2)
        m_Pose.interpolation = kRigidbodyInterpolation2DNone;
    if (static_cast<UInt32>(m_SleepingMode) > 2)
        m_SleepingMode = kRigidbodySleepStartAwake;
    // Two modes exist, 0 and 1, and 1 is the one that turns on the solver's bullet flag.
    if (static_cast<UInt32>(m_CollisionDetection) > 1)
        m_CollisionDetection = 0;
    if (static_cast<UInt32>(m_Pose.bodyType) > 3)
        m_Pose.bodyType = kRigidbodyType2DDynamic;
}

// Starts at the object itself and climbs to the root, so a body on the same object wins over one
// on a parent. A body on an inactive object, or the ignored one, is passed over and the climb goes
// on; null means that no body was found.
Rigidbody2D* Rigidbody2D::FindAttachedRigidbody(GameObject& go, const Rigidbody2D* ignored)
{
    for (const Transform* t = go.GetTransform(); t != nullptr; t = t->GetParent())
        if (Rigidbody2D* rb = t->GetGameObject().QueryComponent<Rigidbody2D>();
            rb != nullptr && rb != ignored && rb->GetGameObject().IsActive())
            return rb;
    return nullptr;
}

void Rigidbody2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    using namespace Rigidbody2DDetail;
    Super::AwakeAfterLoad(mode);
    if (IsActive() && m_Pose.body == nullptr)
        CreateBody();
    // CreateBody can return without a body, for example while the world is locked, and then there
    // is nothing to configure.
    if (m_Pose.body == nullptr)
        return;
    // Loading writes the fields without going through the setters, so the stored settings are
    // pushed into the body again here.
    if ((mode & 0x7) == 0)
    {
        m_Pose.body->SetActive(m_Pose.simulated);
        // The type passed is the one already stored, so without force SetBodyType would see no
        // change and skip the rebuild.
        SetBodyType(GetBodyType(), true);
        // SetMass refuses its value and warns under auto-mass, so in that case the mass is
        // recomputed directly.
        if (m_UseAutoMass)
            m_Pose.body->ResetMassData();
        else
            SetMass(m_Mass);
        m_LinearDrag = Clamped(m_LinearDrag, 0.0f, kMaxValue);
        m_AngularDrag = Clamped(m_AngularDrag, 0.0f, kMaxValue);
        if (!m_Pose.hasMoveVelocity)
            m_Pose.body->m_linearDamping = m_LinearDrag;
        if (!m_Pose.hasMoveAngularVelocity)
            m_Pose.body->m_angularDamping = m_AngularDrag;
        SetGravityScale(m_GravityScale);
        ResetPoses();
        m_Pose.body->SetBullet(m_CollisionDetection == 1);
        SetSleepMode(m_SleepingMode);
        // A body that may not sleep is woken whatever the mode. Otherwise the starting state
        // applies on activation only, so other reloads do not change whether the body sleeps.
        if (m_SleepingMode == kRigidbodySleepNever)
            WakeUp();
        else if ((mode & kActivateAwakeFromLoad) != 0)
            SetSleeping(m_SleepingMode == kRigidbodySleepStartAsleep);
    }
    if ((mode & kInstantiateAwakeFromLoad) != 0)
    {
        // Colliders created with this body at run time move onto it.
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        CollectColliders(*GetGameObject().GetTransform(), colliders);
        for (Collider2D* collider : colliders)
            if (collider->GetEnabled() && collider->IsAddedToManager() && collider->IsActive())
                collider->CreateShapes(nullptr);
    }
    if (mode == 0 || (mode & (kInstantiateAwakeFromLoad | 0x10)) != 0)
    {
        // SetMaterial and RefreshColliderFiltering reach colliders through the body's fixtures, so
        // they come after the shapes have been made.
        SetMaterial(m_Material);
        RefreshColliderFiltering();
    }
}

void Rigidbody2D::Deactivate(DeactivateOperation operation)
{
    // The operation is handed on because DestroyBody treats the end of the whole game object
    // differently from the end of this component.
    DestroyBody(operation);
    Super::Deactivate(operation);
}

void Rigidbody2D::CleanupBeforeDestroy()
{
    // Does nothing if Deactivate has already destroyed the body, because DestroyBody returns on a
    // null pointer.
    DestroyBody();
    Super::CleanupBeforeDestroy();
}

void Rigidbody2D::CreateBody()
{
    if (m_Pose.body != nullptr)
        return;
    b2World* world = GetWorld2D();
    // The solver does not allow bodies to be created while it is stepping, so in a locked world
    // the component stays without one.
    if (world == nullptr || world->IsLocked())
        return;
    b2BodyDef def;
    def.type = ToSolverBodyType(GetBodyType());
    // Cast before it turns into a void pointer: with several base classes the addresses can
    // differ, so a reader must cast back to b2BodyOwner.
    def.userData = static_cast<b2BodyOwner*>(this);
    def.bullet = m_CollisionDetection == 1;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.fixedRotation = (m_Constraints & kFreezeRotation2D) != 0;
    def.active = m_Pose.simulated;
    // A static body starts asleep whatever the sleep mode says, since it has no motion to
    // simulate.
    if (def.type == b2_staticBody)
    {
        def.allowSleep = true;
        def.awake = false;
    }
    else
    {
        def.allowSleep = m_SleepingMode != kRigidbodySleepNever;
        def.awake = m_SleepingMode != kRigidbodySleepStartAsleep;
    }
    // The pose comes from the Transform and is also kept in lastWritten, from which ResetPoses
    // below fills both step poses. Without an active object the definition keeps its own default
    // pose.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
    {
        Transform& transform = *GetGameObject().GetTransform();
        transform.GetPositionAndRotation(m_Pose.lastWritten.position, m_Pose.lastWritten.rotation);
        def.position.Set(m_Pose.lastWritten.position.x, m_Pose.lastWritten.position.y);
        def.angle = TwistAboutZ(m_Pose.lastWritten.rotation);
    }
    m_Pose.body = world->CreateBody(&def);
    // Runs before fixtures are added, so a body that gets no colliders has its mass data set too.
    m_Pose.body->ResetMassData();
    ResetPoses();
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RegisterRigidbody(*this);
    // Comes last because the colliders need the finished body to attach to. Those that sat on a
    // body further up, or on the ground, move here.
    RecreateColliderShapes(nullptr);
}

void Rigidbody2D::DestroyBody(int operation)
{
    if (m_Pose.body == nullptr)
        return;
    if (m_Pose.body->GetFixtureList() != nullptr)
    {
        // On an active game object the colliders move to the next body up
        // the hierarchy or the ground; otherwise they go with the body.
        GameObject* go = GetGameObjectPtr();
        if (go != nullptr && go->IsActive())
            RecreateColliderShapes(this);
        else
        {
            dynamic_array<Collider2D*> colliders(kMemTempAlloc);
            GetAttachedColliders(colliders);
            for (Collider2D* collider : colliders)
                collider->DestroyShapes(kShapeDestroyRemoval, operation != kGameObjectDestroyDeactivate);
        }
    }
    // The freeze joints have no component to clean up after them. Destroying them first keeps
    // m_FreezeJointX and m_FreezeJointY from pointing at joints that went with the body.
    UpdateConstraints(true);
    // The world would take the joints with the body; their components must
    // not keep pointers to them.
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    // Gathered into a list first, because destroying a joint unlinks it from the body's own joint
    // list.
    CollectAttachedJoints(joints);
    for (Joint2D* joint : joints)
        joint->DestroyJoint(operation == kComponentDestroyDeactivate || operation == kGameObjectDestroyDeactivate);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->UnregisterRigidbody(*this);
    if (b2World* world = m_Pose.body->GetWorld())
    {
        world->DestroyBody(m_Pose.body);
        if (!IsWorldPlaying())
            world->GetContactManager().FlushProxyMoves();
    }
    // Cleared last: the calls above for colliders, constraints and joints return early once the
    // pointer is null.
    m_Pose.body = nullptr;
}

// A joint is in the list of both bodies it connects, so this also finds joints whose component
// sits on another object.
void Rigidbody2D::CollectAttachedJoints(dynamic_array<Joint2D*>& joints) const
{
    if (m_Pose.body == nullptr)
        return;
    // Only joint components set the user data; the freeze joints leave it empty.
    for (b2JointEdge* edge = m_Pose.body->GetJointList(); edge != nullptr; edge = edge->next)
        if (void* owner = edge->joint->GetUserData())
            joints.push_back(static_cast<Joint2D*>(owner));
}

// Makes both ends of the step equal to the last written pose, so after a jump nothing is blended
// from where the body was before.
void Rigidbody2D::ResetPoses()
{
    m_Pose.hasInterpolationPose = false;
    m_Pose.beforeStep = m_Pose.lastWritten;
    m_Pose.afterStep = m_Pose.lastWritten;
}

void Rigidbody2D::RecreateColliderShapes(Rigidbody2D* ignored)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    if (ignored != nullptr)
    {
        // The colliders whose fixtures are on this body, found through them:
        // the game object may already be gone.
        GetAttachedColliders(colliders);
        // Passing the ignored body lets the collider look past it when it searches for its next
        // body.
        for (Collider2D* collider : colliders)
            collider->CreateShapes(ignored);
        return;
    }
    if (GetGameObjectPtr() == nullptr || GetGameObject().GetTransform() == nullptr)
        return;
    // The walk covers the whole hierarchy, so the test for the nearest body leaves out colliders
    // that belong to a Rigidbody2D further down.
    Rigidbody2DDetail::CollectColliders(*GetGameObject().GetTransform(), colliders);
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled() && collider->IsActive() &&
            FindAttachedRigidbody(collider->GetGameObject(), nullptr) == this)
            collider->CreateShapes(nullptr);
}

void Rigidbody2D::RefreshColliderFiltering()
{
    if (m_Pose.body == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    dynamic_array<const Collider2D*> refiltered(kMemTempAlloc);
    for (Collider2D* collider : colliders)
    {
        // Colliders skipped here are also left out of the list that decides what a static body
        // wakes.
        if (!collider->GetEnabled() || collider->GetUsedByEffector() || collider->GetShapeCount() == 0)
            continue;
        collider->Refilter();
        refiltered.push_back(collider);
    }
    // A static body wakes what touches the colliders it re-filtered, and only
    // those: one walk over its contacts, whatever the number of colliders.
    if (m_Pose.body->GetType() == b2_staticBody && !refiltered.empty())
    {
        // Sorted for the binary search, which keeps the walk cheap when many contacts meet many
        // colliders.
        std::sort(refiltered.begin(), refiltered.end());
        for (b2ContactEdge* edge = m_Pose.body->GetContactList(); edge != nullptr; edge = edge->next)
        {
            const b2Contact* contact = edge->contact;
            // A contact can hold this body's fixture on either side, so the side is chosen by
            // comparing bodies.
            const b2Fixture* own =
                contact->GetFixtureA()->GetBody() == m_Pose.body ? contact->GetFixtureA() : contact->GetFixtureB();
            const Collider2D* collider = static_cast<const Collider2D*>(own->GetUserData());
            if (std::binary_search(refiltered.begin(), refiltered.end(), collider))
                WakeBody2D(*edge->other);
        }
    }
    WakeUp();
}

// A collider with several fixtures turns up once for each of them, hence the sort and unique:
// three fixtures of one collider give one entry. The result is a copy, so callers can rebuild
// fixtures while they go through it. Its order is that of addresses, not of the hierarchy.
void Rigidbody2D::GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const
{
    colliders.clear();
    if (m_Pose.body == nullptr)
        return;
    for (b2Fixture* fixture = m_Pose.body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        if (Collider2D* collider = static_cast<Collider2D*>(fixture->GetUserData()))
            colliders.push_back(collider);
    std::sort(colliders.begin(), colliders.end());
    colliders.erase(std::unique(colliders.begin(), colliders.end()), colliders.end());
}

int Rigidbody2D::GetAttachedColliderCount() const
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    return static_cast<int>(colliders.size());
}

// ---- properties

void Rigidbody2D::SetBodyType(RigidbodyType2D type, bool force)
{
    // Compared before the field is overwritten. The new type is kept even without a body, and
    // CreateBody reads it later.
    const bool changed = type != m_Pose.bodyType;
    m_Pose.bodyType = type;
    if (m_Pose.body == nullptr || (!force && !changed))
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    // The manager's contacts go while the old fixtures still exist, because CreateShapes below
    // makes new ones.
    if (Physics2DManager* manager = GetPhysics2DManager())
        for (Collider2D* collider : colliders)
            manager->RemoveColliderContacts(*collider);
    for (Collider2D* collider : colliders)
        collider->CreateShapes(nullptr);
    const b2BodyType solverType = ToSolverBodyType(type);
    m_Pose.body->SetType(solverType);
    // A static body must not keep its motion. The Restore calls below leave its velocity at zero
    // but still put the drag values back.
    if (solverType == b2_staticBody)
    {
        m_Pose.body->m_linearVelocity.SetZero();
        m_Pose.body->m_angularVelocity = 0;
    }
    ResetPoses();
    RestoreMovePosition();
    RestoreMoveRotation();
    // Freeze joints depend on the type: a static body gets none, and one that becomes movable
    // needs them made.
    UpdateConstraints(false);
    RefreshColliderFiltering();
}

void Rigidbody2D::SetSimulated(bool simulated, bool reset)
{
    m_Pose.simulated = simulated;
    if (m_Pose.body == nullptr)
        return;
    // With reset, pending moves are ended and the body is placed at the Transform's pose before it
    // becomes active. It then joins the simulation where the object is now, not where the body was
    // left.
    if (simulated && reset)
    {
        ResetPoses();
        RestoreMovePosition();
        RestoreMoveRotation();
        const Transform& transform = *GetGameObject().GetTransform();
        const Vector3f position = transform.GetPosition();
        m_Pose.body->SetTransform(b2Vec2(position.x, position.y), TwistAboutZ(transform.GetRotation()));
    }
    m_Pose.body->SetActive(simulated);
}

void Rigidbody2D::SetInterpolation(int mode)
{
    m_Pose.interpolation = mode;
    ResetPoses();
    if (Physics2DManager* manager = GetPhysics2DManager(); manager != nullptr && m_Pose.body != nullptr)
    {
        // Re-filed so the manager rebuilds its interpolation list.
        manager->UnregisterRigidbody(*this);
        manager->RegisterRigidbody(*this);
    }
}

void Rigidbody2D::SetUseFullKinematicContacts(bool value)
{
    m_UseFullKinematicContacts = value;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->CreateShapes(nullptr);
    RefreshColliderFiltering();
}

void Rigidbody2D::SetLinearDrag(float drag)
{
    m_LinearDrag = Rigidbody2DDetail::Clamped(drag, 0.0f, kMaxValue);
    // While a MovePosition is pending the solver's damping is held at 0. The new drag waits in
    // m_LinearDrag until RestoreMovePosition applies it.
    if (m_Pose.body != nullptr && !m_Pose.hasMoveVelocity)
        m_Pose.body->m_linearDamping = m_LinearDrag;
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = Rigidbody2DDetail::Clamped(drag, 0.0f, kMaxValue);
    // MoveRotation holds the angular damping at 0 in the same way, and RestoreMoveRotation applies
    // the stored value.
    if (m_Pose.body != nullptr && !m_Pose.hasMoveAngularVelocity)
        m_Pose.body->m_angularDamping = m_AngularDrag;
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = std::isnan(scale) ? scale : std::clamp(scale, -kMaxValue, kMaxValue);
    // A difference of one millionth or less is not passed on, so setting the same scale again does
    // not wake a sleeping body.
    if (m_Pose.body == nullptr || !(std::fabs(m_Pose.body->m_gravityScale - m_GravityScale) > 0.000001f))
        return;
    m_Pose.body->m_gravityScale = m_GravityScale;
    // With a scale of 0 gravity does not pull on the body, so one at rest can stay asleep.
    if (m_GravityScale != 0 && !std::isnan(m_GravityScale))
        WakeUp();
}

void Rigidbody2D::SetMaterial(PPtr<PhysicsMaterial2D> material)
{
    m_Material = PPtr<PhysicsMaterial2D>(material.Get());
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->RefreshMaterial();
}

void Rigidbody2D::SetUseAutoMass(bool value)
{
    m_UseAutoMass = value;
    if (m_Pose.body != nullptr)
        m_Pose.body->ResetMassData();
}

void Rigidbody2D::SetMass(float mass)
{
    // m_Mass keeps its earlier value when the call is refused.
    if (m_UseAutoMass)
    {
        WarningString("Mass cannot be set on the rigid-body when it is using auto-mass.", GetInstanceID());
        return;
    }
    // A mass of 0 or below is raised to kMinMass, so the solver does not divide by zero.
    m_Mass = Rigidbody2DDetail::Clamped(mass, kMinMass, kMaxValue);
    if (m_Pose.body != nullptr)
        m_Pose.body->ResetMassData();
}

Vector2f Rigidbody2D::GetCenterOfMass() const
{
    if (m_Pose.body == nullptr || m_Pose.body->GetType() == b2_staticBody)
        return Vector2f(0, 0);
    const b2Vec2& c = m_Pose.body->GetLocalCenter();
    return Vector2f(c.x, c.y);
}

void Rigidbody2D::SetCenterOfMass(const Vector2f& center)
{
    if (m_Pose.body == nullptr)
        return;
    // Stored before the mass data is recomputed, so that the recomputation can pick it up through
    // GetCenterOfMassOverride. Without a body the call stores nothing.
    m_CenterOfMassOverride = center;
    m_HasCenterOfMassOverride = true;
    m_Pose.body->ResetMassData();
}

Vector2f Rigidbody2D::GetWorldCenterOfMass() const
{
    if (m_Pose.body == nullptr || m_Pose.body->GetType() == b2_staticBody)
        return Vector2f(0, 0);
    const b2Vec2& c = m_Pose.body->GetWorldCenter();
    return Vector2f(c.x, c.y);
}

float Rigidbody2D::GetInertia() const
{
    if (m_Pose.body == nullptr || m_Pose.body->GetType() == b2_staticBody)
        return 0;
    if (m_HasInertiaOverride)
        return m_InertiaOverride;
    const b2Vec2& c = m_Pose.body->GetLocalCenter();
    // The solver keeps the inertia about the centre of mass; the second term moves it to the
    // body's origin. Inertia 2 with mass 3 and a centre at (1, 0) gives 2 + 3 * 1 = 5.
    return m_Pose.body->m_I + m_Pose.body->m_mass * b2Dot(c, c);
}

void Rigidbody2D::SetInertia(float inertia)
{
    if (m_Pose.body == nullptr)
        return;
    // Zero and negative values become kMinMass, so a caller cannot switch rotation off this way.
    m_InertiaOverride = Rigidbody2DDetail::Clamped(inertia, kMinMass, kMaxValue);
    m_HasInertiaOverride = true;
    m_Pose.body->ResetMassData();
}

bool Rigidbody2D::GetCenterOfMassOverride(b2Vec2* localCenter) const
{
    // A null pointer just asks whether there is an override. Without one the caller's value is not
    // touched.
    if (m_HasCenterOfMassOverride && localCenter != nullptr)
        localCenter->Set(m_CenterOfMassOverride.x, m_CenterOfMassOverride.y);
    return m_HasCenterOfMassOverride;
}

bool Rigidbody2D::GetInertiaOverride(float32* inertia) const
{
    // Follows the same contract as GetCenterOfMassOverride: null is allowed, and the output is
    // written only when an override exists.
    if (m_HasInertiaOverride && inertia != nullptr)
        *inertia = m_InertiaOverride;
    return m_HasInertiaOverride;
}

void Rigidbody2D::SetConstraints(int constraints)
{
    // Avoids tearing down and remaking the freeze joints for an unchanged value.
    if (constraints == m_Constraints)
        return;
    m_Constraints = constraints;
    if (m_Pose.body != nullptr)
        UpdateConstraints(false);
    // The value is kept in spite of the warning, and it takes effect once SetBodyType makes the
    // body movable.
    if (constraints != 0 && GetBodyType() == kRigidbodyType2DStatic)
        WarningString("Cannot use 'constraints' on a static body.", GetInstanceID());
}

void Rigidbody2D::SetFreezeRotation(bool freeze)
{
    // Changes the rotation bit alone and leaves frozen axes as they are.
    SetConstraints(freeze ? (m_Constraints | kFreezeRotation2D) : (m_Constraints & ~kFreezeRotation2D));
}

void Rigidbody2D::UpdateConstraints(bool destroyOnly)
{
    b2Body* body = m_Pose.body;
    if (body == nullptr)
        return;
    b2World* world = body->GetWorld();
    // SetFixedRotation recomputes the mass, which comes back here.
    const bool fixedRotation = (m_Constraints & kFreezeRotation2D) != 0;
    // On a dynamic body the nested call finds the flag already equal and makes the freeze joints
    // itself, so the outer call stops there. For other types no nested call comes, and this one
    // carries on.
    if (!destroyOnly && body->IsFixedRotation() != fixedRotation)
    {
        body->SetFixedRotation(fixedRotation);
        // Only a dynamic body's mass update comes back here.
        if (body->GetType() == b2_dynamicBody)
            return;
    }
    if (world == nullptr)
        return;
    // Old freeze joints are removed even when the same axes stay frozen, because their anchor is
    // the centre of mass at the time they were made.
    if (m_FreezeJointX != nullptr || m_FreezeJointY != nullptr)
    {
        if (m_FreezeJointX != nullptr)
            world->DestroyJoint(m_FreezeJointX);
        if (m_FreezeJointY != nullptr)
            world->DestroyJoint(m_FreezeJointY);
        m_FreezeJointX = m_FreezeJointY = nullptr;
        if (!IsWorldPlaying())
            world->GetContactManager().FlushProxyMoves();
    }
    b2Body* ground = GetGroundBody2D();
    // New joints need a body that can move, a ground body to hold it to and a world that is not in
    // the middle of a step.
    if (destroyOnly || body->GetType() == b2_staticBody || ground == nullptr || world->IsLocked())
        return;
    // A wheel joint lets its second body slide along the axis and turn freely, but holds it across
    // the axis. The ground comes first, so the axis stays fixed in the world.
    auto freeze = [&](const b2Vec2& axis)
    {
        b2WheelJointDef def;
        def.Initialize(ground, body, body->GetWorldCenter(), axis);
        // Without this the solver would stop collisions between the body and the colliders that
        // sit on the ground body.
        def.collideConnected = true;
        def.enableMotor = false;
        def.maxMotorTorque = 0;
        def.motorSpeed = 0;
        // A frequency of 0 switches the joint's spring off, so the body slides along the free axis
        // without being pulled back.
        def.frequencyHz = 0;
        def.dampingRatio = 0.7f;
        return world->CreateJoint(&def);
    };
    // The axis passed is the one that stays free: freezing x gives (0, 1), so the body can still
    // move up and down.
    if ((m_Constraints & kFreezePositionX2D) != 0)
        m_FreezeJointX = freeze(b2Vec2(0, 1));
    if ((m_Constraints & kFreezePositionY2D) != 0)
        m_FreezeJointY = freeze(b2Vec2(1, 0));
}

void Rigidbody2D::SetSleepMode(int mode)
{
    // Start awake and start asleep both allow sleeping. Changing between them on a live body
    // therefore alters just the stored mode, which counts when the body is next created or
    // activated.
    m_SleepingMode = mode;
    if (m_Pose.body == nullptr)
        return;
    m_Pose.body->SetSleepingAllowed(mode != kRigidbodySleepNever);
    if (mode == kRigidbodySleepNever)
        WakeUp();
}

void Rigidbody2D::SetCollisionDetection(int mode)
{
    m_CollisionDetection = mode;
    // A bullet gets continuous collision against other moving bodies too, at extra cost in the
    // solver.
    if (m_Pose.body != nullptr)
        m_Pose.body->SetBullet(mode == 1);
}

void Rigidbody2D::SetSleeping(bool sleeping)
{
    if (m_Pose.body == nullptr)
        return;
    // Putting a solver body to sleep also clears its velocities, forces and torque, so it does not
    // resume its motion when it wakes.
    if (sleeping)
        m_Pose.body->SetAwake(false);
    else
        WakeUp();
}

void Rigidbody2D::WakeUp()
{
    if (m_Pose.body != nullptr)
        WakeBody2D(*m_Pose.body);
}

Vector2f Rigidbody2D::GetReportedVelocity() const
{
    if (m_Pose.body == nullptr || GetBodyType() == kRigidbodyType2DStatic)
        return Vector2f(0, 0);
    // During a pending MovePosition the solver's velocity is the one that reaches the target. The
    // caller gets the saved velocity that will come back afterwards.
    if (m_Pose.hasMoveVelocity)
        return m_Pose.moveVelocity;
    const b2Vec2& v = m_Pose.body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

float Rigidbody2D::GetReportedAngularVelocity() const
{
    if (m_Pose.body == nullptr || GetBodyType() == kRigidbodyType2DStatic)
        return 0;
    // In radians per second, while SetAngularVelocity takes degrees.
    return m_Pose.hasMoveAngularVelocity ? m_Pose.moveAngularVelocity : m_Pose.body->GetAngularVelocity();
}

// ---- position, rotation and velocity

Vector2f Rigidbody2D::GetPosition() const
{
    // Without a body the Transform is the only source of the position.
    if (m_Pose.body == nullptr)
    {
        const Vector3f p = GetGameObject().GetTransform()->GetPosition();
        return Vector2f(p.x, p.y);
    }
    const b2Vec2& p = m_Pose.body->GetPosition();
    return Vector2f(p.x, p.y);
}

void Rigidbody2D::SetPosition(const Vector2f& position)
{
    using namespace Rigidbody2DDetail;
    if (m_Pose.body == nullptr)
        return;
    // Keeps the angle and clamps both coordinates to the range allowed for values.
    m_Pose.body->SetTransform(
        b2Vec2(Clamped(position.x, -kMaxValue, kMaxValue), Clamped(position.y, -kMaxValue, kMaxValue)),
        m_Pose.body->GetAngle());
    WakeUp();
    // A jump ends a pending MovePosition; otherwise the body would leave its new place at the
    // speed meant for the old target.
    RestoreMovePosition();
    m_Pose.hasInterpolationPose = false;
}

float Rigidbody2D::GetRotation() const
{
    using namespace Rigidbody2DDetail;
    if (m_Pose.body == nullptr)
        return TwistAboutZ(GetGameObject().GetTransform()->GetRotation()) * kRadToDeg;
    // The solver's angle is not wrapped, so two full turns read as 720 degrees.
    return m_Pose.body->GetAngle() * kRadToDeg;
}

void Rigidbody2D::SetRotation(float degrees)
{
    using namespace Rigidbody2DDetail;
    if (m_Pose.body == nullptr)
        return;
    m_Pose.body->SetTransform(m_Pose.body->GetPosition(), Clamped(degrees, -kMaxValue, kMaxValue) * kDegToRad);
    WakeUp();
    // Ends a pending MoveRotation for the same reason that SetPosition ends a pending
    // MovePosition.
    RestoreMoveRotation();
    m_Pose.hasInterpolationPose = false;
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (GetBodyType() == kRigidbodyType2DStatic)
    {
        WarningString("Cannot use 'velocity' on a static body.", GetInstanceID());
        return;
    }
    if (m_Pose.body == nullptr)
        return;
    if (m_Pose.hasMoveVelocity)
    {
        // Replaces the saved velocity, so the move still reaches its target and the new value
        // applies after it.
        m_Pose.moveVelocity = velocity;
        return;
    }
    if (m_Pose.body->GetType() == b2_staticBody)
        return;
    // Setting zero does not wake the body, so a script that keeps stopping a resting body lets it
    // sleep.
    if (velocity.x * velocity.x + velocity.y * velocity.y > 0)
        WakeUp();
    m_Pose.body->m_linearVelocity = b2Vec2(velocity.x, velocity.y);
}

void Rigidbody2D::SetAngularVelocity(float degrees)
{
    if (GetBodyType() == kRigidbodyType2DStatic)
    {
        WarningString("Cannot use 'angularVelocity' on a static body.", GetInstanceID());
        return;
    }
    if (m_Pose.body == nullptr)
        return;
    const float radians = degrees * Rigidbody2DDetail::kDegToRad;
    if (m_Pose.hasMoveAngularVelocity)
    {
        // As in SetVelocity, the value waits until the pending move is over. It is saved in
        // radians.
        m_Pose.moveAngularVelocity = radians;
        return;
    }
    // With a fixed rotation the spin is left alone, since the body must not turn.
    if (m_Pose.body->GetType() == b2_staticBody || m_Pose.body->IsFixedRotation())
        return;
    if (radians * radians > 0)
        WakeUp();
    m_Pose.body->m_angularVelocity = radians;
}

void Rigidbody2D::MovePosition(const Vector2f& position)
{
    if (GetBodyType() == kRigidbodyType2DStatic)
    {
        WarningString("Cannot use 'MovePosition' on a static body.", GetInstanceID());
        return;
    }
    b2Body* body = m_Pose.body;
    if (body == nullptr)
        return;
    // Saved on the first of several moves only. A second call would otherwise save the velocity
    // made up by the first, and the body would keep it after the move.
    if (!m_Pose.hasMoveVelocity)
        m_Pose.moveVelocity = Vector2f(body->GetLinearVelocity().x, body->GetLinearVelocity().y);
    if (body->GetType() != b2_staticBody)
    {
        using Rigidbody2DDetail::Clamped;
        const float dt = Rigidbody2DDetail::FixedDeltaTime();
        // The target is held where a position may be set.
        const Vector2f target(Clamped(position.x, -kMaxValue, kMaxValue), Clamped(position.y, -kMaxValue, kMaxValue));
        // The velocity that covers the distance in one fixed step: from x = 1 to x = 3 with a step
        // of 0.02 this is 100 units per second.
        const b2Vec2 v((target.x - body->GetPosition().x) / dt, (target.y - body->GetPosition().y) / dt);
        if (v.x != 0 || v.y != 0)
            WakeUp();
        body->m_linearVelocity = v;
    }
    // Damping would slow the body within the step and leave it short of the target.
    body->m_linearDamping = 0;
    m_Pose.hasMoveVelocity = true;
}

void Rigidbody2D::MoveRotation(float degrees)
{
    if (GetBodyType() == kRigidbodyType2DStatic)
    {
        WarningString("Cannot use 'MoveRotation' on a static body.", GetInstanceID());
        return;
    }
    b2Body* body = m_Pose.body;
    if (body == nullptr)
        return;
    const float target = degrees * Rigidbody2DDetail::kDegToRad;
    // Sine and cosine bring the difference into the range from -180 to 180 degrees, so the body
    // takes the short way: from 350 to 10 degrees it turns by 20, not by -340.
    const float d = std::atan2(std::sin(target - body->GetAngle()), std::cos(target - body->GetAngle()));
    // Saved once per pending move, as in MovePosition.
    if (!m_Pose.hasMoveAngularVelocity)
        m_Pose.moveAngularVelocity = body->GetAngularVelocity();
    if (body->GetType() != b2_staticBody && !body->IsFixedRotation())
    {
        if (d != 0)
            WakeUp();
        // A turn of 20 degrees in a step of 0.02 gives 1000 degrees per second, held here in
        // radians.
        body->m_angularVelocity = d / Rigidbody2DDetail::FixedDeltaTime();
    }
    body->m_angularDamping = 0;
    m_Pose.hasMoveAngularVelocity = true;
}

void Rigidbody2D::RestoreMovePosition()
{
    if (!m_Pose.hasMoveVelocity)
        return;
    // Cleared before the body is tested, so the pending move ends even when the body is gone.
    m_Pose.hasMoveVelocity = false;
    b2Body* body = m_Pose.body;
    if (body == nullptr)
        return;
    // A body that turned static during the move keeps its zero velocity, but the drag below is
    // restored in either case.
    if (body->GetType() != b2_staticBody)
    {
        body->m_linearVelocity = b2Vec2(m_Pose.moveVelocity.x, m_Pose.moveVelocity.y);
        // A saved velocity of zero does not wake the body, so it can settle after the move.
        if (m_Pose.moveVelocity.x != 0 || m_Pose.moveVelocity.y != 0)
            body->SetAwake(true);
    }
    body->m_linearDamping = m_LinearDrag;
}

void Rigidbody2D::RestoreMoveRotation()
{
    if (!m_Pose.hasMoveAngularVelocity)
        return;
    m_Pose.hasMoveAngularVelocity = false;
    b2Body* body = m_Pose.body;
    if (body == nullptr)
        return;
    // If rotation was frozen in the meantime, the saved spin is dropped and only the damping
    // returns.
    if (body->GetType() != b2_staticBody && !body->IsFixedRotation())
    {
        body->m_angularVelocity = m_Pose.moveAngularVelocity;
        if (m_Pose.moveAngularVelocity != 0)
            body->SetAwake(true);
    }
    body->m_angularDamping = m_AngularDrag;
}

// ---- forces

void Rigidbody2D::ApplyForce(const b2Vec2& force, int mode)
{
    // Uses the body without a test. The callers make sure that it exists and is dynamic.
    b2Body& body = *m_Pose.body;
    if (!body.IsAwake())
        body.SetAwake(true);
    using Rigidbody2DDetail::AddedWithin;
    // Mode 0 adds to the force gathered for the next step. Other modes are impulses and change the
    // velocity at once, divided by the mass: an impulse of 6 on a mass of 2 adds 3.
    b2Vec2& target = mode == 0 ? body.m_force : body.m_linearVelocity;
    const float scale = mode == 0 ? 1.0f : body.m_invMass;
    target.Set(AddedWithin(target.x, scale * force.x), AddedWithin(target.y, scale * force.y));
}

void Rigidbody2D::ApplyTorque(float torque, int mode)
{
    // Does not wake the body itself: AddTorque does so beforehand, and AddForceAtPosition has it
    // done by ApplyForce.
    b2Body& body = *m_Pose.body;
    if (mode == 0)
        body.m_torque = Rigidbody2DDetail::AddedWithin(body.m_torque, torque);
    else
        body.m_angularVelocity = Rigidbody2DDetail::AddedWithin(body.m_angularVelocity, body.m_invI * torque);
}

void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    // Both the stored type and the solver's type must be dynamic. For other bodies the call is
    // ignored without a warning.
    if (m_Pose.body == nullptr || GetBodyType() != kRigidbodyType2DDynamic || m_Pose.body->GetType() != b2_dynamicBody)
        return;
    ApplyForce(b2Vec2(force.x, force.y), mode);
}

void Rigidbody2D::AddRelativeForce(const Vector2f& force, int mode)
{
    if (m_Pose.body == nullptr || GetBodyType() != kRigidbodyType2DDynamic || m_Pose.body->GetType() != b2_dynamicBody)
        return;
    const b2Rot& q = m_Pose.body->GetTransform().q;
    // Turns the force from the body's frame into the world: at 90 degrees, (1, 0) becomes (0, 1).
    ApplyForce(b2Vec2(q.c * force.x - q.s * force.y, q.s * force.x + q.c * force.y), mode);
}

void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& point, int mode)
{
    if (m_Pose.body == nullptr || GetBodyType() != kRigidbodyType2DDynamic || m_Pose.body->GetType() != b2_dynamicBody)
        return;
    b2Body& body = *m_Pose.body;
    // Limited before it is used twice, so the push and the torque come from the same finite force.
    // A NaN component counts as 0.
    const b2Vec2 f(Rigidbody2DDetail::AddedWithin(0, force.x), Rigidbody2DDetail::AddedWithin(0, force.y));
    ApplyForce(f, mode);
    // The lever arm starts at the centre of mass, not at the body's position. A point 2 to the
    // right of it with a force of (0, 3) gives a torque of 6, and a force through the centre gives
    // none.
    ApplyTorque(b2Cross(b2Vec2(point.x, point.y) - body.GetWorldCenter(), f), mode);
}

void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (m_Pose.body == nullptr || GetBodyType() != kRigidbodyType2DDynamic || m_Pose.body->GetType() != b2_dynamicBody)
        return;
    b2Body& body = *m_Pose.body;
    if (!body.IsAwake())
        body.SetAwake(true);
    ApplyTorque(torque, mode);
}

// ---- frames

Vector2f Rigidbody2D::GetPoint(const Vector2f& world) const
{
    if (m_Pose.body == nullptr)
        return Vector2f(0, 0);
    // Undoes the body's position and rotation; the Transform's scale plays no part. For an
    // unturned body at (5, 0), the world point (7, 1) becomes (2, 1).
    const b2Vec2 p = b2MulT(m_Pose.body->GetTransform(), b2Vec2(world.x, world.y));
    return Vector2f(p.x, p.y);
}

Vector2f Rigidbody2D::GetRelativePoint(const Vector2f& local) const
{
    if (m_Pose.body == nullptr)
        return Vector2f(0, 0);
    // The reverse of GetPoint: the same body takes (2, 1) back to (7, 1).
    const b2Vec2 p = b2Mul(m_Pose.body->GetTransform(), b2Vec2(local.x, local.y));
    return Vector2f(p.x, p.y);
}

Vector2f Rigidbody2D::GetVector(const Vector2f& world) const
{
    if (m_Pose.body == nullptr)
        return Vector2f(0, 0);
    const b2Rot& q = m_Pose.body->GetTransform().q;
    // Rotation only, in the opposite direction, because a direction has no position: at 90 degrees
    // the world vector (0, 1) becomes (1, 0).
    return Vector2f(world.x * q.c + world.y * q.s, world.y * q.c - world.x * q.s);
}

Vector2f Rigidbody2D::GetRelativeVector(const Vector2f& local) const
{
    if (m_Pose.body == nullptr)
        return Vector2f(0, 0);
    const b2Rot& q = m_Pose.body->GetTransform().q;
    // The reverse of GetVector: at 90 degrees (1, 0) becomes (0, 1).
    return Vector2f(local.x * q.c - local.y * q.s, local.x * q.s + local.y * q.c);
}

Vector2f Rigidbody2D::GetPointVelocity(const Vector2f& world) const
{
    if (m_Pose.body == nullptr || m_Pose.body->GetType() == b2_staticBody)
        return Vector2f(0, 0);
    const b2Vec2& v = m_Pose.body->GetLinearVelocity();
    const float w = m_Pose.body->GetAngularVelocity();
    const b2Vec2& c = m_Pose.body->GetWorldCenter();
    // Adds the motion due to spin about the centre of mass: at 2 radians per second, a point 1 to
    // the right of the centre gains (0, 2).
    return Vector2f(v.x - w * (world.y - c.y), v.y + w * (world.x - c.x));
}

Vector2f Rigidbody2D::GetRelativePointVelocity(const Vector2f& local) const
{
    if (m_Pose.body == nullptr || m_Pose.body->GetType() == b2_staticBody)
        return Vector2f(0, 0);
    return GetPointVelocity(GetRelativePoint(local));
}

// ---- queries over the attached colliders

bool Rigidbody2D::IsTouching(Collider2D& other) const
{
    Physics2DManager* manager = GetPhysics2DManager();
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    // One touching collider is enough. The argument may itself be attached to this body, so it is
    // not tested against itself; without a body the list is empty and the answer is false.
    for (Collider2D* collider : colliders)
        if (collider != &other && manager != nullptr && manager->IsTouching(collider, &other))
            return true;
    return false;
}

bool Rigidbody2D::IsTouching(Collider2D& other, const ContactFilter2D& filter) const
{
    Physics2DManager* manager = GetPhysics2DManager();
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        if (collider != &other && manager != nullptr && manager->IsTouching(collider, &other, filter))
            return true;
    return false;
}

bool Rigidbody2D::IsTouching(const ContactFilter2D& filter) const
{
    Physics2DManager* manager = GetPhysics2DManager();
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        if (manager != nullptr && manager->IsTouching(collider, filter))
            return true;
    return false;
}

bool Rigidbody2D::IsTouchingLayers(int layerMask) const
{
    Physics2DManager* manager = GetPhysics2DManager();
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        if (manager != nullptr && manager->IsTouchingLayers(collider, layerMask))
            return true;
    return false;
}

bool Rigidbody2D::OverlapPoint(const Vector2f& point) const
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    // Asks the colliders directly, so unlike the touch queries this needs no manager.
    for (Collider2D* collider : colliders)
        if (collider->OverlapPoint(point))
            return true;
    return false;
}

int Rigidbody2D::OverlapCollider(const ContactFilter2D& filter, Collider2DList& results) const
{
    Physics2DManager* manager = GetPhysics2DManager();
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    if (manager == nullptr)
        return 0;
    for (Collider2D* collider : colliders)
        manager->OverlapCollider(collider, const_cast<Rigidbody2D*>(this), filter, results);
    return static_cast<int>(results.size());
}

int Rigidbody2D::CastColliders(const Vector2f& direction, const ContactFilter2D* filter, RaycastHit2DRecord* results,
                               int capacity, float distance) const
{
    Physics2DManager* manager = GetPhysics2DManager();
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    if (manager == nullptr || colliders.empty())
        return 0;
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    RaycastHit2DList hits(kMemTempAlloc);
    for (Collider2D* collider : colliders)
    {
        // Built anew for each collider, because the default layer mask comes from the collision
        // settings of that collider's own layer.
        ContactFilter2D own = {};
        if (filter != nullptr)
            own = *filter;
        else
        {
            own.includeTriggers = settings == nullptr || settings->GetQueriesHitTriggers();
            own.filterByLayer = 1;
            own.layerMask = static_cast<int32_t>(manager->GetLayerCollisionMask(collider->GetGameObject().GetLayer()));
            // Unlimited depth and normals from 0 to 360 degrees leave triggers and layers as the
            // limits of the default filter.
            own.minDepth = -std::numeric_limits<float>::infinity();
            own.maxDepth = std::numeric_limits<float>::infinity();
            own.minNormalAngle = 0;
            own.maxNormalAngle = 360;
        }
        // Every cast gets its own list, which is then joined to the hits of the other colliders.
        RaycastHit2DList colliderHits(kMemTempAlloc);
        manager->ColliderCast(collider, direction, own, kQuery2DStartInOrIgnoreBody, colliderHits, distance);
        hits.insert(hits.end(), colliderHits.begin(), colliderHits.end());
    }
    // The hits arrive grouped by collider, so they are sorted to put the nearest first before the
    // capacity cuts the list. Equal fractions keep the order in which they were found.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit2DRecord& a, const RaycastHit2DRecord& b) { return a.fraction < b.fraction; });
    // Five hits with a capacity of 3 give 3, and a negative capacity counts as 0. With null
    // results the capped count is still returned.
    const int count = std::min(static_cast<int>(hits.size()), std::max(capacity, 0));
    if (results != nullptr)
        std::copy(hits.begin(), hits.begin() + count, results);
    return count;
}

int Rigidbody2D::Cast(const Vector2f& direction, RaycastHit2DRecord* results, int capacity, float distance) const
{
    return CastColliders(direction, nullptr, results, capacity, distance);
}

int Rigidbody2D::Cast(const Vector2f& direction, const ContactFilter2D& filter, RaycastHit2DRecord* results,
                      int capacity, float distance) const
{
    return CastColliders(direction, &filter, results, capacity, distance);
}

// ---- messages

void Rigidbody2D::OnLayersChangedMessage()
{
    WakeUp();
}

void Rigidbody2D::OnTransformChangedMessage(int changeMask)
{
    b2Body* body = m_Pose.body;
    if (body == nullptr)
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    const bool writingPhase = manager != nullptr && !manager->GetTransformMessagesEnabled();
    // While the manager has Transform messages turned off, a change can be the simulation's own
    // write coming back. Static bodies, a write marked by writingTransform and awake dynamic
    // bodies ignore it, so the body is not reset from its own result.
    if (writingPhase && (GetBodyType() == kRigidbodyType2DStatic || m_Pose.writingTransform ||
                         (GetBodyType() == kRigidbodyType2DDynamic && body->IsAwake())))
        return;
    if ((changeMask & 0x80) != 0 && manager != nullptr)
    {
        manager->UnregisterRigidbody(*this);
        manager->RegisterRigidbody(*this);
    }
    const bool skip = (changeMask & 0x40) != 0 && body->GetType() != b2_staticBody;
    const Transform& transform = *GetGameObject().GetTransform();
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    bool positionChanged = (changeMask & 0x1) != 0;
    // An interpolated Transform lies between two steps. The position counts as moved only when it
    // differs from the last written one by more than 0.0001 on an axis, otherwise the body would
    // be dragged back to a pose made for display.
    if (positionChanged && m_Pose.interpolation == kRigidbodyInterpolation2DInterpolate && m_Pose.hasInterpolationPose)
        positionChanged = std::fabs(position.x - m_Pose.lastWritten.position.x) > 0.0001f ||
                          std::fabs(position.y - m_Pose.lastWritten.position.y) > 0.0001f;
    if ((changeMask & 0x3) != 0)
    {
        // Updated before ResetPoses below, which copies this pose to both ends of the step.
        m_Pose.lastWritten.position = position;
        m_Pose.lastWritten.rotation = rotation;
        // Bit 0x1 stands for position and 0x2 for rotation. The part that did not change is taken
        // from the body, so a pure rotation does not shift it.
        const b2Vec2 target = (changeMask & 0x1) != 0 ? b2Vec2(position.x, position.y) : body->GetPosition();
        const float angle = (changeMask & 0x2) != 0 ? TwistAboutZ(rotation) : body->GetAngle();
        const bool moved = (changeMask & 0x2) != 0 || positionChanged;
        if (moved)
        {
            body->SetTransform(target, angle);
            RefreshColliderFiltering();
            // Runs after the body has its new pose, because the freeze joints are anchored at the
            // centre of mass in the world.
            UpdateConstraints(false);
        }
        if (!writingPhase && !skip)
        {
            if (moved)
                ResetPoses();
            // A Transform set from outside ends the pending move of the same kind; a change of
            // position alone leaves a pending MoveRotation running.
            if ((changeMask & 0x1) != 0)
                RestoreMovePosition();
            if ((changeMask & 0x2) != 0)
                RestoreMoveRotation();
        }
    }
    // The joints' anchors follow the Transform's scale as well as its pose.
    if (!skip && (changeMask & 0xB) != 0)
    {
        // Collected first, since recreating a joint changes the body's joint list during the walk.
        dynamic_array<Joint2D*> joints(kMemTempAlloc);
        CollectAttachedJoints(joints);
        for (Joint2D* joint : joints)
            joint->RecreateJoint(!IsWorldPlaying());
    }
}

void Rigidbody2D::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    using namespace Rigidbody2DDetail;
    b2Body* body = m_Pose.body;
    // didApply marks motion that has already been used, so the same movement is not applied twice.
    if (body == nullptr || GetBodyType() == kRigidbodyType2DStatic || motion.didApply)
        return;
    const float targetAngle = TwistAboutZ(motion.targetRotation);
    if (GetBodyType() == kRigidbodyType2DKinematic)
    {
        const b2Vec2 p = body->GetPosition();
        // A kinematic body is placed directly: the position moves by the delta, while the angle is
        // set to the target.
        body->SetTransform(b2Vec2(p.x + motion.deltaPosition.x, p.y + motion.deltaPosition.y), targetAngle);
    }
    else
    {
        const float weight = motion.gravityWeight;
        if (m_GravityScale > 0)
            if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            {
                const Vector2f g = settings->GetGravity();
                // Cancels the share of gravity that the animation replaces. With weight 0.25,
                // scale 1, mass 2 and gravity -9.81, the factor is -1.5 and the force +14.715;
                // against the solver's -19.62 this leaves -4.905, a quarter.
                const float k = -(1.0f - weight) * m_GravityScale * m_Mass;
                AddForce(Vector2f(g.x * k, g.y * k), 0);
            }
        TimeManager* time = GetTimeManager();
        const float frameDelta = time != nullptr ? time->GetDeltaTime() : 0.0f;
        // Without a frame time there is no velocity to derive: dividing by
        // it would give NaN and throw the body to the origin.
        if (body->GetType() != b2_staticBody && frameDelta > 0)
        {
            const Vector3f a = motion.deltaPosition * (1.0f / frameDelta);
            const Quaternionf r = GetGameObject().GetTransform()->GetRotation();
            const Quaternionf inverse = Inverse(r);
            const Vector2f v = GetReportedVelocity();
            // Both velocities are turned into the object's own frame, so the blend below acts on
            // its own up direction even when it is tilted.
            const Vector3f local = RotateVectorByQuat(inverse, a);
            const Vector3f current = RotateVectorByQuat(inverse, Vector3f(v.x, v.y, 0));
            // Sideways motion comes from the animation alone. Upwards, a weight of 1 keeps the
            // body's velocity and a weight of 0 takes the animation's.
            const Vector3f world =
                RotateVectorByQuat(r, Vector3f(local.x, weight * current.y + (1.0f - weight) * local.y, local.z));
            if (world.x != 0 || world.y != 0)
                WakeUp();
            body->m_linearVelocity = b2Vec2(world.x, world.y);
        }
        // Turns through the solver within one fixed step instead of jumping, so contacts can
        // respond. MoveRotation takes degrees, hence the conversion.
        MoveRotation(targetAngle * kRadToDeg);
    }
    WakeUp();
    motion.didApply = true;
}

template <class TransferFunction> void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_Pose.bodyType, "m_BodyType", 0x800000);
    transfer.Transfer(m_Pose.simulated, "m_Simulated");
    transfer.Transfer(m_UseFullKinematicContacts, "m_UseFullKinematicContacts");
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass");
    // Pads after the three bools so that the floats start on an aligned position.
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_Pose.interpolation, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400000);
    // Comes last, so that values found in older fields replace the constraints and the body type
    // handled above.
    Rigidbody2DDetail::TransferOldFields(transfer, m_Constraints, m_Pose.bodyType);
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)
