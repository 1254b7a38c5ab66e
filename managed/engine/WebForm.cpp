/*
 * Builds the body and the Content-Type header of a form post, along with the byte escapes they
 * need. WebForm gathers its parts in four parallel lists, and WebFormData later walks them into a
 * byte buffer, either as escaped name and value pairs or, once a file part was added, as blocks
 * between boundary lines. WebFormHeaders and WebFormData read the same hasFiles and boundary, so
 * take both after the last part is added, or they may describe different formats. The escapers
 * share static tables that the encoding methods fill on first use.
 */
#include "managed/engine/WebForm.h"

#include <cstring>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Random.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
namespace WebFormDetail
{
using System::String;
using System::Text::Encoding;

ByteArray* Ascii(const char* text)
{
    return Encoding::get_ASCII()->GetBytes(String::New(text));
}

// A growing byte buffer standing for the memory stream the bodies are
// written to.
struct ByteStream
{
    std::string bytes;
    // The capacity is only a first reservation; the buffer grows past it when needed.
    explicit ByteStream(size_t capacity) { bytes.reserve(capacity); }
    // Copies up to the first zero byte, so it suits text literals. Contents go through the
    // ByteArray overload, which copies by length and keeps zero bytes.
    void Write(const char* text) { bytes.append(text); }
    void Write(uint8_t b) { bytes.push_back(static_cast<char>(b)); }
    void Write(ByteArray* array)
    {
        ro2ded::NullCheck(array);
        bytes.append(reinterpret_cast<const char*>(array->Data()), static_cast<size_t>(array->get_Length()));
    }
    ByteArray* ToArray() const
    {
        ByteArray* result = ByteArray::New(static_cast<int32_t>(bytes.size()));
        // An empty buffer still gives a zero-length array, not null; there is just nothing to
        // copy.
        if (!bytes.empty())
            memcpy(result->Data(), bytes.data(), bytes.size());
        return result;
    }
};

const uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
const char* const kEncodedWordOpen = "=?";

// A name as it may stand in a header: itself when 7-bit clean, else an
// encoded word.
String* HeaderSafe(String* name)
{
    Encoding* utf8 = Encoding::get_UTF8();
    // A clean name that contains "=?" is encoded as well, because a reader of the header would
    // take those characters for the start of an encoded word.
    if (UrlTranscoder::UrlTranscoderIsSevenBitClean(name, utf8) && !name->Contains(String::New(kEncodedWordOpen)))
        return name;
    // The pieces join to the form =?charset?Q?text?=. For a name of the single letter U+00E9,
    // whose UTF-8 bytes are C3 A9, the text part is "=C3=A9".
    String* parts[] = {String::New(kEncodedWordOpen), utf8->get_HeaderName(), String::New("?Q?"),
                       UrlTranscoder::UrlTranscoderQuotedPrintableEncode(name, utf8), String::New("?=")};
    String* result = String::Empty();
    for (String* part : parts)
        result = String::Concat(result, part);
    return result;
}
} // namespace WebFormDetail

// Fills the tables for both escapers. Each escape set contains its own escape byte and its own
// space byte ('%' and '+' for URLs, '=' and '_' for headers), so a literal one in the input is
// escaped and can't be mistaken for a written escape or space. Keep that true when changing a set.
void UrlTranscoder::UrlTranscoderInitialize()
{
    upperHexDigits = WebFormDetail::Ascii("0123456789ABCDEF");
    lowerHexDigits = WebFormDetail::Ascii("0123456789abcdef");
    urlEscapeByte = '%';
    urlSpaceByte = '+';
    urlEscapeSet = WebFormDetail::Ascii("\"#%&'()+,/:;<=>?@[\\]^`{|}");
    qpEscapeByte = '=';
    qpSpaceByte = '_';
    qpEscapeSet = WebFormDetail::Ascii("\"#$%&'(),.:;<=>?@[\\]^_`{|}");
}

// Turns the text into bytes of the given encoding, escapes those, and reads the result back as
// ASCII, which loses nothing since the escaped bytes are all 7-bit. "a b&" becomes "a+b%26".
System::String* UrlTranscoder::UrlTranscoderUrlEncode(System::String* s, System::Text::Encoding* e)
{
    // The escape settings are read below as arguments, before the check inside UrlTranscoderEncode
    // runs, so the tables have to be filled here already.
    EnsureInitialized();
    ByteArray* bytes = ro2ded::NullCheck(e)->GetBytes(s);
    return System::Text::Encoding::get_ASCII()->GetString(
        UrlTranscoderEncode(bytes, urlEscapeByte, urlSpaceByte, urlEscapeSet, false));
}

// For data that is bytes already, such as field values that WebFormAddField has put into their own
// encoding; no second text conversion takes place.
ByteArray* UrlTranscoder::UrlTranscoderUrlEncodeBytes(ByteArray* bytes)
{
    EnsureInitialized();
    return UrlTranscoderEncode(bytes, urlEscapeByte, urlSpaceByte, urlEscapeSet, false);
}

System::String* UrlTranscoder::UrlTranscoderQuotedPrintableEncode(System::String* s, System::Text::Encoding* e)
{
    EnsureInitialized();
    ByteArray* bytes = ro2ded::NullCheck(e)->GetBytes(s);
    // Upper-case digits here, where the URL form uses lower-case ones.
    return System::Text::Encoding::get_ASCII()->GetString(
        UrlTranscoderEncode(bytes, qpEscapeByte, qpSpaceByte, qpEscapeSet, true));
}

System::String* UrlTranscoder::UrlTranscoderUrlDecode(System::String* s, System::Text::Encoding* e)
{
    EnsureInitialized();
    ByteArray* bytes = System::Text::Encoding::get_ASCII()->GetBytes(ro2ded::NullCheck(s));
    return ro2ded::NullCheck(e)->GetString(UrlTranscoderDecode(bytes, urlEscapeByte, urlSpaceByte));
}

ByteArray* UrlTranscoder::UrlTranscoderEncode(ByteArray* input, uint8_t escape, uint8_t space, ByteArray* escapeSet,
                                              bool upperCase)
{
    EnsureInitialized();
    ro2ded::NullCheck(input);
    // Twice the length is a starting guess. An input where every byte is escaped needs three times
    // its length, and the buffer then grows.
    WebFormDetail::ByteStream out(static_cast<size_t>(input->get_Length()) * 2);
    ByteArray* digits = upperCase ? upperHexDigits : lowerHexDigits;
    for (int32_t i = 0; i < input->get_Length(); ++i)
    {
        const uint8_t b = input->Data()[i];
        if (b == 32)
            out.Write(space);
        else if (b < 32 || b > 126 || UrlTranscoderContainsByte(escapeSet, b))
        {
            out.Write(escape);
            out.Write(UrlTranscoderByteToHex(b, digits));
        }
        else
            out.Write(b);
    }
    return out.ToArray();
}

ByteArray* UrlTranscoder::UrlTranscoderDecode(ByteArray* input, uint8_t escape, uint8_t space)
{
    ro2ded::NullCheck(input);
    const int32_t length = input->get_Length();
    WebFormDetail::ByteStream out(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
    {
        const uint8_t b = input->Data()[i];
        // An escape counts only when two more bytes follow it: "%41" gives 'A', while the cut-off
        // "%4" is copied as it stands.
        if (b == space)
            out.Write(uint8_t{32});
        else if (b == escape && i + 2 < length)
        {
            out.Write(UrlTranscoderHexToByte(input, i + 1));
            // Skips the two digits; the loop's own step then moves past the escape byte.
            i += 2;
        }
        else
            out.Write(b);
    }
    return out.ToArray();
}

// Reads two hex digits, high one first: "4a" gives 4 * 16 + 10 = 74. A bad digit doesn't raise but
// makes the whole result 63, the code of '?'.
uint8_t UrlTranscoder::UrlTranscoderHexToByte(ByteArray* bytes, int32_t offset)
{
    ro2ded::NullCheck(bytes);
    uint8_t result = 0;
    for (int32_t i = offset; i < offset + 2; ++i)
    {
        const int32_t b = bytes->At(i);
        // A byte that matches no digit range keeps its own code, so 'z' stays 122 and fails the
        // test against 15 below.
        int32_t d = b;
        if (b >= 48 && b <= 57)
            d = b - 48;
        else if (b >= 65 && b <= 75)
            d = b - 55;
        else if (b >= 97 && b <= 102)
            d = b - 87;
        result = static_cast<uint8_t>(result * 16 + d);
        if (d > 15)
            return 63;
    }
    return result;
}

// The table decides the letter case: 169 splits into 10 and 9 and gives "A9" or "a9".
ByteArray* UrlTranscoder::UrlTranscoderByteToHex(uint8_t value, ByteArray* digits)
{
    ro2ded::NullCheck(digits);
    ByteArray* result = ByteArray::New(2);
    result->Data()[0] = digits->At(value >> 4);
    result->Data()[1] = digits->At(value & 15);
    return result;
}

bool UrlTranscoder::UrlTranscoderContainsByte(ByteArray* set, uint8_t value)
{
    ro2ded::NullCheck(set);
    for (int32_t i = 0; i < set->get_Length(); ++i)
        if (set->Data()[i] == value)
            return true;
    return false;
}

// Clean means bytes 32 to 126, and an empty array passes. Line breaks and other control bytes
// fail, so HeaderSafe encodes a name that holds one instead of writing it raw into a header.
bool UrlTranscoder::UrlTranscoderIsSevenBitClean(ByteArray* bytes)
{
    ro2ded::NullCheck(bytes);
    for (int32_t i = 0; i < bytes->get_Length(); ++i)
        if (bytes->Data()[i] < 32 || bytes->Data()[i] > 126)
            return false;
    return true;
}

bool UrlTranscoder::UrlTranscoderIsSevenBitClean(System::String* s, System::Text::Encoding* e)
{
    return UrlTranscoderIsSevenBitClean(ro2ded::NullCheck(e)->GetBytes(s));
}

void UrlTranscoder::DefineClass(ro2ded::ClassBuilder<UrlTranscoder>& c)
{
    using String = System::String;
    using Encoding = System::Text::Encoding;
    // The registered names leave out the C++ prefix. Two pairs share a name and differ by
    // signature, and the casts pick which overload of UrlTranscoderIsSevenBitClean is meant.
    c.Name(kEngineAssembly, kEngineNamespace, "UrlTranscoder")
        .Parent<System::Object>()
        .Method("UrlEncode", &UrlTranscoder::UrlTranscoderUrlEncode)
        .Method("UrlEncode", &UrlTranscoder::UrlTranscoderUrlEncodeBytes)
        .Method("QuotedPrintableEncode", &UrlTranscoder::UrlTranscoderQuotedPrintableEncode)
        .Method("UrlDecode", &UrlTranscoder::UrlTranscoderUrlDecode)
        .Method("Encode", &UrlTranscoder::UrlTranscoderEncode)
        .Method("Decode", &UrlTranscoder::UrlTranscoderDecode)
        .Method("HexToByte", &UrlTranscoder::UrlTranscoderHexToByte)
        .Method("ByteToHex", &UrlTranscoder::UrlTranscoderByteToHex)
        .Method("ContainsByte", &UrlTranscoder::UrlTranscoderContainsByte)
        .Method("IsSevenBitClean", static_cast<bool (*)(ByteArray*)>(&UrlTranscoder::UrlTranscoderIsSevenBitClean))
        .Method("IsSevenBitClean",
                static_cast<bool (*)(String*, Encoding*)>(&UrlTranscoder::UrlTranscoderIsSevenBitClean));
}

WebForm::WebForm()
{
    partData = ro2ded::New<System::Collections::Generic::List<ByteArray*>>();
    partNames = ro2ded::New<System::Collections::Generic::List<System::String*>>();
    partFileNames = ro2ded::New<System::Collections::Generic::List<System::String*>>();
    partTypes = ro2ded::New<System::Collections::Generic::List<System::String*>>();
    boundary = ByteArray::New(40);
    // Maps each draw onto digits and letters by jumping the gaps between them in ASCII. 48 to 57
    // stay digits, 58 becomes 65 ('A'), 83 becomes 90 ('Z'), and 84 becomes 91 and then 97 ('a').
    // A draw of 109 ends at 122 ('z'), so changing the range or either step lets other characters
    // in.
    for (int32_t i = 0; i < 40; ++i)
    {
        int32_t r = Random::RandomRangeInteger(48, 110);
        if (r >= 58)
            r += 7;
        if (r > 90)
            r += 6;
        boundary->Data()[i] = static_cast<uint8_t>(r);
    }
}

void WebForm::WebFormAddField(System::String* name, System::String* value)
{
    WebFormAddField(name, value, System::Text::Encoding::get_UTF8());
}

void WebForm::WebFormAddField(System::String* name, System::String* value, System::Text::Encoding* e)
{
    // Both are made before anything is added: a null encoding or value then
    // raises with the four lists still of one length.
    ByteArray* bytes = ro2ded::NullCheck(e)->GetBytes(value);
    System::String* type = System::String::Concat(System::String::New("text/plain; charset=\""), e->get_WebName(),
                                                  System::String::New("\""));
    partNames->Add(name);
    // The null holds this part's place so that one index fits the four lists; WebFormData reads it
    // as "no file name".
    partFileNames->Add(nullptr);
    partData->Add(bytes);
    partTypes->Add(type);
}

void WebForm::WebFormAddField(System::String* name, int32_t value)
{
    WebFormAddField(name, System::String::New(std::to_string(value)));
}

void WebForm::WebFormAddBinaryData(System::String* name, ByteArray* contents, System::String* fileName,
                                   System::String* mimeType)
{
    hasFiles = true;
    ro2ded::NullCheck(contents);
    // The contents must be longer than the signature, so eight matching bytes alone don't count as
    // a PNG.
    const bool png = contents->get_Length() > 8 && memcmp(contents->Data(), WebFormDetail::kPngSignature, 8) == 0;
    // Only null asks for a default; an empty name is kept. A part "shot" with PNG contents gets
    // the file name "shot.png", with other contents "shot.dat".
    if (fileName == nullptr)
        fileName = System::String::Concat(name, System::String::New(png ? ".png" : ".dat"));
    if (mimeType == nullptr)
        mimeType = System::String::New(png ? "image/png" : "application/octet-stream");
    partNames->Add(name);
    partFileNames->Add(fileName);
    // The list holds the caller's array itself, so changing its bytes before WebFormData runs
    // changes the body.
    partData->Add(contents);
    partTypes->Add(mimeType);
}

// Makes a new map on each call, so a caller may add headers to it without touching the form.
StringMap* WebForm::WebFormHeaders()
{
    StringMap* headers = ro2ded::New<StringMap>();
    System::String* value = nullptr;
    if (hasFiles)
        value =
            System::String::Concat(System::String::New("multipart/form-data; boundary=\""),
                                   System::Text::Encoding::get_UTF8()->GetString(boundary), System::String::New("\""));
    else
        value = System::String::New("application/x-www-form-urlencoded");
    headers->set_Item(System::String::New("Content-Type"), value);
    return headers;
}

// Renders the body afresh on each call and leaves the form unchanged, so more parts may be added
// afterwards.
ByteArray* WebForm::WebFormData()
{
    System::Text::Encoding* utf8 = System::Text::Encoding::get_UTF8();
    WebFormDetail::ByteStream out(1024);
    const int32_t count = partNames->get_Count();
    if (!hasFiles)
    {
        // Fields "a" = "1" and "b" = "2" come out as "a=1&b=2". Names are written as UTF-8, values
        // in the encoding they were added with.
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                out.Write(uint8_t{'&'});
            out.Write(UrlTranscoder::UrlTranscoderUrlEncodeBytes(utf8->GetBytes(partNames->get_Item(i))));
            out.Write(uint8_t{'='});
            out.Write(UrlTranscoder::UrlTranscoderUrlEncodeBytes(partData->get_Item(i)));
        }
        return out.ToArray();
    }
    for (int32_t i = 0; i < count; ++i)
    {
        // Each part opens with a line break, the first one too, which also ends the contents of
        // the part before it.
        out.Write("\r\n--");
        out.Write(boundary);
        out.Write("\r\nContent-Type: ");
        out.Write(utf8->GetBytes(partTypes->get_Item(i)));
        out.Write("\r\nContent-disposition: form-data; name=\"");
        out.Write(utf8->GetBytes(WebFormDetail::HeaderSafe(partNames->get_Item(i))));
        out.Write("\"");
        // A text field has null here and gets no filename attribute.
        if (System::String* fileName = partFileNames->get_Item(i))
        {
            out.Write("; filename=\"");
            out.Write(utf8->GetBytes(WebFormDetail::HeaderSafe(fileName)));
            out.Write("\"");
        }
        // The blank line separates the part's headers from its contents, which follow unescaped.
        out.Write("\r\n\r\n");
        out.Write(partData->get_Item(i));
    }
    out.Write("\r\n--");
    out.Write(boundary);
    // The two dashes after the boundary mark the end of the last part; a form without parts would
    // still get this line.
    out.Write("--\r\n");
    return out.ToArray();
}

void WebForm::DefineClass(ro2ded::ClassBuilder<WebForm>& c)
{
    using String = System::String;
    using Encoding = System::Text::Encoding;
    // The fields are registered as private under the names they have in C++, while the methods
    // lose their prefix.
    c.Name(kEngineAssembly, kEngineNamespace, "WebForm")
        .Parent<System::Object>()
        .Constructor<>()
        .Field("partData", &WebForm::partData, ro2ded::kFieldPrivate)
        .Field("partNames", &WebForm::partNames, ro2ded::kFieldPrivate)
        .Field("partFileNames", &WebForm::partFileNames, ro2ded::kFieldPrivate)
        .Field("partTypes", &WebForm::partTypes, ro2ded::kFieldPrivate)
        .Field("boundary", &WebForm::boundary, ro2ded::kFieldPrivate)
        .Field("hasFiles", &WebForm::hasFiles, ro2ded::kFieldPrivate)
        .Method("AddField", static_cast<void (WebForm::*)(String*, String*)>(&WebForm::WebFormAddField))
        .Method("AddField", static_cast<void (WebForm::*)(String*, String*, Encoding*)>(&WebForm::WebFormAddField))
        .Method("AddField", static_cast<void (WebForm::*)(String*, int32_t)>(&WebForm::WebFormAddField))
        .Method("AddBinaryData", &WebForm::WebFormAddBinaryData)
        .Method("get_headers", &WebForm::WebFormHeaders)
        .Method("get_data", &WebForm::WebFormData);
}
} // namespace DazazEngine
