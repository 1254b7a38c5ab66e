#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/String.h"

struct UISprite;

// A button that shows its state by switching the sprite of a sprite widget:
// normal, hovered, pressed and disabled. Enabled means its 3D collider is.
struct UIImageButton : DazazEngine::MonoBehaviour
{
    UISprite* target = nullptr;
    System::String* normalSprite = nullptr;
    System::String* hoverSprite = nullptr;
    System::String* pressedSprite = nullptr;
    System::String* disabledSprite = nullptr;
    bool pixelSnap = true;

    bool get_isEnabled();
    void set_isEnabled(bool value);
    void OnEnable();
    void OnValidate();
    void UpdateImage();
    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void SetSprite(System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<UIImageButton>& c);
};
