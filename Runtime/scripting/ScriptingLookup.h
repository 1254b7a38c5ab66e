#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// Finding managed classes and methods by name. Missing classes and methods
// never raise: "Require" lookups log one error and give null, "Find"
// lookups give null silently.

// Flags of FindScriptingMethodFiltered.
enum ScriptingMethodFilter
{
    kMethodFilterNone = 0,
    kMethodFilterInstanceOnly = 1,  // rejects static methods
    kMethodFilterStaticOnly = 2,    // rejects instance methods
    kMethodFilterNoArguments = 4,   // rejects methods with parameters
    kMethodFilterNoParentSearch = 8 // does not look in the parents
};

// A class of an assembly: "mscorlib.dll" is the core library; otherwise the
// loaded images in order (skipping null ones), matching by image name or by
// the image name's last path component without extension; the first image
// that has the class wins. "Outer/Inner" names a nested class.
ScriptingClassPtr FindClassInLoadedAssemblies(const char* assembly, const char* namespaze, const char* name);
ScriptingClassPtr FindScriptingClass(const char* assembly, const char* namespaze, const char* name);
// Logs "Unable to find type [%s]%s.%s" when absent.
ScriptingClassPtr RequireScriptingClass(const char* assembly, const char* namespaze, const char* name);
// Logs "Unable to find corlib type %s.%s" when absent.
ScriptingClassPtr RequireCorlibClass(const char* namespaze, const char* name);
// The class of an engine type name in "DazazEngine.dll", trying the engine's
// namespaces in a fixed order.
ScriptingClassPtr ClassForNativeTypeName(const char* name);

ScriptingMethodPtr FindScriptingMethod(const char* assembly, const char* namespaze, const char* className,
                                       const char* methodName);
// Logs "Unable to find method %s in [%s]%s.%s".
ScriptingMethodPtr RequireScriptingMethod(const char* assembly, const char* namespaze, const char* className,
                                          const char* methodName);
// Logs "Unable to find method %s in corlib %s.%s".
ScriptingMethodPtr RequireCorlibMethod(const char* namespaze, const char* className, const char* methodName);
ScriptingMethodPtr FindScriptingMethodInAssembly(const char* assembly, const char* namespaze, const char* className,
                                                 const char* methodName);
// argCount -1 accepts any count.
ScriptingMethodPtr FindScriptingMethodByName(ScriptingClassPtr klass, const char* name, int argCount);
// The first method of the class (declaration order) with that name and
// count that the flags accept, skipping open generic methods; then the
// parents unless kMethodFilterNoParentSearch.
ScriptingMethodPtr FindScriptingMethodFiltered(ScriptingClassPtr klass, const char* name, int argCount, int flags);
ScriptingMethodPtr FindScriptingMethodWithFlags(ScriptingClassPtr klass, const char* name, int flags);
// The class, then its parents one by one, stopping before stopClass.
ScriptingMethodPtr FindScriptingMethodBelow(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass);
// The class itself when it is stopClass or not generic, else the same
// question for its parent.
ScriptingClassPtr FirstNonGenericClass(ScriptingClassPtr klass, ScriptingClassPtr stopClass);
