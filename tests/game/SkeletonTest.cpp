// The harbour keeper, a skeleton drawn by the skeleton renderer on
// "KeeperBody": where the scene stands him, idling at rest with a pose that
// breathes but feet that stay, walking (legs swinging wide and through)
// while something moves "Keeper" and idling again when it stops, and a
// damaged skeleton file that is named while the game runs on.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace skeleton_test
{
// The keeper's figure (1.85 units tall, legs and arms swinging out to 0.6
// on either side) and the band around his feet, in "KeeperBody"'s space,
// shifted along x.
Rect KeeperRect(const Image& frame, double shift = 0, double widen = 0)
{
    return SampleScene::Get().ScreenRectOfBox("KeeperBody", {shift, 0.95, 0}, {0.6 + widen, 1.0, 0.05}, frame.width,
                                              frame.height);
}
Rect FeetRect(const Image& frame, double shift = 0, double widen = 0)
{
    return SampleScene::Get().ScreenRectOfBox("KeeperBody", {shift, 0.1, 0}, {0.7 + widen, 0.12, 0.05}, frame.width,
                                              frame.height);
}

int CountLines(const std::string& console, const std::string& line)
{
    int count = 0;
    std::istringstream in(console);
    for (std::string text; std::getline(in, text);)
        count += text == line;
    return count;
}

// The fixture's own mover: "Keeper" steps left in frames kWalkFrom to
// kWalkTo and then stands; the run ends before the lamp's press, so nothing
// else of the game moves him.
constexpr int kWalkFrom = 4;
constexpr int kWalkTo = 22;
constexpr int kWalkFrames = 29;
constexpr double kStep = 0.03;
std::string Mover()
{
    return "\nonEveryFrame(function (frame) {\n"
           "    if (frame < " +
           std::to_string(kWalkFrom) + " || frame > " + std::to_string(kWalkTo) +
           ")\n"
           "        return;\n"
           "    var transform = DazazEngine.GameObject.Find('Keeper').transform;\n"
           "    var position = transform.position;\n"
           "    position.x -= " +
           std::to_string(kStep) +
           ";\n"
           "    transform.position = position;\n"
           "});\n";
}

void AppendToFile(const std::string& path, const std::string& text)
{
    FILE* out = std::fopen(path.c_str(), "ab");
    ASSERT_NE(nullptr, out) << path;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

TEST(GameKeeper, StandsOnTheQuayWhereTheSceneSetsHim)
{
    const Image& first = FirstRun().Frame(1);
    const Rect keeper = KeeperRect(first);
    ASSERT_FALSE(keeper.Empty());
    const int area = (keeper.x1 - keeper.x0) * (keeper.y1 - keeper.y0);
    // His coat fills a good part of the figure's rectangle, centred in it.
    EXPECT_GT(CountPixels(first, keeper, IsKeeperCoatPixel), area / 20);
    double cx = 0, cy = 0;
    ASSERT_TRUE(Centroid(first, keeper, IsKeeperCoatPixel, cx, cy));
    EXPECT_NEAR((keeper.x0 + keeper.x1) / 2.0, cx, (keeper.x1 - keeper.x0) / 6.0);
    EXPECT_LT(cy, (keeper.y0 + keeper.y1) / 2.0) << "the coat is on his upper half";
    // Both boots stand on the quay at his feet.
    EXPECT_GT(BootSpread(first, FeetRect(first)), 0);
    EXPECT_EQ(1, CountLines(FirstRun().Console(), "Harbour Lights: the keeper stands on the quay, idle"));
}

// Until the lamp starts nothing moves the keeper: the idle plays, his arms
// and head sway, while his feet stay where they are.
TEST(GameKeeper, IdlesAtRestWithAPoseThatMovesAndFeetThatStay)
{
    const Image& early = FirstRun().Frame(5);
    const Image& later = FirstRun().Frame(20);
    const Rect keeper = KeeperRect(early);
    EXPECT_GT(DifferingPixels(early, later, keeper), 200) << "the idle pose does not animate";
    const int spread = BootSpread(early, FeetRect(early));
    ASSERT_GT(spread, 0);
    for (int frame = 2; frame < kPressFrame; ++frame)
    {
        const Image& image = FirstRun().Frame(frame);
        EXPECT_NEAR(spread, BootSpread(image, FeetRect(image)), 2) << "frame " << frame;
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(Centroid(early, keeper, IsKeeperCoatPixel, x0, y0));
    ASSERT_TRUE(Centroid(later, keeper, IsKeeperCoatPixel, x1, y1));
    EXPECT_NEAR(x0, x1, 2.0);
}

// Moved by a script of the case's own, the keeper walks: his boots swing
// far wider apart than he stands and pass each other; when the moving ends
// he idles again, feet together as before.
TEST(GameKeeper, WalksWhileMovedAndIdlesWhenStill)
{
    const PlayerRun run =
        RunOnChangedData("keeper-walk", kWalkFrames,
                         [](const std::string& data) { AppendToFile(data + "/Scripts/skeleton.js", Mover()); });
    ASSERT_EQ(0, run.ExitStatus()) << run.Console();
    ASSERT_EQ(kWalkFrames, run.FrameCount());
    EXPECT_EQ(1, CountLines(run.Console(), "Harbour Lights: the keeper walks")) << run.Console();
    EXPECT_EQ(1, CountLines(run.Console(), "Harbour Lights: the keeper stops and idles")) << run.Console();

    // Rectangles that cover him over the whole walk.
    const double walked = kStep * (kWalkTo - kWalkFrom + 1);
    const Image& standing = run.Frame(2);
    const Rect feet = FeetRect(standing, -walked / 2, walked / 2);
    const int rest = BootSpread(standing, feet);
    ASSERT_GT(rest, 0);
    int widest = 0, narrowest = INT_MAX;
    for (int frame = kWalkFrom + 4; frame <= kWalkTo; ++frame)
    {
        const int spread = BootSpread(run.Frame(frame), feet);
        widest = std::max(widest, spread);
        narrowest = std::min(narrowest, spread);
    }
    EXPECT_GT(widest, rest + 25) << "the legs do not swing out";
    EXPECT_GT(widest - narrowest, 20) << "the legs do not swing through";
    // The pose animates between two frames of the walk.
    const Rect keeper = KeeperRect(standing, -walked / 2, walked / 2);
    const int area = (keeper.x1 - keeper.x0) * (keeper.y1 - keeper.y0);
    const int posed = DifferingPixels(run.Frame(12), run.Frame(18), keeper);
    std::printf("the walking keeper: %d pixels of his rectangle differ between walk frames 12 and 18\n", posed);
    EXPECT_GT(posed, area / 50);
    // Still again: the idle's stance, where the walk took him.
    const Image& end = run.Frame(kWalkFrames);
    EXPECT_NEAR(rest, BootSpread(end, feet), 3);
    double startX = 0, endX = 0, y = 0;
    ASSERT_TRUE(Centroid(standing, keeper, IsKeeperCoatPixel, startX, y));
    ASSERT_TRUE(Centroid(end, keeper, IsKeeperCoatPixel, endX, y));
    EXPECT_LT(endX, startX - 20) << "the keeper did not move left";
}

// A damaged skeleton file: the console names it, the keeper is not drawn,
// and every frame still comes.
TEST(GameKeeper, ADamagedSkeletonFileIsNamedAndTheGameRunsOn)
{
    const int frames = 12;
    const PlayerRun run = RunOnChangedData("keeper-damaged", frames,
                                           [](const std::string& data)
                                           {
                                               // The skeleton's text is stored in the scene: its bone list
                                               // opens as an object there.
                                               // Same length: the stored text's size
                                               // stays as the file records it.
                                               ReplaceInFile(data + "/level0", "\"bones\": [", "\"bones\": {");
                                           });
    ASSERT_EQ(0, run.ExitStatus()) << run.Console();
    EXPECT_EQ(frames, run.FrameCount());
    EXPECT_NE(std::string::npos,
              run.Console().find("Error reading skeleton file for skeleton data asset: Keeper_SkeletonData"))
        << run.Console();
    EXPECT_EQ(1, CountLines(run.Console(), "Harbour Lights: the keeper has no skeleton to show")) << run.Console();
    const Image& last = run.Frame(frames);
    EXPECT_EQ(0, CountPixels(last, KeeperRect(last), IsKeeperCoatPixel));
    // The rest of the game goes on: the boat still sails.
    EXPECT_NE(std::string::npos, run.Console().find("Harbour Lights: the boat sets sail")) << run.Console();
}
} // namespace skeleton_test
} // namespace game_e2e
