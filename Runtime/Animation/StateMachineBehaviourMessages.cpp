/*
 * Delivers state and state machine events to the script behaviours attached to them.
 * SendStateMessage and SendStateMachineMessage pack the managed arguments and the lookup key, and
 * both go through SendStateMachineBehaviourMessage, which finds the behaviours of the key, picks
 * each one's cached method and invokes it. Scripts run in the middle of that loop and may tear
 * down the animator, the playable or a behaviour. The sender, the owner and the behaviour list are
 * therefore looked at again before each call instead of being remembered from the start.
 */
#include "Runtime/Animation/StateMachineBehaviourMessages.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animator.h"
#include "managed/engine/PlayableHandle.h"

namespace state_machine_behaviour_messages_detail
{
// Message ids are single bits, so a combination such as 3 has no name and gives null, which the
// sender turns into a warning.
const char* MethodName(int messageId)
{
    switch (messageId)
    {
    case kOnStateEnter:
        return "OnStateEnter";
    case kOnStateExit:
        return "OnStateExit";
    case kOnStateUpdate:
        return "OnStateUpdate";
    case kOnStateMove:
        return "OnStateMove";
    case kOnStateIK:
        return "OnStateIK";
    case kOnStateMachineEnter:
        return "OnStateMachineEnter";
    case kOnStateMachineExit:
        return "OnStateMachineExit";
    default:
        return nullptr;
    }
}

// The controller playable as scripts receive it: a new managed wrapper
// holding the node's handle (a wrapper holds nothing else).
ScriptingObjectPtr NewControllerPlayableObject(AnimatorControllerPlayable& playable)
{
    using Managed = DazazEngine::Experimental::Director::AnimatorControllerPlayable;
    ScriptingObjectPtr object = NewScriptingObject(ro2ded::ClassOf<Managed>());
    if (object == nullptr)
        return nullptr;
    const PlayableHandle handle = playable.GetHandle();
    Managed* wrapper = reinterpret_cast<Managed*>(object);
    wrapper->m_PlayableHandle.m_Slot.m_value = handle.node;
    wrapper->m_PlayableHandle.m_SlotVersion = SInt32(handle.version);
    return object;
}

// The message's place among the seven callback slots.
int SlotOffset(int messageId)
{
    // Finds the position of the message's bit: 1 (OnStateEnter) gives 0, 16 (OnStateIK) gives 4
    // and 64 gives 6. The id must be positive, since no shift of 0 ever yields 1 and the loop
    // would not end; the sender's MethodName test rules that out beforehand.
    int offset = 0;
    while ((messageId >> offset) != 1)
        ++offset;
    return offset;
}

// A context without an owner passes a null animator to the script method; the message is still
// sent.
ScriptingObjectPtr OwnerObject(const StateMachineBehaviourContext& context)
{
    return context.owner != nullptr ? GetScriptingWrapper(context.owner) : nullptr;
}
} // namespace state_machine_behaviour_messages_detail

using namespace state_machine_behaviour_messages_detail;

bool SendStateMachineBehaviourMessage(const StateMachineBehaviourContext& context, const StateKey& key,
                                      const ScriptingArguments& arguments, int messageId, bool isState)
{
    IStateMachineBehaviourSender* sender = context.sender;
    const StateMachineBehaviourVectorDescription* description =
        sender != nullptr ? sender->GetStateMachineBehaviourVectorDescription() : nullptr;
    if (description == nullptr)
        return false;
    // The range points into the description's own index array and is not a copy, so the
    // description has to stay alive for as long as the loop reads it.
    const std::pair<const UInt32*, UInt32> range = description->FindBehaviours(key);
    bool called = false;
    // The base argument count of the kind; one more also takes the playable.
    const int withPlayable = isState ? 4 : 3;
    // Made once for the behaviours that take it.
    ScriptingObjectPtr playableObject = nullptr;
    // The animator that was bound when the sends began: a method that
    // deactivates (or disables) it releases its bindings and controller, and
    // the behaviours after it hear nothing more.
    const InstanceID ownerID =
        context.owner != nullptr && context.owner->IsInitialized() ? context.owner->GetInstanceID() : kInstanceIDNone;
    for (UInt32 k = 0; k < range.second; ++k)
    {
        // A method before may have released the playable's data.
        if (!sender->IsValid())
            break;
        // With no owner, or one not initialized at the start, this check is skipped and only the
        // sender's validity can end the loop early.
        if (ownerID != kInstanceIDNone)
        {
            // Looked up in the map alone: a destroyed animator is not loaded again.
            InstanceIDMap* map = GetInstanceIDMap();
            const Object* owner = map != nullptr ? map->FindObject(ownerID) : nullptr;
            // The pointers are compared first: if the map no longer returns this object,
            // context.owner may dangle, and the short circuit keeps it from being dereferenced.
            if (owner != context.owner || !context.owner->IsInitialized())
                break;
        }
        const UInt32 b = range.first[k];
        // Fetched anew for each behaviour, because the method called before may have changed the
        // list. An index past its end is skipped: with indices {2, 5} and four behaviours, 2 is
        // called and 5 is not.
        const dynamic_array<InstanceID>& behaviours = sender->GetStateMachineBehaviours();
        if (b >= behaviours.size())
            continue;
        Object* object = PPtr<Object>::Dereference(behaviours[b]);
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object);
        ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        // A missing object or one that is not a MonoBehaviour leaves instance null, so GetEnabled
        // is not reached through a null behaviour.
        if (instance == nullptr || !behaviour->GetEnabled())
            continue;
        const char* name = MethodName(messageId);
        // This test has to come before SlotOffset, which accepts only valid message bits.
        if (name == nullptr)
        {
            WarningString(FormatString("Unknow Message ID: %x", messageId).c_str(),
                          context.owner != nullptr ? context.owner->GetInstanceID() : 0);
            continue;
        }
        // The class's checked method: one with other parameters was
        // reported when the class was cached and is never called.
        const MonoScriptCache* cache = behaviour->GetScriptCache();
        // The seven methods lie in the cache in the order of their bits, so OnStateUpdate (4) is
        // two places after the first slot. A change to the message values must keep to that order.
        const int slot = kFirstStateMachineSlot + SlotOffset(messageId);
        if (cache == nullptr || size_t(slot) >= cache->methods.size())
            continue;
        const ScriptMethod method = cache->methods[slot];
        if (method.IsNull())
            continue;
        ManagedInvocation invocation(instance, method.method);
        // Replaces just the argument part of the invocation. Each behaviour starts from a fresh
        // copy, so a playable added for one does not show up in the next one's arguments.
        static_cast<ScriptingArguments&>(invocation) = arguments;
        // A state method with three parameters gets owner, info and layer; one with four gets the
        // playable as its last argument. For state machine methods the counts are two and three.
        if (GetScriptingMethodParamCount(method.method) == withPlayable && context.playable != nullptr)
        {
            if (playableObject == nullptr)
                playableObject = NewControllerPlayableObject(*context.playable);
            invocation.AddObject(playableObject);
        }
        invocation.contextInstanceID = behaviour->GetInstanceID();
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
        // An exception does not stop the loop: the remaining behaviours are still called, and the
        // failed call merely does not count towards the result.
        if (exception == nullptr)
            called = true;
    }
    return called;
}

bool SendStateMessage(const StateMachineBehaviourContext& context, const AnimatorStateInfo& info, int layer,
                      int messageId)
{
    // The managed record has a 32-bit loop field.
    DazazEngine::AnimatorStateInfo managed;
    managed.m_NameHash = info.nameHash;
    managed.m_StatePathHash = info.pathHash;
    managed.m_FullPathHash = info.fullPathHash;
    managed.m_NormalizedTime = info.normalizedTime;
    managed.m_StateLength = info.length;
    managed.m_StateSpeed = info.speed;
    managed.m_SpeedMultiplier = info.speedMultiplier;
    managed.m_TagHash = info.tagHash;
    managed.m_LoopFlag = info.loop;
    ScriptingArguments arguments;
    // The order of the Add calls is the parameter order of the script method.
    arguments.AddObject(OwnerObject(context));
    arguments.AddStruct(&managed);
    arguments.AddInt(layer);
    // The signed hash is converted to the unsigned form that StateKey compares, so -1 is looked up
    // as 4294967295.
    return SendStateMachineBehaviourMessage(context, StateKey{UInt32(info.fullPathHash), layer}, arguments, messageId,
                                            true);
}

bool SendStateMachineMessage(const StateMachineBehaviourContext& context, int pathHash, int layer, int messageId)
{
    ScriptingArguments arguments;
    // The layer only selects the behaviours here and is not among the arguments, unlike in
    // SendStateMessage.
    arguments.AddObject(OwnerObject(context));
    arguments.AddInt(pathHash);
    return SendStateMachineBehaviourMessage(context, StateKey{UInt32(pathHash), layer}, arguments, messageId, false);
}
