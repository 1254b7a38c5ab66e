#pragma once

#include <vector>

#include "Runtime/core/Types.h"

class Object;
class RenderTexture;
struct RenderTextureDesc;
struct ShaderPassContext;

// Half and float colour formats, DefaultHDR included.
bool IsHDRRenderTextureFormat(int format);

// A camera's image effect: called with its owner, the texture to read and
// the texture to write (null = back buffer).
typedef void (*ImageFilterCallback)(Object* owner, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Object* owner = nullptr;
    ImageFilterCallback callback = nullptr;
    // After this filter the chain's temporaries are no longer HDR.
    UInt8 transformsToLDR = 0;
    // The filter runs after opaque geometry, not at the end.
    UInt8 opaque = 0;
};

typedef std::vector<ImageFilter> ImageFilterList;

namespace ImageFilters
{
// The owner's index among its GameObject's components; -1 without one.
int GetComponentIndex(const Object* owner);
// Keeps the list in component order: the new filter goes after the last
// filter, searching from the end, whose owner's index is not greater (at the
// front when there is none).
void AddImageFilter(ImageFilterList& list, const ImageFilter& filter);
// Drops the owner's filter with that callback.
void RemoveImageFilter(ImageFilterList& list, const Object* owner, ImageFilterCallback callback);
} // namespace ImageFilters

// Runs one chain from source into destination (either null = back buffer):
// every filter but the last writes an "ImageEffects Temp" temporary, the
// last writes the destination.
void RenderImageFilters(ShaderPassContext& context, RenderTexture* source, RenderTexture* destination,
                        const ImageFilterList& filters);
// The camera's two chains over the current camera stack's image-effect
// textures; each returns the target rendering continues with. Called by
// camera rendering.
RenderTexture* RenderOpaqueImageFilters(ShaderPassContext& context, const ImageFilterList& opaqueFilters);
RenderTexture* RenderFinalImageFilters(ShaderPassContext& context, const ImageFilterList& finalFilters);
// A pooled temporary named "ImageEffects Temp": from a descriptor, or
// screen-sized without one (null).
RenderTexture* GetImageEffectTemporary(const RenderTextureDesc* desc, bool hdr);
