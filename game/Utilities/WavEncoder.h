#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
namespace IO
{
struct Stream;
}
} // namespace System

namespace DazazEngine
{
struct AudioClip;
}

// 16-bit PCM WAV images of float samples, and trimming of silence from clips.
struct WavEncoder : System::Object
{
    using FloatList = System::Collections::Generic::List<float>;

    static constexpr int32_t kHeaderSize = 44;
    static constexpr const char* kTrimmedClipName = "trimmed";

    // A sample as 16-bit PCM; values outside -1..1 are clamped first, so an
    // overdriven sample clips instead of wrapping to the opposite sign.
    static int16_t ToPcm16(float value);
    // Bytes of count 16-bit samples after a header of headerBytes; raises an
    // ArgumentException past an array's size.
    static int32_t PcmBytes(int32_t count, int32_t headerBytes);

    // The data size in the header is that of the samples actually written.
    static System::ArrayOf<uint8_t>* EncodeWav(System::ArrayOf<float>* samples, int32_t sampleRate, int32_t channels,
                                               int32_t samplesPerChannel);
    static void WriteSamples(System::IO::Stream* stream, DazazEngine::AudioClip* clip);
    static System::IO::Stream* CreateEmpty(System::String* path);
    // The clip's samples as little-endian 16-bit PCM.
    static System::ArrayOf<uint8_t>* ClipToBytes(DazazEngine::AudioClip* clip);

    static DazazEngine::AudioClip* TrimSilenceClip(DazazEngine::AudioClip* clip, float minimum);
    static DazazEngine::AudioClip* TrimSilenceList(FloatList* samples, int32_t channels, int32_t frequency,
                                                   float minimum);
    static DazazEngine::AudioClip* TrimSilenceListFull(FloatList* samples, int32_t channels, int32_t frequency,
                                                       bool threeD, bool stream, float minimum);
    // Drops the leading and trailing samples whose magnitude is at most
    // minimum; what the trimming functions keep.
    static void TrimList(FloatList* samples, float minimum);

    static System::ArrayOf<uint8_t>* Concat(System::ArrayOf<uint8_t>* a, System::ArrayOf<uint8_t>* b);

    static void DefineClass(ro2ded::ClassBuilder<WavEncoder>& c);
};
