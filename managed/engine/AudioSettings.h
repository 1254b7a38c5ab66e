#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

// The output device's configuration as scripts read and reset it, the audio
// clock, and the event the engine raises after the configuration changed
// (InvokeOnAudioConfigurationChanged, found by name, on the main thread).
namespace DazazEngine
{
// Read and written by the engine field by field, in this order.
struct AudioConfiguration
{
    int32_t speakerMode = 0;
    int32_t dspBufferSize = 0;
    int32_t sampleRate = 0;
    int32_t numRealVoices = 0;
    int32_t numVirtualVoices = 0;

    static void DefineClass(ro2ded::ClassBuilder<AudioConfiguration>& c);
};
static_assert(sizeof(AudioConfiguration) == 20, "layout shared with the engine");

struct AudioSettings : System::Object
{
    // deviceWasChanged: the output device itself changed.
    struct AudioSettingsChangeHandler : ro2ded::DelegateType<AudioSettingsChangeHandler, void(bool)>
    {
        static void DefineClass(ro2ded::ClassBuilder<AudioSettingsChangeHandler>& c);
    };

    static inline AudioSettingsChangeHandler* OnAudioConfigurationChanged = nullptr;

    static int32_t get_driverCapabilities();
    static int32_t get_speakerMode();
    static void set_speakerMode(int32_t value);
    static double get_dspTime();
    static int32_t get_outputSampleRate();
    static void set_outputSampleRate(int32_t value);
    static void GetDSPBufferSize(int32_t& bufferLength, int32_t& numBuffers);
    static AudioConfiguration GetConfiguration();
    static bool Reset(AudioConfiguration config);

    static void add_OnAudioConfigurationChanged(AudioSettingsChangeHandler* handler);
    static void remove_OnAudioConfigurationChanged(AudioSettingsChangeHandler* handler);
    // Called by the engine.
    static void AudioSettingsInvokeConfigurationChanged(bool deviceWasChanged);

    static void DefineClass(ro2ded::ClassBuilder<AudioSettings>& c);
};
} // namespace DazazEngine
