/*
 * Carries managed exception objects through C++ throw and catch, and builds the common ones for
 * native code. Most Raise helpers create an object and pass it to Raise, which records a stack
 * trace if there is none and throws a ManagedException holding the object by GC handle. Running
 * out of memory takes a separate path: PrepareOutOfMemoryException must have run earlier, because
 * the raise itself throws the object stored then.
 */
#include "platform/ro2ded/ManagedException.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/core/log/LogMessage.h"

#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace ro2ded
{
using namespace System;

ManagedException::ManagedException(Ro2DedObject* exception) : m_Handle(GCHandleNew(exception)) {}

// Each copy makes a handle of its own to the same object, because every destructor frees its
// handle; a shared one would be freed twice.
ManagedException::ManagedException(const ManagedException& other)
    : std::exception(other), m_Handle(GCHandleNew(GCHandleGetTarget(other.m_Handle)))
{
}

ManagedException::~ManagedException()
{
    GCHandleFree(m_Handle);
}

Exception* ManagedException::GetException() const
{
    return static_cast<Exception*>(GCHandleGetTarget(m_Handle));
}

bool ManagedException::Is(const RuntimeClass* klass) const
{
    return IsInstance(GCHandleGetTarget(m_Handle), klass);
}

const char* ManagedException::what() const noexcept
{
    // The text is built on the first call and kept, so the returned pointer stays valid as long as
    // this object does. The function is noexcept, so a failure while building the text must be
    // caught here or the program would terminate.
    if (m_What.empty())
    {
        try
        {
            Exception* exception = GetException();
            m_What = exception != nullptr ? GetClassFullName(exception->klass) : "null";
            if (exception != nullptr && exception->m_message != nullptr)
                m_What += ": " + exception->m_message->ToUtf8();
        }
        catch (...)
        {
            m_What = "managed exception";
        }
    }
    return m_What.c_str();
}

void Raise(Ro2DedObject* exception)
{
    // Raising null becomes a NullReferenceException, so a handler always finds an object.
    if (exception == nullptr)
        exception = New<NullReferenceException>();
    Exception* managed = static_cast<Exception*>(exception);
    // A trace already present is kept: raising the same object again still shows where it was
    // first raised.
    if (managed->m_frames == nullptr && IsInstance(managed, ClassOf<Exception>()))
        managed->CaptureStackTrace(2);
    throw ManagedException(exception);
}

Ro2DedObject* CreateExceptionByName(Image* image, const char* namespaze, const char* name, const char* message)
{
    RuntimeClass* klass = ClassFromName(image, namespaze, name);
    // A class that is missing, abstract or no exception type still yields something to raise: a
    // plain Exception whose text keeps the request. "Game", "LoadError" and "no file" give
    // "Game.LoadError: no file"; a null namespace leaves the leading dot.
    if (klass == nullptr || !IsSubclassOf(klass, ClassOf<Exception>()) || klass->IsAbstract())
    {
        std::string text = std::string(namespaze != nullptr ? namespaze : "") + "." + (name != nullptr ? name : "") +
                           ": " + (message != nullptr ? message : "");
        return New<Exception>(String::New(text.c_str()));
    }
    Ro2DedObject* exception = NewObject(klass);
    // Written straight into the field; a null message leaves it as NewObject made it.
    if (message != nullptr)
        static_cast<Exception*>(exception)->m_message = String::New(message);
    return exception;
}

void RaiseExceptionByName(Image* image, const char* namespaze, const char* name, const char* message)
{
    Raise(CreateExceptionByName(image, namespaze, name, message));
}

namespace
{
// A null message selects the parameterless constructor, so the type's own default applies instead
// of an empty text.
template <typename T> [[noreturn]] void RaiseWithMessage(const char* message)
{
    Raise(message != nullptr ? New<T>(String::New(message)) : New<T>());
}
} // namespace

namespace
{
// Zero means not prepared yet. Once set, the handle is kept and never freed here, so the object
// stays available.
uint32_t gOutOfMemoryHandle = 0;
}

// Must run while memory is still available, since it allocates the exception, its empty trace and
// the handle. Later calls return at once.
void PrepareOutOfMemoryException()
{
    if (gOutOfMemoryHandle != 0)
        return;
    OutOfMemoryException* exception = New<OutOfMemoryException>();
    // An empty trace: raising it records none, which would allocate.
    exception->m_frames = ArrayOf<uint64_t>::New(0);
    gOutOfMemoryHandle = GCHandleNew(exception);
}

// Throws directly instead of through Raise, and every call throws the same prepared object, so
// nothing specific to one failure may be stored in it. Without that object the process ends with
// exit code 1; requestedBytes appears only in that last message.
void RaiseOutOfMemoryException(size_t requestedBytes)
{
    Ro2DedObject* exception = gOutOfMemoryHandle != 0 ? GCHandleGetTarget(gOutOfMemoryHandle) : nullptr;
    if (exception == nullptr)
    {
        PrintConsoleError("RO2DED: out of managed memory (request of %zu bytes)\n", requestedBytes);
        // _Exit does not promise to flush open streams, so the message could be lost without these
        // calls.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    }
    throw ManagedException(exception);
}

void RaiseNullReferenceException(const char* message)
{
    RaiseWithMessage<NullReferenceException>(message);
}

void RaiseArgumentException(const char* message, const char* paramName)
{
    ArgumentException* exception =
        message != nullptr ? New<ArgumentException>(String::New(message)) : New<ArgumentException>();
    exception->m_paramName = String::New(paramName);
    Raise(exception);
}

void RaiseArgumentNullException(const char* paramName)
{
    Raise(New<ArgumentNullException>(String::New(paramName)));
}

void RaiseArgumentOutOfRangeException(const char* paramName, const char* message)
{
    // The single string given to this constructor is the parameter's name; a message, when there
    // is one, replaces whatever the constructor set.
    ArgumentOutOfRangeException* exception = New<ArgumentOutOfRangeException>(String::New(paramName));
    if (message != nullptr)
        exception->m_message = String::New(message);
    Raise(exception);
}

void RaiseIndexOutOfRangeException(const char* message)
{
    RaiseWithMessage<IndexOutOfRangeException>(message);
}

void RaiseInvalidOperationException(const char* message)
{
    RaiseWithMessage<InvalidOperationException>(message);
}

void RaiseInvalidCastException(const RuntimeClass* from, const RuntimeClass* to)
{
    // Casting A.Cat to A.Dog, for example, reads "Unable to cast object of type 'A.Cat' to type
    // 'A.Dog'."
    std::string message = std::string("Unable to cast object of type '") + GetClassFullName(from) + "' to type '" +
                          GetClassFullName(to) + "'.";
    RaiseWithMessage<InvalidCastException>(message.c_str());
}

void RaiseInvalidCastException(const char* message)
{
    RaiseWithMessage<InvalidCastException>(message);
}

void RaiseMissingMethodException(const char* message)
{
    RaiseWithMessage<MissingMethodException>(message);
}

void RaiseNotSupportedException(const char* message)
{
    RaiseWithMessage<NotSupportedException>(message);
}

void RaiseNotImplementedException(const char* message)
{
    RaiseWithMessage<NotImplementedException>(message);
}

void RaiseFormatException(const char* message)
{
    RaiseWithMessage<FormatException>(message);
}

void RaiseOverflowException(const char* message)
{
    RaiseWithMessage<OverflowException>(message);
}

void RaiseArithmeticException(const char* message)
{
    RaiseWithMessage<ArithmeticException>(message);
}

void RaiseKeyNotFoundException(const char* message)
{
    RaiseWithMessage<Collections::Generic::KeyNotFoundException>(message);
}

void RaiseSynchronizationLockException(const char* message)
{
    RaiseWithMessage<Threading::SynchronizationLockException>(message);
}

void RaiseMarshalDirectiveException(const char* message)
{
    RaiseWithMessage<Runtime::InteropServices::MarshalDirectiveException>(message);
}

// Ignores both pointers and always raises, naming the field and record that cannot be converted.
void UnmarshallableRecord::MarshalToNative(const void*, void*) const
{
    const std::string message = std::string("Cannot marshal field '") + field + "' of type '" + record +
                                "': Reference type field marshaling is not supported.";
    RaiseMarshalDirectiveException(message.c_str());
}

void UnmarshallableRecord::MarshalFromNative(const void*, void*) const
{
    // Both directions fail with the same message; the null arguments are never read.
    MarshalToNative(nullptr, nullptr);
}

void RaiseDazazEngineException(const char* message)
{
    RaiseWithMessage<DazazEngine::DazazException>(message);
}

std::string ExceptionToString(Ro2DedObject* exception)
{
    if (exception == nullptr)
        return std::string();
    // ToString is managed code and can raise too. The class name then stands in, so reporting one
    // exception does not raise another managed one from ToString.
    try
    {
        return ToUtf8(static_cast<Object*>(exception)->ToString());
    }
    catch (const ManagedException&)
    {
        return GetClassFullName(exception->klass);
    }
}
} // namespace ro2ded
