/*
 * Declares the dropdown control and the small types it works with: options, list entries and the
 * iterator that removes a closed list. A click or a submit leads to Show and a cancel leads to
 * Hide. The blocker, the list and its entries are made and removed through virtual slots, so
 * control passes from a plain wrapper to the slot and from there to whichever body the object's
 * class supplies. The pieces that belong to an open list are kept in the dropdown's own fields,
 * while the delayed removal carries its own reference to the list it was started for.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/UI/Selectable.h"
#include "managed/engine/UI/TweenRunner.h"
#include "managed/engine/UI/Tweens.h"

namespace DazazEngine
{
// Forward declarations are enough because these types appear here only behind pointers. Code that
// reads their members must include the full headers itself.
struct Canvas;
struct RectTransform;
struct Sprite;
} // namespace DazazEngine

namespace DazazEngine::UI
{
struct Image;
struct Text;
struct Toggle;

// A selectable that shows one option in its caption and lets the user pick
// another from a list built from its template.
struct Dropdown : Selectable
{
    // One option: a text, an image, or both.
    struct OptionData : System::Object
    {
        System::String* m_Text = nullptr;
        Sprite* m_Image = nullptr;

        OptionData() = default;
        // The constructors set one field and leave the other null. A bare nullptr argument fits
        // both pointer types and will not compile, so an empty option has to come from the default
        // constructor.
        explicit OptionData(System::String* text) : m_Text(text) {}
        explicit OptionData(Sprite* image) : m_Image(image) {}
        System::String* get_text() { return m_Text; }
        void set_text(System::String* value) { m_Text = value; }
        Sprite* get_image() { return m_Image; }
        void set_image(Sprite* value) { m_Image = value; }
        static void DefineClass(ro2ded::ClassBuilder<OptionData>& c);
    };
    typedef System::Collections::Generic::List<OptionData*> OptionList;

    struct OptionDataList : System::Object
    {
        // Each wrapper gets a list of its own at construction, so a new one starts empty rather
        // than null. The setter stores the pointer as given, so a null passed there is what later
        // readers will get.
        OptionList* m_Options = ro2ded::New<OptionList>();
        OptionList* get_options() { return m_Options; }
        void set_options(OptionList* value) { m_Options = value; }
        static void DefineClass(ro2ded::ClassBuilder<OptionDataList>& c);
    };

    struct DropdownEvent : Events::DazazEvent1<int32_t>
    {
        static void DefineClass(ro2ded::ClassBuilder<DropdownEvent>& c);
    };

    // One entry of the open list.
    struct DropdownItem : MonoBehaviour
    {
        Text* m_Text = nullptr;
        Image* m_Image = nullptr;
        RectTransform* m_RectTransform = nullptr;
        Toggle* m_Toggle = nullptr;

        Text* get_text() { return m_Text; }
        void set_text(Text* value) { m_Text = value; }
        Image* get_image() { return m_Image; }
        void set_image(Image* value) { m_Image = value; }
        RectTransform* get_rectTransform() { return m_RectTransform; }
        void set_rectTransform(RectTransform* value) { m_RectTransform = value; }
        Toggle* get_toggle() { return m_Toggle; }
        void set_toggle(Toggle* value) { m_Toggle = value; }
        void OnPointerEnter(EventSystems::PointerEventData* eventData);
        void OnCancel(EventSystems::BaseEventData* eventData);
        static void DefineClass(ro2ded::ClassBuilder<DropdownItem>& c);
    };
    typedef System::Collections::Generic::List<DropdownItem*> ItemList;
    typedef System::Collections::Generic::List<System::String*> StringList;
    typedef System::Collections::Generic::List<Sprite*> SpriteList;

    RectTransform* m_Template = nullptr;
    Text* m_CaptionText = nullptr;
    Image* m_CaptionImage = nullptr;
    Text* m_ItemText = nullptr;
    Image* m_ItemImage = nullptr;
    int32_t m_Value = 0;
    // The wrapper is created with the dropdown because get_options reads through it without a
    // check. Replace the list inside it if need be, but do not leave this pointer null.
    OptionDataList* m_Options = ro2ded::New<OptionDataList>();
    DropdownEvent* m_OnValueChanged = ro2ded::New<DropdownEvent>();
    // These stay null until a list is opened, unlike the item list below, which exists from
    // construction.
    GameObject* m_Dropdown = nullptr;
    GameObject* m_Blocker = nullptr;
    ItemList* m_Items = ro2ded::New<ItemList>();
    TweenRunner<FloatTween>* m_AlphaTweenRunner = nullptr;
    bool validTemplate = false;

    // The list's parts are made and removed through these, so that a derived
    // dropdown can build or pool them its own way.
    static inline ro2ded::VirtualSlot<GameObject*(Canvas*)> CreateBlockerSlot;
    // Slots are static, so one slot serves every dropdown. The object passed as the first argument
    // in a call decides which body runs.
    static inline ro2ded::VirtualSlot<void(GameObject*)> DestroyBlockerSlot;
    static inline ro2ded::VirtualSlot<GameObject*(GameObject*)> CreateDropdownListSlot;
    static inline ro2ded::VirtualSlot<void(GameObject*)> DestroyDropdownListSlot;
    static inline ro2ded::VirtualSlot<DropdownItem*(DropdownItem*)> CreateItemSlot;
    static inline ro2ded::VirtualSlot<void(DropdownItem*)> DestroyItemSlot;

    static inline OptionData* s_NoOptionData = nullptr;
    static constexpr int32_t kListSortingOrder = 30000;
    static constexpr float kFadeDuration = 0.15f;

    RectTransform* get_template() { return m_Template; }
    void set_template(RectTransform* value);
    Text* get_captionText() { return m_CaptionText; }
    void set_captionText(Text* value);
    Image* get_captionImage() { return m_CaptionImage; }
    void set_captionImage(Image* value);
    Text* get_itemText() { return m_ItemText; }
    void set_itemText(Text* value);
    Image* get_itemImage() { return m_ItemImage; }
    void set_itemImage(Image* value);
    // Hands out the live list, not a copy. Adding to it changes this dropdown's options directly,
    // and no other method of the dropdown runs as a result.
    OptionList* get_options() { return m_Options->m_Options; }
    void set_options(OptionList* value);
    DropdownEvent* get_onValueChanged() { return m_OnValueChanged; }
    // Swaps the whole event object. Listeners added to the former event stay with that one and are
    // not carried over.
    void set_onValueChanged(DropdownEvent* value) { m_OnValueChanged = value; }
    int32_t get_value() { return m_Value; }
    void set_value(int32_t value);

    void RefreshShownValue();
    void AddOptions(OptionList* options);
    void AddStringOptions(StringList* options);
    void AddSpriteOptions(SpriteList* options);
    void ClearOptions();

    void SetupTemplate();
    void Show();
    DropdownItem* AddItem(OptionData* data, bool selected, DropdownItem* itemTemplate, ItemList* items);
    // The wrappers are the way to make and remove parts. Calling an Impl method directly would
    // skip a derived class's replacement.
    GameObject* CreateBlocker(Canvas* rootCanvas) { return CreateBlockerSlot(this, rootCanvas); }
    GameObject* CreateDropdownList(GameObject* templateObject) { return CreateDropdownListSlot(this, templateObject); }
    DropdownItem* CreateItem(DropdownItem* itemTemplate) { return CreateItemSlot(this, itemTemplate); }
    GameObject* CreateBlockerImpl(Canvas* rootCanvas);
    GameObject* CreateDropdownListImpl(GameObject* templateObject);
    DropdownItem* CreateItemImpl(DropdownItem* itemTemplate);
    void AlphaFadeList(float duration, float alpha);
    void AlphaFadeListFrom(float duration, float start, float end);
    void SetAlpha(float alpha);
    void OnSelectItem(Toggle* toggle);
    void Hide();
    // The event data is unnamed and never read in these three handlers, so they act the same
    // whatever is passed, null included.
    void OnPointerClick(EventSystems::PointerEventData*) { Show(); }
    void OnSubmit(EventSystems::BaseEventData*) { Show(); }
    void OnCancel(EventSystems::BaseEventData*) { Hide(); }
    void DestroyBlocker(GameObject* blocker) { DestroyBlockerSlot(this, blocker); }
    void DestroyDropdownList(GameObject* dropdownList) { DestroyDropdownListSlot(this, dropdownList); }
    void DestroyItem(DropdownItem* item) { DestroyItemSlot(this, item); }
    void DestroyBlockerImpl(GameObject* blocker);
    void DestroyDropdownListImpl(GameObject* dropdownList);
    // The default does nothing with the item. It exists so that a derived class which pools or
    // tracks its items has a place to take one back.
    void DestroyItemImpl(DropdownItem*) {}
    System::Collections::IEnumerator* DelayedDestroyDropdownList(float delay);
    void ImmediateDestroyDropdownList();

    // Waits the delay in real time, then removes the closed list.
    struct DelayedDestroy : System::Object
    {
        Dropdown* m_Dropdown = nullptr;
        // The list it removes: a list made after this one went some other way
        // is not its to remove.
        GameObject* m_List = nullptr;
        float m_Delay = 0.0f;
        int32_t m_State = 0; // -1 finished, 0 not started, 1 waited
        System::Object* m_Current = nullptr;
        bool MoveNextImpl();
        System::Object* get_CurrentImpl() { return m_Current; }
        void ResetImpl();
        // Only marks the iterator finished. It does not remove the list, so ending the wait early
        // leaves the list in place for someone else to destroy.
        void DisposeImpl() { m_State = -1; }
        static void DefineClass(ro2ded::ClassBuilder<DelayedDestroy>& c);
    };
    // The component of type T on go, or a new one when there is none (a
    // destroyed component still referenced counts as none).
    template <typename T> static T* GetOrAddComponent(GameObject* go)
    {
        // A null go fails here, before anything is added, which is why the AddComponent call below
        // can use go unchecked.
        T* component = ro2ded::NullCheck(go)->GetComponent<T>();
        if (!DazazEngine::Object::ObjectToBool(component))
            component = go->AddComponent<T>();
        return component;
    }

    void AwakeImpl();
    void OnDisableImpl();

    static void DefineClass(ro2ded::ClassBuilder<Dropdown>& c);
};
} // namespace DazazEngine::UI
