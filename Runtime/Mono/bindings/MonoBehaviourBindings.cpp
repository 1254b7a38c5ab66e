#include "Runtime/Mono/bindings/MonoBehaviourBindings.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvoke.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace MonoBehaviourBindings
{
namespace
{
MonoBehaviour& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<MonoBehaviour>(self);
}

// The receiver as a MonoBehaviour, or ArgumentException with the text.
MonoBehaviour& RequireBehaviour(ScriptingObjectPtr self, const char* text)
{
    Object& native = GetNativeOrRaise<Object>(self);
    if (!native.IsDerivedFrom(MonoBehaviour::GetClassTypeRecord()))
        RaiseArgumentException("%s", text);
    return static_cast<MonoBehaviour&>(native);
}

constexpr const char* kCannotStart = "Coroutines can only be started from a MonoBehaviour";
constexpr const char* kCannotStop = "Coroutines can only be stopped on a MonoBehaviour";
} // namespace

void CancelInvokeAll(ScriptingObjectPtr self)
{
    ScriptingCancelAllInvokes(Self(self));
}

bool IsInvokingAll(ScriptingObjectPtr self)
{
    return ScriptingIsInvokingAny(Self(self));
}

void Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time)
{
    ScriptingInvokeDelayed(Self(self), methodName, time, 0.0f);
}

void InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time, float repeatRate)
{
    ScriptingInvokeDelayed(Self(self), methodName, time, repeatRate);
}

void CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    ScriptingCancelInvoke(Self(self), methodName);
}

bool IsInvoking(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    return ScriptingIsInvoking(Self(self), methodName);
}

ScriptingObjectPtr StartCoroutineAuto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    GetNativeOrRaise<Object>(self);
    ScriptingNullCheck(routine);
    return StartCoroutineManaged2(RequireBehaviour(self, kCannotStart), routine);
}

ScriptingObjectPtr StartCoroutineByName(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                        ScriptingObjectPtr value)
{
    GetNativeOrRaise<Object>(self);
    ScriptingNullCheck(static_cast<ScriptingObjectPtr>(static_cast<void*>(methodName)));
    MonoBehaviour& behaviour = RequireBehaviour(self, kCannotStart);
    core::string name;
    if (!ScriptingStringToCoreStringChecked(methodName, "MonoBehaviour.StartCoroutine", "method name", name))
        ScriptingNullCheck(static_cast<ScriptingObjectPtr>(nullptr));
    char* copy = static_cast<char*>(malloc(name.size() + 1));
    memcpy(copy, name.c_str(), name.size() + 1);
    ScriptingObjectPtr result = StartCoroutineManaged(behaviour, copy, value);
    free(copy);
    return result;
}

void StopCoroutineByName(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    MonoBehaviour& behaviour = Self(self);
    if (methodName == nullptr)
        return;
    core::string name;
    if (!ScriptingStringToCoreStringChecked(methodName, "MonoBehaviour.StopCoroutine", "method name", name))
        return;
    StopCoroutine(behaviour, name.c_str());
}

void StopCoroutineViaEnumeratorAuto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    GetNativeOrRaise<Object>(self);
    ScriptingNullCheck(routine);
    StopCoroutineViaEnumerator(RequireBehaviour(self, kCannotStop), routine);
}

void StopCoroutineAuto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    GetNativeOrRaise<Object>(self);
    Coroutine* record = GetCoroutineOfManagedObject(routine);
    ScriptingNullCheck(static_cast<ScriptingObjectPtr>(static_cast<void*>(record)));
    StopCoroutineDirect(RequireBehaviour(self, kCannotStop), record);
}

void StopAllCoroutinesOf(ScriptingObjectPtr self)
{
    StopAllCoroutines(Self(self));
}

bool GetUseGUILayout(ScriptingObjectPtr self)
{
    return Self(self).GetUseGUILayout();
}

void SetUseGUILayout(ScriptingObjectPtr self, bool value)
{
    Self(self).SetUseGUILayout(value);
}

bool IsPlayableHandleValid(PlayableHandle* handle)
{
    return handle->IsValid();
}

namespace
{
#define MONO_BEHAVIOUR_ENTRY(name, function)                                                                           \
    {                                                                                                                  \
        "DazazEngine.MonoBehaviour::" name, &function                                                                  \
    }
const ScriptingInternalCall kMonoBehaviourCalls[] = {
    MONO_BEHAVIOUR_ENTRY("Internal_CancelInvokeAll", CancelInvokeAll),
    MONO_BEHAVIOUR_ENTRY("Internal_IsInvokingAll", IsInvokingAll),
    MONO_BEHAVIOUR_ENTRY("Invoke", Invoke),
    MONO_BEHAVIOUR_ENTRY("InvokeRepeating", InvokeRepeating),
    MONO_BEHAVIOUR_ENTRY("CancelInvoke", CancelInvoke),
    MONO_BEHAVIOUR_ENTRY("IsInvoking", IsInvoking),
    MONO_BEHAVIOUR_ENTRY("StartCoroutine_Auto_Internal", StartCoroutineAuto),
    MONO_BEHAVIOUR_ENTRY("StartCoroutine", StartCoroutineByName),
    MONO_BEHAVIOUR_ENTRY("StopCoroutine", StopCoroutineByName),
    MONO_BEHAVIOUR_ENTRY("StopCoroutineViaEnumerator_Auto", StopCoroutineViaEnumeratorAuto),
    MONO_BEHAVIOUR_ENTRY("StopCoroutine_Auto", StopCoroutineAuto),
    MONO_BEHAVIOUR_ENTRY("StopAllCoroutines", StopAllCoroutinesOf),
    MONO_BEHAVIOUR_ENTRY("get_useGUILayout", GetUseGUILayout),
    MONO_BEHAVIOUR_ENTRY("set_useGUILayout", SetUseGUILayout),
};
#undef MONO_BEHAVIOUR_ENTRY
const InternalCallGroup kMonoBehaviourGroup("DazazEngine.MonoBehaviour", kMonoBehaviourCalls);

const ScriptingInternalCall kPlayableHandleCalls[] = {
    {"DazazEngine.Experimental.Director.PlayableHandle::INTERNAL_CALL_IsValidInternal", &IsPlayableHandleValid},
};
const InternalCallGroup kPlayableHandleGroup("DazazEngine.Experimental.Director.PlayableHandle", kPlayableHandleCalls);
} // namespace
} // namespace MonoBehaviourBindings
