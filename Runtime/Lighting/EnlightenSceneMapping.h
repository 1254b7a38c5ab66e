#pragma once

#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/math/Vector4f.h"

// One loaded scene's share of a list (lightmaps, or the systems of a scene
// mapping): [first, first + count). Never stored.
struct LightmapSceneRange
{
    SInt32 sceneHandle;
    SInt32 first;
    SInt32 count;
};

// An index change applied to renderers' 16-bit lightmap indices: a value v
// with threshold <= v < 0xFFFE becomes v + delta. The no-change pair has the
// threshold 0xFFFFFFFF.
struct LightmapIndexShift
{
    UInt32 threshold = 0xFFFFFFFFu;
    SInt32 delta = 0;

    static LightmapIndexShift None() { return LightmapIndexShift(); }
    UInt64 ToWord() const { return UInt64(threshold) | (UInt64(UInt32(delta)) << 32); }
    static LightmapIndexShift FromWord(UInt64 word) { return {UInt32(word), SInt32(UInt32(word >> 32))}; }
    UInt16 Apply(UInt16 index) const;
};

inline constexpr char kObjectReferenceTypeName[] = "PPtr<Object>";
typedef ForeignObjectReference<kObjectReferenceTypeName> ObjectReference;

struct EnlightenRendererInformation
{
    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    ObjectReference renderer;
    // Scale x, scale y, offset x, offset y of the realtime lightmap UVs
    // inside the system.
    Vector4f dynamicLightmapSTInSystem = Vector4f(0, 0, 0, 0);
    SInt32 systemId = 0;
    Hash128 instanceHash;
};

struct EnlightenSystemInformation
{
    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    UInt32 rendererIndex = 0;
    UInt32 rendererSize = 0;
    SInt32 atlasIndex = 0;
    SInt32 atlasOffsetX = 0;
    SInt32 atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;
};

struct EnlightenSystemAtlasInformation
{
    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    SInt32 atlasSize = 0;
    Hash128 atlasHash;
    SInt32 firstSystemId = 0;
};

struct EnlightenTerrainChunksInformation
{
    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    SInt32 firstSystemId = 0;
    SInt32 numChunksInX = 0;
    SInt32 numChunksInY = 0;
};

// Ties renderers to realtime GI systems, system atlases, probe sets and
// terrain chunks, with each loaded scene's share of the systems.
class EnlightenSceneMapping
{
public:
    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    static constexpr int kSerializedVersion = 1;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Index of the first scene range of the scene, or -1.
    int FindSceneRange(int sceneHandle) const;
    // One range for the scene over every system (none without systems).
    void ResetSceneRanges(int sceneHandle);
    // Appends another scene's renderers, systems, atlases and terrain chunks
    // (not its probe sets) as the scene's share, with their indices moved
    // past the ones already here.
    void AppendScene(int sceneHandle, const EnlightenSceneMapping& other);
    // Cuts out one range's systems with the renderers, atlases and terrain
    // chunks they span; returns how later atlas indices move.
    LightmapIndexShift RemoveScene(int rangeIndex);
    void BuildRendererLookup();
    // Index in the renderer array of a renderer, or -1.
    int FindRendererIndex(InstanceID renderer) const;
    void Clear();

    dynamic_array<EnlightenRendererInformation> m_Renderers{kMemDynamicArray};
    dynamic_array<EnlightenSystemInformation> m_Systems{kMemDynamicArray};
    dynamic_array<Hash128> m_Probesets{kMemDynamicArray};
    dynamic_array<LightmapSceneRange> m_SceneRanges{kMemDynamicArray};
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases{kMemDynamicArray};
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks{kMemDynamicArray};

    struct RendererLookupEntry
    {
        InstanceID instanceID;
        SInt32 index;
    };
    // Sorted by instance id; rebuilt after every read and change.
    dynamic_array<RendererLookupEntry> m_RendererLookup{kMemDynamicArray};
};
