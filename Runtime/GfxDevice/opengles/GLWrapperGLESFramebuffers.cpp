/*
 * Creates, checks and copies between GL render targets for the wrapper. Methods that need another
 * framebuffer bound copy the cached draw and read bindings, switch through BindFramebuffer, and
 * put the copies back before they return, so callers see no change of binding. DrawBuffers and
 * QueryFramebufferBits instead act on whatever is bound when they are called. Capability flags
 * from GetGraphicsCaps decide which GL entry points and queries are used.
 */
#include <cstdio>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/CoreString.h"

// The sample count is a request: with samples = 4 on a device without multisample support, the
// storage is silently single-sampled. 'row' selects the format description whose internal format
// sizes the storage.
UInt32 GLWrapperGLES::CreateRenderbuffer(int samples, int row, int width, int height)
{
    GLuint name = 0;
    gl.glGenRenderbuffers(1, &name);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
    const UInt32 internalFormat = m_EnumTables.GetFormatDesc(row).internalFormat;
    if (samples > 1 && GetGraphicsCaps().supportsMultisample)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}

// Zero and already deleted names are ignored, and the caller's variable is overwritten with
// kGLInvalidName, so a second call with the same variable does nothing.
void GLWrapperGLES::DeleteRenderbuffer(UInt32& name)
{
    if (name == 0 || name == kGLInvalidName)
        return;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const GLuint n = name;
    gl.glDeleteRenderbuffers(1, &n);
    name = kGLInvalidName;
}

namespace
{
// The returned strings are literals, so nobody frees them. The default case also covers 0, which
// glCheckFramebufferStatus returns when the check itself raises an error.
const char* FramebufferStatusName(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "INCOMPLETE_MISSING_ATTACHMENT";
    case 0x8CD9: // GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS
        return "INCOMPLETE_DIMENSIONS";
    case 0x8CDA: // GL_FRAMEBUFFER_INCOMPLETE_FORMATS
        return "INCOMPLETE_FORMATS";
    case 0x8CDB: // GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER
        return "INCOMPLETE_DRAW_BUFFER";
    case 0x8CDC: // GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER
        return "INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "INCOMPLETE_MULTISAMPLE";
    case 0x9633: // GL_FRAMEBUFFER_INCOMPLETE_VIEW_TARGETS_OVR
        return "INCOMPLETE_VIEW_TARGETS_OVR";
    default:
        return "unknown error";
    }
}
} // namespace

bool GLWrapperGLES::CheckFramebufferStatus(const PerContextName& handle, bool log)
{
    // A copy, not a reference: the member follows the bindings, and the old value is needed for
    // the restore at the end.
    const PerContextName saved = m_DrawFramebuffer;
    BindFramebuffer(0, handle);
    const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const bool complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!complete && log)
    {
        char line[160];
        std::snprintf(line, sizeof(line), "Framebuffer fail: %s\nDetailed description:\n",
                      FramebufferStatusName(status));
        core::string text = line;
        auto describe = [&](GLenum attachment, const char* prefix, int index)
        {
            // Both start at defaults because a GL query that raises an error writes nothing;
            // object 0 then counts as nothing attached and the point is left out of the message.
            GLint object = 0, type = GL_NONE;
            gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                                     &object);
            if (object == 0)
                return;
            gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                                     &type);
            const char* typeText = type == GL_RENDERBUFFER ? "GL_RENDERBUFFER"
                                   : type == GL_TEXTURE    ? "GL_TEXTURE"
                                                           : "GL_NONE";
            if (index >= 0)
                std::snprintf(line, sizeof(line), "%s%d Type:%s Value:%d\n", prefix, index, typeText, object);
            else
                std::snprintf(line, sizeof(line), "%s Type:%s Value:%d\n", prefix, typeText, object);
            // Appending copies the characters, so the one line buffer can be reused for the next
            // attachment.
            text += line;
        };
        const int colorCount = GetGraphicsCaps().supportedRenderTargetCount;
        // The bound of 32 keeps the enum in the colour range: GL_COLOR_ATTACHMENT0 is 0x8CE0, and
        // adding 32 gives 0x8D00, which is GL_DEPTH_ATTACHMENT.
        for (int i = 0; i < colorCount && i < 32; ++i)
            describe(GL_COLOR_ATTACHMENT0 + i, "GL_COLOR_ATTACHMENT", i);
        describe(GL_DEPTH_ATTACHMENT, "GL_DEPTH_ATTACHMENT", -1);
        describe(GL_STENCIL_ATTACHMENT, "GL_STENCIL_ATTACHMENT", -1);
        LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0);
    }
    BindFramebuffer(0, saved);
    return complete;
}

void GLWrapperGLES::DrawBuffers(int count, const UInt32* buffers)
{
    if (count <= 0 || buffers == nullptr)
        return;
    // OpenGL ES has no glDrawBuffer, so the list form is used there even for one buffer, as it is
    // wherever the single-buffer entry point was not loaded.
    if (count > 1 || GetGraphicsCaps().gles.isES || gl.glDrawBuffer == nullptr)
        gl.glDrawBuffers(count, buffers);
    else
        gl.glDrawBuffer(buffers[0]);
}

void GLWrapperGLES::QueryFramebufferBits(int bits[10])
{
    static const GLenum kColorDepthStencil[6] = {GL_RED_BITS,   GL_GREEN_BITS, GL_BLUE_BITS,
                                                 GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    // Cleared first because a rejected glGetIntegerv leaves its output untouched; without this the
    // caller would read stale values.
    for (int i = 0; i < 10; ++i)
        bits[i] = 0;
    for (int i = 0; i < 6; ++i)
        gl.glGetIntegerv(kColorDepthStencil[i], &bits[i]);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.supportsMultisample)
    {
        gl.glGetIntegerv(GL_SAMPLES, &bits[6]);
        gl.glGetIntegerv(GL_SAMPLE_BUFFERS, &bits[7]);
    }
    if (caps.gles.hasNvCoverageSample)
    {
        gl.glGetIntegerv(0x8ED4 /* GL_COVERAGE_SAMPLES_NV */, &bits[8]);
        gl.glGetIntegerv(0x8ED3 /* GL_COVERAGE_BUFFERS_NV */, &bits[9]);
    }
}

namespace
{
// Colour attachment n sits at index n + 3, so index 5 is attachment 2. Entry 1 is only a
// placeholder: BlitFramebuffer skips glReadBuffer for that index.
const GLenum kReadDrawBuffers[11] = {GL_NONE,
                                     GL_NONE, // unsupported
                                     GL_BACK,
                                     GL_COLOR_ATTACHMENT0,
                                     GL_COLOR_ATTACHMENT1,
                                     GL_COLOR_ATTACHMENT2,
                                     GL_COLOR_ATTACHMENT3,
                                     GL_COLOR_ATTACHMENT4,
                                     GL_COLOR_ATTACHMENT5,
                                     GL_COLOR_ATTACHMENT6,
                                     GL_COLOR_ATTACHMENT7};
const GLbitfield kBlitMasks[4] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                                  GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
} // namespace

void GLWrapperGLES::BlitFramebuffer(const PerContextName& source, int readBuffer, const PerContextName& destination,
                                    const PerContextName& temporary, const GfxRect& src, const GfxRect& dst, int kind)
{
    // 'kind' indexes kBlitMasks, which has four entries, so this check must come before the
    // lookup.
    if (kind < 0 || kind > 3)
    {
        ErrorString("BlitFramebuffer: unknown blit kind");
        return;
    }
    // An index outside the table leaves the read buffer as it is.
    if (readBuffer < 0 || readBuffer > 10)
        readBuffer = 1;
    const PerContextName savedDraw = m_DrawFramebuffer;
    const PerContextName savedRead = m_ReadFramebuffer;
    // Read before any binding changes, so that it belongs to the saved read
    // framebuffer even where one bind point serves both.
    GLint savedReadBuffer = GL_BACK;
    if (readBuffer != 1)
        gl.glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    // GL_SAMPLES describes the draw framebuffer, so the source is bound there briefly just to be
    // asked for its sample count.
    BindFramebuffer(0, source);
    GLint samples = 0;
    gl.glGetIntegerv(GL_SAMPLES, &samples);
    const bool sameSize = src.width == dst.width && src.height == dst.height;
    // Going from 1920x1080 to 960x540, a 4-sample source picks the scaled resolve filter and a
    // single-sample one picks GL_LINEAR. The scaled filter needs its extension, and the branch
    // below uses it only when hasBlitScaled is set.
    const GLenum filter = sameSize      ? GL_NEAREST
                          : samples > 1 ? GLenum(0x90BA) /* GL_SCALED_RESOLVE_FASTEST_EXT */
                                        : GLenum(GL_LINEAR);
    const GLbitfield mask = kBlitMasks[kind];

    BindFramebuffer(1, source);
    // The read buffer belongs to the bound read framebuffer, so the source has to be bound first.
    // The default framebuffer has no colour attachments, hence GL_BACK whatever the index.
    if (readBuffer != 1)
        gl.glReadBuffer(source.name == 0 ? GLenum(GL_BACK) : kReadDrawBuffers[readBuffer]);

    if (sameSize || samples <= 1 || GetGraphicsCaps().gles.hasBlitScaled)
    {
        BindFramebuffer(0, destination);
        gl.glBlitFramebuffer(src.x, src.y, src.x + src.width, src.y + src.height, dst.x, dst.y, dst.x + dst.width,
                             dst.y + dst.height, mask, filter);
    }
    else
    {
        // Resolve into the temporary target first, then scale from it.
        BindFramebuffer(0, temporary);
        // A multisample resolve cannot scale, so the source rectangle is used on both sides. A
        // 100x50 rectangle at (10, 20) fills x 10 to 110 and y 20 to 70 of the temporary target,
        // which must reach that far.
        gl.glBlitFramebuffer(src.x, src.y, src.x + src.width, src.y + src.height, src.x, src.y, src.x + src.width,
                             src.y + src.height, mask, GL_NEAREST);
        BindFramebuffer(1, temporary);
        BindFramebuffer(0, destination);
        gl.glBlitFramebuffer(src.x, src.y, src.x + src.width, src.y + src.height, dst.x, dst.y, dst.x + dst.width,
                             dst.y + dst.height, mask, GL_LINEAR);
    }

    // The read framebuffer comes back before glReadBuffer so the saved value lands on the
    // framebuffer it was read from. The draw binding goes last, since rebinding it earlier could
    // redirect that call where one bind point serves both.
    BindFramebuffer(1, savedRead);
    if (readBuffer != 1)
        gl.glReadBuffer(GLenum(savedReadBuffer));
    BindFramebuffer(0, savedDraw);
}

// Copies without scaling. One rectangle serves as source and destination, so BlitFramebuffer takes
// its single-step path and never binds the empty temporary handle. Without framebuffer blit
// support nothing is copied and no error is logged; BlitFramebuffer makes no such check itself.
void GLWrapperGLES::Blit(const PerContextName& source, int readBuffer, const PerContextName& destination, int width,
                         int height, int kind)
{
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    GfxRect rect;
    rect.width = width;
    rect.height = height;
    BlitFramebuffer(source, readBuffer, destination, PerContextName{}, rect, rect, kind);
}
