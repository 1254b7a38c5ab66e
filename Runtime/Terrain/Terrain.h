#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"
#include "Runtime/serialize/ObjectSerialize.h"

class Camera;
class DetailPatchRenderer;
class Material;
class Mesh;
class ShaderPropertySheet;
class SplatMaterialSet;
class TerrainData;
class TerrainPatchTree;
class TerrainTreeRenderer;

// What one camera draws of one terrain; made when the camera first draws it.
struct TerrainCameraRenderers
{
    Camera* camera = nullptr;
    TerrainPatchTree* patchTree = nullptr;
    TerrainTreeRenderer* treeRenderer = nullptr;
    DetailPatchRenderer* detailRenderer = nullptr;
    SInt32 lastUsedFrame = 0;
};

enum TerrainRenderFlags
{
    kTerrainRenderHeightmap = 1,
    kTerrainRenderTrees = 2,
    kTerrainRenderDetails = 4,
    kTerrainRenderAll = 7,
};

// Places one TerrainData in the world at its transform and holds how it is
// drawn. The terrain manager runs the per-camera pass over the registered
// terrains; a terrain only keeps, updates and drops its camera entries.
class Terrain : public Behaviour
{
    REGISTER_CLASS(Terrain, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    // The packed lightmap pair: static index low, dynamic index high.
    static constexpr UInt32 kNoLightmaps = 0xFFFFFFFFu;
    // Entries unused for more rendered frames than this are dropped.
    static constexpr UInt32 kMaxUnusedFrames = 100;

    Terrain(MemoryLabel label, ObjectCreationMode mode);
    ~Terrain() override;

    void CleanupBeforeDestroy() override;
    void Reset() override;
    // Stored distances, densities and lightmap placements that are not
    // finite take a new terrain's values.
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    TerrainData* GetTerrainData() const;
    void SetTerrainData(PPtr<TerrainData> data);
    PPtr<Material> GetMaterialTemplate() const { return m_MaterialTemplate; }
    void SetMaterialTemplate(PPtr<Material> material);

    // Null when the camera does not draw the terrain's layer, or when there
    // is no entry and create is false or the data is missing.
    TerrainCameraRenderers* GetCameraRenderers(Camera* camera, bool create);
    const dynamic_array<TerrainCameraRenderers>& GetAllCameraRenderers() const { return m_CameraRenderers; }
    void CollectUnusedCameraRenderers();
    void ApplyPendingChanges();
    void FlushCameraRenderers();
    void OnTerrainDataChanged(int flags);
    int GetPendingChanges() const { return m_PendingChanges; }

    void SetLightmapIndices(UInt32 packed);
    UInt32 GetLightmapIndices() const { return m_LightmapIndices; }
    void SetLightmapScaleOffset(const Vector4f& scaleOffset, int which);
    Vector4f GetLightmapScaleOffset(int which) const;

    Vector3f GetPosition() const;
    AABB GetWorldBounds() const;
    Mesh* GetMetaPassQuad();

    SplatMaterialSet* GetSplatMaterials() const { return m_SplatMaterials; }
    bool IsInManager() const { return m_InManager; }
    const Vector3f& GetCachedPosition() const { return m_CachedPosition; }
    void SetCachedPosition(const Vector3f& position) { m_CachedPosition = position; }

    // The adjoining terrains (-x, +x, +z, -z) whose seams are stitched.
    void SetNeighbors(PPtr<Terrain> left, PPtr<Terrain> top, PPtr<Terrain> right, PPtr<Terrain> bottom);
    Terrain* GetLeftNeighbor() const { return m_LeftNeighbor; }
    Terrain* GetRightNeighbor() const { return m_RightNeighbor; }
    Terrain* GetTopNeighbor() const { return m_TopNeighbor; }
    Terrain* GetBottomNeighbor() const { return m_BottomNeighbor; }
    // Handed to every patch tree; nothing sets it, so it stays null.
    const ShaderPropertySheet* GetSharedPropertyBlock() const { return m_SharedPropertyBlock; }

    int GetRenderFlags() const { return m_RenderFlags; }
    void SetRenderFlags(int flags) { m_RenderFlags = flags; }

    float GetTreeDistance() const { return m_TreeDistance; }
    void SetTreeDistance(float value) { m_TreeDistance = value; }
    float GetTreeBillboardDistance() const { return m_TreeBillboardDistance; }
    float GetTreeCrossFadeLength() const { return m_TreeCrossFadeLength; }
    float GetDetailObjectDistance() const { return m_DetailObjectDistance; }
    void SetDetailObjectDistance(float value) { m_DetailObjectDistance = value; }
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    void SetDetailObjectDensity(float value) { m_DetailObjectDensity = value; }
    float GetHeightmapPixelError() const { return m_HeightmapPixelError; }
    void SetHeightmapPixelError(float value) { m_HeightmapPixelError = value; }
    float GetSplatMapDistance() const { return m_SplatMapDistance; }
    void SetSplatMapDistance(float value) { m_SplatMapDistance = value; }
    int GetHeightmapMaximumLOD() const { return m_HeightmapMaximumLOD; }
    void SetHeightmapMaximumLOD(int value) { m_HeightmapMaximumLOD = value; }
    bool GetCastShadows() const { return m_CastShadows; }
    bool GetDrawHeightmap() const { return m_DrawHeightmap; }
    bool GetDrawTreesAndFoliage() const { return m_DrawTreesAndFoliage; }
    int GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    int GetMaterialType() const { return m_MaterialType; }
    void SetMaterialType(int value);
    bool GetBakeLightProbesForTrees() const { return m_BakeLightProbesForTrees; }
    void SetBakeLightProbesForTrees(bool value) { m_BakeLightProbesForTrees = value; }
    void SetDynamicUVST(const Vector4f& value) { m_DynamicUVST = value; }
    bool GetFreeUnusedDetailPatches() const { return m_FreeUnusedDetailPatches; }

private:
    void ResetFields();
    void DeleteEntry(TerrainCameraRenderers& entry);
    void UpdateSplatTemplate();
    void CopyLightmapsInto(TerrainPatchTree& tree) const;
    void CopyLightmapsInto(DetailPatchRenderer& details) const;
    InstanceID GameObjectID() const;

    PPtr<TerrainData> m_TerrainData;
    float m_TreeDistance;
    float m_TreeBillboardDistance;
    float m_TreeCrossFadeLength;
    SInt32 m_TreeMaximumFullLODCount;
    float m_DetailObjectDistance;
    float m_DetailObjectDensity;
    float m_HeightmapPixelError;
    float m_SplatMapDistance;
    SInt32 m_HeightmapMaximumLOD;
    bool m_CastShadows;
    bool m_DrawHeightmap;
    bool m_DrawTreesAndFoliage;
    SInt32 m_ReflectionProbeUsage;
    SInt32 m_MaterialType;
    ColorRGBA32 m_LegacySpecular;
    float m_LegacyShininess;
    PPtr<Material> m_MaterialTemplate;
    UInt32 m_LightmapIndices;
    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;
    bool m_BakeLightProbesForTrees;
    Vector4f m_DynamicUVST;
    Vector4f m_ChunkDynamicUVST;

    bool m_InManager = false;
    Vector3f m_CachedPosition;
    SplatMaterialSet* m_SplatMaterials = nullptr;
    ShaderPropertySheet* m_SharedPropertyBlock = nullptr;
    Mesh* m_MetaPassQuad = nullptr;
    float m_TreeLodBiasScale;
    bool m_FreeUnusedDetailPatches;
    int m_RenderFlags;
    PPtr<Terrain> m_LeftNeighbor, m_RightNeighbor, m_BottomNeighbor, m_TopNeighbor;
    int m_PendingChanges = 0;
    dynamic_array<TerrainCameraRenderers> m_CameraRenderers;
};
