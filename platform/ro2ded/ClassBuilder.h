/*
 * Turns the lines of a class registration into calls on the builder's reader, deducing types,
 * offsets, invokers and thunks at compile time from template arguments and member pointers.
 * Methods with a C++ body go through detail::AddMethodOf, while constructors made from an argument
 * list and abstract methods fill a MethodInfo here. Classes are passed as getters or ClassUse
 * records, so describing a member does not build its type. Order matters: slot and member
 * attribute declarations apply to whatever was declared just before them.
 */
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/MethodThunks.h"
#include "platform/ro2ded/Objects.h"

// The member templates of ClassBuilder<T>: invokers and typed thunks deduced
// from member pointers. Included by the files that define classes.

namespace ro2ded
{
namespace detail
{
// Left undefined, so a Sig that is not a function type fails to compile instead of describing a
// wrong method.
template <typename Sig> struct SignatureTraits;
template <typename R, typename... A> struct SignatureTraits<R(A...)>
{
    typedef R Result;
    typedef ParameterList<A...> Parameters;
    static constexpr size_t kArity = sizeof...(A);
};

template <typename A> Ro2DedObject* CreateAttributeInstance()
{
    return New<A>();
}

// Constructs a T in storage that already exists. The index sequence pairs each parameter type with
// its position: for Args int32_t and float, it passes Arg<int32_t>::Get(args, 0) and
// Arg<float>::Get(args, 1).
template <typename T, typename... A> Ro2DedObject* ConstructorInvokerImpl(void* self, Ro2DedObject** args)
{
    return [&]<size_t... I>(std::index_sequence<I...>)->Ro2DedObject*
    {
        if constexpr (IsManagedClassType<T>)
        {
            // The header is T's first base, so constructing T may overwrite it; T() with no
            // arguments can even zero the whole object. The copy is put back once the constructor
            // returns, or the object would lose its class.
            Ro2DedObject header = *static_cast<Ro2DedObject*>(self);
            new (self) T(Arg<A>::Get(args, I)...);
            *static_cast<Ro2DedObject*>(self) = header;
        }
        else if constexpr (std::is_constructible_v<T, decltype(Arg<A>::Get(args, I))...>)
            new (self) T(Arg<A>::Get(args, I)...);
        else // an aggregate value type: compilers without parenthesized aggregate init need braces
            new (self) T{Arg<A>::Get(args, I)...};
        // A constructor has no result; the caller already holds self.
        return nullptr;
    }
    (std::index_sequence_for<A...>{});
}
template <typename T, typename... A>
Ro2DedObject* ConstructorInvoker(const MethodInfo*, void* self, Ro2DedObject** args)
{
    return ConstructorInvokerImpl<T, A...>(self, args);
}
} // namespace detail

template <typename T> template <typename... Args> ClassBuilder<T>& ClassBuilder<T>::GenericArguments()
{
    // Static, so the array outlives this call and the reader may keep the pointer.
    static constexpr const detail::ClassUse* kArguments[] = {
        &detail::ClassUseOf<typename TypeOf<Args>::Class>::kUse...};
    Reader().GenericArguments(kArguments, static_cast<int>(sizeof...(Args)));
    return *this;
}

template <typename T>
template <typename M, typename C>
ClassBuilder<T>& ClassBuilder<T>::Field(const char* name, M C::*member, uint16_t attributes)
{
    static_assert(IsBodyOf<C, T>, "field of another class");
    // A data member pointer holds the member's offset (Itanium C++ ABI).
    ptrdiff_t offset;
    // The memcpy below is only meaningful while a member pointer is exactly one ptrdiff_t.
    static_assert(sizeof(member) == sizeof(offset), "data member pointers are offsets");
    memcpy(&offset, &member, sizeof(offset));
    // Offsets count from the start of the object, header included. A managed class has the header
    // as its base, so its offsets already cover it; in a value type, a field at offset 4 is
    // recorded as kObjectHeaderSize + 4.
    if constexpr (!IsManagedClassType<T>)
        offset += kObjectHeaderSize;
    typedef std::remove_cv_t<M> FieldType;
    constexpr bool isReference = IsManagedReference<FieldType>;
    // A value type's building resolves its fields' types (whether it holds
    // references).
    if constexpr (!IsManagedClassType<T> && !std::is_enum_v<T>)
        Reader().UsedClass(detail::ClassUseOf<typename TypeOf<FieldType>::Class>::kUse);
    // kFieldStatic is masked out because an instance field has an offset and no static address.
    AddField(name, TypeOf<FieldType>::Getter(), static_cast<int32_t>(offset), attributes & ~kFieldStatic, nullptr,
             sizeof(FieldType), isReference);
    return *this;
}

template <typename T>
template <typename M>
ClassBuilder<T>& ClassBuilder<T>::StaticField(const char* name, M* address, uint16_t attributes)
{
    // Offset -1 marks a field with no place in the instance; its storage is found through address,
    // which must stay valid as long as the class is in use.
    AddField(name, TypeOf<std::remove_cv_t<M>>::Getter(), -1, attributes | kFieldStatic,
             const_cast<void*>(static_cast<const void*>(address)), sizeof(M), false);
    return *this;
}

template <typename T> ClassBuilder<T>& ClassBuilder<T>::Value(const char* name, T value)
{
    static_assert(std::is_enum_v<T>, "Value names enum constants");
    // Widening goes through the underlying type, so an int32_t constant of -1 stays -1 and a
    // uint8_t constant of 255 stays 255. A uint64_t value above the int64_t maximum keeps its bits
    // but reads as negative.
    AddLiteral(name, static_cast<int64_t>(static_cast<std::underlying_type_t<T>>(value)), &ClassOf<T>);
    return *this;
}

// F is deduced from the argument, so an overloaded function must be cast to the wanted signature
// first.
template <typename T> template <typename F> ClassBuilder<T>& ClassBuilder<T>::Method(const char* name, F function)
{
    typedef detail::FunctionTraits<F> Traits;
    if constexpr (!Traits::kStatic)
        static_assert(IsBodyOf<typename Traits::Class, T>, "method of another class");
    detail::AddMethodOf(*this, name, function);
    return *this;
}

template <typename T> template <typename... Args> ClassBuilder<T>& ClassBuilder<T>::Constructor()
{
    // C++ cannot take a constructor's address, so no pointer is set and the invoker is the way to
    // run it.
    MethodInfo method{};
    method.name = ".ctor";
    method.parameters = detail::ParameterList<Args...>::Get();
    method.parameterCount = static_cast<uint8_t>(sizeof...(Args));
    method.flags = kMethodConstructor;
    method.slot = -1;
    method.invoker = &detail::ConstructorInvoker<T, Args...>;
    Reader().Method(method);
    return *this;
}

template <typename T> template <typename F> ClassBuilder<T>& ClassBuilder<T>::ConstructorBody(F body)
{
    static_assert(!detail::FunctionTraits<F>::kStatic, "a constructor body is an instance method");
    static_assert(IsBodyOf<typename detail::FunctionTraits<F>::Class, T>, "constructor of another class");
    detail::AddMethodOf(*this, ".ctor", body, kMethodConstructor);
    return *this;
}

template <typename T>
template <typename Sig, typename F>
ClassBuilder<T>& ClassBuilder<T>::Virtual(const char* name, VirtualSlot<Sig>& slot, F body)
{
    // The match must be exact: VirtualSlot's call operator casts the stored thunk to the slot's
    // own function type, so a differing body would be called with the wrong arguments.
    static_assert(std::is_same_v<typename detail::FunctionTraits<F>::Signature, Sig>,
                  "the body's signature must be the slot's");
    static_assert(!detail::FunctionTraits<F>::kStatic, "virtual methods are instance methods");
    static_assert(IsBodyOf<typename detail::FunctionTraits<F>::Class, T>, "virtual method of another class");
    detail::AddMethodOf(*this, name, body, kMethodVirtual);
    // Must follow AddMethodOf, since the slot is bound to the method declared last.
    Reader().OpensSlot(slot, name, SignatureId<Sig>());
    return *this;
}

template <typename T>
template <typename Sig>
ClassBuilder<T>& ClassBuilder<T>::AbstractMethod(const char* name, VirtualSlot<Sig>& slot)
{
    typedef detail::SignatureTraits<Sig> Traits;
    MethodInfo method{};
    method.name = name;
    method.returnType = TypeOf<typename Traits::Result>::Getter();
    method.parameters = Traits::Parameters::Get();
    method.parameterCount = static_cast<uint8_t>(Traits::kArity);
    method.flags = kMethodVirtual | kMethodAbstract;
    method.slot = -1;
    // No thunk is set, and ResolveSlot raises on a vtable entry without one; this invoker covers
    // calls that come through the MethodInfo instead.
    method.invoker = [](const MethodInfo* m, void*, Ro2DedObject**) -> Ro2DedObject*
    { detail::RaiseAbstractInvoke(m); };
    method.signature = SignatureId<Sig>();
    Reader().Method(method);
    Reader().OpensSlot(slot, name, SignatureId<Sig>());
    return *this;
}

template <typename T>
template <typename Sig, typename F>
ClassBuilder<T>& ClassBuilder<T>::Override(VirtualSlot<Sig>& slot, F body)
{
    static_assert(std::is_same_v<typename detail::FunctionTraits<F>::Signature, Sig>,
                  "the override's signature must be the slot's");
    static_assert(!detail::FunctionTraits<F>::kStatic, "virtual methods are instance methods");
    typedef typename detail::FunctionTraits<F>::Class BodyClass;
    static_assert(IsBodyOf<BodyClass, T>, "override of another class");
    // slot.name is filled when the declaring class is defined, which may not have happened yet,
    // hence the empty fallback. The slot object itself, passed to Overrides next, identifies what
    // is replaced.
    detail::AddMethodOf(*this, slot.name != nullptr ? slot.name : "", body, kMethodVirtual);
    Reader().Overrides(slot);
    return *this;
}

template <typename T>
template <typename... GenericArgs, typename F>
ClassBuilder<T>& ClassBuilder<T>::GenericMethod(const char* name, F function)
{
    // GenericArgs are spelled out by the caller while F is deduced from function.
    static const ClassGetter kArguments[] = {TypeOf<GenericArgs>::Getter()...};
    Reader().GenericMethodInstance(detail::MakeMethodPrototype(name, function), kArguments,
                                   static_cast<int>(sizeof...(GenericArgs)));
    return *this;
}

template <typename T> template <typename A> ClassBuilder<T>& ClassBuilder<T>::Attribute(Ro2DedObject* (*create)())
{
    // Only the function pointer is passed on; no instance is made here. The default is
    // instantiated even when create is given, so New<A>() must compile for A either way.
    AddAttribute(&ClassOf<A>, create != nullptr ? create : &detail::CreateAttributeInstance<A>, false);
    return *this;
}

template <typename T> template <typename A> ClassBuilder<T>& ClassBuilder<T>::MemberAttribute(Ro2DedObject* (*create)())
{
    // The true attaches it to the latest field or method, so this line must come before the next
    // member is declared.
    AddAttribute(&ClassOf<A>, create != nullptr ? create : &detail::CreateAttributeInstance<A>, true);
    return *this;
}
} // namespace ro2ded
