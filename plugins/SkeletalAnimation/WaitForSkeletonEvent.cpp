/*
 * Lets a coroutine pause until an animation state fires a chosen event. Each constructor leads to
 * Subscribe or SubscribeByName, which hooks one handler to the state's EventFired. The matching
 * handler calls Fired, which sets wasFired, and MoveNextImpl, polled by the coroutine, returns
 * true until it sees that flag. Arguments that give nothing to wait for set the same flag straight
 * away, so the wait ends instead of hanging. NowWaitFor re-arms the same object for a further
 * wait.
 */
#include "plugins/SkeletalAnimation/WaitForSkeletonEvent.h"

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/SkeletonAnimation.h"
#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"
#include "plugins/SkeletalAnimation/SkeletonEvent.h"

namespace SkeletalAnimation
{
namespace
{
// No component (or a destroyed one) has no state to wait on: the wait then
// warns and ends like one given no state.
SkeletonAnimationState* StateOf(SkeletonAnimation* skeletonAnimation)
{
    // ObjectToBool, not a plain pointer test, decides here, because a destroyed component can
    // still have a non-null pointer.
    if (!DazazEngine::Object::ObjectToBool(skeletonAnimation))
        return nullptr;
    return skeletonAnimation->get_AnimationState();
}
} // namespace

WaitForSkeletonEvent::WaitForSkeletonEvent(SkeletonAnimationState* state, SkeletonEventData* eventData,
                                           bool unsubscribeAfterFiring)
{
    Subscribe(state, eventData, unsubscribeAfterFiring);
}

WaitForSkeletonEvent::WaitForSkeletonEvent(SkeletonAnimation* skeletonAnimation, SkeletonEventData* eventData,
                                           bool unsubscribeAfterFiring)
{
    Subscribe(StateOf(skeletonAnimation), eventData, unsubscribeAfterFiring);
}

WaitForSkeletonEvent::WaitForSkeletonEvent(SkeletonAnimationState* state, System::String* eventName,
                                           bool unsubscribeAfterFiring)
{
    SubscribeByName(state, eventName, unsubscribeAfterFiring);
}

WaitForSkeletonEvent::WaitForSkeletonEvent(SkeletonAnimation* skeletonAnimation, System::String* eventName,
                                           bool unsubscribeAfterFiring)
{
    SubscribeByName(StateOf(skeletonAnimation), eventName, unsubscribeAfterFiring);
}

// Arms the wait by event data. Both checks come before any field is written, so a rejected call
// adds no listener and leaves the earlier target and unsubscribe setting in place; it only marks
// the wait as fired.
void WaitForSkeletonEvent::Subscribe(SkeletonAnimationState* state, SkeletonEventData* eventData, bool unsubscribe)
{
    if (state == nullptr)
    {
        GameLog::LogWarning(System::String::New(texts::kWaitNullAnimationState));
        wasFired = true;
        return;
    }
    if (eventData == nullptr)
    {
        GameLog::LogWarning(System::String::New(texts::kWaitNullEventData));
        wasFired = true;
        return;
    }
    animationState = state;
    targetEvent = eventData;
    // The listener is not stored: Clear builds a new one from the same object and method, so
    // removal relies on listeners comparing by those two.
    state->add_EventFired(TrackEntryEventListener::Create(this, &WaitForSkeletonEvent::HandleAnimationStateEvent));
    unsubscribeAfterFiring = unsubscribe;
}

void WaitForSkeletonEvent::SubscribeByName(SkeletonAnimationState* state, System::String* name, bool unsubscribe)
{
    if (state == nullptr)
    {
        GameLog::LogWarning(System::String::New(texts::kWaitNullAnimationState));
        wasFired = true;
        return;
    }
    // An empty name is turned down like a null one; the wait then ends at the next MoveNextImpl.
    if (name == nullptr || name->get_Length() == 0)
    {
        GameLog::LogWarning(System::String::New(texts::kWaitNoEventName));
        wasFired = true;
        return;
    }
    animationState = state;
    eventName = name;
    state->add_EventFired(
        TrackEntryEventListener::Create(this, &WaitForSkeletonEvent::HandleAnimationStateEventByName));
    unsubscribeAfterFiring = unsubscribe;
}

// Shared end of both handlers. The flag stays set until MoveNextImpl reads it, so an event fired
// between two polls is not lost.
void WaitForSkeletonEvent::Fired()
{
    wasFired = true;
    if (unsubscribeAfterFiring && animationState != nullptr)
        Clear(animationState);
}

void WaitForSkeletonEvent::HandleAnimationStateEvent(TrackEntry*, SkeletonEvent* skeletonEvent)
{
    // Data is compared by pointer, so an event with the same name but another data object does not
    // end the wait.
    if (ro2ded::NullCheck(skeletonEvent)->data == targetEvent)
        Fired();
}

void WaitForSkeletonEvent::HandleAnimationStateEventByName(TrackEntry*, SkeletonEvent* skeletonEvent)
{
    SkeletonEventData* data = ro2ded::NullCheck(skeletonEvent)->data;
    // Names are compared as text, so here any event data carrying that name matches, whichever
    // object it is.
    if (System::String::Equals(ro2ded::NullCheck(data)->name, eventName))
        Fired();
}

WaitForSkeletonEvent* WaitForSkeletonEvent::NowWaitFor(SkeletonAnimationState* state, SkeletonEventData* eventData,
                                                       bool unsubscribe)
{
    // The reset has to come before Subscribe, which may set wasFired for a null event; resetting
    // afterwards would wipe that out and the wait would not end.
    ResetImpl();
    Clear(state);
    Subscribe(state, eventData, unsubscribe);
    return this;
}

WaitForSkeletonEvent* WaitForSkeletonEvent::NowWaitFor(SkeletonAnimationState* state, System::String* name,
                                                       bool unsubscribe)
{
    ResetImpl();
    Clear(state);
    SubscribeByName(state, name, unsubscribe);
    return this;
}

void WaitForSkeletonEvent::Clear(SkeletonAnimationState* state)
{
    // Both handlers are removed because the object does not record whether it was armed by data or
    // by name.
    ro2ded::NullCheck(state);
    state->remove_EventFired(TrackEntryEventListener::Create(this, &WaitForSkeletonEvent::HandleAnimationStateEvent));
    state->remove_EventFired(
        TrackEntryEventListener::Create(this, &WaitForSkeletonEvent::HandleAnimationStateEventByName));
}

bool WaitForSkeletonEvent::MoveNextImpl()
{
    // For an enumerator true means there is more to come, which keeps the coroutine waiting.
    if (!wasFired)
        return true;
    // Lowering the flag as the wait ends lets the object be yielded again; left set, the next wait
    // would end at its first poll.
    ResetImpl();
    return false;
}

void WaitForSkeletonEvent::DefineClass(ro2ded::ClassBuilder<WaitForSkeletonEvent>& c)
{
    typedef WaitForSkeletonEvent W;
    typedef System::Collections::IEnumerator IEnumerator;
    // The strings are the names the runtime knows these members by. NowWaitFor has two overloads,
    // so each needs a cast to pick one, and the overrides tie the Impl methods to the IEnumerator
    // slots.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "WaitForSkeletonEvent")
        .Implements<IEnumerator>()
        .Field("targetEvent", &W::targetEvent, ro2ded::kFieldPrivate)
        .Field("eventName", &W::eventName, ro2ded::kFieldPrivate)
        .Field("animationState", &W::animationState, ro2ded::kFieldPrivate)
        .Field("wasFired", &W::wasFired, ro2ded::kFieldPrivate)
        .Field("unsubscribeAfterFiring", &W::unsubscribeAfterFiring, ro2ded::kFieldPrivate)
        .Constructor<SkeletonAnimationState*, SkeletonEventData*, bool>()
        .Constructor<SkeletonAnimation*, SkeletonEventData*, bool>()
        .Constructor<SkeletonAnimationState*, System::String*, bool>()
        .Constructor<SkeletonAnimation*, System::String*, bool>()
        .Method("HandleAnimationStateEvent", &W::HandleAnimationStateEvent)
        .Method("HandleAnimationStateEventByName", &W::HandleAnimationStateEventByName)
        .Method("get_WillUnsubscribeAfterFiring", &W::get_WillUnsubscribeAfterFiring)
        .Method("set_WillUnsubscribeAfterFiring", &W::set_WillUnsubscribeAfterFiring)
        .Method("NowWaitFor", static_cast<W* (W::*)(SkeletonAnimationState*, SkeletonEventData*, bool)>(&W::NowWaitFor))
        .Method("NowWaitFor", static_cast<W* (W::*)(SkeletonAnimationState*, System::String*, bool)>(&W::NowWaitFor))
        .Method("Clear", &W::Clear)
        .Override(IEnumerator::MoveNextSlot, &W::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &W::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &W::ResetImpl);
}
} // namespace SkeletalAnimation
