/*
 * Connects the grab passes to the engine's render textures and cameras. PoolEnvironment lends
 * textures from the temporary pool, each wrapped in a GrabTexture, and also supplies the active
 * target and a CameraGrabPassView of the current camera. The wrappers hold plain pointers and own
 * none of the textures or cameras behind them. InstallGrabPassEnvironment creates and registers
 * the one environment, and UninstallGrabPassEnvironment has the grab textures released through it
 * before deleting it.
 */
#include "Runtime/Camera/CameraGrabPass.h"

#include <map>
#include <memory>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace camera_grab_pass
{
// The order is x, y, width, height, so a whole 1920 by 1080 target comes out as 0, 0, 1920, 1080.
void CopyRect(const Rectf& from, float rect[4])
{
    rect[0] = from.x;
    rect[1] = from.y;
    rect[2] = from.width;
    rect[3] = from.height;
}

// A render texture as the grabs use it; the texture stays the pool's.
class GrabTexture : public GrabPassRenderTexture
{
public:
    explicit GrabTexture(RenderTexture* texture) : m_Texture(texture) {}
    void Reset(RenderTexture* texture) { m_Texture = texture; }

    SInt32 GetTextureID() const override { return SInt32(m_Texture->GetTextureID().m_ID); }
    SInt32 GetStoredTextureID() const override { return SInt32(m_Texture->GetTextureID().m_ID); }
    int GetDimension() const override { return m_Texture->GetDimension(); }
    int GetRenderTargetValue() const override { return m_Texture->GetRenderTargetValue(); }
    float GetTexelSizeX() const override { return m_Texture->GetTexelSize().x; }
    float GetTexelSizeY() const override { return m_Texture->GetTexelSize().y; }
    int GetGpuWidth() const override { return m_Texture->GetGpuWidth(); }
    int GetGpuHeight() const override { return m_Texture->GetGpuHeight(); }
    int GetDataWidth() const override { return m_Texture->GetDataWidth(); }
    int GetDataHeight() const override { return m_Texture->GetDataHeight(); }
    int GetUsageMode() const override { return m_Texture->GetUsageMode(); }
    int GetColorSpace() const override { return m_Texture->GetActiveTextureColorSpace(); }

    int GetWidth() const override { return m_Texture->GetWidth(); }
    int GetHeight() const override { return m_Texture->GetHeight(); }
    // Success is judged by whether a valid colour surface exists afterwards, not by what the
    // texture's own Create reports.
    bool Create() override
    {
        m_Texture->Create();
        return HasColorSurface();
    }
    bool HasColorSurface() const override { return m_Texture->GetColorSurfaceHandle().IsValid(); }
    void SetName(const char* name) override { m_Texture->SetName(name); }
    void SetFlippedTexelHeight() override { RenderTexture::SetTexelSizeYSign(m_Texture, false); }
    void SetFilterMode(int mode) override { m_Texture->SetFilterMode(mode); }
    // Into the resolved surface of a multisampled texture; grab textures
    // have no depth.
    void GrabSurfaceRegion(const GrabRect& rect) override
    {
        const RenderSurfaceHandle colour = m_Texture->GetAntiAliasing() > 1 ? m_Texture->GetResolvedColorSurfaceHandle()
                                                                            : m_Texture->GetColorSurfaceHandle();
        // Without a surface or an active device the grab is silently skipped and not counted in
        // the frame statistics.
        if (!colour.IsValid() || !IsGfxDeviceActive())
            return;
        GfxDevice& device = GetGfxDevice();
        device.GrabIntoRenderTexture(colour, RenderSurfaceHandle(), rect.x, rect.y, rect.width, rect.height);
        device.GetFrameStats().CountGrab();
    }

private:
    // Not checked for null by the methods, so a wrapper made with a null texture must be given a
    // real one through Reset before it is used.
    RenderTexture* m_Texture;
};

class PoolEnvironment : public GrabPassEnvironment
{
public:
    // Returns null when the pool has no texture to give. The returned wrapper belongs to m_Lent
    // and is valid until ReleaseTempBuffer is called with it.
    GrabPassRenderTexture* GetTempBuffer(int width, int height, int format) override
    {
        // No depth, one sample, the default colour space.
        RenderTexture* texture = GetRenderBufferManager().GetTempBufferForSize(width, height, 0, format, 0, 1, 0, 1, 0);
        if (texture == nullptr)
            return nullptr;
        // The lookup adds an empty slot for a texture not yet lent, which is filled at once. A
        // texture already in the map keeps its wrapper, so pointers handed out earlier still hold.
        std::unique_ptr<GrabTexture>& view = m_Lent[texture];
        if (view == nullptr)
            view = std::make_unique<GrabTexture>(texture);
        return view.get();
    }
    // Callers hold the wrapper while the map is keyed by the texture, hence the search. A pointer
    // that is not in the map, such as the wrapper of the active target, is ignored.
    void ReleaseTempBuffer(GrabPassRenderTexture* texture) override
    {
        for (auto it = m_Lent.begin(); it != m_Lent.end(); ++it)
            if (it->second.get() == texture)
            {
                // The pool gets the texture back before the erase, because the key is read through
                // the iterator that the erase invalidates. The erase also destroys the wrapper, so
                // the caller's pointer is dead afterwards.
                GetRenderBufferManager().ReleaseTempBuffer(it->first);
                m_Lent.erase(it);
                return;
            }
    }
    GrabPassRenderTexture* GetActiveRenderTexture() override
    {
        RenderTexture* active = Texture::FindTextureByID(0);
        if (active == nullptr)
            return nullptr;
        // One wrapper serves every call: a pointer from an earlier call now describes the new
        // active texture.
        m_Active.Reset(active);
        return &m_Active;
    }
    GrabPassCamera* GetCurrentCamera() override
    {
        const CameraManager* manager = GetCameraManager();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (camera == nullptr)
            return nullptr;
        // The view is made on first use and aimed at another camera after that, so callers see the
        // same address even when the current camera changes.
        if (m_Current == nullptr)
            m_Current = std::make_unique<CameraGrabPassView>(*camera);
        m_Current->SetCamera(*camera);
        return m_Current.get();
    }

private:
    // The pool's textures now lent to grabs (a handful per render loop).
    std::map<RenderTexture*, std::unique_ptr<GrabTexture>> m_Lent;
    GrabTexture m_Active{nullptr};
    // Held by pointer because a view cannot be built without a camera, and there may be none yet.
    std::unique_ptr<CameraGrabPassView> m_Current;
};

// Null while nothing is installed. It is allocated under kMemRenderer and has to be deleted under
// the same label.
PoolEnvironment* gEnvironment = nullptr;
} // namespace camera_grab_pass

void CameraGrabPassView::GetScreenViewportRect(float rect[4]) const
{
    camera_grab_pass::CopyRect(m_Camera->GetScreenViewportRect(), rect);
}

// A target texture is taken whole, even if the camera draws to only part of it: on a 512 by 512
// texture the result is 0, 0, 512, 512 whatever the viewport.
void CameraGrabPassView::GetGrabViewport(float rect[4]) const
{
    if (const RenderTexture* target = m_Camera->GetTargetTexture())
        camera_grab_pass::CopyRect(Rectf(0.0f, 0.0f, float(target->GetWidth()), float(target->GetHeight())), rect);
    else
        GetScreenViewportRect(rect);
}

// Zero stands for a camera without a target texture of its own; the height follows the same rule.
int CameraGrabPassView::GetTargetTextureWidth() const
{
    const RenderTexture* target = m_Camera->GetTargetTexture();
    return target != nullptr ? target->GetWidth() : 0;
}

int CameraGrabPassView::GetTargetTextureHeight() const
{
    const RenderTexture* target = m_Camera->GetTargetTexture();
    return target != nullptr ? target->GetHeight() : 0;
}

int CameraGrabPassView::GetTempTextureFormat() const
{
    return ChooseCameraTargetFormat(m_Camera->GetHDR(), false, 1);
}

// Can be called again: the existing environment is kept, with the textures it has lent, and merely
// registered once more.
void InstallGrabPassEnvironment()
{
    using camera_grab_pass::gEnvironment;
    if (gEnvironment == nullptr)
        gEnvironment = RequireAllocation(NewWithLabel<camera_grab_pass::PoolEnvironment>(kMemRenderer),
                                         "the grab pass environment");
    SetGrabPassEnvironment(gEnvironment);
}

void UninstallGrabPassEnvironment()
{
    using camera_grab_pass::gEnvironment;
    if (gEnvironment == nullptr)
        return;
    // Must come first: the textures go back through ReleaseTempBuffer of the environment, which
    // therefore has to be still registered and alive.
    ReleaseGrabPassTextures();
    SetGrabPassEnvironment(nullptr);
    DeleteWithLabel(gEnvironment, kMemRenderer);
    // Makes a second uninstall do nothing and lets a later install create a new environment.
    gEnvironment = nullptr;
}
