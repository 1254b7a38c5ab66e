/*
 * Turns queued material, light and setting changes into solver commands, steps the kit and passes
 * its results on to textures and probe listeners. Systems that UpdateSystemMaterials accepts move
 * from the material queue to the albedo queue, and IssueAlbedoUpdate sends their buffers to the
 * kit. The renderer entry points queue a system guid and leave the rest to a later Update. The
 * material buffers live in RadiosityData and are created on demand, so code that touches them
 * calls PrepareMaterialBuffers first. Queues hold kit guids while the data is keyed by radiosity
 * hash, and m_GuidToHash joins the two.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/AtlasTextureSet.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIColorSpace.h"
#include "Runtime/GI/GIDebugTextures.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
Geo::GeoGuid KitGuidOfUpdate(const Hash128& hash)
{
    Geo::GeoGuid guid;
    guid.A = hash.u64[0];
    guid.B = hash.u64[1];
    return guid;
}

const EnlightenSceneMapping& ActiveMapping()
{
    static const EnlightenSceneMapping kEmpty;
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetEnlightenSceneMapping() : kEmpty;
}

// The mapping's system entry of a renderer, or null.
const EnlightenSystemInformation* SystemOfRenderer(InstanceID renderer)
{
    const EnlightenSceneMapping& mapping = ActiveMapping();
    const EnlightenRendererInformation* info = FindRendererInfo(mapping, renderer);
    // The id is used as an index into m_Systems, so negative values and values past the end are
    // turned away before the entry's address is taken.
    if (info == nullptr || info->systemId < 0 || size_t(info->systemId) >= mapping.m_Systems.size())
        return nullptr;
    return &mapping.m_Systems[size_t(info->systemId)];
}

// Memory for kit objects comes from the kit's own allocator, while texels come from the labelled
// one. Each block has to go back to the allocator it came from.
void* AllocateKitBlock(size_t size, const char* tag)
{
    return Geo::GeoAlloc(size, 16, tag);
}

UInt8* ZeroedTexels(int width, int height)
{
    // Negative sides count as 0, and the factors are widened before they are multiplied. A 64 by
    // 32 texture takes 8192 bytes. An empty one still gets 4, so that a null pointer means only
    // that the allocation failed.
    const size_t bytes = size_t(std::max(0, width)) * size_t(std::max(0, height)) * 4;
    UInt8* texels = static_cast<UInt8*>(AllocateWithLabel(std::max<size_t>(bytes, 4), 16, kMemGI));
    if (texels != nullptr)
        memset(texels, 0, std::max<size_t>(bytes, 4));
    return texels;
}
} // namespace

// Goes from guid to hash to data, and returns null if either step fails. The result points at the
// map's own entry, so it must not be kept once that data is released.
RadiosityData* EnlightenRuntimeManager::FindRadiosityDataOfSystem(const Hash128& systemGuid)
{
    auto hash = m_GuidToHash.find(systemGuid);
    if (hash == m_GuidToHash.end())
        return nullptr;
    auto data = m_RadiosityData.find(hash->second);
    return data != m_RadiosityData.end() ? &data->second : nullptr;
}

// Creates whatever is missing among the workspace, the two buffers and the two texel arrays, and
// returns at once when all are there. Parts that were made before a failure are kept, so a later
// call only has to fill the gaps.
bool EnlightenRuntimeManager::PrepareMaterialBuffers(RadiosityData& data)
{
    if (data.dynamicMaterialWorkspace == nullptr || data.albedoBuffer == nullptr || data.emissiveBuffer == nullptr ||
        data.albedoTextureData == nullptr || data.emissiveTextureData == nullptr)
    {
        // The creation calls below dereference these three pointers, so nothing is attempted until
        // all of them are loaded.
        if (data.system == nullptr || data.materialData == nullptr || data.inputWorkspace == nullptr)
            return false;
        if (data.dynamicMaterialWorkspace == nullptr)
            data.dynamicMaterialWorkspace = Enlighten::CreateDynamicMaterialWorkspace(
                *data.materialData,
                AllocateKitBlock(Enlighten::CalcDynamicMaterialWorkspaceSize(*data.materialData), "GI materials"));
        if (data.albedoBuffer == nullptr)
            data.albedoBuffer = Enlighten::CreateAlbedoBuffer(
                *data.inputWorkspace,
                AllocateKitBlock(Enlighten::CalcAlbedoBufferSize(*data.inputWorkspace), "GI albedo"));
        if (data.emissiveBuffer == nullptr)
            data.emissiveBuffer = Enlighten::CreateEmissiveBuffer(
                *data.inputWorkspace,
                AllocateKitBlock(Enlighten::CalcEmissiveBufferSize(*data.inputWorkspace), "GI emission"));
        int32_t width = 0, height = 0;
        Enlighten::GetTextureSize(*data.system, 1, width, height);
        // Both arrays are replaced together, even if only one was missing, so that they have the
        // same size and start at zero. The old block is freed first to avoid losing it.
        for (UInt8** texels : {&data.albedoTextureData, &data.emissiveTextureData})
        {
            if (*texels != nullptr)
                FreeWithLabel(*texels, kMemGI);
            *texels = ZeroedTexels(width, height);
        }
    }
    // Any of the creations may have failed, so everything is tested again. materialData is
    // included because the path with all buffers present skips the earlier test, and callers
    // dereference it.
    return data.dynamicMaterialWorkspace != nullptr && data.albedoBuffer != nullptr && data.emissiveBuffer != nullptr &&
           data.albedoTextureData != nullptr && data.emissiveTextureData != nullptr && data.materialData != nullptr;
}

// Runs one update in a fixed order: settings, materials, environment and lights, albedo, solver,
// uploads, and finally cleanup and the probe callback. It does nothing when realtime lightmaps are
// off or there is no manager.
void EnlightenRuntimeManager::Update()
{
    const GISettings& gi = GetGISettings();
    if (!gi.m_EnableRealtimeLightmaps || m_UpdateManager == nullptr)
        return;

    const LightmapSettings* settings = GetLightmapSettings();
    const SInt32 lightmapsMode = settings != nullptr ? settings->GetLightmapsMode() : 0;
    const UInt32 wantedWorkers =
        UInt32(HLRTThreadGroup::ComputeWorkerCount(int(m_ProcessorCount), GetActiveTierSettings().realtimeGICPUUsage));
    // Worker count, irradiance format and lightmaps mode are compared with the values in use. A
    // change in any of them is handled by building the manager anew, and that may leave no
    // manager.
    if (wantedWorkers != m_WorkerThreadCount || GetIrradianceOutputFormat() != m_IrradianceFormatInUse ||
        lightmapsMode != m_LightmapsModeInUse)
    {
        CreateUpdateManager();
        if (m_UpdateManager == nullptr)
            return;
    }

    // Leaving here keeps both queues untouched, so their work waits for a later call. Synchronous
    // mode goes on regardless, as it has to deliver finished results.
    if (m_UpdateManager->IsBusy() && !m_SynchronousMode)
        return;

    // Only systems whose materials were updated go on to the albedo step. The queue is cleared
    // either way, so a failed system is not retried unless it is queued again.
    for (const Hash128& guid : m_MaterialUpdateQueue)
        if (UpdateSystemMaterials(guid, gi.m_EnableRealtimeLightmaps))
            m_AlbedoUpdateQueue.push_back(guid);
    m_MaterialUpdateQueue.clear();

    UpdateEnvironment();
    UpdateLights();
    UpdateProperties(false);

    // This comes before the solver step so that the step can use the new albedo. A failed guid is
    // logged and dropped with the rest of the queue, and the batch counter rises by one however
    // many systems were in it.
    for (const Hash128& guid : m_AlbedoUpdateQueue)
        if (!IssueAlbedoUpdate(guid))
            ErrorString("Failed to issue albedo update.");
    if (!m_AlbedoUpdateQueue.empty())
    {
        ++m_AlbedoUpdateBatches;
        m_AlbedoUpdateQueue.clear();
    }

    if (m_SynchronousMode)
    {
        // Every system is marked as pending, and the loop steps the solver until no counter is
        // above 0. With no systems it still runs exactly one step.
        for (const auto& [guid, system] : m_Systems)
            system->SetPendingUpdateCounter(1);
        bool pending = true;
        while (pending)
        {
            m_UpdateManager->Update();
            ++m_SolverStepCount;
            pending = false;
            for (const auto& [guid, system] : m_Systems)
                pending |= system->GetPendingUpdateCounter() > 0;
        }
    }
    else
    {
        m_UpdateManager->Update();
        ++m_SolverStepCount;
    }

    bool uploaded = false;
    bool probesChanged = false;
    if (m_OutputTexturesEnabled)
    {
        for (const auto& [hash, atlas] : m_Atlases)
            for (int i = 0; i < 3; ++i)
            {
                if (atlas->dirty[i].load() == 0)
                    continue;
                // The flag is cleared before the upload, not after. If new pixels arrive
                // meanwhile, the flag is set again and the next pass sends them; clearing it
                // afterwards would lose that signal.
                atlas->dirty[i].store(0);
                Texture2D* texture = dynamic_cast<Texture2D*>(PPtr<Object>::Dereference(atlas->textures[i]));
                if (atlas->textures[i] != kInstanceIDNone && texture != nullptr)
                {
                    texture->ApplyFromScript(false, false);
                    uploaded = true;
                }
            }
        for (auto& [guid, entry] : m_ProbeSets)
        {
            const SInt32 counter = entry.probeSet != nullptr ? entry.probeSet->GetUpdateCounter() : 0;
            // Any difference counts as a change, not only an increase. While output textures are
            // disabled the stored counters stay as they are, so changes from that time are noticed
            // once output is enabled again.
            if (counter != entry.lastUpdateCounter)
                probesChanged = true;
            entry.lastUpdateCounter = counter;
        }
        if (uploaded)
            ++m_TextureUploadPasses;
    }

    // Unused atlases are released only after the upload loop, since erasing entries from m_Atlases
    // during that walk could invalidate its iterator.
    ReleaseUnusedAtlases();

    // Listeners are told once per update, however many probe sets changed, and only when none of
    // the loops above is still walking a map.
    if (probesChanged)
        GetGlobalCallbacks().lightProbesChanged.Invoke();
}

// Sends the solver properties when a setting differs from the last values sent, or whenever force
// is set. Without lightmap settings all three scales count as 1.
void EnlightenRuntimeManager::UpdateProperties(bool force)
{
    const LightmapSettings* settings = GetLightmapSettings();
    const float bounce = settings != nullptr ? settings->GetGISettings().m_BounceScale : 1.0f;
    const float indirect = settings != nullptr ? settings->GetGISettings().m_IndirectOutputScale : 1.0f;
    const float coherence = settings != nullptr ? settings->GetGISettings().m_TemporalCoherenceThreshold : 1.0f;
    // Exact float comparison works because the stored values are plain copies of the settings. A
    // set 0x80 flag or a mode other than 2 also leads to a resend, and both are put right below so
    // that the next call can return early.
    if (!force && bounce == m_Properties.m_BounceScale && indirect == m_Properties.m_IndirectOutputScale &&
        coherence == m_Properties.m_TemporalCoherenceThreshold && (m_Properties.m_Flags & 0x80) == 0 &&
        m_Properties.m_Mode == 2)
        return;
    m_Properties.m_Mode = 2;
    m_Properties.m_IndirectOutputScale = indirect;
    m_Properties.m_BounceScale = bounce;
    m_Properties.m_TemporalCoherenceThreshold = coherence;
    m_Properties.m_Fourth = 0.2f;
    // Only the 0x80 bit is cleared and the other flags survive: 0xC1 becomes 0x41.
    m_Properties.m_Flags = UInt16(m_Properties.m_Flags & ~0x80u);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->SetProperties(m_Properties);
        m_UpdateManager->Refresh(-1);
    }
}

bool EnlightenRuntimeManager::IssueAlbedoUpdate(const Hash128& systemGuid)
{
    RadiosityData* data = FindRadiosityDataOfSystem(systemGuid);
    if (data == nullptr || !PrepareMaterialBuffers(*data) || m_UpdateManager == nullptr)
        return false;
    // Both buffers are refreshed from the material workspace before the command is queued. The
    // command carries only pointers to them, so they have to stay alive until the kit is done with
    // it.
    Enlighten::UpdateAlbedoBuffer(data->dynamicMaterialWorkspace, data->albedoBuffer);
    Enlighten::UpdateEmissiveBuffer(data->dynamicMaterialWorkspace, data->emissiveBuffer);
    Enlighten::SetParameterCommand<Enlighten::BaseSystem, Enlighten::SystemAlbedoData> command;
    command.m_Target = KitGuidOfUpdate(systemGuid);
    command.m_Value.albedo = data->albedoBuffer;
    command.m_Value.emissive = data->emissiveBuffer;
    command.m_Value.materials = nullptr;
    command.m_Value.fourth = 1;
    m_UpdateManager->EnqueueCommand(command);
    // With no worker threads to take up the queue, the command is carried out here on the calling
    // thread.
    if (m_WorkerThreadCount == 0)
        m_UpdateManager->FlushCommands();
    return true;
}

// Changes the emission of one renderer's material and rebuilds its system's emissive buffer. The
// kit sees the result only after the queued albedo update is issued. On failure nothing is queued.
bool EnlightenRuntimeManager::SetEmissiveColor(InstanceID renderer, const float color[4])
{
    const EnlightenSceneMapping& mapping = ActiveMapping();
    const EnlightenRendererInformation* info = FindRendererInfo(mapping, renderer);
    const EnlightenSystemInformation* system = SystemOfRenderer(renderer);
    if (info == nullptr || system == nullptr)
        return false;
    auto found = m_RadiosityData.find(system->radiositySystemHash);
    if (found == m_RadiosityData.end())
        return false;
    RadiosityData& data = found->second;
    if (!PrepareMaterialBuffers(data))
        return false;

    // The kit is given linear values, so the three colour channels are converted first. The fourth
    // component of the input is not read.
    const float linear[3] = {GIGammaToLinear(color[0]), GIGammaToLinear(color[1]), GIGammaToLinear(color[2])};
    const size_t lookupSize = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(*data.materialData);
    void* lookup = AllocateWithLabel(std::max<size_t>(lookupSize, 16), 16, kMemTempAlloc);
    const uint64_t instanceKey = info->instanceHash.u64[0];
    // The steps depend on each other: the material must be marked as dynamic before a colour can
    // be set on it, and the && chain stops at the first failure. The lookup block is scratch
    // memory, freed below whether or not they succeed.
    bool ok = lookup != nullptr &&
              Enlighten::InitialiseMaterialEmissiveAsDynamic(*data.materialData, lookup, instanceKey) &&
              Enlighten::SetMaterialEmissiveColour(data.dynamicMaterialWorkspace, lookup, instanceKey, linear);
    if (lookup != nullptr)
        FreeWithLabel(lookup, kMemTempAlloc);
    if (!ok || data.system == nullptr)
        return false;

    int32_t width = 0, height = 0;
    Enlighten::GetTextureSize(*data.system, 1, width, height);
    Enlighten::InputTextureRGBA texture;
    texture.data = data.emissiveTextureData;
    texture.width = width;
    texture.height = height;
    // The pitch is in bytes, with 4 for each texel, so a width of 64 gives 256.
    texture.pitch = width * 4;
    if (!Enlighten::InitialiseEmissiveBufferFromTexture(data.dynamicMaterialWorkspace, *data.materialData, &texture, 1,
                                                        data.emissiveBuffer, 97.0f))
        return false;
    // The data was found by its radiosity hash, but the queue needs the system's kit guid.
    // Repeated calls queue the same guid again, since duplicates are not filtered out.
    m_AlbedoUpdateQueue.push_back(system->inputSystemHash);
    return true;
}

// True means only that the system was found and queued. The materials themselves are rebuilt in a
// later Update, for the renderer's whole system.
bool EnlightenRuntimeManager::UpdateMaterialsForRenderer(InstanceID renderer)
{
    const EnlightenSystemInformation* system = SystemOfRenderer(renderer);
    if (system == nullptr)
        return false;
    m_MaterialUpdateQueue.push_back(system->inputSystemHash);
    return true;
}

bool EnlightenRuntimeManager::IsRealtimeGIRunning() const
{
    return m_UpdateManager != nullptr && GetGISettings().m_EnableRealtimeLightmaps;
}

void EnlightenRuntimeManager::OnCameraRendered()
{
    if (GIDebugVisualisation* view = GIDebugVisualisation::Get())
        view->Render(*this);
}
