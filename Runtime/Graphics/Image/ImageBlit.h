#pragma once

#include "Runtime/Graphics/Image/ImageReference.h"

// Moves pixels between image references of any formats and sizes: row copies
// when nothing changes, row-by-row conversion, point or bilinear scaling in
// 16.16 fixed point, and a separate path for float and half formats.
namespace ImageBlit
{
enum BlitMode
{
    kBlitCopy = 0,
    kBlitPoint = 1,
    kBlitBilinear = 2,
};

void Blit(const ImageReference& source, const ImageReference& destination, int mode);
void BlitAt(const ImageReference& source, const ImageReference& destination, int x, int y);
void BlitFlipped(const ImageReference& source, const ImageReference& destination, int mode);
void BlitAtFlipped(const ImageReference& source, const ImageReference& destination, int x, int y);
void FlipVertically(const ImageReference& image);
// colour: R in the lowest byte, then G, B, A. flags: 1 colour channels, 2 alpha.
void Clear(const ImageReference& image, UInt32 colour, int flags);

void FloatToInteger(const ImageReference& source, const ImageReference& destination);
void IntegerToFloat(const ImageReference& source, const ImageReference& destination);
void BilinearFloat(const ImageReference& source, const ImageReference& destination);
} // namespace ImageBlit

// One format-to-format conversion of whole rows, directly or through 8-bit
// ARGB (format 5) for integer formats. Invalid when the pair has no kernels.
class PixelConverter
{
public:
    PixelConverter(int from, int to);
    bool IsValid() const { return m_Valid; }
    void Convert(UInt8* dst, const UInt8* src, int count);

private:
    int m_From;
    int m_To;
    bool m_Valid;
};
