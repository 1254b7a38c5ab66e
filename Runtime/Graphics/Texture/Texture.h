#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/serialize/StreamingInfo.h"

// The abstract base of every texture asset: GPU texture id, sampler settings
// and how they reach the device, texel size and mip count, the reference to
// pixels streamed from a resource file, and the process-wide anisotropy mode
// and master texture limit.
class Texture : public NamedObject
{
    REGISTER_CLASS(Texture, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    Texture(MemoryLabel label, ObjectCreationMode mode);
    ~Texture() override;

    static void InitializeClass();
    static void CleanupClass();

    void SetName(const char* name) override;
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    bool SkipInReferenceScan() const override { return true; }
    void Reset() override;

    virtual void ApplySettings();
    virtual TextureID GetTextureID() const { return m_TexID; }
    virtual int GetGpuWidth() const { return GetDataWidth(); }
    virtual int GetGpuHeight() const { return GetDataHeight(); }
    virtual Vector2f GetTexelSize() const { return m_TexelSize; }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int GetMipCount() const { return m_MipCount; }
    virtual int GetSamplerApplyMode() const { return 2; }
    virtual bool QueryFormatMode() const { return false; }
    virtual bool GetQualityMipOffset() const { return false; }
    virtual bool IsDataAvailable() const { return true; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetLayerCount() const { return 1; }
    virtual int GetDimension() const = 0;
    virtual int GetRenderTargetValue() const { return 0; }
    virtual void PrepareUpload(void* request, int levelCount)
    {
        (void)request;
        (void)levelCount;
    }
    virtual bool ReuploadData();
    virtual bool IsReadable() const { return true; }
    virtual void UnloadFromGpu(bool force) = 0;
    virtual void UploadToGpu() = 0;
    // A converted copy of the pixels in image (blitMode 0 copies at the
    // source's size); false without pixels.
    virtual bool ExtractImage(ImageReference& image, int blitMode, bool useMip, int imageIndex) const = 0;

    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    TextureSettings& GetSettingsMutable() { return m_TextureSettings; }
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetUsageMode(int mode);
    int GetUsageMode() const { return m_UsageMode; }
    void SetStoredColorSpace(int colorSpace);
    void SetStoredColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // The stored colour space under linear rendering, else 0.
    int GetActiveTextureColorSpace() const;
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    void* GetNativeTexturePtr();
    bool IsReloadableFromFile() const;

    // Reloads a texture without CPU data from its serialized file; false
    // when the caller should upload from memory.
    static bool ReloadFromFile(Texture& texture, bool hasCpuData, bool readable);

    static void SetAnisotropicFiltering(int mode);
    static int GetAnisotropicFiltering();
    static void SetGlobalAnisotropicFilteringLimits(int minAniso, int maxAniso);
    static void GetGlobalAnisotropicFilteringLimits(int& minAniso, int& maxAniso);
    static void SetMasterTextureLimit(int limit, bool reload);
    static int GetMasterTextureLimit();
    static void ReloadAll(bool unload, bool load, bool force);
    // Called after textures were uploaded again (master texture limit,
    // reload of all textures), for what caches texture-derived data.
    static void SetTexturesReloadedListener(void (*listener)());
    // Procedural textures are reloaded by their materials' module, which
    // installs this (unload, regenerate) while it is set up.
    static void SetProceduralReloadFunction(void (*reload)(bool unload, bool regenerate));
    // The render texture whose colour surface (or, without one, depth
    // surface) is active at a render target index, or null.
    static class RenderTexture* FindTextureByID(int renderTargetIndex);

    // Blits a level into image; a copy (mode 0) keeps the level's size but
    // never beyond image's own rows: a larger level is cut at its edge.
    static void BlitLevelInto(ImageReference source, ImageReference& image, int blitMode);

protected:
    TextureSettings m_TextureSettings;
    TextureID m_TexID;
    SharedTextureData* m_TexData = nullptr;
    int m_UsageMode = 0;
    int m_ColorSpace = 0;
    Vector2f m_TexelSize{1.0f, 1.0f};
    int m_MipCount = 1;
    StreamingInfo m_StreamData;
    // The streamed-pixel upload queued while loading (request, version). The
    // fence kept is the request's version at queueing, which the upload
    // manager keeps in 32 bits: a wider field would hold the same value.
    void* m_UploadRequest = nullptr;
    UInt32 m_UploadVersion = 0;

public:
    void* GetPendingUploadRequest() const { return m_UploadRequest; }
    UInt32 GetPendingUploadVersion() const { return m_UploadVersion; }
    // Fills the request from the texture and queues it (loading thread).
    void QueueStreamedUpload(UInt32 uploadFlags);
    // The file that holds the streamed pixels: archive paths and absolute
    // paths as stored, names relative to the data folder.
    core::string ResolveStreamPath() const;

protected:
private:
    static void SetAnisotropicFilteringForced(int mode, bool force);
};

// TextureID -> the texture that owns it (main thread).
class TextureIdMap
{
public:
    static void UpdateTexture(TextureID id, Texture* texture);
    static void RemoveTexture(TextureID id);
    static Texture* Find(TextureID id);
};
