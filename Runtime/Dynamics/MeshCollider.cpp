/*
 * Builds and maintains the PhysX shape of a collider made from a Mesh. CreateShape drops the old
 * shape, asks AcquireKitMesh for a shared or privately cooked mesh, and hands it to
 * CreateShapeWithMesh, which either makes the shape or queues a warning. UpdateShapeGeometry takes
 * the same mesh route but swaps the geometry inside the existing shape. Setters compare wanted
 * values with the m_Applied fields recorded at the last build, and m_Dirty makes SetSharedMesh
 * rebuild even for the same mesh. A privately cooked mesh belongs to the collider and is released
 * with its shape or when a new mesh replaces it.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformType.h"
#include "Runtime/Dynamics/CollisionMeshData.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/core/log/LogMessage.h"

IMPLEMENT_REGISTER_CLASS(MeshCollider, 64, kClassSealed);

namespace MeshColliderDetail
{
constexpr float kMinSkinWidth = 1e-20f;
constexpr float kMaxSkinWidth = 3.4028233e38f;
const char* const kConcaveTriggerError = "Triggers on concave MeshColliders are not supported";
const char* const kNonKinematicBodyError =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Dazaz 5.\n"
    "If you want to use a non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";
const char* const kConcaveTriggerWarning =
    "Non-convex MeshCollider cannot be used as a trigger in Dazaz 5.\n"
    "If you want to use this mesh as a trigger you have to make the MeshCollider convex.";
const char* const kUnreadableMeshError = "This MeshCollider requires the mesh to be marked as readable in order to "
                                         "be usable with the given transform.";
const char* const kScaleFailedWarning =
    "Setting scale failed, ignoring request. Please check all scaling axes are non-zero.";

// Zero and negative widths also end at the minimum, and infinity comes down to the finite maximum.
// For example, -1 gives 1e-20 and 0.01 stays as it is.
float ClampSkinWidth(float width)
{
    // NaN clamps to the smallest width.
    if (!(width >= kMinSkinWidth))
        return kMinSkinWidth;
    return std::min(width, kMaxSkinWidth);
}

void ReleaseKitMesh(void* mesh)
{
    if (mesh != nullptr)
        static_cast<physx::PxBase*>(mesh)->release();
}
} // namespace MeshColliderDetail

MeshCollider::MeshCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Convex(false), m_SharedKitMesh(false), m_AppliedMesh(0), m_MeshUserNode(this),
      m_NonConvexNode(this), m_Dirty(true), m_InflateMesh(false), m_AppliedInflate(false), m_SkinWidth(0.01f),
      m_AppliedSkinWidth(0)
{
    m_Warning.component = this;
}

MeshCollider::~MeshCollider() {}

void MeshCollider::InitializeClass()
{
    // A modified mesh only sets m_Dirty, and the shape stays until something rebuilds it; a
    // deleted mesh releases the shape at once.
    RegisterMessageHandler<&MeshCollider::OnDidDeleteMesh>(kDidDeleteMesh);
    RegisterMessageHandler<&MeshCollider::OnDidModifyMesh>(kDidModifyMesh);
}

void MeshCollider::CleanupBeforeDestroy()
{
    // These nodes are members of this object, so they must leave their lists before it is
    // destroyed, or the lists would point into freed memory.
    m_MeshUserNode.Unlink();
    m_NonConvexNode.Unlink();
    m_Warning.Unlink();
    Super::CleanupBeforeDestroy();
}

bool MeshCollider::IsActive() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

Mesh* MeshCollider::GetSharedMesh() const
{
    return m_Mesh.Get();
}

void MeshCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Loading writes the fields directly, past the setters, so the live shape may have the wrong
    // geometry type. The type is settled first; m_Shape is tested again below because SetConvex
    // may leave no shape.
    if (m_Shape != nullptr && m_Convex != (m_Shape->getGeometryType() == physx::PxGeometryType::eCONVEXMESH))
        SetConvex(m_Convex);
    if (m_Shape != nullptr)
    {
        SetSharedMesh(m_Mesh.GetInstanceID());
        SetSkinWidth(m_SkinWidth);
    }
    Super::AwakeAfterLoad(mode);
}

void MeshCollider::CheckConsistency()
{
    Super::CheckConsistency();
    m_SkinWidth = MeshColliderDetail::ClampSkinWidth(m_SkinWidth);
}

void MeshCollider::Reset()
{
    Super::Reset();
    GameObject* go = GetGameObjectPtr();
    const MeshFilter* filter = go != nullptr ? go->QueryComponent<MeshFilter>() : nullptr;
    if (filter != nullptr && m_Mesh.GetInstanceID() == 0)
    {
        const InstanceID before = m_Mesh.GetInstanceID();
        m_Mesh.SetInstanceID(filter->GetSharedMeshID());
        if (m_Mesh.GetInstanceID() != before && IsActive() && GetEnabled())
            Recreate();
    }
    m_Convex = false;
    m_InflateMesh = false;
    m_SkinWidth = 0.01f;
    m_Dirty = true;
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    // Refusing leaves the old trigger state in place. SetConvex holds the other half of the rule,
    // so the order in which the two are called does not matter. Loaded fields can still break it,
    // which CreateShapeWithMesh checks.
    if (trigger && !m_Convex)
    {
        ErrorString(MeshColliderDetail::kConcaveTriggerError, GetInstanceID());
        return;
    }
    Super::SetIsTrigger(trigger);
}

void MeshCollider::SetSharedMesh(InstanceID mesh)
{
    // m_AppliedMesh is the mesh CreateShape last tried, so naming it again costs nothing unless
    // the mesh has changed since or its build failed.
    if (mesh == m_AppliedMesh && !m_Dirty)
        return;
    m_Mesh.SetInstanceID(mesh);
    if (IsActive() && GetEnabled())
        Recreate();
}

void MeshCollider::SetConvex(bool convex)
{
    if (!convex && m_IsTrigger)
    {
        ErrorString(MeshColliderDetail::kConcaveTriggerError, GetInstanceID());
        return;
    }
    m_Convex = convex;
    // A disabled collider keeps no shape: it gets one when it is enabled.
    CreateShapeIfActive(nullptr);
}

void MeshCollider::SetInflateMesh(bool inflate)
{
    m_InflateMesh = inflate;
    if (m_Convex && inflate != m_AppliedInflate)
        CreateShapeIfActive(nullptr);
}

void MeshCollider::SetSkinWidth(float width)
{
    m_SkinWidth = MeshColliderDetail::ClampSkinWidth(width);
    if (m_Convex && m_InflateMesh && m_SkinWidth != m_AppliedSkinWidth)
        CreateShapeIfActive(nullptr);
}

bool MeshCollider::TransformNeedsCustomMesh(const Matrix3x3f& worldScale, UInt32 transformType)
{
    // Example: a non-uniform scale with diagonal (2, 1, 3) and skew terms of 0.005 returns false
    // and can share the mesh; a skew term of 0.02 or a diagonal entry of -1 returns true. Without
    // the non-uniform flag the matrix is not looked at.
    if ((transformType & kNonUniformScaleTransform) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const float v = worldScale.Get(row, column);
            if (row == column ? v < 0 : std::fabs(v) > 0.01f)
                return true;
        }
    return false;
}

void* MeshCollider::GetOwnedKitMesh() const
{
    return m_Shape != nullptr ? m_OwnedKitMesh : nullptr;
}

// Fails with null for a missing or empty mesh, a missing transform, an unreadable mesh that needs
// its own cook, or a cook that yields nothing. On failure the old owned mesh is kept; on success
// it is released here, so the caller must record who owns the new one.
void* MeshCollider::AcquireKitMesh(Vector3f& scale, bool& shared)
{
    Mesh* mesh = m_Mesh.Get();
    const Transform* transform = GetTransformPtr();
    if (mesh == nullptr || transform == nullptr || mesh->GetVertexCount() == 0 || mesh->GetTotalPrimitiveCount() == 0)
        return nullptr;
    const Matrix3x3f w = transform->GetWorldScaleMatrix();
    const UInt32 t = transform->GetWorldTransformType();
    if (m_InflateMesh)
        m_AppliedSkinWidth = m_SkinWidth;
    void* old = GetOwnedKitMesh();
    void* kit = nullptr;
    // A mesh changed since its shared cook must not hand out the old shape.
    const bool stale = mesh->GetCollisionData().stale;
    if (!m_InflateMesh && !TransformNeedsCustomMesh(w, t) && !stale)
    {
        // The diagonal goes into the shape's mesh scale, so colliders of different sizes can share
        // one cook. Skew terms up to 0.01 are dropped.
        scale = Vector3f(w.Get(0, 0), w.Get(1, 1), w.Get(2, 2));
        kit = mesh->GetCollisionMesh(m_Convex);
        shared = true;
    }
    else
    {
        if (!mesh->CanAccess())
        {
            ErrorString(MeshColliderDetail::kUnreadableMeshError, GetInstanceID());
            return nullptr;
        }
        kit = CookCollisionMesh(*mesh, m_Convex, m_InflateMesh, w, t, m_SkinWidth);
        shared = false;
        // The cook already contains the world scale. Passing it again as mesh scale would apply it
        // twice, turning a factor of 2 into 4.
        scale = Vector3f(1, 1, 1);
    }
    // A cook of this collider's own is never kept once something replaces it.
    if (old != nullptr && kit != nullptr)
    {
        // PhysX meshes are reference counted: a shape still using the old mesh keeps it alive
        // until UpdateShapeGeometry sets the new geometry.
        MeshColliderDetail::ReleaseKitMesh(old);
        m_OwnedKitMesh = nullptr;
    }
    return kit;
}

void MeshCollider::CreateShape(Rigidbody* ignoredRigidbody)
{
    // Must come first: it frees the owned mesh and clears the nodes and m_Dirty, which the steps
    // below set anew.
    ReleaseShape();
    m_AppliedMesh = m_Mesh.GetInstanceID();
    m_AppliedInflate = m_InflateMesh;
    Vector3f scale;
    bool shared = false;
    void* kit = AcquireKitMesh(scale, shared);
    if (kit == nullptr)
    {
        m_Dirty = true;
        return;
    }
    m_SharedKitMesh = shared;
    if (Mesh* mesh = m_Mesh.Get())
        mesh->AddObjectUser(m_MeshUserNode);
    CreateShapeWithMesh(kit, ignoredRigidbody, scale);
    // A cook of our own that found no shape to hold it goes at once.
    if (!shared)
    {
        if (m_Shape != nullptr)
            m_OwnedKitMesh = kit;
        else
            MeshColliderDetail::ReleaseKitMesh(kit);
    }
    m_Dirty = false;
}

void MeshCollider::CreateShapeWithMesh(void* kitMesh, Rigidbody* ignored, const Vector3f& scale)
{
    if (kitMesh == nullptr)
        return;
    m_Warning.Unlink();
    const physx::PxMeshScale meshScale(physx::PxVec3(scale.x, scale.y, scale.z));
    physx::PxBase* kit = static_cast<physx::PxBase*>(kitMesh);
    if (m_Convex)
    {
        CreateKitShape(physx::PxConvexMeshGeometry(static_cast<physx::PxConvexMesh*>(kit), meshScale), ignored);
        return;
    }
    const char* warning = nullptr;
    if (Rigidbody* body = FindAttachedRigidbody(ignored))
    {
        // Linked before the kinematic test, so the body lists this collider even when no shape is
        // made.
        body->AddNonConvexMeshCollider(m_NonConvexNode);
        if (!body->GetIsKinematic())
            warning = MeshColliderDetail::kNonKinematicBodyError;
    }
    if (warning == nullptr && m_IsTrigger)
        warning = MeshColliderDetail::kConcaveTriggerWarning;
    if (warning != nullptr)
    {
        m_Warning.message = warning;
        m_Warning.severity = 0;
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->QueueDeferredWarning(m_Warning);
        return;
    }
    CreateKitShape(physx::PxTriangleMeshGeometry(static_cast<physx::PxTriangleMesh*>(kit), meshScale), ignored);
}

void MeshCollider::ReleaseShape()
{
    m_MeshUserNode.Unlink();
    m_NonConvexNode.Unlink();
    m_Warning.Unlink();
    // Read before the base call, since GetOwnedKitMesh returns null once there is no shape. The
    // mesh itself is released after the shape that uses it.
    void* owned = GetOwnedKitMesh();
    Super::ReleaseShape();
    MeshColliderDetail::ReleaseKitMesh(owned);
    m_OwnedKitMesh = nullptr;
    m_Dirty = false;
}

void MeshCollider::UpdateShapeGeometry()
{
    if (m_Shape == nullptr)
        return;
    Vector3f scale;
    bool shared = false;
    void* kit = AcquireKitMesh(scale, shared);
    if (kit == nullptr)
    {
        WarningString(MeshColliderDetail::kScaleFailedWarning, GetInstanceID());
        return;
    }
    m_SharedKitMesh = shared;
    m_OwnedKitMesh = shared ? nullptr : kit;
    const physx::PxMeshScale meshScale(physx::PxVec3(scale.x, scale.y, scale.z));
    physx::PxBase* base = static_cast<physx::PxBase*>(kit);
    if (m_Convex)
    {
        physx::PxConvexMeshGeometry geometry;
        // Starting from the shape's present geometry leaves its other settings alone. The fetch
        // fails if the shape has another geometry type, which PhysX does not let setGeometry
        // change.
        if (!m_Shape->getConvexMeshGeometry(geometry))
            return;
        geometry.convexMesh = static_cast<physx::PxConvexMesh*>(base);
        geometry.scale = meshScale;
        m_Shape->setGeometry(geometry);
        return;
    }
    physx::PxTriangleMeshGeometry geometry;
    if (!m_Shape->getTriangleMeshGeometry(geometry))
        return;
    geometry.triangleMesh = static_cast<physx::PxTriangleMesh*>(base);
    geometry.scale = meshScale;
    m_Shape->setGeometry(geometry);
}

void MeshCollider::OnTransformChanged(int changeMask)
{
    Collider::OnTransformChanged(changeMask);
    if (m_Shape == nullptr)
    {
        // A creation that failed earlier (a zero scale, say) is tried again.
        if (IsActive() && GetEnabled())
            Recreate();
        return;
    }
    PrimitiveCollidersDetail::PrimitiveTransformChanged(*this, changeMask);
}

template <class TransferFunction> void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Transfer(m_InflateMesh, "m_InflateMesh");
    // Pads after the two bools so that the float that follows starts aligned.
    transfer.Align();
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)
