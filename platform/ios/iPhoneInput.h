#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The shell's input layer: touches, accelerometer, device orientation, the
// multi-touch flag of the game view and the game controllers. Nothing here
// is hardware: tests and the player's command line feed it. Touches and
// orientation are main-thread state; acceleration events are added from the
// motion queue and read under their own lock.

// The 68-byte touch value scripts receive, field for field.
struct iPhoneTouchValue
{
    int32_t fingerId = 0;
    float positionX = 0.0f, positionY = 0.0f;
    float rawPositionX = 0.0f, rawPositionY = 0.0f;
    float deltaX = 0.0f, deltaY = 0.0f;
    float deltaTime = 0.0f;
    int32_t tapCount = 0;
    int32_t phase = 0; // 0 began, 1 moved, 2 stationary, 3 ended, 4 canceled
    int32_t type = 0;  // 2 = stylus
    float pressure = 1.0f;
    float maximumPossiblePressure = 1.0f;
    float radius = 0.0f;
    float radiusVariance = 0.0f;
    float altitudeAngle = 0.0f;
    float azimuthAngle = 0.0f;
};
static_assert(sizeof(iPhoneTouchValue) == 68, "the touch value is 68 bytes");
static_assert(offsetof(iPhoneTouchValue, phase) == 36 && offsetof(iPhoneTouchValue, azimuthAngle) == 64,
              "touch value layout");

// Acceleration in g and the seconds since the previous sample.
struct iPhoneAccelerationEvent
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float deltaTime = 0.0f;
};
static_assert(sizeof(iPhoneAccelerationEvent) == 16, "the acceleration event is 16 bytes");

namespace iPhoneInput
{
constexpr int kMaxTouches = 128;

// Touches. A touch takes the first free record; its finger id is the slot.
// False, with the error "Out of free touches!", when all records are taken.
bool AddTouch(const iPhoneTouchValue& touch);
// Publishes the records added since the last publication as this frame's
// touches (numbered 0 to count - 1) and frees their slots for the next frame.
void PublishTouches();
int GetTouchCount();
// Copies the published record; false when the index has none.
bool GetTouch(int index, iPhoneTouchValue& out);
void ClearTouches();

// Acceleration: the latest value and the events collected this frame.
void SetAcceleration(float x, float y, float z);
void GetAcceleration(float& x, float& y, float& z);
void AddAccelerationEvent(const iPhoneAccelerationEvent& event);
int GetAccelerationEventCount();
// False when the index has no event (the copy happens under the lock).
bool GetAccelerationEvent(int index, iPhoneAccelerationEvent& out);
void ClearAccelerationEvents();

bool GetSensorCompensation();
void SetSensorCompensation(bool compensate);

// 0 unknown, 1 portrait, 2 upside down, 3 landscape left, 4 landscape right,
// 5 face up, 6 face down. Values outside 0..6 are ignored.
int GetDeviceOrientation();
void SetDeviceOrientation(int orientation);

bool IsMultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);

// Connected game controllers (none unless a test or the command line adds
// some).
std::vector<std::string> GetControllerNames();
void SetControllerNames(std::vector<std::string> names);

bool IsTouchPressureSupported();
bool IsStylusTouchSupported();
void SetTouchCapabilities(bool pressure, bool stylus);

// Everything back to the start state (tests).
void Reset();

// Reads the command line's feed: "-device-orientation <0..6>",
// "-multi-touch <0|1>", "-acceleration <x>,<y>,<z>", "-controller <name>..."
// and "-touch <x>,<y>[,<phase>[,<frame>]]..." (published as the first
// frame's touches, or, with a frame number above 1, as that frame's: a
// scripted touch; one value may hold several touches joined by ';'). A
// malformed touch is reported and skipped.
void ApplyCommandLineFeed();
// Adds the command line's touches scheduled for the given frame (numbered
// from 1); the caller publishes them as that frame's touches.
void FeedScheduledTouches(int frame);
} // namespace iPhoneInput
