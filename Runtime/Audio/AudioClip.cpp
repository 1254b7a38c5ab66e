/*
 * Carries a clip's sound from load to destruction and answers questions about it. The threaded
 * awake may open the kit sound into a pending instance, which the later awake turns into the
 * clip's handle; cleanup handles an instance that never got that far. Queries read the stored
 * description for ordinary clips, but the live sound for clips with an extension record.
 * Recording, reloading and script access work on that same handle, and the transfer at the end
 * reads and writes the description.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/modules/IWWWStream.h"
#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"

IMPLEMENT_REGISTER_CLASS(AudioClip, 83, 0);

AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode) : SampleClip(label, mode) {}

// CleanupBeforeDestroy has normally deleted the download and cleared the pointer, so the delete
// here then does nothing; the extension record itself is freed only here.
AudioClip::~AudioClip()
{
    if (m_ExtensionData != nullptr)
    {
        delete m_ExtensionData->download;
        DeleteWithLabel(m_ExtensionData, kMemAudio);
    }
}

void AudioClip::CleanupBeforeDestroy()
{
    // The handle returned by IntegrateFMODSound is deliberately not kept: the temporary ends with
    // the statement, and m_Sound is not involved.
    if (m_PendingInstance != nullptr)
    {
        // Made on the loading thread but never integrated: it owns its kit
        // sound alone.
        if (SoundManager* manager = GetSoundManager())
            manager->IntegrateFMODSound(m_PendingInstance, m_Resource, 0, m_SubsoundIndex,
                                        SoundHandleAPI::kLoadStateOpeningContainer);
        m_PendingInstance = nullptr;
    }
    ReleaseSound();
    if (m_ExtensionData != nullptr && m_ExtensionData->download != nullptr)
    {
        // The sound read from the download is gone: the download may go.
        delete m_ExtensionData->download;
        m_ExtensionData->download = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

// Opens the sound early for clips that preload from a resource. Streams are skipped here and in
// AwakeAfterLoad, so loading alone does not open them. When the open fails, m_PendingInstance
// stays null and AwakeAfterLoad reports the clip.
void AudioClip::AwakeAfterLoadThreaded()
{
    Super::AwakeAfterLoadThreaded();
    if (IsAudioDisabled() || !m_PreloadAudioData || m_Resource.m_Source.empty())
        return;
    if (GetCreationMode() & FMOD_CREATESTREAM)
        return;
    SoundHandle::Instance* instance = nullptr;
    if (GetSoundManager()->CreateInstanceSound(&instance, m_Resource.m_Source.c_str(), GetCreationMode(), m_ClipRecord,
                                               m_Resource.m_Size, m_Resource.m_Offset, nullptr) == FMOD_OK)
        m_PendingInstance = instance;
}

void AudioClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & 2) != 0 && m_PendingInstance != nullptr)
    {
        SoundHandle::Instance* instance = m_PendingInstance;
        // Cleared before the instance is handed over, so CleanupBeforeDestroy cannot integrate the
        // same instance a second time.
        m_PendingInstance = nullptr;
        if (SoundManager* manager = GetSoundManager())
            m_Sound = manager->IntegrateFMODSound(instance, m_Resource, GetHandleFlags(), m_SubsoundIndex,
                                                  SoundHandleAPI::kLoadStateOpeningContainer);
        return;
    }
    // Three cases remain here. Without bit 2 in mode, a preloading clip opens its sound now. With
    // the bit set and nothing pending, the open is not tried again and only the report below
    // follows. A stream does neither.
    const bool preloads = m_PreloadAudioData && !(GetCreationMode() & FMOD_CREATESTREAM);
    if ((mode & 2) == 0 && preloads)
        ReloadSound();
    // The sound manager named the resource it could not open; which clip of
    // which file goes without its sound is said once, here, where the clip
    // is loaded (every play tries again, silently counted).
    if (preloads && !IsAudioDisabled() && m_ExtensionData == nullptr && !m_Resource.m_Source.empty() &&
        !m_Sound.IsValid())
        ReportStoredValue(*this, "m_Resource",
                          FormatString("'%s' cannot be opened: the clip has no sound, and what plays it stays silent",
                                       m_Resource.m_Source.c_str()));
}

bool AudioClip::SetRecordSound(SoundHandle::Instance* instance)
{
    if (IsAudioDisabled())
        return false;
    // Creating the record makes the length, channel and frequency queries follow the recording
    // instead of the stored fields. With soundPending at 0, ReadyToPlay then answers true at once.
    ExtensionData& extension = EnsureExtensionData();
    m_Sound.Release();
    BindScriptCallbacks();
    m_Sound = GetSoundManager()->GetHandleFromFMODSound(instance, 0, m_ClipRecord);
    extension.soundPending = 0;
    return true;
}

bool AudioClip::ReloadSound()
{
    if (IsAudioDisabled())
        return false;
    // The old sound goes before the new one is made, so a failed reload leaves the clip with no
    // sound rather than the previous one.
    ReleaseSound();
    m_Sound = CreateExtensionSound();
    if (!m_Sound.IsValid())
        return false;
    if (m_ExtensionData != nullptr)
        m_ExtensionData->soundPending = 0;
    return true;
}

// Clips with the extension record describe their sound by the sound itself.

int AudioClip::GetSampleCount() const
{
    // An extension clip without a sound reports 0 samples, whatever the stored fields say; with
    // audio disabled it falls back to those fields.
    if (m_ExtensionData != nullptr && !IsAudioDisabled())
        return m_Sound.IsValid() ? static_cast<int>(m_Sound->GetLengthPCM()) : 0;
    return static_cast<int>(GetSoundOwnerSampleCount());
}

int AudioClip::GetChannelCount() const
{
    if (m_ExtensionData != nullptr && !IsAudioDisabled())
        return m_Sound.IsValid() ? m_Sound->GetNumChannels() : 0;
    return m_Channels;
}

int AudioClip::GetFrequency() const
{
    // Unlike the sample and channel counts, a missing sound here falls back to m_Frequency, the
    // rate that CreateExtensionSound needs when it makes the sound.
    if (m_ExtensionData != nullptr && !IsAudioDisabled() && m_Sound.IsValid())
        return static_cast<int>(m_Sound->GetFrequency());
    return m_Frequency;
}

float AudioClip::GetLengthSeconds() const
{
    // The kit gives milliseconds: 2500 becomes 2.5 seconds.
    if (m_ExtensionData != nullptr && !IsAudioDisabled())
        return m_Sound.IsValid() ? m_Sound->GetLengthMS() * 0.001f : 0.0f;
    return m_Length;
}

bool AudioClip::GetData(float* data, UInt32 frames, UInt32 frameOffset)
{
    if (IsAudioDisabled() || !m_Sound.IsValid())
        return false;
    return m_Sound->GetData(data, frames, frameOffset);
}

bool AudioClip::SetData(const float* data, UInt32 frames, UInt32 frameOffset)
{
    if (IsAudioDisabled() || !m_Sound.IsValid())
        return false;
    if (!m_Sound->SetData(data, frames, frameOffset))
        return false;
    // Reached only after the samples were written, so a refused write does not register the clip
    // as modified.
    GetSoundManager()->RegisterModifiedClip(m_ModifiedNode);
    return true;
}

template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The value passes through a 32-bit local in both directions, which keeps the stored field 32
    // bits wide whatever the member's own type; m_CompressionFormat is treated the same way.
    SInt32 loadType = m_LoadType;
    transfer.Transfer(loadType, "m_LoadType");
    m_LoadType = loadType;
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    // The flags before each Align are narrower than what follows. Order and alignment belong to
    // the stored layout, so a field moved or added here shifts what a transfer by position reads
    // after it.
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    SInt32 compressionFormat = m_CompressionFormat;
    transfer.Transfer(compressionFormat, "m_CompressionFormat");
    m_CompressionFormat = compressionFormat;
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // The description picks the kit mode (a stream shorter than half a
        // second loads whole) and answers the scripts' queries: a length that
        // is not a number or a negative count describes no sound.
        const StoredValueSite site(*this);
        m_Length = StoredValueCheck::Check(site, "m_Length", m_Length, StoredValueContract::AtLeast(0.0), 0.0f);
        // Zero passes this check, so code that uses the channel count must still cope with it, as
        // CreateExtensionSound does.
        m_Channels = StoredValueCheck::Check(site, "m_Channels", m_Channels, StoredValueContract::AtLeast(0), 0);
        m_Frequency = StoredValueCheck::Check(site, "m_Frequency", m_Frequency, StoredValueContract::AtLeast(0), 0);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AudioClip)
