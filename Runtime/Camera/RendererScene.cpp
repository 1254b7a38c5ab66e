/*
 * Keeps the scene's renderers in three parallel arrays (node, bounds, visibility byte) indexed by
 * the handle each renderer holds, and culls them with jobs. With occlusion data the front of the
 * arrays is a static section in the order of that data; the rest is dynamic and stays dense by
 * moving the last node into gaps. While the scene is locked, adds and removals are queued for
 * ApplyPendingChanges. A cull runs ScheduleOcclusionJobs, waits for it, then runs
 * ScheduleCullingJobs; NotifyVisible takes the results, and NotifyInvisibleAndApplyPending closes
 * the frame.
 */
#include "Runtime/Camera/RendererScene.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IOcclusion.h"
#include "Runtime/core/object/InstanceID.h"

namespace RendererScene_cpp
{
RendererScene* gScene = nullptr;
RendererSceneUpdateStep gUpdateStep = nullptr;

InitCleanupRegistration gSceneLifetime([](void*) { InitializeRendererScene(); }, [](void*) { CleanupRendererScene(); });

constexpr int kMinimumNodesPerCullingJob = 256;

// Registered with the scene as user data; the destructor must unregister with the same function
// and pointer pair.
void NotifyVisibleCallback(void* scene, const int* staticIndices, int staticCount, const int* dynamicIndices,
                           int dynamicCount)
{
    static_cast<RendererScene*>(scene)->NotifyVisible(staticIndices, staticCount, dynamicIndices, dynamicCount);
}

// One range of one list of a cull.
struct CullingJob
{
    int list;
    int start;
    int count;
    // Number of indices CullRange left at the front of this range; written by one job and read by
    // CombineCulling after all of them.
    int survived;
};

// Everything one cull's jobs share; freed by the combine step.
struct CullingJobData
{
    // Input and output are borrowed: the caller keeps both alive until the fence completes,
    // because the jobs and the combine step work through them.
    SceneCullingInput* input;
    SceneCullingOutput* output;
    int jobCount;
    // Room for the worst case, every list split into the most ranges, so ScheduleCullingJobs
    // appends without a bounds check.
    CullingJob jobs[kCullingListCount * kMaxJobRanges];
};

// The flag this reads must not change between scheduling and the combine step, or the jobs and
// CombineCulling would disagree on who wrote the static list.
bool IsOcclusionList(const SceneCullingInput& input, int list)
{
    return list == kCullingListStatic && input.useOcclusion;
}

// Each stage shrinks the job's indices in place, in the same part of the visible array that the
// range covers in the node list. Ranges do not overlap, so the jobs need no lock. A job with start
// 256 and 10 survivors leaves them at 256 to 265 until CombineCulling moves them down.
void CullRange(void* userData, unsigned index)
{
    CullingJobData& data = *static_cast<CullingJobData*>(userData);
    CullingJob& job = data.jobs[index];
    const SceneCullingInput& input = *data.input;
    if (IsOcclusionList(input, job.list))
        return;
    const CullingNodeList& list = input.lists[job.list];
    int* out = data.output->visible[job.list] + job.start;
    int count = 0;
    for (int i = job.start; i < job.start + job.count; ++i)
    {
        const SceneNode& node = list.nodes[i];
        // A removal in the static section leaves a slot without a renderer. Terrain and camera
        // nodes are exempt, so they may carry a null renderer and still be culled.
        if (node.renderer == nullptr && job.list != kCullingListTerrain && job.list != kCullingListCamera)
            continue;
        // Skips a node when all bits of the mask are set; one with just some of them goes on
        // through the tests.
        if ((node.flags & SceneNode::kSkipCullingMask) == SceneNode::kSkipCullingMask)
            continue;
        // Terrain trees of zero size; in the scene's lists the bit marks a
        // pending removal, which render-node preparation handles.
        if (job.list == kCullingListTerrain && (node.flags & SceneNode::kDisabled) != 0)
            continue;
        if (input.nodeFilter != nullptr && !input.nodeFilter(input, node))
            continue;
        // The index counts from the start of the list, not of the range or of the scene;
        // NotifyVisible adds the static count back for dynamic nodes.
        out[count++] = i;
    }
    // Occlusion (or else the frustum), then LOD, compacting in place.
    const bool byOcclusion = input.useOcclusion && input.occlusionContext != nullptr;
    // The count that comes back is clamped to the count handed in, so a wrong one cannot lead the
    // later loops past this job's range.
    if (byOcclusion && count > 0)
        if (IOcclusion* occlusion = GetOcclusionModule())
            count = std::clamp(occlusion->CullNodes(input.occlusionContext, input, job.list, out, count), 0, count);
    if (!byOcclusion && input.planes != nullptr && count > 0)
    {
        // The plane filter reads the planes from a cull's parameters.
        CullingParameters frustum;
        // Clamped to the room in the fixed array, so the copy below stays inside it; a negative
        // count becomes 0 and copies nothing.
        frustum.cullingPlaneCount = std::clamp(input.planeCount, 0, kMaxCullingPlanes);
        std::copy(input.planes, input.planes + frustum.cullingPlaneCount, frustum.cullingPlanes);
        IndexList inside(out, count);
        CullNodeListByPlanes(frustum, list.bounds, inside);
        count = inside.size;
    }
    // LOD comes after the spatial test, so it is worked out just for nodes that passed. The write
    // position never passes the read position, so no unread index is lost.
    int kept = 0;
    for (int k = 0; k < count; ++k)
    {
        const int i = out[k];
        if (input.lodTest != nullptr && !input.lodTest(input, list.nodes[i]))
            continue;
        out[kept++] = i;
    }
    // The callback sees what survived all other tests and can only drop more: its count is clamped
    // to 0..kept.
    if (input.userCulling != nullptr && kept > 0)
        kept = std::clamp(input.userCulling(input.userCullingData, list, out, kept), 0, kept);
    job.survived = kept;
}

// Runs once all ranges are done, closes the gaps between their survivors, writes the final counts
// and frees the shared data, which nobody may touch afterwards.
void CombineCulling(void* userData)
{
    CullingJobData* data = static_cast<CullingJobData*>(userData);
    const SceneCullingInput& input = *data->input;
    SceneCullingOutput& output = *data->output;
    for (int list = 0; list < kCullingListCount; ++list)
    {
        if (IsOcclusionList(input, list))
        {
            // The occlusion jobs wrote the static list; only LOD remains,
            // and the empty slots the data still names are dropped.
            int kept = 0;
            for (int k = 0; k < output.visibleCount[list]; ++k)
            {
                const int i = output.visible[list][k];
                const SceneNode& node = input.lists[list].nodes[i];
                if (node.renderer == nullptr)
                    continue;
                if (input.lodTest == nullptr || input.lodTest(input, node))
                    output.visible[list][kept++] = i;
            }
            output.visibleCount[list] = kept;
            continue;
        }
        // The jobs of a list were appended by ascending start, so packing them in array order
        // keeps the indices in the order of the ranges.
        int total = 0;
        for (int j = 0; j < data->jobCount; ++j)
        {
            const CullingJob& job = data->jobs[j];
            if (job.list != list)
                continue;
            int* first = output.visible[list];
            // With ranges at 0 and 256 and survivors 10 and 5, the second five move from 256 to 10
            // and the total is 15. The target is never behind the source, so a forward copy is
            // right even if they overlap; equal positions are skipped because std::copy does not
            // allow its target to be the start of its source.
            if (first + total != first + job.start)
                std::copy(first + job.start, first + job.start + job.survived, first + total);
            total += job.survived;
        }
        output.visibleCount[list] = total;
    }
    FreeWithLabel(data, kMemTempJobAlloc);
}

// A cull's occlusion queries: one job, or six over the workers.
constexpr int kOcclusionJobsSingle = 1;
// Also sizes the per-job arrays below, so it must stay the larger of the two counts.
constexpr int kOcclusionJobsSplit = 6;

struct OcclusionJobData
{
    SceneCullingInput* input;
    SceneCullingOutput* output;
    void* visibilityState;
    int staticCount;
    int jobCount;
    // Slot 0 is the cull's own buffer, borrowed. The others are made by ScheduleOcclusionJobs and
    // destroyed by CombineOcclusion.
    void* buffers[kOcclusionJobsSplit];
    // One flag per job, so each job writes its own element without a lock.
    bool failed[kOcclusionJobsSplit];
};

// Answers one share of the static renderers, chosen by index out of jobCount. A buffer that could
// not be made counts as a failed query instead of being passed on.
void QueryOcclusion(void* userData, unsigned index)
{
    OcclusionJobData& data = *static_cast<OcclusionJobData*>(userData);
    IOcclusion* occlusion = GetOcclusionModule();
    data.failed[index] =
        occlusion == nullptr || data.buffers[index] == nullptr ||
        !occlusion->QueryVisibility(data.visibilityState, *data.input, data.buffers[index], int(index), data.jobCount);
}

// One failed query turns occlusion off for the whole cull: a partial merge
// would hide static renderers no query looked at.
void CombineOcclusion(void* userData)
{
    OcclusionJobData* data = static_cast<OcclusionJobData*>(userData);
    IOcclusion* occlusion = GetOcclusionModule();
    bool failed = occlusion == nullptr;
    for (int j = 0; j < data->jobCount; ++j)
        failed = failed || data->failed[j];
    SceneCullingOutput& output = *data->output;
    if (failed)
    {
        // Clearing the flag in the shared input makes the later ScheduleCullingJobs treat the
        // static list like the others, with the frustum test in place of occlusion.
        data->input->useOcclusion = false;
        output.visibleCount[kCullingListStatic] = 0;
    }
    else
        output.visibleCount[kCullingListStatic] =
            std::clamp(occlusion->MergeVisibilityBuffers(data->buffers[0], data->buffers + 1, data->jobCount - 1,
                                                         output.visible[kCullingListStatic], data->staticCount),
                       0, data->staticCount);
    // Starts at 1 because buffer 0 belongs to the cull, and ScheduleCullingJobs still takes its
    // culling context from it.
    if (occlusion != nullptr)
        for (int j = 1; j < data->jobCount; ++j)
            if (data->buffers[j] != nullptr)
                occlusion->DestroyVisibilityBuffer(data->buffers[j]);
    FreeWithLabel(data, kMemTempJobAlloc);
}
} // namespace RendererScene_cpp

RendererScene::RendererScene()
    : m_PendingAdds(kMemDynamicArray), m_PendingRemovals(kMemDynamicArray), m_Nodes(kMemDynamicArray),
      m_Bounds(kMemDynamicArray), m_Visibility(kMemDynamicArray), m_OcclusionVisibilityState(nullptr),
      m_OcclusionData(nullptr), m_LockCount(0), m_RebuildStaticSection(false)
{
    GetGlobalCallbacks().afterSceneCulling.Register(nullptr, &RendererScene_cpp::NotifyVisibleCallback, this);
}

RendererScene::~RendererScene()
{
    m_IntermediateRenderers.Clear(0);
    // Destroying the visibility state takes the occlusion module, so the scene has to go before
    // the module does.
    ClearStaticSection();
    GetGlobalCallbacks().afterSceneCulling.Unregister(&RendererScene_cpp::NotifyVisibleCallback, this);
}

// Zero whenever no occlusion data is set, which makes all nodes dynamic; ClearStaticSection and
// BuildStaticSection rely on that while they remove and reorder. The clamp keeps the section
// inside the node array.
int RendererScene::GetStaticCount() const
{
    IOcclusion* occlusion = GetOcclusionModule();
    if (m_OcclusionData == nullptr || occlusion == nullptr)
        return 0;
    return std::min(occlusion->GetStaticRendererCount(m_OcclusionData), GetNodeCount());
}

// Returns the new handle, or -1 while the scene is locked; the renderer then waits in the queue
// until ApplyPendingChanges calls its RefreshSceneState.
int RendererScene::AddRenderer(BaseRenderer* renderer)
{
    if (IsLocked())
    {
        // An entry the renderer already has is used again, so a renderer is queued at most once;
        // ForgetPendingRenderer stops at the first match for that reason.
        PendingAdd* entry = nullptr;
        for (size_t i = m_PendingAdds.size(); i-- > 0;)
            if (m_PendingAdds[i].renderer == renderer)
            {
                entry = &m_PendingAdds[i];
                break;
            }
        if (entry == nullptr)
        {
            m_PendingAdds.push_back(PendingAdd{renderer, 1});
            entry = &m_PendingAdds.back();
        }
        entry->renderer = renderer;
        entry->addEarly = 1;
        // A renderer removed in this pass comes back after the removals.
        for (SInt32 handle : m_PendingRemovals)
            if (m_Nodes[size_t(handle)].renderer == renderer)
                entry->addEarly = 0;
        return -1;
    }
    // The three arrays must grow together, since one handle indexes them all. The node starts with
    // default bounds and no visibility bits.
    m_Nodes.push_back(SceneNode{renderer, UInt32(renderer->GetLayer()), -1, 0, 0});
    m_Bounds.push_back(AABB());
    m_Visibility.push_back(0);
    return GetNodeCount() - 1;
}

// Returns the renderer the slot held: null for a bad handle or an emptied static slot. In a locked
// scene the node stays where it is, so indices held by a running loop or cull keep their meaning.
BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_Nodes[size_t(handle)];
    BaseRenderer* renderer = node.renderer;
    if (!IsLocked())
    {
        RemoveUnlocked(handle);
        return renderer;
    }
    // Cancels a queued add of the same renderer, which would otherwise bring it back after this
    // removal. The entry is set to null, not erased; ApplyPendingChanges skips it.
    for (PendingAdd& entry : m_PendingAdds)
        if (entry.renderer != nullptr && entry.renderer->GetSceneHandle() == handle)
        {
            entry.renderer = nullptr;
            break;
        }
    node.flags |= SceneNode::kPendingRemoval;
    // Each handle is queued once: a second removal would hit whichever node had moved into the
    // slot.
    if (std::find(m_PendingRemovals.begin(), m_PendingRemovals.end(), handle) == m_PendingRemovals.end())
        m_PendingRemovals.push_back(handle);
    return renderer;
}

// Occlusion data names static renderers by index, so a static slot is emptied and keeps its place.
// With 10 nodes, 4 of them static, removing 2 leaves 10 nodes with slot 2 empty, while removing 6
// moves node 9 into slot 6 and leaves 9 nodes.
void RendererScene::RemoveUnlocked(int handle)
{
    if (handle < GetStaticCount())
    {
        m_Nodes[size_t(handle)].renderer = nullptr;
        m_Visibility[size_t(handle)] = 0;
        return;
    }
    // The handle is past the static section here, so the last node is too, and no static node is
    // moved.
    const int last = GetNodeCount() - 1;
    if (handle != last)
    {
        // Moving an empty last node too keeps the removed node from staying.
        m_Nodes[size_t(handle)] = m_Nodes[size_t(last)];
        m_Bounds[size_t(handle)] = m_Bounds[size_t(last)];
        m_Visibility[size_t(handle)] = m_Visibility[size_t(last)];
        if (BaseRenderer* moved = m_Nodes[size_t(handle)].renderer)
            moved->SetSceneHandle(handle);
    }
    m_Nodes.resize_uninitialized(size_t(last));
    m_Bounds.resize_uninitialized(size_t(last));
    m_Visibility.resize_uninitialized(size_t(last));
}

// The queue holds plain pointers, so a renderer that is destroyed while it waits must be taken out
// here first.
void RendererScene::ForgetPendingRenderer(BaseRenderer* renderer)
{
    for (PendingAdd& entry : m_PendingAdds)
        if (entry.renderer == renderer)
        {
            entry.renderer = nullptr;
            return;
        }
}

// Call this with the scene unlocked, because the removals move nodes at once. Early adds go in
// before the removals: new nodes are appended, so the queued handles still name the same nodes.
void RendererScene::ApplyPendingChanges()
{
    // Taken out first: a renderer entering a still-locked scene queues again.
    dynamic_array<PendingAdd> adds(std::move(m_PendingAdds));
    dynamic_array<SInt32> removals(std::move(m_PendingRemovals));
    m_PendingAdds = dynamic_array<PendingAdd>(kMemDynamicArray);
    m_PendingRemovals = dynamic_array<SInt32>(kMemDynamicArray);

    for (const PendingAdd& entry : adds)
        if (entry.addEarly && entry.renderer != nullptr)
            entry.renderer->RefreshSceneState();
    // Removes from the highest handle down, so the node that fills a gap is never one still
    // waiting for removal. With 10 nodes and removals 3 and 9, taking 3 first would move node 9
    // into slot 3 and leave handle 9 out of range.
    std::sort(removals.begin(), removals.end());
    for (size_t i = removals.size(); i-- > 0;)
    {
        if (removals[i] < GetNodeCount())
            RemoveUnlocked(removals[i]);
        else
            ErrorString("Invalid SceneHandle");
    }
    // These renderers were removed and added again in one locked pass, so their old node had to go
    // first.
    for (const PendingAdd& entry : adds)
        if (!entry.addEarly && entry.renderer != nullptr)
            entry.renderer->RefreshSceneState();
}

void RendererScene::BeginCameraRender()
{
    // Pending changes go in before the rebuild, so the static section is matched against the
    // current set of renderers.
    ApplyPendingChanges();
    if (m_RebuildStaticSection)
    {
        m_RebuildStaticSection = false;
        BuildStaticSection();
    }
}

// In a visibility byte, 1 means seen this frame, 2 seen last frame and 4 already told. A byte of 0
// becomes 1 when first seen, then 5 after the callback, so a second camera in the same frame does
// not tell the renderer again; a byte of 2 becomes 3 and calls nothing.
void RendererScene::NotifyVisible(const int* staticIndices, int staticCount, const int* dynamicIndices,
                                  int dynamicCount)
{
    const int nodeCount = GetNodeCount();
    const int staticSection = GetStaticCount();
    for (int i = 0; i < staticCount; ++i)
        if (staticIndices[i] >= 0 && staticIndices[i] < nodeCount)
            m_Visibility[size_t(staticIndices[i])] |= 1;
    for (int i = 0; i < dynamicCount; ++i)
    {
        // Dynamic indices count from the end of the static section: with 40 static nodes, index 2
        // is node 42. The raw index is tested for a negative value, because the sum could land on
        // a static node.
        const int index = dynamicIndices[i] + staticSection;
        if (dynamicIndices[i] >= 0 && index < nodeCount)
            m_Visibility[size_t(index)] |= 1;
    }
    // A callback may add or remove renderers; the lock queues those changes so the loop's indices
    // hold.
    Lock();
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        if (m_Visibility[size_t(i)] != 1)
            continue;
        if (BaseRenderer* renderer = m_Nodes[size_t(i)].renderer)
            renderer->RendererBecameVisible();
        m_Visibility[size_t(i)] |= 4;
    }
    Unlock();
}

// Must run once per frame, after the last cull. A byte of 5 or 3 becomes 2; a byte still at 2 was
// seen last frame but not in this one, so its renderer is told and the byte drops to 0. A second
// run would report renderers that were just seen as invisible.
void RendererScene::NotifyInvisibleAndApplyPending()
{
    Lock();
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        const UInt8 old = m_Visibility[size_t(i)];
        if (old == 2)
            if (BaseRenderer* renderer = m_Nodes[size_t(i)].renderer)
                renderer->RendererBecameInvisible();
        m_Visibility[size_t(i)] = UInt8((old & 1) << 1);
    }
    Unlock();
    // Applied after the unlock, so this also carries out what the callbacks above queued.
    ApplyPendingChanges();
}

void RendererScene::ClearStaticSection()
{
    // Must come first: with the data gone GetStaticCount is 0, so RemoveUnlocked below really
    // takes the empty slots out instead of keeping them as static ones.
    m_OcclusionData = nullptr;
    if (m_OcclusionVisibilityState != nullptr)
    {
        if (IOcclusion* occlusion = GetOcclusionModule())
            occlusion->DestroyVisibilityState(m_OcclusionVisibilityState);
        m_OcclusionVisibilityState = nullptr;
    }
    for (SceneNode& node : m_Nodes)
        node.targetIndex = -1;
    ResetOcclusionPortalIndices();
    for (int i = 0; i < GetNodeCount();)
    {
        // The index stays put after a removal, because the last node has moved into this slot and
        // may be empty too.
        if (m_Nodes[size_t(i)].renderer == nullptr)
            RemoveUnlocked(i);
        else
            ++i;
    }
}

// Swaps all three arrays and gives both renderers their new handles; an empty slot has no renderer
// to tell.
void RendererScene::SwapNodes(int a, int b)
{
    std::swap(m_Nodes[size_t(a)], m_Nodes[size_t(b)]);
    std::swap(m_Bounds[size_t(a)], m_Bounds[size_t(b)]);
    std::swap(m_Visibility[size_t(a)], m_Visibility[size_t(b)]);
    if (BaseRenderer* renderer = m_Nodes[size_t(a)].renderer)
        renderer->SetSceneHandle(a);
    if (BaseRenderer* renderer = m_Nodes[size_t(b)].renderer)
        renderer->SetSceneHandle(b);
}

// Puts the nodes the occlusion data numbers 0 to staticCount - 1 at those indices: it collects one
// id per slot, gives the matching node that slot as its target and then swaps nodes into place.
// The data is stored last, so every early return leaves a scene of dynamic nodes only.
void RendererScene::BuildStaticSection()
{
    ClearStaticSection();
    // Static occlusion data is laid out by the occlusion module; without it
    // the static section stays empty.
    IOcclusion* occlusion = GetOcclusionModule();
    const void* settings = GetOcclusionCullingSettings();
    if (occlusion == nullptr || settings == nullptr)
        return;
    const void* data = occlusion->ResolveOcclusionData(settings);
    if (data == nullptr)
        return;
    const int staticCount = std::max(occlusion->GetStaticRendererCount(data), 0);
    // Slot i takes the instance id of the renderer the data numbers i; 0 marks a slot no loaded
    // scene filled.
    dynamic_array<int> ids(kMemTempAlloc);
    // Out of memory (reported by the allocator): no static section this time.
    if (!ids.resize_initialized(size_t(staticCount), 0))
        return;
    // Every loaded scene whose own settings use the same data (scenes loaded
    // additively share one baked data) copies its static renderers into its
    // block of the table.
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr(); scenes != nullptr && staticCount > 0)
    {
        dynamic_array<DazazScene*> loaded(kMemTempAlloc);
        scenes->GetLoadedScenes(loaded);
        for (DazazScene* scene : loaded)
        {
            const Object* sceneSettings = RuntimeSceneManager::GetLevelManager(
                scene, kOcclusionCullingSettings - DazazScene::kFirstLevelManagerSlot);
            if (sceneSettings == nullptr || occlusion->ResolveOcclusionData(sceneSettings) != data)
                continue;
            int identifier[4];
            static_assert(sizeof(identifier) == sizeof(DazazScene::Identifier), "four words of identifier");
            std::memcpy(identifier, scene->GetIdentifier().bytes, sizeof(identifier));
            int first = 0, count = 0;
            // A block the table cannot hold is the data's: only the part
            // inside the table is filled.
            if (!occlusion->FindSceneBlock(data, identifier, first, count) || first < 0 || count <= 0 ||
                first >= staticCount)
                continue;
            // With 100 slots, a block of 20 that starts at 90 fills min(20, 10) = 10 of them.
            occlusion->FillStaticRendererIDs(sceneSettings, data, ids.data() + first,
                                             std::min(count, staticCount - first));
        }
    }

    // One pass over the nodes finds each live renderer by its id.
    std::unordered_map<InstanceID, int> handleOf;
    handleOf.reserve(m_Nodes.size());
    for (int i = 0; i < GetNodeCount(); ++i)
        if (BaseRenderer* renderer = m_Nodes[size_t(i)].renderer)
            handleOf.emplace(renderer->GetRendererInstanceID(), i);
    for (int i = 0; i < staticCount; ++i)
    {
        const auto found = ids[size_t(i)] != 0 ? handleOf.find(ids[size_t(i)]) : handleOf.end();
        int node = found != handleOf.end() ? found->second : -1;
        // A renderer named twice keeps its first slot; the second is empty.
        if (node < 0 || m_Nodes[size_t(node)].targetIndex != -1)
        {
            // An empty node stands in for a renderer that is not there, so the slots after it keep
            // their numbers.
            m_Nodes.push_back(SceneNode{nullptr, 0, -1, 0, 0});
            m_Bounds.push_back(AABB());
            m_Visibility.push_back(0);
            node = GetNodeCount() - 1;
        }
        // After this loop each slot is the target of exactly one node, which the swapping below
        // needs to come to an end: every swap puts one node in its final place. Nodes A, B, C with
        // targets -1, 0, 1 become B, A, C and then B, C, A.
        m_Nodes[size_t(node)].targetIndex = i;
    }
    // Follow each cycle of target indices until every static node sits at
    // its index.
    for (int p = 0; p < GetNodeCount(); ++p)
        while (m_Nodes[size_t(p)].targetIndex != -1 && m_Nodes[size_t(p)].targetIndex != p)
            SwapNodes(p, m_Nodes[size_t(p)].targetIndex);
    for (SceneNode& node : m_Nodes)
        node.targetIndex = -1;
    // From here GetStaticCount reports the section, so the nodes must already be in order. If no
    // visibility state comes back, ScheduleOcclusionJobs turns occlusion off.
    m_OcclusionData = data;
    m_OcclusionVisibilityState = occlusion->CreateVisibilityState(data);
}

// Open portals are kept in the visibility state, which ClearStaticSection destroys, so a setting
// does not outlive a rebuild; without a state the call is dropped.
void RendererScene::SetPortalOpen(int portalIndex, bool open)
{
    IOcclusion* occlusion = GetOcclusionModule();
    if (occlusion != nullptr && m_OcclusionVisibilityState != nullptr)
        occlusion->SetPortalOpen(m_OcclusionVisibilityState, portalIndex, open);
}

// Walks the static and dynamic nodes; intermediate renderers are kept in their own list and are
// not reached.
void RendererScene::RefreshRendererType(int rendererType)
{
    for (SceneNode& node : m_Nodes)
        if (node.renderer != nullptr && node.renderer->GetRendererType() == rendererType)
            node.renderer->CopyTransformInfo();
}

// The lists point straight into the scene's arrays, so no node may be added, removed or moved
// until the cull is done. Static and dynamic are two parts of one array: 100 nodes with 40 static
// give lists of 40 and 60. The terrain and camera lists are left to the caller.
void RendererScene::FillCullingLists(SceneCullingInput& input)
{
    input.lists[kCullingListStatic] = CullingNodeList{m_Bounds.data(), m_Nodes.data(), GetStaticCount()};
    input.lists[kCullingListDynamic] = CullingNodeList{GetDynamicBounds(), GetDynamicNodes(), GetDynamicCount()};
    input.lists[kCullingListAuxiliary] =
        CullingNodeList{m_IntermediateRenderers.bounds.data(), m_IntermediateRenderers.nodes.data(),
                        m_IntermediateRenderers.GetCount()};
}

// Call it after the occlusion fence has completed, because useOcclusion and the static count must
// be final by then. Each visible array needs room for its whole list, as every range writes at its
// own offset.
void RendererScene::ScheduleCullingJobs(JobFence& fence, SceneCullingInput& input, SceneCullingOutput& output)
{
    using namespace RendererScene_cpp;
    // Only the occlusion module can cull by occlusion, over the cull's
    // visibility buffer.
    IOcclusion* occlusion = GetOcclusionModule();
    if (input.useOcclusion && (occlusion == nullptr || input.occlusionBuffer == nullptr))
        input.useOcclusion = false;
    input.occlusionContext = input.useOcclusion ? occlusion->GetCullingContext(input.occlusionBuffer) : nullptr;
    CullingJobData* data =
        static_cast<CullingJobData*>(AllocateWithLabel(sizeof(CullingJobData), 16, kMemTempJobAlloc));
    if (data == nullptr)
    {
        // Out of memory (reported by the allocator): nothing is found
        // visible this time.
        for (int list = 0; list < kCullingListCount; ++list)
            output.visibleCount[list] = 0;
        input.useOcclusion = false;
        fence.Clear();
        return;
    }
    data->input = &input;
    data->output = &output;
    data->jobCount = 0;
    for (int list = 0; list < kCullingListCount; ++list)
    {
        // The occlusion jobs already wrote the static list's count.
        if (!IsOcclusionList(input, list))
            output.visibleCount[list] = 0;
        const int count = input.lists[list].count;
        if (count <= 0)
            continue;
        if (IsOcclusionList(input, list))
        {
            // CullRange returns at once for this entry, but it keeps jobCount above 0, so
            // CombineCulling still applies LOD to the static list when the other lists are empty.
            data->jobs[data->jobCount++] = CullingJob{list, 0, count, 0};
            continue;
        }
        JobRange ranges[kMaxJobRanges];
        const int rangeCount = SplitIntoJobRanges(ranges, count, kMinimumNodesPerCullingJob);
        for (int r = 0; r < rangeCount; ++r)
            data->jobs[data->jobCount++] = CullingJob{list, int(ranges[r].start), int(ranges[r].count), 0};
    }
    if (data->jobCount == 0)
    {
        // With no job there is no combine step to free the data, so it is freed here; the counts
        // were set above.
        FreeWithLabel(data, kMemTempJobAlloc);
        fence.Clear();
        return;
    }
    ScheduleJobForEach(fence, &CullRange, data, data->jobCount, &CombineCulling, kJobScheduleImmediate);
}

// Each path that gives up leaves a cleared fence, a static count of 0 and useOcclusion off, so the
// caller can wait and go on to ScheduleCullingJobs in the same way.
void RendererScene::ScheduleOcclusionJobs(JobFence& fence, SceneCullingInput& input, SceneCullingOutput& output)
{
    using namespace RendererScene_cpp;
    output.visibleCount[kCullingListStatic] = 0;
    fence.Clear();
    IOcclusion* occlusion = GetOcclusionModule();
    const int staticCount = GetStaticCount();
    // Without the module, its data or the cull's buffer the static list is
    // frustum culled, as after a failed query.
    if (!input.useOcclusion || occlusion == nullptr || m_OcclusionData == nullptr ||
        m_OcclusionVisibilityState == nullptr || input.occlusionBuffer == nullptr ||
        (staticCount > 0 && output.visible[kCullingListStatic] == nullptr))
    {
        input.useOcclusion = false;
        return;
    }
    OcclusionJobData* data =
        static_cast<OcclusionJobData*>(AllocateWithLabel(sizeof(OcclusionJobData), 16, kMemTempJobAlloc));
    if (data == nullptr)
    {
        // Out of memory (reported by the allocator): no occlusion this time.
        input.useOcclusion = false;
        return;
    }
    data->input = &input;
    data->output = &output;
    data->visibilityState = m_OcclusionVisibilityState;
    data->staticCount = staticCount;
    // With 2 workers a single query does all the work in the cull's buffer; with 8 there are six,
    // using that buffer and five temporary ones, unless the input asks for one.
    data->jobCount =
        GetJobWorkerThreadCount() < 3 || input.singleOcclusionJob ? kOcclusionJobsSingle : kOcclusionJobsSplit;
    data->buffers[0] = input.occlusionBuffer;
    for (int j = 0; j < data->jobCount; ++j)
    {
        if (j > 0)
            data->buffers[j] = occlusion->CreateVisibilityBuffer(m_OcclusionData);
        data->failed[j] = false;
    }
    // CombineOcclusion owns the data from here and may already have freed it when this call
    // returns.
    ScheduleJobForEach(fence, &QueryOcclusion, data, data->jobCount, &CombineOcclusion, kJobScheduleImmediate);
}

// Null before InitializeRendererScene and after CleanupRendererScene, so callers have to test it.
RendererScene* GetRendererScene()
{
    return RendererScene_cpp::gScene;
}

void InitializeRendererScene()
{
    if (RendererScene_cpp::gScene == nullptr)
        RendererScene_cpp::gScene = RequireAllocation(NewWithLabel<RendererScene>(kMemRenderer), "the RendererScene");
}

void CleanupRendererScene()
{
    // The pointer is cleared after the delete, so code the destructor runs still gets the scene
    // from GetRendererScene.
    DeleteWithLabel(RendererScene_cpp::gScene, kMemRenderer);
    RendererScene_cpp::gScene = nullptr;
}

void RendererSceneFrameEndHook()
{
    // One-frame renderers that no camera drew go before the scene settles.
    ClearAllIntermediateRenderers();
    if (RendererScene* scene = GetRendererScene())
        scene->NotifyInvisibleAndApplyPending();
}

// There is one slot: a new step replaces the last, and null turns it off.
void SetRendererSceneUpdateStep(RendererSceneUpdateStep step)
{
    RendererScene_cpp::gUpdateStep = step;
}

void RunRendererSceneUpdateStep()
{
    if (RendererScene_cpp::gUpdateStep != nullptr && RendererScene_cpp::gScene != nullptr)
        RendererScene_cpp::gUpdateStep(*RendererScene_cpp::gScene);
}
