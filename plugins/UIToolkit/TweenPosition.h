#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "plugins/UIToolkit/UITweener.h"

struct UIAnchoredRect;

// Moves its object between two positions, local or world; an anchored rect
// is shifted by whole pixels so that its anchors follow.
struct TweenPosition : UITweener
{
    DazazEngine::Vector3 from{};
    DazazEngine::Vector3 to{};
    bool useWorldSpace = false;
    DazazEngine::Transform* cachedTransform = nullptr;
    UIAnchoredRect* rect = nullptr;

    DazazEngine::Vector3 get_value();
    void set_value(DazazEngine::Vector3 value);
    void TweenOnUpdate(float f, bool isFinished);
    void CaptureFrom() { from = get_value(); }
    void CaptureTo() { to = get_value(); }
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    DazazEngine::Transform* get_cachedTransform();
    void Awake();
    static TweenPosition* Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Vector3 pos);
    static TweenPosition* Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Vector3 pos, bool worldSpace);
    static void DefineClass(ro2ded::ClassBuilder<TweenPosition>& c);
};
