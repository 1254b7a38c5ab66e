#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

class Camera;
class Mesh;
class ShaderPropertySheet;
class VertexDeclaration;
struct IntermediateRenderers;

// 0 when the first three columns have unit length (within tolerance), 1 for
// a uniform scale, 2 otherwise (also for a zero-length column). Mirroring is
// not detected.
int GetTransformKind(const Matrix4x4f& matrix, float tolerance);

// Geometry drawn for one frame without a component behind it (DrawMesh from
// scripts, canvas batches, terrain patches): it owns its matrix, bounds,
// material and layer, sits in a camera's list or the global one and is
// destroyed when that list is cleared.
class IntermediateRenderer : public BaseRenderer
{
public:
    enum
    {
        kRendererType = 9
    };

    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // Layers past 31 (negative ones too) become 0.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, InstanceID material, int layer,
                    int shadowCastingMode, bool receiveShadows);
    // Copies a property block (whose hash is current) into the renderer's own
    // sheet; a block with the hash the own sheet has is not copied again.
    void SetPropertyBlock(ShaderPropertySheet& block);
    // Holds sheet (one reference) as the custom properties in place of the
    // previous one; the same sheet again changes nothing.
    void SetCustomProperties(ShaderPropertySheet* sheet);

    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int) const override { return m_Material; }
    UInt32 GetLayerMask() const { return 1u << (UInt32(m_Layer) & 31); }
    const ShaderPropertySheet* GetOwnProperties() const { return m_Properties; }

    // Subclasses of other modules come from the renderer label; the mesh and
    // canvas renderers override these with their pools.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

protected:
    InstanceID m_Material = 0;
    ShaderPropertySheet* m_Properties = nullptr;
    SInt32 m_Layer = 0;
};

// What draws the node of a mesh intermediate renderer: the mesh renderer's
// per-node data and callbacks. The renderer module installs them; without
// them the nodes carry no data and draw nothing.
struct MeshNodeCallbacks
{
    size_t nodeDataSize = 0;
    // Fills the node data (its first field is the mesh data pointer).
    void (*fillNodeData)(void* nodeData, Mesh& mesh, InstanceID rendererID) = nullptr;
    RenderNodeDrawCallback draw = nullptr;
    RenderNodeDrawBatchCallback drawBatch = nullptr;
    RenderNodeCleanupCallback cleanup = nullptr;
};
void SetMeshNodeCallbacks(const MeshNodeCallbacks& callbacks);
const MeshNodeCallbacks& GetMeshNodeCallbacks();

// One mesh, one sub-mesh, one material for one frame. It listens to its mesh
// and forgets it when the mesh dies.
class MeshIntermediateRenderer : public IntermediateRenderer, public AssetUser
{
public:
    // The new renderer in the camera's list (the global one for null).
    static MeshIntermediateRenderer* Create(const Matrix4x4f& matrix, Mesh* mesh, InstanceID material, int layer,
                                            int shadowCastingMode, bool receiveShadows, int subMeshIndex,
                                            Camera* camera);
    // The same for a list given directly.
    static MeshIntermediateRenderer* Create(const Matrix4x4f& matrix, Mesh* mesh, InstanceID material, int layer,
                                            int shadowCastingMode, bool receiveShadows, int subMeshIndex,
                                            IntermediateRenderers& list);
    ~MeshIntermediateRenderer() override;

    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;
    int GetSubMeshIndex(int) const override { return m_SubMeshIndex; }
    void OnAssetDeleted() override { m_Mesh = nullptr; }
    void OnAssetBoundsChanged() override {}

    Mesh* GetMesh() const { return m_Mesh; }

    static void* operator new(size_t size);
    static void operator delete(void* memory);

private:
    MeshIntermediateRenderer() : m_MeshUser(this) {}
    void InitializeMesh(Mesh* mesh, int subMeshIndex);

    ListNode<AssetUser> m_MeshUser;
    Mesh* m_Mesh = nullptr;
    SInt32 m_SubMeshIndex = 0;
};

// One sub-batch of a canvas batch: its range and its properties (one
// reference held, may be null).
struct CanvasDrawRecord
{
    GfxDrawRange range;
    ShaderPropertySheet* properties;
};
static_assert(sizeof(GfxDrawRange) == 32, "a canvas draw range is copied as 32 bytes");

// What a canvas batch's node carries to its draw: references of its own.
struct CanvasBatchNodeData
{
    SharedGfxBuffer* vertexBuffer;
    SharedGfxBuffer* indexBuffer;
    SInt32 stride;
    VertexDeclaration* vertexDeclaration;
    SInt32 recordCount;
    CanvasDrawRecord* records;
};

// One batch of a canvas: the canvas's vertex and index buffers and one draw
// record per sub-batch. It hears of the canvas's end and then draws nothing.
class CanvasBatchIntermediateRenderer : public IntermediateRenderer, public AssetUser
{
public:
    // canvasUsers: the canvas's list of asset users (null: none). The canvas
    // then sets the sorting key and adds the records.
    static CanvasBatchIntermediateRenderer* Create(ListNode<AssetUser>* canvasUsers, SharedGfxBuffer* vertexBuffer,
                                                   VertexDeclaration* vertexDeclaration, int stride,
                                                   SharedGfxBuffer* indexBuffer, const Matrix4x4f& matrix,
                                                   UInt16 batchOrder, const AABB& worldBounds, InstanceID material,
                                                   int layer, int shadowCastingMode, bool receiveShadows,
                                                   IntermediateRenderers& list);
    ~CanvasBatchIntermediateRenderer() override;

    // Takes a reference on properties.
    void AddDrawRecord(const GfxDrawRange& range, ShaderPropertySheet* properties);
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;
    // Drops buffers and records: the renderer draws nothing afterwards.
    void OnAssetDeleted() override;
    void OnAssetBoundsChanged() override {}

    int GetDrawRecordCount() const { return int(m_Records.size()); }
    UInt16 GetBatchOrder() const { return m_BatchOrder; }

    static void* operator new(size_t size);
    static void operator delete(void* memory);

private:
    CanvasBatchIntermediateRenderer() : m_CanvasUser(this), m_Records(kMemDynamicArray) {}
    void ReleaseResources();

    ListNode<AssetUser> m_CanvasUser;
    SharedGfxBuffer* m_VertexBuffer = nullptr;
    SharedGfxBuffer* m_IndexBuffer = nullptr;
    SInt32 m_Stride = 0;
    VertexDeclaration* m_VertexDeclaration = nullptr;
    UInt16 m_BatchOrder = 0;
    dynamic_array<CanvasDrawRecord> m_Records;
};

// The node callbacks of canvas batches (passData: the RenderNodePass).
void CanvasBatchDraw(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData);
void CanvasBatchCleanup(RenderNodeQueue& queue, int nodeIndex);

// The list a renderer goes to: the camera's own, or the global one.
IntermediateRenderers* GetIntermediateRenderersFor(Camera* camera);
