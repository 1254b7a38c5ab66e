#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// The managed classes that native 2D physics code instantiates: collision
// objects, their contact arrays and hit arrays.
struct Physics2DScriptingClasses
{
    ScriptingClassPtr collision2D = nullptr;
    ScriptingClassPtr contactPoint2D = nullptr;
    ScriptingClassPtr raycastHit2D = nullptr;
};

// Built on first use and whenever the scripting caches are set up again;
// released with them.
const Physics2DScriptingClasses& GetPhysics2DScriptingClasses();
void BuildPhysics2DScriptingClasses();
void ReleasePhysics2DScriptingClasses();
