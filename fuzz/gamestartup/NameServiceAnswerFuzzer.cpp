// Reads random bytes as the name service's answer for a host
// (AssetRequestManager::AddressFromNameServiceAnswer): the first ';' field
// is taken only when it is a numeric address, since it goes into request
// URLs. Whatever is taken must be empty or pass the address check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Startup/AssetRequestManager.h"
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
    System::String* address =
        AssetRequestManager::AddressFromNameServiceAnswer(bytes, System::String::New("assets.example"));
    if (address == nullptr ||
        (!System::String::IsNullOrEmpty(address) && !AssetRequestManager::IsNumericAddress(address)))
        abort();
    return 0;
}
