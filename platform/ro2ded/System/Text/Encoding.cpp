#include "platform/ro2ded/System/Text/Encoding.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace System::Text
{
namespace EncodingDetail
{
Encoding* Shared(int32_t codePage)
{
    static Encoding* utf8 = nullptr;
    static Encoding* ascii = nullptr;
    Encoding*& slot = codePage == Encoding::kUtf8CodePage ? utf8 : ascii;
    if (slot == nullptr)
        slot = ro2ded::New<Encoding>(codePage);
    return slot;
}

bool NameIs(const std::u16string_view name, const char* candidate)
{
    size_t i = 0;
    for (; i < name.size() && candidate[i] != '\0'; ++i)
    {
        char16_t c = name[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        if (c != static_cast<unsigned char>(candidate[i]))
            return false;
    }
    return i == name.size() && candidate[i] == '\0';
}
} // namespace EncodingDetail

Encoding* Encoding::get_UTF8()
{
    return EncodingDetail::Shared(kUtf8CodePage);
}

Encoding* Encoding::get_ASCII()
{
    return EncodingDetail::Shared(kAsciiCodePage);
}

Encoding* Encoding::GetEncoding(String* name)
{
    if (name == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    const std::u16string_view view = name->View();
    for (const char* alias : {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode-2-0-utf-8", "x-unicode20utf8"})
        if (EncodingDetail::NameIs(view, alias))
            return get_UTF8();
    for (const char* alias : {"us-ascii", "ascii", "us", "iso646-us", "ansi_x3.4-1968", "ansi_x3.4-1986", "cp367",
                              "csascii", "ibm367", "iso-ir-6", "iso_646.irv:1991"})
        if (EncodingDetail::NameIs(view, alias))
            return get_ASCII();
    const std::string text = "'" + name->ToUtf8() + "' is not a supported encoding name.";
    ro2ded::RaiseArgumentException(text.c_str(), "name");
}

String* Encoding::get_WebName()
{
    return String::New(m_codePage == kUtf8CodePage ? "utf-8" : "us-ascii");
}

ArrayOf<uint8_t>* Encoding::GetBytes(String* s)
{
    if (s == nullptr)
        ro2ded::RaiseArgumentNullException("s");
    if (m_codePage == kUtf8CodePage)
    {
        const std::string utf8 = s->ToUtf8();
        ArrayOf<uint8_t>* bytes = ArrayOf<uint8_t>::New(static_cast<int32_t>(utf8.size()));
        for (size_t i = 0; i < utf8.size(); ++i)
            bytes->Data()[i] = static_cast<uint8_t>(utf8[i]);
        return bytes;
    }
    // One byte per UTF-16 unit; a surrogate pair is one character and one '?'.
    const std::u16string_view units = s->View();
    std::string ascii;
    ascii.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            ++i;
        ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    ArrayOf<uint8_t>* bytes = ArrayOf<uint8_t>::New(static_cast<int32_t>(ascii.size()));
    for (size_t i = 0; i < ascii.size(); ++i)
        bytes->Data()[i] = static_cast<uint8_t>(ascii[i]);
    return bytes;
}

String* Encoding::GetString(ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        ro2ded::RaiseArgumentNullException("bytes");
    return GetString(bytes->Data(), bytes->get_Length());
}

String* Encoding::GetString(const uint8_t* bytes, int32_t count)
{
    if (count <= 0)
        return String::Empty();
    if (m_codePage == kUtf8CodePage)
        return String::New(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    String* result = String::Allocate(count);
    char16_t* out = result->GetChars();
    for (int32_t i = 0; i < count; ++i)
        out[i] = bytes[i] < 0x80 ? static_cast<char16_t>(bytes[i]) : u'?';
    return result;
}

void Encoding::DefineClass(ro2ded::ClassBuilder<Encoding>& c)
{
    c.Name("mscorlib.dll", "System.Text", "Encoding")
        .Field("m_codePage", &Encoding::m_codePage, ro2ded::kFieldPrivate)
        .Method("get_UTF8", &Encoding::get_UTF8)
        .Method("get_ASCII", &Encoding::get_ASCII)
        .Method("GetEncoding", &Encoding::GetEncoding)
        .Method("get_CodePage", &Encoding::get_CodePage)
        .Method("get_WebName", &Encoding::get_WebName)
        .Method("get_HeaderName", &Encoding::get_HeaderName)
        .Method("GetBytes", &Encoding::GetBytes);
}
} // namespace System::Text
