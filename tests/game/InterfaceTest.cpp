// The screen's interface as a player sees it: the lamp counter and the
// "Light the lamp" button, pressed by the run's scripted touch in frame 30
// and lifted in frame 34. Their rectangles come from the scene's placement
// of the interface ("labelRect" and "buttonRect": centre and size in screen
// pixels from the screen's centre, one unit a pixel).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
constexpr int kBeforePress = 25;
constexpr int kHeld = 32;
constexpr int kAfterPress = 35;
constexpr int kSettled = 60;

// A rectangle attribute of the interface's node, on a frame of the size.
Rect InterfaceRect(const std::string& key, const Image& frame)
{
    const std::string text = SampleScene::Get().Attribute("HarbourScreen", key);
    double cx = 0, cy = 0, w = 0, h = 0;
    EXPECT_EQ(4, std::sscanf(text.c_str(), "%lf,%lf,%lf,%lf", &cx, &cy, &w, &h)) << key << " = '" << text << "'";
    const double left = frame.width / 2.0 + cx - w / 2.0, top = frame.height / 2.0 - cy - h / 2.0;
    return Rect{int(std::lround(left)), int(std::lround(top)), int(std::lround(left + w)), int(std::lround(top + h))};
}

// The four strips around a rectangle, from `from` to `to` pixels outside it.
std::vector<Rect> Ring(const Rect& r, int from, int to)
{
    return {Rect{r.x0 - to, r.y0 - to, r.x1 + to, r.y0 - from}, Rect{r.x0 - to, r.y1 + from, r.x1 + to, r.y1 + to},
            Rect{r.x0 - to, r.y0 - from, r.x0 - from, r.y1 + from},
            Rect{r.x1 + from, r.y0 - from, r.x1 + to, r.y1 + from}};
}

int RingDifferences(const Image& a, const Image& b, const Rect& r, int from, int to)
{
    int differing = 0;
    for (const Rect& strip : Ring(r, from, to))
        differing += DifferingPixels(a, b, strip.ClippedTo(a));
    return differing;
}

// The counter reads "Lamps 1" after the press: the digit at its right end
// changes, the word before it and the backing around it stay as they were.
TEST(GameInterface, TheCounterChangesItsDigitInsideItsRectangleOnly)
{
    const Image& before = FirstRun().Frame(kBeforePress);
    const Image& after = FirstRun().Frame(kSettled);
    const Rect label = InterfaceRect("labelRect", before);
    ASSERT_FALSE(label.ClippedTo(before).Empty());
    const int width = label.x1 - label.x0;
    const Rect word{label.x0, label.y0, label.x0 + width / 2, label.y1};
    const Rect digit{label.x1 - width / 4, label.y0, label.x1, label.y1};
    const int changed = DifferingPixels(before, after, digit);
    std::printf("the counter: %d pixels of its digit changed, %d of the word before it\n", changed,
                DifferingPixels(before, after, word));
    EXPECT_GT(changed, 30) << "the digit did not change";
    EXPECT_EQ(0, DifferingPixels(before, after, word)) << "the word before the digit changed";
    EXPECT_EQ(0, RingDifferences(before, after, label, 4, 20)) << "the interface moved around the counter";
    // The counter is drawn: bright glyphs on the dark backing.
    EXPECT_GT(CountPixels(before, label, [](const std::uint8_t* p) { return p[0] > 180 && p[1] > 200 && p[2] > 200; }),
              150);
}

// While pressed the button takes its pressed colour and swells a little past
// its rectangle; nothing else of the interface moves; once released it
// settles back exactly as it was.
TEST(GameInterface, TheButtonTintsAndSwellsWhilePressedAndSettlesAfterwards)
{
    const Image& before = FirstRun().Frame(kBeforePress);
    const Image& held = FirstRun().Frame(kHeld);
    const Image& after = FirstRun().Frame(kAfterPress);
    const Image& settled = FirstRun().Frame(kSettled);
    const Rect button = InterfaceRect("buttonRect", before);
    ASSERT_FALSE(button.ClippedTo(before).Empty());

    const Rect face = button.Grown(-12);
    const Colour normal = MeanColour(before, face);
    const Colour pressed = MeanColour(after, face);
    const double change =
        std::fabs(normal.r - pressed.r) + std::fabs(normal.g - pressed.g) + std::fabs(normal.b - pressed.b);
    std::printf("the button's face: mean colour %.0f,%.0f,%.0f before the press, %.0f,%.0f,%.0f after\n", normal.r,
                normal.g, normal.b, pressed.r, pressed.g, pressed.b);
    EXPECT_GT(change, 20.0) << "mean colour " << normal.r << "," << normal.g << "," << normal.b << " before, "
                            << pressed.r << "," << pressed.g << "," << pressed.b << " after the press";

    // The swell reaches a few pixels past the left and right ends.
    const int sides =
        DifferingPixels(before, held, Rect{button.x1 + 2, button.y0 + 10, button.x1 + 10, button.y1 - 10}) +
        DifferingPixels(before, held, Rect{button.x0 - 10, button.y0 + 10, button.x0 - 2, button.y1 - 10});
    EXPECT_GT(sides, 20) << "the button did not swell";
    // Above and below, past the swell, the backing stays.
    for (const Image* frame : {&held, &after})
    {
        EXPECT_EQ(0, DifferingPixels(before, *frame, Rect{button.x0, button.y0 - 20, button.x1, button.y0 - 10}));
        EXPECT_EQ(0, DifferingPixels(before, *frame, Rect{button.x0, button.y1 + 10, button.x1, button.y1 + 20}));
    }
    EXPECT_EQ(0, DifferingPixels(before, settled, button.Grown(20))) << "the button did not settle";
}

TEST(GameInterface, ThePressReachesTheScriptOnce)
{
    const std::string& console = FirstRun().Console();
    const std::string line = "Harbour Lights: the lamp button was pressed, lamps 1\n";
    const size_t at = console.find(line);
    ASSERT_NE(std::string::npos, at) << console;
    EXPECT_EQ(std::string::npos, console.find(line, at + 1));
    // The run's options press the button a second time, later (the bell
    // rings again), and no more.
    const std::string second = "Harbour Lights: the lamp button was pressed, lamps 2\n";
    const size_t again = console.find(second);
    ASSERT_NE(std::string::npos, again) << console;
    EXPECT_GT(again, at);
    EXPECT_EQ(std::string::npos, console.find(second, again + 1));
    EXPECT_EQ(std::string::npos, console.find("lamps 3"));
}
// The boat sails its course by a path tween over six seconds, easing in and
// out: it sets out where the scene puts it and says once where it arrived.
TEST(GameTweens, TheBoatSailsItsCourseAndArrivesOnce)
{
    const std::string& console = FirstRun().Console();
    const Vec3 start = SampleScene::Get().Position("Boat");
    char setOut[96];
    std::snprintf(setOut, sizeof(setOut), "Harbour Lights: the boat sets sail from z = %.1f\n", start.z);
    EXPECT_NE(std::string::npos, console.find(setOut)) << console;
    const std::string arrived = "Harbour Lights: the boat reached the harbour mouth at x = ";
    const size_t at = console.find(arrived);
    ASSERT_NE(std::string::npos, at) << console;
    EXPECT_EQ(std::string::npos, console.find(arrived, at + 1));
    double x = 0, z = 0;
    ASSERT_EQ(2, std::sscanf(console.c_str() + at + arrived.size(), "%lf, z = %lf", &x, &z));
    EXPECT_GT(z, start.z + 10.0) << "the boat did not sail out";
    EXPECT_NEAR(x, start.x + 2.0, 0.05);
}
} // namespace
} // namespace game_e2e
