#pragma once

// Managed delegates over script functions: one per (function, delegate type),
// whose body calls the function on the global object.

#include <type_traits>

#include "game/JsRuntime/JsObjectHandle.h"
#include "game/JsRuntime/JsValueIO.h"

namespace js_script_delegates
{
template <typename T> void PushArg(int32_t index, T value)
{
    if constexpr (std::is_pointer_v<T>)
        JsRuntime::PushValueToJs(2, static_cast<System::Object*>(static_cast<Ro2DedObject*>(value)));
    else
        WriteResult<T>(2, value);
    JsNativeApi::PushArgId(index);
}

// Raises when a script function returned what its delegate's result cannot
// be read from (an object or a string where a number is expected): the
// caller sees a failing read instead of a made-up number.
[[noreturn]] void WrongResult(int32_t fault);
// Logs that a script function was called from another thread than the
// script engine's, which does not run it.
void RefuseOffScriptThread();

template <typename R> R ReadResult()
{
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_pointer_v<R> && !std::is_same_v<R, System::String*>)
    {
        System::Object* r = JsRuntime::GetAnyValueArg(2);
        return r ? ro2ded::Cast<std::remove_pointer_t<R>>(r) : nullptr;
    }
    else
    {
        R value = ReadArg<R>(2);
        if (const int32_t fault = JsNativeApi::TakeArgumentFault())
            WrongResult(fault);
        return value;
    }
}

template <typename R, typename... A> R CallScript(JsObjectHandle* handle, A... args)
{
    const int32_t id = handle->jsObjectId;
    const bool offThread = !JsRuntime::OnScriptThread();
    if (offThread)
        RefuseOffScriptThread();
    if (id <= 0 || JsRuntime::IsShuttingDown() || offThread)
    {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    int32_t index = 0;
    (PushArg<A>(index++, args), ...);
    JsNativeApi::InvokeFunction(0, id, static_cast<int32_t>(sizeof...(A)));
    return ReadResult<R>();
}

template <typename D, typename Sig> struct Factory;
template <typename D, typename R, typename... A> struct Factory<D, R(A...)>
{
    static D* Make(JsObjectHandle* handle)
    {
        if (handle == nullptr || handle->jsObjectId == 0)
            return nullptr;
        RuntimeClass* type = ro2ded::ClassOf<D>();
        if (auto* existing = JsRuntime::GetFunctionDelegate(handle->jsObjectId, type))
            return static_cast<D*>(existing);
        D* delegate = D::FromLambda([handle](A... args) -> R { return CallScript<R, A...>(handle, args...); });
        JsRuntime::AddFunctionDelegate(handle->jsObjectId, delegate);
        return delegate;
    }
};

template <typename D> struct SignatureOf;
template <typename Self, typename R, typename... A> R (*SignatureProbe(ro2ded::DelegateType<Self, R(A...)>*))(A...);
} // namespace js_script_delegates

// The delegate of type D over the script function of handle; the same
// function and delegate type give the same delegate.
template <typename D> D* MakeScriptDelegate(JsObjectHandle* handle)
{
    using Pointer = decltype(js_script_delegates::SignatureProbe(static_cast<D*>(nullptr)));
    using Sig = std::remove_pointer_t<Pointer>;
    return js_script_delegates::Factory<D, Sig>::Make(handle);
}

// Reads a delegate parameter: a script function, or a managed delegate of
// exactly D coming back through its mirror.
template <typename D> D* ReadDelegateArg(int32_t mode)
{
    if (JsNativeApi::IsFunction(mode))
    {
        // Looked up here, not through JsNativeApi::GetFunction: the same
        // lookup made by the runtime's resolver (JsRuntime::FunctionHandleFor)
        // left every function handle uncollected, so a tween chain's
        // delegates grew with each tween.
        const int32_t id = JsNativeApi::GetFunctionId(mode);
        auto* handle = ro2ded::As<JsObjectHandle>(JsRuntime::GetObjectById(id));
        if (handle == nullptr)
            handle = ro2ded::New<JsObjectHandle>(id, true);
        return MakeScriptDelegate<D>(handle);
    }
    const int32_t type = JsNativeApi::GetValueType(mode);
    System::Object* obj = JsRuntime::GetObjectArg(mode);
    if (obj == nullptr)
    {
        // A number, a string or a plain object is no handler: the call says
        // so rather than dropping it as none.
        if (!JsValueType::IsNullOrUndefined(type))
            JsNativeApi::NoteArgumentFault(kJsbFaultNotAFunction);
        return nullptr;
    }
    if (JsRuntime::IsScriptOwnObject(obj))
    {
        JsNativeApi::NoteArgumentFault(kJsbFaultNotAFunction);
        return nullptr;
    }
    if (ro2ded::GetObjectClass(obj) != ro2ded::ClassOf<D>())
        ro2ded::RaiseInvalidCastException(ro2ded::GetObjectClass(obj), ro2ded::ClassOf<D>());
    return static_cast<D*>(obj);
}
