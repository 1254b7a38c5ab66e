#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/object/PPtr.h"

class LODGroup;
class Material;
class RendererScene;
struct SceneNode;
class ShaderPropertySheet;
class Transform;

// Renderer type codes: the index of every per-type table.
enum RendererType
{
    kRendererTypeMesh = 1,
    kRendererTypeSkinnedMesh = 2,
    kRendererTypeSprite = 3,
    kRendererTypeTrail = 5,
    kRendererTypeLine = 6,
    kRendererTypeParticleSystem = 7,
    kRendererTypeBillboard = 8,
    kRendererTypeTableSize = 10
};

extern MessageIdentifier kBecameVisible;    // "OnBecameVisible"
extern MessageIdentifier kBecameInvisible;  // "OnBecameInvisible"
extern MessageIdentifier kWillRenderObject; // "OnWillRenderObject"

// Object events a renderer raises when the scene reports its visibility.
enum RendererVisibilityEvent
{
    kRendererEventBecameVisible = 0,
    kRendererEventBecameInvisible = 1
};

// The component base of everything a game object draws. It owns the state all
// drawn components share and decides when the renderer is in the renderer
// scene; concrete classes fix the type code and turn themselves into nodes.
class Renderer : public Dazaz::Component, public BaseRenderer
{
    REGISTER_CLASS(Renderer, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    Renderer(int rendererType, MemoryLabel label, ObjectCreationMode mode);
    // The registered factory of the abstract class makes nothing; this form
    // only satisfies the class registration.
    Renderer(MemoryLabel label, ObjectCreationMode mode);
    ~Renderer() override;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    // Object and component operations.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetFromContext() override;
    void OnMessageMaskChanged(UInt32 mask) override;
    void Deactivate(DeactivateOperation operation) override;
    bool HasEnabledFlag() override { return true; }
    bool GetEnabled() override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    // The render-loop side.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int GetLayer() const override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    InstanceID GetMaterialID(int index) const override { return m_Materials[size_t(index)].GetInstanceID(); }
    int GetSubMeshIndex(int materialIndex) const override;
    InstanceID GetRendererInstanceID() const override { return GetInstanceID(); }
    void RefreshSceneState() override;

    // Subclasses join and leave their own update lists here.
    virtual void RegisterExtraUpdates() {}
    virtual void UnregisterExtraUpdates() {}

    // Materials.
    void SetMaterialCount(int count);
    void SetMaterial(InstanceID material, int index) { m_Materials[size_t(index)].SetInstanceID(material); }
    Material* GetAndAssignInstantiatedMaterial(int index, bool allowInEditMode);

    // Static batching.
    void SetStaticBatchInfo(UInt16 firstSubMesh, UInt16 subMeshCount);
    void ClearStaticBatchInfo();
    bool IsPartOfStaticBatch() const { return m_StaticBatchSubMeshCount != 0; }
    Transform* GetRenderTransform() const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;

    // Lightmaps: stores only a changed scale-offset.
    void SetLightmapST(const Vector4f& st, int which);
    // The script setter of the baked scale-offset: warns on a batched
    // renderer, then stores.
    void SetLightmapSTFromScript(const Vector4f& st);

    // Flags.
    void SetShadowCastingMode(int mode);
    int GetShadowCastingMode() const { return int((m_RendererFlags >> RenderNode::kShadowCastingShift) & 3); }
    void SetReceiveShadows(bool receive);
    bool GetReceiveShadows() const { return (m_RendererFlags & RenderNode::kReceiveShadowsBit) != 0; }
    void SetMotionVectorGenerationMode(int mode);
    int GetMotionVectorGenerationMode() const { return int((m_RendererFlags >> RenderNode::kMotionVectorShift) & 3); }
    void SetReflectionProbeUsage(int usage);
    int GetReflectionProbeUsage() const { return int((m_RendererFlags >> RenderNode::kReflectionProbeUsageShift) & 3); }

    // Sorting.
    void SetSortingOrder(int order);
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingLayerID(int id);
    int GetSortingLayerID() const;
    core::string GetSortingLayerName() const;
    void SetSortingLayerName(const char* name);
    int GetSortingLayer() const { return m_SortingLayer; }
    void UpdateSortingKey();
    // Looks for the sorting group that holds this renderer again.
    void ResolveSortingGroup();
    // Sorting groups live in the 2D module, which installs the look-up;
    // without it renderers stay ungrouped.
    typedef void (*SortGroupRefreshFunction)(Renderer& renderer);
    static void SetSortGroupRefresher(SortGroupRefreshFunction refresh);
    UInt32 GetSortingGroupKey() const { return m_SortingGroupKey; }
    // The group index (bits 12-31); 0xFFFFF for none.
    void SetSortingGroupIndex(UInt32 index) { m_SortingGroupKey = (m_SortingGroupKey & 0xFFFu) | (index << 12); }

    // Custom property block.
    void SetPropertyBlock(const ShaderPropertySheet& sheet);
    ShaderPropertySheet* GetWritablePropertyBlock();
    const ShaderPropertySheet* GetPropertyBlock() const { return m_CustomProperties; }
    void ClearCustomProperties();

    // Scene membership.
    bool IsVisibleInScene() const;
    bool IsInScene() const { return m_SceneHandle != -1; }
    void UpdateSceneRegistration();
    void UpdateLODGroupInfo();
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    // The renderer's culling record; null while outside the scene.
    SceneNode* GetSceneNode() const;

    // Transform info.
    void BoundsChanged();
    void UpdateTransformInfo();
    AABB GetWorldAABB();
    AABB GetLocalAABB();
    const Matrix4x4f& GetWorldMatrix();

    PPtr<Transform> m_StaticBatchRoot;
    bool m_Enabled = true;

    // Message handlers.
    void OnLayersChanged();

protected:
    void AddToScene();
    void RemoveFromScene();

    dynamic_array<PPtr<Material>> m_Materials;
    LODGroup* m_LODGroup = nullptr;
    SInt32 m_SortingLayerID = 0;
    SInt16 m_SortingOrder = 0;
    SInt16 m_SortingLayer = 0;

    friend class RendererTransformUpdater;
};

// false when one of the six floats is infinite or NaN.
bool IsFiniteAABB(const AABB& aabb);

// Static-batched renderers without a usable batch root are placed by this
// hidden transform.
Transform* GetIdentityTransform();

// Objects made bare: a new instance id, reset, then awoken with the mode.
GameObject* CreateBareGameObject(AwakeFromLoadMode mode, MemoryLabel label);
Transform* CreateBareTransform(AwakeFromLoadMode mode, MemoryLabel label);

// How many renderers of the game object are in the scene.
int GetSceneRendererCount(InstanceID gameObject);
