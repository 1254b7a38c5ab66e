#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/Tweening/TweenBase.h"

namespace Tweening
{
// The one persistent component through which the player loop drives the
// scheduler: each update pass ticks its channel only when that channel holds
// tweens. It also hosts the wait coroutines of single tweens.
struct TweenDriver : DazazEngine::MonoBehaviour
{
    static constexpr const char* kObjectName = "[Tweening]";

    int32_t frameCounter = 0;
    float lastRealTime = 0.0f;
    float unscaledDelta = 0.0f;
    bool duplicate = false;

    static void Install();
    static void Uninstall();
    TweenDriver* ConfigureCapacity(int32_t valueTweens, int32_t sequences);

    System::Collections::IEnumerator* AwaitCompletion(TweenBase* tween);
    System::Collections::IEnumerator* AwaitRewind(TweenBase* tween);
    System::Collections::IEnumerator* AwaitKill(TweenBase* tween);
    System::Collections::IEnumerator* AwaitLoops(TweenBase* tween, int32_t loops);
    System::Collections::IEnumerator* AwaitPosition(TweenBase* tween, float position);
    System::Collections::IEnumerator* AwaitStart(TweenBase* tween);

    void Awake();
    void Start();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    void OnDrawGizmos();
    void OnDestroy();
    void OnApplicationQuit();

    static void DefineClass(ro2ded::ClassBuilder<TweenDriver>& c);

private:
    static float FrameDelta();
};

enum class TweenWaitKind : int32_t
{
    Completion = 0,
    Rewind = 1,
    Kill = 2,
    Loops = 3,
    Position = 4,
    Start = 5,
};

// A wait of a script on one tween: suspended one frame at a time while its
// condition holds.
struct TweenWait : System::Object
{
    int32_t state = 0;
    System::Object* current = nullptr;
    TweenBase* tween = nullptr;
    TweenWaitKind waitKind = TweenWaitKind::Completion;
    int32_t loops = 0;
    float position = 0.0f;
    // The tween's release count at the start: a release ends the wait, even
    // when the pool has already given the record to a new tween.
    int32_t releaseCount = 0;

    TweenWait(TweenBase* waitedTween, TweenWaitKind kind)
        : tween(waitedTween), waitKind(kind), releaseCount(waitedTween != nullptr ? waitedTween->releaseCount : 0)
    {
    }

    bool StillWaiting();
    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl();
    void DisposeImpl() {}

    static void DefineClass(ro2ded::ClassBuilder<TweenWait>& c);
};
} // namespace Tweening
