#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"

struct TimerCallback : ro2ded::DelegateType<TimerCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<TimerCallback>& c);
};

// Takes the remaining seconds.
struct TimerTickCallback : ro2ded::DelegateType<TimerTickCallback, void(float)>
{
    static void DefineClass(ro2ded::ClassBuilder<TimerTickCallback>& c);
};

// A countdown's end.
struct TimerCompleteCallback : ro2ded::DelegateType<TimerCompleteCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<TimerCompleteCallback>& c);
};

// What both kinds of timer keep: its name and the clock of its interval.
struct TimerClock : System::Object
{
    System::String* name = nullptr;
    float interval = 0.1f;
    float elapsed = 0.0f;
    bool paused = false;
    bool useScaledTime = false;
    // Cleared to stop the timer; the next update removes it.
    bool active = true;

    // Renames of listed timers so far: the manager's name indexes are made
    // again after one.
    static inline uint64_t renames = 0;

    // Running from the start of a new interval.
    void Restart(bool scaled, float newInterval);
    // A script's write of the name.
    void SetName(System::String* value)
    {
        name = value;
        ++renames;
    }
};

// The first entry of each name in one of the manager's lists, in list
// order: valid while the list is at the version it was made for and no
// timer was renamed since, and kept up to date by the manager's own adds.
template <typename E> struct TimerNameIndex
{
    System::ArrayOf<E*>* slots = nullptr;
    // Each slot's name hash, beside it.
    System::ArrayOf<int32_t>* hashes = nullptr;
    System::Collections::Generic::List<E*>* list = nullptr;
    E* firstUnnamed = nullptr;
    int32_t used = 0;
    int32_t version = 0;
    uint64_t renames = 0;
};

// A repeating timer: fires its callback every interval until stopped.
struct TimerEntry : TimerClock
{
    TimerCallback* callback = nullptr;
    // The edit log of a long callback list: adds and removes of one listener
    // copy no list.
    System::DelegateEditLog* calls = nullptr;

    TimerEntry() = default;
    TimerEntry(System::String* name, TimerCallback* callback, bool useScaledTime, float interval);
    // Runs it again from the start; the callback is replaced.
    void Reset(TimerCallback* callback, bool useScaledTime, float interval);
    void Fire();
    void ClearCallback() { callback = nullptr; }
    void Stop() { active = false; }
    static void DefineClass(ro2ded::ClassBuilder<TimerEntry>& c);
};

// A countdown: reports the remaining time every interval and its end once.
struct CountdownTimerEntry : TimerClock
{
    TimerTickCallback* onTick = nullptr;
    TimerCompleteCallback* onComplete = nullptr;
    float duration = 0.0f;
    float remaining = 0.0f;
    System::DelegateEditLog* tickCalls = nullptr;
    System::DelegateEditLog* completeCalls = nullptr;

    CountdownTimerEntry() = default;
    CountdownTimerEntry(System::String* name, TimerTickCallback* onTick, TimerCompleteCallback* onComplete,
                        bool useScaledTime, float duration, float interval);
    // Runs it again from the full duration; the callbacks are replaced.
    void Reset(TimerTickCallback* onTick, TimerCompleteCallback* onComplete, bool useScaledTime, float duration,
               float interval);
    void Tick();
    void Complete();
    void ClearCallbacks();
    static void DefineClass(ro2ded::ClassBuilder<CountdownTimerEntry>& c);
};

// The one timer manager, on its own game object kept across scene loads,
// advanced by the engine's per-frame update.
struct TimerManager : DazazEngine::MonoBehaviour
{
    using Countdowns = System::Collections::Generic::List<CountdownTimerEntry*>;
    using Repeaters = System::Collections::Generic::List<TimerEntry*>;

    static constexpr const char* kObjectName = "TimerManager";

    Countdowns* countdowns = nullptr;
    Repeaters* repeaters = nullptr;
    Repeaters* expiredRepeaters = nullptr;
    Countdowns* expiredCountdowns = nullptr;
    TimerNameIndex<CountdownTimerEntry> countdownNames;
    TimerNameIndex<TimerEntry> repeaterNames;

    static inline TimerManager* instance = nullptr;
    static inline bool shuttingDown = false;

    TimerManager();

    // The manager, made on first use; null once the application quits.
    static TimerManager* get_Instance();

    // Countdowns. A null or empty name adds nothing; a duration of 0 or
    // less completes at once (onComplete, no entry); a countdown of that
    // name still in the list is reset in place.
    CountdownTimerEntry* AddTimer(System::String* name, TimerTickCallback* onTick, TimerCompleteCallback* onComplete,
                                  bool useScaledTime, float duration, float interval);
    CountdownTimerEntry* FindTimer(System::String* name);
    // Listed, active or not: a stopped or completed countdown stays listed
    // until the next update.
    bool HasTimer(System::String* name);
    // Stops the countdown without completing it; the next update drops it.
    CountdownTimerEntry* StopCountdown(System::String* name);
    bool PauseTimer(System::String* name);
    bool ResumeTimer(System::String* name);
    float GetRemainingTime(System::String* name);
    TimerTickCallback* AddTickListener(System::String* name, TimerTickCallback* callback);
    TimerCompleteCallback* AddCompleteListener(System::String* name, TimerCompleteCallback* callback);
    TimerTickCallback* RemoveTickListener(System::String* name, TimerTickCallback* callback);
    TimerCompleteCallback* RemoveCompleteListener(System::String* name, TimerCompleteCallback* callback);

    // Repeaters.
    TimerEntry* AddRepeatingTimer(System::String* name, TimerCallback* callback, bool useScaledTime, float interval);
    TimerEntry* FindRepeatingTimer(System::String* name);
    bool HasRepeatingTimer(System::String* name);
    bool PauseRepeatingTimer(System::String* name);
    bool ResumeRepeatingTimer(System::String* name);
    TimerEntry* StopTimer(System::String* name);
    TimerCallback* AddRepeatingListener(System::String* name, TimerCallback* callback);
    TimerCallback* RemoveRepeatingListener(System::String* name, TimerCallback* callback);

    // The engine's per-frame update, over the frame's scaled and unscaled
    // times.
    void Update();
    void UpdateWith(float scaledDeltaTime, float unscaledDeltaTime);
    void ClearAll();
    void MarkShuttingDown();
    Countdowns* get_Countdowns() { return countdowns; }
    Repeaters* get_Repeaters() { return repeaters; }

    static void DefineClass(ro2ded::ClassBuilder<TimerManager>& c);
};
