/*
 * Turns 4x4 ETC1, ETC2 and EAC blocks into rows of four-byte pixels. The image functions hand
 * DecodeImage a block size and a lambda; it walks the blocks, clips those at the output's edge and
 * lets the lambda read each 64-bit value and decode it straight into place. The colour variants
 * share DecodeColor and differ only in its two flags, while the alpha of 16-byte blocks is decoded
 * separately into the fourth byte of the same pixels. No state passes from one block to the next.
 */
#include "Runtime/Graphics/Image/ETCDecompression.h"

#include <algorithm>

namespace etcdecompression
{
// The row comes from a 3-bit table number in the block, the column from the low index bit; the
// high index bit negates. Row 0 with index 3 gives -8.
const int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
const int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// Bits 51 to 48 of an alpha block pick the row and the 3-bit pixel index the column: 0 to 3 lower
// the base, 4 to 7 raise it or leave it.
const int kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// Both ends are inclusive, so (63, 60) yields the top four bits. The result is 32 bits wide, which
// limits the length of a field.
inline UInt32 Bits(UInt64 v, int high, int low)
{
    return UInt32((v >> low) & ((UInt64(1) << (high - low + 1)) - 1));
}

inline UInt8 Clamp255(int v)
{
    return UInt8(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Repeats the top bits in the freed low ones so that the full range is reached: 31 becomes 248 | 7
// = 255, and 16 becomes 128 | 4 = 132.
inline int Expand5(int x)
{
    return (x << 3) | (x >> 2);
}
inline int Expand6(int x)
{
    return (x << 2) | (x >> 4);
}
// 127 becomes 254 | 1 = 255; a plain shift would stop at 254.
inline int Expand7(int x)
{
    return (x << 1) | (x >> 6);
}

// The 2-bit index of pixel (x, y): msb << 1 | lsb.
inline int PixelIndex(UInt64 block, int x, int y)
{
    // Pixels are numbered down the columns, not along the rows: (1, 2) is number 6, with its low
    // bit at 6 and its high bit at 22.
    const int bit = x * 4 + y;
    return int(((block >> (bit + 16)) & 1) << 1 | ((block >> bit) & 1));
}

// Colours may arrive out of range and are clamped here; alpha is stored as given. Without
// writeAlpha the fourth byte keeps what it held.
inline void Put(UInt8* output, int pitch, int x, int y, int r, int g, int b, int a, bool writeAlpha)
{
    UInt8* p = output + y * pitch + x * 4;
    p[0] = Clamp255(r);
    p[1] = Clamp255(g);
    p[2] = Clamp255(b);
    if (writeAlpha)
        p[3] = UInt8(a);
}

// The last three have no marker bit of their own: a differential block whose second colour leaves
// the 5-bit range selects them.
enum Mode
{
    kIndividual,
    kDifferential,
    kT,
    kH,
    kPlanar,
};

// writeAlpha: opaque pixels get 255; punchThrough: bit 33 is the opaque
// flag instead of the differential bit.
void DecodeColor(UInt64 block, UInt8* output, int pitch, int across, int down, bool writeAlpha, bool punchThrough)
{
    const bool diffBit = Bits(block, 33, 33) != 0;
    const bool opaque = !punchThrough || diffBit;
    // Punch-through blocks have no individual mode, because bit 33 is taken by the opaque flag.
    const bool differential = punchThrough || diffBit;
    int base[2][3];
    Mode mode = kIndividual;
    if (!differential)
    {
        base[0][0] = int(Bits(block, 63, 60)) * 17;
        base[1][0] = int(Bits(block, 59, 56)) * 17;
        base[0][1] = int(Bits(block, 55, 52)) * 17;
        base[1][1] = int(Bits(block, 51, 48)) * 17;
        base[0][2] = int(Bits(block, 47, 44)) * 17;
        base[1][2] = int(Bits(block, 43, 40)) * 17;
    }
    else
    {
        const int r = int(Bits(block, 63, 59)), g = int(Bits(block, 55, 51)), b = int(Bits(block, 47, 43));
        // Sign-extends a 3-bit field: 3 becomes 7 - 4 = 3, and 7 becomes 3 - 4 = -1.
        auto delta = [&](int high) { return int(Bits(block, high, high - 2) ^ 4) - 4; };
        const int r2 = r + delta(58), g2 = g + delta(50), b2 = b + delta(42);
        mode = kDifferential;
        // The order of the tests is part of the format: once red overflows, the green and blue
        // sums are just payload and must not be looked at. Red 31 with delta +1 gives 32 and so
        // means T mode.
        if (r2 < 0 || r2 > 31)
            mode = kT;
        else if (g2 < 0 || g2 > 31)
            mode = kH;
        else if (b2 < 0 || b2 > 31)
            mode = kPlanar;
        base[0][0] = Expand5(r);
        base[0][1] = Expand5(g);
        base[0][2] = Expand5(b);
        // The mask changes nothing in differential mode, where the sums are already within 0 to
        // 31. The other modes do not read base.
        base[1][0] = Expand5(r2 & 31);
        base[1][1] = Expand5(g2 & 31);
        base[1][2] = Expand5(b2 & 31);
    }

    if (mode == kIndividual || mode == kDifferential)
    {
        const int table[2] = {int(Bits(block, 39, 37)), int(Bits(block, 36, 34))};
        const bool flip = Bits(block, 32, 32) != 0;
        for (int y = 0; y < down; ++y)
            for (int x = 0; x < across; ++x)
            {
                // Each half of the block has its own base colour and table: top and bottom when
                // flipped, left and right otherwise.
                const int sub = flip ? (y >= 2) : (x >= 2);
                const int index = PixelIndex(block, x, y);
                // In a non-opaque block index 2 means transparent black. Alpha is written here
                // whatever writeAlpha says.
                if (!opaque && index == 2)
                {
                    Put(output, pitch, x, y, 0, 0, 0, 0, true);
                    continue;
                }
                int modifier = kModifiers[table[sub]][index & 1];
                if (index & 2)
                    modifier = -modifier;
                // Index 0 then stands for the unmodified base colour, so a non-opaque block has
                // just three visible colours per half.
                if (!opaque && (index & 1) == 0)
                    modifier = 0;
                Put(output, pitch, x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255,
                    writeAlpha);
            }
        return;
    }
    if (mode == kT || mode == kH)
    {
        int c1[3], c2[3], distance;
        if (mode == kT)
        {
            // The 4-bit red is split around bit 58. That bit and bits 63 to 61 are not part of the
            // colour; they serve to push the red sum out of range.
            c1[0] = int((Bits(block, 60, 59) << 2) | Bits(block, 57, 56)) * 17;
            c1[1] = int(Bits(block, 55, 52)) * 17;
            c1[2] = int(Bits(block, 51, 48)) * 17;
            c2[0] = int(Bits(block, 47, 44)) * 17;
            c2[1] = int(Bits(block, 43, 40)) * 17;
            c2[2] = int(Bits(block, 39, 36)) * 17;
            distance = kDistances[(Bits(block, 35, 34) << 1) | Bits(block, 32, 32)];
        }
        else
        {
            // Green and blue of the first colour are gathered from separate pieces, since the bits
            // between them are needed to make green overflow while red stays in range.
            const UInt32 r1 = Bits(block, 62, 59), g1 = (Bits(block, 58, 56) << 1) | Bits(block, 52, 52);
            const UInt32 b1 = (Bits(block, 51, 51) << 3) | Bits(block, 49, 47);
            const UInt32 r2 = Bits(block, 46, 43), g2 = Bits(block, 42, 39), b2 = Bits(block, 38, 35);
            c1[0] = int(r1) * 17;
            c1[1] = int(g1) * 17;
            c1[2] = int(b1) * 17;
            c2[0] = int(r2) * 17;
            c2[1] = int(g2) * 17;
            c2[2] = int(b2) * 17;
            const UInt32 first = (UInt32(c1[0]) << 16) | (UInt32(c1[1]) << 8) | UInt32(c1[2]);
            const UInt32 second = (UInt32(c2[0]) << 16) | (UInt32(c2[1]) << 8) | UInt32(c2[2]);
            // The lowest bit of the distance number is not stored but follows from the order of
            // the two colours, compared with red as the most significant byte. Bits 34 and 32 both
            // set with first below second give entry 6, which is 41.
            distance = kDistances[(Bits(block, 34, 34) << 2) | (Bits(block, 32, 32) << 1) | (first >= second ? 1 : 0)];
        }
        int paint[4][3];
        for (int c = 0; c < 3; ++c)
        {
            if (mode == kT)
            {
                paint[0][c] = c1[c];
                paint[1][c] = c2[c] + distance;
                paint[2][c] = c2[c];
                paint[3][c] = c2[c] - distance;
            }
            else
            {
                paint[0][c] = c1[c] + distance;
                paint[1][c] = c1[c] - distance;
                paint[2][c] = c2[c] + distance;
                paint[3][c] = c2[c] - distance;
            }
        }
        for (int y = 0; y < down; ++y)
            for (int x = 0; x < across; ++x)
            {
                const int index = PixelIndex(block, x, y);
                // The transparent index holds in T and H mode too, in place of the third paint
                // colour.
                if (!opaque && index == 2)
                    Put(output, pitch, x, y, 0, 0, 0, 0, true);
                else
                    Put(output, pitch, x, y, paint[index][0], paint[index][1], paint[index][2], 255, writeAlpha);
            }
        return;
    }
    // Planar.
    const int o[3] = {Expand6(int(Bits(block, 62, 57))), Expand7(int((Bits(block, 56, 56) << 6) | Bits(block, 54, 49))),
                      Expand6(int((Bits(block, 48, 48) << 5) | (Bits(block, 44, 43) << 3) | Bits(block, 41, 39)))};
    // h and v are the colours at x = 4 and y = 4, just outside the block, and o is the one at
    // pixel (0, 0). Planar blocks ignore the opaque flag.
    const int h[3] = {Expand6(int((Bits(block, 38, 34) << 1) | Bits(block, 32, 32))), Expand7(int(Bits(block, 31, 25))),
                      Expand6(int(Bits(block, 24, 19)))};
    const int v[3] = {Expand6(int(Bits(block, 18, 13))), Expand7(int(Bits(block, 12, 6))),
                      Expand6(int(Bits(block, 5, 0)))};
    for (int y = 0; y < down; ++y)
        for (int x = 0; x < across; ++x)
        {
            int c[3];
            // Works in quarters, with 2 added for rounding: o = 100 and h = 140 at x = 1, y = 0
            // give (40 + 400 + 2) >> 2 = 110. Far corners can fall outside 0 to 255, which Put
            // clamps.
            for (int k = 0; k < 3; ++k)
                c[k] = (x * (h[k] - o[k]) + y * (v[k] - o[k]) + 4 * o[k] + 2) >> 2;
            Put(output, pitch, x, y, c[0], c[1], c[2], 255, writeAlpha);
        }
}

// Assembles the bytes by shifting, so the result does not depend on the machine's byte order or on
// the alignment of p.
UInt64 ReadBlock(const UInt8* p)
{
    UInt64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

template <typename BlockFn>
void DecodeImage(UInt8* output, const UInt8* blocks, int width, int height, int outputWidth, int outputHeight,
                 int blockBytes, BlockFn decode)
{
    if (output == nullptr || blocks == nullptr || width <= 0 || height <= 0)
        return;
    // Rounded up, as a partly used block is still stored whole: width 5 takes two blocks. The
    // source stride follows from this count, not from the output width.
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const int pitch = outputWidth * 4;
    // Edge blocks write only what lies inside the output, also when the
    // image is a multiple of 4 but the output is smaller.
    for (int i = 0; i < blocksY; ++i)
    {
        const int down = std::min(4, outputHeight - 4 * i);
        for (int j = 0; j < blocksX; ++j)
        {
            // With an output 6 wide, block 1 writes 2 columns and block 2 gets -2 and is skipped.
            const int across = std::min(4, outputWidth - 4 * j);
            const UInt8* block = blocks + (size_t(i) * blocksX + j) * blockBytes;
            if (across > 0 && down > 0)
                decode(block, output + size_t(4 * i) * pitch + size_t(4 * j) * 4, pitch, across, down);
        }
    }
}
} // namespace etcdecompression

void DecodeETC2RGBBlock(UInt64 block, UInt8* output, int pitch, int across, int down)
{
    etcdecompression::DecodeColor(block, output, pitch, across, down, true, false);
}

void DecodeETC2PunchThroughBlock(UInt64 block, UInt8* output, int pitch, int across, int down)
{
    etcdecompression::DecodeColor(block, output, pitch, across, down, true, true);
}

// Leaves the alpha byte alone so that DecodeEACAlphaBlock can fill it.
void DecodeETC2ColorBlockNoAlpha(UInt64 block, UInt8* output, int pitch, int across, int down)
{
    etcdecompression::DecodeColor(block, output, pitch, across, down, false, false);
}

void DecodeEACAlphaBlock(UInt64 block, UInt8* output, int pitch, int across, int down)
{
    using namespace etcdecompression;
    const int base = int(Bits(block, 63, 56));
    const int multiplier = int(Bits(block, 55, 52));
    const int* table = kAlphaModifiers[Bits(block, 51, 48)];
    for (int y = 0; y < down; ++y)
        for (int x = 0; x < across; ++x)
        {
            // Indices are 3 bits each, down the columns from the top: pixel (0, 0) sits in bits 47
            // to 45 and (3, 3) in bits 2 to 0.
            const int low = 45 - 3 * y - 12 * x;
            const int index = int(Bits(block, low + 2, low));
            // Base 100 with multiplier 2, row 0 and index 3 gives 100 - 30 = 70. Multiplier 0
            // makes the whole block the base alpha.
            output[y * pitch + x * 4 + 3] = Clamp255(base + table[index] * multiplier);
        }
}

void DecodeETC2RGBImage(UInt8* output, const UInt8* blocks, int width, int height, int outputWidth, int outputHeight)
{
    using namespace etcdecompression;
    DecodeImage(output, blocks, width, height, outputWidth, outputHeight, 8,
                [](const UInt8* b, UInt8* o, int pitch, int across, int down)
                { DecodeETC2RGBBlock(ReadBlock(b), o, pitch, across, down); });
}

void DecodeETC2PunchThroughImage(UInt8* output, const UInt8* blocks, int width, int height, int outputWidth,
                                 int outputHeight)
{
    using namespace etcdecompression;
    DecodeImage(output, blocks, width, height, outputWidth, outputHeight, 8,
                [](const UInt8* b, UInt8* o, int pitch, int across, int down)
                { DecodeETC2PunchThroughBlock(ReadBlock(b), o, pitch, across, down); });
}

void DecodeETC2RGBAImage(UInt8* output, const UInt8* blocks, int width, int height, int outputWidth, int outputHeight)
{
    using namespace etcdecompression;
    DecodeImage(output, blocks, width, height, outputWidth, outputHeight, 16,
                [](const UInt8* b, UInt8* o, int pitch, int across, int down)
                {
                    // The alpha half comes first in the 16 bytes and the colour half second. Each
                    // writes bytes the other leaves alone.
                    DecodeETC2ColorBlockNoAlpha(ReadBlock(b + 8), o, pitch, across, down);
                    DecodeEACAlphaBlock(ReadBlock(b), o, pitch, across, down);
                });
}
