#pragma once

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassOf.h"

namespace System
{
// System.Nullable<T>: a value type or nothing. Reflection that stores a boxed
// T (or null) into a Nullable<T> location finds the two fields by name.
template <typename T> struct Nullable
{
    bool hasValue = false;
    T value{};

    bool get_HasValue() const { return hasValue; }
    T GetValueOrDefault() const { return value; }

    static void DefineClass(ro2ded::ClassBuilder<Nullable>& c)
    {
        c.Name("mscorlib.dll", "System", "Nullable`1")
            .template GenericArguments<T>()
            .Field("hasValue", &Nullable::hasValue, ro2ded::kFieldPrivate)
            .Field("value", &Nullable::value, ro2ded::kFieldPrivate)
            .Method("get_HasValue", &Nullable::get_HasValue)
            .Method("GetValueOrDefault", &Nullable::GetValueOrDefault);
    }
};
} // namespace System

namespace ro2ded
{
// The T of a Nullable<T> class; null for any other class.
RuntimeClass* NullableUnderlyingClass(const RuntimeClass* klass);
} // namespace ro2ded
