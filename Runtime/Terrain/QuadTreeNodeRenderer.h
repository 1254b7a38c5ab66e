#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/core/object/InstanceID.h"

class Camera;
class Material;
class TerrainPatchTree;
struct TerrainPatch;

// What the terrain pass hands every patch renderer of one camera.
struct TerrainRenderContext
{
    Camera* camera = nullptr;
    int layer = 0;
    bool castShadows = false;
    int reflectionProbeUsage = 0;
    InstanceID probeAnchor = 0;
    const InstanceID* passMaterials = nullptr;
    int passMaterialCount = 0;
    InstanceID baseMapMaterial = 0;
};

// The draw data of one patch node: its own buffer references, dropped by
// the node's cleanup.
struct TerrainPatchNodeData
{
    VertexDeclaration* vertexDeclaration;
    SharedGfxBuffer* vertexBuffer;
    SharedGfxBuffer* indexBuffer;
    UInt32 stride;
    UInt32 indexCount;
};

// One drawn patch with one material for one frame: the patch tree and the
// patch are borrowed; the buffers are made current when the node is built.
class QuadTreeNodeRenderer : public IntermediateRenderer
{
public:
    // The renderer in the camera's list of this frame (the global list
    // without a camera; null when there is no list).
    static QuadTreeNodeRenderer* Create(TerrainPatchTree& tree, TerrainPatch& patch, const Matrix4x4f& matrix,
                                        InstanceID material, const TerrainRenderContext& context);
    // The same for a list given directly.
    static QuadTreeNodeRenderer* Create(TerrainPatchTree& tree, TerrainPatch& patch, const Matrix4x4f& matrix,
                                        InstanceID material, const TerrainRenderContext& context,
                                        IntermediateRenderers& list);
    ~QuadTreeNodeRenderer() override;

    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;


    static void* operator new(size_t size);
    static void operator delete(void* memory);

private:
    QuadTreeNodeRenderer() = default;

    TerrainPatchTree* m_Tree = nullptr;
    TerrainPatch* m_Patch = nullptr;
};

// The node callbacks of patch nodes (passData: the RenderNodePass).
void TerrainPatchNodeDraw(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData);
void TerrainPatchNodeCleanup(RenderNodeQueue& queue, int nodeIndex);
