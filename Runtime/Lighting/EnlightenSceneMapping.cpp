/*
 * Stores which renderers, systems, atlases and terrain chunks belong together for Enlighten
 * lighting, and keeps their cross-references right while scenes are added and removed. The arrays
 * refer to each other by index, so AppendScene shifts incoming indices up by the current array
 * sizes, and RemoveScene cuts a scene's blocks out and shifts the later ones down. RemoveScene
 * also returns a LightmapIndexShift with which lightmap indices held elsewhere can follow the
 * move. A sorted table from instance ID to renderer index is derived data: it is rebuilt after
 * reading, appending and removing, and must be rebuilt after any other change to the renderers.
 * The free functions at the end are read-only queries that answer with null, -1, 0, false or an
 * empty hash when nothing matches.
 */
#include "Runtime/Lighting/EnlightenSceneMapping.h"

#include <algorithm>

#include "Runtime/Misc/Hash128Transfer.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

namespace EnlightenSceneMapping_cpp
{
// "Vector4f": "x", "y", "z", "w".
struct StoredVector4f
{
    // A reference, so reading through the wrapper writes straight into the wrapped vector.
    Vector4f& value;
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.z, "z");
        transfer.Transfer(value.w, "w");
    }
};

// Removes [begin, end) of an array, both cut to its size.
template <class T> void EraseClamped(dynamic_array<T>& array, size_t begin, size_t end)
{
    // The end is cut first so that begin can be cut to it: for 5 elements, [7, 9) becomes the
    // empty range [5, 5).
    end = std::min(end, array.size());
    begin = std::min(begin, end);
    array.erase(array.begin() + begin, array.begin() + end);
}
} // namespace EnlightenSceneMapping_cpp

// Moves a lightmap index past a removed block of atlases. With threshold 5 and delta -2, index 7
// becomes 5 and index 3 stays 3. The two highest values, 0xFFFE and 0xFFFF, are passed through and
// never shifted.
UInt16 LightmapIndexShift::Apply(UInt16 index) const
{
    if (index >= 0xFFFE || UInt32(index) < threshold)
        return index;
    return UInt16(int(index) + delta);
}

// The names and their order here and in the Transfer methods below define the stored layout, so
// changing one affects data already written.
template <class TransferFunction> void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
    EnlightenSceneMapping_cpp::StoredVector4f st{dynamicLightmapSTInSystem};
    transfer.Transfer(st, "dynamicLightmapSTInSystem");
    transfer.Transfer(systemId, "systemId");
    transfer.Transfer(instanceHash, "instanceHash");
}

template <class TransferFunction> void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(rendererIndex, "rendererIndex");
    transfer.Transfer(rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

template <class TransferFunction> void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

template <class TransferFunction> void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

template <class TransferFunction> void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    // The version is set ahead of the fields. Scene ranges are not transferred here;
    // ResetSceneRanges or AppendScene sets them up.
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Transfer(m_Probesets, "m_Probesets");
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    // The lookup is not stored, so it has to be derived again from the renderers just read.
    if constexpr (TransferFunction::kIsReading)
        BuildRendererLookup();
}

// The template bodies live in this source file, so each transfer type used elsewhere needs an
// instantiation here to link.
template void EnlightenSceneMapping::Transfer(BinaryWriteTransfer&);
template void EnlightenSceneMapping::Transfer(BinaryReadTransfer&);
template void EnlightenSceneMapping::Transfer(SwappedBinaryReadTransfer&);
template void EnlightenSceneMapping::Transfer(PPtrRemapTransfer&);
template void EnlightenSceneMapping::Transfer(TypeTreeBuildTransfer&);
template void EnlightenSceneMapping::Transfer(TypeTreeReadTransfer&);

int EnlightenSceneMapping::FindSceneRange(int sceneHandle) const
{
    for (size_t i = 0; i < m_SceneRanges.size(); ++i)
    {
        if (m_SceneRanges[i].sceneHandle == sceneHandle)
            return int(i);
    }
    return -1;
}

// Treats everything held as one scene. Without systems no range is made, and FindSceneRange then
// returns -1 for the handle.
void EnlightenSceneMapping::ResetSceneRanges(int sceneHandle)
{
    m_SceneRanges.clear();
    if (!m_Systems.empty())
        m_SceneRanges.push_back({sceneHandle, 0, SInt32(m_Systems.size())});
}

// Adds another mapping's records behind the present ones. With 4 systems and 10 renderers already
// here, the other's system 1 becomes system 5, and its rendererIndex 2 becomes 12.
void EnlightenSceneMapping::AppendScene(int sceneHandle, const EnlightenSceneMapping& other)
{
    // The bases are the sizes before anything is appended; taken later, they would count the new
    // records too.
    const SInt32 systemBase = SInt32(m_Systems.size());
    const UInt32 rendererBase = UInt32(m_Renderers.size());
    const SInt32 atlasBase = SInt32(m_SystemAtlases.size());
    for (EnlightenRendererInformation renderer : other.m_Renderers)
    {
        renderer.systemId += systemBase;
        m_Renderers.push_back(renderer);
    }
    for (EnlightenSystemInformation system : other.m_Systems)
    {
        system.rendererIndex += rendererBase;
        system.atlasIndex += atlasBase;
        m_Systems.push_back(system);
    }
    for (EnlightenSystemAtlasInformation atlas : other.m_SystemAtlases)
    {
        atlas.firstSystemId += systemBase;
        m_SystemAtlases.push_back(atlas);
    }
    for (EnlightenTerrainChunksInformation chunks : other.m_TerrainChunks)
    {
        chunks.firstSystemId += systemBase;
        m_TerrainChunks.push_back(chunks);
    }
    // Added even if the other mapping has no systems, so the scene can still be found and removed
    // by its range.
    m_SceneRanges.push_back({sceneHandle, systemBase, SInt32(other.m_Systems.size())});
    BuildRendererLookup();
}

// Cuts one scene out and closes the gaps. Say scenes A, B and C own systems 0-1, 2-4 and 5, and
// atlases 0, 1-2 and 3. Removing B erases three systems and two atlases, C's system becomes 2 with
// atlas 1, and the result is threshold 3 with delta -2. An index outside the ranges changes
// nothing.
LightmapIndexShift EnlightenSceneMapping::RemoveScene(int rangeIndex)
{
    using EnlightenSceneMapping_cpp::EraseClamped;
    if (rangeIndex < 0 || size_t(rangeIndex) >= m_SceneRanges.size())
        return LightmapIndexShift::None();
    // Has to be worked out before the range is erased, as the size changes then.
    const bool wasLast = size_t(rangeIndex) + 1 == m_SceneRanges.size();
    const LightmapSceneRange range = m_SceneRanges[size_t(rangeIndex)];
    // Ranges come from loaded data: cut them to the systems that exist.
    const SInt32 systemCount = SInt32(m_Systems.size());
    // With six systems, a range starting at 4 with count 5 is cut to [4, 6).
    const SInt32 first = std::clamp(range.first, 0, systemCount);
    const SInt32 end = std::clamp(range.first + std::max(range.count, 0), first, systemCount);
    const SInt32 removedSystems = end - first;

    // These spans stay empty for a scene without systems, so only its range entry goes and every
    // shift below is by zero.
    SInt32 rendererBegin = 0, rendererEnd = 0, atlasBegin = 0, atlasEnd = 0;
    if (removedSystems > 0)
    {
        const EnlightenSystemInformation& firstSystem = m_Systems[size_t(first)];
        const EnlightenSystemInformation& lastSystem = m_Systems[size_t(end - 1)];
        const SInt32 rendererCount = SInt32(m_Renderers.size());
        // The renderer span runs from the first system's first renderer to the last system's last
        // one. This relies on a scene's renderers lying in one block, in the order of its systems.
        rendererBegin = std::clamp(SInt32(firstSystem.rendererIndex), 0, rendererCount);
        rendererEnd =
            std::clamp(SInt32(lastSystem.rendererIndex + lastSystem.rendererSize), rendererBegin, rendererCount);
        // Systems may name their atlases in any order, so the lowest and highest index are
        // searched for. Everything between them is taken to belong to this scene.
        SInt32 low = m_Systems[size_t(first)].atlasIndex, high = low;
        for (SInt32 s = first; s < end; ++s)
        {
            low = std::min(low, m_Systems[size_t(s)].atlasIndex);
            high = std::max(high, m_Systems[size_t(s)].atlasIndex);
        }
        const SInt32 atlasCount = SInt32(m_SystemAtlases.size());
        atlasBegin = std::clamp(low, 0, atlasCount);
        atlasEnd = std::clamp(high + 1, atlasBegin, atlasCount);
    }
    // The counts, like the spans above, are taken while the arrays are still whole; the erasing
    // below makes the old positions meaningless.
    const SInt32 removedRenderers = rendererEnd - rendererBegin;
    const SInt32 removedAtlases = atlasEnd - atlasBegin;

    EraseClamped(m_Systems, size_t(first), size_t(end));
    EraseClamped(m_Renderers, size_t(rendererBegin), size_t(rendererEnd));
    EraseClamped(m_SystemAtlases, size_t(atlasBegin), size_t(atlasEnd));
    m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
    // Chunk records still carry the old system numbers here, so they can be compared with first
    // and end. After an erase the next record has moved into slot i, hence no step forward.
    for (size_t i = 0; i < m_TerrainChunks.size();)
    {
        if (m_TerrainChunks[i].firstSystemId >= first && m_TerrainChunks[i].firstSystemId < end)
            m_TerrainChunks.erase(m_TerrainChunks.begin() + i);
        else
            ++i;
    }

    // Renderers from here on stood behind the removed block. Only system numbers from end upward
    // moved, so lower ones are kept.
    for (size_t i = size_t(rendererBegin); i < m_Renderers.size(); ++i)
    {
        if (m_Renderers[i].systemId >= end)
            m_Renderers[i].systemId -= removedSystems;
    }
    // The systems left from first on are those that followed the scene. Their renderers all moved
    // down, but an atlas index changes only if it lay behind the removed atlases.
    for (size_t i = size_t(first); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= UInt32(removedRenderers);
        if (m_Systems[i].atlasIndex >= atlasEnd)
            m_Systems[i].atlasIndex -= removedAtlases;
    }
    // After the erase this slot holds the next range. The shift has no test, so ranges must be
    // kept in the order of their systems, as AppendScene does.
    for (size_t i = size_t(rangeIndex); i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].first -= removedSystems;
    // Also shifted without a test: atlases behind the removed ones must belong to systems behind
    // the removed ones.
    for (size_t i = size_t(atlasBegin); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= removedSystems;
    for (EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        if (chunks.firstSystemId >= end)
            chunks.firstSystemId -= removedSystems;
    }
    // Renderer positions have changed, so the indices held by the old table no longer fit.
    BuildRendererLookup();

    // If the scene was the last, no atlas behind it has moved, and other scenes keep their
    // lightmap indices.
    if (wasLast || removedAtlases == 0)
        return LightmapIndexShift::None();
    // The threshold is in the old numbering, so the shift must be applied once to indices from
    // before the removal.
    return {UInt32(atlasEnd), -removedAtlases};
}

// Builds the table that FindRendererIndex searches, sorted by instance ID with one entry per ID.
void EnlightenSceneMapping::BuildRendererLookup()
{
    m_RendererLookup.clear();
    m_RendererLookup.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererLookup.push_back({m_Renderers[i].renderer.instanceID, SInt32(i)});
    // A renderer listed twice keeps its first record.
    std::stable_sort(m_RendererLookup.begin(), m_RendererLookup.end(),
                     [](const RendererLookupEntry& a, const RendererLookupEntry& b)
                     { return a.instanceID < b.instanceID; });
    // The stable sort leaves equal IDs in index order and unique keeps the first of each run:
    // entries (7, 2) and (7, 5) leave (7, 2).
    RendererLookupEntry* last = std::unique(m_RendererLookup.begin(), m_RendererLookup.end(),
                                            [](const RendererLookupEntry& a, const RendererLookupEntry& b)
                                            { return a.instanceID == b.instanceID; });
    m_RendererLookup.resize_uninitialized(size_t(last - m_RendererLookup.begin()));
}

int EnlightenSceneMapping::FindRendererIndex(InstanceID renderer) const
{
    // The binary search gives the first entry not below the ID, which may belong to another
    // renderer, so equality is tested before its index is used.
    auto it = std::lower_bound(m_RendererLookup.begin(), m_RendererLookup.end(), renderer,
                               [](const RendererLookupEntry& e, InstanceID id) { return e.instanceID < id; });
    return it != m_RendererLookup.end() && it->instanceID == renderer ? it->index : -1;
}

void EnlightenSceneMapping::Clear()
{
    m_Renderers.clear();
    m_Systems.clear();
    m_Probesets.clear();
    m_SceneRanges.clear();
    m_SystemAtlases.clear();
    m_TerrainChunks.clear();
    m_RendererLookup.clear();
}

// --- Lookups ---------------------------------------------------------------

const EnlightenRendererInformation* GetRendererInfoForSystem(const EnlightenSceneMapping& mapping, int systemIndex)
{
    if (systemIndex < 0 || size_t(systemIndex) >= mapping.m_Systems.size())
        return nullptr;
    // The system's first renderer stands for the whole system. The index is unsigned, so one
    // comparison covers the range.
    const UInt32 first = mapping.m_Systems[systemIndex].rendererIndex;
    return first < mapping.m_Renderers.size() ? &mapping.m_Renderers[first] : nullptr;
}

int GetSystemRendererCount(const EnlightenSceneMapping& mapping, int systemIndex)
{
    if (systemIndex < 0 || size_t(systemIndex) >= mapping.m_Systems.size())
        return 0;
    return int(mapping.m_Systems[systemIndex].rendererSize);
}

const EnlightenRendererInformation* FindRendererInfo(const EnlightenSceneMapping& mapping, InstanceID renderer)
{
    const int index = mapping.FindRendererIndex(renderer);
    // The index is checked against the array as well, because the lookup is a separate table that
    // may be older than the renderers.
    return index >= 0 && size_t(index) < mapping.m_Renderers.size() ? &mapping.m_Renderers[index] : nullptr;
}

Hash128 GetRendererInstanceHash(const EnlightenSceneMapping& mapping, InstanceID renderer)
{
    const EnlightenRendererInformation* info = FindRendererInfo(mapping, renderer);
    return info != nullptr ? info->instanceHash : Hash128();
}

// Terrains are matched through the first system of each chunk grid, so the hash is that of the
// grid's first renderer. Renderers that match no grid fall back to the ordinary lookup.
Hash128 GetTerrainRendererInstanceHash(const EnlightenSceneMapping& mapping, InstanceID renderer)
{
    for (const EnlightenTerrainChunksInformation& chunks : mapping.m_TerrainChunks)
    {
        const EnlightenRendererInformation* info = GetRendererInfoForSystem(mapping, chunks.firstSystemId);
        if (info != nullptr && info->renderer.instanceID == renderer)
            return info->instanceHash;
    }
    return GetRendererInstanceHash(mapping, renderer);
}

Hash128 GetRendererSystemHash(const EnlightenSceneMapping& mapping, InstanceID renderer)
{
    const EnlightenRendererInformation* info = FindRendererInfo(mapping, renderer);
    // The system number comes from stored data, so it is range-checked before it is used as an
    // index.
    if (info == nullptr || info->systemId < 0 || size_t(info->systemId) >= mapping.m_Systems.size())
        return Hash128();
    return mapping.m_Systems[info->systemId].inputSystemHash;
}

// Keeps system order and repeated hashes, so hashes[i] belongs to system i.
void CollectSystemHashes(const EnlightenSceneMapping& mapping, dynamic_array<Hash128>& hashes)
{
    hashes.clear();
    for (const EnlightenSystemInformation& system : mapping.m_Systems)
        hashes.push_back(system.inputSystemHash);
}

void CollectProbeSetHashes(const EnlightenSceneMapping& mapping, dynamic_array<Hash128>& hashes)
{
    hashes = mapping.m_Probesets;
}

// A linear search; if several systems share the hash, the lowest index wins.
int FindSystemByHash(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash)
{
    for (size_t i = 0; i < mapping.m_Systems.size(); ++i)
        if (mapping.m_Systems[i].inputSystemHash == inputSystemHash)
            return int(i);
    return -1;
}

// The pointer goes straight into m_Systems, so it must not be kept across an append or removal.
const EnlightenSystemInformation* GetSystemByHash(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash)
{
    const int index = FindSystemByHash(mapping, inputSystemHash);
    return index >= 0 ? &mapping.m_Systems[index] : nullptr;
}

const EnlightenSystemAtlasInformation* GetAtlasForSystem(const EnlightenSceneMapping& mapping,
                                                         const EnlightenSystemInformation* system)
{
    // A null system is accepted, which lets GetAtlasByHash pass on the result for an unknown hash
    // without a test of its own.
    if (system == nullptr || system->atlasIndex < 0 || size_t(system->atlasIndex) >= mapping.m_SystemAtlases.size())
        return nullptr;
    return &mapping.m_SystemAtlases[system->atlasIndex];
}

const EnlightenSystemAtlasInformation* GetAtlasByHash(const EnlightenSceneMapping& mapping,
                                                      const Hash128& inputSystemHash)
{
    return GetAtlasForSystem(mapping, GetSystemByHash(mapping, inputSystemHash));
}

// The three outputs are written only on success; on false they keep the caller's values.
bool FindTerrainChunksForRenderer(const EnlightenSceneMapping& mapping, InstanceID renderer, int& firstSystem,
                                  int& chunksInX, int& chunksInY)
{
    for (const EnlightenTerrainChunksInformation& chunks : mapping.m_TerrainChunks)
    {
        const EnlightenRendererInformation* info = GetRendererInfoForSystem(mapping, chunks.firstSystemId);
        if (info != nullptr && info->renderer.instanceID == renderer)
        {
            firstSystem = chunks.firstSystemId;
            chunksInX = chunks.numChunksInX;
            chunksInY = chunks.numChunksInY;
            return true;
        }
    }
    return false;
}

// Finds the chunk with the given hash in the renderer's grid and returns its share of the terrain
// as scale and offset. In a grid of 4 by 2, chunk 6 lies in column 2 of row 1, giving scale (0.25,
// 0.5) and offset (0.5, 0.5).
bool GetTerrainChunkScaleOffset(const EnlightenSceneMapping& mapping, float scaleOffset[4], InstanceID renderer,
                                const Hash128& inputSystemHash)
{
    for (const EnlightenTerrainChunksInformation& chunks : mapping.m_TerrainChunks)
    {
        const EnlightenRendererInformation* info = GetRendererInfoForSystem(mapping, chunks.firstSystemId);
        // Grids without a positive size are skipped, as the counts are used as divisors below.
        if (info == nullptr || info->renderer.instanceID != renderer || chunks.numChunksInX <= 0 ||
            chunks.numChunksInY <= 0)
            continue;
        // Multiplied in 64 bits, since two large stored counts could overflow a 32-bit product.
        const SInt64 count = SInt64(chunks.numChunksInX) * chunks.numChunksInY;
        for (SInt64 j = 0; j < count; ++j)
        {
            const SInt64 system = chunks.firstSystemId + j;
            // A grid may claim more chunks than there are systems. Later chunks lie further out
            // still, so the search of this grid ends here.
            if (system < 0 || UInt64(system) >= mapping.m_Systems.size())
                break;
            if (mapping.m_Systems[size_t(system)].inputSystemHash != inputSystemHash)
                continue;
            const float x = float(chunks.numChunksInX);
            const float y = float(chunks.numChunksInY);
            scaleOffset[0] = 1.0f / x;
            scaleOffset[1] = 1.0f / y;
            // Chunks are numbered row by row along X, so the remainder is the column and the
            // quotient the row.
            scaleOffset[2] = float(j % chunks.numChunksInX) / x;
            scaleOffset[3] = float(j / chunks.numChunksInX) / y;
            return true;
        }
    }
    return false;
}

bool GetTerrainChunkDimensions(const EnlightenSceneMapping& mapping, int& chunksInX, int& chunksInY,
                               const Hash128& inputSystemHash)
{
    for (const EnlightenTerrainChunksInformation& chunks : mapping.m_TerrainChunks)
    {
        // Only the hash of a grid's first system matches here, unlike in
        // GetTerrainChunkScaleOffset, which tries every chunk of the grid.
        if (chunks.firstSystemId >= 0 && size_t(chunks.firstSystemId) < mapping.m_Systems.size() &&
            mapping.m_Systems[chunks.firstSystemId].inputSystemHash == inputSystemHash)
        {
            chunksInX = chunks.numChunksInX;
            chunksInY = chunks.numChunksInY;
            return true;
        }
    }
    return false;
}

Vector4f TransformLightmapSTToAtlas(const LightmapAtlasPlacement* placement, const EnlightenRendererInformation& info)
{
    const Vector4f& st = info.dynamicLightmapSTInSystem;
    // Without a placement that accepts this renderer, the scale and offset within the system are
    // returned unchanged.
    if (placement == nullptr || !placement->Check(info))
        return st;
    // Makes the coordinate relative to the placement's rectangle before applying st. With width
    // 0.5, offsetX 0.25 and st.x 1, st.z 0, the result is scale 2 and offset -0.5, so 0.25 maps to
    // 0 and 0.75 to 1.
    return Vector4f(st.x / placement->width, st.y / placement->height,
                    st.z - placement->offsetX / placement->width * st.x,
                    st.w - placement->offsetY / placement->height * st.y);
}
