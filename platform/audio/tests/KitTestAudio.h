/*
 * Builds audio input in memory and measures what the mixer makes of it. Encode runs float samples
 * through libsndfile into a growing byte buffer, while WriteTinyModule and WriteBank lay out their
 * containers byte by byte. KitFixture loads such bytes as a sound, plays it and mixes blocks on a
 * clock that Mix advances. The samples Mix returns can go through Side to pick one channel, then
 * to Peak, Rms or Frequency.
 */
#pragma once

// Test-side audio: encoded files made through libsndfile in memory, a kit
// system on a memory sink, and measurements of the mixed signal.
#include "platform/audio/AudioKit.h"
#include "platform/audio/KitDecoders.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kit_test
{
// The store behind the virtual I/O callbacks, which receive it as their user pointer. pos is never
// negative but may lie past the end of bytes after a seek.
struct MemoryFile
{
    std::vector<uint8_t> bytes;
    sf_count_t pos = 0;
};

inline sf_count_t MemLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

inline sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : sf_count_t(f->bytes.size());
    f->pos = std::max<sf_count_t>(0, base + offset);
    return f->pos;
}

inline sf_count_t MemRead(void* ptr, sf_count_t count, void* user)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    // Near the end the count is cut short: with 100 bytes and pos 90, a request for 16 copies 10.
    // The outer max gives 0 when pos is past the end.
    const sf_count_t n = std::max<sf_count_t>(0, std::min<sf_count_t>(count, sf_count_t(f->bytes.size()) - f->pos));
    std::memcpy(ptr, f->bytes.data() + f->pos, size_t(n));
    f->pos += n;
    return n;
}

inline sf_count_t MemWrite(const void* ptr, sf_count_t count, void* user)
{
    MemoryFile* f = static_cast<MemoryFile*>(user);
    // Grows only when the write passes the end, so rewriting a header at the start keeps the data
    // after it. A gap left by a seek is filled with zeros.
    if (f->pos + count > sf_count_t(f->bytes.size()))
        f->bytes.resize(size_t(f->pos + count));
    std::memcpy(f->bytes.data() + f->pos, ptr, size_t(count));
    f->pos += count;
    return count;
}

inline sf_count_t MemTell(void* user)
{
    return static_cast<MemoryFile*>(user)->pos;
}

// Interleaved float frames encoded in a libsndfile format; empty when the
// library cannot write it.
inline std::vector<uint8_t> Encode(const std::vector<float>& frames, int channels, int rate, int format)
{
    MemoryFile file;
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (sf == nullptr)
        return {};
    // Counts frames, not samples: 6 floats in 2 channels are 3 frames.
    sf_writef_float(sf, frames.data(), sf_count_t(frames.size() / channels));
    // libsndfile may still update the header on closing, so the bytes are taken only afterwards.
    sf_close(sf);
    return file.bytes;
}

// The result loops without a step when frequency * seconds is a whole number, as with 440 Hz over
// 1.0 s.
inline std::vector<float> Sine(double frequency, int rate, double seconds, float amplitude = 1.0f)
{
    std::vector<float> out(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * double(i) / rate));
    return out;
}

// One channel of interleaved stereo.
inline std::vector<float> Side(const std::vector<float>& stereo, int side, size_t skipFrames = 0)
{
    std::vector<float> out;
    // With skipFrames 100 and side 1 this starts at index 201.
    for (size_t i = skipFrames * 2 + side; i < stereo.size(); i += 2)
        out.push_back(stereo[i]);
    return out;
}

inline float Peak(const std::vector<float>& s)
{
    float peak = 0.0f;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

inline double Rms(const std::vector<float>& s)
{
    double sum = 0.0;
    for (float v : s)
        sum += double(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / s.size());
}

// Frequency from rising zero crossings, with interpolation between samples.
inline double Frequency(const std::vector<float>& s, int rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f)
        {
            // Places the crossing on the straight line between the two samples: -0.25 at index 9
            // and 0.75 at index 10 give 9.25.
            const double at = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0.0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    // crossings counts the periods between first and last. Positions 99.5, 199.5 and 299.5 at rate
    // 44100 give 2 * 44100 / 200 = 441 Hz; fewer than two crossings give 0.
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

// A started kit on a manual clock whose blocks go to a memory sink.
struct KitFixture
{
    FMOD::System* system = nullptr;
    KitMemorySink sink;

    explicit KitFixture(int realVoices = 32, int virtualVoices = 64)
    {
        FMOD::System_Create(&system);
        system->SetOutputSink(&sink);
        system->SetManualClock(true);
        system->setSoftwareChannels(realVoices);
        system->init(virtualVoices, 0, nullptr);
    }
    // The body runs before the members are destroyed, so the sink still exists while the system is
    // released.
    ~KitFixture() { system->release(); }

    FMOD::Sound* SoundOf(const std::vector<uint8_t>& bytes, int type = FMOD_SOUND_TYPE_UNKNOWN,
                         unsigned int mode = FMOD_SOFTWARE | FMOD_LOOP_NORMAL)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned int>(bytes.size());
        info.suggestedsoundtype = type;
        FMOD::Sound* sound = nullptr;
        // With FMOD_OPENMEMORY the first argument is the data itself, not a path, so its length
        // has to come from info.
        system->createSound(reinterpret_cast<const char*>(bytes.data()), mode | FMOD_OPENMEMORY, &info, &sound);
        return sound;
    }

    // A looping mono sine as a float WAV sound.
    FMOD::Sound* SineSound(double frequency, int rate = 44100, float amplitude = 1.0f)
    {
        return SoundOf(Encode(Sine(frequency, rate, 1.0, amplitude), 1, rate, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    }

    FMOD::Channel* Play(FMOD::Sound* sound, float volume = 1.0f)
    {
        FMOD::Channel* channel = nullptr;
        // Starts paused so that the volume is in place before the first sample is mixed.
        if (system->playSound(-1, sound, true, &channel) != FMOD_OK)
            return nullptr;
        channel->setVolume(volume);
        channel->setPaused(false);
        return channel;
    }

    // Mixes the given number of blocks and answers what reached the sink.
    std::vector<float> Mix(unsigned int blocks)
    {
        // Drops earlier blocks so that the answer covers this call alone.
        sink.Clear();
        system->AdvanceClock(uint64_t(blocks) * system->BlockFrames());
        system->update();
        return sink.Samples();
    }
};
// A four-channel module: one square-wave sample played on the first row.
inline std::vector<uint8_t> WriteTinyModule()
{
    // The header is 20 bytes of title, 31 sample headers of 30 bytes, 2 bytes of length and
    // restart, 128 of pattern order and 4 of tag: 1084.
    std::vector<uint8_t> mod(1084, 0);
    std::memcpy(mod.data(), "tiny", 4);
    const uint16_t words = 512;
    uint8_t* sample = mod.data() + 20; // sample 1 header
    std::memcpy(sample, "square", 6);
    // The length is big-endian and in two-byte words: 512 is stored as 2, 0 and means 1024 bytes.
    // sample points into mod, so it must not be used after the insert below, which can move the
    // buffer.
    sample[22] = uint8_t(words >> 8), sample[23] = uint8_t(words);
    sample[25] = 64;                // volume
    sample[28] = 0, sample[29] = 1; // no loop
    mod[950] = 1;                   // song length
    mod[951] = 127;
    std::memcpy(mod.data() + 1080, "M.K.", 4);
    std::vector<uint8_t> pattern(1024, 0);
    const uint16_t period = 428;
    // The 12-bit period 428 is 0x1AC: its top digit 1 goes here and 0xAC in the next byte. Sample
    // number 1 is split too, leaving 0 here and 0x10 in the third byte.
    pattern[0] = uint8_t((1 & 0xf0) | (period >> 8));
    pattern[1] = uint8_t(period & 0xff);
    pattern[2] = uint8_t((1 & 0x0f) << 4);
    mod.insert(mod.end(), pattern.begin(), pattern.end());
    // Samples are signed bytes: 16 at -96, then 16 at +96, repeated 32 times.
    for (int i = 0; i < words * 2; ++i)
        mod.push_back((i / 16) % 2 ? uint8_t(0x60) : uint8_t(0xa0));
    return mod;
}

// A test-side writer of the sample bank container.
inline std::vector<uint8_t> WriteBank(const std::vector<KitBankEntry>& entries,
                                      const std::vector<std::vector<uint8_t>>& payloads)
{
    std::vector<uint8_t> out(kKitBankHeaderSize + entries.size() * kKitBankEntrySize);
    // Stores little-endian by index, not by pointer, so it stays valid when out grows.
    auto put = [&](size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = uint8_t(v >> (8 * i));
    };
    std::memcpy(out.data(), "KSB1", 4);
    put(4, 1);
    put(8, uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        KitBankEntry e = entries[i];
        if (i < payloads.size())
        {
            // Offsets count from the start of the bank: the first payload begins right after the
            // entry table, the next where that one ends. An entry without a payload keeps the
            // offset and size it came with.
            e.offset = uint32_t(out.size());
            e.size = uint32_t(payloads[i].size());
            out.insert(out.end(), payloads[i].begin(), payloads[i].end());
        }
        const size_t at = kKitBankHeaderSize + i * kKitBankEntrySize;
        put(at, e.codec), put(at + 4, e.channels), put(at + 8, e.rate), put(at + 12, e.frames);
        put(at + 16, e.offset), put(at + 20, e.size);
    }
    return out;
}

} // namespace kit_test
