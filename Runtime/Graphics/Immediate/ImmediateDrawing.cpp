/*
 * Issues draws and clears straight to the graphics device, outside the render loop, and loads the
 * matrices they use. Mesh draws converge on DrawSubMesh, which turns a sub-mesh into one device
 * draw, while DrawMeshForCameras only creates a renderer for cameras to draw later. Clears go to
 * the device or to a full-viewport quad. A registered callback hands the same entry points to the
 * command buffer drawer and takes them back at cleanup. World, view and projection are shared
 * device state, so the drawing helpers that replace them put them back, whereas the Load functions
 * leave theirs in place.
 */
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Rectf.h"

namespace ImmediateDrawing_cpp
{
// Program stages whose presence keeps quads as quads for tessellation.
constexpr int kHullStage = 3;
constexpr int kDomainStage = 4;
// Distances along the negative z axis under an identity view, so visible z runs from 1 down to
// -100. ClearWithQuad and DrawTexturedQuad choose their vertex depths to fit this range.
constexpr float kOrthoNear = -1.0f;
constexpr float kOrthoFar = 100.0f;

Camera* CurrentCamera()
{
    CameraManager* manager = GetCameraManager();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

// Overwrites both matrices without saving them. A caller that needs the old ones must keep them
// itself, as ClearWithQuad does.
void LoadOrthoAndIdentityView(float left, float right, float bottom, float top)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    projection.SetOrtho(left, right, bottom, top, kOrthoNear, kOrthoFar);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
}

// Draws with whatever pass and matrices are set on the device. The caller must have applied the
// pass, and channelMask should be the mask that pass returned.
void DrawSubMesh(GfxDevice& device, int channelMask, Mesh& mesh, int subMeshIndex, Mesh* additionalStreams)
{
    MeshBuffers buffers;
    mesh.GetMeshBuffers(buffers, ShaderChannelMask(channelMask), additionalStreams);
    // Without an index buffer there is nothing to draw from, so the call ends silently.
    if (buffers.indexBuffer == nullptr)
        return;
    const int count = int(mesh.GetSubMeshCount());
    // Out-of-range indices are pulled to the nearest sub-mesh: with 3 sub-meshes, 7 becomes 2 and
    // -2 becomes 0. The inner max keeps the upper bound at 0 for a mesh with none, as std::clamp
    // needs low <= high.
    const UInt32 index = UInt32(std::clamp(subMeshIndex, 0, std::max(0, count - 1)));
    // The active stages are read from the device, so the answer depends on the pass already being
    // set.
    const bool tessellated = device.IsShaderActive(kHullStage) || device.IsShaderActive(kDomainStage);
    const MeshDrawRange range = mesh.GetSubMeshDrawRange(index, tessellated);
    if (range.indexCount == 0)
        return;
    GfxDrawRange draw;
    draw.topology = GfxPrimitiveType(range.topology);
    // Bytes to indices, at two bytes per 16-bit index: byte 12 is index 6.
    draw.indexStart = range.firstByte / 2;
    draw.indexCount = range.indexCount;
    draw.firstVertex = range.firstVertex;
    draw.vertexCount = range.vertexCount;
    draw.instanceCount = 1;
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &draw, 1,
                       buffers.vertexDecl, UInt32(channelMask));
}

// Command buffers draw their meshes and procedural geometry through the
// same paths as scripts.
void CommandBufferMesh(Mesh& mesh, int subMesh, UInt32 channels, const Matrix4x4f& matrix, int transformType)
{
    // -1 would mean every sub-mesh here; a command names one.
    DrawMeshNow(int(channels), mesh, std::max(subMesh, 0), matrix, transformType);
}

void CommandBufferProcedural(int topology, int vertexCount, int instanceCount)
{
    DrawProcedural(GfxPrimitiveType(topology), vertexCount, instanceCount);
}

void CommandBufferProceduralIndirect(int topology, int argumentBuffer, UInt32 argumentOffset)
{
    DrawProceduralIndirect(GfxPrimitiveType(topology), ComputeBufferID(argumentBuffer), argumentOffset);
}

// Lets the command buffer code draw through function pointers. The second callback clears all
// four, so none is left set after cleanup.
InitCleanupRegistration gCommandBufferDraws(
    [](void*)
    {
        CommandBufferDrawer& drawer = GetCommandBufferDrawer();
        drawer.mesh = &CommandBufferMesh;
        drawer.procedural = &CommandBufferProcedural;
        drawer.proceduralIndirect = &CommandBufferProceduralIndirect;
        // The pointer's signature has no property sheet, so these clears use the null default.
        drawer.clear = [](int flags, const float color[4], float depth, int stencil)
        { ClearCurrentTarget(flags, color, depth, stencil); };
    },
    [](void*)
    {
        CommandBufferDrawer& drawer = GetCommandBufferDrawer();
        drawer.mesh = nullptr;
        drawer.procedural = nullptr;
        drawer.proceduralIndirect = nullptr;
        drawer.clear = nullptr;
    });
} // namespace ImmediateDrawing_cpp

void DrawMeshNow(int channelMask, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix, int transformType,
                 Mesh* additionalStreams)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // Must precede the sub-mesh draws, which take the world matrix from the device. The saved copy
    // goes back once they are all issued.
    device.SetWorldMatrixAndType(matrix, transformType);
    // Only -1 means all sub-meshes. Other negative values reach DrawSubMesh and are clamped to the
    // first.
    if (subMeshIndex == -1)
        for (int i = 0; i < int(mesh.GetSubMeshCount()); ++i)
            ImmediateDrawing_cpp::DrawSubMesh(device, channelMask, mesh, i, additionalStreams);
    else
        ImmediateDrawing_cpp::DrawSubMesh(device, channelMask, mesh, subMeshIndex, additionalStreams);
    device.SetWorldMatrix(savedWorld);
}

void DrawMeshNowChecked(Mesh* mesh, int subMeshIndex, const Matrix4x4f& matrix, int transformType)
{
    const ScriptSetPassRecord& pass = GetScriptSetPassRecord();
    // The record keeps the shader's ID, and resolving it also catches a shader that no longer
    // exists. This comes before the channel test, so a script that has set no pass gets the more
    // basic message.
    if (PPtr<Shader>::FromInstanceID(pass.shader).Get() == nullptr)
    {
        ErrorString("DrawMesh requires material.SetPass before!");
        return;
    }
    // -1 is a failed SetPass. It must not reach DrawMeshNow, where it would be read as a mask with
    // every bit set.
    if (pass.channels == -1)
    {
        ErrorString("DrawMesh requires a successful material.SetPass before!");
        return;
    }
    // A null mesh is ignored without a message, but only after the pass checks have had their
    // chance to log.
    if (mesh == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    // Without a current camera the device's present view is used. The view is restored either way,
    // so a script's own view matrix survives the draw.
    if (Camera* camera = ImmediateDrawing_cpp::CurrentCamera())
        device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    DrawMeshNow(pass.channels, *mesh, subMeshIndex, matrix, transformType);
    device.SetViewMatrix(savedView);
}

void DrawMeshNowWithTransform(int channelMask, Mesh& mesh, int subMeshIndex, const Vector3f& position,
                              const Quaternionf& rotation)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    // Transform type 0 goes with a matrix of translation and rotation only; DrawMeshNowScaled
    // passes 1 for matrices that may scale.
    DrawMeshNow(channelMask, mesh, subMeshIndex, matrix, 0);
}

void DrawMeshNowScaled(int channelMask, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix)
{
    DrawMeshNow(channelMask, mesh, subMeshIndex, matrix, 1);
}

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    // Only more than one instance needs the capability, so a single instance still draws on a
    // device without instancing.
    if (instanceCount > 1 && !GetGraphicsCaps().supportsInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    GfxDeviceStats& stats = device.GetFrameStats();
    ++stats.Counter(GfxDeviceStats::kBatches);
    ++stats.Counter(GfxDeviceStats::kDrawCalls);
    // Multiplied as unsigned, so a huge product wraps instead of being undefined signed overflow:
    // 6 vertices and 10 instances add 60 to each counter below.
    const UInt32 amount = UInt32(vertexCount) * UInt32(instanceCount);
    stats.Counter(GfxDeviceStats::kPrimitives) += amount;
    stats.Counter(GfxDeviceStats::kPrimitivesCopy) += amount;
    stats.Counter(GfxDeviceStats::kVertices) += amount;
}

void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, UInt32 byteOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxDevice& device = GetGfxDevice();
    // The Metal device draws indirectly on every GPU (reading the arguments
    // itself where the GPU cannot); OpenGL ES needs the entry point.
    const bool indirect = device.GetRenderer() == kGfxRendererMetal || caps.gles.hasDrawIndirect;
    // The instance count sits in the buffer and is unknown here, so instancing is required
    // whatever it turns out to be. This test precedes the buffer check, so an unsupported device
    // reports this error even for buffer 0.
    if (!caps.supportsInstancing || !indirect)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (buffer == 0)
    {
        ErrorString("Graphics.DrawProceduralIndirect with invalid buffer");
        return;
    }
    device.DrawNullGeometryIndirect(topology, buffer, byteOffset);
    GfxDeviceStats& stats = device.GetFrameStats();
    // The real counts are in the argument buffer, so each counter goes up by just one per call,
    // unlike in DrawProcedural.
    for (int word : {GfxDeviceStats::kBatches, GfxDeviceStats::kDrawCalls, GfxDeviceStats::kPrimitives,
                     GfxDeviceStats::kPrimitivesCopy, GfxDeviceStats::kVertices})
        ++stats.Counter(word);
}

MeshIntermediateRenderer* DrawMeshForCameras(const DrawMeshRequest& request)
{
    MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(
        request.matrix, request.mesh, request.material, request.layer, request.castShadows, request.receiveShadows,
        request.subMeshIndex, request.camera);
    // Callers must be ready for null; none of the optional settings below are applied then.
    if (renderer == nullptr)
        return nullptr;
    if (request.probeAnchor != 0)
    {
        // Sets both low bits of the probe usage field, so the result is 3 there whatever those
        // bits held. Without an anchor the field stays as Create left it.
        renderer->m_RendererFlags |= 3u << RenderNode::kReflectionProbeUsageShift;
        renderer->m_ProbeAnchor = PPtr<Transform>::FromInstanceID(request.probeAnchor);
    }
    if (request.useLightProbes)
        renderer->SetLightProbeUsage(1);
    if (request.properties != nullptr)
    {
        // The hash has to match the sheet's present contents before the renderer is given the
        // block.
        request.properties->ComputeHash();
        renderer->SetPropertyBlock(*request.properties);
    }
    return renderer;
}

// Unlike DrawMeshNow, this sets no world matrix: the mesh is drawn with the one already on the
// device, and the caller must have set the pass.
void DrawMeshThroughDynamicBuffer(int channelMask, Mesh& mesh)
{
    if (mesh.GetSharedData().GetIndexCount() == 0)
        return;
    // The devices of this build draw meshes from their own buffers; only the
    // Metal device would stream them through the dynamic buffer.
    GfxDevice& device = GetGfxDevice();
    for (int i = 0; i < int(mesh.GetSubMeshCount()); ++i)
        ImmediateDrawing_cpp::DrawSubMesh(device, channelMask, mesh, i, nullptr);
}

void DrawTexturedQuad(int channels, bool flipY, float x, float y, float width, float height)
{
    ImmediateModeState& immediate = GetGfxDevice().GetImmediateModeState();
    // With y = 0 and height = 1, flipY gives y0 = 1 and y1 = 0, so the bottom corners sample the
    // top of the rectangle.
    const float y0 = flipY ? y + height : y;
    const float y1 = flipY ? y : y + height;
    immediate.Begin(kPrimitiveQuads, channels, false);
    immediate.SetColor(1, 1, 1, 1);
    // Each row is position x, y and then texture u, v, going round the square so that the four
    // vertices form one quad.
    const float corners[4][4] = {{0, 0, x, y0}, {0, 1, x, y1}, {1, 1, x + width, y1}, {1, 0, x + width, y0}};
    for (const float* c : corners)
    {
        // Immediate mode attaches the current colour and coordinates to a vertex as it is added,
        // so they must be set before AddVertex.
        immediate.SetTexCoordAll(c[2], c[3], 0);
        immediate.AddVertex(c[0], c[1], 0.1f);
    }
    immediate.End();
}

void ClearCurrentTarget(int clearFlags, const float color[4], float depth, int stencil,
                        const ShaderPropertySheet* properties)
{
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.clearIgnoresViewport)
    {
        const int mip = device.GetCurrentMipLevel();
        // The target's size at the bound mip level, at least 1: 256 at mip 2 is 64, while 4 at mip
        // 3 would shift to 0.
        const int width = std::max(1, device.GetCurrentTargetWidth() >> mip);
        const int height = std::max(1, device.GetCurrentTargetHeight() >> mip);
        const GfxRect viewport = device.GetViewport();
        // A device clear would reach past a partial viewport.
        if (viewport.x != 0 || viewport.y != 0 || viewport.width != width || viewport.height != height)
        {
            ClearWithQuad(clearFlags, color, properties);
            return;
        }
    }
    // Also reached when the viewport covers the whole target, since the block above returns only
    // for a partial one. The quad path is not given depth and stencil.
    if (caps.needsQuadClears)
    {
        ClearWithQuad(clearFlags, color, properties);
        return;
    }
    device.Clear(clearFlags, color, depth, stencil);
}

void ClearWithQuad(int clearFlags, const float color[4], const ShaderPropertySheet* properties, Shader* clearShader)
{
    // Passes 0-7 clear every combination of colour, depth and stencil.
    const int kClearPassCount = 8;
    Shader* shader = clearShader != nullptr ? clearShader : Shader::GetClearShader();
    ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // All the checks come before any device state is changed, so returning here leaves nothing to
    // restore. The exact pass count also makes the masked index below valid.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 ||
        int(runtime->GetActiveSubShader().m_Passes.size()) != kClearPassCount)
        return;
    GfxDevice& device = GetGfxDevice();
    // The quad needs its own projection and view, so the caller's matrices are saved here and put
    // back after the draw.
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(),
                     projection = device.GetProjectionMatrix();
    ImmediateDrawing_cpp::LoadOrthoAndIdentityView(0.0f, 1.0f, 0.0f, 1.0f);
    // The low three flag bits are the pass number: colour 1 plus stencil 4 picks pass 5. Higher
    // bits are dropped.
    const int passIndex = clearFlags & 7;
    const int channels = runtime->GetActiveSubShader().m_Passes[size_t(passIndex)]->ApplyPass(
        0, runtime->m_DefaultProperties, ShaderPassContext::GetGlobal(), shader, passIndex, nullptr, nullptr);
    // Set after ApplyPass, which is itself given only the shader's default properties.
    if (properties != nullptr)
        device.SetShaderPropertiesShared(properties);
    const bool wireframe = device.GetWireframe();
    // In wireframe mode only the quad's edges would be cleared.
    device.SetWireframe(false);
    // A negative result becomes an empty mask, since -1 as a mask would ask for every channel.
    device.ImmediateBegin(kPrimitiveQuads, channels < 0 ? 0 : channels);
    device.ImmediateColor(color[0], color[1], color[2], color[3]);
    // Matches the 0 to 1 projection loaded above, so the quad fills the viewport exactly.
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const float* c : corners)
        device.ImmediateVertex(c[0], c[1], -100.0f);
    device.ImmediateEnd();
    device.SetWireframe(wireframe);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

void PushDeviceMatrices()
{
    GLPushMatrix();
}

void PopDeviceMatrices()
{
    GLPopMatrix();
}

void InvalidateDeviceState()
{
    // The push saves the matrices before the device forgets its state, and the pop re-applies
    // them, so this order is what keeps a script's matrices across the call.
    PushDeviceMatrices();
    GetGfxDevice().InvalidateState();
    PopDeviceMatrices();
}

// Maps the unit square to the viewport whatever its size. It replaces projection and view, so
// scripts wanting the old ones back should push first.
void LoadOrthoMatrix()
{
    ImmediateDrawing_cpp::LoadOrthoAndIdentityView(0.0f, 1.0f, 0.0f, 1.0f);
}

void LoadPixelMatrix()
{
    Camera* camera = ImmediateDrawing_cpp::CurrentCamera();
    if (camera == nullptr)
        return;
    const Rectf rect = camera->GetPixelRect();
    // The rectangle's own offset is kept: x = 100 and width = 200 give left 100 and right 300, so
    // coordinates are target pixels, not relative to the camera's corner.
    ImmediateDrawing_cpp::LoadOrthoAndIdentityView(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height);
}

void LoadPixelMatrix(float left, float right, float bottom, float top)
{
    ImmediateDrawing_cpp::LoadOrthoAndIdentityView(left, right, bottom, top);
}

void LoadIdentityViewMatrix()
{
    // Changes the view alone and leaves the projection as it was, unlike the loaders above.
    GetGfxDevice().SetViewMatrix(Matrix4x4f::identity);
}
