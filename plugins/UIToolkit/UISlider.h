#pragma once

#include <cstdint>

#include "plugins/UIToolkit/UIProgressBar.h"

enum class UISliderLegacyDirection : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Migrated = 2,
};
void DefineClass(ro2ded::ClassBuilder<UISliderLegacyDirection>& c);

// A progress bar the pointer drags: a press on the background jumps to the
// pointer, a drag on the thumb keeps the grab offset, pan input steps it.
struct UISlider : UIProgressBar
{
    typedef UISliderLegacyDirection LegacyDirection;

    DazazEngine::Transform* legacyForeground = nullptr;
    float legacyRawValue = 1.0f;
    LegacyDirection legacyDirection = LegacyDirection::Migrated;
    bool legacyInverted = false;

    bool get_hasActiveCollider();
    void OnBackgroundPress(DazazEngine::GameObject* source, bool pressed);
    void OnBackgroundDrag(DazazEngine::GameObject* source, DazazEngine::Vector2 delta);
    void OnThumbPress(DazazEngine::GameObject* source, bool pressed);
    void OnThumbDrag(DazazEngine::GameObject* source, DazazEngine::Vector2 delta);
    // Obsolete (uitoolkit::kValueAliasObsolete, kInvertedAliasObsolete: the
    // runtime's class records carry no obsolete marker); kept from scripts.
    float get_valueAlias() { return get_value(); }
    void set_valueAlias(float value) { set_value(value); }
    bool get_invertedAlias() { return get_isInverted(); }
    void set_invertedAlias(bool) {}

    // Overrides of the bar's slots.
    void SliderMigrateSettings();
    void SliderOnBarStart();
    void SliderHandlePan(DazazEngine::Vector2 delta);

    // Adds the thumb handlers to the listener on go.
    void ListenAsThumb(DazazEngine::GameObject* go);
    // Reads the event camera's pointer; false under the controller scheme.
    bool TakePointerCamera();

    static void DefineClass(ro2ded::ClassBuilder<UISlider>& c);
};

// A slider that shows a handle of handleSize (a fraction of the track)
// placed by the value; scroll views drive it.
struct UIScrollBar : UISlider
{
    float handleSize = 1.0f;
    float legacyScrollValue = 0.0f;
    LegacyDirection legacyScrollDirection = LegacyDirection::Migrated;

    float get_handleSize() { return handleSize; }
    void set_handleSize(float value);
    float get_valueAlias() { return get_value(); }
    void set_valueAlias(float value) { set_value(value); }

    // Overrides of the bar's slots.
    void ScrollBarMigrateSettings();
    void ScrollBarOnBarStart();
    float ScrollBarLocalToValue(DazazEngine::Vector2 localPoint);
    void ScrollBarRefreshVisuals();

    static void DefineClass(ro2ded::ClassBuilder<UIScrollBar>& c);
};
