/*
 * Turns colour and depth surfaces into a GfxRenderTargetSetup and gives it to the device. Buffers
 * from scripts take two steps: ValidateRenderBuffers looks without changing anything, then
 * SetRenderTargetsFromBuffers relies on its verdict and switches targets, viewport and projection
 * flip. SetRenderTargetsFromSurfaces is the shorter path for raw surfaces and sets the targets
 * only. Both go through FillSetup, which empties the actions stored on the surfaces, so a
 * selection also changes the surfaces themselves.
 */
#include "Runtime/Graphics/Immediate/RenderTargetSelection.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/core/object/PPtr.h"

namespace RenderTargetSelection_cpp
{
// The surface's one-shot actions, consumed.
void TakeActions(RenderSurfaceBase* surface, UInt8& load, UInt8& store)
{
    // Without a surface, load and store keep the values the caller's setup already had.
    if (surface == nullptr)
        return;
    load = surface->loadAction;
    store = surface->storeAction;
    surface->loadAction = surface->storeAction = 0;
}

void FillSetup(GfxRenderTargetSetup& setup, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
               int mipLevel, int cubeFace, int depthSlice)
{
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        setup.color[i] = RenderSurfaceHandle(colors[i]);
        // A surface listed in two slots gives its actions to the first; the second reads the zeros
        // left behind.
        TakeActions(colors[i], setup.colorLoadAction[i], setup.colorStoreAction[i]);
    }
    setup.depth = RenderSurfaceHandle(depth);
    TakeActions(depth, setup.depthLoadAction, setup.depthStoreAction);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
}
} // namespace RenderTargetSelection_cpp

bool IsKnownRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return false;
    if (RenderTexture::FindByRenderSurface(surface) != nullptr)
        return true;
    // The back buffer can only be asked for while a device is active; render textures are
    // recognised without one.
    if (!IsGfxDeviceActive())
        return false;
    GfxDevice& device = GetGfxDevice();
    return surface == device.GetBackBufferColorSurface().object || surface == device.GetBackBufferDepthSurface().object;
}

const char* ValidateRenderBuffers(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth)
{
    if (count <= 0 || colors == nullptr)
        return "Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array.";
    // This check must come before the next statement, which reads through depth->surface.
    if (depth == nullptr || !IsKnownRenderSurface(depth->surface))
        return "Graphics.SetRenderTarget called with bad depth RenderBuffer.";
    const bool depthFromScreen = depth->surface->backBuffer != 0;
    bool firstFromScreen = false;
    for (int i = 0; i < std::min(count, int(kMaxSupportedRenderTargets)); ++i)
    {
        RenderSurfaceBase* surface = colors[i].surface;
        if (!IsKnownRenderSurface(surface))
            return "Graphics.SetRenderTarget called with bad color RenderBuffer.";
        const bool fromScreen = surface->backBuffer != 0;
        // The first colour sets the kind the others must match, so the order decides the message.
        // With a texture depth, colours {texture, screen} pass at 0 and fail at 1 as mixed, while
        // {screen, texture} already fail at 0 against the depth.
        if (i == 0)
            firstFromScreen = fromScreen;
        if (fromScreen != firstFromScreen)
            return "Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and "
                   "from-Screen RenderBuffers.";
        if (fromScreen != depthFromScreen)
            return fromScreen ? "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth "
                                "RenderBuffer from RenderTexture"
                              : "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color "
                                "RenderBuffer from RenderTexture";
    }
    return nullptr;
}

void SetRenderTargetsFromBuffers(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth,
                                 int mipLevel, int cubeFace, int depthSlice, const RenderBufferActions* actions)
{
    using namespace RenderTargetSelection_cpp;
    if (!IsGfxDeviceActive())
        return;
    // There is no lower clamp here: a count below 1 has to be refused by ValidateRenderBuffers
    // first.
    const int n = std::min(count, int(kMaxSupportedRenderTargets));
    RenderSurfaceBase* surfaces[kMaxSupportedRenderTargets] = {};
    RenderTexture* textures[kMaxSupportedRenderTargets] = {};
    for (int i = 0; i < n; ++i)
    {
        surfaces[i] = colors[i].surface;
        textures[i] = PPtr<RenderTexture>::FromInstanceID(colors[i].renderTextureInstanceID).Get();
    }
    GfxRenderTargetSetup setup;
    FillSetup(setup, n, surfaces, depth.surface, mipLevel, cubeFace, depthSlice);
    // FillSetup has already taken the surfaces' own actions, so they are used up even when
    // explicit ones replace them here.
    if (actions != nullptr)
    {
        for (int i = 0; i < n; ++i)
        {
            setup.colorLoadAction[i] = actions->colorLoad != nullptr ? UInt8(actions->colorLoad[i]) : 0;
            setup.colorStoreAction[i] = actions->colorStore != nullptr ? UInt8(actions->colorStore[i]) : 0;
        }
        setup.depthLoadAction = UInt8(actions->depthLoad);
        setup.depthStoreAction = UInt8(actions->depthStore);
    }
    GfxDevice& device = GetGfxDevice();
    // Has to run before SetRenderTargets, while the device still holds the targets being left.
    RenderTexture::ResolveTargetsLeaving(setup);
    device.SetRenderTargets(setup);
    // The whole first target (at the selected mip) becomes the viewport.
    RenderSurfaceBase* first = surfaces[0];
    // A 1024 wide target at mip 3 gives 1024 >> 3 = 128; a 4 wide one gives 0, which max raises to
    // 1.
    if (first != nullptr)
        device.SetViewport(
            GfxRect{0, 0, std::max(1, first->width >> setup.mipLevel), std::max(1, first->height >> setup.mipLevel)});
    device.SetInvertProjectionMatrix(textures[0] != nullptr && textures[0]->NeedsFlippedProjection());
}

void SetRenderTargetsFromSurfaces(GfxDevice& device, int count, RenderSurfaceBase* const* colors,
                                  RenderSurfaceBase* depth, int mipLevel, int cubeFace, int depthSlice, UInt32 flags)
{
    // A negative count becomes 0, which leaves a setup with depth alone.
    const int n = std::clamp(count, 0, int(kMaxSupportedRenderTargets));
    GfxRenderTargetSetup setup;
    RenderTargetSelection_cpp::FillSetup(setup, n, colors, depth, mipLevel, cubeFace, depthSlice);
    setup.flags = flags;
    device.SetRenderTargets(setup);
}
