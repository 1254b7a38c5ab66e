#pragma once

#include "Runtime/core/Types.h"

// The engine's texture and render-texture formats in the platform's pixel
// format numbers; 0 is "not supported". Pure, any thread.

// 'convertTo' receives the TextureFormat the CPU data must be converted to
// first (the input when none), in every case.
int GetMetalPixelFormatForTexture(int textureFormat, bool sRGB, int& convertTo);
int GetMetalPixelFormatForRenderTexture(int renderTextureFormat, bool sRGB);
// Depth32Float for any depth format; Stencil8 only with stencil (format 2).
int GetMetalDepthPixelFormat(int depthFormat);
int GetMetalStencilPixelFormat(int depthFormat);
// The TextureFormat of pixels read back from a surface of this format.
int PixelFormatToReadbackFormat(int pixelFormat);
// Texels per side of the format's copy unit (compressed block size, else 1).
int GetMetalFormatCopyGranularity(int pixelFormat);
// Formats a copy may write without a view in the source's format.
bool IsPlainColorFormat(int pixelFormat);
