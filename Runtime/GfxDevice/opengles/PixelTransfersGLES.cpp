/*
 * Moves pixels off the bound framebuffer, either into a render texture on the GPU or into an image
 * in memory. Both paths make the current draw framebuffer the read one, resolve a multisampled
 * source into a temporary single-sample surface where that is needed, and then choose a transfer
 * that the two formats allow. A resolve reads the framebuffer that is bound at the time, not one
 * looked up from the source surface, so the source has to be attached to it. On the way out the
 * saved framebuffers are bound again before the temporary surface is destroyed.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
// Channel class of a row's external format: 0 depth or alpha-only, 1 red,
// 2 red-green, 3 colour; -1 when the format has none.
struct ChannelClass
{
    int value;
    // Kept apart from value because RGB and RGBA share class 3, and only this flag tells them
    // apart.
    bool alpha;
};
ChannelClass ChannelClassOf(const EnumTablesGLES& tables, int row)
{
    switch (tables.GetFormatDesc(row).externalFormat)
    {
    // Depth and alpha-only both get 0. The alpha flag separates them, and the copy test in
    // GrabIntoRenderTextureGLES relies on that to turn depth away.
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_STENCIL:
        return {0, false};
    case GL_RED:
    case GL_RED_INTEGER:
        return {1, false};
    case GL_ALPHA:
        return {0, true};
    case GL_RGB:
    case GL_RGB_INTEGER:
        return {3, false};
    case GL_RGBA:
    case GL_RGBA_INTEGER:
        return {3, true};
    case GL_RG:
    case GL_RG_INTEGER:
        return {2, false};
    default:
        // A negative class fails AtLeast on either side, so an unlisted format is never taken to
        // hold another's channels.
        return {-1, false};
    }
}

// True when a holds every channel that b needs. RGBA {3, true} covers RG {2, false}, but RG does
// not cover alpha-only {0, true}: 2 >= 0 holds, yet the alpha is absent.
bool AtLeast(const ChannelClass& a, const ChannelClass& b)
{
    return a.value >= 0 && b.value >= 0 && a.value >= b.value && (a.alpha || !b.alpha);
}

// Tells whether the source has to go through a resolve before its pixels can be read. A null
// destination leaves out the float test, so then only multisampling counts.
bool NeedsResolve(GfxDeviceGLES& device, const RenderSurfaceGLES* source, const RenderSurfaceGLES* destination)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!source || !caps.supportsMultisample || caps.supportsMultisampleAutoResolve)
        return false;
    const EnumTablesGLES& tables = device.GetGL().GetEnumTables();
    // A float and a non-float format on the two sides ask for the resolve path even when the
    // source has a single sample.
    if (destination && caps.gles.hasBlitFramebuffer &&
        tables.IsFloatFormat(source->format) != tables.IsFloatFormat(destination->format))
        return true;
    // The sample count comes from GL here because a back buffer's surface can say 1 whatever the
    // display uses: InitExternalSurfaceGLES sets exactly that.
    if (source->backBuffer && device.GetGL().GetInteger(GL_SAMPLES) > 0)
        return true;
    return source->samples > 1;
}

// Index of the surface among the bound colour surfaces, 0 when absent.
int BoundColorIndex(FramebufferStateGLES& fb, const RenderSurfaceGLES* surface)
{
    const GfxRenderTargetSetup& bound = fb.GetBoundSetup();
    for (int i = 0; i < bound.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        const RenderSurfaceGLES* s = AsSurfaceGLES(bound.color[i]);
        // Surfaces are matched by their GL storage, not by pointer, so an alias of a bound surface
        // is found too. The non-zero and IsValid tests matter: two texture-backed surfaces both
        // have renderBuffer 0 and would otherwise match each other.
        if (s && ((surface->renderBuffer != 0 && s->renderBuffer == surface->renderBuffer) ||
                  (surface->textureID.IsValid() && s->textureID == surface->textureID)))
            return i;
    }
    return 0;
}

// Makes a 2D single-sample surface that the caller must hand to DestroyTemporarySurface. Without a
// texture id, CreateRenderSurfaceGLES backs it with a renderbuffer.
RenderSurfaceGLES* NewTemporarySurface(GfxDeviceGLES& device, int row, int width, int height, bool withTexture)
{
    RenderSurfaceGLES* t = static_cast<RenderSurfaceGLES*>(device.AllocRenderSurface(true));
    t->textureID = withTexture ? device.CreateTextureID() : TextureID();
    t->width = width;
    t->height = height;
    t->depth = 1;
    // Must stay at 1: CreateRenderSurfaceGLES gives texture storage only to surfaces with at most
    // one sample.
    t->samples = 1;
    t->dim = kTexDim2D;
    // Comes last because it reads the id, size, dimension and sample count set above.
    CreateRenderSurfaceGLES(device, t, row, false);
    return t;
}

void DestroyTemporarySurface(GfxDeviceGLES& device, RenderSurfaceGLES* t)
{
    if (!t)
        return;
    // The GL objects go first, while the surface that names them still exists.
    device.DestroyRenderSurfacePlatform(t);
    device.DeallocRenderSurface(t);
}

// A resolve into a temporary single-sample copy of the source, bound for
// reading; null when the source needs none.
RenderSurfaceGLES* ResolveToTemporaryGLES(GfxDeviceGLES& device, RenderSurfaceGLES* source)
{
    // With a null destination a mere float mismatch yields no copy, so a caller that saw
    // NeedsResolve return true for its own pair can still get null here.
    if (!NeedsResolve(device, source, nullptr))
        return nullptr;
    // The back buffer's copy takes the display's own format and sRGB mode.
    int row = source->format;
    if (source->backBuffer)
    {
        const int backBufferRow = device.GetGL().GetEnumTables().GetRenderTextureFormatRow(
            GetGraphicsCaps().backBufferFormat, (source->flags & kSurfaceSRGB) != 0);
        // Falls back to RGBA8 when the tables have no row for the display's format.
        row = backBufferRow != kGLFormatNone ? backBufferRow : int(kGLFormatRGBA8);
    }
    RenderSurfaceGLES* t = NewTemporarySurface(device, row, source->width, source->height, true);
    ResolveSurfaceGLES(device, t, source);
    // The read binding is left on the copy so that the caller's next read comes from it. Callers
    // put back their own binding afterwards.
    device.GetGL().BindFramebuffer(1, device.GetFramebufferState().FramebufferForSurface(t));
    return t;
}
} // namespace

void ResolveMultisampleFramebufferGLES(GLWrapperGLES& gl, const PerContextName& source,
                                       const PerContextName& destination)
{
    // ES 2.0 has no framebuffer blit: the driver resolves the read
    // framebuffer into the draw one.
    if (!gl.gl.glResolveMultisampleFramebufferAPPLE)
        return;
    // Both bindings are saved before either changes, because the resolve takes its source and its
    // target from them.
    const PerContextName savedDraw = gl.GetFramebufferBinding(0);
    const PerContextName savedRead = gl.GetFramebufferBinding(1);
    gl.BindFramebuffer(1, source);
    gl.BindFramebuffer(0, destination);
    gl.gl.glResolveMultisampleFramebufferAPPLE();
    gl.BindFramebuffer(1, savedRead);
    gl.BindFramebuffer(0, savedDraw);
}

// Resolves the currently bound framebuffer into the destination. The source serves to pick the
// path and the colour attachment, so it must be one of the bound surfaces.
void ResolveSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES* destination, RenderSurfaceGLES* source)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!destination || !source || !caps.supportsMultisample || caps.supportsMultisampleAutoResolve)
        return;
    FramebufferStateGLES& fb = device.GetFramebufferState();
    GLWrapperGLES& gl = device.GetGL();
    if (caps.gles.level == kGLLevelES20 && source->samples > 1)
    {
        ResolveMultisampleFramebufferGLES(gl, fb.GetBoundFramebuffer(), fb.FramebufferForSurface(destination));
        return;
    }
    // Selects which attachment Blit reads: a source bound as colour 2 passes 3 + 2 = 5. A source
    // that is not bound gives index 0 and so reads the first attachment.
    const int index = BoundColorIndex(fb, source);
    gl.Blit(fb.GetBoundFramebuffer(), 3 + index, fb.FramebufferForSurface(destination), destination->width,
            destination->height, 0);
}

// Copies a rectangle of the first bound colour surface to the destination's origin. It tries a
// direct resolve, then a framebuffer copy, a blit or a read-back and upload, while sampled
// non-integer sources are drawn instead. The destination needs a texture record with a GL name, or
// nothing happens.
void GrabIntoRenderTextureGLES(GfxDeviceGLES& device, RenderSurfaceGLES* destination, int x, int y, int width,
                               int height)
{
    GLWrapperGLES& gl = device.GetGL();
    const EnumTablesGLES& tables = gl.GetEnumTables();
    const GraphicsCaps& caps = GetGraphicsCaps();
    FramebufferStateGLES& fb = device.GetFramebufferState();
    TextureRecordGLES* record = FindTextureRecordGLES(destination->textureID);
    if (!record || record->name == 0 || width <= 0 || height <= 0)
        return;
    const PerContextName savedDraw = gl.GetFramebufferBinding(0);
    const PerContextName savedRead = gl.GetFramebufferBinding(1);
    // Copies and read-backs take their pixels from the read binding, while the image to grab is on
    // the draw binding.
    gl.BindFramebuffer(1, savedDraw);

    RenderSurfaceGLES* source =
        fb.GetBoundSetup().colorCount > 0 ? AsSurfaceGLES(fb.GetBoundSetup().color[0]) : nullptr;
    if (!source)
    {
        gl.BindFramebuffer(1, savedRead);
        return;
    }
    const int destinationRow = destination->format;
    RenderSurfaceGLES* temporary = nullptr;
    if (NeedsResolve(device, source, destination))
    {
        device.ImmediateBarrierGLES(kBarrierFramebuffer, SInt64(record->writeStamp));
        // The direct resolve takes no rectangle, so it serves only when the whole source is
        // wanted. It also needs equal formats or a source with all the destination's channels:
        // RGBA into RG qualifies, RG into RGBA goes on through the temporary copy.
        const bool whole = x == 0 && y == 0 && width == source->width && height == source->height;
        if (whole && (source->format == destinationRow ||
                      AtLeast(ChannelClassOf(tables, source->format), ChannelClassOf(tables, destinationRow))))
        {
            ResolveSurfaceGLES(device, destination, source);
            gl.BindFramebuffer(1, savedRead);
            return;
        }
        // Null when only the float mismatch asked for a resolve; the source then stays as it is
        // and the paths below handle the formats.
        temporary = ResolveToTemporaryGLES(device, source);
        if (temporary)
            source = temporary;
    }

    device.BindTextureState(record->name, record->target, 0, 4);
    // Shader writes to the destination come before what is copied in.
    device.ImmediateBarrierGLES(kBarrierTextureUpdate, SInt64(record->writeStamp));
    const int sourceRow = source->format;
    const bool sourceInteger = tables.IsIntegerFormat(sourceRow);
    const bool destinationInteger = tables.IsIntegerFormat(destinationRow);
    // Without a texture there is nothing to sample, so the pixels must come from the framebuffer.
    // Integer sources stay on this side even when they have a texture.
    if (!source->textureID.IsValid() || sourceInteger)
    {
        const ChannelClass sc = ChannelClassOf(tables, sourceRow);
        const ChannelClass dc = ChannelClassOf(tables, destinationRow);
        // Depth has class 0 without alpha and is ruled out on both sides. Alpha-only passes, so
        // RGBA into alpha-only fits, while RGB into RGBA fails for want of alpha.
        const bool classesFit = sc.value >= 0 && dc.value >= 0 && !(sc.value == 0 && !sc.alpha) &&
                                !(dc.value == 0 && !dc.alpha) && AtLeast(sc, dc);
        // Equal rows can be copied at once. Otherwise both must be integer or both not, and below
        // desktop level the copy is also limited to non-float formats whose channels fit.
        const bool copyable = sourceRow == destinationRow ||
                              (sourceInteger == destinationInteger &&
                               (caps.gles.isDesktopLevel || (!tables.IsFloatFormat(sourceRow) &&
                                                             !tables.IsFloatFormat(destinationRow) && classesFit)));
        if (copyable)
            gl.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        else if (caps.gles.hasBlitFramebuffer && sourceInteger == destinationInteger)
        {
            // After a resolve the pixels are in the copy's framebuffer; without one they are still
            // in the framebuffer that was bound on entry.
            const PerContextName from = temporary ? fb.FramebufferForSurface(temporary) : savedDraw;
            gl.BlitFramebuffer(from, 1, fb.FramebufferForSurface(destination), PerContextName{},
                               GfxRect{x, y, width, height}, GfxRect{0, 0, width, height}, 0);
        }
        else if (destinationRow == kGLFormatRGBA8)
        {
            // This buffer belongs to the device and is reused by other transfers, so its contents
            // are used up before returning.
            dynamic_array<UInt8>& pixels = device.GetScratchBuffer();
            if (!pixels.resize_uninitialized(size_t(width) * height * 4))
                ErrorString("Texture grab could not allocate its read-back buffer");
            else
            {
                gl.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                gl.UploadTexture(record->name, record->target, 0, destinationRow, 0, width, height, 1,
                                 int(pixels.size()), pixels.data());
            }
        }
        else
            LogMessage(FormatString("Unsupported render texture format :%d", destinationRow).c_str(), 0, __FILE__,
                       __LINE__, kLogModeError, 0);
    }
    else
    {
        // A sampled colour texture: draw it into the destination.
        const PerContextName target = fb.FramebufferForSurface(destination);
        gl.BindFramebuffer(0, target);
        gl.BindFramebuffer(1, target);
        // The blit puts back the device's viewport; the target's own
        // viewport and scissor are what the next draw expects.
        const GfxRect viewport = fb.GetRequestedViewport();
        const GfxRect scissor = fb.GetRequestedScissor();
        // A program of 0 means the blit is not available, and the destination is then left as it
        // was.
        if (BlitProgramGLES& blit = fb.GetBlitProgram(); blit.GetProgram() != 0)
            blit.BlitRect(device, source->textureID, source->width, source->height, GfxRect{x, y, width, height},
                          GfxRect{0, 0, width, height});
        fb.SetViewport(viewport);
        fb.SetScissor(scissor);
        gl.BindFramebuffer(0, savedDraw);
    }
    gl.BindFramebuffer(1, savedRead);
    gl.BindFramebuffer(0, savedDraw);
    // The copy's framebuffer was the read binding, so it goes only after the saved bindings are
    // back. A null temporary is accepted.
    DestroyTemporarySurface(device, temporary);
}

namespace
{
// Bytes per pixel for the image formats that ConvertRow can write. ReadbackImageGLES takes 0 as
// unsupported, so a format added here needs a case there as well.
int PixelSize(int format)
{
    switch (format)
    {
    case 1:
        return 1;
    case 3:
        return 3;
    case 4:
    case 5:
        return 4;
    case 6:
    case 20:
        return 16;
    case 7:
        return 2;
    case 17:
        return 8;
    default:
        return 0;
    }
}

// Rebiases the exponent from 127 to 15 and keeps the top 10 mantissa bits, cutting off the rest
// without rounding. For -2.5 the exponent is 128 - 127 + 15 = 16 and the mantissa 0x200000 >> 13 =
// 0x100, which gives 0x8000 | 0x4000 | 0x100 = 0xC100.
UInt16 FloatToHalf(float value)
{
    UInt32 bits;
    std::memcpy(&bits, &value, 4);
    const UInt32 sign = (bits >> 16) & 0x8000u;
    const int exponent = int((bits >> 23) & 0xFF) - 127 + 15;
    UInt32 mantissa = bits & 0x7FFFFFu;
    // Magnitudes below 2^-14 become a signed zero; half denormals are not produced.
    if (exponent <= 0)
        return UInt16(sign);
    // From 65536 up the exponent reaches 31, and the result is a signed infinity.
    if (exponent >= 31)
        return UInt16(sign | 0x7C00u);
    return UInt16(sign | (UInt32(exponent) << 10) | (mantissa >> 13));
}

// Converts one row of RGBA8 or float RGBA pixels into the image's format.
void ConvertRow(const UInt8* from, bool floatSource, int count, int format, UInt8* to)
{
    if (!floatSource && format == 4)
    {
        std::memcpy(to, from, size_t(count) * 4);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        // Each pixel is held both as floats and as bytes, so the cases below can take whichever
        // form their format stores.
        float c[4];
        UInt8 b[4];
        if (floatSource)
        {
            std::memcpy(c, from + i * 16, 16);
            // Clamping comes first because a byte cannot hold values outside 0 to 1. Adding 0.5
            // rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
            for (int k = 0; k < 4; ++k)
                b[k] = UInt8(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        else
        {
            std::memcpy(b, from + i * 4, 4);
            for (int k = 0; k < 4; ++k)
                c[k] = b[k] / 255.0f;
        }
        switch (format)
        {
        case 1:
            to[i] = b[3];
            break;
        case 3:
            std::memcpy(to + i * 3, b, 3);
            break;
        case 4:
            std::memcpy(to + i * 4, b, 4);
            break;
        case 5:
        {
            // Alpha comes first in memory, then red, green and blue.
            const UInt8 argb[4] = {b[3], b[0], b[1], b[2]};
            std::memcpy(to + i * 4, argb, 4);
            break;
        }
        case 7:
        {
            // Packs 5 bits of red, 6 of green and 5 of blue. Bytes 255, 128, 0 give 31 << 11 | 32
            // << 5 | 0 = 0xFC00.
            const UInt16 v = UInt16(((b[0] >> 3) << 11) | ((b[1] >> 2) << 5) | (b[2] >> 3));
            // Copied bytewise because the image's pitch need not keep the row aligned for a 16-bit
            // store.
            std::memcpy(to + i * 2, &v, 2);
            break;
        }
        case 17:
            for (int k = 0; k < 4; ++k)
            {
                const UInt16 h = FloatToHalf(c[k]);
                std::memcpy(to + i * 8 + k * 2, &h, 2);
            }
            break;
        case 6: // four floats stored as a, r, g, b
        {
            const float argb[4] = {c[3], c[0], c[1], c[2]};
            std::memcpy(to + i * 16, argb, 16);
            break;
        }
        default: // 20
            std::memcpy(to + i * 16, c, 16);
            break;
        }
    }
}
} // namespace

// Reads a rectangle of the first bound colour surface into the image at destX, destY. Pixels go
// straight into the image when the layouts agree, otherwise through the scratch buffer and
// ConvertRow. False means that the arguments were refused or the buffer could not be had.
bool ReadbackImageGLES(GfxDeviceGLES& device, ImageReference& image, int x, int y, int width, int height, int destX,
                       int destY)
{
    GLWrapperGLES& gl = device.GetGL();
    const EnumTablesGLES& tables = gl.GetEnumTables();
    const GraphicsCaps& caps = GetGraphicsCaps();
    FramebufferStateGLES& fb = device.GetFramebufferState();
    const int format = image.format;
    // Everything is checked before any GL state changes, so a refusal needs no clean-up. The size
    // tests subtract instead of adding, so a large width cannot overflow past them: with destX 10
    // in an image 64 wide, at most 54 columns are accepted.
    const int pixelSize = PixelSize(format);
    // The rectangle must lie inside the image it is written to.
    if (pixelSize == 0 || !image.data || width <= 0 || height <= 0 || destX < 0 || destY < 0 ||
        width > image.width - destX || height > image.height - destY || image.rowBytes < image.width * pixelSize)
        return false;

    const PerContextName savedDraw = gl.GetFramebufferBinding(0);
    const PerContextName savedRead = gl.GetFramebufferBinding(1);
    gl.BindFramebuffer(1, savedDraw);
    RenderSurfaceGLES* source =
        fb.GetBoundSetup().colorCount > 0 ? AsSurfaceGLES(fb.GetBoundSetup().color[0]) : nullptr;
    RenderSurfaceGLES* temporary = ResolveToTemporaryGLES(device, source);

    const bool floatImage = format == 6 || format == 17 || format == 20;
    UInt32 readFormat = GL_RGBA;
    UInt32 readType =
        floatImage ? (caps.gles.level == kGLLevelES20 ? 0x8D61u : UInt32(GL_HALF_FLOAT)) : UInt32(GL_UNSIGNED_BYTE);
    // Asked only now because the preferred format and type depend on the framebuffer bound for
    // reading, which may be the resolved copy.
    if (caps.gles.hasImplementationColorReadFormat)
    {
        readFormat = UInt32(gl.GetInteger(GL_IMPLEMENTATION_COLOR_READ_FORMAT));
        readType = UInt32(gl.GetInteger(GL_IMPLEMENTATION_COLOR_READ_TYPE));
    }
    // Format 5 has no table row of its own and no case in the switch below, so it is never read
    // directly. ConvertRow puts its alpha first.
    const GLFormatDesc& own =
        tables.GetFormatDesc(format == 5 ? kGLFormatNone : tables.GetTextureFormatRow(format, false));
    // The half-float type has one value at ES 2.0 level and another elsewhere, and the driver's
    // answer may be either.
    const bool halfType = readType == GL_HALF_FLOAT || readType == 0x8D61u;
    bool suits = false;
    switch (format)
    {
    case 1:
        suits = readFormat == GL_ALPHA;
        break;
    case 3:
    case 7:
        suits = readFormat == GL_RGB;
        break;
    case 4:
        suits = readFormat == GL_RGBA;
        break;
    case 6:
        suits = readFormat != GL_ALPHA && readFormat != GL_RGB && readFormat != GL_RGBA;
        break;
    default:
        break;
    }
    const bool direct = (own.externalFormat != 0 && readFormat == own.externalFormat && readType == own.type &&
                         width == image.width && suits) ||
                        (format == 20 && halfType) ||
                        (format == 17 && readType == GL_FLOAT && caps.gles.isDesktopLevel);
    // Address of the first pixel written. In format 4 with 256 bytes a row, destX 2 and destY 3
    // give 3 * 256 + 2 * 4 = 776.
    UInt8* destination = image.data + size_t(destY) * image.rowBytes + size_t(destX) * pixelSize;
    // A float image is read as bytes when the driver prefers a non-float type; ConvertRow then
    // scales the bytes to 0 to 1.
    const bool floatRead = (readType == GL_FLOAT || halfType) && floatImage;
    // An RGBA32 image has the very layout of the 8-bit read-back, so whole
    // rows skip the temporary buffer and its identity conversion.
    const bool sameLayout = !floatRead && format == 4 && image.rowBytes == width * 4;
    // A failed allocation clears this instead of returning, so the bindings and the temporary
    // surface are still dealt with below.
    bool read = true;
    if (direct || sameLayout)
    {
        // Rows must be packed without padding. Five 3-byte pixels take 15 bytes, and an alignment
        // of 4 would start each following row one byte late.
        gl.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const GLenum glFormat = direct && own.externalFormat ? own.externalFormat : GLenum(GL_RGBA);
        const GLenum glType = !direct ? GLenum(GL_UNSIGNED_BYTE) : own.externalFormat ? own.type : GLenum(GL_FLOAT);
        // A rectangle narrower than the image is read a row at a time so
        // that each row lands at the image's pitch.
        if (image.rowBytes == width * pixelSize)
            gl.gl.glReadPixels(x, y, width, height, glFormat, glType, destination);
        else
            for (int row = 0; row < height; ++row)
                gl.gl.glReadPixels(x, y + row, width, 1, glFormat, glType, destination + size_t(row) * image.rowBytes);
    }
    else
    {
        // Four floats or four bytes per pixel, the two layouts that ConvertRow takes as its
        // source.
        const size_t stride = floatRead ? 16 : 4;
        dynamic_array<UInt8>& pixels = device.GetScratchBuffer();
        // The image is left as it was when the conversion buffer cannot be had.
        read = pixels.resize_uninitialized(size_t(width) * height * stride);
        if (!read)
            ErrorString("Read-back could not allocate its conversion buffer");
        else
        {
            gl.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
            gl.gl.glReadPixels(x, y, width, height, GL_RGBA, floatRead ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels.data());
            for (int row = 0; row < height; ++row)
                ConvertRow(pixels.data() + size_t(row) * width * stride, floatRead, width, format,
                           destination + size_t(row) * image.rowBytes);
        }
    }
    gl.BindFramebuffer(1, savedRead);
    gl.BindFramebuffer(0, savedDraw);
    DestroyTemporarySurface(device, temporary);
    return read;
}
