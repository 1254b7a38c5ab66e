/*
 * Keeps a sprite widget's image in step with the state of a button. The state isn't stored: it is
 * worked out from the collider's enabled flag and the camera's hover target. Hover and press
 * events choose a sprite name, UpdateImage recomputes it after other changes, and both end in
 * SetSprite, which does the actual switch.
 */
#include "plugins/UIToolkit/UIImageButton.h"

#include "managed/engine/Physics.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using System::String;

// A missing collider counts as disabled, so such a button shows disabledSprite.
bool UIImageButton::get_isEnabled()
{
    DazazEngine::Collider* c = GetComponent<DazazEngine::Collider>();
    return DazazEngine::Object::ObjectToBool(c) && c->get_enabled();
}

void UIImageButton::set_isEnabled(bool value)
{
    DazazEngine::Collider* c = GetComponent<DazazEngine::Collider>();
    // Without a collider there is nothing to switch, and an unchanged value needs no new image.
    if (!DazazEngine::Object::ObjectToBool(c) || c->get_enabled() == value)
        return;
    c->set_enabled(value);
    UpdateImage();
}

void UIImageButton::OnEnable()
{
    // An assigned target is kept; otherwise the first sprite found on the object or its children
    // is used.
    if (!DazazEngine::Object::ObjectToBool(target))
        target = GetComponentInChildren<UISprite>();
    UpdateImage();
}

void UIImageButton::OnValidate()
{
    if (!DazazEngine::Object::ObjectToBool(target))
        return;
    String* current = target->get_spriteName();
    // Only empty names are filled, so states that already have a sprite keep it and the rest start
    // with the current image.
    for (String** field : {&normalSprite, &hoverSprite, &pressedSprite, &disabledSprite})
        if (String::IsNullOrEmpty(*field))
            *field = current;
}

void UIImageButton::UpdateImage()
{
    if (!DazazEngine::Object::ObjectToBool(target))
        return;
    if (!get_isEnabled())
        SetSprite(disabledSprite);
    else
        SetSprite(UICamera::hoverTarget == get_gameObject() ? hoverSprite : normalSprite);
}

void UIImageButton::OnHover(bool isOver)
{
    // A disabled button keeps its disabled image while the pointer passes over it.
    if (get_isEnabled() && DazazEngine::Object::ObjectToBool(target))
        SetSprite(isOver ? hoverSprite : normalSprite);
}

void UIImageButton::OnPress(bool pressed)
{
    // Release recomputes the image, because by then the pointer may have left or the button may
    // have been disabled.
    if (pressed)
        SetSprite(pressedSprite);
    else
        UpdateImage();
}

void UIImageButton::SetSprite(String* name)
{
    if (!DazazEngine::Object::ObjectToBool(target))
        return;
    UIAtlas* atlas = target->get_atlas();
    // A name the atlas doesn't hold leaves the current sprite showing.
    if (!DazazEngine::Object::ObjectToBool(atlas) || atlas->GetSprite(name) == nullptr)
        return;
    target->set_spriteName(name);
    // Done after the name change, so that it works on the new sprite.
    if (pixelSnap)
        target->MakePixelPerfect();
}

void UIImageButton::DefineClass(ro2ded::ClassBuilder<UIImageButton>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIImageButton")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &UIImageButton::target)
        .Field("normalSprite", &UIImageButton::normalSprite)
        .Field("hoverSprite", &UIImageButton::hoverSprite)
        .Field("pressedSprite", &UIImageButton::pressedSprite)
        .Field("disabledSprite", &UIImageButton::disabledSprite)
        .Field("pixelSnap", &UIImageButton::pixelSnap)
        .Method("get_isEnabled", &UIImageButton::get_isEnabled)
        .Method("set_isEnabled", &UIImageButton::set_isEnabled)
        .Method("OnEnable", &UIImageButton::OnEnable)
        .Method("OnValidate", &UIImageButton::OnValidate)
        .Method("UpdateImage", &UIImageButton::UpdateImage)
        .Method("OnHover", &UIImageButton::OnHover)
        .Method("OnPress", &UIImageButton::OnPress)
        .Method("SetSprite", &UIImageButton::SetSprite);
}
