/*
 * Fills the capability record for an OpenGL or OpenGL ES context from its version, driver strings,
 * extension list and integer limits. InitGLESCaps comes first: it settles the context level,
 * stores it, and derives feature flags, limits and the texture format table, mostly through a
 * small helper that joins level ranges with extension tests. InitGLESRenderTextureCaps then reads
 * the level, clamp flag, framebuffer target and depth flags back from that record and decides the
 * render-texture formats, trying many of them on a real framebuffer. Levels are ordered integers,
 * 1 to 4 for ES and 5 to 12 for desktop, so the range 2 to 12 means everything above ES 2. Both
 * steps need the context to be current, because they query it and the second creates GL objects in
 * it.
 */
#include "Runtime/GfxDevice/opengles/GLESCapsInit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/CommandLine.h"

// Only clears flags and never sets one, so it must run after the extension tests have filled the
// table. A format without an entry here, such as 35 or 36, keeps its flag whatever the list says.
// 'listed' must hold at least 'count' values.
void RestrictCompressedFormatsToList(unsigned char* supportsTextureFormat, const int* listed, int count, bool es2)
{
    // The internal format that stands for each compressed TextureFormat.
    struct Entry
    {
        // Used directly as an index into supportsTextureFormat, so that array must reach at least
        // index 59.
        int format;
        int glFormat;
        // A second GL format that keeps the flag on as well; 0 means there is none.
        int alternative;
    };
    // Formats 48 to 53 and 54 to 59 name the same six GL formats in the same order, so the list
    // keeps or drops them in pairs.
    static const Entry kEntries[] = {{10, 0x83F0, 0x83F1},
                                     {11, 0x83F2, 0},
                                     {12, 0x83F3, 0},
                                     {24, 0x8E8F, 0},
                                     {25, 0x8E8C, 0},
                                     {26, 0x8DBB, 0},
                                     {27, 0x8DBD, 0},
                                     {30, 0x8C01, 0},
                                     {31, 0x8C03, 0},
                                     {32, 0x8C00, 0},
                                     {33, 0x8C02, 0},
                                     {41, 0x9270, 0},
                                     {42, 0x9271, 0},
                                     {43, 0x9272, 0},
                                     {44, 0x9273, 0},
                                     {45, 0x9274, 0},
                                     {46, 0x9276, 0},
                                     {47, 0x9278, 0},
                                     {48, 0x93B0, 0},
                                     {49, 0x93B2, 0},
                                     {50, 0x93B4, 0},
                                     {51, 0x93B7, 0},
                                     {52, 0x93BB, 0},
                                     {53, 0x93BD, 0},
                                     {54, 0x93B0, 0},
                                     {55, 0x93B2, 0},
                                     {56, 0x93B4, 0},
                                     {57, 0x93B7, 0},
                                     {58, 0x93BB, 0},
                                     {59, 0x93BD, 0},
                                     {34, es2 ? 0x8D64 : 0x9274, 0x8D64}};
    // Zero is refused before the search because it marks a missing alternative. A list buffer that
    // starts zeroed and is not fully written would otherwise match it and keep every such format.
    auto isListed = [&](int glFormat)
    { return glFormat != 0 && std::find(listed, listed + count, glFormat) != listed + count; };
    // One match is enough to keep a format. With only 0x83F1 listed, format 10 stays on through
    // its alternative, while format 11 is cleared because 0x83F2 is absent and it has no second
    // choice.
    for (const Entry& e : kEntries)
        if (supportsTextureFormat[e.format] && !isListed(e.glFormat) && !isListed(e.alternative))
            supportsTextureFormat[e.format] = 0;
}

int SettleGLLevel(int requested, int major, int minor)
{
    // The value 12 is the highest level used here, so as a derived value it means "no limit from
    // the version". ES 3.1 and later take that path, which leaves a request of 3 or 4 as it is.
    int derived;
    if (requested > kGLLevelES31AEP)
        derived = major == 4 ? 7 + minor : major == 3 ? (minor > 2 ? 6 : 5) : 12;
    else
        derived = major == 2 ? 1 : (major == 3 && minor == 0) ? 2 : 12;
    return std::min(requested, derived);
}

// Splits a driver version string into the ES major version, the trailing driver detail and a
// display string that starts with "OpenGL". For "OpenGL ES 3.2 build 7" it yields 3, "build 7" and
// the unchanged text. Fields that find no match keep the defaults of GLVersionInfo.
GLVersionInfo ParseGLVersionString(const char* version)
{
    GLVersionInfo info;
    // A null version is treated as empty text, since building a std::string from a null pointer is
    // undefined. The result is then just "OpenGL " with no detail.
    const std::string text = version ? version : "";
    // Up to four pieces cut at blanks; the fourth is the whole remainder.
    std::string pieces[4];
    int count = 0;
    size_t pos = 0;
    while (count < 4 && pos < text.size())
    {
        // Runs of blanks count as one separator, so doubled blanks do not produce empty pieces. If
        // only blanks remain, the check below ends the loop without counting another piece.
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (pos >= text.size())
            break;
        // The fourth piece takes everything that is left, with its inner blanks, because the
        // driver detail may be several words long.
        if (count == 3)
        {
            pieces[count++] = text.substr(pos);
            break;
        }
        const size_t end = text.find(' ', pos);
        pieces[count++] = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end;
    }
    // Both words must match, so a desktop string such as "4.5.0 build" leaves the ES major version
    // at its default.
    if (count >= 3 && pieces[0] == "OpenGL" && pieces[1] == "ES")
    {
        // atoi stops at the first character that is not a digit, so "3.2" gives 3; text without a
        // leading number gives 0.
        info.esMajorVersion = std::atoi(pieces[2].c_str());
        if (count == 4)
            info.versionDetail = core::string(pieces[3].c_str());
    }
    // Only a missing prefix is added: "4.5.0 build" becomes "OpenGL 4.5.0 build", while a string
    // that already begins with "OpenGL" is not given a second one.
    if (count >= 1 && pieces[0] == "OpenGL")
        info.deviceVersion = core::string(text.c_str());
    else
    {
        info.deviceVersion = core::string("OpenGL ");
        info.deviceVersion.append(text.c_str());
    }
    return info;
}

namespace
{
// Short-lived view of the context used to phrase capability rules. Build it after the level is
// settled and the clamp flag is known, since both are copied and later changes would not be seen.
struct Rules
{
    GLWrapperGLES& gl;
    int level;
    bool clamped;
    // Asks the extension list even in a clamped context, so use it where clamping must not hide
    // the extension or where the caller tests 'clamped' itself.
    bool Has(const char* name) const { return gl.HasExtension(name); }
    // "Not clamped" tests count only for an unclamped context.
    bool NC(const char* name) const { return !clamped && gl.HasExtension(name); }
    bool Desktop() const { return IsGLLevelDesktop(level); }
    bool ES3x() const { return IsGLLevelES3x(level); }
    // Both ends are included: In(2, 4) covers levels 2, 3 and 4.
    bool In(int lo, int hi) const { return level >= lo && level <= hi; }
};
} // namespace

// 'level' goes in as the requested level and comes back as the settled one. Many later steps read
// fields set by earlier ones, such as the GPU flags, the swizzle support and the ES major version,
// so the order of the blocks matters.
void InitGLESCaps(GLWrapperGLES& gl, GraphicsCaps& caps, int& level)
{
    GLESCaps& g = caps.gles;
    GLFunctions& f = gl.gl;
    if (level == kGLLevelES20)
    {
        // The version integers can be queried only from ES 3.0 on, so an ES 2 context gets fixed
        // numbers and its level needs no settling.
        g.majorVersion = 2;
        g.minorVersion = 0;
    }
    else
    {
        g.majorVersion = gl.GetInteger(GL_MAJOR_VERSION);
        g.minorVersion = gl.GetInteger(GL_MINOR_VERSION);
        level = SettleGLLevel(level, g.majorVersion, g.minorVersion);
    }
    // The extension query reads the list by this level: store it first.
    g.level = level;
    // Written to the global record as well as to 'caps', because the two need not be the same
    // object and extension queries made below depend on the stored level.
    GetGraphicsCaps().gles.level = level;
    caps.glContextLevel = level;
    caps.glMajorVersion = g.majorVersion;
    caps.glMinorVersion = g.minorVersion;

    caps.supportedVertexChannels = 134;
    // Steps by level, not in rising order: 1 gives 30, 2 gives 40, 3 and 4 give 50, then desktop
    // starts again with 40 for 5 to 7, 41 for 8 and 9, and 50 from 10 up.
    caps.graphicsShaderLevel = level == 1   ? 30
                               : level == 2 ? 40
                               : level <= 4 ? 50
                               : level <= 7 ? 40
                               : level <= 9 ? 41
                                            : 50;
    caps.graphicsDeviceVendorID = caps.graphicsDeviceID = 0;
    caps.uvStartsAtBottom = 1;
    caps.tracksSRGBRenderTargets = 0;

    caps.graphicsDeviceVendor = gl.GetDriverString(0);
    caps.graphicsDeviceName = gl.GetDriverString(1);
    caps.apiVersionString = gl.GetDriverString(2);
    // Has to be known before the Rules object below is built, as that copies it. When set, every
    // test made through NC fails and only the level or an explicit Has can enable a feature.
    g.isClamped = HasCommandLineOption("force-clamped");
    const GLVersionInfo version = ParseGLVersionString(caps.apiVersionString.c_str());
    g.esMajorVersion = version.esMajorVersion;
    caps.versionDetailString = version.versionDetail;
    caps.graphicsDeviceVersion = version.deviceVersion;

    // Points into caps.graphicsDeviceName, so that string must stay unchanged for as long as this
    // pointer is used.
    const char* renderer = caps.graphicsDeviceName.c_str();
    g.isVideoCoreGpu = std::strstr(renderer, "VideoCore") != nullptr;
    g.isPowerVRGpu = std::strstr(renderer, "PowerVR") != nullptr;
    g.isMaliGpu = std::strstr(renderer, "Mali") != nullptr;
    g.isAdrenoGpu = std::strstr(renderer, "Adreno") != nullptr;
    g.isTegraGpu = std::strstr(renderer, "Tegra") != nullptr;
    g.isIntelGpu = std::strstr(renderer, "Intel") != nullptr;
    g.isNvidiaGpu = std::strstr(renderer, "NVIDIA") != nullptr;
    g.isAmdGpu = std::strstr(renderer, "AMD") != nullptr || std::strstr(renderer, "ATI") != nullptr;
    // This one is searched for in the vendor string, not in the renderer name like the others.
    g.isVivanteGpu = std::strstr(caps.graphicsDeviceVendor.c_str(), "Vivante") != nullptr;
    g.isPowerVRGpu = 1; // every GPU of this platform is tile-based

    const Rules r{gl, level, g.isClamped != 0};
    // A pattern used throughout: level 1 has to prove the feature by extension, while higher
    // levels have it in the core.
    g.hasFboRenderMipmap = level == 1 ? r.Has("GL_OES_fbo_render_mipmap") : 1;
    caps.graphicsMemorySize = float(GetGfxShellServices().videoMemoryEstimateMB());
    caps.supportsStereo = 0;
    if (r.Desktop())
    {
        // Starts at 0 so that a query which writes nothing reads as "no stereo".
        GLint stereo = 0;
        f.glGetIntegerv(0x0C33 /* GL_STEREO */, &stereo);
        caps.supportsStereo = stereo == 1;
    }
    g.hasDebugMessages = 0;
    g.hasDebugLabel = r.Has("GL_EXT_debug_label");
    g.hasNvDepthNonlinear = r.NC("GL_NV_depth_nonlinear");
    g.hasNvCoverageSample = r.NC("GL_NV_coverage_sample");
    // Levels 10 to 12 and 3 to 4 have compute in the core. Below that, all three extensions are
    // needed together, since shaders also need images and storage buffers to write their results.
    caps.supportsComputeShaders = r.In(10, 12) || r.In(3, 4) ||
                                  (r.NC("GL_ARB_compute_shader") && r.NC("GL_ARB_shader_image_load_store") &&
                                   r.NC("GL_ARB_shader_storage_buffer_object"));
    if (caps.supportsComputeShaders)
    {
        // Queried only with compute support, because older contexts do not know these names. With
        // 96 storage bindings and 8 image units the results are 24 bindings and 8 random-write
        // targets, the smaller of the two limits.
        g.maxShaderStorageBufferBindings = std::min(gl.GetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        g.maxAtomicCounterBufferBindings = std::min(gl.GetInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
        caps.maxRandomWriteTargets = std::min(g.maxShaderStorageBufferBindings, gl.GetInteger(GL_MAX_IMAGE_UNITS));
    }
    g.hasDrawIndirect = r.In(7, 12) || r.In(3, 4) || r.NC("GL_ARB_draw_indirect");
    g.hasDrawBaseVertex = r.Desktop() || r.NC("GL_EXT_draw_elements_base_vertex") ||
                          r.NC("GL_OES_draw_elements_base_vertex") || r.NC("GL_ARB_draw_elements_base_vertex");

    PrintToConsole("Renderer: %s\n", caps.graphicsDeviceName.c_str());
    PrintToConsole("Vendor:   %s\n", caps.graphicsDeviceVendor.c_str());
    PrintToConsole("Version:  %s\n", caps.apiVersionString.c_str());
    PrintToConsole("GLES:     %d\n", g.esMajorVersion);
    const core::string extensions = gl.GetExtensionString();
    if (extensions.empty())
        PrintToConsole("glGetString(GL_EXTENSIONS) - failure\n");
    else
    {
        // One console line per extension-list line, at most 1023 characters.
        const std::string text(extensions.c_str());
        // Leading line breaks are skipped. A trailing one ends the loop, because 'start' then
        // equals the text size.
        size_t start = text.find_first_not_of('\n');
        while (start != std::string::npos && start < text.size())
        {
            size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            PrintToConsole("%s\n", line.substr(0, 1023).c_str());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }

    caps.bufferCopyLevel = (r.Desktop() || r.ES3x() || (level == 1 && r.NC("GL_ARB_copy_buffer"))) ? 2 : 1;
    caps.supportsMultisampleAutoResolve =
        r.NC("GL_EXT_multisampled_render_to_texture") || r.NC("GL_IMG_multisampled_render_to_texture");
    // Clamped contexts at level 1 rely on auto-resolve alone; unclamped ones may also use a
    // framebuffer extension. The last choice needs two extensions, since multisampled storage is
    // of no use without a blit to resolve it.
    if (r.In(2, 12))
        caps.supportsMultisample = 1;
    else if (r.clamped)
        caps.supportsMultisample = caps.supportsMultisampleAutoResolve;
    else
        caps.supportsMultisample = caps.supportsMultisampleAutoResolve || r.Has("GL_ARB_framebuffer_object") ||
                                   r.Has("GL_APPLE_framebuffer_multisample") ||
                                   (r.Has("GL_NV_framebuffer_multisample") && r.Has("GL_NV_framebuffer_blit"));
    g.maxSamples = 1;
    if (caps.supportsMultisample || caps.supportsMultisampleAutoResolve)
    {
        // The extension has its own query name for the sample limit, so its presence decides which
        // one is asked.
        g.maxSamples = r.Has("GL_IMG_multisampled_render_to_texture") ? gl.GetInteger(0x9135 /* MAX_SAMPLES_IMG */)
                                                                      : gl.GetInteger(GL_MAX_SAMPLES);
        // A reported maximum of 0 withdraws both multisample flags, and the count returns to 1 so
        // that the masks built below still include single sampling.
        if (g.maxSamples == 0)
        {
            caps.supportsMultisample = caps.supportsMultisampleAutoResolve = 0;
            g.maxSamples = 1;
        }
    }
    // GL tells one largest count for every format.
    SetSampleCountMasksUpTo(caps, g.maxSamples);
    g.hasSRGBDecode = r.NC("GL_EXT_texture_sRGB_decode");
    g.hasFramebufferSRGBControl = 0;
    // Level 1 needs both extensions, so ordinary sRGB textures alone do not turn this on. Linear
    // rendering below follows the same answer.
    caps.supportsSRGB = r.Desktop() || r.ES3x() || (level == 1 && r.NC("GL_EXT_sRGB") && r.NC("GL_EXT_pvrtc_sRGB"));
    // Linear colour space renders through sRGB targets.
    caps.supportsLinearRendering = caps.supportsSRGB;
    caps.supportsMipLodBias = r.Desktop();
    g.hasMaxMipLevel = caps.supportsMaxMipLevel = level == 1 ? r.Has("GL_APPLE_texture_max_level") : 1;
    g.hasNonEs2Level = level != 1;
    caps.npotSupport = caps.npotRenderTextureSupport =
        (r.Desktop() || r.ES3x() ||
         (level == 1 && (r.NC("GL_OES_texture_npot") || r.NC("GL_ARB_texture_non_power_of_two"))))
            ? 2
            : 1;
    // The first match wins, so the order carries the rule. At level 1, the EXT extension without
    // the max-level one counts only if the driver's version string reports an ES major version
    // above 2, as when an ES 3 driver hands out an ES 2 context.
    if (r.In(9, 12) || r.In(2, 4))
        g.hasTextureStorage = 1;
    else if (r.clamped)
        g.hasTextureStorage = 0;
    else if (r.Has("GL_ARB_texture_storage"))
        g.hasTextureStorage = 1;
    else if (!r.Has("GL_EXT_texture_storage"))
        g.hasTextureStorage = 0;
    else if (level == 1 && !r.Has("GL_APPLE_texture_max_level"))
        g.hasTextureStorage = g.esMajorVersion > 2;
    else
        g.hasTextureStorage = 1;
    caps.supportsSparseTextures = r.NC("GL_ARB_sparse_texture") || r.NC("GL_EXT_sparse_texture");
    g.hasTextureBuffer = r.In(10, 12) ? 1 : (r.In(3, 4) && r.NC("GL_EXT_texture_buffer"));
    g.hasEs2TextureStorage = level == 1 ? g.hasTextureStorage : 0;
    const std::string rendererName(renderer);
    // These renderer names are tested first so that they lose swizzling even at levels that
    // otherwise grant it. The search is for a name fragment, so it covers every model whose number
    // starts with that digit.
    if (rendererName.find("Radeon HD 2") != std::string::npos ||
        rendererName.find("Radeon HD 3") != std::string::npos || rendererName.find("Radeon HD 4") != std::string::npos)
        g.textureSwizzleSupport = 0;
    else if (r.In(2, 4) || r.In(6, 12))
        g.textureSwizzleSupport = 2;
    else if (level == 5)
        g.textureSwizzleSupport = 1;
    else if (r.clamped)
        g.textureSwizzleSupport = 0;
    else if (r.Has("GL_ARB_texture_swizzle") || r.Has("GL_EXT_texture_swizzle"))
        g.textureSwizzleSupport = 2;
    else if (r.Has("GL_APPLE_texture_format_BGRA8888") || r.Has("GL_EXT_texture_format_BGRA8888") ||
             r.Has("GL_IMG_texture_format_BGRA8888"))
        g.textureSwizzleSupport = 1;
    else
        g.textureSwizzleSupport = 0;
    g.isES = !r.Desktop();
    caps.supports3DTextures = level == 1 ? r.Has("GL_OES_texture_3D") : 1;
    // Switched off for one GPU family even where the level has array textures. 3D render textures
    // and the array slice limit below follow this flag.
    caps.supports2DArrayTextures = r.In(2, 12) && !g.isVivanteGpu;
    caps.supportsCubemapArrayTextures = r.In(7, 12) || r.NC("GL_ARB_texture_cube_map_array") ||
                                        r.Has("GL_EXT_texture_cube_map_array") ||
                                        r.Has("GL_OES_texture_cube_map_array");
    g.hasDirectStateAccess = level == 12 || r.NC("GL_EXT_direct_state_access") || r.NC("GL_ARB_direct_state_access");
    g.hasCopyImage = r.In(10, 12) || level == 4 || r.NC("GL_ARB_copy_image") || r.NC("GL_OES_copy_image") ||
                     r.NC("GL_EXT_copy_image");
    caps.supportsHalfFloatFiltering =
        level != 1 || r.Has("GL_OES_texture_half_float_linear") || r.Has("GL_ARB_texture_float");
    caps.supportsFloatFiltering = r.Desktop() || r.Has("GL_OES_texture_float_linear") || r.Has("GL_ARB_texture_float");
    // The command-line option changes only this flag; the level and every rule based on it stay as
    // they were.
    g.isDesktopContext = r.Desktop() || HasCommandLineOption("force-desktop-glcontext");
    g.hasSamplerObjects = r.In(2, 4) || r.In(6, 12) || r.NC("GL_ARB_sampler_objects");
    g.hasInternalFormatQuery = r.In(10, 12) || r.NC("GL_ARB_internalformat_query2");
    caps.copyTextureSupport = g.hasCopyImage ? 31 : 0;
    caps.backBufferFormat = 0;
    if (!r.Desktop())
    {
        int bits[10];
        gl.QueryFramebufferBits(bits);
        // Only an exact 5-6-5 back buffer is told apart; a layout such as 8-8-8 keeps format 0.
        if (bits[0] == 5 && bits[1] == 6 && bits[2] == 5)
            caps.backBufferFormat = 4;
    }
    caps.supports3DRenderTextures = caps.supports3DTextures && caps.supports2DArrayTextures;
    g.noDepthCubemap = level == 1 && g.isAdrenoGpu && !r.Has("GL_OES_depth_texture_cube_map");
    caps.supportsNativeDepthTexture = level != 1 || r.Has("GL_OES_depth_texture") || r.Has("GL_GOOGLE_depth_texture") ||
                                      r.Has("WEBGL_depth_texture") || r.Has("GL_WEBGL_depth_texture") ||
                                      r.Has("GL_ARB_depth_texture");
    g.hasPackedDepthStencil =
        r.In(2, 12) || r.Has("GL_OES_packed_depth_stencil") || r.Has("GL_EXT_packed_depth_stencil");
    // Needs both earlier flags, and is also withheld where depth cubemaps are missing, so those
    // three must be set before this line.
    caps.supportsDepthStencilTexture = caps.supportsNativeDepthTexture && g.hasPackedDepthStencil && !g.noDepthCubemap;
    g.hasInvalidateFramebuffer =
        r.In(10, 12) || r.ES3x() || r.NC("GL_ARB_invalidate_subdata") || r.NC("GL_EXT_discard_framebuffer");
    // Blitting implies resolving here, but not the reverse: a context with only the APPLE
    // extension can resolve multisampled targets and still has no general blit. Code that needs a
    // blit must therefore test hasBlitFramebuffer.
    if (r.Desktop() || r.ES3x())
        g.hasBlitFramebuffer = g.hasResolveFramebuffer = 1;
    else if (r.clamped)
    {
        g.hasBlitFramebuffer = 0;
        g.hasResolveFramebuffer = r.Has("GL_APPLE_framebuffer_multisample");
    }
    else if (r.Has("GL_NV_framebuffer_blit") && r.Has("GL_NV_read_buffer"))
        g.hasBlitFramebuffer = g.hasResolveFramebuffer = 1;
    else
    {
        g.hasBlitFramebuffer = r.Has("GL_ARB_framebuffer_blit");
        g.hasResolveFramebuffer = g.hasBlitFramebuffer || r.Has("GL_APPLE_framebuffer_multisample");
    }
    g.hasBlitScaled = r.NC("GL_EXT_framebuffer_multisample_blit_scaled");
    // On desktop GL without ES 2 compatibility, a framebuffer with no colour attachment is
    // incomplete until its draw buffer is set to none. Two GPU families get this treatment even
    // when the extension is listed.
    g.depthOnlyNeedsDrawBufferNone = r.Desktop() && (!r.Has("GL_ARB_ES2_compatibility") || g.isIntelGpu || g.isAmdGpu);
    g.hasDrawBuffers = r.In(2, 12) || r.Has("WEBGL_draw_buffers") ||
                       (r.Has("GL_NV_draw_buffers") && r.Has("GL_NV_fbo_color_attachments"));
    g.hasDepth24 = level == 1 ? r.Has("GL_OES_depth24") : 1;
    // The driver's count is held within 1 to 8, so callers can rely on at least one target.
    // Without draw buffers the limit is not queried at all.
    caps.supportedRenderTargetCount = g.hasDrawBuffers ? std::clamp(gl.GetInteger(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    g.hasImplementationColorReadFormat =
        !r.Desktop() || ((r.In(8, 12) || r.NC("GL_ARB_ES2_compatibility")) && !g.isIntelGpu);
    // Depends on the resolve flag set above. The render-texture format test later attaches its
    // texture through this target.
    g.framebufferTarget = g.hasResolveFramebuffer && g.isVivanteGpu ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    // The float version of the depth clear belongs to ES and came to desktop with 4.1, which is
    // level 8, or with the ES 2 compatibility extension.
    g.hasFloatDepthClear = r.In(8, 12) || g.isES || r.NC("GL_ARB_ES2_compatibility");
    // Depth-compare sampling is core from ES 3.0 on; some drivers then list the
    // extension only on ES 2 contexts, so the core feature stands for it.
    caps.supportsNativeShadowMap = caps.supportsShadowComparisonSampler = caps.supportsRawShadowDepthSampling =
        r.ES3x() || r.Has("GL_EXT_shadow_samplers");
    g.hasMapBuffer = r.Desktop() || r.NC("GL_OES_mapbuffer") || r.NC("GL_ARB_vertex_buffer_object");
    g.hasMapBufferRange = r.Desktop() || r.ES3x() || r.NC("GL_EXT_map_buffer_range") || r.NC("GL_ARB_map_buffer_range");
    g.hasCopyBuffer = r.Desktop() || r.ES3x() || r.NC("GL_ARB_copy_buffer");
    caps.supportsHalfFloatVertex = r.Desktop() || r.ES3x() || r.NC("GL_OES_vertex_half_float");
    // Normalised signed bytes are core attribute data on every level.
    caps.supportsSNormVertex = 1;
    g.hasLevel31Features = r.In(3, 12);
    // Generation 17 still gives tier 0; 18 is the first to give tier 1.
    caps.activeTier = GetGfxShellServices().getDeviceGeneration() > 17 ? 1 : 0;
    g.hasES3Compatibility = r.Desktop() && r.Has("GL_ARB_ES3_compatibility");
    g.hasES31Compatibility = r.Desktop() && r.Has("GL_ARB_ES3_1_compatibility");
    g.hasHighpFragment = 1;
    // High precision in fragment shaders is optional in ES 2, and an unsupported precision is
    // reported with a range and precision of zero. If the entry point is missing, the assumed
    // support stands.
    if (level == 1 && f.glGetShaderPrecisionFormat)
    {
        GLint range[2] = {0, 0}, precision = 0;
        f.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        g.hasHighpFragment = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    g.hasShaderTextureLod = level == 1 ? r.Has("GL_EXT_shader_texture_lod") : 1;
    g.hasLevel30Features = g.hasLevel30Shaders = r.In(2, 12);
    // In other contexts neither field is written, so both keep the values the record came with.
    if (!r.clamped && r.In(2, 4))
    {
        g.hasMultiview = r.Has("GL_OVR_multiview");
        caps.supportsMultiviewMultisample = r.Has("GL_OVR_multiview_multisampled_render_to_texture");
    }
    g.hasVivanteWorkarounds = g.isVivanteGpu;
    g.hasMaliWorkarounds = g.isMaliGpu;
    g.isAdrenoGpuCopy = g.isAdrenoGpu;
    g.isTileBasedGpu = g.isPowerVRGpu || g.isMaliGpu;
    g.isDesktopLevel = r.Desktop();

    // Set back to zero first, so that filling the same record again does not append to an old
    // list.
    caps.supportedGLProgramTypeCount = 0;
    // Entries are stored in call order. Level 9 yields 6, 7; level 10 and up 6, 7, 8; level 4
    // yields 4, 3, 2; and level 1 only 5.
    auto addType = [&caps](int type) { caps.supportedGLProgramTypes[caps.supportedGLProgramTypeCount++] = type; };
    if (r.Desktop())
    {
        addType(6);
        if (r.In(8, 12))
            addType(7);
        if (r.In(10, 12))
            addType(8);
    }
    else if (level == 1)
        addType(5);
    else if (r.In(2, 4))
    {
        addType(4);
        if (r.In(3, 4))
            addType(3);
        if (level == 4)
            addType(2);
    }
    // Level 4 is exempt from the clamp and still goes by its extension list, as it does for
    // tessellation, advanced blending and ASTC below. Other clamped ES levels get 0.
    g.hasGeometryShaders =
        r.Desktop() ? 1
        : (r.clamped && level != 4)
            ? 0
            : (r.Has("GL_ARB_geometry_shader4") || r.Has("GL_OES_geometry_shader") || r.Has("GL_EXT_geometry_shader"));
    g.hasTessellationShaders = r.In(7, 12) ? 1
                               : (r.clamped && level != 4)
                                   ? 0
                                   : (r.Has("GL_ARB_tessellation_shader") || r.Has("GL_OES_tessellation_shader") ||
                                      r.Has("GL_EXT_tessellation_shader"));
    g.maxTransformFeedbackBuffers = level == 1 ? 0
                                    : r.In(7, 12)
                                        ? std::min(gl.GetInteger(0x8E70 /* MAX_TRANSFORM_FEEDBACK_BUFFERS */), 4)
                                        : 1;
    // ES 2 states this limit in four-component vectors and later versions in components.
    // Multiplying by 4 gives one unit for both: 256 vectors become 1024 components.
    g.maxVertexUniformComponents =
        level == 1 ? gl.GetInteger(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : gl.GetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    g.hasUniformBuffers = r.Desktop() || r.ES3x() || r.NC("GL_ARB_uniform_buffer_object");
    // Without uniform buffers these limits are neither queried nor written, so check the flag
    // before reading them.
    if (g.hasUniformBuffers)
    {
        g.maxUniformBlockSize = gl.GetInteger(GL_MAX_UNIFORM_BLOCK_SIZE);
        g.maxUniformBufferBindings = std::min(gl.GetInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
    // Desktop levels 5 to 7 get no instancing even though they have uniform buffers. An unclamped
    // level 1 context needs uniform buffers by extension and one of the instancing extensions as
    // well.
    if (r.Desktop())
        caps.supportsInstancing = g.hasUniformBuffers && r.In(8, 12);
    else if (r.ES3x())
        caps.supportsInstancing = g.hasUniformBuffers;
    else if (r.clamped)
        caps.supportsInstancing = 0;
    else
        caps.supportsInstancing =
            g.hasUniformBuffers && (r.Has("GL_NV_draw_instanced") || r.Has("GL_EXT_draw_instanced") ||
                                    r.Has("GL_ARB_draw_instanced") || r.Has("ANGLE_instanced_arrays"));
    // At most 15 attributes are used, even when the driver offers 16 or more.
    g.maxVertexAttributes = std::min(gl.GetInteger(GL_MAX_VERTEX_ATTRIBS), 15);
    // Every level renders into textures, which is all full-screen image
    // effects need.
    caps.imageEffectLevel = 1;
    caps.supportsSeparateTargetBlend = r.In(7, 12) || (r.Desktop() && r.Has("GL_ARB_draw_buffers_blend"));
    caps.supportsBlendMinMax = level == 1 ? r.Has("GL_EXT_blend_minmax") : 1;
    caps.supportsAdvancedBlend =
        (r.clamped && level != 4) ? 0
                                  : (r.Has("GL_KHR_blend_equation_advanced") || r.Has("GL_NV_blend_equation_advanced"));
    caps.supportsAdvancedBlendCoherent = r.clamped ? 0
                                         : r.Has("GL_KHR_blend_equation_advanced_coherent")
                                             ? 1
                                             : r.Has("GL_NV_blend_equation_advanced_coherent");
    // Three GPU families are refused even when they list the extension. It captures 'g' by
    // reference and reads the GPU flags on each call, so those must already be set.
    auto disjointTimer = [&](bool clampedFlag) {
        return !(clampedFlag || g.isNvidiaGpu || g.isTegraGpu || g.isAdrenoGpu) && r.Has("GL_EXT_disjoint_timer_query");
    };
    // The GPU exclusions touch only the last choice; a context that qualifies by level or by one
    // of the other two extensions keeps its timer queries.
    caps.supportsTimerQuery =
        r.In(6, 12) || r.NC("GL_ARB_timer_query") || r.NC("GL_NV_timer_query") || (!r.clamped && disjointTimer(false));
    g.hasDisjointTimerQuery = disjointTimer(r.clamped);
    g.hasClipDistance = r.Desktop() || r.NC("GL_EXT_clip_cull_distance");
    caps.supportsSeparateAlphaBlend = caps.supportsBlendSubtract = caps.supportsRenderTextureMipmaps = 1;
    caps.usesLoadStoreActions = caps.hasHiddenSurfaceRemoval = 1;
    caps.supportsDepthTextureFiltering = r.Desktop();
    caps.pointShadowsUseARGB32 = r.In(1, 4);
    caps.noScreenSpaceShadows = level == 1;
    caps.supportsGPUSkinning = 0;

    caps.maxTextureImageUnits = caps.maxTextureUnits = std::min(gl.GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    // A vertex stage with no texture units is allowed in ES, so the limit is tested instead of
    // assumed.
    g.hasVertexTextures = gl.GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    caps.maxTextureSize = gl.GetInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxCubemapSize = gl.GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    // The layer limit is unknown to ES 2 contexts, so it is asked for only when array textures are
    // usable; otherwise 1 slice is reported.
    caps.maxTextureArraySlices = caps.supports2DArrayTextures ? gl.GetInteger(GL_MAX_ARRAY_TEXTURE_LAYERS) : 1;
    caps.maxAnisoLevel = (r.NC("GL_EXT_texture_filter_anisotropic") || r.NC("WEBKIT_EXT_texture_filter_anisotropic"))
                             ? gl.GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT)
                             : 1;
    caps.supportsAnisotropicFiltering = caps.maxAnisoLevel > 1;
    caps.maxRenderBufferSize = gl.GetInteger(GL_MAX_RENDERBUFFER_SIZE);

    // Texture formats.
    const bool rgTextures =
        r.Desktop() || r.ES3x() || (!r.clamped && (r.Has("GL_EXT_texture_rg") || r.Has("GL_ARB_texture_rg")));
    const bool floatTextures = r.Desktop() || r.ES3x() || r.NC("GL_OES_texture_float") || r.NC("GL_ARB_texture_float");
    const bool halfTextures =
        r.Desktop() || r.ES3x() || r.NC("GL_OES_texture_half_float") || r.NC("GL_ARB_texture_float");
    const bool norm16 = r.Desktop() || r.Has("GL_EXT_texture_norm16");
    UInt8* tf = caps.supportsTextureFormat;
    for (int v : {1, 3, 4, 7, 13, 21})
        tf[v] = 1;
    tf[2] = tf[5] = tf[6] = 0;
    tf[8] = r.Desktop();
    // Needs full swizzle support of 2; the lower grade 1 is enough for format 14 but not here.
    tf[9] = norm16 && g.textureSwizzleSupport == 2;
    tf[10] = tf[11] = tf[12] = r.Desktop() || r.NC("GL_EXT_texture_compression_s3tc") ||
                               r.NC("WEBGL_compressed_texture_s3tc") || r.NC("WEBKIT_WEBGL_compressed_texture_s3tc");
    tf[14] = g.textureSwizzleSupport != 0;
    tf[15] = tf[16] = rgTextures && halfTextures;
    tf[17] = halfTextures;
    tf[18] = tf[19] = rgTextures && floatTextures;
    tf[20] = floatTextures;
    tf[22] = level != 1;
    tf[24] = tf[25] = r.In(9, 12) || r.NC("GL_ARB_texture_compression_bptc");
    tf[26] = tf[27] = r.Desktop() || r.NC("GL_ARB_texture_compression_rgtc") || r.NC("GL_EXT_texture_compression_rgtc");
    tf[30] = tf[31] = tf[32] = tf[33] =
        r.NC("GL_IMG_texture_compression_pvrtc") || r.NC("WEBGL_compressed_texture_pvrtc");
    // The GPU exclusion wins over everything else, so that family is denied these formats even at
    // levels where they are core.
    const bool etc2 = !g.isAmdGpu && (r.In(10, 12) || r.ES3x() || r.NC("GL_ARB_ES3_compatibility") ||
                                      r.NC("WEBGL_compressed_texture_es3"));
    // Can still be on without ETC2, through either of the two ETC1 extensions.
    tf[34] = etc2 || r.NC("GL_OES_compressed_ETC1_RGB8_texture") || r.NC("WEBGL_compressed_texture_etc1");
    tf[35] = tf[36] = r.NC("GL_AMD_compressed_ATC_texture") || r.NC("GL_ATI_texture_compression_atitc") ||
                      r.NC("WEBGL_compressed_texture_atc");
    for (int v = 41; v <= 47; ++v)
        tf[v] = etc2;
    const bool astc = !(r.clamped && level != 4) &&
                      (r.Has("GL_KHR_texture_compression_astc_ldr") || r.Has("WEBGL_compressed_texture_astc_ldr"));
    for (int v = 48; v <= 59; ++v)
        tf[v] = astc;

    // An extension names a family; the context's own list says which of its
    // formats it takes. Desktop contexts need not list them all.
    if (g.isES)
    {
        const int listedCount = gl.GetInteger(GL_NUM_COMPRESSED_TEXTURE_FORMATS);
        // A count of zero, a negative one or one of 4096 and more is taken as unusable, and the
        // flags derived from extensions then stand unfiltered. The upper bound also limits the
        // allocation below.
        if (listedCount > 0 && listedCount < 4096 && gl.gl.glGetIntegerv)
        {
            // The driver writes as many values as it just announced, so the buffer needs exactly
            // that size before the call.
            std::vector<GLint> listed(size_t(listedCount), 0);
            gl.gl.glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, listed.data());
            std::vector<int> formats(listed.begin(), listed.end());
            RestrictCompressedFormatsToList(tf, formats.data(), listedCount, level == kGLLevelES20);
        }
    }

    // Cleared first so that a context without compute ends up with no random-write format,
    // whatever the record held before.
    for (UInt8& rw : caps.supportsRandomWriteFormat)
        rw = 0;
    if (caps.supportsComputeShaders)
    {
        for (int v : {0, 2, 11, 14, 17, 19})
            caps.supportsRandomWriteFormat[v] = 1;
        if (r.Desktop())
            for (int v : {8, 12, 13, 15, 16, 18})
                caps.supportsRandomWriteFormat[v] = 1;
    }
}

namespace
{
// Whether a 16x16 texture of render-texture format 'format' makes a complete
// framebuffer; nothing is logged for one that does not.
bool TestRenderTextureFormatGLES(GLWrapperGLES& gl, const GraphicsCaps& caps, int format)
{
    const EnumTablesGLES& tables = gl.GetEnumTables();
    const int row = tables.GetRenderTextureFormatRow(format, false);
    // Formats without a usable table row are refused before any GL object exists, so this early
    // return has nothing to release.
    if (row <= kGLFormatNone || tables.GetFormatDesc(row).internalFormat == 0)
        return false;
    const UInt32 target2D = tables.GetTarget(kTexDim2D);
    UInt32 texture = gl.CreateTexture(target2D, row, 1, 16, 16, 1);
    PerContextName framebuffer = gl.GenFramebuffer();
    const PerContextName defaultFramebuffer{0, gl.GetContext()};
    // The attachment call below acts on whatever framebuffer is bound, so the new one has to be
    // bound first.
    gl.BindFramebuffer(0, framebuffer);
    const UInt32 target = caps.gles.framebufferTarget != 0 ? UInt32(caps.gles.framebufferTarget) : GL_FRAMEBUFFER;
    gl.gl.glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = gl.CheckFramebufferStatus(framebuffer, false);
    // Switching back before the deletes means that neither object is still in use by the current
    // binding when it goes away.
    gl.BindFramebuffer(0, defaultFramebuffer);
    gl.DeleteTexture(texture);
    gl.DeleteFramebuffer(framebuffer, defaultFramebuffer);
    return complete;
}
} // namespace

// Call it only after InitGLESCaps has filled the same record, because it reads the level, clamp
// flag, depth and shadow flags and framebuffer target from there.
void InitGLESRenderTextureCaps(GLWrapperGLES& gl, GraphicsCaps& caps)
{
    const int level = caps.gles.level;
    const Rules r{gl, level, caps.gles.isClamped != 0};
    // Desktop and ES 3 levels pass most gates below without an extension, so for them the
    // framebuffer test has the last word on the tested formats.
    const bool core = r.Desktop() || r.ES3x();
    const bool floatTargets =
        core || (!r.clamped && (r.Has("GL_EXT_color_buffer_float") || r.Has("GL_ARB_texture_float") ||
                                r.Has("WEBGL_color_buffer_float")));
    const bool halfTargets =
        core || (!r.clamped && (r.Has("GL_EXT_color_buffer_half_float") || r.Has("GL_ARB_texture_float")));
    const bool packedFloatTargets =
        core ||
        (!r.clamped && ((r.Has("GL_APPLE_color_buffer_packed_float") && r.Has("GL_APPLE_texture_packed_float")) ||
                        r.Has("GL_EXT_packed_float")));
    const bool targets1010102 = level != kGLLevelES20 || r.Has("GL_EXT_texture_type_2_10_10_10_REV");
    const bool rgTextures = core || (!r.clamped && (r.Has("GL_EXT_texture_rg") || r.Has("GL_ARB_texture_rg")));
    const bool norm16 = r.Desktop() || r.Has("GL_EXT_texture_norm16");
    // Each call creates and destroys GL objects. Placing it last after '&&' keeps it from running
    // for formats already ruled out.
    auto test = [&](int format) { return TestRenderTextureFormatGLES(gl, caps, format); };

    // Values 7, 9, 20 and 21 keep the record's defaults.
    UInt8* rt = caps.supportsRenderTextureFormat;
    rt[0] = 1;
    // Depth and shadow targets reuse answers from InitGLESCaps and are not tried on a colour
    // attachment, which is all the test can check.
    rt[1] = caps.supportsNativeDepthTexture;
    rt[3] = caps.supportsNativeShadowMap;
    rt[2] = halfTargets && test(2);
    // These have no extension gate, so the framebuffer test alone decides.
    for (int format : {4, 5, 6})
        rt[format] = test(format);
    rt[8] = targets1010102 && test(8);
    // Taken from the extension or level alone, with no framebuffer test, as are formats 16 and 24
    // below.
    rt[10] = rt[23] = norm16;
    rt[11] = floatTargets && test(11);
    for (int format : {12, 14})
        rt[format] = rgTextures && floatTargets && test(format);
    for (int format : {13, 15})
        rt[format] = rgTextures && halfTargets && test(format);
    rt[16] = rgTextures;
    // Level 1 is ruled out before the test runs, so no trial texture is made for these formats on
    // ES 2.
    for (int format : {17, 18, 19})
        rt[format] = level != kGLLevelES20 && test(format);
    rt[22] = packedFloatTargets && test(22);
    rt[24] = level != kGLLevelES20;
    rt[25] = rgTextures && test(25);
}
