/*
 * Holds the two end scales and the optional table link; captures and applies go through get_value
 * and set_value, and so through the cached transform.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "plugins/UIToolkit/UITweener.h"

struct UITable;

// Scales its object between two local scales.
struct TweenScale : UITweener
{
    // Both ends default to full size, so an unconfigured tween writes a scale of 1 and does not
    // collapse the object to 0.
    DazazEngine::Vector3 from{1.0f, 1.0f, 1.0f};
    DazazEngine::Vector3 to{1.0f, 1.0f, 1.0f};
    bool repositionTable = false;
    // Handed to UITable::RepositionAbove on each update, together with repositionTable.
    UITable* table = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;

    DazazEngine::Vector3 get_value();
    void set_value(DazazEngine::Vector3 value);
    void TweenOnUpdate(float f, bool isFinished);
    void CaptureFrom() { from = get_value(); }
    void CaptureTo() { to = get_value(); }
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    DazazEngine::Transform* get_cachedTransform();
    static TweenScale* Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Vector3 scale);
    static void DefineClass(ro2ded::ClassBuilder<TweenScale>& c);
};
