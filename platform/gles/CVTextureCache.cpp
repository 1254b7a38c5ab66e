/*
 * Makes pixel buffers in main memory and copies them into GL or Metal textures. A cache's kind is
 * fixed at creation by whether m_Device is set, and Upload picks its path by whether the texture
 * has a Metal texture. Each texture shares ownership of its buffer, while the cache holds only
 * weak references, so Flush refreshes just the textures that a caller still keeps. Pixels go one
 * way, from buffer to texture.
 */
#include "platform/gles/CVTextureCache.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/metal/MetalDescriptors.h"
#include "platform/metal/MetalDevice.h"
#include "platform/metal/MetalResources.h"

namespace cv
{
// Locks nest: BaseAddress goes back to null only after as many Unlocks as Locks. The count gates
// only that pointer; Upload reads the pixels whatever it is.
Return PixelBuffer::Lock()
{
    ++m_LockCount;
    return kReturnSuccess;
}

Return PixelBuffer::Unlock()
{
    if (m_LockCount == 0)
        return kReturnNotLocked;
    --m_LockCount;
    return kReturnSuccess;
}

Return PixelBufferCreate(std::uint32_t width, std::uint32_t height, std::uint32_t pixelFormat,
                         std::shared_ptr<PixelBuffer>& out)
{
    out.reset();
    if (pixelFormat != kPixelFormat32BGRA)
        return kReturnInvalidPixelFormat;
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return kReturnInvalidSize;
    std::shared_ptr<PixelBuffer> buffer(new PixelBuffer());
    buffer->m_Width = width;
    buffer->m_Height = height;
    // Rounds the row up to a multiple of 64 bytes: 17 pixels take 68, (68 + 63) / 64 = 2, so the
    // row is 128 bytes with 60 of padding. Step rows by BytesPerRow, not by width x 4.
    buffer->m_BytesPerRow = (std::size_t(width) * 4 + 63) / 64 * 64;
    buffer->m_Pixels.assign(buffer->m_BytesPerRow * height, 0);
    out = std::move(buffer);
    return kReturnSuccess;
}

// A GL name is deleted in the context current at that moment, so the last reference must go while
// a context of the share group is current.
CacheTexture::~CacheTexture()
{
    if (m_Name != 0)
        glDeleteTextures(1, &m_Name);
    mtl::Release(m_MetalTexture);
}

Return TextureCache::Create(std::shared_ptr<TextureCache>& out)
{
    out = std::make_shared<TextureCache>();
    return kReturnSuccess;
}

Return TextureCache::CreateMetal(mtl::Device* device, std::shared_ptr<TextureCache>& out)
{
    out.reset();
    if (device == nullptr)
        return kReturnInvalidArgument;
    out = std::make_shared<TextureCache>();
    out->m_Device = mtl::Retain(device);
    return kReturnSuccess;
}

TextureCache::~TextureCache()
{
    mtl::Release(m_Device);
}

void TextureCache::Upload(CacheTexture& texture)
{
    const PixelBuffer& buffer = *texture.m_Buffer;
    if (texture.m_MetalTexture != nullptr)
    {
        // BGRA rows as they are, the top row first.
        texture.m_MetalTexture->replaceRegion(mtl::MakeRegion2D(0, 0, buffer.m_Width, buffer.m_Height), 0,
                                              buffer.m_Pixels.data(), buffer.m_BytesPerRow);
        return;
    }
    // BGRA rows into RGBA texels.
    std::vector<std::uint8_t> rgba(std::size_t(buffer.m_Width) * buffer.m_Height * 4);
    // Swaps bytes 0 and 2 and drops the row padding: at width 17 each source row steps 128 bytes
    // and each target row 68.
    for (std::uint32_t y = 0; y < buffer.m_Height; ++y)
    {
        const std::uint8_t* from = buffer.m_Pixels.data() + y * buffer.m_BytesPerRow;
        std::uint8_t* to = rgba.data() + std::size_t(y) * buffer.m_Width * 4;
        for (std::uint32_t x = 0; x < buffer.m_Width; ++x, from += 4, to += 4)
        {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    // The caller's binding and unpack alignment are saved and put back. An alignment of 4 fits, as
    // rows of 4-byte texels leave no gap.
    GLint old = 0, unpack = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &old);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, texture.m_Name);
    // Defines level 0 anew at each upload, replacing anything rendered into it. No filter is set,
    // so with GL's default mipmapped minification the texture is incomplete until the caller picks
    // a filter without mipmaps.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(buffer.m_Width), GLsizei(buffer.m_Height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(old));
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
}

Return TextureCache::CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& buffer, std::uint32_t target,
                                            std::uint32_t internalFormat, std::uint32_t width, std::uint32_t height,
                                            std::uint32_t format, std::uint32_t type, std::size_t plane,
                                            std::shared_ptr<CacheTexture>& out)
{
    out.reset();
    // 0x80E1 is the BGRA format of the EXT extension, for which gl3.h has no name. It describes
    // the buffer; the GL texture itself is filled as RGBA.
    if (IsMetal() || buffer == nullptr || target != GL_TEXTURE_2D || internalFormat != GL_RGBA || format != 0x80E1 ||
        type != GL_UNSIGNED_BYTE || plane != 0)
        return kReturnInvalidArgument;
    if (width != buffer->Width() || height != buffer->Height())
        return kReturnInvalidSize;
    std::shared_ptr<CacheTexture> texture(new CacheTexture());
    texture->m_Target = target;
    texture->m_Buffer = buffer;
    glGenTextures(1, &texture->m_Name);
    if (texture->m_Name == 0)
        return kReturnAllocationFailed;
    Upload(*texture);
    Keep(texture);
    out = std::move(texture);
    return kReturnSuccess;
}

Return TextureCache::CreateMetalTextureFromImage(const std::shared_ptr<PixelBuffer>& buffer, std::uint32_t pixelFormat,
                                                 std::uint32_t width, std::uint32_t height, std::size_t plane,
                                                 std::shared_ptr<CacheTexture>& out)
{
    out.reset();
    if (!IsMetal() || buffer == nullptr || pixelFormat != mtl::PixelFormatBGRA8Unorm || plane != 0)
        return kReturnInvalidArgument;
    if (width != buffer->Width() || height != buffer->Height())
        return kReturnInvalidSize;
    mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
        mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(pixelFormat, width, height, false));
    d->usage = 7; // shader read and write, render target
    std::shared_ptr<CacheTexture> texture(new CacheTexture());
    texture->m_Buffer = buffer;
    texture->m_MetalTexture = m_Device->newTextureWithDescriptor(d.get());
    // Must come before Upload, which would take a null Metal texture for a GL one and make GL
    // calls.
    if (texture->m_MetalTexture == nullptr)
        return kReturnAllocationFailed;
    Upload(*texture);
    Keep(texture);
    out = std::move(texture);
    return kReturnSuccess;
}

void TextureCache::Keep(const std::shared_ptr<CacheTexture>& texture)
{
    // Sweeping out dead entries at each insertion keeps the list from growing with every texture
    // ever made; Flush and LiveTextureCount only skip them.
    m_Textures.erase(std::remove_if(m_Textures.begin(), m_Textures.end(),
                                    [](const std::weak_ptr<CacheTexture>& t) { return t.expired(); }),
                     m_Textures.end());
    m_Textures.push_back(texture);
}

void TextureCache::Flush(std::uint32_t)
{
    // The locked pointer keeps the texture alive until its upload is done, even if it was the last
    // reference elsewhere.
    for (const std::weak_ptr<CacheTexture>& weak : m_Textures)
        if (std::shared_ptr<CacheTexture> texture = weak.lock())
            Upload(*texture);
}

std::size_t TextureCache::LiveTextureCount()
{
    return std::size_t(std::count_if(m_Textures.begin(), m_Textures.end(),
                                     [](const std::weak_ptr<CacheTexture>& t) { return !t.expired(); }));
}
} // namespace cv
