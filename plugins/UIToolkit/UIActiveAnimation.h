#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UIPlayAnimation.h"

namespace DazazEngine
{
struct Animation;
struct Animator;
} // namespace DazazEngine

// Plays one legacy animation or animator state forward or in reverse on the
// unscaled clock and runs its finish callbacks once the play reaches its end.
// It drives the legacy clips itself (the animation component stays
// disabled) and evaluates an animator by a signed delta. The static plays
// attach it on demand to the animated object.
struct UIActiveAnimation : DazazEngine::MonoBehaviour
{
    // The player whose finish callbacks are running.
    static inline UIActiveAnimation* finishingInstance = nullptr;

    EventDelegate::List* finishedCallbacks = ro2ded::New<EventDelegate::List>();
    DazazEngine::GameObject* finishMessageTarget = nullptr;
    System::String* finishMessageName = nullptr;
    DazazEngine::Animation* legacyAnimation = nullptr;
    UIPlayDirection direction = UIPlayDirection::Toggle;
    UIDisableCondition deactivateAfter = UIDisableCondition::Never;
    bool notifyPending = false;
    DazazEngine::Animator* animator = nullptr;
    System::String* animatorStateName = System::String::New("");

    bool get_isPlaying();
    void JumpToEnd();
    void Rewind();
    void Start();
    void Update();
    void ClearFinishedCallbacks() { finishedCallbacks->Clear(); }

    static UIActiveAnimation* Play(DazazEngine::Animation* animation, System::String* clipName,
                                   UIPlayDirection playDirection, UIEnableCondition ifInactive,
                                   UIDisableCondition disableAfter);
    static UIActiveAnimation* Play(DazazEngine::Animation* animation, System::String* clipName,
                                   UIPlayDirection playDirection)
    {
        return Play(animation, clipName, playDirection, UIEnableCondition::SkipWhenInactive, UIDisableCondition::Never);
    }
    static UIActiveAnimation* Play(DazazEngine::Animation* animation, UIPlayDirection playDirection)
    {
        return Play(animation, nullptr, playDirection);
    }
    static UIActiveAnimation* PlayAnimator(DazazEngine::Animator* animator, System::String* stateName,
                                           UIPlayDirection playDirection, UIEnableCondition ifInactive,
                                           UIDisableCondition disableAfter);

    // Drops the finishing state (at runtime shut-down and between tests).
    static void ForgetStatics();

    static void DefineClass(ro2ded::ClassBuilder<UIActiveAnimation>& c);

private:
    float GetAnimatorProgress();
    void PlayClip(System::String* clipName, UIPlayDirection requested);
    void NotifyFinished();
    void SampleNow();
    static bool ActivateOrSkip(DazazEngine::GameObject* go, UIEnableCondition ifInactive);
    static UIActiveAnimation* PlayerOn(DazazEngine::GameObject* go);
};
