#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/ProfileStopwatch.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// Wall-clock microseconds since the epoch.
int64_t ProfilerUtcNowTicks();

// One timed section.
struct ProfileEntry
{
    ProfileStopwatch watch;
    int32_t totalCalls = 0;
    int64_t memorySnapshot = 0;
    int64_t totalBytes = 0;
};

// Development-time profiler of the library: sections by name (with managed
// heap growth) or by a small index (cheap enough for inner loops). Callers
// compile their calls in only where ProfileAstar is defined. Not thread-safe.
struct SectionProfiler
{
    static void InitializeFastProfile(System::ArrayOf<System::String*>* profileNames);
    static void StartFastProfile(int32_t tag);
    static void EndFastProfile(int32_t tag);
    static void EndEngineSample() {}
    static void StartProfile(System::String* tag);
    static void EndProfile(System::String* tag);
    static void Reset();
    static void PrintFastResults();
    static void PrintResults();

    // The report texts, as the two printers log them.
    static std::string FastResultsText();
    static std::string ResultsText();
    static int32_t FastEntryCount() { return static_cast<int32_t>(fastProfiles.size()); }

    static void DefineClass(ro2ded::ClassBuilder<SectionProfiler>& c);

private:
    static ProfileEntry* Named(const std::string& tag);
    static double SecondsSinceStart();

    // In the order the tags were first started.
    static inline std::vector<std::pair<std::string, ProfileEntry>> profiles;
    // Runtime is reported from start-up, so a report before any section has
    // run still measures from when the profiler came to be.
    static inline int64_t startTime = ProfilerUtcNowTicks();
    static inline std::vector<ProfileEntry> fastProfiles;
    static inline std::vector<std::string> fastProfileNames;
    static inline bool fastInitialized = false;
};
} // namespace Pathfinding
