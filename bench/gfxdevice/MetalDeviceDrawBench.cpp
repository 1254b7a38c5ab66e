// 1000 small draws through the Metal device over the platform stand-in
// (SetShadersThreadable with a constant buffer, then DrawBuffers; recorded,
// not executed) against the same encoder calls made directly on the
// stand-in's encoder (pipeline, vertex buffers, constant offset, draw) in the
// same process. Each repetition is one render pass, committed and waited for.
// Goal: direct encoder time over device time at least 0.3.
//   tools/bench.sh bench_gfxdevice 'BM_Metal'

#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/metal/MetalCommands.h"

namespace metal_device_draw_bench
{
const int kDraws = 1000;

struct MetalScene
{
    mtl::Ref<mtl::Device> standIn = mtl::Ref<mtl::Device>::Adopt(new mtl::Device());
    GfxDeviceMetal* device = nullptr;
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    GpuProgramParameters vertexParams, fragmentParams;
    GfxBuffer* vb = nullptr;
    VertexDeclaration* decl = nullptr;

    static MetalScene& Get()
    {
        static MetalScene scene;
        return scene;
    }
    MetalScene()
    {
        LookUpMetalClasses();
        // As on the systems the back end serves: bindings that only move
        // the offset use the offset-only call.
        GetGraphicsCaps().metal.metalOffsetOnlyBinding = 1;
        device = NewWithLabel<GfxDeviceMetal>(kMemGfxDevice, standIn.get());
        device->SetDefaultDisplaySize(256, 256);
        const std::string source = "vertex vertMain; fragment fragMain;";
        vertex = NewWithLabel<GpuProgramMetal>(kMemGfxDevice);
        fragment = NewWithLabel<GpuProgramMetal>(kMemGfxDevice);
        vertex->CreateFromSource(1, source.c_str(), source.size(), "vertMain");
        fragment->CreateFromSource(2, source.c_str(), source.size(), "fragMain");
        vertex->SetChannelAttribute(0, 0);
        vertexParams.AddConstantBuffer(-1, 64, 0, GpuProgramParameters::kBufferOrdinary);
        const float v[9] = {-0.05f, -0.05f, 0, 0.05f, -0.05f, 0, 0.05f, 0.05f, 0};
        GfxBufferDesc desc;
        desc.size = sizeof(v);
        desc.target = 1;
        vb = device->CreateBuffer(desc, v, 0);
        VertexChannelsLayout layout{};
        layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
        decl = device->GetVertexDeclaration(layout);
    }
    void SetShaders()
    {
        GpuProgram* programs[6] = {nullptr, vertex, fragment, nullptr, nullptr, nullptr};
        const GpuProgramParameters* params[6] = {nullptr, &vertexParams, &fragmentParams, nullptr, nullptr, nullptr};
        device->SetShadersThreadable(programs, params, nullptr);
    }
    // Sends the pass and waits, so every repetition starts empty.
    void Submit()
    {
        device->EndRenderPass();
        MetalCommandContext& context = device->GetContext();
        context.EndRenderEncoding();
        if (context.GetCommandBuffer() != nullptr)
            context.Commit(true);
        device->EnsureCommandBuffer();
    }
};

void BM_MetalDeviceDraws(benchmark::State& state)
{
    MetalScene& s = MetalScene::Get();
    GfxVertexStream stream{s.vb, 12};
    GfxDrawRange range;
    range.vertexCount = 3;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            s.SetShaders();
            s.device->DrawBuffers(nullptr, &stream, 1, &range, 1, s.decl, 1);
        }
        s.Submit();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MetalDeviceDraws)->Unit(benchmark::kMillisecond);

void BM_MetalEncoderDraws(benchmark::State& state)
{
    MetalScene& s = MetalScene::Get();
    // The device's pipeline, made once by one draw through it.
    GfxVertexStream stream{s.vb, 12};
    GfxDrawRange range;
    range.vertexCount = 3;
    s.SetShaders();
    s.device->DrawBuffers(nullptr, &stream, 1, &range, 1, s.decl, 1);
    mtl::RenderPipelineState* pipeline = mtl::Retain(s.device->GetLastPipeline());
    s.Submit();
    mtl::Ref<mtl::Buffer> constants = mtl::Ref<mtl::Buffer>::Adopt(s.standIn->newBufferWithLength(64 * kDraws, 0));
    mtl::Buffer* vertices = static_cast<mtl::Buffer*>(s.device->GetNativeVertexBufferPointer(s.vb));
    mtl::Ref<mtl::RenderPassDescriptor> pass =
        mtl::Ref<mtl::RenderPassDescriptor>::Adopt(mtl::RenderPassDescriptor::renderPassDescriptor());
    for (auto _ : state)
    {
        MetalCommandContext& context = s.device->GetContext();
        context.BeginRenderEncoding(pass.get());
        mtl::RenderCommandEncoder* e = context.GetRenderEncoder();
        e->setRenderPipelineState(pipeline);
        e->setVertexBuffer(vertices, 0, 1);
        e->setVertexBuffer(constants.get(), 0, 0);
        for (int i = 0; i < kDraws; ++i)
        {
            e->setVertexBufferOffset(size_t(i) * 64, 0);
            e->drawPrimitives(mtl::PrimitiveTypeTriangle, 0, 3, 1);
        }
        context.EndRenderEncoding();
        s.Submit();
    }
    mtl::Release(pipeline);
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MetalEncoderDraws)->Unit(benchmark::kMillisecond);
} // namespace metal_device_draw_bench
