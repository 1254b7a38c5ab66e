/*
 * Stores the settings textures share and sends them to the graphics device, and keeps the map from
 * texture id to texture object. The setters store a value and call the virtual ApplySettings, so a
 * derived class decides which device textures receive it. Streamed pixels take two steps:
 * QueueStreamedUpload fills a request and keeps its fence, and ReuploadData later waits on that
 * fence. The global setters change one shared state and then walk the live textures. The reload
 * walks leave procedural textures to an installed callback and call the listener last.
 */
#include "Runtime/Graphics/Texture/Texture.h"

#include <cstring>

#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/PathNameUtility.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Texture/TextureSheetBinding.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/Shaders/DazazPropertySheet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/LogMessage.h"

IMPLEMENT_REGISTER_CLASS(Texture, 27, kClassAbstract);

namespace texture
{
struct GlobalState
{
    int anisoMode = 1;
    // The minimum counts in mode 2 alone; the maximum also caps mode 1.
    int forcedMinAniso = 9;
    int forcedMaxAniso = 16;
    int masterTextureLimit = 0;
    std::map<UInt32, Texture*> idMap;
};

// Kept apart from GlobalState: class set-up resets that, while the listener
// belongs to whichever module installed it.
void (*gTexturesReloadedListener)() = nullptr;
void (*gProceduralReload)(bool unload, bool regenerate) = nullptr;

// A function-local static is built on the first call, so this works even when another static
// object's constructor asks for it first.
GlobalState& Globals()
{
    static GlobalState state;
    return state;
}

// Every live texture object, for the global setting changes.
dynamic_array<Object*> AllTextures()
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindAllDerivedObjects(Texture::GetClassTypeRecord(), textures, false);
    return textures;
}

// Saved material textures reach property sheets through this: the sheet
// reads the binding at once, so one slot per thread is enough.
const ShaderSheetTexture* ResolveSavedTextureBinding(InstanceID id)
{
    thread_local std::optional<TextureSheetBinding> binding;
    Texture* texture = PPtr<Texture>::FromInstanceID(id).Get();
    if (texture == nullptr)
        return nullptr;
    // Emplacing destroys the previous binding, so a pointer returned earlier on this thread must
    // not be used after this.
    binding.emplace(*texture);
    return &*binding;
}

// Goes by the registered class name, so no declaration of that class is needed here. If the class
// were renamed, this would return false without any error and the reload walks would treat its
// textures as ordinary ones.
bool IsProceduralTexture(Object* object)
{
    const TypeRecord* type = object->GetTypeRecord();
    return type != nullptr && type->className != nullptr && std::strcmp(type->className, "ProceduralTexture") == 0;
}
} // namespace texture

// Adds or replaces the entry. The map holds a plain pointer and owns nothing, so the entry has to
// be removed before the texture dies.
void TextureIdMap::UpdateTexture(TextureID id, Texture* texture)
{
    texture::Globals().idMap[id.m_ID] = texture;
}

void TextureIdMap::RemoveTexture(TextureID id)
{
    texture::Globals().idMap.erase(id.m_ID);
}

// Uses find, not the index operator, which would insert a null entry for each unknown id.
Texture* TextureIdMap::Find(TextureID id)
{
    auto& map = texture::Globals().idMap;
    auto it = map.find(id.m_ID);
    return it != map.end() ? it->second : nullptr;
}

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // Objects can be made with no device (tools, loading tests): no id then.
    if (IsGfxDeviceActive())
        m_TexID = GetRealGfxDevice().CreateTextureID();
}

Texture::~Texture()
{
    ForgetBuiltinTexture(this);
}

void Texture::InitializeClass()
{
    texture::GlobalState& state = texture::Globals();
    state = texture::GlobalState();
    // These are the limits that mode 1 gives with the default maximum in GlobalState (1 to 16). A
    // changed default there needs the same change here.
    SetGlobalAnisoLimits(1, 16);
    SetSavedTextureResolver(&texture::ResolveSavedTextureBinding);
}

void Texture::CleanupClass()
{
    SetSavedTextureResolver(nullptr);
    texture::Globals().idMap.clear();
}

void Texture::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    // The comparison has to come before NamedObject::SetName: afterwards GetName would already
    // give the new name and the device would not be told.
    if (m_TexID.IsValid() && IsGfxDeviceActive() && std::strcmp(GetName(), name) != 0)
        GetGfxDeviceSecondAccessor().SetTextureName(m_TexID, name);
    NamedObject::SetName(name);
}

void Texture::CleanupBeforeDestroy()
{
    // What refers to the texture by id goes first, while m_TexID still holds the value to look it
    // up by. Resetting the id earlier would leave a map entry that points at a destroyed object.
    TextureIdMap::RemoveTexture(m_TexID);
    if (m_TexID.IsValid())
    {
        if (ShaderPropertySheet* globals = GetGlobalShaderPropertySheetIfExists())
            globals->ClearTextureReferences(SInt32(m_TexID.m_ID));
    }
    if (m_TexID.IsValid() && IsGfxDeviceActive())
        GetRealGfxDevice().FreeTextureID(m_TexID);
    m_TexID = TextureID();
    NamedObject::CleanupBeforeDestroy();
}

void Texture::CheckConsistency()
{
    NamedObject::CheckConsistency();
    // Serialized values may lie outside the known modes. Filter modes are clamped to 0..2 and wrap
    // modes to 0..1, so a stored filter mode of 7 becomes 2 and -3 becomes 0.
    m_TextureSettings.filterMode = m_TextureSettings.filterMode < 0   ? 0
                                   : m_TextureSettings.filterMode > 2 ? 2
                                                                      : m_TextureSettings.filterMode;
    m_TextureSettings.wrapMode = m_TextureSettings.wrapMode < 0   ? 0
                                 : m_TextureSettings.wrapMode > 1 ? 1
                                                                  : m_TextureSettings.wrapMode;
}

void Texture::Reset()
{
    NamedObject::Reset();
    m_UsageMode = 0;
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    const int w = GetGpuWidth(), h = GetGpuHeight();
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300 & 299 is
    // 296. A side of 0 also counts as a power of two here.
    const bool npot = (w & (w - 1)) != 0 || (h & (h - 1)) != 0;
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), GetActiveTextureColorSpace(),
                            GetSamplerApplyMode(), npot);
}

// The setters from here to SetStoredColorSpace share one pattern: an equal value returns at once,
// so the device is called on a change and not on each assignment.
void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.filterMode == mode)
        return;
    m_TextureSettings.filterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.wrapMode == mode)
        return;
    m_TextureSettings.wrapMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.aniso == level)
        return;
    m_TextureSettings.aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.mipBias == bias)
        return;
    m_TextureSettings.mipBias = bias;
    ApplySettings();
}

void Texture::SetUsageMode(int mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySettings();
}

// The stored value reaches the sampler through GetActiveTextureColorSpace, so a change has no
// effect on the device while the active colour space is not 1.
void Texture::SetStoredColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void* Texture::GetNativeTexturePtr()
{
    if (!IsGfxDeviceActive())
        return nullptr;
    return GetGfxDevice().GetNativeTexturePointer(m_TexID);
}

bool Texture::IsReloadableFromFile() const
{
    if (!IsPersistent())
        return false;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsObjectAvailable(GetInstanceID());
}

bool Texture::ReloadFromFile(Texture& texture, bool hasCpuData, bool readable)
{
    if (hasCpuData || readable)
        return false;
    // Reading the object from disk overwrites its settings with the serialized ones. They are
    // saved and put back so that changes made at run time survive the reload, and then sent to the
    // device again.
    const TextureSettings saved = texture.m_TextureSettings;
    if (texture.IsPersistent() && GetPersistentManagerPtr() != nullptr)
        GetPersistentManager().ReloadFromDisk(&texture);
    texture.m_TextureSettings = saved;
    texture.ApplySettings();
    return true;
}

// True means the streamed case was dealt with here, even when there was no request to wait for.
// False means the texture has no stream and the caller has to upload from memory.
bool Texture::ReuploadData()
{
    if (m_StreamData.path.empty())
        return false;
    auto& map = texture::Globals().idMap;
    if (map.find(m_TexID.m_ID) == map.end())
        map[m_TexID.m_ID] = this;
    // Streamed pixels come only through an upload request queued while
    // loading; without one the texture stays without GPU data.
    if (m_UploadRequest == nullptr)
    {
        ErrorString("No texture data available. Please mark the texture readable or don't instantiate it.",
                    GetInstanceID());
        return true;
    }
    const AsyncUploadFence fence{static_cast<AsyncUploadRequest*>(m_UploadRequest), m_UploadVersion};
    if (!AsyncUploadManager::HasCompleted(fence) && IsGfxDeviceActive())
        GetGfxDevice().SyncAsyncResourceUpload(int(m_TexID.m_ID), m_UploadRequest, int(m_UploadVersion),
                                               GetAsyncUploadBufferSizeMB());
    return true;
}

// An empty path stays empty. "/data/a.res" and "archive:/x/a.res" come back unchanged, while
// "a.res" is joined to the data folder. The 9 is the length of the "archive:/" prefix.
core::string Texture::ResolveStreamPath() const
{
    const core::string& path = m_StreamData.path;
    if (path.empty() || path[0] == '/' || std::strncmp(path.c_str(), "archive:/", 9) == 0)
        return path;
    return AppendPathName(GetDataFolder(), path);
}

void Texture::QueueStreamedUpload(UInt32 uploadFlags)
{
    if (m_StreamData.path.empty())
        return;
    AsyncUploadManager& manager = GetAsyncUploadManager();
    AsyncUploadRequest* r = manager.AcquireRequest();
    // No request to be had: nothing is queued (the lack was reported).
    if (r == nullptr)
        return;
    r->textureID = m_TexID.m_ID;
    r->name = GetName();
    // These general values are set before PrepareUpload so that a class can replace them there:
    // Texture2D overwrites this count with its own number of images.
    r->imageCount = 1;
    r->dataWidth = GetDataWidth();
    r->dataHeight = GetDataHeight();
    r->uploadFlags = uploadFlags;
    r->mipBias = m_TextureSettings.mipBias;
    r->mipCount = m_MipCount;
    r->anisoLevel = m_TextureSettings.aniso;
    r->dimension = GetDimension();
    r->usageMode = m_UsageMode;
    r->filterMode = m_TextureSettings.filterMode;
    r->wrapMode = m_TextureSettings.wrapMode;
    r->colorSpace = GetActiveTextureColorSpace();
    r->owner = this;
    r->path = ResolveStreamPath();
    r->fileOffset = m_StreamData.offset;
    r->streamSize = m_StreamData.size;
    r->hasMipMaps = HasMipMap();
    // The level count a 2D texture passes; 2D arrays and volumes would pass
    // their mip count, but their PrepareUpload sizes the read by the
    // request's mip count and nothing reads the level count, so every class
    // passes 0.
    PrepareUpload(r, 0);
    // Queued once the request is filled in, since the manager may start on it from here. Both
    // halves of the fence are kept because ReuploadData rebuilds it from them.
    const AsyncUploadFence fence = manager.QueueUpload(r);
    m_UploadRequest = fence.request;
    m_UploadVersion = fence.version;
}

void Texture::SetAnisotropicFiltering(int mode)
{
    SetAnisotropicFilteringForced(mode, false);
}

// force is for a change of limits under an unchanged mode, which the early return would otherwise
// swallow. The new limits are set before the walk, because each texture's sampler is worked out
// again from them.
void Texture::SetAnisotropicFilteringForced(int mode, bool force)
{
    texture::GlobalState& state = texture::Globals();
    if (mode == state.anisoMode && !force)
        return;
    state.anisoMode = mode;
    // With the default limits, mode 2 gives 9 to 16, mode 1 gives 1 to 16 and any other mode gives
    // 1 to 1.
    if (mode == 2)
        SetGlobalAnisoLimits(state.forcedMinAniso, state.forcedMaxAniso);
    else if (mode == 1)
        SetGlobalAnisoLimits(1, state.forcedMaxAniso);
    else
        SetGlobalAnisoLimits(1, 1);
    for (Object* object : texture::AllTextures())
        static_cast<Texture*>(object)->ApplySettings();
}

int Texture::GetAnisotropicFiltering()
{
    return texture::Globals().anisoMode;
}

void Texture::SetGlobalAnisotropicFilteringLimits(int minAniso, int maxAniso)
{
    // -1 asks for the built-in limit, the same 9 and 16 that GlobalState starts with. It is
    // replaced before the comparison, so passing -1 twice on an untouched state returns without a
    // walk.
    if (minAniso == -1)
        minAniso = 9;
    if (maxAniso == -1)
        maxAniso = 16;
    texture::GlobalState& state = texture::Globals();
    if (minAniso == state.forcedMinAniso && maxAniso == state.forcedMaxAniso)
        return;
    state.forcedMinAniso = minAniso;
    state.forcedMaxAniso = maxAniso;
    SetAnisotropicFilteringForced(state.anisoMode, true);
}

void Texture::GetGlobalAnisotropicFilteringLimits(int& minAniso, int& maxAniso)
{
    const texture::GlobalState& state = texture::Globals();
    minAniso = state.forcedMinAniso;
    maxAniso = state.forcedMaxAniso;
}

// Without reload the limit is just stored: textures already on the device keep their levels until
// their next upload, which reads the limit.
void Texture::SetMasterTextureLimit(int limit, bool reload)
{
    texture::GlobalState& state = texture::Globals();
    if (state.masterTextureLimit == limit)
        return;
    state.masterTextureLimit = limit;
    if (!reload)
        return;
    for (Object* object : texture::AllTextures())
    {
        Texture* t = static_cast<Texture*>(object);
        // A texture whose pixels can be had neither from memory nor from a file is passed over,
        // since unloading it would lose its contents.
        if (texture::IsProceduralTexture(t) || !t->IsDataAvailable())
            continue;
        t->UnloadFromGpu(false);
        t->UploadToGpu();
    }
    // The callback runs after the ordinary textures, and the listener after both, so caches are
    // rebuilt from finished textures.
    if (texture::gProceduralReload != nullptr)
        texture::gProceduralReload(true, true);
    if (texture::gTexturesReloadedListener != nullptr)
        texture::gTexturesReloadedListener();
}

void Texture::SetTexturesReloadedListener(void (*listener)())
{
    texture::gTexturesReloadedListener = listener;
}

void Texture::SetProceduralReloadFunction(void (*reload)(bool unload, bool regenerate))
{
    texture::gProceduralReload = reload;
}

int Texture::GetMasterTextureLimit()
{
    return texture::Globals().masterTextureLimit;
}

// unload and load choose the steps for each texture, and are handed on to the procedural callback
// as unload and regenerate.
void Texture::ReloadAll(bool unload, bool load, bool force)
{
    // Each texture is resolved through its id as the walk reaches it: one
    // that an earlier texture's reload destroyed is loaded again from its
    // file, or (made at run time) passed over.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindAllDerivedObjects(Texture::GetClassTypeRecord(), ids, false);
    for (InstanceID id : ids)
    {
        Texture* t = PPtr<Texture>::FromInstanceID(id).Get();
        if (t == nullptr || texture::IsProceduralTexture(t))
            continue;
        if (unload)
            t->UnloadFromGpu(force);
        if (load)
            t->UploadToGpu();
    }
    if (texture::gProceduralReload != nullptr)
        texture::gProceduralReload(unload, load);
    // Sprites refresh after every reload, an unload-only one included.
    if (texture::gTexturesReloadedListener != nullptr)
        texture::gTexturesReloadedListener();
}

// source is taken by value, so cutting it leaves the caller's reference alone, while image reports
// back the size that was copied. A 64x64 level copied into a 100x32 image makes both 64x32. Other
// modes keep both sizes and leave the fitting to the blit.
void Texture::BlitLevelInto(ImageReference source, ImageReference& image, int blitMode)
{
    if (blitMode == 0)
    {
        image.width = std::min(source.width, image.width);
        image.height = std::min(source.height, image.height);
        source.width = image.width;
        source.height = image.height;
    }
    ImageBlit::Blit(source, image, blitMode);
}

// Writes none of this class's own fields. Texture2D transfers the settings, usage mode, colour
// space and stream reference itself, at their places in its own layout.
template <class TransferFunction> void Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture)
