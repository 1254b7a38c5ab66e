/*
 * Turns the stored sizes and centres of the box, sphere and capsule colliders into PhysX shapes
 * and keeps those shapes in step with the fields and the transform. The fields hold unscaled
 * values; the GetScaled methods multiply them by the world scale and clamp them, and both shape
 * creation and geometry updates take their numbers from there. Size setters store the value and
 * push it through the Apply methods, while centre and direction setters go through
 * OnTransformChanged, which ends in PrimitiveTransformChanged. There the pose is written to the
 * actor if it has no Rigidbody, or relative to the body if it has one.
 */
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererBounds.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/strings/FormatString.h"

IMPLEMENT_REGISTER_CLASS(BoxCollider, 65, kClassSealed);
IMPLEMENT_REGISTER_CLASS(SphereCollider, 135, kClassSealed);
IMPLEMENT_REGISTER_CLASS(CapsuleCollider, 136, kClassSealed);

namespace PrimitiveCollidersDetail
{
// Floor for a box's half extents, so a full side is at least twice this. PhysX wants extents above
// zero, so a zero size must not reach it.
constexpr float kMinHalfExtent = 1.1920929e-7f;
// Floor for the sphere radius and for the capsule's radius and cylinder length.
constexpr float kMinSize = 1e-5f;
const char* const kNegativeScaleWarning =
    "BoxColliders does not support negative scale or size.\n"
    "The effective box size has been forced positive and is likely to give unexpected collision geometry.\n"
    "If you absolutely need to use negative scaling you can use the convex MeshCollider.";
// A stored size or scale of 0 used to be taken without a word: the box
// collides as the least box the kit holds, which is next to nothing.
const char* const kNoExtentWarning = "BoxCollider has no extent on an axis (its size times its scale is 0 there); it "
                                     "collides as a box of the least extent the physics can hold.";
const char* const kStaticBatchingWarning =
    "BoxColliders created at Runtime does not work well with Statically Combined meshes.\n"
    "Statically Combined meshes cannot be expected to have the same size as the original Mesh.\n"
    "Please either add the BoxColliders in the Editor or avoid setting the GameObject to Static.";

// Multiplies the world scale by extraScale axis by axis. Passing Vector3f::one gives the plain
// world scale, and a collider with no transform counts as unscaled. Signs are kept, so callers
// deal with negative axes themselves.
Vector3f LossyScale(const Collider& collider, const Vector3f& extraScale)
{
    const Transform* transform = collider.GetTransformPtr();
    return Scale(transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f::one, extraScale);
}

// The rotation is passed on without being normalised, so callers must give a unit quaternion.
physx::PxTransform ToKit(const Vector3f& position, const Quaternionf& rotation)
{
    return physx::PxTransform(physx::PxVec3(position.x, position.y, position.z),
                              physx::PxQuat(rotation.x, rotation.y, rotation.z, rotation.w));
}

// A stored axis outside 0-2 must not index the scale: it is treated as X,
// the axis its (identity) direction rotation gives.
int CapsuleAxis(int direction)
{
    return direction >= 0 && direction <= 2 ? direction : 0;
}

// Shared tail of the three OnTransformChanged overrides. The order matters: geometry first, then
// pose, then the notice to the body, so that the body is told once the shape is up to date.
void PrimitiveTransformChanged(Collider& collider, int changeMask)
{
    // Without a shape there is nothing to move; the fields and transform are read afresh when
    // CreateShape runs.
    if (collider.GetShape() == nullptr)
        return;
    if (changeMask & 0x8)
        collider.UpdateShapeGeometry();
    // Fetched again, because the virtual call above may have changed which shape the collider
    // holds.
    physx::PxShape* shape = collider.GetShape();
    if (shape == nullptr)
        return;
    // The cast from void* is valid only if userData was set from a Rigidbody pointer. Null means
    // that no body owns the actor, and the actor itself is then moved.
    Rigidbody* body = static_cast<Rigidbody*>(shape->getActor().userData);
    if (body == nullptr)
    {
        collider.UpdateShapePose();
        return;
    }
    const Dazaz::Component* bodyComponent = body;
    Transform* bodyTransform = bodyComponent->GetGameObject().GetTransform();
    Matrix4x4f matrix;
    if (bodyTransform != nullptr && collider.CalculateBodyRelativeMatrix(*bodyTransform, matrix))
        collider.ApplyBodyRelativePose(matrix);
    // A body on the same GameObject moves together with the collider, so a plain move or turn
    // leaves the shape where it was relative to the body and needs no notice. A change of the
    // collider's own fields, a scale change, or a body on another GameObject can alter that
    // relation.
    if ((changeMask & kColliderOwnChange) != 0 || (changeMask & 0x8) != 0 ||
        bodyComponent->GetGameObjectPtr() != collider.GetGameObjectPtr())
        collider.NotifyRigidbodyShapeChanged();
}

// A stored size, radius, height or centre that is not finite would reach the
// kit as a degenerate shape, which the size clamps cannot mend (NaN passes
// them): the field takes its default and the file is named.
void KeepFiniteStored(const Collider& collider, const char* field, float& value, float fallback)
{
    value = StoredValueCheck::Finite(StoredValueSite(collider), field, value, fallback);
}
void KeepFiniteStored(const Collider& collider, const char* field, Vector3f& value, const Vector3f& fallback)
{
    // Passes the address of x with a count of 3 for both vectors, so this relies on x, y and z
    // lying next to each other in Vector3f.
    StoredValueCheck::CheckComponents(collider, field, &value.x, 3, StoredValueContract::Finite(), &fallback.x);
}
} // namespace PrimitiveCollidersDetail

// ---------------------------------------------------------------- BoxCollider

BoxCollider::BoxCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Center(0, 0, 0), m_Size(1, 1, 1)
{
    // Each warning carries a pointer back to this collider and is a member of it, which is why
    // CleanupBeforeDestroy unlinks all three.
    m_NegativeScaleWarning.message = PrimitiveCollidersDetail::kNegativeScaleWarning;
    m_NegativeScaleWarning.component = this;
    m_NoExtentWarning.message = PrimitiveCollidersDetail::kNoExtentWarning;
    m_NoExtentWarning.component = this;
    m_StaticBatchingWarning.message = PrimitiveCollidersDetail::kStaticBatchingWarning;
    m_StaticBatchingWarning.component = this;
}

BoxCollider::~BoxCollider() {}

void BoxCollider::CheckConsistency()
{
    Super::CheckConsistency();
    PrimitiveCollidersDetail::KeepFiniteStored(*this, "m_Size", m_Size, Vector3f(1, 1, 1));
    PrimitiveCollidersDetail::KeepFiniteStored(*this, "m_Center", m_Center, Vector3f(0, 0, 0));
}

void BoxCollider::CleanupBeforeDestroy()
{
    m_NegativeScaleWarning.Unlink();
    m_NoExtentWarning.Unlink();
    m_StaticBatchingWarning.Unlink();
    Super::CleanupBeforeDestroy();
}

// Loading writes the fields directly, so the setters would see equal values and do nothing. The
// Apply call and the own-change notice push the values to an existing shape regardless.
void BoxCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // The fields may have been read anew: apply them as they are.
        ApplySize();
        OnTransformChanged(kColliderOwnChange | 0x3);
    }
    Super::AwakeAfterLoad(mode);
}

// Writes the fields without touching a shape, unlike ResetFromContext, which uses the setters so
// that a live shape follows.
void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_Size = Vector3f(1, 1, 1);
}

// Fits the box to the renderer's local bounds, or falls back to a unit cube at the origin when
// there is no GameObject or no bounds.
void BoxCollider::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() == nullptr || !GameObjectRendererLocalBounds(GetGameObject(), bounds))
    {
        SetSize(Vector3f(1, 1, 1));
        SetCenter(Vector3f(0, 0, 0));
        return;
    }
    // The bounds hold half sizes: an extent of (0.5, 1, 0.5) gives a size of (1, 2, 1).
    SetSize(bounds.m_Extent * 2.0f);
    SetCenter(bounds.m_Center);
    // Cleared first, so that a warning from an earlier reset does not stay queued when the
    // conditions below no longer hold.
    m_StaticBatchingWarning.Unlink();
    const Renderer* renderer = GetGameObject().QueryComponent<Renderer>();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (renderer != nullptr && m_Shape != nullptr && renderer->GetStaticBatchIndex() != 0 && manager != nullptr)
    {
        m_StaticBatchingWarning.severity = 1;
        manager->QueueDeferredWarning(m_StaticBatchingWarning);
    }
}

// Half of size times scale on each axis, made positive and then raised to the floor. It is not
// const because it also refreshes two warnings.
Vector3f BoxCollider::GetScaledHalfExtents(const Vector3f& extraScale)
{
    const Vector3f s = PrimitiveCollidersDetail::LossyScale(*this, extraScale);
    Vector3f half;
    bool negative = false;
    for (int i = 0; i < 3; ++i)
    {
        const float v = m_Size[i] * s[i];
        half[i] = v * 0.5f;
        // The sign is taken from the product: size 2 at scale -3 gives v = -6 and a half extent of
        // 3 with the warning flag set, while size -1 at scale -1 gives v = 1 and no warning.
        if (half[i] < 0)
        {
            half[i] = v * -0.5f;
            negative = true;
        }
    }
    // Unlinked before the test, so a warning disappears once the size that caused it has been
    // corrected. It is queued again only if a shape exists and an axis is still negative.
    m_NegativeScaleWarning.Unlink();
    if (m_Shape != nullptr && negative)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
        {
            m_NegativeScaleWarning.severity = 1;
            manager->QueueDeferredWarning(m_NegativeScaleWarning);
        }
    bool flat = false;
    for (int i = 0; i < 3; ++i)
    {
        // Written as a negated >= so that NaN counts as flat too; a plain < would be false for it.
        // An axis of 0 is flagged here and then raised to the floor.
        flat |= !(half[i] >= PrimitiveCollidersDetail::kMinHalfExtent);
        half[i] = std::max(half[i], PrimitiveCollidersDetail::kMinHalfExtent);
    }
    // Also while the shape is being made: a box loaded flat is named too.
    m_NoExtentWarning.Unlink();
    if (flat)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
        {
            m_NoExtentWarning.severity = 1;
            manager->QueueDeferredWarning(m_NoExtentWarning);
        }
    return half;
}

Vector3f BoxCollider::GetWorldCenter() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

// The old shape must go before the extents are worked out: ReleaseShape unlinks the warnings, and
// in the other order it would drop a no-extent warning that had just been queued.
void BoxCollider::CreateShape(Rigidbody* ignoredRigidbody)
{
    ReleaseShape();
    const Vector3f half = GetScaledHalfExtents(Vector3f::one);
    CreateKitShape(physx::PxBoxGeometry(half.x, half.y, half.z), ignoredRigidbody);
}

void BoxCollider::UpdateShapeGeometry()
{
    if (m_Shape == nullptr)
        return;
    physx::PxBoxGeometry box;
    // PhysX returns false here when the shape holds another geometry type, and the shape is then
    // left as it is.
    if (!m_Shape->getBoxGeometry(box))
        return;
    const Vector3f half = GetScaledHalfExtents(Vector3f::one);
    box.halfExtents = physx::PxVec3(half.x, half.y, half.z);
    m_Shape->setGeometry(box);
}

void BoxCollider::ReleaseShape()
{
    m_NegativeScaleWarning.Unlink();
    m_NoExtentWarning.Unlink();
    m_StaticBatchingWarning.Unlink();
    Super::ReleaseShape();
}

// The frame holds only position and rotation. Scale is left out because the scaled half extents
// already contain it; the centre, by contrast, is scaled through TransformPoint.
void BoxCollider::GetWorldFrame(const Transform& transform, Matrix4x4f& frame) const
{
    frame.SetTR(transform.TransformPoint(m_Center), transform.GetRotation());
}

void BoxCollider::OnTransformChanged(int changeMask)
{
    Collider::OnTransformChanged(changeMask);
    PrimitiveCollidersDetail::PrimitiveTransformChanged(*this, changeMask);
}

// Moves the whole actor, not the shape's local pose, so it suits an actor without a Rigidbody.
// PrimitiveTransformChanged calls it only in that case; on a body it would carry the body to the
// collider's centre.
void BoxCollider::UpdateShapePose()
{
    const Transform* transform = GetTransformPtr();
    if (m_Shape != nullptr && transform != nullptr)
        m_Shape->getActor().setGlobalPose(PrimitiveCollidersDetail::ToKit(GetWorldCenter(), transform->GetRotation()),
                                          true);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    ApplySize();
}

// Geometry before notice, so the body reacts to the new size. Without a shape the stored size
// simply waits for CreateShape.
void BoxCollider::ApplySize()
{
    if (m_Shape == nullptr)
        return;
    UpdateShapeGeometry();
    NotifyRigidbodyShapeChanged();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // The centre affects the pose and not the geometry, so it takes the transform path. The
    // own-change flag makes the body hear of it even when it sits on the same GameObject.
    OnTransformChanged(kColliderOwnChange | 0x3);
}

template <class TransferFunction> void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // Data of another version stores half sizes under m_Extents: a stored 0.5 becomes a size of 1.
    // The local starts from the present size, so if the transfer leaves it untouched, halving and
    // doubling give that size back.
    if (!transfer.IsCurrentVersion())
    {
        Vector3f extents = m_Size * 0.5f;
        transfer.Transfer(AsStored(extents), "m_Extents");
        m_Size = extents * 2.0f;
    }
    else
        transfer.Transfer(AsStored(m_Size), "m_Size");
    transfer.Transfer(AsStored(m_Center), "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

// ------------------------------------------------------------- SphereCollider

SphereCollider::SphereCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Center(0, 0, 0)
{
}

SphereCollider::~SphereCollider() {}

void SphereCollider::CheckConsistency()
{
    Super::CheckConsistency();
    PrimitiveCollidersDetail::KeepFiniteStored(*this, "m_Radius", m_Radius, 0.5f);
    PrimitiveCollidersDetail::KeepFiniteStored(*this, "m_Center", m_Center, Vector3f(0, 0, 0));
}

void SphereCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        ApplyRadius();
        OnTransformChanged(kColliderOwnChange | 0x3);
    }
    Super::AwakeAfterLoad(mode);
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() == nullptr || !GameObjectRendererLocalBounds(GetGameObject(), bounds))
    {
        SetRadius(0.5f);
        SetCenter(Vector3f(0, 0, 0));
        return;
    }
    const Vector3f& e = bounds.m_Extent;
    // The largest half size becomes the radius, so the sphere spans the longest side of the
    // bounds; it does not necessarily enclose the corners of the box.
    SetRadius(std::max(e.x, std::max(e.y, e.z)));
    SetCenter(bounds.m_Center);
}

// A sphere cannot be stretched, so the axis with the largest absolute scale decides: radius 0.5 at
// scale (1, -4, 2) gives 2. Negative scales and radii are made positive, and a result of 0 becomes
// 1e-5.
float SphereCollider::GetScaledRadius(const Vector3f& extraScale) const
{
    const Vector3f s = Abs(PrimitiveCollidersDetail::LossyScale(*this, extraScale));
    const float r = std::fabs(m_Radius * std::max(s.x, std::max(s.y, s.z)));
    return std::max(r, PrimitiveCollidersDetail::kMinSize);
}

Vector3f SphereCollider::GetWorldCenter() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

// With a shape, the box is worked out from the current fields and transform instead of asking the
// base class. Rotation plays no part, since a sphere reaches equally far along every axis.
AABB SphereCollider::GetBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const float r = GetScaledRadius(Vector3f::one);
    return AABB(GetWorldCenter(), Vector3f(r, r, r));
}

void SphereCollider::CreateShape(Rigidbody* ignoredRigidbody)
{
    ReleaseShape();
    CreateKitShape(physx::PxSphereGeometry(GetScaledRadius(Vector3f::one)), ignoredRigidbody);
}

void SphereCollider::UpdateShapeGeometry()
{
    physx::PxSphereGeometry sphere;
    if (m_Shape == nullptr || !m_Shape->getSphereGeometry(sphere))
        return;
    sphere.radius = GetScaledRadius(Vector3f::one);
    m_Shape->setGeometry(sphere);
}

void SphereCollider::GetWorldFrame(const Transform& transform, Matrix4x4f& frame) const
{
    frame.SetTR(transform.TransformPoint(m_Center), transform.GetRotation());
}

void SphereCollider::OnTransformChanged(int changeMask)
{
    Collider::OnTransformChanged(changeMask);
    PrimitiveCollidersDetail::PrimitiveTransformChanged(*this, changeMask);
}

void SphereCollider::UpdateShapePose()
{
    const Transform* transform = GetTransformPtr();
    if (m_Shape != nullptr && transform != nullptr)
        m_Shape->getActor().setGlobalPose(PrimitiveCollidersDetail::ToKit(GetWorldCenter(), transform->GetRotation()),
                                          true);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ApplyRadius();
}

void SphereCollider::ApplyRadius()
{
    if (m_Shape == nullptr)
        return;
    UpdateShapeGeometry();
    NotifyRigidbodyShapeChanged();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    OnTransformChanged(kColliderOwnChange | 0x3);
}

template <class TransferFunction> void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // No branch tests the version here, so the fields are transferred in the same way whatever
    // version the data has.
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(AsStored(m_Center), "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

// ------------------------------------------------------------ CapsuleCollider

CapsuleCollider::CapsuleCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Height(1.0f), m_Direction(1), m_Center(0, 0, 0)
{
}

CapsuleCollider::~CapsuleCollider() {}

void CapsuleCollider::CheckConsistency()
{
    Super::CheckConsistency();
    PrimitiveCollidersDetail::KeepFiniteStored(*this, "m_Radius", m_Radius, 0.5f);
    PrimitiveCollidersDetail::KeepFiniteStored(*this, "m_Height", m_Height, 1.0f);
    PrimitiveCollidersDetail::KeepFiniteStored(*this, "m_Center", m_Center, Vector3f(0, 0, 0));
}

void CapsuleCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Both calls are needed: ApplyRadius replaces only the radius in the shape and ApplyHeight
        // only the half height. The half height also depends on the radius, and ApplyHeight works
        // from the loaded value of both fields.
        ApplyRadius();
        ApplyHeight();
        OnTransformChanged(kColliderOwnChange | 0x3);
    }
    Super::AwakeAfterLoad(mode);
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

void CapsuleCollider::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GameObjectRendererLocalBounds(GetGameObject(), bounds))
    {
        // The capsule stands along Y, so the radius comes from X and Z and the height from Y. The
        // radius goes first because the cylinder length is height minus twice the radius: extents
        // (0.5, 1, 0.3) give radius 0.5, height 2 and a cylinder of 1.
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(2.0f * bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f(0, 0, 0));
    }
    m_Direction = 1;
    OnTransformChanged(kColliderOwnChange);
}

// Height scales with the capsule's own axis, and the radius with the larger absolute scale of the
// other two. The stored height includes both round caps, whereas the returned length is only the
// cylinder between them.
void CapsuleCollider::GetScaledDimensions(const Vector3f& extraScale, float& radius, float& cylinderLength) const
{
    using namespace PrimitiveCollidersDetail;
    const Vector3f s = PrimitiveCollidersDetail::LossyScale(*this, extraScale);
    const int a = CapsuleAxis(m_Direction);
    const float h = std::max(std::fabs(m_Height * s[a]), kMinSize);
    // The modulo picks the two axes across the capsule: for a = 1 they are 2 and 0. With radius
    // 0.5, height 2 and scale (1, 3, 1), h is 6 and r is 0.5, so the cylinder length is 5.
    const float r = m_Radius * std::max(std::fabs(s[(a + 1) % 3]), std::fabs(s[(a + 2) % 3]));
    // A height no greater than the diameter leaves no cylinder. The default radius 0.5 and height
    // 1 give 0 at unit scale, which is raised to 1e-5, so the capsule is practically a sphere.
    cylinderLength = std::max(h - 2.0f * r, kMinSize);
    radius = std::max(r, kMinSize);
}

Vector3f CapsuleCollider::GetWorldCenter() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

// Turns the kit capsule from local X onto the chosen axis: -90 degrees about Z for Y, and 90
// degrees about Y for Z. These send +X to -Y and to -Z, which makes no difference because a
// capsule is the same at both ends.
Quaternionf CapsuleCollider::GetDirectionRotation() const
{
    switch (m_Direction)
    {
    case 1:
        return Quaternionf(0, 0, -0.70710677f, 0.70710677f);
    case 2:
        return Quaternionf(0, 0.70710677f, 0, 0.70710677f);
    default:
        return Quaternionf(0, 0, 0, 1);
    }
}

// Without a transform, the local centre and direction rotation serve as the world frame.
Matrix4x4f CapsuleCollider::GetCapsuleWorldMatrix() const
{
    Matrix4x4f frame;
    if (const Transform* transform = GetTransformPtr())
        GetWorldFrame(*transform, frame);
    else
        frame.SetTR(m_Center, GetDirectionRotation());
    return frame;
}

void CapsuleCollider::CreateShape(Rigidbody* ignoredRigidbody)
{
    ReleaseShape();
    float radius = 0, length = 0;
    GetScaledDimensions(Vector3f::one, radius, length);
    // PhysX takes half the cylinder length, without the caps.
    CreateKitShape(physx::PxCapsuleGeometry(radius, length * 0.5f), ignoredRigidbody);
}

void CapsuleCollider::UpdateShapeGeometry()
{
    physx::PxCapsuleGeometry capsule;
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(capsule))
        return;
    float radius = 0, length = 0;
    GetScaledDimensions(Vector3f::one, radius, length);
    capsule.radius = radius;
    capsule.halfHeight = length * 0.5f;
    m_Shape->setGeometry(capsule);
}

void CapsuleCollider::GetWorldFrame(const Transform& transform, Matrix4x4f& frame) const
{
    // The direction rotation stands on the right so that it acts first, in local space, before the
    // transform's rotation. UpdateShapePose must use the same order to agree with this frame.
    frame.SetTR(transform.TransformPoint(m_Center), transform.GetRotation() * GetDirectionRotation());
}

void CapsuleCollider::OnTransformChanged(int changeMask)
{
    Collider::OnTransformChanged(changeMask);
    PrimitiveCollidersDetail::PrimitiveTransformChanged(*this, changeMask);
}

void CapsuleCollider::UpdateShapePose()
{
    const Transform* transform = GetTransformPtr();
    if (m_Shape != nullptr && transform != nullptr)
        m_Shape->getActor().setGlobalPose(
            PrimitiveCollidersDetail::ToKit(GetWorldCenter(), transform->GetRotation() * GetDirectionRotation()), true);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ApplyRadius();
}

void CapsuleCollider::ApplyRadius()
{
    physx::PxCapsuleGeometry capsule;
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(capsule))
        return;
    float scaledRadius = 0, length = 0;
    GetScaledDimensions(Vector3f::one, scaledRadius, length);
    // The half height keeps its value from the last full rebuild.
    capsule.radius = scaledRadius;
    m_Shape->setGeometry(capsule);
    NotifyRigidbodyShapeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    ApplyHeight();
}

// Starts from the shape's present geometry and replaces only the half height, so the radius in the
// shape stays as it was.
void CapsuleCollider::ApplyHeight()
{
    physx::PxCapsuleGeometry capsule;
    if (m_Shape == nullptr || !m_Shape->getCapsuleGeometry(capsule))
        return;
    float radius = 0, length = 0;
    GetScaledDimensions(Vector3f::one, radius, length);
    capsule.halfHeight = length * 0.5f;
    m_Shape->setGeometry(capsule);
    NotifyRigidbodyShapeChanged();
}

void CapsuleCollider::SetDirection(int direction)
{
    if (direction == m_Direction)
        return;
    // Stored without a range check; CapsuleAxis and GetDirectionRotation both treat values outside
    // 0-2 as X, so the scale axis and the rotation agree.
    m_Direction = direction;
    OnTransformChanged(kColliderOwnChange);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    OnTransformChanged(kColliderOwnChange | 0x3);
}

template <class TransferFunction> void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(AsStored(m_Center), "m_Center");
}

IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)
