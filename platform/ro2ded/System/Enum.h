#pragma once

#include <cstdint>
#include <string>

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
struct Type;
template <typename T> struct ArrayOf;

// System.Enum. An enum is a C++ enum registered with a free DefineClass:
//
//     enum class Space : int32_t { World = 0, Self = 1 };
//     void DefineClass(ro2ded::ClassBuilder<Space>& c)
//     {
//         c.Name("DazazEngine.dll", "DazazEngine", "Space").Value("World", Space::World).Value("Self", Space::Self);
//     }
//
// Boxed enums print their constant's name ("A, B" for a [Flags] enum with
// several bits, the number when nothing matches).
struct Enum : ValueType
{
    String* ToStringImpl();

    // The numeric value of a boxed enum (or boxed integer).
    static int64_t GetValue(Object* boxed);
    static String* GetName(Type* enumType, Object* value);
    static ArrayOf<String*>* GetNames(Type* enumType);
    static ArrayOf<Object*>* GetValues(Type* enumType);
    static bool IsDefined(Type* enumType, Object* value);
    static Type* GetUnderlyingType(Type* enumType);
    // Names (comma-separated for several flags) or a number; ArgumentException
    // when nothing matches.
    static Object* Parse(Type* enumType, String* value, bool ignoreCase = false);
    // A boxed enum of that type with that numeric value.
    static Object* ToObject(Type* enumType, int64_t value);
    bool HasFlag(Object* flag);

    static void DefineClass(ro2ded::ClassBuilder<Enum>& c);
};
} // namespace System

namespace ro2ded
{
// The name of an enum constant for a value, or null.
const char* GetEnumName(const RuntimeClass* enumClass, int64_t value);
// "A, B" / name / number, as Enum.ToString gives it.
std::string FormatEnumValue(const RuntimeClass* enumClass, int64_t value);
} // namespace ro2ded
