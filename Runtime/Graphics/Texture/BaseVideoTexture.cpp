#include "Runtime/Graphics/Texture/BaseVideoTexture.h"

#include <algorithm>
#include <climits>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

IMPLEMENT_REGISTER_CLASS(BaseVideoTexture, 237, kClassAbstract);

namespace
{
dynamic_array<BaseVideoTexture*>& VideoTextures()
{
    static dynamic_array<BaseVideoTexture*> list(kMemTexture);
    return list;
}

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

BaseVideoTexture::BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_TexelSize = Vector2f(1.0f / 16, 1.0f / 16);
}

BaseVideoTexture::~BaseVideoTexture()
{
    BaseVideoTexture::ReleaseVideoMemory();
}

void BaseVideoTexture::CleanupBeforeDestroy()
{
    if (m_TexID.IsValid() && IsGfxDeviceActive())
        GetGfxDevice().DeleteTexture(m_TexID);
    dynamic_array<BaseVideoTexture*>& list = VideoTextures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    Texture::CleanupBeforeDestroy();
}

void BaseVideoTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    dynamic_array<BaseVideoTexture*>& list = VideoTextures();
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void BaseVideoTexture::SetTexelSizeFromData()
{
    const int width = GetDataWidth();
    const int height = GetDataHeight();
    m_TexelSize = Vector2f(width != 0 ? 1.0f / width : 1.0f, height != 0 ? 1.0f / height : 1.0f);
}

void BaseVideoTexture::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    SetTexelSizeFromData();
}

bool BaseVideoTexture::AllocateImageBuffer()
{
    if (m_Height == INT_MAX)
    {
        ErrorString("integer overflow in addition");
        return false;
    }
    const UInt64 pixels = UInt64(UInt32(m_Width)) * UInt64(UInt32(m_Height + 1));
    if (m_Width < 0 || m_Height < 0 || pixels > UInt64(INT_MAX) || pixels * 4 > UInt64(SIZE_MAX))
    {
        ErrorString("integer overflow in multiplication");
        return false;
    }
    UInt32* block = static_cast<UInt32*>(AllocateWithLabel(size_t(pixels) * 4, 16, GetMemoryLabel()));
    if (block == nullptr)
        return false;
    m_ImageBuffer = block + m_Width;
    return true;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    if ((!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) && GetGraphicsCaps().npotSupport == 0)
        WarningString("Warning! Video texture requires non-power-of-two-textures support in hardware.");
    ReleaseVideoMemory();
    SetSize(width, height);
    if (m_KeepsCpuBuffer)
    {
        if (!AllocateImageBuffer())
            return;
        const UInt32 black = GetBufferTextureFormat() == kTexFormatARGB32 ? 0x000000FFu : 0xFF000000u;
        std::fill(m_ImageBuffer, m_ImageBuffer + size_t(m_Width) * size_t(m_Height), black);
    }
    if (!IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_ImageBuffer != nullptr)
    {
        device.DeleteTexture(m_TexID);
        const int bytes = m_Width * m_Height * 4;
        device.UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const UInt8*>(m_ImageBuffer), bytes, m_Width,
                               m_Height, GetBufferTextureFormat(), 1, 0, 0, GetActiveTextureColorSpace());
        TextureIdMap::UpdateTexture(m_TexID, this);
        m_DidUpdateThisFrame = true;
    }
    device.SetTextureParams(m_TexID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false, 0, 0);
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_ImageBuffer == nullptr)
        return;
    // Freed from the spare row it was allocated with.
    FreeWithLabel(m_ImageBuffer - m_Width, GetMemoryLabel());
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::UploadTextureData()
{
    if (m_ImageBuffer == nullptr)
    {
        m_DidUpdateThisFrame = !m_KeepsCpuBuffer;
        return;
    }
    if (IsGfxDeviceActive())
        GetGfxDevice().UploadTextureSubData2D(m_TexID, reinterpret_cast<const UInt8*>(m_ImageBuffer),
                                              m_Width * m_Height * 4, 0, 0, 0, m_Width, m_Height,
                                              GetBufferTextureFormat(), GetActiveTextureColorSpace());
    m_DidUpdateThisFrame = true;
}

bool BaseVideoTexture::ExtractImage(ImageReference& image, int blitMode, bool, int) const
{
    if (m_ImageBuffer == nullptr)
        return false;
    const ImageReference source(GetBufferTextureFormat(), m_Width, m_Height, m_Width * 4,
                                reinterpret_cast<UInt8*>(m_ImageBuffer));
    image.BlitImage(source, blitMode);
    return true;
}

void BaseVideoTexture::UpdateVideoTextures()
{
    for (BaseVideoTexture* texture : VideoTextures())
    {
        texture->m_DidUpdateThisFrame = false;
        if (texture->IsPlaying())
            texture->Update();
    }
}

void BaseVideoTexture::PauseVideoTextures()
{
    for (BaseVideoTexture* texture : VideoTextures())
        texture->Pause();
}

void BaseVideoTexture::StopVideoTextures()
{
    for (BaseVideoTexture* texture : VideoTextures())
    {
        texture->Stop();
        texture->UnloadFromGpu(false);
        texture->UploadToGpu();
    }
}

void BaseVideoTexture::SuspendVideoTextures()
{
    for (BaseVideoTexture* texture : VideoTextures())
        texture->Suspend();
}

void BaseVideoTexture::ResumeVideoTextures()
{
    for (BaseVideoTexture* texture : VideoTextures())
        texture->Resume();
}

size_t BaseVideoTexture::GetVideoTextureCount()
{
    return VideoTextures().size();
}
