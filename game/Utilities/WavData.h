#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Float samples per channel from the bytes of a 16-bit PCM WAV file (mono,
// or stereo for two channels). Damaged bytes raise ArgumentException before
// any field is set, so a record is either whole or not made.
struct WavData : System::Object
{
    System::ArrayOf<float>* LeftChannel = nullptr;
    System::ArrayOf<float>* RightChannel = nullptr;
    int32_t ChannelCount = 0;
    int32_t SampleCount = 0;
    int32_t Frequency = 0;

    // Bytes up to the sample rate (offsets 24..27) must be there.
    static constexpr int32_t kMinimumLength = 28;
    static constexpr int32_t kFirstChunk = 12;

    explicit WavData(System::ArrayOf<uint8_t>* wav);
    static WavData* FromFile(System::String* path);

    static float BytesToFloat(uint8_t first, uint8_t second);
    static int32_t BytesToInt(System::ArrayOf<uint8_t>* bytes, int32_t offset);

    System::ArrayOf<float>* Interleaved();
    System::String* ToString();

    System::ArrayOf<float>* get_LeftChannel() { return LeftChannel; }
    void set_LeftChannel(System::ArrayOf<float>* v) { LeftChannel = v; }
    System::ArrayOf<float>* get_RightChannel() { return RightChannel; }
    void set_RightChannel(System::ArrayOf<float>* v) { RightChannel = v; }
    int32_t get_ChannelCount() { return ChannelCount; }
    void set_ChannelCount(int32_t v) { ChannelCount = v; }
    int32_t get_SampleCount() { return SampleCount; }
    void set_SampleCount(int32_t v) { SampleCount = v; }
    int32_t get_Frequency() { return Frequency; }
    void set_Frequency(int32_t v) { Frequency = v; }

    static void DefineClass(ro2ded::ClassBuilder<WavData>& c);
};
