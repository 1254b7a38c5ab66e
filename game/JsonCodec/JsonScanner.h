#pragma once

#include <cstdint>
#include <string_view>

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

    JsonScanner() = default;
    explicit JsonScanner(JsonTextSource* source);

    // Reads the next token; false when the input ended before a token was
    // complete. JsonMappingError on a rejected character.
    bool Advance();
    // Advance without making the token's text a string: the text stays in
    // TokenUnits until the next call (the token reader makes only the
    // strings it hands out).
    bool Scan();
    std::u16string_view TokenUnits() const { return tokenUnits; }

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
    bool ScanCommonToken();
    bool ScanPlainNumber(const char16_t* chars, int32_t length, int32_t at);
};
