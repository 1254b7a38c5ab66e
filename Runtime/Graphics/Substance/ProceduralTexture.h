#pragma once

#include "Runtime/Graphics/Substance/SubstanceRecords.h"
#include "Runtime/Graphics/Texture/Texture.h"

class ProceduralMaterial;
struct ColorRGBA32;

// The texture that shows one output of a procedural material. Its GPU
// texture comes from a generated kit output, from the baked pixels stored
// with it, or from a one-texel placeholder, in that order of preference.
class ProceduralTexture : public Texture
{
    REGISTER_CLASS(ProceduralTexture, Texture);
    DECLARE_OBJECT_SERIALIZE()

public:
    ProceduralTexture(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    static void InitializeClass() {}
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;
    void Reset() override;
    bool SkipInReferenceScan() const override { return false; }

    // Texture
    bool HasMipMap() const override { return m_TextureParameters.mipLevels != 1; }
    int GetMipCount() const override { return m_TextureParameters.mipLevels; }
    int GetDataWidth() const override { return m_TextureParameters.width; }
    int GetDataHeight() const override { return m_TextureParameters.height; }
    int GetDimension() const override { return 2; }
    void UnloadFromGpu(bool force) override;
    void UploadToGpu() override;
    bool ExtractImage(ImageReference& image, int blitMode, bool useMip, int imageIndex) const override;

    // A finished output from the kit (main thread); the caller keeps and
    // frees the pixels.
    void UploadSubstanceOutput(const KitTexture& output);
    void UploadBakedData();
    void UploadPlaceholder();
    void ReleaseGpuTexture();
    void RelinkMaterialProperties();
    // Every pixel of the readable RAW output's CPU copy as 8-bit RGBA (the
    // destination holds the baked width x height).
    bool ReadPixels32(ColorRGBA32* destination) const;

    // A copy owned by material (null: none) for a run-time material copy.
    static ProceduralTexture* CreateCopy(ProceduralTexture& source, ProceduralMaterial* material);

    int GetProceduralOutputType() const { return m_Output.outputType; }
    bool HasAlpha() const { return m_Output.outputFormat < 2; }
    int GetFormat() const;

    ProceduralOutput& GetOutput() { return m_Output; }
    const ProceduralOutput& GetOutput() const { return m_Output; }
    InstanceID GetOwnerMaterial() const { return m_OwnerMaterial; }
    void SetOwnerMaterial(InstanceID material) { m_OwnerMaterial = material; }
    PPtr<ProceduralMaterial>& GetSubstanceMaterialReference() { return m_SubstanceMaterial; }
    bool HasGeneratedData() const { return m_HasGeneratedData; }
    void SetHasGeneratedData(bool value) { m_HasGeneratedData = value; }
    dynamic_array<UInt8>& GetBakedData() { return m_BakedData; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }
    TextureParameters& GetTextureParameters() { return m_TextureParameters; }
    const TextureParameters& GetTextureParameters() const { return m_TextureParameters; }

    // Kit pixel format -> engine texture format; -1 for formats the kit is
    // not meant to produce.
    static int EngineFormatOfKitFormat(int kitFormat);

private:
    ProceduralMaterial* ResolveOwner() const;
    void RegisterAndApply(bool withMips);

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    InstanceID m_OwnerMaterial = 0;
    TextureParameters m_TextureParameters;
    dynamic_array<UInt8> m_BakedData;
    TextureParameters m_BakedParameters;
    InstanceID m_RelinkSource = 0;
    ProceduralOutput m_Output;
    bool m_HasGeneratedData = false;
};
