#pragma once

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;

// System.Exception and the exceptions the runtime and the engine raise. A
// constructor without message gives the class's standard text.
struct Exception : Object
{
    String* m_message = nullptr;
    Exception* m_innerException = nullptr;
    // Native return addresses recorded on the first raise; made into text on
    // the first request of the stack trace.
    ArrayOf<uint64_t>* m_frames = nullptr;
    String* m_stackTrace = nullptr;
    // The result code a native caller sees for this exception.
    int32_t m_HResult = static_cast<int32_t>(0x80131500u);

    Exception();
    explicit Exception(String* message, Exception* innerException = nullptr);

    static inline ro2ded::VirtualSlot<String*()> get_MessageSlot;
    String* get_Message() { return get_MessageSlot(this); }
    String* get_MessageImpl() { return m_message; }
    Exception* get_InnerException() { return m_innerException; }
    int32_t get_HResult() const { return m_HResult; }
    void set_HResult(int32_t value) { m_HResult = value; }
    String* get_StackTrace();
    // "Type: message", the inner exceptions, then the stack trace.
    String* ToStringImpl();
    void CaptureStackTrace(int skipFrames);

    static void DefineClass(ro2ded::ClassBuilder<Exception>& c);
};

struct SystemException : Exception
{
    SystemException();
    explicit SystemException(String* message, Exception* innerException = nullptr) : Exception(message, innerException)
    {
    }
    static void DefineClass(ro2ded::ClassBuilder<SystemException>& c);
};

struct ArgumentException : SystemException
{
    String* m_paramName = nullptr;

    ArgumentException();
    explicit ArgumentException(String* message, String* paramName = nullptr);
    String* get_ParamName() { return m_paramName; }
    // The message followed by the parameter name line.
    String* get_MessageImpl();
    static void DefineClass(ro2ded::ClassBuilder<ArgumentException>& c);
};

struct ArgumentNullException : ArgumentException
{
    ArgumentNullException();
    explicit ArgumentNullException(String* paramName);
    ArgumentNullException(String* paramName, String* message) : ArgumentException(message, paramName) {}
    static void DefineClass(ro2ded::ClassBuilder<ArgumentNullException>& c);
};

struct ArgumentOutOfRangeException : ArgumentException
{
    ArgumentOutOfRangeException();
    explicit ArgumentOutOfRangeException(String* paramName);
    ArgumentOutOfRangeException(String* paramName, String* message) : ArgumentException(message, paramName) {}
    static void DefineClass(ro2ded::ClassBuilder<ArgumentOutOfRangeException>& c);
};

// The simple exceptions: a standard text and a message constructor.
#define RO2DED_SIMPLE_EXCEPTION(NAME, BASE)                                                                            \
    struct NAME : BASE                                                                                                 \
    {                                                                                                                  \
        NAME();                                                                                                        \
        explicit NAME(String* message, Exception* innerException = nullptr) : BASE(message, innerException) {}         \
        static void DefineClass(ro2ded::ClassBuilder<NAME>& c);                                                        \
    };
RO2DED_SIMPLE_EXCEPTION(NullReferenceException, SystemException)
RO2DED_SIMPLE_EXCEPTION(IndexOutOfRangeException, SystemException)
RO2DED_SIMPLE_EXCEPTION(InvalidOperationException, SystemException)
RO2DED_SIMPLE_EXCEPTION(InvalidCastException, SystemException)
RO2DED_SIMPLE_EXCEPTION(ObjectDisposedException, InvalidOperationException)
RO2DED_SIMPLE_EXCEPTION(NotSupportedException, SystemException)
RO2DED_SIMPLE_EXCEPTION(NotImplementedException, SystemException)
RO2DED_SIMPLE_EXCEPTION(FormatException, SystemException)
RO2DED_SIMPLE_EXCEPTION(ArithmeticException, SystemException)
RO2DED_SIMPLE_EXCEPTION(OverflowException, ArithmeticException)
RO2DED_SIMPLE_EXCEPTION(DivideByZeroException, ArithmeticException)
RO2DED_SIMPLE_EXCEPTION(MemberAccessException, SystemException)
RO2DED_SIMPLE_EXCEPTION(MissingMemberException, MemberAccessException)
RO2DED_SIMPLE_EXCEPTION(MissingMethodException, MissingMemberException)
RO2DED_SIMPLE_EXCEPTION(OutOfMemoryException, SystemException)
#undef RO2DED_SIMPLE_EXCEPTION
} // namespace System

namespace System::Collections::Generic
{
struct KeyNotFoundException : SystemException
{
    KeyNotFoundException();
    explicit KeyNotFoundException(String* message, Exception* innerException = nullptr)
        : SystemException(message, innerException)
    {
    }
    static void DefineClass(ro2ded::ClassBuilder<KeyNotFoundException>& c);
};
} // namespace System::Collections::Generic

namespace System::Reflection
{
// Wraps the exception a reflectively invoked method threw.
struct TargetInvocationException : Exception
{
    TargetInvocationException() : Exception() {}
    explicit TargetInvocationException(Exception* innerException);
    static void DefineClass(ro2ded::ClassBuilder<TargetInvocationException>& c);
};
} // namespace System::Reflection

namespace System::Threading
{
struct SynchronizationLockException : SystemException
{
    SynchronizationLockException();
    explicit SynchronizationLockException(String* message, Exception* innerException = nullptr)
        : SystemException(message, innerException)
    {
    }
    static void DefineClass(ro2ded::ClassBuilder<SynchronizationLockException>& c);
};
} // namespace System::Threading

namespace System::Runtime::InteropServices
{
struct MarshalDirectiveException : SystemException
{
    MarshalDirectiveException();
    explicit MarshalDirectiveException(String* message, Exception* innerException = nullptr)
        : SystemException(message, innerException)
    {
    }
    static void DefineClass(ro2ded::ClassBuilder<MarshalDirectiveException>& c);
};
} // namespace System::Runtime::InteropServices

namespace DazazEngine
{
// The engine's own exception (in the engine assembly, "DazazEngine.dll").
// Native code raises it for engine-state errors from the first start-up on,
// so it is defined beside the runtime's exceptions.
struct DazazException : System::SystemException
{
    // Every constructor reports the result code E_POINTER.
    static constexpr int32_t kResultCode = static_cast<int32_t>(0x80004003u);

    DazazException();
    explicit DazazException(System::String* message, System::Exception* innerException = nullptr)
        : System::SystemException(message, innerException)
    {
        m_HResult = kResultCode;
    }
    static void DefineClass(ro2ded::ClassBuilder<DazazException>& c);
};
} // namespace DazazEngine
