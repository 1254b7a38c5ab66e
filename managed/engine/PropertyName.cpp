/*
 * Turns strings into property ids through one engine call, and registers the id type and its
 * helper class with the runtime. The conversion operator goes through the helper, while the
 * constructor lets the engine write straight into the value being built; both end in the same
 * slot. Comparison and text output work on the id alone.
 */
#include "managed/engine/PropertyName.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace PropertyNameCalls
{
ro2ded::InternalCall<void(System::String*, PropertyName*)> fromString(
    "DazazEngine.PropertyNameUtils::PropertyNameFromString_Injected(System.String,DazazEngine.PropertyName&)");
} // namespace PropertyNameCalls

PropertyName PropertyNameUtils::PropertyNameFromString(System::String* name)
{
    // Zero is the id for null or empty, so the result is defined even if the call writes nothing.
    PropertyName result{0};
    PropertyNameCalls::fromString(name, &result);
    return result;
}

void PropertyNameUtils::DefineClass(ro2ded::ClassBuilder<PropertyNameUtils>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "PropertyNameUtils")
        .Constructor<>()
        .Method("PropertyNameFromString", &PropertyNameUtils::PropertyNameFromString);
}

void PropertyName::PropertyNameConstructFromString(System::String* name)
{
    PropertyNameCalls::fromString(name, this);
}

PropertyName PropertyName::PropertyNameConvertFromString(System::String* name)
{
    return PropertyNameUtils::PropertyNameFromString(name);
}

bool PropertyName::PropertyNameEqualsObject(System::Object* other) const
{
    // The class check has to come before the unboxing, which reads the object as a PropertyName; a
    // boxed int with the same number is therefore unequal.
    if (other == nullptr || ro2ded::GetObjectClass(other) != ro2ded::ClassOf<PropertyName>())
        return false;
    return ro2ded::Unbox<PropertyName>(other).id == id;
}

System::String* PropertyName::PropertyNameToString() const
{
    // Gives the id in digits and not the name, which the value does not keep: id 42 gives "42".
    return System::String::Format(System::String::New("{0}"), ro2ded::Box(id));
}

void PropertyName::DefineClass(ro2ded::ClassBuilder<PropertyName>& c)
{
    // The two op_Implicit entries differ in their parameter, a string or an int32_t.
    c.Name(kEngineAssembly, kEngineNamespace, "PropertyName")
        .Field("id", &PropertyName::id, ro2ded::kFieldPrivate)
        .ConstructorBody(&PropertyName::PropertyNameConstructFromString)
        .ConstructorBody(&PropertyName::PropertyNameConstructFromId)
        .ConstructorBody(&PropertyName::PropertyNameConstructCopy)
        .Method("op_Implicit", &PropertyName::PropertyNameConvertFromString)
        .Method("op_Implicit", &PropertyName::PropertyNameConvertFromInt)
        .Method("IsNullOrEmpty", &PropertyName::PropertyNameIsNullOrEmpty)
        .Method("op_Equality", &PropertyName::PropertyNameEquals)
        .Method("op_Inequality", &PropertyName::PropertyNameNotEquals)
        .Method("GetHashCode", &PropertyName::PropertyNameGetHashCode)
        .Method("Equals", &PropertyName::PropertyNameEqualsObject)
        .Method("ToString", &PropertyName::PropertyNameToString);
}
} // namespace DazazEngine
