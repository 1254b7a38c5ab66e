/*
 * Draws four coloured quads through DrawInstancedNodes on the GLES device and checks the pixels
 * that come back. The layout is built from the program's own parameters, the nodes carry colour
 * and offset in their property sheets, and the draw loop gathers those values block by block
 * before it calls back to draw. A mix-up of instance order or block offset shows as a wrong colour
 * in a column.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "Runtime/Batching/InstancedNodes.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDrawTest.h"

namespace instanced_nodes_gles_tests
{
using namespace gles_draw_test;

// The two-element arrays cap a block at two instances. The base instance is added because
// gl_InstanceID counts from 0 in each draw, so a draw starting inside a block would otherwise read
// the block's first entries.
const char* kInstancedProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nuniform highp float dazaz_BaseInstanceID;\n"
    "layout(std140) uniform DazazInstancing_Props { highp vec4 _InstColorArray[2]; highp vec4 _InstPlaceArray[2]; };\n"
    "flat out lowp vec4 c;\n"
    "void main() { int i = int(dazaz_BaseInstanceID) + gl_InstanceID;\n"
    "  gl_Position = _glesVertex + vec4(_InstPlaceArray[i].x, 0.0, 0.0, 0.0); c = _InstColorArray[i]; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "flat in lowp vec4 c;\nout lowp vec4 o;\nvoid main() { o = c; }\n"
    "#endif\n";

// Four nodes through the instanced draw loop with two instances a block: two
// draws, each filling its block's instance sheet from the nodes' own values.
TEST_F(GLESDraw, InstancedNodesReadBackTheirOwnColoursInTheirPlaces)
{
    ASSERT_NE(0, GetGraphicsCaps().supportsInstancing);
    device->BeginFrame();
    const float black[4] = {0, 0, 0, 1};
    device->Clear(1, black, 1.0f, 0);
    // A quarter-width quad at the left edge; instances move it right.
    const Vertex v[4] = {{-1, -1, 0, {}}, {-0.5f, -1, 0, {}}, {-0.5f, 1, 0, {}}, {-1, 1, 0, {}}};
    const UInt16 idx[6] = {0, 1, 2, 0, 2, 3};
    vb = Buffer(kGfxBufferKindVertex, kGfxBufferModeImmutable, sizeof(v), v);
    ib = Buffer(kGfxBufferKindIndex, kGfxBufferModeImmutable, sizeof(idx), idx);
    UseProgram(kInstancedProgram, ShaderPropertySheet());
    ASSERT_FALSE(HasFatalFailure());

    InstancingLayout layout;
    const GpuProgramParameters* programs[6] = {&program->GetParams(), nullptr, nullptr, nullptr, nullptr, nullptr};
    layout.Build(programs);
    // Two is the array length in the program, which is why four nodes take two draws.
    ASSERT_EQ(2, layout.maxInstances);
    const Vector4f colours[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    ShaderPropertySheet own[4];
    std::vector<RenderNode> nodes(4);
    std::vector<RenderNodeItem> items;
    for (int i = 0; i < 4; ++i)
    {
        own[i].SetVector(FastPropertyName("_InstColorArray"), colours[i]);
        // Node i covers x from -1 + 0.5 i to -0.5 + 0.5 i, so node 3 fills 0.5 to 1.
        own[i].SetVector(FastPropertyName("_InstPlaceArray"), Vector4f(0.5f * float(i), 0, 0, 0));
        EXPECT_TRUE(layout.IsSheetCompatible(own[i]));
        nodes[size_t(i)].customProperties = &own[i];
        items.push_back({i, 0});
    }
    using Self = std::remove_pointer_t<decltype(this)>;
    int draws = 0;
    // The callback captures nothing; the fixture and the counter reach it through the user
    // pointer.
    struct Drawing
    {
        Self* test;
        int* draws;
    } drawing{this, &draws};
    DrawInstancedNodes(
        layout, nodes.data(), items.data(), 4,
        [](void* user, const RenderNode&, int, int instances)
        {
            Drawing& d = *static_cast<Drawing*>(user);
            const GfxDrawRange range = Self::Range(kPrimitiveTriangles, 6, 4, UInt32(instances));
            d.test->Draw(&range, 1);
            ++*d.draws;
        },
        &drawing);
    EXPECT_EQ(2, draws);
    const std::vector<UInt8> shot = Capture();
    device->EndFrame();
    for (int i = 0; i < 4; ++i)
    {
        // Samples the middle row, four bytes a pixel, at columns 4, 12, 20 and 28: the middles of
        // quads 8 pixels wide.
        const UInt8* p = &shot[(size_t(kHeight / 2) * kWidth + size_t(i * 8 + 4)) * 4];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], colours[i][c] * 255.0f, 2) << "instance " << i << " component " << c;
    }
}
} // namespace instanced_nodes_gles_tests
