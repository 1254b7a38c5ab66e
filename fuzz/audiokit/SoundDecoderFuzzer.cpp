// Feeds random bytes to the audio kit's sound creation from memory: type
// detection, the sample bank container and every decoder, each once by
// detection and once as the type the first byte names.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzConsole.h"
#include "platform/audio/AudioKit.h"

namespace sound_decoder_fuzzer
{
FMOD::System* FuzzSystem()
{
    static FMOD::System* system = [] {
        FMOD::System* made = nullptr;
        FMOD::System_Create(&made);
        made->init(8, 0, nullptr);
        return made;
    }();
    return system;
}

void Open(const uint8_t* data, size_t size, int type)
{
    FMOD_CREATESOUNDEXINFO info{};
    info.length = static_cast<unsigned int>(size);
    info.suggestedsoundtype = type;
    FMOD::Sound* sound = nullptr;
    if (FuzzSystem()->createSound(reinterpret_cast<const char*>(data), FMOD_OPENMEMORY, &info, &sound) == FMOD_OK)
        sound->release();
}
} // namespace sound_decoder_fuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace sound_decoder_fuzzer;
    static bool silenced = (fuzz_console::Silence(), true);
    (void)silenced;
    if (size == 0 || size > (1u << 20))
        return 0;
    Open(data, size, FMOD_SOUND_TYPE_UNKNOWN);
    static const int kTypes[] = {FMOD_SOUND_TYPE_SAMPLEBANK, FMOD_SOUND_TYPE_WAV, FMOD_SOUND_TYPE_OGGVORBIS,
                                 FMOD_SOUND_TYPE_MPEG,       FMOD_SOUND_TYPE_AAC, FMOD_SOUND_TYPE_MOD};
    Open(data + 1, size - 1, kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))]);
    return 0;
}
