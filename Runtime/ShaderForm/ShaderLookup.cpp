/*
 * Finds shaders by name and, when an old built-in name misses, tries again under its present one.
 * NameToObjectMap holds a map from shader to name, which is what gets stored, and an index by name
 * derived from it that must be rebuilt after changes. ScriptMapper owns that table and reads and
 * writes it in Transfer. FindShaderForShaderForm searches either a given dependency list or the
 * table, and in the second case records the shader it found in the list.
 */
#include "Runtime/ShaderForm/ShaderLookup.h"

#include <cstring>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/SerializedMapForm.h"

IMPLEMENT_REGISTER_CLASS(ScriptMapper, 94, kClassFlagNone);

namespace shader_lookup
{
// Old names of built-in shaders, searched in order.
const char* const kLegacyPrefixed[] = {"Diffuse",
                                       "Bumped Specular",
                                       "Bumped Diffuse",
                                       "VertexLit",
                                       "Parallax Specular",
                                       "Parallax Diffuse",
                                       "Specular",
                                       "Diffuse Detail",
                                       "Decal",
                                       "Reflective/Bumped Diffuse",
                                       "Reflective/VertexLit",
                                       "Reflective/Parallax Specular",
                                       "Reflective/Parallax Diffuse",
                                       "Reflective/Specular",
                                       "Reflective/Diffuse",
                                       "Reflective/Bumped VertexLit",
                                       "Reflective/Bumped Specular",
                                       "Reflective/Bumped Unlit",
                                       "Self-Illumin/Bumped Diffuse",
                                       "Self-Illumin/Parallax Specular",
                                       "Self-Illumin/Parallax Diffuse",
                                       "Self-Illumin/Specular",
                                       "Self-Illumin/Diffuse",
                                       "Self-Illumin/Bumped Specular",
                                       "Self-Illumin/VertexLit",
                                       "Transparent/Bumped Diffuse",
                                       "Transparent/VertexLit",
                                       "Transparent/Parallax Specular",
                                       "Transparent/Parallax Diffuse",
                                       "Transparent/Specular",
                                       "Transparent/Diffuse",
                                       "Transparent/Bumped Specular",
                                       "Transparent/Cutout/VertexLit",
                                       "Transparent/Cutout/Soft Edge Unlit",
                                       "Transparent/Cutout/Specular",
                                       "Transparent/Cutout/Diffuse",
                                       "Transparent/Cutout/Bumped Specular",
                                       "Transparent/Cutout/Bumped Diffuse"};

// Old name first, present name second. Names are compared whole, so the leading spaces count: "
// Diffuse" is matched here, while "Diffuse" belongs to the prefixed list.
const char* const kLegacyRenamed[][2] = {
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"}};

// The prefixed rows as full texts, made once.
const std::string* PrefixedTargets()
{
    // The array is not freed, because GetLegacyShaderName hands out pointers into its strings.
    // Entry i belongs to kLegacyPrefixed[i].
    static const std::string* targets = []
    {
        std::string* out = new std::string[std::size(kLegacyPrefixed)];
        for (size_t i = 0; i < std::size(kLegacyPrefixed); ++i)
            out[i] = std::string("Legacy Shaders/") + kLegacyPrefixed[i];
        return out;
    }();
    return targets;
}

// Hide-and-don't-save: bits 0, 2, 3, 4 and 5 of the hide flags.
constexpr int kHideAndDontSave = 0x3D;

typedef ShaderForm::SerializedMapPairs<PPtr<Shader>, core::string> StoredNameMap;
} // namespace shader_lookup

// Gives the present name for an old one, or null when there is none. "Decal" becomes "Legacy
// Shaders/Decal" through the prefix and " Glossy" becomes "Legacy Shaders/Specular" through the
// table. The comparison is case-sensitive, and the result stays valid for the life of the process,
// so callers need not copy or free it.
const char* GetLegacyShaderName(const char* name)
{
    using namespace shader_lookup;
    if (name == nullptr)
        return nullptr;
    for (size_t i = 0; i < std::size(kLegacyPrefixed); ++i)
        if (std::strcmp(name, kLegacyPrefixed[i]) == 0)
            return PrefixedTargets()[i].c_str();
    for (const auto& row : kLegacyRenamed)
        if (std::strcmp(name, row[0]) == 0)
            return row[1];
    return nullptr;
}

// Several shaders can share a name, and a later one replaces an earlier one unless it is hidden.
// Hidden then visible gives the visible one, visible then hidden keeps the visible one, and of two
// visible ones the later wins. A hidden shader is returned when no visible one bears the name.
Shader* NameToObjectMap::Find(const char* name) const
{
    Shader* result = nullptr;
    auto range = m_NameIndex.equal_range(core::string(name, kMemTempAlloc));
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second;
        if (shader == nullptr)
            continue;
        // All five flag bits must be set to count as hidden; a shader with just some of them is
        // treated as visible.
        if (result != nullptr &&
            (shader->GetHideFlags() & shader_lookup::kHideAndDontSave) == shader_lookup::kHideAndDontSave)
            continue;
        result = shader;
    }
    return result;
}

// Adding a shader a second time replaces its name, and the rebuild then drops the old name from
// the index. Each call walks the whole table, so adding many shaders one by one is costly.
void NameToObjectMap::Add(PPtr<Shader> shader, const char* name)
{
    m_ObjectToName[shader] = core::string(name, kMemShader);
    RebuildNameIndex();
}

// Must follow any change to m_ObjectToName, or Find answers from the old names.
void NameToObjectMap::RebuildNameIndex()
{
    m_NameIndex.clear();
    for (const auto& entry : m_ObjectToName)
        m_NameIndex.emplace(entry.second, entry.first);
}

ScriptMapper::ScriptMapper(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode), m_Shaders(this)
{
}

ScriptMapper::~ScriptMapper() {}

Shader* ScriptMapper::FindShader(const char* name) const
{
    // The exact name goes first, so a shader that really bears an old name wins over the one its
    // alias points to.
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    const char* alias = GetLegacyShaderName(name);
    return alias != nullptr ? m_Shaders.Find(alias) : nullptr;
}

// The stored form of the name table.
struct StoredNameToObjectMap
{
    // The stored type name differs from the name of this struct, so it is spelled out here; it and
    // the field name below are part of the stored form.
    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pairs, "m_ObjectToName");
    }
    shader_lookup::StoredNameMap pairs;
};

template <class TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    // The table is left out only when the flag is set and m_PreloadShaders is false.
    if ((transfer.GetFlags() & kTransferFlagSkipShaderTable) == 0 || m_PreloadShaders)
    {
        StoredNameToObjectMap stored;
        // When reading, the pairs start out empty and are filled by the transfer below.
        if constexpr (!TransferFunction::kIsReading)
            for (const auto& entry : m_Shaders.m_ObjectToName)
                stored.pairs.push_back({entry.first, entry.second});
        transfer.Transfer(stored, "m_Shaders");
        if constexpr (TransferFunction::kIsReading)
        {
            // The stored table replaces the present one instead of merging with it. If a shader
            // occurs twice, its last name stays.
            m_Shaders.m_ObjectToName.clear();
            for (const auto& pair : stored.pairs)
                m_Shaders.m_ObjectToName[pair.first] = pair.second;
        }
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
    transfer.Align();
    // The index itself is not stored, so it is derived again after each read.
    if constexpr (TransferFunction::kIsReading)
        m_Shaders.RebuildNameIndex();
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

ScriptMapper* GetScriptMapper()
{
    // The cast gives null when the slot is empty or holds another type, so callers have to test
    // the result.
    return dynamic_cast<ScriptMapper*>(GetManagerTable().managers[kScriptMapper]);
}

// In baked mode the dependency list is the only source and is left unchanged. Otherwise the shader
// comes from the global table and is added to the list. Either way the shader returned has been
// parsed, and null means that no shader was found.
Shader* FindShaderForShaderForm(const char* name, dynamic_array<PPtr<Shader>>& dependencies, bool baked)
{
    Shader* found = nullptr;
    if (baked)
    {
        // May be null, which the comparison below tests before using it. Worked out once, as it
        // does not depend on the list.
        const char* alias = GetLegacyShaderName(name);
        for (const PPtr<Shader>& reference : dependencies)
        {
            Shader* shader = reference;
            if (shader == nullptr)
                continue;
            // Comes before the name is read, so the comparison uses the name of a parsed shader.
            if (shader->NeedsParse())
                shader->EnsureParsed();
            const char* own = shader->GetName();
            // Name and alias are tested together for each entry, so the first match in list order
            // wins. An alias match early in the list beats an exact match further on, unlike in
            // ScriptMapper::FindShader.
            if (std::strcmp(own, name) == 0 || (alias != nullptr && std::strcmp(own, alias) == 0))
            {
                found = shader;
                break;
            }
        }
        return found;
    }
    ScriptMapper* mapper = GetScriptMapper();
    // Without a mapper the search counts as a miss.
    found = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    if (found == nullptr)
        return nullptr;
    if (found->NeedsParse())
        found->EnsureParsed();
    const PPtr<Shader> reference(found);
    // Looks for the reference first, so repeated look-ups of one shader add it to the list once.
    bool known = false;
    for (const PPtr<Shader>& existing : dependencies)
        known = known || existing == reference;
    if (!known)
        dependencies.push_back(reference);
    return found;
}
