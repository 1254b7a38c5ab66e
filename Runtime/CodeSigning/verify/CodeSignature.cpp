/*
 * Checks Ed25519 signatures with libsodium: every check ends in VerifyWithKey, which Verify calls
 * with the compiled-in key, and SignedBodyLength applies Verify to data that carries its signature
 * at the end.
 */
#include "Runtime/CodeSigning/verify/CodeSignature.h"

#include <sodium.h>

namespace codesign
{
static_assert(kSignatureBytes == crypto_sign_BYTES, "an Ed25519 signature");
static_assert(kPublicKeyBytes == crypto_sign_PUBLICKEYBYTES, "an Ed25519 public key");

namespace
{
constexpr uint8_t kBuildPublicKey[kPublicKeyBytes] = {
#include "BuildPublicKey.inc"
};

bool LibraryReady()
{
    // sodium_init returns 1 when the library already runs, so only a negative result is a failure;
    // the static keeps the first answer.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

const uint8_t (&BuildPublicKey())[kPublicKeyBytes]
{
    return kBuildPublicKey;
}

bool VerifyWithKey(const uint8_t* bytes, size_t length, const uint8_t* signature,
                   const uint8_t (&publicKey)[kPublicKeyBytes])
{
    static const uint8_t kNothing = 0;
    if (signature == nullptr || (bytes == nullptr && length > 0) || !LibraryReady())
        return false;
    return crypto_sign_verify_detached(signature, length > 0 ? bytes : &kNothing, length, publicKey) == 0;
}

bool Verify(const uint8_t* bytes, size_t length, const uint8_t* signature)
{
    return VerifyWithKey(bytes, length, signature, kBuildPublicKey);
}

size_t SignedBodyLength(const uint8_t* bytes, size_t length)
{
    // An empty body is refused too, so 0 can only mean failure: 64 bytes give 0, 65 bytes leave a
    // body of 1.
    if (bytes == nullptr || length <= kSignatureBytes)
        return 0;
    const size_t body = length - kSignatureBytes;
    return Verify(bytes, body, bytes + body) ? body : 0;
}
} // namespace codesign
