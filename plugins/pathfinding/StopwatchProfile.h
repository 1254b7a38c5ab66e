#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/ProfileStopwatch.h"

namespace Pathfinding
{
// A named, counting stopwatch. The control value lets two measurements check
// that they timed the same amount of work.
struct StopwatchProfile : System::Object
{
    // The control value before one was given.
    static constexpr int32_t kNoControl = 1 << 30;

    System::String* name = nullptr;
    ProfileStopwatch watch;
    int32_t stopCount = 0;
    int32_t control = kNoControl;

    explicit StopwatchProfile(System::String* name_) : name(name_) {}

    int32_t GetControlValue() const { return control; }
    void Start() { watch.Start(); }
    void Stop();
    void Stop(int32_t controlValue);
    void CheckControl(StopwatchProfile* other);
    System::String* ToString() const;
    void Log() const;
    void ConsoleLog() const;

    static void DefineClass(ro2ded::ClassBuilder<StopwatchProfile>& c);
};

// What the manager reports while graphs are scanned.
struct ScanProgress
{
    float progress = 0.0f;
    System::String* description = nullptr;

    ScanProgress() = default;
    ScanProgress(float progress_, System::String* description_) : progress(progress_), description(description_) {}

    static void DefineClass(ro2ded::ClassBuilder<ScanProgress>& c);
};
} // namespace Pathfinding
