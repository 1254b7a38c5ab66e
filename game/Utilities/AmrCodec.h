#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

// Voice data: AMR-NB frames at 12.2 kbit/s in the storage layout (one
// table-of-contents byte and the payload a frame, 160 samples of 8 kHz mono
// each), after the "#!AMR\n" header when the callers ask for it. Samples
// cross as floats in -1..1. Every call works on its own buffers, so encoding
// on workers and decoding on the main thread may overlap.
struct AmrCodec : System::Object
{
    static constexpr int32_t kFrameSamples = 160;
    static constexpr int32_t kSampleRate = 8000;
    static constexpr int32_t kEncodedFrameBytes = 32;

    // Null for null samples or a count of 0; a count below one frame gives
    // the header alone (or an empty array). A count beyond the array raises
    // IndexOutOfRangeException. Samples outside -1..1 wrap in 16 bits.
    static System::ArrayOf<uint8_t>* Encode(System::ArrayOf<float>* samples, int32_t count, bool withHeader);
    // Null for null or empty data; a truncated last frame is dropped.
    static System::ArrayOf<float>* Decode(System::ArrayOf<uint8_t>* data, int32_t offset, bool withHeader);

    static int32_t HeaderLength();
    // The sample conversions of the two directions.
    static int16_t SampleToPcm(float sample);
    static float PcmToSample(int16_t value) { return static_cast<float>(value / 32767.0); }

    static void DefineClass(ro2ded::ClassBuilder<AmrCodec>& c);
};
