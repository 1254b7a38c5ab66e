/*
 * Keeps downloaded items in folders on disk and tracks their sizes and last use in memory.
 * GetCachingManager sets up one manager with one Cache, whose Open starts a thread that walks the
 * cache folder and fills the index through AddItem. The index is sorted by last use, so the space
 * and expiry calls evict from its front through TryEvict. Each item's "__info" file carries its
 * last-use time from one run to the next, and the free functions at the end answer from those
 * files rather than from the index. A cache's mutex guards its index, byte count and in-use set;
 * separate locks guard the root path, folder creation and the manager.
 */
#include "Runtime/AssetBundles/CachingManager.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "Runtime/core/files/FileCopyMove.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/hash/Sha1HexString.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/ios/NSSearchPaths.h"

namespace caching_manager
{
Mutex gRootLock;
bool gRootKnown = false;
core::string gRoot;
Mutex gFolderLock;
CachingManager* gManager = nullptr;
Mutex gManagerLock;

const UInt32 kIndexFileFlags = 10;

// Empty lines are dropped, so "a\n\nb\n" gives two lines, "a" and "b". Callers that address lines
// by number rely on no field being empty.
dynamic_array<core::string> SplitLines(const core::string& text)
{
    dynamic_array<core::string> lines(kMemTempAlloc);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == core::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(core::string(text.c_str() + start, end - start));
        start = end + 1;
    }
    return lines;
}

// Text without a leading number gives 0, which ReadItemInfo then rejects as a first line.
SInt64 ParseInteger(const core::string& line)
{
    return strtoll(line.c_str(), nullptr, 10);
}

// Files by their sizes, folders recursively; 0 when unlisted.
SInt64 FolderSize(const core::string& folder)
{
    std::set<core::string> entries;
    if (!ListFolderContents(folder, entries, kListAsListed))
        return 0;
    SInt64 total = 0;
    for (const core::string& entry : entries)
    {
        if (DirectoryExists(entry))
            total += FolderSize(entry);
        else
            total += static_cast<SInt64>(GetFileSize(entry));
    }
    return total;
}

void DestroyManagerAtCleanup(void*)
{
    DestroyCachingManager();
}

bool WriteTextFile(const core::string& path, const core::string& text)
{
    if (!WriteFileBytes(text.c_str(), text.size(), path))
        return false;
    SetFileFlags(path, kIndexFileFlags, kIndexFileFlags);
    return true;
}
} // namespace caching_manager

core::string GetCachingRootPath()
{
    using namespace caching_manager;
    ScopedMutexLock lock(gRootLock);
    if (!gRootKnown)
    {
        // An empty answer is remembered as well: the platform isn't asked again, and only
        // SetCachingRootPath can change the root afterwards.
        const std::string library = NSLibraryDirectory();
        gRoot = library.empty() ? core::string() : AppendPathName(core::string(library.c_str()), "DazazCache");
        gRootKnown = true;
    }
    return gRoot;
}

void SetCachingRootPath(const core::string& root)
{
    using namespace caching_manager;
    ScopedMutexLock lock(gRootLock);
    // Caches build their folder path from the root on each call, so a cache that is already open
    // moves to the new root too.
    gRoot = root;
    gRootKnown = true;
}

core::string GetCachingFolderPath(const core::string& relative, bool create)
{
    const core::string root = GetCachingRootPath();
    if (relative.empty() && !create)
        return root;
    if (root.empty())
        return core::string();
    const core::string path = relative.empty() ? root : root + "/" + relative;
    if (create && !DirectoryExists(path))
    {
        ScopedMutexLock lock(caching_manager::gFolderLock);
        // Tested again under the lock, because another thread may have created the folder between
        // the first test and here.
        if (!DirectoryExists(path) && !CreateDirectoryRecursive(path))
            return core::string();
    }
    return path;
}

core::string GetCachingTempDirectory()
{
    const core::string temp = GetCachingFolderPath(core::string("Temp"), true);
    if (temp.empty())
    {
        ErrorString("Failed to get Caching Temp directory!");
        return core::string();
    }
    return CreateTemporaryCacheDirectory(temp + "/", 100);
}

SInt64 GetCacheTimeNow()
{
    return static_cast<SInt64>(time(nullptr));
}

bool ReadItemInfo(const core::string& folder, SInt64* lastUsed, dynamic_array<core::string>* names)
{
    core::string text;
    if (!ReadFileToString(text, AppendPathName(folder, "__info")))
        return false;
    const dynamic_array<core::string> lines = caching_manager::SplitLines(text);
    // WriteItemInfo starts an item's file with -1, while WriteCacheIndex starts the cache's own
    // "__info" with an expiry time. A first line of 0 or more therefore isn't an item's file.
    if (lines.empty() || caching_manager::ParseInteger(lines[0]) >= 0)
        return false;
    if (lines.size() < 2)
        return false;
    // Written before the rest of the file is checked, so a caller may find a time here even though
    // the result is false.
    if (lastUsed != nullptr)
        *lastUsed = caching_manager::ParseInteger(lines[1]);
    if (lines.size() < 3)
        return false;
    // Without a names array the count line only has to be there; its value isn't checked.
    if (names == nullptr)
        return true;
    // The count is outside data: only the lines present can fill it.
    const SInt64 count = caching_manager::ParseInteger(lines[2]);
    // The three header lines are known to exist, so the subtraction can't wrap. With 4 lines there
    // is room for one name, and a count of 2 fails.
    if (count < 0 || static_cast<UInt64>(count) > lines.size() - 3)
        return false;
    names->clear();
    for (SInt64 i = 0; i < count; ++i)
        names->push_back(lines[static_cast<size_t>(3 + i)]);
    return true;
}

bool WriteItemInfo(const core::string& folder, const dynamic_array<core::string>& names, SInt64 time)
{
    // One item last used at 500 with the single name "a" becomes "-1\n500\n1\na\n". A name must
    // not be empty or hold a line break, since the reader expects exactly one line for each.
    core::string text = FormatString("-1\n%lld\n%i\n", static_cast<long long>(time), static_cast<int>(names.size()));
    for (const core::string& name : names)
    {
        text += name;
        text += "\n";
    }
    return caching_manager::WriteTextFile(AppendPathName(folder, "__info"), text);
}

bool WriteItemInfoNow(const core::string& folder, const dynamic_array<core::string>& names)
{
    return WriteItemInfo(folder, names, GetCacheTimeNow());
}

bool MoveCacheFolder(const core::string& from, const core::string& to)
{
    if (PathExists(to))
    {
        ErrorString(
            FormatString("Unable to move cache folder '%s' to '%s': destination exists", from.c_str(), to.c_str())
                .c_str());
        return false;
    }
    FileEntry source(from.c_str());
    FileEntry target(to.c_str());
    if (!MoveFileOrDirectory(source, target, 0))
    {
        ErrorString(FormatString("Unable to move cache folder '%s' to '%s': error code - %d", from.c_str(), to.c_str(),
                                 static_cast<int>(source.error))
                        .c_str());
        return false;
    }
    SetFileFlags(to, 1, 0);
    return true;
}

// Until Open runs, the cache has no index, no practical space limit and isn't ready.
Cache::Cache(const core::string& path)
    : m_Path(path), m_ExpirationTime(INT_MAX), m_BytesUsed(0), m_MaximumDiskSpace(LLONG_MAX),
      m_ExpirationDelay(kMaximumExpirationDelay), m_Ready(false), m_Index(kMemFile)
{
}

Cache::~Cache()
{
    // The index thread works on this object's members, so it has to end before they are destroyed.
    StopIndexThread();
}

core::string Cache::GetCacheFolder() const
{
    const core::string root = GetCachingRootPath();
    return root.empty() ? core::string() : root + "/" + m_Path;
}

core::string Cache::GetFolderPath(const core::string& name, bool create) const
{
    return GetCachingFolderPath(m_Path + "/" + name, create);
}

core::string Cache::GetItemFolderName(const core::string& url, const Hash128& version)
{
    // The file name the URL ends in, without its query: a bundle keeps its
    // entry when its server or folder moves.
    const size_t slash = url.rfind('/');
    // For "x/y/level.ab?v=3" the slash leaves "level.ab?v=3" and the query cut leaves "level.ab".
    core::string text = slash == core::string::npos ? url : core::string(url.c_str() + slash + 1);
    const size_t query = text.find('?');
    if (query != core::string::npos)
        text = core::string(text.c_str(), query);
    const Hash128 zero;
    // A version equal to a default Hash128 adds nothing, so the folder then depends on the file
    // name alone. Any other version adds 32 hex digits, which gives each version of a file its own
    // folder.
    if (!(version == zero))
    {
        const UInt8* bytes = version.GetBytes();
        for (int i = 0; i < 16; ++i)
            text += FormatString("%02x", bytes[i]);
    }
    // Hashing gives names of one fixed length, made of hex digits only, whatever characters the
    // URL holds.
    return Sha1HexString(text.c_str(), text.size());
}

void Cache::AddItem(const core::string& folder, SInt64 size)
{
    SInt64 lastUsed = 0;
    // Reset because ReadItemInfo may have stored a time before it failed.
    if (!ReadItemInfo(folder, &lastUsed, nullptr))
        lastUsed = 0;
    // An expired folder is deleted instead of listed. With a delay of 100 and a current time of
    // 1000, a last use of 899 is expired and 900 is not. A time of 0, meaning no readable info, is
    // not treated as expired here; it sorts to the front and is among the first to be evicted.
    if (lastUsed > 0 && lastUsed < GetCacheTimeNow() - m_ExpirationDelay)
    {
        DeletePathRecursive(folder);
        return;
    }
    CacheItem item;
    item.path = folder;
    item.size = size;
    item.lastUsed = lastUsed;
    const core::string name = GetLastPathNameComponent(folder);
    // "abc@7" gives version 7. Names made by GetItemFolderName are hex digits without an '@', so
    // their version stays 0.
    const size_t at = name.rfind('@');
    if (at != core::string::npos)
        item.version = static_cast<SInt32>(strtol(name.c_str() + at + 1, nullptr, 10));
    ScopedMutexLock lock(m_Mutex);
    m_BytesUsed += size;
    // upper_bound finds the place behind equal times: adding 20 to 10, 20, 30 puts it between 20
    // and 30.
    dynamic_array<CacheItem>::iterator position =
        std::upper_bound(m_Index.begin(), m_Index.end(), item.lastUsed,
                         [](SInt64 time, const CacheItem& other) { return time < other.lastUsed; });
    m_Index.insert(position, item);
}

// Only corrects the index and the byte count; nothing on disk is touched. An unknown folder is
// ignored.
void Cache::RemoveItem(const core::string& folder)
{
    ScopedMutexLock lock(m_Mutex);
    for (size_t i = 0; i < m_Index.size(); ++i)
    {
        if (m_Index[i].path != folder)
            continue;
        m_BytesUsed -= m_Index[i].size;
        m_Index.erase(m_Index.begin() + i);
        return;
    }
}

void Cache::MarkUsed(const core::string& folder, SInt64 time)
{
    ScopedMutexLock lock(m_Mutex);
    for (size_t i = 0; i < m_Index.size(); ++i)
    {
        if (m_Index[i].path != folder)
            continue;
        // Copied out before the erase, then inserted again at the place its new time calls for,
        // since a changed time left in place would break the sorting that the binary search and
        // eviction depend on.
        CacheItem item = m_Index[i];
        m_Index.erase(m_Index.begin() + i);
        item.lastUsed = time;
        dynamic_array<CacheItem>::iterator position =
            std::upper_bound(m_Index.begin(), m_Index.end(), time,
                             [](SInt64 value, const CacheItem& other) { return value < other.lastUsed; });
        m_Index.insert(position, item);
        return;
    }
}

void Cache::SetInUse(const core::string& folder)
{
    ScopedMutexLock lock(m_Mutex);
    // A set and not a counter: one ClearInUse ends the protection however often the folder was
    // marked. The folder needn't be in the index.
    m_InUse.insert(folder);
}

void Cache::ClearInUse(const core::string& folder)
{
    ScopedMutexLock lock(m_Mutex);
    m_InUse.erase(folder);
}

bool Cache::TryEvict(size_t position)
{
    const CacheItem& item = m_Index[position];
    // A folder that is gone already (deleted from outside) frees its bytes:
    // left listed, it would make a live entry go in its place.
    const bool gone = !DirectoryExists(item.path);
    // The tests run from left to right, so the delete is tried only when neither the set nor
    // IsPathInUse reports a use. If it fails, the entry stays listed and its bytes stay counted.
    if (!gone && (m_InUse.count(item.path) != 0 || IsPathInUse(item.path) || !DeletePathRecursive(item.path)))
        return false;
    m_BytesUsed -= item.size;
    // The next entry moves into this position, so the callers' loops don't advance after a true
    // result. The item reference must not be used from here on.
    m_Index.erase(m_Index.begin() + position);
    return true;
}

SInt64 Cache::GetFreeSpace()
{
    SInt64 free;
    {
        ScopedMutexLock lock(m_Mutex);
        // Lowering the limit can leave more bytes in use than allowed; a limit of 100 with 130
        // used gives 0, not -30.
        free = std::max<SInt64>(0, m_MaximumDiskSpace - m_BytesUsed);
    }
    const core::string root = GetCachingFolderPath(core::string(), true);
    UInt64 onDisk = 0;
    // The smaller of the two amounts counts: 500 left under the limit and 200 on the disk gives
    // 200. If the disk can't be asked, the limit alone decides.
    if (!root.empty() && GetFileSystem().GetAvailableDiskSpace(root.c_str(), onDisk) && onDisk < UInt64(free))
        free = SInt64(onDisk);
    return free;
}

bool Cache::FreeSpace(SInt64 bytes)
{
    ScopedMutexLock lock(m_Mutex);
    // With a limit of 100, 90 used and 30 wanted, evicting 15 leaves only 25 free, so the loop
    // goes on; another 10 makes 35 and it stops. Entries that can't be evicted are stepped over.
    for (size_t i = 0; i < m_Index.size() && m_MaximumDiskSpace - m_BytesUsed < bytes;)
    {
        if (!TryEvict(i))
            ++i;
    }
    return m_MaximumDiskSpace - m_BytesUsed >= bytes;
}

bool Cache::FreeSpaceOnDisk(SInt64 bytes)
{
    // GetFreeSpace locks the mutex itself, so it is called before the lock below. The disk isn't
    // asked again; the loop adds up the sizes of what it evicts.
    SInt64 free = GetFreeSpace();
    if (free >= bytes)
        return true;
    ScopedMutexLock lock(m_Mutex);
    for (size_t i = 0; i < m_Index.size() && free < bytes;)
    {
        // Read first, because TryEvict erases the entry.
        const SInt64 size = m_Index[i].size;
        if (TryEvict(i))
            free += size;
        else
            ++i;
    }
    return free >= bytes;
}

void Cache::StopIndexThread()
{
    m_IndexThread.WaitForExit(true);
}

bool Cache::CleanExpired(SInt64 age)
{
    // An index thread still at work is ended first, so that it doesn't add entries while the cache
    // is being cleaned.
    if (!m_Ready.load())
        StopIndexThread();
    const SInt64 limit = GetCacheTimeNow() - age;
    ScopedMutexLock lock(m_Mutex);
    // The index is in ascending order, so the first entry that is recent enough ends the search.
    // With a time of 1000 and an age of 300, a last use of 699 goes and 700 stays. Entries that
    // can't be evicted are left, and the result is still true.
    for (size_t i = 0; i < m_Index.size() && m_Index[i].lastUsed < limit;)
    {
        if (!TryEvict(i))
            ++i;
    }
    return true;
}

bool Cache::CleanCache()
{
    if (!m_Ready.load())
        StopIndexThread();
    ScopedMutexLock lock(m_Mutex);
    // All or nothing: a single folder in use keeps the whole cache.
    if (!m_InUse.empty())
        return false;
    const core::string folder = GetCacheFolder();
    if (!folder.empty() && DirectoryExists(folder) && (IsPathInUse(folder) || !DeletePathRecursive(folder)))
        return false;
    // Reset only after the folder is gone; a failed delete returns above with the index still in
    // place.
    m_BytesUsed = 0;
    m_Index.clear();
    return true;
}

void Cache::SetExpirationDelay(SInt32 seconds)
{
    m_ExpirationDelay = seconds;
    if (seconds > kMaximumExpirationDelay)
    {
        ErrorString(FormatString("Cache expiration may not be higher then %d", kMaximumExpirationDelay).c_str());
        m_ExpirationDelay = kMaximumExpirationDelay;
    }
    ScopedMutexLock lock(m_Mutex);
    // Moves the stored expiry time to now plus the new delay. The mutex is held because the index
    // is read for its oldest entry.
    WriteCacheIndex(true);
}

void Cache::WriteCacheIndex(bool updateExpiration)
{
    const core::string folder = GetCacheFolder();
    // The folder is not created for this, so a cache that has stored nothing leaves no file
    // behind.
    if (folder.empty() || !DirectoryExists(folder))
        return;
    if (updateExpiration)
        m_ExpirationTime = GetCacheTimeNow() + m_ExpirationDelay;
    // The first entry is the oldest because the index is sorted; an empty index writes 0.
    const unsigned long long oldest = m_Index.empty() ? 0ull : static_cast<unsigned long long>(m_Index[0].lastUsed);
    caching_manager::WriteTextFile(
        AppendPathName(folder, "__info"),
        FormatString("%llu\n%d\n%llu\n", static_cast<unsigned long long>(m_ExpirationTime), 1, oldest));
}

void* Cache::ReadIndexThread(void* self)
{
    Cache& cache = *static_cast<Cache*>(self);
    std::set<core::string> entries;
    ListFolderContents(cache.GetCacheFolder(), entries, kListAsListed);
    for (const core::string& entry : entries)
    {
        // Checked between folders, so stopping may have to wait for one folder's size to be added
        // up.
        if (cache.m_IndexThread.IsQuitSignaled())
            break;
        // Skips plain files such as the cache's own "__info". The size is worked out before
        // AddItem takes the mutex, so other calls aren't held up by the disk walk.
        if (DirectoryExists(entry))
            cache.AddItem(entry, caching_manager::FolderSize(entry));
    }
    ScopedMutexLock lock(cache.m_Mutex);
    cache.WriteCacheIndex(false);
    // Set after the folders have been added, so a caller that sees the cache as ready doesn't meet
    // a half-filled index.
    cache.m_Ready.store(true);
    return nullptr;
}

void Cache::Open(SInt64 maximumDiskSpace)
{
    // Written before it is read back below, so an existing cache gets a fresh expiry time each
    // time it is opened.
    if (DirectoryExists(GetCacheFolder()))
        WriteCacheIndex(true);
    m_MaximumDiskSpace = maximumDiskSpace;
    m_ExpirationTime = GetCacheTimeNow() + m_ExpirationDelay;
    core::string text;
    if (ReadFileToString(text, AppendPathName(GetCacheFolder(), "__info")))
    {
        const dynamic_array<core::string> lines = caching_manager::SplitLines(text);
        if (!lines.empty())
            m_ExpirationTime = caching_manager::ParseInteger(lines[0]);
    }
    // This and the clearing of the index have to come before the thread starts; later they would
    // undo its ready flag and throw away its entries.
    m_Ready.store(false);
    {
        ScopedMutexLock lock(m_Mutex);
        m_BytesUsed = 0;
        m_Index.clear();
    }
    m_IndexThread.SetName("ReadCacheIndex");
    if (!m_IndexThread.Run(&ReadIndexThread, this))
    {
        // The cache would never become ready: the index is read here instead.
        ErrorString("Caching: the cache index thread could not be started; the index is read on this thread");
        ReadIndexThread(this);
    }
}

void Cache::WaitUntilReady()
{
    if (!m_Ready.load())
        m_IndexThread.WaitForExit(false);
}

SInt64 Cache::GetBytesUsed()
{
    ScopedMutexLock lock(m_Mutex);
    return m_BytesUsed;
}

size_t Cache::GetItemCount()
{
    ScopedMutexLock lock(m_Mutex);
    return m_Index.size();
}

CachingManager::CachingManager() : m_Cache(nullptr), m_Enabled(false), m_CompressionEnabled(true) {}

CachingManager::~CachingManager()
{
    delete m_Cache;
}

bool CachingManager::CreateCache(const core::string& path, SInt64 maximumDiskSpace)
{
    // Destroying the old cache waits for its index thread. Pointers obtained from GetCurrentCache
    // are invalid from here on.
    delete m_Cache;
    m_Cache = new Cache(path);
    m_Cache->Open(maximumDiskSpace);
    return true;
}

void CachingManager::ClearInUse(const core::string& folder)
{
    if (m_Cache != nullptr)
        m_Cache->ClearInUse(folder);
}

void CachingManager::CleanTemporaryArea()
{
    const core::string temp = GetCachingFolderPath(core::string("Temp"), false);
    std::set<core::string> entries;
    if (temp.empty() || !ListFolderContents(temp, entries, kListAsListed))
        return;
    for (const core::string& entry : entries)
    {
        // A writer still holds the lock of a folder it is filling.
        const core::string lock = AppendPathName(entry, "__lock");
        // A folder without a lock file counts as abandoned and is deleted as well.
        if (!FileExists(lock) || !IsPathInUse(lock))
            DeletePathRecursive(entry);
    }
}

CachingManager& GetCachingManager()
{
    using namespace caching_manager;
    // Held during the whole setup, so a second thread gets the manager only when its cache is open
    // and it is enabled.
    ScopedMutexLock lock(gManagerLock);
    if (gManager == nullptr)
    {
        gManager = new CachingManager();
        // The index thread must end before the runtime goes.
        RegisterInitCleanup(nullptr, &DestroyManagerAtCleanup, 1);
        gManager->CreateCache(core::string("Shared"), LLONG_MAX);
        gManager->CleanTemporaryArea();
        gManager->SetEnabled(true);
        gManager->SetCompressionEnabled(true);
    }
    return *gManager;
}

void DestroyCachingManager()
{
    using namespace caching_manager;
    // Held while the cache waits for its index thread, so code on that thread must not call
    // GetCachingManager: both would wait for each other.
    ScopedMutexLock lock(gManagerLock);
    delete gManager;
    gManager = nullptr;
}

namespace caching_manager
{
// The item folder of (url, version) in the current cache; empty without one.
core::string CachedItemFolder(const core::string& url, const Hash128& version, Cache*& cache)
{
    // The cache is handed back as well, so MarkAsUsed can update the index of the same cache the
    // path came from.
    cache = GetCachingManager().GetCurrentCache();
    return cache != nullptr ? cache->GetFolderPath(Cache::GetItemFolderName(url, version), false) : core::string();
}
} // namespace caching_manager

bool IsVersionCached(const core::string& url, const Hash128& version)
{
    Cache* cache = nullptr;
    const core::string folder = caching_manager::CachedItemFolder(url, version, cache);
    if (folder.empty())
        return false;
    dynamic_array<core::string> names(kMemTempAlloc);
    // Passing names makes ReadItemInfo check the name count too. The answer comes from the file,
    // so it doesn't depend on the index having been read.
    return ReadItemInfo(folder, nullptr, &names);
}

bool MarkAsUsed(const core::string& url, const Hash128& version)
{
    Cache* cache = nullptr;
    const core::string folder = caching_manager::CachedItemFolder(url, version, cache);
    if (folder.empty())
        return false;
    dynamic_array<core::string> names(kMemTempAlloc);
    if (!ReadItemInfo(folder, nullptr, &names))
        return false;
    const SInt64 now = GetCacheTimeNow();
    // The names are written back unchanged with the new time, which AddItem reads on the next
    // start. The index gets the same time, so this run's eviction order agrees with the file.
    WriteItemInfo(folder, names, now);
    cache->MarkUsed(folder, now);
    return true;
}

bool AssetBundleCacheCompressionEnabled()
{
    return GetCachingManager().GetCompressionEnabled();
}
