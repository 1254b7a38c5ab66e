/*
 * Turns the bytes of a clip into a ClipData, or works out from a clip's first bytes how long the
 * whole clip is. Both entry points read through a bounds-checked Cursor that moves only when a
 * read succeeds, so the order of the reads is the layout itself. ReadClip tests counts against the
 * bytes left before allocating; ClipByteSize jumps over the audio samples and needs only the
 * headers.
 */
#include "platform/media/MediaContainer.h"

#include <cstring>

namespace media
{
namespace
{
class Cursor
{
public:
    Cursor(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool Bytes(void* out, size_t count)
    {
        // m_Offset stays at or below m_Size, so this subtraction cannot wrap, while m_Offset +
        // count could overflow for a huge count.
        if (count > m_Size - m_Offset)
            return false;
        // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
        if (count != 0)
            std::memcpy(out, m_Data + m_Offset, count);
        m_Offset += count;
        return true;
    }
    template <typename T> bool Value(T& out)
    {
        uint8_t bytes[sizeof(T)];
        if (!Bytes(bytes, sizeof(T)))
            return false;
        // Little-endian host (the only one this stand-in runs on).
        std::memcpy(&out, bytes, sizeof(T));
        return true;
    }
    size_t Remaining() const { return m_Size - m_Offset; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

bool Fail(std::string& error, const char* message)
{
    error = message;
    return false;
}
} // namespace

bool ReadClip(const uint8_t* data, size_t size, ClipData& clip, std::string& error)
{
    clip = ClipData();
    // Null data acts as an empty buffer and fails at the magic.
    if (data == nullptr)
        size = 0;
    Cursor in(data, size);
    char magic[4];
    uint16_t version = 0, flags = 0, audioCount = 0;
    uint32_t frameCount = 0;
    if (!in.Bytes(magic, 4) || std::memcmp(magic, "DZMV", 4) != 0)
        return Fail(error, "not a media clip");
    if (!in.Value(version) || !in.Value(flags) || !in.Value(clip.width) || !in.Value(clip.height) ||
        !in.Value(clip.timeScale) || !in.Value(clip.frameRate) || !in.Value(clip.duration) || !in.Value(frameCount) ||
        !in.Value(audioCount))
        return Fail(error, "truncated clip header");
    if (version != kClipVersion)
        return Fail(error, "unsupported clip version");
    if (clip.width == 0 || clip.height == 0 || clip.width > kMaxClipDimension || clip.height > kMaxClipDimension)
        return Fail(error, "bad frame size");
    if (clip.timeScale == 0)
        return Fail(error, "bad time scale");
    clip.hasAlpha = (flags & 1) != 0;

    for (uint16_t t = 0; t < audioCount; ++t)
    {
        AudioTrackData track;
        char language[4];
        uint32_t sampleFrames = 0;
        if (!in.Bytes(language, 4) || !in.Value(track.channels) || !in.Value(track.sampleRate) ||
            !in.Value(sampleFrames))
            return Fail(error, "truncated audio track");
        // strnlen drops the zero padding and stops at 4, since a code of four letters has no
        // terminator.
        track.language.assign(language, strnlen(language, 4));
        const uint64_t sampleCount = uint64_t(sampleFrames) * track.channels;
        // Testing before the resize keeps a corrupt count from causing a huge allocation: 1000
        // sample frames of 2 channels need 2000 floats, so 8000 bytes must be left.
        if (sampleCount > in.Remaining() / sizeof(float))
            return Fail(error, "truncated audio samples");
        track.samples.resize(size_t(sampleCount));
        in.Bytes(track.samples.data(), track.samples.size() * sizeof(float));
        clip.audioTracks.push_back(std::move(track));
    }

    const size_t frameBytes = size_t(clip.width) * clip.height * 4;
    // A frame takes its pixels plus an 8-byte timestamp, at 1920 x 1080 that is 8294400 + 8 bytes.
    if (frameCount > in.Remaining() / (frameBytes + sizeof(uint64_t)))
        return Fail(error, "truncated video frames");
    clip.frames.resize(frameCount);
    for (VideoFrameData& frame : clip.frames)
    {
        frame.bgra.resize(frameBytes);
        if (!in.Value(frame.timestamp) || !in.Bytes(frame.bgra.data(), frameBytes))
            return Fail(error, "truncated video frames");
    }
    return true;
}
bool ClipByteSize(const uint8_t* data, size_t size, uint64_t& total)
{
    total = 0;
    if (data == nullptr)
        return false;
    Cursor in(data, size);
    char magic[4];
    uint16_t version = 0, flags = 0, audioCount = 0;
    uint32_t width = 0, height = 0, timeScale = 0, frameCount = 0;
    float frameRate = 0;
    uint64_t duration = 0;
    if (!in.Bytes(magic, 4) || std::memcmp(magic, "DZMV", 4) != 0 || !in.Value(version) || !in.Value(flags) ||
        !in.Value(width) || !in.Value(height) || !in.Value(timeScale) || !in.Value(frameRate) || !in.Value(duration) ||
        !in.Value(frameCount) || !in.Value(audioCount))
        return false;
    if (version != kClipVersion || width == 0 || height == 0 || width > kMaxClipDimension || height > kMaxClipDimension)
        return false;
    // A track's header is read only while the offset is within the bytes,
    // and each term is bounded (a track at most 2^32 x 65535 x 4 sample
    // bytes, 2^32 frames of at most 8 + 8192 x 8192 x 4 bytes), so the sum
    // stays far below 2^64.
    uint64_t offset = size - in.Remaining();
    for (uint16_t t = 0; t < audioCount; ++t)
    {
        // The track header takes 4 + 2 + 4 + 4 = 14 bytes. offset can lie beyond size when the
        // previous track's samples are not all there, so that is tested before the subtraction,
        // which would wrap. The four reads below then cannot fail.
        if (offset > size || size - offset < 14)
            return false;
        Cursor track(data + offset, size - offset);
        char language[4];
        uint16_t channels = 0;
        uint32_t sampleRate = 0, sampleFrames = 0;
        track.Bytes(language, 4);
        track.Value(channels);
        track.Value(sampleRate);
        track.Value(sampleFrames);
        offset += 14 + uint64_t(sampleFrames) * channels * sizeof(float);
    }
    // total may exceed size, which tells the caller to fetch more. A 2 x 2 clip with 3 frames and
    // no audio gives 38 header bytes + 3 x (8 + 16) = 110.
    total = offset + uint64_t(frameCount) * (sizeof(uint64_t) + uint64_t(width) * height * 4);
    return true;
}
} // namespace media
