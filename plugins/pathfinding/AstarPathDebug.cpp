/*
 * Shows the state of pathfinding to a developer: the latest path result as on-screen text, and the
 * graphs, unwalkable nodes and landmark data as scene gizmos. The gizmo pass first settles which
 * manager may draw, then refreshes the value range, and only then lets the graphs draw, so the
 * range is up to date before they start. The range is gathered from the G, H or F values in the
 * search data of the debugged path. With a fixed range the stored bounds are left alone.
 */
#include <algorithm>
#include <cmath>
#include <limits>

// Search records first: the graph header's delegates need them complete.
#include "plugins/pathfinding/LandmarkHeuristic.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/SearchContext.h"

#include "managed/engine/GL.h"
#include "managed/engine/GUI.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/Path.h"

namespace Pathfinding
{
void AstarPath::OnGUI()
{
    if (pathLogMode != kLogOnScreen)
        return;
    // The pointer is read once, so the empty test and the label see the same string even if a path
    // thread stores a new one in between.
    System::String* text = __atomic_load_n(&onScreenPathText, __ATOMIC_ACQUIRE);
    if (System::String::IsNullOrEmpty(text))
        return;
    DazazEngine::GUI::Label(DazazEngine::Rect::RectConstruct(5.0f, 5.0f, 400.0f, 600.0f), text);
}

void AstarPath::OnDrawGizmos()
{
    if (scanning)
        return;
    // The first manager to draw fills an empty slot; another manager in the scene then draws
    // nothing.
    if (active == nullptr)
        active = this;
    else if (active != this)
        return;
    if (data == nullptr || data->graphs == nullptr)
        return;
    // Graphs are being changed: nothing is drawn meanwhile.
    if (pathQueue != nullptr && pathQueue->AllReceiversBlocked() && workItems->get_Count() > 0)
        return;
    if (drawGraphs && !fixedDebugRange)
        RecalculateDebugRange();
    for (NavigationGraph* graph : *data->graphs)
        if (graph != nullptr && graph->drawGizmos)
            graph->DrawGizmos(drawGraphs);
    if (drawGraphs && landmarkHeuristic != nullptr)
        landmarkHeuristic->DrawGizmos();
    if (drawUnwalkableNodes && drawGraphs)
    {
        DazazEngine::Gizmos::set_color(GraphDebugColors::UnwalkableNode);
        const DazazEngine::Vector3 size{unwalkableCubeSize, unwalkableCubeSize, unwalkableCubeSize};
        for (NavigationGraph* graph : *data->graphs)
            if (graph != nullptr && graph->drawGizmos)
                graph->ForEachNode(
                    [size](GraphNode* node)
                    {
                        if (!node->IsWalkable())
                            DazazEngine::Gizmos::DrawCube(Int3::ToVector3(node->position), size);
                    });
    }
    if (drawGizmosCallback != nullptr)
        drawGizmosCallback->Invoke();
}

void AstarPath::RecalculateDebugRange()
{
    // The bounds start inverted, so the first value sets both. A low bound that is still infinite
    // after the walk means that no node contributed.
    debugRangeLow = std::numeric_limits<float>::infinity();
    debugRangeHigh = -std::numeric_limits<float>::infinity();
    SearchContext* context = get_debugPathData();
    for (NavigationGraph* graph : *data->graphs)
    {
        if (graph == nullptr || !graph->drawGizmos)
            continue;
        graph->ForEachNode(
            [this, context](GraphNode* node)
            {
                // While the search tree is shown, nodes outside the debugged path's tree must not
                // stretch the range.
                if (drawSearchTree && context != nullptr && !NavigationGraph::InSearchTree(node, debugPath))
                    return;
                float value = 0.0f;
                if (context != nullptr)
                {
                    const PathNode& record = context->GetPathNode(node);
                    switch (debugMode)
                    {
                    case kDebugG:
                        value = static_cast<float>(record.G);
                        break;
                    case kDebugH:
                        value = static_cast<float>(record.H);
                        break;
                    case kDebugF:
                        value = static_cast<float>(record.G + record.H);
                        break;
                    case kDebugPenalty:
                        // Nodes carry no penalty.
                        value = 0.0f;
                        break;
                    default:
                        return;
                    }
                }
                else if (debugMode != kDebugPenalty)
                {
                    // Without search data only the penalty mode yields a value, the 0 set above.
                    return;
                }
                debugRangeLow = std::min(debugRangeLow, value);
                debugRangeHigh = std::max(debugRangeHigh, value);
            });
    }
    // No node counted, for example in G mode without search data: the range becomes 0 to 1.
    if (std::isinf(debugRangeLow))
    {
        debugRangeLow = 0.0f;
        debugRangeHigh = 1.0f;
    }
    // Keeps the bounds apart when the values hardly differ: if all counted nodes hold 500, the
    // range becomes 500 to 501.
    if (debugRangeHigh - debugRangeLow < 1.0f)
        debugRangeHigh += 1.0f;
}
} // namespace Pathfinding
