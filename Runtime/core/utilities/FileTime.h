#pragma once

#include "Runtime/core/Types.h"

// The time value of the file-system handlers' file information: a 48-bit
// value split into a high half-word and a low word.
struct FileTime
{
    UInt16 high;
    UInt16 reserved; // always 0
    SInt32 low;

    void Clear()
    {
        high = 0;
        reserved = 0;
        low = 0;
    }
    // high = bits 32 to 47 of value, low = bits 0 to 31.
    void FromPacked(UInt64 value)
    {
        high = static_cast<UInt16>(value >> 32);
        reserved = 0;
        low = static_cast<SInt32>(static_cast<UInt32>(value));
    }
};

static_assert(sizeof(FileTime) == 8, "FileTime is 8 bytes");
