/*
 * Keeps a failure count and a remaining lock time in memory and in PlayerPrefs, changing both
 * copies together. RecordFailure derives the lock from the count and starts the countdown; each
 * tick writes the remaining time back, and completion runs Reset, so counting begins at zero again
 * after a wait. Zero is stored as an absent key, which the constructor reads back as its default.
 */
#include "game/Utilities/FailureLockout.h"

#include <cmath>

#include "Runtime/core/log/ValueContract.h"
#include "game/TimerManager/TimerManager.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/PlayerPrefs.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::PlayerPrefs;

namespace failure_lockout
{
System::String* Text(const char* text)
{
    return System::String::New(text);
}
} // namespace failure_lockout

FailureLockout::FailureLockout()
{
    failureCount = PlayerPrefs::GetInt(failure_lockout::Text(kCountKey), 0);
    remainingSeconds = PlayerPrefs::GetFloat(failure_lockout::Text(kTimeKey), 0.0f);
    // The store is a file on the device: a count or wait no failure can
    // have left (a NaN wait never ends) is dropped.
    const ValueContract count = ValueContract::Range(0.0, INFINITY);
    // The upper limit is the longest lock LockSeconds can give, 300 s. Negative values pass, since
    // they simply mean that no wait is running.
    const ValueContract wait = ValueContract::Range(-INFINITY, LockSeconds(6));
    if (!KeepsContract("FailureLockout.failureCount", failureCount, count))
        failureCount = 0;
    if (!KeepsContract("FailureLockout.remainingSeconds", remainingSeconds, wait))
        remainingSeconds = 0.0f;
    // Has to follow the checks, as it starts the timer from remainingSeconds.
    StartCountdown();
}

FailureLockout* FailureLockout::get_Instance()
{
    if (instance == nullptr)
        instance = ro2ded::New<FailureLockout>();
    return instance;
}

float FailureLockout::LockSeconds(int32_t failures)
{
    // The higher threshold is tested first. Failures 1 and 2 give 0 s, 3 to 5 give 10 s, and 6 or
    // more give 300 s.
    if (failures >= 6)
        return 300.0f;
    return failures >= 3 ? 10.0f : 0.0f;
}

void FailureLockout::RecordFailure()
{
    failureCount += 1;
    StoreCount();
    // Replaces whatever was left of an earlier wait instead of adding to it. The third failure
    // sets a full 10 s; the first sets 0, which makes StoreTime remove the key and StartCountdown
    // stop the timer.
    remainingSeconds = LockSeconds(failureCount);
    StoreTime(remainingSeconds);
    StartCountdown();
}

System::String* FailureLockout::GetWaitText()
{
    int32_t seconds = DazazEngine::Mathf::MathfRoundToInt(get_Instance()->remainingSeconds);
    return System::String::Format(failure_lockout::Text(kWaitTextPattern), ro2ded::Box(seconds));
}

void FailureLockout::Reset()
{
    failureCount = 0;
    remainingSeconds = 0.0f;
    StoreTime(0.0f);
    StoreCount();
    // The count, the time and their stored copies are already cleared by now, so a missing timer
    // manager does not keep the lock in place.
    if (TimerManager* timers = TimerManager::get_Instance())
        timers->StopCountdown(failure_lockout::Text(kTimerName));
}

void FailureLockout::StartCountdown()
{
    TimerManager* timers = TimerManager::get_Instance();
    if (timers == nullptr)
        return;
    System::String* name = failure_lockout::Text(kTimerName);
    // With nothing to wait for, a countdown still running under this name is stopped, as its ticks
    // would write an old remaining time back.
    if (remainingSeconds <= 0.0f)
    {
        timers->StopCountdown(name);
        return;
    }
    timers->AddTimer(name, TimerTickCallback::Create(this, &FailureLockout::OnTick),
                     TimerCompleteCallback::Create(this, &FailureLockout::OnComplete), false, remainingSeconds,
                     kTickSeconds);
}

void FailureLockout::OnTick(float remaining)
{
    // Memory and store move together, so IsAllowed, the wait text and a wait resumed after a
    // restart work from the same value.
    remainingSeconds = remaining;
    StoreTime(remaining);
}

void FailureLockout::StoreCount()
{
    System::String* key = failure_lockout::Text(kCountKey);
    // A count of zero deletes the key rather than storing 0; HasKey avoids a delete when there is
    // nothing to remove.
    if (failureCount > 0)
        PlayerPrefs::PlayerPrefsSetInt(key, failureCount);
    else if (PlayerPrefs::HasKey(key))
        PlayerPrefs::DeleteKey(key);
}

void FailureLockout::StoreTime(float seconds)
{
    System::String* key = failure_lockout::Text(kTimeKey);
    if (seconds <= 0.0f)
    {
        if (PlayerPrefs::HasKey(key))
            PlayerPrefs::DeleteKey(key);
        return;
    }
    PlayerPrefs::PlayerPrefsSetFloat(key, seconds);
}

void FailureLockout::DefineClass(ro2ded::ClassBuilder<FailureLockout>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FailureLockout")
        .Constructor<>()
        .Field("failureCount", &FailureLockout::failureCount, ro2ded::kFieldPrivate)
        .Field("remainingSeconds", &FailureLockout::remainingSeconds, ro2ded::kFieldPrivate)
        .Method("get_Instance", &FailureLockout::get_Instance)
        .Method("RecordFailure", &FailureLockout::RecordFailure)
        .Method("IsAllowed", &FailureLockout::IsAllowed)
        .Method("GetWaitText", &FailureLockout::GetWaitText)
        .Method("Reset", &FailureLockout::Reset);
}
