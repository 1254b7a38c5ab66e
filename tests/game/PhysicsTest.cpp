// The falling crates, the lighthouse and the lamp's sparks, judged from the
// frames and the console of the first run. Where things are on the screen
// comes from the scene's placements: a crate's box at its start and resting
// on the quay (its unit cube's bottom on the quay's surface at height 0), the
// tower's parts, and the beacon on top from which the sparks rise.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
const char* const kCrates[] = {"FallingCrate1", "FallingCrate2", "FallingCrate3"};

int LastFrame()
{
    return FirstRun().FrameCount();
}

// The last written frame whose sparks the emitter threw while it burned:
// the settings panel's toggle switches it off later in the run (a written
// frame may trail the script's by one).
int LastSparksFrame()
{
    const int off = SparksOffFrame(FirstRun());
    return off > 0 ? std::min(LastFrame(), off - 2) : LastFrame();
}

// The crates' planks (the crate material's warm tint over its texture, lit
// or in shade): red above green above blue, unlike the sky (blue) and the
// quay's grey-green stones.
bool IsCratePixel(const std::uint8_t* p)
{
    return p[0] > 40 && p[0] > p[1] && p[1] > p[2] && p[0] - p[2] > 30 && p[1] * 20 > p[0] * 9;
}

// The crate's box where it starts and where it rests (the cube's bottom on
// the quay): it only falls straight down onto the quay.
Rect CrateAt(const std::string& name, double height, const Image& frame)
{
    const SampleScene& scene = SampleScene::Get();
    const double above = scene.Position(name).y - 0.5;
    return scene.ScreenRectOfBox(name, {0, height - above, 0}, {0.5, 0.5, 0.5}, frame.width, frame.height);
}

Rect StartRect(const std::string& name, const Image& frame)
{
    return CrateAt(name, SampleScene::Get().Position(name).y - 0.5, frame);
}

Rect RestRect(const std::string& name, const Image& frame)
{
    return CrateAt(name, 0.0, frame);
}

Rect Union(const Rect& a, const Rect& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The bounding rectangle of the crate pixels inside the search area; empty
// when there are none.
Rect CratePixelsIn(const Image& frame, const Rect& area)
{
    const Rect clipped = area.ClippedTo(frame);
    Rect found{clipped.x1, clipped.y1, clipped.x0, clipped.y0};
    for (int y = clipped.y0; y < clipped.y1; ++y)
        for (int x = clipped.x0; x < clipped.x1; ++x)
            if (IsCratePixel(frame.At(x, y)))
                found = {std::min(found.x0, x), std::min(found.y0, y), std::max(found.x1, x + 1),
                         std::max(found.y1, y + 1)};
    return found.Empty() ? Rect{} : found;
}

TEST(GamePhysics, TheCratesAreSearchedWhereNothingElseIs)
{
    // The crates start apart and rest apart on the screen, clear of the
    // turning crate of the quay and of the lighthouse, so that what is found
    // in a crate's rectangle is that crate.
    const Image& first = FirstRun().Frame(1);
    const SampleScene& scene = SampleScene::Get();
    const Rect turning = scene.ScreenRectOfBox("Crate", {0, 0, 0}, {0.5, 0.5, 0.5}, first.width, first.height);
    const Rect tower = scene.ScreenRectOfBox("Tower", {0, 0, 0}, {0.5, 0.5, 0.5}, first.width, first.height);
    for (const char* name : kCrates)
    {
        for (const Rect& rect : {StartRect(name, first).Grown(3), RestRect(name, first).Grown(3)})
        {
            ASSERT_FALSE(rect.Empty()) << name;
            EXPECT_FALSE(Overlap(rect, turning)) << name;
            EXPECT_FALSE(Overlap(rect, tower)) << name;
        }
        for (const char* other : kCrates)
            if (std::string(other) != name)
            {
                EXPECT_FALSE(Overlap(StartRect(name, first).Grown(3), StartRect(other, first))) << name;
                EXPECT_FALSE(Overlap(RestRect(name, first).Grown(3), RestRect(other, first))) << name;
            }
    }
}

TEST(GamePhysics, EachCrateFallsOntoTheQuayAndComesToRestOnIt)
{
    const Image& first = FirstRun().Frame(1);
    const int last = LastFrame();
    ASSERT_GT(last, 31);
    const Image& final = FirstRun().Frame(last);
    for (const char* name : kCrates)
    {
        SCOPED_TRACE(name);
        const Rect rest = RestRect(name, final);
        const Rect area = rest.Grown(3);
        const Rect atStart = CratePixelsIn(first, StartRect(name, first).Grown(3));
        const Rect atRest = CratePixelsIn(final, area);
        ASSERT_FALSE(atStart.Empty());
        ASSERT_FALSE(atRest.Empty());
        std::printf("%s: drawn at y %d..%d in frame 1, at rest at y %d..%d\n", name, atStart.y0, atStart.y1, atRest.y0,
                    atRest.y1);
        // Higher on the screen at first than at the end.
        EXPECT_LT(atStart.y0 + 20, atRest.y0);
        EXPECT_LT(atStart.y1 + 20, atRest.y1);
        // At the end it stands where a crate resting on the quay's surface
        // is drawn: neither sunk into the quay nor held above it.
        EXPECT_LE(atRest.y1, rest.y1 + 3);
        EXPECT_GE(atRest.y1, rest.y1 - 12);
        EXPECT_GE(atRest.x0, rest.x0 - 3);
        EXPECT_LE(atRest.x1, rest.x1 + 3);
        // At rest over the last 30 frames: the same rectangle, the same
        // pixels.
        for (int frame = last - 29; frame < last; ++frame)
        {
            const Image& image = FirstRun().Frame(frame);
            const Rect seen = CratePixelsIn(image, area);
            EXPECT_EQ(atRest.x0, seen.x0) << "frame " << frame;
            EXPECT_EQ(atRest.y0, seen.y0) << "frame " << frame;
            EXPECT_EQ(atRest.x1, seen.x1) << "frame " << frame;
            EXPECT_EQ(atRest.y1, seen.y1) << "frame " << frame;
            EXPECT_EQ(0, DifferingPixels(image, final, atRest.Grown(2), 0)) << "frame " << frame;
        }
    }
}

TEST(GamePhysics, NoCratePixelsBelowTheQuaysFrontEdgeInAnyFrame)
{
    const Image& first = FirstRun().Frame(1);
    const SampleScene& scene = SampleScene::Get();
    // The quay's front edge (its plane's near side) is level on the screen.
    double x = 0, left = 0, right = 0;
    ASSERT_TRUE(scene.ToScreen(scene.ToWorld("Quay", {-5, 0, -5}), first.width, first.height, x, left));
    ASSERT_TRUE(scene.ToScreen(scene.ToWorld("Quay", {5, 0, -5}), first.width, first.height, x, right));
    const int edge = int(std::ceil(std::max(left, right))) + 2;
    ASSERT_LT(edge, first.height);
    // Below the edge, in the columns the falling crates are drawn in.
    Rect columns;
    for (const char* name : kCrates)
    {
        const Rect both = Union(StartRect(name, first), RestRect(name, first)).Grown(3);
        columns = columns.Empty() ? both : Union(columns, both);
    }
    const Rect below{columns.x0, edge, columns.x1, first.height};
    for (int frame = 1; frame <= LastFrame(); ++frame)
        ASSERT_EQ(0, CountPixels(FirstRun().Frame(frame), below, IsCratePixel)) << "frame " << frame;
}

TEST(GamePhysics, TheFirstLandingIsLoggedOnceForTheCrateWithTheShortestFall)
{
    const SampleScene& scene = SampleScene::Get();
    std::string lowest = kCrates[0];
    for (const char* name : kCrates)
        if (scene.Position(name).y < scene.Position(lowest).y)
            lowest = name;
    const Vec3 at = scene.Position(lowest);
    char line[160];
    std::snprintf(line, sizeof line, "Harbour Lights: a crate landed on the quay at x = %.1f, z = %.1f\n", at.x, at.z);
    const std::string& console = FirstRun().Console();
    const size_t found = console.find(line);
    ASSERT_NE(std::string::npos, found) << line << "in:\n" << console;
    EXPECT_EQ(std::string::npos, console.find("a crate landed", found + std::strlen(line))) << console;
    // The collision reached the script as a script object of its own class.
    EXPECT_EQ(std::string::npos, console.find("no script class")) << console;
}

TEST(GameLighthouse, TheTowerIsDrawnAndStandsStill)
{
    const Image& first = FirstRun().Frame(1);
    const Image& final = FirstRun().Frame(LastFrame());
    const SampleScene& scene = SampleScene::Get();
    // The whitewashed tower below its red band (a strip across it, lit
    // white on the sun's side), the band, and the dark lantern room under
    // the roof.
    auto strip = [&](const char* name, double half) {
        return scene.ScreenRectOfBox(name, {0, 0, 0}, {half, 0.04, half}, first.width, first.height).ClippedTo(first);
    };
    const Rect wall = strip("Tower", 0.5);
    const Rect band = strip("TowerBand", 0.2);
    const Rect lantern = strip("Lantern", 0.2);
    for (const Rect* rect : {&wall, &band, &lantern})
        ASSERT_FALSE(rect->Empty());
    const int lit = CountPixels(first, wall,
                                [](const std::uint8_t* p) {
                                    return std::min({p[0], p[1], p[2]}) > 140 && std::abs(p[0] - p[2]) < 30;
                                });
    EXPECT_GT(lit * 10, (wall.x1 - wall.x0) * (wall.y1 - wall.y0)) << lit;
    const Colour red = MeanColour(first, band);
    EXPECT_GT(red.r, 2 * red.g) << red.r << " " << red.g << " " << red.b;
    EXPECT_GT(red.r, 2 * red.b) << red.r << " " << red.g << " " << red.b;
    const Colour glass = MeanColour(first, lantern);
    EXPECT_LT(std::max({glass.r, glass.g, glass.b}), 90) << glass.r << " " << glass.g << " " << glass.b;
    // The lamp turns the beacon, not the tower: its top parts look the same
    // at the end (below them the keeper may pass the door).
    EXPECT_EQ(0, DifferingPixels(first, final, band, 0));
    EXPECT_EQ(0, DifferingPixels(first, final, lantern, 0));
}

TEST(GameSparks, BrightWarmPixelsRiseAboveTheTopOnlyOnceTheLampStarts)
{
    const Image& first = FirstRun().Frame(1);
    const Rect above = AboveTheTop(first);
    ASSERT_FALSE(above.Empty());
    // None before the press; the first sparks show within two frames of it.
    // While the camera shakes, the tower's red roof may show above its place.
    int shown = 0;
    for (int frame = 1; frame <= kPressFrame + 2 && shown == 0; ++frame)
        if (!InCameraShake(FirstRun(), frame) && CountPixels(FirstRun().Frame(frame), above, IsWarmPixel) != 0)
            shown = frame;
    ASSERT_NE(0, shown) << "no sparks by frame " << kPressFrame + 2;
    EXPECT_GE(shown, kPressFrame - 2);
    // From then on sparks show in every frame while the emitter burns, and
    // as they move their count of bright pixels changes from frame to frame
    // (a few frames may repeat a count by chance; the pixels always move).
    ASSERT_GT(LastSparksFrame(), shown + 100) << "the sparks were switched off early";
    int previous = -1, repeats = 0, frames = 0;
    for (int frame = shown + 1; frame <= LastSparksFrame(); ++frame)
    {
        const Image& image = FirstRun().Frame(frame);
        const int bright = CountPixels(image, above, IsBrightWarmPixel);
        ASSERT_GT(bright, 0) << "frame " << frame;
        if (bright == previous)
            ++repeats;
        ++frames;
        previous = bright;
        ASSERT_GT(DifferingPixels(FirstRun().Frame(frame - 1), image, above), 0) << "frame " << frame;
    }
    std::printf("the sparks: first warm pixels above the top in frame %d; %d of %d later frames repeat the "
                "bright count\n",
                shown, repeats, frames);
    EXPECT_LT(repeats * 10, frames) << repeats << " of " << frames << " frames repeat the count";
}

TEST(GameSparks, TheSparksFadeAsTheyRise)
{
    // Late in the burning the emitter is full: sparks just above the top are
    // bright, the ones high above (older) mostly faded towards the sky.
    const Image& final = FirstRun().Frame(LastSparksFrame());
    const Rect above = AboveTheTop(final);
    const int middle = above.y1 - (above.y1 - above.y0) / 4;
    const Rect low{above.x0, middle, above.x1, above.y1};
    const Rect high{above.x0, above.y0, above.x1, middle};
    const int lowBright = CountPixels(final, low, IsBrightWarmPixel);
    const int highBright = CountPixels(final, high, IsBrightWarmPixel);
    const int highWarm = CountPixels(final, high, IsWarmPixel);
    EXPECT_GT(lowBright, 0);
    // Sparks reach the upper part...
    EXPECT_GT(highWarm, 0);
    // ...but by then most of them have faded.
    EXPECT_LT(highBright * 2, highWarm) << highBright << " bright of " << highWarm << " warm";
    // The warm pixels' centroid lies above the top: the sparks rise.
    double x = 0, y = 0;
    ASSERT_TRUE(Centroid(final, above, IsWarmPixel, x, y));
    EXPECT_LT(y, above.y1 - 10);
}

TEST(GameSparks, TheLampStartLineComesOnce)
{
    const std::string& console = FirstRun().Console();
    const std::string line = "Harbour Lights: sparks rise from the beacon at y = 6.0\n";
    const size_t found = console.find(line);
    ASSERT_NE(std::string::npos, found) << console;
    EXPECT_EQ(std::string::npos, console.find("sparks rise", found + line.size()));
}
} // namespace
} // namespace game_e2e
