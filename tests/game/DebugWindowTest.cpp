// The immediate-mode debug window in the screen's top-right corner, judged
// from the frames: where the scene's "windowRect" puts it (centre and size in
// GUI pixels, the screen's pixels from its top-left corner), its text is
// drawn inside that rectangle only; the frame number's line changes every
// frame, the keeper's line when he starts to walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
// The built-in skin's text: dark, unlike the evening sky behind the window.
bool IsInkPixel(const std::uint8_t* p)
{
    return std::max({p[0], p[1], p[2]}) < 60;
}

Rect WindowRect()
{
    const std::string text = SampleScene::Get().Attribute("DebugWindow", "windowRect");
    const size_t last = text.rfind(',');
    Vec3 centreAndWidth;
    EXPECT_TRUE(ParseTriple(text.substr(0, last), centreAndWidth)) << text;
    const double height = std::atof(text.c_str() + last + 1);
    EXPECT_GT(height, 0.0) << text;
    return {int(centreAndWidth.x - centreAndWidth.z / 2), int(centreAndWidth.y - height / 2),
            int(centreAndWidth.x + centreAndWidth.z / 2), int(centreAndWidth.y + height / 2)};
}

// The rows of the rectangle where the two frames differ.
std::set<int> DifferingRows(const Image& a, const Image& b, const Rect& rect)
{
    std::set<int> rows;
    for (int y = rect.y0; y < rect.y1; ++y)
        if (DifferingPixels(a, b, Rect{rect.x0, y, rect.x1, y + 1}, 24) != 0)
            rows.insert(y);
    return rows;
}

TEST(HarbourDebugWindow, ItsTextStaysInItsRectangle)
{
    const Image& frame = FirstRun().Frame(5);
    const Rect window = WindowRect().ClippedTo(frame);
    ASSERT_FALSE(window.Empty());
    EXPECT_GT(CountPixels(frame, window, IsInkPixel), 60);
    // A ring round the rectangle shows the sky.
    const Rect ring = window.Grown(12).ClippedTo(frame);
    const int inside = CountPixels(frame, window, IsInkPixel);
    EXPECT_EQ(inside, CountPixels(frame, ring, IsInkPixel));
}

// The built-in skin's window style keeps the light panel it was stored with,
// and the window draws it over the sky behind, within its rectangle.
TEST(HarbourDebugWindow, ItDrawsTheBuiltInSkinsPanelBehindItsText)
{
    const Image& frame = FirstRun().Frame(5);
    const Rect window = WindowRect().ClippedTo(frame);
    ASSERT_FALSE(window.Empty());
    const auto panel = [](const std::uint8_t* p) { return std::min({p[0], p[1], p[2]}) > 170; };
    const int area = (window.x1 - window.x0) * (window.y1 - window.y0);
    EXPECT_GT(CountPixels(frame, window, panel), area / 2);
    EXPECT_EQ(CountPixels(frame, window, panel), CountPixels(frame, window.Grown(12).ClippedTo(frame), panel));
    // The styles read while the skin loads look their backgrounds up without
    // loading them.
    EXPECT_EQ(std::string::npos, FirstRun().Console().find("Recursive Serialization")) << FirstRun().Console();
}

TEST(HarbourDebugWindow, TheFrameLineChangesEveryFrameAndTheKeeperLineWhenHeWalksAndStops)
{
    const PlayerRun& run = FirstRun();
    const Rect window = WindowRect().ClippedTo(run.Frame(1));
    // Standing, then walking after the press (his path comes within a few
    // frames of it).
    const int standing = kPressFrame - 10, walking = kPressFrame + 20;
    // The frame number's rows: where ten frames in a row differ from each
    // next one (digits reach different rows).
    std::set<int> frameLine;
    for (int frame = walking; frame < walking + 10; ++frame)
    {
        const std::set<int> rows = DifferingRows(run.Frame(frame), run.Frame(frame + 1), window);
        EXPECT_FALSE(rows.empty()) << "the frame number does not change in frame " << frame + 1;
        frameLine.insert(rows.begin(), rows.end());
    }
    EXPECT_FALSE(DifferingRows(run.Frame(standing), run.Frame(standing + 1), window).empty());
    const std::set<int> changed = DifferingRows(run.Frame(standing), run.Frame(walking), window);
    std::set<int> keeperLine;
    for (int row : changed)
        if (frameLine.count(row) == 0)
            keeperLine.insert(row);
    EXPECT_GE(keeperLine.size(), 4u) << "no line but the frame number's changes when the keeper starts to walk";
    // The keeper's line keeps still while he walks on.
    for (int row : DifferingRows(run.Frame(walking + 11), run.Frame(walking + 12), window))
        EXPECT_EQ(0u, keeperLine.count(row)) << "row " << row;
    // Standing at the lighthouse door by the run's end, his line changes
    // back to what it said before he set off.
    const int last = run.FrameCount();
    size_t changedBack = 0;
    for (int row : DifferingRows(run.Frame(walking + 12), run.Frame(last), window))
        changedBack += keeperLine.count(row);
    EXPECT_GE(changedBack, 4u) << "the keeper's line does not change when he stops at the door";
    for (int row : DifferingRows(run.Frame(standing), run.Frame(last), window))
        EXPECT_EQ(0u, keeperLine.count(row)) << "row " << row << " of the keeper's line differs from his first stand";
}
// A built-in skin whose script cannot be found (its class name damaged in
// the built-in resources) is named once in the console; the window draws
// nothing, and the game plays on.
TEST(HarbourDebugWindow, ADamagedBuiltInSkinIsNamedAndTheFramesGoOn)
{
    constexpr int kFrames = 40;
    const PlayerRun run = RunOnChangedData("damaged-skin", kFrames,
                                           [](const std::string& data)
                                           {
                                               std::string bytes;
                                               const std::string path = data + "/dazaz default resources";
                                               ASSERT_TRUE(ReadFile(path, bytes));
                                               const size_t at = bytes.find("GUISkin");
                                               ASSERT_NE(std::string::npos, at);
                                               bytes[at + 6] = 'm';
                                               std::FILE* out = std::fopen(path.c_str(), "wb");
                                               ASSERT_NE(nullptr, out);
                                               std::fwrite(bytes.data(), 1, bytes.size(), out);
                                               std::fclose(out);
                                           });
    EXPECT_EQ(0, run.ExitStatus()) << run.Console();
    EXPECT_EQ(kFrames, run.FrameCount());
    const std::string& console = run.Console();
    const std::string said = "The built-in GUI skin \"GameSkin/GameSkin.guiskin\" is damaged";
    const size_t first = console.find(said);
    EXPECT_NE(std::string::npos, first) << console;
    EXPECT_EQ(std::string::npos, console.find(said, first + 1));
    EXPECT_NE(std::string::npos, console.find("Harbour Lights: the debug window has no GUI skin to draw with"));
    EXPECT_EQ(std::string::npos, console.find("xception")) << console;
    // The window's corner shows the sky, as the first run's frame around it.
    const Rect window = WindowRect().ClippedTo(run.Frame(kFrames));
    EXPECT_EQ(0, CountPixels(run.Frame(kFrames), window, IsInkPixel));
}
} // namespace
} // namespace game_e2e
