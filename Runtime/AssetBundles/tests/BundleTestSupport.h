#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Archive/tests/ArchiveTestBuilder.h"
#include "Runtime/Archive/tests/ArchiveTestFiles.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleServices.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "tests/support/TempFolder.h"

namespace bundle_test
{
// One container entry of a fixture bundle: its key, and the indices (into
// the fixture's objects) of the asset and of its preload run.
struct FixtureAsset
{
    std::string key;
    int asset;
    int preloadIndex;
    int preloadSize;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a fixture bundle holds: a hero game object with an arm child (the
// asset "assets/prefabs/Hero.prefab"), and the bundle table naming it.
struct BundleSpec
{
    std::string bundleName = "heroes";
    std::vector<std::string> dependencies;
    bool withBundleObject = true;
    bool sceneBundle = false;
    std::vector<std::string> scenePaths;
    UInt32 runtimeCompatibility = 1;
    // The file lacks the hero's transform (Arm is then a root of its own):
    // loading the hero makes it one.
    bool heroTransformMissing = false;
    // Arm is listed as an asset of its own beside Hero.
    bool armListed = false;
    // Written without type trees, each listed class's type entry carrying
    // the given layout hash (the rest zero).
    bool withoutTypeTrees = false;
    std::vector<std::pair<SInt32, SerializedHash128>> typeHashes;
};

// The serialized file of a fixture bundle: 1 the table, 2/3 Hero and its
// transform, 4/5 Arm and its transform.
inline std::vector<uint8_t> MakeBundleFile(const std::string& folder, const BundleSpec& spec)
{
    GameObject* hero = scene_test::MakeGameObject("Hero");
    GameObject* arm = scene_test::MakeGameObject("Arm");
    Transform* heroT = hero->GetTransform();
    Transform* armT = arm->GetTransform();
    if (!spec.heroTransformMissing)
    {
        heroT->GetChildrenInternal().push_back(armT);
        armT->SetParentInternal(heroT);
    }
    AssetBundle* bundle = static_cast<AssetBundle*>(
        Object::CreateByType(AssetBundle::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    bundle->SetName(spec.bundleName.c_str());
    bundle->m_AssetBundleName.Assign(spec.bundleName.c_str(), kMemString);
    bundle->m_RuntimeCompatibility = spec.runtimeCompatibility;
    bundle->m_IsStreamedSceneAssetBundle = spec.sceneBundle;
    for (const std::string& name : spec.dependencies)
    {
        bundle->m_Dependencies.push_back(SharedCString());
        bundle->m_Dependencies.back().Assign(name.c_str(), kMemString);
    }
    if (spec.sceneBundle)
    {
        for (const std::string& path : spec.scenePaths)
            bundle->m_Container.emplace(core::string(path.c_str()), AssetInfo());
    }
    else
    {
        for (Object* object : std::initializer_list<Object*>{hero, heroT, arm, armT})
            if (object != heroT || !spec.heroTransformMissing)
                bundle->m_PreloadTable.push_back(PPtr<Object>(object));
        AssetInfo info;
        info.preloadIndex = 0;
        info.preloadSize = int(bundle->m_PreloadTable.size());
        info.asset = PPtr<Object>(hero);
        bundle->m_Container.emplace(core::string("assets/prefabs/hero.prefab"), info);
        bundle->m_MainAsset = info;
        if (spec.armListed)
        {
            AssetInfo armInfo = info;
            armInfo.asset = PPtr<Object>(arm);
            bundle->m_Container.emplace(core::string("assets/prefabs/arm.prefab"), armInfo);
        }
    }
    std::vector<std::pair<SInt64, Object*>> stored{{2, hero}, {3, heroT}, {4, arm}, {5, armT}};
    if (spec.heroTransformMissing)
        stored.erase(stored.begin() + 1);
    if (spec.withBundleObject)
        stored.insert(stored.begin(), {1, bundle});
    const std::string path = folder + "/bundle.serialized";
    bool written = false;
    if (spec.withoutTypeTrees)
    {
        ScopedLocalIdentifiers identifiers(stored);
        SerializedFileWriterSettings settings;
        settings.enableTypeTree = false;
        SerializedFileWriter writer(settings);
        for (const auto& entry : stored)
            writer.AddObject(entry.first, *entry.second);
        for (const auto& hash : spec.typeHashes)
            writer.SetTypeHashes(hash.first, SerializedHash128(), hash.second);
        written = writer.WriteToFile(core::string(path.c_str()));
    }
    else
        written = WriteObjectsToFile(core::string(path.c_str()), stored);
    Object::Delete(bundle);
    DestroyGameObjectHierarchy(*hero);
    if (spec.heroTransformMissing)
        DestroyGameObjectHierarchy(*arm);
    EXPECT_TRUE(written);
    return ReadBytes(path);
}

// The archive of a fixture bundle with one serialized-file node.
inline std::vector<uint8_t> MakeBundleArchive(const std::vector<uint8_t>& file, const std::string& nodeName,
                                              archive_test::BlockKind kind = archive_test::kLz4)
{
    archive_test::Builder builder;
    builder.Block(kind, file).Node(nodeName, 0, file.size());
    return builder.Build();
}

// What bundles load through, over a started object system: the persistent
// manager, the scene manager, the background jobs and the bundle services.
inline void StartBundleServices()
{
    CreatePathNamePersistentManager();
    CreateRuntimeSceneManager();
    CreateBackgroundJobQueue();
    InstallAssetBundleServices();
}

inline void UnloadEveryBundle()
{
    dynamic_array<Object*> bundles(kMemTempAlloc);
    Object::FindAllDerivedObjects(AssetBundle::GetClassTypeRecord(), bundles, true);
    for (Object* object : bundles)
        UnloadAssetBundle(*static_cast<AssetBundle*>(object), true);
}

// The object system, the persistent manager, the scene manager, the
// background jobs and the bundle services, started and stopped per test.
class BundleWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene_test::SetUpSceneWorld();
        StartBundleServices();
        SetCachingRootPath(core::string((folder.path() + "/cache").c_str()));
        DestroyCachingManager();
    }
    void TearDown() override
    {
        DestroyPreloadManager();
        DestroyBackgroundJobQueue();
        DestroyCachingManager();
        UnloadEveryBundle();
        scene_test::DeleteAllObjects();
        DestroyRuntimeSceneManager();
        CleanupPersistentManager();
        scene_test::TearDownSceneWorld();
    }

    std::string WriteBundle(const std::string& name, const BundleSpec& spec, const std::string& nodeName,
                            archive_test::BlockKind kind = archive_test::kLz4)
    {
        const std::string path = folder.path() + "/" + name;
        WriteBytes(path, MakeBundleArchive(MakeBundleFile(folder.path(), spec), nodeName, kind));
        return path;
    }

    TempFolder folder;
};
} // namespace bundle_test
