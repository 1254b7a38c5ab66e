/*
 * Builds the managed exception objects, their messages and their printed form. The stack is
 * handled in two steps: CaptureStackTrace records bare return addresses, and get_StackTrace names
 * them on first use and keeps the text, so an exception that is never printed does not pay for
 * naming. ToStringImpl joins class name, message, inner exception and stack into one text. The
 * derived classes mostly supply a default message and register themselves under the managed name
 * and parent; ArgumentException also replaces the message getter to add the parameter's name.
 */
#include "platform/ro2ded/System/Exception.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/StackFrames.h"
#include "platform/ro2ded/System/String.h"

namespace System
{
namespace
{
String* DefaultMessage(const char* text)
{
    return String::New(text);
}

// One recorded frame as "  at name", named from the symbol index: the
// system's own naming (backtrace_symbols) walks a whole symbol table per
// frame, which made each printed exception cost milliseconds.
std::string FormatFrame(const void* address)
{
    // A recorded frame is a return address, which sits just past its
    // function's end when the call was the function's last instruction (a
    // raise): the byte before it names the caller.
    const std::string name = ro2ded::NameCodeAddress(static_cast<const char*>(address) - 1);
    // Code without a known symbol is shown by its recorded address, without the one-byte step back
    // used for the name lookup.
    if (!name.empty())
        return "  at " + name;
    // The longest text, with a 64-bit address in hex, takes 26 bytes including the terminator.
    char text[32];
    std::snprintf(text, sizeof(text), "  at [%p]", address);
    return text;
}
} // namespace

// The text names the class found in klass, so the object's class must already be set when this
// body runs.
Exception::Exception()
{
    std::string text = std::string("Exception of type '") + ro2ded::GetClassFullName(klass) + "' was thrown.";
    m_message = String::New(text.c_str());
}

// The message is stored as given, so a null one stays null and is not replaced by the default text
// above.
Exception::Exception(String* message, Exception* innerException) : m_message(message), m_innerException(innerException)
{
}

// Records the current call stack, innermost frame first, and replaces what was captured before.
// The frame of this function is itself part of what backtrace returns, so skipFrames has to count
// it too; it must not be negative. With 20 frames and a skip of 3, the array holds 17 entries and
// starts with frames[3].
void Exception::CaptureStackTrace(int skipFrames)
{
    // On a deeper stack the outermost callers are the ones left out.
    constexpr int kMaxFrames = 48;
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    // Limiting the skip to count keeps the array length from going below zero: 5 frames with a
    // skip of 8 record an empty trace.
    int skip = skipFrames < count ? skipFrames : count;
    ArrayOf<uint64_t>* recorded = ArrayOf<uint64_t>::New(count - skip);
    for (int i = skip; i < count; ++i)
        recorded->Data()[i - skip] = reinterpret_cast<uint64_t>(frames[i]);
    m_frames = recorded;
    // Drops text made from earlier frames; otherwise get_StackTrace would go on returning the old
    // trace.
    m_stackTrace = nullptr;
}

String* Exception::get_StackTrace()
{
    // Covers two cases: the text has already been made, or nothing was ever captured, in which
    // case the result is null and callers must allow for it.
    if (m_stackTrace != nullptr || m_frames == nullptr)
        return m_stackTrace;
    int count = m_frames->get_Length();
    void* frames[64] = {};
    // Keeps the copy inside the local array. CaptureStackTrace records at most 48 frames, so its
    // traces are not shortened here.
    if (count > 64)
        count = 64;
    for (int i = 0; i < count; ++i)
        frames[i] = reinterpret_cast<void*>(m_frames->Data()[i]);
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        if (i != 0)
            text += "\n";
        text += FormatFrame(frames[i]);
    }
    // Kept until the next capture, so the symbol lookups run once per captured stack. An empty
    // capture is kept as an empty string.
    m_stackTrace = String::New(text.c_str());
    return m_stackTrace;
}

// Gives "Class: message", then " ---> " and the inner exception's full text, then this exception's
// own stack. An empty message or stack is left out together with its separator.
String* Exception::ToStringImpl()
{
    std::string text = ro2ded::GetClassFullName(klass);
    // Asks the getter rather than reading m_message, so that a class with its own message getter,
    // such as ArgumentException, prints its complete message.
    String* message = get_Message();
    if (!String::IsNullOrEmpty(message))
        text += ": " + message->ToUtf8();
    if (m_innerException != nullptr)
    {
        // The inner text is made by its own ToString, so a chain of exceptions nests to any depth.
        // Each inner stack comes before the marker line, which separates it from the stack of the
        // outer exception.
        text += " ---> " + ro2ded::ToUtf8(m_innerException->ToString());
        text += "\n  --- End of inner exception stack trace ---";
    }
    String* stackTrace = get_StackTrace();
    if (!String::IsNullOrEmpty(stackTrace))
        text += "\n" + stackTrace->ToUtf8();
    return String::New(text.c_str());
}

void Exception::DefineClass(ro2ded::ClassBuilder<Exception>& c)
{
    // get_Message is declared as a virtual slot here so that derived classes can override it by
    // that slot; ToString instead fills the slot it inherits from Object.
    c.Name("mscorlib.dll", "System", "Exception")
        .Serializable()
        .Field("_message", &Exception::m_message, ro2ded::kFieldPrivate)
        .Field("_innerException", &Exception::m_innerException, ro2ded::kFieldPrivate)
        .Field("_stackTraceString", &Exception::m_stackTrace, ro2ded::kFieldPrivate)
        .Field("_HResult", &Exception::m_HResult, ro2ded::kFieldPrivate)
        .Constructor<String*>()
        .Constructor<String*, Exception*>()
        .Virtual("get_Message", get_MessageSlot, &Exception::get_MessageImpl)
        .Method("get_InnerException", &Exception::get_InnerException)
        .Method("get_StackTrace", &Exception::get_StackTrace)
        .Method("get_HResult", &Exception::get_HResult)
        .Method("set_HResult", &Exception::set_HResult)
        .Override(Object::ToStringSlot, &Exception::ToStringImpl);
}

SystemException::SystemException() : Exception(DefaultMessage("System error.")) {}

void SystemException::DefineClass(ro2ded::ClassBuilder<SystemException>& c)
{
    c.Name("mscorlib.dll", "System", "SystemException").Parent<Exception>().Constructor<String*>();
}

ArgumentException::ArgumentException()
    : SystemException(DefaultMessage("Value does not fall within the expected range."))
{
}

// The message comes first and the parameter name second. The derived null and range exceptions
// differ: their single string is the parameter name.
ArgumentException::ArgumentException(String* message, String* paramName)
    : SystemException(message), m_paramName(paramName)
{
}

// Adds the parameter name each time the message is read and leaves m_message as it was, so the
// name cannot be added twice. The default null message with the name "value" reads "Value cannot
// be null.", a line break, then "Parameter name: value". Without a name the stored string itself
// is returned.
String* ArgumentException::get_MessageImpl()
{
    if (String::IsNullOrEmpty(m_paramName))
        return m_message;
    std::string text = ro2ded::ToUtf8(m_message) + "\nParameter name: " + m_paramName->ToUtf8();
    return String::New(text.c_str());
}

void ArgumentException::DefineClass(ro2ded::ClassBuilder<ArgumentException>& c)
{
    // The override must name the slot declared by Exception; a plain method of the same name would
    // leave callers of the virtual getter with the bare message.
    c.Name("mscorlib.dll", "System", "ArgumentException")
        .Parent<SystemException>()
        .Field("param_name", &ArgumentException::m_paramName, ro2ded::kFieldPrivate)
        .Constructor<String*>()
        .Constructor<String*, String*>()
        .Method("get_ParamName", &ArgumentException::get_ParamName)
        .Override(Exception::get_MessageSlot, &ArgumentException::get_MessageImpl);
}

ArgumentNullException::ArgumentNullException() : ArgumentException(DefaultMessage("Value cannot be null.")) {}

// The string given is the parameter's name, not a message; the message is always the default text.
ArgumentNullException::ArgumentNullException(String* paramName)
    : ArgumentException(DefaultMessage("Value cannot be null."), paramName)
{
}

void ArgumentNullException::DefineClass(ro2ded::ClassBuilder<ArgumentNullException>& c)
{
    c.Name("mscorlib.dll", "System", "ArgumentNullException")
        .Parent<ArgumentException>()
        .Constructor<String*>()
        .Constructor<String*, String*>();
}

ArgumentOutOfRangeException::ArgumentOutOfRangeException()
    : ArgumentException(DefaultMessage("Specified argument was out of the range of valid values."))
{
}

// As with ArgumentNullException, a lone string names the parameter: "index" ends up on the
// "Parameter name: " line.
ArgumentOutOfRangeException::ArgumentOutOfRangeException(String* paramName)
    : ArgumentException(DefaultMessage("Specified argument was out of the range of valid values."), paramName)
{
}

void ArgumentOutOfRangeException::DefineClass(ro2ded::ClassBuilder<ArgumentOutOfRangeException>& c)
{
    c.Name("mscorlib.dll", "System", "ArgumentOutOfRangeException")
        .Parent<ArgumentException>()
        .Constructor<String*>()
        .Constructor<String*, String*>();
}

// Defines the default constructor and the registration of an exception that differs from its base
// only in its text. BASE serves both the constructor and the registered parent, and #NAME turns
// the C++ name into the managed one, so a class renamed in C++ is also renamed for managed code.
// The class itself must already be declared with the same base.
#define RO2DED_SIMPLE_EXCEPTION_BODY(NAME, BASE, NAMESPACE, TEXT)                                                      \
    NAME::NAME() : BASE(DefaultMessage(TEXT)) {}                                                                       \
    void NAME::DefineClass(ro2ded::ClassBuilder<NAME>& c)                                                              \
    {                                                                                                                  \
        c.Name("mscorlib.dll", NAMESPACE, #NAME).Parent<BASE>().Constructor<String*>();                                \
    }
// The second argument sets which handlers apply: one for ArithmeticException also takes
// OverflowException and DivideByZeroException, and one for InvalidOperationException also takes
// ObjectDisposedException. MissingMethodException sits deepest, below MissingMemberException and
// MemberAccessException.
RO2DED_SIMPLE_EXCEPTION_BODY(NullReferenceException, SystemException, "System",
                             "Object reference not set to an instance of an object.")
RO2DED_SIMPLE_EXCEPTION_BODY(IndexOutOfRangeException, SystemException, "System",
                             "Index was outside the bounds of the array.")
RO2DED_SIMPLE_EXCEPTION_BODY(InvalidOperationException, SystemException, "System",
                             "Operation is not valid due to the current state of the object.")
RO2DED_SIMPLE_EXCEPTION_BODY(InvalidCastException, SystemException, "System", "Specified cast is not valid.")
RO2DED_SIMPLE_EXCEPTION_BODY(ObjectDisposedException, InvalidOperationException, "System",
                             "Cannot access a disposed object.")
RO2DED_SIMPLE_EXCEPTION_BODY(NotSupportedException, SystemException, "System", "Specified method is not supported.")
RO2DED_SIMPLE_EXCEPTION_BODY(NotImplementedException, SystemException, "System",
                             "The method or operation is not implemented.")
RO2DED_SIMPLE_EXCEPTION_BODY(FormatException, SystemException, "System",
                             "One of the identified items was in an invalid format.")
RO2DED_SIMPLE_EXCEPTION_BODY(ArithmeticException, SystemException, "System",
                             "Overflow or underflow in the arithmetic operation.")
RO2DED_SIMPLE_EXCEPTION_BODY(OverflowException, ArithmeticException, "System",
                             "Arithmetic operation resulted in an overflow.")
RO2DED_SIMPLE_EXCEPTION_BODY(DivideByZeroException, ArithmeticException, "System", "Attempted to divide by zero.")
RO2DED_SIMPLE_EXCEPTION_BODY(MemberAccessException, SystemException, "System", "Cannot access member.")
RO2DED_SIMPLE_EXCEPTION_BODY(MissingMemberException, MemberAccessException, "System",
                             "Attempted to access a missing member.")
RO2DED_SIMPLE_EXCEPTION_BODY(MissingMethodException, MissingMemberException, "System",
                             "Attempted to access a missing method.")
RO2DED_SIMPLE_EXCEPTION_BODY(OutOfMemoryException, SystemException, "System",
                             "Insufficient memory to continue the execution of the program.")
#undef RO2DED_SIMPLE_EXCEPTION_BODY

namespace Collections::Generic
{
KeyNotFoundException::KeyNotFoundException()
    : SystemException(DefaultMessage("The given key was not present in the dictionary."))
{
}

void KeyNotFoundException::DefineClass(ro2ded::ClassBuilder<KeyNotFoundException>& c)
{
    // The namespace is given in its dotted managed form, since the C++ nesting is not carried over
    // by the builder call.
    c.Name("mscorlib.dll", "System.Collections.Generic", "KeyNotFoundException")
        .Parent<SystemException>()
        .Constructor<String*>();
}
} // namespace Collections::Generic

namespace Reflection
{
// The message only says that the called target failed; the real cause is the inner exception,
// which ToString prints after " ---> ".
TargetInvocationException::TargetInvocationException(Exception* innerException)
    : Exception(DefaultMessage("Exception has been thrown by the target of an invocation."), innerException)
{
}

void TargetInvocationException::DefineClass(ro2ded::ClassBuilder<TargetInvocationException>& c)
{
    // The parent is Exception itself, so a handler for SystemException does not take this one.
    c.Name("mscorlib.dll", "System.Reflection", "TargetInvocationException")
        .Parent<Exception>()
        .Constructor<Exception*>();
}
} // namespace Reflection

namespace Threading
{
SynchronizationLockException::SynchronizationLockException()
    : SystemException(DefaultMessage("Object synchronization method was called from an unsynchronized block of code."))
{
}

void SynchronizationLockException::DefineClass(ro2ded::ClassBuilder<SynchronizationLockException>& c)
{
    // Registered under System.Threading, apart from the System exceptions above, but with the same
    // SystemException parent.
    c.Name("mscorlib.dll", "System.Threading", "SynchronizationLockException")
        .Parent<SystemException>()
        .Constructor<String*>();
}
} // namespace Threading

namespace Runtime::InteropServices
{
MarshalDirectiveException::MarshalDirectiveException()
    : SystemException(DefaultMessage("Marshaling directives are invalid."))
{
}

void MarshalDirectiveException::DefineClass(ro2ded::ClassBuilder<MarshalDirectiveException>& c)
{
    c.Name("mscorlib.dll", "System.Runtime.InteropServices", "MarshalDirectiveException")
        .Parent<SystemException>()
        .Constructor<String*>();
}
} // namespace Runtime::InteropServices
} // namespace System

namespace DazazEngine
{
DazazException::DazazException() : System::SystemException(System::String::New("DazazException"))
{
    // Set in the body because m_HResult belongs to the Exception base and cannot appear in this
    // class's initializer list. It replaces whatever the base constructors left there.
    m_HResult = kResultCode;
}

void DazazException::DefineClass(ro2ded::ClassBuilder<DazazException>& c)
{
    // Unlike the classes above, this one is registered in DazazEngine.dll. The last constructor
    // takes an inner exception, so a cause can be wrapped and printed with it.
    c.Name("DazazEngine.dll", "DazazEngine", "DazazException")
        .Parent<System::SystemException>()
        .Constructor<>()
        .Constructor<System::String*>()
        .Constructor<System::String*, System::Exception*>();
}
} // namespace DazazEngine
