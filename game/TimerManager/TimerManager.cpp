/*
 * Runs named timers once a frame: repeaters that fire at each interval, and countdowns that tick
 * at an interval and complete once. Adding a name that is already listed re-arms the listed entry,
 * so the add calls keep one entry per name in each list. Stopping only marks an entry; a later
 * Update collects marked entries during its pass over the list and takes them out after it, so the
 * list does not shift under a running pass. Lookups go through a name index per list, which is
 * rebuilt when the list's version or the shared rename counter has moved. The end of the file
 * describes the classes to the script runtime.
 */
#include "game/TimerManager/TimerManager.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/FiniteValueCheck.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"

// Hashes the text, not the object, so two strings with equal characters land on the same index
// entry. The name must not be null; Enter and FindByName both sort null names out before they get
// here.
uint32_t TimerNameHash(System::String* name)
{
    const size_t h = std::hash<std::u16string_view>{}(name->View());
    // Folds the upper 32 bits into the lower ones, so that the part cut off still has a say in the
    // 32-bit result.
    return static_cast<uint32_t>(h ^ (h >> 32));
}

namespace timer_manager
{
// The class definitions and the assembly registration at the end all use this one name, so they
// stay in step.
constexpr const char* kAssembly = "Assembly-CSharp.dll";

// Both lists are searched the same way: the first entry of that name, in
// list order, stopped ones included. The index answers without a walk; it
// is made again, in one walk, when the list or a name changed since it was
// made (a script may edit both), so adds cost in proportion.
template <typename E> bool IsFresh(const TimerNameIndex<E>& index, System::Collections::Generic::List<E*>* list)
{
    // A table without capacity was never built. The other tests catch a replaced list, a changed
    // list, and an entry renamed in place, which leaves the list's own version as it was.
    return index.table.Capacity() != 0 && index.list == list && index.version == list->_version &&
           index.renames == TimerClock::renames;
}

// Replaces the whole table, so nothing entered before survives. firstUnnamed lies outside the
// table and has to be reset by the caller.
template <typename E> void MakeSlots(TimerNameIndex<E>& index, int64_t atLeast)
{
    using Traits = TimerNameTraits<E>;
    const size_t capacity = Traits::CapacityToHold(static_cast<size_t>(atLeast), 16);
    index.table = OpenHashTable<Traits>(Traits::Make(capacity, {}), capacity);
}

// Keeps the first entry of a name: a later one of the same name is not
// entered.
template <typename E> void Enter(TimerNameIndex<E>& index, E* entry)
{
    // A list may hold null places; they have no name to be found by.
    if (entry == nullptr)
        return;
    // A null name cannot be hashed, so unnamed entries stay out of the table and only the first of
    // them is kept, by the same first-wins rule.
    if (entry->name == nullptr)
    {
        if (index.firstUnnamed == nullptr)
            index.firstUnnamed = entry;
        return;
    }
    // Room is made before the insert, because the slot position handed to the lambda is only good
    // for the table as it stands then.
    index.table.MakeRoomForOne();
    const uint32_t hash = TimerNameHash(entry->name);
    index.table.Insert(entry->name, hash,
                       [&](TimerSlots<E>& slots, size_t at)
                       {
                           // Entry and hash sit at the same position in two parallel arrays and
                           // must be written together. The hash is stored as a signed number with
                           // the same bits.
                           slots.entries->Data()[at] = entry;
                           slots.hashes->Data()[at] = static_cast<int32_t>(hash);
                       });
}

// Walks from the front, which is what makes the first entry of a name win. For a list [A "x", B
// "y", C "x"], a search for "x" gives A.
template <typename E> void Rebuild(TimerNameIndex<E>& index, System::Collections::Generic::List<E*>* list)
{
    MakeSlots(index, list->get_Count());
    index.firstUnnamed = nullptr;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        Enter(index, list->get_Item(i));
    // These three marks are what IsFresh compares. They describe the list as it was just walked,
    // so the next search can skip the walk.
    index.list = list;
    index.version = list->_version;
    index.renames = TimerClock::renames;
}

// Returns the first entry of that name or null. The entry may already be stopped, since stopped
// ones stay listed until an Update purges them. A null name asks for the first unnamed entry.
template <typename E>
E* FindByName(System::Collections::Generic::List<E*>* list, TimerNameIndex<E>& index, System::String* name)
{
    if (!IsFresh(index, list))
        Rebuild(index, list);
    if (name == nullptr)
        return index.firstUnnamed;
    // Find answers with the capacity, one past the last slot, when the name is absent; that value
    // must not be used as a position.
    const size_t at = index.table.Find(name);
    return at == index.table.Capacity() ? nullptr : index.table.Slots().entries->Data()[at];
}

// The manager appended entry itself: an index that was fresh just before
// takes it in and stays fresh.
template <typename E> void Append(System::Collections::Generic::List<E*>* list, TimerNameIndex<E>& index, E* entry)
{
    // Has to be read before the Add, which changes the list's version and would make every index
    // look stale.
    const bool fresh = IsFresh(index, list);
    list->Add(entry);
    // A stale index is left alone: entering one name and then taking over the version would pass
    // it off as complete. The next search rebuilds it.
    if (!fresh)
        return;
    Enter(index, entry);
    index.version = list->_version;
}

// Each pass reads its count once, so that timers added by a callback start
// next frame; it also stops where the list ends, should a callback empty it.
template <typename E, typename F> void Pass(System::Collections::Generic::List<E*>* list, F&& visit)
{
    // With three entries and a callback that adds a fourth, n stays 3 and the new one waits for
    // the next pass over this list. If a callback empties the list at i = 1, the second test ends
    // the loop before an item is read.
    const int32_t n = list->get_Count();
    for (int32_t i = 0; i < n && i < list->get_Count(); ++i)
        visit(list->get_Item(i));
}

// As a Remove of each expired entry in turn would leave the list (an entry
// that expired twice leaves at its first two places), in one walk of it.
template <typename E, typename F>
void Purge(System::Collections::Generic::List<E*>* list, System::Collections::Generic::List<E*>* expired, F&& clear)
{
    if (expired->get_Count() == 0)
        return;
    // Counts how many places each entry has to give up. With list [A, B, A, C] and A expired once,
    // the result is [B, A, C]; expired twice, it is [B, C].
    std::unordered_map<E*, int32_t> leaving;
    for (int32_t i = 0; i < expired->get_Count(); ++i)
    {
        E* entry = expired->get_Item(i);
        // Runs once for each time the entry is in expired, whether or not the list still holds it,
        // for instance after a ClearAll from a callback.
        clear(entry);
        ++leaving[entry];
    }
    // Compacts in place: kept never runs ahead of i, so no item is overwritten before it was read,
    // and the order of the rest is unchanged.
    E** items = list->_items->Data();
    int32_t kept = 0;
    for (int32_t i = 0; i < list->_size; ++i)
    {
        auto found = leaving.find(items[i]);
        if (found != leaving.end() && found->second > 0)
        {
            --found->second;
            continue;
        }
        items[kept++] = items[i];
    }
    if (kept != list->_size)
    {
        // Empties the places behind the new end, so the array no longer refers to entries that
        // left the list.
        std::memset(static_cast<void*>(items + kept), 0, static_cast<size_t>(list->_size - kept) * sizeof(E*));
        list->_size = kept;
        // This edit goes past the list's own methods, so the version is raised by hand. Without it
        // the name index would pass as fresh and still find the entries that left.
        ++list->_version;
    }
    // Expired entries must not carry over, or the next frame would clear their callbacks again.
    expired->Clear();
}

// A timer class's name and the fields of its clock, first in its record.
template <class Timer> ro2ded::ClassBuilder<Timer>& DefineClock(ro2ded::ClassBuilder<Timer>& c, const char* name)
{
    // Returns the builder so that each timer class can chain its own members on. The scripts'
    // field "scaledTime" is the member useScaledTime.
    return c.Name(kAssembly, "", name)
        .Field("name", &Timer::name)
        .Field("interval", &Timer::interval)
        .Field("elapsed", &Timer::elapsed)
        .Field("paused", &Timer::paused)
        .Field("scaledTime", &Timer::useScaledTime)
        .Field("active", &Timer::active);
}
} // namespace timer_manager

// Common to a new entry and a re-armed one. It leaves the name alone, so an index that holds the
// entry remains valid, and it makes a stopped or paused entry run again.
void TimerClock::Restart(bool scaled, float newInterval)
{
    interval = newInterval;
    elapsed = 0.0f;
    paused = false;
    useScaledTime = scaled;
    active = true;
}

TimerEntry::TimerEntry(System::String* timerName, TimerCallback* callback, bool useScaledTime, float interval)
{
    name = timerName;
    Reset(callback, useScaledTime, interval);
}

// Replaces the callback rather than adding to it; listeners are added through
// AddRepeatingListener.
void TimerEntry::Reset(TimerCallback* newCallback, bool scaled, float newInterval)
{
    callback = newCallback;
    Restart(scaled, newInterval);
}

void TimerEntry::Fire()
{
    if (callback != nullptr)
        callback->Invoke();
}

CountdownTimerEntry::CountdownTimerEntry(System::String* timerName, TimerTickCallback* onTick,
                                         TimerCompleteCallback* onComplete, bool useScaledTime, float duration,
                                         float interval)
{
    name = timerName;
    Reset(onTick, onComplete, useScaledTime, duration, interval);
}

// Starts over with the full duration. Update lowers only remaining, so duration keeps the length
// the countdown was given.
void CountdownTimerEntry::Reset(TimerTickCallback* tick, TimerCompleteCallback* complete, bool scaled,
                                float newDuration, float newInterval)
{
    remaining = newDuration;
    duration = newDuration;
    onTick = tick;
    onComplete = complete;
    Restart(scaled, newInterval);
}

// Passes the time left, not the time gone by; the last tick of a countdown passes 0.
void CountdownTimerEntry::Tick()
{
    if (onTick != nullptr)
        onTick->Invoke(remaining);
}

void CountdownTimerEntry::Complete()
{
    if (onComplete != nullptr)
        onComplete->Invoke();
}

// Called by the purge, so that an entry a script still holds no longer keeps its listeners.
void CountdownTimerEntry::ClearCallbacks()
{
    onTick = nullptr;
    onComplete = nullptr;
}

// Both main lists start with room for 32 entries and grow beyond that as needed. The expired lists
// are filled and emptied again within one Update.
TimerManager::TimerManager()
{
    countdowns = ro2ded::New<Countdowns>(32);
    repeaters = ro2ded::New<Repeaters>(32);
    expiredRepeaters = ro2ded::New<Repeaters>();
    expiredCountdowns = ro2ded::New<Countdowns>();
}

TimerManager* TimerManager::get_Instance()
{
    // A destroyed engine object can leave its managed half behind; the null cached pointer shows
    // that, and such an instance is given up for a new search.
    if (instance != nullptr && instance->GetCachedPtr() != nullptr)
        return instance;
    instance = nullptr;
    // No manager is searched for or created once the application is quitting, so callers must be
    // ready for null. An instance that is still alive was already returned above.
    if (shuttingDown)
        return nullptr;
    // A manager already loaded (from a scene, say) is adopted; further ones
    // would double every timer, so they go with their game objects.
    auto* loaded = DazazEngine::Object::FindObjectsOfType(System::Type::Of<TimerManager>());
    if (loaded != nullptr && loaded->get_Length() > 0)
    {
        instance = ro2ded::As<TimerManager>((*loaded)[0]);
        if (loaded->get_Length() > 1)
            GameLog::LogWarning(
                System::String::New("TimerManager: more than one instance is loaded; the extra ones are destroyed"));
        for (int32_t i = 1; i < loaded->get_Length(); ++i)
            if (auto* extra = ro2ded::As<TimerManager>((*loaded)[i]))
                DazazEngine::Object::ObjectDestroyImmediate(extra->get_gameObject());
        return instance;
    }
    // Nothing was loaded, so the manager gets a game object of its own, kept across scene loads so
    // that running timers outlast the scene.
    auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(kObjectName));
    instance = ro2ded::As<TimerManager>(go->GameObjectAddComponent(System::Type::Of<TimerManager>()));
    DazazEngine::Object::DontDestroyOnLoad(go);
    return instance;
}

// Null has several meanings here: an empty name, a refused time, or a duration of zero or less
// that completed at once. A caller cannot take it as a sign that onComplete did not run.
CountdownTimerEntry* TimerManager::AddTimer(System::String* name, TimerTickCallback* onTick,
                                            TimerCompleteCallback* onComplete, bool useScaledTime, float duration,
                                            float interval)
{
    if (System::String::IsNullOrEmpty(name))
        return nullptr;
    // A countdown that could never end (or tick) is refused with a warning;
    // nothing is armed and nothing is called.
    const float times[] = {duration, interval};
    // Must come before the duration test: NaN <= 0 is false, so a NaN would be armed, and neither
    // NaN nor infinity ever counts down to zero.
    if (!CheckFiniteValue("TimerManager.AddTimer duration and interval", ro2ded::ToUtf8(name).c_str(), times, 2))
        return nullptr;
    // Nothing left to count: done at once, a listed entry left as it is.
    if (duration <= 0.0f)
    {
        // Runs inside this call, before AddTimer returns, and without a tick.
        if (onComplete != nullptr)
            onComplete->Invoke();
        return nullptr;
    }
    // The same object is reused and keeps its place in the list, so references a caller holds stay
    // good. All settings and both callbacks are replaced.
    if (CountdownTimerEntry* entry = FindTimer(name))
    {
        entry->Reset(onTick, onComplete, useScaledTime, duration, interval);
        return entry;
    }
    auto* entry = ro2ded::New<CountdownTimerEntry>(name, onTick, onComplete, useScaledTime, duration, interval);
    timer_manager::Append(countdowns, countdownNames, entry);
    return entry;
}

CountdownTimerEntry* TimerManager::FindTimer(System::String* name)
{
    return timer_manager::FindByName(countdowns, countdownNames, name);
}

// Also true for a stopped or finished countdown until the purge has removed it.
bool TimerManager::HasTimer(System::String* name)
{
    return FindTimer(name) != nullptr;
}

// Only marks the entry; neither the tick nor the complete callback is called. A later Update takes
// it out of the list.
CountdownTimerEntry* TimerManager::StopCountdown(System::String* name)
{
    CountdownTimerEntry* entry = FindTimer(name);
    if (entry != nullptr)
        entry->active = false;
    return entry;
}

bool TimerManager::PauseTimer(System::String* name)
{
    CountdownTimerEntry* entry = FindTimer(name);
    // The single = is meant: it sets the flag and yields true, so the result tells whether the
    // timer was found.
    return entry != nullptr && (entry->paused = true);
}

// True means the timer exists, not that it was paused before.
bool TimerManager::ResumeTimer(System::String* name)
{
    CountdownTimerEntry* entry = FindTimer(name);
    if (entry == nullptr)
        return false;
    entry->paused = false;
    return true;
}

// Gives 0 for an unknown name as well as for a finished countdown; HasTimer tells the two apart
// while the entry is listed.
float TimerManager::GetRemainingTime(System::String* name)
{
    CountdownTimerEntry* entry = FindTimer(name);
    return entry != nullptr ? entry->remaining : 0.0f;
}

// The combined callback has to be stored back in the entry, and is also what the caller gets. Null
// if there is no such countdown. The three methods after this one follow the same pattern.
TimerTickCallback* TimerManager::AddTickListener(System::String* name, TimerTickCallback* callback)
{
    CountdownTimerEntry* entry = FindTimer(name);
    return entry != nullptr ? (entry->onTick = ro2ded::RelistenLogged(entry->tickCalls, entry->onTick, callback))
                            : nullptr;
}

TimerCompleteCallback* TimerManager::AddCompleteListener(System::String* name, TimerCompleteCallback* callback)
{
    CountdownTimerEntry* entry = FindTimer(name);
    return entry != nullptr
               ? (entry->onComplete = ro2ded::RelistenLogged(entry->completeCalls, entry->onComplete, callback))
               : nullptr;
}

TimerTickCallback* TimerManager::RemoveTickListener(System::String* name, TimerTickCallback* callback)
{
    CountdownTimerEntry* entry = FindTimer(name);
    return entry != nullptr ? (entry->onTick = ro2ded::RemoveLogged(entry->tickCalls, entry->onTick, callback))
                            : nullptr;
}

TimerCompleteCallback* TimerManager::RemoveCompleteListener(System::String* name, TimerCompleteCallback* callback)
{
    CountdownTimerEntry* entry = FindTimer(name);
    return entry != nullptr
               ? (entry->onComplete = ro2ded::RemoveLogged(entry->completeCalls, entry->onComplete, callback))
               : nullptr;
}

// Unlike AddTimer, takes the interval as it comes. Zero or less fires on every frame in which the
// timer is not paused, since elapsed starts at 0 and reaches the interval at once.
TimerEntry* TimerManager::AddRepeatingTimer(System::String* name, TimerCallback* callback, bool useScaledTime,
                                            float interval)
{
    if (System::String::IsNullOrEmpty(name))
        return nullptr;
    if (TimerEntry* entry = FindRepeatingTimer(name))
    {
        entry->Reset(callback, useScaledTime, interval);
        return entry;
    }
    auto* entry = ro2ded::New<TimerEntry>(name, callback, useScaledTime, interval);
    timer_manager::Append(repeaters, repeaterNames, entry);
    return entry;
}

TimerEntry* TimerManager::FindRepeatingTimer(System::String* name)
{
    return timer_manager::FindByName(repeaters, repeaterNames, name);
}

bool TimerManager::HasRepeatingTimer(System::String* name)
{
    return FindRepeatingTimer(name) != nullptr;
}

bool TimerManager::PauseRepeatingTimer(System::String* name)
{
    TimerEntry* entry = FindRepeatingTimer(name);
    return entry != nullptr && (entry->paused = true);
}

bool TimerManager::ResumeRepeatingTimer(System::String* name)
{
    TimerEntry* entry = FindRepeatingTimer(name);
    if (entry == nullptr)
        return false;
    entry->paused = false;
    return true;
}

TimerEntry* TimerManager::StopTimer(System::String* name)
{
    TimerEntry* entry = FindRepeatingTimer(name);
    if (entry != nullptr)
        entry->Stop();
    return entry;
}

// Same pattern as the countdown listeners: the result replaces the entry's callback, and an
// unknown name gives null.
TimerCallback* TimerManager::AddRepeatingListener(System::String* name, TimerCallback* callback)
{
    TimerEntry* entry = FindRepeatingTimer(name);
    return entry != nullptr ? (entry->callback = ro2ded::RelistenLogged(entry->calls, entry->callback, callback))
                            : nullptr;
}

TimerCallback* TimerManager::RemoveRepeatingListener(System::String* name, TimerCallback* callback)
{
    TimerEntry* entry = FindRepeatingTimer(name);
    return entry != nullptr ? (entry->callback = ro2ded::RemoveLogged(entry->calls, entry->callback, callback))
                            : nullptr;
}

void TimerManager::Update()
{
    // Reads both clocks once, so every timer of a frame moves on by the same two amounts.
    UpdateWith(DazazEngine::Time::get_deltaTime(), DazazEngine::Time::get_unscaledDeltaTime());
}

// Repeaters run and are purged before the countdown pass reads its count. A countdown added by a
// repeater's callback is therefore already counted down in this frame, while a repeater added by a
// countdown's callback waits for the next.
void TimerManager::UpdateWith(float scaledDeltaTime, float unscaledDeltaTime)
{
    timer_manager::Pass(repeaters,
                        [&](TimerEntry* entry)
                        {
                            if (!entry->active)
                                expiredRepeaters->Add(entry);
                            else if (!entry->paused)
                            {
                                // With interval 1.0, elapsed 0.9 and a frame of 0.3, elapsed
                                // becomes 1.2 and the timer fires once; the next period starts
                                // from 0, not from 0.2.
                                entry->elapsed += entry->useScaledTime ? scaledDeltaTime : unscaledDeltaTime;
                                if (entry->interval <= entry->elapsed)
                                {
                                    // At most once a frame: the rest of elapsed is dropped.
                                    entry->elapsed = 0.0f;
                                    entry->Fire();
                                }
                            }
                        });
    timer_manager::Purge(repeaters, expiredRepeaters, [](TimerEntry* entry) { entry->ClearCallback(); });
    timer_manager::Pass(countdowns,
                        [&](CountdownTimerEntry* entry)
                        {
                            if (!entry->active)
                            {
                                // Takes in countdowns that were stopped as well as those that ran
                                // out in an earlier frame. A finished one thus stays findable,
                                // with remaining 0, until this pass reaches it.
                                expiredCountdowns->Add(entry);
                                return;
                            }
                            if (entry->paused)
                                return;
                            const float dt = entry->useScaledTime ? scaledDeltaTime : unscaledDeltaTime;
                            // With duration 1.0, interval 0.5 and frames of 0.4: after the first,
                            // 0.6 is left and nothing ticks; after the second, elapsed is 0.8 and
                            // the tick passes 0.2; the third ends it with a tick of 0 and the
                            // completion.
                            entry->remaining -= dt;
                            if (entry->remaining <= 0.0f)
                            {
                                // The overshoot is cut off, so listeners and GetRemainingTime see
                                // 0 and not a negative time.
                                entry->remaining = 0.0f;
                                // Set before the callbacks, because one of them may add the same
                                // name again. That re-arms this very entry, and clearing the flag
                                // afterwards would stop it.
                                entry->active = false;
                                entry->Tick();
                                entry->Complete();
                                // The final tick was already given, so the interval test below
                                // must not give a second one in this frame.
                                return;
                            }
                            entry->elapsed += dt;
                            if (entry->interval <= entry->elapsed)
                            {
                                entry->elapsed = 0.0f;
                                entry->Tick();
                            }
                        });
    timer_manager::Purge(countdowns, expiredCountdowns, [](CountdownTimerEntry* entry) { entry->ClearCallbacks(); });
}

// Drops all timers without calling or clearing their callbacks. It may be called from a timer
// callback, as Pass checks the list's end before each item.
void TimerManager::ClearAll()
{
    countdowns->Clear();
    repeaters->Clear();
}

// Registered below as OnApplicationQuit, which the engine calls by name. Nothing here sets the
// flag back, so get_Instance creates no manager after it.
void TimerManager::MarkShuttingDown()
{
    shuttingDown = true;
}

void TimerCallback::DefineClass(ro2ded::ClassBuilder<TimerCallback>& c)
{
    DefineDelegate(c, timer_manager::kAssembly, "", "TimerCallback");
}

void TimerTickCallback::DefineClass(ro2ded::ClassBuilder<TimerTickCallback>& c)
{
    DefineDelegate(c, timer_manager::kAssembly, "", "TimerTickCallback");
}

void TimerCompleteCallback::DefineClass(ro2ded::ClassBuilder<TimerCompleteCallback>& c)
{
    DefineDelegate(c, timer_manager::kAssembly, "", "TimerCompleteCallback");
}

void TimerEntry::DefineClass(ro2ded::ClassBuilder<TimerEntry>& c)
{
    // The clock fields come first, then what only a repeater has. The constructor's type list must
    // match the C++ constructor, the name first.
    timer_manager::DefineClock(c, "TimerEntry")
        .Field("callback", &TimerEntry::callback)
        .Constructor<System::String*, TimerCallback*, bool, float>()
        .Method("Reset", &TimerEntry::Reset)
        .Method("Fire", &TimerEntry::Fire)
        .Method("ClearCallback", &TimerEntry::ClearCallback)
        .Method("Stop", &TimerEntry::Stop);
}

void CountdownTimerEntry::DefineClass(ro2ded::ClassBuilder<CountdownTimerEntry>& c)
{
    timer_manager::DefineClock(c, "CountdownTimerEntry")
        .Field("onTick", &CountdownTimerEntry::onTick)
        .Field("onComplete", &CountdownTimerEntry::onComplete)
        .Field("duration", &CountdownTimerEntry::duration)
        .Field("remaining", &CountdownTimerEntry::remaining)
        .Constructor<System::String*, TimerTickCallback*, TimerCompleteCallback*, bool, float, float>()
        .Method("Reset", &CountdownTimerEntry::Reset)
        .Method("Tick", &CountdownTimerEntry::Tick)
        .Method("Complete", &CountdownTimerEntry::Complete)
        .Method("ClearCallbacks", &CountdownTimerEntry::ClearCallbacks);
}

// Update and OnApplicationQuit are names the engine looks up by itself, so renaming them here
// would cut the timers off from the frame loop or the quit signal. UpdateWith and the name indexes
// are not registered, so scripts do not see them.
void TimerManager::DefineClass(ro2ded::ClassBuilder<TimerManager>& c)
{
    c.Name(timer_manager::kAssembly, "", "TimerManager")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("countdowns", &TimerManager::countdowns, ro2ded::kFieldPrivate)
        .Field("repeaters", &TimerManager::repeaters, ro2ded::kFieldPrivate)
        .Field("expiredRepeaters", &TimerManager::expiredRepeaters, ro2ded::kFieldPrivate)
        .Field("expiredCountdowns", &TimerManager::expiredCountdowns, ro2ded::kFieldPrivate)
        .StaticField("shuttingDown", &TimerManager::shuttingDown, ro2ded::kFieldPrivate)
        .Method("get_Instance", &TimerManager::get_Instance)
        .Method("AddTimer", &TimerManager::AddTimer)
        .Method("FindTimer", &TimerManager::FindTimer)
        .Method("HasTimer", &TimerManager::HasTimer)
        .Method("StopCountdown", &TimerManager::StopCountdown)
        .Method("PauseTimer", &TimerManager::PauseTimer)
        .Method("ResumeTimer", &TimerManager::ResumeTimer)
        .Method("GetRemainingTime", &TimerManager::GetRemainingTime)
        .Method("AddTickListener", &TimerManager::AddTickListener)
        .Method("AddCompleteListener", &TimerManager::AddCompleteListener)
        .Method("RemoveTickListener", &TimerManager::RemoveTickListener)
        .Method("RemoveCompleteListener", &TimerManager::RemoveCompleteListener)
        .Method("AddRepeatingTimer", &TimerManager::AddRepeatingTimer)
        .Method("FindRepeatingTimer", &TimerManager::FindRepeatingTimer)
        .Method("HasRepeatingTimer", &TimerManager::HasRepeatingTimer)
        .Method("PauseRepeatingTimer", &TimerManager::PauseRepeatingTimer)
        .Method("ResumeRepeatingTimer", &TimerManager::ResumeRepeatingTimer)
        .Method("StopTimer", &TimerManager::StopTimer)
        .Method("AddRepeatingListener", &TimerManager::AddRepeatingListener)
        .Method("RemoveRepeatingListener", &TimerManager::RemoveRepeatingListener)
        .Method("Update", &TimerManager::Update)
        .Method("ClearAll", &TimerManager::ClearAll)
        .Method("OnApplicationQuit", &TimerManager::MarkShuttingDown)
        .Method("get_Countdowns", &TimerManager::get_Countdowns)
        .Method("get_Repeaters", &TimerManager::get_Repeaters);
}

namespace timer_manager
{
// A new timer class has to be added to this list as well as given a DefineClass.
void DefineTimerClasses()
{
    ro2ded::DefineClasses<TimerCallback, TimerTickCallback, TimerCompleteCallback, TimerEntry, CountdownTimerEntry,
                          TimerManager>();
}

// Hands over the function without calling it here. The unnamed pointer is there only to fit the
// registration's callback type.
void RegisterTimerClasses(void*)
{
    ro2ded::RegisterAssembly(kAssembly, &DefineTimerClasses);
}

// Its constructor runs during static initialisation, which enters the timer classes without a call
// from elsewhere. There is no cleanup function, hence the null.
const InitCleanupRegistration kRegistration(&RegisterTimerClasses, nullptr, 0);
} // namespace timer_manager
