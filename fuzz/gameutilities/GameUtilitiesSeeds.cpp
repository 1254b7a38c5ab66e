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
#include <utility>
#include <vector>

#include "fuzz/FuzzConsole.h"
#include "game/JsonCodec/CompactJson.h"
#include "game/Utilities/AmrCodec.h"
#include "game/Utilities/WavEncoder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "platform/ro2ded/System/String.h"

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

// Each seed: the reader byte (0 escapes, 1 key reply, 2 result reply, 3
// four digits; | 4 for UTF-16), then the text.
bool WebTextReplies(const std::string& dir)
{
    mkdir(dir.c_str(), 0755);
    auto* reply = ro2ded::New<System::Collections::Hashtable>();
    reply->set_Item(System::String::New("key"), System::String::New("k3y-\u00e9"));
    reply->set_Item(System::String::New("message"), System::String::New("ok"));
    const std::string key = CompactJson::Stringify(reply)->ToUtf8();
    const std::string escaped = "caf\\u00e9 \\u4e2d\\u6587 \\uD83D\\uDE00 \\u12 \\uzzzz \\";
    const std::string result = "{\"status\":0,\"result\":[\"" + escaped + "\"]}";
    const std::pair<std::string, std::string> texts[] = {
        {std::string(1, '\0') + escaped, "escapes"}, {std::string(1, '\1') + key, "key"},
        {std::string(1, '\2') + result, "result"},   {std::string(1, '\2') + "\"]\"result\":[\"", "markers-reversed"},
        {std::string(1, '\3') + "00e9", "digits"},
    };
    bool ok = true;
    for (const auto& [text, name] : texts)
    {
        ok &= Write(dir + "/" + name, std::vector<uint8_t>(text.begin(), text.end()));
        std::vector<uint8_t> wide{uint8_t(text[0] | 4)};
        for (size_t i = 1; i < text.size(); ++i)
            wide.push_back(uint8_t(text[i])), wide.push_back(0);
        ok &= Write(dir + "/" + name + "-wide", wide);
    }
    return ok;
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
    ok &= game_utilities_seeds::WebTextReplies(std::string(argv[1]) + "/web_text_replies");
    return ok ? 0 : 1;
}
