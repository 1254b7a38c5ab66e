/*
 * Checks when clearing the current target goes through the device's own clear and when a quad has
 * to stand in for it. A recording device with a fixed 64 x 32 target keeps the flags of device
 * clears and the vertices of immediate geometry, so a test sets the capabilities and the viewport,
 * clears, and reads which path left a trace. The same choice is checked for a clear that arrives
 * through a command stream. For the quad itself, a shader with numbered passes shows which pass
 * was bound.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/tests/CommandStreamWriter.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/RecordingShaderWorld.h"

namespace clear_current_target_tests
{
// A 64 x 32 target whose viewport the test sets; records device clears and
// the immediate geometry.
class ClearDevice : public shader_form_test::RecordingShaderDevice
{
public:
    int GetCurrentTargetWidth() const override { return 64; }
    int GetCurrentTargetHeight() const override { return 32; }
    GfxRect GetViewport() const override { return viewport; }
    void Clear(int flags, const float[4], float, int) override { deviceClears.push_back(flags); }
    void SetWireframe(bool wire) override { wireframe = wire; }
    bool GetWireframe() const override { return wireframe; }
    void ImmediateBegin(GfxPrimitiveType type, int) override
    {
        // Each begin drops the depths of the geometry before it and samples the wireframe mode,
        // since by the time a test looks the mode has been put back.
        begun = type;
        depths.clear();
        wireframeWhileDrawing = wireframe;
    }
    void ImmediateColor(float r, float, float, float) override { red = r; }
    void ImmediateVertex(float, float, float z) override { depths.push_back(z); }

    GfxRect viewport;
    std::vector<int> deviceClears;
    // Starts as true so that both switching it off for the quad and restoring it afterwards can be
    // seen.
    bool wireframe = true;
    bool wireframeWhileDrawing = true;
    // Stays -1 until geometry is begun, which is how a test tells that nothing was drawn.
    int begun = -1;
    float red = -1.0f;
    std::vector<float> depths;
};

class ClearCurrentTargetTest : public ::testing::Test
{
protected:
    void SetUp() override { device = StartRecordingShaderWorld<ClearDevice>(); }
    void TearDown() override
    {
        // The shader goes before the default shaders and the recording world are taken down.
        if (shader != nullptr)
            Object::Delete(shader);
        Shader::CleanupDefaults();
        StopRecordingShaderWorld();
    }

    // A clear shader whose pass i runs the programs "pass<i>".
    Shader* MakeClearShader(int passCount)
    {
        // Overwrites the fixture's pointer, and TearDown deletes just the last shader made, so a
        // test that calls this twice must delete the first one itself.
        shader =
            shader_form_test::NewParsedShader(shader_form_test::NumberedPassesForm("Hidden/Internal-Clear", passCount));
        return shader;
    }

    ClearDevice* device = nullptr;
    Shader* shader = nullptr;
};

TEST_F(ClearCurrentTargetTest, PartialViewportsOnDevicesWhoseClearIgnoresThemAreClearedWithAQuad)
{
    const float color[4] = {0.25f, 0, 0, 1};
    struct Case
    {
        bool ignoresViewport;
        bool quadClears;
        GfxRect viewport;
        bool deviceClear;
    };
    // The viewport {8, 0, 64, 32} has the size of the target but not its origin, so it still
    // counts as partial.
    const Case cases[] = {
        {false, false, {0, 0, 16, 16}, true}, // the device keeps to the viewport
        {true, false, {0, 0, 64, 32}, true},  // the whole target
        {true, false, {0, 0, 16, 16}, false}, {true, false, {8, 0, 64, 32}, false},
        {false, true, {0, 0, 64, 32}, false}, // quads asked for always
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().clearIgnoresViewport = c.ignoresViewport;
        GetGraphicsCaps().needsQuadClears = c.quadClears;
        device->viewport = c.viewport;
        device->deviceClears.clear();
        ClearCurrentTarget(3, color, 1.0f, 0);
        // The recorded flags must be the 3 passed in, once. An empty list means that the device's
        // clear was not used.
        EXPECT_EQ(c.deviceClear ? std::vector<int>{3} : std::vector<int>{}, device->deviceClears)
            << c.viewport.x << " " << c.viewport.width;
    }
}

// A command buffer's clear keeps to a partial viewport as a script's clear
// does: no device clear where that would reach past it.
TEST_F(ClearCurrentTargetTest, CommandBufferClearsKeepToAPartialViewport)
{
    // A full copy, put back at the end because the capabilities are global.
    const GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps().clearIgnoresViewport = true;
    GetGraphicsCaps().needsQuadClears = false;
    const GfxRect viewports[] = {{0, 0, 16, 16}, {0, 0, 64, 32}};
    for (const GfxRect& viewport : viewports)
    {
        device->viewport = viewport;
        device->deviceClears.clear();
        command_stream_writer::StreamWriter w;
        // The values follow the command in the order the reader takes them: four colour floats,
        // the flags, a float and an integer, matching the arguments of ClearCurrentTarget.
        w.Command(kRenderCommandClearRenderTarget).Put(0.25f).Put(0.0f).Put(0.0f).Put(1.0f);
        w.Put(SInt32(3)).Put(1.0f).Put(SInt32(0));
        w.ExecuteOnce();
        EXPECT_EQ(viewport.width == 64 ? std::vector<int>{3} : std::vector<int>{}, device->deviceClears)
            << viewport.width;
    }
    GetGraphicsCaps() = saved;
}

TEST_F(ClearCurrentTargetTest, TheQuadUsesThePassOfTheClearFlagsAtTheFarPlane)
{
    const float color[4] = {0.5f, 0, 0, 1};
    // A clear shader without its eight passes draws nothing.
    ClearWithQuad(5, color, nullptr, MakeClearShader(4));
    EXPECT_EQ(-1, device->begun);
    // Deleted here because the next MakeClearShader call replaces the pointer.
    Object::Delete(shader);

    Shader* clear = MakeClearShader(8);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(3, 0, 0));
    device->SetWorldMatrix(world);
    // The low three bits choose the pass: 5 | 8 is 13, and 13 & 7 is 5, so the extra bit must not
    // lead past the eight passes.
    ClearWithQuad(5 | 8, color, nullptr, clear);
    EXPECT_EQ("pass5 vs", device->BoundText(1));
    EXPECT_EQ(int(kPrimitiveQuads), device->begun);
    EXPECT_EQ((std::vector<float>{-100, -100, -100, -100}), device->depths);
    EXPECT_FLOAT_EQ(0.5f, device->red);
    // Drawn solid; the wireframe mode and the matrices come back.
    EXPECT_FALSE(device->wireframeWhileDrawing);
    EXPECT_TRUE(device->wireframe);
    // The translation by 3 set before the draw must survive the matrices the quad loads for
    // itself.
    EXPECT_FLOAT_EQ(3.0f, device->GetWorldMatrix().Get(0, 3));
}
} // namespace clear_current_target_tests
