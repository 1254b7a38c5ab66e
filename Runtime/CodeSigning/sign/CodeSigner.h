#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/CodeSigning/verify/CodeSignature.h"

// Signing code with a build's key (the tools that write precompiled scripts,
// the stored self-hosted code and the content's bundle index, and tests of
// the player's check). The private key stays in this object and is wiped
// with it.
namespace codesign
{
class Signer
{
public:
    Signer() = default;
    Signer(const Signer&) = delete;
    Signer& operator=(const Signer&) = delete;
    Signer(Signer&& other) noexcept;
    Signer& operator=(Signer&& other) noexcept;
    ~Signer();

    // The key file the build was configured with (or its own).
    static const char* BuildKeyFile();
    // Reads a key file (the build's when null); false with `why` otherwise.
    bool Load(const char* keyFile, std::string& why);
    // The build's key; ends the process (status 1) with a message when it
    // cannot be read: a tool or a test of this build cannot do without it.
    static const Signer& Build();
    // A key of its own, as another build's would be.
    static Signer Generate();

    bool Ready() const { return ready; }
    const uint8_t (&PublicKey() const)[kPublicKeyBytes] { return publicKey; }
    void Sign(const uint8_t* bytes, size_t length, uint8_t (&signature)[kSignatureBytes]) const;
    // Appends the signature of the bytes to them.
    void Append(std::vector<uint8_t>& bytes) const;

private:
    bool ready = false;
    uint8_t publicKey[kPublicKeyBytes] = {};
    uint8_t secretKey[64] = {};
};
} // namespace codesign
