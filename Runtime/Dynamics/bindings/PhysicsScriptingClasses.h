#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// The managed classes that native 3D physics code instantiates, looked up
// once per build of the scripting caches.
struct PhysicsScriptingClasses
{
    ScriptingClassPtr collision = nullptr;
    ScriptingClassPtr contactPoint = nullptr;
    ScriptingClassPtr controllerColliderHit = nullptr;
    ScriptingClassPtr raycastHit = nullptr;
};

// Built on first use; the scripting caches' clean-up frees it.
const PhysicsScriptingClasses& GetPhysicsScriptingClasses();
