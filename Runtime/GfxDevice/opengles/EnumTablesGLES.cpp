/*
 * Translates engine formats, states and enums into OpenGL ES values. Init fills the member tables
 * from the context's capabilities and level, and must run before lookups that read them, such as
 * GetTarget and GetFormatDesc; other lookups use constant tables and work without it. Texture
 * formats travel in two steps: an engine format becomes a row number, and that row of m_Formats
 * gives the GL enums, flags and swizzle. The blend and stencil translators call the single-value
 * lookups and pack the results into 16-bit arrays. Bad enum input mostly yields kGLUnsupported
 * rather than an error.
 */
#include "Runtime/GfxDevice/opengles/EnumTablesGLES.h"

#include <GLES3/gl32.h>
// The extension declarations need the core ones first.
#include <GLES2/gl2ext.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Indexed by engine texture format; each value is a row of m_Formats as numbered in Init, so
// renumbering a row there means changing this table too. Row 0 marks a format with no GL
// description. Rows 72 to 82 appear twice because two runs of six engine formats share the same
// ASTC rows.
const int kTextureFormatRows[kTextureFormatCount] = {0,  13, 20, 1,  3,  9,  27, 17, 5,  14, 39, 41, 43, 19, 7,  21,
                                                     22, 23, 24, 25, 27, 0,  28, 26, 47, 48, 45, 46, 0,  0,  50, 54,
                                                     52, 56, 60, 58, 59, 0,  0,  0,  0,  68, 69, 70, 71, 62, 64, 66,
                                                     72, 74, 76, 78, 80, 82, 72, 74, 76, 78, 80, 82, 0,  0,  31, 12};
// Same scheme for render textures, with one extra value: -1 at index 21 means no row at all, while
// 0 still names the empty row. For example, format 0 uses row 3 (RGBA8) and format 2 uses row 23
// (RGBA16F).
const int kRenderTextureFormatRows[kRenderTextureFormatCount] = {3,  0,  23, 0,  17, 19, 18, 0, 11, 0,  16, 27, 25,
                                                                 22, 24, 21, 12, 34, 33, 32, 7, -1, 29, 15, 30, 31};
// Each row lists the sources for sampled red, green, blue and alpha, in that order. Row 4 is the
// identity, row 6 exchanges red and blue, and row 7 puts the stored red channel into alpha with
// black colour. The swizzleRow field of a format description indexes this table.
const UInt32 kSwizzles[9][4] = {{GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE},   {GL_RED, GL_ZERO, GL_ZERO, GL_ONE},
                                {GL_RED, GL_GREEN, GL_ZERO, GL_ONE},   {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
                                {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
                                {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},
                                {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE}};
} // namespace

// Row numbers are a contract: the two format tables above, GetSRGBPartner, GetDepthFormatRow and
// GetRowForInternalFormat all hard-code them. Each description lists internal format, external
// format, type, flags, swizzle row and bytes. Compressed rows leave external format and type at 0,
// as compressed uploads take neither.
void EnumTablesGLES::Init(const GraphicsCaps& caps, int level)
{
    const GLESCaps& gles = caps.gles;
    // S, C and V are flag sets joined by addition, which equals a bitwise OR only while no flag is
    // added twice. With texture storage, S + C is 4 + 1 = 5; adding S again would give 9 and turn
    // the storage bit into the depth bit.
    const UInt32 S = gles.hasTextureStorage ? kGLFormatStorage : 0;
    const UInt32 C = kGLFormatCompressed;
    // The Vivante case drops the storage flag from the S3TC rows 39 to 44 only; the other
    // compressed rows use S + C directly.
    const UInt32 V = gles.hasVivanteWorkarounds ? C : S + C;
    // Without texture storage, ES 2.0 takes unsized internal formats, so the sRGB and BGRA choices
    // below switch to those forms.
    const bool unsized = level == kGLLevelES20 && !gles.hasTextureStorage;
    const bool srgb = caps.supportsSRGB != 0;
    const UInt32 UB = GL_UNSIGNED_BYTE, US = GL_UNSIGNED_SHORT;
    // The ES 2.0 half-float extension has a different enum value from the core GL_HALF_FLOAT, so
    // the type must follow the context level.
    const UInt32 half = level == kGLLevelES20 ? 0x8D61 /* GL_HALF_FLOAT_OES */ : GL_HALF_FLOAT;
    const int swizzle = gles.textureSwizzleSupport;
    GLFormatDesc* f = m_Formats;

    const UInt32 srgb3 = unsized ? GLenum(GL_SRGB_EXT) : GLenum(GL_SRGB8);
    const UInt32 srgb3Ext = unsized && srgb ? GLenum(GL_SRGB_EXT) : GLenum(GL_RGB);
    const UInt32 srgb4 = unsized ? GLenum(GL_SRGB_ALPHA_EXT) : GLenum(GL_SRGB8_ALPHA8);
    const UInt32 srgb4Ext = unsized && srgb ? GLenum(GL_SRGB_ALPHA_EXT) : GLenum(GL_RGBA);
    // A swizzle support value of 1 selects real BGRA uploads, and the internal format then depends
    // on the context: RGBA8 on desktop, sized BGRA8 with texture storage, unsized BGRA otherwise.
    // For other values the pair is plain RGBA, and only swizzle row 6 records that red and blue
    // are exchanged.
    const UInt32 bgraInternal = swizzle == 1 ? (IsGLLevelDesktop(level)  ? GLenum(GL_RGBA8)
                                                : gles.hasTextureStorage ? GLenum(0x93A1 /* GL_BGRA8_EXT */)
                                                                         : GLenum(GL_BGRA_EXT))
                                             : (unsized ? GLenum(GL_RGBA) : GLenum(GL_RGBA8));
    const UInt32 bgraExternal = swizzle == 1 ? GLenum(GL_BGRA_EXT) : GLenum(GL_RGBA);

    // The empty row. GetFormatDesc also returns it for row numbers outside the table, so an
    // invalid row reads as a format with no flags and no size.
    f[0] = {0, 0, 0, 0, 0, 0};
    f[1] = {GL_RGB8, GL_RGB, UB, S, 3, 3};
    f[2] = {srgb3, srgb3Ext, UB, S, 3, 3};
    f[3] = {GL_RGBA8, GL_RGBA, UB, S, 4, 4};
    f[4] = {srgb4, srgb4Ext, UB, S, 4, 4};
    f[5] = {GL_RGB8, GL_RGB, UB, S, 5, 3};
    f[6] = {srgb3, srgb3Ext, UB, S, 5, 3};
    f[7] = {bgraInternal, bgraExternal, UB, S, 6, 4};
    f[8] = {srgb4, bgraExternal, UB, S, 6, 4};
    f[9] = {GL_RGBA8, GL_RGBA, UB, S, 8, 4};
    f[10] = {srgb4, GL_RGBA, UB, S, 8, 4};
    f[11] = {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, S, 4, 4};
    f[12] = {GL_R8, GL_RED, UB, S, 1, 1};
    // Alpha-only textures become R8 when the swizzle support value is 2, and swizzle row 7 then
    // moves red into alpha. Other values use GL_ALPHA. The storage flag is set separately from S,
    // because here it also requires a level other than ES 2.0 and a nonzero swizzle value.
    f[13] = {swizzle == 2 ? GLenum(GL_R8) : GLenum(GL_ALPHA),
             swizzle == 2 ? GLenum(GL_RED) : GLenum(GL_ALPHA),
             UB,
             (level != kGLLevelES20 && gles.hasTextureStorage && swizzle != 0) ? UInt32(kGLFormatStorage) : 0u,
             7,
             1};
    f[14] = {0x822A /* GL_R16_EXT */, GL_RED, US, S, 7, 2};
    f[15] = {0x822C /* GL_RG16_EXT */, GL_RG, US, S, 2, 4};
    f[16] = {0x805B /* GL_RGBA16_EXT */, GL_RGBA, US, S, 4, 8};
    f[17] = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, S, 3, 2};
    f[18] = {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, S, 4, 2};
    f[19] = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 4, 2};
    // Same GL storage as row 19; only the swizzle differs, exchanging red and blue. Keeping two
    // rows lets two engine formats with different channel orders share one GL format.
    f[20] = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 6, 2};
    f[21] = {GL_R16F, GL_RED, half, S + kGLFormatHalf, 1, 2};
    f[22] = {GL_RG16F, GL_RG, half, S + kGLFormatHalf, 2, 4};
    f[23] = {GL_RGBA16F, GL_RGBA, half, S + kGLFormatHalf, 4, 8};
    f[24] = {GL_R32F, GL_RED, GL_FLOAT, S + kGLFormatFloat, 1, 4};
    f[25] = {GL_RG32F, GL_RG, GL_FLOAT, S + kGLFormatFloat, 2, 8};
    f[26] = {GL_RGB32F, GL_RGB, GL_FLOAT, S + kGLFormatFloat, 3, 12};
    f[27] = {GL_RGBA32F, GL_RGBA, GL_FLOAT, S + kGLFormatFloat, 4, 16};
    f[28] = {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, S, 3, 4};
    f[29] = {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, S, 3, 4};
    f[30] = {GL_RGBA16UI, GL_RGBA_INTEGER, US, S + kGLFormatInteger, 4, 8};
    f[31] = {GL_RG8, GL_RG, UB, S, 2, 2};
    f[32] = {GL_R32I, GL_RED_INTEGER, GL_INT, S + kGLFormatInteger, 1, 4};
    f[33] = {GL_RG32I, GL_RG_INTEGER, GL_INT, S + kGLFormatInteger, 2, 8};
    f[34] = {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, S + kGLFormatInteger, 4, 16};
    const UInt32 depth16 =
        gles.hasNvDepthNonlinear ? GLenum(GL_DEPTH_COMPONENT16_NONLINEAR_NV) : GLenum(GL_DEPTH_COMPONENT16);
    f[35] = {depth16, GL_DEPTH_COMPONENT, US, S + kGLFormatDepth, 4, 2};
    // Falls back from packed depth-stencil to 24-bit depth, then to the 16-bit format of row 35.
    // External format and type are chosen by the same conditions, so the three selections must
    // stay in step. The stencil flag is set in every case, so IsDepthStencilFormat holds for this
    // row even when the GL format itself has no stencil bits.
    f[36] = {gles.hasPackedDepthStencil ? GLenum(GL_DEPTH24_STENCIL8)
             : gles.hasDepth24          ? GLenum(GL_DEPTH_COMPONENT24)
                                        : depth16,
             gles.hasPackedDepthStencil ? GLenum(GL_DEPTH_STENCIL) : GLenum(GL_DEPTH_COMPONENT),
             gles.hasPackedDepthStencil ? GLenum(GL_UNSIGNED_INT_24_8)
             : gles.hasDepth24          ? GLenum(GL_UNSIGNED_INT)
                                        : GLenum(US),
             S + kGLFormatDepth + kGLFormatStencil,
             4,
             3};
    f[37] = {GL_STENCIL_INDEX8, 0, 0, S + kGLFormatStencil, 4, 1};
    f[38] = {GL_COVERAGE_COMPONENT4_NV, 0, 0, S, 4, 0};
    f[39] = {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, V, 3, 8};
    // Where sRGB is unsupported, this row repeats the linear enum of the row before it, so a
    // caller that asked for sRGB still gets a format of the same layout. Rows 42, 44 and 49 do
    // likewise.
    f[40] = {srgb ? GLenum(0x8C4C /* SRGB_S3TC_DXT1 */) : GLenum(GL_COMPRESSED_RGB_S3TC_DXT1_EXT), 0, 0, V, 3, 8};
    f[41] = {0x83F2 /* RGBA_S3TC_DXT3 */, 0, 0, V, 4, 16};
    f[42] = {srgb ? 0x8C4Eu /* SRGB_ALPHA_S3TC_DXT3 */ : 0x83F2u, 0, 0, V, 4, 16};
    f[43] = {0x83F3 /* RGBA_S3TC_DXT5 */, 0, 0, V, 4, 16};
    f[44] = {srgb ? 0x8C4Fu /* SRGB_ALPHA_S3TC_DXT5 */ : 0x83F3u, 0, 0, V, 4, 16};
    f[45] = {0x8DBB /* RED_RGTC1 */, 0, 0, S + C, 1, 8};
    f[46] = {0x8DBD /* RG_RGTC2 */, 0, 0, S + C, 2, 16};
    f[47] = {0x8E8F /* RGB_BPTC_UNSIGNED_FLOAT */, 0, 0, S + C, 3, 16};
    f[48] = {0x8E8C /* RGBA_BPTC_UNORM */, 0, 0, S + C, 4, 16};
    f[49] = {srgb ? 0x8E8Du /* SRGB_ALPHA_BPTC_UNORM */ : 0x8E8Cu, 0, 0, S + C, 4, 16};
    const UInt32 pvrtc[8] = {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,  0x8A54 /* SRGB_PVRTC_2BPPV1 */,
                             GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,  0x8A55 /* SRGB_PVRTC_4BPPV1 */,
                             GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0x8A56 /* SRGB_ALPHA_PVRTC_2BPPV1 */,
                             GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0x8A57 /* SRGB_ALPHA_PVRTC_4BPPV1 */};
    // Even entries are linear and odd ones sRGB. Without sRGB support an odd entry takes its
    // linear neighbour: i = 3 writes row 53 from pvrtc[2], the linear 4 bpp RGB form. The first
    // four rows have no alpha and use swizzle row 3; the rest use row 4.
    for (int i = 0; i < 8; ++i)
        f[50 + i] = {(i & 1) && !srgb ? pvrtc[i - 1] : pvrtc[i], 0, 0, S + C, i < 4 ? 3u : 4u, 32};
    f[58] = {GL_ATC_RGB_AMD, 0, 0, S + C, 3, 8};
    f[59] = {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, S + C, 4, 16};
    const UInt32 etc = S + C + kGLFormatBlock4x4;
    // ES 2.0 uses the ETC1 enum; higher levels use ETC2, whose decoders also accept ETC1 data. On
    // ES 2.0 row 61 holds the same enum as row 60, so asking for sRGB there changes the row number
    // but not the GL format.
    f[60] = {level == kGLLevelES20 ? GLenum(GL_ETC1_RGB8_OES) : GLenum(GL_COMPRESSED_RGB8_ETC2), 0, 0, etc, 3, 16};
    f[61] = {level == kGLLevelES20 ? GLenum(GL_ETC1_RGB8_OES) : GLenum(GL_COMPRESSED_SRGB8_ETC2), 0, 0, etc, 3, 16};
    f[62] = {GL_COMPRESSED_RGB8_ETC2, 0, 0, etc, 3, 8};
    f[63] = {GL_COMPRESSED_SRGB8_ETC2, 0, 0, etc, 3, 8};
    f[64] = {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, etc, 4, 8};
    f[65] = {GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, etc, 4, 8};
    f[66] = {GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, etc, 4, 16};
    f[67] = {GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, etc, 4, 16};
    f[68] = {GL_COMPRESSED_R11_EAC, 0, 0, etc, 1, 8};
    f[69] = {GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, etc, 1, 8};
    f[70] = {GL_COMPRESSED_RG11_EAC, 0, 0, etc, 2, 16};
    f[71] = {GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, etc, 2, 16};
    const UInt32 astc[6] = {GL_COMPRESSED_RGBA_ASTC_4x4, GL_COMPRESSED_RGBA_ASTC_5x5,   GL_COMPRESSED_RGBA_ASTC_6x6,
                            GL_COMPRESSED_RGBA_ASTC_8x8, GL_COMPRESSED_RGBA_ASTC_10x10, GL_COMPRESSED_RGBA_ASTC_12x12};
    const UInt32 astcSRGB[6] = {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4,   GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5,
                                GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6,   GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8,
                                GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12};
    // Linear and sRGB forms are interleaved to keep the rule that the sRGB partner is the next
    // row. For i = 3 the 8x8 block size fills rows 78 and 79; the last pass fills 82 and 83, the
    // end of the table.
    for (int i = 0; i < 6; ++i)
    {
        f[72 + 2 * i] = {astc[i], 0, 0, S + C, 4, 16};
        f[73 + 2 * i] = {astcSRGB[i], 0, 0, S + C, 4, 16};
    }

    m_Targets[kTexDim2D] = GL_TEXTURE_2D;
    // Dimensions the context lacks store kGLUnsupported. GetDimensionForSamplerType relies on this
    // to reject samplers of such a dimension.
    m_Targets[kTexDim3D] = caps.supports3DTextures ? GL_TEXTURE_3D : kGLUnsupported;
    m_Targets[kTexDimCUBE] = GL_TEXTURE_CUBE_MAP;
    m_Targets[kTexDim2DArray] = caps.supports2DArrayTextures ? GL_TEXTURE_2D_ARRAY : kGLUnsupported;
    m_Targets[kTexDimCubeArray] = caps.supportsCubemapArrayTextures ? GL_TEXTURE_CUBE_MAP_ARRAY : kGLUnsupported;
    m_Targets[kTexDimBuffer] = gles.hasTextureBuffer ? GL_TEXTURE_BUFFER : kGLUnsupported;

    // The order must match GLEnableCap, since GetEnableCap indexes by that enum without a range
    // check. An enumerator added without an entry here would compile and leave a 0 at the end.
    // Entries are filled whatever the context supports, unlike the texture targets above.
    static const UInt32 kCaps[kGLCapCount] = {GL_BLEND,
                                              GL_CULL_FACE,
                                              GL_DEBUG_OUTPUT,
                                              GL_DEBUG_OUTPUT_SYNCHRONOUS,
                                              GL_DEPTH_TEST,
                                              GL_DITHER,
                                              0x8DB9 /* GL_FRAMEBUFFER_SRGB */,
                                              0x0B20 /* GL_LINE_SMOOTH */,
                                              0x809D /* GL_MULTISAMPLE */,
                                              GL_POLYGON_OFFSET_FILL,
                                              0x2A02 /* GL_POLYGON_OFFSET_LINE */,
                                              GL_RASTERIZER_DISCARD,
                                              GL_SAMPLE_ALPHA_TO_COVERAGE,
                                              GL_SCISSOR_TEST,
                                              GL_STENCIL_TEST,
                                              0x884F /* GL_TEXTURE_CUBE_MAP_SEAMLESS */,
                                              0x8642 /* GL_PROGRAM_POINT_SIZE */};
    for (int i = 0; i < kGLCapCount; ++i)
        m_EnableCaps[i] = kCaps[i];

    // The order must match GLBufferKind, which GetBufferTarget uses as an unchecked index.
    static const UInt32 kBuffers[kGLBufferKindCount] = {
        GL_ELEMENT_ARRAY_BUFFER,     GL_ARRAY_BUFFER,         GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER,
        GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER, GL_UNIFORM_BUFFER,    GL_TRANSFORM_FEEDBACK_BUFFER,
        GL_SHADER_STORAGE_BUFFER,    GL_ATOMIC_COUNTER_BUFFER};
    for (int i = 0; i < kGLBufferKindCount; ++i)
        m_BufferTargets[i] = kBuffers[i];

    // ES 2.0 resolves through the same separate draw and read bindings
    // (the extensions' values are the core ones).
    const bool separate = gles.hasResolveFramebuffer != 0;
    // Index 0 is the draw binding and index 1 the read binding. Without separate bindings both
    // hold GL_FRAMEBUFFER, so binding for one role also replaces the other.
    m_FramebufferTargets[0] = separate ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_FramebufferTargets[1] = separate ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
}

UInt32 EnumTablesGLES::GetTarget(TextureDimension dim) const
{
    return dim >= kTexDim2D && dim <= kTexDimBuffer ? m_Targets[dim] : kGLUnsupported;
}

// Reverse search over the table Init filled. A target the context lacks is not found, because its
// slot holds kGLUnsupported: GL_TEXTURE_3D gives kTexDimUnknown when 3D textures are missing.
TextureDimension EnumTablesGLES::GetDimensionForTarget(UInt32 target) const
{
    for (int d = kTexDim2D; d <= kTexDimBuffer; ++d)
        if (m_Targets[d] == target)
            return TextureDimension(d);
    return kTexDimUnknown;
}

UInt32 EnumTablesGLES::GetLabelType(int kind) const
{
    // The first five are the object tokens of the debug label extension, which differ in value
    // from KHR_debug's GL_BUFFER and its siblings. The remaining five are ordinary core enums.
    static const UInt32 kTypes[10] = {GL_BUFFER_OBJECT_EXT,
                                      GL_SHADER_OBJECT_EXT,
                                      GL_PROGRAM_OBJECT_EXT,
                                      GL_VERTEX_ARRAY_OBJECT_EXT,
                                      GL_QUERY_OBJECT_EXT,
                                      GL_TRANSFORM_FEEDBACK,
                                      GL_SAMPLER,
                                      GL_TEXTURE,
                                      GL_RENDERBUFFER,
                                      GL_FRAMEBUFFER};
    return kind >= 0 && kind < 10 ? kTypes[kind] : kGLUnsupported;
}

UInt32 EnumTablesGLES::GetPrimitive(GfxPrimitiveType type) const
{
    // Slot 2 is kept so that the later primitive types stay at their own index; it has no GL mode
    // here and yields kGLUnsupported.
    static const UInt32 kPrimitives[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, kGLUnsupported,
                                          GL_LINES,     GL_LINE_STRIP,     GL_POINTS};
    return type >= 0 && type < 6 ? kPrimitives[type] : kGLUnsupported;
}

// Filter value 2 needs mips to blend between, so without them it gives kGLUnsupported and the
// caller has to pick a lower filter first. Value 1 with mips samples linearly within the nearest
// level.
UInt32 EnumTablesGLES::GetMinFilter(TextureFilterMode filter, bool hasMips) const
{
    static const UInt32 kNoMips[3] = {GL_NEAREST, GL_LINEAR, kGLUnsupported};
    static const UInt32 kMips[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    if (filter < 0 || filter > 2)
        return kGLUnsupported;
    return hasMips ? kMips[filter] : kNoMips[filter];
}

UInt32 EnumTablesGLES::GetMagFilter(TextureFilterMode filter) const
{
    // Magnification has no mip modes in GL, so trilinear becomes plain GL_LINEAR.
    return filter == kTexFilterNearest ? GL_NEAREST : filter <= kTexFilterTrilinear ? GL_LINEAR : kGLUnsupported;
}

UInt32 EnumTablesGLES::GetWrap(TextureWrapMode wrap) const
{
    return wrap == kTexWrapRepeat ? GL_REPEAT : wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : kGLUnsupported;
}

UInt32 EnumTablesGLES::GetCompareFunction(int compare) const
{
    // Both 0 and 8 mean that the test passes, so a zero-filled description compares as GL_ALWAYS
    // instead of rejecting everything.
    static const UInt32 kCompare[9] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                       GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return compare >= 0 && compare < 9 ? kCompare[compare] : kGLUnsupported;
}

UInt32 EnumTablesGLES::GetStencilOp(int op) const
{
    // Values 3 and 4 clamp at the ends of the stencil range, while 6 and 7 wrap around.
    static const UInt32 kOps[8] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                   GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op >= 0 && op < 8 ? kOps[op] : kGLUnsupported;
}

UInt32 EnumTablesGLES::GetSRGBDecode(int skip) const
{
    return skip ? GL_SKIP_DECODE_EXT : GL_DECODE_EXT;
}

// Looks up the linear row first and then moves to its sRGB partner if asked. Format 4 gives row 3,
// or row 4 with sRGB. Formats without a partner keep their linear row, so an sRGB request can
// quietly return linear. Out-of-range input gives the empty row, not -1 as for render textures.
int EnumTablesGLES::GetTextureFormatRow(int textureFormat, bool sRGB) const
{
    if (textureFormat < 0 || textureFormat >= kTextureFormatCount)
        return kGLFormatNone;
    const int row = kTextureFormatRows[textureFormat];
    return sRGB ? GetSRGBPartner(row) : row;
}

// Callers must tell -1 (out of range or no row) from 0 (the empty row), since GetFormatDesc turns
// both into the same empty description. Format 20 gives row 7, or row 8 with sRGB.
int EnumTablesGLES::GetRenderTextureFormatRow(int renderTextureFormat, bool sRGB) const
{
    if (renderTextureFormat < 0 || renderTextureFormat >= kRenderTextureFormatCount)
        return -1;
    const int row = kRenderTextureFormatRows[renderTextureFormat];
    return sRGB && row >= 0 ? GetSRGBPartner(row) : row;
}

int EnumTablesGLES::GetDepthFormatRow(int kind) const
{
    // Kind 1 is the 16-bit depth row and kind 2 the depth-stencil row; other kinds give the empty
    // row.
    return kind == 1 ? 35 : kind == 2 ? 36 : 0;
}

// Works because Init places each listed linear format directly before its sRGB form. Rows not
// listed come back unchanged, including those that are already sRGB, so applying it twice is the
// same as once: 1 gives 2, and 2 stays 2. A new linear and sRGB pair must be adjacent and added
// here.
int EnumTablesGLES::GetSRGBPartner(int row)
{
    switch (row)
    {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 39:
    case 41:
    case 43:
    case 48:
    case 50:
    case 52:
    case 54:
    case 56:
    case 60:
    case 62:
    case 64:
    case 66:
    case 72:
    case 74:
    case 76:
    case 78:
    case 80:
    case 82:
        return row + 1;
    }
    return row;
}

const UInt32* EnumTablesGLES::GetSwizzle(int swizzleRow) const
{
    // An invalid row falls back to the identity swizzle, so the result is never null and points to
    // four entries in static storage.
    return kSwizzles[swizzleRow >= 0 && swizzleRow < 9 ? swizzleRow : 4];
}

UInt32 EnumTablesGLES::GetBlendFactor(int factor) const
{
    static const UInt32 kFactors[11] = {GL_ZERO,
                                        GL_ONE,
                                        GL_DST_COLOR,
                                        GL_SRC_COLOR,
                                        GL_ONE_MINUS_DST_COLOR,
                                        GL_SRC_ALPHA,
                                        GL_ONE_MINUS_SRC_COLOR,
                                        GL_DST_ALPHA,
                                        GL_ONE_MINUS_DST_ALPHA,
                                        GL_SRC_ALPHA_SATURATE,
                                        GL_ONE_MINUS_SRC_ALPHA};
    return factor >= 0 && factor < 11 ? kFactors[factor] : kGLUnsupported;
}

// Operations fall in three ranges: 0 to 4 are the basic equations, 21 to 35 the advanced ones, and
// 5 to 20 have no blend equation. Operation 23 reads kAdvanced[2], which is GL_OVERLAY.
// TranslateBlendState tests the same numeric ranges, so change both together.
UInt32 EnumTablesGLES::GetBlendOp(int op) const
{
    static const UInt32 kBasic[5] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    static const UInt32 kAdvanced[15] = {GL_MULTIPLY,       GL_SCREEN,     GL_OVERLAY,       GL_DARKEN,
                                         GL_LIGHTEN,        GL_COLORDODGE, GL_COLORBURN,     GL_HARDLIGHT,
                                         GL_SOFTLIGHT,      GL_DIFFERENCE, GL_EXCLUSION,     GL_HSL_HUE,
                                         GL_HSL_SATURATION, GL_HSL_COLOR,  GL_HSL_LUMINOSITY};
    if (op >= 0 && op < 5)
        return kBasic[op];
    if (op >= 21 && op <= 35)
        return kAdvanced[op - 21];
    return kGLUnsupported; // logical operations
}

// Integer, shadow and multisample variants collapse to their plain dimension, so the result does
// not tell them apart. Both an unlisted type and a dimension missing from this context give -1, so
// the answer depends on Init having run.
int EnumTablesGLES::GetDimensionForSamplerType(UInt32 glType) const
{
    struct Entry
    {
        UInt32 type;
        TextureDimension dim;
    };
    static const Entry kEntries[] = {
        {GL_SAMPLER_2D, kTexDim2D},
        {GL_SAMPLER_2D_SHADOW, kTexDim2D},
        {GL_SAMPLER_2D_MULTISAMPLE, kTexDim2D},
        {GL_INT_SAMPLER_2D, kTexDim2D},
        {GL_INT_SAMPLER_2D_MULTISAMPLE, kTexDim2D},
        {GL_UNSIGNED_INT_SAMPLER_2D, kTexDim2D},
        {GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE, kTexDim2D},
        {GL_SAMPLER_3D, kTexDim3D},
        {GL_INT_SAMPLER_3D, kTexDim3D},
        {GL_UNSIGNED_INT_SAMPLER_3D, kTexDim3D},
        {GL_SAMPLER_CUBE, kTexDimCUBE},
        {GL_SAMPLER_CUBE_SHADOW, kTexDimCUBE},
        {GL_INT_SAMPLER_CUBE, kTexDimCUBE},
        {GL_UNSIGNED_INT_SAMPLER_CUBE, kTexDimCUBE},
        {GL_SAMPLER_2D_ARRAY, kTexDim2DArray},
        {GL_SAMPLER_CUBE_MAP_ARRAY, kTexDimCubeArray},
        {GL_SAMPLER_BUFFER, kTexDimBuffer},
        {GL_INT_SAMPLER_BUFFER, kTexDimBuffer},
        {GL_UNSIGNED_INT_SAMPLER_BUFFER, kTexDimBuffer},
    };
    for (const Entry& e : kEntries)
        if (e.type == glType)
            return GetTarget(e.dim) == kGLUnsupported ? -1 : int(e.dim);
    return -1;
}

// Uses fixed row numbers and does not search m_Formats, where several rows can hold the same enum.
// GL_RGBA8, for instance, is in rows 3 and 9, and a search could return a row with the wrong
// swizzle. Formats not recognised here are treated as RGBA8.
int EnumTablesGLES::GetRowForInternalFormat(UInt32 f) const
{
    switch (f)
    {
    case GL_RGB8:
        return 1;
    case GL_SRGB8:
        return 2;
    case GL_SRGB_ALPHA_EXT:
    case GL_SRGB8_ALPHA8:
        return 4;
    case 0x93A1:
        return 7; // GL_BGRA8_EXT
    case GL_RGB10_A2:
        return 11;
    case 0x803C: // GL_ALPHA8
    case GL_ALPHA:
        return 13;
    case 0x803E:
        return 14; // GL_ALPHA16
    // 16-bit and 8-bit red/green formats get their own rows, so external
    // textures of those kinds are described by what they hold.
    case 0x822A:
        return 14; // GL_R16
    case GL_R8:
        return 12;
    case GL_RG8:
        return 31;
    case 0x822C:
        return 15; // GL_RG16
    case 0x805B:
        return 16; // GL_RGBA16
    case GL_RGB565:
        return 17;
    case GL_RGB5_A1:
        return 18;
    case GL_RGBA4:
        return 19;
    case GL_R16F:
        return 21;
    case GL_RG16F:
        return 22;
    case GL_RGBA16F:
        return 23;
    case GL_R32F:
        return 24;
    case GL_RG32F:
        return 25;
    case GL_RGB32F:
        return 26;
    case GL_RGBA32F:
        return 27;
    case GL_RGB9_E5:
        return 28;
    case GL_R11F_G11F_B10F:
        return 29;
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT16_NONLINEAR_NV:
        return 35;
    case GL_DEPTH_COMPONENT24:
    // Both 24-bit forms map to row 36, the row Init fills with either of them depending on the
    // context.
    case GL_DEPTH24_STENCIL8:
        return 36;
    }
    // Compressed formats: each recognised form to its own row. The sRGB DXT1
    // form with alpha and the sRGB ETC2 forms are not recognised.
    struct Compressed
    {
        UInt32 format;
        int row;
    };
    // ETC1 goes to row 60 and ETC2 RGB to row 62, although Init also stores the ETC2 enum in row
    // 60 above ES 2.0.
    static const Compressed kCompressed[] = {
        {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 39},
        {GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 40},
        {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 41},
        {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 42},
        {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 43},
        {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 44},
        {GL_COMPRESSED_RED_RGTC1_EXT, 45},
        {GL_COMPRESSED_RED_GREEN_RGTC2_EXT, 46},
        {GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT, 47},
        {GL_COMPRESSED_RGBA_BPTC_UNORM_EXT, 48},
        {GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT, 49},
        {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 50},
        {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, 51},
        {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 52},
        {GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, 53},
        {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 54},
        {GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, 55},
        {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 56},
        {GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, 57},
        {GL_ATC_RGB_AMD, 58},
        {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 59},
        {GL_ETC1_RGB8_OES, 60},
        {GL_COMPRESSED_RGB8_ETC2, 62},
        {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 64},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 66},
        {GL_COMPRESSED_R11_EAC, 68},
        {GL_COMPRESSED_SIGNED_R11_EAC, 69},
        {GL_COMPRESSED_RG11_EAC, 70},
        {GL_COMPRESSED_SIGNED_RG11_EAC, 71},
        {GL_COMPRESSED_RGBA_ASTC_4x4, 72},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4, 73},
        {GL_COMPRESSED_RGBA_ASTC_5x5, 74},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5, 75},
        {GL_COMPRESSED_RGBA_ASTC_6x6, 76},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6, 77},
        {GL_COMPRESSED_RGBA_ASTC_8x8, 78},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8, 79},
        {GL_COMPRESSED_RGBA_ASTC_10x10, 80},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10, 81},
        {GL_COMPRESSED_RGBA_ASTC_12x12, 82},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12, 83},
    };
    for (const Compressed& c : kCompressed)
        if (c.format == f)
            return c.row;
    return kGLFormatRGBA8;
}

// Converts all eight targets, whichever are in use, and derives one enable flag shared by them.
// Blending is on if bit 0 of the flags is set or if any target differs from the plain overwrite
// values.
BlendStateGLES EnumTablesGLES::TranslateBlendState(const GfxBlendState& desc) const
{
    BlendStateGLES out = {};
    out.source = desc;
    out.enabled = desc.flags & 1;
    for (int t = 0; t < 8; ++t)
    {
        const GfxBlendTargetDesc& d = desc.targets[t];
        const UInt32 values[6] = {GetBlendFactor(d.srcColor), GetBlendFactor(d.dstColor), GetBlendFactor(d.srcAlpha),
                                  GetBlendFactor(d.dstAlpha), GetBlendOp(d.colorOp),      GetBlendOp(d.alphaOp)};
        // One, zero and add reproduce the source unchanged, so only a difference from them needs
        // blending. A zero-filled target does differ: source factor 0 is GL_ZERO, not GL_ONE, and
        // it sets enabled.
        static const UInt32 kNoBlend[6] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_FUNC_ADD};
        for (int i = 0; i < 6; ++i)
        {
            // Real enums here fit in 16 bits, but kGLUnsupported is cut to 0xBEEF, so a later
            // check against the full constant would not match. The comparison below uses the uncut
            // value.
            out.values[t][i] = UInt16(values[i]);
            if (values[i] != kNoBlend[i])
                out.enabled = 1;
        }
        // Colour and alpha operations are tested together, so either one marks the target. Colour
        // operation 3 with alpha operation 21 gives 1 | 2 = 3.
        const bool minMax = d.colorOp == 3 || d.colorOp == 4 || d.alphaOp == 3 || d.alphaOp == 4;
        const bool advanced = (d.colorOp >= 21 && d.colorOp <= 35) || (d.alphaOp >= 21 && d.alphaOp <= 35);
        out.modes[t] = UInt8((minMax ? 1 : 0) | (advanced ? 2 : 0));
    }
    return out;
}

StencilStateGLES EnumTablesGLES::TranslateStencilState(const GfxStencilState& desc) const
{
    StencilStateGLES out = {};
    out.source = desc;
    const GfxStencilFaceDesc* faces[2] = {&desc.front, &desc.back};
    for (int f = 0; f < 2; ++f)
    {
        // The front face fills slots 0 to 3 and the back face 4 to 7. Pass precedes fail here,
        // whereas glStencilOpSeparate takes stencil fail, depth fail, then pass, so the values
        // cannot be forwarded in stored order.
        out.values[f * 4 + 0] = UInt16(GetCompareFunction(faces[f]->func));
        out.values[f * 4 + 1] = UInt16(GetStencilOp(faces[f]->passOp));
        out.values[f * 4 + 2] = UInt16(GetStencilOp(faces[f]->failOp));
        out.values[f * 4 + 3] = UInt16(GetStencilOp(faces[f]->depthFailOp));
    }
    return out;
}
