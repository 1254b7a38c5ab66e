// The scroll view: the correction that brings the content back over the
// viewport, the wheel on one-axis views, normalized positions and their
// dead band, inertia at any frame rate, the linked bars' sizes and the
// viewport that takes the room of hidden bars, and a drag that glides,
// also across a frame that takes no time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "Runtime/Input/TimeManager.h"
#include "managed/engine/Application.h"
#include "managed/engine/UI/CanvasUpdateRegistry.h"
#include "managed/engine/UI/EventSystems/EventData.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/ScrollRect.h"
#include "managed/engine/UI/Scrollbar.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptFramesWorld.h"
#include "tests/support/ScriptedClock.h"

namespace ui_scroll_rect_tests
{
using DazazEngine::Bounds;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::EventSystems::PointerEventData;
using DazazEngine::UI::Image;
using DazazEngine::UI::Scrollbar;
using DazazEngine::UI::ScrollRect;
using Movement = ScrollRect::MovementType;

// Drives a real scroll view, and in places its bars, inside a small canvas world and checks
// positions, sizes and velocities against numbers worked out by hand. The fixture builds a view
// and its content, feeds pointer or wheel records straight to the handlers, and steps scripted
// time frame by frame, so that no result depends on the machine's speed. Some tests call the
// bounds, layout or bar updates directly; the others let a frame run them. The first frame in many
// tests is there to settle the layout before anything is measured.
const char* const kTestAssembly = "UIScrollRectTests.dll";

// Empty because these tests define no script classes of their own; the assembly only has to exist
// under its name so that it can be registered, opened and handed to the script world.
void DefineTestAssembly() {}

// Runs each test in a script world of its own on top of the canvas world. The base is set up
// before the script world starts and torn down after it has stopped, so the canvas outlives the
// scripts that work on it.
class UIScrollRectTest : public UIWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        UIWorldTest::SetUpTestSuite();
        // Registration happens once per process, even when the suite is set up again, as with a
        // repeated gtest run; opening the assembly is done at each set-up.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            ro2ded::RegisterAssembly(kTestAssembly, &DefineTestAssembly);
        }
        ro2ded::OpenAssembly(kTestAssembly);
    }
    void SetUp() override
    {
        UIWorldTest::SetUp();
        m_World.Start(kTestAssembly);
    }
    void TearDown() override
    {
        // The canvas goes inactive while the script world still runs, so the components on it are
        // disabled before their scripts stop.
        canvasObject->Deactivate(kNormalDeactivate);
        m_World.Stop();
        UIWorldTest::TearDown();
    }
    // Advances one frame by the given number of seconds. The clock has to move first, because the
    // time manager's update follows it and the scripts then run on the new time. Zero is allowed
    // and gives a frame in which no time passes.
    void Frame(double seconds)
    {
        ScriptedClock::now += seconds;
        m_World.time->Update();
        m_World.scripts.Frame(static_cast<float>(seconds));
    }
    // Reaches the engine object behind a managed component through its cached pointer. There is no
    // null check, so the component and its object must still exist.
    static GameObject* Native(DazazEngine::Component* c)
    {
        return static_cast<GameObject*>(c->get_gameObject()->m_CachedPtr.m_value);
    }

    // A view w x h that is its own viewport, with content cw x ch centred
    // in it.
    ScrollRect* MakeView(float w, float h, float cw, float ch)
    {
        GameObject* go = MakeRect("scroll", 0, 0, w, h);
        ScrollRect* view = AddManaged<ScrollRect>(go);
        // Each call overwrites m_Content. A test that builds two views has to copy the pointer
        // after the first call, or it loses the first content.
        m_Content = RectOf(MakeRect("content", 0, 0, cw, ch, go));
        view->set_content(m_Content);
        return view;
    }
    // A horizontal bar 100 x 20 beside the view, its handle in a track of
    // the same size.
    Scrollbar* MakeBar(GameObject* parent = nullptr, float w = 100, float h = 20)
    {
        GameObject* go = MakeRect("bar", 0, -300, w, h, parent);
        AddManaged<Image>(go);
        Scrollbar* bar = AddManaged<Scrollbar>(go);
        GameObject* track = MakeRect("track", 0, 0, w, h, go);
        // The handle has no size of its own, so its extent comes from the anchors that the bar
        // sets within the track.
        bar->set_handleRect(RectOf(MakeRect("handle", 0, 0, 0, 0, track)));
        return bar;
    }
    // Makes a pointer record at (x, y) in the view's own units. The point goes through the view's
    // transform, because the record carries a position outside the view's space; the drag tests
    // can then speak of 10 units left, wherever the view lies.
    static PointerEventData* PointerAt(ScrollRect* view, float x, float y,
                                       PointerEventData::InputButton button = PointerEventData::InputButton::Left)
    {
        auto* data = ro2ded::New<PointerEventData>();
        data->button = button;
        const Vector3 world = view->get_transform()->TransformTransformPoint(Vector3{x, y, 0});
        data->position = Vector2{world.x, world.y};
        return data;
    }
    // Takes the centre and the full size, not the half size: Box(0, 0, 50, 50) spans -25 to 25 on
    // both axes.
    static Bounds Box(float cx, float cy, float w, float h)
    {
        Bounds b{};
        b.BoundsConstruct(Vector3{cx, cy, 0}, Vector3{w, h, 0});
        return b;
    }

    // Declared before m_World, so the clock is constructed first and destroyed last, and the
    // script world lies wholly within its lifetime.
    ScriptedClock m_Clock;
    ScriptFramesWorld m_World;
    DazazEngine::RectTransform* m_Content = nullptr;
};

TEST_F(UIScrollRectTest, TheOffsetIsZeroWhenUnrestrictedAndTestsTheLowEdgeFirstAcrossAndTheHighEdgeFirstUp)
{
    ScrollRect* view = MakeView(100, 100, 300, 300);
    view->set_movementType(Movement::Unrestricted);
    // CalculateOffset works from the stored bounds, so they have to be brought up to date before
    // the first call.
    view->UpdateBounds();
    for (Vector2 delta : {Vector2{0, 0}, Vector2{1000, -1000}, Vector2{-500, 20}})
    {
        const Vector2 offset = view->CalculateOffset(delta);
        EXPECT_EQ(0.0f, offset.x);
        EXPECT_EQ(0.0f, offset.y);
    }
    view->set_movementType(Movement::Elastic);
    // Content -150..150 moved 200 right leaves its left edge at 50, inside.
    EXPECT_FLOAT_EQ(-100.0f, view->CalculateOffset(Vector2{200, 0}).x);
    // Content moved 200 down spans -350 to -50; its top has to rise from -50 to the viewport's 50,
    // hence +100. In the next check a move of 40 leaves -110 to 190 across, which still covers -50
    // to 50, so nothing is corrected.
    EXPECT_FLOAT_EQ(100.0f, view->CalculateOffset(Vector2{0, -200}).y);
    EXPECT_FLOAT_EQ(0.0f, view->CalculateOffset(Vector2{40, -40}).x);

    // Content smaller than the viewport on both sides: which edge wins.
    view->m_ViewBounds = Box(0, 0, 100, 100);
    view->m_ContentBounds = Box(0, 0, 50, 50);
    // On each axis both edges lie inside the viewport and ask for opposite corrections: the low
    // edge for -50 - (-25) = -25, the high edge for 50 - 25 = 25. The differing signs of x and y
    // therefore show which edge is tested first.
    const Vector2 offset = view->CalculateOffset(Vector2{0, 0});
    EXPECT_FLOAT_EQ(-25.0f, offset.x) << "the low edge: minimum -25 lies right of -50";
    EXPECT_FLOAT_EQ(25.0f, offset.y) << "the high edge: maximum 25 lies below 50";
    view->set_horizontal(false);
    EXPECT_EQ(0.0f, view->CalculateOffset(Vector2{0, 0}).x) << "a disabled axis";
}

// A view whose rectangle the engine resizes marks its own layout for the
// next canvas update; a disabled view marks nothing.
TEST_F(UIScrollRectTest, AResizedViewMarksItsLayoutUnlessDisabled)
{
    ScrollRect* view = MakeView(100, 100, 200, 200);
    auto* queue = DazazEngine::UI::CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue;
    // Building the view may already have queued layout work. Flushing it here means the single
    // entry counted below can only come from the resize.
    DazazEngine::Canvas::SendWillRenderCanvases();
    ASSERT_EQ(0, queue->get_Count());
    view->get_rectTransform()->set_sizeDelta(Vector2{120, 100});
    ASSERT_EQ(1, queue->get_Count());
    EXPECT_EQ(view->get_rectTransform(), queue->get_Item(0)->get_transform());
    // Empties the queue again before the view is disabled, so an entry left over from the first
    // resize cannot be mistaken for a new one.
    DazazEngine::Canvas::SendWillRenderCanvases();
    view->set_enabled(false);
    view->get_rectTransform()->set_sizeDelta(Vector2{140, 100});
    EXPECT_EQ(0, queue->get_Count());
}

TEST_F(UIScrollRectTest, TheWheelMovesOneAxisViewsByTheLargerComponentAndBothAxesAsItComes)
{
    struct Case
    {
        bool horizontal, vertical;
        Vector2 wheel;
        Vector2 moved;
    };
    // The wheel's y is negated before the larger component is picked, since content moves down for
    // a positive wheel. On a vertical view (3, 1) becomes (3, -1), 3 is the larger and moves y by
    // 3; (1, 3) becomes (1, -3) and moves it by -3. The sensitivity of 2 then doubles these to 6
    // and -6.
    for (const Case& c : {Case{false, true, {3, 1}, {0, 3}}, Case{true, false, {1, 3}, {-3, 0}},
                          Case{true, true, {3, 1}, {3, -1}}, Case{false, true, {1, 3}, {0, -3}}})
    {
        ScrollRect* view = MakeView(100, 100, 300, 300);
        view->set_horizontal(c.horizontal);
        view->set_vertical(c.vertical);
        view->set_scrollSensitivity(2);
        auto* data = ro2ded::New<PointerEventData>();
        data->scrollDelta = c.wheel;
        view->OnScroll(data);
        EXPECT_FLOAT_EQ(c.moved.x * 2, m_Content->get_anchoredPosition().x) << c.wheel.x << "," << c.wheel.y;
        EXPECT_FLOAT_EQ(c.moved.y * 2, m_Content->get_anchoredPosition().y) << c.wheel.x << "," << c.wheel.y;
        // Takes this view out of play before the next case builds its own at the same place.
        Native(view)->Deactivate(kNormalDeactivate);
    }
}

TEST_F(UIScrollRectTest, ANormalizedChangeOfAtMostAHundredthMovesNothingAndALargerOneStopsThatAxisOnly)
{
    ScrollRect* view = MakeView(100, 100, 300, 100);
    EXPECT_FLOAT_EQ(0.5f, view->get_horizontalNormalizedPosition());
    // Both axes get a velocity so that the checks can tell a stop of the changed axis from a stop
    // of the whole movement.
    view->set_velocity(Vector2{50, 60});
    // 200 hidden units: 0.00004 of them is 0.008.
    view->set_horizontalNormalizedPosition(0.50004f);
    EXPECT_FLOAT_EQ(0.0f, m_Content->get_anchoredPosition().x);
    EXPECT_FLOAT_EQ(50.0f, view->get_velocity().x);
    // Position 0 puts the content's left edge on the viewport's at -50; with a half width of 150
    // its centre lands at 100. Position 1.5 below puts that edge at -50 - 1.5 * 200 = -350, so the
    // centre lands at -200.
    view->set_horizontalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(100.0f, m_Content->get_anchoredPosition().x) << "the left edges meet";
    EXPECT_FLOAT_EQ(0.0f, view->get_velocity().x);
    EXPECT_FLOAT_EQ(60.0f, view->get_velocity().y);
    view->set_horizontalNormalizedPosition(1.5f);
    EXPECT_FLOAT_EQ(-200.0f, m_Content->get_anchoredPosition().x) << "not clamped";

    // Narrower than the viewport: 1 when the grown content's left edge lies
    // left of the viewport's, else 0; never a division by zero.
    m_Content->set_sizeDelta(Vector2{50, 50});
    m_Content->set_anchoredPosition(Vector2{0, 0});
    EXPECT_FLOAT_EQ(0.0f, view->get_horizontalNormalizedPosition());
    // Grown to the viewport's width of 100, the content now spans -60 to 40, and -60 lies left of
    // -50, so the answer is 1. Its real left edge at -35 would have given 0.
    m_Content->set_anchoredPosition(Vector2{-10, 0});
    EXPECT_FLOAT_EQ(1.0f, view->get_horizontalNormalizedPosition());
}

// The two-axis and vertical forms a script calls through the class record
// place the content as the single-axis setters do, and stopping the movement
// drops the velocity.
TEST_F(UIScrollRectTest, TheScriptFormsOfTheNormalizedSettersPlaceTheContentLikeTheAxisSetters)
{
    ScrollRect* view = MakeView(100, 100, 300, 300);
    // Kept aside because the second MakeView replaces m_Content.
    DazazEngine::RectTransform* content = m_Content;
    ScrollRect* reference = MakeView(100, 100, 300, 300);
    DazazEngine::RectTransform* referenceContent = m_Content;
    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.UI.ScrollRect");
    ASSERT_NE(nullptr, klass);
    // Calls a member by name on the view under test with one boxed argument, as a script would,
    // and fails if the call raised a managed exception.
    const auto call = [&](const char* member, Ro2DedObject* value)
    {
        std::string raised;
        managed_member_table::Call(managed_member_table::FindMember(klass, member),
                                   reinterpret_cast<Ro2DedObject*>(view), &raised, {value});
        EXPECT_EQ("", raised) << member;
    };
    call("set_normalizedPosition", ro2ded::Box(Vector2{0.0f, 1.0f}));
    reference->SetNormalizedPosition(0.0f, 0);
    reference->SetNormalizedPosition(1.0f, 1);
    EXPECT_FLOAT_EQ(referenceContent->get_anchoredPosition().x, content->get_anchoredPosition().x);
    EXPECT_FLOAT_EQ(referenceContent->get_anchoredPosition().y, content->get_anchoredPosition().y);
    // Guards against both views agreeing merely because neither moved: position 0 across has to
    // shift the content away from its centred start.
    EXPECT_NE(0.0f, content->get_anchoredPosition().x);

    call("set_verticalNormalizedPosition", ro2ded::Box(0.25f));
    reference->SetNormalizedPosition(0.25f, 1);
    EXPECT_FLOAT_EQ(referenceContent->get_anchoredPosition().y, content->get_anchoredPosition().y);
    // A different value from the call before, so a form that did nothing would leave the content
    // at 0.25 and fail the comparison.
    call("SetVerticalNormalizedPosition", ro2ded::Box(0.75f));
    reference->SetNormalizedPosition(0.75f, 1);
    EXPECT_FLOAT_EQ(referenceContent->get_anchoredPosition().y, content->get_anchoredPosition().y);

    view->set_velocity(Vector2{50, 60});
    std::string raised;
    managed_member_table::Call(managed_member_table::FindMember(klass, "StopMovement"),
                               reinterpret_cast<Ro2DedObject*>(view), &raised);
    EXPECT_EQ(0.0f, view->get_velocity().x);
    EXPECT_EQ(0.0f, view->get_velocity().y);
}

// The velocity is scaled by a rate raised to the frame's length, so the factors of all frames in
// one second multiply to the rate itself: 1000 * 0.135 = 135, whether the second is cut into 10
// frames or 144.
TEST_F(UIScrollRectTest, InertiaDeceleratesToTheRateAfterOneSecondAtAnyFrameRate)
{
    for (int fps : {10, 30, 60, 144})
    {
        ScrollRect* view = MakeView(100, 100, 300, 300);
        // At this speed the content travels hundreds of units, far beyond the 100 hidden on each
        // side. An elastic view would pull it back and change the velocity being measured.
        view->set_movementType(Movement::Unrestricted);
        Frame(0.02);
        view->set_velocity(Vector2{1000, 0});
        for (int i = 0; i < fps; ++i)
            Frame(1.0 / fps);
        EXPECT_NEAR(135.0f, view->get_velocity().x, 0.05f) << fps << " frames a second";
        // A view left active would go on being updated by the frames of the next rate.
        Native(view)->Deactivate(kNormalDeactivate);
    }
}

TEST_F(UIScrollRectTest, BarSizesShrinkByTheOverStretchAndALinkedBarMovesTheContent)
{
    ScrollRect* view = MakeView(400, 100, 1000, 100);
    Scrollbar* bar = MakeBar();
    view->set_horizontalScrollbar(bar);
    Frame(0.02);
    // The bar's size is the visible share of the content, 400 / 1000. With an over-stretch of 100
    // it becomes (400 - 100) / 1000 = 0.3 below, while the value stays at the middle.
    EXPECT_FLOAT_EQ(0.4f, bar->get_size());
    view->UpdateBounds();
    view->UpdateScrollbars(Vector2{100, 0});
    EXPECT_FLOAT_EQ(0.3f, bar->get_size());
    EXPECT_FLOAT_EQ(0.5f, bar->get_value());
    view->m_ContentBounds = Box(0, 0, 0, 0);
    view->UpdateScrollbars(Vector2{0, 0});
    EXPECT_FLOAT_EQ(1.0f, bar->get_size()) << "content of width 0";

    // Value 0 brings the left edges together, which is half of the 600 hidden units, so 300. That
    // result needs the content's real width: the empty box written into the bounds above no longer
    // counts once the listener moves the content.
    bar->set_value(0.0f);
    EXPECT_FLOAT_EQ(300.0f, m_Content->get_anchoredPosition().x) << "the bar's listener moved the content";
    view->set_horizontalScrollbar(nullptr);
    bar->set_value(1.0f);
    EXPECT_FLOAT_EQ(300.0f, m_Content->get_anchoredPosition().x) << "an unlinked bar moves nothing";
}

TEST_F(UIScrollRectTest, ScrollingIsNeededBeyondAHundredthAndHiddenBarsGiveTheirRoomToTheViewport)
{
    ScrollRect* view = MakeView(400, 300, 400.01f, 300);
    view->UpdateBounds();
    // Whether scrolling is needed is checked against the sizes only while the application is
    // playing. The expectations outside these guards use content that overflows and are checked in
    // either case.
    if (DazazEngine::Application::get_isPlaying())
    {
        EXPECT_FALSE(view->get_hScrollingNeeded());
        m_Content->set_sizeDelta(Vector2{400.02f, 300});
        view->UpdateBounds();
        EXPECT_TRUE(view->get_hScrollingNeeded());
    }

    GameObject* scroll = Native(view);
    GameObject* viewportObject = MakeRect("viewport", 0, 0, 400, 300, scroll);
    DazazEngine::RectTransform* viewport = RectOf(viewportObject);
    m_Content->SetParent(viewport, false);
    m_Content->set_sizeDelta(Vector2{300, 1000});
    view->set_viewport(viewport);
    // The view keeps the rectangle it first resolved, so a newly assigned viewport would be
    // ignored; clearing the cache makes the view look it up again.
    view->m_ViewRect = nullptr;
    Scrollbar* vertical = MakeBar(scroll, 20, 300);
    Scrollbar* horizontal = MakeBar(scroll, 400, 30);
    view->set_verticalScrollbar(vertical);
    view->set_horizontalScrollbar(horizontal);
    view->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    view->set_horizontalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    view->set_verticalScrollbarSpacing(5);
    view->set_horizontalScrollbarSpacing(3);
    // This pass stores whether the bars expand the viewport and how thick they are. It has to come
    // before the two layout calls, which take the room to reserve from it.
    view->Rebuild(DazazEngine::UI::CanvasUpdate::Prelayout);
    EXPECT_TRUE(view->m_VScrollbarExpand);
    EXPECT_TRUE(view->m_HScrollbarExpand);
    EXPECT_FLOAT_EQ(20.0f, view->m_VScrollbarWidth);
    EXPECT_FLOAT_EQ(30.0f, view->m_HScrollbarHeight);
    view->SetLayoutHorizontal();
    view->SetLayoutVertical();
    // The size delta counts from the full size of the view: the bar's 20 plus the spacing of 5
    // leave a viewport 375 wide. The content is 300 wide and still fits, so the horizontal bar
    // claims no height.
    EXPECT_FLOAT_EQ(-25.0f, viewport->get_sizeDelta().x) << "the vertical bar and its spacing";
    if (DazazEngine::Application::get_isPlaying())
    {
        EXPECT_FLOAT_EQ(0.0f, viewport->get_sizeDelta().y) << "nothing to scroll across";
        m_Content->set_sizeDelta(Vector2{100, 100});
        view->SetLayoutHorizontal();
        view->SetLayoutVertical();
        EXPECT_FLOAT_EQ(0.0f, viewport->get_sizeDelta().x) << "a hidden bar gives its room back";
        EXPECT_FLOAT_EQ(0.0f, viewport->get_sizeDelta().y);
    }
    // Now the content overflows both ways and both bars claim room: 20 + 5 = 25 across and 30 + 3
    // = 33 up. Each bar is also shortened by the other's share, so they do not overlap in the
    // corner.
    m_Content->set_sizeDelta(Vector2{1000, 1000});
    view->SetLayoutHorizontal();
    view->SetLayoutVertical();
    EXPECT_FLOAT_EQ(-25.0f, viewport->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(-33.0f, viewport->get_sizeDelta().y);
    EXPECT_FLOAT_EQ(-25.0f, RectOf(Native(horizontal))->get_sizeDelta().x) << "shortened by the other bar";
    EXPECT_FLOAT_EQ(-33.0f, RectOf(Native(vertical))->get_sizeDelta().y);
}

TEST_F(UIScrollRectTest, AReleasedDragGlidesWithInertiaStopsAndTheLinkedBarFollows)
{
    ScrollRect* view = MakeView(100, 100, 1000, 100);
    view->set_vertical(false);
    Scrollbar* bar = MakeBar();
    view->set_horizontalScrollbar(bar);
    std::vector<Vector2> heard;
    view->get_onValueChanged()->AddListener(
        DazazEngine::Events::EventActionOf<Vector2>::FromLambda([&heard](Vector2 value) { heard.push_back(value); }));
    Frame(0.02);
    EXPECT_FLOAT_EQ(0.5f, bar->get_value());

    // A right-button drag does nothing.
    view->OnBeginDrag(PointerAt(view, 0, 0, PointerEventData::InputButton::Right));
    EXPECT_FALSE(view->m_Dragging);

    view->OnInitializePotentialDrag(PointerAt(view, 0, 0));
    view->OnBeginDrag(PointerAt(view, 0, 0));
    EXPECT_TRUE(view->m_Dragging);
    // Ten moves of 10 units, one per frame at 60 frames a second, are a steady 600 units a second
    // to the left. A frame has to follow each move, since the velocity is gathered over frames.
    for (int i = 1; i <= 10; ++i)
    {
        view->OnDrag(PointerAt(view, -10.0f * i, 0));
        Frame(1.0 / 60);
    }
    EXPECT_FLOAT_EQ(-100.0f, m_Content->get_anchoredPosition().x);
    view->OnEndDrag(PointerAt(view, -100, 0));
    EXPECT_LT(view->get_velocity().x, -100.0f) << "the drag's speed carries over";
    const float released = m_Content->get_anchoredPosition().x;
    int frames = 0;
    // The loop waits for a velocity of exactly zero, so it relies on the view cutting a slow glide
    // to zero rather than letting it shrink for ever. The frame limit turns a glide that does not
    // end into a failure instead of a hang.
    while (view->get_velocity().x != 0.0f && frames < 2000)
    {
        Frame(1.0 / 60);
        ++frames;
    }
    EXPECT_LT(frames, 2000) << "the glide stops";
    const float rest = m_Content->get_anchoredPosition().x;
    EXPECT_LT(rest, released - 10.0f) << "the content glided on";
    Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(rest, m_Content->get_anchoredPosition().x);
    EXPECT_FLOAT_EQ(view->get_horizontalNormalizedPosition(), bar->get_value());
    // The content rests more than 110 units left of its start, and 900 units are hidden, so the
    // bar stands above 0.5 + 110 / 900, about 0.62.
    EXPECT_GT(bar->get_value(), 0.6f);
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(bar->get_value(), heard.back().x);
}
// Checks both rules for showing a bar: a permanent one follows whether its axis is enabled, an
// auto-hidden one whether the content overflows. Here the content is wider than the view but
// exactly as high.
TEST_F(UIScrollRectTest, BarsShowByAxisOrByNeedAndTheViewportRectangleStaysCached)
{
    ScrollRect* view = MakeView(100, 100, 300, 100);
    Scrollbar* across = MakeBar();
    Scrollbar* up = MakeBar();
    view->set_horizontalScrollbar(across);
    view->set_verticalScrollbar(up);
    view->set_horizontal(false);
    view->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHide);
    Frame(0.02);
    EXPECT_FALSE(across->get_gameObject()->get_activeSelf()) << "permanent, on a disabled axis";
    EXPECT_FALSE(up->get_gameObject()->get_activeSelf()) << "auto-hidden: nothing to scroll up";
    // The bar comes back only when a frame runs after the axis is switched on, hence the frame
    // before the check.
    view->set_horizontal(true);
    Frame(0.02);
    EXPECT_TRUE(across->get_gameObject()->get_activeSelf());

    // Both axes off: no move reaches the content.
    view->set_horizontal(false);
    view->set_vertical(false);
    view->SetContentAnchoredPosition(Vector2{40, 40});
    EXPECT_FLOAT_EQ(0.0f, m_Content->get_anchoredPosition().x);
    EXPECT_FLOAT_EQ(0.0f, m_Content->get_anchoredPosition().y);

    DazazEngine::RectTransform* first = view->get_viewRect();
    EXPECT_EQ(RectOf(Native(view)), first) << "no viewport: the component's own rectangle";
    // Assigning a viewport does not drop the cached rectangle, which is why the viewport test
    // above clears the cache by hand.
    view->set_viewport(RectOf(MakeRect("other", 0, 0, 10, 10)));
    EXPECT_EQ(first, view->get_viewRect()) << "the cached rectangle is kept while it exists";
}

TEST_F(UIScrollRectTest, AnElasticOverStretchSpringsBackAndStops)
{
    ScrollRect* view = MakeView(100, 100, 300, 100);
    view->set_vertical(false);
    Frame(0.02);
    // The wheel pushes the content's left edge 30 past the viewport's.
    auto* data = ro2ded::New<PointerEventData>();
    // The left edge starts at -150 and the viewport's is at -50, so 100 units close the gap and
    // the remaining 30 are over-stretch.
    data->scrollDelta = Vector2{130, 0};
    view->OnScroll(data);
    EXPECT_FLOAT_EQ(130.0f, m_Content->get_anchoredPosition().x) << "no attenuation for the wheel";
    int frames = 0;
    // The body has to run before the test: the wheel moves the content without giving it a
    // velocity, so a plain while loop could end before the spring has started.
    do
    {
        Frame(1.0 / 60);
        ++frames;
    } while (view->get_velocity().x != 0.0f && frames < 600);
    EXPECT_LT(frames, 600);
    EXPECT_NEAR(100.0f, m_Content->get_anchoredPosition().x, 1.0f) << "back at the edge";
    // Together with the tolerance above, the content has to come to rest between 100 and 101: the
    // spring approaches the edge from outside and does not swing through it.
    EXPECT_GE(m_Content->get_anchoredPosition().x, 100.0f) << "never past it";
}

// A drag's velocity is a distance divided by the frame's time. With a time of zero that would be 0
// / 0 for a still pointer and a division of -10 by zero for a moved one, so the view has to keep
// the velocity it had.
TEST_F(UIScrollRectTest, AFrameThatTakesNoTimeDuringADragKeepsTheVelocityFinite)
{
    ScrollRect* view = MakeView(100, 100, 1000, 100);
    view->set_vertical(false);
    Frame(0.02);
    view->OnBeginDrag(PointerAt(view, 0, 0));
    for (int i = 1; i <= 5; ++i)
    {
        view->OnDrag(PointerAt(view, -10.0f * i, 0));
        Frame(1.0 / 60);
    }
    const float before = view->get_velocity().x;
    // The drag must have built up a real speed to the left; otherwise the comparisons below would
    // hold for a velocity that was never set.
    ASSERT_LT(before, 0.0f);
    // The clock stands still for a frame, with and without a move of the
    // pointer since the last one.
    Frame(0);
    EXPECT_FLOAT_EQ(before, view->get_velocity().x);
    view->OnDrag(PointerAt(view, -60, 0));
    Frame(0);
    EXPECT_FLOAT_EQ(before, view->get_velocity().x);
    view->OnEndDrag(PointerAt(view, -60, 0));
    for (int i = 0; i < 10; ++i)
        Frame(1.0 / 60);
    EXPECT_TRUE(std::isfinite(view->get_velocity().x));
    // The pointer was let go at -60, so a content position beyond that shows that the kept
    // velocity still drives the glide.
    EXPECT_LT(m_Content->get_anchoredPosition().x, -60.0f) << "the release glides on";
}

TEST_F(UIScrollRectTest, AnEventSetToNullRaisesANullReferenceWhereItIsUsed)
{
    ScrollRect* view = MakeView(100, 100, 300, 100);
    Scrollbar* bar = MakeBar();
    Frame(0.02);
    // The cases run in this order and share the bar and the view: the second needs the bar whose
    // event the first has taken away.
    const struct
    {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"a bar's value change",
         [&]
         {
             bar->set_onValueChanged(nullptr);
             bar->set_value(0.75f);
         }},
        {"linking a bar without an event", [&] { view->set_horizontalScrollbar(bar); }},
        {"a scroll view's move",
         [&]
         {
             view->set_onValueChanged(nullptr);
             view->SetContentAnchoredPosition(Vector2{-50, 0});
             view->LateUpdate();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectManagedRaise<System::NullReferenceException>(c.run);
    }
    EXPECT_FLOAT_EQ(0.75f, bar->get_value()) << "the value is stored before the event is raised";
}
// A NaN passes the bar's clamp: it is refused with a warning and the value
// and size kept; an infinity clamps to an end.
TEST_F(UIScrollRectTest, ABarRefusesAValueOrSizeThatIsNotANumber)
{
    Scrollbar* bar = MakeBar();
    bar->set_value(0.25f);
    bar->set_size(0.5f);
    // Capturing starts after the valid assignments, so the messages looked for below come from the
    // two refused ones.
    LogCapture log;
    bar->set_value(std::numeric_limits<float>::quiet_NaN());
    bar->set_size(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(0.25f, bar->get_value());
    EXPECT_FLOAT_EQ(0.5f, bar->get_size());
    for (const char* member : {"Scrollbar.value", "Scrollbar.size"})
        EXPECT_TRUE(log.Contains(member)) << member << "\n" << log.ConsoleText();
    bar->set_value(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(1.0f, bar->get_value());
}
} // namespace ui_scroll_rect_tests
