/*
 * Exercises the generic collections and the Math and Enum helpers by direct C++ calls and, in
 * places, through the class records that native code and reflection read. RaisedClass runs a
 * lambda and yields the class of the exception it raised, which is compared by pointer and so must
 * match exactly. Where C++ and the managed rules differ, the managed ones are expected: strings
 * compare by content, a NaN equals a NaN, and numbers round halves to even. Within a test, the
 * steps build on one another, so counts and contents carry over from line to line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/HashSet.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/Generic/Queue.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Math.h"
#include "platform/ro2ded/System/Type.h"
#include "platform/ro2ded/tests/TestClasses.h"

namespace
{
using namespace System::Collections::Generic;
using ro2ded::ClassOf;
using System::String;

TEST(Lists, NativeCodeFindsItemsSecondAndTheCountAfterThem)
{
    RuntimeClass* klass = ClassOf<List<float>>();
    // At least three: more fields may follow, but the first three are read by index and must keep
    // their places.
    ASSERT_GE(klass->fields.size(), 3u);
    EXPECT_STREQ("EmptyArray", klass->fields[0]->name);
    EXPECT_STREQ("_items", klass->fields[1]->name);
    // _items starts right after the 16 byte header although EmptyArray is listed before it, so
    // EmptyArray takes no room in the object.
    EXPECT_EQ(16, klass->fields[1]->offset);
    EXPECT_STREQ("_size", klass->fields[2]->name);
    // The items pointer fills bytes 16 to 23, so the size comes at 24.
    EXPECT_EQ(24, klass->fields[2]->offset);
    // The number after the backquote is the count of type parameters.
    EXPECT_STREQ("System.Collections.Generic.List`1[System.Single]", ro2ded::GetClassFullName(klass));

    // A native filler writes the items array and the size directly.
    List<float>* list = ro2ded::New<List<float>>();
    // Exactly as long as the number of items, so the list is full when Add is called below.
    auto* items = System::ArrayOf<float>::New(3);
    items->At(0) = 1;
    items->At(1) = 2;
    items->At(2) = 3;
    *reinterpret_cast<System::ArrayOf<float>**>(reinterpret_cast<char*>(list) + 16) = items;
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + 24) = 3;
    EXPECT_EQ(3, list->get_Count());
    EXPECT_EQ(2.0f, list->get_Item(1));
    // The list learns its capacity from the array that was put in behind its back: 3 of 3 slots
    // are used, so Add doubles the array to 6.
    list->Add(4);
    EXPECT_EQ(4, list->get_Count());
    EXPECT_EQ(6, list->get_Capacity());
}

TEST(Lists, AddInsertRemoveAndBounds)
{
    List<String*>* list = ro2ded::New<List<String*>>();
    for (const char* text : {"b", "d", "a", "c"})
        list->Add(String::New(text));
    list->Insert(0, String::New("z"));
    // The index equals the count of 5, which is allowed and appends. The list is now z b d a c y.
    list->Insert(5, String::New("y"));
    EXPECT_EQ(6, list->get_Count());
    EXPECT_EQ("z", ro2ded::ToUtf8(list->get_Item(0)));
    EXPECT_EQ("y", ro2ded::ToUtf8(list->get_Item(5)));
    // Contains and Remove compare strings by value.
    EXPECT_TRUE(list->Contains(String::New("a")));
    EXPECT_TRUE(list->Remove(String::New("a")));
    EXPECT_FALSE(list->Remove(String::New("a")));
    // With "a" gone the list is z b d c y, so "d" is at 2.
    EXPECT_EQ(2, list->IndexOf(String::New("d")));
    list->RemoveAt(0);
    EXPECT_EQ("b", ro2ded::ToUtf8(list->get_Item(0)));
    // Four items are left, b d c y, so 4 is the first index past the end.
    EXPECT_EQ(ClassOf<System::ArgumentOutOfRangeException>(), RaisedClass([&] { list->get_Item(4); }));
    EXPECT_EQ(ClassOf<System::ArgumentOutOfRangeException>(), RaisedClass([&] { list->get_Item(-1); }));
    // Insert accepts an index up to the count, here 4, so 6 is out of range.
    EXPECT_EQ(ClassOf<System::ArgumentOutOfRangeException>(), RaisedClass([&] { list->Insert(6, nullptr); }));
    // A list appended to itself doubles.
    list->AddRange(list);
    // The source grows while it is being copied, so the number of items to copy has to be fixed at
    // the start; otherwise the copy would chase its own end.
    EXPECT_EQ(8, list->get_Count());
    // The references are copied, not the strings, so both positions hold the same object.
    EXPECT_EQ(list->get_Item(0), list->get_Item(4));
    list->Clear();
    EXPECT_EQ(0, list->get_Count());
    // Clear also nulls the used slots, so the array does not hold on to the removed strings.
    EXPECT_EQ(nullptr, list->_items->At(0));
}

TEST(Lists, SortingAndPredicates)
{
    List<int32_t>* numbers = ro2ded::New<List<int32_t>>();
    for (int32_t value : {5, 3, 9, 1, 7, 3})
        numbers->Add(value);
    // Gives 1 3 3 5 7 9; the duplicate 3 stays.
    numbers->Sort();
    std::string order;
    for (int32_t value : *numbers)
        order += std::to_string(value);
    EXPECT_EQ("133579", order);
    // Sorts downwards. The subtraction is fine for such small numbers but could overflow for ones
    // far apart.
    numbers->Sort(System::Comparison<int32_t>::FromLambda([](int32_t a, int32_t b) { return b - a; }));
    EXPECT_EQ(9, numbers->get_Item(0));
    // Returns how many were removed. Both 3s go, leaving 9 7 5 1.
    EXPECT_EQ(2, numbers->RemoveAll(System::Predicate<int32_t>::FromLambda([](int32_t v) { return v == 3; })));
    EXPECT_EQ(4, numbers->get_Count());
    // The first match in list order, not the smallest: 9 fails the test and 7 passes.
    EXPECT_EQ(7, numbers->Find(System::Predicate<int32_t>::FromLambda([](int32_t v) { return v < 9; })));
    EXPECT_EQ(-1, numbers->FindIndex(System::Predicate<int32_t>::FromLambda([](int32_t v) { return v > 100; })));
    numbers->Reverse();
    EXPECT_EQ(1, numbers->get_Item(0));
    System::ArrayOf<int32_t>* array = numbers->ToArray();
    EXPECT_EQ(4, array->get_Length());

    // A comparison that contradicts itself leaves every element in the list.
    List<int32_t>* many = ro2ded::New<List<int32_t>>();
    for (int32_t i = 0; i < 200; ++i)
        many->Add(i);
    int32_t calls = 0;
    // Ignores its arguments and answers 0, 1, -1 in turn. std::sort has undefined behavior with
    // such an order, so the list's sort must keep within its bounds whatever the comparison says.
    many->Sort(System::Comparison<int32_t>::FromLambda([&calls](int32_t, int32_t) { return (++calls % 3) - 1; }));
    int64_t sum = 0;
    for (int32_t value : *many)
        sum += value;
    // 0 to 199 add up to 19900; a lost or doubled element would nearly always change the sum.
    EXPECT_EQ(199 * 200 / 2, sum);

    // Objects without an order cannot be sorted by default.
    List<RuntimeTests::Shape*>* shapes = ro2ded::New<List<RuntimeTests::Shape*>>();
    // Two elements are needed, because a single one can be sorted without any comparison.
    shapes->Add(ro2ded::New<RuntimeTests::Square>());
    shapes->Add(ro2ded::New<RuntimeTests::Square>());
    EXPECT_EQ(ClassOf<System::InvalidOperationException>(), RaisedClass([&] { shapes->Sort(); }));
}

TEST(Lists, ChangesDuringIterationRaise)
{
    List<int32_t>* list = ro2ded::New<List<int32_t>>();
    list->Add(1);
    list->Add(2);
    // Each pass adds an item, so without the check for changes the loop would never reach the end.
    EXPECT_EQ(ClassOf<System::InvalidOperationException>(), RaisedClass(
                                                                [&]
                                                                {
                                                                    for (int32_t value : *list)
                                                                        list->Add(value);
                                                                }));
    // Changing an element in place through the iterator is allowed.
    for (int32_t& value : *list)
        value *= 10;
    // Writing through the reference changes a value but not the list's structure, so the iteration
    // goes on and 1 becomes 10.
    EXPECT_EQ(10, list->get_Item(0));
}

// Floating-point keys hash by value: +0 and -0 are one key, other values
// their own.
template <typename F> void ExpectFloatingKeys()
{
    Dictionary<F, int32_t>* byValue = ro2ded::New<Dictionary<F, int32_t>>();
    byValue->Add(F(0), 1);
    // Negating zero sets the sign bit, so a hash or comparison of raw bits would take the two
    // zeros for different keys.
    EXPECT_EQ(ClassOf<System::ArgumentException>(), RaisedClass([&] { byValue->Add(-F(0), 2); }));
    EXPECT_EQ(1, byValue->get_Item(-F(0)));
    // Quarters have an exact binary form in float and in double, so the same key can be computed
    // again for the lookups.
    for (int i = 1; i <= 50; ++i)
        byValue->Add(F(i) / F(4), i);
    EXPECT_EQ(51, byValue->get_Count());
    // 1.5 is 6 / 4, which was stored with the value 6.
    EXPECT_EQ(6, byValue->get_Item(F(1.5)));
    // 1.6 is no multiple of a quarter; rounding or truncating keys before hashing could wrongly
    // find a neighbor.
    EXPECT_FALSE(byValue->ContainsKey(F(1.6)));
}

TEST(Dictionaries, FloatingPointKeysHashByValue)
{
    ExpectFloatingKeys<float>();
    ExpectFloatingKeys<double>();
}

// Collections compare floating-point values as Single/Double.Equals does: a
// NaN equals every NaN (whatever its payload), though NaN == NaN is false.
template <typename F> void ExpectNaNFound()
{
    const F nan = std::numeric_limits<F>::quiet_NaN();
    // Negation flips the sign bit, so the two NaNs differ in their bits and comparing bits would
    // not match them either.
    const F otherNaN = -std::numeric_limits<F>::quiet_NaN();
    Dictionary<F, int32_t>* byValue = ro2ded::New<Dictionary<F, int32_t>>();
    byValue->Add(F(1), 1);
    byValue->Add(nan, 2);
    EXPECT_EQ(ClassOf<System::ArgumentException>(), RaisedClass([&] { byValue->Add(otherNaN, 3); }));
    EXPECT_TRUE(byValue->ContainsKey(nan));
    EXPECT_EQ(2, byValue->get_Item(otherNaN));
    const ro2ded::MethodInfo* containsKey = ro2ded::GetClassMethod(byValue->klass, "ContainsKey");
    Ro2DedObject* args[] = {ro2ded::Box<F>(nan)};
    // Calls the invoker directly, with the method, the object and the boxed arguments, so the
    // reflection path has to follow the same NaN rule as the C++ call.
    EXPECT_TRUE(ro2ded::Unbox<bool>(containsKey->invoker(containsKey, byValue, args)));
    Dictionary<int32_t, F>* values = ro2ded::New<Dictionary<int32_t, F>>();
    values->Add(1, nan);
    // Values are compared by the same rule as keys.
    EXPECT_TRUE(values->ContainsValue(otherNaN));
    EXPECT_TRUE(byValue->Remove(nan));
    EXPECT_FALSE(byValue->ContainsKey(nan));

    List<F>* list = ro2ded::New<List<F>>();
    list->Add(F(0));
    list->Add(otherNaN);
    // The list is now 0, NaN, NaN, so the searches below find 1 from the front and 2 from the
    // back.
    list->Add(nan);
    EXPECT_TRUE(list->Contains(nan));
    EXPECT_EQ(1, list->IndexOf(nan));
    EXPECT_EQ(2, list->LastIndexOf(otherNaN));
    EXPECT_TRUE(list->Remove(nan));
    // Remove takes out only the first match, so one NaN stays with the 0.
    EXPECT_EQ(2, list->get_Count());
    auto* array = System::ArrayOf<F>::New(2);
    // Element 0 keeps its initial zero, so the search has to pass an ordinary value first.
    array->At(1) = nan;
    EXPECT_EQ(1, System::Array::IndexOf(array, otherNaN));

    HashSet<F>* set = ro2ded::New<HashSet<F>>();
    EXPECT_TRUE(set->Add(nan));
    EXPECT_FALSE(set->Add(otherNaN));
    EXPECT_TRUE(set->Contains(nan));
    EXPECT_EQ(1, set->get_Count());
}

TEST(Dictionaries, NaNKeysAndElementsAreFound)
{
    ExpectNaNFound<float>();
    ExpectNaNFound<double>();
}

TEST(Dictionaries, AddLookUpRemoveAndIterate)
{
    Dictionary<String*, int32_t>* ages = ro2ded::New<Dictionary<String*, int32_t>>();
    for (int32_t i = 0; i < 100; ++i)
        ages->Add(String::New(("k" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(100, ages->get_Count());
    // Lookups use a newly made string each time, so they succeed only if keys are hashed and
    // compared by content.
    EXPECT_EQ(42, ages->get_Item(String::New("k42")));
    int32_t value = -1;
    EXPECT_TRUE(ages->TryGetValue(String::New("k7"), value));
    EXPECT_EQ(7, value);
    EXPECT_FALSE(ages->TryGetValue(String::New("none"), value));
    // A miss sets the output to the default, 0, and does not leave the earlier 7, so a caller
    // cannot keep a fallback value in it.
    EXPECT_EQ(0, value);
    EXPECT_EQ(ClassOf<System::Collections::Generic::KeyNotFoundException>(),
              RaisedClass([&] { ages->get_Item(String::New("none")); }));
    // Add refuses a key that is present, whereas set_Item below replaces its value.
    EXPECT_EQ(ClassOf<System::ArgumentException>(), RaisedClass([&] { ages->Add(String::New("k1"), 1); }));
    // A null key raises even for a mere question; HashSet, by contrast, accepts null as an
    // element.
    EXPECT_EQ(ClassOf<System::ArgumentNullException>(), RaisedClass([&] { ages->ContainsKey(nullptr); }));
    ages->set_Item(String::New("k1"), 1000);
    EXPECT_EQ(1000, ages->get_Item(String::New("k1")));
    EXPECT_TRUE(ages->ContainsValue(1000));

    // Takes out the even keys. k1 survives with its new value 1000, which the sum below counts on.
    for (int32_t i = 0; i < 100; i += 2)
        EXPECT_TRUE(ages->Remove(String::New(("k" + std::to_string(i)).c_str())));
    EXPECT_FALSE(ages->Remove(String::New("k0")));
    EXPECT_EQ(50, ages->get_Count());
    // Freed entries are reused; iteration sees each live pair once.
    ages->Add(String::New("new"), -1);
    int64_t sum = 0;
    int32_t pairs = 0;
    for (KeyValuePair<String*, int32_t> pair : *ages)
    {
        sum += pair.value;
        ++pairs;
    }
    EXPECT_EQ(51, pairs);
    EXPECT_EQ(2500 - 1 + 999, sum); // odd numbers 1..99, -1, and k1 = 1000 instead of 1
    // Removing counts as a change as much as adding does, so entries to drop have to be gathered
    // first and removed after the loop.
    EXPECT_EQ(ClassOf<System::InvalidOperationException>(), RaisedClass(
                                                                [&]
                                                                {
                                                                    for (KeyValuePair<String*, int32_t> pair : *ages)
                                                                        ages->Remove(pair.key);
                                                                }));
    ages->Clear();
    EXPECT_EQ(0, ages->get_Count());
    EXPECT_FALSE(ages->ContainsKey(String::New("k1")));
    // The entries array holds references: its class says so.
    EXPECT_TRUE(ages->_entries->klass->HasReferences());
}

TEST(Dictionaries, ValueKeysAndReflection)
{
    Dictionary<int32_t, RuntimeTests::Shape*>* shapes = ro2ded::New<Dictionary<int32_t, RuntimeTests::Shape*>>();
    // A negative key has to lead to a valid bucket too, so its hash must not be used as a signed
    // index.
    shapes->Add(-5, ro2ded::New<RuntimeTests::Square>());
    shapes->Add(5, nullptr);
    EXPECT_TRUE(shapes->ContainsKey(-5));
    // Null here means a stored null: a missing key would raise.
    EXPECT_EQ(nullptr, shapes->get_Item(5));
    const ro2ded::MethodInfo* containsKey = ro2ded::GetClassMethod(shapes->klass, "ContainsKey");
    Ro2DedObject* args[] = {ro2ded::Box<int32_t>(-5)};
    EXPECT_TRUE(ro2ded::Unbox<bool>(containsKey->invoker(containsKey, shapes, args)));
    // The C++ type argument is Shape*, but its record is that of Shape, as references are
    // described by the class they point to.
    RuntimeClass* arguments[] = {ClassOf<int32_t>(), ClassOf<RuntimeTests::Shape>()};
    EXPECT_EQ(
        shapes->klass,
        ro2ded::MakeGenericClass(
            ro2ded::ClassFromName(ro2ded::GetCorlib(), "System.Collections.Generic", "Dictionary`2"), arguments, 2));
}

TEST(HashSets, MembershipAndIteration)
{
    HashSet<int32_t>* set = ro2ded::New<HashSet<int32_t>>();
    // i % 25 goes through 0 to 24 twice: the first 25 calls add and return true, the other 25 meet
    // duplicates and return false.
    for (int32_t i = 0; i < 50; ++i)
        EXPECT_EQ(i < 25, set->Add(i % 25));
    EXPECT_EQ(25, set->get_Count());
    EXPECT_FALSE(set->Add(3));
    EXPECT_TRUE(set->Contains(24));
    EXPECT_TRUE(set->Remove(24));
    EXPECT_FALSE(set->Contains(24));
    EXPECT_EQ(24, set->get_Count());
    int32_t seen = 0;
    for (int32_t value : *set)
        seen += value >= 0 ? 1 : 0;
    EXPECT_EQ(24, seen);
    HashSet<String*>* names = ro2ded::New<HashSet<String*>>();
    // Null is an ordinary element that can be in the set once.
    EXPECT_TRUE(names->Add(nullptr));
    EXPECT_FALSE(names->Add(nullptr));
    EXPECT_TRUE(names->Add(String::New("a")));
    EXPECT_FALSE(names->Add(String::New("a")));
    // HashSet is listed in a different assembly from Stack, whose image is checked in the next
    // test; lookups that name an assembly depend on this.
    EXPECT_STREQ("System.Core.dll", ro2ded::GetImageName(names->klass->image));
}

TEST(StacksAndQueues, OrderAndEmptyErrors)
{
    Stack<int32_t>* stack = ro2ded::New<Stack<int32_t>>();
    Queue<int32_t>* queue = ro2ded::New<Queue<int32_t>>();
    for (int32_t i = 1; i <= 10; ++i)
    {
        stack->Push(i);
        queue->Enqueue(i);
    }
    EXPECT_EQ(10, stack->Pop());
    EXPECT_EQ(9, stack->Peek());
    EXPECT_EQ(1, queue->Dequeue());
    EXPECT_EQ(2, queue->Peek());
    // The queue wraps around its buffer and keeps its order when it grows.
    for (int32_t i = 11; i <= 30; ++i)
        queue->Enqueue(i);
    // One item was taken out, so there is a free slot at the front of the buffer when more are
    // added. 9 left plus 20 new makes 29, from 2 to 30.
    System::ArrayOf<int32_t>* inOrder = queue->ToArray();
    ASSERT_EQ(29, inOrder->get_Length());
    for (int32_t i = 0; i < 29; ++i)
        EXPECT_EQ(i + 2, inOrder->At(i));
    // A stack's array starts at the top, the next item to pop, while the queue's starts at the
    // front.
    EXPECT_EQ(9, stack->ToArray()->At(0));
    EXPECT_TRUE(queue->Contains(30));
    EXPECT_FALSE(stack->Contains(10));
    stack->Clear();
    queue->Clear();
    try
    {
        stack->Pop();
        FAIL();
    }
    catch (const ro2ded::ManagedException& e)
    {
        // Checks the text as well as the fact that something was raised.
        EXPECT_EQ("Stack empty.", ro2ded::ToUtf8(e.GetException()->get_Message()));
    }
    try
    {
        queue->Dequeue();
        FAIL();
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("Queue empty.", ro2ded::ToUtf8(e.GetException()->get_Message()));
    }
    EXPECT_STREQ("System.dll", ro2ded::GetImageName(stack->klass->image));
}

TEST(MathFunctions, RoundingAndEdgeCases)
{
    struct Case
    {
        double value;
        double expected;
    };
    // Halves go to the even neighbor: 2.5 gives 2 but 3.5 gives 4. std::round would give 3 for
    // 2.5.
    const Case rounding[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {-0.5, -0.0}};
    for (const Case& c : rounding)
        EXPECT_EQ(c.expected, System::Math::Round(c.value)) << c.value;
    EXPECT_DOUBLE_EQ(1.23, System::Math::Round(1.2345, 2));
    // 16 digits is out of range for the second argument and raises; it is not clamped.
    EXPECT_EQ(ClassOf<System::ArgumentOutOfRangeException>(), RaisedClass([] { System::Math::Round(1.0, 16); }));
    // The smallest int32_t has no positive counterpart. It is written as a subtraction because
    // 2147483648 does not fit in an int.
    EXPECT_EQ(ClassOf<System::OverflowException>(), RaisedClass([] { System::Math::Abs(int32_t(-2147483647 - 1)); }));
    EXPECT_EQ(ClassOf<System::ArithmeticException>(), RaisedClass([] { System::Math::Sign(std::nan("")); }));
    // A NaN wins over a number, whereas std::fmax would return the 1.0.
    EXPECT_TRUE(std::isnan(System::Math::Max(std::nan(""), 1.0)));
    EXPECT_EQ(3, System::Math::Max(3, -4));
    EXPECT_EQ(-1, System::Math::Sign(-0.1));
    // The second argument is the base: 2 to the power of 3 is 8.
    EXPECT_DOUBLE_EQ(3.0, System::Math::Log(8.0, 2.0));
    EXPECT_DOUBLE_EQ(-3.0, System::Math::Floor(-2.5));
    // Truncate goes towards zero, giving -2, where Floor goes down to -3.
    EXPECT_DOUBLE_EQ(-2.0, System::Math::Truncate(-2.5));
    EXPECT_DOUBLE_EQ(System::Math::PI / 4, System::Math::Atan2(1.0, 1.0));
}

TEST(Enums, NamesValuesAndParsing)
{
    System::Type* axis = System::Type::Of<RuntimeTests::Axis>();
    System::Type* layers = System::Type::Of<RuntimeTests::Layers>();
    System::ArrayOf<String*>* names = System::Enum::GetNames(axis);
    ASSERT_EQ(3, names->get_Length());
    EXPECT_EQ("Y", ro2ded::ToUtf8(names->At(1)));
    System::ArrayOf<System::Object*>* values = System::Enum::GetValues(axis);
    EXPECT_EQ(RuntimeTests::Axis::Z, ro2ded::Unbox<RuntimeTests::Axis>(values->At(2)));
    // The third argument makes the match ignore case; without it, "y" does not match Y and the
    // next check raises.
    EXPECT_EQ(RuntimeTests::Axis::Y,
              ro2ded::Unbox<RuntimeTests::Axis>(System::Enum::Parse(axis, String::New("y"), true)));
    EXPECT_EQ(ClassOf<System::ArgumentException>(), RaisedClass([&] { System::Enum::Parse(axis, String::New("y")); }));
    // Names separated by commas are combined as bits, here into 5, which is written as a cast from
    // the number.
    EXPECT_EQ(static_cast<RuntimeTests::Layers>(5),
              ro2ded::Unbox<RuntimeTests::Layers>(System::Enum::Parse(layers, String::New("Ground, Air"))));
    // A text of digits is read as the value itself, so "2" gives Z.
    EXPECT_EQ(RuntimeTests::Axis::Z, ro2ded::Unbox<RuntimeTests::Axis>(System::Enum::Parse(axis, String::New("2"))));
    // A plain boxed int32_t is accepted in place of a boxed Axis; a string, as below, is taken as
    // a name.
    EXPECT_TRUE(System::Enum::IsDefined(axis, ro2ded::Box<int32_t>(1)));
    EXPECT_FALSE(System::Enum::IsDefined(axis, ro2ded::Box<int32_t>(7)));
    EXPECT_TRUE(System::Enum::IsDefined(axis, String::New("X")));
    EXPECT_EQ(System::Type::Of<uint8_t>(), System::Enum::GetUnderlyingType(layers));
    EXPECT_EQ("Water", ro2ded::ToUtf8(System::Enum::GetName(layers, ro2ded::Box(RuntimeTests::Layers::Water))));
    auto* flags = static_cast<System::Enum*>(ro2ded::Box(static_cast<RuntimeTests::Layers>(3)));
    // 3 includes the bits of Water but not all those of Air.
    EXPECT_TRUE(flags->HasFlag(ro2ded::Box(RuntimeTests::Layers::Water)));
    EXPECT_FALSE(flags->HasFlag(ro2ded::Box(RuntimeTests::Layers::Air)));
    EXPECT_EQ(ClassOf<System::ArgumentException>(),
              RaisedClass([&] { System::Enum::GetNames(System::Type::Of<int32_t>()); }));
    // The literal fields carry the constants; "value__" is the instance field.
    EXPECT_STREQ("value__", ClassOf<RuntimeTests::Axis>()->fields[0]->name);
    // It is typed by the enum's underlying type, as the instance field of
    // any other class is.
    ASSERT_NE(nullptr, ClassOf<RuntimeTests::Axis>()->fields[0]->type);
    EXPECT_EQ(ClassOf<int32_t>(), ClassOf<RuntimeTests::Axis>()->fields[0]->type());
    ASSERT_STREQ("value__", ClassOf<RuntimeTests::Layers>()->fields[0]->name);
    // Stops the test before the next line calls type, which would crash if it were null.
    ASSERT_NE(nullptr, ClassOf<RuntimeTests::Layers>()->fields[0]->type);
    EXPECT_EQ(ClassOf<uint8_t>(), ClassOf<RuntimeTests::Layers>()->fields[0]->type());
    // A literal field keeps its value in the record, so reading it needs no object.
    EXPECT_EQ(2, ro2ded::FindField(ClassOf<RuntimeTests::Axis>(), "Z")->constant);
}
} // namespace
