#pragma once

#include <string>
#include <vector>

class InputManager;

// The connected game controllers as joysticks of the input manager:
// controller i is joystick i + 1, its sticks and pressures are axes and its
// buttons the keys "joystick <j> button <b>"; "joystick button <b>" holds a
// button pressed on any controller. Main thread.
namespace Joysticks
{
constexpr int kButtonCount = 17;
// The X button's value axis: axis 15 is gravity x on controllers with
// motion, so the button keeps an axis of its own.
constexpr int kButtonXAxis = 28;

void InitJoysticks();
int GetJoystickCount();
// "[extended|basic,wired|wireless|unknown] joystick <j> by <vendor>", or
// "unknown" when there is no controller at the index.
std::string GetJoystickName(int index);
void GetJoystickNames(std::vector<std::string>& names);
// Sets the key of joystick 'joystick' and button 'button' and collects the
// button for the aggregated key. The button is below kButtonCount.
void ReportAggregatedJoystickButton(InputManager& input, int joystick, int button, bool pressed);
// Reads every controller into the input manager, then sets the aggregated
// keys; without the framework only the aggregated keys are released.
void UpdateJoysticks(InputManager& input);

struct Quaternion
{
    float x = 0, y = 0, z = 0, w = 1;
};
// The shortest-arc rotation from u to v (normalised); identity for
// near-zero vectors or the same direction, a half turn about z for
// opposite ones.
Quaternion RotationFromTo(const float u[3], const float v[3]);
// The clock of the gravity-only rotation estimate (seconds); the system's
// reference-date clock until a test sets its own. Also forgets the
// previous estimate.
void SetClock(double (*now)());
} // namespace Joysticks
