#pragma once

#include "plugins/UIToolkit/CameraValueTweener.h"

// Animates the field of view of the camera on its object.
struct TweenFieldOfView : CameraValueTweener<TweenFieldOfView>
{
    static constexpr float kStart = 45.0f;
    static constexpr const char* kClassName = "TweenFieldOfView";
    static constexpr const char* kValueGetter = "get_fov";
    static constexpr const char* kValueSetter = "set_fov";
    static constexpr bool kAppliesValues = true;
    static float Read(DazazEngine::Camera* cam);
    static void Write(DazazEngine::Camera* cam, float value);
};
