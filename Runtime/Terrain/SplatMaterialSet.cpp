/*
 * Keeps the materials a terrain is drawn with, one per pass of four layers and one for the base
 * map, in step with a template material or a set of default shaders. Update is the centre: it
 * compares the template's shader and CRC with those it saw last, recreates the materials or copies
 * properties as needed, and writes the layer values on each call. It then tells the SplatDatabase
 * whether the passes use smoothness and metallic, as that changes how the base map is blended. The
 * set owns its materials, and Reset deletes them.
 */
#include "Runtime/Terrain/SplatMaterialSet.h"

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/core/log/LogMessage.h"

namespace SplatMaterialSet_cpp
{
const SplatShaderNames kStandardShaders = {"Nature/Terrain/Standard", "Hidden/TerrainEngine/Splatmap/Standard-AddPass",
                                           "Diffuse"};
const SplatShaderNames kDiffuseShaders = {"Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass",
                                          "Diffuse"};
const SplatShaderNames kSpecularShaders = {"Nature/Terrain/Specular", "Hidden/TerrainEngine/Splatmap/Specular-AddPass",
                                           "Hidden/TerrainEngine/Splatmap/Specular-Base"};
// The materials are the terrain's own: never saved, never shown.
constexpr int kMaterialHideFlags = 61;
const char* const kNormalMapKeyword = "_TERRAIN_NORMAL_MAP";

Shader* FindShaderByName(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// Takes the slot by reference and nulls it, since a null slot is what makes the next update create
// a material.
void DeleteMaterial(Material*& material)
{
    if (material != nullptr)
        Object::Delete(material);
    material = nullptr;
}

// A layer's texture scale (tiles across the terrain) and offset. The offset
// is the scale times the offset's share of the terrain, which is NaN on a
// terrain of no extent; it is the same as the offset over the tile, used
// there. A tile of no size would repeat without end: the layer covers the
// terrain once, as the base map takes it.
void SplatScaleAndOffset(float size, float tileSize, float tileOffset, float& scale, float& offset)
{
    // For example, a size of 1000, a tile of 10 and an offset of 5 give scale 100 and offset 100 x
    // 0.005 = 0.5, half a tile. With size 0 the scale is 0 and the offset is still 5 / 10 = 0.5.
    if (tileSize == 0.0f)
    {
        scale = 1.0f;
        offset = 0.0f;
        return;
    }
    scale = size / tileSize;
    offset = size != 0.0f ? scale * (tileOffset / size) : tileOffset / tileSize;
}
} // namespace SplatMaterialSet_cpp

// Returns a reference to one of three constant objects, which matters to SplatMaterialSet: it
// keeps the address and compares addresses to see a change. Types other than 0 and 2 get the
// diffuse set.
const SplatShaderNames& GetDefaultSplatShaders(int materialType)
{
    using namespace SplatMaterialSet_cpp;
    if (materialType == 0)
        return kStandardShaders;
    if (materialType == 2)
        return kSpecularShaders;
    return kDiffuseShaders;
}

// Stores its inputs without loading a shader or making a material. The defaults are kept by
// address and must outlive the set.
SplatMaterialSet::SplatMaterialSet(PPtr<TerrainData> terrainData, PPtr<Material> templateMaterial,
                                   const SplatShaderNames& defaults)
    : m_TerrainData(terrainData), m_Template(templateMaterial), m_Defaults(&defaults)
{
}

SplatMaterialSet::~SplatMaterialSet()
{
    Reset();
}

void SplatMaterialSet::SetTemplate(PPtr<Material> templateMaterial, const SplatShaderNames& defaults)
{
    if (templateMaterial == m_Template && &defaults == m_Defaults)
        return;
    m_Template = templateMaterial;
    m_Defaults = &defaults;
    // The order matters. Reset drops materials made from the old shaders, and LoadShaders has to
    // be called here because Update does not do it without a template: the shader id is then 0,
    // the same value Reset leaves. The version Reset leaves makes Update treat the template as
    // changed.
    Reset();
    LoadShaders();
    Update();
}

// The values are just stored; they reach the materials at the next Update, and then only if there
// is no template.
void SplatMaterialSet::SetLegacyProperties(const ColorRGBA32& specular, float shininess)
{
    m_LegacySpecular = specular;
    m_LegacyShininess = shininess;
}

void SplatMaterialSet::LoadShaders()
{
    using namespace SplatMaterialSet_cpp;
    Material* templateMaterial = m_Template.Get();
    // A template decides the first pass shader even if it has none, in which case the last
    // fallback below applies. The other two come from that shader's dependencies, then from the
    // default names.
    m_FirstPassShader =
        templateMaterial != nullptr ? templateMaterial->GetShader() : FindShaderByName(m_Defaults->firstPass);
    m_AddPassShader = m_FirstPassShader != nullptr ? m_FirstPassShader->GetDependency("AddPassShader") : nullptr;
    m_BaseMapShader = m_FirstPassShader != nullptr ? m_FirstPassShader->GetDependency("BaseMapShader") : nullptr;
    if (m_AddPassShader == nullptr)
        m_AddPassShader = FindShaderByName(m_Defaults->addPass);
    if (m_BaseMapShader == nullptr)
        m_BaseMapShader = FindShaderByName(m_Defaults->baseMap);
    bool replaced = false;
    // Looping over the addresses of the members lets the fallback write into them; one message
    // covers however many were replaced.
    for (Shader** shader : {&m_FirstPassShader, &m_AddPassShader, &m_BaseMapShader})
        if (*shader == nullptr)
        {
            *shader = FindShaderByName("Diffuse");
            replaced = true;
        }
    if (replaced)
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                    "shader in Graphics settings.");
}

void SplatMaterialSet::Reset()
{
    using namespace SplatMaterialSet_cpp;
    for (Material*& material : m_PassMaterials)
        DeleteMaterial(material);
    DeleteMaterial(m_BaseMapMaterial);
    m_TemplateVersion = 0xFFFFFFFFu;
    m_TemplateShader = 0;
}

int SplatMaterialSet::GetPassMaterialCount() const
{
    int count = 0;
    // Stops at the first gap. UpdatePassMaterials fills the slots from the front and empties those
    // past the last pass, so the count covers the materials in use.
    while (count < kMaxPasses && m_PassMaterials[count] != nullptr)
        ++count;
    return count;
}

bool SplatMaterialSet::SomePassHas(int which) const
{
    // The property of the first layer in a pass speaks for all four. With no pass materials yet,
    // the answer is false.
    const FastPropertyName& name =
        which == 0 ? TerrainProperties::kLayerSmoothness[0] : TerrainProperties::kMetallic[0];
    for (Material* material : m_PassMaterials)
        if (material != nullptr && material->HasProperty(name))
            return true;
    return false;
}

void SplatMaterialSet::Update()
{
    Material* templateMaterial = m_Template.Get();
    const UInt32 version = templateMaterial != nullptr ? templateMaterial->ComputeCRC() : 0;
    const InstanceID shader = templateMaterial != nullptr ? templateMaterial->GetShaderInstanceID() : 0;
    bool changed;
    // Another shader means new materials, while a different CRC under the same shader just has the
    // properties copied again.
    if (shader != m_TemplateShader)
    {
        Reset();
        LoadShaders();
        changed = true;
    }
    else
        changed = version != m_TemplateVersion;
    const bool legacy = templateMaterial == nullptr;
    UpdatePassMaterials(templateMaterial, changed, legacy);
    UpdateBaseMapMaterial(templateMaterial, changed, legacy);
    // Runs after the pass materials are updated, because SomePassHas asks them. Their needs decide
    // what goes into the base map's alpha and the metallic map, so a change marks the base map
    // dirty; the rebuild itself is not done here.
    if (TerrainData* data = m_TerrainData.Get())
    {
        SplatDatabase& splats = data->GetSplatDatabase();
        const bool smoothness = SomePassHas(0);
        const bool metallic = SomePassHas(1);
        if (smoothness != splats.GetMaterialRequiresSmoothness() || metallic != splats.GetMaterialRequiresMetallic())
        {
            splats.SetMaterialRequirements(metallic, smoothness);
            splats.SetBaseMapDirty();
        }
    }
    // Stored last, since a Reset earlier in this call overwrites both.
    m_TemplateVersion = version;
    m_TemplateShader = shader;
}

void SplatMaterialSet::ApplyLegacy(Material& material) const
{
    if (material.HasProperty(TerrainProperties::kSpecColor))
        material.SetColor(TerrainProperties::kSpecColor,
                          ColorRGBA(m_LegacySpecular.r / 255.0f, m_LegacySpecular.g / 255.0f,
                                    m_LegacySpecular.b / 255.0f, m_LegacySpecular.a / 255.0f));
    if (material.HasProperty(TerrainProperties::kShininess))
        material.SetFloat(TerrainProperties::kShininess, m_LegacyShininess);
}

void SplatMaterialSet::UpdatePassMaterials(Material* templateMaterial, bool changed, bool legacy)
{
    using namespace SplatMaterialSet_cpp;
    using namespace TerrainProperties;
    TerrainData* data = m_TerrainData.Get();
    int passes = 1;
    // At least one pass, so a terrain without layers still has a first pass material. The loop
    // bound caps the count at kMaxPasses.
    if (data != nullptr)
        passes = std::max(1, int(data->GetSplatDatabase().GetAlphaTextures().size()));
    for (int i = 0; i < kMaxPasses; ++i)
    {
        Material*& material = m_PassMaterials[i];
        if (i >= passes)
        {
            DeleteMaterial(material);
            continue;
        }
        bool materialChanged = changed;
        if (material == nullptr)
        {
            Shader* shader = i == 0 ? m_FirstPassShader : m_AddPassShader;
            material = Material::CreateMaterial(shader, kMaterialHideFlags);
            // Offsetting the queue by the pass index sorts each added pass after the one before
            // it.
            material->SetCustomRenderQueue(material->GetRenderQueue() + i);
            materialChanged = true;
        }
        if (templateMaterial != nullptr && materialChanged)
        {
            // The pass's own queue is put back after the copy, so the offset by i survives
            // whatever queue the template has.
            const int queue = material->GetCustomRenderQueue();
            material->CopyPropertiesFromMaterial(*templateMaterial);
            material->SetCustomRenderQueue(queue);
        }
        if (data != nullptr)
        {
            SplatDatabase& splats = data->GetSplatDatabase();
            if (material->HasProperty(kBaseMapMainTex))
                material->SetTexture(kBaseMapMainTex, splats.GetBasemap());
            if (material->HasProperty(kControl))
            {
                dynamic_array<PPtr<Texture2D>>& alpha = splats.GetAlphaTextures();
                material->SetTexture(kControl, i < int(alpha.size()) ? alpha[i].Get() : nullptr);
            }
            bool normalMap = false;
            const Heightmap& heightmap = data->GetHeightmap();
            // The same extent as the base map blend uses, so near and far views tile alike.
            const float sizeX = float(heightmap.GetWidth() - 1) * heightmap.GetScale().x;
            const float sizeZ = float(heightmap.GetHeight() - 1) * heightmap.GetScale().z;
            const dynamic_array<SplatPrototype>& layers = splats.GetSplatPrototypes();
            for (int j = 0; j < 4; ++j)
            {
                // Layer index across passes: pass 1, slot 2 is layer 6.
                const int k = 4 * i + j;
                if (k < int(layers.size()))
                {
                    const SplatPrototype& layer = layers[k];
                    Texture2D* texture = layer.texture.Get();
                    if (material->HasProperty(kSplat[j]))
                    {
                        material->SetTexture(kSplat[j], texture);
                        float scale[2], offset[2];
                        SplatScaleAndOffset(sizeX, layer.tileSize.x, layer.tileOffset.x, scale[0], offset[0]);
                        SplatScaleAndOffset(sizeZ, layer.tileSize.y, layer.tileOffset.y, scale[1], offset[1]);
                        material->SetTextureScaleAndOffset(kSplat[j], scale, offset);
                    }
                    if (material->HasProperty(kNormal[j]))
                    {
                        Texture2D* normal = layer.normalMap.Get();
                        material->SetTexture(kNormal[j], normal);
                        normalMap = normalMap || normal != nullptr;
                    }
                    if (material->HasProperty(kSpecular[j]))
                        material->SetColor(kSpecular[j], ColorRGBA(layer.specularMetallic.x, layer.specularMetallic.y,
                                                                   layer.specularMetallic.z, 0));
                    if (material->HasProperty(kMetallic[j]))
                        material->SetFloat(kMetallic[j], layer.specularMetallic.w);
                    // A texture with alpha brings its own smoothness, so the factor is 1;
                    // otherwise the layer's number stands alone. The base map blend makes the same
                    // choice by format.
                    if (material->HasProperty(kLayerSmoothness[j]))
                        material->SetFloat(kLayerSmoothness[j],
                                           texture != nullptr && HasAlphaTextureFormat(texture->GetTextureFormat())
                                               ? 1.0f
                                               : layer.smoothness);
                }
                else
                {
                    // Materials live on between updates, so a slot whose layer was removed has to
                    // be cleared or it would keep the old texture.
                    if (material->HasProperty(kSplat[j]))
                        material->SetTexture(kSplat[j], nullptr);
                    if (material->HasProperty(kNormal[j]))
                        material->SetTexture(kNormal[j], nullptr);
                    if (material->HasProperty(kSpecular[j]))
                        material->SetColor(kSpecular[j], ColorRGBA(0, 0, 0, 0));
                    if (material->HasProperty(kMetallic[j]))
                        material->SetFloat(kMetallic[j], 0.0f);
                }
            }
            if (normalMap)
                material->EnableKeyword(kNormalMapKeyword);
            else if (material->IsKeywordEnabled(kNormalMapKeyword))
                material->DisableKeyword(kNormalMapKeyword);
        }
        else
        {
            // Without terrain data the textures are unset, so the materials do not go on pointing
            // at those of the former terrain.
            for (const FastPropertyName* name : {&kBaseMapMainTex, &kControl})
                if (material->HasProperty(*name))
                    material->SetTexture(*name, nullptr);
            for (int j = 0; j < 4; ++j)
            {
                if (material->HasProperty(kSplat[j]))
                    material->SetTexture(kSplat[j], nullptr);
                if (material->HasProperty(kNormal[j]))
                    material->SetTexture(kNormal[j], nullptr);
            }
        }
        if (legacy)
            ApplyLegacy(*material);
    }
}

void SplatMaterialSet::UpdateBaseMapMaterial(Material* templateMaterial, bool changed, bool legacy)
{
    using namespace SplatMaterialSet_cpp;
    using namespace TerrainProperties;
    TerrainData* data = m_TerrainData.Get();
    if (data == nullptr || m_BaseMapShader == nullptr)
    {
        DeleteMaterial(m_BaseMapMaterial);
        return;
    }
    if (m_BaseMapMaterial == nullptr)
    {
        m_BaseMapMaterial = Material::CreateMaterial(m_BaseMapShader, kMaterialHideFlags);
        changed = true;
    }
    // Depends on the pass materials, so UpdatePassMaterials has to run first.
    const FastPropertyName& secondary = SomePassHas(1) ? kMetallicTex : kSpecularTex;
    // The copy comes before the textures are set, so the template's values cannot replace them.
    if (templateMaterial != nullptr && changed)
        m_BaseMapMaterial->CopyPropertiesFromMaterial(*templateMaterial);
    // Setting both keeps their entries in the saved texture table.
    SplatDatabase& splats = data->GetSplatDatabase();
    m_BaseMapMaterial->SetTexture(kBaseMapMainTex, splats.GetBasemap());
    // Fetched after GetBasemap, which may rebuild both maps and create the metallic one.
    Texture2D* metallic = splats.GetMetallicMap();
    m_BaseMapMaterial->SetTexture(secondary,
                                  metallic != nullptr && metallic->GetInstanceID() != 0 ? metallic : nullptr);
    if (legacy)
        ApplyLegacy(*m_BaseMapMaterial);
}
