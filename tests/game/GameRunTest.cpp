// The two runs as a whole: both quit cleanly after the frames they were
// asked for, write the same bytes, and say each script line once with no
// error lines. The scene's projection is checked against a drawn object, so
// that the feature cases can trust the rectangles they take from it.

#include <dirent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
// Every file a run wrote but its console and status, by name under its
// folder.
std::vector<std::string> WrittenFiles(const std::string& folder, const std::string& under = "")
{
    std::vector<std::string> names;
    DIR* dir = opendir((folder + "/" + under).c_str());
    if (dir == nullptr)
        return names;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || (under.empty() && (name == "console.txt" || name == "status.txt")))
            continue;
        const std::string relative = under.empty() ? name : under + "/" + name;
        if (entry->d_type == DT_DIR)
        {
            const std::vector<std::string> inner = WrittenFiles(folder, relative);
            names.insert(names.end(), inner.begin(), inner.end());
        }
        else
            names.push_back(relative);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(GameRuns, BothRunsQuitCleanlyAfterEveryRequestedFrame)
{
    const int frames = RequestedFrames();
    ASSERT_GT(frames, 0) << "tools/run-options.txt gives no --frames";
    for (const PlayerRun* run : {&FirstRun(), &SecondRun()})
    {
        EXPECT_EQ(0, run->ExitStatus()) << run->Console();
        EXPECT_EQ(frames, run->FrameCount()) << run->Folder();
    }
}

TEST(GameRuns, TwoRunsWriteTheSameBytes)
{
    const std::vector<std::string> first = WrittenFiles(FirstRun().Folder());
    const std::vector<std::string> second = WrittenFiles(SecondRun().Folder());
    ASSERT_EQ(first, second);
    ASSERT_FALSE(first.empty());
    for (const std::string& name : first)
    {
        std::string a, b;
        ASSERT_TRUE(ReadFile(FirstRun().PathOf(name), a)) << name;
        ASSERT_TRUE(ReadFile(SecondRun().PathOf(name), b)) << name;
        EXPECT_TRUE(a == b) << name << " differs between the two runs";
    }
}

// The run plays the data folder whose scripts the build precompiled; the
// player's own data folder, the same scripts as sources, draws the same
// frames.
TEST(GameRuns, ThePrecompiledScriptsDrawTheFramesOfTheirSources)
{
    EXPECT_NE(std::string::npos, FirstRun().Console().find("JsEngineHost: waking with precompiled scripts"))
        << FirstRun().Console();
    constexpr int kFrames = 40;
    const PlayerRun sources = RunOnChangedData("script-sources", kFrames, [](const std::string&) {});
    ASSERT_EQ(0, sources.ExitStatus()) << sources.Console();
    EXPECT_NE(std::string::npos, sources.Console().find("JsEngineHost: waking with script sources"))
        << sources.Console();
    ASSERT_EQ(kFrames, sources.FrameCount());
    for (int number = 1; number <= kFrames; ++number)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frames/frame_%05d.png", number);
        std::string a, b;
        ASSERT_TRUE(ReadFile(FirstRun().PathOf(name), a)) << name;
        ASSERT_TRUE(ReadFile(sources.PathOf(name), b)) << name;
        EXPECT_TRUE(a == b) << name << " differs between the precompiled scripts and their sources";
    }
}

// The game's own lines (its name first) each come once; nothing in the
// console reads as an error or an exception.
TEST(GameConsole, EveryScriptLineOnceAndNoErrorLines)
{
    const std::string& console = FirstRun().Console();
    std::map<std::string, int> lines;
    std::istringstream in(console);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Harbour Lights:", 0) == 0)
            ++lines[line];
    EXPECT_FALSE(lines.empty()) << console;
    for (const auto& line : lines)
        EXPECT_EQ(1, line.second) << line.first;
    for (const char* failure :
         {"intialization failed", "Internal error", "rror", "xception", "could not be loaded", "Failed"})
        EXPECT_EQ(std::string::npos, console.find(failure)) << "'" << failure << "' in:\n" << console;
}

// The sample's settings give the game's own lines (logs) no stack trace:
// each prints alone, without the trailer that names a file and a line, so
// the console reads as the game's story (errors would still carry both).
TEST(GameConsole, TheGamesLinesPrintAloneWithoutTraces)
{
    const std::string& console = FirstRun().Console();
    EXPECT_EQ(std::string::npos, console.find("(Filename:")) << console;
    std::istringstream in(console);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    int game = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        if (lines[i].rfind("Harbour Lights:", 0) != 0)
            continue;
        ++game;
        // The next line is the next message, never a stack frame or a gap.
        EXPECT_FALSE(lines[i + 1].empty() || lines[i + 1].rfind("  at ", 0) == 0 ||
                     lines[i + 1].find("(ro2ded.MethodInfo") != std::string::npos)
            << lines[i] << "\n"
            << lines[i + 1];
    }
    EXPECT_GT(game, 20) << console;
}

// The crate on the quay is where the scene's projection puts it: the script
// turns it, so its rectangle changes between frames while strips just
// outside the rectangle (the quay and the sky, still) do not. At its first
// angle of 45 degrees the crate reaches furthest on the screen.
TEST(GameScene, TheProjectionFindsTheCrateWhereThePlayerDrawsIt)
{
    // Without shadows: the turning crate's own and the falling crates'
    // move over the quay beside it.
    const Image& first = ShadowsOffRun().Frame(1);
    const Image& later = ShadowsOffRun().Frame(20);
    const SampleScene& scene = SampleScene::Get();
    const Rect crate = scene.ScreenRectOfBox("Crate", {0, 0, 0}, {0.5, 0.5, 0.5}, first.width, first.height);
    ASSERT_FALSE(crate.Empty());
    const int area = (crate.x1 - crate.x0) * (crate.y1 - crate.y0);
    EXPECT_GT(DifferingPixels(first, later, crate), area / 20);
    for (const Rect& strip :
         {Rect{crate.x0, crate.y0 - 24, crate.x1, crate.y0 - 4}, Rect{crate.x0 - 24, crate.y0, crate.x0 - 4, crate.y1},
          Rect{crate.x1 + 4, crate.y0, crate.x1 + 24, crate.y1}})
        EXPECT_EQ(0, DifferingPixels(first, later, strip)) << strip.x0 << " " << strip.y0;
}
} // namespace
} // namespace game_e2e
