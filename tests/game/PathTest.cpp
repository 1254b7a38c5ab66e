// The keeper's walk judged from the frames and the console: the keeper
// stands until the lamp starts, then walks towards the lighthouse, round the
// crate stack (its centroid never inside the stack's rectangle on the
// screen), and comes to rest; the console gives the path's length and point
// count once. A path to a point off the grid, on a copy of the data folder
// whose script asks for one, is named in the console while the game keeps
// running its frames.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace path_test
{
// How far the coat's centre sways while the keeper idles (his idle pose
// breathes), in pixels: a keeper at rest moves less, a walking one far more.
constexpr double kIdleSway = 3.0;

bool KeeperCentroid(const Image& frame, double& x, double& y)
{
    return Centroid(frame, Rect{0, 0, frame.width, frame.height}, &IsKeeperCoatPixel, x, y);
}

Vec3 Triple(const std::string& text)
{
    Vec3 value;
    EXPECT_TRUE(ParseTriple(text, value)) << text;
    return value;
}

// The stack's box as the scene gives it: half sizes, standing on the ground.
Rect ObstacleRect(const Image& frame)
{
    const SampleScene& scene = SampleScene::Get();
    const Vec3 half = Triple(scene.Attribute("CrateStack", "pathObstacle"));
    return scene.ScreenRectOfBox("CrateStack", {0, half.y, 0}, half, frame.width, frame.height);
}

double Distance(double ax, double ay, double bx, double by)
{
    return std::hypot(ax - bx, ay - by);
}

TEST(GamePath, TheKeeperStandsUntilTheLampStarts)
{
    const PlayerRun& run = FirstRun();
    double x0 = 0, y0 = 0;
    ASSERT_TRUE(KeeperCentroid(run.Frame(1), x0, y0)) << "no keeper pixels in frame 1";
    // Where the scene puts the keeper: its figure above its feet.
    const SampleScene& scene = SampleScene::Get();
    const Rect figure =
        scene.ScreenRectOfBox("KeeperBody", {0, 0.95, 0}, {0.6, 1.0, 0.05}, run.Frame(1).width, run.Frame(1).height);
    EXPECT_TRUE(figure.Contains(int(x0), int(y0))) << x0 << ", " << y0;
    // The frame of the press may already show the first step. While the
    // camera shakes, the standing keeper moves on the screen.
    for (int frame = 2; frame < kPressFrame; ++frame)
    {
        if (InCameraShake(run, frame))
            continue;
        double x = 0, y = 0;
        ASSERT_TRUE(KeeperCentroid(run.Frame(frame), x, y)) << "frame " << frame;
        EXPECT_NEAR(x0, x, kIdleSway) << "frame " << frame;
        EXPECT_NEAR(y0, y, kIdleSway) << "frame " << frame;
    }
}

TEST(GamePath, TheKeeperWalksToTheLighthouseRoundTheStack)
{
    const PlayerRun& run = FirstRun();
    const int last = run.FrameCount();
    ASSERT_GT(last, kPressFrame + 30);
    const Image& pressed = run.Frame(kPressFrame);
    const Rect obstacle = ObstacleRect(pressed);
    ASSERT_FALSE(obstacle.Empty());
    const SampleScene& scene = SampleScene::Get();
    double doorX = 0, doorY = 0;
    ASSERT_TRUE(scene.ToScreen(scene.Position("LighthouseDoor"), pressed.width, pressed.height, doorX, doorY));

    double startX = 0, startY = 0, endX = 0, endY = 0;
    ASSERT_TRUE(KeeperCentroid(pressed, startX, startY));
    ASSERT_TRUE(KeeperCentroid(run.Frame(last), endX, endY));
    // Towards the lighthouse by more than a tenth of the screen.
    std::printf("the keeper: from %.0f,%.0f to %.0f,%.0f, %.0f pixels nearer the door (a tenth of the screen: %d)\n",
                startX, startY, endX, endY, Distance(startX, startY, doorX, doorY) - Distance(endX, endY, doorX, doorY),
                pressed.height / 10);
    EXPECT_GT(Distance(startX, startY, doorX, doorY) - Distance(endX, endY, doorX, doorY), pressed.height / 10.0)
        << "from " << startX << ", " << startY << " to " << endX << ", " << endY << "; door at " << doorX << ", "
        << doorY;
    int unseen = 0;
    for (int frame = kPressFrame; frame <= last; ++frame)
    {
        double x = 0, y = 0;
        if (!KeeperCentroid(run.Frame(frame), x, y))
        {
            ++unseen;
            continue;
        }
        EXPECT_FALSE(obstacle.Contains(int(std::lround(x)), int(std::lround(y))))
            << "frame " << frame << ": the keeper at " << x << ", " << y << " inside the stack's rectangle "
            << obstacle.x0 << ".." << obstacle.x1 << " x " << obstacle.y0 << ".." << obstacle.y1;
    }
    EXPECT_EQ(0, unseen) << "frames without the keeper on the screen";
}

// The walk ends: over the last 30 frames the keeper stands still at the door.
TEST(GamePath, TheKeeperArrivesAndRests)
{
    const PlayerRun& run = FirstRun();
    const int last = run.FrameCount();
    double x0 = 0, y0 = 0;
    ASSERT_TRUE(KeeperCentroid(run.Frame(last), x0, y0));
    for (int frame = last - 30; frame < last; ++frame)
    {
        double x = 0, y = 0;
        ASSERT_TRUE(KeeperCentroid(run.Frame(frame), x, y)) << "frame " << frame;
        EXPECT_NEAR(x0, x, kIdleSway) << "frame " << frame;
        EXPECT_NEAR(y0, y, kIdleSway) << "frame " << frame;
    }
    const SampleScene& scene = SampleScene::Get();
    double doorX = 0, doorY = 0;
    ASSERT_TRUE(
        scene.ToScreen(scene.Position("LighthouseDoor"), run.Frame(last).width, run.Frame(last).height, doorX, doorY));
    // The figure stands on the door's spot: its centroid right above it.
    EXPECT_NEAR(doorX, x0, 8.0);
    EXPECT_LT(y0, doorY);
    EXPECT_GT(y0, doorY - 80.0);
}

// The path's line: once, longer than the straight way (it goes round the
// stack) and with more than two points; the arrival's line once.
TEST(GamePath, TheConsoleGivesThePathOnce)
{
    const std::string& console = FirstRun().Console();
    const std::regex found("Harbour Lights: the keeper found a path to LighthouseDoor, ([0-9.]+) units long "
                           "through ([0-9]+) points\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(console, match, found)) << console;
    const std::string rest = match.suffix();
    EXPECT_FALSE(std::regex_search(rest, found)) << "the path's line twice";
    const SampleScene& scene = SampleScene::Get();
    const Vec3 keeper = scene.Position("Keeper");
    const Vec3 door = scene.Position("LighthouseDoor");
    const double straight = std::hypot(door.x - keeper.x, door.z - keeper.z);
    EXPECT_GT(std::stod(match[1].str()), straight + 0.5);
    EXPECT_GT(std::stoi(match[2].str()), 2);
    EXPECT_NE(std::string::npos, console.find("Harbour Lights: the keeper reached the lighthouse door"));
    EXPECT_EQ(std::string::npos, console.find("the keeper found no path"));
}

// A copy of the player's data folder whose path script asks for a path to
// the beacon on the lighthouse's top, which no cell of the quay's grid is
// near: the console names the problem and the frames go on.
TEST(GamePath, APathToAnUnreachablePointIsNamedAndTheGameRunsOn)
{
    constexpr int kFrames = 45;
    const PlayerRun run =
        RunOnChangedData("path-unreachable", kFrames,
                         [](const std::string& data)
                         { ReplaceInFile(data + "/Scripts/path.js", "goal: 'LighthouseDoor'", "goal: 'Beacon'"); });
    const std::string& console = run.Console();
    EXPECT_EQ(0, run.ExitStatus()) << console;
    EXPECT_NE(std::string::npos,
              console.find("Harbour Lights: the keeper found no path to Beacon: No node close to the end point "
                           "was found"))
        << console;
    EXPECT_EQ(std::string::npos, console.find("the keeper found a path")) << console;
    // Frames go on after the failed request, and the keeper stays where it
    // stood.
    ASSERT_EQ(kFrames, run.FrameCount()) << console;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(KeeperCentroid(run.Frame(1), x0, y0));
    ASSERT_TRUE(KeeperCentroid(run.Frame(kFrames), x1, y1));
    EXPECT_NEAR(x0, x1, kIdleSway);
    EXPECT_NEAR(y0, y1, kIdleSway);
}
} // namespace path_test
} // namespace game_e2e
