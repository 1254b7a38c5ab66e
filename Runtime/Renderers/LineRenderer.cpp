/*
 * Keeps a polyline's points and settings in two reference-counted objects and turns them into
 * strip vertices that jobs write. Setters and Transfer change the data through GetWritablePoints
 * and GetWritableParameters, which copy an object that a job still holds. UpdateBoundsJob derives
 * the local and world boxes from the points. PrepareGeometryJobs stores in each renderer the chunk
 * and byte offset of its vertices, and flattening copies these with the vertex count into the
 * render node. Geometry must therefore be prepared before nodes are filled, with the point count,
 * loop flag and corner settings unchanged in between.
 */
#include "Runtime/Renderers/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/Renderers/DynamicGeometryFlatten.h"
#include "Runtime/Renderers/DynamicGeometryNode.h"
#include "Runtime/Renderers/LineGeometry.h"
#include "Runtime/Renderers/LineParametersAnimationBinding.h"
#include "Runtime/Renderers/StripGeometryWrite.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(LineRenderer, 120, 0);

namespace LineRenderer_cpp
{
// Set by InitializeClass and handed back in CleanupClass; null means that no binding has been
// registered yet.
GenericPropertyBinding* gAnimationBinding = nullptr;

// One line of an asynchronous geometry write: what its job reads, held by
// reference until the job has run.
struct LineJobEntry
{
    LineParameters* parameters;
    LineRenderer::LinePoints* points;
    // Takes stored points to the space the strip is built in: the camera's, or the transform's own
    // for local alignment.
    Matrix4x4f toWorking;
    // Takes that working space back to world space.
    Matrix4x4f toWorld;
    // Points to walk, with the closing point of a loop counted a second time.
    SInt32 count;
    bool loop;
};

// Builds one line's vertices, then gives up the references its entry holds. The entry is found by
// adding item.reserved bytes to the item's own address, so an item can't be moved without its
// entry.
void GeometryJob(void* userData, unsigned index)
{
    GfxDynamicGeometryItem& item = static_cast<GfxDynamicGeometryItem*>(userData)[index];
    LineJobEntry& entry = *reinterpret_cast<LineJobEntry*>(reinterpret_cast<UInt8*>(&item) + item.reserved);
    if (item.vertexData != nullptr)
        BuildLineGeometry(static_cast<LineVertex*>(item.vertexData), *entry.parameters, entry.toWorking, entry.toWorld,
                          entry.points->points.data(), entry.count, entry.loop);
    // Balances the two Retain calls in GeometryOps::Fill. It stays outside the null test because a
    // line without vertex memory has been retained as well; skipping it would leak both objects
    // and force a copy on later writes.
    ThreadSharedObject::Release(entry.points, entry.points->m_Label);
    ThreadSharedObject::Release(entry.parameters, entry.parameters->m_Label);
}

// Frees the block alone. The points and settings named in its entries were released by
// GeometryJob, so this must not run before the jobs have finished.
void ReleaseGeometryJobData(void* userData)
{
    FreeWithLabel(userData, kMemTempJobAlloc);
}

// The cast is unchecked: the caller must already know that the renderer is a line.
LineRenderer& AsLine(BaseRenderer& base)
{
    return static_cast<LineRenderer&>(static_cast<Renderer&>(base));
}

// The box of points, widened by half the width multiplier on every axis.
AABB PointBox(const dynamic_array<Vector3f>& points, float widthMultiplier)
{
    // Without points there is no points[0] to start from; the result is a zero box with no
    // padding.
    if (points.empty())
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Starting from the first point rather than from zero keeps the origin out of the box of a
    // line that lies far from it.
    Vector3f lo = points[0], hi = points[0];
    for (const Vector3f& p : points)
        for (int axis = 0; axis < 3; ++axis)
        {
            lo[axis] = std::min(lo[axis], p[axis]);
            hi[axis] = std::max(hi[axis], p[axis]);
        }
    // Points (0,0,0) and (0,0,1) with a multiplier of 2 give a pad of 1, so the center is
    // (0,0,0.5) and the extent (1,1,1.5).
    const float pad = widthMultiplier * 0.5f;
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3f(pad, pad, pad));
}

} // namespace LineRenderer_cpp

LineRenderer::LineRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererTypeLine, label, mode)
{
    SetMotionVectorGenerationMode(0);
    SetLightProbeUsage(0);
    SetReflectionProbeUsage(0);
    // Both objects exist from here until the destructor, which is why the other methods use them
    // without a null test.
    m_Parameters = RequireAllocation(NewWithLabel<LineParameters>(label, label), "a line's settings");
    m_Positions = RequireAllocation(NewWithLabel<LinePoints>(label, label), "a line's points");
}

LineRenderer::~LineRenderer()
{
    // Drops this renderer's own references. A job that has retained the objects keeps them alive
    // until its own release.
    ThreadSharedObject::Release(m_Parameters, m_Parameters->m_Label);
    ThreadSharedObject::Release(m_Positions, m_Positions->m_Label);
}

void LineRenderer::InitializeClass()
{
    // Data saved with the name m_WorldSpace is read into the field that Transfer calls
    // m_UseWorldSpace.
    RegisterRenamedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    RegisterPrepareRenderNodesCallbacks(kRendererTypeLine, &LineRenderer::FlattenVisibleNodes,
                                        &LineRenderer::FlattenVisibleNodesJob, nullptr, nullptr);
    GetRendererTransformUpdater().RegisterType(kRendererTypeLine, &LineRenderer::UpdateBoundsJob,
                                               &CreateRendererUpdateJobData, &CreateRendererUpdateJobDataForOne,
                                               &DestroyRendererUpdateJobData);
    GetVisibleRendererCallbacks(kRendererTypeLine).Register(&LineRenderer::PrepareGeometryJobs);
    // The test keeps a repeated call from registering a second binding while one is held.
    if (LineRenderer_cpp::gAnimationBinding == nullptr)
        LineRenderer_cpp::gAnimationBinding =
            RegisterLineParametersAnimationBinding<LineRenderer>(kLineRendererWidthBinding);
}

void LineRenderer::CleanupClass()
{
    GetVisibleRendererCallbacks(kRendererTypeLine).Unregister(&LineRenderer::PrepareGeometryJobs);
    UnregisterPrepareRenderNodesCallbacks(kRendererTypeLine);
    UnregisterLineParametersAnimationBinding<LineRenderer>(LineRenderer_cpp::gAnimationBinding,
                                                           kLineRendererWidthBinding);
}

// Leaves a segment of length one along Z, which has the two points a line needs to be drawn.
// Writing through the writable accessors leaves jobs in flight with the old data.
void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Loop = false;
    LinePoints& points = GetWritablePoints();
    points.points.clear();
    points.points.push_back(Vector3f(0, 0, 0));
    points.points.push_back(Vector3f(0, 0, 1));
    GetWritableParameters().Reset();
    BoundsChanged();
}

// The limits themselves are applied by LineParameters. Transfer relies on this step for a NaN or
// negative width multiplier.
void LineRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    GetWritableParameters().CheckConsistency();
}

// Transfer changes the points without marking the bounds, so they are marked here once loading is
// done.
void LineRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    BoundsChanged();
}

// Returns points that this renderer alone holds. A reference count above one means that they are
// shared, for instance with a geometry job, and they are then replaced by a copy. Don't keep the
// returned reference across frames: a later call may swap the object.
LineRenderer::LinePoints& LineRenderer::GetWritablePoints()
{
    if (m_Positions->GetRefCount() != 1)
    {
        LinePoints* copy =
            RequireAllocation(NewWithLabel<LinePoints>(m_Positions->m_Label, m_Positions->m_Label), "a line's points");
        copy->points.assign(m_Positions->points.begin(), m_Positions->points.end());
        // Comes after the copy, since this release may be the last one if the job has finished
        // meanwhile.
        ThreadSharedObject::Release(m_Positions, m_Positions->m_Label);
        m_Positions = copy;
    }
    return *m_Positions;
}

void LineRenderer::SetPositionCount(int count)
{
    if (count < 0)
    {
        // A negative count is reported and then handled as zero, so the line loses its points
        // instead of staying as it was.
        ErrorString("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!", GetInstanceID());
        count = 0;
    }
    dynamic_array<Vector3f>& points = GetWritablePoints().points;
    const size_t old = points.size();
    points.resize_uninitialized(size_t(count));
    // The resize leaves new elements without a value, so the grown part is zeroed. Going from 2 to
    // 5 points writes indexes 2, 3 and 4; shrinking skips the loop.
    for (size_t i = old; i < points.size(); ++i)
        points[i] = Vector3f(0, 0, 0);
    BoundsChanged();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    dynamic_array<Vector3f>& points = GetWritablePoints().points;
    // Setting a point can't lengthen the line; SetPositionCount has to make room first. A refused
    // index changes neither points nor bounds.
    if (index < 0 || size_t(index) >= points.size())
    {
        ErrorString("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
        return;
    }
    points[size_t(index)] = position;
    BoundsChanged();
}

Vector3f LineRenderer::GetPosition(int index) const
{
    // The zero vector returned on failure looks like a real point at the origin, so callers that
    // need to tell them apart must check the count themselves.
    if (index < 0 || index >= GetPositionCount())
    {
        ErrorString("LineRenderer.GetPosition index out of bounds!", GetInstanceID());
        return Vector3f(0, 0, 0);
    }
    return m_Positions->points[size_t(index)];
}

void LineRenderer::SetPositions(const Vector3f* positions, int length)
{
    dynamic_array<Vector3f>& points = GetWritablePoints().points;
    // Five positions given to a line of three fill three and drop the rest. A negative length
    // counts as zero before the cast, which would otherwise turn it into a huge number.
    const size_t n = std::min(size_t(std::max(length, 0)), points.size());
    // With nothing to copy the source may be null, so memcpy is not called.
    if (n > 0)
        std::memcpy(points.data(), positions, n * sizeof(Vector3f));
    BoundsChanged();
}

int LineRenderer::GetPositions(Vector3f* positions, int length) const
{
    int n = GetPositionCount();
    // A short array is still filled: for 5 points and a length of 2 the error is logged, two
    // points are copied and 2 is returned.
    if (length < n)
    {
        ErrorString("LineRenderer.GetPositions array is too small!", GetInstanceID());
        n = std::max(length, 0);
    }
    if (n > 0)
        std::memcpy(positions, m_Positions->points.data(), size_t(n) * sizeof(Vector3f));
    return n;
}

// Stored points are not converted. The same numbers are read in the other space, so both boxes
// change.
void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    m_UseWorldSpace = useWorldSpace;
    BoundsChanged();
}

// Serves the strip write through GeometryOps and the node through FillNodeData. Both have to get
// the same answer within a frame, or a node would name a different number of vertices than were
// written.
int LineRenderer::GetVertexCount() const
{
    return CalculateLineVertexCount(GetPositionCount(), m_Loop, m_Parameters->numCornerVertices,
                                    m_Parameters->numCapVertices);
}

void LineRenderer::FillNodeData(DynamicGeometryNodeData& data) const
{
    data.chunk = m_GeometryChunk;
    data.vertexByteOffset = m_VertexByteOffset;
    data.vertexCount = GetVertexCount();
}

int LineRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    // A strip needs two points; -1 tells the caller that no node was added.
    if (GetPositionCount() < 2)
        return -1;
    const int index = FlattenCommonData(queue, request);
    if (index < 0)
        return index;
    DynamicGeometryNodeData* data =
        static_cast<DynamicGeometryNodeData*>(request.scratch->Allocate(sizeof(DynamicGeometryNodeData)));
    // The scratch allocation may fail. The node is in the queue by then, so it keeps its place and
    // gets its callbacks with null data.
    if (data != nullptr)
        FillNodeData(*data);
    SetDynamicGeometryNodeCallbacks(queue.nodes[index], data, kRendererTypeLine);
    return index;
}

// Main-thread and job flattening share this run. The selector returns null for a line of fewer
// than two points, the limit that AddAsRenderNode uses too.
template <bool kJob> void LineRenderer::FlattenRun(PrepareRenderNodesContext& context)
{
    FlattenDynamicGeometryRun<kJob>(context, kRendererTypeLine,
                                    [](BaseRenderer& base) -> LineRenderer*
                                    {
                                        LineRenderer& line = LineRenderer_cpp::AsLine(base);
                                        return line.GetPositionCount() >= 2 ? &line : nullptr;
                                    });
}

void LineRenderer::FlattenVisibleNodes(PrepareRenderNodesContext& context)
{
    FlattenRun<false>(context);
}

void LineRenderer::FlattenVisibleNodesJob(PrepareRenderNodesContext& context)
{
    FlattenRun<true>(context);
}

// Lines for the frame's strip write.
struct LineRenderer::GeometryOps
{
    using Strip = LineRenderer;
    using Entry = LineRenderer_cpp::LineJobEntry;
    static constexpr int kRendererType = kRendererTypeLine;

    static LineRenderer& As(BaseRenderer& base) { return LineRenderer_cpp::AsLine(base); }
    // Matches the limit used in flattening, so a line that becomes a node is also accepted here
    // and has its vertices written.
    static bool Prepare(const LineRenderer& line) { return line.GetPositionCount() >= 2; }
    static int VertexCount(const LineRenderer& line) { return line.GetVertexCount(); }
    static void SetChunk(LineRenderer& line, const DynamicVBOHandle& chunk) { line.m_GeometryChunk = chunk; }
    static void SetVertexByteOffset(LineRenderer& line, SInt32 offset) { line.m_VertexByteOffset = offset; }
    static void Job(void* items, unsigned index) { LineRenderer_cpp::GeometryJob(items, index); }
    static void Release(void* block) { LineRenderer_cpp::ReleaseGeometryJobData(block); }

    static void Fill(LineRenderer& line, Entry& entry, const Matrix4x4f& view, const Matrix4x4f& viewToWorld)
    {
        // These references keep the data alive until GeometryJob has run and make a setter called
        // meanwhile write to a copy.
        line.m_Parameters->Retain();
        line.m_Positions->Retain();
        entry.parameters = line.m_Parameters;
        entry.points = line.m_Positions;
        entry.loop = line.m_Loop;
        // A loop of 4 points gives a count of 5 although the array still holds 4, so the loop flag
        // must travel with the count.
        entry.count = line.GetPositionCount() + (line.m_Loop ? 1 : 0);
        const Matrix4x4f localToWorld = line.GetLocalToWorldMatrix();
        // Local alignment builds the strip in the transform's own space, so the way back to world
        // is localToWorld. If the points are local too, the product below cancels to the identity,
        // apart from rounding.
        if (line.m_Parameters->alignment == kLineAlignmentLocal)
        {
            entry.toWorld = localToWorld;
            entry.toWorking = Matrix4x4f::identity;
            localToWorld.InvertAffine(entry.toWorking);
        }
        else
        {
            // Otherwise the strip is built in camera space, with the view matrix leading in and
            // its inverse leading out.
            entry.toWorking = view;
            entry.toWorld = viewToWorld;
        }
        // Local positions are taken to world space first.
        if (!line.m_UseWorldSpace)
            entry.toWorking = entry.toWorking * localToWorld;
    }
};

// Every renderer passed in must be a line, as GeometryOps casts without a check.
void LineRenderer::PrepareGeometryJobs(BaseRenderer* const* renderers, int count, Camera* camera,
                                       const Matrix4x4f* worldToCamera)
{
    (void)camera;
    WriteStripGeometry<GeometryOps>(renderers, count, worldToCamera);
}

// Stores nothing in the renderer; UpdateBoundsJob decides where the boxes go and in which order.
void LineRenderer::ComputeBounds(const Matrix4x4f& localToWorld, AABB& local, AABB& world) const
{
    using namespace LineRenderer_cpp;
    const AABB box = PointBox(m_Positions->points, m_Parameters->widthMultiplier);
    if (m_UseWorldSpace)
    {
        world = box;
        // A transform scaled to zero on an axis has no inverse. The identity then stays, and the
        // local box is just the world box moved by the transform's position.
        Matrix4x4f inverse = Matrix4x4f::identity;
        if (std::fabs(localToWorld.GetDeterminant()) > 1e-30f)
            localToWorld.InvertAffine(inverse);
        // Only the 3x3 part applies: translation is taken off first.
        AABB shifted(box.m_Center - localToWorld.GetPosition(), box.m_Extent);
        // Clearing the last column keeps the translation from being applied twice. For a transform
        // at (10,0,0) with scale 2, a box centered on (14,0,0) with extent 1 is shifted to (4,0,0)
        // and ends at (2,0,0) with extent 0.5.
        Matrix4x4f linear = inverse;
        linear.Get(0, 3) = linear.Get(1, 3) = linear.Get(2, 3) = 0.0f;
        local = TransformAABBAffine(shifted, linear);
    }
    else
    {
        // The width padding is already in the box, so it is scaled by the transform along with the
        // points.
        local = box;
        world = TransformAABBAffine(box, localToWorld);
    }
}

void LineRenderer::UpdateBoundsJob(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                   unsigned count)
{
    for (unsigned k = first; k < first + count; ++k)
    {
        // A slot without a transform, game object or line is skipped.
        Transform* transform = items[k].hierarchy->transforms[items[k].index];
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        LineRenderer* line = go != nullptr ? go->QueryComponent<LineRenderer>() : nullptr;
        if (line == nullptr)
            continue;
        Matrix4x4f world = Matrix4x4f::identity;
        ::GetLocalToWorldMatrix(items[k], world);
        const UInt32 type = ::GetWorldTransformType(items[k]);
        AABB local, worldBox;
        line->ComputeBounds(world, local, worldBox);
        line->m_LocalAABB = local;
        // Has to stand between the two box assignments: the new local box is in place before it,
        // and the world box set after it is the one that remains.
        RendererTransformUpdater::WriteTransformInfo(*line, world, type, *data);
        // The world box of world-space points is exact, not the transformed
        // local one.
        line->m_WorldAABB = worldBox;
        // The scene's copy must agree with m_WorldAABB. A negative handle, or one past the count,
        // has no slot there.
        const SInt32 handle = line->GetSceneHandle();
        if (data->sceneBounds != nullptr && handle >= 0 && handle < data->sceneBoundsCount)
            data->sceneBounds[handle] = worldBox;
    }
}

template <class TransferFunction> void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    {
        // The points move through their serialized view.
        dynamic_array<Vector3f>& points = GetWritablePoints().points;
        // Filled from the current points even when reading, so a transfer that leaves the array
        // untouched gives the same points back.
        dynamic_array<SerializedVector3f> stored(kMemTempAlloc);
        stored.resize_uninitialized(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            static_cast<Vector3f&>(stored[i]) = points[i];
        transfer.Transfer(stored, "m_Positions");
        if constexpr (TransferFunction::kIsReading)
        {
            // The loaded count may differ from the current one. Uninitialized growth is fine
            // because the loop assigns each element.
            points.resize_uninitialized(stored.size());
            for (size_t i = 0; i < stored.size(); ++i)
                points[i] = stored[i];
        }
    }
    transfer.Transfer(GetWritableParameters(), "m_Parameters");
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    transfer.Transfer(m_Loop, "m_Loop");
    if constexpr (TransferFunction::kIsReading)
    {
        // Points and a width that are not finite would reach the strip and
        // the bounds; a NaN or negative multiplier is CheckConsistency's.
        const StoredValueSite site(*this);
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        // Direct access is allowed here because GetWritablePoints above has already made this
        // renderer the sole holder; the same goes for the settings below.
        dynamic_array<Vector3f>& points = m_Positions->points;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const Vector3f& p = points[i];
            // The field is named only for a point that needs the line.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                StoredValueCheck::CheckComponents(site, FormatString("m_Positions[%d]", int(i)).c_str(), &points[i].x,
                                                  3, StoredValueContract::Finite(), origin);
        }
        LineParameters& parameters = *m_Parameters;
        // The comparison is false for NaN, zero and negative values, so positive infinity is the
        // one non-finite multiplier that reaches the check.
        if (parameters.widthMultiplier > 0.0f)
            parameters.widthMultiplier =
                StoredValueCheck::Finite(site, "m_Parameters.widthMultiplier", parameters.widthMultiplier, 1.0f);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)
