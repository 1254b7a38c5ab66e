#pragma once

#include "Runtime/core/Types.h"

// Texture format numbers as stored in assets; the pixel code works on these.
typedef int TextureFormat;

enum
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatR16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatRGB9e5Float = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatETC_RGB4 = 34,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatRG16 = 62,
    kTexFormatR8 = 63,
    kTexFormatABGR32 = 1000,
    kTexFormatLuminance8 = 1001,
    kTexFormatARGB1555 = 1002,
};

// Bytes per pixel of the formats the image code addresses pixel by pixel;
// 0 for every other format (block-compressed ones included). Format 1000
// (bytes a, b, g, r) counts 4 bytes, as its layout has.
int GetBytesFromTextureFormat(TextureFormat format);
// Whether an image reference of this format may point at pixels: 1 to 8,
// 13 to 23, 62, 63 and 1000.
bool IsAddressableTextureFormat(TextureFormat format);
// Block-compressed formats: 10 to 12, 24 to 36 and 41 to 59.
bool IsCompressedTextureFormat(TextureFormat format);
bool IsHalfTextureFormat(TextureFormat format);  // 15, 16, 17
bool IsFloatTextureFormat(TextureFormat format); // 6, 18, 19, 20, 23 (32-bit floats)
bool HasAlphaTextureFormat(TextureFormat format);
// The console line printed when a format is decoded in software for upload
// (every back end prints the same).
void PrintDecompressionWarning(TextureFormat format);
// Bytes of one row of width pixels (whole blocks for compressed formats).
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format);
