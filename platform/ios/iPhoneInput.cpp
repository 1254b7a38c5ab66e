#include "platform/ios/iPhoneInput.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/CommandLine.h"

namespace iPhoneInput
{
namespace iPhoneInputDetail
{
struct TouchRecord
{
    iPhoneTouchValue value;
    bool used = false;
};

struct InputState
{
    TouchRecord pending[kMaxTouches];
    std::vector<iPhoneTouchValue> published;
    float acceleration[3] = {0.0f, 0.0f, 0.0f};
    std::mutex accelerationLock;
    std::vector<iPhoneAccelerationEvent> accelerationEvents;
    bool sensorCompensation = true;
    int orientation = 0;
    bool multiTouch = false;
    std::vector<std::string> controllers;
    bool pressureSupported = false;
    bool stylusSupported = false;
    // The command line's touches for later frames, in the order given.
    std::vector<std::pair<int, iPhoneTouchValue>> scheduledTouches;
};

InputState& State()
{
    static InputState state;
    return state;
}
} // namespace iPhoneInputDetail
using iPhoneInputDetail::InputState;
using iPhoneInputDetail::State;
using iPhoneInputDetail::TouchRecord;

bool AddTouch(const iPhoneTouchValue& touch)
{
    InputState& state = State();
    for (int slot = 0; slot < kMaxTouches; ++slot)
    {
        TouchRecord& record = state.pending[slot];
        if (record.used)
            continue;
        record.value = touch;
        record.value.fingerId = slot;
        record.used = true;
        return true;
    }
    ErrorString("Out of free touches!");
    return false;
}

void PublishTouches()
{
    InputState& state = State();
    state.published.clear();
    for (TouchRecord& record : state.pending)
    {
        if (!record.used)
            continue;
        state.published.push_back(record.value);
        record.used = false;
    }
}

int GetTouchCount()
{
    return int(State().published.size());
}

bool GetTouch(int index, iPhoneTouchValue& out)
{
    const std::vector<iPhoneTouchValue>& touches = State().published;
    if (index < 0 || size_t(index) >= touches.size())
        return false;
    out = touches[size_t(index)];
    return true;
}

void ClearTouches()
{
    InputState& state = State();
    state.published.clear();
    for (TouchRecord& record : state.pending)
        record.used = false;
}

void SetAcceleration(float x, float y, float z)
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    state.acceleration[0] = x;
    state.acceleration[1] = y;
    state.acceleration[2] = z;
}

void GetAcceleration(float& x, float& y, float& z)
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    x = state.acceleration[0];
    y = state.acceleration[1];
    z = state.acceleration[2];
}

void AddAccelerationEvent(const iPhoneAccelerationEvent& event)
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    state.accelerationEvents.push_back(event);
    state.acceleration[0] = event.x;
    state.acceleration[1] = event.y;
    state.acceleration[2] = event.z;
}

int GetAccelerationEventCount()
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    return int(state.accelerationEvents.size());
}

bool GetAccelerationEvent(int index, iPhoneAccelerationEvent& out)
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    if (index < 0 || size_t(index) >= state.accelerationEvents.size())
        return false;
    out = state.accelerationEvents[size_t(index)];
    return true;
}

void ClearAccelerationEvents()
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    state.accelerationEvents.clear();
}

bool GetSensorCompensation()
{
    return State().sensorCompensation;
}
void SetSensorCompensation(bool compensate)
{
    State().sensorCompensation = compensate;
}

int GetDeviceOrientation()
{
    return State().orientation;
}
void SetDeviceOrientation(int orientation)
{
    if (orientation >= 0 && orientation <= 6)
        State().orientation = orientation;
}

bool IsMultiTouchEnabled()
{
    return State().multiTouch;
}
void SetMultiTouchEnabled(bool enabled)
{
    State().multiTouch = enabled;
}

std::vector<std::string> GetControllerNames()
{
    return State().controllers;
}
void SetControllerNames(std::vector<std::string> names)
{
    State().controllers = std::move(names);
}

bool IsTouchPressureSupported()
{
    return State().pressureSupported;
}
bool IsStylusTouchSupported()
{
    return State().stylusSupported;
}
void SetTouchCapabilities(bool pressure, bool stylus)
{
    State().pressureSupported = pressure;
    State().stylusSupported = stylus;
}

void FeedScheduledTouches(int frame)
{
    for (const auto& [when, touch] : State().scheduledTouches)
        if (when == frame)
            AddTouch(touch);
}

void Reset()
{
    ClearTouches();
    ClearAccelerationEvents();
    SetAcceleration(0.0f, 0.0f, 0.0f);
    InputState& state = State();
    state.sensorCompensation = true;
    state.orientation = 0;
    state.multiTouch = false;
    state.controllers.clear();
    state.pressureSupported = false;
    state.stylusSupported = false;
    state.scheduledTouches.clear();
}

namespace iPhoneInputDetail
{
void ReportBadFeedValue(const char* option, const core::string& value)
{
    ErrorString(("Ignoring the input feed value -" + core::string(option) + " " + value).c_str());
}
} // namespace iPhoneInputDetail
using iPhoneInputDetail::ReportBadFeedValue;

namespace
{
// "<x>,<y>[,<phase>[,<frame>]]" and nothing more: finite positions, a phase
// from 0 to 4 and a frame from 1 that fits an int.
bool ParseTouchValue(const char* text, iPhoneTouchValue& touch, int& frame)
{
    char* end = nullptr;
    touch.positionX = std::strtof(text, &end);
    if (end == text || *end != ',')
        return false;
    const char* start = end + 1;
    touch.positionY = std::strtof(start, &end);
    if (end == start)
        return false;
    long fields[2] = {0, 1}; // phase, frame
    for (long& field : fields)
    {
        if (*end == 0)
            break;
        if (*end != ',')
            return false;
        start = end + 1;
        errno = 0;
        field = std::strtol(start, &end, 10);
        if (end == start || errno != 0)
            return false;
    }
    if (*end != 0 || fields[0] < 0 || fields[0] > 4 || fields[1] < 1 || fields[1] > INT_MAX ||
        !std::isfinite(touch.positionX) || !std::isfinite(touch.positionY))
        return false;
    touch.phase = int32_t(fields[0]);
    frame = int(fields[1]);
    return true;
}
} // namespace

void ApplyCommandLineFeed()
{
    if (HasCommandLineOption("device-orientation"))
    {
        const core::string value = GetCommandLineOptionValue("device-orientation");
        int orientation = -1;
        if (std::sscanf(value.c_str(), "%d", &orientation) == 1 && orientation >= 0 && orientation <= 6)
            SetDeviceOrientation(orientation);
        else
            ReportBadFeedValue("device-orientation", value);
    }
    if (HasCommandLineOption("multi-touch"))
        SetMultiTouchEnabled(GetCommandLineOptionValue("multi-touch") != "0");
    if (HasCommandLineOption("acceleration"))
    {
        const core::string value = GetCommandLineOptionValue("acceleration");
        float x, y, z;
        if (std::sscanf(value.c_str(), "%f,%f,%f", &x, &y, &z) == 3)
            AddAccelerationEvent(iPhoneAccelerationEvent{x, y, z, 0.0f});
        else
            ReportBadFeedValue("acceleration", value);
    }
    std::vector<std::string> controllers;
    for (const core::string& name : GetCommandLineOptionValues("controller"))
        controllers.emplace_back(name.c_str());
    if (!controllers.empty())
        SetControllerNames(std::move(controllers));
    bool touched = false;
    State().scheduledTouches.clear();
    // A value may hold several touches separated by ';' (one argument for a
    // finger's whole gesture).
    std::vector<std::string> values;
    for (const core::string& argument : GetCommandLineOptionValues("touch"))
    {
        const std::string text(argument.c_str());
        for (size_t start = 0;;)
        {
            const size_t end = text.find(';', start);
            values.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    for (const std::string& text : values)
    {
        const core::string value(text.c_str());
        iPhoneTouchValue touch;
        int frame = 1;
        if (!ParseTouchValue(value.c_str(), touch, frame))
        {
            ReportBadFeedValue("touch", value);
            continue;
        }
        touch.rawPositionX = touch.positionX;
        touch.rawPositionY = touch.positionY;
        if (frame > 1)
            State().scheduledTouches.emplace_back(frame, touch);
        else
            touched = AddTouch(touch) || touched;
    }
    if (touched)
        PublishTouches();
}
} // namespace iPhoneInput
