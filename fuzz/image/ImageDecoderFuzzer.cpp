// Feeds random bytes to the PNG and JPEG decoders: the texture load (which
// picks the decoder by the first byte and falls back to the error image),
// then each decoder straight into rows of every target format it takes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Image/ImageDecoder.h"
#include "Runtime/Graphics/Image/tests/FakeLoadTarget.h"
#include "fuzz/FuzzConsole.h"

namespace image_decoder_fuzzer
{
void DecodeDirect(ImageDecoder& decoder, const uint8_t* data, size_t size, TextureFormat format)
{
    MemoryImageSource source = {data, size};
    if (!decoder.SetSource(&source, MemoryImageRead))
        return;
    const long long pixels = (long long)decoder.GetWidth() * decoder.GetHeight();
    if (pixels <= 0 || pixels > (1 << 22))
        return;
    const int bytes = format == 3 || format == 8 ? 3 : 4;
    std::vector<UInt8> rows(size_t(pixels) * bytes);
    decoder.Decode(rows.data(), decoder.GetWidth() * bytes, (size & 1) != 0, format);
}
} // namespace image_decoder_fuzzer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace image_decoder_fuzzer;
    static bool silenced = (fuzz_console::Silence(), true);
    (void)silenced;
    FakeLoadTarget texture;
    texture.maxPixels = 1 << 22;
    LoadImageIntoTexture(texture, data, size, false, false);
    for (TextureFormat format : {4, 5, 14})
    {
        PngDecoder png;
        DecodeDirect(png, data, size, format);
    }
    for (TextureFormat format : {3, 4, 5, 8, 14})
    {
        JpegDecoder jpeg;
        DecodeDirect(jpeg, data, size, format);
    }
    return 0;
}
