/*
 * Tests how the GL wrapper builds, checks and deletes shaders and programs, and how the blit
 * program built on top of it copies textures. The tests run against a real driver; where a failure
 * is hard to provoke, they replace single entries of the wrapper's function table for one call and
 * restore them before asserting. Results are judged from three sides: the wrapper's cached state,
 * the driver's own answers and the text caught by LogCapture. The blit tests draw into a 4x4
 * texture and compare the pixels with values computed on the CPU.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "tests/support/LogCapture.h"

namespace
{
// Its output uv matches the input of kFragment by name, which is what lets the two link.
const char* kVertex = "#version 300 es\nin vec4 vertex;\nout vec2 uv;\nvoid main() { gl_Position = vertex; uv = "
                      "vertex.xy; }\n";
const char* kFragment = "#version 300 es\nprecision mediump float;\nin vec2 uv;\nout vec4 color;\nvoid main() { "
                        "color = vec4(uv, 0.0, 1.0); }\n";
// Reads a varying the vertex shader does not write: compiles, fails to link.
const char* kFragmentUnmatched = "#version 300 es\nprecision mediump float;\nin vec2 other;\nout vec4 color;\nvoid "
                                 "main() { color = vec4(other, 0.0, 1.0); }\n";
const char* kBroken = "#version 300 es\nvoid main() { this is not glsl; }\n";

// Whether an error containing 'text' reached the log callbacks or the console.
bool Logged(const LogCapture& log, const std::string& text)
{
    // The callback side counts errors alone, while the console text is searched whatever its type,
    // because a compile log from the driver shows up there.
    return log.CountMessages(text, kLogTypeError) > 0 || log.ConsoleText().find(text) != std::string::npos;
}

// The real device on the real Mesa context.
class GLSLProgramGLES : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        gl = wrapper;
    }
    void TearDown() override
    {
        GLESDeviceTest::TearDown();
        InitCommandLine(0, nullptr);
    }
    GLint CurrentGLProgram() const
    {
        // Asks the driver instead of the wrapper's cache. The -1 start keeps a query that wrote
        // nothing from looking like 0, which means no program is bound.
        GLint current = -1;
        gl->gl.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        return current;
    }
    void DrainGLErrors()
    {
        // GL can hold several error flags and glGetError clears one per call, hence the loop.
        while (gl->gl.glGetError() != GL_NO_ERROR)
        {
        }
    }

    GLWrapperGLES* gl = nullptr;
};

// Shims that make the driver misreport its info log.
decltype(GLFunctions::glGetShaderiv) gRealGetShaderiv = nullptr;
// Forwards first, so the compile status stays true and the log length alone is falsified.
// gRealGetShaderiv must be set before this goes into the table.
void GL_APIENTRY NoShaderLogLength(GLuint shader, GLenum name, GLint* value)
{
    gRealGetShaderiv(shader, name, value);
    if (name == GL_INFO_LOG_LENGTH)
        *value = 0;
}
decltype(GLFunctions::glGetProgramiv) gRealGetProgramiv = nullptr;
void GL_APIENTRY NoProgramLogLength(GLuint program, GLenum name, GLint* value)
{
    gRealGetProgramiv(program, name, value);
    if (name == GL_INFO_LOG_LENGTH)
        *value = 0;
}
// Claims a 4-byte log, fills the whole buffer without a terminator and
// reports far more written than there was room for.
void GL_APIENTRY ShortShaderLogLength(GLuint shader, GLenum name, GLint* value)
{
    gRealGetShaderiv(shader, name, value);
    if (name == GL_INFO_LOG_LENGTH)
        *value = 4;
}
void GL_APIENTRY OverlongShaderLog(GLuint, GLsizei size, GLsizei* written, GLchar* text)
{
    // Fills the last byte too, where a driver would put the terminator, so the caller has to
    // terminate the text itself and cannot rely on the written count of 1000.
    std::memset(text, 'x', size_t(size));
    *written = 1000;
}
} // namespace

TEST_F(GLSLProgramGLES, GoodShadersCompileAndLink)
{
    LogCapture log;
    // Not const: the wrapper's check and delete calls overwrite the caller's variable with
    // kGLInvalidName when the object is gone.
    UInt32 vertex = gl->CreateShader(0, kVertex);
    UInt32 fragment = gl->CreateShader(4, kFragment);
    ASSERT_TRUE(gl->CheckShader(vertex));
    ASSERT_TRUE(gl->CheckShader(fragment));
    UInt32 program = gl->CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    // A bound attribute location takes effect at the next link, so this has to come before
    // LinkProgram.
    gl->gl.glBindAttribLocation(program, 0, "vertex");
    gl->LinkProgram(program);
    EXPECT_TRUE(gl->CheckProgram(program));
    EXPECT_EQ(gl->gl.glGetAttribLocation(program, "vertex"), 0);
    GLint attached = 0;
    gl->gl.glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
    // Vertex and fragment; the three stages passed as 0 attach nothing.
    EXPECT_EQ(attached, 2);

    gl->DeleteShader(vertex);
    gl->DeleteShader(fragment);
    EXPECT_EQ(vertex, kGLInvalidName);
    // A second delete of the same variable is ignored, as is 0.
    gl->DeleteShader(vertex);
    UInt32 none = 0;
    gl->DeleteShader(none);
    EXPECT_EQ(none, 0u);

    // Made current on purpose: GL keeps a deleted program alive while it is bound, so
    // DeleteProgram has to unbind it, and both the cache and the driver must then report 0.
    gl->UseProgram(program, false);
    gl->DeleteProgram(program);
    EXPECT_EQ(program, kGLInvalidName);
    EXPECT_EQ(gl->GetCurrentProgram(), 0u);
    EXPECT_EQ(CurrentGLProgram(), 0);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_TRUE(gl->CheckGLError(nullptr, __FILE__, __LINE__));
}

TEST_F(GLSLProgramGLES, ComputeProgramLinks)
{
    // Stage 5 is compute, next to 0 for vertex and 4 for fragment. The device is the one from the
    // start-up path, so its context has to accept version 310 es.
    UInt32 compute = gl->CreateShader(5, "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() {}\n");
    ASSERT_TRUE(gl->CheckShader(compute));
    UInt32 program = gl->CreateComputeProgram(compute);
    EXPECT_TRUE(gl->CheckProgram(program));
    gl->DeleteShader(compute);
    gl->DeleteProgram(program);
}

TEST_F(GLSLProgramGLES, CompileFailurePrintsTheDriverLog)
{
    LogCapture log;
    UInt32 shader = gl->CreateShader(4, kBroken);
    EXPECT_FALSE(gl->CheckShader(shader));
    EXPECT_EQ(shader, kGLInvalidName);
    // The driver's own text reaches the console, ending with a newline.
    ASSERT_FALSE(log.console.empty());
    const std::string text = log.ConsoleText();
    // Leaves out the first letter so that both "Error" and "error" match, as the wording belongs
    // to the driver.
    EXPECT_NE(text.find("rror"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_FALSE(Logged(log, "no infolog provided"));
}

TEST_F(GLSLProgramGLES, CompileFailureWithoutLogSaysSo)
{
    LogCapture log;
    gRealGetShaderiv = gl->gl.glGetShaderiv;
    gl->gl.glGetShaderiv = &NoShaderLogLength;
    UInt32 shader = gl->CreateShader(0, kBroken);
    // Kept in a variable so that the real entry is back in the table before an assertion can leave
    // the test.
    const bool ok = gl->CheckShader(shader);
    gl->gl.glGetShaderiv = gRealGetShaderiv;
    EXPECT_FALSE(ok);
    EXPECT_EQ(shader, kGLInvalidName);
    // With a log length of 0 there is no driver text to print, so one fixed message goes to the
    // log callbacks instead.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].text, "GLSL compilation failed, no infolog provided");
    EXPECT_EQ(log.messages[0].type, kLogTypeError);
}

TEST_F(GLSLProgramGLES, InfoLogStaysInsideItsBuffer)
{
    LogCapture log;
    gRealGetShaderiv = gl->gl.glGetShaderiv;
    gl->gl.glGetShaderiv = &ShortShaderLogLength;
    auto realLog = gl->gl.glGetShaderInfoLog;
    // The two shims work as a pair: one makes the wrapper believe in a 4-byte log, the other
    // overfills it. Taking 1000 as the text length, or expecting a terminator from the driver,
    // would read past the four x characters.
    gl->gl.glGetShaderInfoLog = &OverlongShaderLog;
    UInt32 shader = gl->CreateShader(0, kBroken);
    const bool ok = gl->CheckShader(shader);
    gl->gl.glGetShaderiv = gRealGetShaderiv;
    gl->gl.glGetShaderInfoLog = realLog;
    EXPECT_FALSE(ok);
    // Four bytes of log, terminated, then the newline of the format.
    EXPECT_EQ(log.ConsoleText(), "xxxx\n");
}

TEST_F(GLSLProgramGLES, LinkFailureLogsAndUnbindsTheCurrentProgram)
{
    UInt32 vertex = gl->CreateShader(0, kVertex);
    UInt32 fragment = gl->CreateShader(4, kFragment);
    UInt32 good = gl->CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    gl->LinkProgram(good);
    ASSERT_TRUE(gl->CheckProgram(good));
    // The good program stays bound in the driver, which later shows whether CheckProgram really
    // unbinds or just resets the cache.
    gl->UseProgram(good, false);
    ASSERT_EQ(CurrentGLProgram(), GLint(good));

    struct Case
    {
        // True hides the log length, which leads to the message without driver text; false lets
        // the driver's log through.
        bool hideLog;
        const char* expected;
    } cases[] = {{false, "-------- GLSL link error: "}, {true, "-------- GLSL link failed, no info log provided."}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        UInt32 unmatched = gl->CreateShader(4, kFragmentUnmatched);
        ASSERT_TRUE(gl->CheckShader(unmatched));
        UInt32 bad = gl->CreateGraphicsProgram(vertex, 0, 0, 0, unmatched);
        gl->LinkProgram(bad);
        // The shader remains attached to the failed program, so GL keeps it until that program is
        // deleted too.
        gl->DeleteShader(unmatched);
        // Needed again in the second round, because CheckProgram left no program bound at the end
        // of the first.
        gl->UseProgram(good, false);
        // Make the failed program the cached current one (GL refuses it).
        gl->UseProgram(bad, false);
        // The refused glUseProgram left an error behind, which would otherwise surface in the
        // CheckGLError at the end of the test.
        DrainGLErrors();

        // Created after the set-up of the case, so the count of one message below covers
        // CheckProgram alone.
        LogCapture log;
        gRealGetProgramiv = gl->gl.glGetProgramiv;
        if (c.hideLog)
            gl->gl.glGetProgramiv = &NoProgramLogLength;
        const bool ok = gl->CheckProgram(bad);
        gl->gl.glGetProgramiv = gRealGetProgramiv;
        EXPECT_FALSE(ok);
        EXPECT_EQ(bad, kGLInvalidName);
        EXPECT_EQ(gl->GetCurrentProgram(), 0u);
        // The driver still had the good program bound, since it refused the bad one. A 0 here
        // therefore proves an explicit unbind, not a side effect of deleting the bad program.
        EXPECT_EQ(CurrentGLProgram(), 0);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0].type, kLogTypeError);
        if (c.hideLog)
            EXPECT_EQ(log.messages[0].text, c.expected);
        else
        {
            const std::string& text = log.messages[0].text;
            // Searching backwards from position 0 can match at the very start only, which makes
            // this a prefix test.
            EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
            // The 2 stands for the two closing newlines; anything beyond prefix and newlines is
            // text from the driver.
            EXPECT_GT(text.size(), std::strlen(c.expected) + 2) << "the driver's log is included";
            EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
        }
    }
    gl->DeleteShader(vertex);
    gl->DeleteShader(fragment);
    gl->DeleteProgram(good);
    EXPECT_TRUE(gl->CheckGLError(nullptr, __FILE__, __LINE__));
}

TEST(BlitProgramGLESSource, LevelOneCopyHasNoVersionLineAndAssignsC)
{
    // ES 2.0 source starts with an empty line where the other levels put their version line. These
    // builders are static and return text, so the test needs no device.
    const std::string source = BlitProgramGLES::BuildFragmentSource(kGLLevelES20, 1, false).c_str();
    EXPECT_EQ(source.rfind("\n#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n", 0), 0u) << source;
    EXPECT_NE(source.find("#define FRAG_COLOR gl_FragColor\n"), std::string::npos);
    EXPECT_EQ(source.find("LinearToSRGB"), std::string::npos);
    // Output 1 without sRGB writes the sampled colour as it is, alpha included.
    const std::string tail = "    FRAG_COLOR = c;\n}\n";
    EXPECT_EQ(source.substr(source.size() - tail.size()), tail);

    const std::string es3 = BlitProgramGLES::BuildVertexSource(kGLLevelES30).c_str();
    EXPECT_EQ(es3.rfind("#version 300 es\n#define ATTRIBUTE_IN in\n", 0), 0u);
    const std::string desktop = BlitProgramGLES::BuildVertexSource(kGLLevelGL32).c_str();
    EXPECT_EQ(desktop.rfind("#version 150\n", 0), 0u);
}

TEST(BlitProgramGLESSource, SourceRectangleToUV)
{
    struct Case
    {
        int width, height;
        GfxRect source;
        // Offset and size as fractions of the texture, not two corners. For the 4x8 texture and
        // source {1, 2, 2, 4} that is 1/4, 2/8, 2/4 and 4/8; a right edge would have given 0.75 as
        // the third value.
        float expected[4];
    } cases[] = {
        {256, 256, {0, 0, 128, 64}, {0.0f, 0.0f, 0.5f, 0.25f}},
        {4, 8, {1, 2, 2, 4}, {0.25f, 0.25f, 0.5f, 0.5f}},
        {3, 3, {0, 0, 3, 3}, {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        float uv[4];
        BlitProgramGLES::SourceRectToUV(c.width, c.height, c.source, uv);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(uv[i], c.expected[i], 1e-6f) << c.width << "x" << c.height << " component " << i;
    }
}

namespace
{
// Renders through the blit into a 4x4 RGBA8 texture and reads it back.
class BlitProgramGLESDraw : public GLSLProgramGLES
{
protected:
    void SetUp() override
    {
        GLSLProgramGLES::SetUp();
        // A fatal failure in the base SetUp does not stop this function by itself, and the code
        // below needs a device.
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 16; ++i)
        {
            // Gives each texel its own colour, so a shifted, flipped or channel-swapped copy is
            // noticed. Texel 5 becomes (80, 175, 185, 90). Alpha is at least 40, which tells a
            // copied texel from the cleared target.
            source[i * 4 + 0] = UInt8(i * 16);
            source[i * 4 + 1] = UInt8(255 - i * 16);
            source[i * 4 + 2] = UInt8((i * 37) & 255);
            source[i * 4 + 3] = UInt8(40 + i * 10);
        }
        texture = device->CreateTextureID();
        device->UploadTexture2D(texture, kTexDim2D, source, sizeof(source), 4, 4, 4, 1, 0, 0, 0);
        // Nearest filtering keeps neighbouring texels from blending, so a copy can be compared
        // value by value.
        device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 0, 0.0f, false, 0, 0);

        const UInt8 zeros[64] = {};
        targetTexture = device->CreateTextureID();
        device->UploadTexture2D(targetTexture, kTexDim2D, zeros, sizeof(zeros), 4, 4, 4, 1, 0, 0, 0);
        target = device->GetGLTexture(targetTexture);
        ASSERT_NE(target, 0u);
        // The device's own target is bound first, as before any draw; the
        // test's framebuffer then replaces it behind the device's back.
        device->GetFramebufferState().Prepare();
        framebuffer = gl->GenFramebuffer();
        gl->BindFramebuffer(0, framebuffer);
        // Both binding points get the framebuffer, as the blit draws through one and glReadPixels
        // in ReadBack reads through the other.
        gl->BindFramebuffer(1, framebuffer);
        gl->gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        ASSERT_EQ(gl->gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        // Tests take a pixel of four zeros to mean that nothing was drawn there.
        gl->gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl->gl.glClear(GL_COLOR_BUFFER_BIT);
        // Set through the device so that its cached viewport is 4x4 too; the rectangle test
        // expects to get this one back.
        device->SetViewport(GfxRect{0, 0, 4, 4});
    }
    void TearDown() override
    {
        if (device)
        {
            // The GL objects go first, because the base TearDown destroys the device and with it
            // the wrapper that gl points to.
            blit.Destroy();
            gl->DeleteFramebuffer(framebuffer, PerContextName{0, gl->GetContext()});
            device->DeleteTexture(targetTexture);
            device->DeleteTexture(texture);
        }
        GLSLProgramGLES::TearDown();
    }
    void ReadBack(UInt8 out[64])
    {
        // If glReadPixels fails it writes nothing, and the caller then sees zeros, not leftover
        // stack bytes.
        std::memset(out, 0, 64);
        gl->gl.glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, out);
    }

    UInt8 source[64];
    TextureID texture;
    TextureID targetTexture;
    UInt32 target = 0;
    PerContextName framebuffer;
    BlitProgramGLES blit;
};

// The sRGB encoding of a linear 8-bit value, from the standard curve.
int EncodeSRGB(int linear)
{
    const double c = linear / 255.0;
    // The straight segment covers input 0 alone, as 1/255 is already above 0.0031308. An input of
    // 80 gives c = 0.314 and s = 0.596, which rounds to 152.
    const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return int(std::lround(s * 255.0));
}
} // namespace

TEST_F(BlitProgramGLESDraw, CopiesTheTexture)
{
    // The target is not cleared between cases. Neighbouring cases differ in output or sRGB, so a
    // blit that draws nothing leaves the previous pixels and fails; keep that in mind when adding
    // or reordering rows.
    struct Case
    {
        int level;
        int output;
        bool sRGB;
    } cases[] = {{kGLLevelES30, 1, false}, {kGLLevelES30, 0, false}, {kGLLevelES30, 1, true},
                 {kGLLevelES30, 0, true},  {kGLLevelES20, 1, false}, {kGLLevelES20, 0, true}};
    const int contextLevel = GetGraphicsCaps().gles.level;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " output " << c.output << " sRGB " << c.sRGB);
        // Init leaves an already built program as it is, so without this the later cases would
        // test the first program again.
        blit.Destroy();
        LogCapture log;
        // The ES 3 context also takes the ES 2.0 shading language.
        GetGraphicsCaps().gles.level = c.level;
        const bool built = blit.Init(c.output, c.sRGB);
        // The changed level is meant for Init alone; it is put back before the assertion so that
        // an early return cannot leave it in the caps.
        GetGraphicsCaps().gles.level = contextLevel;
        ASSERT_TRUE(built);
        EXPECT_TRUE(log.messages.empty());
        EXPECT_NE(blit.GetProgram(), 0u);
        const GLint attribute = gl->gl.glGetAttribLocation(blit.GetProgram(), "vertex");
        EXPECT_EQ(attribute, 0);

        blit.BlitFull(*device, texture);
        UInt8 pixels[64];
        ReadBack(pixels);
        for (int i = 0; i < 16; ++i)
            for (int channel = 0; channel < 4; ++channel)
            {
                int expected = source[i * 4 + channel];
                // Output 0 forces alpha to opaque, and the sRGB curve applies to colour channels
                // only. Texel 5 with output 0 and sRGB therefore expects red 152 and alpha 255.
                if (channel == 3 && c.output == 0)
                    expected = 255;
                else if (channel < 3 && c.sRGB)
                    expected = EncodeSRGB(expected);
                EXPECT_NEAR(pixels[i * 4 + channel], expected, 2) << "pixel " << i << " channel " << channel;
            }
    }
    EXPECT_TRUE(gl->CheckGLError(nullptr, __FILE__, __LINE__));
}

TEST_F(BlitProgramGLESDraw, InitTwiceKeepsTheProgram)
{
    ASSERT_TRUE(blit.Init(1, false));
    const UInt32 program = blit.GetProgram();
    // The second call succeeds but ignores its arguments; a different output or sRGB setting takes
    // a Destroy first.
    EXPECT_TRUE(blit.Init(0, true));
    EXPECT_EQ(blit.GetProgram(), program);
    blit.Destroy();
    EXPECT_EQ(blit.GetProgram(), 0u);
    EXPECT_TRUE(gl->CheckGLError(nullptr, __FILE__, __LINE__));
}

TEST_F(BlitProgramGLESDraw, RectCopiesAPartAndRestoresViewportAndScissor)
{
    ASSERT_TRUE(blit.Init(1, false));
    // Smaller than the 2x2 destination on purpose: if the blit left the scissor on, three of the
    // four pixels would stay empty.
    device->SetScissorRect(GfxRect{0, 0, 1, 1});
    // The right half of the bottom two rows into the bottom-left 2x2 corner.
    blit.BlitRect(*device, texture, 4, 4, GfxRect{2, 0, 2, 2}, GfxRect{0, 0, 2, 2});

    EXPECT_TRUE(device->IsScissorEnabled());
    const GfxRect scissor = device->GetScissorRect();
    EXPECT_EQ(scissor.x, 0);
    EXPECT_EQ(scissor.width, 1);
    EXPECT_EQ(scissor.height, 1);
    const GfxRect viewport = device->GetViewport();
    EXPECT_EQ(viewport.width, 4);
    EXPECT_EQ(viewport.height, 4);
    GLint glViewport[4] = {};
    // The driver is asked as well, because the device's cached viewport could be right while GL
    // still has the 2x2 one of the blit.
    gl->gl.glGetIntegerv(GL_VIEWPORT, glViewport);
    EXPECT_EQ(glViewport[2], 4);
    EXPECT_EQ(glViewport[3], 4);
    device->DisableScissor();

    UInt8 pixels[64];
    ReadBack(pixels);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const UInt8* got = pixels + (y * 4 + x) * 4;
            if (x < 2 && y < 2)
            {
                // The source rectangle starts at x = 2, hence the shift. Target pixel (1, 1) comes
                // from texel 1 * 4 + 1 + 2 = 7, whose colour is (112, 143, 3, 110).
                const UInt8* want = source + (y * 4 + x + 2) * 4;
                for (int channel = 0; channel < 4; ++channel)
                    EXPECT_NEAR(got[channel], want[channel], 1) << x << "," << y;
            }
            else
                EXPECT_EQ(got[0] | got[1] | got[2] | got[3], 0) << "outside the destination " << x << "," << y;
        }
    EXPECT_TRUE(gl->CheckGLError(nullptr, __FILE__, __LINE__));
}

namespace
{
// A shader that was never compiled, or a program never linked, reports a failed status in GL, so
// these empty functions produce a build failure from valid source.
void GL_APIENTRY SkipCompile(GLuint) {}
void GL_APIENTRY SkipLink(GLuint) {}
} // namespace

TEST_F(BlitProgramGLESDraw, InitFailsWhenTheDriverCannotBuildTheProgram)
{
    struct Case
    {
        const char* name;
        bool breakCompile;
        // A prefix common to the messages with and without a driver log, so the link case does not
        // depend on whether the driver supplies one.
        const char* expected;
    } cases[] = {{"compile", true, "GLSL compilation failed"}, {"link", false, "-------- GLSL link"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto realCompile = gl->gl.glCompileShader;
        auto realLink = gl->gl.glLinkProgram;
        if (c.breakCompile)
            gl->gl.glCompileShader = &SkipCompile;
        else
            gl->gl.glLinkProgram = &SkipLink;
        LogCapture log;
        // The same object is used for both cases without a Destroy, so a failed Init also has to
        // leave it ready for another try.
        const bool built = blit.Init(1, false);
        gl->gl.glCompileShader = realCompile;
        gl->gl.glLinkProgram = realLink;
        EXPECT_FALSE(built);
        EXPECT_EQ(blit.GetProgram(), 0u);
        EXPECT_TRUE(Logged(log, c.expected));
        // An unusable blit draws nothing and leaves the target alone.
        blit.BlitFull(*device, texture);
        UInt8 pixels[64];
        ReadBack(pixels);
        // The target still holds the clear from SetUp, so any other value would come from the
        // failed blit.
        for (UInt8 value : pixels)
            ASSERT_EQ(value, 0);
    }
    // With a working driver the same object builds afterwards.
    EXPECT_TRUE(blit.Init(1, false));
    EXPECT_TRUE(gl->CheckGLError(nullptr, __FILE__, __LINE__));
}
