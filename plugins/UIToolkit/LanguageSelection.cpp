/*
 * Fills a popup list with the known languages and passes the user's choice to Localization. Awake
 * finds the popup and fills it, then Start subscribes, so the value set during the first fill
 * comes before this component listens. The change handler is static and shared, so it takes the
 * popup from UIPopupList::current and not from an instance.
 */
#include "plugins/UIToolkit/LanguageSelection.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/Localization.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Object;

void LanguageSelection::Awake()
{
    popup = GetComponent<UIPopupList>();
    Refresh();
}

void LanguageSelection::Start()
{
    // Without a popup list there is nothing to listen to.
    if (!Object::ObjectToBool(popup))
        return;
    // Created on first use and again after ForgetStatics has cleared it.
    if (sOnSelectionChanged == nullptr)
        sOnSelectionChanged = EventDelegate::Callback::Create(&LanguageSelection::OnSelectionChanged);
    EventDelegate::Add(popup->onChange, sOnSelectionChanged);
}

void LanguageSelection::Refresh()
{
    if (!Object::ObjectToBool(popup))
        return;
    System::ArrayOf<System::String*>* known = Localization::GetKnownLanguages();
    if (known == nullptr)
        return;
    popup->Clear();
    for (int32_t i = 0; i < known->get_Length(); ++i)
        popup->items->Add(known->Data()[i]);
    // Selecting the current language changes nothing in Localization: SetLanguage returns early
    // when the language is equal.
    popup->set_value(Localization::GetLanguage());
}

void LanguageSelection::OnSelectionChanged()
{
    if (UIPopupList::current != nullptr)
        Localization::SetLanguage(UIPopupList::current->get_value());
}

void LanguageSelection::DefineClass(ro2ded::ClassBuilder<LanguageSelection>& c)
{
    c.Name(uitoolkit::kAssembly, "", "LanguageSelection")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("popup", &LanguageSelection::popup, ro2ded::kFieldPrivate)
        .Method("Awake", &LanguageSelection::Awake)
        .Method("Start", &LanguageSelection::Start)
        .Method("Refresh", &LanguageSelection::Refresh)
        .Method("OnSelectionChanged", &LanguageSelection::OnSelectionChanged);
}
