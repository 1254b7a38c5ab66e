/*
 * Gives the invocation tests managed methods whose effects can be checked from outside. Receiver
 * leaves what it was passed in static fields or writes it through references, and
 * StackTraceUtility answers with texts that show which arguments arrived. The DefineClass
 * functions bind names to C++ members, and the tests look methods up by those names. Static fields
 * outlive a call, so a test must reset the ones it relies on.
 */
#include "Runtime/scripting/tests/InvocationTestClasses.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"

namespace InvocationTests
{
using namespace ro2ded::literals;

void Point::DefineClass(ro2ded::ClassBuilder<Point>& c)
{
    c.Name("InvocationTests.dll", "InvocationTests", "Point")
        .Field("x", &Point::x)
        .Field("y", &Point::y)
        .Method("Sum", &Point::Sum)
        .Method("Scale", &Point::Scale);
}

void DefineClass(ro2ded::ClassBuilder<Mood>& c)
{
    c.Name("InvocationTests.dll", "InvocationTests", "Mood").Value("Calm", Mood::Calm).Value("Angry", Mood::Angry);
}

void Receiver::All(bool b, int32_t i, float f, System::String* s, System::Object* o, Point p,
                   System::ArrayOf<int32_t>* a, Mood e, int64_t l, System::IntPtr ptr)
{
    ++s_Calls;
    // The braces fill Received by position, so this list must keep the declaration order of its
    // fields. Strings, objects and arrays are kept as pointers, which lets a test compare
    // identity.
    s_Received = Received{b, i, f, s, o, p, a, e, l, ptr};
}

void Receiver::Fill(int32_t& number, System::String*& text, Point& point)
{
    // Each parameter is changed from its incoming value, so both directions of a reference show: 2
    // becomes 42, "hi" becomes "hi!", and {1, 2} becomes {3, 6}.
    number += 40;
    text = System::String::Concat(text != nullptr ? text : "(null)"_s, "!"_s);
    point.Scale(3);
}

bool Receiver::Raise(System::String* message)
{
    // The text made by ToUtf8 lives until the end of this full expression, so the pointer stays
    // valid during the call.
    ro2ded::RaiseInvalidOperationException(message != nullptr ? message->ToUtf8().c_str() : nullptr);
}

void Receiver::DefineClass(ro2ded::ClassBuilder<Receiver>& c)
{
    c.Name("InvocationTests.dll", "InvocationTests", "Receiver")
        .Field("m_Value", &Receiver::m_Value)
        .Method("All", &Receiver::All)
        .Method("Fill", &Receiver::Fill)
        .Method("IsPositive", &Receiver::IsPositive)
        .Method("Twice", &Receiver::Twice)
        .Method("Angry", &Receiver::Angry)
        .Method("Echo", &Receiver::Echo)
        .Method("Raise", &Receiver::Raise)
        .Method("Tick", &Receiver::Tick)
        .Method("One", &Receiver::One)
        .Method("Take", &Receiver::Take)
        .Method("Callback", &Receiver::Callback)
        .Method("GetValue", &Receiver::GetValue)
        .Method("Add", &Receiver::Add);
}

void StackTraceUtility::ExtractStringFromExceptionInternal(System::Object* exception, System::String*& message,
                                                           System::String*& stackTrace)
{
    // Raising comes before either output is assigned, so the caller's two variables keep their old
    // values.
    if (s_ExceptionStringRaises)
        ro2ded::RaiseArgumentException("no strings today");
    // An object that is not an Exception gives a null here and ends up as "Extracted: ?".
    auto* managed = ro2ded::As<System::Exception>(exception);
    message = System::String::Concat("Extracted: "_s, managed != nullptr ? managed->get_Message() : "?"_s);
    stackTrace = "at InvocationTests.Receiver.Raise()"_s;
}

System::String* StackTraceUtility::PostprocessStacktrace(System::String* stackTrace,
                                                         bool stripEngineInternalInformation)
{
    if (s_PostprocessRaises)
        ro2ded::RaiseInvalidOperationException("cannot postprocess");
    // The prefix makes the flag visible in the result: "at X" comes back as "stripped|at X" for
    // true and "full|at X" for false.
    return System::String::Concat(stripEngineInternalInformation ? "stripped|"_s : "full|"_s, stackTrace);
}

void StackTraceUtility::SetProjectFolder(System::String* folder)
{
    ++s_ProjectFolderCalls;
    s_ProjectFolder = folder;
}

System::String* StackTraceUtility::ExtractStackTrace()
{
    if (s_ExtractRaises)
        ro2ded::RaiseInvalidOperationException("cannot extract");
    return s_Trace != nullptr ? s_Trace : ""_s;
}

void StackTraceUtility::DefineClass(ro2ded::ClassBuilder<StackTraceUtility>& c)
{
    c.Name("DazazEngine.dll", "DazazEngine", "StackTraceUtility")
        .Method("ExtractStringFromExceptionInternal", &StackTraceUtility::ExtractStringFromExceptionInternal)
        .Method("PostprocessStacktrace", &StackTraceUtility::PostprocessStacktrace)
        .Method("SetProjectFolder", &StackTraceUtility::SetProjectFolder)
        .Method("ExtractStackTrace", &StackTraceUtility::ExtractStackTrace);
}
} // namespace InvocationTests
