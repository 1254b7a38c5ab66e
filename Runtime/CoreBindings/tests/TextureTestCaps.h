#pragma once

#include "Runtime/GfxDevice/GraphicsCaps.h"

// Device capabilities under which every texture shape can be made: arrays
// and cubemap arrays, any size up to 4096, 16 slices. Undo with
// ResetGraphicsCaps().
inline void SetCapsForEveryTextureShape()
{
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supports2DArrayTextures = true;
    caps.supportsCubemapArrayTextures = true;
    caps.npotSupport = 2;
    caps.maxTextureArraySlices = 16;
    caps.maxTextureSize = 4096;
}
