// Canvas components in the first scene as the player loads it: the scene
// loader checks every loaded object before anything wakes.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StoredStandIn.h"
#include "tests/support/TempFolder.h"

namespace canvas_scene_load_tests
{
// A canvas group as a file may hold it, its alpha outside [0, 1].
struct StoredCanvasGroup
{
    PPtr<GameObject> gameObject;
    float alpha;
    static const char* GetTypeString() { return "CanvasGroup"; }
    // Writes the group's fields without going through UI::CanvasGroup, so an alpha such as -2
    // reaches the file as given. Order, names and both alignments belong to the stored layout: the
    // first pads the single enabled byte before the float, the second the three flags.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        UInt8 enabled = 1;
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(alpha, "m_Alpha");
        bool interactable = true, blocks = true, ignoreParents = false;
        transfer.Transfer(interactable, "m_Interactable");
        transfer.Transfer(blocks, "m_BlocksRaycasts");
        transfer.Transfer(ignoreParents, "m_IgnoreParentGroups");
        transfer.Align();
    }
};

class CanvasSceneLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene_test::SetUpSceneWorld();
        m_Dir = m_Folder.path();
        // The temporary folder becomes the current directory before the managers are created;
        // level0 is written there and loaded without a path being passed.
        m_PreviousDirectory = GetFileSystem().SetCurrentDirectory(m_Dir.c_str());
        SetBuildSceneList(&m_List);
        CreatePathNamePersistentManager();
        CreateRuntimeSceneManager();
    }
    void TearDown() override
    {
        // Objects are deleted while the scene and persistent managers still exist. The scene list
        // is unset because m_List dies with the fixture, and the old directory is restored before
        // m_Folder is destroyed.
        DestroyPreloadManager();
        scene_test::DeleteAllObjects();
        DestroyRuntimeSceneManager();
        CleanupPersistentManager();
        SetBuildSceneList(nullptr);
        GetFileSystem().SetCurrentDirectory(m_PreviousDirectory.c_str());
        scene_test::TearDownSceneWorld();
    }

    scene_test::TestSceneList m_List{{"Assets/Scenes/Main.dazaz"}};
    TempFolder m_Folder{"dazaz-canvas-load"};
    std::string m_Dir;
    core::string m_PreviousDirectory;
};

// level0 holds a game object "Panel" with a canvas renderer and canvas
// groups whose stored alphas lie below, inside and above [0, 1]: loaded,
// each group's alpha is clamped by the load's check.
TEST_F(CanvasSceneLoadTest, LoadedCanvasGroupsHaveTheirAlphaClampedAndRenderersStayOnTheirObject)
{
    const float stored[] = {-2.0f, 0.25f, 3.5f};
    const float loaded[] = {0.0f, 0.25f, 1.0f};
    {
        GameObject* panel = CreateObject<GameObject>();
        panel->SetName("Panel");
        panel->AddComponentInternal(CreateObject<Transform>());
        panel->AddComponentInternal(CreateObject<UI::CanvasRenderer>());
        // Local identifiers in the file: 1 the game object, 2 its transform, 3 the renderer, and 4
        // to 6 the groups added below.
        std::vector<std::pair<SInt64, Object*>> objects = {
            {1, panel}, {2, panel->GetComponentPtrAtIndex(0)}, {3, panel->GetComponentPtrAtIndex(1)}};
        std::vector<UI::CanvasGroup*> groups;
        for (size_t i = 0; i < std::size(stored); ++i)
        {
            groups.push_back(CreateObject<UI::CanvasGroup>());
            panel->AddComponentInternal(groups.back());
            objects.emplace_back(SInt64(4 + i), groups.back());
        }
        {
            // Has to be in scope while the writer takes the objects, so that references between
            // them are written with these identifiers.
            ScopedLocalIdentifiers identifiers(objects);
            SerializedFileWriter writer;
            for (int i : {0, 1, 2})
                writer.AddObject(objects[i].first, *objects[i].second);
            for (size_t i = 0; i < std::size(stored); ++i)
            {
                StoredCanvasGroup group{PPtr<GameObject>(panel), stored[i]};
                stored_stand_in::AddStored(writer, SInt64(4 + i), 225, group);
            }
            ASSERT_TRUE(writer.WriteToFile((m_Dir + "/level0").c_str()));
        }
        // The originals go before the load, so the groups found afterwards can be counted as the
        // loaded ones.
        DestroyGameObjectHierarchy(*panel);
    }

    LogCapture log;
    EXPECT_EQ(nullptr, LoadFirstScene(false));
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindAllDerivedObjects(UI::CanvasGroup::GetClassTypeRecord(), found, true);
    ASSERT_EQ(std::size(stored), found.size());
    // The panel is reached through a loaded group, which also checks the group's stored link to
    // its game object. The order of found does not matter, as its first element is the one used.
    GameObject* panel = static_cast<UI::CanvasGroup*>(found[0])->GetGameObjectPtr();
    ASSERT_NE(nullptr, panel);
    EXPECT_STREQ("Panel", panel->GetName());
    for (size_t i = 0; i < std::size(stored); ++i)
    {
        // Transform and renderer hold places 0 and 1, so group i is component 2 + i and lines up
        // with stored[i].
        Dazaz::Component* component = panel->GetComponentPtrAtIndex(int(2 + i));
        ASSERT_TRUE(component != nullptr && component->Is<UI::CanvasGroup>()) << i;
        UI::CanvasGroup* group = static_cast<UI::CanvasGroup*>(component);
        // Exact comparison works here: 0, 0.25 and 1 have exact float values. -2 rises to 0, 0.25
        // stays and 3.5 falls to 1.
        EXPECT_EQ(loaded[i], group->GetAlpha()) << "stored " << stored[i];
    }
    UI::CanvasRenderer* renderer = panel->QueryComponent<UI::CanvasRenderer>();
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(panel, renderer->GetGameObjectPtr());
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace canvas_scene_load_tests
