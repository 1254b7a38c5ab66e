/*
 * Carries the playback, looping, easing and handler settings that tweens have in common, so they
 * can be stamped onto a tween in one step. A caller makes its own preset or takes the one behind
 * Shared, chains setters on it and hands it to ApplyTo with the tween. Settings stay in the preset
 * until Clear runs, so one that is reused without clearing still carries earlier values.
 */
#pragma once

#include <cstdint>

#include "managed/engine/AnimationCurve.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/Tweening/TweenTypes.h"

namespace Tweening
{
// A forward declaration is enough, because this header uses the type only through pointers.
struct TweenBase;

// Settings filled once and applied to many tweens; the setters chain.
struct TweenPreset : System::Object
{
    System::Object* tag = nullptr;
    System::Object* targetObject = nullptr;
    UpdateChannel updateChannel = UpdateChannel::Frame;
    bool ignoresTimeScale = false;
    TweenHandler* startHandler = nullptr;
    TweenHandler* playHandler = nullptr;
    TweenHandler* rewindHandler = nullptr;
    TweenHandler* updateHandler = nullptr;
    TweenHandler* loopCompleteHandler = nullptr;
    TweenHandler* completeHandler = nullptr;
    TweenHandler* killHandler = nullptr;
    TweenIndexHandler* waypointHandler = nullptr;
    bool poolable = false;
    bool durationIsSpeed = false;
    bool killOnComplete = true;
    int32_t loopCount = 1;
    LoopMode loopMode = LoopMode::FromStart;
    float startDelay = 0.0f;
    bool relative = false;
    EaseKind ease = EaseKind::Unspecified;
    CustomEaseFunction* easeFunction = nullptr;
    float easeStrength = 1.70158f;
    float easeWavePeriod = 0.0f;

    // Clear runs after the member initialisers and overwrites them, so a default changed only in
    // the list above does not reach a new preset.
    TweenPreset() { Clear(); }

    // Made on first use and never cleared by the library again.
    static TweenPreset* Shared();

    // Every field back to its empty value or the global default of now.
    TweenPreset* Clear();
    TweenPreset* SetTag(System::Object* value);
    TweenPreset* SetTarget(System::Object* value);
    TweenPreset* SetUpdate(bool ignoreTimeScale);
    TweenPreset* SetUpdate(UpdateChannel channel, bool ignoreTimeScale);
    TweenPreset* SetKillOnComplete(bool value);
    TweenPreset* SetPoolable(bool value);
    TweenPreset* SetDurationIsSpeed(bool value);
    TweenPreset* SetRelative(bool value);
    TweenPreset* SetDelay(float delay);
    TweenPreset* SetLoops(int32_t loops);
    TweenPreset* SetLoops(int32_t loops, LoopMode mode);
    TweenPreset* SetEase(EaseKind kind);
    TweenPreset* SetEase(EaseKind kind, float strength);
    TweenPreset* SetEase(EaseKind kind, float strength, float wavePeriod);
    TweenPreset* SetEaseCurve(DazazEngine::AnimationCurve* curve);
    TweenPreset* SetEaseFunction(CustomEaseFunction* function);
    TweenPreset* OnStart(TweenHandler* handler);
    TweenPreset* OnPlay(TweenHandler* handler);
    TweenPreset* OnRewind(TweenHandler* handler);
    TweenPreset* OnUpdate(TweenHandler* handler);
    TweenPreset* OnLoopComplete(TweenHandler* handler);
    TweenPreset* OnComplete(TweenHandler* handler);
    TweenPreset* OnKill(TweenHandler* handler);
    TweenPreset* OnWaypoint(TweenIndexHandler* handler);

    // Copies the preset into the tween unless it is gone or locked; the
    // target is not copied.
    static void ApplyTo(TweenBase* tween, TweenPreset* preset);
    // Drops the pointer and leaves the object itself untouched: a caller that kept the old shared
    // preset no longer holds the one Shared returns next.
    static void ForgetShared() { s_Shared = nullptr; }

    static void DefineClass(ro2ded::ClassBuilder<TweenPreset>& c);

private:
    static inline TweenPreset* s_Shared = nullptr;
};
} // namespace Tweening
