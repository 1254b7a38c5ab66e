// The panel: its clip rectangle and visibility tests, alpha, depth order,
// render queues across panels, the widget list and the draw-call windows.

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/SpringPosition.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDrawCall.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/ScriptedClock.h"

namespace ui_panel_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

// Fixture for the panel tests. The panel list, the last update frame and the time manager slot are
// shared by the whole process, so SetUp and TearDown both put them in a known state and no test
// sees panels of the one before.
class PanelTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        m_Time = CreateObject<TimeManager>();
        m_Time->Reset();
        m_Time->ResetTime(true);
        // Registered so that engine code asking the manager table for the time gets this object;
        // the first NextFrame then gives it one completed update.
        SetManagerPtrInContext(kTimeManager, m_Time);
        NextFrame();
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        // The expected sizes rest on this screen: an unclipped panel reports 1024 x 768, and half
        // the width is the 512 used in the root test.
        SetCurrentScreenSize(1024, 768);
        UIPanel::AllPanels()->Clear();
        // The same value the panel class returns to when its last panel leaves the list.
        UIPanel::lastUpdateFrame = -1;
    }
    void TearDown() override
    {
        UIPanel::AllPanels()->Clear();
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        // The slot is emptied before the object is deleted, so the table never holds a pointer to
        // a dead manager.
        SetManagerPtrInContext(kTimeManager, nullptr);
        ::Object::Delete(m_Time);
        ToolkitWorldTest::TearDown();
    }
    void NextFrame()
    {
        // The clock moves first, since Update reads it: the first call takes it from 10.0 to
        // 10.02.
        ScriptedClock::now += 0.02;
        m_Time->Update();
    }
    // A panel in the panel list, as its initialisation leaves it.
    UIPanel* ListedPanel(const char* name, int32_t depth)
    {
        // The depth must be below INT_MAX, because depth + 1 would overflow. The setter is called
        // with two real changes, away and back, so the panel ends at its depth with the list in
        // order: a panel of -3 added after one of 7 stands at index 0.
        UIPanel* p = Add<UIPanel>(MakeObject(name));
        p->mDepth = depth;
        UIPanel::AllPanels()->Add(p);
        p->set_depth(depth + 1);
        p->set_depth(depth);
        return p;
    }
    // Gives the panel a draw call covering the depths start to end, both included. It enters only
    // the panel's own list; a test that needs it in the global active list adds it there itself.
    static UIDrawCall* DrawCall(UIPanel* p, int32_t start, int32_t end)
    {
        UIDrawCall* dc = Add<UIDrawCall>(MakeObject("dc"));
        dc->depthStart = start;
        dc->depthEnd = end;
        p->drawCalls->Add(dc);
        // Keeps the hand-made draw calls: a rebuild would replace them.
        p->mRebuildPending = false;
        return dc;
    }

    ScriptedClock m_Clock{10.0};
    TimeManager* m_Time = nullptr;
    ScreenManagerIPhone* m_Screen = nullptr;
};

TEST_F(PanelTest, ANewPanelHasTheDocumentedDefaults)
{
    UIPanel* p = Add<UIPanel>(MakeObject("p"));
    EXPECT_TRUE(Vector4::Vector4Equal(p->get_baseClipRegion(), Vector4{0.0f, 0.0f, 300.0f, 200.0f}));
    EXPECT_EQ(p->get_clipSoftness().x, 4.0f);
    EXPECT_EQ(p->get_clipSoftness().y, 4.0f);
    EXPECT_EQ(p->get_alpha(), 1.0f);
    EXPECT_EQ(p->startingRenderQueue, 3000);
    EXPECT_EQ(p->get_clipping(), UIPanelClipping::None);
    // Without clipping the size is the screen's; once clipping is on, below, it comes from the
    // clip region, hence 300.
    EXPECT_EQ(p->get_width(), 1024.0f);
    EXPECT_EQ(p->get_height(), 768.0f);
    p->set_clipping(UIPanelClipping::SoftClip);
    EXPECT_EQ(p->get_width(), 300.0f);
    // Alpha is limited to 1, so 1.5 reads back as 1.
    p->set_alpha(1.5f);
    EXPECT_EQ(p->get_alpha(), 1.0f);
}

TEST_F(PanelTest, SmallClipOffsetChangesRaiseNoCallbackAndLargerOnesRetestNestedPanels)
{
    UIPanel* outer = ListedPanel("outer", 0);
    UIPanel* inner = ListedPanel("inner", 1);
    // The two objects are not nested in the hierarchy, so the parent link is made by hand. It is
    // the only way the inner panel can hear of the outer one's move.
    inner->mParentPanel = outer;
    int moves = 0;
    outer->onClipMove = UIPanel::ClipMoveCallback::FromLambda([&moves](UIPanel*) { ++moves; });
    // Each component moves by 0.001, too little to count as a move; the step to 0.01 below is
    // large enough.
    outer->set_clipOffset(Vector2{0.001f, -0.001f});
    EXPECT_EQ(moves, 0);
    EXPECT_FALSE(inner->mRecheckVisibility);
    outer->set_clipOffset(Vector2{0.01f, 0.0f});
    EXPECT_EQ(moves, 1);
    // The inner panel did not move itself: its flag is set because its parent's clip did.
    EXPECT_TRUE(inner->mRecheckVisibility);
    EXPECT_TRUE(outer->mRecheckVisibility);
}

TEST_F(PanelTest, VisibilityCountsTouchingEdgesAndCullOnlyPanelsClipPointsWithoutCounting)
{
    UIPanel* p = Add<UIPanel>(MakeObject("p"));
    p->set_clipping(UIPanelClipping::CullOnly);
    // Visible area: x -150..150, y -100..100.
    EXPECT_TRUE(p->IsVisibleQuad(Vector3{150.0f, 0.0f, 0.0f}, Vector3{150.0f, 10.0f, 0.0f},
                                 Vector3{160.0f, 10.0f, 0.0f}, Vector3{160.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(p->IsVisibleQuad(Vector3{150.5f, 0.0f, 0.0f}, Vector3{150.5f, 10.0f, 0.0f},
                                  Vector3{160.0f, 10.0f, 0.0f}, Vector3{160.0f, 0.0f, 0.0f}));
    // The top edge at y = 100 still belongs to the visible area; 100.5 is outside.
    EXPECT_TRUE(p->IsVisiblePoint(Vector3{0.0f, 100.0f, 0.0f}));
    EXPECT_FALSE(p->IsVisiblePoint(Vector3{0.0f, 100.5f, 0.0f}));
    // This mode does cull, as the checks above show, yet it is not reported as clipping and adds
    // nothing to the clip count. Soft clipping adds one.
    EXPECT_FALSE(p->get_hasClipping());
    EXPECT_EQ(p->get_clipCount(), 0);
    p->set_clipping(UIPanelClipping::SoftClip);
    EXPECT_EQ(p->get_clipCount(), 1);
}

TEST_F(PanelTest, AlphaInvalidatesTheSubtreeOnlyWhenThePanelBecomesVisibleAgain)
{
    GameObject* top = MakeObject("top");
    UIPanel* p = Add<UIPanel>(top);
    UIWidget* w = Add<UIWidget>(MakeObject("w", top));
    // The widget is linked by hand, and its flag cleared, so that a later true can only come from
    // an alpha change.
    p->mChildren->Add(w);
    w->mChanged = false;
    // Going from 1 to 0 hides the panel and leaves the widgets alone; going from 0 to 0.5 shows it
    // again and must mark them as changed.
    p->set_alpha(0.0f);
    EXPECT_FALSE(w->mChanged);
    p->set_alpha(0.5f);
    EXPECT_TRUE(w->mChanged);
    // Drops the link made by hand, so the panel no longer refers to the widget when the test ends.
    p->mChildren->Clear();
}

TEST_F(PanelTest, PanelsOrderByDepthThenInstanceAndNextFreeDepthFollowsTheHighest)
{
    // With no panel in the list the next free depth is 0, not an error.
    EXPECT_EQ(UIPanel::NextFreeDepth(), 0);
    UIPanel* a = ListedPanel("a", 7);
    UIPanel* b = ListedPanel("b", -3);
    EXPECT_EQ(UIPanel::AllPanels()->Get(0), b);
    EXPECT_EQ(UIPanel::NextFreeDepth(), 8);
    UIPanel* c = ListedPanel("c", 7);
    // Equal depths must still compare as different, and with opposite signs when swapped, or the
    // order of a and c would be undefined. Which of them comes first is not fixed here; only a
    // panel against itself gives 0.
    EXPECT_NE(UIPanel::ComparePanels(a, c), 0);
    EXPECT_EQ(UIPanel::ComparePanels(a, c), -UIPanel::ComparePanels(c, a));
    EXPECT_EQ(UIPanel::ComparePanels(a, a), 0);
    // The managed sum wraps at the int limit.
    a->set_depth(INT_MAX);
    EXPECT_EQ(UIPanel::NextFreeDepth(), INT_MIN);
}

TEST_F(PanelTest, RenderQueuesFollowEachOtherAcrossPanels)
{
    // One row describes three panels at depths 0, 1 and 2: mode, starting queue before the update,
    // number of draw calls, and starting queue after it.
    struct Case
    {
        const char* name;
        UIPanelRenderQueue modes[3];
        int32_t starts[3];
        int counts[3];
        int32_t expectedStarts[3];
        // The queue of the first panel's last draw call.
        int32_t lastQueue;
    };
    // An automatic panel ignores its own start and continues after the one before. In the first
    // row two calls take 3000 and 3001, the next panel starts at 3002 and, having no calls, passes
    // 3002 on. StartAt counts on from its own value, so 4000 with two calls leads to 4002.
    // Explicit puts all its calls in one queue, so three calls at 5000 still lead to 5001.
    const Case cases[] = {
        {"automatic",
         {UIPanelRenderQueue::Automatic, UIPanelRenderQueue::Automatic, UIPanelRenderQueue::Automatic},
         {0, 0, 0},
         {2, 0, 3},
         {3000, 3002, 3002},
         3001},
        {"start at, then automatic",
         {UIPanelRenderQueue::StartAt, UIPanelRenderQueue::Automatic, UIPanelRenderQueue::Automatic},
         {4000, 0, 0},
         {2, 1, 1},
         {4000, 4002, 4003},
         4001},
        {"explicit keeps one queue",
         {UIPanelRenderQueue::Explicit, UIPanelRenderQueue::Automatic, UIPanelRenderQueue::Explicit},
         {5000, 0, 6000},
         {3, 1, 0},
         {5000, 5001, 6000},
         5000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Panels of the previous row would otherwise take queues ahead of this row's.
        UIPanel::AllPanels()->Clear();
        UIPanel* panels[3];
        for (int i = 0; i < 3; ++i)
        {
            panels[i] = ListedPanel("p", i);
            panels[i]->renderQueue = c.modes[i];
            panels[i]->startingRenderQueue = c.starts[i];
            // The ranges are 0 to 5, 10 to 15 and so on, ascending and without overlap.
            for (int k = 0; k < c.counts[i]; ++k)
                DrawCall(panels[i], k * 10, k * 10 + 5);
        }
        // Each row updates in a frame of its own, 0.02 seconds after the last.
        NextFrame();
        UIPanel::UpdateAllPanels();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panels[i]->startingRenderQueue, c.expectedStarts[i]) << i;
        // Needs at least one draw call in the first panel, so counts[0] must not be 0 in a new
        // row.
        UIDrawCall* lastOfFirst = panels[0]->drawCalls->Get(panels[0]->drawCalls->size - 1);
        EXPECT_EQ(lastOfFirst->get_renderQueue(), c.lastQueue);
    }
}

TEST_F(PanelTest, RemovingAWidgetAtARangeEdgeRebuildsAllAndFromTheMiddleRefillsOne)
{
    UIPanel* p = Add<UIPanel>(MakeObject("p"));
    // The range runs from 1 to 5. The widget at depth 1 sits on its start, the one at 3 strictly
    // inside, so only the removal of the first can change the range.
    UIDrawCall* dc = DrawCall(p, 1, 5);
    UIWidget* edge = Add<UIWidget>(MakeObject("edge"));
    UIWidget* middle = Add<UIWidget>(MakeObject("middle"));
    edge->depth = 1;
    middle->depth = 3;
    for (UIWidget* w : {edge, middle})
    {
        p->widgets->Add(w);
        // The link is set directly instead of through AssignDrawCall, so the test depends on the
        // removal alone.
        w->drawCall = dc;
    }
    // Must be false before the removals, since this flag is what tells a full rebuild from a
    // refill.
    p->mRebuildPending = false;
    p->RemoveWidget(middle);
    // The range 1 to 5 still holds without the middle widget, so marking this one draw call for a
    // refill is enough.
    EXPECT_TRUE(dc->isDirty);
    EXPECT_FALSE(p->mRebuildPending);
    EXPECT_EQ(middle->drawCall, nullptr);
    p->RemoveWidget(edge);
    EXPECT_TRUE(p->mRebuildPending);
}

TEST_F(PanelTest, DrawCallWindowsAtTheIntLimitsDoNotWrap)
{
    UIPanel* p = Add<UIPanel>(MakeObject("p"));
    // A window runs from just after the previous call's end to just before the next call's start.
    // Here the first window would end one below INT_MIN; wrapped to INT_MAX it would wrongly take
    // in depth -5. Computed without wrapping, neither window holds -5, so the widget gets no draw
    // call and the panel asks for a rebuild.
    DrawCall(p, 0, INT_MAX);
    DrawCall(p, INT_MIN, INT_MIN);
    UIWidget* w = Add<UIWidget>(MakeObject("w"));
    w->depth = -5;
    p->mRebuildPending = false;
    EXPECT_EQ(p->AssignDrawCall(w), nullptr);
    EXPECT_TRUE(p->mRebuildPending);
    EXPECT_EQ(w->drawCall, nullptr);
}

TEST_F(PanelTest, AWidgetJoinsTheDrawCallWhoseWindowHoldsItsDepth)
{
    UIPanel* p = Add<UIPanel>(MakeObject("p"));
    UIDrawCall* first = DrawCall(p, 0, 4);
    UIDrawCall* second = DrawCall(p, 10, 12);
    UIWidget* w = Add<UIWidget>(MakeObject("w"));
    // Windows: the first reaches up to 9, the second starts at 5; the first
    // window that holds the depth wins.
    w->depth = 7;
    p->mRebuildPending = false;
    // Depth 7 lies in both windows, 5 to 9 being shared, so this checks that the earlier call
    // wins.
    EXPECT_EQ(p->AssignDrawCall(w), first);
    // One past the first window's upper limit of 9, so only the second can take it.
    w->depth = 10;
    EXPECT_EQ(p->AssignDrawCall(w), second);
    // No call precedes the first, so its window has no lower limit.
    w->depth = -100;
    EXPECT_EQ(p->AssignDrawCall(w), first);
    EXPECT_FALSE(p->mRebuildPending);
}

TEST_F(PanelTest, WidgetsAreInsertedInDepthOrderKeepingEqualsInArrivalOrder)
{
    UIPanel* p = Add<UIPanel>(MakeObject("p"));
    const int32_t depths[] = {5, 1, 5, 9, 0};
    UIWidget* added[5];
    for (int i = 0; i < 5; ++i)
    {
        added[i] = Add<UIWidget>(MakeObject("w"));
        added[i]->depth = depths[i];
        p->AddWidget(added[i]);
    }
    // Sorted by depth this is 0, 1, 5, 5, 9. The two widgets of depth 5 keep their order of
    // arrival: added[0] before added[2].
    UIWidget* expected[] = {added[4], added[1], added[0], added[2], added[3]};
    ASSERT_EQ(p->widgets->size, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p->widgets->Get(i), expected[i]) << i;
}
TEST_F(PanelTest, TheClipRectangleFollowsItsAnchorsAndSetRectKeepsEvenSizes)
{
    GameObject* parent = MakeObject("parent");
    UIPanel* target = Add<UIPanel>(parent);
    target->set_clipping(UIPanelClipping::SoftClip);
    target->set_baseClipRegion(Vector4{0.0f, 0.0f, 200.0f, 100.0f});
    UIPanel* p = Add<UIPanel>(MakeObject("p", parent));
    p->set_clipping(UIPanelClipping::SoftClip);
    // The target spans x -100 to 100 and y -50 to 50. Moving each side in by 10 gives -90 to 90
    // and -40 to 40, hence 180 x 80 around the centre.
    p->SetAnchorPixels(parent, 10, 10, -10, -10);
    const Vector4 r = p->get_baseClipRegion();
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_FLOAT_EQ(r.z, 180.0f);
    EXPECT_FLOAT_EQ(r.w, 80.0f);

    // Only the horizontal sides anchored: height and vertical centre stay.
    UIPanel* q = Add<UIPanel>(MakeObject("q", parent));
    q->set_clipping(UIPanelClipping::SoftClip);
    // The position and the clip offset are deliberately not zero: if either leaked into the
    // vertical values, the centre of 11 would not survive.
    q->get_transform()->TransformSetLocalPosition(Vector3{7.0f, 9.0f, 0.0f});
    q->set_clipOffset(Vector2{3.0f, 5.0f});
    q->set_baseClipRegion(Vector4{0.0f, 11.0f, 50.0f, 40.0f});
    // Relative 0 and 1 are the target's left and right sides, so the width becomes its full 200.
    // The top and bottom anchors get no target.
    q->leftAnchor->target = parent->get_transform();
    q->leftAnchor->relative = 0.0f;
    q->rightAnchor->target = parent->get_transform();
    q->rightAnchor->relative = 1.0f;
    q->ResetAndUpdateAnchors();
    EXPECT_FLOAT_EQ(q->get_baseClipRegion().y, 11.0f);
    EXPECT_FLOAT_EQ(q->get_baseClipRegion().w, 40.0f);
    EXPECT_FLOAT_EQ(q->get_baseClipRegion().z, 200.0f);

    UIPanel* s = Add<UIPanel>(MakeObject("s"));
    s->set_clipping(UIPanelClipping::SoftClip);
    // Sizes end on an even whole number: 101.4 gives 100 and 3 gives 2.
    s->SetRect(0.0f, 0.0f, 101.4f, 3.0f);
    EXPECT_EQ(s->get_baseClipRegion().z, 100.0f);
    EXPECT_EQ(s->get_baseClipRegion().w, 2.0f);
    s->SetRect(0.0f, 0.0f, 2.6f, 3.0f);
    EXPECT_EQ(s->get_baseClipRegion().z, 2.0f);
    // Sizes beyond the integer range saturate (evened), NaN gives the minimum.
    s->SetRect(0.0f, 0.0f, 3e9f, std::numeric_limits<float>::quiet_NaN());
    // As a float, INT32_MAX - 1 rounds to 2147483648, so the comparison needs the same conversion
    // on this side.
    EXPECT_EQ(s->get_baseClipRegion().z, float(INT32_MAX - 1));
    EXPECT_EQ(s->get_baseClipRegion().w, 2.0f);
    // Below the integer range the size ends at the minimum of 2, not at a negative value.
    s->SetRect(0.0f, 0.0f, -3e9f, 10.0f);
    EXPECT_EQ(s->get_baseClipRegion().z, 2.0f);
}

TEST_F(PanelTest, AWidgetTouchingTheClipEdgeIsVisible)
{
    GameObject* top = MakeObject("top");
    UIPanel* p = Add<UIPanel>(top);
    p->set_clipping(UIPanelClipping::SoftClip);
    UIWidget* w = Add<UIWidget>(MakeObject("w", top));
    // 100 x 100 around x = 200: its left edge is the clip's right edge.
    w->get_transform()->TransformSetLocalPosition(Vector3{200.0f, 0.0f, 0.0f});
    EXPECT_TRUE(p->IsVisibleWidget(w));
    // Half a unit further the left edge is at 150.5, past the clip's edge at 150.
    w->get_transform()->TransformSetLocalPosition(Vector3{200.5f, 0.0f, 0.0f});
    EXPECT_FALSE(p->IsVisibleWidget(w));
    EXPECT_TRUE(w->hideIfOffScreen == false);
    // No widget at all is the caller's error, raised as a managed exception.
    EXPECT_THROW(p->IsVisibleWidget(nullptr), ro2ded::ManagedException);
}
TEST_F(PanelTest, ATopPanelSeenByA3DEventCameraGetsAKinematicBodyWithoutGravity)
{
    struct Case
    {
        const char* name;
        int32_t eventType;
        bool withCamera;
        bool underPanel;
        bool expectBody;
    };
    // Modes 0 and 1 give a top panel a body and mode 2 does not. The last two rows keep mode 0 and
    // remove one other condition each: the camera, then being a top panel.
    const Case cases[] = {
        {"3D world events", 0, true, false, true}, {"3D interface events", 1, true, false, true},
        {"2D events", 2, true, false, false},      {"no camera", 0, false, false, false},
        {"inner panel", 0, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An events camera left from the previous row would make the row without a camera
        // meaningless.
        UICamera::List()->Clear();
        GameObject* eye = MakeObject("eye");
        if (c.withCamera)
        {
            Add<DazazEngine::Camera>(eye);
            UICamera* events = Add<UICamera>(eye);
            events->raycastMode = c.eventType;
            UICamera::List()->Add(events);
        }
        GameObject* outer = MakeObject("outer");
        // Started before the panel under test exists, so an inner panel finds its parent already
        // initialised.
        Add<UIPanel>(outer)->Start();
        UIPanel* p = Add<UIPanel>(MakeObject("p", c.underPanel ? outer : nullptr));
        p->Start();
        DazazEngine::Rigidbody* body = p->GetComponent<DazazEngine::Rigidbody>();
        ASSERT_EQ(DazazEngine::Object::ObjectToBool(body), c.expectBody);
        if (c.expectBody)
        {
            EXPECT_TRUE(body->get_isKinematic());
            EXPECT_FALSE(body->get_useGravity());
            // A later initialisation keeps the one body.
            p->set_enabled(false);
            p->set_enabled(true);
            EXPECT_EQ(p->GetComponents<DazazEngine::Rigidbody>()->get_Length(), 1);
        }
        // The panel goes before the outer object: in the inner row it is a child, and destroying
        // the parent first would take it along while p is still used.
        DazazEngine::Object::DestroyImmediate(p->get_gameObject(), false);
        DazazEngine::Object::DestroyImmediate(eye, false);
        DazazEngine::Object::DestroyImmediate(outer, false);
        UIPanel::AllPanels()->Clear();
    }
    UICamera::List()->Clear();
}

TEST_F(PanelTest, ConstrainingMovesTheTargetInsideTheSoftenedClipAtOnceOrThroughASpring)
{
    GameObject* top = MakeObject("top");
    UIPanel* p = Add<UIPanel>(top);
    p->set_clipping(UIPanelClipping::SoftClip);
    DazazEngine::Transform* content = MakeObject("content", top)->get_transform();
    // Clip (0, 0, 300, 200) less the softness of 4: x up to 146.
    DazazEngine::Bounds bounds{};
    bounds.set_center(Vector3{200.0f, 0.0f, 0.0f});
    bounds.set_size(Vector3{20.0f, 20.0f, 0.0f});
    // Added beforehand so that the immediate move can be seen to switch it off.
    SpringPosition* spring = Add<SpringPosition>(content->get_gameObject());
    // The right edge is 200 + 10 = 210, which is 64 past 146, so the content moves by -64. The
    // bounds are moved with it, from 200 to 136, which is why the second call finds them inside.
    EXPECT_TRUE(p->ConstrainTargetToBoundsWith(content, bounds, true));
    EXPECT_FLOAT_EQ(content->TransformGetLocalPosition().x, -64.0f);
    EXPECT_FLOAT_EQ(bounds.get_center().x, 136.0f);
    EXPECT_FALSE(spring->get_enabled());
    // Already inside: nothing moves.
    EXPECT_FALSE(p->ConstrainTargetToBoundsWith(content, bounds, true));
    EXPECT_FLOAT_EQ(content->TransformGetLocalPosition().x, -64.0f);

    // The bottom edge is -160 and the softened clip ends at -96, so the content must rise by 64.
    bounds.set_center(Vector3{0.0f, -150.0f, 0.0f});
    EXPECT_TRUE(p->ConstrainTargetToBoundsWith(content, bounds, false));
    // Not immediate: the content stays where it is, and only the spring's target, in local space,
    // carries the offset.
    EXPECT_FLOAT_EQ(content->TransformGetLocalPosition().y, 0.0f);
    EXPECT_TRUE(spring->get_enabled());
    EXPECT_FLOAT_EQ(spring->target.x, -64.0f);
    EXPECT_FLOAT_EQ(spring->target.y, 64.0f);
    EXPECT_EQ(spring->strength, 13.0f);
    EXPECT_TRUE(spring->useUnscaledTime);
    EXPECT_FALSE(spring->useWorldSpace);
}

TEST_F(PanelTest, WithoutClippingTheOffsetIsMeasuredInTheRootsAdjustedUnits)
{
    GameObject* rootObject = MakeObject("root");
    UIRoot* root = Add<UIRoot>(rootObject);
    // A 768-pixel screen under a minimum of 1536: adjustment 2.
    root->minHeight = 1536;
    root->maxHeight = 2048;
    // Asserted first, because the expected offset below is meaningless under any other adjustment.
    ASSERT_FLOAT_EQ(root->get_pixelSizeAdjustment(), 2.0f);
    UIPanel* p = Add<UIPanel>(MakeObject("panel", rootObject));
    DazazEngine::Transform* content = MakeObject("content", p->get_gameObject())->get_transform();
    DazazEngine::Bounds bounds{};
    bounds.set_center(Vector3{1100.0f, 0.0f, 0.0f});
    bounds.set_size(Vector3{100.0f, 100.0f, 0.0f});
    // Halved, the right edge 575 is 63 past the screen's 512: twice that.
    EXPECT_TRUE(p->ConstrainTargetToBoundsWith(content, bounds, true));
    EXPECT_FLOAT_EQ(content->TransformGetLocalPosition().x, -126.0f);
}

TEST_F(PanelTest, PanelsJoinTheListOnceAndTheLastToLeaveReleasesThePool)
{
    UIPanel* a = Add<UIPanel>(MakeObject("a"));
    UIPanel* b = Add<UIPanel>(MakeObject("b"));
    a->Start();
    b->Start();
    // A second initialisation must not list the panel twice.
    a->OnInit();
    EXPECT_EQ(UIPanel::AllPanels()->size, 2);
    UIDrawCall* da = DrawCall(a, 0, 0);
    UIDrawCall* db = DrawCall(b, 0, 0);
    UIDrawCall::get_activeList()->Add(da);
    UIDrawCall::get_activeList()->Add(db);
    // Any value other than -1 would do; it shows which of the two removals resets the frame.
    UIPanel::lastUpdateFrame = 5;

    // While b remains, only the draw calls of a are released and the frame number is kept.
    a->set_enabled(false);
    EXPECT_EQ(a->drawCalls->size, 0);
    EXPECT_FALSE(UIDrawCall::get_activeList()->Contains(da));
    EXPECT_EQ(UIPanel::AllPanels()->size, 1);
    EXPECT_EQ(UIPanel::lastUpdateFrame, 5);

    b->set_enabled(false);
    EXPECT_EQ(UIPanel::AllPanels()->size, 0);
    EXPECT_EQ(UIDrawCall::get_activeList()->size, 0);
    // The released calls do not stay behind for reuse: with the last panel gone, both lists are
    // empty.
    EXPECT_EQ(UIDrawCall::get_inactiveList()->size, 0);
    EXPECT_EQ(UIPanel::lastUpdateFrame, -1);

    // Enabled again, each panel rejoins and asks for a full rebuild.
    a->mRebuildPending = false;
    a->set_enabled(true);
    EXPECT_EQ(UIPanel::AllPanels()->size, 1);
    EXPECT_TRUE(a->mRebuildPending);
}
} // namespace ui_panel_tests
