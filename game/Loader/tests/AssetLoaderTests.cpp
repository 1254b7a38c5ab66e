// The asset loader over bundles written by the project's writer: names and
// categories, synchronous loads with their dependency closure, unloading
// rules, the frame budget of asynchronous requests, the bundle and asset
// pumps, deferred unloads, the singleton, the retrying fetches against a
// loopback content double, size texts and idle prefab pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Archive/tests/ArchiveTestBuilder.h"
#include "Runtime/AssetBundles/tests/BundleTestSupport.h"
#include "Runtime/BaseClasses/SendMessageToAllGameObjects.h"
#include "Runtime/Network/DazazWebRequest.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "game/Loader/AssetLoader.h"
#include "game/Loader/AssetLoaderRoutines.h"
#include "game/Loader/FileStore.h"
#include "game/Loader/MessageBoxSeam.h"
#include "game/Loader/SpawnPool.h"
#include "game/Loader/tests/TextBundleFixture.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/FileCompression.h"
#include "game/TimerManager/TimerManager.h"
#include "managed/engine/Application.h"
#include "managed/engine/AssetBundle.h"
#include "managed/engine/Object.h"
#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/TextAsset.h"
#include "managed/engine/Texture.h"
#include "managed/engine/WWW.h"
#include "managed/engine/WebRequest.h"
#include "platform/ios/NSOperationQueue.h"
#include "platform/ios/NSURLConnection.h"
#include "platform/ios/SCNetworkReachability.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/CodeSignatures.h"
#include "tests/support/HttpContentCoding.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PreferenceHome.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipTestBuilder.h"

namespace asset_loader_tests
{
using System::String;

String* S(const std::string& text)
{
    return String::New(text);
}

std::string U(String* text)
{
    return text == nullptr ? "<null>" : text->ToUtf8();
}

std::string NameOf(DazazEngine::Object* object)
{
    return DazazEngine::Object::ObjectToBool(object) ? U(object->get_name()) : "<none>";
}

int32_t gFrame = 0;
int32_t TestFrame()
{
    return gFrame;
}

// What the callbacks of a test saw, in order.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

AssetLoadedCallback* Loaded(const std::string& tag)
{
    static std::vector<std::string>* tags = new std::vector<std::string>();
    tags->push_back(tag);
    const size_t slot = tags->size() - 1;
    return AssetLoadedCallback::FromLambda([slot](DazazEngine::Object* asset)
                                           { Events().push_back((*tags)[slot] + ":" + NameOf(asset)); });
}

AssetFailedCallback* Failed(const std::string& tag)
{
    static std::vector<std::string>* tags = new std::vector<std::string>();
    tags->push_back(tag);
    const size_t slot = tags->size() - 1;
    return AssetFailedCallback::FromLambda([slot] { Events().push_back((*tags)[slot] + ":failed"); });
}

// The scripting world, the persistent manager, the scene manager, background
// jobs and the bundle services, with a fresh loader over a test index.
class AssetLoaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameloader_tests")); }

    void SetUp() override
    {
        scene_test::SetUpSceneWorld();
        m_World.StartScripting();
        bundle_test::StartBundleServices();
        Events().clear();
        gFrame = 1;
        AssetLoader::frameSource = &TestFrame;
        AssetLoader::instance = nullptr;
        AssetLoader::quitting = false;
        AssetLoader::downloadFolderOverride = S(m_Folder.path() + "/download");
        AssetLoader::inPackageFolderOverride = S(m_Folder.path() + "/package");
        AssetLoader::persistentRootOverride = S(m_Folder.path());
        m_Loader = AssetLoader::get_Instance();
        ASSERT_NE(nullptr, m_Loader);
        m_Loader->index = ro2ded::New<BundleIndex>();
        m_Loader->loadedBundles = ro2ded::New<LoadedBundles>();
    }

    void TearDown() override
    {
        // Bundles still loaded go the way scripts unload them.
        if (m_Loader != nullptr && m_Loader->loadedBundles != nullptr)
            for (auto pair : *m_Loader->loadedBundles)
                if (pair.get_Value()->HasBundle())
                    pair.get_Value()->bundle->Unload(true);
        if (AssetLoader::instance != nullptr && DazazEngine::Object::ObjectToBool(AssetLoader::instance))
            DazazEngine::Object::ObjectDestroyImmediate(AssetLoader::instance->get_gameObject());
        DestroyPreloadManager();
        DestroyBackgroundJobQueue();
        bundle_test::UnloadEveryBundle();
        AssetLoader::instance = nullptr;
        AssetLoader::frameSource = nullptr;
        AssetLoader::downloadFolderOverride = nullptr;
        AssetLoader::inPackageFolderOverride = nullptr;
        AssetLoader::persistentRootOverride = nullptr;
        // The scripting world owns its delayed-call manager: it goes first.
        m_World.StopScripting();
        scene_test::DeleteAllObjects();
        DestroyRuntimeSceneManager();
        CleanupPersistentManager();
        StopObjectWorld();
    }

    // An index entry, and (unless missing) its bundle file in the download
    // folder holding the one hero asset.
    BundleEntry* AddBundle(const std::string& name, const std::vector<std::string>& dependencies = {},
                           bool writeFile = true, bool armListed = false)
    {
        auto* entry = ro2ded::New<BundleEntry>();
        entry->name = S(name);
        entry->fileRevision = 3;
        for (const std::string& dependency : dependencies)
            entry->dependencies->Add(S(dependency));
        m_Loader->index->entries->set_Item(entry->name, entry);
        if (writeFile)
        {
            bundle_test::BundleSpec spec;
            spec.bundleName = name;
            spec.armListed = armListed;
            const std::string path = U(m_Loader->EntryPath(entry));
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::string node = "CAB-" + name;
            std::replace(node.begin(), node.end(), '/', '-');
            bundle_test::WriteBytes(
                path, bundle_test::MakeBundleArchive(bundle_test::MakeBundleFile(m_Folder.path(), spec), node));
        }
        return entry;
    }

    // One frame of the player: scripts, coroutines and the loading queue.
    void Frame(double dt = 0.02)
    {
        ++gFrame;
        m_World.Frame(dt);
        GetPreloadManager().UpdatePreloading();
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    }

    bool RunUntil(const std::function<bool()>& done, int frames = 1000)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (done())
                return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    bool IsLoaded(const std::string& name) { return m_Loader->GetLoadedBundle(S(name)) != nullptr; }

    std::vector<std::string> DependentsOf(const std::string& name)
    {
        std::vector<std::string> names;
        LoadedBundle* record = m_Loader->GetLoadedBundle(S(name));
        if (record != nullptr && record->dependents != nullptr)
            for (String* dependent : *record->dependents)
                names.push_back(U(dependent));
        std::sort(names.begin(), names.end());
        return names;
    }

    PreferenceHome m_Home{"asset-loader-home"};
    TempFolder m_Folder{"asset-loader"};
    ScriptWorld m_World;
    AssetLoader* m_Loader = nullptr;
};

TEST(AssetLoaderNames, BundleNamesAreLowerCaseWithTheCategoryFolder)
{
    ASSERT_TRUE(ScriptWorld::StartRuntime("gameloader_tests"));
    struct Case
    {
        const char* asset;
        int32_t category;
        const char* bundle;
    };
    const Case cases[] = {
        {"HeroKnight", 0, "heroknight"},
        {"HeroKnight", 11, "character/heroknight"},
        {"Town", 2, "scene/town"},
        {"Logo.PNG", 40, "raw/logo.png"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.bundle, U(AssetLoader::BundleName(S(c.asset), c.category))) << c.asset;
        EXPECT_EQ(c.category, AssetLoader::CategoryOfBundle(S(c.bundle))) << c.bundle;
    }
    EXPECT_EQ(0, AssetLoader::CategoryOfBundle(S("unknownfolder/thing")));
}

TEST(AssetLoaderSizes, SizesAreShortTextsWithTheDownloadEstimate)
{
    ASSERT_TRUE(ScriptWorld::StartRuntime("gameloader_tests"));
    const int64_t MiB = 1024 * 1024;
    struct Case
    {
        int64_t bytes;
        bool estimate;
        const char* text;
    };
    const Case cases[] = {
        {512, false, "512.0 B"},       {1536, false, "1.5 KiB"},          {8 * MiB, true, "5.7 MiB"},
        {10 * MiB, true, "10.0 MiB"},  {10 * MiB, false, "10.0 MiB"},     {3 * MiB, true, "1.5 MiB"},
        {100 * MiB, true, "53.5 MiB"}, {3 * 1024 * MiB, true, "3.0 GiB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, U(AssetLoader::FormatSize(c.bytes, c.estimate))) << c.bytes << " " << c.estimate;
}

TEST_F(AssetLoaderTest, AnAssetLoadsAfterItsDependencyClosureAndUnloadsOnlyWhenUnused)
{
    AddBundle("knight", {"armour"});
    AddBundle("armour", {"metal", "absent"});
    AddBundle("metal");
    {
        LogCapture log;
        EXPECT_EQ("Hero", NameOf(m_Loader->LoadAssetFromBundle(S("knight"), S("hero"), nullptr)));
        // A dependency missing from the index is named and skipped.
        EXPECT_EQ(1, log.CountMessages("absent", kLogTypeError));
    }
    EXPECT_TRUE(IsLoaded("armour"));
    EXPECT_TRUE(IsLoaded("metal"));
    EXPECT_EQ((std::vector<std::string>{"knight"}), DependentsOf("armour"));
    EXPECT_EQ((std::vector<std::string>{"knight"}), DependentsOf("metal"));
    // Not in the index: nothing and no log.
    {
        LogCapture log;
        EXPECT_EQ(nullptr, m_Loader->LoadAssetFromBundle(S("nowhere"), S("hero"), nullptr));
        EXPECT_TRUE(log.messages.empty());
    }
    // The typed form hands out only its type.
    EXPECT_EQ(nullptr,
              m_Loader->LoadAssetFromBundle(S("knight"), S("hero"), System::Type::Of<DazazEngine::TextAsset>()));

    EXPECT_FALSE(m_Loader->UnloadBundleByName(S("armour"), false));
    EXPECT_TRUE(IsLoaded("armour"));
    EXPECT_TRUE(m_Loader->UnloadBundleByName(S("knight"), false));
    EXPECT_FALSE(IsLoaded("knight"));
    EXPECT_TRUE(DependentsOf("armour").empty());
    EXPECT_TRUE(m_Loader->UnloadBundleByName(S("armour"), false));
    EXPECT_TRUE(m_Loader->UnloadBundleByName(S("metal"), false));
    EXPECT_FALSE(m_Loader->UnloadBundleByName(S("metal"), false));
}

TEST_F(AssetLoaderTest, AReleasedRecordLeavesTheTrackerEvenWhenItsComponentWasDestroyed)
{
    AddBundle("knight");
    ASSERT_NE(nullptr, m_Loader->LoadAssetFromBundle(S("knight"), S("hero"), nullptr));
    auto* tracker = ro2ded::New<HolderTracker>(m_Loader);
    auto* component = ro2ded::New<DazazEngine::GameObject>(S("tracked"));
    auto* record = ro2ded::New<TrackedRecord>(tracker, component, m_Loader->GetLoadedBundle(S("knight")));
    tracker->records->set_Item(record->key, record);
    DazazEngine::Object::ObjectDestroyImmediate(component);
    ASSERT_EQ(0, DazazEngine::Object::ObjectGetInstanceID(component));
    tracker->Release(record);
    EXPECT_EQ(0, tracker->records->get_Count());
    EXPECT_FALSE(IsLoaded("knight"));
}

TEST_F(AssetLoaderTest, PurgingARecordDropsOnlyDestroyedHolders)
{
    auto* tracker = ro2ded::New<HolderTracker>(m_Loader);
    auto* record = ro2ded::New<TrackedRecord>(tracker, ro2ded::New<DazazEngine::GameObject>(S("tracked")), nullptr);
    record->PurgeDeadHolders();
    auto* live = ro2ded::New<DazazEngine::GameObject>(S("live"));
    auto* plain = S("plain holder");
    std::vector<DazazEngine::GameObject*> gone;
    for (int n = 0; n < 3; ++n)
    {
        gone.push_back(ro2ded::New<DazazEngine::GameObject>(S("gone")));
        record->holders->Add(gone.back());
    }
    record->holders->Add(live);
    record->holders->Add(plain);
    for (DazazEngine::GameObject* g : gone)
        DazazEngine::Object::ObjectDestroyImmediate(g);
    record->PurgeDeadHolders();
    EXPECT_EQ(2, record->holders->get_Count());
    EXPECT_TRUE(record->holders->Contains(live));
    EXPECT_TRUE(record->holders->Contains(plain));
    DazazEngine::Object::ObjectDestroyImmediate(live);
    record->PurgeDeadHolders();
    EXPECT_EQ(1, record->holders->get_Count());
}

TEST_F(AssetLoaderTest, TheDependencyWalkListsRepeatsAndEndsOnDeepOrExplodingIndexes)
{
    auto walk = [&](const std::string& name)
    {
        auto* into = ro2ded::New<System::Collections::Generic::List<BundleEntry*>>();
        m_Loader->CollectDependencies(m_Loader->index->GetEntry(S(name)), into);
        return into;
    };
    auto names = [](System::Collections::Generic::List<BundleEntry*>* list)
    {
        std::string out;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out += (i ? "," : "") + U(list->get_Item(i)->name);
        return out;
    };
    AddBundle("top", {"left", "right"}, false);
    AddBundle("left", {"base"}, false);
    AddBundle("right", {"base", "top", "gone"}, false);
    AddBundle("base", {}, false);
    // Reached along two paths, listed twice; a name on the path is not followed.
    EXPECT_EQ("left,base,right,base", names(walk("top")));

    // Thirty levels of two bundles, each needing both of the next level: the
    // walk with repeats would list 2^31 bundles.
    const int levels = 30;
    for (int level = 0; level < levels; ++level)
        for (int side = 0; side < 2; ++side)
        {
            std::vector<std::string> next;
            if (level + 1 < levels)
                next = {"l" + std::to_string(level + 1) + "a", "l" + std::to_string(level + 1) + "b"};
            AddBundle("l" + std::to_string(level) + (side ? "b" : "a"), next, false);
        }
    AddBundle("lattice", {"l0a", "l0b"}, false);
    {
        LogCapture capture;
        auto* listed = walk("lattice");
        EXPECT_GT(listed->get_Count(), 2 * levels);
        // Bounded by a few dozen walks of the index, not by its paths.
        EXPECT_LE(listed->get_Count(), 64 * 4096);
        EXPECT_EQ("l0a", U(listed->get_Item(0)->name));
        EXPECT_EQ(1, capture.CountMessages("the dependencies of lattice run past", kLogTypeError));
    }

    // A chain deeper than the thread's stack goes.
    const int32_t depth = 200000;
    for (int32_t i = 0; i < depth; ++i)
        AddBundle("c" + std::to_string(i),
                  i + 1 < depth ? std::vector<std::string>{"c" + std::to_string(i + 1)} : std::vector<std::string>{},
                  false);
    auto* chain = walk("c0");
    ASSERT_EQ(depth - 1, chain->get_Count());
    EXPECT_EQ("c1", U(chain->get_Item(0)->name));
    EXPECT_EQ("c199999", U(chain->get_Item(depth - 2)->name));
}

TEST_F(AssetLoaderTest, ADependencyThatDoesNotLoadStillGetsARecordThatNeedsItsDependentsGone)
{
    AddBundle("knight", {"broken"});
    AddBundle("broken", {}, false);
    {
        LogCapture log;
        EXPECT_EQ("Hero", NameOf(m_Loader->LoadAssetFromBundle(S("knight"), S("hero"), nullptr)));
    }
    LoadedBundle* broken = m_Loader->GetLoadedBundle(S("broken"));
    ASSERT_NE(nullptr, broken);
    EXPECT_FALSE(broken->HasBundle());
    EXPECT_EQ(nullptr, broken->LoadAsset(S("hero"), nullptr));
    EXPECT_FALSE(m_Loader->UnloadBundleByName(S("broken"), false));
    EXPECT_TRUE(m_Loader->UnloadBundleByName(S("knight"), false));
    EXPECT_TRUE(m_Loader->UnloadBundleByName(S("broken"), false));
}

TEST_F(AssetLoaderTest, UnloadingATreeKeepsTrackedAndCommonDependencies)
{
    AddBundle("castle", {"character/guard", "common/stone", "banner"});
    AddBundle("character/guard");
    AddBundle("common/stone");
    AddBundle("banner");
    ASSERT_EQ("Hero", NameOf(m_Loader->LoadAssetFromBundle(S("castle"), S("hero"), nullptr)));
    m_Loader->UnloadBundleTreeByName(S("castle"), false, false);
    EXPECT_FALSE(IsLoaded("castle"));
    EXPECT_FALSE(IsLoaded("banner"));
    EXPECT_TRUE(IsLoaded("character/guard"));
    EXPECT_TRUE(IsLoaded("common/stone"));
}

TEST_F(AssetLoaderTest, RequestsWithinTheFrameBudgetAreServedAtOnceAndLaterOnesQueued)
{
    AddBundle("knight");
    AddBundle("squire");
    // Within budget: answered before the call returns, and no request.
    EXPECT_EQ(nullptr, m_Loader->LoadAssetAsyncFromBundle(S("knight"), S("hero"), Loaded("first"), Failed("first"),
                                                          nullptr, 0.0f));
    EXPECT_EQ((std::vector<std::string>{"first:Hero"}), Events());

    // The budget of this frame is spent: queued and returned.
    m_Loader->budgetWatch->elapsedNs = 31'000'000;
    AssetRequest* queued =
        m_Loader->LoadAssetAsyncFromBundle(S("squire"), S("hero"), Loaded("second"), Failed("second"), nullptr, 0.0f);
    ASSERT_NE(nullptr, queued);
    EXPECT_FALSE(IsLoaded("squire"));
    // A bundle with a pending group joins it, even with budget left.
    m_Loader->budgetWatch->elapsedNs = 0;
    AssetRequest* joined =
        m_Loader->LoadAssetAsyncFromBundle(S("squire"), S("hero"), Loaded("third"), Failed("third"), nullptr, 0.0f);
    ASSERT_NE(nullptr, joined);
    EXPECT_FALSE(IsLoaded("squire"));
    EXPECT_EQ(1u, Events().size());
    ASSERT_TRUE(RunUntil([&] { return Events().size() == 3; }));
    EXPECT_EQ((std::vector<std::string>{"first:Hero", "second:Hero", "third:Hero"}), Events());
    EXPECT_FALSE(m_Loader->assetPumpRunning);
}

// A request whose callbacks both throw (a broken script) is logged and
// answered once; the requests after it in its group, and later requests of
// the same pump, are still served: through the asset pump (the frame's budget
// spent) and through the bundle pump.
TEST_F(AssetLoaderTest, AThrowingRequestStopsNeitherItsGroupNorItsPump)
{
    AddBundle("knight");
    AddBundle("squire");
    AddBundle("page");
    auto* brokenLoad = AssetLoadedCallback::FromLambda([](DazazEngine::Object*)
                                                       { ro2ded::RaiseInvalidOperationException("load broke"); });
    auto* brokenFail = AssetFailedCallback::FromLambda(
        []
        {
            Events().push_back("broken:failed");
            ro2ded::RaiseInvalidOperationException("fail broke");
        });
    for (const bool bundlePump : {false, true})
    {
        SCOPED_TRACE(bundlePump ? "bundle pump" : "asset pump");
        Events().clear();
        auto ask = [&](const char* bundle, AssetLoadedCallback* onLoaded, AssetFailedCallback* onFailed)
        {
            if (bundlePump)
                return m_Loader->LoadBundleAsyncByName(S(bundle), S("hero"), onLoaded, onFailed, nullptr, 0.0f);
            m_Loader->budgetWatch->elapsedNs = 31'000'000;
            return m_Loader->LoadAssetAsyncFromBundle(S(bundle), S("hero"), onLoaded, onFailed, nullptr, 0.0f);
        };
        if (!bundlePump)
            m_Loader->LoadAssetAsyncFromBundle(S("knight"), S("hero"), Loaded("warm"), Failed("warm"), nullptr, 0.0f);
        Events().clear();
        LogCapture log;
        ASSERT_NE(nullptr, ask("squire", brokenLoad, brokenFail));
        ASSERT_NE(nullptr, ask("squire", Loaded("after"), Failed("after")));
        ASSERT_TRUE(RunUntil([&] { return Events().size() >= 2; }));
        EXPECT_EQ((std::vector<std::string>{"broken:failed", "after:Hero"}), Events());
        EXPECT_EQ(1, log.CountMessages("fail broke", kLogTypeException));
        Events().clear();
        ASSERT_NE(nullptr, ask("page", Loaded("later"), Failed("later")));
        ASSERT_TRUE(RunUntil([&] { return !Events().empty(); }));
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ((std::vector<std::string>{"later:Hero"}), Events());
        EXPECT_FALSE(m_Loader->assetPumpRunning);
        EXPECT_FALSE(m_Loader->bundlePumpRunning);
        m_Loader->UnloadBundleByName(S("squire"), true);
        m_Loader->UnloadBundleByName(S("page"), true);
    }
}

// A request's text names its load callback's target and method, through the
// class record's ToString slot; without a callback both are a placeholder.
TEST_F(AssetLoaderTest, ARequestsTextNamesItsLoadCallback)
{
    auto* alone = ro2ded::New<AssetRequest>(S("hero"), nullptr, nullptr, nullptr);
    EXPECT_EQ("AssetRequest: <no callback> / <no callback>", U(alone->ToString()));
    auto* called = ro2ded::New<AssetRequest>(S("hero"), nullptr, Loaded("text"), nullptr);
    // A lambda callback: its closure object is the target, and it has no
    // method record.
    EXPECT_EQ("AssetRequest: <>c__DisplayClass / <unnamed>", U(called->ToString()));
}

TEST_F(AssetLoaderTest, ACancelledRequestHearsNothingAndAWhollyCancelledGroupLoadsNothing)
{
    AddBundle("knight");
    AddBundle("squire");
    AssetRequest* kept =
        m_Loader->LoadBundleAsyncByName(S("knight"), S("hero"), Loaded("kept"), Failed("kept"), nullptr, 0.0f);
    AssetRequest* dropped =
        m_Loader->LoadBundleAsyncByName(S("knight"), S("hero"), Loaded("dropped"), Failed("dropped"), nullptr, 0.0f);
    AssetRequest* alone =
        m_Loader->LoadBundleAsyncByName(S("squire"), S("hero"), Loaded("alone"), Failed("alone"), nullptr, 0.0f);
    ASSERT_NE(nullptr, kept);
    dropped->Cancel();
    alone->Cancel();
    ASSERT_TRUE(RunUntil([&] { return !Events().empty() && m_Loader->activeBundleLoads->get_Count() == 0; }));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ((std::vector<std::string>{"kept:Hero"}), Events());
    EXPECT_TRUE(IsLoaded("knight"));
    EXPECT_FALSE(IsLoaded("squire"));
    EXPECT_EQ(0, m_Loader->requestGroups->get_Count());
}

TEST_F(AssetLoaderTest, OneConcurrentLoadRunsTheGroupsOneAfterAnother)
{
    AddBundle("a");
    AddBundle("b");
    AddBundle("c");
    m_Loader->set_maxConcurrentBundleLoads(1);
    for (const char* name : {"a", "b", "c"})
        m_Loader->LoadBundleAsyncByName(S(name), S("hero"), Loaded(name), Failed(name), nullptr, 0.0f);
    int32_t most = 0;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            if (m_Loader->activeBundleLoads != nullptr)
                most = std::max(most, m_Loader->activeBundleLoads->get_Count());
            return Events().size() == 3;
        }));
    EXPECT_EQ(1, most);
    EXPECT_EQ((std::vector<std::string>{"a:Hero", "b:Hero", "c:Hero"}), Events());
}

TEST_F(AssetLoaderTest, ASharedDependencyLoadsOnceAndListsBothDependents)
{
    AddBundle("left", {"shared"});
    AddBundle("right", {"shared"});
    AddBundle("shared");
    m_Loader->LoadBundleAsyncByName(S("left"), S("hero"), Loaded("left"), Failed("left"), nullptr, 0.0f);
    m_Loader->LoadBundleAsyncByName(S("right"), S("hero"), Loaded("right"), Failed("right"), nullptr, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return Events().size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"left", "right"}), DependentsOf("shared"));
    EXPECT_EQ(0, m_Loader->activeBundleRequests->get_Count());
    EXPECT_EQ(0, m_Loader->activeBundleLoads->get_Count());
}

TEST_F(AssetLoaderTest, RequestsForDifferentNamesInAOneAssetBundleBothGetIt)
{
    AddBundle("knight");
    m_Loader->LoadBundleAsyncByName(S("knight"), S("hero"), Loaded("hero"), Failed("hero"), nullptr, 0.0f);
    m_Loader->LoadBundleAsyncByName(S("knight"), S("other"), Loaded("other"), Failed("other"), nullptr, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return Events().size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"hero:Hero", "other:Hero"}), Events());
}

// A bundle of several assets answers each request with the asset of its
// name; a name it lacks fails that request alone.
TEST_F(AssetLoaderTest, ABundleOfSeveralAssetsAnswersEachRequestByName)
{
    AddBundle("party", {}, true, true);
    m_Loader->LoadBundleAsyncByName(S("party"), S("Arm"), Loaded("arm"), Failed("arm"), nullptr, 0.0f);
    m_Loader->LoadBundleAsyncByName(S("party"), S("Hero"), Loaded("hero"), Failed("hero"), nullptr, 0.0f);
    m_Loader->LoadBundleAsyncByName(S("party"), S("Nobody"), Loaded("nobody"), Failed("nobody"), nullptr, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return Events().size() == 3; }));
    std::vector<std::string> events = Events();
    std::sort(events.begin(), events.end());
    EXPECT_EQ((std::vector<std::string>{"arm:Arm", "hero:Hero", "nobody:failed"}), events);
}

// Callers of a bundle that does not load hear of it, and the group leaves the
// running loads, so later loads still run.
TEST_F(AssetLoaderTest, AMainBundleThatDoesNotLoadFailsEveryLiveRequestAndFreesItsSlot)
{
    AddBundle("missing", {}, false);
    AddBundle("knight");
    m_Loader->set_maxConcurrentBundleLoads(1);
    LogCapture log;
    m_Loader->LoadBundleAsyncByName(S("missing"), S("hero"), Loaded("one"), Failed("one"), nullptr, 0.0f);
    m_Loader->LoadBundleAsyncByName(S("missing"), S("hero"), Loaded("two"), Failed("two"), nullptr, 0.0f);
    m_Loader->LoadBundleAsyncByName(S("knight"), S("hero"), Loaded("after"), Failed("after"), nullptr, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return Events().size() == 3; }));
    EXPECT_EQ((std::vector<std::string>{"one:failed", "two:failed", "after:Hero"}), Events());
    EXPECT_EQ(0, m_Loader->activeBundleLoads->get_Count());
    EXPECT_EQ(0, m_Loader->requestGroups->get_Count());
    EXPECT_LE(1, log.CountMessages("missing", kLogTypeError));
}

// A bundle that does not load leaves no trace in its dependencies' records:
// they unload once nothing else uses them, after a synchronous load and after
// a group load alike.
TEST_F(AssetLoaderTest, AMainBundleThatDoesNotLoadLeavesItsDependenciesFreeToUnload)
{
    AddBundle("missing", {"armour"}, false);
    AddBundle("armour", {"metal"});
    AddBundle("metal");
    for (const bool grouped : {false, true})
    {
        SCOPED_TRACE(grouped ? "group load" : "synchronous load");
        Events().clear();
        if (grouped)
        {
            m_Loader->LoadBundleAsyncByName(S("missing"), S("hero"), Loaded("one"), Failed("one"), nullptr, 0.0f);
            ASSERT_TRUE(RunUntil([&] { return !Events().empty(); }));
            EXPECT_EQ((std::vector<std::string>{"one:failed"}), Events());
        }
        else
            EXPECT_EQ(nullptr, m_Loader->LoadAssetFromBundle(S("missing"), S("hero"), nullptr));
        ASSERT_TRUE(IsLoaded("armour"));
        EXPECT_EQ(std::vector<std::string>{}, DependentsOf("armour"));
        EXPECT_EQ(std::vector<std::string>{}, DependentsOf("metal"));
        m_Loader->UnloadBundleTreeByName(S("armour"), true, true);
        EXPECT_FALSE(IsLoaded("armour"));
        EXPECT_FALSE(IsLoaded("metal"));
    }
}

// A downloaded bundle that does not open, whatever its damage, is deleted
// and leaves the saved index, whose revision goes back so that the next
// update compares again and fetches it; a shipped one stays as it is.
TEST_F(AssetLoaderTest, ABundleThatDoesNotOpenIsDroppedAndFetchedByTheNextUpdate)
{
    bundle_test::BundleSpec spec;
    spec.bundleName = "knight";
    const std::vector<uint8_t> file = bundle_test::MakeBundleFile(m_Folder.path(), spec);
    const std::vector<uint8_t> good = bundle_test::MakeBundleArchive(file, "CAB-knight");
    std::vector<uint8_t> flipped = good;
    for (size_t at = flipped.size() / 2; at < flipped.size(); ++at)
        flipped[at] ^= 0x5A;
    // The first block's stated expanded size, past the header and the
    // block information's reserved bytes and count.
    std::vector<uint8_t> huge = good;
    const size_t blockSize = 46 + 16 + 4;
    for (int i = 0; i < 4; ++i)
        huge[blockSize + i] = i == 0 ? 0xC0 : 0;
    archive_test::Builder farNode;
    farNode.Block(archive_test::kLz4, file).Node("CAB-knight", 0, uint64_t(1) << 62);
    const struct
    {
        const char* damage;
        std::vector<uint8_t> bytes;
        bool async;
    } cases[] = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), false},
        {"bytes flipped", flipped, true},
        {"a block of 3 GiB", huge, false},
        {"a node of 2^62 bytes", farNode.Build(), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.damage);
        m_Loader->index = ro2ded::New<BundleIndex>();
        m_Loader->index->revision = 7;
        BundleEntry* entry = AddBundle("knight", {}, false);
        BundleEntry* shipped = AddBundle("shipped", {}, false);
        shipped->inPackage = true;
        const std::string path = U(m_Loader->EntryPath(entry));
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        bundle_test::WriteBytes(path, c.bytes);
        LogCapture log;
        if (c.async)
        {
            Events().clear();
            m_Loader->LoadBundleAsyncByName(S("knight"), S("hero"), Loaded("one"), Failed("one"), nullptr, 0.0f);
            ASSERT_TRUE(RunUntil([&] { return !Events().empty(); }));
            EXPECT_EQ(std::vector<std::string>{"one:failed"}, Events());
        }
        else
            EXPECT_EQ(nullptr, m_Loader->LoadAssetFromBundle(S("knight"), S("hero"), nullptr));
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(1, log.CountMessages("it is dropped and fetched again", kLogTypeError));
        BundleIndex* saved =
            BundleIndex::Read(FileStore::ReadBytes(S(m_Folder.path() + "/" + AssetLoader::kIndexFile)), true);
        ASSERT_NE(nullptr, saved);
        EXPECT_EQ(nullptr, saved->GetEntry(S("knight")));
        EXPECT_NE(nullptr, saved->GetEntry(S("shipped")));
        // The server's index, unchanged, now differs by that bundle alone.
        auto* remote = ro2ded::New<BundleIndex>();
        remote->revision = 7;
        remote->entries->set_Item(entry->name, entry);
        remote->entries->set_Item(shipped->name, shipped);
        BundleIndexDiff* diff = BundleIndexDiff::Compute(saved, remote);
        ASSERT_NE(nullptr, diff);
        ASSERT_EQ(1, diff->changed->get_Count());
        EXPECT_EQ("knight", U(diff->changed->get_Item(0)->name));

        EXPECT_EQ(nullptr, m_Loader->LoadAssetFromBundle(S("shipped"), S("hero"), nullptr));
        EXPECT_EQ(1, log.CountMessages("the bundle shipped does not open", kLogTypeError));
        EXPECT_NE(nullptr, m_Loader->index->GetEntry(S("shipped")));
    }
}

// A bundle is stored only with the length its header states: one cut short
// or with bytes after its end is refused; other files are not judged.
TEST(AssetLoaderBundleBytes, ABundleIsStoredOnlyWithTheLengthItsHeaderStates)
{
    ASSERT_TRUE(ScriptWorld::StartRuntime("gameloader_tests"));
    archive_test::Builder builder;
    builder.Block(archive_test::kStored, std::vector<uint8_t>(100, 7)).Node("CAB-x", 0, 100);
    const std::vector<uint8_t> good = builder.Build();
    std::vector<uint8_t> appended = good;
    appended.insert(appended.end(), {1, 2, 3});
    auto bytesOf = [](const std::vector<uint8_t>& bytes)
    {
        auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(array->Data(), bytes.data(), bytes.size());
        return array;
    };
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t kind;
        bool stored;
    } cases[] = {
        {"the bundle as written", good, 2, true},
        {"three bytes appended", appended, 2, false},
        {"the last byte cut", std::vector<uint8_t>(good.begin(), good.end() - 1), 2, false},
        {"the header cut", std::vector<uint8_t>(good.begin(), good.begin() + 20), 2, false},
        {"no archive", {'t', 'e', 'x', 't'}, 2, true},
        {"a zip archive with bytes appended", appended, BundleEntry::kZipArchive, true},
    };
    for (const auto& c : cases)
    {
        auto* entry = ro2ded::New<BundleEntry>();
        entry->name = S("x");
        entry->kind = c.kind;
        System::String* why = AssetLoader::CheckBundleBytes(entry, bytesOf(c.bytes));
        EXPECT_EQ(c.stored, why == nullptr) << c.what << ": " << U(why);
    }
}

TEST_F(AssetLoaderTest, AnUnloadScheduledThenARequestInTheSameFrameKeepsTheBundle)
{
    AddBundle("knight");
    AddBundle("squire");
    ASSERT_NE(nullptr, m_Loader->LoadAssetFromBundle(S("knight"), S("hero"), nullptr));
    ASSERT_NE(nullptr, m_Loader->LoadAssetFromBundle(S("squire"), S("hero"), nullptr));
    m_Loader->ScheduleUnload(S("knight"));
    m_Loader->ScheduleUnload(S("squire"));
    m_Loader->ScheduleUnload(S("squire"));
    m_Loader->LoadBundleAsyncByName(S("knight"), S("hero"), Loaded("kept"), Failed("kept"), nullptr, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return m_Loader->deferredUnloads->routine == nullptr && Events().size() == 1; }));
    EXPECT_TRUE(IsLoaded("knight"));
    EXPECT_FALSE(IsLoaded("squire"));
    EXPECT_EQ((std::vector<std::string>{"kept:Hero"}), Events());
}

// The holder tracker over a loaded bundle: one tracked record whose
// component is a live object of the scene.
// The application's pause message reaches the loader on its game object: a
// changed index is saved then; a resume or an unchanged index writes nothing.
TEST_F(AssetLoaderTest, PausingTheApplicationSavesAChangedIndex)
{
    AddBundle("hero");
    const std::string saved = m_Folder.path() + "/" + AssetLoader::kIndexFile;
    auto pause = [](bool paused)
    {
        MessageData data;
        data.SetData(paused, MessageParameterTypeOf<bool>());
        SendMessageToAllGameObjects(kOnApplicationPause, data);
    };
    m_Loader->indexDirty = false;
    pause(true);
    EXPECT_FALSE(std::filesystem::exists(saved));
    m_Loader->indexDirty = true;
    pause(false);
    EXPECT_FALSE(std::filesystem::exists(saved));
    pause(true);
    ASSERT_TRUE(std::filesystem::exists(saved));
    BundleIndex* read = BundleIndex::Read(FileStore::ReadBytes(S(saved)), true);
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(read->entries->ContainsKey(S("hero")));
}

class HolderTrackerTest : public AssetLoaderTest
{
protected:
    void SetUp() override
    {
        AssetLoaderTest::SetUp();
        m_Entry = AddBundle("character/guard");
        // The fixture lives outside the collected heap: these handles keep
        // what it points at alive through the collections a test starts.
        m_EntryHandle = ro2ded::GCHandleNew(m_Entry);
        ASSERT_EQ("Hero", NameOf(m_Loader->LoadAssetFromBundle(S("character/guard"), S("hero"), nullptr)));
        m_Tracker = m_Loader->instanceTracker;
        ASSERT_NE(nullptr, m_Tracker);
        m_Component = ro2ded::New<DazazEngine::GameObject>(S("guard prefab"));
        m_Record = ro2ded::New<TrackedRecord>(m_Tracker, m_Component, m_Loader->GetLoadedBundle(S("character/guard")));
        m_Tracker->records->Add(m_Record->key, m_Record);
        m_TrackerHandle = ro2ded::GCHandleNew(m_Tracker);
        m_ComponentHandle = ro2ded::GCHandleNew(m_Component);
        m_RecordHandle = ro2ded::GCHandleNew(m_Record);
    }
    void TearDown() override
    {
        for (const uint32_t handle : {m_EntryHandle, m_TrackerHandle, m_ComponentHandle, m_RecordHandle})
            ro2ded::GCHandleFree(handle);
        AssetLoaderTest::TearDown();
    }
    bool Tracked() { return m_Tracker->records->ContainsKey(DazazEngine::Object::ObjectGetInstanceID(m_Component)); }
    bool Queued() { return m_Tracker->pendingRelease->Contains(m_Record); }

    BundleEntry* m_Entry = nullptr;
    HolderTracker* m_Tracker = nullptr;
    DazazEngine::GameObject* m_Component = nullptr;
    TrackedRecord* m_Record = nullptr;
    uint32_t m_EntryHandle = 0;
    uint32_t m_TrackerHandle = 0;
    uint32_t m_ComponentHandle = 0;
    uint32_t m_RecordHandle = 0;
};

TEST_F(HolderTrackerTest, ABundleWhoseLastHolderLeftUnloadsOnlyAfterMoreThanASecond)
{
    struct Case
    {
        const char* what;
        float idle;
        bool unloaded;
    };
    const std::vector<Case> cases = {
        {"half a second", 0.5f, false},
        {"exactly one second", 1.0f, false},
        {"just over a second", 1.25f, true},
    };
    auto* holder = ro2ded::New<DazazEngine::GameObject>(S("holder"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Tracker->AddUser(m_Component, holder);
        EXPECT_FALSE(Queued());
        m_Tracker->RemoveUser(m_Component, holder);
        ASSERT_TRUE(Queued());
        m_Record->releaseSince = 10.0f;
        m_Tracker->ProcessPending(10.0f + c.idle);
        EXPECT_EQ(!c.unloaded, Queued());
        EXPECT_EQ(!c.unloaded, Tracked());
        EXPECT_EQ(!c.unloaded, IsLoaded("character/guard"));
    }
}

TEST_F(HolderTrackerTest, OnlyTheLastOfTwoHoldersQueuesAndAReturningHolderKeepsTheBundle)
{
    auto* first = ro2ded::New<DazazEngine::GameObject>(S("first"));
    auto* second = ro2ded::New<DazazEngine::GameObject>(S("second"));
    m_Tracker->AddUser(m_Component, first);
    m_Tracker->AddUser(m_Component, second);
    m_Tracker->AddUser(m_Component, second);
    m_Tracker->RemoveUser(m_Component, first);
    EXPECT_FALSE(Queued());
    m_Tracker->RemoveUser(m_Component, second);
    EXPECT_TRUE(Queued());

    // Back within the second: nothing is released at the queue item's turn.
    m_Tracker->AddUser(m_Component, first);
    m_Tracker->ProcessPending(m_Record->releaseSince + 2.0f);
    EXPECT_TRUE(Tracked());
    EXPECT_TRUE(IsLoaded("character/guard"));

    // Untracked or destroyed components are ignored.
    m_Tracker->RemoveUser(second, first);
    DazazEngine::Object::ObjectDestroyImmediate(second);
    m_Tracker->RemoveUser(second, first);
    EXPECT_EQ(1, m_Record->holders->get_Count());
}

TEST_F(HolderTrackerTest, RecordsOfBundlesKeptLoadedOrStillReferencedNeverQueue)
{
    auto* holder = ro2ded::New<DazazEngine::GameObject>(S("holder"));
    m_Record->blocksRelease = true;
    m_Tracker->AddUser(m_Component, holder);
    m_Tracker->RemoveUser(m_Component, holder);
    m_Tracker->Scan(20.0f);
    EXPECT_FALSE(Queued());
    m_Tracker->ProcessPending(40.0f);
    EXPECT_TRUE(IsLoaded("character/guard"));

    // A bundle another one depends on is not idle either.
    m_Record->blocksRelease = false;
    m_Record->entry->AddDependent(S("castle"));
    m_Tracker->RemoveUser(m_Component, holder);
    m_Tracker->Scan(20.0f);
    EXPECT_FALSE(Queued());
    m_Record->entry->RemoveDependent(S("castle"));
    m_Tracker->Scan(20.0f);
    EXPECT_TRUE(Queued());
}

TEST_F(HolderTrackerTest, TheSweepDropsDestroyedHoldersAndRunsOnTheTimer)
{
    TimerManager* timers = TimerManager::get_Instance();
    ASSERT_NE(nullptr, timers);
    EXPECT_TRUE(timers->HasRepeatingTimer(S(HolderTracker::kSweepTimer)));

    auto* holder = ro2ded::New<DazazEngine::GameObject>(S("holder"));
    m_Tracker->AddUser(m_Component, holder);
    DazazEngine::Object::ObjectDestroyImmediate(holder);
    m_Tracker->Scan(5.0f);
    EXPECT_EQ(0, m_Record->holders->get_Count());
    EXPECT_TRUE(Queued());
    m_Record->releaseSince = -10.0f;
    // A second loader, made and destroyed, leaves the sweep with this one.
    auto* second = ro2ded::New<DazazEngine::GameObject>(S("second loader"));
    second->GameObjectAddComponent(System::Type::Of<AssetLoader>());
    DazazEngine::Object::ObjectDestroyImmediate(second);
    ASSERT_EQ(m_Loader, AssetLoader::instance);
    timers->UpdateWith(0.5f, 0.5f);
    EXPECT_FALSE(Tracked());
    EXPECT_FALSE(IsLoaded("character/guard"));

    HolderTracker::StopSweep();
    timers->UpdateWith(0.5f, 0.5f);
    EXPECT_FALSE(timers->HasRepeatingTimer(S(HolderTracker::kSweepTimer)));
}

TEST_F(HolderTrackerTest, RegisteringTracksOnlyPrefabsWithTheTrackedComponent)
{
    // The test bundle's prefab has no tracked component: nothing is added,
    // and the bundle is still handed over.
    const int32_t before = m_Tracker->records->get_Count();
    m_Tracker->Register(m_Loader->GetLoadedBundle(S("character/guard")));
    EXPECT_EQ(before, m_Tracker->records->get_Count());
    EXPECT_TRUE(m_Tracker->bundles->ContainsKey(S("character/guard")));
}

TEST_F(AssetLoaderTest, OfTwoLoadersTheFirstSurvivesAndNoneIsMadeAfterQuitting)
{
    auto* go = ro2ded::New<DazazEngine::GameObject>(S("second loader"));
    go->GameObjectAddComponent(System::Type::Of<AssetLoader>());
    AssetLoader::instance = nullptr;
    {
        LogCapture log;
        AssetLoader* found = AssetLoader::get_Instance();
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(1, log.CountMessages("more than one AssetLoader", kLogTypeWarning));
    }
    auto* all = DazazEngine::Object::FindObjectsOfType(System::Type::Of<AssetLoader>());
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(1, all->get_Length());

    AssetLoader::quitting = true;
    DazazEngine::Object::ObjectDestroyImmediate(AssetLoader::get_Instance()->get_gameObject());
    EXPECT_EQ(nullptr, AssetLoader::get_Instance());
    all = DazazEngine::Object::FindObjectsOfType(System::Type::Of<AssetLoader>());
    EXPECT_TRUE(all == nullptr || all->get_Length() == 0);
    AssetLoader::quitting = false;
}

// A one-pixel PNG image.
const unsigned char kPixelPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                   0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                                   0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
                                   0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
                                   0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Five raw images arriving together with a limit of two a frame: two
// textures in that frame, the rest in the frames after.
TEST_F(AssetLoaderTest, TheTextureFetchCreatesAtMostTheLimitOfTexturesAFrame)
{
    static std::vector<int32_t> frames;
    frames.clear();
    for (int i = 0; i < 5; ++i)
    {
        BundleEntry* entry = AddBundle("raw/img" + std::to_string(i) + ".png", {}, false);
        const std::string path = U(m_Loader->EntryPath(entry));
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        bundle_test::WriteBytes(path, std::vector<uint8_t>(std::begin(kPixelPng), std::end(kPixelPng)));
        auto* onLoaded = AssetLoadedCallback::FromLambda(
            [](DazazEngine::Object* texture)
            {
                frames.push_back(gFrame);
                Events().push_back(ro2ded::As<DazazEngine::Texture2D>(texture) != nullptr ? "texture" : "other");
            });
        m_Loader->LoadRawFile(S("img" + std::to_string(i) + ".png"), onLoaded, Failed("img"), 2);
    }
    // The reads are normally all done before the coroutines next run, so
    // all five are ready in one frame; a slow machine may spread them over
    // several frames, which must still never exceed the limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(RunUntil([&] { return Events().size() == 5; }));
    EXPECT_EQ(std::vector<std::string>(5, "texture"), Events());
    ASSERT_EQ(5u, frames.size());
    std::map<int32_t, int> perFrame;
    for (int32_t frame : frames)
        ++perFrame[frame];
    for (const auto& [frame, count] : perFrame)
        EXPECT_LE(count, 2) << "frame " << frame;
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
}

// Scripts are asked for by name with the script suffix, then by the bare
// name; releasing the script bundle keeps what was read.
TEST_F(AssetLoaderTest, ScriptsAreReadWithTheSuffixThenByTheBareName)
{
    BundleEntry* entry = AddBundle(AssetLoader::kScriptBundle, {}, false);
    std::filesystem::create_directories(m_Folder.path() + "/download");
    bundle_test::WriteBytes(U(m_Loader->EntryPath(entry)),
                            text_bundle_fixture::MakeTextBundle(m_Folder.path(), "scripts",
                                                                {{"assets/scripts/main.js.bytes", "var a = 1;"},
                                                                 {"assets/scripts/util.bytes", "var u = 2;"}}));
    auto text = [](System::ArrayOf<uint8_t>* bytes) {
        return bytes == nullptr ? std::string("<null>")
                                : std::string(bytes->Data(), bytes->Data() + bytes->get_Length());
    };
    EXPECT_EQ("var a = 1;", text(AssetLoader::ReadScript(S("main"))));
    EXPECT_EQ("var u = 2;", text(AssetLoader::ReadScript(S("util"))));
    EXPECT_EQ("<null>", text(AssetLoader::ReadScript(S("none"))));
    EXPECT_TRUE(IsLoaded(AssetLoader::kScriptBundle));
    AssetLoader::ReleaseScriptBundle();
    EXPECT_FALSE(IsLoaded(AssetLoader::kScriptBundle));
}

// Typed loads hand out only their type. The kind names the bundle's folder:
// kind 0 none, so the lower-cased asset name alone is the bundle; the
// bootstrap's kind 10 has no folder either.
TEST_F(AssetLoaderTest, TypedLoadsByKindFindTheBundleByTheLowerCasedName)
{
    for (const char* bundle : {"notes", "ui/notes"})
    {
        BundleEntry* entry = AddBundle(bundle, {}, false);
        std::filesystem::create_directories(std::filesystem::path(U(m_Loader->EntryPath(entry))).parent_path());
        bundle_test::WriteBytes(
            U(m_Loader->EntryPath(entry)),
            text_bundle_fixture::MakeTextBundle(m_Folder.path(), bundle, {{"assets/text/notes.txt", bundle}}));
    }
    struct Case
    {
        int32_t kind;
        const char* text; // of the text asset loaded, or null
    };
    const Case cases[] = {{0, "notes"},
                          {10, "notes"},
                          {static_cast<int32_t>(BundleCategory::Ui), "ui/notes"},
                          {static_cast<int32_t>(BundleCategory::Scene), nullptr}};
    for (const Case& c : cases)
    {
        DazazEngine::TextAsset* asset = m_Loader->LoadAssetByKind<DazazEngine::TextAsset>(S("Notes"), c.kind);
        if (c.text == nullptr)
            EXPECT_EQ(nullptr, asset) << c.kind;
        else
        {
            ASSERT_NE(nullptr, asset) << c.kind;
            EXPECT_EQ(c.text, U(asset->get_text())) << c.kind;
        }
    }
    // A loaded object of another type gives null.
    EXPECT_EQ(nullptr, m_Loader->LoadAssetByKind<DazazEngine::Texture2D>(S("Notes"), 0));
    EXPECT_EQ(nullptr, m_Loader->LoadAsset<DazazEngine::GameObject>(S("notes"), S("Notes")));
    auto* any = ro2ded::As<DazazEngine::TextAsset>(m_Loader->LoadAsset<DazazEngine::Object>(S("notes"), S("Notes")));
    ASSERT_NE(nullptr, any);
    EXPECT_EQ("notes", U(any->get_text()));
}

TEST_F(AssetLoaderTest, StreamingTextReadsLetTheirRequestsGo)
{
    BaseAllocator* network = GetMemorySystem().GetAllocator(kMemNetwork);
    ASSERT_NE(network, nullptr);
    // A first read makes whatever the transport keeps for good.
    AssetLoader::ReadStreamingText(S("no-such-file.json"));
    const size_t before = network->GetAllocatedMemorySize();
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(String::IsNullOrEmpty(AssetLoader::ReadStreamingText(S("no-such-file.json"))));
    // Twenty requests kept would hold far more than one.
    EXPECT_LT(network->GetAllocatedMemorySize(), before + 512);
}

TEST_F(AssetLoaderTest, TheIndexChangesWithThePackagesBuildUnlessTheStampsMatch)
{
    m_Loader->packageIndex = ro2ded::New<BundleIndex>();
    struct Case
    {
        int64_t stamp;
        uint32_t buildA, buildB, buildC;
        bool changed;
    };
    const Case cases[] = {
        {7, 1, 2, 3, false}, {7, 9, 9, 9, false}, {8, 1, 2, 3, false}, {8, 1, 5, 3, true}, {8, 1, 2, 4, true},
    };
    m_Loader->packageIndex->stamp = 7;
    m_Loader->packageIndex->buildA = 1;
    m_Loader->packageIndex->buildB = 2;
    m_Loader->packageIndex->buildC = 3;
    for (const Case& c : cases)
    {
        m_Loader->index->stamp = c.stamp;
        m_Loader->index->buildA = c.buildA;
        m_Loader->index->buildB = c.buildB;
        m_Loader->index->buildC = c.buildC;
        EXPECT_EQ(c.changed, m_Loader->IsIndexChanged()) << c.stamp << " " << c.buildB << " " << c.buildC;
    }
    m_Loader->index = nullptr;
    EXPECT_TRUE(m_Loader->IsIndexChanged());
}

// A throwing load callback is logged with its trace and followed by onFailed;
// the loader's events combine and remove handlers.
TEST_F(AssetLoaderTest, AThrowingLoadCallbackIsLoggedAndFailsTheRequest)
{
    AddBundle("knight");
    auto* throwing = AssetLoadedCallback::FromLambda([](DazazEngine::Object*)
                                                     { ro2ded::RaiseInvalidOperationException("callback broke"); });
    {
        LogCapture log;
        EXPECT_EQ(nullptr, m_Loader->LoadAssetAsyncFromBundle(S("knight"), S("hero"), throwing, Failed("thrown"),
                                                              nullptr, 0.0f));
        EXPECT_EQ(1, log.CountMessages("callback broke", kLogTypeError));
    }
    EXPECT_EQ((std::vector<std::string>{"thrown:failed"}), Events());

    auto* first = LoaderDoneCallback::FromLambda([] { Events().push_back("first"); });
    auto* second = LoaderDoneCallback::FromLambda([] { Events().push_back("second"); });
    m_Loader->add_SceneLoading(first);
    m_Loader->add_SceneLoading(second);
    m_Loader->remove_SceneLoading(first);
    Events().clear();
    m_Loader->sceneLoadingEvent->Invoke();
    EXPECT_EQ((std::vector<std::string>{"second"}), Events());
}

// ---- Scene loads ----

class LoaderScenes : public BuildSceneList
{
public:
    int GetSceneCount() const override { return 2; }
    core::string GetScenePathAt(int index) const override
    {
        static const char* const kPaths[] = {"Assets/Scenes/Town.dazaz", "Assets/Scenes/Castle.dazaz"};
        return index >= 0 && index < 2 ? core::string(kPaths[index]) : core::string();
    }
};

// Scenes of the build from a data folder: "level0" (root "TownRoot") and
// "level1" (root "CastleRoot"); the loader outside bundle mode.
class AssetLoaderSceneTest : public AssetLoaderTest
{
protected:
    void SetUp() override
    {
        AssetLoaderTest::SetUp();
        WriteLevel("level0", "TownRoot");
        WriteLevel("level1", "CastleRoot");
        m_PreviousDirectory = GetFileSystem().SetCurrentDirectory(m_Folder.path().c_str());
        SetBuildSceneList(&m_List);
        AssetLoader::bundleMode = 0;
    }
    void TearDown() override
    {
        AssetLoader::bundleMode = 1;
        RuntimeSceneManager& scenes = GetRuntimeSceneManager();
        for (int i = 0; i < scenes.GetSceneCount(); ++i)
        {
            dynamic_array<Transform*> roots(kMemTempAlloc);
            scenes.GetSceneAt(i)->GetRoots(roots);
            for (Transform* root : roots)
                DestroyGameObjectHierarchy(root->GetGameObject());
        }
        AssetLoaderTest::TearDown();
        SetBuildSceneList(nullptr);
        GetFileSystem().SetCurrentDirectory(m_PreviousDirectory.c_str());
    }

    void WriteLevel(const char* file, const char* rootName)
    {
        GameObject* go = scene_test::MakeGameObject(rootName);
        std::vector<std::pair<SInt64, Object*>> stored{{1, go}, {2, go->GetTransform()}};
        ASSERT_TRUE(WriteObjectsToFile(core::string((m_Folder.path() + "/" + file).c_str()), stored));
        DestroyGameObjectHierarchy(*go);
    }

    // The root names of every loaded scene, sorted.
    std::vector<std::string> Roots()
    {
        std::vector<std::string> names;
        RuntimeSceneManager& scenes = GetRuntimeSceneManager();
        for (int i = 0; i < scenes.GetSceneCount(); ++i)
        {
            dynamic_array<Transform*> roots(kMemTempAlloc);
            scenes.GetSceneAt(i)->GetRoots(roots);
            for (Transform* root : roots)
                names.push_back(root->GetGameObject().GetName());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void Load(const char* scene, int32_t mode)
    {
        Events().clear();
        auto* onDone = LoaderDoneCallback::FromLambda([] { Events().push_back("done"); });
        auto* onProgress = LoaderProgressCallback::FromLambda([](float) { Events().push_back("progress"); });
        m_Loader->LoadScene(S(scene), mode, onDone, onProgress, Failed("scene"));
        ASSERT_TRUE(RunUntil([] { return !Events().empty() && Events().back() == "done"; }));
    }

    LoaderScenes m_List;
    core::string m_PreviousDirectory;
};

TEST_F(AssetLoaderSceneTest, AdditiveLoadsKeepTheCurrentScenesAndSingleLoadsReplaceThem)
{
    Load("Town", 0);
    // The load spans frames: progress is reported before the end.
    ASSERT_LE(2u, Events().size());
    EXPECT_EQ("progress", Events().front());
    EXPECT_EQ(1, std::count(Events().begin(), Events().end(), "done"));
    EXPECT_EQ((std::vector<std::string>{"TownRoot"}), Roots());
    Load("Castle", 1);
    EXPECT_EQ((std::vector<std::string>{"CastleRoot", "TownRoot"}), Roots());
    Load("Town", 0);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ((std::vector<std::string>{"TownRoot"}), Roots());
}

// A load mode that is neither single nor additive loads nothing: a line,
// the failure callback, and the scenes stay as they were.
TEST_F(AssetLoaderSceneTest, ALoadModeThatIsNeitherSingleNorAdditiveIsRefused)
{
    Load("Town", 0);
    for (int32_t mode : {2, -1, 7})
    {
        SCOPED_TRACE(mode);
        Events().clear();
        LogCapture log;
        auto* onDone = LoaderDoneCallback::FromLambda([] { Events().push_back("done"); });
        m_Loader->LoadScene(S("Castle"), mode, onDone, nullptr, Failed("scene"));
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_EQ((std::vector<std::string>{"scene:failed"}), Events());
        EXPECT_EQ(1, log.CountMessages("load mode " + std::to_string(mode) + " is neither", kLogTypeError));
        EXPECT_EQ((std::vector<std::string>{"TownRoot"}), Roots());
    }
}

// ---- Retrying fetches against the content double ----

class AssetLoaderFetchTest : public AssetLoaderTest
{
protected:
    void SetUp() override
    {
        AssetLoaderTest::SetUp();
        InitializeWebRequestSystem();
    }
    void TearDown() override
    {
        ShutdownWebRequestSystem();
        AssetLoaderTest::TearDown();
    }

    void Fetch(const std::string& path, int32_t attempts)
    {
        auto* onDone = WwwDoneCallback::FromLambda([](DazazEngine::WWW* www)
                                                   { Events().push_back("done:" + U(www->get_text())); });
        auto* onError = LoaderTextCallback::FromLambda([](String* text) { Events().push_back("error:" + U(text)); });
        AssetLoader::WebFetch(m_Loader, S(m_Server.Url(path)), onDone, onError, attempts, 0.0f);
    }

    bool Settled()
    {
        return RunUntil([&] { return !Events().empty(); }, 3000);
    }

    // A retrying GET of the path on the content double, no delay between
    // its attempts; maxBytes 0 keeps the download handler's own limit.
    void StartRequest(const std::string& path, int32_t attempts, WebRequestDoneCallback* onDone,
                      LoaderTextCallback* onError, int64_t maxBytes = 0)
    {
        auto* routine = ro2ded::New<RetryingRequestRoutine>();
        routine->url = S(m_Server.Url(path));
        routine->maxAttempts = attempts;
        routine->maxBytes = maxBytes;
        routine->onDone = onDone;
        routine->onError = onError;
        m_Loader->StartRoutine(routine);
    }

    // The server answers route with body; the entry is the background
    // list's one bundle, and the loader's background queue is built.
    void ListForBackground(BundleEntry* entry, const std::string& route, const std::vector<uint8_t>& body)
    {
        LoopbackHttpReply reply;
        reply.body.assign(body.begin(), body.end());
        m_Server.Route(route, reply);
        m_Loader->backgroundList = ro2ded::New<BackgroundDownloadList>();
        m_Loader->backgroundList->items->set_Item(entry->name, S(""));
        m_Loader->serverUrl = S(m_Server.Url(""));
        m_Loader->index->hasBackgroundPart = true;
        AssetLoader::persistentRootOverride = S(m_Folder.path());
        m_Loader->BuildBackgroundQueue();
    }

    LoopbackHttpServer m_Server;
};

TEST_F(AssetLoaderFetchTest, ATransferFailingTwiceThenSucceedingCallsOnDoneOnceAfterTwoRetries)
{
    m_Server.RouteFailingFirst("/version", 2, "{\"versionNumber\":4}");
    LogCapture log;
    Fetch("/version", 3);
    ASSERT_TRUE(Settled());
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ((std::vector<std::string>{"done:{\"versionNumber\":4}"}), Events());
    EXPECT_EQ(2, log.CountMessages("retrying", kLogTypeLog));
    EXPECT_EQ(3, m_Server.RequestCount());
}

TEST_F(AssetLoaderFetchTest, AnErrorMarkerBodyFailsAtOnce)
{
    m_Server.Route("/index", std::string(AssetLoader::kErrorMarker) + " no such revision");
    Fetch("/index", 3);
    ASSERT_TRUE(Settled());
    ASSERT_EQ(1u, Events().size());
    EXPECT_EQ(0u, Events()[0].rfind("error:", 0));
    EXPECT_NE(std::string::npos, Events()[0].find("no such revision"));
    EXPECT_EQ(1, m_Server.RequestCount());
}

// An error page is not content: it is retried and then reported.
TEST_F(AssetLoaderFetchTest, ANon2xxAnswerIsAFailedAttempt)
{
    LoopbackHttpReply page;
    page.status = 404;
    page.reason = "Not Found";
    page.body = "<html>missing</html>";
    m_Server.Route("/bundle", page);
    Fetch("/bundle", 2);
    ASSERT_TRUE(Settled());
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_EQ(1u, Events().size());
    EXPECT_NE(std::string::npos, Events()[0].find("error:Cannot fetch"));
    EXPECT_EQ(2, m_Server.RequestCount());
}

// The web request reports no transport error for an error page: its status
// makes the attempt fail, and the last one is reported.
TEST_F(AssetLoaderFetchTest, TheRetryingWebRequestTreatsAnErrorPageAsAFailedAttempt)
{
    m_Server.RouteFailingFirst("/manifest", 1, "{\"files\":{}}");
    LoopbackHttpReply page;
    page.status = 500;
    page.body = "<html>oops</html>";
    m_Server.Route("/broken", page);
    for (const char* path : {"/manifest", "/broken"})
    {
        StartRequest(path, 2,
                     WebRequestDoneCallback::FromLambda(
                         [](DazazEngine::Networking::DazazWebRequest* request)
                         { Events().push_back("done:" + U(request->get_downloadHandler()->get_text())); }),
                     LoaderTextCallback::FromLambda([](String* text) { Events().push_back("error:" + U(text)); }));
    }
    LogCapture log;
    ASSERT_TRUE(RunUntil([&] { return Events().size() == 2; }, 3000));
    std::sort(Events().begin(), Events().end());
    EXPECT_EQ("done:{\"files\":{}}", Events()[0]);
    EXPECT_EQ(0u, Events()[1].rfind("error:Cannot fetch " + m_Server.Url("/broken"), 0)) << Events()[1];
    EXPECT_EQ(4, m_Server.RequestCount());
    EXPECT_EQ(2, log.CountMessages("retrying", kLogTypeLog));
}

namespace
{
double gWatchClock = 0.0;
double WatchClock()
{
    return gWatchClock;
}
} // namespace

// Every fetch of the loader's road ends: a request never answered, a status
// line with no body and a body that trickles each fail their attempt on the
// watch's clock (one second a frame here), are retried and then reported
// once, by the web request's routine and by the WWW's; the scripts' single
// web request fetch (no retry) has the same bounds.
TEST_F(AssetLoaderFetchTest, AFetchThatNeverEndsFailsEachAttemptOnItsTimeOutAndIsReportedOnce)
{
    LoopbackHttpReply silent;
    silent.silent = true;
    m_Server.Route("/silent", silent);
    LoopbackHttpReply headersOnly;
    headersOnly.body = std::string(100, 'h');
    headersOnly.stall = true;
    m_Server.Route("/headers", headersOnly);
    LoopbackHttpReply trickle;
    trickle.body = "t";
    trickle.endless = true;
    trickle.pieceDelayMs = 1;
    m_Server.Route("/trickle", trickle);
    struct Case
    {
        const char* path;
        bool www;
        const char* reason;
        bool single = false;
    } cases[] = {{"/silent", false, "no data for 15 s"},
                 {"/headers", false, "no data for 15 s"},
                 {"/trickle", false, "slower than 512 bytes/s"},
                 {"/silent", true, "no data for 15 s"},
                 {"/trickle", true, "slower than 512 bytes/s"},
                 {"/silent", false, "no data for 15 s", true},
                 {"/trickle", false, "slower than 512 bytes/s", true}};
    TransferWatch::clockSeconds = &WatchClock;
    for (const Case& c : cases)
    {
        Events().clear();
        LogCapture log;
        const int before = m_Server.RequestCount();
        auto* onError = LoaderTextCallback::FromLambda([](String* text) { Events().push_back("error:" + U(text)); });
        if (c.single)
            AssetLoader::WebRequestFetch(m_Loader, S(m_Server.Url(c.path)), nullptr, onError);
        else if (c.www)
            AssetLoader::WebFetch(m_Loader, S(m_Server.Url(c.path)), nullptr, onError, 2, 0.0f);
        else
        {
            StartRequest(c.path, 2, nullptr, onError);
        }
        // Two attempts of at most 30 s each, and a few frames more. A
        // trickle's frames are long enough in real time for a few of its
        // pieces to arrive in each, however loaded the machine: it is to be
        // judged slow, not silent. The watch's clock stands still until the
        // server has the request of the attempt under way: in real time an
        // attempt's request can take longer to arrive than the frames of its
        // time-out take to run.
        const bool trickles = std::strcmp(c.path, "/trickle") == 0;
        const int attempts = c.single ? 1 : 2;
        for (int frame = 0, ticks = 0; frame < 5000 && ticks < 100 && Events().empty(); ++frame)
        {
            const int underWay = std::min(attempts, 1 + log.CountMessages("retrying", kLogTypeLog));
            if (m_Server.RequestCount() - before >= underWay)
            {
                gWatchClock += 1.0;
                ++ticks;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(trickles ? 20 : 1));
        }
        ASSERT_EQ(Events().size(), 1u) << c.path << (c.www ? " (WWW)" : "");
        EXPECT_EQ(Events()[0].rfind("error:Cannot fetch " + m_Server.Url(c.path) + ": ", 0), 0u) << Events()[0];
        EXPECT_NE(Events()[0].find(c.reason), std::string::npos) << Events()[0];
        EXPECT_EQ(log.CountMessages("retrying", kLogTypeLog), c.single ? 0 : 1) << c.path;
        EXPECT_EQ(m_Server.RequestCount() - before, c.single ? 1 : 2) << c.path;
    }
    TransferWatch::clockSeconds = nullptr;
}

// A fetch queued behind others (every connection of the queue busy with a
// slow transfer) is not timed until its request goes out: however long it
// waits on the watch's clock, it then fetches in its first attempt.
TEST_F(AssetLoaderFetchTest, AFetchWaitingForAConnectionIsNotTimedUntilItsRequestGoesOut)
{
    m_Server.Route("/after", std::string("late but whole"));
    NSOperationQueue& queue = NSURLConnection::WebOperationQueue();
    // Shared with the blockers, which may still be waking when the test ends.
    struct Gate
    {
        std::mutex lock;
        std::condition_variable opened;
        bool open = false;
    };
    for (bool www : {false, true})
    {
        SCOPED_TRACE(www ? "WWW" : "web request");
        auto gate = std::make_shared<Gate>();
        const size_t slots = queue.MaxConcurrentOperationCount();
        for (size_t i = 0; i < slots; ++i)
            queue.AddOperation(
                [gate]
                {
                    std::unique_lock<std::mutex> lock(gate->lock);
                    gate->opened.wait(lock, [&] { return gate->open; });
                });
        auto release = [gate]
        {
            {
                std::lock_guard<std::mutex> lock(gate->lock);
                gate->open = true;
            }
            gate->opened.notify_all();
        };
        // The queue runs in order: the fetch's connection comes after every
        // blocker, whatever connections of earlier tests still finish. The
        // blockers go however the case ends.
        struct Release
        {
            std::function<void()> release;
            ~Release() { release(); }
        } releaseAtEnd{release};

        Events().clear();
        const int before = m_Server.RequestCount();
        TransferWatch::clockSeconds = &WatchClock;
        LogCapture log;
        if (www)
            Fetch("/after", 2);
        else
            StartRequest("/after", 2,
                         WebRequestDoneCallback::FromLambda(
                             [](DazazEngine::Networking::DazazWebRequest* request)
                             { Events().push_back("done:" + U(request->get_downloadHandler()->get_text())); }),
                         LoaderTextCallback::FromLambda([](String* text) { Events().push_back("error:" + U(text)); }));
        // Far past both attempts' time-outs while the request waits.
        for (int frame = 0; frame < 100 && Events().empty(); ++frame)
        {
            gWatchClock += 1.0;
            Frame();
        }
        EXPECT_TRUE(Events().empty()) << Events().front();
        EXPECT_EQ(0, log.CountMessages("retrying", kLogTypeLog));
        release();
        const bool settled = RunUntil([&] { return !Events().empty(); }, 3000);
        TransferWatch::clockSeconds = nullptr;
        ASSERT_TRUE(settled);
        EXPECT_EQ("done:late but whole", Events()[0]);
        EXPECT_EQ(1, m_Server.RequestCount() - before);
    }
}

// The loader's fetch takes no more than it was told the file is.
TEST_F(AssetLoaderFetchTest, ABodyPastTheFetchsLimitIsAFailedAttemptWithALine)
{
    m_Server.Route("/big", std::string(1000, 'b'));
    LogCapture log;
    StartRequest("/big", 1,
                 WebRequestDoneCallback::FromLambda([](DazazEngine::Networking::DazazWebRequest*)
                                                    { Events().push_back("done"); }),
                 LoaderTextCallback::FromLambda([](String* text) { Events().push_back("error:" + U(text)); }), 95);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"error:Cannot fetch " + m_Server.Url("/big") + ": Unable to write data"}));
    EXPECT_EQ(log.CountMessages("(1000 bytes) is longer than the limit of 95 bytes", kLogTypeError), 1);
}

// A coded body is held to the fetch's limit as it decodes: one that decodes
// past it fails though it arrives in fewer bytes, and one whose coded form
// (its Content-Length) is the longer comes through whole.
TEST_F(AssetLoaderFetchTest, ACodedBodyIsHeldToTheFetchsLimitAsItDecodes)
{
    std::string noise;
    for (uint32_t i = 0, x = 12345; i < 90; ++i)
        noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    const struct
    {
        const char* path;
        std::string content;
        bool gzip;
        std::string expected;
    } cases[] = {
        {"/inflates", std::string(1000, 'b'), true, "error"},
        {"/incompressible", noise, false, "done:" + noise},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        LoopbackHttpReply reply;
        reply.headers.push_back({"Content-Encoding", c.gzip ? "gzip" : "deflate"});
        reply.body = http_content_coding::Encode(c.content, c.gzip);
        ASSERT_EQ(reply.body.size() > 95, c.content.size() <= 95);
        m_Server.Route(c.path, reply);
        LogCapture log;
        Events().clear();
        StartRequest(c.path, 1,
                     WebRequestDoneCallback::FromLambda(
                         [](DazazEngine::Networking::DazazWebRequest* request)
                         {
                             System::ArrayOf<uint8_t>* data = request->get_downloadHandler()->get_data();
                             Events().push_back("done:" +
                                                (data != nullptr
                                                     ? std::string(data->Data(), data->Data() + data->get_Length())
                                                     : std::string()));
                         }),
                     LoaderTextCallback::FromLambda([](String*) { Events().push_back("error"); }), 95);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Events(), std::vector<std::string>{c.expected});
        EXPECT_EQ(log.CountMessages("The body of " + m_Server.Url(c.path) + " is longer than the limit of 95 bytes",
                                    kLogTypeError),
                  c.expected == "error" ? 1 : 0);
    }
}

// A body in a coding the client cannot decode is a failed fetch: the web
// request's error is the decoding one, a line names the coding, and the
// coded bytes are never handed over as the content.
TEST_F(AssetLoaderFetchTest, ABodyInACodingTheClientCannotDecodeIsAFailedFetch)
{
    LoopbackHttpReply reply;
    reply.headers.push_back({"Content-Encoding", "compress"});
    reply.body = "\x1f\x9d\x90 not decodable";
    m_Server.Route("/compress", reply);
    LogCapture log;
    StartRequest("/compress", 1,
                 WebRequestDoneCallback::FromLambda([](DazazEngine::Networking::DazazWebRequest*)
                                                    { Events().push_back("done"); }),
                 LoaderTextCallback::FromLambda([](String* text) { Events().push_back("error:" + U(text)); }));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Events(), (std::vector<std::string>{"error:Cannot fetch " + m_Server.Url("/compress") +
                                                  ": Unrecognized content-encoding"}));
    EXPECT_EQ(log.CountMessages("The body of " + m_Server.Url("/compress") +
                                    " in content coding 'compress' cannot be decoded.",
                                kLogTypeWarning),
              1);
}

// Reading what arrived may run out of memory (an index that inflates to
// gigabytes): the fetch reports it as its failure instead of ending the
// process from the coroutine.
TEST_F(AssetLoaderFetchTest, RunningOutOfMemoryOnTheFetchedBytesIsReportedAsTheFetchsFailure)
{
    m_Server.Route("/index", "compressed index");
    for (bool www : {false, true})
    {
        Events().clear();
        auto* onError = LoaderTextCallback::FromLambda([](String* text) { Events().push_back("error:" + U(text)); });
        if (www)
            AssetLoader::WebFetch(m_Loader, S(m_Server.Url("/index")),
                                  WwwDoneCallback::FromLambda([](DazazEngine::WWW*) { throw std::bad_alloc(); }),
                                  onError, 1, 0.0f);
        else
        {
            StartRequest("/index", 1,
                         WebRequestDoneCallback::FromLambda([](DazazEngine::Networking::DazazWebRequest*)
                                                            { throw std::bad_alloc(); }),
                         onError);
        }
        ASSERT_TRUE(Settled()) << www;
        EXPECT_EQ(Events(), (std::vector<std::string>{"error:Cannot fetch " + m_Server.Url("/index") +
                                                      ": out of memory while reading it"}))
            << www;
    }
}

TEST_F(AssetLoaderFetchTest, NoAttemptsRequestNothing)
{
    m_Server.Route("/version", "{}");
    Fetch("/version", 0);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(0, m_Server.RequestCount());
}

// A retrying fetch ended from outside while it waits, for the answer or for
// the pause before the next attempt, lets go of its transfer at once (not
// when the collector gets to it), and nothing more is asked or reported:
// the web request's routine and the WWW's. (A stop by handle cancels no
// download wait: a WWW waiting for its answer is let go when that ends.)
void* NativeOf(DazazEngine::Networking::DazazWebRequest* request)
{
    return request->nativeHandle.m_value;
}
void* NativeOf(DazazEngine::WWW* www)
{
    return www->m_Ptr.m_value;
}

TEST_F(AssetLoaderFetchTest, ARetryingFetchStoppedWhileItWaitsDisposesItsTransfer)
{
    m_Server.Handle("/slow",
                    [](const LoopbackHttpRequest&)
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                        LoopbackHttpReply reply;
                        reply.body = "late";
                        return reply;
                    });
    LoopbackHttpReply page;
    page.status = 503;
    m_Server.Route("/down", page);
    struct Case
    {
        const char* path;
        int32_t waitingState; // 1 for the answer, 2 for the pause
        bool stopAll;         // as when the behaviour is destroyed or deactivated
        bool www;
    } cases[] = {{"/slow", 1, false, false}, {"/down", 2, false, false}, {"/slow", 1, true, false},
                 {"/down", 2, true, false},  {"/down", 2, false, true},  {"/slow", 1, true, true},
                 {"/down", 2, true, true}};
    auto stopWhileWaiting = [&](auto* routine, const Case& c)
    {
        routine->url = S(m_Server.Url(c.path));
        routine->maxAttempts = 3;
        routine->retryDelay = 60.0f;
        routine->onError = LoaderTextCallback::FromLambda([](String*) { Events().push_back("error"); });
        const int before = m_Server.RequestCount();
        DazazEngine::Coroutine* handle = m_Loader->StartRoutine(routine);
        ASSERT_TRUE(
            RunUntil([&] { return routine->state == c.waitingState && m_Server.RequestCount() > before; }, 3000));
        auto* transfer = routine->transfer;
        ASSERT_NE(nullptr, transfer);
        ASSERT_NE(nullptr, NativeOf(transfer));
        const int requests = m_Server.RequestCount();
        if (c.stopAll)
            m_Loader->StopAllCoroutines();
        else
            m_Loader->MonoBehaviourStopCoroutineHandle(handle);
        EXPECT_EQ(nullptr, routine->transfer);
        EXPECT_EQ(nullptr, NativeOf(transfer));
        for (int i = 0; i < 20; ++i)
            Frame();
        EXPECT_EQ(3, routine->state);
        EXPECT_EQ(requests, m_Server.RequestCount());
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.www ? "WWW " : "web request ") + c.path + (c.stopAll ? ", all stopped" : ""));
        Events().clear();
        if (c.www)
        {
            auto* routine = ro2ded::New<RetryingWwwRoutine>();
            routine->onDone = WwwDoneCallback::FromLambda([](DazazEngine::WWW*) { Events().push_back("done"); });
            stopWhileWaiting(routine, c);
        }
        else
        {
            auto* routine = ro2ded::New<RetryingRequestRoutine>();
            routine->onDone = WebRequestDoneCallback::FromLambda([](DazazEngine::Networking::DazazWebRequest*)
                                                                 { Events().push_back("done"); });
            stopWhileWaiting(routine, c);
        }
        EXPECT_TRUE(Events().empty());
    }
}

// On the local network a requested bundle waiting for the background download
// is fetched with its waiting dependency, one transfer at a time and once
// each, and the waiting requests are then served.
TEST_F(AssetLoaderFetchTest, ARequestedBackgroundBundleIsFetchedOnceThenServed)
{
    BundleEntry* later = AddBundle("later", {"laterdep"});
    BundleEntry* dependency = AddBundle("laterdep");
    static std::atomic<int> inFlight{0};
    static std::atomic<int> most{0};
    inFlight = 0;
    most = 0;
    for (BundleEntry* entry : {later, dependency})
    {
        const std::string path = U(m_Loader->EntryPath(entry));
        const std::vector<uint8_t> bytes = bundle_test::ReadBytes(path);
        std::filesystem::remove(path);
        LoopbackHttpReply reply;
        reply.body.assign(bytes.begin(), bytes.end());
        m_Server.Handle("/" + U(entry->name) + "_3",
                        [reply](const LoopbackHttpRequest&)
                        {
                            most = std::max(most.load(), ++inFlight);
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                            --inFlight;
                            return reply;
                        });
        m_Loader->backgroundList =
            m_Loader->backgroundList != nullptr ? m_Loader->backgroundList : ro2ded::New<BackgroundDownloadList>();
        m_Loader->backgroundList->items->set_Item(entry->name, S(""));
    }
    m_Loader->serverUrl = S(m_Server.Url(""));
    m_Loader->index->hasBackgroundPart = true;
    AssetLoader::persistentRootOverride = S(m_Folder.path());
    m_Loader->BuildBackgroundQueue();
    m_Loader->LoadAssetAsyncFromBundle(S("later"), S("hero"), Loaded("one"), Failed("one"), nullptr, 0.0f);
    m_Loader->LoadAssetAsyncFromBundle(S("later"), S("hero"), Loaded("two"), Failed("two"), nullptr, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return Events().size() == 2; }, 3000));
    AssetLoader::persistentRootOverride = nullptr;
    EXPECT_EQ((std::vector<std::string>{"one:Hero", "two:Hero"}), Events());
    EXPECT_EQ(2, m_Server.RequestCount());
    EXPECT_EQ(1, most.load());
    EXPECT_FALSE(m_Loader->IsWaitingForDownload(S("later")));
    EXPECT_EQ((std::vector<std::string>{"later"}), DependentsOf("laterdep"));
}

// Loader event handlers that throw (a broken script) are logged: the fetch on
// request still runs and its bundle is handed to the waiting request, and an
// unpacked archive still lets the background walk end.
TEST_F(AssetLoaderFetchTest, AThrowingProgressHandlerStillLetsTheRequestedBundleLoad)
{
    BundleEntry* entry = AddBundle("later");
    const std::string path = U(m_Loader->EntryPath(entry));
    const std::vector<uint8_t> bytes = bundle_test::ReadBytes(path);
    std::filesystem::remove(path);
    ListForBackground(entry, "/later_3", bytes);
    m_Loader->add_BackgroundProgress(
        LoaderDoneCallback::FromLambda([] { ro2ded::RaiseInvalidOperationException("progress broke"); }));
    m_Loader->add_DownloadNowStarted(
        LoaderDoneCallback::FromLambda([] { ro2ded::RaiseInvalidOperationException("start broke"); }));
    LogCapture log;
    m_Loader->LoadAssetAsyncFromBundle(S("later"), S("hero"), Loaded("one"), Failed("one"), nullptr, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return !Events().empty(); }, 3000));
    AssetLoader::persistentRootOverride = nullptr;
    EXPECT_EQ((std::vector<std::string>{"one:Hero"}), Events());
    EXPECT_EQ(1, log.CountMessages("progress broke", kLogTypeException));
    EXPECT_EQ(1, log.CountMessages("start broke", kLogTypeException));
    EXPECT_FALSE(m_Loader->backgroundNames->Contains(S("later")));

    const std::vector<uint8_t> zip = TestZipBytes(m_Folder.path() + "/scratch.zip", {{"inner.txt", "unpacked"}});
    BundleEntry* archive = AddBundle("pack/archive", {}, false);
    archive->kind = BundleEntry::kZipArchive;
    LoopbackHttpReply zipReply;
    zipReply.body.assign(zip.begin(), zip.end());
    m_Server.Route("/pack/archive_3.zip", zipReply);
    m_Loader->backgroundList->items->set_Item(archive->name, S(""));
    AssetLoader::persistentRootOverride = S(m_Folder.path());
    ASSERT_TRUE(m_Loader->StartBackgroundDownload());
    ASSERT_TRUE(RunUntil([&] { return !m_Loader->get_backgroundRunning(); }, 3000));
    AssetLoader::persistentRootOverride = nullptr;
    EXPECT_FALSE(m_Loader->IsWaitingForDownload(archive->name));
    EXPECT_EQ(2, log.CountMessages("progress broke", kLogTypeException));
}

// A request always hears back about a bundle waiting for the background
// download: one the background walk has in hand is served once that fetch
// ends (not fetched twice); one the network policy may not fetch now fails at
// once, and a request after the policy allows it is fetched and served.
TEST_F(AssetLoaderFetchTest, ARequestForABackgroundBundleIsAnsweredWhateverHoldsItsFetch)
{
    m_Loader->backgroundList = ro2ded::New<BackgroundDownloadList>();
    for (const char* name : {"walked", "held"})
    {
        BundleEntry* entry = AddBundle(name);
        const std::string path = U(m_Loader->EntryPath(entry));
        const std::vector<uint8_t> bytes = bundle_test::ReadBytes(path);
        std::filesystem::remove(path);
        LoopbackHttpReply reply;
        reply.body.assign(bytes.begin(), bytes.end());
        m_Server.Handle("/" + U(entry->name) + "_3",
                        [reply](const LoopbackHttpRequest&)
                        {
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                            return reply;
                        });
        m_Loader->backgroundList->items->set_Item(entry->name, S(""));
    }
    m_Loader->serverUrl = S(m_Server.Url(""));
    m_Loader->index->hasBackgroundPart = true;
    AssetLoader::persistentRootOverride = S(m_Folder.path());
    m_Loader->BuildBackgroundQueue();

    m_Loader->backgroundMode = 0;
    LogCapture log;
    m_Loader->LoadAssetAsyncFromBundle(S("held"), S("hero"), Loaded("refused"), Failed("refused"), nullptr, 0.0f);
    EXPECT_EQ((std::vector<std::string>{"refused:failed"}), Events());
    EXPECT_EQ(1, log.CountMessages("held waits for the background download", kLogTypeError));
    EXPECT_EQ(0, m_Server.RequestCount());

    m_Loader->backgroundMode = 2;
    Events().clear();
    ASSERT_TRUE(m_Loader->StartBackgroundDownload());
    ASSERT_TRUE(m_Loader->backgroundNames->Contains(S("walked")));
    m_Loader->LoadAssetAsyncFromBundle(S("walked"), S("hero"), Loaded("walked"), Failed("walked"), nullptr, 0.0f);
    m_Loader->LoadAssetAsyncFromBundle(S("held"), S("hero"), Loaded("held"), Failed("held"), nullptr, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return Events().size() == 2; }, 3000));
    AssetLoader::persistentRootOverride = nullptr;
    std::vector<std::string> events = Events();
    std::sort(events.begin(), events.end());
    EXPECT_EQ((std::vector<std::string>{"held:Hero", "walked:Hero"}), events);
    EXPECT_EQ(2, m_Server.RequestCount());
    EXPECT_FALSE(m_Loader->IsWaitingForDownload(S("walked")));
    EXPECT_FALSE(m_Loader->IsWaitingForDownload(S("held")));
}

// The background download fetches an archive by its archive name, as the
// update download does, and unpacks it into the folder of its name.
TEST_F(AssetLoaderFetchTest, TheBackgroundDownloadFetchesAnArchiveByItsArchiveName)
{
    const std::vector<uint8_t> zip = TestZipBytes(m_Folder.path() + "/scratch.zip", {{"inner.txt", "unpacked"}});
    BundleEntry* entry = AddBundle("pack/later", {}, false);
    entry->kind = BundleEntry::kZipArchive;
    entry->size = static_cast<int64_t>(zip.size());
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(zip.size()));
    std::copy(zip.begin(), zip.end(), bytes->Data());
    entry->hash = System::Security::Cryptography::MD5::HexDigest(bytes);
    ListForBackground(entry, "/pack/later_3.zip", zip);
    ASSERT_TRUE(m_Loader->StartBackgroundDownload());
    const std::string unpacked = m_Folder.path() + "/download/pack/inner.txt";
    ASSERT_TRUE(RunUntil([&] { return !m_Loader->IsWaitingForDownload(S("pack/later")); }, 3000));
    AssetLoader::persistentRootOverride = nullptr;
    std::ifstream in(unpacked);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "unpacked");
    EXPECT_EQ(1, m_Server.RequestCount());
}

// An archive from the background download that does not unpack, or whose
// bytes do not match the index's digest, leaves the walk with a line and
// puts nothing in the download folder; the walk still ends.
TEST_F(AssetLoaderFetchTest, ABackgroundArchiveThatDoesNotUnpackOrMatchIsDroppedWithALine)
{
    const std::vector<uint8_t> zip = TestZipBytes(m_Folder.path() + "/scratch.zip", {{"inner.txt", "unpacked"}});
    const struct
    {
        const char* name;
        std::vector<uint8_t> body;
        const char* hash;
        const char* line;
    } cases[] = {
        {"pack/broken", std::vector<uint8_t>{'n', 'o', 't', ' ', 'z', 'i', 'p'}, "", "unpacking"},
        {"pack/altered", zip, "00000000000000000000000000000000", "has the digest"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BundleEntry* entry = AddBundle(c.name, {}, false);
        entry->kind = BundleEntry::kZipArchive;
        entry->size = static_cast<int64_t>(c.body.size());
        entry->hash = S(c.hash);
        ListForBackground(entry, "/" + std::string(c.name) + "_3.zip", c.body);
        LogCapture log;
        ASSERT_TRUE(m_Loader->StartBackgroundDownload());
        ASSERT_TRUE(RunUntil([&] { return !m_Loader->get_backgroundRunning(); }, 3000));
        AssetLoader::persistentRootOverride = nullptr;
        EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeError));
        EXPECT_FALSE(m_Loader->backgroundNames->Contains(entry->name));
        EXPECT_FALSE(std::filesystem::exists(m_Folder.path() + "/download/pack/inner.txt"));
    }
}

// A bundle fetched on request has the same bounds as the retrying fetches:
// a server that never answers fails it after its time-out, a body larger
// than the index says is refused; either way the request fails with a line.
TEST_F(AssetLoaderFetchTest, ARequestedBundleWhoseDownloadNeverEndsFailsWithALine)
{
    struct Case
    {
        bool silent;
        const char* line;
    } cases[] = {{true, "failed: no data for 15 s"}, {false, "failed: Unable to write data"}};
    TransferWatch::clockSeconds = &WatchClock;
    for (const Case& c : cases)
    {
        Events().clear();
        const std::string name = c.silent ? "silent" : "oversized";
        BundleEntry* entry = AddBundle(name);
        const std::string path = U(m_Loader->EntryPath(entry));
        entry->size = static_cast<int64_t>(std::filesystem::file_size(path));
        std::filesystem::remove(path);
        LoopbackHttpReply reply;
        reply.silent = c.silent;
        reply.body = std::string(static_cast<size_t>(entry->size) + 1, 'x');
        m_Server.Route("/" + name + "_3", reply);
        m_Loader->backgroundList =
            m_Loader->backgroundList != nullptr ? m_Loader->backgroundList : ro2ded::New<BackgroundDownloadList>();
        m_Loader->backgroundList->items->set_Item(entry->name, S(""));
        m_Loader->serverUrl = S(m_Server.Url(""));
        m_Loader->index->hasBackgroundPart = true;
        AssetLoader::persistentRootOverride = S(m_Folder.path());
        m_Loader->BuildBackgroundQueue();
        LogCapture log;
        m_Loader->LoadAssetAsyncFromBundle(S(name), S("hero"), Loaded("one"), Failed("one"), nullptr, 0.0f);
        for (int frame = 0; frame < 200 && Events().empty(); ++frame)
        {
            gWatchClock += 1.0;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        AssetLoader::persistentRootOverride = nullptr;
        EXPECT_EQ((std::vector<std::string>{"one:failed"}), Events()) << name;
        EXPECT_EQ(1, log.CountMessages("AssetLoader: the download of " + m_Server.Url("/" + name + "_3") + " " + c.line,
                                       kLogTypeError))
            << name;
    }
    TransferWatch::clockSeconds = nullptr;
}

// A streamed scene bundle named "scene/level" holding the scene "Level"
// (roots "Root" and "Other"), built in folder.
std::vector<uint8_t> LevelSceneBundle(const std::string& folder)
{
    const std::string level = folder + "/level";
    if (!scene_test::WriteLevelFile(level, {{"Root", -1}, {"Other", -1}}))
    {
        ADD_FAILURE() << "the level file was not written";
        return {};
    }
    PreloadData* preload = static_cast<PreloadData*>(
        Object::CreateByType(PreloadData::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    ::AssetBundle* table = static_cast<::AssetBundle*>(
        Object::CreateByType(::AssetBundle::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    table->SetName("scene/level");
    table->m_AssetBundleName.Assign("scene/level", kMemString);
    table->m_IsStreamedSceneAssetBundle = true;
    table->m_Container.emplace(core::string("assets/Level.dazaz"), AssetInfo());
    const std::string shared = folder + "/shared";
    const bool written = WriteObjectsToFile(core::string(shared.c_str()), {{1, preload}, {2, table}});
    Object::Delete(preload);
    Object::Delete(table);
    if (!written)
    {
        ADD_FAILURE() << "the shared file was not written";
        return {};
    }
    std::vector<uint8_t> stream = bundle_test::ReadBytes(shared);
    const size_t sharedSize = stream.size();
    const std::vector<uint8_t> levelBytes = bundle_test::ReadBytes(level);
    stream.insert(stream.end(), levelBytes.begin(), levelBytes.end());
    archive_test::Builder builder;
    builder.Block(archive_test::kLz4, stream)
        .Node("BuildPlayer-Level.sharedAssets", 0, sharedSize)
        .Node("BuildPlayer-Level", sharedSize, levelBytes.size());
    return builder.Build();
}

// A scene bundle listed for the background download is fetched first, then
// its scene loads additively; the loading priority is as it was before.
TEST_F(AssetLoaderFetchTest, ASceneBundleWaitingForDownloadIsFetchedThenItsSceneLoads)
{
    const std::vector<uint8_t> archive = LevelSceneBundle(m_Folder.path());
    BundleEntry* entry = AddBundle("scene/level", {}, false);
    ListForBackground(entry, "/scene/level_3", archive);
    DazazEngine::Application::set_backgroundLoadingPriority(1);
    auto* onDone = LoaderDoneCallback::FromLambda([] { Events().push_back("done"); });
    m_Loader->LoadScene(S("Level"), 1, onDone, nullptr, Failed("scene"));
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }, 3000));
    AssetLoader::persistentRootOverride = nullptr;
    EXPECT_EQ((std::vector<std::string>{"done"}), Events());
    EXPECT_EQ(1, m_Server.RequestCount());
    EXPECT_FALSE(m_Loader->IsWaitingForDownload(entry->name));
    EXPECT_EQ(1, DazazEngine::Application::get_backgroundLoadingPriority());
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    DazazScene* scene = scenes.GetSceneAt(scenes.GetSceneCount() - 1);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ((std::vector<std::string>{"Root", "Other"}), scene_test::RootNames(*scene));
    dynamic_array<Transform*> roots(kMemTempAlloc);
    scene->GetRoots(roots);
    for (Transform* root : roots)
        DestroyGameObjectHierarchy(root->GetGameObject());
}

// A scene bundle that does not hold the scene asked for fails the load: the
// error is logged, onFailed is called once, the loading priority is back and
// the bundle is unloaded (it loads again for its own scene).
TEST_F(AssetLoaderFetchTest, ASceneBundleWithoutTheSceneFailsTheLoadAndLetsTheBundleGo)
{
    const std::vector<uint8_t> archive = LevelSceneBundle(m_Folder.path());
    for (const char* name : {"scene/elsewhere", "scene/level"})
    {
        BundleEntry* entry = AddBundle(name, {}, false);
        const std::string path = U(m_Loader->EntryPath(entry));
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        bundle_test::WriteBytes(path, archive);
    }
    DazazEngine::Application::set_backgroundLoadingPriority(1);
    auto* onDone = LoaderDoneCallback::FromLambda([] { Events().push_back("done"); });
    {
        LogCapture log;
        m_Loader->LoadScene(S("Elsewhere"), 1, onDone, nullptr, Failed("scene"));
        ASSERT_TRUE(RunUntil([] { return !Events().empty(); }, 3000));
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ((std::vector<std::string>{"scene:failed"}), Events());
        EXPECT_EQ(1, log.CountMessages("scene/elsewhere holds no scene of that name", kLogTypeError));
    }
    EXPECT_EQ(1, DazazEngine::Application::get_backgroundLoadingPriority());
    Events().clear();
    m_Loader->LoadScene(S("Level"), 1, onDone, nullptr, Failed("level"));
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }, 3000));
    EXPECT_EQ((std::vector<std::string>{"done"}), Events());
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    DazazScene* scene = scenes.GetSceneAt(scenes.GetSceneCount() - 1);
    ASSERT_NE(nullptr, scene);
    dynamic_array<Transform*> roots(kMemTempAlloc);
    scene->GetRoots(roots);
    for (Transform* root : roots)
        DestroyGameObjectHierarchy(root->GetGameObject());
}

// The background download walks the list one transfer at a time; a file that
// fails stays listed for a later pass, and the routine ends with the pass.
TEST_F(AssetLoaderFetchTest, TheBackgroundDownloadFetchesTheListOneAtATime)
{
    static std::atomic<int> inFlight{0};
    static std::atomic<int> most{0};
    inFlight = 0;
    most = 0;
    m_Loader->backgroundList = ro2ded::New<BackgroundDownloadList>();
    for (const char* name : {"bg/a", "bg/b", "bg/c"})
    {
        BundleEntry* entry = AddBundle(name, {}, false);
        entry->size = 100;
        m_Loader->backgroundList->items->set_Item(entry->name, S(""));
        LoopbackHttpReply reply;
        reply.body = std::string("bytes of ") + name;
        if (std::string(name) == "bg/b")
            reply.status = 500;
        m_Server.Handle(std::string("/") + name + "_3",
                        [reply](const LoopbackHttpRequest&)
                        {
                            most = std::max(most.load(), ++inFlight);
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                            --inFlight;
                            return reply;
                        });
    }
    m_Loader->serverUrl = S(m_Server.Url(""));
    m_Loader->index->hasBackgroundPart = true;
    AssetLoader::persistentRootOverride = S(m_Folder.path());
    m_Loader->BuildBackgroundQueue();
    LogCapture log;
    EXPECT_TRUE(m_Loader->StartBackgroundDownload());
    EXPECT_FALSE(m_Loader->StartBackgroundDownload());
    ASSERT_TRUE(RunUntil([&] { return !m_Loader->get_backgroundRunning(); }, 3000));
    AssetLoader::persistentRootOverride = nullptr;
    EXPECT_EQ(3, m_Server.RequestCount());
    EXPECT_EQ(1, most.load());
    EXPECT_EQ(1, m_Loader->backgroundList->items->get_Count());
    EXPECT_TRUE(m_Loader->IsWaitingForDownload(S("bg/b")));
    EXPECT_EQ(100, m_Loader->get_backgroundRemainingBytes());
    EXPECT_FALSE(m_Loader->StopBackgroundDownload());
}

// ---- Idle prefab pools ----

TEST_F(AssetLoaderTest, IdlePrefabPoolsAreReleasedUnlessInUseOrNeverIdle)
{
    AddBundle("fx/spark");
    AddBundle("fx/smoke");
    AddBundle("fx/fire");
    AddBundle("fx/rain");
    for (const char* name : {"fx/spark", "fx/smoke", "fx/fire", "fx/rain"})
        ASSERT_NE(nullptr, m_Loader->LoadAssetFromBundle(S(name), S("hero"), nullptr));
    auto* spawnPool = ro2ded::New<SpawnPool>();
    auto pool = [&](const char* bundle, float idleSince)
    {
        auto* made = ro2ded::New<PrefabPool>(nullptr, S(bundle), S("pool"));
        made->idleSince = idleSince;
        made->owner = spawnPool;
        spawnPool->prefabPoolList->Add(made);
        m_Loader->GetLoadedBundle(S(bundle))->AddHolder(S("pool"));
        return made;
    };
    // The real time is 0 here: a pool idle since -100 s has been idle long.
    pool("fx/spark", -100.0f);
    pool("fx/smoke", -100.0f);
    PrefabPool* busy = pool("fx/fire", -100.0f);
    busy->spawnedInstances->Add(m_Loader->get_transform());
    pool("fx/rain", 0.0f);
    // Scripts reach the release through the loader's class record.
    const ro2ded::MethodInfo* release = ro2ded::FindMethod(ro2ded::ClassOf<AssetLoader>(), "ReleaseIdlePrefabPools", 4);
    ASSERT_NE(nullptr, release);
    Ro2DedObject* args[] = {spawnPool, ro2ded::Box(false), ro2ded::Box(false), ro2ded::Box(10.0f)};
    Ro2DedObject* exception = nullptr;
    ro2ded::RuntimeInvoke(release, nullptr, args, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_EQ(2, spawnPool->prefabPoolList->get_Count());
    EXPECT_EQ("fx/fire", U(spawnPool->prefabPoolList->get_Item(0)->bundleName));
    EXPECT_EQ("fx/rain", U(spawnPool->prefabPoolList->get_Item(1)->bundleName));
    EXPECT_FALSE(IsLoaded("fx/spark"));
    EXPECT_FALSE(IsLoaded("fx/smoke"));
    EXPECT_TRUE(IsLoaded("fx/fire"));
    EXPECT_TRUE(IsLoaded("fx/rain"));
}

TEST_F(AssetLoaderTest, StatusTextsAreLoggedAndPassedOnWhenAsked)
{
    LogCapture log;
    m_Loader->ReportStatus(S("checking versions"));
    EXPECT_EQ(1, log.CountMessages("checking versions", kLogTypeLog));
    m_Loader->onStatus = LoaderTextCallback::FromLambda([](String* text) { Events().push_back(U(text)); });
    m_Loader->ReportStatus(S("downloading"));
    EXPECT_EQ((std::vector<std::string>{"downloading"}), Events());
}

TEST_F(AssetLoaderTest, PreloadLoadsFlaggedBundlesAfterTheirDependenciesAndFillsTheShaderTable)
{
    DazazEngine::PlayerPrefs::DeleteKey(S(PreloadRoutine::kLaunchedKey));
    AddBundle("common");
    AddBundle("ui", {"common"})->preload = true;
    AddBundle("hud", {"common"})->preload = true;
    AddBundle("later");
    AddBundle(PreloadRoutine::kShaderBundle)->preload = true;
    m_Loader->onStatus = LoaderTextCallback::FromLambda([](String* text) { Events().push_back(U(text)); });
    static bool done = false;
    done = false;
    m_Loader->StartPreload(LoaderDoneCallback::FromLambda([] { done = true; }));
    ASSERT_TRUE(RunUntil([] { return done; }));
    for (const char* name : {"common", "ui", "hud", PreloadRoutine::kShaderBundle})
        EXPECT_TRUE(IsLoaded(name)) << name;
    EXPECT_FALSE(IsLoaded("later"));
    // The shared dependency loads once but counts twice: five pops, 0 to 80 %.
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().front(), "Preparing the first start");
    EXPECT_EQ(std::count_if(Events().begin(), Events().end(), [](const std::string& e) { return e.back() == '%'; }), 5);
    EXPECT_EQ(Events().back(), "Content loaded");
    ASSERT_NE(m_Loader->shaderTable, nullptr);
    EXPECT_EQ(m_Loader->shaderTable->get_Count(), 0);

    // A second start shows the other label and writes nothing.
    Events().clear();
    done = false;
    for (const char* name : {"common", "ui", "hud", PreloadRoutine::kShaderBundle})
        m_Loader->GetLoadedBundle(S(name))->bundle->Unload(true);
    m_Loader->StartPreload(LoaderDoneCallback::FromLambda([] { done = true; }));
    ASSERT_TRUE(RunUntil([] { return done; }));
    EXPECT_EQ(Events().front(), "Loading");
    // Without bundle mode the callback runs at once.
    AssetLoader::bundleMode = 0;
    done = false;
    m_Loader->StartPreload(LoaderDoneCallback::FromLambda([] { done = true; }));
    EXPECT_TRUE(done);
    AssetLoader::bundleMode = 1;
}

// ---- The update download of an index difference ----

class UpdateDownloadTest : public AssetLoaderFetchTest
{
protected:
    void SetUp() override
    {
        AssetLoaderFetchTest::SetUp();
        m_Loader->index->revision = 1;
        m_Loader->serverUrl = S(m_Server.Url(""));
        m_Loader->onError =
            LoaderTextCallback::FromLambda([](String* text) { Events().push_back("error:" + U(text)); });
        m_Diff = ro2ded::New<BundleIndexDiff>();
        // Only this handle keeps the difference alive through the collections
        // a test starts: the fixture lives outside the collected heap.
        m_DiffHandle = ro2ded::GCHandleNew(m_Diff);
        m_Diff->oldRevision = 1;
        m_Diff->newRevision = 2;
        m_Diff->changed = ro2ded::New<System::Collections::Generic::List<BundleEntry*>>();
    }
    void TearDown() override
    {
        ro2ded::GCHandleFree(m_DiffHandle);
        AssetLoaderFetchTest::TearDown();
    }

    // A changed entry at revision 2 whose file the server holds.
    BundleEntry* Changed(const std::string& name, const std::string& body, int32_t kind = 2, bool withHash = true)
    {
        auto* entry = ro2ded::New<BundleEntry>();
        entry->name = S(name);
        entry->fileRevision = 2;
        entry->kind = kind;
        entry->size = static_cast<int64_t>(body.size());
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(body.size()));
        std::copy(body.begin(), body.end(), bytes->Data());
        entry->hash = withHash ? System::Security::Cryptography::MD5::HexDigest(bytes) : S("");
        m_Diff->changed->Add(entry);
        m_Diff->totalBytes += entry->size;
        return entry;
    }

    bool Apply()
    {
        m_Loader->ApplyIndexDiff(m_Diff, LoaderDoneCallback::FromLambda([] { Events().push_back("done"); }));
        return RunUntil([] { return !Events().empty(); }, 20000);
    }

    std::string Downloaded(const std::string& relative) { return m_Folder.path() + "/download/" + relative; }

    BundleIndexDiff* m_Diff = nullptr;
    uint32_t m_DiffHandle = 0;
};

TEST_F(UpdateDownloadTest, TenChangedFilesNeverHaveMoreThanFiveRequestsOpen)
{
    auto open = std::make_shared<std::atomic<int>>(0);
    auto most = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 10; ++i)
    {
        const std::string name = "b" + std::to_string(i);
        Changed(name, "body of " + name);
        m_Server.Handle("/" + name + "_2",
                        [open, most, name](const LoopbackHttpRequest&)
                        {
                            const int now = ++*open;
                            int seen = most->load();
                            while (now > seen && !most->compare_exchange_weak(seen, now))
                            {
                            }
                            std::this_thread::sleep_for(std::chrono::milliseconds(40));
                            --*open;
                            LoopbackHttpReply reply;
                            reply.body = "body of " + name;
                            return reply;
                        });
    }
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Events(), (std::vector<std::string>{"done"}));
    EXPECT_LE(most->load(), 5);
    EXPECT_GE(most->load(), 2);
    EXPECT_EQ(m_Server.RequestCount(), 10);
    EXPECT_EQ(m_Loader->index->revision, 2);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(std::filesystem::exists(Downloaded("b" + std::to_string(i) + "_2"))) << i;
}

// The server's body for a bundle the index lists smaller is refused as it
// arrives, on every attempt, and the update fails.
TEST_F(UpdateDownloadTest, ABodyLargerThanTheIndexSaysFailsTheUpdate)
{
    Changed("listed", std::string(95, 'l'), 2, false);
    m_Server.Route("/listed_2", std::string(100000, 'L'));
    LogCapture log;
    ASSERT_TRUE(Apply());
    ASSERT_TRUE(RunUntil([] { return Events().back() == "error:The update could not be installed."; }, 20000));
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "done"), 0);
    EXPECT_EQ(log.CountMessages("(100000 bytes) is longer than the limit of 95 bytes", kLogTypeError), 3);
    EXPECT_FALSE(std::filesystem::exists(Downloaded("listed_2")));
    EXPECT_EQ(m_Loader->index->revision, 1);
}

TEST_F(UpdateDownloadTest, ADigestMismatchFailsTheUpdateAndTheIndexKeepsItsRevision)
{
    BundleEntry* wrong = Changed("bad", "the real body");
    wrong->hash = S("00000000000000000000000000000000");
    m_Server.Route("/bad_2", "the real body");
    Changed("good", "fine");
    m_Server.Route("/good_2", "fine");
    ASSERT_TRUE(Apply());
    ASSERT_TRUE(RunUntil([] { return Events().back() == "error:The update could not be installed."; }, 20000));
    for (int i = 0; i < 20; ++i)
        Frame();
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "done"), 0);
    EXPECT_EQ(Events().back(), "error:The update could not be installed.");
    EXPECT_EQ(m_Loader->index->revision, 1);
    EXPECT_FALSE(std::filesystem::exists(Downloaded("bad_2")));
}

TEST_F(UpdateDownloadTest, AZipEntryUnpacksIntoTheFolderOfItsNameUnderTheDownloadFolder)
{
    const std::vector<uint8_t> zip = TestZipBytes(m_Folder.path() + "/scratch.zip", {{"inner/file.txt", "hello"}});
    Changed("pack/archive", std::string(zip.begin(), zip.end()), BundleEntry::kZipArchive);
    LoopbackHttpReply reply;
    reply.body.assign(zip.begin(), zip.end());
    m_Server.Route("/pack/archive_2.zip", reply);
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Events(), (std::vector<std::string>{"done"}));
    std::ifstream in(Downloaded("pack/inner/file.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "hello");
}

// A changed archive whose bytes match its digest but do not unpack fails
// the update with the unpacking line, instead of leaving it waiting for the
// archive; the next entry is still stored and the index keeps its revision.
TEST_F(UpdateDownloadTest, AZipEntryThatDoesNotUnpackFailsTheUpdateWithItsLine)
{
    const std::string body = "these bytes are no zip archive";
    Changed("pack/broken", body, BundleEntry::kZipArchive);
    m_Server.Route("/pack/broken_2.zip", body);
    Changed("good", "fine");
    m_Server.Route("/good_2", "fine");
    ASSERT_TRUE(Apply());
    ASSERT_TRUE(RunUntil([] { return Events().back() == "error:The update could not be installed."; }, 20000));
    const std::string unpacking = "error:AssetLoader: unpacking " + m_Server.Url("/pack/broken_2.zip") + " failed";
    EXPECT_EQ(1, std::count_if(Events().begin(), Events().end(),
                               [&](const std::string& e) { return e.rfind(unpacking, 0) == 0; }))
        << ::testing::PrintToString(Events());
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "done"), 0);
    EXPECT_TRUE(std::filesystem::exists(Downloaded("good_2")));
    EXPECT_EQ(m_Loader->index->revision, 1);
}

// A changed bundle that the new index says ships in the package (inside a
// container of the packed table) is still fetched and stored by its own
// name and revision, where the loader then finds it.
TEST_F(UpdateDownloadTest, AChangedBundleThatShipsPackedIsFetchedAndStoredByItsOwnName)
{
    auto* table = ro2ded::New<PackedBundleTable>();
    auto* packed = ro2ded::New<PackedBundle>();
    packed->containerFile = S("data.pack");
    packed->offset = 64;
    table->bundles->set_Item(S("packed"), packed);
    PackedBundleTable::loaded = table;
    BundleEntry* entry = Changed("packed", "new body");
    entry->inPackage = true;
    m_Server.Route("/packed_2", "new body");
    ASSERT_TRUE(Apply());
    PackedBundleTable::loaded = nullptr;
    EXPECT_EQ(Events(), (std::vector<std::string>{"done"}));
    std::ifstream in(Downloaded("packed_2"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new body");
    EXPECT_FALSE(std::filesystem::exists(Downloaded("data.pack")));
    EXPECT_FALSE(entry->inPackage);
    EXPECT_EQ(U(m_Loader->EntryPath(entry)), Downloaded("packed_2"));
}

// A file that cannot be stored ends the update through the error path
// instead of leaving it waiting, and a name that would leave the download
// folder is refused before anything is written.
TEST_F(UpdateDownloadTest, FilesThatCannotBeStoredFailTheUpdateInsteadOfHangingIt)
{
    std::filesystem::create_directories(m_Folder.path() + "/download");
    std::ofstream(Downloaded("blocked")) << "a file where a folder should be";
    Changed("blocked/inside", "x");
    m_Server.Route("/blocked/inside_2", "x");
    Changed("../escaped", "y", 2, false);
    m_Server.Route("/../escaped_2", "y");
    ASSERT_TRUE(Apply());
    ASSERT_TRUE(RunUntil([] { return Events().back() == "error:The update could not be installed."; }, 20000));
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "done"), 0);
    EXPECT_EQ(Events().back(), "error:The update could not be installed.");
    EXPECT_FALSE(std::filesystem::exists(m_Folder.path() + "/escaped_2"));
    EXPECT_EQ(m_Loader->index->revision, 1);
}

// An update-started handler that throws (a broken script) is logged; the
// update still runs to its end.
TEST_F(UpdateDownloadTest, AThrowingUpdateStartedHandlerDoesNotStopTheUpdate)
{
    m_Loader->add_UpdateStarted(
        LoaderDoneCallback::FromLambda([] { ro2ded::RaiseInvalidOperationException("started broke"); }));
    Changed("fresh", "fresh body");
    m_Server.Route("/fresh_2", "fresh body");
    LogCapture log;
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Events(), (std::vector<std::string>{"done"}));
    EXPECT_EQ(1, log.CountMessages("started broke", kLogTypeException));
    EXPECT_EQ(m_Loader->index->revision, 2);
    EXPECT_FALSE(m_Loader->indexDirty);
}

TEST_F(UpdateDownloadTest, EntriesPresentAtTheirRevisionAreNotDownloaded)
{
    BundleEntry* local = AddBundle("here", {}, false);
    local->fileRevision = 2;
    std::filesystem::create_directories(m_Folder.path() + "/download");
    std::ofstream(Downloaded("here_2")) << "already";
    Changed("here", "already");
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Events(), (std::vector<std::string>{"done"}));
    EXPECT_EQ(m_Server.RequestCount(), 0);
    EXPECT_EQ(m_Loader->index->revision, 2);
}

TEST_F(UpdateDownloadTest, AnEntryOfTheBackgroundListIsLeftToTheBackgroundDownload)
{
    m_Loader->index->hasBackgroundPart = true;
    m_Loader->backgroundList = ro2ded::New<BackgroundDownloadList>();
    m_Loader->backgroundList->items->set_Item(S("later"), S("1"));
    AddBundle("later", {}, false)->fileRevision = 1;
    BundleEntry* fresh = Changed("later", "for later");
    ASSERT_TRUE(Apply());
    EXPECT_EQ(Events(), (std::vector<std::string>{"done"}));
    EXPECT_EQ(m_Server.RequestCount(), 0);
    EXPECT_EQ(m_Loader->index->GetEntry(S("later")), fresh);
    EXPECT_FALSE(std::filesystem::exists(Downloaded("later_2")));
}

// ---- The index check against the server's index ----

std::vector<DialogAction*>& CancelActions()
{
    static std::vector<DialogAction*> actions;
    return actions;
}

class IndexCheckTest : public UpdateDownloadTest
{
protected:
    void SetUp() override
    {
        UpdateDownloadTest::SetUp();
        CancelActions().clear();
        MessageBoxSeam::Current().Show = [](String*, DialogAction*, DialogAction* onCancel, int32_t, String*, String*)
        { CancelActions().push_back(onCancel); };
        m_Loader->onError = LoaderTextCallback::FromLambda(
            [](String* text) { Events().push_back(text == nullptr ? "error:null" : "error:" + U(text)); });
        m_Loader->index->runVersion = 1;
        ServeIndex(RemoteIndex(2));
        m_Server.Route("/fresh_2", "new content");
        m_Remote = ro2ded::New<VersionInfo>();
        // A test may replace the loader's remote version: this handle keeps
        // the fixture's own alive through the collections a test starts.
        m_RemoteHandle = ro2ded::GCHandleNew(m_Remote);
        m_Remote->versionNumber = 1;
        m_Remote->indexRevision = 2;
        m_Loader->remoteVersion = m_Remote;
    }
    void TearDown() override
    {
        MessageBoxSeam::Current() = MessageBoxSeam{};
        SCNetworkReachability::SetFlags(0x2);
        ro2ded::GCHandleFree(m_RemoteHandle);
        UpdateDownloadTest::TearDown();
    }

    bool Check()
    {
        return m_Loader->CheckIndexVersion(LoaderDoneCallback::FromLambda([] { Events().push_back("done"); }));
    }

    static std::string IndexPath()
    {
        return std::string(AssetLoader::kIndexPath) + U(BundleIndex::CompressedIndexFileNameOf(2));
    }
    // The server's index at a revision: one entry "fresh" at revision 2,
    // whose file the server holds.
    static BundleIndex* RemoteIndex(int64_t revision)
    {
        auto* remoteIndex = ro2ded::New<BundleIndex>();
        remoteIndex->revision = revision;
        auto* fresh = ro2ded::New<BundleEntry>();
        fresh->name = S("fresh");
        fresh->fileRevision = 2;
        const std::string body = "new content";
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(body.size()));
        std::copy(body.begin(), body.end(), bytes->Data());
        fresh->hash = System::Security::Cryptography::MD5::HexDigest(bytes);
        fresh->size = static_cast<int64_t>(body.size());
        remoteIndex->entries->set_Item(fresh->name, fresh);
        return remoteIndex;
    }
    // Serves the index as the one asked for, with this build's signature.
    void ServeIndex(BundleIndex* remoteIndex)
    {
        System::ArrayOf<uint8_t>* bytes = remoteIndex->ToBytes(true);
        LoopbackHttpReply reply;
        reply.body.assign(reinterpret_cast<const char*>(bytes->Data()), bytes->get_Length());
        m_Server.Route(IndexPath(), reply);
        m_IndexBytes = reply.body;
        RouteSignature(test_support::SignatureOf(m_IndexBytes, codesign::Signer::Build()));
    }
    void RouteSignature(const std::string& signature)
    {
        LoopbackHttpReply reply;
        reply.body = signature;
        m_Server.Route(IndexPath() + AssetLoader::kIndexSignatureSuffix, reply);
    }

    std::string m_IndexBytes;
    VersionInfo* m_Remote = nullptr;
    uint32_t m_RemoteHandle = 0;
};

TEST_F(IndexCheckTest, OnTheLocalNetworkTheUpdateStartsWithoutAsking)
{
    EXPECT_FALSE(Check());
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }, 20000));
    EXPECT_EQ(Events(), (std::vector<std::string>{"done"}));
    EXPECT_TRUE(CancelActions().empty());
    EXPECT_EQ(m_Loader->backgroundMode, 1);
    EXPECT_EQ(m_Loader->index->revision, 2);
    EXPECT_TRUE(std::filesystem::exists(Downloaded("fresh_2")));
}

// The fetched index decides by its digests which fetched bundles (and their
// scripts) are taken: without this build's signature of its bytes beside it
// it is not used, and the update fails with a line naming it; nothing is
// downloaded and the index stays as it was.
TEST_F(IndexCheckTest, AnIndexWithoutThisBuildsSignatureEndsInAFailedUpdate)
{
    const std::string good = test_support::SignatureOf(m_IndexBytes, codesign::Signer::Build());
    struct Case
    {
        const char* what;
        std::string signature;
        bool routed;
        std::string line; // the one error line, after "error:AssetLoader: "
    };
    std::string flipped = good;
    flipped[10] = char(flipped[10] ^ 0x04);
    const std::string refused = "the server's bundle index " + m_Server.Url(IndexPath()) +
                                " does not carry this build's signature; it is not used";
    const std::string signatureUrl = m_Server.Url(IndexPath()) + AssetLoader::kIndexSignatureSuffix;
    auto wrongLength = [&](size_t bytes)
    {
        return "the signature file " + signatureUrl + " of the server's bundle index holds " + std::to_string(bytes) +
               " bytes, not the 64 of a signature; the index is not used";
    };
    const Case cases[] = {
        {"another key's signature", test_support::SignatureOf(m_IndexBytes, codesign::Signer::Generate()), true,
         refused},
        {"the signature of other bytes", test_support::SignatureOf(m_IndexBytes + "x", codesign::Signer::Build()), true,
         refused},
        {"a byte of the signature changed", flipped, true, refused},
        {"half a signature", good.substr(0, 32), true, wrongLength(32)},
        {"an empty signature file", "", true, wrongLength(0)},
        {"two signatures", good + good, true, wrongLength(128)},
        {"no signature file", "", false,
         "the signature of the server's bundle index " + m_Server.Url(IndexPath()) +
             " could not be fetched, so the index is not used: Cannot fetch " + signatureUrl + ": "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Events().clear();
        m_Loader->failed = false;
        if (c.routed)
            RouteSignature(c.signature);
        else
        {
            // The server's own error page, longer than any signature.
            LoopbackHttpReply missing;
            missing.status = 404;
            missing.reason = "Not Found";
            missing.body = std::string(335, 'x');
            m_Server.Route(IndexPath() + AssetLoader::kIndexSignatureSuffix, missing);
        }
        LogCapture log;
        EXPECT_FALSE(Check());
        ASSERT_TRUE(RunUntil([] { return !Events().empty(); }, 20000));
        ASSERT_EQ(1u, Events().size());
        EXPECT_EQ(0u, Events()[0].find("error:AssetLoader: " + c.line)) << Events()[0];
        if (!c.routed)
        {
            EXPECT_NE(std::string::npos, Events()[0].find(": HTTP status 404")) << Events()[0];
        }
        EXPECT_EQ(0, log.CountMessages("is longer than the limit", kLogTypeError));
        EXPECT_TRUE(m_Loader->failed);
        EXPECT_EQ(m_Loader->index->revision, 1);
        EXPECT_EQ(m_Loader->index->GetEntry(S("fresh")), nullptr);
        EXPECT_FALSE(std::filesystem::exists(Downloaded("fresh_2")));
    }
}

// The index fetch's server answers 302 with an empty Location: every
// attempt ends as a redirect without a target (no line of a failed target
// computation), and after the third the update fails with the fetch's line.
TEST_F(IndexCheckTest, AnIndexRedirectedWithAnEmptyLocationFailsEachAttemptAsOneWithoutALocation)
{
    m_Server.Redirect(IndexPath(), 302, "");
    LogCapture log;
    EXPECT_FALSE(Check());
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }, 20000));
    ASSERT_EQ(1u, Events().size());
    EXPECT_EQ(0u, Events()[0].find("error:Cannot fetch " + m_Server.Url(IndexPath()) +
                                   ": "
                                   "Encountered invalid redirect (missing Location header?)"))
        << Events()[0];
    EXPECT_EQ(3, m_Server.RequestCount());
    EXPECT_EQ(2, log.CountMessages("retrying", kLogTypeLog));
    EXPECT_EQ(0, log.CountMessages("redirect failed", kLogTypeError));
    EXPECT_EQ(0, log.CountMessages("IndexOutOfRange", kLogTypeError));
    EXPECT_EQ(0, log.CountMessages("IndexOutOfRange", kLogTypeException));
    EXPECT_TRUE(m_Loader->failed);
    EXPECT_EQ(m_Loader->index->revision, 1);
}

// The signature proves where an index came from, not that it is the one
// asked for nor that its fields are sound: a signed index at another revision
// than the version record names, or with an entry whose size is below 0 or
// whose digest is not 32 hexadecimal digits, ends the update as a failure
// with a line naming both revisions or the entry and its field; nothing of it
// is used or saved.
TEST_F(IndexCheckTest, ASignedIndexAtAnotherRevisionOrWithAnUnsoundEntryEndsInAFailedUpdate)
{
    struct Case
    {
        const char* what;
        int64_t revision;
        int64_t size;
        std::string digest; // "-" keeps the right one
        std::string line;
    };
    const std::string named = "the server's bundle index gives the entry \"fresh\" the ";
    const Case cases[] = {
        {"an older revision", 1, 11, "-", "the server's bundle index has revision 1 where revision 2 was asked for"},
        {"a later revision", 3, 11, "-", "the server's bundle index has revision 3 where revision 2 was asked for"},
        {"a negative size", 2, -1, "-", named + "size -1"},
        {"an empty digest", 2, 11, "", named + "digest \"\", which is not 32 hexadecimal digits"},
        {"a short digest", 2, 11, std::string(31, 'a'),
         named + "digest \"" + std::string(31, 'a') + "\", which is not 32 hexadecimal digits"},
        {"a digest that is not hexadecimal", 2, 11, std::string(31, 'a') + "g",
         named + "digest \"" + std::string(31, 'a') + "g\", which is not 32 hexadecimal digits"},
    };
    m_Loader->SaveIndex(false);
    const std::string savedPath = U(AssetLoader::PersistentRoot()) + "/" + AssetLoader::kIndexFile;
    std::ifstream savedIn(savedPath, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(savedIn)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(saved.empty());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Events().clear();
        m_Loader->failed = false;
        BundleIndex* remote = RemoteIndex(c.revision);
        BundleEntry* fresh = remote->GetEntry(S("fresh"));
        fresh->size = c.size;
        if (c.digest != "-")
            fresh->hash = S(c.digest);
        ServeIndex(remote);
        EXPECT_FALSE(Check());
        ASSERT_TRUE(RunUntil([] { return !Events().empty(); }, 20000));
        EXPECT_EQ(Events(), (std::vector<std::string>{"error:AssetLoader: " + c.line + "; it is not used"}));
        EXPECT_TRUE(m_Loader->failed);
        EXPECT_EQ(m_Loader->index->revision, 1);
        EXPECT_EQ(m_Loader->index->GetEntry(S("fresh")), nullptr);
        EXPECT_FALSE(std::filesystem::exists(Downloaded("fresh_2")));
        std::ifstream after(savedPath, std::ios::binary);
        EXPECT_EQ(saved, std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()));
    }
}

TEST_F(IndexCheckTest, OffTheLocalNetworkDecliningAMandatoryUpdateReportsANullError)
{
    SCNetworkReachability::SetFlags(0x2 | 0x40000);
    struct Case
    {
        bool mandatory;
        const char* event;
    };
    for (const Case c : {Case{true, "error:null"}, Case{false, "done"}})
    {
        Events().clear();
        CancelActions().clear();
        m_Remote->mandatory = c.mandatory;
        EXPECT_FALSE(Check());
        ASSERT_TRUE(RunUntil([] { return !CancelActions().empty(); }, 20000));
        EXPECT_EQ(m_Loader->backgroundMode, 0);
        ASSERT_NE(CancelActions()[0], nullptr);
        CancelActions()[0]->Invoke();
        EXPECT_EQ(Events(), (std::vector<std::string>{c.event}));
        EXPECT_EQ(m_Loader->index->revision, 1);
    }
}

// ---- Package file updates ----

class PackageUpdateTest : public IndexCheckTest
{
protected:
    void SetUp() override
    {
        IndexCheckTest::SetUp();
        DeviceServices::platformSource = [] { return s_Platform; };
        AssetLoader::packageFolderOverride = S(m_Folder.path() + "/pkg");
        AssetLoader::stagingFolderOverride = S(m_Folder.path() + "/staging");
        m_Loader->packageManifest = ro2ded::New<PackageManifest>();
        m_Loader->packageManifest->packageRevision = 1;
        m_Loader->packageManifest->versionNumber = 1;
        m_Remote->packageRevision = 2;
        std::string files;
        for (int i = 0; i < 5; ++i)
        {
            const std::string name = "part" + std::to_string(i);
            auto* local = ro2ded::New<PackageFile>();
            local->name = S(name);
            local->fileVersion = S("1");
            m_Loader->packageManifest->files->set_Item(local->name, local);
            files += (i ? "," : "") + ("\"" + name + "\":{\"fileVersion\":\"2\",\"size\":100}");
            const std::string plain = "contents of " + name;
            auto* raw = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(plain.size()));
            std::copy(plain.begin(), plain.end(), raw->Data());
            System::ArrayOf<uint8_t>* packed = FileCompression::Compress(raw);
            LoopbackHttpReply reply;
            reply.body.assign(reinterpret_cast<const char*>(packed->Data()), packed->get_Length());
            m_Server.Route(std::string(AssetLoader::kPackagePath) + name + "%232.staged", reply);
        }
        files += ",\"brandnew\":{\"fileVersion\":\"1\",\"size\":5},\"../outside\":{\"fileVersion\":\"9\",\"size\":5}";
        m_Server.Route(std::string(AssetLoader::kPackagePath) + U(PackageManifest::FileNameOf(2)),
                       "{\"packageRevision\":2,\"versionNumber\":1,\"files\":{" + files + "}}");
        m_Loader->onStatus = LoaderTextCallback::FromLambda([](String* text) { Events().push_back(U(text)); });
    }
    void TearDown() override
    {
        DeviceServices::platformSource = nullptr;
        AssetLoader::packageFolderOverride = nullptr;
        AssetLoader::stagingFolderOverride = nullptr;
        IndexCheckTest::TearDown();
    }

    // The check runs as on Android; the download afterwards as on the
    // phone, whose free disk space the device services know.
    bool CheckPackages()
    {
        s_Platform = 11;
        const bool upToDate =
            m_Loader->CheckPackageVersion(LoaderDoneCallback::FromLambda([] { Events().push_back("done"); }));
        s_Platform = 8;
        return upToDate;
    }
    static inline int32_t s_Platform = 8;
    static bool Has(const std::string& event)
    {
        return std::find(Events().begin(), Events().end(), event) != Events().end();
    }
};

TEST_F(PackageUpdateTest, ChangedFilesAreStagedOneAfterAnotherThenInstalled)
{
    EXPECT_FALSE(CheckPackages());
    ASSERT_TRUE(RunUntil([] { return Has("done"); }, 20000)) << ::testing::PrintToString(Events());
    EXPECT_TRUE(Has("Downloading 500 B (0 of 5)") ||
                std::any_of(Events().begin(), Events().end(),
                            [](const std::string& e) { return e.find("(0 of 5)") != std::string::npos; }));
    EXPECT_TRUE(std::any_of(Events().begin(), Events().end(),
                            [](const std::string& e) { return e.find("(3 of 5)") != std::string::npos; }));
    std::ifstream in(m_Folder.path() + "/pkg/part3" + AssetLoader::kPackageSuffix);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "contents of part3");
    EXPECT_FALSE(std::filesystem::exists(m_Folder.path() + "/staging"));
    EXPECT_FALSE(std::filesystem::exists(m_Folder.path() + "/outside" + AssetLoader::kPackageSuffix));
    // The manifest and five files, one request each.
    EXPECT_EQ(m_Server.RequestCount(), 6);
}

TEST_F(PackageUpdateTest, AFileStagedByAnInterruptedRunIsNotFetchedAgainButInstalled)
{
    auto* staged = ro2ded::New<PackageFile>();
    staged->name = S("part1");
    staged->fileVersion = S("2");
    const std::string path = U(AssetLoader::StagedPath(staged));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string plain = "staged before";
    auto* raw = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(plain.size()));
    std::copy(plain.begin(), plain.end(), raw->Data());
    System::ArrayOf<uint8_t>* packed = FileCompression::Compress(raw);
    bundle_test::WriteBytes(path, std::vector<uint8_t>(packed->Data(), packed->Data() + packed->get_Length()));
    EXPECT_FALSE(CheckPackages());
    ASSERT_TRUE(RunUntil([] { return Has("done"); }, 20000)) << ::testing::PrintToString(Events());
    std::ifstream in(m_Folder.path() + "/pkg/part1" + AssetLoader::kPackageSuffix);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "staged before");
    // The manifest and the four other files.
    EXPECT_EQ(m_Server.RequestCount(), 5);
    for (const LoopbackHttpRequest& request : m_Server.Requests())
        EXPECT_EQ(request.target.find("part1"), std::string::npos) << request.target;
}

TEST_F(PackageUpdateTest, AFailedFileEndsTheStartUpWithoutCallingDone)
{
    m_Server.Route(std::string(AssetLoader::kPackagePath) + "part2%232.staged",
                   LoopbackHttpReply{404, "Not Found", {}, "gone"});
    EXPECT_FALSE(CheckPackages());
    ASSERT_TRUE(RunUntil(
        []
        {
            return std::any_of(Events().begin(), Events().end(),
                               [](const std::string& e) { return e.rfind("error:", 0) == 0; });
        },
        20000));
    // The walk goes on to its end, which clears the staging folder.
    const std::string staging = m_Folder.path() + "/staging";
    ASSERT_TRUE(RunUntil([&] { return !std::filesystem::exists(staging); }, 20000))
        << ::testing::PrintToString(Events());
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_FALSE(Has("done"));
    EXPECT_FALSE(std::filesystem::exists(m_Folder.path() + "/pkg/part0" + AssetLoader::kPackageSuffix));
}

// ---- The start-up content load from the package ----

class StartupLoadTest : public AssetLoaderTest
{
protected:
    void SetUp() override
    {
        AssetLoaderTest::SetUp();
        m_Loader->index = nullptr;
        const std::string streaming = m_Folder.path() + "/streaming";
        std::filesystem::create_directories(streaming);
        AssetLoader::streamingUrlOverride = S("file://" + streaming);
        AssetLoader::persistentRootOverride = S(m_Folder.path() + "/persist");
        auto* package = ro2ded::New<BundleIndex>();
        package->revision = 7;
        BundleIndex::Write(package, S(streaming + "/" + AssetLoader::kIndexFile), true);
        ro2ded::New<PackedBundleTable>()->Save(S(streaming + "/" + AssetLoader::kPackedTableFile));
    }
    void TearDown() override
    {
        AssetLoader::streamingUrlOverride = nullptr;
        AssetLoader::persistentRootOverride = nullptr;
        DeviceServices::platformSource = nullptr;
        AssetLoader::packageFolderOverride = nullptr;
        AssetLoader::stagingFolderOverride = nullptr;
        AssetLoaderTest::TearDown();
    }

    // The package's own index at revision 7 with its build figures.
    static BundleIndex* PackageIndex(bool withBackgroundPart)
    {
        auto* package = ro2ded::New<BundleIndex>();
        package->revision = 7;
        package->buildA = 3;
        package->stamp = 100;
        package->hasBackgroundPart = withBackgroundPart;
        return package;
    }

    void Init()
    {
        m_Loader->Init(nullptr, nullptr,
                       LoaderReadyCallback::FromLambda([](bool changed)
                                                       { Events().push_back(changed ? "ready:true" : "ready:false"); }),
                       LoaderTextCallback::FromLambda([](String* text) { Events().push_back("error:" + U(text)); }));
    }
};

TEST_F(StartupLoadTest, TheFirstRunAdoptsThePackageIndex)
{
    Init();
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events(), (std::vector<std::string>{"ready:false"}));
    ASSERT_NE(m_Loader->index, nullptr);
    EXPECT_EQ(m_Loader->index->revision, 7);
    EXPECT_EQ(m_Loader->index, m_Loader->packageIndex);
    EXPECT_TRUE(std::filesystem::exists(m_Folder.path() + "/persist/" + AssetLoader::kIndexFile));
}

TEST_F(StartupLoadTest, APackageWithANewerRevisionClearsTheAppliedPackageFilesAndAsksForARestart)
{
    // The package files are checked where packages update (Android).
    DeviceServices::platformSource = [] { return 11; };
    AssetLoader::packageFolderOverride = S(m_Folder.path() + "/pkg");
    AssetLoader::stagingFolderOverride = S(m_Folder.path() + "/staging");
    std::ofstream(m_Folder.path() + "/streaming/" + AssetLoader::kPackageManifestFile)
        << "{\"versionNumber\":1,\"packageRevision\":2,\"files\":{}}";
    struct Case
    {
        int32_t localVersion;
        int32_t localRevision;
        const char* event;
        bool localManifestKept;
        bool indexRead;
    };
    const Case cases[] = {
        // Same version, older revision: the package is newer; nothing loads.
        {1, 1, "ready:true", false, false},
        // The same revision: a plain first run.
        {1, 2, "ready:false", true, true},
        // Another version with another revision: the package changed.
        {2, 1, "ready:true", false, true},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove_all(m_Folder.path() + "/persist");
        std::filesystem::create_directories(m_Folder.path() + "/pkg");
        const std::string local = m_Folder.path() + "/pkg/" + AssetLoader::kPackageManifestFile;
        std::ofstream(local) << "{\"versionNumber\":" << c.localVersion << ",\"packageRevision\":" << c.localRevision
                             << ",\"files\":{}}";
        Events().clear();
        m_Loader->index = nullptr;
        m_Loader->packageIndex = nullptr;
        Init();
        ASSERT_TRUE(RunUntil([] { return !Events().empty(); })) << c.localVersion << "/" << c.localRevision;
        EXPECT_EQ(Events(), (std::vector<std::string>{c.event})) << c.localVersion << "/" << c.localRevision;
        EXPECT_EQ(std::filesystem::exists(local), c.localManifestKept) << c.localVersion << "/" << c.localRevision;
        EXPECT_EQ(m_Loader->packageIndex != nullptr, c.indexRead) << c.localVersion << "/" << c.localRevision;
    }
}

TEST_F(StartupLoadTest, ANewPackageIndexEmptiesTheDownloadsAndItsBackgroundFlagDecidesTheList)
{
    const std::string streaming = m_Folder.path() + "/streaming";
    auto* packageList = ro2ded::New<BackgroundDownloadList>();
    packageList->items->set_Item(S("later"), S("1"));
    packageList->Save(S(streaming + "/" + AssetLoader::kBackgroundListFile));
    for (bool background : {false, true})
    {
        BundleIndex::Write(PackageIndex(background), S(streaming + "/" + AssetLoader::kIndexFile), true);
        // What an earlier application version left: its index and a download.
        std::filesystem::remove_all(m_Folder.path() + "/persist");
        std::filesystem::create_directories(m_Folder.path() + "/persist");
        auto* earlier = PackageIndex(false);
        earlier->revision = 5;
        earlier->buildA = 2;
        earlier->stamp = 99;
        BundleIndex::Write(earlier, S(m_Folder.path() + "/persist/" + AssetLoader::kIndexFile), true);
        std::filesystem::create_directories(m_Folder.path() + "/download");
        std::ofstream(m_Folder.path() + "/download/old_1") << "old";
        Events().clear();
        m_Loader->index = nullptr;
        m_Loader->backgroundList = nullptr;
        Init();
        ASSERT_TRUE(RunUntil([] { return !Events().empty(); })) << background;
        EXPECT_EQ(Events(), (std::vector<std::string>{"ready:false"})) << background;
        EXPECT_FALSE(std::filesystem::exists(m_Folder.path() + "/download/old_1")) << background;
        ASSERT_NE(m_Loader->index, nullptr);
        EXPECT_EQ(m_Loader->index->revision, 7);
        EXPECT_EQ(m_Loader->backgroundList != nullptr, background);
        EXPECT_EQ(std::filesystem::exists(m_Folder.path() + "/persist/" + AssetLoader::kBackgroundListFile),
                  background);
    }
}

// A later run reads the background list the earlier ones saved (what is left
// to fetch), not the package's; a saved list that does not read gives way to
// the package's, so nothing still missing is left unfetched.
TEST_F(StartupLoadTest, ALaterRunReadsTheSavedBackgroundListOrElseThePackages)
{
    const std::string streaming = m_Folder.path() + "/streaming";
    const std::string saved = m_Folder.path() + "/persist/" + AssetLoader::kBackgroundListFile;
    auto* packageList = ro2ded::New<BackgroundDownloadList>();
    packageList->items->set_Item(S("first"), S("1"));
    packageList->items->set_Item(S("second"), S("1"));
    packageList->Save(S(streaming + "/" + AssetLoader::kBackgroundListFile));
    BundleIndex::Write(PackageIndex(true), S(streaming + "/" + AssetLoader::kIndexFile), true);
    auto run = [&]
    {
        Events().clear();
        m_Loader->index = nullptr;
        m_Loader->backgroundList = nullptr;
        Init();
        return RunUntil([] { return !Events().empty(); });
    };
    auto names = [&]
    {
        std::vector<std::string> listed;
        if (m_Loader->backgroundList != nullptr)
            for (auto pair : *m_Loader->backgroundList->items)
                listed.push_back(U(pair.get_Key()));
        std::sort(listed.begin(), listed.end());
        return listed;
    };
    ASSERT_TRUE(run());
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), names());
    // One file came in the background; the list is saved as the loader keeps it.
    m_Loader->backgroundList->items->Remove(S("first"));
    m_Loader->SaveBackgroundList();

    ASSERT_TRUE(run());
    EXPECT_EQ(Events(), (std::vector<std::string>{"ready:false"}));
    EXPECT_EQ((std::vector<std::string>{"second"}), names());

    std::ofstream(saved, std::ios::binary | std::ios::trunc) << "damaged";
    LogCapture log;
    ASSERT_TRUE(run());
    EXPECT_EQ(Events(), (std::vector<std::string>{"ready:false"}));
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), names());
    EXPECT_EQ(1, log.CountMessages("the saved background list does not read", kLogTypeError));
    BackgroundDownloadList* rewritten = BackgroundDownloadList::LoadFromBytes(FileStore::ReadBytes(S(saved)));
    ASSERT_NE(nullptr, rewritten);
    EXPECT_EQ(2, rewritten->items->get_Count());
}

TEST_F(StartupLoadTest, AMissingPackedTableEndsTheStartUpWithAnError)
{
    std::filesystem::remove(m_Folder.path() + "/streaming/" + AssetLoader::kPackedTableFile);
    Init();
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }));
    for (int i = 0; i < 20; ++i)
        Frame();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].rfind("error:", 0), 0u) << Events()[0];
    EXPECT_TRUE(m_Loader->failed);
}
} // namespace asset_loader_tests
