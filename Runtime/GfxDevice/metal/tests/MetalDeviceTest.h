#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/metal/MetalCommands.h"

// The Metal device over a stand-in device of the test's own, made as device
// selection makes it, with display surfaces of its own of 200 x 100.
class MetalDeviceTest : public ::testing::Test
{
protected:
    static mtl::Device*& StandIn()
    {
        static mtl::Device* device = nullptr;
        return device;
    }
    void SetUp() override
    {
        ResetGraphicsCaps();
        ResetGfxShellServices();
        ResetMetalShellServices();
        ResetMetalFrameNumbers();
        standIn = mtl::Ref<mtl::Device>::Adopt(new mtl::Device());
        StandIn() = standIn.get();
        GetMetalShellServices().getDevice = [] { return StandIn(); };
        CreateTextureIdMap();
        MakeDevice();
    }
    void MakeDevice()
    {
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        // This returns from MakeDevice only, but the test body is still skipped, because
        // GoogleTest does not run it after a fatal failure in SetUp.
        ASSERT_NE(device, nullptr);
        SetRealGfxDevice(device);
        SetGfxDevice(device);
        device->SetDefaultDisplaySize(200, 100);
    }
    void TearDown() override
    {
        // Buffers and programs are freed through the device, so both steps have to come before
        // DestroyGfxDevice.
        if (triangle != nullptr)
            device->DeleteBuffer(triangle);
        for (GpuProgramMetal* p : programs)
            device->DestroyGpuProgram(p);
        for (GpuProgramParameters* p : parameters)
            DeleteWithLabel(p, kMemGfxDevice);
        DestroyGfxDevice();
        ResetMetalShellServices();
        ResetGraphicsCaps();
        StandIn() = nullptr;
    }

    // A vertex and a fragment program whose functions exist; the vertex
    // program reads channel 0 at attribute 0 and has one 64-byte constant
    // buffer at index 0.
    void BindPrograms(const char* fragmentName = "fragMain")
    {
        const std::string source = std::string("vertex vertMain; fragment ") + fragmentName + ";";
        GpuProgramMetal* vertex = NewWithLabel<GpuProgramMetal>(kMemGfxDevice);
        GpuProgramMetal* fragment = NewWithLabel<GpuProgramMetal>(kMemGfxDevice);
        vertex->CreateFromSource(1, source.c_str(), source.size(), "vertMain");
        fragment->CreateFromSource(2, source.c_str(), source.size(), fragmentName);
        vertex->SetChannelAttribute(0, 0);
        programs.push_back(vertex);
        programs.push_back(fragment);
        GpuProgramParameters* vp = NewWithLabel<GpuProgramParameters>(kMemGfxDevice);
        vp->AddConstantBuffer(-1, 64, 0, GpuProgramParameters::kBufferOrdinary);
        GpuProgramParameters* fp = NewWithLabel<GpuProgramParameters>(kMemGfxDevice);
        parameters.push_back(vp);
        parameters.push_back(fp);
        // Slot 1 is the vertex program and slot 2 the fragment program, the same numbers
        // CreateFromSource got above. The parameter array uses the same slots.
        GpuProgram* p[6] = {nullptr, vertex, fragment, nullptr, nullptr, nullptr};
        const GpuProgramParameters* pp[6] = {nullptr, vp, fp, nullptr, nullptr, nullptr};
        device->SetShadersThreadable(p, pp, nullptr);
    }

    // One triangle of float3 positions.
    void DrawTriangle(UInt32 instances = 1)
    {
        if (triangle == nullptr)
        {
            const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
            triangle = device->CreateBuffer(GfxBufferDesc{sizeof(positions), 0, 1}, positions, 0);
            VertexChannelsLayout layout;
            layout.channels[0] = {0, 0, 0, 3};
            declaration = device->GetVertexDeclaration(layout);
        }
        GfxVertexStream stream;
        stream.buffer = triangle;
        stream.stride = 12;
        GfxDrawRange range;
        range.vertexCount = 3;
        range.instanceCount = instances;
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
    }

    // The render encoders of the current command buffer, in order.
    std::vector<mtl::RenderCommandEncoder*> RenderPasses()
    {
        // The cast leaves out blit encoders. The pointers are not retained here, and without a
        // command buffer the list is empty, so LastPass can return null.
        std::vector<mtl::RenderCommandEncoder*> passes;
        if (mtl::CommandBuffer* commands = device->CurrentCommandBuffer())
            for (mtl::CommandEncoder* e : commands->encoders())
                if (auto* r = dynamic_cast<mtl::RenderCommandEncoder*>(e))
                    passes.push_back(r);
        return passes;
    }
    mtl::RenderCommandEncoder* LastPass()
    {
        std::vector<mtl::RenderCommandEncoder*> passes = RenderPasses();
        return passes.empty() ? nullptr : passes.back();
    }
    int CountBlitEncoders()
    {
        int n = 0;
        if (mtl::CommandBuffer* commands = device->CurrentCommandBuffer())
            for (mtl::CommandEncoder* e : commands->encoders())
                n += dynamic_cast<mtl::BlitCommandEncoder*>(e) != nullptr ? 1 : 0;
        return n;
    }
    // Sends the recorded work and waits for the stand-in's GPU.
    void Finish()
    {
        // Metal does not accept a command buffer that still has an open encoder, so the pass and
        // its encoder end before the commit.
        device->EndRenderPass();
        device->GetContext().EndRenderEncoding();
        if (device->GetContext().GetCommandBuffer() != nullptr)
            device->GetContext().Commit(true);
        device->EnsureCommandBuffer();
    }

    mtl::Ref<mtl::Device> standIn;
    GfxDeviceMetal* device = nullptr;
    std::vector<GpuProgramMetal*> programs;
    std::vector<GpuProgramParameters*> parameters;
    GfxBuffer* triangle = nullptr;
    VertexDeclaration* declaration = nullptr;
};

// The same device for a fixture of another kind (an engine world's), which
// makes and destroys it around its own set-up.
struct MetalDeviceHolder : MetalDeviceTest
{
    // testing::Test leaves TestBody abstract; this empty one lets the holder be created as an
    // ordinary object outside a TEST_F.
    void TestBody() override {}
    void SetUpDevice() { SetUp(); }
    void TearDownDevice() { TearDown(); }
    GfxDevice* Get() { return device; }
};
