#pragma once

#include <map>
#include <memory>

#include "Runtime/GI/AtlasTextureSet.h"
#include "Runtime/GI/RadiosityData.h"
#include "Runtime/GI/SortedHashArray.h"
#include "Runtime/Lighting/ProbeSetMap.h"
#include "Runtime/core/modules/IEnlighten.h"
#include "Runtime/math/SphericalHarmonicsL2.h"

class AtlasedSystem;
class HLRTManager;
class Texture2D;
class EnlightenSceneMapping;

// One radiosity (or probe-set) hash with the GUID its kit object has.
struct GIHashGuidPair
{
    Hash128 hash;
    Hash128 guid;
};

// One light the kit knows: its GI hash and the light's instance id.
struct GILightEntry
{
    Hash128 hash;
    InstanceID light;
};

// Second-order spherical harmonics of one light probe: 9 coefficients of
// red, then green, then blue, as the scene's light probes keep them, so the
// kit's output is handed to them as it stands.
using RealtimeProbeCoefficients = SphericalHarmonicsL2;
static_assert(sizeof(RealtimeProbeCoefficients) == 108, "the kit writes 108 bytes a probe");

// The engine's side of realtime GI: keeps the kit's systems and probe sets
// equal to what the loaded scenes' GI mapping wants, loading their data files
// from the scene's GI folder, and owns the atlas textures the kit lights.
class EnlightenRuntimeManager : public IEnlighten
{
public:
    EnlightenRuntimeManager();
    ~EnlightenRuntimeManager() override;
    EnlightenRuntimeManager(const EnlightenRuntimeManager&) = delete;
    EnlightenRuntimeManager& operator=(const EnlightenRuntimeManager&) = delete;

    // IEnlighten
    void OnSceneLoaded(int sceneHandle) override { LoadScene(sceneHandle); }
    void UpdateFromFolder(const char* folder) override { LoadFromFolder(folder != nullptr ? folder : ""); }
    bool IsRealtimeGIOutputRGB9e5() const override;
    bool AreOutputTexturesReady() const override;
    void SetEmissive(InstanceID renderer, const float color[4]) override { SetEmissiveColor(renderer, color); }
    void UpdateGIMaterials(InstanceID renderer) override { UpdateMaterialsForRenderer(renderer); }
    bool IsRealtimeGIRunning() const override;
    void OnCameraRendered() override;

    // The per-frame step: materials, environment, lights and properties go
    // to the kit, the solver steps and the rewritten atlases are uploaded.
    void Update();
    // The renderer's realtime emission (gamma colour) goes straight into its
    // system's emissive buffer; false when the renderer has no system.
    bool SetEmissiveColor(InstanceID renderer, const float color[4]);
    // Queues the renderer's system for a material update.
    bool UpdateMaterialsForRenderer(InstanceID renderer);
    // The next update sends the environment again.
    void ForceEnvironmentUpdate() { m_LastEnvironmentHash = Hash128(~0ull, ~0ull); }
    // Pushes the GI settings' solver properties when they changed (always
    // when forced).
    void UpdateProperties(bool force);
    // Sends the system's albedo and emission to the kit.
    bool IssueAlbedoUpdate(const Hash128& systemGuid);
    // Renders the system's albedo (and emission) with the meta pass and
    // gives them to the kit.
    bool UpdateSystemMaterials(const Hash128& systemGuid, bool emission);
    // Makes the per-system material buffers the kit needs; false when the
    // system's data lacks what they are made from.
    bool PrepareMaterialBuffers(RadiosityData& data);
    // The lights and the environment, diffed against what the kit has.
    void UpdateLights();
    void UpdateEnvironment();

    // Loads from the scene's GI folder: <scene folder>/GI/<scene name>.
    void LoadScene(int sceneHandle);
    // Makes the loaded data and the kit match the current scene mapping.
    void LoadFromFolder(const core::string& folder);
    // (Re)creates the update manager with the current worker count, output
    // format and lightmaps mode.
    void CreateUpdateManager();
    // Removes everything from the kit and releases all data and atlases.
    void Clear();
    // Queues every kit system for a material update.
    void UpdateAllMaterials();

    // Atlas texture index (0 irradiance, 1 directionality, 2 "rgb" copies)
    // of the system serving the radiosity hash, or null.
    Texture2D* GetSystemTexture(const Hash128& radiosityHash, int index);
    // Releases the atlas sets no system references any more.
    void ReleaseUnusedAtlases();

    // The kit side (16.133).
    void ApplySystems(SortedHashArray<Hash128>& wanted, bool unload);
    void ApplyProbeSets(SortedHashArray<Hash128>& wanted, bool unload, const ProbeSetMap& probeSetMap);
    // The texel of the system's region in its atlas texture index (0 or 1),
    // making the atlas and the texture when needed; null without an atlas.
    void* PrepareAtlasTexture(const Hash128& systemGuid, AtlasedSystem& system, int index);

    bool GetSynchronousMode() const { return m_SynchronousMode; }
    void SetSynchronousMode(bool on) { m_SynchronousMode = on; }
    HLRTManager* GetUpdateManager() const { return m_UpdateManager; }
    UInt32 GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    dynamic_array<RealtimeProbeCoefficients>& GetRealtimeProbeOutput() { return m_RealtimeProbeOutput; }
    const dynamic_array<Hash128>& GetMaterialUpdateQueue() const { return m_MaterialUpdateQueue; }
    const dynamic_array<Hash128>& GetAlbedoUpdateQueue() const { return m_AlbedoUpdateQueue; }
    RadiosityData* FindRadiosityDataOfSystem(const Hash128& systemGuid);
    SortedHashArray<GILightEntry>& GetLightTable() { return m_LightTable; }
    UInt32 GetAlbedoUpdateBatches() const { return m_AlbedoUpdateBatches; }
    UInt32 GetSolverStepCount() const { return m_SolverStepCount; }
    UInt32 GetTextureUploadPasses() const { return m_TextureUploadPasses; }
    const std::map<Hash128, AtlasTextureSet*>& GetAtlases() const { return m_Atlases; }
    const std::map<Hash128, AtlasedSystem*>& GetSystems() const { return m_Systems; }
    bool IsSystemDataLoaded(const Hash128& radiosityHash) const;
    bool IsProbeSetDataLoaded(const Hash128& probeSetHash) const;
    size_t GetProbeSetCount() const { return m_ProbeSets.size(); }
    const Hash128& GetLastEnvironmentHash() const { return m_LastEnvironmentHash; }
    // The probe sets' offsets among the scene's light probes; empty while
    // the scene has none.
    ProbeSetMap& GetProbeSetMap() { return m_ProbeSetMap; }

private:
    struct ProbeSetEntry
    {
        Enlighten::BaseProbeSet* probeSet = nullptr;
        SInt32 lastUpdateCounter = 0;
    };

    void FlushUpdateManager();
    void EnsureUpdateManager();
    void ReleaseSystemData(const Hash128& radiosityHash);
    void ReleaseProbeSetDataOf(const Hash128& probeSetHash);
    // Deletes the set's textures unless systems still use it; answers the
    // next set.
    std::map<Hash128, AtlasTextureSet*>::iterator ReleaseAtlas(std::map<Hash128, AtlasTextureSet*>::iterator atlas);
    void PublishDynamicLightmaps(const EnlightenSceneMapping& mapping);
    // Takes the realtime probe output back from the scene's light probes
    // when they hold it.
    void UnlinkRealtimeProbeOutput();
    bool AddSystem(const Hash128& radiosityHash);

    bool m_SynchronousMode = false;
    dynamic_array<Hash128> m_MaterialUpdateQueue{kMemGI};
    dynamic_array<Hash128> m_AlbedoUpdateQueue{kMemGI};

    SortedHashArray<Hash128> m_LoadedSystems{kMemGI};
    SortedHashArray<Hash128> m_PendingSystems{kMemGI};
    std::map<Hash128, RadiosityData> m_RadiosityData;
    SortedHashArray<Hash128> m_LoadedProbeSets{kMemGI};
    SortedHashArray<Hash128> m_PendingProbeSets{kMemGI};
    std::map<Hash128, ProbeSetData> m_ProbeSetData;

    UInt32 m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    Enlighten::SolverProperties m_Properties;

    SortedHashArray<GIHashGuidPair> m_SystemTable{kMemGI};
    std::map<Hash128, Hash128> m_GuidToHash;
    std::map<Hash128, AtlasedSystem*> m_Systems;
    std::map<Hash128, AtlasTextureSet*> m_Atlases;
    // The lights known to the kit; filled by the light updates.
    SortedHashArray<GILightEntry> m_LightTable{kMemGI};
    bool m_LightTableChanged = false;
    // Made with the first light sent, kept until the manager goes.
    std::unique_ptr<Enlighten::LightFalloffTable> m_LightFalloff;
    std::map<Hash128, ProbeSetEntry> m_ProbeSets;
    dynamic_array<RealtimeProbeCoefficients> m_RealtimeProbeOutput{kMemGI};
    SortedHashArray<GIHashGuidPair> m_ProbeSetTable{kMemGI};
    ProbeSetMap m_ProbeSetMap;

    Hash128 m_LastEnvironmentHash;
    int m_EnvironmentResolution = 8;
    UInt32 m_AlbedoUpdateBatches = 0;
    UInt32 m_SolverStepCount = 0;
    UInt32 m_TextureUploadPasses = 0;
    bool m_OutputTexturesEnabled = true;
    dynamic_array<float> m_EnvironmentTexels = dynamic_array<float>(kMemGI);
    Hash128 m_EnvironmentGuid;
    UInt32 m_ProcessorCount = 1;
    SInt32 m_IrradianceFormatInUse = 0;
    SInt32 m_LightmapsModeInUse = 0;
};

// The one instance, null before the module starts and after it stops.
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
bool IsEnlightenAvailable();

// Module start-up and shut-down: the kit's allocator, the manager as the
// engine's realtime GI interface, the output-format choice.
void InitializeEnlightenModule();
void CleanupEnlightenModule();

// The irradiance atlas format: 22 (RGB9e5Float) where the device samples
// it, else 4 (RGBA32, RGBM-encoded). Chosen once the graphics capabilities
// are known.
SInt32 GetIrradianceOutputFormat();
void ChooseIrradianceOutputFormat();

// GI texture types.
enum GITextureType
{
    kGITextureCharting = 0,
    kGITextureAlbedo = 1,
    kGITextureEmissive = 2,
    kGITextureIrradiance = 3,
    kGITextureDirectionality = 4,
    kGITextureBaked = 5,
    kGITextureBakedDir = 6,
    kGITextureInputWorkspace = 7,
    kGITextureBakedAlbedo = 9,
    kGITextureBakedEmissive = 10,
    kGITextureBakedCharting = 11,
    kGITextureBakedTexelValidity = 12,
};
// Every GI texture ("Dazaz GI (WxH)" and the type's suffix), zero-filled and
// uploaded; null when it cannot be made.
Texture2D* BuildSystemTexture(int width, int height, int type);

// <scene folder>/GI/<scene name without extension>.
core::string GetSceneGIFolder(const core::string& scenePath);
