// The bell, judged from the WAV file the player mixed (--wav-out): silence
// until the lamp's button is pressed, then an 880 Hz tone that stands well
// above the rest of the spectrum, starts with the press and dies away; and a
// data folder that lost the bell's sound file plays on, saying what is
// missing.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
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
// The run's defaults: the press comes in frame kPressFrame, frames 1/30 s
// apart on the virtual clock; the file's first sample is the first frame's
// time.
constexpr double kFrameSeconds = 1.0 / 30.0;
const char kBellLine[] = "Harbour Lights: the bell rings in frame ";
constexpr double kPi = 3.14159265358979323846;

double FrameTime(double frame)
{
    return (frame - 1.0) * kFrameSeconds;
}

const Sound& RunSound()
{
    static Sound sound;
    static std::string error;
    static bool read = ReadFloatWav(FirstRun().PathOf("harbour.wav"), sound, error);
    if (!read)
        ADD_FAILURE() << error;
    return sound;
}

// The power spectrum of a Hann-windowed stretch of n (a power of two)
// samples, bins 0 .. n/2.
std::vector<double> PowerSpectrum(const Sound& sound, size_t first, size_t n)
{
    std::vector<std::complex<double>> x(n);
    for (size_t i = 0; i < n; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n - 1));
        x[i] = first + i < sound.samples.size() ? sound.samples[first + i] * window : 0.0;
    }
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi / double(length));
        for (size_t i = 0; i < n; i += length)
        {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k, w *= step)
            {
                const std::complex<double> u = x[i + k], v = x[i + k + length / 2] * w;
                x[i + k] = u + v;
                x[i + k + length / 2] = u - v;
            }
        }
    }
    std::vector<double> power(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k)
        power[k] = std::norm(x[k]);
    return power;
}

// Where the bell starts: the first 5 ms stretch whose 880 Hz amplitude
// reaches a tenth of the loudest stretch's; negative when none is loud.
double BellOnset(const Sound& sound)
{
    const double step = 0.005;
    double loudest = 0;
    for (double t = 0; t + step <= sound.Seconds(); t += step)
        loudest = std::max(loudest, BellAmplitude(sound, t, t + step));
    if (loudest < 0.01)
        return -1.0;
    for (double t = 0; t + step <= sound.Seconds(); t += step)
        if (BellAmplitude(sound, t, t + step) >= loudest / 10.0)
            return t;
    return -1.0;
}

// The script says in which of its frames the lamp started; the written
// frames run one behind the script's (the first frame after launch is drawn
// but not shown), and the file's time follows the written frames. The
// run's press frame when the console does not say.
int PressFrame()
{
    const std::string& console = FirstRun().Console();
    const size_t line = console.find(kBellLine);
    if (line == std::string::npos)
    {
        ADD_FAILURE() << "no line '" << kBellLine << "...' in:\n" << console;
        return kPressFrame;
    }
    return std::atoi(console.c_str() + line + std::strlen(kBellLine)) - 1;
}

// Where the run's second press rings the bell again, in the file's time, a
// frame early; `otherwise` without one.
double SecondRingTime(double otherwise)
{
    const char again[] = "Harbour Lights: the bell rings again in frame ";
    const std::string& console = FirstRun().Console();
    const size_t line = console.find(again);
    if (line == std::string::npos)
        return otherwise;
    return FrameTime(std::atoi(console.c_str() + line + std::strlen(again)) - 2);
}

TEST(GameSound, TheRunWritesItsWholeLengthOfSound)
{
    const Sound& sound = RunSound();
    ASSERT_GT(sound.rate, 0);
    const int frames = RequestedFrames();
    ASSERT_GT(frames, 0);
    // The file covers the run to within a frame and a block.
    EXPECT_NEAR(FrameTime(frames), sound.Seconds(), 2 * kFrameSeconds);
}

TEST(GameSound, NearSilenceBeforeThePress)
{
    const Sound& sound = RunSound();
    const int press = PressFrame();
    ASSERT_GT(sound.Seconds(), FrameTime(press));
    const double before = Rms(sound, 0.0, FrameTime(press - 2));
    std::printf("before the press: RMS %.3g\n", before);
    EXPECT_LT(before, 1e-4) << "-80 dB below full scale";
    EXPECT_GT(Rms(sound, FrameTime(press + 2), FrameTime(press + 12)), 100 * before + 0.01);
}

// Just after the press, the strongest bin is the bell's, and every bin
// away from it lies at least 20 dB below.
TEST(GameSound, AfterThePressAn880HzToneStandsTwentyDecibelsAboveTheRest)
{
    const Sound& sound = RunSound();
    const size_t n = 8192;
    const std::vector<double> power = PowerSpectrum(sound, sound.At(FrameTime(PressFrame() + 2)), n);
    const double binHz = double(sound.rate) / double(n);
    size_t peak = 0;
    for (size_t k = 1; k < power.size(); ++k)
        if (power[k] > power[peak])
            peak = k;
    EXPECT_NEAR(kBellHz, double(peak) * binHz, 2 * binHz);
    const long bell = std::lround(kBellHz / binHz);
    double rest = 0;
    for (size_t k = 0; k < power.size(); ++k)
        if (std::labs(long(k) - bell) > 4)
            rest = std::max(rest, power[k]);
    ASSERT_GT(power[peak], 0.0);
    const double above = 10.0 * std::log10(power[peak] / std::max(rest, 1e-30));
    std::printf("the bell: strongest bin %.1f Hz, %.1f dB above the strongest other bin\n", double(peak) * binHz,
                above);
    EXPECT_GE(above, 20.0);
}

TEST(GameSound, TheBellStartsWithinTwoFramesOfThePress)
{
    const int pressFrame = PressFrame();
    EXPECT_NEAR(kPressFrame, pressFrame, 2) << "the lamp starts far from the run's press";
    const Sound& sound = RunSound();
    const double onset = BellOnset(sound);
    ASSERT_GE(onset, 0.0) << "no 880 Hz tone in the run";
    const double frame = 1.0 + onset / kFrameSeconds;
    std::printf("the lamp starts in written frame %d; the bell starts at %.3f s, frame %.2f of the run\n", pressFrame,
                onset, frame);
    EXPECT_NEAR(double(pressFrame), frame, 2.0) << "onset at " << onset << " s";
}

// Quarter-second stretches after the strike, each quieter than the one
// before, until the bell has all but died away.
TEST(GameSound, TheBellDecays)
{
    const Sound& sound = RunSound();
    const double onset = BellOnset(sound);
    ASSERT_GE(onset, 0.0);
    std::vector<double> levels;
    for (int i = 0; i < 6; ++i)
        levels.push_back(BellAmplitude(sound, onset + 0.05 + 0.25 * i, onset + 0.05 + 0.25 * (i + 1)));
    std::printf("the bell's 880 Hz amplitude by quarter second:");
    for (double level : levels)
        std::printf(" %.4f", level);
    std::printf("\n");
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_LT(levels[i], 0.9 * levels[i - 1]) << "stretch " << i;
    EXPECT_LT(levels.back(), levels.front() / 10.0);
    // Silent again until the run's second press rings it anew (or to the
    // end, without one).
    const double quietUntil = SecondRingTime(sound.Seconds());
    ASSERT_GT(quietUntil, onset + 3.5) << "the bell rang again too soon to hear the first ring die away";
    EXPECT_LT(Rms(sound, onset + 3.0, quietUntil), 1e-3) << "the bell rings on";
}

// The option is listed by --help, and a file that cannot be written stops
// the player before anything starts, saying which.
TEST(GameSound, TheSoundFileOptionIsListedAndAnUnwritableFileRefused)
{
    const std::string folder = std::string(DAZAZ_GAME_RUNS) + "/sound-option";
    ASSERT_EQ(0, std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()));
    const std::string out = folder + "/out.txt";
    int status = std::system(("'" + std::string(DAZAZ_PLAYER) + "' --help > '" + out + "' 2>&1").c_str());
    std::string text;
    ASSERT_TRUE(ReadFile(out, text));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(std::string::npos, text.find("--wav-out FILE")) << text;
    const std::string unwritable = folder + "/no/such/folder/sound.wav";
    status = std::system(("'" + std::string(DAZAZ_PLAYER) + "' --frames 2 -virtual-time --wav-out '" + unwritable +
                          "' > '" + out + "' 2>&1")
                             .c_str());
    ASSERT_TRUE(ReadFile(out, text));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << text;
    EXPECT_NE(std::string::npos, text.find("dazaz-player: cannot write '" + unwritable + "' for --wav-out")) << text;
}

// A copy of the data folder without the bell's sound file: the engine names
// the missing file once in full (the press tries it again, counted), the
// clip's load names the clip and its scene on a line of its own, the script
// says the bell stayed silent, the player runs every frame and quits
// cleanly, and its sound file holds silence.
TEST(GameSound, AMissingBellSoundIsNamedAndTheGamePlaysOn)
{
    const int frames = kPressFrame + 20;
    const PlayerRun run = RunOnChangedData("missing-bell", frames,
                                           [](const std::string& data) { std::remove((data + "/Bell.wav").c_str()); });
    const std::string& text = run.Console();
    ASSERT_EQ(0, run.ExitStatus()) << text;
    const std::string created = "Error: Cannot create FMOD::Sound instance for resource Bell.wav, (The file was not "
                                "found.)";
    const std::string clip = "level0: AudioClip 'Bell': m_Resource 'Bell.wav' cannot be opened: the clip has no "
                             "sound, and what plays it stays silent";
    int createdLines = 0, clipLines = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        createdLines += line == created;
        clipLines += line == clip;
    }
    EXPECT_EQ(1, createdLines) << text;
    EXPECT_EQ(1, clipLines) << text;
    EXPECT_NE(std::string::npos, text.find("Harbour Lights: the bell stays silent in frame")) << text;
    EXPECT_EQ(std::string::npos, text.find("Harbour Lights: the bell rings")) << text;
    EXPECT_EQ(frames, run.FrameCount()) << "the last frame was not presented";
    Sound sound;
    std::string error;
    ASSERT_TRUE(ReadFloatWav(run.PathOf("harbour.wav"), sound, error)) << error;
    EXPECT_NEAR(FrameTime(frames), sound.Seconds(), 2 * kFrameSeconds);
    EXPECT_LT(Rms(sound, 0.0, sound.Seconds()), 1e-6);
}
} // namespace
} // namespace game_e2e
