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

// A ribbon behind a moving game object: the transform's world position is
// recorded whenever it moved far enough, and points older than m_Time
// seconds are dropped. Drawn by the line strip builder, newest point first.
class TrailRenderer : public Renderer
{
    REGISTER_CLASS(TrailRenderer, Renderer);
    DECLARE_OBJECT_SERIALIZE()

public:
    struct TrailPoint
    {
        Vector3f position;
        float time;
    };
    // The recorded points as a ring, shared with the geometry jobs.
    struct TrailPoints : public ThreadSharedObject
    {
        explicit TrailPoints(MemoryLabel label) : m_Label(label), points(label) {}
        MemoryLabel m_Label;
        dynamic_array<TrailPoint> points;
    };

    TrailRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~TrailRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;

    // Records position when it lies farther than the minimum distance from
    // the newest point, with the current game time.
    void AddPosition(const Vector3f& position);
    // Drops expired points; an emptied trail with autodestruct destroys its
    // game object in play mode, outside the transform pass.
    void ExpirePoints(bool fromTransformPass);
    void Clear();

    // Ring slot (oldest + index) modulo the array size.
    Vector3f GetPosition(int index) const;
    int GetPositions(Vector3f* positions, int length) const;
    // The ring's size: live points and expired slots not reused yet.
    int GetPositionCount() const { return int(m_Points->points.size()); }
    int GetLiveCount() const { return m_Count; }

    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }
    bool IsEmitting() const { return m_Emitting; }

    const LineParameters& GetParameters() const { return *m_Parameters; }
    LineParameters& GetWritableParameters() { return *MakeLineParametersWritable(m_Parameters); }
    TrailPoints& GetWritablePoints();

    // The point box over the live points (min +infinity, max -infinity when
    // empty).
    const Vector3f& GetPointBoxMin() const { return m_BoxMin; }
    const Vector3f& GetPointBoxMax() const { return m_BoxMax; }

    // Vertices of the ribbon: the live points behind the current position.
    int GetVertexCount() const;
    void FillNodeData(DynamicGeometryNodeData& data) const;
    // The movement step of one trail: record, expire, widen the point box,
    // then bounds from the world matrix.
    void UpdateFromTransform(const Matrix4x4f& world, UInt32 transformType, const RendererUpdateJobData& data);

    static void PrepareGeometryJobs(BaseRenderer* const* renderers, int count, Camera* camera,
                                    const Matrix4x4f* worldToCamera);
    static void FlattenVisibleNodes(PrepareRenderNodesContext& context);
    static void FlattenVisibleNodesJob(PrepareRenderNodesContext& context);
    static void UpdateTrails(RendererUpdateJobData* data, unsigned first, const TransformAccess* items, unsigned count);

private:
    // What the frame's strip write needs to know of this kind of renderer.
    struct GeometryOps;

    template <bool kJob> static void FlattenRun(PrepareRenderNodesContext& context);
    void EmptyPointBox();

    bool m_BoxDirty = true;
    bool m_Emitting = false;
    TrailPoints* m_Points = nullptr;
    SInt32 m_Newest = 0;
    SInt32 m_Oldest = 0;
    SInt32 m_Count = 0;
    Vector3f m_BoxMin;
    Vector3f m_BoxMax;
    LineParameters* m_Parameters = nullptr;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
    DynamicVBOHandle m_GeometryChunk;
    SInt32 m_VertexByteOffset = 0;
};
