/*
 * Looks up a key's translation and shows it through the widget on the same object. Start does the
 * first lookup, and later enabling or a language change repeats it through OnLocalize, which hands
 * the string to set_value. That method picks the target by the widget's type.
 */
#include "plugins/UIToolkit/UILocalize.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/Localization.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Object;

// An empty value leaves the widget as it was.
void UILocalize::set_value(System::String* value)
{
    if (System::String::IsNullOrEmpty(value))
        return;
    UIWidget* w = GetComponent<UIWidget>();
    if (UILabel* label = ro2ded::As<UILabel>(w); label != nullptr)
    {
        UIInput* input = UITools::FindInParents<UIInput>(label->get_gameObject());
        // When the label belongs to an input field, the string becomes the field's default text,
        // so what the user typed is not replaced.
        if (Object::ObjectToBool(input) && input->label == label)
            input->set_defaultText(value);
        else
            label->set_text(value);
        return;
    }
    if (UISprite* sprite = ro2ded::As<UISprite>(w); sprite != nullptr)
    {
        UIButton* button = UITools::FindInParents<UIButton>(sprite->get_gameObject());
        // A button that colours this sprite gets the name as its normal sprite too, keeping both
        // in agreement.
        if (Object::ObjectToBool(button) && button->colourTarget == sprite->get_gameObject())
            button->set_normalSpriteName(value);
        sprite->set_spriteName(value);
        sprite->MakePixelPerfect();
    }
}

void UILocalize::OnLocalize()
{
    // The label's first text serves as the key and is stored, because after set_value the label
    // holds the translation and could no longer supply it.
    if (System::String::IsNullOrEmpty(key))
    {
        UILabel* label = GetComponent<UILabel>();
        if (Object::ObjectToBool(label))
            key = label->get_text();
    }
    if (!System::String::IsNullOrEmpty(key))
        set_value(Localization::Get(key));
}

void UILocalize::OnEnable()
{
    // Before Start has run there is nothing to do, since Start localizes anyway.
    if (mStarted)
        OnLocalize();
}

void UILocalize::Start()
{
    mStarted = true;
    OnLocalize();
}

void UILocalize::DefineClass(ro2ded::ClassBuilder<UILocalize>& c)
{
    // OnLocalize is registered under the language change message's name, which is how the message
    // finds it.
    c.Name(uitoolkit::kAssembly, "", "UILocalize")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("key", &UILocalize::key)
        .Field("mStarted", &UILocalize::mStarted, ro2ded::kFieldPrivate)
        .Method("set_value", &UILocalize::set_value)
        .Method(uitoolkit::kLanguageChangedMessage, &UILocalize::OnLocalize)
        .Method("OnEnable", &UILocalize::OnEnable)
        .Method("Start", &UILocalize::Start);
}
