#pragma once

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture.h"

// The base of textures whose pixels come from a live source (a camera, a
// video): a 2D GPU texture of the source's size, optionally a CPU copy of
// the pixels in 32-bit form, and a playing state. Every live video texture
// is listed, so that the engine can update, pause or stop all at once.
class BaseVideoTexture : public Texture
{
    REGISTER_CLASS(BaseVideoTexture, Texture);

public:
    BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    size_t GetExtraMemorySize() const override { return size_t(m_Width) * size_t(m_Height) * 4; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDimension() const override { return kTexDim2D; }
    void UnloadFromGpu(bool) override {}
    void UploadToGpu() override {}
    bool ExtractImage(ImageReference& image, int blitMode, bool useMip, int imageIndex) const override;

    virtual void InitVideoMemory(int width, int height);
    virtual void ReleaseVideoMemory();
    virtual UInt32* GetImageBuffer() { return m_ImageBuffer; }
    virtual void UploadTextureData();
    virtual void Update() = 0;
    virtual void Play() { m_Playing = true; }
    virtual void Pause() { m_Playing = false; }
    virtual void Stop() { m_Playing = false; }
    virtual bool IsPlaying() const { return m_Playing; }
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual TextureFormat GetBufferTextureFormat() const { return kTexFormatARGB32; }

    bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }
    bool KeepsCpuBuffer() const { return m_KeepsCpuBuffer; }
    // The block the CPU copy lives in: one spare row before the pixels.
    const UInt32* GetImageBufferBlock() const { return m_ImageBuffer != nullptr ? m_ImageBuffer - m_Width : nullptr; }

    // Broadcasts over every listed video texture (main thread).
    static void UpdateVideoTextures();
    static void PauseVideoTextures();
    static void StopVideoTextures();
    static void SuspendVideoTextures();
    static void ResumeVideoTextures();
    static size_t GetVideoTextureCount();

protected:
    // width x height pixels in a block of width x (height + 1), the pointer
    // one row in; null when there is no room or the sizes overflow.
    bool AllocateImageBuffer();
    void SetSize(int width, int height);
    void SetTexelSizeFromData();

    UInt32* m_ImageBuffer = nullptr;
    int m_Width = 16;
    int m_Height = 16;
    bool m_Playing = false;
    bool m_DidUpdateThisFrame = false;
    bool m_KeepsCpuBuffer = true;
};
