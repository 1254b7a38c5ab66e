#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ios/CGGeometry.h"
#include "platform/ios/UITouch.h"

class UIView;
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

// Touches. The game view's four touch entry points hand every event here:
// 'touches' are the touches whose state changed, 'allTouches' every touch of
// the event. A touch keeps one of 128 slots (its finger id) from the event
// that claims it until the frame that publishes its end; with all slots
// taken the error "Out of free touches!" is logged and the touch skipped.
// Touches of ignored views never reach a slot; touches that vanish from
// 'allTouches' without ending are canceled.
void ProcessTouchEvent(const UITouchSet& touches, const UITouchSet& allTouches);
// The once-per-frame step: touches that began and ended in the last frame
// end now, untouched ones become stationary, the live ones are published
// (dense, in slot order), the touch frame counter advances and ended slots
// are freed.
void UpdateTouches();
// Frame counter to 1, slots cleared, acceleration events dropped.
void ResetInputState();
void ClearTouchSlots();
// Slots cleared, acceleration events dropped.
void ShutdownInputState();
// Policy 0 ignores the view's touches, 1 reports them in the game view's
// coordinates, anything else in the view's own.
void SetViewTouchProcessing(UIView* view, int policy);
// The game view: the reference for policy 1. Null before the shell has one.
void SetGameView(UIView* view);
// The view the feed's touches land on (its touch entry points receive
// them); null: they go straight to ProcessTouchEvent.
void SetTouchFeedView(UIView* view);
// A view going away is dropped from the view sets and as game or feed view.
void ForgetView(UIView* view);
uint32_t GetTouchFrame();
// Published touches that hold a finger, neither ended nor canceled, and are
// not indirect: the ones that drive the simulated mouse.
int CountMouseSimulatingTouches();
// The screen's size in pixels for touch positions (the screen manager's);
// the main screen's pixel size until the shell installs its own.
void SetScreenPixelSizeSource(CGSize (*source)());
// The system-version flags of touch processing (all true by default) and
// the precise-stylus feature.
void SetSystemVersionFlags(bool atLeast8, bool atLeast9, bool atLeast91);
void SetPreciseStylusEnabled(bool enabled);
void SetForceTouchAvailable(bool available);

// A ready touch record for this frame only (tests): it takes the first free
// slot, which becomes its finger id, is published by the next
// UpdateTouches as it stands and frees its slot there. False, with the
// error "Out of free touches!", when all slots are taken.
bool AddTouch(const iPhoneTouchValue& touch);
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
// Empties the list and puts the current acceleration back to rest: 0, or
// the reading the command line's "-acceleration" holds the device at.
void ClearAccelerationEvents();

// Timestamped samples of the accelerometer (any thread): the list holds
// the samples since the first one after the touch frame counter last
// changed, at most 120; the current acceleration is the last sample, listed
// or not. deltaTime is the time since the previous sample, 0 for the first.
void AddAccelerationEvent(float x, float y, float z, double timestamp);

// Motion sensors over the motion manager. Start makes the manager on first
// use; with the gyroscope feature on it starts gyro and device-motion
// updates at the stored interval, and a manager made by this call starts
// the accelerometer at 1 / frequency when the frequency is positive.
void StartMotionSensors();
void StopGyroAndDeviceMotion();
// Everything stopped and the manager released.
void StopAllMotionSensors();
bool HasMotionManager();
// Clamped to [1/60, 1] seconds, stored, applied when the manager exists.
void SetGyroUpdateInterval(float seconds);
float GetGyroUpdateInterval();
bool IsGyroEnabled();
bool IsGyroAvailable();
void SetGyroscopeFeatureEnabled(bool enabled);
void SetAccelerometerFrequency(int frequency);
// Once per frame before the touches: the gyro and device-motion readings,
// turned to the content orientation while compensating; zero (attitude
// identity) without a manager or samples.
void UpdateMotionSensors();
struct MotionReadings
{
    float rotationRate[3] = {0, 0, 0};
    float rotationRateUnbiased[3] = {0, 0, 0};
    float gravity[3] = {0, 0, 0};
    float userAcceleration[3] = {0, 0, 0};
    float attitude[4] = {0, 0, 0, 1}; // x, y, z, w
};
const MotionReadings& GetMotionReadings();
// The game view's content orientation (1..4) for compensation; 0 (none)
// until the shell installs its own.
void SetContentOrientationSource(int (*source)());
int GetContentOrientation();
// (x, y) turned by the content orientation while compensation is on.
void CompensateXY(float& x, float& y);

// The compass: heading updates (the device has a compass when the feed
// says so; none by default). Status 0 stopped, 1 starting, 2 running, 3
// failed. A heading update turns the raw vector and the headings by the
// content orientation while compensating; accuracy is never written.
struct HeadingRecord
{
    float magneticHeading = 0, trueHeading = 0, headingAccuracy = 0;
    float rawX = 0, rawY = 0, rawZ = 0;
    double timestamp = 0; // seconds since 1970
};
void SetHeadingAvailable(bool available);
bool IsHeadingAvailable();
void SetCompassEnabled(bool enabled);
bool IsCompassEnabled();
int GetHeadingStatus();
const HeadingRecord& GetLastHeading();
// The platform's heading callback (ignored while stopped) and its failure
// callback (both location and heading statuses become 3).
void DidUpdateHeading(float magnetic, float trueHeading, float rawX, float rawY, float rawZ, double timestamp);
void DidFailLocationUpdates();

// Location updates. Status 0 stopped, 1 initializing, 2 running, 3 failed.
// Starting stores the accuracy (metres) and the distance filter and, unless
// running, asks for when-in-use authorization and sets status 1; the first
// fix (the platform's update callback) sets 2. The system-wide switch is off
// unless the feed turns it on.
struct LocationRecord
{
    double timestamp = 0; // seconds since 1970
    float latitude = 0, longitude = 0, altitude = 0;
    float horizontalAccuracy = 0, verticalAccuracy = 0;
};
void SetLocationServicesEnabledByUser(bool enabled);
bool IsLocationServiceEnabledByUser();
void StartLocationService(float desiredAccuracy, float distanceFilter);
void StopLocationService();
int GetLocationStatus();
float GetLocationDesiredAccuracy();
float GetLocationDistanceFilter();
bool WasLocationAuthorizationRequested();
const LocationRecord& GetLastLocation();
void DidUpdateLocation(const LocationRecord& location);

bool GetSensorCompensation();
void SetSensorCompensation(bool compensate);

// 0 unknown, 1 portrait, 2 upside down, 3 landscape left, 4 landscape right,
// 5 face up, 6 face down. Values outside 0..6 are ignored.
int GetDeviceOrientation();
void SetDeviceOrientation(int orientation);

bool IsMultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);

// The vendor names of the connected game controllers (none unless a test
// or the command line attaches some); setting names attaches one basic
// controller per name in place of the connected ones.
std::vector<std::string> GetControllerNames();
void SetControllerNames(std::vector<std::string> names);

// Decided once, on first use: stylus touches on system 9.1 and later when
// the device query (the shell's stylus-capable generations) says so;
// pressure with force touch, else with the stylus. A test may set both.
bool IsTouchPressureSupported();
bool IsStylusTouchSupported();
void SetTouchCapabilities(bool pressure, bool stylus);
void SetStylusCapableDeviceQuery(bool (*query)());

// Everything back to the start state (tests).
void Reset();

// Reads the command line's feed: "-device-orientation <0..6>",
// "-multi-touch <0|1>", "-acceleration <x>,<y>,<z>", "-controller <name>...",
// "-device-motion <rx>,<ry>,<rz>,<qx>,<qy>,<qz>,<qw>" (a gyroscope with
// device motion and its sample: rotation rate and attitude)
// and "-touch <x>,<y>[,<phase>[,<frame>]]..." (touch events in screen
// pixels from the bottom-left, published as the first frame's touches, or,
// with a frame number above 1, as that frame's; one value is one finger's
// gesture, its events joined by ';'). A malformed touch is reported and
// skipped.
void ApplyCommandLineFeed();
// Delivers the command line's touch events scheduled for the given frame
// (numbered from 1); the caller publishes them with UpdateTouches.
void FeedScheduledTouches(int frame);
// Forgets the fed fingers and the touches published for the frame playing: a
// scene loaded in place of the playing one wakes without the gesture of the
// old one's frames.
void DropFedTouches();
} // namespace iPhoneInput
