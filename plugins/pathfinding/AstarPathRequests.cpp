#include <string>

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
