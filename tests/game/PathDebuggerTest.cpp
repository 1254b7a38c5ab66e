// The pathfinding debugger in the player: a copy of the sample project whose
// scene carries the debugger with its memory and path pool sections. The
// frames show its text in the top-left corner, drawn by the immediate-mode
// GUI on the built-in skin's dark box over the harbour: the title and
// version as the reviewed image tests/game/expected/path-debugger-title.png
// shows them, then the memory lines ending in the collection count, then the
// pool heading, and the path pool's counters once the keeper's path was made.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace path_debugger_test
{
constexpr int kFrames = 45;
// Where the text lies: left of the lamp counter's panel, above the
// lighthouse's roof.
const Rect kTextColumn{8, 0, 215, 320};
// The title and version lines in the reviewed image.
const Rect kTitle{8, 10, 200, 48};

void AppendSceneLine(const std::string& sample, const std::string& line)
{
    const std::string path = sample + "/Scenes/level0.txt";
    std::FILE* file = std::fopen(path.c_str(), "a");
    ASSERT_NE(nullptr, file) << path;
    std::fputs(("\n" + line + "\n").c_str(), file);
    std::fclose(file);
}

const PlayerRun& DebuggerRun()
{
    static const PlayerRun run = RunOnChangedSample(
        "path-debugger", kFrames,
        [](const std::string& sample)
        {
            AppendSceneLine(sample,
                            "PathDebugger 0 0 0 component=Pathfinding.PathfindingDebugger on=showMemory,showPathPools");
        });
    return run;
}

bool IsTextPixel(const std::uint8_t* rgba)
{
    return rgba[0] >= 200 && rgba[1] >= 200 && rgba[2] >= 200;
}

// The rows of text in the column, as [first, last] pixel rows: runs of rows
// holding white text pixels, a gap of up to two rows kept inside a line.
std::vector<std::pair<int, int>> TextLines(const Image& frame)
{
    std::vector<std::pair<int, int>> lines;
    const Rect column = kTextColumn.ClippedTo(frame);
    for (int y = column.y0; y < column.y1; ++y)
    {
        if (CountPixels(frame, Rect{column.x0, y, column.x1, y + 1}, &IsTextPixel) == 0)
            continue;
        if (!lines.empty() && y - lines.back().second <= 3)
            lines.back().second = y;
        else
            lines.push_back({y, y});
    }
    return lines;
}

// Line starts, with the blank lines before the memory and the pool sections.
void ExpectSections(const std::vector<std::pair<int, int>>& lines, size_t count, int frame)
{
    ASSERT_EQ(count, lines.size()) << "frame " << frame;
    std::vector<int> steps;
    for (size_t i = 1; i < lines.size(); ++i)
        steps.push_back(lines[i].first - lines[i - 1].first);
    const int step = steps[0];
    for (size_t i = 0; i < steps.size(); ++i)
    {
        // Two line steps before the first memory line (index 2) and before
        // the pool heading (index 8); one elsewhere.
        const int expected = (i + 1 == 2 || i + 1 == 8) ? 2 * step : step;
        EXPECT_NEAR(expected, steps[i], 2) << "frame " << frame << ", line " << i + 1;
    }
}

TEST(GamePathDebugger, TheOverlayShowsTheVersionMemoryAndPathPools)
{
    const PlayerRun& run = DebuggerRun();
    ASSERT_EQ(0, run.ExitStatus()) << run.Console();
    ASSERT_EQ(kFrames, run.FrameCount());

    Image title;
    std::string error;
    ASSERT_TRUE(LoadPNG(std::string(DAZAZ_SOURCE_DIR) + "/tests/game/expected/path-debugger-title.png", title, error))
        << error;
    const Image& last = run.Frame(kFrames);
    ASSERT_EQ(kTitle.x1 - kTitle.x0, title.width);
    ASSERT_EQ(kTitle.y1 - kTitle.y0, title.height);
    Image shown;
    shown.width = title.width;
    shown.height = title.height;
    for (int y = kTitle.y0; y < kTitle.y1; ++y)
        for (int x = kTitle.x0; x < kTitle.x1; ++x)
            shown.rgba.insert(shown.rgba.end(), last.At(x, y), last.At(x, y) + 4);
    EXPECT_LE(DifferingPixels(shown, title, Rect{0, 0, title.width, title.height}), 10)
        << "the title and version lines are not as reviewed";

    // Title and version, six memory lines, the pool heading; the pool's
    // line once a path was made (the keeper's, in the press's frame).
    ExpectSections(TextLines(run.Frame(2)), 9, 2);
    ExpectSections(TextLines(last), 10, kFrames);
    // Without the debugger the corner holds no text.
    EXPECT_TRUE(TextLines(FirstRun().Frame(kFrames)).empty());
}
} // namespace path_debugger_test
} // namespace game_e2e
