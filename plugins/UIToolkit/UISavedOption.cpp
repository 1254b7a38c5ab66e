/*
 * Restores an option control's saved state from the preferences when the component is enabled, and
 * writes it back as the control changes. Awake looks up the possible controls, and OnEnable picks
 * the first live one in the order popup list, toggle, bar, hooks its onChange and loads the stored
 * value. The Store handlers then read the control that is raising the change from that control
 * type's static current. With none of the three present, the child toggles act as one group, which
 * has no handler and is saved in OnDisable.
 */
#include "plugins/UIToolkit/UISavedOption.h"

#include "managed/engine/PlayerPrefs.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UIProgressBar.h"
#include "plugins/UIToolkit/UIToggle.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Object;
using DazazEngine::PlayerPrefs;

// An explicit saveKey wins; otherwise the key is the prefix plus the object's name. Two objects of
// the same name without a saveKey therefore share one stored value, and renaming an object
// abandons its old one.
System::String* UISavedOption::get_key()
{
    if (!System::String::IsNullOrEmpty(saveKey))
        return saveKey;
    return System::String::Concat(System::String::New(kKeyPrefix), get_gameObject()->get_name());
}

void UISavedOption::Awake()
{
    popupList = GetComponent<UIPopupList>();
    toggle = GetComponent<UIToggle>();
    bar = GetComponent<UIProgressBar>();
}

void UISavedOption::OnEnable()
{
    if (Object::ObjectToBool(popupList))
    {
        // The handler goes in before the stored choice is applied, so a change raised by that
        // assignment writes the same choice back under the same key.
        EventDelegate::Add(popupList->onChange, EventDelegate::Callback::Create(this, &UISavedOption::StoreSelection));
        System::String* s = PlayerPrefs::PlayerPrefsGetStringOrDefault(get_key());
        // With nothing stored the list keeps the selection it already has.
        if (!System::String::IsNullOrEmpty(s))
            popupList->set_value(s);
        return;
    }
    if (Object::ObjectToBool(toggle))
    {
        EventDelegate::Add(toggle->onChange, EventDelegate::Callback::Create(this, &UISavedOption::StoreToggleState));
        // Stored as 1 or 0. Without an entry startsActive decides: true gives the default 1, and 1
        // != 0 turns the toggle on.
        toggle->set_value(PlayerPrefs::GetInt(get_key(), toggle->startsActive ? 1 : 0) != 0);
        return;
    }
    if (Object::ObjectToBool(bar))
    {
        EventDelegate::Add(bar->onChange, EventDelegate::Callback::Create(this, &UISavedOption::StoreBarValue));
        // A damaged store can hold a number no bar can show; the bar keeps its value.
        bar->SetValue(PlayerPrefs::GetFiniteFloat(get_key(), bar->get_value(), "UISavedOption", "value"), true);
        return;
    }
    System::String* s = PlayerPrefs::PlayerPrefsGetStringOrDefault(get_key());
    // Inactive children are included, so a toggle on a hidden page is restored too.
    System::ArrayOf<UIToggle*>* toggles = GetComponentsInChildren<UIToggle>(true);
    for (int32_t i = 0; i < toggles->get_Length(); ++i)
    {
        UIToggle* t = toggles->Data()[i];
        // Each child is set, not just the match, so a stored name that fits no child turns the
        // whole group off.
        t->set_value(System::String::Equals(t->get_gameObject()->get_name(), s));
    }
}

void UISavedOption::OnDisable()
{
    if (Object::ObjectToBool(toggle))
    {
        // Registration kept no reference to its callback, so removal passes a new one with the
        // same target and method.
        EventDelegate::Remove(toggle->onChange,
                              EventDelegate::Callback::Create(this, &UISavedOption::StoreToggleState));
        return;
    }
    if (Object::ObjectToBool(popupList))
    {
        EventDelegate::Remove(popupList->onChange,
                              EventDelegate::Callback::Create(this, &UISavedOption::StoreSelection));
        return;
    }
    if (Object::ObjectToBool(bar))
    {
        EventDelegate::Remove(bar->onChange, EventDelegate::Callback::Create(this, &UISavedOption::StoreBarValue));
        return;
    }
    System::ArrayOf<UIToggle*>* toggles = GetComponentsInChildren<UIToggle>(true);
    for (int32_t i = 0; i < toggles->get_Length(); ++i)
    {
        UIToggle* t = toggles->Data()[i];
        // The first toggle that is on gives the stored name. If none is on, the earlier entry
        // stays as it was.
        if (t->get_value())
        {
            PlayerPrefs::PlayerPrefsSetString(get_key(), t->get_gameObject()->get_name());
            return;
        }
    }
}

void UISavedOption::StoreSelection()
{
    // Outside a change notice current is null and nothing is written.
    if (UIPopupList::current != nullptr)
        PlayerPrefs::PlayerPrefsSetString(get_key(), UIPopupList::current->get_value());
}

void UISavedOption::StoreToggleState()
{
    if (UIToggle::current != nullptr)
        PlayerPrefs::PlayerPrefsSetInt(get_key(), UIToggle::current->get_value() ? 1 : 0);
}

void UISavedOption::StoreBarValue()
{
    if (UIProgressBar::current != nullptr)
        PlayerPrefs::PlayerPrefsSetFloat(get_key(), UIProgressBar::current->get_value());
}

void UISavedOption::DefineClass(ro2ded::ClassBuilder<UISavedOption>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISavedOption")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("saveKey", &UISavedOption::saveKey)
        .Field("popupList", &UISavedOption::popupList, ro2ded::kFieldPrivate)
        .Field("toggle", &UISavedOption::toggle, ro2ded::kFieldPrivate)
        .Field("bar", &UISavedOption::bar, ro2ded::kFieldPrivate)
        .Method("get_key", &UISavedOption::get_key)
        .Method("Awake", &UISavedOption::Awake)
        .Method("OnEnable", &UISavedOption::OnEnable)
        .Method("OnDisable", &UISavedOption::OnDisable)
        .Method("StoreSelection", &UISavedOption::StoreSelection)
        .Method("StoreToggleState", &UISavedOption::StoreToggleState)
        .Method("StoreBarValue", &UISavedOption::StoreBarValue);
}
