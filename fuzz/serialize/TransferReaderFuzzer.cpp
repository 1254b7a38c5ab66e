// Reads random bytes as object data through the plain, byte-swapped and
// type-tree-checked readers. The first byte picks the mode; for the
// type-tree reader the stored tree is either the class's own or one decoded
// from the input (its length in the second byte times 8).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/serialize/FuzzSample.h"

namespace
{
template <class TReader> void ReadBinary(const dynamic_array<UInt8>& bytes)
{
    MemoryCacheReader cache(bytes);
    TReader transfer;
    transfer.GetReader().Init(cache, 0, bytes.size());
    FuzzSample sample;
    transfer.TransferRoot(sample);
    transfer.GetReader().End();
}

void ReadWithTree(const TypeTree& tree, const dynamic_array<UInt8>& bytes, bool swap)
{
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, swap ? kSwapEndianess : 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    FuzzSample sample;
    transfer.TransferRoot(sample);
    transfer.GetReader().End();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static bool sConvertersRegistered = (RegisterDefaultConverters(), true);
    (void)sConvertersRegistered;
    const int mode = data[0] & 3;
    const bool swap = (data[0] & 4) != 0;
    const uint8_t* payload = data + 2;
    size_t payloadSize = size - 2;

    TypeTree tree;
    if (mode == 3)
    {
        const size_t treeBytes = std::min<size_t>(payloadSize, size_t(data[1]) * 8);
        const UInt8* cursor = payload;
        if (!tree.ReadTypeTree(cursor, payload + treeBytes, 17, swap))
            return 0;
        payload += treeBytes;
        payloadSize -= treeBytes;
    }
    else
    {
        FuzzSample reference;
        GenerateTypeTree(reference, tree, 0);
    }

    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(payload, payload + payloadSize);
    if (bytes.empty())
        return 0;
    switch (mode)
    {
    case 0:
        ReadBinary<BinaryReadTransfer>(bytes);
        break;
    case 1:
        ReadBinary<SwappedBinaryReadTransfer>(bytes);
        break;
    default:
        ReadWithTree(tree, bytes, swap);
        break;
    }
    return 0;
}
