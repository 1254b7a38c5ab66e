/*
 * Routes the decoded audio of a video to the sources that should play it. The track list is sized
 * first and each track given a target; configuring a track asks its target source for a provider,
 * and later writes push samples into that provider's ring. The track records own their providers,
 * so each path that drops one goes through FreeProvider.
 */
#include "Runtime/Audio/AVFoundationVideoPlayback.h"

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/VideoAudioChannel.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"

AVFoundationVideoPlayback::~AVFoundationVideoPlayback()
{
    for (AudioTrack& track : m_AudioTracks)
        FreeProvider(track.provider);
}

void AVFoundationVideoPlayback::FreeProvider(VideoAudioChannel* provider)
{
    if (provider == nullptr)
        return;
    // A provider its source already let go of has no voice left to stop.
    if (!provider->detached)
        VideoAudioChannel::Release(*provider);
    DeleteWithLabel(provider, kMemAudio);
}

// Providers past the new count are freed before the resize, since the records hold plain pointers:
// going from 3 tracks to 1 frees those of tracks 1 and 2. Growing frees nothing.
void AVFoundationVideoPlayback::SetAudioTrackCount(size_t count)
{
    for (size_t i = count; i < m_AudioTracks.size(); ++i)
        FreeProvider(m_AudioTracks[i].provider);
    m_AudioTracks.resize_initialized(count);
}

void AVFoundationVideoPlayback::SetAudioTrackTarget(size_t track, AudioSource* target, bool enabled)
{
    if (track >= m_AudioTracks.size())
        return;
    m_AudioTracks[track].target = PPtr<AudioSource>(target);
    m_AudioTracks[track].enabled = enabled ? 1 : 0;
}

bool AVFoundationVideoPlayback::IsAudioTrackEnabled(size_t track) const
{
    return track < m_AudioTracks.size() && m_AudioTracks[track].enabled != 0;
}

bool AVFoundationVideoPlayback::HasAudioTrackTarget(size_t track) const
{
    return track < m_AudioTracks.size() && m_AudioTracks[track].target.Get() != nullptr;
}

bool AVFoundationVideoPlayback::ConfigureAudioTrack(size_t track, uint16_t channelCount, uint32_t sampleRate)
{
    // The tap asks only for tracks it was told have a target, but an index
    // past the list would write outside it.
    if (track >= m_AudioTracks.size() || channelCount == 0 || sampleRate == 0)
        return true;
    AudioTrack& record = m_AudioTracks[track];
    record.channelCount = channelCount;
    if (AudioSource* source = record.target.Get())
    {
        // The old provider goes first, because the next line overwrites the only pointer to it
        // when a track is configured again.
        FreeProvider(record.provider);
        record.provider = source->AddVideoChannel(channelCount, static_cast<int>(sampleRate));
    }
    return true;
}

bool AVFoundationVideoPlayback::WriteAudioSamples(size_t track, const float* samples, uint32_t frameCount)
{
    if (track >= m_AudioTracks.size())
        return false;
    AudioTrack& record = m_AudioTracks[track];
    if (record.provider == nullptr || record.provider->detached)
        return false;
    // Counts samples, not frames, in 64 bits because 32-bit frames times 16-bit channels can
    // exceed 32 bits. Returning on zero also keeps a channel count of zero away from the division
    // below.
    const uint64_t count = static_cast<uint64_t>(frameCount) * record.channelCount;
    if (count == 0)
        return true;
    // More than the ring's counters can describe is refused whole.
    const uint32_t offered = count <= 0x3fffffffu ? static_cast<uint32_t>(count) : 0;
    const uint32_t written = SampleRing::WriteFrames(record.provider->ring, samples, offered, record.channelCount);
    // With 1024 stereo frames count is 2048; if the ring takes 1500 samples, the message reports
    // (2048 - 1500) / 2 = 274 frames. An overflow still returns true.
    if (written < count)
        LogMessage(FormatString("VideoPlayback audio buffer overflow.  %u sample frames discarded.",
                                static_cast<unsigned>((count - written) / record.channelCount))
                       .c_str(),
                   0, "", 0, kLogModeScriptingWarning, 0);
    return true;
}
