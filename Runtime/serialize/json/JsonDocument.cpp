/*
 * Turns JSON text into a RapidJSON document and parse error codes into messages, with the parser's
 * working memory taken from the temp label. ParseJsonDocument picks the stream, Parse hands a
 * generator to the document's Populate, and the generator runs the reader, whose events pass
 * through DepthLimitedHandler back into that same document. The handler counts open objects and
 * arrays and converts number text itself. The document takes its new root only when the whole text
 * has parsed; after an error the code is the result to look at.
 */
#include "Runtime/serialize/json/JsonDocument.h"

#include <rapidjson/error/error.h>

#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/JsonIntegerText.h"

void* JsonTempAllocator::Malloc(size_t size)
{
    // The JSON reader and writer do not check their blocks.
    return size != 0 ? RequireAllocation(AllocateWithLabel(size, 16, kMemTempAlloc), "a JSON document") : nullptr;
}

// The old size goes unused. Null and zero are handled here so that the pair behaves like Malloc
// and Free: a null block is a fresh allocation, and size 0 frees the block and gives null, as
// Malloc(0) does.
void* JsonTempAllocator::Realloc(void* original, size_t, size_t newSize)
{
    if (newSize == 0)
    {
        Free(original);
        return nullptr;
    }
    return RequireAllocation(original != nullptr ? ReallocateWithLabel(original, newSize, 16, kMemTempAlloc)
                                                 : AllocateWithLabel(newSize, 16, kMemTempAlloc),
                             "a JSON document");
}

void JsonTempAllocator::Free(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, kMemTempAlloc);
}

namespace JsonDocumentDetail
{
// The document's own handler, refusing objects and arrays nested deeper than
// the limit: the parser descends once per level, so the limit bounds its
// recursion.
struct DepthLimitedHandler
{
    JsonDocument& document;
    // Objects and arrays open at this moment, counted together: "[{" stands at 2.
    int depth = 0;

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    // The reader's template names each typed number callback, so they have to exist, although the
    // parse flags make numbers arrive through RawNumber.
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned i) { return document.Uint(i); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t i) { return document.Uint64(i); }
    bool Double(double d) { return document.Double(d); }
    // Numbers arrive as their text (the reader only checks the syntax) and
    // are converted here: integers keep rapidjson's int/uint/int64/uint64
    // choice, everything else is read correctly rounded by the C library.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return Number(text, length); }

    bool Number(const char* text, size_t length)
    {
        // The sign is split off only to recognise NaN and infinity; the integer and double paths
        // below get the whole text, sign included.
        const bool minus = length != 0 && text[0] == '-';
        const char* digits = text + (minus ? 1 : 0);
        const size_t digitCount = length - (minus ? 1 : 0);
        if (digitCount != 0 && (digits[0] == 'N' || digits[0] == 'I'))
        {
            // A sign before NaN is dropped, while "-Infinity" keeps its sign below.
            if (digits[0] == 'N')
                return document.Double(std::numeric_limits<double>::quiet_NaN());
            const double infinity = std::numeric_limits<double>::infinity();
            return document.Double(minus ? -infinity : infinity);
        }
        bool accepted = false;
        // True means the text was dealt with as an integer, and accepted then carries the answer
        // for the reader. False leaves the text to be read as a double.
        if (HandJsonInteger(document, text, length, accepted))
            return accepted;
        return document.Double(ReadDouble(text, length));
    }

    static double ReadDouble(const char* text, size_t length)
    {
        // A fixed "C" locale keeps '.' the decimal point whatever locale the process has set;
        // under a decimal-comma locale "1.5" would stop at 1. It is created once, on first use,
        // and kept for the life of the process.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        char small[64];
        std::string large;
        const char* terminated = small;
        // strtod_l needs a terminator and the length-counted text need not have one, so it is
        // copied. Up to 63 characters fit on the stack with their NUL; 64 or more go to the heap
        // string.
        if (length < sizeof(small))
        {
            memcpy(small, text, length);
            small[length] = '\0';
        }
        else
        {
            large.assign(text, length);
            terminated = large.c_str();
        }
        return strtod_l(terminated, nullptr, cLocale);
    }

    // With copy false, as in an in-place parse, the document keeps a pointer into the text buffer
    // instead of its own copy.
    bool String(const char* text, rapidjson::SizeType length, bool copy) { return document.String(text, length, copy); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return document.Key(text, length, copy); }
    // The count goes up before the test, so level 512 is accepted and level 513 refused. A refused
    // level never reaches the document, and returning false makes the reader stop with its
    // termination error.
    bool StartObject() { return ++depth <= kMaxJsonNestingDepth && document.StartObject(); }
    bool EndObject(rapidjson::SizeType count)
    {
        --depth;
        return document.EndObject(count);
    }
    bool StartArray() { return ++depth <= kMaxJsonNestingDepth && document.StartArray(); }
    bool EndArray(rapidjson::SizeType count)
    {
        --depth;
        return document.EndArray(count);
    }
};

// The callable Populate expects. The reader's events leave values on the document's internal
// stack, and Populate moves the finished root from there into the document, so the parse has to
// run inside that call. Returning false makes Populate leave the root as it was.
template <unsigned kFlags, class Stream> struct Generator
{
    Stream& stream;
    // Kept as a member because Populate returns the document, not the outcome of the parse.
    rapidjson::ParseResult result;

    bool operator()(JsonDocument& document)
    {
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator> reader;
        DepthLimitedHandler handler{document};
        result = reader.Parse<kFlags>(stream, handler);
        return !result.IsError();
    }
};

template <unsigned kFlags, class Stream> int Parse(JsonDocument& document, Stream stream)
{
    // The generator refers to this function's own stream, so it must not outlive the call.
    Generator<kFlags, Stream> generator{stream, {}};
    document.Populate(generator);
    return generator.result.Code();
}
} // namespace JsonDocumentDetail

int ParseJsonDocument(JsonDocument& document, char* text, bool inPlace)
{
    // Numbers are read exactly (a double printed with its shortest digits
    // reads back as the same double): the reader hands them over as text and
    // the handler converts them.
    constexpr unsigned kFlags = rapidjson::kParseNanAndInfFlag | rapidjson::kParseNumbersAsStringsFlag;
    // The parse flags are template arguments, so the run-time choice becomes two instantiations.
    // Only the in-situ stream writes into text, where it decodes strings over their escaped form.
    if (inPlace)
        return JsonDocumentDetail::Parse<kFlags | rapidjson::kParseInsituFlag>(
            document, rapidjson::GenericInsituStringStream<rapidjson::UTF8<>>(text));
    return JsonDocumentDetail::Parse<kFlags>(document, rapidjson::GenericStringStream<rapidjson::UTF8<>>(text));
}

const char* GetJsonParseErrorMessage(int code)
{
    // Indexed by RapidJSON's parse error code, so the order must follow that enumeration. Entry 16
    // is what a text nested too deeply gives.
    static const char* const kMessages[] = {"No error.",
                                            "The document is empty.",
                                            "The document root must not follow by other values.",
                                            "Invalid value.",
                                            "Missing a name for object member.",
                                            "Missing a colon after a name of object member.",
                                            "Missing a comma or '}' after an object member.",
                                            "Missing a comma or ']' after an array element.",
                                            "Incorrect hex digit after \\u escape in string.",
                                            "The surrogate pair in string is invalid.",
                                            "Invalid escape character in string.",
                                            "Missing a closing quotation mark in string.",
                                            "Invalid encoding in string.",
                                            "Number too big to be stored in double.",
                                            "Miss fraction part in number.",
                                            "Miss exponent in number.",
                                            "Terminate parsing due to Handler error.",
                                            "Unspecific syntax error."};
    if (code < 0 || code >= static_cast<int>(sizeof(kMessages) / sizeof(kMessages[0])))
        return "Unknown error.";
    return kMessages[code];
}
