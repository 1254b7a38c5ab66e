/*
 * Runs a camera's image effects as a chain of callbacks in which one filter's output is the next
 * filter's input. Filters sit in a list ordered by their owner's component index, and
 * RenderImageFilters walks it, sending intermediate results to pooled temporaries and the last
 * result to the destination. A temporary goes back to the pool once the filter that reads it has
 * returned. The opaque and final entry points take their textures from the current camera stack
 * state; the opaque one uses a single texture as both source and destination.
 */
#include "Runtime/Camera/ImageFilters.h"

#include <algorithm>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shaders/TextureDimension.h"

bool IsHDRRenderTextureFormat(int format)
{
    switch (format)
    {
    case 2:  // ARGBHalf
    case 9:  // DefaultHDR
    case 11: // ARGBFloat
    case 12: // RGFloat
    case 13: // RGHalf
    case 14: // RFloat
    case 15: // RHalf
    case 22: // RGB111110Float
        return true;
    default:
        return false;
    }
}

namespace ImageFilters_cpp
{
RenderSurfaceBase* ColorSurfaceOf(RenderTexture* texture)
{
    if (texture != nullptr)
        return texture->GetColorSurfaceHandle().object;
    return GetGfxDevice().GetBackBufferColorSurface().object;
}

RenderSurfaceBase* DepthSurfaceOf(RenderTexture* texture)
{
    if (texture != nullptr)
        return texture->GetDepthSurfaceHandle().object;
    return GetGfxDevice().GetBackBufferDepthSurface().object;
}

// Readies a target that the coming filter overwrites in full. A null target stands for the back
// buffer, which has nothing to create.
void PrepareForFilterOutput(RenderTexture* target)
{
    SetMultisampleMemorylessHint(ColorSurfaceOf(target), DepthSurfaceOf(target), true);
    PrepareTargetForFullWrite(target);
    if (target != nullptr && !target->IsCreated())
        target->Create();
}

// Array destinations take every slice.
void CopyIntoDestination(ShaderPassContext& context, RenderTexture* source, RenderTexture* destination)
{
    const int slice = destination != nullptr && destination->GetDimension() == kTexDim2DArray ? -1 : 0;
    GraphicsHelper::BlitCopy(context, source, destination, slice, false);
}

// The source belongs to the caller, so the chain must not hand it to the pool; other textures it
// has read from are its own temporaries.
void ReleaseUnlessSource(RenderTexture* texture, RenderTexture* source)
{
    if (texture != nullptr && texture != source)
        GetRenderBufferManager().ReleaseTempBuffer(texture);
}

// Copies the layout of the given texture, so a chain's temporaries match its source in size. A
// null texture has no descriptor to copy and gets the screen-sized default.
RenderTexture* TemporaryFrom(RenderTexture* texture, bool hdr, bool addSRGB)
{
    if (texture == nullptr)
        return GetImageEffectTemporary(nullptr, hdr);
    RenderTextureDesc desc = texture->GetRenderTextureDesc();
    if (addSRGB && GetActiveColorSpace() == 1)
        desc.flags |= RenderTexture::kFlagSRGB;
    return GetImageEffectTemporary(&desc, hdr);
}
} // namespace ImageFilters_cpp

namespace ImageFilters
{
int GetComponentIndex(const Object* owner)
{
    const Dazaz::Component* component = dynamic_cast<const Dazaz::Component*>(owner);
    if (component == nullptr || component->GetGameObjectPtr() == nullptr)
        return -1;
    return component->GetGameObjectPtr()->GetComponentIndex(component);
}

void AddImageFilter(ImageFilterList& list, const ImageFilter& filter)
{
    // After the last filter, searching from the end, whose owner comes no
    // later among the components; at the front when there is none.
    const int index = GetComponentIndex(filter.owner);
    // With owners at indices 1, 3, 3, a new filter of index 2 steps back over both 3s and lands at
    // position 1, while one of index 3 stops at once and goes last. Filters with equal indices
    // therefore keep the order in which they were added.
    size_t position = list.size();
    while (position > 0 && GetComponentIndex(list[position - 1].owner) > index)
        --position;
    list.insert(list.begin() + std::ptrdiff_t(position), filter);
}

// Owner and callback must both match, so other filters of the same owner stay. Duplicates of the
// pair all go, and the remaining filters keep their order.
void RemoveImageFilter(ImageFilterList& list, const Object* owner, ImageFilterCallback callback)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const ImageFilter& f) { return f.owner == owner && f.callback == callback; }),
               list.end());
}
} // namespace ImageFilters

RenderTexture* GetImageEffectTemporary(const RenderTextureDesc* source, bool hdr)
{
    const int colorFormat = ChooseCameraTargetFormat(hdr, false, 1);
    RenderTextureDesc desc;
    if (source != nullptr)
    {
        desc = *source;
        // The rest of the descriptor is kept, but a temporary is single-sampled and its format
        // follows the chain's HDR state rather than the source's own format.
        desc.antiAliasing = 1;
        desc.colorFormat = colorFormat;
    }
    else
        desc = RenderBufferManager::BuildDesc(-1, -1, 0, colorFormat, 0, 1, 0, 1, 0);
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(desc);
    if (texture == nullptr)
        return nullptr;
    RenderTexture::SetTexelSizeYSign(texture, true);
    texture->SetName("ImageEffects Temp");
    return texture;
}

void RenderImageFilters(ShaderPassContext& context, RenderTexture* source, RenderTexture* destination,
                        const ImageFilterList& filters)
{
    using namespace ImageFilters_cpp;
    if (GetGraphicsCaps().imageEffectLevel <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    if (filters.empty())
    {
        // An empty chain over one texture already has its result in place, so no copy is made.
        if (source == destination)
            return;
        SetMultisampleMemorylessHint(ColorSurfaceOf(destination), DepthSurfaceOf(destination), true);
        PrepareTargetForFullWrite(destination);
        // Saved because the last camera of the stack narrows the viewport to its own pixel
        // rectangle for the copy; later drawing must find the old viewport again.
        const GfxRect viewport = device.GetViewport();
        CameraStackState* state = GetCameraManager() != nullptr ? GetCameraManager()->GetCurrentStackState() : nullptr;
        if (destination != nullptr && state != nullptr && state->GetCurrentCamera() != nullptr &&
            state->GetCurrentCamera() == state->GetLastCamera())
        {
            const Rectf pixels = state->GetCurrentCamera()->GetPixelRect();
            device.SetViewport(GfxRect{int(pixels.x), int(pixels.y), int(pixels.width), int(pixels.height)});
        }
        CopyIntoDestination(context, source, destination);
        device.SetViewport(viewport);
        return;
    }

    // The chain starts as HDR only if its source is; a null source counts as not HDR.
    bool hdr = source != nullptr && IsHDRRenderTextureFormat(source->GetColorFormat());
    RenderTexture* current = source;
    const size_t last = filters.size() - 1;
    for (size_t i = 0; i < last; ++i)
    {
        const ImageFilter& filter = filters[i];
        // Cleared before the temporary is made, so this filter's own output is already LDR.
        // Nothing sets it back, so the later temporaries are LDR too.
        if (filter.transformsToLDR)
            hdr = false;
        RenderTexture* temporary = TemporaryFrom(source, hdr, true);
        PrepareTargetForFullWrite(temporary);
        if (temporary != nullptr && !temporary->IsCreated())
            temporary->Create();
        filter.callback(filter.owner, current, temporary);
        // The callback has finished reading the current texture, so its buffer can return to the
        // pool before the next temporary is requested.
        ReleaseUnlessSource(current, source);
        current = temporary;
    }

    const ImageFilter& filter = filters[last];
    // A filter can't read and write one texture at once. This arises with a single filter whose
    // source is also the destination: it draws into a temporary that is copied back below. With
    // two or more filters the last one normally reads a temporary and writes the destination
    // directly.
    RenderTexture* temporary = current == destination ? TemporaryFrom(destination, hdr, false) : nullptr;
    RenderTexture* target = current == destination ? temporary : destination;
    PrepareForFilterOutput(target);
    filter.callback(filter.owner, current, target);
    ReleaseUnlessSource(current, source);
    if (current == destination)
    {
        SetMultisampleMemorylessHint(ColorSurfaceOf(destination), DepthSurfaceOf(destination), true);
        PrepareTargetForFullWrite(destination);
        CopyIntoDestination(context, temporary, destination);
        if (temporary != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(temporary);
    }
}

RenderTexture* RenderOpaqueImageFilters(ShaderPassContext& context, const ImageFilterList& opaqueFilters)
{
    CameraStackState* state = GetCameraManager() != nullptr ? GetCameraManager()->GetCurrentStackState() : nullptr;
    if (state == nullptr)
        return nullptr;
    RenderTexture* texture = state->GetImageEffectTexture(true);
    // The same texture goes in and out, so the effects are applied in place and an empty list
    // leaves it untouched.
    RenderImageFilters(context, texture, texture, opaqueFilters);
    return state->GetCurrentTarget();
}

RenderTexture* RenderFinalImageFilters(ShaderPassContext& context, const ImageFilterList& finalFilters)
{
    CameraStackState* state = GetCameraManager() != nullptr ? GetCameraManager()->GetCurrentStackState() : nullptr;
    if (state == nullptr)
        return nullptr;
    RenderImageFilters(context, state->GetImageEffectTexture(true), state->GetImageEffectTexture(false), finalFilters);
    // After the last camera of the stack, rendering goes on in the stack's final target; earlier
    // cameras hand on the current target.
    if (state->GetCurrentCamera() == state->GetLastCamera())
        return state->GetFinalTarget();
    return state->GetCurrentTarget();
}
