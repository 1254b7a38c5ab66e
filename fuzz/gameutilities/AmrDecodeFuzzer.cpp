// Reads random bytes as stored or downloaded voice data, with and without
// its header. A refusal is a managed exception; what decodes is whole frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzConsole.h"
#include "game/Utilities/AmrCodec.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Runtime.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every byte may be an empty frame of 160 samples.
    if (size > (1u << 16))
        return 0;
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(size));
    if (size > 0)
        memcpy(bytes->Data(), data, size);
    for (bool withHeader : {true, false})
    {
        try
        {
            System::ArrayOf<float>* samples = AmrCodec::Decode(bytes, 0, withHeader);
            if (samples != nullptr && samples->get_Length() % AmrCodec::kFrameSamples != 0)
                abort();
        }
        catch (const ro2ded::ManagedException&)
        {
        }
    }
    return 0;
}
