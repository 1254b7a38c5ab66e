#pragma once

#include <map>

#include "Runtime/core/Types.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/AsyncOperation.h"

class Object;
class WWW;
class WWWAssetBundleLoader;

// Result codes of a load from the asset-bundle cache. Codes other than these
// mean that the bundle is not in the cache.
enum AssetBundleCacheLoadResult
{
    kAssetBundleCacheLoadSucceeded = 0,
    kAssetBundleCacheLoadFailed6 = 6,
    kAssetBundleCacheLoadFailed7 = 7,
};

// A running load of one bundle from the asset-bundle cache, as the cached
// request sees it; the file layer's load-from-cache operation provides it.
// SetPriority sets its thread priority; Release drops the request's reference.
class AssetBundleCacheLoadOperation : public AsyncOperation
{
public:
    virtual int GetResult() = 0;
    // Read under the operation's own lock.
    virtual core::string GetErrorText() = 0;
    // The loaded bundle, 0 when there is none.
    virtual InstanceID GetAssetBundleInstanceID() = 0;
    virtual size_t GetSize() = 0;
};

typedef std::map<core::string, core::string> WWWHeaderMap;

// What the requests need of the file layer: the asset-bundle cache, the
// platform download and the bundles. Installed at start-up; tests fill it.
struct WWWServices
{
    // The caching manager has finished setting up its cache.
    bool (*isCacheReady)();
    // The current cache stores downloads.
    bool (*cacheStoresDownloads)();
    // Creates the load-from-cache operation for the URL with the version hash
    // and CRC, and starts it on the current cache's path for (URL, hash).
    // Returns it holding one reference, or null when none could be made.
    AssetBundleCacheLoadOperation* (*startCacheLoad)(const char* url, const Hash128& hash, UInt32 crc);
    // Creates the platform request, holding one reference.
    WWW* (*createPlatformRequest)(const char* url, const void* postData, int postLength, const WWWHeaderMap& headers,
                                  bool writeToCache, const Hash128& hash, UInt32 crc);
    // The stream record that decodes a download recognised as an asset-bundle
    // archive (into the cache when useCache is set), holding one reference.
    WWWAssetBundleLoader* (*createStreamRecord)(const char* url, const Hash128& hash, UInt32 crc, bool useCache);
    // The asset bundle built from a finished platform request, or null.
    Object* (*getRequestAssetBundle)(WWW* request);
    // Clears error and answers true for a usable bundle; for a bundle built
    // for an older runtime sets error and answers false.
    bool (*checkAssetBundleCompatible)(Object* bundle, const char* url, core::string& error);
    // One update of the preload manager on the calling thread.
    void (*updatePreloadManager)();
    // Unloads the bundle together with the objects loaded from it.
    void (*unloadAssetBundle)(Object* bundle);
};

// Installs the services (copied); null removes them. Entries left null are
// treated as absent: no cache, no download, no bundle.
void SetWWWServices(const WWWServices* services);
const WWWServices& GetWWWServices();
