// Queueing 100k small events into the session archive (sessions of 300
// events, each closed into its own folder with "s" and "e"), against writing
// the same serialized lines with buffered fwrite to one file, in one run.
// Compare items_per_second (events per second) of the pair.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Runtime/Cloud/CloudJobScheduler.h"
#include "Runtime/Cloud/DataProducer.h"

namespace event_archive_bench
{
using namespace DazazEngine::CloudWebService;

constexpr int kEventCount = 100000;
constexpr int kEventsPerSession = 300;
const char* const kEvent = "{\"type\":\"custom\",\"ts\":1700000000000,\"name\":\"level_up\",\"value\":42}";

// Runs every job at once on the queueing thread.
class InlineScheduler : public ICloudJobScheduler
{
public:
    bool Initialize() override { return true; }
    bool Shutdown() override { return true; }
    bool ScheduleJob(JobFunction function, void* userData) override
    {
        function(userData);
        return true;
    }
};

std::string TempFolder(const char* name)
{
    const char* dir = getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + std::to_string(getpid());
}

void BM_QueueEventsIntoSessionArchive(benchmark::State& state)
{
    const std::string folder = TempFolder("event-archive-bench");
    InlineScheduler scheduler;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        DataProducer producer;
        producer.Initialize(core::string(folder.c_str()), &scheduler);
        producer.Start(core::string("{\"appid\":\"bench\"}"), kEventsPerSession, 3600);
        state.ResumeTiming();
        for (int i = 0; i < kEventCount; ++i)
        {
            QueuedEvent* event = QueuedEvent::Create(kEvent, 0);
            producer.QueueEvent(event);
            event->Release();
        }
        producer.Stop();
        benchmark::DoNotOptimize(producer.GetCurrentSlot());
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * kEventCount);
}
BENCHMARK(BM_QueueEventsIntoSessionArchive)->Unit(benchmark::kMillisecond);

void BM_FwriteSameLinesToOneFile(benchmark::State& state)
{
    const std::string path = TempFolder("event-lines-bench");
    const std::string line = std::string(kEvent) + "\n";
    for (auto _ : state)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        for (int i = 0; i < kEventCount; ++i)
            std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
    unlink(path.c_str());
    state.SetItemsProcessed(state.iterations() * kEventCount);
}
BENCHMARK(BM_FwriteSameLinesToOneFile)->Unit(benchmark::kMillisecond);
} // namespace event_archive_bench
