#pragma once

// The media stand-in's own clip format, all little-endian:
//   "DZMV", version u16 (1), flags u16 (bit 0: the video carries alpha),
//   width u32, height u32, time scale u32, nominal frame rate f32,
//   duration u64 (time-scale units), frame count u32, audio track count u16;
//   per audio track: language char[4] (zero-padded), channels u16,
//   sample rate u32, sample frames u32, then frames x channels interleaved
//   f32 samples;
//   per video frame: timestamp u64 (time-scale units), then width x height
//   BGRA pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace media
{
struct AudioTrackData
{
    std::string language;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    std::vector<float> samples;
};

struct VideoFrameData
{
    uint64_t timestamp = 0;
    std::vector<uint8_t> bgra;
};

struct ClipData
{
    bool hasAlpha = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t timeScale = 0;
    float frameRate = 0;
    uint64_t duration = 0;
    std::vector<AudioTrackData> audioTracks;
    std::vector<VideoFrameData> frames;
};

enum
{
    kClipVersion = 1,
    // Frames larger than this are refused as corrupt.
    kMaxClipDimension = 8192,
};

// Reads a whole clip. Every count and size is checked against the bytes;
// false with a message for anything that is not a complete clip. Bytes
// after the clip are not looked at.
bool ReadClip(const uint8_t* data, size_t size, ClipData& clip, std::string& error);

// How many bytes the clip that starts at data takes, once the first size
// bytes tell (its header and every audio track's header are in them);
// false while they do not, or when they are not a clip's start.
bool ClipByteSize(const uint8_t* data, size_t size, uint64_t& total);
} // namespace media
