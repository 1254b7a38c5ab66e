// The native side of "DazazEngine.Time": the clocks and tunables of the time
// manager; the double-precision clocks reach scripts as floats.

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Input/TimeManager.h"

namespace TimeBindingsDetail
{
// Scripts run only once the global managers exist; before that (or after
// they are gone) the calls read zeros and change nothing.
// The accessor is a template argument, so that the manager's inline getters
// are inlined here instead of called through a member pointer.
template <auto getter> auto Read()
{
    // The manager is looked up on each call rather than kept, so one created or destroyed between
    // two script calls is noticed. The pointer is to const, so a getter passed here must be a
    // const member function.
    const TimeManager* time = GetTimeManager();
    using R = decltype((time->*getter)());
    // R() value-initialises, which gives 0.0 for a double, 0 for an int and false for a bool. That
    // makes one template serve getters of different result types.
    return time != nullptr ? (time->*getter)() : R();
}
// Writes through the given setter and passes the value on unaltered; this layer applies no range
// of its own. Without a manager the value is dropped, not stored for later, so a following read
// still gives zero.
template <auto setter, typename V> void Write(V value)
{
    if (TimeManager* time = GetTimeManager())
        (time->*setter)(value);
}

float GetTime()
{
    // A float carries 24 significant bits, so the clock gets coarser as it grows. From 131072
    // seconds (about 36 hours) neighbouring floats lie 1/64 s apart, roughly one frame at 60
    // frames a second. Differences between late readings are therefore rough, and the narrowing
    // belongs here, at the last step.
    return float(Read<&TimeManager::GetCurTime>());
}
float GetTimeSinceLevelLoad()
{
    return float(Read<&TimeManager::GetTimeSinceLevelLoad>());
}
float GetDeltaTime()
{
    return Read<&TimeManager::GetDeltaTime>();
}
float GetFixedTime()
{
    return float(Read<&TimeManager::GetFixedTime>());
}
float GetUnscaledTime()
{
    return float(Read<&TimeManager::GetUnscaledTime>());
}
float GetFixedUnscaledTime()
{
    return float(Read<&TimeManager::GetFixedUnscaledTime>());
}
float GetUnscaledDeltaTime()
{
    return Read<&TimeManager::GetUnscaledDeltaTime>();
}
float GetFixedUnscaledDeltaTime()
{
    return Read<&TimeManager::GetFixedUnscaledDeltaTime>();
}
float GetFixedDeltaTime()
{
    // Reads 0 while there is no manager, so a caller that divides by the step has to allow for
    // zero.
    return Read<&TimeManager::GetFixedDeltaTime>();
}
void SetFixedDeltaTime(float value)
{
    Write<&TimeManager::SetFixedDeltaTime>(value);
}
float GetMaximumDeltaTime()
{
    return Read<&TimeManager::GetMaximumDeltaTime>();
}
void SetMaximumDeltaTime(float value)
{
    Write<&TimeManager::SetMaximumDeltaTime>(value);
}
float GetSmoothDeltaTime()
{
    return Read<&TimeManager::GetSmoothDeltaTime>();
}
float GetMaximumParticleDeltaTime()
{
    return Read<&TimeManager::GetMaximumParticleDeltaTime>();
}
void SetMaximumParticleDeltaTime(float value)
{
    Write<&TimeManager::SetMaximumParticleDeltaTime>(value);
}
float GetTimeScale()
{
    // Without a manager this gives 0, not the neutral 1, and so looks the same to the script as a
    // scale that was set to zero.
    return Read<&TimeManager::GetTimeScale>();
}
void SetTimeScale(float value)
{
    Write<&TimeManager::SetTimeScale>(value);
}
int GetFrameCount()
{
    return Read<&TimeManager::GetFrameCount>();
}
int GetRenderedFrameCount()
{
    return Read<&TimeManager::GetRenderedFrameCount>();
}
float GetRealtimeSinceStartup()
{
    // Narrowed to float like the other clocks, with the same loss of resolution in long sessions.
    return float(Read<&TimeManager::GetRealtimeSinceStartup>());
}
int GetCaptureFramerate()
{
    return Read<&TimeManager::GetCaptureFramerate>();
}
void SetCaptureFramerate(int value)
{
    Write<&TimeManager::SetCaptureFramerate>(value);
}
bool GetInFixedTimeStep()
{
    return Read<&TimeManager::IsInFixedTimeStep>();
}

// Each entry ties a managed accessor name to the function that serves it. The names are plain
// strings that the compiler cannot check against the managed class, so a renamed accessor has to
// be changed here too. A property without a set_ entry has no native setter in this table.
const ScriptingInternalCall kTimeCalls[] = {
    CORE_BINDING("DazazEngine.Time::get_time", GetTime),
    CORE_BINDING("DazazEngine.Time::get_timeSinceLevelLoad", GetTimeSinceLevelLoad),
    CORE_BINDING("DazazEngine.Time::get_deltaTime", GetDeltaTime),
    CORE_BINDING("DazazEngine.Time::get_fixedTime", GetFixedTime),
    CORE_BINDING("DazazEngine.Time::get_unscaledTime", GetUnscaledTime),
    CORE_BINDING("DazazEngine.Time::get_fixedUnscaledTime", GetFixedUnscaledTime),
    CORE_BINDING("DazazEngine.Time::get_unscaledDeltaTime", GetUnscaledDeltaTime),
    CORE_BINDING("DazazEngine.Time::get_fixedUnscaledDeltaTime", GetFixedUnscaledDeltaTime),
    CORE_BINDING("DazazEngine.Time::get_fixedDeltaTime", GetFixedDeltaTime),
    CORE_BINDING("DazazEngine.Time::set_fixedDeltaTime", SetFixedDeltaTime),
    CORE_BINDING("DazazEngine.Time::get_maximumDeltaTime", GetMaximumDeltaTime),
    CORE_BINDING("DazazEngine.Time::set_maximumDeltaTime", SetMaximumDeltaTime),
    CORE_BINDING("DazazEngine.Time::get_smoothDeltaTime", GetSmoothDeltaTime),
    CORE_BINDING("DazazEngine.Time::get_maximumParticleDeltaTime", GetMaximumParticleDeltaTime),
    CORE_BINDING("DazazEngine.Time::set_maximumParticleDeltaTime", SetMaximumParticleDeltaTime),
    CORE_BINDING("DazazEngine.Time::get_timeScale", GetTimeScale),
    CORE_BINDING("DazazEngine.Time::set_timeScale", SetTimeScale),
    CORE_BINDING("DazazEngine.Time::get_frameCount", GetFrameCount),
    CORE_BINDING("DazazEngine.Time::get_renderedFrameCount", GetRenderedFrameCount),
    CORE_BINDING("DazazEngine.Time::get_realtimeSinceStartup", GetRealtimeSinceStartup),
    CORE_BINDING("DazazEngine.Time::get_captureFramerate", GetCaptureFramerate),
    CORE_BINDING("DazazEngine.Time::set_captureFramerate", SetCaptureFramerate),
    CORE_BINDING("DazazEngine.Time::get_inFixedTimeStep", GetInFixedTimeStep),
};
// Must stay below kTimeCalls: objects of one translation unit are initialised in the order of
// their definition, and this one is given the table.
const InternalCallGroup kTimeGroup("DazazEngine.Time", kTimeCalls);
} // namespace TimeBindingsDetail
