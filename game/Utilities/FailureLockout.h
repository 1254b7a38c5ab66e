#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Counts consecutive failures and locks further attempts for a time that
// grows with the count. Count and remaining time live in the preference
// store, so a restart resumes the wait; a named countdown of the timer
// manager counts it down.
struct FailureLockout : System::Object
{
    int32_t failureCount = 0;
    float remainingSeconds = 0.0f;

    static constexpr const char* kCountKey = "FailureLockout.count";
    static constexpr const char* kTimeKey = "FailureLockout.seconds";
    static constexpr const char* kTimerName = "FailureLockout";
    static constexpr const char* kWaitTextPattern = "Too many failed attempts. Try again in {0} s.";
    static constexpr float kTickSeconds = 0.1f;

    static inline FailureLockout* instance = nullptr;

    // Reads the stored count and time and resumes a stored wait.
    FailureLockout();
    static FailureLockout* get_Instance();

    void RecordFailure();
    bool IsAllowed() { return remainingSeconds <= 0.0f; }
    static System::String* GetWaitText();
    void Reset();

    // The seconds locked after this many consecutive failures.
    static float LockSeconds(int32_t failures);

    static void DefineClass(ro2ded::ClassBuilder<FailureLockout>& c);

private:
    void StartCountdown();
    void StoreCount();
    static void StoreTime(float seconds);
    void OnTick(float remaining);
    void OnComplete() { Reset(); }
};
