/*
 * Passes itself to its base template, which can thus reach these constants and accessors at
 * compile time, without virtual calls.
 */
#pragma once

#include "plugins/UIToolkit/CameraValueTweener.h"

// Animates the orthographic size of the camera on its object.
struct TweenOrthographicSize : CameraValueTweener<TweenOrthographicSize>
{
    static constexpr float kStart = 1.0f;
    static constexpr const char* kClassName = "TweenOrthographicSize";
    static constexpr const char* kValueGetter = "get_orthoSize";
    static constexpr const char* kValueSetter = "set_orthoSize";
    // The opposite of TweenFieldOfView, which sets this to true.
    static constexpr bool kAppliesValues = false;
    static float Read(DazazEngine::Camera* cam);
    static void Write(DazazEngine::Camera* cam, float value);
};
