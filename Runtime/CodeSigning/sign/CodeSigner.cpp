/*
 * Keeps an Ed25519 key pair, derived from a seed file or generated, and signs bytes with
 * libsodium. The ready flag links the methods: Load and Generate set it once a pair exists, moving
 * from a signer clears it, and Sign aborts without it.
 */
#include "Runtime/CodeSigning/sign/CodeSigner.h"

#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/CodeSigning/sign/CodeSigningKeyFile.h"

namespace codesign
{
Signer::Signer(Signer&& other) noexcept
{
    *this = std::move(other);
}

Signer& Signer::operator=(Signer&& other) noexcept
{
    // Without this test a self-move would wipe its own secret key.
    if (this != &other)
    {
        ready = other.ready;
        std::memcpy(publicKey, other.publicKey, sizeof(publicKey));
        std::memcpy(secretKey, other.secretKey, sizeof(secretKey));
        other.ready = false;
        sodium_memzero(other.secretKey, sizeof(other.secretKey));
    }
    return *this;
}

Signer::~Signer()
{
    sodium_memzero(secretKey, sizeof(secretKey));
}

const char* Signer::BuildKeyFile()
{
    return DAZAZ_CODE_SIGNING_KEY_FILE;
}

bool Signer::Load(const char* keyFile, std::string& why)
{
    static_assert(sizeof(secretKey) == crypto_sign_SECRETKEYBYTES, "an Ed25519 secret key");
    // A failed load leaves the signer unready even if it held a key before.
    ready = false;
    // sodium_init returns 1 when already started, so only a negative result is a failure.
    if (sodium_init() < 0)
    {
        why = "libsodium could not start";
        return false;
    }
    uint8_t seed[kSeedBytes];
    if (!ReadKeyFile(keyFile != nullptr ? keyFile : BuildKeyFile(), seed, why))
        return false;
    crypto_sign_seed_keypair(publicKey, secretKey, seed);
    sodium_memzero(seed, sizeof(seed));
    ready = true;
    return true;
}

const Signer& Signer::Build()
{
    // Never deleted, so the signer stays usable while other statics are destroyed.
    static const Signer* build = []
    {
        auto* signer = new Signer();
        std::string why;
        if (!signer->Load(nullptr, why))
        {
            std::fprintf(stderr, "The build's code signing key cannot be used: %s\n", why.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
        return signer;
    }();
    return *build;
}

Signer Signer::Generate()
{
    Signer signer;
    if (sodium_init() >= 0)
    {
        crypto_sign_keypair(signer.publicKey, signer.secretKey);
        signer.ready = true;
    }
    return signer;
}

void Signer::Sign(const uint8_t* bytes, size_t length, uint8_t (&signature)[kSignatureBytes]) const
{
    static const uint8_t kNothing = 0;
    if (!ready)
    {
        std::fprintf(stderr, "A code signature was asked of a signer without a key\n");
        std::abort();
    }
    // An empty vector may give a null pointer, so a real address is passed when the length is 0.
    crypto_sign_detached(signature, nullptr, length > 0 ? bytes : &kNothing, length, secretKey);
}

void Signer::Append(std::vector<uint8_t>& bytes) const
{
    // Signed into a local array first, as the insert may move the bytes being signed.
    uint8_t signature[kSignatureBytes];
    Sign(bytes.data(), bytes.size(), signature);
    bytes.insert(bytes.end(), signature, signature + sizeof(signature));
}
} // namespace codesign
