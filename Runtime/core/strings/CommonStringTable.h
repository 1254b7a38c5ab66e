#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemoryLabel.h"

// The built-in block of common texts: 102 zero-terminated texts in 1058 bytes,
// the last one the empty text at the final byte. Pointers into it never need
// counting or freeing, and only they may be compared by address.
constexpr size_t kCommonStringBlockSize = 1058;
constexpr int kCommonStringCount = 102;
extern const char kCommonStringBlock[kCommonStringBlockSize];

// True when text points into the built-in block.
bool IsCommonString(const char* text);

// The built-in empty text (the last byte of the block).
inline const char* GetCommonEmptyString()
{
    return kCommonStringBlock + kCommonStringBlockSize - 1;
}

// 32-bit FNV-1a over the text without its terminator.
UInt32 HashCommonString(const char* text);

// Maps a text to its built-in copy. Built at engine start through the
// init/cleanup registry, read-only afterwards and safe to search from any thread.
class CommonStringTable
{
public:
    enum
    {
        kBucketCount = 20
    };

    struct Entry
    {
        UInt32 hash;
        const char* text;
    };

    CommonStringTable();

    // The built-in copy of an equal text; a pointer into the block comes back
    // unchanged; null for null and for texts that are not common.
    const char* Find(const char* text) const;

    MemoryLabel GetMemoryLabel() const { return m_Label; }
    const dynamic_array<Entry>& GetBucket(int index) const { return m_Buckets[index]; }

private:
    MemoryLabel m_Label;
    dynamic_array<Entry> m_Buckets[kBucketCount];
};

// Null before the registry's initializers ran and after its cleanups.
CommonStringTable* GetCommonStringTable();
