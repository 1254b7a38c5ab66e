// The built-in skin's controls drawn through the player loop: a script's
// GUI.Button over the lamp button's place, pressed by the run's touch of
// frame 30 and released in frame 34, shows its pressed face while held and
// its normal face after, each with a rim and its caption in the middle.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
// The button in GUI pixels from the screen's top-left corner, round the
// touch at (375, 75) from the bottom-left of the 1334-pixel-high screen.
constexpr Rect kButton{255, 1209, 495, 1309};

bool IsCaptionPixel(const std::uint8_t* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

bool IsPressedCaptionPixel(const std::uint8_t* p)
{
    return p[0] > 200 && p[1] > 170 && p[2] < 180 && p[0] - p[2] > 50;
}

TEST(BuiltinSkin, AButtonShowsItsPressedAndReleasedFacesWithItsCaptionCentred)
{
    constexpr int kFrames = 42;
    const PlayerRun run = RunOnChangedSample(
        "builtin-skin-button", kFrames,
        [](const std::string& sample)
        {
            std::ofstream(sample + "/Scripts/skinprobe.js")
                << "function SkinProbe() {}\n"
                   "SkinProbe.prototype = Object.create(DazazEngine.Component.prototype);\n"
                   "SkinProbe.prototype.OnGUI = function () {\n"
                   "    if (DazazEngine.GUI.Button(new DazazEngine.Rect(255, 1209, 240, 100), 'Press'))\n"
                   "        GameLog.Log('SkinProbe: the button was clicked in frame ' + DazazEngine.Time.frameCount);\n"
                   "};\n"
                   "scriptClasses.SkinProbe = SkinProbe;\n";
            ReplaceInFile(sample + "/Scripts/ScriptClassMap.json", "{", "{\"SkinProbe\": \"JsBehaviourGui\", ");
            std::ofstream(sample + "/Scenes/level0.txt", std::ios::app) << "\nSkinProbe 0 0 0 SkinProbe\n";
            ReplaceInFile(sample + "/ProjectSettings.txt", "startupScripts = JsBindings, main, ",
                          "startupScripts = JsBindings, main, skinprobe, ");
        });
    const std::string& console = run.Console();
    ASSERT_EQ(0, run.ExitStatus()) << console;
    ASSERT_EQ(kFrames, run.FrameCount()) << console;
    // Clicked as the touch lifts.
    EXPECT_NE(std::string::npos, console.find("SkinProbe: the button was clicked in frame 34")) << console;

    // Held (engine frame 32 is presented as frame 31), then released.
    const Image& pressed = run.Frame(31);
    const Image& released = run.Frame(40);
    const Rect inner{kButton.x0 + 6, kButton.y0 + 6, kButton.x1 - 6, kButton.y1 - 6};
    const Colour pressedFace = MeanColour(pressed, inner);
    const Colour releasedFace = MeanColour(released, inner);
    // The pressed face is darker than the released one.
    EXPECT_LT(pressedFace.r + pressedFace.g + pressedFace.b + 30, releasedFace.r + releasedFace.g + releasedFace.b)
        << "pressed " << pressedFace.r << "," << pressedFace.g << "," << pressedFace.b << " released " << releasedFace.r
        << "," << releasedFace.g << "," << releasedFace.b;
    // A rim: the top edge's row is lighter than the face below it, gold while
    // pressed.
    const Colour releasedRim = MeanColour(released, Rect{kButton.x0 + 8, kButton.y0, kButton.x1 - 8, kButton.y0 + 1});
    EXPECT_GT(releasedRim.r + releasedRim.g + releasedRim.b, releasedFace.r + releasedFace.g + releasedFace.b + 120);
    const Colour pressedRim = MeanColour(pressed, Rect{kButton.x0 + 8, kButton.y0, kButton.x1 - 8, kButton.y0 + 1});
    EXPECT_GT(pressedRim.r, pressedRim.b + 60);
    // The caption sits in the middle of the button, light when released and
    // gold while held.
    for (const auto& [frame, caption] :
         {std::pair(&released, PixelTest(IsCaptionPixel)), std::pair(&pressed, PixelTest(IsPressedCaptionPixel))})
    {
        double x = 0.0, y = 0.0;
        ASSERT_TRUE(Centroid(*frame, inner, caption, x, y));
        EXPECT_NEAR((kButton.x0 + kButton.x1) / 2.0, x, 12.0);
        EXPECT_NEAR((kButton.y0 + kButton.y1) / 2.0, y, 8.0);
        EXPECT_GT(CountPixels(*frame, inner, caption), 40);
    }
}
} // namespace
} // namespace game_e2e
