/*
 * Controls one playing sound through a handle that can outlive it. SoundChannel is a counted
 * reference to a small shared record, and the record points to the SoundChannelInstance until that
 * instance is destroyed. Setters store their value in a ParameterBuffer; without a kit channel
 * they also mark it as changed, and with one they send it on directly. SetFMODChannel attaches the
 * kit channel and flushes the marked values, then volume, pitch and pause state. When the kit
 * reports the end of the voice, FMODChannelCallback detaches the channel and destroys the
 * instance, so Stop can end the instance's life from within.
 */
#include "Runtime/Audio/sound/SoundChannel.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/core/log/LogMessage.h"

static const char kSoundChannelSource[] = "Runtime/Audio/sound/SoundChannel";

// Text beyond 1023 characters is cut by snprintf, which still terminates the buffer, so a long
// call expression cannot overrun it.
static void LogSoundChannelCallFailure(FMOD_RESULT result, int line, const char* call)
{
    char message[1024];
    std::snprintf(message, sizeof(message), "%s(%d) : Error executing %s (%s)", kSoundChannelSource, line, call,
                  FMOD_ErrorString(result));
    ErrorString(message);
}

// Runs a kit call, logs a failure with the call's text, and yields its result.
#define SOUND_CHANNEL_CALL(call)                                                                                       \
    [&]() -> FMOD_RESULT                                                                                               \
    {                                                                                                                  \
        const FMOD_RESULT channelCallResult = (call);                                                                  \
        if (channelCallResult != FMOD_OK)                                                                              \
            LogSoundChannelCallFailure(channelCallResult, __LINE__, #call);                                            \
        return channelCallResult;                                                                                      \
    }()

// ---------------------------------------------------------------------------
// SoundChannel

SoundChannel::SoundChannel(SharedData* data) : m_Data(data)
{
    // A null record is a valid state: it makes the empty handle that Create returns when
    // allocation fails.
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundChannel::SoundChannel(const SoundChannel& other) : m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    // The new record is retained before the old one is released. With a self-assignment on the
    // last reference, the reverse order would free the record and then store a pointer to it.
    if (other.m_Data != nullptr)
        other.m_Data->Retain();
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = other.m_Data;
    return *this;
}

SoundChannel::~SoundChannel()
{
    // This gives up the record only. The instance goes on without any handle, because it is
    // Destroy that ends it.
    if (m_Data != nullptr)
        m_Data->Release();
}

SoundChannel SoundChannel::Create(const SoundHandle& handle, bool paused)
{
    SoundChannelInstance* instance = NewWithLabel<SoundChannelInstance>(kMemAudio, handle, paused);
    // Out of memory (the allocator reported it): no channel, as for a sound
    // that cannot be played.
    if (instance == nullptr)
        return SoundChannel();
    // The handle adds its own reference to the record; the instance keeps another one until its
    // destructor.
    return SoundChannel(instance->GetWeakRecord());
}

// Instances are destroyed on the main thread, so confining access to that thread keeps one from
// vanishing between lookup and use. Don't hold the raw pointer across a call that can end the
// voice, such as Stop; look it up again through the handle.
SoundChannelInstance* SoundChannel::operator->() const
{
    AssertMainThread("SoundChannelInstance *SoundChannel::operator->() const");
    return GetInstance();
}

// ---------------------------------------------------------------------------
// ParameterBuffer

void ParameterBuffer::Apply(FMOD::Channel* channel)
{
    // One flag guards the whole list, so whoever marks a single value must set anyChanged too, or
    // the value is not sent from here.
    if (!anyChanged)
        return;
    // Flags are cleared before their calls, so a value that the kit refuses is not sent again by
    // the next Apply unless it is set again.
    anyChanged = false;
    if (muteChanged)
    {
        muteChanged = false;
        SOUND_CHANNEL_CALL(channel->setMute(mute));
    }
    if (loopChanged)
    {
        loopChanged = false;
        channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    }
    if (pcmPositionChanged)
    {
        pcmPositionChanged = false;
        SOUND_CHANNEL_CALL(channel->setPosition(pcmPosition, FMOD_TIMEUNIT_PCM));
    }
    if (channelGroupChanged)
    {
        channelGroupChanged = false;
        SOUND_CHANNEL_CALL(channel->setChannelGroup(channelGroup));
    }
    if (priorityChanged)
    {
        priorityChanged = false;
        SOUND_CHANNEL_CALL(channel->setPriority(priority));
    }
    if (reverbPropertiesChanged)
    {
        reverbPropertiesChanged = false;
        SOUND_CHANNEL_CALL(channel->setReverbProperties(&reverbProperties));
    }
    // The high word's flag stands for both halves, since setDelay marks the two together. The kit
    // takes the 64-bit clock value as two 32-bit words in one call.
    if (delayhiChanged[FMOD_DELAYTYPE_DSPCLOCK_START])
    {
        delayhiChanged[FMOD_DELAYTYPE_DSPCLOCK_START] = delayloChanged[FMOD_DELAYTYPE_DSPCLOCK_START] = false;
        SOUND_CHANNEL_CALL(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START],
                                             delaylo[FMOD_DELAYTYPE_DSPCLOCK_START]));
    }
    if (delayhiChanged[FMOD_DELAYTYPE_DSPCLOCK_END])
    {
        delayhiChanged[FMOD_DELAYTYPE_DSPCLOCK_END] = delayloChanged[FMOD_DELAYTYPE_DSPCLOCK_END] = false;
        SOUND_CHANNEL_CALL(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END],
                                             delaylo[FMOD_DELAYTYPE_DSPCLOCK_END]));
    }
    if (delayhiChanged[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])
    {
        delayhiChanged[FMOD_DELAYTYPE_DSPCLOCK_PAUSE] = delayloChanged[FMOD_DELAYTYPE_DSPCLOCK_PAUSE] = false;
        SOUND_CHANNEL_CALL(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE],
                                             delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE]));
    }
    if (panChanged)
    {
        panChanged = false;
        SOUND_CHANNEL_CALL(channel->setPan(pan));
    }
    if (positionChanged)
    {
        // Position and velocity travel in one kit call, so both flags are dropped together.
        positionChanged = velocityChanged = false;
        const FMOD_VECTOR pos = position;
        const FMOD_VECTOR vel = velocity;
        SOUND_CHANNEL_CALL(channel->set3DAttributes(&pos, &vel));
    }
    if (coneOrientationChanged)
    {
        coneOrientationChanged = false;
        SOUND_CHANNEL_CALL(channel->set3DConeOrientation(&coneOrientation));
    }
    if (dopplerLevelChanged)
    {
        dopplerLevelChanged = false;
        SOUND_CHANNEL_CALL(channel->set3DDopplerLevel(dopplerLevel));
    }
    // Testing the minimum's flag is enough, because set3DMinMaxDistance marks both distances
    // whenever it buffers them.
    if (minDistanceChanged)
    {
        minDistanceChanged = maxDistanceChanged = false;
        SOUND_CHANNEL_CALL(channel->set3DMinMaxDistance(minDistance, maxDistance));
    }
    if (panLevelChanged)
    {
        panLevelChanged = false;
        SOUND_CHANNEL_CALL(channel->set3DLevel(panLevel));
    }
    if (spreadChanged)
    {
        spreadChanged = false;
        SOUND_CHANNEL_CALL(channel->set3DSpread(spread));
    }
}

// ---------------------------------------------------------------------------
// SoundChannelInstance

SoundChannelInstance::SoundChannelInstance(const SoundHandle& handle, bool paused)
    : m_Paused(paused), m_SoundHandle(handle)
{
    // The kit hands back only an untyped pointer, so the tag is what lets FMODChannelCallback
    // recognise its own user data before casting m_Object.
    m_UserData.m_Tag = GetSoundChannelUserDataTag();
    m_UserData.m_Object = this;
    m_UserData.m_TypeString = kSoundChannelUserDataString;
    // The record points back at this instance, and handles reach the instance through it. The
    // instance holds a reference of its own, so the record stays valid for the instance's whole
    // life even with no handle left.
    m_WeakRecord = RequireAllocation(NewWithLabel<SoundChannel::SharedData>(kMemAudio, this), "a sound channel record");
    // With no manager, the instance exists but is in no manager list.
    if (SoundManager* manager = GetSoundManager())
        m_ManagerNode.InsertBefore(manager->m_ChannelInstances);
}

SoundChannelInstance::~SoundChannelInstance()
{
    AssertMainThread("SoundChannelInstance::~SoundChannelInstance()");
    if (m_Source != nullptr)
    {
        // m_Source is cleared before the source is told, so anything that reaches back into this
        // instance during ForgetChannel finds it already detached. The record is still intact
        // here, as ForgetChannel needs it as its argument.
        SoundChannelSource* source = m_Source;
        m_Source = nullptr;
        source->ForgetChannel(m_WeakRecord);
    }
    m_SoundChannelsNode.Unlink();
    m_WaitingNode.Unlink();
    m_ManagerNode.Unlink();
    // Handles may outlive the instance, so the record must stop pointing at it. This has to come
    // before Release, which may free the record if this was the last reference.
    m_WeakRecord->m_Object = nullptr;
    m_WeakRecord->Release();
    m_WeakRecord = nullptr;
    m_SoundHandle.Release();
}

// Matches the NewWithLabel in Create: both use kMemAudio, and the two labels have to stay the
// same.
void SoundChannelInstance::Destroy(SoundChannelInstance* instance)
{
    DeleteWithLabel(instance, kMemAudio);
}

// Passing null only detaches: nothing is sent, and setters go back to marking values for the next
// channel.
void SoundChannelInstance::SetFMODChannel(FMOD::Channel* fmodchannel)
{
    m_FMODChannel = fmodchannel;
    if (fmodchannel == nullptr)
        return;
    // The user data goes in before the callback, since the callback finds its instance through it.
    // The kit keeps the address of m_UserData, so the instance must not move or die while the
    // channel can still call back.
    SOUND_CHANNEL_CALL(fmodchannel->setUserData(&m_UserData));
    SOUND_CHANNEL_CALL(fmodchannel->setCallback(FMODChannelCallback));
    // The base frequency must be read before the buffered parameters are applied: UpdatePitch
    // multiplies by it, and a later read would return an already scaled value.
    SOUND_CHANNEL_CALL(fmodchannel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    if (m_FMODChannel == nullptr)
        return;
    m_Buffer.Apply(m_FMODChannel);
    // Volume, pitch and pause are not in the buffer, as they are computed from members each time.
    // Pause comes after them, so a channel that arrives paused is released only once its other
    // settings are in place.
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
    if (m_Source != nullptr)
        m_Source->UpdateEffectsActivity(false);
}

// Decides for a setter whether its value has to wait. Without a channel it marks the value for
// Apply and returns true, and the setter is done. With a channel it clears the mark, so a stale
// one cannot resend the value, and returns false to tell the setter to call the kit itself. The
// mark must be the flag that belongs to the value just stored.
bool SoundChannelInstance::Buffered(bool& mark)
{
    if (m_FMODChannel != nullptr)
    {
        mark = false;
        return false;
    }
    mark = true;
    m_Buffer.anyChanged = true;
    return true;
}

FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    // Either pointer may be null, and that half then keeps its buffered value. Buffered is not
    // used here because the two halves are marked separately.
    if (pos != nullptr)
        m_Buffer.position = *pos;
    if (vel != nullptr)
        m_Buffer.velocity = *vel;
    if (m_FMODChannel == nullptr)
    {
        if (pos != nullptr)
            m_Buffer.positionChanged = true;
        if (vel != nullptr)
            m_Buffer.velocityChanged = true;
        m_Buffer.anyChanged = true;
        return FMOD_OK;
    }
    m_Buffer.positionChanged = m_Buffer.velocityChanged = false;
    return SOUND_CHANNEL_CALL(m_FMODChannel->set3DAttributes(pos, vel));
}

FMOD_RESULT SoundChannelInstance::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    if (orientation != nullptr)
        m_Buffer.coneOrientation = *orientation;
    if (Buffered(m_Buffer.coneOrientationChanged))
        return FMOD_OK;
    return SOUND_CHANNEL_CALL(m_FMODChannel->set3DConeOrientation(orientation));
}

FMOD_RESULT SoundChannelInstance::set3DDopplerLevel(float level)
{
    m_Buffer.dopplerLevel = level;
    if (Buffered(m_Buffer.dopplerLevelChanged))
        return FMOD_OK;
    return SOUND_CHANNEL_CALL(m_FMODChannel->set3DDopplerLevel(level));
}

FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float minDist, float maxDist)
{
    m_Buffer.minDistance = minDist;
    m_Buffer.maxDistance = maxDist;
    if (Buffered(m_Buffer.minDistanceChanged))
    {
        // Buffered marks one flag only, so the second one of the pair is kept in step by hand,
        // here and after the branch.
        m_Buffer.maxDistanceChanged = true;
        return FMOD_OK;
    }
    m_Buffer.maxDistanceChanged = false;
    // The buffer keeps the values as given, while the kit receives an ordered, non-negative pair:
    // (-1, 10) becomes (0, 10), and (5, 2) becomes (5, 5). Writing the test as minDist > 0 also
    // turns a NaN minimum into 0.
    minDist = minDist > 0.0f ? minDist : 0.0f;
    maxDist = std::max(minDist, maxDist);
    return SOUND_CHANNEL_CALL(m_FMODChannel->set3DMinMaxDistance(minDist, maxDist));
}

FMOD_RESULT SoundChannelInstance::set3DPanLevel(float level)
{
    m_Buffer.panLevel = level;
    if (Buffered(m_Buffer.panLevelChanged))
        return FMOD_OK;
    // Only the value sent is limited: a level of 1.4 reaches the kit as 1.0, while the buffer
    // keeps 1.4.
    return SOUND_CHANNEL_CALL(m_FMODChannel->set3DLevel(std::clamp(level, 0.0f, 1.0f)));
}

FMOD_RESULT SoundChannelInstance::set3DSpread(float spread)
{
    m_Buffer.spread = spread;
    if (Buffered(m_Buffer.spreadChanged))
        return FMOD_OK;
    // Limited to a full circle in degrees, so 400 is sent as 360.
    return SOUND_CHANNEL_CALL(m_FMODChannel->set3DSpread(std::clamp(spread, 0.0f, 360.0f)));
}

FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup* group)
{
    // The pointer is stored without taking ownership. If no channel is attached yet, the group
    // must still exist when Apply passes it on.
    m_Buffer.channelGroup = group;
    if (Buffered(m_Buffer.channelGroupChanged))
        return FMOD_OK;
    return SOUND_CHANNEL_CALL(m_FMODChannel->setChannelGroup(group));
}

FMOD_RESULT SoundChannelInstance::setDelay(int type, UInt32 hi, UInt32 lo)
{
    // The type indexes the delay arrays directly, so it is checked before anything is stored.
    // DSPCLOCK_PAUSE is the highest value accepted.
    if (type < 0 || type > FMOD_DELAYTYPE_DSPCLOCK_PAUSE)
        return FMOD_ERR_INVALID_PARAM;
    m_Buffer.delayhi[type] = hi;
    m_Buffer.delaylo[type] = lo;
    if (Buffered(m_Buffer.delayhiChanged[type]))
    {
        m_Buffer.delayloChanged[type] = true;
        return FMOD_OK;
    }
    m_Buffer.delayloChanged[type] = false;
    return SOUND_CHANNEL_CALL(m_FMODChannel->setDelay(type, hi, lo));
}

FMOD_RESULT SoundChannelInstance::setMute(bool mute)
{
    m_Buffer.mute = mute;
    if (Buffered(m_Buffer.muteChanged))
        return FMOD_OK;
    return SOUND_CHANNEL_CALL(m_FMODChannel->setMute(mute));
}

FMOD_RESULT SoundChannelInstance::setPan(float pan)
{
    m_Buffer.pan = pan;
    if (Buffered(m_Buffer.panChanged))
        return FMOD_OK;
    return SOUND_CHANNEL_CALL(m_FMODChannel->setPan(pan));
}

FMOD_RESULT SoundChannelInstance::setPriority(int priority)
{
    m_Buffer.priority = priority;
    if (Buffered(m_Buffer.priorityChanged))
        return FMOD_OK;
    return SOUND_CHANNEL_CALL(m_FMODChannel->setPriority(priority));
}

FMOD_RESULT SoundChannelInstance::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    // A null argument leaves the buffered properties as they were.
    if (properties != nullptr)
        m_Buffer.reverbProperties = *properties;
    if (Buffered(m_Buffer.reverbPropertiesChanged))
        return FMOD_OK;
    return SOUND_CHANNEL_CALL(m_FMODChannel->setReverbProperties(properties));
}

FMOD_RESULT SoundChannelInstance::SetLoop(bool loop)
{
    m_Buffer.loop = loop;
    if (Buffered(m_Buffer.loopChanged))
        return FMOD_OK;
    return SOUND_CHANNEL_CALL(m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF));
}

FMOD_RESULT SoundChannelInstance::SetPositionPCM(UInt32 position)
{
    m_Buffer.pcmPosition = position;
    m_Buffer.positionChanged = m_Buffer.velocityChanged = false;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.pcmPositionChanged = true;
        m_Buffer.anyChanged = true;
        return FMOD_OK;
    }
    // Called without the logging macro because FMOD_ERR_NOTREADY is an expected answer here, for
    // instance while a stream is still seeking, and should not fill the log.
    const FMOD_RESULT result = m_FMODChannel->setPosition(position, FMOD_TIMEUNIT_PCM);
    if (result == FMOD_ERR_NOTREADY)
    {
        // Update retries until the kit can seek.
        m_Buffer.pcmPositionChanged = true;
        m_Buffer.anyChanged = true;
    }
    else if (result != FMOD_OK)
        LogSoundChannelCallFailure(result, __LINE__, "result");
    // The caller gets FMOD_OK even when the seek was postponed or failed; a real failure shows up
    // only in the log.
    return FMOD_OK;
}

// Answers from the buffer even with a channel attached. That works because setDelay stores both
// words before it decides whether to call the kit.
FMOD_RESULT SoundChannelInstance::getDelay(int type, UInt32* hi, UInt32* lo)
{
    if (type < 0 || type > FMOD_DELAYTYPE_DSPCLOCK_PAUSE)
        return FMOD_ERR_INVALID_PARAM;
    if (hi != nullptr)
        *hi = m_Buffer.delayhi[type];
    if (lo != nullptr)
        *lo = m_Buffer.delaylo[type];
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::get3DConeOrientation(FMOD_VECTOR* out)
{
    // The buffered value is written first and serves as the answer when there is no channel;
    // otherwise the kit is asked as well and can overwrite it.
    if (out != nullptr)
        *out = m_Buffer.coneOrientation;
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return SOUND_CHANNEL_CALL(m_FMODChannel->get3DConeOrientation(out));
}

FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* out)
{
    if (out != nullptr)
        *out = m_Buffer.reverbProperties;
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return SOUND_CHANNEL_CALL(m_FMODChannel->getReverbProperties(out));
}

FMOD_RESULT SoundChannelInstance::isPlaying(bool* playing)
{
    // Without a channel nothing can be heard, so an instance still waiting for one reports that it
    // is not playing. A caller cannot tell waiting from finished by this value alone.
    if (m_FMODChannel == nullptr)
    {
        *playing = false;
        return FMOD_OK;
    }
    return SOUND_CHANNEL_CALL(m_FMODChannel->isPlaying(playing));
}

FMOD_RESULT SoundChannelInstance::isVirtual(bool* isVirtual)
{
    // No channel counts as virtual, since no real voice is in use.
    if (m_FMODChannel == nullptr)
    {
        *isVirtual = true;
        return FMOD_OK;
    }
    return SOUND_CHANNEL_CALL(m_FMODChannel->isVirtual(isVirtual));
}

FMOD_RESULT SoundChannelInstance::GetPositionPCM(UInt32* position_pcm)
{
    // Before a channel exists, the answer is the position last requested, which is where playback
    // is due to start.
    if (m_FMODChannel == nullptr)
    {
        *position_pcm = m_Buffer.pcmPosition;
        return FMOD_OK;
    }
    return SOUND_CHANNEL_CALL(m_FMODChannel->getPosition(position_pcm, FMOD_TIMEUNIT_PCM));
}

FMOD_RESULT SoundChannelInstance::GetPositionMS(UInt32* position_ms)
{
    // The buffer holds a sample position only, so there is no millisecond value to give before a
    // channel exists.
    if (m_FMODChannel == nullptr)
    {
        *position_ms = 0;
        return FMOD_OK;
    }
    return SOUND_CHANNEL_CALL(m_FMODChannel->getPosition(position_ms, FMOD_TIMEUNIT_MS));
}

// Recomputes the product from its parts on each call, so m_Volume is not altered by the scale and
// no rounding builds up. A volume of 0.5 with a scale of 0.5 sends 0.25; with the scale switched
// off it sends 0.5 again.
void SoundChannelInstance::UpdateVolume()
{
    AssertMainThread("void SoundChannelInstance::UpdateVolume()");
    if (m_FMODChannel == nullptr)
        return;
    float mixVolume = m_Volume;
    if (m_UseVolumeScale)
        mixVolume *= m_VolumeScale;
    SOUND_CHANNEL_CALL(m_FMODChannel->setVolume(mixVolume));
}

void SoundChannelInstance::UpdatePitch()
{
    if (m_FMODChannel == nullptr)
        return;
    // The factors multiply the rate read in SetFMODChannel, not the channel's current one, so
    // repeated calls don't compound. With a base of 44100, a pitch of 1.5 and a doppler factor of
    // 1, the kit gets 66150 each time.
    SOUND_CHANNEL_CALL(m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    // Without a channel, m_Paused just keeps its value, and ApplyBufferedParameters sends it once
    // one is attached.
    if (m_FMODChannel == nullptr)
        return;
    const bool paused = m_Paused;
    SOUND_CHANNEL_CALL(m_FMODChannel->setPaused(paused));
}

// Retries a seek that SetPositionPCM could not finish. Any result other than FMOD_OK leaves the
// flag set and is not logged, so the next call tries again with the latest requested position.
void SoundChannelInstance::Update()
{
    if (m_FMODChannel == nullptr || !m_Buffer.pcmPositionChanged)
        return;
    if (m_FMODChannel->setPosition(m_Buffer.pcmPosition, FMOD_TIMEUNIT_PCM) == FMOD_OK)
        m_Buffer.pcmPositionChanged = false;
}

void SoundChannelInstance::Stop()
{
    AssertMainThread("void SoundChannelInstance::Stop()");
    // An instance in the waiting list may have no channel to stop yet. It is cut loose from its
    // source at once, and the request is recorded in m_StopRequested because the kit cannot be
    // asked to stop a channel that is not there.
    if (m_WaitingNode.IsLinked())
    {
        if (m_Source != nullptr)
        {
            SoundChannelSource* source = m_Source;
            m_Source = nullptr;
            source->ForgetChannel(m_WeakRecord);
        }
        m_StopRequested = true;
    }
    // The kit may end the voice inside stop(), destroying this instance:
    // nothing of it is read afterwards.
    if (m_FMODChannel == nullptr)
        return;
    // The result lives in a local, so the check and the log below touch no member even if the
    // instance is already gone.
    const FMOD_RESULT result = m_FMODChannel->stop();
    if (result != FMOD_OK)
        LogSoundChannelCallFailure(result, __LINE__, "m_FMODChannel->stop()");
}

// The kit calls this for channels set up by SetFMODChannel. A virtual-voice change only refreshes
// the source's effects, an end event tears the instance down, and other event types are ignored.
FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD::Channel* fmodchannel, int type, void*, void*)
{
    AssertMainThread("static FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL *, "
                     "FMOD_CHANNEL_CALLBACKTYPE, void *, void *)");
    SoundUserDataGeneric* userData = nullptr;
    SOUND_CHANNEL_CALL(fmodchannel->getUserData((void**)&userData));
    // These checks must precede the cast. Null user data is also what remains after an end event
    // has been handled, so a further callback for that channel stops here.
    if (userData == nullptr || userData->m_Tag != GetSoundChannelUserDataTag() || userData->m_Object == nullptr)
        return FMOD_OK;
    SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(userData->m_Object);
    if (type == FMOD_CHANNEL_CALLBACKTYPE_VIRTUALVOICE)
    {
        if (instance->m_Source != nullptr)
            instance->m_Source->UpdateEffectsActivity(false);
        return FMOD_OK;
    }
    if (type != FMOD_CHANNEL_CALLBACKTYPE_END)
        return FMOD_OK;
    // Runs while m_FMODChannel is still set, so the source is told before the instance loses its
    // channel.
    if (instance->m_Source != nullptr)
        instance->m_Source->UpdateEffectsActivity(false);
    // Cuts the kit's path back to this instance. m_UserData is a member and dies with it, so
    // leaving the pointer in place would give a later callback freed memory.
    SOUND_CHANNEL_CALL(fmodchannel->setUserData(NULL));
    // Cleared before the teardown, so whatever runs from here on cannot send calls to a channel
    // that has ended.
    instance->m_FMODChannel = nullptr;
    // The sound has to be looked up before Destroy, because the instance's destructor releases the
    // handle. Only a sound created as a stream and with a non-zero resource size goes on to its
    // clip.
    SoundHandle::Instance* sound = instance->m_SoundHandle.GetInstance();
    if (sound != nullptr && (sound->GetMode() & FMOD_CREATESTREAM) && sound->GetResource().m_Size != 0)
    {
        // A finished stream cannot be replayed: the clip opens a fresh one.
        if (SoundOwnerClip* clip = sound->GetOwnerClip())
            clip->ReleaseSoundHandleOf(instance);
    }
    // Must stay the last use of the instance: its memory is gone after this, and Stop may still be
    // on the call stack above.
    Destroy(instance);
    return FMOD_OK;
}
