// Reads random bytes as a zip archive into memory, with and without a
// password. A refusal is a managed exception; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzConsole.h"
#include "game/Platform/FileCompression.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/String.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(size));
    if (size > 0)
        memcpy(bytes->Data(), data, size);
    for (System::String* password : {static_cast<System::String*>(nullptr), System::String::New("pw")})
    {
        try
        {
            FileCompression::UnzipToMemory(bytes, System::String::New("m/"), password);
        }
        catch (const ro2ded::ManagedException&)
        {
        }
    }
    return 0;
}
