#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "tests/support/RecordingShaderWorld.h"

namespace gui_style_drawing_tests
{
struct Vertex
{
    float x, y, z;
    UInt8 rgba[4];
    float u, v;
};

// Styles drawn on the recording device, the GUI shaders found by name
// through the shader map as the player finds them.
class GUIStyleDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Device = StartRecordingShaderWorld();
        m_Mapper = CreateObject<ScriptMapper>();
        for (const char* name : {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText"})
        {
            Shader* shader = shader_form_test::NewParsedShader(shader_form_test::NumberedPassesForm(name, 1));
            m_Mapper->m_Shaders.Add(PPtr<Shader>(shader), name);
            m_Owned.push_back(shader);
        }
        m_Mapper->m_Shaders.RebuildNameIndex();
        GetManagerTable().managers[kScriptMapper] = m_Mapper;
        m_Background = CreateObject<Texture2D>();
        m_Background->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1, 0);
        m_Owned.push_back(m_Background);
        GetGUISharedState() = GUISharedState();
        m_State.event.type = kGUIRepaint;
        m_State.clipStack.BeginGUIPass(m_State.event, 1.0f);
    }
    void TearDown() override
    {
        m_State.clipStack.EndGUIPass(m_State.event);
        for (Material* material : {GetGUIBlendMaterial(), GetGUITextMaterial(), GetGUIBlitMaterial()})
            Object::Delete(material);
        Object::Delete(GetGUIClipTexture());
        GetManagerTable().managers[kScriptMapper] = nullptr;
        Object::Delete(m_Mapper);
        for (Object* object : m_Owned)
            Object::Delete(object);
        Shader::CleanupDefaults();
        StopRecordingShaderWorld();
    }
    std::vector<Vertex> Quad(size_t chunk)
    {
        const RecordingDynamicVBO::Committed& c = m_Device->VBO().committed.at(chunk);
        std::vector<Vertex> vertices(c.vertexCount);
        std::memcpy(vertices.data(), c.bytes.data(), c.bytes.size());
        return vertices;
    }
    size_t Drawn() const { return m_Device->VBO().committed.size(); }
    Matrix4x4f ClipTextureMatrix()
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinMatrix("dazaz_GUIClipTextureMatrix", index));
        return GetGfxDevice().GetBuiltinParamValues().matrices[index];
    }

    shader_form_test::RecordingShaderDevice* m_Device = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Texture2D* m_Background = nullptr;
    std::vector<Object*> m_Owned;
    GUIDisplayState m_State;
};

TEST_F(GUIStyleDrawingTest, TheBackgroundCoversTheRoundedRectGrownByItsOverflow)
{
    GUIStyle style;
    style.m_Normal.m_Background = m_Background;
    style.m_Overflow.left = 2;
    style.m_Overflow.bottom = 3;
    style.Draw(m_State, Rectf(10.4f, 20.6f, 30, 10), GUIContent(), false, false, false, false);
    ASSERT_EQ(1u, Drawn());
    EXPECT_TRUE(m_Device->VBO().committed[0].drawn);
    const std::vector<Vertex> v = Quad(0);
    // x 10, y 21, right 40, bottom 31; then overflow.
    EXPECT_EQ(8.0f, v[0].x);
    EXPECT_EQ(34.0f, v[0].y);
    EXPECT_EQ(40.0f, v[3].x);
    EXPECT_EQ(21.0f, v[3].y);
    EXPECT_EQ(255, v[0].rgba[3]);
}

TEST_F(GUIStyleDrawingTest, ADisabledGUIDrawsTheNormalStateAtHalfAlpha)
{
    GUIStyle style;
    style.m_Normal.m_Background = m_Background;
    Texture2D* hover = CreateObject<Texture2D>();
    hover->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
    m_Owned.push_back(hover);
    style.m_Hover.m_Background = hover;
    m_State.enabled = false;
    style.Draw(m_State, Rectf(0, 0, 10, 10), GUIContent(), true, false, false, false);
    ASSERT_EQ(1u, Drawn());
    EXPECT_EQ(128, Quad(0)[0].rgba[3]);
    // The normal state's 8x8 texture: u runs over the whole texture.
    EXPECT_FLOAT_EQ(1.0f, Quad(0)[3].u);

    // While windows forbid hover, the hover state is not drawn either.
    m_State.enabled = true;
    GetGUISharedState().allowHover = false;
    EXPECT_EQ(&style.m_Normal, &style.SelectStyleState(m_State, false, false, false, false));
}

TEST_F(GUIStyleDrawingTest, ContentWithAnImageDrawsItInsideThePaddingAndClipsWhenItOverflows)
{
    Texture2D* image = CreateObject<Texture2D>();
    image->InitTexture(20, 20, kTexFormatRGBA32, 0, 1, -1, 0);
    m_Owned.push_back(image);
    GUIStyle style;
    style.m_ImagePosition = kImageOnly;
    style.m_Padding.left = 5;
    style.m_Padding.top = 5;
    GUIContent content;
    content.image = image->GetInstanceID();
    style.Draw(m_State, Rectf(0, 0, 100, 100), content, false, false, false, false);
    ASSERT_EQ(1u, Drawn()) << "no background: only the image";
    EXPECT_EQ(5.0f, Quad(0)[0].x);
    EXPECT_EQ(25.0f, Quad(0)[0].y);

    // Image left in a narrow box: the image shrinks to the box's width, and
    // the clip texture matrix is back on the visible area afterwards.
    style.m_ImagePosition = kImageLeft;
    style.m_TextClipping = 1;
    style.Draw(m_State, Rectf(0, 0, 10, 100), content, false, false, false, false);
    EXPECT_FLOAT_EQ(0.875f / 40000.0f, ClipTextureMatrix().Get(0, 0));
    ASSERT_EQ(2u, Drawn());
    EXPECT_EQ(Rectf(5, 5, 5, 5),
              Rectf(Quad(1)[0].x, Quad(1)[3].y, Quad(1)[3].x - Quad(1)[0].x, Quad(1)[0].y - Quad(1)[3].y));
}

TEST_F(GUIStyleDrawingTest, NothingIsDrawnAboveOrBelowTheVisibleArea)
{
    GUIStyle style;
    style.m_Normal.m_Background = m_Background;
    m_State.clipStack.Push(m_State.event, Rectf(0, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    style.Draw(m_State, Rectf(0, 150, 10, 10), GUIContent(), false, false, false, false);
    style.Draw(m_State, Rectf(0, -50, 10, 10), GUIContent(), false, false, false, false);
    EXPECT_EQ(0u, Drawn());
    style.Draw(m_State, Rectf(150, 0, 10, 10), GUIContent(), false, false, false, false);
    EXPECT_EQ(1u, Drawn()) << "no horizontal culling";
    // The group's edges map onto the inside of the clip texture.
    const Matrix4x4f clip = ClipTextureMatrix();
    EXPECT_FLOAT_EQ(0.0625f, clip.Get(0, 3));
    EXPECT_FLOAT_EQ(0.0625f + 0.875f, clip.Get(0, 0) * 100.0f + clip.Get(0, 3));
    m_State.clipStack.Pop(m_State.event);
}

TEST_F(GUIStyleDrawingTest, TheClipTextureIsOpaqueInsideATransparentBorder)
{
    Texture2D* clip = GetGUIClipTexture();
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(clip, GetGUIClipTexture());
    EXPECT_STREQ("DazazGUIClip", clip->GetName());
    EXPECT_EQ(16, clip->GetDataWidth());
    EXPECT_EQ(16, clip->GetDataHeight());
    const UInt8* pixels = clip->GetTextureData()->GetData();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool border = x == 0 || y == 0 || x == 15 || y == 15;
            EXPECT_EQ(border ? 0 : 255, pixels[y * 16 + x]) << x << ", " << y;
        }
    EXPECT_NE(nullptr, GetGUIBlendMaterial()->GetShader());
}
} // namespace gui_style_drawing_tests
