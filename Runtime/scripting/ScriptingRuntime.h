#pragma once

// The internal-call registry and the start-up and shut-down of the managed
// runtime.
//
// Every native function that managed code may call is registered once, under
// its managed name without argument list ("DazazEngine.Transform::
// INTERNAL_set_position"), before the runtime starts; managed members resolve
// their full call name once (exactly, else cut at its first "(") and cache
// the function (ro2ded::InternalCall). The table is read-only afterwards.

// The registry itself (RegisterScriptingInternalCall, RegisterAllInternalCalls)
// is the engine core's; the runtime resolves through it.
#include "Runtime/core/object/InternalCallRegistration.h"

// Registers all internal calls, sets the runtime's options, arguments and
// folders, sets the C library locale from the environment and starts the
// runtime with the root domain "RO2DED Root Domain"; installs the runtime's
// GC handles as the engine's scripting handles. False when the runtime did
// not start (the shell then prints "RO2DED intialization failed" and
// exits).
bool InitializeScriptingRuntime(const char* assembliesPath, const char* configPath, int argc, const char* argv[]);

// Removes the managed stack-trace log hook and shuts the runtime down.
void CleanupScriptingRuntime();

// Code that keeps managed objects in statics for the life of the process
// (the managed GUI's skins and styles) lets go of them in a release function,
// which shut-down calls before its last collection, so that their finalizers
// give back the native records they own. Main thread; a function already
// added is not added twice.
void AddScriptingStaticsRelease(void (*release)());

// A function shut-down calls after its last collection, before the runtime
// stops: it gives back the native records whose managed owners that
// collection did not finalize (ScriptingOwnedRecords.h). Main thread; a
// function already added is not added twice.
void AddScriptingShutdownRelease(void (*release)());

// One collection and the finalizers of the managed wrappers that became
// garbage, which give back the native records they own; on the main thread
// of a running runtime, else nothing. Shut-down runs it last.
void FinalizeScriptingGarbage();
