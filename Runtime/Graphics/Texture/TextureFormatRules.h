#pragma once

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/core/Types.h"

// What every TextureFormat value means to the texture classes. Pure lookups
// over constants and the device capabilities; callable from any thread. The
// compressed, half, float and alpha sets live beside the pixel code
// (Runtime/Graphics/Image/TextureFormat.h).

// 1-27, 30-36 and 41-63. Creation refuses the others; loading does not check.
bool IsValidTextureFormat(TextureFormat format);
bool IsHDRTextureFormat(TextureFormat format);
// Bytes of one pixel, 0 for block-compressed, 60, 61 and invalid values.
int GetBytesPerPixel(TextureFormat format);
// Spare bytes after every image-data allocation: a pixel of an uncompressed
// format, 0 for a compressed one.
int GetExtraPixelBytes(TextureFormat format);
int GetTextureBlockAlignment(TextureFormat format);
// A software decompression target is never smaller than this on either side.
int GetMinDecompressBlockSize(TextureFormat format);
// The GPU size of one dimension: block multiples, and the next power of two
// where the device needs one.
int GetGpuTextureSize(int size, bool mipmapped, TextureFormat format);
// Compressed and the device cannot sample it: decoded in software at upload.
bool IsUnsupportedCompressedFormat(TextureFormat format);
// The mip level of a source that best fits a destination size.
int CalculateMipLevelForSize(int srcWidth, int srcHeight, int dstWidth, int dstHeight);
bool IsDepthRenderTextureFormat(int renderTextureFormat);
bool IsFloatRenderTextureFormat(int renderTextureFormat);
// Formats a texture can take read-back pixels in (Alpha8 only on the OpenGL
// ES and Metal renderers: 8, 11, 16).
bool IsValidReadPixelsFormat(TextureFormat format, int rendererId);
inline int GetImageAlignment()
{
    return 16;
}
// Pixels of a stream of the other byte order: 16-bit units of formats 2, 7
// and 13, 32-bit units of format 6 are reversed in place.
void SwapTextureDataBytes(TextureFormat format, UInt8* bytes, size_t length);
