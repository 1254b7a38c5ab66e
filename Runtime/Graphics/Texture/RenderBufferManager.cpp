/*
 * Pools temporary render textures behind one global manager that is created on first use. A
 * request is turned into a description, adjusted, then matched against the free list; when nothing
 * fits, a new texture is created. A lent texture is recorded in m_Taken under its instance ID, and
 * releasing it moves the record to m_Free with the current frame count. GarbageCollect advances
 * that count and deletes free textures that have waited too long. Both containers hold IDs instead
 * of pointers, so a texture destroyed elsewhere is noticed at lookup.
 */
#include "Runtime/Graphics/Texture/RenderBufferManager.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shaders/GrabPassTextures.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"

namespace render_buffer_manager
{
RenderBufferManager* gManager = nullptr;

bool IsPowerOfTwo(int v)
{
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8.
    return v > 0 && (v & (v - 1)) == 0;
}
} // namespace render_buffer_manager

void InitRenderBufferManager()
{
    if (render_buffer_manager::gManager == nullptr)
        render_buffer_manager::gManager =
            RequireAllocation(NewWithLabel<RenderBufferManager>(kMemRenderer), "the RenderBufferManager");
}

void CleanupRenderBufferManager()
{
    if (render_buffer_manager::gManager == nullptr)
        return;
    // Cleanup has to run before the delete, because the manager's destructor does not delete the
    // pooled textures.
    render_buffer_manager::gManager->Cleanup();
    // The grab passes' textures went with the pool's.
    ResetGrabPassTextures();
    DeleteWithLabel(render_buffer_manager::gManager, kMemRenderer);
    render_buffer_manager::gManager = nullptr;
}

RenderBufferManager& GetRenderBufferManager()
{
    // A call after CleanupRenderBufferManager builds a new, empty pool, so the reference must not
    // be kept across a clean-up.
    InitRenderBufferManager();
    return *render_buffer_manager::gManager;
}

int GetRenderBufferScreenTargetMode()
{
    return render_buffer_manager::gManager != nullptr ? render_buffer_manager::gManager->GetScreenTargetMode() : 0;
}

void GarbageCollectAllTempBuffers()
{
    // An age limit of 0 empties the free list, since GarbageCollect advances the counter before it
    // measures ages. Textures still lent out stay.
    if (render_buffer_manager::gManager != nullptr)
        render_buffer_manager::gManager->GarbageCollect(0);
}

RenderBufferManager::~RenderBufferManager() {}

RenderTextureDesc RenderBufferManager::BuildDesc(int width, int height, int depthFormat, int colorFormat,
                                                 UInt32 requestFlags, int volumeDepth, int readWrite, int antiAliasing,
                                                 int vrUsage)
{
    RenderTextureDesc d;
    d.width = width;
    d.height = height;
    d.depthFormat = depthFormat;
    d.colorFormat = colorFormat;
    d.volumeDepth = volumeDepth;
    d.antiAliasing = antiAliasing;
    d.vrUsage = vrUsage;
    // Bit 0x1 wins over 0x20 when both are set.
    d.dimension = (requestFlags & 0x1) ? 4 : (requestFlags & 0x20) ? 5 : 2;
    d.shadowSamplingMode = 2;
    // Request bits are moved to description bits: 0x02 becomes 0x20 and 0x04 becomes 0x40, while
    // 0x10 keeps its place. For example, requestFlags 0x12 with readWrite 0 gives 0x10 | 0x02 |
    // 0x04 | 0x20 | 0x80 = 0xB6.
    d.flags = (requestFlags & 0x10) | 0x02 | (readWrite != 1 ? 0x04u : 0u) | ((requestFlags & 0x02) ? 0x20u : 0u) |
              ((requestFlags & 0x04) ? 0x40u : 0u) | 0x80;
    return d;
}

RenderTexture* RenderBufferManager::GetTempBufferForSize(int width, int height, int depthFormat, int colorFormat,
                                                         UInt32 requestFlags, int volumeDepth, int readWrite,
                                                         int antiAliasing, int vrUsage)
{
    return GetTempBuffer(BuildDesc(width, height, depthFormat, colorFormat, requestFlags, volumeDepth, readWrite,
                                   antiAliasing, vrUsage));
}

bool RenderBufferManager::CompareTempBufferDesc(const RenderTextureDesc& a, const RenderTextureDesc& b)
{
    // Flags outside this mask do not prevent reuse. Bit 0x20 is one of them; GetTempBuffer sets it
    // anew on a reused texture.
    const UInt32 matching = 0x04 | 0x10 | 0x40 | 0x100;
    return a.width == b.width && a.height == b.height && a.antiAliasing == b.antiAliasing &&
           a.volumeDepth == b.volumeDepth && a.colorFormat == b.colorFormat && a.depthFormat == b.depthFormat &&
           a.dimension == b.dimension && a.vrUsage == b.vrUsage && (a.flags & matching) == (b.flags & matching);
}

RenderTexture* RenderBufferManager::GetTempBuffer(RenderTextureDesc desc)
{
    // sRGB only in linear colour space, and never on the default HDR format.
    if (desc.flags & 0x04)
    {
        bool keep = GetActiveColorSpace() == 1;
        if (keep && IsGfxDeviceActive())
        {
            GfxDevice& device = GetGfxDevice();
            // Formats 9 and 7 are replaced by the device's defaults first, so the comparison below
            // sees the format that would really be used.
            const int format = desc.colorFormat == 9   ? device.GetDefaultHDRRTFormat(true)
                               : desc.colorFormat == 7 ? device.GetDefaultRTFormat(true)
                                                       : desc.colorFormat;
            keep = format != device.GetDefaultHDRRTFormat(true);
        }
        if (!keep)
            desc.flags &= ~UInt32(0x04);
    }
    // Sizes below 1 are relative to the camera: 0 or -1 means its full size and -2 half of it, so
    // -2 x -2 with a 1920 x 1080 camera gives 960 x 540. This is settled before the search, so the
    // pool stores and compares real pixel sizes. A cube gets no such size, and without a camera
    // size the request fails.
    if (desc.width < 1 || desc.height < 1)
    {
        if (desc.dimension == 4)
            return nullptr;
        int cameraWidth = 0, cameraHeight = 0;
        const RenderTextureCameraQuery& camera = GetRenderTextureCameraQuery();
        if (camera.pixelSize == nullptr || !camera.pixelSize(cameraWidth, cameraHeight))
            return nullptr;
        desc.width = desc.width < 0 ? cameraWidth / -desc.width : cameraWidth;
        desc.height = desc.height < 0 ? cameraHeight / -desc.height : cameraHeight;
    }
    if (desc.dimension == 4 && (desc.width != desc.height || !render_buffer_manager::IsPowerOfTwo(desc.width)))
        return nullptr;
    if (desc.antiAliasing != 1 && desc.antiAliasing != 2 && desc.antiAliasing != 4 && desc.antiAliasing != 8)
        return nullptr;

    // Releases are appended, so the search meets the longest-waiting match first. Entries whose
    // object is gone are passed over here and dropped by GarbageCollect once they are old enough.
    for (auto it = m_Free.begin(); it != m_Free.end(); ++it)
    {
        Object* object = FindObjectFromInstanceID(it->instanceID, kFindObjectDontLoad);
        if (object == nullptr || !object->Is<RenderTexture>() || !CompareTempBufferDesc(it->desc, desc))
            continue;
        RenderTexture* texture = static_cast<RenderTexture*>(object);
        // The description is copied before erase, which destroys the entry that it points to.
        m_Taken[it->instanceID] = it->desc;
        m_Free.erase(it);
        // The previous borrower may have changed the sampler state, so it is put back to fixed
        // values before the texture is lent again.
        TextureSettings& settings = texture->GetSettingsMutable();
        settings.filterMode = 1;
        settings.aniso = 0;
        settings.mipBias = 0.0f;
        settings.wrapMode = 1;
        texture->ApplySettings();
        texture->SetCreationFlag(0x20, (desc.flags & 0x20) != 0);
        if (desc.flags & 0x20)
            texture->DiscardContents(true, true);
        RenderTexture::SetTexelSizeYSign(texture, true);
        return texture;
    }

    // Counts attempts, including failed ones, and serves to number the texture names.
    ++m_CreatedCount;
    RenderTexture* texture =
        static_cast<RenderTexture*>(Object::CreateByType(TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(61);
    texture->SetName(FormatString("TempBuffer %d %ix%i", m_CreatedCount, desc.width, desc.height).c_str());
    texture->SetRenderTextureDesc(desc);
    texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    // With bit 0x20 set, the explicit Create is left out.
    if (!(desc.flags & 0x20))
        texture->Create();
    m_Taken[texture->GetInstanceID()] = desc;
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // Only a texture currently lent out is accepted. A second release of the same one finds no
    // entry and is logged, which keeps it from entering the free list twice.
    auto it = m_Taken.find(texture->GetInstanceID());
    if (it == m_Taken.end())
    {
        ErrorString("Attempting to release RenderTexture that were not gotten as a temp buffer",
                    texture->GetInstanceID());
        return;
    }
    m_Free.push_back({m_FrameCounter, it->first, it->second});
    m_Taken.erase(it);
}

void RenderBufferManager::GarbageCollect(int maximumAge)
{
    ++m_FrameCounter;
    for (auto it = m_Free.begin(); it != m_Free.end();)
    {
        // With maximumAge 2, a texture released at count 10 survives the collections that reach 11
        // and 12 and is deleted at 13. A negative age counts as expired too.
        const int age = m_FrameCounter - it->lastUsedFrame;
        if (age > maximumAge || age < 0)
        {
            if (Object* texture = FindObjectFromInstanceID(it->instanceID, kFindObjectDontLoad))
                Object::Delete(texture);
            // The entry is erased even when its object no longer exists, which clears out stale
            // IDs.
            it = m_Free.erase(it);
        }
        else
            ++it;
    }
}

void RenderBufferManager::Cleanup()
{
    // Textures still lent out are deleted as well, so borrowers must not use their pointers after
    // this.
    for (const auto& entry : m_Taken)
        if (Object* texture = FindObjectFromInstanceID(entry.first, kFindObjectDontLoad))
            Object::Delete(texture);
    for (const FreeEntry& entry : m_Free)
        if (Object* texture = FindObjectFromInstanceID(entry.instanceID, kFindObjectDontLoad))
            Object::Delete(texture);
    m_Taken.clear();
    m_Free.clear();
}
