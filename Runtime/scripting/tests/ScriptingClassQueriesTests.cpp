/*
 * Checks the queries that native code makes about managed classes: names, parents, methods,
 * fields, nested classes and virtual dispatch. A small hierarchy, an interface with two
 * implementing classes, is described to the runtime through DefineClass, and ClassOf gives the
 * class records that the queries are run on. The tests compare those answers with what the
 * DefineClass functions declare, so a change to a declaration has to be matched in the
 * expectations.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/tests/FakeEngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace ScriptingClassQueriesTests
{
// An interface, a class that implements it and a subclass that overrides it.
struct IGreeter : System::Object
{
    // Identifies the interface method: both implementing classes pass this slot to Override, which
    // ties their GreetImpl to Greet.
    static inline ro2ded::VirtualSlot<int32_t()> GreetSlot;
    static void DefineClass(ro2ded::ClassBuilder<IGreeter>& c)
    {
        c.Name("QueryTests.dll", "QueryTests", "IGreeter").Interface().AbstractMethod("Greet", GreetSlot);
    }
};
// The order of the Field calls here matters, because the field test expects m_Count before m_Name.
// Rename is deliberately a plain method with two parameters of different types, used for the
// parameter queries and for the non-virtual case of the dispatch test.
struct Greeter : System::Object
{
    int32_t m_Count = 0;
    System::String* m_Name = nullptr;
    int32_t GreetImpl() { return 1; }
    void Rename(System::String* name, int32_t count)
    {
        m_Name = name;
        m_Count = count;
    }
    static void DefineClass(ro2ded::ClassBuilder<Greeter>& c)
    {
        c.Name("QueryTests.dll", "QueryTests", "Greeter")
            .Implements<IGreeter>()
            .Field("m_Count", &Greeter::m_Count)
            .Field("m_Name", &Greeter::m_Name)
            .Override(IGreeter::GreetSlot, &Greeter::GreetImpl)
            .Method("Rename", &Greeter::Rename);
    }
};
// Declares nothing but its override: the interface and Rename come through Greeter, so queries on
// this class show whether inherited members and interfaces are found.
struct LoudGreeter : Greeter
{
    int32_t GreetImpl() { return 2; }
    static void DefineClass(ro2ded::ClassBuilder<LoudGreeter>& c)
    {
        c.Name("QueryTests.dll", "QueryTests", "LoudGreeter")
            .Parent<Greeter>()
            .Override(IGreeter::GreetSlot, &LoudGreeter::GreetImpl);
    }
};
} // namespace ScriptingClassQueriesTests

namespace
{
using namespace ScriptingClassQueriesTests;
using ro2ded::ClassOf;

TEST(ScriptingClassQueries, ClassesAndTypes)
{
    ScriptingClassPtr greeter = ClassOf<Greeter>();
    ScriptingClassPtr loud = ClassOf<LoudGreeter>();
    ScriptingClassPtr greeterInterface = ClassOf<IGreeter>();
    EXPECT_STREQ("LoudGreeter", GetScriptingClassName(loud));
    EXPECT_STREQ("QueryTests", GetScriptingClassNamespace(loud));
    EXPECT_EQ(greeter, GetScriptingClassParent(loud));

    // Interfaces count as parents.
    EXPECT_TRUE(IsScriptingSubclassOf(loud, greeter));
    // LoudGreeter does not list the interface itself; the answer has to come through its parent.
    EXPECT_TRUE(IsScriptingSubclassOf(loud, greeterInterface));
    // A class counts as a subclass of itself, while a null class is a subclass of nothing.
    EXPECT_TRUE(IsScriptingSubclassOf(greeter, greeter));
    EXPECT_FALSE(IsScriptingSubclassOf(greeter, loud));
    EXPECT_FALSE(IsScriptingSubclassOf(nullptr, greeter));

    // The pointer's C++ type is Greeter but the object is a LoudGreeter, so the next check shows
    // that the class comes from the object, not from the pointer.
    Greeter* object = ro2ded::New<LoudGreeter>();
    EXPECT_EQ(loud, GetScriptingObjectClass(object));
    EXPECT_EQ(nullptr, GetScriptingObjectClass(nullptr));

    ScriptingObjectPtr type = GetScriptingTypeObject(loud);
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(ClassOf<System::Type>(), GetScriptingObjectClass(type));
    // Goes from class to System.Type object and back, and must end at the same class record.
    EXPECT_EQ(loud, ScriptingClassFromSystemType(type));
    EXPECT_EQ(nullptr, ScriptingClassFromSystemType(nullptr));
}

TEST(ScriptingClassQueries, MethodsFieldsAndNestedClasses)
{
    ScriptingClassPtr greeter = ClassOf<Greeter>();
    // A count of -1 accepts a method with any number of parameters; Rename has two.
    ScriptingMethodPtr rename = FindScriptingMethodByName(greeter, "Rename", -1);
    ASSERT_FALSE(rename.IsNull());
    EXPECT_STREQ("Rename", GetScriptingMethodName(rename));
    ASSERT_EQ(2, GetScriptingMethodParamCount(rename));
    EXPECT_EQ(ClassOf<System::String>(), ClassFromScriptingType(GetScriptingMethodParamType(rename, 0)));
    EXPECT_EQ(ClassOf<int32_t>(), ClassFromScriptingType(GetScriptingMethodParamType(rename, 1)));
    // Indexes 0 and 1 are valid. One past the end gives null, which ClassFromScriptingType accepts
    // in turn, so the two calls can be chained.
    EXPECT_EQ(nullptr, GetScriptingMethodParamType(rename, 2));
    EXPECT_EQ(nullptr, ClassFromScriptingType(nullptr));

    // Collectors append what the class declares.
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    // The null entry put in first must survive: one old entry plus two fields makes 3, with the
    // fields at indexes 1 and 2.
    fields.push_back(nullptr);
    GetScriptingClassFields(greeter, fields);
    ASSERT_EQ(3u, fields.size());
    EXPECT_STREQ("m_Count", fields[1]->name);
    EXPECT_STREQ("m_Name", fields[2]->name);

    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    GetScriptingClassMethods(greeter, methods);
    bool sawRename = false;
    for (const ScriptingMethodPtr& method : methods)
        sawRename |= method == rename;
    EXPECT_TRUE(sawRename);
    // Compared with the class record's own list rather than a fixed number, so adding a method to
    // Greeter does not break this line.
    EXPECT_EQ(greeter->methods.size(), methods.size());

    ro2ded::OpenAssembly("DazazEngine.dll");
    dynamic_array<ScriptingClassPtr> nested(kMemTempAlloc);
    GetScriptingNestedClasses(ClassOf<FakeEngine::Outer>(), nested);
    ASSERT_EQ(1u, nested.size());
    EXPECT_EQ(ClassOf<FakeEngine::Outer::Inner>(), nested[0]);
}

TEST(ScriptingClassQueries, VirtualCallsReachTheObjectsOverride)
{
    // The method found on the interface is abstract, so it needs an object to resolve to an
    // implementation.
    ScriptingMethodPtr greet = FindScriptingMethodByName(ClassOf<IGreeter>(), "Greet", -1);
    ASSERT_FALSE(greet.IsNull());
    ScriptingMethodPtr own = GetVirtualMethodForObject(ro2ded::New<Greeter>(), greet);
    ScriptingMethodPtr loud = GetVirtualMethodForObject(ro2ded::New<LoudGreeter>(), greet);
    ASSERT_FALSE(own.IsNull());
    ASSERT_FALSE(loud.IsNull());
    // The class that declares the resolved method tells the two overrides apart; neither GreetImpl
    // is run, so their return values play no part.
    EXPECT_EQ(ClassOf<Greeter>(), own.method->klass);
    EXPECT_EQ(ClassOf<LoudGreeter>(), loud.method->klass);

    // A class's virtual reached through an object of a subclass.
    ScriptingMethodPtr toString = FindScriptingMethodByName(ClassOf<System::Object>(), "ToString", 0);
    ScriptingMethodPtr stringToString = GetVirtualMethodForObject(System::String::New("text"), toString);
    EXPECT_EQ(ClassOf<System::String>(), stringToString.method->klass);

    // A method that is not virtual comes back unchanged.
    ScriptingMethodPtr rename = FindScriptingMethodByName(ClassOf<Greeter>(), "Rename", -1);
    // Rename is inherited by LoudGreeter, and the result is still the same method handle.
    EXPECT_EQ(rename, GetVirtualMethodForObject(ro2ded::New<LoudGreeter>(), rename));
}

TEST(ScriptingClassQueries, CollectingRunsAFullCollection)
{
    const int64_t before = ro2ded::GetCollectionCount();
    CollectScriptingGarbage();
    // Only growth is required, since other collections may also run between the two readings.
    EXPECT_GT(ro2ded::GetCollectionCount(), before);
}
} // namespace
