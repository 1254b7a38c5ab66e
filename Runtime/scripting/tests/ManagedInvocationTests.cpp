/*
 * Tests ManagedInvocation from filling in arguments to reading back results, using the Receiver
 * and Point classes. A typical test finds a method by name, adds arguments in parameter order,
 * invokes it, and then checks the result, the exception, or what the method left in static fields
 * or caller variables. Other tests cover copying, argument counts and limits, logging of raised
 * exceptions, and allocations on the collected heap.
 */
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#define GC_THREADS
#include <gc.h>

#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/tests/InvocationTestClasses.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"

namespace
{
using namespace InvocationTests;
using ro2ded::ClassOf;

// The count -1 puts no limit on the number of parameters: All with ten and Tick with none are both
// found this way. A failed lookup marks the test as failed but still returns the null method, so
// the test runs on.
ScriptingMethodPtr ReceiverMethod(const char* name)
{
    ScriptingMethodPtr method = FindScriptingMethodByName(ClassOf<Receiver>(), name, -1);
    EXPECT_FALSE(method.IsNull()) << name;
    return method;
}

std::string Utf8(ScriptingStringPtr string)
{
    core::string text = ScriptingStringToCoreString(string);
    return std::string(text.c_str(), text.size());
}

// Receiver records calls in static fields, which would carry over from one test to the next. SetUp
// clears the call count and the record of All, so the exact counts below hold in whatever order
// the tests run.
class ManagedInvocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Receiver::s_Calls = 0;
        Receiver::s_Received = Received{};
    }
};

TEST_F(ManagedInvocationTest, EveryArgumentKindReachesTheMethod)
{
    // The inputs differ from the zeroed record that SetUp leaves, so an argument that never
    // arrives shows up as a mismatch.
    Point point{3, 4};
    auto* array = System::ArrayOf<int32_t>::New(3);
    Receiver* object = ro2ded::New<Receiver>();

    ManagedInvocation invocation(ReceiverMethod("All"));
    invocation.AddBool(true);
    invocation.AddInt(-123456);
    invocation.AddFloat(2.5f);
    invocation.AddString("h\xC3\xA9llo");
    invocation.AddObject(object);
    invocation.AddStruct(&point);
    invocation.AddArray(reinterpret_cast<ScriptingArrayPtr>(array));
    invocation.AddEnum(static_cast<int32_t>(Mood::Angry));
    invocation.AddInt64(int64_t(1) << 40);
    invocation.AddIntPtr(reinterpret_cast<void*>(0x1234));
    ASSERT_EQ(10, invocation.GetArgumentCount());

    // One expected kind for each Add call above, in the same order. The number 3 is absent because
    // none of these calls produces it.
    const SInt32 expectedKinds[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(expectedKinds[i], invocation.kinds[i]) << i;
        // A value kind must point at the invocation's own slot with the same index, and a
        // reference kind must point elsewhere. Copying relies on this distinction.
        EXPECT_EQ(IsScriptingValueArgumentKind(expectedKinds[i]), invocation.arguments[i] == &invocation.values[i])
            << i;
    }

    ScriptingObjectPtr exception = nullptr;
    EXPECT_EQ(nullptr, invocation.Invoke(&exception));
    EXPECT_EQ(nullptr, exception);
    ASSERT_EQ(1, Receiver::s_Calls);
    const Received& r = Receiver::s_Received;
    EXPECT_TRUE(r.b);
    EXPECT_EQ(-123456, r.i);
    EXPECT_EQ(2.5f, r.f);
    ASSERT_NE(nullptr, r.s);
    EXPECT_EQ("h\xC3\xA9llo", r.s->ToUtf8());
    // This compares addresses: the method must get the very same object, as with the array below,
    // and not a copy.
    EXPECT_EQ(object, r.o);
    EXPECT_EQ(3, r.p.x);
    EXPECT_EQ(4, r.p.y);
    EXPECT_EQ(array, r.a);
    EXPECT_EQ(Mood::Angry, r.e);
    EXPECT_EQ(int64_t(1) << 40, r.l);
    EXPECT_EQ(reinterpret_cast<void*>(0x1234), r.ptr.m_value);
}

TEST_F(ManagedInvocationTest, TypedResults)
{
    struct BoolCase
    {
        SInt32 argument;
        bool expected;
    };
    // Zero is the boundary of IsPositive, and -7 shows that a nonzero argument alone does not give
    // true.
    for (BoolCase c : {BoolCase{5, true}, BoolCase{0, false}, BoolCase{-7, false}})
    {
        ManagedInvocation invocation(ReceiverMethod("IsPositive"));
        invocation.AddInt(c.argument);
        EXPECT_EQ(c.expected, invocation.InvokeBool(nullptr)) << c.argument;
    }

    ManagedInvocation twice(ReceiverMethod("Twice"));
    twice.AddInt(21);
    EXPECT_EQ(42, twice.InvokeInt(nullptr));

    // An enumeration over int comes back as its number.
    ManagedInvocation angry(ReceiverMethod("Angry"));
    EXPECT_EQ(7, angry.InvokeInt(nullptr));

    ManagedInvocation echo(ReceiverMethod("Echo"));
    echo.AddString("\xE2\x82\xAC 5");
    EXPECT_EQ("\xE2\x82\xAC 5", Utf8(echo.InvokeString(nullptr)));

    // A boxed result that is not a boolean does not read as true.
    ManagedInvocation notBool(ReceiverMethod("Twice"));
    // Twice(1) gives a boxed 2, which is nonzero but still must read as false.
    notBool.AddInt(1);
    EXPECT_FALSE(notBool.InvokeBool(nullptr));
}

TEST_F(ManagedInvocationTest, RaisedExceptionReturnsNullAndIsLoggedOnceUnlessTurnedOff)
{
    for (bool logging : {true, false})
    {
        // A fresh capture for each pass keeps the entries of the logging pass out of the count for
        // the silent one.
        LogCapture log;
        ManagedInvocation invocation(ReceiverMethod("Raise"));
        invocation.contextInstanceID = 77;
        invocation.logExceptions = logging ? 1 : 0;
        invocation.AddString("boom");
        // The variable starts with a junk address. The type check below needs a real exception
        // object, so Invoke must have replaced it.
        ScriptingObjectPtr exception = reinterpret_cast<ScriptingObjectPtr>(1);
        EXPECT_EQ(nullptr, invocation.Invoke(&exception));
        ASSERT_NE(nullptr, exception);
        EXPECT_NE(nullptr, ro2ded::As<System::InvalidOperationException>(static_cast<Ro2DedObject*>(exception)));

        int exceptionEntries = 0;
        for (const LogCapture::Message& message : log.messages)
        {
            if (message.type != kLogTypeException)
                continue;
            ++exceptionEntries;
            EXPECT_NE(std::string::npos, message.text.find("boom")) << message.text;
        }
        EXPECT_EQ(logging ? 1 : 0, exceptionEntries);
    }

    // The typed forms answer false and 0, and still hand the exception out.
    LogCapture log;
    ManagedInvocation invocation(ReceiverMethod("Raise"));
    invocation.logExceptions = 0;
    invocation.AddString("again");
    ScriptingObjectPtr exception = nullptr;
    EXPECT_FALSE(invocation.InvokeBool(&exception));
    EXPECT_NE(nullptr, exception);
    // Cleared again so that the next check proves InvokeInt itself stored an exception, not the
    // earlier InvokeBool.
    exception = nullptr;
    EXPECT_EQ(0, invocation.InvokeInt(&exception));
    EXPECT_NE(nullptr, exception);
    // Passing no exception variable is allowed too: the raised exception stays inside the call and
    // the result is null.
    EXPECT_EQ(nullptr, invocation.InvokeString(nullptr));
}

TEST_F(ManagedInvocationTest, CopyPointsValueArgumentsAtItsOwnSlots)
{
    ManagedInvocation original(ReceiverMethod("Twice"));
    original.AddInt(5);
    ManagedInvocation copy(original);
    ASSERT_EQ(1, copy.GetArgumentCount());
    // A plain member by member copy would leave this pointer aimed at the original's slot, and the
    // copy would then depend on the original's lifetime and contents.
    EXPECT_EQ(&copy.values[0], copy.arguments[0]);
    SInt32 nine = 9;
    // Only the copy's slot is overwritten, so the original still computes 5 * 2 = 10 while the
    // copy computes 9 * 2 = 18.
    memcpy(&copy.values[0], &nine, sizeof(nine));
    EXPECT_EQ(10, original.InvokeInt(nullptr));
    EXPECT_EQ(18, copy.InvokeInt(nullptr));

    // Reference arguments are shared; assignment follows the same rule.
    ScriptingArguments arguments;
    arguments.AddString("shared");
    arguments.AddFloat(1.5f);
    ScriptingArguments assigned;
    assigned.AddInt(1);
    assigned.AddInt(2);
    assigned.AddInt(3);
    // The target held three arguments and must end with two, so assignment replaces the list and
    // does not append to it.
    assigned = arguments;
    ASSERT_EQ(2, assigned.GetArgumentCount());
    EXPECT_EQ(arguments.arguments[0], assigned.arguments[0]);
    EXPECT_EQ(&assigned.values[1], assigned.arguments[1]);
    EXPECT_EQ(1.5f, *static_cast<float*>(assigned.arguments[1]));

    // Assigning a record to itself changes nothing.
    ScriptingArguments& self = assigned;
    assigned = self;
    EXPECT_EQ(2, assigned.GetArgumentCount());
    EXPECT_EQ(&assigned.values[1], assigned.arguments[1]);
    EXPECT_EQ(1.5f, *static_cast<float*>(assigned.arguments[1]));
}

TEST_F(ManagedInvocationTest, ArgumentCountAgainstTheMethod)
{
    ManagedInvocation invocation(ReceiverMethod("One"));
    invocation.AddInt(1);
    invocation.AddInt(2);
    // One takes a single parameter but two arguments are present, so the call is skipped. The call
    // count stays at 0 further down.
    EXPECT_EQ(nullptr, invocation.InvokeIfArgumentCountMatches(nullptr));
    // A skipped call must still set the exception variable to null, or a caller would take the old
    // address for a raised exception.
    ScriptingObjectPtr exception = reinterpret_cast<ScriptingObjectPtr>(1);
    EXPECT_EQ(nullptr, invocation.InvokeIfArgumentCountMatches(&exception));
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(0, Receiver::s_Calls);

    // Trimming drops the surplus second argument, so the count goes from 2 to 1 and the same
    // invocation now gets through.
    EXPECT_EQ(1, invocation.TrimArgumentsToMethod());
    EXPECT_EQ(1, invocation.GetArgumentCount());
    invocation.InvokeIfArgumentCountMatches(nullptr);
    EXPECT_EQ(1, Receiver::s_Calls);

    // Fewer arguments than parameters are never trimmed upwards.
    ManagedInvocation tick(ReceiverMethod("Tick"));
    EXPECT_EQ(0, tick.TrimArgumentsToMethod());
    EXPECT_EQ(0, tick.GetArgumentCount());

    // A method that was not found is not called.
    ManagedInvocation missing;
    missing.InitByClassAndName(ClassOf<Receiver>(), "NoSuchMethod");
    EXPECT_TRUE(missing.method.IsNull());
    EXPECT_EQ(nullptr, missing.InvokeIfArgumentCountMatches(nullptr));

    // ClearArguments empties the list; Init clears it as well.
    invocation.AddInt(3);
    invocation.ClearArguments();
    EXPECT_EQ(0, invocation.GetArgumentCount());
    // This argument is added so that Init has something to clear.
    invocation.AddInt(4);
    invocation.Init(ReceiverMethod("Tick"));
    EXPECT_EQ(0, invocation.GetArgumentCount());
    EXPECT_EQ(1, invocation.logExceptions);
    EXPECT_EQ(0, invocation.contextInstanceID);
}

TEST_F(ManagedInvocationTest, OutAndRefParametersWriteTheCallersVariables)
{
    int32_t number = 2;
    System::String* text = System::String::New("hi");
    Point point{1, 2};
    ManagedInvocation invocation(ReceiverMethod("Fill"));
    // The address of the caller's variable is passed, so the method writes straight into it. The
    // Point& parameter gets the same effect from AddStruct with the address of the struct.
    invocation.AddOutPointer(&number);
    invocation.AddOutPointer(&text);
    invocation.AddStruct(&point);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(42, number);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("hi!", text->ToUtf8());
    EXPECT_EQ(3, point.x);
    EXPECT_EQ(6, point.y);

    // A null reference variable is passed as null.
    text = nullptr;
    // The record still holds the same addresses, so this second call sees the new null in text
    // without any argument being added again. It also works on the changed number and point.
    invocation.Invoke(&exception);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("(null)!", text->ToUtf8());
}

TEST_F(ManagedInvocationTest, InstanceAndValueTargets)
{
    Receiver* receiver = ro2ded::New<Receiver>();
    ManagedInvocation add(receiver, ReceiverMethod("Add"));
    add.AddInt(5);
    // Arguments stay in the record after a call, so invoking twice adds 5 twice: 0 + 5 + 5 = 10.
    add.Invoke(nullptr);
    add.Invoke(nullptr);
    EXPECT_EQ(10, receiver->m_Value);

    ManagedInvocation byName;
    // No class is given here: the method is found from the object, which also becomes the target.
    byName.InitByName(receiver, "GetValue");
    EXPECT_EQ(receiver, byName.target);
    EXPECT_EQ(10, byName.InvokeInt(nullptr));

    ManagedInvocation byClass;
    byClass.InitByClassAndName(ClassOf<Receiver>(), "Twice");
    byClass.AddInt(8);
    EXPECT_EQ(nullptr, byClass.target);
    EXPECT_EQ(16, byClass.InvokeInt(nullptr));

    // Methods of value types work on the caller's data in place.
    Point point{2, 5};
    ManagedInvocation scale;
    // The target is the address of a plain struct, not a boxed object. Scaling {2, 5} by 10 must
    // therefore change this variable to {20, 50}, and Sum then reads 70 from it.
    scale.InitValueTarget(&point, FindScriptingMethodByName(ClassOf<Point>(), "Scale", 1));
    scale.AddInt(10);
    scale.Invoke(nullptr);
    EXPECT_EQ(20, point.x);
    EXPECT_EQ(50, point.y);
    ManagedInvocation sum;
    sum.InitValueTarget(&point, FindScriptingMethodByName(ClassOf<Point>(), "Sum", 0));
    EXPECT_EQ(70, sum.InvokeInt(nullptr));
}

// Arguments past the limit are dropped with one error each, and those already stored stay as they
// were.
TEST_F(ManagedInvocationTest, ATwelfthArgumentIsTheLast)
{
    LogCapture log;
    ScriptingArguments arguments;
    // Each slot holds its own index, so the last one, slot 11, holds 11. If the surplus 12
    // overwrote it, the final check would fail.
    for (int i = 0; i < ScriptingArguments::kMaxArguments; ++i)
        arguments.AddInt(i);
    EXPECT_TRUE(log.messages.empty());
    arguments.AddInt(12);
    arguments.AddString("thirteenth");
    EXPECT_EQ(ScriptingArguments::kMaxArguments, arguments.GetArgumentCount());
    EXPECT_EQ(2, log.CountMessages("Too many arguments", kLogTypeError));
    EXPECT_EQ(11, *static_cast<SInt32*>(arguments.arguments[11]));
}
// The engine calls managed methods every frame (the GUI passes with their
// ints): a value for a parameter of its own value type is read by the call
// and leaves nothing on the collected heap, while a value for an object
// parameter gets a box of its own that the method may keep.
TEST_F(ManagedInvocationTest, ValuesForValueParametersLeaveNoGarbage)
{
    Receiver* receiver = ro2ded::New<Receiver>();
    Point point{7, -3};
    struct Case
    {
        const char* name;
        std::function<void(ManagedInvocation&)> fill;
        ScriptingObjectPtr target;
    };
    const Case cases[] = {
        {"One", [](ManagedInvocation& call) { call.AddInt(41); }, nullptr},
        {"Add", [](ManagedInvocation& call) { call.AddInt(2); }, receiver},
        {"Take",
         [&point](ManagedInvocation& call)
         {
             call.AddStruct(&point);
             call.AddFloat(0.25f);
         },
         nullptr},
    };
    for (const Case& c : cases)
    {
        ManagedInvocation call(c.target, ReceiverMethod(c.name));
        c.fill(call);
        // One call is made before measuring, so that anything allocated once on first use is not
        // counted against the loop.
        call.Invoke(nullptr);
        // This total counts bytes ever allocated and does not drop when a collection runs, so even
        // garbage that was already freed would show in the difference.
        const size_t before = GC_get_total_bytes();
        for (int i = 0; i < 100; ++i)
            call.Invoke(nullptr);
        EXPECT_EQ(0u, GC_get_total_bytes() - before) << c.name;
    }
    // Each case makes 1 + 100 calls. One and Take count theirs, 2 * 101 = 202, while Add leaves
    // the counter alone and adds 2 each time, 101 * 2 = 202.
    EXPECT_EQ(202, Receiver::s_Calls);
    EXPECT_EQ(202, receiver->m_Value);
    EXPECT_EQ(7, Receiver::s_Received.p.x);
    EXPECT_EQ(-3, Receiver::s_Received.p.y);
    EXPECT_EQ(0.25f, Receiver::s_Received.f);

    // An int for the object parameter: the method keeps a heap box.
    ManagedInvocation all(ReceiverMethod("All"));
    all.AddBool(false);
    all.AddInt(0);
    all.AddFloat(0.0f);
    all.AddString("");
    // The fifth parameter of All is an object, so this int has to be boxed before the method can
    // receive it.
    all.AddInt(42);
    all.Invoke(nullptr);
    Ro2DedObject* kept = static_cast<Ro2DedObject*>(Receiver::s_Received.o);
    ASSERT_NE(nullptr, kept);
    // GC_base returns the start of the heap block that holds an address. Equality means the box is
    // a collected allocation of its own, not a slot inside the invocation record, so keeping the
    // pointer after the call is valid.
    EXPECT_EQ(kept, GC_base(kept));
    EXPECT_EQ(ClassOf<int32_t>(), kept->klass);
    EXPECT_EQ(42, *static_cast<int32_t*>(ro2ded::ValueData(kept)));
}
} // namespace
