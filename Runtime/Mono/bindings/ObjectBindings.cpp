// The native side of "DazazEngine.Object": cloning, destruction, searches,
// names and hide flags.

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace ObjectBindings
{
ScriptingObjectPtr CloneSingle(ScriptingObjectPtr source)
{
    return GetScriptingWrapper(CloneObject(GetNativeOrRaise<Object>(source)));
}

ScriptingObjectPtr CloneSingleWithParent(ScriptingObjectPtr source, ScriptingObjectPtr parent, bool worldPositionStays)
{
    Object& native = GetNativeOrRaise<Object>(source);
    Transform& parentTransform = GetNativeOrRaise<Transform>(parent);
    return GetScriptingWrapper(CloneObjectWithParent(native, &parentTransform, worldPositionStays));
}

ScriptingObjectPtr InstantiateSingle(ScriptingObjectPtr source, Vector3f* position, Quaternionf* rotation)
{
    return GetScriptingWrapper(InstantiateObject(GetNativeOrRaise<Object>(source), *position, *rotation));
}

ScriptingObjectPtr InstantiateSingleWithParent(ScriptingObjectPtr source, ScriptingObjectPtr parent, Vector3f* position,
                                               Quaternionf* rotation)
{
    Object& native = GetNativeOrRaise<Object>(source);
    Transform& parentTransform = GetNativeOrRaise<Transform>(parent);
    return GetScriptingWrapper(InstantiateObjectWithParent(native, &parentTransform, *position, *rotation));
}

void EnsureRunningOnMainThread()
{
    if (!Thread::CurrentThreadIsMainThread())
        RaiseDazazException("EnsureRunningOnMainThread can only be called from the main thread");
}

void Destroy(ScriptingObjectPtr object, float delay)
{
    ScriptingDestroy(GetInstanceIDFromScriptingObject(object), delay);
}

void DestroyImmediate(ScriptingObjectPtr object, bool allowDestroyingAssets)
{
    // Assets are never destroyed from here, whatever the flag says.
    (void)allowDestroyingAssets;
    ScriptingDestroyImmediate(GetNativeOrNull<Object>(object));
}

ScriptingArrayPtr FindObjectsOfType(ScriptingObjectPtr type)
{
    return ScriptingFindObjectsOfType(type, kFindActiveSceneObjects);
}

ScriptingArrayPtr FindObjectsOfTypeIncludingAssets(ScriptingObjectPtr type)
{
    return ScriptingFindObjectsOfType(type, kFindAssets);
}

ScriptingStringPtr GetName(ScriptingObjectPtr self)
{
    return NewScriptingString(GetNativeOrRaise<Object>(self).GetName());
}

void SetName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Object& native = GetNativeOrRaise<Object>(self);
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "Object.name", "name", text))
        return;
    native.SetName(text.c_str());
}

int32_t GetHideFlags(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Object>(self).GetHideFlags();
}

void SetHideFlags(ScriptingObjectPtr self, int32_t flags)
{
    GetNativeOrRaise<Object>(self).SetHideFlags(flags);
}

void DontDestroyOnLoad(ScriptingObjectPtr object)
{
    Object* native = GetNativeOrNull<Object>(object);
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    if (native != nullptr && scenes != nullptr)
        scenes->DontDestroyOnLoad(*native);
}

ScriptingStringPtr ToString(ScriptingObjectPtr self)
{
    return NewScriptingString(GetObjectDescription(GetNativeOrNull<Object>(self)).c_str());
}

bool DoesObjectWithInstanceIDExist(int32_t id)
{
    return id != kInstanceIDNone && IsObjectAvailable(id);
}

namespace
{
#define OBJECT_ENTRY(name, function)                                                                                   \
    {                                                                                                                  \
        "DazazEngine.Object::" name, &function                                                                         \
    }
const ScriptingInternalCall kObjectCalls[] = {
    OBJECT_ENTRY("Internal_CloneSingle", CloneSingle),
    OBJECT_ENTRY("Internal_CloneSingleWithParent", CloneSingleWithParent),
    OBJECT_ENTRY("INTERNAL_CALL_Internal_InstantiateSingle", InstantiateSingle),
    OBJECT_ENTRY("INTERNAL_CALL_Internal_InstantiateSingleWithParent", InstantiateSingleWithParent),
    OBJECT_ENTRY("EnsureRunningOnMainThread", EnsureRunningOnMainThread),
    OBJECT_ENTRY("Destroy", Destroy),
    OBJECT_ENTRY("DestroyObject", Destroy),
    OBJECT_ENTRY("DestroyImmediate", DestroyImmediate),
    OBJECT_ENTRY("FindObjectsOfType", FindObjectsOfType),
    OBJECT_ENTRY("FindSceneObjectsOfType", FindObjectsOfType),
    OBJECT_ENTRY("FindObjectsOfTypeIncludingAssets", FindObjectsOfTypeIncludingAssets),
    OBJECT_ENTRY("get_name", GetName),
    OBJECT_ENTRY("set_name", SetName),
    OBJECT_ENTRY("get_hideFlags", GetHideFlags),
    OBJECT_ENTRY("set_hideFlags", SetHideFlags),
    OBJECT_ENTRY("DontDestroyOnLoad", DontDestroyOnLoad),
    OBJECT_ENTRY("ToString", ToString),
    OBJECT_ENTRY("DoesObjectWithInstanceIDExist", DoesObjectWithInstanceIDExist),
};
#undef OBJECT_ENTRY
const InternalCallGroup kObjectGroup("DazazEngine.Object", kObjectCalls);
} // namespace
} // namespace ObjectBindings
