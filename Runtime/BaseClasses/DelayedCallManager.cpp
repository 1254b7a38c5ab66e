/*
 * Keeps queued calls in a multiset sorted by due time and runs them when a frame stage's pass
 * reaches them. CallDelayed turns a delay into an absolute due time on a clock chosen by the mode
 * bits, and Update walks the due front of the set with a mode mask. Callbacks and cleanups may
 * add, cancel or clear calls in the middle of a pass, so an entry is copied and erased before they
 * run, and single erasures go through RemoveCall, which keeps m_NextIterator valid. Objects are
 * held by instance id and looked up again when their call is due.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InstanceIDMap.h"

IMPLEMENT_REGISTER_CLASS(DelayedCallManager, 98, kClassFlagNone);

namespace
{
// Borrowed, not owned: whoever installs a clock has to replace it or set null before destroying
// it, because CallDelayed and Update call through this pointer.
DelayedCallClock* gDelayedCallClock = nullptr;

// Delayed calls never load objects: only what is in memory counts.
Object* FindLoadedObject(InstanceID id)
{
    InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr ? map->FindObject(id) : nullptr;
}

int DelayedDestroyCallback(Object* object, void*)
{
    DestroyObjectChecked(object, false);
    // A result other than 1 asks for no cleanup; these calls are queued without user data or a
    // cleanup function.
    return 0;
}
} // namespace

void SetDelayedCallClock(DelayedCallClock* clock)
{
    gDelayedCallClock = clock;
}

DelayedCallClock* GetDelayedCallClock()
{
    return gDelayedCallClock;
}

DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_CallObjectUpdateCount(0)
{
    m_NextIterator = m_Calls.end();
}

DelayedCallManager::~DelayedCallManager()
{
    // Whatever ClearAll did not see (a manager never cleaned up) still owns
    // its user data.
    for (const Callback& call : m_Calls)
    {
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
    }
}

void DelayedCallManager::CleanupBeforeDestroy()
{
    // Goes before the base step, which empties this manager's table slot: callbacks run by
    // ClearAll may still look the manager up there.
    ClearAll();
    Super::CleanupBeforeDestroy();
}

// Calls live only at run time; the manager bases store nothing either, so
// the stored form is the root alone.
template <class TransferFunction> void DelayedCallManager::Transfer(TransferFunction& transfer)
{
    (void)transfer;
}

void DelayedCallManager::CallDelayed(DelayedCall* callback, InstanceID objectID, float delay, void* userData,
                                     float repeatRate, CleanupUserData* cleanup, int mode)
{
    // A due time that is not a number has no place in the time order: every
    // call queued behind it would never come due. Such a call is not made;
    // its user data goes back at once.
    if (std::isnan(delay) || std::isnan(repeatRate))
    {
        WarningString(std::isnan(delay) ? "DelayedCallManager.CallDelayed: delay NaN is not a number"
                                        : "DelayedCallManager.CallDelayed: repeat rate NaN is not a number",
                      objectID);
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    double fixedTime = 0.0, frameTime = 0.0, curTime = 0.0;
    SInt32 frameCount = 0;
    if (gDelayedCallClock != nullptr)
    {
        fixedTime = gDelayedCallClock->GetFixedTime();
        frameTime = gDelayedCallClock->GetFrameTime();
        curTime = gDelayedCallClock->GetCurTime();
        frameCount = gDelayedCallClock->GetFrameCount();
    }

    // With both frame-rate bits set the earlier clock wins: fixed time 10.02 and frame time 10.00
    // give base 10.00, so a delay of 0.5 is due at 10.50. DBL_MAX is only the start value of that
    // minimum; a mode with neither bit takes the current time instead.
    double base = DBL_MAX;
    if ((mode & kRunFixedFrameRate) != 0)
        base = fixedTime;
    if ((mode & kRunDynamicFrameRate) != 0)
        base = std::min(base, frameTime);
    if ((mode & (kRunFixedFrameRate | kRunDynamicFrameRate)) == 0)
        base = curTime;

    Callback call;
    call.time = base + static_cast<double>(delay);
    // Update tests frameCount >= frame, so -1 holds nothing back, while a waiting call made in
    // frame 7 stores 8 and stays queued through frame 7 even if its time has come.
    call.frame = (mode & kWaitForNextFrame) != 0 ? frameCount + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.userData = userData;
    call.call = callback;
    call.cleanup = cleanup;
    call.objectID = objectID;
    call.mode = mode;
    // Marks the pass the call was made in. If Update has just raised the count to 5, a call made
    // by one of its callbacks is stamped 5 and skipped until the count is 6; a call made between
    // passes carries the older number and can run in the next one.
    call.timeStamp = m_CallObjectUpdateCount;
    m_Calls.insert(call);
}

void DelayedCallManager::RemoveCall(Container::iterator it)
{
    // Without this step a callback that cancels the call next in line would leave Update with an
    // erased iterator. Outside a pass m_NextIterator is the end, which equals no entry.
    if (it == m_NextIterator)
        ++m_NextIterator;
    m_Calls.erase(it);
}

void DelayedCallManager::Update(int modeMask)
{
    const double now = gDelayedCallClock != nullptr ? gDelayedCallClock->GetCurTime() : 0.0;
    const SInt32 frameCount = gDelayedCallClock != nullptr ? gDelayedCallClock->GetFrameCount() : 0;
    ++m_CallObjectUpdateCount;

    Container::iterator it = m_Calls.begin();
    // The set is sorted by due time, so the first entry that is not due ends the pass. A due entry
    // whose mode, stamp or frame does not fit is stepped over and stays queued.
    while (it != m_Calls.end() && it->time <= now)
    {
        m_NextIterator = std::next(it);
        const Callback& call = *it;
        // Calls made during this pass wait for a later one.
        if ((call.mode & modeMask) != 0 && call.timeStamp != m_CallObjectUpdateCount && frameCount >= call.frame)
        {
            Object* object = FindLoadedObject(call.objectID);
            if (object == nullptr)
            {
                // Both are copied out because call refers into the entry that RemoveCall frees.
                void* userData = call.userData;
                CleanupUserData* cleanup = call.cleanup;
                RemoveCall(it);
                if (cleanup != nullptr)
                    cleanup(userData);
            }
            else if (call.repeat)
            {
                // The next due time counts from the old one, not from now, so a late pass does not
                // shift the rhythm: due at 1.0 with rate 0.5 and run at 1.2, the call is queued
                // for 1.5. The copy is queued before the callback runs, so the callback can cancel
                // its own repetition. No cleanup runs here, since the copy takes over the user
                // data.
                Callback next = call;
                next.time += static_cast<double>(next.repeatRate);
                // An endless past plus an endless period: never due again.
                if (std::isnan(next.time))
                    next.time = HUGE_VAL;
                if ((next.mode & kWaitForNextFrame) != 0)
                    next.frame = frameCount + 1;
                m_Calls.insert(next);
                RemoveCall(it);
                next.call(object, next.userData);
            }
            else
            {
                // Erased before the callback, so a callback that cancels its own calls cannot have
                // this entry's cleanup run a second time. With a result other than 1 the user data
                // is left to the callback.
                const Callback single = call;
                RemoveCall(it);
                if (single.call(object, single.userData) == 1 && single.cleanup != nullptr)
                    single.cleanup(single.userData);
            }
        }
        it = m_NextIterator;
    }
    m_NextIterator = m_Calls.end();
}

template <typename Matches> void DelayedCallManager::CancelCallsWhere(Matches matches)
{
    Container::iterator it = m_Calls.begin();
    while (it != m_Calls.end())
    {
        Container::iterator current = it++;
        if (!matches(*current))
            continue;
        // Saved before the entry is erased. RemoveCall is used rather than a plain erase because a
        // cancel can come from a callback inside Update.
        void* callUserData = current->userData;
        CleanupUserData* cleanup = current->cleanup;
        RemoveCall(current);
        // A cleanup may cancel further calls; restart from the front then.
        if (cleanup != nullptr)
        {
            cleanup(callUserData);
            it = m_Calls.begin();
        }
    }
}

void DelayedCallManager::CancelCallDelayed(InstanceID objectID, DelayedCall* callback, ShouldCancelCall* match,
                                           void* userData)
{
    CancelCallsWhere(
        [&](const Callback& call) {
            return call.objectID == objectID && call.call == callback &&
                   (match == nullptr || match(call.userData, userData));
        });
}

void DelayedCallManager::CancelCallDelayedEither(InstanceID objectID, DelayedCall* callbackA, DelayedCall* callbackB)
{
    CancelCallsWhere([&](const Callback& call)
                     { return call.objectID == objectID && (call.call == callbackA || call.call == callbackB); });
}

bool DelayedCallManager::HasDelayedCall(InstanceID objectID, DelayedCall* callback, ShouldCancelCall* match,
                                        void* userData) const
{
    // A single call has left the set by the time its callback runs and is not found from there; a
    // repeating one is, through its requeued copy.
    for (const Callback& call : m_Calls)
    {
        if (call.objectID == objectID && call.call == callback && (match == nullptr || match(call.userData, userData)))
            return true;
    }
    return false;
}

void DelayedCallManager::ClearAll()
{
    // Taken out first, so callbacks that add or cancel calls meanwhile do not
    // disturb the walk.
    Container calls;
    calls.swap(m_Calls);
    // Also ends a pass whose callback called ClearAll: its next position would otherwise still
    // point into the swapped-out set.
    m_NextIterator = m_Calls.end();
    for (const Callback& call : calls)
    {
        if ((call.mode & kRunOnClearAll) != 0)
        {
            // Runs whatever its due time or frame. The result is ignored because the cleanup
            // follows in either case.
            if (Object* object = FindLoadedObject(call.objectID))
                call.call(object, call.userData);
        }
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
    }
    // Calls made by those callbacks are dropped too, with their cleanups.
    while (!m_Calls.empty())
    {
        // Late calls are not run, even those marked kRunOnClearAll. The loop goes on until a round
        // of cleanups queues nothing, so a cleanup must not queue a new call every time.
        Container late;
        late.swap(m_Calls);
        m_NextIterator = m_Calls.end();
        for (const Callback& call : late)
        {
            if (call.cleanup != nullptr)
                call.cleanup(call.userData);
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(DelayedCallManager)

DelayedCallManager* GetDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetManagerFromTable(kDelayedCallManager));
}

void DestroyObjectDelayed(Object* object, float delay)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    // Only the id is queued, so an object that is gone by then is simply dropped. Both frame-rate
    // bits let whichever matching pass comes first do the work, and a clear carries out the
    // destroys still waiting.
    manager->CallDelayed(&DelayedDestroyCallback, object != nullptr ? object->GetInstanceID() : kInstanceIDNone, delay,
                         nullptr, 0.0f, nullptr,
                         DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate |
                             DelayedCallManager::kRunOnClearAll);
}
