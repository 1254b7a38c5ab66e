#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Delegate.h"

// Waits a while after it starts and calls the timeout callback unless the
// awaited event was marked done first.
struct DelayedCallback : DazazEngine::MonoBehaviour
{
    float delaySeconds = 1.0f;
    bool logEnabled = false;
    System::Action<>* onTimeout = nullptr;
    System::Action<>* onFinished = nullptr;
    System::Action<>* onThird = nullptr;
    bool done = false;
    bool waiting = false;
    bool armed = true;

    static constexpr const char* kLogPrefix = "DelayedCallback ";
    static constexpr const char* kFinishSuffix = ": finished";
    static constexpr const char* kTimeoutSuffix = ": timed out";

    void Init(System::Action<>* first, System::Action<>* second, System::Action<>* third, float delay);
    bool IsDone() { return done; }
    void MarkDone() { done = true; }
    void ClearCallbacks();
    void Rearm();
    void Finish();
    void FireThird();
    void ReleaseCallbacks() { ClearCallbacks(); }

    // The start coroutine: one wait of delaySeconds, then the timeout check.
    System::Collections::IEnumerator* Start();
    // Step 2 of the coroutine, after the wait.
    void AfterWait();

    static void DefineClass(ro2ded::ClassBuilder<DelayedCallback>& c);
};

struct DelayedCallbackWait : System::Object
{
    DelayedCallback* owner = nullptr;
    System::Object* current = nullptr;
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl() {}
    static void DefineClass(ro2ded::ClassBuilder<DelayedCallbackWait>& c);
};
