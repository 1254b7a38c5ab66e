#pragma once

#include <cstddef>
#include <cstdint>

// The check of code by its origin: an Ed25519 signature (libsodium) of the
// key of the build that made this program. The public key is compiled in
// (Runtime/CodeSigning/CMakeLists.txt) and never read from the data it
// checks. When the library cannot start, nothing verifies.
namespace codesign
{
constexpr size_t kSignatureBytes = 64;
constexpr size_t kPublicKeyBytes = 32;

// Whether `signature` is this build's signature of the bytes.
bool Verify(const uint8_t* bytes, size_t length, const uint8_t* signature);

// The same check against another public key (a signer's own).
bool VerifyWithKey(const uint8_t* bytes, size_t length, const uint8_t* signature,
                   const uint8_t (&publicKey)[kPublicKeyBytes]);

// Bytes that end with this build's signature of what comes before it: the
// length of that signed body, 0 when the data is too short or the signature
// does not verify.
size_t SignedBodyLength(const uint8_t* bytes, size_t length);

// The public key the player checks with.
const uint8_t (&BuildPublicKey())[kPublicKeyBytes];
} // namespace codesign
