#pragma once

#include <cstdint>

#include "Runtime/scripting/ScriptingTypes.h"

namespace System
{
struct Array;
}

// What the particle internal calls share: the classes of the arrays they
// make, and the managed lists they read and fill in place.
struct ParticleScriptingClasses
{
    ScriptingClassPtr particle = nullptr;
    ScriptingClassPtr particleCollisionEvent = nullptr;
    ScriptingClassPtr particleSystemParticle = nullptr;
    ScriptingClassPtr particleSystemVertexStream = nullptr;
};

// Looked up on first use and dropped (and looked up again) with the other
// scripting caches.
const ParticleScriptingClasses& GetParticleScriptingClasses();

// Sets the list's count, replaces a backing array shorter than count by a new
// one of exactly count elements of elementClass (old elements are not
// copied) and bumps the version; the caller then writes the elements from
// index 0. A null list raises NullReferenceException "list is null".
System::Array* FillScriptingList(ScriptingObjectPtr list, int32_t count, ScriptingClassPtr elementClass);
// The list's count, and its backing array (null when it has none).
int32_t GetScriptingListCount(ScriptingObjectPtr list);
System::Array* GetScriptingListItems(ScriptingObjectPtr list);
// Sets the count alone (at most the backing array's length).
void SetScriptingListCount(ScriptingObjectPtr list, int32_t count);
