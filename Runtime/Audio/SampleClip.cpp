/*
 * Turns a clip's stored description into kit creation flags, obtains the matching sound from the
 * sound manager and starts channels on it. AcquireSound fills m_Sound, either through
 * LoadAudioData or on the first CreateChannel, and the release and unload calls give it up. The
 * clip record links the sound system back to the clip and is cut off before the clip goes. When
 * audio is disabled, loading and unloading report success without doing anything.
 */
#include "Runtime/Audio/SampleClip.h"

#include <cstdio>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/log/LogMessage.h"

IMPLEMENT_REGISTER_CLASS(SampleClip, 271, 0);

SampleClip::SampleClip(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_ClipRecord(RequireAllocation(NewWithLabel<SoundOwnerClipData>(kMemAudio, this), "a sound clip record"))
{
}

SampleClip::~SampleClip()
{
    // Null if CleanupBeforeDestroy has already run, so the clip's share is released once.
    if (m_ClipRecord != nullptr)
    {
        m_ClipRecord->m_Clip = nullptr;
        m_ClipRecord->Release();
        m_ClipRecord = nullptr;
    }
}

bool SampleClip::IsAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->m_DisableAudio || GetSoundManager() == nullptr;
}

void SampleClip::CleanupBeforeDestroy()
{
    m_ModifiedNode.Unlink();
    if (m_ClipRecord != nullptr)
    {
        // Cleared before the release because other holders may keep the record alive; they then
        // find null, not a dying clip.
        m_ClipRecord->m_Clip = nullptr;
        m_ClipRecord->Release();
        m_ClipRecord = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

UInt32 SampleClip::GetCreationMode() const
{
    // These formats ask for hardware decoding flags; the others use software.
    const bool hardware = m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8;
    UInt32 mode =
        hardware ? (FMOD_HARDWARE | FMOD_3D | FMOD_LOOP_NORMAL) : (FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL);
    // Tracker files are loaded blocking even when background loading is set, with an error logged
    // for it.
    if (m_IsTrackerFormat)
    {
        mode |= FMOD_ACCURATETIME;
        if (m_LoadInBackground)
            ErrorString("At present background loading of tracked music files is not supported and will therefore "
                        "block the system. Consider changing the load type of the AudioClip such that it is loaded "
                        "when the scene is initialized.",
                        GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= FMOD_NONBLOCKING;
    int loadType = m_LoadType;
    // Adjusts a local copy; m_LoadType keeps the stored choice. With one or two channels, a
    // streaming clip of 0.3 s is kept compressed in memory instead. With three or more, a
    // compressed-in-memory clip streams unless its format is 0.
    if (m_Channels < 3)
    {
        if (loadType == kStreaming && m_Length < 0.5f)
            loadType = kCompressedInMemory;
    }
    else if (loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;
    if (loadType == kStreaming)
        mode |= FMOD_CREATESTREAM;
    else if (loadType == kCompressedInMemory)
        mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    else
        mode |= FMOD_CREATESAMPLE;
    return mode;
}

UInt32 SampleClip::GetHandleFlags() const
{
    // Asks for the resolved mode, so a short clip that fell back from streaming is not limited. A
    // kit stream can play just once at a time, hence one channel per instance.
    if (GetCreationMode() & FMOD_CREATESTREAM)
        return kSoundHandleOneChannelPerInstance;
    if (m_IsTrackerFormat && m_LoadType == kCompressedInMemory)
        return kSoundHandleOneChannelPerInstance;
    return 0;
}

UInt32 SampleClip::GetSoundOwnerSampleCount() const
{
    // For example, 1.5 s at 44100 Hz gives 66150. Zero, negative, NaN or too large products answer
    // 0, as converting them would be meaningless or undefined.
    const double samples = static_cast<double>(m_Length) * m_Frequency;
    return samples > 0.0 && samples < 4294967295.0 ? static_cast<UInt32>(samples) : 0;
}

void SampleClip::AcquireSound()
{
    if (IsAudioDisabled() || m_Resource.m_Source.empty())
        return;
    m_Sound = GetSoundManager()->GetHandle(m_Resource, m_SubsoundIndex, GetCreationMode(), GetHandleFlags(),
                                           m_ClipRecord, false);
}

void SampleClip::ReleaseSound()
{
    if (IsAudioDisabled())
        return;
    m_Sound.Release();
    if (!m_Resource.m_Source.empty() && GetAudioManagerPtr() != nullptr)
        GetSoundManager()->UnloadClip(this, m_Resource, m_ModifiedNode);
}

// The answer is true even when nothing was loaded; GetLoadState tells how the sound fares.
bool SampleClip::LoadAudioData()
{
    if (IsAudioDisabled())
        return true;
    AcquireSound();
    // Loading a clip that is not set to preload departs from its stored setting, so it is noted as
    // modified. UnloadAudioData does the reverse for preloaded clips.
    if (!m_PreloadAudioData)
        GetSoundManager()->RegisterModifiedClip(m_ModifiedNode);
    return true;
}

bool SampleClip::UnloadAudioData()
{
    if (IsAudioDisabled())
        return true;
    if (m_Sound.IsValid())
    {
        const SoundHandleAPI::LoadState state = m_Sound->GetLoadState();
        // This just warns; the unload below goes ahead in either case.
        if (state != SoundHandleAPI::kLoadStateLoaded && state != SoundHandleAPI::kLoadStateFailed)
            WarningString("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a "
                          "lot, some scripts may be doing too many dynamic load/unload operations which will "
                          "negatively affect performance.",
                          GetInstanceID());
    }
    GetSoundManager()->UnloadClip(this, m_Resource, m_ModifiedNode);
    if (m_PreloadAudioData)
        GetSoundManager()->RegisterModifiedClip(m_ModifiedNode);
    return true;
}

SoundHandleAPI::LoadState SampleClip::GetLoadState()
{
    if (IsAudioDisabled() || !m_Sound.IsValid())
        return SoundHandleAPI::kLoadStateNone;
    return m_Sound->GetLoadState();
}

SoundChannel SampleClip::CreateChannel(bool paused, UInt64 startTime)
{
    if (IsAudioDisabled())
        return SoundChannel();
    // Loads on demand, so a clip that was not preloaded or was unloaded can still be played.
    if (!m_Sound.IsValid())
        AcquireSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (channel.IsValid() && m_Sound.IsValid() && startTime != 0)
    {
        // The kit takes the 64-bit DSP clock time as two halves: 4294967301 is passed as 1 and 5.
        // A start time of 0 sets no delay. On failure the channel is still returned, without its
        // delay.
        const FMOD_RESULT result = channel->setDelay(
            FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<UInt32>(startTime >> 32), static_cast<UInt32>(startTime));
        if (result != FMOD_OK)
            AudioManager::LogKitCallFailure(result, "Runtime/Audio/SampleClip", __LINE__,
                                            "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, "
                                            "Dazaz_HiWord(startTime), Dazaz_LoWord(startTime))");
    }
    return channel;
}

void SampleClip::ReleaseSoundHandle(const SoundHandle& handle)
{
    // A request naming another sound is ignored, so a channel of an earlier sound cannot drop the
    // one the clip holds now.
    if (m_Sound == handle)
        m_Sound.Release();
}

void SampleClip::ReleaseSoundHandleOf(SoundChannelInstance* channel)
{
    if (channel != nullptr)
        ReleaseSoundHandle(channel->GetSoundHandle());
}

void SampleClip::ReloadFromFile()
{
    // Leaves the modified list first; a clip that is not persistent has nothing on disk to reload
    // and stops there.
    m_ModifiedNode.Unlink();
    if (IsPersistent())
        GetPersistentManager().ReloadFromDisk(this);
}

template <class TransferFunction> void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(SampleClip)
