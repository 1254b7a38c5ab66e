#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Terrain/TerrainSerialize.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Rectf.h"

class Mesh;
class TerrainData;

// The detail layers present in one patch and, per listed layer, S x S
// instance counts (rows along z).
struct DetailPatch
{
    AABB bounds;
    bool dirty = false;
    dynamic_array<UInt8> layerIndices;
    dynamic_array<UInt8> numberOfObjects;

    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(TerrainStored(bounds), "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Align();
        transfer.Transfer(numberOfObjects, "numberOfObjects");
        transfer.Align();
    }
};

struct StoredValueSite;

struct DetailPrototype
{
    PPtr<GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBA healthyColor = ColorRGBA(67 / 255.0f, 249 / 255.0f, 42 / 255.0f, 1.0f);
    ColorRGBA dryColor = ColorRGBA(205 / 255.0f, 188 / 255.0f, 26 / 255.0f, 1.0f);
    float lightmapFactor = 1.0f;
    SInt32 renderMode = 2;
    SInt32 usePrototypeMesh = 0;
    // The layer's prepared geometry, never stored.
    dynamic_array<Vector3f> vertices;
    dynamic_array<Vector3f> normals;
    dynamic_array<Vector2f> uvs;
    dynamic_array<UInt32> colors;
    dynamic_array<UInt16> triangles;

    static const char* GetTypeString() { return "DetailPrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The detail layers of a TerrainData and their per-patch densities. The tree
// database's fields are stored inside this record.
class DetailDatabase
{
public:
    // Limits the engine reports for detail data.
    static constexpr int kMaxPatchCount = 10000;
    static constexpr int kMaxPatchSamples = 1000;

    DetailDatabase(TerrainData* owner, TreeDatabase* trees);
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    static const char* GetTypeString() { return "DetailDatabase"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The random seed of one detail cell: (C * patchX + patchY) * 1013 + (slot * S * S + k * S + i)
    // in 32-bit unsigned arithmetic, which wraps (terrains of thousands of
    // patches a side pass 2^31).
    static UInt32 CellSeed(int patchCount, int patchX, int patchY, int slot, int patchSamples, int k, int i)
    {
        const UInt32 C = UInt32(patchCount), S = UInt32(patchSamples);
        return (C * UInt32(patchX) + UInt32(patchY)) * 1013u + (UInt32(slot) * S * S + UInt32(k) * S + UInt32(i));
    }

    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    // Resizes to count x count empty patches of samples x samples each.
    void SetResolution(int patchCount, int patchSamples);
    // Layer sizes, noise, colours and the waving settings read from a file
    // that are not finite take a new layer's (or a new asset's) values.
    void CheckStoredNumbers(const StoredValueSite& site);
    dynamic_array<DetailPatch>& GetPatches() { return m_Patches; }
    dynamic_array<DetailPrototype>& GetDetailPrototypes() { return m_DetailPrototypes; }
    dynamic_array<TerrainStoredVector3f>& GetRandomRotations() { return m_RandomRotations; }
    dynamic_array<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    const ColorRGBA& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    bool IsPrototypesDirty() const { return m_PrototypesDirty; }
    void SetPrototypesDirty() { m_PrototypesDirty = true; }

    // Stored counts that do not fit the data present are refused before
    // anything uses them: a patch list that is not count x count patches,
    // or a patch whose count bytes are not (its layers) x S x S, is
    // emptied with an error. Then every layer index past the layer list is
    // removed with its counts.
    void CheckConsistency();
    // The same checks without changing anything, for readers of the
    // patches: the list is count x count patches of counts within limits.
    bool HasConsistentPatches() const;
    // The patch at index lists only existing layers, each with S x S
    // counts.
    bool IsPatchConsistent(size_t index) const;
    void RemoveInvalidLayers();
    // The layers' prepared geometry is made again, the atlas packed (or the
    // one built on the loading thread kept) and the dirty flag cleared.
    void RefreshPrototypes();
    // Fills every layer's geometry; one texture per layer (null for none).
    void SetupPrototypeMeshes(dynamic_array<Texture2D*>& textures);
    // Moves each layer's texture coordinates into its atlas rectangle.
    void RemapPrototypeUVs(const Rectf* rects, size_t count);
    // One mesh of every instance of the patch's layers of a render mode, or
    // null when there is none; the caller owns it.
    Mesh* BuildPatchMesh(int patchX, int patchY, const Vector3f& terrainSize, int renderMode, float density);
    // The detail atlas is made from the preload list; no atlas while the
    // list is empty or names nothing that loads.
    void BuildAtlasFromPreloadList();
    Texture2D* GetAtlasTexture() const { return m_AtlasTexture; }
    // Packs the textures into the atlas (sRGB when any of them is), the
    // image uploaded when asked.
    bool PackAtlas(Texture2D* const* textures, Rectf* rects, int count, bool upload);
    void DestroyAtlasTexture();

private:
    bool m_PrototypesDirty = true;
    dynamic_array<DetailPatch> m_Patches;
    dynamic_array<DetailPrototype> m_DetailPrototypes;
    TerrainData* m_Owner;
    TreeDatabase* m_TreeDatabase;
    SInt32 m_PatchCount = 0;
    SInt32 m_PatchSamples = 8;
    dynamic_array<TerrainStoredVector3f> m_RandomRotations;
    Texture2D* m_AtlasTexture = nullptr;
    ColorRGBA m_WavingGrassTint = ColorRGBA(0.7f, 0.6f, 0.5f, 0.0f);
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    UInt32 NextRandom();

    UInt32 m_Random[4];
    dynamic_array<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    dynamic_array<Rectf> m_AtlasRects;
};

template <class TransferFunction> void DetailPrototype::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    transfer.Transfer(TerrainStored(healthyColor), "healthyColor", kTerrainValueTypeMetaFlag);
    transfer.Transfer(TerrainStored(dryColor), "dryColor", kTerrainValueTypeMetaFlag);
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
    transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    if constexpr (TransferFunction::kIsReading)
    {
        // Layers stored before the flag existed are meshes exactly when
        // their prefab is there.
        if (transfer.IsStoredVersionAtMost(1))
            usePrototypeMesh = prototype.Get() != nullptr ? 1 : 0;
    }
}

template <class TransferFunction> void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    transfer.Transfer(m_RandomRotations, "m_RandomRotations");
    transfer.Transfer(TerrainStored(m_WavingGrassTint), "WavingGrassTint", kTerrainValueTypeMetaFlag);
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    m_TreeDatabase->TransferFields(transfer);
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsStoredVersionAtMost(1))
            m_TreeDatabase->SetIgnorePrefabScale(true);
    }
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
}
