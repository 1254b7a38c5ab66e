#pragma once

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
template <typename T> struct ArrayOf;

// System.Type: one object per class, made on first request and kept by the
// class record.
struct Type : Object
{
    RuntimeClass* m_class = nullptr;

    static Type* GetTypeObject(RuntimeClass* klass);
    template <typename T> static Type* Of() { return GetTypeObject(ro2ded::ClassOf<T>()); }
    // The class of a Type object; null for null.
    static RuntimeClass* GetClass(Type* type) { return type != nullptr ? type->m_class : nullptr; }
    // Type.GetType(name): reflection names as GetClassByTypeName reads them;
    // null when there is no such class.
    static Type* GetType(String* typeName);

    String* get_Name();
    String* get_FullName();
    String* get_Namespace();
    String* get_AssemblyQualifiedName();
    Type* get_BaseType();
    bool get_IsValueType();
    bool get_IsEnum();
    bool get_IsInterface();
    bool get_IsAbstract();
    bool get_IsArray();
    bool get_IsGenericType();
    bool get_IsGenericTypeDefinition();
    Type* GetGenericTypeDefinition();
    ArrayOf<Type*>* GetGenericArguments();
    // The closed type of this generic definition, when it was instantiated.
    Type* MakeGenericType(ArrayOf<Type*>* arguments);
    bool IsAssignableFrom(Type* other);
    bool IsSubclassOf(Type* other);
    bool IsInstanceOfType(Object* obj);

    String* ToStringImpl() { return get_FullName(); }

    static void DefineClass(ro2ded::ClassBuilder<Type>& c);
};
} // namespace System

namespace ro2ded
{
// The System.Type object of a class; the class of a System.Type object.
inline Ro2DedObject* GetTypeObject(RuntimeClass* klass)
{
    return System::Type::GetTypeObject(klass);
}
inline RuntimeClass* ClassFromTypeObject(Ro2DedObject* type)
{
    return System::Type::GetClass(static_cast<System::Type*>(type));
}
} // namespace ro2ded
