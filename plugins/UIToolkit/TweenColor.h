/*
 * Adds two colour ends and a remembered target to the general tweener. The Capture methods copy
 * the object's colour into an end and the Apply methods write an end to the object, both by way of
 * get_value and set_value.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "plugins/UIToolkit/UITweener.h"

struct UIWidget;
namespace DazazEngine
{
struct Light;
struct Material;
struct SpriteRenderer;
} // namespace DazazEngine

// Tints the widget, sprite renderer, material or light of its object (or,
// failing those, the first widget below it).
struct TweenColor : UITweener
{
    DazazEngine::Color from{1.0f, 1.0f, 1.0f, 1.0f};
    DazazEngine::Color to{1.0f, 1.0f, 1.0f, 1.0f};
    // Stays true after a search that found nothing, so a target component added later is not
    // noticed.
    bool lookedUp = false;
    UIWidget* widget = nullptr;
    DazazEngine::SpriteRenderer* spriteRenderer = nullptr;
    DazazEngine::Material* material = nullptr;
    DazazEngine::Light* light = nullptr;

    DazazEngine::Color get_value();
    void set_value(DazazEngine::Color value);
    void TweenOnUpdate(float f, bool isFinished);
    void CaptureFrom() { from = get_value(); }
    void CaptureTo() { to = get_value(); }
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    static TweenColor* Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Color color);
    static void DefineClass(ro2ded::ClassBuilder<TweenColor>& c);

private:
    void Cache();
};
