#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

// A property or key name stood for by its 32-bit id (0: null or empty), so
// that names compare and hash cheaply.
namespace DazazEngine
{
struct PropertyName
{
    int32_t id;

    // Constructor bodies, run on the value in place.
    void PropertyNameConstructFromString(System::String* name);
    void PropertyNameConstructFromId(int32_t value) { id = value; }
    void PropertyNameConstructCopy(PropertyName other) { id = other.id; }

    static PropertyName PropertyNameConvertFromString(System::String* name);
    static PropertyName PropertyNameConvertFromInt(int32_t value) { return PropertyName{value}; }
    static bool PropertyNameIsNullOrEmpty(PropertyName value) { return value.id == 0; }
    static bool PropertyNameEquals(PropertyName left, PropertyName right) { return left.id == right.id; }
    static bool PropertyNameNotEquals(PropertyName left, PropertyName right) { return left.id != right.id; }
    int32_t PropertyNameGetHashCode() const { return id; }
    // Only a boxed PropertyName with the same id is equal.
    bool PropertyNameEqualsObject(System::Object* other) const;
    System::String* PropertyNameToString() const;

    static void DefineClass(ro2ded::ClassBuilder<PropertyName>& c);
};

struct PropertyNameUtils : System::Object
{
    static PropertyName PropertyNameFromString(System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<PropertyNameUtils>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::PropertyName) == 4, "the id alone");
