#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mtl
{
class Device;
class Texture;
} // namespace mtl

// A video texture cache in the shape the shell asks of the platform: BGRA
// pixel buffers in main memory (create, lock, base address, bytes per row)
// turned into GL textures of a context's share group, or, for a cache made
// on a Metal device, into BGRA8 Metal textures. The stand-in's textures hold
// a copy of the buffer's pixels, taken when the texture is made and at every
// flush of its cache; what is rendered into such a texture stays in the
// texture. Main thread, with the cache's context current for the calls that
// make or flush GL textures.
namespace cv
{
typedef std::int32_t Return; // 0 on success
enum : Return
{
    kReturnSuccess = 0,
    kReturnInvalidArgument = -6661,
    kReturnAllocationFailed = -6662,
    kReturnInvalidPixelFormat = -6680,
    kReturnInvalidSize = -6681,
    kReturnNotLocked = -6689
};
// The four-character code of "BGRA".
constexpr std::uint32_t kPixelFormat32BGRA = 0x42475241;

class PixelBuffer
{
public:
    std::uint32_t Width() const { return m_Width; }
    std::uint32_t Height() const { return m_Height; }
    std::uint32_t PixelFormat() const { return kPixelFormat32BGRA; }
    std::size_t BytesPerRow() const { return m_BytesPerRow; }
    // The pixels, top row first; null unless locked.
    std::uint8_t* BaseAddress() { return m_LockCount > 0 ? m_Pixels.data() : nullptr; }
    Return Lock();
    Return Unlock();

private:
    friend Return PixelBufferCreate(std::uint32_t, std::uint32_t, std::uint32_t, std::shared_ptr<PixelBuffer>&);
    friend class TextureCache;
    std::uint32_t m_Width = 0, m_Height = 0;
    std::size_t m_BytesPerRow = 0;
    int m_LockCount = 0;
    std::vector<std::uint8_t> m_Pixels;
};

// Only kPixelFormat32BGRA; sizes from 1 to 16384. Rows are 64-byte aligned.
Return PixelBufferCreate(std::uint32_t width, std::uint32_t height, std::uint32_t pixelFormat,
                         std::shared_ptr<PixelBuffer>& out);

class CacheTexture
{
public:
    ~CacheTexture();
    // 0 for a texture of a Metal cache.
    std::uint32_t Name() const { return m_Name; }
    // The texture of a Metal cache (owned by this object), else null.
    mtl::Texture* MetalTexture() const { return m_MetalTexture; }
    std::uint32_t Target() const { return m_Target; }
    // The buffer's top row is the texture's row 0, so samplers see it upside down.
    bool IsFlipped() const { return true; }
    const std::shared_ptr<PixelBuffer>& Buffer() const { return m_Buffer; }

private:
    friend class TextureCache;
    std::uint32_t m_Name = 0;
    std::uint32_t m_Target = 0;
    mtl::Texture* m_MetalTexture = nullptr;
    std::shared_ptr<PixelBuffer> m_Buffer;
};

class TextureCache
{
public:
    // The context whose share group gets the textures must be current.
    static Return Create(std::shared_ptr<TextureCache>& out);
    // A cache of Metal textures made on 'device' (retained by the cache).
    static Return CreateMetal(mtl::Device* device, std::shared_ptr<TextureCache>& out);
    ~TextureCache();
    // A 2D texture (target 0x0DE1, internal format 0x1908, format 0x80E1,
    // type 0x1401, plane 0) holding the buffer's pixels; other arguments are
    // refused.
    Return CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& buffer, std::uint32_t target,
                                  std::uint32_t internalFormat, std::uint32_t width, std::uint32_t height,
                                  std::uint32_t format, std::uint32_t type, std::size_t plane,
                                  std::shared_ptr<CacheTexture>& out);
    // For a Metal cache: a 2D texture of pixel format 80 (BGRA8), plane 0,
    // holding the buffer's pixels; other arguments are refused, and each
    // kind of cache refuses the other kind's call.
    Return CreateMetalTextureFromImage(const std::shared_ptr<PixelBuffer>& buffer, std::uint32_t pixelFormat,
                                       std::uint32_t width, std::uint32_t height, std::size_t plane,
                                       std::shared_ptr<CacheTexture>& out);
    bool IsMetal() const { return m_Device != nullptr; }
    // Copies every live texture's buffer into it again.
    void Flush(std::uint32_t flags = 0);
    std::size_t LiveTextureCount();

private:
    static void Upload(CacheTexture& texture);
    void Keep(const std::shared_ptr<CacheTexture>& texture);
    mtl::Device* m_Device = nullptr;
    std::vector<std::weak_ptr<CacheTexture>> m_Textures;
};
} // namespace cv
