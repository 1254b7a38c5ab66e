/*
 * Creates a texture on the device whose pixels are supplied tile by tile, and checks each upload
 * before it reaches the device. Create must succeed first, since it sets the created flag and
 * learns the tile size from the device. UpdateTile takes colours, converts them to the texture's
 * format where needed and passes them to UpdateTileRaw, which does the actual upload. The created
 * flag also decides whether there is a device texture to delete.
 */
#include "Runtime/Graphics/Texture/SparseTexture.h"

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/log/LogMessage.h"

IMPLEMENT_REGISTER_CLASS(SparseTexture, 171, kClassFlagNone);

namespace sparse_texture
{
constexpr int kMaxSparseSize = 16384;
constexpr const char* kNotEnoughData = "Not enough data passed for sparse texture tile upload";
} // namespace sparse_texture

SparseTexture::~SparseTexture()
{
    DestroyDeviceTexture();
}

void SparseTexture::CleanupBeforeDestroy()
{
    // The destructor makes the same call; whichever comes second finds m_Created false and does
    // nothing.
    DestroyDeviceTexture();
    Texture::CleanupBeforeDestroy();
}

bool SparseTexture::Create(int width, int height, TextureFormat format, int mipCount, bool linear)
{
    using namespace sparse_texture;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!IsValidTextureFormat(format))
    {
        ErrorString("Invalid texture format for SparseTexture", 0);
        return false;
    }
    if (!caps.supportsSparseTextures)
    {
        ErrorString("Sparse textures are not supported", 0);
        return false;
    }
    if (width < 1 || width > kMaxSparseSize || height < 1 || height > kMaxSparseSize)
    {
        ErrorString("SparseTexture has out of range width / height", 0);
        return false;
    }
    // The range test comes first because the format indexes the support table.
    if (format < 0 || format >= kTextureFormatCount || !caps.supportsTextureFormat[format])
    {
        ErrorString("SparseTexture format is not supported on this platform", 0);
        return false;
    }
    const int full = GetMipLevelCount(width, height, 1);
    m_ColorSpace = linear ? 0 : 1;
    m_Width = width;
    m_Height = height;
    // -1 asks for the full chain; other counts are clamped, so 0 gives one level and too large a
    // count gives the full chain.
    m_MipCount = mipCount == -1 ? full : std::clamp(mipCount, 1, full);
    m_Format = format;
    m_Created = true;
    // The texture's own colour space reaches the device only while the active colour space is 1;
    // otherwise 0 is passed, though m_ColorSpace keeps what was asked for.
    const GfxDevice::SparseTextureInfo info = GetGfxDevice().CreateSparseTexture(
        m_TexID, width, height, format, m_MipCount, GetActiveColorSpace() == 1 ? m_ColorSpace : 0);
    m_TileWidth = info.tileWidth;
    m_TileHeight = info.tileHeight;
    TextureIdMap::UpdateTexture(m_TexID, this);
    ApplySettings();
    return true;
}

bool SparseTexture::ValidateTileUpload(int tileX, int tileY, int mip) const
{
    // The only refusal here that logs nothing.
    if (!GetGraphicsCaps().supportsSparseTextures)
        return false;
    if (!m_Created)
    {
        ErrorString("Uploading sparse texture tile before the texture is initialized!", GetInstanceID());
        return false;
    }
    if (mip < 0 || mip >= m_MipCount)
    {
        ErrorString("Invalid mip level for sparse texture tile upload", GetInstanceID());
        return false;
    }
    // Tile counts of the full-size texture, whatever the level; in 64 bits
    // so that no width or tile size can wrap.
    auto tiles = [](int size, int tile) -> SInt64
    { return tile <= 0 ? 0 : (SInt64(size) + SInt64(tile) - 1) / SInt64(tile); };
    // Rounded up so that a partial tile at the edge counts: width 1000 with tiles of 256 gives 4
    // tiles, indices 0 to 3. A tile size of 0 gives no tiles, so every index is refused.
    if (tileX < 0 || SInt64(tileX) >= tiles(m_Width, m_TileWidth))
    {
        ErrorString("Invalid tile X index for sparse texture tile upload", GetInstanceID());
        return false;
    }
    if (tileY < 0 || SInt64(tileY) >= tiles(m_Height, m_TileHeight))
    {
        ErrorString("Invalid tile Y index for sparse texture tile upload", GetInstanceID());
        return false;
    }
    return true;
}

// Size in pixels of a tile at that level, cut down where the level is smaller than a tile: width
// 1024 at level 3 is 128, so a 256 wide tile shrinks to 128. The shift is capped because shifting
// an int by 32 or more is undefined. Expects a level that ValidateTileUpload accepted.
void SparseTexture::TileSize(int mip, int& width, int& height) const
{
    const int shift = std::min(mip, 30);
    width = std::min(std::max(1, m_Width >> shift), m_TileWidth);
    height = std::min(std::max(1, m_Height >> shift), m_TileHeight);
}

void SparseTexture::UpdateTile(int tileX, int tileY, int mip, const ColorRGBA32* colors, int colorCount)
{
    if (!ValidateTileUpload(tileX, tileY, mip))
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorString("Can't upload color data into a compressed sparse texture", GetInstanceID());
        return;
    }
    if (colors == nullptr)
    {
        // Null is passed on as a null upload with no bytes; UpdateTileRaw skips its size check for
        // it.
        UpdateTileRaw(tileX, tileY, mip, nullptr, 0);
        return;
    }
    int width = 0, height = 0;
    TileSize(mip, width, height);
    // Multiplied in 64 bits; the negative test keeps a bad count from going further.
    if (colorCount < 0 || SInt64(colorCount) < SInt64(width) * height)
    {
        ErrorString(sparse_texture::kNotEnoughData, GetInstanceID());
        return;
    }
    if (m_Format == kTexFormatRGBA32)
    {
        // A managed array may hold more colours than an int counts bytes of.
        const SInt64 bytes = std::min<SInt64>(SInt64(colorCount) * 4, 0x7FFFFFFF);
        // The capped count still covers the tile: Create limits sides to 16384, so a tile needs at
        // most 2^30 bytes here.
        UpdateTileRaw(tileX, tileY, mip, reinterpret_cast<const UInt8*>(colors), int(bytes));
        return;
    }
    const int rowBytes = GetRowBytesFromWidthAndFormat(width, m_Format);
    std::vector<UInt8> converted(size_t(std::max(rowBytes, 0)) * size_t(height));
    // The const_cast is needed because ImageReference is given a mutable pointer; this image
    // serves only as the source of the blit.
    ImageReference source(kTexFormatRGBA32, width, height, width * 4,
                          const_cast<UInt8*>(reinterpret_cast<const UInt8*>(colors)));
    ImageReference destination(m_Format, width, height, rowBytes, converted.data());
    destination.BlitImage(source, 0);
    UpdateTileRaw(tileX, tileY, mip, converted.data(), int(converted.size()));
}

void SparseTexture::UpdateTileRaw(int tileX, int tileY, int mip, const UInt8* data, int byteCount)
{
    if (!ValidateTileUpload(tileX, tileY, mip))
        return;
    int width = 0, height = 0;
    TileSize(mip, width, height);
    const UInt64 needed = GetImageByteSize(width, height, m_Format);
    // The negative test must precede the cast, which would turn -1 into a huge count that passes.
    if (data != nullptr && (byteCount < 0 || UInt64(byteCount) < needed))
    {
        ErrorString(sparse_texture::kNotEnoughData, GetInstanceID());
        return;
    }
    // The last argument is the bytes per pixel row: a 128x128 RGBA32 tile needs 65536 bytes, so
    // 512. The height cannot be 0, as validation refuses a tile height of 0 and TileSize keeps the
    // level at 1 or more.
    GetGfxDevice().UploadSparseTextureTile(m_TexID, tileX, tileY, mip, data, byteCount, int(needed / UInt64(height)));
}

void SparseTexture::DestroyDeviceTexture()
{
    if (!m_Created)
        return;
    GetGfxDevice().DeleteTexture(m_TexID);
    m_Created = false;
}

// The created flag and the tile size are not transferred; they come from Create.
template <class TransferFunction> void SparseTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

IMPLEMENT_OBJECT_SERIALIZE(SparseTexture)
