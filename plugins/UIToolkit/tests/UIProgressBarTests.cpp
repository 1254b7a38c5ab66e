// Progress bars, sliders and scroll bars: quantised values and the single
// write path with its notification rules, the fill regions and thumb
// placement, point-to-value mapping, pan input, validation, migration of
// older data and the scroll bar's handle.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIEventListener.h"
#include "plugins/UIToolkit/UIProgressBar.h"
#include "plugins/UIToolkit/UISchemeVisibility.h"
#include "plugins/UIToolkit/UISlider.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/HostileValueTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UIEventCamera.h"

namespace ui_progress_bar_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using Fill = UIProgressBar::FillDirection;

// Records each change notification with the bar published at that moment.
struct ChangeProbe : DazazEngine::MonoBehaviour
{
    // The bar that should be published during a callback. If sawExpected equals calls, the bar was
    // published for each notification.
    UIProgressBar* expected = nullptr;
    int32_t calls = 0;
    int32_t sawExpected = 0;
    int32_t dragEnds = 0;
    void Changed()
    {
        ++calls;
        if (UIProgressBar::current == expected)
            ++sawExpected;
    }
    void DragEnded() { ++dragEnds; }
    static void DefineClass(ro2ded::ClassBuilder<ChangeProbe>& c)
    {
        c.Name("UIProgressBarTests.dll", "UIToolkitTests", "ChangeProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Changed", &ChangeProbe::Changed)
            .Method("DragEnded", &ChangeProbe::DragEnded);
    }
};

void DefineProgressTestClasses()
{
    ro2ded::DefineClasses<ChangeProbe>();
}

// Compares draw regions: x and y are the lower-left corner and z and w the upper-right one, as
// fractions of the widget. The tolerance allows for values such as 1 - 0.3, which floats do not
// hold exactly.
void ExpectRegion(Vector4 expected, Vector4 actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
    EXPECT_NEAR(expected.w, actual.w, 1e-5f);
}

class ProgressBarTest : public ToolkitWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("UIProgressBarTests.dll", &DefineProgressTestClasses);
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIProgressBarTests.dll"));
    }

    // A bar with a 100 x 20 foreground widget and a probe on its change list.
    template <typename T = UIProgressBar> T* MakeBar(Fill fill = Fill::LeftToRight, bool start = true)
    {
        GameObject* go = MakeObject("bar");
        T* bar = Add<T>(go);
        // The foreground is a child object of the bar, so a collider or a thumb can be added to
        // either object separately.
        UIWidget* fg = Add<RecordingWidget>(MakeObject("fg", go));
        fg->set_width(100);
        fg->set_height(20);
        bar->foreground = fg;
        bar->fillDirection = fill;
        m_Probe = Add<ChangeProbe>(MakeObject("probe"));
        m_Probe->expected = bar;
        EventDelegate::Add(bar->onChange, EventDelegate::Callback::Create(m_Probe, &ChangeProbe::Changed));
        // Start itself notifies once, so the counters go back to 0 and a test counts its own
        // changes alone. With start false a test can still write stored fields that Start is going
        // to read.
        if (start)
        {
            bar->Start();
            m_Probe->calls = 0;
            m_Probe->sawExpected = 0;
        }
        return bar;
    }

    // Belongs to the bar made last: each MakeBar call puts a new probe here, so counts have to be
    // read before the next bar is made.
    ChangeProbe* m_Probe = nullptr;
};

TEST_F(ProgressBarTest, StepsQuantiseTheRawValueWithHalvesToEven)
{
    // n steps leave n - 1 intervals, so 5 steps show quarters. 0.375 * 4 = 1.5 rounds to 2 and
    // shows 0.5; 0.625 * 4 = 2.5 also rounds to 2; 0.125 * 4 = 0.5 rounds to 0. With 0 or 1 steps
    // there is no interval to divide by, and the raw value passes through.
    struct Case
    {
        int32_t steps;
        float raw;
        float shown;
    } cases[] = {{0, 0.37f, 0.37f}, {1, 0.37f, 0.37f}, {5, 0.375f, 0.5f}, {5, 0.625f, 0.5f},
                 {5, 0.125f, 0.0f}, {5, 0.9f, 1.0f},   {2, 0.49f, 0.0f}};
    UIProgressBar* bar = MakeBar(Fill::LeftToRight, false);
    for (const Case& c : cases)
    {
        bar->stepCount = c.steps;
        // Written straight to the field: the stored value stays raw, and the rounding happens when
        // the value is read.
        bar->rawValue = c.raw;
        EXPECT_FLOAT_EQ(c.shown, bar->get_value()) << c.steps << " steps, raw " << c.raw;
    }
}

TEST_F(ProgressBarTest, ValuesAreClampedAndOnlyStoredBeforeStart)
{
    UIProgressBar* bar = MakeBar(Fill::LeftToRight, false);
    bar->set_value(1.7f);
    EXPECT_EQ(1.0f, bar->rawValue);
    bar->set_value(-3.0f);
    EXPECT_EQ(0.0f, bar->rawValue);
    bar->set_fillDirection(Fill::RightToLeft);
    EXPECT_EQ(Fill::RightToLeft, bar->fillDirection);
    // Neither a redraw nor a callback before Start.
    ExpectRegion({0, 0, 1, 1}, bar->foreground->get_drawRegion());
    EXPECT_EQ(0, m_Probe->calls);
    // Start draws what was stored until now. With value 0 filled from the right, the region is
    // empty and sits at the right edge, from 1 to 1.
    bar->Start();
    ExpectRegion({1, 0, 1, 1}, bar->foreground->get_drawRegion());
}

TEST_F(ProgressBarTest, ChangesNotifyWithTheBarPublishedOnlyWhenActiveAndVisiblyChanged)
{
    UIProgressBar* bar = MakeBar();
    bar->stepCount = 5;
    bar->set_value(0.5f);
    EXPECT_EQ(1, m_Probe->calls);
    EXPECT_EQ(1, m_Probe->sawExpected);
    // The bar is published for the length of the callbacks and cleared afterwards.
    EXPECT_EQ(nullptr, UIProgressBar::current);

    // Same raw value, and a new raw value inside the same step: nothing.
    bar->set_value(0.5f);
    // Five steps show quarters, and 0.55 * 4 = 2.2 rounds to 2, still 0.5 on screen. The new raw
    // value is stored, but listeners hear nothing.
    bar->set_value(0.55f);
    EXPECT_EQ(1, m_Probe->calls);
    EXPECT_FLOAT_EQ(0.55f, bar->rawValue);

    // Without notify: redrawn, silent.
    bar->SetValue(1.0f, false);
    EXPECT_EQ(1, m_Probe->calls);
    ExpectRegion({0, 0, 1, 1}, bar->foreground->get_drawRegion());

    // A disabled bar redraws but does not notify; nor does an inactive one.
    bar->set_enabled(false);
    bar->set_value(0.25f);
    ExpectRegion({0, 0, 0.25f, 1}, bar->foreground->get_drawRegion());
    bar->set_enabled(true);
    // The component is enabled again here, so the inactive object alone has to silence the
    // notification.
    bar->get_gameObject()->SetActive(false);
    bar->set_value(0.75f);
    EXPECT_EQ(1, m_Probe->calls);
}

TEST_F(ProgressBarTest, ForegroundRegionFollowsTheFillDirectionAndHidesWhenEmpty)
{
    // The filled share starts at the side the direction names. 0.3 from the left covers 0 to 0.3,
    // and from the right 0.7 to 1; the vertical directions do the same with y and w.
    struct Case
    {
        Fill fill;
        Vector4 region;
    } cases[] = {{Fill::LeftToRight, {0, 0, 0.3f, 1}},
                 {Fill::RightToLeft, {0.7f, 0, 1, 1}},
                 {Fill::BottomToTop, {0, 0, 1, 0.3f}},
                 {Fill::TopToBottom, {0, 0.7f, 1, 1}}};
    for (const Case& c : cases)
    {
        UIProgressBar* bar = MakeBar(c.fill);
        bar->set_value(0.3f);
        ExpectRegion(c.region, bar->foreground->get_drawRegion());
        EXPECT_TRUE(bar->foreground->get_enabled());
        bar->set_value(0.0f);
        // An empty bar disables its foreground widget, and the next value above 0 has to enable it
        // again.
        EXPECT_FALSE(bar->foreground->get_enabled());
        bar->set_value(0.6f);
        EXPECT_TRUE(bar->foreground->get_enabled());
    }
}

TEST_F(ProgressBarTest, FilledSpriteTakesTheBarsAxisButKeepsARadialFill)
{
    GameObject* go = MakeObject("bar");
    auto* bar = Add<UIProgressBar>(go);
    auto* sprite = Add<UISprite>(MakeObject("sprite", go));
    sprite->set_drawMode(UISpriteBase::DrawMode::Filled);
    sprite->set_fillShape(UISpriteBase::FillShape::Horizontal);
    bar->foreground = sprite;
    bar->fillDirection = Fill::TopToBottom;
    bar->Start();
    bar->set_value(0.4f);
    // The direction is split into an axis and a flag: top to bottom is a vertical fill that runs
    // in reverse. The value goes into the fill amount.
    EXPECT_EQ(UISpriteBase::FillShape::Vertical, sprite->get_fillShape());
    EXPECT_TRUE(sprite->get_fillReversed());
    EXPECT_FLOAT_EQ(0.4f, sprite->get_fillAmount());

    // A radial fill has no straight axis to take over, so its shape and its reversed flag stay as
    // set and the bar writes the amount alone.
    sprite->set_fillShape(UISpriteBase::FillShape::Radial90);
    sprite->set_fillReversed(false);
    bar->set_value(0.0f);
    EXPECT_EQ(UISpriteBase::FillShape::Radial90, sprite->get_fillShape());
    EXPECT_FALSE(sprite->get_fillReversed());
    EXPECT_FLOAT_EQ(0.0f, sprite->get_fillAmount());
    // The filled path never hides the sprite.
    EXPECT_TRUE(sprite->get_enabled());
}

TEST_F(ProgressBarTest, ThumbUnderAParentLandsOnWholeUnitsAtTheFillEdge)
{
    UIProgressBar* bar = MakeBar();
    GameObject* thumb = MakeObject("thumb", bar->get_gameObject());
    // A depth of 5 shows below that placing the thumb writes the whole position and sets z to 0.
    thumb->get_transform()->TransformSetLocalPosition({0.0f, 0.0f, 5.0f});
    bar->thumbTransform = thumb->get_transform();
    bar->set_value(0.333f);
    Vector3 p = thumb->get_transform()->TransformGetLocalPosition();
    // The 100-wide foreground spans -50..50: 0.333 of it is -16.7.
    EXPECT_EQ(-17.0f, p.x);
    EXPECT_EQ(0.0f, p.y);
    EXPECT_EQ(0.0f, p.z);
    // Changing the direction moves the thumb without a new value: 0.333 measured from the right is
    // 50 - 33.3 = 16.7, which rounds to 17.
    bar->set_fillDirection(Fill::RightToLeft);
    EXPECT_EQ(17.0f, thumb->get_transform()->TransformGetLocalPosition().x);
}

TEST_F(ProgressBarTest, LocalPointsMapAlongTheBarAndAZeroExtentKeepsTheValue)
{
    UIProgressBar* bar = MakeBar();
    bar->set_value(0.4f);
    // The foreground spans -50..50, so x = 25 lies (25 + 50) / 100 = 0.75 along it. Filled from
    // the right, the same point gives 0.25.
    EXPECT_FLOAT_EQ(0.75f, bar->LocalToValue({25.0f, 0.0f}));
    // The mapping does not clamp: a point past the end gives more than 1, and the limit is applied
    // when a value is set.
    EXPECT_FLOAT_EQ(1.5f, bar->LocalToValue({100.0f, 0.0f}));
    bar->set_fillDirection(Fill::RightToLeft);
    EXPECT_FLOAT_EQ(0.25f, bar->LocalToValue({25.0f, 0.0f}));
    bar->set_fillDirection(Fill::BottomToTop);
    // The 20-high foreground spans -10..10 vertically, so y = 10 is the full end. The direction
    // picks the axis, and x no longer counts.
    EXPECT_FLOAT_EQ(1.0f, bar->LocalToValue({0.0f, 10.0f}));

    // Written to the field, past the setter. With no extent along the fill axis the mapping would
    // divide by 0, so the bar returns its present value.
    bar->foreground->height = 0;
    float v = bar->LocalToValue({0.0f, 10.0f});
    EXPECT_FALSE(std::isnan(v));
    EXPECT_FLOAT_EQ(bar->get_value(), v);
}

TEST_F(ProgressBarTest, ScreenPointsWithoutACameraKeepTheValue)
{
    UIProgressBar* bar = MakeBar();
    bar->set_value(0.4f);
    // Without a camera a screen point cannot be brought into the bar's space, so the present value
    // is the answer.
    EXPECT_FLOAT_EQ(0.4f, bar->ScreenToValue({10.0f, 10.0f}));
}

// A press on the slider's background takes the value under the pointer, seen
// through the event camera; a thumb drag keeps the offset of its press.
TEST_F(ProgressBarTest, PressesAndDragsTakeTheValueUnderThePointer)
{
    UIEventCamera eventCamera;
    eventCamera.Start();
    auto* slider = MakeBar<UISlider>();
    slider->set_value(0.1f);
    // Positions are measured from the centre of the 100-wide bar, so the value is (x + 50) / 100,
    // for example 40 gives 0.9. The last press leaves 0.9 for the thumb drag below.
    const struct
    {
        float x;
        float value;
    } presses[] = {{25.0f, 0.75f}, {0.0f, 0.5f}, {-50.0f, 0.0f}, {40.0f, 0.9f}};
    // The event position the press reports: screen pixels, the screen's
    // centre over the origin.
    auto pointAt = [](float x) { UICamera::set_lastEventPosition(Vector2{512.0f + x, 389.0f}); };
    for (const auto& press : presses)
    {
        pointAt(press.x);
        // The pointer position comes from the event camera's static state, so the handler needs no
        // object here.
        slider->OnBackgroundPress(nullptr, true);
        EXPECT_NEAR(press.value, slider->get_value(), 1e-4f) << press.x;
    }
    EXPECT_EQ(eventCamera.camera, slider->get_cachedCamera());
    pointAt(0.0f);
    // The pointer is at 0.5 while the value is 0.9. The press remembers the difference of 0.4, so
    // the thumb does not jump to the pointer when the drag begins.
    slider->OnThumbPress(nullptr, true);
    pointAt(-20.0f);
    slider->OnThumbDrag(nullptr, Vector2{-20.0f, 0.0f});
    EXPECT_NEAR(0.7f, slider->get_value(), 1e-4f) << "0.9 held 0.4 right of the pointer's 0.5, now 0.3";
    // The event position is static, and a leftover would act as the pointer of a later test.
    UICamera::set_lastEventPosition(Vector2{});
    eventCamera.Stop();
}

// A drag on the slider as the event camera delivers it: the notification
// reaches the listener the slider put on its object at start, and the value
// follows the pointer.
TEST_F(ProgressBarTest, ADragTheEventCameraDeliversMovesTheSliderToThePointer)
{
    UIEventCamera eventCamera;
    eventCamera.Start();
    auto* slider = MakeBar<UISlider>();
    slider->set_value(0.1f);
    UICamera::set_lastEventPosition(Vector2{512.0f + 25.0f, 389.0f});
    // The value comes from the pointer's position and not from the drag distance: x = 25 gives
    // 0.75, whereas adding the distance to 0.1 would give 0.35.
    UICamera::SendNotification(slider->get_gameObject(), Text("OnDrag"), ro2ded::Box(Vector2{25.0f, 0.0f}));
    EXPECT_NEAR(0.75f, slider->get_value(), 1e-4f);
    UICamera::set_lastEventPosition(Vector2{});
    eventCamera.Stop();
}

TEST_F(ProgressBarTest, PanMovesAlongTheBarsAxis)
{
    // Each bar starts at 0.5 and takes the part of the movement along its own axis. Left to right,
    // {0.25, 0.5} adds 0.25 and ignores y; right to left subtracts it. Top to bottom, y = -2 gives
    // 2.5, which is clamped to 1.
    struct Case
    {
        Fill fill;
        Vector2 delta;
        float expected;
    } cases[] = {{Fill::LeftToRight, {0.25f, 0.5f}, 0.75f},
                 {Fill::RightToLeft, {0.25f, 0.5f}, 0.25f},
                 {Fill::BottomToTop, {0.5f, 0.25f}, 0.75f},
                 {Fill::TopToBottom, {0.0f, 0.25f}, 0.25f},
                 {Fill::TopToBottom, {0.0f, -2.0f}, 1.0f}};
    for (const Case& c : cases)
    {
        UIProgressBar* bar = MakeBar(c.fill);
        bar->set_value(0.5f);
        bar->HandlePan(c.delta);
        EXPECT_FLOAT_EQ(c.expected, bar->rawValue) << static_cast<int>(c.fill);
    }
    UIProgressBar* off = MakeBar();
    off->set_value(0.5f);
    // A disabled bar still accepts set_value but ignores pan input.
    off->set_enabled(false);
    off->HandlePan({0.25f, 0.0f});
    EXPECT_FLOAT_EQ(0.5f, off->rawValue);
}

// The clamp lets a NaN through: set or panned, it is refused with one line
// and the shown value stays, so no callback runs.
TEST_F(ProgressBarTest, ANaNValueIsRefusedAndTheShownValueKept)
{
    UIProgressBar* bar = MakeBar();
    using hostile_values::kNaN;
    hostile_values::ExpectRefused({
        {"UIProgressBar.value",
         "a number",
         0.25,
         {kNaN},
         [&](double v) { bar->set_value(float(v)); },
         [&] { return double(bar->rawValue); }},
        {"UIProgressBar.value",
         "a number",
         0.25,
         {kNaN},
         [&](double v)
         {
             // The valid value goes in through the setter and the NaN alone through the pan, where
             // adding it to the present value makes the sum NaN as well.
             if (std::isnan(v))
                 bar->HandlePan({float(v), 0.0f});
             else
                 bar->set_value(float(v));
         },
         [&] { return double(bar->rawValue); }},
    });
    EXPECT_EQ(0.25f, bar->get_value());
    // Setting the valid 0.25 above did notify, so the count is cleared before the silent case is
    // checked.
    m_Probe->calls = 0;
    bar->set_value(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0, m_Probe->calls);
}

TEST_F(ProgressBarTest, ValidationClampsStepsAndValue)
{
    UIProgressBar* bar = MakeBar();
    // The fields are written directly, as loaded data would be, so neither has been through a
    // setter. Validation brings steps into 0..20 and the value into 0..1: 35 becomes 20, 4 becomes
    // 1 and -2 becomes 0.
    bar->stepCount = 35;
    bar->rawValue = 4.0f;
    bar->OnValidate();
    EXPECT_EQ(20, bar->stepCount);
    EXPECT_EQ(1.0f, bar->rawValue);
    bar->stepCount = -2;
    bar->OnValidate();
    EXPECT_EQ(0, bar->stepCount);
}

TEST_F(ProgressBarTest, AlphaReadsOneWithoutWidgetsAndDrivesColliders)
{
    auto* bare = Add<UIProgressBar>(MakeObject("bare"));
    EXPECT_EQ(1.0f, bare->get_alpha());
    // There is no widget to receive the alpha; the call just has to return.
    bare->set_alpha(0.5f);

    UIProgressBar* bar = MakeBar();
    auto* collider = Add<DazazEngine::BoxCollider>(bar->foreground->get_gameObject());
    // At alpha 0 the collider on the foreground's object is switched off, so a bar that cannot be
    // seen takes no input. Any visible alpha has to switch it on again.
    bar->set_alpha(0.0f);
    EXPECT_FLOAT_EQ(0.0f, bar->get_alpha());
    EXPECT_FALSE(collider->get_enabled());
    bar->set_alpha(0.8f);
    EXPECT_TRUE(collider->get_enabled());
}

TEST_F(ProgressBarTest, StartNotifiesOnceAndReleaseDropsListeners)
{
    UIProgressBar* bar = MakeBar(Fill::LeftToRight, false);
    bar->Start();
    // A second Start must not set the bar up again, and above all must not notify a second time.
    bar->Start();
    EXPECT_EQ(1, m_Probe->calls);
    EXPECT_EQ(1, m_Probe->sawExpected);
    bar->onDragEnd = UIProgressBar::DragEndCallback::Create(m_Probe, &ChangeProbe::DragEnded);
    // Releasing empties the change list but keeps the list object, which is still read below, and
    // drops the drag-end callback.
    bar->ReleaseListeners();
    EXPECT_EQ(0, bar->onChange->get_Count());
    EXPECT_EQ(nullptr, bar->onDragEnd);
}

TEST_F(ProgressBarTest, ScrollBarHandleRegionFollowsValueAndSize)
{
    // The handle covers a fifth of the bar, so its near edge travels over the remaining 0.8. The
    // near edge is at value * 0.8: from the bottom, 0.5 gives 0.4 to 0.6. For the two reversed
    // directions value 0 lies at the far end, 0.8 to 1.
    struct Case
    {
        Fill fill;
        float value;
        Vector4 region;
    } cases[] = {{Fill::LeftToRight, 0.0f, {0, 0, 0.2f, 1}},
                 {Fill::LeftToRight, 1.0f, {0.8f, 0, 1, 1}},
                 {Fill::RightToLeft, 0.0f, {0.8f, 0, 1, 1}},
                 {Fill::BottomToTop, 0.5f, {0, 0.4f, 1, 0.6f}},
                 {Fill::TopToBottom, 0.0f, {0, 0.8f, 1, 1}}};
    for (const Case& c : cases)
    {
        auto* bar = MakeBar<UIScrollBar>(c.fill);
        bar->set_handleSize(0.2f);
        // Set without notification and then redrawn by hand, so the region read below reflects
        // both the size and the value.
        bar->SetValue(c.value, false);
        bar->RefreshVisuals();
        ExpectRegion(c.region, bar->foreground->get_drawRegion());
        // Unlike the fill of a plain bar, the handle stays visible at value 0, because its size
        // does not depend on the value.
        EXPECT_TRUE(bar->foreground->get_enabled());
    }
}

TEST_F(ProgressBarTest, ScrollBarHandleSizeIsClampedNotifiesAndMapsPoints)
{
    auto* bar = MakeBar<UIScrollBar>();
    // Clamped to 1 before it is compared with the stored size, so the call counts as no change.
    bar->set_handleSize(1.5f);
    EXPECT_EQ(1.0f, bar->handleSize);
    EXPECT_EQ(0, m_Probe->calls); // 1 was already stored
    bar->set_value(0.3f);
    m_Probe->calls = 0;
    // A full-length handle leaves no track: the value stays.
    EXPECT_FLOAT_EQ(0.3f, bar->LocalToValue({10.0f, 0.0f}));

    // At half length the handle's centre can move over half of the 100 units. The point 12.5 then
    // maps to (12.5 + 25) / 50 = 0.75.
    bar->set_handleSize(0.5f);
    EXPECT_EQ(1, m_Probe->calls);
    // Track of the handle's centre: -25..25.
    EXPECT_FLOAT_EQ(0.75f, bar->LocalToValue({12.5f, 0.0f}));

    // Lowered by hand, so that setting the same size again can be seen not to mark the bar for a
    // redraw.
    bar->isDirty = false;
    bar->set_handleSize(0.5f);
    EXPECT_FALSE(bar->isDirty);
    EXPECT_EQ(1, m_Probe->calls);

    // While another bar notifies, the size redraws silently.
    UIProgressBar::current = bar;
    bar->set_handleSize(0.2f);
    UIProgressBar::current = nullptr;
    EXPECT_EQ(1, m_Probe->calls);
    // The value is still 0.3, so the near edge is 0.3 * 0.8 = 0.24 and the far edge 0.24 + 0.2 =
    // 0.44.
    ExpectRegion({0.24f, 0, 0.44f, 1}, bar->foreground->get_drawRegion());
}

TEST_F(ProgressBarTest, OlderDataMigratesToFillDirections)
{
    // Vertical means opposite things in the two types: an inverted slider fills from top to
    // bottom, while an inverted scroll bar fills from bottom to top. The horizontal rows go left
    // to right unless inverted.
    struct Case
    {
        bool scrollBar;
        UISlider::LegacyDirection legacy;
        bool inverted;
        Fill expected;
    } cases[] = {{false, UISlider::LegacyDirection::Vertical, true, Fill::TopToBottom},
                 {false, UISlider::LegacyDirection::Vertical, false, Fill::BottomToTop},
                 {false, UISlider::LegacyDirection::Horizontal, true, Fill::RightToLeft},
                 {true, UISlider::LegacyDirection::Vertical, true, Fill::BottomToTop},
                 {true, UISlider::LegacyDirection::Vertical, false, Fill::TopToBottom},
                 {true, UISlider::LegacyDirection::Horizontal, false, Fill::LeftToRight}};
    for (const Case& c : cases)
    {
        // The bars are made without Start because Start performs the migration and has to find the
        // old fields already filled in.
        UISlider* slider =
            c.scrollBar ? MakeBar<UIScrollBar>(Fill::LeftToRight, false) : MakeBar<UISlider>(Fill::LeftToRight, false);
        slider->legacyInverted = c.inverted;
        // A scroll bar keeps its old direction and value in fields of its own, while the inverted
        // flag is shared with the slider.
        if (auto* bar = ro2ded::As<UIScrollBar>(slider); bar != nullptr)
        {
            bar->legacyScrollDirection = c.legacy;
            bar->legacyScrollValue = 0.25f;
        }
        else
        {
            slider->legacyDirection = c.legacy;
            slider->legacyRawValue = 0.25f;
        }
        slider->Start();
        EXPECT_EQ(c.expected, slider->fillDirection) << c.scrollBar << " " << c.inverted;
        // The old value moves into the raw value together with the direction.
        EXPECT_FLOAT_EQ(0.25f, slider->rawValue);
    }
}

TEST_F(ProgressBarTest, SliderPanNeedsAnEnabledColliderAndReleaseEndsTheDrag)
{
    auto* slider = MakeBar<UISlider>();
    slider->set_value(0.5f);
    // The slider handles a pan only if its own object has an enabled collider. A missing collider
    // and a disabled one both leave the value at 0.5.
    slider->HandlePan({0.25f, 0.0f});
    EXPECT_FLOAT_EQ(0.5f, slider->rawValue); // no collider at all
    auto* collider = Add<DazazEngine::BoxCollider>(slider->get_gameObject());
    collider->set_enabled(false);
    slider->HandlePan({0.25f, 0.0f});
    EXPECT_FLOAT_EQ(0.5f, slider->rawValue);
    collider->set_enabled(true);
    slider->HandlePan({0.25f, 0.0f});
    EXPECT_FLOAT_EQ(0.75f, slider->rawValue);

    slider->onDragEnd = UIProgressBar::DragEndCallback::Create(m_Probe, &ChangeProbe::DragEnded);
    // Pressing down starts a drag and must not report an end. Each of the two releases reports
    // one, from the background and from the thumb, which makes two.
    slider->OnBackgroundPress(nullptr, true);
    slider->OnThumbPress(nullptr, true);
    EXPECT_EQ(0, m_Probe->dragEnds);
    slider->OnBackgroundPress(nullptr, false);
    slider->OnThumbPress(nullptr, false);
    EXPECT_EQ(2, m_Probe->dragEnds);
}

TEST_F(ProgressBarTest, SliderStartListensOnBackgroundAndThumb)
{
    GameObject* go = MakeObject("slider");
    auto* slider = Add<UISlider>(go);
    GameObject* thumb = MakeObject("thumb", go);
    Add<DazazEngine::BoxCollider>(thumb);
    slider->thumbTransform = thumb->get_transform();
    // The slider has neither foreground nor background here. Start still puts a listener on its
    // own object and another on the thumb, which has a collider.
    slider->Start();
    UIEventListener* own = go->GetComponent<UIEventListener>();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(own));
    EXPECT_NE(nullptr, own->onPress);
    EXPECT_NE(nullptr, own->onDrag);
    UIEventListener* onThumb = thumb->GetComponent<UIEventListener>();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(onThumb));
    EXPECT_NE(nullptr, onThumb->onPress);
    EXPECT_NE(nullptr, onThumb->onDrag);
}

TEST_F(ProgressBarTest, SchemeVisibilityFollowsTheSchemeWhileEnabled)
{
    UICamera::SetControlScheme(0);
    GameObject* target = MakeObject("hint");
    GameObject* host = MakeObject("host");
    // Kept inactive until the target is assigned, so the first enabling already has a target to
    // show or hide.
    host->SetActive(false);
    auto* vis = Add<UISchemeVisibility>(host);
    vis->target = target;
    host->SetActive(true);
    // Defaults: only a controller shows the target.
    EXPECT_FALSE(target->get_activeSelf());
    UICamera::SetControlScheme(2);
    EXPECT_TRUE(target->get_activeSelf());

    vis->set_enabled(false);
    // The component is disabled and hears nothing of the change. Scheme 1 would hide the target by
    // default, so its staying visible proves that the component was not called.
    UICamera::SetControlScheme(1);
    EXPECT_TRUE(target->get_activeSelf());
    vis->showForTouch = true;
    vis->target = nullptr;
    // Called with no target set; the call has to return without doing anything.
    vis->OnSchemeChanged();
    vis->target = target;
    target->SetActive(false);
    // Enabling again applies the scheme that changed meanwhile.
    vis->set_enabled(true);
    EXPECT_TRUE(target->get_activeSelf());
    // Hiding at this change shows that enabling the component also made it listen again.
    UICamera::SetControlScheme(0);
    EXPECT_FALSE(target->get_activeSelf());
    vis->set_enabled(false);
    // The event is static; clearing it leaves no handler of this test behind.
    UICamera::onSchemeChanged = nullptr;
}

TEST_F(ProgressBarTest, SoundVolumeSliderStartsAtTheStoredVolumeAndStoresChanges)
{
    UITools::EnsureInitialized();
    // Makes UITools read the stored preference the next time the volume is asked for, instead of
    // using the value already in memory.
    UITools::volumeLoaded = false;
    UITools::volume = 1.0f;
    DazazEngine::PlayerPrefs::PlayerPrefsSetFloat(Text(uitoolkit::kSoundVolumeKey), 0.4f);
    GameObject* go = MakeObject("volume");
    // The object stays inactive while the slider is started and the volume component is added, so
    // that component wakes up beside a slider that already works.
    go->SetActive(false);
    auto* slider = Add<UISlider>(go);
    slider->Start();
    Add<UISoundVolume>(go);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(0.4f, slider->get_value());
    // One change of the slider has to reach both the volume in memory and the stored preference.
    slider->set_value(0.7f);
    EXPECT_FLOAT_EQ(0.7f, UITools::GetSoundVolume());
    EXPECT_FLOAT_EQ(0.7f, DazazEngine::PlayerPrefs::GetFloat(Text(uitoolkit::kSoundVolumeKey), 1.0f));
    // Preferences and the loaded volume outlive the test and would change the sound volume of
    // later ones.
    DazazEngine::PlayerPrefs::DeleteKey(Text(uitoolkit::kSoundVolumeKey));

    // Without a slider the component does nothing and leaves the volume.
    auto* lone = Add<UISoundVolume>(MakeObject("lone"));
    lone->Awake();
    EXPECT_FLOAT_EQ(0.7f, UITools::GetSoundVolume());
    UITools::volumeLoaded = false;
    UITools::volume = 1.0f;
}

TEST_F(ProgressBarTest, ADamagedStoredVolumeGivesFullVolumeWithALineAndTheSliderStartsThere)
{
    UITools::EnsureInitialized();
    for (float stored : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(stored);
        UITools::volumeLoaded = false;
        UITools::volume = 1.0f;
        DazazEngine::PlayerPrefs::PlayerPrefsSetFloat(Text(uitoolkit::kSoundVolumeKey), stored);
        GameObject* go = MakeObject("volume");
        go->SetActive(false);
        auto* slider = Add<UISlider>(go);
        slider->Start();
        // 0.3 differs from the expected 1, so the final value must come from the volume component
        // and not from the slider's starting state.
        slider->set_value(0.3f);
        Add<UISoundVolume>(go);
        // Capturing starts just before activation, so the count covers the lines written while the
        // stored volume is read.
        LogCapture log;
        go->SetActive(true);
        EXPECT_FLOAT_EQ(1.0f, slider->get_value());
        EXPECT_FLOAT_EQ(1.0f, UITools::GetSoundVolume());
        // Both texts are parts of the same report. A count of 1 also means that reading the volume
        // again afterwards does not repeat it.
        EXPECT_EQ(
            1, log.CountMessages(std::string("UITools '") + uitoolkit::kSoundVolumeKey + "': volume", kLogTypeError));
        EXPECT_EQ(1, log.CountMessages("is not finite; 1 is used", kLogTypeError));
    }
    DazazEngine::PlayerPrefs::DeleteKey(Text(uitoolkit::kSoundVolumeKey));
    UITools::volumeLoaded = false;
    UITools::volume = 1.0f;
}

TEST_F(ProgressBarTest, SnapshotPointFixesItsTag)
{
    // Tags are looked up through the manager table, so a tag manager has to be in its slot before
    // the object's tag is read or changed.
    TagManager* tags = CreateObject<TagManager>();
    SetManagerPtrInContext(kTagManager, tags);
    auto* point = Add<UISnapshotPoint>(MakeObject("snap"));
    EXPECT_EQ(ro2ded::ToUtf8(point->get_gameObject()->get_tag()), "Untagged");
    point->Start();
    EXPECT_EQ(ro2ded::ToUtf8(point->get_gameObject()->get_tag()), uitoolkit::kSnapshotPointTag);
    // A second Start finds the right tag in place and must leave it there.
    point->Start();
    EXPECT_EQ(ro2ded::ToUtf8(point->get_gameObject()->get_tag()), uitoolkit::kSnapshotPointTag);
    EXPECT_TRUE(point->orthographic);
    EXPECT_EQ(35, point->fieldOfView);
    // The slot is emptied before the manager is deleted, so the table never holds a pointer to a
    // destroyed object.
    SetManagerPtrInContext(kTagManager, nullptr);
    ::Object::Delete(tags);
}
} // namespace ui_progress_bar_tests
