#pragma once

#include "Runtime/core/Types.h"

// Robert Jenkins' 32-bit integer mix: six shift-add-xor steps, no multiply.
inline UInt32 JenkinsIntegerHash(UInt32 a)
{
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

// 32-bit FNV-1a over the bytes of a zero-terminated text.
inline UInt32 FNV1aTextHash(const char* text)
{
    UInt32 hash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    {
        hash ^= *p;
        hash *= 16777619u;
    }
    return hash;
}
