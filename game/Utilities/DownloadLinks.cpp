/*
 * Builds links to stored objects as text. A private link takes three steps in a fixed order: the
 * deadline is added, the token is signed over that text, and the token is appended. The signed
 * text and the link must agree byte for byte, so MakePrivateUrl takes both from one base string
 * and reads the clock once.
 */
#include "game/Utilities/DownloadLinks.h"

#include <cstring>
#include <ctime>
#include <string>

#include "game/Utilities/UploadSigner.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace download_links
{
// Percent-encodes, byte by byte, whatever is not a letter, a digit or in kKept: a space (0x20)
// becomes %20, and a two-byte UTF-8 character becomes two escapes. The percent sign is not kept,
// so a key that is already escaped is escaped again: %20 turns into %2520.
std::string EscapeUri(const std::string& utf8)
{
    static const char kKept[] = "!#$&'()*+,-./:;=?@_~";
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8)
    {
        // strchr also finds the terminating zero of kKept, so a zero byte has to be ruled out
        // first.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            (c != 0 && std::strchr(kKept, c) != nullptr))
            out.push_back(static_cast<char>(c));
        else
        {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string WithDeadline(System::String* url, int32_t expires)
{
    if (url == nullptr)
        ro2ded::RaiseNullReferenceException();
    std::string base = url->ToUtf8();
    base += base.find('?') == std::string::npos ? "?e=" : "&e=";
    // With the clock at 1000 and expires at 3600, a link without a query gains ?e=4600. The sum is
    // made in 64 bits so that a large expires cannot overflow.
    base += std::to_string(static_cast<int64_t>(expires) + static_cast<int64_t>(std::time(nullptr)));
    return base;
}

System::String* WithToken(const std::string& base, System::String* token)
{
    return System::String::New(base + "&token=" + (token != nullptr ? token->ToUtf8() : std::string()));
}
} // namespace download_links

System::String* DownloadLinks::MakePublicUrl(System::String* domain, System::String* key)
{
    if (key == nullptr)
        ro2ded::RaiseArgumentNullException("key");
    // The limit applies to the key before escaping, which can lengthen it.
    if (key->get_Length() >= 32767)
        ro2ded::RaiseArgumentException("The key is too long.", "key");
    return System::String::New("http://" + (domain != nullptr ? domain->ToUtf8() : std::string()) + "/" +
                               download_links::EscapeUri(key->ToUtf8()));
}

System::String* DownloadLinks::MakePrivateUrl(System::String* url, int32_t expires, UploadSigner* signer)
{
    if (signer == nullptr)
        signer = ro2ded::New<UploadSigner>();
    std::string base = download_links::WithDeadline(url, expires);
    System::String* token = signer->SignToken(UploadConfig::TextBytes(System::String::New(base)));
    return download_links::WithToken(base, token);
}

System::String* DownloadLinks::MakePrivateUrlWithToken(System::String* url, int32_t expires, System::String* token)
{
    return download_links::WithToken(download_links::WithDeadline(url, expires), token);
}

void DownloadLinks::DefineClass(ro2ded::ClassBuilder<DownloadLinks>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DownloadLinks")
        .Method("MakePublicUrl", &DownloadLinks::MakePublicUrl)
        .Method("MakePrivateUrl", &DownloadLinks::MakePrivateUrl)
        .Method("MakePrivateUrlWithToken", &DownloadLinks::MakePrivateUrlWithToken);
}
