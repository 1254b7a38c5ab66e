/*
 * Holds a sound's samples as interleaved floats in m_Data and answers questions about its length,
 * format, loop and sub-sounds. Samples come in through SetData, which copies them, or AdoptData,
 * which takes over a buffer; both zero one spare frame after the last and, when they succeed, set
 * the loop to the whole sound. lock and unlock work as a pair: for integer formats the caller
 * edits an encoded copy, which unlock decodes back into m_Data. User streams fill front to back,
 * with m_UserFilled marking how far, and SeekUserStream moves that mark.
 */
#include "platform/audio/AudioKit.h"

#include <algorithm>
#include <cstring>

namespace FMOD
{
Sound::Sound(System* system) : m_System(system) {}

Sound::~Sound()
{
    // Sub-sounds belong to this sound alone: DecodeInto puts them in m_SubSounds and not in the
    // system's m_Sounds, so this is where they are freed.
    for (Sound* sub : m_SubSounds)
        delete sub;
    KitFree(m_Data, FMOD_MEMORY_SAMPLEDATA);
}

// Copies the samples into a buffer of its own, cutting or zero-padding them to frameCount. For 3
// stereo frames count is 6 and 8 floats are allocated; a vector of 4 floats is followed by 2 zeros
// of padding and 2 for the spare frame.
void Sound::SetData(std::vector<float>&& frames, int channels, unsigned int frameCount, float rate)
{
    KitFree(m_Data, FMOD_MEMORY_SAMPLEDATA);
    m_Data = nullptr;
    m_Channels = std::max(1, channels);
    m_Frames = frameCount;
    m_Rate = rate > 0.0f ? rate : 44100.0f;
    const size_t count = static_cast<size_t>(frameCount) * m_Channels;
    // One spare frame past the end keeps the interpolation read in bounds.
    m_Data = static_cast<float*>(KitAlloc((count + m_Channels) * sizeof(float), FMOD_MEMORY_SAMPLEDATA));
    // With no memory the sound has zero frames and null data, a state that lock and
    // FillUserStreamThrough test for.
    if (m_Data == nullptr)
    {
        m_Frames = 0;
        return;
    }
    if (!frames.empty())
        std::memcpy(m_Data, frames.data(), std::min(count, frames.size()) * sizeof(float));
    if (frames.size() < count)
        std::fill(m_Data + frames.size(), m_Data + count, 0.0f);
    std::fill(m_Data + count, m_Data + count + m_Channels, 0.0f);
    m_LoopStart = 0;
    // The loop end is inclusive, so it names the last frame: 100 frames loop over 0 to 99.
    m_LoopEnd = frameCount > 0 ? frameCount - 1 : 0;
}

// Takes ownership of data without copying. The buffer must be one that KitFree accepts as
// FMOD_MEMORY_SAMPLEDATA, and must have room for frameCount + 1 frames, because the spare frame is
// written here. Null data gives an empty sound.
void Sound::AdoptData(float* data, int channels, unsigned int frameCount, float rate)
{
    KitFree(m_Data, FMOD_MEMORY_SAMPLEDATA);
    m_Data = data;
    m_Channels = std::max(1, channels);
    m_Frames = data != nullptr ? frameCount : 0;
    m_Rate = rate > 0.0f ? rate : 44100.0f;
    const size_t count = static_cast<size_t>(m_Frames) * m_Channels;
    if (m_Data != nullptr)
        std::fill(m_Data + count, m_Data + count + m_Channels, 0.0f);
    m_LoopStart = 0;
    m_LoopEnd = m_Frames > 0 ? m_Frames - 1 : 0;
}

FMOD_RESULT Sound::release()
{
    // A sub-sound lives as long as its parent, so releasing it alone does nothing and still
    // reports success.
    if (m_Parent != nullptr)
        return FMOD_OK;
    // Voices playing the sound end with it.
    for (auto& channel : m_System->m_ChannelPool)
        if (channel != nullptr && channel->m_Sound == this)
            channel->End(true);
    // The sub-sounds are deleted along with this sound, so voices playing them must end first or
    // they would keep dangling pointers.
    for (Sound* sub : m_SubSounds)
        for (auto& channel : m_System->m_ChannelPool)
            if (channel != nullptr && channel->m_Sound == sub)
                channel->End(true);
    // A recording into it stops.
    for (KitRecordDriver& driver : m_System->m_RecordDrivers)
        if (driver.target == this)
            driver.target = nullptr;
    auto& sounds = m_System->m_Sounds;
    // Taken out of the system's list before the delete, otherwise ReleaseAll would delete it a
    // second time.
    sounds.erase(std::remove(sounds.begin(), sounds.end(), this), sounds.end());
    delete this;
    return FMOD_OK;
}

FMOD_RESULT Sound::getOpenState(int* state, unsigned int* percentBuffered, bool* starving, bool* diskBusy)
{
    if (state != nullptr)
        *state = m_OpenState;
    if (percentBuffered != nullptr)
        *percentBuffered = 100;
    if (starving != nullptr)
        *starving = false;
    if (diskBusy != nullptr)
        *diskBusy = false;
    return FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* length, int timeUnit)
{
    if (length == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    switch (timeUnit)
    {
    case FMOD_TIMEUNIT_PCM:
        *length = m_Frames;
        return FMOD_OK;
    // Worked out in double and rounded down: 22050 frames at 44100 Hz give 500 ms.
    case FMOD_TIMEUNIT_MS:
        *length = static_cast<unsigned int>(static_cast<double>(m_Frames) * 1000.0 / m_Rate);
        return FMOD_OK;
    // Bytes are counted as the stored floats, 4 a sample, whatever m_Format says. The product is
    // made in 64 bits and capped, so a very long sound does not wrap round to a small length.
    case FMOD_TIMEUNIT_PCMBYTES:
        *length = static_cast<unsigned int>(
            std::min<uint64_t>(0xffffffffu, static_cast<uint64_t>(m_Frames) * m_Channels * sizeof(float)));
        return FMOD_OK;
    default:
        return FMOD_ERR_INVALID_PARAM;
    }
}

FMOD_RESULT Sound::getFormat(int* type, int* format, int* channels, int* bits)
{
    if (type != nullptr)
        *type = m_Type;
    if (format != nullptr)
        *format = m_Format;
    if (channels != nullptr)
        *channels = m_Channels;
    if (bits != nullptr)
        *bits = m_Bits;
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    if (frequency != nullptr)
        *frequency = m_Rate;
    if (volume != nullptr)
        *volume = m_DefaultVolume;
    if (pan != nullptr)
        *pan = m_DefaultPan;
    if (priority != nullptr)
        *priority = m_DefaultPriority;
    return FMOD_OK;
}

// Converts a position to whole frames, rounding down: 500 ms at 44100 Hz is 22050, and 20 bytes of
// stereo floats are 2 frames. For an unknown unit it returns false and leaves *frames alone.
static bool KitToFrames(unsigned int value, int unit, float rate, int channels, unsigned int* frames)
{
    switch (unit)
    {
    case FMOD_TIMEUNIT_PCM:
        *frames = value;
        return true;
    case FMOD_TIMEUNIT_MS:
        *frames = static_cast<unsigned int>(static_cast<double>(value) * rate / 1000.0);
        return true;
    case FMOD_TIMEUNIT_PCMBYTES:
        *frames = value / (static_cast<unsigned int>(channels) * sizeof(float));
        return true;
    default:
        return false;
    }
}

FMOD_RESULT Sound::setLoopPoints(unsigned int start, int startUnit, unsigned int end, int endUnit)
{
    unsigned int s = 0, e = 0;
    if (!KitToFrames(start, startUnit, m_Rate, m_Channels, &s) || !KitToFrames(end, endUnit, m_Rate, m_Channels, &e))
        return FMOD_ERR_INVALID_PARAM;
    // The end is inclusive, so it must lie below the frame count. The max lets 0 to 0 pass on an
    // empty sound. Nothing is stored until both points are checked, so a refused call keeps the
    // old loop.
    if (s > e || e >= std::max(1u, m_Frames))
        return FMOD_ERR_INVALID_PARAM;
    m_LoopStart = s;
    m_LoopEnd = e;
    return FMOD_OK;
}

FMOD_RESULT Sound::getLoopPoints(unsigned int* start, int startUnit, unsigned int* end, int endUnit)
{
    if (startUnit != FMOD_TIMEUNIT_PCM || endUnit != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    if (start != nullptr)
        *start = m_LoopStart;
    if (end != nullptr)
        *end = m_LoopEnd;
    return FMOD_OK;
}

FMOD_RESULT Sound::getNumSubSounds(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = static_cast<int>(m_SubSounds.size());
    return FMOD_OK;
}

FMOD_RESULT Sound::getSubSound(int index, Sound** sound)
{
    if (sound == nullptr || index < 0 || static_cast<size_t>(index) >= m_SubSounds.size())
        return FMOD_ERR_INVALID_PARAM;
    *sound = m_SubSounds[index];
    return FMOD_OK;
}

namespace KitSoundLock
{
inline bool IsIntegerFormat(int format)
{
    return format == FMOD_SOUND_FORMAT_PCM8 || format == FMOD_SOUND_FORMAT_PCM16 || format == FMOD_SOUND_FORMAT_PCM24 ||
           format == FMOD_SOUND_FORMAT_PCM32;
}

// Turns floats into signed little-endian integers of width bytes. Full scale has no positive code,
// hence the second clamp: at 16 bits 1.0 scales to 32768 and becomes 32767, while -1.0 gives
// exactly -32768.
inline void Encode(const float* in, uint8_t* out, size_t count, int width)
{
    for (size_t i = 0; i < count; ++i)
    {
        const double v = std::clamp(static_cast<double>(in[i]), -1.0, 1.0);
        const int64_t full = (int64_t(1) << (width * 8 - 1));
        const int64_t code = std::clamp<int64_t>(static_cast<int64_t>(v * full), -full, full - 1);
        for (int b = 0; b < width; ++b)
            out[i * width + b] = static_cast<uint8_t>((static_cast<uint64_t>(code) >> (8 * b)) & 0xFF);
    }
}

inline void Decode(const uint8_t* in, float* out, size_t count, int width)
{
    for (size_t i = 0; i < count; ++i)
    {
        uint64_t raw = 0;
        for (int b = 0; b < width; ++b)
            raw |= static_cast<uint64_t>(in[i * width + b]) << (8 * b);
        const int shift = 64 - width * 8;
        // Shifting to the top and back spreads the sign bit: the 16-bit raw value 0x8000 becomes
        // -32768, and so -1.0.
        const int64_t code = static_cast<int64_t>(raw << shift) >> shift;
        out[i] = static_cast<float>(static_cast<double>(code) / static_cast<double>(int64_t(1) << (width * 8 - 1)));
    }
}
} // namespace KitSoundLock

// Gives access to length bytes from offset, treating the sound as a ring: with 100 bytes in all,
// offset 80 and length 50 give 20 bytes at ptr1 and 30 from the start at ptr2. Offset and length
// count bytes of the integer format where there is one, otherwise bytes of floats.
FMOD_RESULT Sound::lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                        unsigned int* len2)
{
    if (ptr1 == nullptr || ptr2 == nullptr || len1 == nullptr || len2 == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    const bool integer = KitSoundLock::IsIntegerFormat(m_Format) && m_Bits >= 8 && m_Bits <= 32;
    const unsigned int width = integer ? static_cast<unsigned int>(m_Bits) / 8 : sizeof(float);
    const uint64_t samples = static_cast<uint64_t>(m_Frames) * m_Channels;
    const uint64_t total = samples * width;
    if (m_Data == nullptr || offset >= total || length > total)
        return FMOD_ERR_INVALID_PARAM;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(m_Data);
    if (integer)
    {
        // The whole sound is encoded, not just the range asked for, so both parts can point into
        // one buffer. The pointers hold until unlock drops the copy.
        m_LockCopy.resize(static_cast<size_t>(total));
        KitSoundLock::Encode(m_Data, m_LockCopy.data(), static_cast<size_t>(samples), static_cast<int>(width));
        bytes = m_LockCopy.data();
    }
    const uint64_t first = std::min<uint64_t>(length, total - offset);
    *ptr1 = bytes + offset;
    *len1 = static_cast<unsigned int>(first);
    if (first < length)
    {
        *ptr2 = bytes;
        *len2 = static_cast<unsigned int>(length - first);
    }
    else
    {
        *ptr2 = nullptr;
        *len2 = 0;
    }
    if (m_LockOverrun != 0)
    {
        *ptr2 = bytes;
        *len2 += static_cast<unsigned int>(std::min<uint64_t>(m_LockOverrun, total));
        m_LockOverrun = 0;
    }
    return FMOD_OK;
}

FMOD_RESULT Sound::unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2)
{
    (void)ptr2, (void)len1, (void)len2;
    if (ptr1 == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // A filled m_LockCopy shows that lock handed out integers. Float sounds were edited in place,
    // so there is nothing to write back. The whole copy is decoded, which is why the lengths
    // passed in are not needed.
    if (!m_LockCopy.empty() && m_Data != nullptr)
    {
        const size_t width = static_cast<size_t>(m_Bits) / 8;
        KitSoundLock::Decode(m_LockCopy.data(), m_Data, m_LockCopy.size() / width, static_cast<int>(width));
        m_LockCopy.clear();
        m_LockCopy.shrink_to_fit();
    }
    return FMOD_OK;
}

FMOD_RESULT Sound::setUserData(void* userData)
{
    m_UserData = userData;
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** userData)
{
    if (userData == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userData = m_UserData;
    return FMOD_OK;
}

// Asks the user's callback for count frames; the size passed on is in bytes, so 1024 stereo frames
// ask for 8192.
bool Sound::ReadUser(float* frames, unsigned int count)
{
    if (m_ReadCallback == nullptr)
        return false;
    return m_ReadCallback(this, frames, count * m_Channels * sizeof(float)) == FMOD_OK;
}

// Makes sure frames before end have been requested, asking only for what lies past the mark: with
// 1000 filled and end at 1500 it reads 500 frames.
void Sound::FillUserStreamThrough(unsigned int end)
{
    if (!IsUserStream() || m_Data == nullptr)
        return;
    end = std::min(end, m_Frames);
    if (end <= m_UserFilled)
        return;
    ReadUser(m_Data + static_cast<size_t>(m_UserFilled) * m_Channels, end - m_UserFilled);
    // The mark moves whatever ReadUser returns, so the same frames are not asked for again until a
    // seek.
    m_UserFilled = end;
}

// Tells the user's source its new position and moves the mark there, so the next fill continues
// from this frame and overwrites what an earlier pass left.
void Sound::SeekUserStream(unsigned int frame)
{
    if (!IsUserStream())
        return;
    if (m_SetPosCallback != nullptr)
        m_SetPosCallback(this, 0, frame, FMOD_TIMEUNIT_PCM);
    m_UserFilled = std::min(frame, m_Frames);
}
} // namespace FMOD
