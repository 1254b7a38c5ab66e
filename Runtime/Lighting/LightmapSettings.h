#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/threads/ThreadSharedObject.h"
#include "Runtime/math/Vector4f.h"

class AwakeFromLoadQueue;
class DazazScene;

inline constexpr char kLightProbesReferenceTypeName[] = "PPtr<LightProbes>";

// The textures of one baked lightmap.
struct LightmapData
{
    static const char* GetTypeString() { return "LightmapData"; }
    static constexpr int kSerializedVersion = 2;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    Texture2DReference m_Lightmap;
    Texture2DReference m_DirLightmap;
    Texture2DReference m_ShadowMask;
};

// Realtime global illumination settings of a scene.
struct GISettings
{
    static const char* GetTypeString() { return "GISettings"; }
    static constexpr int kSerializedVersion = 2;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    // 0: updated at run time, 1: baked.
    UInt32 m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;
};

// Texture ids of one lightmap entry, as render jobs read them.
struct LightmapTextureIDs
{
    SInt32 color = 0;
    SInt32 directional = 0;
    SInt32 shadowMask = 0;
};

// The snapshot of the lightmap textures and mode that render jobs hold for a
// frame. The main thread never changes one that someone else holds: it makes
// a private copy first.
class SharedLightmapSettingsData : public ThreadSharedObject
{
public:
    enum
    {
        kNonDirectional = 0,
        kDirectional = 1
    };

    SharedLightmapSettingsData() = default;
    // The copy starts with one reference of its own.
    SharedLightmapSettingsData(const SharedLightmapSettingsData& other);
    SharedLightmapSettingsData& operator=(const SharedLightmapSettingsData&) = delete;

    // Drops the caller's reference.
    void Release() { ThreadSharedObject::Release(this, kMemDefault); }

    SInt32 m_LightmapsMode = kDirectional;
    bool m_HasShadowMasks = false;
    dynamic_array<LightmapTextureIDs> m_LightmapTextures{kMemNewDelete};
    dynamic_array<LightmapTextureIDs> m_RealtimeLightmapTextures{kMemNewDelete};
};

// "Non-Directional" or "Directional".
const char* GetLightmapsModeName(int mode);

// The texture's id, or the built-in black texture's when it is missing.
SInt32 GetLightmapTextureID(InstanceID texture);

// A scene's baked lighting: its lightmaps, their mode, its light probes, the
// realtime GI settings and the mapping of renderers to realtime GI systems.
// The active scene's sits in manager slot 27; scenes loaded additively merge
// into it and leave it again when unloaded.
class LightmapSettings : public LevelGameManager
{
    REGISTER_CLASS(LightmapSettings, LevelGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializedVersion = 9;
    // Renderer lightmap indices are 16 bits and 0xFFFE/0xFFFF mean none.
    static constexpr int kMaxLightmaps = 0xFFFD;
    static constexpr UInt16 kNoLightmapIndex = 0xFFFF;

    LightmapSettings(MemoryLabel label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    static void RegisterSceneCallbacks();
    static void UnregisterSceneCallbacks();
    static void OnSceneLoaded(int sceneHandle, AwakeFromLoadQueue& loaded, int loadMode);
    static void OnSceneUnloaded(int sceneHandle);
    static void OnActiveSceneChanged(DazazScene* previous, DazazScene* next);

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    // False (and nothing changes) when the total would pass the limit.
    bool AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    // Cuts the scene's lightmaps out; returns how later indices move.
    LightmapIndexShift RemoveSceneLightmaps(int sceneHandle);
    const dynamic_array<LightmapSceneRange>& GetSceneRanges() const { return m_SceneRanges; }
    void ResetSceneRanges(int sceneHandle);
    void UpdateLightmapTextures();
    void SetRealtimeLightmapTextures(const LightmapTextureIDs* entries, size_t count);

    // The current snapshot (never null).
    const SharedLightmapSettingsData& GetSharedData() const { return *m_SharedData; }
    // The snapshot with one more reference, for a render job to release.
    SharedLightmapSettingsData* AcquireSharedData();
    int GetLightmapsMode() const { return m_SharedData->m_LightmapsMode; }
    // Only 0 and 1 exist; other values are refused.
    void SetLightmapsMode(int mode);

    void SetLightProbes(Object* lightProbes);
    InstanceID GetLightProbesID() const { return m_LightProbes.instanceID; }
    Object* GetLightProbes() const;
    bool HasLightProbePositions() const;
    // Probes of the referenced light probes (0 without any).
    int GetLightProbeCount() const;
    bool HasLightProbeTetrahedra() const;

    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    GISettings& GetGISettings() { return m_GISettings; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    SInt32 GetShadowMaskMode() const { return m_ShadowMaskMode; }
    void SetShadowMaskMode(SInt32 mode) { m_ShadowMaskMode = mode; }

    Vector4f GetLightmapDecodeValues() const;
    Vector4f GetRealtimeLightmapDecodeValues() const;

    // Merges the lightmaps and GI systems of an additively loaded scene.
    void MergeLoadedScene(int sceneHandle, AwakeFromLoadQueue& loaded);
    // The first lightmap settings among the loaded objects, or null.
    static LightmapSettings* FindInLoadedObjects(AwakeFromLoadQueue& loaded);

private:
    void UnshareSharedData();
    void UnloadScene(int sceneHandle);
    void AdoptFrom(const LightmapSettings& previous);

    SharedLightmapSettingsData* m_SharedData;
    ForeignObjectReference<kLightProbesReferenceTypeName> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps{kMemDynamicArray};
    dynamic_array<LightmapSceneRange> m_SceneRanges{kMemDynamicArray};
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    SInt32 m_ShadowMaskMode = 2;
};

// The manager of slot 27, or null.
LightmapSettings* GetLightmapSettings();

// The current lightmap settings' GI settings (the defaults without any).
const GISettings& GetGISettings();
// Realtime lightmaps are on and the environment is updated at run time or
// baked lightmaps are off.
bool IsRealtimeEnvironmentLighting(const GISettings& settings);

// How lightmap settings reach what other modules own. The defaults serve
// renderer components that derive from BaseRenderer; a module whose
// renderers keep their indices elsewhere installs its own entry.
struct LightmapSettingsHooks
{
    // The lightmap index pair of a renderer component ([0] the baked
    // lightmap, [1] the realtime system atlas), or null for any other object.
    UInt16* (*rendererLightmapIndices)(Object& renderer);
    // Probe positions and tetrahedra of a light probes asset; null entry:
    // none (no light probe data is built).
    void (*lightProbeCounts)(Object& lightProbes, int& positions, int& tetrahedra) = nullptr;
};
LightmapSettingsHooks& GetLightmapSettingsHooks();

// Every live renderer component that is not an asset.
void CollectSceneRenderers(dynamic_array<Object*>& renderers);
