#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

namespace DazazEngine
{
struct AudioClip;
struct AudioSource;
} // namespace DazazEngine

// Operations on the clip of the audio source a script passes: the live
// microphone level, a silence test and a copy at another sample rate. A
// source without a clip is logged and answered with 0, false or null.
struct VoiceClipTools : DazazEngine::MonoBehaviour
{
    static constexpr int32_t kLevelWindow = 8;

    float GetMicrophoneLevel(DazazEngine::AudioSource* source);
    bool HasSound(DazazEngine::AudioSource* source);
    DazazEngine::AudioClip* CopyWithFrequency(DazazEngine::AudioSource* source, int32_t frequency);

    // The level of a window of samples: a sample above the level so far is
    // added to it, so a rising run adds up and negative samples never count.
    static float LevelOf(const float* samples, int32_t count);

    static void DefineClass(ro2ded::ClassBuilder<VoiceClipTools>& c);
};
