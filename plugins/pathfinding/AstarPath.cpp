/*
 * Holds the pathfinding manager's bookkeeping and its nearest-node queries. The graph accessors
 * create data on first use, while the other readers test it for null and give an empty answer. A
 * node's index comes from GetNewNodeIndex, InitializeNode announces the node to each worker's
 * search context, and DestroyNode withdraws it and makes the index free again. Thread records are
 * static and so shared by the class, and null there is treated as none. The nearest-node search
 * asks the graphs in order and then checks the winner against the constraint.
 */
#include "plugins/pathfinding/AstarPath.h"

#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/NavigationGraph.h"

#include <algorithm>
#include <limits>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/SystemInfo.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
void OnVoidDelegate::DefineClass(ro2ded::ClassBuilder<OnVoidDelegate>& c)
{
    DefineDelegate(c, kPathfindingAssembly, kPathfindingNamespace, "OnVoidDelegate");
}

// Each record gets a lock object of its own, so locking one worker does not hold up another.
PathThreadInfo::PathThreadInfo(int32_t index, AstarPath* manager, SearchContext* context)
    : workerIndex(index), astar(manager), searchContext(context), threadLock(ro2ded::New<System::Object>())
{
}

void PathThreadInfo::DefineClass(ro2ded::ClassBuilder<PathThreadInfo>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PathThreadInfo")
        .Field("workerIndex", &PathThreadInfo::workerIndex)
        .Field("astar", &PathThreadInfo::astar)
        .Field("searchContext", &PathThreadInfo::searchContext)
        .Field("threadLock", &PathThreadInfo::threadLock)
        .Constructor<int32_t, AstarPath*, SearchContext*>();
}

// Creates data when absent, so even a plain read can change the manager. The array it returns is
// the stored one, and callers here still test it for null.
System::ArrayOf<NavigationGraph*>* AstarPath::get_graphs()
{
    if (data == nullptr)
        data = ro2ded::New<GraphData>();
    return data->graphs;
}

void AstarPath::set_graphs(System::ArrayOf<NavigationGraph*>* graphs)
{
    if (data == nullptr)
        data = ro2ded::New<GraphData>();
    data->graphs = graphs;
}

// Unlike get_graphs this creates nothing and answers null until data exists.
System::ArrayOf<System::Type*>* AstarPath::get_graphTypes()
{
    return data != nullptr ? data->graphTypes : nullptr;
}

// Null when no path is chosen for debugging; otherwise whatever context that path holds at the
// moment.
SearchContext* AstarPath::get_debugPathData()
{
    return debugPath != nullptr ? debugPath->searchContext : nullptr;
}

// True only with path threads. A manager with neither threads nor the
// coroutine (not woken yet, or destroyed) answers false rather than raising:
// a path's verbose result text asks this too.
bool AstarPath::get_IsUsingMultithreading()
{
    return pathThreads != nullptr && pathThreads->get_Length() > 0;
}

DazazEngine::Vector3 AstarPath::GetRandomNavmeshVertex()
{
    // Only the one graph in data's navmeshGraph is asked, not the whole graphs array.
    NavmeshGraph* graph = data != nullptr ? data->navmeshGraph : nullptr;
    // Without vertices no index is valid: the zero vector, as for no graph.
    if (graph == nullptr || graph->vertices == nullptr || graph->vertices->get_Length() == 0)
        return DazazEngine::Vector3{};
    return graph->RandomVertexPosition();
}

// Returns the stored array, so a caller that writes to it renames the manager's tags. An array of
// another length than 32 is replaced as a whole, and its names are lost.
System::ArrayOf<System::String*>* AstarPath::GetTagNames()
{
    if (tagNames != nullptr && tagNames->get_Length() == 32)
        return tagNames;
    tagNames = System::ArrayOf<System::String*>::New(32);
    for (int32_t i = 0; i < 32; ++i)
        tagNames->Data()[i] = System::String::New(std::to_string(i));
    // Replaces the "0" written by the loop; the other tags keep their numbers, "1" to "31".
    tagNames->Data()[0] = System::String::New("Basic Ground");
    return tagNames;
}

// Works without a running manager by searching the scene for one. When there is none, the answer
// is a single message, so a caller can tell it from real names by its length of 1 instead of 32.
System::ArrayOf<System::String*>* AstarPath::FindTagNames()
{
    if (active != nullptr)
        return active->GetTagNames();
    auto* found = ro2ded::As<AstarPath>(DazazEngine::Object::ObjectFindObjectOfType(System::Type::Of<AstarPath>()));
    if (found != nullptr)
    {
        // A manager found here becomes the active one, so the next call skips the search.
        active = found;
        return found->GetTagNames();
    }
    auto* none = System::ArrayOf<System::String*>::New(1);
    none->Data()[0] = System::String::New("There is no pathfinding manager in the scene");
    return none;
}

int32_t AstarPath::get_ThreadContextCount()
{
    return threadInfos != nullptr ? threadInfos->get_Length() : 0;
}

// Ids are 16 bits wide and 0 is not handed out. After 65535 the increment wraps to 0, and the next
// call notices this and starts again at 1.
uint16_t AstarPath::GetNextPathId()
{
    if (nextPathId == 0)
    {
        nextPathId = 1;
        GameLog::Log(System::String::New("Path ids wrapped around; numbering starts again at 1."));
        if (onPathIdWrap != nullptr)
        {
            OnVoidDelegate* callback = onPathIdWrap;
            // Cleared before the call, so each subscription fires once and a handler that
            // subscribes again while it runs is kept for the next wrap. An id requested inside the
            // handler is already a new one: it gets 1 and the outer call returns 2.
            onPathIdWrap = nullptr;
            callback->Invoke();
        }
    }
    return nextPathId++;
}

// Freed indices are used first, the latest one first: after 7 and then 9 are freed, the next nodes
// get 9 and 7, and only then does nextNodeIndex advance. This keeps the range of indices small
// while nodes come and go.
int32_t AstarPath::GetNewNodeIndex()
{
    if (freeNodeCount > 0)
        return freeNodeIndices->Data()[--freeNodeCount];
    return nextNodeIndex++;
}

void AstarPath::InitializeNode(GraphNode* node)
{
    // Every thread's search data is written: only while the path threads
    // are held. A queue without receivers has no thread that could search.
    if (pathQueue != nullptr && pathQueue->receiverCount > 0 && !pathQueue->AllReceiversBlocked())
        ro2ded::RaiseInvalidOperationException(
            "Nodes may only be created while the path threads are held (during a scan, a graph update or a work "
            "item)");
    // Lets the loop run zero times when no worker records exist yet.
    if (threadInfos == nullptr)
        threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
    for (PathThreadInfo& info : *threadInfos)
        info.searchContext->InitializeNode(node);
}

// Puts the node's index on the free stack and tells every worker's search context to drop the
// node. A null node raises.
void AstarPath::DestroyNode(GraphNode* node)
{
    // A node with index -1 has no index to give back; pushing -1 would later hand it to a new
    // node.
    if (ro2ded::NullCheck(node)->index == -1)
        return;
    // The stack grows only when full, from 16 to 32 to 64 and so on, and just the used entries are
    // copied.
    if (freeNodeIndices == nullptr || freeNodeCount == freeNodeIndices->get_Length())
    {
        const int32_t length = freeNodeIndices == nullptr ? 16 : freeNodeIndices->get_Length() * 2;
        auto* grown = System::ArrayOf<int32_t>::New(length);
        for (int32_t i = 0; i < freeNodeCount; ++i)
            grown->Data()[i] = freeNodeIndices->Data()[i];
        freeNodeIndices = grown;
    }
    // Stored before the search contexts are told of the node, so the stack gets the index the node
    // had on entry.
    freeNodeIndices->Data()[freeNodeCount++] = node->index;
    if (threadInfos == nullptr)
        threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
    for (PathThreadInfo& info : *threadInfos)
        info.searchContext->DestroyNode(node);
}

// A fixed setting within the limit is returned without asking the system anything. The two
// automatic settings, and any number over the limit, go on to CalculateThreadCountFor.
int32_t AstarPath::CalculateThreadCount(int32_t setting)
{
    if (setting != kThreadsAutoHalfCores && setting != kThreadsAutoAllCores && setting <= kMostStoredPathThreads)
        return setting;
    return CalculateThreadCountFor(setting, DazazEngine::SystemInfo::get_processorCount(),
                                   DazazEngine::SystemInfo::get_systemMemorySize());
}

// Turns a setting into a thread count from the machine figures it is given, so the result does not
// depend on the machine it runs on. The automatic results are bounded by the processors, the
// memory and kMostStoredPathThreads.
int32_t AstarPath::CalculateThreadCountFor(int32_t setting, int32_t processorCount, int32_t memoryMegabytes)
{
    // Each thread holds search data for every node: more than the limit is
    // asked for by mistake, and would start that many threads.
    if (setting > kMostStoredPathThreads)
    {
        GameLog::LogError(System::String::New("A path thread count of " + std::to_string(setting) +
                                              " is more than the " + std::to_string(kMostStoredPathThreads) +
                                              " threads pathfinding runs; " + std::to_string(kMostStoredPathThreads) +
                                              " are used"));
        return kMostStoredPathThreads;
    }
    // Tested here as well because this method can be called directly with a fixed setting.
    if (setting != kThreadsAutoHalfCores && setting != kThreadsAutoAllCores)
        return setting;
    // A processor count of 0 or less is read as 1, which gives no threads below.
    const int32_t cores = std::clamp(processorCount, 1, kMostStoredPathThreads);
    int32_t memory = memoryMegabytes;
    // An unreadable size is taken as 1024, which still allows threads but at most two of them.
    if (memory <= 0)
    {
        GameLog::LogError(System::String::New("The system memory size could not be read; assuming 1024 MB"));
        memory = 1024;
    }
    // One core or up to 512 MB gives 0, meaning no path threads at all.
    if (cores <= 1 || memory <= 512)
        return 0;
    if (setting == kThreadsAutoAllCores)
        return memory <= 1024 ? std::min(cores, 2) : cores;
    // At least 2 cores are left at this point. With 5 cores this gives 2, and with 16, if the
    // limit allows that many, it gives 8, which the last line cuts to 6. The cap of 6 applies to
    // this setting only, not to the one for all cores.
    int32_t n = std::max(1, cores / 2);
    if (memory <= 1024)
        n = std::min(n, 2);
    return std::min(n, 6);
}

// Finds the closest node over all graphs the constraint accepts, or returns an empty NNInfo. The
// last parameter, a node, is not used.
NNInfo AstarPath::GetNearestImpl(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode*)
{
    if (data == nullptr || data->graphs == nullptr)
        return NNInfo();
    if (constraint == nullptr)
        constraint = NearestNodeConstraint::None();
    NNInfo best;
    // Remembers which graph won, as the second attempt below goes back to it; -1 means that no
    // graph gave a node.
    int32_t bestGraph = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < data->graphs->get_Length(); ++i)
    {
        NavigationGraph* graph = data->graphs->Data()[i];
        if (graph == nullptr || !constraint->SuitableGraph(i, graph))
            continue;
        // The exhaustive setting pays for the thorough search in every graph. Otherwise the plain
        // search is used first, and its result may still fail the constraint.
        NNInfo found = exhaustiveNearestSearch ? graph->GetNearestForce(position, constraint)
                                               : graph->GetNearest(position, constraint, nullptr);
        if (found.node == nullptr)
            continue;
        // Graphs are ranked by the plain clampedPosition, even when the result also carries a
        // constrained node.
        const float distance = (found.clampedPosition - position).Vector3Length();
        // The first graph within the limit ends the search, whatever comes later. With a limit of
        // 1 and graphs at distances 3, 0.5 and 0.1, the second one wins although the third is
        // closer.
        if (preferEarlierGraphs && distance < preferEarlierGraphsLimit)
        {
            best = found;
            bestGraph = i;
            break;
        }
        // Strictly closer: ties keep the earlier graph.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = found;
            bestGraph = i;
        }
    }
    if (bestGraph == -1)
        return NNInfo();
    // From here on the node that met the constraint stands in for the plain one, together with its
    // position, so the checks below judge the right pair.
    if (best.constrainedNode != nullptr)
    {
        best.node = best.constrainedNode;
        best.clampedPosition = best.constClampedPosition;
    }
    // Second attempt, made only in the winning graph; the others are not asked again. If it finds
    // nothing, the unsuitable node stays in best and the next check rejects it.
    if (!exhaustiveNearestSearch && best.node != nullptr && !constraint->Suitable(best.node))
    {
        NNInfo forced = data->graphs->Data()[bestGraph]->GetNearestForce(position, constraint);
        if (forced.node != nullptr)
            best = forced;
    }
    if (best.node == nullptr || !constraint->Suitable(best.node))
        return NNInfo();
    // Both sides are squared, which saves a root. The distance is measured to the position finally
    // chosen, so a graph that won by its plain position can still fail here.
    if (constraint->limitDistance &&
        (best.clampedPosition - position).Vector3LengthSquared() > get_maxNearestDistanceSqr())
        return NNInfo();
    return best;
}

// Goes through every node of every graph and returns the one closest to the ray's line, or null
// when there is none. It applies no constraint, so unwalkable nodes count too.
GraphNode* AstarPath::GetNearestToRay(DazazEngine::Ray ray)
{
    if (data == nullptr || data->graphs == nullptr)
        return nullptr;
    const DazazEngine::Vector3 origin = ray.m_Origin, direction = ray.m_Direction;
    float minSq = std::numeric_limits<float>::infinity();
    GraphNode* nearest = nullptr;
    for (int32_t i = 0; i < data->graphs->get_Length(); ++i)
    {
        NavigationGraph* graph = data->graphs->Data()[i];
        if (graph == nullptr)
            continue;
        // The best distance carries over from graph to graph, so a later graph must beat the
        // earlier ones.
        graph->ForEachNode(
            [&](GraphNode* node)
            {
                const DazazEngine::Vector3 p = Int3::ToVector3(node->position);
                // The foot on the ray's whole line: points behind the origin count.
                const float t = DazazEngine::Vector3::Vector3Dot(p - origin, direction);
                // Correct for a direction of length 1. From origin (0, 0, 0) along x, a node at
                // (3, 4, 0) has t = 3 and the foot (3, 0, 0), a squared distance of 16.
                const DazazEngine::Vector3 q = origin + direction * t;
                const float dx = q.x - p.x, dz = q.z - p.z;
                // Cheap rejection: one axis alone already exceeds the best. With a best of 4, a
                // node 3 away in x gives 9 and is dropped. The first node passes because the best
                // starts at infinity.
                if (dx * dx > minSq || dz * dz > minSq)
                    return;
                const float s = (q - p).Vector3LengthSquared();
                // On a tie the node met first stays.
                if (s < minSq)
                {
                    minSq = s;
                    nearest = node;
                }
            });
    }
    return nearest;
}

// Some registered names differ from the members behind them, such as onPreScan for preScanCallback
// or nodeDebugMode for debugMode. Code that looks members up by name depends on the strings, so
// renaming a C++ member must leave its string as it is.
void AstarPath::DefineClass(ro2ded::ClassBuilder<AstarPath>& c)
{
    // Several methods share one registered name, for instance GetNearest and UpdateGraphs, and
    // differ in their parameters. The FloodFill overloads share their C++ name as well, so each
    // needs a cast to say which one is meant.
    c.Name(kPathfindingAssembly, "", "AstarPath")
        .Parent<DazazEngine::MonoBehaviour>()
        .Implements<DazazEngine::ISerializationCallbackReceiver>()
        .StaticField("buildCode", &AstarPath::buildCode, ro2ded::kFieldPublic | ro2ded::kFieldInitOnly)
        .StaticField("buildLabel", &AstarPath::buildLabel, ro2ded::kFieldPublic | ro2ded::kFieldInitOnly)
        .StaticField("buildFlag", &AstarPath::buildFlag, ro2ded::kFieldPublic | ro2ded::kFieldInitOnly)
        .StaticField("active", &AstarPath::active)
        .StaticField("isEditorRun", &AstarPath::isEditorRun)
        .StaticField("threadInfos", &AstarPath::threadInfos)
        .StaticField("onPathIdWrap", &AstarPath::onPathIdWrap)
        .StaticField("onPreScan", &AstarPath::preScanCallback)
        .StaticField("onPostScan", &AstarPath::postScanCallback)
        .StaticField("onGraphPreScan", &AstarPath::graphPreScanCallback)
        .StaticField("onGraphPostScan", &AstarPath::graphPostScanCallback)
        .Field("data", &AstarPath::data)
        .Field("colours", &AstarPath::colours)
        .Field("pathLogMode", &AstarPath::pathLogMode)
        .Field("maxNearestDistance", &AstarPath::maxNearestDistance)
        .Field("defaultHeuristic", &AstarPath::defaultHeuristic)
        .Field("defaultHeuristicScale", &AstarPath::defaultHeuristicScale)
        .Field("debugPath", &AstarPath::debugPath)
        .Field("drawSearchTreeOnly", &AstarPath::drawSearchTree)
        .Field("nodeDebugMode", &AstarPath::debugMode)
        .Field("debugRangeMin", &AstarPath::debugRangeLow)
        .Field("debugRangeMax", &AstarPath::debugRangeHigh)
        .Field("nextNodeIndex", &AstarPath::nextNodeIndex, ro2ded::kFieldPrivate)
        .Field("nextPathId", &AstarPath::nextPathId, ro2ded::kFieldPrivate)
        .Field("minAreaSize", &AstarPath::minAreaSize)
        .Field("lastAreaIndex", &AstarPath::lastAreaIndex)
        .Field("floodFillPending", &AstarPath::floodFillPending, ro2ded::kFieldPrivate)
        .Field("floodStack", &AstarPath::floodStack, ro2ded::kFieldPrivate)
        .Field("pathQueue", &AstarPath::pathQueue)
        .Field("landmarkHeuristic", &AstarPath::landmarkHeuristic)
        .Field("returnedPathsHead", &AstarPath::returnedPathsHead, ro2ded::kFieldPrivate)
        .StaticField("returnedPaths", &AstarPath::returnedPaths)
        .Constructor<>()
        .Method("get_maxNearestDistanceSqr", &AstarPath::get_maxNearestDistanceSqr)
        .Method("get_debugPathData", &AstarPath::get_debugPathData)
        .Method("get_IsUsingMultithreading", &AstarPath::get_IsUsingMultithreading)
        .Method("get_ThreadContextCount", &AstarPath::get_ThreadContextCount)
        .Method("GetNextPathId", &AstarPath::GetNextPathId)
        .Method("GetNewNodeIndex", &AstarPath::GetNewNodeIndex)
        .Method("InitializeNode", &AstarPath::InitializeNode)
        .Method("DestroyNode", &AstarPath::DestroyNode)
        .Field("exhaustiveNearestSearch", &AstarPath::exhaustiveNearestSearch)
        .Field("preferEarlierGraphs", &AstarPath::preferEarlierGraphs)
        .Field("preferEarlierGraphsLimit", &AstarPath::preferEarlierGraphsLimit)
        .Virtual("GetNearest", GetNearestSlot, &AstarPath::GetNearestImpl)
        .Method("GetNearest", &AstarPath::GetNearestPosition)
        .Method("GetNearest", &AstarPath::GetNearestConstrained)
        .Method("GetNearestToRay", &AstarPath::GetNearestToRay)
        .Method("CalculateThreadCount", &AstarPath::CalculateThreadCount)
        .Method("StartPath", &AstarPath::StartPath)
        .Method("ReturnPaths", &AstarPath::ReturnPaths)
        .Method("CalculatePathsThreaded", &AstarPath::CalculatePathsThreaded)
        .StaticField("onPathPreSearch", &AstarPath::onPathPreSearch)
        .StaticField("onPathPostSearch", &AstarPath::onPathPostSearch)
        .Field("frameBudgetMs", &AstarPath::frameBudgetMs)
        .Method("FloodFill", static_cast<void (AstarPath::*)()>(&AstarPath::FloodFill))
        .Method("FloodFill", static_cast<void (AstarPath::*)(GraphNode*)>(&AstarPath::FloodFill))
        .Method("FloodFill", static_cast<void (AstarPath::*)(GraphNode*, uint32_t)>(&AstarPath::FloodFill))
        .Method("QueueFloodFill", &AstarPath::QueueFloodFill)
        .Method("FloodFillIfQueued", &AstarPath::FloodFillIfQueued)
        .StaticField("onAwake", &AstarPath::onAwake)
        .StaticField("onGraphsUpdated", &AstarPath::onGraphsUpdated)
        .StaticField("onLatePostScan", &AstarPath::onLatePostScan)
        .StaticField("pathCoroutine", &AstarPath::pathCoroutine, ro2ded::kFieldPrivate)
        .StaticField("safeCallback", &AstarPath::safeCallback, ro2ded::kFieldPrivate)
        .StaticField("safeCallbackLock", &AstarPath::safeCallbackLock, ro2ded::kFieldPrivate)
        .StaticField("waitDepth", &AstarPath::waitDepth, ro2ded::kFieldPrivate)
        .Field("threadCountSetting", &AstarPath::threadCountSetting)
        .Field("scanOnAwake", &AstarPath::scanOnAwake)
        .Field("onScreenPathText", &AstarPath::onScreenPathText)
        .Field("disableCallback", &AstarPath::disableCallback)
        .Field("drawGizmosCallback", &AstarPath::drawGizmosCallback)
        .Field("throttleGraphUpdates", &AstarPath::throttleGraphUpdates)
        .Field("minGraphUpdateInterval", &AstarPath::minGraphUpdateInterval)
        .Field("lastScanSeconds", &AstarPath::lastScanSeconds)
        .Field("graphUpdateThread", &AstarPath::graphUpdateThread, ro2ded::kFieldPrivate)
        .Field("graphUpdateWake", &AstarPath::graphUpdateWake, ro2ded::kFieldPrivate)
        .Field("asyncUpdatesIdle", &AstarPath::asyncUpdatesIdle, ro2ded::kFieldPrivate)
        .Field("workItems", &AstarPath::workItems, ro2ded::kFieldPrivate)
        .Field("workItemsPending", &AstarPath::workItemsPending, ro2ded::kFieldPrivate)
        .Field("processingWorkItems", &AstarPath::processingWorkItems, ro2ded::kFieldPrivate)
        .Field("scanning", &AstarPath::scanning, ro2ded::kFieldPrivate)
        .Field("lastGraphUpdateTime", &AstarPath::lastGraphUpdateTime, ro2ded::kFieldPrivate)
        .Field("graphUpdateItemQueued", &AstarPath::graphUpdateItemQueued, ro2ded::kFieldPrivate)
        .Field("delayedUpdateRunning", &AstarPath::delayedUpdateRunning, ro2ded::kFieldPrivate)
        .Field("pendingGraphUpdates", &AstarPath::pendingGraphUpdates, ro2ded::kFieldPrivate)
        .Field("mainGraphUpdates", &AstarPath::mainGraphUpdates, ro2ded::kFieldPrivate)
        .Field("asyncGraphUpdates", &AstarPath::asyncGraphUpdates, ro2ded::kFieldPrivate)
        .Method("Awake", &AstarPath::Awake)
        .Method("Update", &AstarPath::Update)
        .Method("OnDestroy", &AstarPath::OnDestroy)
        .Method("OnApplicationQuit", &AstarPath::OnApplicationQuit)
        .Method("OnDisable", &AstarPath::OnDisable)
        .Method("OnDrawGizmos", &AstarPath::OnDrawGizmos)
        .Method("OnGUI", &AstarPath::OnGUI)
        .Field("drawGraphs", &AstarPath::drawGraphs)
        .Field("drawUnwalkableNodes", &AstarPath::drawUnwalkableNodes)
        .Field("unwalkableCubeSize", &AstarPath::unwalkableCubeSize)
        .Field("fixedDebugRange", &AstarPath::fixedDebugRange)
        .Field("spareFlag", &AstarPath::spareFlag)
        .Method("get_graphs", &AstarPath::get_graphs)
        .Method("set_graphs", &AstarPath::set_graphs)
        .Method("get_graphTypes", &AstarPath::get_graphTypes)
        .Method("Initialize", &AstarPath::Initialize)
        .Method("SetUpReferences", &AstarPath::SetUpReferences)
        .Method("VerifyIntegrity", &AstarPath::VerifyIntegrity)
        .Method("get_IsScanning", &AstarPath::get_IsScanning)
        .Method("set_IsScanning", &AstarPath::set_IsScanning)
        .Method("WaitForPath", &AstarPath::WaitForPath)
        .Method("CalculatePaths", &AstarPath::CalculatePaths)
        .Method("LogPathResult", &AstarPath::LogPathResult)
        .Method("AddWorkItem", &AstarPath::AddWorkItem)
        .Method("BlockUntilPathQueueBlocked", &AstarPath::BlockUntilPathQueueBlocked)
        .Method("BlockPathQueue", &AstarPath::BlockPathQueue)
        .Method("PerformBlockingActions", &AstarPath::PerformBlockingActions)
        .Method("ProcessWorkItems", &AstarPath::ProcessWorkItems)
        .Method("FlushWorkItems", &AstarPath::FlushWorkItems)
        .Method("FlushThreadSafeCallbacks", &AstarPath::FlushThreadSafeCallbacks)
        .Method("RegisterSafeUpdate", &AstarPath::RegisterSafeUpdate)
        .Method("RegisterSafeUpdate", &AstarPath::RegisterSafeUpdateThreadSafe)
        .Method("GetTagNames", &AstarPath::GetTagNames)
        .Method("GetRandomNavmeshVertex", &AstarPath::GetRandomNavmeshVertex)
        .Method("FindTagNames", &AstarPath::FindTagNames)
        .Field("tagNames", &AstarPath::tagNames, ro2ded::kFieldPrivate)
        .Method("UpdateGraphs", &AstarPath::UpdateGraphsDelayed)
        .Method("UpdateGraphs", &AstarPath::UpdateGraphsBoundsDelayed)
        .Method("get_IsAnyGraphUpdateQueued", &AstarPath::get_IsAnyGraphUpdateQueued)
        .Method("UpdateGraphs", &AstarPath::UpdateGraphs)
        .Method("UpdateGraphs", &AstarPath::UpdateGraphsBounds)
        .Method("QueueGraphUpdates", &AstarPath::QueueGraphUpdates)
        .Method("QueueGraphUpdatesInternal", &AstarPath::QueueGraphUpdatesInternal)
        .Method("ProcessGraphUpdates", &AstarPath::ProcessGraphUpdates)
        .Method("FlushGraphUpdates", &AstarPath::FlushGraphUpdates)
        .Method("ProcessGraphUpdatesAsync", &AstarPath::ProcessGraphUpdatesAsync)
        .Method("Scan", &AstarPath::Scan)
        .Method("Scan", &AstarPath::ScanWithStatus)
        .Method("Log", &AstarPath::Log)
        .Method("LogError", &AstarPath::LogError)
        .Override(DazazEngine::ISerializationCallbackReceiver::OnBeforeSerializeSlot, &AstarPath::OnBeforeSerializeImpl)
        .Override(DazazEngine::ISerializationCallbackReceiver::OnAfterDeserializeSlot,
                  &AstarPath::OnAfterDeserializeImpl);
}

// Registered through DefineDelegate like OnVoidDelegate, so no members are listed by hand.
void OnScanDelegate::DefineClass(ro2ded::ClassBuilder<OnScanDelegate>& c)
{
    DefineDelegate(c, kPathfindingAssembly, kPathfindingNamespace, "OnScanDelegate");
}
} // namespace Pathfinding
