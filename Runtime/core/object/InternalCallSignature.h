#pragma once

#include <cstddef>
#include <type_traits>

// The calling shape of an internal call, as text made at compile time: the
// result, then the parameters, each reduced to what the machine passes.
// Managed code and the engine name the same thing with different C++ types
// (a managed `Transform*` against a `ScriptingObjectPtr`, a managed `Vector3`
// against a `Vector3f`), so the two sides cannot agree on C++ type; they must
// agree on this text, which a managed declaration and a native registration
// each compute from their own function type.
//
//   v               void
//   b               bool
//   i1 i2 i4 i8     integers, characters and enums, by size
//   f4 f8           float, double
//   sN              a value record of N bytes passed by value (a record that
//                   names an `InternalCallPassesAs` scalar is that scalar)
//   p               a pointer or reference (objects, strings, arrays, the
//                   address of a record or of a number, opaque handles)
//
// A pointer's target is left out on purpose: a body may take a record's
// address as the address of its first float, as the managed side never
// reads the pointer's type.
// "v(p,pf4,i4)" is a call taking a receiver, the address of a float and an
// int, and returning nothing.
namespace internal_call_signature
{
template <size_t N> struct Text
{
    char chars[N + 1] = {};
    static constexpr size_t kLength = N;
};

template <size_t N> constexpr Text<N - 1> Literal(const char (&s)[N])
{
    Text<N - 1> text;
    for (size_t i = 0; i + 1 < N; ++i)
        text.chars[i] = s[i];
    return text;
}

template <size_t A, size_t B> constexpr Text<A + B> Join(const Text<A>& a, const Text<B>& b)
{
    Text<A + B> text;
    for (size_t i = 0; i < A; ++i)
        text.chars[i] = a.chars[i];
    for (size_t i = 0; i < B; ++i)
        text.chars[A + i] = b.chars[i];
    return text;
}

constexpr size_t DigitCount(size_t value)
{
    size_t count = 1;
    while (value >= 10)
    {
        value /= 10;
        ++count;
    }
    return count;
}

template <size_t Value> constexpr Text<DigitCount(Value)> Number()
{
    Text<DigitCount(Value)> text;
    size_t value = Value;
    for (size_t i = DigitCount(Value); i > 0; --i)
    {
        text.chars[i - 1] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return text;
}

template <typename T> constexpr auto ScalarCode()
{
    if constexpr (std::is_same_v<T, bool>)
        return Literal("b");
    else if constexpr (std::is_floating_point_v<T>)
        return Join(Literal("f"), Number<sizeof(T)>());
    else
        return Join(Literal("i"), Number<sizeof(T)>());
}

template <typename T> constexpr auto TypeCode()
{
    using Bare = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_reference_v<T> || std::is_pointer_v<Bare>)
        return Literal("p");
    else if constexpr (std::is_void_v<Bare>)
        return Literal("v");
    else if constexpr (std::is_arithmetic_v<Bare> || std::is_enum_v<Bare>)
        return ScalarCode<Bare>();
    else if constexpr (requires { typename Bare::InternalCallPassesAs; })
        return ScalarCode<typename Bare::InternalCallPassesAs>();
    else
    {
        static_assert(std::is_trivially_copyable_v<Bare>,
                      "internal calls pass records by value only when they are plain");
        return Join(Literal("s"), Number<sizeof(Bare)>());
    }
}

template <typename First, typename... Rest> constexpr auto ParameterList()
{
    if constexpr (sizeof...(Rest) == 0)
        return TypeCode<First>();
    else
        return Join(Join(TypeCode<First>(), Literal(",")), ParameterList<Rest...>());
}

template <typename... A> constexpr auto Parameters()
{
    if constexpr (sizeof...(A) == 0)
        return Text<0>{};
    else
        return ParameterList<A...>();
}

template <typename Sig> struct Of;
template <typename R, typename... A> struct Of<R(A...)>
{
    static constexpr auto kText = Join(Join(Join(TypeCode<R>(), Literal("(")), Parameters<A...>()), Literal(")"));
};
} // namespace internal_call_signature

// The shape text of a function type, with static storage.
template <typename Sig> constexpr const char* InternalCallSignatureOf()
{
    return internal_call_signature::Of<Sig>::kText.chars;
}
