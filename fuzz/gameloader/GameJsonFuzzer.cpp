// Reads random bytes as a game record through the typed byte loader, plain
// and zlib-compressed (first byte odd). A refusal is the record's default
// with an error log; findings come from the sanitizers.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Loader/GameJson.h"
#include "game/Platform/GameConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    System::ArrayOf<uint8_t>* bytes = fuzz_managed_runtime::InputBytes(data + 1, size - 1);
    if (bytes == nullptr)
        return 0;
    const bool compressed = (data[0] & 1) != 0;
    // The loader never throws: what it refuses is logged and gives null.
    GameJson::ParseBytes<LaunchInfo*>(bytes, compressed);
    return 0;
}
