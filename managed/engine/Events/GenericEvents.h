/*
 * Builds typed events for one to four arguments on top of the untyped event base. DazazEventOf
 * boxes the values into an argument array and hands it to the base; EventCallOf receives such an
 * array, checks its length and element types, converts the elements back and calls its delegate.
 * CachedArgumentCall follows the same path but substitutes an array of its own. Boxing, checking
 * and method lookup all take their classes from ArgumentClass, so they agree on what each argument
 * type is.
 */
#pragma once

#include <atomic>
#include <string>
#include <utility>

#include "managed/engine/Events/DazazEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

// The engine event family for one to four argument types: the delegates
// (EventAction`N), the runtime calls (EventCall`N), the events
// (DazazEvent`N) and the call with one stored argument (CachedArgumentCall).
// Reference-type arguments share the System.Object instance.
namespace DazazEngine::Events
{
namespace GenericEventDetail
{
template <typename T> RuntimeClass* ArgumentClass()
{
    return ro2ded::ClassOf<typename ro2ded::TypeOf<T>::Class>();
}

// The argument check: null passes, anything else must be a T.
template <typename T> void CheckArgumentType(System::Object* argument, int index)
{
    if (argument == nullptr || ro2ded::IsInstance(argument, ArgumentClass<T>()))
        return;
    // Reading the class from the object header is possible here because null has already returned
    // above.
    RuntimeClass* actual = reinterpret_cast<Ro2DedObject*>(argument)->klass;
    const std::string text = "Passed argument 'args[" + std::to_string(index) +
                             "]' is of the wrong type. Type:" + actual->fullName +
                             " Expected:" + ArgumentClass<T>()->fullName;
    ro2ded::RaiseArgumentException(text.c_str());
}

template <typename T> T ConvertArgument(System::Object* argument)
{
    // Only the branch that fits T is compiled, so a reference type never instantiates Unbox and a
    // value type never instantiates the class cast.
    if constexpr (ro2ded::IsManagedReference<T>)
        return static_cast<T>(ro2ded::CastClass(argument, ArgumentClass<T>()));
    else
        return ro2ded::Unbox<T>(argument);
}

// The inverse of ConvertArgument. A reference goes into the array as it is, while a value such as
// the int32_t 5 is wrapped in an object of its argument class.
template <typename T> System::Object* BoxValue(T value)
{
    if constexpr (ro2ded::IsManagedReference<T>)
        return static_cast<System::Object*>(static_cast<Ro2DedObject*>(value));
    else
        return ro2ded::Box(ArgumentClass<T>(), &value);
}

// Indexed by the number of type arguments, so it ends at 4. A wider event family needs another
// entry here first, or the lookup runs past the end.
inline const char* const kArityNames[] = {"0", "1", "2", "3", "4"};

// Reference-type arguments share one instance: a method taking any
// reference types is called through the instance for System.Object, whose
// call shape is the same. Value-type instances need the exact signature.
System::Delegate* CreateEventDelegate(RuntimeClass* delegateClass, System::Object* target,
                                      const ro2ded::MethodInfo* method, bool referencesOnly);
} // namespace GenericEventDetail

template <typename... T> struct EventActionOf : ro2ded::DelegateType<EventActionOf<T...>, void(T...)>
{
    static void DefineClass(ro2ded::ClassBuilder<EventActionOf>& c)
    {
        // Two argument types give "EventAction`2". Being static, the string is built once for each
        // closed type and its characters stay valid after this function returns.
        static const std::string name = std::string("EventAction`") + GenericEventDetail::kArityNames[sizeof...(T)];
        EventActionOf::DefineDelegate(c, "DazazEngine.dll", "DazazEngine.Events", name.c_str());
        c.template GenericArguments<T...>();
    }
};

template <typename... T> struct EventCallOf : EventCallBase
{
    typedef EventActionOf<T...> Action;
    Action* m_Delegate = nullptr;

    EventCallOf() = default;
    EventCallOf(System::Object* target, System::IntPtr method)
    {
        CheckTargetAndMethod(target, method);
        // True only when every argument is a reference type: String and Object give true, String
        // and int32_t give false. One value type is enough to require the exact signature.
        constexpr bool kReferencesOnly = (ro2ded::IsManagedReference<T> && ...);
        auto* created = reinterpret_cast<Ro2DedObject*>(GenericEventDetail::CreateEventDelegate(
            ro2ded::ClassOf<Action>(), target, MethodOf(method), kReferencesOnly));
        AddDelegate(ro2ded::Cast<Action>(created));
    }
    explicit EventCallOf(Action* action) { AddDelegate(action); }

    // Combined with a compare-and-exchange: another thread's change makes
    // the loop read again.
    void AddDelegate(Action* action) { Exchange(action, true); }
    void RemoveDelegate(Action* action) { Exchange(action, false); }

    // Arguments are checked before the target, so a wrong array raises an exception even when the
    // target object has been destroyed and the call would otherwise be skipped silently.
    void InvokeImpl(ArgumentArray* args)
    {
        ro2ded::NullCheck(args);
        // The length must match exactly: a two-argument call given one element raises with
        // "Expected size is 2". CheckAll and CallWith index the array without a length test of
        // their own and depend on this one.
        if (args->get_Length() != static_cast<int32_t>(sizeof...(T)))
        {
            const std::string text =
                "Passed argument 'args' is invalid size. Expected size is " + std::to_string(sizeof...(T));
            ro2ded::RaiseArgumentException(text.c_str());
        }
        // All elements are checked before any is converted, so the delegate never runs with only
        // part of its arguments verified. The check goes from left to right, and the lowest wrong
        // index is the one reported.
        CheckAll(args, std::index_sequence_for<T...>());
        if (!AllowInvoke(m_Delegate))
            return;
        ro2ded::NullCheck(m_Delegate);
        CallWith(args, std::index_sequence_for<T...>());
    }

    bool FindImpl(System::Object* target, System::IntPtr method) { return DelegateMatches(m_Delegate, target, method); }

    static void DefineClass(ro2ded::ClassBuilder<EventCallOf>& c)
    {
        static const std::string name = std::string("EventCall`") + GenericEventDetail::kArityNames[sizeof...(T)];
        c.Name("DazazEngine.dll", "DazazEngine.Events", name.c_str())
            .template GenericArguments<T...>()
            .template Parent<EventCallBase>()
            .Field("Delegate", &EventCallOf::m_Delegate, ro2ded::kFieldPrivate)
            .Override(EventCallBase::InvokeSlot, &EventCallOf::InvokeImpl)
            .Override(EventCallBase::FindSlot, &EventCallOf::FindImpl);
    }

private:
    void Exchange(Action* action, bool add)
    {
        // Gives atomic access to what is otherwise a plain field, so the class can still register
        // m_Delegate by its ordinary member pointer.
        std::atomic_ref<Action*> field(m_Delegate);
        Action* current = field.load();
        for (;;)
        {
            System::Delegate* combined =
                add ? System::Delegate::Combine(current, action) : System::Delegate::Remove(current, action);
            Action* typed = ro2ded::Cast<Action>(reinterpret_cast<Ro2DedObject*>(combined));
            // On failure this call stores the field's present value in current, so the next round
            // combines with the newer delegate and no other thread's listener is lost. The weak
            // form may also fail without a real change, which only costs another round.
            if (field.compare_exchange_weak(current, typed))
                return;
        }
    }
    template <size_t... I> static void CheckAll(ArgumentArray* args, std::index_sequence<I...>)
    {
        (GenericEventDetail::CheckArgumentType<T>(args->Data()[I], static_cast<int>(I)), ...);
    }
    // C++ leaves the order of these conversions open, since they are function arguments. That does
    // no harm, because CheckAll has already tested every element in index order.
    template <size_t... I> void CallWith(ArgumentArray* args, std::index_sequence<I...>)
    {
        m_Delegate->Invoke(GenericEventDetail::ConvertArgument<T>(args->Data()[I])...);
    }
};

template <typename T> using EventCall1 = EventCallOf<T>;
template <typename T0, typename T1> using EventCall2 = EventCallOf<T0, T1>;
template <typename T0, typename T1, typename T2> using EventCall3 = EventCallOf<T0, T1, T2>;
template <typename T0, typename T1, typename T2, typename T3> using EventCall4 = EventCallOf<T0, T1, T2, T3>;
template <typename T> using EventAction1 = EventActionOf<T>;

// A call that always passes the argument stored when it was made.
template <typename T> struct CachedArgumentCall : EventCallOf<T>
{
    ArgumentArray* m_Arg1 = nullptr;

    CachedArgumentCall() = default;
    // The base constructor checks the target and method and binds the delegate first; only then is
    // the argument boxed. Boxing happens once, so every later invocation passes the same stored
    // object.
    CachedArgumentCall(System::Object* target, System::IntPtr method, T argument) : EventCallOf<T>(target, method)
    {
        m_Arg1 = ArgumentArray::New(1);
        m_Arg1->Data()[0] = GenericEventDetail::BoxValue<T>(argument);
    }
    void InvokeCachedImpl(ArgumentArray* args)
    {
        (void)args;
        // The caller's array is ignored, so its length and types do not matter; the base checks
        // the stored one-element array instead. The qualified call also bypasses InvokeSlot, which
        // would lead straight back into this method.
        EventCallOf<T>::InvokeImpl(m_Arg1);
    }
    // Only InvokeSlot is overridden. Searching by target and method stays with the parent's
    // FindImpl, so a cached call is found like any other.
    static void DefineClass(ro2ded::ClassBuilder<CachedArgumentCall>& c)
    {
        c.Name("DazazEngine.dll", "DazazEngine.Events", "CachedArgumentCall`1")
            .template GenericArguments<T>()
            .template Parent<EventCallOf<T>>()
            .Field("m_Arg1", &CachedArgumentCall::m_Arg1, ro2ded::kFieldPrivate)
            .Override(EventCallBase::InvokeSlot, &CachedArgumentCall::InvokeCachedImpl);
    }
};

template <typename... T> struct DazazEventOf : DazazEventBase
{
    typedef EventActionOf<T...> Action;
    typedef EventCallOf<T...> Call;
    // Only the one-argument event keeps its argument array between calls.
    ArgumentArray* m_InvokeArray = sizeof...(T) == 1 ? ArgumentArray::New(1) : nullptr;

    DazazEventOf() { StoreTypeName(); }

    void AddListener(Action* action) { AddCall(ro2ded::New<Call>(action)); }
    // Removal goes by target and method, not by delegate identity, so a different delegate object
    // made for the same method on the same target also works.
    void RemoveListenerAction(Action* action)
    {
        ro2ded::NullCheck(action);
        DazazEventBase::RemoveListener(action->get_Target(), MethodHandle(action->GetMethodInfo()));
    }
    void Invoke(T... values)
    {
        // With two or more arguments every invocation gets a fresh array, so a nested one cannot
        // overwrite the values of the outer one. The length equals the argument count, as
        // EventCallOf::InvokeImpl demands.
        ArgumentArray* args = m_InvokeArray != nullptr ? m_InvokeArray : ArgumentArray::New(sizeof...(T));
        // The comma fold below runs strictly from left to right, so the counter matches the
        // parameter order: Invoke(a, b) stores a at index 0 and b at index 1.
        int32_t i = 0;
        ((args->Data()[i++] = GenericEventDetail::BoxValue<T>(values)), ...);
        DazazEventBase::Invoke(args);
    }
    System::IntPtr FindMethodImpl(System::String* name, System::Object* target)
    {
        // The array keeps the order of the type arguments, and its length is passed separately
        // because the callee sees only a pointer. An event of int32_t and String therefore looks
        // for a method with exactly those two parameters in that order.
        RuntimeClass* types[] = {GenericEventDetail::ArgumentClass<T>()...};
        return MethodHandle(GetValidMethodInfo(target, name, types, static_cast<int>(sizeof...(T))));
    }
    EventCallBase* GetDelegateImpl(System::Object* target, System::IntPtr method)
    {
        return ro2ded::New<Call>(target, method);
    }

    // The managed name RemoveListener maps to RemoveListenerAction. The C++ method is named
    // differently, so it does not hide the base RemoveListener that takes a target and a method.
    static void DefineClass(ro2ded::ClassBuilder<DazazEventOf>& c)
    {
        static const std::string name = std::string("DazazEvent`") + GenericEventDetail::kArityNames[sizeof...(T)];
        c.Name("DazazEngine.dll", "DazazEngine.Events", name.c_str())
            .template GenericArguments<T...>()
            .template Parent<DazazEventBase>()
            .Field("m_InvokeArray", &DazazEventOf::m_InvokeArray, ro2ded::kFieldPrivate)
            .Method("AddListener", &DazazEventOf::AddListener)
            .Method("RemoveListener", &DazazEventOf::RemoveListenerAction)
            .Method("Invoke", &DazazEventOf::Invoke)
            .Override(DazazEventBase::FindMethod_ImplSlot, &DazazEventOf::FindMethodImpl)
            .Override(DazazEventBase::GetDelegateSlot, &DazazEventOf::GetDelegateImpl);
    }
};

// These aliases only fix the argument count. DazazEvent1<T> and DazazEventOf<T> are the same C++
// type and share one class definition.
template <typename T> using DazazEvent1 = DazazEventOf<T>;
template <typename T0, typename T1> using DazazEvent2 = DazazEventOf<T0, T1>;
template <typename T0, typename T1, typename T2> using DazazEvent3 = DazazEventOf<T0, T1, T2>;
template <typename T0, typename T1, typename T2, typename T3> using DazazEvent4 = DazazEventOf<T0, T1, T2, T3>;

// Lists the instances the program uses (the closed types exist for name
// lookups once listed).
void DefineGenericEventClasses();
} // namespace DazazEngine::Events
