#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// The script faces of the components that play and shape sound. Every
// member is one internal call of the audio layer; the only managed logic is
// in a few AudioSource overloads and its one-shot player at a position.
// Enumerations cross as Int32 with the engine's values.
namespace DazazEngine
{
struct AudioClip;
struct AnimationCurve;
namespace Audio
{
struct AudioMixerGroup;
}

struct AudioSource : Behaviour
{
    float get_volume();
    void set_volume(float value);
    float get_pitch();
    void set_pitch(float value);
    float get_time();
    void set_time(float value);
    int32_t get_timeSamples();
    void set_timeSamples(int32_t value);
    AudioClip* get_clip();
    void set_clip(AudioClip* value);
    Audio::AudioMixerGroup* get_outputAudioMixerGroup();
    void set_outputAudioMixerGroup(Audio::AudioMixerGroup* value);

    void Play();
    // The delay counts samples at 44100 Hz; the engine warns that this form
    // is deprecated.
    void Play(uint64_t delay);
    void PlayDelayed(float delay);
    void PlayScheduled(double time);
    void SetScheduledStartTime(double time);
    void SetScheduledEndTime(double time);
    void Stop();
    void AudioSourcePause();
    void AudioSourceUnPause();
    bool get_isPlaying();
    bool get_isVirtual();
    void PlayOneShot(AudioClip* clip);
    void PlayOneShot(AudioClip* clip, float volumeScale);
    // Plays the clip once from a new game object at the position, which is
    // destroyed when the clip is over (in game time). A null clip raises
    // before anything is made.
    static void AudioSourcePlayClipAtPoint(AudioClip* clip, Vector3 position);
    static void AudioSourcePlayClipAtPoint(AudioClip* clip, Vector3 position, float volume);

    bool get_loop();
    void set_loop(bool value);
    bool get_ignoreListenerVolume();
    void set_ignoreListenerVolume(bool value);
    bool get_playOnAwake();
    void set_playOnAwake(bool value);
    bool get_ignoreListenerPause();
    void set_ignoreListenerPause(bool value);
    int32_t get_velocityUpdateMode();
    void set_velocityUpdateMode(int32_t value);
    float get_panStereo();
    void set_panStereo(float value);
    float get_spatialBlend();
    void set_spatialBlend(float value);
    bool get_spatialize();
    void set_spatialize(bool value);
    bool get_spatializePostEffects();
    void set_spatializePostEffects(bool value);
    void SetCustomCurve(int32_t type, AnimationCurve* curve);
    AnimationCurve* GetCustomCurve(int32_t type);
    float get_reverbZoneMix();
    void set_reverbZoneMix(float value);
    bool get_bypassEffects();
    void set_bypassEffects(bool value);
    bool get_bypassListenerEffects();
    void set_bypassListenerEffects(bool value);
    bool get_bypassReverbZones();
    void set_bypassReverbZones(bool value);
    float get_dopplerLevel();
    void set_dopplerLevel(float value);
    float get_spread();
    void set_spread(float value);
    int32_t get_priority();
    void set_priority(int32_t value);
    bool get_mute();
    void set_mute(bool value);
    float get_minDistance();
    void set_minDistance(float value);
    float get_maxDistance();
    void set_maxDistance(float value);
    int32_t get_rolloffMode();
    void set_rolloffMode(int32_t value);
    void AudioSourceGetOutputData(System::ArrayOf<float>* samples, int32_t channel);
    void AudioSourceGetSpectrumData(System::ArrayOf<float>* samples, int32_t channel, int32_t window);
    bool SetSpatializerFloat(int32_t index, float value);
    bool GetSpatializerFloat(int32_t index, float& value);

    static void DefineClass(ro2ded::ClassBuilder<AudioSource>& c);
};
} // namespace DazazEngine
