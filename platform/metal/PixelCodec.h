#pragma once

#include <cstddef>
#include <cstdint>

namespace mtl
{
class Texture;

// The engine's own fragment functions the stand-in draws in software: the
// texture blit and the clear quad. Other draws are recorded only.
extern const char* const kBlitFragmentFunction;
extern const char* const kClearFragmentFunction;

// Whether texels of 'format' can be read and written as colours here:
// 8-bit, half and float formats of 1, 2 or 4 channels (BGRA swapped; sRGB
// encoded), 32-bit float depth and 8-bit stencil.
bool IsCodecFormat(std::uint32_t format);
// RGBA of one texel; absent channels read 0 (alpha 1).
void DecodeTexel(std::uint32_t format, const std::uint8_t* texel, float rgba[4]);
void EncodeTexel(std::uint32_t format, const float rgba[4], std::uint32_t writeMask, std::uint8_t* texel);

// A vertex colour of vertex format 'format' (UChar4Normalized, Half4,
// Float4) at byte 'at' of a buffer of 'length' bytes.
bool DecodeVertexColor(std::uint32_t format, const std::uint8_t* bytes, std::size_t length, std::int64_t at,
                       float rgba[4]);

// Every sample of one level and slice becomes 'rgba'.
void FillLevel(Texture& texture, std::uint32_t level, std::uint32_t slice, const float rgba[4]);
// Pixels of rect {x0, y0, x1, y1} (all samples) become 'rgba'.
void FillRect(Texture& texture, std::uint32_t level, std::uint32_t slice, const std::uint32_t rect[4],
              const float rgba[4], std::uint32_t writeMask);
// The rect samples 'source' level 0 slice 0 over the whole target, top row
// first, with bilinear or nearest filtering and clamped edges.
void DrawTexturedQuad(Texture& target, std::uint32_t level, std::uint32_t slice, const std::uint32_t rect[4],
                      const Texture& source, bool linear, std::uint32_t writeMask);
// Averages the samples of a multisampled level into one level of 'resolve'.
void ResolveSamples(const Texture& source, std::uint32_t level, std::uint32_t slice, Texture& resolve,
                    std::uint32_t resolveLevel, std::uint32_t resolveSlice);
// Each level after the first is the 2x2 box filter of the one above.
void GenerateMipmaps(Texture& texture);
} // namespace mtl
