/*
 * Exercises the managed Caching calls against a real cache folder on disk. The fixture points the
 * caching root at a temporary folder, and a helper plants finished versions there by writing their
 * item folders directly. The manager is shared state, so each test that plants versions destroys
 * it afterwards; the next GetCachingManager call then starts afresh and finds them once
 * WaitUntilReady returns. From there the tests change settings, look versions up and clean,
 * checking the outcome both through Caching and on the folders themselves.
 */
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include <string>

#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/core/files/FileUtilities.h"
#include "managed/engine/Caching.h"
#include "tests/support/TempFolder.h"

namespace caching_bindings_tests
{
using namespace ScriptTests;
using DazazEngine::Caching;

class CachingBindingsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        SetCachingRootPath(core::string((folder.path() + "/cache").c_str()));
        // Drops any manager left from before, so that the first one a test asks for works with the
        // root path set above.
        DestroyCachingManager();
    }
    void TearDown() override
    {
        // The manager goes while the base world still stands and while the temporary folder, a
        // member of the fixture, still exists.
        DestroyCachingManager();
        ScriptBehaviourTest::TearDown();
    }

    // A complete cached version of the URL and hash.
    std::string CacheVersion(const char* url, const DazazEngine::Hash128& hash, SInt64 lastUsed)
    {
        Hash128 version;
        // The script hash and the engine hash are different types, so the value crosses as raw
        // bytes. Both must keep the same layout, or the folder name built below would not be the
        // one a lookup computes.
        memcpy(version.u64, &hash, sizeof(version.u64));
        const std::string item =
            folder.path() + "/cache/Shared/" + Cache::GetItemFolderName(core::string(url), version).c_str();
        EXPECT_TRUE(CreateDirectoryRecursive(core::string(item.c_str())));
        dynamic_array<core::string> names(kMemTempAlloc);
        // The time is stored as given, which lets a test plant a version of any age.
        EXPECT_TRUE(WriteItemInfo(core::string(item.c_str()), names, lastUsed));
        return item;
    }

    TempFolder folder;
};

TEST_F(CachingBindingsTest, TheExpirationDelayIsCappedAtOneHundredFiftyDays)
{
    GetCachingManager().GetCurrentCache()->WaitUntilReady();
    EXPECT_TRUE(Caching::get_ready());
    // The cap is 150 * 24 * 3600 = 12960000 seconds. One second more is stored as the cap and logs
    // one error; the cap itself and 60 are stored as they are and log nothing.
    struct Case
    {
        int32_t set;
        int32_t stored;
        int logged;
    } cases[] = {{12960001, 12960000, 1}, {12960000, 12960000, 0}, {60, 60, 0}};
    for (const Case& c : cases)
    {
        LogCapture log;
        Caching::set_expirationDelay(c.set);
        EXPECT_EQ(c.stored, Caching::get_expirationDelay()) << c.set;
        EXPECT_EQ(c.logged, log.CountMessages("Cache expiration may not be higher then 12960000", kLogTypeError))
            << c.set;
    }
    Caching::set_enabled(false);
    EXPECT_FALSE(Caching::get_enabled());
    Caching::set_enabled(true);
    Caching::set_compressionEnabled(true);
    EXPECT_TRUE(Caching::get_compressionEnabled());
}

// A script's negative size or delay is refused: the cache keeps its settings
// and its cached versions.
TEST_F(CachingBindingsTest, NegativeSizesAndDelaysFromScriptsAreRefused)
{
    const DazazEngine::Hash128 hash{5, 6, 7, 8};
    const char* url = "http://127.0.0.1:1/kept";
    CacheVersion(url, hash, GetCacheTimeNow() - 10);
    DestroyCachingManager();
    GetCachingManager().GetCurrentCache()->WaitUntilReady();
    // Valid values that differ from the refused ones, so the checks after the block can tell a
    // kept setting from one that was overwritten or clamped to 0.
    Caching::set_expirationDelay(600);
    Caching::set_maximumAvailableDiskSpace(1 << 20);
    {
        LogCapture log;
        Caching::set_expirationDelay(-1);
        Caching::set_maximumAvailableDiskSpace(-5);
        EXPECT_EQ(1, log.CountMessages("Caching.expirationDelay: -1 is not finite and at least 0", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Caching.maximumAvailableDiskSpace: -5 is not finite and at least 0",
                                       kLogTypeWarning));
    }
    EXPECT_EQ(600, Caching::get_expirationDelay());
    EXPECT_EQ(1 << 20, Caching::get_maximumAvailableDiskSpace());
    EXPECT_TRUE(Caching::IsVersionCached(System::String::New(url), hash));
}

TEST_F(CachingBindingsTest, VersionsAreFoundTouchedAndCleanedOnlyWhenNothingIsInUse)
{
    const DazazEngine::Hash128 hash{1, 2, 3, 4};
    const char* url = "http://127.0.0.1:1/bundle";
    const std::string item = CacheVersion(url, hash, GetCacheTimeNow() - 1000);
    DestroyCachingManager();
    Cache& cache = *GetCachingManager().GetCurrentCache();
    cache.WaitUntilReady();
    System::String* managedUrl = System::String::New(url);
    EXPECT_TRUE(Caching::IsVersionCached(managedUrl, hash));
    // Only the last component differs, so a matching URL alone does not make a hit.
    EXPECT_FALSE(Caching::IsVersionCached(managedUrl, DazazEngine::Hash128{1, 2, 3, 5}));
    EXPECT_TRUE(Caching::MarkAsUsed(managedUrl, hash));
    SInt64 lastUsed = 0;
    dynamic_array<core::string> names(kMemTempAlloc);
    ASSERT_TRUE(ReadItemInfo(core::string(item.c_str()), &lastUsed, &names));
    // The planted time is 1000 seconds old, so only a rewrite by MarkAsUsed can bring it this
    // close to now. The five seconds leave room for a slow run.
    EXPECT_GE(lastUsed, GetCacheTimeNow() - 5);

    // More occupied than allowed: no space is free.
    Caching::set_maximumAvailableDiskSpace(0);
    EXPECT_EQ(0, Caching::get_maximumAvailableDiskSpace());
    EXPECT_EQ(0, Caching::get_spaceFree());

    // A bundle loaded from the cache keeps its version in use.
    cache.SetInUse(core::string(item.c_str()));
    EXPECT_FALSE(Caching::CleanCache());
    EXPECT_TRUE(DirectoryExists(core::string(item.c_str())));
    cache.ClearInUse(core::string(item.c_str()));
    EXPECT_TRUE(Caching::CleanCache());
    EXPECT_FALSE(DirectoryExists(core::string(item.c_str())));
    EXPECT_EQ(0, Caching::get_spaceOccupied());
}
// A script's CleanCache(seconds) drops the versions unused for longer, from
// the least recently used, passing over one in use and stopping at the
// first used more recently.
TEST_F(CachingBindingsTest, CleaningByAgeDropsOnlyVersionsUnusedForLonger)
{
    const char* url = "http://127.0.0.1:1/aged";
    const SInt64 now = GetCacheTimeNow();
    // Ages of 1000, 600 and 10 seconds. With a limit of 300 the first two are old enough to go,
    // but the oldest is marked in use, so only the 600 second one is dropped.
    const std::string inUse = CacheVersion(url, DazazEngine::Hash128{1, 0, 0, 0}, now - 1000);
    const std::string stale = CacheVersion(url, DazazEngine::Hash128{2, 0, 0, 0}, now - 600);
    const std::string fresh = CacheVersion(url, DazazEngine::Hash128{3, 0, 0, 0}, now - 10);
    DestroyCachingManager();
    Cache& cache = *GetCachingManager().GetCurrentCache();
    cache.WaitUntilReady();
    cache.SetInUse(core::string(inUse.c_str()));
    EXPECT_TRUE(Caching::CleanCacheInternal(300));
    EXPECT_TRUE(DirectoryExists(core::string(inUse.c_str())));
    EXPECT_FALSE(DirectoryExists(core::string(stale.c_str())));
    EXPECT_TRUE(DirectoryExists(core::string(fresh.c_str())));
    EXPECT_FALSE(Caching::IsVersionCached(System::String::New(url), DazazEngine::Hash128{2, 0, 0, 0}));
    cache.ClearInUse(core::string(inUse.c_str()));
    // With a limit of 0 even the version used 10 seconds ago is too old, and the oldest one is no
    // longer protected.
    EXPECT_TRUE(Caching::CleanCacheInternal(0));
    EXPECT_FALSE(DirectoryExists(core::string(inUse.c_str())));
    EXPECT_FALSE(DirectoryExists(core::string(fresh.c_str())));
}
} // namespace caching_bindings_tests
