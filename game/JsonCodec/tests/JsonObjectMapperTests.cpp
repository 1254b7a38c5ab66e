// The reflective mapper: member rules (include, skip, alias), reading rules
// (nulls, importers, unknown members, conversions), writing rules (depth,
// dictionaries, enums, arrays) and the engine value types.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "game/JsonCodec/EngineValueExporters.h"
#include "game/JsonCodec/JsonMappingError.h"
#include "game/JsonCodec/JsonObjectMapper.h"
#include "game/JsonCodec/JsonValue.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Decimal.h"
#include "platform/ro2ded/System/Nullable.h"
#include "tests/support/ManagedRaise.h"

namespace json_object_mapper_tests
{
// Image name shared by the classes defined here. The type tag test meets it again in the written
// text, where the tag begins with "Sample, JsonMapperTests".
constexpr const char* kImage = "JsonMapperTests.dll";

System::String* S(const char* text)
{
    return System::String::New(text);
}

// A null string becomes the visible text <null>, so a comparison fails with a readable message and
// the null is not dereferenced.
std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

// Gives the class name of the managed exception that the callable raises. The case tables use an
// empty name for a call that is expected to succeed.
template <typename F> std::string Raised(F&& f)
{
    return ManagedRaiseOf(std::forward<F>(f)).className;
}

// Angry is 2 and not 1, so a written position could not pass for the written value.
enum class Mood : int32_t
{
    Calm = 0,
    Angry = 2,
};
// The names are registered, yet JSON carries the number: Angry is written as 2, and reading the
// text "Angry" raises an ArgumentException.
void DefineClass(ro2ded::ClassBuilder<Mood>& c)
{
    c.Name(kImage, "", "Mood").Value("Calm", Mood::Calm).Value("Angry", Mood::Angry);
}

// An alias needs constructor arguments, so MemberAttribute is given a function that builds it.
// JsonMapSkip and JsonMapInclude take none and are named by type alone.
Ro2DedObject* MakeOtherAlias()
{
    return ro2ded::New<JsonMapAlias>(S("other"));
}

// The second argument keeps the member's own name for reading as well: both "kept" and "both"
// reach the field, while writing uses only "kept".
Ro2DedObject* MakeKeptAlias()
{
    return ro2ded::New<JsonMapAlias>(S("kept"), true);
}

Ro2DedObject* MakeSelfAlias()
{
    return ro2ded::New<JsonMapAlias>(S("self"));
}

// Every member rule in one class.
struct Sample : System::Object
{
    int32_t number = 0;
    System::String* text = nullptr;
    int32_t skipped = 0;
    // Private but marked with JsonMapInclude, so it is written and read like a public field.
    int32_t secret = 0;
    // Private and unmarked, which leaves it out of the mapping: it is not written, and its name in
    // the text counts as unknown.
    int32_t hidden = 0;
    int32_t renamed = 0;
    int32_t both = 0;
    // Written as the bare number when it has a value. Reading null clears it, whereas null for the
    // plain number field is an error.
    System::Nullable<int32_t> maybe;
    double real = 0;
    int64_t big = 0;
    Mood mood = Mood::Calm;
    System::ArrayOf<int32_t>* values = nullptr;
    // Backing store of the Level property. The field is private and unmarked, so the mapper gets
    // to it through set_Level.
    int32_t level = 0;

    int32_t get_Level() { return level; }
    // The factor of ten shows that the setter ran: reading 2 must leave 20 in the field, which a
    // direct store would not.
    void set_Level(int32_t v) { level = v * 10; }
    // There is no matching setter, so a Fixed member in the text has nowhere to go and its value
    // is read past.
    int32_t get_Fixed() { return 99; }

    static void DefineClass(ro2ded::ClassBuilder<Sample>& c)
    {
        // MemberAttribute applies to the Field just before it, so moving a line moves its rule to
        // another member. The order of the fields is also the order in which they are written.
        c.Name(kImage, "", "Sample")
            .Field("number", &Sample::number)
            .Field("text", &Sample::text)
            .Field("skipped", &Sample::skipped)
            .MemberAttribute<JsonMapSkip>()
            .Field("secret", &Sample::secret, ro2ded::kFieldPrivate)
            .MemberAttribute<JsonMapInclude>()
            .Field("hidden", &Sample::hidden, ro2ded::kFieldPrivate)
            .Field("renamed", &Sample::renamed)
            .MemberAttribute<JsonMapAlias>(&MakeOtherAlias)
            .Field("both", &Sample::both)
            .MemberAttribute<JsonMapAlias>(&MakeKeptAlias)
            .Field("maybe", &Sample::maybe)
            .Field("real", &Sample::real)
            .Field("big", &Sample::big)
            .Field("mood", &Sample::mood)
            .Field("values", &Sample::values)
            .Field("level", &Sample::level, ro2ded::kFieldPrivate)
            .Method("get_Level", &Sample::get_Level)
            .Method("set_Level", &Sample::set_Level)
            .Method("get_Fixed", &Sample::get_Fixed);
    }
};

// The alias repeats the field's own name, which the mapper refuses for the whole type, even when
// the text has no such member.
struct SelfAliased : System::Object
{
    int32_t self = 0;

    static void DefineClass(ro2ded::ClassBuilder<SelfAliased>& c)
    {
        c.Name(kImage, "", "SelfAliased")
            .Field("self", &SelfAliased::self)
            .MemberAttribute<JsonMapAlias>(&MakeSelfAlias);
    }
};

// Only a private parameterless constructor, which marks the instance.
struct PrivatelyMade : System::Object
{
    // Tells how an instance was made: 7 comes from the constructor body and 11 from the factory in
    // the test. The texts read there do not name it, so the reader cannot have set it.
    int32_t marker = 0;
    int32_t value = 0;

    void Init() { marker = 7; }

    static void DefineClass(ro2ded::ClassBuilder<PrivatelyMade>& c)
    {
        // NonPublic qualifies the constructor declared just before it, so the mapper has to reach
        // a constructor that ordinary callers could not use.
        c.Name(kImage, "", "PrivatelyMade")
            .Field("marker", &PrivatelyMade::marker)
            .Field("value", &PrivatelyMade::value)
            .ConstructorBody(&PrivatelyMade::Init)
            .NonPublic();
    }
};

// A dictionary whose keys are integers: a name is not a key.
struct IntKeyedTable : System::Object
{
    System::Collections::Hashtable* table = nullptr;

    IntKeyedTable() : table(ro2ded::New<System::Collections::Hashtable>()) {}
    void Add(System::Object* key, System::Object* value)
    {
        // The check comes before the table is touched, so a refused key leaves no entry behind. A
        // null key is refused the same way, and the class comparison is exact: a boxed int64 would
        // not pass.
        if (key == nullptr || key->klass != ro2ded::ClassOf<int32_t>())
            ro2ded::RaiseArgumentException("The key is not an Int32.", "key");
        table->Add(key, value);
    }
    int32_t Count() { return table->get_Count(); }
    System::Object* Get(System::Object* key) { return table->get_Item(key); }
    // Goes through Add, so an assignment by key meets the same Int32 check.
    void Set(System::Object* key, System::Object* value) { Add(key, value); }
    bool Contains(System::Object* key) { return table->ContainsKey(key); }
    void Remove(System::Object* key) { table->Remove(key); }
    void Clear() { table->Clear(); }
    System::Collections::IDictionaryEnumerator* Entries() { return table->GetEnumerator(); }

    static void DefineClass(ro2ded::ClassBuilder<IntKeyedTable>& c)
    {
        using D = System::Collections::IDictionary;
        // The class offers just the non-generic IDictionary slots, with no indexer that takes a
        // name. Member names from the text thus arrive as plain objects and meet the key check in
        // Add.
        c.Name(kImage, "", "IntKeyedTable")
            .Implements<D>()
            .Field("table", &IntKeyedTable::table, ro2ded::kFieldPrivate)
            .Override(D::get_CountSlot, &IntKeyedTable::Count)
            .Override(D::get_ItemSlot, &IntKeyedTable::Get)
            .Override(D::set_ItemSlot, &IntKeyedTable::Set)
            .Override(D::AddSlot, &IntKeyedTable::Add)
            .Override(D::ContainsSlot, &IntKeyedTable::Contains)
            .Override(D::RemoveSlot, &IntKeyedTable::Remove)
            .Override(D::ClearSlot, &IntKeyedTable::Clear)
            .Override(D::GetEnumeratorSlot, &IntKeyedTable::Entries);
    }
};

// Generic collections, read and written through their non-generic views.
struct Collections : System::Object
{
    System::Collections::Generic::List<float>* values = nullptr;
    // Elements are mapped objects, and a null in the text stays a null entry in the list, so
    // positions are kept.
    System::Collections::Generic::List<Sample*>* samples = nullptr;
    System::Collections::Generic::Dictionary<System::String*, int32_t>* counts = nullptr;
    // Null in the round trip, because its integer keys can neither be written as names nor read
    // from them; the test fills it later to show both failures.
    System::Collections::Generic::Dictionary<int32_t, int32_t>* byNumber = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<Collections>& c)
    {
        c.Name(kImage, "", "Collections")
            .Field("values", &Collections::values)
            .Field("samples", &Collections::samples)
            .Field("counts", &Collections::counts)
            .Field("byNumber", &Collections::byNumber);
    }
};

// One member of every primitive kind, and arrays of plain values.
struct Scalars : System::Object
{
    // Each integer width comes signed and unsigned, so the tests can put the exact limits and the
    // first values beyond them to every one.
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    // The elements are unsigned 16-bit despite the name: 65535 fits and 65536 is an overflow.
    System::ArrayOf<uint16_t>* shorts = nullptr;
    System::ArrayOf<int64_t>* longs = nullptr;
    System::ArrayOf<double>* reals = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<Scalars>& c)
    {
        // The registered names are the keys that the test's texts use; a field left out here would
        // be skipped as unknown and keep its zero.
        c.Name(kImage, "", "Scalars")
            .Field("i8", &Scalars::i8)
            .Field("u8", &Scalars::u8)
            .Field("i16", &Scalars::i16)
            .Field("u16", &Scalars::u16)
            .Field("i32", &Scalars::i32)
            .Field("u32", &Scalars::u32)
            .Field("i64", &Scalars::i64)
            .Field("u64", &Scalars::u64)
            .Field("f", &Scalars::f)
            .Field("d", &Scalars::d)
            .Field("b", &Scalars::b)
            .Field("shorts", &Scalars::shorts)
            .Field("longs", &Scalars::longs)
            .Field("reals", &Scalars::reals);
    }
};

// A record with a date, written in the invariant general pattern.
struct Dated : System::Object
{
    // Compared by ticks in the test, so a date must come back exactly and not merely print alike.
    System::DateTime when;
    static void DefineClass(ro2ded::ClassBuilder<Dated>& c)
    {
        c.Name(kImage, "", "Dated").Constructor<>().Field("when", &Dated::when);
    }
};

class JsonObjectMapperTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the suite. Initializers and internal calls are in place before the runtime
        // starts, and the codec's assembly is opened last, when there is a runtime to open it in.
        GetInitCleanupRegistry().RunInitializers();
        RegisterAllInternalCalls();
        ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
        ro2ded::OpenAssembly(json_codec::kAssembly);
    }

    // Importers, exporters and factories a test adds stay in the mapper's
    // tables; each test starts from the built-in conversions alone.
    void SetUp() override { RestoreBuiltInConversions(); }
    // Restoring here as well keeps a test's conversions from reaching whatever runs next, even
    // when an ASSERT ended that test early.
    void TearDown() override { RestoreBuiltInConversions(); }

    static void RestoreBuiltInConversions()
    {
        // The order matters. Everything custom is cleared first, then the flag is reset so that
        // Register adds the engine exporters again. Registering before the clearing would lose
        // them, and leaving the flag set would make Register believe its work was done.
        JsonObjectMapper::ClearCustomExporters();
        JsonObjectMapper::ClearCustomImporters();
        JsonObjectMapper::ClearFactories();
        EngineValueExporters::registered = false;
        EngineValueExporters::Register();
    }
};

Sample* Read(const char* text, bool ignoreUnknown = true)
{
    // Goes through a reader because the switch for unknown members belongs to it. Members the type
    // does not know are passed over by default, and with false they raise a JsonMappingError.
    JsonTokenReader* reader = ro2ded::New<JsonTokenReader>(S(text));
    reader->set_IgnoreUnknownMembers(ignoreUnknown);
    return JsonObjectMapper::Deserialize<Sample*>(reader);
}

TEST_F(JsonObjectMapperTest, MemberRulesRoundTrip)
{
    // The numbers differ from one another, so two members that changed places would show. The
    // fields skipped and hidden are set too, and must still be missing from the text.
    Sample* sample = ro2ded::New<Sample>();
    sample->number = 5;
    sample->text = S("hi");
    sample->skipped = 9;
    sample->secret = 3;
    sample->hidden = 4;
    sample->renamed = 7;
    sample->both = 8;
    sample->maybe = {true, 6};
    sample->real = 0.5;
    sample->big = -3;
    sample->mood = Mood::Angry;
    // Index 0 is left alone and must be written as 0: a new array starts zeroed and its untouched
    // elements are not dropped.
    sample->values = System::ArrayOf<int32_t>::New(2);
    sample->values->Data()[1] = 4;
    // Members follow the order of registration, with aliases in place of names, the nullable as a
    // bare 6 and the enum as 2. Level and Fixed are absent: properties made of methods are not
    // written here, although Level can be read.
    const std::string expected = "{\"number\":5,\"text\":\"hi\",\"secret\":3,\"other\":7,\"kept\":8,\"maybe\":6,"
                                 "\"real\":0.5,\"big\":-3,\"mood\":2,\"values\":[0,4]}";
    ASSERT_EQ(expected, Utf8(JsonObjectMapper::Serialize(sample)));

    Sample* back = Read(expected.c_str());
    EXPECT_EQ(5, back->number);
    EXPECT_EQ("hi", Utf8(back->text));
    EXPECT_EQ(3, back->secret);
    EXPECT_EQ(7, back->renamed);
    EXPECT_EQ(8, back->both);
    EXPECT_TRUE(back->maybe.hasValue);
    EXPECT_EQ(6, back->maybe.value);
    EXPECT_EQ(0.5, back->real);
    EXPECT_EQ(-3, back->big);
    EXPECT_EQ(Mood::Angry, back->mood);
    ASSERT_NE(nullptr, back->values);
    ASSERT_EQ(2, back->values->get_Length());
    EXPECT_EQ(4, back->values->Data()[1]);
    // Writing the copy again catches a member that the single checks above leave out.
    EXPECT_EQ(expected, Utf8(JsonObjectMapper::Serialize(back)));

    // A skipped member's value is read past; a member kept under its own name
    // is found there too; a property setter runs, a read-only one is read past.
    Sample* other = Read("{\"skipped\":[1,{\"a\":2}],\"hidden\":4,\"both\":1,\"Level\":2,\"Fixed\":5,\"values\":[]}");
    // The skipped value is an array with an object inside, so the reader must pass over the whole
    // nested value to find the next member.
    EXPECT_EQ(0, other->skipped);
    EXPECT_EQ(0, other->hidden); // not a member: ignored as unknown
    EXPECT_EQ(1, other->both);
    // The name Level means the property, and its setter stores 2 * 10.
    EXPECT_EQ(20, other->level);
    // An empty array in the text gives an array of length zero, not a null reference.
    EXPECT_EQ(0, other->values->get_Length());
}

TEST_F(JsonObjectMapperTest, ReadingRules)
{
    struct Case
    {
        const char* text;
        bool ignoreUnknown;
        const char* error; // "" when reading succeeds
    };
    // Null is refused for a plain int but accepted for a nullable and a reference. 3000000000 is a
    // whole number above 2147483647, hence an overflow, while 2.5 for an integer member is the
    // wrong kind and is not rounded. An enum takes its number alone, not its name or an object.
    // Names match by case, so "Number" is unknown to Sample and fails once unknown members are not
    // ignored.
    const Case cases[] = {
        {"{\"number\":null}", true, "JsonMappingError"},
        {"{\"maybe\":null}", true, ""},
        {"{\"text\":null}", true, ""},
        {"{\"number\":3000000000}", true, "System.OverflowException"},
        {"{\"big\":2.5}", true, "JsonMappingError"},
        {"{\"number\":\"5\"}", true, "JsonMappingError"},
        {"{\"mood\":\"Angry\"}", true, "System.ArgumentException"},
        {"{\"mood\":{}}", true, "JsonMappingError"},
        {"{\"mood\":{\"value__\":2}}", true, "JsonMappingError"},
        {"{\"unknown\":{\"deep\":[1,2]}}", true, ""},
        {"{\"unknown\":1}", false, "JsonMappingError"},
        {"{\"Number\":1}", false, "JsonMappingError"},
        {"{\"values\":{}}", true, "System.MissingMethodException"},
        {"{\"number\":[1]}", true, "JsonMappingError"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error, Raised([&] { Read(c.text, c.ignoreUnknown); })) << c.text;

    // 9007199254740993 is 2^53 + 1, which a double cannot hold. Getting it back exactly shows that
    // whole numbers do not pass through floating point, even though the 5 for real is turned into
    // a double.
    Sample* sample = Read("{\"real\":5,\"maybe\":null,\"big\":9007199254740993,\"mood\":2}");
    EXPECT_EQ(5.0, sample->real);
    EXPECT_FALSE(sample->maybe.hasValue);
    EXPECT_EQ(9007199254740993, sample->big);
    EXPECT_EQ(Mood::Angry, sample->mood);
    // Empty text is not an error: it reads as null.
    EXPECT_EQ(nullptr, JsonObjectMapper::Deserialize<Sample*>(S("")));
}

TEST_F(JsonObjectMapperTest, AliasEqualToItsOwnNameFailsOnEveryUse)
{
    SelfAliased* value = ro2ded::New<SelfAliased>();
    // The second round matters because a type's member data could be kept after the first use; a
    // failed attempt must not leave something that the next one accepts.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        EXPECT_EQ("JsonMappingError", Raised([&] { JsonObjectMapper::Serialize(value); }));
        EXPECT_EQ("JsonMappingError", Raised([&] { JsonObjectMapper::Deserialize<SelfAliased*>(S("{}")); }));
    }
}

TEST_F(JsonObjectMapperTest, PrivateConstructorAndFactories)
{
    // The text does not mention marker, so 7 can only come from the private constructor, and value
    // is filled in after it.
    PrivatelyMade* made = JsonObjectMapper::Deserialize<PrivatelyMade*>(S("{\"value\":3}"));
    EXPECT_EQ(7, made->marker);
    EXPECT_EQ(3, made->value);

    // The plus sign turns the captureless lambda into a plain function pointer. The factory sets
    // marker to 11, which tells its instances from those of the constructor.
    JsonObjectMapper::AddFactory<PrivatelyMade*>(+[]() -> PrivatelyMade*
                                                 {
                                                     PrivatelyMade* p = ro2ded::New<PrivatelyMade>();
                                                     p->marker = 11;
                                                     return p;
                                                 });
    EXPECT_EQ(11, JsonObjectMapper::Deserialize<PrivatelyMade*>(S("{}"))->marker);
    // With the factory gone the mapper falls back to the constructor, so the same text gives 7
    // again.
    JsonObjectMapper::ClearFactories();
    EXPECT_EQ(7, JsonObjectMapper::Deserialize<PrivatelyMade*>(S("{}"))->marker);
}

TEST_F(JsonObjectMapperTest, DictionariesNeedNameKeys)
{
    auto* table = ro2ded::New<System::Collections::Hashtable>();
    table->set_Item(S("a"), ro2ded::Box(int32_t{1}));
    EXPECT_EQ("{\"a\":1}", Utf8(JsonObjectMapper::Serialize(table)));
    // One integer key is enough to fail the whole table, although the entry with the name key
    // could be written.
    table->set_Item(ro2ded::Box(int32_t{2}), ro2ded::Box(int32_t{3}));
    EXPECT_EQ("System.InvalidCastException", Raised([&] { JsonObjectMapper::Serialize(table); }));
    // A decimal keeps its digits, trailing zeros included.
    auto* prices = ro2ded::New<System::Collections::Hashtable>();
    System::Decimal price;
    ASSERT_TRUE(System::Decimal::TryParse(u"-1.50", price));
    prices->set_Item(S("price"), ro2ded::Box(price));
    EXPECT_EQ("{\"price\":-1.50}", Utf8(JsonObjectMapper::Serialize(prices)));

    // The exception comes from IntKeyedTable::Add: the mapper hands over the name "1" as a string
    // and does not turn it into the integer 1.
    EXPECT_EQ("System.ArgumentException",
              Raised([&] { JsonObjectMapper::Deserialize<IntKeyedTable*>(S("{\"1\":2,\"3\":4}")); }));
    auto* read = JsonObjectMapper::Deserialize<System::Collections::Hashtable*>(S("{\"x\":[1,2],\"y\":\"z\"}"));
    EXPECT_EQ(2, read->get_Count());
    // A dictionary without a name indexer takes its values as nodes.
    EXPECT_EQ("z", Utf8(ro2ded::Cast<JsonValue>(read->get_Item(S("y")))->ReadString()));
    EXPECT_EQ("[1,2]", Utf8(ro2ded::Cast<JsonValue>(read->get_Item(S("x")))->ToText()));
}

// Lists nested depth levels below the top one, the innermost holding
// innermost (or nothing).
System::Collections::ArrayList* Nested(int depth, System::Object* innermost)
{
    auto* top = ro2ded::New<System::Collections::ArrayList>();
    auto* list = top;
    // Every pass puts a new list into the current one and steps into it, so list ends at the
    // innermost and top keeps the outermost. Nested(2, nullptr) is written as [[[]]].
    for (int i = 0; i < depth; ++i)
    {
        auto* inner = ro2ded::New<System::Collections::ArrayList>();
        list->Add(inner);
        list = inner;
    }
    if (innermost != nullptr)
        list->Add(innermost);
    return top;
}

// Brackets(3) is [[[]]]. A call of Nested(n, nullptr) writes n + 1 pairs, which is why depth 100
// is compared with 101 brackets.
std::string Brackets(int count)
{
    return std::string(count, '[') + std::string(count, ']');
}

TEST_F(JsonObjectMapperTest, NestingStopsBelowDepthOneHundred)
{
    // The top list is depth 0, so the list at depth 100 is the last one allowed, and it is the
    // 101st pair of brackets.
    EXPECT_EQ(Brackets(101), Utf8(JsonObjectMapper::Serialize(Nested(100, nullptr))));
    // The lists alone would pass, as the line above shows; the number inside the innermost one
    // sits at depth 101 and is refused. Plain values count towards the depth as lists do.
    EXPECT_EQ("JsonMappingError", Raised([&] { JsonObjectMapper::Serialize(Nested(100, ro2ded::Box(int64_t{1}))); }));
    EXPECT_EQ("JsonMappingError", Raised([&] { JsonObjectMapper::Serialize(Nested(101, nullptr)); }));

    // Reading stops at the same depth, for trees, typed objects and skipped
    // values alike, well before the stack would run out.
    EXPECT_EQ(Brackets(101), Utf8(JsonObjectMapper::ParseValue(S(Brackets(101).c_str()))->ToText()));
    EXPECT_EQ(Brackets(101), Utf8(JsonObjectMapper::Deserialize<JsonValue*>(S(Brackets(101).c_str()))->ToText()));
    // 102 is the first count past the limit. 100000 would take very deep recursion if the check
    // came only after descending, so it must fail as early as the small one.
    for (int count : {102, 100000})
    {
        std::string deep = Brackets(count);
        EXPECT_EQ("JsonMappingError", Raised([&] { JsonObjectMapper::ParseValue(S(deep.c_str())); }));
        EXPECT_EQ("JsonMappingError", Raised([&] { JsonObjectMapper::Deserialize<JsonValue*>(S(deep.c_str())); }));
        // Sample has no such member, so the value is being read past rather than stored, and
        // skipping has to keep the same limit.
        std::string member = "{\"unknown\":" + deep + "}";
        EXPECT_EQ("JsonMappingError", Raised([&] { Read(member.c_str()); }));
    }
}

// Dates cross as MM/dd/yyyy HH:mm:ss both ways; a day the month does not
// have, or other text, is refused as a format error.
TEST_F(JsonObjectMapperTest, DatesCrossInTheInvariantGeneralPattern)
{
    // A leap day, the first date the type can hold and the last second of a year. Single digits
    // such as the 5 and the 9 must be padded to two places, and the year 1 to four.
    const struct
    {
        int year, month, day, hour, minute, second;
        const char* text;
    } dates[] = {{2024, 2, 29, 13, 5, 9, "02/29/2024 13:05:09"},
                 {1, 1, 1, 0, 0, 0, "01/01/0001 00:00:00"},
                 {1999, 12, 31, 23, 59, 59, "12/31/1999 23:59:59"}};
    for (const auto& d : dates)
    {
        SCOPED_TRACE(d.text);
        auto* dated = ro2ded::New<Dated>();
        // The text has no place for a time zone or a fraction, so the dates are unspecified in
        // kind and fall on whole seconds; the ticks can then match after the round trip.
        dated->when = System::DateTime::FromDateParts(d.year, d.month, d.day, d.hour, d.minute, d.second,
                                                      System::DateTime::kUnspecified);
        const std::string json = std::string("{\"when\":\"") + d.text + "\"}";
        EXPECT_EQ(json, Utf8(JsonObjectMapper::Serialize(dated)));
        Dated* back = JsonObjectMapper::Deserialize<Dated*>(S(json.c_str()));
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(dated->when.m_Ticks, back->when.m_Ticks);
    }
    // February 2023 has 28 days. The 13 stands where the month belongs, so it also shows that day
    // and month are not swapped to make a date fit.
    for (const char* bad :
         {"{\"when\":\"02/30/2023 00:00:00\"}", "{\"when\":\"13/01/2023 00:00:00\"}", "{\"when\":\"yesterday\"}"})
        EXPECT_EQ("System.FormatException", Raised([&] { JsonObjectMapper::Deserialize<Dated*>(S(bad)); })) << bad;
}

TEST_F(JsonObjectMapperTest, TreesAndNodes)
{
    // Without spaces, the text can be compared byte for byte, which also pins the order of
    // members. It holds empty containers, null and a fraction, and a member called Count, a name
    // that JsonValue has as a method too.
    const char* text = "{\"a\":[1,2.5,\"x\",true,null],\"b\":{\"c\":-1},\"e\":[],\"f\":{},\"Count\":3}";
    JsonValue* tree = JsonObjectMapper::Deserialize<JsonValue*>(S(text));
    // The tree is written by the node itself, built by the direct parser and written by the
    // mapper; the three checks must agree on the same text.
    EXPECT_EQ(text, Utf8(tree->ToText()));
    EXPECT_EQ(text, Utf8(JsonObjectMapper::ParseValue(S(text))->ToText()));
    EXPECT_EQ(text, Utf8(JsonObjectMapper::Serialize(tree)));

    // Nodes may sit inside ordinary lists: a number node and a whole tree are written in place, as
    // if the list held the values themselves.
    auto* list = ro2ded::New<System::Collections::ArrayList>();
    list->Add(ro2ded::New<JsonValue>(int64_t{1}));
    list->Add(tree);
    EXPECT_EQ(std::string("[1,") + text + "]", Utf8(JsonObjectMapper::Serialize(list)));

    // A node that never got a value is written as null, in both modes.
    auto* holder = ro2ded::New<System::Collections::Hashtable>();
    holder->set_Item(S("none"), ro2ded::New<JsonValue>());
    EXPECT_EQ("{\"none\":null}", Utf8(JsonObjectMapper::Serialize(holder)));
    JsonEmitter* emitter = ro2ded::New<JsonEmitter>();
    // Serialize builds its own text, whereas SerializeTo writes into an emitter that the caller
    // owns and reads afterwards with GetText.
    JsonObjectMapper::SerializeTo(holder, emitter);
    EXPECT_EQ("{\"none\":null}", Utf8(emitter->GetText()));
    // Written into an emitter, a tree's nodes emit themselves member by member.
    JsonEmitter* whole = ro2ded::New<JsonEmitter>();
    JsonObjectMapper::SerializeTo(tree, whole);
    EXPECT_EQ(text, Utf8(whole->GetText()));

    // A number beyond the signed 64-bit range has no node form.
    EXPECT_EQ("JsonMappingError",
              Raised([&] { JsonObjectMapper::Deserialize<JsonValue*>(S("[18446744073709551615]")); }));
    // The number is 2^64 - 1, above the signed limit of 9223372036854775807. Both ways of reading
    // refuse it, but the direct parser raises a cast error where the mapper raises its own, so
    // callers must expect different exceptions.
    EXPECT_EQ("System.InvalidCastException",
              Raised([&] { JsonObjectMapper::ParseValue(S("[18446744073709551615]")); }));
}

TEST_F(JsonObjectMapperTest, EngineValueTypesWriteNamedMembers)
{
    using namespace DazazEngine;
    struct Case
    {
        System::Object* value;
        const char* text;
    };
    // Extents are half the size, so an extent of 1 on an axis is written as a size of 2.0. The raw
    // fields m_Center and m_Extents do not appear in the text.
    Bounds bounds;
    bounds.m_Center = {0, 1, 0};
    bounds.m_Extents = {1, 1, 1};
    Rect rect;
    rect.m_XMin = 1;
    rect.m_YMin = 2;
    rect.m_Width = 3;
    rect.m_Height = 4.5f;
    // RectOffset takes left, right, top, bottom but is written as top, left, bottom, right, so 1,
    // 2, 3, 4 comes out as 3, 1, 4, 2. Floats are written as doubles: 0.1f shows the digits of the
    // nearest float, and whole values keep ".0". Color32 has integer channels and gets no
    // fraction.
    const Case cases[] = {
        {ro2ded::Box(Vector3{1, 2, 3}), "{\"x\":1.0,\"y\":2.0,\"z\":3.0}"},
        {ro2ded::Box(Color32{255, 0, 128, 64}), "{\"r\":255,\"g\":0,\"b\":128,\"a\":64}"},
        {ro2ded::Box(bounds), "{\"center\":{\"x\":0.0,\"y\":1.0,\"z\":0.0},\"size\":{\"x\":2.0,\"y\":2.0,\"z\":2.0}}"},
        {ro2ded::Box(rect), "{\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.5}"},
        {RectOffset::RectOffsetConstruct(1, 2, 3, 4), "{\"top\":3,\"left\":1,\"bottom\":4,\"right\":2}"},
        {ro2ded::Box(Vector2{0.1f, 0}), "{\"x\":0.10000000149011612,\"y\":0.0}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Utf8(JsonObjectMapper::Serialize(c.value)));

    // Value types read back through their public fields.
    DazazEngine::Vector3 read = JsonObjectMapper::Deserialize<Vector3>(S("{\"x\":1.0,\"y\":2,\"z\":-3.5}"));
    // Both 1.0 and the bare 2 in the text must reach a float field.
    EXPECT_EQ(1.0f, read.x);
    EXPECT_EQ(2.0f, read.y);
    EXPECT_EQ(-3.5f, read.z);

    // Type objects are written as a name the importer resolves.
    std::string name = Utf8(JsonObjectMapper::Serialize(System::Type::Of<Sample>()));
    auto* types = JsonObjectMapper::Deserialize<System::ArrayOf<System::Type*>*>(S(("[" + name + "]").c_str()));
    // The serialized name already carries its quotes, so putting brackets around it was enough to
    // make a one-element array.
    ASSERT_EQ(1, types->get_Length());
    EXPECT_EQ(System::Type::Of<Sample>(), types->Data()[0]);
}
// The typed entry points wrap their callbacks in checked casts: a later
// exporter replaces an earlier one, a value type's exporter gets the exact
// value and refuses a box of another type, and a null callback fails only
// when it is called.
TEST_F(JsonObjectMapperTest, TypedEntryPointsCastTheirArgumentsAndReplaceEarlierEntries)
{
    using DazazEngine::Color32;
    // Static because a lambda passed as a plain function pointer cannot capture a local variable,
    // yet may use a static one.
    static Color32 received{};
    JsonObjectMapper::AddExporter<Color32>(+[](Color32, JsonEmitter* emitter) { emitter->EmitString(S("first")); });
    // A second exporter for the same type takes the place of the first instead of failing or
    // running after it, so the text is "second".
    JsonObjectMapper::AddExporter<Color32>(+[](Color32 value, JsonEmitter* emitter)
                                           {
                                               received = value;
                                               emitter->EmitString(S("second"));
                                           });
    // Four different bytes, so swapped channels would be noticed.
    const Color32 sent{1, 254, 128, 7};
    EXPECT_EQ("\"second\"", Utf8(JsonObjectMapper::Serialize(ro2ded::Box(sent))));
    // Four one-byte channels in four bytes leave no padding, so memcmp compares nothing but the
    // values.
    static_assert(sizeof(Color32) == 4);
    EXPECT_EQ(0, memcmp(&sent, &received, 4));

    // The class selects the exporter and the value is what it is given; the two disagree on
    // purpose, which the mapper's own lookup by value type would not do.
    struct Case
    {
        RuntimeClass* exporterOf;
        System::Object* value;
        const char* message;
    };
    // An Int32 has the same four bytes as a Color32, so this case shows that the check goes by
    // type and not by size. RectOffset is a class, not a value type, and its exporter checks its
    // argument as well.
    const Case cases[] = {
        {ro2ded::ClassOf<Color32>(), ro2ded::Box(DazazEngine::Vector3{1, 2, 3}),
         "Unable to cast object of type 'DazazEngine.Vector3' to type 'DazazEngine.Color32'."},
        {ro2ded::ClassOf<Color32>(), ro2ded::Box(int32_t{0x01020304}),
         "Unable to cast object of type 'System.Int32' to type 'DazazEngine.Color32'."},
        {ro2ded::ClassOf<DazazEngine::RectOffset>(), S("text"),
         "Unable to cast object of type 'System.String' to type 'DazazEngine.RectOffset'."},
    };
    for (const Case& c : cases)
    {
        // Invoked directly, since Serialize would pick the exporter that fits the value and the
        // cast would never fail.
        JsonExportFn* exporter = JsonObjectMapper::FindExporter(c.exporterOf);
        ASSERT_NE(nullptr, exporter);
        try
        {
            exporter->Invoke(c.value, ro2ded::New<JsonEmitter>());
            // Reached only when the exporter accepted the wrong type; without it, a missing
            // exception would pass unnoticed.
            ADD_FAILURE() << c.message;
        }
        catch (const ro2ded::ManagedException& e)
        {
            EXPECT_EQ(std::string("System.InvalidCastException: ") + c.message, e.what());
        }
    }
    // A null box for a value type is a null reference, not a cast error.
    EXPECT_EQ(
        "System.NullReferenceException",
        Raised(
            [&] {
                JsonObjectMapper::FindExporter(ro2ded::ClassOf<Color32>())->Invoke(nullptr, ro2ded::New<JsonEmitter>());
            }));

    // A null callback is stored; the call fails once the mapper reaches it.
    JsonObjectMapper::AddExporter<Color32>(static_cast<void (*)(Color32, JsonEmitter*)>(nullptr));
    // The cast gives the null the exact function pointer type that the entry point takes. Storing
    // it succeeds, and the failure appears at the Deserialize call below.
    JsonObjectMapper::AddFactory<PrivatelyMade*>(static_cast<PrivatelyMade* (*)()>(nullptr));
    EXPECT_EQ("System.NullReferenceException", Raised([&] { JsonObjectMapper::Serialize(ro2ded::Box(sent)); }));
    EXPECT_EQ("System.NullReferenceException", Raised([&] { JsonObjectMapper::Deserialize<PrivatelyMade*>(S("{}")); }));
    // Removes the null factory alone; the null exporter stays in the table until the built-in
    // conversions are restored at the end of the test.
    JsonObjectMapper::ClearFactories();

    // Empty or null text reads as null without a reader (a reader over null
    // text would refuse it).
    EXPECT_EQ(nullptr, JsonObjectMapper::Deserialize<Sample*>(static_cast<System::String*>(nullptr)));
    EXPECT_EQ(nullptr, JsonObjectMapper::Deserialize<Sample*>(S("")));

    // Cleared and registered again, the built-in exporter is back.
    RestoreBuiltInConversions();
    EXPECT_EQ("{\"r\":1,\"g\":254,\"b\":128,\"a\":7}", Utf8(JsonObjectMapper::Serialize(ro2ded::Box(sent))));
}

TEST_F(JsonObjectMapperTest, ImportersExportersAndTypeTags)
{
    // An importer from the node type reads objects and arrays as nodes first.
    JsonObjectMapper::AddImporter<JsonValue*, PrivatelyMade*>(+[](JsonValue* node) -> PrivatelyMade*
                                                              {
                                                                  PrivatelyMade* made = ro2ded::New<PrivatelyMade>();
                                                                  made->value = node->Count();
                                                                  return made;
                                                              });
    // Count gives the direct children: two members in the object and, next, three elements in the
    // array. What lies inside the nested array or object is not counted.
    EXPECT_EQ(2, JsonObjectMapper::Deserialize<PrivatelyMade*>(S("{\"p\":1,\"q\":[2]}"))->value);
    EXPECT_EQ(3, JsonObjectMapper::Deserialize<PrivatelyMade*>(S("[1,2,{}]"))->value);

    // Lists are written as lists whatever exporter their type has.
    JsonObjectMapper::AddExporter<System::Collections::ArrayList*>(
        +[](System::Collections::ArrayList*, JsonEmitter* emitter) { emitter->EmitString(S("exported")); });
    auto* list = ro2ded::New<System::Collections::ArrayList>();
    // Boxes of different types in one list are each written by their own type: the largest
    // unsigned 64-bit number keeps its digits and the char becomes a one-letter string. The
    // exporter for ArrayList added above must not run.
    list->Add(ro2ded::Box(int16_t{-2}));
    list->Add(ro2ded::Box(uint64_t{18446744073709551615ull}));
    list->Add(ro2ded::Box(2.5f));
    list->Add(ro2ded::Box(char16_t{u'q'}));
    EXPECT_EQ("[-2,18446744073709551615,2.5,\"q\"]", Utf8(JsonObjectMapper::Serialize(list)));

    // With type tags the written type is read back into a place of any type.
    Sample* sample = ro2ded::New<Sample>();
    sample->number = 12;
    JsonEmitter* emitter = ro2ded::New<JsonEmitter>();
    // Tags are off unless asked for, so this is set before the object is written, and the reader
    // below needs its own switch to make use of them.
    emitter->set_EmitTypeTags(true);
    JsonObjectMapper::SerializeTo(sample, emitter);
    std::string text = Utf8(emitter->GetText());
    // A result of 0 means that the text starts with the tag. Only the beginning is compared, which
    // leaves the rest of the assembly name open.
    EXPECT_EQ(0u, text.find("{\"$type\":\"Sample, JsonMapperTests"));
    JsonTokenReader* reader = ro2ded::New<JsonTokenReader>(S(text.c_str()));
    reader->set_ReadTypeTags(true);
    // The requested type is plain Object, so the tag is the one thing that can lead the reader to
    // Sample.
    System::Object* read = JsonObjectMapper::DeserializeFrom(reader, ro2ded::ClassOf<System::Object>());
    // As gives null for another type, so this assertion also covers the unchecked cast on the next
    // line.
    ASSERT_NE(nullptr, ro2ded::As<Sample>(read));
    EXPECT_EQ(12, static_cast<Sample*>(read)->number);
}
TEST_F(JsonObjectMapperTest, GenericListsAndDictionaries)
{
    // Elements of four kinds: floats, objects with a null among them, a table keyed by names, and
    // a null in place of a collection.
    const std::string text = "{\"values\":[0.5,-2.0],\"samples\":[{\"number\":4},null],\"counts\":{\"a\":1,\"b\":2},"
                             "\"byNumber\":null}";
    auto* read = JsonObjectMapper::Deserialize<Collections*>(S(text.c_str()));
    ASSERT_EQ(2, read->values->get_Count());
    EXPECT_EQ(-2.0f, read->values->get_Item(1));
    ASSERT_EQ(2, read->samples->get_Count());
    EXPECT_EQ(4, read->samples->get_Item(0)->number);
    EXPECT_EQ(nullptr, read->samples->get_Item(1));
    EXPECT_EQ(2, read->counts->get_Item(S("b")));
    std::string written = Utf8(JsonObjectMapper::Serialize(read));
    // The text written back is longer than the one read, because Sample writes its other members
    // with their defaults too. The beginning and the end are therefore compared separately.
    EXPECT_EQ(0u, written.find("{\"values\":[0.5,-2.0],\"samples\":[{\"number\":4,"));
    EXPECT_NE(std::string::npos, written.find("\"counts\":{\"a\":1,\"b\":2},\"byNumber\":null}"));

    // Integer keys: writing fails at the first entry, and so does reading.
    read->byNumber = ro2ded::New<System::Collections::Generic::Dictionary<int32_t, int32_t>>();
    // A single entry is enough, as the key type already rules it out.
    read->byNumber->Add(1, 2);
    EXPECT_EQ("System.InvalidCastException", Raised([&] { JsonObjectMapper::Serialize(read); }));
    // The name "1" looks like a number but stays a string, and the dictionary with integer keys
    // refuses it.
    EXPECT_EQ("System.ArgumentException",
              Raised([&] { JsonObjectMapper::Deserialize<Collections*>(S("{\"byNumber\":{\"1\":2}}")); }));
    // An element of the wrong type is refused by the list.
    EXPECT_EQ("JsonMappingError",
              Raised([&] { JsonObjectMapper::Deserialize<Collections*>(S("{\"values\":[\"x\"]}")); }));
}

// Numbers and booleans reach primitive members and array elements with the
// importers' ranges and errors, whichever way the reader hands them over;
// a custom importer still decides for its pair of types.
TEST_F(JsonObjectMapperTest, NumbersReachEveryPrimitiveKindByTheImportersRules)
{
    auto read = [](const std::string& text) { return JsonObjectMapper::Deserialize<Scalars*>(S(text.c_str())); };
    // The lowest value of each signed type, the highest of each unsigned one, and fractions that
    // are exact in binary. A range check that is off by one would refuse one of the integers.
    Scalars* limits = read("{\"i8\":-128,\"u8\":255,\"i16\":-32768,\"u16\":65535,\"i32\":-2147483648,"
                           "\"u32\":4294967295,\"i64\":-9223372036854775808,\"u64\":18446744073709551615,"
                           "\"f\":0.5,\"d\":-2.5,\"b\":true}");
    EXPECT_EQ(-128, limits->i8);
    EXPECT_EQ(255, limits->u8);
    EXPECT_EQ(-32768, limits->i16);
    EXPECT_EQ(65535, limits->u16);
    EXPECT_EQ(INT32_MIN, limits->i32);
    EXPECT_EQ(UINT32_MAX, limits->u32);
    EXPECT_EQ(INT64_MIN, limits->i64);
    EXPECT_EQ(UINT64_MAX, limits->u64);
    EXPECT_EQ(0.5f, limits->f);
    EXPECT_EQ(-2.5, limits->d);
    EXPECT_TRUE(limits->b);
    // Whole numbers are accepted by float and double members, and a small positive number by the
    // unsigned 64-bit one, which above received a number too large for int64.
    Scalars* widened = read("{\"f\":3,\"d\":-7,\"u64\":5,\"b\":false}");
    EXPECT_EQ(3.0f, widened->f);
    EXPECT_EQ(-7.0, widened->d);
    EXPECT_EQ(5u, widened->u64);
    EXPECT_FALSE(widened->b);

    struct Case
    {
        const char* text;
        const char* error;
    };
    // A number outside the member's range raises OverflowException, and a value of the wrong kind
    // raises JsonMappingError; array elements follow the same split. The i64 case differs:
    // 18446744073709551615 for a signed member is a mapping error, although -1 for u64 is an
    // overflow. Booleans and numbers do not convert into one another.
    const Case cases[] = {
        {"{\"i8\":128}", "System.OverflowException"},
        {"{\"u8\":-1}", "System.OverflowException"},
        {"{\"u16\":65536}", "System.OverflowException"},
        {"{\"u32\":-1}", "System.OverflowException"},
        {"{\"u64\":-1}", "System.OverflowException"},
        {"{\"i64\":18446744073709551615}", "JsonMappingError"},
        {"{\"i32\":2.5}", "JsonMappingError"},
        {"{\"b\":1}", "JsonMappingError"},
        {"{\"d\":true}", "JsonMappingError"},
        {"{\"shorts\":[1,65536]}", "System.OverflowException"},
        {"{\"reals\":[1,null]}", "JsonMappingError"},
        {"{\"longs\":[1,true]}", "JsonMappingError"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error, Raised([&] { read(c.text); })) << c.text;

    // Arrays of every length, the long ones beyond any small buffer.
    for (int count : {0, 1, 31, 32, 33, 300})
    {
        std::string text = "{\"longs\":[";
        // The factor makes the numbers outgrow 32 bits quickly: index 3 gives 3000000021, past the
        // int32 limit, so a narrowed element would differ.
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? "," : "") + std::to_string(int64_t(i) * 1000000007);
        text += "],\"reals\":[0.25,2],\"shorts\":[65535,0]}";
        Scalars* arrays = read(text);
        // The length is asserted before the loop indexes the array, so a short array ends the test
        // rather than being read beyond its end.
        ASSERT_EQ(count, arrays->longs->get_Length());
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(int64_t(i) * 1000000007, arrays->longs->Data()[i]) << i;
        ASSERT_EQ(2, arrays->reals->get_Length());
        EXPECT_EQ(0.25, arrays->reals->Data()[0]);
        EXPECT_EQ(2.0, arrays->reals->Data()[1]);
        ASSERT_EQ(2, arrays->shorts->get_Length());
        EXPECT_EQ(65535, arrays->shorts->Data()[0]);
    }

    // Halving makes the custom importer visible: 100000 would overflow a uint16 but arrives as
    // 50000, and 9 becomes 4 by integer division. It covers the pair int64 to uint16 alone, so the
    // u32 member keeps its 7.
    JsonObjectMapper::AddImporter<int64_t, uint16_t>(+[](int64_t v) -> uint16_t { return uint16_t(v / 2); });
    Scalars* custom = read("{\"u16\":100000,\"shorts\":[9,100000],\"u32\":7}");
    // The object is already read, so restoring does not change it, and the reads at the end of the
    // test must meet the base importers.
    RestoreBuiltInConversions();
    EXPECT_EQ(50000, custom->u16);
    ASSERT_EQ(2, custom->shorts->get_Length());
    EXPECT_EQ(4, custom->shorts->Data()[0]);
    EXPECT_EQ(50000, custom->shorts->Data()[1]);
    EXPECT_EQ(7u, custom->u32);
    // Cleared, the base importer decides again.
    EXPECT_EQ(65535, read("{\"u16\":65535}")->u16);
    // The same 100000 that the custom importer had halved is again too large for 65535.
    EXPECT_EQ("System.OverflowException", Raised([&] { read("{\"u16\":100000}"); }));
}

// Member names and texts come back with their own characters however many
// different short ones a document holds (and however they collide).
TEST_F(JsonObjectMapperTest, ManyDifferentShortTextsKeepTheirCharacters)
{
    std::string text = "[";
    // Names repeat after 300, from k0 to k299, while the 2000 values differ. Any short-text cache
    // thus meets both repeats and many new entries, and a wrong hit would return another text's
    // characters.
    for (int i = 0; i < 2000; ++i)
        text += std::string(i > 0 ? "," : "") + "{\"k" + std::to_string(i % 300) + "\":\"v" + std::to_string(i) + "\"}";
    text += "]";
    JsonValue* tree = JsonObjectMapper::ParseValue(S(text.c_str()));
    ASSERT_EQ(text, Utf8(JsonObjectMapper::Serialize(tree)));
    auto* reader = ro2ded::New<JsonTokenReader>(S(text.c_str()));
    int names = 0;
    // The second pass reads tokens directly, without the mapper, and looks at member names alone;
    // the other tokens are stepped over.
    while (reader->Next())
    {
        if (reader->get_LastToken() != JsonReadToken::MemberName)
            continue;
        // Names come in document order, so the running count tells which one is due: with names at
        // 301 the text must be "k1".
        ASSERT_EQ("k" + std::to_string(names % 300), Utf8(ro2ded::Cast<System::String>(reader->get_LastValue())));
        ++names;
    }
    // One name for each of the 2000 objects; without this, a reader that stopped early would pass
    // the loop.
    EXPECT_EQ(2000, names);
}
} // namespace json_object_mapper_tests
