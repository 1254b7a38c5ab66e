#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "plugins/UIToolkit/UITweener.h"

namespace DazazEngine
{
struct Camera;
}

// Animates the field of view of the camera on its object.
struct TweenFieldOfView : UITweener
{
    float from = 45.0f;
    float to = 45.0f;
    DazazEngine::Camera* camera = nullptr;

    float get_value();
    void set_value(float value);
    void TweenOnUpdate(float f, bool isFinished);
    void CaptureFrom() { from = get_value(); }
    void CaptureTo() { to = get_value(); }
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    DazazEngine::Camera* get_cachedCamera();
    static TweenFieldOfView* Begin(DazazEngine::GameObject* go, float duration, float to);
    static void DefineClass(ro2ded::ClassBuilder<TweenFieldOfView>& c);
};
