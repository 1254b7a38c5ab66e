#pragma once

#include <cstring>

#include "Runtime/core/Types.h"

// A 128-bit hash value: two 64-bit words, first then second, each stored
// little-endian, so the 16 bytes in memory are also the serialized order.
struct Hash128
{
    UInt64 u64[2];

    constexpr Hash128() : u64{0, 0} {}
    constexpr Hash128(UInt64 first, UInt64 second) : u64{first, second} {}

    const UInt8* GetBytes() const { return reinterpret_cast<const UInt8*>(u64); }
    UInt8* GetBytes() { return reinterpret_cast<UInt8*>(u64); }

    friend constexpr bool operator==(const Hash128& a, const Hash128& b)
    {
        return a.u64[0] == b.u64[0] && a.u64[1] == b.u64[1];
    }
    friend constexpr bool operator!=(const Hash128& a, const Hash128& b) { return !(a == b); }
    friend constexpr bool operator<(const Hash128& a, const Hash128& b)
    {
        return a.u64[0] != b.u64[0] ? a.u64[0] < b.u64[0] : a.u64[1] < b.u64[1];
    }
};

static_assert(sizeof(Hash128) == 16, "Hash128 is serialized as 16 bytes");
