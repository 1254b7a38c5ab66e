/*
 * Attaches hand-filled game controllers, runs an update and reads the resulting joystick keys and
 * axes back from the input manager; names are read straight from the attached controllers. For a
 * controller that reports gravity but no rotation rate, the rate is estimated from how far gravity
 * turned and how much time passed. The tests therefore set the time themselves, except the one
 * that checks the platform's own clock. The attached controllers and the clock are shared state,
 * which the fixture resets around each test.
 */
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "Classes/AppController/Joysticks.h"
#include "Classes/AppController/ShellInputFeeds.h"
#include "Runtime/BaseClasses/tests/BaseClassesTestSupport.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNameMap.h"
#include "Runtime/Input/PlatformInputSource.h"
#include "platform/ios/GCController.h"

namespace
{
// Seconds, as the clock under test reports them. It is global because SetClock is given a plain
// function.
double g_Now = 0.0;
double Now()
{
    return g_Now;
}

class JoysticksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The class registry has to exist before the input manager's class is set up and an object
        // of it is created.
        SetUpBaseClassesRegistry();
        InputManager::InitializeClass();
        input = CreateObject<InputManager>();
        ASSERT_NE(nullptr, input);
        input->Reset();
        // A controller left attached by another test would shift the joystick numbers expected
        // here.
        GCController::Reset();
        g_Now = 0.0;
        Joysticks::SetClock(&Now);
    }
    void TearDown() override
    {
        GCController::Reset();
        // A null clock puts the platform's own time back.
        Joysticks::SetClock(nullptr);
    }
    bool Held(const char* key) const { return input->GetKey(StringToKey(key)); }
    // The order of attaching gives the number. The first controller is joystick 1 in key names and
    // axis calls, but index 0 for GetJoystickName.
    std::shared_ptr<GCController> Attach(bool extended)
    {
        auto c = std::make_shared<GCController>();
        c->vendorName = "Pad";
        // Just one of the two profiles is filled, and it decides whether the name says "extended"
        // or "basic".
        if (extended)
            c->extendedGamepad = GCExtendedGamepad();
        else
            c->gamepad = GCGamepad();
        GCController::Attach(c);
        return c;
    }
    InputManager* input = nullptr;
};

TEST_F(JoysticksTest, WithoutControllersTheAggregatedKeysAreReleased)
{
    // The key is held although no controller is attached. The update has to release it, or it
    // would stay down after the last controller has gone.
    input->SetKeyState(StringToKey("joystick button 14"), true);
    input->NewFrame();
    Joysticks::UpdateJoysticks(*input);
    EXPECT_EQ(Joysticks::GetJoystickCount(), 0);
    EXPECT_FALSE(Held("joystick button 14"));
    // An index with no controller behind it gives this text rather than failing.
    EXPECT_EQ(Joysticks::GetJoystickName(0), "unknown");
}

TEST_F(JoysticksTest, ButtonsAxesAndNames)
{
    auto first = Attach(true), second = Attach(false);
    first->extendedGamepad->buttonA = GCControllerButtonInput{1.0f, true};
    second->gamepad->buttonA = GCControllerButtonInput{1.0f, true};
    first->extendedGamepad->leftThumbstick.y = 1.0f;
    first->extendedGamepad->leftTrigger = GCControllerButtonInput{0.5f, false};
    first->extendedGamepad->buttonX = GCControllerButtonInput{1.0f, true};
    first->motion = GCMotion();
    first->motion->gravity.x = -0.25;
    second->attachedToDevice = true;
    Joysticks::UpdateJoysticks(*input);
    EXPECT_TRUE(Held("joystick 1 button 14"));
    EXPECT_TRUE(Held("joystick 2 button 14"));
    EXPECT_TRUE(Held("joystick button 14"));
    // Only the first controller holds X: one holder is enough for the key without a joystick
    // number.
    EXPECT_TRUE(Held("joystick button 15"));
    EXPECT_FALSE(Held("joystick button 13"));
    // The stick's y of 1 arrives as -1, so the vertical axis is turned over on the way.
    EXPECT_EQ(input->GetJoystickPosition(1, 1), -1.0f);
    EXPECT_EQ(input->GetJoystickPosition(1, 10), 1.0f);
    // The X button and gravity x keep their own axes.
    EXPECT_EQ(input->GetJoystickPosition(1, 15), -0.25f);
    EXPECT_EQ(input->GetJoystickPosition(1, Joysticks::kButtonXAxis), 1.0f);
    // A motion that was only created carries the identity attitude, whose w is 1.
    EXPECT_EQ(input->GetJoystickPosition(1, 27), 1.0f); // attitude w
    EXPECT_EQ(Joysticks::GetJoystickName(0), "[extended,wireless] joystick 1 by Pad");
    EXPECT_EQ(Joysticks::GetJoystickName(1), "[basic,wired] joystick 2 by Pad");
    first->vendorName = "Forwarded Pad";
    // "Forwarded" in the vendor name makes the kind of connection unknown. The new name shows
    // without another update.
    EXPECT_EQ(Joysticks::GetJoystickName(0), "[extended,unknown] joystick 1 by Forwarded Pad");
    // What a script's Input.GetJoystickNames lists, through the shell's feed.
    PlatformInputSource* saved = GetPlatformInputSource();
    InstallShellInputFeeds();
    dynamic_array<core::string> listed(kMemTempAlloc);
    GetJoystickNames(listed);
    // The former source is put back before the assertions, so that a failing one cannot leave the
    // shell's feed installed for other tests.
    SetPlatformInputSource(saved);
    ASSERT_EQ(2u, listed.size());
    EXPECT_STREQ("[extended,unknown] joystick 1 by Forwarded Pad", listed[0].c_str());
    EXPECT_STREQ("[basic,wired] joystick 2 by Pad", listed[1].c_str());

    // A pause press is button 0 for exactly one update.
    first->controllerPausedHandler(*first);
    input->NewFrame();
    // The press shows in the first update after the handler ran. The next update releases the
    // button without any further event from the controller.
    Joysticks::UpdateJoysticks(*input);
    EXPECT_TRUE(Held("joystick 1 button 0"));
    input->NewFrame();
    Joysticks::UpdateJoysticks(*input);
    EXPECT_FALSE(Held("joystick 1 button 0"));
}

TEST_F(JoysticksTest, GravityOnlyRotationRateNeedsTimeToPass)
{
    auto pad = Attach(true);
    pad->motion = GCMotion();
    // Without a reported rate, axes 21 to 23 have to be filled from the estimate.
    pad->motion->hasAttitudeAndRotationRate = false;
    pad->motion->gravity = GCMotion::Vector{0, 0, -1};
    g_Now = 10.0;
    // This update leaves the gravity and the time that the next one compares against.
    Joysticks::UpdateJoysticks(*input);
    // Tilted 30 degrees about x, half a second later.
    pad->motion->gravity = GCMotion::Vector{0, 0.5, -0.8660254};
    g_Now = 10.5;
    Joysticks::UpdateJoysticks(*input);
    const float rateX = input->GetJoystickPosition(1, 21), rateY = input->GetJoystickPosition(1, 22);
    // 30 degrees are 0.5236 radians, and over 0.5 seconds that makes 1.0472 radians per second.
    // The sizes of all three axes are summed because the check is about the amount of turn, not
    // about which axis or sign carries it.
    EXPECT_NEAR(std::abs(rateX) + std::abs(rateY) + std::abs(input->GetJoystickPosition(1, 23)), 1.0471976f, 1e-3f);
    // The clock standing still gives no rate: the last one stays off.
    pad->motion->gravity = GCMotion::Vector{0, 0, -1};
    // The elapsed time is 10.5 - 10.5 = 0, which cannot be divided by, although gravity did turn
    // back by 30 degrees.
    Joysticks::UpdateJoysticks(*input);
    EXPECT_EQ(input->GetJoystickPosition(1, 21), 0.0f);
    EXPECT_EQ(input->GetJoystickPosition(1, 22), 0.0f);
    (void)rateY;
}

TEST_F(JoysticksTest, ShortestArcRotations)
{
    const float down[3] = {0, 0, -1}, same[3] = {0, 0, -2}, up[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
    // Only the direction counts: a vector of length 2 pointing the same way still gives the
    // identity.
    EXPECT_EQ(Joysticks::RotationFromTo(same, down).w, 1.0f);
    // A zero vector has no direction to turn from, and the identity is the answer.
    EXPECT_EQ(Joysticks::RotationFromTo(zero, down).w, 1.0f);
    const Joysticks::Quaternion half = Joysticks::RotationFromTo(up, down);
    EXPECT_EQ(half.z, 1.0f);
    EXPECT_EQ(half.w, 0.0f);
    const float x[3] = {1, 0, 0};
    const Joysticks::Quaternion quarter = Joysticks::RotationFromTo(x, down);
    // For a turn of 90 degrees, w is the cosine of half the angle, cos 45 = 0.7071. The sine of
    // the same size lies on y, the axis at right angles to both directions.
    EXPECT_NEAR(quarter.w, 0.70710677f, 1e-6f);
    EXPECT_NEAR(quarter.y, 0.70710677f, 1e-6f);
}
// The platform's clock counts seconds since 2001-01-01 UTC: the first
// estimate of a gravity-only controller divides its tilt by that whole span
// (the previous time starts at zero), the next by the short step since.
TEST_F(JoysticksTest, TheControllerClockCountsFromThePlatformReferenceDate)
{
    Joysticks::SetClock(nullptr);
    auto pad = Attach(true);
    pad->motion = GCMotion();
    pad->motion->hasAttitudeAndRotationRate = false;
    // Tilted 30 degrees about x from the start attitude.
    pad->motion->gravity = GCMotion::Vector{0, 0.5, -0.8660254};
    // Read before the update, so the clock seen there is slightly later. The margin of a minute
    // below takes up the difference.
    const double unix = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    Joysticks::UpdateJoysticks(*input);
    auto turned = [&]
    {
        return std::abs(input->GetJoystickPosition(1, 21)) + std::abs(input->GetJoystickPosition(1, 22)) +
               std::abs(input->GetJoystickPosition(1, 23));
    };
    // The constant is the number of seconds from 1970-01-01 to 2001-01-01, which turns the system
    // clock's time into the platform's.
    const double span = unix - 978307200.0;
    const float angle = 1.0471976f / 2.0f;
    // A minute either way covers any load; a clock from 1970 would give
    // about three quarters of this.
    EXPECT_GT(turned(), angle / (span + 60.0) * 0.999);
    EXPECT_LT(turned(), angle / (span - 60.0) * 1.001);
    // Back upright: the step since is short (well under a minute).
    pad->motion->gravity = GCMotion::Vector{0, 0, -1};
    Joysticks::UpdateJoysticks(*input);
    // Less than 60 seconds have passed, so the rate must exceed 0.5236 / 60 = 0.0087. Had the
    // first update not stored its time, the divisor would again be the span since 2001 and the
    // rate far smaller.
    EXPECT_GT(turned(), angle / 60.0f);
}
} // namespace
