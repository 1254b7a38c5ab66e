#pragma once

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/core/Types.h"

// Software decoding of block-compressed texture levels into RGBA32 (bytes r,
// g, b, a). width and height are the compressed level's size; the output has
// rows of destinationWidth x 4 bytes and at least destinationHeight rows.
// targetFormat is not used: the output is always RGBA32. False, with nothing
// written, for every format without a decoder (DXT, BC4-BC7, Crunch, ATC, EAC,
// 60, 61).
bool DecompressNativeTextureFormat(TextureFormat format, TextureFormat targetFormat, int width, int height,
                                   const UInt8* source, int destinationWidth, int destinationHeight,
                                   UInt8* destination);
bool DecompressNativeTextureFormatEx(TextureFormat format, TextureFormat targetFormat, int width, int height,
                                     const UInt8* source, int destinationWidth, int destinationHeight,
                                     UInt8* destination, int unused);

// The bytes DecompressNativeTextureFormat reads for a level of width x height;
// 0 for a format without a decoder. Callers check it against the level's data.
UInt64 GetDecompressSourceByteSize(TextureFormat format, int width, int height);

// PVRTC 1 at 2 (8 x 4 texel blocks) or 4 (4 x 4) bits a pixel.
void DecompressPVRTC(const UInt8* source, int width, int height, bool twoBitsPerPixel, int destinationWidth,
                     int destinationHeight, UInt8* destination);

// ASTC LDR with a blockWidth x blockHeight footprint through the packaged
// decoder; false when the decoder refuses the data.
bool DecompressAstc(const UInt8* source, int width, int height, int destinationWidth, int destinationHeight,
                    UInt8* destination, int blockWidth, int blockHeight);
// Builds the decoder's tables once, whichever thread asks first.
void InitAstcDecoderOnce();
// Where the decoder reports its internal errors: one console line.
void AstcInternalErrorHook(const char* file, int line);
