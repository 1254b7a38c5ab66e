#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/UITweener.h"

namespace DazazEngine
{
struct Camera;
}

// What the camera tweeners share: a float from and to, the camera on the
// object found once, the lerp, the capture and Begin. Self names the camera
// value: static Read(Camera*) and Write(Camera*, float), kStart (the default
// of from and to), kValueGetter/kValueSetter (the script names besides
// get_value/set_value) and kAppliesValues (whether SetCurrentValueToStart/End
// are listed). The fields sit where each class held them.
template <typename Self> struct CameraValueTweener : UITweener
{
    float from = Self::kStart;
    float to = Self::kStart;
    DazazEngine::Camera* camera = nullptr;

    float get_value();
    void set_value(float value);
    void TweenOnUpdate(float f, bool isFinished);
    void CaptureFrom() { from = get_value(); }
    void CaptureTo() { to = get_value(); }
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    DazazEngine::Camera* get_cachedCamera();
    static Self* Begin(DazazEngine::GameObject* go, float duration, float to);
    static void DefineClass(ro2ded::ClassBuilder<Self>& c);
};
