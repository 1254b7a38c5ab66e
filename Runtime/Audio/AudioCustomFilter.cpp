/*
 * Runs a script's audio read callback as a custom FMOD DSP unit. Construction registers the filter
 * with the audio manager and tries to create the unit; if audio is unavailable then,
 * GetOrCreateDSP tries again on demand. FMOD calls ReadCallback for blocks of samples, finds the
 * filter through the unit's user data and passes the samples through a managed array shared by way
 * of the manager. When the kit shuts down, ReleaseForKitShutdown saves the bypass state and drops
 * the unit, and RestoreAfterKitRestart rebuilds it with that state.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include <cstring>

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/audio/AudioKit.h"

AudioCustomFilter::AudioCustomFilter(Behaviour& owner) : m_Owner(owner)
{
    // Registers here as well as in Init, because Init returns before its own registration when
    // audio is disabled or there is no FMOD system.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddCustomFilter(*this);
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    // The unit holds a raw pointer to this filter as its user data, so it is released before the
    // filter goes away.
    Cleanup();
    m_Node.Unlink();
}

void AudioCustomFilter::ReleaseForKitShutdown()
{
    // Without a unit the restore flag stays unset, so a restart does not create one for a filter
    // that had none.
    if (m_DSP == nullptr)
        return;
    // Bypass is read before Cleanup, since the unit cannot be asked after its release. If the read
    // fails, m_SavedBypassState keeps its earlier value, which is false at first.
    bool bypass = false;
    const FMOD_RESULT result = m_DSP->getBypass(&bypass);
    if (result != FMOD_OK)
        AudioManager::LogKitCallFailure(result, "Runtime/Audio/AudioCustomFilter", __LINE__,
                                        "dsp->getBypass(&filter->m_SavedBypassState)");
    else
        m_SavedBypassState = bypass;
    m_RestoreAfterRestart = true;
    Cleanup();
}

void AudioCustomFilter::RestoreAfterKitRestart()
{
    if (!m_RestoreAfterRestart)
        return;
    // Cleared before the attempt, so one shutdown leads to one restore. If no unit can be made
    // now, a later GetOrCreateDSP may still make one, but it starts bypassed and does not get the
    // saved state.
    m_RestoreAfterRestart = false;
    if (FMOD::DSP* dsp = GetOrCreateDSP())
        dsp->setBypass(m_SavedBypassState);
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio || manager->GetFMODSystem() == nullptr)
        return;
    manager->AddCustomFilter(*this);
    if (m_DSP == nullptr)
    {
        FMOD_DSP_DESCRIPTION description;
        // Fields not set below must be zero, so that FMOD sees no other callbacks and no
        // parameters.
        std::memset(&description, 0, sizeof(description));
        description.read = &AudioCustomFilter::ReadCallback;
        // ReadCallback casts this pointer straight back to AudioCustomFilter, so the type stored
        // here and the type cast to there must match.
        description.userdata = this;
        const FMOD_RESULT result = manager->GetFMODSystem()->createDSP(&description, &m_DSP);
        if (result != FMOD_OK)
        {
            m_DSP = nullptr;
            AudioManager::LogKitCallFailure(result, "Runtime/Audio/AudioCustomFilter", __LINE__,
                                            "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)");
        }
    }
    // A new unit does not run until its behaviour is enabled.
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
    // Kept for the mixer thread, which reads it in ReadCallback to attach itself.
    m_Domain = GetScriptingDomain();
}

FMOD::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    // The source is stopped while the unit still exists, so it is not left playing a released one.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop(true);
    const FMOD_RESULT result = m_DSP->release();
    if (result != FMOD_OK)
        AudioManager::LogKitCallFailure(result, "Runtime/Audio/AudioCustomFilter", __LINE__, "m_DSP->release()");
    // Cleared even if the release failed, so the next GetOrCreateDSP makes a new unit.
    m_DSP = nullptr;
}

bool AudioCustomFilter::HasLiveListener() const
{
    if (m_Listener == kInstanceIDNone)
        return false;
    Object* object = GetInstanceIDMap()->FindObject(m_Listener);
    // The type is checked as well as the lookup, so an id that leads to some other kind of object
    // does not count as a listener.
    return object != nullptr && object->Is<AudioListener>();
}

// Runs on FMOD's mixer thread. Whatever stops the script from being called, the result is FMOD_OK,
// and out is written only when the script hook returns true.
FMOD_RESULT AudioCustomFilter::ReadCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length,
                                            int inChannels, int outChannels)
{
    (void)outChannels;
    void* userData = nullptr;
    if (state == nullptr || state->instance == nullptr || state->instance->getUserData(&userData) != FMOD_OK ||
        userData == nullptr)
        return FMOD_OK;
    AudioCustomFilter& filter = *static_cast<AudioCustomFilter*>(userData);
    if (!filter.m_Owner.GetEnabled())
        return FMOD_OK;
    const ComponentScriptingServices* services = GetComponentScriptingServices();
    AudioManager* manager = GetAudioManagerPtr();
    if (services == nullptr || services->invokeAudioFilterRead == nullptr || manager == nullptr || inChannels <= 0)
        return FMOD_OK;
    // FMOD gives length in samples per channel, so 1024 samples in 2 channels make 2048 floats.
    // The product is formed in 64 bits so that it cannot wrap before the check against the largest
    // int.
    const UInt64 count = static_cast<UInt64>(length) * static_cast<UInt64>(inChannels);
    if (count > 0x7FFFFFFF)
        return FMOD_OK;
    const int n = static_cast<int>(count);
    filter.m_InCallback.store(true, std::memory_order_relaxed);
    // The mixer thread joins the managed runtime once and stays attached.
    if (!IsScriptingThreadAttached() && filter.m_Domain != nullptr)
        AttachScriptingThread(filter.m_Domain);
    AudioScriptBuffers* buffers = manager->GetScriptBuffers();
    {
        // The managed array is shared, so the lock is held from the copy in, through the script
        // call, to the copy out. Releasing it sooner would let another holder overwrite the
        // samples.
        ScopedMutexLock lock(buffers->m_FilterLock);
        ScriptingArrayPtr array = buffers->GetFilterArray(n);
        // The array may be longer than asked for; just its first n elements are copied in and out.
        if (array != nullptr && GetScriptingArrayLength(array) >= n)
        {
            std::memcpy(ScriptingArrayElements<float>(array), in, static_cast<size_t>(n) * sizeof(float));
            if (services->invokeAudioFilterRead(filter.m_Owner, array, inChannels))
                std::memcpy(out, ScriptingArrayElements<float>(array), static_cast<size_t>(n) * sizeof(float));
        }
    }
    filter.m_InCallback.store(false, std::memory_order_relaxed);
    return FMOD_OK;
}
