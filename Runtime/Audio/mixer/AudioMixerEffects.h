#pragma once

// The mixer's own DSP units: the ducking compressor, the send/receive bus
// pair and the group fader with its meters. They are effect definitions
// instantiated through the plug-in host and run on the kit's mixer thread.
#include <atomic>
#include <cstdint>

#include "Runtime/Audio/AudioPluginInterface.h"

namespace FMOD
{
class DSP;
class DSPConnection;
} // namespace FMOD

enum
{
    kDuckVolumeParamThreshold = 0,
    kDuckVolumeParamRatio,
    kDuckVolumeParamAttackTime,
    kDuckVolumeParamReleaseTime,
    kDuckVolumeParamMakeupGain,
    kDuckVolumeParamKnee,
    kDuckVolumeParamSidechainMix,
    kDuckVolumeParamCount
};

struct DuckVolumeState
{
    float envelope;
    float gain;
    float params[kDuckVolumeParamCount];
};

enum
{
    kFaderFlagApplyGain = 1,
    kFaderFlagMetering = 2,
    kFaderFlagLevelTracking = 4,
    kFaderMaxChannels = 8,
};

struct FaderChannelMeter
{
    float peak;
    float heldPeak;
    float rms;
    float heldRms;
    int32_t peakHoldCounter;
    int32_t rmsHoldCounter;
};

// The main thread writes the target, the flags and the hold counter while
// the mixer thread reads them, so those are relaxed atomics; a block may see
// a change in the middle of a ramp.
struct FaderState
{
    std::atomic<float> targetGain{0.0f};
    float currentGain = 0.0f;
    float rmsCoefficient = 0.0f;
    float peakDecay = 0.0f;
    float holdDecay = 0.0f;
    float trackedLevel = 0.0f;
    int32_t holdLength = 0;
    std::atomic<uint32_t> flags{0};
    // Samples left before a suspended group may sleep; -1 = suspended.
    std::atomic<int32_t> holdCounter{0};
    FaderChannelMeter channels[kFaderMaxChannels] = {};
    float maxPeak = 0.0f;
    float maxHeldPeak = 0.0f;
    float maxRms = 0.0f;
    float maxHeldRms = 0.0f;
};

// The runtime's record for one effect of a group; "Send" and "Receive" units
// take it as their effect data.
struct EffectMemory
{
    FMOD::DSP* unit = nullptr;
    FMOD::DSPConnection* wetConnection = nullptr;
    FMOD::DSPConnection* dryConnection = nullptr;
    // Written by the main thread, read by the send on the mixer thread.
    std::atomic<float> level{0.0f};
    float currentLevel = 0.0f;
    float* sideChainBuffer = nullptr;
};

// The power of two and base-two logarithm approximations the mixer uses.
float MixerFastExp2(float x);
float MixerFastLog2(float y);
// One-pole coefficient that covers the fraction a of a step in n samples.
float MixerOnePoleCoefficient(float a, float n);

void InitFaderState(FaderState& state, float sampleRate);

const EffectPluginDefinition& GetDuckVolumeDefinition();
const EffectPluginDefinition& GetSendDefinition();
const EffectPluginDefinition& GetReceiveDefinition();
const EffectPluginDefinition& GetEmbeddedFaderDefinition();
const EffectPluginDefinition& GetVUFaderDefinition();

// The callbacks, reachable for the runtime and for tests.
int DuckVolumeCreate(EffectPluginState* state);
int DuckVolumeRelease(EffectPluginState* state);
int DuckVolumeProcess(EffectPluginState* state, float* in, float* out, unsigned int length, int inChannels,
                      int outChannels);
int DuckVolumeSetFloatParameter(EffectPluginState* state, int index, float value);
int DuckVolumeGetFloatBuffer(EffectPluginState* state, const char* name, float* buffer, int numSamples);
int SendProcess(EffectPluginState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);
int ReceiveProcess(EffectPluginState* state, float* in, float* out, unsigned int length, int inChannels,
                   int outChannels);
int FaderProcess(EffectPluginState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);
// The fader's work on one block, with the state given directly.
void ProcessFader(FaderState& fader, const float* in, float* out, unsigned int length, int channels);
