/*
 * Holds one generated texture of a procedural material and decides what its GPU texture shows:
 * baked pixels, a one-texel placeholder, or output from the texture kit. Loading puts up baked
 * data or the placeholder, and UploadSubstanceOutput later replaces either with generated pixels.
 * m_Output.uploadState records which of the three is up, and the kGpuTextureExists flag guards
 * deletion, so the upload paths must keep both in step. m_BakedData doubles as the CPU copy that
 * ReadPixels32 and ExtractImage serve. The owning material is resolved from m_OwnerMaterial on
 * each use and may be null.
 */
#include "Runtime/Graphics/Substance/ProceduralTexture.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(ProceduralTexture, 186, 0);

namespace procedural_texture
{
// Keeps size arithmetic in range: at this edge a square RGBA32 top level takes 16384 * 16384 * 4 =
// 1,073,741,824 bytes.
const int kMaxEdge = 16384;

// The bytes a chain of that description takes; 0 for a description no
// texture can have.
UInt64 ChainBytes(int width, int height, int format, int mips)
{
    // The edge tests come first so that the mip count is computed only from usable sizes. A
    // 256x256 texture has at most 9 levels, so asking for 10 gives 0.
    if (width <= 0 || height <= 0 || width > kMaxEdge || height > kMaxEdge || mips < 1 ||
        mips > GetMipLevelCount(width, height, 1) ||
        !(IsAddressableTextureFormat(format) || IsCompressedTextureFormat(format)))
        return 0;
    return GetMipChainByteSize(width, height, format, mips);
}
} // namespace procedural_texture

ProceduralTexture::ProceduralTexture(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_BakedData(kMemSubstance)
{
}

ProceduralTexture::~ProceduralTexture() {}

void ProceduralTexture::Reset()
{
    // Forgets the upload state and the exists flag without deleting a GPU texture, so it belongs
    // before the first upload, as in CreateCopy.
    Texture::Reset();
    m_SubstanceMaterial = PPtr<ProceduralMaterial>();
    m_OwnerMaterial = 0;
    m_TextureParameters = TextureParameters();
    m_BakedParameters = TextureParameters();
    m_BakedData.clear();
    m_RelinkSource = 0;
    m_Output = ProceduralOutput();
    m_HasGeneratedData = false;
}

void ProceduralTexture::CleanupBeforeDestroy()
{
    // Runs before the base clean-up because it still needs m_TexID.
    ReleaseGpuTexture();
    Texture::CleanupBeforeDestroy();
}

// Returns -1 for a kit format with no engine counterpart; UploadSubstanceOutput tests for a
// negative result.
int ProceduralTexture::EngineFormatOfKitFormat(int kitFormat)
{
    switch (kitFormat)
    {
    case 0:
        return kTexFormatRGBA32;
    case 1:
        return kTexFormatDXT1;
    case 7:
        return 33;
    case 11:
        return 34;
    case 17:
        return kTexFormatDXT5;
    default:
        return -1;
    }
}

void ProceduralTexture::AwakeAfterLoadThreaded()
{
    // Output format 0 selects 33 and 2 selects 32; the two others that Transfer lets through, 1
    // and 3, select RGBA32.
    m_Output.engineFormat = m_Output.outputFormat == 0 ? 33 : m_Output.outputFormat == 2 ? 32 : kTexFormatRGBA32;
    // Mode 3 becomes 4 and 4 stays 4, so running this twice gives the same result as running it
    // once.
    if (m_UsageMode == 3)
        m_UsageMode = 4;
    m_Output.usageMode = m_UsageMode;
}

void ProceduralTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    m_Output.texture = GetInstanceID();
    // Loads the owner when it is not in memory yet.
    if ((int(mode) & 0x2) == 0)
        (void)m_SubstanceMaterial.Get();
    const bool baked = m_BakedParameters.width != 0 && !m_BakedData.empty();
    if (baked)
    {
        // Baked pixels replace an empty texture or the placeholder, but not generated output that
        // arrived earlier.
        if (m_Output.uploadState == ProceduralOutput::kUploadNothing ||
            m_Output.uploadState == ProceduralOutput::kUploadPlaceholder)
            UploadBakedData();
    }
    else if (m_Output.uploadState == ProceduralOutput::kUploadNothing)
        UploadPlaceholder();
    // Repeated here because AwakeAfterLoad can be called without the threaded step, as CreateCopy
    // does.
    AwakeAfterLoadThreaded();
}

// Gives null when no owner is set or it cannot be resolved, so callers test the result before
// using it.
ProceduralMaterial* ProceduralTexture::ResolveOwner() const
{
    if (m_OwnerMaterial == kInstanceIDNone)
        return nullptr;
    return PPtr<ProceduralMaterial>::FromInstanceID(m_OwnerMaterial).Get();
}

void ProceduralTexture::ReleaseGpuTexture()
{
    // Makes a second release do nothing. m_TexID itself is kept, and the next upload reuses it.
    if ((m_Output.textureFlags & ProceduralOutput::kGpuTextureExists) == 0)
        return;
    if (m_TexID.IsValid() && IsGfxDeviceActive())
        GetGfxDevice().DeleteTexture(m_TexID);
    // Cleared even with no active device, so the bookkeeping matches what the next upload expects.
    // Resetting uploadState lets a later awake fill the texture again.
    m_Output.textureFlags &= ~UInt32(ProceduralOutput::kGpuTextureExists);
    m_Output.uploadState = ProceduralOutput::kUploadNothing;
}

void ProceduralTexture::UnloadFromGpu(bool)
{
    ReleaseGpuTexture();
}

// Shared last step of the baked and placeholder uploads. The map entry and the flag are set even
// without a device; only the sampler settings need one.
void ProceduralTexture::RegisterAndApply(bool withMips)
{
    TextureIdMap::UpdateTexture(m_TexID, this);
    m_Output.textureFlags |= ProceduralOutput::kGpuTextureExists;
    if (m_TexID.IsValid() && IsGfxDeviceActive())
        m_TextureSettings.Apply(m_TexID, kTexDim2D, withMips, GetActiveTextureColorSpace(), GetSamplerApplyMode(),
                                false);
}

void ProceduralTexture::UploadBakedData()
{
    const TextureParameters& p = m_BakedParameters;
    // Baked pixels go to the device only when they are exactly what their
    // description says: a shorter array would be read past its end.
    const UInt64 expected = procedural_texture::ChainBytes(p.width, p.height, p.textureFormat, p.mipLevels);
    // The sizes must match exactly. A 4x4 RGBA32 image with 3 mips needs 64 + 16 + 4 = 84 bytes;
    // with 80 or 100 the placeholder is shown instead.
    if (expected == 0 || expected != m_BakedData.size())
    {
        ErrorString(FormatString("ProceduralTexture %s: baked data of %zu bytes does not match %dx%d format %d with %d "
                                 "mips; showing the placeholder",
                                 GetName(), m_BakedData.size(), p.width, p.height, p.textureFormat, p.mipLevels)
                        .c_str(),
                    GetInstanceID());
        UploadPlaceholder();
        return;
    }
    // Must precede RegisterAndApply and the state change below, since it clears both the exists
    // flag and uploadState.
    ReleaseGpuTexture();
    m_TexelSize = Vector2f(1.0f / float(p.width), 1.0f / float(p.height));
    if (m_TexID.IsValid() && IsGfxDeviceActive())
    {
        TextureUploadDescriptor d;
        d.texture = m_TexID;
        d.data = m_BakedData.data();
        d.dataSize = m_BakedData.size();
        d.width = p.width;
        d.height = p.height;
        d.mipCount = p.mipLevels;
        d.format = p.textureFormat;
        d.usageMode = m_UsageMode;
        d.colorSpace = GetActiveTextureColorSpace();
        d.masterTextureLimit = Texture::GetMasterTextureLimit();
        UploadTexture2DData(d);
    }
    RegisterAndApply(p.mipLevels != 1);
    m_Output.uploadState = ProceduralOutput::kUploadBaked;
    m_TextureParameters = m_BakedParameters;
    // The descriptor points straight into this array, so it may be emptied only after the upload
    // call. m_BakedParameters stays set, which is how UploadToGpu later knows there is baked data
    // to reload from file.
    m_BakedData.clear();
}

// Leaves m_TextureParameters and m_TexelSize alone, so they go on describing the last real image
// rather than this single texel.
void ProceduralTexture::UploadPlaceholder()
{
    ReleaseGpuTexture();
    static const UInt8 kTexel[4] = {0xFF, 0x00, 0x00, 0xFF};
    if (m_TexID.IsValid() && IsGfxDeviceActive())
    {
        TextureUploadDescriptor d;
        d.texture = m_TexID;
        d.data = kTexel;
        d.dataSize = 4;
        d.width = 1;
        d.height = 1;
        d.mipCount = 1;
        d.format = kTexFormatARGB32;
        d.usageMode = m_UsageMode;
        UploadTexture2DData(d);
    }
    RegisterAndApply(false);
    m_Output.uploadState = ProceduralOutput::kUploadPlaceholder;
}

void ProceduralTexture::UploadToGpu()
{
    // A zero width means nothing was ever baked, so there is nothing to restore. Otherwise pixels
    // in memory are used first, then the file, and the placeholder if the reload fails.
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
        UploadBakedData();
    else if (!Texture::ReloadFromFile(*this, false, false))
        UploadPlaceholder();
}

void ProceduralTexture::UploadSubstanceOutput(const KitTexture& out)
{
    const int width = out.width, height = out.height;
    // A mip count of 0 from the kit stands for the full chain, for example 10 levels for 512x512.
    const int mips = out.mipCount != 0 ? out.mipCount : GetMipLevelCount(width, height, 1);
    int format = EngineFormatOfKitFormat(out.pixelFormat);
    if (format < 0)
    {
        ErrorString(FormatString("Substance output format %d is not supposed to be generated by the Substance engine",
                                 int(out.pixelFormat))
                        .c_str());
        format = kTexFormatRGBA32;
    }
    const TextureParameters& now = m_TextureParameters;
    // The GPU texture is updated in place only when size, mips and format all match the last
    // generated output. Going from 512x512 to 256x256, or from a placeholder to the first output,
    // deletes it first.
    if (!m_HasGeneratedData || width != now.width || height != now.height || mips != now.mipLevels ||
        format != now.textureFormat)
        ReleaseGpuTexture();
    // Guards the division, since an output may arrive with a zero edge.
    m_TexelSize = Vector2f(width > 0 ? 1.0f / float(width) : 1.0f, height > 0 ? 1.0f / float(height) : 1.0f);
    const UInt64 bytes = procedural_texture::ChainBytes(width, height, format, mips);
    if (m_TexID.IsValid() && IsGfxDeviceActive() && bytes != 0 && out.pixels != nullptr)
    {
        TextureUploadDescriptor d;
        d.texture = m_TexID;
        d.data = static_cast<const UInt8*>(out.pixels);
        d.dataSize = bytes;
        d.width = width;
        d.height = height;
        d.mipCount = mips;
        d.format = format;
        d.usageMode = m_UsageMode;
        d.colorSpace = GetActiveTextureColorSpace();
        d.masterTextureLimit = Texture::GetMasterTextureLimit();
        UploadTexture2DData(d);
    }
    TextureIdMap::UpdateTexture(m_TexID, this);
    m_Output.textureFlags |= ProceduralOutput::kGpuTextureExists;
    // The reference named now aliases this member, so the comparison with the previous output has
    // to be finished before this line.
    m_TextureParameters = TextureParameters{width, height, mips, format};
    m_HasGeneratedData = width != 0;

    ProceduralMaterial* owner = ResolveOwner();
    // A non-zero byte count also proves that both edges are within kMaxEdge, so the size computed
    // below cannot overflow.
    if (owner != nullptr && owner->IsReadable() && format == kTexFormatRGBA32 && out.pixels != nullptr && bytes != 0)
    {
        const UInt8* top = static_cast<const UInt8*>(out.pixels);
        // Copies the top level alone, four bytes per texel: 512x512 takes 1,048,576 bytes.
        // ReadPixels32 reads no further than that.
        m_BakedData.assign(top, top + size_t(width) * size_t(height) * 4);
        m_BakedParameters = TextureParameters{width, height, mips, format};
    }
    // Set on textures made by CreateCopy. The call clears the flag, so the relink happens with the
    // first output only.
    if ((m_Output.textureFlags & ProceduralOutput::kRelinkMaterial) != 0)
        RelinkMaterialProperties();
    if (m_TexID.IsValid() && IsGfxDeviceActive())
        m_TextureSettings.Apply(m_TexID, kTexDim2D, mips != 1, GetActiveTextureColorSpace(), GetSamplerApplyMode(),
                                false);
    // Set at the end because ReleaseGpuTexture above may have reset it to kUploadNothing.
    m_Output.uploadState = ProceduralOutput::kUploadGenerated;
}

// Makes a texture for another material with the source's output description but its own identity
// and GPU state. Baked pixels are not copied, so the copy shows the placeholder until its own
// output arrives.
ProceduralTexture* ProceduralTexture::CreateCopy(ProceduralTexture& source, ProceduralMaterial* material)
{
    ProceduralTexture* copy =
        static_cast<ProceduralTexture*>(Object::CreateByType(GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    copy->Reset();
    // Awakening first puts up the placeholder, and that state is what own saves below before the
    // source's m_Output overwrites it.
    copy->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    copy->m_SubstanceMaterial = PPtr<ProceduralMaterial>(material);
    copy->m_OwnerMaterial = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    const ProceduralOutput own = copy->m_Output;
    copy->m_Output = source.m_Output;
    copy->m_Output.hasData = source.m_HasGeneratedData && source.m_TextureParameters.width != 0;
    copy->m_Output.texture = copy->GetInstanceID();
    // The copy's GPU state is its own (the placeholder it showed on awake).
    copy->m_Output.uploadState = own.uploadState;
    // The exists bit comes from the copy and all other bits from the source. Taking the source's
    // exists bit would make the copy claim a GPU texture it may not have.
    copy->m_Output.textureFlags = (own.textureFlags & ProceduralOutput::kGpuTextureExists) |
                                  (source.m_Output.textureFlags & ~UInt32(ProceduralOutput::kGpuTextureExists));
    copy->m_Output.textureFlags &= ~UInt32(ProceduralOutput::kCopiedTexture);
    copy->m_Output.textureFlags |= ProceduralOutput::kRelinkMaterial;
    // Remembers the source's texture id, which RelinkMaterialProperties looks for among the new
    // owner's texture properties.
    copy->m_RelinkSource = InstanceID(source.m_TexID.m_ID);
    copy->SetName(source.GetName());
    copy->m_UsageMode = source.m_UsageMode;
    copy->m_ColorSpace = source.m_ColorSpace;
    return copy;
}

void ProceduralTexture::RelinkMaterialProperties()
{
    ProceduralMaterial* owner = ResolveOwner();
    if (owner != nullptr)
    {
        owner->GetProperties();
        // Names are gathered first and assigned afterwards, because SetTexture may change the map
        // being walked here.
        std::vector<FastPropertyName> names;
        for (const auto& entry : owner->m_SavedProperties.m_TexEnvs)
        {
            const Texture* current = dynamic_cast<Texture*>(entry.second.m_Texture.Get());
            // Matches by GPU texture id, so several properties that show the source texture are
            // all moved to this one.
            if (current != nullptr && InstanceID(current->GetTextureID().m_ID) == m_RelinkSource)
                names.push_back(entry.first);
        }
        for (FastPropertyName name : names)
            owner->SetTexture(name, this);
    }
    // Cleared even when no owner was found, so the relink is tried once and not repeated.
    m_Output.textureFlags &= ~UInt32(ProceduralOutput::kRelinkMaterial);
}

// Fills destination with width * height colours of the baked top level, so the caller must provide
// room for that many. On false, nothing has been written.
bool ProceduralTexture::ReadPixels32(ColorRGBA32* destination) const
{
    ProceduralMaterial* owner = ResolveOwner();
    if (m_Output.outputFormat != 1)
    {
        WarningString(
            FormatString("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.",
                         owner != nullptr ? owner->GetName() : "")
                .c_str());
        return false;
    }
    // A texture without an owner skips this test and depends on the data checks below.
    if (owner != nullptr && !owner->IsReadable())
    {
        WarningString(FormatString("The isReadable property of Substance %s should be set to true in order to use "
                                   "GetPixels32 on its texture outputs.",
                                   owner->GetName())
                          .c_str());
        return false;
    }
    const TextureParameters& p = m_BakedParameters;
    if (m_BakedData.empty() || (p.textureFormat != kTexFormatRGBA32 && p.textureFormat != kTexFormatARGB32) ||
        p.width <= 0 || p.height <= 0)
        return false;
    const size_t count = size_t(p.width) * size_t(p.height);
    // A longer array is accepted, since only the top level is read.
    if (m_BakedData.size() < count * 4)
        return false;
    const UInt8* s = m_BakedData.data();
    for (size_t i = 0; i < count; ++i, s += 4)
    {
        ColorRGBA32& d = destination[i];
        if (p.textureFormat == kTexFormatRGBA32)
            d = ColorRGBA32(s[0], s[1], s[2], s[3]);
        else
            d = ColorRGBA32(s[1], s[2], s[3], s[0]);
    }
    return true;
}

bool ProceduralTexture::ExtractImage(ImageReference& image, int blitMode, bool, int) const
{
    const TextureParameters& p = m_BakedParameters;
    bool read = false;
    // Reads straight into the target when it is RGBA32 of the same size with no row padding,
    // because ReadPixels32 writes texels one after another. A 100 texel wide image must have rows
    // of exactly 400 bytes.
    if (image.format == kTexFormatRGBA32 && image.data != nullptr && image.width == p.width &&
        image.height == p.height && image.rowBytes == p.width * 4)
        read = ReadPixels32(reinterpret_cast<ColorRGBA32*>(image.data));
    else if (p.width > 0 && p.height > 0 && p.width <= procedural_texture::kMaxEdge &&
             p.height <= procedural_texture::kMaxEdge)
    {
        // For other layouts the pixels pass through a temporary image and are converted by the
        // blit. The edge limits above are checked before this allocation.
        Image temporary(p.width, p.height, kTexFormatRGBA32);
        read = ReadPixels32(reinterpret_cast<ColorRGBA32*>(temporary.data));
        if (read)
            image.BlitImage(temporary, blitMode);
    }
    if (!read)
        ErrorString("Texture data not accessible.", GetInstanceID());
    return read;
}

int ProceduralTexture::GetFormat() const
{
    ProceduralMaterial* owner = ResolveOwner();
    // 2 and 3 are the two bake behaviours: they report the format of the stored pixels, the others
    // the format chosen from the output settings.
    if (owner != nullptr && (owner->GetLoadingBehavior() == 2 || owner->GetLoadingBehavior() == 3))
        return m_TextureParameters.textureFormat;
    return m_Output.engineFormat;
}

// Reading and writing share this one function, so the order of the calls and the Align points are
// the data layout. Moving one changes how existing data is read.
template <class TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_SubstanceMaterial);
    transfer.Transfer(m_Output.identifierPair, "m_SubstanceTextureUID");
    transfer.Transfer(m_Output.outputType, "Type");
    transfer.Transfer(m_Output.alphaSource, "AlphaSource");
    transfer.Transfer(m_Output.alphaIdentifierPair, "m_AlphaSourceUID");
    transfer.Transfer(m_Output.alphaIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Transfer(m_Output.alphaIsInverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(m_Output.mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Output.outputFormat, "Format");
    if constexpr (TransferFunction::kIsReading)
    {
        // Keeps a loaded format within 0 to 3; for example 7 becomes 0, which
        // AwakeAfterLoadThreaded then maps to 33.
        if (m_Output.outputFormat < 0 || m_Output.outputFormat > 3)
            m_Output.outputFormat = 0;
    }
    TRANSFER(m_TextureSettings);
    TRANSFER(m_BakedData);
    transfer.Align();
    TRANSFER(m_BakedParameters);
    TRANSFER(m_TextureParameters);
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if constexpr (TransferFunction::kIsReading)
    {
        // The owner id is not stored itself but derived from the material reference, and an id
        // that is already set is left alone.
        if (m_OwnerMaterial == kInstanceIDNone)
            m_OwnerMaterial = m_SubstanceMaterial.GetInstanceID();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)
