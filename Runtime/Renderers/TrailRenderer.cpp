/*
 * Records the positions an object passes through and turns them into strip vertices for a camera.
 * The transform pass appends points to a ring, drops expired ones and writes the bounds;
 * PrepareGeometryJobs then lets WriteStripGeometry queue one job per trail and stores the
 * resulting chunk handle and offset, which flattening copies into render nodes, so geometry has to
 * be prepared first. m_Oldest, m_Newest and m_Count describe the live part of the ring and must
 * change together. The ring is a reference-counted block that jobs may still be reading, so
 * changes to it go through GetWritablePoints.
 */
#include "Runtime/Renderers/TrailRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Renderers/DynamicGeometryFlatten.h"
#include "Runtime/Renderers/DynamicGeometryNode.h"
#include "Runtime/Renderers/LineGeometry.h"
#include "Runtime/Renderers/LineParametersAnimationBinding.h"
#include "Runtime/Renderers/StripGeometryWrite.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(TrailRenderer, 96, 0);

namespace TrailRenderer_cpp
{
GenericPropertyBinding* gAnimationBinding = nullptr;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// One trail of an asynchronous geometry write.
struct TrailJobEntry
{
    // Both pointers hold a reference taken by Fill, and the job must give each back exactly once.
    LineParameters* parameters;
    TrailRenderer::TrailPoints* points;
    Matrix4x4f toWorking;
    Matrix4x4f toWorld;
    Vector3f current;
    // Ring state copied at Fill time, because the trail's own indices may move on while the job
    // waits.
    SInt32 liveCount;
    SInt32 oldest;
};

// Reads as 0 when there is no time manager, so point stamps and the expiry test still agree with
// each other.
float CurrentGameTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? float(time->GetCurTime()) : 0.0f;
}

void TrailGeometryJob(void* userData, unsigned index)
{
    GfxDynamicGeometryItem& item = static_cast<GfxDynamicGeometryItem*>(userData)[index];
    // item.reserved is the byte distance from this item to its entry, so the job finds its entry
    // without knowing how many items lie before it.
    TrailJobEntry& entry = *reinterpret_cast<TrailJobEntry*>(reinterpret_cast<UInt8*>(&item) + item.reserved);
    // A null vertexData means the job runs only to drop its references, as WriteStripGeometry does
    // when there is no active device.
    if (item.vertexData != nullptr)
    {
        // The current position, then the recorded points newest first.
        const int n = entry.liveCount + 1;
        Vector3f onStack[160];
        // The stack buffer covers up to 159 live points plus the current position; longer trails
        // take a temporary allocation, freed below.
        Vector3f* line =
            n <= 160 ? onStack
                     : static_cast<Vector3f*>(AllocateWithLabel(sizeof(Vector3f) * size_t(n), 16, kMemTempAlloc));
        if (line == nullptr)
        {
            // Out of memory (reported by the allocator): nothing is drawn
            // rather than what the vertex chunk held before.
            std::memset(item.vertexData, 0, size_t(item.vertexCount) * size_t(item.vertexStride));
            ThreadSharedObject::Release(entry.points, entry.points->m_Label);
            ThreadSharedObject::Release(entry.parameters, entry.parameters->m_Label);
            return;
        }
        const dynamic_array<TrailRenderer::TrailPoint>& ring = entry.points->points;
        const size_t size = ring.size();
        // Walks the ring backwards from the newest point. With size 4, oldest 2 and liveCount 3
        // the slots read are 0, 3 and 2. An empty ring never reaches the modulo, because Prepare
        // rejects trails without points.
        line[0] = entry.current;
        for (int k = 0; k < entry.liveCount; ++k)
            line[k + 1] = ring[(size_t(entry.oldest) + size_t(entry.liveCount - 1 - k)) % size].position;
        BuildLineGeometry(static_cast<LineVertex*>(item.vertexData), *entry.parameters, entry.toWorking, entry.toWorld,
                          line, n, false);
        if (line != onStack)
            FreeWithLabel(line, kMemTempAlloc);
    }
    // The release comes after the last read of the ring and settings, since this may be the final
    // reference.
    ThreadSharedObject::Release(entry.points, entry.points->m_Label);
    ThreadSharedObject::Release(entry.parameters, entry.parameters->m_Label);
}

// The label has to match the one WriteStripGeometry allocated the block with. Items and entries
// share that block, so one free covers both.
void ReleaseTrailJobData(void* userData)
{
    FreeWithLabel(userData, kMemTempJobAlloc);
}

// An unchecked downcast: the caller must already know that the renderer is a trail, as
// WriteStripGeometry does by comparing the renderer type first.
TrailRenderer& AsTrail(BaseRenderer& base)
{
    return static_cast<TrailRenderer&>(static_cast<Renderer&>(base));
}
} // namespace TrailRenderer_cpp

TrailRenderer::TrailRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererTypeTrail, label, mode)
{
    SetLightProbeUsage(0);
    SetReflectionProbeUsage(0);
    // Settings and points live in their own reference-counted blocks rather than in the renderer,
    // which lets geometry jobs keep reading them after the renderer has changed or gone.
    m_Parameters = RequireAllocation(NewWithLabel<LineParameters>(label, label), "a line's settings");
    m_Points = RequireAllocation(NewWithLabel<TrailPoints>(label, label), "a line's points");
    EmptyPointBox();
}

TrailRenderer::~TrailRenderer()
{
    // Drops only the renderer's own references; a job that still holds one keeps the block alive
    // until it finishes.
    ThreadSharedObject::Release(m_Parameters, m_Parameters->m_Label);
    ThreadSharedObject::Release(m_Points, m_Points->m_Label);
}

void TrailRenderer::InitializeClass()
{
    RegisterPrepareRenderNodesCallbacks(kRendererTypeTrail, &TrailRenderer::FlattenVisibleNodes,
                                        &TrailRenderer::FlattenVisibleNodesJob, nullptr, nullptr);
    GetRendererTransformUpdater().RegisterType(kRendererTypeTrail, &TrailRenderer::UpdateTrails,
                                               &CreateRendererUpdateJobData, &CreateRendererUpdateJobDataForOne,
                                               &DestroyRendererUpdateJobData);
    GetVisibleRendererCallbacks(kRendererTypeTrail).Register(&TrailRenderer::PrepareGeometryJobs);
    // The binding is created once; a further call keeps the one already registered.
    if (TrailRenderer_cpp::gAnimationBinding == nullptr)
        TrailRenderer_cpp::gAnimationBinding =
            RegisterLineParametersAnimationBinding<TrailRenderer>(kTrailRendererWidthBinding);
}

void TrailRenderer::CleanupClass()
{
    GetVisibleRendererCallbacks(kRendererTypeTrail).Unregister(&TrailRenderer::PrepareGeometryJobs);
    UnregisterPrepareRenderNodesCallbacks(kRendererTypeTrail);
    UnregisterLineParametersAnimationBinding<TrailRenderer>(TrailRenderer_cpp::gAnimationBinding,
                                                            kTrailRendererWidthBinding);
}

// Makes the box inverted, so that the first Min and Max replace it entirely: adding (2, 3, 4)
// gives that point as both corners.
void TrailRenderer::EmptyPointBox()
{
    using namespace TrailRenderer_cpp;
    m_BoxMin = Vector3f(kInfinity, kInfinity, kInfinity);
    m_BoxMax = Vector3f(-kInfinity, -kInfinity, -kInfinity);
}

void TrailRenderer::Reset()
{
    Super::Reset();
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    GetWritableParameters().Reset();
    Clear();
}

void TrailRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    GetWritableParameters().CheckConsistency();
}

void TrailRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A trail made from script starts where its object is.
    if ((mode & kInstantiateAwakeFromLoad) != 0)
        if (GameObject* go = GetGameObjectPtr())
            if (Transform* transform = go->GetTransform())
                AddPosition(transform->GetPosition());
}

// Copy on write: a count other than 1 means a job still reads the ring, so the points move to a
// private copy and the old block is left to its other holders. The copy has the same slot order,
// so m_Oldest and m_Newest stay valid. References into the earlier ring must not be used after
// this call.
TrailRenderer::TrailPoints& TrailRenderer::GetWritablePoints()
{
    if (m_Points->GetRefCount() != 1)
    {
        TrailPoints* copy =
            RequireAllocation(NewWithLabel<TrailPoints>(m_Points->m_Label, m_Points->m_Label), "a line's points");
        copy->points.assign(m_Points->points.begin(), m_Points->points.end());
        ThreadSharedObject::Release(m_Points, m_Points->m_Label);
        m_Points = copy;
    }
    return *m_Points;
}

// Appends a point unless the object has barely moved. Between calls the newest slot is (m_Oldest +
// m_Count - 1) modulo the ring size, and m_Count equal to the size means full. A ring without
// slots counts as full too, so the very first point takes the growing path.
void TrailRenderer::AddPosition(const Vector3f& position)
{
    using namespace TrailRenderer_cpp;
    if (m_Count > 0)
    {
        const Vector3f& newest = m_Points->points[size_t(m_Newest)].position;
        // Squared lengths avoid a root: with a minimum of 0.1, a step of 0.05 compares 0.0025 with
        // 0.01 and is dropped. The negated test also drops a step exactly at the minimum and a NaN
        // position.
        if (!(SqrMagnitude(position - newest) > m_MinVertexDistance * m_MinVertexDistance))
            return;
    }
    // Asked for only after the distance test, so a trail at rest does not copy a shared ring.
    dynamic_array<TrailPoint>& ring = GetWritablePoints().points;
    // Expired slots are reused before the ring grows. When all points of a 3-slot ring have
    // expired with m_Newest 2, m_Oldest is already 0 and the new point lands there.
    if (size_t(m_Count) != ring.size())
        m_Newest = SInt32((size_t(m_Newest) + 1) % ring.size());
    else
    {
        // A full ring grows by one slot and is laid out oldest first again.
        TrailPoint onStack[125];
        // The points go through a scratch copy because unrolling the ring in place would overwrite
        // slots not yet read. Example: size 3 and oldest 1 gives the order 1, 2, 0, written back
        // to slots 0 to 2, with the new point in slot 3.
        TrailPoint* scratch =
            m_Count < 125
                ? onStack
                : static_cast<TrailPoint*>(AllocateWithLabel(sizeof(TrailPoint) * size_t(m_Count), 16, kMemTempAlloc));
        // Out of memory (reported by the allocator): the ring stays full and
        // the oldest point makes room for the new one.
        if (scratch == nullptr)
        {
            // The oldest slot is overwritten and becomes the newest, so m_Count stays as it is and
            // the function returns before the increment.
            m_Newest = m_Oldest;
            m_Oldest = SInt32((size_t(m_Oldest) + 1) % ring.size());
            ring[size_t(m_Newest)] = TrailPoint{position, CurrentGameTime()};
            return;
        }
        for (SInt32 i = 0; i < m_Count; ++i)
            scratch[i] = ring[(size_t(m_Oldest) + size_t(i)) % ring.size()];
        ring.push_back(TrailPoint{Vector3f(0, 0, 0), 0.0f});
        if (ring.size() == size_t(m_Count))
        {
            // The ring could not grow (reported): as above, the oldest point goes.
            if (scratch != onStack)
                FreeWithLabel(scratch, kMemTempAlloc);
            m_Newest = m_Oldest;
            m_Oldest = SInt32((size_t(m_Oldest) + 1) % ring.size());
            ring[size_t(m_Newest)] = TrailPoint{position, CurrentGameTime()};
            return;
        }
        for (SInt32 i = 0; i < m_Count; ++i)
            ring[size_t(i)] = scratch[i];
        if (scratch != onStack)
            FreeWithLabel(scratch, kMemTempAlloc);
        m_Oldest = 0;
        m_Newest = m_Count;
    }
    // Reached only when a free or added slot takes the point; the paths that replace the oldest
    // have returned.
    ++m_Count;
    ring[size_t(m_Newest)] = TrailPoint{position, CurrentGameTime()};
}

// Drops points older than m_Time from the old end of the ring. The transform pass passes true and
// so never queues the object's destruction; that is left to the geometry preparation.
void TrailRenderer::ExpirePoints(bool fromTransformPass)
{
    using namespace TrailRenderer_cpp;
    const float now = CurrentGameTime();
    const dynamic_array<TrailPoint>& ring = m_Points->points;
    // Points are stored in time order, so the loop can stop at the first live one. With m_Time 5 a
    // point stamped 10 is kept at time 15 and goes just after.
    while (m_Count > 0 && ring[size_t(m_Oldest)].time + m_Time < now)
    {
        m_Oldest = SInt32((size_t(m_Oldest) + 1) % ring.size());
        --m_Count;
        // Removing a point can shrink the box, which growing by Min and Max cannot express, so the
        // next transform pass rebuilds it.
        m_BoxDirty = true;
    }
    if (m_Count > 0)
    {
        // Remembers that the trail has had points. Without this an autodestructing trail that has
        // not started yet would count as finished and take its object with it.
        m_Emitting = true;
        return;
    }
    if (!fromTransformPass && m_Autodestruct && m_Emitting && IsWorldPlaying())
        if (GameObject* go = GetGameObjectPtr())
            DestroyObjectDelayed(go, -100.0f);
}

void TrailRenderer::Clear()
{
    // Goes through the writable ring so that a running job keeps the points it was given. The ring
    // ends up without slots, and all three indices must return to 0 with it.
    GetWritablePoints().points.clear_dealloc();
    m_Newest = m_Oldest = m_Count = 0;
    EmptyPointBox();
}

Vector3f TrailRenderer::GetPosition(int index) const
{
    const size_t size = m_Points->points.size();
    if (index < 0 || size_t(index) >= size)
    {
        ErrorString("TrailRenderer.GetPosition index out of bounds!");
        return Vector3f(0, 0, 0);
    }
    // Index 0 is the slot at m_Oldest, and the modulo wraps the rest: with size 4 and m_Oldest 3,
    // index 2 reads slot 1.
    return m_Points->points[(size_t(m_Oldest) + size_t(index)) % size].position;
}

int TrailRenderer::GetPositions(Vector3f* positions, int length) const
{
    const size_t size = m_Points->points.size();
    int n = int(size);
    if (length < n)
    {
        ErrorString("TrailRenderer.GetPositions array is too small!");
        // A short array still receives the first length positions, starting at m_Oldest; a
        // negative length writes nothing and returns 0.
        n = std::max(length, 0);
    }
    for (int i = 0; i < n; ++i)
        positions[i] = m_Points->points[(size_t(m_Oldest) + size_t(i)) % size].position;
    return n;
}

// The extra point is the object's current position, which the job puts ahead of the recorded ones.
// This count sizes the vertex range, so it must follow the same point count and settings that
// BuildLineGeometry is given.
int TrailRenderer::GetVertexCount() const
{
    return CalculateLineVertexCount(m_Count + 1, false, m_Parameters->numCornerVertices, m_Parameters->numCapVertices);
}

// Copies the handle and offset left by the last geometry write, while the vertex count is worked
// out anew from the present points.
void TrailRenderer::FillNodeData(DynamicGeometryNodeData& data) const
{
    data.chunk = m_GeometryChunk;
    data.vertexByteOffset = m_VertexByteOffset;
    data.vertexCount = GetVertexCount();
}

int TrailRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    // Without recorded points there is no strip to draw, and -1 tells the caller that no node was
    // added.
    if (m_Count <= 0)
        return -1;
    const int index = FlattenCommonData(queue, request);
    if (index < 0)
        return index;
    DynamicGeometryNodeData* data =
        static_cast<DynamicGeometryNodeData*>(request.scratch->Allocate(sizeof(DynamicGeometryNodeData)));
    if (data != nullptr)
        FillNodeData(*data);
    SetDynamicGeometryNodeCallbacks(queue.nodes[index], data, kRendererTypeTrail);
    return index;
}

template <bool kJob> void TrailRenderer::FlattenRun(PrepareRenderNodesContext& context)
{
    FlattenDynamicGeometryRun<kJob>(context, kRendererTypeTrail,
                                    [](BaseRenderer& base) -> TrailRenderer*
                                    {
                                        TrailRenderer& trail = TrailRenderer_cpp::AsTrail(base);
                                        // Applies the same rule as AddAsRenderNode: a null result
                                        // leaves out a trail without points.
                                        return trail.m_Count >= 1 ? &trail : nullptr;
                                    });
}

void TrailRenderer::FlattenVisibleNodes(PrepareRenderNodesContext& context)
{
    FlattenRun<false>(context);
}

void TrailRenderer::FlattenVisibleNodesJob(PrepareRenderNodesContext& context)
{
    FlattenRun<true>(context);
}

void TrailRenderer::UpdateFromTransform(const Matrix4x4f& world, UInt32 transformType,
                                        const RendererUpdateJobData& data)
{
    const Vector3f position = world.GetPosition();
    // The new point goes in before expiry, so a trail that has moved far enough usually keeps at
    // least this one and its box need not collapse onto the position.
    AddPosition(position);
    ExpirePoints(true);
    // A full rebuild is needed only after points were dropped; otherwise the box just grows by the
    // newest point, which changes nothing if no point was added this time.
    if (m_BoxDirty)
    {
        EmptyPointBox();
        const dynamic_array<TrailPoint>& ring = m_Points->points;
        for (SInt32 i = 0; i < m_Count; ++i)
        {
            const Vector3f& p = ring[(size_t(m_Oldest) + size_t(i)) % ring.size()].position;
            m_BoxMin = Min(m_BoxMin, p);
            m_BoxMax = Max(m_BoxMax, p);
        }
        // With no points left the box shrinks to the object's position instead of staying
        // inverted.
        if (m_Count == 0)
            m_BoxMin = m_BoxMax = position;
        m_BoxDirty = false;
    }
    else if (m_Count > 0)
    {
        const Vector3f& p = m_Points->points[size_t(m_Newest)].position;
        m_BoxMin = Min(m_BoxMin, p);
        m_BoxMax = Max(m_BoxMax, p);
    }

    // Bounds: the point box with the current position, padded by half the
    // width; an empty point box counts as the origin.
    const bool empty = (std::isinf(m_BoxMin.x) && std::isinf(m_BoxMin.y) && std::isinf(m_BoxMin.z)) ||
                       (std::isinf(m_BoxMax.x) && std::isinf(m_BoxMax.y) && std::isinf(m_BoxMax.z));
    // The current position is included because the strip starts there even when it was too close
    // to be recorded. Along x, points from 0 to 4, position 6 and width multiplier 1 give centre 3
    // and extent 3.5.
    const Vector3f lo = Min(empty ? Vector3f(0, 0, 0) : m_BoxMin, position);
    const Vector3f hi = Max(empty ? Vector3f(0, 0, 0) : m_BoxMax, position);
    const float pad = m_Parameters->widthMultiplier * 0.5f;
    const AABB worldBox((lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3f(pad, pad, pad));
    Matrix4x4f inverse = Matrix4x4f::identity;
    // A matrix with next to no volume, such as a zero scale on one axis, has no usable inverse;
    // the identity then makes the local box equal to the world box.
    if (std::fabs(world.GetDeterminant()) > 1e-30f)
        world.InvertAffine(inverse);
    m_LocalAABB = TransformAABBAffine(worldBox, inverse);
    RendererTransformUpdater::WriteTransformInfo(*this, world, transformType, data);
    // Set after WriteTransformInfo so that the box built from the points is the one that stays,
    // both here and in the scene entry.
    m_WorldAABB = worldBox;
    const SInt32 handle = GetSceneHandle();
    if (data.sceneBounds != nullptr && handle >= 0 && handle < data.sceneBoundsCount)
        data.sceneBounds[handle] = worldBox;
}

void TrailRenderer::UpdateTrails(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                 unsigned count)
{
    for (unsigned k = first; k < first + count; ++k)
    {
        // Each item names a transform by its hierarchy and index; one without a transform or game
        // object is skipped.
        Transform* transform = items[k].hierarchy->transforms[items[k].index];
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (go == nullptr)
            continue;
        // The matrix and type are read at the first trail found and shared by the object's other
        // trails, so objects without a trail cost no matrix work.
        bool computed = false;
        Matrix4x4f world = Matrix4x4f::identity;
        UInt32 transformType = 0;
        // Every trail of the object follows it, not only the first.
        for (int c = 0; c < go->GetComponentCount(); ++c)
        {
            Dazaz::Component* component = go->GetComponentPtrAtIndex(c);
            if (component == nullptr || !component->IsDerivedFrom(TrailRenderer::GetClassTypeRecord()))
                continue;
            if (!computed)
            {
                ::GetLocalToWorldMatrix(items[k], world);
                transformType = ::GetWorldTransformType(items[k]);
                computed = true;
            }
            static_cast<TrailRenderer*>(component)->UpdateFromTransform(world, transformType, *data);
        }
    }
}

// Trails for the frame's strip write; expired points are dropped first.
struct TrailRenderer::GeometryOps
{
    using Strip = TrailRenderer;
    using Entry = TrailRenderer_cpp::TrailJobEntry;
    static constexpr int kRendererType = kRendererTypeTrail;

    static TrailRenderer& As(BaseRenderer& base) { return TrailRenderer_cpp::AsTrail(base); }
    static bool Prepare(TrailRenderer& trail)
    {
        // Expiry here lets a trail age even if its transform pass did not run this frame, and it
        // is the call that can queue an autodestruct. It must precede VertexCount and Fill, which
        // both depend on m_Count.
        trail.ExpirePoints(false);
        return trail.m_Count != 0;
    }
    static int VertexCount(const TrailRenderer& trail) { return trail.GetVertexCount(); }
    static void SetChunk(TrailRenderer& trail, const DynamicVBOHandle& chunk) { trail.m_GeometryChunk = chunk; }
    static void SetVertexByteOffset(TrailRenderer& trail, SInt32 offset) { trail.m_VertexByteOffset = offset; }
    static void Job(void* items, unsigned index) { TrailRenderer_cpp::TrailGeometryJob(items, index); }
    static void Release(void* block) { TrailRenderer_cpp::ReleaseTrailJobData(block); }

    static void Fill(TrailRenderer& trail, Entry& entry, const Matrix4x4f& view, const Matrix4x4f& viewToWorld)
    {
        // The references are taken before the entry is handed on. They keep the blocks alive for
        // the job and raise the count that makes GetWritablePoints copy instead of writing under
        // it.
        trail.m_Parameters->Retain();
        trail.m_Points->Retain();
        entry.parameters = trail.m_Parameters;
        entry.points = trail.m_Points;
        entry.liveCount = trail.m_Count;
        entry.oldest = trail.m_Oldest;
        // The position comes from the matrix the last transform update stored, not from the
        // transform itself.
        entry.current = trail.m_WorldMatrix.GetPosition();
        // View-aligned strips are built in camera space and share the camera's matrices; other
        // strips are built in the trail's own space, so the inverse is worked out per trail.
        if (trail.m_Parameters->alignment == kLineAlignmentView)
        {
            entry.toWorking = view;
            entry.toWorld = viewToWorld;
        }
        else
        {
            entry.toWorld = trail.m_WorldMatrix;
            entry.toWorking = Matrix4x4f::identity;
            trail.m_WorldMatrix.InvertAffine(entry.toWorking);
        }
    }
};

void TrailRenderer::PrepareGeometryJobs(BaseRenderer* const* renderers, int count, Camera* camera,
                                        const Matrix4x4f* worldToCamera)
{
    (void)camera;
    // A null worldToCamera is accepted; WriteStripGeometry then uses the identity as the view.
    WriteStripGeometry<GeometryOps>(renderers, count, worldToCamera);
}

namespace TrailRenderer_cpp
{
// Five packed colours as trails stored them before version 2.
struct DeprecatedColors
{
    SerializedGradient::PackedColor colors[5] = {
        {0xFFFFFFFFu}, {0xFFFFFFFFu}, {0xFFFFFFFFu}, {0xFFFFFFFFu}, {0xFFFFFFFFu}};
    static const char* GetTypeString() { return "DeprecatedColors"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Each colour is stored under its own indexed name, so the array is read one field at a
        // time: colors[2] comes from m_Color[2].
        static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
        for (int i = 0; i < 5; ++i)
            transfer.Transfer(colors[i], kNames[i]);
    }
};
} // namespace TrailRenderer_cpp

template <class TransferFunction> void TrailRenderer::Transfer(TransferFunction& transfer)
{
    using namespace TrailRenderer_cpp;
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time");
    // Uses the writable settings because reading changes them, and a job may still hold the shared
    // block.
    transfer.Transfer(GetWritableParameters(), "m_Parameters");
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    // Only this reader knows the version a file was stored with, so the conversion is compiled for
    // it alone.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Old files lacking the fields keep a constant width 1 and white.
            float startWidth = 1.0f, endWidth = 1.0f;
            DeprecatedColors colors;
            transfer.Transfer(startWidth, "m_StartWidth");
            transfer.Transfer(endWidth, "m_EndWidth");
            transfer.Transfer(colors, "m_Colors");
            LineParameters& parameters = GetWritableParameters();
            parameters.SetFromStartEndWidths(startWidth, endWidth);
            Gradient::ColorKey colorKeys[5];
            Gradient::AlphaKey alphaKeys[5];
            for (int i = 0; i < 5; ++i)
            {
                // The five colours become evenly spaced keys at 0, 0.25, 0.5, 0.75 and 1, with
                // alpha keys at the same times.
                const ColorRGBA c = colors.colors[i].ToColor();
                colorKeys[i] = {c, float(i) * 0.25f};
                alphaKeys[i] = {c.a, float(i) * 0.25f};
            }
            parameters.colorGradient.SetKeys(colorKeys, 5, alphaKeys, 5);
        }
    }
    if constexpr (TransferFunction::kIsReading)
    {
        // A lifetime that is not finite would keep every point for ever.
        const StoredValueSite site(*this);
        // With NaN or +inf the test in ExpirePoints is never true. The values passed here, 5 and
        // 0.1 below, are the defaults Reset sets.
        m_Time = StoredValueCheck::Check(site, "m_Time", m_Time, StoredValueContract::Finite(), 5.0f);
        m_MinVertexDistance = StoredValueCheck::Check(site, "m_MinVertexDistance", m_MinVertexDistance,
                                                      StoredValueContract::Finite(), 0.1f);
        if (!m_Autodestruct)
            m_Emitting = false;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)
