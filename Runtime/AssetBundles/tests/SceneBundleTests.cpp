/*
 * Builds a streamed-scene bundle on disk and checks that its one scene can be found and loaded by
 * its short name. The fixture's helper writes a level file and a shared-assets file, joins their
 * bytes into one archive block and returns the archive's path. The test then loads that bundle,
 * resolves the scene's archive path, pumps the preload manager until the asynchronous load is
 * done, and unloads the bundle to see the name become unavailable again.
 */
#include <string>
#include <vector>

#include "Runtime/AssetBundles/tests/BundleTestSupport.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/threads/Thread.h"

namespace scene_bundle_tests
{
using namespace bundle_test;

class SceneBundle : public BundleWorld
{
protected:
    // A scene bundle holding "assets/Level.dazaz": its shared-assets file
    // (preload list at 1, the bundle table at 2) first, then the level.
    std::string WriteSceneBundle()
    {
        const std::string level = folder.path() + "/level";
        // The numbers are parent indices: Child sits under entry 0 and -1 marks a root, which is
        // why the test later expects the roots Root and Other. EXPECT is used because a fatal
        // ASSERT cannot return from a function that has a return value.
        EXPECT_TRUE(scene_test::WriteLevelFile(level, {{"Root", -1}, {"Child", 0}, {"Other", -1}}));
        PreloadData* preload = static_cast<PreloadData*>(
            Object::CreateByType(PreloadData::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        AssetBundle* table = static_cast<AssetBundle*>(
            Object::CreateByType(AssetBundle::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        table->SetName("levels");
        table->m_AssetBundleName.Assign("levels", kMemString);
        table->m_IsStreamedSceneAssetBundle = true;
        table->m_Container.emplace(core::string("assets/Level.dazaz"), AssetInfo());
        const std::string shared = folder.path() + "/shared";
        EXPECT_TRUE(WriteObjectsToFile(core::string(shared.c_str()), {{1, preload}, {2, table}}));
        // Both objects are needed only for the file; everything below works on the bytes read back
        // from it.
        Object::Delete(preload);
        Object::Delete(table);

        std::vector<uint8_t> stream = ReadBytes(shared);
        // Taken before the level is appended: it is both the length of the first node and the
        // offset of the second.
        const size_t sharedSize = stream.size();
        const std::vector<uint8_t> levelBytes = ReadBytes(level);
        stream.insert(stream.end(), levelBytes.begin(), levelBytes.end());
        archive_test::Builder builder;
        builder.Block(archive_test::kLz4, stream)
            .Node("BuildPlayer-Level.sharedAssets", 0, sharedSize)
            .Node("BuildPlayer-Level", sharedSize, levelBytes.size());
        const std::string path = folder.path() + "/levels.bundle";
        WriteBytes(path, builder.Build());
        return path;
    }
};

TEST_F(SceneBundle, SceneLoadsByNameFromTheBundleArchive)
{
    const std::string path = WriteSceneBundle();
    AssetBundle* bundle = LoadAssetBundleFromFile(core::string(path.c_str()), 0, 0);
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(bundle->m_IsStreamedSceneAssetBundle);

    // Scene availability (the scripts' streamed-level question) sees the
    // bundle's scene; an unknown name stays unavailable.
    EXPECT_TRUE(IsSceneInLoadedBundle(core::string("Level")));
    EXPECT_FALSE(IsSceneInLoadedBundle(core::string("Elsewhere")));

    core::string scenePath, archivePath;
    ASSERT_TRUE(GetAssetBundleManager().GetSceneArchivePath(core::string("Level"), scenePath, archivePath));
    EXPECT_STREQ("assets/Level.dazaz", scenePath.c_str());
    EXPECT_STREQ("archive:/BuildPlayer-Level/BuildPlayer-Level", archivePath.c_str());

    LoadSceneOperation* operation = GetRuntimeSceneManager().LoadSceneAsyncByNameOrIndex("Level", -1, true, false);
    ASSERT_NE(nullptr, operation);
    // The load is driven from here through UpdatePreloading; the cap of 2000 rounds turns a load
    // that does not finish into a failed assertion below instead of a hang.
    for (int i = 0; i < 2000 && !operation->IsDone(); ++i)
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.001);
    }
    ASSERT_TRUE(operation->IsDone());
    DazazScene* scene = GetRuntimeSceneManager().GetSceneAt(GetRuntimeSceneManager().GetSceneCount() - 1);
    ASSERT_NE(nullptr, scene);
    EXPECT_STREQ("assets/Level.dazaz", scene->GetPath().c_str());
    EXPECT_EQ((std::vector<std::string>{"Root", "Other"}), scene_test::RootNames(*scene));
    operation->Release();

    UnloadAssetBundle(*bundle, false);
    EXPECT_FALSE(IsSceneInLoadedBundle(core::string("Level")));
}
} // namespace scene_bundle_tests
