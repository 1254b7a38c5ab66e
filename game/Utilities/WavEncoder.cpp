/*
 * Builds 16-bit PCM bytes from float samples, either as a complete WAV image or as bare sample
 * data for a stream, and makes new clips with the silent ends cut off. Encoding goes through
 * PcmBytes, which sizes the output and refuses counts that do not fit, and PutSamples, which
 * converts each value with ToPcm16. Streamed output takes two calls: CreateEmpty reserves the
 * header's space, then WriteSamples adds the samples behind it. The three trimming entry points
 * all end in TrimSilenceListFull. The functions here keep no state between calls.
 */
#include "game/Utilities/WavEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "managed/engine/Application.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/SystemInfo.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"

namespace wav_encoder
{
constexpr int32_t kIPhonePlayer = 8;

// Stores the value lowest byte first, the order WAV fields use, so 236 becomes EC 00 00 00. Going
// through unsigned makes the shifts well defined for negative values too.
void Put32(uint8_t* at, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    at[2] = static_cast<uint8_t>(v >> 16);
    at[3] = static_cast<uint8_t>(v >> 24);
}

// Keeps the low 16 bits only. A negative sample therefore lands in two's complement form: -1
// becomes FF FF.
void Put16(uint8_t* at, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

// Writes count samples as 16-bit PCM from out on.
void PutSamples(uint8_t* out, const float* samples, int32_t count)
{
    // The output must have room for 2 * count bytes. Both callers size it through PcmBytes, whose
    // limit also keeps 2 * i within an int.
    for (int32_t i = 0; i < count; ++i)
        Put16(out + 2 * i, WavEncoder::ToPcm16(samples[i]));
}

// Raises on a null clip before anything is read from it, which is why ClipToBytes and
// TrimSilenceClip have no check of their own.
System::ArrayOf<float>* ReadClip(DazazEngine::AudioClip* clip)
{
    if (clip == nullptr)
        ro2ded::RaiseNullReferenceException();
    auto* samples = System::ArrayOf<float>::New(clip->get_samples());
    clip->GetData(samples, 0);
    return samples;
}
} // namespace wav_encoder

int32_t WavEncoder::PcmBytes(int32_t count, int32_t headerBytes)
{
    // The limit is worked out by division so that the test itself cannot overflow. With a 44-byte
    // header it allows 1073741801 samples, for a total of 2147483646 bytes.
    if (count < 0 || count > (INT32_MAX - headerBytes) / 2)
        ro2ded::RaiseArgumentException("Too many samples for a WAV image.");
    return headerBytes + count * 2;
}

// The NaN test has to come first, since clamping leaves NaN as it is and converting that to an
// integer is undefined. Scaling by 32767 gives both signs the same reach: 1.0 becomes 32767 and
// -1.0 becomes -32767. The cast cuts toward zero, so 0.5 gives 16383.
int16_t WavEncoder::ToPcm16(float value)
{
    // NaN has no level to clip to: it becomes silence.
    if (std::isnan(value))
        return 0;
    float clamped = std::clamp(value, -1.0f, 1.0f);
    return static_cast<int16_t>(static_cast<int32_t>(clamped * 32767.0f));
}

// Samples are written in the order given, so data for several channels must already be
// interleaved. The sample rate and channel count go into the header without a check.
System::ArrayOf<uint8_t>* WavEncoder::EncodeWav(System::ArrayOf<float>* samples, int32_t sampleRate, int32_t channels,
                                                int32_t samplesPerChannel)
{
    (void)samplesPerChannel;
    if (samples == nullptr)
        ro2ded::RaiseNullReferenceException();
    // Passing the header size to PcmBytes makes the limit cover the whole image, not just the
    // samples.
    int32_t dataSize = PcmBytes(samples->get_Length(), kHeaderSize) - kHeaderSize;
    auto* image = System::ArrayOf<uint8_t>::New(kHeaderSize + dataSize);
    uint8_t* out = image->Data();
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 100 samples make 200 data bytes and a value
    // of 44 + 200 - 8 = 236.
    wav_encoder::Put32(out + 4, kHeaderSize + dataSize - 8);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    wav_encoder::Put32(out + 16, 16);
    wav_encoder::Put16(out + 20, 1);
    wav_encoder::Put16(out + 22, channels);
    wav_encoder::Put32(out + 24, sampleRate);
    // Bytes per second, for instance 44100 * 2 * 2 = 176400. The product is taken in unsigned
    // arithmetic, where an oversized result wraps instead of being undefined.
    wav_encoder::Put32(out + 28,
                       static_cast<int32_t>(static_cast<uint32_t>(sampleRate) * static_cast<uint32_t>(channels) * 2u));
    wav_encoder::Put16(out + 32, channels * 2);
    wav_encoder::Put16(out + 34, 16);
    std::memcpy(out + 36, "data", 4);
    wav_encoder::Put32(out + 40, dataSize);
    wav_encoder::PutSamples(out + kHeaderSize, samples->Data(), samples->get_Length());
    return image;
}

// Writes only sample bytes, without a header, at the stream's current position, and leaves the
// stream open.
void WavEncoder::WriteSamples(System::IO::Stream* stream, DazazEngine::AudioClip* clip)
{
    if (stream == nullptr)
        ro2ded::RaiseNullReferenceException();
    System::ArrayOf<uint8_t>* bytes = ClipToBytes(clip);
    stream->Write(bytes, 0, bytes->get_Length());
}

// Replaces a file already at the path. The stream comes back open and positioned after the zero
// bytes, so samples written next start at offset 44; closing it is up to the caller.
System::IO::Stream* WavEncoder::CreateEmpty(System::String* path)
{
    auto* stream =
        ro2ded::New<System::IO::FileStream>(path, System::IO::FileMode::Create, System::IO::FileAccess::ReadWrite);
    for (int32_t i = 0; i < kHeaderSize; ++i)
        stream->WriteByte(0);
    if (DazazEngine::Application::get_platform() == wav_encoder::kIPhonePlayer)
        DazazEngine::iOS::Device::SetNoBackupFlag(path);
    return stream;
}

System::ArrayOf<uint8_t>* WavEncoder::ClipToBytes(DazazEngine::AudioClip* clip)
{
    System::ArrayOf<float>* samples = wav_encoder::ReadClip(clip);
    auto* bytes = System::ArrayOf<uint8_t>::New(PcmBytes(samples->get_Length(), 0));
    wav_encoder::PutSamples(bytes->Data(), samples->Data(), samples->get_Length());
    return bytes;
}

// Changes the caller's list. With a minimum of 0.1, the samples 0, 0.5, 0, 0.25, 0 become 0.5, 0,
// 0.25: quiet samples between loud ones stay. The negated comparison makes NaN count as silence.
// If nothing is loud enough, the first removal empties the list and the second removes nothing.
void WavEncoder::TrimList(FloatList* samples, float minimum)
{
    if (samples == nullptr)
        ro2ded::RaiseNullReferenceException();
    int32_t count = samples->get_Count();
    int32_t first = 0;
    while (first < count && !(std::fabs(samples->At(first)) > minimum))
        ++first;
    samples->RemoveRange(0, first);
    int32_t last = samples->get_Count() - 1;
    while (last >= 0 && !(std::fabs(samples->At(last)) > minimum))
        --last;
    samples->RemoveRange(last + 1, samples->get_Count() - (last + 1));
}

// Works on a copy of the samples, so the source clip keeps its own.
DazazEngine::AudioClip* WavEncoder::TrimSilenceClip(DazazEngine::AudioClip* clip, float minimum)
{
    System::ArrayOf<float>* samples = wav_encoder::ReadClip(clip);
    auto* list = ro2ded::New<FloatList>(samples->get_Length());
    list->AddRange(samples);
    return TrimSilenceListFull(list, clip->get_channels(), clip->get_frequency(), false, false, minimum);
}

DazazEngine::AudioClip* WavEncoder::TrimSilenceList(FloatList* samples, int32_t channels, int32_t frequency,
                                                    float minimum)
{
    return TrimSilenceListFull(samples, channels, frequency, false, false, minimum);
}

// Trimming has to come before the clip is made, because the length passed to Create is the count
// left afterwards. The caller's list stays trimmed.
DazazEngine::AudioClip* WavEncoder::TrimSilenceListFull(FloatList* samples, int32_t channels, int32_t frequency,
                                                        bool threeD, bool stream, float minimum)
{
    TrimList(samples, minimum);
    DazazEngine::AudioClip* clip = DazazEngine::AudioClip::Create(
        System::String::New(kTrimmedClipName), samples->get_Count(), channels, frequency, threeD, stream);
    clip->SetData(samples->ToArray(), 0);
    return clip;
}

System::ArrayOf<uint8_t>* WavEncoder::Concat(System::ArrayOf<uint8_t>* a, System::ArrayOf<uint8_t>* b)
{
    if (a == nullptr || b == nullptr)
        ro2ded::RaiseNullReferenceException();
    // Compares by subtraction, as the sum of two large lengths could overflow before it was
    // tested.
    if (a->get_Length() > INT32_MAX - b->get_Length())
        ro2ded::RaiseArgumentException("The arrays are too long to join.");
    auto* joined = System::ArrayOf<uint8_t>::New(a->get_Length() + b->get_Length());
    std::memcpy(joined->Data(), a->Data(), static_cast<size_t>(a->get_Length()));
    std::memcpy(joined->Data() + a->get_Length(), b->Data(), static_cast<size_t>(b->get_Length()));
    return joined;
}

// The three trimming functions share one registered name and differ only in their parameters.
void WavEncoder::DefineClass(ro2ded::ClassBuilder<WavEncoder>& c)
{
    c.Name("Assembly-CSharp.dll", "", "WavEncoder")
        .Method("EncodeWav", &WavEncoder::EncodeWav)
        .Method("WriteSamples", &WavEncoder::WriteSamples)
        .Method("CreateEmpty", &WavEncoder::CreateEmpty)
        .Method("ClipToBytes", &WavEncoder::ClipToBytes)
        .Method("TrimSilence", &WavEncoder::TrimSilenceClip)
        .Method("TrimSilence", &WavEncoder::TrimSilenceList)
        .Method("TrimSilence", &WavEncoder::TrimSilenceListFull)
        .Method("Concat", &WavEncoder::Concat);
}
