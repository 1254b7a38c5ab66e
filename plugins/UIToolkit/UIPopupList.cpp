/*
 * Keeps a popup list's choices, fonts and selection, and reports a choice to its listeners. Texts
 * and data objects live in two lists paired by index, which the add and remove methods change
 * together. A choice goes through Set, which stores the text, lets TriggerCallbacks report it and
 * then clears it. OnEnable and Start move values from legacy fields into the current ones and
 * empty the old fields, so the conversion does not repeat. The atlas registration begins in Awake,
 * follows set_atlas and ends in OnDestroy.
 */
#include "plugins/UIToolkit/UIPopupList.h"

#include <cmath>

#include "managed/engine/Font.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIToolkitHost.h"

using DazazEngine::Object;

namespace ui_popup_list
{
constexpr int32_t kDontRequireReceiver = 1;

// Returns the first match, so with duplicate texts the later ones cannot be reached by text. A
// null text matches a null entry.
int32_t IndexOfText(System::Collections::Generic::List<System::String*>* list, System::String* text)
{
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (System::String::Equals(list->get_Item(i), text))
            return i;
    return -1;
}
} // namespace ui_popup_list

void UIPopupList::SelectionCallback::DefineClass(ro2ded::ClassBuilder<SelectionCallback>& c)
{
    c.NestedIn<UIPopupList>("SelectionCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &SelectionCallback::Invoke);
}

// Clears the state shared by all lists, after which get_isOpen returns false.
void UIPopupList::ForgetStatics()
{
    current = nullptr;
    mChild = nullptr;
    mFadeOutComplete = 0.0f;
}

void UIPopupList::set_atlas(UIAtlas* value)
{
    // Assigning the same atlas must not touch the registration. Otherwise the old atlas is
    // released while mAtlas still names it, and the new one is registered after the assignment.
    if (!Object::ObjectNotEqual(mAtlas, value))
        return;
    UIToolkitHost::RemoveAtlasUser(mAtlas, this);
    mAtlas = value;
    UIToolkitHost::AddAtlasUser(mAtlas, this);
}

// Same precedence as the size and scale getters: a dynamic font wins over a bitmap one. The legacy
// font is the last resort and may be null.
DazazEngine::Object* UIPopupList::get_currentFont()
{
    if (Object::ObjectToBool(dynamicFont))
        return dynamicFont;
    if (Object::ObjectToBool(bitmapFont))
        return bitmapFont;
    return legacyFont;
}

void UIPopupList::set_currentFont(DazazEngine::Object* value)
{
    // Null is ignored rather than clearing the fonts, and so is an object that is neither kind of
    // font.
    if (value == nullptr)
        return;
    System::Object* managed = static_cast<System::Object*>(value);
    // Font is matched by its exact class, whereas the UIFont test below also accepts derived
    // classes. Each branch empties the other font fields so that one source remains.
    if (ro2ded::GetObjectClass(managed) == ro2ded::ClassOf<DazazEngine::Font>())
    {
        dynamicFont = static_cast<DazazEngine::Font*>(value);
        bitmapFont = nullptr;
        legacyFont = nullptr;
    }
    else if (ro2ded::IsInstance(managed, ro2ded::ClassOf<UIFont>()))
    {
        bitmapFont = static_cast<UIFont*>(value);
        dynamicFont = nullptr;
        legacyFont = nullptr;
    }
}

bool UIPopupList::get_isOpen()
{
    // A closed drop-down still counts as open while it fades. With mFadeOutComplete at 10.15, the
    // answer is true at time 10.0 and false from 10.15 on, provided mChild is null.
    return current != nullptr && (mChild != nullptr || mFadeOutComplete > DazazEngine::Time::get_unscaledTime());
}

System::Object* UIPopupList::get_data()
{
    const int32_t i = ui_popup_list::IndexOfText(items, mSelectedItem);
    // The lists may differ in length. With two texts and one data entry, selecting the second text
    // gives i = 1, which is not below 1, so the result is null. Since Set clears the selection
    // after reporting, this is meant to be read from within a listener.
    return (i >= 0 && i < itemData->get_Count()) ? itemData->get_Item(i) : nullptr;
}

bool UIPopupList::get_isColliderEnabled()
{
    DazazEngine::Collider* c = GetComponent<DazazEngine::Collider>();
    // A 3D collider settles the answer even when it is disabled; the 2D one is looked up only if
    // there is no 3D one.
    if (Object::ObjectToBool(c))
        return c->get_enabled();
    DazazEngine::Collider2D* c2 = GetComponent<DazazEngine::Collider2D>();
    return Object::ObjectToBool(c2) && c2->get_enabled();
}

bool UIPopupList::get_isValid()
{
    return Object::ObjectToBool(bitmapFont) || Object::ObjectToBool(dynamicFont);
}

int32_t UIPopupList::get_activeFontSize()
{
    // A bitmap font has its own native size, so labels use that and get_activeFontScale makes up
    // the difference to fontSize.
    if (Object::ObjectToBool(dynamicFont) || !Object::ObjectToBool(bitmapFont))
        return fontSize;
    return bitmapFont->get_defaultSize();
}

float UIPopupList::get_activeFontScale()
{
    if (Object::ObjectToBool(dynamicFont) || !Object::ObjectToBool(bitmapFont))
        return 1.0f;
    const int32_t size = bitmapFont->get_defaultSize();
    // For example, fontSize 16 with a native size of 32 gives 0.5. A native size of 0 would divide
    // by zero, so it falls back to 1.
    return size != 0 ? static_cast<float>(fontSize) / static_cast<float>(size) : 1.0f;
}

void UIPopupList::Set(System::String* value, bool notify)
{
    // Comparing by text means that setting null while nothing is selected ends here.
    if (System::String::Equals(value, mSelectedItem))
        return;
    mSelectedItem = value;
    // Null clears the selection without telling the listeners.
    if (value == nullptr)
        return;
    if (notify)
        TriggerCallbacks();
    mSelectedItem = nullptr;
}

void UIPopupList::Clear()
{
    items->Clear();
    itemData->Clear();
}

// Both lists grow by one even when data is null, since a skipped entry would shift the data of
// every later item.
void UIPopupList::AddItemWithData(System::String* text, System::Object* data)
{
    items->Add(text);
    itemData->Add(data);
}

// Scripts may have edited one list alone: each loses the index only where it has it.
void UIPopupList::RemoveAt(int32_t index)
{
    if (index < items->get_Count())
        items->RemoveAt(index);
    if (index < itemData->get_Count())
        itemData->RemoveAt(index);
}

void UIPopupList::RemoveItem(System::String* text)
{
    // Only the first item with this text is removed; an unknown text changes nothing.
    const int32_t i = ui_popup_list::IndexOfText(items, text);
    if (i >= 0)
        RemoveAt(i);
}

void UIPopupList::RemoveItemByData(System::Object* data)
{
    // Returning at once matters because the removal shifts the entries being walked. Passing null
    // removes the first item whose data is null, such as one added by AddItem.
    for (int32_t i = 0; i < itemData->get_Count(); ++i)
        if (System::Object::Equals(itemData->get_Item(i), data))
            return RemoveAt(i);
}

void UIPopupList::TriggerCallbacks()
{
    // A listener that sets a value on this list would otherwise re-enter and could recurse without
    // end. Its nested change is not reported.
    if (mExecuting)
        return;
    mExecuting = true;
    UIPopupList* previous = current;
    // Listeners find the reporting list through current. The previous value is put back afterwards
    // because get_isOpen also depends on it.
    current = this;
    if (mLegacyCallback != nullptr)
        mLegacyCallback->Invoke(mSelectedItem);
    // The legacy message is a fallback for lists without a valid change delegate, so a choice is
    // not sent both ways. The legacy callback above runs in either case.
    if (EventDelegate::IsValid(onChange))
        EventDelegate::Execute(onChange);
    else if (Object::ObjectToBool(legacyReceiver) && !System::String::IsNullOrEmpty(legacyMessageName))
        legacyReceiver->SendMessage(legacyMessageName, mSelectedItem, ui_popup_list::kDontRequireReceiver);
    current = previous;
    mExecuting = false;
}

void UIPopupList::Awake()
{
    UIToolkitHost::AddAtlasUser(mAtlas, this);
}

void UIPopupList::OnEnable()
{
    if (EventDelegate::IsValid(onChange))
    {
        legacyReceiver = nullptr;
        legacyMessageName = nullptr;
    }
    // This step has to come first, because the scale conversion below needs bitmapFont in its
    // final place. A non-dynamic legacy font does not replace a bitmap font that is already set;
    // it is simply dropped.
    if (legacyFont != nullptr)
    {
        if (legacyFont->get_isDynamic())
        {
            dynamicFont = legacyFont->get_dynamicFont();
            fontStyle = legacyFont->get_dynamicFontStyle();
            mUseDynamicFont = true;
        }
        else if (bitmapFont == nullptr)
        {
            bitmapFont = legacyFont;
            mUseDynamicFont = false;
        }
        legacyFont = nullptr;
    }
    // Turns a relative scale into a size: 0.5 with a native size of 32 gives 16. Without a bitmap
    // font there is nothing to scale, so 16 is used. Zero marks the conversion as done.
    if (legacyTextScale != 0.0f)
    {
        // Saturated: a damaged stored scale must not reach a plain conversion.
        fontSize = Object::ObjectToBool(bitmapFont)
                       ? DazazEngine::Mathf::MathfRoundToInt(legacyTextScale * float(bitmapFont->get_defaultSize()))
                       : 16;
        legacyTextScale = 0.0f;
    }
    // Has to follow the scale conversion, which reads the native size of the bitmap font that is
    // cleared here.
    if (dynamicFont == nullptr && Object::ObjectToBool(bitmapFont) && bitmapFont->get_isDynamic())
    {
        dynamicFont = bitmapFont->get_dynamicFont();
        bitmapFont = nullptr;
    }
}

// Leaves one font source in place after an edit. If both are set, mUseDynamicFont tells which was
// in use before, and the other one, taken to be the newly assigned, wins: with the flag false the
// dynamic font is kept, with it true the bitmap font is.
void UIPopupList::OnValidate()
{
    UIFont* f = bitmapFont;
    DazazEngine::Font* t = dynamicFont;
    bitmapFont = nullptr;
    dynamicFont = nullptr;
    if (Object::ObjectToBool(t) && (f == nullptr || !mUseDynamicFont))
    {
        dynamicFont = t;
        mUseDynamicFont = true;
        return;
    }
    if (Object::ObjectToBool(f))
    {
        // A UIFont that wraps a dynamic font is replaced by that font, and its style and size are
        // copied because the wrapper is no longer consulted.
        if (f->get_isDynamic())
        {
            dynamicFont = f->get_dynamicFont();
            fontStyle = f->get_dynamicFontStyle();
            fontSize = f->get_defaultSize();
            mUseDynamicFont = true;
        }
        else
        {
            bitmapFont = f;
            mUseDynamicFont = false;
        }
        return;
    }
    dynamicFont = t;
    mUseDynamicFont = true;
}

void UIPopupList::Start()
{
    if (mStarted)
        return;
    mStarted = true;
    // The label becomes an ordinary listener on onChange. Emptying the field keeps it from being
    // added again.
    if (Object::ObjectToBool(legacyTextLabel))
    {
        EventDelegate::Add(onChange,
                           ro2ded::New<EventDelegate>(legacyTextLabel, System::String::New("ShowPopupSelection")));
        legacyTextLabel = nullptr;
    }
}

void UIPopupList::OnLocalize()
{
    // Reports again without a change of value, so that listeners can refresh translated text.
    if (isLocalized)
        TriggerCallbacks();
}

void UIPopupList::OnDestroy()
{
    UIToolkitHost::RemoveAtlasUser(mAtlas, this);
    onChange->Clear();
    mLegacyCallback = nullptr;
}

void UIPopupList::DefineClass(ro2ded::ClassBuilder<UIPopupList>& c)
{
    // The strings are the names under which members are registered, so renaming a C++ member must
    // leave them alone. AddItem is registered twice as two overloads, and the valueAlias pair
    // shares the accessors of value. State of the open drop-down, such as mPanel and mLabelList,
    // is not registered.
    c.Name(uitoolkit::kAssembly, "", "UIPopupList")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("mAtlas", &UIPopupList::mAtlas, ro2ded::kFieldPrivate)
        .Field("bitmapFont", &UIPopupList::bitmapFont)
        .Field("dynamicFont", &UIPopupList::dynamicFont)
        .Field("fontSize", &UIPopupList::fontSize)
        .Field("fontStyle", &UIPopupList::fontStyle)
        .Field("backgroundSprite", &UIPopupList::backgroundSprite)
        .Field("highlightSprite", &UIPopupList::highlightSprite)
        .Field("backgroundImage", &UIPopupList::backgroundImage)
        .Field("highlightImage", &UIPopupList::highlightImage)
        .Field("position", &UIPopupList::position)
        .Field("alignment", &UIPopupList::alignment)
        .Field("items", &UIPopupList::items)
        .Field("itemData", &UIPopupList::itemData)
        .Field("padding", &UIPopupList::padding)
        .Field("textColor", &UIPopupList::textColor)
        .Field("backgroundColor", &UIPopupList::backgroundColor)
        .Field("highlightColor", &UIPopupList::highlightColor)
        .Field("isAnimated", &UIPopupList::isAnimated)
        .Field("isLocalized", &UIPopupList::isLocalized)
        .Field("separatePanel", &UIPopupList::separatePanel)
        .Field("overlap", &UIPopupList::overlap)
        .Field("openOn", &UIPopupList::openOn)
        .Field("onChange", &UIPopupList::onChange)
        .Field("mSelectedItem", &UIPopupList::mSelectedItem, ro2ded::kFieldPrivate)
        .Field("legacyReceiver", &UIPopupList::legacyReceiver)
        .Field("legacyMessageName", &UIPopupList::legacyMessageName)
        .Field("legacyTextScale", &UIPopupList::legacyTextScale)
        .Field("legacyFont", &UIPopupList::legacyFont)
        .Field("legacyTextLabel", &UIPopupList::legacyTextLabel)
        .Field("startingPosition", &UIPopupList::startingPosition)
        .Field("mLegacyCallback", &UIPopupList::mLegacyCallback, ro2ded::kFieldPrivate)
        .Field("mExecuting", &UIPopupList::mExecuting, ro2ded::kFieldPrivate)
        .Field("mUseDynamicFont", &UIPopupList::mUseDynamicFont, ro2ded::kFieldPrivate)
        .Field("mStarted", &UIPopupList::mStarted, ro2ded::kFieldPrivate)
        .Field("mTweening", &UIPopupList::mTweening, ro2ded::kFieldPrivate)
        .Field("source", &UIPopupList::source)
        .Method("get_atlas", &UIPopupList::get_atlas)
        .Method("set_atlas", &UIPopupList::set_atlas)
        .Method("get_currentFont", &UIPopupList::get_currentFont)
        .Method("set_currentFont", &UIPopupList::set_currentFont)
        .Method("get_legacyCallback", &UIPopupList::get_legacyCallback)
        .Method("set_legacyCallback", &UIPopupList::set_legacyCallback)
        .Method("get_isOpen", &UIPopupList::get_isOpen)
        .Method("get_value", &UIPopupList::get_value)
        .Method("set_value", &UIPopupList::set_value)
        .Method("get_valueAlias", &UIPopupList::get_value)
        .Method("set_valueAlias", &UIPopupList::set_value)
        .Method("get_data", &UIPopupList::get_data)
        .Method("get_isColliderEnabled", &UIPopupList::get_isColliderEnabled)
        .Method("get_isValid", &UIPopupList::get_isValid)
        .Method("get_activeFontSize", &UIPopupList::get_activeFontSize)
        .Method("get_activeFontScale", &UIPopupList::get_activeFontScale)
        .Method("Set", &UIPopupList::Set)
        .Method("Clear", &UIPopupList::Clear)
        .Method("AddItem", &UIPopupList::AddItem)
        .Method("AddItem", &UIPopupList::AddItemWithData)
        .Method("RemoveItem", &UIPopupList::RemoveItem)
        .Method("RemoveItemByData", &UIPopupList::RemoveItemByData)
        .Method("Awake", &UIPopupList::Awake)
        .Method("OnEnable", &UIPopupList::OnEnable)
        .Method("OnValidate", &UIPopupList::OnValidate)
        .Method("Start", &UIPopupList::Start)
        .Method("OnLocalize", &UIPopupList::OnLocalize)
        .Method("OnDestroy", &UIPopupList::OnDestroy)
        .Method("Show", &UIPopupList::Show)
        .Method("CloseSelf", &UIPopupList::CloseSelf)
        .Method("Close", &UIPopupList::Close)
        .Method("OnItemHover", &UIPopupList::OnItemHover)
        .Method("OnItemPress", &UIPopupList::OnItemPress)
        .Method("OnSelect", &UIPopupList::OnSelect)
        .Method("OnDisable", &UIPopupList::OnDisable)
        .Method("OnClick", &UIPopupList::OnClick)
        .Method("OnDoubleClick", &UIPopupList::OnDoubleClick)
        .Method("OnKey", &UIPopupList::OnKey)
        .Method("OnNavigate", &UIPopupList::OnNavigate);
}
