#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrkit
{
// Error-correction levels, from 7 % to 30 % recovery.
enum class Level : int32_t
{
    L = 0,
    M = 1,
    Q = 2,
    H = 3,
};

// What a read found: the decoded text (UTF-8) and the symbol's raw bytes.
struct DecodeResult
{
    std::string text;
    std::vector<uint8_t> rawBytes;
};

// The text as a QR code filling a width x height RGBA image (black modules on
// white, with the standard quiet zone, rows from the top); empty when the
// text does not fit a code or the size is not positive.
std::vector<uint8_t> Encode(const std::string& text, int32_t width, int32_t height, Level level);

// Reads the first QR code in a width x height RGBA image (rows from the
// top); none when there is none or the pixels do not cover the size.
std::optional<DecodeResult> Decode(const uint8_t* rgba, size_t byteCount, int32_t width, int32_t height);
} // namespace qrkit
