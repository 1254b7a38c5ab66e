/*
 * Keeps the stored settings of five joint components in step with the PhysX joints that carry them
 * out. Waking an active object reaches the type's CreateKitJoint, which makes or reuses the PhysX
 * joint, pushes the type's own settings and ends in FinalizeKitJoint for the shared ones, the
 * actors and the frames. Setters store the value first, clamped where a range applies, and touch
 * the PhysX joint when it exists and is unbroken; otherwise the field waits for the next creation.
 * Limit and target angles are degrees in the fields and radians in PhysX. ReleaseKitJoint marks
 * the frames dirty, so the next joint has its poses computed again.
 */
#include "Runtime/Dynamics/Joints.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Renderers/RendererBounds.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "platform/physics/PxJoint.h"

IMPLEMENT_REGISTER_CLASS(Dazaz::Joint, 57, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(Dazaz::HingeJoint, 59, kClassSealed);
IMPLEMENT_REGISTER_CLASS(Dazaz::FixedJoint, 138, kClassSealed);
IMPLEMENT_REGISTER_CLASS(Dazaz::SpringJoint, 145, kClassSealed);
IMPLEMENT_REGISTER_CLASS(Dazaz::CharacterJoint, 144, kClassSealed);
IMPLEMENT_REGISTER_CLASS(Dazaz::ConfigurableJoint, 153, kClassSealed);

namespace JointsDetail
{
// The force that counts as unlimited towards PhysX: KitBreakLimit returns it for an infinite break
// limit, and the hinge's spring drive uses it as its force limit.
constexpr float kLargestFloat = 3.4028235e38f;
// One float step below the largest: what the settings clamp to.
constexpr float kSettingMax = 3.40282326e38f;
// Ceiling of the spring joint's two distances, about a hundredth of the largest float; that
// joint's other settings may go up to kSettingMax.
constexpr float kMaxDistance = 3.4028236e36f;
constexpr float kPi = 3.1415927f;

// Degrees to radians: 90 / 360 * 2 * kPi gives 1.5707964, the same angle that the swing limits use
// in place of a zero limit.
float Radians(float degrees)
{
    return degrees / 360.0f * 2.0f * kPi;
}
float Degrees(float radians)
{
    return radians * 180.0f / kPi;
}
// Brings a value into the range from low to high, both ends included. Infinity becomes the bound
// on its side, so a stored inf spring turns into kSettingMax. A NaN ends at the bound nearest to 0
// when the range leaves 0 out: with 3 to 177 it gives 3. The caller must pass low <= high, because
// the outer min would otherwise return high whatever the value is.
float ClampSetting(float value, float low, float high)
{
    // NaN passes min and max unchanged; it counts as 0 (a motor or drive at
    // rest), brought into the range.
    if (std::isnan(value))
        value = 0.0f;
    return std::min(std::max(value, low), high);
}
// A stored second joint axis that is not a number takes the default, +Y.
void KeepFiniteStoredAxis(const Object& joint, const char* field, Vector3f& axis)
{
    const float yAxis[3] = {0, 1, 0};
    StoredValueCheck::CheckComponents(joint, field, &axis.x, 3, StoredValueContract::Finite(), yAxis);
}
// Break limits are stored with infinity for an unbreakable joint. Positive infinity becomes the
// largest float on the way to PhysX; other values, NaN included, pass as they are, which is why
// CheckConsistency replaces NaN limits beforehand.
float KitBreakLimit(float value)
{
    return std::isinf(value) && value > 0 ? kLargestFloat : value;
}

physx::PxQuat ToKit(const Quaternionf& q)
{
    return physx::PxQuat(q.x, q.y, q.z, q.w);
}
Quaternionf FromKit(const physx::PxQuat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
physx::PxVec3 ToKit(const Vector3f& v)
{
    return physx::PxVec3(v.x, v.y, v.z);
}
Vector3f FromKit(const physx::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The frame rotation whose x axis is the joint axis and y axis the normal,
// scaled to unit length.
physx::PxQuat FrameRotation(const Vector3f& axis, const Vector3f& normal)
{
    // The third column is axis x normal, which makes the matrix a right-handed rotation as long as
    // the two inputs are unit length and perpendicular; the CalculateJointFrames methods
    // orthonormalize them for that. Axis +X with normal +Y gives +Z, the identity matrix, and so
    // the quaternion (0, 0, 0, 1).
    const Vector3f third = Cross(axis, normal);
    // Laid out column after column, the order in which MatrixToQuaternion reads its nine floats.
    // Writing rows here would give the inverse rotation.
    const float m[9] = {axis.x, axis.y, axis.z, normal.x, normal.y, normal.z, third.x, third.y, third.z};
    Quaternionf q = Dazaz::Joint::MatrixToQuaternion(m);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // The test keeps a zero quaternion from being divided by its own length. It also fails for a
    // NaN length, and q then passes unscaled.
    if (length > 0)
        q = q * (1.0f / length);
    return ToKit(q);
}

// Wakes an actor if waking applies to it. A null actor is the world side of a joint and a static
// actor has no sleep state, so both are skipped before the cast to PxRigidDynamic. PhysX allows
// wakeUp neither on a kinematic body nor on one outside a scene, hence the tests in front of the
// call.
void WakeActor(physx::PxRigidActor* actor)
{
    if (actor == nullptr || actor->getConcreteType() != physx::PxConcreteType::eRIGID_DYNAMIC)
        return;
    auto* body = static_cast<physx::PxRigidDynamic*>(actor);
    if ((body->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) == 0 && body->getScene() != nullptr &&
        body->isSleeping())
        body->wakeUp();
}

// PhysX sets this flag when a force or torque passes the break limits. The joint object stays
// allocated after that, so a pointer that is not null does not yet mean a working joint.
bool IsBroken(const physx::PxJoint& joint)
{
    return (joint.getConstraintFlags() & physx::PxConstraintFlag::eBROKEN) != 0;
}
} // namespace JointsDetail

namespace Dazaz
{
using namespace JointsDetail;

// ---------------------------------------------------------------- base

Joint::Joint(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_KitJoint(nullptr), m_AutoConfigureConnectedAnchor(true), m_Anchor(0, 0, 0),
      m_ConnectedAnchor(0, 0, 0), m_Axis(1, 0, 0), m_FramesDirty(true), m_BreakForce(INFINITY), m_BreakTorque(INFINITY),
      m_EnableCollision(false), m_EnablePreprocessing(true)
{
}

Joint::~Joint() {}

// Stores the first part of the shared fields. The derived types put their own fields between this
// group and TransferGroupB, so the order of the calls is the stored layout and can't be rearranged
// freely. The spring joint passes withAxis false: it stores no axis and keeps the constructor's
// (1, 0, 0).
template <class TransferFunction> void Joint::TransferGroupA(TransferFunction& transfer, bool withAxis)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
    transfer.Transfer(AsStored(m_Anchor), "m_Anchor");
    if (withAxis)
        transfer.Transfer(AsStored(m_Axis), "m_Axis");
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(AsStored(m_ConnectedAnchor), "m_ConnectedAnchor");
}

// The shared fields that come last in a joint's record. The fixed joint uses this group too,
// though it does without TransferGroupA.
template <class TransferFunction> void Joint::TransferGroupB(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
}

void Joint::CleanupBeforeDestroy()
{
    // Comes before the base cleanup because releasing also looks up the own and the connected body
    // to wake them, and that needs the game object still in place.
    ReleaseKitJoint();
    Super::CleanupBeforeDestroy();
}

// Creates the PhysX joint, or brings an existing one up to date, when the object is active; an
// inactive or detached component gives its joint up. CreateKitJoint is the derived type's, so this
// one path serves every joint type.
void Joint::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        CreateKitJoint();
    else
        ReleaseKitJoint();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Rigidbody* own = GetOwnBody();
    // A joint from a body to itself is cut back to one without a connected body, which holds the
    // own body to the world. SetConnectedBody refuses the same case for values set at run time;
    // this covers stored ones. Instance IDs are compared, so the reference need not be resolved.
    if (own != nullptr && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = PPtr<Rigidbody>();
    // Anchors and an axis that are not numbers would reach both kit frames.
    const StoredValueSite site(*this);
    const float zero[3] = {0, 0, 0};
    StoredValueCheck::CheckComponents(site, "m_Anchor", &m_Anchor.x, 3, StoredValueContract::Finite(), zero);
    StoredValueCheck::CheckComponents(site, "m_ConnectedAnchor", &m_ConnectedAnchor.x, 3, StoredValueContract::Finite(),
                                      zero);
    const float xAxis[3] = {1, 0, 0};
    StoredValueCheck::CheckComponents(site, "m_Axis", &m_Axis.x, 3, StoredValueContract::Finite(), xAxis);
    // An unbreakable joint stores infinity; NaN limits mean the same.
    for (auto [field, limit] : {std::pair{"m_BreakForce", &m_BreakForce}, std::pair{"m_BreakTorque", &m_BreakTorque}})
        if (std::isnan(*limit))
        {
            ReportStoredValue(*this, field, "nan is not a limit; inf is used");
            *limit = INFINITY;
        }
}

// Puts the anchor at the top centre of the renderers' local bounds: with a centre y of 0.5 and an
// extent y of 1 the anchor becomes (0, 1.5, 0). Without a game object or bounds it stays at the
// origin. Derived types call this first and then set their own defaults.
void Joint::Reset()
{
    Super::Reset();
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GameObjectRendererLocalBounds(GetGameObject(), bounds))
        m_Anchor = Vector3f(0, bounds.m_Center.y + bounds.m_Extent.y, 0);
    else
        m_Anchor = Vector3f(0, 0, 0);
    m_ConnectedAnchor = Vector3f(0, 0, 0);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1, 0, 0);
}

void Joint::Deactivate(DeactivateOperation operation)
{
    ReleaseKitJoint();
    Super::Deactivate(operation);
}

// The gate used by the setters. A broken joint counts as unusable although its object still
// exists; changes made in that state are kept in the fields and reach PhysX when CreateKitJoint
// builds a replacement.
bool Joint::IsKitJointUsable() const
{
    return m_KitJoint != nullptr && !IsBroken(*m_KitJoint);
}

Rigidbody* Joint::GetOwnBody() const
{
    return GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Rigidbody>() : nullptr;
}

// An unset reference answers null without being resolved. A set one may still resolve to null when
// its body is gone, so callers test the result in either case.
Rigidbody* Joint::GetConnectedRigidbody() const
{
    return m_ConnectedBody.IsNull() ? nullptr : static_cast<Rigidbody*>(m_ConnectedBody);
}

// The second actor for a new joint. Null means the world to PhysX, and it is also the answer while
// the connected body has no actor yet; FinalizeKitJoint creates that actor later and hands it to
// the joint with setActors.
physx::PxRigidActor* Joint::ConnectedActorForCreation() const
{
    Rigidbody* connected = GetConnectedRigidbody();
    return connected != nullptr ? connected->GetActor() : nullptr;
}

// Sleeping bodies are not simulated, so a changed limit, motor or target would show no effect
// until something else woke them. Either actor can be null, which WakeActor accepts.
void Joint::WakeKitActors()
{
    if (m_KitJoint == nullptr)
        return;
    physx::PxRigidActor* actors[2] = {nullptr, nullptr};
    m_KitJoint->getActors(actors[0], actors[1]);
    WakeActor(actors[0]);
    WakeActor(actors[1]);
}

// The axis is stored as given, without normalizing; CalculateJointFrames brings it to unit length
// and takes +X for one that is nearly zero. The frame positions don't depend on it, so the
// rotations alone are rewritten.
void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ApplyChanges(kFrameRotations);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyChanges(kFramePositions);
}

// While the anchor is configured automatically, the frame update replaces the value set here by
// one computed from m_Anchor. A hand-set connected anchor therefore lasts once
// SetAutoConfigureConnectedAnchor(false) has been called.
void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplyChanges(kFramePositions);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    ApplyChanges(kFrameAll);
}

void Joint::SetEnableCollision(bool value)
{
    m_EnableCollision = value;
    if (IsKitJointUsable())
        m_KitJoint->setConstraintFlag(physx::PxConstraintFlag::eCOLLISION_ENABLED, value);
}

// Rewrites the chosen parts of both frames at once if a working joint exists on an active object.
// Otherwise nothing is lost: a new joint starts with dirty frames and computes them from the
// fields.
void Joint::ApplyChanges(int frameFlags)
{
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && IsKitJointUsable())
        SetJointFrames(frameFlags);
}

// Connecting the body to itself is refused with an error and the former connection stays. On an
// active object CreateKitJoint then runs in every case, even for an unchanged ID; the fixed,
// spring, character and configurable joints reuse a working PhysX joint there and let
// FinalizeKitJoint exchange its actors, while the hinge builds a new one.
void Joint::SetConnectedBody(InstanceID body)
{
    if (body != m_ConnectedBody.GetInstanceID())
    {
        Rigidbody* own = GetOwnBody();
        if (own != nullptr && own->GetInstanceID() == body)
            LogMessage("A joint can't connect the body to itself.", 0, "", 349, kLogModeError, 0);
        else
            m_ConnectedBody.SetInstanceID(body);
    }
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        CreateKitJoint();
}

// PhysX takes both limits in one call, so changing one sends the other along. The joint must
// exist; callers check that first.
void Joint::PushBreakLimits()
{
    m_KitJoint->setBreakForce(KitBreakLimit(m_BreakForce), KitBreakLimit(m_BreakTorque));
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    if (IsKitJointUsable())
        PushBreakLimits();
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (IsKitJointUsable())
        PushBreakLimits();
}

// The PhysX flag has the opposite sense, so true clears eDISABLE_PREPROCESSING. The minimum
// response threshold goes with it: 0 with preprocessing and 1e-8 without. FinalizeKitJoint calls
// this with the field's own value to push both onto a new joint.
void Joint::SetEnablePreprocessing(bool value)
{
    m_EnablePreprocessing = value;
    if (!IsKitJointUsable())
        return;
    m_KitJoint->setConstraintFlag(physx::PxConstraintFlag::eDISABLE_PREPROCESSING, !value);
    m_KitJoint->getConstraint()->setMinResponseThreshold(value ? 0.0f : 1e-8f);
}

// Both results are zeroed first, so without a PhysX joint the caller reads zero vectors rather
// than whatever it passed in.
void Joint::GetCurrentForces(Vector3f& force, Vector3f& torque) const
{
    force = torque = Vector3f(0, 0, 0);
    if (m_KitJoint == nullptr)
        return;
    physx::PxVec3 linear, angular;
    m_KitJoint->getConstraint()->getForce(linear, angular);
    force = FromKit(linear);
    torque = FromKit(angular);
}

// Gives up the PhysX joint; calling it without one does nothing. The pointer is cleared before the
// bodies are touched, and the dirty mark makes the next joint compute both frames. Both bodies are
// woken, since one that fell asleep hanging from the joint would otherwise stay in the air without
// its support.
void Joint::ReleaseKitJoint()
{
    if (m_KitJoint == nullptr)
        return;
    m_KitJoint->release();
    m_KitJoint = nullptr;
    m_FramesDirty = true;
    if (Rigidbody* connected = GetConnectedRigidbody())
        connected->WakeUp();
    if (Rigidbody* own = GetOwnBody())
        own->WakeUp();
}

// Last step of every CreateKitJoint: pushes the shared settings, makes sure that both bodies have
// actors, gives the joint the right pair and computes the frames if needed. It returns at once if
// creation failed, the joint is broken or the own body is missing, so callers need not test for
// those. ownActorIndex tells which of the two actor slots holds the own body: 0, or 1 for a
// configurable joint with swapped bodies.
void Joint::FinalizeKitJoint(int ownActorIndex)
{
    Rigidbody* own = GetOwnBody();
    if (!IsKitJointUsable() || own == nullptr)
        return;
    PushBreakLimits();
    m_KitJoint->userData = this;
    SetEnablePreprocessing(m_EnablePreprocessing);
    m_KitJoint->setConstraintFlag(physx::PxConstraintFlag::eCOLLISION_ENABLED, m_EnableCollision);
    m_KitJoint->setConstraintFlag(physx::PxConstraintFlag::eVISUALIZATION, true);

    // The frames are computed from the Transforms, so the actor has to exist and stand at its
    // Transform before they are. The same is done for the connected body below.
    own->CreateActor(true);
    own->SetActorPoseFromTransform();
    const int i = ownActorIndex != 0 ? 1 : 0;
    physx::PxRigidActor* actors[2] = {nullptr, nullptr};
    m_KitJoint->getActors(actors[0], actors[1]);
    bool changed = false;
    // The joint may have been created with another actor, or before the present one existed, so
    // the pair is compared with what the bodies have now instead of being taken as right.
    if (actors[i] != own->GetActor())
    {
        actors[i] = own->GetActor();
        changed = true;
    }
    physx::PxRigidActor* other = nullptr;
    Rigidbody* connected = GetConnectedRigidbody();
    // A connected body that is missing or on an inactive object leaves other null, and the joint
    // then holds the own body against the world.
    if (connected != nullptr && connected->GetGameObjectPtr() != nullptr && connected->GetGameObject().IsActive())
    {
        connected->CreateActor(true);
        connected->SetActorPoseFromTransform();
        other = connected->GetActor();
    }
    // With i being 0 or 1, 1 - i is the opposite slot.
    if (actors[1 - i] != other)
    {
        actors[1 - i] = other;
        changed = true;
    }
    // Both local poses are relative to their actors, so a new pair makes the old poses meaningless
    // and both frames are computed again.
    if (changed)
    {
        m_KitJoint->setActors(actors[0], actors[1]);
        SetJointFrames(kFrameAll);
    }
    // Set by the constructor, by ReleaseKitJoint and by the hinge's ReplaceKitJoint. It covers a
    // new joint whose actors were right from the start, where the block above has nothing to
    // change.
    if (m_FramesDirty)
    {
        SetJointFrames(kFrameAll);
        m_FramesDirty = false;
    }
}

// World-space anchor, axis and normal for the joint types without a second axis of their own; the
// character and configurable joints override it with theirs. OrthoNormalize runs in local space,
// before the directions are turned into the world.
void Joint::CalculateJointFrames(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform& own = *GetGameObject().GetTransform();
    // An axis shorter than about 0.003 (squared length below 0.00001) has no usable direction, so
    // +X is taken.
    axis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1, 0, 0) : m_Axis;
    anchor = own.TransformPoint(m_Anchor);
    normal = Cross(axis, m_Anchor);
    OrthoNormalize(&axis, &normal);
    axis = own.TransformDirection(axis);
    normal = own.TransformDirection(normal);
}

// Returns the connected anchor in world space and, with autoConfigure, first overwrites
// m_ConnectedAnchor so that it coincides with the own anchor. The field is local to the connected
// body, or a world position when there is none. For an own anchor at world (2, 0, 0) and an
// unrotated, unscaled connected body at (5, 0, 0), the field becomes (-3, 0, 0) and the result is
// (2, 0, 0) again.
Vector3f Joint::GetConnectedAnchorWorld(bool autoConfigure)
{
    Rigidbody* connected = GetConnectedRigidbody();
    Transform* c = connected != nullptr ? connected->GetGameObject().GetTransform() : nullptr;
    if (autoConfigure)
    {
        const Vector3f world = GetGameObject().GetTransform()->TransformPoint(m_Anchor);
        m_ConnectedAnchor = c != nullptr ? c->InverseTransformPoint(world) : world;
    }
    return c != nullptr ? c->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Writes the joint's two local poses from the component's fields. Everything is first computed in
// world space and then expressed relative to each body, so that both frames describe the same axis
// and normal at that moment. frameFlags picks positions, rotations or both.
void Joint::SetJointFrames(int frameFlags)
{
    if (m_KitJoint == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Vector3f anchor, axis, normal;
    CalculateJointFrames(anchor, axis, normal);
    const Vector3f connectedAnchor = GetConnectedAnchorWorld(m_AutoConfigureConnectedAnchor);
    Transform& t0 = *GetGameObject().GetTransform();
    Rigidbody* connected = GetConnectedRigidbody();
    Transform* t1 = connected != nullptr ? connected->GetGameObject().GetTransform() : nullptr;

    // The present pose is read first, so the half that frameFlags leaves out goes back unchanged.
    physx::PxTransform p0 = m_KitJoint->getLocalPose(physx::PxJointActorIndex::eACTOR0);
    // A PhysX pose has no scale. The position is therefore the world offset from the Transform's
    // position, turned into its axes, and not the raw m_Anchor.
    if (frameFlags & kFramePositions)
        p0.p = ToKit(t0.InverseTransformDirection(anchor - t0.GetPosition()));
    if (frameFlags & kFrameRotations)
        p0.q = FrameRotation(t0.InverseTransformDirection(axis), t0.InverseTransformDirection(normal));
    m_KitJoint->setLocalPose(physx::PxJointActorIndex::eACTOR0, p0);

    physx::PxTransform p1 = m_KitJoint->getLocalPose(physx::PxJointActorIndex::eACTOR1);
    // With a connected body the second frame is relative to that body. Without one the second
    // actor is the world, and the world-space values are the local pose as they stand.
    if (t1 != nullptr)
    {
        if (frameFlags & kFramePositions)
            p1.p = ToKit(t1->InverseTransformDirection(connectedAnchor - t1->GetPosition()));
        if (frameFlags & kFrameRotations)
            p1.q = FrameRotation(t1->InverseTransformDirection(axis), t1->InverseTransformDirection(normal));
    }
    else
    {
        if (frameFlags & kFramePositions)
            p1.p = ToKit(connectedAnchor);
        if (frameFlags & kFrameRotations)
            p1.q = FrameRotation(axis, normal);
    }
    m_KitJoint->setLocalPose(physx::PxJointActorIndex::eACTOR1, p1);
}

// Turns a rotation matrix, stored column after column, into a quaternion. It takes the square root
// of the component known to be large and derives the other three from it by division, so the
// divisor stays well away from zero. The result is near unit length for an orthonormal matrix;
// FrameRotation scales it afterwards.
Quaternionf Joint::MatrixToQuaternion(const float m[9])
{
    // Mrc: row r of column c.
    auto M = [m](int r, int c) { return m[c * 3 + r]; };
    Quaternionf q;
    const float t = M(0, 0) + M(1, 1) + M(2, 2);
    // With a trace of 0 or more, s is at least 1, so the division below is well conditioned. The
    // identity has trace 3: s is 2, w is 1 and the differences are 0.
    if (t >= 0)
    {
        const float s = std::sqrt(t + 1);
        q.w = s / 2;
        const float k = 0.5f / s;
        q.x = k * (M(2, 1) - M(1, 2));
        q.y = k * (M(0, 2) - M(2, 0));
        q.z = k * (M(1, 0) - M(0, 1));
        return q;
    }
    // With a negative trace w is small, so the largest diagonal element picks x, y or z as the
    // starting component. A half turn about x has the diagonal (1, -1, -1) and trace -1: i is 0, s
    // is sqrt(1 + 2 + 1) = 2, and the result is x = 1 with the rest 0.
    int i = M(1, 1) > M(0, 0) ? 1 : 0;
    if (M(2, 2) > M(i, i))
        i = 2;
    if (i == 0)
    {
        const float s = std::sqrt(M(0, 0) - (M(1, 1) + M(2, 2)) + 1);
        q.x = s / 2;
        const float k = 0.5f / s;
        q.y = k * (M(0, 1) + M(1, 0));
        q.z = k * (M(0, 2) + M(2, 0));
        q.w = k * (M(2, 1) - M(1, 2));
    }
    else if (i == 1)
    {
        const float s = std::sqrt(M(1, 1) - (M(0, 0) + M(2, 2)) + 1);
        q.y = s / 2;
        const float k = 0.5f / s;
        q.x = k * (M(0, 1) + M(1, 0));
        q.z = k * (M(1, 2) + M(2, 1));
        q.w = k * (M(0, 2) - M(2, 0));
    }
    else
    {
        const float s = std::sqrt(M(2, 2) - (M(0, 0) + M(1, 1)) + 1);
        q.z = s / 2;
        const float k = 0.5f / s;
        q.x = k * (M(0, 2) + M(2, 0));
        q.y = k * (M(1, 2) + M(2, 1));
        q.w = k * (M(1, 0) - M(0, 1));
    }
    return q;
}

// ---------------------------------------------------------------- fixed

FixedJoint::FixedJoint(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
FixedJoint::~FixedJoint() {}

// Calls Component::Transfer and picks the shared fields itself, because a fixed joint stores no
// anchors and no axis. After loading, those keep the constructor's values: a zero anchor and an
// automatically configured connected anchor.
template <class TransferFunction> void FixedJoint::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
    TransferGroupB(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::Reset()
{
    Super::Reset();
    // Joint::Reset has just moved the anchor to the top of the bounds. A fixed joint doesn't store
    // its anchor, so it goes back to the origin, the value it also has after loading.
    m_Anchor = Vector3f(0, 0, 0);
}

void FixedJoint::CreateKitJoint()
{
    Rigidbody* own = GetOwnBody();
    // Without a body there is nothing to hold.
    if (own == nullptr)
        return;
    // A broken PhysX joint can't be put back to work, so it is released and a new one takes its
    // place. An unbroken one is kept, and FinalizeKitJoint brings it up to date.
    if (m_KitJoint != nullptr && IsBroken(*m_KitJoint))
        ReleaseKitJoint();
    if (m_KitJoint == nullptr)
    {
        own->CreateActor(GetGameObject().IsActive());
        // The two poses passed here don't last: a new joint finds m_FramesDirty set, and
        // FinalizeKitJoint writes the computed frames over them. If the creation returns null,
        // FinalizeKitJoint returns without doing anything.
        m_KitJoint = physx::PxFixedJointCreate(*GetPhysicsSDK(), own->GetActor(), physx::PxTransform(),
                                               ConnectedActorForCreation(), physx::PxTransform());
    }
    FinalizeKitJoint(0);
}

// ---------------------------------------------------------------- hinge

template <class TransferFunction> void JointSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring");
    transfer.Transfer(damper, "damper");
    transfer.Transfer(targetPosition, "targetPosition");
}

template <class TransferFunction> void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity");
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", 0x100);
}

template <class TransferFunction> void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min");
    transfer.Transfer(max, "max");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Older data kept a bounce per side: the larger one becomes the
        // bounciness when the record has none.
        bounciness = NAN;
        // NaN marks the field as not found: the read leaves it alone when the record has no
        // bounciness. With a minBounce of 0.2 and a maxBounce of 0.5 the result is then 0.5. A
        // stored NaN takes the same way, and with neither old field present the result is 0.
        transfer.Transfer(bounciness, "bounciness");
        if (std::isnan(bounciness))
        {
            float minBounce = 0, maxBounce = 0;
            transfer.Transfer(minBounce, "minBounce");
            transfer.Transfer(maxBounce, "maxBounce");
            bounciness = std::max(minBounce, maxBounce);
        }
    }
    else
        transfer.Transfer(bounciness, "bounciness");
    transfer.Transfer(bounceMinVelocity, "bounceMinVelocity");
    transfer.Transfer(contactDistance, "contactDistance");
}

HingeJoint::HingeJoint(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_ReferenceRotation(Quaternionf::identity), m_UseLimits(false), m_UseMotor(false),
      m_UseSpring(false), m_UseSpringDrive(false)
{
}

HingeJoint::~HingeJoint() {}

// The hinge's record: shared fields, then each switch followed by its settings, then the rest of
// the shared fields. Align follows each switch, so a bool is padded before the structure behind
// it. m_UseSpringDrive is not stored; CreateKitJoint derives it from the two switches.
template <class TransferFunction> void HingeJoint::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.SetVersion(1);
    TransferGroupA(transfer, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferGroupB(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

namespace HingeSettings
{
// The target velocity may have either sign, as it gives the direction of the turn; the force is a
// magnitude and starts at 0.
void ClampMotor(JointMotor& motor)
{
    motor.targetVelocity = ClampSetting(motor.targetVelocity, -kSettingMax, kSettingMax);
    motor.force = ClampSetting(motor.force, 0, kSettingMax);
}
void ClampSpring(JointSpring& spring)
{
    spring.spring = ClampSetting(spring.spring, 0, kSettingMax);
    spring.damper = ClampSetting(spring.damper, 0, kSettingMax);
    spring.targetPosition = ClampSetting(spring.targetPosition, -180, 180);
}
// Puts the limits into a form that ToKitLimits can use. Reversed limits are exchanged rather than
// refused, so min 90 and max -30 become -30 and 90. The clamping comes first, so that a NaN is
// already 0 when the two are compared.
void ValidateLimits(JointLimits& limits)
{
    limits.min = ClampSetting(limits.min, -kSettingMax, kSettingMax);
    limits.max = ClampSetting(limits.max, -kSettingMax, kSettingMax);
    if (limits.max < limits.min)
        std::swap(limits.min, limits.max);
    limits.bounciness = ClampSetting(limits.bounciness, 0, kSettingMax);
    limits.bounceMinVelocity = ClampSetting(limits.bounceMinVelocity, 0, kSettingMax);
    limits.contactDistance = ClampSetting(limits.contactDistance, 0, kSettingMax);
}
// Degrees as the component counts them to the PhysX angle. The sign is turned because the hinge
// measures the opposite way from the PhysX joint, and the clamp keeps the angle short of a half
// turn: 30 gives -0.5236, 200 counts as 177 and gives about -3.089.
float HingeKitAngle(float degrees)
{
    return -Radians(ClampSetting(degrees, -177, 177));
}
} // namespace HingeSettings
using namespace HingeSettings;

void HingeJoint::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor(m_Motor);
    ValidateLimits(m_Limits);
    ClampSpring(m_Spring);
}

HingeJoint::KitLimits HingeJoint::ToKitLimits(const JointLimits& limits)
{
    KitLimits out;
    out.upper = HingeKitAngle(limits.min);
    out.lower = HingeKitAngle(limits.max);
    const float range = out.upper - out.lower;
    float c = limits.contactDistance > 0 ? ClampSetting(Radians(limits.contactDistance), 0, range)
                                         : std::min(0.1f, 0.49f * range);
    c = std::max(c, 0.2f);
    // A bouncy limit gets a contact distance of nearly nothing whatever was stored, so that it
    // acts when it is reached and not ahead of it.
    if (limits.bounciness > 0)
        c = 0.00001f;
    out.contactDistance = c;
    return out;
}

// The hinge is held by one of two PhysX joint types: a D6 joint when the spring drives it and a
// revolute joint otherwise. Code that casts m_KitJoint has to ask here first, because the
// static_casts don't check.
bool HingeJoint::IsD6() const
{
    return m_KitJoint != nullptr && m_KitJoint->getConcreteType() == physx::PxJointConcreteType::eD6;
}

// For a D6 joint with limits in use. The angles are compared after clamping, so limits of 178 and
// 200 degrees both become 177 and lock the twist instead of leaving an empty range.
void HingeJoint::ApplyTwistMotion()
{
    static_cast<physx::PxD6Joint*>(m_KitJoint)
        ->setMotion(physx::PxD6Axis::eTWIST, HingeKitAngle(m_Limits.min) != HingeKitAngle(m_Limits.max)
                                                 ? physx::PxD6Motion::eLIMITED
                                                 : physx::PxD6Motion::eLOCKED);
}

// Turns limiting on or off without touching the limit values. A revolute joint has a flag for it;
// a D6 joint has none, so its twist axis changes between limited or locked and free.
void HingeJoint::ApplyLimitsSwitch()
{
    if (IsD6())
    {
        if (m_UseLimits)
            ApplyTwistMotion();
        else
            static_cast<physx::PxD6Joint*>(m_KitJoint)->setMotion(physx::PxD6Axis::eTWIST, physx::PxD6Motion::eFREE);
    }
    else
        static_cast<physx::PxRevoluteJoint*>(m_KitJoint)
            ->setRevoluteJointFlag(physx::PxRevoluteJointFlag::eLIMIT_ENABLED, m_UseLimits);
    WakeKitActors();
}

// Sends the limit values to whichever joint type is present. On a D6 joint the twist motion is set
// as well, because equal limits need a locked axis; SetLimits calls ApplyLimitsSwitch afterwards,
// which frees the twist again when limits are not in use.
void HingeJoint::ApplyLimits()
{
    const KitLimits kit = ToKitLimits(m_Limits);
    physx::PxJointAngularLimitPair pair;
    pair.restitution = m_Limits.bounciness;
    pair.bounceThreshold = m_Limits.bounceMinVelocity;
    pair.contactDistance = kit.contactDistance;
    pair.upper = kit.upper;
    pair.lower = kit.lower;
    if (IsD6())
    {
        ApplyTwistMotion();
        static_cast<physx::PxD6Joint*>(m_KitJoint)->setTwistLimit(pair);
    }
    else
        static_cast<physx::PxRevoluteJoint*>(m_KitJoint)->setLimit(pair);
    WakeKitActors();
}

// The joint must be a revolute one; callers check with IsD6. The velocity changes sign for the
// same reason as in HingeKitAngle, so 90 degrees per second is sent as -1.5708.
void HingeJoint::ApplyMotor()
{
    auto* revolute = static_cast<physx::PxRevoluteJoint*>(m_KitJoint);
    revolute->setDriveVelocity(-Radians(m_Motor.targetVelocity));
    revolute->setDriveForceLimit(m_Motor.force);
    revolute->setRevoluteJointFlag(physx::PxRevoluteJointFlag::eDRIVE_FREESPIN, m_Motor.freeSpin != 0);
    WakeKitActors();
}

void HingeJoint::ApplyMotorSwitch()
{
    static_cast<physx::PxRevoluteJoint*>(m_KitJoint)
        ->setRevoluteJointFlag(physx::PxRevoluteJointFlag::eDRIVE_ENABLED, m_UseMotor);
    WakeKitActors();
}

// The joint must be a D6 one. If the spring is no longer wanted, the drive is sent with the
// stiffness and damping it was constructed with, which are 0, and the hinge swings freely on the
// same joint.
void HingeJoint::ApplySpringDrive()
{
    auto* d6 = static_cast<physx::PxD6Joint*>(m_KitJoint);
    physx::PxD6JointDrive drive;
    drive.forceLimit = kLargestFloat;
    if (m_UseSpringDrive)
    {
        drive.stiffness = m_Spring.spring;
        drive.damping = m_Spring.damper;
        d6->setDrive(physx::PxD6Drive::eTWIST, drive);
        // The target is a rotation about x, the joint axis in the frame. A quaternion holds half
        // the angle, and the sign is turned as in HingeKitAngle: a target of 90 degrees gives h =
        // -0.7854 and the quaternion (-0.7071, 0, 0, 0.7071).
        const float h = -Radians(m_Spring.targetPosition) / 2;
        d6->setDrivePosition(physx::PxTransform(physx::PxVec3(0, 0, 0), physx::PxQuat(std::sin(h), 0, 0, std::cos(h))));
    }
    else
        d6->setDrive(physx::PxD6Drive::eTWIST, drive);
    WakeKitActors();
}

// Exchanges the PhysX joint for a new one of the type that m_UseSpringDrive asks for, with the
// given local poses. It needs an own Rigidbody and an up-to-date m_UseSpringDrive. It pushes the
// hinge's own settings; break limits, userData and the collision flag are left to the caller,
// FinalizeKitJoint or ChooseKitJointType. m_KitJoint is null afterwards if PhysX creates nothing.
void HingeJoint::ReplaceKitJoint(const physx::PxTransform& pose0, const physx::PxTransform& pose1)
{
    Rigidbody* own = GetOwnBody();
    physx::PxRigidActor* before[2] = {nullptr, nullptr};
    if (m_KitJoint != nullptr)
    {
        m_KitJoint->getActors(before[0], before[1]);
        m_KitJoint->release();
        m_KitJoint = nullptr;
    }
    physx::PxRigidActor* actor0 = own->GetActor();
    physx::PxRigidActor* actor1 = ConnectedActorForCreation();
    if (m_UseSpringDrive)
    {
        physx::PxD6Joint* d6 =
            physx::PxD6JointCreate(*GetPhysicsSDK(), actor0, physx::PxTransform(), actor1, physx::PxTransform());
        if (d6 != nullptr)
        {
            // A hinge made from a D6 joint: the three linear axes and both swings are locked,
            // which leaves the twist about x.
            d6->setMotion(physx::PxD6Axis::eX, physx::PxD6Motion::eLOCKED);
            d6->setMotion(physx::PxD6Axis::eY, physx::PxD6Motion::eLOCKED);
            d6->setMotion(physx::PxD6Axis::eZ, physx::PxD6Motion::eLOCKED);
            d6->setMotion(physx::PxD6Axis::eTWIST,
                          m_UseLimits ? physx::PxD6Motion::eLIMITED : physx::PxD6Motion::eFREE);
            d6->setMotion(physx::PxD6Axis::eSWING1, physx::PxD6Motion::eLOCKED);
            d6->setMotion(physx::PxD6Axis::eSWING2, physx::PxD6Motion::eLOCKED);
        }
        m_KitJoint = d6;
    }
    else
        m_KitJoint =
            physx::PxRevoluteJointCreate(*GetPhysicsSDK(), actor0, physx::PxTransform(), actor1, physx::PxTransform());
    if (m_KitJoint == nullptr)
        return;
    physx::PxRigidActor* after[2] = {nullptr, nullptr};
    m_KitJoint->getActors(after[0], after[1]);
    // Poses carried over from the old joint hold for the same pair of actors. On a first creation
    // before is null on both sides, so the frames become dirty and FinalizeKitJoint computes them.
    if (after[0] != before[0] || after[1] != before[1])
        m_FramesDirty = true;
    WakeKitActors();

    // The settings follow the joint type. The spring drive runs when the joint is a D6 one, and
    // the motor calls, which cast to a revolute joint, run when it isn't: m_UseMotor excludes
    // m_UseSpringDrive.
    ApplyLimitsSwitch();
    if (m_UseLimits)
        ApplyLimits();
    if (m_UseSpringDrive)
        ApplySpringDrive();
    if (m_UseMotor)
        ApplyMotorSwitch();
    if (!IsD6())
        ApplyMotor();
    // Comes last, so that the frames from the caller replace those given at creation.
    m_KitJoint->setLocalPose(physx::PxJointActorIndex::eACTOR0, pose0);
    m_KitJoint->setLocalPose(physx::PxJointActorIndex::eACTOR1, pose1);
    WakeKitActors();
}

// Taken from the actor rather than the Transform, so that angles and velocities follow the
// simulated pose. Without a body or an actor it is the identity; ConnectedRotation answers the
// same way, which suits a hinge fixed to the world.
Quaternionf HingeJoint::OwnRotation() const
{
    Rigidbody* own = GetOwnBody();
    return own != nullptr && own->GetActor() != nullptr ? FromKit(own->GetActor()->getGlobalPose().q)
                                                        : Quaternionf::identity;
}

Quaternionf HingeJoint::ConnectedRotation() const
{
    Rigidbody* connected = GetConnectedRigidbody();
    return connected != nullptr && connected->GetActor() != nullptr ? FromKit(connected->GetActor()->getGlobalPose().q)
                                                                    : Quaternionf::identity;
}

// Unlike the other joint types, the hinge builds a new PhysX joint on each call, because the type
// may have to change; a broken joint is replaced on the same path. The poses of an existing joint
// are read first and carried over.
void HingeJoint::CreateKitJoint()
{
    Rigidbody* own = GetOwnBody();
    if (own == nullptr)
        return;
    own->CreateActor(GetGameObject().IsActive());
    // The motor wins when both switches are on, and a spring without a motor asks for the D6
    // joint. This must be settled before ReplaceKitJoint, which picks the type by it.
    m_UseSpringDrive = m_UseSpring && !m_UseMotor;
    physx::PxTransform pose0, pose1;
    if (m_KitJoint != nullptr)
    {
        pose0 = m_KitJoint->getLocalPose(physx::PxJointActorIndex::eACTOR0);
        pose1 = m_KitJoint->getLocalPose(physx::PxJointActorIndex::eACTOR1);
    }
    ReplaceKitJoint(pose0, pose1);
    FinalizeKitJoint(0);
    // Taken after FinalizeKitJoint, which has moved the actors to their Transforms. GetAngle
    // measures against this relative rotation, so the hinge reads 0 at this point.
    m_ReferenceRotation = ConnectedRotation() * Conjugate(OwnRotation());
}

// Follows a change of the motor or spring switch on a usable joint. A replacement is made when
// exactly one of motor and spring drive is in force and the joint is of the other type. Spring
// switched on for a revolute hinge without a motor: m_UseSpringDrive is true, IsD6 is false, so a
// D6 joint is made. With both off, the present type stays and its drive is switched off.
// m_ReferenceRotation is left alone, so the angle keeps its zero.
void HingeJoint::ChooseKitJointType()
{
    const bool isD6 = IsD6();
    if (m_UseMotor != m_UseSpringDrive && isD6 != m_UseSpringDrive)
    {
        const physx::PxTransform pose0 = m_KitJoint->getLocalPose(physx::PxJointActorIndex::eACTOR0);
        const physx::PxTransform pose1 = m_KitJoint->getLocalPose(physx::PxJointActorIndex::eACTOR1);
        ReplaceKitJoint(pose0, pose1);
        // The replacement keeps what the joint it replaces had from its
        // creation: a break must still find its component.
        if (m_KitJoint != nullptr)
        {
            PushBreakLimits();
            m_KitJoint->userData = this;
            m_KitJoint->setConstraintFlag(physx::PxConstraintFlag::eCOLLISION_ENABLED, m_EnableCollision);
        }
    }
    else if (isD6)
        ApplySpringDrive();
    else
        ApplyMotorSwitch();
}

// The motor exists on the revolute joint. While a D6 joint is in place the values wait in m_Motor,
// and ReplaceKitJoint sends them when it next makes a revolute one.
void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    ClampMotor(m_Motor);
    if (IsKitJointUsable() && !IsD6())
        ApplyMotor();
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    ValidateLimits(m_Limits);
    if (!IsKitJointUsable())
        return;
    ApplyLimits();
    ApplyLimitsSwitch();
}

// The counterpart of SetMotor: the spring reaches PhysX while the joint is a D6 one and otherwise
// waits in m_Spring for the next ReplaceKitJoint.
void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    ClampSpring(m_Spring);
    if (IsKitJointUsable() && IsD6())
        ApplySpringDrive();
}

void HingeJoint::SetUseLimits(bool value)
{
    m_UseLimits = value;
    if (IsKitJointUsable())
        ApplyLimitsSwitch();
}

void HingeJoint::SetUseMotor(bool value)
{
    m_UseMotor = value;
    // Both switch setters derive this again before ChooseKitJointType reads it. They also do so
    // without a usable joint, so the field matches the switches.
    m_UseSpringDrive = m_UseSpring && !m_UseMotor;
    if (IsKitJointUsable())
        ChooseKitJointType();
}

void HingeJoint::SetUseSpring(bool value)
{
    m_UseSpring = value;
    m_UseSpringDrive = m_UseSpring && !m_UseMotor;
    if (IsKitJointUsable())
        ChooseKitJointType();
}

// Turning speed about the hinge axis in degrees per second: the own body's angular velocity less
// the connected body's, projected on the axis turned into the world. A missing connected body
// counts as standing still, and without a PhysX joint the answer is 0.
float HingeJoint::GetVelocity() const
{
    if (m_KitJoint == nullptr)
        return 0;
    Rigidbody* own = GetOwnBody();
    Rigidbody* connected = GetConnectedRigidbody();
    const Vector3f w0 =
        own != nullptr && own->GetActor() != nullptr ? FromKit(own->GetActor()->getAngularVelocity()) : Vector3f::zero;
    const Vector3f w1 = connected != nullptr && connected->GetActor() != nullptr
                            ? FromKit(connected->GetActor()->getAngularVelocity())
                            : Vector3f::zero;
    const Vector3f a = RotateVectorByQuat(OwnRotation(), m_Axis);
    return Degrees(Dot(w0 - w1, a));
}

// Degrees turned since CreateKitJoint took the reference, above -180 and up to 180. d is the turn
// relative to the connected body with the starting difference taken out; its axis and angle are
// read from the quaternion, and the sign comes from whether that axis points along the hinge axis
// or against it.
float HingeJoint::GetAngle() const
{
    if (m_KitJoint == nullptr)
        return 0;
    const Quaternionf q0 = OwnRotation();
    const Quaternionf d = q0 * Conjugate(ConnectedRotation()) * m_ReferenceRotation;
    const Vector3f v(d.x, d.y, d.z);
    float theta = 0;
    Vector3f axis(1, 0, 0);
    // Without a vector part there is no turn and no axis to divide out, so theta stays 0 and the
    // placeholder axis is used. If the test below turns that 0 into 360, the last step brings it
    // back to 0.
    if (SqrMagnitude(v) >= 1e-16f)
    {
        const float length = Magnitude(v);
        axis = v / length;
        // atan2 of a length that is not negative lies between 0 and 180 degrees, so the doubled
        // angle covers 0 to 360. A w of practically 0 is exactly a half turn.
        theta = std::fabs(d.w) < 1e-8f ? 180.0f : Degrees(2.0f * std::atan2(length, d.w));
    }
    const Vector3f a = RotateVectorByQuat(q0, m_Axis);
    // A turn about the opposite axis is the same turn counted the other way: 90 about the reversed
    // axis becomes 270, and the step below makes it -90.
    if (Dot(axis, a) < 0)
        theta = 360 - theta;
    if (theta > 180)
        theta -= 360;
    return theta;
}

// ---------------------------------------------------------------- spring

SpringJoint::SpringJoint(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_MinDistance(0), m_MaxDistance(0), m_Spring(0), m_Damper(0), m_Tolerance(0.025f)
{
}

SpringJoint::~SpringJoint() {}

template <class TransferFunction> void SpringJoint::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.SetVersion(2);
    // The axis is left out of the stored record, as a spring joint pulls between two points.
    TransferGroupA(transfer, false);
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_Damper, "m_Damper");
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_Tolerance, "m_Tolerance");
    TransferGroupB(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

void SpringJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_Spring = ClampSetting(m_Spring, 0, kSettingMax);
    m_Damper = ClampSetting(m_Damper, 0, kSettingMax);
    m_MinDistance = ClampSetting(m_MinDistance, 0, kMaxDistance);
    m_MaxDistance = ClampSetting(m_MaxDistance, 0, kMaxDistance);
    // The tolerance gets a tiny positive floor instead of 0, so a stored 0, negative or NaN
    // tolerance becomes 1e-20. SetTolerance uses the same range.
    m_Tolerance = ClampSetting(m_Tolerance, 1e-20f, kSettingMax);
}

void SpringJoint::Reset()
{
    Super::Reset();
    // With both distances at 0 the spring pulls the anchors together. The constructor starts
    // spring and damper at 0; the working defaults of 10 and 0.2 come from here.
    m_MinDistance = 0;
    m_MaxDistance = 0;
    m_Spring = 10;
    m_Damper = 0.2f;
    m_Tolerance = 0.025f;
}

// PhysX gets the smaller value as the minimum and the larger as the maximum, while the fields stay
// as they were set. The two setters run one after the other, so the pair may be reversed for a
// while: a minimum of 5 with a maximum of 2 is sent as 2 and 5.
void SpringJoint::PushDistances()
{
    auto* distance = static_cast<physx::PxDistanceJoint*>(m_KitJoint);
    distance->setMinDistance(std::min(m_MinDistance, m_MaxDistance));
    distance->setMaxDistance(std::max(m_MinDistance, m_MaxDistance));
}

// Unlike the fixed joint, this needs its own null test after creation, because it calls the new
// joint before FinalizeKitJoint gets to check it. The settings are pushed on a reused joint too,
// which is how values changed by loading reach PhysX.
void SpringJoint::CreateKitJoint()
{
    Rigidbody* own = GetOwnBody();
    if (own == nullptr)
        return;
    if (m_KitJoint != nullptr && IsBroken(*m_KitJoint))
        ReleaseKitJoint();
    if (m_KitJoint == nullptr)
    {
        own->CreateActor(GetGameObject().IsActive());
        m_KitJoint = physx::PxDistanceJointCreate(*GetPhysicsSDK(), own->GetActor(), physx::PxTransform(),
                                                  ConnectedActorForCreation(), physx::PxTransform());
        if (m_KitJoint == nullptr)
            return;
    }
    auto* distance = static_cast<physx::PxDistanceJoint*>(m_KitJoint);
    distance->setStiffness(m_Spring);
    distance->setDamping(m_Damper);
    distance->setTolerance(m_Tolerance);
    PushDistances();
    // The flags are added to those already on the joint, so repeating this on a reused joint
    // changes nothing.
    distance->setDistanceJointFlags(static_cast<physx::PxU16>(distance->getDistanceJointFlags() | 0xE));
    FinalizeKitJoint(0);
}

// The clamped value is what is both stored and sent, so the field and the PhysX joint agree. The
// other setters of this type work the same way.
void SpringJoint::SetSpring(float value)
{
    m_Spring = ClampSetting(value, 0, kSettingMax);
    if (IsKitJointUsable())
        static_cast<physx::PxDistanceJoint*>(m_KitJoint)->setStiffness(m_Spring);
}

void SpringJoint::SetDamper(float value)
{
    m_Damper = ClampSetting(value, 0, kSettingMax);
    if (IsKitJointUsable())
        static_cast<physx::PxDistanceJoint*>(m_KitJoint)->setDamping(m_Damper);
}

void SpringJoint::SetMinDistance(float value)
{
    m_MinDistance = ClampSetting(value, 0, kMaxDistance);
    if (IsKitJointUsable())
        PushDistances();
}

void SpringJoint::SetMaxDistance(float value)
{
    m_MaxDistance = ClampSetting(value, 0, kMaxDistance);
    if (IsKitJointUsable())
        PushDistances();
}

void SpringJoint::SetTolerance(float value)
{
    m_Tolerance = ClampSetting(value, 1e-20f, kSettingMax);
    if (IsKitJointUsable())
        static_cast<physx::PxDistanceJoint*>(m_KitJoint)->setTolerance(m_Tolerance);
}
// ---------------------------------------------------------------- character

template <class TransferFunction> void SoftJointLimit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit");
    transfer.Transfer(bounciness, "bounciness");
    transfer.Transfer(contactDistance, "contactDistance");
}

template <class TransferFunction> void SoftJointLimitSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring");
    transfer.Transfer(damper, "damper");
}

// The soft limit as the first layout stored it, with its own spring.
struct OldSoftJointLimit
{
    float limit = 0;
    float bounciness = 0;
    float spring = 0;
    float damper = 0;
    static const char* GetTypeString() { return "SoftJointLimit_Dazaz4"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit");
        transfer.Transfer(bounciness, "bounciness");
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
    }
};

// Reads a pair of first-layout limits: they share the larger spring and the
// larger damper (the first record wins a tie) and lose their own.
template <class TransferFunction>
void ReadOldLimitPair(TransferFunction& transfer, const char* firstName, const char* secondName, SoftJointLimit& first,
                      SoftJointLimit& second, SoftJointLimitSpring& spring)
{
    OldSoftJointLimit a, b;
    transfer.Transfer(a, firstName);
    transfer.Transfer(b, secondName);
    // The pair has one spring structure in the present layout, so the two old values are merged
    // separately: springs of 10 and 20 with dampers of 3 and 1 give spring 20 and damper 3.
    spring.spring = b.spring > a.spring ? b.spring : a.spring;
    spring.damper = b.damper > a.damper ? b.damper : a.damper;
    // The first layout had no contact distance. With 0, ContactDistance later works one out from
    // the span of the limit.
    first = SoftJointLimit{a.limit, a.bounciness, 0};
    second = SoftJointLimit{b.limit, b.bounciness, 0};
}

namespace LimitChecks
{
// Shared last step of the three limit validators. The limit value itself passes untouched, because
// its range depends on the kind of limit. Bounciness ends at 1 here, whereas the hinge's limits
// let it go higher.
SoftJointLimit Finish(SoftJointLimit limit)
{
    limit.bounciness = ClampSetting(limit.bounciness, 0, 1);
    limit.contactDistance = ClampSetting(limit.contactDistance, 0, kSettingMax);
    return limit;
}
SoftJointLimitSpring ClampSpring(SoftJointLimitSpring spring)
{
    spring.spring = ClampSetting(spring.spring, 0, kSettingMax);
    spring.damper = ClampSetting(spring.damper, 0, kSettingMax);
    return spring;
}
// Contact distance of a limit: its own in radians, or a share of the span,
// at least 0.2; a bouncy limit touches only when it is reached.
float ContactDistance(float degrees, float span, float restitution)
{
    // Zero degrees means that no distance was set. A span of 1.5708 gives min(0.1, 0.77) = 0.1,
    // which the floor raises to 0.2; a set distance of 30 degrees gives 0.5236 and stays.
    float c = degrees > 0 ? Radians(degrees) : std::min(0.1f, 0.49f * span);
    c = std::max(c, 0.2f);
    return restitution > 0 ? 0.00001f : c;
}
} // namespace LimitChecks
using namespace LimitChecks;

// Validates one side of a twist range against the other and returns just that side, with its own
// bounciness and contact distance. The low side can't end above the high one: a new low limit of
// 90 against a high one of 70 comes back as 70. Both are clamped before they are compared, so a
// NaN counts as 0.
SoftJointLimit ValidateTwistLimitPair(const SoftJointLimit& low, const SoftJointLimit& high, bool wantLow)
{
    const float lowLimit = ClampSetting(low.limit, -177, 177);
    const float highLimit = ClampSetting(high.limit, -177, 177);
    SoftJointLimit result = wantLow ? low : high;
    result.limit = wantLow ? std::min(lowLimit, highLimit) : std::max(lowLimit, highLimit);
    return Finish(result);
}

// Zero is kept apart because it means a locked swing; PushSwingLimit and ConfigureKitJoint test
// for exactly 0. Other values go to at least 3 degrees: 1 and -5 both become 3, and 200 becomes
// 177. A NaN is not equal to 0, so it becomes 3 as well.
SoftJointLimit ValidateSwingLimit(const SoftJointLimit& limit)
{
    SoftJointLimit result = limit;
    if (result.limit != 0)
        result.limit = ClampSetting(result.limit, 3, 177);
    return Finish(result);
}

CharacterJoint::CharacterJoint(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_SwingAxis(0, 1, 0), m_EnableProjection(false), m_ProjectionDistance(0), m_ProjectionAngle(0)
{
}

CharacterJoint::~CharacterJoint() {}

template <class TransferFunction> void CharacterJoint::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.SetVersion(2);
    TransferGroupA(transfer, true);
    transfer.Transfer(AsStored(m_SwingAxis), "m_SwingAxis");
    bool oldLayout = false;
    // Only the type tree reader knows the version of the stored record, so the question is
    // compiled for that transfer type alone; the others use the present layout.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        oldLayout = transfer.IsStoredVersion(1);
    if (oldLayout)
    {
        // In the first layout each limit carried its own spring, and no separate spring records
        // preceded the limits. The reading order differs from the branch below for that reason.
        ReadOldLimitPair(transfer, "m_LowTwistLimit", "m_HighTwistLimit", m_LowTwistLimit, m_HighTwistLimit,
                         m_TwistLimitSpring);
        ReadOldLimitPair(transfer, "m_Swing1Limit", "m_Swing2Limit", m_Swing1Limit, m_Swing2Limit, m_SwingLimitSpring);
    }
    else
    {
        transfer.Transfer(m_TwistLimitSpring, "m_TwistLimitSpring");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_SwingLimitSpring, "m_SwingLimitSpring");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    }
    transfer.Transfer(m_EnableProjection, "m_EnableProjection");
    transfer.Align();
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    TransferGroupB(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowTwistLimit = ValidateTwistLimitPair(m_LowTwistLimit, m_HighTwistLimit, true);
    m_HighTwistLimit = ValidateTwistLimitPair(m_LowTwistLimit, m_HighTwistLimit, false);
    m_Swing1Limit = ValidateSwingLimit(m_Swing1Limit);
    m_Swing2Limit = ValidateSwingLimit(m_Swing2Limit);
    m_TwistLimitSpring = ClampSpring(m_TwistLimitSpring);
    m_SwingLimitSpring = ClampSpring(m_SwingLimitSpring);
    m_ProjectionDistance = ClampSetting(m_ProjectionDistance, 0, kSettingMax);
    m_ProjectionAngle = ClampSetting(m_ProjectionAngle, 0, 180);
    // Covers a stored axis that is not finite. One that is finite but parallel to the joint axis
    // passes and is left to OrthoNormalize.
    KeepFiniteStoredAxis(*this, "m_SwingAxis", m_SwingAxis);
}

void CharacterJoint::Reset()
{
    Super::Reset();
    m_TwistLimitSpring = SoftJointLimitSpring();
    m_LowTwistLimit = SoftJointLimit{-20, 0, 0};
    m_HighTwistLimit = SoftJointLimit{70, 0, 0};
    m_SwingLimitSpring = SoftJointLimitSpring();
    m_Swing1Limit = SoftJointLimit{40, 0, 0};
    m_Swing2Limit = SoftJointLimit{40, 0, 0};
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180;
}

// Like the base version, but the normal comes from m_SwingAxis, which fixes the direction of the
// two swing axes. OrthoNormalize gets the joint axis first; the swing axis is then made
// perpendicular to it, so it need not be exact when set.
void CharacterJoint::CalculateJointFrames(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform& own = *GetGameObject().GetTransform();
    axis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1, 0, 0) : m_Axis;
    normal = m_SwingAxis;
    OrthoNormalize(&axis, &normal);
    anchor = own.TransformPoint(m_Anchor);
    axis = own.TransformDirection(axis);
    normal = own.TransformDirection(normal);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && IsKitJointUsable())
        SetJointFrames(kFrameRotations);
}

// Sends one side of the twist range. PhysX keeps both sides in one record, so the record is read,
// one side replaced and the whole written back. Restitution and contact distance exist once per
// record, so the side pushed last decides them.
void CharacterJoint::PushTwistLimit(bool low)
{
    auto* d6 = static_cast<physx::PxD6Joint*>(m_KitJoint);
    physx::PxJointAngularLimitPair record = d6->getTwistLimit();
    const SoftJointLimit& limit = low ? m_LowTwistLimit : m_HighTwistLimit;
    record.restitution = limit.bounciness;
    if (low)
        record.lower = Radians(limit.limit);
    else
        record.upper = Radians(limit.limit);
    record.contactDistance = ContactDistance(limit.contactDistance, record.upper - record.lower, record.restitution);
    // Set back to limited on every push, so a twist that equal limits had locked opens again once
    // they differ.
    d6->setMotion(physx::PxD6Axis::eTWIST, physx::PxD6Motion::eLIMITED);
    d6->setTwistLimit(record);
    // An exact comparison is enough: equal degrees go through the same conversion and give equal
    // radians. A range without width is locked instead of being limited.
    if (record.upper == record.lower)
        d6->setMotion(physx::PxD6Axis::eTWIST, physx::PxD6Motion::eLOCKED);
}

// Sends one swing limit, 1 for the y angle and 2 for the z angle. Both angles share one cone
// record, so it is read back first to keep the other angle, while restitution and contact distance
// follow the limit pushed last.
void CharacterJoint::PushSwingLimit(int which)
{
    auto* d6 = static_cast<physx::PxD6Joint*>(m_KitJoint);
    physx::PxJointLimitCone record = d6->getSwingLimit();
    const SoftJointLimit& limit = which == 1 ? m_Swing1Limit : m_Swing2Limit;
    // A zero limit can't go into the cone as an angle of 0, so 90 degrees fills the place and the
    // lock at the end is what holds the axis.
    const float angle = limit.limit == 0 ? 1.5707964f : Radians(limit.limit);
    record.restitution = limit.bounciness;
    if (which == 1)
        record.yAngle = angle;
    else
        record.zAngle = angle;
    // The cone has one contact distance for two angles, so the narrower one serves as the span:
    // with 40 and 60 degrees it is 0.698.
    record.contactDistance =
        ContactDistance(limit.contactDistance, std::min(record.yAngle, record.zAngle), record.restitution);
    const physx::PxD6Axis::Enum axis = which == 1 ? physx::PxD6Axis::eSWING1 : physx::PxD6Axis::eSWING2;
    d6->setMotion(axis, physx::PxD6Motion::eLIMITED);
    d6->setSwingLimit(record);
    if (limit.limit == 0)
        d6->setMotion(axis, physx::PxD6Motion::eLOCKED);
}

// The spring and damper belong to the same record as the twist angles, so the limits already on
// the joint are read back and kept. The contact distance is worked out again from the low limit
// and those angles.
void CharacterJoint::PushTwistSpring()
{
    auto* d6 = static_cast<physx::PxD6Joint*>(m_KitJoint);
    physx::PxJointAngularLimitPair record = d6->getTwistLimit();
    record.stiffness = m_TwistLimitSpring.spring;
    record.damping = m_TwistLimitSpring.damper;
    record.contactDistance =
        ContactDistance(m_LowTwistLimit.contactDistance, record.upper - record.lower, record.restitution);
    d6->setTwistLimit(record);
}

void CharacterJoint::PushSwingSpring()
{
    auto* d6 = static_cast<physx::PxD6Joint*>(m_KitJoint);
    physx::PxJointLimitCone record = d6->getSwingLimit();
    record.stiffness = m_SwingLimitSpring.spring;
    record.damping = m_SwingLimitSpring.damper;
    d6->setSwingLimit(record);
}

// The new limit is checked against the stored high limit and can't pass it, so the order of the
// two setter calls matters when the whole range moves: to go from -20..70 to 80..100, the high
// side has to be set first.
void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = ValidateTwistLimitPair(limit, m_HighTwistLimit, true);
    if (IsKitJointUsable())
        PushTwistLimit(true);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = ValidateTwistLimitPair(m_LowTwistLimit, limit, false);
    if (IsKitJointUsable())
        PushTwistLimit(false);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = ValidateSwingLimit(limit);
    if (IsKitJointUsable())
        PushSwingLimit(1);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = ValidateSwingLimit(limit);
    if (IsKitJointUsable())
        PushSwingLimit(2);
}

void CharacterJoint::SetTwistLimitSpring(const SoftJointLimitSpring& spring)
{
    m_TwistLimitSpring = ClampSpring(spring);
    if (IsKitJointUsable())
        PushTwistSpring();
}

void CharacterJoint::SetSwingLimitSpring(const SoftJointLimitSpring& spring)
{
    m_SwingLimitSpring = ClampSpring(spring);
    if (IsKitJointUsable())
        PushSwingSpring();
}

void CharacterJoint::SetEnableProjection(bool value)
{
    m_EnableProjection = value;
    if (IsKitJointUsable())
        m_KitJoint->setConstraintFlag(physx::PxConstraintFlag::ePROJECTION, value);
}

void CharacterJoint::SetProjectionDistance(float value)
{
    m_ProjectionDistance = ClampSetting(value, 0, kLargestFloat);
    if (IsKitJointUsable())
        m_KitJoint->setProjectionLinearTolerance(m_ProjectionDistance);
}

void CharacterJoint::SetProjectionAngle(float degrees)
{
    m_ProjectionAngle = ClampSetting(degrees, 0, 180);
    if (IsKitJointUsable())
        m_KitJoint->setProjectionAngularTolerance(Radians(m_ProjectionAngle));
}

// Makes or reuses a D6 joint with the linear axes locked and the three angular ones limited, then
// sends the stored settings. Calling the public setters with the fields' own values validates them
// once more and pushes them, because the joint counts as usable by now.
void CharacterJoint::CreateKitJoint()
{
    Rigidbody* own = GetOwnBody();
    if (own == nullptr)
        return;
    if (m_KitJoint != nullptr && IsBroken(*m_KitJoint))
        ReleaseKitJoint();
    if (m_KitJoint == nullptr)
    {
        own->CreateActor(GetGameObject().IsActive());
        m_KitJoint = physx::PxD6JointCreate(*GetPhysicsSDK(), own->GetActor(), physx::PxTransform(),
                                            ConnectedActorForCreation(), physx::PxTransform());
        if (m_KitJoint == nullptr)
            return;
        m_KitJoint->setConstraintFlag(physx::PxConstraintFlag::eVISUALIZATION, true);
    }
    auto* d6 = static_cast<physx::PxD6Joint*>(m_KitJoint);
    // The motions come before the limits. PushTwistLimit and PushSwingLimit may lock an axis whose
    // range is zero, and setting it to limited after them would undo that.
    d6->setMotion(physx::PxD6Axis::eX, physx::PxD6Motion::eLOCKED);
    d6->setMotion(physx::PxD6Axis::eY, physx::PxD6Motion::eLOCKED);
    d6->setMotion(physx::PxD6Axis::eZ, physx::PxD6Motion::eLOCKED);
    d6->setMotion(physx::PxD6Axis::eTWIST, physx::PxD6Motion::eLIMITED);
    d6->setMotion(physx::PxD6Axis::eSWING1, physx::PxD6Motion::eLIMITED);
    d6->setMotion(physx::PxD6Axis::eSWING2, physx::PxD6Motion::eLIMITED);
    d6->setProjectionLinearTolerance(m_ProjectionDistance);
    d6->setProjectionAngularTolerance(Radians(m_ProjectionAngle));
    d6->setConstraintFlag(physx::PxConstraintFlag::ePROJECTION, m_EnableProjection);
    SetLowTwistLimit(m_LowTwistLimit);
    SetHighTwistLimit(m_HighTwistLimit);
    SetSwing1Limit(m_Swing1Limit);
    SetSwing2Limit(m_Swing2Limit);
    SetTwistLimitSpring(m_TwistLimitSpring);
    SetSwingLimitSpring(m_SwingLimitSpring);
    FinalizeKitJoint(0);
}
// ---------------------------------------------------------------- configurable

template <class TransferFunction> void JointDrive::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(positionSpring, "positionSpring");
    transfer.Transfer(positionDamper, "positionDamper");
    transfer.Transfer(maximumForce, "maximumForce");
    // The first layout had no force limit.
    if (transfer.IsStoredVersion(1))
        maximumForce = 3.4028235e38f;
}

// As with the swing limits, exactly 0 is kept because ConfigureKitJoint locks the limited axes for
// it. Anything else is at least 0.001: 0.0001 and -1 both become 0.001.
SoftJointLimit ValidateLinearLimit(const SoftJointLimit& limit)
{
    SoftJointLimit result = limit;
    if (result.limit != 0)
        result.limit = ClampSetting(result.limit, 0.001f, kSettingMax);
    return Finish(result);
}

// One component that is not finite discards the whole rotation, since the other three mean nothing
// without it. A finite quaternion is returned as it is, without being scaled to unit length.
Quaternionf ValidateQuaternion(const Quaternionf& q)
{
    const bool finite = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    return finite ? q : Quaternionf::identity;
}

namespace ConfigurableChecks
{
// Indexed by the Axis values, so the order has to stay that of the enumeration. The names appear
// in the message of AcceptMode.
const char* const kAxisNames[ConfigurableJoint::kAxisCount] = {"xMotion",        "yMotion",        "zMotion",
                                                               "angularXMotion", "angularYMotion", "angularZMotion"};
Vector3f ClampVector(const Vector3f& v)
{
    return Vector3f(ClampSetting(v.x, -kSettingMax, kSettingMax), ClampSetting(v.y, -kSettingMax, kSettingMax),
                    ClampSetting(v.z, -kSettingMax, kSettingMax));
}
JointDrive ClampDrive(JointDrive drive)
{
    drive.positionSpring = ClampSetting(drive.positionSpring, 0, kSettingMax);
    drive.positionDamper = ClampSetting(drive.positionDamper, 0, kSettingMax);
    drive.maximumForce = ClampSetting(drive.maximumForce, 0, kSettingMax);
    return drive;
}
// The kit takes these values as they stand: one it does not know is refused.
bool AcceptMode(int value, int highest, const char* what, int kept, InstanceID context)
{
    // The valid range runs from 0 to highest, both included. kept is used for the message alone;
    // leaving the former value in place, or setting the default, is up to the caller.
    if (value >= 0 && value <= highest)
        return true;
    ErrorString(FormatString("ConfigurableJoint: %s %d is not a known value; keeping %d.", what, value, kept).c_str(),
                context);
    return false;
}
} // namespace ConfigurableChecks
using namespace ConfigurableChecks;

ConfigurableJoint::ConfigurableJoint(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Motions{2, 2, 2, 2, 2, 2}, m_ProjectionMode(0), m_ProjectionDistance(0.1f),
      m_ProjectionAngle(180), m_RotationDriveMode(0), m_ConfiguredInWorldSpace(false), m_SwapBodies(false),
      m_TargetPosition(0, 0, 0), m_TargetRotation(Quaternionf::identity), m_TargetVelocity(0, 0, 0),
      m_TargetAngularVelocity(0, 0, 0), m_SecondaryAxis(0, 1, 0)
{
}

ConfigurableJoint::~ConfigurableJoint() {}

template <class TransferFunction> void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    // Stores the shared fields in the same two groups as the other joints. The motions and drives
    // are arrays in memory but are stored under separate names, so an index and its name must stay
    // matched.
    Component::Transfer(transfer);
    transfer.SetVersion(2);
    TransferGroupA(transfer, true);
    transfer.Transfer(AsStored(m_SecondaryAxis), "m_SecondaryAxis");
    transfer.Transfer(m_Motions[kX], "m_XMotion");
    transfer.Transfer(m_Motions[kY], "m_YMotion");
    transfer.Transfer(m_Motions[kZ], "m_ZMotion");
    transfer.Transfer(m_Motions[kAngularX], "m_AngularXMotion");
    transfer.Transfer(m_Motions[kAngularY], "m_AngularYMotion");
    transfer.Transfer(m_Motions[kAngularZ], "m_AngularZMotion");
    bool oldLayout = false;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        oldLayout = transfer.IsStoredVersion(1);
    if (oldLayout)
    {
        // The linear limit stands alone in the first layout, so its spring and damper move over as
        // they are, without the merging done for the two pairs below.
        OldSoftJointLimit linear;
        transfer.Transfer(linear, "m_LinearLimit");
        m_LinearLimitSpring = SoftJointLimitSpring{linear.spring, linear.damper};
        m_LinearLimit = SoftJointLimit{linear.limit, linear.bounciness, 0};
        ReadOldLimitPair(transfer, "m_LowAngularXLimit", "m_HighAngularXLimit", m_LowAngularXLimit, m_HighAngularXLimit,
                         m_AngularXLimitSpring);
        ReadOldLimitPair(transfer, "m_AngularYLimit", "m_AngularZLimit", m_AngularYLimit, m_AngularZLimit,
                         m_AngularYZLimitSpring);
    }
    else
    {
        transfer.Transfer(m_LinearLimitSpring, "m_LinearLimitSpring");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_AngularXLimitSpring, "m_AngularXLimitSpring");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYZLimitSpring, "m_AngularYZLimitSpring");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    }
    transfer.Transfer(AsStored(m_TargetPosition), "m_TargetPosition");
    transfer.Transfer(AsStored(m_TargetVelocity), "m_TargetVelocity");
    transfer.Transfer(m_Drives[kXDrive], "m_XDrive");
    transfer.Transfer(m_Drives[kYDrive], "m_YDrive");
    transfer.Transfer(m_Drives[kZDrive], "m_ZDrive");
    transfer.Transfer(AsStored(m_TargetRotation), "m_TargetRotation");
    transfer.Transfer(AsStored(m_TargetAngularVelocity), "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_Drives[kAngularXDrive], "m_AngularXDrive");
    transfer.Transfer(m_Drives[kAngularYZDrive], "m_AngularYZDrive");
    transfer.Transfer(m_Drives[kSlerpDrive], "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    transfer.Align();
    TransferGroupB(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LinearLimit = ValidateLinearLimit(m_LinearLimit);
    m_LowAngularXLimit = ValidateTwistLimitPair(m_LowAngularXLimit, m_HighAngularXLimit, true);
    m_HighAngularXLimit = ValidateTwistLimitPair(m_LowAngularXLimit, m_HighAngularXLimit, false);
    m_AngularYLimit = ValidateSwingLimit(m_AngularYLimit);
    m_AngularZLimit = ValidateSwingLimit(m_AngularZLimit);
    m_LinearLimitSpring = ClampSpring(m_LinearLimitSpring);
    m_AngularXLimitSpring = ClampSpring(m_AngularXLimitSpring);
    m_AngularYZLimitSpring = ClampSpring(m_AngularYZLimitSpring);
    // The loop variable is a reference, so the clamped drive is written back into the array.
    for (JointDrive& drive : m_Drives)
        drive = ClampDrive(drive);
    m_ProjectionDistance = ClampSetting(m_ProjectionDistance, 0, kSettingMax);
    m_ProjectionAngle = ClampSetting(m_ProjectionAngle, 0, 180);
    m_TargetPosition = ClampVector(m_TargetPosition);
    m_TargetVelocity = ClampVector(m_TargetVelocity);
    m_TargetAngularVelocity = ClampVector(m_TargetAngularVelocity);
    m_TargetRotation = ValidateQuaternion(m_TargetRotation);
    KeepFiniteStoredAxis(*this, "m_SecondaryAxis", m_SecondaryAxis);
    // Stored values the kit does not know fall back to the defaults.
    for (int axis = 0; axis < kAxisCount; ++axis)
        if (!AcceptMode(m_Motions[axis], 2, kAxisNames[axis], 2, GetInstanceID()))
            m_Motions[axis] = 2;
    if (!AcceptMode(m_RotationDriveMode, 1, "rotationDriveMode", 0, GetInstanceID()))
        m_RotationDriveMode = 0;
    if (!AcceptMode(m_ProjectionMode, 1, "projectionMode", 0, GetInstanceID()))
        m_ProjectionMode = 0;
}

void ConfigurableJoint::Reset()
{
    Super::Reset();
    for (int& motion : m_Motions)
        motion = 2;
    m_LinearLimitSpring = m_AngularXLimitSpring = m_AngularYZLimitSpring = SoftJointLimitSpring();
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    for (JointDrive& drive : m_Drives)
        drive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f(0, 0, 0);
    m_TargetRotation = Quaternionf::identity;
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

// The normal comes from m_SecondaryAxis. With m_ConfiguredInWorldSpace both axes are taken as
// world directions already and are not turned by the Transform; the anchor is local to the body in
// either case.
void ConfigurableJoint::CalculateJointFrames(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform& own = *GetGameObject().GetTransform();
    axis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f(1, 0, 0) : m_Axis;
    normal = m_SecondaryAxis;
    OrthoNormalize(&axis, &normal);
    anchor = own.TransformPoint(m_Anchor);
    if (!m_ConfiguredInWorldSpace)
    {
        axis = own.TransformDirection(axis);
        normal = own.TransformDirection(normal);
    }
}

// Sends every stored setting of this type to the D6 joint in one go; the setters for motions,
// limits, drives and projection all lead here. The motions are written first from the fields, and
// an axis is locked afterwards if its limit is zero. A repeated call thus opens such an axis again
// once the limit is no longer zero.
void ConfigurableJoint::ConfigureKitJoint()
{
    auto* d6 = static_cast<physx::PxD6Joint*>(m_KitJoint);
    using physx::PxD6Axis;
    using physx::PxD6Motion;
    // The stored number is cast straight to the PhysX enumeration. That is why AcceptMode lets
    // nothing but 0 to 2 into m_Motions.
    auto motion = [](int value) { return static_cast<PxD6Motion::Enum>(value); };
    d6->setMotion(PxD6Axis::eX, motion(m_Motions[kX]));
    d6->setMotion(PxD6Axis::eY, motion(m_Motions[kY]));
    d6->setMotion(PxD6Axis::eZ, motion(m_Motions[kZ]));
    // PhysX names the angular axes after the frame: the turn about x is the twist, those about y
    // and z are swing 1 and swing 2.
    d6->setMotion(PxD6Axis::eSWING1, motion(m_Motions[kAngularY]));
    d6->setMotion(PxD6Axis::eSWING2, motion(m_Motions[kAngularZ]));
    d6->setMotion(PxD6Axis::eTWIST, motion(m_Motions[kAngularX]));

    if (m_LinearLimit.limit == 0)
    {
        // Axes with a limited motion are locked at a zero limit; free and locked ones keep their
        // motion. The cast relies on kX to kZ having the same numbers as eX to eZ.
        for (int axis = kX; axis <= kZ; ++axis)
            if (m_Motions[axis] == 1)
                d6->setMotion(static_cast<PxD6Axis::Enum>(axis), PxD6Motion::eLOCKED);
    }
    else
    {
        physx::PxJointLinearLimit linear;
        linear.restitution = m_LinearLimit.bounciness;
        linear.stiffness = m_LinearLimitSpring.spring;
        linear.damping = m_LinearLimitSpring.damper;
        // A distance in length units, so nothing is converted. Without a set value c starts at
        // 0.01 and the floor makes it 0.2; a set 0.5 stays 0.5.
        float c = m_LinearLimit.contactDistance > 0 ? m_LinearLimit.contactDistance : 0.01f;
        c = std::max(c, 0.2f);
        linear.contactDistance = m_LinearLimit.bounciness > 0 ? 0.00001f : c;
        linear.value = m_LinearLimit.limit;
        d6->setLinearLimit(linear);
    }

    physx::PxJointLimitCone cone;
    cone.yAngle = m_AngularYLimit.limit == 0 ? 1.5707964f : Radians(m_AngularYLimit.limit);
    cone.zAngle = m_AngularZLimit.limit == 0 ? 1.5707964f : Radians(m_AngularZLimit.limit);
    // The cone takes a single restitution and contact distance for both swings, and they come from
    // the Y limit. The bounciness and contact distance of the Z limit have no part in this record.
    cone.restitution = m_AngularYLimit.bounciness;
    cone.bounceThreshold = 0.5f;
    cone.stiffness = m_AngularYZLimitSpring.spring;
    cone.damping = m_AngularYZLimitSpring.damper;
    cone.contactDistance =
        ContactDistance(m_AngularYLimit.contactDistance, std::min(cone.yAngle, cone.zAngle), cone.restitution);
    d6->setSwingLimit(cone);
    // The 90 degrees put into the cone for a zero limit are not meant to be reached; the lock
    // stands for the limit. The motion test leaves a free axis free.
    if (m_AngularYLimit.limit == 0 && m_Motions[kAngularY] == 1)
        d6->setMotion(PxD6Axis::eSWING1, PxD6Motion::eLOCKED);
    if (m_AngularZLimit.limit == 0 && m_Motions[kAngularZ] == 1)
        d6->setMotion(PxD6Axis::eSWING2, PxD6Motion::eLOCKED);

    physx::PxJointAngularLimitPair twist;
    twist.upper = Radians(m_HighAngularXLimit.limit);
    twist.lower = Radians(m_LowAngularXLimit.limit);
    // The twist limits keep their sign here, unlike those of the hinge, so low is lower and high
    // is upper. From -20 to 70 degrees range is 1.5708. A set contact distance is cut to the range
    // before the floor of 0.2 applies.
    const float range = twist.upper - twist.lower;
    twist.restitution = m_LowAngularXLimit.bounciness;
    twist.bounceThreshold = 0.5f;
    twist.stiffness = m_AngularXLimitSpring.spring;
    twist.damping = m_AngularXLimitSpring.damper;
    float c = m_LowAngularXLimit.contactDistance > 0
                  ? ClampSetting(Radians(m_LowAngularXLimit.contactDistance), 0, range)
                  : std::min(0.1f, 0.49f * range);
    c = std::max(c, 0.2f);
    twist.contactDistance = twist.restitution > 0 ? 0.00001f : c;
    d6->setTwistLimit(twist);
    // The degrees are compared, not the radians; ValidateTwistLimitPair has clamped them already.
    if (m_LowAngularXLimit.limit == m_HighAngularXLimit.limit && m_Motions[kAngularX] == 1)
        d6->setMotion(PxD6Axis::eTWIST, PxD6Motion::eLOCKED);

    auto kitDrive = [](const JointDrive& drive)
    {
        physx::PxD6JointDrive out;
        out.stiffness = drive.positionSpring;
        out.damping = drive.positionDamper;
        out.forceLimit = drive.maximumForce;
        out.flags = 0;
        return out;
    };
    d6->setDrive(physx::PxD6Drive::eX, kitDrive(m_Drives[kXDrive]));
    d6->setDrive(physx::PxD6Drive::eY, kitDrive(m_Drives[kYDrive]));
    d6->setDrive(physx::PxD6Drive::eZ, kitDrive(m_Drives[kZDrive]));
    // Mode 0 drives the twist and the swing separately, and mode 1 drives the whole rotation with
    // the one slerp drive.
    if (m_RotationDriveMode != 0)
        d6->setDrive(physx::PxD6Drive::eSLERP, kitDrive(m_Drives[kSlerpDrive]));
    else
    {
        d6->setDrive(physx::PxD6Drive::eTWIST, kitDrive(m_Drives[kAngularXDrive]));
        d6->setDrive(physx::PxD6Drive::eSWING, kitDrive(m_Drives[kAngularYZDrive]));
    }
    d6->setDrivePosition(physx::PxTransform(ToKit(m_TargetPosition), ToKit(m_TargetRotation)));
    d6->setDriveVelocity(ToKit(m_TargetVelocity), ToKit(m_TargetAngularVelocity));
    d6->setProjectionLinearTolerance(m_ProjectionDistance);
    d6->setProjectionAngularTolerance(Radians(m_ProjectionAngle));
    d6->setConstraintFlag(physx::PxConstraintFlag::ePROJECTION, m_ProjectionMode == 1);
}

void ConfigurableJoint::ReconfigureIfUsable()
{
    if (IsKitJointUsable())
        ConfigureKitJoint();
}

void ConfigurableJoint::FinalizeSwappedKitJoint()
{
    // With swapped bodies the own actor belongs in slot 1. FinalizeKitJoint moves it there, since
    // CreateKitJoint creates the joint with the own actor in slot 0.
    FinalizeKitJoint(m_SwapBodies ? 1 : 0);
    if (!m_SwapBodies || !IsKitJointUsable())
        return;
    const physx::PxTransform pose0 = m_KitJoint->getLocalPose(physx::PxJointActorIndex::eACTOR0);
    const physx::PxTransform pose1 = m_KitJoint->getLocalPose(physx::PxJointActorIndex::eACTOR1);
    m_KitJoint->setLocalPose(physx::PxJointActorIndex::eACTOR0, pose1);
    m_KitJoint->setLocalPose(physx::PxJointActorIndex::eACTOR1, pose0);
}

void ConfigurableJoint::CreateKitJoint()
{
    Rigidbody* own = GetOwnBody();
    if (own == nullptr)
        return;
    if (m_KitJoint != nullptr && IsBroken(*m_KitJoint))
        ReleaseKitJoint();
    if (m_KitJoint == nullptr)
    {
        own->CreateActor(GetGameObject().IsActive());
        m_KitJoint = physx::PxD6JointCreate(*GetPhysicsSDK(), own->GetActor(), physx::PxTransform(),
                                            ConnectedActorForCreation(), physx::PxTransform());
        if (m_KitJoint == nullptr)
            return;
    }
    // Configured before the shared finishing step, and on a reused joint as well, so that fields
    // changed by loading take effect. FinalizeSwappedKitJoint needs no null test here, because a
    // failed creation has returned already.
    ConfigureKitJoint();
    FinalizeSwappedKitJoint();
}

// An unknown value is refused with an error and the former motion stays, whereas CheckConsistency
// sets a bad stored motion to 2.
void ConfigurableJoint::SetMotion(Axis axis, int motion)
{
    if (!AcceptMode(motion, 2, kAxisNames[axis], m_Motions[axis], GetInstanceID()))
        return;
    m_Motions[axis] = motion;
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetLinearLimit(const SoftJointLimit& limit)
{
    m_LinearLimit = ValidateLinearLimit(limit);
    ReconfigureIfUsable();
}

// Checked against the stored high limit, which it can't pass; a low limit of 50 against a high one
// of 30 is stored as 30.
void ConfigurableJoint::SetLowAngularXLimit(const SoftJointLimit& limit)
{
    m_LowAngularXLimit = ValidateTwistLimitPair(limit, m_HighAngularXLimit, true);
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetHighAngularXLimit(const SoftJointLimit& limit)
{
    m_HighAngularXLimit = ValidateTwistLimitPair(m_LowAngularXLimit, limit, false);
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetAngularYLimit(const SoftJointLimit& limit)
{
    m_AngularYLimit = ValidateSwingLimit(limit);
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetAngularZLimit(const SoftJointLimit& limit)
{
    m_AngularZLimit = ValidateSwingLimit(limit);
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetLinearLimitSpring(const SoftJointLimitSpring& spring)
{
    m_LinearLimitSpring = ClampSpring(spring);
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetAngularXLimitSpring(const SoftJointLimitSpring& spring)
{
    m_AngularXLimitSpring = ClampSpring(spring);
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetAngularYZLimitSpring(const SoftJointLimitSpring& spring)
{
    m_AngularYZLimitSpring = ClampSpring(spring);
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetDrive(Drive which, const JointDrive& drive)
{
    m_Drives[which] = ClampDrive(drive);
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetRotationDriveMode(int mode)
{
    if (!AcceptMode(mode, 1, "rotationDriveMode", m_RotationDriveMode, GetInstanceID()))
        return;
    m_RotationDriveMode = mode;
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetProjectionMode(int mode)
{
    if (!AcceptMode(mode, 1, "projectionMode", m_ProjectionMode, GetInstanceID()))
        return;
    m_ProjectionMode = mode;
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetProjectionDistance(float value)
{
    m_ProjectionDistance = ClampSetting(value, 0, kSettingMax);
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetProjectionAngle(float degrees)
{
    m_ProjectionAngle = ClampSetting(degrees, 0, 180);
    ReconfigureIfUsable();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool value)
{
    m_ConfiguredInWorldSpace = value;
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        CreateKitJoint();
}

void ConfigurableJoint::SetSwapBodies(bool value)
{
    m_SwapBodies = value;
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        CreateKitJoint();
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = ClampVector(position);
    if (!IsKitJointUsable())
        return;
    auto* d6 = static_cast<physx::PxD6Joint*>(m_KitJoint);
    // PhysX holds position and rotation of the drive target in one pose, so the rotation is read
    // back and sent along unchanged. Going through ConfigureKitJoint would resend every other
    // setting for this one value.
    d6->setDrivePosition(physx::PxTransform(ToKit(m_TargetPosition), d6->getDrivePosition().q));
    WakeKitActors();
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = ValidateQuaternion(rotation);
    if (!IsKitJointUsable())
        return;
    auto* d6 = static_cast<physx::PxD6Joint*>(m_KitJoint);
    d6->setDrivePosition(physx::PxTransform(d6->getDrivePosition().p, ToKit(m_TargetRotation)));
    // The drive pulls towards the new target, which a sleeping body would not follow, so both
    // actors are woken as in the other target setters.
    WakeKitActors();
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = ClampVector(velocity);
    if (!IsKitJointUsable())
        return;
    auto* d6 = static_cast<physx::PxD6Joint*>(m_KitJoint);
    physx::PxVec3 linear, angular;
    // Linear and angular velocity are set by one call. Both are read, and the angular part goes
    // back as it was; SetTargetAngularVelocity does the same with the roles exchanged.
    d6->getDriveVelocity(linear, angular);
    d6->setDriveVelocity(ToKit(m_TargetVelocity), angular);
    WakeKitActors();
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = ClampVector(velocity);
    if (!IsKitJointUsable())
        return;
    auto* d6 = static_cast<physx::PxD6Joint*>(m_KitJoint);
    physx::PxVec3 linear, angular;
    d6->getDriveVelocity(linear, angular);
    d6->setDriveVelocity(linear, ToKit(m_TargetAngularVelocity));
    WakeKitActors();
}

// Stored as given, since CalculateJointFrames makes it perpendicular to the main axis. The anchors
// don't depend on it, so the frame positions are left alone.
void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && IsKitJointUsable())
        SetJointFrames(kFrameRotations);
}
} // namespace Dazaz
