/*
 * Checks the runtime's class, field and method records against the C++ test types they describe,
 * then uses the same records to invoke methods, construct objects and look classes up.
 * ClassOf<T>() gives a type's record; members are looked up on it by name, and a method record
 * goes to RuntimeInvoke with an array of boxed arguments and a slot that receives a raised
 * exception. Results are mostly compared by pointer, so different lookup paths have to arrive at
 * the same record, not at an equal copy. The ClassRecords fixture registers and opens the test
 * assembly before each of its tests; the interned-name tests do without it.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/tests/TestClasses.h"

namespace
{
using namespace RuntimeTests;
using ro2ded::ClassOf;

// SetUp runs before every test of the fixture, not once for the suite, so registering and opening
// the same assembly has to be repeatable within one process.
class ClassRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ro2ded::RegisterAssembly("RuntimeTests.dll", &DefineTestAssembly);
        // Opened without the ".dll" that it was registered with; ClassesAreFoundByName opens the
        // same image by a full path.
        image = ro2ded::OpenAssembly("RuntimeTests");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use image
        // without checking it.
        ASSERT_NE(nullptr, image);
    }
    // Borrowed from the runtime: nothing in the fixture releases it.
    ro2ded::Image* image = nullptr;
};

// The search includes parents, so an inherited field is found through a subclass. Callers
// dereference the result unchecked, so the name must be one that the class or a parent declares.
const ro2ded::FieldInfo* Field(RuntimeClass* klass, const char* name)
{
    return ro2ded::FindField(klass, name);
}

// Interned names are one copy per text: equal texts from different buffers
// give the same pointer, different ones (a prefix too) their own, none "".
TEST(InternedNames, EqualTextsShareOneCopy)
{
    const std::string text = "get_internedName";
    const char* interned = ro2ded::InternName(text.c_str());
    // The prefix and the text with one more character catch a lookup that compares only up to the
    // shorter length.
    const struct
    {
        std::string text;
        bool same;
    } cases[] = {{"get_internedName", true}, {"get_interned", false}, {"get_internedNameX", false}, {"", false}};
    for (const auto& c : cases)
    {
        const char* other = ro2ded::InternName(c.text.c_str());
        EXPECT_STREQ(c.text.c_str(), other);
        EXPECT_NE(c.text.c_str(), other) << "the copy is the runtime's own";
        EXPECT_EQ(c.same, other == interned) << c.text;
        // Interns the text once more from a temporary buffer, so finding the copy cannot depend on
        // the address of the buffer that was used first.
        EXPECT_EQ(other, ro2ded::InternName(std::string(c.text).c_str())) << c.text;
    }
    EXPECT_STREQ("", ro2ded::InternName(nullptr));
}

// The table grows several times over tens of thousands of names: every name
// interned before a growth keeps its copy, and names whose hashes collide
// in the table still find their own.
TEST(InternedNames, NamesKeepTheirCopyAcrossGrowth)
{
    // The two vectors run in parallel: copies[i] is the pointer first returned for texts[i].
    std::vector<std::string> texts;
    std::vector<const char*> copies;
    for (int i = 0; i < 40000; ++i)
    {
        // Each i gives a different text, and the largest product, 39999 * 7919 = 316752081, still
        // fits in an int.
        texts.push_back("growthName_" + std::to_string(i * 7919));
        copies.push_back(ro2ded::InternName(texts.back().c_str()));
    }
    for (size_t i = 0; i < texts.size(); ++i)
    {
        // An assertion, not an expectation: a broken table would otherwise report tens of
        // thousands of failures.
        ASSERT_EQ(copies[i], ro2ded::InternName(texts[i].c_str())) << texts[i];
        ASSERT_STREQ(texts[i].c_str(), copies[i]);
    }
}

TEST_F(ClassRecords, NamesFlagsAndParentsFollowTheBuilder)
{
    RuntimeClass* shape = ClassOf<Shape>();
    RuntimeClass* square = ClassOf<Square>();
    EXPECT_STREQ("Shape", shape->name);
    EXPECT_STREQ("RuntimeTests", shape->namespaze);
    EXPECT_STREQ("RuntimeTests.dll", ro2ded::GetImageName(shape->image));
    EXPECT_EQ(ClassOf<System::Object>(), shape->parent);
    EXPECT_EQ(shape, square->parent);
    EXPECT_TRUE(shape->IsAbstract());
    EXPECT_FALSE(square->IsAbstract());
    EXPECT_TRUE(ClassOf<IScalable>()->IsInterface());
    EXPECT_TRUE(ClassOf<Vector3>()->IsValueType());
    EXPECT_EQ(ClassOf<System::ValueType>(), ClassOf<Vector3>()->parent);
    EXPECT_TRUE(ClassOf<Axis>()->IsEnum());
    // For an enum, elementClass is the underlying integer type, which differs between Axis and
    // Layers.
    EXPECT_EQ(ClassOf<int32_t>(), ClassOf<Axis>()->elementClass);
    EXPECT_EQ(ClassOf<uint8_t>(), ClassOf<Layers>()->elementClass);
    EXPECT_EQ(ClassOf<System::Enum>(), ClassOf<Axis>()->parent);
    EXPECT_TRUE(ro2ded::HasCustomAttribute(shape, ClassOf<System::SerializableAttribute>()));
    // Square derives from Shape, which carries the attribute, yet the answer is false: the query
    // looks at the class itself and does not walk to the parent.
    EXPECT_FALSE(ro2ded::HasCustomAttribute(square, ClassOf<System::SerializableAttribute>()));
    // Full names join a nested class with "+", while ClassFromName expects "/" for the same class.
    EXPECT_STREQ("RuntimeTests.Shape+Builder", ro2ded::GetClassFullName(ClassOf<Shape::Builder>()));
}

// Compares the recorded offsets with addresses measured on a live object, so a record that drifts
// from the C++ layout fails here.
TEST_F(ClassRecords, FieldOffsetsCountFromTheObjectStart)
{
    RuntimeClass* shape = ClassOf<Shape>();
    // Shape is abstract, so a Square stands in; the inherited fields keep their offsets in it.
    Shape* object = ro2ded::New<Square>();
    auto offsetOf = [&](const void* member)
    { return static_cast<int32_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(object)); };
    EXPECT_EQ(offsetOf(&object->m_Scale), Field(shape, "m_Scale")->offset);
    EXPECT_EQ(offsetOf(&object->m_Id), Field(shape, "m_Id")->offset);
    EXPECT_EQ(offsetOf(&object->m_Name), Field(shape, "m_Name")->offset);
    // A fixed number besides the measured one: 16 bytes of header come before the first field, and
    // the offset includes them.
    EXPECT_EQ(16, Field(shape, "m_Scale")->offset);
    EXPECT_EQ(ro2ded::kFieldPrivate, Field(shape, "m_Scale")->attributes);
    EXPECT_EQ(ro2ded::kFieldPublic, Field(shape, "m_Id")->attributes);
    EXPECT_EQ(ClassOf<float>(), Field(shape, "m_Scale")->type());
    EXPECT_EQ(ClassOf<System::String>(), Field(shape, "m_Name")->type());
    EXPECT_TRUE(ro2ded::HasCustomAttribute(Field(shape, "m_Scale")->customAttributes,
                                           ClassOf<System::SerializableAttribute>()));
    // Square's own field follows the inherited ones; found through the parent walk too.
    Square* square = static_cast<Square*>(object);
    EXPECT_EQ(offsetOf(&square->m_Side), Field(ClassOf<Square>(), "m_Side")->offset);
    // The same pointer, not just equal contents: the subclass holds no copy of the inherited
    // field's record.
    EXPECT_EQ(Field(shape, "m_Id"), Field(ClassOf<Square>(), "m_Id"));

    // Static fields point at the C++ variable.
    const ro2ded::FieldInfo* created = Field(shape, "s_Created");
    // -1 marks a field that has no place in the object, so code that adds offset to an object
    // pointer must rule out static fields first.
    EXPECT_EQ(-1, created->offset);
    EXPECT_EQ(&Shape::s_Created, created->staticAddress);

    // Value type fields count the boxed header.
    EXPECT_EQ(16, Field(ClassOf<Vector3>(), "x")->offset);
    // z is the third float: 16 + 2 * 4 = 24.
    EXPECT_EQ(24, Field(ClassOf<Vector3>(), "z")->offset);
    EXPECT_EQ(12u, ClassOf<Vector3>()->valueSize);
    // The 16 byte header plus the 12 byte value gives 28, with no rounding up to a multiple of 8.
    EXPECT_EQ(28u, ClassOf<Vector3>()->instanceSize);
}

TEST_F(ClassRecords, ReferencesInValuesAreDetected)
{
    EXPECT_FALSE(ClassOf<Vector3>()->HasReferences());
    EXPECT_TRUE(ClassOf<Labeled>()->HasReferences());
    EXPECT_FALSE(ClassOf<Axis>()->HasReferences());
    // String is a reference type and still answers false: the question is whether an instance
    // holds references, not whether the type is one.
    EXPECT_FALSE(ClassOf<System::String>()->HasReferences());
    // True through m_Name, which is a String reference.
    EXPECT_TRUE(ClassOf<Shape>()->HasReferences());
}

TEST_F(ClassRecords, MethodsKeepDeclarationOrderAndSignatures)
{
    RuntimeClass* shape = ClassOf<Shape>();
    // Joined into one string so that a missing, extra or moved method fails, with the whole list
    // shown in the message.
    std::string order;
    for (const ro2ded::MethodInfo* method : shape->methods)
        order += std::string(method->name) + ";";
    EXPECT_EQ(".ctor;get_Area;Describe;ScaleBy;GetScale;GetId;SetName;Add;Swap;Fill;Throw;Exhaust;MakeVector;SizeOf;",
              order);

    const ro2ded::MethodInfo* add = ro2ded::GetClassMethod(shape, "Add");
    ASSERT_NE(nullptr, add);
    EXPECT_TRUE(add->IsStatic());
    EXPECT_EQ(2, add->parameterCount);
    EXPECT_EQ(ClassOf<int32_t>(), add->parameters[0].type());
    EXPECT_EQ(ClassOf<int32_t>(), add->returnType());

    const ro2ded::MethodInfo* swap = ro2ded::GetClassMethod(shape, "Swap");
    EXPECT_TRUE(swap->parameters[0].byRef);
    const ro2ded::MethodInfo* setName = ro2ded::GetClassMethod(shape, "SetName");
    EXPECT_FALSE(setName->IsStatic());
    // returnType is something to call for the class, and it is null here, so code must test it
    // before calling it.
    EXPECT_EQ(nullptr, setName->returnType);
    EXPECT_EQ(ClassOf<System::String>(), setName->parameters[0].type());
    EXPECT_TRUE(ro2ded::GetClassMethod(shape, "get_Area")->IsVirtual());
    // Methods of parents are found by the walk, not by the class's own list.
    EXPECT_EQ(nullptr, ro2ded::GetClassMethod(ClassOf<Square>(), "Add"));
    // The last argument is the parameter count. Add has 2, so this finds Shape's own record, while
    // asking for 3 below finds nothing, not the nearest match.
    EXPECT_EQ(add, ro2ded::FindMethod(ClassOf<Square>(), "Add", 2));
    EXPECT_EQ(nullptr, ro2ded::FindMethod(ClassOf<Square>(), "Add", 3));
}

// Follows arguments through RuntimeInvoke: values go in as boxes, references as plain object
// pointers, and the result comes back as an object.
TEST_F(ClassRecords, InvokersUnboxArgumentsAndBoxResults)
{
    RuntimeClass* shape = ClassOf<Shape>();
    Ro2DedObject* exception = nullptr;

    Ro2DedObject* addArgs[] = {ro2ded::Box<int32_t>(40), ro2ded::Box<int32_t>(2)};
    // Add is static, so the object argument is null.
    Ro2DedObject* sum = ro2ded::RuntimeInvoke(ro2ded::GetClassMethod(shape, "Add"), nullptr, addArgs, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(42, ro2ded::Unbox<int32_t>(sum));

    // By-reference arguments are updated in place: boxes for values, the
    // argument slot for references.
    Ro2DedObject* swapArgs[] = {ro2ded::Box<int32_t>(1), ro2ded::Box<int32_t>(2)};
    // Swap writes into the caller's boxes, so a box passed by reference must not be one that
    // others expect to stay unchanged.
    ro2ded::RuntimeInvoke(ro2ded::GetClassMethod(shape, "Swap"), nullptr, swapArgs, &exception);
    EXPECT_EQ(2, ro2ded::Unbox<int32_t>(swapArgs[0]));
    EXPECT_EQ(1, ro2ded::Unbox<int32_t>(swapArgs[1]));
    // The slot starts out null: the method itself supplies the string, and the invoker stores it
    // back in the array.
    Ro2DedObject* fillArgs[] = {nullptr};
    ro2ded::RuntimeInvoke(ro2ded::GetClassMethod(shape, "Fill"), nullptr, fillArgs, &exception);
    EXPECT_EQ("filled", ro2ded::ToUtf8(static_cast<System::String*>(fillArgs[0])));

    // Instance methods on objects; value-type results come boxed.
    Square* square = ro2ded::New<Square>();
    Ro2DedObject* scaleArgs[] = {ro2ded::Box(3.0f)};
    // The record belongs to Shape and the object is a Square; a method record serves subclasses of
    // its class too.
    ro2ded::RuntimeInvoke(ro2ded::GetClassMethod(shape, "ScaleBy"), square, scaleArgs, &exception);
    EXPECT_FLOAT_EQ(3.0f, square->m_Scale);
    Ro2DedObject* vectorArgs[] = {ro2ded::Box(1.0f), ro2ded::Box(2.0f), ro2ded::Box(3.0f)};
    Ro2DedObject* vector =
        ro2ded::RuntimeInvoke(ro2ded::GetClassMethod(shape, "MakeVector"), nullptr, vectorArgs, &exception);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Vector3{1, 2, 3}), ro2ded::Unbox<Vector3>(vector));
}

TEST_F(ClassRecords, NativeWorkRunningOutOfMemoryRaisesOutOfMemoryExceptionToTheCaller)
{
    // A std::bad_alloc used to leave the invoke and end the process.
    Ro2DedObject* exception = nullptr;
    // Exhaust takes no arguments, so the array may be null as well. A call that raises returns
    // null and reports through the exception slot.
    EXPECT_EQ(nullptr,
              ro2ded::RuntimeInvoke(ro2ded::GetClassMethod(ClassOf<Shape>(), "Exhaust"), nullptr, nullptr, &exception));
    ASSERT_NE(nullptr, exception);
    // Compares the exact class, so a subclass or a more general exception would not pass.
    EXPECT_EQ(ClassOf<System::OutOfMemoryException>(), exception->klass);
}

TEST_F(ClassRecords, ValueTypeMethodsTakeTheirValueInPlace)
{
    // Box copies the vector. Scale then works on the copy inside the box, so (1, 2, 3) times 2 is
    // read back from that same box.
    Ro2DedObject* boxed = ro2ded::Box(Vector3{1, 2, 3});
    Ro2DedObject* exception = nullptr;
    Ro2DedObject* scaleArgs[] = {ro2ded::Box(2.0f)};
    ro2ded::RuntimeInvoke(ro2ded::GetClassMethod(ClassOf<Vector3>(), "Scale"), boxed, scaleArgs, &exception);
    EXPECT_EQ((Vector3{2, 4, 6}), ro2ded::Unbox<Vector3>(boxed));

    Vector3 local{1, 1, 1};
    Ro2DedObject* dotArgs[] = {ro2ded::Box(Vector3{1, 2, 3})};
    // RuntimeInvokeOnValue takes the address of the bare value, which has no object header. Here
    // 1*1 + 1*2 + 1*3 = 6.
    Ro2DedObject* dot =
        ro2ded::RuntimeInvokeOnValue(ro2ded::GetClassMethod(ClassOf<Vector3>(), "Dot"), &local, dotArgs, &exception);
    EXPECT_FLOAT_EQ(6.0f, ro2ded::Unbox<float>(dot));

    // Virtual calls on a boxed value reach the value type's override.
    EXPECT_EQ("(2, 4, 6)", ro2ded::ToUtf8(static_cast<System::Object*>(boxed)->ToString()));
}

TEST_F(ClassRecords, WrongArgumentTypesRaiseInsteadOfCorrupting)
{
    Ro2DedObject* exception = nullptr;
    // A float is as wide as an int32_t, so without a class check the bits of 1.5f would be taken
    // for a number.
    Ro2DedObject* args[] = {ro2ded::Box(1.5f), ro2ded::Box<int32_t>(2)};
    EXPECT_EQ(nullptr,
              ro2ded::RuntimeInvoke(ro2ded::GetClassMethod(ClassOf<Shape>(), "Add"), nullptr, args, &exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_TRUE(ro2ded::IsInstance(exception, ClassOf<System::InvalidCastException>()));

    Ro2DedObject* nameArgs[] = {ro2ded::Box<int32_t>(7)};
    // exception still points at the first failure here, so it is the class check below that shows
    // this call raised. A box passed for a reference parameter gives ArgumentException, unlike the
    // value mismatch above.
    ro2ded::RuntimeInvoke(ro2ded::GetClassMethod(ClassOf<Shape>(), "SetName"), ro2ded::New<Square>(), nameArgs,
                          &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_TRUE(ro2ded::IsInstance(exception, ClassOf<System::ArgumentException>()));
}

TEST_F(ClassRecords, VirtualAndInterfaceCallsReachTheMostDerivedBody)
{
    Square* square = ro2ded::New<Square>();
    BigSquare* big = ro2ded::New<BigSquare>();
    // A default Square has side 2 and scale 1, which gives 4.
    EXPECT_FLOAT_EQ(4.0f, square->Area());
    EXPECT_FLOAT_EQ(100.0f, big->Area());
    // Interface calls.
    IScalable* scalable = reinterpret_cast<IScalable*>(static_cast<Ro2DedObject*>(big));
    // An interface pointer is just the object's address under another type, so the call has to
    // find its target through the object's class.
    scalable->Scale(3.0f);
    EXPECT_FLOAT_EQ(3.0f, scalable->GetScale());
    // A parent's virtual body calling a virtual reaches the override.
    EXPECT_EQ("Square#0:5", ro2ded::ToUtf8(square->Describe(5)));

    // Reflection: the method a virtual call reaches.
    const ro2ded::MethodInfo* area = ro2ded::GetClassMethod(ClassOf<Shape>(), "get_Area");
    // The returned record's klass names the class whose body would run.
    EXPECT_EQ(ClassOf<BigSquare>(), ro2ded::GetVirtualMethod(ClassOf<BigSquare>(), area)->klass);
    const ro2ded::MethodInfo* getScale = ro2ded::GetClassMethod(ClassOf<IScalable>(), "GetScale");
    // BigSquare has no GetScale of its own, so the search ends at the body it inherits from
    // Square.
    EXPECT_EQ(ClassOf<Square>(), ro2ded::GetVirtualMethod(ClassOf<BigSquare>(), getScale)->klass);
    // A class that does not implement the interface gives null here, whereas calling through the
    // interface raises.
    EXPECT_EQ(nullptr, ro2ded::GetVirtualMethod(ClassOf<Shape::Builder>(), getScale));
    const ro2ded::MethodInfo* add = ro2ded::GetClassMethod(ClassOf<Shape>(), "Add");
    // Add is static and cannot be overridden, so the record comes back unchanged.
    EXPECT_EQ(add, ro2ded::GetVirtualMethod(ClassOf<Square>(), add));
}

TEST_F(ClassRecords, InterfaceMethodsMappedToClassSlotsFollowOverrides)
{
    Counter* counter = ro2ded::New<Counter>();
    DoubleCounter* doubled = ro2ded::New<DoubleCounter>();
    counter->m_Value = 5;
    // Both counters hold 5, so a difference in the results can come only from the override:
    // GetScale gives 5 for Counter and 10 for DoubleCounter.
    doubled->m_Value = 5;
    EXPECT_FLOAT_EQ(5.0f, reinterpret_cast<IScalable*>(static_cast<Ro2DedObject*>(counter))->GetScale());
    EXPECT_FLOAT_EQ(10.0f, reinterpret_cast<IScalable*>(static_cast<Ro2DedObject*>(doubled))->GetScale());
}

TEST_F(ClassRecords, AbstractAndMissingInterfaceCallsRaise)
{
    Shape::Builder* builder = ro2ded::New<Shape::Builder>();
    // The cast compiles for any object and checks nothing; that Builder lacks the interface shows
    // only when a method is called.
    IScalable* notScalable = reinterpret_cast<IScalable*>(static_cast<Ro2DedObject*>(builder));
    EXPECT_THROW(notScalable->Scale(1.0f), ro2ded::ManagedException);
    // A member call needs an object: a reference that may be null goes
    // through NullCheck (a member call on null is undefined in C++), and the
    // slot itself refuses a null object.
    Shape* nothing = nullptr;
    try
    {
        // NullCheck raises before Area is entered, so no member call on null takes place.
        ro2ded::NullCheck(nothing)->Area();
        // Reached only if nothing was raised; FAIL() records the failure and returns from the
        // test.
        FAIL();
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ClassOf<System::NullReferenceException>()));
    }
    try
    {
        // The slot is called with the object as an ordinary argument, so passing null is well
        // defined and the slot can raise by itself.
        Shape::AreaSlot(nothing);
        FAIL();
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ClassOf<System::NullReferenceException>()));
    }
}

// IsSubclassOf takes the derived class first, while IsAssignableFrom takes the target first;
// swapping them turns the question round.
TEST_F(ClassRecords, SubclassTestsCountInterfaces)
{
    EXPECT_TRUE(ro2ded::IsSubclassOf(ClassOf<BigSquare>(), ClassOf<Shape>()));
    EXPECT_TRUE(ro2ded::IsSubclassOf(ClassOf<BigSquare>(), ClassOf<IScalable>()));
    // A class counts as a subclass of itself.
    EXPECT_TRUE(ro2ded::IsSubclassOf(ClassOf<Square>(), ClassOf<Square>()));
    EXPECT_FALSE(ro2ded::IsSubclassOf(ClassOf<Shape>(), ClassOf<Square>()));
    // Square implements the interface, not Shape: what a subclass adds does not count for its
    // parent.
    EXPECT_FALSE(ro2ded::IsSubclassOf(ClassOf<Shape>(), ClassOf<IScalable>()));
    EXPECT_TRUE(ro2ded::IsSubclassOf(ClassOf<Vector3>(), ClassOf<System::ValueType>()));
    EXPECT_TRUE(ro2ded::IsSubclassOf(ClassOf<System::String>(), ClassOf<System::Object>()));
    // Arrays of references are covariant.
    EXPECT_TRUE(ro2ded::IsAssignableFrom(ClassOf<System::ArrayOf<System::Object*>>(),
                                         ClassOf<System::ArrayOf<System::String*>>()));
    // An int32_t array stores the numbers themselves, not object pointers, so it cannot stand in
    // for an array of objects.
    EXPECT_FALSE(
        ro2ded::IsAssignableFrom(ClassOf<System::ArrayOf<System::Object*>>(), ClassOf<System::ArrayOf<int32_t>>()));
}

TEST_F(ClassRecords, ClassesAreFoundByName)
{
    EXPECT_EQ(ClassOf<Shape>(), ro2ded::ClassFromName(image, "RuntimeTests", "Shape"));
    EXPECT_EQ(ClassOf<Shape::Builder>(), ro2ded::ClassFromName(image, "RuntimeTests", "Shape/Builder"));
    EXPECT_EQ(nullptr, ro2ded::ClassFromName(image, "RuntimeTests", "Shape/Missing"));
    // A nested class is not found by its bare name; the path has to start at the outer class.
    EXPECT_EQ(nullptr, ro2ded::ClassFromName(image, "RuntimeTests", "Builder"));
    EXPECT_EQ(nullptr, ro2ded::ClassFromName(image, "Other", "Shape"));
    EXPECT_EQ(ClassOf<Shape>(), ro2ded::FindClassInOpenedImages("RuntimeTests", "Shape"));
    EXPECT_EQ(ClassOf<System::String>(), ro2ded::FindClassInOpenedImages("System", "String"));
    // The folder and the extension are ignored, and the result is the image that is already open.
    EXPECT_EQ(image, ro2ded::OpenAssembly("/some/folder/Managed/RuntimeTests.dll"));
    EXPECT_EQ(nullptr, ro2ded::OpenAssembly("NoSuchAssembly.dll"));

    struct Case
    {
        const char* name;
        RuntimeClass* expected;
    };
    // A name may carry array brackets and an assembly after a comma. Naming an assembly limits the
    // search to it, so Shape is not found in mscorlib. Unknown, empty and malformed names give
    // null and raise nothing.
    const Case cases[] = {
        {"RuntimeTests.Shape", ClassOf<Shape>()},
        {"RuntimeTests.Shape+Builder", ClassOf<Shape::Builder>()},
        {"RuntimeTests.Shape, RuntimeTests", ClassOf<Shape>()},
        {"RuntimeTests.Shape, RuntimeTests, Version=1.0.0.0, Culture=neutral", ClassOf<Shape>()},
        {"System.Int32", ClassOf<int32_t>()},
        {"System.Int32[]", ClassOf<System::ArrayOf<int32_t>>()},
        {"System.Int32[,]", ClassOf<System::Array2D<int32_t>>()},
        {"RuntimeTests.Vector3[]", ClassOf<System::ArrayOf<Vector3>>()},
        {"RuntimeTests.Shape, mscorlib", nullptr},
        {"RuntimeTests.Missing", nullptr},
        {"RuntimeTests.Shape, NoSuchAssembly", nullptr},
        {"", nullptr},
        {"System.Int32[", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ro2ded::GetClassByTypeName(c.name)) << c.name;
}

TEST_F(ClassRecords, GenericMethodsCloseOnlyOverRegisteredArguments)
{
    const ro2ded::MethodInfo* definition = nullptr;
    // Walks the list by hand because the name lookup used by the other tests gives null for this
    // method.
    for (const ro2ded::MethodInfo* method : ClassOf<Shape>()->methods)
    {
        if (strcmp(method->name, "SizeOf") == 0)
            definition = method;
    }
    ASSERT_NE(nullptr, definition);
    EXPECT_TRUE(definition->IsGenericDefinition());
    RuntimeClass* doubleClass = ClassOf<double>();
    // The arguments are an array with a count; the address of one variable serves as an array of
    // one.
    const ro2ded::MethodInfo* sizeOfDouble = ro2ded::MakeGenericMethod(definition, &doubleClass, 1);
    ASSERT_NE(nullptr, sizeOfDouble);
    Ro2DedObject* exception = nullptr;
    // The closed method reports the size of its type argument, 8 bytes for a double.
    EXPECT_EQ(8, ro2ded::Unbox<int32_t>(ro2ded::RuntimeInvoke(sizeOfDouble, nullptr, nullptr, &exception)));
    RuntimeClass* floatClass = ClassOf<float>();
    // float is a known class, but SizeOf has no registered form for it. Closed methods are looked
    // up, not made on demand, so callers must handle null.
    EXPECT_EQ(nullptr, ro2ded::MakeGenericMethod(definition, &floatClass, 1));
    // Generic definitions are not picked by name lookups.
    EXPECT_EQ(nullptr, ro2ded::GetClassMethod(ClassOf<Shape>(), "SizeOf"));
}

TEST_F(ClassRecords, ConstructorsRunWithArgumentsAndDefaults)
{
    // s_Created is static and goes on counting across tests, so only the difference from this
    // reading means anything.
    int32_t before = Shape::s_Created;
    Square* square = static_cast<Square*>(ro2ded::NewObject(ClassOf<Square>()));
    // Making one Square raises Shape's counter once, through the parent's constructor.
    EXPECT_EQ(before + 1, Shape::s_Created);
    EXPECT_FLOAT_EQ(2.0f, square->m_Side);
    EXPECT_FLOAT_EQ(1.0f, square->m_Scale);
    EXPECT_EQ(ClassOf<Square>(), square->klass);

    // Allocation alone runs no constructor.
    Square* raw = static_cast<Square*>(ro2ded::AllocObject(ClassOf<Square>()));
    // The memory is zeroed: the side is 0, not the 2 that the constructor would set.
    EXPECT_EQ(0.0f, raw->m_Side);
    EXPECT_EQ(before + 1, Shape::s_Created);

    // A constructor with parameters through its invoker keeps the header.
    Ro2DedObject* args[] = {ro2ded::Box<int32_t>(9)};
    // The 1 is the parameter count, which selects the constructor that takes one argument.
    const ro2ded::MethodInfo* ctor = ro2ded::GetClassMethod(ClassOf<Shape>(), ".ctor", 1);
    ASSERT_NE(nullptr, ctor);
    Ro2DedObject* exception = nullptr;
    ro2ded::RuntimeInvoke(ctor, raw, args, &exception);
    EXPECT_EQ(9, raw->m_Id);
    // Shape's constructor ran on a Square, and the object must still be a Square: a constructor
    // that wrote the header anew would turn it into a Shape.
    EXPECT_EQ(ClassOf<Square>(), raw->klass);
}

// The class library's obsolete marker: found by name, made with its message
// (and error flag) through its constructors, and readable from a member's
// record where one registration line put it.
TEST_F(ClassRecords, ObsoleteMarksCarryTheirMessage)
{
    RuntimeClass* klass = ro2ded::ClassFromName(ro2ded::GetCorlib(), "System", "ObsoleteAttribute");
    ASSERT_EQ(ClassOf<System::ObsoleteAttribute>(), klass);
    EXPECT_TRUE(ro2ded::IsSubclassOf(klass, ClassOf<System::Attribute>()));
    // AllocObject leaves the marker unconstructed; the two-parameter constructor invoked below
    // fills in the message and the flag.
    auto* made = static_cast<System::ObsoleteAttribute*>(ro2ded::AllocObject(klass));
    Ro2DedObject* args[] = {System::String::New("Use Y"), ro2ded::Box(true)};
    Ro2DedObject* exception = nullptr;
    ro2ded::RuntimeInvoke(ro2ded::GetClassMethod(klass, ".ctor", 2), made, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ("Use Y", made->get_Message()->ToUtf8());
    EXPECT_TRUE(made->get_IsError());

    // The text is a template argument, so each distinct message is its own instantiation. No error
    // flag is given, and it reads as false.
    auto* notice = static_cast<System::ObsoleteAttribute*>(System::ObsoleteNotice<"Use Z instead">());
    EXPECT_EQ("Use Z instead", notice->get_Message()->ToUtf8());
    EXPECT_FALSE(notice->get_IsError());
}
} // namespace
