// The compass half of the shell's location services: heading status and the
// last heading, fed by the platform's heading callbacks.

#include <cmath>

#include "platform/ios/iPhoneInput.h"

namespace iPhoneInput
{
namespace iPhoneLocationDetail
{
struct LocationState
{
    bool headingAvailable = false;
    int headingStatus = 0;
    int locationStatus = 0;
    HeadingRecord heading;
    int (*contentOrientation)() = nullptr;
};

LocationState& Location()
{
    static LocationState* state = new LocationState();
    return *state;
}

int ContentOrientationForHeading();
} // namespace iPhoneLocationDetail
using iPhoneLocationDetail::Location;

void SetHeadingAvailable(bool available)
{
    Location().headingAvailable = available;
}

void SetCompassEnabled(bool enabled)
{
    iPhoneLocationDetail::LocationState& state = Location();
    if (enabled)
    {
        if (state.headingStatus != 2 && state.headingAvailable)
            state.headingStatus = 1;
    }
    else if (state.headingStatus != 0)
        state.headingStatus = 0;
}

bool IsCompassEnabled()
{
    return Location().headingStatus == 2;
}

int GetHeadingStatus()
{
    return Location().headingStatus;
}

const HeadingRecord& GetLastHeading()
{
    return Location().heading;
}

void DidUpdateHeading(float magnetic, float trueHeading, float rawX, float rawY, float rawZ, double timestamp)
{
    iPhoneLocationDetail::LocationState& state = Location();
    if (state.headingStatus == 0)
        return;
    state.headingStatus = 2;
    HeadingRecord& h = state.heading;
    CompensateXY(rawX, rawY);
    h.rawX = rawX;
    h.rawY = rawY;
    h.rawZ = rawZ;
    float turn = 0.0f;
    if (GetSensorCompensation())
        switch (iPhoneLocationDetail::ContentOrientationForHeading())
        {
        case 2:
            turn = -180.0f;
            break;
        case 3:
            turn = -270.0f;
            break;
        case 4:
            turn = -90.0f;
            break;
        default:
            break;
        }
    h.magneticHeading = std::fmod(magnetic + 360.0f + turn, 360.0f);
    h.trueHeading = std::fmod(trueHeading + 360.0f + turn, 360.0f);
    h.timestamp = timestamp;
}

void DidFailLocationUpdates()
{
    Location().headingStatus = 3;
    Location().locationStatus = 3;
}

namespace iPhoneInputDetail
{
void ResetLocationState()
{
    Location() = iPhoneLocationDetail::LocationState();
}
} // namespace iPhoneInputDetail
} // namespace iPhoneInput
