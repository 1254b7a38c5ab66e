/*
 * Runs the OpenGL ES device on a live Mesa context and checks its capabilities, extension lookup,
 * filtering of repeated binds, texture transfers and error reporting. A fixture creates the device
 * through the engine's own initialization before each of its tests and destroys it afterwards,
 * resetting the process-wide state the tests share: capabilities, shell services, hook installer
 * and command line. Where a driver answer must be counted or controlled, a test swaps pointers in
 * the wrapper's function table for static shims and puts the real ones back before it ends. The
 * tests without the fixture call helpers on made-up input, or create the device themselves because
 * they need other options or watch creation and destruction. The two tests of failing allocations
 * do their work in a child process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLESCapsInit.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/plugins/PluginGraphicsInterface.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace
{
// Written by RecordHook and CountReady, which are handed over as plain function addresses and so
// have no fixture object to store into.
PlayerLoopHook gHook = nullptr;
int gReadyCount = 0;

void RecordHook(PlayerLoopHook hook)
{
    gHook = hook;
}
void CountReady()
{
    ++gReadyCount;
}

// The real device on the real Mesa context, made through the engine's path.
class GLESDevice : public ::testing::Test
{
protected:
    // The callbacks and the zeroed records have to be in place before InitializeGfxDevice, because
    // the hook installation and the ready notification happen during that call. The resets come
    // first so that they cannot undo the callbacks.
    void SetUp() override
    {
        ResetGraphicsCaps();
        ResetGfxShellServices();
        GetGfxShellServices().notifyGraphicsReady = &CountReady;
        SetPlayerLoopHookInstaller(&RecordHook);
        gReadyCount = 0;
        gHook = nullptr;
        // The downcast is not checked at run time: it holds as long as argument 0 yields the GLES
        // device here. A null result stays null through the cast, so the assertion still catches a
        // failed creation, and a fatal failure in SetUp makes gtest skip the test body.
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        ASSERT_NE(device, nullptr);
        gl = &device->GetGL();
    }
    // The device goes first, while the services and capabilities it was created with are still
    // set. Emptying the command line here also covers a test that returned early from an assertion
    // with options still in force.
    void TearDown() override
    {
        DestroyGfxDevice();
        SetPlayerLoopHookInstaller(nullptr);
        ResetGfxShellServices();
        ResetGraphicsCaps();
        InitCommandLine(0, nullptr);
    }

    GfxDeviceGLES* device = nullptr;
    // Borrowed from the device and valid only until DestroyGfxDevice; the fixture must not delete
    // it.
    GLWrapperGLES* gl = nullptr;
};

// Counting shims in front of the real entry points.
int gBindFramebufferCalls = 0;
// The name that really reached the driver, which can differ from the one the caller passed to the
// wrapper.
UInt32 gLastFramebufferName = 0;
// The type is taken from the table's own member, so the saved pointer keeps the exact signature
// and calling convention of the slot.
decltype(GLFunctions::glBindFramebuffer) gRealBindFramebuffer = nullptr;
// Records first and then forwards, so the GL state stays real while calls are counted. The real
// pointer must be saved before this function goes into the table; saved afterwards, it would be
// the shim itself and the call would recurse without end.
void GL_APIENTRY CountBindFramebuffer(GLenum target, GLuint name)
{
    ++gBindFramebufferCalls;
    gLastFramebufferName = name;
    gRealBindFramebuffer(target, name);
}
int gBindBufferCalls = 0;
decltype(GLFunctions::glBindBuffer) gRealBindBuffer = nullptr;
void GL_APIENTRY CountBindBuffer(GLenum target, GLuint name)
{
    ++gBindBufferCalls;
    gRealBindBuffer(target, name);
}
int gBindTextureCalls = 0;
decltype(GLFunctions::glBindTexture) gRealBindTexture = nullptr;
void GL_APIENTRY CountBindTexture(GLenum target, GLuint name)
{
    ++gBindTextureCalls;
    gRealBindTexture(target, name);
}
} // namespace

TEST_F(GLESDevice, InitializationFillsCapsInstallsTheHookAndTellsTheShell)
{
    EXPECT_EQ(&GetGfxDevice(), device);
    EXPECT_EQ(GetActiveGfxThreadingMode(), 0);
    EXPECT_EQ(gHook, &GfxDevice::CallPlayerLoopBufferSwap);
    EXPECT_EQ(gReadyCount, 1);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES3x);
    // The initialize event told native plug-ins which renderer runs.
    const bool ownRegistry = PluginInterfaceRegistry::GetInterface(kPluginGraphicsInterfaceGUID) == nullptr;
    // The registry is process-wide and may already exist. The test creates one only when the
    // graphics interface is not found, and destroys only what it created, so a registry set up
    // elsewhere survives.
    if (ownRegistry)
    {
        PluginInterfaceRegistry::Create(nullptr);
        RegisterPluginGraphicsInterface(nullptr);
    }
    const PluginGraphicsInterface* plugins = static_cast<const PluginGraphicsInterface*>(
        PluginInterfaceRegistry::GetInterface(kPluginGraphicsInterfaceGUID));
    ASSERT_NE(plugins, nullptr);
    EXPECT_EQ(plugins->GetRenderer(), static_cast<int>(kGfxRendererOpenGLES3x));
    if (ownRegistry)
        PluginInterfaceRegistry::Destroy(nullptr);

    const GraphicsCaps& caps = GetGraphicsCaps();
    // Mesa reports 3.2; ES 3.0 was asked for, so the level settles there.
    EXPECT_EQ(caps.gles.level, kGLLevelES30);
    EXPECT_EQ(device->GetNativeRenderingContext(), kGLLevelES30);
    EXPECT_EQ(caps.gles.majorVersion, 3);
    EXPECT_EQ(caps.gles.esMajorVersion, 3);
    // rfind with start position 0 can only match at index 0, so a result of 0 means the string
    // starts with this prefix; the rest of Mesa's version text is free to vary.
    EXPECT_EQ(std::string(caps.apiVersionString.c_str()).rfind("OpenGL ES 3.2 Mesa", 0), 0u);
    EXPECT_EQ(std::string(caps.versionDetailString.c_str()).rfind("Mesa ", 0), 0u);
    EXPECT_STREQ(caps.graphicsDeviceVersion.c_str(), caps.apiVersionString.c_str());
    // Searched anywhere in the name, since the renderer string carries more than the word
    // llvmpipe.
    EXPECT_NE(std::string(caps.graphicsDeviceName.c_str()).find("llvmpipe"), std::string::npos);
    EXPECT_EQ(caps.graphicsShaderLevel, 40);
    EXPECT_EQ(caps.gles.maxVertexAttributes, 15);
    EXPECT_LE(caps.maxTextureUnits, 32);
    EXPECT_GT(caps.maxTextureSize, 0);
    EXPECT_EQ(caps.gles.isPowerVRGpu, 1);
    EXPECT_EQ(caps.gles.isTileBasedGpu, 1);
    EXPECT_EQ(caps.gles.hasTextureStorage, 1);
    EXPECT_EQ(caps.gles.hasDebugLabel, 1);
    EXPECT_EQ(caps.bufferCopyLevel, 2);
    EXPECT_EQ(caps.supportedGLProgramTypeCount, 1);
    EXPECT_EQ(caps.supportedGLProgramTypes[0], 4);
    EXPECT_EQ(caps.supportsTextureFormat[48], 1); // ASTC on llvmpipe
    EXPECT_EQ(caps.supportsTextureFormat[41], 1); // ETC2
    // ES 3 samples shadow maps natively, listed extension or not.
    EXPECT_EQ(caps.supportsNativeShadowMap, 1);
    EXPECT_EQ(caps.supportsShadowComparisonSampler, 1);
    EXPECT_EQ(caps.supportsRawShadowDepthSampling, 1);
    EXPECT_EQ(caps.uvStartsAtBottom, 1);
    EXPECT_EQ(caps.supportsSNormVertex, 1); // meshes keep 8-bit signed channels
    // The requirement check reads the context level and version the caps keep.
    EXPECT_EQ(caps.glContextLevel, kGLLevelES30);
    // Major 3 and minor 2 give 3 * 10 + 2 = 32: these fields keep the version the context reports,
    // although the level above has settled at ES 3.0.
    EXPECT_EQ(caps.glMajorVersion * 10 + caps.glMinorVersion, 32);
    EXPECT_TRUE(CheckGraphicsRequirements(caps, device->GetRenderer(), true).empty());
}

TEST_F(GLESDevice, RenderTextureFormatsAreTestedOnTheContext)
{
    // Every format with a framebuffer test is rendered to on llvmpipe's ES 3
    // context; 3 follows the context's native shadow sampling; 20 and 21 keep
    // the record's "unsupported", 7 and 9 its "supported"; the probing leaves
    // no GL error behind.
    const GraphicsCaps& caps = GetGraphicsCaps();
    // One digit per format, with the format number as the position, so a mismatch shows the whole
    // table at once. The comparison also pins kRenderTextureFormatCount, because strings of
    // different length are unequal.
    std::string supported;
    for (int f = 0; f < kRenderTextureFormatCount; ++f)
        supported += caps.supportsRenderTextureFormat[f] ? '1' : '0';
    //                   0123456789012345678901234
    EXPECT_EQ(supported, "11111111111111111111001111");
    // CheckGLError returns true when no error was pending, so this proves that the probing during
    // device creation drained whatever it caused.
    EXPECT_TRUE(gl->CheckGLError(nullptr, __FILE__, __LINE__));
    EXPECT_EQ(device->GetDefaultHDRRTFormat(false), 2);
}

TEST_F(GLESDevice, ExtensionTestsMatchWholeNames)
{
    EXPECT_TRUE(gl->HasExtension("GL_EXT_texture_sRGB_decode"));
    EXPECT_FALSE(gl->HasExtension("GL_EXT_texture_sRGB"));
    EXPECT_FALSE(gl->HasExtension("GL_EXT_sRGB_write_control_and_more"));
    EXPECT_EQ(gl->GetExtensionString().c_str()[0], ' ');

    // At ES 2.0 the one extension string is searched.
    static const char* list = nullptr;
    // A local struct can use the statics of the enclosing function but not its automatic
    // variables, which is why list is static. A static member function has an ordinary address
    // that fits the table's slot.
    struct Shim
    {
        static const GLubyte* GL_APIENTRY GetString(GLenum name)
        {
            return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(list) : nullptr;
        }
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    const int saved = caps.gles.level;
    // HasExtension chooses between the single string and the indexed names by this global level,
    // so lowering it is enough to send the queries to the shim. Both the level and the pointer
    // have to be put back together at the end.
    caps.gles.level = kGLLevelES20;
    auto realGetString = gl->gl.glGetString;
    gl->gl.glGetString = &Shim::GetString;
    // The first hit for GL_EXT_sRGB is at offset 0, but it is followed by an underscore and is
    // only a prefix. The search has to carry on to offset 26, where the name stands alone at the
    // end of the string.
    list = "GL_EXT_sRGB_write_control GL_EXT_sRGB";
    EXPECT_TRUE(gl->HasExtension("GL_EXT_sRGB"));
    // Here the prefix is the only hit, so the answer must be false; GL_OES_depth24 ends at the
    // terminator instead of a space and still counts as a whole name.
    list = "GL_EXT_sRGB_write_control GL_OES_depth24";
    EXPECT_FALSE(gl->HasExtension("GL_EXT_sRGB"));
    EXPECT_TRUE(gl->HasExtension("GL_OES_depth24"));
    // A match needs a boundary on its left as well: the name is found at offset 1, right after the
    // X, and must be rejected.
    list = "XGL_EXT_sRGB";
    EXPECT_FALSE(gl->HasExtension("GL_EXT_sRGB"));
    caps.gles.level = saved;
    gl->gl.glGetString = realGetString;
}

// An ES 2 context has no core depth-compare sampling: native shadow maps
// need the extension in its one string.
TEST_F(GLESDevice, ES2ShadowSamplingFollowsTheExtension)
{
    static const char* list = nullptr;
    static decltype(GLFunctions::glGetString) realGetString = nullptr;
    // Only GL_EXTENSIONS is faked. Other names go to the driver, so the rest of InitGLESCaps still
    // works from genuine strings.
    struct Shim
    {
        static const GLubyte* GL_APIENTRY GetString(GLenum name)
        {
            return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(list) : realGetString(name);
        }
    };
    realGetString = gl->gl.glGetString;
    gl->gl.glGetString = &Shim::GetString;
    // The middle row holds a longer name that starts with the wanted one, so a plain substring
    // search would wrongly report 1 for it.
    const struct
    {
        const char* extensions;
        int expected;
    } cases[] = {{"GL_OES_depth_texture GL_EXT_shadow_samplers", 1},
                 {"GL_OES_depth_texture GL_EXT_shadow_samplers_more", 0},
                 {"GL_OES_depth_texture", 0}};
    for (const auto& c : cases)
    {
        list = c.extensions;
        // A fresh record for each row, so that no result is carried over from the row before.
        GraphicsCaps caps;
        // The level is passed as a variable because InitGLESCaps may settle it lower or leave it;
        // the check below requires ES 2.0 to come back unchanged even though the context is an ES
        // 3 one.
        int level = kGLLevelES20;
        InitGLESCaps(*gl, caps, level);
        EXPECT_EQ(level, kGLLevelES20) << c.extensions;
        EXPECT_EQ(caps.supportsNativeShadowMap, c.expected) << c.extensions;
        EXPECT_EQ(caps.supportsShadowComparisonSampler, c.expected) << c.extensions;
        EXPECT_EQ(caps.supportsRawShadowDepthSampling, c.expected) << c.extensions;
    }
    gl->gl.glGetString = realGetString;
    // Returns the global level to the one this device was created with, so later extension queries
    // do not take the ES 2.0 path.
    GetGraphicsCaps().gles.level = kGLLevelES30;
}

// The capabilities read the display's colour bits through the framebuffer
// bits query: a 5-6-5 display reads back in format 4, any other in 0.
TEST_F(GLESDevice, TheBackBufferFormatFollowsTheFramebufferBits)
{
    static GLint colorBits[3] = {};
    static decltype(GLFunctions::glGetIntegerv) realGetIntegerv = nullptr;
    struct Shim
    {
        static void GL_APIENTRY GetIntegerv(GLenum name, GLint* value)
        {
            // The three enums are consecutive, so the difference is the array index: GL_RED_BITS
            // gives 0, GL_GREEN_BITS 1 and GL_BLUE_BITS 2. Other queries must reach the driver, or
            // the limits InitGLESCaps reads would be left unset.
            if (name == GL_RED_BITS || name == GL_GREEN_BITS || name == GL_BLUE_BITS)
                *value = colorBits[name - GL_RED_BITS];
            else
                realGetIntegerv(name, value);
        }
    };
    realGetIntegerv = gl->gl.glGetIntegerv;
    gl->gl.glGetIntegerv = &Shim::GetIntegerv;
    // The last two rows are near misses: 5-5-5 differs from 5-6-5 only in green and 6-6-5 only in
    // red, so format 4 requires all the channels to match, not just one or a total.
    const struct
    {
        GLint red, green, blue;
        int expected;
    } cases[] = {{5, 6, 5, 4}, {8, 8, 8, 0}, {5, 5, 5, 0}, {6, 6, 5, 0}};
    for (const auto& c : cases)
    {
        colorBits[0] = c.red;
        colorBits[1] = c.green;
        colorBits[2] = c.blue;
        GraphicsCaps caps;
        int level = kGLLevelES30;
        InitGLESCaps(*gl, caps, level);
        EXPECT_EQ(caps.backBufferFormat, c.expected) << c.red << c.green << c.blue;
    }
    gl->gl.glGetIntegerv = realGetIntegerv;
    GetGraphicsCaps().gles.level = kGLLevelES30;
}

// The indexed names are read from the driver once per context and table of
// entry points: queries answer from them (whole names; a name the driver does
// not give matches nothing) and a new table is read afresh.
TEST_F(GLESDevice, IndexedExtensionNamesAreReadOncePerTable)
{
    static const char* const* names = nullptr;
    static GLint count = 0;
    static int reads = 0;
    struct Shim
    {
        // Queries other than the extension count leave *value unwritten, so nothing but extension
        // lookups should run while this shim is installed.
        static void GL_APIENTRY GetIntegerv(GLenum name, GLint* value)
        {
            if (name == GL_NUM_EXTENSIONS)
                *value = count;
        }
        // Counts each call, including those that return null, so reads equals the number of
        // indices the wrapper asked for.
        static const GLubyte* GL_APIENTRY GetStringi(GLenum name, GLuint index)
        {
            ++reads;
            return name == GL_EXTENSIONS && GLint(index) < count ? reinterpret_cast<const GLubyte*>(names[index])
                                                                 : nullptr;
        }
        // Gives the same answers from a different address. The changed pointer in the table is
        // what tells the wrapper that its kept names belong to another set of entry points.
        static const GLubyte* GL_APIENTRY OtherGetStringi(GLenum name, GLuint index) { return GetStringi(name, index); }
    };
    const auto realGetIntegerv = gl->gl.glGetIntegerv;
    const auto realGetStringi = gl->gl.glGetStringi;
    // The null sits between two valid names to show that reading goes on past it: GL_OES_depth24
    // at index 2 must still be found.
    static const char* const first[] = {"GL_EXT_sRGB_write_control", nullptr, "GL_OES_depth24"};
    names = first;
    count = 3;
    // The counter is a static: a repeated run counts from nothing too.
    reads = 0;
    gl->gl.glGetIntegerv = &Shim::GetIntegerv;
    gl->gl.glGetStringi = &Shim::GetStringi;
    const struct
    {
        const char* name;
        bool found;
    } cases[] = {{"GL_EXT_sRGB_write_control", true},
                 {"GL_EXT_sRGB", false},
                 {"GL_OES_depth24", true},
                 {"GL_OES_depth24_more", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.found, gl->HasExtension(c.name)) << c.name;
    // Five queries cost three reads: indices 0, 1 and 2 were fetched once, and later queries,
    // misses included, were answered from the kept names.
    EXPECT_EQ(reads, 3);

    // Another table of entry points: its driver's list answers.
    static const char* const second[] = {"GL_EXT_texture_sRGB"};
    // The list and count change before the pointer does, so that the fresh read sees one
    // consistent set.
    names = second;
    count = 1;
    gl->gl.glGetStringi = &Shim::OtherGetStringi;
    EXPECT_TRUE(gl->HasExtension("GL_EXT_texture_sRGB"));
    EXPECT_FALSE(gl->HasExtension("GL_OES_depth24"));
    // One read more than before, 3 + 1 = 4: the first query fetched the single new name, and the
    // miss after it did not read again. GL_OES_depth24 is gone, so the old names were replaced and
    // not merged.
    EXPECT_EQ(reads, 4);

    // Restoring the real pointers is itself another change of table, so the last two queries also
    // show that the driver's list is read again and the faked names are forgotten.
    gl->gl.glGetIntegerv = realGetIntegerv;
    gl->gl.glGetStringi = realGetStringi;
    EXPECT_TRUE(gl->HasExtension("GL_EXT_texture_sRGB_decode"));
    EXPECT_FALSE(gl->HasExtension("GL_EXT_texture_sRGB"));
}

TEST_F(GLESDevice, NoExtensionsKeepsCoreEntryPoints)
{
    const char* argv[] = {"player", "-no-extensions"};
    // The option is set after the device was created, so HasExtension has to consult the command
    // line at query time instead of relying on names it already holds.
    InitCommandLine(2, argv);
    EXPECT_FALSE(gl->HasExtension("GL_EXT_texture_sRGB_decode"));
    EXPECT_FALSE(gl->HasExtension("GL_KHR_debug"));
    // A separate table, so the device's own entry points are not touched. The lambda captures
    // nothing and reaches the wrapper through GetCurrentGLWrapper, which needs the fixture's
    // device to be alive.
    GLFunctions table;
    GLWrapperGLES::LoadEntryPoints(table, kGLLevelES30,
                                   [](const char* name) { return GetCurrentGLWrapper()->HasExtension(name); });
    EXPECT_NE(table.glBindFramebuffer, nullptr);
    EXPECT_NE(table.glTexStorage2D, nullptr);
    EXPECT_NE(table.glDrawElementsBaseVertex, nullptr); // core in ES 3.2, found by name
    EXPECT_EQ(table.glLabelObjectEXT, nullptr);
    EXPECT_EQ(table.glBlendBarrier, nullptr);
    EXPECT_EQ(table.glPolygonMode, nullptr); // desktop only
    // The options must be emptied before the second load, because its lambda asks the same
    // HasExtension and would otherwise get false for everything again.
    InitCommandLine(0, nullptr);

    // With extensions, the advertised ones fill their slots.
    GLFunctions full;
    GLWrapperGLES::LoadEntryPoints(full, kGLLevelES30,
                                   [](const char* name) { return GetCurrentGLWrapper()->HasExtension(name); });
    EXPECT_NE(full.glLabelObjectEXT, nullptr);
    EXPECT_NE(full.glBlendBarrier, nullptr);
    EXPECT_EQ(full.glPushGroupMarkerEXT, nullptr); // GL_EXT_debug_marker is not advertised
}

// Functions this executable exports under driver names that Mesa does not
// export itself, standing for a driver that has them without advertising
// their extensions.
extern "C" __attribute__((visibility("default"))) void glGetQueryObjectui64vNV(GLuint, GLenum, GLuint64*) {}
extern "C" __attribute__((visibility("default"))) void glTexBufferEXT(GLenum, GLenum, GLuint) {}
extern "C" __attribute__((visibility("default"))) void glFramebufferTexture3D(GLenum, GLenum, GLenum, GLuint, GLint,
                                                                              GLint)
{
}

// Needs no fixture: the predicate answers false to every extension, so a filled slot can come only
// from the core level or from the name being exported.
TEST(GLESEntryPoints, ExportedFallbacksAreTakenWithoutTheirExtension)
{
    GLFunctions table;
    // Level ES 3.1 is used because none of the three functions below is core there; at ES 3.2
    // glTexBuffer would be, and its fallback would not be put to the test.
    GLWrapperGLES::LoadEntryPoints(table, kGLLevelES31, [](const char*) { return false; });
    // The slot has the plain name while the function found has a vendor suffix, so the loader
    // tries alternative spellings. The next slot does the same with EXT, and the third is found
    // under its own name.
    EXPECT_EQ(reinterpret_cast<void*>(table.glGetQueryObjectui64v), reinterpret_cast<void*>(&glGetQueryObjectui64vNV));
    EXPECT_EQ(reinterpret_cast<void*>(table.glTexBuffer), reinterpret_cast<void*>(&glTexBufferEXT));
    EXPECT_EQ(reinterpret_cast<void*>(table.glFramebufferTexture3D), reinterpret_cast<void*>(&glFramebufferTexture3D));
    // A name nobody exports stays empty: no stub stands in for it.
    EXPECT_EQ(table.glResolveMultisampleFramebufferAPPLE, nullptr);
}

// Follows the wrapper's cached bindings by counting what gets through to GL. The order matters:
// each section starts from the bindings the previous one left, and each counter is zeroed just
// before the calls it measures.
TEST_F(GLESDevice, StateLayerSkipsRedundantCalls)
{
    gRealBindFramebuffer = gl->gl.glBindFramebuffer;
    gRealBindBuffer = gl->gl.glBindBuffer;
    gRealBindTexture = gl->gl.glBindTexture;
    gl->gl.glBindFramebuffer = &CountBindFramebuffer;
    gl->gl.glBindBuffer = &CountBindBuffer;
    gl->gl.glBindTexture = &CountBindTexture;

    PerContextName fbo = gl->GenFramebuffer();
    gBindFramebufferCalls = 0;
    gl->BindFramebuffer(0, fbo);
    gl->BindFramebuffer(0, fbo);
    EXPECT_EQ(gBindFramebufferCalls, 1);
    // Names are paired with the context that owns them, so even framebuffer 0 carries the current
    // context's id. The counter was not zeroed, hence 2: one bind for fbo and one for zero.
    const PerContextName zero{0, gl->GetContext()};
    gl->BindFramebuffer(0, zero);
    gl->BindFramebuffer(0, zero);
    EXPECT_EQ(gBindFramebufferCalls, 2);

    // Another context's framebuffer is sent as an invalid name.
    PerContextName foreign{fbo.name, gl->GetContext() + 1};
    // Framebuffer objects are not shared between contexts, so the same number could denote another
    // object here. The wrapper sends 0xFFFFFFFF instead of binding whatever happens to have that
    // number.
    gl->BindFramebuffer(0, foreign);
    EXPECT_EQ(gLastFramebufferName, 0xFFFFFFFFu);
    {
        LogCapture log; // whatever the driver makes of the invalid name
        // Drains the error the invalid name may have raised; left pending, it would surface in a
        // later check that has nothing to do with it.
        gl->CheckGLError(nullptr, __FILE__, __LINE__);
    }

    // Deleting the bound framebuffer binds the fallback first.
    gl->BindFramebuffer(0, fbo);
    // Zeroed after the rebind, so the single call counted below is the one made by the deletion.
    gBindFramebufferCalls = 0;
    // The fallback given is the very framebuffer being deleted, and the name that reaches GL is 0.
    // The first argument is also overwritten with the deleted marker, so a stale copy cannot be
    // bound through this variable.
    gl->DeleteFramebuffer(fbo, fbo);
    EXPECT_EQ(gBindFramebufferCalls, 1);
    EXPECT_EQ(gLastFramebufferName, 0u);
    EXPECT_TRUE(fbo == DeletedPerContextName());

    GLuint buffer = 0;
    gl->gl.glGenBuffers(1, &buffer);
    gBindBufferCalls = 0;
    gl->BindBuffer(buffer, kGLBufferElementArray);
    gl->BindBuffer(buffer, kGLBufferElementArray);
    EXPECT_EQ(gBindBufferCalls, 1);
    // Without Mali workarounds every kind binds to the copy-write point.
    EXPECT_EQ(gl->GetBufferBinding(kGLBufferCopyWrite), buffer);
    // Makes the wrapper forget its buffer bindings. Binding 0 next is the telling case: were a
    // reset to record 0 as already bound, the call would be skipped and the driver would keep the
    // old buffer.
    gl->Reset(&device->GetContextMap());
    gBindBufferCalls = 0;
    gl->BindBuffer(0, kGLBufferArray);
    EXPECT_EQ(gBindBufferCalls, 1); // after a reset the first bind always reaches GL
    gl->gl.glDeleteBuffers(1, &buffer);

    gBindTextureCalls = 0;
    gl->BindTexture(3, 0, GL_TEXTURE_2D);
    EXPECT_EQ(gBindTextureCalls, 0); // reset left every unit with texture 0
    UInt32 texture = gl->GenTexture();
    gl->BindTexture(3, texture, GL_TEXTURE_2D);
    gl->BindTexture(3, texture, GL_TEXTURE_2D);
    EXPECT_EQ(gBindTextureCalls, 1);
    // GL unbinds a deleted texture from the units of the current context. The cache has to follow,
    // so unit 3 reports 0 afterwards; a leftover name would make a later bind of a reused number
    // look redundant.
    gl->DeleteTexture(texture);
    EXPECT_EQ(texture, 0xFFFFFFFFu);
    EXPECT_EQ(gl->GetUnitTexture(3), 0u);

    // The shims live longer than the device, but the saved pointers belong to this one, so the
    // table is restored before the fixture tears it down.
    gl->gl.glBindFramebuffer = gRealBindFramebuffer;
    gl->gl.glBindBuffer = gRealBindBuffer;
    gl->gl.glBindTexture = gRealBindTexture;
    gl->CheckGLError(nullptr, __FILE__, __LINE__);
}

TEST_F(GLESDevice, TexturesUploadAndSample)
{
    const TextureID id = device->CreateTextureID();
    // A 2x2 RGBA texture with one mip below it.
    const UInt8 pixels[2 * 2 * 4 + 4] = {255, 0,   0,   255, 0,   255, 0, 255, 0, 0,
                                         255, 255, 255, 255, 255, 255, 9, 9,   9, 255};
    // sizeof(pixels) is 20: 2 * 2 * 4 = 16 bytes for level 0, followed directly by 4 bytes for the
    // 1x1 level. The levels lie one after the other with no gap, and the mip count is 2.
    device->UploadTexture2D(id, kTexDim2D, pixels, sizeof(pixels), 2, 2, 4, 2, 0, 0, 0);
    // Translates the engine's TextureID into the GL name; the result is 0 while nothing has been
    // uploaded under the ID and again after DeleteTexture.
    const UInt32 name = device->GetGLTexture(id);
    ASSERT_NE(name, 0u);
    device->SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 0, 0.0f, true, 0, 1);
    device->SetTextureName(id, "test texture");
    EXPECT_TRUE(gl->CheckGLError(nullptr, __FILE__, __LINE__));

    // Read the levels back through a framebuffer.
    PerContextName fbo = gl->GenFramebuffer();
    // Bound under both indices because GL_FRAMEBUFFER attaches to the draw binding while
    // glReadPixels reads from the read binding; both must refer to the same framebuffer.
    gl->BindFramebuffer(0, fbo);
    gl->BindFramebuffer(1, fbo);
    gl->gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    ASSERT_EQ(gl->gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    UInt8 readBack[16] = {};
    gl->gl.glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, readBack);
    EXPECT_EQ(std::memcmp(readBack, pixels, 16), 0);
    gl->gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 1);
    // Overwrites only the first 4 bytes of readBack. The value 9 occurs nowhere in level 0, so it
    // proves that the second level came from the tail of the array.
    gl->gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, readBack);
    EXPECT_EQ(readBack[0], 9);

    const UInt8 blue[4] = {0, 0, 255, 255};
    // Replaces one pixel at 0,0 of level 0, which was red. Level 0 has to be attached again before
    // the read, since the framebuffer still points at level 1.
    device->UploadTextureSubData2D(id, blue, 4, 0, 0, 0, 1, 1, 4, 0);
    gl->gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    gl->gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, readBack);
    EXPECT_EQ(readBack[2], 255);
    EXPECT_EQ(readBack[0], 0);
    gl->DeleteFramebuffer(fbo, PerContextName{0, gl->GetContext()});

    // Too little data is refused before GL sees it.
    {
        LogCapture log;
        const TextureID other = device->CreateTextureID();
        // 8 bytes are offered where a 2x2 image of 4 bytes per pixel needs 16. The ID stays
        // without a GL texture, so the refusal comes before a name is recorded for it.
        device->UploadTexture2D(other, kTexDim2D, pixels, 8, 2, 2, 4, 1, 0, 0, 0);
        EXPECT_EQ(device->GetGLTexture(other), 0u);
        EXPECT_NE(log.ConsoleText().find("smaller than"), std::string::npos);
    }

    UInt32 sampler = gl->CreateSampler(kTexFilterBilinear, kTexWrapRepeat, 0);
    EXPECT_NE(sampler, 0u);
    device->BindTextureState(name, GL_TEXTURE_2D, 2, 3);
    gl->DeleteSampler(sampler);
    // As with DeleteTexture, the caller's variable is overwritten with 0xFFFFFFFF, so it no longer
    // holds a name the driver may hand out again.
    EXPECT_EQ(sampler, 0xFFFFFFFFu);

    device->DeleteTexture(id);
    EXPECT_EQ(device->GetGLTexture(id), 0u);
    EXPECT_TRUE(gl->CheckGLError(nullptr, __FILE__, __LINE__));
}

// A format converted on upload passes through the device's scratch buffer:
// when that cannot be had, the upload is refused with a line and the texture
// keeps what it held (whole uploads and sub-uploads alike). In a child
// process, whose memory system starts for it alone.
TEST_F(GLESDevice, AConversionBufferThatCannotBeHadRefusesTheUpload)
{
    // The verdict comes back as the returned bool, so the body uses no gtest assertions; a broken
    // step is named on stderr instead.
    RunInChildProcess(
        [this]
        {
            EnsureMemorySystemStarted();
            const int size = 64;
            const TextureID id = device->CreateTextureID();
            std::vector<UInt8> red(size_t(size) * size * 4), argbBlue(red.size());
            // Steps through whole pixels of 4 bytes. In red the bytes are R, G, B, A, so offsets 0
            // and 3 are red and alpha; in argbBlue the same offsets are alpha and blue.
            for (size_t i = 0; i < red.size(); i += 4)
            {
                red[i] = 255, red[i + 3] = 255;
                argbBlue[i] = 255, argbBlue[i + 3] = 255; // A, R, G, B
            }
            // Format 4 needs no conversion, which makes this a baseline that does not depend on
            // the scratch buffer.
            device->UploadTexture2D(id, kTexDim2D, red.data(), int(red.size()), size, size, 4, 1, 0, 0, 0);
            const UInt32 name = device->GetGLTexture(id);
            // Builds a new framebuffer for each read and deletes it with framebuffer 0 as the
            // fallback, so no attachment or binding is left over to affect the upload that
            // follows.
            auto firstPixel = [&]
            {
                PerContextName fbo = gl->GenFramebuffer();
                gl->BindFramebuffer(0, fbo);
                gl->BindFramebuffer(1, fbo);
                gl->gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
                std::vector<UInt8> pixel(4);
                gl->gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
                gl->DeleteFramebuffer(fbo, PerContextName{0, gl->GetContext()});
                return pixel;
            };
            const std::vector<UInt8> kRed = {255, 0, 0, 255}, kBlue = {0, 0, 255, 255};
            bool ok = true;
            // Keeps going after a failure so that each broken step gets its own line, while ok
            // stays false once it has become false.
            auto check = [&](bool holds, const char* what)
            {
                if (!holds)
                    fprintf(stderr, "%s\n", what);
                ok = ok && holds;
            };
            check(name != 0 && firstPixel() == kRed, "the first upload did not go through");
            {
                LogCapture log;
                // Allocations under kMemGfxDevice fail until the end of this block. Both uploads
                // use format 5, whose A, R, G, B byte order is what forces the conversion.
                ScopedFailingLabel failing(kMemGfxDevice);
                device->UploadTexture2D(id, kTexDim2D, argbBlue.data(), int(argbBlue.size()), size, size, 5, 1, 0, 0,
                                        0);
                device->UploadTextureSubData2D(id, argbBlue.data(), int(argbBlue.size()), 0, 0, 0, size, size, 5, 0);
                check(log.ConsoleText().find("Texture upload could not allocate its conversion buffer") !=
                          std::string::npos,
                      "no line for the whole upload");
                check(log.ConsoleText().find("Texture sub-upload could not allocate its conversion buffer") !=
                          std::string::npos,
                      "no line for the sub-upload");
            }
            // Both conditions matter: the same GL name shows that the texture was not recreated,
            // and the red pixel shows that its content was not overwritten by blue or by an
            // unfilled buffer.
            check(device->GetGLTexture(id) == name && firstPixel() == kRed, "a refused upload changed the texture");
            // With memory back, the converted upload goes through.
            device->UploadTexture2D(id, kTexDim2D, argbBlue.data(), int(argbBlue.size()), size, size, 5, 1, 0, 0, 0);
            check(firstPixel() == kBlue, "the converted upload did not go through");
            return ok;
        });
}

// A read-back that converts its rows passes through the same scratch
// buffer: when that cannot be had, the read fails with a line and the image
// keeps what it held.
TEST_F(GLESDevice, AReadBackWhoseConversionBufferCannotBeHadFailsAndLeavesTheImage)
{
    RunInChildProcess(
        [this]
        {
            EnsureMemorySystemStarted();
            UInt8 argb[16];
            // A fill value that makes writes visible: each of the 16 bytes must still be 7 after
            // the failed read.
            std::memset(argb, 7, sizeof(argb));
            // A 2x2 image in format 5 with rows of 2 * 4 = 8 bytes, laid over argb itself, so that
            // anything the read-back writes shows up in the array.
            ImageReference image(5, 2, 2, 8, argb);
            bool ok = true;
            {
                LogCapture log;
                ScopedFailingLabel failing(kMemGfxDevice);
                // The read must both return false and log its line. A silent failure or a logged
                // success would each break what callers rely on.
                ok = !device->ReadbackImage(image, 0, 0, 2, 2, 0, 0) &&
                     log.ConsoleText().find("Read-back could not allocate its conversion buffer") != std::string::npos;
                for (UInt8 b : argb)
                    ok = ok && b == 7;
            }
            if (!ok)
                fprintf(stderr, "the failed read-back reported success or wrote the image\n");
            // With memory back, the same read goes through.
            const bool readAgain = device->ReadbackImage(image, 0, 0, 2, 2, 0, 0);
            if (!readAgain)
                fprintf(stderr, "the read-back failed with memory back\n");
            return ok && readAgain;
        });
}

// Checks that CheckGLError empties the error queue, returns whether it was empty, and stops after
// a bounded number of errors so that a driver that keeps reporting them cannot hold it in a loop.
TEST_F(GLESDevice, CheckGLErrorReportsAtMostElevenThenCounts)
{
    LogCapture log;
    EXPECT_TRUE(gl->CheckGLError("label", __FILE__, __LINE__));
    EXPECT_TRUE(log.ConsoleText().empty());

    // Mesa queues one error per kind, so errors come from a shim queue.
    static std::vector<GLenum> pending;
    struct Shim
    {
        // Hands out the oldest error first and then GL_NO_ERROR, like a driver whose queue has run
        // dry.
        static GLenum GL_APIENTRY GetError()
        {
            if (pending.empty())
                return GL_NO_ERROR;
            GLenum e = pending.front();
            pending.erase(pending.begin());
            return e;
        }
    };
    auto real = gl->gl.glGetError;
    gl->gl.glGetError = &Shim::GetError;
    pending = {GL_INVALID_OPERATION};
    EXPECT_FALSE(gl->CheckGLError("OPENGL NATIVE PLUG-IN ERROR", __FILE__, __LINE__));
    EXPECT_NE(
        log.ConsoleText().find("OPENGL NATIVE PLUG-IN ERROR: GL_INVALID_OPERATION: Operation illegal in current state"),
        std::string::npos);

    // Of 15 errors 11 are taken, the last of them pushing the count past 10, which leaves 15 - 11
    // = 4 in the queue. These belong to the shim, so they vanish with it and do not reach the
    // driver checks below.
    pending.assign(15, GL_INVALID_ENUM);
    EXPECT_FALSE(gl->CheckGLError(nullptr, __FILE__, __LINE__));
    EXPECT_EQ(pending.size(), 4u);
    EXPECT_NE(log.ConsoleText().find("GLES: error count exceeds 10, stop reporting errors"), std::string::npos);
    gl->gl.glGetError = real;

    // A real error from the driver.
    gl->gl.glBindTexture(kGLUnsupported, 0);
    // The invalid target was passed straight to the entry point, past the wrapper's cache. The
    // first check takes the driver's error out of the queue, so the second one finds nothing.
    EXPECT_FALSE(gl->CheckGLError(nullptr, __FILE__, __LINE__));
    EXPECT_TRUE(gl->CheckGLError(nullptr, __FILE__, __LINE__));
}

TEST_F(GLESDevice, ContextMapKeepsTheMasterRecord)
{
    ContextMapGLES& map = device->GetContextMap();
    ContextRecordGLES* master = map.GetMaster();
    ASSERT_NE(master, nullptr);
    // Making the master context current again must return the existing record and not add one,
    // hence the count of 1.
    EXPECT_EQ(map.MakeCurrent(*gl, ContextMapGLES::kMasterContext), master);
    EXPECT_EQ(map.GetRecordCount(), 1u);
    EXPECT_NE(map.DefaultVertexArray().name, 0xFFFFFFFFu);

    // Clearing the context and taking it back on this thread.
    device->ReleaseThreadOwnership();
    EXPECT_EQ(GetGfxShellServices().currentGLContext(), 0u);
    // Ownership has to return to this thread before the fixture destroys the device, since GL
    // calls act on the context current on the calling thread.
    device->AcquireThreadOwnership();
    EXPECT_NE(GetGfxShellServices().currentGLContext(), 0u);
    EXPECT_FALSE(gl->SetCurrentContext(kNoGLContext));
}

TEST(GLESCaps, LevelSettlingAndVersionStrings)
{
    // Settling lowers a request to what the context offers but does not raise it: level 3 on a 3.0
    // context becomes 2, while level 2 on a 3.2 context stays 2. Level 12 stays on 4.6, but drops
    // to 6 on 3.3 and to 5 on 3.2.
    struct LevelCase
    {
        int requested, major, minor, settled;
    } levels[] = {{3, 3, 0, 2}, {2, 3, 1, 2},   {2, 3, 2, 2},  {4, 3, 2, 4},
                  {2, 2, 0, 1}, {12, 4, 6, 12}, {12, 3, 3, 6}, {12, 3, 2, 5}};
    for (const LevelCase& c : levels)
        EXPECT_EQ(SettleGLLevel(c.requested, c.major, c.minor), c.settled)
            << c.requested << " " << c.major << "." << c.minor;

    // The number after the ES prefix becomes the major version, and the text after the version
    // number becomes the detail, with all its words.
    GLVersionInfo es = ParseGLVersionString("OpenGL ES 3.2 Mesa 22.3.6 extra words");
    EXPECT_EQ(es.esMajorVersion, 3);
    EXPECT_STREQ(es.versionDetail.c_str(), "Mesa 22.3.6 extra words");
    EXPECT_STREQ(es.deviceVersion.c_str(), "OpenGL ES 3.2 Mesa 22.3.6 extra words");
    // Without the ES prefix the ES major version is 0 and the detail is n/a, even though words
    // follow the number; the device version gets OpenGL put in front.
    GLVersionInfo bare = ParseGLVersionString("4.6.0 NVIDIA");
    EXPECT_EQ(bare.esMajorVersion, 0);
    EXPECT_STREQ(bare.versionDetail.c_str(), "n/a");
    EXPECT_STREQ(bare.deviceVersion.c_str(), "OpenGL 4.6.0 NVIDIA");
    // Repeated spaces between the words must not stop the parse, and a string that ends with the
    // version number has n/a as its detail.
    GLVersionInfo short3 = ParseGLVersionString("OpenGL  ES   2.0");
    EXPECT_EQ(short3.esMajorVersion, 2);
    EXPECT_STREQ(short3.versionDetail.c_str(), "n/a");

    EXPECT_STREQ(GetRendererNameSuffix(2), " <OpenGL ES 3.0>");
    EXPECT_STREQ(GetRendererNameSuffix(0), " <OpenGL>");
    // The suffix depends on the command line at the time of the call, so the same level 2 gives a
    // different text once the option is set.
    const char* argv[] = {"player", "-force-clamped"};
    InitCommandLine(2, argv);
    EXPECT_STREQ(GetRendererNameSuffix(2), " <OpenGL ES 3.0 (no extensions)>");
    InitCommandLine(0, nullptr);
}

TEST(GLESDeviceOptions, NoExtensionsAndClampedContextsStillStart)
{
    // Expected support per option. ETC2 stays in each row because ES 3.0 has it in core, whereas
    // ASTC, S3TC and sRGB decode disappear with either option; debug labels go only with
    // -no-extensions.
    struct Case
    {
        const char* option;
        bool astc, etc2, s3tc, debugLabel, sRGBDecode;
    } cases[] = {
        {"-no-extensions", false, true, false, false, false},
        {"-force-clamped", false, true, false, true, false},
        {nullptr, true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        const char* argv[] = {"player", c.option};
        // With no option the count is 1, so the null in the second slot is not read as an
        // argument.
        InitCommandLine(c.option ? 2 : 1, argv);
        // Options, capabilities and services must all be set anew before each creation, because
        // the capabilities are filled during it and would otherwise mix with those of the previous
        // row.
        ResetGraphicsCaps();
        ResetGfxShellServices();
        GfxDevice* device = InitializeGfxDevice(0);
        ASSERT_NE(device, nullptr) << (c.option ? c.option : "none");
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.gles.level, kGLLevelES30);
        EXPECT_EQ(caps.supportsTextureFormat[48] != 0, c.astc) << (c.option ? c.option : "none");
        EXPECT_EQ(caps.supportsTextureFormat[45] != 0, c.etc2);
        EXPECT_EQ(caps.supportsTextureFormat[10] != 0, c.s3tc);
        EXPECT_EQ(caps.gles.hasDebugLabel != 0, c.debugLabel);
        EXPECT_EQ(caps.gles.hasSRGBDecode != 0, c.sRGBDecode);
        EXPECT_GT(caps.maxTextureSize, 0); // core limits load regardless
        DestroyGfxDevice();
        InitCommandLine(0, nullptr);
    }
    ResetGfxShellServices();
    ResetGraphicsCaps();
}

// The device's creation line names the context level as the levels are
// named.
TEST(GLESDeviceOptions, CreationLogNamesTheContextLevel)
{
    ResetGraphicsCaps();
    ResetGfxShellServices();
    std::string console;
    {
        // The capture ends with this block, and the text is copied out first, so the checks and
        // any failure message below are not swallowed by it.
        LogCapture log;
        ASSERT_NE(InitializeGfxDevice(0), nullptr);
        console = log.ConsoleText();
    }
    // The version numbers come from the capabilities, but the level is spelled out, as the two can
    // differ. The expected text stops before the handle, whose value changes from run to run.
    const GraphicsCaps& caps = GetGraphicsCaps();
    const std::string line = "OPENGL LOG: Creating OpenGL ES " + std::to_string(caps.gles.majorVersion) + "." +
                             std::to_string(caps.gles.minorVersion) +
                             " graphics device ; Context level OpenGL ES 3.0 ; Context handle ";
    EXPECT_NE(console.find(line), std::string::npos) << console;
    DestroyGfxDevice();
    ResetGfxShellServices();
    ResetGraphicsCaps();
}

TEST(GLESDeviceLifetime, DestroyedDeviceLeavesNoCurrentWrapper)
{
    ResetGraphicsCaps();
    ResetGfxShellServices();
    ASSERT_NE(InitializeGfxDevice(0), nullptr);
    EXPECT_NE(GetCurrentGLWrapper(), nullptr);
    DestroyGfxDevice();
    // The current wrapper is reachable from anywhere through this global, so it has to be null
    // once the device that owned it is gone; otherwise a late caller would use freed memory.
    EXPECT_EQ(GetCurrentGLWrapper(), nullptr);
    ResetGfxShellServices();
    ResetGraphicsCaps();
}

TEST(GLESCompressedFormats, OnlyFormatsTheContextListsStaySupported)
{
    // Indexed by texture format. The twelve entries set to 1 stand for what was assumed supported
    // before the context's list is applied; the others start at 0.
    unsigned char supports[64] = {};
    for (int f : {10, 11, 12, 32, 33, 34, 35, 45, 47, 48, 54, 59})
        supports[f] = 1;
    // The context lists DXT1 (RGBA form), ETC1, RGBA8 ETC2 and ASTC 4x4 only.
    const int listed[] = {0x83F1, 0x8D64, 0x9278, 0x93B0};
    RestrictCompressedFormatsToList(supports, listed, 4, false);
    EXPECT_EQ(supports[10], 1); // either DXT1 form counts
    EXPECT_EQ(supports[11], 0);
    EXPECT_EQ(supports[12], 0);
    EXPECT_EQ(supports[32], 0);
    EXPECT_EQ(supports[34], 1); // ETC1 through its own format
    EXPECT_EQ(supports[35], 1); // ATC is left alone
    // ETC2 forms are judged one by one: the listed RGBA8 form keeps 47 on but does not carry 45
    // with it.
    EXPECT_EQ(supports[45], 0);
    EXPECT_EQ(supports[47], 1);
    EXPECT_EQ(supports[48], 1);
    EXPECT_EQ(supports[54], 1);
    // An ASTC format whose block size is not in the list goes off, although the 4x4 entry keeps 48
    // on.
    EXPECT_EQ(supports[59], 0);
    // Never turns an entry on.
    EXPECT_EQ(supports[49], 0);
}
