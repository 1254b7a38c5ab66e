/*
 * Closes encoded script bytes with their SHA-256 digest and, when they are read back, hashes all
 * but the last 32 bytes again to learn the body's length.
 */
#include "game/JsBinding/JsbScriptSeal.h"

#include "Runtime/core/hash/CryptoDigests.h"

namespace jsb
{
static_assert(kScriptSealSize == crypto::kSha256Bytes, "the seal is one SHA-256 digest");

void SealEncodedScript(std::vector<uint8_t>& encoded)
{
    uint8_t digest[crypto::kSha256Bytes];
    crypto::Sha256(encoded.data(), encoded.size(), digest);
    encoded.insert(encoded.end(), digest, digest + sizeof(digest));
}

size_t SealedScriptLength(const uint8_t* bytes, size_t length)
{
    // A digest alone is refused too, so 0 can only mean refusal.
    if (bytes == nullptr || length <= kScriptSealSize)
        return 0;
    const size_t body = length - kScriptSealSize;
    uint8_t digest[crypto::kSha256Bytes];
    crypto::Sha256(bytes, body, digest);
    return crypto::ConstantTimeEqual(digest, bytes + body, sizeof(digest)) ? body : 0;
}
} // namespace jsb
