// Clips that do not come from a resource: filled by a script's reader
// callback, read out of a download, or adopting a recording.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IWWWStream.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace
{
// The two clip modes differ only in the bits 0x80 (stream) and 0x100 (sample). In kTrackerTypes
// the position of a set bit is the sound type's number.
enum
{
    kScriptClipStreamMode = 0x4D2, // user-filled, stream, software, 3D, loop normal
    kScriptClipSampleMode = 0x552, // user-filled, sample, software, 3D, loop normal
    kTrackerTypes = (1 << 10) | (1 << 12) | (1 << 17) | (1 << 21),
};

bool IsTrackerAudioType(int type)
{
    // The range test comes first because shifting a 32-bit value by a negative amount or by 32 and
    // more is undefined. Type 12 finds its bit set and gives true; type 14 finds 0 and gives
    // false.
    return type >= 0 && type < 32 && ((kTrackerTypes >> type) & 1) != 0;
}

// The clip whose script sound the kit calls back for; null when the user
// data is not a sound instance of an extension clip.
AudioClip* AudioClipOfScriptSound(FMOD::Sound* sound)
{
    if (sound == nullptr)
        return nullptr;
    // The kit hands back an untyped pointer, so the tag has to match before m_Object may be cast
    // to a sound instance.
    SoundUserDataGeneric* userData = nullptr;
    if (sound->getUserData(reinterpret_cast<void**>(&userData)) != FMOD_OK || userData == nullptr ||
        userData->m_Tag != GetSoundInstanceUserDataTag() || userData->m_Object == nullptr)
        return nullptr;
    SoundHandle::Instance* instance = static_cast<SoundHandle::Instance*>(userData->m_Object);
    // The dynamic_cast gives null when the owner is some other kind of clip, and callers treat
    // that as no clip.
    return dynamic_cast<AudioClip*>(instance->GetOwnerClip());
}

// Kit threads call scripts attached to the clip's domain; a thread that was
// attached already stays so.
struct ScriptClipThreadScope
{
    // The tests run left to right: a thread already attached, or a null domain, never reaches
    // AttachScriptingThread. The flag is true only if this scope did the attaching, so the
    // destructor undoes nothing else.
    explicit ScriptClipThreadScope(ro2ded::Domain* domain)
        : attached(!IsScriptingThreadAttached() && domain != nullptr && AttachScriptingThread(domain))
    {
    }
    ~ScriptClipThreadScope()
    {
        if (attached)
            DetachScriptingThread();
    }
    bool attached;
};

void LogNonLegacyClipCall(const char* signature)
{
    char message[512];
    std::snprintf(message, sizeof(message), "Trying to call %s on non-legacy AudioClip!", signature);
    ErrorString(message);
}
} // namespace

// Creating the record changes how the whole clip behaves: queries go to the live sound,
// GetScriptLoadState goes through ReadyToPlay, and CreateExtensionSound looks for a download or
// script source first. Call it only for clips meant to work that way.
AudioClip::ExtensionData& AudioClip::EnsureExtensionData()
{
    if (m_ExtensionData == nullptr)
        m_ExtensionData = RequireAllocation(NewWithLabel<ExtensionData>(kMemAudio), "extension data");
    return *m_ExtensionData;
}

// Returns false only when audio is disabled. If the kit refuses the sound the result is still
// true, with m_Sound invalid, so callers must not take true as proof of a playable clip.
bool AudioClip::InitScriptPCM(const char* name, int frames, int channels, int frequency, bool stream)
{
    if (IsAudioDisabled())
        return false;
    ExtensionData& extension = EnsureExtensionData();
    Reset();
    ReleaseSound();
    m_Frequency = frequency;
    m_Channels = channels;
    m_BitsPerSample = 32;
    extension.scriptCreated = true;
    extension.length = frames;
    extension.stream = stream;
    extension.sampleFormat = FMOD_SOUND_FORMAT_PCMFLOAT;
    SetName(name);
    // Must come before the sound is made: the kit may ask for samples while it creates the sound,
    // and ScriptPCMReadCallback calls the script only when hasScriptCallbacks is already set. The
    // name is set earlier because CreateExtensionSound passes it on.
    BindScriptCallbacks();
    m_Sound = CreateExtensionSound();
    if (m_Sound.IsValid())
        extension.soundPending = 0;
    return true;
}

// Takes over the download only once each check has passed. On false extension.download has not
// been set, so deleting the clip leaves the stream with the caller. A null download returns true
// and leaves a clip with an empty extension record.
bool AudioClip::InitDownloadStream(IWWWStream* download, const char* url, bool stream, bool compressed, int audioType)
{
    ExtensionData& extension = EnsureExtensionData();
    if (download == nullptr)
        return true;
    const int type = audioType != 0 ? audioType : GetAudioTypeFromExtension(url);
    if (type == 0)
    {
        char message[1024];
        std::snprintf(message, sizeof(message),
                      "Unable to determine the audio type from the URL (%s) . Please specify the type.",
                      url != nullptr ? url : "");
        ErrorString(message, GetInstanceID());
        return false;
    }
    // Only streaming is refused for tracker types; the same file is accepted when it is to be
    // downloaded whole.
    if (stream && IsTrackerAudioType(type))
    {
        ErrorString("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                    "before they can play.",
                    GetInstanceID());
        return false;
    }
    extension.suggestedType = type;
    extension.download = download;
    extension.hasDownload = true;
    extension.downloadStream = stream;
    extension.downloadCompressed = compressed;
    // The result is ignored on purpose: usually too little has arrived yet, and ReadyToPlay tries
    // again later.
    ReloadSound();
    return true;
}

// Chooses the sound's source in a fixed order: no extension record means the resource, then a
// download, then the script's reader, and otherwise the resource again. An empty handle means no
// sound now, and callers store the result in m_Sound, so they must check IsValid.
SoundHandle AudioClip::CreateExtensionSound()
{
    if (IsAudioDisabled())
        return SoundHandle();
    ExtensionData* extension = m_ExtensionData;
    if (extension == nullptr)
    {
        AcquireSound();
        return m_Sound;
    }
    if (extension->download != nullptr)
    {
        // A download that is neither streamed nor finished gets its sound
        // later, through ReadyToPlay.
        if (!extension->downloadStream && !extension->download->IsDone())
            return SoundHandle();
        AudioManager* manager = GetAudioManagerPtr();
        SoundHandle::Instance* instance =
            manager != nullptr
                ? manager->CreateDownloadSound(extension->download, extension->suggestedType, extension->sampleFormat,
                                               m_Frequency, m_Channels, extension->downloadStream,
                                               extension->downloadCompressed, this)
                : nullptr;
        if (instance == nullptr)
            return SoundHandle();
        m_Sound = GetSoundManager()->GetHandleFromFMODSound(instance, 0, m_ClipRecord);
        GetSoundManager()->Update();
        return m_Sound;
    }
    if (extension->scriptCreated)
    {
        // Script values: the byte length is formed in 64 bits and must fit
        // the kit's 32-bit length.
        const UInt64 length = static_cast<UInt64>(m_Channels > 0 ? m_Channels : 0) * 4u *
                              static_cast<UInt64>(extension->length > 0 ? extension->length : 0);
        // Two channels of 44100 frames need 2 * 4 * 44100 = 352800 bytes and pass. Two channels of
        // 600000000 frames need 4800000000, more than 32 bits hold, and are refused; without the
        // test the cast below would cut the length short. Negative counts were turned into 0
        // before the product, and even the largest int values do not overflow it.
        if (m_Channels <= 0 || m_Frequency <= 0 || extension->length <= 0 || length > 0xFFFFFFFFull)
        {
            // Logged in the same way as a refusal by the kit, though the kit is not called with
            // these values.
            AudioManager::LogKitCallFailure(FMOD_ERR_INVALID_PARAM, "Runtime/Audio/AudioClip", __LINE__,
                                            "GetSoundManager()->CreateSoundInternal(GetName(), mode, &exinfo, m_Sound, "
                                            "0, this)");
            return SoundHandle();
        }
        FMOD_CREATESOUNDEXINFO exinfo;
        // Fields not set below must be zero for the kit to use its defaults, and cbsize tells it
        // which size of structure it was given.
        std::memset(&exinfo, 0, sizeof(exinfo));
        exinfo.cbsize = sizeof(exinfo);
        exinfo.length = static_cast<unsigned int>(length);
        exinfo.numchannels = m_Channels;
        exinfo.defaultfrequency = m_Frequency;
        exinfo.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        exinfo.suggestedsoundtype = extension->suggestedType;
        exinfo.pcmreadcallback = ScriptPCMReadCallback;
        exinfo.pcmsetposcallback = ScriptPCMSetPositionCallback;
        const UInt32 mode = extension->stream ? kScriptClipStreamMode : kScriptClipSampleMode;
        const FMOD_RESULT result =
            GetSoundManager()->CreateSoundInternal(GetName(), mode, &exinfo, m_Sound, 0, m_ClipRecord);
        if (result != FMOD_OK)
            AudioManager::LogKitCallFailure(
                result, "Runtime/Audio/AudioClip", __LINE__,
                "GetSoundManager()->CreateSoundInternal(GetName(), mode, &exinfo, m_Sound, 0, this)");
        return m_Sound;
    }
    // An extension record with neither a download nor a script source ends here, such as one made
    // by SetRecordSound whose clip is reloaded.
    AcquireSound();
    return m_Sound;
}

// This is more than a query: for a download clip whose sound is still pending, each call releases
// the sound and tries to make it again.
bool AudioClip::ReadyToPlay()
{
    if (IsAudioDisabled())
        return false;
    if (m_ExtensionData == nullptr)
        return m_Sound.IsValid() && m_Sound->GetLoadState() == SoundHandleAPI::kLoadStateLoaded;
    ExtensionData& extension = *m_ExtensionData;
    // Script-made and recorded clips count as ready at once. A download clip that is not streamed
    // is polled: while data is missing ReloadSound fails, soundPending stays 3 and the answer is
    // false; once the download is done the sound is made, soundPending becomes 0, and later calls
    // return here without reloading.
    if (!extension.hasDownload || extension.scriptCreated || extension.soundPending == 0)
        return true;
    if (ReloadSound())
    {
        extension.soundPending = 0;
        return true;
    }
    extension.soundPending = 3;
    return false;
}

int AudioClip::GetScriptLoadState()
{
    // Extension clips report only 2 or 0, never loading or failed. Asking for the state can itself
    // create the sound, since it goes through ReadyToPlay.
    if (m_ExtensionData != nullptr)
        return ReadyToPlay() ? 2 : 0;
    switch (GetLoadState())
    {
    case SoundHandleAPI::kLoadStateOpeningContainer:
    case SoundHandleAPI::kLoadStateOpeningSound:
        return 1;
    case SoundHandleAPI::kLoadStateLoaded:
        return 2;
    case SoundHandleAPI::kLoadStateFailed:
        return 3;
    default:
        return 0;
    }
}

// Records what the kit's threads will need later: the domain to attach to, and whether a managed
// object exists to call. Run it before making a sound that uses the callbacks; a managed object
// created afterwards is not noticed until the next call.
void AudioClip::BindScriptCallbacks()
{
    ExtensionData& extension = EnsureExtensionData();
    extension.scriptingDomain = GetScriptingDomain();
    // The invokers are the managed clip's methods of the audio class cache,
    // built here on the main thread before the mixer thread reads it; without
    // a managed object there is nothing to call.
    extension.hasScriptCallbacks = GetCachedScriptingObject() != nullptr;
    if (extension.hasScriptCallbacks)
        GetAudioScriptingClasses();
}

// Fills the kit's buffer by letting the script write a pooled managed array and copying that out.
// A sound with no extension clip behind it ends with an end-of-file error; a clip that merely has
// nothing to call returns FMOD_OK.
FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD::Sound* sound, void* data, unsigned int dataLength)
{
    AudioClip* clip = AudioClipOfScriptSound(sound);
    if (clip == nullptr)
        return FMOD_ERR_FILE_EOF;
    if (clip->m_ExtensionData == nullptr)
    {
        LogNonLegacyClipCall("static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, unsigned int)");
        return FMOD_ERR_FILE_EOF;
    }
    if (!clip->m_ExtensionData->hasScriptCallbacks || data == nullptr)
        return FMOD_OK;
    // Declared before the lock and the invocation so that it is destroyed after them: the thread
    // stays attached until the managed call is over and the lock is released.
    ScriptClipThreadScope scope(clip->m_ExtensionData->scriptingDomain);
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return FMOD_OK;
    AudioScriptBuffers* buffers = manager->GetScriptBuffers();
    // The reader array is shared by clips, so the lock is held from fetching it until its samples
    // are copied out, which includes the script's own run time.
    ScopedMutexLock lock(buffers->m_PCMReaderLock);
    // The kit counts bytes and the script counts floats over all channels: 4096 bytes are 1024
    // elements, or 512 stereo frames.
    const int elements = static_cast<int>(dataLength / 4);
    ScriptingArrayPtr array = buffers->GetPCMReaderArray(elements);
    if (array == nullptr)
        return FMOD_OK;
    // The pooled array still holds the last fill: a clip without a callback
    // (or whose callback fills nothing) would play those samples again.
    std::memset(ScriptingArrayElements<float>(array), 0, static_cast<size_t>(GetScriptingArrayLength(array)) * 4);
    ManagedInvocation invocation;
    invocation.InitWithTarget(GetScriptingWrapper(clip), GetAudioScriptingClasses().invokePCMReaderCallback_Internal);
    if (invocation.method.IsNull())
        return FMOD_OK;
    invocation.AddArray(array);
    invocation.contextInstanceID = clip->GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    // Samples are copied only if the script did not throw and the array holds at least the
    // requested elements; a shorter one would be read past its end.
    if (exception == nullptr && GetScriptingArrayLength(array) >= elements)
        std::memcpy(data, ScriptingArrayElements<float>(array), static_cast<size_t>(elements) * 4);
    return FMOD_OK;
}

// Tells the script that the kit moved the read position. No reader lock is taken, since the pooled
// array is not used here. The time unit is ignored and the position passed on as it came.
FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD::Sound* sound, int, unsigned int position, int)
{
    AudioClip* clip = AudioClipOfScriptSound(sound);
    if (clip == nullptr)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    if (clip->m_ExtensionData == nullptr)
    {
        LogNonLegacyClipCall("static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, int, unsigned "
                             "int, FMOD_TIMEUNIT)");
        return FMOD_ERR_FILE_COULDNOTSEEK;
    }
    if (!clip->m_ExtensionData->hasScriptCallbacks)
        return FMOD_OK;
    ScriptClipThreadScope scope(clip->m_ExtensionData->scriptingDomain);
    ManagedInvocation invocation;
    invocation.InitWithTarget(GetScriptingWrapper(clip),
                              GetAudioScriptingClasses().invokePCMSetPositionCallback_Internal);
    if (invocation.method.IsNull())
        return FMOD_OK;
    invocation.AddInt(static_cast<SInt32>(position));
    invocation.contextInstanceID = clip->GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    // The exception is received but not examined: the kit is told the seek succeeded even if the
    // script threw.
    invocation.Invoke(&exception);
    return FMOD_OK;
}

// Makes a kit sound from the bytes a download holds so far. Null covers both not ready and
// refused; only a refusal by the kit updates the manager's last error, while the early returns
// leave the previous one standing.
SoundHandle::Instance* AudioManager::CreateDownloadSound(IWWWStream* download, int type, int format, int frequency,
                                                         int channels, bool stream, bool compressed, AudioClip* clip)
{
    if (m_FMODSystem == nullptr || download == nullptr || GetSoundManager() == nullptr)
        return nullptr;
    // The kit stand-in decodes a sound whole when it is made, so the bytes
    // that arrived so far are handed over in memory; nothing arrived yet is
    // "not ready".
    download->LockPartialData();
    const UInt8* bytes = download->GetPartialData();
    // The size must also fit the kit's 32-bit length field. This exit has to unlock as well,
    // because the partial data is already locked.
    const size_t size = download->GetPartialSize();
    if (bytes == nullptr || size == 0 || size > 0xFFFFFFFFu)
    {
        download->UnlockPartialData();
        return nullptr;
    }
    FMOD_CREATESOUNDEXINFO exinfo;
    std::memset(&exinfo, 0, sizeof(exinfo));
    exinfo.cbsize = sizeof(exinfo);
    exinfo.length = static_cast<unsigned int>(size);
    // Format, channels and frequency matter above all for raw data, which has no header from which
    // the kit could learn them.
    exinfo.format = format;
    exinfo.decodebuffersize = 16384;
    exinfo.suggestedsoundtype = type;
    exinfo.numchannels = channels;
    exinfo.defaultfrequency = frequency;
    UInt32 mode = type == FMOD_SOUND_TYPE_MPEG ? 0x8051u : 0x2000051u;
    // Streaming wins over compression: with both set, only FMOD_CREATESTREAM is added.
    mode |= stream ? FMOD_CREATESTREAM : (compressed ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESAMPLE);
    // Type 16 is raw sample data.
    if (type == 16)
        mode |= FMOD_OPENRAW;
    // With this flag the kit takes the name argument as the address of the data and exinfo.length
    // as its size, hence the cast of bytes to a character pointer below.
    mode |= FMOD_OPENMEMORY;
    SoundHandle::Instance* instance = nullptr;
    const FMOD_RESULT result =
        GetSoundManager()->CreateInstanceSound(&instance, reinterpret_cast<const char*>(bytes), mode,
                                               clip != nullptr ? clip->GetSoundOwnerRecord() : nullptr, 0, 0, &exinfo);
    // Unlocked only after the kit call, so the bytes stay in place while the sound is made from
    // them.
    download->UnlockPartialData();
    if (result != FMOD_OK)
    {
        m_LastErrorString = FMOD_ErrorString(result);
        m_LastFMODErrorResult = result;
        return nullptr;
    }
    return instance;
}

// On success the returned clip owns the stream; on null, whether audio is disabled or the type was
// refused, the caller still does.
Object* AudioModule::CreateAudioClipFromWWW(IWWWStream* stream, const char* url, bool streamed, bool compressed,
                                            int audioType)
{
    if (SampleClip::IsAudioDisabled())
        return nullptr;
    AudioClip* clip =
        static_cast<AudioClip*>(Object::CreateByType(AudioClip::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    clip->Reset();
    clip->AwakeAfterLoad(kDefaultAwakeFromLoad);
    if (!clip->InitDownloadStream(stream, url, streamed, compressed, audioType))
    {
        // The caller keeps its stream when no clip is made.
        Object::Delete(clip);
        return nullptr;
    }
    // The clip may not have a sound yet; for a download still under way it appears through later
    // ReadyToPlay calls.
    return clip;
}
