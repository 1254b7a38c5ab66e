#include "Runtime/Misc/ResourceManager.h"

#include <algorithm>
#include <set>
#include <type_traits>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/StoredPairTransfer.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/strings/StringUtility.h"

IMPLEMENT_REGISTER_CLASS(ResourceManager, 147, 0);

namespace
{
typedef std::set<InstanceID, std::less<InstanceID>, LabelAllocator<InstanceID, kMemTempAlloc>> InstanceIDSet;

UnloadedObjectClassQuery gUnloadedObjectClassQuery = nullptr;

// One container entry as it is stored: the path, padding, the reference.
struct ResourcePathPair
{
    core::string first{kMemString};
    PPtr<Object> second;
    // Set by a reading transfer; tells a visited element from the marker.
    bool wasRead = false;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
        if constexpr (TransferFunction::kIsReading)
            wasRead = true;
    }
};

// The smallest stored entry: an empty path (its length) and a reference.
constexpr UInt64 kMinimumStoredPathPairSize = 4 + kPPtrStoredSize;

// The "map" node around the container's array.
struct ResourceContainerField
{
    ResourceManager* manager;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        manager->TransferContainerBody(transfer);
    }
};

bool IsExactlyMonoScript(const TypeRecord* type)
{
    return type != nullptr && type == ENGINE_CLASS_RECORD(MonoScript);
}

// The class of a dependency: from the object when it is in memory, else from
// the file layer without loading it.
const TypeRecord* ClassOfDependency(InstanceID id)
{
    if (InstanceIDMap* map = GetInstanceIDMap())
    {
        if (Object* object = map->FindObject(id))
            return object->GetTypeRecord();
    }
    return gUnloadedObjectClassQuery != nullptr ? gUnloadedObjectClassQuery(id) : nullptr;
}

void LoadDependency(InstanceID id)
{
    PPtr<Object>::Dereference(id);
}
} // namespace

ResourceManager::ResourceManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_DependentAssets(kMemResource)
{
}

ResourceManager::~ResourceManager() {}

void SetUnloadedObjectClassQuery(UnloadedObjectClassQuery query)
{
    gUnloadedObjectClassQuery = query;
}

namespace
{
void (*gProceduralQueueWait)() = nullptr;
}

void SetProceduralQueueWait(void (*wait)())
{
    gProceduralQueueWait = wait;
}

void WaitForProceduralQueue()
{
    if (gProceduralQueueWait != nullptr)
        gProceduralQueueWait();
}

ResourceManager::Range ResourceManager::GetPathRange(const core::string& path) const
{
    core::string key(path, kMemTempAlloc);
    ToLowerInPlace(key);
    return m_Container.equal_range(key);
}

void ResourceManager::AddResource(const core::string& path, PPtr<Object> object)
{
    m_Container.emplace(core::string(path, kMemResource), object);
}

void ResourceManager::SortDependencies()
{
    std::sort(m_DependentAssets.begin(), m_DependentAssets.end(),
              [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
              { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

const ResourceManager_Dependency* ResourceManager::FindDependencyRecord(InstanceID id) const
{
    const ResourceManager_Dependency* end = m_DependentAssets.end();
    const ResourceManager_Dependency* found = std::lower_bound(
        m_DependentAssets.begin(), end, id,
        [](const ResourceManager_Dependency& record, InstanceID key) { return record.m_Object.GetInstanceID() < key; });
    if (found == end || found->m_Object.GetInstanceID() != id)
        return nullptr;
    return found;
}

void ResourceManager::PreloadDependencies(InstanceID id)
{
    // Scripts first, so that the objects using them find them loaded; then
    // everything. Each pass visits every record at most once, so cycles end.
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool scriptsOnly = pass == 0;
        InstanceIDSet visited;
        // Depth-first in list order, without recursion on the call stack.
        dynamic_array<std::pair<const ResourceManager_Dependency*, size_t>> stack(kMemTempAlloc);
        auto enter = [&](InstanceID current)
        {
            if (visited.count(current) != 0)
                return;
            const ResourceManager_Dependency* record = FindDependencyRecord(current);
            if (record == nullptr)
                return;
            visited.insert(current);
            stack.push_back(std::make_pair(record, size_t(0)));
        };
        enter(id);
        while (!stack.empty())
        {
            std::pair<const ResourceManager_Dependency*, size_t>& top = stack.back();
            if (top.second >= top.first->m_Dependencies.size())
            {
                stack.pop_back();
                continue;
            }
            const InstanceID dependency = top.first->m_Dependencies[top.second++].GetInstanceID();
            if (!scriptsOnly || IsExactlyMonoScript(ClassOfDependency(dependency)))
                LoadDependency(dependency);
            enter(dependency);
        }
    }
}

void ResourceManager::CollectDependencies(InstanceID id, dynamic_array<InstanceID>& ids) const
{
    InstanceIDSet seen;
    dynamic_array<InstanceID> work(kMemTempAlloc);
    work.push_back(id);
    // Depth-first, each dependency after its parent, in record order.
    while (!work.empty())
    {
        const InstanceID current = work.back();
        work.pop_back();
        if (!seen.insert(current).second)
            continue;
        ids.push_back(current);
        if (const ResourceManager_Dependency* record = FindDependencyRecord(current))
        {
            for (size_t i = record->m_Dependencies.size(); i-- > 0;)
                work.push_back(record->m_Dependencies[i].GetInstanceID());
        }
    }
}

void ResourceManager::CollectResourcesForLoad(const core::string& path, dynamic_array<InstanceID>& ids) const
{
    const Range range = path.empty() ? GetAll() : GetPathRange(path);
    // A dependency's own dependencies are preloaded too: the load hands out
    // objects whose references resolve without a synchronous load.
    for (Container::const_iterator it = range.first; it != range.second; ++it)
        CollectDependencies(it->second.GetInstanceID(), ids);
}

template <class TransferFunction> void ResourceManager::TransferContainerBody(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        dynamic_array<ResourcePathPair> element(kMemTempAlloc);
        transfer.TransferSTLStyleArray(element);
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // One unvisited marker element: still there afterwards means the
        // stored array was absent or refused, and the entries stay.
        dynamic_array<ResourcePathPair> stored(kMemTempAlloc);
        stored.resize(1);
        transfer.TransferSTLStyleArray(stored);
        if (stored.size() == 1 && !stored[0].wasRead)
            return;
        m_Container.clear();
        for (ResourcePathPair& pair : stored)
            m_Container.emplace(core::string(pair.first, kMemResource), pair.second);
    }
    else
        TransferStoredPairsBinary<ResourcePathPair>(transfer, m_Container, kMinimumStoredPathPairSize);
}

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        for (Container::value_type& entry : m_Container)
            transfer.Transfer(entry.second, "data");
    }
    else
    {
        ResourceContainerField field{this};
        transfer.Transfer(field, "m_Container");
    }
    TRANSFER(m_DependentAssets);
    if constexpr (TransferFunction::kIsReading)
    {
        // Read arrays hold no spare storage for the rest of the run.
        m_DependentAssets.shrink_to_fit();
        for (ResourceManager_Dependency& record : m_DependentAssets)
            record.m_Dependencies.shrink_to_fit();
        SortDependencies();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

ResourceManager* GetResourceManager()
{
    GameManager* manager = GetManagerFromTable(kResourceManager);
    if (manager == nullptr || !manager->Is<ResourceManager>())
        return nullptr;
    return static_cast<ResourceManager*>(manager);
}

void CollectResourceInstanceIDsForLoad(const core::string& path, dynamic_array<InstanceID>& ids)
{
    if (const ResourceManager* manager = GetResourceManager())
        manager->CollectResourcesForLoad(path, ids);
}
