/*
 * Decodes PVRTC, ETC2 and ASTC pixels on the CPU into 4-byte pixels. DecompressNativeTextureFormat
 * checks its arguments and picks the decoder by format number: PVRTC is decoded here, ETC2 in its
 * own module, and ASTC by a library loaded on first use. PVRTC works only on local arrays, while
 * ASTC shares one set of contexts between threads, built once under a lock and then locked per
 * footprint. No decoder is told the length of the source, so callers need
 * GetDecompressSourceByteSize to know how many bytes must be readable.
 */
#include "Runtime/Graphics/Image/TextureDecompression.h"

#include <astcenc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "Runtime/Graphics/Image/ETCDecompression.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/utilities/RuntimeLibrary.h"

namespace texturedecompression
{
// Signed ints, because the same type also holds the scaled sums and the possibly negative
// differences inside Interpolate.
struct Color
{
    int r, g, b, a;
};

// Colour A: the low half of the colour word; its lowest bit is the
// modulation mode, so blue has one bit less. Channels come out 5 bits wide,
// alpha 4 bits.
Color ColorA(UInt32 word)
{
    if (word & 0x8000)
    {
        // Blue's four stored bits sit in the upper places of a 5-bit value, and the top one is
        // repeated below them, so 0x1e becomes 31 and full blue is reachable.
        const int b = int(word & 0x1e);
        return {int((word >> 10) & 0x1f), int((word >> 5) & 0x1f), b | (b >> 4), 15};
    }
    // Without the opaque bit, alpha takes three bits and the colours shrink to 4, 4 and 3.
    // Repeating the high bits widens them: blue 5 becomes 20 | 2 = 22. Alpha is doubled, so it
    // ends at 14, and only opaque colours reach 15.
    const int r = int((word >> 8) & 0xf), g = int((word >> 4) & 0xf), b = int((word >> 1) & 0x7);
    return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 2) | (b >> 1), int((word >> 11) & 0xe)};
}

// Colour B is the high half of the word. It has no mode bit to give up, so its blue keeps all five
// bits when opaque and four when translucent.
Color ColorB(UInt32 word)
{
    if (word & 0x80000000u)
        return {int((word >> 26) & 0x1f), int((word >> 21) & 0x1f), int((word >> 16) & 0x1f), 15};
    const int r = int((word >> 24) & 0xf), g = int((word >> 20) & 0xf), b = int((word >> 16) & 0xf);
    return {(r << 1) | (r >> 3), (g << 1) | (g >> 3), (b << 1) | (b >> 3), int((word >> 27) & 0xe)};
}

// Morton order over the smaller side; the longer side's high bits on top.
UInt32 Twiddle(UInt32 xSize, UInt32 ySize, UInt32 x, UInt32 y)
{
    // Bits of y go to the even places and bits of x to the odd ones. In an 8 x 4 grid, block (5,
    // 2) interleaves to 6 from the two low bits of each, then x >> 2 = 1 is added above them as
    // 16, giving 22.
    UInt32 minSide = xSize, rest = y;
    if (ySize < xSize)
    {
        minSide = ySize;
        rest = x;
    }
    UInt32 result = 0, src = 1, dst = 1, shift = 0;
    while (src < minSide)
    {
        if (y & src)
            result |= dst;
        if (x & src)
            result |= dst << 1;
        src <<= 1;
        dst <<= 2;
        ++shift;
    }
    return result | ((rest >> shift) << (2 * shift));
}

// Weights are eighths of colour B: 0 is pure A, 8 is pure B.
const int kWeights[4] = {0, 3, 5, 8};

// Modulation of one block placed at (ox, oy) inside the 2 x 2 neighbourhood
// arrays. value: weight 0-8 (2 bpp interpolated texels keep their raw 2-bit
// value there); mode: 0 direct, 1 four neighbours, 2 left/right, 3 up/down;
// punch-through texels of 4 bpp carry 10 + weight.
void UnpackModulation(UInt32 modulation, UInt32 colors, int ox, int oy, bool twoBits, int values[8][16],
                      int modes[8][16])
{
    int mode = int(colors & 1);
    if (twoBits)
    {
        if (mode != 0)
        {
            // Bit 0 set means two neighbours instead of four, with bit 20 choosing the direction.
            // Both are also the low bits of texel values, (0, 0) and (4, 2), so after being read
            // as flags they are overwritten with the high bit of their texel. Those texels can
            // then only hold 0 or 3, which is weight 0 or 8.
            if (modulation & 1)
            {
                mode = (modulation & (1u << 20)) ? 3 : 2;
                if (modulation & (1u << 21))
                    modulation |= 1u << 20;
                else
                    modulation &= ~(1u << 20);
            }
            if (modulation & 2)
                modulation |= 1;
            else
                modulation &= ~1u;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                {
                    modes[oy + y][ox + x] = mode;
                    // Only every other texel is stored, 16 values of two bits. The rest keep stale
                    // contents in values, which Modulation does not read: it fills them in from
                    // neighbours, and these all lie on the stored squares.
                    if (((x ^ y) & 1) == 0)
                    {
                        values[oy + y][ox + x] = int(modulation & 3);
                        modulation >>= 2;
                    }
                }
        }
        else
        {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                {
                    modes[oy + y][ox + x] = 0;
                    values[oy + y][ox + x] = (modulation & 1) ? 8 : 0;
                    modulation >>= 1;
                }
        }
        return;
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int bits = int(modulation & 3);
            modulation >>= 2;
            modes[oy + y][ox + x] = 0;
            // The 14 is weight 4 plus the punch-through mark of 10. DecompressPVRTC takes the mark
            // off again.
            if (mode != 0)
                values[oy + y][ox + x] = bits == 0 ? 0 : bits == 1 ? 4 : bits == 2 ? 14 : 8;
            else
                values[oy + y][ox + x] = kWeights[bits];
        }
}

// Needs all four blocks unpacked first, since neighbours may lie in another block. DecompressPVRTC
// asks for x from 4 to 11 and y from 2 to 5 at 2 bpp, so a step of one texel stays inside the
// arrays.
int Modulation(const int values[8][16], const int modes[8][16], int x, int y, bool twoBits)
{
    if (!twoBits)
        return values[y][x];
    const int mode = modes[y][x];
    if (mode == 0)
        return values[y][x];
    if (((x ^ y) & 1) == 0)
        return kWeights[values[y][x] & 3];
    // A neighbour in a block of direct modulation holds a weight already;
    // one in an interpolating block holds an index into the weights.
    auto weight = [&](int yy, int xx) { return modes[yy][xx] == 0 ? values[yy][xx] : kWeights[values[yy][xx] & 3]; };
    if (mode == 1)
        return (weight(y - 1, x) + weight(y + 1, x) + weight(y, x - 1) + weight(y, x + 1) + 2) / 4;
    // The added 1 rounds halves up: weights 3 and 8 give 12 / 2 = 6.
    if (mode == 2)
        return (weight(y, x - 1) + weight(y, x + 1) + 1) / 2;
    return (weight(y - 1, x) + weight(y + 1, x) + 1) / 2;
}

// Colours of one blockWidth x 4 area between the centres of P, Q (right), R
// (below) and S, widened to 8 bits.
void Interpolate(Color p, Color q, Color r, Color s, int blockWidth, Color out[4][8])
{
    // Works in exact integers and rounds only at the output, so stepping gathers no error. After x
    // columns hp equals p * (blockWidth - x) + q * x, and each row then moves v a quarter of the
    // way from hp to hr.
    const int shift = blockWidth == 8 ? 2 : 1;
    Color hp = {p.r * blockWidth, p.g * blockWidth, p.b * blockWidth, p.a * blockWidth};
    Color hr = {r.r * blockWidth, r.g * blockWidth, r.b * blockWidth, r.a * blockWidth};
    const Color qp = {q.r - p.r, q.g - p.g, q.b - p.b, q.a - p.a};
    const Color sr = {s.r - r.r, s.g - r.g, s.b - r.b, s.a - r.a};
    for (int x = 0; x < blockWidth; ++x)
    {
        Color v = {hp.r * 4, hp.g * 4, hp.b * 4, hp.a * 4};
        const Color dy = {hr.r - hp.r, hr.g - hp.g, hr.b - hp.b, hr.a - hp.a};
        for (int y = 0; y < 4; ++y)
        {
            // v is 16 (4 bpp) or 32 (2 bpp) times the 5-bit value.
            const int cr = v.r >> shift, cg = v.g >> shift, cb = v.b >> shift, ca = v.a >> shift;
            // After the shift a channel is 8 times its 5-bit value, and adding its top bits fills
            // the range: 31 gives 248 + 7 = 255. Alpha starts with 4 bits, so 15 gives 120, then
            // 240 + 15 = 255.
            out[y][x] = {cr + (cr >> 5), cg + (cg >> 5), cb + (cb >> 5), (ca << 1) + (ca >> 3)};
            v.r += dy.r;
            v.g += dy.g;
            v.b += dy.b;
            v.a += dy.a;
        }
        hp.r += qp.r;
        hp.g += qp.g;
        hp.b += qp.b;
        hp.a += qp.a;
        hr.r += sr.r;
        hr.g += sr.g;
        hr.b += sr.b;
        hr.a += sr.a;
    }
}

UInt32 ReadWord(const UInt8* p)
{
    // Assembled byte by byte, so the source needs no alignment and the host's byte order doesn't
    // matter.
    return UInt32(p[0]) | (UInt32(p[1]) << 8) | (UInt32(p[2]) << 16) | (UInt32(p[3]) << 24);
}

// The decoder's functions, from the library loaded the first time an ASTC
// texture is decoded: linked, it would be mapped and relocated before main
// in every run, and every library loaded later would look its symbols up
// through it. They are the library's own, so the pixels are as when linked.
struct AstcLibrary
{
    // decltype takes the signature from the header without using the function, so no link
    // dependency on the library arises.
    decltype(&astcenc_config_init) configInit = nullptr;
    decltype(&astcenc_context_alloc) contextAlloc = nullptr;
    decltype(&astcenc_decompress_image) decompressImage = nullptr;
    decltype(&astcenc_decompress_reset) decompressReset = nullptr;
};

// One decoder context per footprint (4, 5, 6, 8, 10, 12), each used by one
// thread at a time; none when the library could not be loaded.
struct AstcContexts
{
    // setup guards the one-time construction and ready announces it. After that library and
    // contexts don't change, and locks[i] covers only the use of contexts[i].
    std::mutex setup;
    std::atomic<bool> ready{false};
    const AstcLibrary* library = nullptr;
    astcenc_context* contexts[6] = {};
    std::mutex locks[6];
};

// The loaded decoder, or null when the library or one of its functions is
// missing (said once on the console; no ASTC texture is decoded then).
const AstcLibrary* LoadAstcLibrary()
{
    RuntimeLibrary decoder("libastcenc.so.3d");
    // Static because AstcContexts keeps the returned pointer after this call ends.
    // InitAstcDecoderOnce calls this under the setup lock, so the pointers are written by one
    // thread.
    static AstcLibrary library;
    decoder.Resolve(library.configInit, "astcenc_config_init");
    decoder.Resolve(library.contextAlloc, "astcenc_context_alloc");
    decoder.Resolve(library.decompressImage, "astcenc_decompress_image");
    decoder.Resolve(library.decompressReset, "astcenc_decompress_reset");
    if (decoder.Ready())
        return &library;
    PrintToConsole("ASTCenc: %s could not be loaded (%s); ASTC textures are not decoded\n", decoder.Name(),
                   decoder.Reason().c_str());
    decoder.Close();
    return nullptr;
}

AstcContexts& GetAstcContexts()
{
    static AstcContexts contexts;
    return contexts;
}

// PVRTC 1 stores its blocks in Morton order over a power-of-two grid; another
// grid would index blocks past the image's data.
bool PVRTCGridIsPowerOfTwo(int width, int height, bool twoBitsPerPixel)
{
    // Uses the same minimum of two blocks per side as DecompressPVRTC. A 12 x 12 image at 4 bpp
    // has a 3 x 3 grid and is refused, since 3 & 2 is not 0: Twiddle would send block (2, 2) to
    // index 12 of only 9 blocks.
    const int gridX = std::max(2, width / (twoBitsPerPixel ? 8 : 4)), gridY = std::max(2, height / 4);
    return (gridX & (gridX - 1)) == 0 && (gridY & (gridY - 1)) == 0;
}

// The result indexes AstcContexts, so the order here must match the list in InitAstcDecoderOnce.
// Any other side gives -1.
int AstcFootprintIndex(int side)
{
    static const int kSides[6] = {4, 5, 6, 8, 10, 12};
    for (int i = 0; i < 6; ++i)
        if (kSides[i] == side)
            return i;
    return -1;
}
} // namespace texturedecompression

void DecompressPVRTC(const UInt8* source, int width, int height, bool twoBitsPerPixel, int destinationWidth,
                     int destinationHeight, UInt8* destination)
{
    using namespace texturedecompression;
    const int blockWidth = twoBitsPerPixel ? 8 : 4;
    // Small images still occupy two blocks each way. A 4 x 4 image at 4 bpp is decoded as 8 x 8,
    // and writeW and writeH clip it back to 4 x 4. Destination pixels beyond the image are left as
    // they were.
    const int gridX = std::max(2, width / blockWidth), gridY = std::max(2, height / 4);
    const int imageW = gridX * blockWidth, imageH = gridY * 4;
    const int writeW = std::min({destinationWidth, imageW, width}),
              writeH = std::min({destinationHeight, imageH, height});
    const size_t pitch = size_t(destinationWidth) * 4;
    int values[8][16];
    int modes[8][16];
    Color colorA[4][8], colorB[4][8];
    // Each step decodes the area between the centres of a 2 x 2 block
    // neighbourhood: the blocks are unpacked once per neighbourhood.
    for (int by = 0; by < gridY; ++by)
    {
        // The last row and column interpolate towards the first, as PVRTC treats the image as
        // repeating.
        const int by1 = (by + 1) % gridY;
        for (int bx = 0; bx < gridX; ++bx)
        {
            const int bx1 = (bx + 1) % gridX;
            const UInt8* blocks[4] = {source + size_t(Twiddle(gridX, gridY, bx, by)) * 8,
                                      source + size_t(Twiddle(gridX, gridY, bx1, by)) * 8,
                                      source + size_t(Twiddle(gridX, gridY, bx, by1)) * 8,
                                      source + size_t(Twiddle(gridX, gridY, bx1, by1)) * 8};
            UInt32 mod[4], col[4];
            for (int i = 0; i < 4; ++i)
            {
                // The modulation word comes first in a block, the colour word second.
                mod[i] = ReadWord(blocks[i]);
                col[i] = ReadWord(blocks[i] + 4);
            }
            UnpackModulation(mod[0], col[0], 0, 0, twoBitsPerPixel, values, modes);
            UnpackModulation(mod[1], col[1], blockWidth, 0, twoBitsPerPixel, values, modes);
            UnpackModulation(mod[2], col[2], 0, 4, twoBitsPerPixel, values, modes);
            UnpackModulation(mod[3], col[3], blockWidth, 4, twoBitsPerPixel, values, modes);
            Interpolate(ColorA(col[0]), ColorA(col[1]), ColorA(col[2]), ColorA(col[3]), blockWidth, colorA);
            Interpolate(ColorB(col[0]), ColorB(col[1]), ColorB(col[2]), ColorB(col[3]), blockWidth, colorB);
            for (int y = 0; y < 4; ++y)
            {
                // The area starts at the centre of block P, hence the offset of 2, and wraps at
                // the edge. With two block rows, by = 1 covers rows 6, 7, 0 and 1, so every pixel
                // is still produced exactly once.
                const int py = (by * 4 + y + 2) % imageH;
                if (py >= writeH)
                    continue;
                UInt8* row = destination + size_t(py) * pitch;
                for (int x = 0; x < blockWidth; ++x)
                {
                    const int px = (bx * blockWidth + x + blockWidth / 2) % imageW;
                    if (px >= writeW)
                        continue;
                    int weight = Modulation(values, modes, x + blockWidth / 2, y + 2, twoBitsPerPixel);
                    bool punchThrough = false;
                    // Plain weights end at 8, so anything above 10 carries the punch-through mark:
                    // 14 becomes weight 4 with alpha forced to 0, while the colour is still
                    // blended.
                    if (weight > 10)
                    {
                        weight -= 10;
                        punchThrough = true;
                    }
                    const Color& a = colorA[y][x];
                    const Color& b = colorB[y][x];
                    UInt8* out = row + size_t(px) * 4;
                    // With a = 255, b = 0 and weight 3 this is 255 * 5 / 8 = 159.
                    out[0] = UInt8((a.r * (8 - weight) + b.r * weight) / 8);
                    out[1] = UInt8((a.g * (8 - weight) + b.g * weight) / 8);
                    out[2] = UInt8((a.b * (8 - weight) + b.b * weight) / 8);
                    out[3] = punchThrough ? 0 : UInt8((a.a * (8 - weight) + b.a * weight) / 8);
                }
            }
        }
    }
}

// Only reports. Callers carry on and must deal with the failure themselves.
void AstcInternalErrorHook(const char* file, int line)
{
    PrintToConsole("ASTCenc: Internal error: File=%s Line=%d\n", file, line);
}

// Double-checked: the acquire load lets later calls skip the lock, and the second test stops a
// thread that waited on the lock from building everything again.
void InitAstcDecoderOnce()
{
    using namespace texturedecompression;
    AstcContexts& all = GetAstcContexts();
    if (all.ready.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(all.setup);
    if (all.ready.load(std::memory_order_relaxed))
        return;
    all.library = LoadAstcLibrary();
    static const int kSides[6] = {4, 5, 6, 8, 10, 12};
    for (int i = 0; all.library != nullptr && i < 6; ++i)
    {
        astcenc_config config;
        astcenc_error error = all.library->configInit(ASTCENC_PRF_LDR, kSides[i], kSides[i], 1, ASTCENC_PRE_FASTEST,
                                                      ASTCENC_FLG_DECOMPRESS_ONLY, &config);
        if (error == ASTCENC_SUCCESS)
            error = all.library->contextAlloc(&config, 1, &all.contexts[i]);
        // A failure costs only this footprint; the others are still set up.
        if (error != ASTCENC_SUCCESS)
        {
            all.contexts[i] = nullptr;
            AstcInternalErrorHook(__FILE__, __LINE__);
        }
    }
    // Must come last, as its release makes the filled contexts visible to threads that skip the
    // lock. It is also set when loading failed, so the load is not retried and every context stays
    // null.
    all.ready.store(true, std::memory_order_release);
}

bool DecompressAstc(const UInt8* source, int width, int height, int destinationWidth, int destinationHeight,
                    UInt8* destination, int blockWidth, int blockHeight)
{
    using namespace texturedecompression;
    const int index = AstcFootprintIndex(blockWidth);
    if (index < 0 || blockWidth != blockHeight || width <= 0 || height <= 0)
        return false;
    InitAstcDecoderOnce();
    AstcContexts& all = GetAstcContexts();
    // Covers both a missing library and a footprint whose context could not be made.
    if (all.contexts[index] == nullptr)
        return false;
    // Partial blocks count as whole ones: 10 x 10 pixels in 4 x 4 blocks need 3 * 3 = 9 blocks, or
    // 144 bytes.
    const size_t blocks =
        size_t((width + blockWidth - 1) / blockWidth) * size_t((height + blockHeight - 1) / blockHeight);
    const size_t pitch = size_t(width) * 4;
    // The decoder writes a tightly packed image; the destination may be wider.
    const bool direct = destinationWidth == width && destinationHeight >= height;
    // Decoding in place needs equal widths, because the rows are packed without a gap, and enough
    // destination rows, or the decoder would write past the end.
    UInt8* pixels =
        direct ? destination : static_cast<UInt8*>(AllocateWithLabel(pitch * size_t(height), 16, kMemTempAlloc));
    if (pixels == nullptr)
        return false;
    void* slices[1] = {pixels};
    astcenc_image image;
    image.dim_x = unsigned(width);
    image.dim_y = unsigned(height);
    image.dim_z = 1;
    image.data_type = ASTCENC_TYPE_U8;
    image.data = slices;
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    astcenc_error error;
    {
        // Contexts are allocated for one thread, so calls with the same footprint take turns while
        // different footprints decode in parallel. The reset readies the context for its next
        // image and belongs under the same lock, after a failed decode too.
        std::lock_guard<std::mutex> lock(all.locks[index]);
        error = all.library->decompressImage(all.contexts[index], source, blocks * 16, &image, &swizzle, 0);
        all.library->decompressReset(all.contexts[index]);
    }
    if (error != ASTCENC_SUCCESS)
        AstcInternalErrorHook(__FILE__, __LINE__);
    else if (!direct)
    {
        // Copies the top-left part that both images share, without scaling. Destination pixels
        // outside it are not touched.
        const int rows = std::min(destinationHeight, height);
        const size_t copy = std::min(pitch, size_t(destinationWidth) * 4);
        for (int y = 0; y < rows; ++y)
            std::memcpy(destination + size_t(y) * destinationWidth * 4, pixels + size_t(y) * pitch, copy);
    }
    if (!direct)
        FreeWithLabel(pixels, kMemTempAlloc);
    return error == ASTCENC_SUCCESS;
}

bool DecompressNativeTextureFormat(TextureFormat format, TextureFormat targetFormat, int width, int height,
                                   const UInt8* source, int destinationWidth, int destinationHeight, UInt8* destination)
{
    (void)targetFormat;
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || destinationWidth <= 0 ||
        destinationHeight <= 0)
        return false;
    switch (format)
    {
    case 30:
    case 31:
        // Tested before decoding, so a refused image leaves the destination unchanged.
        if (!texturedecompression::PVRTCGridIsPowerOfTwo(width, height, true))
            return false;
        DecompressPVRTC(source, width, height, true, destinationWidth, destinationHeight, destination);
        return true;
    case 32:
    case 33:
        if (!texturedecompression::PVRTCGridIsPowerOfTwo(width, height, false))
            return false;
        DecompressPVRTC(source, width, height, false, destinationWidth, destinationHeight, destination);
        return true;
    case 34:
    case 45:
        DecodeETC2RGBImage(destination, source, width, height, destinationWidth, destinationHeight);
        return true;
    case 46:
        DecodeETC2PunchThroughImage(destination, source, width, height, destinationWidth, destinationHeight);
        return true;
    case 47:
        DecodeETC2RGBAImage(destination, source, width, height, destinationWidth, destinationHeight);
        return true;
    default:
        break;
    }
    // Two runs of six formats share the same footprints: 49 and 55 both give index 1, side 5.
    if (format >= 48 && format <= 59)
    {
        static const int kSides[6] = {4, 5, 6, 8, 10, 12};
        const int side = kSides[(format - 48) % 6];
        return DecompressAstc(source, width, height, destinationWidth, destinationHeight, destination, side, side);
    }
    return false;
}

// Must stay in step with the formats and block grids of DecompressNativeTextureFormat. The result
// is 0 for an empty image or a format that function does not decode.
UInt64 GetDecompressSourceByteSize(TextureFormat format, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    const auto blocks = [&](int side)
    { return UInt64((width + side - 1) / side) * UInt64((height + side - 1) / side); };
    switch (format)
    {
    case 30:
    case 31:
        // Divides down with a minimum of two blocks, like the decoder's grid: 16 x 16 at 2 bpp is
        // 2 * 4 blocks, 64 bytes.
        return UInt64(std::max(2, width / 8)) * UInt64(std::max(2, height / 4)) * 8;
    case 32:
    case 33:
        return UInt64(std::max(2, width / 4)) * UInt64(std::max(2, height / 4)) * 8;
    case 34:
    case 45:
    case 46:
        return blocks(4) * 8;
    case 47:
        return blocks(4) * 16;
    default:
        break;
    }
    if (format >= 48 && format <= 59)
    {
        static const int kSides[6] = {4, 5, 6, 8, 10, 12};
        return blocks(kSides[(format - 48) % 6]) * 16;
    }
    return 0;
}

bool DecompressNativeTextureFormatEx(TextureFormat format, TextureFormat targetFormat, int width, int height,
                                     const UInt8* source, int destinationWidth, int destinationHeight,
                                     UInt8* destination, int unused)
{
    (void)unused;
    return DecompressNativeTextureFormat(format, targetFormat, width, height, source, destinationWidth,
                                         destinationHeight, destination);
}
