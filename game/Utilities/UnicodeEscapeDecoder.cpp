/*
 * Turns escapes in a text back into UTF-16 code units. Decode copies ordinary characters and
 * treats each backslash as the start of a six-unit group, whose last four units are the digits. It
 * tests those digits itself before calling HexToText, which raises on bad ones. Two escapes that
 * form a surrogate pair need no special care, since their units are appended side by side.
 */
#include "game/Utilities/UnicodeEscapeDecoder.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace unicode_escape_decoder
{
// Gives 0 to 15, or -1 for a character that is no hex digit. Capitals are folded first, so 'F' and
// 'f' both give 15.
int HexValue(char16_t c)
{
    static const char kDigits[] = "0123456789abcdef";
    if (c >= u'A' && c <= u'Z')
        c = static_cast<char16_t>(c - u'A' + u'a');
    for (int n = 0; n < 16; ++n)
        if (c == static_cast<char16_t>(kDigits[n]))
            return n;
    return -1;
}

std::u16string Fallback()
{
    const std::string text = UnicodeEscapeDecoder::kFallbackText;
    return std::u16string(text.begin(), text.end());
}
} // namespace unicode_escape_decoder

System::String* UnicodeEscapeDecoder::HexToText(System::ArrayOf<char16_t>* digits)
{
    if (digits == nullptr)
        ro2ded::RaiseNullReferenceException();
    int values[4];
    for (int n = 0; n < 4; ++n)
    {
        // A short array counts as bad digits and raises; elements past the fourth are not read.
        values[n] = n < digits->get_Length() ? unicode_escape_decoder::HexValue((*digits)[n]) : -1;
        if (values[n] < 0)
            ro2ded::Raise(ro2ded::New<System::Exception>(System::String::New(kNotHexMessage)));
    }
    // The first two digits form the high byte: 2, 0, A, C give 0x20 and 0xAC, hence 0x20AC.
    const char16_t unit = static_cast<char16_t>(((16 * values[0] + values[1]) << 8) | (16 * values[2] + values[3]));
    return System::String::New(&unit, 1);
}

System::String* UnicodeEscapeDecoder::Decode(System::String* text)
{
    if (text == nullptr)
        ro2ded::RaiseNullReferenceException();
    const std::u16string_view in = text->View();
    std::u16string out;
    size_t i = 0;
    while (i < in.size())
    {
        if (in[i] != u'\\')
        {
            out += in[i++];
            continue;
        }
        // The character after the backslash is skipped unexamined.
        const size_t from = i + 2;
        // Fewer than four units are left, so the rest is copied as it stands and decoding ends.
        // With the backslash as the last unit, from lies one past the end, where substr would
        // throw; the inner test prevents that.
        if (from + 4 > in.size())
        {
            out += unicode_escape_decoder::Fallback();
            if (from < in.size())
                out += in.substr(from);
            break;
        }
        auto* digits = System::ArrayOf<char16_t>::New(4);
        for (int n = 0; n < 4; ++n)
            (*digits)[n] = in[from + n];
        bool hex = true;
        for (int n = 0; n < 4; ++n)
            hex = hex && unicode_escape_decoder::HexValue(in[from + n]) >= 0;
        if (hex)
            out += HexToText(digits)->View();
        else
        {
            // All four units are copied without another look, so a backslash among them does not
            // start an escape of its own.
            out += unicode_escape_decoder::Fallback();
            out += in.substr(from, 4);
        }
        i += 6;
    }
    return System::String::New(out);
}

void UnicodeEscapeDecoder::DefineClass(ro2ded::ClassBuilder<UnicodeEscapeDecoder>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UnicodeEscapeDecoder")
        .Method("Decode", &UnicodeEscapeDecoder::Decode)
        .Method("HexToText", &UnicodeEscapeDecoder::HexToText);
}
