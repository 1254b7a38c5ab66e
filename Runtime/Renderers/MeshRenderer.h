#pragma once

#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

class Mesh;
struct GfxDrawRange;
struct SharedMeshData;
class SharedMeshRenderingData;

// A device buffer shared with draws in flight (skinned vertices), with the
// layout it holds: the skinned renderer holds one reference, every render
// node another.
struct MeshRenderingBuffer : public SharedGfxBuffer
{
    UInt32 stride = 0;
    // The layout of an extra stream.
    MeshVertexFormat* format = nullptr;
};

// What one render node of a mesh draws: counted references to the mesh data
// and device buffers, so the draw stays valid whatever happens to the mesh.
struct MeshRenderingData
{
    SharedMeshData* meshData;
    SharedMeshData* streamsMeshData;
    SharedMeshRenderingData* meshBuffers;
    SharedMeshRenderingData* streamsMeshBuffers;
    InstanceID rendererInstanceID;
    MeshRenderingBuffer* stream0Replacement;
    MeshRenderingBuffer* extraStream;

    void Init(Mesh* mesh, Mesh* streamsMesh, InstanceID instanceID, MeshRenderingBuffer* replacement,
              MeshRenderingBuffer* extra);
    void Release();
    bool GetVertexStreams(ShaderChannelMask channels, MeshBuffers& out, bool keepExisting, bool useExtraStream) const;
    bool GetDrawBuffers(ShaderChannelMask channels, int subMesh, MeshBuffers& out, GfxDrawRange& range,
                        bool keepExisting) const;
};

// Draw callbacks of mesh nodes (batches go to the batching module's
// DrawMeshNodeBatch). passData, when given, is the RenderNodePass whose
// channels are bound; without it every channel the mesh has is bound.
void DrawMeshRenderNode(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData);
void ReleaseMeshRenderNode(RenderNodeQueue& queue, int nodeIndex);

// Draws the mesh of its game object's MeshFilter with the renderer's
// materials, one sub-mesh per material slot, optionally adding the vertex
// streams of a second mesh.
class MeshRenderer : public Renderer
{
    REGISTER_CLASS(MeshRenderer, Renderer);
    DECLARE_OBJECT_SERIALIZE()

public:
    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;
    int GetStaticBatchIndex() const override;

    void SetFilterMeshID(InstanceID mesh);
    InstanceID GetFilterMeshID() const { return m_FilterMeshID; }
    Mesh* GetAdditionalVertexStreams() const;
    void SetAdditionalVertexStreams(Mesh* mesh);
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetCachedStreamsMesh() const { return m_CachedStreamsMesh; }
    void UpdateCachedMesh();
    void UpdateLocalAABB();

    // Mesh messages.
    void OnMeshChanged();
    void OnMeshDeleted();

    // Bulk flatten of a run of visible mesh renderers.
    static void PrepareRenderNodes(PrepareRenderNodesContext& context);
    static void PrepareRenderNodesJob(PrepareRenderNodesContext& context);
    // The type's transform update.
    static void UpdateTransformInfos(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                     unsigned count);

    ListNode<Object> m_MeshNode;
    ListNode<Object> m_StreamsMeshNode;

private:
    template <bool kJob> static void PrepareRun(PrepareRenderNodesContext& context);
    void FillNodeMeshData(RenderNode& node, RenderNodeScratch& scratch) const;

    Mesh* m_CachedMesh = nullptr;
    Mesh* m_CachedStreamsMesh = nullptr;
    UInt8 m_NodeBatchOptOut = 0;
    InstanceID m_FilterMeshID = kInstanceIDNone;
    PPtr<Mesh> m_AdditionalVertexStreams;
};
