/*
 * Wraps effect definitions in reference-counted kit descriptions and makes DSP units from them,
 * each with its own zeroed state block. GetEffectPluginDefinitions refreshes the audio manager's
 * list of handles; CreateDSP on a handle then allocates a state, hands it to the kit as user data
 * and creates the unit. From there the kit drives: a callback finds the state through the unit's
 * user data, reaches the definition through the state's own handle and forwards to the plug-in's
 * function if there is one. The release callback ends this by freeing the state and dropping its
 * share of the description.
 */
#include "Runtime/Audio/EffectPluginHost.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/PlayerLoop/PluginCallbacks.h"
#include "Runtime/core/memory/MemorySystem.h"

// The caller owns the copy and frees it with delete[], as Free does. Null stays null, so a
// parameter without a description keeps none.
static char* CopyEffectText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// A plug-in's name field need not end in a terminator: the text up to the
// first zero, at most the target's width less one, is kept and the rest is
// zero (measured first, so the optimising compiler sees no cut-off copy).
template <size_t ToSize, size_t FromSize> static void CopyEffectName(char (&to)[ToSize], const char (&from)[FromSize])
{
    static_assert(ToSize > 0, "name field width");
    const size_t length = strnlen(from, std::min(ToSize - 1, FromSize));
    std::memset(to, 0, ToSize);
    std::memcpy(to, from, length);
}

// Copies the definition and its parameter array into storage this record owns, so the plug-in's
// array need not outlive the call. Use it on a record that holds no arrays, since earlier pointers
// are overwritten, not freed. The count is left at zero; the caller takes the first share.
void EffectPluginDescription::Build(const EffectPluginDefinition& definition)
{
    m_RefCount = 0;
    std::memset(&m_KitDescription, 0, sizeof(m_KitDescription));
    m_Definition = definition;
    CopyEffectName(m_KitDescription.name, definition.name);
    // Reads from the argument, not from the copy just made: CopyEffectName zeroes its target
    // before copying, so a field copied onto itself would come out empty.
    CopyEffectName(m_Definition.name, definition.name);
    const int count = static_cast<int>(definition.numParameters);
    m_KitDescription.numparameters = count;
    // The trailing () zeroes the new array. Without parameters the pointer is null and no loop
    // here or in Free touches it.
    m_KitParameters = count > 0 ? new FMOD_DSP_PARAMETERDESC[count]() : nullptr;
    m_KitDescription.paramdesc = m_KitParameters;
    m_KitDescription.create = EffectPluginCreateCallback;
    m_KitDescription.release = EffectPluginReleaseCallback;
    m_KitDescription.reset = EffectPluginResetCallback;
    m_KitDescription.read = EffectPluginReadCallback;
    m_KitDescription.setposition = EffectPluginSetPositionCallback;
    m_KitDescription.setparameter = EffectPluginSetParameterCallback;
    m_KitDescription.getparameter = EffectPluginGetParameterCallback;
    EffectPluginParameterDefinition* parameters = nullptr;
    if (count > 0)
    {
        parameters = new EffectPluginParameterDefinition[count];
        // A count without an array gives zeroed parameters, which the loop below turns into null
        // descriptions, empty texts and a range of 0 to 0.
        if (definition.parameterDefinitions != nullptr)
            std::memcpy(parameters, definition.parameterDefinitions, sizeof(EffectPluginParameterDefinition) * count);
        else
            std::memset(parameters, 0, sizeof(EffectPluginParameterDefinition) * count);
    }
    m_Definition.parameterDefinitions = parameters;
    for (int i = 0; i < count; ++i)
    {
        const EffectPluginParameterDefinition& p = parameters[i];
        FMOD_DSP_PARAMETERDESC& k = m_KitParameters[i];
        k.defaultval = p.defaultValue;
        k.description = CopyEffectText(p.description);
        // Copies the full label width without looking for a terminator, so unit must be at least
        // as wide as label. The last byte is then forced to zero: a 16-byte field would keep at
        // most 15 characters. The name below is treated the same way.
        std::memcpy(k.label, p.unit, sizeof(k.label));
        k.label[sizeof(k.label) - 1] = 0;
        k.min = p.min;
        k.max = p.max;
        std::memcpy(k.name, p.name, sizeof(k.name));
        k.name[sizeof(k.name) - 1] = 0;
    }
}

// Undoes one Build. The parameter count is not cleared while the array pointers become null, so a
// second call with parameters present would read through null.
void EffectPluginDescription::Free()
{
    // The description texts are separate allocations from CopyEffectText and must go before the
    // array that points to them.
    for (int i = 0; i < m_KitDescription.numparameters; ++i)
        delete[] m_KitParameters[i].description;
    delete[] m_KitParameters;
    delete[] m_Definition.parameterDefinitions;
    m_KitParameters = nullptr;
    m_Definition.parameterDefinitions = nullptr;
}

// A description can outlive its place in the list. With one list handle and one unit the count is
// 2; dropping the plug-in from the list makes it 1, and the unit's release makes it 0 and frees
// the record. The object deletes itself then, so the caller must not touch it afterwards.
void EffectPluginDescription::Release()
{
    if (--m_RefCount > 0)
        return;
    Free();
    DeleteWithLabel(this, kMemAudio);
}

void EffectPluginHandle::Create(EffectPluginHandle& handle, const EffectPluginDefinition& definition)
{
    handle.Reset();
    EffectPluginDescription* description = NewWithLabel<EffectPluginDescription>(kMemAudio);
    // Out of memory (the allocator reported it): the handle stays empty and
    // unused, and makes no units.
    if (description == nullptr)
    {
        handle.m_InUse = false;
        handle.m_BuiltInType = 0;
        return;
    }
    description->Build(definition);
    // This handle's share; further ones come from Assign.
    description->m_RefCount = 1;
    handle.m_Description = description;
    handle.m_InUse = true;
    handle.m_BuiltInType = 0;
}

void EffectPluginHandle::Assign(const EffectPluginHandle& other)
{
    if (this == &other)
        return;
    // Taken before Reset gives up the old share, so a description both handles already hold goes
    // from 2 to 3 and back to 2 without dipping.
    if (other.m_Description != nullptr)
        ++other.m_Description->m_RefCount;
    Reset();
    m_Description = other.m_Description;
    m_InUse = other.m_InUse;
    m_BuiltInType = other.m_BuiltInType;
}

// Leaves m_InUse and m_BuiltInType as they were; Create and Assign set them themselves.
void EffectPluginHandle::Reset()
{
    if (m_Description != nullptr)
        m_Description->Release();
    m_Description = nullptr;
}

FMOD::DSP* EffectPluginHandle::CreateDSP(FMOD::System* system, void* effectData, float* sideChainBuffer,
                                         EffectPluginSpatializerData** spatializerData,
                                         AudioHostSharedState* hostState) const
{
    if (system == nullptr)
        return nullptr;
    FMOD::DSP* unit = nullptr;
    // A built-in type takes precedence over a description. Such a unit gets no state, so
    // effectData, the side-chain buffer and the host record are not used for it.
    if (m_BuiltInType != 0)
        return system->createDSPByType(m_BuiltInType, &unit) == FMOD_OK ? unit : nullptr;
    if (m_Description == nullptr)
        return nullptr;
    EffectPluginState* state =
        static_cast<EffectPluginState*>(AllocateWithLabelNoOptions(128, kMemAudio, 16, __FILE__, __LINE__));
    // Out of memory (the allocator reported it): no unit.
    if (state == nullptr)
        return nullptr;
    // The zeroes matter later: a null spatializerData tells the clean-up code that there is
    // nothing to free, and previousDSPTick starts at 0.
    std::memset(state, 0, 128);
    state->structSize = 80;
    state->effectData = effectData;
    state->sideChainBuffer = sideChainBuffer;
    // The unit gets a handle of its own, and with it a share of the description. A later list
    // refresh may delete the handle this was called on while the unit still runs its callbacks.
    state->handle = NewWithLabel<EffectPluginHandle>(kMemAudio);
    if (state->handle == nullptr)
    {
        FreeWithLabel(state, kMemAudio);
        return nullptr;
    }
    *state->handle = *this;
    // If there is no manager either, the host record stays null and RefreshEffectState leaves the
    // tick, rate and buffer length at zero.
    if (hostState == nullptr)
    {
        AudioManager* manager = GetAudioManagerPtr();
        hostState = manager != nullptr ? &manager->GetHostSharedState() : nullptr;
    }
    state->hostState = hostState;
    state->hostAPIVersion = kEffectPluginHostAPIVersion;
    if (m_Description->m_Definition.flags & kEffectPluginFlagSideChainTarget)
        state->flags |= kEffectPluginStateFlagSideChainTarget;
    // The description is shared by all its units, so it carries the state just for this call. The
    // kit attaches it to the new unit, where the create callback, run during createDSP, can
    // already find it. Clearing it afterwards keeps a later unit from picking up this one's state.
    m_Description->m_KitDescription.userdata = state;
    const FMOD_RESULT result = system->createDSP(&m_Description->m_KitDescription, &unit);
    m_Description->m_KitDescription.userdata = nullptr;
    if (result != FMOD_OK || unit == nullptr)
    {
        DeleteWithLabel(state->handle, kMemAudio);
        // Set if the create callback got as far as allocating it before creation failed.
        if (state->spatializerData != nullptr)
            FreeWithLabel(state->spatializerData, kMemAudio);
        FreeWithLabel(state, kMemAudio);
        return nullptr;
    }
    state->unit = unit;
    // Written just for spatializer effects; otherwise the caller's variable keeps its value, so
    // set it to null beforehand. The data belongs to the state and goes when the unit is released.
    if (spatializerData != nullptr && state->spatializerData != nullptr)
        *spatializerData = state->spatializerData;
    return unit;
}

static NativePluginRegistry::GetCountFunction gNativePluginCount = nullptr;
static NativePluginRegistry::GetDefinitionsFunction gNativePluginDefinitions = nullptr;

// Passing null for either function brings back the player's own answer for that one; the two are
// tested separately.
void NativePluginRegistry::SetProvider(GetCountFunction count, GetDefinitionsFunction definitions)
{
    gNativePluginCount = count;
    gNativePluginDefinitions = definitions;
}

// Without a test's provider the player's plug-in answers serve: the count,
// and each plug-in's callback filling its definitions.
int NativePluginRegistry::GetCount()
{
    return gNativePluginCount != nullptr ? gNativePluginCount() : GetPluginCount();
}

int NativePluginRegistry::GetAudioEffectDefinitions(int plugin, EffectPluginDefinition*** definitions)
{
    *definitions = nullptr;
    return gNativePluginDefinitions != nullptr ? gNativePluginDefinitions(plugin, definitions)
                                               : InvokePluginCallback(plugin, definitions);
}

// Works by mark and sweep: clears the in-use marks, sets them again for definitions still offered,
// adds new ones and deletes handles left unmarked. The result points into the manager's list, so
// it holds until that list next changes, and handles kept from an earlier call may be gone after
// this one.
EffectPluginHandle** GetEffectPluginDefinitions(int& count)
{
    count = 0;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio)
        return nullptr;
    dynamic_array<EffectPluginHandle*>& list = manager->GetEffectPluginHandles();
    if (list.capacity() == 0)
        list.reserve(1024);
    // Built-in effects come from no plug-in and would never be marked again below, so they start
    // out as in use.
    for (EffectPluginHandle* handle : list)
        handle->m_InUse = handle->m_BuiltInType != 0;
    const int plugins = NativePluginRegistry::GetCount();
    for (int i = 0; i < plugins; ++i)
    {
        EffectPluginDefinition** definitions = nullptr;
        const int n = NativePluginRegistry::GetAudioEffectDefinitions(i, &definitions);
        for (int d = 0; d < n && definitions != nullptr; ++d)
        {
            if (definitions[d] == nullptr)
                continue;
            bool found = false;
            for (EffectPluginHandle* handle : list)
            {
                const EffectPluginDefinition* known = handle->GetDefinition();
                // The name alone identifies an effect. A second definition with a known name adds
                // no entry, and the record built first stays in force. Built-in handles without a
                // description are passed over.
                if (known != nullptr && std::strncmp(known->name, definitions[d]->name, sizeof(known->name)) == 0)
                {
                    handle->m_InUse = true;
                    found = true;
                    break;
                }
            }
            if (!found)
            {
                // Out of memory (the allocator reported it): the definition
                // is not offered.
                EffectPluginHandle* handle = NewWithLabel<EffectPluginHandle>(kMemAudio);
                if (handle == nullptr)
                    continue;
                EffectPluginHandle::Create(*handle, *definitions[d]);
                const size_t held = list.size();
                if (handle->m_InUse)
                    list.push_back(handle);
                // An unchanged size means the list did not take the handle, because Create left it
                // unused or the list could not grow, so it is still owned here.
                if (list.size() == held)
                {
                    handle->Reset();
                    DeleteWithLabel(handle, kMemAudio);
                }
            }
        }
    }
    for (size_t i = 0; i < list.size();)
    {
        if (list[i]->m_InUse)
        {
            ++i;
            continue;
        }
        // The last entry fills the gap and the index stays put, so that the moved entry is checked
        // too. With A unused, A B C becomes C B and C is looked at next. The order of the list may
        // therefore change.
        list[i]->Reset();
        DeleteWithLabel(list[i], kMemAudio);
        list[i] = list.back();
        list.pop_back();
    }
    count = static_cast<int>(list.size());
    return count > 0 ? list.data() : nullptr;
}

// Refreshes the list, then appends to out without clearing it. The handles stay owned by the
// manager's list.
void GetSpatializerPluginDefinitions(dynamic_array<EffectPluginHandle*>& out)
{
    int count = 0;
    EffectPluginHandle** handles = GetEffectPluginDefinitions(count);
    for (int i = 0; i < count; ++i)
    {
        const EffectPluginDefinition* definition = handles[i]->GetDefinition();
        if (definition != nullptr && (definition->flags & kEffectPluginFlagSpatializer))
            out.push_back(handles[i]);
    }
}

// The state of the unit a kit callback is for.
static FMOD_RESULT EffectStateOf(FMOD_DSP_STATE* kitState, EffectPluginState** state)
{
    *state = nullptr;
    if (kitState == nullptr || kitState->instance == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    void* userData = nullptr;
    const FMOD_RESULT result = kitState->instance->getUserData(&userData);
    if (result != FMOD_OK)
        return result;
    *state = static_cast<EffectPluginState*>(userData);
    // Null user data is what the release callback leaves behind, so a callback arriving after it
    // gets an error instead of a freed state.
    return *state != nullptr ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

// Brings the host's current values into the state before plug-in code runs. Each value is loaded
// on its own with relaxed order, so the set is not one consistent snapshot.
static void RefreshEffectState(EffectPluginState* state)
{
    if (AudioHostSharedState* host = state->hostState)
    {
        // Replaces just the bits within the host mask; flags outside it, set per unit, survive.
        state->flags = (state->flags & ~uint32_t(kEffectPluginStateFlagHostBits)) |
                       (host->flags.load(std::memory_order_relaxed) & kEffectPluginStateFlagHostBits);
        state->currentDSPTick = host->currentDSPTick.load(std::memory_order_relaxed);
        state->sampleRate = static_cast<uint32_t>(host->sampleRate.load(std::memory_order_relaxed));
        state->dspBufferLength = static_cast<uint32_t>(host->dspBufferLength.load(std::memory_order_relaxed));
    }
}

// Plug-ins answer 0 for success. Other values all become the same kit error, so the plug-in's own
// code is lost here.
static FMOD_RESULT EffectResult(int pluginResult)
{
    return pluginResult == 0 ? FMOD_OK : FMOD_ERR_UNSUPPORTED;
}

// Needs a state whose handle has a description; CreateDSP returns before making a state when there
// is none.
static const EffectPluginDefinition& EffectDefinitionOf(const EffectPluginState* state)
{
    return state->handle->GetDescription()->m_Definition;
}

FMOD_RESULT EffectPluginCreateCallback(FMOD_DSP_STATE* kitState)
{
    EffectPluginState* state = nullptr;
    FMOD_RESULT result = EffectStateOf(kitState, &state);
    if (result != FMOD_OK)
        return result;
    // Done before the plug-in's create, which can then already read the sample rate and buffer
    // length.
    RefreshEffectState(state);
    const EffectPluginDefinition& definition = EffectDefinitionOf(state);
    if (definition.flags & kEffectPluginFlagSpatializer)
    {
        EffectPluginSpatializerData* data = static_cast<EffectPluginSpatializerData*>(
            AllocateWithLabelNoOptions(sizeof(EffectPluginSpatializerData), kMemAudio, 16, __FILE__, __LINE__));
        // Out of memory (the allocator reported it): the unit is not made.
        if (data == nullptr)
            return FMOD_ERR_MEMORY;
        std::memset(data, 0, sizeof(*data));
        // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so both start as identity.
        for (int i = 0; i < 4; ++i)
            data->listenerMatrix[i * 5] = data->sourceMatrix[i * 5] = 1.0f;
        state->spatializerData = data;
    }
    kitState->plugindata = state;
    if (definition.create == nullptr)
        return FMOD_OK;
    // A non-zero answer becomes an error for the kit, and the spatializer data stays in the state
    // for the clean-up to free.
    return EffectResult(definition.create(state));
}

FMOD_RESULT EffectPluginReleaseCallback(FMOD_DSP_STATE* kitState)
{
    EffectPluginState* state = nullptr;
    FMOD_RESULT result = EffectStateOf(kitState, &state);
    if (result != FMOD_OK)
        return result;
    // Detached first, so the state can no longer be found through the unit while it is torn down.
    kitState->instance->setUserData(nullptr);
    const EffectPluginDefinition& definition = EffectDefinitionOf(state);
    // Runs while the state and its spatializer data still exist. Its answer is kept in a local
    // because deleting the handle below may free the description that definition refers to.
    const int pluginResult = definition.release != nullptr ? definition.release(state) : 0;
    if (state->spatializerData != nullptr)
        FreeWithLabel(state->spatializerData, kMemAudio);
    DeleteWithLabel(state->handle, kMemAudio);
    FreeWithLabel(state, kMemAudio);
    return EffectResult(pluginResult);
}

FMOD_RESULT EffectPluginResetCallback(FMOD_DSP_STATE* kitState)
{
    EffectPluginState* state = nullptr;
    FMOD_RESULT result = EffectStateOf(kitState, &state);
    if (result != FMOD_OK)
        return result;
    const EffectPluginDefinition& definition = EffectDefinitionOf(state);
    return definition.reset != nullptr ? EffectResult(definition.reset(state)) : FMOD_OK;
}

FMOD_RESULT EffectPluginReadCallback(FMOD_DSP_STATE* kitState, float* inBuffer, float* outBuffer, unsigned int length,
                                     int inChannels, int outChannels)
{
    EffectPluginState* state = nullptr;
    FMOD_RESULT result = EffectStateOf(kitState, &state);
    if (result != FMOD_OK)
        return result;
    RefreshEffectState(state);
    const bool sideChain =
        state->sideChainBuffer != nullptr && (state->flags & kEffectPluginStateFlagSideChainTarget) != 0;
    // A negative channel count is taken as 0. A block of 1024 frames with 2 channels gives 4 *
    // 1024 * 2 = 8192 bytes, which the side-chain buffer must be able to hold.
    const size_t sideChainBytes = sizeof(float) * length * static_cast<size_t>(inChannels > 0 ? inChannels : 0);
    // True when the clock moved by exactly one block since the last read. With length 1024 and a
    // previous tick of 4096, 5120 is consecutive and 6144 is a gap.
    const bool consecutive = state->currentDSPTick - state->previousDSPTick == length;
    // Side-chain data written for this block is seen once; after a gap the
    // unit reads silence.
    if (sideChain && !consecutive)
        std::memset(state->sideChainBuffer, 0, sideChainBytes);
    const EffectPluginDefinition& definition = EffectDefinitionOf(state);
    int pluginResult = 0;
    if (definition.process != nullptr)
        pluginResult = definition.process(state, inBuffer, outBuffer, length, inChannels, outChannels);
    if (sideChain && consecutive)
        std::memset(state->sideChainBuffer, 0, sideChainBytes);
    // Updated after process, so the plug-in sees both the previous and the current tick during its
    // call.
    state->previousDSPTick = state->currentDSPTick;
    return EffectResult(pluginResult);
}

FMOD_RESULT EffectPluginSetPositionCallback(FMOD_DSP_STATE* kitState, unsigned int position)
{
    EffectPluginState* state = nullptr;
    FMOD_RESULT result = EffectStateOf(kitState, &state);
    if (result != FMOD_OK)
        return result;
    const EffectPluginDefinition& definition = EffectDefinitionOf(state);
    return definition.setPosition != nullptr ? EffectResult(definition.setPosition(state, position)) : FMOD_OK;
}

// The index follows the order of the definition's parameters, since Build fills the kit's array in
// that order. It is passed on unchecked.
FMOD_RESULT EffectPluginSetParameterCallback(FMOD_DSP_STATE* kitState, int index, float value)
{
    EffectPluginState* state = nullptr;
    FMOD_RESULT result = EffectStateOf(kitState, &state);
    if (result != FMOD_OK)
        return result;
    const EffectPluginDefinition& definition = EffectDefinitionOf(state);
    return definition.setFloatParameter != nullptr ? EffectResult(definition.setFloatParameter(state, index, value))
                                                   : FMOD_OK;
}

// Without a plug-in getter this reports success but writes neither value nor valueText.
FMOD_RESULT EffectPluginGetParameterCallback(FMOD_DSP_STATE* kitState, int index, float* value, char* valueText)
{
    EffectPluginState* state = nullptr;
    FMOD_RESULT result = EffectStateOf(kitState, &state);
    if (result != FMOD_OK)
        return result;
    const EffectPluginDefinition& definition = EffectDefinitionOf(state);
    return definition.getFloatParameter != nullptr
               ? EffectResult(definition.getFloatParameter(state, index, value, valueText))
               : FMOD_OK;
}
