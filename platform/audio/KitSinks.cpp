#include "platform/audio/AudioKit.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

bool KitMemorySink::Open(int sampleRate, int channels)
{
    m_SampleRate = sampleRate;
    m_Channels = channels;
    m_Samples.clear();
    return true;
}

void KitMemorySink::Write(const float* frames, unsigned int frameCount, int channels)
{
    m_Samples.insert(m_Samples.end(), frames, frames + static_cast<size_t>(frameCount) * channels);
}

namespace
{
void PutLittleEndian(unsigned char* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The header of a 32-bit float WAVE file as libsndfile writes it without a
// peak chunk (format and fact chunks, then a pad chunk where a peak chunk
// would go, 8 + 8 bytes a channel), so that the same mix gives the same file
// whichever wrote it; written here, not through libsndfile, whose encoders
// (Vorbis, FLAC, Opus, MP3) would be mapped with it and keep their relocated
// tables dirty.
size_t FloatWavHeaderBytes(int channels)
{
    return 72 + 8 * size_t(channels);
}

std::vector<unsigned char> FloatWavHeader(int sampleRate, int channels, uint64_t frames)
{
    const size_t headerBytes = FloatWavHeaderBytes(channels);
    std::vector<unsigned char> header(headerBytes, 0);
    const uint64_t dataBytes = frames * uint64_t(channels) * 4u;
    const uint32_t data =
        dataBytes > 0xFFFFFFFFu - headerBytes ? uint32_t(0xFFFFFFFFu - headerBytes) : uint32_t(dataBytes);
    unsigned char* at = header.data();
    std::memcpy(at, "RIFF", 4);
    PutLittleEndian(at + 4, data + uint32_t(headerBytes) - 8u, 4);
    std::memcpy(at + 8, "WAVEfmt ", 8);
    PutLittleEndian(at + 16, 16, 4);
    PutLittleEndian(at + 20, 3, 2); // IEEE float
    PutLittleEndian(at + 22, uint32_t(channels), 2);
    PutLittleEndian(at + 24, uint32_t(sampleRate), 4);
    PutLittleEndian(at + 28, uint32_t(sampleRate) * uint32_t(channels) * 4u, 4);
    PutLittleEndian(at + 32, uint32_t(channels) * 4u, 2);
    PutLittleEndian(at + 34, 32, 2);
    std::memcpy(at + 36, "fact", 4);
    PutLittleEndian(at + 40, 4, 4);
    PutLittleEndian(at + 44, frames > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(frames), 4);
    std::memcpy(at + 48, "PAD ", 4);
    PutLittleEndian(at + 52, uint32_t(headerBytes) - 64u, 4);
    std::memcpy(at + headerBytes - 8, "data", 4);
    PutLittleEndian(at + headerBytes - 4, data, 4);
    return header;
}
} // namespace

bool KitWavFileSink::Open(int sampleRate, int channels)
{
    Close();
    if (sampleRate < 1 || channels < 1 || channels > kKitMaxInputChannels)
        return false;
    std::FILE* file = std::fopen(m_Path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const std::vector<unsigned char> header = FloatWavHeader(sampleRate, channels, 0);
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size())
    {
        std::fclose(file);
        return false;
    }
    m_File = file;
    m_SampleRate = sampleRate;
    m_Channels = channels;
    m_Frames = 0;
    return true;
}

void KitWavFileSink::Write(const float* frames, unsigned int frameCount, int channels)
{
    (void)channels;
    if (m_File == nullptr || frameCount == 0)
        return;
    const size_t written =
        std::fwrite(frames, sizeof(float) * size_t(m_Channels), frameCount, static_cast<std::FILE*>(m_File));
    m_Frames += written;
}

void KitWavFileSink::Close()
{
    if (m_File == nullptr)
        return;
    std::FILE* file = static_cast<std::FILE*>(m_File);
    m_File = nullptr;
    // The sizes are known at the end: the header is written again.
    const std::vector<unsigned char> header = FloatWavHeader(m_SampleRate, m_Channels, m_Frames);
    if (std::fseek(file, 0, SEEK_SET) == 0)
        std::fwrite(header.data(), 1, header.size(), file);
    std::fclose(file);
}
