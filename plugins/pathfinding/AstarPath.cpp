#include "plugins/pathfinding/AstarPath.h"

#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/NavigationGraph.h"

#include <limits>

#include "game/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
void OnVoidDelegate::DefineClass(ro2ded::ClassBuilder<OnVoidDelegate>& c)
{
    DefineDelegate(c, kPathfindingAssembly, kPathfindingNamespace, "OnVoidDelegate");
}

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

SearchContext* AstarPath::get_debugPathData()
{
    return debugPath != nullptr ? debugPath->searchContext : nullptr;
}

bool AstarPath::get_IsUsingMultithreading()
{
    return pathThreads != nullptr && pathThreads->get_Length() > 0;
}

int32_t AstarPath::get_ThreadContextCount()
{
    return threadInfos != nullptr ? threadInfos->get_Length() : 0;
}

uint16_t AstarPath::GetNextPathId()
{
    if (nextPathId == 0)
    {
        nextPathId = 1;
        GameLog::Log(System::String::New("Path ids wrapped around; numbering starts again at 1."));
        if (onPathIdWrap != nullptr)
        {
            OnVoidDelegate* callback = onPathIdWrap;
            onPathIdWrap = nullptr;
            callback->Invoke();
        }
    }
    return nextPathId++;
}

int32_t AstarPath::GetNewNodeIndex()
{
    if (freeNodeCount > 0)
        return freeNodeIndices->Data()[--freeNodeCount];
    return nextNodeIndex++;
}

void AstarPath::InitializeNode(GraphNode* node)
{
    if (threadInfos == nullptr)
        threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
    for (PathThreadInfo& info : *threadInfos)
        info.searchContext->InitializeNode(node);
}

void AstarPath::DestroyNode(GraphNode* node)
{
    if (ro2ded::NullCheck(node)->index == -1)
        return;
    if (freeNodeIndices == nullptr || freeNodeCount == freeNodeIndices->get_Length())
    {
        const int32_t length = freeNodeIndices == nullptr ? 16 : freeNodeIndices->get_Length() * 2;
        auto* grown = System::ArrayOf<int32_t>::New(length);
        for (int32_t i = 0; i < freeNodeCount; ++i)
            grown->Data()[i] = freeNodeIndices->Data()[i];
        freeNodeIndices = grown;
    }
    freeNodeIndices->Data()[freeNodeCount++] = node->index;
    if (threadInfos == nullptr)
        threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
    for (PathThreadInfo& info : *threadInfos)
        info.searchContext->DestroyNode(node);
}

NNInfo AstarPath::GetNearestImpl(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode* hint)
{
    NNInfo best;
    if (data == nullptr || data->graphs == nullptr)
        return best;
    if (constraint == nullptr)
        constraint = NearestNodeConstraint::None();
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < data->graphs->get_Length(); ++i)
    {
        NavigationGraph* graph = data->graphs->Data()[i];
        if (graph == nullptr || !constraint->SuitableGraph(i, graph))
            continue;
        NNInfo found = graph->GetNearest(position, constraint, hint);
        if (found.constrainedNode == nullptr)
            continue;
        const DazazEngine::Vector3 p = found.constClampedPosition;
        const float dx = p.x - position.x, dy = p.y - position.y, dz = p.z - position.z;
        const float distance = (dx * dx + dy * dy) + dz * dz;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = found;
        }
    }
    // The admitted node is the answer.
    if (best.constrainedNode != nullptr)
    {
        best.node = best.constrainedNode;
        best.clampedPosition = best.constClampedPosition;
    }
    return best;
}

void AstarPath::DefineClass(ro2ded::ClassBuilder<AstarPath>& c)
{
    c.Name(kPathfindingAssembly, "", "AstarPath")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("active", &AstarPath::active)
        .StaticField("isEditorRun", &AstarPath::isEditorRun)
        .StaticField("threadInfos", &AstarPath::threadInfos)
        .StaticField("onPathIdWrap", &AstarPath::onPathIdWrap)
        .StaticField("OnPreScan", &AstarPath::preScanCallback)
        .StaticField("OnPostScan", &AstarPath::postScanCallback)
        .StaticField("OnGraphPreScan", &AstarPath::graphPreScanCallback)
        .StaticField("OnGraphPostScan", &AstarPath::graphPostScanCallback)
        .Field("data", &AstarPath::data)
        .Field("pathLogMode", &AstarPath::pathLogMode)
        .Field("maxNearestDistance", &AstarPath::maxNearestDistance)
        .Field("defaultHeuristic", &AstarPath::defaultHeuristic)
        .Field("defaultHeuristicScale", &AstarPath::defaultHeuristicScale)
        .Field("debugPath", &AstarPath::debugPath)
        .Field("showSearchTree", &AstarPath::drawSearchTree)
        .Field("debugMode", &AstarPath::debugMode)
        .Field("debugRangeLow", &AstarPath::debugRangeLow)
        .Field("debugRangeHigh", &AstarPath::debugRangeHigh)
        .Field("nextNodeIndex", &AstarPath::nextNodeIndex, ro2ded::kFieldPrivate)
        .Field("nextPathId", &AstarPath::nextPathId, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_maxNearestDistanceSqr", &AstarPath::get_maxNearestDistanceSqr)
        .Method("get_debugPathData", &AstarPath::get_debugPathData)
        .Method("get_IsUsingMultithreading", &AstarPath::get_IsUsingMultithreading)
        .Method("get_ThreadContextCount", &AstarPath::get_ThreadContextCount)
        .Method("GetNextPathId", &AstarPath::GetNextPathId)
        .Method("GetNewNodeIndex", &AstarPath::GetNewNodeIndex)
        .Method("InitializeNode", &AstarPath::InitializeNode)
        .Method("DestroyNode", &AstarPath::DestroyNode)
        .Virtual("GetNearest", GetNearestSlot, &AstarPath::GetNearestImpl);
}

void OnScanDelegate::DefineClass(ro2ded::ClassBuilder<OnScanDelegate>& c)
{
    DefineDelegate(c, kPathfindingAssembly, kPathfindingNamespace, "OnScanDelegate");
}
} // namespace Pathfinding
