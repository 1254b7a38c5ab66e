#pragma once

#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Renderers/LineParameters.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Vector3f.h"

class Camera;
struct DynamicGeometryNodeData;

// Draws a polyline through its positions as a flat strip facing the camera
// or lying in its transform's X-Y plane. Positions and parameters are
// shared with the frame's geometry jobs and written copy-on-write.
class LineRenderer : public Renderer
{
    REGISTER_CLASS(LineRenderer, Renderer);
    DECLARE_OBJECT_SERIALIZE()

public:
    // The positions, shared with the geometry jobs that read them.
    struct LinePoints : public ThreadSharedObject
    {
        explicit LinePoints(MemoryLabel label) : m_Label(label), points(label) {}
        MemoryLabel m_Label;
        dynamic_array<Vector3f> points;
    };

    LineRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~LineRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;

    // Positions; every change marks the bounds dirty.
    void SetPositionCount(int count);
    int GetPositionCount() const { return int(m_Positions->points.size()); }
    void SetPosition(int index, const Vector3f& position);
    Vector3f GetPosition(int index) const;
    // Copies the first min(length, count) entries; the count stays.
    void SetPositions(const Vector3f* positions, int length);
    // Copies min(count, length) points; too short an array is an error.
    int GetPositions(Vector3f* positions, int length) const;

    void SetUseWorldSpace(bool useWorldSpace);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetLoop(bool loop) { m_Loop = loop; }
    bool GetLoop() const { return m_Loop; }

    const LineParameters& GetParameters() const { return *m_Parameters; }
    // The parameters for writing: a private copy while jobs hold them.
    LineParameters& GetWritableParameters() { return *MakeLineParametersWritable(m_Parameters); }
    LinePoints& GetWritablePoints();
    // Shared objects, for tests of copy-on-write.
    const LinePoints* GetSharedPoints() const { return m_Positions; }
    const LineParameters* GetSharedParameters() const { return m_Parameters; }

    // The strip's vertex count under the current settings.
    int GetVertexCount() const;
    void FillNodeData(DynamicGeometryNodeData& data) const;

    // The visible lines of a camera: one asynchronous geometry write for
    // all of them, each line's vertices built by a job.
    static void PrepareGeometryJobs(BaseRenderer* const* renderers, int count, Camera* camera,
                                    const Matrix4x4f* worldToCamera);
    static void FlattenVisibleNodes(PrepareRenderNodesContext& context);
    static void FlattenVisibleNodesJob(PrepareRenderNodesContext& context);
    static void UpdateBoundsJob(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                unsigned count);
    // The boxes of the positions with the renderer's world matrix.
    void ComputeBounds(const Matrix4x4f& localToWorld, AABB& local, AABB& world) const;

private:
    // What the frame's strip write needs to know of this kind of renderer.
    struct GeometryOps;

    template <bool kJob> static void FlattenRun(PrepareRenderNodesContext& context);

    bool m_UseWorldSpace = true;
    bool m_Loop = false;
    LineParameters* m_Parameters = nullptr;
    LinePoints* m_Positions = nullptr;
    // This frame's asynchronous geometry write and where the line's
    // vertices start in it.
    DynamicVBOHandle m_GeometryChunk;
    SInt32 m_VertexByteOffset = 0;
};
