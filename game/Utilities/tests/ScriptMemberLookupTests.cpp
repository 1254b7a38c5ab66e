// Member lookup by name and signature: the remembered index, a rescan when
// it points past the list, parameterless and overloaded methods, short flag
// arrays and by-reference overloads, properties and fields, and failures
// that log instead of raising.
#include <gtest/gtest.h>

#include "game/Utilities/ScriptMemberLookup.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace script_member_lookup_tests
{
// The registered names matter here, not the C++ ones: ResetTo is a second "Reset" and AdjustRef a
// second "Adjust". The two Adjust methods differ solely in whether the int is passed by reference.
// The field count is public and value is private, and the get_Value and set_Value pair is what a
// look-up of the property "Value" resolves to.
struct Gadget : System::Object
{
    int32_t count = 0;
    int32_t value = 0;

    Gadget() = default;
    explicit Gadget(int32_t start) : value(start) {}
    void Reset() { value = 0; }
    void ResetTo(int32_t to) { value = to; }
    int32_t Adjust(int32_t by) { return value + by; }
    int32_t AdjustRef(int32_t& by) { return value + by; }
    int32_t Mix(int32_t a, float b, System::String* c) { return a + static_cast<int32_t>(b) + (c != nullptr); }
    int32_t get_Value() { return value; }
    void set_Value(int32_t v) { value = v; }
    static void DefineClass(ro2ded::ClassBuilder<Gadget>& c)
    {
        c.Name("LookupTests.dll", "Lookup", "Gadget")
            .Field("count", &Gadget::count)
            .Field("value", &Gadget::value, ro2ded::kFieldPrivate)
            .Constructor<>()
            .Constructor<int32_t>()
            .Method("Reset", &Gadget::Reset)
            .Method("Reset", &Gadget::ResetTo)
            .Method("Adjust", &Gadget::Adjust)
            .Method("Adjust", &Gadget::AdjustRef)
            .Method("Mix", &Gadget::Mix)
            .Method("get_Value", &Gadget::get_Value)
            .Method("set_Value", &Gadget::set_Value);
    }
};

class ScriptMemberLookupTest : public ::testing::Test
{
protected:
    // Runs once, before the first fixture object is built. The order counts: the runtime starts,
    // the assembly is registered under its name, then it is opened by that name. The initializer
    // of m_Type asks for the class afterwards, once per test.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests"));
        ro2ded::RegisterAssembly("LookupTests.dll", [] { ro2ded::DefineClasses<Gadget>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("LookupTests.dll"));
    }

    // Builds signatures for the other member kinds too: for a field or property the result is its
    // type, for a constructor it is "Void". The remembered index keeps its default, so the first
    // look-up starts without a hint from the test.
    static MemberSignature Method(const char* name, const char* result, std::vector<std::string> parameters = {},
                                  std::vector<uint8_t> flags = {})
    {
        MemberSignature signature;
        signature.memberName = name;
        signature.memberTypeName = result;
        signature.parameterTypeNames = std::move(parameters);
        signature.parameterFlags = std::move(flags);
        return signature;
    }

    RuntimeClass* m_Type = ro2ded::ClassOf<Gadget>();
};

TEST_F(ScriptMemberLookupTest, OverloadsAreToldApartByParametersAndByReference)
{
    struct Case
    {
        MemberSignature signature;
        int parameters; // -1: no match
        bool byRef;
    };
    // Types are compared by short name, and the result type counts as well, so Adjust returning
    // "Single" finds nothing. Mix takes a float, so "Double" in second place fails until the flag
    // at that same position is kAnyType; the 0 before it keeps the first parameter strict.
    Case cases[] = {
        {Method("Reset", "Void"), 0, false},
        {Method("Reset", "Void", {"Int32"}), 1, false},
        {Method("Adjust", "Int32", {"Int32"}), 1, false},
        {Method("Adjust", "Int32", {"Int32"}, {MemberSignature::kByRef}), 1, true},
        // Flags shorter than the parameters count as 0.
        {Method("Mix", "Int32", {"Int32", "Single", "String"}, {0}), 3, false},
        {Method("Mix", "Int32", {"Int32", "Double", "String"}), -1, false},
        {Method("Mix", "Int32", {"Int32", "Double", "String"}, {0, MemberSignature::kAnyType}), 3, false},
        {Method("Adjust", "Single", {"Int32"}), -1, false},
        {Method("Nothing", "Void"), -1, false},
    };
    // Taken by non-const reference because a look-up writes the index it found back into the
    // signature.
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.signature.memberName + " " + std::to_string(c.signature.parameterTypeNames.size()));
        LogCapture log;
        const ro2ded::MethodInfo* found = ScriptMemberLookup::FindMethod(m_Type, c.signature);
        if (c.parameters < 0)
        {
            EXPECT_EQ(nullptr, found);
            // A miss gives null and logs one error that names the type, rather than raising.
            EXPECT_EQ(1, log.CountMessages("Gadget", kLogTypeError));
            continue;
        }
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(c.parameters, found->parameterCount);
        if (c.parameters > 0)
        {
            // This flag tells the two Adjust overloads apart; name, result and parameter count are
            // the same for both.
            EXPECT_EQ(c.byRef, found->parameters[0].byRef);
        }
        // A hit must stay silent, even where other overloads of the name were passed over.
        EXPECT_TRUE(log.messages.empty());
    }
}

TEST_F(ScriptMemberLookupTest, TheRememberedIndexIsTriedFirstAndAStaleOneRescans)
{
    // The by-reference overload is registered after the by-value one, so stopping at the first
    // method called "Adjust" would give the wrong result.
    MemberSignature signature = Method("Adjust", "Int32", {"Int32"}, {MemberSignature::kByRef});
    const ro2ded::MethodInfo* first = ScriptMemberLookup::FindMethod(m_Type, signature);
    ASSERT_NE(nullptr, first);
    const int32_t index = signature.lastIndex;
    ASSERT_GE(index, 0);
    EXPECT_EQ(first, ScriptMemberLookup::FindMethod(m_Type, signature));
    EXPECT_EQ(index, signature.lastIndex);
    // Far past the end of the method list. The look-up has to check the range before using the
    // index, fall back to a scan, and store the right index again, as the two checks below
    // confirm.
    signature.lastIndex = 100000;
    EXPECT_EQ(first, ScriptMemberLookup::FindMethod(m_Type, signature));
    EXPECT_EQ(index, signature.lastIndex);
    // The set is built once per type.
    const size_t types = ScriptMemberLookup::CachedTypeCount();
    ScriptMemberLookup::FindMethod(m_Type, signature);
    EXPECT_EQ(types, ScriptMemberLookup::CachedTypeCount());
}

TEST_F(ScriptMemberLookupTest, ConstructorsFieldsAndPropertiesResolve)
{
    MemberSignature none = Method(".ctor", "Void");
    const ro2ded::MethodInfo* plain = ScriptMemberLookup::FindConstructor(m_Type, none);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0, plain->parameterCount);
    MemberSignature one = Method(".ctor", "Void", {"Int32"});
    const ro2ded::MethodInfo* withStart = ScriptMemberLookup::FindConstructor(m_Type, one);
    ASSERT_NE(nullptr, withStart);
    EXPECT_EQ(1, withStart->parameterCount);

    MemberSignature field = Method("count", "Int32");
    const ro2ded::FieldInfo* count = ScriptMemberLookup::FindField(m_Type, field);
    ASSERT_NE(nullptr, count);
    EXPECT_STREQ("count", count->name);
    // Capturing starts after the successful look-ups, so the count at the end covers the two
    // failures that follow: the private field and the property asked for with the wrong type.
    LogCapture log;
    // The name and type are right, but the field is registered as private, and the look-up does
    // not return it.
    MemberSignature hidden = Method("value", "Int32");
    EXPECT_EQ(nullptr, ScriptMemberLookup::FindField(m_Type, hidden));

    MemberSignature property = Method("Value", "Int32");
    const ReflectedProperty* value = ScriptMemberLookup::FindProperty(m_Type, property);
    ASSERT_NE(nullptr, value);
    // One property look-up joins both accessors, so a caller needs no separate method search for
    // reading and writing.
    EXPECT_NE(nullptr, value->getter);
    EXPECT_NE(nullptr, value->setter);
    MemberSignature wrongType = Method("Value", "String");
    EXPECT_EQ(nullptr, ScriptMemberLookup::FindProperty(m_Type, wrongType));
    EXPECT_EQ(2, log.CountMessages("Gadget", kLogTypeError));
}
} // namespace script_member_lookup_tests
