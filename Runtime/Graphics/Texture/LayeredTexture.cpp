/*
 * Keeps one CPU block of pixels and its GPU copy in step over a texture's life. AdoptData swaps in
 * a new block and layout and deletes the GPU texture made from the old one. UploadTexture,
 * supplied by the derived class, sends the block to the device, and FinishUpload records the
 * result in m_Uploaded. FinishUpload may also free the block, so m_Data can be null on a texture
 * that is in use.
 */
#include "Runtime/Graphics/Texture/LayeredTexture.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

LayeredTexture::~LayeredTexture()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemTexture);
}

void LayeredTexture::Reset()
{
    Texture::Reset();
    m_ColorSpace = 0;
    m_TextureSettings.Reset();
}

void LayeredTexture::DeleteGpuTexture()
{
    // The flag makes a second call, or a call before the first upload, do nothing.
    if (!m_Uploaded)
        return;
    GetGfxDevice().DeleteTexture(m_TexID);
    m_Uploaded = false;
}

void LayeredTexture::CleanupBeforeDestroy()
{
    DeleteGpuTexture();
    Texture::CleanupBeforeDestroy();
}

void LayeredTexture::AwakeAfterLoadThreaded()
{
    // A size without in-line pixels means streamed data; a texture with a dimension of 0 queues
    // nothing.
    if (m_Data == nullptr && m_Width > 0 && m_Height > 0 && m_Depth > 0)
        QueueStreamedUpload(0);
}

void LayeredTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    // With no CPU block and no mode bit besides 0x4, nothing is uploaded here, which leaves the
    // pixels to the upload queued by AwakeAfterLoadThreaded. Mode 0x5 uploads even without a
    // block.
    if ((int(mode) & ~0x4) != 0 || m_Data != nullptr)
        if (!ReuploadData())
            UploadTexture();
}

void LayeredTexture::UnloadFromGpu(bool force)
{
    // SetReadableFromScript(false) sets this flag. UploadToGpu refuses such a texture, so an
    // unforced unload must keep its GPU copy.
    if (m_IsUnreloadable && !force)
        return;
    DeleteGpuTexture();
}

void LayeredTexture::UploadToGpu()
{
    if (m_IsUnreloadable)
        return;
    if (!ReloadFromFile(*this, m_Data != nullptr, m_IsReadable))
        UploadTexture();
}

bool LayeredTexture::ExtractImage(ImageReference& image, int blitMode, bool, int) const
{
    if (m_Data == nullptr)
        return false;
    // Wraps m_Data without copying; the first slice's level 0 starts the block, so no offset is
    // needed.
    ImageReference source(m_Format, m_Width, m_Height, m_Width * GetBytesPerPixel(m_Format), m_Data);
    BlitLevelInto(source, image, blitMode);
    return true;
}

void LayeredTexture::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMaps();
    UploadTexture();
}

void LayeredTexture::AdoptData(int width, int height, int depth, TextureFormat format, int mipCount, UInt8* data,
                               UInt64 size)
{
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    // The texture owns data from here on and later frees it under kMemTexture, so it must come
    // from that label and must not be the current m_Data.
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemTexture);
    DeleteGpuTexture();
    m_Data = data;
    m_DataSize = size;
    // One texel in UV units: a width of 256 gives 0.00390625.
    m_TexelSize = Vector2f(1.0f / float(width), 1.0f / float(height));
}

bool LayeredTexture::AdoptFilledData(int width, int height, int depth, TextureFormat format, int mipCount, UInt64 size)
{
    UInt8* data = static_cast<UInt8*>(AllocateWithLabel(size_t(size), 32, kMemTexture));
    if (data == nullptr)
        return false;
    std::memset(data, 0xFF, size_t(size));
    AdoptData(width, height, depth, format, mipCount, data, size);
    return true;
}

void LayeredTexture::ReportCorruptedData(const char* typeName, int byteCount, int width, int height, int depth,
                                         int format, int mipCount, UInt32 dataSize) const
{
    ErrorString(FormatString("%s '%s' is corrupted: %d bytes of image data for %dx%dx%d, format %d, %d mip(s), "
                             "stored size %u; the texture is left empty",
                             typeName, GetName(), byteCount, width, height, depth, format, mipCount, dataSize)
                    .c_str(),
                GetInstanceID());
}

void LayeredTexture::FinishUpload()
{
    TextureIdMap::UpdateTexture(m_TexID, this);
    ApplySettings();
    GetGfxDevice().SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
    if (!m_IsReadable)
    {
        FreeWithLabel(m_Data, kMemTexture);
        m_Data = nullptr;
        m_DataSize = 0;
    }
}

bool LayeredTexture::BlitPixels32(int count, const ColorRGBA32* colors, UInt8* level, int width, int rows, int rowBytes)
{
    // The product is taken in 64 bits: 65536 x 65536 would not fit in an int.
    if (SInt64(count) != SInt64(width) * rows)
    {
        ErrorString("SetPixels32 called with invalid number of pixels in the array", GetInstanceID());
        return false;
    }
    ImageReference source(4, width, rows, width * 4, reinterpret_cast<UInt8*>(const_cast<ColorRGBA32*>(colors)));
    ImageReference target(m_Format, width, rows, rowBytes, level);
    ImageBlit::Blit(source, target, ImageBlit::kBlitCopy);
    return true;
}
