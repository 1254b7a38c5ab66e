/*
 * Keeps a stack of 2D slices in one CPU buffer, m_Data, and moves pixels between it, the caller,
 * the graphics device and the serialized form. Slices lie back to back, m_SliceSize bytes apart.
 * InitTexture or a reading Transfer sets up buffer and sizes; the pixel methods then check indices
 * with CheckLevel and find addresses with LevelStart. The setters and RebuildMipMaps change the
 * CPU buffer, which a later UploadTexture hands to the device.
 */
#include "Runtime/Graphics/Texture/Texture2DArray.h"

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

IMPLEMENT_REGISTER_CLASS(Texture2DArray, 187, kClassFlagNone);

Texture2DArray::Texture2DArray(MemoryLabel label, ObjectCreationMode mode) : LayeredTexture(label, mode) {}

// The first failed check is logged and returned before AdoptFilledData is called, so a request
// refused here leaves the texture as it was.
bool Texture2DArray::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmapped)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.supports2DArrayTextures)
    {
        ErrorString("Texture2DArray is not supported on this platform/GPU", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorString(FormatString("Invalid texture format (%i) for Texture2DArray", format).c_str(), GetInstanceID());
        return false;
    }
    if (width <= 0 || width > caps.maxTextureSize)
    {
        ErrorString(
            FormatString("Texture2DArray has out of range width (got %i max supported %i)", width, caps.maxTextureSize)
                .c_str(),
            GetInstanceID());
        return false;
    }
    if (height <= 0 || height > caps.maxTextureSize)
    {
        ErrorString(FormatString("Texture2DArray has out of range height (got %i max supported %i)", height,
                                 caps.maxTextureSize)
                        .c_str(),
                    GetInstanceID());
        return false;
    }
    if (depth <= 0 || depth > caps.maxTextureArraySlices)
    {
        ErrorString(FormatString("Texture2DArray has out of range depth (got %i max supported %i)", depth,
                                 caps.maxTextureArraySlices)
                        .c_str(),
                    GetInstanceID());
        return false;
    }
    const int mipCount = mipmapped ? GetMipLevelCount(width, height, 1) : 1;
    const UInt64 sliceSize = GetMipChainByteSize(width, height, format, mipCount);
    const UInt64 total = sliceSize * UInt64(depth);
    // The product is formed in 64 bits so that it can be compared before it is narrowed; Transfer
    // stores the size in 32 bits. At 4 bytes per pixel without mips, a 2048 x 2048 slice is
    // 16777216 bytes, so 127 slices pass and 128 make 2147483648, one byte over the limit.
    if (total > 2147483647ull)
    {
        ErrorString("Texture2DArray is too large; only support up to 2GB sizes", GetInstanceID());
        return false;
    }
    if (!AdoptFilledData(width, height, depth, format, mipCount, total))
        return false;
    // Written only after the buffer has been adopted, because UploadTexture and LevelStart use it
    // as the distance between slices in that buffer.
    m_SliceSize = sliceSize;
    return true;
}

void Texture2DArray::UploadTexture()
{
    // Silently skipped when there is nothing to send or no device to take it. m_SliceSize is 0
    // after loading a texture whose pixels were streamed out.
    if (!GetGraphicsCaps().supports2DArrayTextures || m_Data == nullptr || m_SliceSize == 0 || !IsGfxDeviceActive())
        return;
    GetGfxDevice().UploadTexture2DArray(m_TexID, m_Data, m_SliceSize, m_Width, m_Height, m_Depth, m_Format, m_MipCount,
                                        0, GetActiveTextureColorSpace());
    FinishUpload();
}

// requestPointer must point to an AsyncUploadRequest, as the cast is unchecked. m_Data is not
// touched, so streamed textures can be described too.
void Texture2DArray::PrepareUpload(void* requestPointer, int)
{
    AsyncUploadRequest& r = *static_cast<AsyncUploadRequest*>(requestPointer);
    r.format = m_Format;
    r.width = r.dataWidth = m_Width;
    r.height = r.dataHeight = m_Height;
    r.layerCount = r.depth = m_Depth;
    // Computed from the dimensions rather than taken from m_SliceSize, which is 0 when the pixels
    // did not come in-line.
    r.elementDataSize = GetMipChainByteSize(m_Width, m_Height, m_Format, m_MipCount);
    // Crunched data has no fixed size per slice: the stream holds it whole.
    r.imageDataSize =
        m_Format == 28 || m_Format == 29 ? UInt64(m_StreamData.size) : r.elementDataSize * UInt64(m_Depth);
    r.mipCount = m_MipCount;
    r.mipsToSkip = 0;
    r.hasMipMaps = m_MipCount > 1;
    m_Uploaded = true;
}

void Texture2DArray::RebuildMipMaps()
{
    if (m_MipCount <= 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorString("Rebuilding mipmaps of compressed 2DArray textures is not supported", GetInstanceID());
        return;
    }
    // Goes slice by slice, because a slice's lower mips sit behind its own top level and before
    // the next slice.
    for (int slice = 0; slice < m_Depth; ++slice)
        GenerateMipChain(m_Data + UInt64(slice) * m_SliceSize, m_Width, m_Height, 1, m_Format);
}

// LevelStart does no checks of its own, so this must pass first. With 3 mips, mip 2 passes and mip
// 3 is refused.
bool Texture2DArray::CheckLevel(int element, int mip) const
{
    if (m_Data == nullptr)
    {
        ErrorString("Texture2DArray has no data", GetInstanceID());
        return false;
    }
    if (element < 0 || element >= m_Depth)
    {
        ErrorString(
            FormatString("Invalid Texture2DArray array element (has %i elements, got index %i)", m_Depth, element)
                .c_str(),
            GetInstanceID());
        return false;
    }
    if (mip < 0 || mip >= m_MipCount)
    {
        ErrorString(FormatString("Invalid Texture2DArray mip level (has %i mips, got mip %i)", m_MipCount, mip).c_str(),
                    GetInstanceID());
        return false;
    }
    return true;
}

// length counts pixels, not bytes, and a larger buffer than needed is accepted. Widening the
// product to 64 bits keeps it from wrapping.
bool Texture2DArray::CheckPixelBuffer(const char* function, int length, int width, int height) const
{
    if (SInt64(length) >= SInt64(width) * height)
        return true;
    ErrorString(FormatString("%s called with insufficient pixel buffer size (%d), must be at least %dx%d", function,
                             length, width, height)
                    .c_str(),
                GetInstanceID());
    return false;
}

// Skips whole slices, then the levels in front of the wanted one. At 4 bytes per pixel, tightly
// packed, a 4 x 4 slice with 3 mips is 64 + 16 + 4 = 84 bytes, so element 1, mip 2 starts at 84 +
// 64 + 16 = 164.
UInt8* Texture2DArray::LevelStart(int element, int mip, int& width, int& height) const
{
    // Halving stops at 1, so a 16 x 4 texture has a 2 x 1 level at mip 3, not 2 x 0.
    width = std::max(1, m_Width >> mip);
    height = std::max(1, m_Height >> mip);
    return m_Data + UInt64(element) * m_SliceSize + GetMipChainByteSize(m_Width, m_Height, m_Format, mip);
}

bool Texture2DArray::SetPixels(int count, const ColorRGBA* colors, int element, int mip)
{
    if (count == 0 || colors == nullptr || !CheckLevel(element, mip))
        return false;
    int w, h;
    UInt8* level = LevelStart(element, mip, w, h);
    return SetImagePixels(level, w, h, m_Format, 0, 0, w, h, count, colors);
}

bool Texture2DArray::SetPixels32(int count, const ColorRGBA32* colors, int element, int mip)
{
    if (count == 0 || colors == nullptr || !CheckLevel(element, mip))
        return false;
    int w, h;
    UInt8* level = LevelStart(element, mip, w, h);
    return BlitPixels32(count, colors, level, w, h, GetRowBytesFromWidthAndFormat(w, m_Format));
}

// The buffer test has to follow LevelStart, since the needed length depends on the size of the
// chosen level: mip 1 of a 64 x 64 texture needs 1024 colors.
bool Texture2DArray::GetPixels(int length, ColorRGBA* colors, int element, int mip) const
{
    if (length == 0 || colors == nullptr || !CheckLevel(element, mip))
        return false;
    int w, h;
    const UInt8* level = LevelStart(element, mip, w, h);
    if (!CheckPixelBuffer("GetPixels", length, w, h))
        return false;
    return GetImagePixels(level, w, h, m_Format, 0, 0, w, h, colors);
}

bool Texture2DArray::GetPixels32(int length, ColorRGBA32* colors, int element, int mip) const
{
    if (length == 0 || colors == nullptr || !CheckLevel(element, mip))
        return false;
    int w, h;
    const UInt8* level = LevelStart(element, mip, w, h);
    if (!CheckPixelBuffer("GetPixels32", length, w, h))
        return false;
    return GetImagePixels32(level, w, h, m_Format, 0, 0, w, h, colors);
}

// Reads and writes share this one sequence, so the order of the calls is the stored layout. Sizes
// travel through locals, which lets a read check them before AdoptData puts them into the members.
template <class TransferFunction> void Texture2DArray::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        int width = m_Width, height = m_Height, depth = m_Depth, format = m_Format, mipCount = m_MipCount;
        UInt32 dataSize = UInt32(m_DataSize);
        transfer.Transfer(width, "m_Width", 16);
        transfer.Transfer(height, "m_Height", 16);
        transfer.Transfer(depth, "m_Depth", 16);
        transfer.Transfer(format, "m_Format");
        transfer.Transfer(mipCount, "m_MipCount", 16);
        transfer.Transfer(dataSize, "m_DataSize", 16);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Align();
        SInt32 byteCount = SInt32(dataSize);
        transfer.TransferTypeless(&byteCount, "image data");
        if constexpr (TransferFunction::kIsReading)
        {
            // The data size is the in-line byte count: a file whose pixels
            // were streamed out keeps the full size in m_DataSize and none
            // in-line. In-line data must agree with the stored sizes before
            // any buffer is sized from it.
            const UInt32 storedDataSize = dataSize;
            dataSize = UInt32(byteCount);
            // A side of 16384 halves 14 times before reaching 1, hence at most 15 levels.
            bool consistent = width >= 0 && height >= 0 && depth >= 0 && width <= 16384 && height <= 16384 &&
                              mipCount >= 1 && mipCount <= 15 && byteCount >= 0;
            // Zero in-line bytes are legal for streamed pixels, so the comparison is skipped for
            // them.
            if (consistent && dataSize != 0)
                consistent = UInt64(dataSize) == GetMipChainByteSize(width, height, format, mipCount) * UInt64(depth);
            if (consistent && UInt64(dataSize) > 0x7FFFFFFFull)
                consistent = false;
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
                m_Data = static_cast<UInt8*>(AllocateWithLabel(dataSize, 32, kMemTexture));
                // Out of memory (the allocator reported it): an empty
                // texture, its stored pixels skipped.
                if (m_Data == nullptr)
                {
                    dataSize = 0;
                    AdoptData(0, 0, 0, format, 1, nullptr, 0);
                }
            }
            // Exact, since non-zero in-line data was checked to be chain size times depth: 168
            // bytes in 2 slices give 84.
            m_SliceSize = dataSize != 0 && depth != 0 ? dataSize / UInt32(depth) : 0;
            // Uses byteCount, not dataSize, because the stored pixels have to be passed over even
            // when they were rejected or could not be allocated; m_StreamData is read right after
            // them.
            transfer.TransferTypelessData(UInt32(byteCount), m_Data);
        }
        else
            transfer.TransferTypelessData(UInt32(byteCount), m_Data);
        transfer.Transfer(m_StreamData, "m_StreamData");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2DArray)
