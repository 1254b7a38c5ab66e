#pragma once

// Two frames timed in alternating bursts, so that both meet the same load on
// a shared machine: per round the baseline time over the engine time in wall
// time and in this thread's CPU time, reported as the medians over the
// rounds ("wall_ratio", "cpu_ratio").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace bench_support
{
// engine() and baseline() each run one frame; between bursts the baseline's
// set-up and tear-down run when given.
template <typename Engine, typename Baseline, typename Before, typename After>
void ReportAlternatingBurstRatios(benchmark::State& state, int burst, Engine&& engine, Baseline&& baseline,
                                  Before&& beforeBaseline, After&& afterBaseline)
{
    struct Times
    {
        double wall, cpu;
    };
    const auto measure = [burst](auto&& frame)
    {
        timespec cpu0, cpu1;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
        const auto wall0 = std::chrono::steady_clock::now();
        for (int i = 0; i < burst; ++i)
            frame();
        const auto wall1 = std::chrono::steady_clock::now();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
        return Times{std::chrono::duration<double>(wall1 - wall0).count(),
                     double(cpu1.tv_sec - cpu0.tv_sec) + double(cpu1.tv_nsec - cpu0.tv_nsec) * 1e-9};
    };
    std::vector<double> wallRatios, cpuRatios;
    for (auto _ : state)
    {
        const Times engineTimes = measure(engine);
        beforeBaseline();
        const Times baselineTimes = measure(baseline);
        afterBaseline();
        wallRatios.push_back(baselineTimes.wall / engineTimes.wall);
        cpuRatios.push_back(baselineTimes.cpu / engineTimes.cpu);
    }
    const auto median = [](std::vector<double>& v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["wall_ratio"] = median(wallRatios);
    state.counters["cpu_ratio"] = median(cpuRatios);
}

template <typename Engine, typename Baseline>
void ReportAlternatingBurstRatios(benchmark::State& state, int burst, Engine&& engine, Baseline&& baseline)
{
    ReportAlternatingBurstRatios(
        state, burst, engine, baseline, [] {}, [] {});
}
} // namespace bench_support
