/*
 * Checks how canvas groups multiply their alpha up the transform hierarchy and when a change is
 * announced to the objects below. The tests build a chain of transforms, put groups and message
 * listeners on it, and compare either the computed alpha or the listeners' counters before and
 * after a change. The fixture registers the listener class and its message handler as it starts
 * the object world, and deletes the objects before stopping that world.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/UI/CanvasGroup.h"
#include "tests/support/SceneWorld.h"

namespace canvas_group_tests
{
// Counts "OnCanvasGroupChanged" on its game object.
class GroupListener : public Dazaz::Component
{
    REGISTER_CLASS(GroupListener, Component);

public:
    GroupListener(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    void OnGroupChanged() { ++count; }
    int count = 0;
};

class CanvasGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dispatchers left by an earlier test are dropped first, so nothing registered with them
        // carries over.
        TransformChangeDispatch::Destroy();
        TransformHierarchyChangeDispatch::Destroy();
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<GroupListener>(registry, 9871); },
                         [] { RegisterMessageHandler<&GroupListener::OnGroupChanged>(kOnCanvasGroupChanged); });
    }
    void TearDown() override
    {
        m_Objects.DeleteAll();
        StopObjectWorld();
    }
    Transform* Make(const char* name, Transform* parent)
    {
        GameObject* go = m_Objects.Make(name);
        Transform* t = go->QueryComponent<Transform>();
        if (parent != nullptr)
            t->SetParent(parent, false);
        return t;
    }
    UI::CanvasGroup* AddGroup(Transform* t, float alpha)
    {
        UI::CanvasGroup* group = CreateObject<UI::CanvasGroup>();
        t->GetGameObject().AddComponentInternal(group);
        group->SetAlpha(alpha);
        return group;
    }
    GroupListener* AddListener(Transform* t)
    {
        GroupListener* listener = CreateObject<GroupListener>();
        t->GetGameObject().AddComponentInternal(listener);
        return listener;
    }
    GameObjectFactory m_Objects;
};

TEST_F(CanvasGroupTest, AlphaIsClampedAndTheWalkSkipsDisabledGroupsAndStopsAtIgnoringOnes)
{
    Transform* top = Make("top", nullptr);
    Transform* middle = Make("middle", top);
    Transform* leaf = Make("leaf", middle);
    UI::CanvasGroup* outer = AddGroup(top, 0.5f);
    UI::CanvasGroup* inner = AddGroup(middle, 1.5f);
    EXPECT_EQ(1.0f, inner->GetAlpha());
    inner->SetAlpha(-0.2f);
    EXPECT_EQ(0.0f, inner->GetAlpha());
    inner->SetAlpha(0.8f);

    // Both groups above the leaf count, starting from the factor passed last: 1 * 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(0.4f, UI::CanvasGroup::GetGroupAlpha(leaf, nullptr, 1));
    // With top as the second argument the walk ends before top's own group, so its 0.5 is left
    // out.
    EXPECT_FLOAT_EQ(0.8f * 0.25f, UI::CanvasGroup::GetGroupAlpha(leaf, top, 0.25f));
    // From here the caller's 0.25 is dropped along with top's 0.5, so the result is 0.8 and not
    // 0.2 or 0.1.
    inner->SetIgnoreParentGroups(true);
    // The ignoring group ends the walk; the outer factor is not applied.
    EXPECT_FLOAT_EQ(0.8f, UI::CanvasGroup::GetGroupAlpha(leaf, nullptr, 0.25f));
    // A disabled group adds no factor and its ignore flag no longer ends the walk, so top's 0.5 is
    // reached.
    inner->SetEnabled(false);
    EXPECT_FLOAT_EQ(0.5f, UI::CanvasGroup::GetGroupAlpha(leaf, nullptr, 1));
    (void)outer;
}

TEST_F(CanvasGroupTest, OnlyEnabledGroupsOnActiveObjectsNotifyTheirSubtree)
{
    Transform* top = Make("top", nullptr);
    Transform* leaf = Make("leaf", top);
    GroupListener* onTop = AddListener(top);
    GroupListener* onLeaf = AddListener(leaf);
    UI::CanvasGroup* group = AddGroup(top, 1);
    // Adding the group may notify more than once, so the later checks count from this value.
    const int afterEnable = onLeaf->count;
    EXPECT_GE(afterEnable, 1);
    group->SetAlpha(0.5f);
    EXPECT_EQ(afterEnable + 1, onLeaf->count);
    EXPECT_EQ(onTop->count, onLeaf->count);
    group->SetAlpha(0.5f); // unchanged
    EXPECT_EQ(afterEnable + 1, onLeaf->count);

    group->SetEnabled(false);
    const int afterDisable = onLeaf->count;
    group->SetAlpha(0.25f);
    EXPECT_EQ(afterDisable, onLeaf->count);
    group->SetEnabled(true);
    top->GetGameObject().Deactivate(kNormalDeactivate);
    const int inactive = onLeaf->count;
    // The group is enabled but its object is inactive. Even a direct call sends nothing, so the
    // check lies within Notify and not only in the setters.
    group->Notify();
    EXPECT_EQ(inactive, onLeaf->count);
}
} // namespace canvas_group_tests
