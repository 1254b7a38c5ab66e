#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"

namespace System
{
struct String;
struct Type;

// System.Object. Its four virtual methods occupy slots 0-3 of every vtable.
struct Object : Ro2DedObject
{
    static inline ro2ded::VirtualSlot<String*()> ToStringSlot;
    static inline ro2ded::VirtualSlot<bool(Object*)> EqualsSlot;
    static inline ro2ded::VirtualSlot<int32_t()> GetHashCodeSlot;
    static inline ro2ded::VirtualSlot<void()> FinalizeSlot;

    String* ToString() { return ToStringSlot(this); }
    bool Equals(Object* other) { return EqualsSlot(this, other); }
    int32_t GetHashCode() { return GetHashCodeSlot(this); }
    Type* GetType();
    static bool Equals(Object* a, Object* b);
    static bool ReferenceEquals(Object* a, Object* b) { return a == b; }

    // Object's own bodies: the class's full name, reference identity, a hash
    // of the address (objects never move), nothing.
    String* ToStringImpl();
    bool EqualsImpl(Object* other) { return this == other; }
    int32_t GetHashCodeImpl();
    void FinalizeImpl() {}

    static void DefineClass(ro2ded::ClassBuilder<Object>& c);
};

// System.ValueType: boxed values compare and hash by their bytes unless the
// value type overrides Equals/GetHashCode.
struct ValueType : Object
{
    bool EqualsImpl(Object* other);
    int32_t GetHashCodeImpl();

    static void DefineClass(ro2ded::ClassBuilder<ValueType>& c);
};

// Attribute base classes the runtime itself uses.
struct Attribute : Object
{
    static void DefineClass(ro2ded::ClassBuilder<Attribute>& c);
};
struct FlagsAttribute : Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<FlagsAttribute>& c);
};
struct SerializableAttribute : Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<SerializableAttribute>& c);
};
// Where an attribute class may be put (AttributeTargets bits), whether twice,
// and whether subclasses inherit it. The engine keeps the class in its corlib
// table; nothing at run time reads the values.
struct AttributeUsageAttribute : Attribute
{
    int32_t validOn = 0x7fff; // AttributeTargets.All
    bool allowMultiple = false;
    bool inherited = true;
    AttributeUsageAttribute() = default;
    explicit AttributeUsageAttribute(int32_t targets) : validOn(targets) {}
    static void DefineClass(ro2ded::ClassBuilder<AttributeUsageAttribute>& c);
};

// System.IntPtr: a native pointer as a managed value.
struct IntPtr
{
    // Native bodies take it as the pointer-sized integer it is.
    using InternalCallPassesAs = std::intptr_t;

    void* m_value = nullptr;

    bool operator==(const IntPtr& other) const { return m_value == other.m_value; }
    static void DefineClass(ro2ded::ClassBuilder<IntPtr>& c);
};
} // namespace System
