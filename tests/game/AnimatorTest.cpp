// The scene's animators: the keeper's controller (sample/Animators/Keeper.txt)
// cross-fades his skeleton between the walk and the idle as skeleton.js sets
// its "Speed", the boat's clip (sample/Animators/Boat.txt) bobs its hull, and
// a damaged controller is named while the game runs on.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace animator_test
{
// The numbers after a console line's text, "x = 6.0, z = 12.0".
bool PlaceAfter(const std::string& console, const std::string& said, double& x, double& z)
{
    const size_t at = console.find(said);
    return at != std::string::npos && std::sscanf(console.c_str() + at + said.size(), "%lf, z = %lf", &x, &z) == 2;
}

// The boat's clip as the sample describes it: "clip <name> <seconds> loop
// height=Hull,<base>,<amplitude>".
struct BobClip
{
    double seconds = 0, base = 0, amplitude = 0;
};
bool ReadBobClip(BobClip& clip)
{
    std::string text;
    if (!ReadFile(std::string(DAZAZ_SOURCE_DIR) + "/sample/Animators/Boat.txt", text))
        return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        char name[64] = {};
        if (std::sscanf(line.c_str(), "clip %63s %lf loop height=Hull,%lf,%lf", name, &clip.seconds, &clip.base,
                        &clip.amplitude) == 4)
            return clip.seconds > 0;
    }
    return false;
}

bool IsHullPixel(const std::uint8_t* p)
{
    return p[0] > 30 && p[0] > 2.5 * p[1] && p[0] > 2.5 * p[2];
}

// The topmost row of the rectangle holding a few hull pixels; -1 when none.
int HullTop(const Image& frame, const Rect& rect)
{
    const Rect r = rect.ClippedTo(frame);
    for (int y = r.y0; y < r.y1; ++y)
    {
        int count = 0;
        for (int x = r.x0; x < r.x1; ++x)
            count += IsHullPixel(frame.At(x, y));
        if (count >= 3)
            return y;
    }
    return -1;
}

// The keeper's trousers as the builder's atlas draws them, close: the
// lighthouse's shaded side behind him at the door is near that grey.
bool IsTrouserPixel(const std::uint8_t* p)
{
    return std::abs(p[0] - 54) <= 5 && std::abs(p[1] - 50) <= 5 && std::abs(p[2] - 58) <= 5;
}

// The width the trousers' pixels span inside the rectangle.
int LegSpread(const Image& frame, const Rect& legs)
{
    const Rect r = legs.ClippedTo(frame);
    int lo = INT_MAX, hi = INT_MIN;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (IsTrouserPixel(frame.At(x, y)))
            {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return hi >= lo ? hi - lo + 1 : 0;
}

constexpr int kFramesPerSecond = 30;

// Once the lamp starts the keeper walks his path to the lighthouse door: in
// the first stride his legs swing wide and through; standing at the door,
// idling, his legs stay as they are, frame after frame.
TEST(GameAnimator, TheKeepersPoseAnimatesWhileHeWalksAndHisLegsRestWhileIdle)
{
    const PlayerRun& run = FirstRun();
    ASSERT_NE(std::string::npos, run.Console().find("Harbour Lights: the keeper walks\n")) << run.Console();
    const Image& first = run.Frame(1);
    // The first stride (0.8 seconds) from where he stands: up the quay's right
    // side, less than a unit and a half.
    const Vec3 start = SampleScene::Get().Position("KeeperBody");
    const Rect walkLegs = SampleScene::Get().ScreenRectOfWorldBox({start.x, 0.5, start.z + 0.6}, {1.0, 0.35, 0.8},
                                                                  first.width, first.height);
    int widest = 0, narrowest = INT_MAX;
    for (int frame = kPressFrame + 4; frame <= kPressFrame + 4 + kFramesPerSecond; ++frame)
    {
        const int spread = LegSpread(run.Frame(frame), walkLegs);
        widest = std::max(widest, spread);
        narrowest = std::min(narrowest, spread);
    }
    std::printf("the walking keeper's legs span %d to %d pixels in his first second\n", narrowest, widest);
    ASSERT_GT(narrowest, 0) << "no legs on the walk";
    EXPECT_GT(widest - narrowest, 15) << "the legs do not swing through";

    double doorX = 0, doorZ = 0;
    ASSERT_TRUE(
        PlaceAfter(run.Console(), "Harbour Lights: the keeper reached the lighthouse door at x = ", doorX, doorZ))
        << run.Console();
    ASSERT_NE(std::string::npos, run.Console().find("Harbour Lights: the keeper stops and idles\n"));
    // At his pace (path.js) he is there well before the run's last second
    // and a half, the cross-fade to the idle long over.
    const int last = run.FrameCount();
    // His legs above the crate stack, which hides his boots at the door.
    const Rect legs =
        SampleScene::Get().ScreenRectOfWorldBox({doorX, 0.6, doorZ}, {0.6, 0.25, 0.05}, first.width, first.height);
    const int rest = LegSpread(run.Frame(last), legs);
    ASSERT_GT(rest, 0) << "no legs at the door";
    for (int frame = last - 3 * kFramesPerSecond / 2; frame < last; ++frame)
        EXPECT_NEAR(rest, LegSpread(run.Frame(frame), legs), 1) << "frame " << frame;
    // The idle still breathes: his figure changes between two idle frames.
    const Rect figure =
        SampleScene::Get().ScreenRectOfWorldBox({doorX, 0.95, doorZ}, {0.6, 1.0, 0.05}, first.width, first.height);
    EXPECT_GT(DifferingPixels(run.Frame(last - kFramesPerSecond), run.Frame(last), figure, 12), 10);
}

// Moored at the harbour mouth, the boat's hull rises and sinks with the
// clip: its top edge comes back to the same row one clip period later,
// stands opposite half a period later and swings as far as the clip's
// height, seen at that distance.
TEST(GameAnimator, TheBoatBobsWithItsClipsPeriod)
{
    const PlayerRun& run = FirstRun();
    BobClip clip;
    ASSERT_TRUE(ReadBobClip(clip));
    double boatX = 0, boatZ = 0;
    ASSERT_TRUE(PlaceAfter(run.Console(), "Harbour Lights: the boat reached the harbour mouth at x = ", boatX, boatZ))
        << run.Console();
    const std::string turned = "Harbour Lights: the boat turns, heading ";
    const size_t turnedAt = run.Console().find(turned);
    ASSERT_NE(std::string::npos, turnedAt) << run.Console();
    const double heading = std::atof(run.Console().c_str() + turnedAt + turned.size()) * 3.14159265358979 / 180.0;
    // The hull's body where the scene sets it below "Hull", turned with the
    // boat about the vertical.
    const Image& first = run.Frame(1);
    Vec3 scale;
    ASSERT_TRUE(ParseTriple(SampleScene::Get().Attribute("HullBody", "scale"), scale));
    const Vec3 body = SampleScene::Get().ToWorld("HullBody", {0, 0, 0});
    const Vec3 boat = SampleScene::Get().Position("Boat");
    const Vec3 offset{body.x - boat.x, 0, body.z - boat.z};
    const Vec3 centre{boatX + offset.x * std::cos(heading) + offset.z * std::sin(heading), clip.base,
                      boatZ - offset.x * std::sin(heading) + offset.z * std::cos(heading)};
    // Whichever way the body faces.
    const double reach = std::max(scale.x, scale.z) / 2 + 0.1;
    const Rect hull = SampleScene::Get().ScreenRectOfWorldBox(
        centre, {reach, scale.y / 2 + clip.amplitude + 0.2, reach}, first.width, first.height);
    ASSERT_FALSE(hull.ClippedTo(first).Empty()) << "the moored boat is off the screen";
    double high = 0, low = 0, x = 0;
    ASSERT_TRUE(SampleScene::Get().ToScreen({centre.x, clip.base + clip.amplitude, centre.z}, first.width, first.height,
                                            x, high));
    ASSERT_TRUE(SampleScene::Get().ToScreen({centre.x, clip.base - clip.amplitude, centre.z}, first.width, first.height,
                                            x, low));
    const double swing = low - high;

    const int period = int(std::lround(clip.seconds * kFramesPerSecond));
    // The voyage (six seconds) is over by then.
    const int from = 190;
    const int last = run.FrameCount();
    ASSERT_GT(last - from, period + period / 2);
    std::vector<int> tops;
    for (int frame = from; frame <= last; ++frame)
    {
        tops.push_back(HullTop(run.Frame(frame), hull));
        ASSERT_GE(tops.back(), 0) << "no hull in frame " << frame;
    }
    const auto [lowest, highest] = std::minmax_element(tops.begin(), tops.begin() + period);
    std::printf("the hull's top edge swings between rows %d and %d (the clip: %.1f pixels)\n", *lowest, *highest,
                swing);
    EXPECT_GT(*highest - *lowest, 0.7 * swing) << "the hull does not bob as far as the clip";
    EXPECT_LT(*highest - *lowest, 1.3 * swing + 2);
    const double middle = (*highest + *lowest) / 2.0;
    for (size_t i = 0; i + period < tops.size(); ++i)
        EXPECT_NEAR(tops[i], tops[i + period], 1) << "frame " << from + int(i) << " and a period later";
    for (size_t i = 0; i + period / 2 < tops.size(); ++i)
        EXPECT_NEAR(tops[i] - middle, middle - tops[i + period / 2], 2)
            << "frame " << from + int(i) << " and half a period later";
}

// A damaged keeper's controller: the player refuses the damaged part, says so
// naming the controller and the fault, and plays on: the keeper still stands
// and every frame comes.
struct ControllerDamage
{
    const char* name;
    const char* from;
    const char* to;
    const char* fault;
};

class GameAnimatorDamage : public ::testing::TestWithParam<ControllerDamage>
{
};

TEST_P(GameAnimatorDamage, ADamagedControllerIsNamedAndTheGameRunsOn)
{
    const ControllerDamage& damage = GetParam();
    constexpr int kFrames = 40;
    const PlayerRun run = RunOnChangedSample(
        std::string("damaged-controller-") + damage.name, kFrames,
        [&](const std::string& sample) { ReplaceInFile(sample + "/Animators/Keeper.txt", damage.from, damage.to); });
    ASSERT_EQ(0, run.ExitStatus()) << run.Console();
    EXPECT_EQ(kFrames, run.FrameCount());
    const std::string said = std::string("Animator Controller Keeper has damaged data (") + damage.fault +
                             "); the damaged parts are left out.";
    EXPECT_NE(std::string::npos, run.Console().find(said)) << run.Console();
    EXPECT_NE(std::string::npos, run.Console().find("Harbour Lights: the keeper stands on the quay, idle"))
        << run.Console();
    const Image& end = run.Frame(kFrames);
    const Rect keeper =
        SampleScene::Get().ScreenRectOfBox("KeeperBody", {0, 0.95, 0}, {0.6, 1.0, 0.05}, end.width, end.height);
    EXPECT_GT(CountPixels(end, keeper, IsKeeperCoatPixel), 100) << "the keeper is not drawn";
}

INSTANTIATE_TEST_SUITE_P(Damages, GameAnimatorDamage,
                         ::testing::Values(ControllerDamage{"Transition", "transition Idle Walk 0.15",
                                                            "transition Idle Stroll 0.15",
                                                            "a transition's destination names no state or selector"},
                                           ControllerDamage{"Clip", "state Walk walk", "state Walk stroll",
                                                            "a blend tree leaf names a clip past the clip list"}),
                         [](const ::testing::TestParamInfo<ControllerDamage>& info)
                         { return std::string(info.param.name); });
} // namespace animator_test
} // namespace game_e2e
