#include "Runtime/Terrain/TreeDatabase.h"

#include <set>

#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

TreeDatabase::TreeDatabase(TerrainData* owner)
    : m_Owner(owner), m_TreePrototypes(kMemTerrain), m_TreeInstances(kMemTerrain)
{
}

void TreeDatabase::RefreshPrototypes()
{
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(TerrainData::kFlushEverythingImmediately);
}

void TreeDatabase::DestroyPrototypeMaterials() {}

void TreeDatabase::ValidateTrees()
{
    const SInt64 prototypes = SInt64(m_TreePrototypes.size());
    std::set<SInt32> removed;
    size_t kept = 0;
    for (size_t i = 0; i < m_TreeInstances.size(); ++i)
    {
        TreeInstance tree = m_TreeInstances[i];
        for (int axis = 0; axis < 3; ++axis)
        {
            float& p = tree.position[axis];
            // NaN ends up at 0 as well: it compares false with both bounds.
            p = p > 1.0f ? 1.0f : (p >= 0.0f ? p : 0.0f);
        }
        if (tree.index < 0 || tree.index >= prototypes)
        {
            removed.insert(tree.index);
            continue;
        }
        m_TreeInstances[kept++] = tree;
    }
    m_TreeInstances.resize_uninitialized(kept);
    for (SInt32 index : removed)
    {
        const core::string message = FormatString("Tree removed: invalid prototype %d", index);
        ErrorString(message.c_str(), m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
    }
}
