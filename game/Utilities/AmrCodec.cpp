#include "game/Utilities/AmrCodec.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/utilities/RuntimeLibrary.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"

namespace amr_codec
{
constexpr char kHeader[] = "#!AMR\n";
constexpr int32_t kHeaderLength = sizeof(kHeader) - 1;
// Payload bytes per frame type; the reserved types 9 to 14 carry none.
constexpr int32_t kFrameSizes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0};

// The codec's functions, from the library loaded the first time a voice
// message is coded: linked, it would be mapped and relocated before main in
// every run, and every library loaded later would look its symbols up
// through it. They are the library's own, so the bytes are as when linked.
struct CodecLibrary
{
    decltype(&Encoder_Interface_init) encoderInit = nullptr;
    decltype(&Encoder_Interface_Encode) encode = nullptr;
    decltype(&Encoder_Interface_exit) encoderExit = nullptr;
    decltype(&Decoder_Interface_init) decoderInit = nullptr;
    decltype(&Decoder_Interface_Decode) decode = nullptr;
    decltype(&Decoder_Interface_exit) decoderExit = nullptr;
};

// The loaded codec; a library that cannot be opened (or lacks a function)
// raises NotSupportedException naming it, at every call.
const CodecLibrary& Codec()
{
    static const std::string* failure = nullptr;
    static const CodecLibrary* loaded = []() -> const CodecLibrary*
    {
        RuntimeLibrary codec("libopencore-amrnb.so.0");
        static CodecLibrary library;
        codec.Resolve(library.encoderInit, "Encoder_Interface_init");
        codec.Resolve(library.encode, "Encoder_Interface_Encode");
        codec.Resolve(library.encoderExit, "Encoder_Interface_exit");
        codec.Resolve(library.decoderInit, "Decoder_Interface_init");
        codec.Resolve(library.decode, "Decoder_Interface_Decode");
        codec.Resolve(library.decoderExit, "Decoder_Interface_exit");
        if (codec.Ready())
            return &library;
        failure = new std::string(std::string("The voice codec ") + codec.Name() + " could not be loaded (" +
                                  codec.Reason() + ").");
        codec.Close();
        return nullptr;
    }();
    if (loaded == nullptr)
        ro2ded::RaiseNotSupportedException(failure->c_str());
    return *loaded;
}
} // namespace amr_codec

int16_t AmrCodec::SampleToPcm(float sample)
{
    // Truncated toward zero, low 16 bits kept: no clamping, as stored voice
    // files were written that way.
    // A product outside the int32 range (or NaN) has no integer value; it
    // becomes int32's minimum, whose low 16 bits are 0, as the managed cast
    // gives on this hardware.
    const double scaled = sample * 32767.0;
    if (!(scaled > -2147483649.0 && scaled < 2147483648.0))
        return 0;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(scaled))));
}

int32_t AmrCodec::HeaderLength()
{
    return amr_codec::kHeaderLength;
}

System::ArrayOf<uint8_t>* AmrCodec::Encode(System::ArrayOf<float>* samples, int32_t count, bool withHeader)
{
    if (samples == nullptr || count == 0)
        return nullptr;
    if (count > samples->get_Length())
        ro2ded::RaiseIndexOutOfRangeException();
    std::vector<uint8_t> out;
    if (withHeader)
        out.assign(amr_codec::kHeader, amr_codec::kHeader + amr_codec::kHeaderLength);
    int32_t frames = count > 0 ? count / kFrameSamples : 0;
    if (frames > 0)
    {
        const amr_codec::CodecLibrary& codec = amr_codec::Codec();
        out.reserve(out.size() + static_cast<size_t>(frames) * kEncodedFrameBytes);
        void* encoder = codec.encoderInit(0);
        short block[kFrameSamples];
        unsigned char frame[256];
        const float* in = samples->Data();
        for (int32_t f = 0; f < frames; ++f)
        {
            // The library scales its input in place: it gets this copy.
            for (int32_t i = 0; i < kFrameSamples; ++i)
                block[i] = SampleToPcm(in[f * kFrameSamples + i]);
            int written = codec.encode(encoder, MR122, block, frame, 0);
            if (written > 0)
                out.insert(out.end(), frame, frame + written);
        }
        codec.encoderExit(encoder);
    }
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(out.size()));
    if (!out.empty())
        std::memcpy(bytes->Data(), out.data(), out.size());
    return bytes;
}

System::ArrayOf<float>* AmrCodec::Decode(System::ArrayOf<uint8_t>* data, int32_t offset, bool withHeader)
{
    if (data == nullptr || data->get_Length() == 0)
        return nullptr;
    int64_t at = static_cast<int64_t>(offset) + (withHeader ? amr_codec::kHeaderLength : 0);
    const int64_t length = data->get_Length();
    const uint8_t* bytes = data->Data();
    if (at < 0)
        ro2ded::RaiseArgumentOutOfRangeException("offset");
    // Empty frames take one byte and give a whole frame of samples: data
    // from outside can ask for more than one array holds. The frames are
    // counted first, so such data is refused before anything is decoded.
    int64_t frames = 0;
    for (int64_t scan = at; scan < length; ++frames)
    {
        int32_t size = amr_codec::kFrameSizes[(bytes[scan] >> 3) & 15];
        if (length - scan < 1 + size)
            break;
        scan += 1 + size;
    }
    if (frames * kFrameSamples > INT32_MAX)
        ro2ded::RaiseArgumentException("The voice data decodes to more samples than an array holds.");
    // Reused from call to call on this thread.
    thread_local std::vector<float> decoded;
    decoded.clear();
    const amr_codec::CodecLibrary& codec = amr_codec::Codec();
    void* decoder = codec.decoderInit();
    unsigned char frame[512];
    short block[kFrameSamples];
    while (at < length)
    {
        frame[0] = bytes[at];
        int32_t size = amr_codec::kFrameSizes[(bytes[at] >> 3) & 15];
        if (length - at < 1 + size)
            break;
        std::memcpy(frame + 1, bytes + at + 1, static_cast<size_t>(size));
        codec.decode(decoder, frame, block, 0);
        for (short value : block)
            decoded.push_back(PcmToSample(value));
        at += 1 + size;
    }
    codec.decoderExit(decoder);
    auto* samples = System::ArrayOf<float>::New(static_cast<int32_t>(decoded.size()));
    if (!decoded.empty())
        std::memcpy(samples->Data(), decoded.data(), decoded.size() * sizeof(float));
    return samples;
}

void AmrCodec::DefineClass(ro2ded::ClassBuilder<AmrCodec>& c)
{
    c.Name("Assembly-CSharp.dll", "", "AmrCodec")
        .Method("Encode", &AmrCodec::Encode)
        .Method("Decode", &AmrCodec::Decode);
}
