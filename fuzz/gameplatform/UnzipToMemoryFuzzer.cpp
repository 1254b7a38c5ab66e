// Reads random bytes as a zip archive into memory, with and without a
// password. A refusal is a managed exception; anything else is a finding.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Platform/FileCompression.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    System::ArrayOf<uint8_t>* bytes = fuzz_managed_runtime::InputBytes(data, size);
    if (bytes == nullptr)
        return 0;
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
