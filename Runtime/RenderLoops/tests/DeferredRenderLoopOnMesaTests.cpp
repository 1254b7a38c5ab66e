// The deferred loops end to end on the real device through a camera's cull
// and render: a white plane lit by a red point light, through the light
// pre-pass path (2) and, with the deferred shading loop switched on for the
// test, the G-buffer path (3); the lights are the sample's built-in shaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightingQuality.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaLitScene.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VRModuleDouble.h"

namespace deferred_render_loop_on_mesa_tests
{
const int kSize = 64;

const char* const kVertex = "#version 300 es\n"
                            "#ifdef VERTEX\n"
                            "in highp vec4 _glesVertex;\n"
                            "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
                            "out highp vec3 n;\n"
                            "void main() {\n"
                            "  n = normalize((dazaz_ObjectToWorld * vec4(0.0, 1.0, 0.0, 0.0)).xyz);\n"
                            "  gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);\n"
                            "}\n"
                            "#endif\n";

// The pre-pass base pass: the surface normal, encoded.
const std::string kNormalsProgram = std::string(kVertex) + "#ifdef FRAGMENT\n"
                                                           "in highp vec3 n;\nout lowp vec4 o;\n"
                                                           "void main() { o = vec4(n * 0.5 + 0.5, 0.0); }\n"
                                                           "#endif\n";
// The pre-pass final pass: the colour lit by the ambient term and the
// decoded light buffer.
const std::string kFinalProgram = std::string(kVertex) +
                                  "#ifdef FRAGMENT\n"
                                  "in highp vec3 n;\nout lowp vec4 o;\n"
                                  "uniform lowp vec4 _Color;\nuniform lowp vec4 _Ambient;\n"
                                  "uniform highp sampler2D _LightBuffer;\nuniform highp vec4 _ScreenParams;\n"
                                  "void main() {\n"
                                  "  highp vec3 light = -log2(max(texture(_LightBuffer, gl_FragCoord.xy / "
                                  "_ScreenParams.xy).rgb, vec3(1.0 / 1024.0)));\n"
                                  "  o = vec4(_Color.rgb * (_Ambient.rgb + light), 1.0);\n"
                                  "}\n"
                                  "#endif\n";
// The forward pass: the ambient term alone, in green, so that a camera that
// fell back to forward shows it.
const std::string kForwardProgram = std::string(kVertex) + "#ifdef FRAGMENT\n"
                                                           "out lowp vec4 o;\nuniform lowp vec4 _Ambient;\n"
                                                           "void main() { o = vec4(0.0, _Ambient.g, 0.0, 1.0); }\n"
                                                           "#endif\n";
// The G-buffer pass: albedo, a white specular colour, the normal, and the
// ambient term encoded into the LDR light buffer.
const std::string kGBufferProgram = std::string(kVertex) +
                                    "#ifdef FRAGMENT\n"
                                    "in highp vec3 n;\n"
                                    "layout(location = 0) out lowp vec4 albedo;\n"
                                    "layout(location = 1) out lowp vec4 specular;\n"
                                    "layout(location = 2) out lowp vec4 normal;\n"
                                    "layout(location = 3) out lowp vec4 emission;\n"
                                    "uniform lowp vec4 _Color;\nuniform lowp vec4 _Ambient;\n"
                                    "void main() {\n"
                                    "  albedo = vec4(_Color.rgb, 1.0);\n"
                                    "  specular = vec4(1.0);\n"
                                    "  normal = vec4(n * 0.5 + 0.5, 1.0);\n"
                                    "  emission = vec4(exp2(-(_Color.rgb * _Ambient.rgb)), 1.0);\n"
                                    "}\n"
                                    "#endif\n";

// What a lightmapped object's "LIGHTMAP_ON" variants show: the lightmap's
// colour (times the red of the shadow mask in the G-buffer), in place of the
// ambient term.
const std::string kLightmapFinalProgram = std::string(kVertex) +
                                          "#ifdef FRAGMENT\n"
                                          "out lowp vec4 o;\nuniform highp sampler2D dazaz_Lightmap;\n"
                                          "void main() { o = vec4(texture(dazaz_Lightmap, vec2(0.5)).rgb, 1.0); }\n"
                                          "#endif\n";
const std::string kLightmapGBufferProgram =
    std::string(kVertex) +
    "#ifdef FRAGMENT\n"
    "in highp vec3 n;\n"
    "layout(location = 0) out lowp vec4 albedo;\n"
    "layout(location = 1) out lowp vec4 specular;\n"
    "layout(location = 2) out lowp vec4 normal;\n"
    "layout(location = 3) out lowp vec4 emission;\n"
    "uniform highp sampler2D dazaz_Lightmap;\nuniform highp sampler2D dazaz_ShadowMask;\n"
    "void main() {\n"
    "  albedo = vec4(1.0);\n"
    "  specular = vec4(1.0);\n"
    "  normal = vec4(n * 0.5 + 0.5, 1.0);\n"
    "  highp vec3 baked = texture(dazaz_Lightmap, vec2(0.5)).rgb * texture(dazaz_ShadowMask, vec2(0.5)).r;\n"
    "  emission = vec4(exp2(-baked), 1.0);\n"
    "}\n"
    "#endif\n";
// A pre-pass base pass whose normal faces up only where its reflection
// probe shows green (sideways, away from a light above, elsewhere).
const std::string kProbeNormalsProgram = std::string(kVertex) +
                                         "#ifdef FRAGMENT\n"
                                         "in highp vec3 n;\nout lowp vec4 o;\n"
                                         "uniform highp samplerCube dazaz_SpecCube0;\n"
                                         "void main() {\n"
                                         "  highp float g = texture(dazaz_SpecCube0, vec3(0.0, 1.0, 0.0)).g;\n"
                                         "  o = vec4(mix(vec3(1.0, 0.0, 0.0), n, g) * 0.5 + 0.5, 0.0);\n"
                                         "}\n"
                                         "#endif\n";

// The built-in file's light and probe volume meshes (local ids 10211
// icosphere, 10212 icosahedron, 10213 pyramid, 10202 "Cube.fbx") are the
// test's cube, its
// error shader (17) a flat one; nothing else is there.
class VolumeMeshLoader : public ManagerFileLoader
{
public:
    InstanceID GetInstanceIDFromPathAndLocalID(const char*, SInt64 localID) override
    {
        if (localID == 17)
            return errorShader;
        return localID == 10211 || localID == 10212 || localID == 10213 || localID == 10202 ? mesh : kInstanceIDNone;
    }
    void GetPreloadAssets(Object&, dynamic_array<InstanceID>&) override {}
    void LoadObjects(const InstanceID*, size_t) override {}
    int LoadFileCompletely(const char*) override { return 1; }

    InstanceID mesh = kInstanceIDNone;
    InstanceID errorShader = kInstanceIDNone;
};

GLFunctions gRealForOffset;
std::vector<std::pair<float, float>>* gPolygonOffsets = nullptr;
void GL_APIENTRY RecordPolygonOffset(GLfloat factor, GLfloat units)
{
    if (gPolygonOffsets != nullptr)
        gPolygonOffsets->emplace_back(factor, units);
    gRealForOffset.glPolygonOffset(factor, units);
}

class DeferredRenderLoopOnMesa : public MesaLitSceneTest<kSize>
{
protected:
    void SetUp() override
    {
        StartSquareScreen();
        ASSERT_FALSE(HasFatalFailure());
        if (deviceLevel != 0)
        {
            RecreateDevice(deviceLevel);
            ASSERT_FALSE(HasFatalFailure());
            // The flags start-up derives, the pre-pass loop among them.
            GetGraphicsCaps().SetupAfterDeviceCreation();
            device->SetBackBufferSize(kSize, kSize);
        }
        StartSceneModules("Deferred Test Jobs");
        StartLightCulling();
        previousLoader = GetManagerFileLoader();
        SetManagerFileLoader(&loader);
        // The light and probe volumes' marking shader, found by name.
        mapper = CreateObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        std::vector<stored_shader_writer::GlslPassSource> passes;
        passes.push_back(Pass("MARK", nullptr, SampleProgram("Internal-StencilWrite.shader", 0)));
        passes.back().state.zWrite = ShaderForm::SerializedShaderFloatValue(0.0f);
        Shader* mark = LoadShader(passes, "Hidden/Internal-StencilWrite", {});
        mapper->m_Shaders.Add(PPtr<Shader>(mark), "Hidden/Internal-StencilWrite");
    }
    // A device of this context level in place of the start-up one; 0 keeps it.
    int deviceLevel = 0;

    void TearDown() override
    {
        GetGraphicsCaps().hasDeferredRenderLoop = 0;
        if (GetCameraManager() != nullptr)
            GetCameraManager()->SetCurrentCameraOnly(nullptr);
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        Object::Delete(mapper);
        if (probeHolder != nullptr)
            probeHolder->Deactivate(kNormalDeactivate);
        if (lightmapSettings != nullptr)
        {
            SetManagerPtrInContext(kLightmapSettings, nullptr);
            Object::Delete(lightmapSettings);
            CleanupBuiltinTextures();
        }
        for (Object* object : made)
            Object::Delete(object);
        for (Material* m : materials)
            Object::Delete(m);
        Shader::CleanupDefaults();
        for (Shader* s : shaders)
            Object::Delete(s);
        // The cube goes with the built-in list.
        DestroyBuiltinResources();
        SetManagerFileLoader(previousLoader);
        StopLightCulling();
        StopSceneModules();
        StopSquareScreen();
    }

    // A cube of half size 1, faces wound outwards: it holds the unit sphere
    // a point light's volume is scaled from.
    void MakeVolumeMesh()
    {
        Mesh* cube = CreateObject<Mesh>();
        const Vector3f corners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                     {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
        cube->SetVertices(corners, 8);
        const UInt32 indices[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                    3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        EXPECT_TRUE(cube->SetIndices(indices, 36, 0, kPrimitiveTriangles));
        loader.mesh = cube->GetInstanceID();
        std::vector<stored_shader_writer::GlslPassSource> passes;
        passes.push_back(Pass("ERROR", nullptr, stored_shader_test::kPlacedFlatColourProgram));
        Shader* error = LoadShader(passes, "Hidden/InternalErrorShader", {});
        // The built-in list owns it from here on.
        shaders.pop_back();
        loader.errorShader = error->GetInstanceID();
        InitializeBuiltinResources();
    }

    static std::string SampleProgram(const char* file, int pass)
    {
        std::ifstream in(std::string(DAZAZ_SAMPLE_FOLDER) + "/Shaders/" + file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        size_t begin = 0;
        for (int p = 0; p <= pass; ++p)
            begin = source.find("GLSLPROGRAM\n", begin) + 12;
        const size_t end = source.find("ENDGLSL", begin);
        EXPECT_TRUE(begin != std::string::npos && end != std::string::npos);
        return source.substr(begin, end - begin);
    }

    Shader* LoadShader(const std::vector<stored_shader_writer::GlslPassSource>& passes, const char* name,
                       const std::vector<ShaderForm::SerializedProperty>& properties,
                       const ShaderForm::SerializedTagMap& subShaderTags = ShaderForm::SerializedTagMap())
    {
        stored_shader_test::StoredShader stored =
            stored_shader_writer::BuildGlslShader(name, properties, passes, subShaderTags, deviceLevel == kGLLevelES20);
        std::string fileName = name;
        std::replace(fileName.begin(), fileName.end(), '/', '_');
        Shader* loaded = mesa_rendering::LoadStoredShader(stored, folder.path() + "/" + fileName);
        shaders.push_back(loaded);
        return loaded;
    }

    static stored_shader_writer::GlslPassSource Pass(const char* name, const char* lightMode,
                                                     const std::string& program)
    {
        stored_shader_writer::GlslPassSource pass{};
        pass.state.m_Name = name;
        pass.state.zTest = ShaderForm::SerializedShaderFloatValue(4.0f);
        pass.state.zWrite = ShaderForm::SerializedShaderFloatValue(1.0f);
        pass.state.culling = ShaderForm::SerializedShaderFloatValue(0.0f);
        if (lightMode != nullptr)
            pass.state.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID(lightMode);
        pass.program = program;
        return pass;
    }

    static ShaderForm::SerializedProperty Property(const char* name, int type)
    {
        ShaderForm::SerializedProperty property;
        property.m_Name = name;
        property.m_Type = type;
        return property;
    }

    // The plane's shader: pre-pass base and final passes and a G-buffer pass.
    Shader* LoadSurfaceShader()
    {
        std::vector<stored_shader_writer::GlslPassSource> passes;
        passes.push_back(Pass("PREPASS", "PrePassBase", kNormalsProgram));
        stored_shader_writer::GlslPassSource final = Pass("PREPASS_FINAL", "PrePassFinal", kFinalProgram);
        final.state.zWrite = ShaderForm::SerializedShaderFloatValue(0.0f);
        passes.push_back(final);
        passes.push_back(Pass("DEFERRED", "Deferred", kGBufferProgram));
        passes.push_back(Pass("FORWARD", "ForwardBase", kForwardProgram));
        passes.push_back(Pass("SHADOWCASTER", "ShadowCaster", stored_shader_test::kPlacedFlatColourProgram));
        return LoadShader(passes, "Surface", {Property("_Color", 0), Property("_Ambient", 0)});
    }

    // A "SHADOWS_DEPTH" variant of pass 0 of a light shader: the light
    // computed on lightLine is attenuated by the light's shadow map, by its
    // strength; the declarations go before outLine.
    static stored_shader_writer::GlslPassSource ShadowVariant(std::string program, const std::string& lightLine,
                                                              const std::string& outLine)
    {
        const size_t at = program.find(lightLine);
        const size_t out = program.find(outLine);
        EXPECT_TRUE(at != std::string::npos && out != std::string::npos) << lightLine;
        if (at != std::string::npos && out != std::string::npos && out < at)
        {
            program.insert(at + lightLine.size(),
                           "\n    highp vec4 s = dazaz_WorldToShadow0 * vec4(world, 1.0);\n"
                           "    light *= mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, s.xyz / s.w));");
            program.insert(out, "uniform highp mat4 dazaz_WorldToShadow0;\nuniform highp vec4 _LightShadowData;\n"
                                "uniform highp sampler2DShadow _ShadowMapTexture;\n");
        }
        stored_shader_writer::GlslPassSource variant{};
        variant.variantOf = 0;
        variant.keywords = {"SHADOWS_DEPTH"};
        variant.program = program;
        return variant;
    }

    // The sample's built-in light shaders with their passes' states.
    // With shadowVariant, pass 0 has a shadow variant.
    Shader* LoadPrePassLightingShader(bool shadowVariant = false)
    {
        std::vector<stored_shader_writer::GlslPassSource> passes;
        passes.push_back(Pass("LDR", nullptr, SampleProgram("Internal-PrePassLighting.shader", 0)));
        passes.back().state.zWrite = ShaderForm::SerializedShaderFloatValue(0.0f);
        passes.back().state.rtBlend[0].srcBlend = ShaderForm::SerializedShaderFloatValue(2.0f);
        passes.back().state.rtBlend[0].destBlend = ShaderForm::SerializedShaderFloatValue(0.0f);
        if (shadowVariant)
            passes.push_back(ShadowVariant(SampleProgram("Internal-PrePassLighting.shader", 0),
                                           "highp vec3 light = _LightColor.rgb * max(0.0, dot(normal, direction)) * "
                                           "atten;",
                                           "out lowp vec4 result;"));
        passes.push_back(Pass("HDR", nullptr, SampleProgram("Internal-PrePassLighting.shader", 1)));
        passes.back().state.zWrite = ShaderForm::SerializedShaderFloatValue(0.0f);
        passes.back().state.rtBlend[0].destBlend = ShaderForm::SerializedShaderFloatValue(1.0f);
        return LoadShader(passes, "Hidden/Internal-PrePassLighting", {});
    }
    Shader* LoadDeferredReflectionsShader(float probeCulling = 0.0f)
    {
        std::vector<stored_shader_writer::GlslPassSource> passes;
        for (int p = 0; p < 2; ++p)
        {
            passes.push_back(
                Pass(p == 0 ? "PROBE" : "COMPOSITE", nullptr, SampleProgram("Internal-DeferredReflections.shader", p)));
            if (p == 0)
                passes.back().state.culling = ShaderForm::SerializedShaderFloatValue(probeCulling);
            passes.back().state.zWrite = ShaderForm::SerializedShaderFloatValue(0.0f);
            passes.back().state.rtBlend[0].srcBlend.name.Init("_SrcBlend");
            passes.back().state.rtBlend[0].destBlend.name.Init("_DstBlend");
        }
        passes.back().state.zTest = ShaderForm::SerializedShaderFloatValue(8.0f);
        return LoadShader(passes, "Hidden/Internal-DeferredReflections",
                          {Property("_SrcBlend", 2), Property("_DstBlend", 2)});
    }
    Shader* LoadDeferredShadingShader(bool shadowVariant = false)
    {
        std::vector<stored_shader_writer::GlslPassSource> passes;
        passes.push_back(Pass("LIGHT", nullptr, SampleProgram("Internal-DeferredShading.shader", 0)));
        passes.back().state.zWrite = ShaderForm::SerializedShaderFloatValue(0.0f);
        passes.back().state.rtBlend[0].srcBlend.name.Init("_SrcBlend");
        passes.back().state.rtBlend[0].destBlend.name.Init("_DstBlend");
        if (shadowVariant)
            passes.push_back(ShadowVariant(SampleProgram("Internal-DeferredShading.shader", 0),
                                           "highp vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, "
                                           "direction)) * atten;",
                                           "out highp vec4 result;"));
        passes.push_back(Pass("FINAL", nullptr, SampleProgram("Internal-DeferredShading.shader", 1)));
        stored_shader_writer::GlslPassSource& final = passes.back();
        final.state.zTest = ShaderForm::SerializedShaderFloatValue(8.0f);
        final.state.zWrite = ShaderForm::SerializedShaderFloatValue(0.0f);
        final.state.stencilRef.name.Init("_StencilNonBackground");
        final.state.stencilReadMask.name.Init("_StencilNonBackground");
        final.state.stencilOp.comp = ShaderForm::SerializedShaderFloatValue(3.0f);
        final.state.stencilOpFront.comp = ShaderForm::SerializedShaderFloatValue(3.0f);
        final.state.stencilOpBack.comp = ShaderForm::SerializedShaderFloatValue(3.0f);
        return LoadShader(passes, "Hidden/Internal-DeferredShading",
                          {Property("_SrcBlend", 2), Property("_DstBlend", 2), Property("_StencilNonBackground", 2)});
    }

    Material* MakeSurfaceMaterial() { return MakeMaterial(LoadSurfaceShader()); }
    // A white material of the shader with the ambient term of 0.2.
    Material* MakeMaterial(Shader* shader)
    {
        if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
            return nullptr;
        Material* material = Material::CreateMaterial(shader, 0);
        materials.push_back(material);
        material->SetColor(FastPropertyName("_Color"), ColorRGBA(1, 1, 1, 1));
        material->SetColor(FastPropertyName("_Ambient"), ColorRGBA(0.2f, 0.2f, 0.2f, 1));
        return material;
    }

    // The plane's shader with "LIGHTMAP_ON" variants of its pre-pass final
    // and G-buffer passes.
    Shader* LoadLightmappedShader()
    {
        std::vector<stored_shader_writer::GlslPassSource> passes;
        passes.push_back(Pass("PREPASS", "PrePassBase", kNormalsProgram));
        passes.push_back(Pass("PREPASS_FINAL", "PrePassFinal", kFinalProgram));
        passes.back().state.zWrite = ShaderForm::SerializedShaderFloatValue(0.0f);
        passes.push_back(KeywordVariant(1, "LIGHTMAP_ON", kLightmapFinalProgram));
        passes.push_back(Pass("DEFERRED", "Deferred", kGBufferProgram));
        passes.push_back(KeywordVariant(3, "LIGHTMAP_ON", kLightmapGBufferProgram));
        return LoadShader(passes, "Lightmapped", {Property("_Color", 0), Property("_Ambient", 0)});
    }
    static stored_shader_writer::GlslPassSource KeywordVariant(int of, const char* keyword, const std::string& program)
    {
        stored_shader_writer::GlslPassSource variant{};
        variant.variantOf = of;
        variant.keywords = {keyword};
        variant.program = program;
        return variant;
    }

    // The scene's lightmap 0, a 4x4 texture of one colour, and the built-in
    // textures (the white shadow mask); both go with the fixture.
    void MakeLightmap(const ColorRGBA& colour)
    {
        InitializeBuiltinTextures();
        lightmapSettings = CreateObject<LightmapSettings>();
        lightmapSettings->Reset();
        SetManagerPtrInContext(kLightmapSettings, lightmapSettings);
        Texture2D* texture = CreateObject<Texture2D>();
        made.push_back(texture);
        ASSERT_TRUE(texture->InitTexture(4, 4, 4, 0, 1, -1, 0));
        UInt8* data = texture->GetTextureData()->GetData();
        for (size_t i = 0; i < texture->GetTextureData()->GetDataSize(); i += 4)
        {
            data[i] = UInt8(std::lround(colour.r * 255)), data[i + 1] = UInt8(std::lround(colour.g * 255));
            data[i + 2] = UInt8(std::lround(colour.b * 255)), data[i + 3] = 255;
        }
        texture->UploadImage();
        dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
        lightmaps.resize(1);
        lightmaps[0].m_Lightmap.instanceID = texture->GetInstanceID();
        lightmapSettings->SetLightmaps(lightmaps);
    }

    // A 4x4 cube map green on every face; null when it cannot be made.
    Cubemap* MakeGreenCube()
    {
        Cubemap* green = CreateObject<Cubemap>();
        made.push_back(green);
        if (!green->InitTexture(4, 4, 4, 0, 6, -1, 0))
            return nullptr;
        UInt8* data = green->GetTextureData()->GetData();
        for (size_t i = 0; i < green->GetTextureData()->GetDataSize(); i += 4)
        {
            data[i] = 0, data[i + 1] = 255, data[i + 2] = 0, data[i + 3] = 255;
        }
        green->UploadImage();
        return green;
    }

    // A probe showing a green cube, in a box of the given size around the
    // origin.
    void MakeGreenProbe(const Vector3f& boxSize)
    {
        Cubemap* green = MakeGreenCube();
        ASSERT_NE(nullptr, green);
        probeHolder = MakeObject("Probe", Vector3f(0, 0, 0));
        ReflectionProbe* probe = CreateObject<ReflectionProbe>();
        probe->Reset();
        probe->SetMode(ReflectionProbe::kModeCustom);
        probe->SetCustomBakedTexture(green->GetInstanceID());
        probe->SetBoxSize(boxSize);
        probe->SetBlendDistance(0.0f);
        probeHolder->Deactivate(kNormalDeactivate);
        probeHolder->AddComponentInternal(probe);
        probeHolder->Activate();
        ASSERT_TRUE(GetReflectionProbeManager()->IsActive(probe));
    }

    // A white plane, a red point light a little above its middle and a
    // camera looking down at it into a texture, on the given path.
    // A 2x2 tile at (2, 0.5, 0) drawn with the material, for objects the
    // deferred loops leave to the forward pass.
    void MakeForwardTile(Material& material)
    {
        GameObject* go = MakeObject("Tile", Vector3f(2, 0.5f, 0));
        MeshFilter* filter = CreateObject<MeshFilter>();
        go->AddComponentInternal(filter);
        Mesh* square = CreateObject<Mesh>();
        const Vector3f corners[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        square->SetVertices(corners, 4);
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(square->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        made.push_back(square);
        MeshRenderer* tile = CreateObject<MeshRenderer>();
        go->AddComponentInternal(tile);
        tile->SetMaterialCount(1);
        tile->SetMaterial(material.GetInstanceID(), 0);
        filter->SetSharedMesh(square);
        GetRendererTransformUpdater().UpdateAll(GetRendererScene());
    }

    void MakeScene(int renderingPath, bool withLight, bool shadowVariant = false)
    {
        settings = CreateObject<GraphicsSettings>();
        settings->Reset();
        settings->GetBuiltinShaderSetting(GraphicsSettings::kLegacyDeferredLighting).m_Shader =
            LoadPrePassLightingShader(shadowVariant);
        settings->GetBuiltinShaderSetting(GraphicsSettings::kDeferredShading).m_Shader =
            LoadDeferredShadingShader(shadowVariant);
        SetManagerPtrInContext(kGraphicsSettings, settings);
        made.push_back(settings);
        MakeVolumeMesh();

        Material* material = MakeSurfaceMaterial();
        ASSERT_NE(nullptr, material);
        GameObject* go = MakeObject("Plane", Vector3f(0, 0, 0));
        MeshFilter* filter = CreateObject<MeshFilter>();
        go->AddComponentInternal(filter);
        Mesh* square = CreateObject<Mesh>();
        const float half = 20.0f;
        const Vector3f corners[4] = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
        square->SetVertices(corners, 4);
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(square->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        made.push_back(square);
        renderer = CreateObject<MeshRenderer>();
        go->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->SetShadowCastingMode(0);
        renderer->SetReceiveShadows(true);
        filter->SetSharedMesh(square);
        GetRendererTransformUpdater().UpdateAll(GetRendererScene());
        surface = material;

        if (withLight)
        {
            GameObject* lamp = MakeObject("Lamp", Vector3f(0, 1, 0));
            Light* light = CreateObject<Light>();
            light->Reset();
            light->SetType(kLightPoint);
            light->SetRange(3.0f);
            light->SetColor(ColorRGBA(1, 0, 0, 1));
            light->SetShadows(0);
            lamp->AddComponentInternal(light);
        }

        target = mesa_rendering::MakeRenderTexture(kSize, kSize);
        target->SetColorFormat(0);
        target->SetDepthFormat(2);
        made.push_back(target);
        camera = MakeCamera(Vector3f(0, 6, -8), Vector3f(36.87f, 0, 0), renderingPath, ColorRGBA(0, 0, 1, 1));
        camera->SetTargetTexture(target);
    }

    void RenderFrame(std::vector<UInt8>& shot)
    {
        device->BeginFrame();
        CullAndRender(*camera);
        RenderTexture::SetActive(target, 0, -1, 0, 0);
        shot = mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        device->EndFrame();
    }

    const UInt8* PixelOf(const std::vector<UInt8>& shot, const Vector3f& world)
    {
        const Vector3f screen = camera->WorldToScreenPoint(world);
        const int x = int(screen.x), y = int(screen.y);
        EXPECT_TRUE(x >= 0 && x < kSize && y >= 0 && y < kSize) << x << "," << y;
        return mesa_rendering::PixelAt(shot, kSize, std::clamp(x, 0, kSize - 1), std::clamp(y, 0, kSize - 1));
    }

    TempFolder folder{"deferred-render-loop-on-mesa"};
    ScriptMapper* mapper = nullptr;
    VolumeMeshLoader loader;
    ManagerFileLoader* previousLoader = nullptr;
    std::vector<Shader*> shaders;
    std::vector<Material*> materials;
    GraphicsSettings* settings = nullptr;
    RenderTexture* target = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* renderer = nullptr;
    Material* surface = nullptr;
    LightmapSettings* lightmapSettings = nullptr;
    GameObject* probeHolder = nullptr;
};

// The ambient term alone: 0.2 of white.
const int kAmbient = int(std::lround(0.2 * 255));

// Path 2: under the light the plane is lit red over the ambient term; past
// the light's range it keeps the ambient term, and green and blue stay
// ambient everywhere.
TEST_F(DeferredRenderLoopOnMesa, PrePassLightsThePlaneUnderThePointLightRed)
{
    LogCapture log;
    MakeScene(Camera::kRenderPathPrePass, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Camera::kRenderPathPrePass, camera->GetRenderingPath());
    std::vector<UInt8> shot;
    RenderFrame(shot);
    const UInt8* lit = PixelOf(shot, Vector3f(0, 0, 0));
    // Straight under the light: the full colour at a distance of 1 of 3.
    const int expected = std::min(255, int(std::lround((0.2 + (1.0 - 1.0 / 9.0)) * 255)));
    EXPECT_NEAR(expected, lit[0], 12);
    EXPECT_NEAR(kAmbient, lit[1], 3);
    EXPECT_NEAR(kAmbient, lit[2], 3);
    const UInt8* far = PixelOf(shot, Vector3f(4.5f, 0, 4));
    EXPECT_NEAR(kAmbient, far[0], 3);
    EXPECT_NEAR(kAmbient, far[1], 3);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// OpenGL ES 2 cannot read the camera's depth back: the pre-pass objects are
// drawn again into "Deferred BasePassDepth", which the lights read, and the
// plane is lit as on ES 3.
class DeferredRenderLoopOnMesaES2 : public DeferredRenderLoopOnMesa
{
protected:
    DeferredRenderLoopOnMesaES2() { deviceLevel = kGLLevelES20; }
};

TEST_F(DeferredRenderLoopOnMesaES2, PrePassLightsReadTheBasePassDepth)
{
    LogCapture log;
    ASSERT_EQ(kGfxRendererOpenGLES20, device->GetRenderer());
    MakeScene(Camera::kRenderPathPrePass, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Camera::kRenderPathPrePass, camera->GetRenderingPath());
    std::vector<UInt8> shot;
    RenderFrame(shot);
    const UInt8* lit = PixelOf(shot, Vector3f(0, 0, 0));
    const int expected = std::min(255, int(std::lround((0.2 + (1.0 - 1.0 / 9.0)) * 255)));
    EXPECT_NEAR(expected, lit[0], 12);
    EXPECT_NEAR(kAmbient, lit[1], 3);
    const UInt8* far = PixelOf(shot, Vector3f(4.5f, 0, 4));
    EXPECT_NEAR(kAmbient, far[0], 3);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// Without lights the final pass reads the constant light buffer: the
// ambient term everywhere.
TEST_F(DeferredRenderLoopOnMesa, PrePassWithoutLightsShowsTheAmbientTerm)
{
    LogCapture log;
    MakeScene(Camera::kRenderPathPrePass, false);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<UInt8> shot;
    RenderFrame(shot);
    const UInt8* middle = PixelOf(shot, Vector3f(0, 0, 0));
    EXPECT_NEAR(kAmbient, middle[0], 3);
    EXPECT_NEAR(kAmbient, middle[2], 3);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A deferred frame hands the shaders the render settings' ambient colour as
// "dazaz_Ambient": as it is in gamma space, each of r, g, b turned linear in
// linear space (alpha kept).
TEST_F(DeferredRenderLoopOnMesa, TheFramesAmbientIsTheRenderSettingsColourInTheProjectsSpace)
{
    LogCapture log;
    MakeScene(Camera::kRenderPathPrePass, false);
    ASSERT_FALSE(HasFatalFailure());
    RenderSettings* render = CreateObject<RenderSettings>();
    render->Reset();
    render->SetAmbientSkyColor(ColorRGBA(0.5f, 0.25f, 1.0f, 0.5f));
    PlayerSettings* player = CreateObject<PlayerSettings>();
    player->Reset();
    SetManagerPtrInContext(kRenderSettings, render);
    SetManagerPtrInContext(kPlayerSettings, player);
    int index = -1;
    ASSERT_TRUE(FindBuiltinVector("dazaz_Ambient", index));
    const auto linear = [](float c) { return std::pow((c + 0.055f) / 1.055f, 2.4f); };
    const struct
    {
        int colorSpace;
        float r, g, b;
    } cases[] = {{0, 0.5f, 0.25f, 1.0f}, {1, linear(0.5f), linear(0.25f), 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.colorSpace);
        player->m_ActiveColorSpace = c.colorSpace;
        std::vector<UInt8> shot;
        RenderFrame(shot);
        const float* ambient = GetGfxDevice().GetBuiltinParamValues().vectors[index];
        EXPECT_NEAR(c.r, ambient[0], 1e-4f);
        EXPECT_NEAR(c.g, ambient[1], 1e-4f);
        EXPECT_NEAR(c.b, ambient[2], 1e-4f);
        EXPECT_EQ(0.5f, ambient[3]);
    }
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    SetManagerPtrInContext(kRenderSettings, nullptr);
    Object::Delete(player);
    Object::Delete(render);
    // The test's project has no built-in halo texture for the render settings.
    EXPECT_EQ(log.CountMessages("The resource Soft.psd could not be loaded", kLogTypeError),
              log.CountMessages("", kLogTypeError))
        << log.ConsoleText();
}

// Path 3, switched on for the test before the shaders load (so that their
// "DEFERRED" passes are kept), gives the plane-and-light pixels of path 2;
// the background outside the plane keeps the clear colour.
TEST_F(DeferredRenderLoopOnMesa, DeferredShadingGivesThePrePassPixels)
{
    LogCapture log;
    MakeScene(Camera::kRenderPathPrePass, true);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<UInt8> prePass;
    RenderFrame(prePass);
    // The plane's shader again, now with its deferred pass.
    GetGraphicsCaps().hasDeferredRenderLoop = 1;
    Material* material = MakeSurfaceMaterial();
    ASSERT_NE(nullptr, material);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    GetRendererTransformUpdater().UpdateAll(GetRendererScene());
    camera->SetRenderingPath(Camera::kRenderPathDeferred);
    ASSERT_EQ(Camera::kRenderPathDeferred, camera->GetRenderingPath());
    std::vector<UInt8> deferred;
    RenderFrame(deferred);
    for (const Vector3f& world : {Vector3f(0, 0, 0), Vector3f(1, 0, 0.5f), Vector3f(4.5f, 0, 4)})
    {
        const UInt8* a = PixelOf(prePass, world);
        const UInt8* b = PixelOf(deferred, world);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[c], b[c], 6) << world.x << "," << world.z << " channel " << c;
    }
    EXPECT_NEAR(255, mesa_rendering::PixelAt(deferred, kSize, kSize / 2, kSize - 1)[2], 3);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// With deferred reflections, a probe showing a green cube adds green to the
// white (specular) plane inside its box; outside every probe, with no
// default reflection in the scene, the plane keeps the ambient term.
TEST_F(DeferredRenderLoopOnMesa, DeferredReflectionsAddTheProbeInsideItsBox)
{
    LogCapture log;
    GetGraphicsCaps().hasDeferredRenderLoop = 1;
    MakeScene(Camera::kRenderPathDeferred, false);
    ASSERT_FALSE(HasFatalFailure());
    settings->GetBuiltinShaderSetting(GraphicsSettings::kDeferredReflections).m_Shader =
        LoadDeferredReflectionsShader();
    MakeGreenProbe(Vector3f(4, 4, 4));
    ASSERT_FALSE(HasFatalFailure());

    std::vector<UInt8> shot;
    RenderFrame(shot);
    const UInt8* inside = PixelOf(shot, Vector3f(0, 0, 0));
    EXPECT_NEAR(kAmbient, inside[0], 4);
    EXPECT_NEAR(255, inside[1], 4);
    EXPECT_NEAR(kAmbient, inside[2], 4);
    const UInt8* outside = PixelOf(shot, Vector3f(4.5f, 0, 4));
    EXPECT_NEAR(kAmbient, outside[0], 4);
    EXPECT_NEAR(kAmbient, outside[1], 4);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// Without probes, the scene's default reflection (a custom cube map of the
// render settings) is added over every lit pixel as one full-screen quad.
TEST_F(DeferredRenderLoopOnMesa, TheDefaultReflectionIsAddedOverEveryPixelWithoutAProbe)
{
    LogCapture log;
    GetGraphicsCaps().hasDeferredRenderLoop = 1;
    MakeScene(Camera::kRenderPathDeferred, false);
    ASSERT_FALSE(HasFatalFailure());
    settings->GetBuiltinShaderSetting(GraphicsSettings::kDeferredReflections).m_Shader =
        LoadDeferredReflectionsShader();
    Cubemap* green = MakeGreenCube();
    ASSERT_NE(nullptr, green);
    RenderSettings* render = CreateObject<RenderSettings>();
    made.push_back(render);
    render->Reset();
    render->m_DefaultReflectionMode = 1;
    render->m_CustomReflection.instanceID = green->GetInstanceID();
    render->m_ReflectionIntensity = 1.0f;
    render->ApplyDefaultReflection();

    std::vector<UInt8> shot;
    RenderFrame(shot);
    for (const Vector3f& at : {Vector3f(0, 0, 0), Vector3f(4.5f, 0, 4)})
    {
        const UInt8* pixel = PixelOf(shot, at);
        EXPECT_NEAR(kAmbient, pixel[0], 4) << at.x;
        EXPECT_NEAR(255, pixel[1], 4) << at.x;
        EXPECT_NEAR(kAmbient, pixel[2], 4) << at.x;
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    GetReflectionProbeManager()->SetDefaultReflection(kInstanceIDNone, 1.0f);
}

// A directional light is drawn as a full-screen quad of fixed winding: with
// inverted culling (a script's GL.invertCulling) it still lights the plane.
TEST_F(DeferredRenderLoopOnMesa, AQuadLightIgnoresInvertedCulling)
{
    LogCapture log;
    MakeScene(Camera::kRenderPathPrePass, false);
    ASSERT_FALSE(HasFatalFailure());
    GameObject* sun = MakeObject("Sun", Vector3f(0, 5, 0), Vector3f(90, 0, 0));
    Light* light = CreateObject<Light>();
    light->Reset();
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBA(1, 0, 0, 1));
    light->SetShadows(0);
    sun->AddComponentInternal(light);
    std::vector<UInt8> upright, inverted;
    RenderFrame(upright);
    device->SetUserBackfaceMode(true);
    RenderFrame(inverted);
    device->SetUserBackfaceMode(false);
    const UInt8* a = PixelOf(upright, Vector3f(0, 0, 0));
    const UInt8* b = PixelOf(inverted, Vector3f(0, 0, 0));
    EXPECT_GT(a[0], kAmbient + 60);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(a[c], b[c], 2) << "channel " << c;
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A probe box around the camera and past its far plane is drawn as a
// full-screen quad; a probe pass culling back faces still draws it with
// inverted culling.
TEST_F(DeferredRenderLoopOnMesa, AProbeAroundTheCameraIgnoresInvertedCulling)
{
    LogCapture log;
    GetGraphicsCaps().hasDeferredRenderLoop = 1;
    MakeScene(Camera::kRenderPathDeferred, false);
    ASSERT_FALSE(HasFatalFailure());
    settings->GetBuiltinShaderSetting(GraphicsSettings::kDeferredReflections).m_Shader =
        LoadDeferredReflectionsShader(2.0f);
    MakeGreenProbe(Vector3f(200, 200, 200));
    ASSERT_FALSE(HasFatalFailure());

    for (bool invert : {false, true})
    {
        SCOPED_TRACE(invert);
        device->SetUserBackfaceMode(invert);
        std::vector<UInt8> shot;
        RenderFrame(shot);
        device->SetUserBackfaceMode(false);
        EXPECT_NEAR(255, PixelOf(shot, Vector3f(0, 0, 0))[1], 4);
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A forward object under a camera that wants its depth texture is drawn
// into the pre-pass depth with its caster pass, unbiased by a shadow map
// drawn before; a device that needs it gets a global depth bias of 1 around
// that draw, and none afterwards.
TEST_F(DeferredRenderLoopOnMesa, ForwardObjectsGoIntoTheDepthWithTheBiasTheDeviceNeeds)
{
    LogCapture log;
    MakeScene(Camera::kRenderPathPrePass, false);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<stored_shader_writer::GlslPassSource> passes;
    passes.push_back(Pass("FORWARD", "ForwardBase", kForwardProgram));
    passes.push_back(Pass("SHADOWCASTER", "ShadowCaster", stored_shader_test::kPlacedFlatColourProgram));
    Shader* forward = LoadShader(passes, "ForwardOnly", {Property("_Color", 0), Property("_Ambient", 0)});
    ASSERT_NE(nullptr, forward->GetRuntimeShader());
    Material* material = Material::CreateMaterial(forward, 0);
    materials.push_back(material);
    MakeForwardTile(*material);
    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit);

    std::vector<std::pair<float, float>> offsets;
    gRealForOffset = realGL;
    gPolygonOffsets = &offsets;
    wrapper->gl.glPolygonOffset = &RecordPolygonOffset;
    for (bool needed : {false, true})
    {
        SCOPED_TRACE(needed);
        GetGraphicsCaps().needsDepthBias = needed;
        offsets.clear();
        // What a shadow map left for the caster passes is not theirs here.
        int shadowBias = -1;
        ASSERT_TRUE(FindBuiltinVector("dazaz_LightShadowBias", shadowBias));
        float* leftBias = device->GetBuiltinParamValues().vectors[shadowBias];
        std::fill(leftBias, leftBias + 4, 0.5f);
        std::vector<UInt8> shot;
        RenderFrame(shot);
        EXPECT_EQ(0.0f, leftBias[0]);
        EXPECT_EQ(0.0f, leftBias[1]);
        const bool biased = std::find(offsets.begin(), offsets.end(), std::make_pair(0.0f, 1.0f)) != offsets.end();
        EXPECT_EQ(needed, biased);
        float bias = -1.0f, slope = -1.0f;
        device->GetGlobalDepthBias(bias, slope);
        EXPECT_EQ(0.0f, bias);
        EXPECT_EQ(0.0f, slope);
    }
    wrapper->gl.glPolygonOffset = realGL.glPolygonOffset;
    gPolygonOffsets = nullptr;
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A camera asking for depth-normals on a deferred path gets them from the
// combine pass over the deferred buffers; a forward-only object drawn over
// the deferred result is added to them with the depth-normals shader.
TEST_F(DeferredRenderLoopOnMesa, DeferredPathsCombineDepthNormalsAndAddForwardObjects)
{
    LogCapture log;
    MakeScene(Camera::kRenderPathPrePass, false);
    ASSERT_FALSE(HasFatalFailure());
    // The combine writes its (unset, black) colour everywhere.
    std::vector<stored_shader_writer::GlslPassSource> combinePasses;
    combinePasses.push_back(Pass("COMBINE", nullptr, stored_shader_test::kPlacedFlatColourProgram));
    combinePasses.back().state.zTest = ShaderForm::SerializedShaderFloatValue(8.0f);
    Shader* combine = LoadShader(combinePasses, "Hidden/Internal-CombineDepthNormals", {Property("_Color", 0)});
    mapper->m_Shaders.Add(PPtr<Shader>(combine), "Hidden/Internal-CombineDepthNormals");
    // The depth-normals shader draws opaque objects with their colour.
    ShaderForm::SerializedTagMap opaque;
    opaque.tags[kShaderTagRenderType] = GetShaderTagID("Opaque");
    std::vector<stored_shader_writer::GlslPassSource> normalsPasses;
    normalsPasses.push_back(Pass("NORMALS", nullptr, stored_shader_test::kPlacedFlatColourProgram));
    settings->GetBuiltinShaderSetting(GraphicsSettings::kDepthNormals).m_Shader =
        LoadShader(normalsPasses, "DepthNormals", {Property("_Color", 0)}, opaque);

    std::vector<stored_shader_writer::GlslPassSource> passes;
    passes.push_back(Pass("FORWARD", "ForwardBase", kForwardProgram));
    Shader* forward = LoadShader(passes, "ForwardOnly", {Property("_Color", 0), Property("_Ambient", 0)});
    Material* material = Material::CreateMaterial(forward, 0);
    materials.push_back(material);
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(0, 1, 0, 1));
    material->SetOverrideTag("RenderType", "Opaque");
    MakeForwardTile(*material);
    camera->SetDepthTextureMode(Camera::kDepthTexDepthNormalsBit);

    const FastPropertyName published("_CameraDepthNormalsTexture");
    ShaderPropertySheet& global = *ShaderPassContext::GetGlobal().properties;
    // A VR module (inactive, so the camera stays mono) is handed the viewport
    // once, by the G-buffer or normals-spec pass: the forward object drawn
    // over the result and the transparent list hand it nothing.
    VRModuleDouble vr;
    vr.active = false;
    for (int path : {Camera::kRenderPathPrePass, Camera::kRenderPathDeferred})
    {
        vr.calls.clear();
        SCOPED_TRACE(path);
        if (path == Camera::kRenderPathDeferred)
        {
            // The plane's shader again, now with its deferred pass.
            GetGraphicsCaps().hasDeferredRenderLoop = 1;
            Material* surfaceMaterial = MakeSurfaceMaterial();
            ASSERT_NE(nullptr, surfaceMaterial);
            renderer->SetMaterial(surfaceMaterial->GetInstanceID(), 0);
            GetRendererTransformUpdater().UpdateAll(GetRendererScene());
            camera->SetRenderingPath(path);
            global.SetTextureFromID(published, 0, 1, 1, 1.0f, 1.0f);
        }
        ASSERT_EQ(path, camera->GetRenderingPath());
        std::vector<UInt8> shot;
        RenderFrame(shot);
        EXPECT_EQ((std::vector<std::string>{"viewport 0 0 1 1"}), vr.calls);
        const int offset = global.FindTextureOffset(published);
        ASSERT_GE(offset, 0);
        RenderTexture* normals =
            dynamic_cast<RenderTexture*>(TextureIdMap::Find(TextureID(global.GetTextureRecordAt(offset)->textureID)));
        ASSERT_NE(nullptr, normals);
        EXPECT_EQ(std::string("Camera DepthNormals"), normals->GetName());
        RenderTexture::SetActive(normals, 0, -1, 0, 0);
        const std::vector<UInt8> combined = mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        const Vector3f onTile = camera->WorldToScreenPoint(Vector3f(2, 0.5f, 0));
        const UInt8* tilePixel = mesa_rendering::PixelAt(combined, kSize, int(onTile.x), int(onTile.y));
        EXPECT_NEAR(0, tilePixel[0], 3);
        EXPECT_NEAR(255, tilePixel[1], 3);
        const Vector3f onPlane = camera->WorldToScreenPoint(Vector3f(-3, 0, 0));
        const UInt8* planePixel = mesa_rendering::PixelAt(combined, kSize, int(onPlane.x), int(onPlane.y));
        EXPECT_NEAR(0, planePixel[1], 3);
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A forward camera asking for depth-normals renders them itself before the
// scene: the depth-normals shader draws the opaque objects into the camera's
// "Camera DepthNormalsTexture", published as "_CameraDepthNormalsTexture".
TEST_F(DeferredRenderLoopOnMesa, AForwardCameraRendersItsDepthNormalsTexture)
{
    LogCapture log;
    MakeScene(Camera::kRenderPathForward, false);
    ASSERT_FALSE(HasFatalFailure());
    ShaderForm::SerializedTagMap opaque;
    opaque.tags[kShaderTagRenderType] = GetShaderTagID("Opaque");
    std::vector<stored_shader_writer::GlslPassSource> normalsPasses;
    normalsPasses.push_back(Pass("NORMALS", nullptr, stored_shader_test::kPlacedFlatColourProgram));
    settings->GetBuiltinShaderSetting(GraphicsSettings::kDepthNormals).m_Shader =
        LoadShader(normalsPasses, "DepthNormals", {Property("_Color", 0)}, opaque);

    std::vector<stored_shader_writer::GlslPassSource> passes;
    passes.push_back(Pass("FORWARD", "ForwardBase", kForwardProgram));
    Shader* forward = LoadShader(passes, "ForwardOnly", {Property("_Color", 0), Property("_Ambient", 0)});
    Material* material = Material::CreateMaterial(forward, 0);
    materials.push_back(material);
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(0, 1, 0, 1));
    material->SetColor(FastPropertyName("_Ambient"), ColorRGBA(0, 0.5f, 0, 1));
    material->SetOverrideTag("RenderType", "Opaque");
    MakeForwardTile(*material);
    camera->SetDepthTextureMode(Camera::kDepthTexDepthNormalsBit);
    ASSERT_EQ(Camera::kRenderPathForward, camera->GetRenderingPath());

    const FastPropertyName published("_CameraDepthNormalsTexture");
    ShaderPropertySheet& global = *ShaderPassContext::GetGlobal().properties;
    global.SetTextureFromID(published, 0, 1, 1, 1.0f, 1.0f);
    std::vector<UInt8> shot;
    RenderFrame(shot);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    const int offset = global.FindTextureOffset(published);
    ASSERT_GE(offset, 0);
    RenderTexture* normals =
        dynamic_cast<RenderTexture*>(TextureIdMap::Find(TextureID(global.GetTextureRecordAt(offset)->textureID)));
    ASSERT_NE(nullptr, normals);
    EXPECT_EQ(std::string("Camera DepthNormalsTexture"), normals->GetName());
    RenderTexture::SetActive(normals, 0, -1, 0, 0);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    const UInt8* tilePixel = PixelOf(read, Vector3f(2, 0.5f, 0));
    EXPECT_NEAR(0, tilePixel[0], 3);
    EXPECT_NEAR(255, tilePixel[1], 3);
    EXPECT_NEAR(0, tilePixel[2], 3);
    // The scene itself lands in the camera's target with its own pass.
    EXPECT_NEAR(128, PixelOf(shot, Vector3f(2, 0.5f, 0))[1], 3);
    EXPECT_EQ(2, normals->GetDepthFormat());

    // A VR module (inactive: the camera stays mono) gives the texture's
    // depth format.
    VRModuleDouble vr;
    vr.active = false;
    vr.depthNormalsDepthFormat = 1;
    RenderFrame(shot);
    const int again = global.FindTextureOffset(published);
    ASSERT_GE(again, 0);
    normals = dynamic_cast<RenderTexture*>(TextureIdMap::Find(TextureID(global.GetTextureRecordAt(again)->textureID)));
    ASSERT_NE(nullptr, normals);
    EXPECT_EQ(1, normals->GetDepthFormat());
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A camera that cannot run its deferred path (here: no target texture for
// the G-buffer's depth) warns and draws its opaque objects forward.
TEST_F(DeferredRenderLoopOnMesa, ADeferredCameraWithoutATargetRendersForward)
{
    LogCapture log;
    MakeScene(Camera::kRenderPathPrePass, true);
    ASSERT_FALSE(HasFatalFailure());
    camera->SetTargetTexture(nullptr);
    device->BeginFrame();
    CullAndRender(*camera);
    const std::vector<UInt8> shot = ReadBackScreen();
    device->EndFrame();
    const UInt8* middle = PixelOf(shot, Vector3f(0, 0, 0));
    EXPECT_NEAR(0, middle[0], 3);
    EXPECT_NEAR(kAmbient, middle[1], 3);
    EXPECT_EQ(1, log.CountMessages("renders forward", kLogTypeWarning)) << log.ConsoleText();
}

// A shadowed spot light straight down, on both deferred paths: its map is
// drawn for the light pass, whose shadow variant darkens the plane under the
// caster by the light's shadow strength; beside the caster the plane is lit.
class DeferredShadowsOnMesa : public DeferredRenderLoopOnMesa, public ::testing::WithParamInterface<int>
{
protected:
    // A 2x2 square casting shadows, 2 above the plane's middle.
    void AddCaster()
    {
        GameObject* go = MakeObject("Caster", Vector3f(0, 2, 0));
        MeshFilter* filter = CreateObject<MeshFilter>();
        go->AddComponentInternal(filter);
        Mesh* square = CreateObject<Mesh>();
        const Vector3f corners[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        square->SetVertices(corners, 4);
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(square->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        made.push_back(square);
        MeshRenderer* caster = CreateObject<MeshRenderer>();
        go->AddComponentInternal(caster);
        caster->SetMaterialCount(1);
        caster->SetMaterial(surface->GetInstanceID(), 0);
        caster->SetShadowCastingMode(1);
        caster->SetReceiveShadows(false);
        filter->SetSharedMesh(square);
        GetRendererTransformUpdater().UpdateAll(GetRendererScene());
    }
};

TEST_P(DeferredShadowsOnMesa, LightsSampleTheirShadowMap)
{
    ASSERT_TRUE(GetGraphicsCaps().supportsNativeShadowMap);
    LogCapture log;
    GetGraphicsCaps().hasDeferredRenderLoop = 1;
    MakeScene(GetParam(), false, true);
    ASSERT_EQ(GetParam(), camera->GetRenderingPath());
    ASSERT_FALSE(HasFatalFailure());
    AddCaster();
    GameObject* lamp = MakeObject("Spot", Vector3f(0, 10, 0), Vector3f(90, 0, 0));
    Light* light = CreateObject<Light>();
    light->Reset();
    light->SetType(kLightSpot);
    light->SetRange(30.0f);
    light->SetSpotAngle(90.0f);
    light->SetColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1));
    light->SetShadows(0);
    light->SetShadowStrength(0.75f);
    lamp->AddComponentInternal(light);

    // The same light without shadows gives each pixel's unshadowed term.
    std::vector<UInt8> unshadowed, shot;
    RenderFrame(unshadowed);
    light->SetShadows(1);
    RenderFrame(shot);
    const Vector3f beside(3.5f, 0, 0), under(0, 0, -0.3f);
    const int litTerm = int(PixelOf(unshadowed, under)[0]) - kAmbient;
    ASSERT_GT(litTerm, 30);
    EXPECT_NEAR(PixelOf(unshadowed, beside)[0], PixelOf(shot, beside)[0], 2);
    EXPECT_NEAR(kAmbient + 0.25f * float(litTerm), PixelOf(shot, under)[0], 4);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A shadowed directional light's map is gathered into the screen-space mask,
// which hands the map back to the pool itself: the light pass must not hand
// it back again (the pool refuses it with an error each frame).
TEST_P(DeferredShadowsOnMesa, DirectionalLightsHandTheirMapBackOnce)
{
    ASSERT_TRUE(GetGraphicsCaps().supportsNativeShadowMap);
    LogCapture log;
    GetGraphicsCaps().hasDeferredRenderLoop = 1;
    MakeScene(GetParam(), false, true);
    ASSERT_FALSE(HasFatalFailure());
    AddCaster();
    GameObject* sun = MakeObject("Sun", Vector3f(0, 10, 0), Vector3f(90, 0, 0));
    Light* light = CreateObject<Light>();
    light->Reset();
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1));
    light->SetShadows(1);
    sun->AddComponentInternal(light);

    std::vector<UInt8> shot;
    for (int frame = 0; frame < 2; ++frame)
        RenderFrame(shot);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
INSTANTIATE_TEST_SUITE_P(Paths, DeferredShadowsOnMesa,
                         ::testing::Values(int(Camera::kRenderPathPrePass), int(Camera::kRenderPathDeferred)));

// A lightmapped plane on either deferred path draws its "LIGHTMAP_ON"
// variants with the scene's lightmap bound (and, in the G-buffer, the white
// shadow mask of a scene without shadow-mask mixing): the lightmap's colour
// shows in place of the ambient term.
class LightmappedDeferredOnMesa : public DeferredRenderLoopOnMesa, public ::testing::WithParamInterface<int>
{
};

TEST_P(LightmappedDeferredOnMesa, ObjectsDrawWithTheirLightmap)
{
    LogCapture log;
    GetGraphicsCaps().hasDeferredRenderLoop = 1;
    MakeScene(GetParam(), false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(GetParam(), camera->GetRenderingPath());
    MakeLightmap(ColorRGBA(0, 0.6f, 0, 1));
    ASSERT_FALSE(HasFatalFailure());
    Material* material = MakeMaterial(LoadLightmappedShader());
    ASSERT_NE(nullptr, material);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    renderer->SetLightmapIndex(0, 0);
    GetRendererTransformUpdater().UpdateAll(GetRendererScene());

    std::vector<UInt8> shot;
    RenderFrame(shot);
    const UInt8* middle = PixelOf(shot, Vector3f(0, 0, 0));
    EXPECT_NEAR(0, middle[0], 4);
    EXPECT_NEAR(153, middle[1], 8);
    EXPECT_NEAR(0, middle[2], 4);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
INSTANTIATE_TEST_SUITE_P(Paths, LightmappedDeferredOnMesa,
                         ::testing::Values(int(Camera::kRenderPathPrePass), int(Camera::kRenderPathDeferred)));

// The pre-pass base passes blend each object's reflection probes: a plane
// whose base pass faces its normal up only under a green probe is lit by the
// red light above it inside the probe's box.
TEST_F(DeferredRenderLoopOnMesa, PrePassBasePassesSeeTheirReflectionProbe)
{
    LogCapture log;
    MakeScene(Camera::kRenderPathPrePass, true);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<stored_shader_writer::GlslPassSource> passes;
    passes.push_back(Pass("PREPASS", "PrePassBase", kProbeNormalsProgram));
    passes.push_back(Pass("PREPASS_FINAL", "PrePassFinal", kFinalProgram));
    passes.back().state.zWrite = ShaderForm::SerializedShaderFloatValue(0.0f);
    Material* material =
        MakeMaterial(LoadShader(passes, "ProbeNormals", {Property("_Color", 0), Property("_Ambient", 0)}));
    ASSERT_NE(nullptr, material);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    // The plane blends the probes around it.
    renderer->SetReflectionProbeUsage(1);
    GetRendererTransformUpdater().UpdateAll(GetRendererScene());
    MakeGreenProbe(Vector3f(200, 200, 200));
    ASSERT_FALSE(HasFatalFailure());
    // A black cube uploaded last, so that a pass given no probe does not
    // find the green one still bound.
    Cubemap* black = CreateObject<Cubemap>();
    made.push_back(black);
    ASSERT_TRUE(black->InitTexture(4, 4, 4, 0, 6, -1, 0));
    std::fill_n(black->GetTextureData()->GetData(), black->GetTextureData()->GetDataSize(), UInt8(0));
    black->UploadImage();
    // The probes' culling data the objects' blends are found in, as a frame
    // of the player brings it up to date.
    GetReflectionProbeManager()->UpdateSampleData();

    std::vector<UInt8> shot;
    RenderFrame(shot);
    const UInt8* lit = PixelOf(shot, Vector3f(0, 0, 0));
    const int expected = std::min(255, int(std::lround((0.2 + (1.0 - 1.0 / 9.0)) * 255)));
    EXPECT_NEAR(expected, lit[0], 12);
    EXPECT_NEAR(kAmbient, lit[1], 3);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// The forward loop blends each object's reflection probes too: a plane in
// the green probe's box samples green from "dazaz_SpecCube0" in its base pass.
const std::string kForwardProbeProgram = std::string(kVertex) +
                                         "#ifdef FRAGMENT\n"
                                         "in highp vec3 n;\nout lowp vec4 o;\n"
                                         "uniform highp samplerCube dazaz_SpecCube0;\n"
                                         "void main() {\n"
                                         "  o = vec4(0.0, texture(dazaz_SpecCube0, vec3(0.0, 1.0, 0.0)).g, 0.0, 1.0);\n"
                                         "}\n"
                                         "#endif\n";

TEST_F(DeferredRenderLoopOnMesa, ForwardBasePassesSeeTheirReflectionProbe)
{
    LogCapture log;
    MakeScene(Camera::kRenderPathForward, false);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<stored_shader_writer::GlslPassSource> passes;
    passes.push_back(Pass("FORWARD", "ForwardBase", kForwardProbeProgram));
    Material* material = MakeMaterial(LoadShader(passes, "ForwardProbe", {Property("_Color", 0)}));
    ASSERT_NE(nullptr, material);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    renderer->SetReflectionProbeUsage(1);
    GetRendererTransformUpdater().UpdateAll(GetRendererScene());
    MakeGreenProbe(Vector3f(200, 200, 200));
    ASSERT_FALSE(HasFatalFailure());
    // Uploaded last, so that an object given no probe does not find the
    // green cube still bound.
    Cubemap* black = CreateObject<Cubemap>();
    made.push_back(black);
    ASSERT_TRUE(black->InitTexture(4, 4, 4, 0, 6, -1, 0));
    std::fill_n(black->GetTextureData()->GetData(), black->GetTextureData()->GetDataSize(), UInt8(0));
    black->UploadImage();
    GetReflectionProbeManager()->UpdateSampleData();

    std::vector<UInt8> shot;
    RenderFrame(shot);
    const UInt8* lit = PixelOf(shot, Vector3f(0, 0, 0));
    EXPECT_NEAR(0, lit[0], 3);
    EXPECT_NEAR(255, lit[1], 3);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace deferred_render_loop_on_mesa_tests
