#pragma once

// The audio side of the engine's video playback object: one record per audio
// track of the video, in the asset's track order. The media loader's audio
// tap configures a track once its format is known and then writes decoded
// frames, which go to the track's sample provider on its target source.
#include <cstdint>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"

class AudioSource;
struct VideoAudioChannel;

class AVFoundationVideoPlayback
{
public:
    struct AudioTrack
    {
        PPtr<AudioSource> target;
        // Made by the target source, owned here.
        VideoAudioChannel* provider = nullptr;
        uint16_t channelCount = 0;
        uint8_t enabled = 0;
    };

    AVFoundationVideoPlayback() = default;
    ~AVFoundationVideoPlayback();
    AVFoundationVideoPlayback(const AVFoundationVideoPlayback&) = delete;
    AVFoundationVideoPlayback& operator=(const AVFoundationVideoPlayback&) = delete;

    // The loader's setup: the track list and each track's target.
    void SetAudioTrackCount(size_t count);
    size_t GetAudioTrackCount() const { return m_AudioTracks.size(); }
    void SetAudioTrackTarget(size_t track, AudioSource* target, bool enabled);
    const AudioTrack* GetAudioTrack(size_t track) const
    {
        return track < m_AudioTracks.size() ? &m_AudioTracks[track] : nullptr;
    }

    bool IsAudioTrackEnabled(size_t track) const;
    bool HasAudioTrackTarget(size_t track) const;
    // Zero channels or rate change nothing; a track index past the count is
    // ignored. Always true.
    bool ConfigureAudioTrack(size_t track, uint16_t channelCount, uint32_t sampleRate);
    // Interleaved 32-bit samples; false when the track has no live provider.
    bool WriteAudioSamples(size_t track, const float* samples, uint32_t frameCount);

private:
    static void FreeProvider(VideoAudioChannel* provider);

    dynamic_array<AudioTrack> m_AudioTracks;
};
