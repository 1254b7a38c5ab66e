#pragma once

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/math/ColorRGBA.h"

// Reading and writing single pixels, rectangles and bilinear samples of one
// image (one mip level of one face or slice), given as pixel pointer, width,
// height and format; rows are width x bytes per pixel apart, y grows with the
// row index. Failures log an error and return false or (1, 1, 1, 1).
ColorRGBA GetImagePixel(const UInt8* data, int width, int height, TextureFormat format, bool clamp, int x, int y);
void SetImagePixel(UInt8* data, int width, int height, TextureFormat format, int x, int y, bool clamp,
                   const ColorRGBA& color);
ColorRGBA GetImagePixelBilinear(const UInt8* data, int width, int height, TextureFormat format, bool clamp, float u,
                                float v);
bool GetImagePixels(const UInt8* data, int width, int height, TextureFormat format, int x, int y, int rectWidth,
                    int rectHeight, ColorRGBA* destination);
bool GetImagePixels32(const UInt8* data, int width, int height, TextureFormat format, int x, int y, int rectWidth,
                      int rectHeight, ColorRGBA32* destination);
bool SetImagePixels(UInt8* data, int width, int height, TextureFormat format, int x, int y, int rectWidth,
                    int rectHeight, int arrayLength, const ColorRGBA* source);

// A decoded region of a block-compressed image: 4 bytes r, g, b, a per pixel
// (16 bytes of floats for format 24), covering the region widened to whole
// blocks; the requested pixel (px, py) lies at
// (px - originX) + width x (py - originY). Freed with the region.
struct DecompressedRegion
{
    UInt8* buffer = nullptr;
    int blockSize = 1;
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
    bool isFloat = false;

    DecompressedRegion() = default;
    DecompressedRegion(const DecompressedRegion&) = delete;
    DecompressedRegion& operator=(const DecompressedRegion&) = delete;
    ~DecompressedRegion();
    ColorRGBA32 Pixel(int px, int py) const;
};

// False when the format cannot be decoded here.
bool DecompressImageRegion(const UInt8* data, int width, int height, TextureFormat format, int x, int y, int rectWidth,
                           int rectHeight, DecompressedRegion& region);

// Whole-image software decoding of the block formats that have no partial
// decoder (PVRTC 30-33) and of ASTC (48-59).
bool DecompressTextureBlocks(const UInt8* data, int width, int height, TextureFormat format, UInt8* rgbaOutput);

// Shared-exponent RGB (9 bits each, 5-bit exponent).
void DecodeRGB9E5(UInt32 packed, float& r, float& g, float& b);
