/*
 * Connects the bundle registry, the cache and the loading code to the scene manager, to WWW
 * requests and to AssetBundle itself through function pointers. The functions in the namespace are
 * adapters with little state of their own: they convert arguments, handle null or foreign objects,
 * and pass the work on. InstallAssetBundleServices puts them into the service tables, and from
 * then on control arrives here through those tables.
 */
#include "Runtime/AssetBundles/AssetBundleServices.h"

#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/CachedBundleStream.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Network/WWWServices.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/strings/FormatString.h"

namespace asset_bundle_services
{
// Looks up the stored type of every container asset in one batch, so the persistent manager is
// locked once and not per asset. An asset listed under two names appears twice in ids, and the
// second write lands on the same key.
void StoreAssetTypes(AssetBundle& bundle)
{
    PathNamePersistentManager* persistent = GetPersistentManagerIfExists();
    if (persistent == nullptr || bundle.m_Container.empty())
        return;
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (const AssetBundle::AssetMap::value_type& entry : bundle.m_Container)
        ids.push_back(entry.second.asset.GetInstanceID());
    dynamic_array<const TypeRecord*> types(kMemTempAlloc);
    persistent->Lock();
    persistent->GetTypesOfInstanceIDs(ids, types);
    persistent->Unlock();
    // The arrays are parallel: types[2] belongs to ids[2]. Checking both sizes means that ids
    // without a returned type get no entry.
    for (size_t i = 0; i < ids.size() && i < types.size(); ++i)
        bundle.m_StoredTypeByAsset[ids[i]] = types[i];
}

bool GetSceneArchivePath(const core::string& name, core::string& scenePath, core::string& levelPath)
{
    return GetAssetBundleManager().GetSceneArchivePath(name, scenePath, levelPath);
}

// Passes no start bundle, so the walk has only the given objects and the dependency names to go
// by. The result replaces the contents of objects, scripts first. The last argument tells the
// manager that its lock is not held here.
void CollectSceneDependencies(const dynamic_array<core::string>& dependencies, dynamic_array<InstanceID>& objects)
{
    dynamic_array<SharedCString> names(kMemTempAlloc);
    names.resize_initialized(dependencies.size(), SharedCString(), true);
    for (size_t i = 0; i < dependencies.size(); ++i)
        names[i].Assign(dependencies[i].c_str(), kMemString);
    GetAssetBundleManager().CollectDependenciesAndSort(nullptr, names, objects, false, false);
    // The names are released by hand, and only now, because the walk reads them through pointers
    // to this array.
    for (SharedCString& name : names)
        name.Release();
}

// The cached request's view of a load-from-cache operation.
class CacheLoadRequest : public AssetBundleCacheLoadOperation
{
public:
    // Takes over the reference the creator holds, without adding one; the destructor gives it
    // back.
    explicit CacheLoadRequest(AssetBundleLoadFromCacheAsyncOperation* operation) : m_Operation(operation) {}
    ~CacheLoadRequest() override { m_Operation->Release(); }
    bool IsDone() override { return m_Operation->IsDone(); }
    float GetProgress() override { return m_Operation->GetProgress(); }
    void SetPriority(int priority) override { m_Operation->SetPriority(priority); }
    int GetResult() override { return m_Operation->GetResult(); }
    core::string GetErrorText() override { return m_Operation->GetResultMessage(); }
    InstanceID GetAssetBundleInstanceID() override { return m_Operation->GetResultBundle(); }
    size_t GetSize() override { return static_cast<size_t>(m_Operation->GetCompressedSize()); }

private:
    AssetBundleLoadFromCacheAsyncOperation* m_Operation;
};

bool IsCacheReady()
{
    Cache* cache = GetCachingManager().GetCurrentCache();
    return cache != nullptr && cache->IsReady();
}

// Asks only whether caching is enabled. Whether the current cache can be used yet is the separate
// question IsCacheReady answers.
bool CacheStoresDownloads()
{
    return GetCachingManager().IsEnabled();
}

AssetBundleCacheLoadOperation* StartCacheLoad(const char* url, const Hash128& hash, UInt32 crc)
{
    // Without the background queue (before start-up or after shut-down) the
    // cache cannot be read: the request downloads instead.
    if (GetBackgroundJobQueue() == nullptr)
        return nullptr;
    AssetBundleLoadFromCacheAsyncOperation* operation =
        new AssetBundleLoadFromCacheAsyncOperation(core::string(url), hash);
    // The checksum is set before scheduling, so it is in place when the operation starts its work.
    operation->SetCrc(crc);
    operation->Schedule();
    return new CacheLoadRequest(operation);
}

// Returns false only for a bundle whose m_RuntimeCompatibility is 0. Null, an object of another
// type, or a bundle with the value 1 gives true and leaves error empty. The type test must stay
// ahead of the cast.
bool CheckAssetBundleCompatible(Object* object, const char* url, core::string& error)
{
    error.clear();
    if (object == nullptr || !object->Is<AssetBundle>() ||
        static_cast<AssetBundle*>(object)->m_RuntimeCompatibility != 0)
        return true;
    error = FormatString("The AssetBundle '%s' could not be loaded because it is not compatible with this newer "
                         "version of the Dazaz runtime. Rebuild the AssetBundle to fix this error.",
                         url);
    return false;
}

WWWAssetBundleLoader* CreateStreamRecord(const char* url, const Hash128& hash, UInt32 crc, bool useCache)
{
    CachedBundleStream* stream = CachedBundleStream::Create(url, hash, crc, useCache);
    return stream;
}

// Blocks the caller until the request has finished, but a request without a bundle loader returns
// null at once, without waiting.
Object* GetRequestAssetBundle(WWW* request)
{
    WWWAssetBundleLoader* stream = request != nullptr ? request->GetAssetBundleLoader() : nullptr;
    if (stream == nullptr)
        return nullptr;
    request->BlockUntilDone();
    // Read after the wait, since the loader's result belongs to the finished request.
    const InstanceID id = stream->GetResultInstanceID();
    // Only a bundle is handed out as one.
    Object* object = id != kInstanceIDNone ? FindObjectFromInstanceID(id) : nullptr;
    return object != nullptr && object->Is<AssetBundle>() ? object : nullptr;
}

WWW* CreatePlatformRequest(const char* url, const void* postData, int postLength, const WWWHeaderMap& headers,
                           bool writeToCache, const Hash128& hash, UInt32 crc)
{
    return CreateWWW(url, postData, postLength, headers, writeToCache, hash, crc);
}

void UpdatePreloadManager()
{
    GetPreloadManager().UpdatePreloading();
}

// Ignores null and objects that are not bundles. Passing true also destroys the objects loaded
// from the bundle's files.
void UnloadBundle(Object* object)
{
    if (object != nullptr && object->Is<AssetBundle>())
        UnloadAssetBundle(*static_cast<AssetBundle*>(object), true);
}
} // namespace asset_bundle_services

void InstallAssetBundleServices()
{
    using namespace asset_bundle_services;
    AssetBundle::SetLookupRebuildFunction(&StoreAssetTypes);

    // Works on a copy of the current table, so entries not assigned here keep their values, and
    // the changes count only once the copy is set back.
    SceneManagerServices scenes = GetSceneManagerServices();
    scenes.getSceneArchivePath = &GetSceneArchivePath;
    scenes.collectDependenciesAndSort = &CollectSceneDependencies;
    SetSceneManagerServices(scenes);

    // The same read, change and set back sequence: starting from an empty table would drop the
    // entries that are not assigned below.
    WWWServices services = GetWWWServices();
    services.isCacheReady = &IsCacheReady;
    services.cacheStoresDownloads = &CacheStoresDownloads;
    services.startCacheLoad = &StartCacheLoad;
    services.createPlatformRequest = &CreatePlatformRequest;
    services.createStreamRecord = &CreateStreamRecord;
    services.getRequestAssetBundle = &GetRequestAssetBundle;
    services.checkAssetBundleCompatible = &CheckAssetBundleCompatible;
    services.updatePreloadManager = &UpdatePreloadManager;
    services.unloadAssetBundle = &UnloadBundle;
    SetWWWServices(&services);
}
