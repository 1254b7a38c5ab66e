// Frames per second of the player on the sample game as tools/run.sh plays
// it (its options, the scripted press of the "Light the lamp" button
// included, so that the button, sparks, bell and the keeper's walk run; no
// frames or sound written): player loop, the game's scripts, UI, skeleton,
// particles, physics, the text label, the lit scene's render and the audio
// mix into the kit's null output. Beside it, in the same run: the sample
// scene without the press, the harbour scene as it stood before the game's
// parts (the same project with scene
// bench/appshell/scenes/HarbourBeforeTheGame.txt and the main script alone)
// the game as it stood before the sun's shadows, the bouncing embers, the
// fisher, the settings panel and the debug window (the same data with the
// quality level's shadows off and without those objects, played with the
// same options: the frame of the game of the release before)
// and an empty scene (one camera, no renderers, no scripts: the camera
// clears the screen). Each measurement runs the player twice on the virtual
// clock, for 30 and for 630 frames, and takes the difference, so that
// start-up and shut-down cancel out; the press comes in the 30th frame, so
// the difference holds what it starts.
//   ./build/bench/bench_appshell --benchmark_filter=Frames

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <utility>

#include "bench/appshell/GameOptions.h"
#include "bench/appshell/QuietSpawn.h"

namespace sample_scene_bench
{
constexpr int kShortRun = 30;
constexpr int kLongRun = 630;

// Runs a program to its end with its output discarded; false when it fails.
bool Run(std::vector<std::string> arguments)
{
    const pid_t pid = appshell_bench::SpawnQuiet(std::move(arguments));
    if (pid < 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The options of a scene's runs: the virtual clock alone.
const std::vector<std::string> kSceneOptions = {"-virtual-time"};

double Seconds(const std::string& bundle, const std::vector<std::string>& options, int frames, bool& ok)
{
    std::vector<std::string> arguments = {DAZAZ_PLAYER, "-bundle", bundle};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"--frames", std::to_string(frames)});
    const auto start = std::chrono::steady_clock::now();
    ok = ok && Run(std::move(arguments));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A temporary folder, removed with the process.
struct TemporaryFolder
{
    explicit TemporaryFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("dazaz-" + name + "-" + std::to_string(getpid())))
    {
    }
    ~TemporaryFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// A bundle built by the data builder from a project with the sample's
// settings, shaders, materials and textures, the given scene, and the given
// start-up scripts (none: no script host) with the sample's scripts and
// script glue; empty when it cannot be built.
// Settings lines starting with a replaced key are written with their
// replacement.
std::string BuildBundle(TemporaryFolder& folder, const std::string& sceneText, const std::string& startupScripts,
                        const std::vector<std::pair<std::string, std::string>>& replaced = {})
{
    namespace fs = std::filesystem;
    const fs::path root = folder.path;
    const fs::path sample = DAZAZ_SAMPLE_FOLDER;
    fs::remove_all(root);
    fs::create_directories(root / "project" / "Scenes");
    for (const char* part : {"Shaders", "Materials", "Textures", "Animators", "Scripts"})
        if (fs::exists(sample / part) && (part != std::string("Scripts") || !startupScripts.empty()))
            fs::copy(sample / part, root / "project" / part, fs::copy_options::recursive);
    std::ifstream settings(sample / "ProjectSettings.txt");
    std::ofstream out(root / "project" / "ProjectSettings.txt");
    for (std::string line; std::getline(settings, line);)
    {
        for (const auto& [key, replacement] : replaced)
            if (line.rfind(key, 0) == 0)
                line = replacement;
        if (line.rfind("startupScripts", 0) != 0)
            out << line << "\n";
    }
    if (!startupScripts.empty())
        out << "startupScripts = " << startupScripts << "\n";
    out.close();
    std::ofstream(root / "project" / "Scenes" / "level0.txt") << sceneText;
    std::vector<std::string> command = {DAZAZ_SAMPLE_DATA_TOOL};
    if (!startupScripts.empty())
        command.insert(command.end(),
                       {"--script", (fs::path(DAZAZ_SAMPLE_BUNDLE) / "Data" / "Scripts" / "JsBindings.js").string()});
    command.insert(command.end(), {(root / "project").string(), (root / "Data").string()});
    return Run(command) ? root.string() : std::string();
}

const std::string& EmptyBundle()
{
    static TemporaryFolder folder("empty-scene");
    static const std::string bundle = BuildBundle(folder, "Eye 0 0 0 Camera\n", "");
    return bundle;
}

const std::string& HarbourBeforeTheGameBundle()
{
    static TemporaryFolder folder("harbour-scene");
    static const std::string bundle = []
    {
        std::ifstream scene(DAZAZ_BENCH_SCENES "/HarbourBeforeTheGame.txt");
        std::stringstream text;
        text << scene.rdbuf();
        return text.str().empty() ? std::string() : BuildBundle(folder, text.str(), "JsBindings, main");
    }();
    return bundle;
}

// The sample's game without its shadows (the quality level's off), the
// embers, the fisher, the settings panel and the debug window, with the
// sample's scripts (they say once what is missing): what the game drew
// before they came.
const std::string& EarlierGameBundle()
{
    static TemporaryFolder folder("earlier-game");
    static const std::string bundle = []
    {
        std::ifstream scene(DAZAZ_SAMPLE_FOLDER "/Scenes/level0.txt");
        std::ifstream settings(DAZAZ_SAMPLE_FOLDER "/ProjectSettings.txt");
        std::string text, scripts;
        const auto later = [](const std::string& line)
        {
            for (const char* name : {"Fisher ", "FishingSpot ", "Settings ", "DebugWindow "})
                if (line.rfind(name, 0) == 0)
                    return true;
            return line.find("particles=Embers") != std::string::npos;
        };
        for (std::string line; std::getline(scene, line);)
            if (!later(line))
                text += line + "\n";
        for (std::string line; std::getline(settings, line);)
            if (line.rfind("startupScripts = ", 0) == 0)
                scripts = line.substr(17);
        return text.empty() || scripts.empty() ? std::string()
                                               : BuildBundle(folder, text, scripts, {{"shadows", "shadows = Disable"}});
    }();
    return bundle;
}

void MeasureFrames(benchmark::State& state, const std::string& bundle,
                   const std::vector<std::string>& options = kSceneOptions)
{
    if (bundle.empty())
    {
        state.SkipWithError("the bundle could not be built");
        return;
    }
    if (options.empty())
    {
        state.SkipWithError("tools/run-options.txt could not be read");
        return;
    }
    double frameSeconds = 0.0, total = 0.0;
    for (auto _ : state)
    {
        bool ok = true;
        const double longRun = Seconds(bundle, options, kLongRun, ok);
        const double shortRun = Seconds(bundle, options, kShortRun, ok);
        if (!ok)
        {
            state.SkipWithError("the player failed");
            return;
        }
        frameSeconds = std::max(1e-6, (longRun - shortRun) / double(kLongRun - kShortRun));
        state.SetIterationTime(frameSeconds);
        total += frameSeconds;
    }
    // Frames per second over the mean frame time.
    state.counters["fps"] = double(state.iterations()) / total;
}

void BM_SampleGameFrames(benchmark::State& state)
{
    MeasureFrames(state, DAZAZ_SAMPLE_BUNDLE, appshell_bench::GameRunOptions());
}

// The sample scene without the press: the game's parts wait for it.
void BM_SampleSceneFrames(benchmark::State& state)
{
    MeasureFrames(state, DAZAZ_SAMPLE_BUNDLE);
}

void BM_EarlierGameFrames(benchmark::State& state)
{
    MeasureFrames(state, EarlierGameBundle(), appshell_bench::GameRunOptions());
}

void BM_HarbourBeforeTheGameSceneFrames(benchmark::State& state)
{
    MeasureFrames(state, HarbourBeforeTheGameBundle());
}

void BM_EmptySceneFrames(benchmark::State& state)
{
    MeasureFrames(state, EmptyBundle());
}

BENCHMARK(BM_SampleGameFrames)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarlierGameFrames)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleSceneFrames)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HarbourBeforeTheGameSceneFrames)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptySceneFrames)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace sample_scene_bench
