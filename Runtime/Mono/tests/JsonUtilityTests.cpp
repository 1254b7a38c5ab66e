/*
 * Tests the native side of JsonUtility: exact texts, round trips, parse errors, and the rules for
 * what an overwrite keeps, replaces or resets. Three short helpers wrap the writing, overwriting
 * and creating calls and turn their results into plain strings and typed pointers. Most tests go
 * through them with script classes registered by the fixture, which also brings the JSON module up
 * and down around each test. One test drives a parsed reader by hand, and the last two need no
 * script world and use the read and write transfers directly on native values.
 */
#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/Mono/Serialization/JsonUtility.h"
#include "Runtime/Mono/Serialization/ManagedValueViews.h"
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/math/AnimationCurve.h"
#include "Runtime/serialize/json/JsonReadTransfer.h"
#include "Runtime/serialize/json/JsonWriteTransfer.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "tests/support/FailingLabel.h"

namespace json_utility_tests
{
constexpr const char* kGame = "Assembly-CSharp.dll";

using DazazEngine::ISerializationCallbackReceiver;

// The default of 1, not 0, lets a test tell a newly constructed Inner from zeroed memory: a null
// field written as {"a":1} must have gone through a new object.
struct Inner : System::Object
{
    int32_t a = 1;
    static void DefineClass(ro2ded::ClassBuilder<Inner>& c)
    {
        c.Name(kGame, "", "JsonInner").Serializable().Field("a", &Inner::a).Constructor<>();
    }
};

// No serialized fields at all.
struct Empty : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<Empty>& c) { c.Name(kGame, "", "JsonEmpty").Constructor<>(); }
};

// Three fields with exact printed forms.
struct Small : System::Object
{
    int32_t count = 0;
    float ratio = 0;
    DazazEngine::Vector3 position{};
    System::ArrayOf<int32_t>* numbers = nullptr;
    // The order of registration is the order of members in the text, so moving a line here breaks
    // the exact strings the tests compare.
    static void DefineClass(ro2ded::ClassBuilder<Small>& c)
    {
        c.Name(kGame, "", "JsonSmall")
            .Field("count", &Small::count)
            .Field("ratio", &Small::ratio)
            .Field("position", &Small::position)
            .Field("numbers", &Small::numbers)
            .Constructor<>();
    }
};

// One class with a field of nearly every kind the serializer handles: numbers at the edges of
// their width, strings, engine structs, arrays and a list, nested classes, an object reference,
// and two classes backed by native data. All pointers start as null, and the tests lean on that to
// see what null turns into on writing and reading.
struct Sample : System::Object
{
    int32_t number = 0;
    double precise = 0;
    bool flag = false;
    uint8_t byte = 0;
    int64_t big = 0;
    uint64_t unsignedBig = 0;
    System::String* text = nullptr;
    DazazEngine::Rect area{};
    DazazEngine::Color32 tint{};
    DazazEngine::Bounds box{};
    System::ArrayOf<int32_t>* numbers = nullptr;
    System::Collections::Generic::List<int32_t>* list = nullptr;
    System::ArrayOf<bool>* flags = nullptr;
    System::ArrayOf<System::String*>* names = nullptr;
    Inner* inner = nullptr;
    System::ArrayOf<Inner*>* inners = nullptr;
    DazazEngine::Transform* target = nullptr;
    DazazEngine::AnimationCurve* curve = nullptr;
    DazazEngine::RectOffset* padding = nullptr;
    // Counters shared by all instances, because the object FromJson makes does not exist before
    // the call. SetUp zeroes them for each test.
    static inline int s_Before = 0;
    static inline int s_After = 0;
    void OnBeforeSerialize() { ++s_Before; }
    void OnAfterDeserialize() { ++s_After; }
    static void DefineClass(ro2ded::ClassBuilder<Sample>& c)
    {
        c.Name(kGame, "", "JsonSample")
            .Implements<ISerializationCallbackReceiver>()
            .Field("number", &Sample::number)
            .Field("precise", &Sample::precise)
            .Field("flag", &Sample::flag)
            .Field("byte", &Sample::byte)
            .Field("big", &Sample::big)
            .Field("unsignedBig", &Sample::unsignedBig)
            .Field("text", &Sample::text)
            .Field("area", &Sample::area)
            .Field("tint", &Sample::tint)
            .Field("box", &Sample::box)
            .Field("numbers", &Sample::numbers)
            .Field("list", &Sample::list)
            .Field("flags", &Sample::flags)
            .Field("names", &Sample::names)
            .Field("inner", &Sample::inner)
            .Field("inners", &Sample::inners)
            .Field("target", &Sample::target)
            .Field("curve", &Sample::curve)
            .Field("padding", &Sample::padding)
            .Constructor<>()
            .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Sample::OnBeforeSerialize)
            .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Sample::OnAfterDeserialize);
    }
};

// A struct that keeps a derived member through its callbacks: they run on
// the struct's own data inside the holder.
struct Stamp
{
    int32_t value = 0;
    // Not registered in DefineClass, so it is neither written nor read; its value can come only
    // from the callbacks.
    int32_t derived = 0;
    // The two callbacks use different formulas, so the result tells which of them ran last: a
    // value of 4 gives 104 after writing and 40 after reading.
    void OnBeforeSerialize() { derived = value + 100; }
    void OnAfterDeserialize() { derived = value * 10; }
    static void DefineClass(ro2ded::ClassBuilder<Stamp>& c)
    {
        c.Name(kGame, "", "JsonStamp")
            .Serializable()
            .Implements<ISerializationCallbackReceiver>()
            .Field("value", &Stamp::value)
            .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Stamp::OnBeforeSerialize)
            .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Stamp::OnAfterDeserialize);
    }
};
struct Stamped : System::Object
{
    // Holds the struct once in place and once as array elements, the two spots where a callback
    // run on a copy would lose its change to derived.
    Stamp stamp{};
    System::ArrayOf<Stamp>* stamps = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<Stamped>& c)
    {
        c.Name(kGame, "", "JsonStamped")
            .Field("stamp", &Stamped::stamp)
            .Field("stamps", &Stamped::stamps)
            .Constructor<>();
    }
};

std::string ToJson(System::Object* object, bool pretty = false)
{
    // The starting text shows whether the call wrote at all: a null object leaves "untouched" in
    // place, while an object without fields gives "{}".
    core::string out("untouched");
    JsonUtility::ToJson(object, out, pretty, 0);
    return std::string(out.c_str());
}

// Returns the error text; empty on success.
std::string Overwrite(System::Object* object, std::string text)
{
    core::string error;
    // The parser is handed a writable buffer. The text parameter is taken by value, so that buffer
    // is a private copy, and a caller can reuse its string for another call.
    const int ok = JsonUtility::FromJsonOverwrite(text.data(), object, error, 0);
    // The return code and the error text must agree: non-zero with no text, or zero with a text.
    // Each use of the helper checks this on the side.
    EXPECT_EQ(ok != 0, error.empty());
    return std::string(error.c_str());
}

template <class T> T* FromJson(std::string text, std::string* error = nullptr)
{
    core::string errorText;
    // Makes a new object of the class registered for T, or returns null when the text is refused;
    // the cast below relies on T matching that class. The error text is copied out only when the
    // caller asks for it.
    ScriptingObjectPtr object = JsonUtility::FromJsonNew(text.data(), ro2ded::ClassOf<T>(), errorText, 0);
    if (error != nullptr)
        *error = errorText.c_str();
    return static_cast<T*>(object);
}
class JsonUtilityTest : public ScriptBehaviourTest
{
protected:
    static void SetUpTestSuite() { ScriptBehaviourTest::SetUpTestSuite(); }
    void SetUp() override
    {
        JsonModuleInit();
        ScriptBehaviourTest::SetUp();
        // Done after the base SetUp, once the script world exists. ro2ded::New and ro2ded::ClassOf
        // are then used on these types throughout the tests.
        ro2ded::DefineClasses<Inner, Empty, Small, Sample, Stamp, Stamped>();
        Sample::s_Before = 0;
        Sample::s_After = 0;
    }
    void TearDown() override
    {
        ScriptBehaviourTest::TearDown();
        JsonModuleCleanup();
    }
};

TEST_F(JsonUtilityTest, DocumentsThatAreRefusedCreateAndChangeNothing)
{
    // In order: blank text, three roots that are not objects, a second root after the first, and
    // an object that is cut off. The last one already holds a valid count of 1, yet the target
    // keeps 7, so nothing is applied until the whole text has parsed.
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"   ", "JSON parse error: The document is empty."},
        {"[1,2]", "JSON must represent an object type."},
        {"5", "JSON must represent an object type."},
        {"null", "JSON must represent an object type."},
        {"{} {}", "JSON parse error: The document root must not follow by other values."},
        {"{\"count\":1", "JSON parse error: Missing a comma or '}' after an object member."},
    };
    Small* target = ro2ded::New<Small>();
    target->count = 7;
    for (const Case& c : cases)
    {
        std::string error;
        // The same text goes through both entry points, which must refuse it with the same
        // message.
        EXPECT_EQ(nullptr, FromJson<Small>(c.text, &error)) << c.text;
        EXPECT_EQ(c.error, error);
        EXPECT_EQ(c.error, Overwrite(target, c.text));
        EXPECT_EQ(7, target->count);
    }
    // Deep nesting ends in a parse error, not in the stack.
    std::string deep = "{\"count\":" + std::string(200000, '[') + "}";
    EXPECT_NE("", Overwrite(target, deep));
    // Members the class does not have are skipped without a log, and the known one after them is
    // still applied.
    LogCapture log;
    EXPECT_EQ("", Overwrite(target, R"({"unknown":1,"count":3})"));
    EXPECT_EQ(3, target->count);
    EXPECT_TRUE(log.messages.empty());
    // An empty object is a valid document, and the new instance simply keeps its constructor
    // values.
    Small* fresh = FromJson<Small>("{}");
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(0, fresh->count);
}

// A document whose reader cannot be had is refused with a text saying so and
// changes nothing.
TEST_F(JsonUtilityTest, ADocumentWhoseReaderCannotBeHadIsRefused)
{
    // The memory system has to be running before one of its labels can be made to fail.
    EnsureMemorySystemStarted();
    Small* target = ro2ded::New<Small>();
    target->count = 7;
    ScriptingClassPtr klass = ro2ded::ClassOf<Small>();
    std::string text = R"({"count":3})";
    // Each call gets its own writable copy, so whatever the first one does to its buffer cannot
    // influence the second.
    std::string again = text;
    core::string error;
    core::string overwriteError;
    ScriptingObjectPtr made = nullptr;
    // Neither success nor failure is reported as -1 here, so finding 0 later proves that the call
    // came back with a refusal.
    int overwritten = -1;
    {
        LogCapture log;
        // Temporary allocations fail only until the end of this block. Results are kept in
        // variables declared outside it and checked afterwards, when memory can be had again.
        ScopedFailingLabel failing(kMemTempAlloc);
        made = JsonUtility::FromJsonNew(text.data(), klass, error, 0);
        overwritten = JsonUtility::FromJsonOverwrite(again.data(), target, overwriteError, 0);
    }
    EXPECT_EQ(nullptr, made);
    EXPECT_EQ(0, overwritten);
    EXPECT_STREQ("JSON could not be read: out of memory.", error.c_str());
    EXPECT_STREQ("JSON could not be read: out of memory.", overwriteError.c_str());
    EXPECT_EQ(7, target->count);
}

TEST_F(JsonUtilityTest, WritesExactCompactAndPrettyTexts)
{
    EXPECT_EQ("untouched", ToJson(nullptr));
    Empty* empty = ro2ded::New<Empty>();
    EXPECT_EQ("{}", ToJson(empty));
    // Pretty printing adds no line break inside an object without members.
    EXPECT_EQ("{}", ToJson(empty, true));
    Small* small = ro2ded::New<Small>();
    small->count = 3;
    // 0.1f is not exactly 0.1. The writer prints the float widened to double, hence
    // 0.10000000149011612 in the text, whereas the double field of Sample prints as 0.1.
    small->ratio = 0.1f;
    // Whole numbers in float fields keep a trailing ".0", so 1 is written as 1.0, while the
    // integer count is written as plain 3. The null numbers array is written as [].
    small->position = DazazEngine::Vector3{1, 2.5f, -3};
    EXPECT_EQ(R"({"count":3,"ratio":0.10000000149011612,"position":{"x":1.0,"y":2.5,"z":-3.0},"numbers":[]})",
              ToJson(small));
    small->numbers = System::ArrayOf<int32_t>::New(2);
    *static_cast<int32_t*>(small->numbers->GetElementAddress(0)) = 1;
    *static_cast<int32_t*>(small->numbers->GetElementAddress(1)) = 2;
    // Pretty form indents by four spaces for each level, puts one space after the colon, sets each
    // array element on its own line and ends without a line break.
    EXPECT_EQ("{\n    \"count\": 3,\n    \"ratio\": 0.10000000149011612,\n    \"position\": {\n        \"x\": 1.0,\n"
              "        \"y\": 2.5,\n        \"z\": -3.0\n    },\n    \"numbers\": [\n        1,\n        2\n    ]\n}",
              ToJson(small, true));
    // Infinity has no form in standard JSON. The writer prints it as a bare word without quotes,
    // and the reader accepts that same word.
    small->ratio = -std::numeric_limits<float>::infinity();
    const std::string text = ToJson(small);
    EXPECT_NE(std::string::npos, text.find("\"ratio\":-Infinity"));
    // What the writer prints reads back, non-finite numbers included.
    Small* copy = FromJson<Small>(text);
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(std::isinf(copy->ratio));
    EXPECT_EQ(2, copy->numbers->get_Length());
}

TEST_F(JsonUtilityTest, ManagedFieldsRoundTripAndCallbacksRunOncePerCall)
{
    Sample* source = ro2ded::New<Sample>();
    source->number = -5;
    source->precise = 0.1;
    source->flag = true;
    source->byte = 7;
    // This is 2^53 + 1, the first whole number a double cannot hold. Any detour through double
    // would bring it back as 9007199254740992.
    source->big = 9007199254740993LL;
    // The two escaped bytes are one UTF-8 character, so the round trip covers text outside ASCII.
    source->text = System::String::New("h\xC3\xA9llo");
    source->area = DazazEngine::Rect{1, 2, 3, 4};
    source->tint = DazazEngine::Color32{255, 128, 0, 255};
    source->box.m_Center = DazazEngine::Vector3{1.0f, 2.0f, 3.0f};
    source->box.m_Extents = DazazEngine::Vector3{0.5f, 4.0f, 8.0f};
    source->list = ro2ded::New<System::Collections::Generic::List<int32_t>>();
    source->list->Add(4);
    const std::string text = ToJson(source);
    EXPECT_EQ(1, Sample::s_Before);
    EXPECT_EQ(0, Sample::s_After);
    EXPECT_NE(std::string::npos, text.find(R"("precise":0.1,"flag":true,"byte":7,"big":9007199254740993)")) << text;
    EXPECT_NE(std::string::npos, text.find(R"("area":{"serializedVersion":"2","x":1.0,"y":2.0,)")) << text;
    EXPECT_NE(std::string::npos, text.find(R"("tint":{"r":255,"g":128,"b":0,"a":255})")) << text;
    // What null becomes on writing: lists and arrays turn into [], a nested class into a new
    // object with its defaults. A null reference is written as a pair of zeros, as the next check
    // shows.
    EXPECT_NE(std::string::npos, text.find(R"("list":[4],"flags":[],"names":[],"inner":{"a":1},"inners":[])")) << text;
    EXPECT_NE(std::string::npos, text.find(R"("target":{"m_FileID":0,"m_PathID":0})")) << text;
    // The null nested class was written as a new object and kept.
    ASSERT_NE(nullptr, source->inner);

    Sample* copy = FromJson<Sample>(text);
    ASSERT_NE(nullptr, copy);
    // Making the object from text runs the callback after reading exactly once. The count is taken
    // here because the overwrites below read into the object again.
    EXPECT_EQ(1, Sample::s_After);
    EXPECT_EQ(-5, copy->number);
    EXPECT_EQ(0.1, copy->precise);
    EXPECT_TRUE(copy->flag);
    EXPECT_EQ(9007199254740993LL, copy->big);
    // A 64-bit field given a number past its range or with a fraction takes
    // the nearest value it can hold.
    const std::pair<const char*, int64_t> bigCases[] = {
        {R"({"big":1e30})", INT64_MAX}, {R"({"big":-1e30})", INT64_MIN}, {R"({"big":-2.75})", -2}};
    for (const auto& [json, expected] : bigCases)
    {
        EXPECT_EQ("", Overwrite(copy, json)) << json;
        EXPECT_EQ(expected, copy->big) << json;
    }
    const std::pair<const char*, uint64_t> unsignedCases[] = {
        {R"({"unsignedBig":1e30})", UINT64_MAX}, {R"({"unsignedBig":-3.5})", 0}, {R"({"unsignedBig":7.9})", 7}};
    for (const auto& [json, expected] : unsignedCases)
    {
        EXPECT_EQ("", Overwrite(copy, json)) << json;
        EXPECT_EQ(expected, copy->unsignedBig) << json;
    }
    copy->big = 9007199254740993LL;
    EXPECT_EQ("h\xC3\xA9llo", copy->text->ToUtf8());
    // A string member ends at its first NUL, in a field and in an array.
    EXPECT_EQ("", Overwrite(copy, R"({"text":"a\u0000b","names":["c\u0000d"]})"));
    EXPECT_EQ("a", copy->text->ToUtf8());
    EXPECT_EQ("c", (*static_cast<System::String**>(copy->names->GetElementAddress(0)))->ToUtf8());
    // These members were absent from the overwrites above, so the checks show both that the round
    // trip filled them and that a missing member leaves them alone.
    EXPECT_EQ(4.0f, copy->area.m_Height);
    EXPECT_EQ(128, copy->tint.g);
    EXPECT_EQ(3.0f, copy->box.m_Center.z);
    EXPECT_EQ(0.5f, copy->box.m_Extents.x);
    EXPECT_EQ(8.0f, copy->box.m_Extents.z);
    ASSERT_NE(nullptr, copy->list);
    EXPECT_EQ(1, copy->list->get_Count());
    EXPECT_EQ(4, copy->list->get_Item(0));
    // Still the single call from ToJson: reading and overwriting do not run the callback meant for
    // writing.
    EXPECT_EQ(1, Sample::s_Before);
}

TEST_F(JsonUtilityTest, StructFieldCallbacksRunOnTheStructInPlace)
{
    Stamped* source = ro2ded::New<Stamped>();
    source->stamp.value = 4;
    EXPECT_EQ(R"({"stamp":{"value":4},"stamps":[]})", ToJson(source));
    // 4 + 100, found in the source object itself. Had the callback run on a boxed copy, derived
    // would still be 0.
    EXPECT_EQ(104, source->stamp.derived);

    Stamped* read = FromJson<Stamped>(R"({"stamp":{"value":7},"stamps":[{"value":2},{"value":3}]})");
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(7, read->stamp.value);
    // The callback sees the value already read: 7 * 10 = 70. In the array each element gets its
    // own call, giving 20 and 30.
    EXPECT_EQ(70, read->stamp.derived);
    ASSERT_NE(nullptr, read->stamps);
    ASSERT_EQ(2, read->stamps->get_Length());
    EXPECT_EQ(20, read->stamps->At(0).derived);
    EXPECT_EQ(30, read->stamps->At(1).derived);
}

// The read entry fills an object from a reader other modules parsed, and
// builds its list anew each call when no script cache is given.
TEST_F(JsonUtilityTest, AReaderFillsManagedObjectsThroughTheReadEntry)
{
    std::string text = R"({"count":3,"ratio":0.5,"numbers":[1,2]})";
    core::string error;
    // ParseDocument gives back a reader that the caller owns until DestroyReader, or null with the
    // reason in error.
    JsonReadTransfer* reader = JsonUtility::ParseDocument(text.data(), error, 0);
    ASSERT_NE(nullptr, reader) << error.c_str();
    // Two rounds over one reader: filling an object does not use the parsed document up, and the
    // second object must come out like the first.
    for (int round = 0; round < 2; ++round)
    {
        Small* small = ro2ded::New<Small>();
        // The null last argument means that no script cache is given, so the class is described
        // again for each call.
        TransferManagedObject(*reader, small, ro2ded::ClassOf<Small>(), nullptr);
        EXPECT_EQ(3, small->count) << round;
        EXPECT_EQ(0.5f, small->ratio) << round;
        ASSERT_NE(nullptr, small->numbers) << round;
        EXPECT_EQ(2, small->numbers->get_Length()) << round;
    }
    JsonUtility::DestroyReader(reader);
}

TEST_F(JsonUtilityTest, ArraysKeepTheirObjectWhenTheLengthAgrees)
{
    Sample* target = ro2ded::New<Sample>();
    target->numbers = System::ArrayOf<int32_t>::New(3);
    // Kept to compare addresses. Other objects may hold the same array, so whether an overwrite
    // fills it or replaces it can be seen from outside.
    System::ArrayOf<int32_t>* original = target->numbers;
    EXPECT_EQ("", Overwrite(target, R"({"numbers":[7,8,9]})"));
    EXPECT_EQ(original, target->numbers);
    EXPECT_EQ(9, *static_cast<int32_t*>(target->numbers->GetElementAddress(2)));
    EXPECT_EQ("", Overwrite(target, R"({"numbers":[1,2]})"));
    // Two elements do not fit the length of three, and a managed array cannot change its length,
    // so a new one takes its place.
    EXPECT_NE(original, target->numbers);
    EXPECT_EQ(2, target->numbers->get_Length());
    // Missing keeps, null empties, another kind logs once and empties.
    System::ArrayOf<int32_t>* kept = target->numbers;
    EXPECT_EQ("", Overwrite(target, R"({})"));
    EXPECT_EQ(kept, target->numbers);
    EXPECT_EQ("", Overwrite(target, R"({"numbers":null})"));
    EXPECT_EQ(0, target->numbers->get_Length());
    {
        LogCapture log;
        // Only the 5 in place of an array counts as a wrong kind, hence one message. Inside the
        // arrays, numbers pass as bool, with 0 as false, and the number 2 turns into the string
        // "2".
        EXPECT_EQ("", Overwrite(target, R"({"numbers":5,"flags":[true,0,1],"names":["a",2]})"));
        EXPECT_EQ(1, log.CountMessages("Unexpected node type.", kLogTypeError));
    }
    EXPECT_EQ(0, target->numbers->get_Length());
    ASSERT_EQ(3, target->flags->get_Length());
    EXPECT_TRUE(*static_cast<bool*>(target->flags->GetElementAddress(0)));
    EXPECT_FALSE(*static_cast<bool*>(target->flags->GetElementAddress(1)));
    EXPECT_EQ("2", (*static_cast<System::String**>(target->names->GetElementAddress(1)))->ToUtf8());
    // A null list read from [5] holds 5; a null class field with no member
    // still ends holding a new object.
    EXPECT_EQ(nullptr, target->list);
    // By now several overwrites have named no list, and it has stayed null, unlike the nested
    // class, which is created even when the text does not mention it.
    EXPECT_EQ("", Overwrite(target, R"({"list":[5],"inners":[{"a":3},5]})"));
    ASSERT_NE(nullptr, target->list);
    EXPECT_EQ(5, target->list->get_Item(0));
    ASSERT_NE(nullptr, target->inner);
    ASSERT_EQ(2, target->inners->get_Length());
    EXPECT_EQ(3, (*static_cast<Inner**>(target->inners->GetElementAddress(0)))->a);
    // The element 5 is not an object, so there is nothing to read from it; the slot still gets an
    // Inner with its default of 1, not null.
    EXPECT_EQ(1, (*static_cast<Inner**>(target->inners->GetElementAddress(1)))->a);
}

TEST_F(JsonUtilityTest, ReferencesTakeOnlyObjectsOfTheFieldsClass)
{
    GameObject* holder = MakeObject("holder");
    ScriptingObjectPtr transform = GetScriptingWrapper(holder->GetTransform());
    ScriptingObjectPtr gameObject = GetScriptingWrapper(holder);
    // References are resolved by instance id, so the ids come from real objects of the world. The
    // text leaves out m_PathID, which is not needed to find them.
    Sample* target = ro2ded::New<Sample>();
    auto referenceTo = [](ScriptingObjectPtr object)
    { return "{\"target\":{\"m_FileID\":" + std::to_string(GetInstanceIDFromScriptingObject(object)) + "}}"; };
    EXPECT_EQ("", Overwrite(target, referenceTo(transform)));
    EXPECT_EQ(transform, static_cast<ScriptingObjectPtr>(target->target));
    // A game object's id in a Transform field leaves the field null.
    EXPECT_EQ("", Overwrite(target, referenceTo(gameObject)));
    EXPECT_EQ(nullptr, target->target);
    // Set by hand because the step before left null. Only from a live reference can the next check
    // show that an object without an id clears the field; unlike a property name, it does not keep
    // the old value.
    target->target = static_cast<DazazEngine::Transform*>(transform);
    EXPECT_EQ("", Overwrite(target, R"({"target":{}})"));
    EXPECT_EQ(nullptr, target->target);
}

TEST_F(JsonUtilityTest, NativeBackedFieldsReadIntoTheirObjectFromDefaults)
{
    Sample* target = ro2ded::New<Sample>();
    EXPECT_EQ("", Overwrite(target, R"({"curve":{"m_Curve":[{"time":1,"value":2}],"m_PreInfinity":1},)"
                                    R"("padding":{"m_Left":3,"m_Bottom":4}})"));
    ASSERT_NE(nullptr, target->curve);
    // The managed curve is a shell around a native one whose address lies in m_Ptr. The cast reads
    // that address whatever type the member is declared with, so the test can look at the native
    // curve directly.
    auto* native = *reinterpret_cast<AnimationCurveTpl<float>**>(&target->curve->m_Ptr);
    ASSERT_NE(nullptr, native);
    ASSERT_EQ(1, native->GetKeyCount());
    EXPECT_EQ(2.0f, native->GetKey(0).value);
    EXPECT_EQ(1, native->GetPreInfinityInternal());
    // Members the text lacks take a new curve's defaults; the object stays.
    DazazEngine::AnimationCurve* same = target->curve;
    EXPECT_EQ("", Overwrite(target, R"({"curve":{"m_Curve":[]}})"));
    EXPECT_EQ(same, target->curve);
    // The native pointer is not fetched again, so these checks also expect the same native curve
    // behind the wrapper. The earlier value of 1 is back at the default of 2: the curve is reset
    // first, then read, and not merged with what it held.
    EXPECT_EQ(0, native->GetKeyCount());
    EXPECT_EQ(2, native->GetPreInfinityInternal());
    EXPECT_EQ(4, native->GetRotationOrder());
    std::string text = ToJson(target);
    // The second overwrite named only the curve, so the padding still has 3 and 4 from the first,
    // with 0 for the two sides the text left out.
    EXPECT_NE(std::string::npos, text.find(R"("padding":{"m_Left":3,"m_Right":0,"m_Top":0,"m_Bottom":4})")) << text;
    EXPECT_NE(std::string::npos, text.find(R"("curve":{"serializedVersion":"2","m_Curve":[],)")) << text;
    // Every key announces its own version first.
    EXPECT_EQ("", Overwrite(target, R"({"curve":{"m_Curve":[{"time":1,"value":2}]}})"));
    text = ToJson(target);
    EXPECT_NE(
        std::string::npos,
        text.find(R"("m_Curve":[{"serializedVersion":"2","time":1.0,"value":2.0,"inSlope":0.0,"outSlope":0.0}],)"))
        << text;
}

TEST(JsonValueForms, GradientsBeforeVersionTwoKeepByteKeysAndRepairTheirCounts)
{
    // An old gradient with one color in bytes and a key count of 0, which no usable gradient can
    // have.
    std::string text = R"({"v":{"key0":{"r":255,"g":0,"b":0,"a":255},"m_NumColorKeys":0}})";
    JsonReadTransfer reader(text.data(), 0x4000, kMemDefault, true);
    SerializedGradient gradient;
    reader.Transfer(gradient, "v");
    // Bytes are scaled so that 255 becomes 1.0. The count of 0 is raised to 2, and the second key,
    // absent from the text, ends up red at time 65535, the largest 16-bit value.
    EXPECT_EQ(1.0f, gradient.keys[0].r);
    EXPECT_EQ(0.0f, gradient.keys[0].g);
    EXPECT_EQ(1.0f, gradient.keys[0].a);
    EXPECT_EQ(2, gradient.numColorKeys);
    EXPECT_EQ(1.0f, gradient.keys[1].r);
    EXPECT_EQ(65535, gradient.colorTimes[1]);
}

TEST(JsonValueForms, LayerMasksReadTheirStoredVersion)
{
    // The first three are the single masks read by plain transfer. In the fourth the second
    // element has no version of its own; read alone its 32 would become 0xFFFF0020, but it follows
    // the version 2 of the first and stays 32.
    struct Case
    {
        const char* text;
        UInt32 bits;
    } cases[] = {
        {R"({"v":{"m_Bits":32}})", 0xFFFF0020u},
        {R"({"v":{"serializedVersion":"2","m_Bits":32}})", 32u},
        {R"({"v":{"m_Bits":16}})", 16u},
        {R"({"v":[{"serializedVersion":"2","m_Bits":32},{"m_Bits":32}]})", 32u},
    };
    for (const Case& c : cases)
    {
        std::string text(c.text);
        // The reader works on the buffer of this local string, which is why the constant case text
        // is copied and the copy lives as long as the reader.
        JsonReadTransfer reader(text.data(), 0x4000, kMemDefault, true);
        if (text.find('[') == std::string::npos)
        {
            ManagedFieldHandlersDetail::LayerMaskView mask{0};
            reader.Transfer(mask, "v");
            EXPECT_EQ(c.bits, mask.bits) << c.text;
        }
        else
        {
            // The elements share the version found in the first one.
            dynamic_array<ManagedFieldHandlersDetail::LayerMaskView> masks;
            reader.Transfer(masks, "v");
            ASSERT_EQ(2u, masks.size());
            EXPECT_EQ(c.bits, masks[1].bits);
        }
    }
    JsonWriteTransfer writer(0);
    ManagedFieldHandlersDetail::MatrixView matrix{};
    // The matrix is stored column by column: index 4 = column 1 * 4 + row 0, so the value must
    // appear under the name e01, row first. Stored row by row it would have been e10.
    matrix.m[4] = 5;
    writer.Transfer(matrix, "m");
    core::string out;
    // The writer gathers the members first and gives out the text only on this call.
    writer.OutputToString(out, 0);
    EXPECT_NE(std::string::npos, std::string(out.c_str()).find("\"e01\":5.0"));
}
} // namespace json_utility_tests
