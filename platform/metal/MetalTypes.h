/*
 * Gives the mtl classes their shared vocabulary: numeric constants for formats, texture types,
 * pass actions and draw state, and small value structs for regions, colours and rectangles. The
 * enums are unscoped with a 32-bit base, so enumerators convert implicitly to the std::uint32_t
 * parameters and fields that carry them, as with Texture::pixelFormat(). Receivers can therefore
 * meet numbers that have no enumerator here, as the tests do with formats 160 and 162.
 */
#pragma once

#include <cstdint>

namespace mtl
{
// Numeric values as the platform publishes them; only those the back end
// passes are named.
enum PixelFormat : std::uint32_t
{
    PixelFormatInvalid = 0,
    PixelFormatA8Unorm = 1,
    PixelFormatR8Unorm = 10,
    PixelFormatR8Unorm_sRGB = 11,
    PixelFormatR16Unorm = 20,
    PixelFormatR16Float = 25,
    PixelFormatRG8Unorm = 30,
    PixelFormatRG8Unorm_sRGB = 31,
    PixelFormatB5G6R5Unorm = 40,
    PixelFormatA1BGR5Unorm = 41,
    PixelFormatABGR4Unorm = 42,
    PixelFormatR32Uint = 53,
    PixelFormatR32Float = 55,
    PixelFormatRG16Unorm = 60,
    PixelFormatRG16Float = 65,
    PixelFormatRGBA8Unorm = 70,
    PixelFormatRGBA8Unorm_sRGB = 71,
    PixelFormatBGRA8Unorm = 80,
    PixelFormatBGRA8Unorm_sRGB = 81,
    PixelFormatRGB10A2Unorm = 90,
    PixelFormatRG11B10Float = 92,
    PixelFormatRGB9E5Float = 93,
    PixelFormatRG32Uint = 103,
    PixelFormatRG32Float = 105,
    PixelFormatRGBA16Unorm = 110,
    PixelFormatRGBA16Uint = 113,
    PixelFormatRGBA16Float = 115,
    PixelFormatRGBA32Uint = 123,
    PixelFormatRGBA32Float = 125,
    PixelFormatGBGR422 = 240,
    PixelFormatDepth32Float = 252,
    PixelFormatStencil8 = 253,
    PixelFormatDepth32Float_Stencil8 = 260
};

// Storage layout of a pixel format: bytes per block of blockWidth x
// blockHeight texels (1 x 1 for plain formats); 0 bytes: unknown here.
struct PixelFormatLayout
{
    // For 1 x 1 blocks this is the distance between neighbouring texels: RGBA8 has 4, so texel x =
    // 3 starts at byte 12 of its row.
    std::uint32_t bytesPerBlock = 0;
    std::uint32_t blockWidth = 1, blockHeight = 1;
};
// Takes the raw number, not the enum, so that formats without an enumerator can be asked about
// too.
PixelFormatLayout GetPixelFormatLayout(std::uint32_t format);

enum TextureType : std::uint32_t
{
    TextureType1D = 0,
    TextureType1DArray = 1,
    TextureType2D = 2,
    TextureType2DArray = 3,
    TextureType2DMultisample = 4,
    TextureTypeCube = 5,
    TextureTypeCubeArray = 6,
    TextureType3D = 7
};

enum LoadAction : std::uint32_t
{
    LoadActionDontCare = 0,
    LoadActionLoad = 1,
    LoadActionClear = 2
};

enum StoreAction : std::uint32_t
{
    StoreActionDontCare = 0,
    StoreActionStore = 1,
    StoreActionMultisampleResolve = 2,
    StoreActionStoreAndMultisampleResolve = 3
};

enum CommandBufferStatus : std::uint32_t
{
    CommandBufferStatusNotEnqueued = 0,
    CommandBufferStatusEnqueued = 1,
    CommandBufferStatusCommitted = 2,
    CommandBufferStatusScheduled = 3,
    CommandBufferStatusCompleted = 4,
    CommandBufferStatusError = 5
};

enum SamplerMinMagFilter : std::uint32_t
{
    SamplerMinMagFilterNearest = 0,
    SamplerMinMagFilterLinear = 1
};
enum SamplerMipFilter : std::uint32_t
{
    SamplerMipFilterNotMipmapped = 0,
    SamplerMipFilterNearest = 1,
    SamplerMipFilterLinear = 2
};
enum SamplerAddressMode : std::uint32_t
{
    SamplerAddressModeClampToEdge = 0,
    SamplerAddressModeMirrorClampToEdge = 1,
    SamplerAddressModeRepeat = 2
};

enum PrimitiveType : std::uint32_t
{
    PrimitiveTypePoint = 0,
    PrimitiveTypeLine = 1,
    PrimitiveTypeLineStrip = 2,
    PrimitiveTypeTriangle = 3,
    PrimitiveTypeTriangleStrip = 4
};
enum IndexType : std::uint32_t
{
    IndexTypeUInt16 = 0,
    IndexTypeUInt32 = 1
};

struct Origin
{
    std::uint32_t x = 0, y = 0, z = 0;
};
struct Size
{
    // Depth starts at 1, so a size given as width and height alone still covers one plane.
    std::uint32_t width = 0, height = 0, depth = 1;
};
struct Region
{
    Origin origin;
    Size size;
};
// Covers plane 0 only. For a 3D texture the caller has to raise size.depth afterwards.
inline Region MakeRegion2D(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
{
    Region r;
    r.origin = {x, y, 0};
    r.size = {width, height, 1};
    return r;
}
struct ClearColor
{
    // An unset clear colour is opaque black.
    double red = 0, green = 0, blue = 0, alpha = 1;
};
struct Viewport
{
    // The depth range defaults to the full 0 to 1, but the area is empty until width and height
    // are set.
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
};
struct ScissorRect
{
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
};
} // namespace mtl
