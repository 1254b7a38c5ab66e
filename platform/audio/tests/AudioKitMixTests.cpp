/*
 * Plays generated sounds through a KitFixture, collects the mixed output and measures it for
 * pitch, level, stereo side and exact sample values. Every test follows the same path: build a
 * kit, make a sound, start it with Play, set up channels, groups or DSP units, then call Mix,
 * which returns blocks of 1024 interleaved stereo frames at 48000 Hz. Settings are made before the
 * Mix call that should show them. The custom read callbacks report through file-level globals that
 * outlive a kit, so tests reset the counter or thread set before they measure.
 */
#include "platform/audio/tests/KitTestAudio.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace audio_kit_mix_tests
{
using namespace kit_test;

// One codec to test. The name labels failures and becomes the test's suffix, and the tolerance
// bounds the peak error: 0.005 for PCM, 0.05 for the lossy formats.
struct CodecCase
{
    const char* name;
    int format;
    float amplitudeTolerance;
};

class SineThroughCodec : public ::testing::TestWithParam<CodecCase>
{
};

// A 1 kHz sine at 44100 Hz, decoded and resampled to the 48000 Hz output at
// volume 0.5, arrives at 1 kHz with amplitude 0.5 on both sides.
TEST_P(SineThroughCodec, ReachesTheSinkAtItsFrequencyAndVolume)
{
    const CodecCase& c = GetParam();
    const std::vector<uint8_t> bytes = Encode(Sine(1000.0, 44100, 1.0), 1, 44100, c.format);
    // Stops here when the installed libsndfile can't write the format, so a missing encoder isn't
    // mistaken for a decoding error.
    ASSERT_FALSE(bytes.empty()) << c.name << " not writable by libsndfile";
    KitFixture kit;
    FMOD::Sound* sound = kit.SoundOf(bytes);
    ASSERT_NE(nullptr, sound) << c.name;
    int type = 0;
    sound->getFormat(&type, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, kit.Play(sound, 0.5f));
    const std::vector<float> mixed = kit.Mix(20);
    // 20 blocks of 1024 stereo frames make 40960 floats. That is about 0.43 s, so the one-second
    // sine can't run out while it is measured.
    ASSERT_EQ(20u * 1024u * 2u, mixed.size());
    EXPECT_EQ(48000, kit.sink.SampleRate());
    for (int side = 0; side < 2; ++side)
    {
        // Past the codec's start-up (encoder delay), before the end.
        const std::vector<float> s = Side(mixed, side, 4096);
        // A missed resampling step would show clearly: 44100 Hz data played as 48000 Hz gives 1000
        // * 48000 / 44100, about 1088 Hz, far outside the 2 Hz margin.
        EXPECT_NEAR(1000.0, Frequency(s, 48000), 2.0) << c.name;
        EXPECT_NEAR(0.5, Peak(s), c.amplitudeTolerance) << c.name;
    }
}

// The last argument turns the case name into the test name, so names must be unique and hold only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Codecs, SineThroughCodec,
                         ::testing::Values(CodecCase{"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.005f},
                                           CodecCase{"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.05f},
                                           CodecCase{"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.05f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioKitMix, PitchTwoDoublesTheFrequency)
{
    KitFixture kit;
    FMOD::Channel* channel = kit.Play(kit.SineSound(1000.0), 0.5f);
    // Set before the first Mix, so the measured samples contain no stretch at the old pitch.
    channel->setPitch(2.0f);
    const std::vector<float> s = Side(kit.Mix(10), 0);
    EXPECT_NEAR(2000.0, Frequency(s, 48000), 4.0);
    EXPECT_NEAR(0.5, Peak(s), 0.01);
}

TEST(AudioKitMix, TwoVoicesSumSampleBySample)
{
    // Each voice is first rendered alone in its own kit, from the start of its sound. The kit that
    // plays both therefore lines up with the two recordings sample for sample.
    std::vector<float> alone[2];
    const double frequencies[2] = {440.0, 1300.0};
    for (int v = 0; v < 2; ++v)
    {
        KitFixture kit;
        kit.Play(kit.SineSound(frequencies[v]), 0.3f);
        alone[v] = kit.Mix(4);
    }
    KitFixture kit;
    kit.Play(kit.SineSound(frequencies[0]), 0.3f);
    kit.Play(kit.SineSound(frequencies[1]), 0.3f);
    const std::vector<float> both = kit.Mix(4);
    ASSERT_EQ(alone[0].size(), both.size());
    for (size_t i = 0; i < both.size(); ++i)
        ASSERT_NEAR(alone[0][i] + alone[1][i], both[i], 1e-5f) << i;
    // The loop above would also pass on silence. One voice peaks at 0.3 and two can reach 0.6, so
    // a peak above 0.45 shows that both are heard.
    EXPECT_GT(Peak(both), 0.45f);
}

TEST(AudioKitMix, PanLeftSilencesTheRightSide)
{
    KitFixture kit;
    kit.Play(kit.SineSound(1000.0), 0.5f)->setPan(-1.0f);
    const std::vector<float> mixed = kit.Mix(4);
    EXPECT_NEAR(0.5, Peak(Side(mixed, 0)), 0.01);
    // The right side must be exactly zero, not merely quiet, while the left keeps the full 0.5.
    EXPECT_EQ(0.0f, Peak(Side(mixed, 1)));
}

// A 3D voice pans towards the listener's side it is on: right is up x
// forward, so turning the listener round swaps the sides.
TEST(AudioKitMix, A3DVoicePansToTheListenersSideOfIt)
{
    // With up (0, 1, 0) and forward (0, 0, z), up x forward is (z, 0, 0). For z = 1 a source at x
    // = 2 is on the right, so side 0 is silent; for z = -1 the same source is on the left, so side
    // 1 is silent.
    const struct
    {
        float sourceX, forwardZ;
        int silentSide;
    } cases[] = {{2.0f, 1.0f, 0}, {-2.0f, 1.0f, 1}, {2.0f, -1.0f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sourceX << " " << c.forwardZ);
        KitFixture kit;
        const std::vector<uint8_t> bytes =
            Encode(Sine(1000.0, 44100, 1.0, 1.0f), 1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        FMOD::Sound* sound = kit.SoundOf(bytes, FMOD_SOUND_TYPE_UNKNOWN, FMOD_SOFTWARE | FMOD_LOOP_NORMAL | FMOD_3D);
        ASSERT_NE(nullptr, sound);
        const FMOD_VECTOR origin{0, 0, 0}, forward{0, 0, c.forwardZ}, up{0, 1, 0};
        ASSERT_EQ(FMOD_OK, kit.system->set3DListenerAttributes(0, &origin, nullptr, &forward, &up));
        FMOD::Channel* channel = kit.Play(sound, 0.5f);
        ASSERT_NE(nullptr, channel);
        const FMOD_VECTOR at{c.sourceX, 0, 0};
        // The source is 2 units away, inside the minimum distance of 10, so distance takes nothing
        // off and the near side keeps the play volume of 0.5.
        channel->set3DMinMaxDistance(10.0f, 100.0f);
        channel->set3DAttributes(&at, nullptr);
        const std::vector<float> mixed = kit.Mix(4);
        EXPECT_EQ(0.0f, Peak(Side(mixed, c.silentSide)));
        EXPECT_NEAR(0.5, Peak(Side(mixed, 1 - c.silentSide)), 0.01);
    }
}

// A mode names the groups it changes: a loop change leaves a 3D voice 3D
// (still panned to its side), and a 2D mode leaves its loop as it was.
TEST(AudioKitMix, AModeChangesOnlyTheGroupsItNames)
{
    KitFixture kit;
    const std::vector<uint8_t> bytes =
        Encode(Sine(1000.0, 44100, 1.0, 1.0f), 1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    FMOD::Sound* sound = kit.SoundOf(bytes, FMOD_SOUND_TYPE_UNKNOWN, FMOD_SOFTWARE | FMOD_LOOP_NORMAL | FMOD_3D);
    ASSERT_NE(nullptr, sound);
    const FMOD_VECTOR origin{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    ASSERT_EQ(FMOD_OK, kit.system->set3DListenerAttributes(0, &origin, nullptr, &forward, &up));
    FMOD::Channel* channel = kit.Play(sound, 0.5f);
    ASSERT_NE(nullptr, channel);
    const FMOD_VECTOR at{2, 0, 0};
    channel->set3DMinMaxDistance(10.0f, 100.0f);
    channel->set3DAttributes(&at, nullptr);
    ASSERT_EQ(FMOD_OK, channel->setMode(FMOD_LOOP_OFF));
    unsigned int mode = 0;
    channel->getMode(&mode);
    // Compares the whole mode word: the sound was made with FMOD_LOOP_NORMAL, so the new loop flag
    // has to replace the old one and not be added to it.
    EXPECT_EQ(unsigned(FMOD_LOOP_OFF | FMOD_3D | FMOD_SOFTWARE), mode);
    const std::vector<float> mixed = kit.Mix(4);
    EXPECT_EQ(0.0f, Peak(Side(mixed, 0)));
    EXPECT_NEAR(0.5, Peak(Side(mixed, 1)), 0.01);

    ASSERT_EQ(FMOD_OK, channel->setMode(FMOD_2D));
    channel->getMode(&mode);
    EXPECT_EQ(unsigned(FMOD_LOOP_OFF | FMOD_2D | FMOD_SOFTWARE), mode);
    // These four blocks follow the first four, about 0.17 s in all, so the one-second sound is
    // still playing although its loop is off.
    const std::vector<float> flat = kit.Mix(4);
    EXPECT_NEAR(Peak(Side(flat, 0)), Peak(Side(flat, 1)), 1e-6);
}

TEST(AudioKitMix, LowPassAt500HzCutsA5kHzToneBy20dB)
{
    KitFixture kit;
    FMOD::ChannelGroup* group = nullptr;
    kit.system->createChannelGroup("filtered", &group);
    FMOD::DSP* lowpass = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &lowpass));
    ASSERT_EQ(FMOD_OK, lowpass->setParameter(0, 500.0f));
    ASSERT_EQ(FMOD_OK, group->addDSP(lowpass, nullptr));
    FMOD::Channel* channel = kit.Play(kit.SineSound(5000.0), 1.0f);
    // Level of the tone before the channel joins the filtered group. The same voice then plays on
    // through the filter, and the wet reading skips further ahead to leave out the filter's
    // settling.
    const double dry = Rms(Side(kit.Mix(4), 0, 1024));
    channel->setChannelGroup(group);
    const double wet = Rms(Side(kit.Mix(8), 0, 4096));
    // A full-scale sine has an RMS of about 0.707. This check rejects a silent reference, which
    // would make the ratio below meaningless.
    ASSERT_GT(dry, 0.5);
    // -20 dB is a ratio of 0.1, so a dry level of 0.707 must fall below about 0.071.
    EXPECT_LT(20.0 * std::log10(wet / dry), -20.0);
}

TEST(AudioKitMix, MutedGroupAddsNothing)
{
    std::vector<float> alone;
    {
        KitFixture kit;
        kit.Play(kit.SineSound(700.0), 0.5f);
        alone = kit.Mix(3);
    }
    KitFixture kit;
    FMOD::ChannelGroup* muted = nullptr;
    kit.system->createChannelGroup("muted", &muted);
    muted->setMute(true);
    kit.Play(kit.SineSound(700.0), 0.5f);
    kit.Play(kit.SineSound(3000.0), 1.0f)->setChannelGroup(muted);
    // Exact equality: the muted voice may not change even the last bit of any sample.
    EXPECT_EQ(alone, kit.Mix(3));
}

TEST(AudioKitMix, GroupVolumeAndPitchApplyToTheirChannels)
{
    KitFixture kit;
    FMOD::ChannelGroup* parent = nullptr;
    FMOD::ChannelGroup* child = nullptr;
    kit.system->createChannelGroup("parent", &parent);
    kit.system->createChannelGroup("child", &child);
    // The channel sits in the child, so the parent's volume reaches it only through this link. The
    // results combine both groups: level 1.0 * 0.5 = 0.5 and frequency 1000 * 2 = 2000 Hz.
    parent->addGroup(child);
    parent->setVolume(0.5f);
    child->setPitch(2.0f);
    kit.Play(kit.SineSound(1000.0), 1.0f)->setChannelGroup(child);
    const std::vector<float> s = Side(kit.Mix(8), 1);
    EXPECT_NEAR(0.5, Peak(s), 0.01);
    EXPECT_NEAR(2000.0, Frequency(s, 48000), 4.0);
    float audibility = 0.0f;
    child->getAudibility(&audibility);
    EXPECT_FLOAT_EQ(0.5f, audibility);
}

TEST(AudioKitMix, DistortionBoundsAndEchoRepeatsAfterItsDelay)
{
    KitFixture kit;
    FMOD::DSP* distortion = nullptr;
    kit.system->createDSPByType(FMOD_DSP_TYPE_DISTORTION, &distortion);
    FMOD::ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    master->addDSP(distortion, nullptr);
    // Two identical full-scale sines add up to a peak of 2.0, so the unit has to limit the sum to
    // end between 0.99 and 1.0.
    kit.Play(kit.SineSound(1000.0), 1.0f);
    kit.Play(kit.SineSound(1000.0), 1.0f);
    const float peak = Peak(kit.Mix(2));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.99f);

    // A 10 ms click comes back 100 ms later at the decay ratio.
    KitFixture echoKit;
    FMOD::DSP* echo = nullptr;
    echoKit.system->createDSPByType(FMOD_DSP_TYPE_ECHO, &echo);
    echo->setParameter(0, 100.0f);
    // Parameter 3 is the dry mix. At zero the click itself is not heard, only its repeats, which
    // is why sample 100 is expected to be silent.
    echo->setParameter(3, 0.0f);
    // The pointer still names the first kit's master group, so it has to be fetched again before
    // the echo is attached.
    echoKit.system->getMasterChannelGroup(&master);
    master->addDSP(echo, nullptr);
    // 480 samples at 48000 Hz are 10 ms, written at the output rate so that positions map
    // directly. The 100 ms delay is 4800 frames: the first repeat covers 4800 to 5279 at full
    // level, the second starts at 9600 at half level. Offset 100 lies inside each.
    std::vector<float> click(480, 1.0f);
    FMOD::Sound* sound = echoKit.SoundOf(Encode(click, 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT),
                                         FMOD_SOUND_TYPE_UNKNOWN, FMOD_SOFTWARE | FMOD_LOOP_OFF);
    echoKit.Play(sound, 1.0f);
    const std::vector<float> left = Side(echoKit.Mix(10), 0);
    ASSERT_GT(left.size(), 9600u + 100u);
    EXPECT_NEAR(0.0f, left[100], 1e-6f);
    EXPECT_NEAR(1.0f, left[4800 + 100], 1e-4f);
    EXPECT_NEAR(0.5f, left[9600 + 100], 1e-4f);
}

static int gReadCalls = 0;
// Halves the signal and counts the call. The length is in frames and samples are interleaved, so
// the loop covers length * inChannels values; the output is taken to have as many channels as the
// input.
static FMOD_RESULT HalveRead(FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int inChannels, int)
{
    ++gReadCalls;
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(inChannels); ++i)
        out[i] = in[i] * 0.5f;
    return FMOD_OK;
}

// A "halve" unit with the read callback, on the master group.
static FMOD::DSP* AddMasterUnit(KitFixture& kit, FMOD_DSP_READCALLBACK read)
{
    FMOD_DSP_DESCRIPTION description{};
    std::strcpy(description.name, "halve");
    description.read = read;
    FMOD::DSP* unit = nullptr;
    if (kit.system->createDSP(&description, &unit) != FMOD_OK)
        return nullptr;
    FMOD::ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    master->addDSP(unit, nullptr);
    return unit;
}

TEST(AudioKitMix, CustomUnitReadsEveryBlock)
{
    KitFixture kit;
    FMOD::DSP* unit = AddMasterUnit(kit, HalveRead);
    ASSERT_NE(nullptr, unit);
    kit.Play(kit.SineSound(1000.0), 1.0f);
    gReadCalls = 0;
    const std::vector<float> mixed = kit.Mix(5);
    EXPECT_EQ(5, gReadCalls);
    EXPECT_NEAR(0.5, Peak(mixed), 0.01);
    // A bypassed unit lets the signal through untouched and its callback isn't called: the peak
    // returns to 1.0 and the count stays at 5.
    unit->setBypass(true);
    EXPECT_NEAR(1.0, Peak(kit.Mix(2)), 0.01);
    EXPECT_EQ(5, gReadCalls);
}

// Releasing the last unit added to a group hands the group's output back to
// the unit below it; the group keeps playing through what is left.
TEST(AudioKitMix, ReleasingTheTopUnitKeepsTheChainBelow)
{
    KitFixture kit;
    FMOD_DSP_DESCRIPTION description{};
    std::strcpy(description.name, "halve");
    description.read = HalveRead;
    FMOD::DSP* lower = nullptr;
    FMOD::DSP* upper = nullptr;
    ASSERT_EQ(FMOD_OK, kit.system->createDSP(&description, &lower));
    ASSERT_EQ(FMOD_OK, kit.system->createDSP(&description, &upper));
    FMOD::ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    master->addDSP(lower, nullptr);
    master->addDSP(upper, nullptr);
    kit.Play(kit.SineSound(1000.0), 1.0f);
    // Both units are in the chain, so the level is halved twice: 1.0 * 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(0.25, Peak(kit.Mix(3)), 0.01);
    ASSERT_EQ(FMOD_OK, upper->release());
    gReadCalls = 0;
    EXPECT_NEAR(0.5, Peak(kit.Mix(3)), 0.01);
    // Three calls for three blocks show that only the lower unit is still read; with both it would
    // be six.
    EXPECT_EQ(3, gReadCalls);
    ASSERT_EQ(FMOD_OK, lower->release());
    EXPECT_NEAR(1.0, Peak(kit.Mix(3)), 0.01);
}
// On the mixer thread: the same samples as on the caller's thread, every
// unit read on the one mixer thread after its start hook, whose end hook
// runs when the thread goes.
static std::set<std::thread::id> gReadThreads;
static std::thread::id gStartedOn, gEndedOn;
// Notes the calling thread, then halves as usual. The set has no lock, so the test clears or reads
// it only when no Mix call is running.
static FMOD_RESULT RecordingHalveRead(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels,
                                      int outChannels)
{
    gReadThreads.insert(std::this_thread::get_id());
    return HalveRead(state, in, out, length, inChannels, outChannels);
}

TEST(AudioKitMix, TheMixerThreadMixesTheSameBlocksWithUnitsReadOnIt)
{
    std::vector<float> mixed[2];
    for (int threaded = 0; threaded < 2; ++threaded)
    {
        KitFixture kit;
        ASSERT_NE(nullptr, AddMasterUnit(kit, RecordingHalveRead));
        kit.Play(kit.SineSound(1000.0), 1.0f);
        // Panning this voice makes the two sides differ, so the final comparison would also notice
        // swapped sides.
        kit.Play(kit.SineSound(250.0), 0.5f)->setPan(-0.5f);
        // Cleared before the mixer thread is started, so the set holds only threads that read
        // during the Mix below.
        gReadThreads.clear();
        if (threaded)
            kit.system->SetMixerThread(
                true, [] { gStartedOn = std::this_thread::get_id(); }, [] { gEndedOn = std::this_thread::get_id(); });
        mixed[threaded] = kit.Mix(6);
        EXPECT_EQ(6u * 1024, kit.system->Clock());
        ASSERT_EQ(1u, gReadThreads.size());
        if (!threaded)
        {
            EXPECT_EQ(std::this_thread::get_id(), *gReadThreads.begin());
            continue;
        }
        EXPECT_NE(std::this_thread::get_id(), *gReadThreads.begin());
        EXPECT_EQ(gStartedOn, *gReadThreads.begin());
        EXPECT_FALSE(kit.system->OnMixerThread());
        kit.system->SetMixerThread(false);
        // Reading gEndedOn here relies on SetMixerThread(false) returning only after the end hook
        // has run.
        EXPECT_EQ(gStartedOn, gEndedOn);
        // Without the thread the kit mixes on the caller's thread again.
        gReadThreads.clear();
        kit.Mix(1);
        EXPECT_EQ(std::set<std::thread::id>{std::this_thread::get_id()}, gReadThreads);
    }
    ASSERT_EQ(6u * 1024 * 2, mixed[0].size());
    // Compared without a tolerance: moving the work to another thread may not alter a single
    // sample.
    EXPECT_EQ(mixed[0], mixed[1]);
}
} // namespace audio_kit_mix_tests
