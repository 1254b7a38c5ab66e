#pragma once

#include "Runtime/core/hash/Hash128.h"
#include "Runtime/serialize/SerializeTraits.h"

// The serialized form of a Hash128 in every backend: sixteen one-byte
// members "bytes[0]" to "bytes[15]" of type "UInt8", in index order, never
// byte-swapped and never padded. Each member goes through the backend's own
// field transfer, so the type-tree reader reads present bytes at their stored
// position, converts bytes stored under another type and leaves missing bytes
// as they were.
namespace Hash128TransferDetail
{
inline constexpr const char* kByteNames[16] = {
    "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
    "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]",
};
} // namespace Hash128TransferDetail

template <class TransferFunction> void TransferHash128(Hash128& hash, TransferFunction& transfer)
{
    UInt8* bytes = hash.GetBytes();
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(bytes[i], Hash128TransferDetail::kByteNames[i]);
}

template <> struct SerializeTraits<Hash128>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferFunction> static void Transfer(Hash128& data, TransferFunction& transfer)
    {
        TransferHash128(data, transfer);
    }
};
