#pragma once

#include "Runtime/core/Types.h"

struct GITextureImage;

// Dilates empty (alpha 0) texels of a w x h RGBA image from their coloured
// 3 x 3 neighbours (within one chart when chart ids are given), k times,
// then halves it m times by 2 x 2 averages into destination. Chart ids are
// used only when the chart image has the image's own size.
void DilateAndDownsample(const UInt8* image, int width, int height, int downsampleCount, int dilationPasses,
                         UInt8* destination, const GITextureImage* chartIds);
