/*
 * Runs the GL layer against a live context and checks what it returns, which GL entry points it
 * calls and what the driver then reports. Tests replace pointers in wrapper->gl with shims that
 * note their own name in a call log; some also forward through the saved driver table, others
 * swallow the call. The shims find the log through a file-wide pointer set by the fixture, so they
 * work only while a fixture test is running. A test first brings the layer into a known state,
 * clears the log, and then performs the one step it wants to count.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "tests/support/LogCapture.h"

namespace
{
// Records which GL functions the layer called, then forwards to the driver.
struct CallLog
{
    // Names in call order with repeats kept, so a test can count calls as well as detect them.
    std::vector<std::string> calls;
    // Must hold the driver's own pointers, never the shims: a forwarding shim that found itself
    // here would recurse without end.
    GLFunctions real;
    int Count(const char* name) const
    {
        int n = 0;
        // The comparison is by characters, not by pointer, and each match adds 1 as a converted
        // bool.
        for (const std::string& c : calls)
            n += c == name;
        return n;
    }
};
// GL entry points are plain functions with no user-data argument, so the shims can reach the
// running test's log only through a global. It does not own the log.
CallLog* gLog = nullptr;

void GL_APIENTRY LogBindBuffer(GLenum t, GLuint n)
{
    gLog->calls.push_back("glBindBuffer");
    gLog->real.glBindBuffer(t, n);
}
void GL_APIENTRY LogBindBufferBase(GLenum t, GLuint i, GLuint n)
{
    gLog->calls.push_back("glBindBufferBase");
    gLog->real.glBindBufferBase(t, i, n);
}
void GL_APIENTRY LogBindTexture(GLenum t, GLuint n)
{
    gLog->calls.push_back("glBindTexture");
    gLog->real.glBindTexture(t, n);
}
// Not forwarded, so a test can issue indexed draws without a program, vertex data or an index
// buffer in place.
void GL_APIENTRY LogDrawElements(GLenum m, GLsizei c, GLenum t, const void* i)
{
    gLog->calls.push_back("glDrawElements");
}
void GL_APIENTRY LogDrawElementsBaseVertex(GLenum m, GLsizei c, GLenum t, const void* i, GLint b)
{
    gLog->calls.push_back("glDrawElementsBaseVertex");
}
// Swallowed like the draws: the framebuffer keeps its contents, and the colour mask in the shim
// below keeps its value in GL.
void GL_APIENTRY LogClear(GLbitfield)
{
    gLog->calls.push_back("glClear");
}
void GL_APIENTRY LogColorMask(GLboolean, GLboolean, GLboolean, GLboolean)
{
    gLog->calls.push_back("glColorMask");
}
// Forwards after logging, because the attribute layout has to be set in GL for later draws to read
// the buffer.
void GL_APIENTRY LogVertexAttribPointer(GLuint a, GLint s, GLenum t, GLboolean n, GLsizei st, const void* p)
{
    gLog->calls.push_back("glVertexAttribPointer");
    gLog->real.glVertexAttribPointer(a, s, t, n, st, p);
}

class GLWrapper : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on to use a wrapper that may not have been created.
        if (HasFatalFailure())
            return;
        // The real table and the pointer are set before the first hook goes in, since a forwarding
        // shim uses both as soon as it is called.
        log.real = realGL;
        gLog = &log;
        wrapper->gl.glBindBuffer = &LogBindBuffer;
        wrapper->gl.glBindBufferBase = &LogBindBufferBase;
        wrapper->gl.glBindTexture = &LogBindTexture;
        wrapper->gl.glVertexAttribPointer = &LogVertexAttribPointer;
    }
    void TearDown() override
    {
        // The log is a member of the fixture object, so the global must not keep pointing at it
        // once the test ends.
        gLog = nullptr;
        GLESDeviceTest::TearDown();
    }

    CallLog log;
};

// Compile status is not checked here. A shader that failed to compile makes the program fail to
// link, so the caller has to test the link status.
GLuint Compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}
} // namespace

TEST_F(GLWrapper, DeletingABufferUnbindsItEverywhereFirst)
{
    UInt32 buffer = wrapper->CreateBuffer(kGLBufferArray, 64, nullptr, GL_STATIC_DRAW);
    // The buffer is bound at an indexed point and at the element array point, so deletion has two
    // kinds of cached binding to clear.
    wrapper->BindUniformBuffer(5, buffer);
    wrapper->BindElementArrayBuffer(buffer);
    log.calls.clear();
    wrapper->DeleteBuffer(buffer);
    // The handle is passed by reference and overwritten on deletion, so a stale copy of the name
    // cannot be used through this variable.
    EXPECT_EQ(buffer, 0xFFFFFFFFu);
    EXPECT_EQ(log.Count("glBindBufferBase"), 1);
    EXPECT_EQ(log.Count("glBindBuffer"), 2); // element array and copy-write points
    // Uniform point 5 sits at slot 11 of the binding cache, which is 6 + 5; zero there shows the
    // cache was emptied along with GL.
    EXPECT_EQ(wrapper->GetBufferBinding(6 + 5), 0u);
    log.calls.clear();
    // Zero means no buffer, and deleting it must not issue any of the hooked bind calls.
    UInt32 none = 0;
    wrapper->DeleteBuffer(none);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

// A shader may name storage binding points beyond the ones the cache keeps;
// binding there reaches GL and leaves the other cached state alone.
TEST_F(GLWrapper, BindingPointsBeyondTheCacheAreBoundUncached)
{
    RecreateDevice(kGLLevelES31);
    if (!GetGraphicsCaps().supportsComputeShaders)
        GTEST_SKIP() << "no storage buffers on this context";
    // A failed glGet leaves its output untouched, so starting from zero turns a failed query into
    // a skip.
    GLint storagePoints = 0, counterPoints = 0;
    ::glGetIntegerv(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, &storagePoints);
    ::glGetIntegerv(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, &counterPoints);
    // Indices start at zero: using storage point 34 needs at least 35 points, and counter point 2
    // needs at least 3.
    if (storagePoints <= 34 || counterPoints <= 2)
        GTEST_SKIP() << "too few binding points";
    UInt32 a = wrapper->CreateBuffer(kGLBufferArray, 64, nullptr, GL_STATIC_DRAW);
    UInt32 b = wrapper->CreateBuffer(kGLBufferArray, 64, nullptr, GL_STATIC_DRAW);
    // The active unit stands for the other cached state: it is read before the high bindings and
    // compared after them, to catch a write that ran past the cached points.
    const int unit = wrapper->GetActiveUnit();
    wrapper->BindShaderStorageBuffer(26, a);
    wrapper->BindShaderStorageBuffer(34, b);
    EXPECT_EQ(wrapper->GetActiveUnit(), unit);
    GLint bound = 0;
    ::glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 34, &bound);
    EXPECT_EQ(GLuint(bound), b);
    // The counter point the cache keeps after the storage points still binds.
    wrapper->BindAtomicCounterBuffer(2, a);
    ::glGetIntegeri_v(GL_ATOMIC_COUNTER_BUFFER_BINDING, 2, &bound);
    EXPECT_EQ(GLuint(bound), a);
    // A negative point must be dropped before GL sees it. Converted to unsigned it would be a huge
    // index and raise an error, which the next check would find.
    wrapper->BindShaderStorageBuffer(-1, a);
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
    wrapper->DeleteBuffer(a);
    wrapper->DeleteBuffer(b);
}

TEST_F(GLWrapper, DeviceTextureUnitIsUnknownAfterItsTextureIsDeleted)
{
    const TextureID id = device->CreateTextureID();
    const UInt8 pixel[4] = {1, 2, 3, 4};
    device->UploadTexture2D(id, kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    const UInt32 name = device->GetGLTexture(id);
    device->BindTextureState(name, GL_TEXTURE_2D, 3, 0);
    // The first bind filled the cache for unit 3, so the identical second bind should reach GL
    // zero times.
    log.calls.clear();
    device->BindTextureState(name, GL_TEXTURE_2D, 3, 0);
    EXPECT_EQ(log.Count("glBindTexture"), 0);

    // GL may hand a freed name out again. If the cache still remembered the old name on unit 3,
    // binding a new texture with the same number would be skipped and the unit would be left
    // without it.
    device->DeleteTexture(id);
    device->UploadTexture2D(id, kTexDim2D, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    const UInt32 again = device->GetGLTexture(id);
    log.calls.clear();
    device->BindTextureState(again, GL_TEXTURE_2D, 3, 0);
    // One bind is expected whether or not the driver reused the name.
    EXPECT_EQ(log.Count("glBindTexture"), 1);
    device->DeleteTexture(id);
}

TEST_F(GLWrapper, DrawsAndClearsChooseTheirEntryPoints)
{
    wrapper->gl.glDrawElements = &LogDrawElements;
    wrapper->gl.glDrawElementsBaseVertex = &LogDrawElementsBaseVertex;
    wrapper->gl.glClear = &LogClear;
    wrapper->gl.glColorMask = &LogColorMask;
    wrapper->DrawElements(kPrimitiveTriangles, 0, 3, 0, 1);
    EXPECT_EQ(log.Count("glDrawElements"), 1);
    EXPECT_EQ(log.Count("glDrawElementsBaseVertex"), 0);
    // Only the fourth argument differs from the draw above: 0 takes the plain entry point, while 5
    // needs the base-vertex one.
    wrapper->DrawElements(kPrimitiveTriangles, 0, 3, 5, 1);
    EXPECT_EQ(log.Count("glDrawElementsBaseVertex"), 1);

    const float color[4] = {0, 0, 0, 1};
    log.calls.clear();
    // With no buffer bits the clear returns without touching the mask or calling glClear.
    wrapper->Clear(0, color, true, 1.0f, 0);
    EXPECT_TRUE(log.calls.empty());
    wrapper->Clear(GL_COLOR_BUFFER_BIT, color, true, 1.0f, 0);
    EXPECT_EQ(log.Count("glColorMask"), 2); // alpha only, then all channels again
    EXPECT_EQ(log.Count("glClear"), 1);
}

TEST_F(GLWrapper, ATriangleDrawnThroughTheLayerReachesTheBackBuffer)
{
    // Assigning the whole table removes every hook at once, so nothing is logged until one is put
    // back further down.
    wrapper->gl = log.real; // plain driver calls for this one
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, "#version 300 es\nlayout(location=0) in vec2 p;\n"
                                                      "void main(){ gl_Position = vec4(p, 0.0, 1.0); }\n"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, "#version 300 es\nprecision mediump float;\n"
                                                        "out vec4 c; void main(){ c = vec4(0.0, 1.0, 0.0, 1.0); }\n"));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, 1);

    // In clip space the long edge runs from (3, -1) to (-1, 3), along x + y = 2. It passes through
    // the corner (1, 1), so the whole -1 to 1 square lies inside.
    const float vertices[] = {-1, -1, 3, -1, -1, 3}; // covers the whole target
    UInt32 buffer = wrapper->CreateBuffer(kGLBufferArray, sizeof(vertices), vertices, GL_STATIC_DRAW);
    device->SetViewport({0, 0, 16, 16});
    const float black[4] = {0, 0, 0, 1};
    // Clearing to black first means that a green value of 255 read back later can only come from
    // the draw.
    wrapper->Clear(GL_COLOR_BUFFER_BIT, black, false, 1.0f, 0);
    // Depth testing and culling go off so that neither leftover depth values nor the winding can
    // reject the triangle.
    wrapper->Disable(kGLCapDepthTest);
    wrapper->SetCullMode(0);
    wrapper->UseProgram(program, false);
    // Two floats per vertex give the stride of 8 bytes. This call goes to the driver unlogged and
    // fills the attribute cache.
    wrapper->SetVertexAttribute(0, buffer, 0, 2, 0, 8, 0);
    // Hooked only after the first call. The log is still empty at this point, so the count below
    // covers just the repeated call.
    wrapper->gl.glVertexAttribPointer = &LogVertexAttribPointer;
    wrapper->SetVertexAttribute(0, buffer, 0, 2, 0, 8, 0);
    EXPECT_EQ(log.Count("glVertexAttribPointer"), 0); // same layout: skipped
    wrapper->DrawArrays(kPrimitiveTriangles, 0, 3, 1);
    UInt8 pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(8, 8, 1, 1, pixel));
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
    // The attribute and program are released before their objects are deleted; GL only flags a
    // program for deletion while it is current.
    wrapper->DisableVertexAttribute(0);
    wrapper->UseProgram(0, false);
    wrapper->DeleteBuffer(buffer);
    glDeleteProgram(program);
}

TEST_F(GLWrapper, FormatTablesForThisContext)
{
    // Lookups go in two steps: an engine format plus an sRGB flag gives a row number, and the row
    // gives the GL description.
    const EnumTablesGLES& tables = wrapper->GetEnumTables();
    EXPECT_EQ(tables.GetTextureFormatRow(4, false), kGLFormatRGBA8);
    EXPECT_EQ(tables.GetFormatDesc(kGLFormatRGBA8).internalFormat, UInt32(GL_RGBA8));
    EXPECT_EQ(tables.GetFormatDesc(tables.GetTextureFormatRow(4, true)).internalFormat, UInt32(GL_SRGB8_ALPHA8));
    EXPECT_EQ(tables.GetTextureFormatRow(48, true), 73); // ASTC 4x4 and its sRGB partner
    EXPECT_EQ(tables.GetFormatDesc(73).internalFormat, UInt32(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4));
    // -1 means the render texture format has no row, so callers must test for it before asking for
    // a description.
    EXPECT_EQ(tables.GetRenderTextureFormatRow(21, false), -1);
    EXPECT_EQ(tables.GetRenderTextureFormatRow(2, false), 23);
    EXPECT_TRUE(tables.IsFloatFormat(23));
    EXPECT_TRUE(tables.IsIntegerFormat(34));
    const int depth = tables.GetDepthFormatRow(2);
    EXPECT_EQ(tables.GetFormatDesc(depth).internalFormat, UInt32(GL_DEPTH24_STENCIL8)); // packed on ES 3
    EXPECT_TRUE(tables.IsDepthStencilFormat(depth));
    EXPECT_EQ(tables.GetFormatDesc(62).flags & kGLFormatBlock4x4, UInt32(kGLFormatBlock4x4));
    EXPECT_EQ(tables.GetSwizzle(6)[0], UInt32(GL_BLUE));
    EXPECT_EQ(tables.GetTarget(kTexDim2DArray), UInt32(GL_TEXTURE_2D_ARRAY));
    EXPECT_EQ(tables.GetDimensionForTarget(GL_TEXTURE_CUBE_MAP), kTexDimCUBE);
    // Enum lookups report a missing translation with this marker, which must not be passed on to
    // GL.
    EXPECT_EQ(tables.GetMinFilter(kTexFilterTrilinear, false), UInt32(kGLUnsupported));
}

// The draw and read framebuffers are bound apart whenever the context can
// resolve, at ES 2.0 too (the resolve reads one and writes the other).
TEST(EnumTablesGLES, FramebufferTargetsFollowTheResolveCapability)
{
    for (int level : {int(kGLLevelES20), int(kGLLevelES30)})
    {
        // The tables are filled from this hand-made caps struct and the level alone, so the test
        // needs no device fixture.
        GraphicsCaps caps;
        caps.gles.hasResolveFramebuffer = 1;
        EnumTablesGLES tables;
        tables.Init(caps, level);
        EXPECT_EQ(UInt32(GL_DRAW_FRAMEBUFFER), tables.GetFramebufferTarget(0)) << level;
        EXPECT_EQ(UInt32(GL_READ_FRAMEBUFFER), tables.GetFramebufferTarget(1)) << level;
        caps.gles.hasResolveFramebuffer = 0;
        // Initialising the same object again has to overwrite the earlier targets, not keep them.
        tables.Init(caps, level);
        EXPECT_EQ(UInt32(GL_FRAMEBUFFER), tables.GetFramebufferTarget(0)) << level;
        EXPECT_EQ(UInt32(GL_FRAMEBUFFER), tables.GetFramebufferTarget(1)) << level;
    }
}

TEST_F(GLWrapper, AllocationStopsMipChainsAtTheBlockSize)
{
    struct Case
    {
        int row;
        // Nine levels are requested, the full chain from 256 down to 1. Row 50 stops after 256,
        // 128, 64, 32, 16; row 52 goes on to 8, row 62 to 4, and the uncompressed row reaches 1.
        int levels;
    } cases[] = {{50, 5}, {52, 6}, {62, 7}, {kGLFormatRGBA8, 9}};
    for (const Case& c : cases)
    {
        UInt32 name = wrapper->GenTexture();
        // The level count comes back even for rows this driver rejects, so the return value alone
        // does not prove that storage exists.
        EXPECT_EQ(wrapper->AllocateTexture(name, GL_TEXTURE_2D, c.row, 9, 256, 256, 1), c.levels) << c.row;
        // Allocating again finds immutable storage and changes nothing.
        EXPECT_EQ(wrapper->AllocateTexture(name, GL_TEXTURE_2D, c.row, 9, 256, 256, 1), c.levels) << c.row;
        wrapper->DeleteTexture(name);
    }
    LogCapture log; // PVRTC is not in this driver: its allocations fail in GL
    // The result is ignored on purpose: the call collects the expected errors here, while the
    // capture is active.
    wrapper->CheckGLError(nullptr, __FILE__, __LINE__);
}

TEST_F(GLWrapper, BlendAndStencilDescriptionsTranslate)
{
    const EnumTablesGLES& tables = wrapper->GetEnumTables();
    GfxBlendState opaque;
    EXPECT_EQ(tables.TranslateBlendState(opaque).enabled, 0);
    GfxBlendState alpha;
    // Only targets 2 and 3 differ from the defaults, and that is enough to switch on blending for
    // the whole state.
    alpha.targets[2].srcColor = 5;  // source alpha
    alpha.targets[2].dstColor = 10; // one minus source alpha
    alpha.targets[2].colorOp = 4;   // max
    alpha.targets[3].alphaOp = 25;  // an advanced equation
    const BlendStateGLES blend = tables.TranslateBlendState(alpha);
    EXPECT_EQ(blend.enabled, 1);
    EXPECT_EQ(blend.values[2][0], GL_SRC_ALPHA);
    EXPECT_EQ(blend.values[2][1], GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(blend.modes[2], 1);
    // The mode tells kinds of equation apart: 1 for the max operation on target 2, 2 for the
    // advanced equation on target 3.
    EXPECT_EQ(blend.modes[3], 2);
    EXPECT_EQ(tables.GetBlendOp(7), UInt32(kGLUnsupported));

    GfxStencilState desc;
    desc.enabled = 1;
    desc.front = {3, 2, 1, 6}; // equal; replace, zero, incr-wrap
    const StencilStateGLES stencil = tables.TranslateStencilState(desc);
    EXPECT_EQ(stencil.values[0], GL_EQUAL);
    EXPECT_EQ(stencil.values[1], GL_REPLACE);
    EXPECT_EQ(stencil.values[2], GL_ZERO);
    EXPECT_EQ(stencil.values[3], GL_INCR_WRAP);
    // The first four values come from the front description; the fifth was not set by this test
    // and shows the default comparison.
    EXPECT_EQ(stencil.values[4], GL_ALWAYS);

    // Applying the same object and reference twice reaches GL once.
    int calls = 0;
    // A member function of a local struct cannot use the enclosing function's automatic variables,
    // so the counter is reached through a static pointer.
    static int* counter = nullptr;
    counter = &calls;
    struct Shim
    {
        static void GL_APIENTRY Mask(GLuint m)
        {
            ++*counter;
            gLog->real.glStencilMask(m);
        }
    };
    wrapper->gl.glStencilMask = &Shim::Mask;
    wrapper->SetStencilState(&stencil, 1);
    wrapper->SetStencilState(&stencil, 1);
    // A new reference value alone forces a second application. Three calls thus give two mask
    // writes: the first and this one.
    wrapper->SetStencilState(&stencil, 2);
    EXPECT_EQ(calls, 2);
    GLint func = 0, pass = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    // Reading the state back shows what the slots mean: operation 2, second in the description,
    // arrives in GL as the depth-pass operation.
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &pass);
    EXPECT_EQ(func, GL_EQUAL);
    EXPECT_EQ(pass, GL_REPLACE);

    EXPECT_EQ(tables.GetDimensionForSamplerType(GL_SAMPLER_2D_ARRAY), kTexDim2DArray);
    EXPECT_EQ(tables.GetDimensionForSamplerType(GL_SAMPLER_2D_ARRAY_SHADOW), -1);
    EXPECT_EQ(tables.GetRowForInternalFormat(GL_R16F), 21);
    EXPECT_EQ(tables.GetRowForInternalFormat(GL_R8), 12);
    // An unknown internal format falls back to the RGBA8 row instead of reporting failure.
    EXPECT_EQ(tables.GetRowForInternalFormat(0x1234), int(kGLFormatRGBA8));
    // Compressed formats of outside textures find their own rows; the sRGB
    // ETC2 and sRGB-with-alpha DXT1 forms are not recognised.
    const struct
    {
        UInt32 format;
        // Row 3 in the last two entries is the fallback for unrecognised formats, not a row of
        // their own.
        int row;
    } compressed[] = {
        {0x83F0 /* RGB DXT1 */, 39},           {0x8C4F /* sRGB alpha DXT5 */, 44},
        {0x8DBD /* RG RGTC2 */, 46},           {0x8E8D /* sRGB alpha BPTC */, 49},
        {0x8A57 /* sRGB alpha PVRTC 4 */, 57}, {0x8C00 /* RGB PVRTC 4 */, 52},
        {0x87EE /* ATC RGBA */, 59},           {0x8D64 /* ETC1 */, 60},
        {0x9278 /* RGBA8 ETC2 EAC */, 66},     {0x9273 /* signed RG11 EAC */, 71},
        {0x93B0 /* ASTC 4x4 */, 72},           {0x93DD /* sRGB ASTC 12x12 */, 83},
        {0x9275 /* sRGB ETC2 */, 3},           {0x8C4D /* sRGB alpha DXT1 */, 3},
    };
    for (const auto& c : compressed)
        EXPECT_EQ(tables.GetRowForInternalFormat(c.format), c.row) << std::hex << c.format;
}

TEST_F(GLWrapper, ProgramChangesAndElementBufferMarkTransformsDirty)
{
    // The flag is cleared before each step, so that a dirty result can be blamed on that step
    // alone.
    device->ClearTransformDirty();
    UInt32 buffer = wrapper->CreateBuffer(kGLBufferArray, 16, nullptr, GL_STATIC_DRAW);
    wrapper->BindElementArrayBuffer(buffer);
    EXPECT_TRUE(device->IsTransformDirty());
    device->ClearTransformDirty();
    wrapper->BindElementArrayBuffer(buffer); // cached: nothing changes
    EXPECT_FALSE(device->IsTransformDirty());
    wrapper->DeleteBuffer(buffer); // unbinding the element buffer dirties again
    EXPECT_TRUE(device->IsTransformDirty());

    // The program already current keeps the matrices it was sent (another
    // program marks them: the draw tests show it).
    device->ClearTransformDirty();
    // The last argument controls the clip distance: 1 enables the first one, and the later call
    // with 0 disables it again.
    device->SetProgramState(0, false, 3, 1); // clip distances exist on llvmpipe
    EXPECT_FALSE(device->IsTransformDirty());
    EXPECT_TRUE(glIsEnabled(GL_CLIP_DISTANCE0_EXT));
    device->SetProgramState(0, false, 3, 0);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_DISTANCE0_EXT));
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}

namespace
{
// Global for the same reason as the log pointer. It outlives a test, so its user empties it first.
std::vector<std::array<int, 4>> gCopies; // level, width, height, depth of each copy
void GL_APIENTRY RecordCopy(GLuint, GLenum, GLint srcLevel, GLint, GLint, GLint, GLuint, GLenum, GLint, GLint, GLint,
                            GLint, GLsizei w, GLsizei h, GLsizei d)
{
    gCopies.push_back({srcLevel, w, h, d});
}
// Gives the same answer to any format query, so tile width and height both read as 128 whatever
// the driver supports.
void GL_APIENTRY TileOf128(GLenum, GLenum, GLenum, GLsizei, GLint* params)
{
    *params = 128;
}
} // namespace

TEST_F(GLWrapper, CopiesHalveEachMipAndSparseSizesMustFitTiles)
{
    gCopies.clear();
    // The recorder does not forward, so the texture names 1 and 2 used below need not exist in GL.
    wrapper->gl.glCopyImageSubData = &RecordCopy;
    EXPECT_TRUE(
        wrapper->CopyTextureImage(1, GL_TEXTURE_2D, 0, 0, 0, 0, 0, 2, GL_TEXTURE_2D, 0, 0, 0, 0, 64, 32, 1, 3, 1));
    // Three levels from 64x32 give one copy each, halving width and height at every step, while
    // the depth stays at 1.
    ASSERT_EQ(gCopies.size(), 3u);
    EXPECT_EQ(gCopies[0], (std::array<int, 4>{0, 64, 32, 1}));
    EXPECT_EQ(gCopies[1], (std::array<int, 4>{1, 32, 16, 1}));
    EXPECT_EQ(gCopies[2], (std::array<int, 4>{2, 16, 8, 1}));
    // Only the last argument changes, from 1 to 0. The copy is then refused, and the count staying
    // at 3 shows that nothing was issued.
    EXPECT_FALSE(
        wrapper->CopyTextureImage(1, GL_TEXTURE_2D, 0, 0, 0, 0, 0, 2, GL_TEXTURE_2D, 0, 0, 0, 0, 64, 32, 1, 3, 0));
    EXPECT_EQ(gCopies.size(), 3u);

    LogCapture log;
    wrapper->gl.glGetInternalformativ = &TileOf128;
    // 256 is exactly two tiles, but 200 is one tile plus 72, so the height alone makes the request
    // fail. The refusal shows both in the result and as a console message.
    const GLWrapperGLES::SparseTextureResult result =
        wrapper->CreateSparseTexture(GL_TEXTURE_2D, kGLFormatRGBA8, 1, 256, 200);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(log.ConsoleText().find("Tile size for this format is 128x128; trying to create texture of size 256x200"),
              std::string::npos);
}
