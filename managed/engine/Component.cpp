/*
 * Carries calls on the script base classes Behaviour, MonoBehaviour and ScriptableObject over to
 * the engine. Handles at namespace scope each pair a managed method signature with a C++ function
 * type, and the member functions pass themselves and their arguments to the matching handle.
 * Nothing about timers, coroutines or enabled flags is kept here, so each query asks the engine
 * again. The DefineClass functions register the members under their managed names, where several
 * C++ functions often share one name as overloads.
 */
#include "managed/engine/Component.h"

#include "Runtime/core/log/LogMessage.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
namespace ComponentDetail
{
typedef System::Collections::IEnumerator IEnumerator;
// Adjacent string literals join at compile time, so each use yields one full signature, such as
// DazazEngine.MonoBehaviour::StopAllCoroutines(). The macro is undefined again once the
// MonoBehaviour handles are declared.
#define BEHAVIOUR_CALL(member) "DazazEngine.MonoBehaviour::" member
// A delay that is no number would have no place in the delayed calls' time
// order; the repeat rate has the engine's own rule.
ro2ded::CheckedInternalCall<void(MonoBehaviour*, System::String*, float)>
    invoke(BEHAVIOUR_CALL("Invoke(System.String,System.Single)"), "Invoke(time)[finite]");
// The bracketed rules follow the order of the float parameters: time has to be finite, while any
// repeat rate is passed on.
ro2ded::CheckedInternalCall<void(MonoBehaviour*, System::String*, float, float)>
    invokeRepeating(BEHAVIOUR_CALL("InvokeRepeating(System.String,System.Single,System.Single)"),
                    "InvokeRepeating(time)[finite] [any]");
ro2ded::InternalCall<void(MonoBehaviour*, System::String*)> cancelInvoke(BEHAVIOUR_CALL("CancelInvoke(System.String)"));
// The form without a name is a separate engine method, not a null name given to the one above. The
// IsInvoking pair is split the same way.
ro2ded::InternalCall<void(MonoBehaviour*)> cancelInvokeAll(BEHAVIOUR_CALL("Internal_CancelInvokeAll()"));
ro2ded::InternalCall<bool(MonoBehaviour*, System::String*)> isInvoking(BEHAVIOUR_CALL("IsInvoking(System.String)"));
ro2ded::InternalCall<bool(MonoBehaviour*)> isInvokingAll(BEHAVIOUR_CALL("Internal_IsInvokingAll()"));
ro2ded::InternalCall<Coroutine*(MonoBehaviour*, IEnumerator*)>
    startCoroutineAuto(BEHAVIOUR_CALL("StartCoroutine_Auto_Internal(System.Collections.IEnumerator)"));
// The Object parameter carries one argument for the named method; a value type has to be boxed to
// travel through it.
ro2ded::InternalCall<Coroutine*(MonoBehaviour*, System::String*, System::Object*)>
    startCoroutine(BEHAVIOUR_CALL("StartCoroutine(System.String,System.Object)"));
// Stopping has three handles, one for each way to identify a coroutine: its method name, its
// enumerator or the Coroutine object that a start call returned.
ro2ded::InternalCall<void(MonoBehaviour*, System::String*)>
    stopCoroutine(BEHAVIOUR_CALL("StopCoroutine(System.String)"));
ro2ded::InternalCall<void(MonoBehaviour*, IEnumerator*)>
    stopCoroutineEnumerator(BEHAVIOUR_CALL("StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)"));
ro2ded::InternalCall<void(MonoBehaviour*, Coroutine*)>
    stopCoroutineHandle(BEHAVIOUR_CALL("StopCoroutine_Auto(DazazEngine.Coroutine)"));
ro2ded::InternalCall<void(MonoBehaviour*)> stopAllCoroutines(BEHAVIOUR_CALL("StopAllCoroutines()"));
ro2ded::InternalCall<bool(MonoBehaviour*)> getUseGUILayout(BEHAVIOUR_CALL("get_useGUILayout()"));
ro2ded::InternalCall<void(MonoBehaviour*, bool)> setUseGUILayout(BEHAVIOUR_CALL("set_useGUILayout(System.Boolean)"));
#undef BEHAVIOUR_CALL

// These take a Behaviour, so a MonoBehaviour, which derives from it, goes through the same
// handles.
ro2ded::InternalCall<bool(Behaviour*)> isActiveAndEnabled("DazazEngine.Behaviour::get_isActiveAndEnabled()");
ro2ded::InternalCall<bool(Behaviour*)> getEnabled("DazazEngine.Behaviour::get_enabled()");
ro2ded::InternalCall<void(Behaviour*, bool)> setEnabled("DazazEngine.Behaviour::set_enabled(System.Boolean)");

// This one returns nothing and works on an object that already exists, while the two below return
// the instance themselves.
ro2ded::InternalCall<void(ScriptableObject*)> createScriptableObject(
    "DazazEngine.ScriptableObject::Internal_CreateScriptableObject(DazazEngine.ScriptableObject)");
ro2ded::InternalCall<ScriptableObject*(System::String*)>
    createInstance("DazazEngine.ScriptableObject::CreateInstance(System.String)");
ro2ded::InternalCall<ScriptableObject*(System::Type*)>
    createInstanceFromType("DazazEngine.ScriptableObject::CreateInstanceFromType(System.Type)");
} // namespace ComponentDetail

bool Behaviour::get_isActiveAndEnabled()
{
    // The engine answers this as a question of its own; it is not worked out here from
    // get_enabled.
    return ComponentDetail::isActiveAndEnabled(this);
}

bool Behaviour::get_enabled()
{
    return ComponentDetail::getEnabled(this);
}

void Behaviour::set_enabled(bool value)
{
    ComponentDetail::setEnabled(this, value);
}

void Behaviour::DefineClass(ro2ded::ClassBuilder<Behaviour>& c)
{
    // Naming the parent places the class in the managed hierarchy, and it has to agree with the
    // C++ base. MonoBehaviour in turn names Behaviour and inherits these three members.
    c.Name(kEngineAssembly, kEngineNamespace, "Behaviour")
        .Parent<Component>()
        .Constructor<>()
        .Method("get_enabled", &Behaviour::get_enabled)
        .Method("set_enabled", &Behaviour::set_enabled)
        .Method("get_isActiveAndEnabled", &Behaviour::get_isActiveAndEnabled);
}

void MonoBehaviour::Invoke(System::String* methodName, float time)
{
    // The method is named by a string, so renaming a script method without changing its callers is
    // not caught by the compiler. The handle applies the check on time.
    ComponentDetail::invoke(this, methodName, time);
}
void MonoBehaviour::InvokeRepeating(System::String* methodName, float time, float repeatRate)
{
    // The time argument is the delay before the first call and repeatRate is the spacing after it;
    // both are floats, so swapping them would compile.
    ComponentDetail::invokeRepeating(this, methodName, time, repeatRate);
}
void MonoBehaviour::CancelInvoke(System::String* methodName)
{
    ComponentDetail::cancelInvoke(this, methodName);
}
// Scripts see this as CancelInvoke without arguments; the distinct C++ name keeps it apart from
// the named form.
void MonoBehaviour::MonoBehaviourCancelInvokeAll()
{
    ComponentDetail::cancelInvokeAll(this);
}
bool MonoBehaviour::IsInvoking(System::String* methodName)
{
    return ComponentDetail::isInvoking(this, methodName);
}
bool MonoBehaviour::MonoBehaviourIsInvokingAny()
{
    return ComponentDetail::isInvokingAll(this);
}
// Takes the same path as MonoBehaviourStartCoroutineAuto below. The two exist for two managed
// names, StartCoroutine and StartCoroutine_Auto, so a change to one belongs in the other as well.
Coroutine* MonoBehaviour::MonoBehaviourStartCoroutine(System::Collections::IEnumerator* routine)
{
    return ComponentDetail::startCoroutineAuto(this, routine);
}
Coroutine* MonoBehaviour::MonoBehaviourStartCoroutineAuto(System::Collections::IEnumerator* routine)
{
    return ComponentDetail::startCoroutineAuto(this, routine);
}
// Starts by method name instead of by enumerator, with value handed on untouched.
Coroutine* MonoBehaviour::StartCoroutine(System::String* methodName, System::Object* value)
{
    return ComponentDetail::startCoroutine(this, methodName, value);
}
void MonoBehaviour::StopCoroutine(System::String* methodName)
{
    ComponentDetail::stopCoroutine(this, methodName);
}
void MonoBehaviour::MonoBehaviourStopCoroutineEnumerator(System::Collections::IEnumerator* routine)
{
    ComponentDetail::stopCoroutineEnumerator(this, routine);
}
// Takes the object returned by a start call, which lets a caller single out one coroutine without
// keeping its name or enumerator.
void MonoBehaviour::MonoBehaviourStopCoroutineHandle(Coroutine* routine)
{
    ComponentDetail::stopCoroutineHandle(this, routine);
}
void MonoBehaviour::StopAllCoroutines()
{
    ComponentDetail::stopAllCoroutines(this);
}
// Unlike its neighbours, this has no engine handle of its own and goes through the managed Debug
// class.
void MonoBehaviour::MonoBehaviourLog(System::Object* message)
{
    // Through the engine logger, so its enabled flag, filter and handler apply.
    Debug::DebugLog(message);
}
bool MonoBehaviour::get_useGUILayout()
{
    return ComponentDetail::getUseGUILayout(this);
}
void MonoBehaviour::set_useGUILayout(bool value)
{
    ComponentDetail::setUseGUILayout(this, value);
}

void MonoBehaviour::DefineClass(ro2ded::ClassBuilder<MonoBehaviour>& c)
{
    // StartCoroutine and StopCoroutine are each registered three times, CancelInvoke and
    // IsInvoking twice. Their parameter lists tell the overloads apart, so two entries of one name
    // must not end up with the same parameters.
    c.Name(kEngineAssembly, kEngineNamespace, "MonoBehaviour")
        .Parent<Behaviour>()
        .Constructor<>()
        .Method("Invoke", &MonoBehaviour::Invoke)
        .Method("InvokeRepeating", &MonoBehaviour::InvokeRepeating)
        .Method("CancelInvoke", &MonoBehaviour::CancelInvoke)
        .Method("CancelInvoke", &MonoBehaviour::MonoBehaviourCancelInvokeAll)
        .Method("IsInvoking", &MonoBehaviour::IsInvoking)
        .Method("IsInvoking", &MonoBehaviour::MonoBehaviourIsInvokingAny)
        .Method("StartCoroutine", &MonoBehaviour::MonoBehaviourStartCoroutine)
        .Method("StartCoroutine_Auto", &MonoBehaviour::MonoBehaviourStartCoroutineAuto)
        .Method("StartCoroutine", &MonoBehaviour::StartCoroutine)
        .Method("StartCoroutine", &MonoBehaviour::MonoBehaviourStartCoroutineByName)
        .Method("StopCoroutine", &MonoBehaviour::StopCoroutine)
        .Method("StopCoroutine", &MonoBehaviour::MonoBehaviourStopCoroutineEnumerator)
        .Method("StopCoroutine", &MonoBehaviour::MonoBehaviourStopCoroutineHandle)
        .Method("StopAllCoroutines", &MonoBehaviour::StopAllCoroutines)
        .Method("Log", &MonoBehaviour::MonoBehaviourLog)
        .Method("get_useGUILayout", &MonoBehaviour::get_useGUILayout)
        .Method("set_useGUILayout", &MonoBehaviour::set_useGUILayout);
}

// Passes the object under construction to the engine, which receives the existing managed object
// instead of allocating another.
void ScriptableObject::ScriptableObjectConstruct()
{
    Internal_CreateScriptableObject(this);
}
void ScriptableObject::Internal_CreateScriptableObject(ScriptableObject* self)
{
    ComponentDetail::createScriptableObject(self);
}
// Looks the class up by name, whereas the variant below takes a Type object and uses a different
// engine method.
ScriptableObject* ScriptableObject::CreateInstance(System::String* className)
{
    return ComponentDetail::createInstance(className);
}
ScriptableObject* ScriptableObject::ScriptableObjectCreateInstance(System::Type* type)
{
    return ComponentDetail::createInstanceFromType(type);
}

void ScriptableObject::DefineClass(ro2ded::ClassBuilder<ScriptableObject>& c)
{
    // The parent is Object, not Component, so none of the Behaviour members are inherited. The
    // cast picks the C++ overload that takes a class name; the Type form has a C++ name of its own
    // and needs no cast.
    c.Name(kEngineAssembly, kEngineNamespace, "ScriptableObject")
        .Parent<Object>()
        .Constructor<>()
        .Method("CreateInstance",
                static_cast<ScriptableObject* (*)(System::String*)>(&ScriptableObject::CreateInstance))
        .Method("CreateInstance", &ScriptableObject::ScriptableObjectCreateInstance);
}
} // namespace DazazEngine
