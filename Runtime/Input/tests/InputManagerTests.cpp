/*
 * Drives the input manager frame by frame from a fake touch source and a scripted clock, so axis
 * steps, mouse state and GUI events can be worked out by hand. A test changes keys, joystick
 * positions or the fake's touches, calls Frame to turn them into mouse state and axis values,
 * checks the results, and calls EndFrame to close the frame. The fixture hooks its objects into
 * process-wide slots that TearDown has to empty again. The last tests exercise the GUI event queue
 * and the default cursor without the fixture.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputSource.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/tests/InputTestSupport.h"

namespace
{
// Touches and screen fed by the test.
class FakePlatformInput : public PlatformInputSource
{
public:
    int GetTouchCount() const override { return static_cast<int>(touches.size()); }
    // Ended, cancelled and indirect touches are left out, so this can be lower than GetTouchCount.
    // One direct touch that has just begun plus one indirect touch gives 1 here and 2 there.
    int GetActiveTouchCount() const override
    {
        int count = 0;
        for (const Touch& touch : touches)
        {
            if (touch.phase != Touch::kEnded && touch.phase != Touch::kCanceled && touch.type != Touch::kIndirect)
                ++count;
        }
        return count;
    }
    bool GetTouch(int index, Touch& out) const override
    {
        // A bad index returns false and leaves out as the caller passed it.
        if (index < 0 || index >= GetTouchCount())
            return false;
        out = touches[index];
        return true;
    }
    int GetScreenHeight() const override { return screenHeight; }
    void GetJoystickNames(dynamic_array<core::string>& names) const override
    {
        for (const std::string& name : joysticks)
            names.push_back(core::string(name.c_str()));
    }

    // The returned reference points into the touches vector, so the next Add can invalidate it.
    // The tests therefore change a touch later through platform.touches.
    Touch& Add(float x, float y, int phase = Touch::kBegan, int type = Touch::kDirect, int taps = 1)
    {
        Touch touch;
        // The id is the vector's size before the push, so the first touch gets 0 and the second
        // gets 1. Numbering starts at 0 again after the vector has been cleared.
        touch.fingerId = static_cast<int>(touches.size());
        touch.position = Vector2f(x, y);
        touch.phase = phase;
        touch.type = type;
        touch.tapCount = taps;
        touches.push_back(touch);
        return touches.back();
    }

    std::vector<Touch> touches;
    std::vector<std::string> joysticks;
    // GUI events count y from the top, touches from the bottom. With a height of 480, a touch at y
    // 30 becomes an event at y 450.
    int screenHeight = 480;
};

class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpBaseClassesRegistry();
        InputManager::InitializeClass();
        input = CreateObject<InputManager>();
        ASSERT_NE(nullptr, input);
        input->Reset();
        // A playing reset gives every frame a delta of 0.02.
        time = CreateObject<TimeManager>();
        time->Reset();
        // No test in this fixture calls Update on the time manager, so the delta stays at 0.02. A
        // sensitivity of 3 therefore moves an axis by 3 * 0.02 = 0.06 per frame.
        time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, time);
        SetManagerPtrInContext(kInputManager, input);
        SetPlatformInputSource(&platform);
        events = GetGUIEventManager();
        ASSERT_NE(nullptr, events);
        events->Clear();
    }
    void TearDown() override
    {
        // The source is a member of the fixture and dies with it, so the global pointer must be
        // dropped here. The manager slots are likewise emptied before the objects behind them are
        // deleted.
        SetPlatformInputSource(nullptr);
        SetManagerPtrInContext(kTimeManager, nullptr);
        SetManagerPtrInContext(kInputManager, nullptr);
        events->Clear();
        Object::Delete(input);
        Object::Delete(time);
    }

    // One frame: platform input, axis update, end of frame.
    void Frame()
    {
        // Touches have to become mouse state before the axes are updated. In the other order, a
        // touch's mouse delta would reach Mouse X and Mouse Y one frame late.
        SimulateMouseWithTouches(0);
        input->ProcessInput();
    }
    void EndFrame()
    {
        // NewFrame ends the down and up states of this frame. The queue is cleared by hand because
        // no GUI takes events out of it here, and the tests count the events of one frame.
        input->NewFrame();
        events->Clear();
    }
    // A whole frame; keys released in it count until its end.
    void FullFrame()
    {
        Frame();
        EndFrame();
    }
    // The reference points into the manager's own axis list. Finish setting up one axis before
    // adding the next, since growing the list may move its elements.
    InputAxis& AddAxis(const char* name, int type = InputAxis::kKeyOrButton)
    {
        InputAxis& axis = input->GetAxes().emplace_back(name);
        axis.type = type;
        return axis;
    }
    // The name alone is not enough, because the default list holds Horizontal and Vertical once as
    // key axes and once as joystick axes. The first axis that matches both name and type is
    // returned.
    const InputAxis& FindAxis(const char* name, int type) const
    {
        for (const InputAxis& axis : input->GetAxes())
            if (axis.GetName() == name && axis.type == type)
                return axis;
        // The function returns a reference, so the fallback must outlive the call. A missing axis
        // then shows up as a failed value check instead of a bad access.
        static InputAxis none;
        return none;
    }

    ScriptedClock clock;
    FakePlatformInput platform;
    InputManager* input = nullptr;
    TimeManager* time = nullptr;
    GUIEventManager* events = nullptr;
};
} // namespace

TEST_F(InputManagerTest, NewManagerHoldsTheDefaultAxes)
{
    EXPECT_EQ(13, TypeOf<InputManager>()->persistentTypeID);
    EXPECT_TRUE(input->Is<GlobalGameManager>());
    struct Expected
    {
        const char* name;
        const char *positive, *negative, *altPositive, *altNegative;
        float gravity, dead, sensitivity;
        bool snap, invert;
        int type, axis;
    };
    // The order of the rows is part of the check, because row i is compared with axis i. Names
    // such as Fire1 and Submit fill two rows, and a query by name merges them.
    const Expected expected[] = {
        {"Horizontal", "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0, 0},
        {"Vertical", "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0, 0},
        {"Fire1", "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Fire2", "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Fire3", "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Jump", "space", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Mouse X", "", "", "", "", 0, 0, 0.1f, false, false, 1, 0},
        {"Mouse Y", "", "", "", "", 0, 0, 0.1f, false, false, 1, 1},
        {"Mouse ScrollWheel", "", "", "", "", 0, 0, 0.1f, false, false, 1, 2},
        {"Horizontal", "", "", "", "", 0, 0.19f, 1, false, false, 2, 0},
        {"Vertical", "", "", "", "", 0, 0.19f, 1, false, true, 2, 1},
        {"Fire1", "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Fire2", "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Fire3", "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Jump", "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Submit", "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Submit", "enter", "", "space", "", 1000, 0.001f, 1000, false, false, 0, 0},
        {"Cancel", "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, false, 0, 0},
    };
    // Construction already builds them; a reset rebuilds exactly them.
    input->GetAxes().emplace_back("Extra");
    // Construction already gives the default axes, so a Reset that did nothing would pass without
    // the extra axis and this string to remove.
    input->SetCompositionString("abc");
    input->Reset();
    EXPECT_TRUE(input->GetCompositionString().empty());
    // This must stop the test on a mismatch, since the loop below indexes 18 axes without a
    // further bounds check.
    ASSERT_EQ(18u, input->GetAxes().size());
    for (size_t i = 0; i < 18; ++i)
    {
        const Expected& e = expected[i];
        const InputAxis& a = input->GetAxes()[i];
        SCOPED_TRACE(i);
        EXPECT_STREQ(e.name, a.GetName().c_str());
        EXPECT_EQ(HashAxisName(e.name), a.GetNameHash());
        // Buttons are compared by name rather than by code. An unset button has code 0, whose name
        // is the empty string, which is what the table holds for it.
        EXPECT_STREQ(e.positive, KeyToString(a.positiveButton));
        EXPECT_STREQ(e.negative, KeyToString(a.negativeButton));
        EXPECT_STREQ(e.altPositive, KeyToString(a.altPositiveButton));
        EXPECT_STREQ(e.altNegative, KeyToString(a.altNegativeButton));
        // Exact comparison of floats is fine for these settings: they are plain constants on both
        // sides, with no arithmetic in between.
        EXPECT_EQ(e.gravity, a.gravity);
        EXPECT_EQ(e.dead, a.dead);
        EXPECT_EQ(e.sensitivity, a.sensitivity);
        EXPECT_EQ(e.snap, a.snap);
        EXPECT_EQ(e.invert, a.invert);
        EXPECT_EQ(e.type, a.type);
        EXPECT_EQ(e.axis, a.axis);
        EXPECT_EQ(0, a.joyNum);
        EXPECT_TRUE(a.descriptiveName.empty());
    }
    EXPECT_TRUE(input->GetSimulateMouseWithTouches());
    EXPECT_FALSE(input->GetShouldQuit());
    EXPECT_FALSE(input->GetShouldUnload());
    EXPECT_FALSE(input->GetAnyKey());
    EXPECT_EQ(0.0f, input->GetJoystickPosition(11, 27));
}

TEST(HashAxisName, IsStandardFnv1a)
{
    // Published 32-bit FNV-1a values.
    EXPECT_EQ(0x811c9dc5u, HashAxisName(""));
    // For one character, the start value 0x811c9dc5 is XORed with 0x61 and then multiplied by
    // 0x01000193 modulo 2^32. Multiplying before the XOR would be FNV-1, which gives another
    // result.
    EXPECT_EQ(0xe40c292cu, HashAxisName("a"));
    EXPECT_EQ(0xbf9cf968u, HashAxisName("foobar"));
}

TEST_F(InputManagerTest, KeyPressedAndReleasedInOneFrameShowsAllThree)
{
    const int space = StringToKey("space");
    input->SetKeyState(space, true);
    input->SetKeyState(space, false);
    // The key still reads as held after its release because the press came in the same frame. Code
    // that polls once per frame would otherwise miss a quick tap. EndFrame then clears all three
    // states together.
    EXPECT_TRUE(input->GetKey(space));
    EXPECT_TRUE(input->GetKeyDown(space));
    EXPECT_TRUE(input->GetKeyUp(space));
    EXPECT_TRUE(input->GetAnyKey());
    EXPECT_TRUE(input->GetAnyKeyDown());
    EXPECT_TRUE(input->GetButton("Jump"));
    EXPECT_TRUE(input->GetButtonDown("Jump"));
    EXPECT_TRUE(input->GetButtonUp("Jump"));
    EndFrame();
    EXPECT_FALSE(input->GetKey(space));
    EXPECT_FALSE(input->GetKeyDown(space));
    EXPECT_FALSE(input->GetKeyUp(space));
    EXPECT_FALSE(input->GetAnyKey());

    // Held across frames: down only in the first; a repeated press adds nothing.
    input->SetKeyState(space, true);
    EndFrame();
    input->SetKeyState(space, true);
    EXPECT_TRUE(input->GetKey(space));
    EXPECT_FALSE(input->GetKeyDown(space));
    EXPECT_TRUE(input->GetAnyKey());
    EXPECT_FALSE(input->GetAnyKeyDown());
    // A release of a key that is not held is no key-up.
    input->SetKeyState(StringToKey("a"), false);
    EXPECT_FALSE(input->GetKeyUp(StringToKey("a")));

    // Codes outside the table change nothing and read false.
    for (int code : {-1, 0, 570, 100000})
    {
        // The table ends at 569, so 570 is the first code past it. Code 0 is what StringToKey
        // returns for an unknown name, so an axis button that was never set must not read as held.
        input->SetKeyState(code, true);
        EXPECT_FALSE(input->GetKey(code)) << code;
        EXPECT_FALSE(input->GetKeyDown(code)) << code;
    }
    // Space is still held from an earlier frame and does not count as newly pressed, so this would
    // turn true only if one of the bad codes had been taken as a press.
    EXPECT_FALSE(input->GetAnyKeyDown());
}

TEST_F(InputManagerTest, KeyAxisRisesSnapsAndFalls)
{
    const int right = StringToKey("right");
    const int left = StringToKey("left");
    input->SetKeyState(right, true);
    for (int frame = 1; frame <= 5; ++frame)
    {
        Frame();
        // The value climbs by sensitivity 3 times delta 0.02, which gives 0.06 after the first
        // frame and 0.30 after the fifth. The raw value jumps to 1 at once.
        EXPECT_NEAR(0.06f * frame, input->GetAxis("Horizontal"), 1e-5) << frame;
        EXPECT_EQ(1.0f, input->GetAxisRaw("Horizontal"));
        EndFrame();
    }
    input->SetKeyState(right, false);
    input->SetKeyState(left, true);
    Frame();
    // Snap takes the value from 0.30 straight to 0 when the opposite direction is pressed, and
    // adds no step in that frame. The first step to the left comes in the next frame and gives
    // -0.06.
    EXPECT_EQ(0.0f, input->GetAxis("Horizontal"));
    EXPECT_EQ(-1.0f, input->GetAxisRaw("Horizontal"));
    EndFrame();
    FullFrame();
    EXPECT_NEAR(-0.06f, input->GetAxis("Horizontal"), 1e-6);
    FullFrame();
    EXPECT_NEAR(-0.12f, input->GetAxis("Horizontal"), 1e-6);

    // Both directions: the value stays, the raw value is 0.
    input->SetKeyState(StringToKey("d"), true);
    Frame();
    // The alternative positive key cancels the negative one. As keys are still held, gravity does
    // not pull the value to 0 either.
    EXPECT_NEAR(-0.12f, input->GetAxis("Horizontal"), 1e-6);
    EXPECT_EQ(0.0f, input->GetAxisRaw("Horizontal"));
    EndFrame();

    // Released: gravity 3 brings it back by 0.06 per frame, and stops at 0.
    input->SetKeyState(StringToKey("d"), false);
    input->SetKeyState(left, false);
    // No axis update runs between the releases and this call, so the value is still -0.12 when the
    // first falling frame begins.
    EndFrame();
    FullFrame();
    EXPECT_NEAR(-0.06f, input->GetAxis("Horizontal"), 1e-6);
    EXPECT_EQ(0.0f, input->GetAxisRaw("Horizontal"));
    // The first of these two frames brings -0.06 to 0. The second shows that gravity does not push
    // the value on to the other side.
    FullFrame();
    FullFrame();
    EXPECT_EQ(0.0f, input->GetAxis("Horizontal"));
}

TEST_F(InputManagerTest, KeyAxisLimitsAndResponses)
{
    // Without snap, pressing against a negative value adds sensitivity and
    // gravity together; values stop at -1 and 1.
    InputAxis& axis = AddAxis("Throttle");
    axis.positiveButton = StringToKey("up");
    axis.negativeButton = StringToKey("down");
    axis.sensitivity = 10.0f;
    axis.gravity = 5.0f;
    input->SetKeyState(axis.negativeButton, true);
    Frame();
    // Sensitivity 10 times 0.02 is 0.2 per frame. Starting from 0 there is nothing to pull back,
    // so gravity adds nothing. Ten more steps would go beyond -1 and have to be clamped.
    EXPECT_NEAR(-0.2f, input->GetAxis("Throttle"), 1e-6);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(-1.0f, input->GetAxis("Throttle"));
    input->SetKeyState(axis.negativeButton, false);
    EndFrame();
    input->SetKeyState(StringToKey("up"), true);
    Frame();
    // -1 + 0.2, still negative: + 0.1 gravity.
    EXPECT_NEAR(-0.7f, input->GetAxis("Throttle"), 1e-6);
    // The value passes -0.4 and -0.1, then grows by 0.2 alone once it is positive, so it reaches 1
    // after about eight frames. The remaining ones test the upper limit.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(1.0f, input->GetAxis("Throttle"));

    // An inverted key axis reports the negated value and keeps integrating.
    InputAxis& inverted = AddAxis("Inverted");
    inverted.positiveButton = StringToKey("x");
    inverted.sensitivity = 1.0f;
    inverted.invert = true;
    input->SetKeyState(inverted.positiveButton, true);
    Frame();
    Frame();
    // Two frames of 1 * 0.02 add up to 0.04, which is negated only for the result. If the negated
    // value were the one integrated, the second frame would start from -0.02 and end at 0.
    EXPECT_NEAR(-0.04f, input->GetAxis("Inverted"), 1e-6);
    EXPECT_EQ(-1.0f, input->GetAxisRaw("Inverted"));
}

TEST_F(InputManagerTest, JoystickAxesApplyTheDeadZone)
{
    struct Case
    {
        float stick;
        float value;
    };
    const Case cases[] = {
        {0.5f, (0.5f - 0.19f) / 0.81f}, {0.1f, 0.0f},   {-0.1f, 0.0f}, {1.5f, 1.0f},
        {-0.5f, -(0.31f / 0.81f)},      {-1.5f, -1.0f}, {0.19f, 0.0f}, {1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stick);
        // The default joystick axes have joyNum 0 and read the combined row 0. ProcessInput
        // rebuilds that row from the single joysticks, which is how a position set on joystick 3
        // gets to them.
        input->SetJoystickPosition(3, 0, c.stick);
        input->SetJoystickPosition(3, 1, c.stick);
        Frame();
        const InputAxis& horizontal = FindAxis("Horizontal", InputAxis::kJoystickAxis);
        // The range outside the dead zone is stretched to start at 0: a stick at 0.5 gives (0.5 -
        // 0.19) / (1 - 0.19), about 0.383, and 0.19 itself gives 0. The fields are read directly
        // because GetAxisRaw returns the processed value for a joystick axis, not the raw one.
        EXPECT_NEAR(c.value, horizontal.value, 1e-6);
        // The raw value is neither clamped nor cut by the dead zone, so a stick at 1.5 gives a
        // value of 1 but a raw value of 1.5.
        EXPECT_EQ(c.stick, horizontal.rawValue);
        // The default vertical joystick axis is inverted.
        const InputAxis& vertical = FindAxis("Vertical", InputAxis::kJoystickAxis);
        EXPECT_NEAR(-c.value, vertical.value, 1e-6);
        EXPECT_EQ(-c.stick, vertical.rawValue);
    }
}

TEST_F(InputManagerTest, CombinedJoystickRowTakesTheValueFurthestFromZero)
{
    input->SetJoystickPosition(1, 0, 0.3f);
    input->SetJoystickPosition(2, 0, -0.6f);
    input->SetJoystickPosition(1, 1, 0.5f);
    input->SetJoystickPosition(4, 1, -0.5f);
    input->SetJoystickPosition(11, 27, 0.25f);
    // Stale values in row 0 do not survive the rebuild.
    input->SetJoystickPosition(0, 5, 0.9f);
    input->ProcessInput();
    // The sign survives the comparison by magnitude: 0.3 and -0.6 give -0.6.
    EXPECT_EQ(-0.6f, input->GetJoystickPosition(0, 0));
    // Joysticks 1 and 4 tie at a magnitude of 0.5, and the lower joystick number wins.
    EXPECT_EQ(0.5f, input->GetJoystickPosition(0, 1));
    EXPECT_EQ(0.25f, input->GetJoystickPosition(0, 27));
    EXPECT_EQ(0.0f, input->GetJoystickPosition(0, 5));

    // Out-of-range rows and columns are ignored.
    const int bad[][2] = {{12, 0}, {0, InputManager::kJoystickAxisCount}, {-1, 0}, {0, -1}};
    // Joystick rows run from 0 to 11, so 12 is the first one past the end. The read that follows
    // each write must cope with the same bad indices and give 0.
    for (const auto& b : bad)
    {
        input->SetJoystickPosition(b[0], b[1], 1.0f);
        EXPECT_EQ(0.0f, input->GetJoystickPosition(b[0], b[1]));
    }
}

TEST_F(InputManagerTest, AxisQueriesTakeTheLargestMagnitude)
{
    // The default list has its own Horizontal axes, which would take part in the queries by name.
    // From here on the values are set by hand, and no axis update runs that could overwrite them.
    input->GetAxes().clear();
    AddAxis("Horizontal").value = 0.4f;
    AddAxis("Horizontal").value = -0.7f;
    AddAxis("Tie").value = 0.5f;
    AddAxis("Tie").value = -0.5f;
    EXPECT_EQ(-0.7f, input->GetAxis("Horizontal"));
    // On equal magnitudes the axis that comes first in the list wins, so 0.5 is returned and not
    // -0.5.
    EXPECT_EQ(0.5f, input->GetAxis("Tie"));
    EXPECT_EQ(0.0f, input->GetAxis("Unknown"));
    // Names are case-sensitive, and an unknown or null name gives 0 rather than an error.
    EXPECT_EQ(0.0f, input->GetAxis("horizontal"));
    EXPECT_EQ(0.0f, input->GetAxis(nullptr));

    // Raw: the raw value of key axes, the value of the others.
    InputAxis& keys = AddAxis("Raw");
    keys.value = 0.9f;
    keys.rawValue = 0.2f;
    InputAxis& mouse = AddAxis("Raw", InputAxis::kMouseMovement);
    mouse.value = 0.3f;
    mouse.rawValue = 30.0f;
    // The key axis contributes its raw 0.2 and the mouse axis its value 0.3, so 0.3 wins. Using
    // the raw value for both would give 30.
    EXPECT_EQ(0.3f, input->GetAxisRaw("Raw"));
    EXPECT_EQ(0.9f, input->GetAxis("Raw"));
}

TEST_F(InputManagerTest, Fire1FollowsTouchKeyAndJoystickButton)
{
    EXPECT_FALSE(input->GetButton("Fire1"));
    platform.Add(100, 100);
    Frame();
    // The touch is turned into a press of mouse 0, which is the alternative button of the first
    // Fire1 axis. No key of that name is set directly here.
    EXPECT_TRUE(input->GetButton("Fire1"));
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    EXPECT_TRUE(input->GetKey(StringToKey("mouse 0")));
    EndFrame();
    // An ended touch stays in the list for one frame, as the release is derived from it. It is
    // removed after that frame has been checked.
    platform.touches[0].phase = Touch::kEnded;
    Frame();
    EXPECT_TRUE(input->GetButtonUp("Fire1"));
    EXPECT_FALSE(input->GetButton("Fire1"));
    EndFrame();
    platform.touches.clear();

    for (const char* key : {"left ctrl", "joystick button 0"})
    {
        SCOPED_TRACE(key);
        input->SetKeyState(StringToKey(key), true);
        // Ending the frame without a release makes the press an old one: the button is still held
        // but no longer counts as going down.
        EndFrame();
        EXPECT_TRUE(input->GetButton("Fire1"));
        EXPECT_FALSE(input->GetButtonDown("Fire1"));
        input->SetKeyState(StringToKey(key), false);
        // This press is from an earlier frame, so the release takes effect at once, unlike a press
        // and release within one frame.
        EXPECT_FALSE(input->GetButton("Fire1"));
        EXPECT_TRUE(input->GetButtonUp("Fire1"));
        EndFrame();
    }
    EXPECT_FALSE(input->GetButton("Unknown"));

    // Down and up ask only key axes; held asks every axis of the name.
    InputAxis& mouse = AddAxis("Look", InputAxis::kMouseMovement);
    mouse.positiveButton = StringToKey("q");
    input->SetKeyState(mouse.positiveButton, true);
    // The axis is of the mouse type, yet its positive button still counts for the held state.
    EXPECT_TRUE(input->GetButton("Look"));
    EXPECT_FALSE(input->GetButtonDown("Look"));
}

TEST_F(InputManagerTest, TwoTouchesReleasedTogether)
{
    platform.Add(100, 200, Touch::kBegan, Touch::kDirect, 2);
    platform.Add(300, 400, Touch::kBegan, Touch::kDirect, 1);
    Frame();
    // The number of active touches decides how many buttons are down. Two touches press mouse 0
    // and mouse 1 and leave mouse 2 alone.
    EXPECT_TRUE(input->GetKeyDown(StringToKey("mouse 0")));
    EXPECT_TRUE(input->GetKeyDown(StringToKey("mouse 1")));
    EXPECT_FALSE(input->GetKey(StringToKey("mouse 2")));
    // The mouse goes to the mean of the active touches: (100 + 300) / 2 = 200 and (200 + 400) / 2
    // = 300.
    EXPECT_EQ(200.0f, input->GetMousePosition().x);
    EXPECT_EQ(300.0f, input->GetMousePosition().y);
    // The mouse starts at 0, so the jump to the first position counts in full as movement. That is
    // also why a move event comes before the two presses.
    EXPECT_EQ(200.0f, input->GetMouseDelta().x);
    // Mouse X: the delta times 0.1.
    EXPECT_NEAR(20.0f, input->GetAxis("Mouse X"), 1e-5);
    EXPECT_NEAR(30.0f, input->GetAxis("Mouse Y"), 1e-5);

    // Move, then both down, y flipped by the screen height, tap count 2.
    ASSERT_EQ(3u, events->GetEventCount());
    const int types[] = {NativeEvent::kMouseMove, NativeEvent::kMouseDown, NativeEvent::kMouseDown};
    const int buttons[] = {0, 0, 1};
    for (UInt32 i = 0; i < 3; ++i)
    {
        const NativeEvent& event = events->GetEvent(i);
        EXPECT_EQ(types[i], event.type) << i;
        EXPECT_EQ(buttons[i], event.button) << i;
        EXPECT_EQ(200.0f, event.mousePosition.x);
        EXPECT_EQ(180.0f, event.mousePosition.y);
        EXPECT_EQ(1.0f, event.pressure);
        // The count of 2 is on the press of button 1 as well, although the second touch has a tap
        // count of 1. The y of 180 above is 480 - 300.
        EXPECT_EQ(2, event.clickCount);
        EXPECT_EQ(0, event.displayIndex);
    }
    EndFrame();

    for (Touch& touch : platform.touches)
        touch.phase = Touch::kEnded;
    Frame();
    EXPECT_TRUE(input->GetKeyUp(StringToKey("mouse 0")));
    EXPECT_TRUE(input->GetKeyUp(StringToKey("mouse 1")));
    EXPECT_FALSE(input->GetKeyUp(StringToKey("mouse 2")));
    // No movement: release and off-screen release for button 0, then 1.
    ASSERT_EQ(4u, events->GetEventCount());
    // Events come in pairs, so button b has its release at index 2 * b and the off-screen release
    // right after it.
    for (UInt32 b = 0; b < 2; ++b)
    {
        const NativeEvent& release = events->GetEvent(2 * b);
        EXPECT_EQ(NativeEvent::kMouseUp, release.type);
        EXPECT_EQ(static_cast<int>(b), release.button);
        EXPECT_EQ(180.0f, release.mousePosition.y);
        // A release carries a click count of 1 even though the press carried 2.
        EXPECT_EQ(1, release.clickCount);
        // The off-screen release names button 0 in both pairs, also in the one that follows the
        // release of button 1.
        const NativeEvent& away = events->GetEvent(2 * b + 1);
        EXPECT_EQ(NativeEvent::kMouseUp, away.type);
        EXPECT_EQ(0, away.button);
        EXPECT_EQ(FLT_MAX, away.mousePosition.x);
        EXPECT_EQ(FLT_MAX, away.mousePosition.y);
        EXPECT_EQ(0.0f, away.pressure);
    }
    EndFrame();

    // Nothing more happens once the touches are gone.
    platform.touches.clear();
    Frame();
    EXPECT_FALSE(input->GetAnyKey());
    EXPECT_EQ(0u, events->GetEventCount());
}

// A scene that wakes in place of the playing one forgets the touches' mouse
// buttons (the shell's wake step), in the press's frame or a later one: the
// GUI keeps no press of theirs and gets only a release off the screen, and
// the next frames bring no release a GUI button of the new scene could take,
// with its press, as a click.
TEST_F(InputManagerTest, ForgottenTouchButtonsLeaveTheGUINoPressToPairWithARelease)
{
    // Both rounds must end with the same queue. In the press's own frame, the press is still
    // waiting in the queue and has to be taken out; in a later frame it was cleared with its
    // frame.
    for (const bool wakeInPressFrame : {true, false})
    {
        SCOPED_TRACE(wakeInPressFrame);
        platform.Add(100, 200);
        Frame();
        ASSERT_TRUE(input->GetKeyDown(StringToKey("mouse 0")));
        if (!wakeInPressFrame)
        {
            EndFrame();
            // The touch stays down without moving, so this frame adds no event before the buttons
            // are forgotten.
            platform.touches[0].phase = Touch::kStationary;
            Frame();
        }
        input->ForgetSimulatedMouseButtons();
        platform.touches.clear();
        EXPECT_FALSE(input->GetKey(StringToKey("mouse 0")));
        std::vector<float> releases;
        for (UInt32 i = 0; i < events->GetEventCount(); ++i)
        {
            const NativeEvent& event = events->GetEvent(i);
            // A move may remain from the frame in which the touch arrived, but a press or a drag
            // would leave the GUI with a button it believes is down.
            EXPECT_TRUE(event.type == NativeEvent::kMouseMove || event.type == NativeEvent::kMouseUp) << event.type;
            if (event.type == NativeEvent::kMouseUp)
                releases.push_back(event.mousePosition.x);
        }
        // Comparing the whole list checks the number of releases as well as the place: exactly
        // one, at FLT_MAX and not at the touch's own x of 100.
        EXPECT_EQ(std::vector<float>{FLT_MAX}, releases);
        EndFrame();
        // The touch is gone from the platform now. If the button state had survived, these frames
        // would notice the missing touch and send a late release.
        for (int frame = 0; frame < 2; ++frame)
        {
            Frame();
            EXPECT_EQ(0u, events->GetEventCount()) << frame;
            EXPECT_FALSE(input->GetKeyUp(StringToKey("mouse 0"))) << frame;
            EndFrame();
        }
    }
}

TEST_F(InputManagerTest, HeldTouchMovingDrags)
{
    platform.Add(10, 10);
    Frame();
    EndFrame();
    platform.touches[0].position = Vector2f(20, 30);
    platform.touches[0].phase = Touch::kMoved;
    Frame();
    // A move with a held button gives a single drag event, with no separate move or second press.
    ASSERT_EQ(1u, events->GetEventCount());
    const NativeEvent& drag = events->GetEvent(0);
    EXPECT_EQ(NativeEvent::kMouseDrag, drag.type);
    EXPECT_EQ(0, drag.button);
    EXPECT_EQ(10.0f, drag.delta.x);
    // The delta keeps the direction of the touch, 30 - 10 = 20, while the position is flipped to
    // 480 - 30 = 450.
    EXPECT_EQ(20.0f, drag.delta.y);
    EXPECT_EQ(450.0f, drag.mousePosition.y);
    EXPECT_TRUE(input->GetKey(StringToKey("mouse 0")));
    EXPECT_FALSE(input->GetKeyDown(StringToKey("mouse 0")));
}

TEST_F(InputManagerTest, IndirectTouchesDoNotPullTheMouse)
{
    platform.Add(100, 120);
    platform.Add(500, 500, Touch::kBegan, Touch::kIndirect);
    Frame();
    // With the indirect touch counted in, the mean would be (300, 310). It adds no second button
    // either.
    EXPECT_EQ(100.0f, input->GetMousePosition().x);
    EXPECT_EQ(120.0f, input->GetMousePosition().y);
    EXPECT_TRUE(input->GetKey(StringToKey("mouse 0")));
    EXPECT_FALSE(input->GetKey(StringToKey("mouse 1")));
    EndFrame();

    // Only indirect touches: the mouse stays where it was.
    platform.touches.erase(platform.touches.begin());
    Frame();
    // With no active touch there is no mean to take, so the position is kept and the delta is 0
    // rather than a jump to the origin.
    EXPECT_EQ(100.0f, input->GetMousePosition().x);
    EXPECT_EQ(0.0f, input->GetMouseDelta().x);
}

TEST_F(InputManagerTest, TouchesMoveTheMouseWithoutButtonsWhenSimulationIsOff)
{
    input->SetSimulateMouseWithTouches(false);
    platform.Add(40, 50);
    Frame();
    // The setting stops the simulated mouse buttons only. The position below still follows the
    // touch.
    EXPECT_FALSE(input->GetAnyKey());
    EXPECT_EQ(40.0f, input->GetMousePosition().x);
    // The GUI still sees the touch as a press.
    ASSERT_EQ(2u, events->GetEventCount());
    EXPECT_EQ(NativeEvent::kMouseDown, events->GetEvent(1).type);
}

TEST_F(InputManagerTest, ResetInputAxesDropsTheFrameButKeepsTheMouse)
{
    platform.Add(40, 50);
    input->SetKeyState(StringToKey("right"), true);
    input->SetJoystickPosition(2, 3, 0.7f);
    Frame();
    // Something must be non-zero first, or the checks after the reset would prove nothing. The key
    // has moved the axis to 0.06.
    ASSERT_NE(0.0f, input->GetAxis("Horizontal"));
    // This call drops held keys, joystick positions, axis values and the mouse delta in one go.
    // The mouse position and the raw axis values stay.
    input->CheckConsistency();
    for (const InputAxis& axis : input->GetAxes())
        EXPECT_EQ(0.0f, axis.value) << axis.GetName().c_str();
    // The raw value of the last update is still there, although the key behind it no longer reads
    // as held.
    EXPECT_EQ(1.0f, FindAxis("Horizontal", InputAxis::kKeyOrButton).rawValue);
    EXPECT_FALSE(input->GetAnyKey());
    EXPECT_EQ(0.0f, input->GetJoystickPosition(2, 3));
    EXPECT_EQ(0.0f, input->GetMouseDelta().x);
    EXPECT_EQ(40.0f, input->GetMousePosition().x);
}

TEST_F(InputManagerTest, QuitUnloadAndTextState)
{
    // A request to unload does not imply one to quit, but cancelling the quit below withdraws
    // both.
    input->RequestUnload();
    EXPECT_TRUE(input->GetShouldUnload());
    EXPECT_FALSE(input->GetShouldQuit());
    input->RequestQuit();
    EXPECT_TRUE(input->GetShouldQuit());
    input->CancelQuit();
    EXPECT_FALSE(input->GetShouldQuit());
    EXPECT_FALSE(input->GetShouldUnload());

    input->AppendInputString("ab");
    EXPECT_STREQ("ab", input->GetInputString().c_str());
    // Typed text belongs to one frame, so it has to be read before NewFrame empties it.
    input->NewFrame();
    EXPECT_TRUE(input->GetInputString().empty());

    EXPECT_EQ(input, GetInputManager());
    // The accessor checks the class of what is in the slot. A time manager there gives null
    // instead of a wrongly typed pointer.
    SetManagerPtrInContext(kInputManager, time);
    EXPECT_EQ(nullptr, GetInputManager());
}

TEST_F(InputManagerTest, JoystickNamesComeFromThePlatform)
{
    platform.joysticks = {"Pad A", "Pad B"};
    dynamic_array<core::string> names(kMemTempAlloc);
    // The free function asks the platform source that SetUp registered and fills the list in the
    // platform's order.
    GetJoystickNames(names);
    ASSERT_EQ(2u, names.size());
    EXPECT_STREQ("Pad B", names[1].c_str());
}

TEST(GUIEventManager, QueueOperations)
{
    GUIEventManager queue;
    NativeEvent out;
    EXPECT_FALSE(queue.PopEvent(out));
    for (int i = 0; i < 4; ++i)
    {
        NativeEvent event;
        // The argument of Init is the display, so buttons 0 to 3 go to displays 0, 1, 0 and 1. The
        // last event for display 0 is therefore button 2.
        event.Init(i % 2);
        event.button = i;
        queue.QueueEvent(event);
    }
    EXPECT_EQ(4u, queue.GetEventCount());
    ASSERT_NE(nullptr, queue.FindLastEventForDisplay(0));
    EXPECT_EQ(2, queue.FindLastEventForDisplay(0)->button);
    EXPECT_EQ(nullptr, queue.FindLastEventForDisplay(5));
    // Removing index 1 leaves buttons 0, 2 and 3 in order, and an index past the end changes
    // nothing. Popping takes button 0 from the front, which leaves 2 there.
    queue.RemoveEvent(1);
    queue.RemoveEvent(10);
    EXPECT_EQ(3u, queue.GetEventCount());
    EXPECT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(0, out.button);
    EXPECT_EQ(NativeEvent::kIgnore, out.type);
    EXPECT_EQ(2, queue.GetEvent(0).button);
    queue.Clear();
    EXPECT_EQ(0u, queue.GetEventCount());
}

TEST(DefaultCursor, TextureBecomesDefaultAndCurrent)
{
    // The record is process-wide: compare against what it held before.
    SetDefaultCursor(kInstanceIDNone, Vector2f(1, 2));
    ASSERT_NE(nullptr, GetCursorState());
    // This has to be a copy, since the next call works on the same record and a pointer would
    // compare it with itself.
    const CursorState before = *GetCursorState();
    SetDefaultCursor(kInstanceIDNone, Vector2f(5, 6));
    EXPECT_EQ(before.changed, GetCursorState()->changed);
    EXPECT_EQ(before.currentCursor.texture, GetCursorState()->currentCursor.texture);
    EXPECT_EQ(before.currentCursor.hotSpot.x, GetCursorState()->currentCursor.hotSpot.x);

    // A real id replaces both the default and the current cursor and marks the record as changed,
    // whereas the calls without a texture left the current one alone.
    SetDefaultCursor(42, Vector2f(3, 4));
    const CursorState* state = GetCursorState();
    EXPECT_TRUE(state->changed);
    EXPECT_EQ(42, state->defaultCursor.texture);
    EXPECT_EQ(42, state->currentCursor.texture);
    EXPECT_EQ(4.0f, state->currentCursor.hotSpot.y);
    EXPECT_EQ(0, state->currentCursor.cursorMode);
}
