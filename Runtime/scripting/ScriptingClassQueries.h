#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/scripting/ScriptingTypes.h"

// One-line questions to the managed runtime about classes, methods and
// objects, so that engine code names a role instead of a runtime call.

// A runtime type descriptor: the type of a parameter or of a field.
typedef ro2ded::ClassGetter ScriptingTypePtr;

const char* GetScriptingClassName(ScriptingClassPtr klass);
const char* GetScriptingClassNamespace(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingClassParent(ScriptingClassPtr klass);
// klass is parent, derives from it or implements it.
bool IsScriptingSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent);
// Null for null.
ScriptingClassPtr GetScriptingObjectClass(ScriptingObjectPtr object);
// The class a type descriptor stands for; null for null.
ScriptingClassPtr ClassFromScriptingType(ScriptingTypePtr type);
// The class of a System.Type object; null for null.
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType);
// The System.Type object of a class.
ScriptingObjectPtr GetScriptingTypeObject(ScriptingClassPtr klass);

const char* GetScriptingMethodName(ScriptingMethodPtr method);
int GetScriptingMethodParamCount(ScriptingMethodPtr method);
// Null outside 0 .. count - 1.
ScriptingTypePtr GetScriptingMethodParamType(ScriptingMethodPtr method, int index);
// The method carries an attribute of attributeClass or of a subclass; false
// for a null method or class.
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);

// Append what the class itself declares, in declaration order.
void GetScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& result);
void GetScriptingClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& result);
void GetScriptingNestedClasses(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& result);

// The method a virtual call on object reaches: the override in the object's
// class, interface methods through its interface offsets. A method that is
// not virtual comes back unchanged.
ScriptingMethodPtr GetVirtualMethodForObject(ScriptingObjectPtr object, ScriptingMethodPtr method);

// A full collection of the managed heap.
void CollectScriptingGarbage();
