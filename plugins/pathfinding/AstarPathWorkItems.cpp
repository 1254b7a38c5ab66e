/*
 * Runs graph changes at moments when the path searches are parked. Work items and registered
 * callbacks block the path queue, and once all receivers are held PerformBlockingActions runs the
 * callbacks, then the items, and may release the queue. Graph updates build on this: they collect
 * in a pending queue, one work item splits them into entries per graph, and ProcessGraphUpdates
 * applies these on the calling thread or hands them to the graph-update thread. The
 * asyncUpdatesIdle event decides which of the two threads may touch the shared async queue.
 */
#include <chrono>
#include <exception>
#include <string>
#include <thread>

// Search records first: the graph header's delegates need them complete.
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/SearchContext.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/EventWaitHandle.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "platform/ro2ded/System/Threading/Thread.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphModifier.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/LandmarkHeuristic.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void WorkItemUpdate::DefineClass(ro2ded::ClassBuilder<WorkItemUpdate>& c)
{
    DefineDelegate(c, kPathfindingAssembly, kPathfindingNamespace, "AstarPath/WorkItemUpdate");
}

void WorkItem::DefineClass(ro2ded::ClassBuilder<WorkItem>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AstarPath/WorkItem")
        .Field("init", &WorkItem::init)
        .Field("update", &WorkItem::update)
        .Constructor<>()
        .Constructor<OnVoidDelegate*, WorkItemUpdate*>();
}

void GUOSingle::DefineClass(ro2ded::ClassBuilder<GUOSingle>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AstarPath/GUOSingle")
        .Field("order", &GUOSingle::order)
        .Field("graph", &GUOSingle::graph)
        .Field("updateObject", &GUOSingle::updateObject)
        .Constructor<>();
}

// Only the first item of a batch blocks the path queue. Three items added in a row give one Block
// call, and workItemsPending stays set until PerformBlockingActions has finished them all, so a
// release is owed exactly while it is set outside a scan.
void AstarPath::AddWorkItem(WorkItem* item)
{
    workItems->Enqueue(ro2ded::NullCheck(item));
    if (workItemsPending)
        return;
    workItemsPending = true;
    // A scan holds the receivers itself and runs the items at its end.
    if (!scanning)
        pathQueue->Block();
}

void AstarPath::BlockPathQueue()
{
    pathQueue->Block();
}

// Waits until the searches have stopped. With path threads it sleeps in steps of one millisecond;
// without them the search runs as a coroutine on this very thread, so waiting alone would never
// end and the coroutine is stepped by hand. The queue is left blocked on return, and releasing it
// is up to the caller.
void AstarPath::BlockUntilPathQueueBlocked()
{
    if (pathQueue == nullptr)
        return;
    pathQueue->Block();
    while (!pathQueue->AllReceiversBlocked())
    {
        if (get_IsUsingMultithreading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else if (pathCoroutine != nullptr)
            StepCoroutine();
        else
            return; // nothing left that could reach its parking point
    }
}

namespace
{
// Every callback taken runs, in registration order: they were cleared when
// taken, so one that raises must not lose those after it. The first error
// goes on once all have run.
void InvokeSafeCallbacks(OnVoidDelegate* callbacks)
{
    System::ArrayOf<System::Delegate*>* list = callbacks->GetInvocationList();
    std::exception_ptr first;
    for (System::Delegate* callback : *list)
    {
        try
        {
            static_cast<OnVoidDelegate*>(callback)->Invoke();
        }
        catch (const ro2ded::ManagedException&)
        {
            // Only the first error is kept. If the second and fourth of five callbacks raise, all
            // five run and the caller sees the error of the second.
            if (first == nullptr)
                first = std::current_exception();
        }
    }
    if (first != nullptr)
        std::rethrow_exception(first);
}
} // namespace

// One pass over the waiting work, and it does nothing unless the receivers are already held. With
// force false a work item may spread over several passes; with unblockOnComplete false the queue
// stays blocked even when all is done, and the caller must see to its release.
void AstarPath::PerformBlockingActions(bool force, bool unblockOnComplete)
{
    if (!pathQueue->AllReceiversBlocked())
        return;
    ReturnPaths(false);
    OnVoidDelegate* callbacks = nullptr;
    {
        // Taken under the lock: a callback registered meanwhile is not lost.
        ro2ded::Lock hold(safeCallbackLock);
        callbacks = safeCallback;
        safeCallback = nullptr;
    }
    // Run outside the lock, so a callback may itself register another one without having to wait
    // for this pass.
    if (callbacks != nullptr)
        InvokeSafeCallbacks(callbacks);
    // Leaving here keeps workItemsPending set and the queue blocked, so the next pass goes on with
    // the unfinished item and no search sees a half-changed graph in between.
    if (ProcessWorkItems(force) != kDone)
        return;
    workItemsPending = false;
    if (unblockOnComplete)
    {
        if (landmarkHeuristic != nullptr && landmarkHeuristic->enabled)
        {
            // A bad landmark must not keep the path threads held.
            try
            {
                // Done before the release, because the distances are derived from the graph that
                // the items may just have changed, and searches would otherwise start with the old
                // ones.
                landmarkHeuristic->RecomputeDistances();
            }
            catch (const ro2ded::ManagedException& e)
            {
                GameLog::LogException(e.GetException());
            }
        }
        pathQueue->Unblock();
        // A callback registered since the callbacks were taken may have
        // blocked the queue before this unblocked it: hold it again so the
        // next pass runs that callback.
        bool pending = false;
        {
            ro2ded::Lock hold(safeCallbackLock);
            pending = safeCallback != nullptr;
        }
        if (pending)
            pathQueue->Block();
    }
}

// Works through the items in the order they were added. The result tells the caller whether the
// receivers were not held, an item needs another pass, or the queue is empty; only the last,
// kDone, allows the path queue to be released.
int32_t AstarPath::ProcessWorkItems(bool force)
{
    if (!pathQueue->AllReceiversBlocked())
        return kNotHeld;
    if (processingWorkItems)
        ro2ded::Raise(ro2ded::New<System::Exception>(
            System::String::New("Work items were processed from inside a work item; a work item must not do that")));
    processingWorkItems = true;
    while (workItems->get_Count() > 0)
    {
        // Peeked rather than taken, so an item that reports it is not done stays at the head and
        // holds back those behind it. It leaves the queue when it finishes or raises.
        WorkItem* item = workItems->Peek();
        bool done = true;
        try
        {
            // An init that raises is dropped like an update that raises:
            // otherwise the guard stays set and no item ever runs again.
            if (item->init != nullptr)
                item->init->Invoke();
            if (item->update != nullptr)
                done = item->update->Invoke(force);
        }
        catch (const ro2ded::ManagedException&)
        {
            workItems->Dequeue();
            processingWorkItems = false;
            throw;
        }
        if (!done)
        {
            if (force)
                GameLog::LogError(
                    System::String::New("A work item did not finish although it was asked to finish now"));
            // The guard covers nested calls only. It has to be cleared before leaving, or the next
            // pass would be mistaken for a call from inside a work item.
            processingWorkItems = false;
            return kIncomplete;
        }
        workItems->Dequeue();
    }
    // Left until the queue is empty, so that one fill serves all the items of this pass. An
    // unfinished item returns earlier and puts the fill off to a later pass.
    if (floodFillPending)
        FloodFill();
    processingWorkItems = false;
    return kDone;
}

void AstarPath::FlushWorkItems(bool unblockOnComplete, bool force)
{
    BlockUntilPathQueueBlocked();
    PerformBlockingActions(force, unblockOnComplete);
}

// The lock is held just long enough to read the field. PerformBlockingActions takes the same lock,
// and the wait for the receivers may be long, so neither happens inside it.
void AstarPath::FlushThreadSafeCallbacks()
{
    bool pending = false;
    {
        ro2ded::Lock hold(safeCallbackLock);
        pending = safeCallback != nullptr;
    }
    if (!pending)
        return;
    BlockUntilPathQueueBlocked();
    PerformBlockingActions(false, true);
}

// Runs the callback at once on the calling thread if the searches are already parked; otherwise it
// is stored for the next pass of PerformBlockingActions. Null callbacks, and calls made outside
// play mode, are dropped silently.
void AstarPath::RegisterSafeUpdate(OnVoidDelegate* callback)
{
    if (callback == nullptr || !DazazEngine::Application::get_isPlaying())
        return;
    AstarPath* astar = active;
    BlockingPathQueue* queue = astar != nullptr ? astar->pathQueue : nullptr;
    if (queue != nullptr && queue->AllReceiversBlocked())
    {
        queue->Lock();
        try
        {
            // Asked again under the queue's lock, since the answer may have changed between the
            // first test and taking the lock. If it has, the callback goes the stored way below.
            if (queue->AllReceiversBlocked())
            {
                callback->Invoke();
                queue->Unlock();
                return;
            }
        }
        catch (const ro2ded::ManagedException&)
        {
            queue->Unlock();
            throw;
        }
        queue->Unlock();
    }
    {
        if (safeCallbackLock == nullptr)
            safeCallbackLock = ro2ded::New<System::Object>();
        ro2ded::Lock hold(safeCallbackLock);
        safeCallback = static_cast<OnVoidDelegate*>(System::Delegate::Combine(safeCallback, callback));
    }
    // Blocks only after the callback is stored, so a pass started by this block finds it.
    // PerformBlockingActions looks at the field again after its own release, which covers a block
    // that came just before that.
    if (queue != nullptr)
        queue->Block();
}

// Counts only updates not yet split into entries. Objects still waiting out a delay in
// delayedObjects, and entries already in the main or async queue, are not included.
bool AstarPath::get_IsAnyGraphUpdateQueued() const
{
    return pendingGraphUpdates != nullptr && pendingGraphUpdates->get_Count() > 0;
}

// The update is stored in either case; the throttle only decides when the batch is taken up. With
// an interval of 0.2 and the last update at 10.0, a call at 10.05 sets the due time to 10.2.
// Another at 10.1 joins the same batch and does not move that time.
void AstarPath::UpdateGraphs(GraphUpdateObject* update)
{
    if (pendingGraphUpdates == nullptr)
        pendingGraphUpdates = ro2ded::New<System::Collections::Generic::Queue<GraphUpdateObject*>>();
    pendingGraphUpdates->Enqueue(ro2ded::NullCheck(update));
    const float now = CurrentTime();
    if (throttleGraphUpdates && now - lastGraphUpdateTime < minGraphUpdateInterval)
    {
        // Update takes it up once the interval has passed.
        if (!delayedUpdateRunning)
        {
            delayedUpdateRunning = true;
            delayedUpdateDue = lastGraphUpdateTime + minGraphUpdateInterval;
        }
        return;
    }
    QueueGraphUpdates();
}

void AstarPath::UpdateGraphsBounds(DazazEngine::Bounds bounds)
{
    UpdateGraphs(ro2ded::New<GraphUpdateObject>(bounds));
}

void AstarPath::UpdateGraphsDelayed(GraphUpdateObject* update, float delay)
{
    if (delayedObjects == nullptr)
    {
        delayedObjects = ro2ded::New<System::Collections::Generic::List<GraphUpdateObject*>>();
        delayedObjectsDue = ro2ded::New<System::Collections::Generic::List<float>>();
    }
    delayedObjects->Add(ro2ded::NullCheck(update));
    delayedObjectsDue->Add(CurrentTime() + delay);
}

void AstarPath::UpdateGraphsBoundsDelayed(DazazEngine::Bounds bounds, float delay)
{
    UpdateGraphsDelayed(ro2ded::New<GraphUpdateObject>(bounds), delay);
}

// Update's share of the waits: delayed objects whose time has come, and the
// throttled batch once the interval has passed.
void AstarPath::RunDueGraphUpdates()
{
    // Most frames have nothing waiting: no clock read then.
    if ((delayedObjects == nullptr || delayedObjects->get_Count() == 0) && !delayedUpdateRunning)
        return;
    const float now = CurrentTime();
    for (int32_t i = 0; delayedObjects != nullptr && i < delayedObjects->get_Count();)
    {
        if (delayedObjectsDue->get_Item(i) > now)
        {
            ++i;
            continue;
        }
        GraphUpdateObject* update = delayedObjects->get_Item(i);
        // The index stays put after a removal because the next entry moves into its place. With
        // due times 1, 5, 2 and a clock of 3, the first goes, 5 is passed over, and 2 is then
        // found at index 1. Both removals come before UpdateGraphs, so an error there cannot bring
        // the same update round again.
        delayedObjects->RemoveAt(i);
        delayedObjectsDue->RemoveAt(i);
        UpdateGraphs(update);
    }
    if (delayedUpdateRunning && now >= delayedUpdateDue)
    {
        delayedUpdateRunning = false;
        QueueGraphUpdates();
    }
}

// One work item serves every update that is pending when it starts. The flag keeps further calls
// from adding more items until then.
void AstarPath::QueueGraphUpdates()
{
    if (graphUpdateItemQueued)
        return;
    graphUpdateItemQueued = true;
    AstarPath* self = this;
    AddWorkItem(ro2ded::New<WorkItem>(
        OnVoidDelegate::FromLambda([self] { self->QueueGraphUpdatesInternal(); }),
        WorkItemUpdate::FromLambda([self](bool force) { return self->ProcessGraphUpdates(force); })));
}

void AstarPath::QueueGraphUpdatesInternal()
{
    // Cleared before the queue is drained, so an update arriving later can ask for a new work
    // item.
    graphUpdateItemQueued = false;
    // The throttle measures from here: the most recent update taken up.
    lastGraphUpdateTime = CurrentTime();
    bool anyFloodFill = false;
    // Makes one entry for each pairing of an update with an updatable graph that its constraint
    // accepts. Two updates without constraints over three such graphs give six entries.
    while (pendingGraphUpdates != nullptr && pendingGraphUpdates->get_Count() > 0)
    {
        GraphUpdateObject* update = pendingGraphUpdates->Dequeue();
        anyFloodFill |= update->refreshAreasAfter;
        System::Collections::IEnumerator* walk = data->GetUpdatableGraphs()->GetEnumerator();
        while (walk->MoveNext())
        {
            auto* graph = static_cast<NavigationGraph*>(walk->get_Current());
            if (update->nearestNodeConstraint == nullptr ||
                update->nearestNodeConstraint->SuitableGraph(data->GetGraphIndex(graph), graph))
            {
                auto* entry = ro2ded::New<GUOSingle>();
                entry->order = GUOSingle::kGraphUpdate;
                entry->graph = graph;
                entry->updateObject = update;
                mainGraphUpdates->Enqueue(entry);
            }
        }
    }
    // However many updates ask for it, a single fill is added, and last, so that it sees the
    // result of every graph entry before it. Its graph and updateObject are not filled in, which
    // is why order has to be tested before either is used.
    if (anyFloodFill)
    {
        auto* entry = ro2ded::New<GUOSingle>();
        entry->order = GUOSingle::kFloodFill;
        mainGraphUpdates->Enqueue(entry);
    }
    debugPath = nullptr;
    GraphModifier::TriggerEvent(GraphModifier::kPreUpdate);
}

// Returns true once both queues are empty, and false while the graph-update thread has work or is
// still busy, so that the work item is called again in a later pass. A forced call waits for that
// thread first and then does the rest itself.
bool AstarPath::ProcessGraphUpdates(bool force)
{
    if (force)
        asyncUpdatesIdle->WaitOne();
    else if (!asyncUpdatesIdle->WaitOne(0))
        return false;
    if (asyncGraphUpdates->get_Count() != 0)
        ro2ded::Raise(ro2ded::New<System::Exception>(
            System::String::New("Graph updates were left for the graph-update thread although it is idle")));
    const bool threadAlive =
        DazazEngine::Application::get_isPlaying() && graphUpdateThread != nullptr && graphUpdateThread->get_IsAlive();
    while (mainGraphUpdates->get_Count() > 0)
    {
        GUOSingle* entry = mainGraphUpdates->Peek();
        const int32_t threading = entry->order == GUOSingle::kFloodFill
                                      ? UpdatableGraph::kSeparateThread
                                      : UpdatableGraph::Of(entry->graph)->CanUpdateAsync(entry->updateObject);
        if (threadAlive && !force)
        {
            if (threading == UpdatableGraph::kSeparateThreadWithMainInit)
            {
                // The initialisation must run here, on the calling thread, but not before the
                // entries ahead of it have been applied. So it waits for a pass that finds the
                // async queue empty, and the batch then ends with this entry.
                if (asyncGraphUpdates->get_Count() > 0)
                    break;
                // As on the main thread: one graph's failed initialisation is
                // logged and its update still goes ahead.
                try
                {
                    UpdatableGraph::Of(entry->graph)->UpdateAreaInit(entry->updateObject);
                }
                catch (const ro2ded::ManagedException& e)
                {
                    GameLog::LogError(
                        System::String::New(std::string("Error while initialising a graph update: ") + e.what()));
                }
                asyncGraphUpdates->Enqueue(mainGraphUpdates->Dequeue());
                break;
            }
            if (threading == UpdatableGraph::kSeparateThread)
            {
                asyncGraphUpdates->Enqueue(mainGraphUpdates->Dequeue());
                continue;
            }
        }
        if (asyncGraphUpdates->get_Count() > 0)
        {
            // Keeps the order between the two threads. If A and B can go to the graph-update
            // thread and C cannot, A and B are handed over and the loop stops; C runs in a later
            // pass, when that thread is idle again.
            if (!force)
                break;
            ro2ded::Raise(ro2ded::New<System::Exception>(
                System::String::New("A forced graph update pass found entries handed to the graph-update thread")));
        }
        mainGraphUpdates->Dequeue();
        if (entry->order == GUOSingle::kFloodFill)
        {
            FloodFill();
            continue;
        }
        UpdatableGraph* graph = UpdatableGraph::Of(entry->graph);
        if (threading == UpdatableGraph::kSeparateThreadWithMainInit)
        {
            try
            {
                graph->UpdateAreaInit(entry->updateObject);
            }
            catch (const ro2ded::ManagedException& e)
            {
                GameLog::LogError(
                    System::String::New(std::string("Error while initialising a graph update: ") + e.what()));
            }
        }
        try
        {
            graph->UpdateArea(entry->updateObject);
        }
        catch (const ro2ded::ManagedException& e)
        {
            GameLog::LogError(System::String::New(std::string("Error while updating a graph: ") + e.what()));
        }
    }
    if (mainGraphUpdates->get_Count() == 0 && asyncGraphUpdates->get_Count() == 0)
    {
        GraphModifier::TriggerEvent(GraphModifier::kPostUpdate);
        if (onGraphsUpdated != nullptr)
            onGraphsUpdated->Invoke(this);
        return true;
    }
    // Reset has to come before the wake-up. The other way round, the thread could finish and
    // signal idle first, the reset would then wipe out that signal, and later passes would wait
    // for work long since done.
    asyncUpdatesIdle->Reset();
    graphUpdateWake->Set();
    return false;
}

// Goes straight to QueueGraphUpdates, past the throttle, and forces the work item through. Unless
// that raises, the pending updates have been applied when this returns.
void AstarPath::FlushGraphUpdates()
{
    if (!get_IsAnyGraphUpdateQueued())
        return;
    QueueGraphUpdates();
    BlockUntilPathQueueBlocked();
    PerformBlockingActions(true, true);
}

// Body of the graph-update thread, with the manager as its argument. It sleeps until
// graphUpdateWake is set, empties the async queue, and gives the queue back by setting
// asyncUpdatesIdle. In between, the other side keeps its hands off that queue.
void AstarPath::ProcessGraphUpdatesAsync(System::Object* argument)
{
    auto* astar = ro2ded::As<AstarPath>(argument);
    if (astar == nullptr)
    {
        GameLog::LogError(System::String::New("The graph-update thread was not given a pathfinding manager"));
        return;
    }
    BlockingPathQueue* queue = astar->pathQueue;
    while (!queue->IsTerminating())
    {
        astar->graphUpdateWake->WaitOne();
        // Checked again because the wake-up may have come in order to end the thread. Entries left
        // over are dropped, and idle is still signalled so that a forced ProcessGraphUpdates is
        // not left waiting.
        if (queue->IsTerminating())
        {
            astar->asyncGraphUpdates->Clear();
            astar->asyncUpdatesIdle->Set();
            return;
        }
        while (astar->asyncGraphUpdates->get_Count() > 0)
        {
            GUOSingle* entry = astar->asyncGraphUpdates->Dequeue();
            try
            {
                if (entry->order == GUOSingle::kFloodFill)
                    astar->FloodFill();
                else if (entry->order == GUOSingle::kGraphUpdate)
                    UpdatableGraph::Of(entry->graph)->UpdateArea(entry->updateObject);
                else
                    ro2ded::RaiseNotSupportedException(("Graph update order " + std::to_string(entry->order)).c_str());
            }
            catch (const ro2ded::ManagedException& e)
            {
                // Caught for each entry, so one failing graph neither ends the thread nor keeps
                // the idle signal below from being given.
                GameLog::LogError(System::String::New(std::string("Error while updating graphs: ") + e.what()));
            }
        }
        astar->asyncUpdatesIdle->Set();
    }
}
} // namespace Pathfinding
