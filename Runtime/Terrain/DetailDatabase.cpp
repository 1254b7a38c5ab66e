#include "Runtime/Terrain/DetailDatabase.h"

#include <set>

#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
void SeedRandom(UInt32* state, UInt32 seed)
{
    state[0] = seed;
    state[1] = state[0] * 1812433253u + 1u;
    state[2] = state[1] * 1812433253u + 1u;
    state[3] = state[2] * 1812433253u + 1u;
}
} // namespace

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* trees)
    : m_Patches(kMemTerrain), m_DetailPrototypes(kMemTerrain), m_Owner(owner), m_TreeDatabase(trees),
      m_RandomRotations(kMemTerrain), m_PreloadTextureAtlasData(kMemTerrain)
{
    SeedRandom(m_Random, 0);
}

DetailDatabase::~DetailDatabase() = default;

void DetailDatabase::SetResolution(int patchCount, int patchSamples)
{
    m_PatchCount = patchCount;
    m_PatchSamples = patchSamples;
    m_Patches.clear();
    m_Patches.resize_initialized(size_t(patchCount) * size_t(patchCount));
}

void DetailDatabase::CheckConsistency()
{
    const int owner = m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
    const bool countsInRange = m_PatchCount >= 0 && m_PatchCount <= kMaxPatchCount && m_PatchSamples >= 0 &&
                               m_PatchSamples <= kMaxPatchSamples;
    if (!countsInRange || m_Patches.size() != size_t(m_PatchCount) * size_t(m_PatchCount))
    {
        if (!m_Patches.empty() || m_PatchCount != 0)
        {
            const core::string message = FormatString(
                "TerrainData detail data of %d x %d patches (%d samples each) does not match the %zu patches stored; "
                "the detail patches are emptied.",
                m_PatchCount, m_PatchCount, m_PatchSamples, m_Patches.size());
            ErrorString(message.c_str(), owner);
        }
        m_Patches.clear();
        m_PatchCount = 0;
        if (!countsInRange)
            m_PatchSamples = 8;
    }
    const size_t block = size_t(m_PatchSamples) * size_t(m_PatchSamples);
    size_t emptied = 0;
    for (DetailPatch& patch : m_Patches)
    {
        if (patch.numberOfObjects.size() == patch.layerIndices.size() * block)
            continue;
        patch.layerIndices.clear();
        patch.numberOfObjects.clear();
        patch.dirty = true;
        ++emptied;
    }
    if (emptied != 0)
    {
        const core::string message = FormatString(
            "TerrainData has %zu detail patches whose densities do not fit their layers; those patches are emptied.",
            emptied);
        ErrorString(message.c_str(), owner);
    }
    RemoveInvalidLayers();
}

void DetailDatabase::RemoveInvalidLayers()
{
    const size_t layers = m_DetailPrototypes.size();
    const size_t block = size_t(m_PatchSamples) * size_t(m_PatchSamples);
    std::set<int> removed;
    for (DetailPatch& patch : m_Patches)
    {
        if (patch.numberOfObjects.size() != patch.layerIndices.size() * block)
            continue;
        size_t kept = 0;
        for (size_t i = 0; i < patch.layerIndices.size(); ++i)
        {
            const UInt8 layer = patch.layerIndices[i];
            if (layer >= layers)
            {
                removed.insert(layer);
                continue;
            }
            if (kept != i)
            {
                patch.layerIndices[kept] = layer;
                std::copy(patch.numberOfObjects.begin() + i * block, patch.numberOfObjects.begin() + (i + 1) * block,
                          patch.numberOfObjects.begin() + kept * block);
            }
            ++kept;
        }
        if (kept != patch.layerIndices.size())
        {
            patch.layerIndices.resize_uninitialized(kept);
            patch.numberOfObjects.resize_uninitialized(kept * block);
            patch.dirty = true;
        }
    }
    for (int layer : removed)
    {
        const core::string message = FormatString("Detail removed: invalid detail layer %d", layer);
        ErrorString(message.c_str(), m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
    }
}

void DetailDatabase::RefreshPrototypes()
{
    m_PrototypesDirty = false;
}

void DetailDatabase::BuildAtlasFromPreloadList() {}

void DetailDatabase::DestroyAtlasTexture()
{
    m_AtlasTexture = nullptr;
}
