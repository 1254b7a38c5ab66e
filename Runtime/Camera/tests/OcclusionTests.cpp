#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/RendererScene.h"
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
        factory.DeleteAll();
        CleanupRendererScene();
        StopObjectWorld();
    }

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
    RendererScene& scene = *GetRendererScene();
    scene.SetNeedsStaticRebuild(true);
    scene.BeginCameraRender();
    EXPECT_EQ(1, occlusion.liveStates);
    EXPECT_EQ(-1, active->GetPortalIndex()) << "the rebuild dropped the old data's indices";
    active->SetPortalIndex(1);
    inactive->SetPortalIndex(2);

    active->SetOpen(false);
    active->SetOpen(true);
    inactive->SetOpen(false);
    unknown->SetOpen(false);
    active->SetOpen(false);
    active->AwakeAfterLoad(kDefaultAwakeFromLoad);
    active->Deactivate(kNormalDeactivate);
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{1, false}, {1, true}, {2, true}, {1, false}, {1, false}, {1, true}}),
              occlusion.portalCalls);

    scene.ClearStaticSection();
    EXPECT_EQ(0, occlusion.liveStates);
    GetManagerTable().managers[kOcclusionCullingSettings] = nullptr;
    Object::Delete(settings);
}

TEST(OcclusionCullingDataTest, FindSceneNeedsAllFourIdentifierWords)
{
    OcclusionCullingData data;
    EXPECT_EQ(nullptr, data.FindScene({1, 2, 3, 4}));
    EXPECT_EQ(0, data.GetTotalCount());
    data.m_Scenes.push_back({0, 5, {0, 0}, {1, 2, 3, 4}});
    data.m_Scenes.push_back({5, 7, {0, 0}, {1, 2, 3, 5}});
    data.m_Scenes.push_back({12, 1, {0, 0}, {1, 2, 3, 5}});
    EXPECT_EQ(nullptr, data.FindScene({1, 2, 9, 4}));
    ASSERT_NE(nullptr, data.FindScene({1, 2, 3, 5}));
    EXPECT_EQ(5, data.FindScene({1, 2, 3, 5})->firstIndex);
    EXPECT_EQ(13, data.GetTotalCount());
}
} // namespace occlusion_tests
