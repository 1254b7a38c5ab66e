// Depth helpers (renumbering, raycast depths, shifting) and moving a
// widget's edges in whole pixels.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_depths_and_edges_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector3;

using DepthsAndEdgesTest = ToolkitWorldTest;

TEST_F(DepthsAndEdgesTest, RenumberingCompactsDepthsKeepingEqualNeighbours)
{
    const std::vector<std::vector<int32_t>> inputs = {{5, 5, 9}, {3, 7, 7, 20}, {-4, 100}};
    const std::vector<std::vector<int32_t>> outputs = {{0, 0, 1}, {0, 1, 1, 2}, {0, 1}};
    for (size_t k = 0; k < inputs.size(); ++k)
    {
        const int32_t n = static_cast<int32_t>(inputs[k].size());
        auto* widgets = System::ArrayOf<UIWidget*>::New(n);
        // Given in reverse so that the sort has work to do.
        for (int32_t i = 0; i < n; ++i)
        {
            UIWidget* w = Add<UIWidget>(MakeObject("w"));
            w->depth = inputs[k][n - 1 - i];
            widgets->Data()[i] = w;
        }
        UITools::RenumberWidgetDepths(widgets);
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(widgets->Data()[i]->get_depth(), outputs[k][i]) << k << ":" << i;
    }
}

TEST_F(DepthsAndEdgesTest, LowestRaycastDepthSkipsDisabledWidgets)
{
    GameObject* none = MakeObject("none");
    MakeObject("child", none);
    EXPECT_EQ(UITools::LowestRaycastDepth(none), 0);

    GameObject* top = MakeObject("top");
    for (int32_t depth : {4, 9})
    {
        UIWidget* w = Add<UIWidget>(MakeObject("w", top));
        w->depth = depth;
        w->set_enabled(false);
    }
    EXPECT_EQ(UITools::LowestRaycastDepth(top), INT_MAX);
    UIWidget* enabled = Add<UIWidget>(MakeObject("w", top));
    enabled->depth = 6;
    EXPECT_EQ(UITools::LowestRaycastDepth(top), 6);
}

TEST_F(DepthsAndEdgesTest, ShiftDepthMovesPanelsOrTheWidgetsOfOnePanel)
{
    UIWidget* loose = Add<UIWidget>(MakeObject("loose"));
    loose->depth = 3;
    EXPECT_EQ(UITools::ShiftDepth(loose->get_gameObject(), 10), DepthShiftResult::None);
    EXPECT_EQ(loose->depth, 3);
    EXPECT_EQ(UITools::ShiftDepth(nullptr, 10), DepthShiftResult::None);

    GameObject* top = MakeObject("top");
    UIPanel* panel = Add<UIPanel>(top);
    GameObject* inactive = MakeObject("inactive", top);
    UIPanel* nested = Add<UIPanel>(inactive);
    inactive->SetActive(false);
    EXPECT_EQ(UITools::ShiftDepth(top, 5), DepthShiftResult::Panels);
    EXPECT_EQ(panel->get_depth(), 5);
    EXPECT_EQ(nested->get_depth(), 5);

    GameObject* holder = MakeObject("holder", top);
    UIWidget* mine = Add<UIWidget>(holder);
    mine->panel = panel;
    UIWidget* unattached = Add<UIWidget>(MakeObject("w", holder));
    unattached->depth = 1;
    EXPECT_EQ(UITools::ShiftDepth(holder, 1000), DepthShiftResult::Widgets);
    EXPECT_EQ(mine->depth, 1000);
    EXPECT_EQ(unattached->depth, 1);
    mine->panel = nullptr;
}

TEST_F(DepthsAndEdgesTest, CentrePivotEdgesStayWholeAndEven)
{
    struct Case
    {
        float left, right;
        int32_t width;
        float x;
    };
    // Left -3 with a still right edge moves the left edge by -4 (the centre
    // by -2); an odd resulting width becomes the even width below it.
    const Case cases[] = {{-3.0f, 0.0f, 104, -2.0f}, {-1.0f, 2.0f, 102, 0.5f}, {0.0f, 0.0f, 100, 0.0f}};
    for (const Case& c : cases)
    {
        UIWidget* w = Add<UIWidget>(MakeObject("w"));
        UIMath::AdjustEdges(w, c.left, 0.0f, c.right, 0.0f);
        EXPECT_EQ(w->get_width(), c.width) << c.left << "," << c.right;
        EXPECT_FLOAT_EQ(w->get_transform()->TransformGetLocalPosition().x, c.x) << c.left << "," << c.right;
    }
}

TEST_F(DepthsAndEdgesTest, ShrinkingBelowTheMinimumKeepsTheOppositeEdge)
{
    UIWidget* w = Add<UIWidget>(MakeObject("w"));
    w->set_pivot(UIWidgetPivot::BottomLeft);
    w->SetDimensions(10, 10);
    const float right = w->get_transform()->TransformGetLocalPosition().x + 10.0f;
    UIMath::AdjustEdgesMin(w, 8.0f, 0.0f, 0.0f, 0.0f, 6, 2);
    EXPECT_EQ(w->get_width(), 6);
    EXPECT_FLOAT_EQ(w->get_transform()->TransformGetLocalPosition().x + 6.0f, right);
}
} // namespace ui_depths_and_edges_tests
