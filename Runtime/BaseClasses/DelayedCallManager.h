#pragma once

#include <set>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/core/memory/LabelAllocator.h"

// The clocks delayed calls are timed by (seconds, and the frame count). The
// time manager lives in a higher module and installs itself here; with none
// installed every clock reads 0.
class DelayedCallClock
{
public:
    virtual ~DelayedCallClock() {}
    // The fixed-step time.
    virtual double GetFixedTime() const = 0;
    // The time of the current frame.
    virtual double GetFrameTime() const = 0;
    // The time scripts read now (the fixed-step time inside a fixed step).
    virtual double GetCurTime() const = 0;
    virtual SInt32 GetFrameCount() const = 0;
};

void SetDelayedCallClock(DelayedCallClock* clock);
DelayedCallClock* GetDelayedCallClock();

// Runs callbacks bound to an engine object later: invocations with a delay or
// repeat rate, coroutine continuations, deferred starts, delayed destruction.
// Calls are kept in due-time order and each frame stage runs the due calls
// whose mode matches it. A call dies quietly with its object. Main thread
// only.
class DelayedCallManager : public GlobalGameManager
{
    REGISTER_CLASS(DelayedCallManager, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    // The callback's result 1 asks for the user data's cleanup after a
    // single (non-repeating) call.
    typedef int DelayedCall(Object* object, void* userData);
    typedef void CleanupUserData(void* userData);
    // (user data of a call, user data given to the query) -> whether it matches.
    typedef bool ShouldCancelCall(void* callUserData, void* givenUserData);

    // Mode bits.
    enum
    {
        // Timed on the fixed-step clock; run by each fixed step's pass.
        kRunFixedFrameRate = 1 << 0,
        // Timed on the frame clock; run after Update and after LateUpdate.
        kRunDynamicFrameRate = 1 << 1,
        // Run once per frame before the fixed steps.
        kRunStartupFrame = 1 << 2,
        // Never in the frame it was made (nor, repeating, the frame it ran).
        kWaitForNextFrame = 1 << 3,
        // Run when a scene has finished loading.
        kAfterLoadingCompleted = 1 << 4,
        // Run at the end of the frame.
        kEndOfFrame = 1 << 5,
        // Also run when all calls are cleared, if the object still exists.
        kRunOnClearAll = 1 << 6,
    };

    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);
    ~DelayedCallManager() override;

    // Runs ClearAll before the manager leaves its slot.
    void CleanupBeforeDestroy() override;

    void CallDelayed(DelayedCall* callback, InstanceID objectID, float delay, void* userData, float repeatRate,
                     CleanupUserData* cleanup, int mode);
    // Runs the due calls whose mode shares a bit with the mask.
    void Update(int modeMask);

    // Removes the object's calls of that callback whose user data the match
    // function accepts (all of them without one), running their cleanups.
    void CancelCallDelayed(InstanceID objectID, DelayedCall* callback, ShouldCancelCall* match, void* userData);
    void CancelCallDelayedEither(InstanceID objectID, DelayedCall* callbackA, DelayedCall* callbackB);
    bool HasDelayedCall(InstanceID objectID, DelayedCall* callback, ShouldCancelCall* match, void* userData) const;

    // Empties the manager: calls marked kRunOnClearAll run once more if their
    // object exists, and every call's cleanup runs.
    void ClearAll();

    size_t GetCallCount() const { return m_Calls.size(); }

private:
    struct Callback
    {
        double time;
        SInt32 frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCall* call;
        CleanupUserData* cleanup;
        InstanceID objectID;
        SInt32 mode;
        SInt32 timeStamp;

        // Equal due times keep the order they were inserted in (multiset
        // inserts after the equal ones).
        bool operator<(const Callback& other) const { return time < other.time; }
    };
    typedef std::multiset<Callback, std::less<Callback>, LabelAllocator<Callback, kMemManager>> Container;

    // Erases a call, moving the running pass's next position past it.
    void RemoveCall(Container::iterator it);
    // Removes every call that matches, running its cleanup.
    template <typename Matches> void CancelCallsWhere(Matches matches);

    Container m_Calls;
    SInt32 m_CallObjectUpdateCount;
    Container::iterator m_NextIterator;
};

// Null before the global managers are loaded.
DelayedCallManager* GetDelayedCallManager();

// Destroys the object after delay seconds through the checked destroy
// (DestroyObjectChecked), which refuses what may not be destroyed then.
void DestroyObjectDelayed(Object* object, float delay);
