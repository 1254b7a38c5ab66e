/*
 * Keeps the tree of canvases, collects the renderers beneath each one and turns them into batched
 * geometry for the device. A canvas sits either in the global manager's list, when it is a root or
 * sorts on its own, or in its parent's nested list, and updates run from the manager down through
 * the nested ones. Changes mostly just raise rebuild flags; UpdateBatches acts on them in a fixed
 * order, collecting first, then synchronising changed renderers, then starting the batch jobs.
 * Those jobs and the device write that follows them run in the background, so code that touches
 * entries or buffers waits for them first.
 */
#include "Runtime/UI/Canvas.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/UI/CanvasBatchJobs.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/TransferFlags.h"

IMPLEMENT_REGISTER_CLASS(UI::Canvas, 223, kClassSealed);

// UI behaviours re-resolve their canvas on it.
MessageIdentifier kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", MessageIdentifier::kSendToScripts);

namespace CanvasDetail
{
// Made by InitializeClass and deleted by CleanupClass. Canvases and hooks may run outside that
// span, which is why the users of this pointer test it for null.
UI::CanvasManager* gManager = nullptr;

// The frame's hooks: refits early and after LateUpdate, camera placement
// and the batch update before rendering, the hand-over to the off-screen and
// on-screen cameras, and the overlays of each display after its cameras.
void RefitRootsHook()
{
    if (gManager != nullptr)
        gManager->RefitRoots();
}
void PlaceCameraCanvasesHook()
{
    if (gManager != nullptr)
        gManager->PlaceCameraCanvases();
}
void WillRenderAndUpdateHook()
{
    if (gManager != nullptr)
        gManager->WillRenderAndUpdate();
}
void EmitOnscreenHook()
{
    if (gManager != nullptr)
        gManager->EmitBatches(false);
}
void EmitOffscreenHook()
{
    if (gManager != nullptr)
        gManager->EmitBatches(true);
}
void DrawOverlaysHook()
{
    // A negative display number is taken as display 0.
    if (gManager != nullptr)
        gManager->DrawOverlays(std::max(0, GetPlayerLoopHookDisplay()));
}
// Runs from the callback raised before a script renders a camera, a path separate from the player
// loop slots listed below.
void EmitForCameraCallback(Camera* camera)
{
    if (gManager != nullptr && camera != nullptr)
        gManager->EmitBatchesForCamera(*camera);
}
// Every live canvas drops its batch data and device buffers and builds them
// again: batches made before the graphics were up are made on it.
void MarkAllCanvasesDirty()
{
    // Searches the live objects instead of the manager's list, because that list leaves out
    // canvases nested in others.
    dynamic_array<Object*> canvases(kMemTempAlloc);
    Object::FindAllDerivedObjects(TypeOf<UI::Canvas>(), canvases, false);
    for (Object* object : canvases)
        static_cast<UI::Canvas*>(object)->SetDirty();
}

// One table serves both registration and removal, so the two cannot drift apart. The refit hook
// appears under two slots because roots are fitted twice in a frame.
const struct
{
    int slot;
    PlayerLoopHook hook;
} kHooks[] = {
    {PlayerLoopSlot::CanvasUpdate, &RefitRootsHook},
    {PlayerLoopSlot::CanvasUpdateAgain, &RefitRootsHook},
    {PlayerLoopSlot::CanvasPreRender, &PlaceCameraCanvasesHook},
    {PlayerLoopSlot::CanvasPreRenderCallbacks, &WillRenderAndUpdateHook},
    {PlayerLoopSlot::CanvasBatchFlag1, &EmitOnscreenHook},
    {PlayerLoopSlot::CanvasBatchFlag2, &EmitOffscreenHook},
    {PlayerLoopSlot::CanvasOverlays, &DrawOverlaysHook},
};

// A buffer stays while the canvas alone holds it and it is large enough;
// otherwise a new one of exactly the size replaces it.
void PrepareBuffer(GfxDevice& device, SharedGfxBuffer*& holder, UInt32 size, int target)
{
    // A reference count above one means something else, such as a renderer queued for drawing,
    // still uses the buffer. Writing new geometry into it would change what that user draws, so it
    // gets replaced instead.
    if (holder != nullptr && holder->GetRefCount() == 1 && holder->buffer != nullptr &&
        holder->buffer->GetBufferSize() >= size)
        return;
    // This drops the canvas's own reference; other holders keep theirs. The pointer is cleared at
    // once, so a zero size or a failed creation leaves null and not a released buffer.
    ThreadSharedObject::Release(holder, kMemGeometry);
    holder = nullptr;
    if (size == 0)
        return;
    GfxBufferDesc desc;
    desc.size = size;
    desc.usage = 1;
    desc.target = target;
    // Null when out of memory (reported by the allocator): no buffer, as
    // when the device cannot make one.
    holder = SharedGfxBuffer::Create(device, desc, nullptr);
}

// Describes the interleaved vertex to the device. The order of the channels must be the one in
// which the vertices are written, and the sum of the sizes must match the layout's stride. With no
// optional channel, position is at 0, colour at 12 and the first texture coordinate at 16, 24
// bytes in all; with normal, uv1 and tangent added it comes to 60.
VertexChannelsLayout ChannelsOf(const UI::CanvasVertexLayout& layout)
{
    VertexChannelsLayout out;
    UInt8 offset = 0;
    // The running offset is captured by reference, so the order of the calls below is what fixes
    // the packing.
    auto put = [&out, &offset](int channel, int format, int dimension, int bytes)
    {
        out.channels[channel].stream = 0;
        out.channels[channel].offset = offset;
        out.channels[channel].format = UInt8(format);
        out.channels[channel].dimension = UInt8(dimension);
        offset = UInt8(offset + bytes);
    };
    put(kShaderChannelVertex, kVertexFormatFloat, 3, 12);
    if (layout.normal)
        put(kShaderChannelNormal, kVertexFormatFloat, 3, 12);
    put(kShaderChannelColor, kVertexFormatColor, 4, 4);
    put(kShaderChannelTexCoord0, kVertexFormatFloat, 2, 8);
    if (layout.uv1)
        put(kShaderChannelTexCoord1, kVertexFormatFloat, 2, 8);
    if (layout.uv2)
        put(kShaderChannelTexCoord2, kVertexFormatFloat, 2, 8);
    if (layout.uv3)
        put(kShaderChannelTexCoord3, kVertexFormatFloat, 2, 8);
    if (layout.tangent)
        put(kShaderChannelTangent, kVertexFormatFloat, 4, 16);
    return out;
}

// Gives null for a component without a game object, which callers treat as having nothing to place
// or walk.
Transform* TransformOf(const Dazaz::Component& component)
{
    GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}

// Takes null and also gives null for a plain transform, so callers need just one check before
// using the rectangle.
UI::RectTransform* RectOf(Transform* transform)
{
    return transform != nullptr && transform->Is<UI::RectTransform>() ? static_cast<UI::RectTransform*>(transform)
                                                                      : nullptr;
}

// The renderers beneath a canvas moved with it; subtrees of other canvases
// are left to them.
void MarkRenderersMoved(Transform& transform, bool isCanvasRoot)
{
    // The flag is true for the starting transform alone; without it the walk would end at once on
    // the canvas that started it.
    GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr)
        return;
    if (!isCanvasRoot && go->QueryComponent<UI::Canvas>() != nullptr)
        return;
    if (UI::CanvasRenderer* renderer = go->QueryComponent<UI::CanvasRenderer>())
        renderer->MarkMoved();
    for (Transform* child : transform.GetChildrenInternal())
        if (child != nullptr)
            MarkRenderersMoved(*child, false);
}

// Reaches canvases that are not in the manager's list, through the nested lists of those that are.
void FlagCollectRecursively(UI::Canvas& canvas)
{
    canvas.SetRebuildFlags(UI::kCanvasRebuildCollect);
    for (UI::Canvas* child : canvas.GetNestedChildren())
        FlagCollectRecursively(*child);
}

// Sorts by render mode, then camera canvases from far to near (distance 100 before 50) and
// overlays by rising sorting order. The instance ID settles ties, so the result does not depend on
// the order before sorting. std::sort needs a consistent ordering, which a plane distance that is
// not a number would break.
bool ManagerOrder(UI::Canvas* a, UI::Canvas* b)
{
    const int modeA = a->GetEffectiveRenderMode(), modeB = b->GetEffectiveRenderMode();
    if (modeA != modeB)
        return modeA < modeB;
    if (modeA == UI::kRenderModeScreenSpaceCamera && a->GetPlaneDistance() != b->GetPlaneDistance())
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    if (modeA == UI::kRenderModeScreenSpaceOverlay && a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    return a->GetInstanceID() < b->GetInstanceID();
}
} // namespace CanvasDetail

namespace UI
{
// Null before the class is initialised and after it is cleaned up.
CanvasManager* GetCanvasManagerPtr()
{
    return CanvasDetail::gManager;
}

// Adding a listed canvas again does nothing. Overlays go before the first canvas of a higher
// order, so among orders 0, 2, 5 a new 2 lands just before the 5, behind the equal one; other
// modes are appended.
void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (std::find(m_Canvases.begin(), m_Canvases.end(), canvas) != m_Canvases.end())
        return;
    if (canvas->GetEffectiveRenderMode() != kRenderModeScreenSpaceOverlay)
    {
        m_Canvases.push_back(canvas);
        return;
    }
    const SInt16 order = canvas->GetSortingOrder();
    auto at = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                           [order](Canvas* listed) { return listed->GetSortingOrder() > order; });
    m_Canvases.insert(at, canvas);
}

// The pending renderers go too; otherwise the map would keep a key pointing at a canvas that may
// soon be destroyed.
void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    m_Canvases.erase(std::remove(m_Canvases.begin(), m_Canvases.end(), canvas), m_Canvases.end());
    m_DirtyRenderers.erase(canvas);
}

void CanvasManager::ForgetDirtyRenderers(Canvas* canvas)
{
    m_DirtyRenderers.erase(canvas);
}

// Renderers of an inactive canvas are not recorded. The container is a set, so a renderer that
// changes several times in a frame is synchronised once.
void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas != nullptr && canvas->GetGameObjectPtr() != nullptr && canvas->GetGameObject().IsActive())
        m_DirtyRenderers[canvas].insert(renderer);
}

// The set holds raw pointers that SyncDirtyRenderers later calls through, so a renderer has to be
// taken out before it goes away. Looking it up with find avoids making an empty entry for a canvas
// that has none.
void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    auto it = m_DirtyRenderers.find(canvas);
    if (it != m_DirtyRenderers.end())
        it->second.erase(renderer);
}

void CanvasManager::SyncDirtyRenderers(Canvas* canvas)
{
    auto it = m_DirtyRenderers.find(canvas);
    if (it == m_DirtyRenderers.end())
        return;
    // Synchronising never adds to the set being walked.
    std::set<CanvasRenderer*> renderers;
    // Swapping empties the stored set in one step, so each pending renderer is handled once and
    // the next frame starts with none.
    renderers.swap(it->second);
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncToEntries();
}

void CanvasManager::UpdateAllBatches()
{
    // Works on a copy, so the walk stays valid if an update changes the list. Nested canvases are
    // reached by the recursion inside UpdateBatches.
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        canvas->UpdateBatches(false);
}

// A canvas that is not listed gives the size of the list, not -1, so callers must compare against
// that.
int CanvasManager::IndexOf(const Canvas* canvas) const
{
    return int(std::find(m_Canvases.begin(), m_Canvases.end(), canvas) - m_Canvases.begin());
}

void CanvasManager::Sort()
{
    std::sort(m_Canvases.begin(), m_Canvases.end(), &CanvasDetail::ManagerOrder);
}

// The user list has to be a closed ring before anything walks it, since the destructor loops until
// it is back at the head.
Canvas::Canvas(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_Users.InitializeAsHead();
    m_RootSpaceMatrix.SetIdentity();
    Reset();
}

// Entry matrices are expressed in the space of the root canvas. This copy goes stale when the root
// changes or moves, hence the calls from ResolveParent, OnTransformChanged and CollectRenderers.
void Canvas::RefreshRootSpaceMatrix()
{
    Transform* root = CanvasDetail::TransformOf(*GetRootCanvas());
    if (root != nullptr)
        m_RootSpaceMatrix = root->GetWorldToLocalMatrix();
    else
        m_RootSpaceMatrix.SetIdentity();
}

// The sum is made in 64 bits and held at zero: a total of 3 with a change of -5 gives 0, where
// unsigned arithmetic would wrap to 4294967294 and ask for a huge buffer.
void Canvas::AdjustTotals(SInt32 vertexDelta, SInt32 indexDelta)
{
    const SInt64 vertices = SInt64(m_TotalVertices) + vertexDelta;
    const SInt64 indices = SInt64(m_TotalIndices) + indexDelta;
    m_TotalVertices = UInt32(std::max<SInt64>(vertices, 0));
    m_TotalIndices = UInt32(std::max<SInt64>(indices, 0));
}

// Gives a renderer one slot in each of two arrays. The entry index can run ahead of the renderer
// index, because entries also hold placeholders for nested canvases.
void Canvas::LinkRenderer(CanvasRendererLink& link)
{
    // The jobs read the entry array through a bare pointer, and appending may move that array, so
    // they must be finished first.
    SyncBatchJobs();
    link.canvas = this;
    link.rendererIndex = SInt32(m_RendererLinks.size());
    link.entryIndex = SInt32(m_Entries.size());
    m_Entries.emplace_back();
    m_Entries.back().entryIndex = link.entryIndex;
    m_RendererLinks.push_back(&link);
    SetRebuildFlags(kCanvasRebuildAll);
}

// Empties the renderer's slots without removing them, so the indices stored in all other links
// stay right. The gaps disappear at the next collection, which the flags request.
void Canvas::UnlinkRenderer(CanvasRendererLink& link)
{
    SyncBatchJobs();
    if (link.canvas == this && link.entryIndex >= 0 && link.entryIndex < SInt32(m_Entries.size()))
    {
        // Both stored indices are needed to find the slots, so the link is reset after they have
        // been used.
        SetCanvasEntryMesh(m_Entries[link.entryIndex], nullptr);
        if (link.rendererIndex >= 0 && link.rendererIndex < SInt32(m_RendererLinks.size()))
            m_RendererLinks[link.rendererIndex] = nullptr;
        link.Reset();
    }
    SetRebuildFlags(kCanvasRebuildAll);
}

// Walks depth first, so a parent's entry comes before those of its children, and the drawing order
// follows the hierarchy. A renderer found to belong to another canvas ends the walk of its branch.
void Canvas::CollectFrom(Transform& transform, float& counter)
{
    GameObject* go = transform.GetGameObjectPtr();
    CanvasRenderer* renderer = go != nullptr ? go->QueryComponent<CanvasRenderer>() : nullptr;
    if (renderer != nullptr && go->IsActive())
    {
        Canvas* nearest = static_cast<Canvas*>(GetComponentInParent(*go, Canvas::GetClassTypeRecord()));
        if (nearest != this)
        {
            // The subtree belongs to a nested canvas: one placeholder for it.
            Canvas* child = nearest;
            // Climbs from the nearest canvas to the one directly under this canvas. With A over B
            // over C, a renderer on C met while collecting A leads to B, the child that A's
            // entries have to stand in for.
            while (child != nullptr && child->m_ParentCanvas != this)
                child = child->m_ParentCanvas;
            // A placement number of -1 marks a child not met so far in this collection, so several
            // branches leading to the same child yield one placeholder.
            if (child != nullptr && child->m_PlacementNumber == -1)
            {
                m_Entries.emplace_back();
                CanvasRenderEntry& entry = m_Entries.back();
                entry.entryIndex = SInt32(m_Entries.size()) - 1;
                entry.placeholder = true;
                Transform* childTransform = CanvasDetail::TransformOf(*child);
                // Brings the child's rectangle into root space, the space the bounds of the other
                // entries are compared in.
                if (childTransform != nullptr)
                    entry.matrix = m_RootSpaceMatrix * childTransform->GetLocalToWorldMatrix();
                if (UI::RectTransform* rect = CanvasDetail::RectOf(childTransform))
                {
                    // The rectangle is flat, so both z limits are 0; the bounds in root space are
                    // worked out from these corners and the matrix.
                    const UI::RectTransform::Rect r = rect->GetRect();
                    entry.localMin[0] = r.x, entry.localMin[1] = r.y, entry.localMin[2] = 0;
                    entry.localMax[0] = r.x + r.width, entry.localMax[1] = r.y + r.height, entry.localMax[2] = 0;
                }
                UpdateCanvasEntryBounds(entry);
                child->m_PlacementNumber = counter;
                counter += 1;
            }
            return;
        }
        renderer->LinkTo(this, false);
    }
    for (Transform* child : transform.GetChildrenInternal())
        if (child != nullptr)
            CollectFrom(*child, counter);
    // The pop entry follows everything beneath its renderer.
    if (renderer != nullptr && go->IsActive() && renderer->GetHasPopInstruction() &&
        renderer->GetMainLink().canvas == this)
        renderer->LinkTo(this, true);
}

// Hands out depths in drawing order across canvases. Where a placeholder stands between two
// renderers, the next nested child in sorted order is numbered in full before the second one:
// renderer, placeholder for a child with two renderers, renderer gives depths 0, then 1 and 2,
// then 3.
void Canvas::NumberDepths(int& counter)
{
    size_t nextChild = 0;
    SInt32 entryPosition = 0;
    for (CanvasRendererLink* link : m_RendererLinks)
    {
        if (link == nullptr)
            continue;
        // Placeholders passed on the way number their canvases first.
        for (; entryPosition < link->entryIndex; ++entryPosition)
            if (m_Entries[entryPosition].placeholder && nextChild < m_NestedChildren.size())
                m_NestedChildren[nextChild++]->NumberDepths(counter);
        // Steps past the renderer's own entry, so the next round looks just at entries between two
        // renderers.
        entryPosition = link->entryIndex + 1;
        link->absoluteDepth = counter++;
    }
    // Children without a placeholder before the last renderer are numbered after everything else.
    for (; nextChild < m_NestedChildren.size(); ++nextChild)
        m_NestedChildren[nextChild]->NumberDepths(counter);
}

// Rebuilds the entries from the hierarchy. Old links are released and placement numbers reset
// before the walk, because the walk uses both to decide what is still to be added.
void Canvas::CollectRenderers()
{
    ReleaseBatches();
    for (Canvas* child : m_NestedChildren)
        child->m_PlacementNumber = -1;
    RefreshRootSpaceMatrix();
    float counter = 0;
    if (Transform* own = CanvasDetail::TransformOf(*this))
        CollectFrom(*own, counter);
    // Unplaced (-1) canvases after all placed ones.
    std::sort(m_NestedChildren.begin(), m_NestedChildren.end(),
              [](Canvas* a, Canvas* b)
              {
                  // Overlay canvases ignore sorting layers, so the layer is compared in the other
                  // modes only.
                  if (a->GetEffectiveRenderMode() != kRenderModeScreenSpaceOverlay &&
                      a->m_SortingLayerValue != b->m_SortingLayerValue)
                      return a->m_SortingLayerValue < b->m_SortingLayerValue;
                  if (a->GetSortingOrder() != b->GetSortingOrder())
                      return a->GetSortingOrder() < b->GetSortingOrder();
                  // Two unplaced children compare as equal, which keeps the ordering consistent
                  // for std::sort.
                  if (a->m_PlacementNumber == -1)
                      return false;
                  return b->m_PlacementNumber == -1 || a->m_PlacementNumber < b->m_PlacementNumber;
              });
    // A change in the number of renderers shifts the depths of canvases drawn later, so numbering
    // restarts from the canvas that owns the sorting, not from this one.
    Canvas* numberingRoot = this;
    while (!numberingRoot->m_OverrideSorting && numberingRoot->m_ParentCanvas != nullptr)
        numberingRoot = numberingRoot->m_ParentCanvas;
    int depth = 0;
    numberingRoot->NumberDepths(depth);
    // LinkRenderer raises all flags, so the collect flag is cleared after the walk; clearing it
    // earlier would cause another collection at the next update.
    ClearRebuildFlags(kCanvasRebuildCollect);
    SetRebuildFlags(kCanvasRebuildGeometry);
}

// Starts a build from the current entries: waits for the last one, empties its output, sizes the
// buffers, schedules the jobs and queues the device write. The results are ready only after
// SyncBatchJobs or SyncGeometryWrite.
void Canvas::StartBatchJobs(float alpha)
{
    CanvasBatchParams params;
    params.screenSpace = GetEffectiveRenderMode() != kRenderModeWorldSpace;
    const float bucket = GetRootCanvas()->m_SortingBucketNormalizedSize;
    // A size of 0 on the root means the default of a tenth. A rectangle 1920 by 1080 then gives
    // 192 cells; anything below 2 becomes 1, and the cap of 2^30 keeps the conversion from float
    // within int range.
    params.cellFraction = bucket == 0 ? 0.1f : bucket;
    params.rectCellSize = 120;
    if (UI::RectTransform* rect = CanvasDetail::RectOf(CanvasDetail::TransformOf(*this)))
    {
        const Vector2f size = rect->GetSizeDelta();
        const float cells = std::max(size.x, size.y) * params.cellFraction;
        params.rectCellSize = cells < 2 ? 1 : int(std::min(cells, float(1 << 30)));
    }
    params.channelFlags = m_AdditionalShaderChannelsFlag;
    params.alpha = alpha;
    params.linear = GetActiveColorSpace() == 1;
    // A fully transparent canvas draws nothing but keeps its entries.
    const size_t entryCount = alpha > 0 ? m_Entries.size() : 0;

    // The previous jobs and write still use what is about to be rebuilt.
    SyncGeometryWrite();
    // Cleared whether or not jobs are scheduled below, so a canvas that is empty or fully
    // transparent does not go on drawing its last geometry.
    CanvasBatchData& batches = m_BatchOutput.batches;
    batches.runs.clear();
    batches.subBatchCount = 0;
    batches.boundsEmpty = true;
    m_BatchOutput.records.clear();
    m_BatchOutput.sorted.clear();
    m_BatchOutput.instructions.clear();
    m_BatchOutput.vertexData.clear();
    m_BatchOutput.indexData.clear();

    // The buffers follow the renderers' running totals; the write checks
    // every position against them.
    m_BatchOutput.layout = GetCanvasVertexLayout(params.channelFlags);
    // Multiplied in 64 bits, since the write request takes signed 32-bit sizes. At 24 bytes a
    // vertex, 89478485 vertices still fit and one more passes 0x7FFFFFFF. Indices take two bytes
    // each.
    const UInt64 vertexBytes = UInt64(m_TotalVertices) * m_BatchOutput.layout.stride;
    const UInt64 indexBytes = UInt64(m_TotalIndices) * 2;
    const bool tooLarge = vertexBytes > 0x7FFFFFFF || indexBytes > 0x7FFFFFFF;
    if (tooLarge)
        LogMessage("Canvas geometry is too large for its buffers and is not drawn.", 0, "", 0, kLogModeScriptingWarning,
                   0);
    const bool onDevice = !tooLarge && PrepareDeviceBuffers(UInt32(vertexBytes), UInt32(indexBytes));

    // Starts as true, so a canvas with nothing to build, or too much, counts as done and is not
    // tried again at each update.
    bool built = true;
    if (entryCount > 0 && m_TotalVertices > 0 && m_TotalIndices > 0 && !tooLarge)
    {
        CanvasBatchJob* job =
            ScheduleCanvasBatchJobs(m_JobFence, m_BatchOutput, m_Entries.data(), m_Entries.size(), params,
                                    &IsCanvasMaterialLoaded, !onDevice, m_TotalVertices, m_TotalIndices);
        // A pass written to the device hands back its job; none means it
        // could not be had (reported by the allocator): the canvas draws
        // nothing and is built again next time.
        built = !onDevice || job != nullptr;
        if (onDevice && built)
        {
            GfxDevice& device = GetGfxDevice();
            // The handle is stored with the batches so that SyncGeometryWrite can wait for this
            // write before the buffers are reused or released.
            const int handle = device.AllocateAsyncWriteHandle();
            GfxAsyncWriteRequest request{handle,
                                         GetCanvasBatchJobWriteOutput(job),
                                         m_VertexBuffer->buffer,
                                         0,
                                         SInt32(vertexBytes),
                                         m_IndexBuffer->buffer,
                                         0,
                                         SInt32(indexBytes)};
            device.WriteBuffersAsync(reinterpret_cast<void*>(&CanvasBatchJobWriteCallback), &request, 1);
            batches.writeHandle = handle;
        }
    }
    // After a failed start the flag stays up, which is what makes the next update try again.
    if (built)
        ClearRebuildFlags(kCanvasRebuildGeometry);
    // Each ancestor's bounds include those of the canvases beneath it, so the whole chain has to
    // be worked out afresh.
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_BoundsDirty = true;
}

// Gives true when both buffers exist. A total of zero bytes with no earlier buffer leaves null and
// so gives false, as does a device that cannot allocate.
bool Canvas::PrepareDeviceBuffers(UInt32 vertexBytes, UInt32 indexBytes)
{
    if (!IsGfxDeviceActive())
        return false;
    GfxDevice& device = GetGfxDevice();
    CanvasDetail::PrepareBuffer(device, m_VertexBuffer, vertexBytes, 1);
    CanvasDetail::PrepareBuffer(device, m_IndexBuffer, indexBytes, 2);
    m_VertexDeclaration = device.GetVertexDeclaration(CanvasDetail::ChannelsOf(m_BatchOutput.layout));
    return m_VertexBuffer != nullptr && m_IndexBuffer != nullptr && m_VertexBuffer->buffer != nullptr &&
           m_IndexBuffer->buffer != nullptr;
}

// Waits for the jobs alone; a write to the device buffers may still be under way afterwards. Use
// SyncGeometryWrite before touching those.
void Canvas::SyncBatchJobs()
{
    SyncJobFence(m_JobFence);
}

// The jobs come first, as the device write takes its data from them. A handle of 0 means no write
// is pending, and it is set back to 0 even when the device is gone, so no later call waits on it.
void Canvas::SyncGeometryWrite()
{
    SyncBatchJobs();
    if (m_BatchOutput.batches.writeHandle != 0 && IsGfxDeviceActive())
        GetGfxDevice().SyncAsyncWrite(m_BatchOutput.batches.writeHandle);
    m_BatchOutput.batches.writeHandle = 0;
}

void Canvas::ReleaseDeviceBuffers()
{
    // The pending write targets these buffers, so it must end before the references are dropped.
    SyncGeometryWrite();
    ThreadSharedObject::Release(m_VertexBuffer, kMemGeometry);
    ThreadSharedObject::Release(m_IndexBuffer, kMemGeometry);
    m_VertexBuffer = m_IndexBuffer = nullptr;
    m_VertexDeclaration = nullptr;
}

// Merges the batch bounds with those of the nested canvases, worked out only when marked dirty.
// Returns false, with both corners at zero, when neither this canvas nor one beneath it has
// bounds.
bool Canvas::GetBounds(Vector3f& min, Vector3f& max)
{
    if (m_BoundsDirty)
    {
        // Job C writes the batch bounds.
        SyncBatchJobs();
        const CanvasBatchData& batches = m_BatchOutput.batches;
        m_BoundsEmpty = batches.boundsEmpty;
        for (int c = 0; c < 3; ++c)
        {
            m_BoundsMin[c] = batches.boundsEmpty ? 0.0f : batches.boundsMin[c];
            m_BoundsMax[c] = batches.boundsEmpty ? 0.0f : batches.boundsMax[c];
        }
        for (Canvas* child : m_NestedChildren)
        {
            Vector3f childMin, childMax;
            if (!child->GetBounds(childMin, childMax))
                continue;
            for (int c = 0; c < 3; ++c)
            {
                // While nothing has been merged the corners hold plain zeros, so the first child
                // replaces them; taking the minimum would pull the origin into the box. After that
                // 0 to 10 merged with -5 to 3 gives -5 to 10.
                m_BoundsMin[c] = m_BoundsEmpty ? childMin[c] : std::min(m_BoundsMin[c], childMin[c]);
                m_BoundsMax[c] = m_BoundsEmpty ? childMax[c] : std::max(m_BoundsMax[c], childMax[c]);
            }
            m_BoundsEmpty = false;
        }
        m_BoundsDirty = false;
    }
    min = Vector3f(m_BoundsMin[0], m_BoundsMin[1], m_BoundsMin[2]);
    max = Vector3f(m_BoundsMax[0], m_BoundsMax[1], m_BoundsMax[2]);
    return !m_BoundsEmpty;
}

// Brings the canvas and those nested in it up to date. Collection comes before synchronising
// because it replaces the entries that renderers write to, and both come before the batch jobs so
// that the build sees their results.
void Canvas::UpdateBatches(bool refit)
{
    SyncBatchJobs();
    if (refit)
        UpdateCanvasRectTransform(true);
    const float alpha = GetInheritedAlpha();
    if (m_RebuildFlags & kCanvasRebuildCollect)
        CollectRenderers();
    // Runs before the geometry flag is read, so a rebuild requested by a renderer here is carried
    // out in this same update.
    if (CanvasDetail::gManager != nullptr)
        CanvasDetail::gManager->SyncDirtyRenderers(this);
    if (m_RebuildFlags & kCanvasRebuildGeometry)
        StartBatchJobs(alpha);
    // A copy of the list, so a child that changes its place during the update does not disturb the
    // loop. Each child works out its own alpha.
    const std::vector<Canvas*> children = m_NestedChildren;
    for (Canvas* child : children)
        child->UpdateBatches(refit);
}

Canvas::~Canvas()
{
    // Nothing may still be reading or writing the members when they go. The release steps repeat
    // those of CleanupBeforeDestroy and find nothing left if that ran.
    SyncGeometryWrite();
    ReleaseBatches();
    ReleaseCanvasBatchBuffers(m_BatchOutput.batches);
    ReleaseDeviceBuffers();
    // Unlinked nodes no longer point at this head, which would dangle once the canvas is freed.
    // Owners are not told here; CleanupBeforeDestroy does that.
    while (m_Users.next != &m_Users)
        m_Users.next->Unlink();
    m_Users.next = m_Users.prev = nullptr;
}

void Canvas::InitializeClass()
{
    // The manager exists before any hook or callback is installed, so the first one to run finds
    // it.
    CanvasDetail::gManager = new CanvasManager();
    RegisterMessageHandler<&Canvas::OnCanvasHierarchyChanged>(kOnCanvasHierarchyChanged);
    RegisterMessageHandler<&Canvas::OnTransformChanged>(kOnTransformChanged);
    for (const auto& entry : CanvasDetail::kHooks)
        SetPlayerLoopHook(entry.slot, entry.hook, "canvas");
    // Registered once however often the class is initialised.
    GetGlobalCallbacks().beforeScriptCameraRender.Unregister(&CanvasDetail::EmitForCameraCallback);
    GetGlobalCallbacks().beforeScriptCameraRender.Register(&CanvasDetail::EmitForCameraCallback);
    GetGlobalCallbacks().engineGraphicsInitialized.Unregister(&CanvasDetail::MarkAllCanvasesDirty);
    GetGlobalCallbacks().engineGraphicsInitialized.Register(&CanvasDetail::MarkAllCanvasesDirty);
}

void Canvas::CleanupClass()
{
    // A slot is cleared only if it still holds this table's function, so a hook installed over it
    // by something else is left alone.
    for (const auto& entry : CanvasDetail::kHooks)
        if (GetPlayerLoopHooks().slots[entry.slot] == entry.hook)
            SetPlayerLoopHook(entry.slot, nullptr, "canvas");
    GetGlobalCallbacks().beforeScriptCameraRender.Unregister(&CanvasDetail::EmitForCameraCallback);
    GetGlobalCallbacks().engineGraphicsInitialized.Unregister(&CanvasDetail::MarkAllCanvasesDirty);
    // Deleted after the hooks and callbacks are gone, and the pointer is cleared so that later
    // calls from canvases find null.
    delete CanvasDetail::gManager;
    CanvasDetail::gManager = nullptr;
}

// Restores the serialised settings alone. The scale factor, the parent and the place in the
// manager are not touched, so this neither moves the canvas nor raises a rebuild.
void Canvas::Reset()
{
    m_RenderMode = kRenderModeWorldSpace;
    m_Camera = PPtr<Camera>();
    m_PlaneDistance = 100;
    m_PixelPerfect = false;
    m_ReceivesEvents = true;
    m_OverrideSorting = false;
    m_OverridePixelPerfect = false;
    m_SortingBucketNormalizedSize = 0;
    m_AdditionalShaderChannelsFlag = 0;
    m_SortingLayerID = 0;
    m_SortingOrder = 0;
    m_TargetDisplay = 0;
}

Canvas* Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

// The root decides for the whole tree, so a mode stored on a nested canvas has no effect. Camera
// mode without a camera, or with one that was destroyed, counts as overlay; code should ask here
// and not read the stored mode.
int Canvas::GetEffectiveRenderMode()
{
    Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == kRenderModeScreenSpaceCamera && root->m_Camera.Get() == nullptr)
        return kRenderModeScreenSpaceOverlay;
    return root->m_RenderMode;
}

Camera* Canvas::GetRootCamera()
{
    return GetRootCanvas()->m_Camera.Get();
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = camera;
}

// The nearest canvas from here upwards that sorts on its own, or the root if none does.
// CollectRenderers numbers depths from the same canvas.
Canvas* Canvas::GetSortingOwner()
{
    Canvas* canvas = this;
    while (!canvas->m_OverrideSorting && canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

// The setting comes from the nearest canvas that overrides it, and from the root when no canvas on
// the way does.
bool Canvas::GetPixelPerfect()
{
    Canvas* canvas = this;
    while (!canvas->m_OverridePixelPerfect && canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

float Canvas::GetInheritedAlpha()
{
    // The parent canvas's alpha is worked out first, up to the root where it starts at 1. It is
    // then combined with the groups of this canvas, with the parent's transform given along with
    // it.
    Transform* parentTransform = m_ParentCanvas != nullptr ? CanvasDetail::TransformOf(*m_ParentCanvas) : nullptr;
    const float outer = m_ParentCanvas != nullptr ? m_ParentCanvas->GetInheritedAlpha() : 1.0f;
    return CanvasGroup::GetGroupAlpha(CanvasDetail::TransformOf(*this), parentTransform, outer);
}

void Canvas::SendBeneath(const MessageIdentifier& message)
{
    if (Transform* transform = CanvasDetail::TransformOf(*this))
        SendMessageBeneath(*transform, message);
}

// Fits a root canvas to its display or camera; a world space root keeps the rectangle it was
// given. Position, rotation and scale are written without notification and their changes gathered
// in a mask, so that at most one transform message for them goes out at the end.
void Canvas::UpdateCanvasRectTransform(bool place)
{
    if (m_ParentCanvas == nullptr && m_RenderMode != kRenderModeWorldSpace)
    {
        Transform* transform = CanvasDetail::TransformOf(*this);
        UI::RectTransform* rect = CanvasDetail::RectOf(transform);
        if (rect != nullptr)
        {
            const int mode = GetEffectiveRenderMode();
            int changed = 0;
            if (mode == kRenderModeScreenSpaceOverlay)
            {
                Vector3f local = rect->GetLocalPosition();
                if (std::fabs(local.z) > 0.000001f)
                {
                    local.z = 0;
                    rect->SetLocalPositionWithoutNotification(local);
                    changed |= 0x1;
                }
            }
            // With both anchors on the same point, the size delta set below is the size of the
            // rectangle itself, whatever its parent measures.
            rect->SetAnchorMin(Vector2f(0, 0));
            rect->SetAnchorMax(Vector2f(0, 0));
            rect->SetPivot(Vector2f(0.5f, 0.5f));
            float width, height, s;
            Camera* camera = mode == kRenderModeScreenSpaceCamera ? GetRootCamera() : nullptr;
            if (camera != nullptr)
            {
                const Rectf pixels = camera->GetScreenViewportRect();
                width = pixels.width;
                height = pixels.height;
                // The height in world units that the camera sees at the plane: twice the
                // orthographic size, or 2 * distance * tan(fov / 2). A 60 degree view at distance
                // 100 sees about 115.5 units, so with 1080 pixels one pixel is about 0.107 units.
                const float extent =
                    camera->GetOrthographic()
                        ? 2.0f * camera->GetOrthographicSize()
                        : 2.0f * m_PlaneDistance * std::tan(camera->GetFieldOfView() * 3.1415927f / 180.0f * 0.5f);
                // A viewport of height zero would divide by zero, so one unit per pixel is used
                // there.
                s = (height == 0 ? 1.0f : extent / height) * m_ScaleFactor;
            }
            else
            {
                int w = 0, h = 0;
                GetCanvasDisplaySize(m_TargetDisplay, w, h);
                width = float(w);
                height = float(h);
                s = m_ScaleFactor;
            }
            // Dividing by the scale factor while the transform scales by it keeps the covered area
            // the same: 1920 by 1080 at factor 2 becomes a 960 by 540 rectangle. The setters and
            // CheckConsistency hold the factor above zero, which this division needs.
            const Vector2f size(width / m_ScaleFactor, height / m_ScaleFactor);
            if (rect->GetSizeDelta() != size)
                rect->SetSizeDelta(size);
            const Vector3f scale(s, s, s);
            if (mode == kRenderModeScreenSpaceCamera)
            {
                if (rect->GetLocalScale() != scale)
                {
                    rect->SetLocalScaleWithoutNotification(scale);
                    changed |= 0x8;
                }
                // Size and scale are refreshed in any case; the move to the camera happens only
                // when the caller asks for it.
                if (place)
                    changed |= PlaceInFrontOfCamera();
            }
            else
            {
                // An overlay works in pixels, so its centre lies at half the display size: (960,
                // 540) for 1920 by 1080.
                const Vector3f centre(width * 0.5f, height * 0.5f, 0);
                rect->SetAnchoredPositionWithoutNotification(Vector2f(centre.x, centre.y));
                // The comparisons come before the writes below, since afterwards every value would
                // match and no change would be reported.
                if (rect->GetLocalScale() != scale)
                    changed |= 0x8;
                if (rect->GetRotation() != Quaternionf::identity)
                    changed |= 0x2;
                if (rect->GetPosition() != centre)
                    changed |= 0x1;
                rect->SetLocalPositionWithoutNotification(centre);
                rect->SetLocalRotationWithoutNotification(Quaternionf::identity);
                rect->SetLocalScaleWithoutNotification(scale);
            }
            if (changed != 0)
                rect->SendTransformChanged(changed);
        }
    }
    const std::vector<Canvas*> children = m_NestedChildren;
    for (Canvas* child : children)
        child->UpdateCanvasRectTransform(true);
}

// Puts a root camera canvas on the camera's view axis at the plane distance and turns it to face
// the same way. A camera at (0, 1, -10) without rotation and a distance of 100 gives (0, 1, 90).
// Sends no message but returns the changed bits, which the caller must pass on.
int Canvas::PlaceInFrontOfCamera()
{
    if (m_ParentCanvas != nullptr || GetEffectiveRenderMode() != kRenderModeScreenSpaceCamera)
        return 0;
    Camera* camera = GetRootCamera();
    Transform* own = CanvasDetail::TransformOf(*this);
    Transform* cameraTransform = camera != nullptr ? CanvasDetail::TransformOf(*camera) : nullptr;
    // A camera beneath the canvas would be moved by the canvas that follows it, and the two would
    // drift further with each call.
    if (own == nullptr || cameraTransform == nullptr || cameraTransform->IsChildOf(*own))
        return 0;
    const Quaternionf q = cameraTransform->GetRotation();
    const Vector3f target = cameraTransform->GetPosition() + RotateVectorByQuat(q, Vector3f(0, 0, 1)) * m_PlaneDistance;
    int changed = 0;
    if (own->GetPosition() != target)
    {
        own->SetPositionWithoutNotification(target);
        changed |= 0x1;
    }
    if (own->GetRotation() != q)
    {
        own->SetRotationWithoutNotification(q);
        changed |= 0x2;
    }
    return changed;
}

// Applies to the root whichever canvas it is called on. Zero and negative values become 0.0001,
// and the comparison uses the limited value, so setting 0 twice does the work once.
void Canvas::SetScaleFactor(float scale)
{
    Canvas* root = GetRootCanvas();
    // Tested before the limit below, because std::max with a NaN as its first argument returns the
    // NaN.
    if (std::isnan(scale))
        return;
    scale = std::max(scale, 0.0001f);
    if (scale == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = scale;
    root->UpdateCanvasRectTransform(true);
    root->SendBeneath(kOnRectTransformDimensionsChange);
}

// Also kept on the root. No rectangle changes size, but the elements beneath are told as if it
// had, since what they lay out may depend on this value.
void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas* root = GetRootCanvas();
    value = std::max(value, 0.0001f);
    if (value == root->m_ReferencePixelsPerUnit)
        return;
    root->m_ReferencePixelsPerUnit = value;
    root->SendBeneath(kOnRectTransformDimensionsChange);
}

// A root has no parent order to override, so the call is ignored there. The flag changes before
// ApplyOverrideChange, which expects to find the new value.
void Canvas::SetOverrideSorting(bool value)
{
    if (m_ParentCanvas == nullptr || value == m_OverrideSorting)
        return;
    m_OverrideSorting = value;
    ApplyOverrideChange();
}

void Canvas::SetSortingOrder(SInt16 order)
{
    // A nested canvas that does not override takes its order from its parent, so the value is
    // dropped and not stored for later.
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = order;
    // Sorting order counts in the manager's ordering for overlays only, so the other modes need no
    // new sort.
    if (GetEffectiveRenderMode() == kRenderModeScreenSpaceOverlay && CanvasDetail::gManager != nullptr)
        CanvasDetail::gManager->Sort();
}

void Canvas::SetSortingLayerID(int id)
{
    if (GetEffectiveRenderMode() == kRenderModeScreenSpaceOverlay)
        return;
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    TagManager* tags = GetTagManagerPtr();
    // An unknown layer falls back to 0. This happens before the comparison, so an unknown ID on a
    // canvas already on layer 0 changes nothing.
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(static_cast<UInt32>(id)))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    RefreshSortingLayerValue();
}

// Nested canvases are ordered by this value and not by the ID, so it must be refreshed whenever
// the ID changes or is loaded. Without a tag manager it is 0.
void Canvas::RefreshSortingLayerValue()
{
    TagManager* tags = GetTagManagerPtr();
    m_SortingLayerValue = static_cast<SInt16>(
        tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<UInt32>(m_SortingLayerID)) : 0);
}

// A child already listed changes nothing, so it asks for no re-collection.
void Canvas::AddNestedChild(Canvas* child)
{
    if (std::find(m_NestedChildren.begin(), m_NestedChildren.end(), child) != m_NestedChildren.end())
        return;
    m_NestedChildren.push_back(child);
    SetRebuildFlags(kCanvasRebuildCollect);
}

// A child that leaves is no longer updated through this canvas: its pending
// renderers go with it, so the manager holds no entry for it.
void Canvas::RemoveNestedChild(Canvas* child)
{
    auto at = std::find(m_NestedChildren.begin(), m_NestedChildren.end(), child);
    if (at == m_NestedChildren.end())
        return;
    m_NestedChildren.erase(at);
    SetRebuildFlags(kCanvasRebuildCollect);
    if (CanvasDetail::gManager != nullptr)
        CanvasDetail::gManager->ForgetDirtyRenderers(child);
}

// Undoes JoinPlace. It picks the list from the parent and the override flag, so both must still
// have the values under which the canvas joined; otherwise it searches the wrong list and the
// canvas stays in the old one.
void Canvas::LeavePlace(Canvas* parent)
{
    if (parent == nullptr || m_OverrideSorting)
    {
        if (CanvasDetail::gManager != nullptr)
            CanvasDetail::gManager->RemoveCanvas(this);
    }
    else
        parent->RemoveNestedChild(this);
}

// Roots and canvases that sort on their own go to the manager, the rest to their parent's nested
// list. Both lists ignore a canvas they already hold, so joining twice does no harm.
void Canvas::JoinPlace(Canvas* parent)
{
    if (parent == nullptr || m_OverrideSorting)
    {
        if (CanvasDetail::gManager != nullptr)
            CanvasDetail::gManager->AddCanvas(this);
    }
    else
        parent->AddNestedChild(this);
}

// Called once the override flag has its new value. The flag is turned back for the moment of
// leaving, because LeavePlace uses it to find the list the canvas is in.
void Canvas::ApplyOverrideChange()
{
    if (m_ParentCanvas != nullptr && IsAddedToManager())
    {
        // Leave the place of the old flag, join that of the new one.
        m_OverrideSorting = !m_OverrideSorting;
        LeavePlace(m_ParentCanvas);
        m_OverrideSorting = !m_OverrideSorting;
        JoinPlace(m_ParentCanvas);
    }
    SendBeneath(kOnCanvasHierarchyChanged);
    SetRebuildFlags(kCanvasRebuildAll);
}

// Looks upwards for the nearest canvas that can act as parent and moves this one there. Inactive
// canvases and those being disabled are passed over: if B between A and this canvas is being
// disabled, A becomes the parent.
void Canvas::ResolveParent()
{
    Canvas* found = nullptr;
    Transform* own = CanvasDetail::TransformOf(*this);
    // Begins at the parent transform, because a search from the own object would find this very
    // canvas.
    for (Transform* t = own != nullptr ? own->GetParent() : nullptr; t != nullptr;)
    {
        GameObject* go = t->GetGameObjectPtr();
        Canvas* candidate =
            go != nullptr ? static_cast<Canvas*>(GetComponentInParent(*go, Canvas::GetClassTypeRecord())) : nullptr;
        if (candidate == nullptr)
            break;
        if ((candidate->GetGameObject().IsActive() || candidate->IsAddedToManager()) && !candidate->m_BeingDisabled)
        {
            found = candidate;
            break;
        }
        // The candidate cannot be used, so the search goes on above its object and does not test
        // the same one again.
        Transform* above = CanvasDetail::TransformOf(*candidate);
        t = above != nullptr ? above->GetParent() : nullptr;
    }
    // With the parent unchanged nothing is rebuilt, which matters because each hierarchy message
    // leads here.
    if (found == m_ParentCanvas)
        return;
    // The bounds and the old place are handled before m_ParentCanvas is overwritten, as leaving
    // needs the old parent and joining the new one. The root may differ afterwards, so the root
    // space matrix is refreshed too.
    MarkBoundsDirtyOnMove(m_ParentCanvas, found);
    LeavePlace(m_ParentCanvas);
    m_ParentCanvas = found;
    JoinPlace(found);
    RefreshRootSpaceMatrix();
    SetRebuildFlags(kCanvasRebuildAll);
}

void Canvas::MarkBoundsDirtyOnMove(Canvas* oldParent, Canvas* newParent)
{
    // The merged bounds of both chains held (or must now hold) this canvas.
    if (oldParent != nullptr)
    {
        m_BoundsDirty = true;
        for (Canvas* canvas = oldParent; canvas != nullptr; canvas = canvas->m_ParentCanvas)
            canvas->m_BoundsDirty = true;
    }
    for (Canvas* canvas = newParent; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_BoundsDirty = true;
}

// Joins as a root first and lets the message below find the real parent. The disabled mark has to
// be cleared before that message, because OnCanvasHierarchyChanged does nothing further for a
// marked canvas.
void Canvas::AddToManager()
{
    m_ParentCanvas = nullptr;
    JoinPlace(nullptr);
    m_BeingDisabled = false;
    // Canvases beneath, this one included, find their parents again: a
    // nested canvas moves from the manager list to its parent.
    SendBeneath(kOnCanvasHierarchyChanged);
    SetRebuildFlags(kCanvasRebuildAll);
    // Set once the message has been handled, for the parent is known only then.
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetRebuildFlags(kCanvasRebuildAll);
}

void Canvas::RemoveFromManager()
{
    // Leaving needs the old parent, so the pointer is cleared further down. The disabled mark is
    // set before the message so that canvases beneath pass over this one and find a parent above
    // it.
    LeavePlace(m_ParentCanvas);
    m_BeingDisabled = true;
    SendBeneath(kOnCanvasHierarchyChanged);
    m_ParentCanvas = nullptr;
    ReleaseBatches();
}

void Canvas::OnCanvasHierarchyChanged()
{
    // Flags all trees before ResolveParent runs, since resolving may add to or remove from the
    // very list walked here.
    if (CanvasDetail::gManager != nullptr)
        for (Canvas* canvas : CanvasDetail::gManager->GetCanvases())
            CanvasDetail::FlagCollectRecursively(*canvas);
    if (IsAddedToManager() && !m_BeingDisabled)
        ResolveParent();
}

void Canvas::OnTransformChanged(int mask)
{
    // A canvas outside the manager has no place to correct, and AddToManager refreshes everything
    // when it joins.
    if (!IsAddedToManager())
        return;
    // Finding the parent comes first, since the matrix refreshed below depends on which canvas is
    // the root.
    if ((mask & 0x80) != 0)
        ResolveParent();
    // The parent's entries follow the order of the hierarchy, so this kind of change makes the
    // parent collect again, even when the parent itself stays the same.
    if ((mask & 0x200) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->SetRebuildFlags(kCanvasRebuildCollect);
    if (Transform* own = CanvasDetail::TransformOf(*this))
        CanvasDetail::MarkRenderersMoved(*own, true);
    RefreshRootSpaceMatrix();
    SetRebuildFlags(kCanvasRebuildAll);
}

// Drops batches and device buffers and has them made anew, while the stored settings stay. The
// wait comes first, as a running write still uses the buffers.
void Canvas::SetDirty()
{
    SyncGeometryWrite();
    ReleaseCanvasBatchBuffers(m_BatchOutput.batches);
    ReleaseDeviceBuffers();
    SetRebuildFlags(kCanvasRebuildAll);
}

// Takes the canvas back to having no entries. Links are reset before the arrays are cleared, or
// renderers would keep indices into empty arrays; a link that by now points at another canvas is
// left alone.
void Canvas::ReleaseBatches()
{
    SyncBatchJobs();
    for (CanvasRendererLink* link : m_RendererLinks)
        if (link != nullptr && link->canvas == this)
            link->Reset();
    for (CanvasRenderEntry& entry : m_Entries)
        SetCanvasEntryMesh(entry, nullptr);
    m_RendererLinks.clear();
    m_Entries.clear();
    // The totals start again from zero together with the entries they count; keeping them would
    // count each renderer twice after the next collection.
    m_TotalVertices = m_TotalIndices = 0;
}

void Canvas::CleanupBeforeDestroy()
{
    Behaviour::CleanupBeforeDestroy();
    SyncGeometryWrite();
    ReleaseBatches();
    ReleaseCanvasBatchBuffers(m_BatchOutput.batches);
    ReleaseDeviceBuffers();
    // The per-frame renderers drawing this canvas let go of it.
    while (m_Users.next != &m_Users)
    {
        // The first node is taken each time and unlinked before its owner is called, so the loop
        // moves on even if the owner changes the list in the callback.
        ListNode<AssetUser>* user = m_Users.next;
        user->Unlink();
        if (user->owner != nullptr)
            user->owner->OnAssetDeleted();
    }
}

// Brings derived state in line with loaded values. Which parts run depends on the mode bits; the
// last part, under bit 0x10, compares the fields with saved copies to notice values that animation
// wrote without going through the setters.
void Canvas::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    SetRebuildFlags(kCanvasRebuildAll);
    if ((mode & (0x1 | 0x4)) != 0 && IsAddedToManager())
    {
        UpdateCanvasRectTransform(true);
        SendBeneath(kOnRectTransformDimensionsChange);
    }
    if ((mode & (0x1 | 0x4 | 0x8)) != 0)
        RefreshSortingLayerValue();
    if ((mode & (0x1 | 0x2)) != 0)
    {
        m_CopyPixelPerfect = m_PixelPerfect;
        m_CopyOverrideSorting = m_OverrideSorting;
        m_CopyPlaneDistance = m_PlaneDistance;
        m_CopyBucketSize = m_SortingBucketNormalizedSize;
    }
    if ((mode & 0x10) == 0)
        return;
    // Values written by animation.
    if (m_CopyPlaneDistance != m_PlaneDistance)
    {
        m_CopyPlaneDistance = m_PlaneDistance;
        // The plane distance takes effect through the root, where it also decides the manager's
        // order of camera canvases.
        if (IsRootCanvas())
        {
            if (CanvasDetail::gManager != nullptr)
                CanvasDetail::gManager->Sort();
            SetRebuildFlags(kCanvasRebuildAll);
        }
    }
    if (m_CopyPixelPerfect != m_PixelPerfect)
    {
        m_CopyPixelPerfect = m_PixelPerfect;
        SendBeneath(kOnRectTransformDimensionsChange);
    }
    if (m_CopyOverrideSorting != m_OverrideSorting)
    {
        // The field already holds the new flag, which is the state ApplyOverrideChange needs; the
        // copy is updated first so that one change is handled once.
        m_CopyOverrideSorting = m_OverrideSorting;
        ApplyOverrideChange();
    }
    if (m_CopyBucketSize != m_SortingBucketNormalizedSize)
    {
        // Limited to 0 to 1 and then compared again: an animated 1.7 on a canvas already at 1
        // becomes 1 and needs no rebuild.
        m_SortingBucketNormalizedSize = std::min(1.0f, std::max(0.0f, m_SortingBucketNormalizedSize));
        if (m_CopyBucketSize != m_SortingBucketNormalizedSize)
        {
            m_CopyBucketSize = m_SortingBucketNormalizedSize;
            SetRebuildFlags(kCanvasRebuildAll);
        }
    }
}

void Canvas::CheckConsistency()
{
    m_ScaleFactor = std::max(m_ScaleFactor, 0.001f);
    // The override flag may have changed without its setter, so the list the canvas is in cannot
    // be told from the flag. It is taken out of both and joined again by the present value.
    if (m_ParentCanvas != nullptr && IsAddedToManager())
    {
        // In the parent's nested list exactly when not sorting on its own.
        m_ParentCanvas->RemoveNestedChild(this);
        if (CanvasDetail::gManager != nullptr)
            CanvasDetail::gManager->RemoveCanvas(this);
        JoinPlace(m_ParentCanvas);
    }
    if (GetEffectiveRenderMode() == kRenderModeScreenSpaceOverlay && CanvasDetail::gManager != nullptr)
        CanvasDetail::gManager->Sort();
    // A canvas lays out on a rectangle transform: a plain one is replaced.
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && CanvasDetail::RectOf(go->QueryComponent<Transform>()) == nullptr)
        AddComponent(*go, UI::RectTransform::GetClassTypeRecord(), nullptr, nullptr);
    SetRebuildFlags(kCanvasRebuildAll);
}

// Names and order make up the stored form, shared by reading and writing; changing either affects
// data already saved. The version tells a reader which defaults older data needs.
template <class TransferFunction> void Canvas::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera");
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Transfer(m_AdditionalShaderChannelsFlag, "m_AdditionalShaderChannelsFlag");
    // Older data drew uv1, normal and tangent always.
    if (transfer.IsStoredVersionAtMost(2))
        m_AdditionalShaderChannelsFlag = 25;
    // Pads after the small fields above, so that the integers that follow start on an aligned
    // position.
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kHideInEditorMask);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kHideInEditorMask);
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", kHideInEditorMask);
    if constexpr (TransferFunction::kIsReading)
    {
        // A mode outside the three has no drawing path, and a plane distance
        // that is not a number would break the manager's ordering.
        const StoredValueSite site(*this);
        // Replacements happen on reading alone, so writing never alters a live canvas. A value
        // that is refused becomes the one Reset uses: world space, or a distance of 100.
        m_RenderMode = StoredValueCheck::Check(
            site, "m_RenderMode", m_RenderMode,
            StoredValueContract::Between(kRenderModeScreenSpaceOverlay, kRenderModeWorldSpace), kRenderModeWorldSpace);
        m_PlaneDistance = StoredValueCheck::Finite(site, "m_PlaneDistance", m_PlaneDistance, 100.0f);
    }
}
} // namespace UI

IMPLEMENT_OBJECT_SERIALIZE(UI::Canvas)
