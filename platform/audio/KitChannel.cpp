/*
 * Runs one playing voice from its start on a sound to its end notice. Start resets the voice and
 * lists it with a group, and the setters and getters then work while it is live. For each block
 * either MixInto adds the voice to the stereo buffer or Advance moves its position silently, and
 * both go through the same clock, loop and end helpers. A voice that runs out is marked ended and
 * queued in the system's m_PendingEnds, and End takes it out of the queue, its group and its
 * sound. Settings held in atomics use relaxed order, so each stands alone and a pair of writes
 * gives no ordering to a reader.
 */
#include "platform/audio/AudioKit.h"

#include <algorithm>
#include <cmath>

namespace FMOD
{
Channel::Channel(System* system, int index) : m_System(system), m_Index(index) {}

// Overwrites the settings of the previous play, so a reused channel carries over no volume,
// callback, clocks or 3D state. Neither sound nor group may be null. The channel must already be
// out of its old group, because it is appended here without a Detach and would otherwise stand in
// two lists.
void Channel::Start(Sound* sound, ChannelGroup* group, bool paused)
{
    m_Sound = sound;
    m_Position = 0.0;
    m_Volume.store(sound->m_DefaultVolume, std::memory_order_relaxed);
    m_Frequency.store(sound->m_Rate, std::memory_order_relaxed);
    m_Pitch.store(1.0f, std::memory_order_relaxed);
    m_Pan.store(sound->m_DefaultPan, std::memory_order_relaxed);
    m_Mute.store(false, std::memory_order_relaxed);
    m_Paused.store(paused, std::memory_order_relaxed);
    m_Priority = sound->m_DefaultPriority;
    m_Mode = sound->m_Mode;
    // -1 loops without end, because Wrap counts down positive values only. 0 plays through once.
    m_LoopCount = (m_Mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) ? -1 : 0;
    m_LoopStart = sound->m_LoopStart;
    m_LoopEnd = sound->m_LoopEnd;
    m_Virtual = false;
    m_Ended = false;
    m_Callback = nullptr;
    m_UserData = nullptr;
    m_Position3D = m_Velocity3D = FMOD_VECTOR{};
    m_MinDistance = 1.0f;
    m_MaxDistance = 10000.0f;
    m_Level3D = 1.0f;
    m_Spread = 0.0f;
    m_DopplerLevel = 1.0f;
    m_ConeOrientation = FMOD_VECTOR{0, 0, 1};
    m_ReverbProperties = FMOD_REVERB_CHANNELPROPERTIES{};
    m_StartClock = m_EndClock = m_PauseClock = 0;
    m_Serial = m_System->m_NextSerial++;
    m_Group = group;
    group->m_Channels.push_back(this);
}

// Leaves the voice without a group, which Step and Audibility read as a factor of 1. A second call
// does nothing.
void Channel::Detach()
{
    if (m_Group != nullptr)
    {
        auto& list = m_Group->m_Channels;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_Group = nullptr;
}

// Ends a live voice once; a call on a voice that is no longer live returns at once. The group and
// sound are given up before the callback runs, so the callback meets a voice that has already
// ended. The callback pointer and user data are cleared after it, because the owner may still read
// them from inside.
void Channel::End(bool callback)
{
    if (!Live())
        return;
    Detach();
    m_Sound = nullptr;
    // A voice stopped by hand may already be queued by the mixer. Its entry has to go, or the
    // queue would keep naming a channel that may since have started another sound.
    auto& pending = m_System->m_PendingEnds;
    pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
    FMOD_CHANNEL_CALLBACK notify = m_Callback;
    if (callback && notify != nullptr)
    {
        m_InEndCallback = true;
        notify(this, FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
        m_InEndCallback = false;
    }
    m_Callback = nullptr;
    m_UserData = nullptr;
}

// Returns from the method that uses it, so it fits only methods that return FMOD_RESULT. It stands
// first in them because the lines after it may read m_Sound or m_Group.
#define KIT_CHANNEL_LIVE()                                                                                             \
    if (!Live())                                                                                                       \
    return FMOD_ERR_INVALID_HANDLE

namespace KitChannelFields
{
// Settings take finite values only, clamped into their range.
template <typename Field> inline FMOD_RESULT StoreClamped(Field& field, float value, float lo, float hi)
{
    // std::clamp lets NaN through, so it has to be refused before the store.
    if (!std::isfinite(value))
        return FMOD_ERR_INVALID_FLOAT;
    // The branch is chosen at compile time: atomic fields such as m_Volume take a relaxed store,
    // plain ones such as m_Level3D an assignment.
    if constexpr (requires { field.store(value, std::memory_order_relaxed); })
        field.store(std::clamp(value, lo, hi), std::memory_order_relaxed);
    else
        field = std::clamp(value, lo, hi);
    return FMOD_OK;
}

// Copies a field out, loading it if it is atomic. A null target is refused, so callers can pass
// their own argument straight in.
template <typename T, typename Field> inline FMOD_RESULT Report(T* out, const Field& field)
{
    if (out == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if constexpr (requires { field.load(std::memory_order_relaxed); })
        *out = field.load(std::memory_order_relaxed);
    else
        *out = field;
    return FMOD_OK;
}
} // namespace KitChannelFields

FMOD_RESULT Channel::stop()
{
    KIT_CHANNEL_LIVE();
    // The owner hears of the end before the call returns.
    End(true);
    return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    KIT_CHANNEL_LIVE();
    m_Paused.store(paused, std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::Report(paused, m_Paused);
}

FMOD_RESULT Channel::setVolume(float volume)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::StoreClamped(m_Volume, volume, 0.0f, 1.0f);
}

FMOD_RESULT Channel::getVolume(float* volume)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::Report(volume, m_Volume);
}

// Zero is a valid rate: Step becomes 0 and the voice holds its position instead of ending.
FMOD_RESULT Channel::setFrequency(float frequency)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::StoreClamped(m_Frequency, frequency, 0.0f, static_cast<float>(kKitMaxRate));
}

FMOD_RESULT Channel::getFrequency(float* frequency)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::Report(frequency, m_Frequency);
}

// Multiplies the frequency in Step rather than replacing it, so a pitch of 2 at 22050 moves as
// fast as a pitch of 1 at 44100.
FMOD_RESULT Channel::setPitch(float pitch)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::StoreClamped(m_Pitch, pitch, 0.0f, 16.0f);
}

FMOD_RESULT Channel::setPan(float pan)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::StoreClamped(m_Pan, pan, -1.0f, 1.0f);
}

FMOD_RESULT Channel::getPan(float* pan)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::Report(pan, m_Pan);
}

FMOD_RESULT Channel::setMute(bool mute)
{
    KIT_CHANNEL_LIVE();
    m_Mute.store(mute, std::memory_order_relaxed);
    return FMOD_OK;
}

FMOD_RESULT Channel::getMute(bool* mute)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::Report(mute, m_Mute);
}

// An out-of-range priority is refused and the old one kept, unlike the float settings, which are
// clamped.
FMOD_RESULT Channel::setPriority(int priority)
{
    KIT_CHANNEL_LIVE();
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    m_Priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPriority(int* priority)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::Report(priority, m_Priority);
}

// Turns the position into source frames, the unit of m_Position. At a rate of 44100, 500 ms gives
// 22050 frames. Bytes are counted as float samples, so 800 bytes of a stereo sound give 800 / (2 x
// 4) = 100 frames.
FMOD_RESULT Channel::setPosition(unsigned int position, int timeUnit)
{
    KIT_CHANNEL_LIVE();
    double frames = 0.0;
    if (timeUnit == FMOD_TIMEUNIT_PCM)
        frames = position;
    else if (timeUnit == FMOD_TIMEUNIT_MS)
        frames = static_cast<double>(position) * m_Sound->m_Rate / 1000.0;
    else if (timeUnit == FMOD_TIMEUNIT_PCMBYTES)
        frames = position / (static_cast<double>(m_Sound->m_Channels) * sizeof(float));
    else
        return FMOD_ERR_INVALID_PARAM;
    // The frame count itself is already out of range: a sound of 1000 frames takes 0 to 999, and
    // an empty one takes no position.
    if (frames >= m_Sound->m_Frames)
        return 38;
    m_Position = frames;
    // The stream is told the whole frame, while m_Position keeps any fraction left by the
    // conversion.
    m_Sound->SeekUserStream(static_cast<unsigned int>(frames));
    return FMOD_OK;
}

// Reverses the conversions of setPosition and rounds down. Bytes are worked out from the whole
// frame, so position 100.5 in a stereo sound reports 800 and never points into the middle of a
// frame.
FMOD_RESULT Channel::getPosition(unsigned int* position, int timeUnit)
{
    KIT_CHANNEL_LIVE();
    if (position == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (timeUnit == FMOD_TIMEUNIT_PCM)
        *position = static_cast<unsigned int>(m_Position);
    else if (timeUnit == FMOD_TIMEUNIT_MS)
        *position = static_cast<unsigned int>(m_Position * 1000.0 / m_Sound->m_Rate);
    else if (timeUnit == FMOD_TIMEUNIT_PCMBYTES)
        *position = static_cast<unsigned int>(m_Position) * m_Sound->m_Channels * sizeof(float);
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMode(unsigned int mode)
{
    KIT_CHANNEL_LIVE();
    // A mode changes only the groups it names (the loop kind, 2D or 3D,
    // hardware or software): a loop change keeps a 3D voice 3D.
    const unsigned int groups[] = {FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI, FMOD_2D | FMOD_3D,
                                   FMOD_HARDWARE | FMOD_SOFTWARE};
    unsigned int kept = m_Mode;
    for (unsigned int group : groups)
        if (mode & group)
            kept &= ~group;
    // Bits outside the three groups can only be added here, since nothing above clears them.
    m_Mode = kept | mode;
    // Switching looping on for a voice with a count of 0 makes it loop without end. A count still
    // running is kept, so naming the loop kind again does not restart it.
    if (mode & FMOD_LOOP_OFF)
        m_LoopCount = 0;
    else if ((mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) && m_LoopCount == 0)
        m_LoopCount = -1;
    return FMOD_OK;
}

FMOD_RESULT Channel::getMode(unsigned int* mode)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::Report(mode, m_Mode);
}

// Null moves the voice to the master group. Detach comes first so that the voice stays in one list
// only, and the voice joins the end of the new one. ChannelGroup::release uses this call to hand
// over its voices.
FMOD_RESULT Channel::setChannelGroup(ChannelGroup* group)
{
    KIT_CHANNEL_LIVE();
    if (group == nullptr)
        group = m_System->m_Master;
    Detach();
    m_Group = group;
    group->m_Channels.push_back(this);
    return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** group)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::Report(group, m_Group);
}

// Null turns the notice off. The callback lasts for one play, as Start and End both clear it.
FMOD_RESULT Channel::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    KIT_CHANNEL_LIVE();
    m_Callback = callback;
    return FMOD_OK;
}

// Either pointer may be null, which leaves that half as it was.
FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity)
{
    KIT_CHANNEL_LIVE();
    if (position != nullptr)
        m_Position3D = *position;
    if (velocity != nullptr)
        m_Velocity3D = *velocity;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity)
{
    KIT_CHANNEL_LIVE();
    if (position != nullptr)
        *position = m_Position3D;
    if (velocity != nullptr)
        *velocity = m_Velocity3D;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    KIT_CHANNEL_LIVE();
    // The tests are written as negations so that NaN, which fails every comparison, is refused
    // too. Equal distances pass.
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
        return FMOD_ERR_INVALID_PARAM;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    KIT_CHANNEL_LIVE();
    if (minDistance != nullptr)
        *minDistance = m_MinDistance;
    if (maxDistance != nullptr)
        *maxDistance = m_MaxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DLevel(float level)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::StoreClamped(m_Level3D, level, 0.0f, 1.0f);
}

FMOD_RESULT Channel::get3DLevel(float* level)
{
    KIT_CHANNEL_LIVE();
    return KitChannelFields::Report(level, m_Level3D);
}

FMOD_RESULT Channel::set3DSpread(float angle)
{
    KIT_CHANNEL_LIVE();
    m_Spread = std::clamp(angle, 0.0f, 360.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    KIT_CHANNEL_LIVE();
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    m_ReverbProperties = *properties;
    return FMOD_OK;
}

FMOD_RESULT Channel::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    KIT_CHANNEL_LIVE();
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *properties = m_ReverbProperties;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeOrientation(const FMOD_VECTOR* orientation)
{
    KIT_CHANNEL_LIVE();
    if (orientation == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    m_ConeOrientation = *orientation;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DConeOrientation(FMOD_VECTOR* orientation)
{
    KIT_CHANNEL_LIVE();
    if (orientation == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *orientation = m_ConeOrientation;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DDopplerLevel(float level)
{
    KIT_CHANNEL_LIVE();
    if (!std::isfinite(level))
        return FMOD_ERR_INVALID_FLOAT;
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    return FMOD_OK;
}

// Joins two 32-bit halves into one 64-bit clock: hi 1 and lo 5 give 4294967301. For the end and
// pause clocks 0 means not set, as Window and FinishBlock skip it; a start clock of 0 has already
// passed, so the voice plays at once.
FMOD_RESULT Channel::setDelay(int delayType, unsigned int hi, unsigned int lo)
{
    KIT_CHANNEL_LIVE();
    // The cast has to come before the shift, because shifting a 32-bit value by 32 is undefined.
    const uint64_t clock = (static_cast<uint64_t>(hi) << 32) | lo;
    switch (delayType)
    {
    case FMOD_DELAYTYPE_DSPCLOCK_START:
        m_StartClock = clock;
        return FMOD_OK;
    case FMOD_DELAYTYPE_DSPCLOCK_END:
        m_EndClock = clock;
        return FMOD_OK;
    case FMOD_DELAYTYPE_DSPCLOCK_PAUSE:
        m_PauseClock = clock;
        return FMOD_OK;
    default:
        return FMOD_ERR_INVALID_PARAM;
    }
}

// Either half may be null when the caller does not want it, but an unknown delay type fails before
// anything is written.
FMOD_RESULT Channel::getDelay(int delayType, unsigned int* hi, unsigned int* lo)
{
    KIT_CHANNEL_LIVE();
    uint64_t clock = 0;
    if (delayType == FMOD_DELAYTYPE_DSPCLOCK_START)
        clock = m_StartClock;
    else if (delayType == FMOD_DELAYTYPE_DSPCLOCK_END)
        clock = m_EndClock;
    else if (delayType == FMOD_DELAYTYPE_DSPCLOCK_PAUSE)
        clock = m_PauseClock;
    else
        return FMOD_ERR_INVALID_PARAM;
    if (hi != nullptr)
        *hi = static_cast<unsigned int>(clock >> 32);
    if (lo != nullptr)
        *lo = static_cast<unsigned int>(clock);
    return FMOD_OK;
}

// A voice inside its end callback still answers what it was: its owner asks
// while it tidies up after the voice.
FMOD_RESULT Channel::isPlaying(bool* playing)
{
    if (playing == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *playing = Live() && !m_Ended;
    // The flag has been written by now even if the handle is refused, so the caller reads false
    // for a dead voice. A voice that has ended but still waits in the queue also reads false, with
    // FMOD_OK.
    return Live() || m_InEndCallback ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT Channel::isVirtual(bool* isVirtual)
{
    if (!Live() && !m_InEndCallback)
        return FMOD_ERR_INVALID_HANDLE;
    return KitChannelFields::Report(isVirtual, m_Virtual);
}

// The end callback still reaches the voice's user data (its owner finds
// itself through it and clears it).
FMOD_RESULT Channel::setUserData(void* userData)
{
    if (!Live() && !m_InEndCallback)
        return FMOD_ERR_INVALID_HANDLE;
    m_UserData = userData;
    return FMOD_OK;
}

FMOD_RESULT Channel::getUserData(void** userData)
{
    if (!Live() && !m_InEndCallback)
        return FMOD_ERR_INVALID_HANDLE;
    return KitChannelFields::Report(userData, m_UserData);
}

#undef KIT_CHANNEL_LIVE

// Source frames to move for each output frame. A 44100 sound on a 48000 system at pitch 1 gives
// 0.91875, and pitches of the groups above multiply into it.
double Channel::Step() const
{
    const double rate = static_cast<double>(m_Frequency.load(std::memory_order_relaxed)) *
                        m_Pitch.load(std::memory_order_relaxed) * (m_Group != nullptr ? m_Group->ChainPitch() : 1.0f);
    return rate / m_System->m_SampleRate;
}

// Volume through the whole group chain, without pan or distance. A mute on the voice or on a group
// above it gives 0.
float Channel::Audibility() const
{
    if (!Live() || m_Mute.load(std::memory_order_relaxed))
        return 0.0f;
    return m_Volume.load(std::memory_order_relaxed) * (m_Group != nullptr ? m_Group->ChainVolume() : 1.0f);
}

// Works out the left and right factors from volume, mute, pan and, for a 3D voice, the listener.
// Group volume is not part of them, unlike in Audibility. Panning lowers the far side only: a pan
// of 0.5 gives left 0.5 and right 1, and the centre leaves both at full gain.
void Channel::Gains(float* left, float* right) const
{
    const float volume = m_Mute.load(std::memory_order_relaxed) ? 0.0f : m_Volume.load(std::memory_order_relaxed);
    float pan = m_Pan.load(std::memory_order_relaxed);
    float gain = volume;
    if (m_Mode & FMOD_3D)
    {
        const FMOD_VECTOR& l = m_System->ListenerPosition();
        const float dx = m_Position3D.x - l.x, dy = m_Position3D.y - l.y, dz = m_Position3D.z - l.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        float attenuation = 1.0f;
        // A rolloff callback replaces the built-in curve entirely, including the near range where
        // the curve stays at 1.
        if (FMOD_3D_ROLLOFFCALLBACK rolloff = m_System->RolloffCallback())
            attenuation = rolloff(const_cast<Channel*>(this), distance);
        else if (distance > m_MinDistance)
        {
            // Beyond the maximum distance the sound stops fading but is not silenced. With minimum
            // 1 and scale 1, distance 4 gives 1 / (1 + 3) = 0.25; with the maximum at 3, any
            // farther distance stays at 1/3.
            const float d = std::min(distance, m_MaxDistance);
            attenuation = m_MinDistance / (m_MinDistance + m_System->RolloffScale() * (d - m_MinDistance));
        }
        // A minimum distance of 0 with a rolloff scale of 0 divides 0 by 0, and a callback may
        // answer anything. Such values count as silence instead of spreading NaN into the mix.
        if (!std::isfinite(attenuation))
            attenuation = 0.0f;
        float pan3D = 0.0f;
        // At the listener's own position there is no direction to divide out, so the voice stays
        // centred.
        if (distance > 1e-6f)
        {
            const FMOD_VECTOR& r = m_System->ListenerRight();
            // The offset projected on the listener's right and divided by distance runs from -1 on
            // the left to 1 on the right. The clamp catches rounding and a right vector longer
            // than 1.
            pan3D = std::clamp((dx * r.x + dy * r.y + dz * r.z) / distance, -1.0f, 1.0f);
        }
        // Blends the flat and the 3D result. At level 0.5 an attenuation of 0.25 gives a factor of
        // 0.5 + 0.125 = 0.625, and the pan is mixed in the same proportion.
        const float level = m_Level3D;
        gain *= (1.0f - level) + level * std::clamp(attenuation, 0.0f, 1.0f);
        pan = std::clamp(pan * (1.0f - level) + pan3D * level, -1.0f, 1.0f);
    }
    *left = gain * std::min(1.0f, 1.0f - pan);
    *right = gain * std::min(1.0f, 1.0f + pan);
}

// Cuts the block down to the frames between the start clock and the end or pause clock. For 512
// frames from clock 1000, with start 1100 and end 1300, first is 100 and count is 200. It answers
// false only if the start lies at or past the block's end. A count of 0 still answers true, so
// that the caller goes on to FinishBlock, which applies the clock.
bool Channel::Window(unsigned int frames, uint64_t blockStart, unsigned int* first, unsigned int* count) const
{
    uint64_t from = blockStart;
    if (m_StartClock > blockStart)
    {
        if (m_StartClock >= blockStart + frames)
            return false;
        from = m_StartClock;
    }
    uint64_t to = blockStart + frames;
    // A clock that has already passed would put the end before the beginning and wrap the unsigned
    // count, so it is held at from.
    if (m_EndClock != 0 && m_EndClock < to)
        to = std::max(from, m_EndClock);
    if (m_PauseClock != 0 && m_PauseClock < to)
        to = std::max(from, m_PauseClock);
    *first = static_cast<unsigned int>(from - blockStart);
    *count = static_cast<unsigned int>(to - from);
    return true;
}

// Needs both a loop mode and a nonzero count, so a voice that has used up its count plays on as
// one that does not loop.
bool Channel::Looping() const
{
    return m_LoopCount != 0 && (m_Mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) && !(m_Mode & FMOD_LOOP_OFF);
}

// Where the played range ends: past the loop end while looping, else past the data.
double Channel::PlayLimit() const
{
    // The loop end is the last frame played, hence the added 1: a loop end of 99 gives a limit of
    // 100.
    return Looping() ? static_cast<double>(m_LoopEnd) + 1.0 : static_cast<double>(m_Sound->m_Frames);
}

// Applies end and pause clocks reached by the block and queues the end notice.
void Channel::FinishBlock(uint64_t reached)
{
    if (m_EndClock != 0 && m_EndClock <= reached)
        m_Ended = true;
    if (m_PauseClock != 0 && m_PauseClock <= reached)
    {
        // Cleared once used, or the voice would pause again in the first block after being
        // resumed.
        m_PauseClock = 0;
        m_Paused.store(true, std::memory_order_relaxed);
    }
    // Playable and EndIfEmpty both turn away an ended voice, so it is queued once per play.
    if (m_Ended)
        m_System->m_PendingEnds.push_back(this);
}

// At the end of the played range: wraps a looping voice (answers true) or
// marks the voice ended.
bool Channel::Wrap()
{
    // With the end before the start the span could be zero or negative, and the subtraction below
    // would never finish. Such a loop ends the voice.
    if (Looping() && m_LoopEnd >= m_LoopStart)
    {
        // Subtracting the span keeps the fraction and the overshoot. For a loop from 100 to 199,
        // position 250.5 becomes 150.5. The loop repeats because a large step can pass a short
        // range several times.
        const double span = static_cast<double>(m_LoopEnd) + 1.0 - m_LoopStart;
        while (m_Position >= m_LoopEnd + 1.0)
            m_Position -= span;
        // When the count reaches 0, Looping turns false and PlayLimit moves to the end of the
        // data, so the voice plays on past the loop end and then stops.
        if (m_LoopCount > 0)
            --m_LoopCount;
        return true;
    }
    m_Ended = true;
    return false;
}

// A live, unpaused voice with frames to play in this block.
bool Channel::Playable(unsigned int frames, uint64_t blockStart, unsigned int* first, unsigned int* count) const
{
    if (!Live() || m_Ended || m_Paused.load(std::memory_order_relaxed))
        return false;
    return Window(frames, blockStart, first, count);
}

// A sound without frames has nothing to play: its voice ends at once.
bool Channel::EndIfEmpty()
{
    // Does not look at the pause flag, so even a paused voice on an empty sound ends.
    if (!Live() || m_Ended || m_Sound->m_Frames > 0)
        return false;
    m_Ended = true;
    m_System->m_PendingEnds.push_back(this);
    return true;
}

// Mixes a voice whose samples come from a DSP unit instead of sound data. The unit renders into
// the voice's own interleaved stereo scratch block, which is then added to the output with the
// gains.
void Channel::MixUnitVoice(float* out, unsigned int count, float gl, float gr)
{
    DSP* unit = m_Sound->m_VoiceUnit;
    if (unit == nullptr)
    {
        // The unit was released: the voice ends.
        m_Ended = true;
        m_System->m_PendingEnds.push_back(this);
        return;
    }
    std::vector<float>& block = m_UnitBlock;
    // Zeroed each time so that an inactive or bypassed unit gives silence instead of the previous
    // block. Keeping the vector as a member spares most blocks an allocation.
    block.assign(static_cast<size_t>(count) * 2, 0.0f);
    if (unit->m_Active.load(std::memory_order_relaxed) && !unit->m_Bypass.load(std::memory_order_relaxed))
        unit->Process(block.data(), count);
    for (unsigned int j = 0; j < count; ++j)
    {
        out[j * 2] += block[j * 2] * gl;
        out[j * 2 + 1] += block[j * 2 + 1] * gr;
    }
}

// Adds to the buffer and never overwrites it, so voices can share one. The buffer must hold two
// floats for each frame. Sound data is read at fractional positions in runs that stop at the loop
// or data end, with Wrap deciding there whether to go on.
void Channel::MixInto(float* stereo, unsigned int frames, uint64_t blockStart)
{
    if (EndIfEmpty())
        return;
    unsigned int first = 0, count = 0;
    if (!Playable(frames, blockStart, &first, &count) || m_Sound->m_Data == nullptr)
        return;
    float gl = 0.0f, gr = 0.0f;
    Gains(&gl, &gr);
    if (m_Sound->m_IsUnitVoice)
    {
        MixUnitVoice(stereo + static_cast<size_t>(first) * 2, count, gl, gr);
        return;
    }
    // Step and gains are taken once per block. A change made by another thread during the block is
    // heard in the next one, and the run lengths below stay true to the step in use.
    const double step = Step();
    const int channels = m_Sound->m_Channels;
    // The block reads up to count x step frames on, plus the next frame for
    // interpolation.
    m_Sound->FillUserStreamThrough(
        static_cast<unsigned int>(std::min(m_Position + step * count + 2.0, static_cast<double>(m_Sound->m_Frames))));
    const float* data = m_Sound->m_Data;
    // Frames before the start clock are skipped and keep what other voices put there.
    float* out = stereo + static_cast<size_t>(first) * 2;
    while (count > 0 && !m_Ended)
    {
        // Asked again on each pass, because a wrap may have used up the last loop and moved the
        // limit.
        const double limit = PlayLimit();
        if (m_Position >= limit)
        {
            if (!Wrap())
                break;
            continue;
        }
        // Frames before the next boundary run without further tests.
        unsigned int run = count;
        // With a step of 0 the limit is never reached and the division would fail, so the whole
        // count is one run.
        if (step > 0.0)
        {
            // Output frames that start before the limit: from 98.5 to 100 at step 0.5 gives 3,
            // read at 98.5, 99 and 99.5. The result is compared as a double because a tiny step
            // can exceed an unsigned int. At least 1 is taken so that the loop always moves on.
            const double left = std::ceil((limit - m_Position) / step);
            if (left < run)
                run = static_cast<unsigned int>(std::max(1.0, left));
        }
        double pos = m_Position;
        if (channels == 1)
            for (unsigned int j = 0; j < run; ++j, pos += step)
            {
                // Linear interpolation between frame i and the next. At the last frame this reads
                // one frame past m_Frames, so the data must hold one extra.
                const size_t i = static_cast<size_t>(pos);
                const float f = static_cast<float>(pos - static_cast<double>(i));
                const float s = data[i] + (data[i + 1] - data[i]) * f;
                out[j * 2] += s * gl;
                out[j * 2 + 1] += s * gr;
            }
        else
            for (unsigned int j = 0; j < run; ++j, pos += step)
            {
                // Sounds with more than two channels are heard through their first two; the rest
                // are stepped over.
                const size_t i = static_cast<size_t>(pos);
                const float f = static_cast<float>(pos - static_cast<double>(i));
                const float* a = data + i * channels;
                const float* b = a + channels;
                out[j * 2] += (a[0] + (b[0] - a[0]) * f) * gl;
                out[j * 2 + 1] += (a[1] + (b[1] - a[1]) * f) * gr;
            }
        m_Position = pos;
        out += static_cast<size_t>(run) * 2;
        count -= run;
        if (step <= 0.0)
            break;
    }
    FinishBlock(blockStart + frames);
}

// Keeps time for a voice that is not being mixed. It uses the same window, step, loop and clock
// rules as MixInto, so a voice can switch between the two from block to block and stay in place.
void Channel::Advance(unsigned int frames, uint64_t blockStart)
{
    if (EndIfEmpty())
        return;
    unsigned int first = 0, count = 0;
    if (!Playable(frames, blockStart, &first, &count))
        return;
    // Moves the whole block in one jump, which may cross a short loop several times; Wrap takes
    // off as many spans as needed.
    m_Position += Step() * count;
    if (m_Position >= PlayLimit())
        Wrap();
    FinishBlock(blockStart + frames);
}
} // namespace FMOD
