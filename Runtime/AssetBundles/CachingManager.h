#pragma once

#include <atomic>
#include <set>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/threads/Thread.h"

// The download cache: one folder per cached item under the cache folder,
// each with an "__info" index; least-recently-used items are evicted to stay
// under the space limit, expired ones deleted; items in use or locked are
// never touched.

// The library folder joined with "DazazCache", looked up once; empty when
// the platform gives none. Tests move it with SetCachingRootPath.
core::string GetCachingRootPath();
void SetCachingRootPath(const core::string& root);
// Root alone for an empty relative path without create; else root + "/" +
// relative, created (with parents) when asked; empty when that fails.
core::string GetCachingFolderPath(const core::string& relative, bool create);
// A new unique folder in the root's "Temp" folder, or empty.
core::string GetCachingTempDirectory();

bool ReadItemInfo(const core::string& folder, SInt64* lastUsed, dynamic_array<core::string>* names);
bool WriteItemInfo(const core::string& folder, const dynamic_array<core::string>& names, SInt64 time);
bool WriteItemInfoNow(const core::string& folder, const dynamic_array<core::string>& names);
bool MoveCacheFolder(const core::string& from, const core::string& to);
SInt64 GetCacheTimeNow();

struct CacheItem
{
    core::string path;
    SInt64 size = 0;
    SInt32 version = 0;
    SInt64 lastUsed = 0;
};

class Cache
{
public:
    static const SInt32 kMaximumExpirationDelay = 12960000;

    explicit Cache(const core::string& path);
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    core::string GetFolderPath(const core::string& name, bool create) const;
    static core::string GetItemFolderName(const core::string& url, const Hash128& version);

    void AddItem(const core::string& folder, SInt64 size);
    // An entry whose folder went (it could not be used): its bytes are free.
    void RemoveItem(const core::string& folder);
    void MarkUsed(const core::string& folder, SInt64 time);
    void SetInUse(const core::string& folder);
    void ClearInUse(const core::string& folder);

    SInt64 GetFreeSpace();
    bool FreeSpace(SInt64 bytes);
    bool FreeSpaceOnDisk(SInt64 bytes);
    bool CleanCache();
    bool CleanExpired(SInt64 age);
    void SetExpirationDelay(SInt32 seconds);
    SInt32 GetExpirationDelay() const { return m_ExpirationDelay; }
    void WriteCacheIndex(bool updateExpiration);

    void Open(SInt64 maximumDiskSpace);
    bool IsReady() const { return m_Ready.load(); }
    void WaitUntilReady();
    SInt64 GetBytesUsed();
    SInt64 GetMaximumDiskSpace() const { return m_MaximumDiskSpace; }
    void SetMaximumDiskSpace(SInt64 bytes) { m_MaximumDiskSpace = bytes; }
    const core::string& GetPath() const { return m_Path; }
    size_t GetItemCount();

private:
    static void* ReadIndexThread(void* self);
    void StopIndexThread();
    // Under the mutex: evicts when allowed; true when it did.
    bool TryEvict(size_t position);
    core::string GetCacheFolder() const;

    core::string m_Path;
    SInt64 m_ExpirationTime;
    SInt64 m_BytesUsed;
    SInt64 m_MaximumDiskSpace;
    SInt32 m_ExpirationDelay;
    Thread m_IndexThread;
    std::atomic<bool> m_Ready;
    Mutex m_Mutex;
    // Ascending by last use; equal times keep insertion order.
    dynamic_array<CacheItem> m_Index;
    std::set<core::string> m_InUse;
};

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    Cache* GetCurrentCache() { return m_Cache; }
    bool CreateCache(const core::string& path, SInt64 maximumDiskSpace);
    void ClearInUse(const core::string& folder);
    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetCompressionEnabled() const { return m_CompressionEnabled; }
    void SetCompressionEnabled(bool enabled) { m_CompressionEnabled = enabled; }
    void CleanTemporaryArea();

private:
    Cache* m_Cache;
    bool m_Enabled;
    bool m_CompressionEnabled;
};

CachingManager& GetCachingManager();
// Tests: drops the manager so that the next use sets up a fresh one.
void DestroyCachingManager();

bool IsVersionCached(const core::string& url, const Hash128& version);
bool MarkAsUsed(const core::string& url, const Hash128& version);

// The download cache's compression setting (LZ4 blocks when on).
bool AssetBundleCacheCompressionEnabled();
