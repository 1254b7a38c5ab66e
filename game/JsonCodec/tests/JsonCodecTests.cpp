// The scanner, the pull reader and the emitter: token sequences and errors
// for a table of texts, number classification, the emitter's layouts and
// structural checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/JsonCodec/JsonEmitter.h"
#include "game/JsonCodec/JsonMappingError.h"
#include "game/JsonCodec/JsonScanner.h"
#include "game/JsonCodec/JsonTokenReader.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/NumberFormatter.h"

namespace json_codec_tests
{
System::String* S(const char* text)
{
    return System::String::New(text);
}

// Makes a null string show up as <null> in a failed comparison instead of passing for an empty
// one.
std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

// The message of a JsonMappingError, or "" when f raised none.
template <typename F> std::string MappingError(F&& f)
{
    // A JsonMappingError gives its bare message. Another managed exception comes back with "other:
    // " in front, so a test expecting a codec message fails and shows what was raised. Exceptions
    // of other C++ types pass through to the test framework.
    try
    {
        f();
    }
    catch (const ro2ded::ManagedException& e)
    {
        if (auto* error = e.As<JsonMappingError>())
            return Utf8(error->m_message);
        return std::string("other: ") + e.what();
    }
    return "";
}

std::string Describe(JsonTokenReader* reader)
{
    System::Object* v = reader->get_LastValue();
    switch (reader->get_LastToken())
    {
    case JsonReadToken::BeginArray:
        return "[";
    case JsonReadToken::EndArray:
        return "]";
    case JsonReadToken::BeginObject:
        return "{";
    case JsonReadToken::EndObject:
        return "}";
    case JsonReadToken::NullValue:
        return "null";
    case JsonReadToken::MemberName:
        return "M:" + Utf8(static_cast<System::String*>(v));
    case JsonReadToken::TextValue:
        return "S:" + Utf8(static_cast<System::String*>(v));
    case JsonReadToken::BoolValue:
        return ro2ded::Unbox<bool>(v) ? "B:true" : "B:false";
    case JsonReadToken::IntegerValue:
        // An integer token has two possible boxes. Unboxing needs the exact type, so it is tested
        // first.
        if (ro2ded::IsInstance(v, ro2ded::ClassOf<int64_t>()))
            return "I:" + std::to_string(ro2ded::Unbox<int64_t>(v));
        return "U:" + std::to_string(ro2ded::Unbox<uint64_t>(v));
    case JsonReadToken::RealValue:
        // An integer beyond the uint64_t range is reported as a real holding a Decimal, so
        // 18446744073709551616 shows as D: with its digits intact.
        if (ro2ded::IsInstance(v, ro2ded::ClassOf<System::Decimal>()))
            return "D:" + ro2ded::Unbox<System::Decimal>(v).ToUtf8();
        {
            std::string text;
            // The round-trip format gives enough digits to identify the double, so two different
            // values cannot print the same.
            ro2ded::FormatFloatingPoint(ro2ded::Unbox<double>(v), false, "R", text);
            return "R:" + text;
        }
    default:
        return "?";
    }
}

// All tokens of a text, space-separated; an error ends the list with "!"
// and its message.
std::string ReadAll(const char* text, bool singleQuotes = true)
{
    JsonTokenReader* reader = ro2ded::New<JsonTokenReader>(S(text));
    // Set before the first Next, because that call already scans beyond the token it reports.
    reader->set_SingleQuotesEnabled(singleQuotes);
    std::string out;
    std::string error = MappingError(
        [&]
        {
            // out is captured by reference, so the tokens described before an error are still
            // there when Next throws.
            while (reader->Next())
                out += (out.empty() ? "" : " ") + Describe(reader);
        });
    // With no token before the error there is no blank either: "[01]" gives text that starts with
    // "!".
    if (!error.empty())
        out += (out.empty() ? "!" : " !") + error;
    return out;
}

class JsonCodecTest : public ::testing::Test
{
protected:
    // Shared by the tests of this suite and run once. The codec's classes live in an assembly,
    // which can be opened only after the runtime is up.
    static void SetUpTestSuite()
    {
        GetInitCleanupRegistry().RunInitializers();
        ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
        ro2ded::OpenAssembly(json_codec::kAssembly);
    }
};

TEST_F(JsonCodecTest, ReaderTokenSequences)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // The reader scans the next token before it reports the current one, which decides whether '['
    // appears ahead of an error. In "[01]" the bad digit is met while '[' is still being
    // delivered, so '[' is missing. In "[\"a\\x\"]" the token after '[' is the opening quote, so
    // '[' comes out first. "[1e400]" scans well and fails only when the number is converted, again
    // after '['.
    const Case cases[] = {
        {"[1, 2.5, \"a\", true, null]", "[ I:1 R:2.5 S:a B:true null ]"},
        {"{\"k\":{}}", "{ M:k { } }"},
        {"{\"a\": [false, {\"b\": \"\"}], \"c\": -3}", "{ M:a [ B:false { M:b S: } ] M:c I:-3 }"},
        {"[-0.5e+10]", "[ R:-5000000000 ]"},
        {"[1e2, 0, -0, 0.25E-1]", "[ R:100 I:0 I:0 R:0.025 ]"},
        // Integers: signed when they fit, unsigned above, decimal beyond both.
        {"[3000000000]", "[ I:3000000000 ]"},
        {"[18446744073709551615]", "[ U:18446744073709551615 ]"},
        {"[18446744073709551616]", "[ D:18446744073709551616 ]"},
        {"[-9223372036854775809]", "[ D:-9223372036854775809 ]"},
        {"[-9223372036854775808]", "[ I:-9223372036854775808 ]"},
        {"[9223372036854775807, 9223372036854775808, 9999999999999999999, -0012]",
         "[ I:9223372036854775807 U:9223372036854775808 U:9999999999999999999 !Invalid character '0' (U+0030) in "
         "input string"},
        // Reals beyond the double range: too small reads as zero, too large is no number.
        {"[1e-400, 2.5E3]", "[ R:0 R:2500 ]"},
        {"[1e400]", "[ !Can't read the number '1e400'"},
        // Two documents in one input; empty input is no error.
        {"[1][2]", "[ I:1 ] [ I:2 ]"},
        {"", ""},
        {"  // only a comment\n /* and a block */ ", ""},
        {"['x' /* block ** */, 'say \"hi\"']", "[ S:x S:say \"hi\" ]"},
        {"[\"\\u00e9\\t\\/\"]", "[ S:\xC3\xA9\t/ ]"},
        // Errors: the offending character or token is named.
        {"[01]", "!Invalid character '1' (U+0031) in input string"},
        {"[1.]", "!Invalid character ']' (U+005D) in input string"},
        {"[tru ]", "!Invalid character ' ' (U+0020) in input string"},
        {"[\"a\\x\"]", "[ !Invalid character 'x' (U+0078) in input string"},
        {"1 ", "!Invalid token NumberLiteral in input string"},
        // A number that the input ends in is dropped with the input's end.
        {"1", ""},
        {"\"a\"", "!Invalid token '\"' in input string"},
        {"[1,]", "[ I:1 !Invalid token ']' in input string"},
        {"{\"a\":1,}", "{ M:a I:1 !Invalid token '}' in input string"},
        {"{1 :2}", "{ !Invalid token NumberLiteral in input string"},
        {"{1:2}", "!Invalid character ':' (U+003A) in input string"},
        {"[1", "!Input doesn't evaluate to proper JSON text"},
        {"[\"abc", "[ !Input doesn't evaluate to proper JSON text"},
        {"[1e+]", "[ !Can't read the number '1e+'"},
        {"[-]", "!Invalid character ']' (U+005D) in input string"},
        {"[nul", "!Invalid character (U+FFFF) in input string"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, ReadAll(c.text));
    }
}

// Short decimals take a quicker way than the general number parse: every
// point position of 1 to 17 digits (15 and fewer go the quick way, more the
// general one) and texts only ClassifyNumber sees must give the very double
// the C library's correctly rounded parse gives.
TEST_F(JsonCodecTest, RealsReadAsTheCorrectlyRoundedParseReadsThem)
{
    // Hand-picked texts: a negative zero, trailing zeros, exponents, and digit counts close to
    // where the quick way gives up.
    std::vector<std::string> texts = {"0.1",
                                      "0.30000000000000004",
                                      "-0.0",
                                      "123.250000",
                                      "9007199254740.993",
                                      "999999999999999.9",
                                      "0.000000000000001",
                                      "-12.5",
                                      "1.5e3",
                                      "17.0000000000000001"};
    // Seventeen digits, so the loop below covers lengths on both sides of the quick way's limit of
    // 15.
    const std::string digits = "98765432109876543";
    // The point goes in front of, between and behind the digits, so length 1 gives ".3" and "3."
    // and their negatives. Over the 17 lengths that makes 170 positions, or 340 texts with both
    // signs.
    for (size_t length = 1; length <= digits.size(); ++length)
        for (size_t point = 0; point <= length; ++point)
        {
            // Takes digits from the end: length 3 gives "543", and with the point at 1 the text is
            // "5.43". At length 8 the mantissa starts with 0, which brings in leading zeros.
            const std::string mantissa = digits.substr(digits.size() - length);
            texts.push_back(mantissa.substr(0, point) + "." + mantissa.substr(point));
            texts.push_back("-" + texts.back());
        }
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        // The document "[0]" is just there to make a reader; ClassifyNumber is called directly, so
        // the scanner's number grammar has no say in which texts are tried.
        auto* reader = ro2ded::New<JsonTokenReader>(S("[0]"));
        reader->ClassifyNumber(S(text.c_str())->View());
        ASSERT_EQ(JsonReadToken::RealValue, reader->get_LastToken());
        const double expected = std::strtod(text.c_str(), nullptr);
        // Checked separately because -0.0 and 0.0 compare equal, so the next line alone would miss
        // a lost sign.
        EXPECT_EQ(std::signbit(expected), std::signbit(reader->LastReal()));
        // Exact equality is meant here. A tolerance would hide a result that is off by the last
        // bit.
        EXPECT_EQ(expected, reader->LastReal());
        // Straight from a document where JSON's form allows the text.
        const std::string whole = text.substr(text[0] == '-' ? 1 : 0, text.find('.') - (text[0] == '-' ? 1 : 0));
        // Leaves out forms that JSON does not allow: ".5" with no whole part, "09.8" with a
        // leading zero, and "3." with nothing after the point. A lone zero, as in "0.1", is let
        // through.
        if (!whole.empty() && !(whole.size() > 1 && whole[0] == '0') && text.back() != '.')
        {
            auto* fromText = ro2ded::New<JsonTokenReader>(S(("[" + text + "]").c_str()));
            // The first step is the opening bracket; the second is the number, whose value
            // LastReal then gives.
            ASSERT_TRUE(fromText->Next());
            ASSERT_TRUE(fromText->Next());
            EXPECT_EQ(expected, fromText->LastReal());
        }
    }
}

TEST_F(JsonCodecTest, ReaderDocumentAndInputEnds)
{
    JsonTokenReader* reader = ro2ded::New<JsonTokenReader>(S("[1] [2]"));
    ASSERT_TRUE(reader->Next()); // [
    ASSERT_TRUE(reader->Next()); // 1
    ASSERT_TRUE(reader->Next()); // ]
    // The document ends with its closing bracket, while the input still has a second one to offer.
    EXPECT_TRUE(reader->get_AtEndOfDocument());
    EXPECT_FALSE(reader->get_AtEndOfInput());
    ASSERT_TRUE(reader->Next());
    EXPECT_EQ(JsonReadToken::BeginArray, reader->get_LastToken());
    // Starting the next document clears the flag, so it describes the last token and not the
    // reader's whole past.
    EXPECT_FALSE(reader->get_AtEndOfDocument());
    ASSERT_TRUE(reader->Next());
    ASSERT_TRUE(reader->Next());
    EXPECT_EQ(JsonReadToken::EndArray, reader->get_LastToken());
    EXPECT_TRUE(reader->get_AtEndOfInput()); // already known at the last bracket
    // Asked twice, since calling Next again after the end has to stay harmless and keep answering
    // false.
    EXPECT_FALSE(reader->Next());
    EXPECT_FALSE(reader->Next());

    JsonTextSource* source = ro2ded::New<JsonTextSource>(S("[]"));
    JsonTokenReader* borrowed = ro2ded::New<JsonTokenReader>(source, false);
    // Reads to the end, so the check below also covers what the reader does by itself when input
    // runs out.
    while (borrowed->Next())
    {
    }
    EXPECT_NE(nullptr, source->text) << "a source the reader does not own stays open";
    // The assignment inside the argument keeps hold of the new source, so the test can look at it
    // after the reader is finished. The second constructor argument hands ownership to the reader.
    JsonTokenReader* owning = ro2ded::New<JsonTokenReader>(source = ro2ded::New<JsonTextSource>(S("[]")), true);
    // Finish closes an owned source at once, although nothing was read. A null text is how a
    // closed source shows.
    owning->Finish();
    EXPECT_EQ(nullptr, source->text);
    // A finished reader answers false instead of raising an error about the missing source.
    EXPECT_FALSE(owning->Next());
}

TEST_F(JsonCodecTest, ReaderOptionsAndTypeTags)
{
    // With single quotes off, the quote is an invalid character met while scanning ahead, so '['
    // is not reported before the error.
    EXPECT_EQ("!Invalid character ''' (U+0027) in input string", ReadAll("['a']", false));
    JsonTokenReader* reader = ro2ded::New<JsonTokenReader>(S("[/**/1]"));
    reader->set_CommentsEnabled(false);
    // Two steps share one check, so it holds whether the error comes with the bracket or with the
    // token after it.
    EXPECT_EQ("Invalid character '/' (U+002F) in input string", MappingError([&] { reader->Next(), reader->Next(); }));

    // Resolved with the game assembly first, then by the plain name.
    JsonTokenReader* tags = ro2ded::New<JsonTokenReader>(S("[\"JsonEmitter\", \"System.String\", \"NoSuchType\", 5]"));
    // Steps onto the opening bracket. After that each ReadTypeTag call takes the next value of the
    // array by itself.
    tags->Next();
    EXPECT_EQ(System::Type::Of<JsonEmitter>(), tags->ReadTypeTag());
    EXPECT_EQ(System::Type::Of<System::String>(), tags->ReadTypeTag());
    // An unknown name gives null and not an error, and reading can go on to the next element.
    EXPECT_EQ(nullptr, tags->ReadTypeTag());
    EXPECT_THROW(tags->ReadTypeTag(), ro2ded::ManagedException); // a number is no type name

    JsonTokenReader* resolved = ro2ded::New<JsonTokenReader>(S("[7]"));
    resolved->Next();
    // With a resolver set, a number can be a type tag as well: the resolver receives the boxed
    // value, here an int64_t of 7, and returns the type.
    resolved->set_TypeResolver(JsonTypeResolver::FromLambda(
        [](System::Object* v) { return ro2ded::Unbox<int64_t>(v) == 7 ? System::Type::Of<JsonScanner>() : nullptr; }));
    EXPECT_EQ(System::Type::Of<JsonScanner>(), resolved->ReadTypeTag());
    EXPECT_EQ(std::string(json_codec::kDefaultTypeTagName), Utf8(resolved->get_TypeTagName()));
}

// What a reader shows after a step: its flags, the grammar stack (count,
// version, capacity, contents), the scanner's state and the source position.
// The last token's text means nothing after an error.
std::string ReaderState(JsonTokenReader* reader, bool afterError = false)
{
    // Version and capacity are included because they reveal how the contents came about. Two ways
    // that end with equal symbols but pushed or grew the stack differently still show a
    // difference.
    auto* stack = reader->expectStack;
    std::string out = "look=" + std::to_string(reader->lookahead) + " top=" + std::to_string(reader->topSymbol) +
                      " in=" + std::to_string(reader->inString) + " ready=" + std::to_string(reader->tokenReady) +
                      " doc=" + std::to_string(reader->get_AtEndOfDocument()) +
                      " input=" + std::to_string(reader->get_AtEndOfInput()) +
                      " stack=" + std::to_string(stack->_size) + "/" + std::to_string(stack->_version) + "/" +
                      std::to_string(stack->_array != nullptr ? stack->_array->get_Length() : -1) + ":";
    // Runs over the whole backing array and not just its first _size entries, so slots above the
    // top are compared too.
    for (int32_t i = 0; stack->_array != nullptr && i < stack->_array->get_Length(); ++i)
        out += " " + std::to_string(stack->_array->Data()[i]);
    JsonScanner* scanner = reader->scanner;
    // The units are narrowed to char one by one further down, so the result is a fingerprint for
    // comparing two traces, not UTF-8 text.
    std::u16string_view units = scanner->TokenUnits();
    out += " | state=" + std::to_string(scanner->state) + " back=" + std::to_string(scanner->pushedBack) +
           " char=" + std::to_string(scanner->currentChar) + " token=" + std::to_string(scanner->token) +
           " units=" + (afterError ? "-" : std::string(units.begin(), units.end())) +
           " end=" + std::to_string(scanner->atEnd) + " next=" + std::to_string(scanner->context->nextState) +
           " yield=" + std::to_string(scanner->context->yieldToken) +
           " return=" + std::to_string(scanner->context->returnState);
    // Without a source there is no position to print. Both traces then lack this part, so they can
    // still be compared.
    if (scanner->source != nullptr)
        out += " at=" + std::to_string(scanner->source->position);
    return out;
}

// Each token of a text with the reader's state after it, and the error that
// ends the text (its type, message and inner error) with the state then.
std::string TraceReader(const std::string& text, bool straight)
{
    JsonTokenReader* reader = ro2ded::New<JsonTokenReader>(System::String::New(text));
    // Chosen before the first Next, so that one whole trace is read the same way from its first
    // token.
    reader->UseStraightPaths(straight);
    std::string out;
    try
    {
        // Each token gets a line of its own, which lets the test below find the first step at
        // which two traces part.
        while (reader->Next())
            out += Describe(reader) + " {" + ReaderState(reader) + "}\n";
        out += "end {" + ReaderState(reader) + "}";
    }
    catch (const ro2ded::ManagedException& e)
    {
        // The class names of the error and its inner error are recorded along with the message, so
        // both ways have to fail with the same kind of exception, not just the same wording.
        System::Exception* error = e.GetException();
        out += std::string("!") + error->klass->name + ": " + Utf8(error->m_message);
        if (error->m_innerException != nullptr)
            out += std::string(" (") + error->m_innerException->klass->name + ")";
        out += " {" + ReaderState(reader, true) + "}";
    }
    return out;
}

// The reader and scanner take the common tokens a straight way; with those
// ways off, every token goes through the parse table and the state machine.
// Both must give the same tokens, values, errors and states on texts that
// leave the straight ways at every kind of place: escapes, blanks, comments,
// single quotes, literals, numbers at the end, a stack that has to grow,
// every cut of a document and every single-character change of it.
TEST_F(JsonCodecTest, StraightPathsReadAsTheParseTableAndStateMachine)
{
    // One text with nesting, escapes, both quote styles, literals, empty containers, blanks around
    // separators and a second document. The cuts and changes made below are only as varied as this
    // text, so a new construct belongs in it.
    const std::string document = "{\"a\":[1,-2.5e3,\"x\\\"y\",true,false,null,{},[]],\"bb\": {\"c\":\"\",\"d\":[[0]]},"
                                 "'e':'q\\u00e9', \"f\" :1 ,\"g\":[ 12 , 0.5 ] } [7]";
    std::vector<std::string> texts = {
        document,
        "",
        "   ",
        "[]",
        "{}",
        "[1, 2.5, \"a\", true, null]",
        "{\"k\":{}}",
        "[1][2]",
        "[1] [2]",
        "[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]",
        "{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":1}}}}}}}}}}",
        "[{\"a\":[{\"b\":[{\"c\":[{\"d\":[{\"e\":[{\"f\":[]}]}]}]}]}]}]",
        "[\"\\n\\t\\/\\\\\", \"plain\", \"\\u0041\", \"\"]",
        "{\"na\\u006de\":1, \"name\":2}",
        "['single', 'with \"double\"', 'esc\\'aped']",
        "[/* c */1, // line\n 2 /* end */]",
        "[1 , 2 ,3]",
        "[true,false,null,truex]",
        "[tru]",
        "[nul",
        "[fals ]",
        "[1",
        "[12",
        "[1.",
        "[1.5e",
        "[-]",
        "[01]",
        "[1.]",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{\"a\":}",
        "{1:2}",
        "{1 :2}",
        "[\"abc",
        "[\"abc\\",
        "[\"a\\x\"]",
        "[\"\\u00g0\"]",
        "1 ",
        "\"a\"",
        "]",
        "[}",
        "{]",
        "{\"a\":1 \"b\":2}",
        "[18446744073709551616, -9223372036854775809, 1e400]",
        // Numbers about the digit counts where the scanner's own reading
        // of plain numbers stops and the general conversion takes over.
        "[123456789012345678,1234567890123456789,-123456789012345678,-9223372036854775808,9223372036854775807]",
        "[0.123456789012345,0.1234567890123456,123456789012.345,-0.0,-0,0,100.5,9.999999999999999,1E5 ,2e-3]",
        "[1e+]",
    };
    // Each prefix from the empty one up to one character short of the whole, which puts the end of
    // input inside each construct. The full document is already the first entry.
    for (size_t cut = 0; cut < document.size(); ++cut)
        texts.push_back(document.substr(0, cut));
    // Characters with a meaning in JSON or in this reader's extensions, among them both quotes,
    // the backslash, number parts, the first letters of the literals and the slash that opens a
    // comment.
    const std::string replacements = "\"'\\,:[]{} 0-.etfnu/x";
    for (size_t at = 0; at < document.size(); ++at)
        for (char c : replacements)
            if (document[at] != c)
            {
                std::string changed = document;
                changed[at] = c;
                texts.push_back(changed);
            }
    // Texts made of pieces in any order (a fixed sequence of them).
    const char* const pieces[] = {"{",  "}",    "[",       "]",      ",",     ":",   "\"ab\"", "'c'",
                                  "1",  "-2.5", "0",       "true",   "false", "nul", " ",      "/*x*/",
                                  "e5", "\\",   "\"\\n\"", "\"k\":", "//y\n", "\"",  "12 ",    "[{\"a\":[1,2]}]"};
    // A fixed starting value makes the sequence the same on each run, so a failing text can be
    // reproduced. Unsigned arithmetic wraps at 32 bits, which the generator counts on.
    uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i)
    {
        std::string text;
        // The upper 16 bits are used, since the low bits of such a generator repeat quickly. The
        // cast happens before the remainder, so the result is 1 to 16 pieces.
        const int count = 1 + static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 16;
        for (int k = 0; k < count; ++k)
            text += pieces[((seed = seed * 1103515245u + 12345u) >> 16) % std::size(pieces)];
        texts.push_back(text);
    }
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        const std::string general = TraceReader(text, false);
        const std::string straight = TraceReader(text, true);
        // Equal traces are the normal case. Past this line the traces are known to differ, which
        // gives the search below something to find.
        if (general == straight)
            continue;
        // The first step where they part.
        size_t from = 0;
        // Compares one line at a time. The last line has no line break, so find gives npos and the
        // count reaches past the end; compare and substr clip it to the text.
        while (general.compare(from, general.find('\n', from) - from, straight, from,
                               straight.find('\n', from) - from) == 0)
            from = general.find('\n', from) + 1;
        // Shows the first differing line instead of two complete traces, and stops at the first
        // text that fails.
        ASSERT_EQ(general.substr(from, general.find('\n', from) - from),
                  straight.substr(from, straight.find('\n', from) - from));
    }
}

// Every token of a text as the scanner gives it: the kind (a character
// stands for itself) and the text.
std::string Scan(const char* text)
{
    JsonScanner* scanner = ro2ded::New<JsonScanner>(ro2ded::New<JsonTextSource>(S(text)));
    std::string out;
    std::string error = MappingError(
        [&]
        {
            // Works on the scanner alone, with no reader and so no grammar check: a bare sequence
            // such as "true false null" is accepted.
            while (scanner->Advance())
            {
                int32_t t = scanner->get_CurrentToken();
                // Kinds below 0x10000 are the character itself; the others are printed as their
                // distance from that limit. A number therefore shows as 1 and the text of a string
                // as 5.
                std::string kind = t < 0x10000 ? std::string(1, static_cast<char>(t)) : std::to_string(t - 0x10000);
                out += (out.empty() ? "" : " ") + kind + "=" + Utf8(scanner->get_TokenText());
            }
        });
    return error.empty() ? out : out + " !" + error;
}

TEST_F(JsonCodecTest, ScannerTokensKeepTheirText)
{
    // Brackets carry no text, so nothing follows their equals sign, while the number keeps its
    // original spelling.
    EXPECT_EQ("[= 1=-0.5e+10 ]=", Scan("[-0.5e+10]"));
    // The scanner passes "1e+" on as a number. It is the conversion in the reader that rejects it,
    // as the token table above shows.
    EXPECT_EQ("[= 1=1e+ ]=", Scan("[1e+]"));
    // A string arrives as three tokens: quote, text, quote. The single quotes are reported as
    // double ones, so a consumer needs no second case for them.
    EXPECT_EQ("\"= 5=a\"b \"=", Scan("'a\"b'"));
    EXPECT_EQ("\"= 5=\xC3\xA9 \"=", Scan("\"\\u00e9\""));
    EXPECT_EQ("2= 3= 4=", Scan("true false null"));
    // A number at the end of input is dropped with the input's end.
    EXPECT_EQ("[=", Scan("[12"));

    JsonScanner* blank = ro2ded::New<JsonScanner>(ro2ded::New<JsonTextSource>(S(" \t// x\n/* y */ ")));
    // Blanks and comments produce no token, so the first step already reaches the end, and the
    // later call must give the same answer.
    EXPECT_FALSE(blank->Advance());
    EXPECT_TRUE(blank->get_AtEnd());
    EXPECT_FALSE(blank->Advance());
}

TEST_F(JsonCodecTest, EmitterCompactAndPrettyLayouts)
{
    JsonEmitter* e = ro2ded::New<JsonEmitter>();
    e->BeginArray();
    e->EmitInt64(1);
    e->EmitInt64(2);
    e->EndArray();
    EXPECT_EQ("[1,2]", Utf8(e->GetText()));

    JsonEmitter* nested = ro2ded::New<JsonEmitter>();
    nested->BeginObject();
    nested->EmitName(S("a"));
    nested->BeginArray();
    nested->BeginArray();
    nested->EndArray();
    // A null string is written as the literal null, without quotes.
    nested->EmitString(nullptr);
    nested->EndArray();
    nested->EmitName(S("b"));
    // The largest uint64_t, which would turn negative if it passed through a signed type on the
    // way.
    nested->EmitUInt64(18446744073709551615ull);
    nested->EmitName(S("c"));
    // A Decimal keeps its scale, so -1.50 does not shrink to -1.5. The lambda is called on the
    // spot because TryParse fills a variable and the emitter wants a value.
    nested->EmitDecimal(
        []
        {
            System::Decimal d;
            System::Decimal::TryParse(u"-1.50", d);
            return d;
        }());
    nested->EmitName(S("d"));
    // Raw text goes in as given, without quotes or escaping, but it still counts as the value that
    // belongs to the name "d".
    nested->EmitRawValue(S("{\"x\":1}"));
    nested->EndObject();
    EXPECT_EQ("{\"a\":[[],null],\"b\":18446744073709551615,\"c\":-1.50,\"d\":{\"x\":1}}", Utf8(nested->GetText()));

    JsonEmitter* pretty = ro2ded::New<JsonEmitter>();
    // Set before anything is written, because the layout is applied as each part is emitted.
    pretty->set_Pretty(true);
    pretty->BeginObject();
    pretty->EmitName(S("a"));
    pretty->EmitBool(true);
    pretty->EndObject();
    // Pretty text starts with a line break, ahead of the first bracket.
    EXPECT_EQ("\n{\n    \"a\" : true\n}", Utf8(pretty->GetText()));

    // Separators line up with the longest name written so far.
    JsonEmitter* aligned = ro2ded::New<JsonEmitter>();
    aligned->set_Pretty(true);
    aligned->BeginObject();
    // The longer name goes first, so "x" gets three extra blanks before its colon. Text already
    // written is not laid out again when a longer name follows later.
    aligned->EmitName(S("long"));
    aligned->EmitInt64(1);
    aligned->EmitName(S("x"));
    aligned->BeginArray();
    aligned->EmitBool(false);
    aligned->EndArray();
    aligned->EndObject();
    EXPECT_EQ("\n{\n    \"long\" : 1,\n    \"x\"    : [\n        false\n    ]\n}", Utf8(aligned->GetText()));
}

TEST_F(JsonCodecTest, EmitterNumbersAndStrings)
{
    struct Case
    {
        double value;
        const char* expected;
    };
    // A whole number gets ".0", because a plain 1 would be read back as an integer. 1E+21 needs
    // none, as its exponent already marks it as real. 0.1f shows the 17 digits needed to restore
    // the widened double.
    const Case cases[] = {{1.0, "[1.0]"},    {0.5, "[0.5]"},    {-2.0, "[-2.0]"},
                          {1e21, "[1E+21]"}, {1e-7, "[1E-07]"}, {0.1f, "[0.10000000149011612]"}};
    for (const Case& c : cases)
    {
        JsonEmitter* e = ro2ded::New<JsonEmitter>();
        e->BeginArray();
        e->EmitDouble(c.value);
        e->EndArray();
        EXPECT_EQ(c.expected, Utf8(e->GetText()));
        // Whatever the text, it reads back as the same real number.
        JsonTokenReader* reader = ro2ded::New<JsonTokenReader>(e->GetText());
        reader->Next();
        reader->Next();
        ASSERT_EQ(JsonReadToken::RealValue, reader->get_LastToken()) << c.expected;
        // Compared with the original double without a tolerance; the point of the format is that
        // nothing is lost between writing and reading.
        EXPECT_EQ(c.value, ro2ded::Unbox<double>(reader->get_LastValue()));
    }

    JsonEmitter* e = ro2ded::New<JsonEmitter>();
    e->BeginArray();
    e->EmitString(System::String::New(u"t\t\x01\"\\\u00e9\n"));
    // Non-ASCII letters are written as they are, while control characters, quotes and backslashes
    // are escaped. The array is still open, which shows that GetText can be called in the middle
    // of a document.
    EXPECT_EQ("[\"t\\t\\u0001\\\"\\\\\xC3\xA9\\n\"", Utf8(e->GetText()));
}

TEST_F(JsonCodecTest, EmitterRaisesForNonFiniteDoublesAndWritesNothing)
{
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()})
    {
        JsonEmitter* e = ro2ded::New<JsonEmitter>();
        e->BeginArray();
        e->EmitInt64(1);
        // The value is refused before a comma or any digits are written. That is why the text
        // still comes out as [1,2], with no gap where the number would have been.
        EXPECT_NE("", MappingError([&] { e->EmitDouble(value); }));
        e->EmitInt64(2);
        e->EndArray();
        EXPECT_EQ("[1,2]", Utf8(e->GetText()));
    }
}

TEST_F(JsonCodecTest, EmitterStructureChecks)
{
    struct Case
    {
        const char* name;
        // Plain function pointers are enough, since the lambdas capture nothing. The same calls
        // run twice, once on an emitter with checks and once on one without.
        void (*calls)(JsonEmitter*);
        const char* uncheckedText;
    };
    const Case cases[] = {
        {"name at the top level", [](JsonEmitter* e) { e->EmitName(S("a")); }, "\"a\":"},
        {"name twice",
         [](JsonEmitter* e)
         {
             e->BeginObject();
             e->EmitName(S("a"));
             // Without checks the second name is treated as the value of the first, so it is
             // written with no comma in front.
             e->EmitName(S("b"));
         },
         "{\"a\":\"b\":"},
        {"close object after a name",
         [](JsonEmitter* e)
         {
             e->BeginObject();
             e->EmitName(S("a"));
             e->EndObject();
         },
         "{\"a\":}"},
        {"close array at the top level", [](JsonEmitter* e) { e->EndArray(); }, "]"},
        {"close array in an object",
         [](JsonEmitter* e)
         {
             e->BeginObject();
             e->EndArray();
         },
         "{]"},
        {"value-less container in an object",
         [](JsonEmitter* e)
         {
             e->BeginObject();
             e->BeginArray();
         },
         "{["},
        {"write after the document",
         [](JsonEmitter* e)
         {
             e->BeginArray();
             e->EndArray();
             // Without checks the second bracket is taken as one more element, which puts a comma
             // after the finished document.
             e->BeginArray();
         },
         "[],["},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        JsonEmitter* checked = ro2ded::New<JsonEmitter>();
        // In each case it is the last call that breaks the structure; the calls before it are
        // valid and only set the scene.
        EXPECT_NE("", MappingError([&] { c.calls(checked); }));
        JsonEmitter* unchecked = ro2ded::New<JsonEmitter>();
        // With checks off the same calls have to go through, and the text compared below shows
        // that the emitter writes what it is told, even where that is not valid JSON.
        unchecked->set_CheckStructure(false);
        EXPECT_EQ("", MappingError([&] { c.calls(unchecked); }));
        EXPECT_EQ(c.uncheckedText, Utf8(unchecked->GetText()));
    }

    // The open-container message tells where it happened.
    JsonEmitter* e = ro2ded::New<JsonEmitter>();
    e->BeginObject();
    // An object directly inside an object lacks a name, so the second BeginObject is the one that
    // raises. The text in the message holds just the first bracket.
    std::string message = MappingError([&] { e->BeginObject(); });
    EXPECT_NE(std::string::npos, message.find("written so far: {")) << message;

    JsonEmitter* restarted = ro2ded::New<JsonEmitter>();
    restarted->BeginArray();
    restarted->EndArray();
    // Once the outermost array is closed the document is complete, so even a lone number is
    // refused.
    EXPECT_NE("", MappingError([&] { restarted->EmitInt64(1); }));
    // Clears the written text and the finished state together. Without the latter, the BeginArray
    // below would be refused as the number above was.
    restarted->Restart();
    EXPECT_EQ("", Utf8(restarted->GetText()));
    restarted->BeginArray();
    restarted->EndArray();
    EXPECT_EQ("[]", Utf8(restarted->GetText()));
}

TEST_F(JsonCodecTest, EmitterIndentAndTargets)
{
    JsonEmitter* e = ro2ded::New<JsonEmitter>();
    e->set_Pretty(true);
    e->BeginArray();
    e->BeginArray();
    // Two open arrays at the step of 4 used before it is changed.
    EXPECT_EQ(8, e->indent);
    e->set_IndentStep(2);
    // A new step rescales the current indent to keep the level: 8 / 4 is two levels, and two
    // levels of 2 make 4.
    EXPECT_EQ(4, e->indent);
    e->set_IndentStep(0);
    EXPECT_EQ(0, e->indent);
    e->set_IndentStep(3);
    // Once the step has been 0 the level can no longer be worked out from the indent, so a step of
    // 3 leaves it at 0 and not at 6.
    EXPECT_EQ(0, e->indent);

    System::Text::StringBuilder* target = ro2ded::New<System::Text::StringBuilder>();
    JsonEmitter* into = ro2ded::New<JsonEmitter>(target);
    into->BeginObject();
    into->EmitTypeTag(System::Type::Of<JsonEmitter>());
    into->EndObject();
    // With a caller's StringBuilder the text goes there alone, and GetText has nothing to return.
    EXPECT_EQ("", Utf8(into->GetText()));
    std::string text = Utf8(target->ToStringImpl());
    // Checks the beginning only, since the assembly name is followed by more text that does not
    // matter here.
    EXPECT_EQ(0u, text.find("{\"$type\":\"JsonEmitter, Assembly-Game-firstpass")) << text;
    // The reader resolves what the emitter writes.
    JsonTokenReader* reader = ro2ded::New<JsonTokenReader>(target->ToStringImpl());
    // One step for the bracket and one for the name "$type"; ReadTypeTag then takes the value that
    // follows.
    reader->Next();
    reader->Next();
    EXPECT_EQ(System::Type::Of<JsonEmitter>(), reader->ReadTypeTag());

    JsonEmitter* mapped = ro2ded::New<JsonEmitter>();
    // With a mapper set the type is written as the number it returns, without quotes, in place of
    // the type name. On the reading side this needs a type resolver.
    mapped->set_TypeIdMapper(JsonTypeIdMapper::FromLambda([](System::Type*) { return int32_t{42}; }));
    mapped->BeginObject();
    mapped->EmitTypeTag(System::Type::Of<JsonEmitter>());
    mapped->EndObject();
    EXPECT_EQ("{\"$type\":42}", Utf8(mapped->GetText()));

    // The cast picks the constructor that takes a target. A null target is refused at
    // construction, not at the first write.
    EXPECT_THROW(ro2ded::New<JsonEmitter>(static_cast<System::Text::StringBuilder*>(nullptr)),
                 ro2ded::ManagedException);
    EXPECT_THROW(ro2ded::New<JsonTokenReader>(static_cast<JsonTextSource*>(nullptr), false), ro2ded::ManagedException);
    // A null text is an error, unlike an empty one, which reads as an input without tokens.
    EXPECT_THROW(ro2ded::New<JsonTokenReader>(static_cast<System::String*>(nullptr)), ro2ded::ManagedException);
}
} // namespace json_codec_tests
