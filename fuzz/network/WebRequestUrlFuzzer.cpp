// Reads random bytes as the URL texts a script gives a web request: the
// initial URL against the local base (MakeInitialUrl, and the absolute-URI
// reader under it), a redirect's target against the URL that redirected
// (RedirectTo: the input cut at its first NUL into base and target), and the
// URL decoder (UrlTranscoder::UrlTranscoderUrlDecode). A text that is no URL
// is a managed exception; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzManagedRuntime.h"
#include "managed/engine/WebForm.h"
#include "managed/engine/WebRequest.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using DazazEngineInternal::WebRequestUtils;
    if (size > (1u << 18))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    System::String* local = System::String::New(WebRequestUtils::kLocalBaseUrl);
    try
    {
        WebRequestUtils::MakeInitialUrl(System::String::New(text), local);
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    const size_t cut = text.find('\0');
    try
    {
        System::String* base =
            System::String::New(cut == std::string::npos ? std::string("http://h/a/b") : text.substr(0, cut));
        System::String* target = System::String::New(cut == std::string::npos ? text : text.substr(cut + 1));
        WebRequestUtils::RedirectTo(base, target);
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    try
    {
        DazazEngine::UrlTranscoder::UrlTranscoderUrlDecode(System::String::New(text),
                                                           System::Text::Encoding::get_UTF8());
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
