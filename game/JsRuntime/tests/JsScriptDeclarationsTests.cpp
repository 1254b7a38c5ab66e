// The script-export data tables, the attributes their entries make, and the
// declaration classes as reflection sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/JsRuntime/JsScriptDeclarations.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/String.h"

namespace js_script_declarations_tests
{
// Pins data that other code depends on by exact value: the script-export tables are summed and
// compared with literal totals and names, chosen rows are turned into attribute objects whose
// flags are read back, and declaration classes are queried through their runtime records. Row
// numbers such as kScriptTypes[1] are written into the tests, so reordering a table breaks them
// even when its content is unchanged. The last test goes furthest from direct calls: it picks a
// method record by name and first parameter, invokes it and unboxes the answer. The tests share no
// objects, only the runtime started once for the suite.
class ScriptDeclarationsTest : public ::testing::Test
{
protected:
    // gtest calls this once, before the first test of the suite, so the runtime is up before a
    // test body asks for a class record or creates an object.
    static void SetUpTestSuite() { ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727"); }
};

TEST_F(ScriptDeclarationsTest, TablesHoldTheirEntries)
{
    // Keyed by std::string, so names are matched by their text and several entries with one name
    // add up under one key.
    std::map<std::string, int> named;
    // memberFlag indexes the three-slot array directly, so table values have to stay within 0 to
    // 2.
    int types = 0, modeThree = 0, memberFlags[3] = {};
    for (const ScriptTypeEntry& entry : kScriptTypes)
    {
        // One entry can stand for several types, so the totals add its count and not the number of
        // rows.
        types += entry.count;
        // A null name marks an entry without a script name; it must be skipped because a
        // std::string key can't be built from null. The named counts below add up to 16, which
        // leaves 33 of the 49 types unnamed.
        if (entry.name != nullptr)
            named[entry.name] += entry.count;
        if (entry.mode == 3)
            modeThree += entry.count;
        memberFlags[entry.memberFlag] += entry.count;
    }
    EXPECT_EQ(49, types);
    EXPECT_EQ((std::map<std::string, int>{{"Array", 3},
                                          {"Boolean", 1},
                                          {"Date", 1},
                                          {"Error", 2},
                                          {"Function", 1},
                                          {"Math", 1},
                                          {"Number", 1},
                                          {"Object", 3},
                                          {"RegExp", 1},
                                          {"String", 1},
                                          {"arguments", 1}}),
              named);
    EXPECT_EQ(28, modeThree);
    // With 14 types each in slots 1 and 2, the other 21 of the 49 fall in slot 0, which has no
    // check of its own.
    EXPECT_EQ(14, memberFlags[1]);
    EXPECT_EQ(14, memberFlags[2]);
    int frameworkTypes = 0;
    for (const ScriptTypeEntry& entry : kScriptAssemblyTypes)
        frameworkTypes += entry.count;
    EXPECT_EQ(14, frameworkTypes);

    // Framework members and their script names, in table order.
    const std::pair<const char*, const char*> kMembers[] = {{"Remove", "$RemoveDelegate"},
                                                            {"Combine", "$CombineDelegates"},
                                                            {"ToString", "toString"},
                                                            {"Sort", nullptr},
                                                            {"get_Chars", "charAt"},
                                                            {"ToLower", "toLowerCase"},
                                                            {"ToUpper", "toUpperCase"},
                                                            {"Format", nullptr},
                                                            {"IndexOf", "indexOf"},
                                                            {"Substring", "substr"},
                                                            {"Trim", "trim"},
                                                            {"LastIndexOf", "lastIndexOf"},
                                                            {"Length", "length"}};
    // Fatal on purpose: the loop runs to the table's size, and a table longer than the 13 expected
    // rows would read past kMembers.
    ASSERT_EQ(std::size(kMembers), kScriptAssemblyMembers.size());
    for (size_t i = 0; i < kScriptAssemblyMembers.size(); ++i)
    {
        EXPECT_STREQ(kMembers[i].first, kScriptAssemblyMembers[i].targetMember);
        // EXPECT_STREQ accepts two nulls as equal and fails on null against text, so Sort and
        // Format pass only while their entries have no script name.
        EXPECT_STREQ(kMembers[i].second, kScriptAssemblyMembers[i].name);
    }
}

// Entries set their flags after the mode presets, so they win.
TEST_F(ScriptDeclarationsTest, EntriesMakeAttributesOverThePresets)
{
    // Rows are picked by position: index 1 has to remain an Array entry. The second argument is
    // false for rows of kScriptTypes and true for rows of kScriptAssemblyTypes.
    ScriptTypeAttribute* array = NewScriptTypeAttribute(kScriptTypes[1], false);
    EXPECT_EQ("Array", array->name->ToUtf8());
    EXPECT_TRUE(array->GetFlag(11) && array->GetFlag(7) && array->GetFlag(23) && array->GetFlag(16));
    EXPECT_FALSE(array->GetFlag(6)); // a common preset overridden
    EXPECT_FALSE(array->GetFlag(15));
    ScriptTypeAttribute* math = NewScriptTypeAttribute(kScriptTypes[10], false);
    EXPECT_FALSE(math->hasMode || math->GetFlag(15) || math->GetFlag(9));
    // The framework type at mode 1 turns flag 15 off itself; the others keep its default.
    EXPECT_FALSE(NewScriptTypeAttribute(kScriptAssemblyTypes[3], true)->GetFlag(15));
    EXPECT_TRUE(NewScriptTypeAttribute(kScriptAssemblyTypes[0], true)->GetFlag(15));

    auto* sort = static_cast<ScriptMethodAttribute*>(NewScriptAssemblyMemberAttribute(kScriptAssemblyMembers[3]));
    // IsFlagSet and GetFlag answer different questions: flags 3 and 4 were given a value, and that
    // value is false. Reading GetFlag alone couldn't tell this from a flag never set.
    EXPECT_TRUE(sort->IsFlagSet(3) && !sort->GetFlag(3) && sort->IsFlagSet(4) && !sort->GetFlag(4));
    EXPECT_EQ(nullptr, sort->name);
    // The cast is itself part of the check: row 12 has to produce a property attribute, and the
    // assertion stops the test before a null is dereferenced.
    auto* length = ro2ded::As<ScriptPropertyAttribute>(NewScriptAssemblyMemberAttribute(kScriptAssemblyMembers[12]));
    ASSERT_NE(nullptr, length);
    EXPECT_TRUE(length->GetFlag(1));
    EXPECT_EQ("Length", length->targetMember->ToUtf8());
    EXPECT_TRUE(NewScriptAssemblyOptionsAttribute()->flags.Get(1));
}

TEST_F(ScriptDeclarationsTest, DeclarationClassesCarryTheirScriptNames)
{
    using namespace JsDeclarations;
    // A class without the attribute and an attribute without a name both give "-", so a mismatch
    // shows up as a readable failure and not as a null dereference.
    auto scriptName = [](RuntimeClass* klass)
    {
        auto* attribute = static_cast<ScriptTypeAttribute*>(
            ro2ded::GetCustomAttribute(klass, ro2ded::ClassOf<ScriptTypeAttribute>()));
        return attribute != nullptr && attribute->name != nullptr ? attribute->name->ToUtf8() : std::string("-");
    };
    EXPECT_EQ("Array", scriptName(ro2ded::ClassOf<JsTypedArray>()));
    EXPECT_EQ("String", scriptName(ro2ded::ClassOf<JsString>()));
    EXPECT_EQ("Error", scriptName(ro2ded::ClassOf<JsError>()));
    EXPECT_TRUE(ro2ded::IsSubclassOf(ro2ded::ClassOf<JsError>(), ro2ded::ClassOf<System::Exception>()));
    // Member names hang on the method's own record, so the attribute is looked up in its
    // customAttributes and not on the class.
    auto* push = const_cast<ro2ded::MethodInfo*>(ro2ded::FindMethod(ro2ded::ClassOf<JsArray>(), "Push"));
    ASSERT_NE(nullptr, push);
    auto* pushName = static_cast<ScriptMethodAttribute*>(
        ro2ded::GetCustomAttribute(push->customAttributes, ro2ded::ClassOf<ScriptMethodAttribute>()));
    ASSERT_NE(nullptr, pushName);
    EXPECT_EQ("push", pushName->name->ToUtf8());
    // The error's two properties carry their script names.
    for (const auto& [getter, name] : {std::pair{"get_message", "message"}, std::pair{"get_stack", "stack"}})
    {
        auto* method = const_cast<ro2ded::MethodInfo*>(ro2ded::FindMethod(ro2ded::ClassOf<JsError>(), getter));
        ASSERT_NE(nullptr, method) << getter;
        auto* property = static_cast<ScriptPropertyAttribute*>(
            ro2ded::GetCustomAttribute(method->customAttributes, ro2ded::ClassOf<ScriptPropertyAttribute>()));
        ASSERT_NE(nullptr, property) << getter;
        // name is a plain character pointer but ToUtf8 gives a std::string, so this compares text
        // and not addresses.
        EXPECT_EQ(name, property->name->ToUtf8());
    }

    // The operators with bodies build new wrappers of their result.
    auto* a = ro2ded::New<JsString>();
    auto* b = ro2ded::New<JsString>();
    // The wrappers' text is filled in by hand, since Concat reads it from both operands.
    a->value = System::String::New("ab");
    b->value = System::String::New("cd");
    EXPECT_EQ("abcd", JsString::Concat(a, b)->value->ToUtf8());
    // The operators return wrapper objects, so the boolean inside has to be read; testing the
    // pointer would only show that an object came back.
    EXPECT_TRUE(JsObject::StrictEquals(a, a)->value);
    EXPECT_TRUE(JsObject::StrictNotEquals(a, b)->value);
    auto* error = ro2ded::New<JsError>();
    error->m_message = System::String::New("broken");
    EXPECT_EQ("broken", error->get_message()->ToUtf8());
}
// The built-ins' other members only declare the script's own: reached by
// name through their class records, as compiled code reaches them, each
// gives its fixed empty answer (a null, false or zero).
TEST_F(ScriptDeclarationsTest, BuiltInDeclarationsAnswerEmptyByName)
{
    using namespace JsDeclarations;
    struct Case
    {
        RuntimeClass* klass;
        const char* member;
        Ro2DedObject* receiver; // null for a static member
        // The first argument's class also selects the overload, so a boxed bool and a JsBoolean
        // reach different op_Implicit methods.
        std::vector<Ro2DedObject*> args;
        char answer; // 'n' null, 'b' false, 'i' int 0, 'd' double 0, 'v' none
    };
    System::String* text = System::String::New("x");
    auto* object = ro2ded::New<JsObject>();
    const Case cases[] = {
        {ro2ded::ClassOf<JsBoolean>(), "op_Implicit", nullptr, {ro2ded::Box(true)}, 'n'},
        {ro2ded::ClassOf<JsBoolean>(), "op_Implicit", nullptr, {ro2ded::New<JsBoolean>()}, 'b'},
        {ro2ded::ClassOf<JsNumber>(), "op_Implicit", nullptr, {ro2ded::Box(2.5)}, 'n'},
        {ro2ded::ClassOf<JsNumber>(), "op_Implicit", nullptr, {ro2ded::New<JsNumber>()}, 'd'},
        {ro2ded::ClassOf<JsString>(), "op_Implicit", nullptr, {text}, 'n'},
        {ro2ded::ClassOf<JsString>(), "op_Implicit", nullptr, {ro2ded::New<JsString>()}, 'n'},
        {ro2ded::ClassOf<JsString>(), "get_length", ro2ded::New<JsString>(), {}, 'i'},
        {ro2ded::ClassOf<JsObject>(), "TypeOf", nullptr, {object}, 'n'},
        {ro2ded::ClassOf<JsObject>(), "InstanceOf", nullptr, {object, ro2ded::New<JsFunction>()}, 'b'},
        {ro2ded::ClassOf<JsObject>(), "In", nullptr, {text, object}, 'b'},
        {ro2ded::ClassOf<JsArguments>(), "get_length", ro2ded::New<JsArguments>(), {}, 'i'},
        {ro2ded::ClassOf<JsArray>(), "Push", ro2ded::New<JsArray>(), {object}, 'v'},
        {ro2ded::ClassOf<JsArray>(), "get_length", ro2ded::New<JsArray>(), {}, 'i'},
        {ro2ded::ClassOf<JsTypedArray>(), "Push", ro2ded::New<JsTypedArray>(), {object}, 'v'},
        {ro2ded::ClassOf<JsTypedArray>(), "get_length", ro2ded::New<JsTypedArray>(), {}, 'i'},
        {ro2ded::ClassOf<JsArrayLike>(), "get_length", ro2ded::New<JsArrayLike>(), {}, 'i'},
        {ro2ded::ClassOf<JsDate>(), "GetTime", ro2ded::New<JsDate>(), {}, 'd'},
        {ro2ded::ClassOf<JsFunction>(), "Call", ro2ded::New<JsFunction>(), {object}, 'n'},
        {ro2ded::ClassOf<JsMath>(), "Floor", nullptr, {ro2ded::Box(2.5)}, 'd'},
        {ro2ded::ClassOf<JsRegExp>(), "Test", ro2ded::New<JsRegExp>(), {text}, 'b'},
        {ro2ded::ClassOf<JsError>(), "get_stack", ro2ded::New<JsError>(), {}, 'n'},
    };
    for (const Case& c : cases)
    {
        const std::string name = std::string(c.klass->name) + "." + c.member;
        // The conversions are overloaded on their one parameter: the one
        // whose parameter is of the argument's own class (or any object).
        const ro2ded::MethodInfo* method = nullptr;
        // Name, parameter count and the first parameter's type have to agree. Box(true) selects
        // the conversion that takes a bool and answers null, while a JsBoolean selects the one
        // that answers false. The empty test comes first so that getters without parameters never
        // read parameters[0]. There is no break, so the last match is kept.
        for (const ro2ded::MethodInfo* m : c.klass->methods)
            if (strcmp(m->name, c.member) == 0 && m->parameterCount == c.args.size() &&
                (c.args.empty() || m->parameters[0].type() == c.args[0]->klass ||
                 m->parameters[0].type() == ro2ded::ClassOf<System::Object>()))
                method = m;
        ASSERT_NE(nullptr, method) << name;
        // The cases are const, so the arguments are copied to get an array that can be passed as
        // non-const.
        std::vector<Ro2DedObject*> args = c.args;
        Ro2DedObject* exception = nullptr;
        Ro2DedObject* result =
            ro2ded::RuntimeInvoke(method, c.receiver, args.empty() ? nullptr : args.data(), &exception);
        // A raised exception is recorded without ending the test: the result is not unboxed and
        // the remaining cases still run. A method that isn't found, by contrast, ends the whole
        // test at the assertion above.
        if (exception != nullptr)
        {
            ADD_FAILURE() << name << " raised " << ro2ded::GetClassFullName(exception->klass);
            continue;
        }
        // Value results come back boxed, so the letter has to name the exact type to unbox.
        switch (c.answer)
        {
        case 'b':
            EXPECT_FALSE(ro2ded::Unbox<bool>(result)) << name;
            break;
        case 'i':
            EXPECT_EQ(0, ro2ded::Unbox<int32_t>(result)) << name;
            break;
        case 'd':
            EXPECT_EQ(0.0, ro2ded::Unbox<double>(result)) << name;
            break;
        // Both 'n' and 'v' land here: a method that returns nothing is expected to give a null
        // result, just like one that answers null.
        default:
            EXPECT_EQ(nullptr, result) << name;
        }
    }
}
} // namespace js_script_declarations_tests
