/*
 * Turns the connected game controllers into key states and axis positions of the input manager.
 * UpdateJoysticks drives it: it clears the collected presses, walks the controllers, reports
 * sticks, buttons, motion and pause, and at the end writes the "any controller" keys from what was
 * collected. One static state holds the collected presses, the cached keys, the pending pause
 * presses and the last attitude estimate, and the pause handler writes to it between updates.
 * Controllers are indexed from 0 here, while the input manager's joysticks count from 1.
 */
#include "Classes/AppController/Joysticks.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNameMap.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/ios/GCController.h"

namespace Joysticks
{
namespace JoysticksDetail
{
double ReferenceDateNow()
{
    // Seconds since 2001-01-01 UTC.
    const double unix = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // 978307200 is the distance in seconds from the Unix epoch to 2001-01-01, 11323 days of 86400
    // seconds. The system clock can be set back, so callers must not rely on growing values.
    return unix - 978307200.0;
}

struct JoystickState
{
    // Guards the key lookup in InitJoysticks, which UpdateJoysticks calls on every update.
    bool initialised = false;
    int aggregatedKeys[kButtonCount] = {};
    bool aggregatedPressed[kButtonCount] = {};
    // Toggled by the pause handler and consumed by the next update; just the first four
    // controllers have a slot.
    bool pausePressed[4] = {};
    Quaternion previousAttitude;
    double previousTime = 0.0;
    // Replaceable through SetClock, so that the rotation estimate can run on chosen times.
    double (*now)() = &ReferenceDateNow;
};

// Built on first use, so the pause handler and the public functions share it without any start-up
// order.
JoystickState& State()
{
    static JoystickState state;
    return state;
}

// Here the joystick number is already counted from 1: the first controller's button 14 is
// "joystick 1 button 14".
int KeyFor(int joystick, int button)
{
    char name[64];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    return StringToKey(name);
}

// The key follows the element's pressed flag, while the axis is 1 for any non-zero value: a
// trigger at 0.2 reads 1 on its axis whether or not it counts as pressed.
void ReportButton(InputManager& input, int index, int button, const GCControllerButtonInput& element, int axis)
{
    ReportAggregatedJoystickButton(input, index + 1, button, element.pressed);
    input.SetJoystickPosition(index + 1, axis, element.value != 0.0f ? 1.0f : 0.0f);
}
// By default a button's axis has the button's own number; button X is the exception and passes its
// axis explicitly.
void ReportButton(InputManager& input, int index, int button, const GCControllerButtonInput& element)
{
    ReportButton(input, index, button, element, button);
}

// Buttons 4 to 7 run clockwise from up.
void ReportDpad(InputManager& input, int index, const GCControllerDirectionPad& dpad)
{
    ReportButton(input, index, 4, dpad.up);
    ReportButton(input, index, 5, dpad.right);
    ReportButton(input, index, 6, dpad.down);
    ReportButton(input, index, 7, dpad.left);
}

// The rotation rate of a gravity-only controller: the attitude change since
// the previous estimate over the time between them.
void EstimateRotation(JoystickState& state, const Quaternion& a, float rate[3])
{
    // The change is inverse(previous) * current, so it is expressed in the previous attitude's
    // frame. The inverse's minus signs are folded into the products below instead of being applied
    // to px, py and pz.
    const Quaternion& q = state.previousAttitude;
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Dividing by the squared length makes this a true inverse even when the stored quaternion is
    // not quite of unit length; the other branch avoids a division by zero.
    const float inv = n > 0.0f ? 1.0f / n : 1.0f;
    const float px = q.x * inv, py = q.y * inv, pz = q.z * inv, pw = q.w * inv;
    const float rw = a.w * pw + a.x * px + a.y * py + a.z * pz;
    const float rx = a.x * pw - a.w * px - a.z * py + a.y * pz;
    const float ry = a.y * pw - a.w * py - a.x * pz + a.z * px;
    const float rz = a.z * pw - a.w * pz - a.y * px + a.x * py;
    const float e1 = std::atan2(2 * (rw * ry + rx * rz), 1 - 2 * (rx * rx + ry * ry));
    // Rounding can push the sine slightly past 1, where asin would give NaN, so it is clamped
    // first.
    const float e2 = std::asin(std::fmax(-1.0f, std::fmin(1.0f, 2 * (rw * rx - ry * rz))));
    const float e3 = std::atan2(2 * (rw * rz + rx * ry), 1 - 2 * (rx * rx + rz * rz));
    const double current = state.now();
    const double step = current - state.previousTime;
    // A clock that stood still or went back gives no rate.
    if (step > 0.0)
    {
        // Angles become radians per second: a change of 0.25 over 0.5 seconds gives 0.5. Without a
        // positive step the caller's rate stays as it was passed in.
        const float scale = float(1.0 / step);
        rate[0] = e1 * scale;
        rate[1] = e2 * scale;
        rate[2] = e3 * scale;
    }
    // Stored even when no rate came out, so the next estimate starts from this attitude and this
    // time.
    state.previousAttitude = a;
    state.previousTime = current;
}

void ReportMotion(InputManager& input, JoystickState& state, int joystick, const GCMotion& motion)
{
    float rate[3] = {float(motion.rotationRate.x), float(motion.rotationRate.y), float(motion.rotationRate.z)};
    Quaternion attitude{float(motion.attitude.x), float(motion.attitude.y), float(motion.attitude.z),
                        float(motion.attitude.w)};
    // The estimate is used just when the controller says outright that it lacks these values; when
    // the flag is absent, the reported ones are taken.
    if (motion.hasAttitudeAndRotationRate.has_value() && !*motion.hasAttitudeAndRotationRate)
    {
        const float g[3] = {float(motion.gravity.x), float(motion.gravity.y), float(motion.gravity.z)};
        const float down[3] = {0.0f, 0.0f, -1.0f};
        // Gravity along (0, 0, -1) gives the identity attitude. Gravity along (0, -1, 0) gives a
        // quarter turn about x, about (0.707, 0, 0, 0.707).
        attitude = RotationFromTo(g, down);
        // Must be zeroed before the estimate, which leaves the rate untouched when the clock has
        // not moved on.
        rate[0] = rate[1] = rate[2] = 0.0f;
        EstimateRotation(state, attitude, rate);
    }
    // The order is the axis layout: gravity on 15 to 17, user acceleration on 18 to 20, rotation
    // rate on 21 to 23 and attitude on 24 to 27.
    const float axes[13] = {float(motion.gravity.x),
                            float(motion.gravity.y),
                            float(motion.gravity.z),
                            float(motion.userAcceleration.x),
                            float(motion.userAcceleration.y),
                            float(motion.userAcceleration.z),
                            rate[0],
                            rate[1],
                            rate[2],
                            attitude.x,
                            attitude.y,
                            attitude.z,
                            attitude.w};
    for (int i = 0; i < 13; ++i)
        input.SetJoystickPosition(joystick, 15 + i, axes[i]);
}
} // namespace JoysticksDetail
using JoysticksDetail::State;

void InitJoysticks()
{
    JoysticksDetail::JoystickState& state = State();
    if (state.initialised)
        return;
    state.initialised = true;
    for (int b = 0; b < kButtonCount; ++b)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "joystick button %d", b);
        state.aggregatedKeys[b] = StringToKey(name);
        state.aggregatedPressed[b] = false;
    }
}

int GetJoystickCount()
{
    return GCController::IsFrameworkAvailable() ? int(GCController::controllers().size()) : 0;
}

std::string GetJoystickName(int index)
{
    // Without the framework the count is 0, so every index ends here before the controller list is
    // touched.
    if (index < 0 || index >= GetJoystickCount())
        return "unknown";
    const GCController& c = *GCController::controllers()[size_t(index)];
    // The vendor name is tested first, so a forwarded controller reads "unknown" even when it is
    // marked as attached.
    const char* connection = c.vendorName.find("Forwarded") != std::string::npos ? "unknown"
                             : c.attachedToDevice                                ? "wired"
                                                                                 : "wireless";
    char name[128];
    // A long vendor name is cut to fit the buffer.
    std::snprintf(name, sizeof(name), "[%s,%s] joystick %d by %s", c.extendedGamepad ? "extended" : "basic", connection,
                  index + 1, c.vendorName.c_str());
    return name;
}

void GetJoystickNames(std::vector<std::string>& names)
{
    names.clear();
    for (int i = 0; i < GetJoystickCount(); ++i)
        names.push_back(GetJoystickName(i));
}

void ReportAggregatedJoystickButton(InputManager& input, int joystick, int button, bool pressed)
{
    // The number indexes aggregatedPressed below, so one out of range is logged and dropped before
    // any key is set.
    if (button < 0 || button >= kButtonCount)
    {
        ErrorString("buttonNum < BTN_COUNT");
        return;
    }
    input.SetKeyState(JoysticksDetail::KeyFor(joystick, button), pressed);
    // Or-ed in, so that a released button on one controller does not undo the same button held on
    // another.
    State().aggregatedPressed[button] |= pressed;
}

void UpdateJoysticks(InputManager& input)
{
    InitJoysticks();
    JoysticksDetail::JoystickState& state = State();
    // The presses are collected afresh on each update; without this a button once held would stay
    // down in the aggregated keys.
    for (bool& pressed : state.aggregatedPressed)
        pressed = false;
    const int count = GetJoystickCount();
    for (int i = 0; i < count; ++i)
    {
        const std::shared_ptr<GCController> controller = GCController::controllers()[size_t(i)];
        const int j = i + 1;
        // Installed once per controller. The handler looks the controller up by address when it is
        // called, so it uses the position held at that moment, not the one at installation.
        if (!controller->controllerPausedHandler)
            controller->controllerPausedHandler = [](GCController& paused)
            {
                const auto& all = GCController::controllers();
                for (size_t k = 0; k < all.size() && k < 4; ++k)
                    if (all[k].get() == &paused)
                        State().pausePressed[k] = !State().pausePressed[k];
            };
        using JoysticksDetail::ReportButton;
        if (const auto& pad = controller->extendedGamepad)
        {
            input.SetJoystickPosition(j, 0, pad->leftThumbstick.x);
            // A stick pushed up has positive y on the platform; the sign is turned, so up is
            // negative on the joystick axis.
            input.SetJoystickPosition(j, 1, -pad->leftThumbstick.y);
            input.SetJoystickPosition(j, 2, pad->rightThumbstick.x);
            input.SetJoystickPosition(j, 3, -pad->rightThumbstick.y);
            JoysticksDetail::ReportDpad(input, i, pad->dpad);
            ReportButton(input, i, 8, pad->leftShoulder);
            ReportButton(input, i, 9, pad->rightShoulder);
            ReportButton(input, i, 10, pad->leftTrigger);
            ReportButton(input, i, 11, pad->rightTrigger);
            ReportButton(input, i, 12, pad->buttonY);
            ReportButton(input, i, 13, pad->buttonB);
            ReportButton(input, i, 14, pad->buttonA);
            ReportButton(input, i, 15, pad->buttonX, kButtonXAxis);
        }
        else if (const auto& basic = controller->gamepad)
        {
            // A basic pad has no sticks, so its d-pad serves as axes 0 and 1 as well as buttons 4
            // to 7.
            input.SetJoystickPosition(j, 0, basic->dpad.x);
            input.SetJoystickPosition(j, 1, -basic->dpad.y);
            JoysticksDetail::ReportDpad(input, i, basic->dpad);
            ReportButton(input, i, 8, basic->leftShoulder);
            ReportButton(input, i, 9, basic->rightShoulder);
            ReportButton(input, i, 12, basic->buttonY);
            ReportButton(input, i, 13, basic->buttonB);
            ReportButton(input, i, 14, basic->buttonA);
            ReportButton(input, i, 15, basic->buttonX, kButtonXAxis);
        }
        if (controller->motion)
            JoysticksDetail::ReportMotion(input, state, j, *controller->motion);
        const bool paused = i < 4 && state.pausePressed[i];
        // Button 0 is the pause button. Clearing the flag right after the report makes a press
        // last one update: the next one reports the key as released.
        ReportAggregatedJoystickButton(input, j, 0, paused);
        if (i < 4)
            state.pausePressed[i] = false;
    }
    // Must follow the loop, when every controller has added its presses. With no controllers all
    // flags are still false, which releases the keys.
    for (int b = 0; b < kButtonCount; ++b)
        input.SetKeyState(state.aggregatedKeys[b], state.aggregatedPressed[b]);
}

Quaternion RotationFromTo(const float u[3], const float v[3])
{
    const float lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const float lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector this short has no usable direction, and dividing by its length would blow up.
    if (lu < 1.1920929e-7f || lv < 1.1920929e-7f)
        return Quaternion();
    const float a[3] = {u[0] / lu, u[1] / lu, u[2] / lu}, b[3] = {v[0] / lv, v[1] / lv, v[2] / lv};
    const float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    if (d >= 0.999999f)
        return Quaternion();
    // Near d = -1 both s and the cross product go to 0, so this case has to leave before the
    // division.
    if (d < -0.999999f)
        return Quaternion{0, 0, 1, 0};
    // With t the angle between the vectors, s is 2 cos(t/2) and the cross product has length sin
    // t. Dividing it by s leaves sin(t/2) along the axis, and s / 2 is the matching w.
    const float s = std::sqrt((d + 1) * 2);
    Quaternion q{(a[1] * b[2] - a[2] * b[1]) / s, (a[2] * b[0] - a[0] * b[2]) / s, (a[0] * b[1] - a[1] * b[0]) / s,
                 s / 2};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q.x /= n;
    q.y /= n;
    q.z /= n;
    q.w /= n;
    return q;
}

void SetClock(double (*now)())
{
    JoysticksDetail::JoystickState& state = State();
    state.now = now != nullptr ? now : &JoysticksDetail::ReferenceDateNow;
    // The old time came from another clock, so a difference across the change would mean nothing.
    state.previousAttitude = Quaternion();
    state.previousTime = 0.0;
}
} // namespace Joysticks
