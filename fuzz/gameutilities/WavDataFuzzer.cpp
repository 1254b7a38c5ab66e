// Reads random bytes as a WAV file. A refusal is a managed exception; a
// record that was made must be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzConsole.h"
#include "game/Utilities/WavData.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"

// libFuzzer calls this once before the first input, so the runtime is up before any managed array
// is made.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The cap of 1048576 bytes also keeps the cast to int32_t below in range.
    if (size > (1u << 20))
        return 0;
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(size));
    if (size > 0)
        memcpy(bytes->Data(), data, size);
    try
    {
        auto* wav = ro2ded::New<WavData>(bytes);
        // A null channel is accepted; one that is present must hold exactly SampleCount samples.
        if (wav->LeftChannel != nullptr && wav->LeftChannel->get_Length() != wav->SampleCount)
            abort();
        if (wav->RightChannel != nullptr && wav->RightChannel->get_Length() != wav->SampleCount)
            abort();
        // The result is dropped: the call is made for its reads, and a managed exception from it
        // counts as a refusal too.
        wav->Interleaved();
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
