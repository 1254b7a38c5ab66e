// The kit's systems, probe sets and the atlas textures they write.

#include "Runtime/GI/DazazGPUTexture.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"

#include <algorithm>
#include <cstring>

namespace
{
// The largest atlas side a texture can have.
constexpr SInt32 kMaxAtlasSize = 16384;

// The two 64-bit halves keep their order here and in ToGuid, so a kit guid converted to a hash and
// back is unchanged. The maps keyed by system guid depend on that.
Hash128 ToHash(const Geo::GeoGuid& guid)
{
    return Hash128(guid.A, guid.B);
}

Geo::GeoGuid ToGuid(const Hash128& hash)
{
    Geo::GeoGuid guid;
    guid.A = hash.u64[0];
    guid.B = hash.u64[1];
    return guid;
}

// Callers keep a reference, so the fallback has to outlive the call. The static empty mapping
// does, and lookups in it simply find no systems when there are no lightmap settings.
const EnlightenSceneMapping& ActiveSceneMapping()
{
    static const EnlightenSceneMapping kEmpty;
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetEnlightenSceneMapping() : kEmpty;
}

// Null covers both an id that was never set and a texture that has since been destroyed, so
// callers can treat the two alike and build a new texture.
Texture2D* TextureOf(InstanceID id)
{
    return id != kInstanceIDNone ? PPtr<Texture2D>::FromInstanceID(id).Get() : nullptr;
}

// One row of texture settings for BuildSystemTexture: the name suffix, pixel format, usage mode
// and stored colour space, and whether point filtering replaces the default filter.
struct TextureTypeRow
{
    const char* suffix;
    TextureFormat format;
    int usageMode;
    int colorSpace;
    bool point;
};

TextureTypeRow RowOf(int type)
{
    switch (type)
    {
    case kGITextureCharting:
        return {" Charting", kTexFormatRGBA32, 0, 1, true};
    case kGITextureAlbedo:
        return {" Albedo", kTexFormatRGBA32, 0, 1, true};
    case kGITextureEmissive:
        return {" Emissive RGBM", kTexFormatRGBA32, 2, 0, true};
    case kGITextureIrradiance:
        // Irradiance is the one type whose format is chosen at run time. AddSystem asks the same
        // function for its updater format, so the texture and the writer agree on how a texel is
        // encoded.
        if (GetIrradianceOutputFormat() == kTexFormatRGB9e5Float)
            return {" Irradiance RGB9e5", kTexFormatRGB9e5Float, 0, 0, false};
        return {" Irradiance RGBM", kTexFormatRGBA32, 2, 0, false};
    case kGITextureDirectionality:
        return {" Directionality RGBM", kTexFormatRGBA32, 2, 0, false};
    case kGITextureBaked:
        return {" Baked", kTexFormatRGBA32, 2, 1, false};
    case kGITextureBakedDir:
        return {" Baked Dir", kTexFormatRGBA32, 0, 1, false};
    case kGITextureInputWorkspace:
        return {" Input Workspace", kTexFormatRGBA32, 0, 1, true};
    case kGITextureBakedAlbedo:
        return {" Baked Albedo", kTexFormatARGB32, 0, 1, true};
    case kGITextureBakedEmissive:
        return {" Baked Emissive", kTexFormatARGB32, 0, 1, true};
    case kGITextureBakedCharting:
        return {" Baked Charting", kTexFormatRGBA32, 0, 1, true};
    case kGITextureBakedTexelValidity:
        return {" Baked Texel Validity", kTexFormatRGBA32, 0, 1, true};
    default:
        // An unlisted type is reported but still yields a plain RGBA32 row, so BuildSystemTexture
        // carries on and the caller gets a texture with no suffix in its name.
        ErrorString("Explicitly handle all the GI texture types in BuildSystemTexture.");
        return {"", kTexFormatRGBA32, 0, 1, false};
    }
}

// The first texel of the top mip of a texture whose pixels this code owns.
UInt8* PixelsOf(Texture2D& texture)
{
    // Unsharing comes first so that the pointer fetched afterwards belongs to this texture alone.
    // Fetched earlier, it could refer to pixels that are shared with another holder.
    texture.UnshareTextureData();
    SharedTextureData* data = texture.GetTextureData();
    return data != nullptr ? data->GetData() : nullptr;
}
} // namespace

// Returns either a fully set up texture with zeroed pixels or null, never a half-built object. The
// caller keeps the instance ID, and ReleaseAtlas later deletes atlas textures through that ID.
Texture2D* BuildSystemTexture(int width, int height, int type)
{
    const TextureTypeRow row = RowOf(type);
    Texture2D* texture =
        static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(kDefaultAwakeFromLoad);
    texture->SetHideFlags(61);
    if (!texture->InitTexture(width, height, row.format, 0, 1, -1, 0))
    {
        // Nobody else has seen the object yet, so it has to be deleted here or it would stay alive
        // without an owner.
        Object::Delete(texture);
        return nullptr;
    }
    texture->SetName(FormatString("Dazaz GI (%dx%d)%s", width, height, row.suffix).c_str());
    texture->SetUsageMode(row.usageMode);
    texture->SetWrapMode(1);
    texture->SetStoredColorSpace(row.colorSpace);
    // Each system writes only its own region of an atlas. Zeroing gives the gaps between regions,
    // and regions not solved yet, a defined value. The upload follows so that the GPU copy starts
    // out the same.
    if (UInt8* pixels = PixelsOf(*texture))
        memset(pixels, 0, texture->GetTextureData()->GetDataSize());
    texture->UploadNow();
    // Types marked as point hold per-texel data such as charts or albedo inputs, where blending
    // neighbouring texels would show values that are in neither of them.
    if (row.point)
        texture->SetFilterMode(0);
    return texture;
}

// Finds or creates the system's atlas and returns the address of the first texel the system may
// write, or null when it has no place to write. Index 0 is irradiance and index 1 directionality;
// index 1 also prepares the third texture from the stored image. AddSystem calls it once for each
// index.
void* EnlightenRuntimeManager::PrepareAtlasTexture(const Hash128& systemGuid, AtlasedSystem& system, int index)
{
    const EnlightenSceneMapping& mapping = ActiveSceneMapping();
    const EnlightenSystemInformation* info = GetSystemByHash(mapping, systemGuid);
    const EnlightenSystemAtlasInformation* atlasInfo = GetAtlasForSystem(mapping, info);
    if (atlasInfo == nullptr || index < 0 || index > 1)
        return nullptr;
    // The kit writes the whole output at the system's offset: a region that
    // does not lie inside the atlas gets no atlas at all.
    const SInt32 size = atlasInfo->atlasSize;
    // The core is reached through m_GuidToHash, so the guid must be registered before this call.
    // For an unregistered guid the output size counts as 0 by 0, and the check below then tests
    // little more than the offsets.
    auto data = m_RadiosityData.find(m_GuidToHash.count(systemGuid) ? m_GuidToHash[systemGuid] : Hash128());
    const Enlighten::RadSystemCore* core = data != m_RadiosityData.end() ? data->second.system : nullptr;
    // The sizes are widened to 64 bits so that offset plus size cannot wrap round and slip past
    // the bounds check. In a 512 atlas, offset 448 with width 64 ends at exactly 512 and fits,
    // while width 65 ends at 513 and is refused.
    const SInt64 width = core != nullptr ? core->GetOutputWidth() : 0;
    const SInt64 height = core != nullptr ? core->GetOutputHeight() : 0;
    if (size < 1 || size > kMaxAtlasSize || info->atlasOffsetX < 0 || info->atlasOffsetY < 0 || width < 0 ||
        height < 0 || info->atlasOffsetX + width > size || info->atlasOffsetY + height > size)
    {
        // AddSystem asks for both indices and both fail in the same way, so reporting only for
        // index 0 gives one message per system instead of two.
        if (index == 0)
            ErrorString(FormatString("Enlighten system %s does not fit its %d x %d atlas; it gets no atlas.",
                                     GIHashToHex(systemGuid).c_str(), size, size)
                            .c_str());
        return nullptr;
    }

    AtlasTextureSet* set = nullptr;
    // Systems whose atlas information carries the same hash share one texture set. The map keeps
    // the set until ReleaseUnusedAtlases finds that nothing refers to it and no work on it is in
    // flight.
    auto found = m_Atlases.find(atlasInfo->atlasHash);
    if (found == m_Atlases.end())
    {
        set = RequireAllocation(NewWithLabel<AtlasTextureSet>(kMemGI), "a GI atlas");
        m_Atlases[atlasInfo->atlasHash] = set;
    }
    else
    {
        set = found->second;
        set->referenceCount.fetch_add(1);
    }
    system.SetAtlas(set);

    // Only the first system to reach this slot builds the texture; later ones write into the same
    // pixels. A failed build stores the empty id, so a later call tries again and this one returns
    // null further down.
    if (TextureOf(set->textures[index]) == nullptr)
    {
        Texture2D* texture =
            BuildSystemTexture(size, size, index == 0 ? kGITextureIrradiance : kGITextureDirectionality);
        set->textures[index] = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
        // A new texture starts as dirty and not ready. Update will upload it, and
        // AreOutputTexturesReady answers false until the ready flag has become 1.
        set->dirty[index].store(1);
        set->ready[index].store(0);
    }
    if (index == 1)
    {
        Texture2D* third = TextureOf(set->textures[2]);
        if (third == nullptr)
        {
            third = BuildSystemTexture(size, size, kGITextureDirectionality);
            set->textures[2] = third != nullptr ? third->GetInstanceID() : kInstanceIDNone;
        }
        // The image for the third texture is stored with the radiosity data and is not solved at
        // run time. Without one, this system's region keeps the values it already has.
        const Geo::GeoRGBXTexture* rgb = data != m_RadiosityData.end() ? data->second.rgbImage : nullptr;
        UInt8* pixels = third != nullptr ? PixelsOf(*third) : nullptr;
        if (pixels != nullptr && rgb != nullptr && rgb->GetData() != nullptr)
        {
            // Clipped to the atlas: the image's size comes from its own file.
            const SInt64 rows = std::min<SInt64>(rgb->GetHeight(), size - info->atlasOffsetY);
            const SInt64 columns = std::min<SInt64>(rgb->GetWidth(), size - info->atlasOffsetX);
            // Rows are copied one at a time because the strides differ: a source row is as long as
            // the image is wide, while a destination row spans the whole atlas. Both sides use 4
            // bytes per texel, which holds because this texture is built as RGBA32.
            for (SInt64 y = 0; y < rows; ++y)
                memcpy(pixels + (size_t(info->atlasOffsetY + y) * size_t(size) + size_t(info->atlasOffsetX)) * 4,
                       rgb->GetData() + size_t(y) * size_t(rgb->GetWidth()) * 4, size_t(columns) * 4);
        }
        // The dirty flag makes the next upload pass in Update send the copied pixels. Ready is set
        // at once because AddSystem creates no updater for this texture, so there is no solver
        // result to wait for.
        set->dirty[2].store(1);
        set->ready[2].store(1);
    }
    Texture2D* texture = TextureOf(set->textures[index]);
    UInt8* pixels = texture != nullptr ? PixelsOf(*texture) : nullptr;
    if (pixels == nullptr)
        return nullptr;
    // The step is taken from the texture's real format. For a 1024 atlas at 4 bytes per texel and
    // offset (256, 128), the address is 128 * 1024 * 4 + 256 * 4 = 525312 bytes past the start.
    const int bytesPerPixel = GetBytesFromTextureFormat(texture->GetTextureFormat());
    return pixels + size_t(info->atlasOffsetY) * size_t(size) * size_t(bytesPerPixel) +
           size_t(info->atlasOffsetX) * size_t(bytesPerPixel);
}

// Builds one system from loaded radiosity data: allocate, join the manager, prepare atlas regions,
// attach the solution space, then register. The system table is filled last, so a system that
// failed is absent from it and the next ApplySystems call that wants it tries again.
bool EnlightenRuntimeManager::AddSystem(const Hash128& radiosityHash)
{
    auto data = m_RadiosityData.find(radiosityHash);
    const core::string hex = GIHashToHex(radiosityHash);
    if (data == m_RadiosityData.end() || data->second.system == nullptr)
    {
        ErrorString(
            FormatString("Error adding Enlighten system data: %s. RadiosityData is missing.", hex.c_str()).c_str());
        return false;
    }
    RadiosityData& radiosity = data->second;
    AtlasedSystem* system = static_cast<AtlasedSystem*>(
        m_UpdateManager->AllocateSystem(radiosity.inputWorkspace, radiosity.visibilityData));
    if (system == nullptr)
    {
        ErrorString(FormatString("Error adding Enlighten system %s: Failed to allocate system.", hex.c_str()).c_str());
        return false;
    }
    // The kit names a system by the guid stored in its core, whereas the data maps use the
    // radiosity hash. Both are needed from here on, and the guid is the key of m_Systems.
    const Hash128 guid = ToHash(radiosity.system->GetGuid());
    if (m_UpdateManager->AddSystem(system) == 0)
    {
        m_UpdateManager->EnqueueRemoveSystem(system->GetId());
        ErrorString(
            FormatString("Error adding Enlighten system %s: Failed to add system to manager.", hex.c_str()).c_str());
        // A refused system never joined the kit: nothing else frees it.
        if (m_UpdateManager->FindSystem(system->GetId()) != system)
            Geo::GeoDelete(static_cast<Enlighten::BaseSystem*>(system));
        return false;
    }
    // This has to come before the loop below, because PrepareAtlasTexture uses the entry to find
    // the core and its output size. The failure path further down removes it again.
    m_GuidToHash[guid] = radiosityHash;
    const bool rgb9e5 = GetIrradianceOutputFormat() == kTexFormatRGB9e5Float;
    Enlighten::IGpuTexture* textures[2] = {nullptr, nullptr};
    for (int index = 0; index < 2; ++index)
    {
        // A null address does not end the loop. A system without an atlas still gets its updaters
        // and solution space, and it is simply registered with no texels to write to.
        void* pixels = PrepareAtlasTexture(guid, *system, index);
        const EnlightenSystemAtlasInformation* atlas = GetAtlasByHash(ActiveSceneMapping(), guid);
        Texture2D* texture = system->GetAtlas() != nullptr ? TextureOf(system->GetAtlas()->textures[index]) : nullptr;
        const int bytesPerPixel = texture != nullptr ? GetBytesFromTextureFormat(texture->GetTextureFormat()) : 4;
        const SInt32 formatCode =
            index == 0 && rgb9e5 ? Enlighten::kUpdaterFormatRGB9E5 : Enlighten::kUpdaterFormatRGBM;
        // The pitch is that of the whole atlas, not of the system's own width, because one output
        // row lies a full atlas row below the last. A 1024 atlas at 4 bytes per texel gives 4096,
        // even for a system 64 texels wide.
        DazazGPUTextureUpdater* updater = DazazGPUTextureUpdater::Create(
            formatCode, (atlas != nullptr ? atlas->atlasSize : 0) * bytesPerPixel, radiosity.system->GetOutputWidth(),
            radiosity.system->GetOutputHeight(), pixels, GetActiveColorSpace(), index);
        textures[index] = DazazGPUTexture::Create(updater);
    }
    Enlighten::SolutionSpace* space = m_UpdateManager->AllocateSystemSolutionSpace(
        radiosity.system, textures[0], textures[1],
        rgb9e5 ? Enlighten::kOutputFormatRGB9E5 : Enlighten::kOutputFormatRGBM);
    if (space == nullptr)
    {
        // No solution space took the two textures, so this method still holds them and has to
        // release them. On success they are left alone, since the space goes on using them.
        for (Enlighten::IGpuTexture* texture : textures)
            if (texture != nullptr)
                texture->Release();
        m_UpdateManager->EnqueueRemoveSystem(system->GetId());
        m_GuidToHash.erase(guid);
        ErrorString(
            FormatString("Error adding Enlighten system %s: Failed to allocate system solution space.", hex.c_str())
                .c_str());
        return false;
    }
    system->SetSolutionSpaces(&space, 1);
    // A new system does not know which environment lights it, so the current environment guid is
    // sent to it as a command.
    m_UpdateManager->EnqueueCommand(Enlighten::SetParameterCommand<Enlighten::BaseSystem, Geo::GeoGuid>{
        system->GetId(), ToGuid(m_EnvironmentGuid)});
    m_SystemTable.Append({radiosityHash, guid});
    m_Systems[guid] = system;
    // Queuing the guid makes the next Update that gets past its early exits build the system's
    // materials, and an albedo update follows from that.
    m_MaterialUpdateQueue.push_back(guid);
    return true;
}

// Brings the running systems in line with the wanted set by adding and removing only the
// differences. With unload set, the data of removed systems is freed as well; otherwise it stays
// loaded for later use.
void EnlightenRuntimeManager::ApplySystems(SortedHashArray<Hash128>& wanted, bool unload)
{
    if (m_SystemTable.Equals(wanted))
        return;
    // The differences are copied out first because the loops below change m_SystemTable, which
    // must not happen while it is being compared.
    dynamic_array<GIHashGuidPair> removed(kMemTempAlloc);
    dynamic_array<Hash128> added(kMemTempAlloc);
    DiffSortedHashArrays(
        m_SystemTable, wanted, [&](const GIHashGuidPair& entry) { removed.push_back(entry); },
        [&](const Hash128& hash) { added.push_back(hash); });

    for (const GIHashGuidPair& entry : removed)
    {
        auto system = m_Systems.find(entry.guid);
        if (system != m_Systems.end() && m_UpdateManager != nullptr)
        {
            // The solution spaces go before the removal is queued, while the system pointer is
            // still known to be good. The maps are cleaned afterwards.
            m_UpdateManager->ReleaseSystemSolutionSpaces(system->second);
            m_UpdateManager->EnqueueRemoveSystem(system->second->GetId());
        }
        m_GuidToHash.erase(entry.guid);
        if (system != m_Systems.end())
            m_Systems.erase(system);
        if (GIHashGuidPair* row = m_SystemTable.Find(entry.hash); row != m_SystemTable.end())
            m_SystemTable.Erase(row);
    }
    if (unload)
    {
        for (const GIHashGuidPair& entry : removed)
        {
            // Removal was only queued above, so the kit may still be reading this data. Flushing
            // first lets the queued commands finish before the memory they refer to goes away.
            FlushUpdateManager();
            ReleaseSystemData(entry.hash);
        }
    }
    bool changed = !removed.empty();
    if (m_UpdateManager != nullptr)
    {
        // The |= operator does not short-circuit, so AddSystem runs for each hash even when
        // changed is already true. Writing it with || would skip the rest after the first success.
        for (const Hash128& hash : added)
            changed |= AddSystem(hash);
        // One refresh serves the whole batch, and it is left out when nothing was removed and
        // every addition failed.
        if (changed)
            m_UpdateManager->Refresh(-1);
    }
}

// The probe counterpart of ApplySystems, with the same diff, removal and flush order. Probe sets
// write into m_RealtimeProbeOutput, and probeSetMap says at which record each set begins.
void EnlightenRuntimeManager::ApplyProbeSets(SortedHashArray<Hash128>& wanted, bool unload,
                                             const ProbeSetMap& probeSetMap)
{
    if (m_ProbeSetTable.Equals(wanted))
        return;
    dynamic_array<GIHashGuidPair> removed(kMemTempAlloc);
    dynamic_array<Hash128> added(kMemTempAlloc);
    DiffSortedHashArrays(
        m_ProbeSetTable, wanted, [&](const GIHashGuidPair& entry) { removed.push_back(entry); },
        [&](const Hash128& hash) { added.push_back(hash); });

    for (const GIHashGuidPair& entry : removed)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->EnqueueRemoveProbeSet(ToGuid(entry.guid));
        m_GuidToHash.erase(entry.guid);
        m_ProbeSets.erase(entry.guid);
        if (GIHashGuidPair* row = m_ProbeSetTable.Find(entry.hash); row != m_ProbeSetTable.end())
            m_ProbeSetTable.Erase(row);
    }
    if (unload)
    {
        for (const GIHashGuidPair& entry : removed)
        {
            // As with systems, the queued removal has to be carried out before the probe data it
            // refers to is freed.
            FlushUpdateManager();
            ReleaseProbeSetDataOf(entry.hash);
        }
    }
    bool changed = !removed.empty();
    for (const Hash128& hash : added)
    {
        if (m_UpdateManager == nullptr)
            break;
        auto data = m_ProbeSetData.find(hash);
        const core::string hex = GIHashToHex(hash);
        if (data == m_ProbeSetData.end() || data->second.core == nullptr || data->second.positions == nullptr)
        {
            ErrorString(FormatString("Error adding Enlighten probeset %s: Data not available.", hex.c_str()).c_str());
            continue;
        }
        // A negative offset means the map has no place for this set, so it is passed over without
        // an error.
        const SInt32 first = probeSetMap.FindOffset(hash);
        if (first < 0)
            continue;
        // The count is checked together with the offset in 64 bits. With 100 records in the array,
        // a set of 10 starting at 90 ends at 100 and is accepted, while a set of 11 is refused.
        const SInt32 count = data->second.core->GetProbeCount();
        // The probe set's records must lie inside the output array.
        if (count < 0 || UInt64(first) + UInt64(count) > m_RealtimeProbeOutput.size())
        {
            ErrorString(FormatString("Error adding Enlighten probe set: Failed to allocate probe set %s.", hex.c_str())
                            .c_str());
            continue;
        }
        // The kit gets a raw address inside m_RealtimeProbeOutput and writes its results there.
        // The array must not be reallocated while a registered set still points into it.
        Enlighten::BaseProbeSet* probeSet = m_UpdateManager->AllocateProbeSet(
            data->second.core, data->second.positions->data(), 9, m_RealtimeProbeOutput.data() + first,
            size_t(count) * sizeof(RealtimeProbeCoefficients));
        if (probeSet == nullptr)
        {
            ErrorString(FormatString("Error adding Enlighten probe set: Failed to allocate probe set %s.", hex.c_str())
                            .c_str());
            continue;
        }
        if (m_UpdateManager->AddProbeSet(probeSet) == 0)
        {
            // The manager refused the set, so it goes straight back. No table or map has been
            // touched yet and there is nothing else to undo.
            m_UpdateManager->ReleaseProbeSet(probeSet);
            ErrorString(FormatString("Error adding Enlighten probe set: Failed to add probe set %s to update manager.",
                                     hex.c_str())
                            .c_str());
            continue;
        }
        const Hash128 guid = ToHash(probeSet->GetId());
        m_UpdateManager->EnqueueCommand(Enlighten::SetParameterCommand<Enlighten::BaseProbeSet, Geo::GeoGuid>{
            probeSet->GetId(), ToGuid(m_EnvironmentGuid)});
        // The stored counter starts at 0, so the first non-zero counter that Update reads from the
        // set is reported as a change of the light probes.
        m_ProbeSets[guid] = ProbeSetEntry{probeSet, 0};
        m_GuidToHash[guid] = hash;
        m_ProbeSetTable.Append({hash, guid});
        changed = true;
    }
    if (changed && m_UpdateManager != nullptr)
        m_UpdateManager->Refresh(-1);
}

// Looks up one of the three atlas textures of a system by its radiosity hash. The result is null
// for an index outside 0 to 2, an unknown system, a system without an atlas, or a texture that was
// never built or is gone.
Texture2D* EnlightenRuntimeManager::GetSystemTexture(const Hash128& radiosityHash, int index)
{
    if (index < 0 || index > 2)
        return nullptr;
    GIHashGuidPair* entry = m_SystemTable.Find(radiosityHash);
    if (entry == m_SystemTable.end())
        return nullptr;
    auto system = m_Systems.find(entry->guid);
    if (system == m_Systems.end() || system->second->GetAtlas() == nullptr)
        return nullptr;
    return TextureOf(system->second->GetAtlas()->textures[index]);
}

// True only when no system has unfinished lighting and no existing atlas texture waits for a
// result or an upload. With no systems at all the answer is true.
bool EnlightenRuntimeManager::AreOutputTexturesReady() const
{
    for (const auto& [guid, system] : m_Systems)
    {
        // A system without a lighting buffer has nothing to finish, so only an existing buffer can
        // hold back the answer.
        if (const float* lighting = system->GetLightingBuffer();
            lighting != nullptr && !system->IsLightingBufferComplete(lighting))
            return false;
        const AtlasTextureSet* atlas = system->GetAtlas();
        if (atlas == nullptr)
            continue;
        for (int i = 0; i < 3; ++i)
        {
            // In lightmaps mode 0 the directionality texture is not waited for, so it cannot keep
            // the answer at false.
            if (i == 1 && m_LightmapsModeInUse == 0)
                continue;
            if (atlas->textures[i] == kInstanceIDNone || TextureOf(atlas->textures[i]) == nullptr)
                continue;
            // Both flags matter: dirty means pixels have not been uploaded yet, while a ready
            // value other than 1 means the texture's content is not complete.
            if (atlas->dirty[i].load() != 0 || atlas->ready[i].load() != 1)
                return false;
        }
    }
    return true;
}

// Frees one atlas set with its textures and returns the iterator to go on from, so a caller can
// release while walking the map. A set still in use is reported, kept and stepped over.
std::map<Hash128, AtlasTextureSet*>::iterator
EnlightenRuntimeManager::ReleaseAtlas(std::map<Hash128, AtlasTextureSet*>::iterator atlas)
{
    AtlasTextureSet* set = atlas->second;
    if (set->referenceCount.load() > 0 || set->inFlightCount > 0)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return std::next(atlas);
    }
    // Textures are resolved by id rather than held by pointer, so one that was already destroyed
    // elsewhere is skipped instead of being deleted twice.
    for (InstanceID id : set->textures)
        if (Texture2D* texture = TextureOf(id))
            Object::Delete(texture);
    DeleteWithLabel(set, kMemGI);
    return m_Atlases.erase(atlas);
}

void EnlightenRuntimeManager::ReleaseUnusedAtlases()
{
    // The iterator moves on only in the else branch, because ReleaseAtlas already returns the next
    // position. The usage test is made here first, so atlases in normal use do not trigger its
    // error message.
    for (auto atlas = m_Atlases.begin(); atlas != m_Atlases.end();)
    {
        if (atlas->second->referenceCount.load() == 0 && atlas->second->inFlightCount == 0)
            atlas = ReleaseAtlas(atlas);
        else
            ++atlas;
    }
}
