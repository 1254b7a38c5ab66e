#include "platform/metal/MetalResources.h"

#include <algorithm>
#include <cstring>

#include "platform/metal/MetalDescriptors.h"

namespace mtl
{
PixelFormatLayout GetPixelFormatLayout(std::uint32_t f)
{
    switch (f)
    {
    case PixelFormatA8Unorm:
    case PixelFormatR8Unorm:
    case PixelFormatR8Unorm_sRGB:
    case PixelFormatStencil8:
        return {1, 1, 1};
    case PixelFormatR16Unorm:
    case PixelFormatR16Float:
    case PixelFormatRG8Unorm:
    case PixelFormatRG8Unorm_sRGB:
    case PixelFormatB5G6R5Unorm:
    case PixelFormatA1BGR5Unorm:
    case PixelFormatABGR4Unorm:
        return {2, 1, 1};
    case PixelFormatR32Uint:
    case PixelFormatR32Float:
    case PixelFormatRG16Unorm:
    case PixelFormatRG16Float:
    case PixelFormatRGBA8Unorm:
    case PixelFormatRGBA8Unorm_sRGB:
    case PixelFormatBGRA8Unorm:
    case PixelFormatBGRA8Unorm_sRGB:
    case PixelFormatRGB10A2Unorm:
    case PixelFormatRG11B10Float:
    case PixelFormatRGB9E5Float:
    case PixelFormatDepth32Float:
        return {4, 1, 1};
    case PixelFormatRG32Uint:
    case PixelFormatRG32Float:
    case PixelFormatRGBA16Unorm:
    case PixelFormatRGBA16Uint:
    case PixelFormatRGBA16Float:
    case PixelFormatDepth32Float_Stencil8:
        return {8, 1, 1};
    case PixelFormatRGBA32Uint:
    case PixelFormatRGBA32Float:
        return {16, 1, 1};
    case PixelFormatGBGR422:
        return {4, 2, 1};
    case 160: // PVRTC 2 bpp
    case 161:
    case 164:
    case 165:
        return {8, 8, 4};
    case 162: // PVRTC 4 bpp
    case 163:
    case 166:
    case 167:
        return {8, 4, 4};
    case 170: // EAC R11
    case 172:
    case 180: // ETC2 RGB8 and RGB8A1
    case 181:
    case 182:
    case 183:
        return {8, 4, 4};
    case 174: // EAC RG11, RGBA8
    case 176:
    case 178:
    case 179:
        return {16, 4, 4};
    case 186:
    case 204:
        return {16, 4, 4};
    case 188:
    case 206:
        return {16, 5, 5};
    case 190:
    case 208:
        return {16, 6, 6};
    case 194:
    case 212:
        return {16, 8, 8};
    case 198:
    case 216:
        return {16, 10, 10};
    case 200:
    case 218:
        return {16, 12, 12};
    default:
        return {0, 1, 1};
    }
}

Buffer::Buffer(std::size_t length, const void* bytes) : m_Bytes(length, 0)
{
    if (bytes != nullptr && length != 0)
        std::memcpy(m_Bytes.data(), bytes, length);
}

namespace
{
std::uint32_t Blocks(std::uint32_t texels, std::uint32_t block)
{
    return (texels + block - 1) / block;
}
} // namespace

Texture::Texture(const TextureDescriptor& d)
    : m_Type(d.textureType), m_Format(d.pixelFormat), m_Width(std::max(1u, d.width)), m_Height(std::max(1u, d.height)),
      m_Depth(std::max(1u, d.depth)), m_Levels(std::max(1u, d.mipmapLevelCount)),
      m_ArrayLength(std::max(1u, d.arrayLength)), m_Samples(std::max(1u, d.sampleCount)), m_Usage(d.usage),
      m_Storage(std::make_shared<Storage>())
{
    if (m_Type != TextureType3D)
        m_Depth = 1;
    m_Storage->slices = sliceCount();
    std::size_t total = 0;
    for (std::uint32_t level = 0; level < m_Levels; ++level)
        for (std::uint32_t slice = 0; slice < m_Storage->slices; ++slice)
        {
            m_Storage->offsets.push_back(total);
            total += PlaneBytes(level) * LevelDepth(level);
        }
    m_Storage->bytes.assign(total, 0);
}

Texture::Texture(Texture& parent, std::uint32_t format, std::uint32_t type, std::uint32_t firstLevel,
                 std::uint32_t levelCount, std::uint32_t firstSlice, std::uint32_t slices)
    : m_Type(type), m_Format(format), m_Width(parent.LevelWidth(firstLevel)), m_Height(parent.LevelHeight(firstLevel)),
      m_Depth(parent.LevelDepth(firstLevel)), m_Levels(levelCount), m_ArrayLength(slices), m_Samples(parent.m_Samples),
      m_Usage(parent.m_Usage), m_Storage(parent.m_Storage), m_FirstLevel(parent.m_FirstLevel + firstLevel),
      m_FirstSlice(parent.m_FirstSlice + firstSlice), m_Parent(Retain(&parent))
{
    if (m_Type == TextureTypeCube || m_Type == TextureTypeCubeArray)
        m_ArrayLength = std::max(1u, slices / 6);
}

Texture::~Texture()
{
    Release(m_Parent);
}

std::uint32_t Texture::sliceCount() const
{
    const std::uint32_t faces = (m_Type == TextureTypeCube || m_Type == TextureTypeCubeArray) ? 6 : 1;
    return m_ArrayLength * faces;
}

std::uint32_t Texture::LevelWidth(std::uint32_t level) const
{
    return std::max(1u, m_Width >> level);
}
std::uint32_t Texture::LevelHeight(std::uint32_t level) const
{
    return std::max(1u, m_Height >> level);
}
std::uint32_t Texture::LevelDepth(std::uint32_t level) const
{
    return m_Type == TextureType3D ? std::max(1u, m_Depth >> level) : 1;
}

std::size_t Texture::RowBytes(std::uint32_t level) const
{
    const PixelFormatLayout layout = GetPixelFormatLayout(m_Format);
    return std::size_t(Blocks(LevelWidth(level), layout.blockWidth)) * layout.bytesPerBlock;
}

std::size_t Texture::PlaneBytes(std::uint32_t level) const
{
    const PixelFormatLayout layout = GetPixelFormatLayout(m_Format);
    return RowBytes(level) * Blocks(LevelHeight(level), layout.blockHeight) * m_Samples;
}

std::uint8_t* Texture::LevelBytes(std::uint32_t level, std::uint32_t slice)
{
    if (level >= m_Levels || slice >= sliceCount())
        return nullptr;
    const std::size_t index = std::size_t(m_FirstLevel + level) * m_Storage->slices + m_FirstSlice + slice;
    if (index >= m_Storage->offsets.size())
        return nullptr;
    return m_Storage->bytes.data() + m_Storage->offsets[index];
}

const std::uint8_t* Texture::LevelBytes(std::uint32_t level, std::uint32_t slice) const
{
    return const_cast<Texture*>(this)->LevelBytes(level, slice);
}

void Texture::replaceRegion(const Region& region, std::uint32_t level, std::uint32_t slice, const void* bytes,
                            std::size_t bytesPerRow, std::size_t bytesPerImage)
{
    std::uint8_t* base = LevelBytes(level, slice);
    const PixelFormatLayout layout = GetPixelFormatLayout(m_Format);
    if (base == nullptr || bytes == nullptr || layout.bytesPerBlock == 0)
        return;
    // A region past the level is refused as a whole, as the platform's
    // validation would stop it.
    if (std::uint64_t(region.origin.x) + region.size.width > LevelWidth(level) ||
        std::uint64_t(region.origin.y) + region.size.height > LevelHeight(level) ||
        std::uint64_t(region.origin.z) + region.size.depth > LevelDepth(level))
        return;
    const std::size_t rowBytes = RowBytes(level);
    const std::size_t plane = PlaneBytes(level);
    const std::uint32_t bx = region.origin.x / layout.blockWidth, by = region.origin.y / layout.blockHeight;
    const std::size_t copy = std::size_t(Blocks(region.size.width, layout.blockWidth)) * layout.bytesPerBlock;
    const std::uint32_t rows = Blocks(region.size.height, layout.blockHeight);
    // Zero strides mean tightly packed source rows and images, as PVRTC
    // uploads must pass them.
    const std::size_t sourceRow = bytesPerRow != 0 ? bytesPerRow : copy;
    const std::size_t sourceImage = bytesPerImage != 0 ? bytesPerImage : sourceRow * rows;
    const std::uint8_t* source = static_cast<const std::uint8_t*>(bytes);
    for (std::uint32_t z = 0; z < region.size.depth; ++z)
        for (std::uint32_t row = 0; row < rows; ++row)
            std::memcpy(base + (region.origin.z + z) * plane + (by + row) * rowBytes +
                            std::size_t(bx) * layout.bytesPerBlock,
                        source + z * sourceImage + row * sourceRow, copy);
}

void Texture::getBytes(void* bytes, std::size_t bytesPerRow, std::size_t bytesPerImage, const Region& region,
                       std::uint32_t level, std::uint32_t slice) const
{
    const std::uint8_t* base = LevelBytes(level, slice);
    const PixelFormatLayout layout = GetPixelFormatLayout(m_Format);
    if (base == nullptr || bytes == nullptr || layout.bytesPerBlock == 0)
        return;
    if (std::uint64_t(region.origin.x) + region.size.width > LevelWidth(level) ||
        std::uint64_t(region.origin.y) + region.size.height > LevelHeight(level) ||
        std::uint64_t(region.origin.z) + region.size.depth > LevelDepth(level))
        return;
    const std::size_t rowBytes = RowBytes(level);
    const std::size_t plane = PlaneBytes(level);
    const std::uint32_t bx = region.origin.x / layout.blockWidth, by = region.origin.y / layout.blockHeight;
    const std::size_t copy = std::size_t(Blocks(region.size.width, layout.blockWidth)) * layout.bytesPerBlock;
    const std::uint32_t rows = Blocks(region.size.height, layout.blockHeight);
    // Zero strides read into packed rows and images, as they write from them.
    const std::size_t outRow = bytesPerRow != 0 ? bytesPerRow : copy;
    const std::size_t outImage = bytesPerImage != 0 ? bytesPerImage : outRow * rows;
    std::uint8_t* out = static_cast<std::uint8_t*>(bytes);
    for (std::uint32_t z = 0; z < region.size.depth; ++z)
        for (std::uint32_t row = 0; row < rows; ++row)
            std::memcpy(out + z * outImage + row * outRow,
                        base + (region.origin.z + z) * plane + (by + row) * rowBytes +
                            std::size_t(bx) * layout.bytesPerBlock,
                        copy);
}

Texture* Texture::newTextureViewWithPixelFormat(std::uint32_t format)
{
    return newTextureViewWithPixelFormat(format, m_Type, 0, m_Levels, 0, sliceCount());
}

Texture* Texture::newTextureViewWithPixelFormat(std::uint32_t format, std::uint32_t type, std::uint32_t firstLevel,
                                                std::uint32_t levelCount, std::uint32_t firstSlice,
                                                std::uint32_t slices)
{
    const PixelFormatLayout mine = GetPixelFormatLayout(m_Format);
    const PixelFormatLayout theirs = GetPixelFormatLayout(format);
    if (theirs.bytesPerBlock == 0 || mine.bytesPerBlock != theirs.bytesPerBlock ||
        mine.blockWidth != theirs.blockWidth || mine.blockHeight != theirs.blockHeight)
        return nullptr;
    if (levelCount == 0 || slices == 0 || std::uint64_t(firstLevel) + levelCount > m_Levels ||
        std::uint64_t(firstSlice) + slices > sliceCount())
        return nullptr;
    return new Texture(*this, format, type, firstLevel, levelCount, firstSlice, slices);
}

SamplerState::SamplerState(const SamplerDescriptor& d)
    : m_MinFilter(d.minFilter), m_MagFilter(d.magFilter), m_MipFilter(d.mipFilter), m_MaxAnisotropy(d.maxAnisotropy),
      m_S(d.sAddressMode), m_T(d.tAddressMode), m_R(d.rAddressMode)
{
    setLabel(d.label());
}

Drawable::Drawable(Texture* texture) : m_Texture(Retain(texture)) {}

Drawable::~Drawable()
{
    Release(m_Texture);
}
} // namespace mtl
