#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/metal/MetalObject.h"
#include "platform/metal/MetalTypes.h"

namespace mtl
{
// GPU memory that is CPU memory: contents() is the bytes the GPU reads.
class Buffer : public Object
{
public:
    Buffer(std::size_t length, const void* bytes);
    std::size_t length() const { return m_Bytes.size(); }
    void* contents() { return m_Bytes.data(); }
    const void* contents() const { return m_Bytes.data(); }

private:
    std::vector<std::uint8_t> m_Bytes;
};

class TextureDescriptor;

// A texture: levels of slices (cube faces count as slices; a 3D level
// holds its depth planes), each sample of a multisampled texture stored
// after the other. A view shares its parent's storage from a base level and
// slice on, read in its own pixel format.
class Texture : public Object
{
public:
    explicit Texture(const TextureDescriptor& descriptor);

    std::uint32_t textureType() const { return m_Type; }
    std::uint32_t pixelFormat() const { return m_Format; }
    std::uint32_t width() const { return m_Width; }
    std::uint32_t height() const { return m_Height; }
    std::uint32_t depth() const { return m_Depth; }
    std::uint32_t mipmapLevelCount() const { return m_Levels; }
    std::uint32_t arrayLength() const { return m_ArrayLength; }
    std::uint32_t sampleCount() const { return m_Samples; }
    // Slices of one level: array length, times 6 for cubes.
    std::uint32_t sliceCount() const;

    void replaceRegion(const Region& region, std::uint32_t level, std::uint32_t slice, const void* bytes,
                       std::size_t bytesPerRow, std::size_t bytesPerImage);
    void replaceRegion(const Region& region, std::uint32_t level, const void* bytes, std::size_t bytesPerRow)
    {
        replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
    }
    void getBytes(void* bytes, std::size_t bytesPerRow, std::size_t bytesPerImage, const Region& region,
                  std::uint32_t level, std::uint32_t slice) const;
    void getBytes(void* bytes, std::size_t bytesPerRow, const Region& region, std::uint32_t level) const
    {
        getBytes(bytes, bytesPerRow, 0, region, level, 0);
    }

    // Null when the format's storage differs in size (the platform refuses).
    Texture* newTextureViewWithPixelFormat(std::uint32_t format);
    Texture* newTextureViewWithPixelFormat(std::uint32_t format, std::uint32_t type, std::uint32_t firstLevel,
                                           std::uint32_t levelCount, std::uint32_t firstSlice,
                                           std::uint32_t sliceCount);

    // The stand-in's inside, for the software execution and tests: the
    // bytes of one level and slice (all samples, rows packed), null past the
    // texture.
    std::uint8_t* LevelBytes(std::uint32_t level, std::uint32_t slice);
    const std::uint8_t* LevelBytes(std::uint32_t level, std::uint32_t slice) const;
    std::uint32_t LevelWidth(std::uint32_t level) const;
    std::uint32_t LevelHeight(std::uint32_t level) const;
    std::uint32_t LevelDepth(std::uint32_t level) const;
    // Bytes of one row of blocks, one sample, at a level.
    std::size_t RowBytes(std::uint32_t level) const;
    // Bytes of one depth plane (all block rows, all samples) at a level.
    std::size_t PlaneBytes(std::uint32_t level) const;

protected:
    ~Texture() override;

private:
    struct Storage
    {
        std::vector<std::uint8_t> bytes;
        // Offset of each (level, slice), level-major.
        std::vector<std::size_t> offsets;
        std::uint32_t slices = 1;
    };
    Texture(Texture& parent, std::uint32_t format, std::uint32_t type, std::uint32_t firstLevel,
            std::uint32_t levelCount, std::uint32_t firstSlice, std::uint32_t sliceCount);

    std::uint32_t m_Type, m_Format, m_Width, m_Height, m_Depth, m_Levels, m_ArrayLength, m_Samples, m_Usage;
    std::shared_ptr<Storage> m_Storage;
    std::uint32_t m_FirstLevel = 0, m_FirstSlice = 0;
    Texture* m_Parent = nullptr;
};

// A layer's drawable: its texture is shown once a command buffer that
// scheduled its presentation has run.
class Drawable : public Object
{
public:
    explicit Drawable(Texture* texture);
    Texture* texture() const { return m_Texture; }
    bool presented() const { return m_Presented.load(); }

protected:
    ~Drawable() override;

private:
    friend class CommandBuffer;
    Texture* m_Texture;
    std::atomic<bool> m_Presented{false};
};

class SamplerDescriptor;

class SamplerState : public Object
{
public:
    explicit SamplerState(const SamplerDescriptor& descriptor);
    std::uint32_t minFilter() const { return m_MinFilter; }
    std::uint32_t magFilter() const { return m_MagFilter; }
    std::uint32_t mipFilter() const { return m_MipFilter; }
    std::uint32_t maxAnisotropy() const { return m_MaxAnisotropy; }
    std::uint32_t sAddressMode() const { return m_S; }
    std::uint32_t tAddressMode() const { return m_T; }
    std::uint32_t rAddressMode() const { return m_R; }

private:
    std::uint32_t m_MinFilter, m_MagFilter, m_MipFilter, m_MaxAnisotropy, m_S, m_T, m_R;
};
} // namespace mtl
