#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System::Security::Cryptography
{
// System.Security.Cryptography.HMACSHA1 over libcrypto (RFC 2104 with SHA-1):
// the 20-byte keyed digest of a byte array. The key is copied at
// construction; each call makes its own digest context, so one instance may
// be used from several threads.
struct HMACSHA1 : Object
{
    ArrayOf<uint8_t>* m_key = nullptr;

    // A null key raises ArgumentNullException.
    explicit HMACSHA1(ArrayOf<uint8_t>* key);
    ArrayOf<uint8_t>* ComputeHash(ArrayOf<uint8_t>* buffer);
    ArrayOf<uint8_t>* ComputeHash(const uint8_t* data, size_t count);

    static void DefineClass(ro2ded::ClassBuilder<HMACSHA1>& c);
};
} // namespace System::Security::Cryptography
