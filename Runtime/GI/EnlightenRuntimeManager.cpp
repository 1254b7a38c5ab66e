/*
 * Starts and stops the realtime GI module and keeps the kit's systems, probe sets and atlases
 * matched to the current scene mapping. A scene load runs through LoadScene to LoadFromFolder,
 * which reads the data still missing, applies the wanted sets to the update manager, frees what is
 * no longer wanted and hands the results to the light probes and lightmap settings. Loaded data is
 * kept in maps by hash, apart from the update manager, so CreateUpdateManager can replace that
 * manager and add the loaded sets again. Queued commands are flushed before the buffers they may
 * use are changed.
 */
#include "Runtime/GI/EnlightenRuntimeManager.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/GIDebugTextures.h"
#include "Runtime/GI/GIEnvironment.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/SceneManager/BuildSceneList.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/threads/ProcessorCount.h"

namespace
{
EnlightenRuntimeManager* gManager = nullptr;
Geo::AnsiAllocator* gKitAllocator = nullptr;
// RGBA32 holds until the graphicsCapsReady callback runs ChooseIrradianceOutputFormat.
SInt32 gIrradianceOutputFormat = kTexFormatRGBA32;
// After the late-update scripts, before rendering.
constexpr int kGIUpdateHookSlot = PlayerLoopSlot::RealtimeGIUpdate;
const char kGIHookOwner[] = "realtime GI";

void GIUpdateHook()
{
    if (gManager != nullptr)
        gManager->Update();
}

// The kit's error channel reaches the engine log.
void ReportKitError(int severity, const char* text)
{
    // Severities below the error level, whatever they are, are logged as warnings.
    if (severity >= Geo::kGeoSeverityError)
        ErrorString(text);
    else
        WarningString(text);
}

const EnlightenSceneMapping& CurrentMapping()
{
    // The function returns a reference, so the fallback for missing settings has to be static to
    // outlive the call.
    static const EnlightenSceneMapping kEmpty;
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetEnlightenSceneMapping() : kEmpty;
}
} // namespace

// --- Module ----------------------------------------------------------------

EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return gManager;
}

bool IsEnlightenAvailable()
{
    return gManager != nullptr;
}

SInt32 GetIrradianceOutputFormat()
{
    return gIrradianceOutputFormat;
}

void ChooseIrradianceOutputFormat()
{
    gIrradianceOutputFormat =
        GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9e5Float] != 0 ? kTexFormatRGB9e5Float : kTexFormatRGBA32;
}

void InitializeEnlightenModule()
{
    if (gManager != nullptr)
        return;
    // The allocator is installed before the manager exists and removed only after the manager is
    // deleted, because the manager's destructor still releases kit data.
    gKitAllocator = RequireAllocation(NewWithLabel<Geo::AnsiAllocator>(kMemGI), "the GI kit's allocator");
    Geo::SetAllocator(gKitAllocator);
    Geo::SetErrorHandler(&ReportKitError);
    gManager = RequireAllocation(NewWithLabel<EnlightenRuntimeManager>(kMemGI), "the EnlightenRuntimeManager");
    SetEnlightenModule(gManager);
    // CleanupEnlightenModule returns at once when there is no manager, so an explicit clean-up
    // followed by this registered one does no harm.
    RegisterInitCleanup(
        nullptr, [](void*) { CleanupEnlightenModule(); }, 0);
    GetGlobalCallbacks().graphicsCapsReady.Register(&ChooseIrradianceOutputFormat);
    SetPlayerLoopHook(kGIUpdateHookSlot, &GIUpdateHook, kGIHookOwner);
    GetRenderSettingsHooks().renderSkyboxAmbientProbe = &RenderSkyboxAmbientProbe;
}

void CleanupEnlightenModule()
{
    if (gManager == nullptr)
        return;
    // Each hook is cleared only if it still holds this module's value, so a replacement installed
    // by someone else in the meantime survives.
    if (GetRenderSettingsHooks().renderSkyboxAmbientProbe == &RenderSkyboxAmbientProbe)
        GetRenderSettingsHooks().renderSkyboxAmbientProbe = nullptr;
    if (GetPlayerLoopHookOwner(kGIUpdateHookSlot) == kGIHookOwner)
        SetPlayerLoopHook(kGIUpdateHookSlot, nullptr, kGIHookOwner);
    if (GetEnlightenModule() == gManager)
        SetEnlightenModule(nullptr);
    CleanupGIDebugMaterials();
    CleanupDefaultMetaMaterial();
    // The destructor runs here and needs the kit allocator, so the allocator may be detached and
    // deleted only below this line.
    DeleteWithLabel(gManager, kMemGI);
    gManager = nullptr;
    Geo::SetAllocator(nullptr);
    DeleteWithLabel(gKitAllocator, kMemGI);
    gKitAllocator = nullptr;
    GetGlobalCallbacks().graphicsCapsReady.Unregister(&ChooseIrradianceOutputFormat);
}

core::string GetSceneGIFolder(const core::string& scenePath)
{
    // For "Levels/Cave.scene" the name is "Cave" and the parent folder "Levels", which gives
    // "Levels/GI/Cave".
    const core::string name = RemovePathExtension(GetLastPathNameComponent(scenePath));
    return AppendPathName(AppendPathName(RemoveLastPathComponent(scenePath), "GI"), name);
}

// --- Manager ---------------------------------------------------------------

EnlightenRuntimeManager::EnlightenRuntimeManager()
{
    m_Properties.m_Flags = UInt16((1u << 3) | (1u << 4) | (1u << 5) | (1u << 6));
    m_EnvironmentGuid = Hash128(0, 8);
    // Never below 1, so CreateUpdateManager has a usable processor count for working out the
    // number of workers.
    m_ProcessorCount = UInt32(GetProcessorCount() > 0 ? GetProcessorCount() : 1);
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    // The light probes may hold a pointer to m_RealtimeProbeOutput, a member of this object, so
    // the link has to go before the array does.
    UnlinkRealtimeProbeOutput();
    m_RealtimeProbeOutput.clear();
    Clear();
    // Sweeps up whatever data Clear left in the maps; the map entries do not free their kit data
    // by themselves, hence the explicit release calls.
    for (auto& [hash, data] : m_RadiosityData)
        ReleaseRadiosityData(data);
    m_RadiosityData.clear();
    for (auto& [hash, data] : m_ProbeSetData)
        ReleaseProbeSetData(data);
    m_ProbeSetData.clear();
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->FlushCommands();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // Sets the destroyed systems gave back.
    ReleaseUnusedAtlases();
}

bool EnlightenRuntimeManager::IsRealtimeGIOutputRGB9e5() const
{
    // Answers from the format chosen for the device, not from m_IrradianceFormatInUse, which
    // changes only when CreateUpdateManager runs.
    return GetIrradianceOutputFormat() == kTexFormatRGB9e5Float;
}

bool EnlightenRuntimeManager::IsSystemDataLoaded(const Hash128& radiosityHash) const
{
    auto found = m_RadiosityData.find(radiosityHash);
    // An entry alone does not count as loaded: LoadFromFolder creates it before reading the files,
    // so the system pointer has to be set too.
    return found != m_RadiosityData.end() && found->second.system != nullptr;
}

bool EnlightenRuntimeManager::IsProbeSetDataLoaded(const Hash128& probeSetHash) const
{
    auto found = m_ProbeSetData.find(probeSetHash);
    return found != m_ProbeSetData.end() && found->second.core != nullptr;
}

void EnlightenRuntimeManager::FlushUpdateManager()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->FlushCommands();
}

void EnlightenRuntimeManager::EnsureUpdateManager()
{
    // The pointer can still be null afterwards, since creation may fail; the next call then tries
    // again.
    if (m_UpdateManager == nullptr)
        CreateUpdateManager();
}

void EnlightenRuntimeManager::LoadScene(int sceneHandle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    DazazScene* scene = scenes != nullptr ? scenes->GetSceneByHandle(sceneHandle) : nullptr;
    if (scene == nullptr)
        return;
    core::string path = scene->GetPath();
    const BuildSceneList* list = GetBuildSceneList();
    // A scene with a build index takes its path from the build list rather than from the scene
    // itself; -1 marks a scene without an index.
    if (scene->GetBuildIndex() != -1 && list != nullptr)
        path = list->GetScenePathAt(scene->GetBuildIndex());
    LoadFromFolder(GetSceneGIFolder(path));
}

void EnlightenRuntimeManager::UpdateAllMaterials()
{
    for (const auto& [guid, system] : m_Systems)
        m_MaterialUpdateQueue.push_back(guid);
}

// The argument must not refer to a key of m_RadiosityData or an element of the two sets, because
// it is read again after the first erase. Callers pass hashes from a local array for this reason.
void EnlightenRuntimeManager::ReleaseSystemData(const Hash128& radiosityHash)
{
    auto found = m_RadiosityData.find(radiosityHash);
    if (found != m_RadiosityData.end())
    {
        ReleaseRadiosityData(found->second);
        m_RadiosityData.erase(found);
    }
    for (SortedHashArray<Hash128>* set : {&m_LoadedSystems, &m_PendingSystems})
        if (Hash128* element = set->Find(radiosityHash); element != set->end())
            set->Erase(element);
}

void EnlightenRuntimeManager::ReleaseProbeSetDataOf(const Hash128& probeSetHash)
{
    auto found = m_ProbeSetData.find(probeSetHash);
    if (found != m_ProbeSetData.end())
    {
        ReleaseProbeSetData(found->second);
        m_ProbeSetData.erase(found);
    }
    for (SortedHashArray<Hash128>* set : {&m_LoadedProbeSets, &m_PendingProbeSets})
        if (Hash128* element = set->Find(probeSetHash); element != set->end())
            set->Erase(element);
}

void EnlightenRuntimeManager::LoadFromFolder(const core::string& folder)
{
    const EnlightenSceneMapping& mapping = CurrentMapping();
    // Scenes without realtime GI never reach the kit: no data, no workers.
    if (mapping.m_Systems.empty() && mapping.m_Probesets.empty() && m_RadiosityData.empty() && m_ProbeSetData.empty() &&
        m_Systems.empty() && m_ProbeSets.empty() && m_UpdateManager == nullptr)
        return;

    FlushUpdateManager();
    SortedHashArray<Hash128> wantedSystems(kMemTempAlloc);
    for (const EnlightenSystemInformation& system : mapping.m_Systems)
        wantedSystems.Append(system.radiositySystemHash);
    SortedHashArray<Hash128> wantedProbeSets(kMemTempAlloc);
    wantedProbeSets.Assign(mapping.m_Probesets.data(), mapping.m_Probesets.size());

    for (const Hash128& hash : wantedSystems)
    {
        // Data shared with the previous scene is kept and not read again, so only new hashes touch
        // the disk.
        if (m_RadiosityData.count(hash) != 0)
            continue;
        // The entry is made first and filled in place; references into a std::map stay valid while
        // other entries are added.
        RadiosityData& data = m_RadiosityData[hash];
        // Two separate results: a system with its core but some other part missing is reported as
        // an error and still used, while one without a core is dropped.
        bool coreLoaded = false;
        const bool all = LoadRadiosityData(data, folder, hash, coreLoaded);
        if (!all)
            ErrorString(
                FormatString("Failed loading Enlighten system data for hash: 0x%s", GIHashToHex(hash).c_str()).c_str());
        if (coreLoaded)
            m_PendingSystems.Append(hash);
        else
        {
            // Without a core the hash is in no loaded set, so nothing would
            // ever unload what did load; the next load reads it again.
            ReleaseRadiosityData(data);
            m_RadiosityData.erase(hash);
        }
    }
    for (const Hash128& hash : wantedProbeSets)
    {
        if (m_ProbeSetData.count(hash) != 0)
            continue;
        // Loaded into a local and stored only on success, so a failed probe set leaves no entry
        // and is tried again on the next load.
        ProbeSetData data;
        if (LoadProbeSetData(data, folder, hash))
        {
            m_ProbeSetData[hash] = data;
            m_PendingProbeSets.Append(hash);
        }
    }

    // Where each probe set's probes start among the scene's light probes;
    // without light probes every probe set is skipped.
    if (const LightProbes* probes = GetLightProbes())
        probes->BuildProbeSetMap(m_ProbeSetMap);
    else
        m_ProbeSetMap.entries.resize_uninitialized(0);
    const LightmapSettings* settings = GetLightmapSettings();
    const size_t probeCount = settings != nullptr ? size_t(settings->GetLightProbeCount()) : 0;
    // m_LoadedProbeSets still describes the previous load here, as the pending sets join it
    // further down. The flush comes first because the resize may move the array that receives the
    // kit's output.
    if (probeCount != m_RealtimeProbeOutput.size() || !wantedProbeSets.Equals(m_LoadedProbeSets))
    {
        FlushUpdateManager();
        // The light probes read the array while it is linked to them.
        UnlinkRealtimeProbeOutput();
        m_RealtimeProbeOutput.resize_initialized(probeCount, RealtimeProbeCoefficients{});
    }

    EnsureUpdateManager();
    // The new data must already be in the maps at this point, and the pending hashes are counted
    // as loaded only after this pass.
    ApplySystems(wantedSystems, true);
    ApplyProbeSets(wantedProbeSets, true, m_ProbeSetMap);

    for (const Hash128& hash : m_PendingSystems)
        m_LoadedSystems.Append(hash);
    m_PendingSystems.Clear();
    for (const Hash128& hash : m_PendingProbeSets)
        m_LoadedProbeSets.Append(hash);
    m_PendingProbeSets.Clear();

    // The hashes are copied out first, because ReleaseSystemData erases from m_LoadedSystems and
    // would break a loop running over it.
    dynamic_array<Hash128> unwanted(kMemTempAlloc);
    for (const Hash128& hash : m_LoadedSystems)
        if (!wantedSystems.Contains(hash))
            unwanted.push_back(hash);
    for (const Hash128& hash : unwanted)
        ReleaseSystemData(hash);
    unwanted.clear();
    for (const Hash128& hash : m_LoadedProbeSets)
        if (!wantedProbeSets.Contains(hash))
            unwanted.push_back(hash);
    for (const Hash128& hash : unwanted)
        ReleaseProbeSetDataOf(hash);

    // Creates the manager if the attempt above failed. The second pass then works from the loaded
    // sets, which now hold only wanted hashes whose data is present.
    EnsureUpdateManager();
    ApplySystems(m_LoadedSystems, false);
    ApplyProbeSets(m_LoadedProbeSets, false, m_ProbeSetMap);

    // The light probes take the output only when it has a record per probe.
    if (LightProbes* probes = GetLightProbes())
        probes->SetRealtimeCoefficients(&m_RealtimeProbeOutput);

    if (GetGISettings().m_EnableRealtimeLightmaps)
    {
        UpdateAllMaterials();
        // An all-ones hash serves as a value no real environment is expected to have, so the next
        // update sends the environment again.
        m_LastEnvironmentHash = Hash128(~0ull, ~0ull);
    }
    PublishDynamicLightmaps(mapping);
}

void EnlightenRuntimeManager::UnlinkRealtimeProbeOutput()
{
    LightProbes* probes = GetLightProbes();
    // Another array may have been linked since; it is left alone.
    if (probes != nullptr && probes->GetRealtimeCoefficients() == &m_RealtimeProbeOutput)
        probes->SetRealtimeCoefficients(nullptr);
}

void EnlightenRuntimeManager::PublishDynamicLightmaps(const EnlightenSceneMapping& mapping)
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return;
    dynamic_array<LightmapTextureIDs> triples(kMemTempAlloc);
    // Each atlas yields one triple, even with an invalid first system or no textures, so positions
    // in the published array match the mapping's atlas indices.
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        InstanceID ids[3] = {kInstanceIDNone, kInstanceIDNone, kInstanceIDNone};
        if (atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.m_Systems.size())
        {
            const EnlightenSystemInformation& system = mapping.m_Systems[atlas.firstSystemId];
            for (int i = 0; i < 3; ++i)
                if (Texture2D* texture = GetSystemTexture(system.radiositySystemHash, i))
                    ids[i] = texture->GetInstanceID();
            // Only a missing first texture is worth a warning; the other two are passed on as none
            // without a message.
            if (ids[0] == kInstanceIDNone)
                WarningString(FormatString("GI output for inputsystem: %s (%s) is missing.",
                                           GIHashToHex(system.inputSystemHash).c_str(),
                                           GIHashToHex(system.radiositySystemHash).c_str())
                                  .c_str());
        }
        LightmapTextureIDs triple;
        triple.color = GetLightmapTextureID(ids[0]);
        triple.directional = GetLightmapTextureID(ids[1]);
        triple.shadowMask = GetLightmapTextureID(ids[2]);
        triples.push_back(triple);
    }
    settings->SetRealtimeLightmapTextures(triples.data(), triples.size());
}

void EnlightenRuntimeManager::Clear()
{
    dynamic_array<Hash128> dead(kMemTempAlloc);
    for (const auto& [hash, data] : m_RadiosityData)
    {
        bool alive = false;
        // Data is alive only if some GUID maps to its hash and that GUID still has a system; a
        // leftover GUID mapping alone does not keep it.
        for (const auto& [guid, systemHash] : m_GuidToHash)
            alive |= systemHash == hash && m_Systems.count(guid) != 0;
        if (!alive)
            dead.push_back(hash);
    }
    for (const Hash128& hash : dead)
        ReleaseSystemData(hash);
    // An empty wanted set asks for every system, and then every probe set, to be taken out.
    SortedHashArray<Hash128> none(kMemTempAlloc);
    ApplySystems(none, true);
    ApplyProbeSets(none, true, m_ProbeSetMap);
    // The manager gets an update after the removals and before the atlases below are released.
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Update();
    m_MaterialUpdateQueue.clear();
    m_AlbedoUpdateQueue.clear();
    // ReleaseAtlas answers the next set, so the loop must not advance the iterator itself.
    for (auto atlas = m_Atlases.begin(); atlas != m_Atlases.end();)
        atlas = ReleaseAtlas(atlas);
    // With an empty table the next UpdateLights finds every qualifying light to be new.
    m_LightTable.Clear();
    m_LightTableChanged = true;
    m_LastEnvironmentHash = Hash128();
}

void EnlightenRuntimeManager::CreateUpdateManager()
{
    // Every system and probe set leaves the old manager; their data stays.
    SortedHashArray<Hash128> none(kMemTempAlloc);
    ApplySystems(none, false);
    ApplyProbeSets(none, false, m_ProbeSetMap);
    if (m_UpdateManager != nullptr)
    {
        // The old manager works off its queue before it is released, and the atlases are checked
        // only once it is gone.
        m_UpdateManager->FlushCommands();
        m_UpdateManager->RunPendingCommands();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
        ReleaseUnusedAtlases();
    }
    // The new manager knows no lights or environment, so the records of what was sent are reset to
    // match.
    m_LightTable.Clear();
    m_LightTableChanged = true;
    m_LastEnvironmentHash = Hash128();

    // The format, lightmaps mode and worker count are fixed here for the manager's lifetime; a
    // change in the settings takes effect only when this method runs again.
    m_IrradianceFormatInUse = GetIrradianceOutputFormat();
    const LightmapSettings* settings = GetLightmapSettings();
    m_LightmapsModeInUse = settings != nullptr ? settings->GetLightmapsMode() : 0;
    const int usage = GetActiveTierSettings().realtimeGICPUUsage;
    // A count of 0 is allowed and makes UpdateLights flush its commands itself.
    m_WorkerThreadCount = UInt32(HLRTThreadGroup::ComputeWorkerCount(int(m_ProcessorCount), usage));
    HLRTThreadGroup* threads = HLRTThreadGroup::Create(SInt32(m_WorkerThreadCount));
    m_UpdateManager = HLRTManager::Create(
        MakeUpdateManagerProperties(m_IrradianceFormatInUse == kTexFormatRGB9e5Float, m_LightmapsModeInUse, threads));
    // The thread group is released here only on failure; otherwise it stays with the manager it
    // was passed to. The loaded sets are untouched, so a later attempt can still add them.
    if (m_UpdateManager == nullptr)
    {
        if (threads != nullptr)
            threads->Release();
        ErrorString("Could not create the realtime GI update manager.");
        return;
    }
    m_UpdateManager->SetProperties(m_Properties);
    // Adds back what was taken out at the top. During a first load these sets may be empty, and
    // LoadFromFolder applies the new ones afterwards.
    ApplySystems(m_LoadedSystems, false);
    ApplyProbeSets(m_LoadedProbeSets, false, m_ProbeSetMap);
    // Forced, because unchanged settings would otherwise be skipped although this manager has not
    // received them.
    UpdateProperties(true);
}
