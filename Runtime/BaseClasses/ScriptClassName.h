#pragma once

#include "Runtime/core/strings/CoreString.h"

class Object;

// The full managed class name a script asset stands for ("Namespace.Class",
// or "Class" without a namespace); false for objects that are not script
// assets. The module of the script asset class installs the query, so that
// lower layers (the serialized-file reader's messages) can name a script
// without knowing its class.
typedef bool (*ScriptClassNameQuery)(const Object& script, core::string& fullName);
void SetScriptClassNameQuery(ScriptClassNameQuery query);
bool GetScriptClassFullName(const Object& script, core::string& fullName);
