#pragma once

#include <cstddef>
#include <cstdint>

// Input layout of the texture reader fuzzer: byte 0 picks the class (bits 0-1:
// 0 Texture2D, 1 Texture2DArray, 2 Texture3D) and the reader (bits 2-3: plain,
// byte-swapped, type tree of the class, type tree with swapping); the rest is
// the object's stored bytes. Class 3 is a 2D upload instead: format, width - 1,
// height - 1, mip count - 1 (mod 9), texture limit (mod 3), then the levels.
namespace texture_fuzz_input
{
enum Reader
{
    kPlain = 0,
    kSwapped = 1,
    kTypeTree = 2,
    kTypeTreeSwapped = 3,
};

const size_t kUploadHeaderSize = 5;

inline uint8_t Selector(int textureClass, Reader reader)
{
    return uint8_t(textureClass | (int(reader) << 2));
}
} // namespace texture_fuzz_input
