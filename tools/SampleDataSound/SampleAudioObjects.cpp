/*
 * Makes the sample's audio objects for the data builder: the audio manager, a clip for a
 * synthesised sound and a source on a game object. InstallSampleAudioObjects hands the three
 * functions over as pointers in one global maker, so it has to run before the scene's data is
 * written.
 */
#include "tools/SampleDataSound/SampleAudioObjects.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"
#include "tools/SampleDataBuilder/builder/SampleSound.h"

namespace
{
Object* MakeAudioManager()
{
    AudioManager* audio = CreateSampleObject<AudioManager>();
    audio->Reset();
    audio->m_DSPBufferSize = 256;
    return audio;
}

Object* MakeClip(const SampleSound& sound, size_t fileSize)
{
    AudioClip* clip = CreateSampleObject<AudioClip>();
    clip->SetName(sound.name.c_str());
    clip->m_LoadType = SampleClip::kDecompressOnLoad;
    clip->m_Channels = 1;
    clip->m_Frequency = sound.sampleRate;
    clip->m_BitsPerSample = 16;
    // In seconds: the clip has one channel, so samples count as frames, and 96000 of them at 48000
    // Hz give 2.0.
    clip->m_Length = float(sound.samples.size()) / float(sound.sampleRate);
    clip->m_PreloadAudioData = true;
    clip->m_Resource.m_Source = sound.file.c_str();
    clip->m_Resource.m_Offset = 0;
    clip->m_Resource.m_Size = fileSize;
    return clip;
}

Object* AddSource(GameObject& go, Object* clip)
{
    AudioSource* source = CreateSampleObject<AudioSource>();
    // Reset comes first, so that it cannot undo the settings below.
    source->Reset();
    source->m_PlayOnAwake = false;
    go.AddComponentNoAwake(source);
    source->SetAudioClip(static_cast<AudioClip*>(clip));
    source->SetSpatialBlend(0.0f);
    return source;
}
} // namespace

void InstallSampleAudioObjects()
{
    SampleAudioObjectMaker maker;
    maker.makeAudioManager = &MakeAudioManager;
    maker.makeClip = &MakeClip;
    maker.addSource = &AddSource;
    SetSampleAudioObjectMaker(maker);
}
