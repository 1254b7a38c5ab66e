/*
 * Serialises a clip description into one byte vector: a header, then the audio tracks, then the
 * frames, each a timestamp followed by its pixels. Fields are packed with no padding or offsets,
 * so their order and widths are the layout, and a reader has to walk them in sequence. The file
 * variant builds all the bytes before it opens the path.
 */
#pragma once

// Writes clips in the media stand-in's own format (platform/media/
// MediaContainer.h): solid-colour frames at given timestamps and optional
// audio tracks.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace media_test
{
struct ClipAudio
{
    std::string language;
    uint16_t channels = 1;
    uint32_t sampleRate = 8000;
    // Interleaved.
    std::vector<float> samples;
};

struct ClipSpec
{
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t timeScale = 600;
    float frameRate = 30;
    // In timeScale units: 600 at a timeScale of 600 is one second.
    uint64_t duration = 600;
    bool alpha = false;
    // Per frame: its timestamp and its BGRA colour as 0xAARRGGBB.
    std::vector<std::pair<uint64_t, uint32_t>> frames;
    std::vector<ClipAudio> audio;
};

inline void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// T alone sets how many bytes go out, in the host's byte order, so callers name it: a bare 1 would
// take four bytes instead of two.
template <typename T> void Put(std::vector<uint8_t>& out, T value)
{
    PutBytes(out, &value, sizeof(T));
}

inline std::vector<uint8_t> WriteClip(const ClipSpec& spec)
{
    std::vector<uint8_t> out;
    PutBytes(out, "DZMV", 4);
    Put<uint16_t>(out, 1);
    Put<uint16_t>(out, spec.alpha ? 1 : 0);
    Put<uint32_t>(out, spec.width);
    Put<uint32_t>(out, spec.height);
    Put<uint32_t>(out, spec.timeScale);
    Put<float>(out, spec.frameRate);
    Put<uint64_t>(out, spec.duration);
    Put<uint32_t>(out, uint32_t(spec.frames.size()));
    Put<uint16_t>(out, uint16_t(spec.audio.size()));
    for (const ClipAudio& track : spec.audio)
    {
        // Zero-filled so that short codes are padded: "en" gives 'e', 'n', 0, 0. Four or more
        // characters leave no terminator.
        char language[4] = {};
        std::memcpy(language, track.language.data(), track.language.size() < 4 ? track.language.size() : 4);
        PutBytes(out, language, 4);
        Put<uint16_t>(out, track.channels);
        Put<uint32_t>(out, track.sampleRate);
        // Counted per channel: 8 stereo samples give 4.
        Put<uint32_t>(out, uint32_t(track.channels ? track.samples.size() / track.channels : 0));
        PutBytes(out, track.samples.data(), track.samples.size() * sizeof(float));
    }
    for (const auto& frame : spec.frames)
    {
        Put<uint64_t>(out, frame.first);
        // Shifts fix the order on any host: 0xFFFF0000 (red) becomes 00 00 FF FF.
        const uint8_t bgra[4] = {uint8_t(frame.second), uint8_t(frame.second >> 8), uint8_t(frame.second >> 16),
                                 uint8_t(frame.second >> 24)};
        for (uint32_t i = 0; i < spec.width * spec.height; ++i)
            PutBytes(out, bgra, 4);
    }
    return out;
}

inline bool WriteClipFile(const std::string& path, const ClipSpec& spec)
{
    const std::vector<uint8_t> bytes = WriteClip(spec);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first so that the file is closed even after a short write; a failed final
    // flush also returns false.
    return std::fclose(file) == 0 && ok;
}

// Red, green and blue frames a third of a second apart in a one-second clip.
inline ClipSpec RedGreenBlueClip()
{
    ClipSpec spec;
    spec.timeScale = 600;
    spec.duration = 600;
    spec.frames = {{0, 0xFFFF0000u}, {200, 0xFF00FF00u}, {400, 0xFF0000FFu}};
    return spec;
}
} // namespace media_test
