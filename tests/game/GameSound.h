#pragma once

// The sound a run of the player mixed (--wav-out), for the cases that judge
// the bell from it.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace game_e2e
{
constexpr double kBellHz = 880.0;

// The mix as mono samples (the mean of the channels).
struct Sound
{
    int rate = 0;
    std::vector<double> samples;
    double Seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
    size_t At(double seconds) const { return std::min(samples.size(), size_t(std::max(0.0, seconds) * rate)); }
};

// Reads a float WAV file, walking its chunks; false with a message.
bool ReadFloatWav(const std::string& path, Sound& sound, std::string& error);
// The root mean square of the samples over a stretch (seconds).
double Rms(const Sound& sound, double from, double to);
// The amplitude of the bell's 880 Hz component over a stretch (Goertzel).
double BellAmplitude(const Sound& sound, double from, double to);
} // namespace game_e2e
