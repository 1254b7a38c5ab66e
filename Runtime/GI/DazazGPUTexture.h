#pragma once

#include "Runtime/core/Types.h"
#include "platform/gi/EnlightenKit.h"

// Where the GI kit writes one output of a system: a region of an atlas
// texture's pixel memory (not owned), its row pitch and the output's size.
class DazazGPUTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    DazazGPUTextureUpdater(SInt32 formatCode, SInt32 rowPitch, SInt32 width, SInt32 height, void* pixels,
                           SInt32 colorSpace, SInt32 outputIndex);

    // Destroys and frees the updater through the kit's allocator.
    void Release() override;
    void* GetPixelData() const override { return m_Pixels; }
    SInt32 GetRowPitch() const override { return m_RowPitch; }
    SInt32 GetPendingUploads() const override { return 0; }
    bool IsReadyForUpdate() const override { return true; }
    void OnBeginUpdate() override {}
    void OnEndUpdate() override {}
    void OnBeginCommit() override {}
    void OnEndCommit() override {}
    bool HasFormat(SInt32 formatCode) const override { return formatCode == m_FormatCode; }

    SInt32 GetWidth() const { return m_Width; }
    SInt32 GetHeight() const { return m_Height; }

    static DazazGPUTextureUpdater* Create(SInt32 formatCode, SInt32 rowPitch, SInt32 width, SInt32 height, void* pixels,
                                          SInt32 colorSpace, SInt32 outputIndex);

private:
    SInt32 m_FormatCode;
    SInt32 m_RowPitch;
    SInt32 m_Width;
    SInt32 m_Height;
    void* m_Pixels;
    SInt32 m_ColorSpace;
    SInt32 m_OutputIndex;
};

// The kit's output texture: owns its updater.
class DazazGPUTexture : public Enlighten::IGpuTexture
{
public:
    explicit DazazGPUTexture(DazazGPUTextureUpdater* updater) : m_Updater(updater) {}
    // Null for a null updater.
    static DazazGPUTexture* Create(DazazGPUTextureUpdater* updater);

    // Releases the updater, then destroys and frees the texture.
    void Release() override;
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    DazazGPUTextureUpdater* m_Updater;
};
