#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Delegate.h"

// The game's own callback types: Action with one to six arguments and Func
// with zero to six, each a multicast delegate (a chain runs in the order
// it was built; a Func chain returns the last result; an exception stops
// the chain there). Both declared sets share these templates.
namespace GameCallbacks
{
namespace detail
{
// Calls method through its reflection invoker: self is the receiver (null
// for a static method), args the boxed arguments in order.
System::Object* InvokeMethod(const ro2ded::MethodInfo* method, System::Object* self, System::Object** args,
                             int32_t count);
// Refuses a method that cannot serve the form: the parameter count it
// needs, and for an open instance method the class of its receiver.
void CheckForm(const ro2ded::MethodInfo* method, int32_t parameters, System::Object* receiver);

template <typename T> System::Object* BoxArgument(T value)
{
    if constexpr (ro2ded::IsManagedReference<T>)
        return static_cast<System::Object*>(static_cast<Ro2DedObject*>(value));
    else
        return ro2ded::Box(value);
}
template <typename R> R UnboxResult(System::Object* boxed)
{
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (ro2ded::IsManagedReference<R>)
        return static_cast<R>(static_cast<Ro2DedObject*>(boxed));
    else
        return ro2ded::Unbox<R>(boxed);
}
} // namespace detail

// The three call forms a method record can serve beside the ordinary one.
// The delegate keeps the record as its code and the bound object as its
// target, so two delegates of the same form, target and method are equal (a
// chain loses one by removing an equal delegate) and Target answers the
// bound first argument.
template <typename R, typename... A> struct CallForms
{
    static constexpr int32_t kArity = static_cast<int32_t>(sizeof...(A));

    // A static method closed over its first parameter: the target comes first.
    static R ClosedStatic(const ro2ded::MethodPointer& pointer, void* target, A... args)
    {
        System::Object* boxed[] = {static_cast<System::Object*>(static_cast<Ro2DedObject*>(target)),
                                   detail::BoxArgument<A>(args)...};
        return detail::UnboxResult<R>(
            detail::InvokeMethod(pointer.As<const ro2ded::MethodInfo*>(), nullptr, boxed, kArity + 1));
    }
    // An instance method without a target: the first argument is the receiver.
    static R OpenInstance(const ro2ded::MethodPointer& pointer, void*, A... args)
    {
        const ro2ded::MethodInfo* method = pointer.As<const ro2ded::MethodInfo*>();
        System::Object* boxed[] = {detail::BoxArgument<A>(args)...};
        ro2ded::NullCheck(boxed[0]);
        detail::CheckForm(method, kArity - 1, boxed[0]);
        return detail::UnboxResult<R>(detail::InvokeMethod(method, boxed[0], boxed + 1, kArity - 1));
    }
    // An unbound static method declaring one parameter, called without
    // arguments: null stands in for it.
    static R StaticWithNull(const ro2ded::MethodPointer& pointer, void*)
    {
        System::Object* none[] = {nullptr};
        return detail::UnboxResult<R>(detail::InvokeMethod(pointer.As<const ro2ded::MethodInfo*>(), nullptr, none, 1));
    }

    template <typename D, typename Thunk>
    static D* Make(System::Object* target, const ro2ded::MethodInfo* method, Thunk thunk)
    {
        D* delegate = ro2ded::New<D>();
        delegate->m_target = target;
        delegate->m_thunk = reinterpret_cast<void*>(thunk);
        delegate->m_pointer = ro2ded::MethodPointer::From(method);
        delegate->m_method = method;
        return delegate;
    }
};

// A delegate of type D from (target, method record), in the three call
// forms: a static method with a target is closed over its first parameter,
// an instance method without a target takes the first argument as its
// receiver, anything else is the ordinary bound or static call.
template <typename D, typename R, typename... A>
D* MakeCallback(System::Object* target, const ro2ded::MethodInfo* method)
{
    ro2ded::NullCheck(method);
    typedef CallForms<R, A...> Forms;
    constexpr int32_t kArity = Forms::kArity;
    if (method->IsStatic() && target != nullptr)
    {
        detail::CheckForm(method, kArity + 1, nullptr);
        return Forms::template Make<D>(target, method, &Forms::ClosedStatic);
    }
    if constexpr (kArity > 0)
    {
        if (!method->IsStatic() && target == nullptr)
        {
            detail::CheckForm(method, kArity - 1, nullptr);
            return Forms::template Make<D>(nullptr, method, &Forms::OpenInstance);
        }
    }
    if constexpr (kArity == 0)
    {
        if (method->IsStatic() && method->parameterCount == 1)
            return Forms::template Make<D>(nullptr, method, &Forms::StaticWithNull);
    }
    return D::Create(target, method);
}

template <typename... A> struct Action : ro2ded::DelegateType<Action<A...>, void(A...)>
{
    static_assert(sizeof...(A) >= 1 && sizeof...(A) <= 6);
    static Action* New(System::Object* target, const ro2ded::MethodInfo* method)
    {
        return MakeCallback<Action, void, A...>(target, method);
    }
    static void DefineClass(ro2ded::ClassBuilder<Action>& c)
    {
        Action::DefineDelegate(c, "Assembly-CSharp.dll", "", ro2ded::GenericTypeName("Action", sizeof...(A)));
        c.template GenericArguments<A...>();
    }
};

template <typename R, typename... A> struct Func : ro2ded::DelegateType<Func<R, A...>, R(A...)>
{
    static_assert(sizeof...(A) <= 6);
    static Func* New(System::Object* target, const ro2ded::MethodInfo* method)
    {
        return MakeCallback<Func, R, A...>(target, method);
    }
    static void DefineClass(ro2ded::ClassBuilder<Func>& c)
    {
        Func::DefineDelegate(c, "Assembly-CSharp.dll", "", ro2ded::GenericTypeName("Func", sizeof...(A) + 1));
        c.template GenericArguments<A..., R>();
    }
};
} // namespace GameCallbacks
