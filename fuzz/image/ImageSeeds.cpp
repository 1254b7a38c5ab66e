// Writes the seed corpus of the image decoder fuzzer with the engine's own
// encoders: PNGs with and without alpha, and JPEGs at two qualities.
//   fuzz_image_seeds <root>  ->  <root>/image_decoder/*
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "Runtime/Graphics/Image/ImageEncoders.h"

namespace image_seeds
{
// Draws small synthetic pictures, encodes them and stores each result as a file. One byte buffer
// is shared by all the seeds: an encoder fills it, the writer saves it, and it is cleared before
// the next picture. A failed seed does not stop the others, but it makes the exit status 1.
Image Picture(int width, int height, TextureFormat format)
{
    Image image(width, height, format);
    const int bytes = GetBytesFromTextureFormat(format);
    // Multiplication binds tighter than the xor, so the row number times 11 is mixed into i * 37.
    // With width 16 and 3 bytes a pixel, i = 50 lies in row 1: 1850 ^ 11 = 1841, stored as 49.
    for (int i = 0; i < width * height * bytes; ++i)
        image.data[i] = UInt8((i * 37) ^ (i / (width * bytes)) * 11);
    return image;
}

bool Write(const std::string& path, const dynamic_array<UInt8>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and so that an error
    // in flushing buffered bytes counts as failure too.
    return std::fclose(file) == 0 && written;
}
} // namespace image_seeds

int main(int argc, char** argv)
{
    using namespace image_seeds;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/image_decoder";
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    bool ok = true;
    dynamic_array<UInt8> bytes;
    // &= always evaluates its right side, while the && inside skips the write when encoding fails.
    ok &= EncodeImageToPNG(Picture(9, 5, 4), bytes) && Write(folder + "/rgba.png", bytes);
    bytes.clear();
    ok &= EncodeImageToPNG(Picture(16, 3, 3), bytes) && Write(folder + "/rgb.png", bytes);
    bytes.clear();
    // JPEG works in 8 by 8 blocks: 17 by 9 leaves partly filled blocks at the right and bottom
    // edges, while the 8 by 8 picture below fits exactly.
    ok &= EncodeImageToJPG(Picture(17, 9, 3), bytes, 90) && Write(folder + "/q90.jpg", bytes);
    bytes.clear();
    ok &= EncodeImageToJPG(Picture(8, 8, 4), bytes, 30) && Write(folder + "/q30.jpg", bytes);
    if (!ok)
    {
        std::fprintf(stderr, "could not write the seeds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
