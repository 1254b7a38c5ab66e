#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "platform/ro2ded/Objects.h"

// Managed exceptions travel as C++ exceptions that carry the managed
// exception object (held through a strong GC handle while in flight: the C++
// exception's own memory is not scanned). Managed code catches them with
//
//     try { ... }
//     catch (const ro2ded::ManagedException& e)
//     {
//         if (auto* argument = e.As<System::ArgumentException>()) ...
//         else throw;
//     }
//
// and every boundary where native code calls managed code catches them
// (RuntimeInvoke and the finalizer pump); they never unwind into engine code.

namespace System
{
struct Exception;
}

namespace ro2ded
{
struct Image;

class ManagedException : public std::exception
{
public:
    explicit ManagedException(Ro2DedObject* exception);
    ManagedException(const ManagedException& other);
    ManagedException& operator=(const ManagedException& other) = delete;
    ~ManagedException() override;

    System::Exception* GetException() const;
    template <typename T> T* As() const { return ro2ded::As<T>(reinterpret_cast<Ro2DedObject*>(GetException())); }
    bool Is(const RuntimeClass* klass) const;
    // "Type: message", for C++ diagnostics.
    const char* what() const noexcept override;

private:
    uint32_t m_Handle;
    mutable std::string m_What;
};

// Throws the exception (recording the native stack on its first raise).
[[noreturn]] void Raise(Ro2DedObject* exception);

// Creates an exception of the named class with a UTF-8 message (null: the
// class's default message). A class that cannot be found gives a
// System.Exception whose message names it.
Ro2DedObject* CreateExceptionByName(Image* image, const char* namespaze, const char* name, const char* message);
[[noreturn]] void RaiseExceptionByName(Image* image, const char* namespaze, const char* name, const char* message);

// The exceptions native code raises. A null message gives the standard text.
[[noreturn]] void RaiseNullReferenceException(const char* message = nullptr);
[[noreturn]] void RaiseArgumentException(const char* message, const char* paramName = nullptr);
[[noreturn]] void RaiseArgumentNullException(const char* paramName);
[[noreturn]] void RaiseArgumentOutOfRangeException(const char* paramName, const char* message = nullptr);
[[noreturn]] void RaiseIndexOutOfRangeException(const char* message = nullptr);
[[noreturn]] void RaiseInvalidOperationException(const char* message = nullptr);
[[noreturn]] void RaiseInvalidCastException(const RuntimeClass* from, const RuntimeClass* to);
[[noreturn]] void RaiseInvalidCastException(const char* message = nullptr);
[[noreturn]] void RaiseMissingMethodException(const char* message = nullptr);
[[noreturn]] void RaiseNotSupportedException(const char* message = nullptr);
[[noreturn]] void RaiseNotImplementedException(const char* message = nullptr);
[[noreturn]] void RaiseFormatException(const char* message = nullptr);
[[noreturn]] void RaiseOverflowException(const char* message = nullptr);
[[noreturn]] void RaiseArithmeticException(const char* message = nullptr);
[[noreturn]] void RaiseKeyNotFoundException(const char* message = nullptr);
[[noreturn]] void RaiseSynchronizationLockException(const char* message = nullptr);
[[noreturn]] void RaiseMarshalDirectiveException(const char* message = nullptr);

// The marshalling entries of a value record that holds a managed reference:
// such a record cannot cross to native code by value, so both directions
// raise MarshalDirectiveException "Cannot marshal field '<field>' of type
// '<record>': Reference type field marshaling is not supported." and the
// clean-up has nothing to free.
struct UnmarshallableRecord
{
    const char* field;
    const char* record;

    [[noreturn]] void MarshalToNative(const void* managed, void* native) const;
    [[noreturn]] void MarshalFromNative(const void* native, void* managed) const;
    void CleanUp(void*) const {}
};
// System.OutOfMemoryException for a managed allocation that failed. Raising
// it allocates no managed memory: the exception object is made once, at
// runtime start (PrepareOutOfMemoryException). Before that, the failure is
// printed and the process ends with status 1.
void PrepareOutOfMemoryException();
[[noreturn]] void RaiseOutOfMemoryException(size_t requestedBytes);

// DazazEngine.DazazException.
[[noreturn]] void RaiseDazazEngineException(const char* message);

// Exception.ToString() as UTF-8: type, message, inner exceptions and stack.
std::string ExceptionToString(Ro2DedObject* exception);
} // namespace ro2ded
