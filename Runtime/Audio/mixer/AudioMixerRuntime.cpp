/*
 * Builds the kit's group and effect graph from a constant description of a mixer, drives it and
 * tears it down. CreateMemory makes the channel groups, side-chain buffers and units, then runs a
 * first Update. Each Update blends the start values towards a snapshot or direct target, lays
 * exposed values on top and sends only changed results to the kit. Group 0 is the master: it alone
 * is metered, and its head unit is switched off when nothing plays and its level has faded.
 * DestroyMemory must get the same constant and a matching allocator, since the array sizes are
 * taken from the constant.
 */
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Runtime/Audio/EffectPluginHost.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/audio/AudioKit.h"

namespace
{
// Kit failures of the runtime go to the console and the work goes on.
void MixerKitCheck(FMOD_RESULT result, int line)
{
    // The result is only logged, so callers that need an object from the kit still have to test
    // the pointer they got.
    if (result != FMOD_OK)
        PrintToConsole("FMOD error in %s line %d: code=%s (%d)\n", "Runtime/Audio/mixer/AudioMixerRuntime", line,
                       FMOD_ErrorString(result), static_cast<int>(result));
}
// A macro, so that the logged line is that of the call.
#define MIXER_KIT_CALL(expr) MixerKitCheck((expr), __LINE__)

// A count of 0 still allocates room for one element, so null means only that the allocation
// failed. The memory is zeroed first, then each element is constructed in place, which the records
// holding atomics need.
template <typename T> T* MixerAllocateArray(const AudioMixerAllocator& allocator, size_t count)
{
    const size_t bytes = std::max<size_t>(1, count) * sizeof(T);
    void* memory = allocator.allocate(bytes, alignof(T) < 16 ? 16 : alignof(T), allocator.user);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, bytes);
    T* array = static_cast<T*>(memory);
    for (size_t i = 0; i < count; ++i)
        new (&array[i]) T();
    return array;
}

// Runs the destructors by hand, the counterpart of the placement new above, so count must be the
// one used for the allocation.
template <typename T> void MixerFreeArray(const AudioMixerAllocator& allocator, T* array, size_t count)
{
    if (array == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
        array[i].~T();
    allocator.deallocate(array, allocator.user);
}

// The n-th zero-ended name of a list; "" past its end or without a list.
const char* MixerNameAt(const char* names, uint32_t index, uint32_t count)
{
    if (names == nullptr || index >= count)
        return "";
    // The list has no index, so each step skips one name and its terminating zero.
    const char* p = names;
    for (uint32_t i = 0; i < index; ++i)
        p += std::strlen(p) + 1;
    return p;
}

// Plug-in types are numbered upwards from kMixerEffectFirstPlugin, and the offset is the index
// into the name list. The highest offset in use plus one serves as the list's length: offsets 0
// and 2 give 3.
uint32_t MixerEffectNameCount(const AudioMixerConstant& constant)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < constant.effectCount; ++i)
        if (constant.effects[i].type >= kMixerEffectFirstPlugin)
            count = std::max(count, static_cast<uint32_t>(constant.effects[i].type - kMixerEffectFirstPlugin) + 1);
    return count;
}

// Linear search by name through the plug-ins known to the host; the first match wins. The
// comparison is limited to the size of the name field. The returned handle belongs to the host's
// list.
const EffectPluginHandle* FindMixerPlugin(const char* name)
{
    int count = 0;
    EffectPluginHandle** handles = GetEffectPluginDefinitions(count);
    for (int i = 0; i < count && handles != nullptr; ++i)
    {
        const EffectPluginDefinition* definition = handles[i] != nullptr ? handles[i]->GetDefinition() : nullptr;
        if (definition != nullptr && std::strncmp(definition->name, name, sizeof(definition->name)) == 0)
            return handles[i];
    }
    return nullptr;
}

// Decides which effects get a slice of the side-chain block in CreateMemory. Plug-ins are asked
// through their definition's flags; one that is not found counts as no target.
bool IsMixerSideChainTarget(const AudioMixerEffectConstant& effect, const AudioMixerConstant& constant)
{
    if (effect.type == kMixerEffectDuckVolume || effect.type == kMixerEffectReceive)
        return true;
    if (effect.type < kMixerEffectFirstPlugin)
        return false;
    const char* names = constant.effectNames.Get();
    const EffectPluginHandle* plugin = FindMixerPlugin(MixerNameAt(
        names, static_cast<uint32_t>(effect.type - kMixerEffectFirstPlugin), MixerEffectNameCount(constant)));
    return plugin != nullptr && (plugin->GetDefinition()->flags & kEffectPluginFlagSideChainTarget) != 0;
}

FMOD::DSP* CreateMixerUnit(FMOD::System* system, const EffectPluginDefinition& definition, void* effectData,
                           float* sideChain)
{
    EffectPluginHandle handle;
    EffectPluginHandle::Create(handle, definition);
    return handle.CreateDSP(system, effectData, sideChain);
}

// Blends by the curve's weight: weight 0 gives start, weight 1 gives goal.
float Evaluate(uint32_t type, float start, float goal, float progress)
{
    return start + AudioMixerRuntime::TransitionWeight(type, progress) * (goal - start);
}
} // namespace

namespace AudioMixerRuntime
{
float DecibelToGain(float decibels)
{
    // Everything at or below -80 dB becomes exactly 0, which the bypass rules rely on when they
    // compare a level with 0.
    if (decibels <= -80.0f)
        return 0.0f;
    // Rewrites 10^(dB / 20) as a power of two: -20 dB becomes 2^-3.323, about 0.1, and 0 dB gives
    // exactly 1.
    return MixerFastExp2(decibels * 0.05f * 3.322996f);
}

// At progress 0.25 the types 0 to 5 give 0.25, 0.156, 0.0625, 0.5, 1 and 0: linear, S-curve,
// square, square root, jump at the start and jump at the end. Only the S-curve uses the clamped
// value. An unknown type gives 0, which holds the value at its start.
float TransitionWeight(uint32_t type, float progress)
{
    const float w = std::clamp(progress, 0.0f, 1.0f);
    switch (type)
    {
    case 0:
        return progress;
    case 1:
        return 3.0f * w * w - 2.0f * w * w * w;
    case 2:
        return progress * progress;
    case 3:
        return std::sqrt(std::max(progress, 0.0f));
    case 4:
        return progress > 1e-9f ? 1.0f : 0.0f;
    case 5:
        return progress >= 1.0f ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

// The steps depend on each other: groups before effects, side-chain slices before the units that
// take them, all units before the dry paths around them, and values before the first Update. Kit
// failures are logged and leave null entries that the later code skips.
AudioMixerMemory* CreateMemory(const AudioMixerConstant& constant, FMOD::System* system,
                               const AudioMixerAllocator& allocator, int32_t startSnapshot, bool suspendWhenSilent)
{
    // Group 0 and snapshot 0 are used without further checks below, so a constant lacking either
    // is refused.
    if (system == nullptr || constant.groupCount == 0 || constant.snapshotCount == 0)
        return nullptr;
    AudioMixerMemory* memory = MixerAllocateArray<AudioMixerMemory>(allocator, 1);
    if (memory == nullptr)
        return nullptr;
    const uint32_t groups = constant.groupCount;
    // Only the pointer is kept, so the constant has to outlive the memory.
    memory->constant = &constant;
    memory->channelGroups = MixerAllocateArray<FMOD::ChannelGroup*>(allocator, groups);
    memory->vuUnits = MixerAllocateArray<FMOD::DSP*>(allocator, groups);
    memory->embeddedFaders = MixerAllocateArray<FaderState>(allocator, groups);
    memory->vuFaders = MixerAllocateArray<FaderState>(allocator, groups);
    memory->groupMuted = MixerAllocateArray<uint8_t>(allocator, groups);
    memory->effects = MixerAllocateArray<EffectMemory>(allocator, constant.effectCount);

    MIXER_KIT_CALL(system->createChannelGroup("MuteGroup", &memory->muteGroup));
    if (memory->muteGroup != nullptr)
        MIXER_KIT_CALL(memory->muteGroup->setMute(true));

    int sampleRate = 48000, outputChannels = 8;
    if (system->getSoftwareFormat(&sampleRate, nullptr, &outputChannels, nullptr, nullptr, nullptr) != FMOD_OK)
    {
        sampleRate = 48000;
        outputChannels = 8;
    }
    unsigned int bufferLength = 0;
    int bufferCount = 0;
    MIXER_KIT_CALL(system->getDSPBufferSize(&bufferLength, &bufferCount));

    const char* groupNames = constant.groupNames.Get();
    for (uint32_t g = 0; g < groups; ++g)
    {
        // Only the master's fader gets coefficients, as it is the only one here that meters or
        // tracks a level; the others just ramp a gain, which needs none.
        FaderState& vu = memory->vuFaders[g];
        if (g == 0)
        {
            InitFaderState(vu, static_cast<float>(sampleRate));
            vu.flags.fetch_or(kFaderFlagMetering, std::memory_order_relaxed);
        }
        vu.flags.fetch_or(kFaderFlagApplyGain, std::memory_order_relaxed);
        MIXER_KIT_CALL(system->createChannelGroup(MixerNameAt(groupNames, g, groups), &memory->channelGroups[g]));
    }
    // Parked under the muted sink until the owner connects an output.
    if (memory->muteGroup != nullptr && memory->channelGroups[0] != nullptr)
        MIXER_KIT_CALL(memory->muteGroup->addGroup(memory->channelGroups[0]));
    for (uint32_t g = 1; g < groups; ++g)
    {
        // Linking is a second pass, so a group may name a parent that comes later in the list. A
        // parent index out of range is skipped.
        const int32_t parent = constant.groups[g].parentIndex;
        if (parent >= 0 && static_cast<uint32_t>(parent) < groups && memory->channelGroups[parent] != nullptr &&
            memory->channelGroups[g] != nullptr)
            MIXER_KIT_CALL(memory->channelGroups[parent]->addGroup(memory->channelGroups[g]));
    }

    // Side-chain buffers: one slice per target effect.
    const size_t slice = static_cast<size_t>(bufferLength) * static_cast<size_t>(std::max(outputChannels, 1));
    // A slice holds one full DSP buffer for all output channels: 1024 frames and 8 channels make
    // 8192 floats.
    memory->sideChainBlock =
        MixerAllocateArray<float>(allocator, static_cast<size_t>(constant.sideChainBufferCount) * slice);
    uint32_t slicesGiven = 0;
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        // Slices are handed out before any unit is made, because a send may point at an effect
        // further down the list and needs its buffer by then.
        if (!IsMixerSideChainTarget(constant.effects[e], constant))
            continue;
        // A constant that counts fewer buffers than targets leaves the rest
        // without one.
        if (slicesGiven < constant.sideChainBufferCount)
            memory->effects[e].sideChainBuffer = memory->sideChainBlock + slicesGiven++ * slice;
    }

    const char* effectNames = constant.effectNames.Get();
    const uint32_t effectNameCount = MixerEffectNameCount(constant);
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        EffectMemory& record = memory->effects[e];
        FMOD::ChannelGroup* group = effect.groupIndex < groups ? memory->channelGroups[effect.groupIndex] : nullptr;
        // Cleared where the general message at the end would repeat a report or where having no
        // unit is accepted, as for a send without a usable target.
        bool reportMissing = true;
        int kitType = 0;
        switch (effect.type)
        {
        case kMixerEffectDuckVolume:
            record.unit = CreateMixerUnit(system, GetDuckVolumeDefinition(), &record, record.sideChainBuffer);
            break;
        case kMixerEffectReceive:
            record.unit = CreateMixerUnit(system, GetReceiveDefinition(), &record, record.sideChainBuffer);
            break;
        case kMixerEffectSend:
        {
            // A send without a valid target, or whose target has no buffer, gets no unit; the
            // break leaves the switch with record.unit still null.
            const uint32_t target = effect.sendTargetEffectIndex;
            if (target == kMixerNoIndex || target >= constant.effectCount ||
                memory->effects[target].sideChainBuffer == nullptr)
            {
                reportMissing = false;
                break;
            }
            // Shares the target's slice instead of owning one, so sends with the same target add
            // into the same buffer.
            record.sideChainBuffer = memory->effects[target].sideChainBuffer;
            record.unit = CreateMixerUnit(system, GetSendDefinition(), &record, record.sideChainBuffer);
            break;
        }
        case kMixerEffectEmbeddedFader:
            if (effect.groupIndex < groups)
            {
                // The gain moves from the group's last stage to this fader, which sits among the
                // effects. Exactly one of the two may carry kFaderFlagApplyGain, otherwise the
                // volume would be applied twice.
                FaderState& fader = memory->embeddedFaders[effect.groupIndex];
                InitFaderState(fader, static_cast<float>(sampleRate));
                fader.flags.fetch_or(kFaderFlagApplyGain, std::memory_order_relaxed);
                memory->vuFaders[effect.groupIndex].flags.fetch_and(~uint32_t(kFaderFlagApplyGain),
                                                                    std::memory_order_relaxed);
                record.unit = CreateMixerUnit(system, GetEmbeddedFaderDefinition(), &fader, nullptr);
            }
            break;
        default:
            if (effect.type >= kMixerEffectFirstPlugin)
            {
                const char* name = MixerNameAt(
                    effectNames, static_cast<uint32_t>(effect.type - kMixerEffectFirstPlugin), effectNameCount);
                const EffectPluginHandle* plugin = FindMixerPlugin(name);
                if (plugin == nullptr)
                {
                    char message[512];
                    std::snprintf(message, sizeof(message),
                                  "Audio effect %s could not be found. Check that the project contains the correct "
                                  "native audio plugin libraries and that the importer settings are set up correctly.",
                                  name);
                    ErrorString(message);
                    reportMissing = false;
                    break;
                }
                // No effect data is passed, unlike for the mixer's own units, which work on a
                // FaderState or EffectMemory record.
                record.unit = plugin->CreateDSP(system, nullptr, record.sideChainBuffer);
                if (record.unit == nullptr)
                {
                    char message[512];
                    std::snprintf(message, sizeof(message),
                                  "Audio effect %s could not be found. Check that the project contains the correct "
                                  "native audio plugin libraries and that the importer settings are set up correctly.",
                                  plugin->GetDefinition()->name);
                    ErrorString(message);
                }
            }
            else if (effect.type == kMixerEffectBuiltInMixer || (effect.type >= 1 && effect.type <= 999))
            {
                // Kit types are passed on under their own number, except the built-in mixer, which
                // is passed as 1. kitType also goes into the failure message and stays 0 for other
                // effects.
                kitType = effect.type == kMixerEffectBuiltInMixer ? 1 : effect.type;
                if (system->createDSPByType(kitType, &record.unit) != FMOD_OK || record.unit == nullptr)
                {
                    record.unit = nullptr;
                    ErrorString("Could not initialise internal audio effect");
                }
            }
            break;
        }
        if (record.unit == nullptr)
        {
            if (reportMissing)
            {
                char message[256];
                std::snprintf(message, sizeof(message),
                              "AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does "
                              "not seem to support it.\n",
                              kitType);
                ErrorString(message);
            }
            continue;
        }
        // These units stay bypassed while the graph is being built; a loop further down lifts that
        // once values and connections are in place.
        if (effect.type < 0 && effect.type != kMixerEffectBuiltInMixer)
            MIXER_KIT_CALL(record.unit->setBypass(true));
        if (group != nullptr)
            MIXER_KIT_CALL(group->addDSP(record.unit, nullptr));
    }

    // The group's own fader and meter is its last stage.
    for (uint32_t g = 0; g < groups; ++g)
    {
        // A group whose embedded fader took over the gain needs no unit here, except the master,
        // which still has its metering flag.
        const uint32_t flags = memory->vuFaders[g].flags.load(std::memory_order_relaxed);
        if ((flags & (kFaderFlagApplyGain | kFaderFlagMetering)) == 0 || memory->channelGroups[g] == nullptr)
            continue;
        memory->vuUnits[g] = CreateMixerUnit(system, GetVUFaderDefinition(), &memory->vuFaders[g], nullptr);
        if (memory->vuUnits[g] == nullptr)
            continue;
        MIXER_KIT_CALL(memory->vuUnits[g]->setBypass(true));
        MIXER_KIT_CALL(memory->channelGroups[g]->addDSP(memory->vuUnits[g], nullptr));
    }

    // A dry path around every unit with a wet level.
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        EffectMemory& record = memory->effects[e];
        // Starts fully wet until Update stores the real level; an effect without a unit reads as
        // 0.
        record.level.store(record.unit != nullptr ? 1.0f : 0.0f, std::memory_order_relaxed);
        if (record.unit == nullptr || effect.type < kMixerEffectEmbeddedFader ||
            effect.wetMixLevelIndex == kMixerNoIndex)
            continue;
        FMOD::DSP* input = nullptr;
        FMOD::DSP* output = nullptr;
        // The unit's neighbours are looked up only now, because they are known once every unit has
        // joined its group. The extra connection leads from its input straight to its output, so
        // Update can mix wet against dry.
        MIXER_KIT_CALL(record.unit->getInput(0, &input, nullptr));
        MIXER_KIT_CALL(record.unit->getOutput(0, &output, &record.wetConnection));
        if (input != nullptr && output != nullptr)
            MIXER_KIT_CALL(output->addInput(input, &record.dryConnection));
    }

    const int32_t lastSnapshot = static_cast<int32_t>(constant.snapshotCount) - 1;
    // Out-of-range requests land on the nearest snapshot: with 4 snapshots, -1 becomes 0 and 7
    // becomes 3.
    memory->targetSnapshot = static_cast<uint32_t>(std::clamp(startSnapshot, 0, lastSnapshot));
    const AudioMixerSnapshotConstant& first = constant.snapshots[0];
    // Snapshot 0 sets the number of values for the whole lifetime; Update copes with snapshots
    // that have fewer.
    const uint64_t values = first.valueCount;
    memory->valueCount = values;
    memory->startValues = MixerAllocateArray<float>(allocator, values);
    memory->evaluatedValues = MixerAllocateArray<float>(allocator, values);
    memory->appliedValues = MixerAllocateArray<float>(allocator, values);
    memory->changed = MixerAllocateArray<uint8_t>(allocator, values);
    memory->targetValues = MixerAllocateArray<float>(allocator, values);
    memory->exposedValues = MixerAllocateArray<float>(allocator, constant.exposedParameterCount);
    // Minus infinity differs from every finite value, so the first Update treats each finite value
    // as changed and sends it. In exposedValues the same mark means that no value has been set.
    const float unset = -std::numeric_limits<float>::infinity();
    for (uint64_t i = 0; i < values; ++i)
    {
        memory->appliedValues[i] = unset;
        memory->startValues[i] = first.values[i];
    }
    for (uint32_t i = 0; i < constant.exposedParameterCount; ++i)
        memory->exposedValues[i] = unset;
    // A finished transition of length 0, so the first Update evaluates the start snapshot at full
    // progress instead of fading in.
    memory->transitionProgress = 1.0f;
    memory->transitionTime = 0.0f;
    memory->directTarget = false;

    // Must come before the Update below, which bypasses units again by their wet level; lifting it
    // afterwards would undo that.
    for (uint32_t e = 0; e < constant.effectCount; ++e)
        if (memory->effects[e].unit != nullptr)
            MIXER_KIT_CALL(memory->effects[e].unit->setBypass(false));
    for (uint32_t g = 0; g < groups; ++g)
        if (memory->vuUnits[g] != nullptr)
            MIXER_KIT_CALL(memory->vuUnits[g]->setBypass(false));
    if (suspendWhenSilent)
        memory->vuFaders[0].flags.fetch_or(kFaderFlagLevelTracking, std::memory_order_relaxed);

    // The huge threshold lets a mixer with level tracking suspend right away: its tracked level
    // and hold counter are still 0 and nothing plays yet.
    Update(constant, *memory, system, 0.0f, 10000.0f);
    return memory;
}

// Works in three stages: evaluate all values, mark those that differ from the last ones sent, then
// pass the marked ones to faders, connections and units. At the end it decides whether the master
// may sleep.
void Update(const AudioMixerConstant& constant, AudioMixerMemory& memory, FMOD::System* system, float deltaTime,
            float suspendThreshold)
{
    (void)system;
    // A length of 0 means an immediate change and avoids the division. Otherwise progress grows by
    // the elapsed share: 0.5 with a step of 0.02 s in a 0.4 s transition becomes 0.55.
    if (memory.transitionTime <= 0.0f)
        memory.transitionProgress = 1.0f;
    else
        memory.transitionProgress = std::min(1.0f, memory.transitionProgress + deltaTime / memory.transitionTime);
    const float p = memory.transitionProgress;
    const uint64_t count = memory.valueCount;
    // A direct target has its own value array and moves linearly, without snapshot curves or
    // overrides.
    if (memory.directTarget)
    {
        for (uint64_t i = 0; i < count; ++i)
        {
            const float start = memory.startValues[i], goal = memory.targetValues[i];
            // Equal ends skip the arithmetic: two equal infinities would give NaN, which compares
            // as changed every time.
            memory.evaluatedValues[i] = start == goal ? goal : start + p * (goal - start);
        }
    }
    else if (memory.targetSnapshot < constant.snapshotCount)
    {
        const AudioMixerSnapshotConstant& snapshot = constant.snapshots[memory.targetSnapshot];
        // Values that the snapshot does not have keep their start value.
        const uint64_t known = std::min<uint64_t>(count, snapshot.valueCount);
        for (uint64_t i = 0; i < count; ++i)
        {
            const float start = memory.startValues[i];
            const float goal = i < known ? snapshot.values[i] : start;
            memory.evaluatedValues[i] = start == goal ? start : Evaluate(snapshot.transitionType, start, goal, p);
        }
        // Second pass for values with a curve of their own; it overwrites what the snapshot's
        // common curve gave them.
        for (uint32_t o = 0; o < snapshot.overrideCount; ++o)
        {
            const uint32_t index = snapshot.overrideIndices[o];
            if (index >= known)
                continue;
            const float start = memory.startValues[index], goal = snapshot.values[index];
            memory.evaluatedValues[index] =
                start == goal ? start : Evaluate(snapshot.overrideTransitionTypes[o], start, goal, p);
        }
    }
    // Exposed values win over any snapshot or transition. They are laid on before the comparison
    // below, so a steady one is sent once and not on every update.
    for (uint32_t x = 0; x < constant.exposedParameterCount; ++x)
    {
        const uint32_t index = constant.exposedParameterIndices[x];
        if (index < count && memory.exposedValues[x] != -std::numeric_limits<float>::infinity())
            memory.evaluatedValues[index] = memory.exposedValues[x];
    }
    for (uint64_t i = 0; i < count; ++i)
        memory.changed[i] = memory.evaluatedValues[i] != memory.appliedValues[i];
    // The range test also turns away indices that point past the value array.
    auto changed = [&](uint32_t index) { return index < count && memory.changed[index] != 0; };

    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        const AudioMixerGroupConstant& group = constant.groups[g];
        FMOD::ChannelGroup* channelGroup = memory.channelGroups[g];
        if (changed(group.volumeIndex))
        {
            // Goes to whichever of the two faders carries the gain flag; the fader itself ramps to
            // it on the mixer thread.
            const float gain = DecibelToGain(memory.evaluatedValues[group.volumeIndex]);
            FaderState* faders[] = {&memory.vuFaders[g], &memory.embeddedFaders[g]};
            for (FaderState* fader : faders)
            {
                if ((fader->flags.load(std::memory_order_relaxed) & kFaderFlagApplyGain) == 0)
                    continue;
                fader->targetGain.store(gain, std::memory_order_relaxed);
                // The volume is applied inside a unit and not as the channel group's own volume,
                // so the kit is given the gain separately.
                if (channelGroup != nullptr)
                    MIXER_KIT_CALL(channelGroup->setAudibilityFactor(gain));
            }
        }
        if (changed(group.pitchIndex) && channelGroup != nullptr)
            MIXER_KIT_CALL(channelGroup->setPitch(memory.evaluatedValues[group.pitchIndex]));
    }

    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        EffectMemory& record = memory.effects[e];
        if (record.unit == nullptr)
            continue;
        if (effect.wetMixLevelIndex != kMixerNoIndex && changed(effect.wetMixLevelIndex))
        {
            // The stored level is also what SendProcess ramps to and what UpdateEffectBypass tests
            // later.
            const float level = DecibelToGain(memory.evaluatedValues[effect.wetMixLevelIndex]);
            record.level.store(level, std::memory_order_relaxed);
            if (record.wetConnection != nullptr)
                MIXER_KIT_CALL(record.wetConnection->setMix(level));
            if (record.dryConnection != nullptr)
            {
                // The dry share is scaled by the level of the linked previous effect if that has a
                // dry path too: level 0.25 here and 0.5 there give 0.75 * 0.5 = 0.375.
                float dryScale = 1.0f;
                const uint32_t other = effect.prevEffectIndex;
                if (other != kMixerNoIndex && other < constant.effectCount &&
                    memory.effects[other].dryConnection != nullptr)
                    dryScale = memory.effects[other].level.load(std::memory_order_relaxed);
                MIXER_KIT_CALL(record.dryConnection->setMix((1.0f - level) * dryScale));
            }
            const bool groupBypass =
                effect.groupIndex < constant.groupCount && constant.groups[effect.groupIndex].bypassEffects;
            // A unit is bypassed when it is silent or when its group or the effect asks for it.
            // Types below 0 are exempt, apart from a send at level 0. UpdateEffectBypass holds the
            // same rule, so the two must be changed together.
            const bool b = level == 0.0f || groupBypass || effect.bypass;
            const bool bypass = b && (effect.type >= 0 || (level == 0.0f && effect.type == kMixerEffectSend));
            bool current = false;
            // Asking first limits the kit calls to real changes.
            MIXER_KIT_CALL(record.unit->getBypass(&current));
            if (current != bypass)
                MIXER_KIT_CALL(record.unit->setBypass(bypass));
        }
        for (uint32_t k = 0; k < effect.parameterCount; ++k)
        {
            const uint32_t index = effect.parameterIndices[k];
            if (!changed(index))
                continue;
            const FMOD_RESULT result = record.unit->setParameter(static_cast<int>(k), memory.evaluatedValues[index]);
            // A value the kit rejects as an invalid float is dropped without a log entry.
            if (result != FMOD_ERR_INVALID_FLOAT)
                MIXER_KIT_CALL(result);
        }
    }
    // Recorded even if a kit call failed, so a failed value is not sent again until it changes.
    std::memcpy(memory.appliedValues, memory.evaluatedValues, static_cast<size_t>(count) * sizeof(float));

    // While anything plays, the master is kept awake on every update, which also refreshes its
    // hold counter.
    if (HasPlayingChannels(memory.channelGroups[0]))
    {
        SetSuspended(memory, false);
        return;
    }
    FaderState& master = memory.vuFaders[0];
    // Sleep needs both a tracked level below the threshold and a hold counter that has run down to
    // exactly 0. Storing -1 then keeps this branch from running again until the counter has been
    // renewed.
    if ((master.flags.load(std::memory_order_relaxed) & kFaderFlagLevelTracking) != 0 &&
        suspendThreshold > master.trackedLevel && master.holdCounter.load(std::memory_order_relaxed) == 0)
    {
        master.holdCounter.store(-1, std::memory_order_relaxed);
        SetSuspended(memory, true);
    }
}

// Switches the master group's head unit on or off. Without a master group or a head unit nothing
// changes.
void SetSuspended(AudioMixerMemory& memory, bool suspend)
{
    FMOD::ChannelGroup* master = memory.channelGroups != nullptr ? memory.channelGroups[0] : nullptr;
    FMOD::DSP* head = nullptr;
    if (master == nullptr || master->getDSPHead(&head) != FMOD_OK || head == nullptr)
        return;
    bool active = false;
    MIXER_KIT_CALL(head->getActive(&active));
    // An active mixer that should stay awake gets a new hold of one second in frames: at 48000 Hz
    // and 1024 frames per block it runs out after 47 blocks. When waking from sleep the head is
    // still inactive here, so the counter is renewed on the next call.
    if (active && !suspend)
    {
        FMOD::System* system = nullptr;
        int rate = 0;
        if (head->getSystemObject(&system) == FMOD_OK && system != nullptr &&
            system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr) == FMOD_OK)
            memory.vuFaders[0].holdCounter.store(rate, std::memory_order_relaxed);
    }
    MIXER_KIT_CALL(head->setActive(!suspend));
}

// Searches the group's own channels, then its child groups recursively, and stops at the first one
// playing. A kit call that fails counts as not playing.
bool HasPlayingChannels(FMOD::ChannelGroup* group)
{
    if (group == nullptr)
        return false;
    int channels = 0;
    if (group->getNumChannels(&channels) == FMOD_OK)
    {
        for (int i = 0; i < channels; ++i)
        {
            FMOD::Channel* channel = nullptr;
            bool playing = false;
            if (group->getChannel(i, &channel) == FMOD_OK && channel != nullptr &&
                channel->isPlaying(&playing) == FMOD_OK && playing)
                return true;
        }
    }
    int groups = 0;
    if (group->getNumGroups(&groups) == FMOD_OK)
    {
        for (int i = 0; i < groups; ++i)
        {
            FMOD::ChannelGroup* child = nullptr;
            if (group->getGroup(i, &child) == FMOD_OK && HasPlayingChannels(child))
                return true;
        }
    }
    return false;
}

uint32_t FindGroupIndex(const AudioMixerConstant& constant, const uint32_t guid[4])
{
    // Each identifier takes four words, so that of group 2 starts at word 8. Without a list the
    // loop does not run and kMixerNoIndex is returned.
    const uint32_t* guids = constant.groupGUIDs.Get();
    for (uint32_t g = 0; g < constant.groupCount && guids != nullptr; ++g)
    {
        if (std::memcmp(guids + g * 4, guid, 16) == 0)
            return g;
    }
    return kMixerNoIndex;
}

FMOD::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory,
                                         const uint32_t guid[4])
{
    const uint32_t index = FindGroupIndex(constant, guid);
    if (index == kMixerNoIndex)
        return nullptr;
    // A muted group is answered with the muted sink, so sound routed there is silent. The choice
    // is made at lookup, so a caller has to ask again after SetGroupMuted. The result can be null
    // if the kit failed to make the group.
    return memory.groupMuted[index] != 0 ? memory.muteGroup : memory.channelGroups[index];
}

// Moves the master, and with it the groups below it, out of the muted sink where CreateMemory
// parked it. A null output leaves it where it is.
void ConnectOutput(AudioMixerMemory& memory, FMOD::ChannelGroup* output)
{
    if (output != nullptr && memory.channelGroups[0] != nullptr)
        MIXER_KIT_CALL(output->addGroup(memory.channelGroups[0]));
}

// Records the flag for later lookups and tells the group's plug-in units through their state
// flags; it does not touch the faders.
void SetGroupMuted(const AudioMixerConstant& constant, AudioMixerMemory& memory, uint32_t group, bool muted)
{
    if (group >= constant.groupCount)
        return;
    memory.groupMuted[group] = muted ? 1 : 0;
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        FMOD::DSP* unit = memory.effects[e].unit;
        // Types below 0 are left out; for the rest the user data is taken to be an
        // EffectPluginState, and units without user data are skipped.
        if (effect.groupIndex != group || effect.type < 0 || unit == nullptr)
            continue;
        void* userData = nullptr;
        if (unit->getUserData(&userData) != FMOD_OK || userData == nullptr)
            continue;
        EffectPluginState* state = static_cast<EffectPluginState*>(userData);
        if (muted)
            state->flags |= kEffectPluginStateFlagMuted;
        else
            state->flags &= ~uint32_t(kEffectPluginStateFlagMuted);
    }
}

// Applies the bypass rule to every unit from its stored level. Update does so only when a wet
// level changes, so a change of a bypass switch alone needs this call.
void UpdateEffectBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        EffectMemory& record = memory.effects[e];
        if (record.unit == nullptr)
            continue;
        const float level = record.level.load(std::memory_order_relaxed);
        const bool groupBypass =
            effect.groupIndex < constant.groupCount && constant.groups[effect.groupIndex].bypassEffects;
        const bool b = level == 0.0f || groupBypass || effect.bypass;
        const bool bypass = b && (effect.type >= 0 || (level == 0.0f && effect.type == kMixerEffectSend));
        bool current = false;
        MIXER_KIT_CALL(record.unit->getBypass(&current));
        if (current != bypass)
            MIXER_KIT_CALL(record.unit->setBypass(bypass));
    }
}

void DestroyMemory(AudioMixerMemory* memory, const AudioMixerConstant& constant, FMOD::System* system,
                   const AudioMixerAllocator& allocator)
{
    if (memory == nullptr)
        return;
    const uint32_t groups = constant.groupCount;
    // Units and groups go before the arrays, because the faders, sends and receives work on
    // records and buffers inside them.
    for (uint32_t e = 0; e < constant.effectCount; ++e)
        if (memory->effects[e].unit != nullptr)
            MIXER_KIT_CALL(memory->effects[e].unit->release());
    for (uint32_t g = 0; g < groups; ++g)
    {
        if (memory->vuUnits[g] != nullptr)
            MIXER_KIT_CALL(memory->vuUnits[g]->release());
        if (memory->channelGroups[g] != nullptr)
            MIXER_KIT_CALL(memory->channelGroups[g]->release());
    }
    if (memory->muteGroup != nullptr)
        MIXER_KIT_CALL(memory->muteGroup->release());
    // Lets the kit process the releases before the memory is returned.
    if (system != nullptr)
        MIXER_KIT_CALL(system->update());
    // Read before the arrays go, since it gives their length.
    const uint64_t values = memory->valueCount;
    MixerFreeArray(allocator, memory->groupMuted, groups);
    MixerFreeArray(allocator, memory->vuFaders, groups);
    MixerFreeArray(allocator, memory->embeddedFaders, groups);
    MixerFreeArray(allocator, memory->channelGroups, groups);
    MixerFreeArray(allocator, memory->vuUnits, groups);
    MixerFreeArray(allocator, memory->effects, constant.effectCount);
    MixerFreeArray(allocator, memory->startValues, values);
    MixerFreeArray(allocator, memory->evaluatedValues, values);
    MixerFreeArray(allocator, memory->appliedValues, values);
    MixerFreeArray(allocator, memory->changed, values);
    MixerFreeArray(allocator, memory->targetValues, values);
    MixerFreeArray(allocator, memory->exposedValues, constant.exposedParameterCount);
    // Floats need no destructor, so a count of 0 is enough here.
    MixerFreeArray(allocator, memory->sideChainBlock, 0);
    // The record goes last, as it holds the pointers to all the others.
    MixerFreeArray(allocator, memory, 1);
}
} // namespace AudioMixerRuntime
