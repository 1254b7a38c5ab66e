#pragma once

#include "plugins/UIToolkit/UITweener.h"

namespace DazazEngine
{
struct AudioSource;
}

// Fades the volume of the audio source on its object; the source plays only
// while it is audible.
struct TweenVolume : UITweener
{
    float from = 1.0f;
    float to = 1.0f;
    DazazEngine::AudioSource* source = nullptr;

    DazazEngine::AudioSource* get_audioSource();
    float get_value();
    void set_value(float value);
    void TweenOnUpdate(float f, bool isFinished);
    void CaptureFrom() { from = get_value(); }
    void CaptureTo() { to = get_value(); }

    static TweenVolume* Begin(DazazEngine::GameObject* go, float duration, float targetVolume);
    static void DefineClass(ro2ded::ClassBuilder<TweenVolume>& c);
};
