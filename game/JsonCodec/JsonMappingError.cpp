/*
 * Builds the messages of the codec's error and raises it. The constructors turn a grammar symbol,
 * an input character or a ready text into the message, and RaiseMappingError wraps the text form
 * for native callers.
 */
#include "game/JsonCodec/JsonMappingError.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace json_codec
{
System::String* SymbolText(int32_t symbol)
{
    // Codes up to 0xFFFF are characters and are shown in quotes: 0x7D gives '}'.
    if (symbol >= 0 && symbol <= 0xFFFF)
    {
        char16_t unit = static_cast<char16_t>(symbol);
        return System::String::Concat(System::String::New(u"'"), System::String::New(&unit, 1),
                                      System::String::New(u"'"));
    }
    static const char* const kNames[] = {"NumberLiteral", "TrueLiteral", "FalseLiteral", "NullLiteral", "StringChars",
                                         "SingleChar",    "Document",    "ObjectRule",   "ObjectBody",  "Member",
                                         "MemberTail",    "ArrayRule",   "ArrayBody",    "ValueRule",   "ValueTail",
                                         "StringRule",    "EndMark",     "Empty"};
    // The 18 names cover 0x10001 to 0x10012 in order: 0x10010 is index 15, StringRule. Any other
    // number, such as 0x10000 or a negative one, is shown in decimal, so a new symbol needs both a
    // name and a wider range.
    if (symbol >= 0x10001 && symbol <= 0x10012)
        return System::String::New(kNames[symbol - 0x10001]);
    return System::String::New(std::to_string(symbol));
}

System::String* CharacterText(char16_t character)
{
    char buffer[8];
    snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(character));
    // Control characters and 0xFFFF show only their code. For x the whole text is: Invalid
    // character 'x' (U+0078) in input string.
    System::String* shown = character >= 0x20 && character != 0xFFFF
                                ? System::String::Concat(System::String::New(u"'"), System::String::New(&character, 1),
                                                         System::String::New(u"' "))
                                : System::String::Empty();
    return System::String::Concat(System::String::New(u"Invalid character "), shown,
                                  System::String::New((std::string("(U+") + buffer + ") in input string").c_str()));
}

void RaiseMappingError(const char* message)
{
    ro2ded::Raise(ro2ded::New<JsonMappingError>(System::String::New(message)));
}
} // namespace json_codec

JsonMappingError::JsonMappingError() : System::Exception(System::String::New("A JSON mapping error occurred.")) {}

JsonMappingError::JsonMappingError(int32_t symbol, System::Exception* innerException)
    : System::Exception(System::String::Concat(System::String::New(u"Invalid token "), json_codec::SymbolText(symbol),
                                               System::String::New(u" in input string")),
                        innerException)
{
}

// The argument's type picks the message: a char16_t comes here, while an int32_t of the same value
// goes to the symbol text.
JsonMappingError::JsonMappingError(char16_t character, System::Exception* innerException)
    : System::Exception(json_codec::CharacterText(character), innerException)
{
}

JsonMappingError::JsonMappingError(System::String* message, System::Exception* innerException)
    : System::Exception(message, innerException)
{
}

void JsonMappingError::DefineClass(ro2ded::ClassBuilder<JsonMappingError>& c)
{
    c.Name(json_codec::kAssembly, "", "JsonMappingError")
        .Parent<System::Exception>()
        .Constructor<>()
        .Constructor<System::String*>()
        .Constructor<System::String*, System::Exception*>();
}
