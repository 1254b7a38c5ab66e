/*
 * Counts and times repeated runs of some work and reports the total and the average. Start and
 * Stop drive the shared watch, and each Stop adds one to the count that ToString divides by. A
 * control number can be passed to Stop; a different number on a later Stop, or in another profile
 * given to CheckControl, raises a managed exception.
 */
#include "plugins/pathfinding/StopwatchProfile.h"

#include <cstdio>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// Raises a managed System::Exception and does not return, so callers need no code after it.
[[noreturn]] void RaiseProfileError(const std::string& message)
{
    ro2ded::Raise(ro2ded::New<System::Exception>(System::String::New(message)));
}

// A profile without a name is printed with an empty one.
std::string ProfileName(const StopwatchProfile* profile)
{
    return profile->name != nullptr ? profile->name->ToUtf8() : std::string();
}

void StopwatchProfile::Stop()
{
    ++stopCount;
    watch.Stop();
}

// The count and the watch are updated before the check, so a mismatch still leaves the watch
// stopped and the run counted.
void StopwatchProfile::Stop(int32_t controlValue)
{
    ++stopCount;
    watch.Stop();
    // The first number given becomes the reference for later runs.
    if (control == kNoControl)
        control = controlValue;
    else if (control != controlValue)
        RaiseProfileError("Control numbers do not match: " + std::to_string(control) +
                          " != " + std::to_string(controlValue));
}

// Two profiles that were never given a number compare equal and pass.
void StopwatchProfile::CheckControl(StopwatchProfile* other)
{
    if (ro2ded::NullCheck(other)->control != control)
        RaiseProfileError("Control numbers do not match (" + ProfileName(this) + " " + ProfileName(other) +
                          "): " + std::to_string(control) + " != " + std::to_string(other->control));
}

// Four stops and 10 ms in total give " #4 10.0 ms (avg 2.5000 ms)" after the name. With no stops
// the division is by a floating-point zero, so the average prints as nan or inf.
System::String* StopwatchProfile::ToString() const
{
    const double total = watch.ElapsedMilliseconds();
    char text[256];
    std::snprintf(text, sizeof text, " #%d %.1f ms (avg %.4f ms)", stopCount, total,
                  total / static_cast<double>(stopCount));
    // The name is joined outside the fixed buffer, so its length cannot cut the figures short.
    return System::String::New(ProfileName(this) + text);
}

void StopwatchProfile::Log() const
{
    GameLog::Log(ToString());
}

void StopwatchProfile::ConsoleLog() const
{
    std::printf("%s\n", ToString()->ToUtf8().c_str());
    // Flushed so that the line shows at once even when output is buffered.
    std::fflush(stdout);
}

// Opaque to the runtime: only the profile's own members read it.
void ProfileStopwatch::DefineClass(ro2ded::ClassBuilder<ProfileStopwatch>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ProfileStopwatch");
}

// Stop has two overloads, so each registration needs a cast to pick one.
void StopwatchProfile::DefineClass(ro2ded::ClassBuilder<StopwatchProfile>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "StopwatchProfile")
        .Field("name", &StopwatchProfile::name, ro2ded::kFieldPrivate)
        .Field("watch", &StopwatchProfile::watch, ro2ded::kFieldPrivate)
        .Field("stopCount", &StopwatchProfile::stopCount, ro2ded::kFieldPrivate)
        .Field("control", &StopwatchProfile::control, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Method("GetControlValue", &StopwatchProfile::GetControlValue)
        .Method("Start", &StopwatchProfile::Start)
        .Method("Stop", static_cast<void (StopwatchProfile::*)()>(&StopwatchProfile::Stop))
        .Method("Stop", static_cast<void (StopwatchProfile::*)(int32_t)>(&StopwatchProfile::Stop))
        .Method("CheckControl", &StopwatchProfile::CheckControl)
        .Method("ToString", &StopwatchProfile::ToString)
        .Method("Log", &StopwatchProfile::Log)
        .Method("ConsoleLog", &StopwatchProfile::ConsoleLog);
}

void ScanProgress::DefineClass(ro2ded::ClassBuilder<ScanProgress>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ScanProgress")
        .Field("progress", &ScanProgress::progress, ro2ded::kFieldPublic)
        .Field("description", &ScanProgress::description, ro2ded::kFieldPublic)
        .Constructor<float, System::String*>();
}
} // namespace Pathfinding
