/*
 * Pins down the behaviour of managed objects as seen from C++: memory layout, string conversion,
 * boxing, casts, construction and arrays. Most failure cases run a lambda through RaisedClass and
 * compare the class of the raised exception with ClassOf of the expected one, so the exact
 * exception type is part of the contract. The layout test reads raw bytes at fixed offsets, while
 * the others go through the typed and untyped interfaces.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/tests/TestClasses.h"
#include "tests/support/LogCapture.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace object_tests
{
namespace
{
using namespace RuntimeTests;
using ro2ded::ClassOf;
using System::ArrayOf;
using System::String;

TEST(ManagedObjects, HeaderAndLayoutsAreWhereTheEngineReadsThem)
{
    String* text = String::New("abc");
    const char* base = reinterpret_cast<const char*>(text);
    // The class pointer is the first field of the object. A string has its length at byte 16 and
    // its two-byte characters from byte 20, so the third one is at 20 + 2 * 2 = 24.
    EXPECT_EQ(ClassOf<String>(), *reinterpret_cast<RuntimeClass* const*>(base));
    EXPECT_EQ(3, *reinterpret_cast<const int32_t*>(base + 16));
    EXPECT_EQ(u'a', *reinterpret_cast<const char16_t*>(base + 20));
    EXPECT_EQ(u'c', *reinterpret_cast<const char16_t*>(base + 24));

    ArrayOf<double>* array = ArrayOf<double>::New(3);
    array->At(2) = 2.5;
    const char* arrayBase = reinterpret_cast<const char*>(array);
    // An array keeps its length at byte 24 and its elements from byte 32; element 2 of a double
    // array is at 32 + 2 * 8 = 48.
    EXPECT_EQ(3, *reinterpret_cast<const int32_t*>(arrayBase + 24));
    EXPECT_EQ(2.5, *reinterpret_cast<const double*>(arrayBase + 32 + 2 * 8));
}

TEST(ManagedObjects, StringsConvertUtf8AndUtf16Leniently)
{
    EXPECT_EQ(nullptr, String::New(static_cast<const char*>(nullptr)));
    String* emoji = String::New("a\xF0\x9F\x98\x80z");
    // Length counts UTF-16 units, not characters: one for a, two for the surrogate pair D83D DE00
    // that the four-byte sequence turns into, and one for z.
    ASSERT_EQ(4, emoji->get_Length());
    EXPECT_EQ(0xD83D, emoji->GetChars()[1]);
    EXPECT_EQ(0xDE00, emoji->GetChars()[2]);
    EXPECT_EQ("a\xF0\x9F\x98\x80z", emoji->ToUtf8());

    // Malformed bytes become U+FFFD and the rest is kept.
    String* malformed = String::New("a\xFF"
                                    "b\xC3");
    // The literal is written in two pieces because b is a hex digit and would otherwise be read as
    // part of the \xFF escape. FF can never start a sequence, and C3 is a lead byte with nothing
    // after it, so each becomes one replacement unit.
    ASSERT_EQ(4, malformed->get_Length());
    EXPECT_EQ(u'a', malformed->GetChars()[0]);
    EXPECT_EQ(0xFFFD, malformed->GetChars()[1]);
    EXPECT_EQ(u'b', malformed->GetChars()[2]);
    EXPECT_EQ(0xFFFD, malformed->GetChars()[3]);

    // A lone surrogate is encoded by itself.
    char16_t lone = 0xDC00;
    EXPECT_EQ("\xED\xB0\x80", String::New(&lone, 1)->ToUtf8());
    // Embedded zeros survive.
    EXPECT_EQ(3, String::New("a\0b", 3)->get_Length());
    EXPECT_EQ(u'\0', String::New("")->GetChars()[0]);
}

TEST(ManagedObjects, BoxingUnboxesOnlyTheExactClass)
{
    Ro2DedObject* boxed = ro2ded::Box<int32_t>(7);
    EXPECT_EQ(ClassOf<int32_t>(), boxed->klass);
    EXPECT_EQ(7, ro2ded::Unbox<int32_t>(boxed));
    // No numeric conversion is attempted: a boxed int32 does not unbox as int64 or as an enum, and
    // null raises a different exception from a wrong class.
    EXPECT_EQ(ClassOf<System::InvalidCastException>(), RaisedClass([&] { ro2ded::Unbox<int64_t>(boxed); }));
    EXPECT_EQ(ClassOf<System::InvalidCastException>(), RaisedClass([&] { ro2ded::Unbox<Axis>(boxed); }));
    EXPECT_EQ(ClassOf<System::NullReferenceException>(), RaisedClass([] { ro2ded::Unbox<int32_t>(nullptr); }));
    Ro2DedObject* axis = ro2ded::Box(Axis::Z);
    EXPECT_EQ(Axis::Z, ro2ded::Unbox<Axis>(axis));
    EXPECT_EQ("Z", ro2ded::ToUtf8(static_cast<System::Object*>(axis)->ToString()));
    // 5 is the bits 1 and 4, which both have names, so they are joined with a comma. 8 matches no
    // name and falls back to digits.
    EXPECT_EQ("Ground, Air",
              ro2ded::ToUtf8(static_cast<System::Object*>(ro2ded::Box(static_cast<Layers>(5)))->ToString()));
    EXPECT_EQ("8", ro2ded::ToUtf8(static_cast<System::Object*>(ro2ded::Box(static_cast<Layers>(8)))->ToString()));
    // A negative value of a signed enum formats with its sign.
    EXPECT_EQ("-5", ro2ded::ToUtf8(static_cast<System::Object*>(ro2ded::Box(static_cast<Axis>(-5)))->ToString()));
    // Boxed values compare by value.
    EXPECT_TRUE(ro2ded::ObjectEquals(ro2ded::Box(Vector3{1, 2, 3}), ro2ded::Box(Vector3{1, 2, 3})));
    EXPECT_FALSE(ro2ded::ObjectEquals(ro2ded::Box(Vector3{1, 2, 3}), ro2ded::Box(Vector3{1, 2, 4})));
    // The two zeros differ in their sign bit, so comparing raw bytes would call them unequal. The
    // last check shows that the class counts too: 1 as int32 is not 1 as int64.
    EXPECT_TRUE(ro2ded::ObjectEquals(ro2ded::Box(0.0f), ro2ded::Box(-0.0f)));
    EXPECT_FALSE(ro2ded::ObjectEquals(ro2ded::Box<int32_t>(1), ro2ded::Box<int64_t>(1)));
}

TEST(ManagedObjects, CastsNameBothTypes)
{
    Square* square = ro2ded::New<Square>();
    // As answers null for a class that does not match, where Cast raises; Cast lets null through
    // for any target.
    EXPECT_EQ(square, ro2ded::As<Shape>(square));
    EXPECT_EQ(nullptr, ro2ded::As<String>(square));
    EXPECT_EQ(nullptr, ro2ded::Cast<String>(nullptr));
    try
    {
        ro2ded::Cast<String>(square);
        // Reached only if the cast did not raise; without it the test would pass silently.
        FAIL();
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("Unable to cast object of type 'RuntimeTests.Square' to type 'System.String'.",
                  e.GetException()->get_Message()->ToUtf8());
    }
}

TEST(ManagedObjects, ConstructorExceptionsAreLoggedNotRaised)
{
    // Has to exist before the object is created to catch the message logged during construction.
    LogCapture log;
    Ro2DedObject* obj = nullptr;
    EXPECT_NO_THROW(obj = ro2ded::NewObject(ClassOf<ThrowingConstructor>()));
    EXPECT_NE(nullptr, obj);
    // An ASSERT, because the next line indexes messages[0].
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_NE(std::string::npos, log.messages[0].text.find("System.InvalidOperationException: constructor failed"));
}

TEST(ManagedObjects, ArraysOfAnyElementClass)
{
    EXPECT_EQ(4u, ClassOf<ArrayOf<int32_t>>()->elementSize);
    EXPECT_EQ(8u, ClassOf<ArrayOf<double>>()->elementSize);
    EXPECT_EQ(1u, ClassOf<ArrayOf<bool>>()->elementSize);
    EXPECT_EQ(12u, ClassOf<ArrayOf<Vector3>>()->elementSize);
    // Reference elements take one 8-byte pointer each, whatever they point to. Value types are
    // stored inline, so a Vector3 takes 12 bytes and a Labeled 16.
    EXPECT_EQ(8u, ClassOf<ArrayOf<String*>>()->elementSize);
    EXPECT_EQ(16u, ro2ded::GetElementSize(ClassOf<Labeled>()));
    EXPECT_EQ(ClassOf<Vector3>(), ClassOf<ArrayOf<Vector3>>()->elementClass);
    EXPECT_STREQ("RuntimeTests.Vector3[]", ro2ded::GetClassFullName(ClassOf<ArrayOf<Vector3>>()));
    EXPECT_TRUE(ClassOf<ArrayOf<String*>>()->HasReferences());
    EXPECT_FALSE(ClassOf<ArrayOf<Vector3>>()->HasReferences());
    // Labeled is stored by value, yet its array reports references, unlike the Vector3 one.
    EXPECT_TRUE(ClassOf<ArrayOf<Labeled>>()->HasReferences());

    ArrayOf<Vector3>* vectors = ArrayOf<Vector3>::New(4);
    EXPECT_EQ(4, vectors->get_Length());
    // New elements start zeroed.
    EXPECT_EQ((Vector3{0, 0, 0}), vectors->At(3));
    vectors->At(1) = Vector3{1, 2, 3};
    EXPECT_EQ(vectors->Data() + 1, vectors->GetElementAddress(1));
    EXPECT_EQ(ClassOf<System::IndexOutOfRangeException>(), RaisedClass([&] { vectors->At(4); }));
    EXPECT_EQ(ClassOf<System::IndexOutOfRangeException>(), RaisedClass([&] { vectors->At(-1); }));
    // A negative length raises, while zero gives a valid empty array.
    EXPECT_EQ(ClassOf<System::OverflowException>(), RaisedClass([] { ArrayOf<int32_t>::New(-1); }));
    EXPECT_EQ(0, ArrayOf<int32_t>::New(0)->get_Length());

    // Element values through the untyped interface.
    Ro2DedObject* boxed = vectors->GetValue(1);
    EXPECT_EQ((Vector3{1, 2, 3}), ro2ded::Unbox<Vector3>(boxed));
    ArrayOf<Shape*>* shapes = ArrayOf<Shape*>::New(2);
    shapes->SetValue(ro2ded::New<Square>(), 0);
    // The untyped setter checks the value against the element class: a Square goes into a Shape
    // array, a String does not.
    EXPECT_EQ(ClassOf<System::InvalidCastException>(), RaisedClass([&] { shapes->SetValue(String::New("x"), 1); }));
}

TEST(ManagedObjects, TwoDimensionalArrays)
{
    System::Array2D<int32_t>* grid = System::Array2D<int32_t>::New(3, 4);
    EXPECT_EQ(12, grid->get_Length());
    EXPECT_EQ(2, grid->get_Rank());
    EXPECT_EQ(3, grid->GetLength(0));
    EXPECT_EQ(4, grid->GetLength(1));
    grid->At(2, 3) = 7;
    // Elements are stored row by row: At(2, 3) is 2 * 4 + 3 = 11, the last of the 12.
    EXPECT_EQ(7, grid->Data()[11]);
    EXPECT_EQ(ClassOf<System::IndexOutOfRangeException>(), RaisedClass([&] { grid->At(3, 0); }));
    // Each index is checked against its own dimension. Flattened, (0, 4) would be element 4, which
    // lies inside the data but belongs to row 1.
    EXPECT_EQ(ClassOf<System::IndexOutOfRangeException>(), RaisedClass([&] { grid->At(0, 4); }));
    EXPECT_EQ(ClassOf<System::IndexOutOfRangeException>(), RaisedClass([&] { grid->GetLength(2); }));
    EXPECT_STREQ("System.Int32[,]", ro2ded::GetClassFullName(grid->klass));
    // A copy keeps its own bounds.
    System::Array2D<int32_t>* copy = static_cast<System::Array2D<int32_t>*>(ro2ded::CloneObject(grid));
    EXPECT_EQ(7, copy->At(2, 3));
    // The bounds live behind a pointer, so a plain byte copy of the object would leave both arrays
    // sharing them.
    EXPECT_NE(grid->m_bounds, copy->m_bounds);
    // Each dimension is valid alone, but 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits.
    EXPECT_EQ(ClassOf<System::OverflowException>(),
              RaisedClass([] { System::Array2D<int32_t>::New(1 << 16, 1 << 16); }));
}

TEST(ManagedObjects, ArrayHelpers)
{
    ArrayOf<int32_t>* numbers = ArrayOf<int32_t>::New(5);
    for (int32_t i = 0; i < 5; ++i)
        numbers->At(i) = i;
    System::Array::Copy(numbers, 0, numbers, 1, 4); // overlapping
    // 0 1 2 3 4 becomes 0 0 1 2 3. Copying forward element by element would overwrite sources
    // before reading them and spread the 0 over the whole array.
    EXPECT_EQ(0, numbers->At(0));
    EXPECT_EQ(0, numbers->At(1));
    EXPECT_EQ(3, numbers->At(4));
    System::Array::Reverse(numbers);
    // Reversed to 3 2 1 0 0, so the first 0 is at index 3.
    EXPECT_EQ(3, numbers->At(0));
    EXPECT_EQ(3, System::Array::IndexOf(numbers, 0));
    EXPECT_EQ(-1, System::Array::IndexOf(numbers, 9));
    System::Array::Clear(numbers, 1, 2);
    EXPECT_EQ(0, numbers->At(1));
    // Three elements from index 3 would end at 6, past the length of 5. The next check fails on
    // the element classes instead: int32 is not converted to double.
    EXPECT_EQ(ClassOf<System::ArgumentException>(),
              RaisedClass([&] { System::Array::Copy(numbers, 0, numbers, 3, 3); }));
    EXPECT_EQ(ClassOf<System::ArgumentException>(),
              RaisedClass([&] { System::Array::Copy(numbers, ArrayOf<double>::New(5), 1); }));
    System::Array::Resize(numbers, 7);
    EXPECT_EQ(7, numbers->get_Length());
    // The existing elements carry over into the resized array.
    EXPECT_EQ(3, numbers->At(0));

    // Reference arrays copy into arrays of a base class, checked per element.
    ArrayOf<System::Object*>* objects = ArrayOf<System::Object*>::New(2);
    objects->At(0) = ro2ded::New<Square>();
    objects->At(1) = String::New("x");
    ArrayOf<Shape*>* shapes = ArrayOf<Shape*>::New(2);
    EXPECT_EQ(ClassOf<System::InvalidCastException>(), RaisedClass([&] { System::Array::Copy(objects, shapes, 2); }));
    // With a count of 1 only the Square is copied; the String that made the previous call raise is
    // never reached.
    System::Array::Copy(objects, shapes, 1);
    EXPECT_EQ(objects->At(0), shapes->At(0));
}
} // namespace
} // namespace object_tests
