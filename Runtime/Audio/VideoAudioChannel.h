#pragma once

// One audio track of a video played through an audio source: the video
// player writes decoded samples into the ring, a custom kit unit reads them
// on the mixer thread and a sound channel wraps the voice that plays it.
#include <atomic>
#include <cstdint>

#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/core/containers/ListNode.h"
#include "platform/audio/AudioKit.h"

// One producer and one consumer share it without a lock.
struct SampleRing
{
    // Interleaved 32-bit float frames; capacity in bytes, a power of two.
    uint8_t* data = nullptr;
    uint32_t capacity = 0;
    // Free-running byte counters that wrap at 2^32: the video player advances
    // the write position, the unit's read callback the read position. A
    // counter's place in the data is the counter masked by capacity - 1.
    std::atomic<uint32_t> readPosition{0};
    std::atomic<uint32_t> writePosition{0};

    // Appends whole frames of channels samples; answers the samples written
    // (fewer than sampleCount when the ring is full). A frame never straddles
    // the end of the data: the bytes left there are skipped.
    static uint32_t WriteFrames(SampleRing& ring, const float* samples, uint32_t sampleCount, int channels);
    // Copies up to wantedSamples samples of whole frames of channels from the
    // ring, skipping what the writer skipped; answers the samples copied.
    static uint32_t ReadFrames(SampleRing& ring, float* out, uint32_t wantedSamples, int channels);
};

struct VideoAudioChannel
{
    // In the source's list of video voices.
    ListNode<VideoAudioChannel> node{this};
    FMOD::DSP* dsp = nullptr;
    SoundChannel channel;
    SampleRing ring;
    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    // The ring storage was allocated by the source (under "Audio").
    bool ownsRing = false;
    // Set when the source let go of the track (the video player's signal).
    bool detached = false;

    VideoAudioChannel() = default;
    ~VideoAudioChannel();
    VideoAudioChannel(const VideoAudioChannel&) = delete;
    VideoAudioChannel& operator=(const VideoAudioChannel&) = delete;

    // Builds the unit and its voice; false (nothing kept) when the track is
    // unusable or the kit gives no voice.
    static bool CreateOutput(VideoAudioChannel& record, SoundChannelSource* source);
    static void Release(VideoAudioChannel& record);
    // The ring size for a track: the largest power of two strictly below
    // channels x rate x 8 bytes; 0 for a track with no channels or rate, or
    // one too large to hold.
    static uint32_t RingCapacity(int channels, int sampleRate);
};

FMOD_RESULT VideoAudioReadCallback(FMOD_DSP_STATE* state, float* inBuffer, float* outBuffer, unsigned int length,
                                   int inChannels, int outChannels);
