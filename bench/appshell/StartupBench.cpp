// Start-up to the first presented frame: the player on the data folder the
// game run plays (tools/run-options.txt, its scripts precompiled; launch,
// engine and graphics start, the first scene with its scripts, the frames up
// to the first one shown) against a baseline program that opens
// the EGL display and a context, starts the JavaScript engine with one
// script and presents once (baseline/StartupBaseline.cpp). Both write the
// frame they present as a PNG file the same way; the clock runs from the
// spawn to the file's close, so neither side's shut-down counts. Each
// iteration runs both, one after the other; the counters are the medians
// and their ratio, with the load average.
// The peak memory benchmark plays the sample game for 600 frames with the
// options of tools/run.sh (its scripted press included, no files written)
// and runs the baseline once, and reports both peaks of dirty memory: what a
// phone's system counts against an app (Private_Dirty + Shared_Dirty + Swap
// of /proc/<pid>/smaps_rollup, sampled every millisecond through the run),
// not the resident size, whose clean file pages the kernel drops by itself.
// Each program's file is written to the disk first, so that a freshly built
// executable's unwritten page cache does not count as its dirty memory.
// The long-run benchmark runs the player on the sample scene for 36,000
// frames and reports how much its dirty memory grew per 1,000 frames after
// the first 12,000 (about 75 s of frames; run it on its own).
//   ./build/bench/bench_appshell --benchmark_filter=StartUp
//   ./build/bench/bench_appshell --benchmark_filter=PeakMemory
//   ./build/bench/bench_appshell --benchmark_filter=EngineOwnMemory
//   ./build/bench/bench_appshell --benchmark_filter=LongRunGrowth

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <utility>

#include "bench/appshell/GameOptions.h"
#include "bench/appshell/PresentClock.h"
#include "bench/appshell/QuietSpawn.h"

namespace startup_bench
{
constexpr const char kFrameName[] = "frame_00001.png";

// Spawns the program with its output discarded, waits for it to close the
// first frame's file in the folder, then for its end. The seconds to the
// frame, or a negative value when there was no frame or the program failed.
double SecondsToFirstFrame(std::vector<std::string> arguments, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE) < 0)
        return -1.0;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = appshell_bench::SpawnQuiet(std::move(arguments));
    double seconds = -1.0;
    if (pid >= 0)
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
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            seconds = -1.0;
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
        const double own =
            SecondsToFirstFrame({DAZAZ_PLAYER, "-bundle", appshell_bench::GameRunBundle(DAZAZ_SAMPLE_BUNDLE),
                                 "-virtual-time", "--frames", "1", "--png-dir", folder},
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

// The dirty memory of a running process in kilobytes: its anonymous and
// written pages, shared or not, and what of them is swapped out; -1 when it
// cannot be read.
double DirtyKilobytes(const std::string& rollup)
{
    FILE* file = std::fopen(rollup.c_str(), "r");
    if (file == nullptr)
        return -1.0;
    double total = 0.0;
    bool found = false;
    char line[256];
    while (std::fgets(line, sizeof(line), file) != nullptr)
    {
        long kilobytes = 0;
        for (const char* field : {"Private_Dirty:", "Shared_Dirty:", "Swap:"})
        {
            const size_t length = std::strlen(field);
            if (std::strncmp(line, field, length) == 0 && std::sscanf(line + length, "%ld", &kilobytes) == 1)
            {
                total += double(kilobytes);
                found = true;
            }
        }
    }
    std::fclose(file);
    return found ? total : -1.0;
}

// Writes the program's file to the disk before it runs. The kernel counts a
// mapped page of a file as dirty while the page cache holds it unwritten, so
// an executable the build has just linked would read as about 17 MB of dirty
// code (its text) for as long as the kernel leaves it unwritten (minutes),
// though no page of it was ever written by the process.
void WriteBackProgramFile(const std::string& path)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    fsync(file);
    close(file);
}

// What a sampled run shows of its cost: the seconds its threads were ready
// to run but waited for a processor (the scheduler's run delay, summed over
// the threads), taken by the run's other threads or by other programs: on a
// machine others load, a wall time holds the latter and a CPU time does not.
struct RunCost
{
    double runDelaySeconds = 0.0;
};

// Adds each thread's run delay so far (the second field of its schedstat, in
// nanoseconds) into delays by thread id; a thread that ended keeps the last
// value read.
void ReadRunDelays(pid_t pid, std::map<long, double>& delays)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr)
        return;
    while (const dirent* entry = readdir(folder))
    {
        if (entry->d_name[0] == '.')
            continue;
        FILE* file = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r");
        if (file == nullptr)
            continue;
        unsigned long long running = 0, waiting = 0;
        if (std::fscanf(file, "%llu %llu", &running, &waiting) == 2)
            delays[std::atol(entry->d_name)] = 1e-9 * double(waiting);
        std::fclose(file);
    }
    closedir(folder);
}

// The malloc arenas of a running process besides the main one, from its
// mappings; -1 when they cannot be read. glibc reserves each thread arena's
// heap as 64 MiB aligned to 64 MiB: the part in use readable and writable,
// the rest inaccessible up to the boundary. A thread whose start overlaps
// another's takes an arena of its own instead of reusing the one an ended
// thread left, so how many a run makes depends on thread timing, and each
// keeps its freed memory dirty: a peak means little without this count.
int MallocArenaCount(const std::string& maps)
{
    constexpr unsigned long long kHeapSpan = 64ull << 20;
    FILE* file = std::fopen(maps.c_str(), "r");
    if (file == nullptr)
        return -1;
    int count = 0;
    unsigned long long writableStart = 0, writableEnd = 0;
    char line[512];
    while (std::fgets(line, sizeof(line), file) != nullptr)
    {
        unsigned long long start = 0, end = 0, inode = 0;
        char permissions[8] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%llx-%llx %7s %*s %*s %llu %n", &start, &end, permissions, &inode, &pathAt) < 4)
            continue;
        // A line too long for the buffer goes on in the next read.
        if (std::strchr(line, '\n') == nullptr)
        {
            int c = 0;
            while ((c = std::fgetc(file)) != EOF && c != '\n')
            {
            }
        }
        const bool anonymous = inode == 0 && (line[pathAt] == '\0' || line[pathAt] == '\n');
        if (anonymous && std::strncmp(permissions, "---p", 4) == 0 && start == writableEnd && end % kHeapSpan == 0 &&
            writableStart <= end - kHeapSpan)
            ++count;
        else if (anonymous && std::strncmp(permissions, "rw-p", 4) == 0 && start % kHeapSpan == 0 &&
                 end - start == kHeapSpan)
            ++count; // a heap grown to its whole span
        const bool writable = anonymous && std::strncmp(permissions, "rw-p", 4) == 0;
        writableStart = writable ? start : 0;
        writableEnd = writable ? end : 0;
    }
    std::fclose(file);
    return count;
}

// Runs a program to its end, sampling its dirty memory every millisecond:
// the peak in kilobytes, or a negative value when the program failed; with
// arenasAtPeak, the malloc arenas it had at that peak.
double PeakDirtyKilobytes(std::vector<std::string> arguments, RunCost* cost = nullptr, int* arenasAtPeak = nullptr)
{
    WriteBackProgramFile(arguments[0]);
    const pid_t pid = appshell_bench::SpawnQuiet(std::move(arguments));
    if (pid < 0)
        return -1.0;
    const std::string rollup = "/proc/" + std::to_string(pid) + "/smaps_rollup";
    const std::string maps = "/proc/" + std::to_string(pid) + "/maps";
    double peak = 0.0;
    int arenas = -1;
    int status = 0;
    pid_t ended = 0;
    rusage usage = {};
    std::map<long, double> runDelays;
    for (int sample = 0; (ended = wait4(pid, &status, WNOHANG, &usage)) == 0; ++sample)
    {
        // Every 10 ms: the threads' files cost more than the one rollup.
        if (cost != nullptr && sample % 10 == 0)
            ReadRunDelays(pid, runDelays);
        const double dirty = DirtyKilobytes(rollup);
        if (dirty > peak)
        {
            peak = dirty;
            // Only at a new peak: the mappings are cheap to read, but not
            // every millisecond.
            if (arenasAtPeak != nullptr)
                arenas = MallocArenaCount(maps);
        }
        const timespec period = {0, 1000000};
        nanosleep(&period, nullptr);
    }
    if (ended != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    if (cost != nullptr)
    {
        cost->runDelaySeconds = 0.0;
        for (const auto& [thread, delay] : runDelays)
            cost->runDelaySeconds += delay;
    }
    if (arenasAtPeak != nullptr)
        *arenasAtPeak = arenas;
    return peak;
}

// A run's times without the sampler, which would take the processor from the
// run's threads every millisecond and hold its mappings' lock while it reads
// them: from the spawn to the end (start-up and shut-down included), and from
// its first presented frame to its last, stamped by the present clock loaded
// into the program (preload/PresentClock.cpp); with its CPU seconds.
struct TimedRun
{
    double execToExitSeconds = 0.0;
    double framesSeconds = 0.0;
    double cpuSeconds = 0.0;
    double presents = 0.0;
};

// False when the program failed or presented nothing.
bool RunTimed(std::vector<std::string> arguments, const std::string& recordFile, TimedRun& run)
{
    unlink(recordFile.c_str());
    std::string preload = DAZAZ_PRESENT_CLOCK;
    if (const char* others = std::getenv("LD_PRELOAD"); others != nullptr && *others != 0)
        preload += std::string(":") + others;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = appshell_bench::SpawnQuiet(
        std::move(arguments),
        {"LD_PRELOAD=" + preload, std::string(appshell_bench::kPresentClockFileVariable) + "=" + recordFile});
    if (pid < 0)
        return false;
    int status = 0;
    rusage usage = {};
    const pid_t ended = wait4(pid, &status, 0, &usage);
    run.execToExitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (ended != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    appshell_bench::PresentRecord record = {};
    FILE* file = std::fopen(recordFile.c_str(), "rb");
    const bool read = file != nullptr && std::fread(&record, sizeof(record), 1, file) == 1;
    if (file != nullptr)
        std::fclose(file);
    unlink(recordFile.c_str());
    if (!read || record.count == 0)
        return false;
    run.framesSeconds = 1e-9 * double(record.lastNs - record.firstNs);
    run.presents = double(record.count);
    return true;
}

// The player on the sample's bundle with the options of tools/run.sh for
// the given frames (no files written); empty when the options cannot be read.
std::vector<std::string> GameCommand(const char* frames)
{
    const std::vector<std::string> options = appshell_bench::GameRunOptions();
    if (options.empty())
        return {};
    std::vector<std::string> game = {DAZAZ_PLAYER, "-bundle", appshell_bench::GameRunBundle(DAZAZ_SAMPLE_BUNDLE)};
    game.insert(game.end(), options.begin(), options.end());
    game.insert(game.end(), {"--frames", frames});
    return game;
}

void BM_PeakMemory(benchmark::State& state)
{
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("dazaz-peak-" + std::to_string(getpid()))).string();
    const std::vector<std::string> game = GameCommand("600");
    if (game.empty())
    {
        state.SkipWithError("tools/run-options.txt could not be read");
        return;
    }
    std::vector<double> player, baseline;
    for (auto _ : state)
    {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const double base = PeakDirtyKilobytes({DAZAZ_STARTUP_BASELINE, folder});
        const double own = PeakDirtyKilobytes(game);
        std::filesystem::remove_all(folder, ec);
        if (base < 0.0 || own < 0.0)
        {
            state.SkipWithError(base < 0.0 ? "the baseline failed" : "the player failed");
            return;
        }
        baseline.push_back(base / 1024.0);
        player.push_back(own / 1024.0);
        state.SetIterationTime(1.0);
    }
    state.counters["player_dirty_MB"] = Median(player);
    state.counters["baseline_dirty_MB"] = Median(baseline);
    state.counters["ratio"] = Median(baseline) > 0.0 ? Median(player) / Median(baseline) : 0.0;
    double load[1] = {0.0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}

// The engine's own memory: the player's peak dirty memory over the game's
// 300 frames less that of a replay of the same run's GL calls, recorded once
// with apitrace and replayed with eglretrace on the same driver. The replay
// makes every texture, buffer, program and draw the player made, so what the
// driver holds for that work (its heaps, the textures' copies, the compiled
// programs) is in both peaks and drops out; what is left is what the engine,
// its managed heap, the script engine and their threads hold. The replayer's
// own parser and call buffers are counted on the driver's side, so the share
// reads slightly low rather than high. Runs of their own, without the
// sampler, give the engine's share of the game's cost: the player's frames
// (first present to last), its whole run (spawn to end, so that start-up and
// shut-down count) and its CPU seconds, each against the replay's.
void BM_EngineOwnMemory(benchmark::State& state)
{
    if (std::strlen(DAZAZ_APITRACE) == 0 || std::strlen(DAZAZ_EGLRETRACE) == 0)
    {
        state.SkipWithError("apitrace and eglretrace are needed (tools/install-deps.sh installs them)");
        return;
    }
    const std::vector<std::string> game = GameCommand("300");
    if (game.empty())
    {
        state.SkipWithError("tools/run-options.txt could not be read");
        return;
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("dazaz-replay-" + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string trace = (folder / "game.trace").string();
    std::vector<std::string> record = {DAZAZ_APITRACE, "trace", "--api", "egl", "-o", trace};
    record.insert(record.end(), game.begin(), game.end());
    // The replay draws on the same headless platform the player opens.
    setenv("WAFFLE_PLATFORM", "surfaceless_egl", 0);
    const std::vector<std::string> replay = {DAZAZ_EGLRETRACE, "--headless", "-b", trace};
    if (PeakDirtyKilobytes(record) < 0.0 || !fs::exists(trace))
    {
        fs::remove_all(folder, ec);
        state.SkipWithError("the traced run failed");
        return;
    }
    const std::string recordFile = (folder / "presents").string();
    std::vector<double> player, replayed, own, playerDelay, replayDelay;
    std::vector<double> playerCpu, replayCpu, playerFrames, replayFrames, playerExec, replayExec;
    double playerPresents = 0.0, replayPresents = 0.0;
    for (auto _ : state)
    {
        RunCost driverCost, wholeCost;
        int driverArenas = -1, wholeArenas = -1;
        const double driver = PeakDirtyKilobytes(replay, &driverCost, &driverArenas);
        const double whole = PeakDirtyKilobytes(game, &wholeCost, &wholeArenas);
        TimedRun driverTimes, wholeTimes;
        const bool driverTimed = driver >= 0.0 && RunTimed(replay, recordFile, driverTimes);
        const bool wholeTimed = driverTimed && whole >= 0.0 && RunTimed(game, recordFile, wholeTimes);
        if (!driverTimed || !wholeTimed)
        {
            fs::remove_all(folder, ec);
            state.SkipWithError(driver < 0.0 || (whole >= 0.0 && !driverTimed) ? "the replay failed"
                                                                               : "the player failed");
            return;
        }
        replayed.push_back(driver / 1024.0);
        player.push_back(whole / 1024.0);
        own.push_back((whole - driver) / 1024.0);
        playerDelay.push_back(wholeCost.runDelaySeconds);
        replayDelay.push_back(driverCost.runDelaySeconds);
        playerCpu.push_back(wholeTimes.cpuSeconds);
        replayCpu.push_back(driverTimes.cpuSeconds);
        playerFrames.push_back(wholeTimes.framesSeconds);
        replayFrames.push_back(driverTimes.framesSeconds);
        playerExec.push_back(wholeTimes.execToExitSeconds);
        replayExec.push_back(driverTimes.execToExitSeconds);
        playerPresents = wholeTimes.presents;
        replayPresents = driverTimes.presents;
        // Each run's figure beside its arena counts: the player's figure
        // has modes a few MB apart (by how its threads happen to share
        // arenas), which a median of three alone would hide.
        const std::string run = std::to_string(own.size());
        state.counters["run" + run + "_own_MB"] = own.back();
        state.counters["run" + run + "_player_arenas"] = wholeArenas;
        state.counters["run" + run + "_replay_arenas"] = driverArenas;
        state.SetIterationTime(1.0);
    }
    fs::remove_all(folder, ec);
    state.counters["player_dirty_MB"] = Median(player);
    state.counters["replay_dirty_MB"] = Median(replayed);
    state.counters["engine_own_MB"] = Median(own);
    state.counters["player_run_delay_s"] = Median(playerDelay);
    state.counters["replay_run_delay_s"] = Median(replayDelay);
    // The timed runs' cost: the replay does the GL work of the player's run
    // (its programs, uploads, draws and swaps) without the engine, so the
    // ratios are how much the engine adds to the driver's share of the run.
    state.counters["player_cpu_s"] = Median(playerCpu);
    state.counters["replay_cpu_s"] = Median(replayCpu);
    state.counters["player_frames_s"] = Median(playerFrames);
    state.counters["replay_frames_s"] = Median(replayFrames);
    state.counters["player_exec_to_exit_s"] = Median(playerExec);
    state.counters["replay_exec_to_exit_s"] = Median(replayExec);
    state.counters["player_presents"] = playerPresents;
    state.counters["replay_presents"] = replayPresents;
    double load[1] = {0.0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}

// Runs the player on the sample scene for the given frames, writing every
// 'every'th frame, and reads its dirty memory each time a frame's file is
// closed: the sizes in kilobytes, in frame order; empty when it failed.
std::vector<double> PlayerDirtyAtWrittenFrames(int frames, int every, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    std::vector<double> sizes;
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE) < 0)
        return sizes;
    std::vector<std::string> arguments = {
        DAZAZ_PLAYER, "-bundle", DAZAZ_SAMPLE_BUNDLE, "-virtual-time",      "--frames", std::to_string(frames),
        "--png-dir",  folder,    "--png-every",       std::to_string(every)};
    WriteBackProgramFile(arguments[0]);
    const pid_t pid = appshell_bench::SpawnQuiet(std::move(arguments));
    if (pid < 0)
    {
        close(watch);
        return sizes;
    }
    const std::string rollup = "/proc/" + std::to_string(pid) + "/smaps_rollup";
    const size_t expected = size_t(frames - 1) / size_t(every) + 1;
    alignas(inotify_event) char buffer[4096];
    pollfd wait = {watch, POLLIN, 0};
    while (sizes.size() < expected && poll(&wait, 1, 120000) == 1)
    {
        const ssize_t length = read(watch, buffer, sizeof(buffer));
        for (ssize_t at = 0; at < length;)
        {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::strncmp(event->name, "frame_", 6) == 0)
            {
                sizes.push_back(std::max(0.0, DirtyKilobytes(rollup)));
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        sizes.clear();
    close(watch);
    fs::remove_all(folder, ec);
    return sizes;
}

// Past start-up and the first collections, the sample scene's memory stays
// flat: one run of 36,000 frames writes frames 1, 12,001, 24,001 and 36,001,
// and the counter is the growth of the dirty memory per 1,000 frames from
// the second to the last.
void BM_LongRunGrowth(benchmark::State& state)
{
    constexpr int kEvery = 12000;
    constexpr int kFrames = 3 * kEvery + 1;
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("dazaz-longrun-" + std::to_string(getpid()))).string();
    std::vector<double> growth;
    for (auto _ : state)
    {
        const std::vector<double> sizes = PlayerDirtyAtWrittenFrames(kFrames, kEvery, folder);
        if (sizes.size() != 4)
        {
            state.SkipWithError("the player failed");
            return;
        }
        growth.push_back((sizes[3] - sizes[1]) * 1000.0 / double(2 * kEvery));
        state.SetIterationTime(1.0);
    }
    state.counters["kB_per_1000_frames"] = Median(growth);
    double load[1] = {0.0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}

BENCHMARK(BM_StartUpToFirstPresent)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EngineOwnMemory)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LongRunGrowth)->UseManualTime()->Iterations(1);
} // namespace startup_bench
