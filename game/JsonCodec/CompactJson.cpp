/*
 * Reads JSON text by recursive descent into untyped managed objects, and writes such objects back
 * as compact text. ParseText puts one Parser over the string; ReadValue peeks at a token and picks
 * a reader, and the container readers call it again for their members. Failure travels up in a
 * success flag, because a null result is also a valid parsed value, and the position reached
 * becomes lastErrorIndex. Going out, WriteValue picks a writer by runtime type and hands back
 * false for a value with no JSON form. The last input and error index are static and shared by all
 * callers, so read them before the next parse.
 */
#include "game/JsonCodec/CompactJson.h"

#include <cmath>
#include <string>

#include "game/JsonCodec/JsonMappingError.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Decimal.h"
#include "platform/ro2ded/System/NumberFormatter.h"

namespace compact_json
{
using System::Object;
using System::String;
using System::Collections::ArrayList;
using System::Collections::Hashtable;

constexpr std::u16string_view kBlanks = u" \t\n\r";
// Characters that may continue a number, in any order; whether the run makes sense is left to the
// number parses in ReadNumber. A number can start only with a digit or a minus, so +1 and .5 are
// refused by TakeToken although both characters appear here.
constexpr std::u16string_view kNumberChars = u"0123456789+-.eE";
// What the platform's number parse passes over around the digits: more than
// the blanks between tokens (vertical tab and form feed too).
constexpr std::u16string_view kNumberBlanks = u" \t\n\r\v\f";

// kNone stands both for the end of the text and for a character that starts no token; callers
// treat the two alike, as a failure.
enum Token : int32_t
{
    kNone = 0,
    kOpenBrace = 1,
    kCloseBrace = 2,
    kOpenBracket = 3,
    kCloseBracket = 4,
    kColon = 5,
    kComma = 6,
    kQuote = 7,
    kNumber = 8,
    kTrue = 9,
    kFalse = 10,
    kNull = 11,
};

// The cursor of one parse. ParseText makes a new one for each text, so position and depth start at
// 0. The text is a view, not a copy, and its string has to outlive the parser.
struct Parser
{
    std::u16string_view text;
    // Next character to read, from 0 up to text.size(). After a failure ParseText stores it as
    // lastErrorIndex.
    int32_t position = 0;
    // Containers open at the moment; it is lowered only when one closes properly, since a failure
    // ends the whole parse.
    int32_t depth = 0;

    bool AtEnd() const { return position >= static_cast<int32_t>(text.size()); }
    void SkipBlanks()
    {
        while (!AtEnd() && kBlanks.find(text[static_cast<size_t>(position)]) != std::u16string_view::npos)
            ++position;
    }
    // Position never exceeds the text's size here, which keeps the unsigned subtraction from
    // wrapping.
    bool Spells(std::u16string_view word) const
    {
        return text.size() - static_cast<size_t>(position) >= word.size() &&
               text.substr(static_cast<size_t>(position), word.size()) == word;
    }
    // Skips blanks and consumes one token. For a quote or a number that means just its first
    // character, so ReadValue peeks instead and lets ReadQuoted or ReadNumber start at the
    // beginning. A character that starts no token is left unconsumed.
    int32_t TakeToken()
    {
        SkipBlanks();
        if (AtEnd())
            return kNone;
        switch (text[static_cast<size_t>(position++)])
        {
        case u'{':
            return kOpenBrace;
        case u'}':
            return kCloseBrace;
        case u'[':
            return kOpenBracket;
        case u']':
            return kCloseBracket;
        case u':':
            return kColon;
        case u',':
            return kComma;
        case u'"':
            return kQuote;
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
            return kNumber;
        default:
            break;
        }
        // Undoes the increment in the switch, so that the words are compared from their first
        // letter and an unknown character stays in place for the error position.
        --position;
        if (Spells(u"false"))
        {
            position += 5;
            return kFalse;
        }
        if (Spells(u"true"))
        {
            position += 4;
            return kTrue;
        }
        if (Spells(u"null"))
        {
            position += 4;
            return kNull;
        }
        return kNone;
    }
    int32_t PeekToken()
    {
        // Restores the position from before the blanks too. For "[1, x]" the failure is therefore
        // reported at index 3, the blank after the comma, and not at the x.
        int32_t saved = position;
        int32_t token = TakeToken();
        position = saved;
        return token;
    }

    // Four characters of a \u escape as the platform's hexadecimal parse
    // reads them: blanks around are tolerated, anything else not
    // hexadecimal is a format error.
    static char16_t ParseHex(std::u16string_view digits)
    {
        while (!digits.empty() && kNumberBlanks.find(digits.front()) != std::u16string_view::npos)
            digits.remove_prefix(1);
        while (!digits.empty() && kNumberBlanks.find(digits.back()) != std::u16string_view::npos)
            digits.remove_suffix(1);
        if (digits.empty())
            ro2ded::RaiseFormatException("Could not find any recognizable digits.");
        // Four digits at most, so the value fits 16 bits: 00e9 runs through 0, 0, 14 and 14 * 16 +
        // 9 = 233.
        uint32_t value = 0;
        for (char16_t c : digits)
        {
            uint32_t digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                ro2ded::RaiseFormatException("Could not find any recognizable digits.");
            value = value * 16 + digit;
        }
        return static_cast<char16_t>(value);
    }

    String* ReadQuoted()
    {
        std::u16string result;
        SkipBlanks();
        ++position; // the opening quote, whatever it is
        while (true)
        {
            if (AtEnd())
                return nullptr;
            char16_t c = text[static_cast<size_t>(position++)];
            if (c == u'"')
                break;
            if (c != u'\\')
            {
                result += c;
                continue;
            }
            if (AtEnd())
                return nullptr;
            char16_t escape = text[static_cast<size_t>(position++)];
            switch (escape)
            {
            case u'"':
            case u'\\':
            case u'/':
                result += escape;
                break;
            case u'b':
                result += u'\b';
                break;
            case u'f':
                result += u'\f';
                break;
            case u'n':
                result += u'\n';
                break;
            case u'r':
                result += u'\r';
                break;
            case u't':
                result += u'\t';
                break;
            case u'u':
                // Fewer than four characters left counts as text that ended too early, like a
                // missing closing quote.
                if (text.size() - static_cast<size_t>(position) < 4)
                    return nullptr;
                // One UTF-16 unit per escape; a character outside the 16-bit range arrives as two
                // escapes, and its two halves are simply appended in turn.
                result += ParseHex(text.substr(static_cast<size_t>(position), 4));
                position += 4;
                break;
            default:
                // The backslash and the character after it both vanish: a\qb reads as ab.
                break; // dropped
            }
        }
        return String::New(result);
    }

    // Takes the longest run of number characters and tries it as Int64 first, then as Double: 12
    // gives an Int64, while 1.5 or a value beyond INT64_MAX gives a Double. A run that neither
    // parse accepts reads as 0.0 and does not fail the parse.
    Object* ReadNumber()
    {
        SkipBlanks();
        size_t begin = static_cast<size_t>(position);
        size_t end = begin;
        while (end < text.size() && kNumberChars.find(text[end]) != std::u16string_view::npos)
            ++end;
        // Moved past the run before parsing, so the reader goes on after it whatever the parses
        // say.
        position = static_cast<int32_t>(end);
        std::u16string_view number = text.substr(begin, end - begin);
        int64_t integer;
        if (ro2ded::ParseSigned(number, INT64_MIN, INT64_MAX, integer) == ro2ded::NumberParseResult::Ok)
            return ro2ded::Box(integer);
        double real = 0.0;
        if (ro2ded::ParseFloatingPoint(number, false, real) != ro2ded::NumberParseResult::Ok)
            real = 0.0;
        return ro2ded::Box(real);
    }

    // The members of an object or the items of an array, up to closer;
    // commas anywhere between are passed over. readMember reads one and
    // says whether it could.
    template <class ReadMember> bool ReadMembers(int32_t closer, ReadMember readMember)
    {
        // The container at depth 100 is still read, the one at 101 fails. Each level recurses
        // through ReadValue, so this bounds the stack a text can use.
        if (++depth > CompactJson::kMaxDepth)
            return false;
        // The opening brace or bracket, which ReadValue has only peeked at.
        TakeToken();
        while (true)
        {
            const int32_t next = PeekToken();
            if (next == kNone)
                return false;
            if (next == kComma)
            {
                TakeToken();
                continue;
            }
            // Tested before readMember, which allows empty containers and a comma before the
            // closer. "[,1,,2 3,]" gives the items 1, 2 and 3.
            if (next == closer)
            {
                TakeToken();
                --depth;
                return true;
            }
            if (!readMember())
                return false;
        }
    }

    // Reads name, colon and value for each member. When a name occurs twice the later value
    // replaces the earlier: {"a":1,"a":2} holds a single 2.
    Object* ReadObject(bool& success)
    {
        Hashtable* table = ro2ded::New<Hashtable>();
        const bool read = ReadMembers(kCloseBrace,
                                      [&]
                                      {
                                          String* name = ReadQuoted();
                                          // TakeToken consumes even a token that is not the colon.
                                          // In {"a" 1} it takes the 1 at index 5, so the error
                                          // position is 6.
                                          if (name == nullptr || TakeToken() != kColon)
                                              return false;
                                          // A flag of its own, since a null value can mean a JSON
                                          // null, which is stored, or a failure, which is not.
                                          bool valueOk = true;
                                          Object* value = ReadValue(valueOk);
                                          if (valueOk)
                                              table->set_Item(name, value);
                                          return valueOk;
                                      });
        if (!read)
            success = false;
        return read ? table : nullptr;
    }

    // Builds the list in text order. A JSON null becomes a null item, and a failed item discards
    // the whole list.
    Object* ReadArray(bool& success)
    {
        ArrayList* list = ro2ded::New<ArrayList>();
        const bool read = ReadMembers(kCloseBracket,
                                      [&]
                                      {
                                          bool valueOk = true;
                                          Object* value = ReadValue(valueOk);
                                          if (valueOk)
                                              list->Add(value);
                                          return valueOk;
                                      });
        if (!read)
            success = false;
        return read ? list : nullptr;
    }

    // Picks the reader by the next token. The flag is only ever lowered, never raised, so the
    // caller must start it as true.
    Object* ReadValue(bool& success)
    {
        Object* result = nullptr;
        switch (PeekToken())
        {
        case kQuote:
            result = ReadQuoted();
            break;
        // Returns directly, like the three words below, because null after the switch is taken as
        // a failure; a parsed null must not get that far.
        case kNumber:
            return ReadNumber();
        case kOpenBrace:
            result = ReadObject(success);
            break;
        case kOpenBracket:
            result = ReadArray(success);
            break;
        case kTrue:
            TakeToken();
            return ro2ded::Box(true);
        case kFalse:
            TakeToken();
            return ro2ded::Box(false);
        case kNull:
            TakeToken();
            return nullptr;
        default:
            success = false;
            return nullptr;
        }
        // A string or container reader returns null only when it failed. For ReadQuoted, which has
        // no flag, this is where its failure gets reported.
        if (result == nullptr)
            success = false;
        return result;
    }
};

void WriteString(std::u16string_view text, System::Text::StringBuilder* out)
{
    out->Append(u'"');
    for (char16_t c : text)
    {
        switch (c)
        {
        case u'"':
        case u'\\':
            out->Append(u'\\');
            out->Append(c);
            break;
        case u'\b':
            out->Append(String::New(u"\\b"));
            break;
        case u'\t':
            out->Append(String::New(u"\\t"));
            break;
        case u'\n':
            out->Append(String::New(u"\\n"));
            break;
        case u'\f':
            out->Append(String::New(u"\\f"));
            break;
        case u'\r':
            out->Append(String::New(u"\\r"));
            break;
        default:
            if (c >= 0x20 && c <= 0x7E)
                out->Append(c);
            else
            {
                char hex[8];
                snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
                out->Append(String::New(hex));
            }
        }
    }
    out->Append(u'"');
}

// Declared ahead because the container writers below call it and it calls them.
bool WriteValue(Object* value, System::Text::StringBuilder* out);

// When an item has no JSON form the writer stops at once, leaving the opening bracket and the
// earlier items in the builder. The caller has to drop that text, as Stringify does by returning
// null.
bool WriteList(ArrayList* list, System::Text::StringBuilder* out)
{
    out->Append(u'[');
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        if (i > 0)
            out->Append(u',');
        if (!WriteValue(list->get_Item(i), out))
            return false;
    }
    out->Append(u']');
    return true;
}

// Members come in the table's own enumeration order, not in the order they were added. Keys of any
// type are written through their ToString, so the number 1 becomes "1" and reads back as a string.
bool WriteTable(Hashtable* table, System::Text::StringBuilder* out)
{
    out->Append(u'{');
    bool first = true;
    for (auto entry : *table)
    {
        if (!first)
            out->Append(u',');
        first = false;
        String* key = entry.key->ToString();
        WriteString(key != nullptr ? key->View() : std::u16string_view(), out);
        out->Append(u':');
        if (!WriteValue(entry.value, out))
            return false;
    }
    out->Append(u'}');
    return true;
}

// Cannot fail, as keys and values are text and a null value has its own form.
bool WriteStringMap(System::Collections::Generic::Dictionary<String*, String*>* map, System::Text::StringBuilder* out)
{
    out->Append(u'{');
    bool first = true;
    for (auto entry : *map)
    {
        if (!first)
            out->Append(u',');
        first = false;
        WriteString(entry.key->View(), out);
        out->Append(u':');
        // A dictionary may hold a null text: written as JSON's null, which
        // reads back as it was, instead of a null-reference error out of
        // Stringify for a value the dictionary allows.
        if (entry.value != nullptr)
            WriteString(entry.value->View(), out);
        else
            out->Append(String::New(u"null"));
    }
    out->Append(u'}');
    return true;
}

// A boxed number of any primitive kind as a double; false for other values.
bool NumberValue(Object* value, double& number)
{
// Unboxes with the very type it has just tested, then widens to double. Boxed char and bool are
// not in the list; WriteValue deals with them before it comes here.
#define COMPACT_JSON_NUMBER(TYPE)                                                                                      \
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<TYPE>()))                                                            \
    {                                                                                                                  \
        number = static_cast<double>(ro2ded::Unbox<TYPE>(value));                                                      \
        return true;                                                                                                   \
    }
    COMPACT_JSON_NUMBER(int8_t)
    COMPACT_JSON_NUMBER(uint8_t)
    COMPACT_JSON_NUMBER(int16_t)
    COMPACT_JSON_NUMBER(uint16_t)
    COMPACT_JSON_NUMBER(int32_t)
    COMPACT_JSON_NUMBER(uint32_t)
    COMPACT_JSON_NUMBER(int64_t)
    COMPACT_JSON_NUMBER(uint64_t)
    COMPACT_JSON_NUMBER(float)
    COMPACT_JSON_NUMBER(double)
#undef COMPACT_JSON_NUMBER
    return false;
}

// Tries the supported types one after the other; anything left over, such as a generic list,
// returns false and so fails the whole Stringify. Null goes first, before any type test looks at
// the object.
bool WriteValue(Object* value, System::Text::StringBuilder* out)
{
    if (value == nullptr)
    {
        out->Append(String::New(u"null"));
        return true;
    }
    if (auto* array = ro2ded::As<System::Array>(value))
    {
        // Copied into an ArrayList so that arrays and lists share one writer; the items are boxed
        // on the way if need be.
        ArrayList* copy = ro2ded::New<ArrayList>();
        for (int32_t i = 0; i < array->get_Length(); ++i)
            copy->Add(array->GetValue(i));
        return WriteList(copy, out);
    }
    if (auto* text = ro2ded::As<String>(value))
    {
        WriteString(text->View(), out);
        return true;
    }
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<char16_t>()))
    {
        // Written as a string of one character, and therefore read back as a String.
        char16_t c = ro2ded::Unbox<char16_t>(value);
        WriteString(std::u16string_view(&c, 1), out);
        return true;
    }
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<System::Decimal>()))
    {
        // Written in quotes, as text, so its digits do not pass through a double; ParseText gives
        // it back as a String.
        std::string text = ro2ded::Unbox<System::Decimal>(value).ToUtf8();
        WriteString(String::New(text)->View(), out);
        return true;
    }
    if (auto* table = ro2ded::As<Hashtable>(value))
        return WriteTable(table, out);
    if (auto* map = ro2ded::As<System::Collections::Generic::Dictionary<String*, String*>>(value))
        return WriteStringMap(map, out);
    if (auto* list = ro2ded::As<ArrayList>(value))
        return WriteList(list, out);
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<bool>()))
    {
        out->Append(String::New(ro2ded::Unbox<bool>(value) ? u"true" : u"false"));
        return true;
    }
    double number;
    if (NumberValue(value, number))
    {
        // NaN and the infinities have no JSON form.
        if (!std::isfinite(number))
            return false;
        // The general format drops an empty fraction: a double 2.0 is written as 2, which
        // ParseText reads back as an Int64.
        std::string text;
        ro2ded::FormatFloatingPoint(number, false, "G", text);
        out->Append(String::New(text));
        return true;
    }
    return false;
}
} // namespace compact_json

// Reads one value from the start of the text and does not look at what follows it, so "[1] x"
// yields the list.
System::Object* CompactJson::ParseText(System::String* text)
{
    lastInput = text;
    if (text == nullptr)
        return nullptr;
    compact_json::Parser parser{text->View()};
    bool success = true;
    System::Object* value = parser.ReadValue(success);
    // -1 marks success, since 0 is a real error position: an empty text fails there.
    lastErrorIndex = success ? -1 : parser.position;
    return success ? value : nullptr;
}

System::String* CompactJson::LastErrorExcerpt()
{
    if (lastErrorIndex == -1 || lastInput == nullptr)
        return System::String::Empty();
    int32_t length = lastInput->get_Length();
    // With 100 characters and the error at 20, begin is 15 and last is 35, both included, which
    // makes 21 characters. Near either end of the text the range is clamped.
    int32_t begin = lastErrorIndex - 5 > 0 ? lastErrorIndex - 5 : 0;
    int32_t last = lastErrorIndex + 15 < length - 1 ? lastErrorIndex + 15 : length - 1;
    // Happens for an empty input alone, where last is -1.
    if (begin > last)
        return System::String::Empty();
    return System::String::New(
        lastInput->View().substr(static_cast<size_t>(begin), static_cast<size_t>(last - begin + 1)));
}

System::String* CompactJson::Stringify(System::Object* value)
{
    // The 2000 is a starting capacity, not a limit. The builder is local, so half-written text is
    // lost with it on failure.
    System::Text::StringBuilder* out = ro2ded::New<System::Text::StringBuilder>(2000);
    return compact_json::WriteValue(value, out) ? out->ToStringImpl() : nullptr;
}

// Null also when the text parsed well but is no array: for "{}" this returns null while
// LastParseOk says true.
System::Collections::ArrayList* CompactJson::ListFromJson(System::String* text)
{
    return ro2ded::As<System::Collections::ArrayList>(ParseText(text));
}

System::Collections::Hashtable* CompactJson::TableFromJson(System::String* text)
{
    return ro2ded::As<System::Collections::Hashtable>(ParseText(text));
}

// Appends to the caller's buffer and accepts only the two containers at the top level. On false
// the buffer may already hold the beginning of the text, unlike with Stringify.
bool CompactJson::WriteTableOrList(System::Object* value, System::Text::StringBuilder* buffer)
{
    if (auto* table = ro2ded::As<System::Collections::Hashtable>(value))
        return compact_json::WriteTable(table, buffer);
    if (auto* list = ro2ded::As<System::Collections::ArrayList>(value))
        return compact_json::WriteList(list, buffer);
    return false;
}

// Registers the methods by name together with the two state fields, which are marked private. The
// ToJsonText overloads are not among them.
void CompactJson::DefineClass(ro2ded::ClassBuilder<CompactJson>& c)
{
    c.Name(json_codec::kAssembly, "", "CompactJson")
        .StaticField("lastErrorIndex", &CompactJson::lastErrorIndex, ro2ded::kFieldPrivate)
        .StaticField("lastInput", &CompactJson::lastInput, ro2ded::kFieldPrivate)
        .Method("ParseText", &CompactJson::ParseText)
        .Method("LastParseOk", &CompactJson::LastParseOk)
        .Method("LastErrorPosition", &CompactJson::LastErrorPosition)
        .Method("LastErrorExcerpt", &CompactJson::LastErrorExcerpt)
        .Method("Stringify", &CompactJson::Stringify)
        .Method("ListFromJson", &CompactJson::ListFromJson)
        .Method("TableFromJson", &CompactJson::TableFromJson)
        .Method("WriteTableOrList", &CompactJson::WriteTableOrList);
}
