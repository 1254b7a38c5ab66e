#pragma once

#include <cstdlib>

#include "Runtime/scripting/ScriptingRuntime.h"

// A test process starts the managed runtime once and never shuts it down:
// at its exit, as the player's shut-down does, one last collection runs the
// finalizers of the wrappers that became garbage, so that the native records
// they own are given back rather than left to the leak checker (which does
// not see into the managed heap). Call once the runtime has started.
inline void FinalizeScriptGarbageAtExit()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    std::atexit([] { FinalizeScriptingGarbage(); });
}
