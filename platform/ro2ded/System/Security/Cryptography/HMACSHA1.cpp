/*
 * Computes HMAC-SHA1 digests with a key that is copied once in the constructor and then only read.
 * The array overload checks its argument and forwards to the pointer overload, which does the
 * work.
 */
#include "platform/ro2ded/System/Security/Cryptography/HMACSHA1.h"

#include <cstring>

#include "Runtime/core/hash/CryptoDigests.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace System::Security::Cryptography
{
HMACSHA1::HMACSHA1(ArrayOf<uint8_t>* key)
{
    if (key == nullptr)
        ro2ded::RaiseArgumentNullException("key");
    // Copying keeps later changes to the caller's array out of the digests. An empty key is
    // accepted and simply skips the copy.
    m_key = ArrayOf<uint8_t>::New(key->get_Length());
    if (key->get_Length() > 0)
        std::memcpy(m_key->Data(), key->Data(), static_cast<size_t>(key->get_Length()));
}

ArrayOf<uint8_t>* HMACSHA1::ComputeHash(ArrayOf<uint8_t>* buffer)
{
    if (buffer == nullptr)
        ro2ded::RaiseArgumentNullException("buffer");
    return ComputeHash(buffer->Data(), static_cast<size_t>(buffer->get_Length()));
}

ArrayOf<uint8_t>* HMACSHA1::ComputeHash(const uint8_t* data, size_t count)
{
    // The digest is built on the stack, so the managed array is allocated only after the
    // computation has succeeded.
    uint8_t bytes[crypto::kSha1Bytes];
    if (!crypto::HmacSha1(m_key->Data(), static_cast<size_t>(m_key->get_Length()), data, count, bytes))
        ro2ded::RaiseInvalidOperationException("HMAC-SHA1 is not available.");
    auto* digest = ArrayOf<uint8_t>::New(int32_t(sizeof(bytes)));
    std::memcpy(digest->Data(), bytes, sizeof(bytes));
    return digest;
}

void HMACSHA1::DefineClass(ro2ded::ClassBuilder<HMACSHA1>& c)
{
    c.Name("mscorlib.dll", "System.Security.Cryptography", "HMACSHA1")
        .Method("ComputeHash", static_cast<ArrayOf<uint8_t>* (HMACSHA1::*)(ArrayOf<uint8_t>*)>(&HMACSHA1::ComputeHash));
}
} // namespace System::Security::Cryptography
