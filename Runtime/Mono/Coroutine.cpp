/*
 * Runs managed enumerators as coroutines that belong to a behaviour. CreateCoroutine makes a
 * counted record, links it into the behaviour's circular list and takes the first step; Run
 * advances the enumerator, and the value it yields decides what will continue it: a delayed call,
 * a download, an asynchronous operation or another coroutine. A wait holds a reference of its own,
 * which CleanupCoroutine gives back. The last release takes the record apart, but a record that a
 * managed handle still refers to stays on a global list until the finalizer comes. Stopping
 * cancels pending continuations before it unlinks records.
 */
#include "Runtime/Mono/Coroutine.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/LazyScriptCache.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/WWW.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/utilities/AsyncOperation.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/Ro2DedObject.h"

namespace CoroutineDetail
{
// Copies the bytes at the value offset of a managed object as a T. The object must not be null,
// and the caller must already have checked its class, since nothing here checks that the field
// really holds a T.
template <typename T> T ReadFirstField(ScriptingObjectPtr managed)
{
    T value;
    memcpy(&value, static_cast<char*>(static_cast<void*>(managed)) + kYieldRecordValueOffset, sizeof(T));
    return value;
}

// A stopped coroutine has no behaviour any more and gives the none ID.
InstanceID BehaviourID(const Coroutine* coroutine)
{
    return coroutine->behaviour != nullptr ? coroutine->behaviour->GetInstanceID() : kInstanceIDNone;
}

// Hands a reference the caller has already counted to the delayed call, with CleanupCoroutine as
// its clean-up. Without a manager nothing would ever continue the coroutine, so that reference is
// given back at once.
void Schedule(Coroutine* coroutine, int mode, float time)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        Coroutine::Release(coroutine);
        return;
    }
    manager->CallDelayed(&Coroutine::ContinueCoroutine, BehaviourID(coroutine), time, coroutine, 0.0f,
                         &Coroutine::CleanupCoroutine, mode);
}

constexpr int kNextFrame = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame;

// Fits ContinueCoroutine to callbacks that return nothing by dropping its result.
void ContinueAfterOperation(Object* target, void* userData)
{
    Coroutine::ContinueCoroutine(target, userData);
}

// The ended records that only their managed handle's finalizer gives back.
Coroutine* gAwaitingFinalizer = nullptr;

void AwaitFinalizer(Coroutine* coroutine)
{
    // A listed record either has a predecessor or is the head, so these two tests together tell
    // whether it is already in the list. Adding it twice would tie the list into a loop.
    if (coroutine->awaitingPrev != nullptr || gAwaitingFinalizer == coroutine)
        return;
    coroutine->awaitingPrev = nullptr;
    coroutine->awaitingNext = gAwaitingFinalizer;
    if (gAwaitingFinalizer != nullptr)
        gAwaitingFinalizer->awaitingPrev = coroutine;
    gAwaitingFinalizer = coroutine;
}

// Does nothing to a record that is not in the list: it has no neighbours and is not the head.
// FreeRecord can therefore call it for any record.
void StopAwaitingFinalizer(Coroutine* coroutine)
{
    if (coroutine->awaitingPrev != nullptr)
        coroutine->awaitingPrev->awaitingNext = coroutine->awaitingNext;
    else if (gAwaitingFinalizer == coroutine)
        gAwaitingFinalizer = coroutine->awaitingNext;
    if (coroutine->awaitingNext != nullptr)
        coroutine->awaitingNext->awaitingPrev = coroutine->awaitingPrev;
    coroutine->awaitingPrev = coroutine->awaitingNext = nullptr;
}

// The managed handle, while it still refers to the record, lets go of it: a
// release or finalizer run later finds no record.
void DetachHandle(Coroutine* coroutine)
{
    if (ScriptingObjectPtr managed = coroutine->managedHandle)
    {
        // Overwrites the same bytes that ReadFirstField reads, so looking up the coroutine of this
        // handle gives null from now on.
        Coroutine* none = nullptr;
        memcpy(static_cast<char*>(static_cast<void*>(managed)) + kYieldRecordValueOffset, &none, sizeof(none));
    }
    coroutine->managedHandle = nullptr;
}

// The handle and the waiting list must let go while the record still exists. The memory came from
// AllocateWithLabel with placement new, hence the explicit destructor and the same label.
void FreeRecord(Coroutine* coroutine)
{
    DetachHandle(coroutine);
    StopAwaitingFinalizer(coroutine);
    coroutine->~Coroutine();
    FreeWithLabel(coroutine, kMemScriptManager);
}

// A class that was not found matches nothing, so callers need not test for it first.
bool IsSubclass(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return parent != nullptr && klass != nullptr && IsScriptingSubclassOf(klass, parent);
}

const char* CreatingName(const ScriptMethod* method)
{
    return method != nullptr && !method->IsNull() ? GetScriptingMethodName(method->method) : nullptr;
}

// Cancels the behaviour's pending continuations whose record the test accepts.
template <typename Test> void CancelContinuations(MonoBehaviour& behaviour, Test test)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    struct Matcher
    {
        // The cast back relies on given being the address of the very test object passed to
        // CancelCallDelayed below.
        static bool Match(void* callData, void* given)
        {
            return (*static_cast<Test*>(given))(static_cast<Coroutine*>(callData));
        }
    };
    manager->CancelCallDelayed(behaviour.GetInstanceID(), &Coroutine::ContinueCoroutine, &Matcher::Match, &test);
}

// A coroutine let go before its enumerator ended (stopped, its behaviour
// destroyed or deactivated, a wait given up) disposes an enumerator that is
// IDisposable, as a foreach left early would: iterators let go of what they
// hold (an open transfer) there.
void DisposeUnfinishedEnumerator(Coroutine* coroutine)
{
    if (coroutine->ended)
        return;
    // Marked before Dispose runs, so that managed code coming back here through the same record
    // does not dispose it a second time.
    coroutine->ended = 1;
    const ScriptingMethodPtr dispose = GetCommonScriptingClasses().iDisposable_Dispose;
    ScriptingObjectPtr enumerator = coroutine->enumerator.Resolve();
    if (dispose.IsNull() || enumerator == nullptr ||
        !IsSubclass(GetScriptingObjectClass(enumerator), dispose.method->klass))
        return;
    ManagedInvocation call(enumerator, GetVirtualMethodForObject(enumerator, dispose));
    call.Invoke(nullptr);
}
} // namespace CoroutineDetail

void Coroutine::RemoveFromList()
{
    if (!IsInList())
        return;
    prev->next = next;
    next->prev = prev;
    // Cleared because a record can come here twice, first when it is stopped and again at its last
    // release.
    prev = next = nullptr;
}

bool Coroutine::Release(Coroutine* coroutine)
{
    CleanupCoroutine(coroutine);
    return coroutine->refCount != 0 || coroutine->referencedByManaged != 0;
}

// Gives back one reference. Only the release that brings the count to zero goes on to end the
// waits in both directions, drop the operation and dispose the enumerator.
void Coroutine::CleanupCoroutine(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->refCount > 0)
        return;
    coroutine->doneRunning = 1;
    // Whoever waited for this coroutine will not be continued by it any more, so the reference
    // held for that wait is given back. Both links are cut first; otherwise the waiter's own
    // clean-up would reach back into this record.
    if (Coroutine* waiter = coroutine->waiter)
    {
        coroutine->waiter = nullptr;
        waiter->waitingFor = nullptr;
        CleanupCoroutine(waiter);
    }
    // The other direction: the coroutine waited for goes on running but must not continue a record
    // that is going away.
    if (coroutine->waitingFor != nullptr)
    {
        coroutine->waitingFor->waiter = nullptr;
        coroutine->waitingFor = nullptr;
    }
    coroutine->RemoveFromList();
    if (AsyncOperation* operation = static_cast<AsyncOperation*>(coroutine->asyncOperation))
    {
        coroutine->asyncOperation = nullptr;
        // Only the registration goes: its clean-up is this release, already
        // under way, and running it again would count the record below zero
        // (never freed, or freed twice).
        if (operation->HasCompletion())
            operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
    }
    // Needs the enumerator, so it comes before the handle to it is released.
    CoroutineDetail::DisposeUnfinishedEnumerator(coroutine);
    coroutine->enumerator.Release();
    // A managed handle still holds the record's address, so the memory has to outlast the
    // coroutine until the finalizer or FreeCoroutinesAwaitingFinalizers takes it.
    if (coroutine->referencedByManaged == 0)
        CoroutineDetail::FreeRecord(coroutine);
    else
        CoroutineDetail::AwaitFinalizer(coroutine);
}

// Called when the managed handle goes. With no reference left the coroutine is over and the record
// is freed here; otherwise it is still in use, and only the tie to the handle is cut.
void Coroutine::CleanupCoroutineGC(Coroutine* coroutine)
{
    if (coroutine == nullptr || coroutine->referencedByManaged == 0)
        return;
    if (coroutine->refCount == 0)
    {
        if (coroutine->IsInList())
            ErrorString("coroutine->IsInList()");
        CoroutineDetail::FreeRecord(coroutine);
        return;
    }
    // The handle goes (or was let go of by hand, and its finalizer still
    // runs): it no longer refers to the record, which its last release frees.
    CoroutineDetail::DetachHandle(coroutine);
    coroutine->referencedByManaged = 0;
}

// Takes one step of the enumerator and acts on what it yielded. False means that the reference
// taken here was the last one: the record has been released and the caller must not touch it.
// After true the caller still has its own reference to give back.
bool Coroutine::Run(Coroutine* coroutine, bool* threwException)
{
    *threwException = false;
    // Managed code may stop this very coroutine during the step. The extra reference keeps the
    // record in place until the step has returned.
    ++coroutine->refCount;
    bool moved = false;
    ManagedInvocation step(GetCoreScriptingClasses().setupCoroutine_InvokeMoveNext);
    step.contextInstanceID = CoroutineDetail::BehaviourID(coroutine);
    step.AddObject(coroutine->enumerator.Resolve());
    step.AddIntPtr(&moved);
    ScriptingObjectPtr exception = nullptr;
    step.Invoke(&exception);
    // An enumerator that finished or threw is marked as ended, so the clean-up does not dispose
    // it.
    if (exception != nullptr || !moved)
        coroutine->ended = 1;

    // Read before the release, which may free the record. A count of 1 means that all other
    // references went away during the step.
    const int count = coroutine->refCount;
    CleanupCoroutine(coroutine);
    if (count == 1)
        return false;
    if (exception != nullptr)
    {
        *threwException = true;
        return true;
    }
    if (!moved)
    {
        // A coroutine that finishes continues its waiter within this same call, not in the next
        // frame.
        if (Coroutine* waiter = coroutine->waiter)
        {
            waiter->waitingFor = nullptr;
            coroutine->waiter = nullptr;
            if (waiter->behaviour != nullptr)
            {
                // Set before the waiter runs: should it yield this coroutine again, it finds it
                // finished and goes on instead of waiting for something that will not continue it.
                coroutine->doneRunning = 1;
                bool threw = false;
                // Gives back the reference the waiter took when its wait began. After false that
                // reference is already gone.
                if (Run(waiter, &threw))
                    CleanupCoroutine(waiter);
                return true;
            }
            CleanupCoroutine(waiter);
        }
        return true;
    }
    // A coroutine stopped during its own step has lost its behaviour. Its value is not read, so no
    // new wait begins.
    if (coroutine->behaviour != nullptr)
        ProcessCoroutineCurrent(coroutine);
    return true;
}

void Coroutine::ProcessCoroutineCurrent(Coroutine* coroutine)
{
    ManagedInvocation current(coroutine->enumerator.Resolve(), coroutine->current.method);
    current.contextInstanceID = CoroutineDetail::BehaviourID(coroutine);
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr value = current.Invoke(&exception);
    // No reference is taken when reading the value throws, so nothing is set up to continue the
    // coroutine.
    if (exception != nullptr)
        return;
    if (value == nullptr)
    {
        // This reference belongs to the delayed call, as in the other waits below.
        ++coroutine->refCount;
        CoroutineDetail::Schedule(coroutine, CoroutineDetail::kNextFrame, 0.0f);
        return;
    }
    HandleIEnumerableCurrentReturnValue(coroutine, value);
}

// Picks the wait by the class of the yielded value. A branch that sets up a wait counts one
// reference first, for whatever will continue the coroutine; a branch that returns without one
// lets the coroutine end when its callers release it.
void Coroutine::HandleIEnumerableCurrentReturnValue(Coroutine* coroutine, ScriptingObjectPtr value)
{
    using namespace CoroutineDetail;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingClassPtr klass = GetScriptingObjectClass(value);
    MonoBehaviour& behaviour = *coroutine->behaviour;
    if (IsSubclass(klass, core.waitForSeconds))
    {
        ++coroutine->refCount;
        float seconds = ReadFirstField<float>(value);
        // The wait is endless, as said; a NaN due time would have no place
        // in the delayed calls' time order and hold back every call after it.
        if (std::isnan(seconds))
        {
            WarningString("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.",
                          behaviour.GetInstanceID());
            seconds = std::numeric_limits<float>::infinity();
        }
        // The seconds become the delay of a next-frame call: a yielded 2 is due after 2 seconds,
        // and a yielded 0 still waits for the next frame.
        Schedule(coroutine, kNextFrame, seconds);
        return;
    }
    if (IsSubclass(klass, core.waitForFixedUpdate))
    {
        ++coroutine->refCount;
        Schedule(coroutine, DelayedCallManager::kRunFixedFrameRate, 0.0f);
        return;
    }
    if (IsSubclass(klass, core.waitForEndOfFrame))
    {
        ++coroutine->refCount;
        Schedule(coroutine, DelayedCallManager::kEndOfFrame, -1.0f);
        return;
    }
    // An enumerator yielded directly is started as a coroutine of its own on the same behaviour,
    // and this one waits until it ends.
    if (IsSubclass(klass, GetCommonScriptingClasses().iEnumerator))
    {
        ++coroutine->refCount;
        Coroutine* nested = nullptr;
        if (!CreateCoroutine(behaviour, value, nullptr, &nested))
        {
            // The inner one could not start or threw in its first step. The reference for the wait
            // goes back and nothing continues the outer one.
            CleanupCoroutine(coroutine);
            return;
        }
        if (nested != nullptr)
        {
            // The mark lets the stop functions find the inner record's pending call when they are
            // given the outer one.
            nested->nested = coroutine->nested = 1;
            nested->waiter = coroutine;
            coroutine->waitingFor = nested;
        }
        else
            Schedule(coroutine, kNextFrame, 0.0f);
        return;
    }
    if (IsSubclass(klass, core.coroutine))
    {
        // Null when the handle was detached from its record, which counts as finished just like
        // doneRunning.
        Coroutine* other = ReadFirstField<Coroutine*>(value);
        if (other == nullptr || other->doneRunning)
        {
            // Continues at once, inside the current step. The reference covers only this nested
            // call and is given back right after it.
            ++coroutine->refCount;
            ContinueCoroutine(&behaviour, coroutine);
            CleanupCoroutine(coroutine);
            return;
        }
        // A record has room for one waiter. The second is refused without a reference, so it is
        // not continued.
        if (other->waiter != nullptr)
        {
            LogString("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                      "wait for another coroutine!",
                      behaviour.GetInstanceID());
            return;
        }
        ++coroutine->refCount;
        other->waiter = coroutine;
        coroutine->waitingFor = other;
        return;
    }
    if (core.www != nullptr && IsSubclass(klass, core.www))
    {
        // A disposed download has nothing to wait for: the coroutine ends.
        WWW* request = ReadFirstField<WWW*>(value);
        if (request == nullptr)
            return;
        // The reference goes to the download's wait, which gets CleanupCoroutine to give it back.
        ++coroutine->refCount;
        WWW::WaitForCompletion(request, &ContinueAfterOperation, &behaviour, coroutine, &Coroutine::CleanupCoroutine);
        return;
    }
    if (core.asyncOperation != nullptr && IsSubclass(klass, core.asyncOperation))
    {
        AsyncOperation* operation = ReadFirstField<AsyncOperation*>(value);
        // A handle without an operation falls through to the one-frame wait at the end, unlike a
        // download without a request, which ends the coroutine.
        if (operation != nullptr)
        {
            ++coroutine->refCount;
            // A finished operation is not registered with; the coroutine just goes on in the next
            // frame.
            if (operation->IsDone())
                Schedule(coroutine, kNextFrame, 0.0f);
            else if (operation->HasCompletion())
            {
                ErrorString("This asynchronous operation is already being yielded from another coroutine. An "
                            "asynchronous operation can only be yielded once.",
                            behaviour.GetInstanceID());
                Schedule(coroutine, kNextFrame, 0.0f);
            }
            else
            {
                operation->SetCoroutineCallback(&ContinueAfterOperation, &behaviour, coroutine,
                                                &Coroutine::CleanupCoroutine);
                if (AsyncOperation* old = static_cast<AsyncOperation*>(coroutine->asyncOperation))
                    old->Release();
                // Kept so that CleanupCoroutine can take the registration back if the coroutine
                // ends first. It is retained until another operation replaces it or the record is
                // cleaned up.
                coroutine->asyncOperation = operation;
                operation->Retain();
            }
            return;
        }
    }
    // Any other value, a number or a string for instance, waits one frame just as null does.
    ++coroutine->refCount;
    Schedule(coroutine, kNextFrame, 0.0f);
}

// The object must be the behaviour the record belongs to. Stopping clears that field, so a
// continuation arriving after a stop fails here instead of running the enumerator. The result is 0
// only when Run reports that the record was released.
int Coroutine::ContinueCoroutine(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (object == nullptr || object != coroutine->behaviour)
    {
        ErrorString("Coroutine continue failure");
        return 1;
    }
    bool threw = false;
    return Run(coroutine, &threw) ? 1 : 0;
}

// ---------------------------------------------------------------- starting

bool CreateCoroutine(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator, const ScriptMethod* creatingMethod,
                     Coroutine** result)
{
    *result = nullptr;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    ScriptMethod moveNext, current;
    // The interface methods are resolved to the enumerator's own implementations once, and
    // get_Current is then called through the stored one at each step.
    moveNext.method = GetVirtualMethodForObject(enumerator, common.iEnumerator_MoveNext);
    current.method = GetVirtualMethodForObject(enumerator, common.iEnumerator_get_Current);
    // Out of memory (the allocator reported it) is refused as a method
    // that cannot run as a coroutine is.
    void* memory = moveNext.IsNull() || current.IsNull() || common.iEnumerator_MoveNext.IsNull()
                       ? nullptr
                       : AllocateWithLabel(sizeof(Coroutine), alignof(Coroutine), kMemScriptManager);
    if (memory == nullptr)
    {
        const char* name = CoroutineDetail::CreatingName(creatingMethod);
        char text[512];
        if (name != nullptr)
            snprintf(text, sizeof(text), "Coroutine '%s' couldn't be started!", name);
        else
            snprintf(text, sizeof(text), "Coroutine couldn't be started!");
        LogString(text, behaviour.GetInstanceID());
        return false;
    }
    Coroutine* coroutine = new (memory) Coroutine();
    // A strong handle keeps the garbage collector from taking the enumerator between steps.
    coroutine->enumerator.AcquireStrong(enumerator);
    if (creatingMethod != nullptr)
        coroutine->creatingMethod = *creatingMethod;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->behaviour = &behaviour;
    CoroutineLinks& list = behaviour.GetActiveCoroutines();
    // The links are still null before the behaviour's first coroutine. From then on an empty list
    // points at itself.
    if (list.next == nullptr)
    {
        // The sentinel is the behaviour's own pair of links.
        Coroutine* sentinel = reinterpret_cast<Coroutine*>(&list);
        list.next = list.prev = sentinel;
    }
    // The cast holds only as long as prev and next lie in a Coroutine where CoroutineLinks has
    // them. The sentinel has no other field, so nothing else may be read through it.
    Coroutine* sentinel = reinterpret_cast<Coroutine*>(&list);
    // Added at the end, so a walk from list.next meets the oldest coroutine first.
    coroutine->prev = list.prev;
    coroutine->next = sentinel;
    list.prev->next = coroutine;
    list.prev = coroutine;

    bool threw = false;
    const bool alive = Coroutine::Run(coroutine, &threw);
    // Read before creation's own reference is given back. After a yielded null the count is 2, one
    // for creation and one for the delayed call, and the record is handed out. A coroutine that
    // ran to its end has only the first, and the release lets it go.
    const int count = alive ? coroutine->refCount : 0;
    if (alive)
        Coroutine::CleanupCoroutine(coroutine);
    if (count > 1)
    {
        *result = coroutine;
        return true;
    }
    // True without a record means that the coroutine ended in its first step; false means that the
    // step threw.
    return !threw;
}

Coroutine* TryCreateAndRunCoroutine(MonoBehaviour& behaviour, const ScriptMethod& method,
                                    ScriptingObjectPtr returnValue)
{
    // Only a method declared to return exactly IEnumerator counts; a class that implements it does
    // not. Null is also the answer when the coroutine ended in its first step or could not start.
    ScriptingClassPtr enumerator = GetCommonScriptingClasses().iEnumerator;
    if (enumerator == nullptr || method.method.method->returnType == nullptr ||
        method.method.method->returnType() != enumerator)
        return nullptr;
    Coroutine* coroutine = nullptr;
    CreateCoroutine(behaviour, returnValue, &method, &coroutine);
    return coroutine;
}

namespace CoroutineDetail
{
// A behaviour without a game object counts as inactive.
bool IsGameObjectActive(MonoBehaviour& behaviour)
{
    return behaviour.GetGameObjectPtr() != nullptr && behaviour.GetGameObjectPtr()->IsActive();
}
} // namespace CoroutineDetail

// Starts a coroutine by method name. An inactive object or an unknown name is logged against the
// behaviour and gives null.
Coroutine* StartCoroutine(MonoBehaviour& behaviour, const char* name, ScriptingObjectPtr argument)
{
    char text[1024];
    if (!CoroutineDetail::IsGameObjectActive(behaviour))
    {
        snprintf(text, sizeof(text), "Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                 name, behaviour.GetName());
        ErrorString(text, behaviour.GetInstanceID());
        return nullptr;
    }
    ScriptMethod method;
    method.method = behaviour.FindScriptMethod(name);
    if (method.IsNull())
    {
        snprintf(text, sizeof(text), "Coroutine '%s' couldn't be started!", name);
        ErrorString(text, behaviour.GetInstanceID());
        return nullptr;
    }
    return behaviour.InvokeMethodOrCoroutineChecked(method, argument);
}

// Null from StartCoroutine passes through as a null handle.
ScriptingObjectPtr StartCoroutineManaged(MonoBehaviour& behaviour, const char* name, ScriptingObjectPtr argument)
{
    return CreateManagedWrapperForCoroutine(StartCoroutine(behaviour, name, argument));
}

ScriptingObjectPtr StartCoroutineManaged2(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator)
{
    if (!CoroutineDetail::IsGameObjectActive(behaviour))
    {
        char text[1024];
        snprintf(text, sizeof(text), "Coroutine couldn't be started because the the game object '%s' is inactive!",
                 behaviour.GetName());
        ErrorString(text, behaviour.GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = nullptr;
    // No creating method is given, so StopCoroutine has no name to match this coroutine by; it is
    // stopped through its enumerator, its record or with all the others.
    CreateCoroutine(behaviour, enumerator, nullptr, &coroutine);
    return CreateManagedWrapperForCoroutine(coroutine);
}

ScriptingObjectPtr CreateManagedWrapperForCoroutine(Coroutine* coroutine)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().coroutine;
    if (coroutine == nullptr || klass == nullptr)
        return nullptr;
    // From here on the last release leaves the record on the waiting list instead of freeing it.
    coroutine->referencedByManaged = 1;
    ScriptingObjectPtr managed = NewScriptingObject(klass);
    if (managed != nullptr)
        memcpy(static_cast<char*>(static_cast<void*>(managed)) + kYieldRecordValueOffset, &coroutine,
               sizeof(coroutine));
    // The way back from record to handle, through which DetachHandle clears the stored address.
    coroutine->managedHandle = managed;
    return managed;
}

int FreeCoroutinesAwaitingFinalizers()
{
    int freed = 0;
    // FreeRecord takes the head out of the list, so each pass sees a new head and the loop ends
    // with the list empty.
    while (Coroutine* coroutine = CoroutineDetail::gAwaitingFinalizer)
    {
        // A finalizer run later finds no record (FreeRecord detaches it).
        CoroutineDetail::FreeRecord(coroutine);
        ++freed;
    }
    return freed;
}

// Gives null for a null handle and for one that has been detached from its record.
Coroutine* GetCoroutineOfManagedObject(ScriptingObjectPtr managed)
{
    return managed != nullptr ? CoroutineDetail::ReadFirstField<Coroutine*>(managed) : nullptr;
}

// ---------------------------------------------------------------- stopping

void StopActiveCoroutine(Coroutine* coroutine)
{
    coroutine->RemoveFromList();
    // Keeps a step that is under way from beginning a new wait and makes a late continuation fail
    // its check.
    coroutine->behaviour = nullptr;
    // A wait for another coroutine has no delayed call that could be cancelled, so its reference
    // is given back here.
    if (Coroutine* waitingFor = coroutine->waitingFor)
    {
        waitingFor->waiter = nullptr;
        coroutine->waitingFor = nullptr;
        Coroutine::CleanupCoroutine(coroutine);
    }
    else if (coroutine->asyncOperation != nullptr)
        Coroutine::CleanupCoroutine(coroutine);
}

namespace CoroutineDetail
{
// Stops the first accepted coroutine in list order. It returns right afterwards because the stop
// has cleared the record's links, and may have freed it, so the walk cannot go on from there.
template <typename Test> void StopFirst(MonoBehaviour& behaviour, Test test)
{
    CoroutineLinks& list = behaviour.GetActiveCoroutines();
    if (list.next == nullptr)
        return;
    Coroutine* sentinel = reinterpret_cast<Coroutine*>(&list);
    for (Coroutine* c = list.next; c != sentinel; c = c->next)
    {
        if (test(c))
        {
            StopActiveCoroutine(c);
            return;
        }
    }
}
} // namespace CoroutineDetail

void StopCoroutine(MonoBehaviour& behaviour, const char* name)
{
    if (name == nullptr)
        return;
    // A coroutine started straight from an enumerator has no creating name and is passed over.
    auto byName = [name](Coroutine* c)
    {
        const char* created = CoroutineDetail::CreatingName(&c->creatingMethod);
        return created != nullptr && strcmp(created, name) == 0;
    };
    // The cancel reaches all matching records that have a delayed call pending; the walk after it
    // stops the first match still in the list, such as one waiting for another coroutine.
    CoroutineDetail::CancelContinuations(behaviour, byName);
    CoroutineDetail::StopFirst(behaviour, byName);
}

void StopCoroutineViaEnumerator(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    CoroutineDetail::CancelContinuations(behaviour,
                                         [enumerator](Coroutine* c)
                                         {
                                             // While an outer coroutine waits for a nested one,
                                             // the pending call is the inner one's. Accepting it
                                             // cancels that call, and the clean-up of the inner
                                             // record then releases its waiter, the outer one.
                                             return c->enumerator.Resolve() == enumerator ||
                                                    (c->nested && c->waiter != nullptr &&
                                                     c->waiter->enumerator.Resolve() == enumerator);
                                         });
    CoroutineDetail::StopFirst(behaviour, [enumerator](Coroutine* c) { return c->enumerator.Resolve() == enumerator; });
}

void StopCoroutineDirect(MonoBehaviour& behaviour, Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // Takes in the call of a coroutine nested directly in this one, as in
    // StopCoroutineViaEnumerator.
    CoroutineDetail::CancelContinuations(behaviour, [coroutine](Coroutine* c)
                                         { return c == coroutine || (c->nested && c->waiter == coroutine); });
    StopActiveCoroutine(coroutine);
}

void StopAllCoroutines(MonoBehaviour& behaviour)
{
    CoroutineLinks& list = behaviour.GetActiveCoroutines();
    Coroutine* sentinel = reinterpret_cast<Coroutine*>(&list);
    // Null links mean that no coroutine was ever started here, and a sentinel pointing at itself
    // that none is left.
    if (list.next == nullptr || list.next == sentinel)
        return;
    if (DelayedCallManager* manager = GetDelayedCallManager())
    {
        // No test is passed, so the cancel is not narrowed to certain records as it is in
        // CancelContinuations.
        manager->CancelCallDelayed(behaviour.GetInstanceID(), &Coroutine::ContinueCoroutine, nullptr, nullptr);
        WWW::CancelCompletionWaits(behaviour.GetInstanceID());
    }
    // Starts again from the head each time, because one stop can release waiters and so unlink
    // more records than the one it was given.
    while (list.next != sentinel && list.next != nullptr)
        StopActiveCoroutine(list.next);
}
