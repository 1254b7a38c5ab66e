/*
 * Runs script methods by name, either later through the delayed call manager or at once as
 * messages to a game object, its ancestors or its descendants. Delayed calls are registered under
 * ScriptingInvokeCallback and the behaviour's instance id, with a heap copy of the method name as
 * user data, so cancelling and querying look them up by the same keys. Messages go through
 * SendToComponents, which looks the method up on the class of each script component's instance. A
 * receiver may destroy objects, so the walks up and down keep instance ids and resolve them again
 * once other code has run.
 */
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
#include "Runtime/core/object/AwakeGuard.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace ScriptingInvokeDetail
{
constexpr int kInvokeMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate;

// Null when the name is refused (it holds a NUL): the call then does nothing.
char* CopyName(ScriptingStringPtr name, const char* call)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, call, "method name", text))
        return nullptr;
    // The copy outlives the local string. It comes from strdup, so it has to be released with
    // free: by FreeName when the call manager holds it, by the calling function otherwise.
    return strdup(text.c_str());
}

void FreeName(void* name)
{
    free(name);
}

// Compares the characters, not the pointers: the name stored with a delayed call and the name
// searched for are separate copies.
bool SameName(void* callData, void* given)
{
    return strcmp(static_cast<const char*>(callData), static_cast<const char*>(given)) == 0;
}

// A message's method name: given as text, or as a managed string converted on
// first use.
class MessageName
{
public:
    // Only the pointer is kept, so the text must outlive this object.
    explicit MessageName(const char* text) : m_Text(text) {}
    MessageName(ScriptingStringPtr name, const char* call) : m_Managed(name), m_Call(call) {}
    // Null when the name is refused (it holds a NUL): no method has it.
    const char* Get()
    {
        // The managed string is converted at most once. Success sets m_Text and failure sets
        // m_Refused, so a walk over many components does not repeat the conversion for each of
        // them.
        if (m_Text == nullptr && !m_Refused)
        {
            if (ScriptingStringToCoreStringChecked(m_Managed, m_Call, "method name", m_Converted))
                m_Text = m_Converted.c_str();
            else
                m_Refused = true;
        }
        return m_Text;
    }

private:
    const char* m_Text = nullptr;
    ScriptingStringPtr m_Managed = nullptr;
    const char* m_Call = nullptr;
    bool m_Refused = false;
    core::string m_Converted;
};

bool HasLiveInstance(const MonoBehaviour& behaviour)
{
    return behaviour.GetInstance() != nullptr;
}

// ran: set when anything that may run other code (a receiver, a log
// listener) was called, and left as it was otherwise.
bool SendToComponents(GameObject& gameObject, MessageName& name, ScriptingObjectPtr argument, bool& stop, bool& ran)
{
    stop = false;
    // An inactive object receives nothing. Since ran is left as it was, the caller may go on using
    // the pointers it holds.
    if (!gameObject.IsActive())
        return false;
    if (IsInsideAwakeGuard())
    {
        // The warning does not stop the message: the components are still asked below.
        ran = true;
        WarningString("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.");
    }
    // Taken before any receiver runs, because the object may no longer exist when the id is
    // needed.
    const InstanceID id = gameObject.GetInstanceID();
    bool received = false;
    // The count is read again on each pass, since a receiver may add or remove components while
    // the loop runs.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Dazaz::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (!component->IsDerivedFrom(MonoBehaviour::GetClassTypeRecord()))
            continue;
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(component);
        if (!HasLiveInstance(behaviour))
            continue;
        // The name is asked for only once a component with a live instance is found. A refused
        // name is already refused at the first such component, so nothing has been received yet
        // and false is the right answer.
        const char* text = name.Get();
        if (text == nullptr)
            return false;
        ScriptMethod method = LazyScriptCache::FindMethod(GetScriptingObjectClass(behaviour.GetInstance()), text);
        if (method.IsNull())
            continue;
        // Set before the call, so that callers stop relying on raw pointers whatever the receiver
        // does.
        ran = true;
        behaviour.InvokeMethodOrCoroutineChecked(method, argument);
        received = true;
        // The receiver may have destroyed the game object, and then its component list must not be
        // touched again. The message did arrive, so the result is true, and stop keeps the caller
        // away from the object.
        if (ResolveInstanceID(id) == nullptr)
        {
            stop = true;
            return true;
        }
    }
    return received;
}

// Goes depth first: the object itself, then each child with its whole subtree. The ran flag is
// shared by the entire recursion and never cleared, so a receiver deep in one branch makes the
// later siblings at every level above be looked up again.
bool Broadcast(GameObject& gameObject, MessageName& methodName, ScriptingObjectPtr argument, bool& ran)
{
    // The object's own receivers first; it is gone when one destroyed it
    // (stop), and alive otherwise: the send looks it up after every call.
    bool stop = false;
    bool received = SendToComponents(gameObject, methodName, argument, stop, ran);
    Transform* transform = stop ? nullptr : gameObject.GetTransform();
    if (transform == nullptr)
        return received;
    // The children as they are now: a receiver may add, remove or destroy
    // children, so once any code has run each one is looked up again by its
    // id. Most objects have a few, kept on the stack.
    const int count = transform->GetChildrenCount();
    if (count == 0)
        return received;
    struct Child
    {
        GameObject* object;
        InstanceID id;
    };
    // With 16 children the stack array is enough; with 17 the list moves to temporary heap memory.
    constexpr int kOnStack = 16;
    Child onStack[kOnStack];
    dynamic_array<Child> onHeap(kMemTempAlloc);
    Child* children = onStack;
    if (count > kOnStack)
    {
        onHeap.resize_uninitialized(count);
        children = onHeap.data();
    }
    for (int i = 0; i < count; ++i)
    {
        GameObject& child = transform->GetChild(i).GetGameObject();
        children[i] = Child{&child, child.GetInstanceID()};
    }
    for (int i = 0; i < count; ++i)
    {
        GameObject* child = children[i].object;
        // Until some code has run, the hierarchy cannot have changed and the stored pointer is
        // used without a lookup. Afterwards a destroyed child resolves to null and is skipped,
        // while one that was merely moved to another parent still gets the message.
        if (ran)
        {
            Object* still = ResolveInstanceID(children[i].id);
            child = still != nullptr && still->IsDerivedFrom(GameObject::GetClassTypeRecord())
                        ? static_cast<GameObject*>(still)
                        : nullptr;
        }
        // On a bool, |= always evaluates its right side, so the remaining children are reached
        // even after one has received the message.
        if (child != nullptr)
            received |= Broadcast(*child, methodName, argument, ran);
    }
    return received;
}
} // namespace ScriptingInvokeDetail

Object* ResolveInstanceID(InstanceID id)
{
    return PPtr<Object>::Dereference(id);
}

void ScriptingInvokeDelayed(MonoBehaviour& behaviour, ScriptingStringPtr methodName, float delay, float repeatRate)
{
    // Written as a negated test so that NaN is refused too, as both comparisons are false for it.
    // A rate of 0 passes and 0.5 passes; 0.00001 itself and negative rates raise.
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        RaiseDazazException("Invoke repeat rate has to be larger than 0.00001F)");
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    char* name = ScriptingInvokeDetail::CopyName(methodName, "MonoBehaviour.Invoke");
    if (name == nullptr)
        return;
    // The name goes to the manager together with FreeName, so it is not freed here. The behaviour
    // is registered by id, not by pointer.
    manager->CallDelayed(&ScriptingInvokeCallback, behaviour.GetInstanceID(), delay, name, repeatRate,
                         &ScriptingInvokeDetail::FreeName, ScriptingInvokeDetail::kInvokeMode);
}

int ScriptingInvokeCallback(Object* object, void* methodName)
{
    // The object may be null or of another type by the time the call is due, and the behaviour may
    // have lost its managed instance. In these cases the call is dropped without a message.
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
    char* name = ScriptingInvokeDetail::CopyName(methodName, "MonoBehaviour.CancelInvoke");
    if (name == nullptr)
        return;
    // Here the name is only a search key for SameName. It still belongs to this function, which
    // frees it afterwards.
    manager->CancelCallDelayed(behaviour.GetInstanceID(), &ScriptingInvokeCallback, &ScriptingInvokeDetail::SameName,
                               name);
    free(name);
}

void ScriptingCancelAllInvokes(MonoBehaviour& behaviour)
{
    // Without a comparison function and a name, the calls are selected by behaviour and callback
    // alone, whatever method they name.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(behaviour.GetInstanceID(), &ScriptingInvokeCallback, nullptr, nullptr);
}

bool ScriptingIsInvoking(MonoBehaviour& behaviour, ScriptingStringPtr methodName)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return false;
    char* name = ScriptingInvokeDetail::CopyName(methodName, "MonoBehaviour.IsInvoking");
    if (name == nullptr)
        return false;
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

namespace ScriptingInvokeDetail
{
bool SendMessage(GameObject& gameObject, MessageName& methodName, ScriptingObjectPtr argument)
{
    // Both flags are dropped: only one object is asked here, and SendMessageUpwards does its own
    // lookup by id after each send.
    bool stop = false;
    bool ran = false;
    return SendToComponents(gameObject, methodName, argument, stop, ran);
}

bool SendMessageUpwards(GameObject& gameObject, MessageName& methodName, ScriptingObjectPtr argument)
{
    const InstanceID id = gameObject.GetInstanceID();
    bool received = SendMessage(gameObject, methodName, argument);
    // The reference passed in may be dangling after the send, so the object is fetched again by id
    // before its transform is read.
    GameObject* current = PPtr<GameObject>::FromInstanceID(id).Get();
    Transform* transform = current != nullptr ? current->GetTransform() : nullptr;
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;)
    {
        // The id is saved before the send and the next parent is read after it. If a receiver
        // moves this ancestor, the walk follows the new parent; if it destroys the ancestor, the
        // walk ends there.
        const InstanceID parentID = parent->GetInstanceID();
        received |= SendMessage(parent->GetGameObject(), methodName, argument);
        Transform* still = PPtr<Transform>::FromInstanceID(parentID).Get();
        parent = still != nullptr ? still->GetParent() : nullptr;
    }
    return received;
}

bool BroadcastMessage(GameObject& gameObject, MessageName& methodName, ScriptingObjectPtr argument)
{
    bool ran = false;
    return Broadcast(gameObject, methodName, argument, ran);
}
} // namespace ScriptingInvokeDetail

bool ScriptingSendMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    ScriptingInvokeDetail::MessageName name(methodName);
    return ScriptingInvokeDetail::SendMessage(gameObject, name, argument);
}

bool ScriptingSendMessageUpwards(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    ScriptingInvokeDetail::MessageName name(methodName);
    return ScriptingInvokeDetail::SendMessageUpwards(gameObject, name, argument);
}

bool ScriptingBroadcastMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    ScriptingInvokeDetail::MessageName name(methodName);
    return ScriptingInvokeDetail::BroadcastMessage(gameObject, name, argument);
}

bool ScriptingSendMessage(GameObject& gameObject, ScriptingStringPtr methodName, ScriptingObjectPtr argument)
{
    // The second argument names the managed call for the string conversion, which happens only
    // when a component needs the name.
    ScriptingInvokeDetail::MessageName name(methodName, "GameObject.SendMessage");
    return ScriptingInvokeDetail::SendMessage(gameObject, name, argument);
}

bool ScriptingSendMessageUpwards(GameObject& gameObject, ScriptingStringPtr methodName, ScriptingObjectPtr argument)
{
    ScriptingInvokeDetail::MessageName name(methodName, "GameObject.SendMessageUpwards");
    return ScriptingInvokeDetail::SendMessageUpwards(gameObject, name, argument);
}

bool ScriptingBroadcastMessage(GameObject& gameObject, ScriptingStringPtr methodName, ScriptingObjectPtr argument)
{
    ScriptingInvokeDetail::MessageName name(methodName, "GameObject.BroadcastMessage");
    return ScriptingInvokeDetail::BroadcastMessage(gameObject, name, argument);
}
