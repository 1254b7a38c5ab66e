#pragma once

#include "Runtime/Geometry/RaycastHit.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/scripting/ScriptingTypes.h"

// A native hit record made ready for scripts: its collider replaced, in
// place, by the collider's managed wrapper (null stays null).
void RaycastHitToScripting(RaycastHit& hit);
// A new managed RaycastHit[] of exactly the records, in order.
ScriptingArrayPtr RaycastHitsToScriptingArray(const dynamic_array<RaycastHit>& hits);
