/*
 * Turns the visible renderers of a cull into render nodes, on jobs where possible and on the main
 * thread for the rest. PrepareRenderNodesMultiThreaded sizes the queue, gives each job a range of
 * the concatenated visible lists and schedules the work; PrepareJob writes nodes from the start of
 * its own range and CombineJobs closes the gaps. FinishPrepareRenderNodes waits, flattens the
 * renderers the jobs skipped, appends projector nodes and frees the shared data. A non-null result
 * of the start call must therefore go to the finish exactly once, and the queue must not be
 * resized in between.
 */
#include "Runtime/Camera/PrepareRenderNodes.h"

#include <new>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"

// Everything one preparation's jobs share; allocated for the preparation and
// freed by its finish.
struct PrepareRenderNodesJobData
{
    // Borrowed: the queue has to outlive the preparation, since both the combine step and the
    // finish write to it.
    RenderNodeQueue* queue;
    int startNodeCount;
    RenderNodeVisibleLists lists;
    // List i covers positions [listStart[i], listStart[i + 1]) of the
    // concatenated lists.
    int listStart[kCullingListCount + 1];
    void* extra;
    int jobCount;
    // Filled before scheduling and used by one job each; the finish reuses them for the skipped
    // renderers.
    PrepareRenderNodesContext contexts[kMaxJobRanges];
    JobRange ranges[kMaxJobRanges];
    // How many nodes each range wrote; the combine step fills the holes.
    int written[kMaxJobRanges];
    JobFence fence;
    int flags;
    void* perTypeData[kRendererTypeCount];
    // The per-frame lighting values the flatten routines read; filled once
    // lightmap and render settings feed them.
    float lighting[16];
    // One array per range, so that jobs can record skipped renderers without a lock.
    dynamic_array<std::pair<int, int>> skipped[kMaxJobRanges];
    RenderNodeScratch* scratch[kMaxJobRanges];
};

namespace PrepareRenderNodes_cpp
{
struct TypeCallbacks
{
    PrepareRenderNodesFlatten mainThreadFlatten;
    PrepareRenderNodesFlatten jobFlatten;
    PrepareRenderNodesPrepare prepare;
    PrepareRenderNodesCleanup cleanup;
};

// Read when a preparation starts, inside its jobs and again at its finish, without a lock.
// Changing an entry in between could pair a prepare callback with the wrong cleanup, or with none.
TypeCallbacks gCallbacks[kRendererTypeCount] = {};
RenderNodeProjectors gProjectors;

constexpr int kMinimumRenderersPerJob = 128;

// An entry without a renderer counts as type 0, so it can sit inside a run of type 0 and the
// routines must expect it. The result indexes the callback tables unchecked and has to stay below
// kRendererTypeCount.
int RendererTypeAt(const PrepareRenderNodesContext& context)
{
    const BaseRenderer* renderer = context.GetRenderer();
    return renderer != nullptr ? renderer->GetRendererType() : 0;
}

// Jobs cannot call into renderers: everything of a type without its own
// routines goes to the main thread.
void DefaultJobFlatten(PrepareRenderNodesContext& context)
{
    const int type = RendererTypeAt(context);
    // The body runs before the test because FlattenRuns calls only with position below end.
    // Passed-over and empty entries advance the position without being recorded.
    do
    {
        const SceneNode& node = context.GetSceneNode();
        if ((node.cullingWord & SceneNode::kPassOver) == 0 && node.renderer != nullptr)
            context.AddSkippedIndex();
        ++context.position;
    } while (context.position < context.end && RendererTypeAt(context) == type);
}

void DefaultMainThreadFlatten(PrepareRenderNodesContext& context)
{
    const int type = RendererTypeAt(context);
    RenderNodeQueue& queue = *context.jobData->queue;
    do
    {
        if (BaseRenderer* renderer = context.GetRenderer())
        {
            const BaseRenderer::FlattenRequest request{renderer, GetContextLODFade(context), context.nodeIndex,
                                                       context.scratch};
            // The renderer answers the index of the node it wrote, or -1 for none. Called with
            // node index 40, an answer of 40 moves the next write to 41, while -1 leaves slot 40
            // for the next renderer.
            const int result = renderer->AddAsRenderNode(queue, request);
            if (result != -1)
                context.nodeIndex = result + 1;
        }
        ++context.position;
    } while (context.position < context.end && RendererTypeAt(context) == type);
}

// Runs the table entry for each run in [context.position, context.end).
void FlattenRuns(PrepareRenderNodesContext& context, const PrepareRenderNodesFlatten* table,
                 PrepareRenderNodesFlatten fallback)
{
    while (context.position < context.end)
    {
        const int before = context.position;
        table[RendererTypeAt(context)](context);
        // A routine that does not advance hands its renderer over rather
        // than spinning.
        if (context.position == before)
        {
            const int end = context.end;
            // Narrows the run to this one entry, so that the fallback does not also take the
            // following renderers of the same type; the real end comes back afterwards. A type 0
            // routine that stops at an entry without a renderer ends up here.
            context.end = before + 1;
            fallback(context);
            context.end = end;
        }
    }
}

void SetContextList(PrepareRenderNodesContext& context, const RenderNodeVisibleLists& lists, int list)
{
    context.listIndex = list;
    context.visibleIndices = lists.lists[list].visibleIndices;
    context.sceneNodes = lists.lists[list].nodes;
}

void PrepareJob(void* userData, unsigned index)
{
    PrepareRenderNodesJobData& data = *static_cast<PrepareRenderNodesJobData*>(userData);
    PrepareRenderNodesFlatten table[kRendererTypeCount];
    // A job routine is used only if the type also has a main-thread routine; otherwise the whole
    // type is handed over through the skipped list.
    for (int t = 0; t < kRendererTypeCount; ++t)
        table[t] = gCallbacks[t].mainThreadFlatten != nullptr && gCallbacks[t].jobFlatten != nullptr
                       ? gCallbacks[t].jobFlatten
                       : &DefaultJobFlatten;
    PrepareRenderNodesContext& context = data.contexts[index];
    const int rangeStart = int(data.ranges[index].start);
    const int rangeEnd = rangeStart + int(data.ranges[index].count);
    for (int list = 0; list < kCullingListCount; ++list)
    {
        // Clips the job's range to this list, then makes it relative to the list. With list starts
        // 0, 100 and 300, a range of [50, 200) covers positions 50 to 99 of list 0 and 0 to 99 of
        // list 1.
        const int first = std::max(rangeStart, data.listStart[list]);
        const int last = std::min(rangeEnd, data.listStart[list + 1]);
        if (first >= last)
            continue;
        SetContextList(context, data.lists, list);
        context.position = first - data.listStart[list];
        context.end = last - data.listStart[list];
        FlattenRuns(context, table, &DefaultJobFlatten);
    }
    // The node index started at rangeStart and moves on across all lists, so the difference is the
    // number of nodes in this range.
    data.written[index] = context.nodeIndex - rangeStart;
}

// Resets the source slot so that the pointers a node carries, customProperties among them, stay in
// one slot only.
void MoveNode(RenderNode* nodes, int from, int to)
{
    nodes[to] = nodes[from];
    nodes[from] = RenderNode();
}

// Each range wrote from its start; pull nodes from the back of the last
// ranges into the holes so that the nodes are contiguous from 0.
void CombineJobs(void* userData)
{
    PrepareRenderNodesJobData& data = *static_cast<PrepareRenderNodesJobData*>(userData);
    RenderNode* nodes = data.queue->nodes;
    int last = data.jobCount - 1;
    // Take two ranges of 128 that wrote 100 and 50 nodes. Nodes 177 down to 150 move into slots
    // 100 to 127, which leaves 128 and 22 written and 150 nodes in a row. Moving from the back
    // means that node order does not follow the order of the visible lists.
    for (int r = 0; r < data.jobCount && r < last + 1; ++r)
    {
        const int rangeStart = int(data.ranges[r].start);
        const int rangeEnd = rangeStart + int(data.ranges[r].count);
        while (rangeStart + data.written[r] < rangeEnd)
        {
            // Ranges that are empty or already drained have nothing to give. Once last reaches r,
            // the remaining hole lies behind the final node and can stay.
            while (last > r && data.written[last] == 0)
                --last;
            if (last <= r)
                break;
            const int from = int(data.ranges[last].start) + data.written[last] - 1;
            MoveNode(nodes, from, rangeStart + data.written[r]);
            --data.written[last];
            ++data.written[r];
        }
    }
    // Every range before the last non-empty one is full by now, so the end of that range is the
    // node count; it stays 0 when the jobs wrote nothing.
    int end = 0;
    for (int r = 0; r < data.jobCount; ++r)
        if (data.written[r] > 0)
            end = int(data.ranges[r].start) + data.written[r];
    data.queue->rendererNodeCount = end;
}

bool HasEveryScratch(const PrepareRenderNodesJobData& data)
{
    for (int r = 0; r < data.jobCount; ++r)
        if (data.scratch[r] == nullptr)
            return false;
    return true;
}

// The nodes a preparation fills: the visible renderers, then the projectors.
int CountNodes(int renderers, int flags)
{
    if ((flags & kPrepareAppendProjectorNodes) != 0 && gProjectors.count != nullptr)
        return renderers + gProjectors.count();
    return renderers;
}

// Call only when no job can still use the data. The block came from placement new, so the
// destructor is run by hand before the memory is freed, and the scratch objects go first because
// their pointers live in the block.
void DestroyJobData(PrepareRenderNodesJobData* data)
{
    for (int r = 0; r < data->jobCount; ++r)
        DeleteWithLabel(data->scratch[r], kMemTempJobAlloc);
    data->~PrepareRenderNodesJobData();
    FreeWithLabel(data, kMemTempJobAlloc);
}
} // namespace PrepareRenderNodes_cpp

void PrepareRenderNodesContext::AddSkippedIndex()
{
    // Stores the place in the visible lists rather than a node index, because the slot is reused
    // by the next renderer and the finish assigns a new one.
    skipped->push_back(std::make_pair(listIndex, position));
}

BaseRenderer* GetPrepareRenderer(const PrepareRenderNodesContext& context, int rendererType, bool& stop)
{
    const SceneNode& entry = context.GetSceneNode();
    BaseRenderer* base = entry.renderer;
    // An entry without a renderer also sets stop. When null comes back without stop, the caller
    // still has to advance the position itself.
    stop = base == nullptr || base->GetRendererType() != rendererType;
    if (stop || (entry.flags & SceneNode::kPendingRemoval) != 0 || (entry.cullingWord & SceneNode::kPassOver) != 0)
        return nullptr;
    return base;
}

bool FlattenPreparedNode(PrepareRenderNodesContext& context, BaseRenderer& renderer, RenderNode& node, bool job)
{
    renderer.FlattenTransformData(node, GetContextLODFade(context));
    if ((context.flags & kPrepareFlattenLighting) != 0)
        renderer.FlattenLightingData(node);
    const bool flattened = job ? renderer.FlattenMaterialsNoLoad(*context.scratch, node)
                               : renderer.FlattenMaterials(*context.scratch, node);
    if (flattened)
        return true;
    // Drops the property sheet reference and clears the pointer, because the slot may be filled
    // again by another renderer while this one is flattened anew later.
    ThreadSharedObject::Release(const_cast<ShaderPropertySheet*>(node.customProperties));
    node.customProperties = nullptr;
    context.AddSkippedIndex();
    return false;
}

float GetContextLODFade(const PrepareRenderNodesContext& context)
{
    // A context used outside a preparation has no LOD data to consult.
    if (context.jobData == nullptr)
        return 0.0f;
    const RenderNodeVisibleLists& lists = context.jobData->lists;
    return GetSceneNodeLODFade(context.GetSceneNode(), lists.lodData, lists.lodDataCount);
}

// Copies pointers, not arrays: the cull's input and output must stay alive until the preparation
// that uses these lists has finished.
RenderNodeVisibleLists MakeVisibleLists(const SceneCullingInput& input, const SceneCullingOutput& output)
{
    RenderNodeVisibleLists lists;
    for (int i = 0; i < kCullingListCount; ++i)
        lists.lists[i] = RenderNodeVisibleList{output.visible[i], output.visibleCount[i], input.lists[i].nodes,
                                               input.lists[i].bounds};
    lists.lodData = input.lodData;
    lists.lodDataCount = input.lodDataCount;
    return lists;
}

void RegisterPrepareRenderNodesCallbacks(int rendererType, PrepareRenderNodesFlatten mainThreadFlatten,
                                         PrepareRenderNodesFlatten jobFlatten, PrepareRenderNodesPrepare prepare,
                                         PrepareRenderNodesCleanup cleanup)
{
    // The type is an index into a fixed table, so one out of range is ignored. A second
    // registration replaces the first.
    if (rendererType < 0 || rendererType >= kRendererTypeCount)
        return;
    PrepareRenderNodes_cpp::gCallbacks[rendererType] = {mainThreadFlatten, jobFlatten, prepare, cleanup};
}

void UnregisterPrepareRenderNodesCallbacks(int rendererType)
{
    // Null entries bring the type back to the default routines.
    RegisterPrepareRenderNodesCallbacks(rendererType, nullptr, nullptr, nullptr, nullptr);
}

void SetRenderNodeProjectors(const RenderNodeProjectors& projectors)
{
    PrepareRenderNodes_cpp::gProjectors = projectors;
}

namespace PrepareRenderNodes_cpp
{
// Only stored here and handed out by the getters below; null means that nothing is installed.
RenderNodeAnchorProbeLookup gAnchorProbeLookup = nullptr;
RenderNodeProxyVolumeLookup gProxyVolumeLookup = nullptr;
RenderNodeLightProbeLocator gLightProbeLocator = nullptr;
} // namespace PrepareRenderNodes_cpp

void SetRenderNodeAnchorProbeLookup(RenderNodeAnchorProbeLookup lookup)
{
    PrepareRenderNodes_cpp::gAnchorProbeLookup = lookup;
}

RenderNodeAnchorProbeLookup GetRenderNodeAnchorProbeLookup()
{
    return PrepareRenderNodes_cpp::gAnchorProbeLookup;
}

void SetRenderNodeProxyVolumeLookup(RenderNodeProxyVolumeLookup lookup)
{
    PrepareRenderNodes_cpp::gProxyVolumeLookup = lookup;
}

RenderNodeProxyVolumeLookup GetRenderNodeProxyVolumeLookup()
{
    return PrepareRenderNodes_cpp::gProxyVolumeLookup;
}

void SetRenderNodeLightProbeLocator(RenderNodeLightProbeLocator locator)
{
    PrepareRenderNodes_cpp::gLightProbeLocator = locator;
}

RenderNodeLightProbeLocator GetRenderNodeLightProbeLocator()
{
    return PrepareRenderNodes_cpp::gLightProbeLocator;
}

PrepareRenderNodesJobData* PrepareRenderNodesMultiThreaded(RenderNodeQueue& queue, const RenderNodeVisibleLists& lists,
                                                           void* extra, int flags, const JobFence* dependency)
{
    using namespace PrepareRenderNodes_cpp;
    int total = 0;
    // Counts are read now, on the calling thread, so they must be final even when a dependency is
    // passed for the jobs to wait on. Negative counts are taken as 0, here and in listStart below.
    for (const RenderNodeVisibleList& list : lists.lists)
        total += list.count > 0 ? list.count : 0;
    if (total == 0)
        return nullptr;

    void* block = AllocateWithLabel(sizeof(PrepareRenderNodesJobData), 16, kMemTempJobAlloc);
    // Out of memory (reported by the allocator): no nodes this time.
    if (block == nullptr)
        return nullptr;
    PrepareRenderNodesJobData* data = new (block) PrepareRenderNodesJobData();
    data->jobCount = SplitIntoJobRanges(data->ranges, total, kMinimumRenderersPerJob);
    for (int r = 0; r < data->jobCount; ++r)
        data->scratch[r] = NewWithLabel<RenderNodeScratch>(kMemTempJobAlloc, queue);
    // Everything that can fail comes before the prepare callbacks, so this early exit owes no type
    // a cleanup. The queue gets one slot per visible renderer plus the projectors, an upper bound
    // that the finish trims.
    if (!HasEveryScratch(*data) || !queue.Resize(CountNodes(total, flags)))
    {
        DestroyJobData(data);
        return nullptr;
    }
    for (int t = 0; t < kRendererTypeCount; ++t)
        data->perTypeData[t] = gCallbacks[t].prepare != nullptr ? gCallbacks[t].prepare() : nullptr;
    data->queue = &queue;
    data->lists = lists;
    data->extra = extra;
    data->flags = flags;
    data->listStart[0] = 0;
    for (int i = 0; i < kCullingListCount; ++i)
        data->listStart[i + 1] = data->listStart[i] + (lists.lists[i].count > 0 ? lists.lists[i].count : 0);

    for (int r = 0; r < data->jobCount; ++r)
    {
        data->skipped[r] = dynamic_array<std::pair<int, int>>(kMemTempJobAlloc);
        PrepareRenderNodesContext& context = data->contexts[r];
        context = PrepareRenderNodesContext{};
        context.nodes = queue.nodes;
        // Each job writes from the slot that matches its first renderer, which keeps the jobs'
        // nodes apart as long as a renderer yields at most one node.
        context.nodeIndex = int(data->ranges[r].start);
        context.scratch = data->scratch[r];
        context.skipped = &data->skipped[r];
        context.jobData = data;
        context.flags = flags;
        context.extra = extra;
        context.perTypeData = data->perTypeData;
    }
    // Taken before scheduling, because CombineJobs overwrites the queue's count.
    data->startNodeCount = queue.rendererNodeCount;
    if (dependency != nullptr)
        ScheduleJobForEachDepends(data->fence, &PrepareJob, data, data->jobCount, *dependency, &CombineJobs,
                                  kJobScheduleImmediate);
    else
        ScheduleJobForEach(data->fence, &PrepareJob, data, data->jobCount, &CombineJobs, kJobScheduleImmediate);
    return data;
}

bool FinishPrepareRenderNodes(PrepareRenderNodesJobData* data)
{
    using namespace PrepareRenderNodes_cpp;
    if (data == nullptr)
        return false;
    // Nothing below may run earlier: the skipped lists, the node count and the contexts belong to
    // the jobs until the fence is done.
    SyncJobFence(data->fence);
    RenderNodeQueue& queue = *data->queue;

    PrepareRenderNodesFlatten table[kRendererTypeCount];
    for (int t = 0; t < kRendererTypeCount; ++t)
        table[t] =
            gCallbacks[t].mainThreadFlatten != nullptr ? gCallbacks[t].mainThreadFlatten : &DefaultMainThreadFlatten;
    // Skipped renderers go behind the combined nodes, each continuing from the index the previous
    // one left.
    int nodeIndex = queue.rendererNodeCount;
    for (int r = 0; r < data->jobCount; ++r)
    {
        PrepareRenderNodesContext& context = data->contexts[r];
        for (const std::pair<int, int>& entry : data->skipped[r])
        {
            SetContextList(context, data->lists, entry.first);
            context.position = entry.second;
            // One entry at a time: its neighbours in the visible list may already have been
            // flattened by a job.
            context.end = entry.second + 1;
            context.nodeIndex = nodeIndex;
            FlattenRuns(context, table, &DefaultMainThreadFlatten);
            nodeIndex = context.nodeIndex;
        }
    }
    queue.rendererNodeCount = nodeIndex;

    int customDrawNodes = 0;
    if ((data->flags & kPrepareAppendProjectorNodes) != 0 && gProjectors.count != nullptr &&
        gProjectors.addRenderNode != nullptr)
    {
        // Counted again, since projectors may have come or gone since the start; the loop's bound
        // on nodeCount covers extra ones. A projector that adds nothing leaves its slot to the
        // next: with nodeIndex 300 and the second of three declining, nodes 300 and 301 are
        // filled.
        const int projectors = gProjectors.count();
        RenderNodeScratch* scratch = data->jobCount > 0 ? data->scratch[0] : nullptr;
        // The array was sized for the projectors counted at the start.
        for (int p = 0; p < projectors && scratch != nullptr && nodeIndex + customDrawNodes < queue.nodeCount; ++p)
            if (gProjectors.addRenderNode(p, queue, nodeIndex + customDrawNodes, *scratch))
                ++customDrawNodes;
    }
    queue.customDrawNodeCount = customDrawNodes;
    // Gives back the slots of renderers and projectors that produced no node.
    queue.Resize(queue.rendererNodeCount + customDrawNodes);

    // Runs for each type with a cleanup callback, which receives null if the type has no prepare
    // callback.
    for (int t = 0; t < kRendererTypeCount; ++t)
        if (gCallbacks[t].cleanup != nullptr)
            gCallbacks[t].cleanup(data->perTypeData[t]);
    // Has to be worked out before DestroyJobData frees the start count.
    const bool changed = queue.rendererNodeCount + customDrawNodes != data->startNodeCount;
    DestroyJobData(data);
    return changed;
}

bool PrepareRenderNodes(const RenderNodeVisibleLists& lists, int flags, RenderNodeQueue& queue)
{
    // With nothing visible the first call answers null, which the finish turns into false.
    return FinishPrepareRenderNodes(PrepareRenderNodesMultiThreaded(queue, lists, nullptr, flags, nullptr));
}
