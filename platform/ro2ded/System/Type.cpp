/*
 * Answers reflection queries from a runtime class record. Methods that return a type pass the
 * class they find through GetTypeObject, which keeps a single Type object per class, so comparing
 * references compares types. The other queries read names and flags from the record or hand the
 * question to the runtime's own class functions. GetTypeObject sets m_class before it publishes
 * the object, and the queries use it without a null test.
 */
#include "platform/ro2ded/System/Type.h"

#include <mutex>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/RuntimeInternal.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace System
{
// Takes no lock: the object is cached in the class record by an atomic exchange. A null class
// gives null, which lets callers pass on a failed lookup or an absent parent unchecked.
Type* Type::GetTypeObject(RuntimeClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    // The acquire pairs with the release in the exchange below, so whoever sees the pointer also
    // sees m_class filled in.
    if (Ro2DedObject* existing = klass->typeObject.load(std::memory_order_acquire))
        return static_cast<Type*>(existing);
    Type* created = ro2ded::New<Type>();
    created->m_class = klass;
    Ro2DedObject* expected = nullptr;
    // When two threads create the object together, the first exchange wins. The loser finds the
    // winner's object in expected and returns that, leaving its own to the collector.
    if (!klass->typeObject.compare_exchange_strong(expected, created, std::memory_order_acq_rel))
        return static_cast<Type*>(expected);
    return created;
}

Type* Type::GetType(String* typeName)
{
    if (typeName == nullptr)
        ro2ded::RaiseArgumentNullException("typeName");
    // An unknown name comes back as a null class and so as a null Type; only a null name raises.
    return GetTypeObject(ro2ded::GetClassByTypeName(typeName->ToUtf8().c_str()));
}

String* Type::get_Name()
{
    return String::New(m_class->name);
}

String* Type::get_FullName()
{
    return String::New(ro2ded::GetClassFullName(m_class));
}

String* Type::get_Namespace()
{
    return String::New(m_class->namespaze);
}

String* Type::get_AssemblyQualifiedName()
{
    return String::New(ro2ded::GetClassAssemblyQualifiedName(m_class).c_str());
}

Type* Type::get_BaseType()
{
    // Null for a class without a parent.
    return GetTypeObject(m_class->parent);
}

bool Type::get_IsValueType()
{
    return m_class->IsValueType();
}

bool Type::get_IsEnum()
{
    return m_class->IsEnum();
}

bool Type::get_IsInterface()
{
    return m_class->IsInterface();
}

bool Type::get_IsAbstract()
{
    return m_class->IsAbstract();
}

bool Type::get_IsArray()
{
    return m_class->IsArray();
}

bool Type::get_IsGenericType()
{
    // True for both List<T> and List<int>; get_IsGenericTypeDefinition is true for the first
    // alone.
    return m_class->IsGenericInstance() || m_class->IsGenericDefinition();
}

bool Type::get_IsGenericTypeDefinition()
{
    return m_class->IsGenericDefinition();
}

// A definition returns itself and an instance its definition, so List<int> and List<string> give
// the same object. Other types raise.
Type* Type::GetGenericTypeDefinition()
{
    if (m_class->IsGenericDefinition())
        return this;
    if (!m_class->IsGenericInstance())
        ro2ded::RaiseInvalidOperationException("The type is not generic.");
    return GetTypeObject(m_class->genericDefinition);
}

ArrayOf<Type*>* Type::GetGenericArguments()
{
    // Sized from the class's own list and filled in the same order; a class with no arguments
    // gives an empty array, not null.
    ArrayOf<Type*>* result = ArrayOf<Type*>::New(static_cast<int32_t>(m_class->genericArguments.size()));
    for (size_t i = 0; i < m_class->genericArguments.size(); ++i)
        result->Data()[i] = GetTypeObject(m_class->genericArguments[i]);
    return result;
}

Type* Type::MakeGenericType(ArrayOf<Type*>* arguments)
{
    ro2ded::NullCheck(arguments);
    std::vector<RuntimeClass*> classes;
    // The runtime call takes class records, so the Type objects are unwrapped first, in order.
    for (Type* argument : *arguments)
        classes.push_back(GetClass(ro2ded::NullCheck(argument)));
    return GetTypeObject(ro2ded::MakeGenericClass(m_class, classes.data(), static_cast<int>(classes.size())));
}

bool Type::IsAssignableFrom(Type* other)
{
    // Null is a valid question here and answers false, whereas IsSubclassOf passes its argument
    // through NullCheck.
    return other != nullptr && ro2ded::IsAssignableFrom(m_class, other->m_class);
}

bool Type::IsSubclassOf(Type* other)
{
    ro2ded::NullCheck(other);
    // A type is not its own subclass, and an interface is nobody's base class; both are ruled out
    // before the runtime's check.
    return m_class != other->m_class && !other->m_class->IsInterface() && ro2ded::IsSubclassOf(m_class, other->m_class);
}

bool Type::IsInstanceOfType(Object* obj)
{
    return ro2ded::IsInstance(obj, m_class);
}

void Type::DefineClass(ro2ded::ClassBuilder<Type>& c)
{
    c.Name("mscorlib.dll", "System", "Type")
        .Method("GetType", static_cast<Type* (*)(String*)>(&Type::GetType))
        .Method("get_Name", &Type::get_Name)
        .Method("get_FullName", &Type::get_FullName)
        .Method("get_Namespace", &Type::get_Namespace)
        .Method("get_AssemblyQualifiedName", &Type::get_AssemblyQualifiedName)
        .Method("get_BaseType", &Type::get_BaseType)
        .Method("get_IsValueType", &Type::get_IsValueType)
        .Method("get_IsEnum", &Type::get_IsEnum)
        .Method("get_IsInterface", &Type::get_IsInterface)
        .Method("get_IsAbstract", &Type::get_IsAbstract)
        .Method("get_IsArray", &Type::get_IsArray)
        .Method("get_IsGenericType", &Type::get_IsGenericType)
        .Method("get_IsGenericTypeDefinition", &Type::get_IsGenericTypeDefinition)
        .Method("GetGenericTypeDefinition", &Type::GetGenericTypeDefinition)
        .Method("GetGenericArguments", &Type::GetGenericArguments)
        .Method("MakeGenericType", &Type::MakeGenericType)
        .Method("IsAssignableFrom", &Type::IsAssignableFrom)
        .Method("IsSubclassOf", &Type::IsSubclassOf)
        .Method("IsInstanceOfType", &Type::IsInstanceOfType)
        .Override(Object::ToStringSlot, &Type::ToStringImpl);
}
} // namespace System
