/*
 * Draws two chunks from the device's dynamic vertex buffer with a small GLSL program and checks
 * the pixels of a screenshot. The fixture prepares what both draws share: render states, the
 * program with its parameter values, and a vertex declaration matching the vertex struct. The test
 * then takes a chunk through acquire, fill, finish and draw, in that order, once without indices
 * and once with them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "platform/gles/EAGLContext.h"

namespace dynamic_vbo_gles_tests
{
const int kWidth = 32;
const int kHeight = 16;

// 16 bytes: position at offset 0, colour at offset 12. The channel layout in SetUp repeats these
// offsets and must change with the struct.
struct Vertex
{
    float x, y, z;
    UInt8 rgba[4];
};

// One source serves both stages; the stage macro selects which main is compiled.
const char* kProgram = "#version 300 es\n"
                       "#ifdef VERTEX\n"
                       "in highp vec4 _glesVertex;\nin lowp vec4 _glesColor;\nout lowp vec4 c;\n"
                       "void main() { gl_Position = _glesVertex; c = _glesColor; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "in lowp vec4 c;\nout lowp vec4 o;\nvoid main() { o = c; }\n"
                       "#endif\n";

class DynamicVBOOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        GLESDeviceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        auto* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_TRUE(context->RenderbufferStorage(kWidth, kHeight));
        device->SetBackBufferSize(kWidth, kHeight);
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = 8;
        device->SetDepthState(device->CreateDepthState(depth));
        GfxRasterState raster;
        raster.cullMode = 0;
        device->SetRasterState(device->CreateRasterState(raster));
        SubProgram record;
        program = std::make_unique<GlslGpuProgramGLES>(*device, 4, core::string(kProgram), &record);
        ASSERT_TRUE(program->IsSupported());
        channelMask = record.channelMask;
        ShaderPropertySheet sheet;
        PrepareValuesFromSheet(program->GetParams(), sheet, values);
        // Slots without an initialiser are null, so the vertex-and-fragment program in slot 0 is
        // the only one set.
        GpuProgram* programs[6] = {program.get()};
        const GpuProgramParameters* params[6] = {&program->GetParams()};
        const UInt8* prepared[6] = {values.data()};
        device->SetShadersThreadable(programs, params, prepared);
        VertexChannelsLayout layout{};
        layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
        layout.channels[2] = VertexChannelInfo{0, 12, 2, 4};
        decl = device->GetVertexDeclaration(layout);
    }
    void TearDown() override
    {
        // The program was built on the device, so it goes before the device does.
        program.reset();
        GLESDeviceTest::TearDown();
    }
    // Writes a full-height rectangle in clip space, corners in order around its edge. That order
    // suits both a quad and the index list 0, 1, 2, 0, 2, 3.
    static void Fill(Vertex* v, float x0, float x1, UInt8 r, UInt8 g, UInt8 b)
    {
        const float xs[4] = {x0, x1, x1, x0};
        const float ys[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i)
            v[i] = {xs[i], ys[i], 0, {r, g, b, 255}};
    }

    std::unique_ptr<GlslGpuProgramGLES> program;
    dynamic_array<UInt8> values;
    UInt32 channelMask = 0;
    VertexDeclaration* decl = nullptr;
};

TEST_F(DynamicVBOOnMesa, QuadAndIndexedChunksDrawTheirPixels)
{
    DynamicVBO& vbo = device->GetDynamicVBO();
    ASSERT_EQ(GenericDynamicVBO::kUsageExactBuffers, static_cast<GenericDynamicVBO&>(vbo).GetUsageMode());
    device->BeginFrame();
    const float black[4] = {0, 0, 0, 1};
    // Black differs from both halves' colours, so a draw that goes missing fails the pixel check.
    device->Clear(1, black, 1.0f, 0);

    // Left half: a quad, emulated with triangles.
    DynamicVBOHandle quad;
    ASSERT_TRUE(vbo.AcquireChunk(sizeof(Vertex), 4, 0, kPrimitiveQuads, quad));
    // Clip x from -1 to 0 covers columns 0 to 15 of 32.
    Fill(static_cast<Vertex*>(quad.vertexData), -1, 0, 255, 0, 0);
    vbo.FinishChunk(quad, 4, 0);
    vbo.DrawChunk(quad, channelMask, channelMask, decl, nullptr, 0);

    // Right half: indexed triangles.
    DynamicVBOHandle tris;
    ASSERT_TRUE(vbo.AcquireChunk(sizeof(Vertex), 4, 6, kPrimitiveTriangles, tris));
    Fill(static_cast<Vertex*>(tris.vertexData), 0, 1, 0, 0, 255);
    const UInt16 idx[6] = {0, 1, 2, 0, 2, 3};
    std::copy(idx, idx + 6, tris.indexData);
    vbo.FinishChunk(tris, 4, 6);
    vbo.DrawChunk(tris, channelMask, channelMask, decl, nullptr, 0);

    std::vector<UInt8> shot(size_t(kWidth) * kHeight * 4);
    // The capture comes before EndFrame, while the drawn frame is still open.
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, shot.data()));
    device->EndFrame();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // Rows are packed: pixel (20, 3) starts at byte (3 * 32 + 20) * 4 = 464.
            const UInt8* p = &shot[(size_t(y) * kWidth + x) * 4];
            const bool left = x < kWidth / 2;
            ASSERT_NEAR(p[0], left ? 255 : 0, 2) << x << "," << y;
            ASSERT_NEAR(p[2], left ? 0 : 255, 2) << x << "," << y;
        }
    device->SwapDynamicVBOBuffers(int(DynamicVBO::AdvanceMainFrame()));
}
} // namespace dynamic_vbo_gles_tests
