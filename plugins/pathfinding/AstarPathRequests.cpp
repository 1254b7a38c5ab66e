#include <chrono>
#include <string>
#include <thread>

// Search records first: the graph header's delegates need them complete.
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/SearchContext.h"

#include "game/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/LockedPathStack.h"
#include "plugins/pathfinding/Path.h"

namespace Pathfinding
{
int64_t AstarPath::NowTicks()
{
    if (nowTicks != nullptr)
        return nowTicks();
    return System::DateTime::get_UtcNow().m_Ticks;
}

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
        const std::string text = "The path was started in the wrong state: expected Created, found state " +
                                 std::to_string(path->GetStage()) +
                                 ". A path object is started once; get a new one from the path pool.";
        ro2ded::Raise(ro2ded::New<System::Exception>(System::String::New(text)));
    }
    if (astar->pathQueue == nullptr || astar->pathQueue->IsTerminating())
    {
        path->FailWithError(System::String::New("The pathfinding manager is shutting down: the path was not started"));
        return;
    }
    GraphData* graphData = astar->data;
    if (graphData == nullptr || graphData->graphs == nullptr || graphData->graphs->get_Length() == 0)
    {
        System::String* text = System::String::New("There are no graphs to search: the path was not started");
        GameLog::LogError(text);
        path->FailWithError(text);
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
    const int64_t limit = timeSlice ? NowTicks() + 10000 : 0;
    int32_t count = 0;
    while (returnedPathsHead != nullptr)
    {
        Path* path = returnedPathsHead;
        returnedPathsHead = path->next;
        path->next = nullptr;
        path->InvokeCallback();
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
// One search from preparation to the returned-path stack. An error inside
// fails this path only.
void AstarPath::SearchOnThread(Path* path, SearchContext* context, int64_t& deadline, int64_t budget)
{
    path->PrepareBase(context);
    path->AdvanceStage(kPathSearching);
    if (onPathPreSearch != nullptr)
        onPathPreSearch->Invoke(path);
    int64_t start = NowTicks();
    try
    {
        path->Prepare();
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
        path->Cleanup();
    }
    catch (const ro2ded::ManagedException& e)
    {
        if (e.Is(ro2ded::ClassOf<QueueTerminatedException>()))
            throw;
        GameLog::LogException(e.GetException());
        path->FailWithError(System::String::New("The search raised an error; the path failed"));
    }
    if (path->immediateCallback != nullptr)
        path->immediateCallback->Invoke(path);
    if (onPathPostSearch != nullptr)
        onPathPostSearch->Invoke(path);
    returnedPaths->Push(path);
    path->AdvanceStage(kPathReturning);
}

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
        int64_t deadline = NowTicks() + static_cast<int64_t>(astar->frameBudgetMs * 10000.0f);
        for (;;)
        {
            Path* path = queue->Pop();
            const int64_t budget = static_cast<int64_t>(astar->frameBudgetMs * 10000.0f);
            astar->SearchOnThread(path, info.searchContext, deadline, budget);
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
