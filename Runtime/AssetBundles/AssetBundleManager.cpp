/*
 * Keeps a registry of loaded bundles, works out which objects an asset needs, loads them at once
 * or through a queued request, and tears bundles down. A load picks the container entries whose
 * stored type fits, follows preload lists through the bundle and its dependencies, orders the ids,
 * dereferences them and filters the results by type. The name and scene maps and the set of
 * pending requests share m_Lock; they hold raw pointers, so bundles and requests must be
 * unregistered before they die. A queued request keeps the bundle's id instead of a pointer and
 * looks it up again when it runs.
 */
#include "Runtime/AssetBundles/AssetBundleManager.h"

#include <algorithm>

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/AssetBundleFileSystem.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/GarbageCollectorMarker.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/object/TypeRecord.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/files/MemoryFileSystemMount.h"

namespace asset_bundle_manager
{
// Entries stored with this type pass selection even when the filter rejects them; the check on the
// loaded object decides later.
const SInt32 kMonoBehaviourTypeID = 114;
// Objects of this type sort ahead of the others, and they alone survive a scriptsOnly pass.
const SInt32 kMonoScriptTypeID = 115;

// Null until GetAssetBundleManager first runs and again after clean-up, which is why the garbage
// collector callback tests it.
AssetBundleManager* gManager = nullptr;

// In memory now: the map alone, under the object lock; never loads.
bool IsInMemory(InstanceID id)
{
    ScopedMutexLock lock(GetObjectLock());
    InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr && map->FindObject(id) != nullptr;
}

// Cuts the last path component at its last dot: "Levels/Intro.unity" gives "Intro" and "a.b.unity"
// gives "a.b". A name without a dot is returned whole.
core::string SceneNameOf(const core::string& path)
{
    core::string name = GetLastPathNameComponent(path);
    const size_t dot = name.rfind('.');
    return dot == core::string::npos ? name : core::string(name.c_str(), dot);
}

// Folds ASCII letters only; other bytes must match exactly. Both buffers need at least length
// characters, so callers compare sizes first.
bool EqualsIgnoringCase(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// A null name becomes "", so the result can go straight into a %s format.
const char* NameOf(const AssetBundle& bundle)
{
    return bundle.GetName() != nullptr ? bundle.GetName() : "";
}

// A text shorter than the prefix fails at its terminator, so no length check is needed.
bool StartsWith(const core::string& text, const char* prefix)
{
    return strncmp(text.c_str(), prefix, strlen(prefix)) == 0;
}
} // namespace asset_bundle_manager

// Picks the folder under "archive:/" from the first node's name. "CAB-12" gives "CAB-12/", while
// "BuildPlayer-Intro.sharedAssets" loses its extension and gives "BuildPlayer-Intro/". Other names
// give an empty prefix, which puts the files directly at the root.
core::string GetArchivePrefix(const core::string& firstNodeName)
{
    using namespace asset_bundle_manager;
    if (StartsWith(firstNodeName, "CustomAssetBundle") || StartsWith(firstNodeName, "CAB"))
        return firstNodeName + "/";
    if (StartsWith(firstNodeName, "BuildPlayer"))
        return SceneNameOf(firstNodeName) + "/";
    return core::string();
}

// Scene lookup and unloading rebuild the path from the first node instead of storing it, so the
// result must stay the same for a given name for as long as an archive is mounted.
core::string GetArchiveMountPath(const core::string& firstNodeName)
{
    return core::string("archive:/") + GetArchivePrefix(firstNodeName);
}

namespace asset_bundle_manager
{
// Completed requests whose results were not collected keep their objects.
void MarkPendingRequestObjects(GarbageCollectorMarker* marker)
{
    if (gManager == nullptr || marker == nullptr)
        return;
    // The ids are copied out first, so m_Lock is already released when marking starts.
    dynamic_array<InstanceID> objects(kMemTempAlloc);
    gManager->CollectPendingRequestObjects(objects);
    for (InstanceID id : objects)
        marker->MarkInstanceID(id);
}
} // namespace asset_bundle_manager

AssetBundleManager::AssetBundleManager()
{
    // The callback is a free function that reaches the manager through gManager; the destructor
    // must pass the same function to take it out again.
    GetGlobalCallbacks().garbageCollectSharedAssets.Register(&asset_bundle_manager::MarkPendingRequestObjects);
}

AssetBundleManager::~AssetBundleManager()
{
    GetGlobalCallbacks().garbageCollectSharedAssets.Unregister(&asset_bundle_manager::MarkPendingRequestObjects);
}

namespace asset_bundle_manager
{
void DestroyManager(void*)
{
    delete gManager;
    // Clearing the pointer turns the garbage collector callback into a no-op and lets a later
    // GetAssetBundleManager build a new instance.
    gManager = nullptr;
}
} // namespace asset_bundle_manager

AssetBundleManager& GetAssetBundleManager()
{
    // Made on first use; the runtime's clean-up destroys it.
    if (asset_bundle_manager::gManager == nullptr)
    {
        asset_bundle_manager::gManager = new AssetBundleManager();
        // Registered in the same branch that creates the manager, so each instance made here gets
        // one clean-up entry.
        RegisterInitCleanup(nullptr, &asset_bundle_manager::DestroyManager, 1);
    }
    return *asset_bundle_manager::gManager;
}

// Enters the bundle under its name and its scenes. The two kinds of key treat duplicates
// differently: a later bundle replaces an earlier one of the same name, but a scene path stays
// with the bundle that registered it first.
void AssetBundleManager::RegisterBundle(AssetBundle& bundle)
{
    dynamic_array<core::string> scenes(kMemTempAlloc);
    bundle.GetAllScenePaths(scenes);
    WriteLockScope lock(m_Lock);
    // Streamed scene bundles are left out of the name map, so dependency lookups by name do not
    // find them.
    if (!bundle.m_IsStreamedSceneAssetBundle)
        m_BundlesByName[core::string(bundle.m_AssetBundleName.c_str() != nullptr ? bundle.m_AssetBundleName.c_str()
                                                                                 : "")] = &bundle;
    for (const core::string& path : scenes)
    {
        auto inserted = m_BundlesByScenePath.emplace(std::string(path.c_str()), &bundle);
        if (inserted.second)
        {
            // emplace keeps an existing entry: if "A/Intro.unity" and "B/Intro.unity" are both
            // registered, "Intro" goes on meaning the first, without a warning, and the second is
            // reached by its full path.
            m_BundlesBySceneName.emplace(std::string(asset_bundle_manager::SceneNameOf(path).c_str()), &bundle);
            continue;
        }
        WarningString(FormatString("Scene '%s' from AssetBundle '%s' is already registered with another AssetBundle "
                                   "'%s'.",
                                   path.c_str(), asset_bundle_manager::NameOf(bundle),
                                   asset_bundle_manager::NameOf(*inserted.first->second))
                          .c_str());
    }
}

// Derives the keys again from the bundle itself, so its name and scene paths must still be what
// they were at registration.
void AssetBundleManager::UnregisterBundle(AssetBundle& bundle)
{
    dynamic_array<core::string> scenes(kMemTempAlloc);
    bundle.GetAllScenePaths(scenes);
    WriteLockScope lock(m_Lock);
    if (!bundle.m_IsStreamedSceneAssetBundle)
    {
        // A bundle that was replaced under its name leaves the live one.
        auto it = m_BundlesByName.find(
            core::string(bundle.m_AssetBundleName.c_str() != nullptr ? bundle.m_AssetBundleName.c_str() : ""));
        if (it != m_BundlesByName.end() && it->second == &bundle)
            m_BundlesByName.erase(it);
    }
    for (const core::string& path : scenes)
    {
        auto byPath = m_BundlesByScenePath.find(std::string(path.c_str()));
        // The bundle may have lost this path or scene name to another one when it registered;
        // comparing the pointer keeps the other bundle's entry.
        if (byPath != m_BundlesByScenePath.end() && byPath->second == &bundle)
            m_BundlesByScenePath.erase(byPath);
        auto byName = m_BundlesBySceneName.find(std::string(asset_bundle_manager::SceneNameOf(path).c_str()));
        if (byName != m_BundlesBySceneName.end() && byName->second == &bundle)
            m_BundlesBySceneName.erase(byName);
    }
}

// Takes no lock, so the caller must hold m_Lock for the call and for as long as it uses the
// returned pointer. A null name is looked up as "", the same key RegisterBundle uses for it.
AssetBundle* AssetBundleManager::FindBundleByName(const char* name) const
{
    auto it = m_BundlesByName.find(core::string(name != nullptr ? name : ""));
    return it == m_BundlesByName.end() ? nullptr : it->second;
}

// The set does not own the request; the request's constructor and destructor add and remove it.
void AssetBundleManager::RegisterLoadOperation(AssetBundleLoadAssetOperation* operation)
{
    WriteLockScope lock(m_Lock);
    m_PendingRequests.insert(operation);
}

void AssetBundleManager::UnregisterLoadOperation(AssetBundleLoadAssetOperation* operation)
{
    WriteLockScope lock(m_Lock);
    m_PendingRequests.erase(operation);
}

// Marks each id as visited and pushes those not yet in memory for expansion. Objects in memory
// stay in the result, but their own dependencies are not followed. With the list {5, 5, 9} and 9
// in memory, visited gains 5 and 9 and the stack gains one item, for 5.
void AssetBundleManager::VisitObjects(const dynamic_array<InstanceID>& list, const AssetBundle* owner,
                                      const dynamic_array<SharedCString>* dependencies, std::set<InstanceID>& visited,
                                      dynamic_array<WalkItem>& stack)
{
    for (InstanceID id : list)
    {
        if (!visited.insert(id).second)
            continue;
        if (!asset_bundle_manager::IsInMemory(id))
            stack.push_back(WalkItem{id, owner, dependencies});
    }
}

// Finds the bundle that lists the object and appends that bundle's preload entries to scratch. The
// bundle the id came from is tried first, then its dependencies in their stored order, and the
// first hit wins. Null means nobody lists it: the id stays in the result without being expanded.
const AssetBundle* AssetBundleManager::FindOwningBundle(const WalkItem& item, dynamic_array<InstanceID>& scratch,
                                                        bool lockHeld)
{
    if (!lockHeld)
        m_Lock.ReadLock();
    const AssetBundle* owner = nullptr;
    if (item.owner != nullptr && item.owner->AppendPreloadEntriesOfAsset(item.object, scratch))
        owner = item.owner;
    else if (item.dependencies != nullptr)
    {
        for (const SharedCString& name : *item.dependencies)
        {
            const AssetBundle* candidate = FindBundleByName(name.c_str());
            if (candidate != nullptr && candidate->AppendPreloadEntriesOfAsset(item.object, scratch))
            {
                owner = candidate;
                break;
            }
        }
    }
    if (!lockHeld)
        m_Lock.ReadUnlock();
    return owner;
}

// Replaces the list with everything reachable from it, the starting ids included. Passing lockHeld
// as true is a promise that the caller already holds m_Lock.
void AssetBundleManager::CollectDependencies(const AssetBundle* start, const dynamic_array<SharedCString>& dependencies,
                                             dynamic_array<InstanceID>& list, bool lockHeld)
{
    // Held for the whole walk: its items keep owning bundles, which an unload
    // between two lookups would destroy under it.
    if (!lockHeld)
    {
        ReadLockScope lock(m_Lock);
        // The second call passes true, so nothing further down takes m_Lock again.
        CollectDependencies(start, dependencies, list, true);
        return;
    }
    std::set<InstanceID> visited;
    dynamic_array<WalkItem> stack(kMemTempAlloc);
    VisitObjects(list, start, &dependencies, visited, stack);
    dynamic_array<InstanceID> scratch(kMemTempAlloc);
    // Bundles may depend on each other in a circle; the loop still ends, because an id enters the
    // stack only when it is first added to visited.
    while (!stack.empty())
    {
        const WalkItem item = stack.back();
        stack.pop_back();
        const AssetBundle* owner = FindOwningBundle(item, scratch, lockHeld);
        // Entries found in another bundle are resolved from there on against that bundle's
        // dependencies. If A lists object 20 and 20 belongs to B, the ids B lists for 20 are
        // searched in B and then in what B depends on.
        if (owner != nullptr)
            VisitObjects(scratch, owner, &owner->m_Dependencies, visited, stack);
        // FindOwningBundle appends, so leftovers would be credited to the next item's owner.
        scratch.clear();
    }
    // The set yields ascending ids without duplicates; the order for loading is made afterwards by
    // SortForLoading.
    list.assign(visited.begin(), visited.end());
}

// Puts scripts first, then orders by file and by position in the file, and drops everything but
// scripts when scriptsOnly is set. Without a persistent manager the list comes back unchanged, not
// even filtered.
void AssetBundleManager::SortForLoading(dynamic_array<InstanceID>& list, bool scriptsOnly)
{
    if (list.empty())
        return;
    PathNamePersistentManager* files = GetPersistentManagerIfExists();
    if (files == nullptr)
        return;
    dynamic_array<const TypeRecord*> types(kMemTempAlloc);
    dynamic_array<SerializedObjectIdentifier> identifiers(kMemTempAlloc);
    files->Lock();
    files->GetTypesAndIdentifiersOfInstanceIDs(list, types, identifiers);
    files->Unlock();
    // Compared by rank, then file, then local identifier. Keys (0, 2, 7), (-1, 3, 1) and (0, 2, 4)
    // come out as the script from file 3, then 4 and 7 from file 2.
    struct Key
    {
        int rank;
        SInt32 file;
        SInt64 local;
        InstanceID id;
    };
    dynamic_array<Key> keys(kMemTempAlloc);
    for (size_t i = 0; i < list.size(); ++i)
    {
        // An id without a type record counts as a non-script: it is dropped in a scripts pass and
        // kept otherwise.
        const TypeRecord* type = i < types.size() ? types[i] : nullptr;
        const bool isScript = type != nullptr && type->persistentTypeID == asset_bundle_manager::kMonoScriptTypeID;
        if (scriptsOnly && !isScript)
            continue;
        const SerializedObjectIdentifier identifier =
            i < identifiers.size() ? identifiers[i] : SerializedObjectIdentifier();
        keys.push_back(
            Key{isScript ? -1 : 0, identifier.serializedFileIndex, identifier.localIdentifierInFile, list[i]});
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b)
                     {
                         if (a.rank != b.rank)
                             return a.rank < b.rank;
                         if (a.file != b.file)
                             return a.file < b.file;
                         return a.local < b.local;
                     });
    list.clear();
    for (const Key& key : keys)
        list.push_back(key.id);
}

// The list is input and output: the starting ids go in, the complete ordered set comes out.
void AssetBundleManager::CollectDependenciesAndSort(const AssetBundle* start,
                                                    const dynamic_array<SharedCString>& dependencies,
                                                    dynamic_array<InstanceID>& list, bool scriptsOnly, bool lockHeld)
{
    CollectDependencies(start, dependencies, list, lockHeld);
    SortForLoading(list, scriptsOnly);
}

// Overwrites the list with the expanded one, so callers that need the original ids pass a copy.
// m_Lock is taken for the walk and released before the first object is loaded.
void AssetBundleManager::LoadWithDependencies(const AssetBundle& bundle, dynamic_array<InstanceID>& list,
                                              bool scriptsOnly)
{
    CollectDependenciesAndSort(&bundle, bundle.m_Dependencies, list, scriptsOnly, false);
    // Dereferencing is done for its loading effect; the returned pointers are not needed here.
    for (InstanceID id : list)
        PPtr<Object>::Dereference(id);
}

// Accepts a bare scene name or a path, told apart by a slash. The caller must hold m_Lock, since
// the returned bundle is a raw pointer out of the maps.
AssetBundle* AssetBundleManager::FindSceneBundle(const core::string& name, core::string& scenePath)
{
    using namespace asset_bundle_manager;
    scenePath.clear();
    if (name.find('/') == core::string::npos)
    {
        auto it = m_BundlesBySceneName.find(std::string(name.c_str()));
        if (it == m_BundlesBySceneName.end())
            return nullptr;
        // The name map gives only the bundle, so its container is searched for the full path. If
        // no entry fits, the bundle is still returned and scenePath stays empty.
        for (const AssetBundle::AssetMap::value_type& entry : it->second->m_Container)
        {
            const core::string sceneName = SceneNameOf(entry.first);
            if (sceneName.size() == name.size() && EqualsIgnoringCase(sceneName.c_str(), name.c_str(), name.size()))
            {
                scenePath = entry.first;
                break;
            }
        }
        return it->second;
    }
    const core::string path = ConvertSceneNameToPath(name);
    auto it = m_BundlesByScenePath.find(std::string(path.c_str()));
    if (it == m_BundlesByScenePath.end())
        return nullptr;
    // Hands back the path as it was registered, not as the caller spelled it.
    scenePath = core::string(it->first.c_str());
    return it->second;
}

// Builds the path of the scene's file inside the mounted archive. On failure archivePath is
// untouched, but scenePath may already be filled if a bundle was found whose archive directory is
// missing, unread or empty.
bool AssetBundleManager::GetSceneArchivePath(const core::string& name, core::string& scenePath,
                                             core::string& archivePath)
{
    core::string root;
    {
        // The lock covers each use of the bundle and its reader; only the copied root string
        // leaves the block.
        ReadLockScope lock(m_Lock);
        AssetBundle* bundle = FindSceneBundle(name, scenePath);
        if (bundle == nullptr || bundle->m_ArchiveReader == nullptr || !bundle->m_ArchiveReader->IsDirectoryRead() ||
            bundle->m_ArchiveReader->GetNodes().empty())
            return false;
        root = GetArchiveMountPath(core::string(bundle->m_ArchiveReader->GetNodes()[0].path.c_str()));
    }
    // For the scene "Levels/Intro.unity" and a first node "BuildPlayer-Intro", the root
    // "archive:/BuildPlayer-Intro/" is joined with "BuildPlayer-Intro".
    archivePath = AppendPathName(root, core::string("BuildPlayer-") + asset_bundle_manager::SceneNameOf(name));
    return true;
}

void AssetBundleManager::CollectPendingRequestObjects(dynamic_array<InstanceID>& list)
{
    // Several requests can share objects; the set reports each id once.
    std::set<InstanceID> objects;
    {
        ReadLockScope lock(m_Lock);
        if (m_PendingRequests.empty())
            return;
        for (AssetBundleLoadAssetOperation* request : m_PendingRequests)
        {
            // Perform rewrites both lists of a request, so they are read only once it is done.
            if (!request->IsDone())
                continue;
            objects.insert(request->GetPreloadToLoad().begin(), request->GetPreloadToLoad().end());
            objects.insert(request->GetPreloadAlreadyLoaded().begin(), request->GetPreloadAlreadyLoaded().end());
        }
    }
    for (InstanceID id : objects)
        list.push_back(id);
}

// Grows a request's list to the full dependency set at the time it runs. If the bundle has gone
// since the request was made, a warning is logged and the list stays as it was.
void AssetBundleManager::ExpandRequestList(InstanceID bundleID, dynamic_array<InstanceID>& list)
{
    ReadLockScope lock(m_Lock);
    Object* object = nullptr;
    {
        // The object lock is taken inside m_Lock, as it also is during the dependency walk. Code
        // that took them the other way round could deadlock with this.
        ScopedMutexLock objects(GetObjectLock());
        object = GetInstanceIDMap() != nullptr ? GetInstanceIDMap()->FindObject(bundleID) : nullptr;
    }
    if (object == nullptr || !object->Is<AssetBundle>())
    {
        WarningString("Asset bundle was already unloaded.");
        return;
    }
    AssetBundle& bundle = *static_cast<AssetBundle*>(object);
    // Passes true because the read lock above is still held.
    CollectDependencies(&bundle, bundle.m_Dependencies, list, true);
    SortForLoading(list, false);
}

// A custom predicate takes precedence over the type; with neither set, everything matches. klass
// is used only as an argument to the predicates.
bool AssetTypeFilter::MatchesStoredType(const TypeRecord& stored) const
{
    if (storedTypeMatches != nullptr)
        return storedTypeMatches(stored, klass);
    return type == nullptr || stored.IsDerivedFrom(type);
}

// Applies the same precedence to the loaded object, which settles the script entries that were let
// through on their stored type alone.
bool AssetTypeFilter::MatchesObject(Object& object) const
{
    if (objectMatches != nullptr)
        return objectMatches(object, klass);
    return type == nullptr || object.GetTypeRecord()->IsDerivedFrom(type);
}

// Sorts container entries into matched assets and the preload ids behind them, without loading
// anything. Entries whose stored type is unknown or has no factory are skipped.
void SelectAssetBundleEntries(const AssetBundle& bundle, AssetBundle::NameIndex::const_iterator begin,
                              AssetBundle::NameIndex::const_iterator end, const AssetTypeFilter& type, bool stopAtFirst,
                              dynamic_array<InstanceID>& matched, dynamic_array<InstanceID>& toLoad,
                              dynamic_array<InstanceID>& loaded)
{
    for (AssetBundle::NameIndex::const_iterator it = begin; it != end; ++it)
    {
        const InstanceID asset = it->second.asset.GetInstanceID();
        const TypeRecord* stored = bundle.GetStoredAssetType(asset);
        if (stored == nullptr || stored->factory == nullptr)
            continue;
        const bool isMatch = type.MatchesStoredType(*stored);
        // A script's class is known only once it is loaded: taken, filtered later.
        if (!isMatch && stored->persistentTypeID != asset_bundle_manager::kMonoBehaviourTypeID)
            continue;
        matched.push_back(asset);
        // The asset's own state decides for its whole preload run: if it is in memory, the run
        // goes to loaded even when some of its other objects are not.
        bundle.AppendPreloadRun(it->second, asset_bundle_manager::IsInMemory(asset) ? loaded : toLoad);
        // A script taken on suspicion does not end the search, because it may be rejected later.
        // When a texture is wanted from the entries script, texture, texture, the first two are
        // matched and the scan stops.
        if (isMatch && stopAtFirst)
            break;
    }
    // Preload runs of different assets may overlap; {7, 3, 7} becomes {3, 7}. The loaded list is
    // not reduced here.
    std::sort(toLoad.begin(), toLoad.end());
    toLoad.erase(std::unique(toLoad.begin(), toLoad.end()), toLoad.end());
}

namespace asset_bundle_manager
{
// Loads in three steps: the scripts among the dependencies, the matched assets, then the remaining
// dependencies. Scripts go first so that they are present when objects using them are read.
void LoadMatchingAssets(AssetBundle& bundle, AssetBundle::NameIndex::const_iterator begin,
                        AssetBundle::NameIndex::const_iterator end, const AssetTypeFilter& type,
                        dynamic_array<Object*>& objects, bool stopAtFirst)
{
    dynamic_array<InstanceID> matched(kMemTempAlloc), toLoad(kMemTempAlloc), loaded(kMemTempAlloc);
    SelectAssetBundleEntries(bundle, begin, end, type, stopAtFirst, matched, toLoad, loaded);
    AssetBundleManager& manager = GetAssetBundleManager();
    // LoadWithDependencies overwrites its list, and toLoad is needed again for the full pass.
    dynamic_array<InstanceID> scripts(toLoad, kMemTempAlloc);
    manager.LoadWithDependencies(bundle, scripts, true);
    for (InstanceID id : matched)
        PPtr<Object>::Dereference(id);
    dynamic_array<InstanceID> all(toLoad, kMemTempAlloc);
    manager.LoadWithDependencies(bundle, all, false);
    for (InstanceID id : matched)
    {
        // Fetched again after all loading; assets that failed to load are skipped. stopAtFirst has
        // no effect here, so the output may hold more than one object.
        Object* object = PPtr<Object>::Dereference(id);
        if (object != nullptr && type.MatchesObject(*object))
            objects.push_back(object);
    }
}
} // namespace asset_bundle_manager

// An empty name finds nothing here, whereas AssetBundleLoadAssetWithSubAssets takes it to mean the
// whole container.
Object* AssetBundleLoadAsset(AssetBundle& bundle, const core::string& name, const AssetTypeFilter& type)
{
    if (name.empty())
        return nullptr;
    dynamic_array<Object*> objects(kMemTempAlloc);
    auto range = bundle.FindAssets(name);
    asset_bundle_manager::LoadMatchingAssets(bundle, range.first, range.second, type, objects, true);
    return objects.empty() ? nullptr : objects[0];
}

void AssetBundleLoadAssetWithSubAssets(AssetBundle& bundle, const core::string& name, const AssetTypeFilter& type,
                                       dynamic_array<Object*>& objects)
{
    if (name.empty())
    {
        asset_bundle_manager::LoadMatchingAssets(bundle, bundle.m_Container.begin(), bundle.m_Container.end(), type,
                                                 objects, false);
        return;
    }
    auto range = bundle.FindAssets(name);
    asset_bundle_manager::LoadMatchingAssets(bundle, range.first, range.second, type, objects, false);
}

Object* AssetBundleGetMainAsset(AssetBundle& bundle)
{
    const InstanceID main = bundle.m_MainAsset.asset.GetInstanceID();
    // A main asset already in memory is returned at once, without reloading its dependencies.
    if (main != kInstanceIDNone && asset_bundle_manager::IsInMemory(main))
        return FindObjectFromInstanceID(main, kFindObjectDontLoad);
    dynamic_array<InstanceID> list(kMemTempAlloc);
    // The preload run is loaded even if no main asset is set; the result is then null.
    if (bundle.m_MainAsset.preloadSize != 0 || main != kInstanceIDNone)
        bundle.AppendPreloadRun(bundle.m_MainAsset, list);
    AssetBundleManager& manager = GetAssetBundleManager();
    dynamic_array<InstanceID> scripts(list, kMemTempAlloc);
    manager.LoadWithDependencies(bundle, scripts, true);
    if (main != kInstanceIDNone)
        PPtr<Object>::Dereference(main);
    manager.LoadWithDependencies(bundle, list, false);
    return main != kInstanceIDNone ? PPtr<Object>::Dereference(main) : nullptr;
}

// Tests the name alone: the type is not considered and nothing is loaded, so a true result does
// not promise that a typed load succeeds.
bool AssetBundleContains(const AssetBundle& bundle, const core::string& name)
{
    auto range = bundle.FindAssets(name);
    return range.first != range.second;
}

// Holds the bundle by instance id, because it may be unloaded before the request runs, and copies
// its name for the warning.
AssetBundleLoadAssetOperation::AssetBundleLoadAssetOperation(AssetBundle& bundle, const core::string& name,
                                                             const AssetTypeFilter& type)
    : m_Bundle(bundle.GetInstanceID()),
      m_BundleName(bundle.m_AssetBundleName.c_str() != nullptr ? bundle.m_AssetBundleName.c_str() : ""),
      m_AssetName(name), m_RequestedType(type), m_MatchedAssets(kMemTempAlloc), m_PreloadToLoad(kMemTempAlloc),
      m_PreloadAlreadyLoaded(kMemTempAlloc)
{
    // The arrays leave the temporary label while still empty, since the request lives on after
    // this call.
    m_MatchedAssets.set_memory_label(kMemFile);
    m_PreloadToLoad.set_memory_label(kMemFile);
    m_PreloadAlreadyLoaded.set_memory_label(kMemFile);
    // From here on the garbage collector callback can reach the request, so this comes after the
    // members are set up.
    GetAssetBundleManager().RegisterLoadOperation(this);
}

AssetBundleLoadAssetOperation::~AssetBundleLoadAssetOperation()
{
    // Must happen before the lists are destroyed, as the manager reads them through its raw
    // pointer.
    GetAssetBundleManager().UnregisterLoadOperation(this);
}

AssetBundleLoadAssetOperation* CreateAssetBundleLoadAssetOperation(AssetBundle& bundle, const core::string& name,
                                                                   const AssetTypeFilter& type, bool withSubAssets)
{
    AssetBundleLoadAssetOperation* request = new AssetBundleLoadAssetOperation(bundle, name, type);
    // If the bundle is gone, the request is still returned: its lists stay empty, it is marked
    // done below, and it yields no assets.
    if (asset_bundle_manager::IsInMemory(request->m_Bundle))
    {
        if (name.empty())
            SelectAssetBundleEntries(bundle, bundle.m_Container.begin(), bundle.m_Container.end(), type, !withSubAssets,
                                     request->m_MatchedAssets, request->m_PreloadToLoad,
                                     request->m_PreloadAlreadyLoaded);
        else
        {
            auto range = bundle.FindAssets(name);
            SelectAssetBundleEntries(bundle, range.first, range.second, type, !withSubAssets, request->m_MatchedAssets,
                                     request->m_PreloadToLoad, request->m_PreloadAlreadyLoaded);
        }
    }
    else
        WarningString(FormatString("AssetBundleRequest won't complete. Asset bundle %s was already unloaded.",
                                   request->m_BundleName.c_str())
                          .c_str());
    // Only missing objects need the queue. When each selected asset is in memory, or nothing
    // matched, the request is done before the caller sees it.
    if (!request->m_PreloadToLoad.empty())
    {
        GetPreloadManager().AddToQueue(request);
    }
    else
        request->MarkDoneImmediately();
    return request;
}

void AssetBundleLoadAssetOperation::Perform()
{
    AssetBundleManager& manager = GetAssetBundleManager();
    manager.ExpandRequestList(m_Bundle, m_PreloadToLoad);
    // These objects are not loaded by this operation; expanding the list lets the garbage
    // collector callback keep their dependencies alive too.
    manager.ExpandRequestList(m_Bundle, m_PreloadAlreadyLoaded);
    // The base class gets its work through m_InstanceIDs, so this has to follow the expansion and
    // precede the base call.
    m_InstanceIDs.assign(m_PreloadToLoad.begin(), m_PreloadToLoad.end());
    LoadOperation::Perform();
}

// Returns the matched assets in container order, rechecking the type of each loaded object. The
// first object that passes this check ends the search when stopAtFirst is set, not the first one
// matched.
void AssetBundleLoadAssetOperation::CollectLoadedAssets(dynamic_array<Object*>& assets, bool stopAtFirst)
{
    assets.clear();
    // Asking too early blocks until all queued operations are finished, not just this one.
    if (!IsDone())
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    for (InstanceID id : m_MatchedAssets)
    {
        Object* object = PPtr<Object>::Dereference(id);
        if (object == nullptr)
            continue;
        if (!m_RequestedType.MatchesObject(*object))
            continue;
        assets.push_back(object);
        if (stopAtFirst)
            break;
    }
}

Object* AssetBundleLoadAssetOperation::GetAsset()
{
    dynamic_array<Object*> assets(kMemTempAlloc);
    CollectLoadedAssets(assets, true);
    return assets.empty() ? nullptr : assets[0];
}

void AssetBundleLoadAssetOperation::GetAllAssets(dynamic_array<Object*>& assets)
{
    CollectLoadedAssets(assets, false);
}

// With unloadAllObjects the objects from the bundle's files are destroyed as well; without it they
// stay but are cut off from their files. The bundle object goes in both cases, so the reference is
// dead when this returns normally.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllObjects)
{
    // Comes first so that lookups by name or scene stop finding the bundle. It needs the write
    // lock and therefore waits for dependency walks in progress.
    GetAssetBundleManager().UnregisterBundle(bundle);
    ArchiveStorageReader* reader = bundle.m_ArchiveReader;
    // A bundle object that holds no archive (one that came from another
    // file than a bundle) has no files to unload; it stays as it is.
    if (reader == nullptr)
    {
        LogMessage("Resource file has already been unloaded.", 0, __FILE__, 753, kLogModeError, 0);
        return;
    }
    bundle.m_ArchiveReader = nullptr;
    // Path and flag are copied because the bundle is destroyed before they are used at the end.
    const core::string bundlePath = bundle.m_BundlePath;
    const bool isCacheFolder = bundle.m_BundlePathIsCacheFolder;
    dynamic_array<core::string> files(kMemTempAlloc);
    PathNamePersistentManager* persistent = GetPersistentManagerIfExists();
    if (reader != nullptr && persistent != nullptr)
    {
        const core::string root = GetArchiveMountPath(
            reader->GetNodes().empty() ? core::string() : core::string(reader->GetNodes()[0].path.c_str()));
        for (const ArchiveNode& node : reader->GetNodes())
        {
            // Only nodes with this flag bit take part in the object, mapping and stream clean-up
            // below.
            if ((node.flags & 4) != 0)
                files.push_back(AppendPathName(root, core::string(node.path.c_str())));
        }
    }
    if (unloadAllObjects && persistent != nullptr)
    {
        PathNamePersistentManager::InstanceIDSet objects;
        for (const core::string& file : files)
            persistent->CollectLoadedObjectsOfFile(file, objects);
        // The bundle's own object is left for later, since it is still in use here and has its own
        // destroy call.
        objects.erase(bundle.GetInstanceID());
        // A component the load check added to one of the bundle's game
        // objects (a missing Transform) comes from no file of the bundle: it
        // goes with its game object.
        dynamic_array<InstanceID> added(kMemTempAlloc);
        // Component ids are gathered before anything is destroyed, because afterwards the game
        // objects can no longer be asked for them.
        for (InstanceID id : objects)
        {
            Object* object = FindObjectFromInstanceID(id, kFindObjectDontLoad);
            if (object == nullptr || !object->Is<GameObject>())
                continue;
            const GameObject& gameObject = *static_cast<GameObject*>(object);
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            {
                const Dazaz::Component* component = gameObject.GetComponentPtrAtIndex(i);
                if (component != nullptr && objects.count(component->GetInstanceID()) == 0)
                    added.push_back(component->GetInstanceID());
            }
        }
        for (InstanceID id : objects)
            DestroyObjectByInstanceID(id);
        for (InstanceID id : added)
            DestroyObjectByInstanceID(id);
    }
    // Objects kept alive lose their file: a later load of the same bundle
    // makes new ones instead of handing these out (and destroying them with
    // its own unload).
    if (persistent != nullptr)
    {
        for (const core::string& file : files)
            persistent->ForgetFileMappings(file);
    }
    // After this only the copied strings, the file list and the reader may be used, not the
    // bundle.
    DestroyObjectByInstanceID(bundle.GetInstanceID());
    if (persistent != nullptr)
    {
        // Streams are closed while the archive is still mounted, because their paths lead into it.
        for (const core::string& file : files)
            persistent->UnloadStream(file, true);
    }
    if (reader != nullptr)
    {
        // The reader must leave the file system before its reference is released, or the mount
        // would point at a reader this code no longer holds.
        GetAssetBundleFileSystem().UnmountArchive(reader);
        ArchiveStorageReader::Release(reader);
    }
    // Comes last because the archive may have been read from this copy until the reader was
    // released.
    ReleaseAssetBundleCopy(bundlePath, isCacheFolder);
}
