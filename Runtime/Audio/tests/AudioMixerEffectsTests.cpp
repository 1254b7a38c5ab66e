/*
 * Checks the mixer's units with small buffers whose results can be worked out by hand. Most cases
 * call the process functions directly, with an EffectPluginState built by MakeState that points at
 * the unit's data and its side chain; only the last one creates a real kit unit through the
 * plug-in host. Units carry gains, envelopes and hold counters from one block to the next, so the
 * order of the process calls within a case matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Audio/EffectPluginHost.h"
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"

namespace audio_mixer_effects_tests
{
using audio_test::AudioWorld;

static EffectPluginState MakeState(void* effectData, float* sideChain, uint32_t sampleRate = 48000)
{
    EffectPluginState state = {};
    state.effectData = effectData;
    state.sideChainBuffer = sideChain;
    state.sampleRate = sampleRate;
    return state;
}

TEST(MixerFastMath, ApproximatesPowersAndLogarithmsOfTwo)
{
    EXPECT_FLOAT_EQ(1.0f, MixerFastExp2(0.0f));
    EXPECT_FLOAT_EQ(8.0f, MixerFastExp2(3.0f));
    EXPECT_NEAR(std::sqrt(2.0f), MixerFastExp2(0.5f), 0.01f);
    EXPECT_EQ(0.0f, MixerFastExp2(-500.0f)); // clamped at -127: zero exponent field
    // The exact power would overflow a float, so the exponent must be limited at the upper end
    // too.
    EXPECT_TRUE(std::isfinite(MixerFastExp2(1000.0f)));
    EXPECT_FLOAT_EQ(3.0f, MixerFastLog2(8.0f));
    EXPECT_NEAR(std::log2(0.01f), MixerFastLog2(0.01f), 0.01f);
    // A length of zero gives a coefficient of 1, with which a one-pole filter reaches its input in
    // one step.
    EXPECT_EQ(1.0f, MixerOnePoleCoefficient(0.99f, 0.0f));
}

// The sample counts stand for times at 48000 Hz: 14400 samples are 0.3 s, 81600 are 1.7 s, over
// which the peak falls to a tenth, and the hold of 96000 is 2 s. A held peak then loses 10 dB a
// second.
TEST(MixerFader, InitialisesCoefficientsFromTheSampleRate)
{
    FaderState fader;
    InitFaderState(fader, 48000.0f);
    // The fast power of two is steepest-off just below an integer, so these
    // tiny coefficients land within a few percent of the exact ones.
    const float exactRms = 1.0f - std::pow(0.01f, 1.0f / 14400.0f);
    EXPECT_NEAR(exactRms, fader.rmsCoefficient, exactRms * 0.06f);
    EXPECT_NEAR(std::pow(0.1f, 1.0f / 81600.0f), fader.peakDecay, 1e-5f);
    EXPECT_NEAR(std::pow(10.0f, -0.5f / 48000.0f), fader.holdDecay, 1e-5f);
    EXPECT_EQ(96000, fader.holdLength);
}

// The gain needs both the flag and a target clearly away from 1: 1.0005 counts as unity, so the
// block is copied and the current gain is left alone.
TEST(MixerFader, AppliesGainOnlyWhenTheTargetIsAwayFromUnity)
{
    struct Case
    {
        uint32_t flags;
        float target;
        bool ramps;
    } cases[] = {
        {kFaderFlagApplyGain, 1.0005f, false},
        {kFaderFlagApplyGain, 0.5f, true},
        {0, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        FaderState fader;
        fader.flags = c.flags;
        fader.targetGain = c.target;
        fader.currentGain = 1.0f;
        const unsigned int frames = 4;
        std::vector<float> in(frames * 2, 0.8f), out(frames * 2, -1.0f);
        ProcessFader(fader, in.data(), out.data(), frames, 2);
        if (!c.ramps)
        {
            EXPECT_EQ(in, out);
            EXPECT_EQ(1.0f, fader.currentGain);
            continue;
        }
        // Per-frame gain from the current gain towards the target.
        const float gains[] = {1.0f, 0.875f, 0.75f, 0.625f};
        for (unsigned int f = 0; f < frames; ++f)
        {
            EXPECT_FLOAT_EQ(0.8f * gains[f], out[f * 2]);
            EXPECT_FLOAT_EQ(0.8f * gains[f], out[f * 2 + 1]);
        }
        // The step is (0.5 - 1) / 4 = -0.125 a frame. The last frame still uses 0.625, and the
        // gain kept for the next block is the target itself.
        EXPECT_FLOAT_EQ(0.5f, fader.currentGain);
    }
}

TEST(MixerFader, MetersOnlyWhenAskedAndHoldsPeaks)
{
    FaderState fader;
    InitFaderState(fader, 1000.0f);
    fader.channels[0].peak = 0.25f;
    fader.channels[0].rms = 0.125f;
    std::vector<float> block = {0.5f, -0.9f, 0.1f, 0.2f};
    ProcessFader(fader, block.data(), block.data(), 2, 2);
    EXPECT_EQ(0.25f, fader.channels[0].peak);
    EXPECT_EQ(0.125f, fader.channels[0].rms);
    EXPECT_EQ(0.0f, fader.maxPeak);

    fader.flags = kFaderFlagMetering;
    ProcessFader(fader, block.data(), block.data(), 2, 2);
    // Peaks are taken from absolute values, so the right channel's -0.9 in frame 0 is held as 0.9.
    EXPECT_FLOAT_EQ(0.9f, fader.channels[1].heldPeak);
    EXPECT_EQ(fader.holdLength - 1, fader.channels[1].peakHoldCounter); // set at frame 0, counted at frame 1
    EXPECT_FLOAT_EQ(0.5f, fader.channels[0].heldPeak);
    // Maxima over the channels after the last frame.
    EXPECT_FLOAT_EQ(std::max(fader.channels[0].peak, fader.channels[1].peak), fader.maxPeak);
    EXPECT_FLOAT_EQ(0.9f, fader.maxHeldPeak);
    EXPECT_GT(fader.maxRms, 0.0f);

    // Once the hold runs out the held peak decays instead of the counter
    // running below zero.
    fader.channels[1].peakHoldCounter = 1;
    std::vector<float> silence(2 * 4, 0.0f);
    // One count is left for four silent frames, so the hold ends inside this block and the decay
    // has frames to act in.
    ProcessFader(fader, silence.data(), silence.data(), 4, 2);
    EXPECT_EQ(0, fader.channels[1].peakHoldCounter);
    EXPECT_LT(fader.channels[1].heldPeak, 0.9f);
}

TEST(MixerFader, TrackedLevelDecaysToZeroAndTheHoldCounterStopsAtZero)
{
    FaderState fader;
    InitFaderState(fader, 100.0f);
    fader.flags = kFaderFlagLevelTracking;
    fader.trackedLevel = 0.5f;
    fader.holdCounter = 100;
    std::vector<float> silence(64 * 2, 0.0f);
    // 200 blocks of 64 frames are 12800 frames, 128 s at this 100 Hz rate, far more than the hold
    // and the decay need.
    for (int i = 0; i < 200; ++i)
        ProcessFader(fader, silence.data(), silence.data(), 64, 2);
    EXPECT_GE(fader.trackedLevel, 0.0f);
    EXPECT_LT(fader.trackedLevel, 1e-3f);
    EXPECT_EQ(0, fader.holdCounter.load());
    // A suspended group keeps its mark.
    fader.holdCounter = -1;
    // Negative values are a mark, not a count, so silence must neither lower -1 nor reset it to 0.
    ProcessFader(fader, silence.data(), silence.data(), 64, 2);
    EXPECT_EQ(-1, fader.holdCounter.load());
}

TEST(MixerSendReceive, SendRampsItsLevelIntoTheTargetBuffer)
{
    EffectMemory memory;
    memory.currentLevel = 1.0f;
    memory.level = 0.0f;
    std::vector<float> target(8, 0.0f);
    EffectPluginState state = MakeState(&memory, target.data());
    std::vector<float> in(8, 1.0f), out(8, 0.0f);
    EXPECT_EQ(0, SendProcess(&state, in.data(), out.data(), 4, 2, 2));
    EXPECT_EQ(in, out);
    // The level falls by an eighth with each sample, not each frame: the first frame gets 1.0 on
    // the left and 0.875 on the right.
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(1.0f - i / 8.0f, target[i]);
    EXPECT_NEAR(0.0f, memory.currentLevel, 1e-6f);

    std::vector<float> side = {0.5f, 0.25f};
    EffectPluginState receive = MakeState(nullptr, side.data());
    std::vector<float> x = {1.0f, 2.0f}, y(2);
    // Receive adds the side chain to its input: 1 + 0.5 and 2 + 0.25.
    EXPECT_EQ(0, ReceiveProcess(&receive, x.data(), y.data(), 1, 2, 2));
    EXPECT_EQ((std::vector<float>{1.5f, 2.25f}), y);
}

TEST(MixerDuckVolume, SilentSideChainLeavesOnlyTheMakeUpGainAndLoudOneDucks)
{
    DuckVolumeState duck = {};
    const float defaults[] = {-10.0f, 2.0f, 0.1f, 0.3f, 6.0f, 10.0f, 1.0f};
    EffectPluginState state = MakeState(&duck, nullptr);
    for (int i = 0; i < kDuckVolumeParamCount; ++i)
        DuckVolumeSetFloatParameter(&state, i, defaults[i]);
    // Index 9 lies past the seven parameters; the call still returns 0.
    EXPECT_EQ(0, DuckVolumeSetFloatParameter(&state, 9, 100.0f)); // ignored
    std::vector<float> silence(512, 0.0f);
    state.sideChainBuffer = silence.data();
    std::vector<float> in(512, 0.5f), out(512, 0.0f);
    DuckVolumeProcess(&state, in.data(), out.data(), 256, 2, 2);
    const float makeup = std::pow(10.0f, 0.3f);
    // The make-up gain of 6 dB is a factor of 10^(6/20), about 2, so the 0.5 input comes out near
    // 1.
    EXPECT_FLOAT_EQ(0.5f * makeup, out.back());

    std::vector<float> loud(512, 1.0f);
    state.sideChainBuffer = loud.data();
    for (int block = 0; block < 50; ++block)
        DuckVolumeProcess(&state, in.data(), out.data(), 256, 2, 2);
    // Fifty blocks, about 0.27 s, give the envelope time to rise; the output must then be below 60
    // percent of the make-up level.
    EXPECT_LT(out.back(), 0.5f * makeup * 0.6f);

    float meters[2] = {0.0f, 0.0f};
    DuckVolumeGetFloatBuffer(&state, "", meters, 2);
    // The envelope is converted with 10 log10, as fits a squared level, and the gain with 20
    // log10, as fits an amplitude.
    EXPECT_NEAR(10.0f * std::log10(duck.envelope), meters[0], 1e-4f);
    EXPECT_NEAR(20.0f * std::log10(duck.gain), meters[1], 1e-4f);
    // A caller buffer of one float gets only the envelope.
    float small[2] = {0.0f, 123.0f};
    DuckVolumeGetFloatBuffer(&state, "", small, 1);
    EXPECT_EQ(123.0f, small[1]);
}

// The structure sizes are checked as plain numbers and not with sizeof, so a change to either
// layout fails here.
TEST(MixerEffectDefinitions, DescribeTheFiveUnits)
{
    struct Row
    {
        const EffectPluginDefinition& definition;
        const char* name;
        uint64_t flags;
        uint32_t parameters;
    } rows[] = {
        {GetDuckVolumeDefinition(), "Duck Volume", kEffectPluginFlagSideChainTarget, 7},
        {GetReceiveDefinition(), "Receive", kEffectPluginFlagSideChainTarget, 0},
        {GetSendDefinition(), "Send", 0, 0},
        {GetEmbeddedFaderDefinition(), "EmbeddedFader", 0, 0},
        {GetVUFaderDefinition(), "VUFader", 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(row.name, row.definition.name);
        EXPECT_EQ(136u, row.definition.structSize);
        EXPECT_EQ(64u, row.definition.paramStructSize);
        EXPECT_EQ(row.flags, row.definition.flags);
        EXPECT_EQ(row.parameters, row.definition.numParameters);
        EXPECT_NE(nullptr, row.definition.process);
    }
    // Index 4 must stay the make-up gain, since the values in the other duck cases are given by
    // position.
    const EffectPluginParameterDefinition* p = GetDuckVolumeDefinition().parameterDefinitions;
    EXPECT_STREQ("Make-up Gain", p[4].name);
    EXPECT_EQ(-80.0f, p[4].min);
    EXPECT_EQ(40.0f, p[4].max);
    EXPECT_STREQ("%", p[6].unit);
    EXPECT_EQ(100.0f, p[6].displayScale);
    EXPECT_EQ(3.0f, p[2].displayExponent);
}

// The duck runs as a kit unit through the plug-in host: parameters arrive
// through the kit, the state is made and freed by the unit.
TEST_F(AudioWorld, DuckVolumeUnitThroughThePluginHost)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    EffectPluginHandle handle;
    EffectPluginHandle::Create(handle, GetDuckVolumeDefinition());
    std::vector<float> sideChain(64, 0.0f);
    FMOD::DSP* unit = handle.CreateDSP(manager->GetFMODSystem(), nullptr, sideChain.data());
    ASSERT_NE(nullptr, unit);
    void* userData = nullptr;
    unit->getUserData(&userData);
    EffectPluginState* state = static_cast<EffectPluginState*>(userData);
    ASSERT_NE(nullptr, state);
    ASSERT_NE(nullptr, state->effectData);
    const float values[] = {-10.0f, 2.0f, 0.1f, 0.3f, -6.0f, 10.0f, 1.0f};
    for (int i = 0; i < kDuckVolumeParamCount; ++i)
        unit->setParameter(i, values[i]);
    EXPECT_EQ(-6.0f, static_cast<DuckVolumeState*>(state->effectData)->params[kDuckVolumeParamMakeupGain]);
    // The kit's state is put together by hand so that the read callback can be called directly,
    // without a mix.
    FMOD_DSP_STATE kitState{unit, state};
    std::vector<float> in(64, 1.0f), out(64, 0.0f);
    EXPECT_EQ(FMOD_OK, EffectPluginReadCallback(&kitState, in.data(), out.data(), 32, 2, 2));
    // The side chain is silent, so only the make-up gain of -6 dB acts: 10^(-6/20) is about 0.501.
    EXPECT_NEAR(std::pow(10.0f, -0.3f), out[63], 1e-5f);
    unit->release();
}
} // namespace audio_mixer_effects_tests
