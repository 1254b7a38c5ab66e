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

// --- Lookups of the realtime GI code and the terrain manager ---------------
// Lookups answer null, zero or -1 for what is not there; system indices out
// of range are tolerated.

// The record of the system's first renderer.
const EnlightenRendererInformation* GetRendererInfoForSystem(const EnlightenSceneMapping& mapping, int systemIndex);
int GetSystemRendererCount(const EnlightenSceneMapping& mapping, int systemIndex);
const EnlightenRendererInformation* FindRendererInfo(const EnlightenSceneMapping& mapping, InstanceID renderer);
Hash128 GetRendererInstanceHash(const EnlightenSceneMapping& mapping, InstanceID renderer);
// The terrain manager's form: a terrain-chunk record whose first system's
// first renderer is the instance wins over the renderer index.
Hash128 GetTerrainRendererInstanceHash(const EnlightenSceneMapping& mapping, InstanceID renderer);
// The input system hash of the renderer's system.
Hash128 GetRendererSystemHash(const EnlightenSceneMapping& mapping, InstanceID renderer);
void CollectSystemHashes(const EnlightenSceneMapping& mapping, dynamic_array<Hash128>& hashes);
void CollectProbeSetHashes(const EnlightenSceneMapping& mapping, dynamic_array<Hash128>& hashes);
// Index of the first system with the input system hash, or -1.
int FindSystemByHash(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash);
const EnlightenSystemInformation* GetSystemByHash(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash);
const EnlightenSystemAtlasInformation* GetAtlasForSystem(const EnlightenSceneMapping& mapping,
                                                         const EnlightenSystemInformation* system);
const EnlightenSystemAtlasInformation* GetAtlasByHash(const EnlightenSceneMapping& mapping,
                                                      const Hash128& inputSystemHash);
bool FindTerrainChunksForRenderer(const EnlightenSceneMapping& mapping, InstanceID renderer, int& firstSystem,
                                  int& chunksInX, int& chunksInY);
// (1/X, 1/Y, (j mod X)/X, (j div X)/Y) for the j-th chunk system of the
// renderer's terrain that has the hash.
bool GetTerrainChunkScaleOffset(const EnlightenSceneMapping& mapping, float scaleOffset[4], InstanceID renderer,
                                const Hash128& inputSystemHash);
bool GetTerrainChunkDimensions(const EnlightenSceneMapping& mapping, int& chunksInX, int& chunksInY,
                               const Hash128& inputSystemHash);

// A renderer's place in a packed atlas: its size and offset there. Its check
// passes for a placement of positive size.
struct LightmapAtlasPlacement
{
    float width = 0;
    float height = 0;
    float offsetX = 0;
    float offsetY = 0;
    bool Check(const EnlightenRendererInformation& info) const
    {
        (void)info;
        return width > 0 && height > 0;
    }
};
// The renderer's realtime lightmap scale and offset mapped into the
// placement, or its own when there is none.
Vector4f TransformLightmapSTToAtlas(const LightmapAtlasPlacement* placement, const EnlightenRendererInformation& info);
