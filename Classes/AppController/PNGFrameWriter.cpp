#include "Classes/AppController/PNGFrameWriter.h"

#include <zlib.h>

#include <cstdio>

namespace
{
void PutUInt32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(std::uint8_t(value >> 24));
    out.push_back(std::uint8_t(value >> 16));
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, size_t size)
{
    PutUInt32(out, std::uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    PutUInt32(out, std::uint32_t(crc));
}
} // namespace

bool EncodePNG(const std::uint8_t* rgba, int width, int height, bool bottomRowFirst, std::vector<std::uint8_t>& png)
{
    if (rgba == nullptr || width <= 0 || height <= 0 || width > 65536 || height > 65536)
        return false;
    const size_t rowBytes = size_t(width) * 4;
    // Each row: filter byte 0 (none), then the pixels.
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * size_t(height));
    for (int y = 0; y < height; ++y)
    {
        const int source = bottomRowFirst ? height - 1 - y : y;
        raw.push_back(0);
        const std::uint8_t* row = rgba + size_t(source) * rowBytes;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    uLongf compressedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK)
        return false;

    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(kSignature, kSignature + 8);
    std::vector<std::uint8_t> header;
    PutUInt32(header, std::uint32_t(width));
    PutUInt32(header, std::uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // depth 8, RGBA, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header.data(), header.size());
    PutChunk(png, "IDAT", compressed.data(), compressedSize);
    PutChunk(png, "IEND", nullptr, 0);
    return true;
}

bool WritePNGFile(const std::string& path, const std::uint8_t* rgba, int width, int height, bool bottomRowFirst)
{
    std::vector<std::uint8_t> png;
    if (!EncodePNG(rgba, width, height, bottomRowFirst, png))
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
    char name[32];
    std::snprintf(name, sizeof(name), "/frame_%05d.png", index + 1);
    if (WritePNGFile(writer.m_Folder + name, rgba, width, height, true))
        ++writer.m_Written;
    else
        writer.m_Failed = true;
}

bool PNGFrameWriter::WantsFrame(void* user)
{
    const PNGFrameWriter& writer = *static_cast<const PNGFrameWriter*>(user);
    return writer.m_Presented % writer.m_Every == 0;
}
