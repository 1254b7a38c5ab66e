// Reads random bytes as the packed-bundle table (first byte even) or the
// background download list (odd), each as stored: compressed JSON text.
// With the first byte's second bit the rest is taken as the stored bytes
// themselves, so that the decompression is reached too; otherwise it is the
// JSON text, compressed here. A refusal is a null table with an error log;
// anything else is a finding.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Loader/BundleIndex.h"
#include "game/Platform/FileCompression.h"
#include "platform/ro2ded/ManagedException.h"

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
    if ((data[0] & 2) == 0)
    {
        try
        {
            bytes = FileCompression::Compress(bytes);
        }
        catch (const ro2ded::ManagedException&)
        {
            return 0;
        }
    }
    if ((data[0] & 1) == 0)
        PackedBundleTable::LoadFromBytes(bytes);
    else
        BackgroundDownloadList::LoadFromBytes(bytes);
    return 0;
}
