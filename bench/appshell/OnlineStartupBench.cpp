// The game's start-up online against offline, in the same run: from the
// spawn of the player to its first frame's console line.
//   offline      the harbour from its bundle ("Harbour Lights: scripts
//                running", the scripts' first frame)
//   online       the same harbour logged in to a game server on 127.0.0.1
//                (this process's, the game server tool's code), which sends
//                a two-message schedule: the login and the wait for the
//                schedule come before the first frame
//   road_first   the game as a phone starts it: the start-up road from its
//                first scene on a fresh home folder against the content
//                server tool on 127.0.0.1 (the server list, the version check
//                and the three bundles fetched), into the harbour loaded from
//                its bundle and logged in to the game server, to the
//                harbour's first frame ("Harbour Lights: scripts running")
//   road_cached  the same again on the same home folder: nothing is fetched
//                but the server list and the version record
// The counters are the medians in milliseconds and the ratios to offline.
//   ./build/bench/bench_appshell --benchmark_filter=Online

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/GameServerDouble.h"
#include "tools/GameServer/peer/GameServerSchedule.h"

extern char** environ;

namespace online_startup_bench
{
namespace fs = std::filesystem;

// A child whose standard output and error come through a pipe.
struct Child
{
    pid_t pid = -1;
    int out = -1;
};

// The standard error goes to errorFile when one is named (a server's log,
// which nobody reads while it runs).
Child SpawnReading(std::vector<std::string> arguments, const std::vector<std::string>& environment = {},
                   const std::string& errorFile = {})
{
    Child child;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return child;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        const bool replaced =
            std::any_of(environment.begin(), environment.end(),
                        [&](const std::string& own)
                        { return entry.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0; });
        if (!replaced && entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
            env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    if (errorFile.empty())
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0)
    {
        close(pipeEnds[0]);
        child.pid = -1;
        return child;
    }
    child.out = pipeEnds[0];
    return child;
}

// Reads the child's output until the text appears (the seconds since the
// start) or the output ends; then reads on to the child's end. An empty text
// asks for the child's end, whatever it printed. Negative when the text never
// came or the child failed.
double SecondsToLine(Child child, const std::string& text, std::chrono::steady_clock::time_point start,
                     std::string* output = nullptr)
{
    if (child.pid < 0)
        return -1.0;
    std::string seen;
    double seconds = -1.0;
    char buffer[65536];
    pollfd p = {child.out, POLLIN, 0};
    while (poll(&p, 1, 120000) == 1)
    {
        const ssize_t n = read(child.out, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        seen.append(buffer, size_t(n));
        if (seconds < 0.0 && seen.find(text) != std::string::npos)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    close(child.out);
    int status = 0;
    const bool ended = waitpid(child.pid, &status, 0) == child.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (text.empty())
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ended)
        seconds = -1.0;
    if (output != nullptr)
        *output = seen;
    return seconds;
}

double Run(std::vector<std::string> arguments, const std::string& text, const std::vector<std::string>& env = {})
{
    const auto start = std::chrono::steady_clock::now();
    return SecondsToLine(SpawnReading(std::move(arguments), env), text, start);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The content server tool on 127.0.0.1 serving the road's content built for
// its port, stopped with the record.
struct ContentServer
{
    Child child;
    std::string host;

    bool Start(const std::string& folder)
    {
        child = SpawnReading({"/usr/bin/python3", DAZAZ_CONTENT_SERVER, folder, "0"}, {}, folder + ".log");
        if (child.pid < 0)
            return false;
        std::string banner;
        char c = 0;
        pollfd p = {child.out, POLLIN, 0};
        while (banner.find('\n') == std::string::npos && poll(&p, 1, 10000) == 1 && read(child.out, &c, 1) == 1)
            banner += c;
        const size_t at = banner.find("127.0.0.1:");
        if (at == std::string::npos)
            return false;
        host = banner.substr(at, banner.find_first_not_of("0123456789", at + 10) - at);
        return true;
    }
    ~ContentServer()
    {
        if (child.pid < 0)
            return;
        kill(child.pid, SIGTERM);
        close(child.out);
        waitpid(child.pid, nullptr, 0);
    }
};

void BM_OnlineStartUpAgainstOffline(benchmark::State& state)
{
    const std::string work =
        (fs::temp_directory_path() / ("dazaz-online-startup-" + std::to_string(getpid()))).string();
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work + "/content", ec);
    ContentServer content;
    const std::string bundle = work + "/road-bundle";
    if (!content.Start(work + "/content") ||
        Run({DAZAZ_SAMPLE_DATA_TOOL, "--script", DAZAZ_JS_GLUE, "--road", std::string(DAZAZ_SAMPLE_FOLDER) + "/Road",
             "--content", work + "/content", "--content-host", content.host, DAZAZ_SAMPLE_FOLDER, bundle + "/Data"},
            "") < 0.0)
    {
        fs::remove_all(work, ec);
        state.SkipWithError("the road's content server or content did not come up");
        return;
    }
    GameServerSchedule schedule;
    std::string error;
    ParseGameServerSchedule("20 tide 7\n40 notice The ferry is late tonight\n", schedule, error);
    GameServerDouble gameServer;
    ServeSchedule(gameServer, schedule, [](const std::string&) {});
    const std::vector<std::string> harbour = {DAZAZ_PLAYER,    "-bundle",  DAZAZ_SAMPLE_BUNDLE,
                                              "-virtual-time", "--frames", "2"};
    std::vector<std::string> online = harbour;
    online.insert(online.end(), {"-game-server", "127.0.0.1:" + std::to_string(gameServer.Port())});
    std::vector<double> offlineTimes, onlineTimes, firstTimes, cachedTimes;
    int round = 0;
    for (auto _ : state)
    {
        const std::string home = work + "/home-" + std::to_string(round++);
        fs::create_directories(home, ec);
        const std::vector<std::string> road = {
            DAZAZ_PLAYER,    "-bundle",  bundle, "-app-home",    home,
            "-virtual-time", "--frames", "120",  "-game-server", "127.0.0.1:" + std::to_string(gameServer.Port())};
        const double offline = Run(harbour, "Harbour Lights: scripts running");
        const double on = Run(online, "Harbour Lights: scripts running");
        const double first = Run(road, "Harbour Lights: scripts running", {"HOME=" + home});
        const double cached = Run(road, "Harbour Lights: scripts running", {"HOME=" + home});
        if (offline < 0.0 || on < 0.0 || first < 0.0 || cached < 0.0)
        {
            state.SkipWithError("a run did not reach its first frame");
            return;
        }
        offlineTimes.push_back(offline);
        onlineTimes.push_back(on);
        firstTimes.push_back(first);
        cachedTimes.push_back(cached);
        state.SetIterationTime(first);
    }
    gameServer.Stop();
    fs::remove_all(work, ec);
    const double offlineMs = Median(offlineTimes) * 1000.0;
    state.counters["offline_ms"] = offlineMs;
    state.counters["online_ms"] = Median(onlineTimes) * 1000.0;
    state.counters["road_first_ms"] = Median(firstTimes) * 1000.0;
    state.counters["road_cached_ms"] = Median(cachedTimes) * 1000.0;
    if (offlineMs > 0.0)
    {
        state.counters["online_ratio"] = Median(onlineTimes) * 1000.0 / offlineMs;
        state.counters["road_first_ratio"] = Median(firstTimes) * 1000.0 / offlineMs;
        state.counters["road_cached_ratio"] = Median(cachedTimes) * 1000.0 / offlineMs;
    }
    double load[1] = {0.0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}
BENCHMARK(BM_OnlineStartUpAgainstOffline)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace online_startup_bench
