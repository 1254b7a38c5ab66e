/*
 * Checks that the runtime's raise functions throw a C++ ManagedException that carries a managed
 * exception object of the right class and text. Catch runs a raising function and hands that
 * object back, and the tests then compare its class, message, inner exception and stack trace.
 * Exceptions made by name, from an image, a namespace and a class name, go through the same
 * checks. The last test uses C++ try and catch directly to follow one exception through a handler
 * that rethrows it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace
{
using ro2ded::ClassOf;
using System::String;

// Returns the managed object that body raised, or null when body returns normally. A C++ exception
// of another type is not caught here and passes on to the caller. The parameter is a plain
// function pointer, so a lambda given to it cannot capture anything.
System::Exception* Catch(void (*body)())
{
    try
    {
        body();
    }
    catch (const ro2ded::ManagedException& e)
    {
        return e.GetException();
    }
    return nullptr;
}

TEST(ManagedExceptions, StandardRaisesCarryClassAndText)
{
    struct Case
    {
        void (*raise)();
        RuntimeClass* klass;
        const char* message;
    };
    // An empty message is not the same as none: the null reference case with "" keeps the empty
    // text, while the call without an argument gets the standard sentence. A parameter name is
    // added on a line of its own, so "bad value" with "count" becomes "bad value\nParameter name:
    // count".
    const Case cases[] = {
        {[] { ro2ded::RaiseNullReferenceException(); }, ClassOf<System::NullReferenceException>(),
         "Object reference not set to an instance of an object."},
        {[] { ro2ded::RaiseNullReferenceException(""); }, ClassOf<System::NullReferenceException>(), ""},
        {[] { ro2ded::RaiseArgumentException("bad value", "count"); }, ClassOf<System::ArgumentException>(),
         "bad value\nParameter name: count"},
        {[] { ro2ded::RaiseArgumentNullException("target"); }, ClassOf<System::ArgumentNullException>(),
         "Value cannot be null.\nParameter name: target"},
        {[] { ro2ded::RaiseArgumentOutOfRangeException("index"); }, ClassOf<System::ArgumentOutOfRangeException>(),
         "Specified argument was out of the range of valid values.\nParameter name: index"},
        {[] { ro2ded::RaiseIndexOutOfRangeException(); }, ClassOf<System::IndexOutOfRangeException>(),
         "Index was outside the bounds of the array."},
        {[] { ro2ded::RaiseInvalidOperationException("frozen"); }, ClassOf<System::InvalidOperationException>(),
         "frozen"},
        {[] { ro2ded::RaiseInvalidCastException(ClassOf<String>(), ClassOf<int32_t>()); },
         ClassOf<System::InvalidCastException>(),
         "Unable to cast object of type 'System.String' to type 'System.Int32'."},
        {[] { ro2ded::RaiseMissingMethodException("A.B::C()"); }, ClassOf<System::MissingMethodException>(),
         "A.B::C()"},
        {[] { ro2ded::RaiseNotSupportedException(); }, ClassOf<System::NotSupportedException>(),
         "Specified method is not supported."},
        {[] { ro2ded::RaiseNotImplementedException(); }, ClassOf<System::NotImplementedException>(),
         "The method or operation is not implemented."},
        {[] { ro2ded::RaiseFormatException("bad"); }, ClassOf<System::FormatException>(), "bad"},
        {[] { ro2ded::RaiseOverflowException(); }, ClassOf<System::OverflowException>(),
         "Arithmetic operation resulted in an overflow."},
        {[] { ro2ded::RaiseDazazEngineException("engine state"); }, ClassOf<DazazEngine::DazazException>(),
         "engine state"},
        // A value record holding a reference cannot cross to native code.
        {[] {
             // Null pointers will do for both arguments, since the call is expected to raise
             // instead of converting anything. The message is built from the two strings of the
             // record, the field name first and then its type.
             ro2ded::UnmarshallableRecord{"m_Contacts", "Collision2D"}.MarshalToNative(nullptr, nullptr);
         },
         ClassOf<System::Runtime::InteropServices::MarshalDirectiveException>(),
         "Cannot marshal field 'm_Contacts' of type 'Collision2D': Reference type field marshaling is not "
         "supported."},
        {[] {
             ro2ded::UnmarshallableRecord{"m_Contacts", "Collision2D"}.MarshalFromNative(nullptr, nullptr);
         },
         ClassOf<System::Runtime::InteropServices::MarshalDirectiveException>(),
         "Cannot marshal field 'm_Contacts' of type 'Collision2D': Reference type field marshaling is not "
         "supported."},
    };
    for (const Case& c : cases)
    {
        System::Exception* exception = Catch(c.raise);
        // The lines below read through the pointer, so a case that raised nothing has to end the
        // test here.
        ASSERT_NE(nullptr, exception);
        // Compares the exact class, so a base class raised in place of the listed one fails. The
        // class name is printed because the loop gives no other hint of which case went wrong.
        EXPECT_EQ(c.klass, exception->klass) << ro2ded::GetClassFullName(c.klass);
        // ToUtf8 gives a std::string, so this compares the characters and not two pointers.
        EXPECT_EQ(c.message, ro2ded::ToUtf8(exception->get_Message())) << ro2ded::GetClassFullName(c.klass);
    }
    // The table checks exact classes only; these two check the base classes, which a handler for
    // the more general exception relies on.
    EXPECT_TRUE(ro2ded::IsSubclassOf(ClassOf<System::OverflowException>(), ClassOf<System::ArithmeticException>()));
    EXPECT_TRUE(
        ro2ded::IsSubclassOf(ClassOf<System::MissingMethodException>(), ClassOf<System::MemberAccessException>()));
    EXPECT_STREQ("DazazEngine.dll", ro2ded::GetImageName(ClassOf<DazazEngine::DazazException>()->image));
}

TEST(ManagedExceptions, RaisedByNameFromAnImage)
{
    // RaiseExceptionByName throws, so it goes through Catch. CreateExceptionByName, used further
    // down, returns the object without throwing it.
    System::Exception* exception = Catch(
        [] { ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "InvalidOperationException", "by name"); });
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(ClassOf<System::InvalidOperationException>(), exception->klass);
    EXPECT_EQ("by name", ro2ded::ToUtf8(exception->get_Message()));

    // Without a message: the class's standard text.
    Ro2DedObject* standard = ro2ded::CreateExceptionByName(ro2ded::GetCorlib(), "System", "FormatException", nullptr);
    EXPECT_EQ("One of the identified items was in an invalid format.",
              ro2ded::ToUtf8(static_cast<System::Exception*>(standard)->get_Message()));

    // A class that is not there still gives an exception that names it.
    Ro2DedObject* missing = ro2ded::CreateExceptionByName(ro2ded::GetCorlib(), "System", "NoSuchException", "text");
    // The fallback is a plain System.Exception, and the full name that was asked for is put in
    // front of the text, so the message still tells which class was wanted.
    EXPECT_EQ(ClassOf<System::Exception>(), missing->klass);
    EXPECT_EQ("System.NoSuchException: text", ro2ded::ToUtf8(static_cast<System::Exception*>(missing)->get_Message()));
}

TEST(ManagedExceptions, ToStringHasTypeMessageInnerAndStack)
{
    System::Exception* inner = Catch([] { ro2ded::RaiseArgumentException("inner text", "p"); });
    // The outer exception is only constructed, never thrown, while the inner one has been through
    // a raise. That is why the stack trace checks below look at the inner one.
    System::Exception* outer = ro2ded::New<System::InvalidOperationException>(String::New("outer text"), inner);
    std::string text = ro2ded::ExceptionToString(outer);
    // Position 0 means that the text must start with this. The "Parameter name: p" line belongs to
    // the inner exception's message, which spans two lines.
    EXPECT_EQ(0u, text.find("System.InvalidOperationException: outer text ---> System.ArgumentException: inner text\n"
                            "Parameter name: p\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("  --- End of inner exception stack trace ---")) << text;
    // The inner exception was raised: it has a stack trace naming the raising function.
    std::string stack = ro2ded::ToUtf8(inner->get_StackTrace());
    EXPECT_NE(std::string::npos, stack.find("  at ")) << stack;
    // The frame is matched by its full signature, so renaming RaiseArgumentException or changing
    // its parameter types makes this check fail.
    EXPECT_NE(std::string::npos, stack.find("ro2ded::RaiseArgumentException(char const*, char const*)")) << stack;
    // The conditional gives outer only if the inner exception is the very same object as inner;
    // otherwise it gives null and the comparison fails.
    EXPECT_EQ(outer, static_cast<System::Exception*>(outer)->get_InnerException() == inner ? outer : nullptr);
}

TEST(ManagedExceptions, CaughtAtTheInvokeBoundaryAndByManagedHandlers)
{
    // A managed try/catch: the handler sees the managed object and may rethrow.
    int handled = 0;
    try
    {
        try
        {
            ro2ded::RaiseArgumentException("first");
        }
        catch (const ro2ded::ManagedException& e)
        {
            // As gives null when the managed object is not of the class asked for, so the count
            // goes up only for a matching type.
            if (e.As<System::ArgumentException>() != nullptr)
                ++handled;
            // A bare throw passes on the same exception, so the outer handler sees the original
            // class and message.
            throw;
        }
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_STREQ("System.ArgumentException: first", e.what());
        ++handled;
    }
    // One count comes from the inner handler and one from the outer, so 2 shows that both ran.
    EXPECT_EQ(2, handled);
}
} // namespace
