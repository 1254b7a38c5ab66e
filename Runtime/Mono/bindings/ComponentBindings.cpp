// The native side of "DazazEngine.Component", "DazazEngine.Behaviour",
// "DazazEngine.ScriptableObject" and "DazazEngine.Coroutine".

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingInvoke.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/bindings/GameObjectBindings.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace ComponentBindings
{
// Serves the managed calls of components, behaviours, scriptable objects and coroutines. Component
// and behaviour calls first turn the managed object into its native one, and most component calls
// then go on to the owning game object, where the query, tag and message helpers do the work. A
// missing native object or owner generally ends in a managed exception, though GetGameObject hands
// a null owner on to the wrapper lookup. Scriptable object and coroutine calls skip this lookup
// and pass their managed arguments to the creation and cleanup functions. Four tables, one for
// each managed class, register the functions.
Dazaz::Component& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Dazaz::Component>(self);
}

// The owning game object, or NullReferenceException.
GameObject& Owner(ScriptingObjectPtr self)
{
    GameObject* owner = Self(self).GetGameObjectPtr();
    if (owner == nullptr)
        RaiseNullReferenceException(self);
    return *owner;
}

// Every transform access of game code ends here: the cached wrapper first.
ScriptingObjectPtr GetTransform(ScriptingObjectPtr self)
{
    // Owner is not used here because a component without a game object gets its own message in a
    // DazazException, not a NullReferenceException.
    GameObject* owner = Self(self).GetGameObjectPtr();
    if (owner == nullptr)
        RaiseDazazException("The component is not attached to any game object!");
    // Slot 0 is taken to hold the transform, with no test of its type. Code that adds or reorders
    // components must keep the transform first.
    Dazaz::Component* transform = owner->GetComponentPtrAtIndex(0);
    // Three steps from cheap to dear: the strong target cached in the handle, then the handle
    // resolved, then the general wrapper lookup. The handle is taken by reference, so it is read
    // in place.
    const ScriptingGCHandle& handle = transform->GetScriptingGCHandle();
    if (ScriptingObjectPtr cached = handle.GetCachedStrongTarget())
        return cached;
    // A handle may be there while its target is gone. A null target is therefore no error and
    // falls through to GetScriptingWrapper.
    if (handle.HasHandle())
    {
        if (ScriptingObjectPtr target = ScriptingGCHandle::GetTarget(handle.GetHandle()))
            return target;
    }
    return GetScriptingWrapper(transform);
}

ScriptingObjectPtr GetGameObject(ScriptingObjectPtr self)
{
    // The owner is not tested here, unlike in the calls that go through Owner.
    return GetScriptingWrapper(Self(self).GetGameObjectPtr());
}

void GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slotEnd)
{
    // The result travels through memory, not as a return value. slotEnd points just past an 8-byte
    // slot, so the slot starts 8 bytes lower: 0x1010 gives 0x1008.
    ScriptingObjectPtr* slot = reinterpret_cast<ScriptingObjectPtr*>(static_cast<char*>(slotEnd) - 8);
    // The lookup that does not raise is used so that the slot can be cleared first. A dead
    // component and one without an owner then share one path.
    Dazaz::Component* native = GetNativeOrNull<Dazaz::Component>(self);
    GameObject* owner = native != nullptr ? native->GetGameObjectPtr() : nullptr;
    if (owner == nullptr)
    {
        *slot = nullptr;
        // By now the slot holds null, so a caller that looks at it after the exception finds no
        // leftover value.
        RaiseNullReferenceException(self);
    }
    *slot = ScriptingGetComponentFastPath(*owner, type);
}

ScriptingObjectPtr GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // The owner is resolved before the name is read, so a dead component raises whatever the name
    // is. A refused name, in contrast, returns null.
    GameObject& owner = Owner(self);
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "Component.GetComponent", "type name", text))
        return nullptr;
    return ScriptingGetComponentByName(owner, text.c_str());
}

void GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, ScriptingObjectPtr list)
{
    // The matches are delivered in the caller's list, so the query's return value is ignored.
    // Fields not set here keep the defaults of ComponentQuery.
    ComponentQuery query;
    query.root = &Owner(self);
    query.type = type;
    query.resultList = list;
    query.includeInactive = 1;
    // Unlike the game object's form, which leaves the slots past the new
    // count as they were: the UI's pooled lists are filled here again and
    // again, and a slot left holding a component would keep it (and what it
    // owns natively) alive after its object is gone.
    query.clearList = 1;
    ScriptingGetComponents(query);
}

bool CompareTag(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject& owner = Owner(self);
    // An undefined or null tag name raises inside ScriptingStringToTag and does not compare as
    // false. The cast brings the int to the 16-bit width of GetTag.
    return static_cast<UInt16>(ScriptingStringToTag(name, "Component.CompareTag")) == owner.GetTag();
}

void SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                        int32_t options)
{
    (void)options;
    // The message is addressed to the owning game object, not to this component alone. Without an
    // owner the call raises before the method name is used.
    GameObject& owner = Owner(self);
    ScriptingSendMessageUpwards(owner, methodName, value);
}

void SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options)
{
    (void)options;
    GameObject& owner = Owner(self);
    ScriptingSendMessage(owner, methodName, value);
}

void BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options)
{
    (void)options;
    GameObject& owner = Owner(self);
    ScriptingBroadcastMessage(owner, methodName, value);
}

bool GetEnabled(ScriptingObjectPtr self)
{
    // Resolved as a plain Component, so this call does not require a Behaviour, whereas
    // GetIsActiveAndEnabled does.
    return Self(self).GetEnabled();
}

// C++ may assume that a bool holds only 0 or 1, so the byte is read through its address and
// compared: a managed 4 becomes a proper true before it reaches the component.
void SetEnabled(ScriptingObjectPtr self, bool enabled)
{
    // Managed booleans may carry any non-zero byte.
    const bool normalised = *reinterpret_cast<const unsigned char*>(&enabled) != 0;
    Self(self).SetEnabled(normalised);
}

bool GetIsActiveAndEnabled(ScriptingObjectPtr self)
{
    // The answer is whether the behaviour is added to its manager at this moment. It is not worked
    // out from the enabled flag and the game object's active state.
    return GetNativeOrRaise<Behaviour>(self).IsAddedToManager();
}

void CreateScriptableObject(ScriptingObjectPtr self)
{
    // The managed object already exists and its native side is still to be made, so self is passed
    // on without the native lookup that would raise.
    ScriptingConstructScriptableObject(self);
}

ScriptingObjectPtr CreateInstance(ScriptingStringPtr className)
{
    core::string text;
    // A name that fails the checked conversion gives a null instance, not an exception.
    if (!ScriptingStringToCoreStringChecked(className, "ScriptableObject.CreateInstance", "class name", text))
        return nullptr;
    return ScriptingCreateScriptableObject(text.c_str());
}

ScriptingObjectPtr CreateInstanceFromType(ScriptingObjectPtr type)
{
    return ScriptingCreateScriptableObjectFromType(type, true);
}

void ReleaseCoroutine(ScriptingObjectPtr self)
{
    // A null coroutine is quietly ignored, unlike a null self in the component calls, which
    // raises.
    if (self == nullptr)
        return;
    Coroutine::CleanupCoroutineGC(GetCoroutineOfManagedObject(self));
}

namespace
{
// Takes the class name too, since four tables share it: "Behaviour" and "get_enabled" join to
// "DazazEngine.Behaviour::get_enabled". Both must be string literals.
#define CALL_ENTRY(klass, name, function)                                                                              \
    {                                                                                                                  \
        "DazazEngine." klass "::" name, &function                                                                      \
    }
// The strings are the contract with managed code and may differ from the function names:
// GetComponentByName is registered as "GetComponent". The C++ compiler cannot check a signature
// against its managed declaration, so the two must be changed together.
const ScriptingInternalCall kComponentCalls[] = {
    CALL_ENTRY("Component", "get_transform", GetTransform),
    CALL_ENTRY("Component", "get_gameObject", GetGameObject),
    CALL_ENTRY("Component", "GetComponentFastPath", GetComponentFastPath),
    CALL_ENTRY("Component", "GetComponent", GetComponentByName),
    CALL_ENTRY("Component", "GetComponentsForListInternal", GetComponentsForListInternal),
    CALL_ENTRY("Component", "CompareTag", CompareTag),
    CALL_ENTRY("Component", "SendMessageUpwards", SendMessageUpwards),
    CALL_ENTRY("Component", "SendMessage", SendMessage),
    CALL_ENTRY("Component", "BroadcastMessage", BroadcastMessage),
};
const InternalCallGroup kComponentGroup("DazazEngine.Component", kComponentCalls);

const ScriptingInternalCall kBehaviourCalls[] = {
    CALL_ENTRY("Behaviour", "get_enabled", GetEnabled),
    CALL_ENTRY("Behaviour", "set_enabled", SetEnabled),
    CALL_ENTRY("Behaviour", "get_isActiveAndEnabled", GetIsActiveAndEnabled),
};
const InternalCallGroup kBehaviourGroup("DazazEngine.Behaviour", kBehaviourCalls);

const ScriptingInternalCall kScriptableObjectCalls[] = {
    CALL_ENTRY("ScriptableObject", "Internal_CreateScriptableObject", CreateScriptableObject),
    CALL_ENTRY("ScriptableObject", "CreateInstance", CreateInstance),
    CALL_ENTRY("ScriptableObject", "CreateInstanceFromType", CreateInstanceFromType),
};
const InternalCallGroup kScriptableObjectGroup("DazazEngine.ScriptableObject", kScriptableObjectCalls);

const ScriptingInternalCall kCoroutineCalls[] = {
    CALL_ENTRY("Coroutine", "ReleaseCoroutine", ReleaseCoroutine),
};
const InternalCallGroup kCoroutineGroup("DazazEngine.Coroutine", kCoroutineCalls);
#undef CALL_ENTRY
} // namespace
} // namespace ComponentBindings
