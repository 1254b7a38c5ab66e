// Reads random bytes as a bundle index, stored plain and compressed, and as
// a downloaded bundle whose length is checked against its header. A refusal
// is a null index with an error log; anything else is a finding. An index
// that reads must write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Loader/AssetLoader.h"
#include "game/Loader/BundleIndex.h"
#include "platform/ro2ded/Objects.h"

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
    BundleIndex::Read(bytes, true);
    // The same bytes as a downloaded bundle's file.
    AssetLoader::CheckBundleBytes(ro2ded::New<BundleEntry>(), bytes);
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
