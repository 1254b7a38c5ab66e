/*
 * Answers questions about managed classes, methods and objects by reading the runtime's records or
 * passing the question on to ro2ded; it keeps no state of its own. Some functions test for null,
 * while others read through the handle at once and need a valid one. The functions that fill an
 * array append to it.
 */
#include "Runtime/scripting/ScriptingClassQueries.h"

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Type.h"

const char* GetScriptingClassName(ScriptingClassPtr klass)
{
    // The pointer is the class record's own text, not a copy, so the caller must not free it.
    return klass->name;
}

const char* GetScriptingClassNamespace(ScriptingClassPtr klass)
{
    return klass->namespaze;
}

ScriptingClassPtr GetScriptingClassParent(ScriptingClassPtr klass)
{
    return klass->parent;
}

bool IsScriptingSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return klass != nullptr && parent != nullptr && ro2ded::IsSubclassOf(klass, parent);
}

ScriptingClassPtr GetScriptingObjectClass(ScriptingObjectPtr object)
{
    return ro2ded::GetObjectClass(static_cast<const Ro2DedObject*>(object));
}

ScriptingClassPtr ClassFromScriptingType(ScriptingTypePtr type)
{
    // A type descriptor is itself a function; calling it yields the class.
    return type != nullptr ? type() : nullptr;
}

ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType)
{
    return ro2ded::ClassFromTypeObject(static_cast<Ro2DedObject*>(systemType));
}

ScriptingObjectPtr GetScriptingTypeObject(ScriptingClassPtr klass)
{
    return ro2ded::GetTypeObject(klass);
}

const char* GetScriptingMethodName(ScriptingMethodPtr method)
{
    return method.method->name;
}

int GetScriptingMethodParamCount(ScriptingMethodPtr method)
{
    return method.method->parameterCount;
}

ScriptingTypePtr GetScriptingMethodParamType(ScriptingMethodPtr method, int index)
{
    // For a method with 2 parameters, 0 and 1 give a type, while -1 and 2 give null.
    if (index < 0 || index >= method.method->parameterCount)
        return nullptr;
    return method.method->parameters[index].type;
}

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    // The null tests must stay in front, since the call reads customAttributes through the method.
    return method.method != nullptr && attributeClass != nullptr &&
           ro2ded::HasCustomAttribute(method.method->customAttributes, attributeClass);
}

void GetScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& result)
{
    // Earlier contents of result stay, so one array can gather the methods of several classes.
    for (const ro2ded::MethodInfo* method : klass->methods)
        result.push_back(ScriptingMethodPtr(method));
}

void GetScriptingClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& result)
{
    for (ro2ded::FieldInfo* field : klass->fields)
        result.push_back(field);
}

void GetScriptingNestedClasses(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& result)
{
    for (RuntimeClass* nested : ro2ded::GetNestedClasses(klass))
        result.push_back(nested);
}

ScriptingMethodPtr GetVirtualMethodForObject(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    // The search starts from the object's actual class, not from the class that declares method,
    // which is how an override in a derived class is found.
    const RuntimeClass* klass = ro2ded::GetObjectClass(static_cast<const Ro2DedObject*>(object));
    return ScriptingMethodPtr(ro2ded::GetVirtualMethod(klass, method.method));
}

void CollectScriptingGarbage()
{
    ro2ded::CollectGarbage();
}
