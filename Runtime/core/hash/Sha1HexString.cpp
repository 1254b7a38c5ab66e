#include "Runtime/core/hash/Sha1HexString.h"

#include <openssl/sha.h>

core::string Sha1HexString(const void* data, size_t size)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(static_cast<const unsigned char*>(data), size, digest);
    static const char kDigits[] = "0123456789abcdef";
    core::string text(kMemString);
    text.resize(2 * SHA_DIGEST_LENGTH);
    for (int i = 0; i < SHA_DIGEST_LENGTH; ++i)
    {
        text[size_t(2 * i)] = kDigits[digest[i] >> 4];
        text[size_t(2 * i + 1)] = kDigits[digest[i] & 15];
    }
    return text;
}
