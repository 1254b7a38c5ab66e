#pragma once

#include "managed/engine/Component.h"

// The script face of the audio source: its volume and playback from the
// start (what the toolkit's volume tween drives).
namespace DazazEngine
{
struct AudioSource : Behaviour
{
    float get_volume();
    void set_volume(float value);
    void Play();
    bool get_isPlaying();

    static void DefineClass(ro2ded::ClassBuilder<AudioSource>& c);
};
} // namespace DazazEngine
