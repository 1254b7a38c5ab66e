/*
 * Copies rendered pixels out of Metal surfaces, either into CPU images or into another texture.
 * ReadbackIntoImage is the shared CPU path: it ends the encoder, commits the pending commands,
 * reads the region through ReadSurface and flips it into the engine's row order. The public
 * methods wrap it in the same sequence: mark the targets to be loaded rather than cleared, stop
 * encoding, copy, then mark the pass closed and invalidate state so that drawing can resume.
 * GrabIntoRenderTextureChecked stays on the GPU when both pixel formats match and converts on the
 * CPU otherwise.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "platform/metal/MetalCommands.h"

namespace gfx_device_metal_readback
{
// Pixels read from a surface, in the platform's top-down row order.
struct ReadPixels
{
    // Holds height rows of rowBytes each. The ImageReference objects built over this storage work
    // on it in place, so the ReadPixels must outlive them.
    std::vector<UInt8> bytes;
    int width = 0, height = 0, rowBytes = 0, format = 0;
};

// The TextureFormat whose bytes a texture of this pixel format holds, 0 when
// the CPU has no such format.
int TextureFormatOfPixelFormat(UInt32 pixelFormat)
{
    // Two pixel formats may share one CPU format. GrabIntoRenderTextureChecked tests the result
    // directly, so the 0 for unlisted formats sends it to the branch that copies nothing.
    switch (pixelFormat)
    {
    case 70:
    case 71:
        return kTexFormatRGBA32;
    case 80:
    case 81:
        return kTexFormatBGRA32;
    case 115:
        return kTexFormatRGBAHalf;
    case 125:
        return kTexFormatRGBAFloat;
    }
    return 0;
}
} // namespace gfx_device_metal_readback

void GfxDeviceMetal::SetResumeMarks()
{
    // The next pass loads what was there instead of clearing it.
    if (MetalRenderSurface* color = ActiveColor(0))
        color->loadAction = 0;
    // Both the surface records and the m_Targets copies are changed, so that the two descriptions
    // of the current targets agree on loading.
    if (MetalRenderSurface* depth = ActiveDepth())
        depth->loadAction = 0;
    m_Targets.colorLoadAction[0] = 0;
    m_Targets.depthLoadAction = 0;
}

namespace gfx_device_metal_readback
{
// The region (engine origin bottom left) of the surface's read texture; false
// when the surface has no texture or the region is empty or outside it.
bool ReadSurface(MetalRenderSurface* surface, int x, int y, int width, int height, bool invertProjection, int cubeFace,
                 ReadPixels& out)
{
    mtl::Texture* texture = surface != nullptr ? MetalSurfaceReadTexture(*surface) : nullptr;
    // The sums are widened to 64 bits so that a large x plus width cannot wrap and pass the test.
    // The sign tests come earlier in the condition because a negative x would turn into a huge
    // unsigned value.
    if (texture == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 || UInt64(x) + width > texture->width() ||
        UInt64(y) + height > texture->height())
        return false;
    // The platform's rows run from the top.
    const int row = invertProjection ? y : int(texture->height()) - (y + height);
    out.format = PixelFormatToReadbackFormat(int(texture->pixelFormat()));
    out.width = width;
    out.height = height;
    out.rowBytes = GetRowBytesFromWidthAndFormat(width, out.format);
    out.bytes.assign(size_t(out.rowBytes) * size_t(height), 0);
    mtl::Region region;
    // With a 100-row texture, y = 10 and height = 20, row is 100 - 30 = 70, so rows 70 to 89 are
    // read. With an inverted projection row is simply y, here 10.
    region.origin = {UInt32(x), UInt32(row), 0};
    region.size = {UInt32(width), UInt32(height), 1};
    // A cubeFace of -1 means that no face was chosen. Otherwise the face becomes the slice to
    // read, clamped so that a value outside 0 to 5 still names an existing slice.
    if (surface->dim == 4 && cubeFace != -1)
        texture->getBytes(out.bytes.data(), size_t(out.rowBytes), size_t(out.rowBytes) * size_t(height), region, 0,
                          UInt32(std::clamp(cubeFace, 0, 5)));
    else
        texture->getBytes(out.bytes.data(), size_t(out.rowBytes), region, 0);
    return true;
}
} // namespace gfx_device_metal_readback

namespace gfx_device_metal_readback
{
bool ReadbackIntoImage(GfxDeviceMetal& device, ImageReference& destination, MetalRenderSurface* surface, int x, int y,
                       int width, int height, bool invert, int cubeFace)
{
    // Metal requires an encoder to be ended before its command buffer is committed, and getBytes
    // does not wait for the GPU, so both steps come before the read. They also run when the read
    // is then refused, which is why callers ensure a new command buffer whatever the result.
    MetalCommandContext& context = device.GetContext();
    if (context.GetRenderEncoder() != nullptr)
        context.EndRenderEncoding();
    if (context.GetCommandBuffer() != nullptr)
        context.Commit(true);
    ReadPixels pixels;
    if (destination.data == nullptr || !ReadSurface(surface, x, y, width, height, invert, cubeFace, pixels))
        return false;
    ImageReference image(pixels.format, pixels.width, pixels.height, pixels.rowBytes, pixels.bytes.data());
    if (image.data == nullptr)
        return false;
    // ReadSurface delivers the top row first while engine images start at the bottom, so the rows
    // are reversed before the copy.
    image.FlipImageY();
    destination.BlitImage(image, ImageReference::kBlitCopy);
    return true;
}
} // namespace gfx_device_metal_readback

// Fills rgba32 with tightly packed rows, so the caller must supply width * height * 4 bytes: 640 x
// 480 needs 1,228,800. On false the buffer holds no captured pixels. The source is the back
// buffer's colour record, whichever target was active before.
bool GfxDeviceMetal::CaptureScreenshot(int x, int y, int width, int height, UInt8* rgba32)
{
    // The back buffer becomes the current target.
    EndRenderPass();
    SetResumeMarks();
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    ImageReference destination(kTexFormatRGBA32, width, height, width * 4, rgba32);
    const bool copied = gfx_device_metal_readback::ReadbackIntoImage(*this, destination, m_BackBufferColorRecord, x, y,
                                                                     width, height, m_InvertProjectionMatrix, -1);
    // The read-back committed the old command buffer. Drawing needs a new one, and a new encoder
    // carries none of the state set on the previous one.
    EnsureCommandBuffer();
    m_RenderPassOpen = false;
    InvalidateState();
    return copied;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    SetResumeMarks();
    bool copied = false;
    if (destX >= 0 && destY >= 0 && image.data != nullptr && destX + width <= image.width &&
        destY + height <= image.height)
    {
        // The clipped part refers to the destination rectangle inside image, so the blit leaves
        // pixels outside it alone. The bounds test above has to come first.
        ImageReference part = image.ClipImage(destX, destY, width, height);
        copied = gfx_device_metal_readback::ReadbackIntoImage(*this, part, ActiveColor(0), x, y, width, height,
                                                              m_InvertProjectionMatrix, m_Targets.cubemapFace);
    }
    else
    {
        // Nothing to copy into: the pass still ends as a read-back would.
        GetContext().EndRenderEncoding();
    }
    EnsureCommandBuffer();
    m_RenderPassOpen = false;
    InvalidateState();
    return copied;
}

// The second handle is ignored and the result is dropped; a caller that must know whether pixels
// were copied uses the checked form.
void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                           int height)
{
    GrabIntoRenderTextureChecked(color, x, y, width, height);
}

bool GfxDeviceMetal::GrabIntoRenderTextureChecked(RenderSurfaceHandle color, int x, int y, int width, int height)
{
    using namespace gfx_device_metal_readback;
    // A pending clear of the current targets is carried out first.
    EnsureRenderPass();
    if (GetContext().GetRenderEncoder() == nullptr)
        return false;
    MetalRenderSurface* sourceSurface = ActiveColor(0);
    MetalRenderSurface* target = static_cast<MetalRenderSurface*>(color.object);
    mtl::Texture* source = sourceSurface != nullptr ? MetalSurfaceReadTexture(*sourceSurface) : nullptr;
    mtl::Texture* destination = target != nullptr ? target->texture : nullptr;
    // The copy lands at the destination's origin, so there only the size has to fit, while the
    // source needs offset plus size inside it. Returning here, before SetResumeMarks, leaves the
    // open pass as it was.
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        UInt64(x) + width > source->width() || UInt64(y) + height > source->height() ||
        UInt32(width) > destination->width() || UInt32(height) > destination->height())
        return false;
    SetResumeMarks();
    bool copied = false;
    if (source->pixelFormat() == destination->pixelFormat())
    {
        GetContext().EndRenderEncoding();
        // The blit goes into the same command buffer as the earlier draws, so it runs after them
        // without a commit or a CPU wait.
        mtl::BlitCommandEncoder* blit = GetContext().GetCommandBuffer()->blitCommandEncoder();
        // The bottom-left y becomes a top-down row: source height 1080, y = 100 and height = 200
        // give row 780. ReadSurface picks the same row in the branch below, where invertProjection
        // is false.
        blit->copyFromTexture(source, 0, 0, {UInt32(x), UInt32(int(source->height()) - y - height), 0},
                              {UInt32(width), UInt32(height), 1}, destination, 0, 0, {0, 0, 0});
        blit->endEncoding();
        blit->release();
        copied = true;
    }
    else if (const int format = TextureFormatOfPixelFormat(destination->pixelFormat()))
    {
        // Converted on the CPU into the destination's own format.
        GetContext().EndRenderEncoding();
        GetContext().Commit(true);
        ReadPixels pixels;
        if (ReadSurface(sourceSurface, x, y, width, height, false, -1, pixels))
        {
            const int rowBytes = GetRowBytesFromWidthAndFormat(width, format);
            std::vector<UInt8> converted(size_t(rowBytes) * size_t(height), 0);
            ImageReference from(pixels.format, width, height, pixels.rowBytes, pixels.bytes.data());
            ImageReference to(format, width, height, rowBytes, converted.data());
            if (from.data != nullptr && to.data != nullptr)
            {
                // No vertical flip here, unlike ReadbackIntoImage: both textures keep their rows
                // top-down.
                to.BlitImage(from, ImageReference::kBlitCopy);
                mtl::Region region;
                region.origin = {0, 0, 0};
                region.size = {UInt32(width), UInt32(height), 1};
                destination->replaceRegion(region, 0, 0, converted.data(), size_t(rowBytes),
                                           size_t(rowBytes) * size_t(height));
                copied = true;
            }
        }
        // Needed even if the read or conversion failed, because Commit has already used up the
        // command buffer. The other two branches do not commit.
        EnsureCommandBuffer();
    }
    else
    {
        // A destination format the CPU cannot write: nothing is copied.
        GetContext().EndRenderEncoding();
    }
    // The callers count the grab in the frame statistics, as on every device.
    m_RenderPassOpen = false;
    InvalidateState();
    return copied;
}
