#include "Runtime/Mono/ScriptingInvoke.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/LazyScriptCache.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace ScriptingInvokeDetail
{
constexpr int kInvokeMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate;

char* CopyName(ScriptingStringPtr name)
{
    const core::string text = ScriptingStringToCoreString(name);
    return strdup(text.c_str());
}

void FreeName(void* name)
{
    free(name);
}

bool SameName(void* callData, void* given)
{
    return strcmp(static_cast<const char*>(callData), static_cast<const char*>(given)) == 0;
}

bool HasLiveInstance(const MonoBehaviour& behaviour)
{
    return behaviour.GetInstance() != nullptr;
}

bool SendToComponents(GameObject& gameObject, const char* name, ScriptingObjectPtr argument, bool& stop)
{
    stop = false;
    if (!gameObject.IsActive())
        return false;
    if (GetDisableImmediateDestruction())
        WarningString("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.");
    const InstanceID id = gameObject.GetInstanceID();
    bool received = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Dazaz::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (!component->IsDerivedFrom(MonoBehaviour::GetClassTypeRecord()))
            continue;
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(component);
        if (!HasLiveInstance(behaviour))
            continue;
        ScriptMethod method = LazyScriptCache::FindMethod(GetScriptingObjectClass(behaviour.GetInstance()), name);
        if (method.IsNull())
            continue;
        behaviour.InvokeMethodOrCoroutineChecked(method, argument);
        received = true;
        if (PPtr<GameObject>::FromInstanceID(id).Get() == nullptr)
        {
            stop = true;
            return true;
        }
    }
    return received;
}
} // namespace ScriptingInvokeDetail

void ScriptingInvokeDelayed(MonoBehaviour& behaviour, ScriptingStringPtr methodName, float delay, float repeatRate)
{
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        RaiseDazazException("Invoke repeat rate has to be larger than 0.00001F)");
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    manager->CallDelayed(&ScriptingInvokeCallback, behaviour.GetInstanceID(), delay,
                         ScriptingInvokeDetail::CopyName(methodName), repeatRate, &ScriptingInvokeDetail::FreeName,
                         ScriptingInvokeDetail::kInvokeMode);
}

int ScriptingInvokeCallback(Object* object, void* methodName)
{
    if (object != nullptr && object->IsDerivedFrom(MonoBehaviour::GetClassTypeRecord()))
    {
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(object);
        if (ScriptingInvokeDetail::HasLiveInstance(behaviour))
            behaviour.CallScriptMethodByName(static_cast<const char*>(methodName));
    }
    return 1;
}

void ScriptingCancelInvoke(MonoBehaviour& behaviour, ScriptingStringPtr methodName)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    char* name = ScriptingInvokeDetail::CopyName(methodName);
    manager->CancelCallDelayed(behaviour.GetInstanceID(), &ScriptingInvokeCallback, &ScriptingInvokeDetail::SameName,
                               name);
    free(name);
}

void ScriptingCancelAllInvokes(MonoBehaviour& behaviour)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(behaviour.GetInstanceID(), &ScriptingInvokeCallback, nullptr, nullptr);
}

bool ScriptingIsInvoking(MonoBehaviour& behaviour, ScriptingStringPtr methodName)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return false;
    char* name = ScriptingInvokeDetail::CopyName(methodName);
    const bool found = manager->HasDelayedCall(behaviour.GetInstanceID(), &ScriptingInvokeCallback,
                                               &ScriptingInvokeDetail::SameName, name);
    free(name);
    return found;
}

bool ScriptingIsInvokingAny(MonoBehaviour& behaviour)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    return manager != nullptr &&
           manager->HasDelayedCall(behaviour.GetInstanceID(), &ScriptingInvokeCallback, nullptr, nullptr);
}

bool ScriptingSendMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    bool stop = false;
    return ScriptingInvokeDetail::SendToComponents(gameObject, methodName, argument, stop);
}

bool ScriptingSendMessageUpwards(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    const InstanceID id = gameObject.GetInstanceID();
    bool received = ScriptingSendMessage(gameObject, methodName, argument);
    GameObject* current = PPtr<GameObject>::FromInstanceID(id).Get();
    Transform* transform = current != nullptr ? current->GetTransform() : nullptr;
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;)
    {
        const InstanceID parentID = parent->GetInstanceID();
        received |= ScriptingSendMessage(parent->GetGameObject(), methodName, argument);
        Transform* still = PPtr<Transform>::FromInstanceID(parentID).Get();
        parent = still != nullptr ? still->GetParent() : nullptr;
    }
    return received;
}

bool ScriptingBroadcastMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    // The object's own receivers first; it is gone when one destroyed it
    // (stop), and alive otherwise: the send looks it up after every call.
    bool stop = false;
    bool received = ScriptingInvokeDetail::SendToComponents(gameObject, methodName, argument, stop);
    Transform* transform = stop ? nullptr : gameObject.GetTransform();
    if (transform == nullptr)
        return received;
    // The children as they are now, by id: a receiver may add, remove or
    // destroy children. Most objects have a few, kept on the stack.
    const int count = transform->GetChildrenCount();
    if (count == 0)
        return received;
    constexpr int kOnStack = 16;
    InstanceID onStack[kOnStack];
    dynamic_array<InstanceID> onHeap(kMemTempAlloc);
    InstanceID* children = onStack;
    if (count > kOnStack)
    {
        onHeap.resize_uninitialized(count);
        children = onHeap.data();
    }
    for (int i = 0; i < count; ++i)
        children[i] = transform->GetChild(i).GetGameObject().GetInstanceID();
    for (int i = 0; i < count; ++i)
    {
        if (GameObject* childObject = PPtr<GameObject>::FromInstanceID(children[i]).Get())
            received |= ScriptingBroadcastMessage(*childObject, methodName, argument);
    }
    return received;
}
