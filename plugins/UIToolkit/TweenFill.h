/*
 * Holds the two ends of a fill animation and the sprite it drives, on top of the general tweener.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "plugins/UIToolkit/UITweener.h"

struct UISpriteBase;

// Animates the fill amount of the sprite widget on its object.
struct TweenFill : UITweener
{
    float from = 1.0f;
    float to = 1.0f;
    bool lookedUp = false;
    // Null both before the search and after one that found nothing; lookedUp tells the two apart.
    UISpriteBase* sprite = nullptr;

    float get_value();
    void set_value(float value);
    void TweenOnUpdate(float f, bool isFinished);
    void CaptureFrom() { from = get_value(); }
    void CaptureTo() { to = get_value(); }

    static TweenFill* Begin(DazazEngine::GameObject* go, float duration, float fill);
    static void DefineClass(ro2ded::ClassBuilder<TweenFill>& c);

private:
    void Cache();
};
