/*
 * Exercises the on-disk bundle cache: how item folders are named, how the info file is parsed and
 * written, which items expire or are evicted, and how downloads and cached requests store, load
 * and drop entries. Helpers either place items straight on disk or push a real archive through the
 * stream operation. A test that places items by hand then calls DestroyCachingManager, so that the
 * next cache to open reads them into its index. Where eviction is tested, the disk limit is set
 * from GetBytesUsed, which keeps the outcome independent of the size of the info files.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <openssl/sha.h>

#include <string>
#include <vector>

#include "Runtime/AssetBundles/tests/BundleTestSupport.h"
#include "Runtime/Network/WWWCached.h"
#include "Runtime/Network/WWWServices.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/threads/Thread.h"
#include "tests/support/LogCapture.h"

namespace caching_tests
{
using namespace bundle_test;

// Gives the digest as 40 lowercase hex digits, computed apart from the cache so that folder names
// are checked against an independent result.
std::string Sha1Hex(const std::string& text)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string hex;
    // Two hex digits and the terminator that snprintf writes.
    char two[3];
    for (unsigned char byte : digest)
    {
        snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the caller.
std::string Text(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class Caching : public BundleWorld
{
protected:
    // The index is normally read on a thread of its own, so counts and sizes mean nothing until
    // the wait returns. The reference dies with the caching manager: fetch it again after
    // DestroyCachingManager.
    Cache& ReadyCache()
    {
        Cache& cache = *GetCachingManager().GetCurrentCache();
        cache.WaitUntilReady();
        return cache;
    }
    // An item folder with an "__info" and a payload of size bytes.
    std::string MakeItem(const std::string& name, SInt64 lastUsed, size_t size)
    {
        // Written behind the cache's back, under the root that SetUp chose. The payload is filler
        // rather than an archive, so these items serve for counting, expiry and eviction but not
        // for loading.
        const std::string item = folder.path() + "/cache/Shared/" + name;
        EXPECT_TRUE(CreateDirectoryRecursive(core::string(item.c_str())));
        dynamic_array<core::string> names(kMemTempAlloc);
        names.push_back(core::string("__data"));
        EXPECT_TRUE(WriteItemInfo(core::string(item.c_str()), names, lastUsed));
        WriteBytes(item + "/__data", std::vector<uint8_t>(size, 1));
        return item;
    }
    // Feeds the archive to a download-style stream operation that caches
    // under the URL and version; returns the loaded bundle or null.
    AssetBundle* Download(const std::vector<uint8_t>& archive, const char* url, const Hash128& version)
    {
        // The flag asks for the caching behaviour of a download; the folder name set next decides
        // which entry is written.
        AssetBundleLoadFromStreamAsyncOperation* operation =
            new AssetBundleLoadFromStreamAsyncOperation(core::string(url), true);
        operation->SetCacheFolder(Cache::GetItemFolderName(core::string(url), version));
        // The end of the data is announced only if the feed was accepted; Complete is called
        // either way, so a refused feed still runs to a result.
        if (operation->FeedData(archive.data(), archive.size()))
            operation->FinishData();
        operation->Complete();
        // The ID is read before the release, because the operation may not outlive it.
        const InstanceID id = operation->GetResultBundle();
        operation->Release();
        // Looks only among objects already in memory, so a failed load gives null instead of
        // starting another load.
        Object* object = FindObjectFromInstanceID(id, kFindObjectDontLoad);
        return object != nullptr ? static_cast<AssetBundle*>(object) : nullptr;
    }
    // LZMA by default, which differs from both forms the cache stores in these tests (LZ4, or
    // uncompressed when compression is off). A stored block's compression therefore shows that the
    // data was rewritten and not copied.
    std::vector<uint8_t> Archive(const char* node, archive_test::BlockKind kind = archive_test::kLzmaStreamed)
    {
        return MakeBundleArchive(MakeBundleFile(folder.path(), BundleSpec()), node, kind);
    }
};

// The hashed text is the last path component without its query, followed by the version's hex
// digits; a default version adds no digits.
TEST_F(Caching, ItemFolderNameHashesTheUrlWithoutItsQueryAndTheVersion)
{
    Hash128 version;
    // Multiples of 17 have two equal hex digits: i = 1 gives 0x11, i = 10 gives 170 = 0xaa, i = 15
    // gives 0xff. The version thus reads 00112233...eeff in the last check, where a wrong byte
    // order would be visible.
    for (int i = 0; i < 16; ++i)
        version.GetBytes()[i] = static_cast<UInt8>(i * 17);
    const core::string plain = Cache::GetItemFolderName(core::string("http://a.test/x/b.unity3d?v=1"), Hash128());
    EXPECT_STREQ(Sha1Hex("b.unity3d").c_str(), plain.c_str());
    EXPECT_STREQ(plain.c_str(),
                 Cache::GetItemFolderName(core::string("http://a.test/x/b.unity3d?v=2"), Hash128()).c_str());
    // The entry is the file's, wherever it is served from.
    EXPECT_STREQ(plain.c_str(), Cache::GetItemFolderName(core::string("http://b.test/y/b.unity3d"), Hash128()).c_str());
    EXPECT_STREQ(Sha1Hex("b.unity3d").c_str(), Cache::GetItemFolderName(core::string("b.unity3d"), Hash128()).c_str());
    EXPECT_STRNE(plain.c_str(), Cache::GetItemFolderName(core::string("http://a.test/x/c.unity3d"), Hash128()).c_str());
    EXPECT_STREQ(Sha1Hex("b.unity3d00112233445566778899aabbccddeeff").c_str(),
                 Cache::GetItemFolderName(core::string("http://a.test/x/b.unity3d"), version).c_str());
}

// The file holds a leading line, the last use time, a name count and then the names, one to a
// line.
TEST_F(Caching, ItemInfoNeedsAsManyNamesAsItCounts)
{
    const std::string item = folder.path() + "/item";
    ASSERT_TRUE(CreateDirectoryRecursive(core::string(item.c_str())));
    // Too few names for the count fail (2 counted, 1 given), while surplus ones are accepted (2
    // counted, 3 given). Blank lines between fields are skipped. A missing count, or a huge one
    // with no names behind it, is refused.
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"-1\n100\n2\nx\n", false}, {"-1\n100\n2\nx\ny\nz\n", true},
        {"1\n100\n0\n", false},     {"-1\n\n100\n\n1\nx\n", true},
        {"-1\n100\n", false},       {"-1\n100\n99999999999\n", false},
    };
    for (const auto& c : cases)
    {
        // Each case replaces the whole file, so nothing of a longer earlier text is left behind.
        WriteBytes(item + "/__info", std::vector<uint8_t>(c.text, c.text + strlen(c.text)));
        dynamic_array<core::string> names(kMemTempAlloc);
        SInt64 lastUsed = 0;
        EXPECT_EQ(c.valid, ReadItemInfo(core::string(item.c_str()), &lastUsed, &names)) << c.text;
    }
    dynamic_array<core::string> names(kMemTempAlloc);
    names.push_back(core::string("__data"));
    ASSERT_TRUE(WriteItemInfo(core::string(item.c_str()), names, 1234));
    EXPECT_EQ("-1\n1234\n1\n__data\n", Text(item + "/__info"));
    // Times are 64-bit: a use after 2038 is kept as written.
    ASSERT_TRUE(WriteItemInfo(core::string(item.c_str()), names, 4102444800));
    EXPECT_EQ("-1\n4102444800\n1\n__data\n", Text(item + "/__info"));
    SInt64 lastUsed = 0;
    // The names are optional for the caller: null asks for the time alone.
    ASSERT_TRUE(ReadItemInfo(core::string(item.c_str()), &lastUsed, nullptr));
    EXPECT_EQ(4102444800, lastUsed);
}

// A delay above the limit is not rejected but lowered to it, with one error logged: 20000000
// becomes 12960000.
TEST_F(Caching, ExpirationDelayIsCapped)
{
    Cache& cache = ReadyCache();
    LogCapture log;
    cache.SetExpirationDelay(20000000);
    EXPECT_EQ(12960000, cache.GetExpirationDelay());
    EXPECT_EQ(1, log.CountMessages("Cache expiration may not be higher then 12960000", kLogTypeError));
}

// Without its index thread the cache reads its index where it is opened,
// said once, and is ready with every item.
TEST_F(Caching, WithoutTheIndexThreadTheIndexIsReadWhereTheCacheOpens)
{
    const SInt64 now = GetCacheTimeNow();
    MakeItem("first", now - 20, 100);
    MakeItem("second", now - 10, 100);
    DestroyCachingManager();
    LogCapture log;
    // Set just before the cache opens, so that the one failing start is the index thread's and not
    // some other thread's.
    Thread::SetNextStartsFailForTests(1);
    // ReadyCache is avoided here, since its wait would hide a cache that was not ready on return.
    Cache& cache = *GetCachingManager().GetCurrentCache();
    EXPECT_EQ(1, log.CountMessages("the cache index thread could not be started", kLogTypeError));
    EXPECT_TRUE(cache.IsReady());
    EXPECT_EQ(2u, cache.GetItemCount());
}

// Eviction goes from the least recently used item upwards but passes over items that cannot be
// taken, whereas CleanCache gives up entirely if an item is in use.
TEST_F(Caching, FreeSpaceSkipsItemsInUseOrLockedAndCleanCacheRefusesWhileInUse)
{
    const SInt64 now = GetCacheTimeNow();
    const std::string oldest = MakeItem("oldest", now - 30, 100);
    const std::string locked = MakeItem("locked", now - 20, 100);
    const std::string younger = MakeItem("younger", now - 10, 100);
    const std::string newest = MakeItem("newest", now - 5, 100);
    DestroyCachingManager();
    Cache& cache = ReadyCache();
    ASSERT_EQ(4u, cache.GetItemCount());
    cache.SetInUse(core::string(oldest.c_str()));
    // An flock lock belongs to the open file description, so the cache's own attempt through
    // another descriptor conflicts with this one even within the same process.
    const int fd = open((locked + "/__data").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, flock(fd, LOCK_EX));
    // With the limit equal to the bytes used there is no spare room, so asking for 1 byte must
    // evict something. The oldest is in use and the next is locked, so "younger" goes; its
    // 100-byte payload covers the request and "newest" stays.
    cache.SetMaximumDiskSpace(cache.GetBytesUsed());
    EXPECT_TRUE(cache.FreeSpace(1));
    EXPECT_TRUE(DirectoryExists(core::string(oldest.c_str())));
    EXPECT_TRUE(DirectoryExists(core::string(locked.c_str())));
    EXPECT_FALSE(DirectoryExists(core::string(younger.c_str())));
    EXPECT_TRUE(DirectoryExists(core::string(newest.c_str())));
    // Closing the only descriptor also drops the lock, so from here the in-use mark is the sole
    // obstacle to cleaning.
    close(fd);

    // The refusal is all or nothing: "newest" is neither in use nor locked, yet it stays too.
    EXPECT_FALSE(cache.CleanCache());
    EXPECT_TRUE(DirectoryExists(core::string(newest.c_str())));
    cache.ClearInUse(core::string(oldest.c_str()));
    EXPECT_TRUE(cache.CleanCache());
    EXPECT_FALSE(DirectoryExists(core::string(newest.c_str())));
}

// Expiry is applied while the index is read, without any call to free space.
TEST_F(Caching, ExpiredItemsFoundAtStartAreDeleted)
{
    // 13000000 lies 40000 beyond the 12960000 cap on the delay, so the item has expired whatever
    // delay is in force.
    const std::string stale = MakeItem("stale", GetCacheTimeNow() - 13000000, 10);
    const std::string fresh = MakeItem("fresh@7", GetCacheTimeNow(), 10);
    DestroyCachingManager();
    Cache& cache = ReadyCache();
    EXPECT_EQ(1u, cache.GetItemCount());
    EXPECT_FALSE(DirectoryExists(core::string(stale.c_str())));
    EXPECT_TRUE(DirectoryExists(core::string(fresh.c_str())));
}

TEST_F(Caching, DownloadIsStoredAndASecondDownloadReplacesIt)
{
    const char* url = "http://bundles.test/heroes.bundle";
    ReadyCache();
    AssetBundle* first = Download(Archive("CAB-cached"), url, Hash128());
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->m_BundlePathIsCacheFolder);
    const std::string item = first->m_BundlePath.c_str();
    EXPECT_EQ(folder.path() + "/cache/Shared/" + Cache::GetItemFolderName(core::string(url), Hash128()).c_str(), item);
    EXPECT_TRUE(IsVersionCached(core::string(url), Hash128()));
    // The lock file must not outlive the store.
    EXPECT_FALSE(FileExists(core::string((item + "/__lock").c_str())));
    {
        // The scope closes the reader before the entry is replaced further down.
        archive_test::OpenedReader reader(item + "/__data");
        ASSERT_EQ(0, reader.result);
        EXPECT_EQ(kCompressionLz4, reader->GetBlockInfo().blocks[0].GetCompression());
    }
    // The bundle goes but its cache entry stays. Unloading also matters for the second download,
    // as a bundle with the same files cannot be loaded twice.
    UnloadAssetBundle(*first, true);
    EXPECT_TRUE(DirectoryExists(core::string(item.c_str())));

    // The marker belongs to no bundle. Its absence later shows that the folder was replaced as a
    // whole, not merely that "__data" was overwritten.
    WriteBytes(item + "/marker", {1});
    // Changes the stored form, so the new data can be told from the old by its block compression.
    GetCachingManager().SetCompressionEnabled(false);
    AssetBundle* second = Download(Archive("CAB-cached"), url, Hash128());
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(item, second->m_BundlePath.c_str());
    EXPECT_FALSE(FileExists(core::string((item + "/marker").c_str())));
    archive_test::OpenedReader reader(item + "/__data");
    ASSERT_EQ(0, reader.result);
    EXPECT_EQ(kCompressionNone, reader->GetBlockInfo().blocks[0].GetCompression());
}

// Failing to cache is not a failed load: the bundle arrives with a "mem:/" path, one warning is
// logged and no version is recorded as cached.
TEST_F(Caching, FullCacheStillLoadsFromMemory)
{
    Cache& cache = ReadyCache();
    cache.SetMaximumDiskSpace(10);
    LogCapture log;
    AssetBundle* bundle = Download(Archive("CAB-full"), "http://bundles.test/full.bundle", Hash128());
    ASSERT_NE(nullptr, bundle);
    EXPECT_FALSE(bundle->m_BundlePathIsCacheFolder);
    EXPECT_EQ(0, strncmp(bundle->m_BundlePath.c_str(), "mem:/", 5));
    EXPECT_EQ(1, log.CountMessages("Not enough space in cache to write file.", kLogTypeWarning));
    EXPECT_FALSE(IsVersionCached(core::string("http://bundles.test/full.bundle"), Hash128()));
}

// A download that does not fit the room left evicts the least recently used
// entries until it fits, and is then cached.
TEST_F(Caching, ADownloadEvictsTheLeastRecentlyUsedEntriesUntilItFits)
{
    const SInt64 now = GetCacheTimeNow();
    const std::string older = MakeItem("older", now - 20, 4000);
    const std::string newer = MakeItem("newer", now - 10, 4000);
    DestroyCachingManager();
    Cache& cache = ReadyCache();
    ASSERT_EQ(2u, cache.GetItemCount());
    const std::vector<uint8_t> archive = Archive("CAB-evicting");
    // Room for the download only once the older entry has gone.
    cache.SetMaximumDiskSpace(cache.GetBytesUsed() + 1000);
    LogCapture log;
    AssetBundle* bundle = Download(archive, "http://bundles.test/evicting.bundle", Hash128());
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(bundle->m_BundlePathIsCacheFolder);
    EXPECT_EQ(0, log.CountMessages("Not enough space in cache to write file.", kLogTypeWarning));
    EXPECT_FALSE(DirectoryExists(core::string(older.c_str())));
    EXPECT_TRUE(DirectoryExists(core::string(newer.c_str())));
    EXPECT_TRUE(IsVersionCached(core::string("http://bundles.test/evicting.bundle"), Hash128()));
    UnloadAssetBundle(*bundle, true);
}

// An entry a script marks as used moves behind the others, so the next
// eviction takes the one used longest ago.
TEST_F(Caching, AnEntryMarkedAsUsedIsNotTheNextToBeEvicted)
{
    const SInt64 now = GetCacheTimeNow();
    const core::string url("http://bundles.test/marked.bundle");
    // The folder takes the name the cache derives from the URL; otherwise MarkAsUsed would not
    // find the entry.
    const std::string marked = MakeItem(Cache::GetItemFolderName(url, Hash128()).c_str(), now - 30, 4000);
    const std::string middle = MakeItem("middle", now - 20, 4000);
    const std::string newer = MakeItem("newer", now - 10, 4000);
    DestroyCachingManager();
    Cache& cache = ReadyCache();
    ASSERT_EQ(3u, cache.GetItemCount());
    // At now - 30 this entry would be the first to go. Its new time puts it behind the other two,
    // which leaves "middle" at now - 20 as the oldest.
    ASSERT_TRUE(MarkAsUsed(url, Hash128()));
    // Room for the download once one entry has gone.
    cache.SetMaximumDiskSpace(cache.GetBytesUsed() + 1000);
    LogCapture log;
    AssetBundle* bundle = Download(Archive("CAB-after-mark"), "http://bundles.test/after-mark.bundle", Hash128());
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(bundle->m_BundlePathIsCacheFolder);
    EXPECT_TRUE(DirectoryExists(core::string(marked.c_str())));
    EXPECT_FALSE(DirectoryExists(core::string(middle.c_str())));
    EXPECT_TRUE(DirectoryExists(core::string(newer.c_str())));
    UnloadAssetBundle(*bundle, true);
}

// A download larger than the whole cache could ever hold evicts nothing: the
// entries stay and the bundle loads from memory.
TEST_F(Caching, ADownloadLargerThanTheWholeCacheEvictsNothing)
{
    const SInt64 now = GetCacheTimeNow();
    const std::string older = MakeItem("older", now - 20, 100);
    const std::string newer = MakeItem("newer", now - 10, 100);
    DestroyCachingManager();
    Cache& cache = ReadyCache();
    ASSERT_EQ(2u, cache.GetItemCount());
    // Even an emptied cache could hold only the two 100-byte payloads, their info files and 10
    // bytes more, which is less than the archive. The size has to be compared with the limit
    // before anything is evicted, or both entries would be lost for nothing.
    cache.SetMaximumDiskSpace(cache.GetBytesUsed() + 10);
    LogCapture log;
    AssetBundle* bundle = Download(Archive("CAB-large"), "http://bundles.test/large.bundle", Hash128());
    ASSERT_NE(nullptr, bundle);
    EXPECT_FALSE(bundle->m_BundlePathIsCacheFolder);
    EXPECT_EQ(1, log.CountMessages("Not enough space in cache to write file.", kLogTypeWarning));
    EXPECT_TRUE(DirectoryExists(core::string(older.c_str())));
    EXPECT_TRUE(DirectoryExists(core::string(newer.c_str())));
    EXPECT_EQ(2u, cache.GetItemCount());
}

TEST_F(Caching, CachedRequestLoadsFromTheCacheAndAnEntryWithoutInfoIsDeleted)
{
    const char* url = "http://bundles.test/www.bundle";
    Hash128 version;
    version.u64[0] = 5;
    ReadyCache();
    AssetBundle* downloaded = Download(Archive("CAB-www"), url, version);
    ASSERT_NE(nullptr, downloaded);
    const std::string item = downloaded->m_BundlePath.c_str();
    UnloadAssetBundle(*downloaded, true);

    // Nothing serves this host, so getting a bundle at all means that it came from the cache; the
    // path check confirms which entry.
    WWWCached* request = new WWWCached(url, version, 0);
    Object* object = request->GetAssetBundle();
    ASSERT_NE(nullptr, object);
    AssetBundle* bundle = static_cast<AssetBundle*>(object);
    EXPECT_EQ(item, bundle->m_BundlePath.c_str());
    EXPECT_NE(nullptr, AssetBundleLoadAsset(*bundle, core::string("hero"), GameObject::GetClassTypeRecord()));
    request->Release();

    // Only the info file goes and "__data" stays intact, so the data alone does not make a valid
    // entry.
    unlink((item + "/__info").c_str());
    // The miss would download from the made-up host: no platform request.
    WWWServices services = GetWWWServices();
    services.createPlatformRequest = nullptr;
    SetWWWServices(&services);
    WWWCached* missing = new WWWCached(url, version, 0);
    EXPECT_EQ(nullptr, missing->GetAssetBundle());
    missing->Release();
    // The failed lookup also removes the leftover folder, so its data does not stay on disk
    // uncounted.
    EXPECT_FALSE(DirectoryExists(core::string(item.c_str())));
}
// An entry that goes stops counting: one whose data no longer opens is
// deleted and leaves the index, and a folder deleted from outside frees its
// bytes instead of making a live entry go in its place.
TEST_F(Caching, EntriesThatAreGoneLeaveTheIndex)
{
    const char* url = "http://bundles.test/damaged.bundle";
    Hash128 version;
    version.u64[0] = 9;
    Cache& cache = ReadyCache();
    AssetBundle* downloaded = Download(Archive("CAB-damaged"), url, version);
    ASSERT_NE(nullptr, downloaded);
    const std::string item = downloaded->m_BundlePath.c_str();
    UnloadAssetBundle(*downloaded, true);
    // Taken while the entry is still sound, as the base for the count after the damaged one is
    // dropped.
    const size_t items = cache.GetItemCount();
    // The info file is left alone, so the entry still looks valid until its data is opened; 64
    // equal bytes are not an archive.
    WriteBytes(item + "/__data", std::vector<uint8_t>(64, 7));
    WWWServices services = GetWWWServices();
    // Without a platform request the miss cannot turn into a download, which would otherwise write
    // the entry anew.
    services.createPlatformRequest = nullptr;
    SetWWWServices(&services);
    {
        // Captures the messages that the damaged archive gives rise to.
        LogCapture quiet;
        WWWCached* damaged = new WWWCached(url, version, 0);
        EXPECT_EQ(nullptr, damaged->GetAssetBundle());
        damaged->Release();
    }
    EXPECT_FALSE(DirectoryExists(core::string(item.c_str())));
    EXPECT_EQ(items - 1, cache.GetItemCount());

    // The first half left the cache empty, so the reopened one counts exactly these two items.
    const SInt64 now = GetCacheTimeNow();
    const std::string deleted = MakeItem("deleted", now - 20, 100);
    const std::string live = MakeItem("live", now - 10, 100);
    DestroyCachingManager();
    Cache& reopened = ReadyCache();
    ASSERT_EQ(2u, reopened.GetItemCount());
    // Deleted without telling the cache: the index still holds the entry, and the byte count read
    // next still includes it.
    ASSERT_TRUE(DeletePathRecursive(core::string(deleted.c_str())));
    const SInt64 used = reopened.GetBytesUsed();
    reopened.SetMaximumDiskSpace(used);
    // "deleted" is the older of the two, so eviction comes to it first. Finding the folder gone,
    // it must still take the entry's bytes off the total; that makes room for the 1 byte and
    // spares "live".
    EXPECT_TRUE(reopened.FreeSpace(1));
    EXPECT_TRUE(DirectoryExists(core::string(live.c_str())));
    EXPECT_EQ(1u, reopened.GetItemCount());
    EXPECT_LT(reopened.GetBytesUsed(), used);
    // Only the missing entry's bytes are taken off; those of "live" still count.
    EXPECT_GT(reopened.GetBytesUsed(), 0);
}
} // namespace caching_tests
