#pragma once

#include <cstdint>

#include "game/Utilities/FormUploader.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
namespace Text
{
struct Encoding;
}
} // namespace System

// Base64 with "-" and "_" in place of "+" and "/", padding kept: the form of
// every part of a storage token.
struct UrlSafeBase64 : System::Object
{
    // Null or empty -> the empty text.
    static System::String* Encode(System::ArrayOf<uint8_t>* bytes);
    static System::String* EncodeText(System::String* text);

    static void DefineClass(ro2ded::ClassBuilder<UrlSafeBase64>& c);
};

// The storage service's settings. The keys are set by the game at run time
// before the first upload; none is built in, and neither is ever logged.
struct UploadConfig : System::Object
{
    static inline System::String* versionText = nullptr;
    static inline System::String* userAgent = nullptr;
    static inline System::Text::Encoding* textEncoding = nullptr;
    static inline System::String* accessKey = nullptr;
    static inline System::String* secretKey = nullptr;
    static inline System::String* managementUrl = nullptr;
    static inline System::String* uploadUrl = nullptr;
    static inline System::String* downloadUrl = nullptr;
    static inline System::String* resourceUrl = nullptr;
    static inline System::String* apiUrl = nullptr;

    UploadConfig();
    // Fills the defaults (and userAgent) once; every user of the settings
    // calls it first.
    static void EnsureDefaults();
    // Does nothing; kept for scripts that call it.
    static void Init();
    // The text's bytes in textEncoding.
    static System::ArrayOf<uint8_t>* TextBytes(System::String* text);

    static void DefineClass(ro2ded::ClassBuilder<UploadConfig>& c);
};

// Signs data with the account's secret key (HMAC-SHA1), giving the token
// forms the storage service accepts.
struct UploadSigner : System::Object
{
    System::String* accessKey = nullptr;
    System::ArrayOf<uint8_t>* secretKey = nullptr;

    // The configured keys, read now.
    UploadSigner();
    UploadSigner(System::String* accessKey, System::ArrayOf<uint8_t>* secretKey);

    // URL-safe Base64 of the 20-byte digest.
    System::String* Sign(System::ArrayOf<uint8_t>* data);
    // "<accessKey>:<Sign(data)>"
    System::String* SignToken(System::ArrayOf<uint8_t>* data);
    // "<accessKey>:<signature>:<encoded data>"
    System::String* SignWithData(System::ArrayOf<uint8_t>* data);
    // Signs the path and query of url, a line feed and the body.
    System::String* SignRequest(System::String* url, System::ArrayOf<uint8_t>* body);

    // The two-part join that also joins bucket and key into a scope.
    static System::String* JoinTwo(System::String* a, System::String* b);

    static void DefineClass(ro2ded::ClassBuilder<UploadSigner>& c);
};

// A client whose requests carry an upload token in one header. The token is
// a credential and never goes to the log.
struct UploadTokenAuthorizer : HttpClientBase
{
    static constexpr const char* kHeaderName = "Authorization";
    static constexpr const char* kHeaderPrefix = "UploadToken ";

    System::String* token = nullptr;

    explicit UploadTokenAuthorizer(System::String* token);
    // Adds the token's header; a null request raises the null-reference
    // exception.
    void Apply(HttpClientRequest* request);
    void AuthorizeImpl(HttpClientRequest* request, System::IO::Stream*) { Apply(request); }

    static void DefineClass(ro2ded::ClassBuilder<UploadTokenAuthorizer>& c);
};
