// The scroll view over a clipped panel: bar values and handle sizes from the
// content and view extents, scroll fractions, keeping the content in bounds,
// older data, presses and drags through an orthographic camera (one world
// unit per pixel, the screen centre on the origin), momentum, the wheel and
// the bars' fading; and the children centring that settles on one item.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UICenterScrollViewOnChild.h"
#include "plugins/UIToolkit/UIDragScrollView.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UISlider.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/UIWrapContent.h"
#include "plugins/UIToolkit/tests/ToolkitCameraTest.h"
#include "tests/support/LogCapture.h"

namespace ui_scroll_view_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using Movement = UIScrollView::Movement;
using Inertia = UIScrollView::DragInertia;

int& Stops()
{
    static int n = 0;
    return n;
}
void CountStop()
{
    ++Stops();
}
int& Wheels()
{
    static int n = 0;
    return n;
}
void CountWheel()
{
    ++Wheels();
}
GameObject*& LastCentred()
{
    static GameObject* go = nullptr;
    return go;
}
void RecordCentred(GameObject* go)
{
    LastCentred() = go;
}

class ScrollViewTest : public ToolkitCameraTest
{
protected:
    void SetUp() override
    {
        ToolkitCameraTest::SetUp();
        Stops() = 0;
        Wheels() = 0;
        LastCentred() = nullptr;
    }

    // A 400 x 400 clip at the origin over one content widget of the given
    // size whose centre is at (cx, cy) in the panel.
    UIScrollView* MakeView(Movement movement, int32_t width, int32_t height, float cx, float cy)
    {
        GameObject* go = MakeObject("view");
        m_Panel = Add<UIPanel>(go);
        m_Panel->set_clipping(UIPanelClipping::ConstrainOnly);
        m_Panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 400.0f, 400.0f});
        // The bounds shrink by the softness on each side: none here.
        m_Panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        UIScrollView* sv = Add<UIScrollView>(go);
        sv->movement = movement;
        m_Content = Add<RecordingWidget>(MakeObject("content", go));
        m_Content->set_width(width);
        m_Content->set_height(height);
        m_Content->get_transform()->TransformSetLocalPosition(Vector3{cx, cy, 0.0f});
        sv->InvalidateBounds();
        return sv;
    }
    // A scroll bar with a 100 x 10 foreground, started.
    UIScrollBar* MakeBar(const char* name)
    {
        GameObject* go = MakeObject(name);
        UIScrollBar* bar = Add<UIScrollBar>(go);
        UIWidget* fg = Add<RecordingWidget>(MakeObject("fg", go));
        fg->set_width(100);
        fg->set_height(10);
        bar->foreground = fg;
        bar->Start();
        return bar;
    }
    // A press at (x, y), then drag steps to each point, the pointer's travel
    // counted from the press.
    static void PressAndDrag(UIScrollView* sv, float x, float y, std::initializer_list<Vector2> path)
    {
        PointAt(x, y);
        UICamera::activePointer->totalDelta = Vector2{0.0f, 0.0f};
        sv->Press(true);
        for (const Vector2& p : path)
        {
            UICamera::activePointer->position = Vector2{512.0f + p.x, 384.0f + p.y};
            UICamera::activePointer->totalDelta = Vector2{p.x - x, p.y - y};
            sv->Drag();
        }
    }
    Vector3 Position(UIScrollView* sv) { return sv->get_transform()->TransformGetLocalPosition(); }
    // The content's move is the transform's; the clip offset goes back.
    void ExpectMovedBy(UIScrollView* sv, float x, float y)
    {
        EXPECT_NEAR(x, Position(sv).x, 1e-3f);
        EXPECT_NEAR(y, Position(sv).y, 1e-3f);
        EXPECT_NEAR(-x, m_Panel->get_clipOffset().x, 1e-3f);
        EXPECT_NEAR(-y, m_Panel->get_clipOffset().y, 1e-3f);
    }

    UIPanel* m_Panel = nullptr;
    UIWidget* m_Content = nullptr;
};

TEST_F(ScrollViewTest, BarValueAndHandleFollowContentAndView)
{
    struct Case
    {
        float lo, hi, size, view;
        bool inverted;
        float value, handle;
    } cases[] = {
        {600.0f, 0.0f, 1000.0f, 400.0f, true, 0.0f, 0.4f},    // tall content at the top
        {600.0f, 0.0f, 1000.0f, 400.0f, false, 1.0f, 0.4f},   // wide content at the right end
        {300.0f, 300.0f, 1000.0f, 400.0f, false, 0.5f, 0.4f}, // in the middle
        {0.0f, 0.0f, 400.0f, 400.0f, false, 1.0f, 1.0f},      // content exactly the view
        {0.0f, 0.0f, 400.0f, 400.0f, true, 0.0f, 1.0f},
    };
    UIScrollView* sv = MakeView(Movement::Vertical, 100, 100, 0.0f, 0.0f);
    for (const Case& c : cases)
    {
        UIScrollBar* bar = MakeBar("bar");
        sv->RefreshBar(bar, c.lo, c.hi, c.size, c.view, c.inverted);
        EXPECT_NEAR(c.value, bar->get_value(), 1e-5f) << c.lo << " " << c.hi << " " << c.size;
        EXPECT_NEAR(c.handle, bar->get_handleSize(), 1e-5f) << c.lo << " " << c.hi << " " << c.size;
        EXPECT_FALSE(sv->ignoreBarChanges);
    }
    // No content: the bar keeps what it showed instead of a division by zero.
    UIScrollBar* bar = MakeBar("bar");
    bar->set_value(0.3f);
    bar->set_handleSize(0.7f);
    sv->RefreshBar(bar, 0.0f, 0.0f, 0.0f, 400.0f, false);
    EXPECT_FLOAT_EQ(0.3f, bar->get_value());
    EXPECT_FLOAT_EQ(0.7f, bar->get_handleSize());
}

TEST_F(ScrollViewTest, BarsFollowTheContentAndMoveItWhenDragged)
{
    // 1000 tall in the 400 clip, its top at the clip's top.
    UIScrollView* sv = MakeView(Movement::Vertical, 400, 1000, 0.0f, -300.0f);
    UIScrollBar* bar = MakeBar("vertical");
    sv->verticalBar = bar;
    sv->Start();
    sv->RefreshBars(true);
    EXPECT_NEAR(0.0f, bar->get_value(), 1e-5f);
    EXPECT_NEAR(0.4f, bar->get_handleSize(), 1e-5f);
    EXPECT_EQ(1.0f, bar->get_alpha());

    // Dragging the bar to the end shows the bottom: 600 units up.
    bar->set_value(1.0f);
    ExpectMovedBy(sv, 0.0f, 600.0f);
    // Fractions beyond the ends are clamped; the content's own moves update
    // the bar.
    sv->SetScrollFraction(0.0f, 7.0f, false);
    ExpectMovedBy(sv, 0.0f, 600.0f);
    sv->MoveBy(Vector3{0.0f, -300.0f, 0.0f});
    EXPECT_NEAR(0.5f, bar->get_value(), 1e-5f);
    // Reset goes back to the top-left end, bar included.
    sv->ResetPosition();
    ExpectMovedBy(sv, 0.0f, 0.0f);
    EXPECT_NEAR(0.0f, bar->get_value(), 1e-5f);

    // While the view is updating the bars, a bar change moves nothing.
    sv->ignoreBarChanges = true;
    bar->set_value(1.0f);
    ExpectMovedBy(sv, 0.0f, 0.0f);
    sv->ignoreBarChanges = false;

    // An inactive view does not reset.
    sv->MoveBy(Vector3{0.0f, 100.0f, 0.0f});
    sv->get_gameObject()->SetActive(false);
    sv->ResetPosition();
    ExpectMovedBy(sv, 0.0f, 100.0f);
}

// A grid kept within its panel refreshes the bars of the panel's scroll view
// after it is placed: they show the content as it now stands.
TEST_F(ScrollViewTest, AGridKeptInItsPanelRefreshesTheScrollViewsBars)
{
    UIScrollView* sv = MakeView(Movement::Vertical, 400, 1000, 0.0f, -300.0f);
    UIScrollBar* bar = MakeBar("vertical");
    sv->verticalBar = bar;
    sv->Start();
    // A handle the content does not give: what a refresh replaces.
    bar->set_handleSize(0.1f);
    UIGrid* grid = Add<UIGrid>(MakeObject("grid", sv->get_gameObject()));
    grid->constrainToPanel = true;
    grid->Reposition();
    EXPECT_NEAR(0.4f, bar->get_handleSize(), 1e-5f);
}

TEST_F(ScrollViewTest, AnOddClipWidthCountsAsTheEvenWidthBelowIt)
{
    // 401 wide: half of 400 is the view's half-extent, so content 800 wide
    // starting at -200 shows exactly its first half.
    UIScrollView* sv = MakeView(Movement::Horizontal, 800, 100, 200.0f, 0.0f);
    m_Panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 401.0f, 400.0f});
    UIScrollBar* bar = MakeBar("horizontal");
    sv->horizontalBar = bar;
    sv->RefreshBars(true);
    EXPECT_FLOAT_EQ(0.0f, bar->get_value());
    EXPECT_FLOAT_EQ(0.5f, bar->get_handleSize());
}

TEST_F(ScrollViewTest, KeepInBoundsIgnoresSmallOffsetsAndSpringsOrMovesBack)
{
    UIScrollView* sv = MakeView(Movement::Vertical, 400, 1000, 0.0f, -300.0f);
    // 0.3 past the top: squared 0.09, nothing happens.
    sv->MoveBy(Vector3{0.0f, -0.3f, 0.0f});
    EXPECT_FALSE(sv->KeepInBounds(false));
    ExpectMovedBy(sv, 0.0f, -0.3f);

    // 50.4 past: a spring towards the whole-unit position, strength 8.
    sv->MoveBy(Vector3{0.0f, -50.1f, 0.0f});
    EXPECT_TRUE(sv->KeepInBounds(false));
    SpringPanel* sp = sv->GetComponent<SpringPanel>();
    ASSERT_NE(nullptr, sp);
    EXPECT_TRUE(sp->get_enabled());
    EXPECT_EQ(8.0f, sp->strength);
    EXPECT_EQ(0.0f, sp->target.y);
    ExpectMovedBy(sv, 0.0f, -50.4f);

    // Instant, or without a spring: moved at once, the momentum along the
    // corrected axis dropped.
    sv->StopSpring();
    EXPECT_FALSE(sp->get_enabled());
    sv->dragInertia = Inertia::None;
    sv->set_momentum(Vector3{3.0f, 5.0f, 0.0f});
    EXPECT_TRUE(sv->KeepInBounds(false));
    ExpectMovedBy(sv, 0.0f, 0.0f);
    EXPECT_EQ(3.0f, sv->get_momentum().x);
    EXPECT_EQ(0.0f, sv->get_momentum().y);
    EXPECT_FALSE(sp->get_enabled());
}

TEST_F(ScrollViewTest, AwakeTurnsOlderDataIntoMovementAndPivot)
{
    struct Case
    {
        Vector3 scale;
        Movement movement;
        Vector2 axes;
    } cases[] = {{{1, 0, 0}, Movement::Horizontal, {1, 0}},
                 {{0, 1, 0}, Movement::Vertical, {1, 0}},
                 {{1, 1, 5}, Movement::Unrestricted, {1, 0}},
                 {{0.5f, 2, 0}, Movement::Custom, {0.5f, 2}}};
    for (const Case& c : cases)
    {
        GameObject* go = MakeObject("view");
        UIPanel* panel = Add<UIPanel>(go);
        EXPECT_EQ(UIPanelClipping::None, panel->get_clipping());
        UIScrollView* sv = Add<UIScrollView>(go);
        // A panel without clipping only constrains.
        EXPECT_EQ(UIPanelClipping::ConstrainOnly, panel->get_clipping());
        sv->legacyScale = c.scale;
        sv->Awake();
        EXPECT_EQ(c.movement, sv->movement);
        EXPECT_EQ(c.axes.x, sv->customAxes.x);
        EXPECT_EQ(c.axes.y, sv->customAxes.y);
        EXPECT_EQ(0.0f, sv->legacyScale.Vector3LengthSquared());
    }
    UIScrollView* sv = Add<UIScrollView>(MakeObject("view"));
    sv->legacyResetPosition = Vector2{1.0f, 0.0f};
    sv->Awake();
    EXPECT_EQ(UIWidgetPivot::TopRight, sv->resetPivot);
    EXPECT_EQ(0.0f, sv->legacyResetPosition.x);
}

TEST_F(ScrollViewTest, DragsMoveAlongTheMovableAxesOnly)
{
    struct Case
    {
        Movement movement;
        Vector2 axes;
        Vector2 moved;
    } cases[] = {{Movement::Horizontal, {1, 0}, {30, 0}},
                 {Movement::Vertical, {1, 0}, {0, 40}},
                 {Movement::Unrestricted, {1, 0}, {30, 40}},
                 {Movement::Custom, {0.5f, 0}, {15, 0}}};
    for (const Case& c : cases)
    {
        UIScrollView* sv = MakeView(c.movement, 1000, 1000, 0.0f, 0.0f);
        sv->customAxes = c.axes;
        // The first drag event only measures the travel so far (eased start):
        // no jump by the 20 units the pointer went before it.
        PressAndDrag(sv, 0.0f, 0.0f, {{10.0f, 20.0f}});
        EXPECT_TRUE(sv->get_isDragging());
        ExpectMovedBy(sv, 0.0f, 0.0f);
        PressAndDrag(sv, 0.0f, 0.0f, {});
        UICamera::activePointer->totalDelta = Vector2{0.0f, 0.0f};
        sv->Drag();
        UICamera::activePointer->position = Vector2{512.0f + 30.0f, 384.0f + 40.0f};
        sv->Drag();
        ExpectMovedBy(sv, c.moved.x, c.moved.y);
        sv->get_gameObject()->SetActive(false);
    }
}

TEST_F(ScrollViewTest, RubberBandHalvesStepsPastTheEdgeAndReleaseSpringsBack)
{
    UIScrollView* sv = MakeView(Movement::Vertical, 400, 1000, 0.0f, -300.0f);
    sv->easeDragStart = false;
    sv->onStopped = UIScrollView::Notification::Create(&CountStop);
    // Pulling down from the top: the first step starts inside, the next
    // ones are more than a unit out and go half as far.
    PressAndDrag(sv, 0.0f, 0.0f, {{0.0f, -40.0f}, {0.0f, -80.0f}, {0.0f, -120.0f}});
    ExpectMovedBy(sv, 0.0f, -80.0f);
    sv->Press(false);
    SpringPanel* sp = sv->GetComponent<SpringPanel>();
    ASSERT_NE(nullptr, sp);
    EXPECT_TRUE(sp->get_enabled());
    EXPECT_EQ(0.0f, sp->target.y);
    EXPECT_EQ(8.0f, sp->strength);

    // Momentum runs out while the spring still moves: no stop until the
    // spring is done.
    for (int i = 0; i < 200; ++i)
    {
        Advance(0.02);
        sv->LateUpdate();
    }
    EXPECT_EQ(0, Stops());
    sp->set_enabled(false);
    Advance(0.02);
    sv->LateUpdate();
    EXPECT_EQ(1, Stops());
    Advance(0.02);
    sv->LateUpdate();
    EXPECT_EQ(1, Stops());
}

TEST_F(ScrollViewTest, WithoutInertiaReleaseRestrictsAtOnce)
{
    UIScrollView* sv = MakeView(Movement::Vertical, 400, 1000, 0.0f, -300.0f);
    sv->dragInertia = Inertia::None;
    sv->easeDragStart = false;
    PressAndDrag(sv, 0.0f, 0.0f, {{0.0f, -40.0f}, {0.0f, -80.0f}});
    // No rubber band without the spring, and no momentum.
    ExpectMovedBy(sv, 0.0f, -80.0f);
    EXPECT_EQ(0.0f, sv->get_momentum().Vector3Length());
    sv->Press(false);
    ExpectMovedBy(sv, 0.0f, 0.0f);
    SpringPanel* sp = sv->GetComponent<SpringPanel>();
    EXPECT_TRUE(sp == nullptr || !sp->get_enabled());
    EXPECT_FALSE(sv->get_isDragging());
}

TEST_F(ScrollViewTest, ConstrainingWhileDraggingHoldsTheContentInsideAtEachStep)
{
    struct Case
    {
        bool constrain;
        float moved;
    } cases[] = {{false, -40.0f}, {true, 0.0f}};
    for (const Case& c : cases)
    {
        UIScrollView* sv = MakeView(Movement::Vertical, 400, 1000, 0.0f, -300.0f);
        sv->dragInertia = Inertia::Momentum;
        sv->easeDragStart = false;
        sv->constrainWhileDragging = c.constrain;
        PressAndDrag(sv, 0.0f, 0.0f, {{0.0f, -40.0f}});
        ExpectMovedBy(sv, 0.0f, c.moved);
        sv->get_gameObject()->SetActive(false);
    }
}

TEST_F(ScrollViewTest, ContentThatFitsIsNotDraggedWhenLocked)
{
    UIScrollView* sv = MakeView(Movement::Vertical, 300, 300, 0.0f, 0.0f);
    sv->lockWhenFits = true;
    EXPECT_FALSE(sv->get_needsScroll());
    PressAndDrag(sv, 0.0f, 0.0f, {{0.0f, 10.0f}, {0.0f, 60.0f}});
    EXPECT_FALSE(sv->isPressed);
    ExpectMovedBy(sv, 0.0f, 0.0f);
    // The controller scheme ignores presses whatever the content.
    sv->lockWhenFits = false;
    UICamera::SetControlScheme(UICamera::Controller);
    PressAndDrag(sv, 0.0f, 0.0f, {{0.0f, 10.0f}, {0.0f, 60.0f}});
    UICamera::SetControlScheme(UICamera::Mouse);
    EXPECT_FALSE(sv->isPressed);
}

TEST_F(ScrollViewTest, MomentumCarriesTheContentOnAfterRelease)
{
    UIScrollView* sv = MakeView(Movement::Vertical, 400, 4000, 0.0f, -1800.0f);
    sv->easeDragStart = false;
    PressAndDrag(sv, 0.0f, 0.0f, {{0.0f, 30.0f}, {0.0f, 60.0f}});
    sv->Press(false);
    const float released = Position(sv).y;
    EXPECT_GT(sv->get_momentum().y, 0.0f);
    Advance(0.05);
    sv->LateUpdate();
    EXPECT_GT(Position(sv).y, released);
    EXPECT_EQ(-Position(sv).y, m_Panel->get_clipOffset().y);
}

TEST_F(ScrollViewTest, WheelStepsInAlternatingDirectionsRestartTheSpeed)
{
    UIScrollView* sv = MakeView(Movement::Vertical, 400, 1000, 0.0f, -300.0f);
    sv->onWheel = UIScrollView::Notification::Create(&CountWheel);
    sv->Scroll(1.0f);
    sv->Scroll(1.0f);
    EXPECT_FLOAT_EQ(5.0f, sv->wheelSpeed);
    sv->Scroll(-1.0f);
    EXPECT_FLOAT_EQ(-2.5f, sv->wheelSpeed);
    EXPECT_EQ(3, Wheels());

    // A wheel factor of 0 turns the wheel off: no callback, spring left on.
    SpringPanel* sp = SpringPanel::Begin(sv->get_gameObject(), Vector3{}, 8.0f);
    sv->wheelFactor = 0.0f;
    sv->Scroll(1.0f);
    EXPECT_EQ(3, Wheels());
    EXPECT_TRUE(sp->get_enabled());
    EXPECT_FLOAT_EQ(-2.5f, sv->wheelSpeed);
}

TEST_F(ScrollViewTest, PanInputScrollsAlongTheMovableAxisUnlessBarsTakeIt)
{
    struct Case
    {
        Movement movement;
        Vector2 axes;
        float speed;
    } cases[] = {{Movement::Horizontal, {1, 0}, 7.5f},
                 {Movement::Vertical, {1, 0}, 5.0f},
                 {Movement::Unrestricted, {1, 0}, 7.5f},
                 {Movement::Custom, {0, 1}, 5.0f},
                 {Movement::Custom, {0, 0}, 0.0f}};
    for (const Case& c : cases)
    {
        UIScrollView* sv = MakeView(c.movement, 1000, 1000, 0.0f, 0.0f);
        sv->customAxes = c.axes;
        sv->OnPanEvent(Vector2{3.0f, 2.0f});
        EXPECT_FLOAT_EQ(c.speed, sv->wheelSpeed) << int(c.movement);
        sv->get_gameObject()->SetActive(false);
    }
    // A bar takes the pan instead of the wheel.
    UIScrollView* sv = MakeView(Movement::Vertical, 1000, 1000, 0.0f, 0.0f);
    sv->verticalBar = MakeBar("vertical");
    sv->OnPanEvent(Vector2{3.0f, 2.0f});
    EXPECT_EQ(0.0f, sv->wheelSpeed);
}

TEST_F(ScrollViewTest, BarsShownWhileDraggingFadeInAndOut)
{
    UIScrollView* sv = MakeView(Movement::Vertical, 400, 1000, 0.0f, -300.0f);
    UIScrollBar* bar = MakeBar("vertical");
    sv->verticalBar = bar;
    sv->barVisibility = UIScrollView::BarVisibility::WhileDragging;
    sv->Start();
    // Shown at the start since the content needs scrolling.
    EXPECT_EQ(1.0f, bar->get_alpha());
    bar->set_alpha(0.0f);
    sv->dragTouchId = 1;
    Advance(0.1);
    sv->LateUpdate();
    EXPECT_NEAR(0.6f, bar->get_alpha(), 1e-3f);
    sv->dragTouchId = UIScrollView::kNoTouch;
    Advance(0.1);
    sv->LateUpdate();
    EXPECT_NEAR(0.3f, bar->get_alpha(), 1e-3f);
}

// A controller pan the event camera sends to an item of a view without
// bars scrolls the view along its movement, through the item's drag-scroll
// forwarder.
TEST_F(ScrollViewTest, APanOnAnItemScrollsAViewWithoutBarsAlongItsMovement)
{
    UIScrollView* sv = MakeView(Movement::Horizontal, 1000, 100, 0.0f, 0.0f);
    GameObject* item = MakeObject("item", sv->get_gameObject());
    Add<UIDragScrollView>(item)->scrollView = sv;
    UICamera::SendNotification(item, Text("OnPan"), ro2ded::Box(Vector2{0.5f, 3.0f}));
    EXPECT_FLOAT_EQ(0.5f * sv->wheelFactor * sv->wheelMultiplier, sv->wheelSpeed) << "the x part only";
}

// Centring: three children 100 apart under a horizontal view.
class CentreOnChildTest : public ScrollViewTest
{
protected:
    UICenterScrollViewOnChild* MakeCentring(UIScrollView* sv)
    {
        GameObject* grid = MakeObject("grid", sv->get_gameObject());
        for (int i = 0; i < 3; ++i)
        {
            GameObject* child = MakeObject(("item" + std::to_string(i)).c_str(), grid);
            child->get_transform()->TransformSetLocalPosition(Vector3{100.0f * float(i), 0.0f, 0.0f});
            m_Items[i] = child;
        }
        auto* centre = Add<UICenterScrollViewOnChild>(grid);
        centre->onChildCentred = UICenterScrollViewOnChild::OnCenterCallback::Create(&RecordCentred);
        return centre;
    }
    float SpringTargetX(UIScrollView* sv) { return sv->GetComponent<SpringPanel>()->target.x; }

    GameObject* m_Items[3] = {};
};

TEST_F(CentreOnChildTest, PicksTheChildNearestThePanelCentreAllowingForMomentum)
{
    UIScrollView* sv = MakeView(Movement::Horizontal, 1000, 100, 0.0f, 0.0f);
    UICenterScrollViewOnChild* centre = MakeCentring(sv);
    centre->SnapToNearestChild();
    EXPECT_EQ(m_Items[0], LastCentred());
    EXPECT_EQ(sv, centre->scrollView);
    EXPECT_EQ(centre, sv->centeringComponent);
    EXPECT_FLOAT_EQ(0.0f, SpringTargetX(sv));

    // Momentum -40 (35 % per unit) still carries about 0.0664 x 1400 = 93
    // units: the picking point is near the second child, which is centred.
    Vector3 v{-40.0f * 35.0f, 0.0f, 0.0f};
    const Vector3 travel = UIMath::DampVelocity(v, 9.0f, 2.0f);
    EXPECT_NEAR(-0.0664f * 1400.0f, travel.x * 0.01f, 0.5f);
    sv->set_momentum(Vector3{-40.0f, 0.0f, 0.0f});
    centre->SnapToNearestChild();
    EXPECT_EQ(m_Items[1], LastCentred());
    EXPECT_FLOAT_EQ(-100.0f, SpringTargetX(sv));
    EXPECT_EQ(8.0f, sv->GetComponent<SpringPanel>()->strength);
    // The view's own momentum is left as it was.
    EXPECT_EQ(-40.0f, sv->get_momentum().x);
}

// The first frame of the player loop starts the centring component, which
// centres the view on the nearest child and reports it.
TEST_F(CentreOnChildTest, TheFirstFrameCentresTheViewOnTheNearestChild)
{
    UIScrollView* sv = MakeView(Movement::Horizontal, 1000, 100, 0.0f, 0.0f);
    UICenterScrollViewOnChild* centre = MakeCentring(sv);
    ASSERT_EQ(nullptr, LastCentred());
    m_World.Frame();
    EXPECT_EQ(m_Items[0], LastCentred());
    EXPECT_EQ(centre, sv->centeringComponent);
}

TEST_F(CentreOnChildTest, AShortSwipeTurnsToTheNeighbouringPage)
{
    UIScrollView* sv = MakeView(Movement::Horizontal, 1000, 100, 0.0f, 0.0f);
    UICenterScrollViewOnChild* centre = MakeCentring(sv);
    centre->pageTurnDistance = 50.0f;
    // The first snap finds the view; paging needs a child centred already.
    centre->SnapToNearestChild();
    struct Case
    {
        int from;
        float drag;
        int to;
    } cases[] = {{1, 60.0f, 0}, {0, 60.0f, 0}, {1, -60.0f, 2}, {2, -60.0f, 2}, {1, 40.0f, 1}};
    for (const Case& c : cases)
    {
        // The view shows child "from" and the drag left it nearest.
        sv->StopSpring();
        centre->CenterChild(m_Items[c.from]->get_transform());
        const float x = -100.0f * float(c.from);
        sv->MoveBy(Vector3{x - Position(sv).x, 0.0f, 0.0f});
        UICamera::activePointer->totalDelta = Vector2{c.drag, 0.0f};
        centre->SnapToNearestChild();
        EXPECT_EQ(m_Items[c.to], LastCentred()) << c.from << " dragged " << c.drag;
    }
}

TEST_F(CentreOnChildTest, APageTurnSkipsInactiveChildren)
{
    UIScrollView* sv = MakeView(Movement::Horizontal, 1000, 100, 0.0f, 0.0f);
    UICenterScrollViewOnChild* centre = MakeCentring(sv);
    GameObject* last = MakeObject("item3", centre->get_gameObject());
    last->get_transform()->TransformSetLocalPosition(Vector3{300.0f, 0.0f, 0.0f});
    m_Items[1]->SetActive(false);
    centre->pageTurnDistance = 50.0f;
    centre->SnapToNearestChild();
    centre->CenterChild(last->get_transform());
    sv->MoveBy(Vector3{-300.0f, 0.0f, 0.0f});
    // The page before the last active one is item 2, not the hidden item 1.
    UICamera::activePointer->totalDelta = Vector2{60.0f, 0.0f};
    centre->SnapToNearestChild();
    EXPECT_EQ(m_Items[2], LastCentred());
}

TEST_F(CentreOnChildTest, AWrappingListTurnsFromOneEndToTheOther)
{
    struct Case
    {
        bool wraps;
        int from;
        float drag;
        int to;
    } cases[] = {{false, 0, 60.0f, 0}, {true, 0, 60.0f, 2}, {false, 2, -60.0f, 2}, {true, 2, -60.0f, 0}};
    for (const Case& c : cases)
    {
        UIScrollView* sv = MakeView(Movement::Horizontal, 1000, 100, 0.0f, 0.0f);
        UICenterScrollViewOnChild* centre = MakeCentring(sv);
        if (c.wraps)
            Add<UIWrapContent>(centre->get_gameObject())->cullContent = false;
        centre->pageTurnDistance = 50.0f;
        centre->SnapToNearestChild();
        centre->CenterChild(m_Items[c.from]->get_transform());
        sv->MoveBy(Vector3{-100.0f * float(c.from) - Position(sv).x, 0.0f, 0.0f});
        UICamera::activePointer->totalDelta = Vector2{c.drag, 0.0f};
        centre->SnapToNearestChild();
        EXPECT_EQ(m_Items[c.to], LastCentred()) << c.wraps << " from " << c.from;
        sv->get_gameObject()->SetActive(false);
    }
}

TEST_F(CentreOnChildTest, AGridOnTheItemsGivesTheCandidatesInItsOrder)
{
    UIScrollView* sv = MakeView(Movement::Horizontal, 1000, 100, 0.0f, 0.0f);
    UICenterScrollViewOnChild* centre = MakeCentring(sv);
    // Sorted by name the children run item2, item1, item0 on the grid.
    m_Items[0]->set_name(Text("c"));
    m_Items[1]->set_name(Text("b"));
    m_Items[2]->set_name(Text("a"));
    UIGrid* grid = Add<UIGrid>(centre->get_gameObject());
    grid->sortMode = UIGrid::kSortByName;
    grid->set_enabled(false);
    centre->pageTurnDistance = 50.0f;
    centre->SnapToNearestChild();
    centre->CenterChild(m_Items[1]->get_transform());
    sv->MoveBy(Vector3{-100.0f - Position(sv).x, 0.0f, 0.0f});
    // The page after item1 in the grid's order is item0.
    UICamera::activePointer->totalDelta = Vector2{-60.0f, 0.0f};
    centre->SnapToNearestChild();
    EXPECT_EQ(m_Items[0], LastCentred());
}

TEST_F(CentreOnChildTest, WithoutAScrollViewItWarnsOnceAndDisablesItself)
{
    GameObject* go = MakeObject("loose");
    MakeObject("child", go);
    LogCapture log;
    auto* centre = Add<UICenterScrollViewOnChild>(go);
    centre->SnapToNearestChild();
    EXPECT_FALSE(centre->get_enabled());
    EXPECT_EQ(1, log.CountMessages("CenterScrollViewOnChild needs a ScrollView", kLogTypeWarning));
    centre->OnDragFinished();
    EXPECT_EQ(1, log.CountMessages("CenterScrollViewOnChild", kLogTypeWarning));
}

TEST_F(CentreOnChildTest, AClickedItemWithoutCentringSpringsItselfToTheCentre)
{
    UIScrollView* sv = MakeView(Movement::Horizontal, 1000, 100, 0.0f, 0.0f);
    GameObject* item = MakeObject("item", sv->get_gameObject());
    item->get_transform()->TransformSetLocalPosition(Vector3{120.0f, 30.0f, 0.0f});
    Add<UICenterScrollViewOnClick>(item)->OnClick();
    SpringPanel* sp = sv->GetComponent<SpringPanel>();
    ASSERT_NE(nullptr, sp);
    EXPECT_EQ(6.0f, sp->strength);
    // Only along the axis the view moves.
    EXPECT_FLOAT_EQ(-120.0f, sp->target.x);
    EXPECT_FLOAT_EQ(0.0f, sp->target.y);
}
} // namespace ui_scroll_view_tests
