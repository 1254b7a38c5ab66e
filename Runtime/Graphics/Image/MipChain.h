#pragma once

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/core/Types.h"

// Mip chains: level counts, byte sizes of images, levels and whole chains
// for every format, the smaller levels of uncompressed chains, block copies
// for compressed atlases, and the shader decode values of usage modes.
int GetMipLevelCount(int width, int height, int depth);
UInt64 GetImageByteSize(int width, int height, TextureFormat format);
UInt64 GetMipChainByteSize(int width, int height, TextureFormat format, int levelCount);
UInt64 GetFullMipChainByteSize(int width, int height, TextureFormat format);
UInt64 GetMipLevelByteSize(int width, int height, TextureFormat format, int level);

// Fills levels 1 .. n-1 in place from level 0 (2D or volume data).
void GenerateMipChain(UInt8* data, int width, int height, int depth, TextureFormat format);

void CopyCompressedBlocks(TextureFormat format, const UInt8* source, int sourceWidth, int sourceHeight,
                          UInt8* destination, int destinationWidth, int destinationHeight, bool zeroRest);
void ExpandDXT1BlocksToDXT5(const UInt8* source, int sourceWidth, int sourceHeight, UInt8* destination,
                            int destinationWidth);

struct TextureDecodeValues
{
    float x, y, z, w;
};
TextureDecodeValues GetTextureDecodeValues(int usageMode, int srgbFlag);
TextureDecodeValues GetTextureDecodeValuesForValue(int usageMode, int srgbFlag, int activeColorSpace, float value);
