#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

namespace System::Security::Cryptography
{
// System.Security.Cryptography.MD5 over libcrypto: the 16-byte digest of a
// byte array (the content hashes of downloaded files).
struct MD5 : Object
{
    static MD5* Create();
    ArrayOf<uint8_t>* ComputeHash(ArrayOf<uint8_t>* buffer);
    // The digest as upper-case hexadecimal text without separators.
    static String* HexDigest(ArrayOf<uint8_t>* buffer);

    static void DefineClass(ro2ded::ClassBuilder<MD5>& c);
};
} // namespace System::Security::Cryptography
