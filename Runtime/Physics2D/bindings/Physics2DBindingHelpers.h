#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DRecords.h"
#include "Runtime/scripting/ScriptingTypes.h"

// Conversions shared by the internal calls of the 2D physics classes: hits and
// collider lists written into the caller's managed arrays.
namespace Physics2DClassBindings
{
// A hit becomes a script value: its collider field turns into the wrapper.
void ConvertHitToScripting(RaycastHit2DRecord& hit);
// Length of a managed array, 0 for null.
int32_t CapacityOf(ScriptingArrayPtr array);
// Writes the wrappers of the first min(found, length) colliders from element
// 0 and returns that number.
int32_t CollidersIntoArray(const Collider2DList& colliders, ScriptingArrayPtr results);
} // namespace Physics2DClassBindings
