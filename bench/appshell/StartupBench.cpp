// Start-up to the first presented frame: the player on the sample's bundle
// (launch, engine and graphics start, the first scene with its scripts, the
// frames up to the first one shown) against a baseline program that opens
// the EGL display and a context, starts the JavaScript engine with one
// script and presents once (baseline/StartupBaseline.cpp). Both write the
// frame they present as a PNG file the same way; the clock runs from the
// spawn to the file's close, so neither side's shut-down counts. Each
// iteration runs both, one after the other; the counters are the medians
// and their ratio, with the load average.
// The peak memory benchmark runs the player on the sample scene for 600
// frames and the baseline once, and reports both peak resident sizes.
// The long-run benchmark runs the player on the sample scene for 12,000 and
// for 36,000 frames and reports how much the peak resident size grew per
// 1,000 frames in between (about 100 s of frames; run it on its own).
//   ./build/bench/bench_appshell --benchmark_filter=StartUp
//   ./build/bench/bench_appshell --benchmark_filter=PeakMemory
//   ./build/bench/bench_appshell --benchmark_filter=LongRunGrowth

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace startup_bench
{
constexpr const char kFrameName[] = "frame_00001.png";

// Spawns the program with its output discarded, waits for it to close the
// first frame's file in the folder, then for its end. The seconds to the
// frame, or a negative value when there was no frame or the program failed;
// the program's peak resident size goes into peakKilobytes when given.
double SecondsToFirstFrame(std::vector<std::string> arguments, const std::string& folder,
                           double* peakKilobytes = nullptr)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE) < 0)
        return -1.0;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    double seconds = -1.0;
    if (spawned == 0)
    {
        alignas(inotify_event) char buffer[4096];
        pollfd wait = {watch, POLLIN, 0};
        while (seconds < 0.0 && poll(&wait, 1, 60000) == 1)
        {
            const ssize_t length = read(watch, buffer, sizeof(buffer));
            for (ssize_t at = 0; at < length;)
            {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::strcmp(event->name, kFrameName) == 0)
                    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            seconds = -1.0;
        if (peakKilobytes != nullptr)
            *peakKilobytes = double(usage.ru_maxrss);
    }
    close(watch);
    fs::remove_all(folder, ec);
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

void BM_StartUpToFirstPresent(benchmark::State& state)
{
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("dazaz-startup-" + std::to_string(getpid()))).string();
    std::vector<double> player, baseline;
    for (auto _ : state)
    {
        const double base = SecondsToFirstFrame({DAZAZ_STARTUP_BASELINE, folder}, folder);
        const double own = SecondsToFirstFrame(
            {DAZAZ_PLAYER, "-bundle", DAZAZ_SAMPLE_BUNDLE, "-virtual-time", "--frames", "1", "--png-dir", folder},
            folder);
        if (base < 0.0 || own < 0.0)
        {
            state.SkipWithError(base < 0.0 ? "the baseline failed" : "the player failed");
            return;
        }
        baseline.push_back(base);
        player.push_back(own);
        state.SetIterationTime(own);
    }
    const double playerMs = Median(player) * 1000.0;
    const double baselineMs = Median(baseline) * 1000.0;
    state.counters["player_ms"] = playerMs;
    state.counters["baseline_ms"] = baselineMs;
    state.counters["ratio"] = baselineMs > 0.0 ? playerMs / baselineMs : 0.0;
    double load[1] = {0.0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}

void BM_PeakMemory(benchmark::State& state)
{
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("dazaz-peak-" + std::to_string(getpid()))).string();
    std::vector<double> player, baseline;
    for (auto _ : state)
    {
        double base = 0.0, own = 0.0;
        // The player writes its first frame only, so that the timing of the
        // run does not matter and read-backs add nothing.
        const bool ok = SecondsToFirstFrame({DAZAZ_STARTUP_BASELINE, folder}, folder, &base) >= 0.0 &&
                        SecondsToFirstFrame({DAZAZ_PLAYER, "-bundle", DAZAZ_SAMPLE_BUNDLE, "-virtual-time", "--frames",
                                             "600", "--png-dir", folder, "--png-every", "1000"},
                                            folder, &own) >= 0.0;
        if (!ok)
        {
            state.SkipWithError("a program failed");
            return;
        }
        baseline.push_back(base / 1024.0);
        player.push_back(own / 1024.0);
        state.SetIterationTime(1.0);
    }
    state.counters["player_MB"] = Median(player);
    state.counters["baseline_MB"] = Median(baseline);
    state.counters["ratio"] = Median(baseline) > 0.0 ? Median(player) / Median(baseline) : 0.0;
    double load[1] = {0.0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}

// Peak resident size of the player after the given number of sample frames,
// in kilobytes; negative when it failed.
double PlayerPeakAfterFrames(int frames, const std::string& folder)
{
    double peak = 0.0;
    const std::string count = std::to_string(frames);
    const std::string every = std::to_string(frames + 1);
    if (SecondsToFirstFrame({DAZAZ_PLAYER, "-bundle", DAZAZ_SAMPLE_BUNDLE, "-virtual-time", "--frames", count,
                             "--png-dir", folder, "--png-every", every},
                            folder, &peak) < 0.0)
        return -1.0;
    return peak;
}

// Past start-up and the first collections, the sample scene's memory stays
// flat: the counter is the growth of the peak resident size per 1,000 frames
// between the two runs.
void BM_LongRunGrowth(benchmark::State& state)
{
    constexpr int kWarmFrames = 12000;
    constexpr int kLongFrames = 36000;
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("dazaz-longrun-" + std::to_string(getpid()))).string();
    std::vector<double> growth;
    for (auto _ : state)
    {
        const double warm = PlayerPeakAfterFrames(kWarmFrames, folder);
        const double longRun = PlayerPeakAfterFrames(kLongFrames, folder);
        if (warm < 0.0 || longRun < 0.0)
        {
            state.SkipWithError("the player failed");
            return;
        }
        growth.push_back((longRun - warm) * 1000.0 / double(kLongFrames - kWarmFrames));
        state.SetIterationTime(1.0);
    }
    state.counters["kB_per_1000_frames"] = Median(growth);
    double load[1] = {0.0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}

BENCHMARK(BM_StartUpToFirstPresent)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LongRunGrowth)->UseManualTime()->Iterations(1);
} // namespace startup_bench
