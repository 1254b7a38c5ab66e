/*
 * Checks how generic classes are looked up at run time, when only the instances that the program
 * registered exist. The fixture registers two closed forms of Pair, and the tests reach them
 * through class records, type names and System::Type objects. All these routes must lead to the
 * same record or type object, and a combination that was not registered gives null instead of
 * being built.
 */
#include <gtest/gtest.h>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Type.h"
#include "platform/ro2ded/tests/TestClasses.h"

namespace
{
using namespace RuntimeTests;
using ro2ded::ClassOf;

// A generic class with two type parameters, as the "`2" in its name says. DefineClass runs for
// each closed form, so each one gets fields and a GetSecond typed with its own arguments.
template <typename A, typename B> struct Pair : System::Object
{
    A m_First{};
    B m_Second{};
    B GetSecond() { return m_Second; }
    static void DefineClass(ro2ded::ClassBuilder<Pair>& c)
    {
        c.Name("RuntimeTests.dll", "RuntimeTests", "Pair`2")
            .template GenericArguments<A, B>()
            .Field("First", &Pair::m_First)
            .Field("Second", &Pair::m_Second)
            .Method("GetSecond", &Pair::GetSecond);
    }
};

class Generics : public ::testing::Test
{
protected:
    // Runs before each test, so the registrations are repeated within one process.
    void SetUp() override
    {
        ro2ded::RegisterAssembly("RuntimeTests.dll", &DefineTestAssembly);
        ro2ded::OpenAssembly("RuntimeTests.dll");
        // The instances the "program" uses.
        ro2ded::DefineClasses<Pair<int32_t, System::String*>, Pair<Vector3, Shape*>>();
    }
};

TEST_F(Generics, ClosingADefinitionFindsOnlyRegisteredInstances)
{
    RuntimeClass* instance = ClassOf<Pair<int32_t, System::String*>>();
    RuntimeClass* definition = instance->genericDefinition;
    ASSERT_NE(nullptr, definition);
    EXPECT_TRUE(definition->IsGenericDefinition());
    EXPECT_EQ(2, definition->genericArity);
    EXPECT_EQ(definition, ro2ded::ClassFromName(ro2ded::FindImage("RuntimeTests"), "RuntimeTests", "Pair`2"));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ(definition, (ClassOf<Pair<Vector3, Shape*>>()->genericDefinition));

    RuntimeClass* arguments[] = {ClassOf<int32_t>(), ClassOf<System::String>()};
    EXPECT_EQ(instance, ro2ded::MakeGenericClass(definition, arguments, 2));
    RuntimeClass* other[] = {ClassOf<System::String>(), ClassOf<int32_t>()};
    // The same two classes in swapped order are another instance, one that was not registered, so
    // the result is null.
    EXPECT_EQ(nullptr, ro2ded::MakeGenericClass(definition, other, 2));
    // One argument does not match the definition's arity of 2.
    EXPECT_EQ(nullptr, ro2ded::MakeGenericClass(definition, arguments, 1));

    // Type arguments may be written as bare names or, as in the next check, each in its own
    // brackets with an assembly name. Both spellings find the same record.
    EXPECT_EQ(instance, ro2ded::GetClassByTypeName("RuntimeTests.Pair`2[System.Int32,System.String]"));
    EXPECT_EQ(instance,
              ro2ded::GetClassByTypeName("RuntimeTests.Pair`2[[System.Int32, mscorlib],[System.String, mscorlib]]"));
    EXPECT_EQ((ClassOf<Pair<Vector3, Shape*>>()),
              ro2ded::GetClassByTypeName("RuntimeTests.Pair`2[RuntimeTests.Vector3,RuntimeTests.Shape], RuntimeTests"));
    // Both arguments exist here, but this pair of them was not registered. In the next check an
    // argument itself cannot be found; that also gives null and raises nothing.
    EXPECT_EQ(nullptr, ro2ded::GetClassByTypeName("RuntimeTests.Pair`2[System.Int32,System.Int32]"));
    EXPECT_EQ(nullptr, ro2ded::GetClassByTypeName("RuntimeTests.Pair`2[System.Int32,NoSuch.Type]"));
    EXPECT_STREQ("RuntimeTests.Pair`2[System.Int32,System.String]", ro2ded::GetClassFullName(instance));
}

TEST_F(Generics, InstancesHaveTheirOwnLayoutsAndMembers)
{
    auto* pair = ro2ded::New<Pair<Vector3, Shape*>>();
    pair->m_First = Vector3{1, 2, 3};
    pair->m_Second = ro2ded::New<Square>();
    const ro2ded::MethodInfo* getSecond = ro2ded::GetClassMethod(pair->klass, "GetSecond");
    // The return type is the declared Shape, although the object stored in the field is a Square.
    EXPECT_EQ(ClassOf<Shape>(), getSecond->returnType());
    // GetSecond takes no parameters, so the argument list is null. The result must be the stored
    // object itself.
    EXPECT_EQ(pair->m_Second, getSecond->invoker(getSecond, pair, nullptr));
    // The sum comes to 16, the offset expected for the first field.
    EXPECT_EQ(16 + 16 - 16, ro2ded::FindField(pair->klass, "First")->offset);
    EXPECT_EQ(ClassOf<Vector3>(), ro2ded::FindField(pair->klass, "First")->type());
}

TEST_F(Generics, TypeObjectsAreUniquePerClass)
{
    System::Type* type = System::Type::Of<Pair<int32_t, System::String*>>();
    RuntimeClass* klass = ClassOf<Pair<int32_t, System::String*>>();
    EXPECT_EQ(type, System::Type::GetTypeObject(klass));
    EXPECT_EQ(klass, ro2ded::ClassFromTypeObject(type));
    EXPECT_EQ(nullptr, ro2ded::ClassFromTypeObject(nullptr));
    EXPECT_TRUE(type->get_IsGenericType());
    EXPECT_FALSE(type->get_IsGenericTypeDefinition());
    EXPECT_EQ("Pair`2", ro2ded::ToUtf8(type->get_Name()));
    System::Type* definition = type->GetGenericTypeDefinition();
    EXPECT_TRUE(definition->get_IsGenericTypeDefinition());
    System::ArrayOf<System::Type*>* arguments = type->GetGenericArguments();
    ASSERT_EQ(2, arguments->get_Length());
    EXPECT_EQ(System::Type::Of<System::String>(), arguments->At(1));
    // Closing the definition with the instance's own arguments gives back the same Type object,
    // not an equal copy.
    EXPECT_EQ(type, definition->MakeGenericType(arguments));
    // Changing the second argument asks for int32_t with float, which was not registered, so
    // MakeGenericType gives null.
    arguments->At(1) = System::Type::Of<float>();
    EXPECT_EQ(nullptr, definition->MakeGenericType(arguments));

    EXPECT_EQ(System::Type::Of<Square>(), ro2ded::New<Square>()->GetType());
    // The receiver is the more general type here, while for IsSubclassOf it is the derived one.
    EXPECT_TRUE(System::Type::Of<Shape>()->IsAssignableFrom(System::Type::Of<BigSquare>()));
    EXPECT_TRUE(System::Type::Of<BigSquare>()->IsSubclassOf(System::Type::Of<Shape>()));
    // A class is not a subclass of itself.
    EXPECT_FALSE(System::Type::Of<Shape>()->IsSubclassOf(System::Type::Of<Shape>()));
    EXPECT_TRUE(System::Type::Of<IScalable>()->IsAssignableFrom(System::Type::Of<Square>()));
    // A nested class is joined to its outer class with a plus sign.
    EXPECT_EQ("RuntimeTests.Shape+Builder", ro2ded::ToUtf8(System::Type::Of<Shape::Builder>()->get_FullName()));
    EXPECT_EQ(System::Type::Of<Vector3>(), System::Type::GetType(System::String::New("RuntimeTests.Vector3")));
    EXPECT_EQ(nullptr, System::Type::GetType(System::String::New("RuntimeTests.Nothing")));
    EXPECT_EQ("RuntimeTests.Vector3, RuntimeTests",
              ro2ded::ToUtf8(System::Type::Of<Vector3>()->get_AssemblyQualifiedName()));
}
} // namespace
