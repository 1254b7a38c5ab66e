#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/ParticleSystem/ParticleMeshBatches.h"
#include "Runtime/ParticleSystem/ParticleVertexStreams.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/threads/ThreadSharedObject.h"
#include "Runtime/math/Vector3f.h"

class Mesh;
class MeshVertexFormat;
class Camera;
class ParticleSystem;
struct ParticleRenderJob;
struct ParticleKernelContext;
struct ParticleBuffer;
struct PrepareRenderNodesContext;

// How the particles are drawn (the stored values).
enum ParticleSystemRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretch = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4,
    kParticleRenderNone = 5
};

// The inline vertex stream list: up to 39 ids followed by the end marker 39,
// the first id that is not a stream.
enum
{
    kParticleVertexStreamCapacity = 39,
    kParticleVertexStreamEnd = 39,
    kParticleMeshSlots = 4
};

// The quads a billboard job left in front of its vertices, for the draw to
// take once the job's fence is passed. Held by the job, the renderer's last
// preparation and every render node made from it.
struct ParticleDrawnQuads : public ThreadSharedObject
{
    explicit ParticleDrawnQuads(SInt32 count) : quads(count) {}
    SInt32 quads;
};

// What one camera's preparation wrote for a renderer; the render node
// carries a copy, with the render mode after it.
struct ParticleRenderData
{
    DynamicVBOHandle geometryChunk;
    SInt32 vertexByteOffset = 0;
    // Billboard modes: the shared quad index range.
    SInt32 indexByteOffset = 0;
    SInt32 particleCount = 0;
    // Billboard modes culled to the view: how many of the particleCount
    // quads are drawn (null: all).
    ParticleDrawnQuads* drawnQuads = nullptr;
    Matrix4x4f meshWorldMatrix = Matrix4x4f::identity;
    SInt32 meshCount = 0;
    MeshVertexFormat* vertexFormat = nullptr;
    SInt32 vertexStride = 0;
    bool oddNegativeScale = false;
    DynamicVBOHandle trailChunk;
    SInt32 trailVertexCount = 0;
    SInt32 trailVertexByteOffset = 0;
    // Mesh mode: the batch ranges (no mesh references).
    ParticleMeshBatches meshBatches;
};

struct ParticleRenderNodeData
{
    ParticleRenderData data;
    SInt32 renderMode;
};

// Draws the particles of the ParticleSystem on the same game object. Material
// 0 draws the particles, material 1 their trails.
class ParticleSystemRenderer : public Renderer
{
    REGISTER_CLASS(ParticleSystemRenderer, Renderer);
    DECLARE_OBJECT_SERIALIZE()

public:
    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;

    virtual float GetSortingFudge() const { return m_SortingFudge; }

    // Resolves the four mesh references into the compacted active list;
    // strip meshes get a converted triangle list.
    void RefreshMeshes();
    // References that resolve to a live mesh, wherever they stand.
    int GetMeshCount() const;
    Mesh* GetActiveMesh(int index) const { return m_ActiveMeshes[index]; }
    // The triangle list converted from a strip mesh, or null when the mesh's
    // own indices are used.
    const dynamic_array<UInt16>* GetConvertedTriangles(int index) const
    {
        return m_MeshTrianglesConverted[index] ? &m_MeshTriangleIndices[index] : nullptr;
    }
    float GetMaxMeshExtent() const { return m_MaxMeshExtent; }
    void OnMeshDeleted(Mesh* mesh);

    // The transform updater's pass for particle renderers (moved
    // Transforms): world boxes from the particle bounds, local boxes through
    // the inverse world transform (without its scale unless the system
    // scales with the hierarchy); a renderer without a system is a point.
    static void OnTransformChanged(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                   unsigned count);

    // Vertex streams.
    void SetActiveVertexStreams(const int* ids, int count);
    int GetActiveVertexStreamsCount() const;
    int GetActiveVertexStreams(int* out, int capacity) const;
    const UInt8* GetStoredVertexStreams() const { return m_VertexStreams; }
    bool GetUseCustomVertexStreams() const { return m_UseCustomVertexStreams; }
    void SetUseCustomVertexStreams(bool use) { m_UseCustomVertexStreams = use; }
    bool GetLayoutBuiltForCustomStreams() const { return m_LayoutBuiltForCustomStreams; }

    // Brings the vertex layout up to date with the stream settings (the
    // list, the custom-streams flag, in mesh mode the first mesh).
    void UpdateVertexLayout();
    const UInt8* GetActiveVertexStreamList() const { return m_ActiveVertexStreams; }
    UInt32 GetVertexStreamsHash() const { return m_VertexStreamsHash; }
    UInt16 GetVertexStride() const { return m_VertexStride; }
    UInt16 GetPackedStreamBytes() const { return m_PackedStreamBytes; }
    UInt16 GetUVStreamCount() const { return m_UVStreamCount; }
    const VertexChannelFormat* GetVertexChannels() const { return m_VertexChannels; }
    MeshVertexFormat* GetVertexFormat() const { return m_VertexFormat; }

    // Settings.
    int GetRenderMode() const { return m_RenderMode; }
    // A new mode makes the default layout stale (mesh layouts follow the mesh).
    void SetRenderMode(int mode)
    {
        if (UInt16(mode) != m_RenderMode)
            m_LayoutBuiltForCustomStreams = !m_UseCustomVertexStreams;
        m_RenderMode = UInt16(mode);
    }
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = UInt16(mode); }
    float GetMinParticleSize() const { return m_MinParticleSize; }
    void SetMinParticleSize(float v) { m_MinParticleSize = v; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float v) { m_MaxParticleSize = v; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float v) { m_CameraVelocityScale = v; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float v) { m_VelocityScale = v; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float v) { m_LengthScale = v; }
    void SetSortingFudge(float v) { m_SortingFudge = v; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(float v) { m_NormalDirection = v; }
    int GetRenderAlignment() const { return m_RenderAlignment; }
    void SetRenderAlignment(int v) { m_RenderAlignment = v; }
    const Vector3f& GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector3f& v) { m_Pivot = v; }
    PPtr<Mesh> GetMeshReference(int index) const { return m_Meshes[index]; }
    void SetMeshReference(int index, PPtr<Mesh> mesh) { m_Meshes[index] = mesh; }

    // After a camera culled: fills the job records of the visible particle
    // renderers and hands one geometry job per renderer (plus the shared
    // quad indices) to the device.
    static void PrepareForCamera(BaseRenderer* const* renderers, int count, Camera* camera,
                                 const Matrix4x4f* worldToCamera);
    // The trail jobs of the renderers with trail vertices: one strip chunk
    // of 24-byte vertices, each renderer's range in it.
    static void PrepareTrails(ParticleSystemRenderer* const* renderers, int count, const Matrix4x4f& view);
    // The camera part of one job record.
    static void SetupRenderJob(ParticleSystemRenderer& renderer, ParticleSystem& system, Camera* camera,
                               const Matrix4x4f& viewMatrix, ParticleRenderJob& job, float viewportWidth);
    const ParticleRenderData& GetRenderData() const { return m_RenderData; }

    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;
    // The node's data and callbacks; false when no scratch memory was left.
    bool FillRenderNode(RenderNode& node, RenderNodeScratch& scratch) const;
    static void FlattenVisibleNodes(PrepareRenderNodesContext& context);
    static void FlattenVisibleNodesJob(PrepareRenderNodesContext& context);
    // Draw callbacks: particles with material 0, trails with material 1
    // (the node's sub-mesh is the material index).
    static void DrawBillboards(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const void* passData);
    static void DrawBillboardsSingle(const RenderNodeQueue& queue, int nodeIndex, int materialIndex,
                                     const void* passData);
    // Mesh mode: each node's batches with its world matrix.
    static void DrawMeshes(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const void* passData);
    static void DrawMeshesSingle(const RenderNodeQueue& queue, int nodeIndex, int materialIndex, const void* passData);
    // Material 1 of any mode: the trails of the node's system, one strip.
    static void DrawTrails(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const void* passData);

    // Mesh particles. The plan of the preparation: the used meshes (leading
    // active meshes with vertices, at most 4, each referenced for the job)
    // and the batch cuts, walked in the order the job writes (sortJob's sort
    // with several meshes); logs a warning when 8 batches do not hold all.
    static void SetupMeshBatches(ParticleSystemRenderer& renderer, ParticleMeshBatches& batches, ParticleSystem& system,
                                 const ParticleRenderJob* sortJob = nullptr);
    // The job: every particle in drawing order as its mesh's copy, cut as
    // the plan cuts, writing at most the given capacities (and at most what
    // the plan reserved); what is not written is zeroed.
    static void WriteMeshParticles(const ParticleMeshBatches& batches, const ParticleRenderJob& job,
                                   const ParticleBuffer& particles, const ParticleKernelContext& context,
                                   void* vertexOutput, UInt16* indexOutput, size_t vertexCapacity,
                                   size_t indexCapacity);

    // The particles' world box, written by the particle system.
    const AABB& GetParticleBounds() const { return m_ParticleBounds; }
    void SetParticleBounds(const AABB& bounds) { m_ParticleBounds = bounds; }

private:
    // The particle system on the renderer's game object, or null.
    ParticleSystem* GetSystem() const;

    // The steps of PrepareForCamera: each renderer's job record and its
    // place in the chunk (mesh or billboard), then the chunk's write.
    struct CameraPreparation;
    static void PrepareRenderer(ParticleSystemRenderer& renderer, Camera* camera, const Matrix4x4f& view,
                                float viewportWidth, CameraPreparation& prep);
    static void FillJobRecord(ParticleSystemRenderer& renderer, ParticleSystem& system, Camera* camera,
                              const Matrix4x4f& view, float viewportWidth, ParticleRenderJob& job);
    static bool PlaceMeshJob(ParticleSystemRenderer& renderer, ParticleSystem& system, CameraPreparation& prep);
    static void PlaceBillboardJob(ParticleSystemRenderer& renderer, size_t particles, CameraPreparation& prep);
    static void SubmitGeometryJobs(CameraPreparation& prep);

    void ResetOwnFields();

    UInt16 m_RenderMode = kParticleRenderBillboard;
    UInt16 m_SortMode = 0;
    float m_MinParticleSize = 0.0f;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    SInt32 m_RenderAlignment = 0;
    Vector3f m_Pivot = Vector3f(0, 0, 0);
    bool m_UseCustomVertexStreams = false;
    UInt8 m_VertexStreams[kParticleVertexStreamCapacity + 1] = {};
    PPtr<Mesh> m_Meshes[kParticleMeshSlots];

    bool m_LayoutBuiltForCustomStreams = true;
    // An unknown stored stream id was reported (once per renderer).
    bool m_ReportedUnexpectedStream = false;
    UInt8 m_ActiveVertexStreams[kParticleVertexStreamCapacity + 1] = {};
    // The stored list the layout was built from (the active list may be cut).
    UInt8 m_LayoutSourceStreams[kParticleVertexStreamCapacity + 1] = {};
    UInt32 m_VertexStreamsHash = 0;
    UInt16 m_VertexStride = 0;
    UInt16 m_PackedStreamBytes = 0;
    UInt16 m_UVStreamCount = 0;
    VertexChannelFormat m_VertexChannels[kShaderChannelCount];
    MeshVertexFormat* m_VertexFormat = nullptr;

    Mesh* m_ActiveMeshes[kParticleMeshSlots] = {};
    ListNode<Object> m_MeshUserNodes[kParticleMeshSlots];
    dynamic_array<UInt16> m_MeshTriangleIndices[kParticleMeshSlots];
    bool m_MeshTrianglesConverted[kParticleMeshSlots] = {};
    float m_MaxMeshExtent = 0.0f;
    AABB m_ParticleBounds;
    ParticleRenderData m_RenderData;
};
