#pragma once

#include "platform/ro2ded/System/Object.h"

namespace SkeletalAnimation
{
struct SkeletonAnimation;
struct SkeletonAnimationState;
struct SkeletonEvent;
struct SkeletonEventData;
struct TrackEntry;

// A coroutine yields this to wait until an animation state fires an event,
// matched by its data or by name. Null or empty arguments end the wait at
// the next frame with a warning; nothing here throws on them.
struct WaitForSkeletonEvent : System::Object
{
    SkeletonEventData* targetEvent = nullptr;
    System::String* eventName = nullptr;
    SkeletonAnimationState* animationState = nullptr;
    bool wasFired = false;
    bool unsubscribeAfterFiring = false;

    WaitForSkeletonEvent(SkeletonAnimationState* state, SkeletonEventData* eventData, bool unsubscribeAfterFiring);
    WaitForSkeletonEvent(SkeletonAnimation* skeletonAnimation, SkeletonEventData* eventData,
                         bool unsubscribeAfterFiring);
    WaitForSkeletonEvent(SkeletonAnimationState* state, System::String* eventName, bool unsubscribeAfterFiring);
    WaitForSkeletonEvent(SkeletonAnimation* skeletonAnimation, System::String* eventName, bool unsubscribeAfterFiring);

    void Subscribe(SkeletonAnimationState* state, SkeletonEventData* eventData, bool unsubscribe);
    void SubscribeByName(SkeletonAnimationState* state, System::String* name, bool unsubscribe);
    void HandleAnimationStateEvent(TrackEntry* trackEntry, SkeletonEvent* skeletonEvent);
    void HandleAnimationStateEventByName(TrackEntry* trackEntry, SkeletonEvent* skeletonEvent);

    bool get_WillUnsubscribeAfterFiring() { return unsubscribeAfterFiring; }
    void set_WillUnsubscribeAfterFiring(bool value) { unsubscribeAfterFiring = value; }

    // Re-arms on the state: both handlers leave it first, so it never holds
    // two of this object's.
    WaitForSkeletonEvent* NowWaitFor(SkeletonAnimationState* state, SkeletonEventData* eventData, bool unsubscribe);
    WaitForSkeletonEvent* NowWaitFor(SkeletonAnimationState* state, System::String* name, bool unsubscribe);
    void Clear(SkeletonAnimationState* state);

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl() { wasFired = false; }

    static void DefineClass(ro2ded::ClassBuilder<WaitForSkeletonEvent>& c);

private:
    void Fired();
};
} // namespace SkeletalAnimation
