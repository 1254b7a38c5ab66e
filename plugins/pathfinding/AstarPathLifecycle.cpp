/*
 * Takes the pathfinding manager from construction to teardown. Awake stops the threads of an
 * earlier manager, builds the queue and search data, starts path threads or prepares a coroutine,
 * and then holds the searchers while the graphs load. OnDestroy goes the other way: hold the
 * searchers, run the held work, end the queue, join the threads, return finished paths, and only
 * then clear the graphs and class-wide state. The searchers use the queue, the search data and the
 * nodes, so these must exist before a thread starts and last until it is joined. Stored settings
 * are checked separately after deserialization.
 */
#include <string>

// Search records first: the graph header's delegates need them complete.
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/SearchContext.h"

#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Object.h"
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
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/GraphModifier.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/LandmarkHeuristic.h"
#include "plugins/pathfinding/LockedPathStack.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/RelevantGraphSurface.h"

namespace Pathfinding
{
AstarPath::AstarPath()
{
    // A queue without receivers, as a placeholder: Awake replaces it once the number of searchers
    // is known.
    pathQueue = ro2ded::New<BlockingPathQueue>(0);
    landmarkHeuristic = ro2ded::New<LandmarkHeuristic>();
    graphUpdateWake = ro2ded::New<System::Threading::AutoResetEvent>(false);
    // Starts signalled because no asynchronous update is running yet; the wake event above starts
    // unsignalled for the same reason.
    asyncUpdatesIdle = ro2ded::New<System::Threading::ManualResetEvent>(true);
    workItems = ro2ded::New<System::Collections::Generic::Queue<WorkItem*>>();
    mainGraphUpdates = ro2ded::New<System::Collections::Generic::Queue<GUOSingle*>>();
    asyncGraphUpdates = ro2ded::New<System::Collections::Generic::Queue<GUOSingle*>>();
    // These objects are made once and kept for later managers. Replacing the lock or the stack
    // here could split threads that already use it between two objects.
    if (returnedPaths == nullptr)
        returnedPaths = ro2ded::New<LockedPathStack>();
    if (safeCallbackLock == nullptr)
        safeCallbackLock = ro2ded::New<System::Object>();
    if (buildLabel == nullptr)
        buildLabel = System::String::New("Pathfinding 3.8.1");
}

namespace
{
// Shutdown steps that call game code (path callbacks, safe callbacks, work
// items): one that raises (its owner may be gone with the scene) is logged
// and the step is taken up again where it stopped, each raise having used
// up what raised, so that the threads are still stopped and joined and the
// class-wide state let go. Destroyed from inside a work item, the held
// work cannot run (it raises for re-entry every time): logged once.
template <typename Step> void RunToEndLoggingErrors(const AstarPath* astar, Step step)
{
    for (;;)
    {
        try
        {
            step();
            return;
        }
        catch (const ro2ded::ManagedException& e)
        {
            GameLog::LogException(e.GetException());
            if (astar->processingWorkItems)
                return;
        }
    }
}
} // namespace

void AstarPath::Awake()
{
    // Set before the callbacks and loading below, since static methods such as StartPath and Log
    // find the manager through it.
    active = this;
    System::ArrayOf<DazazEngine::Object*>* managers =
        DazazEngine::Object::FindObjectsOfType(System::Type::Of<AstarPath>());
    if (managers != nullptr && managers->get_Length() > 1)
        GameLog::LogError(
            System::String::New("More than one pathfinding manager is in the scene; only the one woken last is used"));
    set_useGUILayout(false);
    isEditorRun = DazazEngine::Application::get_isEditor();
    if (!DazazEngine::Application::get_isPlaying())
        return;
    if (onAwake != nullptr)
        onAwake->Invoke();
    GraphModifier::RegisterAllInScene();
    RelevantGraphSurface::FindAllGraphSurfaces();

    // The class-wide thread list is about to be replaced: the manager that
    // started those threads stops them first, else they would run on unseen.
    AstarPath* previous = pathThreads != nullptr && pathThreads->get_Length() > 0 && threadInfos != nullptr &&
                                  threadInfos->get_Length() > 0
                              ? threadInfos->Data()[0].astar
                              : nullptr;
    if (previous != nullptr && previous != this)
    {
        // The threads are joined first, so they cannot push another finished path after the stack
        // has been drained.
        previous->StopThreads();
        RunToEndLoggingErrors(previous, [previous] { previous->ReturnPaths(false); });
    }

    const int32_t n = CalculateThreadCount(threadCountSetting);
    // A setting below -2 asks for no sensible count: run without threads.
    const int32_t threadCount = n > 0 ? n : 0;
    pathThreads = System::ArrayOf<System::Object*>::New(threadCount);
    // At least one slot, because the coroutine needs search data too. A count of 3 gives 3 threads
    // with 3 contexts; a count of 0 gives no thread but 1 context, which the coroutine uses.
    threadInfos = System::ArrayOf<PathThreadInfo>::New(threadCount > 0 ? threadCount : 1);
    const int32_t contexts = threadInfos->get_Length();
    // The receiver count has to match the searchers, with the coroutine counting as one. The queue
    // must be in place before a thread starts, because each path thread reads the pointer once and
    // keeps it for its whole life.
    pathQueue = ro2ded::New<BlockingPathQueue>(contexts);
    for (int32_t i = 0; i < contexts; ++i)
        threadInfos->Data()[i] = PathThreadInfo(i, this, ro2ded::New<SearchContext>(i, contexts));

    // This only creates the routine. It takes its first path when StepCoroutine runs, from Update
    // or from a wait.
    pathCoroutine = threadCount > 0 ? nullptr : CalculatePaths(ro2ded::Box(threadInfos->Data()[0]));
    for (int32_t i = 0; i < threadCount; ++i)
    {
        auto* thread = ro2ded::New<System::Threading::Thread>(
            System::Threading::ParameterizedThreadStart::FromLambda(&AstarPath::CalculatePathsThreaded));
        thread->set_Name(System::String::New("Pathfinding " + std::to_string(i)));
        // A background thread does not keep the process alive.
        thread->set_IsBackground(true);
        pathThreads->Data()[i] = thread;
    }
    for (int32_t i = 0; i < threadCount; ++i)
    {
        if (pathLogMode == kLogVerbose)
            GameLog::Log(System::String::New("Starting path thread " + std::to_string(i)));
        // Boxing hands the thread its own copy of the slot, so it does not depend on the array,
        // which ClearClassState lets go.
        static_cast<System::Threading::Thread*>(pathThreads->Data()[i])->StartWith(ro2ded::Box(threadInfos->Data()[i]));
    }
    if (threadCount > 0)
    {
        graphUpdateThread = ro2ded::New<System::Threading::Thread>(
            System::Threading::ParameterizedThreadStart::FromLambda(&AstarPath::ProcessGraphUpdatesAsync));
        graphUpdateThread->set_Name(System::String::New("Graph updates"));
        graphUpdateThread->set_IsBackground(true);
        graphUpdateThread->set_Priority(System::Threading::kThreadPriorityLowest);
        graphUpdateThread->StartWith(this);
    }
    // Loading the stored graphs creates nodes, which write into every
    // thread's search data: the just-started threads are held first.
    BlockUntilPathQueueBlocked();
    Initialize();
    PerformBlockingActions(false, true);
    // Switched on only after the stored graphs are loaded; OnDestroy switches it off again before
    // the graphs go.
    landmarkHeuristic->enabled = true;
    // The scan is skipped only if loading from the cache is both asked for and possible: with
    // cacheAtStartup set but no cacheAsset, the graphs are still scanned.
    if (scanOnAwake && !(data->cacheAtStartup && data->cacheAsset != nullptr))
        Scan();
}

// The order matters: the references come first because they create missing graph data, and the
// graph array is read only after the data's own Awake, which may fill it. Empty slots are skipped.
void AstarPath::Initialize()
{
    SetUpReferences();
    data->FindGraphTypes();
    data->Awake();
    data->UpdateShortcuts();
    if (data->graphs != nullptr)
        for (int32_t i = 0; i < data->graphs->get_Length(); ++i)
            if (NavigationGraph* graph = data->graphs->Data()[i])
                graph->Awake();
}

// Creates only what is missing, so data and colours that are already present are kept. It can be
// called repeatedly.
void AstarPath::SetUpReferences()
{
    active = this;
    if (data == nullptr)
        data = ro2ded::New<GraphData>();
    if (colours == nullptr)
        colours = ro2ded::New<GraphDebugColors>();
    colours->MakeCurrent();
}

GraphFileVersion AstarPath::Version()
{
    return GraphSerializer::kVersion;
}

// Checks the conditions for scanning and loading. A wrong manager or missing graph data raises,
// while a missing graph array is replaced by an empty one.
void AstarPath::VerifyIntegrity()
{
    if (active != this)
        ro2ded::Raise(
            ro2ded::New<System::Exception>(System::String::New("This pathfinding manager is not the active one; graphs "
                                                               "are scanned and loaded only by the active manager")));
    if (data == nullptr)
        ro2ded::RaiseNullReferenceException("The pathfinding manager has no graph data");
    if (data->graphs == nullptr)
        data->graphs = System::ArrayOf<NavigationGraph*>::New(0);
    // Awake returns early outside play mode, so the queue and thread list may not exist yet.
    if (!DazazEngine::Application::get_isPlaying())
    {
        if (pathQueue == nullptr)
            pathQueue = ro2ded::New<BlockingPathQueue>(0);
        if (threadInfos == nullptr)
            threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
    }
    get_IsUsingMultithreading();
}

void AstarPath::OnDestroy()
{
    if (!DazazEngine::Application::get_isPlaying())
        return;
    const bool verbose = pathLogMode == kLogVerbose;
    if (verbose)
        GameLog::Log(System::String::New("Pathfinding manager: destroying"));
    // The class-wide state belongs to the active manager, so another one must not tear it down.
    // This also makes a second call harmless: ClearClassState leaves active null, and a destroy
    // that follows a quit ends here.
    if (active != this)
        return;
    BlockUntilPathQueueBlocked();
    landmarkHeuristic->enabled = false;
    BlockUntilPathQueueBlocked();
    // Work still held is run while the graphs exist and before the queue ends.
    RunToEndLoggingErrors(this, [this] { PerformBlockingActions(true, false); });
    pathQueue->TerminateReceivers();
    if (verbose)
        GameLog::Log(System::String::New("Pathfinding manager: path queue terminated"));
    // The threads have to be gone before the graphs are cleared, because a running search still
    // reads nodes.
    StopThreads();
    if (verbose)
        GameLog::Log(System::String::New("Pathfinding manager: returning the finished paths"));
    // With the threads joined, the stack holds their last results, and their owners still get
    // their callbacks.
    RunToEndLoggingErrors(this, [this] { ReturnPaths(false); });
    // The stack outlives this manager. Whatever is left, for instance when the step above gave up
    // inside a work item, must not reach the next one.
    returnedPaths->PopAll();
    if (verbose)
        GameLog::Log(System::String::New("Pathfinding manager: destroying the graphs"));
    if (data != nullptr)
        data->ClearGraphs();
    if (verbose)
        GameLog::Log(System::String::New("Pathfinding manager: clearing class state"));
    drawGizmosCallback = nullptr;
    pendingGraphUpdates = nullptr;
    floodStack = nullptr;
    ClearClassState();
}

// Ends the searchers and waits for them. A path thread waiting in Pop leaves through the queue's
// termination, and one in mid-search fails its path at the next slice. It must not be called from
// one of these threads, which would then wait for itself. Awake calls it on an earlier manager, so
// it ends the queue itself, although OnDestroy has already done so.
void AstarPath::StopThreads()
{
    pathQueue->TerminateReceivers();
    graphUpdateWake->Set();
    // No abort: every thread stops at its next pop or slice boundary, and
    // none may outlive the manager it points at.
    if (pathThreads != nullptr)
    {
        for (int32_t i = 0; i < pathThreads->get_Length(); ++i)
        {
            auto* thread = static_cast<System::Threading::Thread*>(pathThreads->Data()[i]);
            // The 50 ms limit only decides whether the delay is reported; the join after the
            // message has no limit.
            if (thread->JoinTimeout(50))
                continue;
            GameLog::LogError(System::String::New("Path thread " + std::to_string(i) +
                                                  " did not end within 50 ms; waiting for it to stop"));
            thread->Join();
        }
    }
    if (graphUpdateThread != nullptr)
    {
        // The event resets itself when it releases a waiter, so the first signal may have been
        // used up while the path threads were joined.
        graphUpdateWake->Set();
        graphUpdateThread->Join();
        // Lets a second call skip the join.
        graphUpdateThread = nullptr;
    }
}

// Drops the callbacks so that the next manager does not call into objects of a scene that is gone.
// The threads must be joined first, since searches read some of these callbacks without a lock.
void AstarPath::ClearClassState()
{
    active = nullptr;
    onAwake = nullptr;
    preScanCallback = nullptr;
    postScanCallback = nullptr;
    graphPreScanCallback = nullptr;
    graphPostScanCallback = nullptr;
    onPathPreSearch = nullptr;
    onPathPostSearch = nullptr;
    onLatePostScan = nullptr;
    onGraphsUpdated = nullptr;
    onPathIdWrap = nullptr;
    {
        // The safe callback is changed under its own lock, unlike the fields above.
        ro2ded::Lock hold(safeCallbackLock);
        safeCallback = nullptr;
    }
    // With both lists null, the next Awake finds no earlier manager to stop.
    pathThreads = nullptr;
    threadInfos = nullptr;
}

void AstarPath::OnApplicationQuit()
{
    if (pathLogMode == kLogVerbose)
        GameLog::Log(System::String::New("Pathfinding manager: application quits"));
    OnDestroy();
    // The threads were joined above; nothing is left to abort.
}

// Replaces stored settings that break their contract before they are used. A frameBudgetMs of -5,
// for example, becomes 1.
void AstarPath::OnAfterDeserializeImpl()
{
    ::Object* native = GetCachedNativePtr(this);
    const StoredValueSite site = native != nullptr ? StoredValueSite(*native) : StoredValueSite("", "AstarPath");
    // The fallbacks are the constructor's defaults.
    threadCountSetting =
        StoredValueCheck::Check(site, "threadCountSetting", threadCountSetting,
                                StoredValueContract::Between(kThreadsAutoAllCores, kMostStoredPathThreads), 0);
    frameBudgetMs =
        StoredValueCheck::Check(site, "frameBudgetMs", frameBudgetMs, StoredValueContract::AtLeast(0), 1.0f);
    maxNearestDistance = StoredValueCheck::Check(site, "maxNearestDistance", maxNearestDistance,
                                                 StoredValueContract::AtLeast(0), 100.0f);
    // Only finiteness is checked for this value and the others that use Finite: a negative number
    // passes, while NaN or infinity gives the fallback.
    minGraphUpdateInterval = StoredValueCheck::Finite(site, "minGraphUpdateInterval", minGraphUpdateInterval, 0.2f);
    preferEarlierGraphsLimit =
        StoredValueCheck::Finite(site, "preferEarlierGraphsLimit", preferEarlierGraphsLimit, 1.0f);
    defaultHeuristicScale = StoredValueCheck::Finite(site, "defaultHeuristicScale", defaultHeuristicScale, 1.0f);
    unwalkableCubeSize = StoredValueCheck::Finite(site, "unwalkableCubeSize", unwalkableCubeSize, 0.3f);
    debugRangeLow = StoredValueCheck::Finite(site, "debugRangeMin", debugRangeLow, 0.0f);
    debugRangeHigh = StoredValueCheck::Finite(site, "debugRangeMax", debugRangeHigh, 20000.0f);
    // The next seeded fill takes the number after it: beyond the last area
    // number it would be refused, and at the top of the range wrap to 0.
    lastAreaIndex = static_cast<uint32_t>(StoredValueCheck::Check(
        site, "lastAreaIndex", double(lastAreaIndex), StoredValueContract::Between(0, GraphNode::kMaxArea), 0.0));
}

void AstarPath::OnDisable()
{
    if (disableCallback != nullptr)
        disableCallback->Invoke();
}
} // namespace Pathfinding
