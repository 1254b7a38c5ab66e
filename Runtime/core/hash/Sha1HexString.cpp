/*
 * Takes the digest from crypto::Sha1, which aborts on failure, and writes the high nibble first,
 * keeping leading zeros: byte 0x0f becomes "0f".
 */
#include "Runtime/core/hash/Sha1HexString.h"

#include "Runtime/core/hash/CryptoDigests.h"

core::string Sha1HexString(const void* data, size_t size)
{
    uint8_t digest[crypto::kSha1Bytes];
    crypto::Sha1(data, size, digest);
    static const char kDigits[] = "0123456789abcdef";
    core::string text(kMemString);
    text.resize(2 * crypto::kSha1Bytes);
    for (size_t i = 0; i < crypto::kSha1Bytes; ++i)
    {
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return text;
}
