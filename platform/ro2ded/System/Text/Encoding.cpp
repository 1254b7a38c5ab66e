#include "platform/ro2ded/System/Text/Encoding.h"

#include <cstring>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace System::Text
{
namespace encoding_detail
{
// Decodes one UTF-8 sequence at bytes[i]; -1 when it is not valid UTF-8
// (truncated, overlong, a surrogate or above U+10FFFF).
int32_t DecodeOne(const uint8_t* bytes, size_t count, size_t& i)
{
    uint8_t b0 = bytes[i];
    if (b0 < 0x80)
    {
        ++i;
        return b0;
    }
    int extra;
    int32_t cp;
    int32_t min;
    if ((b0 & 0xE0) == 0xC0)
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0)
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0)
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    else
        return -1;
    if (count - i <= static_cast<size_t>(extra))
        return -1;
    for (int k = 1; k <= extra; ++k)
    {
        uint8_t b = bytes[i + k];
        if ((b & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    i += extra + 1;
    return cp;
}
} // namespace encoding_detail

DecoderFallbackException::DecoderFallbackException()
    : ArgumentException(String::New("Value does not fall within the expected range."))
{
}

void DecoderFallbackException::DefineClass(ro2ded::ClassBuilder<DecoderFallbackException>& c)
{
    c.Name("mscorlib.dll", "System.Text", "DecoderFallbackException").Parent<ArgumentException>();
}

std::string Utf8::Encode(String* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    const char16_t* u = text->GetChars();
    int32_t n = text->get_Length();
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        uint32_t cp = u[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (u[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp < 0x800)
        {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        else if (cp < 0x10000)
        {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

ArrayOf<uint8_t>* Utf8::GetBytes(String* text)
{
    if (text == nullptr)
        ro2ded::RaiseArgumentNullException("s");
    std::string bytes = Encode(text);
    auto* array = ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty())
        memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}

bool Utf8::IsValid(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count;)
        if (encoding_detail::DecodeOne(bytes, count, i) < 0)
            return false;
    return true;
}

String* Utf8::DecodeStrict(const uint8_t* bytes, size_t count)
{
    std::u16string units;
    units.reserve(count);
    for (size_t i = 0; i < count;)
    {
        size_t at = i;
        int32_t cp = encoding_detail::DecodeOne(bytes, count, i);
        if (cp < 0)
        {
            std::string message = "Unable to translate bytes at index " + std::to_string(at) +
                                  " from the specified code page to Unicode.";
            ro2ded::Raise(ro2ded::New<DecoderFallbackException>(String::New(message.c_str())));
        }
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (cp >> 10));
            units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        else
            units += static_cast<char16_t>(cp);
    }
    return String::New(units);
}
} // namespace System::Text

namespace System
{
namespace base64_detail
{
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char16_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace base64_detail

String* Convert::ToBase64String(ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        ro2ded::RaiseArgumentNullException("inArray");
    const uint8_t* p = bytes->Data();
    size_t n = static_cast<size_t>(bytes->get_Length());
    std::string out;
    out.reserve((n + 2) / 3 * 4);
    for (size_t i = 0; i < n; i += 3)
    {
        uint32_t v = static_cast<uint32_t>(p[i]) << 16;
        if (i + 1 < n)
            v |= static_cast<uint32_t>(p[i + 1]) << 8;
        if (i + 2 < n)
            v |= p[i + 2];
        out += base64_detail::kAlphabet[(v >> 18) & 63];
        out += base64_detail::kAlphabet[(v >> 12) & 63];
        out += i + 1 < n ? base64_detail::kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < n ? base64_detail::kAlphabet[v & 63] : '=';
    }
    return String::New(out);
}

ArrayOf<uint8_t>* Convert::FromBase64String(String* text)
{
    if (text == nullptr)
        ro2ded::RaiseArgumentNullException("s");
    std::vector<int> values;
    int padding = 0;
    for (char16_t c : text->View())
    {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '=')
        {
            ++padding;
            continue;
        }
        int v = base64_detail::ValueOf(c);
        if (v < 0 || padding > 0)
            ro2ded::RaiseFormatException("The input is not a valid Base-64 string as it contains a non-base 64 "
                                         "character, more than two padding characters, or an illegal character "
                                         "among the padding characters.");
        values.push_back(v);
    }
    if (padding > 2 || (values.size() + padding) % 4 != 0 || values.size() % 4 == 1)
        ro2ded::RaiseFormatException("Invalid length for a Base-64 char array or string.");
    size_t bytes = values.size() * 3 / 4;
    auto* out = ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes));
    uint8_t* p = out->Data();
    uint32_t acc = 0;
    int bits = 0;
    size_t k = 0;
    for (int v : values)
    {
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            if (k < bytes)
                p[k++] = static_cast<uint8_t>(acc >> bits);
        }
    }
    return out;
}

void Convert::DefineClass(ro2ded::ClassBuilder<Convert>& c)
{
    c.Name("mscorlib.dll", "System", "Convert")
        .Method("ToBase64String", &Convert::ToBase64String)
        .Method("FromBase64String", &Convert::FromBase64String);
}
} // namespace System
