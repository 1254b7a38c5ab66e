/*
 * Draws GUI textures into a recording vertex buffer and compares the committed indices, positions,
 * texture coordinates and colours with values worked out by hand. Both the plain quad and the
 * bordered grid are covered, along with calls that have no texture, a bad pass or no material. The
 * script entry point is resolved by name and given rectangles that are not finite. The fixture
 * collects the materials, shaders and textures it makes and deletes them before the recording
 * world stops.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Immediate/DrawGUITexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/math/Rectf.h"
#include "platform/ro2ded/InternalCalls.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/RecordingShaderWorld.h"
#include "tests/support/ScopedInternalCalls.h"

namespace draw_gui_texture_tests
{
// Mirrors the 24 bytes of one committed vertex: three floats, four colour bytes and two floats.
// Vertices() copies raw bytes over it, so order and size must stay in step with what
// DrawGUITexture writes.
struct Vertex
{
    float x, y, z;
    UInt8 rgba[4];
    float u, v;
};

class DrawGUITextureTest : public ::testing::Test
{
protected:
    void SetUp() override { device = StartRecordingShaderWorld(); }
    void TearDown() override
    {
        // Runs in the order of creation, and MakeMaterial lists the material ahead of its shader,
        // so the material is gone before the shader it uses.
        for (Object* object : owned)
            Object::Delete(object);
        Shader::CleanupDefaults();
        StopRecordingShaderWorld();
    }

    Material* MakeMaterial(int passCount)
    {
        Shader* shader = shader_form_test::NewParsedShader(shader_form_test::NumberedPassesForm("GUI Test", passCount));
        Material* material = Material::CreateMaterial(shader, 0);
        // The name turns up in the text of the bad pass error, which is compared below.
        material->SetName("gui");
        owned.push_back(material);
        owned.push_back(shader);
        return material;
    }
    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0);
        owned.push_back(texture);
        return texture;
    }
    RecordingDynamicVBO& VBO() { return device->VBO(); }
    std::vector<Vertex> Vertices(size_t chunk)
    {
        // The chunk must exist, so callers first assert the number of committed chunks.
        const RecordingDynamicVBO::Committed& c = VBO().committed[chunk];
        std::vector<Vertex> vertices(c.vertexCount);
        // The copy is as long as the recorded bytes, while the vector is sized by the vertex
        // count. The two agree as long as a committed vertex is as large as Vertex.
        std::memcpy(vertices.data(), c.bytes.data(), c.bytes.size());
        return vertices;
    }

    shader_form_test::RecordingShaderDevice* device = nullptr;
    std::vector<Object*> owned;
};

TEST_F(DrawGUITextureTest, PlainQuadRunsFromTheRoundedBottomToTheTopWithTheSourceRectangle)
{
    Material* material = MakeMaterial(1);
    Texture2D* texture = MakeTexture(64, 32);
    const ColorRGBA32 tint(10, 20, 30, 40);
    DrawGUITexture(Rectf(10.0f, 20.25f, 30.4f, 9.5f), texture, Rectf(0.25f, 0.5f, 0.5f, 0.25f), 0, 0, 0, 0, tint, 1.0f,
                   material, -1);
    ASSERT_EQ(1u, VBO().committed.size());
    EXPECT_TRUE(VBO().committed[0].drawn);
    // Vertices 0 and 1 are the bottom edge and 2 and 3 the top one, and the two triangles share
    // the edge between 1 and 2.
    EXPECT_EQ((std::vector<UInt16>{0, 2, 1, 1, 2, 3}), VBO().committed[0].indices);
    const std::vector<Vertex> v = Vertices(0);
    ASSERT_EQ(4u, v.size());
    // x3 = round(40.4) = 40; yb = round(29.75) = 30; yt = round(20.25) = 20.
    EXPECT_EQ(10.0f, v[0].x);
    // Screen y grows downwards, so the bottom edge has the larger y and takes the lower v of the
    // source rectangle.
    EXPECT_EQ(30.0f, v[0].y);
    EXPECT_EQ(40.0f, v[3].x);
    EXPECT_EQ(20.0f, v[3].y);
    EXPECT_FLOAT_EQ(0.25f, v[0].u);
    EXPECT_FLOAT_EQ(0.5f, v[0].v);
    // The far corner is the source origin plus its size: 0.25 + 0.5 across and 0.5 + 0.25 up, both
    // 0.75.
    EXPECT_FLOAT_EQ(0.75f, v[3].u);
    EXPECT_FLOAT_EQ(0.75f, v[3].v);
    EXPECT_EQ(40, v[2].rgba[3]);
    EXPECT_EQ(10, v[1].rgba[0]);
}

TEST_F(DrawGUITextureTest, BordersMakeANineSliceGridWithUnstretchedEdges)
{
    Material* material = MakeMaterial(1);
    Texture2D* texture = MakeTexture(64, 32);
    // The borders are left 8, right 4, top 2 and bottom 6, in pixels of both the texture and the
    // screen.
    DrawGUITexture(Rectf(0, 0, 100, 50), texture, 8, 4, 2, 6, ColorRGBA32(255, 255, 255, 255), material, 0);
    ASSERT_EQ(1u, VBO().committed.size());
    const std::vector<UInt16>& indices = VBO().committed[0].indices;
    // Nine cells of two triangles each take 9 * 6 = 54 indices.
    ASSERT_EQ(54u, indices.size());
    // The middle cell is the fifth, so its indices start at 4 * 6 = 24. With four vertices to a
    // row its corners are 5, 6, 9 and 10.
    EXPECT_EQ((std::vector<UInt16>{5, 9, 6, 6, 9, 10}),
              std::vector<UInt16>(indices.begin() + 24, indices.begin() + 30));
    const std::vector<Vertex> v = Vertices(0);
    ASSERT_EQ(16u, v.size());
    // Only the middle column stretches: 100 - 4 = 96 is where the right border begins. Likewise
    // the rows lie at 50, 50 - 6 = 44, 2 and 0.
    EXPECT_EQ((std::vector<float>{0, 8, 96, 100}), (std::vector<float>{v[0].x, v[1].x, v[2].x, v[3].x}));
    EXPECT_EQ((std::vector<float>{50, 44, 2, 0}), (std::vector<float>{v[0].y, v[4].y, v[8].y, v[12].y}));
    // Texture coordinates divide the border by the texture's size, not the screen's: 8 / 64 =
    // 0.125, and 6 / 32 = 0.1875 for the bottom border.
    EXPECT_FLOAT_EQ(8.0f / 64.0f, v[1].u);
    EXPECT_FLOAT_EQ(1.0f - 4.0f / 64.0f, v[2].u);
    EXPECT_FLOAT_EQ(6.0f / 32.0f, v[4].v);
}

TEST_F(DrawGUITextureTest, MissingTextureAndBadPassAreLoggedAndDrawNothing)
{
    Material* material = MakeMaterial(1);
    LogCapture log;
    DrawGUITexture(Rectf(0, 0, 4, 4), nullptr, ColorRGBA32(0, 0, 0, 0), material, -1);
    EXPECT_EQ(1, log.CountMessages("DrawGUITexture: texture is null", kLogTypeError));
    EXPECT_TRUE(VBO().committed.empty());

    DrawGUITexture(Rectf(0, 0, 4, 4), MakeTexture(4, 4), ColorRGBA32(0, 0, 0, 0), material, 5);
    EXPECT_EQ(1, log.CountMessages("Invalid pass number (5) for Graphics.DrawTexture. Material=gui, npasses=1",
                                   kLogTypeError));
    // The pass is refused after the vertices were committed, so a chunk exists but was not drawn.
    // The call without a material below must leave this count at 1.
    ASSERT_EQ(1u, VBO().committed.size());
    EXPECT_FALSE(VBO().committed[0].drawn);

    // No shared GUI material and none given: nothing to draw with.
    DrawGUITexture(Rectf(0, 0, 4, 4), MakeTexture(4, 4), ColorRGBA32(0, 0, 0, 0), nullptr, -1);
    EXPECT_EQ(1u, VBO().committed.size());
}

// The record scripts hand to "Graphics.Internal_DrawTexture".
struct ScriptDrawTextureArguments
{
    // The native side reads this record through a pointer, so the order and types of the members
    // have to match its own layout.
    Rectf screenRect;
    Rectf sourceRect;
    int borders[4];
    ColorRGBA32 color;
    int pass;
    void* texture;
    void* material;
};

TEST_F(DrawGUITextureTest, ScriptRectanglesThatAreNotNumbersAreRefused)
{
    ScopedInternalCalls calls;
    auto* draw = ro2ded::ResolveTypedInternalCall<void(const ScriptDrawTextureArguments*)>(
        "DazazEngine.Graphics::Internal_DrawTexture");
    ASSERT_NE(nullptr, draw);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        Rectf screen, source;
        const char* warning;
    } cases[] = {
        {Rectf(nan, 0, 4, 4), Rectf(0, 0, 1, 1), "Graphics.DrawTexture(screenRect)"},
        {Rectf(0, 0, inf, 4), Rectf(0, 0, 1, 1), "Graphics.DrawTexture(screenRect)"},
        {Rectf(0, 0, 4, 4), Rectf(0, -inf, 1, 1), "Graphics.DrawTexture(sourceRect)"},
    };
    for (const auto& c : cases)
    {
        // Texture and material stay null, so the single message expected below also shows that the
        // rectangle is refused before a null texture is reported.
        ScriptDrawTextureArguments arguments{};
        arguments.screenRect = c.screen;
        arguments.sourceRect = c.source;
        arguments.pass = -1;
        LogCapture log;
        draw(&arguments);
        ASSERT_EQ(1u, log.messages.size()) << c.warning;
        // Position 0 means that the message starts with the name of the offending argument.
        EXPECT_EQ(0u, log.messages[0].text.find(c.warning)) << log.messages[0].text;
        EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
    }
    EXPECT_TRUE(VBO().committed.empty());
}

} // namespace draw_gui_texture_tests
