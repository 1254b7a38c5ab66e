#pragma once

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/core/object/PPtr.h"

class Material;
class Shader;
class TerrainData;

// The shaders a terrain falls back on when its template material gives
// none: first pass, add pass, base map.
struct SplatShaderNames
{
    const char* firstPass;
    const char* addPass;
    const char* baseMap;
};
// By "m_MaterialType": 0 standard, 2 specular, everything else diffuse.
const SplatShaderNames& GetDefaultSplatShaders(int materialType);

// The materials one terrain is drawn with: near, one pass material per four
// splat layers; far, the base-map material. They follow the template
// material and the splat layers on every update.
class SplatMaterialSet
{
public:
    static constexpr int kMaxPasses = 8;

    SplatMaterialSet(PPtr<TerrainData> terrainData, PPtr<Material> templateMaterial, const SplatShaderNames& defaults);
    ~SplatMaterialSet();
    SplatMaterialSet(const SplatMaterialSet&) = delete;
    SplatMaterialSet& operator=(const SplatMaterialSet&) = delete;

    // A different template or default triple rebuilds everything.
    void SetTemplate(PPtr<Material> templateMaterial, const SplatShaderNames& defaults);
    void SetTerrainData(PPtr<TerrainData> terrainData) { m_TerrainData = terrainData; }
    // Copied into the materials when there is no template.
    void SetLegacyProperties(const ColorRGBA32& specular, float shininess);

    void LoadShaders();
    void Update();
    void Reset();

    // The pass materials in pass order, up to the first empty slot.
    int GetPassMaterialCount() const;
    Material* GetPassMaterial(int slot) const { return m_PassMaterials[slot]; }
    Material* GetBaseMapMaterial() const { return m_BaseMapMaterial; }
    Shader* GetFirstPassShader() const { return m_FirstPassShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }
    Shader* GetBaseMapShader() const { return m_BaseMapShader; }

private:
    void UpdatePassMaterials(Material* templateMaterial, bool changed, bool legacy);
    void UpdateBaseMapMaterial(Material* templateMaterial, bool changed, bool legacy);
    void ApplyLegacy(Material& material) const;
    bool SomePassHas(int which) const;

    PPtr<TerrainData> m_TerrainData;
    PPtr<Material> m_Template;
    UInt32 m_TemplateVersion = 0xFFFFFFFFu;
    InstanceID m_TemplateShader = 0;
    const SplatShaderNames* m_Defaults;
    ColorRGBA32 m_LegacySpecular = ColorRGBA32(128, 128, 128, 255);
    float m_LegacyShininess = 0.078125f;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Material* m_PassMaterials[kMaxPasses] = {};
    Material* m_BaseMapMaterial = nullptr;
};
