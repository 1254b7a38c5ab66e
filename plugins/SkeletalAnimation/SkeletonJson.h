#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace SkeletalAnimation
{
// The value tree the skeleton and atlas readers walk: objects are string-keyed
// maps, arrays are lists, numbers are boxed floats or doubles.
typedef System::Collections::Generic::Dictionary<System::String*, System::Object*> JsonObject;
typedef System::Collections::Generic::List<System::Object*> JsonArray;

enum class SkeletonJsonToken : int32_t
{
    None = 0,
    Null = 1,
    True = 2,
    False = 3,
    Colon = 4,
    Comma = 5,
    String = 6,
    Number = 7,
    ObjectStart = 8,
    ObjectEnd = 9,
    ArrayStart = 10,
    ArrayEnd = 11,
};
void DefineClass(ro2ded::ClassBuilder<SkeletonJsonToken>& c);

// The character lexer: tokens are peeked on a copy of the index, strings are
// assembled in one reusable buffer.
struct SkeletonJsonLexer : System::Object
{
    static constexpr int32_t kStringBufferLength = 4096;

    int32_t lineNumber = 1;
    bool parseNumbersAsFloat = false;
    System::ArrayOf<char16_t>* json = nullptr;
    int32_t index = 0;
    bool success = true;
    System::ArrayOf<char16_t>* stringBuffer = nullptr;
    // The text of the last number read, and whether it was too large for
    // its type (it then reads as 0).
    System::String* lastNumberText = nullptr;
    bool lastNumberOverflowed = false;

    explicit SkeletonJsonLexer(System::String* text);

    void Reset();
    int32_t get_lineNumber() { return lineNumber; }
    void set_lineNumber(int32_t value) { lineNumber = value; }
    bool get_parseNumbersAsFloat() { return parseNumbersAsFloat; }
    void set_parseNumbersAsFloat(bool value) { parseNumbersAsFloat = value; }
    bool get_hasError() { return !success; }

    void SkipWhiteSpaces();
    SkeletonJsonToken NextToken();
    SkeletonJsonToken LookAhead();
    System::String* ParseString();
    float ParseFloatNumber();
    double ParseDoubleNumber();
    System::String* GetNumberString();
    int32_t GetLastIndexOfNumber(int32_t start);
    static SkeletonJsonToken NextTokenAt(System::ArrayOf<char16_t>* json, int32_t& index);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonJsonLexer>& c);
};

// Recursive descent over the lexer. Errors never raise: the parse returns
// null at the failing point and errorMessage names the message and the line.
struct SkeletonJsonParser : System::Object
{
    // Nesting deeper than this is refused, so hostile text cannot exhaust the
    // native stack.
    static constexpr int32_t kMaxDepth = 100;

    System::String* errorMessage = nullptr;
    bool parseNumbersAsFloat = false;
    SkeletonJsonLexer* lexer = nullptr;
    int32_t depth = 0;
    // Numbers too large for their type (read as 0) in the last parse: how
    // many, and the first one's line, text and member name (null outside an
    // object).
    int32_t outOfRangeCount = 0;
    int32_t firstOutOfRangeLine = 0;
    System::String* firstOutOfRangeNumber = nullptr;
    System::String* firstOutOfRangeKey = nullptr;
    System::String* currentKey = nullptr;

    SkeletonJsonParser() = default;

    System::String* get_errorMessage() { return errorMessage; }
    void set_errorMessage(System::String* value) { errorMessage = value; }
    bool get_parseNumbersAsFloat() { return parseNumbersAsFloat; }
    void set_parseNumbersAsFloat(bool value) { parseNumbersAsFloat = value; }

    System::Object* Parse(System::String* text);
    System::Object* ParseValue();
    System::Object* ParseObject();
    System::Object* ParseArray();
    // A value the lexer just read, unchanged; when the lexer did not read it
    // whole the parser's error is set.
    template <typename T> T CheckLexer(T value)
    {
        if (!lexer->success)
            TriggerError(LexerFailedText());
        return value;
    }
    static const char* LexerFailedText();
    void TriggerError(const char* message);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonJsonParser>& c);
};

// The static entry: numbers as doubles.
struct SkeletonJson : System::Object
{
    static System::Object* Parse(System::String* text);
    static void DefineClass(ro2ded::ClassBuilder<SkeletonJson>& c);
};
} // namespace SkeletalAnimation
