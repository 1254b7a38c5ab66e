/*
 * Runs a dropdown control: it shows the chosen option in a caption and opens a list of all options
 * when asked. Show prepares the template once, copies it, fills the copy with one item per option,
 * places it inside the canvas and puts a transparent blocker behind it. Choosing an item goes
 * through OnSelectItem to set_value, which updates the caption and raises the event, and then to
 * Hide. Hide removes the blocker at once and the list after a fade. The list and blocker
 * references together tell the states apart: both set means open, a list alone means fading out.
 */
#include "managed/engine/UI/Dropdown.h"

#include <string>

#include "managed/engine/Application.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/UI/Button.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/GraphicRaycaster.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/ObjectPool.h"
#include "managed/engine/UI/Text.h"
#include "managed/engine/UI/Toggle.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace dropdown_detail
{
// The engine's own test of a reference, used here instead of a comparison with nullptr because an
// object can be destroyed while pointers to it remain.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

// One empty option, made on first use and shared by all dropdowns. Callers should only read it, as
// a change would show up in every dropdown that falls back to it.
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
    // Keeps the caller's list itself rather than a copy. Later changes to that list reach the
    // dropdown, but the caption follows only after RefreshShownValue.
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
    // With three options, an index of 7 is stored as 2 and an index of -4 as 0. The value and the
    // caption are both updated before the event is raised, so listeners already see the new state.
    m_Value = Mathf::MathfClampInt(value, 0, options->get_Count() - 1);
    RefreshShownValue();
    // A script may have set the event to null.
    ro2ded::NullCheck(m_OnValueChanged)->Invoke(m_Value);
}

// Rewrites the caption from the current value and options. It raises no event and does not alter
// m_Value, so setters can call it freely.
void Dropdown::RefreshShownValue()
{
    using dropdown_detail::Alive;
    OptionData* data = dropdown_detail::NoOptionData();
    OptionList* options = ro2ded::NullCheck(get_options());
    // Clamped for display alone: after the options shrink to three, a stored value of 5 shows the
    // last option while m_Value stays 5. With no options the empty option set above is used.
    if (options->get_Count() > 0)
        data = options->get_Item(Mathf::MathfClampInt(m_Value, 0, options->get_Count() - 1));
    if (Alive(m_CaptionText))
    {
        // A null option and an option without text both give an empty caption.
        System::String* text = data != nullptr ? data->m_Text : nullptr;
        m_CaptionText->set_text(text != nullptr ? text : System::String::New(""));
    }
    if (Alive(m_CaptionImage))
    {
        m_CaptionImage->set_sprite(data != nullptr ? data->m_Image : nullptr);
        // Without a sprite the image is switched off, since an enabled one would draw a plain
        // rectangle.
        m_CaptionImage->set_enabled(Alive(m_CaptionImage->get_sprite()));
    }
}

void Dropdown::AddOptions(OptionList* options)
{
    // The option objects are added as they are, not copied, so they stay shared with the caller's
    // list.
    ro2ded::NullCheck(get_options())->AddRange(ro2ded::NullCheck(options));
    RefreshShownValue();
}

void Dropdown::AddStringOptions(StringList* options)
{
    OptionList* list = ro2ded::NullCheck(get_options());
    ro2ded::NullCheck(options);
    // Wraps each string in a new option without an image.
    for (int32_t i = 0; i < options->get_Count(); ++i)
        list->Add(ro2ded::New<OptionData>(options->get_Item(i)));
    RefreshShownValue();
}

void Dropdown::AddSpriteOptions(SpriteList* options)
{
    OptionList* list = ro2ded::NullCheck(get_options());
    ro2ded::NullCheck(options);
    // Wraps each sprite in a new option without text.
    for (int32_t i = 0; i < options->get_Count(); ++i)
        list->Add(ro2ded::New<OptionData>(options->get_Item(i)));
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    // The caption falls back to the empty option, while the stored value is left as it is.
    ro2ded::NullCheck(get_options())->Clear();
    RefreshShownValue();
}

// Checks the template once and prepares it as the list's source: its item
// gets a DropdownItem and the template its own canvas, raycaster and group.
void Dropdown::SetupTemplate()
{
    using dropdown_detail::Alive;
    // Cleared first so that every early return leaves the template marked as not ready; Show then
    // tries again the next time.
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
    // AwakeImpl switched the template off, and the search for the toggle below passes over
    // inactive objects.
    templateGo->SetActive(true);
    Toggle* itemToggle = m_Template->GetComponentInChildren<Toggle>();
    validTemplate = true;
    // The tests form one chain, so the first failure is the one reported. The order matters: the
    // later tests use the toggle's transform, which the first has shown to exist.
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
        // Hides the template again, so that a failed setup does not leave it on screen.
        templateGo->SetActive(false);
        return;
    }

    DropdownItem* item = itemToggle->get_gameObject()->AddComponent<DropdownItem>();
    ro2ded::NullCheck(item);
    // These references point inside the item's own hierarchy, which the checks above ensured.
    // Instantiating the item redirects such references to the copy, so each list item gets its own
    // text, image and toggle.
    item->m_Text = m_ItemText;
    item->m_Image = m_ItemImage;
    item->m_Toggle = itemToggle;
    item->m_RectTransform = ro2ded::Cast<RectTransform>(itemToggle->get_transform());

    // Its own sorted canvas lets the list draw above the rest of the interface, whatever its place
    // in the hierarchy.
    Canvas* popupCanvas = GetOrAddComponent<Canvas>(templateGo);
    popupCanvas->set_overrideSorting(true);
    popupCanvas->set_sortingOrder(kListSortingOrder);
    // A nested canvas needs its own raycaster to receive pointer events, and the group supplies
    // the alpha that the fades change.
    GetOrAddComponent<GraphicRaycaster>(templateGo);
    GetOrAddComponent<CanvasGroup>(templateGo);
    // From here on the template serves as a source for copies and stays hidden between uses.
    templateGo->SetActive(false);
    validTemplate = true;
}

// Opens the list: a copy of the template next to it with one item per
// option, the first at the top, faded in over a blocker that closes it.
void Dropdown::Show()
{
    using dropdown_detail::Alive;
    // A list that is still fading out counts as open too, because m_Dropdown stays set until it is
    // destroyed.
    if (!IsActive() || !IsInteractable() || Alive(m_Dropdown))
        return;
    // The setup runs once for a valid template; an invalid one is checked and reported again at
    // each attempt.
    if (!validTemplate)
    {
        SetupTemplate();
        if (!validTemplate)
            return;
    }
    // The list is borrowed from a pool, so it is given back on the early return as well.
    auto* canvases = ListPool<Canvas*>::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    if (canvases->get_Count() == 0)
    {
        ListPool<Canvas*>::Release(canvases);
        return;
    }
    // The first canvas found on the way up from this object; the bounds test and the blocker both
    // use it. It is read before the list returns to the pool, as the list must not be used after
    // that.
    Canvas* rootCanvas = canvases->get_Item(0);
    ListPool<Canvas*>::Release(canvases);

    m_Template->get_gameObject()->SetActive(true);
    m_Dropdown = CreateDropdownList(m_Template->get_gameObject());
    m_Dropdown->set_name(System::String::New("Dropdown List"));
    m_Dropdown->SetActive(true);
    auto* listRect = ro2ded::Cast<RectTransform>(m_Dropdown->get_transform());
    // The copy gets the same parent as the template and keeps its local placement, so it appears
    // where the template lies.
    listRect->SetParent(m_Template->get_transform()->get_parentInternal(), false);

    DropdownItem* itemTemplate = ro2ded::NullCheck(m_Dropdown->GetComponentInChildren<DropdownItem>());
    // The parent of the item template is the content rect that all items are added to and that
    // grows with their number.
    GameObject* content = itemTemplate->get_rectTransform()->get_parentInternal()->get_gameObject();
    auto* contentRect = ro2ded::Cast<RectTransform>(content->get_transform());
    itemTemplate->get_rectTransform()->get_gameObject()->SetActive(true);

    const Rect contentBox = contentRect->get_rect();
    const Rect itemBox = itemTemplate->get_rectTransform()->get_rect();
    const Vector3 itemPosition = itemTemplate->get_rectTransform()->TransformGetLocalPosition();
    // Measures the margins around the template item inside the content. Take a content box from
    // -28 to 0 and an item box from -10 to 10 placed at -14: the lower offset is -10 + 28 - 14 = 4
    // and the upper one is 10 - 0 - 14 = -4. These margins are kept around the whole column of
    // items.
    const float offsetMinY = itemBox.RectGetMin().y - contentBox.RectGetMin().y + itemPosition.y;
    const float offsetMaxY = itemBox.RectGetYMax() - contentBox.RectGetYMax() + itemPosition.y;
    const float itemHeight = itemBox.m_Height;

    m_Items->Clear();
    Toggle* prev = nullptr;
    OptionList* options = ro2ded::NullCheck(get_options());
    for (int32_t i = 0; i < options->get_Count(); ++i)
    {
        DropdownItem* item = AddItem(options->get_Item(i), m_Value == i, itemTemplate, m_Items);
        // CreateItem can be overridden, so the item is tested before its toggle is used.
        if (!Alive(item))
            continue;
        Toggle* toggle = item->get_toggle();
        // Set before the listener is added; otherwise marking the current option would count as a
        // choice and close the list while it is being built.
        toggle->set_isOn(m_Value == i);
        toggle->onValueChanged->AddListener(
            Events::EventActionOf<bool>::FromLambda([this, toggle](bool) { OnSelectItem(toggle); }));
        // Gives the current option the input focus, so that keyboard or gamepad navigation starts
        // from it.
        if (toggle->get_isOn())
            toggle->Select();
        // Links each pair of neighbours both ways: down or right leads to the next item, up or
        // left to the previous one. The first item gets no link up and the last none down, so
        // navigation does not wrap around.
        if (Alive(prev))
        {
            // The navigation settings are local copies, so the changes take effect only when they
            // are set back below.
            Navigation prevNav = prev->get_navigation();
            Navigation toggleNav = toggle->get_navigation();
            prevNav.set_mode(NavigationMode::Explicit);
            toggleNav.set_mode(NavigationMode::Explicit);
            prevNav.set_selectOnDown(toggle);
            prevNav.set_selectOnRight(toggle);
            toggleNav.set_selectOnLeft(prev);
            toggleNav.set_selectOnUp(prev);
            prev->set_navigation(prevNav);
            toggle->set_navigation(toggleNav);
        }
        prev = toggle;
    }

    Vector2 sizeDelta = contentRect->get_sizeDelta();
    // Subtracting the negative upper offset adds the top margin. With margins of 4 and three items
    // of height 20 the result is 4 + 60 + 4 = 68.
    sizeDelta.y = offsetMinY + itemHeight * float(m_Items->get_Count()) - offsetMaxY;
    contentRect->set_sizeDelta(sizeDelta);
    // Shrinks a list that is taller than its content: a list of 150 with content of 68 loses 82.
    // When the content is the taller one, the list keeps the height of the template.
    const float extraSpace = listRect->get_rect().m_Height - contentRect->get_rect().m_Height;
    if (extraSpace > 0)
    {
        Vector2 listSize = listRect->get_sizeDelta();
        listSize.y -= extraSpace;
        listRect->set_sizeDelta(listSize);
    }

    auto* corners = System::ArrayOf<Vector3>::New(4);
    // Taken after the height is final, so the bounds test below sees the list as it will be shown.
    listRect->RectTransformGetWorldCorners(corners);
    auto* rootRect = ro2ded::Cast<RectTransform>(rootCanvas->get_transform());
    const Rect rootBox = rootRect->get_rect();
    // Each axis is judged by its own coordinate, so a flip on the horizontal axis does not make
    // the stored corners wrong for the vertical test.
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        bool outside = false;
        for (int32_t i = 0; i < 4; ++i)
        {
            // Converts the corner into the canvas's own space, where it can be compared with the
            // canvas rect even if the canvas is scaled or rotated.
            const Vector3 corner = rootRect->TransformInverseTransformPoint((*corners)[i]);
            const float v = axis == 0 ? corner.x : corner.y;
            const float lo = axis == 0 ? rootBox.RectGetMin().x : rootBox.RectGetMin().y;
            const float hi = axis == 0 ? rootBox.RectGetXMax() : rootBox.RectGetYMax();
            if (v < lo || v > hi)
            {
                outside = true;
                break;
            }
        }
        // One corner beyond the edge is enough. A list that would run past the bottom of the
        // canvas is mirrored vertically and opens upwards instead.
        if (outside)
            RectTransformUtility::RectTransformUtilityFlipLayoutOnAxis(listRect, axis, false, false);
    }

    // Places the items only now, when their number is known, because positions are counted from
    // the bottom of the content.
    const int32_t count = m_Items->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* itemRect = m_Items->get_Item(i)->get_rectTransform();
        const Vector2 anchorMin = itemRect->get_anchorMin();
        const Vector2 anchorMax = itemRect->get_anchorMax();
        // Anchors the item to the bottom edge on the vertical axis and leaves its horizontal
        // anchors alone.
        itemRect->set_anchorMin(Vector2{anchorMin.x, 0});
        itemRect->set_anchorMax(Vector2{anchorMax.x, 0});
        const Vector2 position = itemRect->get_anchoredPosition();
        // The first option gets the largest offset and so stands at the top. With three items of
        // height 20, a margin of 4 and a pivot of 0.5, the positions are 54, 34 and 14. The top
        // edge of the first item is then at 64, which leaves 4 of the content height of 68.
        itemRect->set_anchoredPosition(
            Vector2{position.x, offsetMinY + itemHeight * float(count - 1 - i) + itemHeight * itemRect->get_pivot().y});
        const Vector2 size = itemRect->get_sizeDelta();
        // With both vertical anchors at 0, the vertical size delta is the item's actual height.
        itemRect->set_sizeDelta(Vector2{size.x, itemHeight});
    }

    // Starts from 0 explicitly, since the copied group still has the alpha of the template.
    AlphaFadeListFrom(kFadeDuration, 0.0f, 1.0f);
    m_Template->get_gameObject()->SetActive(false);
    // The item template is hidden but stays in the content as its first child, which OnSelectItem
    // relies on when it turns a child index into an option index.
    itemTemplate->get_gameObject()->SetActive(false);
    // Comes after the list exists, because the blocker takes its sorting layer and order from the
    // list's canvas.
    m_Blocker = CreateBlocker(rootCanvas);
}

GameObject* Dropdown::CreateBlockerImpl(Canvas* rootCanvas)
{
    auto* blocker = ro2ded::New<GameObject>(System::String::New("Blocker"));
    auto* blockerRect = blocker->AddComponent<RectTransform>();
    blockerRect->SetParent(ro2ded::NullCheck(rootCanvas)->get_transform(), false);
    // Anchors at opposite corners and a size delta of zero stretch the blocker over the whole
    // canvas, and it follows when the canvas is resized.
    blockerRect->set_anchorMin(Vector2{0, 0});
    blockerRect->set_anchorMax(Vector2{1, 1});
    blockerRect->set_sizeDelta(Vector2{0, 0});
    Canvas* blockerCanvas = blocker->AddComponent<Canvas>();
    blockerCanvas->set_overrideSorting(true);
    Canvas* listCanvas = m_Dropdown->GetComponent<Canvas>();
    blockerCanvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
    // One step below the list: clicks on the list reach its items, and clicks elsewhere land on
    // the blocker.
    blockerCanvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    blocker->AddComponent<GraphicRaycaster>();
    // The image is invisible but gives the raycaster a graphic to hit; without one the button
    // would receive no clicks.
    blocker->AddComponent<Image>()->set_color(Color{0, 0, 0, 0});
    blocker->AddComponent<Button>()->get_onClick()->AddListener(Events::EventAction::FromLambda([this] { Hide(); }));
    return blocker;
}

// Default for an overridable step. A class that replaces it, for example to reuse lists, should
// replace DestroyDropdownListImpl to match.
GameObject* Dropdown::CreateDropdownListImpl(GameObject* templateObject)
{
    return DazazEngine::Object::Instantiate(templateObject);
}

// Instantiating the component copies the whole object it sits on, children included, and returns
// the matching component of the copy.
Dropdown::DropdownItem* Dropdown::CreateItemImpl(DropdownItem* itemTemplate)
{
    return DazazEngine::Object::Instantiate(itemTemplate);
}

// Creates one item through the overridable CreateItem, fills it from the option and appends it to
// the given list. Its toggle is left off; Show decides afterwards which one is on.
Dropdown::DropdownItem* Dropdown::AddItem(OptionData* data, bool, DropdownItem* itemTemplate, ItemList* items)
{
    using dropdown_detail::Alive;
    // A null option (a script may put one in the list) shows as an empty
    // item, as the caption shows it.
    if (data == nullptr)
        data = dropdown_detail::NoOptionData();
    DropdownItem* item = CreateItem(itemTemplate);
    // A sibling of the item template, keeping its local placement. The new item is appended after
    // the template, so child order follows option order.
    item->get_rectTransform()->SetParent(itemTemplate->get_rectTransform()->get_parentInternal(), false);
    // Copies start active or inactive like their source, so the item is switched on explicitly.
    item->get_gameObject()->SetActive(true);
    // The count is read before the item is added, so numbering starts at 0; a first option with
    // the text Red is named "Item 0: Red".
    std::string name = "Item " + std::to_string(items->get_Count());
    if (data->get_text() != nullptr)
        name += ": " + data->get_text()->ToUtf8();
    item->get_gameObject()->set_name(System::String::New(name.c_str()));
    if (Alive(item->get_toggle()))
        item->get_toggle()->set_isOn(false);
    if (Alive(item->get_text()))
        item->get_text()->set_text(data->get_text());
    if (Alive(item->get_image()))
    {
        item->get_image()->set_sprite(data->get_image());
        // As with the caption, an item without a sprite shows no image.
        item->get_image()->set_enabled(Alive(item->get_image()->get_sprite()));
    }
    items->Add(item);
    return item;
}

// Listener of each item's toggle. It finds the option by the position of the item among its
// siblings, sets it as the value and closes the list.
void Dropdown::OnSelectItem(Toggle* toggle)
{
    // Clicking the option that is already chosen switches its toggle off; it is switched on again
    // so that the choice stays marked.
    if (!ro2ded::NullCheck(toggle)->get_isOn())
        toggle->set_isOn(true);
    Transform* tr = toggle->get_transform();
    Transform* parent = ro2ded::NullCheck(tr->get_parentInternal());
    int32_t selected = -1;
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        if (DazazEngine::Object::ObjectEqual(parent->GetChild(i), tr))
        {
            // The content's first child is the hidden item template.
            selected = i - 1;
            break;
        }
    }
    // Still -1 if no sibling matched, and also for the hidden template; neither stands for an
    // option.
    if (selected < 0)
        return;
    // The value is set while the list is still open, so a listener of the event runs before the
    // list starts to close.
    set_value(selected);
    Hide();
}

// The blocker goes at once; the list fades out and is removed after the
// fade, and stays set meanwhile so that Show is refused.
void Dropdown::Hide()
{
    using dropdown_detail::Alive;
    if (Alive(m_Dropdown))
    {
        // Begins at the alpha the list has now, so closing during the opening fade causes no jump.
        AlphaFadeList(kFadeDuration, 0.0f);
        // An inactive control runs no coroutine: its list goes at once, or
        // it would stay set and refuse every later Show.
        if (IsActive())
            MonoBehaviourStartCoroutine(DelayedDestroyDropdownList(kFadeDuration));
        else
            ImmediateDestroyDropdownList();
    }
    if (Alive(m_Blocker))
        DestroyBlocker(m_Blocker);
    // With the blocker cleared and the list still set, the dropdown counts as fading out;
    // OnDisableImpl recognizes the state by this.
    m_Blocker = nullptr;
    // Returns the focus to the control, since the item that held it is about to disappear.
    Select();
}

void Dropdown::DestroyBlockerImpl(GameObject* blocker)
{
    DazazEngine::Object::ObjectDestroy(blocker);
}

void Dropdown::DestroyDropdownListImpl(GameObject* dropdownList)
{
    DazazEngine::Object::ObjectDestroy(dropdownList);
}

System::Collections::IEnumerator* Dropdown::DelayedDestroyDropdownList(float delay)
{
    auto* routine = ro2ded::New<DelayedDestroy>();
    routine->m_Dropdown = this;
    // Remembers which list this routine was started for, so that it can tell later whether that
    // list is still the current one.
    routine->m_List = m_Dropdown;
    routine->m_Delay = delay;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

// Runs the wait as a small state machine: state 0 starts the wait, state 1 resumes after it, and
// any other state is finished.
bool Dropdown::DelayedDestroy::MoveNextImpl()
{
    const int32_t was = m_State;
    // Marked as finished before any work is done, so each resume state is used once and further
    // calls return false.
    m_State = -1;
    if (was == 0)
    {
        // Waits in real time because the fade also ignores the time scale. A dropdown closed while
        // the game is paused still disappears.
        m_Current = ro2ded::New<WaitForRealtimeSeconds>(m_Delay);
        m_State = 1;
        return true;
    }
    if (was != 1)
        return false;
    m_Current = nullptr;
    // A disabled control keeps its coroutines but removed its fading list at
    // once; a list shown since then stays.
    if (m_Dropdown->m_Dropdown == m_List)
        m_Dropdown->ImmediateDestroyDropdownList();
    return false;
}

// Destroys the items first and the list after them, each through its overridable step, so a class
// that supplies its own items gets every one back. Clearing m_Dropdown at the end lets Show open a
// new list.
void Dropdown::ImmediateDestroyDropdownList()
{
    for (int32_t i = 0; i < m_Items->get_Count(); ++i)
        if (dropdown_detail::Alive(m_Items->get_Item(i)))
            DestroyItem(m_Items->get_Item(i));
    m_Items->Clear();
    if (dropdown_detail::Alive(m_Dropdown))
        DestroyDropdownList(m_Dropdown);
    m_Dropdown = nullptr;
}

void Dropdown::DelayedDestroy::ResetImpl()
{
    // The routine runs forward once and cannot be restarted; a new one is made for each closing.
    ro2ded::RaiseNotSupportedException();
}

void Dropdown::DelayedDestroy::DefineClass(ro2ded::ClassBuilder<DelayedDestroy>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    // The enumerator interface is registered so that the coroutine runner can drive MoveNextImpl
    // and read the current wait through its slots.
    c.NestedIn<Dropdown>("<DelayedDestroyDropdownList>c__Iterator0")
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("<>f__this", &DelayedDestroy::m_Dropdown, ro2ded::kFieldPrivate)
        .Field("delay", &DelayedDestroy::m_Delay, ro2ded::kFieldPrivate)
        .Field("$PC", &DelayedDestroy::m_State, ro2ded::kFieldPrivate)
        .Field("$current", &DelayedDestroy::m_Current, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &DelayedDestroy::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &DelayedDestroy::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &DelayedDestroy::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &DelayedDestroy::DisposeImpl);
}

void Dropdown::AlphaFadeList(float duration, float alpha)
{
    CanvasGroup* group = m_Dropdown->GetComponent<CanvasGroup>();
    // Uses the group's present alpha as the start. A list closed when its opening fade has reached
    // 0.4 fades from 0.4 to 0.
    AlphaFadeListFrom(duration, group->get_alpha(), alpha);
}

void Dropdown::AlphaFadeListFrom(float duration, float start, float end)
{
    // Nothing to fade; in particular, a list closed at alpha 0 starts no tween.
    if (end == start)
        return;
    FloatTween tween;
    tween.m_Duration = duration;
    tween.m_StartValue = start;
    tween.m_TargetValue = end;
    tween.AddOnChangedCallback(Events::EventAction1<float>::FromLambda([this](float a) { SetAlpha(a); }));
    // Keeps the fade running while the time scale is 0, in step with the real-time wait before the
    // list is destroyed.
    tween.m_IgnoreTimeScale = true;
    m_AlphaTweenRunner->StartTween(tween);
}

void Dropdown::SetAlpha(float alpha)
{
    // A tween can deliver a step after the list has been destroyed; such a step is dropped.
    if (!dropdown_detail::Alive(m_Dropdown))
        return;
    m_Dropdown->GetComponent<CanvasGroup>()->set_alpha(alpha);
}

// The caption keeps what it was stored with until a setting, the value or
// the options change.
void Dropdown::AwakeImpl()
{
    using dropdown_detail::Alive;
    m_AlphaTweenRunner = ro2ded::New<TweenRunner<FloatTween>>();
    // The runner needs a component to run its coroutine on, so it is tied to this control before
    // the first fade.
    m_AlphaTweenRunner->Init(this);
    if (Alive(m_CaptionImage))
        m_CaptionImage->set_enabled(Alive(m_CaptionImage->get_sprite()));
    // The template is a source for copies, so it is hidden from the start.
    if (Alive(m_Template))
        m_Template->get_gameObject()->SetActive(false);
}

// A list still fading out when the control's coroutines stop (its object
// deactivated during the fade) would never be removed and would refuse
// every later Show: it goes at once. An open list keeps its blocker and
// closes through it.
void Dropdown::OnDisableImpl()
{
    using dropdown_detail::Alive;
    Selectable::OnDisableImpl();
    // A list without a blocker is one that is fading out, because Hide removes the blocker first.
    if (Alive(m_Dropdown) && !Alive(m_Blocker))
        ImmediateDestroyDropdownList();
}

// Hovering moves the input selection to the item, so pointer and keyboard share one highlighted
// option.
void Dropdown::DropdownItem::OnPointerEnter(EventSystems::PointerEventData*)
{
    EventSystems::EventSystem* current = EventSystems::EventSystem::get_current();
    // Without a current event system there is no selection to move.
    if (!dropdown_detail::Alive(current))
        return;
    current->SetSelectedGameObject(get_gameObject(), current->get_baseEventDataCache());
}

void Dropdown::DropdownItem::OnCancel(EventSystems::BaseEventData*)
{
    // Cancel goes to the selected item inside the list, so the dropdown is looked up through the
    // item's parents and closed from here. If no parent has one, nothing happens.
    Dropdown* dropdown = GetComponentInParent<Dropdown>();
    if (dropdown_detail::Alive(dropdown))
        dropdown->Hide();
}

void Dropdown::OptionData::DefineClass(ro2ded::ClassBuilder<OptionData>& c)
{
    // The three constructors match the three uses: an empty option for the shared fallback, one
    // from a string and one from a sprite.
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
    // Wraps the options in one serializable object; set_options of the dropdown replaces the list
    // inside it, not the wrapper.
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
    // A concrete class for the integer event, so that the serializer can store listeners in
    // m_OnValueChanged.
    c.NestedIn<Dropdown>("DropdownEvent").Parent<Events::DazazEvent1<int32_t>>().Serializable().Constructor<>();
}

void Dropdown::DropdownItem::DefineClass(ro2ded::ClassBuilder<DropdownItem>& c)
{
    using EventSystems::ICancelHandler;
    using EventSystems::IPointerEnterHandler;
    // The four references are serialized, which is what makes instantiation carry them over to
    // each copied item.
    c.NestedIn<Dropdown>("DropdownItem")
        .Parent<MonoBehaviour>()
        .Implements<IPointerEnterHandler>()
        .Implements<ICancelHandler>()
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
        .Method("OnCancel", &DropdownItem::OnCancel)
        .Override(IPointerEnterHandler::OnPointerEnterSlot, &DropdownItem::OnPointerEnter)
        .Override(ICancelHandler::OnCancelSlot, &DropdownItem::OnCancel)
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
    using EventSystems::ICancelHandler;
    using EventSystems::IPointerClickHandler;
    using EventSystems::ISubmitHandler;
    // The settings, value, options and event are serialized; the open list, blocker, items, tween
    // runner and validity flag are runtime state without SerializeField. AddOptions is registered
    // three times under one name, told apart by parameter type. The entries made with Virtual give
    // a derived class its own slots for creating and destroying the list, its items and the
    // blocker, while the Override entries fill slots that the base class and the interfaces
    // already have.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Dropdown")
        .Parent<Selectable>()
        .Implements<IPointerClickHandler>()
        .Implements<ISubmitHandler>()
        .Implements<ICancelHandler>()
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
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide)
        .Method("AddItem", &Dropdown::AddItem)
        .Virtual("CreateBlocker", CreateBlockerSlot, &Dropdown::CreateBlockerImpl)
        .Virtual("DestroyBlocker", DestroyBlockerSlot, &Dropdown::DestroyBlockerImpl)
        .Virtual("CreateDropdownList", CreateDropdownListSlot, &Dropdown::CreateDropdownListImpl)
        .Virtual("DestroyDropdownList", DestroyDropdownListSlot, &Dropdown::DestroyDropdownListImpl)
        .Virtual("CreateItem", CreateItemSlot, &Dropdown::CreateItemImpl)
        .Virtual("DestroyItem", DestroyItemSlot, &Dropdown::DestroyItemImpl)
        .Method("AlphaFadeList", &Dropdown::AlphaFadeList)
        .Method("AlphaFadeList", &Dropdown::AlphaFadeListFrom)
        .Method("SetAlpha", &Dropdown::SetAlpha)
        .Method("OnSelectItem", &Dropdown::OnSelectItem)
        .Method("DelayedDestroyDropdownList", &Dropdown::DelayedDestroyDropdownList)
        .Method("ImmediateDestroyDropdownList", &Dropdown::ImmediateDestroyDropdownList)
        .Method("OnPointerClick", &Dropdown::OnPointerClick)
        .Method("OnSubmit", &Dropdown::OnSubmit)
        .Method("OnCancel", &Dropdown::OnCancel)
        .Override(IPointerClickHandler::OnPointerClickSlot, &Dropdown::OnPointerClick)
        .Override(ISubmitHandler::OnSubmitSlot, &Dropdown::OnSubmit)
        .Override(ICancelHandler::OnCancelSlot, &Dropdown::OnCancel)
        .Override(Base::AwakeSlot, &Dropdown::AwakeImpl)
        .Override(Base::OnDisableSlot, &Dropdown::OnDisableImpl)
        .Constructor<>();
}
} // namespace DazazEngine::UI
