/*
 * Checks the lookups that work on bundle data in memory, without loading a bundle file. The
 * BundleTable tests fill containers and preload tables by hand and query them directly or through
 * the bundle manager, where a later bundle takes over a name but an earlier one keeps a scene
 * path. The Manifest tests ask for dependencies and hashes in a small graph that contains a cycle.
 * Both fixtures bring up the scene world before they create objects and delete those objects
 * before they take it down.
 */
#include <string>
#include <vector>

#include "Runtime/AssetBundles/tests/BundleTestSupport.h"
#include "Runtime/Misc/AssetBundleManifest.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"

namespace asset_bundle_lookup_tests
{
using namespace bundle_test;

// A bundle table alone, with made-up asset ids.
class BundleTable : public ::testing::Test
{
protected:
    void SetUp() override { scene_test::SetUpSceneWorld(); }
    void TearDown() override
    {
        // Also runs for bundles that a test did not register or has already unregistered, so it
        // relies on UnregisterBundle accepting both. Deletion comes second, so the manager is not
        // left with a dead pointer.
        for (AssetBundle* bundle : bundles)
        {
            GetAssetBundleManager().UnregisterBundle(*bundle);
            Object::Delete(bundle);
        }
        scene_test::TearDownSceneWorld();
    }
    // Builds a bundle that the fixture owns and deletes. It is not registered: tests that need the
    // manager call RegisterBundle themselves.
    AssetBundle* Make(const char* name, std::vector<std::pair<std::string, InstanceID>> entries, bool scenes = false)
    {
        AssetBundle* bundle = static_cast<AssetBundle*>(
            Object::CreateByType(AssetBundle::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        bundle->SetName(name);
        bundle->m_AssetBundleName.Assign(name, kMemString);
        bundle->m_IsStreamedSceneAssetBundle = scenes;
        for (auto& entry : entries)
        {
            AssetInfo info;
            info.asset = PPtr<Object>::FromInstanceID(entry.second);
            // Entries with the same path are kept side by side, so {"a", 2} and {"a", 4} remain
            // two entries.
            bundle->m_Container.emplace(core::string(entry.first.c_str()), info);
        }
        // Has to follow the last change to the container, because FindAssets answers from the
        // rebuilt tables.
        bundle->RebuildLookupTables();
        bundles.push_back(bundle);
        return bundle;
    }
    // Collects the ids of the half-open range in table order; a name without a match gives an
    // empty range and so an empty vector.
    static std::vector<InstanceID> Found(const AssetBundle& bundle, const char* name)
    {
        std::vector<InstanceID> ids;
        auto range = bundle.FindAssets(core::string(name));
        for (auto it = range.first; it != range.second; ++it)
            ids.push_back(it->second.asset.GetInstanceID());
        return ids;
    }
    std::vector<AssetBundle*> bundles;
};

TEST_F(BundleTable, NamesFindEntriesByFullPathOrLastComponentOnly)
{
    AssetBundle* bundle = Make("b", {{"assets/foo/bar.png", 2}, {"a/icon.png", 4}, {"b/icon.png", 6}});
    // Case and slash direction do not matter. A query fits the full path, the last component, or
    // that component without its extension. "icon" therefore gives both 4 and 6, while
    // "foo/bar.png" is just the tail of a path and finds nothing.
    const struct
    {
        const char* name;
        std::vector<InstanceID> ids;
    } cases[] = {
        {"Assets\\Foo\\Bar.PNG", {2}}, {"bar", {2}}, {"bar.png", {2}}, {"BAR", {2}},
        {"foo/bar.png", {}},           {"", {}},     {"icon", {4, 6}}, {"icon.png", {4, 6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ids, Found(*bundle, c.name)) << c.name;
    EXPECT_TRUE(AssetBundleContains(*bundle, core::string("Bar")));
    EXPECT_FALSE(AssetBundleContains(*bundle, core::string("foo/bar.png")));
}

TEST_F(BundleTable, NewBundleIsCompatibleAndHidden)
{
    AssetBundle* bundle = Make("fresh", {});
    EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
    EXPECT_EQ(AssetBundle::kBundleHideFlags, bundle->GetHideFlags());
}

TEST_F(BundleTable, AssetNamesAreDistinctAndScenePathsRepeat)
{
    AssetBundle* assets = Make("assets", {{"a", 2}, {"a", 4}, {"b", 6}});
    AssetBundle* scenes = Make("scenes", {{"a", 2}, {"a", 4}, {"b", 6}}, true);
    dynamic_array<core::string> names(kMemTempAlloc);
    assets->GetAllAssetNames(names);
    // Three entries hold two distinct names: "a" is listed once, followed by "b".
    ASSERT_EQ(2u, names.size());
    EXPECT_STREQ("b", names[1].c_str());
    names.clear();
    // The scene flag decides which getter answers. A bundle of assets has no scene paths, and a
    // bundle of scenes has no asset names.
    assets->GetAllScenePaths(names);
    EXPECT_TRUE(names.empty());
    scenes->GetAllScenePaths(names);
    // Scene paths are listed per entry, so "a" appears twice and the count is 3.
    EXPECT_EQ(3u, names.size());
    names.clear();
    scenes->GetAllAssetNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(BundleTable, PreloadRunsAreClampedToTheTable)
{
    AssetBundle* bundle = Make("runs", {});
    for (InstanceID id : {10, 12, 14})
        bundle->m_PreloadTable.push_back(PPtr<Object>::FromInstanceID(id));
    // Both ends of a run are cut to the table of three. {1, 5} would end at 6 and stops at 3,
    // giving 12 and 14. {-2, 3} ends at 1 and its start is raised to 0, giving 10. The pair of
    // largest SInt32 values has a sum that does not fit the type, so the end must not be computed
    // in a way that wraps.
    const struct
    {
        SInt32 index, size;
        std::vector<InstanceID> ids;
    } cases[] = {
        {0, 3, {10, 12, 14}},         {1, 5, {12, 14}}, {-2, 3, {10}}, {3, 2, {}},
        {0x7FFFFFFF, 0x7FFFFFFF, {}}, {0, 0, {}},       {1, -4, {}},
    };
    for (const auto& c : cases)
    {
        AssetInfo info;
        info.preloadIndex = c.index;
        info.preloadSize = c.size;
        dynamic_array<InstanceID> list(kMemTempAlloc);
        bundle->AppendPreloadRun(info, list);
        EXPECT_EQ(c.ids, std::vector<InstanceID>(list.begin(), list.end())) << c.index << " " << c.size;
    }
}

TEST_F(BundleTable, UnregisteringAReplacedBundleLeavesTheLiveOne)
{
    AssetBundle* first = Make("shared", {});
    AssetBundle* second = Make("shared", {});
    AssetBundleManager& manager = GetAssetBundleManager();
    manager.RegisterBundle(*first);
    manager.RegisterBundle(*second);
    // For bundle names the latest registration wins.
    EXPECT_EQ(second, manager.FindBundleByName("shared"));
    // The name now belongs to the second bundle, so unregistering has to compare the bundle and
    // not just the name, or the live one would vanish from the registry.
    manager.UnregisterBundle(*first);
    EXPECT_EQ(second, manager.FindBundleByName("shared"));
    manager.UnregisterBundle(*second);
    EXPECT_EQ(nullptr, manager.FindBundleByName("shared"));
}

TEST_F(BundleTable, FirstSceneBundleKeepsAScenePath)
{
    LogCapture log;
    // The two paths differ in case alone and count as different scenes, so registering them
    // together gives no warning.
    AssetBundle* first = Make("first", {{"assets/Level.dazaz", 0}, {"assets/level.dazaz", 0}}, true);
    AssetBundle* second = Make("second", {{"assets/Level.dazaz", 0}}, true);
    AssetBundleManager& manager = GetAssetBundleManager();
    manager.RegisterBundle(*first);
    manager.RegisterBundle(*second);
    // The second bundle brings the path that the first already holds: one warning, and the first
    // one keeps it.
    EXPECT_EQ(1, log.CountMessages("Scene 'assets/Level.dazaz' from AssetBundle 'second' is already registered with "
                                   "another AssetBundle 'first'.",
                                   kLogTypeWarning));
    core::string path;
    EXPECT_EQ(first, manager.FindSceneBundle(core::string("level"), path));
    EXPECT_STREQ("assets/Level.dazaz", path.c_str());
    // The case of the query is not folded for scenes, unlike for assets: "level" finds the scene
    // and "LEVEL" does not.
    EXPECT_EQ(nullptr, manager.FindSceneBundle(core::string("LEVEL"), path));
    EXPECT_EQ(first, manager.FindSceneBundle(core::string("assets/Level.dazaz"), path));
    manager.UnregisterBundle(*second);
    // The second bundle did not get the path, so its removal must leave the first one's entry in
    // place.
    EXPECT_EQ(first, manager.FindSceneBundle(core::string("assets/Level.dazaz"), path));
    manager.UnregisterBundle(*first);
    EXPECT_EQ(nullptr, manager.FindSceneBundle(core::string("assets/Level.dazaz"), path));
}

TEST(ArchivePrefix, FollowsTheFirstNodeName)
{
    // The first two names keep their full text as the mount folder.
    EXPECT_STREQ("archive:/CustomAssetBundle-1/", GetArchiveMountPath(core::string("CustomAssetBundle-1")).c_str());
    EXPECT_STREQ("archive:/CAB-x/", GetArchiveMountPath(core::string("CAB-x")).c_str());
    // The extension is dropped, so the mount folder is named after the level alone.
    EXPECT_STREQ("archive:/BuildPlayer-Level/",
                 GetArchiveMountPath(core::string("BuildPlayer-Level.sharedAssets")).c_str());
    // A name without one of the known beginnings gets the bare root and no folder.
    EXPECT_STREQ("archive:/", GetArchiveMountPath(core::string("other")).c_str());
}

class Manifest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene_test::SetUpSceneWorld();
        manifest = static_cast<AssetBundleManifest*>(
            Object::CreateByType(AssetBundleManifest::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        const char* names[] = {"a", "b", "c", "characters/hero", "lonely"};
        // The keys are 0, 10, 20, 30 and 40, so code that took a position for a key would find the
        // wrong bundle or none.
        for (int i = 0; i < 5; ++i)
            manifest->AssetBundleNames[i * 10] = names[i];
        // a -> b -> c -> a
        manifest->AssetBundleInfos[0].AssetBundleDependencies = {10};
        manifest->AssetBundleInfos[10].AssetBundleDependencies = {20};
        manifest->AssetBundleInfos[20].AssetBundleDependencies = {0};
        // Stored as c before a, so a result in name order shows that sorting took place. "lonely"
        // gets a name but no info entry.
        manifest->AssetBundleInfos[30].AssetBundleDependencies = {20, 0};
        manifest->AssetBundleInfos[30].AssetBundleHash.u64[0] = 77;
    }
    void TearDown() override
    {
        Object::Delete(manifest);
        scene_test::TearDownSceneWorld();
    }
    std::vector<std::string> All(const char* name)
    {
        dynamic_array<core::string> names(kMemTempAlloc);
        manifest->GetAllDependencies(core::string(name), names);
        std::vector<std::string> out;
        for (const core::string& n : names)
            out.push_back(n.c_str());
        return out;
    }
    AssetBundleManifest* manifest = nullptr;
};

TEST_F(Manifest, DependencyClosureSkipsTheBundleItselfAndIsSortedByName)
{
    // The cycle leads back to a, so the walk has to stop at bundles it has seen and leave out the
    // one it started from.
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), All("a"));
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), All("B"));
    // c and a are direct dependencies, and b comes in through a. The query also differs from the
    // stored name in case and slash.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), All("Characters\\Hero"));
    EXPECT_TRUE(All("lonely").empty());
    // An unknown name gives the same empty result as a known bundle without dependencies.
    EXPECT_TRUE(All("missing").empty());
    dynamic_array<core::string> direct(kMemTempAlloc);
    // Stops after one step, so b is missing here, and the stored order {20, 0} still comes out as
    // a, c.
    manifest->GetDirectDependencies(core::string("characters/hero"), direct);
    ASSERT_EQ(2u, direct.size());
    EXPECT_STREQ("a", direct[0].c_str());
    EXPECT_STREQ("c", direct[1].c_str());
}

TEST_F(Manifest, HashOfAnUnknownNameWarnsAndIsZero)
{
    EXPECT_EQ(77u, manifest->GetAssetBundleHash(core::string("Characters\\Hero")).u64[0]);
    LogCapture log;
    // The zero hash alone does not tell an unknown bundle from one whose stored hash is zero; the
    // warning does.
    EXPECT_TRUE(manifest->GetAssetBundleHash(core::string("Nope")) == Hash128());
    EXPECT_EQ(1, log.CountMessages("AssetBundle with name \"Nope\" doesn't exist in the AssetBundleManifest.",
                                   kLogTypeWarning));
}

TEST_F(Manifest, StoredFormRoundTrips)
{
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*manifest);
    AssetBundleManifest* copy = static_cast<AssetBundleManifest*>(
        Object::CreateByType(AssetBundleManifest::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    EXPECT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*copy, bytes));
    EXPECT_EQ(manifest->AssetBundleNames, copy->AssetBundleNames);
    // Sizes are compared before the entries are indexed, because operator[] adds a missing key, as
    // SetUp relies on.
    EXPECT_EQ(manifest->AssetBundleInfos.size(), copy->AssetBundleInfos.size());
    // Key 30 is the telling one: it has two dependencies in unsorted order and the one hash that
    // was set.
    EXPECT_EQ(manifest->AssetBundleInfos[30].AssetBundleDependencies,
              copy->AssetBundleInfos[30].AssetBundleDependencies);
    EXPECT_EQ(77u, copy->AssetBundleInfos[30].AssetBundleHash.u64[0]);
    Object::Delete(copy);
}
} // namespace asset_bundle_lookup_tests
