// A sample whose scene names a button sprite its interface atlas lacks: the
// screen says which sprite is missing, once, in a line naming the object and
// the field; the button goes undrawn (its backing shows where its face was)
// but still takes the press, and the game runs every frame to the end.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
constexpr int kFrames = kPressFrame + 20;
const char kMissingLine[] = "HarbourScreen on 'HarbourScreen': the atlas has no sprite 'Lantern' (buttonSpriteName); "
                            "that widget is not drawn";

// The button's face: the middle of the scene's buttonRect (centre and size
// from the screen's centre, y up), clear of the caption's letters' rows.
Rect ButtonFace(const Image& frame)
{
    const std::string text = SampleScene::Get().Attribute("HarbourScreen", "buttonRect");
    double cx = 0, cy = 0, w = 0, h = 0;
    EXPECT_EQ(4, std::sscanf(text.c_str(), "%lf,%lf,%lf,%lf", &cx, &cy, &w, &h)) << "buttonRect = '" << text << "'";
    const double left = frame.width / 2.0 + cx - w / 2.0, top = frame.height / 2.0 - cy - h / 2.0;
    return Rect{int(std::lround(left + 20)), int(std::lround(top + 4)), int(std::lround(left + w - 20)),
                int(std::lround(top + 14))};
}

TEST(GameMissingSprite, AButtonSpriteTheAtlasLacksIsNamedAndTheGamePlaysOn)
{
    const PlayerRun run =
        RunOnChangedSample("missing-sprite", kFrames,
                           [](const std::string& sample)
                           {
                               ReplaceInFile(sample + "/Scenes/level0.txt", "component=HarbourScreen atlas=Harbour",
                                             "component=HarbourScreen atlas=Harbour buttonSpriteName=Lantern");
                           });
    const std::string& console = run.Console();
    ASSERT_EQ(0, run.ExitStatus()) << console;
    EXPECT_EQ(kFrames, run.FrameCount()) << "the last frame was not presented";
    EXPECT_EQ(1, Count(console, kMissingLine)) << console;
    // The rest of the screen was built: the press reaches the script, the
    // lamp starts.
    EXPECT_EQ(1, Count(console, "Harbour Lights: the lamp button was pressed, lamps 1\n")) << console;
    EXPECT_EQ(1, Count(console, "Harbour Lights: the bell rings in frame ")) << console;
    // Where the sample draws the button's light face, the changed one shows
    // the dark backing around it; the frame count still moves on.
    const Image& drawn = FirstRun().Frame(kPressFrame - 5);
    const Image& missing = run.Frame(kPressFrame - 5);
    const Rect face = ButtonFace(drawn);
    const Colour normal = MeanColour(drawn, face), without = MeanColour(missing, face);
    std::printf("the button's face: mean colour %.0f,%.0f,%.0f drawn, %.0f,%.0f,%.0f without its sprite\n", normal.r,
                normal.g, normal.b, without.r, without.g, without.b);
    EXPECT_GT(normal.g, 140);
    EXPECT_LT(without.g, 80);
    EXPECT_GT(DifferingPixels(run.Frame(kFrames - 1), run.Frame(kFrames), Rect{0, 0, missing.width, missing.height}),
              0);
}
} // namespace
} // namespace game_e2e
