#pragma once

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/SceneManager/LoadOperation.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/ReadWriteLock.h"

struct TypeRecord;
class AssetBundleLoadAssetOperation;

// What an asset load asks for: an engine type (null: any object) or, from a
// script, a managed class. A script class or an interface is no engine type:
// the scripting layer then gives the two tests, on a stored engine type's
// managed class and on a loaded object's managed object.
struct AssetTypeFilter
{
    AssetTypeFilter() = default;
    AssetTypeFilter(const TypeRecord* engineType) : type(engineType) {}

    bool MatchesStoredType(const TypeRecord& stored) const;
    bool MatchesObject(Object& object) const;

    const TypeRecord* type = nullptr;
    bool (*storedTypeMatches)(const TypeRecord& stored, const void* klass) = nullptr;
    bool (*objectMatches)(Object& object, const void* klass) = nullptr;
    const void* klass = nullptr;
};

// The registry of loaded asset bundles: by bundle name (other than scene
// bundles), by scene path and scene name (scene bundles), and the pending
// asset requests. Also finds which objects a load must bring in, following
// each object's owning bundle and that bundle's dependencies.
class AssetBundleManager
{
public:
    AssetBundleManager();
    ~AssetBundleManager();
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    void RegisterBundle(AssetBundle& bundle);
    void UnregisterBundle(AssetBundle& bundle);
    // The caller holds the lock.
    AssetBundle* FindBundleByName(const char* name) const;

    void RegisterLoadOperation(AssetBundleLoadAssetOperation* operation);
    void UnregisterLoadOperation(AssetBundleLoadAssetOperation* operation);

    // Replaces list by every object reachable through the preload runs of
    // the owning bundles (objects in memory are kept, not followed), in
    // ascending id order.
    void CollectDependencies(const AssetBundle* start, const dynamic_array<SharedCString>& dependencies,
                             dynamic_array<InstanceID>& list, bool lockHeld);
    // Scripts first, then by file and local identifier; with scriptsOnly
    // only the scripts stay.
    void SortForLoading(dynamic_array<InstanceID>& list, bool scriptsOnly);
    void CollectDependenciesAndSort(const AssetBundle* start, const dynamic_array<SharedCString>& dependencies,
                                    dynamic_array<InstanceID>& list, bool scriptsOnly, bool lockHeld);
    void LoadWithDependencies(const AssetBundle& bundle, dynamic_array<InstanceID>& list, bool scriptsOnly);

    AssetBundle* FindSceneBundle(const core::string& name, core::string& scenePath);
    bool GetSceneArchivePath(const core::string& name, core::string& scenePath, core::string& archivePath);
    void CollectPendingRequestObjects(dynamic_array<InstanceID>& list);

    // The request's expansion on the loading thread: under the read lock.
    void ExpandRequestList(InstanceID bundle, dynamic_array<InstanceID>& list);

    ReadWriteLock& GetLock() { return m_Lock; }

private:
    struct WalkItem
    {
        InstanceID object;
        const AssetBundle* owner;
        const dynamic_array<SharedCString>* dependencies;
    };
    void VisitObjects(const dynamic_array<InstanceID>& list, const AssetBundle* owner,
                      const dynamic_array<SharedCString>* dependencies, std::set<InstanceID>& visited,
                      dynamic_array<WalkItem>& stack);
    const AssetBundle* FindOwningBundle(const WalkItem& item, dynamic_array<InstanceID>& scratch, bool lockHeld);

    std::map<core::string, AssetBundle*> m_BundlesByName;
    std::unordered_set<AssetBundleLoadAssetOperation*> m_PendingRequests;
    std::unordered_map<std::string, AssetBundle*> m_BundlesByScenePath;
    std::unordered_map<std::string, AssetBundle*> m_BundlesBySceneName;
    ReadWriteLock m_Lock;
};

AssetBundleManager& GetAssetBundleManager();

// The asynchronous asset request: selects its entries at construction,
// loads the missing ones (with their dependencies) on the loading thread.
class AssetBundleLoadAssetOperation : public LoadOperation
{
public:
    AssetBundleLoadAssetOperation(AssetBundle& bundle, const core::string& name, const AssetTypeFilter& type);
    ~AssetBundleLoadAssetOperation() override;

    void Perform() override;

    Object* GetAsset();
    void GetAllAssets(dynamic_array<Object*>& assets);

    const dynamic_array<InstanceID>& GetPreloadToLoad() const { return m_PreloadToLoad; }
    const dynamic_array<InstanceID>& GetPreloadAlreadyLoaded() const { return m_PreloadAlreadyLoaded; }

private:
    friend AssetBundleLoadAssetOperation* CreateAssetBundleLoadAssetOperation(AssetBundle&, const core::string&,
                                                                              const AssetTypeFilter&, bool);
    void CollectLoadedAssets(dynamic_array<Object*>& assets, bool stopAtFirst);

    InstanceID m_Bundle;
    core::string m_BundleName;
    core::string m_AssetName;
    AssetTypeFilter m_RequestedType;
    dynamic_array<InstanceID> m_MatchedAssets;
    dynamic_array<InstanceID> m_PreloadToLoad;
    dynamic_array<InstanceID> m_PreloadAlreadyLoaded;
};

// Returns the request with the caller's reference; queued, or done at once
// when nothing is to be loaded.
AssetBundleLoadAssetOperation* CreateAssetBundleLoadAssetOperation(AssetBundle& bundle, const core::string& name,
                                                                   const AssetTypeFilter& type, bool withSubAssets);

// The type filter of synchronous and asynchronous loads: entries whose
// stored type is instantiable and matches type (script entries always,
// filtered after loading). toLoad ends sorted without duplicates.
void SelectAssetBundleEntries(const AssetBundle& bundle, AssetBundle::NameIndex::const_iterator begin,
                              AssetBundle::NameIndex::const_iterator end, const AssetTypeFilter& type, bool stopAtFirst,
                              dynamic_array<InstanceID>& matched, dynamic_array<InstanceID>& toLoad,
                              dynamic_array<InstanceID>& loaded);

// Synchronous loads by name; type null means any object.
Object* AssetBundleLoadAsset(AssetBundle& bundle, const core::string& name, const AssetTypeFilter& type);
void AssetBundleLoadAssetWithSubAssets(AssetBundle& bundle, const core::string& name, const AssetTypeFilter& type,
                                       dynamic_array<Object*>& objects);
Object* AssetBundleGetMainAsset(AssetBundle& bundle);
bool AssetBundleContains(const AssetBundle& bundle, const core::string& name);

// Unregisters the bundle, optionally destroys the objects loaded from its
// files, destroys it, unloads its files, unmounts its archive and releases
// its copy (through the cache for a cache folder, else deleted).
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllObjects);

// "archive:/" plus the prefix of an archive whose first node has this name.
core::string GetArchivePrefix(const core::string& firstNodeName);
core::string GetArchiveMountPath(const core::string& firstNodeName);
