#pragma once

#include <cstddef>
#include <cstdint>

// Digests computed by the system's libcrypto: the online and bundle roads' MD5
// and SHA-1 (code signatures go through libsodium, Runtime/CodeSigning). The
// library is opened on the first digest instead of being linked: most runs,
// the offline game's among them, hash nothing, and linked it is mapped,
// relocated and initialised before main in every run (about 0.5 MB of dirty
// memory). It is a dependency all the same: when it cannot be opened, the
// first digest stops the process with a message saying so, as the loader
// would have refused to start a linked program without it.
namespace crypto
{
constexpr size_t kMd5Bytes = 16;
constexpr size_t kSha1Bytes = 20;

// False when the library refuses the digest (MD5 where its policy forbids it).
bool Md5(const void* data, size_t size, uint8_t (&digest)[kMd5Bytes]);
void Sha1(const void* data, size_t size, uint8_t (&digest)[kSha1Bytes]);
// HMAC-SHA1 of data under key; false when the library refuses it or the key is
// longer than it takes (2^31 - 1 bytes).
bool HmacSha1(const void* key, size_t keySize, const void* data, size_t size, uint8_t (&digest)[kSha1Bytes]);
} // namespace crypto
