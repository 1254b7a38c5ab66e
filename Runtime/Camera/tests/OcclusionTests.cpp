/*
 * Checks occlusion areas and portals as stored objects, and how baked occlusion data meets the
 * live renderer scene. Active portals sit in a global list and push their open state through the
 * scene's visibility state, and a recording module captures those pushes and the block fills. Both
 * larger tests follow the same path: settings go into the manager table, the scene is flagged, and
 * BeginCameraRender does the static rebuild. They clear the static section again before deleting
 * the settings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "Runtime/serialize/TypeTree.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/RecordingOcclusionModule.h"
#include "tests/support/SceneWorld.h"

namespace occlusion_tests
{
class OcclusionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        InitializeRendererScene();
    }
    void TearDown() override
    {
        // Objects go first, while the renderer scene and the object world still exist; the rest
        // undoes SetUp in reverse order.
        factory.DeleteAll();
        CleanupRendererScene();
        StopObjectWorld();
    }

    // Walks the load path by hand. The portal is attached before AwakeAfterLoad because waking
    // looks at the game object's active state to decide whether the portal joins the list.
    OcclusionPortal* MakePortal(bool active)
    {
        GameObject* go = factory.Make("Portal", active);
        OcclusionPortal* portal = CreateObject<OcclusionPortal>();
        go->AddComponentInternal(portal);
        portal->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return portal;
    }

    GameObjectFactory factory;
};

// Lists direct children only, in stored order, without descending into the parts of a vector
// field.
std::vector<std::string> ChildNames(const TypeTreeIterator& node)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    return names;
}

TEST_F(OcclusionTest, StoredLayoutsKeepTheirFieldOrderAndVersions)
{
    struct Case
    {
        Object* object;
        int version;
        std::vector<std::string> fields;
    };
    OcclusionArea* area = CreateObject<OcclusionArea>();
    OcclusionPortal* portal = CreateObject<OcclusionPortal>();
    // The name lists are compared by position, so swapping two fields fails: the area stores its
    // size before its center, the portal its center before its size.
    const Case cases[] = {{area, 2, {"m_GameObject", "m_Size", "m_Center", "m_IsViewVolume"}},
                          {portal, 1, {"m_GameObject", "m_Open", "m_Center", "m_Size"}}};
    for (const Case& c : cases)
    {
        TypeTree tree;
        GenerateTypeTree(*c.object, tree, 0);
        EXPECT_EQ(c.version, tree.Root().Node().m_Version);
        EXPECT_EQ(c.fields, ChildNames(tree.Root()));
    }
    EXPECT_EQ(Vector3f(1, 1, 1), area->GetSize());
    EXPECT_TRUE(area->GetIsViewVolume());
    // These two were never attached to a factory game object, so TearDown's DeleteAll would not
    // reach them.
    Object::Delete(area);
    Object::Delete(portal);
}

TEST_F(OcclusionTest, PortalsJoinTheListWhenActiveAndLeaveOnDeactivation)
{
    OcclusionPortal* active = MakePortal(true);
    OcclusionPortal* inactive = MakePortal(false);
    EXPECT_TRUE(active->GetOpen()) << "a new portal is open";
    EXPECT_EQ(-1, active->GetPortalIndex());
    EXPECT_TRUE(active->IsInPortalList());
    EXPECT_FALSE(inactive->IsInPortalList());
    // The list is circular with GetPortalList() as its head: the first portal is the head's next,
    // and in an empty list the head points back at itself, as checked at the end.
    EXPECT_EQ(active, GetPortalList().next->owner);

    // Without occlusion data the flag is only stored.
    active->SetOpen(false);
    EXPECT_FALSE(active->GetOpen());

    // Dropping the scene's occlusion data forgets every portal index.
    active->SetPortalIndex(4);
    GetRendererScene()->ClearStaticSection();
    EXPECT_EQ(-1, active->GetPortalIndex());

    active->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(active->IsInPortalList());
    EXPECT_EQ(&GetPortalList(), GetPortalList().next);
}

// Over occlusion data a portal pushes its state into the scene's visibility
// state: its flag when its game object is active, open otherwise and when it
// is deactivated; a portal the data does not know pushes nothing. Without a
// visibility state nothing reaches the module.
TEST_F(OcclusionTest, PortalsPushTheirOpenStateIntoTheVisibilityState)
{
    test_support::RecordingOcclusionModule occlusion;
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    occlusion.settings = settings;
    occlusion.staticRendererIDs = {7};
    OcclusionPortal* active = MakePortal(true);
    OcclusionPortal* inactive = MakePortal(false);
    OcclusionPortal* unknown = MakePortal(true);
    active->SetPortalIndex(1);
    inactive->SetPortalIndex(2);

    active->SetOpen(false);
    EXPECT_TRUE(occlusion.portalCalls.empty()) << "no occlusion data yet";

    GetManagerTable().managers[kOcclusionCullingSettings] = settings;
    test_support::OcclusionSettingsScene settingsScene(*settings);
    RendererScene& scene = *GetRendererScene();
    // The flag makes BeginCameraRender rebuild the static section, which creates the visibility
    // state and resets portal indices to -1. Indices given before that are lost, so they are set
    // again afterwards.
    scene.SetNeedsStaticRebuild(true);
    scene.BeginCameraRender();
    EXPECT_EQ(1, occlusion.liveStates);
    EXPECT_EQ(-1, active->GetPortalIndex()) << "the rebuild dropped the old data's indices";
    active->SetPortalIndex(1);
    inactive->SetPortalIndex(2);

    // In order: {1, false} and {1, true} follow the flag; the inactive portal pushes {2, true}
    // although its flag is false; the unknown one, still at index -1, pushes nothing; then {1,
    // false} comes from SetOpen and again from waking, and {1, true} from deactivation.
    active->SetOpen(false);
    active->SetOpen(true);
    inactive->SetOpen(false);
    unknown->SetOpen(false);
    active->SetOpen(false);
    active->AwakeAfterLoad(kDefaultAwakeFromLoad);
    active->Deactivate(kNormalDeactivate);
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{1, false}, {1, true}, {2, true}, {1, false}, {1, false}, {1, true}}),
              occlusion.portalCalls);

    // Releases the visibility state while the recorder and the settings still exist. The portals
    // live on until TearDown, after the local recorder is gone.
    scene.ClearStaticSection();
    EXPECT_EQ(0, occlusion.liveStates);
    GetManagerTable().managers[kOcclusionCullingSettings] = nullptr;
    Object::Delete(settings);
}

// Two scenes loaded side by side share one baked data, each with its own
// settings: the static rebuild copies each scene's static renderers into the
// block the data gives its identifier. A scene whose settings use other data,
// and a scene the data has no block for, copy nothing; a block running past
// the table is filled only inside it.
TEST_F(OcclusionTest, EveryLoadedSceneOverTheSameDataFillsItsOwnBlock)
{
    test_support::RecordingOcclusionModule occlusion;
    GraphicsSettings* first = CreateObject<GraphicsSettings>();
    GraphicsSettings* second = CreateObject<GraphicsSettings>();
    GraphicsSettings* unrelated = CreateObject<GraphicsSettings>();
    GraphicsSettings* blockless = CreateObject<GraphicsSettings>();
    occlusion.settings = first;
    occlusion.staticRendererIDs.assign(5, 0);
    occlusion.sceneIDs[second] = {21, 22, 23};
    occlusion.sceneIDs[first] = {11, 12};
    occlusion.sceneIDs[blockless] = {31};
    // On a little-endian platform byte 0 lies in the first word and byte 4 in the second, so a
    // reads as {1, 0, 0, 0} and b as {0, 2, 0, 0}, the keys used for the blocks below. c matches
    // neither.
    DazazScene::Identifier a, b, c;
    a.bytes[0] = 1;
    b.bytes[4] = 2;
    c.bytes[15] = 3;
    const int wordsA[4] = {1, 0, 0, 0}, wordsB[4] = {0, 2, 0, 0};
    // A block is a first slot and a length: slots 0 and 1 here, while the second block starts at 2
    // and would run to 5 in a table that ends at 4.
    occlusion.blocks[{wordsA[0], wordsA[1], wordsA[2], wordsA[3]}] = {0, 2};
    // The second scene's block claims four slots where the table has three.
    occlusion.blocks[{wordsB[0], wordsB[1], wordsB[2], wordsB[3]}] = {2, 4};
    std::vector<std::unique_ptr<scene_test::SceneTestRenderer>> renderers;
    RendererScene& scene = *GetRendererScene();
    // The renderers join out of table order, and 99 is in no scene's list, so the order checked
    // below has to come from the rebuild.
    for (int id : {23, 11, 99, 21, 12, 22})
    {
        renderers.push_back(std::make_unique<scene_test::SceneTestRenderer>(1, &scene));
        renderers.back()->id = id;
        renderers.back()->RefreshSceneState();
    }

    GetManagerTable().managers[kOcclusionCullingSettings] = first;
    {
        // These four stay in scope through the rebuild, so all of them count as loaded while the
        // blocks are filled.
        test_support::OcclusionSettingsScene active(*first, a);
        test_support::OcclusionSettingsScene added(*second, b);
        test_support::OcclusionSettingsScene other(*unrelated, c);
        test_support::OcclusionSettingsScene withoutBlock(*blockless, c);
        scene.SetNeedsStaticRebuild(true);
        scene.BeginCameraRender();
    }
    EXPECT_EQ((std::vector<std::pair<const void*, int>>{{first, 2}, {second, 3}}), occlusion.fills);
    ASSERT_EQ(5, scene.GetStaticCount());
    std::vector<int> ids;
    // Slots 0 to 4 follow the filled table, and 99 comes after them as the one non-static node.
    // The rebuild moves nodes, so each renderer's handle must match its new position.
    for (int i = 0; i < scene.GetNodeCount(); ++i)
    {
        const BaseRenderer* renderer = scene.GetNodes()[i].renderer;
        ids.push_back(renderer != nullptr ? renderer->GetRendererInstanceID() : -1);
        if (renderer != nullptr)
        {
            EXPECT_EQ(i, renderer->GetSceneHandle());
        }
    }
    EXPECT_EQ((std::vector<int>{11, 12, 21, 22, 23, 99}), ids);

    // The renderers are destroyed when the test body ends, before TearDown cleans up the scene, so
    // they leave it first.
    scene.ClearStaticSection();
    for (auto& renderer : renderers)
        renderer->LeaveScene();
    GetManagerTable().managers[kOcclusionCullingSettings] = nullptr;
    for (GraphicsSettings* settings : {first, second, unrelated, blockless})
        Object::Delete(settings);
}

TEST(OcclusionCullingDataTest, FindSceneNeedsAllFourIdentifierWords)
{
    OcclusionCullingData data;
    EXPECT_EQ(nullptr, data.FindScene({1, 2, 3, 4}));
    EXPECT_EQ(0, data.GetTotalCount());
    // The entries cover slots 0 to 4, 5 to 11 and 12, which makes 13 in total. The first two
    // identifiers differ in the last word alone.
    data.m_Scenes.push_back({0, 5, {0, 0}, {1, 2, 3, 4}});
    data.m_Scenes.push_back({5, 7, {0, 0}, {1, 2, 3, 5}});
    data.m_Scenes.push_back({12, 1, {0, 0}, {1, 2, 3, 5}});
    EXPECT_EQ(nullptr, data.FindScene({1, 2, 9, 4}));
    ASSERT_NE(nullptr, data.FindScene({1, 2, 3, 5}));
    // Two entries carry this identifier, and the earlier one wins: first index 5, not 12.
    EXPECT_EQ(5, data.FindScene({1, 2, 3, 5})->firstIndex);
    EXPECT_EQ(13, data.GetTotalCount());
}
} // namespace occlusion_tests
