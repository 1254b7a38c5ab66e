#pragma once

#include "Runtime/core/object/InstanceID.h"
#include "Runtime/scripting/ScriptingTypes.h"

class MonoBehaviour;
class GameObject;
class Object;

// Delayed calls of script methods by name (Invoke, InvokeRepeating,
// CancelInvoke, IsInvoking). A bad repeat rate raises DazazException.
void ScriptingInvokeDelayed(MonoBehaviour& behaviour, ScriptingStringPtr methodName, float delay, float repeatRate);
void ScriptingCancelInvoke(MonoBehaviour& behaviour, ScriptingStringPtr methodName);
void ScriptingCancelAllInvokes(MonoBehaviour& behaviour);
bool ScriptingIsInvoking(MonoBehaviour& behaviour, ScriptingStringPtr methodName);
bool ScriptingIsInvokingAny(MonoBehaviour& behaviour);
// The delayed call itself: the method named by the user data, while the
// behaviour's managed instance lives. Always 1.
int ScriptingInvokeCallback(Object* behaviour, void* methodName);

// Messages by method name to the script components of a game object (and
// its ancestors or descendants): true when at least one received it.
bool ScriptingSendMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
bool ScriptingSendMessageUpwards(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
bool ScriptingBroadcastMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
// The same with the name as managed code gave it, turned into text only when
// a script component is asked for the method (most objects have none).
bool ScriptingSendMessage(GameObject& gameObject, ScriptingStringPtr methodName, ScriptingObjectPtr argument);
bool ScriptingSendMessageUpwards(GameObject& gameObject, ScriptingStringPtr methodName, ScriptingObjectPtr argument);
bool ScriptingBroadcastMessage(GameObject& gameObject, ScriptingStringPtr methodName, ScriptingObjectPtr argument);
// The live object of an id: the one in memory, else loaded; null for none.
// Messages look their receivers up again with it after script code ran.
Object* ResolveInstanceID(InstanceID id);
