#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// The managed liveness calculation: which managed objects of one class are
// reachable from given roots. Unloading unused assets uses it to keep the
// engine objects that scripts still hold in their fields.
//
// A walk follows the managed references that class records describe:
// reference fields (of the object's class and its parents), references inside
// value-type fields, array elements and delegate targets. Memory that no
// class record describes is not followed. Each reachable object is walked
// once per calculation; the ones of the filter class (or a subclass) are
// reported in batches.

struct ScriptingLivenessState;

// Called with a batch of at most the calculation's maximum count.
typedef void (*ScriptingLivenessReportFunction)(ScriptingObjectPtr* objects, int count, void* userData);
// Run when the walk starts and when it ends (the memory system's scan hooks).
typedef void (*ScriptingLivenessWorldFunction)();

// Null when no managed runtime is running. The collector does not run between
// begin and end, so that nothing the walk has seen is freed under it.
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int maxObjectsPerReport,
                                               ScriptingLivenessReportFunction report, void* userData,
                                               ScriptingLivenessWorldFunction onWorldStop,
                                               ScriptingLivenessWorldFunction onWorldStart);
// Walks from every static field of the loaded assemblies' classes.
void ScriptingLivenessFromStatics(ScriptingLivenessState* state);
// Walks from one object (null does nothing).
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state);
// Reports what is still batched and frees the state (null is ignored).
void ScriptingLivenessEnd(ScriptingLivenessState* state);
