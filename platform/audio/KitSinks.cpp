#include "platform/audio/AudioKit.h"

#include "platform/audio/KitLibraries.h"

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

bool KitWavFileSink::Open(int sampleRate, int channels)
{
    Close();
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const KitSndfileLibrary* sf = KitSndfile();
    m_File = sf != nullptr ? sf->open(m_Path.c_str(), SFM_WRITE, &info) : nullptr;
    // Float files get a peak chunk stamped with the wall-clock time unless
    // told otherwise, and the same mix must give the same bytes.
    if (m_File != nullptr)
        sf->command(static_cast<SNDFILE*>(m_File), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    return m_File != nullptr;
}

void KitWavFileSink::Write(const float* frames, unsigned int frameCount, int channels)
{
    (void)channels;
    if (m_File != nullptr)
        KitSndfile()->writefFloat(static_cast<SNDFILE*>(m_File), frames, frameCount);
}

void KitWavFileSink::Close()
{
    if (m_File != nullptr)
        KitSndfile()->close(static_cast<SNDFILE*>(m_File));
    m_File = nullptr;
}
