/*
 * Keeps an array of cube maps as one block of CPU memory and sends it to the graphics device.
 * Pixels arrive either from InitTexture, which checks the limits and sizes the block, or from
 * Transfer, which checks the stored fields before allocating. m_BytesPerFace ties the rest
 * together: pixel access, mip rebuilding and uploads address faces with it, and zero means there
 * is nothing in memory to upload. When a loaded texture has a size but no pixels in memory,
 * AwakeAfterLoadThreaded queues a streamed upload instead, described by PrepareUpload.
 */
#include "Runtime/Graphics/Texture/CubemapArray.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/ImagePixelAccess.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"

IMPLEMENT_REGISTER_CLASS(CubemapArray, 188, kClassFlagNone);

CubemapArray::CubemapArray(MemoryLabel label, ObjectCreationMode mode) : LayeredTexture(label, mode) {}

// The checks run from device support down to total size, and each failure logs against this object
// and returns false before AdoptFilledData is reached, so a rejected call leaves the current
// contents alone.
bool CubemapArray::InitTexture(int width, int height, int cubemapCount, TextureFormat format, bool mipmapped)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int id = GetInstanceID();
    if (!caps.supportsCubemapArrayTextures)
    {
        ErrorString("TextureCubeArray is not supported on this platform/GPU", id);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorString(FormatString("Invalid texture format (%i) for TextureCubeArray", format).c_str(), id);
        return false;
    }
    if (width <= 0 || width > caps.maxTextureSize)
    {
        ErrorString(FormatString("TextureCubeArray has out of range width (got %i max supported %i)", width,
                                 caps.maxTextureSize)
                        .c_str(),
                    id);
        return false;
    }
    if (height <= 0 || height > caps.maxTextureSize)
    {
        ErrorString(FormatString("TextureCubeArray has out of range height (got %i max supported %i)", height,
                                 caps.maxTextureSize)
                        .c_str(),
                    id);
        return false;
    }
    // The device limit counts faces, not cubes, so the count is multiplied by six, in 64 bits so
    // that a huge count can't wrap. With a limit of 2048 slices, 341 cubes (2046 faces) pass and
    // 342 (2052) fail.
    if (cubemapCount <= 0 || SInt64(cubemapCount) * 6 > caps.maxTextureArraySlices)
    {
        ErrorString(FormatString("TextureCubeArray has out of range cubemap count (got %i max supported %i)",
                                 cubemapCount, caps.maxTextureArraySlices / 6)
                        .c_str(),
                    id);
        return false;
    }
    // Faces are square, so width stands for both sides from here on. A width of 8 with mipmaps
    // gives 4 levels: 8, 4, 2 and 1.
    const int mipCount = mipmapped ? GetMipLevelCount(width, width, 1) : 1;
    const UInt64 bytesPerFace = GetMipChainByteSize(width, width, format, mipCount);
    const UInt64 total = bytesPerFace * UInt64(cubemapCount) * 6;
    // The total must stay below 2^31 bytes. At 4 bytes per pixel, a 4096 x 4096 face without mips
    // takes 64 MiB and a cube 384 MiB, so 5 cubes (1920 MiB) pass and 6 (2304 MiB) are refused.
    if (total >= 0x80000000ull)
    {
        ErrorString("TextureCubeArray is too large; only support up to 2GB sizes", id);
        return false;
    }
    if (!AdoptFilledData(width, width, cubemapCount, format, mipCount, total))
        return false;
    // Set only once the data has been adopted, since LevelStart and the uploads multiply by it to
    // find faces in m_Data.
    m_BytesPerFace = bytesPerFace;
    return true;
}

void CubemapArray::UploadTexture()
{
    // A texture made unreadable by ApplyFromScript is not sent again once it has been uploaded.
    if (m_IsUnreloadable && m_Uploaded)
        return;
    // Having nothing to send is not an error here: streamed textures have a null m_Data and zero
    // bytes per face after loading, and get their pixels through PrepareUpload's request instead.
    if (!GetGraphicsCaps().supportsCubemapArrayTextures || m_Data == nullptr || m_BytesPerFace == 0 ||
        !IsGfxDeviceActive())
        return;
    GetGfxDevice().UploadTextureCubeArray(m_TexID, m_Data, m_BytesPerFace, m_Width, m_Depth, m_Format, m_MipCount, 0,
                                          GetActiveTextureColorSpace());
    FinishUpload();
}

void CubemapArray::AwakeAfterLoadThreaded()
{
    // Runs after Transfer. A null m_Data with a non-zero size means that no pixels were held
    // in-line, so they have to come from the stream. A texture emptied by Transfer has zero width
    // and count and queues nothing.
    if (m_Data == nullptr && m_Width > 0 && m_Depth > 0)
        QueueStreamedUpload(0);
}

void CubemapArray::PrepareUpload(void* requestPointer, int mipsToSkip)
{
    // The caller passes the request as an untyped pointer; it must point to an AsyncUploadRequest.
    AsyncUploadRequest& r = *static_cast<AsyncUploadRequest*>(requestPointer);
    r.format = m_Format;
    // One element is a single face with its whole mip chain, while layerCount counts cubes and
    // depth counts faces. Two cubes give layerCount 2, depth 12 and, for fixed-size formats, 12
    // times elementDataSize as the image size.
    r.elementDataSize = GetMipChainByteSize(m_Width, m_Width, m_Format, m_MipCount);
    r.width = r.height = r.dataWidth = r.dataHeight = m_Width;
    r.layerCount = m_Depth;
    r.depth = m_Depth * 6;
    // Crunched data has no fixed size per face: the stream holds it whole.
    r.imageDataSize =
        m_Format == 28 || m_Format == 29 ? UInt64(m_StreamData.size) : r.elementDataSize * UInt64(m_Depth) * 6;
    r.dimension = kTexDimCubeArray;
    r.mipCount = m_MipCount;
    r.mipsToSkip = mipsToSkip;
    r.hasMipMaps = m_MipCount > 1;
    // Marked as uploaded as soon as the request is filled in, which together with m_IsUnreloadable
    // makes later UploadTexture calls return early.
    m_Uploaded = true;
}

// Repeats the device call of UploadTexture rather than calling it: with m_IsUnreloadable just set,
// UploadTexture would return early for a texture already uploaded once, and the script's new
// pixels would never reach the device.
void CubemapArray::ApplyFromScript(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        // Both flags are set before FinishUpload runs, and they stay set even if one of the
        // returns below skips the upload.
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // Mips are rebuilt before the upload so that the device receives levels matching the new top
    // level.
    if (updateMipmaps)
        RebuildMipMaps();
    if (m_Data == nullptr)
        return;
    if (!GetGraphicsCaps().supportsCubemapArrayTextures || m_BytesPerFace == 0 || !IsGfxDeviceActive())
        return;
    GetGfxDevice().UploadTextureCubeArray(m_TexID, m_Data, m_BytesPerFace, m_Width, m_Depth, m_Format, m_MipCount, 0,
                                          GetActiveTextureColorSpace());
    FinishUpload();
}

void CubemapArray::RebuildMipMaps()
{
    if (m_MipCount <= 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorString("Rebuilding mipmaps of compressed CubemapArray textures is not supported", GetInstanceID());
        return;
    }
    // Each face has its own chain, so the levels are generated face by face, starting at multiples
    // of m_BytesPerFace. Level 0 must already hold the wanted pixels.
    for (int face = 0; face < m_Depth * 6; ++face)
        GenerateMipChain(m_Data + UInt64(face) * m_BytesPerFace, m_Width, m_Width, 1, m_Format);
}

// Shared gate of the four pixel methods; it must pass before LevelStart, which does no checks of
// its own. An empty or null buffer fails without a message, while a bad face, element or mip is
// logged.
bool CubemapArray::ValidatePixelAccess(int count, const void* buffer, int face, int element, int mip) const
{
    if (count == 0 || buffer == nullptr)
        return false;
    const int id = GetInstanceID();
    if (m_Data == nullptr)
    {
        ErrorString("CubemapArray has no data", id);
        return false;
    }
    if (face < 0 || face > 5)
    {
        ErrorString(FormatString("Invalid CubemapArray face %i", face).c_str(), id);
        return false;
    }
    if (element < 0 || element >= m_Depth)
    {
        ErrorString(FormatString("Invalid CubemapArray array element (has %i elements, got index %i)", m_Depth, element)
                        .c_str(),
                    id);
        return false;
    }
    if (mip < 0 || mip >= m_MipCount)
    {
        ErrorString(FormatString("Invalid CubemapArray mip level (has %i mips, got mip %i)", m_MipCount, mip).c_str(),
                    id);
        return false;
    }
    return true;
}

// Finds a level by skipping whole faces and then the larger levels of the same face; size receives
// the level's side. At width 8 and 4 bytes per pixel, element 2, face 3, mip 2 is image 15, 320
// bytes in (256 + 64), with a side of 2.
UInt8* CubemapArray::LevelStart(int face, int element, int mip, int& size) const
{
    size = std::max(1, m_Width >> mip);
    return m_Data + (UInt64(element) * 6 + UInt64(face)) * m_BytesPerFace +
           GetMipChainByteSize(m_Width, m_Width, m_Format, mip);
}

// Guards the reading methods, which write size x size pixels into the caller's buffer. A larger
// buffer is accepted; for a side of 4, 16 pixels is the minimum.
bool CubemapArray::CheckPixelBuffer(const char* function, int count, int size) const
{
    if (SInt64(count) >= SInt64(size) * size)
        return true;
    ErrorString(FormatString("%s called with insufficient pixel buffer size (%d), must be at least %dx%d", function,
                             count, size, size)
                    .c_str(),
                GetInstanceID());
    return false;
}

bool CubemapArray::SetPixels(int count, const ColorRGBA* colors, int face, int element, int mip)
{
    if (!ValidatePixelAccess(count, colors, face, element, mip))
        return false;
    int s;
    UInt8* level = LevelStart(face, element, mip, s);
    return SetImagePixels(level, s, s, m_Format, 0, 0, s, s, count, colors);
}

bool CubemapArray::SetPixels32(int count, const ColorRGBA32* colors, int face, int element, int mip)
{
    if (!ValidatePixelAccess(count, colors, face, element, mip))
        return false;
    int s;
    UInt8* level = LevelStart(face, element, mip, s);
    // The count must match the level exactly here, unlike the reading methods, which accept a
    // larger buffer.
    if (SInt64(count) != SInt64(s) * s)
    {
        ErrorString("SetPixels32 called with invalid number of pixels in the array", GetInstanceID());
        return false;
    }
    return BlitPixels32(count, colors, level, s, s, GetRowBytesFromWidthAndFormat(s, m_Format));
}

bool CubemapArray::GetPixels(int count, ColorRGBA* colors, int face, int element, int mip) const
{
    if (!ValidatePixelAccess(count, colors, face, element, mip))
        return false;
    int s;
    const UInt8* level = LevelStart(face, element, mip, s);
    if (!CheckPixelBuffer("GetPixels", count, s))
        return false;
    return GetImagePixels(level, s, s, m_Format, 0, 0, s, s, colors);
}

bool CubemapArray::GetPixels32(int count, ColorRGBA32* colors, int face, int element, int mip) const
{
    if (!ValidatePixelAccess(count, colors, face, element, mip))
        return false;
    int s;
    const UInt8* level = LevelStart(face, element, mip, s);
    if (!CheckPixelBuffer("GetPixels32", count, s))
        return false;
    return GetImagePixels32(level, s, s, m_Format, 0, 0, s, s, colors);
}

template <class TransferFunction> void CubemapArray::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The reference-remapping pass needs only what the base class visits; the fields below are
    // plain values and pixels.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        // Values go through locals so that a read can be checked as a whole before any of these
        // fields reaches the texture through AdoptData.
        int width = m_Width, count = m_Depth, format = m_Format, mipCount = m_MipCount;
        UInt32 dataSize = UInt32(m_DataSize);
        transfer.Transfer(width, "m_Width", 16);
        transfer.Transfer(count, "m_CubemapCount", 16);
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
            // in-line. In-line data must be exactly the faces' mip chains,
            // count x 6 of them, before a buffer is sized from it or pixels
            // are addressed.
            const UInt32 storedDataSize = dataSize;
            dataSize = UInt32(byteCount);
            // The count limit keeps count x 6 within an int, as GetLayerCount needs. A side of
            // 16384 is 2^14, which has 15 mip levels, hence the mip limit.
            bool consistent = width >= 0 && width <= 16384 && count >= 0 && count <= 0x7FFFFFFF / 6 && mipCount >= 1 &&
                              mipCount <= 15 && byteCount >= 0;
            if (consistent && dataSize != 0)
                consistent =
                    UInt64(dataSize) == GetMipChainByteSize(width, width, format, mipCount) * UInt64(count) * 6ull;
            if (consistent && UInt64(dataSize) > 0x7FFFFFFFull)
                consistent = false;
            if (!consistent)
            {
                ReportCorruptedData(kTypeName, byteCount, width, width, count, format, mipCount, storedDataSize);
                width = count = 0;
                mipCount = 1;
                dataSize = 0;
            }
            AdoptData(width, width, count, format, mipCount, nullptr, dataSize);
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
            // Divides evenly, because the size was checked against count x 6 faces: 12288 bytes
            // for 2 cubes give 1024 per face. It is zero for streamed, rejected or unallocated
            // data, which keeps the uploads from running.
            m_BytesPerFace = dataSize != 0 && count != 0 ? dataSize / (UInt32(count) * 6u) : 0;
            // Passes the stored byteCount, not dataSize, which may have been reset to zero: the
            // stream has to move past all the in-line bytes for m_StreamData to be read from the
            // right place.
            transfer.TransferTypelessData(UInt32(byteCount), m_Data);
        }
        else
            transfer.TransferTypelessData(UInt32(byteCount), m_Data);
        transfer.Transfer(m_StreamData, "m_StreamData");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(CubemapArray)
