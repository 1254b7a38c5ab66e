// Reads random bytes as the web text service's replies: text with
// backslash-u escapes through the decoder, the key reply's JSON, the result
// reply cut between its markers, and four digits as one escape. The first
// byte picks the reader (its two low bits) and whether the rest is UTF-16
// code units (bit 2) or UTF-8. Text without a backslash must decode to
// itself. A refusal is a managed exception (the four digits) or an empty
// key; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Utilities/UnicodeEscapeDecoder.h"
#include "game/Utilities/WebTextRequester.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace web_text_replies_fuzzer
{
System::String* Text(const uint8_t* data, size_t size, bool wide)
{
    if (!wide)
        return System::String::New(reinterpret_cast<const char*>(data), size);
    if (size < 2)
        return System::String::Empty();
    std::vector<char16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    return System::String::New(units.data(), static_cast<int32_t>(units.size()));
}
} // namespace web_text_replies_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    System::String* text = web_text_replies_fuzzer::Text(data + 1, size - 1, (data[0] & 4) != 0);
    switch (data[0] & 3)
    {
    case 0:
    {
        System::String* decoded = UnicodeEscapeDecoder::Decode(text);
        if (decoded == nullptr ||
            (text->View().find(u'\\') == std::u16string_view::npos && decoded->View() != text->View()))
            abort();
        break;
    }
    case 1:
    {
        auto* requester = ro2ded::New<WebTextRequester>();
        requester->StoreServiceKey(text);
        if (WebTextRequester::serviceKey == nullptr)
            abort();
        WebTextRequester::serviceKey = nullptr;
        break;
    }
    case 2:
        ro2ded::New<WebTextRequester>()->ExtractResultFor(text, nullptr);
        break;
    default:
    {
        const std::u16string_view units = text->View();
        auto* digits = System::ArrayOf<char16_t>::New(static_cast<int32_t>(units.size() < 8 ? units.size() : 8));
        for (int32_t i = 0; i < digits->get_Length(); ++i)
            digits->Data()[i] = units[size_t(i)];
        try
        {
            UnicodeEscapeDecoder::HexToText(digits);
        }
        catch (const ro2ded::ManagedException&)
        {
        }
        break;
    }
    }
    return 0;
}
