/*
 * Defines the binary contract between the host and native audio effects. An effect describes
 * itself with a definition that carries its callbacks and a table of parameters, and each callback
 * receives a state record that leads to the shared host record and the spatializer data. Field
 * order, widths and padding are part of the contract, so inserting or resizing a field breaks
 * plug-ins already built against it. The asserted offsets assume 8-byte pointers.
 */
#pragma once

// The records native audio effect plug-ins share with the host, laid out as
// the plug-ins expect them (sizes and offsets are asserted).
#include <cstddef>
#include <cstdint>

struct EffectPluginState;

typedef int (*EffectPluginCreateFunction)(EffectPluginState* state);
typedef int (*EffectPluginReleaseFunction)(EffectPluginState* state);
typedef int (*EffectPluginResetFunction)(EffectPluginState* state);
typedef int (*EffectPluginProcessFunction)(EffectPluginState* state, float* inBuffer, float* outBuffer,
                                           unsigned int length, int inChannels, int outChannels);
typedef int (*EffectPluginSetPositionFunction)(EffectPluginState* state, unsigned int position);
typedef int (*EffectPluginSetFloatParameterFunction)(EffectPluginState* state, int index, float value);
typedef int (*EffectPluginGetFloatParameterFunction)(EffectPluginState* state, int index, float* value,
                                                     char* valueText);
typedef int (*EffectPluginGetFloatBufferFunction)(EffectPluginState* state, const char* name, float* buffer,
                                                  int numSamples);

// Two separate sets of bits share this enum. The first two values are for a definition's flags,
// the StateFlag values for a state's flags, and they must not be mixed: a side-chain target is 1
// in the first set and 8 in the second. HostBits is a mask, Playing | Paused = 3, and leaves out
// Muted and SideChainTarget.
enum
{
    kEffectPluginFlagSideChainTarget = 1,
    kEffectPluginFlagSpatializer = 2,

    kEffectPluginStateFlagHostBits = 3,
    kEffectPluginStateFlagPlaying = 1,
    kEffectPluginStateFlagPaused = 2,
    kEffectPluginStateFlagMuted = 4,
    kEffectPluginStateFlagSideChainTarget = 8,

    kEffectPluginHostAPIVersion = 0x010300,
};

// Two 16-byte names, an 8-byte pointer, five floats and a padding word make 32 + 8 + 24 = 64
// bytes. The explicit padding fills the gap the compiler would otherwise add to keep the pointer
// aligned in an array.
struct EffectPluginParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
    uint32_t padding;
};
static_assert(sizeof(EffectPluginParameterDefinition) == 64, "parameter definition width");
static_assert(offsetof(EffectPluginParameterDefinition, min) == 40, "parameter minimum offset");

// Six 32-bit words and the 64-bit flags take 32 bytes and the name another 32, so the nine
// pointers start at 64 and end at 136. numParameters goes with the parameterDefinitions array.
struct EffectPluginDefinition
{
    uint32_t structSize;
    uint32_t paramStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t numParameters;
    uint64_t flags;
    char name[32];
    EffectPluginCreateFunction create;
    EffectPluginReleaseFunction release;
    EffectPluginResetFunction reset;
    EffectPluginProcessFunction process;
    EffectPluginSetPositionFunction setPosition;
    EffectPluginParameterDefinition* parameterDefinitions;
    EffectPluginSetFloatParameterFunction setFloatParameter;
    EffectPluginGetFloatParameterFunction getFloatParameter;
    EffectPluginGetFloatBufferFunction getFloatBuffer;
};
static_assert(sizeof(EffectPluginDefinition) == 136, "effect definition width");
static_assert(offsetof(EffectPluginDefinition, name) == 32, "effect name offset");
static_assert(offsetof(EffectPluginDefinition, create) == 64, "create callback offset");
static_assert(offsetof(EffectPluginDefinition, getFloatBuffer) == 128, "float buffer callback offset");

// The audio manager's record that every effect state points to. The mixer
// advances the tick while the main thread writes rate and flags, so every
// field is a relaxed atomic.
#include <atomic>
// Each field is atomic by itself, but the record is not read as a unit: a reader can see a new
// sampleRate next to an old dspBufferLength. The relaxed order has to be named at each load and
// store, as the plain operators are sequentially consistent.
struct AudioHostSharedState
{
    std::atomic<uint64_t> currentDSPTick{0};
    std::atomic<uint32_t> flags{0};
    std::atomic<int32_t> sampleRate{0};
    std::atomic<int32_t> dspBufferLength{0};
};

// Two matrices of 64 bytes, four floats and one pointer give 128 + 16 + 8 = 152 bytes.
struct EffectPluginSpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    void* distanceAttenuationCallback;
};
static_assert(sizeof(EffectPluginSpatializerData) == 152, "spatializer data width");

class EffectPluginHandle;
namespace FMOD
{
class DSP;
}

// The plug-in's view is the first 80 bytes, up to and including reserved. Host-only fields can be
// added after it without moving anything a plug-in reads.
struct EffectPluginState
{
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    uint32_t padding;
    AudioHostSharedState* hostState;
    EffectPluginSpatializerData* spatializerData;
    uint32_t dspBufferLength;
    uint32_t hostAPIVersion;
    uint32_t reserved[2];
    // Host fields, not part of the plug-in's view.
    EffectPluginHandle* handle;
    FMOD::DSP* unit;
};
static_assert(offsetof(EffectPluginState, flags) == 40, "state flags offset");
static_assert(offsetof(EffectPluginState, hostState) == 48, "state host record offset");
static_assert(offsetof(EffectPluginState, dspBufferLength) == 64, "state buffer length offset");
static_assert(offsetof(EffectPluginState, handle) == 80, "host fields follow the plug-in's view");
