#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "plugins/UIToolkit/UITweener.h"

struct UIAnchoredRect;
namespace DazazEngine
{
struct Material;
struct SpriteRenderer;
} // namespace DazazEngine

// Fades the anchored rect, sprite renderer or material of its object (or,
// failing those, the first anchored rect below it).
struct TweenAlpha : UITweener
{
    float from = 1.0f;
    float to = 1.0f;
    bool lookedUp = false;
    UIAnchoredRect* rect = nullptr;
    DazazEngine::SpriteRenderer* spriteRenderer = nullptr;
    DazazEngine::Material* material = nullptr;

    float get_value();
    void set_value(float value);
    void TweenOnUpdate(float f, bool isFinished);
    void CaptureFrom() { from = get_value(); }
    void CaptureTo() { to = get_value(); }

    static TweenAlpha* Begin(DazazEngine::GameObject* go, float duration, float alpha);
    static void DefineClass(ro2ded::ClassBuilder<TweenAlpha>& c);

private:
    void Cache();
};
