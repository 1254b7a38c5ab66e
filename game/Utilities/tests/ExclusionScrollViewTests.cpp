// The exclusion scroll view's content bounds: excluded Transforms, inactive
// subtrees, clipped sub-panels, empty content and the one-time computation.

#include <gtest/gtest.h>

#include "game/Utilities/ExclusionScrollView.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIWidget.h"

namespace exclusion_scroll_view_tests
{
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Puts a panel and the view on one object; the tests hang their content below it and then read the
// view's bounds.
class ExclusionScrollViewTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        GameObject* go = ro2ded::New<GameObject>(System::String::New("view"));
        panel = ro2ded::As<UIPanel>(go->GameObjectAddComponent(System::Type::Of<UIPanel>()));
        // With zero softness the bounds equal the content's extent; the last test sets other
        // values to see them shrink.
        panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        view = ro2ded::As<ExclusionScrollView>(go->GameObjectAddComponent(System::Type::Of<ExclusionScrollView>()));
    }
    void TearDown() override
    {
        UtilityWorldTest::TearDown();
        // The panel list is static and outlives the test, so it is emptied once the world is down.
        UIPanel::AllPanels()->Clear();
    }
    // A child of parent at (x, y), with a w x h widget when w > 0.
    Transform* Child(Transform* parent, float x, float y, int32_t w = 0, int32_t h = 0)
    {
        GameObject* go = ro2ded::New<GameObject>(System::String::New("item"));
        // Passing false keeps local values on parenting, so the position set next is an offset
        // from the parent and nested offsets add up.
        go->get_transform()->SetParent(parent, false);
        go->get_transform()->TransformSetLocalPosition(Vector3{x, y, 0.0f});
        // The default width of 0 leaves a bare Transform without a widget, as the sub-panel test
        // needs.
        if (w > 0)
            go->AddComponent<UIWidget>()->SetDimensions(w, h);
        return go->get_transform();
    }
    Transform* Root() { return view->get_transform(); }

    UIPanel* panel = nullptr;
    ExclusionScrollView* view = nullptr;
};

TEST_F(ExclusionScrollViewTest, AnExcludedTransformSkipsItsOwnWidgetButNotItsChildren)
{
    Child(Root(), 0.0f, 0.0f, 20, 20);
    Transform* excluded = Child(Root(), 500.0f, 0.0f, 100, 100);
    Child(excluded, 50.0f, 0.0f, 20, 20); // world x 550
    view->AddExclusion(excluded);
    // Adding the same Transform twice must leave one entry.
    view->AddExclusion(excluded);
    EXPECT_EQ(1, view->exclusions->get_Count());
    const DazazEngine::Bounds b = view->get_bounds();
    EXPECT_FLOAT_EQ(-10.0f, b.get_min().x);
    // The excluded Transform's child is centred at 500 + 50 = 550 and is 20 wide, so it ends at
    // 560.
    EXPECT_FLOAT_EQ(560.0f, b.get_max().x);
    // The height shows the exclusion: the excluded widget is 100 high and would raise it from 20
    // to 100.
    EXPECT_FLOAT_EQ(20.0f, b.get_size().y);
}

TEST_F(ExclusionScrollViewTest, AnInactiveSubtreeIsIgnored)
{
    Child(Root(), 0.0f, 0.0f, 20, 20);
    Transform* hidden = Child(Root(), 300.0f, 0.0f, 20, 20);
    Child(hidden, 100.0f, 0.0f, 20, 20);
    hidden->get_gameObject()->SetActive(false);
    // The visible widget spans -10 to 10. Counting the hidden child at 300 + 100 = 400 would
    // stretch the width to 420.
    EXPECT_FLOAT_EQ(20.0f, view->get_bounds().get_size().x);
}

TEST_F(ExclusionScrollViewTest, AClippedSubPanelAddsItsCornersAndItsChildrenStillCount)
{
    Transform* sub = Child(Root(), 0.0f, 0.0f);
    UIPanel* p = sub->get_gameObject()->AddComponent<UIPanel>();
    p->set_clipping(UIPanelClipping::SoftClip);
    p->set_baseClipRegion(DazazEngine::Vector4{0.0f, 0.0f, 40.0f, 40.0f});
    Child(sub, 200.0f, 0.0f, 20, 20);
    const DazazEngine::Bounds b = view->get_bounds();
    // The clip region, 40 wide around 0, gives the left edge at -20, and the child at 200 gives
    // the right edge at 210. The height of 40 comes from the region, as the child is only 20 high.
    EXPECT_FLOAT_EQ(-20.0f, b.get_min().x);
    EXPECT_FLOAT_EQ(210.0f, b.get_max().x);
    EXPECT_FLOAT_EQ(40.0f, b.get_size().y);
}

TEST_F(ExclusionScrollViewTest, EmptyContentIsZeroShrunkBySoftnessAndComputedOnce)
{
    panel->set_clipSoftness(Vector2{4.0f, 3.0f});
    const DazazEngine::Bounds b = view->get_bounds();
    // Twice the softness is taken from each side length: 0 - 2 * 4 = -8 and 0 - 2 * 3 = -6. The
    // size is not held at zero.
    EXPECT_FLOAT_EQ(-8.0f, b.get_size().x);
    EXPECT_FLOAT_EQ(-6.0f, b.get_size().y);
    Child(Root(), 0.0f, 0.0f, 20, 20);
    // The new widget changes nothing because the first read fixed the bounds, so content and
    // exclusions must be in place before it.
    EXPECT_FLOAT_EQ(-8.0f, view->get_bounds().get_size().x);
}
} // namespace exclusion_scroll_view_tests
