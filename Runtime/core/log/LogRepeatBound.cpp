#include "Runtime/core/log/LogRepeatBound.h"
#include "Runtime/core/log/ConsoleBounds.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace
{
// Enough of the text to name it in the count line.
constexpr size_t kSampleBytes = 160;

struct RepeatEntry
{
    uint64_t hash;
    int logType;
    bool used;
    double windowStart;
    int shown;
    // Lines of the text the console did not print, not yet told.
    int heldBack;
    // Whether the console printed the text in the flood that goes on, and
    // whether the current window kept a line of it off the console (a sweep
    // may have told the count already).
    bool printed;
    bool heldInWindow;
    char sample[kSampleBytes];
};

struct PendingReport
{
    int logType;
    int heldBack;
    char sample[kSampleBytes];
};

std::mutex gRepeatLock;
RepeatEntry gEntries[kLogRepeatTrackedTexts];
std::atomic<LogRepeatClock> gClock{nullptr};
// When the texts are next looked through for windows that are over: a flood
// that stopped is told without waiting for its text to come again.
double gNextSweep = 0.0;
// Reports taken by one sweep; the rest wait for the next.
constexpr int kReportsPerSweep = 8;

double DefaultClock()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Now()
{
    LogRepeatClock clock = gClock.load(std::memory_order_relaxed);
    return clock != nullptr ? clock() : DefaultClock();
}

uint64_t HashText(std::string_view text)
{
    // FNV-1a: cheap, and a collision only merges two texts' counts.
    uint64_t hash = 1469598103934665603ull;
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

bool WindowOver(const RepeatEntry& entry, double now)
{
    // A clock that went back (a new run of the virtual one) ends the window too.
    return now >= entry.windowStart + kLogRepeatWindowSeconds || now < entry.windowStart;
}

void KeepSample(RepeatEntry& entry, std::string_view message)
{
    const size_t bytes = message.size() < kSampleBytes - 1 ? message.size() : kSampleBytes - 1;
    memcpy(entry.sample, message.data(), bytes);
    entry.sample[bytes] = '\0';
}

void TakeReport(RepeatEntry& entry, PendingReport& into, bool& has)
{
    has = entry.heldBack > 0;
    if (!has)
        return;
    into.logType = entry.logType;
    into.heldBack = entry.heldBack;
    memcpy(into.sample, entry.sample, kSampleBytes);
    entry.heldBack = 0;
}
} // namespace

void SetLogRepeatClock(LogRepeatClock clock)
{
    gClock.store(clock, std::memory_order_relaxed);
}

namespace
{
// What the bound does with one line: deliver it, deliver it to the log
// callbacks alone (with or without its stack walk), or hold it back.
enum class RepeatOutcome
{
    kDeliver,
    kOffConsole,
    kUntraced,
    kHoldBack,
};

// The bound over the texts by key. With everyToCallbacks nothing is held
// back (past the window's first few a line goes to the log callbacks alone,
// untraced), and the count line names the last text.
RepeatOutcome CheckRepeat(std::string_view key, std::string_view message, int logType, LogRepeatReport report,
                          bool onceOnConsole, bool everyToCallbacks)
{
    const uint64_t hash = HashText(key);
    PendingReport pending[kReportsPerSweep + 1];
    int pendingCount = 0;
    RepeatOutcome verdict = RepeatOutcome::kDeliver;
    {
        std::lock_guard<std::mutex> lock(gRepeatLock);
        const double now = Now();
        if (now >= gNextSweep || now < gNextSweep - kLogRepeatWindowSeconds)
        {
            gNextSweep = now + kLogRepeatWindowSeconds;
            for (RepeatEntry& entry : gEntries)
            {
                if (pendingCount == kReportsPerSweep)
                    break;
                bool has = false;
                if (entry.used && entry.hash != hash && WindowOver(entry, now))
                    TakeReport(entry, pending[pendingCount], has);
                if (has)
                    ++pendingCount;
            }
        }
        RepeatEntry* found = nullptr;
        RepeatEntry* free = nullptr;
        for (RepeatEntry& entry : gEntries)
        {
            if (entry.used && entry.hash == hash && entry.logType == logType)
            {
                found = &entry;
                break;
            }
            // A text whose window is over and held nothing back can give up its place.
            if (free == nullptr && (!entry.used || (entry.heldBack == 0 && WindowOver(entry, now))))
                free = &entry;
        }
        if (found == nullptr && free != nullptr)
        {
            found = free;
            found->used = true;
            found->hash = hash;
            found->logType = logType;
            found->windowStart = now;
            found->shown = 0;
            found->heldBack = 0;
            found->printed = false;
            found->heldInWindow = false;
        }
        else if (found != nullptr && WindowOver(*found, now))
        {
            bool has = false;
            TakeReport(*found, pending[pendingCount], has);
            if (has)
                ++pendingCount;
            // A flood that went on through the window that ended stays off the
            // console; after a window without the text it is news again.
            const bool floodGoesOn = found->heldInWindow && now >= found->windowStart &&
                                     now < found->windowStart + 2 * kLogRepeatWindowSeconds;
            if (!floodGoesOn)
                found->printed = false;
            found->windowStart = now;
            found->shown = 0;
            found->heldInWindow = false;
        }
        if (found == nullptr)
        {
            // Nothing to follow it with: delivered unbounded.
        }
        else if (found->shown < kLogRepeatShownPerWindow)
        {
            ++found->shown;
            if (found->shown == 1 || everyToCallbacks)
                KeepSample(*found, message);
            if (onceOnConsole && found->printed)
            {
                verdict = RepeatOutcome::kOffConsole;
                ++found->heldBack;
                found->heldInWindow = true;
            }
            found->printed = true;
        }
        else
        {
            ++found->heldBack;
            found->heldInWindow = true;
            verdict = RepeatOutcome::kHoldBack;
            if (everyToCallbacks)
            {
                KeepSample(*found, message);
                verdict = RepeatOutcome::kUntraced;
            }
        }
    }
    for (int i = 0; i < pendingCount && report != nullptr; ++i)
        report(pending[i].sample, pending[i].logType, pending[i].heldBack);
    return verdict;
}

LogRepeatVerdict VerdictOf(RepeatOutcome outcome)
{
    switch (outcome)
    {
    case RepeatOutcome::kDeliver:
        return LogRepeatVerdict::kDeliver;
    case RepeatOutcome::kOffConsole:
        return LogRepeatVerdict::kDeliverOffConsole;
    default:
        return LogRepeatVerdict::kDeliverUntraced;
    }
}
} // namespace

bool LogRepeatAllows(std::string_view message, int logType, LogRepeatReport report)
{
    return CheckRepeat(message, message, logType, report, false, false) != RepeatOutcome::kHoldBack;
}

LogRepeatVerdict LogRepeatCheck(std::string_view message, int logType, LogRepeatReport report, bool onceOnConsole)
{
    return VerdictOf(CheckRepeat(message, message, logType, report, onceOnConsole, true));
}

LogRepeatVerdict LogRepeatCheckAtPlace(std::string_view place, std::string_view message, int logType,
                                       LogRepeatReport report)
{
    return VerdictOf(CheckRepeat(place, message, logType, report, true, true));
}

void FlushLogRepeats(LogRepeatReport report)
{
    PendingReport pending[kLogRepeatTrackedTexts];
    int count = 0;
    {
        std::lock_guard<std::mutex> lock(gRepeatLock);
        for (RepeatEntry& entry : gEntries)
        {
            bool has = false;
            if (entry.used)
                TakeReport(entry, pending[count], has);
            if (has)
                ++count;
            entry.used = false;
        }
    }
    for (int i = 0; i < count && report != nullptr; ++i)
        report(pending[i].sample, pending[i].logType, pending[i].heldBack);
}

void ResetLogRepeats()
{
    std::lock_guard<std::mutex> lock(gRepeatLock);
    for (RepeatEntry& entry : gEntries)
        entry.used = false;
}
