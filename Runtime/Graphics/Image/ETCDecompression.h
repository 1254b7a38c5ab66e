#pragma once

#include "Runtime/core/Types.h"

// ETC1, ETC2 and EAC block decoding into 8-bit RGBA rows. width and height
// are the image's (they decide the block count); outputWidth and
// outputHeight the buffer's (row pitch outputWidth x 4, and which pixels of
// the edge blocks are written).
void DecodeETC2RGBImage(UInt8* output, const UInt8* blocks, int width, int height, int outputWidth, int outputHeight);
void DecodeETC2PunchThroughImage(UInt8* output, const UInt8* blocks, int width, int height, int outputWidth,
                                 int outputHeight);
void DecodeETC2RGBAImage(UInt8* output, const UInt8* blocks, int width, int height, int outputWidth, int outputHeight);

// One block: its 64-bit value (first byte most significant), where to write,
// the row pitch in bytes and how many pixels across and down to write.
void DecodeETC2RGBBlock(UInt64 block, UInt8* output, int pitch, int across, int down);
void DecodeETC2PunchThroughBlock(UInt64 block, UInt8* output, int pitch, int across, int down);
void DecodeETC2ColorBlockNoAlpha(UInt64 block, UInt8* output, int pitch, int across, int down);
void DecodeEACAlphaBlock(UInt64 block, UInt8* output, int pitch, int across, int down);
