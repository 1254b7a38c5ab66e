#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

// The calls deduced from a function or member pointer: the boxed-argument
// invoker and the typed thunks of method records and delegates. One thunk per
// pointer type, so that every delegate to the same method has the same code.

namespace ro2ded
{
namespace detail
{
[[noreturn]] void RaiseArgumentTypeMismatch(const Ro2DedObject* argument, const RuntimeClass* expected);
[[noreturn]] void RaiseAbstractInvoke(const MethodInfo* method);
Ro2DedObject* BoxDefault(RuntimeClass* klass);

inline void CheckReferenceArgument(const Ro2DedObject* argument, RuntimeClass* expected)
{
    if (argument != nullptr && argument->klass != expected && !IsSubclassOf(argument->klass, expected))
        RaiseArgumentTypeMismatch(argument, expected);
}

// One boxed argument as the C++ parameter type A.
template <typename A> struct Arg
{
    typedef std::remove_cv_t<std::remove_reference_t<A>> Bare;
    static constexpr bool kMutableRef = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

    static decltype(auto) Get(Ro2DedObject** args, size_t index)
    {
        if constexpr (IsManagedReference<Bare>)
        {
            typedef std::remove_pointer_t<Bare> Pointee;
            CheckReferenceArgument(args[index], ClassOf<std::remove_cv_t<Pointee>>());
            if constexpr (kMutableRef)
                return reinterpret_cast<Bare&>(args[index]);
            else
                return static_cast<Bare>(args[index]);
        }
        else if constexpr (kMutableRef)
        {
            RuntimeClass* klass = ClassOf<Bare>();
            if (args[index] == nullptr)
                args[index] = BoxDefault(klass);
            return *static_cast<Bare*>(UnboxExact(args[index], klass));
        }
        else
        {
            if (args[index] == nullptr)
                return Bare{};
            return Bare(*static_cast<Bare*>(UnboxExact(args[index], ClassOf<Bare>())));
        }
    }
};

template <typename R> Ro2DedObject* BoxResult(R&& result)
{
    typedef std::remove_cv_t<std::remove_reference_t<R>> Bare;
    if constexpr (IsManagedReference<Bare>)
        return const_cast<Ro2DedObject*>(static_cast<const Ro2DedObject*>(result));
    else
    {
        Bare copy = result;
        return Box(ClassOf<Bare>(), &copy);
    }
}

template <typename... A> struct ParameterList
{
    static const ParameterInfo* Get()
    {
        if constexpr (sizeof...(A) == 0)
            return nullptr;
        else
        {
            static const ParameterInfo kParameters[] = {{TypeOf<A>::Getter(), TypeOf<A>::kByRef}...};
            return kParameters;
        }
    }
};

// The boxed-argument invoker of instance methods: one per signature, shared
// by the methods of that signature of every class, calling through the
// method's typed thunk (self as the invoker takes it).
template <typename R, typename... A> struct MemberInvoker
{
    template <size_t... I>
    static Ro2DedObject* InvokeImpl(const MethodInfo* method, void* self, Ro2DedObject** args,
                                    std::index_sequence<I...>)
    {
        if (self == nullptr) [[unlikely]]
            RaiseNullReferenceForCall();
        typedef R (*TypedThunk)(const MethodPointer&, void*, A...);
        const TypedThunk thunk = reinterpret_cast<TypedThunk>(method->thunk);
        if constexpr (std::is_void_v<R>)
        {
            thunk(method->pointer, self, Arg<A>::Get(args, I)...);
            return nullptr;
        }
        else
            return BoxResult<R>(thunk(method->pointer, self, Arg<A>::Get(args, I)...));
    }
    static Ro2DedObject* Invoke(const MethodInfo* method, void* self, Ro2DedObject** args)
    {
        return InvokeImpl(method, self, args, std::index_sequence_for<A...>{});
    }
};

// Calls through a member pointer of class C on self (the object, or the
// value's data for value types).
template <typename C, typename MP, typename R, typename... A> struct MemberCall
{
    static constexpr bool kValueType = !IsManagedClassType<C>;
    typedef MemberInvoker<R, A...> Boxed;

    static R Thunk(const MethodPointer& pointer, void* self, A... args)
    {
        return (static_cast<C*>(self)->*pointer.As<MP>())(std::forward<A>(args)...);
    }
    static R ObjectThunk(const MethodPointer& pointer, void* self, A... args)
    {
        if constexpr (kValueType)
            self = static_cast<char*>(self) + kObjectHeaderSize;
        return (static_cast<C*>(self)->*pointer.As<MP>())(std::forward<A>(args)...);
    }
};

template <typename FP, typename R, typename... A> struct StaticCall
{
    typedef StaticCall Boxed;
    template <size_t... I>
    static Ro2DedObject* InvokeImpl(const MethodInfo* method, void*, Ro2DedObject** args, std::index_sequence<I...>)
    {
        FP function = method->pointer.As<FP>();
        if constexpr (std::is_void_v<R>)
        {
            function(Arg<A>::Get(args, I)...);
            return nullptr;
        }
        else
            return BoxResult<R>(function(Arg<A>::Get(args, I)...));
    }
    static Ro2DedObject* Invoke(const MethodInfo* method, void* self, Ro2DedObject** args)
    {
        return InvokeImpl(method, self, args, std::index_sequence_for<A...>{});
    }
    static R Thunk(const MethodPointer& pointer, void*, A... args)
    {
        return pointer.As<FP>()(std::forward<A>(args)...);
    }
};

// What a function or member pointer type tells: its class, result,
// parameters, and the call helpers.
template <typename F> struct FunctionTraits;

#define RO2DED_MEMBER_TRAITS(QUALIFIERS)                                                                               \
    template <typename C, typename R, typename... A> struct FunctionTraits<R (C::*)(A...) QUALIFIERS>                  \
    {                                                                                                                  \
        typedef C Class;                                                                                               \
        typedef R Result;                                                                                              \
        typedef R Signature(A...);                                                                                     \
        static constexpr bool kStatic = false;                                                                         \
        static constexpr size_t kArity = sizeof...(A);                                                                 \
        typedef MemberCall<C, R (C::*)(A...) QUALIFIERS, R, A...> Call;                                                \
        typedef ParameterList<A...> Parameters;                                                                        \
    };
RO2DED_MEMBER_TRAITS()
RO2DED_MEMBER_TRAITS(const)
RO2DED_MEMBER_TRAITS(noexcept)
RO2DED_MEMBER_TRAITS(const noexcept)
#undef RO2DED_MEMBER_TRAITS

template <typename R, typename... A> struct FunctionTraits<R (*)(A...)>
{
    typedef void Class;
    typedef R Result;
    typedef R Signature(A...);
    static constexpr bool kStatic = true;
    static constexpr size_t kArity = sizeof...(A);
    typedef StaticCall<R (*)(A...), R, A...> Call;
    typedef ParameterList<A...> Parameters;
};
template <typename R, typename... A> struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)>
{
    typedef StaticCall<R (*)(A...) noexcept, R, A...> Call;
};

// The entry that takes self as an object: static methods and methods of
// reference classes take self as the invoker does, so they share the thunk;
// value types' methods step over the object header first.
template <typename F> void* ObjectThunkOf()
{
    typedef FunctionTraits<F> Traits;
    if constexpr (Traits::kStatic)
        return reinterpret_cast<void*>(&Traits::Call::Thunk);
    else if constexpr (!Traits::Call::kValueType)
        return reinterpret_cast<void*>(&Traits::Call::Thunk);
    else
        return reinterpret_cast<void*>(&Traits::Call::ObjectThunk);
}

// A method record for a function or member pointer; not yet in a class
// (generic method instances start from it).
template <typename F> MethodInfo MakeMethodPrototype(const char* name, F function)
{
    typedef FunctionTraits<F> Traits;
    typedef typename Traits::Call Call;
    uint64_t words[2] = {0, 0};
    static_assert(sizeof(F) <= sizeof(words), "method pointer too large");
    memcpy(words, &function, sizeof(F));
    return ClassBuilderBase::MethodRecord(
        name, words[0], words[1], &Call::Boxed::Invoke, reinterpret_cast<void*>(&Call::Thunk), ObjectThunkOf<F>(),
        TypeOf<typename Traits::Result>::Getter(), Traits::Parameters::Get(), static_cast<uint8_t>(Traits::kArity),
        static_cast<uint16_t>(Traits::kStatic ? kMethodStatic : 0), SignatureId<typename Traits::Signature>());
}

// Adds the method record of a function or member pointer to the builder's
// class, with extraFlags. Each registered method costs only this call: the
// record is filled out of line (ClassBuilderBase::AddMethodRecord) from what
// the pointer's type gives, with no record built on the caller's stack (a
// record returned to the caller and passed on to AddMethod costs a binding
// unit a quarter more compile time).
template <typename F> void AddMethodOf(ClassBuilderBase& builder, const char* name, F function, uint16_t extraFlags = 0)
{
    typedef FunctionTraits<F> Traits;
    typedef typename Traits::Call Call;
    uint64_t words[2] = {0, 0};
    static_assert(sizeof(F) <= sizeof(words), "method pointer too large");
    memcpy(words, &function, sizeof(F));
    builder.AddMethodRecord(name, words[0], words[1], &Call::Boxed::Invoke, reinterpret_cast<void*>(&Call::Thunk),
                            ObjectThunkOf<F>(), TypeOf<typename Traits::Result>::Getter(), Traits::Parameters::Get(),
                            static_cast<uint8_t>(Traits::kArity),
                            static_cast<uint16_t>((Traits::kStatic ? kMethodStatic : 0) | extraFlags),
                            SignatureId<typename Traits::Signature>());
}
} // namespace detail
} // namespace ro2ded
