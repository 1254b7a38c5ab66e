#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/object/InstanceID.h"

struct GITextureImage;
class EnlightenSceneMapping;
class Material;

// Dilates empty (alpha 0) texels of a w x h RGBA image from their coloured
// 3 x 3 neighbours (within one chart when chart ids are given), k times,
// then halves it m times by 2 x 2 averages into destination. Chart ids are
// used only when the chart image has the image's own size.
void DilateAndDownsample(const UInt8* image, int width, int height, int downsampleCount, int dilationPasses,
                         UInt8* destination, const GITextureImage* chartIds);

// One renderer to draw into the meta target: where its realtime lightmap
// UVs land (scale x, y, offset x, y) and its terrain chunk's placement.
struct GIMetaRendererEntry
{
    InstanceID renderer = kInstanceIDNone;
    float scaleOffset[4] = {1, 1, 0, 0};
    float terrainScaleOffset[4] = {1, 1, 0, 0};
};

// The renderers of the system (by its input hash) as the meta pass draws
// them: each one's realtime placement in the system, corrected by the
// renderer's own UV rectangle, and a terrain chunk's placement within its
// terrain.
std::vector<GIMetaRendererEntry> CollectMetaRendererEntries(const EnlightenSceneMapping& mapping,
                                                            const Hash128& systemGuid);
// Scale-offset st of UVs covering the size x origin part of the square
// stretched to all of it.
void ApplyLightmapUVRectangle(float st[4], const float size[2], const float origin[2]);
// What draws renderers whose material has no meta pass: white albedo, no
// emission. Null when its shader is missing.
Material* GetDefaultMetaMaterial();
// Deletes it (module shut-down); the next use makes it again.
void CleanupDefaultMetaMaterial();

// Meta flags.
enum
{
    kGIMetaAlbedo = 1,
    kGIMetaRealtimeEmission = 2,
    kGIMetaBakedEmission = 4,
    kGIMetaStaticUVs = 8
};

// Draws the entries with their materials' meta pass into a width x height
// target in lightmap UV space and reads it back as RGBA bytes (mode 0
// albedo, 1 emission). False when no target or read-back could be had.
bool RenderMetaPass(int mode, const GIMetaRendererEntry* entries, size_t count, UInt32 flags, UInt8* rgba, int width,
                    int height);
// The albedo (emission) of the entries at width x height, dilated and
// downsampled into destination when post-processing is on.
bool RenderGIAlbedo(int width, int height, const GIMetaRendererEntry* entries, size_t count, UInt8* destination,
                    int downsampleCount, int dilationPasses, UInt32 flags, bool postProcess,
                    const GITextureImage* chartIds);
bool RenderGIEmission(int width, int height, const GIMetaRendererEntry* entries, size_t count, UInt8* destination,
                      int downsampleCount, int dilationPasses, UInt32 flags, bool postProcess,
                      const GITextureImage* chartIds);
