#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/MethodThunks.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
// System.Delegate: a target and a method. The method is kept as its code (a
// typed call thunk and the member or function pointer), so delegates made
// from C++ member pointers and from method records compare alike.
struct Delegate : Object
{
    Object* m_target = nullptr;
    // R(*)(const MethodPointer&, void* target, Args...).
    void* m_thunk = nullptr;
    ro2ded::MethodPointer m_pointer{};
    // The method record, found on first request when the delegate was made
    // from a C++ pointer.
    const ro2ded::MethodInfo* m_method = nullptr;
    // How Invoke hands its arguments to the method (DelegateCallForm).
    uint8_t m_callForm = 0;

    Object* get_Target() { return m_target; }
    const ro2ded::MethodInfo* GetMethodInfo();

    // Invocation lists in order: a's, then b's. Null operands give the other.
    // ArgumentException when the delegate types differ.
    static Delegate* Combine(Delegate* a, Delegate* b);
    // Removes the last occurrence of value's invocation list from source's.
    static Delegate* Remove(Delegate* source, Delegate* value);
    // Removes every occurrence.
    static Delegate* RemoveAll(Delegate* source, Delegate* value);
    static bool op_Equality(Delegate* a, Delegate* b);
    static bool op_Inequality(Delegate* a, Delegate* b) { return !op_Equality(a, b); }

    // The same target and method code (single delegates).
    bool SameCall(const Delegate* other) const
    {
        return m_target == other->m_target && m_thunk == other->m_thunk && m_pointer == other->m_pointer &&
               m_callForm == other->m_callForm;
    }
    // Calls through the delegate type's Invoke with boxed arguments.

    bool EqualsImpl(Object* other);
    int32_t GetHashCodeImpl();

    static void DefineClass(ro2ded::ClassBuilder<Delegate>& c);
};

struct MulticastDelegate;

// The calls of a delegate list as one owner edits it (a timer's listeners;
// System/DelegateEditLog.h).
struct DelegateEditLog;

struct MulticastDelegate : Delegate
{
    // Null for a single target; else the single delegates, in call order,
    // in its first m_invocationCount elements. Delegates combined one after
    // another share one array with room to spare: a delegate's elements are
    // never written again, and the one past them is claimed by the first
    // combine that appends there (the others copy), so that adding to a long
    // list costs no copy of it.
    ArrayOf<Delegate*>* m_invocationList = nullptr;
    int32_t m_invocationCount = 0;
    // Set for a list an edit log keeps: its calls are the log's first
    // m_editLength slots that m_editVersion had not removed (there are
    // m_invocationCount of them), made into m_invocationList on first read.
    DelegateEditLog* m_editLog = nullptr;
    int32_t m_editVersion = 0;
    int32_t m_editLength = 0;

    bool IsLogged() const { return __atomic_load_n(&m_editLog, __ATOMIC_ACQUIRE) != nullptr; }
    // Fills m_invocationList from the edit log (any thread).
    void MakeInvocationList();
    // Every single a logged list calls, in order, making no list.
    void VisitLoggedSingles(void (*visit)(void* user, Delegate* single), void* user) const;

    // The single delegates a delegate calls, in order; a single one is
    // answered from alone, which the caller keeps.
    static Delegate* const* Singles(Delegate* delegate, Delegate*& alone, int32_t& count)
    {
        MulticastDelegate* multicast = static_cast<MulticastDelegate*>(delegate);
        if (multicast->IsLogged()) [[unlikely]]
            multicast->MakeInvocationList();
        if (multicast->m_invocationList == nullptr)
        {
            alone = delegate;
            count = 1;
            return &alone;
        }
        count = multicast->m_invocationCount;
        return multicast->m_invocationList->Data();
    }

    ArrayOf<Delegate*>* GetInvocationList();

    static void DefineClass(ro2ded::ClassBuilder<MulticastDelegate>& c);
};

struct AsyncCallback;

// The state of a delegate call started with BeginInvoke: the delegate, its
// boxed arguments and, once the call ran on its own thread, the result or
// the exception. EndInvoke waits for it under the object's monitor.
struct AsyncResult : Object
{
    Delegate* m_delegate = nullptr;
    ArrayOf<Object*>* m_arguments = nullptr;
    Delegate* m_callback = nullptr;
    Object* m_state = nullptr;
    Object* m_result = nullptr;
    Object* m_exception = nullptr;
    bool m_completed = false;
    bool m_endInvokeCalled = false;

    bool get_IsCompleted();
    Object* get_AsyncState() { return m_state; }

    static void DefineClass(ro2ded::ClassBuilder<AsyncResult>& c);
};
} // namespace System

namespace ro2ded
{
// Starts the delegate on its own thread with boxed arguments; the callback
// (may be null) runs there after the call finished.
System::AsyncResult* BeginInvokeDelegate(System::Delegate* delegate, System::ArrayOf<System::Object*>* arguments,
                                         System::Delegate* callback, System::Object* state);
// Waits for the call and gives its boxed result (null for none); the call's
// exception is raised again here. InvalidOperationException when EndInvoke
// was already called for the same result.
System::Object* EndInvokeDelegate(System::AsyncResult* result);

[[noreturn]] void RaiseDelegateSignatureMismatch(const RuntimeClass* delegateClass, const MethodInfo* method);
// Makes the anonymous class that holds a lambda (see Closure).
void MarkAnonymous(ClassBuilderBase& builder);

// How a delegate's Invoke reaches its method.
enum DelegateCallForm : uint8_t
{
    // On the target (none for a static method) with Invoke's arguments.
    kDelegateCallDirect = 0,
    // A static method closed over the target: the target goes first, then
    // Invoke's arguments.
    kDelegateCallClosedStatic = 1,
    // An instance method without a target: Invoke's first argument is the
    // receiver, the rest are the method's arguments.
    kDelegateCallOpenInstance = 2
};

// A delegate of a delegate class for (method, target), ArgumentException
// when they do not fit: a static method takes Invoke's arguments, or the
// target's first and then Invoke's (with no target only when Invoke takes
// none: the first argument is then null); an instance method with a target
// of its class takes Invoke's arguments; one without a target takes the
// receiver from Invoke's first argument and the rest as its own.
System::Delegate* CreateDelegate(RuntimeClass* delegateClass, Ro2DedObject* target, const MethodInfo* method);
// Runs a closed static or open instance delegate with Invoke's boxed
// arguments (count of them); gives the boxed result.
Ro2DedObject* InvokeDelegateCallForm(System::Delegate* delegate, Ro2DedObject** args, int32_t count);
// Calls a delegate with boxed arguments (the Invoke method's invoker).
Ro2DedObject* InvokeDelegate(System::Delegate* delegate, Ro2DedObject** args);

// A lambda on the managed heap, the target of delegates made from lambdas.
// Captures must be managed references or plain values (no destructor runs).
template <typename F> struct Closure : System::Object
{
    static_assert(std::is_trivially_destructible_v<F>, "closure captures must be managed references or plain values");
    F m_function;
    explicit Closure(F&& function) : m_function(std::move(function)) {}

    static void DefineClass(ClassBuilder<Closure>& c)
    {
        c.Name("mscorlib.dll", "", "<>c__DisplayClass").Sealed();
        MarkAnonymous(c);
    }
};

namespace detail
{
// How one argument reaches a native function wrapped by a delegate: as it
// is, except managed strings, which go as NUL-terminated UTF-8 copies that
// live until the call returns (null stays null).
template <typename T> struct NativeArgument
{
    typedef T Type;
    T value;
    explicit NativeArgument(T v) : value(v) {}
    T Get() const { return value; }
};
template <> struct NativeArgument<System::String*>
{
    typedef const char* Type;
    char* copy;
    explicit NativeArgument(System::String* value);
    ~NativeArgument();
    NativeArgument(const NativeArgument&) = delete;
    NativeArgument& operator=(const NativeArgument&) = delete;
    const char* Get() const { return copy; }
};
} // namespace detail

// The C++ side of a delegate type with signature R(A...):
//
//     struct TweenCallback : ro2ded::DelegateType<TweenCallback, void()>
//     {
//         static void DefineClass(ro2ded::ClassBuilder<TweenCallback>& c)
//         {
//             DefineDelegate(c, "Tweening.dll", "Tweening", "TweenCallback");
//         }
//     };
//     TweenCallback* done = TweenCallback::Create(this, &Tween::OnDone);
//     done->Invoke();
template <typename Self, typename Sig> struct DelegateType;

template <typename Self, typename R, typename... A> struct DelegateType<Self, R(A...)> : System::MulticastDelegate
{
    typedef R (*Thunk)(const MethodPointer&, void*, A...);

    // Calls every target in order; the result is the last one's.
    R Invoke(A... args)
    {
        if (IsLogged()) [[unlikely]]
            MakeInvocationList();
        if (m_invocationList == nullptr)
            return InvokeSingle(this, args...);
        int32_t count = m_invocationCount;
        System::Delegate** items = m_invocationList->Data();
        for (int32_t i = 0; i + 1 < count; ++i)
            InvokeSingle(items[i], args...);
        return InvokeSingle(items[count - 1], args...);
    }

    static Self* Create(Ro2DedObject* target, const MethodInfo* method)
    {
        return static_cast<Self*>(CreateDelegate(ClassOf<Self>(), target, method));
    }
    template <typename C, typename M>
    requires std::is_member_function_pointer_v<M>
    static Self* Create(C* target, M member)
    {
        typedef detail::FunctionTraits<M> Traits;
        static_assert(std::is_same_v<typename Traits::Signature, R(A...)>,
                      "the method's signature must be the delegate's");
        static_assert(std::is_base_of_v<typename Traits::Class, C>, "a method of the target's class");
        NullCheck(target);
        Self* delegate = New<Self>();
        delegate->m_target = static_cast<System::Object*>(static_cast<Ro2DedObject*>(target));
        delegate->m_thunk = detail::ObjectThunkOf<M>();
        delegate->m_pointer = MethodPointer::From(member);
        return delegate;
    }
    static Self* Create(R (*function)(A...))
    {
        Self* delegate = New<Self>();
        delegate->m_thunk = reinterpret_cast<void*>(&detail::FunctionTraits<R (*)(A...)>::Call::Thunk);
        delegate->m_pointer = MethodPointer::From(function);
        return delegate;
    }
    // The asynchronous call: value-type arguments are boxed into an
    // argument array, the call runs on its own thread.
    System::AsyncResult* BeginInvoke(A... args, System::AsyncCallback* callback, System::Object* state)
    {
        System::ArrayOf<System::Object*>* boxed = System::ArrayOf<System::Object*>::New(int32_t(sizeof...(A)));
        [[maybe_unused]] int32_t i = 0;
        ((boxed->Data()[i++] = BoxArgument(args)), ...);
        return BeginInvokeDelegate(this, boxed, reinterpret_cast<System::Delegate*>(callback), state);
    }
    R EndInvoke(System::AsyncResult* result)
    {
        System::Object* boxed = EndInvokeDelegate(result);
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (IsManagedReference<R>)
            return static_cast<R>(static_cast<Ro2DedObject*>(boxed));
        else
            return Unbox<R>(boxed);
    }

    // A delegate of a native function (a callback handed over by native
    // code); its Invoke converts the arguments as NativeArgument says and
    // calls the function with them in order.
    typedef R (*NativeFunction)(typename detail::NativeArgument<A>::Type...);
    static Self* ForNativeFunction(NativeFunction function)
    {
        Self* delegate = New<Self>();
        delegate->m_thunk = reinterpret_cast<void*>(&NativeThunk);
        delegate->m_pointer = MethodPointer::From(function);
        return delegate;
    }
    template <typename F> static Self* FromLambda(F&& lambda)
    {
        typedef std::decay_t<F> Function;
        Self* delegate = New<Self>();
        delegate->m_target = New<Closure<Function>>(Function(std::forward<F>(lambda)));
        delegate->m_thunk = reinterpret_cast<void*>(&ClosureThunk<Function>);
        return delegate;
    }

    // The class record of a delegate type: its name, MulticastDelegate as
    // parent, and its Invoke method.
    static void DefineDelegate(ClassBuilder<Self>& c, const char* imageName, const char* namespaze, const char* name)
    {
        c.Name(imageName, namespaze, name).template Parent<System::MulticastDelegate>().Sealed();
        c.AddFlags(kClassDelegate);
        c.Method("Invoke", &DelegateType::Invoke);
    }

private:
    template <typename T> static System::Object* BoxArgument(T value)
    {
        static_assert(!std::is_reference_v<T>, "by-reference arguments cannot cross to another thread");
        if constexpr (IsManagedReference<T>)
            return static_cast<System::Object*>(static_cast<Ro2DedObject*>(value));
        else
            return Box(value);
    }
    static R InvokeSingle(System::Delegate* delegate, A&... args)
    {
        // The shifted forms go through the method's boxed invoker; they are
        // never made for by-reference parameters.
        if constexpr (!(std::is_reference_v<A> || ...))
            if (delegate->m_callForm != kDelegateCallDirect) [[unlikely]]
                return InvokeCallForm(delegate, args...);
        return reinterpret_cast<Thunk>(delegate->m_thunk)(delegate->m_pointer, delegate->m_target, args...);
    }
    static R InvokeCallForm(System::Delegate* delegate, A... args)
    {
        Ro2DedObject* boxed[sizeof...(A) + 1] = {static_cast<Ro2DedObject*>(BoxArgument(args))..., nullptr};
        Ro2DedObject* result = InvokeDelegateCallForm(delegate, boxed, int32_t(sizeof...(A)));
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (IsManagedReference<R>)
            return static_cast<R>(result);
        else
            return Unbox<R>(result);
    }
    static R NativeThunk(const MethodPointer& pointer, void*, A... args)
    {
        // The copies are freed at the end of the full expression, after the
        // call.
        return pointer.As<NativeFunction>()(detail::NativeArgument<A>(args).Get()...);
    }
    template <typename F> static R ClosureThunk(const MethodPointer&, void* self, A... args)
    {
        return static_cast<Closure<F>*>(static_cast<Ro2DedObject*>(self))->m_function(std::forward<A>(args)...);
    }
};

// Typed combine and remove: d = Combine(d, other) is the managed "d += other".
template <typename D> D* Combine(D* a, D* b)
{
    return static_cast<D*>(System::Delegate::Combine(a, b));
}
template <typename D> D* Remove(D* source, D* value)
{
    return static_cast<D*>(System::Delegate::Remove(source, value));
}

// An owner's edits of a delegate list through its edit log: the results are
// those of Remove (source, value), and of Combine (Remove (source, value),
// value), but removing or adding a single call costs no copy of the list.
// The log follows the list while source is the value it last gave; else it
// is made again from source. Short lists and calls of several singles go
// the plain way.
System::Delegate* RemoveLogged(System::DelegateEditLog*& log, System::Delegate* source, System::Delegate* value);
System::Delegate* RelistenLogged(System::DelegateEditLog*& log, System::Delegate* source, System::Delegate* value);
template <typename D> D* RemoveLogged(System::DelegateEditLog*& log, D* source, D* value)
{
    return static_cast<D*>(
        RemoveLogged(log, static_cast<System::Delegate*>(source), static_cast<System::Delegate*>(value)));
}
template <typename D> D* RelistenLogged(System::DelegateEditLog*& log, D* source, D* value)
{
    return static_cast<D*>(
        RelistenLogged(log, static_cast<System::Delegate*>(source), static_cast<System::Delegate*>(value)));
}

// The name "Name`N" of a generic type with N arguments (N = 0: the plain name).
const char* GenericTypeName(const char* name, int arity);
} // namespace ro2ded

namespace System
{
// Called on the call's thread once a BeginInvoke call finished.
struct AsyncCallback : ro2ded::DelegateType<AsyncCallback, void(AsyncResult*)>
{
    static void DefineClass(ro2ded::ClassBuilder<AsyncCallback>& c)
    {
        DefineDelegate(c, "mscorlib.dll", "System", "AsyncCallback");
    }
};

template <typename... A> struct Action : ro2ded::DelegateType<Action<A...>, void(A...)>
{
    static void DefineClass(ro2ded::ClassBuilder<Action>& c)
    {
        Action::DefineDelegate(c, "mscorlib.dll", "System", ro2ded::GenericTypeName("Action", sizeof...(A)));
        if constexpr (sizeof...(A) > 0)
            c.template GenericArguments<A...>();
    }
};

template <typename R, typename... A> struct Func : ro2ded::DelegateType<Func<R, A...>, R(A...)>
{
    static void DefineClass(ro2ded::ClassBuilder<Func>& c)
    {
        Func::DefineDelegate(c, "mscorlib.dll", "System", ro2ded::GenericTypeName("Func", sizeof...(A) + 1));
        c.template GenericArguments<A..., R>();
    }
};

template <typename T> struct Comparison : ro2ded::DelegateType<Comparison<T>, int32_t(T, T)>
{
    static void DefineClass(ro2ded::ClassBuilder<Comparison>& c)
    {
        Comparison::DefineDelegate(c, "mscorlib.dll", "System", "Comparison`1");
        c.template GenericArguments<T>();
    }
};

template <typename T> struct Predicate : ro2ded::DelegateType<Predicate<T>, bool(T)>
{
    static void DefineClass(ro2ded::ClassBuilder<Predicate>& c)
    {
        Predicate::DefineDelegate(c, "mscorlib.dll", "System", "Predicate`1");
        c.template GenericArguments<T>();
    }
};
} // namespace System
