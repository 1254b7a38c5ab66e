// The evening sun's shadows on the quay, judged against a run whose quality
// level has shadows off (the same sample, built with "shadows = Disable"):
// everything else plays the same, so the frames differ only where a shadow
// falls. Each caster stands on the quay where the scene puts it (the falling
// crates at rest, their cubes' bottoms on the quay's surface); its shadow
// falls from its footprint along the sun's light, whose direction comes from
// the sun's rotation in the scene.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
// A frame after every crate has landed.
constexpr int kJudgedFrame = 150;
static_assert(kJudgedFrame <= kShadowsOffFrames);

// A caster: the centre of its footprint on the quay, the radius of a circle
// inside the footprint and of one round it (the crates turn), its height.
struct Caster
{
    const char* name;
    Vec3 base;
    double inner;
    double outer;
    double height;
};

Caster CasterOf(const char* name)
{
    const SampleScene& scene = SampleScene::Get();
    const std::string node = name;
    if (node == "Tower")
    {
        const Vec3 base = scene.ToWorld(node, {0, -0.5, 0});
        const Vec3 rim = scene.ToWorld(node, {0.5, -0.5, 0});
        const Vec3 top = scene.ToWorld(node, {0, 0.5, 0});
        const double radius = std::hypot(rim.x - base.x, rim.z - base.z);
        return {name, base, radius, radius, top.y - base.y};
    }
    // Unit cubes; a falling crate rests with its bottom on the quay.
    const Vec3 centre = scene.Position(node);
    Vec3 half = scene.ToWorld(node, {0.5, 0, 0});
    const double inner = std::hypot(half.x - centre.x, half.z - centre.z);
    half = scene.ToWorld(node, {0, 0.5, 0});
    const double height = 2.0 * (half.y - centre.y);
    return {name, {centre.x, 0, centre.z}, inner, inner * std::sqrt(2.0), height};
}

// The sun's light, horizontally (a unit vector), and how far a caster's
// shadow reaches per unit of its height.
void SunLight(double& dx, double& dz, double& reachPerHeight)
{
    const SampleScene& scene = SampleScene::Get();
    const Vec3 origin = scene.Position("Sun");
    const Vec3 ahead = scene.ToWorld("Sun", {0, 0, 1});
    const Vec3 travel{ahead.x - origin.x, ahead.y - origin.y, ahead.z - origin.z};
    const double horizontal = std::hypot(travel.x, travel.z);
    ASSERT_LT(travel.y, 0.0) << "the sun shines from below the quay";
    dx = travel.x / horizontal;
    dz = travel.z / horizontal;
    reachPerHeight = horizontal / -travel.y;
}

// The screen rectangle of a small square patch of the quay's surface.
Rect PatchAt(double x, double z, const Image& frame)
{
    const double half = 0.12;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int corner = 0; corner < 4; ++corner)
    {
        double sx = 0, sy = 0;
        if (!SampleScene::Get().ToScreen({x + ((corner & 1) ? half : -half), 0, z + ((corner & 2) ? half : -half)},
                                         frame.width, frame.height, sx, sy))
            continue;
        x0 = std::min(x0, sx), y0 = std::min(y0, sy), x1 = std::max(x1, sx), y1 = std::max(y1, sy);
    }
    return Rect{int(std::ceil(x0)), int(std::ceil(y0)), int(std::floor(x1)), int(std::floor(y1))}.ClippedTo(frame);
}

double Brightness(const Colour& c)
{
    return c.r + c.g + c.b;
}

// Beside each caster's footprint on the side away from the sun, inside the
// reach of its shadow, the quay is darker than in the shadows-off run by
// about what the sun gives it (the stones keep their ambient light); on the
// side towards the camera, out of every shadow, the two runs agree.
TEST(HarbourShadows, TheCastersShadowsDarkenTheQuayAwayFromTheSun)
{
    const PlayerRun& off = ShadowsOffRun();
    ASSERT_EQ(0, off.ExitStatus()) << off.Console();
    ASSERT_EQ(kShadowsOffFrames, off.FrameCount());
    const Image& shadowed = FirstRun().Frame(kJudgedFrame);
    const Image& plain = off.Frame(kJudgedFrame);
    double dx = 0, dz = 0, reach = 0;
    SunLight(dx, dz, reach);
    ASSERT_FALSE(HasFatalFailure());
    for (const char* name : {"Crate", "FallingCrate1", "FallingCrate2", "FallingCrate3", "Tower"})
    {
        SCOPED_TRACE(name);
        const Caster caster = CasterOf(name);
        // Within the shadow's length and the footprint's inner circle of
        // the light's line through the centre.
        const double along = caster.inner + std::min(0.6, 0.5 * caster.height * reach);
        const Rect dark = PatchAt(caster.base.x + dx * along, caster.base.z + dz * along, shadowed);
        ASSERT_FALSE(dark.Empty());
        ASSERT_GE((dark.x1 - dark.x0) * (dark.y1 - dark.y0), 4);
        const double inShadow = Brightness(MeanColour(shadowed, dark));
        const double unshadowed = Brightness(MeanColour(plain, dark));
        EXPECT_LT(inShadow, 0.7 * unshadowed) << "patch " << dark.x0 << "," << dark.y0 << " " << dark.x1 << ","
                                              << dark.y1 << ": " << inShadow << " against " << unshadowed;
        EXPECT_GT(inShadow, 0.2 * unshadowed) << "the ambient light is gone too";
        // Towards the camera (across the light), clear of the footprint.
        const double aside = caster.outer + 0.5;
        const Rect lit = PatchAt(caster.base.x + dz * aside, caster.base.z - std::abs(dx) * aside, shadowed);
        ASSERT_FALSE(lit.Empty());
        EXPECT_EQ(0, DifferingPixels(shadowed, plain, lit, 4));
    }
}

// Where the keeper's shadow falls on the quay while he stands at his feet:
// the shadow of his coat's middle, along the sun's light.
Rect KeeperShadowPatch(const Vec3& feet, const Image& frame)
{
    double dx = 0, dz = 0, reach = 0;
    SunLight(dx, dz, reach);
    const double along = kWalkerCoatHeight * reach;
    return PatchAt(feet.x + dx * along, feet.z + dz * along, frame);
}

// How much darker the patch is than in the shadows-off run's same frame (1
// where nothing falls on it).
double Shade(int frame, const Rect& patch)
{
    return Brightness(MeanColour(FirstRun().Frame(frame), patch)) /
           Brightness(MeanColour(ShadowsOffRun().Frame(frame), patch));
}

// The keeper's shadow goes where he goes: standing at his start it darkens
// the quay behind him to his left, and once he has walked off towards the
// lighthouse it darkens the quay where his shadow now falls and has left
// the patch it covered before (the shadows-off run's same frames the
// measure). Later in his walk his shadow falls behind the crate.
TEST(HarbourShadows, TheKeepersShadowMovesWithHim)
{
    // Idle at his start, and walking, before the crate hides his shadow.
    constexpr int kStanding = 20;
    constexpr int kWalking = 43;
    static_assert(kStanding < kPressFrame && kWalking <= kShadowsOffFrames);
    const PlayerRun& off = ShadowsOffRun();
    ASSERT_EQ(kShadowsOffFrames, off.FrameCount()) << off.Console();
    const Image& standing = FirstRun().Frame(kStanding);
    const Image& walking = FirstRun().Frame(kWalking);
    const Rect everywhere{0, 0, standing.width, standing.height};
    Vec3 start, walked;
    ASSERT_TRUE(WalkerFeet(standing, &IsKeeperCoatPixel, everywhere, start));
    ASSERT_TRUE(WalkerFeet(walking, &IsKeeperCoatPixel, everywhere, walked));
    ASSERT_GT(std::hypot(walked.x - start.x, walked.z - start.z), 0.4) << "the keeper has not walked off";
    const Rect before = KeeperShadowPatch(start, standing);
    const Rect after = KeeperShadowPatch(walked, walking);
    ASSERT_GE((before.x1 - before.x0) * (before.y1 - before.y0), 4);
    ASSERT_GE((after.x1 - after.x0) * (after.y1 - after.y0), 4);
    ASSERT_TRUE(after.x1 <= before.x0 || before.x1 <= after.x0 || after.y1 <= before.y0 || before.y1 <= after.y0)
        << "his shadow's two places overlap";
    std::printf("the keeper's shadow: %.2f of the unshadowed quay at his start in frame %d; in frame %d %.2f where "
                "he now casts it, %.2f at his start\n",
                Shade(kStanding, before), kStanding, kWalking, Shade(kWalking, after), Shade(kWalking, before));
    EXPECT_LT(Shade(kStanding, before), 0.7) << "no shadow behind the standing keeper";
    EXPECT_LT(Shade(kWalking, after), 0.8) << "no shadow behind the walking keeper";
    EXPECT_GT(Shade(kWalking, before), 0.95) << "his shadow stayed where he stood";
}

// The run without shadows is clean, and the frames differ only where
// shadows fall: not in the interface at the top and bottom of the screen.
TEST(HarbourShadows, TheShadowsOffRunIsCleanAndOtherwiseTheSame)
{
    const PlayerRun& off = ShadowsOffRun();
    ASSERT_EQ(0, off.ExitStatus()) << off.Console();
    EXPECT_EQ(std::string::npos, off.Console().find("rror")) << off.Console();
    const Image& shadowed = FirstRun().Frame(kJudgedFrame);
    const Image& plain = off.Frame(kJudgedFrame);
    EXPECT_EQ(0, DifferingPixels(shadowed, plain, Rect{0, 0, shadowed.width, 110}, 0));
    EXPECT_EQ(0, DifferingPixels(shadowed, plain, Rect{0, shadowed.height - 150, shadowed.width, shadowed.height}, 0));
    // Something differs: the shadows.
    EXPECT_GT(DifferingPixels(shadowed, plain, Rect{0, 0, shadowed.width, shadowed.height}, 24), 2000);
}
} // namespace
} // namespace game_e2e
