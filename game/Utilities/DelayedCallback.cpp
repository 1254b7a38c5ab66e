/*
 * Runs a timeout as a coroutine and reports its outcome through callbacks. Start makes a
 * DelayedCallbackWait, whose first step waits delaySeconds and whose second step hands back to
 * AfterWait. Both sides share the done, waiting and armed flags: marking done during the wait
 * silences the timeout. Init has to run before the coroutine's first step to take effect on it,
 * since the delay is read there.
 */
#include "game/Utilities/DelayedCallback.h"

#include <string>

#include "game/Core/EnumeratorClass.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace delayed_callback
{
void LogLine(DelayedCallback* self, const char* suffix)
{
    System::String* name = self->get_name();
    GameLog::LogError(
        System::String::Concat(System::String::New(DelayedCallback::kLogPrefix), name, System::String::New(suffix)));
}
} // namespace delayed_callback

// The arguments do not follow the field order: first becomes onFinished and second becomes
// onTimeout. Swapping them at a call site would still compile and would exchange the two outcomes.
void DelayedCallback::Init(System::Action<>* first, System::Action<>* second, System::Action<>* third, float delay)
{
    delaySeconds = delay;
    done = false;
    waiting = false;
    armed = true;
    onTimeout = second;
    onFinished = first;
    onThird = third;
}

void DelayedCallback::ClearCallbacks()
{
    onTimeout = nullptr;
    onFinished = nullptr;
    onThird = nullptr;
}

void DelayedCallback::Rearm()
{
    done = false;
    waiting = false;
    armed = true;
}

// While a wait is pending this only sets done, which AfterWait reads; onFinished is invoked only
// when no wait is pending. An unarmed object ignores the call.
void DelayedCallback::Finish()
{
    if (!armed)
        return;
    done = true;
    if (waiting)
        return;
    if (logEnabled)
        delayed_callback::LogLine(this, kFinishSuffix);
    if (onFinished != nullptr)
        onFinished->Invoke();
}

void DelayedCallback::FireThird()
{
    if (onThird != nullptr)
        onThird->Invoke();
}

System::Collections::IEnumerator* DelayedCallback::Start()
{
    auto* wait = ro2ded::New<DelayedCallbackWait>();
    wait->owner = this;
    return reinterpret_cast<System::Collections::IEnumerator*>(wait);
}

void DelayedCallback::AfterWait()
{
    // Cleared before the done check, so a later Finish can reach its callback whichever way this
    // wait ended.
    waiting = false;
    if (done)
        return;
    if (logEnabled)
        delayed_callback::LogLine(this, kTimeoutSuffix);
    if (onTimeout != nullptr)
        onTimeout->Invoke();
}

bool DelayedCallbackWait::MoveNextImpl()
{
    DelayedCallback* self = owner;
    switch (state)
    {
    case 0:
        // Any early return below leaves the state at -1, which the default case answers with
        // false, so the coroutine cannot resume.
        state = -1;
        if (!self->armed)
            return false;
        // Drops a done mark made before this step; only one made during the wait stops the
        // timeout.
        self->done = false;
        // A wait already pending keeps the timeout to itself, so a second coroutine ends here
        // without yielding.
        if (self->waiting)
            return false;
        self->waiting = true;
        current = ro2ded::New<DazazEngine::WaitForSeconds>(self->delaySeconds);
        state = 1;
        return true;
    case 1:
        state = -1;
        current = nullptr;
        self->AfterWait();
        return false;
    default:
        return false;
    }
}

void DelayedCallback::DefineClass(ro2ded::ClassBuilder<DelayedCallback>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DelayedCallback")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("delaySeconds", &DelayedCallback::delaySeconds)
        .Field("logEnabled", &DelayedCallback::logEnabled)
        .Field("onTimeout", &DelayedCallback::onTimeout)
        .Field("onFinished", &DelayedCallback::onFinished)
        .Field("onThird", &DelayedCallback::onThird)
        .Field("done", &DelayedCallback::done, ro2ded::kFieldPrivate)
        .Field("waiting", &DelayedCallback::waiting, ro2ded::kFieldPrivate)
        .Field("armed", &DelayedCallback::armed)
        .Method("Init", &DelayedCallback::Init)
        .Method("IsDone", &DelayedCallback::IsDone)
        .Method("MarkDone", &DelayedCallback::MarkDone)
        .Method("ClearCallbacks", &DelayedCallback::ClearCallbacks)
        .Method("Rearm", &DelayedCallback::Rearm)
        .Method("Finish", &DelayedCallback::Finish)
        .Method("FireThird", &DelayedCallback::FireThird)
        .Method("ReleaseCallbacks", &DelayedCallback::ReleaseCallbacks)
        .Method("Start", &DelayedCallback::Start);
}

void DelayedCallbackWait::DefineClass(ro2ded::ClassBuilder<DelayedCallbackWait>& c)
{
    DefineEnumeratorClass(c, "DelayedCallbackWait");
}
