// The joystick with the event camera's hit point set by the test and no
// engine camera (screen and world agree), the tween scheduler ticked by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Utilities/VirtualJoystick.h"
#include "game/Utilities/tests/ManualTweens.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIEventListener.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/InternalCallStandIn.h"

namespace virtual_joystick_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector3;

float gDeltaTime = 0.05f;
float FrameTime()
{
    return gDeltaTime;
}

// Builds a stick with the thumb nested under the base, and sends input through the stick's
// listener instead of calling its handlers. Time moves only when a test says so: gDeltaTime for
// the drag, Tick for the fades.
class JoystickTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        StartManualTweens();
        // The hit point is static and would carry over from one test to the next, so it is cleared
        // before and after each.
        UICamera::ForgetStatics();
        gDeltaTime = 0.05f;
        m_Stick = AddTo<VirtualJoystick>("stick");
        GameObject* go = m_Stick->get_gameObject();
        m_Rect = go->AddComponent<UIWidget>();
        m_Rect->SetDimensions(400, 400);
        // The listener passes on events of an object with a collider.
        UITools::AddColliderToWidget(go);
        m_Base = Child("base", go);
        m_Thumb = Child("thumb", m_Base->get_gameObject());
        m_Stick->baseWidget = m_Base;
        m_Stick->thumbWidget = m_Thumb;
        m_Stick->inputListener = UIEventListener::Get(go);
        // Each callback appends its name, so one comparison of m_Calls checks both the order and
        // the number of calls.
        m_Stick->onBegin = VirtualJoystick::Callback::FromLambda([this] { m_Calls.push_back("begin"); });
        m_Stick->onDragging = VirtualJoystick::Callback::FromLambda([this] { m_Calls.push_back("dragging"); });
        m_Stick->onEnd = VirtualJoystick::Callback::FromLambda([this] { m_Calls.push_back("end"); });
        // Called by hand, and last, once the widgets, the listener and the callbacks are in place.
        m_Stick->Start();
    }
    void TearDown() override
    {
        UICamera::ForgetStatics();
        StopManualTweens();
        UtilityWorldTest::TearDown();
    }
    static UIWidget* Child(const char* name, GameObject* parent)
    {
        auto* go = ro2ded::New<GameObject>(System::String::New(name));
        go->get_transform()->SetParent(parent->get_transform(), false);
        return go->AddComponent<UIWidget>();
    }
    // The listener's press, drag and release, as the event camera sends them.
    void Press(Vector3 at)
    {
        // Set before the event goes out: the joystick takes the finger's position from here, as
        // the event itself carries none.
        UICamera::lastHitPoint = at;
        m_Stick->inputListener->OnPress(true);
    }
    void Drag(Vector3 at)
    {
        UICamera::lastHitPoint = at;
        // The delta is the same for every drag, whatever the finger does. The thumb still ends
        // where the hit point says, which shows that the delta does not place it.
        m_Stick->inputListener->OnDrag(DazazEngine::Vector2{1.0f, 0.0f});
    }
    void Release() { m_Stick->inputListener->OnPress(false); }
    static void Tick(float seconds)
    {
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, seconds, seconds);
    }

    VirtualJoystick* m_Stick = nullptr;
    UIWidget* m_Rect = nullptr;
    UIWidget* m_Base = nullptr;
    UIWidget* m_Thumb = nullptr;
    std::vector<std::string> m_Calls;
    // Answers the engine's delta time with gDeltaTime for as long as the fixture lives. As a
    // member it is in place before SetUp runs.
    InternalCallStandIn m_Time{"DazazEngine.Time::get_deltaTime", &FrameTime};
};

TEST_F(JoystickTest, TheThumbFollowsTheFingerWithinTheRadiusUnlessUnclamped)
{
    struct Case
    {
        bool clamp;
        Vector3 finger;
        float thumbX, thumbY;
    };
    // A radius of 100 is in force here. The finger at (300, 400) is 500 away, so the clamp scales
    // it by 100 / 500 to (60, 80) and keeps its direction; (0, -60) is inside and stays.
    const Case cases[] = {
        {true, {250.0f, 0.0f, 0.0f}, 100.0f, 0.0f},
        {false, {250.0f, 0.0f, 0.0f}, 250.0f, 0.0f},
        {true, {0.0f, -60.0f, 0.0f}, 0.0f, -60.0f},
        {true, {300.0f, 400.0f, 0.0f}, 60.0f, 80.0f},
    };
    for (const Case& c : cases)
    {
        m_Stick->clampToRadius = c.clamp;
        Press(Vector3{0.0f, 0.0f, 0.0f});
        // Three drags of 0.05 s add up to 0.15 s, past the 0.1 s a drag needs to begin. Two would
        // stop at 0.1 and leave the stick idle.
        for (int i = 0; i < 3; ++i)
            Drag(c.finger);
        ASSERT_TRUE(m_Stick->get_dragging());
        const Vector3 thumb = m_Thumb->get_transform()->TransformGetLocalPosition();
        EXPECT_NEAR(c.thumbX, thumb.x, 1e-3f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(c.thumbY, thumb.y, 1e-3f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(c.thumbX, m_Stick->get_currentOffset().x, 1e-3f);
        EXPECT_NEAR(c.thumbY, m_Stick->get_currentOffset().y, 1e-3f);
        // Ends the drag, so that the next case starts from a new press.
        Release();
    }
}

TEST_F(JoystickTest, SetRadiusSizesTheBaseAndAFifthOfItForTheThumb)
{
    // The base is twice the radius, 2 * 50 = 100, and the thumb is 0.4 of that, 40.
    m_Stick->SetRadius(50);
    EXPECT_EQ(50, m_Stick->get_radius());
    EXPECT_EQ(100, m_Base->get_width());
    EXPECT_EQ(100, m_Base->get_height());
    EXPECT_EQ(40, m_Thumb->get_width());
    EXPECT_EQ(40, m_Thumb->get_height());
    // 2 * 7 * 0.4 = 5.6, truncated.
    m_Stick->SetRadius(7);
    EXPECT_EQ(5, m_Thumb->get_width());
}

TEST_F(JoystickTest, ADragBeginsOnlyAfterMoreThanATenthOfASecond)
{
    struct Case
    {
        std::vector<float> steps;
        bool begins;
    };
    // The frame times of the drag events add up, and the sum must be greater than 0.1: one step of
    // 0.1 or two of 0.05 only reach it, while 0.1 + 0.01 passes it. The count starts again for
    // each press, or the second case would begin on top of the first one's 0.1.
    const Case cases[] = {
        {{0.1f}, false},
        {{0.05f, 0.05f}, false},
        {{0.1f, 0.01f}, true},
        {{0.11f}, true},
    };
    for (const Case& c : cases)
    {
        m_Calls.clear();
        Press(Vector3{});
        for (float dt : c.steps)
        {
            gDeltaTime = dt;
            Drag(Vector3{10.0f, 0.0f, 0.0f});
        }
        EXPECT_EQ(c.begins, m_Stick->get_dragging()) << c.steps.size();
        // There is no "dragging" here even when the drag begins, since that callback comes from
        // Update and not from a drag event.
        EXPECT_EQ(c.begins ? std::vector<std::string>{"begin"} : std::vector<std::string>{}, m_Calls);
        m_Stick->set_locked(true);
        Release();
        m_Stick->set_locked(false);
    }
}

TEST_F(JoystickTest, ADragFadesInCallsBackEveryFrameAndFadesOutOnRelease)
{
    EXPECT_FLOAT_EQ(0.0f, m_Rect->get_alpha()) << "idle at start";
    EXPECT_EQ(0.0f, m_Stick->GetDirection().Vector3Length()) << "no direction before a drag";
    Press(Vector3{5.0f, 5.0f, 0.0f});
    Drag(Vector3{5.0f, 5.0f, 0.0f});
    Drag(Vector3{5.0f, 5.0f, 0.0f});
    // The third drag passes the hold time, with the finger 40 above the press point.
    Drag(Vector3{5.0f, 45.0f, 0.0f});
    EXPECT_FLOAT_EQ(1.0f, m_Rect->get_alpha());
    // The base went to the press.
    const Vector3 base = m_Base->get_transform()->TransformGetPosition();
    EXPECT_NEAR(5.0f, base.x, 1e-4f);
    EXPECT_NEAR(5.0f, base.y, 1e-4f);
    // Two updates during the drag account for the two "dragging" entries checked below.
    m_Stick->Update();
    m_Stick->Update();
    // The offset (0, 40) becomes a direction of length one on the ground plane: screen y turns
    // into z.
    const Vector3 d = m_Stick->GetDirection();
    EXPECT_NEAR(0.0f, d.x, 1e-5f);
    EXPECT_NEAR(1.0f, d.z, 1e-5f);

    Release();
    EXPECT_EQ((std::vector<std::string>{"begin", "dragging", "dragging", "end"}), m_Calls);
    EXPECT_FALSE(m_Stick->get_dragging());
    EXPECT_EQ(0.0f, m_Thumb->get_transform()->TransformGetLocalPosition().Vector3Length()) << "recentred";
    EXPECT_EQ(0.0f, m_Base->get_transform()->TransformGetLocalPosition().Vector3Length());
    // The release starts the fade but does not change the alpha itself; that takes a tick of the
    // scheduler.
    EXPECT_FLOAT_EQ(1.0f, m_Rect->get_alpha());
    // At 0.25 s the fade is part way. The next tick brings it to 0.55 s, by which time it has
    // ended at 0.
    Tick(0.25f);
    EXPECT_GT(m_Rect->get_alpha(), 0.0f);
    EXPECT_LT(m_Rect->get_alpha(), 1.0f);
    Tick(0.3f);
    EXPECT_FLOAT_EQ(0.0f, m_Rect->get_alpha());
}

TEST_F(JoystickTest, ABeginKillsTheFadeAndALockedControlCallsNothing)
{
    Press(Vector3{});
    for (int i = 0; i < 3; ++i)
        Drag(Vector3{20.0f, 0.0f, 0.0f});
    Release();
    // Leaves the first fade part way, so the next begin has something to stop.
    Tick(0.1f);
    // A new drag sets full opacity at once; the old fade no longer runs.
    Press(Vector3{});
    for (int i = 0; i < 3; ++i)
        Drag(Vector3{20.0f, 0.0f, 0.0f});
    // Had the old fade gone on, it would now be 0.3 s in and the alpha below 1.
    Tick(0.2f);
    EXPECT_FLOAT_EQ(1.0f, m_Rect->get_alpha());

    // Cleared in the middle of a drag, so what is checked is that disabling the stick ends the
    // drag without even an "end" call.
    m_Calls.clear();
    m_Stick->SetEnabled(false);
    m_Stick->Update();
    Drag(Vector3{40.0f, 0.0f, 0.0f});
    EXPECT_FALSE(m_Stick->get_dragging());
    Release();
    EXPECT_TRUE(m_Calls.empty());
    // The release of a disabled stick starts no fade either.
    EXPECT_FLOAT_EQ(1.0f, m_Rect->get_alpha());
}

// Each control's fade is its own: a second joystick stopping its fade leaves
// the first one's running.
TEST_F(JoystickTest, AnotherJoysticksBeginLeavesThisOnesFadeRunning)
{
    // Needs no base, thumb or listener, as only its widget's alpha is used.
    VirtualJoystick* other = AddTo<VirtualJoystick>("other stick");
    other->get_gameObject()->AddComponent<UIWidget>();
    other->Start();
    m_Stick->FadeBetween(1.0f, 0.0f);
    // Stops the second stick's own fade. If it reached the first one's as well, the tick below
    // would not carry that alpha to a value between 0 and 1.
    other->SetAlphaNow(1.0f);
    Tick(0.25f);
    EXPECT_GT(m_Rect->get_alpha(), 0.0f);
    EXPECT_LT(m_Rect->get_alpha(), 1.0f);
}

TEST_F(JoystickTest, TheForwardedEventAndDestroyClearTheCallbacks)
{
    GameObject* seen = nullptr;
    m_Stick->onForward = VirtualJoystick::ForwardCallback::FromLambda([&seen](GameObject* go) { seen = go; });
    // A click on the listener is passed on with the stick's own game object as the argument.
    m_Stick->inputListener->OnClick();
    EXPECT_EQ(m_Stick->get_gameObject(), seen);
    // Called directly, so the object still exists and its cleared fields can be read.
    m_Stick->OnDestroy();
    EXPECT_EQ(nullptr, m_Stick->onBegin);
    EXPECT_EQ(nullptr, m_Stick->onForward);
}
} // namespace virtual_joystick_tests
