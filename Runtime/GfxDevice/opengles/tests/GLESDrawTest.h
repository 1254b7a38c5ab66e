/*
 * Gives a drawing test a 32x16 off-screen target, fixed depth and raster states, and short helpers
 * that lead up to a pixel read-back. A test calls MakeQuad and UseProgram in either order, then
 * Draw, which picks up the buffers and channel mask they left in the fixture, and then Capture. A
 * derived fixture chooses the device by overriding Level. Buffers and program belong to the
 * fixture and are released in TearDown while the device still exists.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLCallCounter.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "platform/gles/EAGLContext.h"

// A device on a small off-screen target with helpers to make buffers, a quad
// and a program, for drawing tests of the device and of the modules above it.
namespace gles_draw_test
{
inline const int kWidth = 32;
inline const int kHeight = 16;

// Position (float3) then colour (4 unsigned bytes), 16 bytes a vertex.
struct Vertex
{
    float x, y, z;
    UInt8 rgba[4];
};

// One text serves both stages, split by the VERTEX and FRAGMENT macros, with the version line
// first as GLSL requires. The result is vertex colour times _Color, so a test supplies _Color
// through its property sheet; a GL uniform that is never set reads as 0 and would turn the output
// to zeros.
inline const char* kMeshProgram = "#version 300 es\n"
                                  "#ifdef VERTEX\n"
                                  "in highp vec4 _glesVertex;\nin lowp vec4 _glesColor;\nout lowp vec4 c;\n"
                                  "void main() { gl_Position = _glesVertex; c = _glesColor; }\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "in lowp vec4 c;\nout lowp vec4 o;\nuniform lowp vec4 _Color;\n"
                                  "void main() { o = c * _Color; }\n"
                                  "#endif\n";

inline VertexChannelsLayout PositionColorLayout()
{
    VertexChannelsLayout layout{};
    layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
    // The 12 is the byte offset of rgba in Vertex, after three 4-byte floats; change both
    // together.
    layout.channels[2] = VertexChannelInfo{0, 12, 2, 4};
    return layout;
}

class GLESDraw : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        GLESDeviceTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be tested before the device is used here.
        ASSERT_FALSE(HasFatalFailure());
        if (Level() != 0)
            RecreateDevice(Level());
        ASSERT_FALSE(HasFatalFailure());
        context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->RenderbufferStorage(kWidth, kHeight));
        device->SetBackBufferSize(kWidth, kHeight);
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = 8;
        device->SetDepthState(device->CreateDepthState(depth));
        GfxRasterState raster;
        raster.cullMode = 0;
        device->SetRasterState(device->CreateRasterState(raster));
        // Taken last, because RecreateDevice resets the caps; a test may then change them and
        // TearDown puts these back.
        savedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        if (device)
            for (GfxBuffer* b : buffers)
                device->DeleteBuffer(b);
        program.reset();
        GetGraphicsCaps() = savedCaps;
        GLESDeviceTest::TearDown();
    }
    virtual int Level() const { return 0; }
    // Records the buffer for TearDown to delete, so a test must not delete it itself.
    GfxBuffer* Buffer(int kind, int mode, UInt32 size, const void* data)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = kind;
        desc.usage = mode;
        GfxBuffer* b = device->CreateBuffer(desc, data, 0);
        buffers.push_back(b);
        return b;
    }
    // A quad covering the left half of the target in one colour.
    void MakeQuad(UInt8 r, UInt8 g, UInt8 b)
    {
        // Clip-space x from -1 to 0 fills 16 of the 32 columns; the two triangles share the
        // diagonal from corner 0 to corner 2.
        const Vertex v[4] = {{-1, -1, 0, {r, g, b, 255}},
                             {0, -1, 0, {r, g, b, 255}},
                             {0, 1, 0, {r, g, b, 255}},
                             {-1, 1, 0, {r, g, b, 255}}};
        const UInt16 idx[6] = {0, 1, 2, 0, 2, 3};
        vb = Buffer(kGfxBufferKindVertex, kGfxBufferModeImmutable, sizeof(v), v);
        ib = Buffer(kGfxBufferKindIndex, kGfxBufferModeImmutable, sizeof(idx), idx);
    }
    void UseProgram(const char* text, const ShaderPropertySheet& sheet)
    {
        SubProgram record;
        program = std::make_unique<GlslGpuProgramGLES>(*device, 4, core::string(text), &record);
        ASSERT_TRUE(program->IsSupported());
        // Read after construction, since the program is handed the record there; Draw passes this
        // mask on.
        channelMask = record.channelMask;
        PrepareValuesFromSheet(program->GetParams(), sheet, values);
        GpuProgram* programs[6] = {program.get(), nullptr, nullptr, nullptr, nullptr, nullptr};
        const GpuProgramParameters* params[6] = {&program->GetParams(), nullptr, nullptr, nullptr, nullptr, nullptr};
        // The program and values are members, so these pointers stay valid after the call, until
        // the next UseProgram or TearDown.
        const UInt8* prepared[6] = {values.data(), nullptr, nullptr, nullptr, nullptr, nullptr};
        device->SetShadersThreadable(programs, params, prepared);
    }
    void Draw(const GfxDrawRange* ranges, int count, const VertexChannelsLayout& layout = PositionColorLayout())
    {
        // The stride stays 16 bytes even when a test passes its own layout, so that layout must
        // describe Vertex data.
        GfxVertexStream stream;
        stream.buffer = vb;
        stream.stride = sizeof(Vertex);
        device->DrawBuffers(ib, &stream, 1, ranges, count, device->GetVertexDeclaration(layout), channelMask);
    }
    std::vector<UInt8> Capture()
    {
        std::vector<UInt8> shot(size_t(kWidth) * kHeight * 4);
        // A failed capture fails the test but still returns the 2048-byte vector, which starts as
        // zeros.
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, shot.data()));
        return shot;
    }
    static GfxDrawRange Range(GfxPrimitiveType topology, UInt32 indexCount, UInt32 vertexCount, UInt32 instances = 1,
                              UInt32 baseVertex = 0)
    {
        GfxDrawRange r;
        r.topology = topology;
        r.indexCount = indexCount;
        r.vertexCount = vertexCount;
        r.instanceCount = instances;
        r.baseVertex = baseVertex;
        return r;
    }

    eagl::Context* context = nullptr;
    GraphicsCaps savedCaps;
    std::vector<GfxBuffer*> buffers;
    GfxBuffer* vb = nullptr;
    GfxBuffer* ib = nullptr;
    std::unique_ptr<GlslGpuProgramGLES> program;
    dynamic_array<UInt8> values;
    UInt32 channelMask = 0;
};

} // namespace gles_draw_test
