#pragma once

#include <cstdint>
#include <string_view>

#include "game/JsonCodec/JsonScanner.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Type.h"

enum class JsonReadToken : int32_t
{
    NoToken = 0,
    NullValue = 1,
    BeginObject = 2,
    MemberName = 3,
    EndObject = 4,
    BeginArray = 5,
    EndArray = 6,
    RealValue = 7,
    IntegerValue = 8,
    TextValue = 9,
    BoolValue = 10,
};
void DefineClass(ro2ded::ClassBuilder<JsonReadToken>& c);

// Resolves a type tag's value to a type.
struct JsonTypeResolver : ro2ded::DelegateType<JsonTypeResolver, System::Type*(System::Object*)>
{
    static void DefineClass(ro2ded::ClassBuilder<JsonTypeResolver>& c);
};

namespace json_codec
{
// The member name of type tags, shared by the reader and the emitter.
inline constexpr const char* kDefaultTypeTagName = "$type";
// Type names without an assembly part are first looked up in this one.
inline constexpr const char* kGameAssemblyName =
    "Assembly-Game-firstpass, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
} // namespace json_codec

// A pull parser: each Next moves to the next JSON token, checked against an
// LL(1) grammar of JSON (one object or array per document; several documents
// may follow each other in one input).
struct JsonTokenReader : System::Object
{
    System::Collections::Generic::Stack<int32_t>* expectStack = nullptr;
    JsonScanner* scanner = nullptr;
    JsonTextSource* source = nullptr;
    int32_t lookahead = 0;
    int32_t topSymbol = 0;
    bool inString = false;
    bool tokenReady = false;
    bool started = false;
    bool ownsSource = false;
    bool ignoreUnknownMembers = true;
    bool readTypeTags = false;
    System::String* typeTagName = nullptr;
    bool atEndOfInput = false;
    bool atEndOfDocument = false;
    JsonReadToken token = JsonReadToken::NoToken;
    // The token's value; numbers and booleans are boxed only when asked for
    // (scalar and scalarBits hold them until then).
    System::Object* value = nullptr;
    JsonTypeResolver* typeResolver = nullptr;
    // Recent short texts (member names above all), handed out again when
    // the same text comes back instead of a new string each time.
    System::ArrayOf<System::String*>* recentTexts = nullptr;

    enum class Scalar : int32_t
    {
        None,
        Boolean,
        Signed,
        Unsigned,
        Real,
    };
    Scalar scalar = Scalar::None;
    uint64_t scalarBits = 0;
    // Off, the grammar runs step by step through the parse table and the
    // scanner through its state machine (the straight paths give the same
    // tokens, values, errors and states; tests compare the two).
    bool straightPaths = true;

    JsonTokenReader() = default;
    explicit JsonTokenReader(System::String* text);
    explicit JsonTokenReader(JsonTextSource* source, bool ownsSource = false);

    bool Next();
    void Finish();
    System::Type* ReadTypeTag();
    // Sets the token and value for a number's text.
    void ClassifyNumber(std::u16string_view units);

    bool get_CommentsEnabled() const { return scanner->commentsEnabled; }
    void set_CommentsEnabled(bool v) { scanner->commentsEnabled = v; }
    bool get_SingleQuotesEnabled() const { return scanner->singleQuotesEnabled; }
    void set_SingleQuotesEnabled(bool v) { scanner->singleQuotesEnabled = v; }
    bool get_IgnoreUnknownMembers() const { return ignoreUnknownMembers; }
    void set_IgnoreUnknownMembers(bool v) { ignoreUnknownMembers = v; }
    bool get_ReadTypeTags() const { return readTypeTags; }
    void set_ReadTypeTags(bool v) { readTypeTags = v; }
    System::String* get_TypeTagName() const { return typeTagName; }
    void set_TypeTagName(System::String* v) { typeTagName = v; }
    JsonTypeResolver* get_TypeResolver() const { return typeResolver; }
    void set_TypeResolver(JsonTypeResolver* v) { typeResolver = v; }
    bool get_AtEndOfInput() const { return atEndOfInput; }
    bool get_AtEndOfDocument() const { return atEndOfDocument; }
    JsonReadToken get_LastToken() const { return token; }
    System::Object* get_LastValue();
    // The last token's number or boolean without boxing it: its kind (None
    // for every other token) and value.
    Scalar get_LastScalar() const { return scalar; }
    bool LastBoolean() const { return scalarBits != 0; }
    int64_t LastSigned() const { return static_cast<int64_t>(scalarBits); }
    uint64_t LastUnsigned() const { return scalarBits; }
    double LastReal() const;

    void UseStraightPaths(bool on)
    {
        straightPaths = on;
        scanner->straightPaths = on;
    }

    static void DefineClass(ro2ded::ClassBuilder<JsonTokenReader>& c);

private:
    bool FetchInput();
    void ApplySymbol();
    void ResetStack();
    // ClassifyNumber of the number the scanner read last.
    void ClassifyScanned();
    System::String* TokenString();
};

// The runtime's type lookup as type tags use it: the name with the game
// assembly first when it names none, then the plain name.
System::Type* ResolveGameTypeName(System::String* name);
