/*
 * Opens FMOD sounds, shares them between counted handles, starts voices on them and deletes them
 * later from a regular update. A new instance enters m_Loading or m_Live, moves from loading to
 * live once it has opened, and goes to m_Disposed when it fails, is unloaded or loses its last
 * handle. Voices requested before the sound can play wait on the instance until
 * SoundManager::Update starts them. Disposal does not delete: a later step of Update or a bounded
 * wait does. Instances find their manager through one global pointer, which must be set while they
 * are disposed.
 */
#include "Runtime/Audio/sound/SoundManager.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/threads/Thread.h"

static const char kSoundManagerSource[] = "Runtime/Audio/sound/SoundManager";

static void LogSoundManagerCallFailure(FMOD_RESULT result, int line, const char* call)
{
    char message[1024];
    std::snprintf(message, sizeof(message), "%s(%d) : Error executing %s (%s)", kSoundManagerSource, line, call,
                  FMOD_ErrorString(result));
    ErrorString(message);
}

// Evaluates the call once, logs a failure and carries on. The do/while(0) makes it a single
// statement, which the unbraced if/else in ~Instance relies on. __LINE__ and #call expand where
// the macro is used, so the log points there.
#define SOUND_MANAGER_CHECK(call)                                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        const FMOD_RESULT soundCallResult = (call);                                                                    \
        if (soundCallResult != FMOD_OK)                                                                                \
            LogSoundManagerCallFailure(soundCallResult, __LINE__, #call);                                              \
    } while (0)

// Not owned: SetSoundManager just stores the pointer. It can be null, so the code below tests it
// before use.
static SoundManager* gSoundManager = nullptr;

// Seconds on a steady clock, for the bounded waits on sounds still opening.
static double SoundManagerWaitClock()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

SoundManager* GetSoundManager()
{
    return gSoundManager;
}

void SetSoundManager(SoundManager* manager)
{
    gSoundManager = manager;
}

// format is handed to snprintf with text as its one argument, so it must contain exactly one %s
// and no other conversion.
static void LogSoundWarning(const char* format, const char* text, InstanceID owner)
{
    char message[512];
    std::snprintf(message, sizeof(message), format, text);
    WarningString(message, owner);
}

static void LogSoundError(const char* format, const char* text, InstanceID owner)
{
    char message[512];
    std::snprintf(message, sizeof(message), format, text);
    ErrorString(message, owner);
}

// ---------------------------------------------------------------------------
// SoundHandle

SoundHandle::SoundHandle(SharedData* data) : m_Data(data)
{
    // The count lives in the record, and the instance holds one reference itself, so two handles
    // to one instance make a count of 3.
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (other.m_Data == m_Data)
        return *this;
    if (other.m_Data != nullptr)
        other.m_Data->Retain();
    SharedData* old = m_Data;
    m_Data = other.m_Data;
    if (old != nullptr)
    {
        // Read the target before Release, which may free the record. ReleaseIfNotReferenced must
        // come after it, because it looks at the lowered count: with one handle the count is 2
        // before and 1 after, and 1 leads to disposal.
        Instance* instance = old->m_Object;
        old->Release();
        if (instance != nullptr)
            instance->ReleaseIfNotReferenced();
    }
    return *this;
}

void SoundHandle::Release()
{
    SharedData* old = m_Data;
    if (old == nullptr)
        return;
    m_Data = nullptr;
    Instance* instance = old->m_Object;
    old->Release();
    if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

SoundHandleAPI* SoundHandle::operator->() const
{
    return GetInstance();
}

// Passes this handle by reference: when a sound that allows one voice per instance is already in
// use, the handle is repointed to a newly opened instance.
SoundChannel SoundHandle::CreateChannel(bool paused)
{
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState == SoundHandleAPI::kLoadStateFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// ---------------------------------------------------------------------------
// SoundHandleAPI

InstanceID SoundHandleAPI::OwnerID() const
{
    // The record outlives the clip and its pointer is cleared when the clip goes away, so the
    // pointer is read on each call.
    SoundOwnerClip* clip = m_OwnerClip != nullptr ? m_OwnerClip->m_Clip : nullptr;
    return clip != nullptr ? clip->GetSoundOwnerInstanceID() : InstanceID();
}

const char* SoundHandleAPI::OwnerName() const
{
    SoundOwnerClip* clip = m_OwnerClip != nullptr ? m_OwnerClip->m_Clip : nullptr;
    return clip != nullptr ? clip->GetSoundOwnerName() : "[UNLOADED]";
}

SoundHandleAPI::LoadState SoundHandleAPI::GetLoadState() const
{
    return m_LoadState;
}

// 0 is also the answer for a sound that is still opening, has failed or cannot be queried;
// GetLoadState tells these apart.
UInt32 SoundHandleAPI::GetLengthPCM() const
{
    if (m_LoadState != kLoadStateLoaded || m_Sound == nullptr)
        return 0;
    unsigned int length = 0;
    const FMOD_RESULT result = m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM);
    if (result != FMOD_OK)
    {
        LogSoundManagerCallFailure(result, __LINE__, "m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM)");
        return 0;
    }
    return length;
}

float SoundHandleAPI::GetLengthMS() const
{
    if (m_LoadState != kLoadStateLoaded || m_Sound == nullptr)
        return 0.0f;
    unsigned int length = 0;
    const FMOD_RESULT result = m_Sound->getLength(&length, FMOD_TIMEUNIT_MS);
    if (result != FMOD_OK)
    {
        LogSoundManagerCallFailure(result, __LINE__, "m_Sound->getLength(&length, FMOD_TIMEUNIT_MS)");
        return 0.0f;
    }
    return static_cast<float>(length);
}

int SoundHandleAPI::GetNumChannels() const
{
    if (m_LoadState != kLoadStateLoaded || m_Sound == nullptr)
        return 0;
    int channels = 0;
    const FMOD_RESULT result = m_Sound->getFormat(nullptr, nullptr, &channels, nullptr);
    if (result != FMOD_OK)
    {
        LogSoundManagerCallFailure(result, __LINE__, "m_Sound->getFormat(NULL, NULL, &channels, NULL)");
        return 0;
    }
    return channels;
}

float SoundHandleAPI::GetFrequency() const
{
    if (m_LoadState != kLoadStateLoaded || m_Sound == nullptr)
        return 0.0f;
    float frequency = 0.0f;
    const FMOD_RESULT result = m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    if (result != FMOD_OK)
    {
        LogSoundManagerCallFailure(result, __LINE__, "m_Sound->getDefaults(&frequency, NULL, NULL, NULL)");
        return 0.0f;
    }
    return frequency;
}

// The formats whose samples can be handled one by one. SetData and GetData refuse others first,
// because the sample loops divide by the sample size and cannot interpret packed data.
static bool IsPlainSoundSampleFormat(int format)
{
    return format == FMOD_SOUND_FORMAT_PCM8 || format == FMOD_SOUND_FORMAT_PCM16 || format == FMOD_SOUND_FORMAT_PCM24 ||
           format == FMOD_SOUND_FORMAT_PCMFLOAT;
}

// Full scale (+1.0) maps to the largest positive code rather than wrapping to
// the most negative one.
static SInt32 FloatToSoundSampleCode(float value, float scale, SInt32 largest)
{
    // For 16 bits (scale 32768, largest 32767), 0.5 gives 16384, 1.0 gives 32768 and is cut to
    // 32767, and -1.0 gives exactly -32768.
    const double scaled = static_cast<double>(value) * scale;
    // Written as a negated less-than so that NaN, which fails every comparison, lands here too.
    // NaN becomes 0, and values that are too large become the largest code; casting either to an
    // integer would be undefined.
    if (!(scaled < static_cast<double>(largest)))
        return scaled != scaled ? 0 : largest;
    if (scaled <= -static_cast<double>(largest) - 1.0)
        return -largest - 1;
    return static_cast<SInt32>(scaled);
}

// Converts floats to the sound's sample size. Since in is a reference that advances with each
// sample, a second call continues where the first stopped, which is how SetData fills two regions
// from one array. A null region consumes nothing.
static void WriteSoundSamples(const float*& in, void* region, unsigned int bytes, int bits)
{
    if (region == nullptr)
        return;
    UInt8* out = static_cast<UInt8*>(region);
    const unsigned int bytesPerSample = static_cast<unsigned int>(bits) / 8;
    const unsigned int count = bytes / bytesPerSample;
    for (unsigned int i = 0; i < count; ++i)
    {
        const float value = *in++;
        switch (bits)
        {
        case 8:
            reinterpret_cast<SInt8*>(out)[i] = static_cast<SInt8>(FloatToSoundSampleCode(value, 128.0f, 127));
            break;
        case 16:
        {
            const SInt16 code = static_cast<SInt16>(FloatToSoundSampleCode(value, 32768.0f, 32767));
            std::memcpy(out + i * 2, &code, 2);
            break;
        }
        case 24:
        {
            const SInt32 code = FloatToSoundSampleCode(value, 8388608.0f, 8388607);
            // Low byte first: code -2 is 0xFFFFFE in 24 bits and is stored as FE FF FF.
            out[i * 3 + 0] = static_cast<UInt8>(code & 0xFF);
            out[i * 3 + 1] = static_cast<UInt8>((code >> 8) & 0xFF);
            out[i * 3 + 2] = static_cast<UInt8>((code >> 16) & 0xFF);
            break;
        }
        default:
            std::memcpy(out + i * 4, &value, 4);
            break;
        }
    }
}

// The inverse of WriteSoundSamples, advancing outFloats in the same way. Integer results lie
// between -1.0 and just below 1.0, so a 1.0 stored in 16 bits reads back as 32767/32768.
static void ReadSoundSamples(float*& outFloats, const void* region, unsigned int bytes, int bits)
{
    if (region == nullptr)
        return;
    const UInt8* in = static_cast<const UInt8*>(region);
    const unsigned int bytesPerSample = static_cast<unsigned int>(bits) / 8;
    const unsigned int count = bytes / bytesPerSample;
    for (unsigned int i = 0; i < count; ++i)
    {
        float value = 0.0f;
        switch (bits)
        {
        case 8:
            value = reinterpret_cast<const SInt8*>(in)[i] * (1.0f / 128.0f);
            break;
        case 16:
        {
            SInt16 code;
            std::memcpy(&code, in + i * 2, 2);
            value = code * (1.0f / 32768.0f);
            break;
        }
        case 24:
        {
            // Three bytes fill just the low 24 bits, so the sign is restored by hand: if bit 23 is
            // set, 0x1000000 is subtracted. FF FF FF becomes -1, and 00 00 80 becomes -8388608,
            // which is -1.0.
            SInt32 code = in[i * 3] | (in[i * 3 + 1] << 8) | (in[i * 3 + 2] << 16);
            if (code & 0x800000)
                code -= 0x1000000;
            value = code * (1.0f / 8388608.0f);
            break;
        }
        default:
            std::memcpy(&value, in + i * 4, 4);
            break;
        }
        *outFloats++ = value;
    }
}

// Reads the sample layout; false when there is nothing to lock or the kit
// refused.
static bool GetSoundSampleLayout(FMOD::Sound* sound, int* format, int* channels, int* bits)
{
    const FMOD_RESULT result = sound->getFormat(nullptr, format, channels, bits);
    if (result != FMOD_OK)
    {
        LogSoundManagerCallFailure(result, __LINE__, "m_Sound->getFormat(NULL, &format, &channels, &bits)");
        return false;
    }
    return true;
}

// The byte range of frames at frameOffset; false when it cannot be
// addressed with the kit's 32-bit offsets.
static bool SoundFrameRangeBytes(UInt32 frames, UInt32 frameOffset, int channels, int bits, unsigned int* offset,
                                 unsigned int* length)
{
    // 64-bit arithmetic lets an oversized request be detected instead of wrapping. With two 16-bit
    // channels a frame is 4 bytes: offset 100 and 50 frames give byte 400 and 200 bytes, while
    // 0x40000000 frames are refused.
    const UInt64 frameBytes = static_cast<UInt64>(channels) * static_cast<UInt64>(bits) / 8;
    const UInt64 start = static_cast<UInt64>(frameOffset) * frameBytes;
    const UInt64 size = static_cast<UInt64>(frames) * frameBytes;
    if (start > 0xFFFFFFFFull || size > 0xFFFFFFFFull)
        return false;
    *offset = static_cast<unsigned int>(start);
    *length = static_cast<unsigned int>(size);
    return true;
}

// data must hold frames times channels floats. The refusals come before the lock, so a refused
// call leaves the samples untouched. A write shortened to the sound's length still returns true.
bool SoundHandleAPI::SetData(const float* data, UInt32 frames, UInt32 frameOffset)
{
    if (m_Sound == nullptr)
        return false;
    if (m_Mode & FMOD_CREATESTREAM)
    {
        ErrorString("Cannot set data on streamed samples. If the AudioClip was created via AudioClip.Create and no "
                    "PCM read callback was provided, the 'stream' argument must be false. For a disk-based AudioClip "
                    "changing the load type to DecompressOnLoad on the AudioClip will allow modification of the data.",
                    OwnerID());
        return false;
    }
    // GetHandle can give one shareable instance to several users, and a write would change the
    // sound for each of them.
    if (m_Flags & kSoundHandleShareable)
    {
        ErrorString("Cannot set data on shared sample");
        return false;
    }
    int format = 0, channels = 0, bits = 0;
    if (!GetSoundSampleLayout(m_Sound, &format, &channels, &bits))
        return false;
    if (!IsPlainSoundSampleFormat(format) || channels <= 0)
    {
        ErrorString("Cannot set data on compressed samples. Changing the load type to DecompressOnLoad on the "
                    "AudioClip will fix this.");
        return false;
    }
    unsigned int length = 0;
    m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM);
    // Shortened rather than refused: 1200 frames for a sound of 1000 become 1000, with 200
    // reported as discarded.
    if (frames > length)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Data too long to fit the audioclip: %s. %i sample(s) discarded",
                      OwnerName(), static_cast<int>(frames - length));
        WarningString(message);
        frames = length;
    }
    unsigned int offset = 0, bytes = 0;
    if (!SoundFrameRangeBytes(frames, frameOffset, channels, bits, &offset, &bytes))
        return false;
    // FMOD returns a second region when the locked range wraps past the end of the sample buffer.
    // Otherwise ptr2 is null, which WriteSoundSamples skips.
    void *ptr1 = nullptr, *ptr2 = nullptr;
    unsigned int len1 = 0, len2 = 0;
    const FMOD_RESULT result = m_Sound->lock(offset, bytes, &ptr1, &ptr2, &len1, &len2);
    if (result != FMOD_OK)
    {
        LogSoundManagerCallFailure(result, __LINE__, "m_Sound->lock(offset, length, &ptr1, &ptr2, &len1, &len2)");
        return false;
    }
    // The regions never hold more than was asked for, so the input suffices.
    if (static_cast<UInt64>(len1) + len2 > bytes)
    {
        // With 1000 bytes asked for and regions of 800 and 400, the second is cut to 200.
        len2 = len1 >= bytes ? 0 : bytes - len1;
        len1 = len1 >= bytes ? bytes : len1;
    }
    const float* in = data;
    WriteSoundSamples(in, ptr1, len1, bits);
    WriteSoundSamples(in, ptr2, len2, bits);
    SOUND_MANAGER_CHECK(m_Sound->unlock(ptr1, ptr2, len1, len2));
    return true;
}

// data must have room for frames times channels floats. If the request is longer than the sound,
// the part of data beyond the sound's length keeps its old contents and the call still returns
// true.
bool SoundHandleAPI::GetData(float* data, UInt32 frames, UInt32 frameOffset) const
{
    if (m_Sound == nullptr)
        return false;
    if (m_Mode & FMOD_CREATESTREAM)
    {
        ErrorString("Cannot get data from streamed samples. If the AudioClip was created via AudioClip.Create and "
                    "no PCM read callback was provided, the 'stream' argument must be false. For a disk-based "
                    "AudioClip changing the load type to DecompressOnLoad on the AudioClip will allow modification "
                    "of the data.");
        return false;
    }
    int format = 0, channels = 0, bits = 0;
    if (!GetSoundSampleLayout(m_Sound, &format, &channels, &bits))
        return false;
    if (!IsPlainSoundSampleFormat(format) || channels <= 0)
    {
        ErrorString("Cannot get data on compressed samples. Changing the load type to DecompressOnLoad on the "
                    "AudioClip will fix this.");
        return false;
    }
    unsigned int length = 0;
    m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM);
    if (frames > length)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Data longer than the AudioClip: %s. %i sample(s) copied", OwnerName(),
                      static_cast<int>(length));
        WarningString(message);
        frames = length;
    }
    unsigned int offset = 0, bytes = 0;
    if (!SoundFrameRangeBytes(frames, frameOffset, channels, bits, &offset, &bytes))
        return false;
    void *ptr1 = nullptr, *ptr2 = nullptr;
    unsigned int len1 = 0, len2 = 0;
    const FMOD_RESULT result = m_Sound->lock(offset, bytes, &ptr1, &ptr2, &len1, &len2);
    if (result != FMOD_OK)
    {
        LogSoundManagerCallFailure(result, __LINE__, "m_Sound->lock(offset, length, &ptr1, &ptr2, &len1, &len2)");
        return false;
    }
    const UInt64 returned = static_cast<UInt64>(len1) + len2;
    // SetData trims in this case, but here copying more than was asked for would run past the end
    // of data. The lock is still undone before returning.
    if (returned > bytes)
    {
        char message[256];
        std::snprintf(message, sizeof(message), "Array can not hold the number of samples (%d)",
                      static_cast<int>(returned - bytes));
        WarningString(message);
        SOUND_MANAGER_CHECK(m_Sound->unlock(ptr1, ptr2, len1, len2));
        // Nothing was copied, so the caller must not take the buffer as filled.
        return false;
    }
    float* out = data;
    ReadSoundSamples(out, ptr1, len1, bits);
    ReadSoundSamples(out, ptr2, len2, bits);
    SOUND_MANAGER_CHECK(m_Sound->unlock(ptr1, ptr2, len1, len2));
    return true;
}

// ---------------------------------------------------------------------------
// SoundHandle::Instance

SoundHandle::Instance::Instance(UInt32 mode, SoundOwnerClipData* ownerClip)
{
    // FMOD keeps the address of m_UserData, so an instance must stay at one address for as long as
    // its sound exists.
    m_UserData.m_Tag = GetSoundInstanceUserDataTag();
    m_UserData.m_Object = this;
    m_UserData.m_TypeString = kSoundInstanceUserDataString;
    m_Channels.InitializeAsHead();
    m_WaitingChannels.InitializeAsHead();
    // A ring of one, so JoinRing and LeaveRing need no null checks.
    m_SiblingNext = m_SiblingPrev = this;
    m_WeakRecord = RequireAllocation(NewWithLabel<SharedData>(kMemAudio, this), "a sound record");
    m_LoadState = (mode & FMOD_NONBLOCKING) ? kLoadStateOpeningContainer : kLoadStateOpeningSound;
    m_Mode = mode;
    m_OwnerClip = ownerClip;
    if (m_OwnerClip != nullptr)
        m_OwnerClip->Retain();
}

// Voices are stopped while the sound they play still exists, and handles turn null before it is
// released. DropWeakRecord and LeaveRing tolerate a second run after Dispose. When createSound has
// failed, both sound pointers are null and nothing is released.
SoundHandle::Instance::~Instance()
{
    StopChannels();
    DropWeakRecord();
    LeaveRing();
    // A sub-sound goes with its container, so m_Sound is released by itself only when no container
    // is held.
    if (m_FSB != nullptr)
        SOUND_MANAGER_CHECK(m_FSB->release());
    else if (m_Sound != nullptr)
        SOUND_MANAGER_CHECK(m_Sound->release());
    m_FSB = m_Sound = nullptr;
    m_ManagerNode.Unlink();
    // Channels still linked are detached, not deleted; their nodes would otherwise point at a list
    // head that is about to vanish.
    while (m_Channels.next != &m_Channels)
        m_Channels.next->Unlink();
    while (m_WaitingChannels.next != &m_WaitingChannels)
        m_WaitingChannels.next->Unlink();
    if (m_OwnerClip != nullptr)
        m_OwnerClip->Release();
    m_OwnerClip = nullptr;
}

void SoundHandle::Instance::DropWeakRecord()
{
    if (m_WeakRecord == nullptr)
        return;
    // Remaining handles keep the record alive but now read a null target. Clearing m_WeakRecord
    // before Release makes a repeated call return at once.
    m_WeakRecord->m_Object = nullptr;
    SharedData* record = m_WeakRecord;
    m_WeakRecord = nullptr;
    record->Release();
}

// A voice holds a handle to this sound, so destroying one lowers the count and may itself lead to
// DisposeSound. The m_Disposed test there turns a second request into a no-op.
void SoundHandle::Instance::StopChannels()
{
    // Stopping a voice can end it at once, which unlinks it from the list, so
    // walk a snapshot of weak handles.
    dynamic_array<SoundChannel> channels(kMemAudio);
    for (ListNode<SoundChannelInstance>* node = m_Channels.next; node != nullptr && node != &m_Channels;
         node = node->next)
        channels.push_back(SoundChannel(node->owner->GetWeakRecord()));
    for (size_t i = 0; i < channels.size(); ++i)
    {
        SoundChannelInstance* channel = channels[i].GetInstance();
        if (channel == nullptr)
            continue;
        if (channel->m_StopRequested && channel->m_FMODChannel == nullptr)
        {
            // Never started: nothing else will end it.
            SoundChannelInstance::Destroy(channel);
            continue;
        }
        channel->Stop();
        // A voice the kit did not end at once is let go here, so that it
        // cannot call back into this instance.
        if (SoundChannelInstance* left = channels[i].GetInstance())
        {
            if (left->m_FMODChannel == nullptr)
                SoundChannelInstance::Destroy(left);
        }
    }
}

// Inserts other directly after this: in a ring A, B, calling A.JoinRing(C) gives A, C, B. The old
// neighbour's back link is written before m_SiblingNext changes, because it is reached through
// that pointer.
void SoundHandle::Instance::JoinRing(Instance* other)
{
    other->LeaveRing();
    other->m_SiblingNext = m_SiblingNext;
    other->m_SiblingPrev = this;
    m_SiblingNext->m_SiblingPrev = other;
    m_SiblingNext = other;
}

// Closes the gap between the neighbours. In a ring of one both are this instance, so nothing
// changes.
void SoundHandle::Instance::LeaveRing()
{
    m_SiblingPrev->m_SiblingNext = m_SiblingNext;
    m_SiblingNext->m_SiblingPrev = m_SiblingPrev;
    m_SiblingNext = m_SiblingPrev = this;
}

// Ends the use of the sound but not the object: voices are stopped, handles turn null, and the
// manager queues the instance for deletion. The queueing relinks m_ManagerNode, so a caller
// walking an instance list must save the next node first.
void SoundHandle::Instance::Dispose()
{
    StopChannels();
    DropWeakRecord();
    LeaveRing();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    // A count of 1 is the instance's own reference, so no handle is left. Voices hold handles too,
    // which keeps a playing sound from being disposed here.
    if (m_WeakRecord == nullptr || m_WeakRecord->GetRefCount() != 1)
        return;
    // A sound that is still opening stays on its list, where Update goes on polling it.
    if (m_LoadState != kLoadStateLoaded && m_LoadState != kLoadStateFailed)
        return;
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

// A loaded sound gets its voice at once; otherwise the channel is queued and Update binds it
// later. The caller receives the same kind of handle in both cases, and an empty one means the
// request was dropped.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    AssertMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)");
    if (m_LoadState == kLoadStateFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return SoundChannel();
    // This instance already has its one voice, so another is opened for the same resource. The
    // forceNew argument stops GetHandle from returning an existing instance.
    if ((m_Flags & kSoundHandleOneChannelPerInstance) && m_Channels.next != &m_Channels)
    {
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, m_OwnerClip, true);
        Instance* other = fresh.GetInstance();
        if (other == nullptr)
            return SoundChannel();
        JoinRing(other);
        if (other->m_LoadState == kLoadStateFailed)
        {
            other->Dispose();
            return SoundChannel();
        }
        // The caller's handle now names the instance that will carry the voice. This follows the
        // failure check, so a failed open leaves the handle unchanged.
        handle = fresh;
        if (other->m_LoadState == kLoadStateLoaded)
            return other->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(handle, paused);
        if (channel.GetInstance() == nullptr)
            return channel;
        channel.GetInstance()->m_WaitingNode.InsertBefore(other->m_WaitingChannels);
        channel.GetInstance()->m_SoundChannelsNode.InsertBefore(other->m_Channels);
        return channel;
    }
    SoundChannel channel = SoundChannel::Create(handle, paused);
    SoundChannelInstance* instance = channel.GetInstance();
    if (instance == nullptr)
        return channel;
    if (m_LoadState == kLoadStateLoaded)
    {
        // The voice starts paused, so the buffered parameters can be applied before it is heard.
        // The -1 lets FMOD pick the channel.
        FMOD::Channel* voice = nullptr;
        const FMOD_RESULT result = manager->m_System->playSound(-1, m_Sound, true, &voice);
        if (result == FMOD_ERR_CHANNEL_ALLOC)
        {
            WarningString("Ran out of virtual channels. Sound will not be played.", OwnerID());
            SoundChannelInstance::Destroy(instance);
            return SoundChannel();
        }
        if (result == FMOD_ERR_NOTREADY)
        {
            LogSoundWarning("Streaming system overload -- deferring playback. FMOD Error: %s", FMOD_ErrorString(result),
                            OwnerID());
            // The sound is loaded but FMOD is not ready to play it. The channel waits, and
            // Update's walk over m_Live tries it again until it starts or is stopped.
            instance->m_WaitingNode.InsertBefore(m_WaitingChannels);
            instance->m_SoundChannelsNode.InsertBefore(m_Channels);
            return channel;
        }
        if (result != FMOD_OK || voice == nullptr)
        {
            LogSoundError("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result), OwnerID());
            SoundChannelInstance::Destroy(instance);
            return SoundChannel();
        }
        instance->m_SoundChannelsNode.InsertBefore(m_Channels);
        instance->SetFMODChannel(voice);
        return channel;
    }
    // The sound is still opening. The channel joins two lists: m_WaitingChannels until a voice is
    // bound, and m_Channels so that disposal can reach it.
    instance->m_WaitingNode.InsertBefore(m_WaitingChannels);
    instance->m_SoundChannelsNode.InsertBefore(m_Channels);
    return channel;
}

// Moves at most one state per call. A ready container selects its sub-sound in one call, and the
// sub-sound is polled from the next, so that route needs at least two Updates. If FMOD cannot
// answer, the state stays as it is.
void SoundHandle::Instance::UpdateLoadState()
{
    if (m_LoadState == kLoadStateOpeningSound)
    {
        int state = FMOD_OPENSTATE_LOADING;
        if (m_Sound == nullptr || m_Sound->getOpenState(&state, nullptr, nullptr, nullptr) != FMOD_OK)
            return;
        if (state == FMOD_OPENSTATE_READY)
        {
            // createSound attached the user data to the container, so the sub-sound chosen from it
            // needs its own.
            SOUND_MANAGER_CHECK(m_Sound->setUserData(&m_UserData));
            m_LoadState = kLoadStateLoaded;
        }
        else if (state == FMOD_OPENSTATE_ERROR)
            m_LoadState = kLoadStateFailed;
    }
    else if (m_LoadState == kLoadStateOpeningContainer)
    {
        int state = FMOD_OPENSTATE_LOADING;
        if (m_FSB == nullptr || m_FSB->getOpenState(&state, nullptr, nullptr, nullptr) != FMOD_OK)
            return;
        if (state == FMOD_OPENSTATE_READY)
        {
            FMOD::Sound* sub =
                GetSoundManager() != nullptr ? GetSoundManager()->GetSubSound(m_FSB, m_SubSoundIndex) : nullptr;
            if (sub != nullptr)
            {
                m_Sound = sub;
                m_LoadState = kLoadStateOpeningSound;
            }
            else
            {
                // The container is itself the sound. Clearing m_FSB moves ownership to m_Sound,
                // which the destructor then releases. The user data was already attached by
                // createSound.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoadStateLoaded;
            }
        }
        else if (state == FMOD_OPENSTATE_ERROR)
            m_LoadState = kLoadStateFailed;
    }
}

// ---------------------------------------------------------------------------
// SoundManager

SoundManager::SoundManager(FMOD::System* system) : m_System(system)
{
    m_ChannelInstances.InitializeAsHead();
    m_Loading.InitializeAsHead();
    m_Live.InitializeAsHead();
    m_Disposed.InitializeAsHead();
    m_ModifiedClips.InitializeAsHead();
    // A static function that finds the manager through the global pointer; the destructor
    // unregisters the same function.
    GetGlobalCallbacks().exitPlayMode.Register(OnExitPlayModeStatic);
}

// Empties the lists in order: loading sounds get a bounded chance to finish, live ones are
// disposed, and disposed ones are deleted. Two waits are involved, each bounded by
// m_DisposeWaitLimit, so shutdown can take about twice that long.
SoundManager::~SoundManager()
{
    AssertMainThread("SoundManager::~SoundManager()");
    GetGlobalCallbacks().exitPlayMode.Unregister(OnExitPlayModeStatic);
    SoundManager* previous = GetSoundManager();
    // Instances reach their manager through GetSoundManager while they go.
    SetSoundManager(this);
    const double started = SoundManagerWaitClock();
    while (m_Loading.next != &m_Loading && SoundManagerWaitClock() - started < m_DisposeWaitLimit)
    {
        Update();
        m_System->update();
        if (m_Loading.next != &m_Loading)
            Thread::Sleep(0.01);
    }
    // A sound the kit never finished opening is released anyway.
    while (m_Loading.next != &m_Loading)
        DisposeSound(m_Loading.next->owner);
    // Dispose moves the instance to m_Disposed, so the head's next changes on each pass and the
    // loop ends.
    while (m_Live.next != &m_Live)
        m_Live.next->owner->Dispose();
    WaitForDisposedSounds(m_DisposeWaitLimit);
    while (m_Disposed.next != &m_Disposed)
        DestroyInstance(m_Disposed.next->owner);
    // A channel without a voice gets no end call from the kit and nothing
    // else frees it: it goes with its manager. One with a voice is ended by
    // the kit.
    while (m_ChannelInstances.next != &m_ChannelInstances)
    {
        SoundChannelInstance* channel = m_ChannelInstances.next->owner;
        if (channel->m_FMODChannel == nullptr && !channel->m_WaitingNode.IsLinked())
            SoundChannelInstance::Destroy(channel);
        else
            m_ChannelInstances.next->Unlink();
    }
    // The nodes belong to the clips, so they are unlinked here and not deleted.
    while (m_ModifiedClips.next != &m_ModifiedClips)
        m_ModifiedClips.next->Unlink();
    // The global must not keep pointing at a destroyed manager, so it goes back to the previous
    // one or to null.
    SetSoundManager(previous == this ? nullptr : previous);
}

void SoundManager::OnExitPlayModeStatic()
{
    if (SoundManager* manager = GetSoundManager())
        manager->OnExitPlayMode();
}

// Returns a new instance in no manager list yet, with the sound in m_FSB; the caller decides
// whether it is a container. On failure *out is null and the instance is already deleted. A
// caller's info is modified: userdata is set and the type hint may be reset.
FMOD_RESULT SoundManager::CreateInstanceSound(SoundHandle::Instance** out, const char* name, UInt32 mode,
                                              SoundOwnerClipData* ownerClip, UInt64 length, UInt64 fileOffset,
                                              FMOD_CREATESOUNDEXINFO* info)
{
    if (out == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *out = nullptr;
    FMOD_CREATESOUNDEXINFO record;
    if (info == nullptr)
    {
        // The kit's offsets are 32-bit: a range beyond them cannot be opened.
        if (length > 0xFFFFFFFFull || fileOffset > 0xFFFFFFFFull)
        {
            LogSoundError("Error: Cannot create FMOD::Sound instance for resource %s, (resource range too large)",
                          name != nullptr ? name : "", InstanceID());
            return FMOD_ERR_INVALID_PARAM;
        }
        std::memset(&record, 0, sizeof(record));
        record.cbsize = sizeof(record);
        record.length = static_cast<unsigned int>(length);
        record.fileoffset = static_cast<unsigned int>(fileOffset);
        // A blocking open suggests the sample bank type. If the data is something else, FMOD
        // answers with a format error and the retry below lets it detect the type.
        if (!(mode & FMOD_NONBLOCKING))
            record.suggestedsoundtype = FMOD_SOUND_TYPE_SAMPLEBANK;
        info = &record;
    }
    SoundHandle::Instance* instance = NewWithLabel<SoundHandle::Instance>(kMemAudio, mode, ownerClip);
    // Out of memory (the allocator reported it): no sound.
    if (instance == nullptr)
        return FMOD_ERR_MEMORY;
    // Set before createSound, because FMOD can call back while it is still opening the sound.
    info->userdata = &instance->m_UserData;
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = m_System->createSound(name, mode, info, &sound);
    if (result == FMOD_ERR_FORMAT)
    {
        info->suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
        result = m_System->createSound(name, mode, info, &sound);
    }
    if (result != FMOD_OK)
    {
        char message[1024];
        std::snprintf(message, sizeof(message), "Error: Cannot create FMOD::Sound instance for resource %s, (%s)",
                      name != nullptr ? name : "", FMOD_ErrorString(result));
        ErrorString(message);
        DeleteWithLabel(instance, kMemAudio);
        return result;
    }
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    *out = instance;
    return FMOD_OK;
}

// Null is an ordinary answer that makes callers play the container itself. It covers a container
// without sub-sounds, an index FMOD rejects and a failed count.
FMOD::Sound* SoundManager::GetSubSound(FMOD::Sound* container, int index)
{
    int count = 0;
    const FMOD_RESULT result = container->getNumSubSounds(&count);
    if (result != FMOD_OK)
    {
        LogSoundManagerCallFailure(result, __LINE__, "fsb->getNumSubSounds(&numSubSounds)");
        return nullptr;
    }
    if (count < 1)
        return nullptr;
    FMOD::Sound* sub = nullptr;
    if (container->getSubSound(index, &sub) != FMOD_OK)
        return nullptr;
    return sub;
}

// A live instance is reused if it is shareable and its resource, sub-sound index and mode are the
// same. ownerClip is not compared, so a reused instance keeps reporting the clip it was opened
// for. Sounds still in m_Loading are not searched.
SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, UInt32 mode, UInt32 flags,
                                    SoundOwnerClipData* ownerClip, bool forceNew)
{
    AssertMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, "
                     "SampleClip *, bool)");
    if (!forceNew)
    {
        for (ListNode<SoundHandle::Instance>* node = m_Live.next; node != &m_Live; node = node->next)
        {
            SoundHandle::Instance* instance = node->owner;
            if (instance->m_Resource == resource && instance->m_SubSoundIndex == subSoundIndex &&
                instance->m_Mode == mode && (instance->m_Flags & kSoundHandleShareable) &&
                instance->m_WeakRecord != nullptr)
                return SoundHandle(instance->m_WeakRecord);
        }
    }
    SoundHandle::Instance* instance = nullptr;
    if (CreateInstanceSound(&instance, resource.m_Source.c_str(), mode, ownerClip, resource.m_Size, resource.m_Offset,
                            nullptr) != FMOD_OK)
        return SoundHandle();
    return IntegrateFMODSound(instance, resource, flags, subSoundIndex, SoundHandleAPI::kLoadStateOpeningContainer);
}

// Settles the state of a new instance, records what later lookups compare and links it into a
// list. A blocking open is resolved here and can play at once; a non-blocking one goes to
// m_Loading for Update to follow.
SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                             UInt32 flags, int subSoundIndex, SoundHandleAPI::LoadState state)
{
    if (instance == nullptr)
        return SoundHandle();
    instance->m_SubSoundIndex = subSoundIndex;
    if (state == SoundHandleAPI::kLoadStateOpeningContainer && !(instance->m_Mode & FMOD_NONBLOCKING) &&
        instance->m_FSB != nullptr)
    {
        FMOD::Sound* sub = GetSubSound(instance->m_FSB, subSoundIndex);
        if (sub != nullptr)
            instance->m_Sound = sub;
        else
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandleAPI::kLoadStateLoaded;
    }
    instance->m_Flags = flags;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    if (instance->m_Sound != nullptr)
        SOUND_MANAGER_CHECK(instance->m_Sound->setUserData(&instance->m_UserData));
    if (state == SoundHandleAPI::kLoadStateLoaded)
        instance->m_ManagerNode.InsertBefore(m_Live);
    else
        instance->m_ManagerNode.InsertBefore(m_Loading);
    FMOD::Sound* any = instance->m_Sound != nullptr ? instance->m_Sound : instance->m_FSB;
    SoundOwnerClip* clip = instance->GetOwnerClip();
    if (any != nullptr && clip != nullptr && clip->GetSoundOwnerCompressionFormat() == 7)
    {
        // Skip the decoder's priming samples when looping.
        const UInt32 start = 2112;
        // The end is shifted by the same amount as the start, so a clip of 44100 samples loops
        // from 2112 to 46212.
        SOUND_MANAGER_CHECK(
            any->setLoopPoints(start, FMOD_TIMEUNIT_PCM, start + clip->GetSoundOwnerSampleCount(), FMOD_TIMEUNIT_PCM));
    }
    return SoundHandle(instance->m_WeakRecord);
}

// Wraps a sound that was created but not yet integrated. If a loaded live instance already has the
// same FMOD sound, a handle to that one is returned; otherwise the sound takes the container
// route, where sub-sounds are looked for.
SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, UInt32 flags,
                                                 SoundOwnerClipData* ownerClip)
{
    if (instance == nullptr)
        return SoundHandle();
    FMOD::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (sound == nullptr)
        return SoundHandle();
    for (ListNode<SoundHandle::Instance>* node = m_Live.next; node != &m_Live; node = node->next)
    {
        SoundHandle::Instance* live = node->owner;
        if (live != instance && live->m_LoadState == SoundHandleAPI::kLoadStateLoaded && live->m_Sound == sound &&
            live->m_WeakRecord != nullptr)
            return SoundHandle(live->m_WeakRecord);
    }
    (void)ownerClip;
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandleAPI::kLoadStateOpeningContainer);
}

// Skips the search for sub-sounds: the created sound moves from m_FSB to m_Sound and is integrated
// as loaded. On failure out is emptied, so it does not go on naming an earlier sound.
FMOD_RESULT SoundManager::CreateSoundInternal(const char* nameOrData, UInt32 mode, FMOD_CREATESOUNDEXINFO* info,
                                              SoundHandle& out, UInt32 flags, SoundOwnerClipData* ownerClip)
{
    SoundHandle::Instance* instance = nullptr;
    const FMOD_RESULT result = CreateInstanceSound(&instance, nameOrData, mode, ownerClip, 0, 0, info);
    if (result != FMOD_OK)
    {
        out.Release();
        return result;
    }
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    out = IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandleAPI::kLoadStateLoaded);
    return FMOD_OK;
}

// Queues the instance for deletion; the flag makes repeated calls do nothing. Voices and handles
// are not touched here, as Dispose or the destructor deals with them.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance == nullptr || instance->m_Disposed)
        return;
    instance->m_ManagerNode.InsertBefore(m_Disposed);
    instance->m_Disposed = true;
}

// The destructor unlinks the instance from its manager list, and loops that keep destroying the
// first entry need that to end.
void SoundManager::DestroyInstance(SoundHandle::Instance* instance)
{
    AssertMainThread("void SoundManager::DestroyInstance(SoundHandle::Instance *)");
    DeleteWithLabel(instance, kMemAudio);
}

// On return m_Disposed is empty: either Update deleted the sounds as they settled, or the limit
// passed and the rest were deleted. The limit is tested after Update, so even a limit of 0 gives
// one polling pass.
void SoundManager::WaitForDisposedSounds(double limitSeconds)
{
    const double started = SoundManagerWaitClock();
    while (m_Disposed.next != &m_Disposed)
    {
        Update();
        m_System->update();
        if (m_Disposed.next == &m_Disposed)
            break;
        if (SoundManagerWaitClock() - started >= limitSeconds)
        {
            // A sound that never finishes opening (a stalled download) must
            // not hold the main thread: release it as it stands.
            while (m_Disposed.next != &m_Disposed)
                DestroyInstance(m_Disposed.next->owner);
            break;
        }
        Thread::Sleep(0.01);
    }
}

void SoundManager::FlushDisposedSounds()
{
    WaitForDisposedSounds(m_DisposeWaitLimit);
}

void SoundManager::UpdateChannels()
{
    // A channel's update never destroys it, so the plain walk is safe.
    for (ListNode<SoundChannelInstance>* node = m_ChannelInstances.next; node != &m_ChannelInstances;)
    {
        ListNode<SoundChannelInstance>* next = node->next;
        node->owner->Update();
        node = next;
    }
}

// Makes one attempt to give a queued channel its voice. On success the channel leaves the queue;
// on any failure it stays there, and Update's walk over m_Live tries it again.
FMOD_RESULT SoundManager::StartWaitingChannel(SoundHandle::Instance* instance, SoundChannelInstance* channel)
{
    FMOD::Channel* voice = nullptr;
    const FMOD_RESULT result = m_System->playSound(-1, instance->m_Sound, true, &voice);
    if (result == FMOD_OK && voice != nullptr)
    {
        channel->m_WaitingNode.Unlink();
        channel->SetFMODChannel(voice);
        return FMOD_OK;
    }
    if (result == FMOD_ERR_CHANNEL_ALLOC)
        WarningString("Ran out of virtual channels. Sound will not be played.", instance->OwnerID());
    else if (result == FMOD_ERR_NOTREADY)
        LogSoundWarning("Streaming system overload -- deferring playback. FMOD Error: %s", FMOD_ErrorString(result),
                        instance->OwnerID());
    else
        LogSoundError("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result != FMOD_OK ? result : 36),
                      instance->OwnerID());
    // Update takes FMOD_OK to mean that a voice started, so a success without a voice is turned
    // into an error.
    return result != FMOD_OK ? result : FMOD_ERR_INVALID_HANDLE;
}

// The order matters: a sound that fails in the loading walk is disposed there and deleted by the
// disposed walk of the same call, and a voice deferred there is tried again in the live walk.
// Loops save the next node first, because their bodies can relink or delete the current one.
void SoundManager::Update()
{
    AssertMainThread("void SoundManager::Update()");
    UpdateChannels();
    for (ListNode<SoundHandle::Instance>* node = m_Loading.next; node != &m_Loading;)
    {
        ListNode<SoundHandle::Instance>* next = node->next;
        SoundHandle::Instance* instance = node->owner;
        ++instance->m_UpdateCount;
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandleAPI::kLoadStateLoaded)
        {
            // Separates a sound that no channel waited for, which goes to m_Live, from one whose
            // waiting channels were all stopped. With two waiting and both stopped it is disposed;
            // if one of them starts, it goes live.
            bool hadWaiting = instance->m_WaitingChannels.next != &instance->m_WaitingChannels;
            bool started = false;
            bool failed = false;
            for (ListNode<SoundChannelInstance>* wait = instance->m_WaitingChannels.next;
                 wait != &instance->m_WaitingChannels;)
            {
                ListNode<SoundChannelInstance>* waitNext = wait->next;
                SoundChannelInstance* channel = wait->owner;
                if (channel->m_StopRequested)
                    wait->Unlink();
                else if (StartWaitingChannel(instance, channel) == FMOD_OK)
                    started = true;
                else
                    failed = true;
                wait = waitNext;
            }
            // A failed start also keeps the sound, because its channel is still queued for another
            // attempt.
            if (hadWaiting && !started && !failed)
                instance->Dispose();
            else
                instance->m_ManagerNode.InsertBefore(m_Live);
        }
        else if (instance->m_LoadState == SoundHandleAPI::kLoadStateFailed)
            instance->Dispose();
        node = next;
    }
    // Loaded instances whose voices the kit deferred get them started here.
    for (ListNode<SoundHandle::Instance>* node = m_Live.next; node != &m_Live;)
    {
        ListNode<SoundHandle::Instance>* next = node->next;
        SoundHandle::Instance* instance = node->owner;
        for (ListNode<SoundChannelInstance>* wait = instance->m_WaitingChannels.next;
             wait != &instance->m_WaitingChannels;)
        {
            ListNode<SoundChannelInstance>* waitNext = wait->next;
            if (wait->owner->m_StopRequested)
                wait->Unlink();
            else
                StartWaitingChannel(instance, wait->owner);
            wait = waitNext;
        }
        node = next;
    }
    int walked = 0, stillLoading = 0;
    for (ListNode<SoundHandle::Instance>* node = m_Disposed.next; node != &m_Disposed;)
    {
        ListNode<SoundHandle::Instance>* next = node->next;
        SoundHandle::Instance* instance = node->owner;
        ++walked;
        // Releasing a sound that FMOD is still opening can block until the open ends, so such
        // instances are polled and kept. One disposed as a container with sub-sounds can become
        // opening-sound in one Update, loaded in the next, and be deleted in the third.
        if (instance->m_LoadState == SoundHandleAPI::kLoadStateLoaded ||
            instance->m_LoadState == SoundHandleAPI::kLoadStateFailed ||
            instance->m_LoadState == SoundHandleAPI::kLoadStateNone)
            DestroyInstance(instance);
        else
        {
            instance->UpdateLoadState();
            ++stillLoading;
        }
        node = next;
    }
    int loading = 0, live = 0;
    for (ListNode<SoundHandle::Instance>* node = m_Loading.next; node != &m_Loading; node = node->next)
        ++loading;
    for (ListNode<SoundHandle::Instance>* node = m_Live.next; node != &m_Live; node = node->next)
        ++live;
    // Taken after the moves above. The third value counts the disposed instances visited in this
    // pass, including those just deleted; the fourth counts those that were still opening.
    m_Stats[0] = loading;
    m_Stats[1] = live;
    m_Stats[2] = walked;
    m_Stats[3] = stillLoading;
}

void SoundManager::RegisterModifiedClip(ListNode<SoundOwnerClip>& clipNode)
{
    clipNode.InsertBefore(m_ModifiedClips);
}

void SoundManager::UnloadClip(SoundOwnerClip* clip, const StreamedResource& resource,
                              ListNode<SoundOwnerClip>& clipNode)
{
    ListNode<SoundHandle::Instance>* lists[2] = {&m_Loading, &m_Live};
    for (ListNode<SoundHandle::Instance>* head : lists)
    {
        for (ListNode<SoundHandle::Instance>* node = head->next; node != head;)
        {
            // Dispose moves this node to m_Disposed, so reading node->next afterwards would
            // continue in the wrong list.
            ListNode<SoundHandle::Instance>* next = node->next;
            SoundHandle::Instance* instance = node->owner;
            SoundOwnerClip* owner = instance->GetOwnerClip();
            const bool ownedByClip = owner != nullptr && owner == clip;
            // A sound without an owner record cannot be matched by clip, so its resource is
            // compared instead. A sound that has a different clip as owner is left alone, even if
            // it uses the same resource.
            const bool sameResource =
                instance->m_OwnerClip == nullptr && !resource.m_Source.empty() && instance->m_Resource == resource;
            if (ownedByClip || sameResource)
                instance->Dispose();
            node = next;
        }
    }
    // Waits until the disposed sounds are deleted, so none of those found above still exists when
    // this returns.
    FlushDisposedSounds();
    clipNode.Unlink();
}

// Handles each registered clip by its settings: one that does not preload is unloaded, a
// persistent one that preloads is reloaded from its file, and a preloading clip that is not
// persistent is left as it is.
void SoundManager::OnExitPlayMode()
{
    while (m_ModifiedClips.next != &m_ModifiedClips)
    {
        ListNode<SoundOwnerClip>* node = m_ModifiedClips.next;
        SoundOwnerClip* clip = node->owner;
        // Unlinked before the clip is called, so the node is not needed afterwards.
        node->Unlink();
        if (clip == nullptr)
            continue;
        if (clip->GetSoundOwnerPreloadsAudioData())
        {
            if (clip->IsSoundOwnerPersistent())
                clip->ReloadFromFile();
        }
        else
            clip->UnloadAudioData();
    }
}
