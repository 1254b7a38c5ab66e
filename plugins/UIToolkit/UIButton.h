/*
 * Declares the button that adds sprites and a click list to the colour states of UIButtonColor.
 * The four Button-prefixed bodies replace the base's slot bodies, while the event methods hide the
 * base's methods of the same name.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Sprite.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UIButtonColor.h"

struct UISprite;
struct UIDazaz2DSprite;

// A button: colour states, a sprite per state, enabled through its
// collider, and the click list run with the button published as the one
// dispatching.
struct UIButton : UIButtonColor
{
    bool highlightOnAnyDrag = false;
    // A null or empty hover name falls back to the normal sprite; an empty pressed or disabled
    // name leaves the current sprite showing.
    System::String* hoverSpriteName = nullptr;
    System::String* pressedSpriteName = nullptr;
    System::String* disabledSpriteName = nullptr;
    DazazEngine::Sprite* hoverEngineSprite = nullptr;
    DazazEngine::Sprite* pressedEngineSprite = nullptr;
    DazazEngine::Sprite* disabledEngineSprite = nullptr;
    bool resizeToSprite = false;
    EventDelegate::List* clickHandlers = ro2ded::New<EventDelegate::List>();
    // These four are filled by ButtonInitialise. If spriteWidget is set, ButtonChangeState uses it
    // and ignores the engine sprite.
    UISprite* spriteWidget = nullptr;
    UIDazaz2DSprite* engineSpriteWidget = nullptr;
    System::String* normalSpriteName = nullptr;
    DazazEngine::Sprite* normalEngineSprite = nullptr;

    // The button whose click list is running.
    static inline UIButton* dispatching = nullptr;

    System::String* get_normalSpriteName();
    void set_normalSpriteName(System::String* value);
    DazazEngine::Sprite* get_normalEngineSprite();
    void set_normalEngineSprite(DazazEngine::Sprite* value);
    UISprite* get_targetSprite();
    void ShowSprite(System::String* name);
    void ShowEngineSprite(DazazEngine::Sprite* sprite);

    void OnClick();
    void OnEnable();
    void OnDragOver();
    void OnDragOut();
    // Empties the list in place, so clickHandlers must not be null here.
    void OnDestroy() { clickHandlers->Clear(); }

    bool ButtonGetIsInteractive();
    void ButtonSetIsInteractive(bool value);
    void ButtonInitialise();
    void ButtonChangeState(State value, bool instant);

    static void DefineClass(ro2ded::ClassBuilder<UIButton>& c);

private:
    bool PressedHere();
};
