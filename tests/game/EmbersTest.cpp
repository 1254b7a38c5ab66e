// The lamp's embers fall from the lantern onto the quay and bounce on it
// (their particle system's collision plane is the quay's surface), judged
// against a run of the same sample whose embers have no collision plane:
// there they fall through the quay, which hides them, while here they stay
// on it, bouncing, in the band just above the quay in front of the tower,
// and some rise from it again, higher than that band.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
constexpr int kFrames = 150;

const PlayerRun& WithoutCollisions()
{
    static const PlayerRun run = RunOnChangedSample(
        "embers-without-collisions", kFrames,
        [](const std::string& sample) { ReplaceInFile(sample + "/Scenes/level0.txt", " collisionPlane=Quay", ""); });
    return run;
}

// Pixels where the first frame is clearly warmer (redder) than the second:
// an ember shows in the first and not in the second.
int WarmerPixels(const Image& a, const Image& b, const Rect& rect)
{
    int count = 0;
    for (int y = rect.y0; y < rect.y1; ++y)
        for (int x = rect.x0; x < rect.x1; ++x)
            count += int(a.At(x, y)[0]) > int(b.At(x, y)[0]) + 40 ? 1 : 0;
    return count;
}

// The quay in front of the tower, up to a little above its surface, where
// the embers land: from the emitter's foot on the quay towards the camera.
Rect LandingBand(const Image& frame)
{
    const SampleScene& scene = SampleScene::Get();
    const Vec3 emitter = scene.Position("Embers");
    const Vec3 tower = scene.Position("Lighthouse");
    return scene
        .ScreenRectOfBox("Lighthouse", {emitter.x - tower.x + 0.3, 0.3, emitter.z - tower.z - 1.0}, {1.5, 0.3, 1.0},
                         frame.width, frame.height)
        .ClippedTo(frame);
}

// The same ground, higher: from 0.8 to 1.6 above the quay, where a bounce
// carries an ember (a fall from the gallery meets the quay at about 9.5 a
// second, and the bounce gives back about half of that).
Rect ReboundBand(const Image& frame)
{
    const SampleScene& scene = SampleScene::Get();
    const Vec3 emitter = scene.Position("Embers");
    const Vec3 tower = scene.Position("Lighthouse");
    return scene
        .ScreenRectOfBox("Lighthouse", {emitter.x - tower.x + 0.3, 1.2, emitter.z - tower.z - 1.0}, {1.5, 0.4, 1.0},
                         frame.width, frame.height)
        .ClippedTo(frame);
}

TEST(HarbourEmbers, TheEmbersBounceOnTheQuayInsteadOfFallingThroughIt)
{
    const PlayerRun& plain = WithoutCollisions();
    ASSERT_EQ(0, plain.ExitStatus()) << plain.Console();
    ASSERT_EQ(kFrames, plain.FrameCount());
    const PlayerRun& run = FirstRun();
    const Rect band = LandingBand(run.Frame(1));
    ASSERT_FALSE(band.Empty());
    // The runs differ in nothing else.
    EXPECT_EQ(0, DifferingPixels(run.Frame(kPressFrame - 2), plain.Frame(kPressFrame - 2), band, 0));
    // Embers that show where the other run has none: on the quay, bouncing,
    // here; falling anywhere the bounced ones are not, there.
    long bouncing = 0, falling = 0;
    int framesWithEmbers = 0;
    for (int frame = kPressFrame + 40; frame <= kFrames; ++frame)
    {
        const int here = WarmerPixels(run.Frame(frame), plain.Frame(frame), band);
        bouncing += here;
        falling += WarmerPixels(plain.Frame(frame), run.Frame(frame), band);
        framesWithEmbers += here > 0 ? 1 : 0;
    }
    std::printf("the embers in the band by the tower's foot: %ld pixels bouncing, %ld falling through\n", bouncing,
                falling);
    EXPECT_GT(bouncing, 3 * falling + 200);
    EXPECT_GT(framesWithEmbers, (kFrames - kPressFrame - 40) * 3 / 4);
    // Above the landing band, where they fall, both runs show the same
    // embers until the first of them touches the quay.
    const Rect above = Rect{band.x0, band.y0 - 200, band.x1, band.y0 - 10}.ClippedTo(run.Frame(1));
    EXPECT_GT(WarmerPixels(run.Frame(kPressFrame + 20), run.Frame(kPressFrame - 2), above), 0);
    EXPECT_EQ(0, DifferingPixels(run.Frame(kPressFrame + 20), plain.Frame(kPressFrame + 20), above, 0));
}

// Some embers turn upward after touching the quay: both runs throw the same
// embers along the same paths until they reach the quay, so an ember that
// this run shows above the landing band, where the run without collisions
// has none, has risen again from the quay's surface.
TEST(HarbourEmbers, SomeEmbersRiseAgainAfterTouchingTheQuay)
{
    const PlayerRun& plain = WithoutCollisions();
    ASSERT_EQ(kFrames, plain.FrameCount()) << plain.Console();
    const PlayerRun& run = FirstRun();
    const Rect rebound = ReboundBand(run.Frame(1));
    ASSERT_FALSE(rebound.Empty());
    // The embers fly towards the camera from the emitter: one lying on the
    // quay shows below the quay's line at the emitter's depth (an ember's
    // half size above it), out of the rebound band.
    const SampleScene& scene = SampleScene::Get();
    const Vec3 emitter = scene.Position("Embers");
    double x = 0, quayLine = 0;
    ASSERT_TRUE(scene.ToScreen({emitter.x, 0.15, emitter.z}, run.Frame(1).width, run.Frame(1).height, x, quayLine));
    ASSERT_LE(rebound.y1, quayLine);
    long risen = 0, before = 0;
    int framesWithRisen = 0;
    for (int frame = kPressFrame; frame <= kFrames; ++frame)
    {
        const int here = WarmerPixels(run.Frame(frame), plain.Frame(frame), rebound);
        (frame <= kPressFrame + 20 ? before : risen) += here;
        framesWithRisen += here > 0 ? 1 : 0;
    }
    std::printf("embers above the landing band: %ld pixels that rose from the quay, in %d frames\n", risen,
                framesWithRisen);
    EXPECT_EQ(0, before) << "embers above the band before any touched the quay";
    EXPECT_GT(risen, 2000);
    EXPECT_GT(framesWithRisen, (kFrames - kPressFrame) / 3);
}
} // namespace
} // namespace game_e2e
