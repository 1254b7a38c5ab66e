#include "game/Net/StopwatchRegistry.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace stopwatch_registry
{
constexpr const char* kNoRegistry = "No stopwatch has been started.";
constexpr const char* kUnknownLead = "No stopwatch named ";
constexpr const char* kUnknownEnd = ".";
constexpr const char* kEntrySeparator = ": ";
constexpr const char* kEntryNumbersFormat = "%02lld:%02lld:%02lld.%02lld";
constexpr const char* kHead = "Stopwatches:";
constexpr const char* kTail = "End of stopwatches.";

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

std::recursive_mutex& Lock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::string EntryText(System::String* name, int64_t ticks)
{
    const long long hours = (ticks % kTicksPerDay) / kTicksPerHour;
    const long long minutes = (ticks % kTicksPerHour) / kTicksPerMinute;
    const long long seconds = (ticks % kTicksPerMinute) / kTicksPerSecond;
    const long long hundredths = ((ticks % kTicksPerSecond) / 10000) / 10;
    // The name goes in whole, whatever its length; only the numbers are
    // formatted into a buffer.
    char numbers[64];
    std::snprintf(numbers, sizeof(numbers), kEntryNumbersFormat, hours, minutes, seconds, hundredths);
    return (name != nullptr ? name->ToUtf8() : std::string()) + kEntrySeparator + numbers;
}
} // namespace stopwatch_registry

System::Diagnostics::Stopwatch* StopwatchRegistry::Get(System::String* name)
{
    std::lock_guard<std::recursive_mutex> hold(stopwatch_registry::Lock());
    System::Diagnostics::Stopwatch* watch = nullptr;
    if (registry == nullptr || !registry->TryGetValue(name, watch))
        return nullptr;
    return watch;
}

void StopwatchRegistry::Start(System::String* name)
{
    std::lock_guard<std::recursive_mutex> hold(stopwatch_registry::Lock());
    if (registry == nullptr)
        registry = ro2ded::New<Table>();
    System::Diagnostics::Stopwatch* watch = nullptr;
    if (registry->TryGetValue(name, watch))
        watch->Reset();
    else
    {
        watch = ro2ded::New<System::Diagnostics::Stopwatch>();
        registry->Add(name, watch);
    }
    watch->Start();
}

void StopwatchRegistry::Stop(System::String* name, bool report)
{
    System::String* text = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(stopwatch_registry::Lock());
        System::Diagnostics::Stopwatch* watch = nullptr;
        if (registry == nullptr || !registry->TryGetValue(name, watch))
            return;
        watch->Stop();
        if (report)
            text = Describe(name);
    }
    if (text != nullptr)
        GameLog::LogError(text);
}

void StopwatchRegistry::Clear()
{
    std::lock_guard<std::recursive_mutex> hold(stopwatch_registry::Lock());
    if (registry != nullptr)
        registry->Clear();
}

System::String* StopwatchRegistry::Describe(System::String* name)
{
    std::lock_guard<std::recursive_mutex> hold(stopwatch_registry::Lock());
    if (registry == nullptr)
        return System::String::New(stopwatch_registry::kNoRegistry);
    System::Diagnostics::Stopwatch* watch = nullptr;
    if (!registry->TryGetValue(name, watch))
        return System::String::New(stopwatch_registry::kUnknownLead + ro2ded::ToUtf8(name) +
                                   stopwatch_registry::kUnknownEnd);
    return DescribeElapsed(name, watch->get_ElapsedTicks());
}

System::String* StopwatchRegistry::DescribeElapsed(System::String* name, int64_t ticks)
{
    return System::String::New(stopwatch_registry::EntryText(name, ticks));
}

System::String* StopwatchRegistry::DescribeAll()
{
    std::lock_guard<std::recursive_mutex> hold(stopwatch_registry::Lock());
    if (registry == nullptr)
        return System::String::New(stopwatch_registry::kNoRegistry);
    std::string text = stopwatch_registry::kHead;
    text += '\n';
    for (auto pair : *registry)
    {
        text += stopwatch_registry::EntryText(pair.key, pair.value->get_ElapsedTicks());
        text += '\n';
    }
    text += stopwatch_registry::kTail;
    text += '\n';
    return System::String::New(text);
}

void StopwatchRegistry::DefineClass(ro2ded::ClassBuilder<StopwatchRegistry>& c)
{
    c.Name("Assembly-CSharp.dll", "", "StopwatchRegistry")
        .Method("Get", &StopwatchRegistry::Get)
        .Method("Start", &StopwatchRegistry::Start)
        .Method("Stop", &StopwatchRegistry::Stop)
        .Method("Clear", &StopwatchRegistry::Clear)
        .Method("Describe", &StopwatchRegistry::Describe)
        .Method("DescribeAll", &StopwatchRegistry::DescribeAll);
}
