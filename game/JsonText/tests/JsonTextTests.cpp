// Typed JSON reading with the shared options, and the keyed text record.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "game/JsonText/JsonTextUtility.h"
#include "game/JsonText/KeyedTextRecord.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "tests/support/RoundTripNumbers.h"

namespace json_text_tests
{
// A plain value type, so the primary JsonTextReader template calls its ReadJson directly and no
// type tag is checked.
struct TypeList
{
    System::String* name = nullptr;
    int32_t count = 0;

    static TypeList ReadJson(const JsonTextValue& v, const JsonSerializerSettings& settings)
    {
        TypeList list;
        // Must come first: HasMember may be called on an object only.
        if (!v.IsObject())
            ro2ded::RaiseFormatException("not an object");
        // Indexing a missing member is an error in rapidjson, hence the test; an absent member
        // keeps the field's default.
        if (v.HasMember("name"))
            list.name = JsonTextReader<System::String*>::Read(v["name"], settings);
        if (v.HasMember("count"))
            list.count = JsonTextReader<int32_t>::Read(v["count"], settings);
        return list;
    }
};

// A managed record with a nested place of its own type, and a subclass.
struct TaggedRecord : System::Object
{
    System::String* name = nullptr;
    TaggedRecord* child = nullptr;

    // Reached through the pointer form of JsonTextReader, which has already dealt with null and
    // the type tag.
    static TaggedRecord* ReadJson(const JsonTextValue& v, const JsonSerializerSettings& settings)
    {
        if (!v.IsObject())
            ro2ded::RaiseFormatException("not an object");
        auto* record = ro2ded::New<TaggedRecord>();
        if (v.HasMember("name"))
            record->name = JsonTextReader<System::String*>::Read(v["name"], settings);
        // Goes back through the reader instead of calling ReadJson, so the child's own tag is
        // checked at each level of nesting.
        if (v.HasMember("child"))
            record->child = JsonTextReader<TaggedRecord*>::Read(v["child"], settings);
        return record;
    }
    static void DefineClass(ro2ded::ClassBuilder<TaggedRecord>& c)
    {
        c.Name("JsonTextTests.dll", "", "TaggedRecord")
            .Field("name", &TaggedRecord::name)
            .Field("child", &TaggedRecord::child);
    }
};

// Adds no fields; it gives the tag test a registered subclass to name.
struct SpecialRecord : TaggedRecord
{
    static void DefineClass(ro2ded::ClassBuilder<SpecialRecord>& c)
    {
        c.Name("JsonTextTests.dll", "", "SpecialRecord").Parent<TaggedRecord>();
    }
};

class JsonTextTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite, since the tests create managed strings and
    // objects.
    static void SetUpTestSuite() { ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727"); }
    static System::String* S(const char* text) { return System::String::New(text); }
};

TEST_F(JsonTextTest, SharedSettingsAreCreatedOnceWithTheirThreeOptions)
{
    const JsonSerializerSettings& settings = JsonTextUtility::Settings();
    EXPECT_EQ(3, settings.typeNameHandling);
    EXPECT_EQ(2, settings.referenceLoopHandling);
    EXPECT_EQ(1, settings.preserveReferencesHandling);
    // Equal addresses show that both calls return the same object, not two equal ones.
    EXPECT_EQ(&settings, &JsonTextUtility::Settings());
}

TEST_F(JsonTextTest, DeserializeGivesTheDefaultForNoTextAndReadsTypes)
{
    EXPECT_EQ(0, JsonTextUtility::Deserialize<int32_t>(nullptr));
    EXPECT_EQ(nullptr, JsonTextUtility::Deserialize<System::String*>(S("")));
    // Whitespace around the value is allowed by the JSON syntax and must not count as trailing
    // content.
    EXPECT_EQ(42, JsonTextUtility::Deserialize<int32_t>(S(" 42 ")));
    EXPECT_DOUBLE_EQ(2.5, JsonTextUtility::Deserialize<double>(S("2.5")));
    EXPECT_EQ("h\xc3\xa9", ro2ded::ToUtf8(JsonTextUtility::Deserialize<System::String*>(S("\"h\\u00e9\""))));
    TypeList list = JsonTextUtility::Deserialize<TypeList>(S("{\"name\":\"types\",\"count\":3}"));
    EXPECT_EQ("types", ro2ded::ToUtf8(list.name));
    EXPECT_EQ(3, list.count);
}

// to_chars without a format gives the shortest text that reads back to the same value, so a reader
// that is off by one bit fails the comparison. The text is not terminated; its end comes from ptr.
template <typename T> std::string Shortest(T value)
{
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof(text), value).ptr);
}

TEST_F(JsonTextTest, DoublesAndFloatsReadBackExactly)
{
    for (double d : round_trip_numbers::kDoubles)
        EXPECT_EQ(JsonTextUtility::Deserialize<double>(S(Shortest(d).c_str())), d) << Shortest(d);
    // A float is read as a double and then narrowed, so these values cover both roundings.
    for (float f : round_trip_numbers::kFloats)
        EXPECT_EQ(JsonTextUtility::Deserialize<float>(S(Shortest(f).c_str())), f) << Shortest(f);
    EXPECT_EQ(round_trip_numbers::SweepMismatches(
                  [](double d) { return JsonTextUtility::Deserialize<double>(S(Shortest(d).c_str())) == d; }),
              0);
    // Integers keep their kinds; a value below the double range reads as a
    // zero and one above it is refused.
    JsonTextDocument document;
    // The values sit at the borders between kinds: 4294967296 is one past uint, -2147483649 one
    // below int, and 18446744073709551616 one past uint64, which leaves a double.
    JsonTextUtility::Parse(S("[7, -7, 4294967296, -2147483649, 18446744073709551616, 1e-400, -1e-400, 2.5e3]"),
                           document);
    ASSERT_TRUE(document.IsArray());
    EXPECT_TRUE(document[0].IsUint());
    EXPECT_TRUE(document[1].IsInt());
    EXPECT_EQ(-7, document[1].GetInt());
    EXPECT_TRUE(document[2].IsUint64() && !document[2].IsUint());
    EXPECT_TRUE(document[3].IsInt64() && !document[3].IsInt());
    EXPECT_EQ(-2147483649ll, document[3].GetInt64());
    EXPECT_TRUE(document[4].IsDouble());
    EXPECT_EQ(18446744073709551616.0, document[4].GetDouble());
    EXPECT_EQ(0.0, document[5].GetDouble());
    // A comparison would not do, because -0.0 equals 0.0; the sign bit shows that the minus was
    // kept.
    EXPECT_TRUE(std::signbit(document[6].GetDouble()));
    EXPECT_EQ(2500.0, document[7].GetDouble());
    EXPECT_THROW(JsonTextUtility::Parse(S("[1e400]"), document), ro2ded::ManagedException);
}

TEST_F(JsonTextTest, MalformedOrMismatchedTextRaises)
{
    // The first three are broken syntax. The others parse but do not fit the int32 field: "x" is
    // no number, and 3000000000 is an integer above the limit of 2147483647.
    const char* bad[] = {"{\"name\":", "[1,2", "tru", "{\"count\":\"x\"}", "{\"count\":3000000000}"};
    for (const char* text : bad)
    {
        bool raised = false;
        try
        {
            (void)JsonTextUtility::Deserialize<TypeList>(S(text));
        }
        catch (const ro2ded::ManagedException&)
        {
            raised = true;
        }
        EXPECT_TRUE(raised) << text;
    }
}

TEST_F(JsonTextTest, DeepNestingIsParsedWithoutRecursion)
{
    // Far deeper than a recursive parser's stack allows; unterminated, so it
    // must come back as a refusal.
    const std::string text(1000000, '[');
    bool raised = false;
    try
    {
        (void)JsonTextUtility::Deserialize<TypeList>(S(text.c_str()));
    }
    catch (const ro2ded::ManagedException&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    // The matching positive case: 100000 levels that are closed properly must parse, so depth
    // itself is no reason for a refusal.
    std::string closed = std::string(100000, '[') + std::string(100000, ']');
    JsonTextDocument document;
    JsonTextUtility::Parse(S(closed.c_str()), document);
    EXPECT_TRUE(document.IsArray());
}

TEST_F(JsonTextTest, KeyedRecordTakesStringsByKey)
{
    EXPECT_EQ(nullptr, KeyedTextRecord::FromTable(nullptr));
    using Table = System::Collections::Generic::Dictionary<System::String*, System::Object*>;
    Table* table = ro2ded::New<Table>();
    table->set_Item(S("k1"), S("one"));
    table->set_Item(S("k5"), S("five"));
    table->set_Item(S("k2"), ro2ded::Box<int32_t>(2)); // not a string
    // A key the record does not know must leave no trace.
    table->set_Item(S("other"), S("ignored"));
    KeyedTextRecord* record = KeyedTextRecord::FromTable(table);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("one", ro2ded::ToUtf8(record->text1));
    EXPECT_EQ("five", ro2ded::ToUtf8(record->text5));
    // The key is present but holds a boxed integer, so the field is null just as for the absent
    // keys below.
    EXPECT_EQ(nullptr, record->text2);
    EXPECT_EQ(nullptr, record->text3);
    EXPECT_EQ(nullptr, record->text4);
    EXPECT_EQ(nullptr, record->text6);
}
// With the shared settings a type tag must name the declared class of its
// place, at the top and in members; plain settings take it as an ordinary
// member and ignore it.
TEST_F(JsonTextTest, TypeTagsMustNameTheDeclaredClassOfTheirPlace)
{
    // The names come from the registry, so the tags have the very form that the lookup by type
    // name expects.
    const std::string own = ro2ded::GetClassAssemblyQualifiedName(ro2ded::ClassOf<TaggedRecord>());
    const std::string sub = ro2ded::GetClassAssemblyQualifiedName(ro2ded::ClassOf<SpecialRecord>());
    const std::string other = ro2ded::GetClassAssemblyQualifiedName(ro2ded::ClassOf<System::String>());
    // Builds an outer record named "top" with a child named "inner", each with its own tag, so a
    // case can put the wrong tag at either level.
    auto tagged = [](const std::string& tag, const std::string& childTag)
    {
        return "{\"$type\":\"" + tag + "\",\"name\":\"top\",\"child\":{\"$type\":\"" + childTag +
               "\",\"name\":\"inner\"}}";
    };
    struct Case
    {
        std::string text;
        const char* refusal; // empty: read
    };
    const Case cases[] = {
        {tagged(own, own), ""},
        {"{\"name\":\"top\",\"child\":{\"name\":\"inner\"}}", ""},
        {tagged(other, own), "it names another class"},
        {tagged(own, other), "it names another class"},
        {tagged(sub, own), "it names a subclass"},
        {tagged(own, "Nowhere.Missing, Nothing"), "it names no known class"},
        {"{\"$type\":7,\"name\":\"top\"}", "it names no known class"},
    };
    for (const Case& c : cases)
    {
        // Both outcomes are checked: a case that should be refused fails if the read returns, and
        // one that should be read fails if it raises.
        try
        {
            TaggedRecord* read = JsonTextUtility::Deserialize<TaggedRecord*>(S(c.text.c_str()));
            EXPECT_STREQ("", c.refusal) << c.text;
            ASSERT_NE(nullptr, read);
            EXPECT_EQ("top", ro2ded::ToUtf8(read->name));
            ASSERT_NE(nullptr, read->child);
            EXPECT_EQ("inner", ro2ded::ToUtf8(read->child->name));
        }
        catch (const ro2ded::ManagedException& e)
        {
            const std::string what = e.what();
            // Position 0 means that the message starts with this text.
            EXPECT_EQ(0u, what.find("System.FormatException: JSON type tag")) << what;
            EXPECT_NE(std::string::npos, what.find("where 'TaggedRecord' is declared")) << what;
            EXPECT_NE(std::string::npos, what.find(c.refusal)) << what;
            // Needed beside the find above, since an empty refusal is found in any message.
            EXPECT_STRNE("", c.refusal) << c.text;
        }
        // Plain settings never look at the tag.
        TaggedRecord* plain =
            JsonTextUtility::Deserialize<TaggedRecord*>(S(c.text.c_str()), JsonTextUtility::PlainSettings());
        // Runs for the refused cases too: without type names the same text must give a record,
        // whatever its tag says.
        ASSERT_NE(nullptr, plain) << c.text;
        EXPECT_EQ("top", ro2ded::ToUtf8(plain->name));
    }
    EXPECT_EQ(0, JsonTextUtility::PlainSettings().typeNameHandling);
    // With the shared settings a JSON null still reads as a null pointer, because null is handled
    // before the tag is looked for.
    EXPECT_EQ(nullptr, JsonTextUtility::Deserialize<TaggedRecord*>(S("null")));
}
} // namespace json_text_tests
