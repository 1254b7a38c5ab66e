#pragma once

#include <cstdint>

#include "Runtime/core/containers/OpenHashTable.h"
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

// The slots of a timer table, in managed arrays so that the collector sees
// the entries: each slot's entry (null: empty) and its hash beside it.
template <typename E> struct TimerSlots
{
    System::ArrayOf<E*>* entries = nullptr;
    System::ArrayOf<int32_t>* hashes = nullptr;
};

// Linear probing over a table at most half full; entries leave only when
// the whole table is made again. A slot's hash is compared before its entry
// is read.
template <typename E> struct TimerSlotTraits : LinearProbing
{
    using Storage = TimerSlots<E>;
    // A managed array's length is an int32.
    using Count = uint32_t;
    static Storage Make(size_t capacity, const Storage&)
    {
        return {System::ArrayOf<E*>::New(static_cast<int32_t>(capacity)),
                System::ArrayOf<int32_t>::New(static_cast<int32_t>(capacity))};
    }
    static UInt64 StoredHash(const Storage& slots, size_t at)
    {
        return static_cast<uint32_t>(slots.hashes->Data()[at]);
    }
    static bool IsEmpty(const Storage& slots, size_t at) { return slots.entries->Data()[at] == nullptr; }
    static bool IsDeleted(const Storage&, size_t) { return false; }
    static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into)
    {
        to.entries->Data()[into] = from.entries->Data()[at];
        to.hashes->Data()[into] = from.hashes->Data()[at];
    }
    static bool NeedsRoom(size_t live, size_t, size_t capacity) { return live * 2 > capacity; }
    static size_t CapacityFor(size_t, size_t capacity) { return capacity * 2; }
    // The first capacity for that many entries: at least 'first' slots.
    static size_t CapacityToHold(size_t count, size_t first)
    {
        size_t capacity = first;
        while (NeedsRoom(count, 0, capacity))
            capacity *= 2;
        return capacity;
    }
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

// Names by their hash (TimerManager.cpp).
uint32_t TimerNameHash(System::String* name);
template <typename E> struct TimerNameTraits : TimerSlotTraits<E>
{
    using Key = System::String*;
    using typename TimerSlotTraits<E>::Storage;
    static UInt64 Hash(System::String* name) { return TimerNameHash(name); }
    static bool Matches(const Storage& slots, size_t at, System::String* name, UInt64 hash)
    {
        return static_cast<uint32_t>(slots.hashes->Data()[at]) == hash &&
               System::String::Equals(slots.entries->Data()[at]->name, name);
    }
};

// The first entry of each name in one of the manager's lists, in list
// order: valid while the list is at the version it was made for and no
// timer was renamed since, and kept up to date by the manager's own adds.
template <typename E> struct TimerNameIndex
{
    OpenHashTable<TimerNameTraits<E>> table;
    System::Collections::Generic::List<E*>* list = nullptr;
    E* firstUnnamed = nullptr;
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
