#pragma once

#include "managed/engine/Component.h"

// The script face of the audio source: its volume, playback from the start
// and stopping (what the toolkit's volume tween and the spawn pools drive).
namespace DazazEngine
{
struct AudioSource : Behaviour
{
    float get_volume();
    void set_volume(float value);
    float get_pitch();
    void set_pitch(float value);
    void Play();
    void Stop();
    bool get_isPlaying();

    static void DefineClass(ro2ded::ClassBuilder<AudioSource>& c);
};
} // namespace DazazEngine
