// Depth helpers (renumbering, raycast depths, shifting) and moving a
// widget's edges in whole pixels.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/LogCapture.h"

namespace ui_depths_and_edges_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

using DepthsAndEdgesTest = ToolkitWorldTest;

// Renumbering turns depths into ranks that start at 0: a gap closes, and a tie shares one rank.
// {3, 7, 7, 20} becomes {0, 1, 1, 2}, and a negative start as in {-4, 100} is lifted to 0.
TEST_F(DepthsAndEdgesTest, RenumberingCompactsDepthsKeepingEqualNeighbours)
{
    // Rows must be ascending and match the outputs row by row in length, because the loop below
    // fills the widgets from the back of a row and compares the result from its front.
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
            // For {5, 5, 9} the array holds 9, 5, 5 before the call.
            w->depth = inputs[k][n - 1 - i];
            widgets->Data()[i] = w;
        }
        UITools::RenumberWidgetDepths(widgets);
        // The array itself is sorted in place, so position i now holds the widget with the i-th
        // lowest depth, which need not be the widget stored there above.
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(widgets->Data()[i]->get_depth(), outputs[k][i]) << k << ":" << i;
    }
}

// The panel's depth outranks the widget's own. Here a has depth 10 in a panel at 0 and b has depth
// 2 in a panel at 1, so a comes first and gets 0. Sorting by widget depth alone would give the
// opposite order.
TEST_F(DepthsAndEdgesTest, SceneWideRenumberingOrdersWidgetsByTheirPanelsFirst)
{
    UIPanel* first = Add<UIPanel>(MakeObject("first"));
    UIPanel* second = Add<UIPanel>(MakeObject("second"));
    second->mDepth = 1;
    UIWidget* a = Add<UIWidget>(MakeObject("a", first->get_gameObject()));
    UIWidget* b = Add<UIWidget>(MakeObject("b", second->get_gameObject()));
    a->depth = 10;
    // The panel links are set by hand, since no frame runs here that could attach the widgets.
    a->panel = first;
    b->depth = 2;
    b->panel = second;
    UITools::RenumberSceneWidgetDepths();
    EXPECT_EQ(a->depth, 0);
    EXPECT_EQ(b->depth, 1);
    // The test takes back the links it made itself before the fixture tears the objects down.
    a->panel = nullptr;
    b->panel = nullptr;
}

// Three outcomes must stay distinct: 0 when there is no widget at all, INT_MAX when there are
// widgets but none is enabled, and otherwise the lowest depth among the enabled ones.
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
    // The two disabled widgets are found but do not lower the minimum, so it stays at the largest
    // int. A caller that adds to this value has to expect that.
    EXPECT_EQ(UITools::LowestRaycastDepth(top), INT_MAX);
    UIWidget* enabled = Add<UIWidget>(MakeObject("w", top));
    enabled->depth = 6;
    // The disabled widget at depth 4 is lower, yet the enabled one at 6 decides.
    EXPECT_EQ(UITools::LowestRaycastDepth(top), 6);
}

// The result is one above the highest depth counted. Without skipping, the button's 9 gives 10.
// With skipping, the button drops out because of its collider, and the label's 5 gives 6.
TEST_F(DepthsAndEdgesTest, NextFreeDepthCanSkipWidgetsOfDescendantsWithColliders)
{
    GameObject* top = MakeObject("top");
    Add<UIWidget>(top)->depth = 2;
    Add<DazazEngine::BoxCollider>(top);
    GameObject* button = MakeObject("button", top);
    Add<UIWidget>(button)->depth = 9;
    Add<DazazEngine::SphereCollider>(button);
    GameObject* label = MakeObject("label", top);
    Add<UIWidget>(label)->depth = 5;

    EXPECT_EQ(UITools::NextFreeDepthSkipping(top, false), 10);
    // The widget on the object itself counts despite its collider.
    EXPECT_EQ(UITools::NextFreeDepthSkipping(top, true), 6);
    // A null object is accepted and gives 0, the same as a start from nothing.
    EXPECT_EQ(UITools::NextFreeDepthSkipping(nullptr, true), 0);

    // One above INT_MAX wraps round to INT_MIN instead of being clamped. Plain signed addition
    // would be undefined there in C++, so the wrap has to be computed deliberately.
    Add<UIWidget>(MakeObject("limit", top))->depth = INT_MAX;
    EXPECT_EQ(UITools::NextFreeDepthSkipping(top, true), INT_MIN);
}

// The next free depth is that of the widgets shown under the object; a
// widget added at "the next depth" lands above the hidden ones as well.
TEST_F(DepthsAndEdgesTest, TheNextFreeDepthSkipsInactiveObjectsWhereAnAddedWidgetCountsThem)
{
    GameObject* top = MakeObject("top");
    Add<UIWidget>(top)->depth = 2;
    GameObject* hidden = MakeObject("hidden", top);
    Add<UIWidget>(hidden)->depth = 7;
    hidden->SetActive(false);

    // Just the widget at 2 counts, since the one at 7 sits on an inactive object: 2 + 1 = 3.
    EXPECT_EQ(UITools::NextFreeDepth(top), 3);
    EXPECT_EQ(UITools::NextFreeDepthSkipping(top, true), 3);
    // This calculation includes inactive objects: 7 + 1 = 8.
    EXPECT_EQ(UITools::CalculateNextDepth(top), 8);
    // This check has to come last, because it leaves a new widget at depth 8 under the object and
    // would change the results above. The constant stands for a depth worked out at the time of
    // adding.
    EXPECT_EQ(UITools::AddWidget<UIWidget>(top, UITools::kNextFreeDepth)->get_depth(), 8);
}

// A 2D collider excludes a descendant's widget just as a 3D one does: the button's 9 gives 10 when
// counted, and the object's own 2 gives 3 when it is skipped.
TEST_F(DepthsAndEdgesTest, NextFreeDepthSkipsWidgetsOfDescendantsWith2DColliders)
{
    GameObject* top = MakeObject("top");
    Add<UIWidget>(top)->depth = 2;
    GameObject* button = MakeObject("button", top);
    Add<UIWidget>(button)->depth = 9;
    Add<DazazEngine::BoxCollider2D>(button);
    EXPECT_EQ(UITools::NextFreeDepthSkipping(top, false), 10);
    EXPECT_EQ(UITools::NextFreeDepthSkipping(top, true), 3);
}

// Both the 3D and the 2D box count. A sphere does not, although it is a collider too.
TEST_F(DepthsAndEdgesTest, OnlyABoxColliderCountsAsTheWidgetsBoxCollider)
{
    UIWidget* plain = Add<UIWidget>(MakeObject("plain"));
    EXPECT_FALSE(plain->get_hasBoxCollider());
    UIWidget* sphere = Add<UIWidget>(MakeObject("sphere"));
    Add<DazazEngine::SphereCollider>(sphere->get_gameObject());
    EXPECT_FALSE(sphere->get_hasBoxCollider());
    UIWidget* box = Add<UIWidget>(MakeObject("box"));
    // The collider arrives after the widget, so the answer cannot be settled once when the widget
    // is created.
    Add<DazazEngine::BoxCollider>(box->get_gameObject());
    EXPECT_TRUE(box->get_hasBoxCollider());
    UIWidget* flat = Add<UIWidget>(MakeObject("flat"));
    Add<DazazEngine::BoxCollider2D>(flat->get_gameObject());
    EXPECT_TRUE(flat->get_hasBoxCollider());
}

// With the pivot at the bottom left, the rect runs from 0 to 100 and from 0 to 50, which puts the
// centre at (50, 25). The draw region halves the drawn width, but the 2D box keeps the full 100,
// unlike the 3D box in the next test.
TEST_F(DepthsAndEdgesTest, AutoResizeFitsA2DBoxToTheWholeRect)
{
    UIWidget* w = Add<UIWidget>(MakeObject("button"));
    auto* box = Add<DazazEngine::BoxCollider2D>(w->get_gameObject());
    w->autoResizeBoxCollider = true;
    w->set_pivot(UIWidgetPivot::BottomLeft);
    w->SetDimensions(100, 50);
    w->set_drawRegion({0.0f, 0.0f, 0.5f, 1.0f});
    EXPECT_FLOAT_EQ(box->Collider2DGetOffset().x, 50.0f);
    EXPECT_FLOAT_EQ(box->Collider2DGetOffset().y, 25.0f);
    EXPECT_FLOAT_EQ(box->BoxCollider2DGetSize().x, 100.0f);
    EXPECT_FLOAT_EQ(box->BoxCollider2DGetSize().y, 50.0f);
}

TEST_F(DepthsAndEdgesTest, AutoResizeFitsTheBoxColliderToTheRectOrTheDrawnPart)
{
    UIWidget* w = Add<UIWidget>(MakeObject("button"));
    auto* box = Add<DazazEngine::BoxCollider>(w->get_gameObject());
    w->autoResizeBoxCollider = true;
    // Reads the collider afresh at each call, so one helper can check it after successive changes.
    auto expectBox = [&](Vector3 center, Vector3 size)
    {
        const Vector3 c = box->BoxColliderGetCenter();
        const Vector3 s = box->BoxColliderGetSize();
        EXPECT_FLOAT_EQ(c.x, center.x);
        EXPECT_FLOAT_EQ(c.y, center.y);
        EXPECT_FLOAT_EQ(c.z, center.z);
        EXPECT_FLOAT_EQ(s.x, size.x);
        EXPECT_FLOAT_EQ(s.y, size.y);
        EXPECT_FLOAT_EQ(s.z, size.z);
    };

    w->SetDimensions(100, 50);
    expectBox({0, 0, 0}, {100, 50, 0});
    w->set_drawRegion({0.0f, 0.0f, 0.5f, 1.0f});
    // The region keeps the left half of a rect that runs from -50 to 50. The drawn part is then
    // -50 to 0, which is 50 wide with its centre at -25.
    expectBox({-25, 0, 0}, {50, 50, 0});

    // A disabled widget leaves its collider as it was.
    w->set_enabled(false);
    // Both the region and the size change here. Either one would alter the box if the widget were
    // enabled.
    w->set_drawRegion({0.0f, 0.0f, 1.0f, 1.0f});
    w->SetDimensions(40, 20);
    expectBox({-25, 0, 0}, {50, 50, 0});

    // Other collider shapes are left alone.
    UIWidget* round = Add<UIWidget>(MakeObject("round"));
    Add<DazazEngine::SphereCollider>(round->get_gameObject());
    round->autoResizeBoxCollider = true;
    round->SetDimensions(30, 30);
    EXPECT_FALSE(round->get_hasBoxCollider());
}

// An object with a panel shifts the panels from itself downwards. One without a panel shifts the
// widgets attached to the panel above it. If there is no panel to be found, nothing moves and the
// result is None.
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
    // The nested panel is on an inactive object and is still shifted, from 0 to 5, so that it
    // keeps its place relative to the outer one.
    inactive->SetActive(false);
    EXPECT_EQ(UITools::ShiftDepth(top, 5), DepthShiftResult::Panels);
    EXPECT_EQ(panel->get_depth(), 5);
    EXPECT_EQ(nested->get_depth(), 5);

    GameObject* holder = MakeObject("holder", top);
    UIWidget* mine = Add<UIWidget>(holder);
    mine->panel = panel;
    // This widget lies under the same panel in the hierarchy, but its panel link is null. The link
    // decides, so its depth stays at 1.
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
        // Left and right are how far each edge is asked to move. Width and x are the expected size
        // and local position afterwards, for a widget that starts 100 wide at 0.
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
        // In the second case the edges go from -50 and 50 to -51 and 52. That is 103 wide around
        // 0.5, and the width then drops to 102 while the centre stays at 0.5.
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
    // The pivot is on the left, so the right edge is the position plus the width: 10 before the
    // call and 6 after it.
    const float right = w->get_transform()->TransformGetLocalPosition().x + 10.0f;
    // Moving the left edge by 8 would leave a width of 2. The minimum of 6 lets it move by just 4,
    // and the right edge must not be pushed along.
    UIMath::AdjustEdgesMin(w, 8.0f, 0.0f, 0.0f, 0.0f, 6, 2);
    EXPECT_EQ(w->get_width(), 6);
    EXPECT_FLOAT_EQ(w->get_transform()->TransformGetLocalPosition().x + 6.0f, right);
}
TEST_F(DepthsAndEdgesTest, PointerDistancesToSegmentsAndQuads)
{
    // Both ends are the same point, so the segment has no length to project onto, and the distance
    // to that point is taken: 3 and 4 give 5.
    EXPECT_FLOAT_EQ(UIMath::DistanceToSegment(Vector2{3.0f, 4.0f}, Vector2{0.0f, 0.0f}, Vector2{0.0f, 0.0f}), 5.0f);
    EXPECT_FLOAT_EQ(UIMath::DistanceToSegment(Vector2{5.0f, 2.0f}, Vector2{0.0f, 0.0f}, Vector2{10.0f, 0.0f}), 2.0f);
    auto* quad = System::ArrayOf<Vector2>::New(4);
    // The corners follow the outline in order, so that neighbours in the array form the sides.
    quad->Data()[0] = Vector2{10.0f, 10.0f};
    quad->Data()[1] = Vector2{10.0f, 20.0f};
    quad->Data()[2] = Vector2{20.0f, 20.0f};
    quad->Data()[3] = Vector2{20.0f, 10.0f};
    // A point inside is at exactly 0, not at its distance to the nearest side, which would be 5.
    EXPECT_EQ(UIMath::DistanceToQuad(quad, Vector2{15.0f, 15.0f}), 0.0f);
    EXPECT_FLOAT_EQ(UIMath::DistanceToQuad(quad, Vector2{25.0f, 15.0f}), 5.0f);
}

TEST_F(DepthsAndEdgesTest, ShiftRectMovesByWholeUnitsAndResizeIgnoresOddSteps)
{
    UIWidget* w = Add<UIWidget>(MakeObject("w"));
    // Halves round upwards and not away from zero: 0.5 becomes 1, while -0.5 becomes 0.
    UIMath::ShiftWidget(w, 0.5f, -0.5f);
    const Vector3 p = w->get_transform()->TransformGetLocalPosition();
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 0.0f);

    GameObject* parent = MakeObject("parent");
    UIWidget* anchored = Add<UIWidget>(MakeObject("a", parent));
    anchored->SetAnchorPixels(parent, -50, -50, 50, 50);
    // An anchored widget is moved through its anchor offsets. Opposite sides get the same amount,
    // so the size of 100 is kept: -50 + 2 = -48 and 50 + 2 = 52.
    UIMath::ShiftWidget(anchored, 2.0f, 3.0f);
    EXPECT_EQ(anchored->leftAnchor->absolute, -48);
    EXPECT_EQ(anchored->rightAnchor->absolute, 52);
    EXPECT_EQ(anchored->bottomAnchor->absolute, -47);
    EXPECT_EQ(anchored->topAnchor->absolute, 53);

    UIWidget* centred = Add<UIWidget>(MakeObject("c"));
    // Growing by 1 around a centred pivot would put each edge on half a pixel, so the odd step is
    // dropped and 100 stays. The step of 10 below is even and goes through.
    UIMath::ResizeFromPivotMin(centred, UIWidgetPivot::Center, 101.0f, 101.0f, 2, 2);
    EXPECT_EQ(centred->get_width(), 100);
    EXPECT_EQ(centred->get_height(), 100);
    UIMath::ResizeFromPivotMin(centred, UIWidgetPivot::Center, 110.0f, 100.0f, 2, 2);
    EXPECT_EQ(centred->get_width(), 110);
}

TEST_F(DepthsAndEdgesTest, ShiftRectByNoNumberOrByAHugeOneMovesNothing)
{
    GameObject* parent = MakeObject("parent");
    UIWidget* w = Add<UIWidget>(MakeObject("w", parent));
    w->SetAnchorPixels(parent, -50, -50, 50, 50);
    // Converting NaN to an int is undefined in C++, so it has to be caught before it reaches the
    // anchor offsets.
    UIMath::ShiftWidget(w, NAN, -NAN);
    EXPECT_EQ(w->get_transform()->TransformGetLocalPosition().x, 0.0f);
    EXPECT_EQ(w->get_transform()->TransformGetLocalPosition().y, 0.0f);
    EXPECT_EQ(w->leftAnchor->absolute, -50);
    EXPECT_EQ(w->bottomAnchor->absolute, -50);

    // A shift past the int limit moves by whole pixels as far as that limit:
    // a position the transform holds, placed without a word.
    UIWidget* free = Add<UIWidget>(MakeObject("free"));
    // The capture starts after the widget is made, so it sees just what the shift itself logs.
    LogCapture log;
    UIMath::ShiftWidget(free, 1e20f, -1e20f);
    EXPECT_TRUE(log.messages.empty());
    // INT_MAX is 2147483647, which a float cannot hold; it rounds to 2147483648. That is why both
    // directions show the same magnitude.
    EXPECT_EQ(free->get_transform()->TransformGetLocalPosition().x, 2147483648.0f);
    EXPECT_EQ(free->get_transform()->TransformGetLocalPosition().y, -2147483648.0f);
}

TEST_F(DepthsAndEdgesTest, WidgetBoundsStopAtClippingPanelsBelowTheRoot)
{
    GameObject* empty = MakeObject("empty");
    empty->get_transform()->TransformSetPosition(Vector3{3.0f, 4.0f, 0.0f});
    // With no widget below it, the object yields a box of no size at its own position, not one at
    // the world origin.
    const DazazEngine::Bounds none = UIMath::WorldWidgetBounds(empty->get_transform());
    EXPECT_EQ(none.get_center().x, 3.0f);
    EXPECT_EQ(none.get_size().x, 0.0f);

    GameObject* root = MakeObject("root");
    Add<UIPanel>(root);
    Add<UIWidget>(MakeObject("a", root));
    GameObject* clipped = MakeObject("clipped", root);
    UIPanel* clip = Add<UIPanel>(clipped);
    clip->set_clipping(UIPanelClipping::SoftClip);
    clip->set_baseClipRegion(DazazEngine::Vector4{0.0f, 0.0f, 20.0f, 10.0f});
    UIWidget* big = Add<UIWidget>(MakeObject("big", clipped));
    big->SetDimensions(1000, 1000);
    const DazazEngine::Bounds b = UIMath::RelativeWidgetBoundsOf(root->get_transform());
    // The box joins widget a, at 100 x 100, with the 20 x 10 clip region that lies inside it. If
    // the widget behind the clipping panel were counted, the size would be 1000.
    EXPECT_FLOAT_EQ(b.get_size().x, 100.0f);
    EXPECT_FLOAT_EQ(b.get_size().y, 100.0f);
}
} // namespace ui_depths_and_edges_tests
