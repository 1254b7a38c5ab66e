/*
 * Pairs each GPU texture with the updater that describes its pixel memory. The updater is created
 * first and handed to the texture, which from then on owns it, so a caller releases just the
 * texture. Neither release touches the pixels.
 */
#include "Runtime/GI/DazazGPUTexture.h"

DazazGPUTextureUpdater::DazazGPUTextureUpdater(SInt32 formatCode, SInt32 rowPitch, SInt32 width, SInt32 height,
                                               void* pixels, SInt32 colorSpace, SInt32 outputIndex)
    : m_FormatCode(formatCode), m_RowPitch(rowPitch), m_Width(width), m_Height(height), m_Pixels(pixels),
      m_ColorSpace(colorSpace), m_OutputIndex(outputIndex)
{
}

DazazGPUTextureUpdater* DazazGPUTextureUpdater::Create(SInt32 formatCode, SInt32 rowPitch, SInt32 width, SInt32 height,
                                                       void* pixels, SInt32 colorSpace, SInt32 outputIndex)
{
    return Geo::GeoNew<DazazGPUTextureUpdater>("DazazGPUTextureUpdater", formatCode, rowPitch, width, height, pixels,
                                               colorSpace, outputIndex);
}

void DazazGPUTextureUpdater::Release()
{
    Geo::GeoDelete(this);
}

DazazGPUTexture* DazazGPUTexture::Create(DazazGPUTextureUpdater* updater)
{
    return updater != nullptr ? Geo::GeoNew<DazazGPUTexture>("DazazGPUTexture", updater) : nullptr;
}

void DazazGPUTexture::Release()
{
    // The updater has to go first, because m_Updater can't be read once GeoDelete has ended this
    // object.
    if (m_Updater != nullptr)
    {
        m_Updater->Release();
        m_Updater = nullptr;
    }
    Geo::GeoDelete(this);
}
