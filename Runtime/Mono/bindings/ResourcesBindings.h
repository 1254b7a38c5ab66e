#pragma once

#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingTypes.h"

// What scripts load from the build's resource table. Paths from scripts may
// use "\" as separator; the table compares them in lower case.

// The first resource at exactly that path whose managed class derives from
// the requested one, or, for a stored game object, its component of that
// type; null when there is none. A null type raises NullReferenceException.
ScriptingObjectPtr LoadResourceFromScript(const core::string& path, ScriptingClassPtr requested);

// The built-in engine asset of the type's engine class and that name, when
// its managed class derives from the requested one; else null. An empty path
// raises ArgumentException "Invalid path".
ScriptingObjectPtr GetBuiltinResourceFromScript(ScriptingObjectPtr type, const core::string& path);
