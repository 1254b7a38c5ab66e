#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUISlider.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/SwappedInternalCalls.h"

namespace gui_slider_tests
{
using namespace DazazEngine;

// The GUI around one control: the event answered for it, the pointer, the
// hot control, per-id states and a clock the test moves.
struct FakeGUI : GUISliderServices
{
    int32_t eventType = SliderHandler::kMouseDown;
    Vector2 mouse{0, 0};
    int32_t hot = 0;
    ro2ded::gc_map<int32_t, SliderState*> states;
    bool changed = false;
    bool pageScrollbars = true;
    int used = 0;
    int repaints = 0;
    // Milliseconds on a clock the test moves.
    int64_t now = 1000;

    int32_t EventType(int32_t) override { return eventType; }
    Vector2 MousePosition() override { return mouse; }
    void UseEvent() override { ++used; }
    int32_t HotControl() override { return hot; }
    void SetHotControl(int32_t id) override { hot = id; }
    SliderState* State(int32_t id) override
    {
        SliderState*& state = states[id];
        if (state == nullptr)
            state = ro2ded::New<SliderState>();
        return state;
    }
    void SetChanged() override { changed = true; }
    bool UsePageScrollbars() override { return pageScrollbars; }
    void RequestRepaint() override { ++repaints; }
    void Draw(const SliderStyleMetrics*, Rect, int32_t) override {}
    System::DateTime Now() override
    {
        return System::DateTime{now * System::DateTime::kTicksPerMillisecond, System::DateTime::kLocal};
    }
};

// The GUI statics live in the managed runtime: the world starts it.
class GUISliderTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        GUI::GUISetScrollRepeatSide(0);
        GUI::GUISetScrollRepeatTime(System::DateTime{});
    }
    // A horizontal slider over (0, 0, 100, 20) whose thumb is 10 pixels wide:
    // 9 pixels per value on the range 0 to 10.
    SliderHandler Slider(float value, float thumbSpan = 0.0f, float start = 0.0f, float end = 10.0f)
    {
        return SliderHandler{Rect{0, 0, 100, 20}, value, thumbSpan, start, end, &trough, &thumb, true, 7, &gui};
    }
    static int64_t RepeatMilliseconds()
    {
        return GUI::GUIGetScrollRepeatTime().m_Ticks / System::DateTime::kTicksPerMillisecond;
    }
    FakeGUI gui;
    SliderStyleMetrics trough;
    SliderStyleMetrics thumb{10.0f, 0.0f};
};

TEST_F(GUISliderTest, PressInTheTroughJumpsThenDragMovesByThePointersTravel)
{
    gui.mouse = Vector2{50, 10};
    EXPECT_FLOAT_EQ(5.0f, Slider(0.0f).SliderHandlerRun());
    EXPECT_EQ(7, gui.hot);
    EXPECT_TRUE(gui.State(7)->dragging);
    EXPECT_TRUE(gui.changed);

    gui.eventType = SliderHandler::kMouseDrag;
    gui.mouse = Vector2{59, 10};
    EXPECT_FLOAT_EQ(6.0f, Slider(5.0f).SliderHandlerRun());
    gui.mouse = Vector2{500, 10};
    EXPECT_FLOAT_EQ(10.0f, Slider(6.0f).SliderHandlerRun());

    gui.eventType = SliderHandler::kMouseUp;
    EXPECT_FLOAT_EQ(10.0f, Slider(10.0f).SliderHandlerRun());
    EXPECT_EQ(0, gui.hot);
}

TEST_F(GUISliderTest, ThinThumbsAreHitThroughATwelvePixelRectangle)
{
    thumb.fixedWidth = 4.0f;
    const Rect hit = Slider(0.0f).SliderHandlerThumbHitRect();
    EXPECT_FLOAT_EQ(-4.0f, hit.m_XMin);
    EXPECT_FLOAT_EQ(12.0f, hit.m_Width);
    EXPECT_FLOAT_EQ(20.0f, hit.m_Height);
    // A press 3 pixels right of the thumb still grabs it and keeps the value.
    gui.mouse = Vector2{7, 10};
    EXPECT_FLOAT_EQ(0.0f, Slider(0.0f).SliderHandlerRun());
    EXPECT_TRUE(gui.State(7)->dragging);
    EXPECT_FALSE(gui.changed);
}

TEST_F(GUISliderTest, HeldTroughClickPagesAfter250ThenEvery30Milliseconds)
{
    // A scroll bar showing 2 of 10: each page moves 1.8.
    gui.mouse = Vector2{90, 10};
    EXPECT_FLOAT_EQ(1.8f, Slider(0.0f, 2.0f).SliderHandlerRun());
    EXPECT_EQ(1, GUI::GUIGetScrollRepeatSide());
    EXPECT_EQ(RepeatMilliseconds(), 1250);

    gui.eventType = SliderHandler::kRepaint;
    gui.now = 1249;
    EXPECT_FLOAT_EQ(1.8f, Slider(1.8f, 2.0f).SliderHandlerRun());
    gui.now = 1250;
    EXPECT_FLOAT_EQ(3.6f, Slider(1.8f, 2.0f).SliderHandlerRun());
    EXPECT_EQ(RepeatMilliseconds(), 1280);
    gui.now = 1279;
    EXPECT_FLOAT_EQ(3.6f, Slider(3.6f, 2.0f).SliderHandlerRun());
    gui.now = 1280;
    EXPECT_FLOAT_EQ(5.4f, Slider(3.6f, 2.0f).SliderHandlerRun());
    EXPECT_GE(gui.repaints, 4);
}

TEST_F(GUISliderTest, HeldTroughClickWithoutPagingKeepsTheValueInRange)
{
    gui.mouse = Vector2{90, 10};
    Slider(0.0f, 2.0f).SliderHandlerRun();
    ASSERT_EQ(1, GUI::GUIGetScrollRepeatSide());
    // Paging turned off while the click is held: the repeat step only clamps.
    gui.pageScrollbars = false;
    gui.eventType = SliderHandler::kRepaint;
    gui.now = 1300;
    EXPECT_FLOAT_EQ(0.0f, Slider(-5.0f, 2.0f).SliderHandlerRun());
    EXPECT_EQ(RepeatMilliseconds(), 1330);
}

TEST_F(GUISliderTest, EmptyRangesIgnorePressesAndDrags)
{
    gui.mouse = Vector2{50, 10};
    EXPECT_EQ(3.0f, Slider(3.0f, 0.0f, 3.0f, 3.0f).SliderHandlerRun());
    EXPECT_EQ(0, gui.hot);

    // A drag that began on a real range which then collapsed.
    Slider(0.0f).SliderHandlerRun();
    gui.changed = false;
    gui.eventType = SliderHandler::kMouseDrag;
    gui.mouse = Vector2{59, 10};
    // A thumb as wide as the track makes the pixels per value 0 / 0.
    thumb.fixedWidth = 100.0f;
    const float dragged = Slider(3.0f, 0.0f, 3.0f, 3.0f).SliderHandlerRun();
    EXPECT_FALSE(std::isnan(dragged));
    EXPECT_EQ(3.0f, dragged);
    EXPECT_FALSE(gui.changed);
}

// A thumb that fills the whole track of a real range leaves no travel: a drag
// keeps the value, also one straight across the slider.
TEST_F(GUISliderTest, AThumbFillingTheTrackIgnoresDrags)
{
    thumb.fixedWidth = 100.0f;
    gui.mouse = Vector2{50, 10};
    EXPECT_EQ(4.0f, Slider(4.0f).SliderHandlerRun());
    ASSERT_TRUE(gui.State(7)->dragging);
    gui.eventType = SliderHandler::kMouseDrag;
    for (const Vector2 pointer : {Vector2{50, 15}, Vector2{60, 10}})
    {
        gui.mouse = pointer;
        EXPECT_EQ(4.0f, Slider(4.0f).SliderHandlerRun()) << pointer.x << "," << pointer.y;
    }
}

int32_t g_GUIDepth = 0;
int32_t FakeGUIDepth()
{
    return g_GUIDepth;
}

GUISkin* g_DefaultSkin = nullptr;
int g_DefaultSkinMode = -1;
GUISkin* FakeDefaultSkin(int mode)
{
    g_DefaultSkinMode = mode;
    return g_DefaultSkin;
}
Font* g_DefaultFont = nullptr;
void FakeSetFont(Font* font)
{
    g_DefaultFont = font;
}
int g_SkinChanges = 0;
void OnSkinChanged()
{
    ++g_SkinChanges;
}

// Tests apply skins and pick a skin mode through their own bodies of the
// engine's calls; the GUI's statics are left with no skin and the earlier
// mode again, and the engine's bodies come back.
class GUISkinTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        m_SavedSkinMode = GUIUtility::s_SkinMode;
        g_GUIDepth = 0;
        g_DefaultSkin = nullptr;
        g_DefaultSkinMode = -1;
        g_DefaultFont = nullptr;
        g_SkinChanges = 0;
    }
    void TearDown() override
    {
        GUI::s_Skin = nullptr;
        GUISkin::ClearStaticState();
        GUISkin::m_SkinChanged = nullptr;
        GUIUtility::s_SkinMode = m_SavedSkinMode;
        EngineWorldTest::TearDown();
    }
    int32_t m_SavedSkinMode = 0;
    SwappedInternalCalls m_Calls;
};

TEST_F(GUISkinTest, ReadingTheSkinOutsideGUICodeRaises)
{
    m_Calls.Swap("DazazEngine.GUIUtility::Internal_GetGUIDepth", &FakeGUIDepth);
    g_GUIDepth = 0;
    try
    {
        GUI::GUIGetSkin();
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::ArgumentException>())) << e.what();
    }
    g_GUIDepth = 1;
    EXPECT_EQ(nullptr, GUI::GUIGetSkin());
}
TEST_F(GUISkinTest, ADeadOrMissingSkinGivesWayToTheModesDefaultSkin)
{
    // The player ships no built-in skin; this test brings one.
    m_Calls.Swap("DazazEngine.GUIUtility::Internal_GetDefaultSkin", &FakeDefaultSkin);
    m_Calls.Swap("DazazEngine.GUIStyle::SetDefaultFont", &FakeSetFont);
    int nativeBlock[4] = {};
    auto skinWith = [](void* native)
    {
        auto* skin = static_cast<GUISkin*>(ro2ded::AllocObject(ro2ded::ClassOf<GUISkin>()));
        skin->m_CachedPtr.m_value = native;
        return skin;
    };
    g_DefaultSkin = skinWith(nativeBlock);
    g_DefaultSkin->m_Font = static_cast<Font*>(ro2ded::AllocObject(ro2ded::ClassOf<Font>()));
    GUISkin* destroyed = skinWith(nullptr);
    GUISkin::m_SkinChanged = GUISkin::SkinChangedDelegate::Create(&OnSkinChanged);
    GUIUtility::s_SkinMode = 3;

    GUI::GUIApplySkin(destroyed);
    EXPECT_EQ(g_DefaultSkin, GUI::s_Skin);
    EXPECT_EQ(g_DefaultSkin, GUISkin::current);
    EXPECT_EQ(3, g_DefaultSkinMode);
    EXPECT_EQ(1, g_SkinChanges);
    EXPECT_EQ(g_DefaultSkin->m_Font, g_DefaultFont);

    GUI::s_Skin = nullptr;
    GUI::GUIApplySkin(nullptr);
    EXPECT_EQ(g_DefaultSkin, GUI::s_Skin);
    EXPECT_EQ(2, g_SkinChanges);
    GUISkin::m_SkinChanged = nullptr;
}

} // namespace gui_slider_tests
