/*
 * Turns the bytes of a WAV image into one float array per channel, and joins those arrays back
 * into a single interleaved run. The constructor walks the chunks until it meets the data chunk,
 * decodes the samples through BytesToFloat and only then fills the fields that the other methods
 * read. FromFile takes the same path with bytes from disk. The setters can replace each array and
 * count on its own, so Interleaved and ToString test the arrays for null instead of relying on
 * what the constructor left.
 */
#include "game/Utilities/WavData.h"

#include <cstring>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"

namespace wav_data
{
// Joins four bytes, lowest first, whatever the byte order of the machine. Each byte is widened to
// unsigned before its shift, because a top byte of 128 or more moved up by 24 would not fit a
// signed int. Bytes 44 AC 00 00 give 0xAC44, which is 44100. The caller must have made sure that
// four bytes are there.
int32_t ReadInt(const uint8_t* at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}
} // namespace wav_data

WavData::WavData(System::ArrayOf<uint8_t>* wav)
{
    if (wav == nullptr)
        ro2ded::RaiseNullReferenceException();
    const uint8_t* bytes = wav->Data();
    const int64_t length = wav->get_Length();
    // Has to come before the reads at fixed offsets below, which reach up to byte 27.
    if (length < kMinimumLength)
        ro2ded::RaiseArgumentException("WAV data is shorter than its format header.", "wav");
    const int32_t channels = bytes[22] | bytes[23] << 8;
    // The record holds a left and a right channel only: more would be read
    // as one interleaved mono run.
    if (channels > 2)
        ro2ded::RaiseArgumentException("WAV data has more than two channels.", "wav");
    const int32_t frequency = wav_data::ReadInt(bytes + 24);
    const bool stereo = channels == 2;
    const int64_t frame = stereo ? 4 : 2;

    // Chunk walk in 64 bits: a size from the file can neither stall the
    // position nor carry it outside the bytes.
    int64_t pos = kFirstChunk;
    // Each round starts at a chunk header: a 4-byte tag, then a 4-byte size. A 16-byte format
    // chunk at offset 12 puts the next header at 12 + 8 + 16 = 36.
    while (pos < length)
    {
        if (length - pos < 8)
            ro2ded::RaiseArgumentException("WAV data ends inside a chunk header.", "wav");
        if (std::memcmp(bytes + pos, "data", 4) == 0)
        {
            pos += 8;
            // The header check above keeps pos within length, so count cannot be negative. With
            // 1044 bytes and stereo samples from offset 44 on, it is (1044 - 44) / 4 = 250 frames.
            const int64_t count = (length - pos) / frame;
            auto* left = System::ArrayOf<float>::New(static_cast<int32_t>(count));
            System::ArrayOf<float>* right = stereo ? System::ArrayOf<float>::New(static_cast<int32_t>(count)) : nullptr;
            // Bytes of a partial last frame are left out: the sample count
            // bounds the loop.
            for (int64_t i = 0; i < count; ++i)
            {
                left->Data()[i] = BytesToFloat(bytes[pos], bytes[pos + 1]);
                pos += 2;
                if (stereo)
                {
                    right->Data()[i] = BytesToFloat(bytes[pos], bytes[pos + 1]);
                    pos += 2;
                }
            }
            ChannelCount = channels;
            Frequency = frequency;
            SampleCount = static_cast<int32_t>(count);
            LeftChannel = left;
            RightChannel = right;
            return;
        }
        const int64_t size = wav_data::ReadInt(bytes + pos + 4);
        // A size field above INT32_MAX reads as negative and is refused here. A chunk that ends
        // exactly at the end of the bytes passes, and the walk then stops.
        if (size < 0 || size > length - pos - 8)
            ro2ded::RaiseArgumentException("WAV chunk size runs outside the data.", "wav");
        pos += 8 + size;
    }
    // Reached when the walk meets no data chunk: SampleCount stays 0 and both channel arrays stay
    // null.
    ChannelCount = channels;
    Frequency = frequency;
}

WavData* WavData::FromFile(System::String* path)
{
    return ro2ded::New<WavData>(System::IO::File::ReadAllBytes(path));
}

// Takes the low byte first. Dividing by 32768 maps the 16-bit range onto -1 up to just below 1:
// bytes 00 80 give -32768 and so -1.0, while 00 40 give 16384 and so 0.5.
float WavData::BytesToFloat(uint8_t first, uint8_t second)
{
    int16_t value = static_cast<int16_t>(static_cast<uint16_t>(second) << 8 | first);
    return static_cast<float>(value) / 32768.0f;
}

int32_t WavData::BytesToInt(System::ArrayOf<uint8_t>* bytes, int32_t offset)
{
    if (bytes == nullptr)
        ro2ded::RaiseNullReferenceException();
    // For an array shorter than four bytes the upper bound is negative, so every offset raises.
    if (offset < 0 || offset > bytes->get_Length() - 4)
        ro2ded::RaiseIndexOutOfRangeException();
    return wav_data::ReadInt(bytes->Data() + offset);
}

// Alternates left and right samples: two arrays of two samples give L0, R0, L1, R1. With no right
// channel the result is LeftChannel itself and not a copy, so writing to it changes the record.
System::ArrayOf<float>* WavData::Interleaved()
{
    if (LeftChannel == nullptr)
        return nullptr;
    if (RightChannel == nullptr)
        return LeftChannel;
    int32_t total = LeftChannel->get_Length() + RightChannel->get_Length();
    auto* result = System::ArrayOf<float>::New(total);
    for (int32_t i = 0; i < total; ++i)
    {
        System::ArrayOf<float>* from = (i % 2 == 0) ? LeftChannel : RightChannel;
        int32_t at = i / 2;
        // Channels set by hand may differ in length; the missing side is silence.
        result->Data()[i] = at < from->get_Length() ? from->Data()[at] : 0.0f;
    }
    return result;
}

System::String* WavData::ToString()
{
    auto length = [](System::ArrayOf<float>* a)
    { return a == nullptr ? std::string("none") : std::to_string(a->get_Length()) + " samples"; };
    return System::String::New("[WavData left=" + length(LeftChannel) + " right=" + length(RightChannel) +
                               " channels=" + std::to_string(ChannelCount) + " samples=" + std::to_string(SampleCount) +
                               " frequency=" + std::to_string(Frequency) + "]");
}

void WavData::DefineClass(ro2ded::ClassBuilder<WavData>& c)
{
    c.Name("Assembly-CSharp.dll", "", "WavData")
        .Constructor<System::ArrayOf<uint8_t>*>()
        .Method("FromFile", &WavData::FromFile)
        .Method("BytesToFloat", &WavData::BytesToFloat)
        .Method("BytesToInt", &WavData::BytesToInt)
        .Method("Interleaved", &WavData::Interleaved)
        .Method("ToString", &WavData::ToString)
        .Method("get_LeftChannel", &WavData::get_LeftChannel)
        .Method("set_LeftChannel", &WavData::set_LeftChannel)
        .Method("get_RightChannel", &WavData::get_RightChannel)
        .Method("set_RightChannel", &WavData::set_RightChannel)
        .Method("get_ChannelCount", &WavData::get_ChannelCount)
        .Method("set_ChannelCount", &WavData::set_ChannelCount)
        .Method("get_SampleCount", &WavData::get_SampleCount)
        .Method("set_SampleCount", &WavData::set_SampleCount)
        .Method("get_Frequency", &WavData::get_Frequency)
        .Method("set_Frequency", &WavData::set_Frequency);
}
