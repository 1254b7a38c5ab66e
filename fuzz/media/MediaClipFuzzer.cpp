// Random bytes as a clip of the media stand-in's own format: the clip
// reader and the extent reader, and for what it accepts, the sizes it
// promises.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/media/MediaContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint64_t clipSize = 0;
    const bool sizeKnown = media::ClipByteSize(data, size, clipSize);
    media::ClipData clip;
    std::string error;
    if (!media::ReadClip(data, size, clip, error))
        return 0;
    // An accepted clip's extent is known from its bytes and lies within them.
    if (!sizeKnown || clipSize > size)
        __builtin_trap();
    // Every accepted frame holds exactly its pixels.
    for (const media::VideoFrameData& frame : clip.frames)
        if (frame.bgra.size() != size_t(clip.width) * clip.height * 4)
            __builtin_trap();
    for (const media::AudioTrackData& track : clip.audioTracks)
        if (track.channels != 0 && track.samples.size() % track.channels != 0)
            __builtin_trap();
    return 0;
}
