#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/FromToTweener.h"

namespace DazazEngine
{
struct Camera;
}

// What the camera tweeners share: a float from and to, the camera on the
// object found once, the lerp and Begin. Self names the camera value: static
// Read(Camera*) and Write(Camera*, float), the names and default
// FromToTweener asks for, and kAppliesValues (whether
// SetCurrentValueToStart/End are listed). The fields sit where each class
// held them.
template <typename Self> struct CameraValueTweener : FromToTweener<Self, float>
{
    DazazEngine::Camera* camera = nullptr;

    float get_value();
    void set_value(float value);
    void TweenOnUpdate(float f, bool isFinished);
    DazazEngine::Camera* get_cachedCamera();
    static Self* Begin(DazazEngine::GameObject* go, float duration, float to);
    static void DefineClass(ro2ded::ClassBuilder<Self>& c);
};
