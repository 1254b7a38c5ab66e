/*
 * Supplies the native bodies of managed support classes: stepping coroutines, calling methods by
 * name, reporting unhandled exceptions, making event payload ids, creating delegates and
 * converting camera records. The classes work independently, and each publishes its managed names
 * through a DefineClass function. The state kept between calls is the shared handler delegate and
 * one random generator per thread. An unhandled exception goes from the domain event to the engine
 * logger, inner exceptions included, and then to the native handler. A camera record converted to
 * native form owns a heap buffer that the clean-up method must release.
 */
#include "managed/engine/EngineSupport.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
namespace EngineSupportDetail
{
// Bound by the full managed signature text, so the class, method and parameter types in it must
// stay in step with the function type in the template argument.
ro2ded::InternalCall<void(System::String*, System::String*, System::String*)> nativeUnhandledException(
    "DazazEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System.String,System.String,"
    "System.String)");
// The managed System.IntPtr& parameter appears here as void**, through which the native side can
// store the queue's address.
ro2ded::InternalCall<void(void**)>
    globalEventQueue("DazazEngine.DazazEventQueueSystem::INTERNAL_CALL_GetGlobalEventQueue(System.IntPtr&)");

// Bytes 0 to 15 print as two hex digits each, in groups of 4, 2, 2, 2 and 6 bytes. Item 16, the
// payload name, follows the last hyphen.
constexpr const char* kPayloadIdFormat = "{0:X2}{1:X2}{2:X2}{3:X2}-{4:X2}{5:X2}-{6:X2}{7:X2}-{8:X2}{9:X2}-"
                                         "{10:X2}{11:X2}{12:X2}{13:X2}{14:X2}{15:X2}-{16}";

// The first instance method of the class or a parent with that name and
// argument count.
const ro2ded::MethodInfo* FindInstanceMethod(const RuntimeClass* klass, const char* name, int argumentCount)
{
    // Starts at the given class and moves towards the root, so a method declared nearer to that
    // class wins over a parent's method of the same name and count.
    for (const RuntimeClass* k = klass; k != nullptr; k = k->parent)
    {
        for (const ro2ded::MethodInfo* method : k->methods)
        {
            // Parameter types are not compared. Of two overloads with the same count in one class,
            // the one listed first is taken.
            if (!method->IsStatic() && method->parameterCount == argumentCount && std::strcmp(method->name, name) == 0)
                return method;
        }
    }
    return nullptr;
}

void NewGuidBytes(uint8_t (&bytes)[16])
{
    // Made on a thread's first use: the thread's own generator, not one in
    // every thread's static TLS block.
    static thread_local std::unique_ptr<std::mt19937_64> generator;
    // Seeded once per thread; later calls on that thread continue the same sequence.
    if (generator == nullptr)
        generator = std::make_unique<std::mt19937_64>(std::random_device{}());
    // Two 64-bit draws fill the array, the first at offset 0 and the second at offset 8.
    for (int i = 0; i < 16; i += 8)
    {
        const uint64_t r = (*generator)();
        std::memcpy(bytes + i, &r, 8);
    }
    // Replaces the high four bits and keeps the low four random: 0xAB becomes 0x4B. In the
    // byte-array layout of a .NET Guid the third field is little-endian, so its high byte is byte
    // 7 and not byte 6.
    bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40); // version 4
    // Forces the top two bits to binary 10 and keeps the other six: 0xFF becomes 0xBF.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // variant
}
} // namespace EngineSupportDetail

void SetupCoroutine::InvokeMoveNext(System::Collections::IEnumerator* enumerator, System::IntPtr returnValueAddress)
{
    // Checked before MoveNext, so a null address is refused without advancing the enumerator.
    if (returnValueAddress.m_value == nullptr)
        ro2ded::RaiseArgumentException("Return value address cannot be 0.", "returnValueAddress");
    // If MoveNext raises, the store below is not reached and the caller's byte keeps its old
    // value.
    const bool more = ro2ded::NullCheck(enumerator)->MoveNext();
    *static_cast<uint8_t*>(returnValueAddress.m_value) = more ? 1 : 0;
}

System::Object* SetupCoroutine::InvokeMember(System::Object* target, System::String* name, System::Object* argument)
{
    // The class is read from the target further down, so null has to be ruled out first.
    ro2ded::NullCheck(target);
    const std::string methodName = ro2ded::ToUtf8(name);
    // The count takes part in the lookup. A null argument therefore selects a method without
    // parameters, never a one-parameter method called with null.
    const int argumentCount = argument != nullptr ? 1 : 0;
    const ro2ded::MethodInfo* method =
        EngineSupportDetail::FindInstanceMethod(target->klass, methodName.c_str(), argumentCount);
    if (method == nullptr)
        ro2ded::RaiseMissingMethodException(methodName.c_str());
    // The method found by name is only the starting point; this picks the implementation that the
    // target's own class uses for it.
    method = ro2ded::GetVirtualMethod(target->klass, method);
    Ro2DedObject* args[1] = {argument};
    Ro2DedObject* exception = nullptr;
    // The invoked method's exception comes back through the last parameter instead of passing
    // through this call, so it must be tested before the result is used. It is then raised again
    // for the caller.
    Ro2DedObject* result = ro2ded::RuntimeInvoke(method, target, argumentCount > 0 ? args : nullptr, &exception);
    if (exception != nullptr)
        ro2ded::Raise(exception);
    return static_cast<System::Object*>(result);
}

void SetupCoroutine::DefineClass(ro2ded::ClassBuilder<SetupCoroutine>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "SetupCoroutine")
        .Method("InvokeMoveNext", &SetupCoroutine::InvokeMoveNext)
        .Method("InvokeMember", &SetupCoroutine::InvokeMember);
}

void UnhandledExceptionHandler::RegisterUECatcher()
{
    // The delegate is kept in the static, which DefineClass also publishes as the managed field
    // "handler", and later calls reuse it.
    if (s_Handler == nullptr)
        s_Handler = System::UnhandledExceptionEventHandler::Create(&UnhandledExceptionHandlerOnException);
    System::AppDomain::get_CurrentDomain()->add_UnhandledException(s_Handler);
}

void UnhandledExceptionHandler::UnhandledExceptionHandlerOnException(System::Object*,
                                                                     System::UnhandledExceptionEventArgs* args)
{
    // The event hands over a plain object, so the cast may give null when the object is not a
    // System::Exception.
    auto* exception = ro2ded::As<System::Exception>(ro2ded::NullCheck(args)->get_ExceptionObject());
    if (exception == nullptr)
    {
        // There is no type, message or trace to pass on, but the native side is still told;
        // nothing is logged on this path.
        NativeUnhandledExceptionHandler(nullptr, nullptr, nullptr);
        return;
    }
    // Logging comes before the native report. The native handler receives only the outermost
    // exception's details, so the inner ones show up in the log alone.
    UnhandledExceptionHandlerLogChain(exception);
    NativeUnhandledExceptionHandler(System::String::New(ro2ded::GetClassFullName(exception->klass)),
                                    exception->get_Message(), exception->get_StackTrace());
}

void UnhandledExceptionHandler::UnhandledExceptionHandlerLogChain(System::Exception* exception)
{
    // Through the engine logger, so its enabled flag and handler apply.
    for (System::Exception* e = exception; e != nullptr; e = e->get_InnerException())
        Debug::DebugLogException(e);
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System::String* type, System::String* message,
                                                                System::String* stackTrace)
{
    EngineSupportDetail::nativeUnhandledException(type, message, stackTrace);
}

void UnhandledExceptionHandler::DefineClass(ro2ded::ClassBuilder<UnhandledExceptionHandler>& c)
{
    // Some managed names differ from the C++ ones: HandleUnhandledException is the event callback
    // and PrintException is the chain logger. Code that finds these methods by name needs the
    // strings given here.
    c.Name(kEngineAssembly, kEngineNamespace, "UnhandledExceptionHandler")
        .StaticField("handler", &s_Handler, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("RegisterUECatcher", &UnhandledExceptionHandler::RegisterUECatcher)
        .Method("HandleUnhandledException", &UnhandledExceptionHandler::UnhandledExceptionHandlerOnException)
        .Method("PrintException", &UnhandledExceptionHandler::UnhandledExceptionHandlerLogChain)
        .Method("NativeUnhandledExceptionHandler", &UnhandledExceptionHandler::NativeUnhandledExceptionHandler);
}

System::String* DazazEventQueueSystem::EventQueueMakePayloadId(System::String* payloadName)
{
    uint8_t bytes[16];
    EngineSupportDetail::NewGuidBytes(bytes);
    // Sixteen slots for the bytes and one for the payload name. Format takes objects, which is why
    // each byte is boxed.
    auto* args = System::ArrayOf<System::Object*>::New(17);
    for (int i = 0; i < 16; ++i)
        args->Data()[i] = ro2ded::Box(bytes[i]);
    args->Data()[16] = payloadName;
    return System::String::Format(System::String::New(EngineSupportDetail::kPayloadIdFormat), args);
}

System::IntPtr DazazEventQueueSystem::EventQueueGetGlobalEventQueue()
{
    System::IntPtr queue{nullptr};
    // The local starts as null and the native call writes through its address, so null is returned
    // if nothing is written.
    EngineSupportDetail::globalEventQueue(&queue.m_value);
    return queue;
}

void DazazEventQueueSystem::DefineClass(ro2ded::ClassBuilder<DazazEventQueueSystem>& c)
{
    // Managed callers reach EventQueueMakePayloadId under the name GenerateEventIdForPayload.
    c.Name(kEngineAssembly, kEngineNamespace, "DazazEventQueueSystem")
        .Method("GenerateEventIdForPayload", &DazazEventQueueSystem::EventQueueMakePayloadId)
        .Method("GetGlobalEventQueue", &DazazEventQueueSystem::EventQueueGetGlobalEventQueue);
}

EngineRuntimeException::EngineRuntimeException() : System::Exception(System::String::New("DazazException"))
{
    // Assigned after the base constructor has run, so this is the code the finished exception
    // carries.
    m_HResult = DazazException::kResultCode;
}
EngineRuntimeException::EngineRuntimeException(System::String* message, System::Exception* innerException)
    : System::Exception(message, innerException)
{
    m_HResult = DazazException::kResultCode;
}

void EngineRuntimeException::DefineClass(ro2ded::ClassBuilder<EngineRuntimeException>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "EngineRuntimeException")
        .Parent<System::Exception>()
        .Constructor<>()
        .Constructor<System::String*>()
        .Constructor<System::String*, System::Exception*>();
}

void ObjectStack::DefineClass(ro2ded::ClassBuilder<ObjectStack>& c)
{
    // Adds no members of its own; the registration gives the closed generic stack of objects a
    // named, constructible subclass.
    c.Name(kEngineAssembly, kEngineNamespace, "ObjectStack")
        .Parent<System::Collections::Generic::Stack<System::Object*>>()
        .Constructor<>();
}

System::Delegate* DelegateReflection::DelegateReflectionCreateBound(const ro2ded::MethodInfo* method,
                                                                    System::Type* delegateType, System::Object* target)
{
    // The delegate type is checked before its class is read. The target is passed on as given and
    // becomes the object the delegate is bound to.
    return ro2ded::CreateDelegate(System::Type::GetClass(ro2ded::NullCheck(delegateType)), target, method);
}
System::Delegate* DelegateReflection::DelegateReflectionCreateStatic(System::Type* delegateType,
                                                                     const ro2ded::MethodInfo* method)
{
    // A null target marks the delegate as not bound to an object. Note that the parameter order
    // differs from the bound variant: the delegate type comes first here.
    return ro2ded::CreateDelegate(System::Type::GetClass(ro2ded::NullCheck(delegateType)), nullptr, method);
}
const ro2ded::MethodInfo* DelegateReflection::DelegateReflectionGetMethod(System::Delegate* delegate)
{
    return ro2ded::NullCheck(delegate)->GetMethodInfo();
}

void DelegateReflection::DefineClass(ro2ded::ClassBuilder<DelegateReflection>& c)
{
    // Registers the class name only; the three functions above are not published as managed
    // methods here.
    c.Name(kEngineAssembly, kEngineNamespace, "DelegateReflection");
}

void DefineClass(ro2ded::ClassBuilder<ReturnTypeRule>& c)
{
    // An enum cannot have member functions, so its registration is a free function overloaded on
    // the builder type.
    c.Name(kEngineAssembly, kEngineNamespace, "ReturnTypeRule")
        .Value("SameAsArgument", ReturnTypeRule::SameAsArgument)
        .Value("SameAsFirstArgument", ReturnTypeRule::SameAsFirstArgument);
}

// Turns the enum value into text at once, so both constructors leave a string in rule and
// ToStringImpl can return the field as it is.
ReturnTypeRuleAttribute::ReturnTypeRuleAttribute(ReturnTypeRule value)
    : rule(System::String::New(
          ro2ded::FormatEnumValue(ro2ded::ClassOf<ReturnTypeRule>(), static_cast<int64_t>(value)).c_str()))
{
}

void ReturnTypeRuleAttribute::DefineClass(ro2ded::ClassBuilder<ReturnTypeRuleAttribute>& c)
{
    // Both constructors are published, and ToString is replaced through its slot so that it gives
    // the rule text.
    c.Name(kEngineAssembly, kEngineNamespace, "ReturnTypeRuleAttribute")
        .Parent<System::Attribute>()
        .Field("rule", &ReturnTypeRuleAttribute::rule, ro2ded::kFieldPublic)
        .Constructor<ReturnTypeRule>()
        .Constructor<System::String*>()
        .Override(System::Object::ToStringSlot, &ReturnTypeRuleAttribute::ToStringImpl);
}

void FloatRangeAttribute::DefineClass(ro2ded::ClassBuilder<FloatRangeAttribute>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "FloatRangeAttribute")
        .Parent<System::Attribute>()
        .Field("min", &FloatRangeAttribute::min, ro2ded::kFieldPublic)
        .Field("max", &FloatRangeAttribute::max, ro2ded::kFieldPublic)
        .Constructor<float, float>();
}

void WebCamDevice::WebCamDeviceToNative(const WebCamDevice& managed, Native& native)
{
    // Set first so that a null managed name still leaves a defined pointer, which the clean-up can
    // pass to free without effect.
    native.name = nullptr;
    if (managed.m_Name != nullptr)
    {
        const std::string utf8 = managed.m_Name->ToUtf8();
        // Sized in UTF-8 bytes plus one for the terminator, not in characters: a name of the
        // single letter "é" needs 2 + 1 = 3 bytes. The caller owns the buffer until
        // WebCamDeviceNativeCleanup.
        native.name = static_cast<char*>(std::malloc(utf8.size() + 1));
        std::memcpy(native.name, utf8.c_str(), utf8.size() + 1);
    }
    native.flags = managed.m_Flags;
}
void WebCamDevice::WebCamDeviceFromNative(const Native& native, WebCamDevice& managed)
{
    // Reads the native record without releasing it, so the buffer still needs its own clean-up
    // afterwards.
    managed.m_Name = native.name != nullptr ? System::String::New(native.name) : nullptr;
    managed.m_Flags = native.flags;
}
void WebCamDevice::WebCamDeviceNativeCleanup(Native& native)
{
    // Pairs with the malloc in WebCamDeviceToNative. Clearing the pointer makes a second clean-up
    // of the same record harmless.
    std::free(native.name);
    native.name = nullptr;
}

void WebCamDevice::DefineClass(ro2ded::ClassBuilder<WebCamDevice>& c)
{
    // The getters are published under property accessor names. Front-facing is bit 0 of m_Flags,
    // so flags of 3 give true and flags of 2 give false.
    c.Name(kEngineAssembly, kEngineNamespace, "WebCamDevice")
        .Field("m_Name", &WebCamDevice::m_Name, ro2ded::kFieldPrivate)
        .Field("m_Flags", &WebCamDevice::m_Flags, ro2ded::kFieldPrivate)
        .Method("get_name", &WebCamDevice::WebCamDeviceGetName)
        .Method("get_isFrontFacing", &WebCamDevice::WebCamDeviceIsFrontFacing);
}
} // namespace DazazEngine
