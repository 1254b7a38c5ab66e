#include "game/JsBinding/JsbScriptSeal.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace jsb
{
static_assert(kScriptSealSize == SHA256_DIGEST_LENGTH, "the seal is one SHA-256 digest");

void SealEncodedScript(std::vector<uint8_t>& encoded)
{
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(encoded.data(), encoded.size(), digest);
    encoded.insert(encoded.end(), digest, digest + sizeof(digest));
}

size_t SealedScriptLength(const uint8_t* bytes, size_t length)
{
    if (bytes == nullptr || length <= kScriptSealSize)
        return 0;
    const size_t body = length - kScriptSealSize;
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes, body, digest);
    return CRYPTO_memcmp(digest, bytes + body, sizeof(digest)) == 0 ? body : 0;
}
} // namespace jsb
