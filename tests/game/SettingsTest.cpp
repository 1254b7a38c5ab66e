// The settings panel (the scene's "Settings": the engine's UI on a screen
// overlay), judged from the frames and the sound of the runs: it stands
// where the scene puts it; the run options' tap at 30% along its "Bell
// volume" slider moves the handle there, and the second press of the lamp's
// button rings the bell at 0.3 of the first ring's amplitude; the tap on its
// "Sparks" toggle clears the check mark and the beacon throws no new sparks,
// while those in the air fly on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/GameRun.h"
#include "tests/game/GameSound.h"

namespace game_e2e
{
namespace
{
constexpr double kFrameSeconds = 1.0 / 30.0;

struct Touch
{
    int x = 0, y = 0, phase = 0, frame = 0;
};

// The run options' touches ("x,y,phase,frame" joined by ';', y from the
// bottom), with y turned to rows from the top of a frame of the height.
std::vector<Touch> RunTouches(int height)
{
    std::vector<Touch> touches;
    const std::vector<std::string> options = RunOptions("@BUILD@");
    for (size_t i = 0; i + 1 < options.size(); ++i)
    {
        if (options[i] != "-touch")
            continue;
        std::istringstream list(options[i + 1]);
        for (std::string item; std::getline(list, item, ';');)
        {
            Touch t;
            if (std::sscanf(item.c_str(), "%d,%d,%d,%d", &t.x, &t.y, &t.phase, &t.frame) == 4)
                touches.push_back({t.x, height - 1 - t.y, t.phase, t.frame});
        }
    }
    return touches;
}

// The panel's rectangle on a frame: the scene's panelRect (centre and size
// from the screen's centre, y up).
Rect PanelRect(const Image& frame)
{
    const std::string text = SampleScene::Get().Attribute("Settings", "panelRect");
    double cx = 0, cy = 0, w = 0, h = 0;
    EXPECT_EQ(4, std::sscanf(text.c_str(), "%lf,%lf,%lf,%lf", &cx, &cy, &w, &h)) << "panelRect = '" << text << "'";
    const double left = frame.width / 2.0 + cx - w / 2.0, top = frame.height / 2.0 - cy - h / 2.0;
    return Rect{int(std::lround(left)), int(std::lround(top)), int(std::lround(left + w)), int(std::lround(top + h))};
}

// The touches that begin inside the panel: the slider's tap first, then the
// toggle's.
std::vector<Touch> PanelTaps(const Image& frame)
{
    std::vector<Touch> taps;
    const Rect panel = PanelRect(frame);
    for (const Touch& t : RunTouches(frame.height))
        if (t.phase == 0 && panel.Contains(t.x, t.y))
            taps.push_back(t);
    return taps;
}

bool Near(const std::uint8_t* p, int r, int g, int b, int tolerance = 30)
{
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}
// The panel's colours: its dark blue backing, the controls' darker track,
// the fill and check mark's light blue and the handle's near white.
bool IsBackingPixel(const std::uint8_t* p)
{
    return p[2] > p[0] + 40 && p[2] > p[1] + 30 && p[0] < 60;
}
bool IsTrackPixel(const std::uint8_t* p)
{
    return Near(p, 56, 77, 122, 20);
}
bool IsFillPixel(const std::uint8_t* p)
{
    return Near(p, 115, 158, 255);
}
bool IsHandlePixel(const std::uint8_t* p)
{
    return Near(p, 217, 242, 255, 20);
}

// A console line's frame number after its text; 0 when it is not there.
int FrameSaid(const std::string& text)
{
    const std::string& console = FirstRun().Console();
    const size_t at = console.find(text);
    return at == std::string::npos ? 0 : std::atoi(console.c_str() + at + text.size());
}

// The slider on a frame, along the row of its tap: where the track begins
// and ends (the track, the fill over it and the handle) and the handle's
// centre.
struct SliderRow
{
    int left = -1, right = -1;
    double handle = -1;
};
SliderRow ReadSlider(const Image& frame, const Rect& panel, int row)
{
    SliderRow read;
    int handlePixels = 0;
    double handleSum = 0;
    for (int x = panel.x0; x < panel.x1; ++x)
    {
        const std::uint8_t* p = frame.At(x, row);
        if (IsTrackPixel(p) || IsFillPixel(p))
        {
            if (read.left < 0)
                read.left = x;
            read.right = x;
        }
        if (IsHandlePixel(p))
        {
            ++handlePixels;
            handleSum += x;
        }
    }
    if (handlePixels > 0)
        read.handle = handleSum / handlePixels;
    return read;
}

TEST(GameSettings, ThePanelStandsWhereTheSceneItPlacesIt)
{
    const Image& frame = FirstRun().Frame(2);
    const Rect panel = PanelRect(frame).ClippedTo(frame);
    ASSERT_FALSE(panel.Empty());
    const int area = (panel.x1 - panel.x0) * (panel.y1 - panel.y0);
    const int inside = CountPixels(frame, panel, IsBackingPixel);
    // Beside it, right of it, the quay's grey stones.
    const Rect beside{panel.x1 + 8, panel.y0, panel.x1 + 40, panel.y1};
    const int outside = CountPixels(frame, beside, IsBackingPixel);
    std::printf("the settings panel: %d of %d pixels its backing; %d beside it\n", inside, area, outside);
    EXPECT_GT(inside * 2, area);
    EXPECT_LT(outside * 10, (beside.x1 - beside.x0) * (beside.y1 - beside.y0));
    // Its controls: the slider's handle at the track's right end (full
    // volume), the toggle's check mark shown.
    const std::vector<Touch> taps = PanelTaps(frame);
    ASSERT_EQ(2u, taps.size()) << "the run options tap the slider and the toggle";
    const SliderRow slider = ReadSlider(frame, panel, taps[0].y);
    ASSERT_GT(slider.right - slider.left, 50);
    EXPECT_NEAR(slider.right, slider.handle, 10);
    EXPECT_GT(CountPixels(frame, Rect{taps[1].x - 6, taps[1].y - 6, taps[1].x + 6, taps[1].y + 6}, IsFillPixel), 100);
}

// The tap at 30% along the slider sets the volume to 30%: the handle moves
// there, the script hears it, and the second ring's 880 Hz tone is 0.3 of
// the first's (within 10%).
TEST(GameSettings, TheSliderSetsTheSecondRingToThirtyPercentOfTheFirst)
{
    const PlayerRun& run = FirstRun();
    const Image& first = run.Frame(1);
    const Rect panel = PanelRect(first);
    const std::vector<Touch> taps = PanelTaps(first);
    ASSERT_EQ(2u, taps.size());
    const Touch& tap = taps[0];
    const SliderRow before = ReadSlider(run.Frame(tap.frame - 5), panel, tap.y);
    const SliderRow after = ReadSlider(run.Frame(tap.frame + 5), panel, tap.y);
    ASSERT_GT(before.right - before.left, 50);
    const double along = (tap.x - before.left) / double(before.right - before.left);
    const double handle = (after.handle - before.left) / double(before.right - before.left);
    std::printf("the slider: tapped at %.2f of its track in frame %d; the handle then stands at %.2f\n", along,
                tap.frame, handle);
    EXPECT_NEAR(0.3, along, 0.02) << "the run options tap the slider at 30%";
    EXPECT_NEAR(0.3, handle, 0.03);

    const int setIn = FrameSaid("Harbour Lights: the bell volume is set to 30% in frame ");
    const int firstRing = FrameSaid("Harbour Lights: the bell rings in frame ");
    const int secondRing = FrameSaid("Harbour Lights: the bell rings again in frame ");
    ASSERT_GT(firstRing, 0) << run.Console();
    // The console names the frame of the touch that set it.
    EXPECT_EQ(tap.frame, setIn) << run.Console();
    ASSERT_GT(secondRing, setIn) << run.Console();
    EXPECT_NE(std::string::npos, run.Console().find("in frame " + std::to_string(secondRing) + " at 30% volume"));

    Sound sound;
    std::string error;
    ASSERT_TRUE(ReadFloatWav(run.PathOf("harbour.wav"), sound, error)) << error;
    // Each ring's loudest 20 ms of the tone, from a frame before its line
    // for a second (the bell dies away in two).
    auto loudest = [&sound](int frame)
    {
        double best = 0;
        const double from = (frame - 3) * kFrameSeconds;
        for (double t = from; t < from + 1.0; t += 0.001)
            best = std::max(best, BellAmplitude(sound, t, t + 0.02));
        return best;
    };
    const double one = loudest(firstRing), two = loudest(secondRing);
    ASSERT_GT(one, 0.01) << "the first ring is not heard";
    std::printf("the bell's 880 Hz amplitude: %.4f at the first ring, %.4f at the second (%.3f of it)\n", one, two,
                two / one);
    EXPECT_NEAR(0.3, two / one, 0.03);
    // Between the rings, near silence: the second is a ring of its own.
    EXPECT_LT(Rms(sound, (secondRing - 20) * kFrameSeconds, (secondRing - 3) * kFrameSeconds), 1e-3);
}

// The tap on the toggle clears its check mark; from then on the beacon
// throws no new sparks: those just above it are gone within half a second
// while older ones still fly higher up, and once the last has died (their
// life is at most 1.4 s) no spark shows above the tower at all.
TEST(GameSettings, TheSparksToggleStopsNewSparksAndTheRestFlyOn)
{
    const PlayerRun& run = FirstRun();
    const Image& first = run.Frame(1);
    const std::vector<Touch> taps = PanelTaps(first);
    ASSERT_EQ(2u, taps.size());
    const Touch& tap = taps[1];
    const int off = SparksOffFrame(run);
    ASSERT_GT(off, kPressFrame) << run.Console();
    EXPECT_NEAR(tap.frame, off, 2);
    const Rect mark{tap.x - 6, tap.y - 6, tap.x + 6, tap.y + 6};
    EXPECT_GT(CountPixels(run.Frame(off - 3), mark, IsFillPixel), 100);
    EXPECT_EQ(0, CountPixels(run.Frame(off + 10), mark, IsFillPixel));

    const Rect above = AboveTheTop(first);
    ASSERT_FALSE(above.Empty());
    const int lowTop = above.y1 - (above.y1 - above.y0) / 6;
    const Rect low{above.x0, lowTop, above.x1, above.y1};
    const Rect high{above.x0, above.y0, above.x1, lowTop};
    for (int frame = off - 20; frame <= off - 2; ++frame)
        ASSERT_GT(CountPixels(run.Frame(frame), low, IsBrightWarmPixel), 0) << "frame " << frame;
    int lowAfter = 0, highAfter = 0;
    for (int frame = off + 15; frame <= off + 25; ++frame)
    {
        lowAfter += CountPixels(run.Frame(frame), low, IsBrightWarmPixel);
        highAfter += CountPixels(run.Frame(frame), high, IsWarmPixel);
    }
    std::printf("the sparks after the toggle: %d bright pixels just above the beacon, %d warm higher up\n", lowAfter,
                highAfter);
    EXPECT_EQ(0, lowAfter) << "the beacon still throws sparks";
    EXPECT_GT(highAfter, 0) << "the sparks in the air vanished with the toggle";
    ASSERT_LT(off + 50, run.FrameCount());
    for (int frame = off + 50; frame <= run.FrameCount(); ++frame)
        EXPECT_EQ(0, CountPixels(run.Frame(frame), above, IsWarmPixel)) << "frame " << frame;
}
} // namespace
} // namespace game_e2e
