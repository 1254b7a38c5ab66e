/*
 * Keeps a volume texture as one block of bytes, mip level after mip level, with the slices of a
 * level stacked as extra rows. InitTexture checks a request, sizes the block and hands it to
 * AdoptData; Transfer does the same for stored textures after testing their fields against the
 * same size formula. ComputeTexture3DSize gives both the size of the chain and the offset of a
 * level, so the pixel accessors, which go through LevelImage, rely on it matching the layout.
 * Pixels reach the GPU directly through UploadTexture or through a request that PrepareUpload
 * fills in.
 */
#include "Runtime/Graphics/Texture/Texture3D.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImagePixelAccess.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

IMPLEMENT_REGISTER_CLASS(Texture3D, 117, kClassFlagNone);

namespace texture3d
{
// Zero and negative values count as not a power of two, so InitTexture may report them as an NPOT
// size before its range test runs.
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}
} // namespace texture3d

// Passing a level number as mipCount gives the byte offset of that level, which is how LevelImage
// uses it. At 4 bytes a pixel an 8x4x2 volume has levels of 256, 32, 8 and 4 bytes: the chain
// takes 300, and level 2 starts at 288.
UInt64 ComputeTexture3DSize(int mipCount, int width, int height, int depth, TextureFormat format)
{
    const UInt64 bpp = UInt64(GetBytesPerPixel(format));
    UInt64 size = 0;
    for (int n = 0; n < mipCount; ++n)
    {
        // Shifting a 32-bit int by 32 or more is undefined, so the shift stops at 31, where the
        // max has already brought the side to 1.
        const int s = n >= 31 ? 31 : n;
        size +=
            bpp * UInt64(std::max(1, width >> s)) * UInt64(std::max(1, height >> s)) * UInt64(std::max(1, depth >> s));
    }
    return size;
}

UInt8* AllocateTexture3DData(UInt64 size, TextureFormat format, bool fill)
{
    const UInt64 bytes = size + UInt64(GetBytesPerPixel(format));
    UInt8* data = static_cast<UInt8*>(AllocateWithLabel(size_t(bytes), 32, kMemTexture));
    // Without the fill the bytes are indeterminate and the caller has to write them, as Transfer
    // does with the stored pixels.
    if (data != nullptr && fill)
        std::memset(data, 0xCD, size_t(bytes));
    return data;
}

Texture3D::Texture3D(MemoryLabel label, ObjectCreationMode mode) : LayeredTexture(label, mode) {}

// The checks and the allocation come before AdoptData, so a false result leaves the texture's
// current data and size in place.
bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmapped)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool npot =
        !texture3d::IsPowerOfTwo(width) || !texture3d::IsPowerOfTwo(height) || !texture3d::IsPowerOfTwo(depth);
    // With mipmaps an NPOT volume needs npotSupport of at least 2, without them any nonzero value
    // will do: at 1, a 100x64x64 volume passes without mipmaps and fails with them.
    if (npot && (mipmapped ? caps.npotSupport < 2 : caps.npotSupport == 0))
    {
        ErrorString(FormatString("NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth).c_str(),
                    GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorString(FormatString("Invalid texture format (%d) for Texture3D", format).c_str(), GetInstanceID());
        return false;
    }
    // Sizes here are counted in whole pixels, and GetBytesPerPixel gives 0 for block formats, so a
    // compressed volume would come out as 0 bytes.
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(FormatString("Texture3D does not support compressed formats (format %d)", format).c_str(),
                    GetInstanceID());
        return false;
    }
    const int kMaxSide = 2048;
    if (width > kMaxSide || height > kMaxSide || depth > kMaxSide || width <= 0 || height <= 0 || depth <= 0)
    {
        ErrorString(FormatString("Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)", width,
                                 height, depth, kMaxSide)
                        .c_str(),
                    GetInstanceID());
        return false;
    }
    const int mipCount = mipmapped ? GetMipLevelCount(width, height, depth) : 1;
    const UInt64 size = ComputeTexture3DSize(mipCount, width, height, depth, format);
    // Sides that are in range can still be too large together: 1024x1024x512 at 4 bytes a pixel is
    // exactly 2^31 and is refused. Staying below that lets the size fit the int in UploadTexture
    // and the 32-bit counts in Transfer.
    if (size >= (1ull << 31))
    {
        ErrorString(
            FormatString("Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height, depth)
                .c_str(),
            GetInstanceID());
        return false;
    }
    UInt8* data = AllocateTexture3DData(size, format, true);
    if (data == nullptr)
        return false;
    AdoptData(width, height, depth, format, mipCount, data, size);
    return true;
}

void Texture3D::UploadTexture()
{
    if (!GetGraphicsCaps().supports3DTextures || m_Data == nullptr || !IsGfxDeviceActive())
        return;
    GetGfxDevice().UploadTexture3D(m_TexID, m_Data, int(m_DataSize), m_Width, m_Height, m_Depth, m_Format, m_MipCount,
                                   0);
    FinishUpload();
}

// The pointer has to be an AsyncUploadRequest, since the cast checks nothing. The level count
// argument is ignored: the request describes the full chain with no mips skipped.
void Texture3D::PrepareUpload(void* requestPointer, int)
{
    AsyncUploadRequest& r = *static_cast<AsyncUploadRequest*>(requestPointer);
    r.format = m_Format;
    r.width = r.dataWidth = m_Width;
    r.height = r.dataHeight = m_Height;
    r.layerCount = r.depth = m_Depth;
    // GetBytesPerPixel gives 0 for formats 28 and 29, so the formula would yield 0 for them; the
    // length of the streamed data is used instead.
    r.imageDataSize = m_Format == 28 || m_Format == 29
                          ? UInt64(m_StreamData.size)
                          : ComputeTexture3DSize(m_MipCount, m_Width, m_Height, m_Depth, m_Format);
    r.mipCount = m_MipCount;
    r.mipsToSkip = 0;
    r.hasMipMaps = m_MipCount > 1;
    m_Uploaded = true;
}

void Texture3D::RebuildMipMaps()
{
    if (m_MipCount <= 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    GenerateMipChain(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

// The outputs are set just on success; after a false result they are still uninitialized in the
// callers, which therefore return at once.
bool Texture3D::LevelImage(int mip, UInt8*& start, int& width, int& height, int& depth) const
{
    if (m_Data == nullptr)
    {
        ErrorString("Texture has no data", GetInstanceID());
        return false;
    }
    if (mip < 0 || mip >= m_MipCount)
    {
        ErrorString("Invalid mip level", GetInstanceID());
        return false;
    }
    start = m_Data + ComputeTexture3DSize(mip, m_Width, m_Height, m_Depth, m_Format);
    width = std::max(1, m_Width >> mip);
    height = std::max(1, m_Height >> mip);
    depth = std::max(1, m_Depth >> mip);
    return true;
}

bool Texture3D::SetPixels(int count, const ColorRGBA* colors, int mip)
{
    UInt8* start;
    int w, h, d;
    // The tests run left to right, so an empty request returns false without LevelImage logging an
    // error.
    if (count == 0 || colors == nullptr || !LevelImage(mip, start, w, h, d))
        return false;
    // The level is addressed as one 2D image, w wide and h * d high: pixel (x, y) of slice z lies
    // in row z * h + y. In a 4x4x2 level, row 1 of slice 1 is row 5.
    return SetImagePixels(start, w, h * d, m_Format, 0, 0, w, h * d, count, colors);
}

bool Texture3D::SetPixels32(int count, const ColorRGBA32* colors, int mip)
{
    UInt8* start;
    int w, h, d;
    if (count == 0 || colors == nullptr || !LevelImage(mip, start, w, h, d))
        return false;
    return BlitPixels32(count, colors, start, w, h * d, w * GetBytesPerPixel(m_Format));
}

bool Texture3D::GetPixels(ColorRGBA* colors, int mip) const
{
    UInt8* start;
    int w, h, d;
    if (colors == nullptr || !LevelImage(mip, start, w, h, d))
        return false;
    // No count is passed, so the caller's array needs room for w * h * d colors of the chosen
    // level.
    return GetImagePixels(start, w, h * d, m_Format, 0, 0, w, h * d, colors);
}

bool Texture3D::GetPixels32(ColorRGBA32* colors, int mip) const
{
    UInt8* start;
    int w, h, d;
    if (colors == nullptr || !LevelImage(mip, start, w, h, d))
        return false;
    return GetImagePixels32(start, w, h * d, m_Format, 0, 0, w, h * d, colors);
}

template <class TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        transfer.SetVersion(2);
        // Stored values go into locals first, so on reading the members change through AdoptData
        // after the consistency test and not field by field.
        int width = m_Width, height = m_Height, depth = m_Depth, format = m_Format, mipCount = m_MipCount;
        UInt32 dataSize = UInt32(m_DataSize);
        transfer.Transfer(width, "m_Width", 16);
        transfer.Transfer(height, "m_Height", 16);
        transfer.Transfer(depth, "m_Depth", 16);
        transfer.Transfer(format, "m_Format");
        bool oldMipFlag = false;
        // Version 1 stored a mipmap flag where version 2 stores a level count; the version is
        // asked for just in the type tree reader.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            oldMipFlag = transfer.IsStoredVersion(1);
        if (oldMipFlag)
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            // The sides must have been read by now, because the old flag is turned into a full
            // chain for them.
            mipCount = mipMap ? GetMipLevelCount(width, height, depth) : 1;
        }
        else
            transfer.Transfer(mipCount, "m_MipCount", 16);
        transfer.Align();
        transfer.Transfer(dataSize, "m_DataSize", 16);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Align();
        SInt32 byteCount = SInt32(dataSize);
        transfer.TransferTypeless(&byteCount, "image data");
        if constexpr (TransferFunction::kIsReading)
        {
            // The data size is the in-line byte count, as for arrays.
            const UInt32 storedDataSize = dataSize;
            dataSize = UInt32(byteCount);
            // 12 levels is the full chain of the largest side, from 2048 = 2^11 down to 1.
            // Bounding the sides and the level count first also keeps the size computed below well
            // inside 64 bits.
            bool consistent = width >= 0 && height >= 0 && depth >= 0 && width <= 2048 && height <= 2048 &&
                              depth <= 2048 && mipCount >= 1 && mipCount <= 12 && byteCount >= 0;
            // A zero byte count skips the size comparison, so a texture without in-line pixels
            // keeps its stored dimensions.
            if (consistent && dataSize != 0)
                consistent = UInt64(dataSize) == ComputeTexture3DSize(mipCount, width, height, depth, format) &&
                             !IsCompressedTextureFormat(format);
            if (!consistent)
            {
                ReportCorruptedData(kTypeName, byteCount, width, height, depth, format, mipCount, storedDataSize);
                width = height = depth = 0;
                mipCount = 1;
                dataSize = 0;
            }
            AdoptData(width, height, depth, format, mipCount, nullptr, dataSize);
            const bool allocate = consistent && (dataSize != 0 || m_IsReadable || (transfer.GetFlags() & 1) != 0);
            if (allocate && dataSize != 0)
            {
                m_Data = AllocateTexture3DData(dataSize, format, false);
                // Out of memory (the allocator reported it): an empty
                // texture, its stored pixels skipped.
                if (m_Data == nullptr)
                    AdoptData(0, 0, 0, format, 1, nullptr, 0);
            }
            // byteCount is passed unchanged even when the fields were rejected or m_Data is null,
            // so that the read goes on past the stored pixels to m_StreamData.
            transfer.TransferTypelessData(UInt32(byteCount), m_Data);
        }
        else
            transfer.TransferTypelessData(UInt32(byteCount), m_Data);
        transfer.Transfer(m_StreamData, "m_StreamData");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Texture3D)
