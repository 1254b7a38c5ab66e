/*
 * Loads a WAV file of 32-bit float samples as one mono track and measures how loud a stretch of it
 * is, overall or at the bell's pitch alone. Reading comes first, since both measures use the rate
 * and samples it fills in. They turn seconds into indices through Sound::At, which clamps to the
 * track, so a stretch past the end is empty and measures 0.
 */
#include "tests/game/GameSound.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tests/game/GameRun.h"

namespace game_e2e
{
constexpr double kPi = 3.14159265358979323846;

namespace
{
// Adds the bytes lowest first, so 80 BB 00 00 gives 48000. The caller makes sure that at + width
// stays inside the bytes; width is at most 4.
uint32_t Le(const std::string& bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
    return value;
}

} // namespace

bool ReadFloatWav(const std::string& path, Sound& sound, std::string& error)
{
    std::string bytes;
    if (!ReadFile(path, bytes))
    {
        error = "cannot read " + path;
        return false;
    }
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    {
        error = path + " is not a WAV file";
        return false;
    }
    int channels = 0, format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = Le(bytes, at + 4, 4);
        // The loop condition leaves at least eight bytes here, so the subtraction cannot wrap.
        if (size > bytes.size() - at - 8)
        {
            error = path + ": chunk '" + id + "' runs past the end";
            return false;
        }
        if (id == "fmt " && size >= 16)
        {
            format = int(Le(bytes, at + 8, 2));
            channels = int(Le(bytes, at + 10, 2));
            sound.rate = int(Le(bytes, at + 12, 4));
            bits = int(Le(bytes, at + 22, 2));
        }
        else if (id == "data")
        {
            // A data chunk ahead of the fmt chunk fails here too, as format is still 0.
            if (format != 3 || bits != 32 || channels < 1 || sound.rate <= 0)
            {
                error = path + ": not 32-bit float samples";
                return false;
            }
            const size_t frames = size / (4 * size_t(channels));
            sound.samples.resize(frames);
            for (size_t f = 0; f < frames; ++f)
            {
                double sum = 0;
                for (int c = 0; c < channels; ++c)
                {
                    float value;
                    std::memcpy(&value, &bytes[at + 8 + (f * size_t(channels) + size_t(c)) * 4], 4);
                    sum += value;
                }
                sound.samples[f] = sum / channels;
            }
            return true;
        }
        // Chunks are padded to an even length: a size of 5 advances by 14.
        at += 8 + size + (size & 1);
    }
    error = path + " has no data chunk";
    return false;
}

double Rms(const Sound& sound, double from, double to)
{
    const size_t a = sound.At(from), b = sound.At(to);
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += sound.samples[i] * sound.samples[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}

double BellAmplitude(const Sound& sound, double from, double to)
{
    const size_t a = sound.At(from), b = sound.At(to);
    const double coefficient = 2.0 * std::cos(2.0 * kPi * kBellHz / sound.rate);
    double s1 = 0, s2 = 0;
    for (size_t i = a; i < b; ++i)
    {
        const double s0 = sound.samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // For a sine of amplitude A at the bell's pitch over N samples this is about (A * N / 2)
    // squared, hence the 2 / N below. Rounding can push it just under zero, which the square root
    // must not see.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return b > a ? 2.0 * std::sqrt(std::max(0.0, power)) / double(b - a) : 0.0;
}

} // namespace game_e2e
