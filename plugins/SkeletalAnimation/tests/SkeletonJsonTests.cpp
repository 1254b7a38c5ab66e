// The skeleton runtime's JSON reader: value trees, skipped commas, long
// strings, escapes, numbers, nesting limits and line-numbered errors.
#include <gtest/gtest.h>

#include <string>

#include "plugins/SkeletalAnimation/SkeletonJson.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/ManagedRaise.h"

namespace skeleton_json_tests
{
using namespace skeletal_test_support;

// A compact rendering of a value tree: numbers with %g, strings quoted, maps
// in insertion order.
std::string Render(System::Object* value)
{
    // A null pointer is both a JSON null inside a tree and the result of a failed parse, so this
    // text alone cannot tell the two apart.
    if (value == nullptr)
        return "null";
    if (auto* text = ro2ded::As<System::String>(value))
        return "\"" + text->ToUtf8() + "\"";
    if (auto* map = ro2ded::As<JsonObject>(value))
    {
        std::string out = "{";
        // The size is above 1 once something follows the opening brace, which puts commas between
        // entries only. Keys are written without quotes, unlike string values.
        for (auto entry : *map)
            out += (out.size() > 1 ? "," : "") + entry.get_Key()->ToUtf8() + ":" + Render(entry.get_Value());
        return out + "}";
    }
    if (auto* list = ro2ded::As<JsonArray>(value))
    {
        std::string out = "[";
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out += (i > 0 ? "," : "") + Render(list->get_Item(i));
        return out + "]";
    }
    // What is left is a boxed number or a bool. The f or d prefix makes the boxed type part of the
    // text, so 1 read as a double gives "d1" and never matches "f1". The last branch takes
    // whatever is neither float nor double as a bool.
    char buffer[64];
    if (ro2ded::GetObjectClass(value) == ro2ded::ClassOf<float>())
        snprintf(buffer, sizeof buffer, "f%g", ro2ded::Unbox<float>(value));
    else if (ro2ded::GetObjectClass(value) == ro2ded::ClassOf<double>())
        snprintf(buffer, sizeof buffer, "d%g", ro2ded::Unbox<double>(value));
    else
        snprintf(buffer, sizeof buffer, "%s", ro2ded::Unbox<bool>(value) ? "true" : "false");
    return buffer;
}

// One text to read, the number type to ask the parser for, and the text Render must give for the
// resulting tree.
struct ParseCase
{
    const char* text;
    bool asFloat;
    const char* tree;
};

class SkeletonJsonParses : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(SkeletonJsonParses, ToTheExpectedTree)
{
    SkeletonJsonParser* parser = ro2ded::New<SkeletonJsonParser>();
    parser->parseNumbersAsFloat = GetParam().asFloat;
    System::Object* tree = parser->Parse(S(GetParam().text));
    // Checked beside the tree, because a failed parse would also render as "null".
    EXPECT_EQ(nullptr, parser->errorMessage) << ro2ded::ToUtf8(parser->errorMessage);
    EXPECT_EQ(GetParam().tree, Render(tree));
}

// The lenient cases matter most. "[1,,2,]" gives two elements, as empty places add nothing. A
// repeated key keeps one entry with the later value. "1-2" and "1e99" give 0 with no error, the
// first being no number and the second beyond float's range. The unknown escape \q disappears from
// the string, and text after the first complete value is ignored.
INSTANTIATE_TEST_SUITE_P(
    Trees, SkeletonJsonParses,
    ::testing::Values(ParseCase{"{\"a\":1,\"b\":[true,null,\"x\"]}", false, "{a:d1,b:[true,null,\"x\"]}"},
                      ParseCase{"{\"a\":1}", true, "{a:f1}"}, ParseCase{"[1,,2,]", true, "[f1,f2]"},
                      ParseCase{"{,\"a\":1}", true, "{a:f1}"}, ParseCase{"{\"a\":1,\"a\":2}", true, "{a:f2}"},
                      ParseCase{"1e3", true, "f1000"}, ParseCase{"1-2", true, "f0"}, ParseCase{"-2.5", false, "d-2.5"},
                      ParseCase{"1e99", true, "f0"}, ParseCase{"\"\\u00e9\\n\\q\"", true, "\"\xc3\xa9\n\""},
                      ParseCase{"[false] trailing", true, "[false]"}, ParseCase{"  \n [ ] ", true, "[]"}));

TEST(SkeletonJson, ALongStringSurvivesTheBuffer)
{
    std::string text(5000, 'a');
    // Distinct letters stand at both ends and on either side of index 4096, so a character lost,
    // doubled or swapped where the buffer is emptied changes the result.
    text[0] = 'b';
    text[4095] = 'c';
    text[4096] = 'd';
    text[4999] = 'e';
    System::Object* value = SkeletonJson::Parse(S(("\"" + text + "\"").c_str()));
    // The cast on the next line is unchecked, so the test must stop here if the value is no
    // string.
    ASSERT_NE(nullptr, ro2ded::As<System::String>(value));
    EXPECT_EQ(text, static_cast<System::String*>(value)->ToUtf8());
    // Exactly one buffer's worth, and two.
    for (size_t length : {4096u, 8192u})
    {
        std::string exact(length, 'z');
        value = SkeletonJson::Parse(S(("\"" + exact + "\"").c_str()));
        EXPECT_EQ(exact, static_cast<System::String*>(value)->ToUtf8());
    }
}

struct ErrorCase
{
    const char* text;
    const char* message;
};

class SkeletonJsonFails : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(SkeletonJsonFails, WithALineNumberedMessage)
{
    SkeletonJsonParser* parser = ro2ded::New<SkeletonJsonParser>();
    parser->parseNumbersAsFloat = true;
    // A failure gives no partial tree, even when elements were already read, as in the text that
    // ends after "2,".
    EXPECT_EQ(nullptr, parser->Parse(S(GetParam().text)));
    EXPECT_EQ(GetParam().message, ro2ded::ToUtf8(parser->errorMessage));
}

INSTANTIATE_TEST_SUITE_P(Errors, SkeletonJsonFails,
                         ::testing::Values(ErrorCase{"tru", "Unexpected token at line 1"},
                                           ErrorCase{".5", "Unexpected token at line 1"},
                                           ErrorCase{"{\n\"a\"\n\n 1}", "Colon expected at line 4"},
                                           ErrorCase{"[1,\n2,\n", "Unexpected end of text at line 3"},
                                           ErrorCase{"{\"a\":\"abc", "Unreadable string at line 1"},
                                           ErrorCase{"\"\\u00", "Unreadable string at line 1"},
                                           ErrorCase{"[\n\"x\",\n\"y\\", "Unreadable string at line 3"},
                                           ErrorCase{"{\"a\":}", "Unexpected token at line 1"}));

// The value check after a read: whatever the lexer gave for a string or
// number it did not read whole comes back unchanged, and the parser's error
// is set.
TEST(SkeletonJson, TheLexerCheckKeepsThePartialValueAndSetsTheError)
{
    SkeletonJsonParser* parser = ro2ded::New<SkeletonJsonParser>();
    parser->lexer = ro2ded::New<SkeletonJsonLexer>(S("\n\"ab\\"));
    System::String* partial = parser->lexer->ParseString();
    // Everything up to the next lexer relies on this failed state, so going on without it would
    // prove nothing.
    ASSERT_FALSE(parser->lexer->success);
    // What the lexer gave back (nothing, for an escape cut off) passes
    // through unchanged.
    EXPECT_EQ(partial, parser->CheckLexer(partial));
    // This string never came from the lexer: the check looks at the lexer's success and hands back
    // whatever value it was given.
    System::String* given = S("as read");
    EXPECT_EQ(given, parser->CheckLexer(given));
    EXPECT_EQ("Unreadable string at line 2", ro2ded::ToUtf8(parser->errorMessage));
    // Cleared so that the numeric checks below have to set the message again.
    parser->errorMessage = nullptr;
    EXPECT_EQ(2.5, parser->CheckLexer(2.5));
    EXPECT_EQ(0.25f, parser->CheckLexer(0.25f));
    EXPECT_NE(nullptr, parser->errorMessage);

    // A complete read leaves the error alone.
    parser->lexer = ro2ded::New<SkeletonJsonLexer>(S("\"ok\""));
    // The numeric checks left a message behind. Without this reset the final null check would not
    // speak for the complete read alone.
    parser->errorMessage = nullptr;
    System::String* whole = parser->CheckLexer(parser->lexer->ParseString());
    EXPECT_EQ("ok", ro2ded::ToUtf8(whole));
    EXPECT_EQ(nullptr, parser->errorMessage);
}

TEST(SkeletonJson, NestingBeyondTheLimitIsRefused)
{
    // Exactly 100 levels is still accepted; the limit refuses what goes beyond it.
    std::string ok = std::string(100, '[') + std::string(100, ']');
    SkeletonJsonParser* parser = ro2ded::New<SkeletonJsonParser>();
    EXPECT_NE(nullptr, parser->Parse(S(ok.c_str())));
    EXPECT_EQ(nullptr, parser->errorMessage);

    // Far past the limit on purpose: a recursive reader that went down all 100000 levels could run
    // out of stack, so the refusal has to come on the way down.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(nullptr, parser->Parse(S(deep.c_str())));
    EXPECT_EQ("Nesting deeper than 100 levels at line 1", ro2ded::ToUtf8(parser->errorMessage));
}

TEST(SkeletonJson, BadHexDigitsAndNullTextRaise)
{
    // Digits that are present but not hexadecimal raise an exception, whereas an escape cut off by
    // the end of the text is reported through errorMessage.
    ExpectManagedRaise<System::FormatException>([] { SkeletonJson::Parse(S("\"\\u00zz\"")); });
    ExpectManagedRaise<System::NullReferenceException>([] { SkeletonJson::Parse(nullptr); });
}
} // namespace skeleton_json_tests
