// The list items' input components: forwarding to the nearest game scroll
// view (followed across re-parenting), releasing a press when the item goes
// away, and centring a clicked item.
#include <gtest/gtest.h>

#include "game/Utilities/GameCenterOnClick.h"
#include "game/Utilities/GameDragScrollView.h"
#include "game/Utilities/GameScrollView.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIWrapContent.h"

namespace game_scroll_input_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

// Each test builds a small tree of panel, view and item, calls the item component's handlers
// directly with no event camera, and reads the result from the view or its spring. The drag
// component looks up its list in Start and keeps it in scrollView, so the first two tests call
// Start before any press.
class GameScrollInputTest : public ComponentWorldTest
{
protected:
    // The panel list is static and outlives a single test, so it is emptied here to keep one
    // test's panels out of the next.
    void TearDown() override
    {
        ComponentWorldTest::TearDown();
        UIPanel::AllPanels()->Clear();
    }
    static GameScrollView* MakeList(const char* name)
    {
        GameObject* go = Make(name);
        UIPanel* panel = Add<UIPanel>(go);
        panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 400.0f, 400.0f});
        return Add<GameScrollView>(go);
    }
};

TEST_F(GameScrollInputTest, AnAutoFoundItemFollowsItsNewListAfterARelease)
{
    GameScrollView* a = MakeList("a");
    GameScrollView* b = MakeList("b");
    GameObject* item = Make("item", a->get_gameObject());
    GameDragScrollView* drag = Add<GameDragScrollView>(item);
    drag->Start();
    ASSERT_EQ(a, drag->scrollView);
    // Moving the item does not change the list it holds: the next press still reaches a, and b is
    // held only once that press is released.
    item->get_transform()->TransformSetParent(b->get_transform());
    drag->OnPress(true);
    EXPECT_TRUE(a->isPressed);
    drag->OnPress(false);
    EXPECT_EQ(b, drag->scrollView);
    drag->OnPress(true);
    EXPECT_TRUE(b->isPressed);
    drag->OnScroll(1.0f);
    // One tick on a list at rest gives 2.5; a tick sent to a would leave b at 0.
    EXPECT_FLOAT_EQ(2.5f, b->wheelSpeed);
}

TEST_F(GameScrollInputTest, DisablingAPressedItemReleasesUnlessTheListRecycles)
{
    for (bool recycles : {false, true})
    {
        GameScrollView* sv = MakeList("list");
        GameObject* content = Make("content", sv->get_gameObject());
        if (recycles)
            Add<UIWrapContent>(content);
        GameDragScrollView* drag = Add<GameDragScrollView>(Make("item", content));
        drag->Start();
        drag->OnPress(true);
        ASSERT_TRUE(sv->isPressed);
        drag->set_enabled(false);
        // The flag doubles as the expected state: without the wrap component disabling ends the
        // press (false), with it the press survives (true).
        EXPECT_EQ(recycles, sv->isPressed) << recycles;
        DazazEngine::Object::DestroyImmediate(sv->get_gameObject(), false);
    }
}

TEST_F(GameScrollInputTest, AClickOnAPlainPanelSpringsTheItemToTheCentreOnMovableAxes)
{
    GameObject* view = Make("view");
    UIPanel* panel = Add<UIPanel>(view);
    panel->set_clipping(UIPanelClipping::SoftClip);
    panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 400.0f, 400.0f});
    Add<UIScrollView>(view)->movement = UIScrollView::Movement::Vertical;
    GameObject* item = Make("item", view);
    item->get_transform()->TransformSetLocalPosition(Vector3{50.0f, 120.0f, 0.0f});
    Add<GameCenterOnClick>(item)->OnClick();
    SpringPanel* spring = panel->GetComponent<SpringPanel>();
    ASSERT_NE(nullptr, spring);
    EXPECT_FLOAT_EQ(0.0f, spring->target.x);
    // The panel moves opposite to the item: from 0, an item at y 120 gives -120, while its x of 50
    // is ignored because the view moves only vertically.
    EXPECT_FLOAT_EQ(-120.0f, spring->target.y);
    EXPECT_FLOAT_EQ(6.0f, spring->strength);
}
} // namespace game_scroll_input_tests
