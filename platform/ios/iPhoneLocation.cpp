// The shell's location services: location and heading statuses, the last
// fix and the last heading, fed by the platform's callbacks.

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
    bool enabledByUser = false;
    bool authorizationRequested = false;
    // The system's kilometre accuracy until a start stores its own.
    float desiredAccuracy = 1000.0f;
    float distanceFilter = 500.0f;
    LocationRecord location;
    HeadingRecord heading;
    int (*contentOrientation)() = nullptr;
};

// Allocated once on first use and never deleted, so the state stays valid for callers that run
// during static destruction.
LocationState& Location()
{
    static LocationState* state = new LocationState();
    return *state;
}

// Defined beside the motion state, which holds the installed orientation source.
int ContentOrientationForHeading();
} // namespace iPhoneLocationDetail
using iPhoneLocationDetail::Location;

void SetHeadingAvailable(bool available)
{
    Location().headingAvailable = available;
}

bool IsHeadingAvailable()
{
    return Location().headingAvailable;
}

// Enabling moves stopped or failed to starting, but only with a compass present; an already
// running compass stays at 2. Disabling returns even a failed status to 0 and keeps the last
// heading.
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

// Still false while starting: only a delivered heading sets status 2.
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
    // Checks the compensation switch itself, so the raw vector needs no test here; z is the turn's
    // axis and stays as it came.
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
    // Adding 360 keeps the operand positive, because fmod keeps the sign of its first argument. A
    // heading of 10 in orientation 4 gives 10 + 360 - 90 = 280, where fmod(-80, 360) would give
    // -80; in orientation 3 it gives 100.
    h.magneticHeading = std::fmod(magnetic + 360.0f + turn, 360.0f);
    h.trueHeading = std::fmod(trueHeading + 360.0f + turn, 360.0f);
    h.timestamp = timestamp;
}

void SetLocationServicesEnabledByUser(bool enabled)
{
    Location().enabledByUser = enabled;
}

bool IsLocationServiceEnabledByUser()
{
    return Location().enabledByUser;
}

void StartLocationService(float desiredAccuracy, float distanceFilter)
{
    iPhoneLocationDetail::LocationState& state = Location();
    state.desiredAccuracy = desiredAccuracy;
    state.distanceFilter = distanceFilter;
    // A running service takes the new accuracy and filter without dropping back to initializing;
    // stopped and failed ones go to 1 and wait for a fix.
    if (state.locationStatus == 2)
        return;
    state.authorizationRequested = true;
    state.locationStatus = 1;
}

// Only the status changes: the last fix, the accuracy settings and the authorization flag outlive
// a stop.
void StopLocationService()
{
    if (Location().locationStatus != 0)
        Location().locationStatus = 0;
}

int GetLocationStatus()
{
    return Location().locationStatus;
}

float GetLocationDesiredAccuracy()
{
    return Location().desiredAccuracy;
}

float GetLocationDistanceFilter()
{
    return Location().distanceFilter;
}

bool WasLocationAuthorizationRequested()
{
    return Location().authorizationRequested;
}

const LocationRecord& GetLastLocation()
{
    return Location().location;
}

// Updates arrive only while the service is started (the platform delivers
// none once stopped).
void DidUpdateLocation(const LocationRecord& location)
{
    iPhoneLocationDetail::LocationState& state = Location();
    if (state.locationStatus == 0)
        return;
    // Any status but stopped gets here, so a fix also brings a failed service back to running.
    state.locationStatus = 2;
    state.location = location;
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
    // Assigned in place, so references handed out by GetLastHeading and GetLastLocation stay valid
    // and read the defaults afterwards.
    Location() = iPhoneLocationDetail::LocationState();
}
} // namespace iPhoneInputDetail
} // namespace iPhoneInput
