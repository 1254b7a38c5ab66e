/*
 * Gathers timing and call counts for marked sections and turns them into text tables for the game
 * log. Sections are kept in two separate tables, one found by name and grown on demand, one found
 * by index and sized once by InitializeFastProfile. Start and end calls accumulate into a
 * ProfileEntry, and the report functions only read those totals, so a report can be taken
 * repeatedly. All state is static and shared by every caller, and Reset clears the totals and
 * restarts the clock that the runtime line is measured from.
 */
#include "plugins/pathfinding/SectionProfiler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/GC.h"
#include "plugins/pathfinding/PathMath.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
int64_t ProfilerUtcNowTicks()
{
    // The unit is microseconds despite the name, and SecondsSinceStart divides by 1e6 to match.
    // This is the system clock, so adjusting it while running shifts the reported runtime.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// text left-padded (right-aligned) or right-padded to width; never cut.
std::string ProfilerPad(const std::string& text, size_t width, bool alignRight)
{
    if (text.size() >= width)
        return text;
    const std::string fill(width - text.size(), ' ');
    return alignRight ? fill + text : text + fill;
}

std::string ProfilerNumber(double value, const char* format)
{
    // Output longer than 63 characters is cut by snprintf. The format must consume exactly one
    // double.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Builds the index table from scratch, so calling it again discards earlier fast totals. Tags are
// positions in profileNames, with the two control entries behind them: three names give tags 0 to
// 2 and controls at 3 and 4. A null array leaves just the controls.
void SectionProfiler::InitializeFastProfile(System::ArrayOf<System::String*>* profileNames)
{
    fastProfileNames.clear();
    const int32_t n = profileNames != nullptr ? profileNames->get_Length() : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        // A null name still takes a slot, otherwise the tags after it would shift by one.
        System::String* name = profileNames->Data()[i];
        fastProfileNames.push_back(name != nullptr ? name->ToUtf8() : std::string());
    }
    fastProfileNames.push_back("__Control1__");
    fastProfileNames.push_back("__Control2__");
    fastProfiles.assign(fastProfileNames.size(), ProfileEntry{});
    fastInitialized = true;
}

void SectionProfiler::StartFastProfile(int32_t tag)
{
    // An index outside the table is ignored rather than written past it.
    if (tag >= 0 && tag < FastEntryCount())
        fastProfiles[tag].watch.Start();
}

void SectionProfiler::EndFastProfile(int32_t tag)
{
    if (tag < 0 || tag >= FastEntryCount())
        return;
    // The call is counted here and not at the start, so a section that was started but not yet
    // ended is missing from the call total.
    ++fastProfiles[tag].totalCalls;
    fastProfiles[tag].watch.Stop();
}

// A linear search, which keeps the table in first-start order for the report. The returned pointer
// goes into a vector, so it is valid only until the next tag is added or the table is cleared.
ProfileEntry* SectionProfiler::Named(const std::string& tag)
{
    for (auto& entry : profiles)
    {
        if (entry.first == tag)
            return &entry.second;
    }
    return nullptr;
}

void SectionProfiler::StartProfile(System::String* tag)
{
    const std::string key = tag != nullptr ? tag->ToUtf8() : std::string();
    ProfileEntry* entry = Named(key);
    if (entry == nullptr)
    {
        profiles.emplace_back(key, ProfileEntry{});
        entry = &profiles.back().second;
    }
    // The heap is read before the watch starts, and in EndProfile after it stops, so the cost of
    // the query stays out of the measured time.
    entry->memorySnapshot = System::GC::GetTotalMemory(false);
    entry->watch.Start();
}

void SectionProfiler::EndProfile(System::String* tag)
{
    const std::string key = tag != nullptr ? tag->ToUtf8() : std::string();
    ProfileEntry* entry = Named(key);
    if (entry == nullptr)
    {
        GameLog::LogError(System::String::New(
            "Can only end profiling for a tag which has already been started (tag was " + key + ")"));
        return;
    }
    ++entry->totalCalls;
    entry->watch.Stop();
    // Passing false means no collection is forced. If one happens to run inside the section, the
    // difference is negative and lowers the total.
    entry->totalBytes += System::GC::GetTotalMemory(false) - entry->memorySnapshot;
}

void SectionProfiler::Reset()
{
    // Named entries vanish with their tags, while the fast table keeps its size and names, so tags
    // already handed out stay valid.
    profiles.clear();
    startTime = ProfilerUtcNowTicks();
    if (fastInitialized)
        fastProfiles.assign(fastProfiles.size(), ProfileEntry{});
}

double SectionProfiler::SecondsSinceStart()
{
    return static_cast<double>(ProfilerUtcNowTicks() - startTime) / 1e6;
}

std::string SectionProfiler::FastResultsText()
{
    if (!fastInitialized || fastProfiles.size() < 2)
        return std::string();
    // The first calibration entry timed 1000 empty start/end pairs.
    const double overhead = fastProfiles[fastProfiles.size() - 2].watch.ElapsedMilliseconds() / 1000.0;
    std::string text = "============================\n\t\t\t\tProfile results:\n============================\n";
    text += "Name\t\t|\tTotal Time\t|\tTotal Calls\t|\tAvg/Call\t";
    for (size_t i = 0; i < fastProfiles.size(); ++i)
    {
        const ProfileEntry& entry = fastProfiles[i];
        if (entry.totalCalls < 1)
            continue;
        const double raw = entry.watch.ElapsedMilliseconds();
        // Removes the cost of the profiling calls themselves. If the control entry shows 2 ms,
        // overhead is 0.002 ms per pair, so 500 calls with 10 ms raw give 9 ms corrected and 0.018
        // ms per call.
        const double corrected = raw - overhead * entry.totalCalls;
        text += "\n" + ProfilerPad(fastProfileNames[i], 10, true) + "|   " +
                ProfilerPad(ProfilerNumber(corrected, "%.1f"), 10, true) +
                ProfilerPad(ProfilerNumber(raw, "%.1f"), 10, true) + "|   " +
                ProfilerPad(std::to_string(entry.totalCalls), 10, true) + "|   " +
                ProfilerPad(ProfilerNumber(corrected / entry.totalCalls, "%.3f"), 10, true);
    }
    text += "\n\n============================\n\t\tTotal runtime: " + ProfilerNumber(SecondsSinceStart(), "%.3f") +
            " seconds\n============================";
    return text;
}

std::string SectionProfiler::ResultsText()
{
    // The name column fits the longest tag and is at least five wide. Tags skipped below for
    // having no finished call still count towards it.
    size_t width = 5;
    for (const auto& entry : profiles)
        width = std::max(width, entry.first.size());
    std::string text = "============================\n\t\t\t\tProfile results:\n============================\n";
    text += ProfilerPad("Name", width, false) + " | " + ProfilerPad("Total Time\t", 20, false) + " | " +
            ProfilerPad("Total Calls", 20, false) + " | " + ProfilerPad("Avg/Call", 20, false);
    for (const auto& [tag, entry] : profiles)
    {
        if (entry.totalCalls <= 0)
            continue;
        const double ms = entry.watch.ElapsedMilliseconds();
        text += "\n" + ProfilerPad(tag, width, false) + " | " + ProfilerPad(ProfilerNumber(ms, "%.1f"), 20, false) +
                " | " + ProfilerPad(std::to_string(entry.totalCalls), 20, false) + " | " +
                ProfilerPad(ProfilerNumber(ms / entry.totalCalls, "%.3f"), 20, false) +
                ProfilerPad(PathMath::FormatBytes(
                                static_cast<int32_t>(std::clamp<int64_t>(entry.totalBytes, INT32_MIN, INT32_MAX)))
                                ->ToUtf8(),
                            10, true);
    }
    text += "\n\n============================\n\t\tTotal runtime: " + ProfilerNumber(SecondsSinceStart(), "%.3f") +
            " seconds\n============================";
    return text;
}

void SectionProfiler::PrintFastResults()
{
    if (!fastInitialized)
        return;
    GameLog::Log(System::String::New(FastResultsText()));
}

void SectionProfiler::PrintResults()
{
    GameLog::Log(System::String::New(ResultsText()));
}

void SectionProfiler::DefineClass(ro2ded::ClassBuilder<SectionProfiler>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "SectionProfiler")
        .Method("InitializeFastProfile", &InitializeFastProfile)
        .Method("StartFastProfile", &StartFastProfile)
        .Method("EndFastProfile", &EndFastProfile)
        .Method("EndEngineSample", &EndEngineSample)
        .Method("StartProfile", &StartProfile)
        .Method("EndProfile", &EndProfile)
        .Method("Reset", &Reset)
        .Method("PrintFastResults", &PrintFastResults)
        .Method("PrintResults", &PrintResults);
}
} // namespace Pathfinding
