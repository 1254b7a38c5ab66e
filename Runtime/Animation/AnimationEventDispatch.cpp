/*
 * Delivers animation events to script methods and converts events between their native and managed
 * forms. An evaluated clip step enters through FireAnimatorClipEvents, which gathers the events it
 * passed, copies them and hands them one by one to FireAnimationEvent. That walks the game
 * object's components, finds the named method on each script and calls it with an argument chosen
 * by the parameter's type. The sender links sit in the event only while one method is called, so
 * the managed copy must be built inside that window. Script code can destroy objects or change the
 * clip, so objects are looked up again by instance ID after a call.
 */
#include "Runtime/Animation/AnimationEventDispatch.h"

#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/LazyScriptCache.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimationEvent.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/String.h"

namespace AnimationEventDispatchDetail
{
// Stored as a plain number in the managed event's m_FiredBy, so changing a value here changes what
// managed code reads.
enum FiredBy
{
    kFiredByNone = 0,
    kFiredByLegacyState = 1,
    kFiredByAnimator = 2,
};

// The run-time links of an event are set for one call only.
struct ScopedEventSender
{
    // The pointers are borrowed: the caller must keep what they point to alive until the
    // destructor runs. AnimationEventToManaged reads them while the argument is built.
    ScopedEventSender(AnimationEvent& e, AnimationState* sender, const AnimatorStateInfo* stateInfo,
                      const AnimatorClipInfo* clipInfo)
        : event(e)
    {
        event.stateSender = sender;
        event.animatorStateInfo = stateInfo;
        event.animatorClipInfo = clipInfo;
    }
    // Sets null rather than the earlier values. The info structs can be locals of the caller and
    // would dangle if the event kept them.
    ~ScopedEventSender()
    {
        event.stateSender = nullptr;
        event.animatorStateInfo = nullptr;
        event.animatorClipInfo = nullptr;
    }
    AnimationEvent& event;
};

// Turns immediate destruction off for its scope. Restoring the previous setting, not simply false,
// keeps the outer scope's setting when an event method fires another event.
struct ScopedNoImmediateDestruction
{
    ScopedNoImmediateDestruction() : previous(SetDisableImmediateDestruction(true)) {}
    ~ScopedNoImmediateDestruction() { SetDisableImmediateDestruction(previous); }
    bool previous;
};

// Adds the argument the method's one parameter asks for; false when the
// event cannot supply one (the caller reports it).
bool AddArgument(ManagedInvocation& invocation, ScriptingClassPtr parameter, const AnimationEvent& event)
{
    // Must come before the comparisons: ClassOf can give null for a missing managed class, and a
    // null parameter would then match it.
    if (parameter == nullptr)
        return false;
    if (parameter == ro2ded::ClassOf<float>())
        invocation.AddFloat(event.floatParameter);
    else if (parameter == ro2ded::ClassOf<int32_t>())
        invocation.AddInt(event.intParameter);
    else if (parameter == ro2ded::ClassOf<System::String>())
        invocation.AddString(event.data.c_str());
    else if (parameter == ro2ded::ClassOf<DazazEngine::AnimationEvent>())
        invocation.AddObject(NewManagedAnimationEvent(event));
    else if (IsScriptingSubclassOf(parameter, ro2ded::ClassOf<DazazEngine::Object>()))
    {
        // An empty reference or a destroyed object becomes a null argument and still counts as
        // supplied. An object whose class does not fit the parameter fails the call, so the method
        // never receives a wrongly typed reference.
        ScriptingObjectPtr object = GetScriptingWrapperForInstanceID(event.objectReferenceParameter.GetInstanceID());
        if (object != nullptr && !IsScriptingSubclassOf(GetScriptingObjectClass(object), parameter))
            return false;
        invocation.AddObject(object);
    }
    else if (parameter->IsEnum())
        invocation.AddEnum(event.intParameter);
    else
        return false;
    return true;
}

// One behaviour's call; false when the method cannot take the event.
bool CallEventMethod(MonoBehaviour& behaviour, const ScriptMethod& method, const AnimationEvent& event)
{
    ManagedInvocation invocation(behaviour.GetInstance(), method.method);
    invocation.contextInstanceID = behaviour.GetInstanceID();
    // The exception comes back through Invoke's argument and is logged below with the behaviour's
    // ID.
    invocation.logExceptions = 0;
    const int parameters = GetScriptingMethodParamCount(method.method);
    if (parameters > 1)
        return false;
    // A method without parameters skips this step and is called without any of the event's data.
    if (parameters == 1 &&
        !AddArgument(invocation, ClassFromScriptingType(GetScriptingMethodParamType(method.method, 0)), event))
        return false;

    // Lives until the function returns, so it also covers the exception logging and the coroutine
    // started from the result.
    ScopedNoImmediateDestruction noDestruction;
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception != nullptr)
        LogScriptingException(exception, behaviour.GetInstanceID(), nullptr);
    else if (result != nullptr)
        TryCreateAndRunCoroutine(behaviour, method, result);
    // True also when the method threw. False is kept for a signature or argument that does not
    // fit, which FireAnimationEvent reports.
    return true;
}
} // namespace AnimationEventDispatchDetail

void AnimationEventToManaged(const AnimationEvent& event, DazazEngine::AnimationEvent& managed)
{
    using namespace AnimationEventDispatchDetail;
    managed.m_EventTime = event.time;
    managed.m_FunctionName = System::String::New(event.functionName.c_str(), event.functionName.size());
    managed.m_StringParameter = System::String::New(event.data.c_str(), event.data.size());
    managed.m_ObjectReferenceParameter = static_cast<DazazEngine::Object*>(
        GetScriptingWrapperForInstanceID(event.objectReferenceParameter.GetInstanceID()));
    managed.m_FloatParameter = event.floatParameter;
    managed.m_IntParameter = event.intParameter;
    managed.m_MessageOptions = event.messageOptions;
    // The state sender wins when both links are set. With only a clip info, as in an animator's
    // step, the result is kFiredByAnimator (2); an event converted outside ScopedEventSender has
    // neither link and gives 0.
    managed.m_FiredBy = event.stateSender != nullptr        ? kFiredByLegacyState
                        : event.animatorClipInfo != nullptr ? kFiredByAnimator
                                                            : kFiredByNone;
    managed.m_StateSender = event.stateSender != nullptr
                                ? static_cast<DazazEngine::TrackedReference*>(event.stateSender->GetScriptingWrapper())
                                : nullptr;
    // Cleared first, so an event without state info does not keep the data of an earlier
    // conversion into the same managed object.
    managed.m_AnimatorStateInfo = DazazEngine::AnimatorStateInfo{};
    if (const AnimatorStateInfo* info = event.animatorStateInfo)
    {
        DazazEngine::AnimatorStateInfo& out = managed.m_AnimatorStateInfo;
        out.m_NameHash = info->nameHash;
        out.m_StatePathHash = info->pathHash;
        out.m_FullPathHash = info->fullPathHash;
        out.m_NormalizedTime = info->normalizedTime;
        out.m_StateLength = info->length;
        out.m_StateSpeed = info->speed;
        out.m_SpeedMultiplier = info->speedMultiplier;
        out.m_TagHash = info->tagHash;
        out.m_LoopFlag = info->loop;
    }
    managed.m_AnimatorClipInfo = DazazEngine::AnimatorClipInfo{};
    if (const AnimatorClipInfo* info = event.animatorClipInfo)
        managed.m_AnimatorClipInfo = DazazEngine::AnimatorClipInfo{info->clipInstanceID, info->weight};
}

// Since the managed constructor is skipped, AnimationEventToManaged has to set up the fields
// itself; a field added to the managed class needs a line there.
ScriptingObjectPtr NewManagedAnimationEvent(const AnimationEvent& event)
{
    ScriptingClassPtr klass = ro2ded::ClassOf<DazazEngine::AnimationEvent>();
    ScriptingObjectPtr object = klass != nullptr ? NewScriptingObject(klass) : nullptr;
    if (object != nullptr)
        AnimationEventToManaged(event, *static_cast<DazazEngine::AnimationEvent*>(object));
    return object;
}

void AnimationEventFromManaged(const DazazEngine::AnimationEvent& managed, AnimationEvent& event)
{
    event.time = managed.m_EventTime;
    event.functionName = ScriptingStringToCoreStringCopy(managed.m_FunctionName);
    event.data = ScriptingStringToCoreStringCopy(managed.m_StringParameter);
    event.objectReferenceParameter.SetInstanceID(GetInstanceIDFromScriptingObject(managed.m_ObjectReferenceParameter));
    event.floatParameter = managed.m_FloatParameter;
    event.intParameter = managed.m_IntParameter;
    event.messageOptions = managed.m_MessageOptions;
}

// Returns true once the game object is active, even when no script has the method or a call was
// rejected. A component without a game object gives false.
bool FireAnimationEvent(AnimationEvent& event, Dazaz::Component& target, AnimationState* stateSender,
                        const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo)
{
    using namespace AnimationEventDispatchDetail;
    GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // Taken before any call, because gameObject may dangle afterwards and could not be asked for
    // its ID.
    const InstanceID gameObjectID = gameObject->GetInstanceID();
    // The count is read anew each turn, as a called method can add or remove components.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Dazaz::Component* component = gameObject->GetComponentPtrAtIndex(i);
        if (!component->IsDerivedFrom(MonoBehaviour::GetClassTypeRecord()))
            continue;
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(component);
        ScriptingObjectPtr instance = behaviour.GetInstance();
        if (instance == nullptr)
            continue;
        const ScriptMethod method =
            LazyScriptCache::FindMethod(GetScriptingObjectClass(instance), event.functionName.c_str());
        if (method.IsNull())
            continue;
        bool called;
        {
            ScopedEventSender sender(event, stateSender, stateInfo, clipInfo);
            called = CallEventMethod(behaviour, method, event);
        }
        // CallEventMethod returns false only before Invoke, so the method has not run and
        // behaviour can still be used for the message. After a successful call it may be gone and
        // is not touched again.
        if (!called)
            ErrorString(
                FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or "
                             "1 parameters and the parameter can only be: string, float, int, enum, Object "
                             "and AnimationEvent.",
                             event.functionName.c_str(), behaviour.GetScriptClassName().c_str())
                    .c_str(),
                behaviour.GetInstanceID());
        // A method may have destroyed the game object (deferred while the
        // call ran, but the object can be gone once it returns).
        if (PPtr<GameObject>::FromInstanceID(gameObjectID).Get() == nullptr)
            break;
    }
    return true;
}

void FireAnimatorClipEvents(const AnimationEventSample& sample, Dazaz::Component& target)
{
    if (sample.clip == nullptr)
        return;
    // Both infos are locals passed down by address, which is enough because the events fire before
    // this function returns.
    AnimatorStateInfo stateInfo;
    static_cast<AnimationStateInfoFields&>(stateInfo) = sample.stateInfo;
    const AnimatorClipInfo clipInfo{sample.clipInstanceID, sample.weight};
    FireAnimatorClipEvents(*sample.clip, sample.previousTime, sample.time, sample.speed, sample.fire != 0, &stateInfo,
                           &clipInfo, target);
}

void FireAnimatorClipEvents(AnimationClip& clip, float previousTime, float time, float direction, bool loopStart,
                            const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo,
                            Dazaz::Component& target)
{
    // These pointers lead into the clip's own event list, so no script may run until the copies
    // below are made.
    dynamic_array<const AnimationEvent*> passed(kMemTempAlloc);
    CollectAnimatorClipEvents(clip.GetEvents(), clip.GetLength(), clip.IsLooping(), previousTime, time, direction,
                              loopStart, passed);
    if (passed.empty())
        return;
    // An event method may change the clip's events: fire copies.
    dynamic_array<AnimationEvent> fired(kMemTempAlloc);
    fired.reserve(passed.size());
    for (const AnimationEvent* event : passed)
        fired.push_back(*event);
    // The target is resolved from this ID before each event. If the first of three events destroys
    // the animator, the other two are dropped.
    const InstanceID targetID = target.GetInstanceID();
    for (AnimationEvent& event : fired)
    {
        Dazaz::Component* still = PPtr<Dazaz::Component>::FromInstanceID(targetID).Get();
        if (still == nullptr)
            return;
        // The result is ignored. If an earlier event deactivated the game object, this returns
        // false and the event is skipped, while the loop goes on.
        FireAnimationEvent(event, *still, nullptr, stateInfo, clipInfo);
    }
}
