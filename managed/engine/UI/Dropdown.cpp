#include "managed/engine/UI/Dropdown.h"

#include "managed/engine/Application.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/GraphicRaycaster.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/Text.h"
#include "managed/engine/UI/Toggle.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace dropdown_detail
{
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

Dropdown::OptionData* NoOptionData()
{
    if (Dropdown::s_NoOptionData == nullptr)
        Dropdown::s_NoOptionData = ro2ded::New<Dropdown::OptionData>();
    return Dropdown::s_NoOptionData;
}
} // namespace dropdown_detail

void Dropdown::set_template(RectTransform* value)
{
    m_Template = value;
    RefreshShownValue();
}

void Dropdown::set_captionText(Text* value)
{
    m_CaptionText = value;
    RefreshShownValue();
}

void Dropdown::set_captionImage(Image* value)
{
    m_CaptionImage = value;
    RefreshShownValue();
}

void Dropdown::set_itemText(Text* value)
{
    m_ItemText = value;
    RefreshShownValue();
}

void Dropdown::set_itemImage(Image* value)
{
    m_ItemImage = value;
    RefreshShownValue();
}

void Dropdown::set_options(OptionList* value)
{
    m_Options->m_Options = value;
    RefreshShownValue();
}

// Only a change is stored and reported while playing; an index past either
// end selects the nearest option.
void Dropdown::set_value(int32_t value)
{
    OptionList* options = ro2ded::NullCheck(get_options());
    if (Application::get_isPlaying() && (value == m_Value || options->get_Count() == 0))
        return;
    m_Value = Mathf::MathfClampInt(value, 0, options->get_Count() - 1);
    RefreshShownValue();
    m_OnValueChanged->Invoke(m_Value);
}

void Dropdown::RefreshShownValue()
{
    using dropdown_detail::Alive;
    OptionData* data = dropdown_detail::NoOptionData();
    OptionList* options = ro2ded::NullCheck(get_options());
    if (options->get_Count() > 0)
        data = options->get_Item(Mathf::MathfClampInt(m_Value, 0, options->get_Count() - 1));
    if (Alive(m_CaptionText))
    {
        System::String* text = data != nullptr ? data->m_Text : nullptr;
        m_CaptionText->set_text(text != nullptr ? text : System::String::New(""));
    }
    if (Alive(m_CaptionImage))
    {
        m_CaptionImage->set_sprite(data != nullptr ? data->m_Image : nullptr);
        m_CaptionImage->set_enabled(Alive(m_CaptionImage->get_sprite()));
    }
}

void Dropdown::AddOptions(OptionList* options)
{
    ro2ded::NullCheck(get_options())->AddRange(ro2ded::NullCheck(options));
    RefreshShownValue();
}

void Dropdown::AddStringOptions(StringList* options)
{
    OptionList* list = ro2ded::NullCheck(get_options());
    ro2ded::NullCheck(options);
    for (int32_t i = 0; i < options->get_Count(); ++i)
        list->Add(ro2ded::New<OptionData>(options->get_Item(i)));
    RefreshShownValue();
}

void Dropdown::AddSpriteOptions(SpriteList* options)
{
    OptionList* list = ro2ded::NullCheck(get_options());
    ro2ded::NullCheck(options);
    for (int32_t i = 0; i < options->get_Count(); ++i)
        list->Add(ro2ded::New<OptionData>(options->get_Item(i)));
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    ro2ded::NullCheck(get_options())->Clear();
    RefreshShownValue();
}

// Checks the template once and prepares it as the list's source: its item
// gets a DropdownItem and the template its own canvas, raycaster and group.
void Dropdown::SetupTemplate()
{
    using dropdown_detail::Alive;
    validTemplate = false;
    if (!Alive(m_Template))
    {
        Debug::DebugLogErrorWithContext(
            System::String::New("The dropdown template is not assigned. The template needs to be assigned and must "
                                "have a child GameObject with a Toggle component serving as the item."),
            this);
        return;
    }
    GameObject* templateGo = m_Template->get_gameObject();
    templateGo->SetActive(true);
    Toggle* itemToggle = m_Template->GetComponentInChildren<Toggle>();
    validTemplate = true;
    const char* problem = nullptr;
    if (!Alive(itemToggle) || DazazEngine::Object::ObjectEqual(itemToggle->get_transform(), m_Template))
        problem = "The dropdown template is not valid. The template must have a child GameObject with a Toggle "
                  "component serving as the item.";
    else if (ro2ded::As<RectTransform>(itemToggle->get_transform()->get_parentInternal()) == nullptr)
        problem = "The dropdown template is not valid. The child GameObject with a Toggle component (the item) must "
                  "have a RectTransform on its parent.";
    else if (Alive(m_ItemText) && !m_ItemText->get_transform()->IsChildOf(itemToggle->get_transform()))
        problem = "The dropdown template is not valid. The Item Text must be on the item GameObject or children of "
                  "it.";
    else if (Alive(m_ItemImage) && !m_ItemImage->get_transform()->IsChildOf(itemToggle->get_transform()))
        problem = "The dropdown template is not valid. The Item Image must be on the item GameObject or children of "
                  "it.";
    if (problem != nullptr)
    {
        validTemplate = false;
        Debug::DebugLogErrorWithContext(System::String::New(problem), m_Template);
        templateGo->SetActive(false);
        return;
    }

    DropdownItem* item = itemToggle->get_gameObject()->AddComponent<DropdownItem>();
    ro2ded::NullCheck(item);
    item->m_Text = m_ItemText;
    item->m_Image = m_ItemImage;
    item->m_Toggle = itemToggle;
    item->m_RectTransform = ro2ded::Cast<RectTransform>(itemToggle->get_transform());

    Canvas* popupCanvas = GetOrAddComponent<Canvas>(templateGo);
    popupCanvas->set_overrideSorting(true);
    popupCanvas->set_sortingOrder(kListSortingOrder);
    GetOrAddComponent<GraphicRaycaster>(templateGo);
    GetOrAddComponent<CanvasGroup>(templateGo);
    templateGo->SetActive(false);
    validTemplate = true;
}

// The caption keeps what it was stored with until a setting, the value or
// the options change.
void Dropdown::AwakeImpl()
{
    using dropdown_detail::Alive;
    m_AlphaTweenRunner = ro2ded::New<TweenRunner<FloatTween>>();
    m_AlphaTweenRunner->Init(this);
    if (Alive(m_CaptionImage))
        m_CaptionImage->set_enabled(Alive(m_CaptionImage->get_sprite()));
    if (Alive(m_Template))
        m_Template->get_gameObject()->SetActive(false);
}

void Dropdown::DropdownItem::OnPointerEnter(EventSystems::PointerEventData*)
{
    EventSystems::EventSystem* current = EventSystems::EventSystem::get_current();
    if (!dropdown_detail::Alive(current))
        return;
    current->SetSelectedGameObject(get_gameObject(), current->get_baseEventDataCache());
}

void Dropdown::OptionData::DefineClass(ro2ded::ClassBuilder<OptionData>& c)
{
    c.NestedIn<Dropdown>("OptionData")
        .Serializable()
        .Field("m_Text", &OptionData::m_Text, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Image", &OptionData::m_Image, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Method("get_text", &OptionData::get_text)
        .Method("set_text", &OptionData::set_text)
        .Method("get_image", &OptionData::get_image)
        .Method("set_image", &OptionData::set_image)
        .Constructor<>()
        .Constructor<System::String*>()
        .Constructor<Sprite*>();
}

void Dropdown::OptionDataList::DefineClass(ro2ded::ClassBuilder<OptionDataList>& c)
{
    c.NestedIn<Dropdown>("OptionDataList")
        .Serializable()
        .Field("m_Options", &OptionDataList::m_Options, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Method("get_options", &OptionDataList::get_options)
        .Method("set_options", &OptionDataList::set_options)
        .Constructor<>();
}

void Dropdown::DropdownEvent::DefineClass(ro2ded::ClassBuilder<DropdownEvent>& c)
{
    c.NestedIn<Dropdown>("DropdownEvent").Parent<Events::DazazEvent1<int32_t>>().Serializable().Constructor<>();
}

void Dropdown::DropdownItem::DefineClass(ro2ded::ClassBuilder<DropdownItem>& c)
{
    using EventSystems::IPointerEnterHandler;
    c.NestedIn<Dropdown>("DropdownItem")
        .Parent<MonoBehaviour>()
        .Implements<IPointerEnterHandler>()
        .Field("m_Text", &DropdownItem::m_Text, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Image", &DropdownItem::m_Image, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_RectTransform", &DropdownItem::m_RectTransform, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Toggle", &DropdownItem::m_Toggle, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Method("get_text", &DropdownItem::get_text)
        .Method("set_text", &DropdownItem::set_text)
        .Method("get_image", &DropdownItem::get_image)
        .Method("set_image", &DropdownItem::set_image)
        .Method("get_rectTransform", &DropdownItem::get_rectTransform)
        .Method("set_rectTransform", &DropdownItem::set_rectTransform)
        .Method("get_toggle", &DropdownItem::get_toggle)
        .Method("set_toggle", &DropdownItem::set_toggle)
        .Method("OnPointerEnter", &DropdownItem::OnPointerEnter)
        .Override(IPointerEnterHandler::OnPointerEnterSlot, &DropdownItem::OnPointerEnter)
        .Constructor<>();
}

namespace dropdown_detail
{
Ro2DedObject* NewDropdownMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Dropdown"));
}
} // namespace dropdown_detail

void Dropdown::DefineClass(ro2ded::ClassBuilder<Dropdown>& c)
{
    typedef EventSystems::UIBehaviour Base;
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Dropdown")
        .Parent<Selectable>()
        .Attribute<ComponentMenuAttribute>(&dropdown_detail::NewDropdownMenu)
        .Field("m_Template", &Dropdown::m_Template, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_CaptionText", &Dropdown::m_CaptionText, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_CaptionImage", &Dropdown::m_CaptionImage, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_ItemText", &Dropdown::m_ItemText, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_ItemImage", &Dropdown::m_ItemImage, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Value", &Dropdown::m_Value, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Options", &Dropdown::m_Options, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_OnValueChanged", &Dropdown::m_OnValueChanged, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Dropdown", &Dropdown::m_Dropdown, ro2ded::kFieldPrivate)
        .Field("m_Blocker", &Dropdown::m_Blocker, ro2ded::kFieldPrivate)
        .Field("m_Items", &Dropdown::m_Items, ro2ded::kFieldPrivate)
        .Field("m_AlphaTweenRunner", &Dropdown::m_AlphaTweenRunner, ro2ded::kFieldPrivate)
        .Field("validTemplate", &Dropdown::validTemplate, ro2ded::kFieldPrivate)
        .StaticField("s_NoOptionData", &Dropdown::s_NoOptionData, ro2ded::kFieldPrivate)
        .Method("get_template", &Dropdown::get_template)
        .Method("set_template", &Dropdown::set_template)
        .Method("get_captionText", &Dropdown::get_captionText)
        .Method("set_captionText", &Dropdown::set_captionText)
        .Method("get_captionImage", &Dropdown::get_captionImage)
        .Method("set_captionImage", &Dropdown::set_captionImage)
        .Method("get_itemText", &Dropdown::get_itemText)
        .Method("set_itemText", &Dropdown::set_itemText)
        .Method("get_itemImage", &Dropdown::get_itemImage)
        .Method("set_itemImage", &Dropdown::set_itemImage)
        .Method("get_options", &Dropdown::get_options)
        .Method("set_options", &Dropdown::set_options)
        .Method("get_onValueChanged", &Dropdown::get_onValueChanged)
        .Method("set_onValueChanged", &Dropdown::set_onValueChanged)
        .Method("get_value", &Dropdown::get_value)
        .Method("set_value", &Dropdown::set_value)
        .Method("RefreshShownValue", &Dropdown::RefreshShownValue)
        .Method("AddOptions", &Dropdown::AddOptions)
        .Method("AddOptions", &Dropdown::AddStringOptions)
        .Method("AddOptions", &Dropdown::AddSpriteOptions)
        .Method("ClearOptions", &Dropdown::ClearOptions)
        .Method("SetupTemplate", &Dropdown::SetupTemplate)
        .Override(Base::AwakeSlot, &Dropdown::AwakeImpl)
        .Constructor<>();
}
} // namespace DazazEngine::UI
