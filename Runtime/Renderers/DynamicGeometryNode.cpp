/*
 * Draws render nodes whose vertices lie in a chunk of the device's shared dynamic vertex buffer.
 * SetDynamicGeometryNodeCallbacks attaches the data and the draw callback to a node; at draw time
 * DrawDynamicGeometryNode waits for the writing jobs, checks that the chunk is still valid and
 * issues one range of it.
 */
#include "Runtime/Renderers/DynamicGeometryNode.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Renderers/LineGeometry.h"

namespace DynamicGeometryNode_cpp
{
constexpr UInt32 kLineVertexChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Describes one interleaved vertex: three floats at byte 0, a four-part colour at 12 and two
// floats at 16, so the channels end at byte 24. It has to agree with LineVertex, whose size is the
// stride of the draw.
VertexChannelsLayout LineVertexLayout()
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, UInt8(kVertexFormatFloat), 3};
    layout.channels[kShaderChannelColor] = {0, 12, UInt8(kVertexFormatColor), 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, UInt8(kVertexFormatFloat), 2};
    return layout;
}
} // namespace DynamicGeometryNode_cpp

void DrawDynamicGeometryNode(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData)
{
    using namespace DynamicGeometryNode_cpp;
    (void)subMesh;
    const RenderNode& node = queue.nodes[nodeIndex];
    const DynamicGeometryNodeData* data = static_cast<const DynamicGeometryNodeData*>(node.customData);
    if (data == nullptr || !data->chunk.HasChunk() || data->vertexCount <= 0 || !IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    // The jobs that write the chunk finish before anything of it is drawn.
    device.FinishPendingDynamicGeometry();
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    // A node can outlive the validity of its chunk handle; such a node is skipped.
    if (vbo == nullptr || !vbo->IsHandleValid(data->chunk))
        return;
    if (node.customProperties != nullptr)
        device.SetShaderPropertiesCopied(node.customProperties);
    // With an identity world matrix the stored positions are used as world positions.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrixAndType(identity, 0);
    // Without pass data, all three channels of the vertex are requested.
    const UInt32 channels =
        passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : kLineVertexChannels;
    const DynamicDrawRange range = {UInt32(sizeof(LineVertex)), UInt32(data->vertexByteOffset),
                                    UInt32(data->vertexCount), 0, 0};
    vbo->DrawChunk(data->chunk, channels, kLineVertexChannels, device.GetVertexDeclaration(LineVertexLayout()), &range,
                   1);
}

// The node takes only the pointer and has no cleanup callback, so data must stay alive until the
// node has been drawn. FlattenDynamicGeometryRun takes it from the scratch allocator.
void SetDynamicGeometryNodeCallbacks(RenderNode& node, DynamicGeometryNodeData* data, int rendererType)
{
    node.customData = data;
    node.drawCallback = &DrawDynamicGeometryNode;
    node.drawBatchCallback = nullptr;
    node.cleanupCallback = nullptr;
    node.batchFlags[0] = 1;
    // Only the type bits are replaced. rendererType is not masked, so it has to fit in
    // kRendererTypeMask.
    node.rendererFlags = (node.rendererFlags & ~UInt32(RenderNode::kRendererTypeMask)) | UInt32(rendererType);
}
