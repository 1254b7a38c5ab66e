#pragma once

#include <cstring>

#include "Runtime/core/Types.h"

// Word loads from any address in the machine's byte order, for the hash
// functions that read their input a word at a time; the compiler turns them
// into plain moves.
inline UInt64 Fetch64(const UInt8* p)
{
    UInt64 v;
    memcpy(&v, p, 8);
    return v;
}

inline UInt32 Fetch32(const UInt8* p)
{
    UInt32 v;
    memcpy(&v, p, 4);
    return v;
}
