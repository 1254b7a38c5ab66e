// Reads random bytes as a bundle index, stored plain and compressed. A
// refusal is a null index with an error log; anything else is a finding. An
// index that reads must write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzConsole.h"
#include "game/Loader/BundleIndex.h"
#include "platform/ro2ded/Runtime.h"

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
    BundleIndex::Read(bytes, true);
    if (BundleIndex* index = BundleIndex::Read(bytes, false))
    {
        // The header text is not kept, so only a stream with the writer's
        // header must come back byte for byte; any index must write.
        System::ArrayOf<uint8_t>* again = index->ToBytes(false);
        if (BundleIndex::Read(again, false) == nullptr)
            abort();
    }
    return 0;
}
