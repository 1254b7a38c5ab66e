#pragma once

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/scripting/ScriptingTypes.h"

// Methods found by name for string-based calls (Invoke, SendMessage,
// StartCoroutine by name), per (class, name): the class, then its bases.
// Misses are remembered too. Emptied whenever the scripting manager wakes
// (managed classes loaded again), so entries never outlive their classes.
namespace LazyScriptCache
{
ScriptMethod FindMethod(ScriptingClassPtr klass, const char* name);
// Back to an empty table of 32 buckets.
void Clear();
size_t GetEntryCount();
} // namespace LazyScriptCache
