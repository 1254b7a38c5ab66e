#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/core/compression/Lz4Compressor.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/JsRuntime/JsBehaviourGroups.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleSceneSettings.h"
#include "tools/SampleDataBuilder/builder/SampleShaderCompiler.h"

namespace
{
struct ParseCase
{
    const char* name;
    const char* text;
    const char* error; // null: parses
};

class SceneTextTest : public ::testing::TestWithParam<ParseCase>
{
};

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

TEST_P(SceneTextTest, ParsesOrNamesTheFault)
{
    const ParseCase& c = GetParam();
    std::vector<SampleSceneNode> nodes;
    std::string error;
    const bool parsed = ParseSceneText(c.text, nodes, error);
    if (c.error == nullptr)
        EXPECT_TRUE(parsed) << error;
    else
    {
        EXPECT_FALSE(parsed);
        EXPECT_EQ(c.error, error);
    }
}

constexpr const char* kNodeLineError = "level0.txt:1: expected 'Name x y z [ScriptClass|Camera] [key=value]...'";

INSTANTIATE_TEST_SUITE_P(
    Texts, SceneTextTest,
    ::testing::Values(
        ParseCase{"Hierarchy", "# c\nA 0 0 0\n  B 1 2 3\n    C 0 0 0\n  D 0 0 0\nE 0 0 0\n", nullptr},
        ParseCase{"OddIndent", "A 0 0 0\n   B 0 0 0\n", "level0.txt:2: indent by two spaces per level"},
        ParseCase{"SkippedLevel", "A 0 0 0\n    B 0 0 0\n",
                  "level0.txt:2: a child must directly follow its parent's level"},
        ParseCase{"ChildFirst", "  A 0 0 0\n", "level0.txt:1: a child must directly follow its parent's level"},
        ParseCase{"ScriptClass", "A 0 0 0 Lamp\n  B 0 0 0\n", nullptr},
        ParseCase{"MissingCoordinate", "A 0 0\n", kNodeLineError},
        ParseCase{"ExtraField", "A 0 0 0 Lamp 9\n", kNodeLineError},
        ParseCase{"NotANumber", "A 0 x 0\n", kNodeLineError},
        ParseCase{"CameraNode", "A 0 0 0\n  Eye 0 1 0 Camera\n", nullptr},
        ParseCase{"FieldAfterCamera", "A 0 0 0 Camera 1\n", kNodeLineError},
        ParseCase{"Empty", "# nothing\n\n", "level0.txt: the scene has no game object"},
        ParseCase{"Attributes",
                  "Crate 0 1 0 mesh=Cube material=Crate rotation=0,30,0 scale=2,2,2\n"
                  "Sun 0 9 0 light=Directional color=1,0.9,0.8 intensity=1.2\n"
                  "Label 0 3 0 text=\"Frame 0\" size=0.2 fontSize=40\n"
                  "Eye 0 2 -9 Camera background=0.1,0.2,0.3\n",
                  nullptr},
        ParseCase{"UnknownAttribute", "A 0 0 0 colour=red\n",
                  "level0.txt:1: unknown attribute 'colour'; did you mean 'color'?"},
        ParseCase{"UnknownAttributeFarFromAny", "A 0 0 0 period=0.5\n", "level0.txt:1: unknown attribute 'period'"},
        ParseCase{"MisspeltAttributeOnAScriptClassLine", "Lamp 0 0 0 BlinkingLamp mesh=Cube scael=2,2,2\n",
                  "level0.txt:1: unknown attribute 'scael'; did you mean 'scale'?"},
        ParseCase{"SettingWithoutItsMarkOnAScriptClassLine", "Lamp 0 0 0 BlinkingLamp period=0.5\n",
                  "level0.txt:1: unknown attribute 'period'; a setting of the script object of class 'BlinkingLamp' "
                  "is written \"set.period=0.5\" (docs/ScriptReference.md, \"Writing a script component\")"},
        ParseCase{"Settings",
                  "Lamp 0 0 0 BlinkingLamp set.period=0.5 set.on=true set.tint=1,0.5,0 set.door=@Door "
                  "set.label=\"Lamp one\" mesh=Cube\nDoor 0 0 0\n",
                  nullptr},
        ParseCase{"SettingWithoutAScriptClass", "Lamp 0 0 0 mesh=Cube set.period=0.5\n",
                  "level0.txt:1: 'set.period': only a line with a script class takes settings (\"Name x y z "
                  "ScriptClass set.period=...\")"},
        ParseCase{"SettingNameNoIdentifier", "Lamp 0 0 0 BlinkingLamp set.2nd=1\n",
                  "level0.txt:1: 'set.2nd': a setting's name is a script identifier (letters, digits, '_' and '$', "
                  "not first a digit)"},
        ParseCase{"SettingGivenTwice", "Lamp 0 0 0 BlinkingLamp set.period=1 set.period=2\n",
                  "level0.txt:1: 'set.period' is given twice"},
        ParseCase{"SettingsOnASharedName", "Lamp 0 0 0\nLamp 0 0 0 BlinkingLamp set.period=1\n",
                  "level0.txt:2: Lamp: a line with settings needs a name of its own, and level0.txt:1 has the name "
                  "'Lamp' too"},
        ParseCase{"SettingNamesNoObject", "Lamp 0 0 0 BlinkingLamp set.door=@Dor\nDoor 0 0 0\n",
                  "level0.txt:1: Lamp: set.door=@Dor: no object of the scene is named 'Dor'; did you mean 'Door'?"},
        ParseCase{"SettingNamesTwoObjects", "Lamp 0 0 0 BlinkingLamp set.door=@Door\nDoor 0 0 0\nDoor 1 0 0\n",
                  "level0.txt:1: Lamp: set.door=@Door: level0.txt:2 and level0.txt:3 share the name 'Door'; a "
                  "reference names one object"},
        ParseCase{"OrthographicCamera", "Eye 0 0 0 Camera orthographic=1,-10,10\n", nullptr},
        ParseCase{"OrthographicClipPlanesCrossed", "Eye 0 0 0 Camera orthographic=1,10,-10\n",
                  "level0.txt:1: bad value '1,10,-10' for 'orthographic' (three numbers size,near,far, size above 0 "
                  "and near below far)"},
        ParseCase{"OrthographicWithoutSize", "Eye 0 0 0 Camera orthographic=0,-10,10\n",
                  "level0.txt:1: bad value '0,-10,10' for 'orthographic' (three numbers size,near,far, size above 0 "
                  "and near below far)"},
        ParseCase{"Sound", "Bell 0 0 0 sound=Bell\n", nullptr},
        ParseCase{"Animator", "Body 0 0 0 skeleton=Keeper skin=keeper animator=Keeper\n", nullptr},
        ParseCase{"EmptyAnimator", "A 0 0 0 animator=\n", "level0.txt:1: bad value '' for 'animator'"},
        ParseCase{"LightShadows", "Sun 0 0 0 light=Directional shadows=Soft shadowStrength=0.5\n", nullptr},
        ParseCase{"UnknownShadows", "Sun 0 0 0 shadows=Blurry\n",
                  "level0.txt:1: bad value 'Blurry' for 'shadows' (valid: None, Hard, Soft)"},
        ParseCase{"ShadowStrengthAboveOne", "Sun 0 0 0 shadowStrength=1.5\n",
                  "level0.txt:1: bad value '1.5' for 'shadowStrength'"},
        ParseCase{"UnknownSound", "A 0 0 0 sound=Gong\n", "level0.txt:1: bad value 'Gong' for 'sound' (valid: Bell)"},
        ParseCase{"UnknownMesh", "A 0 0 0 mesh=Teapot\n",
                  "level0.txt:1: bad value 'Teapot' for 'mesh' (valid: Cube, Plane, Cylinder)"},
        ParseCase{"ShortVector", "A 0 0 0 scale=1,2\n",
                  "level0.txt:1: bad value '1,2' for 'scale' (three numbers x,y,z): 2 numbers"},
        ParseCase{"UnclosedQuote", "A 0 0 0 text=\"open\n", kNodeLineError},
        ParseCase{"ComponentBesideScriptClass", "A 0 0 0 Lamp component=GameBootstrap\n",
                  "level0.txt:1: bad value 'GameBootstrap' for 'component'"},
        ParseCase{"InterfaceAttributes", "Screen 0 0 0 component=HarbourScreen atlas=Harbour labelRect=0,600,200,60\n",
                  nullptr},
        ParseCase{"UnknownAtlas", "A 0 0 0 atlas=Docks\n", "level0.txt:1: bad value 'Docks' for 'atlas'"},
        ParseCase{"SpriteName", "A 0 0 0 component=HarbourScreen buttonSpriteName=Button\n", nullptr},
        ParseCase{"EmptySpriteName", "A 0 0 0 buttonSpriteName=\n",
                  "level0.txt:1: bad value '' for 'buttonSpriteName'"},
        ParseCase{"ShortRect", "A 0 0 0 labelRect=1,2,3\n",
                  "level0.txt:1: bad value '1,2,3' for 'labelRect' (four numbers x,y,w,h, the width and height not "
                  "below 0): 3 numbers"},
        ParseCase{"WordInRect", "A 0 0 0 labelRect=0,612,wide,70\n",
                  "level0.txt:1: bad value '0,612,wide,70' for 'labelRect' (four numbers x,y,w,h, the width and height "
                  "not below 0): 'wide' is not a number"},
        ParseCase{"EmptyPartInColour", "A 0 0 0 color=1,,1\n",
                  "level0.txt:1: bad value '1,,1' for 'color' (three or four numbers r,g,b[,a]): an empty part"},
        ParseCase{"NegativeRectSize", "A 0 0 0 buttonRect=0,0,-5,4\n",
                  "level0.txt:1: bad value '0,0,-5,4' for 'buttonRect' (four numbers x,y,w,h, the width and height not "
                  "below 0)"},
        ParseCase{"NotFiniteRect", "A 0 0 0 labelRect=nan,0,5,inf\n",
                  "level0.txt:1: bad value 'nan,0,5,inf' for 'labelRect' (four numbers x,y,w,h, the width and height "
                  "not below 0): 'nan' is not a finite number"},
        ParseCase{"SwitchedOnFields", "A 0 0 0 component=Pathfinding.PathfindingDebugger on=showMemory,showGraphs\n",
                  nullptr},
        ParseCase{"EmptySwitchedOnField", "A 0 0 0 on=showMemory,,showGraphs\n",
                  "level0.txt:1: bad value 'showMemory,,showGraphs' for 'on'"},
        ParseCase{"TrailingComma", "A 0 0 0 on=showMemory,\n", "level0.txt:1: bad value 'showMemory,' for 'on'"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(SampleDataBuilderTest, AttributesReachTheNode)
{
    std::vector<SampleSceneNode> nodes;
    std::string error;
    ASSERT_TRUE(ParseSceneText("Label 1 2 3 Lamp text=\"Frame  0\" color=1,0.5,0 size=0.25\n", nodes, error)) << error;
    EXPECT_EQ("Lamp", nodes[0].scriptClass);
    EXPECT_TRUE(nodes[0].hasText);
    EXPECT_EQ("Frame  0", nodes[0].text);
    EXPECT_FLOAT_EQ(0.5f, nodes[0].color[1]);
    EXPECT_FLOAT_EQ(1.0f, nodes[0].color[3]);
    EXPECT_FLOAT_EQ(0.25f, nodes[0].characterSize);
}

// Shader sources compile into one pass each with their state, or name the
// file and line of the fault.
TEST(SampleDataBuilderTest, ShaderSourcesCompileOrNameTheFault)
{
    const std::string program = "GLSLPROGRAM\n#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() "
                                "{}\n#endif\nENDGLSL\n";
    struct Case
    {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"Good",
         "Shader A/B\nProperty _Color Color 1 1 1 1\nProperty _MainTex 2D white\nQueue Transparent\nPass P\n"
         "LightMode ForwardBase\nZTest Always\nBlend SrcAlpha OneMinusSrcAlpha\n" +
             program,
         nullptr},
        {"NoName", "Pass P\n" + program, "S.shader:1: the file must start with 'Shader <name>'"},
        {"BadProperty", "Shader A\nProperty _C Colour 1\n",
         "S.shader:2: expected 'Property <name> Color|Vector x y z w', 'Property <name> Float v' or 'Property <name> "
         "2D white|black|grey|bump'"},
        {"StateOutsidePass", "Shader A\nZTest Always\n", "S.shader:2: 'ZTest' belongs inside a pass"},
        {"BadCompare", "Shader A\nPass P\nZTest Sometimes\n", "S.shader:3: unknown or malformed directive 'ZTest'"},
        {"BadBlend", "Shader A\nPass P\nBlend One Lots\n", "S.shader:3: unknown blend factor"},
        {"Unclosed", "Shader A\nPass P\nGLSLPROGRAM\nvoid main() {}\n", "S.shader:3: GLSLPROGRAM without ENDGLSL"},
        {"OneStage", "Shader A\nPass P\nGLSLPROGRAM\n#ifdef VERTEX\n#endif\nENDGLSL\n",
         "S.shader:3: the program needs both '#ifdef VERTEX' and '#ifdef FRAGMENT'"},
        {"NoProgram", "Shader A\nPass P\n", "S.shader:2: a shader needs a name and at least one pass with a program"},
        {"VariantBeforeProgram", "Shader A\nPass P\nVariant K\n",
         "S.shader:3: a variant follows its pass's GLSLPROGRAM"},
        {"VariantWithState", "Shader A\nPass P\n" + program + "Variant K\nZTest Always\n",
         "S.shader:12: a variant holds only its GLSLPROGRAM and METALPROGRAM"},
        {"VariantWithoutKeyword", "Shader A\nPass P\n" + program + "Variant\n",
         "S.shader:11: expected 'Variant <keyword>...'"},
        {"MetalBeforeGlsl", "Shader A\nPass P\nMETALPROGRAM\nENDMETAL\n" + program,
         "S.shader:3: a METALPROGRAM follows its pass's GLSLPROGRAM, once"},
        {"MetalUnclosed", "Shader A\nPass P\n" + program + "METALPROGRAM\nvmain( fmain(\n",
         "S.shader:11: METALPROGRAM without ENDMETAL"},
        {"MetalWithoutFragment", "Shader A\nPass P\n" + program + "METALPROGRAM\nvertex void vmain() {}\nENDMETAL\n",
         "S.shader:11: the Metal program needs the function 'fmain()'"},
        {"MetalUnknownConstantType",
         "Shader A\nPass P\n" + program + "METALPROGRAM\nstruct VGlobals { float5 x; };\nvmain( fmain(\nENDMETAL\n",
         "S.shader:11: struct VGlobals: expected '<float type> <name>;', found 'float5 x'"},
        {"MetalConstantsUnbound",
         "Shader A\nPass P\n" + program +
             "METALPROGRAM\nstruct FGlobals { float4 c; };\nvmain() fmain(constant FGlobals& g)\nENDMETAL\n",
         "S.shader:11: no function binds FGlobals& at '[[buffer(n)]]'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stored_shader_writer::StoredShader shader;
        std::string error;
        const bool compiled = CompileSampleShader(c.text, "S.shader", shader, error);
        if (c.error != nullptr)
        {
            EXPECT_FALSE(compiled);
            EXPECT_EQ(c.error, error);
            continue;
        }
        ASSERT_TRUE(compiled) << error;
        ASSERT_EQ(1u, shader.parsedForm.m_SubShaders.size());
        const ShaderForm::SerializedPass& pass = shader.parsedForm.m_SubShaders[0].m_Passes.at(0);
        EXPECT_FLOAT_EQ(8.0f, pass.m_State.zTest.val);
        EXPECT_FLOAT_EQ(5.0f, pass.m_State.rtBlend[0].srcBlend.val);
        EXPECT_FLOAT_EQ(10.0f, pass.m_State.rtBlend[0].destBlend.val);
        EXPECT_FLOAT_EQ(2.0f, pass.m_State.culling.val);
        EXPECT_EQ(2u, shader.parsedForm.m_PropInfo.m_Props.size());
        // Both stages of the pass in the OpenGL ES 3 range.
        ASSERT_EQ(1u, shader.blob.platforms.size());
        EXPECT_EQ(stored_shader_writer::kGles3Platform, shader.blob.platforms[0]);
        EXPECT_EQ(1u, pass.m_Programs[2].m_SubPrograms.at(0).m_BlobIndex);
    }
}

// A pass's Metal program is stored in the Metal range beside the GLSL one:
// the vertex and fragment entries name their function, lay their constants
// out by Metal's rules at the bound buffer index, and carry the vertex
// attributes and the fragment textures.
TEST(SampleDataBuilderTest, AMetalProgramJoinsItsPassInTheMetalRange)
{
    GetInitCleanupRegistry().RunInitializers();
    const std::string text = "Shader A\nPass P\nGLSLPROGRAM\n#ifdef VERTEX\n#endif\n#ifdef FRAGMENT\n#endif\n"
                             "ENDGLSL\nMETALPROGRAM\n"
                             "struct VGlobals { float4x4 m; float f; float3 v; float4 a[2]; };\n"
                             "struct FGlobals { float2 uv; float4 _Color; };\n"
                             "struct In { float4 _glesVertex [[attribute(0)]]; float4 _glesMultiTexCoord0 "
                             "[[attribute(3)]]; };\n"
                             "vertex float4 vmain(In i [[stage_in]], constant VGlobals& g [[buffer(2)]]) {}\n"
                             "fragment half4 fmain(constant FGlobals& g [[buffer(1)]], texture2d<half> _MainTex "
                             "[[texture(5)]]) {}\n"
                             "ENDMETAL\n";
    stored_shader_writer::StoredShader shader;
    std::string error;
    ASSERT_TRUE(CompileSampleShader(text, "S.shader", shader, error)) << error;
    const ShaderForm::SerializedPass& pass = shader.parsedForm.m_SubShaders.at(0).m_Passes.at(0);
    ASSERT_EQ(2u, pass.m_Programs[1].m_SubPrograms.size());
    EXPECT_EQ(stored_shader_writer::kMetalVertexProgramType, pass.m_Programs[1].m_SubPrograms[1].m_GpuProgramType);
    EXPECT_EQ(stored_shader_writer::kMetalFragmentProgramType, pass.m_Programs[2].m_SubPrograms[1].m_GpuProgramType);
    ASSERT_EQ(2u, shader.blob.platforms.size());
    EXPECT_EQ(stored_shader_writer::kMetalPlatform, shader.blob.platforms[1]);

    Lz4Decompressor lz4;
    dynamic_array<UInt8> data(kMemTempAlloc);
    ASSERT_TRUE(ShaderForm::UnpackShaderBlob(lz4, shader.blob.compressedBlob, data, shader.blob.decompressedLengths[1],
                                             shader.blob.compressedLengths[1], shader.blob.offsets[1]));
    ASSERT_EQ(2u, ShaderForm::GetShaderBlobEntryCount(data.data(), data.size()));
    std::unique_ptr<ShaderForm::SerializedSubProgram> stage[2];
    for (UInt32 i = 0; i < 2; ++i)
    {
        const UInt8 *start = nullptr, *end = nullptr;
        ASSERT_TRUE(ShaderForm::GetShaderBlobEntry(data.data(), data.size(), i, start, end));
        stage[i] = ShaderForm::ReadSubProgramFromBlobEntry(start, end);
        ASSERT_NE(nullptr, stage[i]);
        // The code: the source's offset, the entry name, the source.
        const dynamic_array<UInt8>& code = stage[i]->m_ProgramCode;
        ASSERT_GT(code.size(), 10u);
        UInt32 offset = 0;
        std::memcpy(&offset, code.data(), 4);
        EXPECT_STREQ(i == 0 ? "vmain" : "fmain", reinterpret_cast<const char*>(code.data() + 4));
        EXPECT_EQ(0, std::memcmp(code.data() + offset, "struct VGlobals", 15));
    }
    const ShaderForm::SerializedSubProgram& vertex = *stage[0];
    ASSERT_EQ(1u, vertex.m_ConstantBuffers.size());
    const ShaderForm::ConstantBuffer& vcb = vertex.m_ConstantBuffers[0];
    EXPECT_STREQ("VGlobals", vcb.m_Name.c_str());
    EXPECT_EQ(128, vcb.m_Size); // m at 0, f 64, v 80 (16-aligned), a 96 and 112
    ASSERT_EQ(1u, vcb.m_MatrixParams.size());
    ASSERT_EQ(3u, vcb.m_VectorParams.size());
    EXPECT_EQ(64, vcb.m_VectorParams[0].m_Index);
    EXPECT_EQ(80, vcb.m_VectorParams[1].m_Index);
    EXPECT_EQ(96, vcb.m_VectorParams[2].m_Index);
    EXPECT_EQ(2, vcb.m_VectorParams[2].m_ArraySize);
    ASSERT_EQ(1u, vertex.m_ConstantBufferBindings.size());
    EXPECT_EQ(2, vertex.m_ConstantBufferBindings[0].m_Index);
    ASSERT_EQ(2u, vertex.m_Channels.m_Channels.size());
    EXPECT_EQ((1 << 0) | (1 << 3), vertex.m_Channels.m_SourceMap);

    const ShaderForm::SerializedSubProgram& fragment = *stage[1];
    ASSERT_EQ(1u, fragment.m_ConstantBuffers.size());
    EXPECT_EQ(32, fragment.m_ConstantBuffers[0].m_Size);
    EXPECT_EQ(16, fragment.m_ConstantBuffers[0].m_VectorParams.at(1).m_Index);
    EXPECT_EQ(1, fragment.m_ConstantBufferBindings.at(0).m_Index);
    ASSERT_EQ(1u, fragment.m_TextureParams.size());
    EXPECT_STREQ("_MainTex", fragment.m_TextureParams[0].m_Name.c_str());
    EXPECT_EQ(5, fragment.m_TextureParams[0].m_Index);
    EXPECT_EQ(2, fragment.m_TextureParams[0].m_Dim);
}

// Every pass and variant of the sample's shaders has a Metal program beside
// its GLSL one, so no renderer goes undrawn on Metal for want of one; shadow
// maps and cube maps are bound as the fragment textures they are.
TEST(SampleDataBuilderTest, EverySampleShaderPassHasAMetalProgram)
{
    GetInitCleanupRegistry().RunInitializers();
    SampleProject project;
    std::string error;
    ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, project, error)) << error;
    ASSERT_GE(project.shaders.size(), 20u);
    std::map<std::string, int> textureDims;
    for (const SampleShaderFile& file : project.shaders)
    {
        SCOPED_TRACE(file.path);
        stored_shader_writer::StoredShader shader;
        ASSERT_TRUE(CompileSampleShader(file.text, file.path, shader, error)) << error;
        ASSERT_EQ(2u, shader.blob.platforms.size());
        EXPECT_EQ(stored_shader_writer::kMetalPlatform, shader.blob.platforms[1]);
        for (const ShaderForm::SerializedPass& pass : shader.parsedForm.m_SubShaders.at(0).m_Passes)
            for (int kind : {1, 2})
            {
                int glsl = 0, metal = 0;
                for (const ShaderForm::SerializedSubProgram& sub : pass.m_Programs[kind].m_SubPrograms)
                    (sub.m_GpuProgramType == stored_shader_writer::kGles3ProgramType ? glsl : metal)++;
                EXPECT_GT(glsl, 0);
                EXPECT_EQ(glsl, metal) << "pass " << pass.m_State.m_Name.c_str() << ", stage " << kind;
            }
        Lz4Decompressor lz4;
        dynamic_array<UInt8> data(kMemTempAlloc);
        ASSERT_TRUE(ShaderForm::UnpackShaderBlob(lz4, shader.blob.compressedBlob, data,
                                                 shader.blob.decompressedLengths[1], shader.blob.compressedLengths[1],
                                                 shader.blob.offsets[1]));
        for (UInt32 i = 0; i < ShaderForm::GetShaderBlobEntryCount(data.data(), data.size()); ++i)
        {
            const UInt8 *start = nullptr, *end = nullptr;
            ASSERT_TRUE(ShaderForm::GetShaderBlobEntry(data.data(), data.size(), i, start, end));
            std::unique_ptr<ShaderForm::SerializedSubProgram> stage =
                ShaderForm::ReadSubProgramFromBlobEntry(start, end);
            ASSERT_NE(nullptr, stage);
            for (const ShaderForm::TextureParameter& t : stage->m_TextureParams)
                textureDims[t.m_Name.c_str()] = t.m_Dim;
        }
    }
    EXPECT_EQ(2, textureDims["_MainTex"]);
    EXPECT_EQ(2, textureDims["_ShadowMapTexture"]);
    EXPECT_EQ(4, textureDims["dazaz_SpecCube0"]);
}

// A variant's program joins its pass (no pass of its own) under its
// keywords; the pass after it is a pass again.
TEST(SampleDataBuilderTest, AVariantJoinsThePassBeforeIt)
{
    GetInitCleanupRegistry().RunInitializers();
    const std::string program = "GLSLPROGRAM\n#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() "
                                "{}\n#endif\nENDGLSL\n";
    stored_shader_writer::StoredShader shader;
    std::string error;
    ASSERT_TRUE(CompileSampleShader("Shader A\nPass BASE\nZTest Always\n" + program + "Variant SHADOWS_DEPTH\n" +
                                        program + "Pass CASTER\nLightMode ShadowCaster\n" + program,
                                    "S.shader", shader, error))
        << error;
    const auto& passes = shader.parsedForm.m_SubShaders.at(0).m_Passes;
    ASSERT_EQ(2u, passes.size());
    EXPECT_EQ(2u, passes[0].m_Programs[2].m_SubPrograms.size());
    EXPECT_EQ(1u, passes[1].m_Programs[2].m_SubPrograms.size());
    EXPECT_FLOAT_EQ(8.0f, passes[0].m_State.zTest.val);
    EXPECT_STREQ("CASTER", passes[1].m_State.m_Name.c_str());
}

// Stencil, colour-mask and blend values are constants, table names or
// material properties read when the pass is applied.
TEST(SampleDataBuilderTest, StencilAndColorMaskLinesNameConstantsOrProperties)
{
    // Property names need the name table, as the builder starts it.
    GetInitCleanupRegistry().RunInitializers();
    const std::string program = "GLSLPROGRAM\n#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() "
                                "{}\n#endif\nENDGLSL\n";
    stored_shader_writer::StoredShader shader;
    std::string error;
    ASSERT_TRUE(CompileSampleShader("Shader A\nPass P\nStencil Ref [_Stencil] Comp Equal Pass Replace ReadMask 3 "
                                    "WriteMask [_StencilWriteMask]\nColorMask [_ColorMask]\nBlend [_SrcBlend] Zero\n" +
                                        program,
                                    "S.shader", shader, error))
        << error;
    const ShaderForm::SerializedShaderState& state = shader.parsedForm.m_SubShaders[0].m_Passes.at(0).m_State;
    EXPECT_STREQ("_SrcBlend", state.rtBlend[0].srcBlend.name.GetName());
    EXPECT_STREQ("_SrcBlend", state.rtBlend[0].srcBlendAlpha.name.GetName());
    EXPECT_FLOAT_EQ(0.0f, state.rtBlend[0].destBlend.val);
    EXPECT_STREQ("_Stencil", state.stencilRef.name.GetName());
    EXPECT_STREQ("_StencilWriteMask", state.stencilWriteMask.name.GetName());
    EXPECT_STREQ("_ColorMask", state.rtBlend[0].colMask.name.GetName());
    EXPECT_FLOAT_EQ(3.0f, state.stencilOp.comp.val);
    EXPECT_FLOAT_EQ(2.0f, state.stencilOp.pass.val);
    EXPECT_FLOAT_EQ(3.0f, state.stencilReadMask.val);
    for (const char* line : {"Stencil Ref\n", "Stencil Comp Sometimes\n", "Stencil Colour 1\n", "ColorMask RGBX\n"})
    {
        stored_shader_writer::StoredShader bad;
        EXPECT_FALSE(CompileSampleShader(std::string("Shader A\nPass P\n") + line + program, "S.shader", bad, error))
            << line;
        EXPECT_EQ(0u, error.find("S.shader:3: expected")) << error;
    }
    // The sample's default UI shader carries what the stencil cache sets.
    std::ifstream in(std::string(DAZAZ_SAMPLE_FOLDER) + "/Shaders/UI-Default.shader");
    std::stringstream text;
    text << in.rdbuf();
    stored_shader_writer::StoredShader ui;
    ASSERT_TRUE(CompileSampleShader(text.str(), "UI-Default.shader", ui, error)) << error;
    std::vector<std::string> names;
    for (const ShaderForm::SerializedProperty& property : ui.parsedForm.m_PropInfo.m_Props)
        names.push_back(property.m_Name.c_str());
    for (const char* name : {"_Stencil", "_StencilOp", "_StencilComp", "_StencilReadMask", "_StencilWriteMask",
                             "_ColorMask", "_UseUIAlphaClip"})
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << name;
}

TEST(SampleDataBuilderTest, MaterialTextsParseOrNameTheFault)
{
    SampleMaterial material;
    std::string error;
    ASSERT_TRUE(ParseMaterialText("# c\nshader = A/B\n_Color = 1 0.5 0 1\n_Glossiness = 0.5\n_MainTex = Planks.png\n",
                                  "Materials/M.txt", material, error))
        << error;
    EXPECT_EQ("A/B", material.shader);
    EXPECT_EQ((std::vector<float>{1, 0.5f, 0, 1}), material.values["_Color"]);
    EXPECT_EQ("Planks.png", material.textures["_MainTex"]);
    const std::pair<const char*, const char*> bad[] = {
        {"_Color = 1 2\nshader = A\n",
         "Materials/M.txt:1: expected one number, four numbers or a PNG file under Textures/"},
        {"shader = A\n_MainTex = ../secret.png\n",
         "Materials/M.txt:2: expected one number, four numbers or a PNG file under Textures/"},
        {"_Color = 1 1 1 1\n", "Materials/M.txt: the material names no shader"},
        {"shader\n", "Materials/M.txt:1: expected 'key = value'"},
    };
    for (const auto& [text, expected] : bad)
    {
        SampleMaterial other;
        EXPECT_FALSE(ParseMaterialText(text, "Materials/M.txt", other, error));
        EXPECT_EQ(expected, error);
    }
}

TEST(SampleDataBuilderTest, SceneDepthsAndPositionsAreKept)
{
    std::vector<SampleSceneNode> nodes;
    std::string error;
    ASSERT_TRUE(ParseSceneText("A 1 2 3\n  B -1.5 0 4\nC 0 0 0 Camera\n", nodes, error));
    ASSERT_EQ(3u, nodes.size());
    EXPECT_FALSE(nodes[0].camera);
    EXPECT_TRUE(nodes[2].camera);
    EXPECT_EQ("B", nodes[1].name);
    EXPECT_EQ(1, nodes[1].depth);
    EXPECT_FLOAT_EQ(-1.5f, nodes[1].position[0]);
    EXPECT_FLOAT_EQ(4.0f, nodes[1].position[2]);
    EXPECT_EQ(0, nodes[2].depth);
}

// A scene object's script class gets the component class the project's map
// names, the plain script component without an entry.
TEST(SampleDataBuilderTest, ScriptClassesOfSceneObjectsFindTheirComponentClass)
{
    SampleProject project;
    std::string error;
    ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, project, error)) << error;
    int bound = 0;
    for (const SampleSceneNode& node : project.level0)
        if (node.name == "Lighthouse")
        {
            EXPECT_EQ("LighthouseLamp", node.scriptClass);
            EXPECT_EQ("JsBehaviourVisibility", node.componentClass);
            ++bound;
        }
    EXPECT_EQ(1, bound);

    const TempFolder temp("dazaz-sample");
    const std::string folder = temp.path();
    std::filesystem::create_directories(folder + "/Scenes");
    std::filesystem::create_directories(folder + "/Scripts");
    std::ofstream(folder + "/ProjectSettings.txt") << "productName = T\n";
    std::ofstream(folder + "/Scenes/level0.txt") << "A 0 0 0 Unmapped\n";
    std::ofstream(folder + "/Scripts/ScriptClassMap.json") << "{\"Other\": \"JsBehaviourGui\"}";
    SampleProject unmapped;
    ASSERT_TRUE(ReadSampleProject(folder, unmapped, error)) << error;
    EXPECT_EQ("JsBehaviour", unmapped.level0[0].componentClass);
    std::ofstream(folder + "/Scripts/ScriptClassMap.json") << "[1]";
    SampleProject broken;
    EXPECT_FALSE(ReadSampleProject(folder, broken, error));
    EXPECT_EQ("cannot read the script-class map " + folder + "/Scripts/ScriptClassMap.json", error);
}

TEST(SampleDataBuilderTest, SettingsLinesNeedAKey)
{
    std::map<std::string, std::string> settings;
    std::string error;
    ASSERT_TRUE(ParseProjectSettings("# comment\n a = b c \n\nx=\n", settings, error));
    EXPECT_EQ("b c", settings["a"]);
    EXPECT_EQ("", settings["x"]);
    EXPECT_FALSE(ParseProjectSettings("a = 1\n= 2\n", settings, error));
    EXPECT_EQ("ProjectSettings.txt:2: expected 'key = value'", error);
    EXPECT_FALSE(ParseProjectSettings("no equals sign\n", settings, error));
}

TEST(SampleDataBuilderTest, ASettingsKeyGivenTwiceIsRefusedNamingBothLines)
{
    struct Case
    {
        const char* text;
        const char* error; // empty: read
    };
    const Case cases[] = {
        {"qualityLevel = Simple\nshadows = HardOnly\n", ""},
        {"qualityLevel = Simple\n# again\nqualityLevel = Fantastic\n",
         "ProjectSettings.txt:3: 'qualityLevel' is given twice (first at ProjectSettings.txt:1)"},
        {"a = 1\nb = 2\n b =\n", "ProjectSettings.txt:3: 'b' is given twice (first at ProjectSettings.txt:2)"},
    };
    for (const Case& c : cases)
    {
        std::map<std::string, std::string> settings;
        std::string error;
        EXPECT_EQ(c.error[0] == '\0', ParseProjectSettings(c.text, settings, error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
    }
}

TEST(SampleDataBuilderTest, WritesTheDataFolderAsSerializedFiles)
{
    const TempFolder temp("dazaz-sample");
    const std::string folder = temp.path();
    SampleProject project;
    project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}, {"graphicsAPIs", "11, 8"}, {"productName", "Test"}};
    std::string error;
    ASSERT_TRUE(ParseSceneText("Root 0 0 0\n  Child 1 0 0\n", project.level0, error));
    ASSERT_TRUE(WriteSampleData(project, folder + "/Data", error)) << error;
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", "level0", "sharedassets0.assets",
                             "dazaz default resources"})
    {
        const std::vector<unsigned char> bytes = ReadBytes(folder + "/Data/" + name);
        // The big-endian header: metadata size, file size, format, data offset.
        ASSERT_GE(bytes.size(), 20u) << name;
        const unsigned fileSize = (bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7];
        EXPECT_EQ(bytes.size(), fileSize) << name;
        unlink((folder + "/Data/" + name).c_str());
    }
}

TEST(SampleDataBuilderTest, BadSettingsWriteNothingAndSayWhy)
{
    struct Case
    {
        std::map<std::string, std::string> settings;
        const char* error;
    };
    const Case cases[] = {
        {{{"scenes", "A"}, {"colour", "red"}}, "unknown setting 'colour'"},
        {{{"scenes", "A"}, {"graphicsAPIs", "11, x"}}, "bad value '11, x' for setting 'graphicsAPIs'"},
        {{{"scenes", "A"}, {"runInBackground", "maybe"}}, "bad value 'maybe' for setting 'runInBackground'"},
        {{{"scenes", "A"}, {"qualityLevel", "Ultra"}}, "bad value 'Ultra' for setting 'qualityLevel'"},
        {{{"scenes", "A"}, {"shadows", "Sometimes"}}, "bad value 'Sometimes' for setting 'shadows'"},
        // One name per log type, six of them.
        {{{"scenes", "A"}, {"stackTraceTypes", "None, None, None, None, None"}},
         "bad value 'None, None, None, None, None' for setting 'stackTraceTypes'"},
        {{{"scenes", "A"}, {"stackTraceTypes", "None, None, None, Some, None, None"}},
         "bad value 'None, None, None, Some, None, None' for setting 'stackTraceTypes'"},
        {{{"productName", "No scenes"}}, "the setting 'scenes' lists no scene"},
    };
    for (const Case& c : cases)
    {
        const TempFolder temp("dazaz-sample");
        const std::string folder = temp.path();
        SampleProject project;
        project.settings = c.settings;
        std::string error;
        ParseSceneText("Root 0 0 0\n", project.level0, error);
        EXPECT_FALSE(WriteSampleData(project, folder + "/Data", error));
        EXPECT_EQ(c.error, error);
        EXPECT_NE(0, access((folder + "/Data/globalgamemanagers").c_str(), F_OK));
    }
}

TEST(SampleDataBuilderTest, ReadsTheSampleProject)
{
    SampleProject project;
    std::string error;
    ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, project, error)) << error;
    EXPECT_FALSE(project.settings["scenes"].empty());
    EXPECT_GE(project.level0.size(), 3u);
    // The start-up scripts name the script host; they are no player setting.
    // The binding glue comes first, then the game's main script, then the
    // scripts of the game's parts, which hook into it.
    ASSERT_GE(project.startupScripts.size(), 2u);
    EXPECT_EQ("JsBindings", project.startupScripts[0]);
    EXPECT_EQ("main", project.startupScripts[1]);
    EXPECT_EQ(0u, project.settings.count("startupScripts"));
    // The controllers the scene's animators name, read once each.
    EXPECT_EQ(2u, project.animators.size());
    EXPECT_NE(std::string::npos, project.animators["Keeper"].find("state Walk walk"));
    EXPECT_NE(std::string::npos, project.animators["Boat"].find("height=Hull,"));
    EXPECT_FALSE(ReadSampleProject("/nonexistent-sample", project, error));
    EXPECT_EQ("cannot read /nonexistent-sample/ProjectSettings.txt", error);

    const TempFolder temp("dazaz-sample-animators");
    const std::string folder = temp.path();
    std::filesystem::create_directories(folder + "/Scenes");
    std::ofstream(folder + "/ProjectSettings.txt") << "productName = T\n";
    // A missing controller is named at its scene line, with what the folder holds.
    std::ofstream(folder + "/Scenes/level0.txt") << "# the keeper\nA 0 0 0 animator=Gone\n";
    SampleProject missing;
    EXPECT_FALSE(ReadSampleProject(folder, missing, error));
    EXPECT_EQ("level0.txt:2: A: animator=Gone: no animator controller Animators/Gone.txt (animators: none)", error);
    std::filesystem::create_directories(folder + "/Animators");
    std::ofstream(folder + "/Animators/Keeper.txt") << "state Walk walk\n";
    std::ofstream(folder + "/Scenes/level0.txt") << "A 0 0 0 animator=Keper\n";
    SampleProject misspelt;
    EXPECT_FALSE(ReadSampleProject(folder, misspelt, error));
    EXPECT_EQ("level0.txt:1: A: animator=Keper: no animator controller Animators/Keper.txt (animators: Keeper); did "
              "you mean 'Keeper'?",
              error);
}

// A project with start-up scripts gets a script host in its first scene and
// a "Scripts" folder: the project's script files, as sources or (precompiled)
// without them, plus the extra files. With precompiled scripts the scene's
// settings come precompiled among the extra files too: the folder holds no
// source, and without that form the build is refused.
TEST(SampleDataBuilderTest, ScriptsFolderHoldsSourcesOrPrecompiledScripts)
{
    const TempFolder temp("dazaz-sample-scripts");
    const std::string folder = temp.path();
    const std::string extra = folder + "/extra.jsc";
    std::ofstream(extra) << "encoded";
    const std::string settingsForm = folder + "/SceneSettings.jsc";
    std::ofstream(settingsForm) << "encoded";
    {
        SampleProject project;
        std::string error;
        ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, project, error)) << error;
        for (SampleSceneNode& node : project.level0)
            node.hasPathGrid = node.pathSeeker = node.hasPathAgent = false;
        SampleDataFiles files;
        files.precompiledScripts = true;
        files.extraScripts = {extra};
        EXPECT_FALSE(WriteSampleData(project, folder + "/Unsettled", error, files));
        EXPECT_EQ("the precompiled scripts lack the scene's settings: give --script <folder>/SceneSettings.jsc, made "
                  "by dazaz-jsprecompile from the Scripts/SceneSettings.js the data builder writes with the scripts "
                  "as sources",
                  error);
        EXPECT_FALSE(std::filesystem::exists(folder + "/Unsettled/Scripts/SceneSettings.js"));
    }
    for (bool precompiled : {false, true})
    {
        SampleProject project;
        std::string error;
        ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, project, error)) << error;
        // These tests link no pathfinding writer (tools/SamplePathData's
        // tests write the whole sample).
        for (SampleSceneNode& node : project.level0)
            node.hasPathGrid = node.pathSeeker = node.hasPathAgent = false;
        SampleDataFiles files;
        files.precompiledScripts = precompiled;
        files.extraScripts = {extra};
        if (precompiled)
            files.extraScripts.push_back(settingsForm);
        const std::string data = folder + (precompiled ? "/Precompiled" : "/Sources");
        // A source an earlier build of the folder wrote does not stay.
        std::filesystem::create_directories(data + "/Scripts");
        std::ofstream(data + "/Scripts/SceneSettings.js") << "var sceneSettings = {};\n";
        ASSERT_TRUE(WriteSampleData(project, data, error, files)) << error;
        EXPECT_EQ(!precompiled, std::filesystem::exists(data + "/Scripts/main.js"));
        EXPECT_TRUE(std::filesystem::exists(data + "/Scripts/ExcludedTypes.json"));
        EXPECT_TRUE(std::filesystem::exists(data + "/Scripts/extra.jsc"));
        EXPECT_EQ(!precompiled, std::filesystem::exists(data + "/Scripts/SceneSettings.js"));
        EXPECT_EQ(precompiled, std::filesystem::exists(data + "/Scripts/SceneSettings.jsc"));
        std::ifstream level0(data + "/level0", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(level0)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, bytes.find("JsEngineHost"));
    }
}

// The scene's settings are typed as written and keyed by their object, and
// the host runs their script right after the glue.
TEST(SampleDataBuilderTest, SceneSettingsBecomeTheHostsSettingsScript)
{
    std::vector<SampleSceneNode> nodes;
    std::string error;
    ASSERT_TRUE(
        ParseSceneText("Harbour 0 0 0\n  Door 0 0 0\nLamp 0 0 0 BlinkingLamp set.period=0.5 set.on=false "
                       "set.tint=1,0.5,0 set.door=@Door set.label=\"Lamp \\one\" set.count=-2e3 set.mode=fast\n",
                       nodes, error))
        << error;
    EXPECT_EQ("// Written by the data builder from the scene's \"set.<name>=<value>\" attributes: each\n"
              "// script object's settings by its object's name, read through setting(). Do not edit.\n"
              "var sceneSettings = {\"Lamp\":{"
              "\"period\":{\"type\":\"number\",\"value\":0.5,\"text\":\"0.5\",\"at\":\"level0.txt:3\"},"
              "\"on\":{\"type\":\"boolean\",\"value\":false,\"text\":\"false\",\"at\":\"level0.txt:3\"},"
              "\"tint\":{\"type\":\"vector\",\"value\":[1.0,0.5,0.0],\"text\":\"1,0.5,0\",\"at\":\"level0.txt:3\"},"
              "\"door\":{\"type\":\"object\",\"value\":\"/Harbour/Door\",\"text\":\"@Door\",\"at\":\"level0.txt:3\"},"
              "\"label\":{\"type\":\"string\",\"value\":\"Lamp \\\\one\",\"text\":\"Lamp \\\\one\",\"at\":"
              "\"level0.txt:3\"},"
              "\"count\":{\"type\":\"number\",\"value\":-2000.0,\"text\":\"-2e3\",\"at\":\"level0.txt:3\"},"
              "\"mode\":{\"type\":\"string\",\"value\":\"fast\",\"text\":\"fast\",\"at\":\"level0.txt:3\"}}};\n",
              SampleSceneSettingsScript(nodes));

    // A setting whose name ends as a component field's does is a setting.
    nodes.clear();
    ASSERT_TRUE(ParseSceneText("Lamp 0 0 0 BlinkingLamp set.spawnRect=wide set.iconSpriteName=Lamp\n", nodes, error))
        << error;
    ASSERT_EQ(1u, nodes.size());
    EXPECT_TRUE(nodes[0].rects.empty());
    EXPECT_TRUE(nodes[0].spriteNames.empty());
    ASSERT_EQ(2u, nodes[0].settings.size());
    EXPECT_EQ("spawnRect", nodes[0].settings[0].name);
    EXPECT_EQ("iconSpriteName", nodes[0].settings[1].name);

    SampleProject project;
    project.startupScripts = {"JsBindings", "main", "ui"};
    EXPECT_EQ((std::vector<std::string>{"JsBindings", "SceneSettings", "main", "ui"}), SampleHostScripts(project));
    project.startupScripts = {"main"};
    EXPECT_EQ((std::vector<std::string>{"SceneSettings", "main"}), SampleHostScripts(project));
    project.startupScripts.clear();
    EXPECT_TRUE(SampleHostScripts(project).empty());
}

// A component placed by its class alone: written with its script asset and
// no script host; a class the game's assembly lacks names itself.
TEST(SampleDataBuilderTest, ComponentsPlacedByClassAreWrittenOrNamed)
{
    struct Case
    {
        const char* component;
        const char* error; // null: written
    };
    const Case cases[] = {
        {"GameBootstrap", nullptr},
        {"NoSuchComponent", "level0.txt:1: Boot: the component class 'NoSuchComponent' is not in the game's assembly"},
    };
    for (const Case& c : cases)
    {
        const TempFolder temp("dazaz-sample-component");
        SampleProject project;
        project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}};
        std::string error;
        ASSERT_TRUE(ParseSceneText(std::string("Boot 0 0 0 component=") + c.component + "\n", project.level0, error))
            << error;
        const std::string data = temp.path() + "/Data";
        const bool written = WriteSampleData(project, data, error);
        if (c.error != nullptr)
        {
            EXPECT_FALSE(written) << c.component;
            EXPECT_EQ(c.error, error);
            continue;
        }
        ASSERT_TRUE(written) << error;
        std::ifstream level0(data + "/level0", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(level0)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, bytes.find(c.component));
        EXPECT_EQ(std::string::npos, bytes.find("JsEngineHost"));
    }
}

// A skeleton placed by name is written with its assets and component, or the
// node and the fault are named: a skeleton the builder has none of, or a
// project without the skeleton shader.
TEST(SampleDataBuilderTest, SkeletonsPlacedByNameAreWrittenOrNamed)
{
    std::ifstream source(std::string(DAZAZ_SAMPLE_FOLDER) + "/Shaders/Skeleton.shader");
    const std::string shader((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(shader.empty());
    struct Case
    {
        const char* skeleton;
        bool withShader;
        const char* error; // null: written
    };
    const Case cases[] = {
        {"Keeper", true, nullptr},
        {"Gull", true, "level0.txt:1: Body: no skeleton named 'Gull' (valid: Keeper)"},
        {"Keper", true, "level0.txt:1: Body: no skeleton named 'Keper' (valid: Keeper); did you mean 'Keeper'?"},
        {"Keeper", false, "level0.txt:1: Body: the skeleton's shader 'Harbour/Skeleton' is not in Shaders/"},
    };
    for (const Case& c : cases)
    {
        const TempFolder temp("dazaz-sample-skeleton");
        SampleProject project;
        project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}};
        if (c.withShader)
            project.shaders.push_back({"Shaders/Skeleton.shader", shader});
        std::string error;
        ASSERT_TRUE(ParseSceneText(std::string("Body 0 0 0 skeleton=") + c.skeleton + " skin=fisher animation=walk\n",
                                   project.level0, error))
            << error;
        EXPECT_EQ("fisher", project.level0[0].skin);
        EXPECT_EQ("walk", project.level0[0].animation);
        const std::string data = temp.path() + "/Data";
        const bool written = WriteSampleData(project, data, error);
        if (c.error != nullptr)
        {
            EXPECT_FALSE(written) << c.skeleton;
            EXPECT_EQ(c.error, error);
            continue;
        }
        ASSERT_TRUE(written) << error;
        std::ifstream level0(data + "/level0", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(level0)), std::istreambuf_iterator<char>());
        for (const char* stored : {"Keeper_SkeletonData", "Keeper.atlas", "fisher-torso", "KeeperAtlas_Material"})
            EXPECT_NE(std::string::npos, bytes.find(stored)) << stored;
    }
}

// An animator's controller comes from the project's text of its name: the
// controller and its clips are written with the scene; a missing text or a
// line the builder cannot read is named, file and line, and nothing is
// written.
TEST(SampleDataBuilderTest, AnimatorsPlacedByNameAreWrittenOrNamed)
{
    struct Case
    {
        const char* text;  // null: the project has no such text
        const char* error; // null: written
    };
    const Case cases[] = {
        {"# a swing\nparameter Push 0\nclip sway 1 loop height=Seat,0.5,0.25\nclip still 1\nstate Sway sway\n"
         "state Rest still\ntransition Sway Rest 0.2 Push < 0.5\n",
         nullptr},
        {nullptr, "level0.txt:1: Rig: no Animators/Swing.txt"},
        {"clip sway 1 loop\nstate Sway\n",
         "level0.txt:1: Rig: Animators/Swing.txt: line 2: cannot read \"state Sway\""},
        {"clip sway -1\nstate Sway sway\n",
         "level0.txt:1: Rig: Animators/Swing.txt: line 1: cannot read \"clip sway -1\""},
        {"clip sway 1 loop\n", "level0.txt:1: Rig: Animators/Swing.txt: no state"},
    };
    for (const Case& c : cases)
    {
        const TempFolder temp("dazaz-sample-animator");
        SampleProject project;
        project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}};
        if (c.text != nullptr)
            project.animators["Swing"] = c.text;
        std::string error;
        ASSERT_TRUE(ParseSceneText("Rig 0 0 0 animator=Swing\n  Seat 0 0.5 0\n", project.level0, error)) << error;
        const std::string data = temp.path() + "/Data";
        const bool written = WriteSampleData(project, data, error);
        if (c.error != nullptr)
        {
            EXPECT_FALSE(written) << (c.text ? c.text : "no text");
            EXPECT_EQ(c.error, error);
            continue;
        }
        ASSERT_TRUE(written) << error;
        std::ifstream level0(data + "/level0", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(level0)), std::istreambuf_iterator<char>());
        for (const char* stored : {"Swing", "sway", "still", "Push"})
            EXPECT_NE(std::string::npos, bytes.find(stored)) << stored;
    }
}

// A component's interface fields come from its node: the atlas the builder
// draws (its material written with the scene) and rectangles by field name;
// a field the component class lacks, or an atlas without its shader, is
// named and nothing is written.
TEST(SampleDataBuilderTest, InterfaceFieldsAreWrittenOrNamed)
{
    SampleProject sample;
    std::string error;
    ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, sample, error)) << error;
    struct Case
    {
        const char* line;
        bool withShaders;
        const char* error; // null: written
    };
    const Case cases[] = {
        {"Boot 0 0 0 component=HarbourScreen atlas=Harbour buttonRect=0,-500,300,90\n", true, nullptr},
        {"Boot 0 0 0 component=HarbourScreen atlas=Harbour\n", false,
         "level0.txt:1: Boot: the interface atlas needs the shader 'Toolkit/Unlit Tinted' in Shaders/"},
        {"Boot 0 0 0 component=HarbourScreen doorRect=1,2,3,4\n", true,
         "level0.txt:1: Boot: the component class 'HarbourScreen' has no field 'doorRect'"},
        {"Boot 0 0 0 component=GameBootstrap atlas=Harbour\n", true,
         "level0.txt:1: Boot: the component class 'GameBootstrap' has no field 'atlasMaterial'"},
        {"Boot 0 0 0 component=HarbourScreen on=labelRect\n", true,
         "level0.txt:1: Boot: the component class 'HarbourScreen' has no boolean field 'labelRect'"},
        {"Boot 0 0 0 component=HarbourScreen on=lampLit\n", true,
         "level0.txt:1: Boot: the component class 'HarbourScreen' has no boolean field 'lampLit'"},
        {"Boot 0 0 0 component=HarbourScreen atlas=Harbour buttonSpriteName=Lantern\n", true, nullptr},
        {"Boot 0 0 0 component=HarbourScreen labelSpriteName=Lantern\n", true,
         "level0.txt:1: Boot: the component class 'HarbourScreen' has no text field 'labelSpriteName'"},
    };
    for (const Case& c : cases)
    {
        const TempFolder temp("dazaz-sample-interface");
        error.clear();
        SampleProject project;
        project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}};
        if (c.withShaders)
            project.shaders = sample.shaders;
        ASSERT_TRUE(ParseSceneText(c.line, project.level0, error)) << error;
        const std::string data = temp.path() + "/Data";
        const bool written = WriteSampleData(project, data, error);
        if (c.error != nullptr)
        {
            EXPECT_FALSE(written) << c.line;
            EXPECT_EQ(c.error, error);
            EXPECT_NE(0, access((data + "/level0").c_str(), F_OK)) << c.line;
            continue;
        }
        ASSERT_TRUE(written) << error;
        std::ifstream level0(data + "/level0", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(level0)), std::istreambuf_iterator<char>());
        for (const char* name : {"HarbourScreen", "HarbourAtlas", "Toolkit/Unlit Tinted"})
            EXPECT_NE(std::string::npos, bytes.find(name)) << name;
    }
}

// The start-up list and the scene's script classes are checked against the
// scripts folder before anything is written: a missing or misspelt name is
// named at the line of its reference with the closest valid name, and a
// script that nothing starts or requires is warned about.
TEST(SampleDataBuilderTest, ScriptReferencesAreCheckedAgainstTheScriptsFolder)
{
    const TempFolder temp("dazaz-sample-script-checks");
    const std::string folder = temp.path();
    const std::string scripts = folder + "/Scripts";
    std::filesystem::create_directories(folder + "/Scenes");
    std::filesystem::create_directories(scripts);
    std::ofstream(scripts + "/ScriptClassMap.json") << "{}";
    std::ofstream(scripts + "/main.js") << "// LighthouseLamp turns the beacon (a comment names no class).\n"
                                           "function FallingCrate() {}\n"
                                           "scriptClasses.FallingCrate = FallingCrate;\n";
    std::ofstream(scripts + "/tide.js") << "var tide = 1;\nfunction TideGauge() {}\n";
    const std::string glue = folder + "/JsBindings.js";
    std::ofstream(glue) << "var glue;";
    struct Case
    {
        const char* startupScripts;
        const char* scene;
        const char* mainExtra; // appended to main.js
        std::string error;     // empty: passes
        std::vector<std::string> warnings;
    };
    const std::string tideWarning =
        "Scripts/tide.js is named by no startupScripts list (ProjectSettings.txt:3) and required by no script: it "
        "does not run";
    const Case cases[] = {
        {"JsBindings, main", "Quay 0 0 0\nCrate 0 1 0 FallingCrate\n", "", "", {tideWarning}},
        // A script another one requires runs: no warning.
        {"JsBindings, main", "Crate 0 1 0 FallingCrate\n", "require('tide');\n", "", {}},
        {"JsBindings, main, tide", "Quay 0 0 0\n", "", "", {}},
        {"JsBindings, mian",
         "Quay 0 0 0\n",
         "",
         "ProjectSettings.txt:3: startupScripts: no script 'mian' in " + scripts +
             " (scripts: JsBindings, main, tide); did you mean 'main'?",
         {}},
        {"JsBindings, main",
         "Quay 0 0 0\n\nCrate 0 1 0 FallingCrat\n",
         "",
         "level0.txt:3: Crate: the script class 'FallingCrat' is named in no script of " + scripts +
             "; did you mean 'FallingCrate'?",
         {}},
        // Named only in a comment: no script defines it.
        {"JsBindings, main",
         "Lamp 0 1 0 LighthouseLamp\n",
         "",
         "level0.txt:1: Lamp: the script class 'LighthouseLamp' is named in no script of " + scripts,
         {}},
        // Defined only in a script that does not run: the object would stay
        // unbound.
        {"JsBindings, main",
         "Quay 0 0 0\nBuoy 0 0 0 TideGauge\n",
         "",
         "level0.txt:2: Buoy: the script class 'TideGauge' is named only in Scripts/tide.js, which does not run: add "
         "it to startupScripts (ProjectSettings.txt:3)",
         {}},
        {"JsBindings, main, tide", "Buoy 0 0 0 TideGauge\n", "", "", {}},
        {"JsBindings, main", "Buoy 0 0 0 TideGauge\n", "require('tide');\n", "", {}},
        // Functions nothing calls: an update of its own, and a collision
        // message its object's plain forwarding component does not take;
        // lifecycle functions and the class's own helpers are fine.
        {"JsBindings, main, tide",
         "Crate 0 1 0 FallingCrate\nCrate2 0 2 0 FallingCrate\n",
         "FallingCrate.prototype.Update = function () {};\n"
         "FallingCrate.prototype.OnCollisionEnter = function (c) {};\n"
         "FallingCrate.prototype.Awake = function () {};\n"
         "FallingCrate.prototype.tick = function () {};\n",
         "",
         {"level0.txt:1: Crate: FallingCrate defines OnCollisionEnter, but its object has no forwarding component "
          "that calls OnCollisionEnter; a forwarding component of the Physics group calls it "
          "(Scripts/ScriptClassMap.json names one for the class)",
          "level0.txt:1: Crate: FallingCrate defines Update, but its object has no forwarding component that calls "
          "Update; per-frame work goes through jsOnFrame, jsOnLateFrame and jsOnFixedStep (docs/ScriptReference.md, "
          "\"Writing a script component\")"}},
    };
    for (const Case& c : cases)
    {
        std::ofstream(folder + "/ProjectSettings.txt")
            << "productName = T\n# The scripts.\nstartupScripts = " << c.startupScripts << "\n";
        std::ofstream(folder + "/Scenes/level0.txt") << c.scene;
        std::ofstream(scripts + "/main.js", std::ios::app) << c.mainExtra;
        SampleProject project;
        std::string error;
        ASSERT_TRUE(ReadSampleProject(folder, project, error)) << error;
        std::vector<std::string> warnings;
        EXPECT_EQ(c.error.empty(), CheckSampleScripts(project, {glue}, warnings, error)) << c.scene;
        EXPECT_EQ(c.error, error) << c.scene;
        if (c.error.empty())
        {
            EXPECT_EQ(c.warnings, warnings) << c.startupScripts;
        }
        std::ofstream(scripts + "/main.js") << "// LighthouseLamp turns the beacon (a comment names no class).\n"
                                               "function FallingCrate() {}\n"
                                               "scriptClasses.FallingCrate = FallingCrate;\n";
    }
    // The sample project passes as it stands, with nothing to warn about.
    SampleProject sample;
    std::string error;
    ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, sample, error)) << error;
    std::vector<std::string> warnings;
    EXPECT_TRUE(CheckSampleScripts(sample, {glue}, warnings, error)) << error;
    EXPECT_TRUE(warnings.empty()) << warnings[0];
}

// A message about a scene node starts with its line, or with its name alone
// for a node made by code.
TEST(SampleDataBuilderTest, NodeMessagesStartWithTheLineOrTheNameAlone)
{
    SampleSceneNode node;
    node.name = "Crate";
    EXPECT_EQ("Crate: ", SampleNodeWhere(node));
    node.line = 12;
    EXPECT_EQ("level0.txt:12: Crate: ", SampleNodeWhere(node));
}

// The builder's word on functions nothing calls follows the script
// runtime's own groups of forwarded messages.
TEST(SampleDataBuilderTest, ForwardedMessageGroupsAreTheScriptRuntimes)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> runtime;
    for (int group = 0; group < JsForwardedMessages::kGroupCount; ++group)
    {
        runtime.emplace_back(JsForwardedMessages::kGroupTags[group], std::vector<std::string>());
        for (const JsForwardedMessages::Message& message : JsForwardedMessages::kMessages)
            if (message.group == (1u << group))
                runtime.back().second.push_back(message.name);
    }
    EXPECT_EQ(runtime, SampleForwardedMessageGroups());
}

// A scene reference the builder cannot resolve is named at its own line,
// once, with the valid choices: a component class the assemblies lack, a
// material no file gives, and a texture a material file names (at the
// material file's line, the scene line that uses it after).
TEST(SampleDataBuilderTest, UnresolvedSceneReferencesNameTheirLineAndTheChoices)
{
    const TempFolder temp("dazaz-sample-references");
    const std::string folder = temp.path();
    SampleMaterial crate;
    crate.name = "Crate";
    std::string error;
    ASSERT_TRUE(ParseMaterialText("shader = Harbour/Lit\n_Color = 1 1 1 1\n_MainTex = Plank.png\n",
                                  "Materials/Crate.txt", crate, error))
        << error;
    struct Case
    {
        const char* scene;
        std::string error;
    };
    const Case cases[] = {
        {"Quay 0 0 0\nSettings 0 0 0 component=HarbourSetings\n",
         "level0.txt:2: Settings: the component class 'HarbourSetings' is not in the game's assembly; did you mean "
         "'HarbourSettings'?"},
        {"Box 0 0 0 mesh=Cube material=Crat\n",
         "level0.txt:1: Box: no material 'Materials/Crat.txt' (materials: Crate); did you mean 'Crate'?"},
        {"Quay 0 0 0\n\nBox 0 0 0 mesh=Cube material=Crate\n",
         "Materials/Crate.txt:3: cannot read " + folder + "/Textures/Plank.png (the material of level0.txt:3: Box)"},
    };
    // A failed build leaves an earlier build's folder as it was, though its
    // settings differ.
    const std::string data = folder + "/Data";
    {
        SampleProject earlier;
        earlier.settings = {{"scenes", "Assets/Scenes/A.dazaz"}, {"productName", "Earlier"}};
        earlier.folder = folder;
        ASSERT_TRUE(ParseSceneText("Quay 0 0 0\n", earlier.level0, error)) << error;
        ASSERT_TRUE(WriteSampleData(earlier, data, error)) << error;
    }
    const auto contents = [&]
    {
        std::map<std::string, std::vector<unsigned char>> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
            if (entry.is_regular_file())
                files[entry.path().string()] = ReadBytes(entry.path().string());
        return files;
    };
    const std::map<std::string, std::vector<unsigned char>> built = contents();
    ASSERT_EQ(1u, built.count(data + "/globalgamemanagers"));
    for (const Case& c : cases)
    {
        SampleProject project;
        project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}, {"productName", "Later"}};
        project.folder = folder;
        project.materials = {crate};
        error.clear();
        ASSERT_TRUE(ParseSceneText(c.scene, project.level0, error)) << error;
        EXPECT_FALSE(WriteSampleData(project, data, error)) << c.scene;
        EXPECT_EQ(c.error, error);
        EXPECT_TRUE(built == contents()) << c.scene;
        EXPECT_FALSE(std::filesystem::exists(data + ".building")) << c.scene;
        std::filesystem::remove_all(data + "-fresh");
        EXPECT_FALSE(WriteSampleData(project, data + "-fresh", error)) << c.scene;
        EXPECT_FALSE(std::filesystem::exists(data + "-fresh")) << c.scene;
    }
    std::filesystem::remove_all(data);
    // A script class whose component class (from the script-class map) the
    // assemblies lack, or one that binds no script object.
    const struct
    {
        const char* componentClass;
        std::string error;
    } mapped[] = {
        {"JsBehaviourVisibilty",
         "level0.txt:2: Lamp: the component class 'JsBehaviourVisibilty' that Scripts/ScriptClassMap.json gives the "
         "script class 'Beacon' is not in the game's assembly; did you mean 'JsBehaviourVisibility'?"},
        {"GameBootstrap", "level0.txt:2: Lamp: the component class 'GameBootstrap' that Scripts/ScriptClassMap.json "
                          "gives the script class 'Beacon' binds no script object (no field 'scriptClassName')"},
    };
    for (const auto& c : mapped)
    {
        SampleProject project;
        project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}};
        project.folder = folder;
        project.startupScripts = {"main"};
        error.clear();
        ASSERT_TRUE(ParseSceneText("Quay 0 0 0\nLamp 0 0 0 Beacon\n", project.level0, error)) << error;
        project.level0[1].componentClass = c.componentClass;
        EXPECT_FALSE(WriteSampleData(project, data, error)) << c.componentClass;
        EXPECT_EQ(c.error, error);
        std::filesystem::remove_all(data);
    }
}

// "scriptStatistics" turns the script host's statistics overlay on in the
// stored host: the scene the player loads has its host with the flag as the
// setting gives it; a value that is no truth value is named at its line.
TEST(SampleDataBuilderTest, TheScriptStatisticsSettingReachesTheHost)
{
    const TempFolder temp("dazaz-sample-statistics");
    const std::string folder = temp.path();
    std::filesystem::create_directories(folder + "/Scenes");
    std::filesystem::create_directories(folder + "/Scripts");
    std::ofstream(folder + "/Scenes/level0.txt") << "A 0 0 0\n";
    std::ofstream(folder + "/Scripts/main.js") << "var a;";
    std::ofstream(folder + "/ProjectSettings.txt") << "scenes = A\nstartupScripts = main\nscriptStatistics = often\n";
    SampleProject project;
    std::string error;
    EXPECT_FALSE(ReadSampleProject(folder, project, error));
    EXPECT_EQ("ProjectSettings.txt:3: bad value 'often' for setting 'scriptStatistics'", error);
    SampleProject sample;
    ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, sample, error)) << error;
    EXPECT_FALSE(sample.scriptStatistics);

    ASSERT_TRUE(ScriptWorld::StartRuntime("sampledatabuilder_tests"));
    for (const char* setting : {"true", "false", ""})
    {
        SCOPED_TRACE(setting);
        std::ofstream(folder + "/ProjectSettings.txt")
            << "scenes = A\nstartupScripts = main\n"
            << (*setting != '\0' ? std::string("scriptStatistics = ") + setting + "\n" : std::string());
        SampleProject shown;
        error.clear();
        ASSERT_TRUE(ReadSampleProject(folder, shown, error)) << error;
        EXPECT_EQ(0u, shown.settings.count("scriptStatistics"));
        const std::string data = folder + "/Data-" + setting;
        ASSERT_TRUE(WriteSampleData(shown, data, error)) << error;

        // The scene read and woken as the player's loader does; the host
        // does not start the script engine here.
        ScriptWorld world;
        world.Start();
        CreatePathNamePersistentManager();
        JsEngineHost::SetStartFailed(true);
        std::set<InstanceID> before;
        const InstanceIDMap& objects = *GetInstanceIDMap();
        for (auto it = objects.begin(); it != objects.end(); ++it)
            before.insert(it->key);
        EXPECT_EQ(0, GetPersistentManager().LoadFileCompletely(core::string((data + "/level0").c_str())));
        std::vector<InstanceID> loaded;
        std::vector<JsEngineHost*> hosts;
        for (auto it = objects.begin(); it != objects.end(); ++it)
        {
            if (before.count(it->key) != 0)
                continue;
            loaded.push_back(it->key);
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(it->value))
                if (auto* host = ro2ded::As<JsEngineHost>(static_cast<System::Object*>(behaviour->GetInstance())))
                    hosts.push_back(host);
        }
        ASSERT_EQ(1u, hosts.size());
        EXPECT_EQ(std::string(setting) == "true", hosts[0]->showStatistics);
        JsEngineHost::SetStartFailed(false);
        for (InstanceID id : loaded)
            if (auto* go = dynamic_cast<GameObject*>(GetInstanceIDMap()->FindObject(id)))
                DestroyGameObjectHierarchy(*go);
        for (InstanceID id : loaded)
            if (Object* object = GetInstanceIDMap()->FindObject(id))
                Object::Delete(object);
        CleanupPersistentManager();
        world.Stop();
    }
}
