// Writes the seed corpus of the sound-decoder fuzzer: short sounds encoded
// as PCM and float WAV, Ogg Vorbis and MPEG layer III, and a sample bank
// with PCM, float, encoded and empty entries. Each is written whole (found
// by detection) and behind the byte that names its type to the fuzzer.
//   fuzz_audiokit_seeds <root>  ->  <root>/sound_decoder/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/tests/KitTestAudio.h"

namespace audio_kit_seeds
{
using Bytes = std::vector<uint8_t>;

// The fuzzer's type list: bank, WAV, Ogg Vorbis, MPEG, AAC, tracker.
enum Selector : uint8_t
{
    kBank = 0,
    kWav = 1,
    kOgg = 2,
    kMpeg = 3,
};

bool Write(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool WriteBoth(const std::string& dir, const std::string& name, Selector type, const Bytes& bytes)
{
    if (bytes.empty())
        return true; // the library cannot write this format here
    Bytes typed{type};
    typed.insert(typed.end(), bytes.begin(), bytes.end());
    return Write(dir + "/" + name, bytes) && Write(dir + "/" + name + "-typed", typed);
}
} // namespace audio_kit_seeds

int main(int argc, char** argv)
{
    using namespace audio_kit_seeds;
    using namespace kit_test;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/sound_decoder";
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    const std::vector<float> mono = Sine(440.0, 8000, 0.05, 0.5f);
    std::vector<float> stereo;
    for (float sample : mono)
        stereo.push_back(sample), stereo.push_back(-sample);
    bool ok = WriteBoth(dir, "pcm16.wav", kWav, Encode(mono, 1, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ok &= WriteBoth(dir, "float.wav", kWav, Encode(stereo, 2, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const Bytes ogg = Encode(Sine(440.0, 22050, 0.1, 0.5f), 1, 22050, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    ok &= WriteBoth(dir, "vorbis.ogg", kOgg, ogg);
    ok &= WriteBoth(dir, "layer3.mp3", kMpeg,
                    Encode(Sine(440.0, 22050, 0.1, 0.5f), 1, 22050, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
    Bytes pcm;
    for (int16_t v : {int16_t(0), int16_t(16384), int16_t(-16384), int16_t(32767)})
        pcm.push_back(uint8_t(v)), pcm.push_back(uint8_t(uint16_t(v) >> 8));
    const Bytes floats(reinterpret_cast<const uint8_t*>(stereo.data()),
                       reinterpret_cast<const uint8_t*>(stereo.data() + 8));
    ok &= WriteBoth(dir, "bank", kBank,
                    WriteBank({{kKitBankCodecPCM16, 2, 22050, 2, 0, 0},
                               {kKitBankCodecFloat, 2, 8000, 4, 0, 0},
                               {FMOD_SOUND_TYPE_OGGVORBIS, 1, 22050, 2205, 0, 0},
                               {kKitBankCodecFloat, 1, 8000, 0, 0, 0}},
                              {pcm, floats, ogg, {}}));
    return ok ? 0 : 1;
}
