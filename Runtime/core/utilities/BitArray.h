#pragma once

#include <cstring>

#include "Runtime/core/Types.h"

// Bit arrays of n bits in (n + 31) / 32 uint32 words; bit i is bit i % 32 of
// word i / 32. The operations work on whole words.

inline UInt32 BitWordsFor(UInt32 bitCount)
{
    return (bitCount + 31) >> 5;
}

inline bool GetBit(const UInt32* bits, UInt32 index)
{
    return (bits[index >> 5] >> (index & 31)) & 1;
}

inline void SetBit(UInt32* bits, UInt32 index)
{
    bits[index >> 5] |= 1u << (index & 31);
}

inline void ClearBit(UInt32* bits, UInt32 index)
{
    bits[index >> 5] &= ~(1u << (index & 31));
}

inline void ClearBitArray(UInt32* bits, UInt32 bitCount)
{
    memset(bits, 0, BitWordsFor(bitCount) * sizeof(UInt32));
}

inline void CopyBitArray(const UInt32* src, UInt32 bitCount, UInt32* dst)
{
    memcpy(dst, src, BitWordsFor(bitCount) * sizeof(UInt32));
}

// dst &= ~src, word by word.
inline void AndNotBitArray(const UInt32* src, UInt32 bitCount, UInt32* dst)
{
    const UInt32 words = BitWordsFor(bitCount);
    for (UInt32 i = 0; i < words; ++i)
        dst[i] &= ~src[i];
}

// Sets count int32 values to -1.
inline void FillWithMinusOne(SInt32* buffer, size_t count)
{
    memset(buffer, 0xFF, count * sizeof(SInt32));
}
