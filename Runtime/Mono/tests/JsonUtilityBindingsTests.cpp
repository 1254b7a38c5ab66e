/*
 * Checks JsonUtility as scripts call it: through the managed entry points, with managed strings
 * and types going in and managed objects or exceptions coming out. Small script classes, each
 * built around one kind of field, are registered with the runtime and then written, read back and
 * overwritten. The fixture installs the JSON module around the script world, since each conversion
 * here depends on it. Expected texts are compared whole in most tests, so member order and spacing
 * count as well as values.
 */
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include <functional>

#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/Serialization/JsonUtility.h"
#include "managed/engine/Component.h"
#include "managed/engine/JsonUtility.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/PropertyName.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace json_utility_bindings_tests
{
using namespace ScriptTests;
using DazazEngine::JsonUtility;

struct Plain : System::Object
{
    int32_t level = 0;
    static void DefineClass(ro2ded::ClassBuilder<Plain>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "JsonBindingPlain")
            .Serializable()
            .Field("level", &Plain::level, ro2ded::kFieldPublic)
            .Constructor<>();
    }
};
// An engine-derived script class. It registers no constructor, so the test makes its instance
// through the engine's scriptable object creation instead of ro2ded::New, and FromJson refuses to
// make one at all; only overwriting an existing instance works.
struct Settings : DazazEngine::ScriptableObject
{
    int32_t level = 0;
    static void DefineClass(ro2ded::ClassBuilder<Settings>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "JsonBindingSettings")
            .Parent<DazazEngine::ScriptableObject>()
            .Field("level", &Settings::level, ro2ded::kFieldPublic);
    }
};

// Holds a LayerMask as a field of a script class, so that the mask goes through the managed field
// path and not through a bare transfer.
struct Masks : System::Object
{
    DazazEngine::LayerMask mask;
    static void DefineClass(ro2ded::ClassBuilder<Masks>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "JsonBindingMasks")
            .Serializable()
            .Field("mask", &Masks::mask, ro2ded::kFieldPublic)
            .Constructor<>();
    }
};

// The same value type once alone and once as array elements, because the two are read by different
// routes and must agree on the form.
struct Names : System::Object
{
    DazazEngine::PropertyName name{0};
    System::ArrayOf<DazazEngine::PropertyName>* names = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<Names>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "JsonBindingNames")
            .Serializable()
            .Field("name", &Names::name, ro2ded::kFieldPublic)
            .Field("names", &Names::names, ro2ded::kFieldPublic)
            .Constructor<>();
    }
};

struct References : System::Object
{
    System::ArrayOf<DazazEngine::GameObject*>* targets = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<References>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "JsonBindingReferences")
            .Serializable()
            .Field("targets", &References::targets, ro2ded::kFieldPublic)
            .Constructor<>();
    }
};

// The JSON module's tables, as the player's module start installs them.
class JsonBindingsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        // The module comes up before the script world and, in TearDown, goes down after it, so the
        // tables exist for as long as script objects do.
        JsonModuleInit();
        ScriptBehaviourTest::SetUp();
    }
    void TearDown() override
    {
        ScriptBehaviourTest::TearDown();
        JsonModuleCleanup();
    }
};

System::String* Text(const char* text)
{
    return System::String::New(text);
}

TEST_F(JsonBindingsTest, JsonUtilityConvertsPlainAndScriptObjects)
{
    // A null object gives an empty string, not a null one; the ToUtf8 call relies on that.
    EXPECT_EQ("", JsonUtility::ToJson(nullptr, false)->ToUtf8());
    Plain* plain = ro2ded::New<Plain>();
    plain->level = 7;
    EXPECT_EQ("{\"level\":7}", JsonUtility::ToJson(plain, false)->ToUtf8());
    auto* read = static_cast<Plain*>(JsonUtility::FromJson(Text("{\"level\":3}"), System::Type::Of<Plain>()));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(3, read->level);

    auto* settings = static_cast<Settings*>(
        ScriptingCreateScriptableObjectFromType(GetScriptingTypeObject(ro2ded::ClassOf<Settings>()), true));
    ASSERT_NE(nullptr, settings);
    JsonUtility::FromJsonOverwrite(Text("{\"level\":12}"), settings);
    EXPECT_EQ(12, settings->level);
    EXPECT_EQ("{\"level\":12}", JsonUtility::ToJson(settings, false)->ToUtf8());
}

// A layer mask field is one bit field: masks stored before version 2 kept
// 16 layers, layer 5 standing for all layers above 15.
TEST_F(JsonBindingsTest, LayerMaskFieldsReadTheirStoredVersion)
{
    // Without a version the value is taken as the old form: 32 is bit 5, so the upper 16 bits are
    // set as well, giving 0x20 | 0xFFFF0000 = 0xFFFF0020. Marked as version 2, 32 stays 32. 16 is
    // bit 4, which has no special meaning, so it stays 16 even in the old form.
    struct Case
    {
        const char* text;
        UInt32 bits;
    } cases[] = {
        {R"({"mask":{"m_Bits":32}})", 0xFFFF0020u},
        {R"({"mask":{"serializedVersion":"2","m_Bits":32}})", 32u},
        {R"({"mask":{"m_Bits":16}})", 16u},
    };
    for (const Case& c : cases)
    {
        auto* read = static_cast<Masks*>(JsonUtility::FromJson(Text(c.text), System::Type::Of<Masks>()));
        ASSERT_NE(nullptr, read) << c.text;
        EXPECT_EQ(c.bits, static_cast<UInt32>(read->mask.m_Mask)) << c.text;
    }
    Masks* masks = ro2ded::New<Masks>();
    // Bits 0, 5 and 31. Bit 31 makes the managed int negative, yet the text must show the unsigned
    // value 2147483648 + 33 = 2147483681. Bit 5 makes the version tag matter: without it, reading
    // back would set the upper 16 bits.
    masks->mask.m_Mask = static_cast<int32_t>(0x80000021u);
    System::String* text = JsonUtility::ToJson(masks, false);
    EXPECT_EQ(R"({"mask":{"serializedVersion":"2","m_Bits":2147483681}})", text->ToUtf8());
    auto* back = static_cast<Masks*>(JsonUtility::FromJson(text, System::Type::Of<Masks>()));
    EXPECT_EQ(masks->mask.m_Mask, back->mask.m_Mask);
}

// A property name is its "id" object, alone and in arrays; a missing "id"
// keeps what the field held.
TEST_F(JsonBindingsTest, PropertyNameFieldsReadAndWriteTheirId)
{
    // A negative id and the largest 32-bit one show that ids are signed and pass through unchanged
    // in both directions.
    auto* read = static_cast<Names*>(JsonUtility::FromJson(
        Text(R"({"name":{"id":-7},"names":[{"id":1},{"id":2147483647}]})"), System::Type::Of<Names>()));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(-7, read->name.id);
    ASSERT_NE(nullptr, read->names);
    ASSERT_EQ(2, read->names->get_Length());
    EXPECT_EQ(1, read->names->At(0).id);
    EXPECT_EQ(2147483647, read->names->At(1).id);
    EXPECT_EQ(R"({"name":{"id":-7},"names":[{"id":1},{"id":2147483647}]})", JsonUtility::ToJson(read, false)->ToUtf8());

    // The array takes the length of the text, going from two elements to one, while the empty
    // object leaves the single field at -7.
    JsonUtility::FromJsonOverwrite(Text(R"({"name":{},"names":[{"id":5}]})"), read);
    EXPECT_EQ(-7, read->name.id);
    ASSERT_EQ(1, read->names->get_Length());
    EXPECT_EQ(5, read->names->At(0).id);
}

TEST_F(JsonBindingsTest, JsonUtilityChecksItsArgumentsInOrder)
{
    // No text means no result, whatever the type.
    EXPECT_EQ(nullptr, JsonUtility::FromJson(nullptr, nullptr));
    EXPECT_EQ(nullptr, JsonUtility::FromJson(Text(""), nullptr));
    JsonUtility::FromJsonOverwrite(Text(""), nullptr);

    GameObject* go = MakeObject("engine");
    // The wrapper of a native component stands in the table below for an engine object that is not
    // a script object.
    System::Object* transform = static_cast<System::Object*>(GetScriptingWrapper(go->QueryComponent<Transform>()));
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* className;
        const char* message;
    };
    // The messages are compared to the letter, including the full stop inside the closing quote
    // after the class name. A null message means that only the exception class is fixed and the
    // text merely has to be non-empty.
    const Case cases[] = {
        {"to json of an engine object", [&] { JsonUtility::ToJson(transform, true); }, "ArgumentException",
         "JsonUtility.ToJson does not support engine types."},
        {"from json without a type", [] { JsonUtility::FromJson(Text("{}"), nullptr); }, "ArgumentNullException",
         nullptr},
        {"from json into an engine type", [] { JsonUtility::FromJson(Text("{}"), System::Type::Of<Settings>()); },
         "ArgumentException", "Cannot deserialize JSON to new instances of type 'JsonBindingSettings.'"},
        {"overwrite of nothing", [] { JsonUtility::FromJsonOverwrite(Text("{}"), nullptr); }, "ArgumentNullException",
         nullptr},
        {"overwrite of an engine object", [&] { JsonUtility::FromJsonOverwrite(Text("{}"), transform); },
         "ArgumentException", "Engine types cannot be overwritten from JSON outside of the Editor."},
        {"broken text", [] { JsonUtility::FromJson(Text("{"), System::Type::Of<Plain>()); }, "ArgumentException",
         nullptr},
    };
    for (const Case& c : cases)
    {
        // RaisedBy runs the call and hands back what it raised, so one loop can check each case by
        // class name and message.
        const RaisedException raised = RaisedBy(c.call);
        EXPECT_EQ(c.className, raised.className) << c.what;
        if (c.message != nullptr)
            EXPECT_EQ(c.message, raised.message) << c.what;
        else
            EXPECT_FALSE(raised.message.empty()) << c.what;
    }
}
// An array of engine-object references is written element by element in
// the reference form (the instance id as "m_FileID" outside a file, a null
// element as 0) and read back into the same objects.
TEST_F(JsonBindingsTest, ObjectReferenceArraysRoundTripTheirElements)
{
    GameObject* first = MakeObject("first");
    GameObject* second = MakeObject("second");
    References* refs = ro2ded::New<References>();
    // Slot 1 is left unset on purpose and so stays null, between two live references.
    refs->targets = System::ArrayOf<DazazEngine::GameObject*>::New(3);
    refs->targets->Data()[0] = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(first));
    refs->targets->Data()[2] = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(second));
    const std::string text = JsonUtility::ToJson(refs, false)->ToUtf8();
    // Instance ids are handed out at run time, so the expected text is put together from the two
    // objects.
    const std::string expected =
        "{\"targets\":[{\"m_FileID\":" + std::to_string(first->GetInstanceID()) +
        ",\"m_PathID\":0},{\"m_FileID\":0,\"m_PathID\":0},{\"m_FileID\":" + std::to_string(second->GetInstanceID()) +
        ",\"m_PathID\":0}]}";
    EXPECT_EQ(expected, text);

    auto* read = static_cast<References*>(JsonUtility::FromJson(Text(text.c_str()), System::Type::Of<References>()));
    ASSERT_NE(nullptr, read);
    ASSERT_NE(nullptr, read->targets);
    ASSERT_EQ(3, read->targets->get_Length());
    // Pointer equality: the read yields the very wrappers the source held, not new ones for the
    // same objects.
    EXPECT_EQ(GetScriptingWrapper(first), read->targets->Data()[0]);
    EXPECT_EQ(nullptr, read->targets->Data()[1]);
    EXPECT_EQ(GetScriptingWrapper(second), read->targets->Data()[2]);
}
} // namespace json_utility_bindings_tests
