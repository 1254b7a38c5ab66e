/*
 * Gives other code one place to read and write an item's text, number and icon, and spaces the
 * main label by its length. Awake finds the three children by name, so it must run before the
 * accessors. Refresh cleans the text and records its length, and ApplySpacing turns that length
 * into spacing only when it has changed.
 */
#include "game/Utilities/LabelSpriteBinder.h"

#include <string>

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UISprite.h"

namespace label_sprite_binder
{
// Gives null both for a missing child and for a child without the component, so callers need just
// one test.
template <typename T> T* ChildComponent(DazazEngine::Transform* transform, const char* name)
{
    DazazEngine::Transform* child = transform->Find(System::String::New(name));
    return DazazEngine::Object::ObjectToBool(child) ? child->GetComponent<T>() : nullptr;
}
} // namespace label_sprite_binder

void LabelSpriteBinder::Awake()
{
    DazazEngine::Transform* own = get_transform();
    mainLabel = label_sprite_binder::ChildComponent<UILabel>(own, kMainLabelName);
    numberLabel = label_sprite_binder::ChildComponent<UILabel>(own, kNumberLabelName);
    icon = label_sprite_binder::ChildComponent<UISprite>(own, kIconName);
    // Only the main label is required. A missing number label or icon goes unnoticed here and
    // raises when its accessor is first used.
    if (!DazazEngine::Object::ObjectToBool(mainLabel))
        set_enabled(false);
}

void LabelSpriteBinder::Update()
{
    // With autoRefresh off, text set directly on the label is neither cleaned nor measured until
    // someone calls Refresh.
    if (autoRefresh)
        Refresh();
    ApplySpacing();
}

System::String* LabelSpriteBinder::GetText()
{
    return ro2ded::NullCheck(mainLabel)->get_text();
}

void LabelSpriteBinder::SetText(System::String* text)
{
    ro2ded::NullCheck(mainLabel)->set_text(text);
    // Refreshes at once, so the removed sequence does not stay on the label until the next frame.
    Refresh();
}

int32_t LabelSpriteBinder::GetNumber()
{
    // The number lives only as label text and is parsed on each call; text that is not a number
    // fails in Parse instead of giving 0.
    return System::Int32::Parse(ro2ded::NullCheck(numberLabel)->get_text());
}

void LabelSpriteBinder::SetNumber(int32_t number)
{
    ro2ded::NullCheck(numberLabel)->set_text(System::String::New(std::to_string(number)));
}

System::String* LabelSpriteBinder::GetNumberText()
{
    return ro2ded::NullCheck(numberLabel)->get_text();
}

void LabelSpriteBinder::SetNumberText(System::String* text)
{
    ro2ded::NullCheck(numberLabel)->set_text(text);
}

System::String* LabelSpriteBinder::GetIcon()
{
    return ro2ded::NullCheck(icon)->get_spriteName();
}

void LabelSpriteBinder::SetIcon(System::String* name)
{
    // Writes only a different name, so setting the same icon repeatedly leaves the sprite alone.
    if (!System::String::Equals(ro2ded::NullCheck(icon)->get_spriteName(), name))
        icon->set_spriteName(name);
}

void LabelSpriteBinder::Refresh()
{
    System::String* text = ro2ded::NullCheck(mainLabel)->get_text();
    // A null text is treated as empty, so the label ends up with an empty string and length 0.
    if (text == nullptr)
        text = System::String::Empty();
    text = text->Replace(System::String::New(kRemovedText), System::String::Empty());
    mainLabel->set_text(text);
    // Measured after the removal: "AB[-]" counts as 2, not 5.
    currentLength = text->get_Length();
    ApplySpacing();
}

void LabelSpriteBinder::ApplySpacing()
{
    // Both lengths start at 0, so the label keeps its own spacing until a refresh finds some text.
    if (currentLength == appliedLength || !DazazEngine::Object::ObjectToBool(mainLabel))
        return;
    appliedLength = currentLength;
    // Shorter texts are spread wider: 2 characters get 20, 3 get 8, and any other length 2.
    mainLabel->set_spacingX(currentLength == 2 ? 20 : currentLength == 3 ? 8 : 2);
}

void LabelSpriteBinder::DefineClass(ro2ded::ClassBuilder<LabelSpriteBinder>& c)
{
    c.Name("Assembly-CSharp.dll", "", "LabelSpriteBinder")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("mainLabel", &LabelSpriteBinder::mainLabel, ro2ded::kFieldPrivate)
        .Field("numberLabel", &LabelSpriteBinder::numberLabel, ro2ded::kFieldPrivate)
        .Field("icon", &LabelSpriteBinder::icon, ro2ded::kFieldPrivate)
        .Field("appliedLength", &LabelSpriteBinder::appliedLength, ro2ded::kFieldPrivate)
        .Field("currentLength", &LabelSpriteBinder::currentLength, ro2ded::kFieldPrivate)
        .Field("autoRefresh", &LabelSpriteBinder::autoRefresh)
        .Method("Awake", &LabelSpriteBinder::Awake)
        .Method("Update", &LabelSpriteBinder::Update)
        .Method("GetText", &LabelSpriteBinder::GetText)
        .Method("SetText", &LabelSpriteBinder::SetText)
        .Method("GetNumber", &LabelSpriteBinder::GetNumber)
        .Method("SetNumber", &LabelSpriteBinder::SetNumber)
        .Method("GetNumberText", &LabelSpriteBinder::GetNumberText)
        .Method("SetNumberText", &LabelSpriteBinder::SetNumberText)
        .Method("GetIcon", &LabelSpriteBinder::GetIcon)
        .Method("SetIcon", &LabelSpriteBinder::SetIcon)
        .Method("Refresh", &LabelSpriteBinder::Refresh);
}
