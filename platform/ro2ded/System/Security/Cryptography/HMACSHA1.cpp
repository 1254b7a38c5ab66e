#include "platform/ro2ded/System/Security/Cryptography/HMACSHA1.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace System::Security::Cryptography
{
HMACSHA1::HMACSHA1(ArrayOf<uint8_t>* key)
{
    if (key == nullptr)
        ro2ded::RaiseArgumentNullException("key");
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
    static const uint8_t kNothing = 0;
    auto* digest = ArrayOf<uint8_t>::New(20);
    unsigned int size = 0;
    const uint8_t* key = m_key->get_Length() > 0 ? m_key->Data() : &kNothing;
    if (HMAC(EVP_sha1(), key, m_key->get_Length(), count > 0 ? data : &kNothing, count, digest->Data(), &size) ==
            nullptr ||
        size != 20)
        ro2ded::RaiseInvalidOperationException("HMAC-SHA1 is not available.");
    return digest;
}

void HMACSHA1::DefineClass(ro2ded::ClassBuilder<HMACSHA1>& c)
{
    c.Name("mscorlib.dll", "System.Security.Cryptography", "HMACSHA1")
        .Method("ComputeHash", static_cast<ArrayOf<uint8_t>* (HMACSHA1::*)(ArrayOf<uint8_t>*)>(&HMACSHA1::ComputeHash));
}
} // namespace System::Security::Cryptography
