#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsDeferredWarning.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Vector3f.h"

class Mesh;

// A collider shaped by a Mesh: a kit convex hull or triangle mesh. Most
// colliders use the kit mesh their Mesh cooks once and shares, with the
// transform's scale as mesh scale; a transform with skew or a mirrored axis,
// an inflated hull or a mesh changed since its cook gets a mesh cooked for
// this collider with the transform baked into the vertices.
class MeshCollider : public Collider
{
    REGISTER_CLASS(MeshCollider, Collider);
    DECLARE_OBJECT_SERIALIZE()

public:
    MeshCollider(MemoryLabel label, ObjectCreationMode mode);
    ~MeshCollider() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SetIsTrigger(bool trigger) override;
    void CreateShape(Rigidbody* ignoredRigidbody) override;
    void UpdateShapeGeometry() override;
    void ReleaseShape() override;
    void OnTransformChanged(int changeMask) override;

    void SetSharedMesh(InstanceID mesh);
    InstanceID GetSharedMeshInstanceID() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetSharedMesh() const;
    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetInflateMesh(bool inflate);
    bool GetInflateMesh() const { return m_InflateMesh; }
    void SetSkinWidth(float width);
    float GetSkinWidth() const { return m_SkinWidth; }

    // The kit mesh for the current mesh and transform, or null; the scale
    // goes into the shape's mesh scale.
    void* AcquireKitMesh(Vector3f& scale, bool& shared);
    // Whether the world scale matrix needs a cook of its own: a non-uniform
    // scale with a mirrored axis or a skew term above 0.01.
    static bool TransformNeedsCustomMesh(const Matrix3x3f& worldScale, UInt32 transformType);
    // The shape's kit mesh when this collider cooked it, else null.
    void* GetOwnedKitMesh() const;
    bool IsUsingSharedKitMesh() const { return m_SharedKitMesh; }
    const PhysicsDeferredWarning& GetWarning() const { return m_Warning; }

    // The mesh's change messages.
    void OnDidModifyMesh() { m_Dirty = true; }
    void OnDidDeleteMesh() { ReleaseShape(); }

private:
    void CreateShapeWithMesh(void* kitMesh, Rigidbody* ignored, const Vector3f& scale);
    void Recreate() { CreateShape(nullptr); }
    bool IsActive() const;

    bool m_Convex;
    bool m_SharedKitMesh;
    PPtr<Mesh> m_Mesh;
    InstanceID m_AppliedMesh;
    ListNode<Object> m_MeshUserNode;
    ListNode<Collider> m_NonConvexNode;
    PhysicsDeferredWarning m_Warning;
    bool m_Dirty;
    bool m_InflateMesh;
    bool m_AppliedInflate;
    float m_SkinWidth;
    float m_AppliedSkinWidth;
    // The kit mesh cooked for this collider that its shape holds, if any.
    void* m_OwnedKitMesh = nullptr;
};
