/*
 * Does the follow-up work of a camera cull: collects visible renderers for callbacks and messages,
 * sends those messages and starts the light cull. ScheduleVisibleNodeGathering puts one job slot
 * per list and possible range behind the scene-culling fence; GatherRange filters positions in
 * parallel and CombineGathering turns them into renderer lists on the CullResults.
 * SendWillRenderObject reads one of those lists without waiting, so gatheringFence has to be
 * synced first. The jobs hold a plain pointer to the results, so the destructor syncs the fences
 * before it frees anything.
 */
#include "Runtime/Camera/CullResults.h"

#include <cstring>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IOcclusion.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/object/Object.h"

namespace CullResults_cpp
{
CameraCullingServices gServices;

constexpr int kMinimumNodesPerGatheringJob = 500;
// A scene node's will-render-object bit (bit 4 of its flags' top byte).
constexpr UInt32 kWillRenderObjectBit = SceneNode::kWillRenderObject;

// One gathering: a slot per possible range of each list; a slot's output
// lives in its list's position array at the range's start.
struct GatheringJobData
{
    CullResults* results;
    // Taken when the gathering is scheduled, so a handler registered while the jobs run does not
    // change what they collect.
    bool hasHandler[kCullingRendererTypeCount];
    // Null for an empty list or a failed allocation; CombineGathering frees the rest.
    int* positions[kCullingListCount];
    JobRange ranges[kCullingListCount][kMaxJobRanges];
    int rangeCount[kCullingListCount];
    int kept[kCullingListCount][kMaxJobRanges];
};

// A node passes for either of two reasons, its will-render bit or a handler for its renderer's
// type. The bit is tested first, so a flagged node passes even with a null renderer;
// CombineGathering drops it later.
bool WantsGathering(const GatheringJobData& data, const SceneNode& node)
{
    if ((node.flags & kWillRenderObjectBit) != 0)
        return true;
    if (node.renderer == nullptr)
        return false;
    const int type = node.renderer->GetRendererType();
    return type < kCullingRendererTypeCount && data.hasHandler[type];
}

// The scene cull is done when the slots run: each slot finds its range from
// the list's visible count.
void GatherRange(void* userData, unsigned index)
{
    GatheringJobData& data = *static_cast<GatheringJobData*>(userData);
    // The flat job index packs list and range: with 16 slots per list, index 35 would be range 3
    // of list 2.
    const int list = int(index) / kMaxJobRanges;
    const int slot = int(index) % kMaxJobRanges;
    if (slot == 0)
        data.rangeCount[list] = 0;
    const int count = data.results->visible.visibleCount[list];
    // No positions block (out of memory): the list is not gathered.
    if (count <= 0 || data.positions[list] == nullptr)
        return;
    JobRange ranges[kMaxJobRanges];
    // Each slot makes the same split from the same count, so no slot waits for another to publish
    // the ranges.
    const int rangeCount = SplitIntoJobRanges(ranges, count, kMinimumNodesPerGatheringJob);
    if (slot == 0)
        data.rangeCount[list] = rangeCount;
    if (slot >= rangeCount)
        return;
    data.ranges[list][slot] = ranges[slot];
    const int* visible = data.results->visible.visible[list];
    const SceneNode* nodes = data.results->sceneInput.lists[list].nodes;
    // Ranges do not overlap, so neither do the outputs. For a range starting at 600 that keeps
    // positions 603 and 610, elements 600 and 601 receive them and kept is 2.
    int* out = data.positions[list] + ranges[slot].start;
    int kept = 0;
    for (int p = int(ranges[slot].start); p < int(ranges[slot].start + ranges[slot].count); ++p)
        if (WantsGathering(data, nodes[visible[p]]))
            out[kept++] = p;
    data.kept[list][slot] = kept;
}

// Runs once after the slots and is the only job that writes the renderer lists, so these need no
// lock. Lists and ranges are walked in index order, which keeps the visible order whatever order
// the jobs finished in.
void CombineGathering(void* userData)
{
    GatheringJobData* data = static_cast<GatheringJobData*>(userData);
    CullResults& results = *data->results;
    for (int list = 0; list < kCullingListCount; ++list)
    {
        const int* visible = results.visible.visible[list];
        const SceneNode* nodes = results.sceneInput.lists[list].nodes;
        for (int r = 0; r < data->rangeCount[list]; ++r)
        {
            const int* out = data->positions[list] + data->ranges[list][r].start;
            for (int k = 0; k < data->kept[list][r]; ++k)
            {
                // Stored values are positions in the visible list, not node indices, hence the
                // double lookup: position 603 gives visible[603], and that gives the node.
                const SceneNode& node = nodes[visible[out[k]]];
                if (node.renderer == nullptr)
                    continue;
                if ((node.flags & kWillRenderObjectBit) != 0)
                    results.willRenderObject.push_back(node.renderer);
                const int type = node.renderer->GetRendererType();
                if (type < kCullingRendererTypeCount && data->hasHandler[type])
                    results.visibleByType[type].push_back(node.renderer);
            }
        }
        if (data->positions[list] != nullptr)
            FreeWithLabel(data->positions[list], kMemTempJobAlloc);
    }
    FreeWithLabel(data, kMemTempJobAlloc);
}

const MessageIdentifier* FindWillRenderObjectMessage()
{
    // The renderer module declares the message; culling only sends it.
    MessageList& list = GetMessageList();
    for (MessageIdentifier* message : list)
        if (std::strcmp(message->messageName, "OnWillRenderObject") == 0)
            return message;
    return nullptr;
}
} // namespace CullResults_cpp

CameraCullingServices& GetCameraCullingServices()
{
    return CullResults_cpp::gServices;
}

VisibleRendererCallbacks& GetVisibleRendererCallbacks(int rendererType)
{
    // Arrays 39 and on of the global record, one per renderer type; every
    // callback array shares one layout.
    static_assert(sizeof(VisibleRendererCallbacks) == sizeof(CallbackArray));
    // The step is in whole callback records: type 3 lands three records after the first, on the
    // fourth array.
    CallbackArray* first = &GetGlobalCallbacks().visibleRenderers39;
    return *reinterpret_cast<VisibleRendererCallbacks*>(first + rendererType);
}

CullResults::CullResults()
{
    willRenderObject.set_memory_label(kMemTempJobAlloc);
    for (dynamic_array<BaseRenderer*>& list : visibleByType)
        list.set_memory_label(kMemTempJobAlloc);
}

CullResults::~CullResults()
{
    SyncAll();
    if (shadowCasters != nullptr && releaseShadowCasters != nullptr)
        releaseShadowCasters(shadowCasters);
    if (occlusionData != nullptr)
        if (IOcclusion* occlusion = GetOcclusionModule())
            occlusion->DestroyVisibilityBuffer(occlusionData);
    if (lights != nullptr && releaseLights != nullptr)
        releaseLights(lights);
    for (int list = 0; list < kCullingListCount; ++list)
        if (visible.visible[list] != nullptr)
            FreeWithLabel(visible.visible[list], kMemTempJobAlloc);
    if (shadowCullData != nullptr)
        DeleteWithLabel(shadowCullData, kMemTempJobAlloc);
}

void CullResults::SyncAll()
{
    SyncJobFence(sceneCullingFence);
    SyncJobFence(occlusionFence);
    SyncJobFence(gatheringFence);
    SyncJobFence(lightPrepassFence);
    SyncJobFence(lightCullingFence);
}

void CullResults::ScheduleVisibleNodeGathering()
{
    using namespace CullResults_cpp;
    GatheringJobData* data =
        static_cast<GatheringJobData*>(AllocateWithLabel(sizeof(GatheringJobData), 16, kMemTempJobAlloc));
    // Out of memory (reported by the allocator): nothing is gathered, so no
    // renderer is drawn this time.
    if (data == nullptr)
        return;
    // Zero means null positions, no ranges and nothing kept, which CombineGathering reads as
    // nothing to do for a list whose slots returned early.
    std::memset(data, 0, sizeof(GatheringJobData));
    data->results = this;
    for (int t = 0; t < kCullingRendererTypeCount; ++t)
        data->hasHandler[t] = GetVisibleRendererCallbacks(t).GetCount() > 0;
    // The visible counts are not known before the scene cull has run, so each block is sized for
    // all nodes of its list.
    for (int list = 0; list < kCullingListCount; ++list)
        if (const int count = sceneInput.lists[list].count; count > 0)
            data->positions[list] =
                static_cast<int*>(AllocateWithLabel(sizeof(int) * size_t(count), 16, kMemTempJobAlloc));
    ScheduleJobForEachDepends(gatheringFence, &GatherRange, data, kCullingListCount * kMaxJobRanges, sceneCullingFence,
                              &CombineGathering, 0);
}

void CullResults::SendWillRenderObject()
{
    if (willRenderObject.empty())
        return;
    const MessageIdentifier* message = CullResults_cpp::FindWillRenderObjectMessage();
    RendererScene* scene = GetRendererScene();
    if (scene != nullptr)
        scene->Lock();
    for (BaseRenderer* renderer : willRenderObject)
    {
        // The instance ID leads from the renderer interface to the component that can receive
        // messages; one that resolves to nothing is skipped.
        Dazaz::Component* component =
            dynamic_cast<Dazaz::Component*>(FindObjectFromInstanceID(renderer->GetRendererInstanceID()));
        if (message == nullptr || component == nullptr)
            continue;
        MessageData data;
        component->SendMessageAny(*message, data);
    }
    if (scene != nullptr)
        scene->Unlock();
}

void CullResults::ScheduleLightCulling()
{
    const CameraCullingServices& services = GetCameraCullingServices();
    const int lightCount = services.lightCount != nullptr ? services.lightCount() : 0;
    // Handlers alone are enough: 0 lights with a handler still schedules, while 0 lights without
    // one, or a missing scheduler, ends as lightless.
    const bool handlers = services.hasLightCullingHandlers != nullptr && services.hasLightCullingHandlers();
    if ((lightCount == 0 && !handlers) || services.scheduleLightCulling == nullptr)
    {
        hasNoLights = true;
        return;
    }
    mainLightShadows = services.qualityShadows != nullptr && services.qualityShadows() != 0;
    services.scheduleLightCulling(*this);
}
