/*
 * Builds the signed tokens for uploads and puts them into a request header. UploadConfig holds
 * process-wide settings that are filled on first use; a default UploadSigner takes its keys from
 * there when constructed, so later changes to the settings do not reach it. Each token form passes
 * through Sign, which runs HMAC-SHA1 and then UrlSafeBase64, and differs only in which bytes are
 * signed and what is joined around the signature. UploadTokenAuthorizer takes a finished token and
 * does no signing.
 */
#include "game/Utilities/UploadSigner.h"

#include <sys/utsname.h>

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Security/Cryptography/HMACSHA1.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace upload_signer
{
// Swaps characters one for one, so the length and the '=' padding stay: "+/8=" becomes "-_8=".
std::string UrlSafe(System::String* base64)
{
    std::string text = base64->ToUtf8();
    for (char& c : text)
    {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return text;
}

std::string OsDescription()
{
    // A failing uname still yields a text, so the user agent can be built in any case.
    utsname name{};
    if (uname(&name) != 0)
        return "unknown";
    return std::string(name.sysname) + " " + name.release;
}

// The acquire pairs with the release in FillOnce: a thread that sees the pointer also sees the
// finished object behind it.
template <typename T> T* Load(T* const& setting)
{
    return __atomic_load_n(&setting, __ATOMIC_ACQUIRE);
}

// Stores value unless the setting holds one already.
template <typename T> void FillOnce(T*& setting, T* value)
{
    // Only a null setting is replaced; when another thread was first, value is simply dropped. The
    // exchange is the strong form (false), as there is no loop here to retry a spurious failure.
    T* unset = nullptr;
    __atomic_compare_exchange_n(&setting, &unset, value, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

// The path and query of an absolute URL ("/" when it has neither).
std::string PathAndQuery(const std::string& url)
{
    // Without a scheme the search starts at the front: "host/a?x=1#top" gives "/a?x=1".
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    // A query or fragment may follow the host directly: "host?x=1" becomes "/?x=1", and "host#top"
    // loses its fragment and ends up as "/".
    size_t slash = url.find_first_of("/?#", start);
    if (slash == std::string::npos)
        return "/";
    std::string rest = url.substr(slash);
    size_t hash = rest.find('#');
    if (hash != std::string::npos)
        rest.resize(hash);
    if (!rest.empty() && rest[0] == '/')
        return rest;
    // A new text rather than an insert at the front, which gcc 12 warns of at
    // -O2 as an overlapping copy.
    std::string rooted(1, '/');
    rooted += rest;
    return rooted;
}
} // namespace upload_signer

System::String* UrlSafeBase64::Encode(System::ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr || bytes->get_Length() == 0)
        return System::String::Empty();
    return System::String::New(upload_signer::UrlSafe(System::Convert::ToBase64String(bytes)));
}

System::String* UrlSafeBase64::EncodeText(System::String* text)
{
    if (System::String::IsNullOrEmpty(text))
        return System::String::Empty();
    return Encode(UploadConfig::TextBytes(text));
}

void UrlSafeBase64::DefineClass(ro2ded::ClassBuilder<UrlSafeBase64>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UrlSafeBase64")
        .Method("Encode", &UrlSafeBase64::Encode)
        .Method("EncodeText", &UrlSafeBase64::EncodeText);
}

UploadConfig::UploadConfig()
{
    EnsureDefaults();
}

void UploadConfig::EnsureDefaults()
{
    using upload_signer::FillOnce;
    using upload_signer::Load;
    // First users may be pool threads side by side, while the game sets the
    // settings: each default goes in only where its setting is still unset,
    // so a value stored meanwhile is never overwritten.
    if (Load(textEncoding) == nullptr)
        FillOnce(textEncoding, System::Text::Encoding::get_UTF8());
    // Must come before userAgent, which reads versionText. A version set before the first call
    // therefore shows in the default user agent, while one set later does not.
    if (Load(versionText) == nullptr)
        FillOnce(versionText, System::String::New("1.0.0"));
    if (Load(userAgent) == nullptr)
        FillOnce(userAgent, System::String::New("StorageClient/" + Load(versionText)->ToUtf8() + " (" +
                                                upload_signer::OsDescription() + ")"));
    // The service lies outside the system: no host is fixed, the game sets
    // the endpoints it uses; neither key is built in.
    for (System::String** text :
         {&accessKey, &secretKey, &managementUrl, &uploadUrl, &downloadUrl, &resourceUrl, &apiUrl})
        if (Load(*text) == nullptr)
            FillOnce(*text, System::String::Empty());
}

void UploadConfig::Init() {}

System::ArrayOf<uint8_t>* UploadConfig::TextBytes(System::String* text)
{
    // textEncoding is null until the defaults are in, so this call lets TextBytes be the first use
    // of the settings. A null text is encoded as the empty one.
    EnsureDefaults();
    return textEncoding->GetBytes(text == nullptr ? System::String::Empty() : text);
}

void UploadConfig::DefineClass(ro2ded::ClassBuilder<UploadConfig>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UploadConfig")
        .StaticField("versionText", &UploadConfig::versionText)
        .StaticField("userAgent", &UploadConfig::userAgent)
        .StaticField("textEncoding", &UploadConfig::textEncoding)
        .StaticField("accessKey", &UploadConfig::accessKey)
        .StaticField("secretKey", &UploadConfig::secretKey)
        .StaticField("managementUrl", &UploadConfig::managementUrl)
        .StaticField("uploadUrl", &UploadConfig::uploadUrl)
        .StaticField("downloadUrl", &UploadConfig::downloadUrl)
        .StaticField("resourceUrl", &UploadConfig::resourceUrl)
        .StaticField("apiUrl", &UploadConfig::apiUrl)
        .Method("Init", &UploadConfig::Init);
}

UploadSigner::UploadSigner()
{
    // Has to precede the reads below, so that keys nobody has set are read as empty texts and not
    // as null.
    UploadConfig::EnsureDefaults();
    accessKey = UploadConfig::accessKey;
    secretKey = UploadConfig::TextBytes(UploadConfig::secretKey);
}

// Keeps the given pointers without copying: changing the key array's bytes afterwards changes
// later signatures.
UploadSigner::UploadSigner(System::String* accessKey_, System::ArrayOf<uint8_t>* secretKey_)
    : accessKey(accessKey_), secretKey(secretKey_)
{
}

System::String* UploadSigner::Sign(System::ArrayOf<uint8_t>* data)
{
    if (data == nullptr)
        ro2ded::RaiseNullReferenceException();
    // A signer made without a key signs with the empty key, as the service
    // then refuses the token.
    auto* key = secretKey != nullptr ? secretKey : System::ArrayOf<uint8_t>::New(0);
    // Each call makes its own HMAC object, so no hash state carries over between signatures. The
    // 20-byte digest becomes 28 characters, the last one '='.
    return UrlSafeBase64::Encode(ro2ded::New<System::Security::Cryptography::HMACSHA1>(key)->ComputeHash(data));
}

System::String* UploadSigner::JoinTwo(System::String* a, System::String* b)
{
    return System::String::Concat(a, System::String::New(":"), b);
}

System::String* UploadSigner::SignToken(System::ArrayOf<uint8_t>* data)
{
    // The data itself is not part of this token, so whoever checks it must already have the same
    // bytes.
    return JoinTwo(accessKey, Sign(data));
}

System::String* UploadSigner::SignWithData(System::ArrayOf<uint8_t>* data)
{
    // The signature covers the encoded text, not the raw bytes, so it can be checked against the
    // token's third part as received. For the data "abc" that part is "YWJj", and those four
    // characters are what is signed.
    System::String* encoded = UrlSafeBase64::Encode(data);
    System::String* signature = Sign(UploadConfig::TextBytes(encoded));
    return System::String::Concat(JoinTwo(accessKey, signature), System::String::New(":"), encoded);
}

System::String* UploadSigner::SignRequest(System::String* url, System::ArrayOf<uint8_t>* body)
{
    // An empty body is accepted, a null one is not.
    if (url == nullptr || body == nullptr)
        ro2ded::RaiseNullReferenceException();
    // Scheme, host and fragment stay out of the signature. The line feed is added even when there
    // is no body: path "/a?x=1" with body "k=v" signs "/a?x=1", a line feed, then "k=v".
    std::string bytes = upload_signer::PathAndQuery(url->ToUtf8());
    bytes.push_back('\n');
    if (body->get_Length() > 0)
        bytes.append(reinterpret_cast<const char*>(body->Data()), static_cast<size_t>(body->get_Length()));
    // The string served only as a byte buffer; lengths are passed explicitly, so zero bytes in the
    // body survive.
    auto* data = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), data->Data());
    return JoinTwo(accessKey, Sign(data));
}

void UploadSigner::DefineClass(ro2ded::ClassBuilder<UploadSigner>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UploadSigner")
        .Field("accessKey", &UploadSigner::accessKey)
        .Field("secretKey", &UploadSigner::secretKey)
        .Method("Sign", &UploadSigner::Sign)
        .Method("SignToken", &UploadSigner::SignToken)
        .Method("SignWithData", &UploadSigner::SignWithData)
        .Method("SignRequest", &UploadSigner::SignRequest);
}

UploadTokenAuthorizer::UploadTokenAuthorizer(System::String* token_) : token(token_) {}

void UploadTokenAuthorizer::Apply(HttpClientRequest* request)
{
    if (request == nullptr)
        ro2ded::RaiseNullReferenceException();
    // A null token still adds the header, holding the prefix alone.
    request->AddHeader(
        System::String::New(kHeaderName),
        System::String::Concat(System::String::New(kHeaderPrefix), token != nullptr ? token : System::String::Empty()));
}

void UploadTokenAuthorizer::DefineClass(ro2ded::ClassBuilder<UploadTokenAuthorizer>& c)
{
    // The override ties the base class's authorise slot to AuthorizeImpl, which ignores the stream
    // and calls Apply.
    c.Name("Assembly-CSharp.dll", "", "UploadTokenAuthorizer")
        .Parent<HttpClientBase>()
        .Constructor<System::String*>()
        .Field("token", &UploadTokenAuthorizer::token)
        .Method("Apply", &UploadTokenAuthorizer::Apply)
        .Override(HttpClientBase::AuthorizeSlot, &UploadTokenAuthorizer::AuthorizeImpl);
}
