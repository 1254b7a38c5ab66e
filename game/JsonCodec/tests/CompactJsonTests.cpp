// The lenient codec: what it accepts, where it fails, the nesting limit, and
// the compact text it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/JsonCodec/CompactJson.h"
#include "game/JsonCodec/JsonMappingError.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Decimal.h"

namespace compact_json_tests
{
using System::Collections::ArrayList;
using System::Collections::Hashtable;

System::String* S(const char* text)
{
    return System::String::New(text);
}

// A null reference turns into the visible text <null>, so the tests can tell a missing string from
// an empty one.
std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

class CompactJsonTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The registered initializers come first, then
    // the runtime, and the codec's assembly is opened last, when a runtime exists to hold it.
    static void SetUpTestSuite()
    {
        GetInitCleanupRegistry().RunInitializers();
        ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
        ro2ded::OpenAssembly(json_codec::kAssembly);
    }
};

TEST_F(CompactJsonTest, ParsesIntoUntypedContainers)
{
    Hashtable* table = CompactJson::TableFromJson(S("{\"a\": 1, \"b\": 1.5, \"c\": [true, false, null, \"x\"], "
                                                    "\"a\": 2, \"d\": {}}"));
    ASSERT_NE(nullptr, table);
    EXPECT_TRUE(CompactJson::LastParseOk());
    // The text has five members but four different names, since "a" comes twice.
    EXPECT_EQ(4, table->get_Count());
    // Whole numbers are boxed as int64_t even when they are small, so they have to be unboxed at
    // that width.
    EXPECT_EQ(2, ro2ded::Unbox<int64_t>(table->get_Item(S("a")))); // a repeated key keeps the last value
    EXPECT_EQ(1.5, ro2ded::Unbox<double>(table->get_Item(S("b"))));
    auto* list = ro2ded::As<ArrayList>(table->get_Item(S("c")));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(4, list->get_Count());
    EXPECT_TRUE(ro2ded::Unbox<bool>(list->get_Item(0)));
    EXPECT_FALSE(ro2ded::Unbox<bool>(list->get_Item(1)));
    // A JSON null keeps its place as a null element; it is not left out, which is why the list
    // counts four.
    EXPECT_EQ(nullptr, list->get_Item(2));
    EXPECT_EQ("x", Utf8(ro2ded::As<System::String>(list->get_Item(3))));
    EXPECT_NE(nullptr, ro2ded::As<Hashtable>(table->get_Item(S("d"))));
    // Asking for a list when the text holds an object gives null although the parse succeeded. A
    // null result alone therefore does not mean bad text; LastParseOk tells the two apart.
    EXPECT_EQ(nullptr, CompactJson::ListFromJson(S("{}")));
    EXPECT_TRUE(CompactJson::LastParseOk());
}

TEST_F(CompactJsonTest, LenientAndFailingTexts)
{
    struct Case
    {
        const char* text;
        const char* stringified; // the parsed value written back; null: the parse fails
        int32_t errorPosition;
    };
    const Case cases[] = {
        {"{\"a\":1 \"b\":2}", "{\"a\":1,\"b\":2}", -1}, // commas optional
        {"[1,,2,]", "[1,2]", -1},                       // and repeated
        {"[,]", "[]", -1},
        {"truex", "true", -1},
        {"  [1] trailing", "[1]", -1},
        {"[\"\\ud83d\\ude00\"]", "[\"\\ud83d\\ude00\"]", -1}, // a surrogate pair stays two units
        {"[\"a\\qb\\/\"]", "[\"ab/\"]", -1},                  // unknown escapes are dropped
        {"[1e400, -]", "[0,0]", -1},                          // numbers that convert to nothing are 0
        {"[9223372036854775808]", "[9.22337203685478E+18]", -1},
        {"nul", nullptr, 0},
        {"   ", nullptr, 0},
        {"{\"a\":}", nullptr, 5},
        {"{\"a\" 1}", nullptr, 6},
        {"[1, 2", nullptr, 5},
        {"[\"abc", nullptr, 5},
        {"{'a':1}", nullptr, 1}, // a quote the tokenizer does not know ends the object
        {"[\"\\u12", nullptr, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        System::Object* value = CompactJson::ParseText(S(c.text));
        // The outcome belongs to the class, not to the returned value, so it has to be read before
        // another parse replaces it.
        EXPECT_EQ(c.stringified != nullptr, CompactJson::LastParseOk());
        EXPECT_EQ(c.errorPosition, CompactJson::LastErrorPosition());
        if (c.stringified != nullptr)
            EXPECT_EQ(c.stringified, Utf8(CompactJson::Stringify(value)));
        else
            EXPECT_EQ(nullptr, value);
    }

    // A missing text is no parse: the last error stays, with no text left to
    // show around it.
    CompactJson::ParseText(S("[x"));
    // Saved instead of written as a number, since the check is that a null text leaves it alone,
    // whatever it was.
    int32_t position = CompactJson::LastErrorPosition();
    EXPECT_EQ(nullptr, CompactJson::ParseText(nullptr));
    EXPECT_EQ(position, CompactJson::LastErrorPosition());
    // The excerpt is an empty string here, not null; Utf8 would show <null> otherwise.
    EXPECT_EQ("", Utf8(CompactJson::LastErrorExcerpt()));

    // Non-hexadecimal digits of a \u escape: the platform's format error.
    EXPECT_THROW(CompactJson::ParseText(S("[\"\\u12zz\"]")), ro2ded::ManagedException);
    // Blanks around its digits are tolerated, the number parse's: vertical
    // tab and form feed too.
    for (const char* text : {"[\"\\u 1a \"]", "[\"\\u\v1a\f\"]", "[\"\\u\f\v1a\"]"})
        EXPECT_EQ("[\"\\u001a\"]", Utf8(CompactJson::Stringify(CompactJson::ParseText(S(text))))) << text;
}

// The excerpt runs from 5 characters before the error to 15 after it, clipped to the text. An
// error at 3 gives 0 to 18, and one at 12 in a text of 15 characters gives 7 to 14.
TEST_F(CompactJsonTest, ErrorExcerpt)
{
    CompactJson::ParseText(S("[1]"));
    // After a successful parse there is no error position to show text around.
    EXPECT_EQ("", Utf8(CompactJson::LastErrorExcerpt()));
    // Fails at 3 of 30 characters: characters 0 to 18.
    ASSERT_EQ(30u, std::string("[1,nul, \"bcdefghijklmnopqrstu\"").size());
    ASSERT_EQ(nullptr, CompactJson::ParseText(S("[1,nul, \"bcdefghijklmnopqrstu\"")));
    EXPECT_EQ(3, CompactJson::LastErrorPosition());
    EXPECT_EQ("[1,nul, \"bcdefghijk", Utf8(CompactJson::LastErrorExcerpt()));
    ASSERT_EQ(nullptr, CompactJson::ParseText(S("[1, 2, 3, 4, x]")));
    EXPECT_EQ(12, CompactJson::LastErrorPosition()); // before the blank: peeking consumes nothing
    EXPECT_EQ("3, 4, x]", Utf8(CompactJson::LastErrorExcerpt()));
}

TEST_F(CompactJsonTest, NestingBeyondTheLimitFails)
{
    // The expectations below compare with kMaxDepth, so they follow the constant. The largest
    // depth is one at which unlimited recursion could exhaust the stack, so it has to end as an
    // ordinary parse failure.
    for (int depth : {100, 101, 100000})
    {
        SCOPED_TRACE(depth);
        std::string arrays =
            std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
        std::string objects;
        for (int i = 0; i < depth; ++i)
            objects += "{\"a\":";
        // The innermost object holds the number 1, so depth 2 gives {"a":{"a":1}}, and the
        // brackets are balanced. Depth is then the one reason such a text can fail.
        objects += "1" + std::string(static_cast<size_t>(depth), '}');
        for (const std::string& text : {arrays, objects})
        {
            System::Object* value = CompactJson::ParseText(S(text.c_str()));
            EXPECT_EQ(depth <= CompactJson::kMaxDepth, value != nullptr);
            EXPECT_EQ(depth <= CompactJson::kMaxDepth, CompactJson::LastParseOk());
        }
    }
}

TEST_F(CompactJsonTest, StringifyKinds)
{
    ArrayList* list = ro2ded::New<ArrayList>();
    list->Add(ro2ded::Box(int32_t{-3}));
    // Widened to double and written with 15 significant digits, hence 0.100000001490116 below.
    list->Add(ro2ded::Box(0.1f));
    list->Add(ro2ded::Box(uint8_t{200}));
    list->Add(ro2ded::Box(char16_t{u'q'}));
    // A Decimal comes out as a quoted string, which keeps its trailing zero: "1.50".
    System::Decimal d;
    System::Decimal::TryParse(u"1.50", d);
    list->Add(ro2ded::Box(d));
    list->Add(System::String::New(u"\u00e9\"\\\x01\t/"));
    System::ArrayOf<int32_t>* ints = System::ArrayOf<int32_t>::New(2);
    ints->Data()[0] = 7;
    ints->Data()[1] = 8;
    list->Add(ints);
    auto* map = ro2ded::New<System::Collections::Generic::Dictionary<System::String*, System::String*>>();
    map->set_Item(S("k"), S("v"));
    list->Add(map);
    // A string map may hold a missing value: it is written as null.
    auto* withNull = ro2ded::New<System::Collections::Generic::Dictionary<System::String*, System::String*>>();
    withNull->set_Item(S("n"), nullptr);
    EXPECT_EQ("{\"n\":null}", Utf8(CompactJson::Stringify(withNull)));
    // The key is a boxed number, but JSON names are strings, so 5 is written as "5".
    Hashtable* table = ro2ded::New<Hashtable>();
    table->set_Item(ro2ded::Box(int32_t{5}), nullptr);
    list->Add(table);
    EXPECT_EQ(
        "[-3,0.100000001490116,200,\"q\",\"1.50\",\"\\u00e9\\\"\\\\\\u0001\\t/\",[7,8],{\"k\":\"v\"},{\"5\":null}]",
        Utf8(CompactJson::Stringify(list)));
    System::Text::StringBuilder* buffer = ro2ded::New<System::Text::StringBuilder>();
    EXPECT_TRUE(CompactJson::WriteTableOrList(table, buffer));
    // A string is neither table nor list, so the call is refused. The next check shows that it
    // added nothing to the text already in the buffer.
    EXPECT_FALSE(CompactJson::WriteTableOrList(S("x"), buffer));
    EXPECT_EQ("{\"5\":null}", Utf8(buffer->ToStringImpl()));

    // Values without a JSON form anywhere inside: no text at all.
    Hashtable* bad = ro2ded::New<Hashtable>();
    bad->set_Item(S("x"), ro2ded::New<System::Text::StringBuilder>());
    // One value without a JSON form makes the whole result null; no partial text is returned.
    EXPECT_EQ(nullptr, CompactJson::Stringify(bad));
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        ArrayList* numbers = ro2ded::New<ArrayList>();
        numbers->Add(ro2ded::Box(value));
        EXPECT_EQ(nullptr, CompactJson::Stringify(numbers));
    }
    // A null value is valid and gives the text null, so it differs from the null reference that
    // reports a failure.
    EXPECT_EQ("null", Utf8(CompactJson::Stringify(nullptr)));
}
} // namespace compact_json_tests
