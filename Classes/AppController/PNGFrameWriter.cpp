#include "Classes/AppController/PNGFrameWriter.h"

#include <cstdio>

#include "Runtime/Graphics/Image/ImageEncoders.h"

bool EncodePNG(const std::uint8_t* rgba, int width, int height, bool bottomRowFirst, std::vector<std::uint8_t>& png,
               bool withoutAlpha)
{
    if (rgba == nullptr || width <= 0 || height <= 0 || width > 65536 || height > 65536)
        return false;
    // 24-bit RGB (image format 3) keeps the colour bytes of every pixel.
    const size_t pixels = size_t(width) * size_t(height);
    std::vector<std::uint8_t> rgb;
    if (withoutAlpha)
    {
        rgb.resize(pixels * 3);
        for (size_t p = 0; p < pixels; ++p)
            for (int c = 0; c < 3; ++c)
                rgb[p * 3 + size_t(c)] = rgba[p * 4 + size_t(c)];
    }
    const int channels = withoutAlpha ? 3 : 4;
    // The encoder writes an image's rows last first: bottom-up rows go as
    // they are, top-down ones through a mirrored view.
    ImageReference image(withoutAlpha ? 3 : 4, width, height, width * channels,
                         withoutAlpha ? rgb.data() : const_cast<std::uint8_t*>(rgba));
    if (!bottomRowFirst)
    {
        image.data += size_t(height - 1) * size_t(width) * size_t(channels);
        image.rowBytes = -image.rowBytes;
    }
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    // Frames are large and many: unfiltered rows at the fastest level.
    if (!EncodeImageToPNG(image, bytes, kPNGFiltersNone))
        return false;
    png.assign(bytes.begin(), bytes.end());
    return true;
}

bool WritePNGFile(const std::string& path, const std::uint8_t* rgba, int width, int height, bool bottomRowFirst,
                  bool withoutAlpha)
{
    std::vector<std::uint8_t> png;
    if (!EncodePNG(rgba, width, height, bottomRowFirst, png, withoutAlpha))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

PNGFrameWriter::PNGFrameWriter(std::string folder, int every)
    : m_Folder(std::move(folder)), m_Every(every < 1 ? 1 : every)
{
}

void PNGFrameWriter::Sink(const std::uint8_t* rgba, int width, int height, void* user)
{
    PNGFrameWriter& writer = *static_cast<PNGFrameWriter*>(user);
    const int index = writer.m_Presented++;
    if (index % writer.m_Every != 0)
        return;
    if (rgba == nullptr)
    {
        // A frame due for writing came without pixels.
        writer.m_Failed = true;
        return;
    }
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536)
    {
        writer.m_Failed = true;
        return;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "/frame_%05d.png", index + 1);
    // The screen shows its frames opaque, whatever alpha the clear and the
    // blending left in the back buffer: the file shows what a person sees.
    // Rows go to the file as they are encoded: a frame costs no copy of its
    // pixels and no encoded image in memory.
    const ImageReference image(4, width, height, width * 4, const_cast<std::uint8_t*>(rgba));
    if (WriteImageToPNGFile(image, writer.m_Folder + name, kPNGFiltersNone, true))
        ++writer.m_Written;
    else
        writer.m_Failed = true;
}

bool PNGFrameWriter::WantsFrame(void* user)
{
    const PNGFrameWriter& writer = *static_cast<const PNGFrameWriter*>(user);
    return writer.m_Presented % writer.m_Every == 0;
}
