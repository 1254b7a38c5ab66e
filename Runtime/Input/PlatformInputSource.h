#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Vector2f.h"

// The public touch record, copied byte for byte to scripts.
struct Touch
{
    enum Phase
    {
        kBegan = 0,
        kMoved = 1,
        kStationary = 2,
        kEnded = 3,
        kCanceled = 4,
    };
    enum Type
    {
        kDirect = 0,
        kIndirect = 1,
        kStylus = 2,
    };

    SInt32 fingerId = 0;
    // Pixels, origin bottom left.
    Vector2f position = Vector2f(0.0f, 0.0f);
    Vector2f rawPosition = Vector2f(0.0f, 0.0f);
    Vector2f deltaPosition = Vector2f(0.0f, 0.0f);
    float deltaTime = 0.0f;
    SInt32 tapCount = 0;
    SInt32 phase = kBegan;
    SInt32 type = kDirect;
    float pressure = 1.0f;
    float maximumPossiblePressure = 1.0f;
    float radius = 0.0f;
    float radiusVariance = 0.0f;
    float altitudeAngle = 0.0f;
    float azimuthAngle = 0.0f;
};
static_assert(sizeof(Touch) == 68, "the touch record is 68 bytes");
static_assert(offsetof(Touch, position) == 4 && offsetof(Touch, tapCount) == 32 && offsetof(Touch, type) == 40,
              "touch record layout");

// What the input manager asks of the platform: the frame's touches, the
// screen height and the connected controllers. The app shell installs its
// implementation; tests install one they feed directly.
class PlatformInputSource
{
public:
    virtual ~PlatformInputSource() {}
    // All touch records of the frame, whatever their phase.
    virtual int GetTouchCount() const = 0;
    // Touches neither ended nor cancelled whose type is not kIndirect.
    virtual int GetActiveTouchCount() const = 0;
    // False for an index outside the records.
    virtual bool GetTouch(int index, Touch& out) const = 0;
    // Pixels.
    virtual int GetScreenHeight() const = 0;
    // Appends the names of the connected game controllers.
    virtual void GetJoystickNames(dynamic_array<core::string>& names) const { (void)names; }
};

// Null until the platform installs one; the input manager then sees no
// touches and a screen height of 0.
PlatformInputSource* GetPlatformInputSource();
void SetPlatformInputSource(PlatformInputSource* source);
