/*
 * Tests how a renderer finds the sorting group above it in the transform hierarchy, and how the
 * manager turns groups into sort records. A refresh looks upwards from the renderer, marks the
 * group it finds as dirty and queues that group's top-level group. The update then runs the queued
 * groups and writes the records that are copied into a scene's list. The manager is shared engine
 * state, so a test that fills its lists must also empty them.
 */
#include <gtest/gtest.h>

#include "Runtime/2D/SortGroupManager.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/2D/tests/SpriteTestSupport.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"

namespace sort_group_manager_tests
{
// A group component as one would carry it: a behaviour beside the group
// fields. None is registered in the engine; the test makes its own.
class TestSortingGroup : public Behaviour, public SortingGroup
{
    REGISTER_CLASS(TestSortingGroup, Behaviour);

public:
    TestSortingGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // Does nothing, so a group counts as registered only when the test sets groupIndex and fills
    // the manager's lists by hand.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    // Reads a plain flag, which lets a test switch a group off without going through the engine's
    // activation.
    bool IsEnabledAndActive() const override { return enabled; }
    void UpdateGroup() override { ++updates; }
    Transform* GetGroupTransform() const override { return transform; }
    bool enabled = true;
    int updates = 0;
    Transform* transform = nullptr;
};

class SortGroupTest : public sprite_test::SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        // The object world is restarted so that the test's own component type can be added to the
        // registry; CreateObject<TestSortingGroup> depends on that.
        StopObjectWorld();
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<TestSortingGroup>(registry, 9871); });
    }
    void TearDown() override
    {
        scene_test::DeleteAllObjects();
        SpriteTest::TearDown();
    }
};

TEST_F(SortGroupTest, ManagerStartsEmptyAndFillsItsSlotAndTheSceneWithNothing)
{
    SortGroupManager* manager = GetSortGroupManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_TRUE(manager->groups.empty());
    // The update list is a ring with the manager's node as its head, so it is empty when the head
    // points to itself.
    EXPECT_EQ(&manager->updateList, manager->updateList.next);
    EXPECT_EQ(&UpdateSortGroups, GetPlayerLoopHooks().slots[85]);
    UpdateSortGroups();
    EXPECT_TRUE(manager->records.empty());
    dynamic_array<SortingGroupEntry> scene(kMemTempAlloc);
    // Three entries are put in beforehand, so a size of 0 shows that the copy replaces the old
    // content instead of appending to it.
    scene.resize_initialized(3);
    CopySortingGroupRecordsInto(scene);
    EXPECT_EQ(0u, scene.size());
    CopySortGroupRecords(nullptr, scene);
    EXPECT_EQ(0u, scene.size());
}

TEST_F(SortGroupTest, RendererWithoutAGroupGetsTheNoGroupIndex)
{
    GameObject* go = scene_test::MakeGameObject("Lonely");
    SpriteRenderer* renderer = CreateObject<SpriteRenderer>();
    renderer->Reset();
    go->AddComponentInternal(renderer);
    renderer->SetSortingGroupIndex(5);
    // The group index sits above the low 12 bits of the key, which leaves it 20 bits. 0xFFFFF
    // below is all of them set.
    EXPECT_EQ(5u, renderer->GetSortingGroupKey() >> 12);
    RefreshRendererSortGroup(*renderer);
    EXPECT_EQ(0xFFFFFu, renderer->GetSortingGroupKey() >> 12);
    EXPECT_EQ(nullptr, FindEnclosingSortGroup(*renderer));
}

TEST_F(SortGroupTest, DisabledAndUnregisteredGroupsAreSkippedUpwards)
{
    GameObject* root = scene_test::MakeGameObject("Root");
    GameObject* middle = scene_test::MakeGameObject("Middle");
    GameObject* leaf = scene_test::MakeGameObject("Leaf");
    // The chain is Root, Middle, Leaf with the renderer on the leaf, so a search going upwards
    // meets inner before outer.
    middle->GetTransform()->SetParent(root->GetTransform());
    leaf->GetTransform()->SetParent(middle->GetTransform());
    TestSortingGroup& outer = *CreateObject<TestSortingGroup>();
    TestSortingGroup& inner = *CreateObject<TestSortingGroup>();
    outer.transform = root->GetTransform();
    inner.transform = middle->GetTransform();
    root->AddComponentInternal(&outer);
    middle->AddComponentInternal(&inner);
    SpriteRenderer* renderer = CreateObject<SpriteRenderer>();
    renderer->Reset();
    leaf->AddComponentInternal(renderer);

    // A group is taken only if it is enabled and its index is not kNoSortGroup. In the last case
    // inner fails the first condition and outer the second, so the search runs past the root and
    // gives null.
    struct Case
    {
        bool innerEnabled;
        UInt32 innerIndex, outerIndex;
        SortingGroup* expected;
    } cases[] = {
        {true, 1, 0, &inner},
        {false, 1, 0, &outer},           // disabled: the search goes on above it
        {true, kNoSortGroup, 0, &outer}, // not registered
        {false, 1, kNoSortGroup, nullptr},
    };
    for (const Case& c : cases)
    {
        inner.enabled = c.innerEnabled;
        inner.groupIndex = c.innerIndex;
        outer.groupIndex = c.outerIndex;
        EXPECT_EQ(c.expected, FindEnclosingSortGroup(*renderer));
    }

    // A found group is marked dirty and its top-level group queued at the
    // front, once.
    inner.enabled = true;
    inner.groupIndex = 1;
    inner.topLevelGroup = &outer;
    outer.groupIndex = 0;
    // The low byte is cleared first, so the 1 read back later must come from the refresh.
    inner.nestingWord &= ~0xFFu;
    renderer->SetSortingGroupIndex(7);
    RefreshRendererSortGroup(*renderer);
    // The second refresh must not link the same node again; the ring checked below holds outer
    // alone.
    RefreshRendererSortGroup(*renderer);
    EXPECT_EQ(1u, inner.nestingWord & 0xFF);
    EXPECT_EQ(7u, renderer->GetSortingGroupKey() >> 12);
    SortGroupManager& manager = *GetSortGroupManager();
    EXPECT_EQ(&outer.updateNode, manager.updateList.next);
    EXPECT_EQ(&manager.updateList, outer.updateNode.next);

    // The update runs queued groups and writes records of top-level groups.
    manager.groups.push_back(&outer);
    // The order takes the high 16 bits and the layer the low 16. The cast through UInt16 turns -2
    // into 0xFFFE before the shift.
    outer.layerAndOrder = (UInt32(UInt16(-2)) << 16) | 3; // order -2, layer 3
    root->GetTransform()->SetPosition(Vector3f(4, 5, 6));
    UpdateSortGroups();
    EXPECT_EQ(1, outer.updates);
    ASSERT_EQ(1u, manager.records.size());
    EXPECT_EQ(Vector3f(4, 5, 6), manager.records[0].centre);
    EXPECT_EQ(Vector3f(1, 1, 1), manager.records[0].extents);
    // In the sort key the layer moves to the high half, so it outweighs the order. Adding 32768 to
    // each lets signed values compare correctly as unsigned: layer 3 gives 32771 and order -2
    // gives 32766.
    EXPECT_EQ(UInt32(3 + 32768) * 65536u + UInt32(-2 + 32768), manager.records[0].sortKey);
    dynamic_array<SortingGroupEntry> scene(kMemTempAlloc);
    CopySortingGroupRecordsInto(scene);
    ASSERT_EQ(1u, scene.size());
    EXPECT_FLOAT_EQ(5.0f, scene[0].bounds.m_Center.y);

    // Leave the manager as the engine has it.
    manager.groups.clear();
    manager.records.clear();
    // RemoveFromManager is empty, so the node is unlinked by hand; otherwise the shared ring could
    // go on pointing into a group that TearDown deletes. The neighbours are joined first because
    // that step reads the two pointers cleared last.
    outer.updateNode.prev->next = outer.updateNode.next;
    outer.updateNode.next->prev = outer.updateNode.prev;
    outer.updateNode.prev = outer.updateNode.next = nullptr;
}
} // namespace sort_group_manager_tests
