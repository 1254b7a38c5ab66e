/*
 * Runs image filters and the cube map blend with real GLSL programs on a GLES device and compares
 * the pixels read back. Programs are wrapped into stored shaders, loaded through a temporary file
 * and entered by name in a ScriptMapper, where engine code can look them up. Each test fills its
 * sources by clearing them, draws between BeginFrame and EndFrame, and then checks the bytes of
 * the targets. The fixture owns the shaders, textures and mapper and takes them down in a fixed
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CubemapConvolution.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ObjectWorld.h"

namespace full_screen_passes_on_mesa_tests
{
// Full-screen quads come in as (0..1) positions; the programs place them
// without matrices and hand the texture coordinate on as "coord" (the
// varying's type given).
std::string FullScreenProgram(const char* coordType, const char* fragment)
{
    // One source holds both stages, split by VERTEX and FRAGMENT, and the version directive has to
    // stay at its very start. The fourth character of coordType picks the swizzle: "vec2" gives xy
    // and anything else xyz, so only vec2 and vec3 fit. Positions 0..1 become -1..1 in clip space.
    return std::string("#version 300 es\n#ifdef VERTEX\n"
                       "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord0;\nout highp ") +
           coordType + " coord;\nvoid main() { coord = _glesMultiTexCoord0." + (coordType[3] == '2' ? "xy" : "xyz") +
           "; gl_Position = vec4(_glesVertex.xy * 2.0 - 1.0, 0.0, 1.0); }\n#endif\n"
           "#ifdef FRAGMENT\nin highp " +
           coordType + " coord;\nout lowp vec4 o;\n" + fragment + "\n#endif\n";
}

// Alpha is written as 1 and not inverted, so an opaque source stays opaque for a following filter.
const std::string kInvertProgram = FullScreenProgram(
    "vec2", "uniform lowp sampler2D _MainTex;\nvoid main() { o = vec4(1.0 - texture(_MainTex, coord).rgb, 1.0); }");
const std::string kTintProgram =
    FullScreenProgram("vec2", "uniform lowp sampler2D _MainTex;\nuniform lowp vec4 _Color;\n"
                              "void main() { o = texture(_MainTex, coord) * _Color; }");
const std::string kCopyProgram =
    FullScreenProgram("vec2", "uniform lowp sampler2D _MainTex;\nvoid main() { o = texture(_MainTex, coord); }");
// The blend of two cube maps along the face's corner directions.
const std::string kCubeBlendProgram =
    FullScreenProgram("vec3", "uniform lowp samplerCube _TexA;\nuniform lowp samplerCube _TexB;\n"
                              "uniform highp float _value;\n"
                              "void main() { o = mix(texture(_TexA, coord), texture(_TexB, coord), _value); }");

// ExpectPixels reads back this size whatever the texture's own, so textures checked with it must
// be made with the default size.
const int kSize = 16;

// Type 4 is a texture property. The dimension has to agree with the sampler in the program: 2 for
// sampler2D, 4 for samplerCube.
ShaderForm::SerializedProperty TextureProperty(const char* name, int dimension)
{
    ShaderForm::SerializedProperty property;
    property.m_Name = name;
    property.m_Type = 4;
    property.m_DefTexture.m_DefaultName = "white";
    property.m_DefTexture.m_TexDim = dimension;
    return property;
}

// The type has to suit the uniform: 0 is used for the vec4 _Color and 2 for the float _value.
ShaderForm::SerializedProperty ValueProperty(const char* name, int type)
{
    ShaderForm::SerializedProperty property;
    property.m_Name = name;
    property.m_Type = type;
    return property;
}

class FullScreenPassesOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        camera_test::StartShaderRegistries();
        GLESDeviceTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before anything is built on the device.
        ASSERT_FALSE(HasFatalFailure());
        InitRenderBufferManager();
        mapper = CreateObject<ScriptMapper>();
        // Calls such as BlendCubemap are given no shader, so the mapper must be in place for them
        // to find one by name.
        SetManagerPtrInContext(kScriptMapper, mapper);
    }
    void TearDown() override
    {
        // Drawing and checking leave a render texture active, so the target is reset before the
        // textures are deleted.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        CleanupBlitMaterials();
        CleanupCubemapMaterials();
        CleanupRenderBufferManager();
        dynamic_array<Object*> all(kMemTempAlloc);
        Object::FindAllDerivedObjects(TypeOf<Material>(), all, false);
        // Materials made by BlitMaterial are in no list of the fixture, so they are found by type.
        // They go before the shaders they use.
        for (Object* material : all)
            Object::Delete(material);
        for (RenderTexture* rt : textures)
            Object::Delete(rt);
        Shader::CleanupDefaults();
        for (Shader* shader : shaders)
            Object::Delete(shader);
        // The context lets go of the mapper first, so that it never points to a deleted object.
        SetManagerPtrInContext(kScriptMapper, nullptr);
        Object::Delete(mapper);
        ShaderPassContext::DestroyGlobal();
        GLESDeviceTest::TearDown();
        // The registries were started before the device and are stopped after it.
        camera_test::StopShaderRegistries();
    }

    // Loads the program through the fixture's one temporary file, which every shader shares in
    // turn. The mapper entry makes the shader findable by name, and the list lets TearDown delete
    // it.
    Shader* LoadShader(const char* name, const std::string& program,
                       const std::vector<ShaderForm::SerializedProperty>& properties)
    {
        stored_shader_test::StoredShader stored = stored_shader_test::GlslShader(name, program.c_str(), properties);
        Shader* shader = mesa_rendering::LoadStoredShader(stored, file.path());
        mapper->m_Shaders.Add(PPtr<Shader>(shader), name);
        shaders.push_back(shader);
        return shader;
    }
    // With tint, the shader also declares _Color, the property that kTintProgram multiplies by and
    // that the test sets on the material.
    Material* BlitMaterial(const char* name, const std::string& program, bool tint = false)
    {
        std::vector<ShaderForm::SerializedProperty> properties = {TextureProperty("_MainTex", 2)};
        if (tint)
            properties.push_back(ValueProperty("_Color", 0));
        return Material::CreateMaterial(LoadShader(name, program, properties), 0);
    }
    RenderTexture* MakeTexture(int dimension = 2, int size = kSize)
    {
        RenderTexture* rt = mesa_rendering::MakeRenderTexture(size, size, dimension);
        textures.push_back(rt);
        return rt;
    }
    // A cube needs one call per face, because SetActive selects a single face; -1 is for plain 2D
    // textures. The texture stays the active target afterwards.
    void Fill(RenderTexture* rt, const float color[4], int face = -1)
    {
        RenderTexture::SetActive(rt, 0, face, 0, 0);
        device->Clear(1, color, 1.0f, 0);
    }
    // Every pixel of the target (a cube face when face >= 0) near the colour.
    void ExpectPixels(RenderTexture* rt, int r, int g, int b, int face = -1)
    {
        RenderTexture::SetActive(rt, 0, face, 0, 0);
        const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize);
        for (size_t p = 0; p < read.size(); p += 4)
        {
            // p is a byte offset with four bytes per pixel, so a failure at 68 is pixel 17. The
            // first mismatch ends this helper but not the calling test, and alpha is not compared.
            ASSERT_NEAR(read[p + 0], r, 3) << p;
            ASSERT_NEAR(read[p + 1], g, 3) << p;
            ASSERT_NEAR(read[p + 2], b, 3) << p;
        }
    }

    ScriptMapper* mapper = nullptr;
    mesa_rendering::TempFilePath file{"dazaz-full-screen"};
    std::vector<Shader*> shaders;
    std::vector<RenderTexture*> textures;
};

// A filter whose owner is the material it blits with.
void BlitWithOwner(Object* owner, RenderTexture* source, RenderTexture* destination)
{
    // The cast is unchecked, so a filter using this function must have a Material as its owner.
    GraphicsHelper::Blit(ShaderPassContext::GetGlobal(), source, destination, 0, *static_cast<Material*>(owner), -1,
                         kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
}

TEST_F(FullScreenPassesOnMesa, TwoFilterChainOverARenderTextureDrawsBothPasses)
{
    LogCapture log;
    Material* invert = BlitMaterial("Test/Invert", kInvertProgram);
    Material* tint = BlitMaterial("Test/Tint", kTintProgram, true);
    // Only red is scaled, which makes the order of the filters visible: tinting first would give a
    // red of 1 - 0.1, about 230, instead of 102.
    tint->SetColor(FastPropertyName("_Color"), ColorRGBA(0.5f, 1.0f, 1.0f, 1.0f));
    RenderTexture* source = MakeTexture();
    RenderTexture* destination = MakeTexture();
    const float color[4] = {0.2f, 0.4f, 0.8f, 1.0f};
    Fill(source, color);
    device->BeginFrame();
    RenderImageFilters(ShaderPassContext::GetGlobal(), source, destination,
                       {ImageFilter{invert, &BlitWithOwner, 0, 0}, ImageFilter{tint, &BlitWithOwner, 0, 0}});
    device->EndFrame();
    // Inverted (0.8, 0.6, 0.2), then red halved.
    ExpectPixels(destination, 102, 153, 51);
    // The chain must leave its source as it was filled: 0.2, 0.4 and 0.8 times 255.
    ExpectPixels(source, 51, 102, 204);
    // Any temporary buffer taken to pass the image between the filters must have been given back.
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

TEST_F(FullScreenPassesOnMesa, FilterOnItsOwnTargetIsCopiedBackThroughTheCopyBlit)
{
    LogCapture log;
    // No material is made for this shader here; it is loaded under its name for the engine's own
    // copy, which brings the result back when source and destination are the same.
    LoadShader("Hidden/BlitCopy", kCopyProgram, {TextureProperty("_MainTex", 2)});
    Material* invert = BlitMaterial("Test/Invert", kInvertProgram);
    RenderTexture* texture = MakeTexture();
    const float color[4] = {1.0f, 0.0f, 0.6f, 1.0f};
    Fill(texture, color);
    device->BeginFrame();
    RenderImageFilters(ShaderPassContext::GetGlobal(), texture, texture, {ImageFilter{invert, &BlitWithOwner, 0, 0}});
    device->EndFrame();
    // The inverse of (1, 0, 0.6) is (0, 1, 0.4), and 0.4 x 255 is 102. The untouched fill would
    // read 255, 0, 153.
    ExpectPixels(texture, 0, 255, 102);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

TEST_F(FullScreenPassesOnMesa, CubeBlendMixesEveryFaceOfTwoCubes)
{
    LogCapture log;
    LoadShader("Hidden/CubeBlend", kCubeBlendProgram,
               {TextureProperty("_TexA", 4), TextureProperty("_TexB", 4), ValueProperty("_value", 2)});
    RenderTexture* a = MakeTexture(4);
    RenderTexture* b = MakeTexture(4);
    RenderTexture* destination = MakeTexture(4);
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    for (int face = 0; face < 6; ++face)
    {
        Fill(a, red, face);
        Fill(b, blue, face);
    }
    device->BeginFrame();
    ASSERT_TRUE(BlendCubemap(a, b, destination, 0.25f));
    device->EndFrame();
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        // A factor of 0.25 keeps three quarters of A: red 0.75 x 255 is about 191 and blue 0.25 x
        // 255 about 64. Swapped cubes would exchange the two values.
        ExpectPixels(destination, 191, 0, 64, face);
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace full_screen_passes_on_mesa_tests
