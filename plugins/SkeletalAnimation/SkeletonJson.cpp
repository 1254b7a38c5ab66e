/*
 * Turns JSON text into a tree of maps, lists, strings, and boxed numbers and bools, in one pass
 * and without a token list. The parser peeks at the next token, which moves the lexer over white
 * space only, and then calls the lexer method that consumes it. The lexer's success flag stays
 * false once a string is cut off by the end of the text. The parser turns that into an
 * errorMessage, which the object and array levels test after each value, so one error makes the
 * whole parse return null. Numbers too large for their type do not stop it.
 */
#include "plugins/SkeletalAnimation/SkeletonJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"

namespace SkeletalAnimation
{
namespace skeleton_json
{
// True when the text at index starts with the ASCII word. The length test comes first and keeps
// the loop inside the array: with 3 characters left, "true" is refused without reading any. length
// must be the word's own length.
bool Spells(System::ArrayOf<char16_t>* json, int32_t index, const char* word, int32_t length)
{
    if (json->get_Length() - index < length)
        return false;
    const char16_t* chars = json->Data() + index;
    for (int32_t i = 0; i < length; ++i)
    {
        if (chars[i] != static_cast<char16_t>(word[i]))
            return false;
    }
    return true;
}

// The value of one hexadecimal digit in either case, or -1 for anything else: '7' gives 7, 'b' and
// 'B' give 11. ParseString tests for the negative result before it uses the digit.
int32_t HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Tests characters, not grammar. A run such as 1-2 is taken as one number text, and ParseNumber
// turns it down because from_chars stops before its end.
bool IsNumberChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

// The number text as ASCII, or empty when it holds anything else (it cannot,
// by GetLastIndexOfNumber, but the parse must not assume so).
template <typename T> T ParseNumber(System::String* text, bool* overflow = nullptr)
{
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text->get_Length()));
    for (char16_t c : text->View())
        ascii.push_back(static_cast<char>(c));
    // A leading plus is accepted by the invariant float style; from_chars
    // does not take it.
    size_t start = !ascii.empty() && ascii[0] == '+' ? 1 : 0;
    T value = 0;
    const char* first = ascii.data() + start;
    const char* last = ascii.data() + ascii.size();
    // A lone plus leaves nothing to parse, and a second plus does not start a number; both read as
    // 0.
    if (first == last || *first == '+')
        return 0;
    auto result = std::from_chars(first, last, value);
    // Reached with a text that was read to its end but did not fit T. As float, 1e39 widens to a
    // double above the float maximum and is flagged, while 1e-60 widens to a tiny double and is
    // not. Where double cannot hold the number either, the sign of the exponent decides: 1e400 is
    // flagged and 1e-400 is not.
    if (result.ec == std::errc::result_out_of_range && result.ptr == last && overflow != nullptr)
    {
        // Too large or too small for T: only the first is a value lost (the
        // second is 0 to the precision at hand).
        double wide = 0;
        const auto widened = std::from_chars(first, last, wide);
        *overflow = widened.ec == std::errc()
                        ? std::fabs(wide) > double(std::numeric_limits<T>::max())
                        : ascii.find("e-") == std::string::npos && ascii.find("E-") == std::string::npos;
    }
    // A text that is only partly a number gives 0 and not its leading part: 1.2.3 reads as 0, not
    // as 1.2.
    if (result.ec != std::errc() || result.ptr != last)
        return 0;
    return value;
}
} // namespace skeleton_json

void DefineClass(ro2ded::ClassBuilder<SkeletonJsonToken>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonJsonToken")
        .Value("None", SkeletonJsonToken::None)
        .Value("Null", SkeletonJsonToken::Null)
        .Value("True", SkeletonJsonToken::True)
        .Value("False", SkeletonJsonToken::False)
        .Value("Colon", SkeletonJsonToken::Colon)
        .Value("Comma", SkeletonJsonToken::Comma)
        .Value("String", SkeletonJsonToken::String)
        .Value("Number", SkeletonJsonToken::Number)
        .Value("ObjectStart", SkeletonJsonToken::ObjectStart)
        .Value("ObjectEnd", SkeletonJsonToken::ObjectEnd)
        .Value("ArrayStart", SkeletonJsonToken::ArrayStart)
        .Value("ArrayEnd", SkeletonJsonToken::ArrayEnd);
}

// The string buffer is allocated once here and reused by ParseString for each string it reads.
SkeletonJsonLexer::SkeletonJsonLexer(System::String* text)
{
    json = ro2ded::NullCheck(text)->ToCharArray();
    stringBuffer = System::ArrayOf<char16_t>::New(kStringBufferLength);
}

// Goes back to the start of the same text. It also clears a failure, which no other lexer method
// does.
void SkeletonJsonLexer::Reset()
{
    index = 0;
    lineNumber = 1;
    success = true;
}

// Moves index to the next character that is not white space, or to the end of the text. lineNumber
// is counted up only here, once for each line feed passed, so a carriage return and line feed pair
// counts as one line.
void SkeletonJsonLexer::SkipWhiteSpaces()
{
    const int32_t length = json->get_Length();
    const char16_t* chars = json->Data();
    while (index < length)
    {
        const char16_t c = chars[index];
        if (c == u'\n')
            ++lineNumber;
        if (!System::IsWhiteSpace(c))
            break;
        ++index;
    }
}

// Works on the caller's index, so NextToken can pass the real one and LookAhead a copy.
// Punctuation and the three words are consumed whole, but for a string or a number index moves
// past the first character only. None stands for the end of the text and also for a character that
// starts no token.
SkeletonJsonToken SkeletonJsonLexer::NextTokenAt(System::ArrayOf<char16_t>* json, int32_t& index)
{
    if (index >= json->get_Length())
        return SkeletonJsonToken::None;
    const char16_t c = json->Data()[index++];
    switch (c)
    {
    case u'"':
        return SkeletonJsonToken::String;
    case u',':
        return SkeletonJsonToken::Comma;
    case u'-':
    case u'0':
    case u'1':
    case u'2':
    case u'3':
    case u'4':
    case u'5':
    case u'6':
    case u'7':
    case u'8':
    case u'9':
        return SkeletonJsonToken::Number;
    case u':':
        return SkeletonJsonToken::Colon;
    case u'[':
        return SkeletonJsonToken::ArrayStart;
    case u']':
        return SkeletonJsonToken::ArrayEnd;
    case u'{':
        return SkeletonJsonToken::ObjectStart;
    case u'}':
        return SkeletonJsonToken::ObjectEnd;
    default:
        break;
    }
    // Steps back onto the character, since the words are compared from their first letter. When no
    // word matches, index stays on it.
    --index;
    if (skeleton_json::Spells(json, index, "false", 5))
    {
        index += 5;
        return SkeletonJsonToken::False;
    }
    if (skeleton_json::Spells(json, index, "true", 4))
    {
        index += 4;
        return SkeletonJsonToken::True;
    }
    if (skeleton_json::Spells(json, index, "null", 4))
    {
        index += 4;
        return SkeletonJsonToken::Null;
    }
    return SkeletonJsonToken::None;
}

// Consumes the token. The parser does not read strings and numbers through it, because it would
// step past the opening quote or first digit from which ParseString and GetNumberString must
// start.
SkeletonJsonToken SkeletonJsonLexer::NextToken()
{
    SkipWhiteSpaces();
    return NextTokenAt(json, index);
}

// White space is skipped for good, so calling this twice does not count a line break twice. Only
// the token itself is left in place.
SkeletonJsonToken SkeletonJsonLexer::LookAhead()
{
    SkipWhiteSpaces();
    int32_t peek = index;
    return NextTokenAt(json, peek);
}

// Index must be at the opening quote or at white space before it, because one character is stepped
// over unseen. When the text ends before the closing quote, the result is null and success is
// cleared.
System::String* SkeletonJsonLexer::ParseString()
{
    SkipWhiteSpaces();
    ++index;
    const int32_t length = json->get_Length();
    const char16_t* chars = json->Data();
    char16_t* buffer = stringBuffer->Data();
    // Only strings longer than the buffer pay for the growable text.
    std::u16string overflow;
    bool overflowed = false;
    int32_t i = 0;
    while (true)
    {
        // Each turn of the loop adds at most one character, so the test at the top keeps i inside
        // the buffer. A string of 5000 characters moves its first 4096 to overflow here and leaves
        // 904 for the append after the loop.
        if (i == kStringBufferLength)
        {
            overflow.append(buffer, static_cast<size_t>(i));
            overflowed = true;
            i = 0;
        }
        if (index >= length)
        {
            success = false;
            return nullptr;
        }
        char16_t c = chars[index++];
        if (c == u'"')
            break;
        if (c == u'\\')
        {
            if (index >= length)
            {
                success = false;
                return nullptr;
            }
            c = chars[index++];
            switch (c)
            {
            case u'"':
            case u'/':
            case u'\\':
                buffer[i++] = c;
                break;
            case u'b':
                buffer[i++] = 8;
                break;
            case u'f':
                buffer[i++] = 12;
                break;
            case u'n':
                buffer[i++] = 10;
                break;
            case u'r':
                buffer[i++] = 13;
                break;
            case u't':
                buffer[i++] = 9;
                break;
            case u'u':
            {
                // All four digits must be present before any is read. Comparing the distance left
                // keeps chars[index + k] inside the array.
                if (length - index < 4)
                {
                    success = false;
                    return nullptr;
                }
                int32_t code = 0;
                for (int32_t k = 0; k < 4; ++k)
                {
                    const int32_t digit = skeleton_json::HexDigit(chars[index + k]);
                    // A bad digit raises an exception and does not clear success, so it leaves the
                    // parser by another path than a string that is cut off.
                    if (digit < 0)
                        ro2ded::RaiseFormatException(texts::kJsonBadHexDigits);
                    code = code * 16 + digit;
                }
                // One escape gives one UTF-16 unit. A character that needs a surrogate pair is
                // written as two escapes, which end up side by side in the buffer.
                buffer[i++] = static_cast<char16_t>(code);
                index += 4;
                break;
            }
            default:
                break;
            }
            continue;
        }
        buffer[i++] = c;
    }
    if (!overflowed)
        return System::String::New(buffer, i);
    overflow.append(buffer, static_cast<size_t>(i));
    return System::String::New(overflow);
}

// The index of the last number character, inclusive. When there is none at start the result is
// start - 1, which makes the count in GetNumberString 0.
int32_t SkeletonJsonLexer::GetLastIndexOfNumber(int32_t start)
{
    const int32_t length = json->get_Length();
    int32_t last = start;
    while (last < length && skeleton_json::IsNumberChar(json->Data()[last]))
        ++last;
    return last - 1;
}

System::String* SkeletonJsonLexer::GetNumberString()
{
    // With "12.5," at index 0, last is 3 and count is 4, and index ends on the comma.
    SkipWhiteSpaces();
    const int32_t last = GetLastIndexOfNumber(index);
    const int32_t count = last - index + 1;
    System::String* text = System::String::New(json->Data() + index, count);
    index = last + 1;
    return text;
}

// The text and the flag stay in the lexer for ParseValue to report. The flag is cleared first
// because ParseNumber writes it only for a value out of range.
float SkeletonJsonLexer::ParseFloatNumber()
{
    lastNumberText = GetNumberString();
    lastNumberOverflowed = false;
    return skeleton_json::ParseNumber<float>(lastNumberText, &lastNumberOverflowed);
}

double SkeletonJsonLexer::ParseDoubleNumber()
{
    lastNumberText = GetNumberString();
    lastNumberOverflowed = false;
    return skeleton_json::ParseNumber<double>(lastNumberText, &lastNumberOverflowed);
}

void SkeletonJsonLexer::DefineClass(ro2ded::ClassBuilder<SkeletonJsonLexer>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonJsonLexer")
        .Field("lineNumber", &SkeletonJsonLexer::lineNumber, ro2ded::kFieldPrivate)
        .Field("parseNumbersAsFloat", &SkeletonJsonLexer::parseNumbersAsFloat, ro2ded::kFieldPrivate)
        .Field("json", &SkeletonJsonLexer::json, ro2ded::kFieldPrivate)
        .Field("index", &SkeletonJsonLexer::index, ro2ded::kFieldPrivate)
        .Field("success", &SkeletonJsonLexer::success, ro2ded::kFieldPrivate)
        .Field("stringBuffer", &SkeletonJsonLexer::stringBuffer, ro2ded::kFieldPrivate)
        .Constructor<System::String*>()
        .Method("Reset", &SkeletonJsonLexer::Reset)
        .Method("get_lineNumber", &SkeletonJsonLexer::get_lineNumber)
        .Method("set_lineNumber", &SkeletonJsonLexer::set_lineNumber)
        .Method("get_parseNumbersAsFloat", &SkeletonJsonLexer::get_parseNumbersAsFloat)
        .Method("set_parseNumbersAsFloat", &SkeletonJsonLexer::set_parseNumbersAsFloat)
        .Method("get_hasError", &SkeletonJsonLexer::get_hasError)
        .Method("NextToken", &SkeletonJsonLexer::NextToken)
        .Method("LookAhead", &SkeletonJsonLexer::LookAhead)
        .Method("ParseString", &SkeletonJsonLexer::ParseString)
        .Method("ParseFloatNumber", &SkeletonJsonLexer::ParseFloatNumber)
        .Method("ParseDoubleNumber", &SkeletonJsonLexer::ParseDoubleNumber);
}

// Clears the results of the previous parse, so a parser can be used again, and starts a new lexer
// with its own position and success flag. depth must be set back too, since an exception raised
// inside a nested value skips the decrement in ParseValue. One value is read; text after it is not
// looked at.
System::Object* SkeletonJsonParser::Parse(System::String* text)
{
    errorMessage = nullptr;
    depth = 0;
    outOfRangeCount = 0;
    firstOutOfRangeLine = 0;
    firstOutOfRangeNumber = nullptr;
    firstOutOfRangeKey = nullptr;
    currentKey = nullptr;
    lexer = ro2ded::New<SkeletonJsonLexer>(text);
    lexer->parseNumbersAsFloat = parseNumbersAsFloat;
    return ParseValue();
}

// The line is the one the lexer has reached, with the white space before the failing token already
// counted.
void SkeletonJsonParser::TriggerError(const char* message)
{
    errorMessage = System::String::New(texts::JsonErrorAtLine(message, lexer->lineNumber));
}

const char* SkeletonJsonParser::LexerFailedText()
{
    return texts::kJsonLexerFailed;
}

// Null is the result for a JSON null as well as for an error, so callers must test errorMessage
// and not the value. The peek leaves strings and numbers at their first character for the lexer
// methods.
System::Object* SkeletonJsonParser::ParseValue()
{
    switch (lexer->LookAhead())
    {
    case SkeletonJsonToken::Null:
        lexer->NextToken();
        return nullptr;
    case SkeletonJsonToken::True:
        lexer->NextToken();
        return ro2ded::Box<bool>(true);
    case SkeletonJsonToken::False:
        lexer->NextToken();
        return ro2ded::Box<bool>(false);
    case SkeletonJsonToken::String:
        return CheckLexer(lexer->ParseString());
    case SkeletonJsonToken::Number:
    {
        System::Object* number = parseNumbersAsFloat ? ro2ded::Box<float>(CheckLexer(lexer->ParseFloatNumber()))
                                                     : ro2ded::Box<double>(CheckLexer(lexer->ParseDoubleNumber()));
        // The number reads as 0; its place is kept for the reader to name.
        if (lexer->lastNumberOverflowed && outOfRangeCount++ == 0)
        {
            // Only the first overflow gets here; later ones just raise the count.
            firstOutOfRangeLine = lexer->lineNumber;
            firstOutOfRangeNumber = lexer->lastNumberText;
            firstOutOfRangeKey = currentKey;
        }
        return number;
    }
    case SkeletonJsonToken::ObjectStart:
    case SkeletonJsonToken::ArrayStart:
    {
        // The outermost object or array is entered at depth 0, so 100 levels can be open at once
        // and one more is an error.
        if (depth >= kMaxDepth)
        {
            TriggerError(texts::kJsonTooDeep);
            return nullptr;
        }
        ++depth;
        // The opening bracket is still unread. A second peek tells which of the two it is, and
        // ParseObject or ParseArray then consumes it.
        System::Object* nested = lexer->LookAhead() == SkeletonJsonToken::ObjectStart ? ParseObject() : ParseArray();
        --depth;
        return nested;
    }
    default:
        TriggerError(texts::kJsonUnexpectedToken);
        return nullptr;
    }
}

// Reads name, colon and value until the closing brace. Commas are skipped wherever a name could
// start, so missing, doubled and trailing ones are accepted. An error drops the map with all it
// holds.
System::Object* SkeletonJsonParser::ParseObject()
{
    JsonObject* map = ro2ded::New<JsonObject>();
    lexer->NextToken();
    while (true)
    {
        switch (lexer->LookAhead())
        {
        case SkeletonJsonToken::Comma:
            lexer->NextToken();
            continue;
        case SkeletonJsonToken::ObjectEnd:
            lexer->NextToken();
            return map;
        case SkeletonJsonToken::None:
            TriggerError(texts::kJsonUnexpectedEnd);
            return nullptr;
        default:
            break;
        }
        System::String* name = CheckLexer(lexer->ParseString());
        if (errorMessage != nullptr)
            return nullptr;
        if (lexer->NextToken() != SkeletonJsonToken::Colon)
        {
            TriggerError(texts::kJsonColonExpected);
            return nullptr;
        }
        // A nested object puts its own names in currentKey, so the outer name is saved and put
        // back. Array items keep the name of the member that holds the array: for {"a": [1, 1e39]}
        // read as floats, the overflow is noted under a.
        System::String* outerKey = currentKey;
        currentKey = name;
        System::Object* value = ParseValue();
        currentKey = outerKey;
        if (errorMessage != nullptr)
            return nullptr;
        // When a name is repeated, the last value stays.
        map->set_Item(name, value);
    }
}

// Commas are treated as in ParseObject: [1 2,,3] gives three items. A JSON null becomes a null
// item, so the test after ParseValue has to look at errorMessage.
System::Object* SkeletonJsonParser::ParseArray()
{
    JsonArray* list = ro2ded::New<JsonArray>();
    lexer->NextToken();
    while (true)
    {
        switch (lexer->LookAhead())
        {
        case SkeletonJsonToken::Comma:
            lexer->NextToken();
            continue;
        case SkeletonJsonToken::ArrayEnd:
            lexer->NextToken();
            return list;
        case SkeletonJsonToken::None:
            TriggerError(texts::kJsonUnexpectedEnd);
            return nullptr;
        default:
            break;
        }
        System::Object* value = ParseValue();
        if (errorMessage != nullptr)
            return nullptr;
        list->Add(value);
    }
}

void SkeletonJsonParser::DefineClass(ro2ded::ClassBuilder<SkeletonJsonParser>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonJsonParser")
        .Field("errorMessage", &SkeletonJsonParser::errorMessage, ro2ded::kFieldPrivate)
        .Field("parseNumbersAsFloat", &SkeletonJsonParser::parseNumbersAsFloat, ro2ded::kFieldPrivate)
        .Field("lexer", &SkeletonJsonParser::lexer, ro2ded::kFieldPrivate)
        .Field("depth", &SkeletonJsonParser::depth, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_errorMessage", &SkeletonJsonParser::get_errorMessage)
        .Method("set_errorMessage", &SkeletonJsonParser::set_errorMessage)
        .Method("get_parseNumbersAsFloat", &SkeletonJsonParser::get_parseNumbersAsFloat)
        .Method("set_parseNumbersAsFloat", &SkeletonJsonParser::set_parseNumbersAsFloat)
        .Method("Parse", &SkeletonJsonParser::Parse);
}

// Uses a new parser for each call and does not hand it out, so a caller sees an error only as a
// null result, the same as for the text null.
System::Object* SkeletonJson::Parse(System::String* text)
{
    SkeletonJsonParser* parser = ro2ded::New<SkeletonJsonParser>();
    return parser->Parse(text);
}

void SkeletonJson::DefineClass(ro2ded::ClassBuilder<SkeletonJson>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonJson").Method("Parse", &SkeletonJson::Parse);
}
} // namespace SkeletalAnimation
