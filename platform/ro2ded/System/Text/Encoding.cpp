/*
 * Converts managed strings to and from bytes in UTF-8, UTF-16, UTF-32, ASCII and Latin-1, and
 * bytes to and from Base-64 text. There are two UTF-8 paths: Utf8 validates and decodes strictly
 * through DecodeOne, while Encoding relies on String's own lenient conversions. Encoding objects
 * are shared: the getters and GetEncoding pick a code page, Shared hands out the one object for
 * it, and GetBytes and GetString then branch on that object's code page and byte-order-mark flag.
 * DecodeByOrderMark needs no Encoding object, as it chooses a decoder from the first bytes of the
 * data.
 */
#include "platform/ro2ded/System/Text/Encoding.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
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
    // The caller must pass i < count, as the lead byte is read unchecked. i moves only on success,
    // so after -1 it still points at the lead byte of the bad sequence.
    uint8_t b0 = bytes[i];
    if (b0 < 0x80)
    {
        ++i;
        return b0;
    }
    // extra is the number of continuation bytes, cp starts with the payload bits of the lead byte,
    // and min is the smallest code point that needs this length. A stray continuation byte such as
    // 0x80 matches no pattern and gives -1.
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
    // count - i includes the lead byte, so it must exceed extra. E2 82 at the end of the data
    // leaves 2 bytes with extra = 2 and is refused before the loop could read past the end.
    if (count - i <= static_cast<size_t>(extra))
        return -1;
    for (int k = 1; k <= extra; ++k)
    {
        uint8_t b = bytes[i + k];
        if ((b & 0xC0) != 0x80)
            return -1;
        // Each continuation byte adds six bits: for E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // The bit patterns alone let these through: C0 80 gives 0, below min 0x80; ED A0 80 gives the
    // surrogate 0xD800; F4 90 80 80 gives 0x110000.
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

// A null text gives an empty string. A lone surrogate is written as U+FFFD (EF BF BD), which
// differs from String::ToUtf8, so the two are not interchangeable for malformed text.
std::string Utf8::Encode(String* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    const char16_t* u = text->GetChars();
    int32_t n = text->get_Length();
    // Only a lower bound: a unit takes at least one byte unless it is half of a pair, and up to
    // three, so the string may still grow.
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        uint32_t cp = u[i];
        // The i + 1 < n test keeps the look-ahead inside the text, and ++i consumes the low half
        // so that it isn't seen again as a lone surrogate. D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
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

// Unlike Encode, which accepts null, this raises for a null text. An empty text gives an empty
// array.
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

// Accepts exactly what DecodeOne accepts, without building a string; zero bytes are valid. After
// each single byte or sequence the outer loop goes back to trying whole words.
bool Utf8::IsValid(const uint8_t* bytes, size_t count)
{
    size_t i = 0;
    while (i < count)
    {
        // Runs of ASCII, the bulk of most texts, eight bytes at a time.
        uint64_t word = 0;
        while (i + sizeof(word) <= count)
        {
            // Copied rather than read through a cast pointer, since bytes + i need not be aligned
            // for a 64-bit load.
            std::memcpy(&word, bytes + i, sizeof(word));
            // The mask tests the top bit of all eight bytes at once, so byte order doesn't matter.
            // A hit says only that some byte is not ASCII; the code below then advances one step
            // at a time until it is passed.
            if ((word & 0x8080808080808080ull) != 0)
                break;
            i += sizeof(word);
        }
        // The word loop may have ended exactly at count, so i is checked again before bytes[i] is
        // read.
        if (i < count && bytes[i] < 0x80)
            ++i;
        else if (i < count && encoding_detail::DecodeOne(bytes, count, i) < 0)
            return false;
    }
    return true;
}

// Refuses the whole input at the first bad sequence instead of substituting U+FFFD as String::New
// does for UTF-8.
String* Utf8::DecodeStrict(const uint8_t* bytes, size_t count)
{
    std::u16string units;
    // Enough for any input: sequences of one to three bytes give one unit, and those of four bytes
    // give two.
    units.reserve(count);
    for (size_t i = 0; i < count;)
    {
        size_t at = i;
        int32_t cp = encoding_detail::DecodeOne(bytes, count, i);
        if (cp < 0)
        {
            std::string message = "Unable to translate bytes at index " + std::to_string(at) +
                                  " from the specified code page to Unicode.";
            // This has to leave the function. i has not moved, so carrying on would append a unit
            // for -1 and meet the same bytes forever.
            ro2ded::Raise(ro2ded::New<DecoderFallbackException>(String::New(message.c_str())));
        }
        if (cp >= 0x10000)
        {
            // Splits the code point into a surrogate pair: 0x1F600 becomes 0xF600, whose upper
            // bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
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
// A character's position is its digit value, and the decoding table is built from this same text,
// so both directions stay in step.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// What a character of a Base-64 text is: a digit's value, or one of these.
constexpr int8_t kInvalid = -1;
// All the markers are negative, so the decoding pass can tell digits from the rest by sign alone.
constexpr int8_t kBlank = -2;
constexpr int8_t kPadding = -3;

struct CharacterTable
{
    int8_t kind[128];
    constexpr CharacterTable() : kind()
    {
        // The fill has to come first: a zeroed entry would read as the digit value 0, that of 'A'.
        for (int8_t& k : kind)
            k = kInvalid;
        for (int i = 0; i < 64; ++i)
            kind[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
        for (unsigned char blank : {' ', '\t', '\r', '\n'})
            kind[blank] = kBlank;
        kind[static_cast<unsigned char>('=')] = kPadding;
    }
};
constexpr CharacterTable kCharacters;

int KindOf(char16_t c)
{
    // The range check guards the table index; a unit from 128 up is never a Base-64 character.
    return c < 128 ? kCharacters.kind[c] : kInvalid;
}
} // namespace base64_detail

String* Convert::ToBase64String(ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        ro2ded::RaiseArgumentNullException("inArray");
    const uint8_t* p = bytes->Data();
    size_t n = static_cast<size_t>(bytes->get_Length());
    std::string out;
    // The exact output size, with a partial group rounded up: 4 bytes give (4 + 2) / 3 * 4 = 8
    // characters.
    out.reserve((n + 2) / 3 * 4);
    for (size_t i = 0; i < n; i += 3)
    {
        // Packs up to three bytes into 24 bits, leaving absent ones zero. The bytes 4D 61 give v =
        // 0x4D6100, whose six-bit parts 19, 22 and 4 are 'T', 'W' and 'E'; the missing third byte
        // turns the last place into '=', giving "TWE=".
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

// Blanks may stand anywhere, even among the padding. Empty or all-blank text gives an empty array.
ArrayOf<uint8_t>* Convert::FromBase64String(String* text)
{
    if (text == nullptr)
        ro2ded::RaiseArgumentNullException("s");
    using namespace base64_detail;
    // One pass checks the text and counts its digits, a second decodes them
    // straight into the array: no list of digits in between.
    const std::u16string_view view = text->View();
    size_t digits = 0;
    int padding = 0;
    for (char16_t c : view)
    {
        const int kind = KindOf(c);
        if (kind == kBlank)
            continue;
        if (kind == kPadding)
        {
            ++padding;
            continue;
        }
        // Once a '=' has been seen, only blanks and further '=' may follow, so "TW=E" is refused
        // here.
        if (kind == kInvalid || padding > 0)
            ro2ded::RaiseFormatException("The input is not a valid Base-64 string as it contains a non-base 64 "
                                         "character, more than two padding characters, or an illegal character "
                                         "among the padding characters.");
        ++digits;
    }
    // Padding is required, not optional: "TWE" has three digits and fails, while "TWE=" makes
    // four. The separate padding limit is what stops "====", whose length is a multiple of four.
    if (padding > 2 || (digits + padding) % 4 != 0 || digits % 4 == 1)
        ro2ded::RaiseFormatException("Invalid length for a Base-64 char array or string.");
    // Rounds down, dropping the bits that don't fill a byte: 4 digits give 3 bytes, 3 give 2 and 2
    // give 1.
    size_t bytes = digits * 3 / 4;
    auto* out = ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes));
    uint8_t* p = out->Data();
    // bits counts the low bits of acc not yet written out; older bits may shift off the top
    // harmlessly. For "TWE=", the second digit makes 12 bits and yields 4D with 4 left, and the
    // third makes 10 and yields 61 with 2 left. Those last 2 are not checked, so "TWF=" decodes to
    // the same bytes.
    uint32_t acc = 0;
    int bits = 0;
    size_t k = 0;
    for (char16_t c : view)
    {
        const int kind = KindOf(c);
        // Skips blanks and padding; invalid characters have already raised in the first pass.
        if (kind < 0)
            continue;
        acc = (acc << 6) | static_cast<uint32_t>(kind);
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

namespace System::Text
{
namespace EncodingDetail
{
// One shared encoding of each kind; index 5 is UTF-16 by byte-order mark.
Encoding* Shared(int32_t codePage, bool byOrderMark = false)
{
    // Slots are filled on first use and kept, so repeated requests for the same encoding return
    // the same object.
    static Encoding* shared[6] = {};
    const int32_t pages[] = {Encoding::kUtf8CodePage, Encoding::kAsciiCodePage, Encoding::kLatin1CodePage,
                             Encoding::kUtf16LeCodePage, Encoding::kUtf16BeCodePage};
    int index = 0;
    // codePage must be one of the five listed. Any other value would run index up to 5 and land in
    // the byte-order-mark slot.
    while (index < 5 && pages[index] != codePage)
        ++index;
    if (byOrderMark)
        index = 5;
    Encoding*& slot = shared[index];
    if (slot == nullptr)
        slot = ro2ded::New<Encoding>(codePage, byOrderMark);
    return slot;
}

// UTF-16 units from bytes in the byte order; a trailing odd byte is U+FFFD.
String* DecodeUtf16(const uint8_t* bytes, size_t count, bool bigEndian)
{
    // An odd last byte gets a unit of its own: 5 bytes make 3 units.
    const size_t units = count / 2 + count % 2;
    if (units == 0)
        return String::Empty();
    String* result = String::Allocate(static_cast<int32_t>(units));
    char16_t* out = result->GetChars();
    for (size_t i = 0; i < count / 2; ++i)
    {
        const uint8_t a = bytes[2 * i], b = bytes[2 * i + 1];
        // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian. Surrogates
        // are copied as they are, paired or not.
        out[i] = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    if (count % 2 != 0)
        out[units - 1] = u'\uFFFD';
    return result;
}

// UTF-32 code points from bytes in the byte order; a surrogate, a value past
// U+10FFFF or a cut last unit is U+FFFD.
String* DecodeUtf32(const uint8_t* bytes, size_t count, bool bigEndian)
{
    std::u16string units;
    units.reserve(count / 4 + 1);
    for (size_t i = 0; i + 4 <= count; i += 4)
    {
        const uint8_t* p = bytes + i;
        // Each byte is widened to uint32_t before shifting, because a plain uint8_t promotes to
        // signed int and a top byte of 0x80 or more would reach the sign bit.
        const uint32_t cp = bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                                      : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            units += u'\uFFFD';
        else if (cp >= 0x10000)
        {
            units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        else
            units += static_cast<char16_t>(cp);
    }
    // One to three left-over bytes give a single U+FFFD together, not one each.
    if (count % 4 != 0)
        units += u'\uFFFD';
    return String::New(units);
}

bool StartsWith(const uint8_t* bytes, size_t count, std::initializer_list<uint8_t> mark)
{
    // The size is compared first, so memcmp never reads past count on short data.
    return count >= mark.size() && std::memcmp(bytes, mark.begin(), mark.size()) == 0;
}

// Only the letters A to Z of name are folded, so candidate must be given in lower case or it can
// never match.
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
    // Both must end together; otherwise "utf" would match "utf8" as a prefix.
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

// Matches the whole name without regard to ASCII case and without trimming, so a name with
// surrounding blanks is refused.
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
    for (const char* alias : {"iso-8859-1", "iso8859-1", "iso_8859-1", "iso_8859-1:1987", "latin1", "l1", "iso-ir-100",
                              "cp819", "ibm819", "csisolatin1"})
        if (EncodingDetail::NameIs(view, alias))
            return EncodingDetail::Shared(kLatin1CodePage);
    // These names get the object that obeys a leading byte-order mark and falls back to
    // little-endian, whereas "utf-16le" and "utf-16be" below fix the order.
    for (const char* alias : {"utf-16", "utf16", "unicode", "ucs-2", "iso-10646-ucs-2", "csunicode"})
        if (EncodingDetail::NameIs(view, alias))
            return EncodingDetail::Shared(kUtf16LeCodePage, true);
    if (EncodingDetail::NameIs(view, "utf-16le"))
        return EncodingDetail::Shared(kUtf16LeCodePage);
    for (const char* alias : {"utf-16be", "unicodefffe"})
        if (EncodingDetail::NameIs(view, alias))
            return EncodingDetail::Shared(kUtf16BeCodePage);
    const std::string text = "'" + name->ToUtf8() + "' is not a supported encoding name.";
    // No return follows, so this call must not come back.
    ro2ded::RaiseArgumentException(text.c_str(), "name");
}

String* Encoding::get_WebName()
{
    switch (m_codePage)
    {
    case kUtf8CodePage:
        return String::New("utf-8");
    case kLatin1CodePage:
        return String::New("iso-8859-1");
    case kUtf16LeCodePage:
        // Both little-endian objects carry the same code page; only the flag tells their names
        // apart.
        return String::New(m_byOrderMark ? "utf-16" : "utf-16le");
    case kUtf16BeCodePage:
        return String::New("utf-16BE");
    default:
        return String::New("us-ascii");
    }
}

ArrayOf<uint8_t>* Encoding::GetBytes(String* s)
{
    if (s == nullptr)
        ro2ded::RaiseArgumentNullException("s");
    if (m_codePage == kUtf8CodePage)
    {
        // Goes through String::ToUtf8, which encodes lone surrogates by themselves, so malformed
        // text gives other bytes here than from Utf8::GetBytes.
        const std::string utf8 = s->ToUtf8();
        ArrayOf<uint8_t>* bytes = ArrayOf<uint8_t>::New(static_cast<int32_t>(utf8.size()));
        for (size_t i = 0; i < utf8.size(); ++i)
            bytes->Data()[i] = static_cast<uint8_t>(utf8[i]);
        return bytes;
    }
    const std::u16string_view units = s->View();
    if (m_codePage == kUtf16LeCodePage || m_codePage == kUtf16BeCodePage)
    {
        // The units as they are, no byte-order mark written.
        const bool big = m_codePage == kUtf16BeCodePage;
        ArrayOf<uint8_t>* bytes = ArrayOf<uint8_t>::New(static_cast<int32_t>(units.size() * 2));
        for (size_t i = 0; i < units.size(); ++i)
        {
            // big swaps the two positions: U+0041 is written as 41 00 in little-endian order and
            // as 00 41 in big-endian.
            bytes->Data()[2 * i + (big ? 1 : 0)] = static_cast<uint8_t>(units[i] & 0xFF);
            bytes->Data()[2 * i + (big ? 0 : 1)] = static_cast<uint8_t>(units[i] >> 8);
        }
        return bytes;
    }
    // One byte per UTF-16 unit; a surrogate pair is one character and one '?'.
    const char16_t highest = m_codePage == kLatin1CodePage ? 0xFF : 0x7F;
    // Collected in a string first, because each surrogate pair shrinks the result and the final
    // length isn't known until the end.
    std::string ascii;
    ascii.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t c = units[i];
        // Only the index skips the low half; c keeps the high surrogate, which exceeds either
        // limit and so becomes the pair's single '?'. A lone surrogate also gives one '?'.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            ++i;
        // U+00E9 stays E9 in Latin-1 but becomes '?' in ASCII.
        ascii.push_back(c <= highest ? static_cast<char>(c) : '?');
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
    // Returns before bytes is touched, so the pointer doesn't matter when there is nothing to
    // decode.
    if (count <= 0)
        return String::Empty();
    // Lenient, unlike Utf8::DecodeStrict: malformed bytes become U+FFFD and nothing is raised for
    // them.
    if (m_codePage == kUtf8CodePage)
        return String::New(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    if (m_codePage == kUtf16LeCodePage || m_codePage == kUtf16BeCodePage)
    {
        bool big = m_codePage == kUtf16BeCodePage;
        size_t skip = 0;
        // With the flag set, FE FF 00 41 switches to big-endian and decodes to "A". Without it a
        // mark is treated as text, so FF FE read as little-endian stays in the result as U+FEFF.
        if (m_byOrderMark && count >= 2 &&
            ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        {
            big = bytes[0] == 0xFE;
            skip = 2;
        }
        return EncodingDetail::DecodeUtf16(bytes + skip, static_cast<size_t>(count) - skip, big);
    }
    const bool latin1 = m_codePage == kLatin1CodePage;
    String* result = String::Allocate(count);
    char16_t* out = result->GetChars();
    // A Latin-1 byte is its own code point, so it is only widened; in ASCII a byte from 0x80 up
    // becomes '?'. Either way one byte gives one unit, which is why count units were allocated.
    for (int32_t i = 0; i < count; ++i)
        out[i] = latin1 || bytes[i] < 0x80 ? static_cast<char16_t>(bytes[i]) : u'?';
    return result;
}

// The mark is left out of the result, and data without one is taken as UTF-8. Because the longer
// mark wins, UTF-16 little-endian text whose first character is U+0000 is read as UTF-32.
String* DecodeByOrderMark(const uint8_t* bytes, size_t count)
{
    using EncodingDetail::StartsWith;
    // UTF-32's little-endian mark starts as UTF-16's does: it is looked at first.
    if (StartsWith(bytes, count, {0xFF, 0xFE, 0x00, 0x00}))
        return EncodingDetail::DecodeUtf32(bytes + 4, count - 4, false);
    if (StartsWith(bytes, count, {0x00, 0x00, 0xFE, 0xFF}))
        return EncodingDetail::DecodeUtf32(bytes + 4, count - 4, true);
    if (StartsWith(bytes, count, {0xFF, 0xFE}))
        return EncodingDetail::DecodeUtf16(bytes + 2, count - 2, false);
    if (StartsWith(bytes, count, {0xFE, 0xFF}))
        return EncodingDetail::DecodeUtf16(bytes + 2, count - 2, true);
    const size_t skip = StartsWith(bytes, count, {0xEF, 0xBB, 0xBF}) ? 3 : 0;
    return String::New(reinterpret_cast<const char*>(bytes) + skip, count - skip);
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
