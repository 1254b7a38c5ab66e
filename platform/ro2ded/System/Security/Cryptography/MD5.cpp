/*
 * Wraps the MD5 routine of the crypto layer as a managed class that holds no state, so an instance
 * exists merely to call ComputeHash on.
 */
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"

#include <cstring>

#include "Runtime/core/hash/CryptoDigests.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace System::Security::Cryptography
{
MD5* MD5::Create()
{
    return ro2ded::New<MD5>();
}

ArrayOf<uint8_t>* MD5::ComputeHash(ArrayOf<uint8_t>* buffer)
{
    if (buffer == nullptr)
        ro2ded::RaiseArgumentNullException("buffer");
    // A failure of the routine raises before any managed array is allocated for the result.
    uint8_t bytes[crypto::kMd5Bytes];
    if (!crypto::Md5(buffer->Data(), static_cast<size_t>(buffer->get_Length()), bytes))
        ro2ded::RaiseInvalidOperationException("MD5 is not available.");
    auto* digest = ArrayOf<uint8_t>::New(int32_t(sizeof(bytes)));
    std::memcpy(digest->Data(), bytes, sizeof(bytes));
    return digest;
}

// A null buffer raises inside ComputeHash.
String* MD5::HexDigest(ArrayOf<uint8_t>* buffer)
{
    ArrayOf<uint8_t>* digest = Create()->ComputeHash(buffer);
    static const char kHex[] = "0123456789ABCDEF";
    char text[33];
    // The high half of each byte is written first, so 0xAF becomes "AF"; 16 bytes fill 32
    // characters and the last slot takes the terminator.
    for (int i = 0; i < 16; ++i)
    {
        text[2 * i] = kHex[digest->Data()[i] >> 4];
        text[2 * i + 1] = kHex[digest->Data()[i] & 15];
    }
    text[32] = '\0';
    return String::New(text);
}

void MD5::DefineClass(ro2ded::ClassBuilder<MD5>& c)
{
    c.Name("mscorlib.dll", "System.Security.Cryptography", "MD5")
        .Method("Create", &MD5::Create)
        .Method("ComputeHash", &MD5::ComputeHash);
}
} // namespace System::Security::Cryptography
