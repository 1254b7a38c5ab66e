/*
 * Computes MD5, SHA-1 and HMAC-SHA1 through function pointers that Library() fills on first use
 * and keeps for the rest of the run. Md5 and Sha1 go through the Digest template, while HmacSha1
 * calls its pointer directly. A library that can't be opened or lacks a function aborts the
 * process. A failed digest is returned as false by Md5 and HmacSha1, but Sha1 has no result to
 * report it with and aborts.
 */
#include "Runtime/core/hash/CryptoDigests.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/core/utilities/RuntimeLibrary.h"

namespace crypto
{
namespace
{
// The library's own functions, looked up once: a digest is exactly the one a
// linked call gives.
struct CryptoLibrary
{
    // decltype takes the signature from the header without using the function, so it creates no
    // link dependency.
    decltype(&EVP_Digest) digest = nullptr;
    decltype(&EVP_md5) md5 = nullptr;
    decltype(&EVP_sha1) sha1 = nullptr;
    decltype(&HMAC) hmac = nullptr;
};

[[noreturn]] void Unavailable(const char* name, const char* why)
{
    std::fprintf(stderr, "crypto: %s could not be loaded (%s); no digest can be computed\n", name, why);
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

const CryptoLibrary& Library()
{
    // The initialiser runs once even when several threads arrive together. The table it points to
    // is static too, so it outlives the lambda.
    static const CryptoLibrary* loaded = []
    {
        RuntimeLibrary library(DAZAZ_CRYPTO_LIBRARY);
        if (!library.Opened())
            Unavailable(library.Name(), library.OpenFailure());
        static CryptoLibrary functions;
        library.Resolve(functions.digest, "EVP_Digest");
        library.Resolve(functions.md5, "EVP_md5");
        library.Resolve(functions.sha1, "EVP_sha1");
        library.Resolve(functions.hmac, "HMAC");
        if (!library.Ready())
            Unavailable(library.Name(), (std::string(library.Missing()) + " is missing").c_str());
        return &functions;
    }();
    return *loaded;
}

// A null buffer of no bytes is the empty message.
const unsigned char kNothing = 0;

template <size_t N> bool Digest(const void* data, size_t size, uint8_t (&digest)[N], const EVP_MD* kind)
{
    unsigned int written = 0;
    // N comes from the caller's array, so a digest of another size counts as a failure.
    return kind != nullptr &&
           Library().digest(size > 0 ? data : &kNothing, size, digest, &written, kind, nullptr) == 1 && written == N;
}
} // namespace

bool Md5(const void* data, size_t size, uint8_t (&digest)[kMd5Bytes])
{
    return Digest(data, size, digest, Library().md5());
}

void Sha1(const void* data, size_t size, uint8_t (&digest)[kSha1Bytes])
{
    if (!Digest(data, size, digest, Library().sha1()))
        Unavailable(DAZAZ_CRYPTO_LIBRARY, "its SHA-1 digest failed");
}

bool HmacSha1(const void* key, size_t keySize, const void* data, size_t size, uint8_t (&digest)[kSha1Bytes])
{
    // HMAC takes the key length as an int, so a longer key could not be passed on by the cast
    // below.
    if (keySize > size_t(INT_MAX))
        return false;
    const CryptoLibrary& library = Library();
    unsigned int written = 0;
    return library.hmac(library.sha1(), keySize > 0 ? key : &kNothing, int(keySize),
                        static_cast<const unsigned char*>(size > 0 ? data : &kNothing), size, digest,
                        &written) != nullptr &&
           written == kSha1Bytes;
}
} // namespace crypto
