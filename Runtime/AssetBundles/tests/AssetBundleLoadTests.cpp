/*
 * Loads asset bundles from files, memory buffers and scheduled operations, reads assets out of
 * them and unloads them again. Most tests write a bundle from a BundleSpec, load it, ask it for
 * the hero and then check what loading and unloading share: the bundle manager's registry, the
 * instance id map and the persistent manager's streams. Failures are checked through their log
 * text, so a LogCapture has to exist before the call that logs. The dependency tests use no files:
 * they register hand-made tables and drive the manager directly, once with two threads that
 * compete for its lock.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/AssetBundles/tests/BundleTestSupport.h"
#include "Runtime/BaseClasses/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/files/MemoryFileSystemMount.h"

namespace asset_bundle_load_tests
{
using namespace bundle_test;

class BundleLoad : public BundleWorld
{
protected:
    // Names of the direct children in sibling order; deeper levels are not visited. Comparing the
    // result with {"Arm"} therefore checks the number of children and their names in one go.
    static std::vector<std::string> ChildNames(GameObject& go)
    {
        std::vector<std::string> names;
        for (Transform* child : go.GetTransform()->GetChildrenInternal())
            names.push_back(child->GetGameObjectPtr()->GetName());
        return names;
    }
    // A registered bundle table with made-up ids: one asset, its preload
    // run and at most one dependency.
    static AssetBundle* RegisterTable(const char* name, InstanceID asset, std::vector<InstanceID> preload,
                                      const char* dependency)
    {
        // The object is created from its type alone and no archive is opened for it, which is the
        // state the orphan test needs.
        AssetBundle* bundle = static_cast<AssetBundle*>(
            Object::CreateByType(AssetBundle::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        bundle->m_AssetBundleName.Assign(name, kMemString);
        for (InstanceID id : preload)
            bundle->m_PreloadTable.push_back(PPtr<Object>::FromInstanceID(id));
        AssetInfo info;
        // The run starts at the default preloadIndex and spans the whole table: a preload of {30,
        // 31} gives a size of 2.
        info.preloadSize = static_cast<SInt32>(preload.size());
        info.asset = PPtr<Object>::FromInstanceID(asset);
        bundle->m_Container.emplace(core::string(name), info);
        if (dependency != nullptr)
        {
            bundle->m_Dependencies.push_back(SharedCString());
            bundle->m_Dependencies.back().Assign(dependency, kMemString);
        }
        // The lookup tables are rebuilt from the container, so this has to follow the emplace
        // above, and registration comes last so that the manager gets a finished bundle. The
        // caller has to take the bundle out of the registry and delete it.
        bundle->RebuildLookupTables();
        GetAssetBundleManager().RegisterBundle(*bundle);
        return bundle;
    }
    // The CRC-32 of the fixture's uncompressed stream.
    UInt32 StreamCrc(const BundleSpec& spec)
    {
        // Builds the bytes a second time from the spec, so the value fits a bundle written from an
        // equal spec. It covers the serialized file and not the archive around it, which makes it
        // independent of the block compression.
        const std::vector<uint8_t> file = MakeBundleFile(folder.path(), spec);
        return CRC32End(CRC32Update(CRC32Begin(), file.data(), file.size()));
    }
};

TEST_F(BundleLoad, BundleFromFileGivesItsGameObjectByShortName)
{
    const std::string path = WriteBundle("heroes.bundle", BundleSpec(), "CAB-heroes");
    AssetBundle* bundle = LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0);
    ASSERT_NE(nullptr, bundle);
    // The name comes from the default spec and not from the file: other tests write twice.bundle
    // or stale.bundle and still look for "heroes".
    EXPECT_STREQ("heroes", bundle->m_AssetBundleName.c_str());
    EXPECT_EQ(bundle, GetAssetBundleManager().FindBundleByName("heroes"));
    // The first CAB-heroes is the mount point of the archive, the second is the serialized file
    // inside it.
    EXPECT_TRUE(GetPersistentManager().IsStreamLoaded(core::string("archive:/CAB-heroes/CAB-heroes")));

    // One asset answers to its bare name, its file name and its full path, in either case. The
    // second and third rounds find an object that the first has already loaded.
    for (const char* name : {"hero", "Hero.prefab", "Assets/Prefabs/Hero.prefab"})
    {
        Object* asset = AssetBundleLoadAsset(*bundle, core::string(name), GameObject::GetClassTypeRecord());
        ASSERT_NE(nullptr, asset) << name;
        ASSERT_TRUE(asset->Is<GameObject>());
        EXPECT_STREQ("Hero", static_cast<GameObject*>(asset)->GetName());
        EXPECT_EQ(std::vector<std::string>{"Arm"}, ChildNames(*static_cast<GameObject*>(asset)));
    }
    EXPECT_EQ(nullptr, AssetBundleLoadAsset(*bundle, core::string(""), GameObject::GetClassTypeRecord()));
    // The name matches here but the type does not: a Transform request is not answered with the
    // game object that owns one.
    EXPECT_EQ(nullptr, AssetBundleLoadAsset(*bundle, core::string("hero"), Transform::GetClassTypeRecord()));
    EXPECT_NE(nullptr, AssetBundleGetMainAsset(*bundle));
    dynamic_array<Object*> all(kMemTempAlloc);
    AssetBundleLoadAssetWithSubAssets(*bundle, core::string(), Object::GetClassTypeRecord(), all);
    // The count stays at 1 although the hero has a child: Arm is reachable through the transform
    // but is not returned as an asset of its own.
    EXPECT_EQ(1u, all.size());
}

// The scheduled load opens the archive on a background job and completes
// through the preload queue with the bundle.
TEST_F(BundleLoad, AScheduledFileLoadCompletesWithItsBundle)
{
    const std::string path = WriteBundle("heroes.bundle", BundleSpec(), "CAB-heroes");
    // The creator's reference is the test's.
    auto* operation = new AssetBundleLoadFromFileAsyncOperation(core::string(path.c_str()), 0);
    operation->Schedule();
    // The test has to drive the preload queue itself, since completion happens in
    // UpdatePreloading. The limit of 2000 rounds turns a load that does not finish into a failed
    // assertion instead of a hang.
    for (int i = 0; i < 2000 && !operation->IsDone(); ++i)
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.001);
    }
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(kAssetBundleLoadNone, operation->GetResult());
    EXPECT_NE(kInstanceIDNone, operation->GetResultBundle());
    // The operation hands out an instance id and not a pointer, so the id is resolved through the
    // map before it is compared with the registered bundle.
    EXPECT_EQ(GetAssetBundleManager().FindBundleByName("heroes"),
              GetInstanceIDMap()->FindObject(operation->GetResultBundle()));
    operation->Release();
}

// Before start-up or after shut-down there is no background queue: a
// scheduled load opens (and converts) on the calling thread instead.
TEST_F(BundleLoad, ScheduledLoadsWithoutTheBackgroundQueueOpenOnTheCallingThread)
{
    // The queue has to be gone before Schedule is called, because that is where the operation
    // picks the background or the calling thread.
    DestroyBackgroundJobQueue();
    // Gives kInstanceIDNone both for a load that failed and for one that ran out of rounds, so a
    // single assertion on the id covers both.
    auto complete = [](AssetBundleLoadFromAsyncOperation& operation)
    {
        for (int i = 0; i < 2000 && !operation.IsDone(); ++i)
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.001);
        }
        return operation.IsDone() ? operation.GetResultBundle() : kInstanceIDNone;
    };
    // The two kinds take different paths: an LZ4 archive is read in place, while a streamed LZMA
    // one is converted first.
    for (archive_test::BlockKind kind : {archive_test::kLz4, archive_test::kLzmaStreamed})
    {
        const std::string path = WriteBundle("heroes.bundle", BundleSpec(), "CAB-heroes", kind);
        auto* fromFile = new AssetBundleLoadFromFileAsyncOperation(core::string(path.c_str()), 0);
        fromFile->Schedule();
        const InstanceID fileBundle = complete(*fromFile);
        fromFile->Release();
        ASSERT_NE(kInstanceIDNone, fileBundle) << kind;
        // The memory load below uses the bytes of this same file, and an archive whose files are
        // already loaded is refused. The file bundle must be unloaded first, and the memory bundle
        // likewise before the next round.
        UnloadAssetBundle(*static_cast<AssetBundle*>(GetInstanceIDMap()->FindObject(fileBundle)), true);

        const std::vector<uint8_t> bytes = ReadBytes(path);
        auto* fromMemory = new AssetBundleLoadFromMemoryAsyncOperation();
        fromMemory->Schedule(bytes.data(), bytes.size());
        const InstanceID memoryBundle = complete(*fromMemory);
        fromMemory->Release();
        ASSERT_NE(kInstanceIDNone, memoryBundle) << kind;
        UnloadAssetBundle(*static_cast<AssetBundle*>(GetInstanceIDMap()->FindObject(memoryBundle)), true);
    }
}

TEST_F(BundleLoad, CrcZeroSkipsTheCheckAndAWrongOneFailsWithBothValues)
{
    const BundleSpec spec;
    const std::string path = WriteBundle("crc.bundle", spec, "CAB-crc");
    const UInt32 crc = StreamCrc(spec);
    {
        AssetBundle* bundle = LoadAssetBundleFromFile(core::string(path.c_str()), crc, 0);
        ASSERT_NE(nullptr, bundle);
        // Unloaded so that the next load cannot be refused as a duplicate; the CRC is then the one
        // reason left for it to fail.
        UnloadAssetBundle(*bundle, true);
    }
    LogCapture log;
    // Flipping the lowest bit gives a value that is certain to differ from the right one.
    EXPECT_EQ(nullptr, LoadAssetBundleFromFile(core::string(path.c_str()), crc ^ 1u, 0));
    char text[256];
    // The given value comes first and the calculated one second, in lowercase hex without leading
    // zeros. With a crc of 0x1a the text reads "Provided 1b, calculated 1a".
    snprintf(text, sizeof text, "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
             crc ^ 1u, crc, path.c_str());
    EXPECT_EQ(1, log.CountMessages(text, kLogTypeError));
}

TEST_F(BundleLoad, SameBundleTwiceIsRefusedUntilTheFirstIsUnloaded)
{
    const std::string path = WriteBundle("twice.bundle", BundleSpec(), "CAB-twice");
    AssetBundle* first = LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0);
    ASSERT_NE(nullptr, first);
    // Captured from here on, so the count covers the second load alone.
    LogCapture log;
    EXPECT_EQ(nullptr, LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0));
    EXPECT_EQ(1, log.CountMessages("The AssetBundle '" + path +
                                       "' can't be loaded because another AssetBundle with the same files is already "
                                       "loaded.",
                                   kLogTypeError));
    // The refused load must not disturb the registration of the first bundle, although both carry
    // the same name.
    EXPECT_EQ(first, GetAssetBundleManager().FindBundleByName("heroes"));
    UnloadAssetBundle(*first, true);
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundleByName("heroes"));
    // Unloading frees the archive's files and the name, so the same path loads again.
    EXPECT_NE(nullptr, LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0));
}

// Unloaded keeping its objects, a bundle leaves them without their file: a
// second load of the bundle gives new objects, and unloading that one with
// its objects leaves the first ones alive.
TEST_F(BundleLoad, ObjectsKeptByAnUnloadAreNotTheNextLoadsObjects)
{
    const std::string path = WriteBundle("kept.bundle", BundleSpec(), "CAB-kept");
    AssetBundle* first = LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0);
    ASSERT_NE(nullptr, first);
    Object* kept = AssetBundleLoadAsset(*first, core::string("hero"), GameObject::GetClassTypeRecord());
    ASSERT_NE(nullptr, kept);
    const InstanceID keptID = kept->GetInstanceID();
    // False keeps the loaded objects alive while the bundle and its archive go away.
    UnloadAssetBundle(*first, false);
    // kFindObjectDontLoad looks in memory alone, so a match proves that the object survived and
    // was not read again.
    ASSERT_EQ(kept, FindObjectFromInstanceID(keptID, kFindObjectDontLoad));

    AssetBundle* second = LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0);
    ASSERT_NE(nullptr, second);
    Object* loaded = AssetBundleLoadAsset(*second, core::string("hero"), GameObject::GetClassTypeRecord());
    ASSERT_NE(nullptr, loaded);
    EXPECT_NE(keptID, loaded->GetInstanceID());
    // The id is saved while the object exists: the unload destroys it, and after that only the id
    // can be used to ask about it.
    const InstanceID loadedID = loaded->GetInstanceID();
    UnloadAssetBundle(*second, true);
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(loadedID, kFindObjectDontLoad));
    ASSERT_EQ(kept, FindObjectFromInstanceID(keptID, kFindObjectDontLoad));
    EXPECT_STREQ("Hero", static_cast<GameObject*>(kept)->GetName());
    EXPECT_EQ(std::vector<std::string>{"Arm"}, ChildNames(*static_cast<GameObject*>(kept)));
    // The kept hierarchy no longer belongs to a bundle, so no unload will remove it and the test
    // has to destroy it.
    DestroyGameObjectHierarchy(*static_cast<GameObject*>(kept));
}

// A bundle object that holds no archive (one a scene or resource file
// stored) has nothing to unload: the unload says so and leaves the object.
TEST_F(BundleLoad, UnloadOfABundleWithoutItsArchiveSaysSoAndKeepsTheObject)
{
    AssetBundle* bundle = RegisterTable("orphan", 40, {40}, nullptr);
    const InstanceID id = bundle->GetInstanceID();
    LogCapture log;
    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ(1, log.CountMessages("Resource file has already been unloaded.", kLogTypeError));
    // The unload reports an error and still takes the name out of the registry, so no second
    // unregister is needed before the object is deleted.
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundleByName("orphan"));
    ASSERT_EQ(bundle, GetInstanceIDMap()->FindObject(id));
    // The object outlived the unload, which leaves its deletion to the test.
    Object::Delete(bundle);
}

// The load check gives the hero the Transform its file lacks; that
// component belongs to the bundle's game object and is unloaded with it.
TEST_F(BundleLoad, ATransformTheLoadCheckAddedIsUnloadedWithTheBundle)
{
    BundleSpec spec;
    spec.heroTransformMissing = true;
    const std::string path = WriteBundle("added.bundle", spec, "CAB-added");
    AssetBundle* bundle = LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0);
    ASSERT_NE(nullptr, bundle);
    // The load check runs while the asset is read and not when the bundle is opened, so capturing
    // from here is early enough.
    LogCapture log;
    Object* asset = AssetBundleLoadAsset(*bundle, core::string("hero"), GameObject::GetClassTypeRecord());
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(1,
              log.CountMessages("Transform component could not be found on game object. Adding one!", kLogTypeError));
    Transform* added = static_cast<GameObject*>(asset)->GetTransform();
    ASSERT_NE(nullptr, added);
    // Both ids are taken before the unload, since neither pointer may be used afterwards.
    const InstanceID addedID = added->GetInstanceID();
    const InstanceID heroID = asset->GetInstanceID();
    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(heroID));
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(addedID));
}

TEST_F(BundleLoad, WithoutABundleObjectChecksRefuseAndNoChecksGiveAnEmptyBundle)
{
    BundleSpec spec;
    spec.withBundleObject = false;
    const std::string path = WriteBundle("plain.bundle", spec, "CAB-plain");
    {
        LogCapture log;
        EXPECT_EQ(nullptr, LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0));
        EXPECT_EQ(1, log.CountMessages("The AssetBundle '" + path +
                                           "' could not be loaded because it is not compatible with this newer "
                                           "version of the Dazaz runtime. Rebuild the AssetBundle to fix this error.",
                                       kLogTypeError));
        // A refused load has to close what it opened. The load below mounts the same archive name
        // again and would collide with a stream left behind.
        EXPECT_FALSE(GetPersistentManager().IsStreamLoaded(core::string("archive:/CAB-plain/CAB-plain")));
    }
    // The last argument switches the compatibility checks off. The load then supplies a bundle
    // object of its own, with no assets in it.
    AssetBundle* bundle = LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0, false);
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(bundle->m_Container.empty());
    // Zero sets this stand-alone bundle apart from one created in the normal way, which starts at
    // 1.
    EXPECT_EQ(0u, bundle->m_RuntimeCompatibility);
}

// A bundle file without type trees is read in the player's own layouts: each
// class's stored layout hash must be the one the build settings hold, else the
// load fails with the incompatible-classes text and leaves nothing loaded.
TEST_F(BundleLoad, AFileWithoutTypeTreesLoadsOnlyWhenItsClassHashesAreTheBuilds)
{
    // The order matters: Transform is at index 2, and the second half of the test changes its hash
    // through typeHashes[2].
    const TypeRecord* const classes[] = {AssetBundle::GetClassTypeRecord(), GameObject::GetClassTypeRecord(),
                                         Transform::GetClassTypeRecord()};
    BuildSettings* settings = CreateObject<BuildSettings>();
    std::vector<std::pair<SInt32, SerializedHash128>> hashes;
    for (size_t i = 0; i < 3; ++i)
    {
        SerializedHash128 stored;
        // The first word is 0x1000, 0x1001 or 0x1002 by class, so a hash looked up for the wrong
        // class would not match.
        stored.words[0] = UInt32(0x1000 + i);
        stored.words[3] = 0xC0FFEEu;
        hashes.push_back({classes[i]->persistentTypeID, stored});
        RuntimeClassHashEntry entry;
        entry.first = classes[i];
        // 128 bits are 16 bytes. The settings must hold exactly the bytes that the file stores,
        // because the load compares the two.
        memcpy(entry.second.GetBytes(), &stored, 16);
        settings->runtimeClassHashes.entries.push_back(entry);
    }
    // Sorts by the address of the type record. std::less gives a total order for unrelated
    // pointers, which a plain < does not promise. The order can differ between runs, so the
    // entries must not be addressed by class index after this; the separate hashes vector keeps
    // the class order.
    std::sort(settings->runtimeClassHashes.entries.begin(), settings->runtimeClassHashes.entries.end(),
              [](const RuntimeClassHashEntry& a, const RuntimeClassHashEntry& b)
              { return std::less<const TypeRecord*>()(a.first, b.first); });
    // The settings have to be in place before the first load, which looks the class hashes up in
    // them.
    SetManagerPtrInContext(kBuildSettings, settings);

    BundleSpec spec;
    spec.withoutTypeTrees = true;
    spec.typeHashes = hashes;
    const std::string path = WriteBundle("untyped.bundle", spec, "CAB-untyped");
    AssetBundle* bundle = LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0);
    ASSERT_NE(nullptr, bundle);
    Object* asset = AssetBundleLoadAsset(*bundle, core::string("hero"), GameObject::GetClassTypeRecord());
    ASSERT_NE(nullptr, asset);
    EXPECT_STREQ("Hero", static_cast<GameObject*>(asset)->GetName());
    // Both files hold a bundle named "heroes". This one has to go first, or the lookup at the end
    // would find it instead of showing that the stale load left nothing behind.
    UnloadAssetBundle(*bundle, true);

    // The transforms were written by another layout.
    spec.typeHashes[2].second.words[1] = 7;
    // The spec holds its own copy of the hashes, so the settings still have the old value. One
    // differing word in one of three classes is enough to refuse the file.
    const std::string stale = WriteBundle("stale.bundle", spec, "CAB-stale");
    {
        LogCapture log;
        EXPECT_EQ(nullptr, LoadAssetBundleFromFile(core::string(stale.c_str()), 0, 0));
        EXPECT_EQ(1, log.CountMessages("The AssetBundle '" + stale +
                                           "' could not be loaded because it contains run-time classes of "
                                           "incompatible version. Rebuild the AssetBundle to fix this error.",
                                       kLogTypeError));
    }
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded(core::string("archive:/CAB-stale/CAB-stale")));
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundleByName("heroes"));
    // The context lets go of the settings before they are deleted, so that it does not keep a
    // pointer to a dead object.
    SetManagerPtrInContext(kBuildSettings, nullptr);
    Object::Delete(settings);
}

TEST_F(BundleLoad, OffsetIsHonouredInPlaceAndThroughConversion)
{
    for (archive_test::BlockKind kind : {archive_test::kLz4, archive_test::kLzmaStreamed})
    {
        const std::vector<uint8_t> archive =
            MakeBundleArchive(MakeBundleFile(folder.path(), BundleSpec()), "CAB-offset", kind);
        // With 1000 filler bytes in front, the archive starts at index 1000, which is the offset
        // passed to the load. Reading from the start of the file would meet filler instead of an
        // archive header.
        std::vector<uint8_t> bytes(1000, 0x5A);
        bytes.insert(bytes.end(), archive.begin(), archive.end());
        const std::string path = folder.path() + "/offset.bundle";
        WriteBytes(path, bytes);
        AssetBundle* bundle = LoadAssetBundleFromFile(core::string(path.c_str()), 0, 1000);
        ASSERT_NE(nullptr, bundle) << kind;
        EXPECT_NE(nullptr, AssetBundleLoadAsset(*bundle, core::string("hero"), GameObject::GetClassTypeRecord()));
        // An LZ4 archive is read where it lies and leaves the path empty; a converted LZMA archive
        // stores the location of its copy here.
        EXPECT_EQ(kind == archive_test::kLz4, bundle->m_BundlePath.empty());
        // The next round reuses both the path and the archive name, so this bundle has to be gone
        // by then.
        UnloadAssetBundle(*bundle, true);
    }
}

TEST_F(BundleLoad, MemoryBundleOfAStreamIsConvertedIntoAMemoryFolderThatUnloadDeletes)
{
    const std::vector<uint8_t> archive =
        MakeBundleArchive(MakeBundleFile(folder.path(), BundleSpec()), "CAB-memory", archive_test::kLzmaStreamed);
    AssetBundle* bundle = LoadAssetBundleFromMemory(archive.data(), archive.size(), 0);
    ASSERT_NE(nullptr, bundle);
    // Copied because the bundle, and its path with it, is destroyed by the unload, while the path
    // is still needed for the check after it.
    const core::string copy = bundle->m_BundlePath;
    // 15 is the length of "mem:/CAB-memory". Only this prefix is compared, so the folder name may
    // go on after it.
    EXPECT_EQ(0, strncmp(copy.c_str(), "mem:/CAB-memory", 15)) << copy.c_str();
    EXPECT_FALSE(bundle->m_BundlePathIsCacheFolder);
    EXPECT_TRUE(FileExists(AppendPathName(copy, core::string("__data"))));
    EXPECT_NE(nullptr, AssetBundleLoadAsset(*bundle, core::string("hero"), GameObject::GetClassTypeRecord()));
    UnloadAssetBundle(*bundle, true);
    // The test holds the memory file system itself while it asks, so the answer does not depend on
    // whether the unload has let go of it.
    AcquireMemoryFileSystem();
    EXPECT_FALSE(PathExists(copy));
    ReleaseMemoryFileSystem();
}

TEST_F(BundleLoad, DamagedBytesFailWithoutABundle)
{
    std::vector<uint8_t> archive = MakeBundleArchive(MakeBundleFile(folder.path(), BundleSpec()), "CAB-bad");
    LogCapture log;
    // The cuts stop the reader at different depths: 10 bytes are barely a beginning, half the
    // archive leaves its front part intact. The log messages are not counted; what matters is that
    // no bundle comes back.
    for (size_t cut : {size_t(10), archive.size() / 2})
        EXPECT_EQ(nullptr, LoadAssetBundleFromMemory(archive.data(), cut, 0));
    const std::vector<uint8_t> garbage(500, 0x42);
    EXPECT_EQ(nullptr, LoadAssetBundleFromMemory(garbage.data(), garbage.size(), 0));
}

TEST_F(BundleLoad, StreamProgressWeighsConversionUntilTheBundleExists)
{
    const std::vector<uint8_t> archive =
        MakeBundleArchive(MakeBundleFile(folder.path(), BundleSpec()), "CAB-progress", archive_test::kLzmaStreamed);
    AssetBundleLoadFromMemoryAsyncOperation* operation = new AssetBundleLoadFromMemoryAsyncOperation();
    EXPECT_FLOAT_EQ(0.0f, operation->GetProgress());
    // The steps have a fixed order: feed the bytes, finish the data, then complete. Each one
    // returns or leaves a state that the next relies on.
    ASSERT_TRUE(operation->FeedData(archive.data(), archive.size()));
    ASSERT_TRUE(operation->FinishData());
    // With the data finished, conversion accounts for 0.9. The last tenth is held back until
    // Complete has created the bundle, so a progress of 1 means that a bundle can be fetched.
    EXPECT_FLOAT_EQ(0.9f, operation->GetProgress());
    operation->Complete();
    EXPECT_NE(kInstanceIDNone, operation->GetResultBundle());
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    operation->Release();
}

TEST_F(BundleLoad, RequestsOfLoadedAssetsAreDoneAtOnceAndOthersWaitForTheQueue)
{
    const std::string path = WriteBundle("request.bundle", BundleSpec(), "CAB-request");
    AssetBundle* bundle = LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0);
    ASSERT_NE(nullptr, bundle);
    AssetBundleLoadAssetOperation* pending =
        CreateAssetBundleLoadAssetOperation(*bundle, core::string("hero"), GameObject::GetClassTypeRecord(), false);
    // The test runs no round of the preload queue for this request, so GetAsset itself has to see
    // the load through before it returns.
    Object* asset = pending->GetAsset();
    ASSERT_NE(nullptr, asset);
    EXPECT_STREQ("Hero", static_cast<GameObject*>(asset)->GetName());
    pending->Release();

    // The same request once more: the hero is in memory by now, so the operation is already done
    // when it is created and gives the same object.
    AssetBundleLoadAssetOperation* done =
        CreateAssetBundleLoadAssetOperation(*bundle, core::string("hero"), GameObject::GetClassTypeRecord(), false);
    EXPECT_TRUE(done->IsDone());
    EXPECT_EQ(asset, done->GetAsset());
    done->Release();

    // An unknown name has nothing to load. The operation is done from the start, with a null asset
    // and an empty list rather than an error.
    AssetBundleLoadAssetOperation* none =
        CreateAssetBundleLoadAssetOperation(*bundle, core::string("nothing"), GameObject::GetClassTypeRecord(), true);
    EXPECT_TRUE(none->IsDone());
    EXPECT_EQ(nullptr, none->GetAsset());
    dynamic_array<Object*> all(kMemTempAlloc);
    none->GetAllAssets(all);
    EXPECT_TRUE(all.empty());
    none->Release();
}

TEST_F(BundleLoad, CompletedRequestsKeepTheirAssetsThroughUnusedAssetCollection)
{
    const std::string path = WriteBundle("held.bundle", BundleSpec(), "CAB-held");
    AssetBundle* bundle = LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0);
    ASSERT_NE(nullptr, bundle);
    AssetBundleLoadAssetOperation* request =
        CreateAssetBundleLoadAssetOperation(*bundle, core::string("hero"), GameObject::GetClassTypeRecord(), false);
    Object* asset = request->GetAsset();
    ASSERT_NE(nullptr, asset);
    ASSERT_TRUE(request->IsDone());
    // The last check asks by id, as the asset pointer is dead once the collection has removed the
    // object.
    const InstanceID id = asset->GetInstanceID();

    // Nothing but the uncollected request refers to the asset.
    GarbageCollectSharedAssets(false);
    EXPECT_EQ(asset, GetInstanceIDMap()->FindObject(id));

    // Dropping the request removes the last reference. The bundle is still loaded at this point,
    // so a loaded bundle does not by itself keep its assets alive.
    request->Release();
    GarbageCollectSharedAssets(false);
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
}

TEST_F(BundleLoad, DependencyChainIsFollowedLinkByLink)
{
    // Three tables with made-up ids: C's asset needs 20 (an asset of B),
    // B's asset 20 needs 30 (an asset of A), A's asset 30 needs 31.
    AssetBundle* a = RegisterTable("a", 30, {30, 31}, nullptr);
    AssetBundle* b = RegisterTable("b", 20, {20, 30}, "a");
    AssetBundle* c = RegisterTable("c", 10, {10, 20}, "b");
    dynamic_array<InstanceID> list(kMemTempAlloc);
    // The list starts out with C's own preload run, just as a load of asset 10 would.
    list.push_back(10);
    list.push_back(20);
    // Follows "b" first: 20 is in the list and is an asset of B, so B's run {20, 30} adds 30. That
    // is an asset of A, so A's run {30, 31} adds 31. Ids already present are not added again,
    // which leaves 10, 20, 30, 31.
    GetAssetBundleManager().CollectDependencies(c, c->m_Dependencies, list, false);
    EXPECT_EQ((std::vector<InstanceID>{10, 20, 30, 31}), std::vector<InstanceID>(list.begin(), list.end()));
    for (AssetBundle* bundle : {a, b, c})
    {
        // Unregistered before deletion, so the manager does not keep a pointer to a deleted
        // bundle.
        GetAssetBundleManager().UnregisterBundle(*bundle);
        Object::Delete(bundle);
    }
}
// A walk of bundle dependencies that runs on the loading thread (a scene's
// preload step) keeps the bundles it walks registered until it ends: an
// unload that comes in the middle waits for it, rather than destroying a
// bundle the walk still holds.
TEST_F(BundleLoad, AnUnloadWaitsForADependencyWalkOnAnotherThread)
{
    AssetBundle* a = RegisterTable("a", 30, {30, 31}, nullptr);
    AssetBundle* b = RegisterTable("b", 20, {20, 30}, "a");
    dynamic_array<SharedCString> names(kMemTempAlloc);
    names.push_back(SharedCString());
    names.back().Assign("b", kMemString);
    AssetBundleManager& manager = GetAssetBundleManager();
    ReadWriteLock& lock = manager.GetLock();
    // Polls with a limit and evaluates the condition once more at the end, so the result describes
    // the state on return, even after a timeout.
    auto eventually = [](const std::function<bool()>& condition)
    {
        for (int i = 0; i < 10000 && !condition(); ++i)
            Thread::Sleep(0.001);
        return condition();
    };

    // Not temporary memory: the walk's thread, which has no stack of its
    // own, grows the list (once a test has started the memory system, a
    // block of this thread's stack cannot grow there).
    dynamic_array<InstanceID> list(kMemDefault);
    list.push_back(20);
    // The walk's in-memory test waits on the object lock: the walk is held
    // in its middle.
    GetObjectLock().Lock();
    std::thread walk([&] { manager.CollectDependencies(nullptr, names, list, false); });
    // One active reader shows that the walk has taken the manager's lock and is now stuck on the
    // object lock.
    const bool walkHoldsTheRegistry = eventually([&] { return ReadWriteLock::ActiveReaders(lock.GetStatus()) == 1; });
    std::thread unload;
    // Results are stored and asserted after the joins. An assertion that returned early would
    // leave the object lock held and destroy a joinable std::thread, which ends the process.
    bool unloadWaits = false;
    bool stillRegistered = false;
    if (walkHoldsTheRegistry)
    {
        unload = std::thread([&] { manager.UnregisterBundle(*a); });
        // A writer is counted as soon as it queues, so this sees the unload waiting for the lock
        // and not owning it.
        unloadWaits = eventually([&] { return ReadWriteLock::Writers(lock.GetStatus()) == 1; });
        stillRegistered = manager.FindBundleByName("a") == a;
    }
    // The object lock must be released before the joins: the walk waits for it and the unload
    // waits for the walk, so joining first would deadlock.
    GetObjectLock().Unlock();
    walk.join();
    // The thread was started only if the walk was seen holding the lock; joining one that was not
    // started would throw.
    if (unload.joinable())
        unload.join();

    EXPECT_TRUE(walkHoldsTheRegistry);
    EXPECT_TRUE(unloadWaits);
    EXPECT_TRUE(stillRegistered);
    // 31 stands in A's run alone, so its presence shows that A could still be read after the
    // unload had begun to wait.
    EXPECT_EQ((std::vector<InstanceID>{20, 30, 31}), std::vector<InstanceID>(list.begin(), list.end()));
    EXPECT_EQ(nullptr, manager.FindBundleByName("a"));
    // In the other case the unload thread has already done this, so A is unregistered once on
    // either path.
    if (!walkHoldsTheRegistry)
        manager.UnregisterBundle(*a);
    manager.UnregisterBundle(*b);
    Object::Delete(a);
    Object::Delete(b);
    for (SharedCString& name : names)
        name.Release();
}
} // namespace asset_bundle_load_tests
