#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

// The listener as scripts see it: the global output volume and pause, its
// velocity update mode and snapshots of the mixed output.
namespace DazazEngine
{
struct AudioListener : Behaviour
{
    static float get_volume();
    static void set_volume(float value);
    static bool get_pause();
    static void set_pause(bool value);
    int32_t get_velocityUpdateMode();
    void set_velocityUpdateMode(int32_t value);
    static void GetOutputDataHelper(System::ArrayOf<float>* samples, int32_t channel);
    static void GetSpectrumDataHelper(System::ArrayOf<float>* samples, int32_t channel, int32_t window);
    static void AudioListenerGetOutputData(System::ArrayOf<float>* samples, int32_t channel)
    {
        GetOutputDataHelper(samples, channel);
    }
    static void AudioListenerGetSpectrumData(System::ArrayOf<float>* samples, int32_t channel, int32_t window)
    {
        GetSpectrumDataHelper(samples, channel, window);
    }

    static void DefineClass(ro2ded::ClassBuilder<AudioListener>& c);
};
} // namespace DazazEngine
