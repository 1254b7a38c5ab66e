/*
 * Rebuilds the graphs in one blocking call, from parking the path searches to the final release of
 * the path queue. The order matters: old nodes are disposed while searches are held, graphs are
 * then scanned slot by slot, and areas and landmarks are computed from the finished nodes. Hooks
 * and modifier events run between these phases, and work they queue is carried out by
 * PerformBlockingActions near the end. Progress runs from 0.05 to 0.95, with each graph's own
 * progress squeezed into its share of that range.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

// Search records first: the graph header's delegates need them complete.
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/SearchContext.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/GC.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphModifier.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/LandmarkHeuristic.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/RelevantGraphSurface.h"
#include "plugins/pathfinding/StopwatchProfile.h"

namespace astar_path_scan
{
using Pathfinding::ScanStatusCallback;

// Because t is clamped, a graph that reports progress above 1 still cannot push the result past b.
// For a = 0.1, b = 0.7 and t = 0.5 the result is 0.4.
float AstarPathScanLerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// A null status is the normal case for Scan, so the managed string and the boxed progress are
// created only when there is a callback to receive them.
void AstarPathScanReport(ScanStatusCallback* status, const std::string& text, float progress)
{
    if (status != nullptr)
        status->Invoke(ro2ded::Box(Pathfinding::ScanProgress(progress, System::String::New(text))));
}
} // namespace astar_path_scan

namespace Pathfinding
{
using astar_path_scan::AstarPathScanLerp;
using astar_path_scan::AstarPathScanReport;

void AstarPath::Scan()
{
    ScanWithStatus(nullptr);
}

// An error raised before the graphs are finished restores the flags and goes on to the caller.
// Errors from the queued work run straight after that, and from landmark selection, are only
// logged, so the remaining steps still take place.
void AstarPath::ScanWithStatus(ScanStatusCallback* status)
{
    if (data == nullptr || data->graphs == nullptr)
        return;
    // While this is set, AddWorkItem queues its item without blocking the path queue, which this
    // scan already holds. It has to be cleared on the failure path too, or later items would never
    // block the queue themselves.
    scanning = true;
    // Landmarks are off while nodes change; a failed scan leaves them as
    // they were.
    const bool landmarksEnabled = landmarkHeuristic->enabled;
    landmarkHeuristic->enabled = false;
    const auto started = std::chrono::steady_clock::now();
    try
    {
        VerifyIntegrity();
        BlockUntilPathQueueBlocked();
        ReturnPaths(false);
        // Called again so that the receivers are known to be parked after ReturnPaths, before the
        // graph data is touched. If they still are, the call comes straight back.
        BlockUntilPathQueueBlocked();
        if (!DazazEngine::Application::get_isPlaying())
        {
            GraphModifier::RegisterAllInScene();
            RelevantGraphSurface::FindAllGraphSurfaces();
        }
        RelevantGraphSurface::UpdateAllPositions();
        data->UpdateShortcuts();
        AstarPathScanReport(status, "Pre processing graphs", 0.05f);
        if (preScanCallback != nullptr)
            preScanCallback->Invoke(this);
        GraphModifier::TriggerEvent(GraphModifier::kPreScan);
        // Every old node index is freed before any graph is rebuilt.
        for (int32_t i = 0; i < data->graphs->get_Length(); ++i)
            if (NavigationGraph* graph = data->graphs->Data()[i])
                graph->ForEachNode([](GraphNode* node) { node->Dispose(); });
        const int32_t n = data->graphs->get_Length();
        for (int32_t i = 0; i < n; ++i)
        {
            NavigationGraph* graph = data->graphs->Data()[i];
            const std::string number = std::to_string(i + 1) + " of " + std::to_string(n);
            if (graph == nullptr)
            {
                // Empty slots still count in the numbering and the progress. For the second of two
                // slots the value is 0.05 + 0.65 * (1.5 / 3) = 0.375.
                AstarPathScanReport(status, "Skipping graph " + number + " (empty slot)",
                                    AstarPathScanLerp(0.05f, 0.7f, (i + 0.5f) / (n + 1)));
                continue;
            }
            // Each graph owns the band from minP to maxP. With two graphs the first gets 0.1 to
            // 0.385 and the second 0.4 to 0.685; the 0.95 leaves a small gap before the next band
            // begins.
            const float minP = AstarPathScanLerp(0.1f, 0.7f, static_cast<float>(i) / n);
            const float maxP = AstarPathScanLerp(0.1f, 0.7f, (i + 0.95f) / n);
            if (graphPreScanCallback != nullptr)
            {
                AstarPathScanReport(status, "Scanning graph " + number + " - pre scan", minP);
                graphPreScanCallback->Invoke(graph);
            }
            AstarPathScanReport(status, "Scanning graph " + number, minP);
            ScanStatusCallback* inner = nullptr;
            if (status != nullptr)
                inner = ScanStatusCallback::FromLambda(
                    [status, minP, maxP](System::Object* boxed)
                    {
                        // The graph reports 0 to 1 for itself, and this maps it into the band. In
                        // the band 0.1 to 0.385, a report of 0.5 is passed on as 0.2425, with the
                        // text unchanged.
                        ScanProgress progress = ro2ded::Unbox<ScanProgress>(boxed);
                        progress.progress = AstarPathScanLerp(minP, maxP, progress.progress);
                        status->Invoke(ro2ded::Box(progress));
                    });
            graph->ScanInternal(inner);
            const uint32_t index = static_cast<uint32_t>(i);
            // Nodes are stamped with their slot only after the scan has created them, and before
            // the post-scan hook can look at them.
            graph->ForEachNode([index](GraphNode* node) { node->SetGraphIndex(index); });
            if (graphPostScanCallback != nullptr)
            {
                AstarPathScanReport(status, "Scanning graph " + number + " - post scan", maxP);
                graphPostScanCallback->Invoke(graph);
            }
        }
        AstarPathScanReport(status, "Post processing graphs", 0.8f);
        if (postScanCallback != nullptr)
            postScanCallback->Invoke(this);
        GraphModifier::TriggerEvent(GraphModifier::kPostScan);
    }
    catch (const ro2ded::ManagedException&)
    {
        // A failed scan must not stop pathfinding for good. Work or safe
        // callbacks queued before it keep the receivers held: the next pass
        // runs them and releases them (released now, they would wait for
        // ever, and later items would no longer hold them).
        scanning = false;
        landmarkHeuristic->enabled = landmarksEnabled;
        bool callbacksPending = false;
        {
            ro2ded::Lock hold(safeCallbackLock);
            callbacksPending = safeCallback != nullptr;
        }
        if (!workItemsPending && !callbacksPending)
            pathQueue->Unblock();
        throw;
    }
    try
    {
        BlockUntilPathQueueBlocked();
        // Forced, so work queued by the hooks above has to finish now, yet the queue stays held
        // because areas and landmarks are still to be computed.
        PerformBlockingActions(true, false);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
    }
    scanning = false;
    AstarPathScanReport(status, "Computing areas", 0.9f);
    FloodFill();
    VerifyIntegrity();
    AstarPathScanReport(status, "Late post processing", 0.95f);
    if (onLatePostScan != nullptr)
        onLatePostScan->Invoke(this);
    GraphModifier::TriggerEvent(GraphModifier::kLatePostScan);
    landmarkHeuristic->enabled = true;
    try
    {
        landmarkHeuristic->SelectLandmarks();
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
    }
    // Second pass, for work added by the late post-scan hooks. This one may release the path
    // queue, which the first pass left blocked.
    PerformBlockingActions(true, true);
    // Taken before the garbage collection, whose time is therefore not part of the figure. A value
    // of 0.2504 is logged as 250 ms.
    lastScanSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
    System::GC::Collect();
    Log(System::String::New("Scanning - Process took " +
                            std::to_string(static_cast<int64_t>(std::lround(lastScanSeconds * 1000.0f))) +
                            " ms to complete"));
}
} // namespace Pathfinding
