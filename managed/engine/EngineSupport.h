#pragma once

#include <cstdint>

#include "platform/ro2ded/System/AppDomain.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct Type;
namespace Collections
{
struct IEnumerator;
}
} // namespace System

// Managed classes that serve the engine rather than scripts: coroutine
// stepping and calls by name, unhandled-exception reporting, event payload
// ids, and small support types of the engine API.
namespace DazazEngine
{
struct SetupCoroutine : System::Object
{
    // Advances the enumerator and stores the result as one byte (1 or 0).
    static void InvokeMoveNext(System::Collections::IEnumerator* enumerator, System::IntPtr returnValueAddress);
    // Calls the target's instance method of that name, with the argument
    // when it is not null and with none otherwise.
    static System::Object* InvokeMember(System::Object* target, System::String* name, System::Object* argument);

    static void DefineClass(ro2ded::ClassBuilder<SetupCoroutine>& c);
};

struct UnhandledExceptionHandler : System::Object
{
    // The handler added to the domain's event; made once.
    static inline System::UnhandledExceptionEventHandler* s_Handler = nullptr;

    static void RegisterUECatcher();
    static void UnhandledExceptionHandlerOnException(System::Object* sender, System::UnhandledExceptionEventArgs* args);
    // Logs the exception and then each inner one, outermost first.
    static void UnhandledExceptionHandlerLogChain(System::Exception* exception);
    static void NativeUnhandledExceptionHandler(System::String* type, System::String* message,
                                                System::String* stackTrace);

    static void DefineClass(ro2ded::ClassBuilder<UnhandledExceptionHandler>& c);
};

struct DazazEventQueueSystem : System::Object
{
    // A new random id per call, the payload name last.
    static System::String* EventQueueMakePayloadId(System::String* payloadName);
    static System::IntPtr EventQueueGetGlobalEventQueue();

    static void DefineClass(ro2ded::ClassBuilder<DazazEventQueueSystem>& c);
};

// Built exactly like DazazException: the same default message and result
// code.
struct EngineRuntimeException : System::Exception
{
    EngineRuntimeException();
    explicit EngineRuntimeException(System::String* message, System::Exception* innerException = nullptr);

    static void DefineClass(ro2ded::ClassBuilder<EngineRuntimeException>& c);
};

// The immediate-mode layout cache's stack: last in, first out.
struct ObjectStack : System::Collections::Generic::Stack<System::Object*>
{
    static void DefineClass(ro2ded::ClassBuilder<ObjectStack>& c);
};

// Turns serialised method references into callable delegates.
struct DelegateReflection : System::Object
{
    static System::Delegate* DelegateReflectionCreateBound(const ro2ded::MethodInfo* method, System::Type* delegateType,
                                                           System::Object* target);
    static System::Delegate* DelegateReflectionCreateStatic(System::Type* delegateType,
                                                            const ro2ded::MethodInfo* method);
    static const ro2ded::MethodInfo* DelegateReflectionGetMethod(System::Delegate* delegate);

    static void DefineClass(ro2ded::ClassBuilder<DelegateReflection>& c);
};

enum class ReturnTypeRule : int32_t
{
    SameAsArgument = 0,
    SameAsFirstArgument = 1,
};
void DefineClass(ro2ded::ClassBuilder<ReturnTypeRule>& c);

struct ReturnTypeRuleAttribute : System::Attribute
{
    System::String* rule = nullptr;
    explicit ReturnTypeRuleAttribute(ReturnTypeRule value);
    explicit ReturnTypeRuleAttribute(System::String* value) : rule(value) {}
    System::String* ToStringImpl() { return rule; }

    static void DefineClass(ro2ded::ClassBuilder<ReturnTypeRuleAttribute>& c);
};

// A field attribute carrying a float range.
struct FloatRangeAttribute : System::Attribute
{
    float min = 0.0f;
    float max = 0.0f;
    FloatRangeAttribute(float minimum, float maximum) : min(minimum), max(maximum) {}

    static void DefineClass(ro2ded::ClassBuilder<FloatRangeAttribute>& c);
};

// One camera of the device.
struct WebCamDevice
{
    System::String* m_Name;
    int32_t m_Flags;

    // The native form: the name as UTF-8 (null stays null).
    struct Native
    {
        char* name;
        int32_t flags;
    };

    System::String* WebCamDeviceGetName() const { return m_Name; }
    bool WebCamDeviceIsFrontFacing() const { return (m_Flags & 1) == 1; }
    static void WebCamDeviceToNative(const WebCamDevice& managed, Native& native);
    static void WebCamDeviceFromNative(const Native& native, WebCamDevice& managed);
    static void WebCamDeviceNativeCleanup(Native& native);

    static void DefineClass(ro2ded::ClassBuilder<WebCamDevice>& c);
};
} // namespace DazazEngine
