#pragma once

#include "Runtime/core/Types.h"

// Per-row pixel kernels of the blit engine: format converters, point and
// bilinear scalers in 16.16 fixed point, and fill kernels. Kernels keep no
// state; the tables that choose them live here too.
namespace PixelKernels
{
enum PixelKind
{
    kPixelInteger = 0,
    kPixelFloat = 1,
    kPixelHalf = 2,
};

// Channel order of the masks: alpha, red, green, blue. 16- and 32-bit pixels
// are little-endian words; 24-bit ones are assembled from three bytes.
struct FormatDesc
{
    int kind;
    int bytes;
    UInt32 mask[4];
};

// The layout of a format, or null for a format without one (the kernels
// refuse those rather than guess a pixel size: a shared default layout would
// read a compressed or unknown format with a made-up one). Format 4 has its
// own layout, since the converters take it like the other integer formats.
const FormatDesc* GetFormatDesc(int format);

// Builds the luminance tables (once; later calls do nothing).
void InitTables();

// A converter between two integer formats exists for every pair of
// 1001, 1, 7, 3, 1002, 2, 5, 8, 1000, 13, 14, 4.
bool IsIntegerKernelFormat(int format);

// Half-float conversions through the engine's two half tables. HalfToFloat
// is exact; FloatToHalfRounded is the converters' rounding one (half up,
// zero of either sign gives +0, a not-a-number stays one).
float HalfToFloat(UInt16 half);
UInt16 FloatToHalfRounded(float value);

// One integer row: count pixels from one integer kernel format to another,
// converting through 8-bit ARGB when no direct rule applies.
void ConvertIntegerRow(int from, int to, UInt8* dst, const UInt8* src, int count);
// Float and half rows: float format to float format, format 5 to a float
// format, and a float format to format 5.
void ConvertFloatRow(int from, int to, UInt8* dst, const UInt8* src, int count);
void ConvertARGB32ToFloatRow(int to, UInt8* dst, const UInt8* src, int count);
void ConvertFloatToARGB32Row(int from, UInt8* dst, const UInt8* src, int count);

// Scaling rows. x starts at start and advances by step (16.16); the right
// neighbour of the last source column is that column itself.
void PointScaleRow(int bytesPerPixel, UInt8* dst, const UInt8* src, int count, UInt32 start, UInt32 step, int srcWidth);
// Whether format has an integer bilinear scaler (none for 1002).
bool HasBilinearScaler(int format);
void BilinearScaleRow(int format, UInt8* dst, const UInt8* src0, const UInt8* src1, int count, UInt32 start,
                      UInt32 step, UInt32 fraction, int srcWidth);
void BilinearFloatRow(int format, UInt8* dst, const UInt8* src0, const UInt8* src1, int count, UInt32 start,
                      UInt32 step, float fraction, int srcWidth);

// Clearing: every pixel becomes value | (pixel & ~mask).
void FillRow(int bytesPerPixel, UInt8* row, int count, UInt32 value, UInt32 mask);
} // namespace PixelKernels
