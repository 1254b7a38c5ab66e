#pragma once

#include <map>

#include "Runtime/core/strings/CoreString.h"

// The scripting layer's process-wide objects. They are created and destroyed
// with the engine's initialisation and clean-up registrations (static
// holders), not by language-level static constructors. The module callback
// record lives with the engine core (GetModuleCallbacks).

typedef std::map<core::string, core::string> ScriptingStringMap;

// The ordered map of engine strings, created at engine initialisation;
// null before that and after the clean-up.
ScriptingStringMap* GetScriptingStringMap();

// Creates what is missing (the scripting manager's awake calls it).
void CreateScriptingStatics();
