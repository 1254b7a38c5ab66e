/*
 * Keeps the world matrix and bounds of renderers in step with their transforms by way of the
 * transform change dispatch. RegisterType gives a renderer type its callbacks and a change system,
 * AddRenderer makes a renderer's node interested in that system, and UpdateAll gathers the changed
 * nodes in batched jobs that run the type's update function. The update index, which the frame
 * step advances while an enabled camera wants motion vectors, decides when the current matrix
 * becomes the previous one. Types registered with the same functions share one system, so one pass
 * serves them.
 */
#include "Runtime/Renderers/RendererTransformUpdater.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace RendererTransformUpdater_cpp
{
// Null until GetRendererTransformUpdater is first called. The frame steps use the pointer getter
// and do nothing while it is null.
RendererTransformUpdater* gUpdater = nullptr;

// Position, rotation and scale: every change moves the bounds.
constexpr UInt32 kAllChangeKinds = 15;

// The user data of BatchCallback. UpdateAll keeps it on its stack and destroys the job data after
// the gather, so it relies on the dispatch call having finished its jobs on return.
struct PassContext
{
    RendererUpdateFunction update;
    RendererUpdateJobData* data;
};

TransformChangeDispatch* Dispatch()
{
    return TransformChangeDispatch::Get();
}

// The transform whose change bits track the renderer: its game object's.
Transform* TrackedTransform(Renderer& renderer)
{
    GameObject* go = renderer.GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    Transform* transform = go->QueryComponent<Transform>();
    if (transform != nullptr)
        transform->EnsureHierarchy();
    // The change bits live in the hierarchy, so a transform without one cannot be tracked and
    // counts as none.
    return transform != nullptr && transform->GetHierarchy() != nullptr ? transform : nullptr;
}

bool AnyCameraWantsMotionVectors()
{
    CameraManager* manager = GetCameraManager();
    if (manager == nullptr)
        return false;
    for (const CameraManager::CameraList* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
        for (InstanceID id : *list)
            if (Camera* camera = FindCameraFromID(id);
                camera != nullptr && camera->GetEnabled() &&
                (camera->GetDepthTextureMode() & Camera::kDepthTexMotionVectorsBit) != 0)
                return true;
    return false;
}
} // namespace RendererTransformUpdater_cpp

RendererUpdateJobData* CreateRendererUpdateJobData(RendererScene* scene, MemoryLabel label)
{
    RendererUpdateJobData* data = NewWithLabel<RendererUpdateJobData>(label);
    // Out of memory (reported by the allocator): the caller updates nothing.
    if (data == nullptr)
        return nullptr;
    // Without a scene the array stays null and the count 0, which makes WriteTransformInfo skip
    // the scene slot.
    if (scene != nullptr)
    {
        data->sceneBounds = scene->GetBounds();
        data->sceneBoundsCount = scene->GetNodeCount();
    }
    return data;
}

RendererUpdateJobData* CreateRendererUpdateJobDataForOne(Renderer& renderer, RendererScene* scene)
{
    // A renderer outside the scene writes its bounds nowhere else.
    return CreateRendererUpdateJobData(renderer.IsInScene() ? scene : nullptr, kMemRenderer);
}

// Frees with kMemRenderer, so the data must have been made with that label, as UpdateAll and
// CreateRendererUpdateJobDataForOne do.
void DestroyRendererUpdateJobData(RendererUpdateJobData* data)
{
    DeleteWithLabel(data, kMemRenderer);
}

RendererTransformUpdater::RendererTransformUpdater() = default;

// Borrows the system of a type already registered with the same update function, batch factory and
// destructor, and asks the dispatch for a new one otherwise. If types 0 and 3 are registered in
// that order with equal functions, both use one system but only type 0 has ownsSystem set. The
// single factory is not compared and may differ. A pre-update callback set earlier stays in place.
void RendererTransformUpdater::RegisterType(int type, RendererUpdateFunction update,
                                            RendererUpdateJobDataFactory batchFactory,
                                            RendererUpdateSingleJobDataFactory singleFactory,
                                            RendererUpdateJobDataDestructor destructor)
{
    using namespace RendererTransformUpdater_cpp;
    if (!IsValidType(type))
        return;
    Entry& entry = m_Entries[type];
    entry.update = update;
    entry.batchFactory = batchFactory;
    entry.singleFactory = singleFactory;
    entry.destructor = destructor;
    entry.system = -1;
    entry.ownsSystem = false;
    for (int other = 0; other < kTypeCount; ++other)
    {
        const Entry& existing = m_Entries[other];
        if (other != type && existing.system != -1 && existing.update == update &&
            existing.batchFactory == batchFactory && existing.destructor == destructor)
        {
            entry.system = existing.system;
            break;
        }
    }
    TransformChangeDispatch* dispatch = Dispatch();
    if (entry.system == -1 && dispatch != nullptr)
    {
        entry.system = dispatch->RegisterSystem(kAllChangeKinds);
        entry.ownsSystem = entry.system != -1;
    }
    // Read again at each registration, because MarkTransformChanged uses this mask to choose which
    // interested systems it may mark.
    m_CombinedSystemMask = dispatch != nullptr ? dispatch->GetSystemsInterestedIn(8) : 0;
}

void RendererTransformUpdater::SetPreUpdateCallback(int type, RendererPreUpdateCallback callback)
{
    if (IsValidType(type))
        m_Entries[type].preUpdate = callback;
}

void RendererTransformUpdater::AddRenderer(Renderer& renderer)
{
    using namespace RendererTransformUpdater_cpp;
    const int type = renderer.GetRendererType();
    TransformChangeDispatch* dispatch = Dispatch();
    Transform* transform = TrackedTransform(renderer);
    if (!IsValidType(type) || m_Entries[type].system == -1 || dispatch == nullptr || transform == nullptr)
        return;
    // Interest comes before the mark: MarkTransformChanged marks only bits that are already in
    // systemInterested. The mark makes the next pass compute a new renderer even if its transform
    // never moves.
    dispatch->SetSystemInterested(*transform->GetHierarchy(), transform->GetNodeIndex(), m_Entries[type].system, true);
    MarkTransformChanged(renderer);
}

void RendererTransformUpdater::RemoveRenderer(Renderer& renderer)
{
    using namespace RendererTransformUpdater_cpp;
    const int type = renderer.GetRendererType();
    TransformChangeDispatch* dispatch = Dispatch();
    Transform* transform = TrackedTransform(renderer);
    if (!IsValidType(type) || m_Entries[type].system == -1 || dispatch == nullptr || transform == nullptr)
        return;
    // With the interest bit gone, IsUpToDate answers false for this renderer whatever its change
    // bit says.
    dispatch->SetSystemInterested(*transform->GetHierarchy(), transform->GetNodeIndex(), m_Entries[type].system, false);
}

void RendererTransformUpdater::MarkTransformChanged(Renderer& renderer)
{
    using namespace RendererTransformUpdater_cpp;
    TransformChangeDispatch* dispatch = Dispatch();
    Transform* transform = TrackedTransform(renderer);
    if (dispatch == nullptr || transform == nullptr)
        return;
    TransformHierarchy& hierarchy = *transform->GetHierarchy();
    const SInt32 index = transform->GetNodeIndex();
    // Marks each masked system interested in the node, not just the renderer's own. Interest 0110
    // with mask 0011 marks 0010. The hierarchy's combined bits take the same value, and the
    // hierarchy is queued for the dispatch.
    const UInt32 bits = hierarchy.systemInterested[index] & m_CombinedSystemMask;
    hierarchy.systemChanged[index] |= bits;
    hierarchy.combinedSystemChanged |= bits;
    dispatch->QueueHierarchy(hierarchy);
}

bool RendererTransformUpdater::IsUpToDate(Renderer& renderer) const
{
    using namespace RendererTransformUpdater_cpp;
    const int type = renderer.GetRendererType();
    if (!IsValidType(type) || m_Entries[type].system == -1)
        return false;
    Transform* transform = TrackedTransform(renderer);
    if (transform == nullptr)
        return false;
    const TransformHierarchy& hierarchy = *transform->GetHierarchy();
    const UInt32 bit = 1u << m_Entries[type].system;
    const SInt32 index = transform->GetNodeIndex();
    // A clear change bit alone proves nothing, as a node without interest is never marked. Both
    // conditions are needed.
    return (hierarchy.systemInterested[index] & bit) != 0 && (hierarchy.systemChanged[index] & bit) == 0;
}

// Brings one renderer up to date on the calling thread, without waiting for the pass: the type's
// update function runs over a single transform with job data made for this call alone.
void RendererTransformUpdater::UpdateRenderer(Renderer& renderer, RendererScene* scene)
{
    using namespace RendererTransformUpdater_cpp;
    const int type = renderer.GetRendererType();
    if (!IsValidType(type) || IsUpToDate(renderer))
        return;
    const Entry& entry = m_Entries[type];
    Transform* transform = TrackedTransform(renderer);
    if (entry.singleFactory == nullptr || entry.update == nullptr || transform == nullptr)
        return;
    RendererUpdateJobData* data = entry.singleFactory(renderer, scene);
    // Out of memory (reported by the allocator): the renderer keeps its
    // transform data until the next update.
    if (data == nullptr)
        return;
    // With the pass's own index, a later update under the same index leaves the previous matrix
    // alone.
    data->updateIndex = m_UpdateIndex;
    const TransformAccess access = transform->GetTransformAccess();
    // The change bit stays: the next full pass recomputes the renderer.
    entry.update(data, 0, &access, 1);
    if (entry.destructor != nullptr)
        entry.destructor(data);
}

void RendererTransformUpdater::RunPreUpdateCallbacks(RendererScene* scene)
{
    (void)scene;
    for (const Entry& entry : m_Entries)
        if (entry.preUpdate != nullptr)
            entry.preUpdate(m_UpdateIndex);
}

// All batches of a pass share one job data object, so an update function may write only what
// belongs to the items it is given.
void RendererTransformUpdater::BatchCallback(void* userData, unsigned jobIndex, const TransformAccess* items,
                                             unsigned count)
{
    (void)jobIndex;
    const RendererTransformUpdater_cpp::PassContext& pass =
        *static_cast<const RendererTransformUpdater_cpp::PassContext*>(userData);
    pass.update(pass.data, 0, items, count);
}

void RendererTransformUpdater::UpdateAll(RendererScene* scene)
{
    using namespace RendererTransformUpdater_cpp;
    TransformChangeDispatch* dispatch = Dispatch();
    PassContext passes[kTypeCount] = {};
    for (int type = 0; type < kTypeCount; ++type)
    {
        const Entry& entry = m_Entries[type];
        // A type with a borrowed system is left out: the owner's pass covers its renderers, and
        // gathering twice would find the bits already cleared.
        if (!entry.ownsSystem || entry.batchFactory == nullptr || entry.update == nullptr)
            continue;
        passes[type].update = entry.update;
        passes[type].data = entry.batchFactory(scene, kMemRenderer);
        // Out of memory (reported by the allocator): the type's changes stay
        // marked for the next pass.
        if (passes[type].data != nullptr)
            passes[type].data->updateIndex = m_UpdateIndex;
    }
    for (int type = 0; type < kTypeCount; ++type)
        if (passes[type].data != nullptr && dispatch != nullptr)
            dispatch->GetAndClearChangedAsBatchedJobs(m_Entries[type].system, &BatchCallback, &passes[type], nullptr);
    for (int type = 0; type < kTypeCount; ++type)
        if (passes[type].data != nullptr && m_Entries[type].destructor != nullptr)
            m_Entries[type].destructor(passes[type].data);

    // Done once per index. When the index goes from 4 to 5, a renderer that still carries 4 after
    // the gather has not moved since, while one moved in this pass carries 5. Later refreshes
    // under index 5 skip the block.
    if (m_LastMotionRefreshIndex < m_UpdateIndex)
    {
        // Moved in the refresh's update but not since: no motion any more.
        if (scene != nullptr)
            for (int i = 0; i < scene->GetNodeCount(); ++i)
                if (BaseRenderer* renderer = scene->GetNodes()[i].renderer;
                    renderer != nullptr && renderer->m_TransformUpdateIndex == m_LastMotionRefreshIndex)
                    renderer->CopyTransformInfo();
        m_LastMotionRefreshIndex = m_UpdateIndex;
    }
}

void RendererTransformUpdater::WriteTransformInfo(Renderer& renderer, const Matrix4x4f& world, UInt32 transformType,
                                                  const RendererUpdateJobData& data)
{
    // At index -1 there is no earlier matrix, so previous equals current and shows no motion. A
    // new index turns the old matrix into the previous one. A second update under the same index,
    // say 7 and 7 again, keeps it, so motion is still measured from before the first move.
    if (renderer.m_TransformUpdateIndex == -1)
        renderer.m_PreviousWorldMatrix = world;
    else if (renderer.m_TransformUpdateIndex != data.updateIndex)
        renderer.m_PreviousWorldMatrix = renderer.m_WorldMatrix;
    renderer.m_TransformUpdateIndex = data.updateIndex;
    renderer.m_WorldMatrix = world;
    renderer.m_TransformType = transformType;

    const AABB& local = renderer.m_LocalAABB;
    AABB& out = renderer.m_WorldAABB;
    out.m_Center = world.MultiplyPoint3(local.m_Center);
    // Absolute values give the axis-aligned box around the turned one. A quarter turn about z has
    // the rows (0,-1,0), (1,0,0) and (0,0,1), so extents (1,2,3) become (2,1,3).
    for (int row = 0; row < 3; ++row)
        out.m_Extent[row] = std::fabs(world.Get(row, 0)) * local.m_Extent.x +
                            std::fabs(world.Get(row, 1)) * local.m_Extent.y +
                            std::fabs(world.Get(row, 2)) * local.m_Extent.z;
    const SInt32 handle = renderer.GetSceneHandle();
    // The handle is checked against the count taken when the job data was made, so a negative or
    // too large one writes nothing.
    if (data.sceneBounds != nullptr && handle >= 0 && handle < data.sceneBoundsCount)
        data.sceneBounds[handle] = out;
}

RendererTransformUpdater& GetRendererTransformUpdater()
{
    using namespace RendererTransformUpdater_cpp;
    if (gUpdater == nullptr)
        gUpdater =
            RequireAllocation(NewWithLabel<RendererTransformUpdater>(kMemRenderer), "the RendererTransformUpdater");
    return *gUpdater;
}

RendererTransformUpdater* GetRendererTransformUpdaterPtr()
{
    return RendererTransformUpdater_cpp::gUpdater;
}

void DestroyRendererTransformUpdater()
{
    using namespace RendererTransformUpdater_cpp;
    DeleteWithLabel(gUpdater, kMemRenderer);
    // Cleared so that a later GetRendererTransformUpdater makes a new updater instead of returning
    // freed memory.
    gUpdater = nullptr;
}

void UpdateRendererTransforms(RendererScene& scene)
{
    RendererTransformUpdater* updater = GetRendererTransformUpdaterPtr();
    if (updater == nullptr)
        return;
    // The index must move first: the callbacks receive it and the pass stamps it into the
    // renderers.
    if (RendererTransformUpdater_cpp::AnyCameraWantsMotionVectors())
        updater->AdvanceUpdateIndex();
    updater->RunPreUpdateCallbacks(&scene);
    updater->UpdateAll(&scene);
}

void RefreshRendererTransforms()
{
    RendererTransformUpdater* updater = GetRendererTransformUpdaterPtr();
    RendererScene* scene = GetRendererScene();
    if (updater == nullptr || scene == nullptr)
        return;
    updater->UpdateAll(scene);
}
