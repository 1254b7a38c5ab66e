#include <chrono>
#include <string>
#include <thread>

// Search records first: the graph header's delegates need them complete.
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/SearchContext.h"

#include "Runtime/core/threads/PrefetchForWrite.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "platform/ro2ded/Threads.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/LockedPathStack.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
float AstarPath::CurrentTime()
{
    return nowSeconds != nullptr ? nowSeconds() : DazazEngine::Time::get_time();
}

int64_t AstarPath::BudgetTicks() const
{
    // NaN and negative budgets search one step per slice, as 0 does; a huge
    // one stays far from overflowing the deadline it is added to.
    const float ms = frameBudgetMs;
    if (!(ms > 0.0f))
        return 0;
    constexpr float kMostMs = 1e9f;
    if (ms >= kMostMs)
        return static_cast<int64_t>(kMostMs) * 10000;
    return static_cast<int64_t>(ms * 10000.0f);
}

int64_t AstarPath::NowTicks()
{
    if (nowTicks != nullptr)
        return nowTicks();
    return System::DateTime::get_UtcNow().m_Ticks;
}

namespace
{
const char* PathStateName(int32_t state)
{
    switch (state)
    {
    case kPathCreated:
        return "Created";
    case kPathQueued:
        return "Queued";
    case kPathSearching:
        return "Searching";
    case kPathReturning:
        return "Returning";
    case kPathReturned:
        return "Returned";
    default:
        return "Unknown";
    }
}
} // namespace

void AstarPath::StartPath(Path* path, bool pushToFront)
{
    AstarPath* astar = active;
    if (astar == nullptr)
    {
        GameLog::LogError(
            System::String::New("There is no pathfinding manager in the scene: the path was not started"));
        return;
    }
    ro2ded::NullCheck(path);
    if (path->GetStage() != kPathCreated)
    {
        const std::string text = std::string("The path was started in the wrong state: expected ") +
                                 PathStateName(kPathCreated) + ", found " + PathStateName(path->GetStage()) +
                                 ". A path object is started once; get a new one from the path pool.";
        ro2ded::Raise(ro2ded::New<System::Exception>(System::String::New(text)));
    }
    // The path's own error record reports as the log mode says.
    if (astar->pathQueue == nullptr || astar->pathQueue->IsTerminating())
    {
        path->Fail();
        path->RecordError(System::String::New("The pathfinding manager is shutting down: the path was not started"));
        return;
    }
    GraphData* graphData = astar->data;
    if (graphData == nullptr || graphData->graphs == nullptr || graphData->graphs->get_Length() == 0)
    {
        System::String* text = System::String::New("There are no graphs to search: the path was not started");
        GameLog::LogError(text);
        path->Fail();
        path->RecordError(text);
        GameLog::LogError(path->errorLog != nullptr ? path->errorLog : text);
        return;
    }
    path->AddClaim(astar);
    path->AdvanceStage(kPathQueued);
    if (pushToFront)
        astar->pathQueue->PushFront(path);
    else
        astar->pathQueue->Push(path);
}

void AstarPath::ReturnPaths(bool timeSlice)
{
    Path* chain = returnedPaths != nullptr ? returnedPaths->PopAll() : nullptr;
    if (returnedPathsHead == nullptr)
    {
        returnedPathsHead = chain;
    }
    else
    {
        Path* last = returnedPathsHead;
        while (last->next != nullptr)
            last = last->next;
        last->next = chain;
    }
    if (returnedPathsHead == nullptr)
        return;
    const int64_t limit = timeSlice ? NowTicks() + 10000 : 0;
    int32_t count = 0;
    while (returnedPathsHead != nullptr)
    {
        Path* path = returnedPathsHead;
        returnedPathsHead = path->next;
        path->next = nullptr;
        try
        {
            path->InvokeCallback();
        }
        catch (const ro2ded::ManagedException&)
        {
            // The path is returned all the same: left Returning and claimed
            // it would never go back to the pool. The rest wait for the next call.
            path->AdvanceStage(kPathReturned);
            path->Release(this, true);
            throw;
        }
        path->AdvanceStage(kPathReturned);
        path->Release(this, true);
        ++count;
        if (timeSlice && count >= 6)
        {
            if (NowTicks() >= limit)
                return;
            count = 0;
        }
    }
}
} // namespace Pathfinding

namespace Pathfinding
{
namespace
{
// Loads lines for reading only: a queued path may still go to the other
// receiver, which then takes them from here as readily as from the thread
// that wrote them.
void PrefetchRangeForRead(const void* start, size_t size)
{
    const char* bytes = static_cast<const char*>(start);
    for (size_t offset = 0; offset < size; offset += 64)
        __builtin_prefetch(bytes + offset, 0, 3);
    __builtin_prefetch(bytes + size - 1, 0, 3);
}

// What a search writes outside the path object: its constraint and its two
// result lists. A hint: the fields are read without synchronisation.
void PrefetchPathPartsForRead(const Path* path)
{
    if (path == nullptr)
        return;
    if (const void* constraint = __atomic_load_n(&path->nearestNodeConstraint, __ATOMIC_RELAXED))
        __builtin_prefetch(constraint, 0, 3);
    if (const void* nodes = __atomic_load_n(&path->nodePath, __ATOMIC_RELAXED))
        __builtin_prefetch(nodes, 0, 3);
    if (const void* points = __atomic_load_n(&path->vectorPath, __ATOMIC_RELAXED))
        __builtin_prefetch(points, 0, 3);
}

// The queued paths after the one being searched were last written on the
// thread that started them. Their lines are loaded while this search runs,
// so that the next pop finds them here, whichever of the two this thread
// takes (the other receiver takes the first one while both are busy; while
// it sleeps, this one does). In steps, each reading only lines asked for a
// step before: the first queued path's base fields at the pop; after the
// search's preparation the rest of it, its parts and the next path's base
// fields, which is returned; that path's parts once the search is done.
Path* PrefetchUpcomingPaths(Path* upcoming)
{
    if (upcoming == nullptr)
        return nullptr;
    const uint32_t size = upcoming->klass->instanceSize;
    if (size > sizeof(Path))
        PrefetchRangeForRead(reinterpret_cast<const char*>(upcoming) + sizeof(Path), size - sizeof(Path));
    PrefetchPathPartsForRead(upcoming);
    Path* following = __atomic_load_n(&upcoming->next, __ATOMIC_RELAXED);
    if (following != nullptr)
        PrefetchRangeForRead(following, sizeof(Path));
    return following;
}
} // namespace

// One search from preparation to the returned-path stack. An error inside
// fails this path only.
void AstarPath::SearchOnThread(Path* path, SearchContext* context, int64_t& deadline, int64_t budget, Path* upcoming)
{
    path->PrepareBase(context);
    path->AdvanceStage(kPathSearching);
    if (onPathPreSearch != nullptr)
        onPathPreSearch->Invoke(path);
    int64_t start = NowTicks();
    try
    {
        path->Prepare();
        Path* following = PrefetchUpcomingPaths(upcoming);
        if (!path->IsFinished())
        {
            debugPath = path;
            path->Initialize();
            int64_t total = 0;
            while (!path->IsFinished())
            {
                path->CalculateStep(deadline);
                ++path->searchIterations;
                if (path->IsFinished())
                    break;
                const int64_t t1 = NowTicks();
                std::this_thread::yield();
                const int64_t t2 = NowTicks();
                total += t1 - start;
                deadline = t2 + budget;
                start = t2;
                // A cooperative stop: the search ends at its next slice.
                if (pathQueue->IsTerminating())
                    path->Fail();
            }
            path->duration = static_cast<float>(total + NowTicks() - start) * 0.0001f;
        }
        PrefetchPathPartsForRead(following);
        path->Cleanup();
    }
    catch (const ro2ded::ManagedException& e)
    {
        if (e.Is(ro2ded::ClassOf<QueueTerminatedException>()))
            throw;
        GameLog::LogException(e.GetException());
        path->FailWithError(System::String::New("The search raised an error; the path failed"));
    }
    FinishSearch(path);
}

// After the clean-up: the result text, the callbacks of the searching side,
// and the hand-over to the main thread.
void AstarPath::FinishSearch(Path* path)
{
    LogPathResult(path);
    if (path->immediateCallback != nullptr)
        path->immediateCallback->Invoke(path);
    if (onPathPostSearch != nullptr)
        onPathPostSearch->Invoke(path);
    // Pushed and Returning in one step for the main thread, which takes the
    // stack under the same lock: once it has the path it may return it and
    // the owner may restart it at once, and a Returning that landed after
    // that would mark the new request as searched already. Waiting for the
    // path, in turn, relies on a Returning path being on the stack.
    ro2ded::Lock hold(returnedPaths->lockObject);
    returnedPaths->Push(path);
    path->AdvanceStage(kPathReturning);
}

void AstarPath::LogPathResult(Path* path)
{
    if (pathLogMode == kLogNone || (pathLogMode == kLogErrorsOnly && path->GetCompletion() != Error))
        return;
    System::String* text = path->DebugString(pathLogMode);
    // Path threads write it while the main thread's OnGUI reads it.
    if (pathLogMode == kLogOnScreen)
        __atomic_store_n(&onScreenPathText, text, __ATOMIC_RELEASE);
}

namespace
{
// A queued path was last written on the thread that started it: start
// loading the lines its search reads and writes (the object, its lists and
// its constraint) together, rather than one miss after another as the search
// reaches each field.
void PrefetchPathForSearch(Path* path)
{
    PrefetchRangeForWrite(path, path->klass->instanceSize);
    if (path->nodePath != nullptr)
        PrefetchForWrite(path->nodePath);
    if (path->vectorPath != nullptr)
        PrefetchForWrite(path->vectorPath);
    if (path->nearestNodeConstraint != nullptr)
        PrefetchForWrite(path->nearestNodeConstraint);
}
} // namespace

void AstarPath::CalculatePathsThreaded(System::Object* argument)
{
    PathThreadInfo info;
    try
    {
        info = ro2ded::Unbox<PathThreadInfo>(argument);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(System::String::New(std::string("A path thread was given no thread info: ") + e.what()));
        ro2ded::RaiseArgumentException("The path thread's argument must be its thread info", "_threadInfo");
    }
    AstarPath* astar = ro2ded::NullCheck(info.astar);
    BlockingPathQueue* queue = ro2ded::NullCheck(astar->pathQueue);
    try
    {
        if (info.searchContext == nullptr)
            ro2ded::RaiseNullReferenceException("The path thread has no search data");
        // The 1 ms sleep after a spent slice should last 1 ms: with the
        // default timer slack it lasts about 1.1 ms, time the thread could
        // have searched in.
        ro2ded::UsePreciseTimedSleeps();
        int64_t deadline = NowTicks() + astar->BudgetTicks();
        for (;;)
        {
            Path* path = queue->Pop();
            PrefetchPathForSearch(path);
            Path* upcoming = queue->UpcomingHint();
            if (upcoming != nullptr)
                PrefetchRangeForRead(upcoming, sizeof(Path));
            const int64_t budget = astar->BudgetTicks();
            astar->SearchOnThread(path, info.searchContext, deadline, budget, upcoming);
            if (NowTicks() > deadline)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                deadline = NowTicks() + budget;
            }
        }
    }
    catch (const ro2ded::ManagedException& e)
    {
        if (e.Is(ro2ded::ClassOf<QueueTerminatedException>()))
        {
            if (astar->pathLogMode == kLogVerbose)
                GameLog::LogWarning(System::String::New("Path thread " + std::to_string(info.workerIndex) +
                                                        " ends: the path queue terminated"));
            return;
        }
        GameLog::LogException(e.GetException());
        GameLog::LogError(System::String::New("A path thread failed; path searching stops"));
        queue->TerminateReceivers();
        GameLog::LogError(System::String::New("No more paths will be searched"));
        queue->ReceiverTerminated();
    }
}
} // namespace Pathfinding

namespace Pathfinding
{
System::Collections::IEnumerator* AstarPath::CalculatePaths(System::Object* argument)
{
    auto* routine = ro2ded::New<PathCoroutine>();
    routine->argument = argument;
    return ro2ded::AsInterface<System::Collections::IEnumerator>(routine);
}

bool PathCoroutine::MoveNextImpl()
{
    switch (resume)
    {
    case kFirst:
    {
        PathThreadInfo info;
        try
        {
            info = ro2ded::Unbox<PathThreadInfo>(argument);
        }
        catch (const ro2ded::ManagedException& e)
        {
            GameLog::LogError(
                System::String::New(std::string("The path coroutine was given no thread info: ") + e.what()));
            ro2ded::RaiseArgumentException("The path coroutine's argument must be its thread info", "_threadInfo");
        }
        astar = ro2ded::NullCheck(info.astar);
        context = info.searchContext;
        if (context == nullptr)
            ro2ded::RaiseNullReferenceException("The path coroutine has no search data");
        budget = astar->BudgetTicks();
        deadline = AstarPath::NowTicks() + budget;
        wasBlocked = false;
        return TakePaths();
    }
    case kTake:
        return TakePaths();
    case kSearch:
        start = AstarPath::NowTicks();
        if (astar->pathQueue->IsTerminating())
            path->Fail();
        deadline = AstarPath::NowTicks() + budget;
        if (Search())
            return true;
        return TakePaths();
    case kNewSlice:
        deadline = AstarPath::NowTicks() + budget;
        wasBlocked = false;
        return TakePaths();
    default:
        return false;
    }
}

// Takes and searches paths until one needs another frame, the slice is
// spent or the queue is empty; false once the queue terminated.
bool PathCoroutine::TakePaths()
{
    for (;;)
    {
        Path* next = nullptr;
        try
        {
            next = astar->pathQueue->PopNoBlock(wasBlocked);
        }
        catch (const ro2ded::ManagedException& e)
        {
            if (!e.Is(ro2ded::ClassOf<QueueTerminatedException>()))
                throw;
            resume = kEnded;
            path = nullptr;
            return false;
        }
        if (next == nullptr)
        {
            wasBlocked = true;
            resume = kTake;
            return true;
        }
        path = next;
        budget = astar->BudgetTicks();
        path->PrepareBase(context);
        path->AdvanceStage(kPathSearching);
        if (AstarPath::onPathPreSearch != nullptr)
            AstarPath::onPathPreSearch->Invoke(path);
        start = AstarPath::NowTicks();
        total = 0;
        try
        {
            path->Prepare();
            if (!path->IsFinished())
            {
                astar->debugPath = path;
                path->Initialize();
            }
        }
        catch (const ro2ded::ManagedException& e)
        {
            GameLog::LogException(e.GetException());
            path->FailWithError(System::String::New("The search raised an error; the path failed"));
        }
        if (Search())
            return true;
    }
}

// One calculation step per frame. True when the step ends here: the path
// needs another frame, or it finished past the slice's deadline.
bool PathCoroutine::Search()
{
    try
    {
        while (!path->IsFinished())
        {
            path->CalculateStep(deadline);
            ++path->searchIterations;
            if (!path->IsFinished())
            {
                total += AstarPath::NowTicks() - start;
                resume = kSearch;
                return true;
            }
        }
        path->duration = static_cast<float>(total + AstarPath::NowTicks() - start) * 0.0001f;
        path->Cleanup();
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
        path->FailWithError(System::String::New("The search raised an error; the path failed"));
    }
    Path* finished = path;
    path = nullptr;
    astar->FinishSearch(finished);
    if (AstarPath::NowTicks() <= deadline)
    {
        wasBlocked = false;
        resume = kTake;
        return false;
    }
    resume = kNewSlice;
    return true;
}

void PathCoroutine::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void PathCoroutine::DefineClass(ro2ded::ClassBuilder<PathCoroutine>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.Name(kPathfindingAssembly, "", "AstarPath/CalculatePaths")
        .Sealed()
        .Implements<IEnumerator>()
        .Field("argument", &PathCoroutine::argument)
        .Field("astar", &PathCoroutine::astar)
        .Field("context", &PathCoroutine::context)
        .Field("path", &PathCoroutine::path)
        .Override(IEnumerator::MoveNextSlot, &PathCoroutine::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &PathCoroutine::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &PathCoroutine::ResetImpl);
}

void AstarPath::StepCoroutine()
{
    if (pathCoroutine == nullptr)
        return;
    try
    {
        if (!pathCoroutine->MoveNext())
            pathCoroutine = nullptr;
    }
    catch (const ro2ded::ManagedException& e)
    {
        pathCoroutine = nullptr;
        if (e.Is(ro2ded::ClassOf<QueueTerminatedException>()))
            return;
        GameLog::LogException(e.GetException());
        GameLog::LogError(System::String::New("The path coroutine failed; path searching stops"));
        pathQueue->TerminateReceivers();
        // Counts the coroutine as gone.
        try
        {
            pathQueue->PopNoBlock(false);
        }
        catch (const ro2ded::ManagedException&)
        {
        }
    }
}

void AstarPath::Update()
{
    if (!DazazEngine::Application::get_isPlaying())
        return;
    RunDueGraphUpdates();
    PerformBlockingActions(false, true);
    StepCoroutine();
    ReturnPaths(true);
}

void AstarPath::WaitForPath(Path* path)
{
    AstarPath* astar = active;
    if (astar == nullptr)
        ro2ded::RaiseInvalidOperationException("There is no pathfinding manager to wait for the path with");
    if (path == nullptr)
        ro2ded::RaiseArgumentNullException("path");
    if (astar->pathQueue->IsTerminating())
        return;
    if (path->GetStage() == kPathCreated)
        ro2ded::RaiseInvalidOperationException("The path has not been started yet");
    if (waitDepth++ == 4)
        GameLog::LogError(
            System::String::New("WaitForPath is nested five deep: a path callback keeps waiting for further paths"));
    // Left however the wait ends, a raising callback or work item included:
    // a depth left behind would report nesting that is not there.
    struct DepthHold
    {
        ~DepthHold() { --waitDepth; }
    } hold;
    if (path->GetStage() <= kPathSearching)
    {
        if (get_IsUsingMultithreading())
        {
            while (path->GetStage() < kPathReturning)
            {
                if (astar->pathQueue->IsTerminating())
                {
                    ro2ded::RaiseInvalidOperationException(
                        "The path threads ended while waiting for the path; it will not finish");
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                astar->PerformBlockingActions(false, true);
            }
        }
        else
        {
            while (path->GetStage() < kPathReturning)
            {
                if (astar->pathQueue->IsEmpty() && path->GetStage() != kPathSearching)
                {
                    ro2ded::RaiseInvalidOperationException(
                        ("The path cannot finish: the queue is empty and the path is in state " +
                         std::to_string(path->GetStage()))
                            .c_str());
                }
                astar->StepCoroutine();
                astar->PerformBlockingActions(false, true);
            }
        }
    }
    astar->ReturnPaths(false);
}
} // namespace Pathfinding
