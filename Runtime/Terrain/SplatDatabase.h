#pragma once

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Terrain/TerrainSerialize.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"

class TerrainData;

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize = Vector2f(15, 15);
    Vector2f tileOffset = Vector2f(0, 0);
    Vector4f specularMetallic = Vector4f(0, 0, 0, 0);
    float smoothness = 0.0f;

    static const char* GetTypeString() { return "SplatPrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(TerrainStored(tileSize), "tileSize", kTerrainValueTypeMetaFlag);
        transfer.Transfer(TerrainStored(tileOffset), "tileOffset", kTerrainValueTypeMetaFlag);
        transfer.Transfer(TerrainStored(specularMetallic), "specularMetallic", kTerrainValueTypeMetaFlag);
        transfer.Transfer(smoothness, "smoothness");
    }
};

// The surface layers of a TerrainData: layer i is weighted by channel i mod 4
// of alpha texture i / 4.
class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData* owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Splats, "m_Splats");
        transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        transfer.Transfer(m_MaterialRequiresMetallic, "m_MaterialRequiresMetallic");
        transfer.Transfer(m_MaterialRequiresSmoothness, "m_MaterialRequiresSmoothness");
        transfer.Align();
    }

    dynamic_array<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    dynamic_array<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    // One alpha texture per four layers.
    static int GetAlphaTextureCount(int layers) { return (layers + 3) / 4; }
    // The texture and channel that weigh a layer.
    static int GetAlphaTextureIndex(int layer) { return layer / 4; }
    static int GetAlphaChannel(int layer) { return layer % 4; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    void SetAlphamapResolution(int resolution) { m_AlphamapResolution = resolution; }
    void SetBaseMapResolution(int resolution) { m_BaseMapResolution = resolution; }
    bool GetMaterialRequiresMetallic() const { return m_MaterialRequiresMetallic; }
    bool GetMaterialRequiresSmoothness() const { return m_MaterialRequiresSmoothness; }
    void SetMaterialRequirements(bool metallic, bool smoothness)
    {
        m_MaterialRequiresMetallic = metallic;
        m_MaterialRequiresSmoothness = smoothness;
    }
    // Main-thread awake after a load: missing alpha textures are made, the
    // base maps uploaded (made on the loading thread) or made now.
    void AwakeFromLoad();
    void DestroyBaseMaps();

    // Blends the layers into the base map and the metallic map. threaded: on
    // the loading thread, only when every texture is loaded, no upload.
    bool RecalculateBasemap(bool threaded);
    void UploadBasemap();
    // The base map, rebuilt first when the colour space changed; null until
    // it has an instance id.
    Texture2D* GetBasemap();
    // The generated textures as they are (null before the first build).
    Texture2D* GetBaseMapTexture() const { return m_BaseMap; }
    Texture2D* GetMetallicMap() const { return m_MetallicMap; }
    // A^2 x L weight bytes, texel t's layer k at t x L + k; checks the alpha
    // textures first (and takes the first one's width as the resolution).
    void GetSplatWeights(dynamic_array<UInt8>& out, bool mainThread);
    // One alpha texture per four layers; a missing one is made (layer 0
    // covering the terrain).
    void EnsureAlphaTextures();
    bool IsBaseMapDirty() const { return m_BaseMapDirty; }
    void SetBaseMapDirty() { m_BaseMapDirty = true; }

private:
    dynamic_array<SplatPrototype> m_Splats;
    dynamic_array<PPtr<Texture2D>> m_AlphaTextures;
    Texture2D* m_BaseMap = nullptr;
    Texture2D* m_MetallicMap = nullptr;
    TerrainData* m_Owner;
    SInt32 m_AlphamapResolution = 512;
    SInt32 m_BaseMapResolution = 512;
    SInt32 m_ColorSpace = -1;
    bool m_MaterialRequiresMetallic = true;
    bool m_MaterialRequiresSmoothness = true;
    bool m_BaseMapDirty = true;
    // Built on the loading thread, waiting for the main thread's upload.
    bool m_BaseMapNeedsUpload = false;
};
