#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"

// Audio clips as scripts see them: format and load state, sample access and
// clips made by script, optionally fed by a fill callback the engine calls
// when it needs samples and a position callback it calls when playback
// seeks (InvokePCMReaderCallback_Internal and
// InvokePCMSetPositionCallback_Internal, found by name).
namespace DazazEngine
{
struct AudioClip : Object
{
    struct PCMReaderCallback : ro2ded::DelegateType<PCMReaderCallback, void(System::ArrayOf<float>*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<PCMReaderCallback>& c);
    };
    struct PCMSetPositionCallback : ro2ded::DelegateType<PCMSetPositionCallback, void(int32_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<PCMSetPositionCallback>& c);
    };

    PCMReaderCallback* m_PCMReaderCallback = nullptr;
    PCMSetPositionCallback* m_PCMSetPositionCallback = nullptr;

    float get_length();
    int32_t get_samples();
    int32_t get_channels();
    int32_t get_frequency();
    int32_t get_loadType();
    bool LoadAudioData();
    bool UnloadAudioData();
    bool get_preloadAudioData();
    int32_t get_loadState();
    bool get_loadInBackground();
    bool GetData(System::ArrayOf<float>* data, int32_t offsetSamples);
    bool SetData(System::ArrayOf<float>* data, int32_t offsetSamples);

    static AudioClip* Create(System::String* name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                             bool stream)
    {
        return Create(name, lengthSamples, channels, frequency, stream, nullptr, nullptr);
    }
    // The 3D flag is not used.
    static AudioClip* Create(System::String* name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                             bool threeD, bool stream)
    {
        (void)threeD;
        return Create(name, lengthSamples, channels, frequency, stream, nullptr, nullptr);
    }
    static AudioClip* Create(System::String* name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                             bool stream, PCMReaderCallback* pcmreadercallback)
    {
        return Create(name, lengthSamples, channels, frequency, stream, pcmreadercallback, nullptr);
    }
    static AudioClip* Create(System::String* name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                             bool stream, PCMReaderCallback* pcmreadercallback,
                             PCMSetPositionCallback* pcmsetpositioncallback);

    void add_m_PCMReaderCallback(PCMReaderCallback* handler);
    void remove_m_PCMReaderCallback(PCMReaderCallback* handler);
    void add_m_PCMSetPositionCallback(PCMSetPositionCallback* handler);
    void remove_m_PCMSetPositionCallback(PCMSetPositionCallback* handler);

    // Called by the engine (the fill call on the kit's thread).
    void InvokePCMReaderCallback_Internal(System::ArrayOf<float>* data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    static void DefineClass(ro2ded::ClassBuilder<AudioClip>& c);
};
} // namespace DazazEngine
