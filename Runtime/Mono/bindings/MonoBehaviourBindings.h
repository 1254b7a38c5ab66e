#pragma once

#include <cstdint>

#include "Runtime/scripting/ScriptingTypes.h"

// The native side of the managed DazazEngine.MonoBehaviour members
// (delayed invokes, coroutines, useGUILayout) and of PlayableHandle's
// validity test, registered under their managed names.
namespace MonoBehaviourBindings
{
void CancelInvokeAll(ScriptingObjectPtr self);
bool IsInvokingAll(ScriptingObjectPtr self);
void Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time);
void InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time, float repeatRate);
void CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName);
bool IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr methodName);
ScriptingObjectPtr StartCoroutineAuto(ScriptingObjectPtr self, ScriptingObjectPtr routine);
ScriptingObjectPtr StartCoroutineByName(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                        ScriptingObjectPtr value);
void StopCoroutineByName(ScriptingObjectPtr self, ScriptingStringPtr methodName);
void StopCoroutineViaEnumeratorAuto(ScriptingObjectPtr self, ScriptingObjectPtr routine);
void StopCoroutineAuto(ScriptingObjectPtr self, ScriptingObjectPtr routine);
void StopAllCoroutinesOf(ScriptingObjectPtr self);
bool GetUseGUILayout(ScriptingObjectPtr self);
void SetUseGUILayout(ScriptingObjectPtr self, bool value);

// The record a handle names: a playable, output or graph of a playable
// graph. Its version changes when the object it names is destroyed (the
// record is then reused), so stale handles can be told apart.
struct PlayableNode
{
    uint32_t version;
    void* object;
};
// The shape shared by the handles of playables, graphs and outputs: valid
// while there is a node and it still carries the handle's version. Only the
// pair is read; a null node is never touched.
struct PlayableNodeHandle
{
    PlayableNode* node;
    uint32_t version;

    bool IsValid() const { return node != nullptr && node->version == version; }
};
struct PlayableHandle : PlayableNodeHandle
{
};
struct PlayableGraphHandle : PlayableNodeHandle
{
};
struct PlayableOutputHandle : PlayableNodeHandle
{
};
bool IsPlayableHandleValid(PlayableHandle* handle);
} // namespace MonoBehaviourBindings
