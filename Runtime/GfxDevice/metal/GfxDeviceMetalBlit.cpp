/*
 * Copies texture contents and clears render targets for the Metal device, by blit commands or by
 * drawing a quad. The copy entry points work out sizes and counts and hand them to
 * CopyMetalTexture, which uses a blit encoder when the pixel formats match or a view can make them
 * match, and otherwise draws slice by slice and mip by mip with Blit. PrepareBlit leaves the
 * pipeline, quad and target in m_BlitShader, so it has to run before Blit. ClearWithQuad goes
 * through the normal draw path, so it saves the device's draw state first and puts it back
 * afterwards.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/metal/MetalCommands.h"

namespace gfx_device_metal_blit
{
// One attribute of four floats carries both inputs: xy is the clip-space position and zw the
// texture coordinate. PrepareBlit's quad and vertex descriptor have to keep that packing. The
// fragment function takes a texture2d, which is why Blit makes a 2D view of other texture types.
const char kBlitSource[] = "#include <metal_stdlib>\n"
                           "using namespace metal;\n"
                           "struct AppData\n"
                           "{\n"
                           "    float4 in_pos [[attribute(0)]];\n"
                           "};\n"
                           "struct VProgOutput\n"
                           "{\n"
                           "    float4 out_pos [[position]];\n"
                           "    float2 texcoord;\n"
                           "};\n"
                           "struct FShaderOutput\n"
                           "{\n"
                           "    half4 frag_data [[color(0)]];\n"
                           "};\n"
                           "vertex VProgOutput vprog(AppData input [[stage_in]])\n"
                           "{\n"
                           "    VProgOutput out = { float4(input.in_pos.xy, 0, 1), input.in_pos.zw };\n"
                           "    return out;\n"
                           "}\n"
                           "constexpr sampler blit_tex_sampler(address::clamp_to_edge, filter::linear);\n"
                           "fragment FShaderOutput fshader(VProgOutput input [[stage_in]], texture2d<half> tex "
                           "[[texture(0)]])\n"
                           "{\n"
                           "    FShaderOutput out = { tex.sample(blit_tex_sampler, input.texcoord) };\n"
                           "    return out;\n"
                           "}\n";

// Globals_Type is two 4x4 matrices of 64 bytes, object-to-world at byte 0 and view-projection at
// byte 64. PrepareClearShader declares 128 bytes for them and ClearWithQuad fills them by those
// offsets, so the three places have to change together.
const char kClearSource[] =
    "#include <metal_stdlib>\n"
    "#include <metal_texture>\n"
    "using namespace metal;\n"
    "struct Globals_Type\n"
    "{\n"
    "    float4 hlslcc_mtx4x4dazaz_ObjectToWorld[4];\n"
    "    float4 hlslcc_mtx4x4dazaz_MatrixVP[4];\n"
    "};\n"
    "struct Mtl_VertexIn\n"
    "{\n"
    "    float4 POSITION0 [[ attribute(0) ]] ;\n"
    "    half4 COLOR0 [[ attribute(1) ]] ;\n"
    "};\n"
    "struct Mtl_VertexOut\n"
    "{\n"
    "    float4 mtl_Position [[ position ]];\n"
    "    half4 COLOR0 [[ user(COLOR0) ]];\n"
    "};\n"
    "vertex Mtl_VertexOut mtlClearVertexShader(\n"
    "    constant Globals_Type& Globals [[ buffer(0) ]],\n"
    "    Mtl_VertexIn input [[ stage_in ]])\n"
    "{\n"
    "    Mtl_VertexOut output;\n"
    "    float4 u_xlat0;\n"
    "    float4 u_xlat1;\n"
    "    u_xlat0 = input.POSITION0.yyyy * Globals.hlslcc_mtx4x4dazaz_ObjectToWorld[1];\n"
    "    u_xlat0 = Globals.hlslcc_mtx4x4dazaz_ObjectToWorld[0] * input.POSITION0.xxxx + u_xlat0;\n"
    "    u_xlat0 = Globals.hlslcc_mtx4x4dazaz_ObjectToWorld[2] * input.POSITION0.zzzz + u_xlat0;\n"
    "    u_xlat0 = u_xlat0 + Globals.hlslcc_mtx4x4dazaz_ObjectToWorld[3];\n"
    "    u_xlat1 = u_xlat0.yyyy * Globals.hlslcc_mtx4x4dazaz_MatrixVP[1];\n"
    "    u_xlat1 = Globals.hlslcc_mtx4x4dazaz_MatrixVP[0] * u_xlat0.xxxx + u_xlat1;\n"
    "    u_xlat1 = Globals.hlslcc_mtx4x4dazaz_MatrixVP[2] * u_xlat0.zzzz + u_xlat1;\n"
    "    output.mtl_Position = Globals.hlslcc_mtx4x4dazaz_MatrixVP[3] * u_xlat0.wwww + u_xlat1;\n"
    "    output.COLOR0 = input.COLOR0;\n"
    "    return output;\n"
    "}\n"
    "struct Mtl_FragmentIn\n"
    "{\n"
    "    half4 COLOR0 [[ user(COLOR0) ]] ;\n"
    "};\n"
    "struct Mtl_FragmentOut\n"
    "{\n"
    "    half4 SV_Target0 [[ color(0) ]];\n"
    "};\n"
    "fragment Mtl_FragmentOut mtlClearFragmentShader(\n"
    "    Mtl_FragmentIn input [[ stage_in ]])\n"
    "{\n"
    "    Mtl_FragmentOut output;\n"
    "    output.SV_Target0 = input.COLOR0;\n"
    "    return output;\n"
    "}\n";

// The clear quad: position (x, y, z, 1) then colour, two triangles.
struct ClearVertex
{
    // Byte 0 of the vertex, read by the shader as attribute 0.
    float position[4];
    // Byte 16 of the vertex, which makes the stride 32. ClearWithQuad repeats the 16 in its
    // channel layout.
    float color[4];
};

// Texture types whose slices an array length counts.
int SliceCount(const mtl::Texture& t)
{
    // An array of 5 gives 5, a cube gives its 6 faces, and a plain 2D or 3D texture gives 1. The
    // depth of a 3D texture is no slice count; CopyMetalTexture takes it into the copy size
    // instead.
    const UInt32 type = t.textureType();
    if (type == mtl::TextureType1DArray || type == mtl::TextureType2DArray)
        return int(t.arrayLength());
    return type == mtl::TextureTypeCube ? 6 : 1;
}
} // namespace gfx_device_metal_blit

// ---- Final Blit -----------------------------------------------------------

bool GfxDeviceMetal::PrepareBlit(mtl::Texture* target)
{
    using namespace gfx_device_metal_blit;
    // Sets up what Blit needs to draw into this target. The functions and the quad are made once
    // and kept, while the pipeline is rebuilt when the target's pixel format changes.
    BlitShader& b = m_BlitShader;
    if (target == nullptr)
        return false;
    // The vertex function doubles as the mark that the shared objects exist.
    if (b.vertex == nullptr)
    {
        if (mtl::Library* library = CompileMetalLibrary(kBlitSource, sizeof(kBlitSource), false))
        {
            // These names have to match the entry points in kBlitSource. The functions do not need
            // the library object once they are made, so it is released right after.
            b.vertex = library->newFunctionWithName("vprog");
            b.fragment = library->newFunctionWithName("fshader");
            library->release();
        }
        // Four corners as x, y, u, v. Clip space has y up while texture rows run down, so the top
        // left corner (-1, 1) takes the coordinate (0, 0) and the image stays upright.
        const float quad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
        // Triangles 0-1-2 and 2-3-0 share the diagonal, so four vertices cover the target.
        const UInt16 indices[6] = {0, 1, 2, 2, 3, 0};
        b.vertices = m_Device->newBufferWithBytes(quad, sizeof(quad), 0);
        b.indices = m_Device->newBufferWithBytes(indices, sizeof(indices), 0);
    }
    if (b.vertex == nullptr)
        return false;
    // A Metal pipeline is tied to the format of its colour attachment, not to one texture. With an
    // equal format it is enough to swap the target.
    if (b.pipeline != nullptr && b.targetFormat == target->pixelFormat())
    {
        mtl::Assign(b.target, target);
        return true;
    }
    mtl::Ref<mtl::RenderPipelineDescriptor> d = mtl::Ref<mtl::RenderPipelineDescriptor>::Adopt(
        static_cast<mtl::RenderPipelineDescriptor*>(GetMetalClasses().renderPipelineDescriptor->alloc_init()));
    // Format 0 means no attachment. Blit's pass has just colour attachment 0, and a pipeline's
    // formats have to agree with the pass it is used in.
    d->depthAttachmentPixelFormat = 0;
    d->stencilAttachmentPixelFormat = 0;
    d->sampleCount = 1;
    d->colorAttachment(0)->pixelFormat = target->pixelFormat();
    d->colorAttachment(0)->blendingEnabled = false;
    d->setVertexFunction(b.vertex);
    d->setFragmentFunction(b.fragment);
    mtl::Ref<mtl::VertexDescriptor> v = mtl::Ref<mtl::VertexDescriptor>::Adopt(new mtl::VertexDescriptor());
    v->attribute(0)->format = 31; // Float4
    v->attribute(0)->offset = 0;
    v->attribute(0)->bufferIndex = 0;
    // 16 bytes are the four floats of one corner; step function 1 advances once per vertex.
    v->layout(0)->stride = 16;
    v->layout(0)->stepFunction = 1;
    v->layout(0)->stepRate = 1;
    d->setVertexDescriptor(v.get());
    d->setLabel("Final Blit");
    mtl::Error* error = nullptr;
    // The old pipeline is released here because the next line overwrites the pointer to it.
    mtl::Release(b.pipeline);
    b.pipeline = m_Device->newRenderPipelineStateWithDescriptor(d.get(), &error);
    if (error != nullptr)
    {
        PrintToConsole("%s",
                       FormatString("Metal: Error creating pipeline state: %s\n%s\n",
                                    error->localizedDescription().c_str(), error->localizedFailureReason().c_str())
                           .c_str());
        error->release();
    }
    // After a failed creation the format is recorded as 0, so no target format is remembered for a
    // pipeline that does not exist.
    b.targetFormat = b.pipeline != nullptr ? target->pixelFormat() : 0;
    mtl::Assign(b.target, target);
    return true;
}

// Draws one slice and mip of the source over one slice and mip of the target given to PrepareBlit.
// It returns false when nothing was drawn.
bool GfxDeviceMetal::Blit(mtl::Texture* source, int sourceSlice, int sourceLevel, int targetSlice, int targetLevel)
{
    BlitShader& b = m_BlitShader;
    // Never draws without a pipeline.
    if (source == nullptr || b.target == nullptr || b.pipeline == nullptr)
        return false;
    mtl::Ref<mtl::Texture> view;
    // The shader samples a plain 2D texture at its base level, so another slice, mip or texture
    // type needs a view. For slice 3 and level 2 the view starts at level 2 and slice 3 with one
    // of each, and the shader sees that image as level 0.
    if (sourceSlice != 0 || sourceLevel != 0 || source->textureType() != mtl::TextureType2D)
    {
        // This test comes before the open pass is ended, so a skipped blit leaves the current
        // rendering undisturbed.
        if (!GetGraphicsCaps().metal.metalTextureViewRanges)
        {
            PrintToConsole("Metal: device doesn't support creating texture view with specific slice and level, "
                           "skipping blit\n");
            return false;
        }
        view = mtl::Ref<mtl::Texture>::Adopt(source->newTextureViewWithPixelFormat(
            source->pixelFormat(), mtl::TextureType2D, UInt32(sourceLevel), 1, UInt32(sourceSlice), 1));
        if (view.get() == nullptr)
            return false;
        // The view reference above owns this texture until the method returns, which covers the
        // encoding below.
        source = view.get();
    }
    // A command buffer takes one encoder at a time, so the device's own pass has to end before the
    // blit's pass begins. Clearing the flag records that no pass of the device is open any more.
    GetContext().EndRenderEncoding();
    m_RenderPassOpen = false;
    EnsureCommandBuffer();
    if (GetContext().GetCommandBuffer() == nullptr)
        return false;
    mtl::Ref<mtl::RenderPassDescriptor> pass =
        mtl::Ref<mtl::RenderPassDescriptor>::Adopt(mtl::RenderPassDescriptor::renderPassDescriptor());
    mtl::RenderPassColorAttachmentDescriptor& a = *pass->colorAttachment(0);
    a.setTexture(b.target);
    a.slice = UInt32(targetSlice);
    a.level = UInt32(targetLevel);
    // The quad covers the whole attachment, so its old contents need not be loaded. The store
    // action is what keeps the result after the pass.
    a.loadAction = mtl::LoadActionDontCare;
    a.storeAction = mtl::StoreActionStore;
    GetContext().BeginRenderEncoding(pass.get());
    mtl::RenderCommandEncoder* e = GetContext().GetRenderEncoder();
    e->setRenderPipelineState(b.pipeline);
    // Mode 0 culls nothing, so the winding of the quad does not matter.
    e->setCullMode(0);
    // Buffer index 0 matches layout 0 of the vertex descriptor, and texture index 0 matches the
    // fragment function's argument.
    e->setVertexBuffer(b.vertices, 0, 0);
    e->setFragmentTexture(source, 0);
    e->drawIndexedPrimitives(mtl::PrimitiveTypeTriangle, 6, mtl::IndexTypeUInt16, b.indices, 0);
    GetContext().EndRenderEncoding();
    // The calls above went straight to the encoder, past the device's record of what is bound.
    // That record has to be dropped, or a later draw could skip a bind it needs.
    InvalidateState();
    return true;
}

// ---- clear quad -----------------------------------------------------------

void GfxDeviceMetal::PrepareClearShader()
{
    using namespace gfx_device_metal_blit;
    // The clear programs are made on first use and kept. This test also means that a failed
    // compile is not tried again; ClearWithQuad sees the missing function and returns.
    if (m_ClearVertex != nullptr)
        return;
    m_ClearVertex = NewWithLabel<GpuProgramMetal>(kMemGfxDevice);
    m_ClearFragment = NewWithLabel<GpuProgramMetal>(kMemGfxDevice);
    // The stage numbers 1 and 2 are vertex and fragment, the same as the indices into m_Programs.
    // The length leaves out the terminating zero of the string.
    m_ClearVertex->CreateFromSource(1, kClearSource, sizeof(kClearSource) - 1, "mtlClearVertexShader");
    m_ClearFragment->CreateFromSource(2, kClearSource, sizeof(kClearSource) - 1, "mtlClearFragmentShader");
    m_ClearVertex->SetLabel("Hidden/InternalClearMetal");
    m_ClearFragment->SetLabel("Hidden/InternalClearMetal");
    // Channels 0 and 2 are the two that ClearWithQuad fills in its vertex layout and names in its
    // channel mask.
    m_ClearVertex->SetChannelAttribute(0, 0); // position
    m_ClearVertex->SetChannelAttribute(2, 1); // colour
    m_ClearVertexParams = NewWithLabel<GpuProgramParameters>(kMemGfxDevice);
    // 128 bytes are the two matrices of Globals_Type. The fragment function reads no constants, so
    // its parameters get no buffer.
    m_ClearVertexParams->AddConstantBuffer(-1, 128, 0, GpuProgramParameters::kBufferOrdinary);
    m_ClearFragmentParams = NewWithLabel<GpuProgramParameters>(kMemGfxDevice);
}

// Clears by drawing a quad through the normal draw path. Bit 1 of clearFlags selects colour, 2
// depth and 4 stencil, so 6 clears depth and stencil and leaves colour alone. Viewport and scissor
// are not changed here.
void GfxDeviceMetal::ClearWithQuad(int clearFlags, const float color[4], float depth, int stencil)
{
    using namespace gfx_device_metal_blit;
    PrepareClearShader();
    // Leaving here is harmless to the surrounding draws, since no draw state has been changed yet.
    if (m_ClearVertex->GetFunction() == nullptr || m_ClearFragment->GetFunction() == nullptr)
        return;

    // What the draws around the clear use.
    GpuProgramMetal* savedPrograms[6];
    const GpuProgramParameters* savedParams[6];
    // SetShadersThreadable overwrites stages 1 to 5 of both arrays, so they are copied before it
    // runs.
    std::copy(m_Programs, m_Programs + 6, savedPrograms);
    std::copy(m_Params, m_Params + 6, savedParams);
    const DeviceBlendState* savedBlend = m_Blend;
    const DeviceRasterState* savedRaster = m_Raster;
    const DeviceDepthState* savedDepth = m_Depth;
    const DeviceStencilState* savedStencil = m_Stencil;
    const int savedRef = m_StencilRef;
    const bool savedWireframe = m_Wireframe;
    const int savedForceCull = m_ForceCullMode;
    MetalConstantMemory& constants = m_Core.GetConstantMemory();
    const UInt32 savedSetSize = m_ConstantSetSize;
    UInt32 savedOffsets[MetalConstantMemory::kStages][MetalConstantMemory::kBindIndices];
    // The offsets tell where each constant buffer starts inside the set. SetShadersThreadable
    // rewrites them for the clear programs.
    std::memcpy(savedOffsets, constants.offsets, sizeof(savedOffsets));
    std::vector<UInt8> savedSet;
    // The bytes are copied out, not just their address, because reserving the clear's own set
    // moves drawOffset and may change the block.
    if (savedSetSize > 0 && constants.base != nullptr)
        savedSet.assign(constants.base + constants.drawOffset, constants.base + constants.drawOffset + savedSetSize);

    GpuProgram* programs[6] = {nullptr, m_ClearVertex, m_ClearFragment, nullptr, nullptr, nullptr};
    const GpuProgramParameters* params[6] = {nullptr, m_ClearVertexParams, m_ClearFragmentParams, nullptr, nullptr,
                                             nullptr};
    // With no prepared values this installs the programs and reserves a zeroed set, and the
    // matrices are written by hand below.
    SetShadersThreadable(programs, params, nullptr);
    // The 128 declared bytes are already a multiple of 64, so the set is exactly that large. When
    // the reservation failed the size is 0 and there is nowhere to write.
    if (m_ConstantSetSize >= 128)
    {
        // Identity object-to-world and view-projection: the quad is given in
        // clip space.
        Matrix4x4f identity;
        identity.SetIdentity();
        // The start of the set plus the place of the vertex stage's buffer 0 inside it.
        UInt8* globals = constants.base + constants.drawOffset + constants.offsets[1][0];
        std::memcpy(globals, identity.GetPtr(), 64);
        std::memcpy(globals + 64, identity.GetPtr(), 64);
    }

    GfxBlendState blend;
    for (GfxBlendTargetDesc& t : blend.targets)
        t.writeMask = 15;
    // Mask 0 lets a depth or stencil clear run without touching the colour of target 0.
    blend.targets[0].writeMask = (clearFlags & 1) ? 15 : 0;
    blend.flags = 1;
    GfxDepthState depthState;
    depthState.depthFunc = 8; // always
    // The test passes whatever depth is stored, so this flag alone decides whether the quad's
    // depth is written.
    depthState.depthWrite = (clearFlags & 2) ? 1 : 0;
    GfxStencilState stencilState;
    stencilState.enabled = (clearFlags & 4) ? 1 : 0;
    // 255 covers the eight stencil bits, so the whole value is replaced.
    stencilState.readMask = stencilState.writeMask = 255;
    stencilState.front.func = stencilState.back.func = 8;
    // Stencil takes the requested value where the quad lands.
    const UInt8 passOp = (clearFlags & 4) ? 2 : 0; // replace : keep
    stencilState.front.passOp = stencilState.back.passOp = passOp;
    GfxRasterState raster;
    raster.cullMode = 0;
    SetBlendState(CreateBlendState(blend));
    SetDepthState(CreateDepthState(depthState));
    SetStencilState(CreateStencilState(stencilState), (clearFlags & 4) ? stencil : 0);
    SetRasterState(CreateRasterState(raster));
    // A forced cull mode or wireframe left over from the surrounding draws could drop the quad or
    // reduce it to its edges. The dirty flag makes the changed values reach the encoder.
    m_ForceCullMode = -1;
    m_Wireframe = false;
    m_RasterDirty = true;

    // The quad lies at the requested depth (the depth range is reversed).
    const float z = 1.0f - depth;
    // Two triangles from -1 to 1 on both axes, which fill the viewport.
    const float corners[6][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    ClearVertex vertices[6];
    for (int i = 0; i < 6; ++i)
        vertices[i] = {{corners[i][0], corners[i][1], z, 1.0f}, {color[0], color[1], color[2], color[3]}};
    mtl::Ref<mtl::Buffer> buffer = mtl::Ref<mtl::Buffer>::Adopt(CreateMetalBuffer(vertices, sizeof(vertices)));
    VertexChannelsLayout layout;
    // Position lies at byte 0 and colour at byte 16, four components each, as in ClearVertex.
    layout.channels[0] = {0, 0, 0, 4};
    layout.channels[2] = {0, 16, 0, 4};
    GfxVertexStream stream;
    stream.stride = sizeof(ClearVertex);
    MetalPipelineKey key;
    // Mask 5 is binary 101, channels 0 and 2, the two set in the layout above.
    if (buffer.get() != nullptr && PrepareDraw(&layout, &stream, 1, 5, key))
    {
        // The stream carries just a stride and no buffer, so the quad is bound by hand at the
        // index the pipeline expects for its first stream.
        BindBuffer(1, buffer.get(), 0, int(key.firstVertexBufferIndex));
        GetContext().GetRenderEncoder()->drawPrimitives(mtl::PrimitiveTypeTriangle, 0, 6, 1);
    }
    // The clear's pipelines name a layout that lives only here.
    for (auto it = m_Pipelines.begin(); it != m_Pipelines.end();)
    {
        const MetalPipelineKey& k = it->first;
        // The key holds the address of a local variable. If the entry stayed, a later layout at
        // the same address could match it and get the wrong pipeline.
        if (k.layout == &layout)
        {
            // The shortcut pointer must not outlive the pipeline it names.
            if (m_LastPipeline == it->second)
                m_LastPipeline = nullptr;
            mtl::Release(it->second);
            it = m_Pipelines.erase(it);
        }
        else
            ++it;
    }

    // The arrays are restored directly. Going through SetShadersThreadable would lay out a new set
    // and zero it.
    std::copy(savedPrograms, savedPrograms + 6, m_Programs);
    std::copy(savedParams, savedParams + 6, m_Params);
    SetBlendState(savedBlend);
    SetDepthState(savedDepth);
    SetStencilState(savedStencil, savedRef);
    SetRasterState(savedRaster);
    m_Wireframe = savedWireframe;
    m_ForceCullMode = savedForceCull;
    // The encoder still holds the quad's state, so the restored state has to be set again before
    // the next draw.
    m_RasterDirty = m_DepthStencilDirty = true;
    // The size stays 0 unless the reservation succeeds, and 0 makes the constant methods do
    // nothing.
    m_ConstantSetSize = 0;
    if (savedSetSize > 0 && m_Core.ReserveConstantMemory(savedSetSize))
    {
        m_ConstantSetSize = savedSetSize;
        // The saved bytes go into a fresh set, since the earlier range was left behind when the
        // clear reserved its own.
        std::memcpy(constants.base + constants.drawOffset, savedSet.data(), savedSet.size());
    }
    // Offsets count from the start of the set, so the saved ones hold at its new place too.
    std::memcpy(constants.offsets, savedOffsets, sizeof(savedOffsets));
}

// ---- texture copies -------------------------------------------------------

void GfxDeviceMetal::CopyMetalTexture(TextureID sourceId, int sourceSlice, int sourceMip, TextureID targetId,
                                      int targetSlice, int targetMip, int x, int y, int width, int height,
                                      int sliceCount, int mipCount, bool forceView, int targetX, int targetY)
{
    // Copies a run of slices and mips. Position and size are given for the first mip and halved
    // for the later ones.
    mtl::Texture* source = GetMetalNativeTexture(sourceId);
    mtl::Texture* target = GetMetalNativeTexture(targetId);
    if (source == nullptr || target == nullptr)
        return;
    mtl::Ref<mtl::Texture> view;
    bool compatible = true;
    if (source->pixelFormat() != target->pixelFormat())
    {
        // A region copy passes forceView because the drawing path below takes no rectangle and
        // covers whole mips. Without it, a plain colour target is drawn to, which converts between
        // the formats.
        if (forceView || !IsPlainColorFormat(int(target->pixelFormat())))
        {
            // Bytes are copied as they are, read through the source's format.
            view = mtl::Ref<mtl::Texture>::Adopt(
                GetGraphicsCaps().metal.metalTextureViewRanges
                    ? target->newTextureViewWithPixelFormat(source->pixelFormat(), target->textureType(), 0,
                                                            target->mipmapLevelCount(), 0, target->sliceCount())
                    : target->newTextureViewWithPixelFormat(source->pixelFormat()));
            // The view reference keeps this texture alive for the rest of the method.
            target = view.get();
            if (target == nullptr)
                return;
        }
        else
            compatible = false;
    }
    // The targets stay: the next draw opens a pass that loads them.
    GetContext().EndRenderEncoding();
    m_RenderPassOpen = false;
    if (!compatible)
    {
        // One preparation serves the whole loop, since the target and its format stay the same.
        // Blit opens a pass of its own for each slice and mip.
        PrepareBlit(target);
        for (int i = 0; i < sliceCount; ++i)
            for (int j = 0; j < mipCount; ++j)
                Blit(source, sourceSlice + i, sourceMip + j, targetSlice + i, targetMip + j);
        return;
    }
    EnsureCommandBuffer();
    mtl::CommandBuffer* commands = GetContext().GetCommandBuffer();
    if (commands == nullptr)
        return;
    // A block-compressed format cannot be copied in pieces smaller than a block, so the size is
    // held at the granularity. With a width of 16 and a block of 4, mip 3 would be 2 wide and is
    // copied as 4.
    const int block = GetMetalFormatCopyGranularity(int(source->pixelFormat()));
    // A 3D texture is copied through its full depth in one command. Arrays and cubes go slice by
    // slice in the loop.
    const int depth = source->textureType() == mtl::TextureType3D ? int(source->depth()) : 1;
    mtl::BlitCommandEncoder* blit = commands->blitCommandEncoder();
    for (int i = 0; i < sliceCount; ++i)
        for (int j = 0; j < mipCount; ++j)
        {
            const mtl::Size size = {UInt32(std::max(width >> j, block)), UInt32(std::max(height >> j, block)),
                                    UInt32(std::max(depth >> j, 1))};
            // The origins shrink with the mip like the size: x 8 in the first mip becomes 2 two
            // mips further down.
            blit->copyFromTexture(source, UInt32(sourceSlice + i), UInt32(sourceMip + j),
                                  {UInt32(x >> j), UInt32(y >> j), 0}, size, target, UInt32(targetSlice + i),
                                  UInt32(targetMip + j), {UInt32(targetX >> j), UInt32(targetY >> j), 0});
        }
    // The encoder has to end before another one can be opened on the same command buffer.
    blit->endEncoding();
    blit->release();
}

// Copies the whole texture. Size, slices and mips come from the source alone, so the destination
// needs at least as many of each.
void GfxDeviceMetal::CopyTexture(TextureID source, TextureID destination)
{
    mtl::Texture* s = GetMetalNativeTexture(source);
    if (s == nullptr)
        return;
    CopyMetalTexture(source, 0, 0, destination, 0, 0, 0, 0, int(s->width()), int(s->height()),
                     gfx_device_metal_blit::SliceCount(*s), int(s->mipmapLevelCount()), false, 0, 0);
}

void GfxDeviceMetal::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int, TextureID destination,
                                        int destinationElement, int destinationMip, int)
{
    mtl::Texture* s = GetMetalNativeTexture(source);
    // The mip test also keeps the shifts below within the width of an int.
    if (s == nullptr || sourceMip < 0 || UInt32(sourceMip) >= s->mipmapLevelCount())
        return;
    // Mip 3 of a 256 wide texture is passed as 32. CopyMetalTexture then copies a single mip and
    // shifts no further.
    const int block = GetMetalFormatCopyGranularity(int(s->pixelFormat()));
    CopyMetalTexture(source, sourceElement, sourceMip, destination, destinationElement, destinationMip, 0, 0,
                     std::max(int(s->width()) >> sourceMip, block), std::max(int(s->height()) >> sourceMip, block), 1,
                     1, false, 0, 0);
}

void GfxDeviceMetal::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int, int sourceX,
                                       int sourceY, int width, int height, TextureID destination,
                                       int destinationElement, int destinationMip, int, int destinationX,
                                       int destinationY)
{
    // The coordinates are cast to unsigned later, where a negative one would turn into a huge
    // origin.
    if (width <= 0 || height <= 0 || sourceX < 0 || sourceY < 0 || destinationX < 0 || destinationY < 0)
        return;
    // The rectangle is in texels of the chosen mips, and the true argument keeps the copy on the
    // path that respects it.
    CopyMetalTexture(source, sourceElement, sourceMip, destination, destinationElement, destinationMip, sourceX,
                     sourceY, width, height, 1, 1, true, destinationX, destinationY);
}
