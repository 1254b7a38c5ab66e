#pragma once

#include "Runtime/Graphics/Image/ImageReference.h"

// High-quality resizing (blit mode 3): picks a working format the resampler
// can filter in and resizes through it. Leaves the destination unchanged when
// no working format fits.
void ResizeImageHighQuality(const ImageReference& source, const ImageReference& destination);
