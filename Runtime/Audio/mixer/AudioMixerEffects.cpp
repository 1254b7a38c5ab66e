/*
 * Does the mixer's sample-level work and wraps it in effect definitions for the plug-in host. A
 * send adds its signal to a shared side-chain buffer, which a receive mixes in and the ducking
 * compressor can use as its detector input. The faders ramp a gain and then meter what they have
 * just written, with coefficients that InitFaderState must have set if metering or level tracking
 * is on. Ducking and fader callbacks that find no effect data pass the input through. State that
 * lasts from block to block sits in the effect data, in relaxed atomics where another thread
 * writes it.
 */
#include "Runtime/Audio/mixer/AudioMixerEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"

// Splits x into a whole part, which becomes the float's exponent, and a fraction f in [0, 1),
// which a quadratic maps to [1, 2). The quadratic gives 1 at f = 0 and about 2 at f = 1, so the
// curve has no visible step at whole numbers. For x = 1.5 it yields 1.4206 * 2 = 2.841, against
// the exact 2.828.
float MixerFastExp2(float x)
{
    // Below -126 the exponent field becomes 0 and the result is exactly 0. The clamp keeps the
    // field from going negative for lower inputs.
    x = std::max(x, -127.0f);
    const float whole = std::floor(x);
    const float f = x - whole;
    // The power of two is formed directly in the exponent field; exponents
    // past the float's range saturate instead of spilling into the sign.
    const int i = std::min(static_cast<int>(whole), 127);
    const uint32_t bits = static_cast<uint32_t>(i + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof(scale));
    return (1.0f + 0.6822701f * f + 0.31772992f * f * f) * scale;
}

// Takes the exponent field as the whole part and a cubic in the mantissa for the rest. For y = 3
// the exponent is 1 and m is 0.5, giving about 1.5852 against the exact 1.5850. Zero gives -127
// rather than minus infinity, and the sign bit is masked off, so a negative y gives the result of
// its magnitude.
float MixerFastLog2(float y)
{
    uint32_t bits;
    std::memcpy(&bits, &y, sizeof(bits));
    const int exponent = static_cast<int>((bits >> 23) & 0xff) - 127;
    // The exponent bits of 1.0 are put over the mantissa, which places the value in [1, 2) and m
    // in [0, 1).
    const uint32_t mantissaBits = (bits & 0x007fffffu) | 0x3f800000u;
    float mantissa;
    std::memcpy(&mantissa, &mantissaBits, sizeof(mantissa));
    const float m = mantissa - 1.0f;
    return static_cast<float>(exponent) + m * 1.4379071f + m * m * (0.19438113f * m - 0.6322882f);
}

// What remains of a step after n samples is (1 - c)^n, so c = 1 - (1 - a)^(1/n). With a = 0.99 and
// n = 14400 that is about 0.0003. An n that is zero, negative or NaN gives 1, which follows the
// input at once.
float MixerOnePoleCoefficient(float a, float n)
{
    if (!(n > 0.0f))
        return 1.0f;
    return 1.0f - MixerFastExp2(MixerFastLog2(1.0f - a) / n);
}

// The RMS smoothing covers 99% of a step in 0.3 s and the peak falls to a tenth in 1.7 s.
// peakDecay is a multiplier per frame, hence 1 minus the coefficient, while rmsCoefficient is the
// fraction to move. Flags, gains and counters keep their values.
void InitFaderState(FaderState& state, float sampleRate)
{
    state.rmsCoefficient = MixerOnePoleCoefficient(0.99f, 0.3f * sampleRate);
    state.peakDecay = 1.0f - MixerOnePoleCoefficient(0.9f, 1.7f * sampleRate);
    // This is 10^(-0.5 / sampleRate) rewritten as a power of two: once the hold of two seconds is
    // over, a held value sinks to about 0.32 of itself per second.
    state.holdDecay = MixerFastExp2(3.322996f * (-0.5f / sampleRate));
    state.holdLength = static_cast<int32_t>(2.0f * sampleRate);
}

// ---------------------------------------------------------------- Duck Volume

int DuckVolumeCreate(EffectPluginState* state)
{
    void* memory = AllocateWithLabelNoOptions(sizeof(DuckVolumeState), kMemAudio, 16, __FILE__, __LINE__);
    // Out of memory (the allocator reported it): the unit is not made.
    if (memory == nullptr)
        return 1;
    // All parameters start at 0, not at the defaults listed in the definition; those arrive
    // through DuckVolumeSetFloatParameter.
    std::memset(memory, 0, sizeof(DuckVolumeState));
    state->effectData = memory;
    return 0;
}

int DuckVolumeRelease(EffectPluginState* state)
{
    if (state->effectData != nullptr)
        FreeWithLabel(state->effectData, kMemAudio);
    // With the pointer cleared, a second release does nothing and a later process call takes the
    // pass-through path.
    state->effectData = nullptr;
    return 0;
}

// The step leaves about 1% of a change after the given number of samples. A time of 0 gives 1, so
// the envelope jumps to the input and nothing is divided by 0.
static float DuckVolumeSampleCoefficient(float samples)
{
    return samples > 0.0f ? 1.0f - std::pow(0.00999999f, 1.0f / samples) : 1.0f;
}

// Follows the power of the detector signal in one envelope shared by all channels and scales each
// input sample by the gain that follows from it. The curve is flat below the knee, quadratic in dB
// inside it and a straight slope above. It works in place, since in[i] is read before out[i] is
// written.
int DuckVolumeProcess(EffectPluginState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    DuckVolumeState* duck = static_cast<DuckVolumeState*>(state->effectData);
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    if (duck == nullptr)
    {
        if (out != in)
            std::memmove(out, in, count * sizeof(float));
        return 0;
    }
    const float* p = duck->params;
    const float rate = static_cast<float>(state->sampleRate);
    const float channels = static_cast<float>(inChannels);
    // The envelope moves once per interleaved sample, not once per frame, so the times are
    // multiplied by the channel count: 0.1 s of stereo at 48000 Hz is 9600 steps.
    const float attack = DuckVolumeSampleCoefficient(channels * p[kDuckVolumeParamAttackTime] * rate);
    const float release = DuckVolumeSampleCoefficient(channels * p[kDuckVolumeParamReleaseTime] * rate);
    const float makeup = std::pow(10.0f, 0.05f * p[kDuckVolumeParamMakeupGain]);
    // Reciprocal of the threshold as a power, which makes level 1 at the threshold: -10 dB gives
    // 10, and an envelope of 0.1 then reads as 1.
    const float threshold = std::pow(10.0f, -0.1f * p[kDuckVolumeParamThreshold]);
    const float knee = p[kDuckVolumeParamKnee];
    const float kneeLow = std::pow(10.0f, -0.1f * knee);
    const float kneeHigh = 1.0f / kneeLow;
    // Halved because level is a power while the gain acts on amplitude. Ratio 2 gives -0.25; a
    // level of 100 is 20 dB over and gets 100^-0.25 = 0.316, or -10 dB, so 10 dB over remain.
    const float slope = (1.0f / p[kDuckVolumeParamRatio] - 1.0f) * 0.5f;
    // Makes the knee meet the slope: a runs from 0 to 2 * knee, where the exponent reaches 0.1 *
    // knee * slope, the same gain as level^slope at kneeHigh. With a knee of 0 both bounds are 1,
    // the middle branch is not taken and the divisor 1 only avoids dividing by 0.
    const float kneeScale = slope * 0.025f / (knee > 0.0f ? knee : 1.0f);
    const float mix = p[kDuckVolumeParamSidechainMix];
    const float* side = state->sideChainBuffer;

    float envelope = duck->envelope;
    float gain = duck->gain;
    for (size_t i = 0; i < count; ++i)
    {
        const float x = in[i];
        const float s = side != nullptr ? side[i] : 0.0f;
        const float detector = x + (s - x) * mix;
        // The small floor keeps the envelope above 0 in silence, clear of denormals.
        const float v = detector * detector + 1e-11f;
        envelope += (v - envelope) * (envelope < v ? attack : release) + 1e-16f;
        const float level = threshold * envelope;
        if (level < kneeLow)
            gain = makeup;
        else if (level < kneeHigh)
        {
            const float a = 10.0f * std::log10(level) + knee;
            gain = makeup * std::pow(10.0f, a * a * kneeScale);
        }
        else
            gain = makeup * std::pow(level, slope);
        out[i] = x * gain;
    }
    // The next block continues from this envelope; the gain is kept for DuckVolumeGetFloatBuffer.
    duck->envelope = envelope;
    duck->gain = gain;
    return 0;
}

// An index outside the parameter range is ignored and still reported as success. The value is
// stored as given, without applying the definition's limits.
int DuckVolumeSetFloatParameter(EffectPluginState* state, int index, float value)
{
    DuckVolumeState* duck = static_cast<DuckVolumeState*>(state->effectData);
    if (duck != nullptr && index >= 0 && index < kDuckVolumeParamCount)
        duck->params[index] = value;
    return 0;
}

int DuckVolumeGetFloatBuffer(EffectPluginState* state, const char*, float* buffer, int numSamples)
{
    // The envelope is a power and takes the factor 10, the gain an amplitude and takes 20: 0.01
    // reads as -20 dB, a gain of 0.5 as about -6 dB.
    DuckVolumeState* duck = static_cast<DuckVolumeState*>(state->effectData);
    if (duck == nullptr || buffer == nullptr)
        return 0;
    // Envelope and gain in dB; never more than the caller's buffer holds.
    const float values[2] = {10.0f * std::log10(duck->envelope), 20.0f * std::log10(duck->gain)};
    for (int i = 0; i < 2 && i < numSamples; ++i)
        buffer[i] = values[i];
    return 0;
}

// ------------------------------------------------------------ Send / Receive

int SendProcess(EffectPluginState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    // The signal passes through unchanged; the send's effect goes only into the target's buffer,
    // which must hold count samples.
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    if (out != in)
        std::memmove(out, in, count * sizeof(float));
    EffectMemory* memory = static_cast<EffectMemory*>(state->effectData);
    float* buffer = state->sideChainBuffer;
    if (memory == nullptr || buffer == nullptr || count == 0)
        return 0;
    float g = memory->currentLevel;
    // Ramps to the new level over the block to avoid a click. From 0 to 1 over 4 samples the gains
    // are 0, 0.25, 0.5 and 0.75, and currentLevel ends at 1.
    const float step = (memory->level.load(std::memory_order_relaxed) - g) / static_cast<float>(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Added, not stored, so several sends can feed one target.
        buffer[i] += g * out[i];
        g += step;
    }
    memory->currentLevel = g;
    return 0;
}

int ReceiveProcess(EffectPluginState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    const float* side = state->sideChainBuffer;
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i] + (side != nullptr ? side[i] : 0.0f);
    return 0;
}

// --------------------------------------------------------------------- Fader

static void FaderHold(float value, float& held, int32_t& counter, int32_t holdLength, float holdDecay)
{
    // A new maximum restarts the hold; an equal value does not.
    if (value > held)
    {
        held = value;
        counter = holdLength;
        return;
    }
    // Counting stops at 0: past that the held value only decays.
    if (counter > 0)
        --counter;
    if (counter <= 0)
        held = held * holdDecay + 1e-16f;
}

void ProcessFader(FaderState& fader, const float* in, float* out, unsigned int length, int channels)
{
    if (channels <= 0 || length == 0)
        return;
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(channels);
    const uint32_t flags = fader.flags.load(std::memory_order_relaxed);
    const float target = fader.targetGain.load(std::memory_order_relaxed);

    if ((flags & kFaderFlagApplyGain) != 0 && std::fabs(target - 1.0f) >= 0.001f)
    {
        float g = fader.currentGain;
        const float step = (target - fader.currentGain) / static_cast<float>(length);
        for (unsigned int frame = 0; frame < length; ++frame)
        {
            const size_t base = static_cast<size_t>(frame) * channels;
            for (int ch = 0; ch < channels; ++ch)
                out[base + ch] = in[base + ch] * g;
            g += step;
        }
        fader.currentGain = g;
    }
    else if (out != in)
        std::memmove(out, in, count * sizeof(float));

    if ((flags & kFaderFlagMetering) != 0)
    {
        // Channels past the meter array still get the gain but are not metered.
        const int metered = std::min(channels, static_cast<int>(kFaderMaxChannels));
        for (unsigned int frame = 0; frame < length; ++frame)
        {
            const float* y = out + static_cast<size_t>(frame) * channels;
            for (int ch = 0; ch < metered; ++ch)
            {
                FaderChannelMeter& m = fader.channels[ch];
                // Despite its name this is a mean square; no root is taken here.
                m.rms += (y[ch] * y[ch] - m.rms) * fader.rmsCoefficient + 1e-16f;
                FaderHold(m.rms, m.heldRms, m.rmsHoldCounter, fader.holdLength, fader.holdDecay);
            }
            for (int ch = 0; ch < metered; ++ch)
            {
                FaderChannelMeter& m = fader.channels[ch];
                const float a = std::fabs(y[ch]);
                // Rises at once and falls by the decay factor.
                m.peak = a >= m.peak ? a : m.peak * fader.peakDecay + 1e-16f;
                FaderHold(m.peak, m.heldPeak, m.peakHoldCounter, fader.holdLength, fader.holdDecay);
            }
        }
        float maxPeak = 0.0f, maxHeldPeak = 0.0f, maxRms = 0.0f, maxHeldRms = 0.0f;
        for (int ch = 0; ch < metered; ++ch)
        {
            const FaderChannelMeter& m = fader.channels[ch];
            maxPeak = std::max(maxPeak, m.peak);
            maxHeldPeak = std::max(maxHeldPeak, m.heldPeak);
            maxRms = std::max(maxRms, m.rms);
            maxHeldRms = std::max(maxHeldRms, m.heldRms);
        }
        fader.maxPeak = maxPeak;
        fader.maxHeldPeak = maxHeldPeak;
        fader.maxRms = maxRms;
        fader.maxHeldRms = maxHeldRms;
    }

    if ((flags & kFaderFlagLevelTracking) != 0)
    {
        float tracked = fader.trackedLevel;
        for (unsigned int frame = 0; frame < length; ++frame)
        {
            const float* y = out + static_cast<size_t>(frame) * channels;
            float m = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                m = std::max(m, std::fabs(y[ch]));
            // Smoothed power of the loudest channel, which AudioMixerRuntime::Update compares with
            // its suspend threshold.
            tracked += (m * m - tracked) * fader.rmsCoefficient + 1e-16f;
        }
        fader.trackedLevel = tracked;
        const int32_t hold = fader.holdCounter.load(std::memory_order_relaxed);
        if (hold > 0)
        {
            // Stops at 0, because -1 is reserved for suspended: a hold of 48000 becomes 46976
            // after 1024 frames, and a hold of 500 becomes 0.
            const int32_t lowered = length >= static_cast<unsigned int>(hold) ? 0 : hold - static_cast<int32_t>(length);
            // Only lower a count the main thread has not replaced meanwhile.
            int32_t expected = hold;
            fader.holdCounter.compare_exchange_strong(expected, lowered, std::memory_order_relaxed);
        }
    }
}

int FaderProcess(EffectPluginState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    FaderState* fader = static_cast<FaderState*>(state->effectData);
    if (fader == nullptr)
    {
        const size_t count = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
        if (out != in)
            std::memmove(out, in, count * sizeof(float));
        return 0;
    }
    ProcessFader(*fader, in, out, length, inChannels);
    return 0;
}

// --------------------------------------------------------------- Definitions

static EffectPluginParameterDefinition MakeDuckParameter(const char* name, const char* unit, const char* description,
                                                         float min, float max, float defaultValue, float scale,
                                                         float exponent)
{
    // The zeroed struct and the copy of one byte less than the field keep the strings zero-ended.
    // The description is kept as a pointer, so it must outlive the definition.
    EffectPluginParameterDefinition p = {};
    std::strncpy(p.name, name, sizeof(p.name) - 1);
    std::strncpy(p.unit, unit, sizeof(p.unit) - 1);
    p.description = description;
    p.min = min;
    p.max = max;
    p.defaultValue = defaultValue;
    p.displayScale = scale;
    p.displayExponent = exponent;
    return p;
}

static EffectPluginDefinition MakeMixerEffectDefinition(const char* name, uint64_t flags,
                                                        EffectPluginProcessFunction process)
{
    EffectPluginDefinition d = {};
    d.structSize = sizeof(EffectPluginDefinition);
    d.paramStructSize = sizeof(EffectPluginParameterDefinition);
    d.apiVersion = kEffectPluginHostAPIVersion;
    d.flags = flags;
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    d.process = process;
    return d;
}

const EffectPluginDefinition& GetDuckVolumeDefinition()
{
    // The entries must stay in the order of the kDuckVolumeParam values, since the index alone
    // links a definition to its slot in params. The array is static because the definition keeps a
    // pointer to it.
    static EffectPluginParameterDefinition parameters[kDuckVolumeParamCount] = {
        MakeDuckParameter("Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f,
                          1.0f, 1.0f),
        MakeDuckParameter("Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f),
        MakeDuckParameter("Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f,
                          3.0f),
        MakeDuckParameter("Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f,
                          3.0f),
        MakeDuckParameter("Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f),
        MakeDuckParameter("Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f),
        MakeDuckParameter(
            "Sidechain Mix", "%",
            "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f,
            1.0f, 1.0f, 100.0f, 1.0f),
    };
    static const EffectPluginDefinition definition = []
    {
        EffectPluginDefinition d =
            MakeMixerEffectDefinition("Duck Volume", kEffectPluginFlagSideChainTarget, DuckVolumeProcess);
        d.numParameters = kDuckVolumeParamCount;
        d.parameterDefinitions = parameters;
        d.create = DuckVolumeCreate;
        d.release = DuckVolumeRelease;
        d.setFloatParameter = DuckVolumeSetFloatParameter;
        d.getFloatBuffer = DuckVolumeGetFloatBuffer;
        return d;
    }();
    return definition;
}

const EffectPluginDefinition& GetSendDefinition()
{
    static const EffectPluginDefinition definition = MakeMixerEffectDefinition("Send", 0, SendProcess);
    return definition;
}

const EffectPluginDefinition& GetReceiveDefinition()
{
    static const EffectPluginDefinition definition =
        MakeMixerEffectDefinition("Receive", kEffectPluginFlagSideChainTarget, ReceiveProcess);
    return definition;
}

const EffectPluginDefinition& GetEmbeddedFaderDefinition()
{
    // Shares its process callback with the VU fader; the flags in the FaderState decide what each
    // one does.
    static const EffectPluginDefinition definition = MakeMixerEffectDefinition("EmbeddedFader", 0, FaderProcess);
    return definition;
}

const EffectPluginDefinition& GetVUFaderDefinition()
{
    static const EffectPluginDefinition definition = MakeMixerEffectDefinition("VUFader", 0, FaderProcess);
    return definition;
}
