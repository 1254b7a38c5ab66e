#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"
#include "Runtime/core/hash/Hash128.h"

// SpookyHash version 2, the 128-bit non-cryptographic hash, as published.
// Structured states are hashed by chaining: each field is fed with its own
// byte width and the two output words seed the next call.
class SpookyHash
{
public:
    // 128-bit hash of the message seeded with *hash1 and *hash2; the result
    // comes back in the same two words (hash1 first). Messages shorter than
    // 192 bytes take the short path.
    static void Hash128(const void* message, size_t length, UInt64* hash1, UInt64* hash2);

    // The short-message path on its own (any length; meant for < 192 bytes).
    static void Short(const void* message, size_t length, UInt64* hash1, UInt64* hash2);

    // Chaining form: hashes the message seeded with inOut and stores the result there.
    static void Hash128(const void* message, size_t length, ::Hash128& inOut)
    {
        Hash128(message, length, &inOut.u64[0], &inOut.u64[1]);
    }

    // Number of bytes at which the block path starts.
    static constexpr size_t kBufferSize = 192;
};
