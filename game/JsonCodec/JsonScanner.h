#pragma once

#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"

// Token kinds of the scanner and grammar symbols of the token reader. They
// lie above the UTF-16 range so that a character can stand for itself.
namespace JsonGrammarSymbol
{
inline constexpr int32_t NumberLiteral = 0x10001;
inline constexpr int32_t TrueLiteral = 0x10002;
inline constexpr int32_t FalseLiteral = 0x10003;
inline constexpr int32_t NullLiteral = 0x10004;
inline constexpr int32_t StringChars = 0x10005;
inline constexpr int32_t SingleChar = 0x10006;
inline constexpr int32_t Document = 0x10007;
inline constexpr int32_t ObjectRule = 0x10008;
inline constexpr int32_t ObjectBody = 0x10009;
inline constexpr int32_t Member = 0x1000A;
inline constexpr int32_t MemberTail = 0x1000B;
inline constexpr int32_t ArrayRule = 0x1000C;
inline constexpr int32_t ArrayBody = 0x1000D;
inline constexpr int32_t ValueRule = 0x1000E;
inline constexpr int32_t ValueTail = 0x1000F;
inline constexpr int32_t StringRule = 0x10010;
inline constexpr int32_t EndMark = 0x10011;
inline constexpr int32_t Empty = 0x10012;
} // namespace JsonGrammarSymbol

namespace json_scanner_text
{
// The first of the characters from at that is the quote or a backslash, or
// length: eight units at a time where the text has them.
[[gnu::always_inline]] inline int32_t FindQuoteOrBackslash(const char16_t* chars, int32_t at, int32_t length,
                                                           char16_t quote)
{
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi16(static_cast<short>(quote));
    const __m128i backslashes = _mm_set1_epi16('\\');
    for (; length - at >= 8; at += 8)
    {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, quotes), _mm_cmpeq_epi16(units, backslashes)));
        if (hits != 0)
            return at + (__builtin_ctz(static_cast<unsigned>(hits)) >> 1);
    }
#endif
    while (at < length && chars[at] != quote && chars[at] != '\\')
        ++at;
    return at;
}
} // namespace json_scanner_text

// A text source over a string: the next UTF-16 code unit, or -1 at the end.
struct JsonTextSource : System::Object
{
    System::String* text = nullptr;
    int32_t position = 0;

    JsonTextSource() = default;
    explicit JsonTextSource(System::String* text) : text(text) {}
    int32_t Read()
    {
        if (text == nullptr || position >= text->get_Length())
            return -1;
        return text->GetChars()[position++];
    }
    // Reads nothing more afterwards.
    void Close() { text = nullptr; }

    static void DefineClass(ro2ded::ClassBuilder<JsonTextSource>& c);
};

struct JsonScanner;

// Shared between the scanner and its state steps.
struct JsonScanContext : System::Object
{
    JsonScanner* scanner = nullptr;
    bool yieldToken = false;
    int32_t nextState = 0;
    int32_t returnState = 0;

    JsonScanContext() = default;
    explicit JsonScanContext(JsonScanner* scanner) : scanner(scanner) {}
    static void DefineClass(ro2ded::ClassBuilder<JsonScanContext>& c);
};

// A state step: true when the input was accepted.
using ScanStep = bool (*)(JsonScanContext* context);

// Turns UTF-16 text into JSON tokens: a table-driven machine of 28 states.
// Comments and single-quoted strings are accepted unless switched off.
struct JsonScanner : System::Object
{
    static constexpr int kStateCount = 28;

    int32_t pushedBack = 0;
    int32_t currentChar = 0;
    int32_t state = 1;
    int32_t codeUnitAcc = 0;
    JsonScanContext* context = nullptr;
    JsonTextSource* source = nullptr;
    System::Text::StringBuilder* textBuffer = nullptr;
    bool commentsEnabled = true;
    bool singleQuotesEnabled = true;
    bool atEnd = false;
    int32_t token = 0;
    System::String* tokenText = nullptr;
    // The last token's text: in the text buffer, or straight in the source
    // text for a string without escapes.
    std::u16string_view tokenUnits;
    // What the straight number path saw of the number it read last: its
    // digits as an integer (all of them, fraction included), its sign and
    // the digits after the point, when the text is an integer of at most
    // 18 digits (exact in 64 bits) or a decimal without an exponent of at
    // most 15 digits (digits and power of ten both exact doubles). None for
    // any other text and for a number the state machine read.
    struct PlainNumber
    {
        static constexpr int32_t kIntegerDigits = 18;
        static constexpr int32_t kDecimalDigits = 15;
        enum Form : uint8_t
        {
            None,
            Integer,
            ShortDecimal,
        };
        Form form = None;
        bool negative = false;
        int32_t fractionDigits = -1;
        uint64_t digits = 0;
    };
    PlainNumber plainNumber;
    // Off, every token goes through the state machine (the straight paths
    // give the same tokens and states; tests compare the two).
    bool straightPaths = true;

    JsonScanner() = default;
    explicit JsonScanner(JsonTextSource* source);

    // Reads the next token; false when the input ended before a token was
    // complete. JsonMappingError on a rejected character.
    bool Advance();
    // Advance without making the token's text a string: the text stays in
    // TokenUnits until the next call (the token reader makes only the
    // strings it hands out).
    [[gnu::always_inline]] bool Scan()
    {
        if (straightPaths && ScanStraight())
            return true;
        return ScanStates();
    }
    std::u16string_view TokenUnits() const { return tokenUnits; }

    // The tokens most of a document is made of, read straight from the text
    // and leaving the scanner as the state machine leaves it after them.
    // Each is false (and changes nothing) where the state machine must
    // decide: another character, the end of the input, escapes, a source
    // without a text, or the straight paths switched off.
    //
    // Any of them, the character decides.
    bool ScanStraight();
    // The character held back: the closing quote of a string, or the closer
    // that ended a number.
    [[gnu::always_inline]] bool TakePushedBack()
    {
        const int32_t c = pushedBack;
        if (!straightPaths || !((state == 20 && c == '"') || (state == 1 && IsCloserUnit(c))))
            return false;
        pushedBack = 0;
        return Took(c, 1, c, {});
    }
    // The punctuation character expected (an opening double quote among
    // them) between tokens.
    [[gnu::always_inline]] bool TakePunctuation(char16_t expected)
    {
        const char16_t* chars;
        int32_t length;
        if (pushedBack != 0 || state != 1 || !StraightText(chars, length))
            return false;
        const int32_t at = source->position;
        if (at >= length || chars[at] != expected)
            return false;
        source->position = at + 1;
        const int32_t next = expected == '"' ? 19 : 1;
        return Took(expected, next, expected, {});
    }
    // The characters of a double-quoted string without escapes, up to its
    // closing quote (read and held back).
    [[gnu::always_inline]] bool TakePlainString()
    {
        const char16_t* chars;
        int32_t length, at, end;
        if (!FindPlainString(chars, length, at, end))
            return false;
        source->position = end + 1;
        pushedBack = '"';
        return Took('"', 20, JsonGrammarSymbol::StringChars,
                    std::u16string_view(chars + at, static_cast<size_t>(end - at)));
    }

    // A whole double-quoted string without escapes from after its opening
    // quote, with the closing quote and, when colonAfter, a colon right
    // after it: the scanner as after the last of these tokens, but with the
    // string's characters in TokenUnits (the token reader takes them and
    // then empties it).
    [[gnu::always_inline]] bool TakeWholePlainString(bool colonAfter)
    {
        const char16_t* chars;
        int32_t length, at, end;
        if (!FindPlainString(chars, length, at, end))
            return false;
        if (colonAfter && (end + 1 >= length || chars[end + 1] != ':'))
            return false;
        const char16_t last = colonAfter ? u':' : u'"';
        source->position = colonAfter ? end + 2 : end + 1;
        return Took(last, 1, last, std::u16string_view(chars + at, static_cast<size_t>(end - at)));
    }

    // Inside a double-quoted string, with nothing held back: the source's
    // characters, the string's first one (at) and its closing quote (end)
    // when no escape comes before that quote.
    [[gnu::always_inline]] bool FindPlainString(const char16_t*& chars, int32_t& length, int32_t& at, int32_t& end)
    {
        if (pushedBack != 0 || state != 19 || !StraightText(chars, length))
            return false;
        at = source->position;
        end = FindQuoteOrBackslash(chars, at, length, u'"');
        return end < length && chars[end] == '"';
    }

    // The first of the characters from at that is the quote or a backslash,
    // or length.
    [[gnu::always_inline]] static int32_t FindQuoteOrBackslash(const char16_t* chars, int32_t at, int32_t length,
                                                               char16_t quote)
    {
        return json_scanner_text::FindQuoteOrBackslash(chars, at, length, quote);
    }
    static bool IsCloserUnit(int32_t c) { return c == ',' || c == ']' || c == '}'; }

    bool get_CommentsEnabled() const { return commentsEnabled; }
    void set_CommentsEnabled(bool value) { commentsEnabled = value; }
    bool get_SingleQuotesEnabled() const { return singleQuotesEnabled; }
    void set_SingleQuotesEnabled(bool value) { singleQuotesEnabled = value; }
    bool get_AtEnd() const { return atEnd; }
    int32_t get_CurrentToken() const { return token; }
    System::String* get_TokenText() const { return tokenText; }

    int32_t PullChar()
    {
        if (pushedBack != 0)
        {
            int32_t c = pushedBack;
            pushedBack = 0;
            return c;
        }
        return source != nullptr ? source->Read() : -1;
    }
    bool ReadChar()
    {
        currentChar = PullChar();
        if (currentChar == -1)
        {
            atEnd = true;
            return false;
        }
        return true;
    }
    void PushBack() { pushedBack = currentChar; }
    void Append(int32_t unit) { textBuffer->Append(static_cast<char16_t>(unit)); }

    static int32_t HexDigitValue(int32_t c);
    static int32_t EscapeTarget(int32_t letter);
    // The step and return tables, built once.
    static const ScanStep* StepTable();
    static const int32_t* ReturnTable();

    static void DefineClass(ro2ded::ClassBuilder<JsonScanner>& c);

private:
    bool ScanStates();
    bool ScanPlainNumber(const char16_t* chars, int32_t length, int32_t at);
    bool ScanLiteral(const char16_t* chars, int32_t length, int32_t at);
    [[gnu::always_inline]] bool StraightText(const char16_t*& chars, int32_t& length) const
    {
        if (!straightPaths || source == nullptr || source->text == nullptr)
            return false;
        chars = source->text->GetChars();
        length = source->text->get_Length();
        return true;
    }
    // The state a token completed in the state machine leaves behind.
    [[gnu::always_inline]] bool Took(int32_t lastChar, int32_t nextState, int32_t kind, std::u16string_view units)
    {
        currentChar = lastChar;
        context->yieldToken = true;
        context->nextState = nextState;
        token = kind;
        state = nextState;
        tokenUnits = units;
        return true;
    }
};
