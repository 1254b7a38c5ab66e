/*
 * Drives a button's interactivity, sprites and clicks on top of the colour states of
 * UIButtonColor. The first initialisation finds the widget and records its sprite as the normal
 * one; from then on a state change passes through the base, which stores the state and tweens the
 * colour, and then picks the sprite for the stored state. Interactivity is read from the
 * component's enabled flag and its colliders, so switching it acts on the collider and updates the
 * buttons that share it. A click runs the handler list while the static dispatching pointer holds
 * this button, which blocks nested clicks.
 */
#include "plugins/UIToolkit/UIButton.h"

#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDazaz2DSprite.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Object;

namespace ui_button
{
// Clears the dispatching button however the click list ends, so a handler
// that throws cannot block every later click.
struct DispatchScope
{
    // Overwrites whatever was published before, so it must be created only once dispatching is
    // known to be null, as OnClick checks.
    explicit DispatchScope(UIButton* b) { UIButton::dispatching = b; }
    ~DispatchScope() { UIButton::dispatching = nullptr; }
};

// Brings the visual state of the UIButtons on one object into line, since they share the collider
// that was just switched. The change is tweened, not instant.
void SetButtonsOn(DazazEngine::GameObject* go, bool interactive)
{
    System::ArrayOf<UIButton*>* buttons = go->GetComponents<UIButton>();
    for (int32_t i = 0; buttons != nullptr && i < buttons->get_Length(); ++i)
    {
        UIButton* b = buttons->Data()[i];
        if (Object::ObjectToBool(b))
            b->ChangeState(interactive ? UIButton::State::Normal : UIButton::State::Disabled, false);
    }
}
} // namespace ui_button

// Needs the component enabled plus one enabled collider. A 3D collider that is present but
// disabled does not settle the answer: the 2D collider is still tried. With neither kind the
// button is not interactive.
bool UIButton::ButtonGetIsInteractive()
{
    if (!get_enabled())
        return false;
    DazazEngine::Collider* c = GetComponent<DazazEngine::Collider>();
    if (Object::ObjectToBool(c) && c->get_enabled())
        return true;
    DazazEngine::Collider2D* c2 = GetComponent<DazazEngine::Collider2D>();
    return Object::ObjectToBool(c2) && c2->get_enabled();
}

// Switches the first collider found, 3D before 2D, and leaves the component itself enabled so that
// it keeps receiving calls. With no collider of either kind the component's own flag is switched
// instead.
void UIButton::ButtonSetIsInteractive(bool value)
{
    // An unchanged value stops here, so the sibling buttons are not sent a state change that could
    // undo a hover or press.
    if (get_isInteractive() == value)
        return;
    DazazEngine::Collider* c = GetComponent<DazazEngine::Collider>();
    if (Object::ObjectToBool(c))
    {
        c->set_enabled(value);
        ui_button::SetButtonsOn(get_gameObject(), value);
        return;
    }
    DazazEngine::Collider2D* c2 = GetComponent<DazazEngine::Collider2D>();
    if (Object::ObjectToBool(c2))
    {
        c2->set_enabled(value);
        ui_button::SetButtonsOn(get_gameObject(), value);
        return;
    }
    set_enabled(value);
}

void UIButton::ButtonInitialise()
{
    // Must run first: it finds the widget that the two casts below examine.
    ColorInitialise();
    // A widget of another type leaves these pointers null, and the null tests elsewhere then skip
    // the sprite work.
    spriteWidget = ro2ded::As<UISprite>(widget);
    engineSpriteWidget = ro2ded::As<UIDazaz2DSprite>(widget);
    if (spriteWidget != nullptr)
        normalSpriteName = spriteWidget->get_spriteName();
    if (engineSpriteWidget != nullptr)
        normalEngineSprite = engineSpriteWidget->get_engineSprite();
}

System::String* UIButton::get_normalSpriteName()
{
    EnsureInitialised();
    return normalSpriteName;
}

// Replaces the sprite used for the Normal state, and shows it at once if the old normal sprite is
// on screen, whatever the state. For example, with normal "a", no hover sprite and the state
// Hover, the widget shows "a", so setting "b" shows "b" immediately. If a hover sprite "h" were
// showing, "b" would be stored and would appear on the return to Normal.
void UIButton::set_normalSpriteName(System::String* value)
{
    EnsureInitialised();
    // The comparison needs the old name, so it comes before the assignment.
    if (spriteWidget != nullptr && !System::String::IsNullOrEmpty(normalSpriteName) &&
        System::String::Equals(spriteWidget->get_spriteName(), normalSpriteName))
    {
        normalSpriteName = value;
        ShowSprite(value);
        return;
    }
    normalSpriteName = value;
    if (state == State::Normal)
        ShowSprite(value);
}

DazazEngine::Sprite* UIButton::get_normalEngineSprite()
{
    EnsureInitialised();
    return normalEngineSprite;
}

// Follows the same rule as set_normalSpriteName, comparing engine sprites by object equality in
// place of names.
void UIButton::set_normalEngineSprite(DazazEngine::Sprite* value)
{
    EnsureInitialised();
    if (engineSpriteWidget != nullptr && normalEngineSprite != nullptr &&
        Object::ObjectEqual(engineSpriteWidget->get_engineSprite(), normalEngineSprite))
    {
        normalEngineSprite = value;
        ShowEngineSprite(value);
        return;
    }
    normalEngineSprite = value;
    if (state == State::Normal)
        ShowEngineSprite(value);
}

UISprite* UIButton::get_targetSprite()
{
    EnsureInitialised();
    return spriteWidget;
}

// An empty name leaves the present sprite in place, which is how a state without its own sprite is
// handled. A name already showing returns early too, so the widget is not resized again.
void UIButton::ShowSprite(System::String* name)
{
    if (spriteWidget == nullptr || System::String::IsNullOrEmpty(name) ||
        System::String::Equals(spriteWidget->get_spriteName(), name))
        return;
    spriteWidget->set_spriteName(name);
    if (resizeToSprite)
        spriteWidget->MakePixelPerfect();
}

void UIButton::ShowEngineSprite(DazazEngine::Sprite* sprite)
{
    if (sprite == nullptr || engineSpriteWidget == nullptr ||
        Object::ObjectEqual(engineSpriteWidget->get_engineSprite(), sprite))
        return;
    engineSpriteWidget->set_engineSprite(sprite);
    if (resizeToSprite)
        engineSpriteWidget->MakePixelPerfect();
}

// The base call comes first because it runs initialisation if needed, which fills the sprite
// pointers tested below, and because it stores the new state. When the state is unchanged the base
// returns early, but the sprite is still applied here.
void UIButton::ButtonChangeState(State value, bool instant)
{
    ColorChangeState(value, instant);
    if (spriteWidget != nullptr)
    {
        switch (state)
        {
        case State::Normal:
            ShowSprite(normalSpriteName);
            break;
        case State::Hover:
            // Hover falls back to the normal sprite. Pressed and Disabled have no such fallback:
            // if their name is empty, the sprite of the previous state stays.
            ShowSprite(System::String::IsNullOrEmpty(hoverSpriteName) ? normalSpriteName : hoverSpriteName);
            break;
        case State::Pressed:
            ShowSprite(pressedSpriteName);
            break;
        case State::Disabled:
            ShowSprite(disabledSpriteName);
            break;
        }
    }
    else if (engineSpriteWidget != nullptr)
    {
        switch (state)
        {
        case State::Normal:
            ShowEngineSprite(normalEngineSprite);
            break;
        case State::Hover:
            ShowEngineSprite(hoverEngineSprite == nullptr ? normalEngineSprite : hoverEngineSprite);
            break;
        case State::Pressed:
            ShowEngineSprite(pressedEngineSprite);
            break;
        case State::Disabled:
            ShowEngineSprite(disabledEngineSprite);
            break;
        }
    }
}

void UIButton::OnClick()
{
    // The pointer is static, so while one button's handlers run, a click on another button is
    // dropped too.
    if (dispatching != nullptr || !get_isInteractive())
        return;
    // Right and middle mouse buttons do not click.
    if (UICamera::activePointerId == -2 || UICamera::activePointerId == -3)
        return;
    // The guard has to be a named local: it must live until Execute has returned or thrown.
    ui_button::DispatchScope scope(this);
    EventDelegate::Execute(clickHandlers);
}

// A button that is not interactive goes straight to its disabled look without a tween. Otherwise
// hover is refreshed, but not before initialisation, when Start has yet to run its own check.
void UIButton::OnEnable()
{
    if (!get_isInteractive())
        ChangeState(State::Disabled, true);
    else if (initialised)
        OnHover(UICamera::hoverTarget == get_gameObject());
}

bool UIButton::PressedHere()
{
    return UICamera::activePointer != nullptr && UICamera::activePointer->pressedObject == get_gameObject();
}

// Unless highlightOnAnyDrag is set, a drag counts only if its press began on this object, so
// dragging something else across the button does not light it up.
void UIButton::OnDragOver()
{
    if (get_isInteractive() && (highlightOnAnyDrag || PressedHere()))
        UIButtonColor::OnDragOver();
}

void UIButton::OnDragOut()
{
    if (get_isInteractive() && (highlightOnAnyDrag || PressedHere()))
        UIButtonColor::OnDragOut();
}

void UIButton::DefineClass(ro2ded::ClassBuilder<UIButton>& c)
{
    // Override puts the Button bodies into slots that UIButtonColor declares, so calls made
    // through the base reach them. ShowEngineSprite is registered under the name ShowSprite as
    // well, making two overloads told apart by parameter type.
    c.Name(uitoolkit::kAssembly, "", "UIButton")
        .Parent<UIButtonColor>()
        .Field("highlightOnAnyDrag", &UIButton::highlightOnAnyDrag)
        .Field("hoverSpriteName", &UIButton::hoverSpriteName)
        .Field("pressedSpriteName", &UIButton::pressedSpriteName)
        .Field("disabledSpriteName", &UIButton::disabledSpriteName)
        .Field("hoverEngineSprite", &UIButton::hoverEngineSprite)
        .Field("pressedEngineSprite", &UIButton::pressedEngineSprite)
        .Field("disabledEngineSprite", &UIButton::disabledEngineSprite)
        .Field("resizeToSprite", &UIButton::resizeToSprite)
        .Field("clickHandlers", &UIButton::clickHandlers)
        .Field("spriteWidget", &UIButton::spriteWidget, ro2ded::kFieldPrivate)
        .Field("engineSpriteWidget", &UIButton::engineSpriteWidget, ro2ded::kFieldPrivate)
        .Field("normalSpriteName", &UIButton::normalSpriteName, ro2ded::kFieldPrivate)
        .Field("normalEngineSprite", &UIButton::normalEngineSprite, ro2ded::kFieldPrivate)
        .StaticField("dispatching", &UIButton::dispatching)
        .Override(getIsInteractiveSlot, &UIButton::ButtonGetIsInteractive)
        .Override(setIsInteractiveSlot, &UIButton::ButtonSetIsInteractive)
        .Override(InitialiseSlot, &UIButton::ButtonInitialise)
        .Override(ChangeStateSlot, &UIButton::ButtonChangeState)
        .Method("get_normalSpriteName", &UIButton::get_normalSpriteName)
        .Method("set_normalSpriteName", &UIButton::set_normalSpriteName)
        .Method("get_normalEngineSprite", &UIButton::get_normalEngineSprite)
        .Method("set_normalEngineSprite", &UIButton::set_normalEngineSprite)
        .Method("get_targetSprite", &UIButton::get_targetSprite)
        .Method("ShowSprite", &UIButton::ShowSprite)
        .Method("ShowSprite", &UIButton::ShowEngineSprite)
        .Method("OnClick", &UIButton::OnClick)
        .Method("OnEnable", &UIButton::OnEnable)
        .Method("OnDragOver", &UIButton::OnDragOver)
        .Method("OnDragOut", &UIButton::OnDragOut)
        .Method("OnDestroy", &UIButton::OnDestroy);
}
