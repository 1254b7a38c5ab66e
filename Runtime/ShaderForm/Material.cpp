/*
 * Keeps a shader's property values, keywords, tags and render settings, and applies shader passes
 * with them. Values live in saved maps, which are serialized, and in a property sheet built from
 * the shader's defaults with the saved values laid over them. The sheet, the keyword set, the tags
 * and two hash keys sit in a reference-counted record; a snapshot is one more reference to it, so
 * a writer first makes the record unique. Setters mark the keys stale when a property can alter
 * them, and applying a pass or acquiring a snapshot recomputes them. After a load, awaking
 * rebuilds the record from the loaded fields.
 */
#include "Runtime/ShaderForm/Material.h"

#include <algorithm>
#include <cstring>

#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/SerializedMapForm.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/strings/FormatString.h"

IMPLEMENT_REGISTER_CLASS(Material, 21, kClassFlagNone);

namespace material_detail
{
// Saves and restores a pass context's keywords around a pass application,
// with the material's keywords OR-ed in meanwhile.
struct ScopedKeywords
{
    // OR-ing can add keywords but not clear one the context already has: context bits 0101 with
    // material bits 0011 give 0111.
    ScopedKeywords(ShaderPassContext& c, const ShaderKeywordSet& add) : context(c), saved(c.keywords)
    {
        for (int i = 0; i < 4; ++i)
            context.keywords.words[i] |= add.words[i];
    }
    // The whole saved set is put back instead of clearing the added bits, because a keyword that
    // was on in both sets would otherwise be lost to the context.
    ~ScopedKeywords() { context.keywords = saved; }
    ShaderPassContext& context;
    ShaderKeywordSet saved;
};

// Hands the record's state key on as stored, so the key must be current; SetPass refreshes a stale
// one before it comes here. Returns the mask that ApplyPass gave. When result is not null it must
// have room for kProgramKindCount pointers.
int ApplyPassWithKeywords(ShaderForm::Pass* pass, SharedMaterialData& data, ShaderPassContext& context, Shader* shader,
                          int passIndex, GrabPassCache* grab, ShaderForm::SubProgram** result)
{
    ScopedKeywords keywords(context, data.keywords);
    // Starts as null for each program kind, so a kind that ApplyPass leaves unset reaches the
    // caller as null.
    ShaderForm::SubProgram* programs[ShaderForm::kProgramKindCount] = {};
    const int mask = pass->ApplyPass(data.stateKey, &data.properties, context, shader, passIndex, grab, programs);
    if (result != nullptr)
        std::memcpy(result, programs, sizeof(programs));
    return mask;
}

// The runtime shader of a shader, or null.
ShaderForm::RuntimeShader* RuntimeOf(const Shader* shader)
{
    return shader != nullptr ? shader->GetRuntimeShader() : nullptr;
}

// The active sub-shader, or null when the runtime shader has none.
ShaderForm::SubShader* ActiveSubShader(const Shader* shader)
{
    ShaderForm::RuntimeShader* runtime = RuntimeOf(shader);
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    // The index is checked against the count, so callers get null and not a reference past the
    // end.
    const int index = runtime->m_ActiveSubShader;
    return index >= 0 && index < runtime->GetSubShaderCount() ? &runtime->GetSubShader(index) : nullptr;
}

// Hidden and never saved or unloaded with unused assets.
constexpr int kDefaultMaterialHideFlags = 61;

// The defaults are kept by instance id: a destroyed one resolves to null and
// is made again rather than handed out dangling.
PPtr<Material> gDefaultMaterial;
PPtr<Material> gDefaultStandardMaterial;
PPtr<Material> gDefaultStencilWriteMaterial;

Material* MakeDefaultMaterial()
{
    Material* material =
        static_cast<Material*>(Object::CreateByType(Material::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    if (material != nullptr)
        material->SetHideFlags(kDefaultMaterialHideFlags);
    gDefaultMaterial = PPtr<Material>(material);
    return material;
}

// Runs when graphics has started. GetDefaultMaterial may have been asked earlier and made the
// material already; that one is then kept and not replaced under those who hold it.
void CreateDefaultMaterialWithGraphics()
{
    if (gDefaultMaterial.Get() == nullptr)
        MakeDefaultMaterial();
}

// The cache is passed by reference, so each default has its own slot, filled at the first request
// and again after its material was destroyed. The named shader is preferred, then the error
// shader.
Material* DefaultMaterialOfShader(PPtr<Material>& cache, const char* shaderName)
{
    if (Material* cached = cache.Get())
        return cached;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    // Neither shader there: a material without passes, which draws nothing.
    Material* material = Material::CreateMaterial(shader, kDefaultMaterialHideFlags);
    cache = PPtr<Material>(material);
    return material;
}

FastPropertyName NameOf(SInt32 id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

// Stream records of the saved form.
struct StoredVector2
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
    float x = 0, y = 0;
};

struct StoredColor
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
    float r = 0, g = 0, b = 0, a = 0;
};

struct TextureTypeName
{
    static constexpr const char* kTypeName = "Texture";
};

struct StoredTexEnv
{
    static const char* GetTypeString() { return "DazazTexEnv"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale", kScaleOffsetFlags);
        transfer.Transfer(m_Offset, "m_Offset", kScaleOffsetFlags);
    }
    static constexpr UInt32 kScaleOffsetFlags = 0x200000;
    PPtr<TextureTypeName> m_Texture;
    StoredVector2 m_Scale, m_Offset;
};

// The key of version 2 and older sheets.
struct StoredOldKey
{
    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(name, "name"); }
    core::string name;
};

template <class V> using NamedPairs = ShaderForm::SerializedMapPairs<core::string, V>;
template <class V> using OldPairs = ShaderForm::SerializedMapPairs<StoredOldKey, V>;

// Inserted in stream order; a name stored twice keeps its first value.
template <class Map, class Stored, class Convert>
void FillMap(Map& map, const std::vector<std::pair<core::string, Stored>>& entries, Convert convert)
{
    // A read replaces the map: entries held before it do not stay.
    map.clear();
    for (const auto& entry : entries)
    {
        FastPropertyName name = FastPropertyName::FromTransientText(entry.first.c_str());
        // emplace does nothing for a name that is already present, which is what keeps the first
        // value: stored a=1, a=2 gives a=1. Text that yields no valid name is passed over.
        if (name.IsValid())
            map.emplace(name, convert(entry.second));
    }
}

// Both key layouts end up in one list of text and value pairs, so the caller fills its maps the
// same way for old and new sheets. Entries keep their stream order, on which FillMap relies for
// repeated names.
template <class TransferFunction, class V>
void ReadNamedMap(TransferFunction& transfer, const char* field, std::vector<std::pair<core::string, V>>& out,
                  bool oldKeys)
{
    if (oldKeys)
    {
        OldPairs<V> pairs;
        transfer.Transfer(pairs, field);
        for (auto& p : pairs)
            out.emplace_back(p.first.name, p.second);
    }
    else
    {
        NamedPairs<V> pairs;
        transfer.Transfer(pairs, field);
        for (auto& p : pairs)
            out.emplace_back(p.first, p.second);
    }
}

// Moves only the instance id of the texture across, so converting does not resolve the texture.
// FromStored does the reverse.
StoredTexEnv ToStored(const DazazTexEnv& env)
{
    StoredTexEnv stored;
    stored.m_Texture.SetInstanceID(env.m_Texture.GetInstanceID());
    stored.m_Scale = {env.m_Scale[0], env.m_Scale[1]};
    stored.m_Offset = {env.m_Offset[0], env.m_Offset[1]};
    return stored;
}

DazazTexEnv FromStored(const StoredTexEnv& stored)
{
    DazazTexEnv env;
    env.m_Texture.SetInstanceID(stored.m_Texture.GetInstanceID());
    env.m_Scale[0] = stored.m_Scale.x;
    env.m_Scale[1] = stored.m_Scale.y;
    env.m_Offset[0] = stored.m_Offset.x;
    env.m_Offset[1] = stored.m_Offset.y;
    return env;
}

// The saved maps as stored: keyed by property name, written in name order.
struct StoredSheet
{
    static const char* GetTypeString() { return "DazazPropertySheet"; }
    template <class T> void Transfer(T& t)
    {
        // Version 3 stores a key as a plain string, while sheets up to version 2 wrap it in a
        // record with a name field. The stored version therefore has to be known before the first
        // map is read.
        t.SetVersion(3);
        if constexpr (T::kIsReading)
        {
            const bool oldKeys = t.IsStoredVersionAtMost(2);
            std::vector<std::pair<core::string, StoredTexEnv>> texEnvs;
            std::vector<std::pair<core::string, float>> floats;
            std::vector<std::pair<core::string, StoredColor>> colors;
            ReadNamedMap(t, "m_TexEnvs", texEnvs, oldKeys);
            ReadNamedMap(t, "m_Floats", floats, oldKeys);
            ReadNamedMap(t, "m_Colors", colors, oldKeys);
            FillMap(saved->m_TexEnvs, texEnvs, FromStored);
            FillMap(saved->m_Floats, floats, [](float f) { return f; });
            FillMap(saved->m_Colors, colors, [](const StoredColor& c) { return ColorRGBA(c.r, c.g, c.b, c.a); });
        }
        else
        {
            // The entries are listed in name order, so what is written does not depend on the ids
            // the names happen to have.
            NamedPairs<StoredTexEnv> texEnvs;
            for (const auto& e : saved->ListTexEnvsByName())
                texEnvs.push_back({core::string(e.first.GetName()), ToStored(e.second)});
            NamedPairs<float> floats;
            for (const auto& e : saved->ListFloatsByName())
                floats.push_back({core::string(e.first.GetName()), e.second});
            NamedPairs<StoredColor> colors;
            for (const auto& e : saved->ListColorsByName())
                colors.push_back(
                    {core::string(e.first.GetName()), StoredColor{e.second.r, e.second.g, e.second.b, e.second.a}});
            t.Transfer(texEnvs, "m_TexEnvs");
            t.Transfer(floats, "m_Floats");
            t.Transfer(colors, "m_Colors");
        }
    }
    // Not owned: points at the material's own maps for the length of one transfer.
    DazazPropertySheet* saved;
};

// Set through SetProceduralCopyFunction. While it is null, a procedural material is copied as a
// plain Material.
Material* (*gProceduralCopy)(Material& source) = nullptr;

// A new, awake material of the source's kind: procedural materials come
// from their own copy operation.
Material* NewMaterialLike(Material& source)
{
    const TypeRecord* type = source.GetTypeRecord();
    if (gProceduralCopy != nullptr && type != nullptr && type->className != nullptr &&
        std::strcmp(type->className, "ProceduralMaterial") == 0)
        return gProceduralCopy(source);
    Material* material =
        static_cast<Material*>(Object::CreateByType(Material::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    // Reset and AwakeAfterLoad both make sure that the shared record exists, so callers may use
    // m_SharedData of the new material at once.
    material->Reset();
    material->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    return material;
}
} // namespace material_detail

// ---- shared record ----

SharedMaterialData::SharedMaterialData() : properties(kMemMaterial), disabledPasses(kMemMaterial) {}

// The base is default-constructed, so the copy starts with a reference count of its own and not
// the source's. Only the three low flag bits are carried over. ownerMaterial still names the
// source's owner; a caller that makes the copy for another material has to set it.
SharedMaterialData::SharedMaterialData(const SharedMaterialData& source)
    : ThreadSharedObject(), shader(source.shader), properties(kMemMaterial, source.properties),
      keywords(source.keywords), constantKey(source.constantKey), stateKey(source.stateKey),
      flags(UInt8(source.flags & 7)), ownerMaterial(source.ownerMaterial), disabledPasses(source.disabledPasses),
      overrideTags(source.overrideTags)
{
}

// Binary search, so overrideTags must stay sorted by tag id. Gives 0 when the tag has no override,
// on which GetTag goes on to ask the shader.
ShaderTagID SharedMaterialData::FindOverrideTag(ShaderTagID tag) const
{
    auto it = std::lower_bound(overrideTags.begin(), overrideTags.end(), tag,
                               [](const std::pair<ShaderTagID, ShaderTagID>& p, ShaderTagID t) { return p.first < t; });
    return it != overrideTags.end() && it->first == tag ? it->second : 0;
}

// Inserts at the lower bound, which keeps the list sorted and each tag in it once. With tags 2 and
// 9 held, setting 5 puts it between them, and setting 9 again only replaces its value.
void SharedMaterialData::SetOverrideTagValue(ShaderTagID tag, ShaderTagID value)
{
    auto it = std::lower_bound(overrideTags.begin(), overrideTags.end(), tag,
                               [](const std::pair<ShaderTagID, ShaderTagID>& p, ShaderTagID t) { return p.first < t; });
    if (it != overrideTags.end() && it->first == tag)
        it->second = value;
    else
        overrideTags.insert(it, std::make_pair(tag, value));
}

// Erasing leaves the others in order; a tag without an override changes nothing.
void SharedMaterialData::RemoveOverrideTag(ShaderTagID tag)
{
    auto it = std::lower_bound(overrideTags.begin(), overrideTags.end(), tag,
                               [](const std::pair<ShaderTagID, ShaderTagID>& p, ShaderTagID t) { return p.first < t; });
    if (it != overrideTags.end() && it->first == tag)
        overrideTags.erase(it);
}

// Works from the snapshot alone: later changes to the material go to a new record and do not show
// here. The snapshot's keys are used as they stand and are not refreshed. A null pass gives -1, as
// a refused SetPass does.
int ApplyMaterialPassFromSnapshot(SharedMaterialData& snapshot, ShaderPassContext& context, Shader* shader,
                                  ShaderForm::Pass* pass, int passIndex, GrabPassCache* grabTarget,
                                  ShaderForm::SubProgram** result)
{
    if (pass == nullptr)
        return -1;
    return material_detail::ApplyPassWithKeywords(pass, snapshot, context, shader, passIndex, grabTarget, result);
}

// ---- life ----

Material::Material(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_ShaderKeywords(kMemString)
{
}

// CleanupBeforeDestroy may have released the record already and set the pointer to null; the check
// keeps the reference from being released twice.
Material::~Material()
{
    if (m_SharedData != nullptr)
        ThreadSharedObject::Release(m_SharedData, kMemMaterial);
    m_SharedData = nullptr;
}

void Material::InitializeClass()
{
    // Class set-up may run again (a restarted world): one registration only.
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.engineGraphicsInitialized.Unregister(&material_detail::CreateDefaultMaterialWithGraphics);
    callbacks.engineGraphicsInitialized.Register(&material_detail::CreateDefaultMaterialWithGraphics);
}

// Drops the callback and the three cached references, so a later request makes the defaults anew.
// The materials themselves are not destroyed here.
void Material::CleanupClass()
{
    GetGlobalCallbacks().engineGraphicsInitialized.Unregister(&material_detail::CreateDefaultMaterialWithGraphics);
    material_detail::gDefaultMaterial = PPtr<Material>();
    material_detail::gDefaultStandardMaterial = PPtr<Material>();
    material_detail::gDefaultStencilWriteMaterial = PPtr<Material>();
}

Material* Material::GetDefaultMaterial()
{
    // Asked before graphics start (or after it was destroyed): made now
    // rather than leaving renderers without one.
    Material* material = material_detail::gDefaultMaterial.Get();
    return material != nullptr ? material : material_detail::MakeDefaultMaterial();
}

Material* Material::GetDefaultStandardMaterial()
{
    return material_detail::DefaultMaterialOfShader(material_detail::gDefaultStandardMaterial, "Standard");
}

Material* Material::GetDefaultStencilWriteMaterial()
{
    return material_detail::DefaultMaterialOfShader(material_detail::gDefaultStencilWriteMaterial,
                                                    "Hidden/Internal-StencilWrite");
}

// Reset and AwakeAfterLoad run before the shader is set, so a build they do can only use the error
// shader. The shader is then stored and the sheet built again for it. With a null shader that
// build falls back to the error shader, if there is one, and no name is set here.
Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material =
        static_cast<Material*>(Object::CreateByType(GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    material->Reset();
    material->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    material->m_Shader = PPtr<Shader>(shader);
    material->MakeSharedDataUnique();
    material->m_SharedData->shader = shader;
    material->BuildProperties();
    return material;
}

void Material::SetProceduralCopyFunction(Material* (*copy)(Material& source))
{
    material_detail::gProceduralCopy = copy;
}

// The sheet is built from the source's saved values, whereas GetOrCreateOwnedInstance copies the
// source's whole shared record. The saved values have to be in before BuildProperties, which lays
// them over the shader's defaults. CopySettingsFromOther then brings what the saved maps do not
// hold, such as keywords, tags and the queue.
Material* Material::CreateMaterialCopy(Material& source, int hideFlags)
{
    Material* material = material_detail::NewMaterialLike(source);
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->MakeSharedDataUnique();
    material->m_SharedData->shader = source.m_Shader;
    material->m_SavedProperties.AddMissingFromSaved(source.m_SavedProperties);
    material->BuildProperties();
    material->CopySettingsFromOther(source);
    return material;
}

// Gives the owner a private copy. The copy carries the owner's id, so passing it in again returns
// it unchanged and makes no second one. A null material stands for the default standard material.
// Since the whole shared record is copied, values that exist only in the source's sheet come
// along.
Material* Material::GetOrCreateOwnedInstance(Material* material, Object& owner, int quietFlags)
{
    if (material == nullptr)
        material = GetDefaultStandardMaterial();
    if (material->m_OwnerID == owner.GetInstanceID())
        return material;
    // The message is left out while the world is playing or when bit 0 of quietFlags is set; the
    // copy is made in either case.
    if ((quietFlags & 1) == 0 && !IsWorldPlaying())
        ErrorString("Instantiating material due to calling renderer.material during edit mode. This will leak "
                    "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                    int(owner.GetInstanceID()));
    // The source's record is copied below, so it has to exist and be built by then.
    material->EnsurePropertiesReady();
    Material* copy = material_detail::NewMaterialLike(*material);
    copy->SetName((core::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_OwnerID = owner.GetInstanceID();
    // NewMaterialLike gave the copy a record of its own. It is released before the pointer is
    // overwritten, or that reference would leak.
    ThreadSharedObject::Release(copy->m_SharedData, kMemMaterial);
    copy->m_SharedData = RequireAllocation(NewWithLabel<SharedMaterialData>(kMemMaterial, *material->m_SharedData),
                                           "shared material data");
    // The copied record still names the source material as its owner.
    copy->m_SharedData->ownerMaterial = copy->GetInstanceID();
    copy->CopySettingsFromOther(*material);
    copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}

void Material::EnsureSharedData()
{
    if (m_SharedData == nullptr)
        m_SharedData = RequireAllocation(NewWithLabel<SharedMaterialData>(kMemMaterial), "shared material data");
}

// To be called before writing to the record. A count of one means that only this material holds
// it, and it can be written in place. With one snapshot out the count is two: the record is
// copied, this material's reference to the old one is released, and the snapshot keeps its values.
// References into m_SharedData taken before the call may no longer belong to this material after
// it.
void Material::MakeSharedDataUnique()
{
    EnsureSharedData();
    if (m_SharedData->GetRefCount() == 1)
        return;
    SharedMaterialData* copy =
        RequireAllocation(NewWithLabel<SharedMaterialData>(kMemMaterial, *m_SharedData), "shared material data");
    ThreadSharedObject::Release(m_SharedData, kMemMaterial);
    m_SharedData = copy;
}

void Material::Reset()
{
    Super::Reset();
    ResetWithShader(m_Shader);
}

// Empties the sheet and the saved maps, so the build at the end starts from the shader's defaults
// alone. Clearing kPropertiesBuilt matters for the early return: the emptied sheet must not pass
// for a built one.
void Material::ResetWithShader(Shader* shader)
{
    MakeSharedDataUnique();
    m_SharedData->properties.Clear(false);
    m_SharedData->flags &= ~SharedMaterialData::kPropertiesBuilt;
    m_SavedProperties.m_TexEnvs.clear();
    m_SavedProperties.m_Floats.clear();
    m_SavedProperties.m_Colors.clear();
    m_SharedData->shader = shader;
    if (shader == nullptr && Shader::GetErrorShader() == nullptr)
        return;
    m_EnableInstancingVariants = false;
    m_DoubleSidedGI = false;
    ResetShaderDependentState();
}

// A stored colour or number that is not finite would reach every pixel the
// material draws: the entry is dropped, so the shader's default fills it.
// A texture's scale and offset take the identity placement.
void Material::CheckConsistency()
{
    Super::CheckConsistency();
    const StoredValueSite site(*this);
    const StoredValueContract finite = StoredValueContract::Finite();
    for (auto it = m_SavedProperties.m_Floats.begin(); it != m_SavedProperties.m_Floats.end();)
    {
        if (finite.Holds(it->second))
        {
            ++it;
            continue;
        }
        StoredValueCheck::Refuse(site, FormatString("m_SavedProperties.m_Floats[%s]", it->first.GetName()).c_str(),
                                 FormatString("%g is not finite; the shader's default is used", double(it->second)));
        // erase returns the next entry, so the iterator is not advanced here. The dropped name
        // then counts as missing, and BuildProperties adds the shader's default for it to the
        // saved map.
        it = m_SavedProperties.m_Floats.erase(it);
    }
    for (auto it = m_SavedProperties.m_Colors.begin(); it != m_SavedProperties.m_Colors.end();)
    {
        const ColorRGBA& c = it->second;
        // One bad component drops the whole colour: (1, NaN, 0, 1) is not repaired to some other
        // colour.
        if (finite.Holds(c.r) && finite.Holds(c.g) && finite.Holds(c.b) && finite.Holds(c.a))
        {
            ++it;
            continue;
        }
        StoredValueCheck::Refuse(site, FormatString("m_SavedProperties.m_Colors[%s]", it->first.GetName()).c_str(),
                                 FormatString("(%g, %g, %g, %g) is not finite; the shader's default is used",
                                              double(c.r), double(c.g), double(c.b), double(c.a)));
        it = m_SavedProperties.m_Colors.erase(it);
    }
    const float identityScale[2] = {1, 1};
    const float identityOffset[2] = {0, 0};
    // Texture entries are checked in place and stay in the map, because dropping one would lose
    // its texture reference as well.
    for (auto& [name, env] : m_SavedProperties.m_TexEnvs)
    {
        StoredValueCheck::CheckComponents(
            site, FormatString("m_SavedProperties.m_TexEnvs[%s].m_Scale", name.GetName()).c_str(), env.m_Scale, 2,
            finite, identityScale);
        StoredValueCheck::CheckComponents(
            site, FormatString("m_SavedProperties.m_TexEnvs[%s].m_Offset", name.GetName()).c_str(), env.m_Offset, 2,
            finite, identityOffset);
    }
}

// Turns the loaded fields into the working record. The keywords are parsed before BuildProperties,
// because that ends in UpdateStateKeys, which hashes them. The sheet is cleared and marked unbuilt
// first, so if no shader can be resolved yet, nothing from before the load is taken for current.
void Material::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    MakeSharedDataUnique();
    ParseKeywordsInto(m_ShaderKeywords, m_SharedData->keywords);
    m_SharedData->properties.Clear(false);
    m_SharedData->flags &= ~SharedMaterialData::kPropertiesBuilt;
    // The record's flag is not serialized itself and has to follow the loaded member, in both
    // directions.
    if (m_EnableInstancingVariants)
        m_SharedData->flags |= SharedMaterialData::kInstancingEnabled;
    else
        m_SharedData->flags &= ~SharedMaterialData::kInstancingEnabled;
    BuildProperties();
}

void Material::CleanupBeforeDestroy()
{
    if (m_SharedData != nullptr)
    {
        // Only this material's copy loses the flag: a snapshot keeps its own.
        if (m_SharedData->GetRefCount() == 1)
            m_SharedData->flags &= ~SharedMaterialData::kPropertiesBuilt;
        ThreadSharedObject::Release(m_SharedData, kMemMaterial);
        m_SharedData = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

// Counts reserved capacity and not used length, and only for a built sheet: room for 10 names adds
// 40 bytes. The saved maps are not added here.
size_t Material::GetExtraMemorySize() const
{
    size_t size = Super::GetExtraMemorySize();
    if (m_SharedData != nullptr && (m_SharedData->flags & SharedMaterialData::kPropertiesBuilt) != 0)
    {
        const ShaderPropertySheet& sheet = m_SharedData->properties;
        size += sheet.GetValues().capacity() + sheet.GetNames().capacity() * sizeof(SInt32) +
                sheet.GetDescriptors().capacity() * sizeof(UInt32) + sizeof(ShaderPropertySheet);
    }
    return size;
}

// Empties the sheet but not the saved maps. The next EnsurePropertiesReady finds it unbuilt and
// fills it again from the shader's defaults and the saved values; values that were set only in the
// sheet do not come back.
void Material::ClearProperties()
{
    MakeSharedDataUnique();
    m_SharedData->properties.Clear(false);
    m_SharedData->flags &= ~SharedMaterialData::kPropertiesBuilt;
}

// ---- shader, queue, passes ----

Shader* Material::GetShader() const
{
    // Resolves the reference at each call and falls back to the error shader. The result can still
    // be null, which RuntimeOf accepts. Code that must know the material's own shader reads
    // m_Shader instead.
    Shader* shader = m_Shader;
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

// The saved maps are kept, so a value whose name the new shader also uses carries over, and the
// build adds the new shader's defaults for the names that are missing. The custom queue and the
// RenderType override are lost.
void Material::SetShader(Shader* shader)
{
    m_Shader = PPtr<Shader>(shader);
    ResetShaderDependentState();
}

// A queue of -1 hands the choice back to the shader and a tag value of 0 removes the RenderType
// override, so neither keeps a setting made for the former shader. The keywords are parsed from
// the stored text before the build hashes them.
void Material::ResetShaderDependentState()
{
    m_CustomRenderQueue = -1;
    SetOverrideTag(GetShaderTagID("RenderType"), 0);
    MakeSharedDataUnique();
    ParseKeywordsInto(m_ShaderKeywords, m_SharedData->keywords);
    BuildProperties();
}

// A custom queue of 0 or more wins; a negative one means that the shader decides.
int Material::GetRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const ShaderForm::RuntimeShader* runtime = material_detail::RuntimeOf(GetShader());
    // Neither shader nor error shader: the geometry queue.
    return runtime != nullptr ? runtime->m_RenderQueue : 2000;
}

// Counts the passes of the shader in use, so a material whose own shader cannot be resolved
// reports those of the error shader.
int Material::GetPassCount() const
{
    const ShaderForm::SubShader* sub = material_detail::ActiveSubShader(GetShader());
    return sub != nullptr ? int(sub->m_Passes.size()) : 0;
}

// Both refusals report an error and give an empty string. Valid indices run from 0 to count - 1:
// with two passes, index 2 is refused.
core::string Material::GetPassName(int passIndex) const
{
    const ShaderForm::SubShader* sub = material_detail::ActiveSubShader(GetShader());
    if (sub == nullptr)
    {
        ErrorString(
            FormatString("Trying to access pass %d, but material '%s' has no shader.", passIndex, GetName()).c_str(),
            int(GetInstanceID()));
        return core::string();
    }
    const int count = int(sub->m_Passes.size());
    if (passIndex < 0 || passIndex >= count)
    {
        ErrorString(
            FormatString("Trying to access pass %d, but material '%s' has only %d passes.", passIndex, GetName(), count)
                .c_str(),
            int(GetInstanceID()));
        return core::string();
    }
    return sub->m_Passes[size_t(passIndex)]->m_Name;
}

// Gives the first pass with exactly this name, compared with case, or -1. An error is reported
// only when there is no runtime shader; one without an active sub-shader gives -1 quietly, like a
// name that is not found.
int Material::FindPass(const char* name) const
{
    const ShaderForm::SubShader* sub = material_detail::ActiveSubShader(GetShader());
    if (sub == nullptr)
    {
        if (material_detail::RuntimeOf(GetShader()) == nullptr)
            ErrorString(
                FormatString("Trying to find pass %s, but material '%s' has no shader.", name, GetName()).c_str(),
                int(GetInstanceID()));
        return -1;
    }
    for (size_t i = 0; i < sub->m_Passes.size(); ++i)
        if (std::strcmp(sub->m_Passes[i]->m_Name.c_str(), name) == 0)
            return int(i);
    return -1;
}

// Applies a pass of the given sub-shader, which need not be the active one, and returns the mask
// from ApplyPass or -1. The indices are checked before the sheet is made ready, so a refused call
// changes nothing in the material.
int Material::SetPass(int passIndex, ShaderPassContext& context, int subShaderIndex)
{
    Shader* shader = GetShader();
    ShaderForm::RuntimeShader* runtime = material_detail::RuntimeOf(shader);
    // Out-of-range indices and a missing shader apply nothing.
    if (runtime == nullptr || subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
        return -1;
    ShaderForm::SubShader& sub = runtime->GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= int(sub.m_Passes.size()))
        return -1;
    EnsurePropertiesReady();
    // Setters only raise the stale flag. The keys are worked out once here, however many
    // properties changed since the last use.
    if (m_SharedData->flags & SharedMaterialData::kStateStale)
        UpdateStateKeys();
    return material_detail::ApplyPassWithKeywords(sub.m_Passes[size_t(passIndex)], *m_SharedData, context, shader,
                                                  passIndex, nullptr, nullptr);
}

// One record for the whole process, made at the first call and overwritten by each SetPassChecked
// that gets past its index check.
ScriptSetPassRecord& GetScriptSetPassRecord()
{
    static ScriptSetPassRecord record;
    return record;
}

// Takes the pass from the active sub-shader and applies it in the global context. The script
// record gets the id of the material's own shader, even when the error shader was the one applied.
// If SetPass refuses, the record's channels become -1; a bad index leaves the record as it was.
bool Material::SetPassChecked(int passIndex)
{
    if (passIndex < 0 || passIndex >= GetPassCount())
        return false;
    const int channels = SetPass(passIndex, ShaderPassContext::GetGlobal(),
                                 material_detail::ActiveSubShader(GetShader()) != nullptr
                                     ? GetShader()->GetRuntimeShader()->m_ActiveSubShader
                                     : 0);
    ScriptSetPassRecord& record = GetScriptSetPassRecord();
    record.shader = m_Shader.GetInstanceID();
    record.channels = channels;
    return channels != -1;
}

// ---- building ----

bool Material::PropertiesReady() const
{
    // Records built for the error shader while the material's own shader
    // could not be resolved yet (a scene's materials may wake before their
    // shader is reachable) are rebuilt once it is.
    return m_SharedData != nullptr && (m_SharedData->flags & SharedMaterialData::kPropertiesBuilt) != 0 &&
           m_SharedData->shader != nullptr && m_SharedData->shader == GetShader();
}

// Call this before reading or writing the sheet. Afterwards m_SharedData is not null, but the
// sheet can still be unbuilt when neither the material's shader nor the error shader has a runtime
// shader. A build may replace the record, so m_SharedData has to be read after the call.
void Material::EnsurePropertiesReady()
{
    EnsureSharedData();
    if (!PropertiesReady())
        BuildProperties();
}

// The order decides which value wins. The defaults fill the sheet, names that the saved maps lack
// are added to them from the defaults, and the saved values are then written over the sheet. A
// default of 1 with a saved 0.5 ends as 0.5 in both places; without a saved entry both hold 1.
void Material::BuildProperties()
{
    Shader* shader = GetShader();
    ShaderForm::RuntimeShader* runtime = material_detail::RuntimeOf(shader);
    // Nothing to build from: the record is left as it is, and a later EnsurePropertiesReady tries
    // again while PropertiesReady says no.
    if (runtime == nullptr)
        return;
    MakeSharedDataUnique();
    ShaderPropertySheet& sheet = m_SharedData->properties;
    if (runtime->m_DefaultProperties != nullptr)
    {
        sheet.CopyFrom(*runtime->m_DefaultProperties);
        m_SavedProperties.AddMissingFromSheet(*runtime->m_DefaultProperties);
    }
    else
        sheet.Clear(false);
    m_SavedProperties.ApplyToSheet(sheet);
    // The shader really used, which may be the error shader; PropertiesReady compares this pointer
    // with GetShader().
    m_SharedData->shader = shader;
    m_SharedData->flags |= SharedMaterialData::kPropertiesBuilt;
    m_SharedData->ownerMaterial = GetInstanceID();
    // Comes last, as it reads the sheet, the keywords and the built flag set above.
    UpdateStateKeys();
}

// constantKey hashes the programs of the shadow caster pass under the material's keywords and
// properties; stateKey comes from the values of the shader's state properties. Both start at 0 and
// stay 0 when the material's own shader has no runtime shader, so the error shader gives no keys,
// or when the sheet is unbuilt. Without a caster pass only constantKey stays 0.
void Material::UpdateStateKeys()
{
    MakeSharedDataUnique();
    m_SharedData->flags &= ~SharedMaterialData::kStateStale;
    m_SharedData->constantKey = 0;
    m_SharedData->stateKey = 0;
    Shader* shader = m_Shader;
    ShaderForm::RuntimeShader* runtime = material_detail::RuntimeOf(shader);
    if (runtime == nullptr || (m_SharedData->flags & SharedMaterialData::kPropertiesBuilt) == 0)
        return;
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    int casterIndex = 0;
    if (ShaderForm::Pass* caster = shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex(), casterIndex))
        m_SharedData->constantKey = SInt32(
            ShaderForm::ComputePassProgramsHash(*caster, m_SharedData->keywords, &m_SharedData->properties, global));
    m_SharedData->stateKey =
        SInt32(ShaderForm::ComputeStateKey(runtime->m_StatePropertyIDs, &m_SharedData->properties, global.properties));
    // Readies the state objects under the new key; ApplyPassWithKeywords later hands the same key
    // to the pass.
    ShaderForm::PrepareStateObjectsForKey(*runtime, m_SharedData->stateKey, &m_SharedData->properties,
                                          global.properties);
}

// Called by the setters once the sheet is written. Raises kStateStale only if the property can
// alter one of the two keys: it is used by the shadow caster pass or is among the shader's state
// properties. Other changes leave the keys valid and spare the hashing. An unbuilt record needs no
// mark, since the build works out the keys.
void Material::PropertyChanged(FastPropertyName name)
{
    // Built properties remember the shader they were built from, which
    // spares a lookup by id on every change while it is still this one's.
    Shader* shader = m_SharedData != nullptr && m_SharedData->shader != nullptr &&
                             m_SharedData->shader->GetInstanceID() == m_Shader.GetInstanceID()
                         ? m_SharedData->shader
                         : m_Shader.Get();
    ShaderForm::RuntimeShader* runtime = material_detail::RuntimeOf(shader);
    if (runtime == nullptr || (m_SharedData->flags & SharedMaterialData::kPropertiesBuilt) == 0)
        return;
    MakeSharedDataUnique();
    m_SharedData->shader = shader;
    bool stale = false;
    int casterIndex = 0;
    if (ShaderForm::Pass* caster = shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex(), casterIndex))
        stale = ShaderForm::HasUsedPropertyID(caster->m_UsedPropertyIDs, name.index);
    if (!stale)
        stale = std::find(runtime->m_StatePropertyIDs.begin(), runtime->m_StatePropertyIDs.end(), name.index) !=
                runtime->m_StatePropertyIDs.end();
    if (stale)
        m_SharedData->flags |= SharedMaterialData::kStateStale;
}

// ---- properties ----

const ShaderPropertySheet& Material::GetProperties()
{
    EnsurePropertiesReady();
    return m_SharedData->properties;
}

// Shows the pattern of the setters: change the saved entry if there is one, make the sheet ready
// and the record unique, write the sheet, then call PropertyChanged. The sheet is made ready
// before the write, because a build coming afterwards would copy the defaults over the new value.
// A name without a saved entry is changed in the sheet alone.
void Material::SetFloat(FastPropertyName name, float value)
{
    auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    EnsurePropertiesReady();
    MakeSharedDataUnique();
    m_SharedData->properties.SetFloat(name, value, 0);
    PropertyChanged(name);
}

// A colour is held in two forms, as a ColorRGBA in the saved map and as a vector in the sheet.
// SetVector therefore does the second half, and GetColor reads through GetVector.
void Material::SetColor(FastPropertyName name, const ColorRGBA& color)
{
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    SetVector(name, Vector4f(color.GetPtr()));
}

// Components run from 0 to 3. Any other index is dropped at the start, as it would reach past the
// four of the saved colour.
void Material::SetColorComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second[component] = value;
    EnsurePropertiesReady();
    MakeSharedDataUnique();
    m_SharedData->properties.SetVectorComponent(name, component, Vector4f(0, 0, 0, 0), 0, value);
    PropertyChanged(name);
}

// SetColor changes the saved colour first and then comes here; a direct call changes the sheet and
// no saved entry.
void Material::SetVector(FastPropertyName name, const Vector4f& value)
{
    EnsurePropertiesReady();
    MakeSharedDataUnique();
    m_SharedData->properties.SetVector(name, value, 0);
    PropertyChanged(name);
}

// The saved form has maps for textures, floats and colours, none for matrices. A matrix lives in
// the sheet alone and is replaced by what the shader's defaults hold at the next build. The same
// goes for the arrays and buffers below.
void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    EnsurePropertiesReady();
    MakeSharedDataUnique();
    m_SharedData->properties.SetMatrix(name, value, 0);
    PropertyChanged(name);
}

void Material::SetFloatArray(FastPropertyName name, const float* values, int count)
{
    EnsurePropertiesReady();
    MakeSharedDataUnique();
    m_SharedData->properties.SetArray(name, kShaderPropFloat, values, count);
    PropertyChanged(name);
}

void Material::SetVectorArray(FastPropertyName name, const Vector4f* values, int count)
{
    EnsurePropertiesReady();
    MakeSharedDataUnique();
    m_SharedData->properties.SetArray(name, kShaderPropVector, values, count);
    PropertyChanged(name);
}

void Material::SetMatrixArray(FastPropertyName name, const Matrix4x4f* values, int count)
{
    EnsurePropertiesReady();
    MakeSharedDataUnique();
    m_SharedData->properties.SetArray(name, kShaderPropMatrix, values, count);
    PropertyChanged(name);
}

void Material::SetBuffer(FastPropertyName name, SInt32 handle)
{
    EnsurePropertiesReady();
    MakeSharedDataUnique();
    m_SharedData->properties.SetBuffer(name, handle, 0);
    PropertyChanged(name);
}

// The id goes into the saved entry at once, with kInstanceIDNone for a null texture. The sheet is
// written only when the material's own shader has a runtime shader; otherwise the saved entry
// brings the texture in at a later build.
void Material::SetTexture(FastPropertyName name, Object* texture)
{
    const InstanceID id = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture.SetInstanceID(id);
    if (material_detail::RuntimeOf(m_Shader) != nullptr)
    {
        EnsurePropertiesReady();
        MakeSharedDataUnique();
        m_SharedData->properties.SetTexture(name, ResolveSavedTexture(id));
    }
    EnsureSharedData();
    PropertyChanged(name);
}

// Scale and offset are changed separately from the texture reference, which this leaves alone in
// the saved entry.
void Material::SetTextureScaleAndOffset(FastPropertyName name, const float scale[2], const float offset[2])
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale[0] = scale[0];
        saved->second.m_Scale[1] = scale[1];
        saved->second.m_Offset[0] = offset[0];
        saved->second.m_Offset[1] = offset[1];
    }
    EnsurePropertiesReady();
    MakeSharedDataUnique();
    m_SharedData->properties.SetTextureScaleOffset(name, scale, offset);
    PropertyChanged(name);
}

// The components count scale x, scale y, offset x, offset y. Values 0 and 1 pick m_Scale, 2 and 3
// pick m_Offset, and the low bit picks x or y: component 3 writes m_Offset[1]. An index outside 0
// to 3 is ignored.
void Material::SetTextureScaleAndOffsetComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        (component < 2 ? saved->second.m_Scale : saved->second.m_Offset)[component & 1] = value;
    EnsurePropertiesReady();
    MakeSharedDataUnique();
    m_SharedData->properties.SetTextureScaleOffsetComponent(name, component, value);
    PropertyChanged(name);
}

// A name that the sheet does not hold as a float gives 0, which a caller cannot tell from a stored
// 0; HasProperty shows whether the name is there.
float Material::GetFloat(FastPropertyName name)
{
    EnsurePropertiesReady();
    const ShaderPropertySheet& sheet = m_SharedData->properties;
    const int position = sheet.FindPropertyIndex(name, kShaderPropFloat);
    return position >= 0 ? sheet.GetGammaFloat(position) : 0.0f;
}

Vector4f Material::GetVector(FastPropertyName name)
{
    EnsurePropertiesReady();
    const ShaderPropertySheet& sheet = m_SharedData->properties;
    const int position = sheet.FindPropertyIndex(name, kShaderPropVector);
    return position >= 0 ? sheet.GetGammaVector(position) : Vector4f(0, 0, 0, 0);
}

// A missing colour comes back as (0, 0, 0, 0), the fallback of GetVector, so its alpha is 0 too.
ColorRGBA Material::GetColor(FastPropertyName name)
{
    const Vector4f v = GetVector(name);
    return ColorRGBA(v.x, v.y, v.z, v.w);
}

// A name with no matrix gives the identity, where GetFloat and GetVector give zero.
Matrix4x4f Material::GetMatrix(FastPropertyName name)
{
    EnsurePropertiesReady();
    const ShaderPropertySheet& sheet = m_SharedData->properties;
    const int position = sheet.FindPropertyIndex(name, kShaderPropMatrix);
    if (position < 0)
        return Matrix4x4f::identity;
    Matrix4x4f m;
    std::memcpy(m.m_Data, sheet.GetValueAt(position), sizeof(m.m_Data));
    return m;
}

// Answers from the saved map alone, so the method can be const: the sheet is neither built nor
// read. A name without a saved entry gives null.
Object* Material::GetTexture(FastPropertyName name) const
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Texture.Get() : nullptr;
}

// Returns scale x, scale y, offset x, offset y. The sheet is asked first, then the saved map for a
// texture that the sheet does not know, and the identity placement (1, 1, 0, 0) comes last.
Vector4f Material::GetTextureScaleAndOffset(FastPropertyName name)
{
    EnsurePropertiesReady();
    const ShaderPropertySheet& sheet = m_SharedData->properties;
    const int offset = sheet.FindTextureOffset(name);
    if (offset >= 0)
    {
        const ShaderTextureRecord* record = sheet.GetTextureRecordAt(offset);
        // scaleOffsetIndex counts from the start of the sheet's vectors: with the vector range
        // beginning at position 5, an index of 2 reads position 7. A negative index means that no
        // vector holds the placement, and the identity is returned.
        if (record != nullptr && record->scaleOffsetIndex >= 0)
            return sheet.GetVector(sheet.GetRangeBegin(kShaderPropVector) + record->scaleOffsetIndex);
        return Vector4f(1, 1, 0, 0);
    }
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return Vector4f(saved->second.m_Scale[0], saved->second.m_Scale[1], saved->second.m_Offset[0],
                        saved->second.m_Offset[1]);
    return Vector4f(1, 1, 0, 0);
}

bool Material::HasProperty(FastPropertyName name)
{
    EnsurePropertiesReady();
    return m_SharedData->properties.HasProperty(name);
}

// The material keeps its own shader. The saved maps are taken over first, because
// CopySettingsFromOther may find that the sheet was not built for this shader and rebuild it, and
// that build has to start from the source's values.
void Material::CopyPropertiesFromMaterial(Material& source)
{
    m_SavedProperties = source.m_SavedProperties;
    source.EnsurePropertiesReady();
    MakeSharedDataUnique();
    m_SharedData->properties.CopyFrom(source.m_SharedData->properties);
    m_SharedData->flags |= SharedMaterialData::kPropertiesBuilt;
    CopySettingsFromOther(source);
    // Has to come after CopySettingsFromOther: a rebuild in there clears the stale flag before the
    // source's keywords are copied in, and the keys would then belong to the old keywords.
    m_SharedData->flags |= SharedMaterialData::kStateStale;
}

// Blends in the sheet alone; the saved maps keep their values. All three materials are made ready
// first, so that the temporary copies are taken from built sheets.
void Material::Lerp(Material& start, Material& end, float t)
{
    start.EnsurePropertiesReady();
    end.EnsurePropertiesReady();
    EnsurePropertiesReady();
    MakeSharedDataUnique();
    // Copies: start or end may be this material, whose sheet is written.
    const ShaderPropertySheet from(kMemTempAlloc, start.m_SharedData->properties);
    const ShaderPropertySheet to(kMemTempAlloc, end.m_SharedData->properties);
    m_SharedData->properties.Lerp(from, to, t);
    // Each float and vector of the start sheet is treated as changed, since the blend may have
    // written it; PropertyChanged then finds out whether the keys go stale.
    for (const ShaderPropertyType type : {kShaderPropFloat, kShaderPropVector})
        for (int p = from.GetRangeBegin(type); p < from.GetRangeEnd(type); ++p)
        {
            FastPropertyName name;
            name.index = from.GetName(p);
            PropertyChanged(name);
        }
}

// Covers the id of the material's own shader, the keyword bits and the saved maps. A value that
// lives only in the sheet does not alter the result, nor do the queue, the tags or the disabled
// passes. Names enter by index and objects by instance id, not by text.
UInt32 Material::ComputeCRC()
{
    EnsureSharedData();
    UInt32 crc = CRC32Begin();
    const InstanceID shader = m_Shader.GetInstanceID();
    crc = CRC32Update(crc, &shader, 4);
    crc = CRC32Update(crc, m_SharedData->keywords.words, 32);
    for (const auto& e : m_SavedProperties.m_TexEnvs)
    {
        const InstanceID texture = e.second.m_Texture.GetInstanceID();
        crc = CRC32Update(crc, &e.first.index, 4);
        // The lengths are in bytes: 8 is the two floats of a scale or an offset, and 16 further
        // down the four of a colour.
        crc = CRC32Update(crc, e.second.m_Scale, 8);
        crc = CRC32Update(crc, e.second.m_Offset, 8);
        crc = CRC32Update(crc, &texture, 4);
    }
    for (const auto& e : m_SavedProperties.m_Floats)
    {
        crc = CRC32Update(crc, &e.first.index, 4);
        crc = CRC32Update(crc, &e.second, 4);
    }
    for (const auto& e : m_SavedProperties.m_Colors)
    {
        crc = CRC32Update(crc, &e.first.index, 4);
        crc = CRC32Update(crc, e.second.GetPtr(), 16);
    }
    return CRC32End(crc);
}

// Copies settings, not property values or the shader. The keyword text and the keyword set are
// taken together: AwakeAfterLoad and ResetShaderDependentState parse the text again, and a text
// left behind would bring the old set back.
void Material::CopySettingsFromOther(Material& source)
{
    EnsurePropertiesReady();
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_EnableInstancingVariants = source.m_EnableInstancingVariants;
    m_DoubleSidedGI = source.m_DoubleSidedGI;
    m_LightmapFlags = source.m_LightmapFlags;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    MakeSharedDataUnique();
    source.EnsureSharedData();
    m_SharedData->keywords = source.m_SharedData->keywords;
    m_SharedData->overrideTags = source.m_SharedData->overrideTags;
    m_SharedData->disabledPasses = source.m_SharedData->disabledPasses;
    // Only the instancing bit comes from the source. The other bits describe this material's own
    // sheet and keys, and taking them over could mark an unbuilt sheet as built.
    m_SharedData->flags = UInt8((m_SharedData->flags & ~SharedMaterialData::kInstancingEnabled) |
                                (source.m_SharedData->flags & SharedMaterialData::kInstancingEnabled));
}

// ---- keywords, tags, passes ----

void Material::ParseKeywordsInto(const core::string& text, ShaderKeywordSet& keywords) const
{
    // The set is emptied first, so the result holds just the keywords named in the text; an empty
    // text gives an empty set.
    keywords.Reset();
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end)
    {
        const char* space = static_cast<const char*>(std::memchr(p, ' ', size_t(end - p)));
        const char* stop = space != nullptr ? space : end;
        // Two spaces in a row leave an empty stretch between them, which must not be looked up as
        // a keyword.
        if (stop > p)
            keywords.Enable(GetShaderKeywordIndex(core::string(p, size_t(stop - p)).c_str()));
        // Steps over the space. After the last word stop equals end, so p moves past end and the
        // loop is over.
        p = stop + 1;
    }
}

// Found in index order and then sorted by text, so the result does not depend on which index a
// keyword was given. Without a record the list is empty.
std::vector<core::string> Material::GetShaderKeywords() const
{
    std::vector<core::string> names;
    if (m_SharedData == nullptr)
        return names;
    for (int i = 0; i < kMaxShaderKeywords; ++i)
        if (m_SharedData->keywords.IsEnabled(i))
            names.push_back(GetShaderKeywordName(i));
    std::sort(names.begin(), names.end(),
              [](const core::string& a, const core::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    return names;
}

// Makes the stored text follow the keyword set. With B and A enabled the text becomes A B; because
// the names are sorted, equal sets give equal text. The keys go stale because constantKey is
// hashed from the keywords.
void Material::UpdateKeywordString()
{
    core::string text(kMemString);
    for (const core::string& name : GetShaderKeywords())
    {
        if (!text.empty())
            text += " ";
        text += name;
    }
    m_ShaderKeywords = text;
    MakeSharedDataUnique();
    m_SharedData->flags |= SharedMaterialData::kStateStale;
}

// Leaves before UpdateKeywordString when the keyword is already on, so a repeated call does not
// make the keys stale. A name that gets no valid index is ignored.
void Material::EnableKeyword(const char* name)
{
    MakeSharedDataUnique();
    const ShaderKeyword index = GetShaderKeywordIndex(name);
    if (!IsValidShaderKeyword(index) || m_SharedData->keywords.IsEnabled(index))
        return;
    m_SharedData->keywords.Enable(index);
    UpdateKeywordString();
}

// Only a keyword that was on leads to a new text and stale keys.
void Material::DisableKeyword(const char* name)
{
    MakeSharedDataUnique();
    const ShaderKeyword index = GetShaderKeywordIndex(name);
    if (!m_SharedData->keywords.IsEnabled(index))
        return;
    m_SharedData->keywords.Disable(index);
    UpdateKeywordString();
}

bool Material::IsKeywordEnabled(const char* name) const
{
    const ShaderKeyword index = GetShaderKeywordIndex(name);
    return m_SharedData != nullptr && m_SharedData->keywords.IsEnabled(index);
}

// The joined text serves only to parse the names into a set; the stored string is rebuilt from
// that set by UpdateKeywordString. Repeated names therefore collapse into one, and a name with a
// space in it counts as two keywords.
void Material::SetShaderKeywords(const std::vector<core::string>& names)
{
    std::vector<core::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const core::string& a, const core::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    core::string text(kMemString);
    for (const core::string& name : sorted)
    {
        if (!text.empty())
            text += " ";
        text += name;
    }
    ShaderKeywordSet set;
    ParseKeywordsInto(text, set);
    SetKeywordSet(set);
}

// An equal set returns early and leaves the text and the keys as they are.
void Material::SetKeywordSet(const ShaderKeywordSet& keywords)
{
    MakeSharedDataUnique();
    if (keywords == m_SharedData->keywords)
        return;
    m_SharedData->keywords = keywords;
    UpdateKeywordString();
}

// A value of 0 or less removes the override and is not stored, which matches GetTag, where such a
// value means that there is none.
void Material::SetOverrideTag(ShaderTagID tag, ShaderTagID value)
{
    MakeSharedDataUnique();
    if (value <= 0)
        m_SharedData->RemoveOverrideTag(tag);
    else
        m_SharedData->SetOverrideTagValue(tag, value);
}

void Material::SetOverrideTag(const char* tag, const char* value)
{
    SetOverrideTag(GetShaderTagID(tag), GetShaderTagID(value));
}

// Asks the override first, then the material's own shader and not the error shader, and last uses
// defaultValue. At both lookups a value below 1 counts as not found.
core::string Material::GetTag(const char* tag, bool activeSubShaderOnly, const char* defaultValue) const
{
    const ShaderTagID id = GetShaderTagID(tag);
    ShaderTagID value = m_SharedData != nullptr ? m_SharedData->FindOverrideTag(id) : 0;
    if (value <= 0)
    {
        const ShaderForm::RuntimeShader* runtime = material_detail::RuntimeOf(m_Shader);
        value = runtime != nullptr ? runtime->GetTag(id, activeSubShaderOnly) : 0;
    }
    return value < 1 ? core::string(defaultValue) : GetShaderTagName(value);
}

void Material::SetShaderPassEnabled(const char* passTag, bool enabled)
{
    const ShaderTagID id = GetShaderTagID(passTag);
    MakeSharedDataUnique();
    dynamic_array<ShaderTagID>& passes = m_SharedData->disabledPasses;
    if (enabled)
    {
        // Goes through the whole list even after a match, since a loaded list may name the same
        // pass twice.
        for (size_t i = 0; i < passes.size();)
        {
            if (passes[i] == id)
            {
                // The last entry fills the gap and i stays where it is, so the moved entry is
                // tested too. Taking A out of A, B, C gives C, B, and C is tested next.
                passes[i] = passes.back();
                passes.pop_back();
            }
            else
                ++i;
        }
    }
    else if (std::find(passes.begin(), passes.end(), id) == passes.end())
        passes.push_back(id);
}

// The list names the passes that are off, so a tag that is not in it counts as enabled, as does
// any tag while there is no record.
bool Material::GetShaderPassEnabled(const char* passTag) const
{
    const ShaderTagID id = GetShaderTagID(passTag);
    return m_SharedData == nullptr ||
           std::find(m_SharedData->disabledPasses.begin(), m_SharedData->disabledPasses.end(), id) ==
               m_SharedData->disabledPasses.end();
}

// Member and flag must change together: the member is what gets serialized, the flag is what
// snapshots carry.
void Material::SetEnableInstancing(bool enable)
{
    m_EnableInstancingVariants = enable;
    MakeSharedDataUnique();
    if (enable)
        m_SharedData->flags |= SharedMaterialData::kInstancingEnabled;
    else
        m_SharedData->flags &= ~SharedMaterialData::kInstancingEnabled;
}

// ---- snapshots ----

SharedMaterialData* Material::AcquireSharedDataSnapshot()
{
    // Makes the record current before handing it out, then adds a reference that the caller has to
    // release. From then on the next setter finds a count above one and moves the material to a
    // copy, so the snapshot keeps the values of this moment.
    EnsurePropertiesReady();
    if (m_SharedData->flags & SharedMaterialData::kStateStale)
        UpdateStateKeys();
    m_SharedData->Retain();
    return m_SharedData;
}

// Builds and refreshes nothing: it gives null where AcquireSharedDataSnapshot would first have to
// do work. A record it does return carries an added reference, which the caller has to release.
SharedMaterialData* Material::TryAcquireSharedDataSnapshot()
{
    if (m_SharedData == nullptr || (m_SharedData->flags & SharedMaterialData::kPropertiesBuilt) == 0 ||
        (m_SharedData->flags & SharedMaterialData::kStateStale) != 0 || m_SharedData->shader == nullptr)
        return nullptr;
    // A record built for the error shader while the material's own shader was
    // not reachable yet is rebuilt on the main thread. Compared by id: a job
    // must not resolve the shader reference.
    const InstanceID ownShader = m_Shader.GetInstanceID();
    // A material without a shader reference passes this test, since the record built for the error
    // shader is the right one for it.
    if (ownShader != kInstanceIDNone && m_SharedData->shader->GetInstanceID() != ownShader)
        return nullptr;
    m_SharedData->Retain();
    return m_SharedData;
}

// Hands on the ids as stored, without resolving them. An empty shader or texture reference is
// reported too, so add has to accept the empty id.
void Material::ReportDependencies(const Material& material, void (*add)(void* collector, InstanceID id),
                                  void* collector)
{
    add(collector, material.m_Shader.GetInstanceID());
    for (const auto& entry : material.m_SavedProperties.m_TexEnvs)
        add(collector, entry.second.m_Texture.GetInstanceID());
}

// Changes the raw shader pointer in the shared records; each material's own m_Shader reference
// stays. PropertiesReady compares the pointer with GetShader(), so a record that now points
// elsewhere is built again once the two differ.
void Material::RebindMaterialsToErrorShader(Shader* shader)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindAllDerivedObjects(GetClassTypeRecord(), materials, false);
    // Looked up at the first record to change: a shader destroyed at
    // shut-down with no material built for it asks for nothing.
    bool looked = false;
    Shader* error = nullptr;
    for (Object* object : materials)
    {
        Material* material = static_cast<Material*>(object);
        // Only records that change are made unique; the others (and the
        // snapshots sharing them) stay as they are.
        if (material->m_SharedData == nullptr || material->m_SharedData->shader != shader)
            continue;
        if (!looked)
        {
            looked = true;
            error = Shader::GetErrorShader();
            // The error shader itself going: its records point at no shader
            // rather than at the object being destroyed.
            if (error == shader)
                error = nullptr;
            // No shader given and no error shader: nothing would change.
            if (error == shader)
                return;
        }
        material->MakeSharedDataUnique();
        material->m_SharedData->shader = error;
    }
}

// ---- serialized form ----

template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    using namespace material_detail;
    transfer.SetVersion(6);
    // Remapping rewrites object references where they are held, so this path visits the shader and
    // the saved textures directly. The general path below lists the saved maps into temporary
    // records, and ids changed in those would be lost.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        Super::Transfer(transfer);
        TRANSFER(m_Shader);
        for (auto& entry : m_SavedProperties.m_TexEnvs)
            transfer.Transfer(entry.second.m_Texture, "m_Texture");
        return;
    }
    else
    {
        if constexpr (TransferFunction::kIsWriting)
        {
            // A built material has already taken the shader's defaults into its saved maps. One
            // that is not built gets them here, so that the values written are complete; the
            // material's own shader is asked and not the error shader.
            if (m_SharedData == nullptr || (m_SharedData->flags & SharedMaterialData::kPropertiesBuilt) == 0)
            {
                Shader* shader = m_Shader;
                ShaderForm::RuntimeShader* runtime = RuntimeOf(shader);
                if (runtime != nullptr && runtime->m_DefaultProperties != nullptr)
                    m_SavedProperties.AddMissingFromSheet(*runtime->m_DefaultProperties);
            }
        }
        // Reading and writing share the calls from here on, so their order is the stored order of
        // the fields. Each Align follows data that may end off a boundary, a string or single
        // bools.
        Super::Transfer(transfer);
        TRANSFER(m_Shader);
        TRANSFER(m_ShaderKeywords);
        transfer.Align();
        TRANSFER(m_LightmapFlags);
        TRANSFER(m_EnableInstancingVariants);
        TRANSFER(m_DoubleSidedGI);
        transfer.Align();
        TRANSFER(m_CustomRenderQueue);

        NamedPairs<core::string> tagMap;
        std::vector<core::string> disabled;
        if constexpr (!TransferFunction::kIsReading)
        {
            if (m_SharedData != nullptr)
            {
                std::vector<std::pair<core::string, core::string>> texts;
                for (const auto& pair : m_SharedData->overrideTags)
                    texts.emplace_back(GetShaderTagName(pair.first), GetShaderTagName(pair.second));
                // Override tags are held in id order; sorting by key text makes the written order
                // independent of the ids.
                std::sort(texts.begin(), texts.end(),
                          [](const auto& a, const auto& b)
                          { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });
                for (auto& t : texts)
                {
                    ShaderForm::SerializedPair<core::string, core::string> pair;
                    pair.first = t.first;
                    pair.second = t.second;
                    tagMap.push_back(pair);
                }
                for (ShaderTagID id : m_SharedData->disabledPasses)
                    disabled.push_back(GetShaderTagName(id));
            }
        }
        transfer.Transfer(tagMap, "stringTagMap");
        transfer.Transfer(disabled, "disabledShaderPasses");
        if constexpr (TransferFunction::kIsReading)
        {
            // Key text order, the first of a repeated key kept.
            std::vector<std::pair<core::string, core::string>> texts;
            for (auto& pair : tagMap)
                texts.emplace_back(pair.first, pair.second);
            // The sort must be stable for the first of two equal keys to stay in front. Stored
            // b=1, a=2, a=3 becomes a=2, a=3, b=1, and the loop below, which compares each key
            // with the one before it, keeps a=2 and b=1.
            std::stable_sort(texts.begin(), texts.end(),
                             [](const auto& a, const auto& b)
                             { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });
            MakeSharedDataUnique();
            m_SharedData->overrideTags.clear();
            for (size_t i = 0; i < texts.size(); ++i)
            {
                if (i > 0 && texts[i].first == texts[i - 1].first)
                    continue;
                // Puts each pair at its place by tag id. Appending in text order would break the
                // sorted order that the binary searches need.
                m_SharedData->SetOverrideTagValue(GetShaderTagID(texts[i].first.c_str()),
                                                  GetShaderTagID(texts[i].second.c_str()));
            }
            m_SharedData->disabledPasses.clear();
            m_SharedData->disabledPasses.shrink_to_fit();
            for (const core::string& text : disabled)
                m_SharedData->disabledPasses.push_back(GetShaderTagID(text.c_str()));
        }
        TransferSavedProperties(transfer);
    }
}

template <class TransferFunction> void Material::TransferSavedProperties(TransferFunction& transfer)
{
    // StoredSheet holds a pointer, so a read fills m_SavedProperties directly. The built sheet in
    // the shared record does not change here; AwakeAfterLoad clears it and builds it from the new
    // values.
    material_detail::StoredSheet sheet{&m_SavedProperties};
    transfer.Transfer(sheet, "m_SavedProperties");
}

IMPLEMENT_OBJECT_SERIALIZE(Material)
