#pragma once

// A record driver of the audio kit stand-in that hears given samples: the
// recording clip fills with them as the mixer advances (each update of the
// audio manager), and the record position moves with them. Hand it to
// ScriptAudioManager. The samples come from a tone or from a WAV file the
// test has read (mono frames at the recording's rate).

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioKit.h"

namespace fake_microphone
{
inline KitRecordDriver Hearing(std::vector<float> samples, const std::string& name = "Fake microphone")
{
    KitRecordDriver driver;
    driver.name = name;
    driver.caps = 0x10;
    driver.heard = std::move(samples);
    return driver;
}

// A sine of the given pitch and amplitude, `seconds` long at `rate`.
inline std::vector<float> Tone(float hertz, float amplitude, float seconds, int rate = 8000)
{
    std::vector<float> samples(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * std::sin(6.28318530718f * hertz * static_cast<float>(i) / static_cast<float>(rate));
    return samples;
}
} // namespace fake_microphone
