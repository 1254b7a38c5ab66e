// Writes the seed corpus of the WAV fuzzer: 16-bit PCM images made by the
// game's WAV encoder, mono and stereo, and one with a chunk the reader skips
// before its samples; and of the voice data fuzzer: AMR frames made by the
// game's codec, with and without the storage header.
//   fuzz_gameutilities_seeds <root>  ->  <root>/wav_data/*, <root>/amr_decode/*
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/FuzzConsole.h"
#include "game/Utilities/AmrCodec.h"
#include "game/Utilities/WavEncoder.h"
#include "platform/ro2ded/Runtime.h"

namespace game_utilities_seeds
{
std::vector<uint8_t> Encode(int32_t channels, int32_t frames, int32_t rate)
{
    auto* samples = System::ArrayOf<float>::New(channels * frames);
    for (int32_t i = 0; i < samples->get_Length(); ++i)
        (*samples)[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    System::ArrayOf<uint8_t>* wav = WavEncoder::EncodeWav(samples, rate, channels, frames);
    return std::vector<uint8_t>(wav->Data(), wav->Data() + wav->get_Length());
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}
} // namespace game_utilities_seeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    fuzz_console::Silence();
    ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
    const std::string dir = std::string(argv[1]) + "/wav_data";
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    bool ok = game_utilities_seeds::Write(dir + "/mono", game_utilities_seeds::Encode(1, 64, 22050));
    ok &= game_utilities_seeds::Write(dir + "/stereo", game_utilities_seeds::Encode(2, 48, 44100));
    // A "LIST" chunk between the format and the samples.
    std::vector<uint8_t> listed = game_utilities_seeds::Encode(1, 16, 8000);
    const uint8_t list[] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    listed.insert(listed.begin() + 36, list, list + sizeof(list));
    ok &= game_utilities_seeds::Write(dir + "/listed", listed);

    // Voice data: three frames of a tone with the storage header, and one
    // frame without it.
    const std::string amr = std::string(argv[1]) + "/amr_decode";
    mkdir(amr.c_str(), 0755);
    auto* tone = System::ArrayOf<float>::New(480);
    for (int32_t i = 0; i < 480; ++i)
        tone->Data()[i] = (i % 40) < 20 ? 0.25f : -0.25f;
    for (const auto& [name, count, header] : {std::tuple{"tone", 480, true}, {"bare", 160, false}})
    {
        System::ArrayOf<uint8_t>* encoded = AmrCodec::Encode(tone, count, header);
        ok &= encoded != nullptr &&
              game_utilities_seeds::Write(
                  amr + "/" + name, std::vector<uint8_t>(encoded->Data(), encoded->Data() + encoded->get_Length()));
    }
    return ok ? 0 : 1;
}
