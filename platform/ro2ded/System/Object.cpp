#include "platform/ro2ded/System/Object.h"

#include <cstring>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace System
{
String* Object::ToStringImpl()
{
    return String::New(ro2ded::GetClassFullName(klass));
}

int32_t Object::GetHashCodeImpl()
{
    // Objects never move, so the address is a stable identity.
    uint64_t bits = reinterpret_cast<uintptr_t>(this) >> 4;
    bits ^= bits >> 29;
    return static_cast<int32_t>(bits & 0x7fffffff);
}

bool Object::Equals(Object* a, Object* b)
{
    return ro2ded::ObjectEquals(a, b);
}

Type* Object::GetType()
{
    return Type::GetTypeObject(klass);
}

void Object::DefineClass(ro2ded::ClassBuilder<Object>& c)
{
    c.Name("mscorlib.dll", "System", "Object")
        .Serializable()
        .Virtual("ToString", ToStringSlot, &Object::ToStringImpl)
        .Virtual("Equals", EqualsSlot, &Object::EqualsImpl)
        .Virtual("GetHashCode", GetHashCodeSlot, &Object::GetHashCodeImpl)
        .Virtual("Finalize", FinalizeSlot, &Object::FinalizeImpl)
        .Method("GetType", &Object::GetType)
        .Method("ReferenceEquals", &Object::ReferenceEquals)
        .Method("Equals", static_cast<bool (*)(Object*, Object*)>(&Object::Equals));
}

bool ValueType::EqualsImpl(Object* other)
{
    if (other == nullptr || other->klass != klass)
        return false;
    return memcmp(ro2ded::ValueData(this), ro2ded::ValueData(other), klass->valueSize) == 0;
}

int32_t ValueType::GetHashCodeImpl()
{
    return ro2ded::HashBytes(ro2ded::ValueData(this), klass->valueSize);
}

void ValueType::DefineClass(ro2ded::ClassBuilder<ValueType>& c)
{
    c.Name("mscorlib.dll", "System", "ValueType")
        .Abstract()
        .Override(Object::EqualsSlot, &ValueType::EqualsImpl)
        .Override(Object::GetHashCodeSlot, &ValueType::GetHashCodeImpl);
}

void Attribute::DefineClass(ro2ded::ClassBuilder<Attribute>& c)
{
    c.Name("mscorlib.dll", "System", "Attribute").Abstract();
}

void FlagsAttribute::DefineClass(ro2ded::ClassBuilder<FlagsAttribute>& c)
{
    c.Name("mscorlib.dll", "System", "FlagsAttribute").Parent<Attribute>();
}

void SerializableAttribute::DefineClass(ro2ded::ClassBuilder<SerializableAttribute>& c)
{
    c.Name("mscorlib.dll", "System", "SerializableAttribute").Parent<Attribute>();
}

void AttributeUsageAttribute::DefineClass(ro2ded::ClassBuilder<AttributeUsageAttribute>& c)
{
    c.Name("mscorlib.dll", "System", "AttributeUsageAttribute")
        .Parent<Attribute>()
        .Field("m_AttributeTarget", &AttributeUsageAttribute::validOn, ro2ded::kFieldPrivate)
        .Field("m_AllowMultiple", &AttributeUsageAttribute::allowMultiple, ro2ded::kFieldPrivate)
        .Field("m_Inherited", &AttributeUsageAttribute::inherited, ro2ded::kFieldPrivate)
        .Constructor<int32_t>();
}

void IntPtr::DefineClass(ro2ded::ClassBuilder<IntPtr>& c)
{
    c.Name("mscorlib.dll", "System", "IntPtr").AddFlags(ro2ded::kClassPrimitive);
}
} // namespace System
