// The fisher, the keeper's skeleton in the "fisher" skin: when the lamp
// starts he walks down the quay's right side against the keeper coming up
// it, and their avoidance agents keep them from walking into each other as
// they pass side by side (a copy of the sample whose agents avoid no one
// shows that they would otherwise); both arrive where the scene's goals
// stand.
//
// Where each walker stands in a frame: the centroid of his coat's pixels,
// carried along the camera's ray to the height the coat's middle has above
// his feet. What must not overlap is their footprints on the quay: the discs
// of their agents' radii (the scene's "pathAgent") round their feet, through
// the camera. Whole figures cannot be the measure with this camera: a walker
// a few units further up the quay is drawn above the nearer one's head, so
// any two walkers that pass on the quay have figures that cover each other
// on the screen for a while, however far apart they keep.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace fisher_test
{
// The whole figure's box round the feet: 1.95 high, the legs swinging out to
// 0.55 on either side.
constexpr Vec3 kFigureCentre{0, 0.975, 0};
constexpr Vec3 kFigureHalf{0.55, 0.975, 0.05};
// How far two footprints may overlap on the screen (pixels) and still count
// as apart: the coat's centroid sways with the pose.
constexpr int kTouching = 4;

struct Walker
{
    bool seen = false;
    Vec3 feet;
};

// The agent's radius the scene gives the walker.
double AgentRadius(const std::string& name)
{
    const std::string agent = SampleScene::Get().Attribute(name, "pathAgent");
    EXPECT_FALSE(agent.empty()) << name << " has no avoidance agent";
    return std::atof(agent.c_str());
}

// Where the walkers go: the quay's right half, up to their height (the
// sparks and embers, some of the fisher's colour, fly further left and
// higher).
Rect WalkingRect(const Image& frame)
{
    const SampleScene& scene = SampleScene::Get();
    const Vec3 quay = scene.Position("Quay");
    return scene.ScreenRectOfWorldBox({quay.x + 2.5, 1.0, quay.z}, {2.5, 1.0, 5.0}, frame.width, frame.height)
        .ClippedTo(frame);
}

Walker Find(const Image& frame, const PixelTest& coat, const Rect& within)
{
    Walker walker;
    walker.seen = WalkerFeet(frame, coat, within, walker.feet);
    return walker;
}

// How deep two footprints overlap on the screen, in pixels: the length of
// the drawn stretch, on the line between their centres, that lies inside
// both discs (0 when they are apart).
int Overlap(const Image& frame, const Walker& a, double radiusA, const Walker& b, double radiusB)
{
    const double dx = b.feet.x - a.feet.x, dz = b.feet.z - a.feet.z;
    const double distance = std::hypot(dx, dz);
    if (distance >= radiusA + radiusB)
        return 0;
    const double ux = distance > 1e-9 ? dx / distance : 1.0, uz = distance > 1e-9 ? dz / distance : 0.0;
    const SampleScene& scene = SampleScene::Get();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!scene.ToScreen({b.feet.x - ux * radiusB, 0, b.feet.z - uz * radiusB}, frame.width, frame.height, x0, y0) ||
        !scene.ToScreen({a.feet.x + ux * radiusA, 0, a.feet.z + uz * radiusA}, frame.width, frame.height, x1, y1))
        return frame.width;
    return int(std::lround(std::hypot(x1 - x0, y1 - y0)));
}

struct Crossing
{
    // Frames where both show, the deepest overlap and where; frames where
    // one of them is hidden while the other shows.
    int both = 0;
    int deepest = 0;
    int deepestFrame = 0;
    int overlapping = 0;
    int hidden = 0;
    // The frame where their feet are nearest in depth while both show, and
    // where they stand then.
    int passFrame = 0;
    double passDepth = 1e9;
    double passSide = 0;
    Walker keeperPassing, fisherPassing;
};

Crossing Judge(const PlayerRun& run, int from, int to)
{
    Crossing crossing;
    const double keeperRadius = AgentRadius("Keeper");
    const double fisherRadius = AgentRadius("Fisher");
    for (int frame = from; frame <= to; ++frame)
    {
        const Image& image = run.Frame(frame);
        const Walker keeper = Find(image, &IsKeeperCoatPixel, Rect{0, 0, image.width, image.height});
        const Walker fisher = Find(image, &IsFisherCoatPixel, WalkingRect(image));
        if (keeper.seen != fisher.seen)
        {
            ++crossing.hidden;
            continue;
        }
        if (!keeper.seen)
            continue;
        ++crossing.both;
        const int overlap = Overlap(image, keeper, keeperRadius, fisher, fisherRadius);
        crossing.overlapping += overlap > kTouching;
        if (overlap > crossing.deepest)
        {
            crossing.deepest = overlap;
            crossing.deepestFrame = frame;
        }
        const double depth = std::fabs(keeper.feet.z - fisher.feet.z);
        if (depth < crossing.passDepth)
        {
            crossing.passDepth = depth;
            crossing.passFrame = frame;
            crossing.passSide = fisher.feet.x - keeper.feet.x;
            crossing.keeperPassing = keeper;
            crossing.fisherPassing = fisher;
        }
    }
    return crossing;
}

TEST(GameFisher, PassesTheKeeperWithoutTheirFootprintsOverlapping)
{
    const PlayerRun& run = FirstRun();
    const Crossing crossing = Judge(run, 1, run.FrameCount());
    std::printf("keeper and fisher: both on the screen in %d frames, deepest overlap %d pixels (frame %d); they pass "
                "in frame %d, %.2f apart in depth, the fisher %.2f to the keeper's right\n",
                crossing.both, crossing.deepest, crossing.deepestFrame, crossing.passFrame, crossing.passDepth,
                crossing.passSide);
    EXPECT_EQ(0, crossing.hidden) << "frames where one walker hides the other";
    EXPECT_EQ(run.FrameCount(), crossing.both);
    EXPECT_LE(crossing.deepest, kTouching) << "frame " << crossing.deepestFrame;
    // They do cross: the fisher starts behind the keeper and ends in front.
    const SampleScene& scene = SampleScene::Get();
    EXPECT_GT(scene.Position("Fisher").z, scene.Position("Keeper").z);
    EXPECT_LT(scene.Position("FishingSpot").z, scene.Position("LighthouseDoor").z);
    EXPECT_LT(crossing.passDepth, 0.5) << "they never come level";
    EXPECT_GT(crossing.passSide, 0.0) << "the fisher passes on the keeper's right";
    // Level with each other they walk side by side on the screen: their
    // whole figures' rectangles apart from left to right.
    const Image& passing = run.Frame(crossing.passFrame);
    const auto figure = [&](const Walker& walker)
    {
        return scene.ScreenRectOfWorldBox(
            {walker.feet.x + kFigureCentre.x, kFigureCentre.y, walker.feet.z + kFigureCentre.z}, kFigureHalf,
            passing.width, passing.height);
    };
    const Rect keeper = figure(crossing.keeperPassing), fisher = figure(crossing.fisherPassing);
    std::printf("level in frame %d: the keeper's figure at x %d..%d, the fisher's at x %d..%d\n", crossing.passFrame,
                keeper.x0, keeper.x1, fisher.x0, fisher.x1);
    EXPECT_LE(keeper.x1, fisher.x0 + kTouching);
}

// The same walks with agents that avoid no one: the fisher walks into the
// keeper.
TEST(GameFisher, WithoutAvoidanceTheyWalkIntoEachOther)
{
    constexpr int kFrames = 150;
    const PlayerRun run = RunOnChangedSample("fisher-no-avoidance", kFrames,
                                             [](const std::string& sample)
                                             {
                                                 const std::string scene = sample + "/Scenes/level0.txt";
                                                 ReplaceInFile(scene, "pathAgent=0.7,2.4", "pathAgent=0.7,2.4,0");
                                                 ReplaceInFile(scene, "pathAgent=0.7,2.2", "pathAgent=0.7,2.2,0");
                                             });
    ASSERT_EQ(0, run.ExitStatus()) << run.Console();
    ASSERT_EQ(kFrames, run.FrameCount());
    const Crossing crossing = Judge(run, 1, kFrames);
    std::printf("without avoidance: overlap in %d frames, deepest %d pixels (frame %d); hidden in %d frames\n",
                crossing.overlapping, crossing.deepest, crossing.deepestFrame, crossing.hidden);
    EXPECT_GE(crossing.overlapping + crossing.hidden, 5);
    EXPECT_GT(crossing.deepest, 5 * kTouching);
}

// Both walks end where the scene's goals stand: over the last 30 frames each
// walker's feet rest on his goal's spot, and the console says so once each.
TEST(GameFisher, BothArriveAndRest)
{
    const PlayerRun& run = FirstRun();
    const SampleScene& scene = SampleScene::Get();
    const int last = run.FrameCount();
    struct Goal
    {
        const char* walker;
        const char* goal;
        PixelTest coat;
        bool inWalkingRect;
        const char* line;
    };
    for (const Goal& goal :
         {Goal{"Keeper", "LighthouseDoor", &IsKeeperCoatPixel, false, "the keeper reached the lighthouse door"},
          Goal{"Fisher", "FishingSpot", &IsFisherCoatPixel, true, "the fisher reached his fishing spot"}})
    {
        const Vec3 spot = scene.Position(goal.goal);
        for (int frame = last - 30; frame <= last; ++frame)
        {
            const Image& image = run.Frame(frame);
            const Walker found =
                Find(image, goal.coat, goal.inWalkingRect ? WalkingRect(image) : Rect{0, 0, image.width, image.height});
            ASSERT_TRUE(found.seen) << goal.walker << " in frame " << frame;
            EXPECT_NEAR(spot.x, found.feet.x, 0.25) << goal.walker << " in frame " << frame;
            EXPECT_NEAR(spot.z, found.feet.z, 0.4) << goal.walker << " in frame " << frame;
        }
        const std::string said = std::string("Harbour Lights: ") + goal.line + " at x = ";
        const size_t at = run.Console().find(said);
        EXPECT_NE(std::string::npos, at) << run.Console();
        EXPECT_EQ(std::string::npos, run.Console().find(said, at + 1)) << "said twice";
    }
}
} // namespace fisher_test
} // namespace game_e2e
