/*
 * Turns engine render state into Metal state objects and applies them before a draw. The Create
 * functions intern descriptions, so equal states share one pointer, and the setters compare
 * pointers to raise dirty flags. PrepareDraw then builds a pipeline key from the current programs,
 * targets and vertex layout, fetches or creates the pipeline, and sends the encoder what is marked
 * dirty. Pipelines and depth-stencil objects are cached by key, compute pipelines by function, and
 * a null result of a failed creation is cached as well.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <string>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/metal/MetalCommands.h"

namespace gfx_device_metal_states
{
// Engine codes to the platform's numbers.
const UInt32 kBlendFactors[11] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
// Codes 0 and 8 both give 7. Only depth is mirrored, so code 2 gives 1 here but 4 in the depth
// table.
const UInt32 kStencilCompare[9] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
// Depth compares are mirrored: the depth range is reversed.
const UInt32 kDepthCompare[9] = {7, 0, 4, 2, 6, 1, 5, 3, 7};
const UInt32 kStencilOps[8] = {0, 1, 2, 3, 4, 5, 6, 7};
const UInt32 kCullModes[3] = {0, 1, 2};

// The range check keeps an unexpected code from reading past the table; such a code falls back to
// factor 1.
UInt32 BlendFactor(UInt8 v)
{
    return v < 11 ? kBlendFactors[v] : 1;
}
UInt32 BlendOp(UInt8 v)
{
    return v <= 4 ? v : 0;
}
// An unknown code gets 7, the same result as code 0. DepthCompare falls back the same way.
UInt32 StencilCompare(UInt8 v)
{
    return v < 9 ? kStencilCompare[v] : 7;
}
UInt32 DepthCompare(UInt8 v)
{
    return v < 9 ? kDepthCompare[v] : 7;
}
UInt32 StencilOp(UInt8 v)
{
    return v < 8 ? kStencilOps[v] : 0;
}

// Channel word formats: 0 float, 1 half, 2 colour, 3 unsigned byte.
UInt32 VertexFormat(const VertexChannelInfo& c)
{
    // The sums rely on Metal numbering the sizes of a type consecutively: format 0 with dimension
    // 3 gives 27 + 3 = 30, Float3. A dimension the type does not offer here, such as a
    // one-component half, gives 0, Metal's invalid format. Format 2 ignores the dimension.
    switch (c.format)
    {
    case 0:
        return c.dimension >= 1 && c.dimension <= 4 ? 27u + c.dimension : 0u; // Float .. Float4
    case 1:
        return c.dimension >= 2 && c.dimension <= 4 ? 23u + c.dimension : 0u; // Half2 .. Half4
    case 2:
        return 9; // UChar4Normalized
    case 3:
        return c.dimension >= 2 && c.dimension <= 4 ? c.dimension - 1u : 0u; // UChar2 .. UChar4
    }
    return 0;
}

// The key is the object's raw memory, any padding included, so two descriptions match only when
// all their bytes do. A description type should therefore hold plain values and not pointers to
// data that is meant to be compared.
template <typename T> std::string Bytes(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Returns the cached record for d, creating it on first use. The pointer stays in the cache and is
// shared by all users of an equal description, so a record must not be changed or freed by whoever
// receives it.
template <typename Record, typename Desc> const Record* Intern(std::map<std::string, Record*>& cache, const Desc& d)
{
    const std::string key = Bytes(d);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    Record* r = NewWithLabel<Record>(kMemGfxDevice);
    r->desc = d;
    cache[key] = r;
    return r;
}

// With these factors the result is source * 1 + destination * 0, the plain source colour, so
// blending would change nothing.
bool IsOpaqueTarget(const GfxBlendTargetDesc& t)
{
    return t.srcColor == 1 && t.dstColor == 0 && t.srcAlpha == 1 && t.dstAlpha == 0 && t.colorOp == 0 && t.alphaOp == 0;
}

// The vertex program's buffers come first; vertex streams follow them.
UInt32 FirstVertexBufferIndex(const GpuProgramParameters* params)
{
    if (params == nullptr)
        return 0;
    // Starting at -1 makes a program without buffers give 0. With constant buffers at 0 and 1 and
    // a buffer parameter at 4 the result is 5; the unused slots 2 and 3 are not reclaimed.
    SInt32 highest = -1;
    for (const GpuProgramParameters::ConstantBuffer& cb : params->GetConstantBuffers())
        highest = std::max(highest, cb.binding);
    for (const GpuProgramParameters::BufferParameter& b : params->GetBufferParams())
        highest = std::max(highest, b.binding);
    return UInt32(highest + 1);
}
} // namespace gfx_device_metal_states

const DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return gfx_device_metal_states::Intern(m_BlendStates, state);
}
const DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return gfx_device_metal_states::Intern(m_DepthStates, state);
}
const DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return gfx_device_metal_states::Intern(m_StencilStates, state);
}
const DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return gfx_device_metal_states::Intern(m_RasterStates, state);
}

// Comparing pointers is enough because equal descriptions are interned to one record. The flag is
// only raised here; PrepareDraw lowers it once the state has reached the encoder.
void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    if (state != m_Raster)
        m_RasterDirty = true;
    m_Raster = state;
}

// The depth state also feeds the depthWrite field of the pipeline key, so a change here can select
// another pipeline as well as another depth-stencil object.
void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state != m_Depth)
        m_DepthStencilDirty = true;
    m_Depth = state;
}

// The reference value counts as a change too: it is no part of the depth-stencil key, but
// PrepareDraw sends it to the encoder under the same flag.
void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state != m_Stencil || stencilRef != m_StencilRef)
        m_DepthStencilDirty = true;
    m_Stencil = state;
    m_StencilRef = stencilRef;
}

MetalPipelineKey GfxDeviceMetal::MakePipelineKey(const VertexChannelsLayout* layout, const GfxVertexStream* streams,
                                                 int streamCount, UInt32 channelMask) const
{
    MetalPipelineKey key;
    // Clears everything, padding included, so that entries not filled below have a defined value.
    // GetRenderPipeline reads a colour format of 0 as no attachment and a stride of 0 as a stream
    // without a layout.
    std::memset(&key, 0, sizeof(key));
    key.vertex = m_Programs[1];
    key.fragment = m_Programs[2];
    key.layout = layout;
    key.blend = m_Blend;
    key.channelMask = channelMask;
    for (int i = 0; i < 4 && i < streamCount && streams != nullptr; ++i)
        key.strides[i] = UInt8(streams[i].stride);
    for (int i = 0; i < m_Targets.colorCount && i < 8; ++i)
        if (const MetalRenderSurface* s = ActiveColor(i))
            key.colorFormats[i] = GetMetalSurfacePixelFormat(s);
    const MetalRenderSurface* depth = ActiveDepth();
    key.depthFormat = GetMetalSurfacePixelFormat(depth);
    key.stencilFormat = GetMetalSurfaceStencilPixelFormat(depth);
    const MetalRenderSurface* first = ActiveColor(0);
    key.sampleCount = first != nullptr && first->texture != nullptr ? SInt32(first->texture->sampleCount()) : 1;
    // A surface with the copy resolve request counts as single-sampled when metalFeatureSet3v2 is
    // not available, whatever its texture's sample count says.
    if (first != nullptr && (first->resolveRequest & kMetalResolveRequestCopy) &&
        !GetGraphicsCaps().metal.metalFeatureSet3v2)
        key.sampleCount = 1;
    // Stays 0 without a depth attachment or a depth state, so such draws do not split into
    // separate pipelines over a depth write that cannot happen.
    key.depthWrite = key.depthFormat != 0 && m_Depth != nullptr ? m_Depth->desc.depthWrite : 0;
    key.hasStencil = key.stencilFormat != 0 ? 1 : 0;
    // Set when a requested channel is absent from the layout; GetRenderPipeline feeds such a
    // channel from the constant stream 4.
    for (int i = 0; i < kShaderChannelCount; ++i)
        if ((channelMask & (1u << i)) && (layout == nullptr || layout->channels[i].dimension == 0))
            key.usesDefaultStream = 1;
    key.firstVertexBufferIndex = gfx_device_metal_states::FirstVertexBufferIndex(m_Params[1]);
    return key;
}

mtl::RenderPipelineState* GfxDeviceMetal::GetRenderPipeline(const MetalPipelineKey& key)
{
    using namespace gfx_device_metal_states;
    // PrepareDraw writes failed into its caller's key. Clearing it in the copy makes a key that
    // failed before find the same entry as a fresh one.
    MetalPipelineKey lookup = key;
    lookup.failed = 0;
    auto it = m_Pipelines.find(lookup);
    if (it != m_Pipelines.end())
        return it->second;
    // This null is not cached, unlike a failed creation, because no pipeline was attempted.
    if (key.vertex == nullptr || key.fragment == nullptr)
        return nullptr;

    mtl::Ref<mtl::RenderPipelineDescriptor> d = mtl::Ref<mtl::RenderPipelineDescriptor>::Adopt(
        static_cast<mtl::RenderPipelineDescriptor*>(GetMetalClasses().renderPipelineDescriptor->alloc_init()));
    d->depthAttachmentPixelFormat = UInt32(key.depthFormat);
    d->stencilAttachmentPixelFormat = UInt32(key.stencilFormat);
    d->sampleCount = UInt32(key.sampleCount);
    // Coverage from alpha only means something with several samples.
    if (key.sampleCount > 1 && key.blend != nullptr)
        d->alphaToCoverageEnabled = (key.blend->desc.flags & 2) != 0;
    for (int i = 0; i < 8; ++i)
    {
        if (key.colorFormats[i] == 0)
            continue;
        mtl::Ref<mtl::RenderPipelineColorAttachmentDescriptor> a =
            mtl::Ref<mtl::RenderPipelineColorAttachmentDescriptor>::Adopt(
                new mtl::RenderPipelineColorAttachmentDescriptor());
        a->pixelFormat = UInt32(key.colorFormats[i]);
        if (key.blend != nullptr)
        {
            const GfxBlendState& b = key.blend->desc;
            // Flag bit 0 selects separate settings for each target. Without it, target 0's
            // settings apply to all eight attachments.
            const GfxBlendTargetDesc& t = (b.flags & 1) ? b.targets[i] : b.targets[0];
            // A partial write mask turns blending on even for opaque factors; the blend itself
            // still yields the source colour.
            a->blendingEnabled = !IsOpaqueTarget(t) || t.writeMask != 15;
            a->rgbBlendOperation = BlendOp(t.colorOp);
            a->alphaBlendOperation = BlendOp(t.alphaOp);
            a->sourceRGBBlendFactor = BlendFactor(t.srcColor);
            a->destinationRGBBlendFactor = BlendFactor(t.dstColor);
            a->sourceAlphaBlendFactor = BlendFactor(t.srcAlpha);
            a->destinationAlphaBlendFactor = BlendFactor(t.dstAlpha);
            a->writeMask = t.writeMask;
        }
        d->setColorAttachment(i, a.get());
    }
    d->setVertexFunction(key.vertex->GetFunction());
    d->setFragmentFunction(key.fragment->GetFunction());
    // The pipeline is named after its fragment program's shader.
    if (key.fragment->GetLabel() != nullptr)
        d->setLabel(key.fragment->GetLabel()->UTF8String());

    mtl::Ref<mtl::VertexDescriptor> v = mtl::Ref<mtl::VertexDescriptor>::Adopt(new mtl::VertexDescriptor());
    // Slots 0 to 3 are the real vertex streams, slot 4 is the constant fallback stream.
    bool used[5] = {};
    VertexChannelInfo fallback;
    fallback.stream = 4;
    fallback.format = 0;
    fallback.dimension = 4;
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        if (!(key.channelMask & (1u << i)))
            continue;
        const VertexChannelInfo& c =
            key.layout != nullptr && key.layout->channels[i].dimension != 0 ? key.layout->channels[i] : fallback;
        const int attribute = key.vertex->GetChannelAttribute(i);
        // Skips channels for which the vertex program gives no usable attribute. The stream test
        // also keeps the index into used within its five entries.
        if (attribute < 0 || attribute >= mtl::VertexDescriptor::kMaxAttributes || c.stream > 4)
            continue;
        mtl::VertexAttributeDescriptor* a = v->attribute(attribute);
        a->format = VertexFormat(c);
        a->offset = c.offset;
        a->bufferIndex = key.firstVertexBufferIndex + c.stream;
        used[c.stream] = true;
    }
    // Layout slots use the same offset as the attributes' bufferIndex: with a first index of 5,
    // stream 2 is described in slot 7. The two must agree, or an attribute would read from a
    // buffer with no layout.
    for (int s = 0; s < 4; ++s)
        if (used[s] && key.strides[s] != 0 && key.firstVertexBufferIndex + s < mtl::VertexDescriptor::kMaxLayouts)
        {
            mtl::VertexBufferLayoutDescriptor* l = v->layout(int(key.firstVertexBufferIndex) + s);
            l->stride = key.strides[s];
            l->stepFunction = 1; // per vertex
            l->stepRate = 1;
        }
    if (used[4] && key.firstVertexBufferIndex + 4 < mtl::VertexDescriptor::kMaxLayouts)
    {
        // Every vertex reads the same four 1.0 values.
        mtl::VertexBufferLayoutDescriptor* l = v->layout(int(key.firstVertexBufferIndex) + 4);
        // Four floats of 4 bytes each. Metal requires a step rate of 0 with the constant step
        // function.
        l->stride = 16;
        l->stepFunction = 0; // constant
        l->stepRate = 0;
    }
    d->setVertexDescriptor(v.get());

    mtl::Error* error = nullptr;
    mtl::RenderPipelineState* pipeline = m_Device->newRenderPipelineStateWithDescriptor(d.get(), &error);
    if (error != nullptr)
    {
        const char* name = key.vertex->GetLabel() != nullptr ? key.vertex->GetLabel()->UTF8String() : "";
        PrintToConsole("%s",
                       FormatString("Metal: Error creating pipeline state (%s): %s\n%s", name,
                                    error->localizedDescription().c_str(), error->localizedFailureReason().c_str())
                           .c_str());
        error->release();
    }
    // A failing combination is remembered and not tried again.
    m_Pipelines[lookup] = pipeline;
    return pipeline;
}

mtl::ComputePipelineState* GfxDeviceMetal::GetComputePipeline(mtl::Function* function)
{
    // The key is the function's address, so an entry is meaningful only while that function is
    // alive.
    auto it = m_ComputePipelines.find(function);
    if (it != m_ComputePipelines.end())
        return it->second;
    mtl::Error* error = nullptr;
    mtl::ComputePipelineState* pipeline = nullptr;
    // Where the descriptor class does not exist, pipeline stays null. That null is stored below
    // like any other result, so later calls return it at once.
    if (const mtl::Class* descriptorClass = GetMetalClasses().computePipelineDescriptor)
    {
        mtl::Ref<mtl::ComputePipelineDescriptor> d = mtl::Ref<mtl::ComputePipelineDescriptor>::Adopt(
            static_cast<mtl::ComputePipelineDescriptor*>(descriptorClass->alloc_init()));
        d->setComputeFunction(function);
        pipeline = m_Device->newComputePipelineStateWithDescriptor(d.get(), 0, nullptr, &error);
    }
    if (error != nullptr)
    {
        PrintToConsole("%s",
                       FormatString("Metal: Error creating compute pipeline state: %s\n%s",
                                    error->localizedDescription().c_str(), error->localizedFailureReason().c_str())
                           .c_str());
        error->release();
    }
    m_ComputePipelines[function] = pipeline;
    return pipeline;
}

mtl::DepthStencilState* GfxDeviceMetal::GetDepthStencilState(const MetalDepthStencilKey& key)
{
    using namespace gfx_device_metal_states;
    auto it = m_DepthStencilStates.find(key);
    if (it != m_DepthStencilStates.end())
        return it->second;
    mtl::Ref<mtl::DepthStencilDescriptor> d = mtl::Ref<mtl::DepthStencilDescriptor>::Adopt(
        static_cast<mtl::DepthStencilDescriptor*>(GetMetalClasses().depthStencilDescriptor->alloc_init()));
    // A face left null here means no stencil test for that face in Metal. This is the case without
    // a stencil state or stencil attachment, and for a face whose func is 0.
    mtl::Ref<mtl::StencilDescriptor> front, back;
    if (key.stencil != nullptr && key.hasStencil)
    {
        const GfxStencilState& s = key.stencil->desc;
        auto make = [&](const GfxStencilFaceDesc& face)
        {
            mtl::Ref<mtl::StencilDescriptor> r = mtl::Ref<mtl::StencilDescriptor>::Adopt(new mtl::StencilDescriptor());
            r->stencilCompareFunction = StencilCompare(face.func);
            r->stencilFailureOperation = StencilOp(face.failOp);
            r->depthFailureOperation = StencilOp(face.depthFailOp);
            r->depthStencilPassOperation = StencilOp(face.passOp);
            r->readMask = s.readMask;
            r->writeMask = s.writeMask;
            return r;
        };
        if (s.front.func != 0)
            front = make(s.front);
        if (s.back.func != 0)
            back = make(s.back);
    }
    d->depthCompareFunction = key.depth != nullptr ? DepthCompare(key.depth->desc.depthFunc) : 7;
    // Writing needs both a depth attachment and a state that asks for it. Without a depth state
    // the compare above is 7, the value DepthCompare also uses for code 0.
    d->depthWriteEnabled = key.hasDepth && key.depth != nullptr && key.depth->desc.depthWrite != 0;
    // An inverted projection mirrors the image and so reverses the apparent winding. Where the
    // capability flag asks for it, the front and back descriptions trade places to make up for
    // that.
    const bool swap = GetGraphicsCaps().metal.metalSwapStencilFaces && key.invertProjection;
    d->setFrontFaceStencil(swap ? back.get() : front.get());
    d->setBackFaceStencil(swap ? front.get() : back.get());
    mtl::DepthStencilState* state = m_Device->newDepthStencilStateWithDescriptor(d.get());
    // The number is the cache size before insertion, so the first state is labelled #0.
    if (state != nullptr)
        state->setLabel(FormatString("DepthState_#%i", int(m_DepthStencilStates.size())).c_str());
    m_DepthStencilStates[key] = state;
    return state;
}

bool GfxDeviceMetal::PrepareDraw(const VertexChannelsLayout* layout, const GfxVertexStream* streams, int streamCount,
                                 UInt32 channelMask, MetalPipelineKey& key)
{
    using namespace gfx_device_metal_states;
    // The key is handed back to the caller whether or not the draw can go ahead; failed = 1
    // together with a false return means the draw must be skipped.
    key = MakePipelineKey(layout, streams, streamCount, channelMask);
    mtl::RenderPipelineState* pipeline = GetRenderPipeline(key);
    if (pipeline == nullptr)
    {
        key.failed = 1;
        return false;
    }
    BeforeDrawCall();
    // Fetched after BeforeDrawCall so that the state below goes to the encoder that is current
    // once that call has returned.
    mtl::RenderCommandEncoder* encoder = GetContext().GetRenderEncoder();
    if (encoder == nullptr)
    {
        key.failed = 1;
        return false;
    }
    // m_LastPipeline describes the current encoder only. Whoever starts another encoder has to
    // have it reset, or the pipeline would be taken as already set and be missing there.
    if (pipeline != m_LastPipeline)
    {
        encoder->setRenderPipelineState(pipeline);
        m_LastPipeline = pipeline;
    }
    // The key also depends on the projection flip and on the target's formats, which the setters
    // above do not watch; code that changes those has to raise the flag itself.
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        MetalDepthStencilKey dk;
        dk.depth = m_Depth;
        dk.stencil = m_Stencil;
        dk.invertProjection = m_InvertProjectionMatrix ? 1 : 0;
        dk.hasDepth = key.depthFormat != 0 ? 1 : 0;
        dk.hasStencil = key.hasStencil;
        mtl::DepthStencilState* ds = GetDepthStencilState(dk);
        if (dk.hasDepth)
            encoder->setDepthStencilState(ds);
        encoder->setStencilReferenceValue(UInt32(m_StencilRef));
        m_AppliedStencilRef = m_StencilRef;
    }
    // With no raster state yet, the flag stays raised and the state is applied on the first draw
    // that has one.
    if (m_RasterDirty && m_Raster != nullptr)
    {
        m_RasterDirty = false;
        // A forced mode of -1 means no override. The range check below turns any other unexpected
        // value into mode 0.
        const int cull = m_ForceCullMode != -1 ? m_ForceCullMode : m_Raster->desc.cullMode;
        encoder->setCullMode(cull >= 0 && cull <= 2 ? kCullModes[cull] : 0);
        // With culling on, each of the three flags reverses the winding, and two reversals cancel
        // out. All false gives 0, an inverted projection alone gives 1, and adding a negative
        // scale brings it back to 0.
        const bool ccw = cull != 0 && m_InvertProjectionMatrix == (m_NegativeScale == m_UserBackfaceMode);
        encoder->setFrontFacingWinding(ccw ? 1 : 0);
        // The bias is negated because the depth range is reversed: a state bias of 1 plus a global
        // bias of 2 is sent as -3.
        encoder->setDepthBias(-(float(m_Raster->desc.depthBias) + m_GlobalDepthBias),
                              -(m_Raster->desc.slopeScaledDepthBias + m_GlobalSlopeDepthBias), 0.0f);
        encoder->setTriangleFillMode(m_Wireframe ? 1 : 0);
    }
    // Stages 1 and 2 are the vertex and fragment indices also used for m_Programs. Units with
    // texture id 0 are skipped, so nothing is bound for them here.
    if (m_TexturesDirty)
    {
        m_TexturesDirty = false;
        for (int stage = 1; stage <= 2; ++stage)
            for (int unit = 0; unit < 32; ++unit)
            {
                const TextureBinding& t = m_BoundTextures[stage][unit];
                if (t.id.m_ID != 0)
                    BindTextureOrBlack(stage, unit, t.sampler, t.id, encoder);
            }
    }
    return true;
}
