/*
 * Checks how GLSL ES text becomes a GL program, from patching the text and splitting it into
 * stages, through linking, attribute locations and reflection, to sharing programs and uploading
 * uniforms. The first three tests call free functions on plain strings, while the others run on a
 * device fixture and build programs either directly with Make or through the device, which shares
 * them by text. Some tests replace entries of wrapper->gl to watch or alter GL calls, and realGL
 * holds the driver's own entries for checking and restoring. The graphics caps are shared state,
 * so the test that changes them puts a saved copy back at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLCallCounter.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/support/LogCapture.h"

namespace glsl_gpu_program_gles_tests
{
namespace
{
std::string S(const core::string& s)
{
    // Copying by size rather than up to the first NUL means a stray NUL inside a patched text
    // would show up as a difference.
    return std::string(s.c_str(), s.size());
}

// The rows cover three placements: the precision line goes below the leading #version and
// #extension lines, a text with its own precision statement comes back unchanged, and the define
// goes directly under #version, ahead of the precision line.
TEST(GlslSourcePatching, FragmentPrecisionAndAdrenoDefine)
{
    GLESCaps caps{};
    caps.hasHighpFragment = 1;
    struct Case
    {
        const char* text;
        bool adreno;
        const char* expected;
    } cases[] = {
        {"#version 300 es\n#extension GL_EXT_foo : enable\nvoid main(){}", false,
         "#version 300 es\n#extension GL_EXT_foo : enable\nprecision highp float;\nvoid main(){}"},
        {"void f(){}\nprecision mediump float;\n", false, "void f(){}\nprecision mediump float;\n"},
        {"#version 300 es\nvoid main(){}", true,
         "#version 300 es\n#define DAZAZ_ADRENO_ES3 1\nprecision highp float;\nvoid main(){}"},
    };
    for (const Case& c : cases)
    {
        // Only this flag varies between rows; highp support stays on, so each inserted precision
        // line says highp.
        caps.isAdrenoGpu = c.adreno;
        EXPECT_EQ(S(PatchFragmentShaderGLES(core::string(c.text), kGLLevelES30, caps, false)), c.expected) << c.text;
    }
    // With highp off the default falls to mediump, and a text with no #version line gets it at the
    // very start.
    caps.isAdrenoGpu = 0;
    caps.hasHighpFragment = 0;
    EXPECT_EQ(S(PatchFragmentShaderGLES(core::string("x"), kGLLevelES30, caps, false)), "precision mediump float;\nx");
}

// Each replacement is as long as the name it replaces: textureCubeLodEXT has 17 characters and
// becomes the 14 of textureCubeLod plus three spaces, while the Grad name only swaps EXT for ARB.
TEST(GlslSourcePatching, TextureLodWorkaroundKeepsLength)
{
    GLESCaps caps{};
    caps.hasHighpFragment = 1;
    caps.hasBuggyTextureLodPowerVR = 1;
    // The text brings its own precision statement, so no line is inserted and the renames are the
    // only possible difference.
    const core::string text("precision highp float;\na = textureCubeLodEXT(s, v, 0.0); b = textureCubeGradEXT(s, v, "
                            "x, y);");
    // The caps flag alone changes nothing; the last argument must be true as well, as the next
    // call shows.
    EXPECT_EQ(S(PatchFragmentShaderGLES(text, kGLLevelES30, caps, false)), S(text));
    EXPECT_EQ(S(PatchFragmentShaderGLES(text, kGLLevelES30, caps, true)),
              "precision highp float;\na = textureCubeLod   (s, v, 0.0); b = textureCubeGradARB(s, v, x, y);");
}

TEST(GlslSourcePatching, StagesShareTheCommonText)
{
    // One slot per stage, indexed by the kStage constants; a slot left empty means the text has no
    // such stage.
    core::string texts[GlslGpuProgramGLES::kStageSlots];
    SplitShaderStagesGLES(core::string("common;\n#ifdef VERTEX\nvs;\n#endif\n#ifdef FRAGMENT\nfs;\n#endif\n"
                                       "#ifdef GEOMETRY\n\n#endif\n"),
                          texts);
    // The blank line is the line feed that ended the #ifdef line: it stays with the body, whereas
    // the one before #endif is dropped.
    EXPECT_EQ(S(texts[GlslGpuProgramGLES::kStageVertex]), "common;\n\nvs;");
    EXPECT_EQ(S(texts[GlslGpuProgramGLES::kStageFragment]), "common;\n\nfs;");
    // A body of two characters or fewer is no stage.
    EXPECT_TRUE(texts[GlslGpuProgramGLES::kStageGeometry].empty());
}

// Reads two vertex attributes and one uniform, so tests can expect exact channel masks, locations
// and parameter counts.
const char* kColorProgram = "#version 300 es\n"
                            "#ifdef VERTEX\n"
                            "in highp vec4 _glesVertex;\nin lowp vec4 _glesColor;\nout lowp vec4 c;\n"
                            "void main() { gl_Position = _glesVertex; c = _glesColor; }\n"
                            "#endif\n"
                            "#ifdef FRAGMENT\n"
                            "in lowp vec4 c;\nout lowp vec4 o;\nuniform vec4 _Color;\n"
                            "void main() { o = c * _Color; }\n"
                            "#endif\n";

// Programs built here are owned by the test body, so they are destroyed before the fixture's
// TearDown runs, while the device still exists.
class GlslProgramGLES : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // Property names resolve to indices through this table, so it is set up before the device
        // and before a test calls Id.
        FastPropertyName::InitializeNameTable();
        GLESDeviceTest::SetUp();
    }
    // Constructs the program directly instead of asking the device, so two calls with one text
    // give two separate objects. The record may be left out by tests that don't look at what
    // linking writes to it.
    std::unique_ptr<GlslGpuProgramGLES> Make(const char* text, SubProgram* record = nullptr)
    {
        return std::make_unique<GlslGpuProgramGLES>(*device, 4, core::string(text), record);
    }
    // Reflected parameters hold their names as indices, so expectations compare indices, not
    // strings.
    static SInt32 Id(const char* name) { return FastPropertyName(name).index; }
};

TEST_F(GlslProgramGLES, LinksAndBindsAttributesInChannelOrder)
{
    SubProgram record;
    std::unique_ptr<GlslGpuProgramGLES> program = Make(kColorProgram, &record);
    ASSERT_TRUE(program->IsSupported());
    EXPECT_EQ(program->m_ImplementationKind, 6);
    // Bits 0 and 2 are set, for position and colour. Locations are packed in channel order rather
    // than equal to the bit number, so colour, the second bit set, is at location 1 and not 2.
    EXPECT_EQ(record.channelMask, 0b101u);
    // Asks the driver itself, so the check covers the location the linked program really uses.
    EXPECT_EQ(realGL.glGetAttribLocation(program->GetGLProgram(), "_glesVertex"), 0);
    EXPECT_EQ(realGL.glGetAttribLocation(program->GetGLProgram(), "_glesColor"), 1);
    EXPECT_TRUE(program->HasStage(GlslGpuProgramGLES::kStageVertex));
    EXPECT_TRUE(program->HasStage(GlslGpuProgramGLES::kStageFragment));
    EXPECT_FALSE(program->HasStage(GlslGpuProgramGLES::kStageGeometry));
    // Stops the test on a wrong count, as the next lines index the first element.
    ASSERT_EQ(program->GetParams().GetValueParams().size(), 1u);
    EXPECT_EQ(program->GetParams().GetValueParams()[0].name, Id("_Color"));
    EXPECT_EQ(program->GetParams().GetValueParams()[0].columns, 4);
}

// Two names of one channel in the text (here the second in a comment) take
// one location: the next channel's location stays the one the vertex input
// binds it to.
TEST_F(GlslProgramGLES, OneChannelTakesOneLocation)
{
    const char* text = "#version 300 es\n"
                       "#ifdef VERTEX\n"
                       "// was in_POSITION0\n"
                       "in highp vec4 _glesVertex;\nin lowp vec4 _glesColor;\nout lowp vec4 c;\n"
                       "void main() { gl_Position = _glesVertex; c = _glesColor; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "in lowp vec4 c;\nout lowp vec4 o;\n"
                       "void main() { o = c; }\n"
                       "#endif\n";
    SubProgram record;
    std::unique_ptr<GlslGpuProgramGLES> program = Make(text, &record);
    ASSERT_TRUE(program->IsSupported());
    EXPECT_EQ(record.channelMask, 0b101u);
    EXPECT_EQ(realGL.glGetAttribLocation(program->GetGLProgram(), "_glesVertex"), 0);
    // If the name in the comment took a location of its own, colour would move to 2, while mask
    // 0b101 has only two bits set and leads the vertex input to bind colour at 1.
    EXPECT_EQ(realGL.glGetAttribLocation(program->GetGLProgram(), "_glesColor"), 1);
}

TEST_F(GlslProgramGLES, FailuresLeaveTheProgramUnsupported)
{
    // Must exist before the program is made, because the failure is logged during construction.
    LogCapture log;
    SubProgram record;
    record.shaderName = "Broken";
    std::unique_ptr<GlslGpuProgramGLES> broken =
        Make("#version 300 es\n#ifdef VERTEX\nvoid main() { nonsense; }\n#endif\n#ifdef FRAGMENT\nvoid main() "
             "{}\n#endif\n",
             &record);
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_NE(log.ConsoleText().find("Note: Creation of internal variant of shader 'Broken' failed."),
              std::string::npos);
    // An empty text has no stages to link and ends up unsupported as well, here without a record.
    EXPECT_FALSE(Make("")->IsSupported());
}

// The stages of a pass carry one text: a text asked for again gets the
// program made for it, described to its record the same way, and the GL
// program lives until its last user releases it. A failing text is made
// (and reported) for each user.
TEST_F(GlslProgramGLES, ATextAskedForAgainSharesItsProgram)
{
    // Tells whether a GL name still belongs to a linked program. For a deleted name glGetProgramiv
    // raises an error and writes nothing, so status stays 0 and both conditions fail.
    auto linked = [&](UInt32 name)
    {
        // Clears errors left by earlier calls; otherwise the check below could blame this query
        // for them.
        while (realGL.glGetError() != GL_NO_ERROR)
        {
        }
        GLint status = 0;
        realGL.glGetProgramiv(name, GL_LINK_STATUS, &status);
        return realGL.glGetError() == GL_NO_ERROR && status == GL_TRUE;
    };
    SubProgram vertex, fragment, variant;
    GpuProgram* a = device->CreateGpuProgram(4, core::string(kColorProgram), &vertex);
    GpuProgram* b = device->CreateGpuProgram(4, core::string(kColorProgram), &fragment);
    // The added comment changes nothing in the compiled result, yet it gives a separate program:
    // sharing goes by the exact text.
    GpuProgram* c = device->CreateGpuProgram(4, core::string(kColorProgram) + "// another variant\n", &variant);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The second request reuses the program, but its own record must still be filled in, or the
    // fragment stage would lack its channels and parameters.
    EXPECT_EQ(fragment.channelMask, vertex.channelMask);
    EXPECT_EQ(fragment.reflectedParameters, vertex.reflectedParameters);
    // The three-iterator std::equal reads as many elements from the second list as the first one
    // has, so the sizes must match before it runs.
    ASSERT_EQ(fragment.usedPropertyIDs.size(), vertex.usedPropertyIDs.size());
    EXPECT_TRUE(
        std::equal(vertex.usedPropertyIDs.begin(), vertex.usedPropertyIDs.end(), fragment.usedPropertyIDs.begin()));
    // Keeps the comparison above from passing on two empty lists.
    EXPECT_FALSE(vertex.usedPropertyIDs.empty());
    // Three requests, two distinct texts: a and b count once, c once.
    EXPECT_EQ(device->GetSharedProgramCountGLES(), 2u);

    // Read now, because the object behind a may be gone once its users release it.
    const UInt32 name = static_cast<GlslGpuProgramGLES*>(a)->GetGLProgram();
    device->DestroyGpuProgram(a);
    // One of two users has released the program, so b still keeps it linked; the next release
    // deletes it.
    EXPECT_TRUE(linked(name));
    device->DestroyGpuProgram(b);
    EXPECT_FALSE(linked(name));
    device->DestroyGpuProgram(c);
    EXPECT_EQ(device->GetSharedProgramCountGLES(), 0u);

    // Made anew once every user has gone.
    GpuProgram* again = device->CreateGpuProgram(4, core::string(kColorProgram), &vertex);
    // The new object may land at the old address, so the test checks that it works, not that the
    // pointer differs.
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsSupported());
    device->DestroyGpuProgram(again);

    LogCapture log;
    SubProgram broken;
    broken.shaderName = "Broken";
    const core::string text("#version 300 es\n#ifdef VERTEX\nvoid main() { nonsense; }\n#endif\n#ifdef FRAGMENT\n"
                            "void main() {}\n#endif\n");
    GpuProgram* first = device->CreateGpuProgram(4, text, &broken);
    // Made while the first is still held, so differing pointers prove two objects rather than a
    // reused address.
    GpuProgram* second = device->CreateGpuProgram(4, text, &broken);
    EXPECT_NE(first, second);
    const std::string console = log.ConsoleText();
    const std::string note = "Note: Creation of internal variant of shader 'Broken' failed.";
    const size_t at = console.find(note);
    ASSERT_NE(at, std::string::npos);
    // Searching from one past the first match finds a second note, so the failure was reported
    // once per request.
    EXPECT_NE(console.find(note, at + 1), std::string::npos);
    // A failed program is still an object its caller holds, so each one is released like any
    // other.
    device->DestroyGpuProgram(first);
    device->DestroyGpuProgram(second);
}

// The driver reports a geometry input type the engine has no topology for.
GLFunctions gRealForGeometry;
// A plain function, since the GL table holds bare function pointers that can't carry captures; it
// reaches the driver through the global above.
void GL_APIENTRY ReportLineLoopInput(GLuint program, GLenum what, GLint* value)
{
    // The real query runs first and only the geometry input answer is overwritten, so link status
    // and the other queries stay true.
    gRealForGeometry.glGetProgramiv(program, what, value);
    if (what == GL_GEOMETRY_INPUT_TYPE)
        *value = GL_LINE_LOOP;
}

TEST_F(GlslProgramGLES, GeometryInputTypes)
{
    // The hook only matters for a text with a geometry stage, so a context without that stage has
    // nothing to check.
    if (!GetGraphicsCaps().gles.hasGeometryShaders)
        GTEST_SKIP() << "no geometry shaders on this context";
    const char* text = "#version 320 es\n"
                       "#ifdef VERTEX\nin highp vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                       "#ifdef GEOMETRY\nlayout(lines) in;\nlayout(line_strip, max_vertices = 2) out;\n"
                       "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); gl_Position = "
                       "gl_in[1].gl_Position; EmitVertex(); }\n#endif\n"
                       "#ifdef FRAGMENT\nout lowp vec4 o;\nvoid main() { o = vec4(1.0); }\n#endif\n";
    std::unique_ptr<GlslGpuProgramGLES> lines = Make(text);
    ASSERT_TRUE(lines->IsSupported());
    EXPECT_TRUE(lines->HasStage(GlslGpuProgramGLES::kStageGeometry));
    // The layout(lines) declaration comes back from the driver after linking and is mapped to the
    // engine's topology.
    EXPECT_EQ(lines->GetGeometryInputTopology(), kPrimitiveLines);

    LogCapture log;
    // Filled before the hook goes in, because the hook calls through this copy.
    gRealForGeometry = realGL;
    wrapper->gl.glGetProgramiv = &ReportLineLoopInput;
    std::unique_ptr<GlslGpuProgramGLES> loop = Make(text);
    // Put back before the checks, so later calls, including those made when the programs are
    // destroyed, reach the driver directly.
    wrapper->gl = realGL;
    EXPECT_FALSE(loop->IsSupported());
    // The same text linked a moment ago, so only the altered answer causes the refusal, and the
    // refused program keeps no GL name.
    EXPECT_EQ(loop->GetGLProgram(), 0u);
    EXPECT_EQ(log.CountMessages("GLSL shader program has a geometry shader with unsupported primitive input type",
                                kLogTypeError),
              1);
}

// Carries the names a cross compiler writes: a matrix as an array of four vectors, a prefixed
// shadow sampler and two uniform blocks. _Big is indexed by a value known only at run time, so the
// GLSL compiler can't trim the array below its 20 elements.
const char* kReflectProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp vec4 hlslcc_mtx4x4_Proj[4];\n"
    "layout(std140) uniform DazazInstancingProps { highp vec4 _InstColor; };\n"
    "layout(std140) uniform PerMaterial { highp vec4 _Tint; };\n"
    "void main() { gl_Position = hlslcc_mtx4x4_Proj[0] * _glesVertex.x + hlslcc_mtx4x4_Proj[1] * _glesVertex.y"
    " + hlslcc_mtx4x4_Proj[2] * _glesVertex.z + hlslcc_mtx4x4_Proj[3] * _glesVertex.w + _InstColor + _Tint; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform highp vec4 _Color;\nuniform highp vec4 _Big[20];\n"
    "uniform lowp sampler2DShadow hlslcc_zcmp_Shadow;\n"
    "out lowp vec4 o;\n"
    "void main() { o = _Color + _Big[int(_Color.x)] + vec4(texture(hlslcc_zcmp_Shadow, vec3(0.5))); }\n"
    "#endif\n";

TEST_F(GlslProgramGLES, ReflectionUndoesCrossCompilerNames)
{
    std::unique_ptr<GlslGpuProgramGLES> program = Make(kReflectProgram);
    ASSERT_TRUE(program->IsSupported());
    const GpuProgramParameters& params = program->GetParams();

    // Looked up by name, since the order in which a driver lists uniforms isn't fixed.
    const GpuProgramParameters::ValueParameter* proj = nullptr;
    for (const GpuProgramParameters::ValueParameter& p : params.GetValueParams())
        if (p.name == Id("_Proj"))
            proj = &p;
    ASSERT_NE(proj, nullptr);
    EXPECT_TRUE(proj->IsMatrix());
    EXPECT_EQ(proj->rows, 4);
    EXPECT_EQ(proj->columns, 4);
    // The [4] of the declaration was taken as the matrix's rows, so it must not be counted again
    // as an array length.
    EXPECT_EQ(proj->arraySize, 0);
    EXPECT_EQ(proj->flags, 3);

    ASSERT_EQ(params.GetConstantBuffers().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const GpuProgramParameters::ConstantBuffer& cb = params.GetConstantBuffers()[i];
        // Bindings follow the position in the list, whichever block the driver lists first; the
        // kind is therefore chosen by name.
        EXPECT_EQ(cb.binding, int(i));
        EXPECT_EQ(cb.kind, cb.name == Id("DazazInstancingProps") ? GpuProgramParameters::kBufferInstancing
                                                                 : GpuProgramParameters::kBufferOrdinary);
    }
    ASSERT_EQ(params.GetTextureParams().size(), 1u);
    EXPECT_EQ(params.GetTextureParams()[0].name, Id("_Shadow"));
}

TEST_F(GlslProgramGLES, UploadSkipsUnchangedSmallUniforms)
{
    std::unique_ptr<GlslGpuProgramGLES> program = Make(kReflectProgram);
    ASSERT_TRUE(program->IsSupported());
    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color"), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    // Twenty vectors of four floats each.
    float big[80] = {};
    sheet.SetArray(FastPropertyName("_Big"), kShaderPropVector, big, 20);
    Matrix4x4f identity;
    identity.SetIdentity();
    // Set under the undecorated name; the upload still has to reach the uniform declared with the
    // hlslcc_mtx4x4 prefix.
    sheet.SetMatrix(FastPropertyName("_Proj"), identity);
    dynamic_array<UInt8> block;
    // Gathers the sheet's values into one block laid out for this program's parameters;
    // ApplyValues later reads only that block.
    PrepareValues(program->GetParams(), &sheet, nullptr, block, nullptr);

    gl_call_counter::Counts counts;
    // Installed after linking, so the counts hold only what ApplyValues sends.
    gl_call_counter::Install(*wrapper, counts);
    program->ApplyValues(block.data());
    // _Color, the 20-vector array, and the matrix as four vectors.
    EXPECT_EQ(counts.uniform4fv, 3);
    // The same block again, with no value changed: the count rises by two instead of three.
    program->ApplyValues(block.data());
    // _Color is cached; the 80-component array and the matrix go out again.
    EXPECT_EQ(counts.uniform4fv, 5);
    // The first pass sends 1 + 20 + 4 = 25 vectors and the second 20 + 4 = 24, which makes 49.
    EXPECT_EQ(counts.uniform4fvVectors, 1 + 20 + 4 + 20 + 4);
    // The matrix is declared as vec4[4], and GL rejects glUniformMatrix4fv on a vector uniform, so
    // it has to go out as vectors.
    EXPECT_EQ(counts.uniformMatrix4fv, 0);
}
// Through a caps double on the Mesa context: an NVIDIA GPU without vertex
// textures gets its vertex text's external-image extension line taken out
// (the fragment text keeps it); any other GPU keeps both. Without vertex
// textures a vertex text that samples is refused with its line.
TEST_F(GlslProgramGLES, VertexTextsFollowTheVertexTextureCapability)
{
    // The caps are changed in place below, so the whole set is copied first.
    const GLESCaps saved = GetGraphicsCaps().gles;
    const char* external = "#version 300 es\n"
                           "#extension GL_OES_EGL_image_external : enable\n"
                           "#ifdef VERTEX\n"
                           "in highp vec4 _glesVertex;\n"
                           "void main() { gl_Position = _glesVertex; }\n"
                           "#endif\n"
                           "#ifdef FRAGMENT\n"
                           "out lowp vec4 o;\n"
                           "void main() { o = vec4(1.0); }\n"
                           "#endif\n";
    // The texts handed to GL, by shader kind.
    static std::vector<std::pair<GLuint, std::string>> sources;
    static GLFunctions real;
    real = realGL;
    // Captures nothing, because only such a lambda converts to the GL function pointer; the list
    // and the real table are static for that reason.
    wrapper->gl.glShaderSource = [](GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths)
    {
        std::string text;
        // GL lets a text arrive in several pieces, and a missing or negative length means the
        // piece ends at its NUL, so both forms are joined the same way.
        for (GLsizei i = 0; i < count; ++i)
            text += lengths != nullptr && lengths[i] >= 0 ? std::string(strings[i], size_t(lengths[i])) : strings[i];
        sources.emplace_back(shader, text);
        real.glShaderSource(shader, count, strings, lengths);
    };
    auto sourceOf = [this](GLenum kind)
    {
        for (const auto& [shader, text] : sources)
        {
            // If the driver no longer knows the shader, type stays 0 and matches no kind; the
            // lookup then returns an empty text.
            GLint type = 0;
            realGL.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            if (GLenum(type) == kind)
                return text;
        }
        return std::string();
    };
    struct Case
    {
        UInt8 vertexTextures;
        UInt8 nvidia;
        bool stripped;
    };
    // The line goes only when vertex textures are missing and the GPU flag is set; the other two
    // rows each switch off one of those conditions.
    const Case cases[] = {{0, 1, true}, {1, 1, false}, {0, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.vertexTextures) << " " << int(c.nvidia));
        // Set before Make, as the text is patched while the program is being constructed.
        GetGraphicsCaps().gles.hasVertexTextures = c.vertexTextures;
        GetGraphicsCaps().gles.isNvidiaGpu = c.nvidia;
        LogCapture log;
        // The lookup returns the first match, so texts from the previous row must go.
        sources.clear();
        std::unique_ptr<GlslGpuProgramGLES> program = Make(external);
        ASSERT_TRUE(program->IsSupported()) << log.ConsoleText();
        const std::string vertex = sourceOf(GL_VERTEX_SHADER);
        const std::string fragment = sourceOf(GL_FRAGMENT_SHADER);
        ASSERT_FALSE(vertex.empty());
        EXPECT_EQ(!c.stripped, vertex.find("GL_OES_EGL_image_external") != std::string::npos);
        if (c.stripped)
        {
            // Finding the match at position 0 means the extension line is now empty but still
            // there, so the lines below it keep their numbers.
            EXPECT_EQ(0u, vertex.find("#version 300 es\n\n")) << "the line feed stays";
        }
        // The extension line stands outside the #ifdef blocks, so both stages receive it; removing
        // it from one must leave the other whole.
        EXPECT_NE(std::string::npos, fragment.find("#extension GL_OES_EGL_image_external : enable\n"));
    }

    // Here the vertex stage itself samples a texture, which no removed line can cure.
    const char* sampling = "#version 300 es\n"
                           "#ifdef VERTEX\n"
                           "in highp vec4 _glesVertex;\nuniform highp sampler2D _Height;\n"
                           "void main() { gl_Position = _glesVertex + texture2D(_Height, vec2(0.0)); }\n"
                           "#endif\n"
                           "#ifdef FRAGMENT\n"
                           "out lowp vec4 o;\n"
                           "void main() { o = vec4(1.0); }\n"
                           "#endif\n";
    GetGraphicsCaps().gles.hasVertexTextures = 0;
    GetGraphicsCaps().gles.isNvidiaGpu = 1;
    {
        LogCapture log;
        EXPECT_FALSE(Make(sampling)->IsSupported());
        EXPECT_NE(std::string::npos, log.ConsoleText().find("GLES20: vprog textures are used, but not supported."));
    }
    // Both outlast this test's programs: the caps are global, and the table still points at the
    // recording lambda.
    GetGraphicsCaps().gles = saved;
    wrapper->gl = realGL;
}
} // namespace
} // namespace glsl_gpu_program_gles_tests
