/*
 * Declares a drop-down component together with the routine object that works on it over several
 * frames. Each list keeps its own settings, items and references to its drop-down parts, while
 * current, mChild and mFadeOutComplete are static and shared by all lists. Legacy fields sit
 * beside their replacements and are emptied once OnEnable or Start has converted them. Input
 * handlers, the show and close calls and the animation helpers all belong to the list itself, and
 * a routine reaches it through its list pointer.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UILabel.h"

// These types are used here through pointers alone, so declaring them is enough; code that
// dereferences them needs their own headers.
struct UIAtlas;
struct UIFont;
struct UIPanel;
struct UIWidget;
struct UIPopupList;

// The drop-down's two per-frame routines: closing when the selection moves
// elsewhere, and keeping the highlight's tween aimed at its label.
struct PopupListRoutine : System::Object
{
    enum Kind : int32_t
    {
        CloseWhenDeselected = 0,
        FollowHighlight = 1,
    };
    // The value handed out by get_CurrentImpl; unrelated to the static UIPopupList::current.
    System::Object* current = nullptr;
    int32_t state = 0;
    // Kept apart from state, so ResetImpl rewinds a routine without changing which of the two it
    // is or which list it serves.
    int32_t kind = CloseWhenDeselected;
    UIPopupList* list = nullptr;
    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl() { state = 0; }
    static void DefineClass(ro2ded::ClassBuilder<PopupListRoutine>& c);
};
namespace DazazEngine
{
struct Font;
struct Sprite;
} // namespace DazazEngine

// A drop-down choice among text items, each with an optional data object.
// A choice is reported through the change list while `value` holds it;
// afterwards `value` reads null again, so the same item reports anew.
struct UIPopupList : DazazEngine::MonoBehaviour
{
    enum Position : int32_t
    {
        Auto = 0,
        Above = 1,
        Below = 2,
    };
    enum OpenOn : int32_t
    {
        Click = 0,
        SecondaryClick = 1,
        DoubleClick = 2,
        Manual = 3,
    };
    struct SelectionCallback : ro2ded::DelegateType<SelectionCallback, void(System::String*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<SelectionCallback>& c);
    };
    using StringList = System::Collections::Generic::List<System::String*>;
    using ObjectList = System::Collections::Generic::List<System::Object*>;

    // Default for legacyMessageName. The message goes out only if legacyReceiver is set and
    // onChange has no valid delegate.
    static constexpr const char* kDefaultMessageName = "OnSelectionChange";
    static constexpr const char* kLegacyCallbackObsolete =
        "Use EventDelegate.Add(popup.onChange, YourCallback) instead, and UIPopupList.current.value to determine the "
        "state";
    static constexpr const char* kValueAliasObsolete = "Use 'value' instead";

    UIAtlas* mAtlas = nullptr;
    UIFont* bitmapFont = nullptr;
    DazazEngine::Font* dynamicFont = nullptr;
    // The wanted text size. With a bitmap font it is reached by scaling the font's native size
    // instead of being used directly.
    int32_t fontSize = 16;
    int32_t fontStyle = 0;
    System::String* backgroundSprite = nullptr;
    System::String* highlightSprite = nullptr;
    DazazEngine::Sprite* backgroundImage = nullptr;
    DazazEngine::Sprite* highlightImage = nullptr;
    // Stored as int32_t, to which the unscoped enum converts implicitly. The type does not keep
    // out values other than 0 to 2; openOn is held the same way.
    int32_t position = Auto;
    UILabelTextAlignment alignment = UILabelTextAlignment::Left;
    // Entry i belongs to entry i of itemData. Both lists are public, so code that edits one
    // directly has to keep the other in step.
    StringList* items = ro2ded::New<StringList>();
    ObjectList* itemData = ro2ded::New<ObjectList>();
    DazazEngine::Vector2 padding{4.0f, 4.0f};
    DazazEngine::Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    DazazEngine::Color backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Written as 8-bit channels over 255, which gives about 0.88, 0.78 and 0.59 with full opacity.
    DazazEngine::Color highlightColor{225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f};
    bool isAnimated = true;
    bool isLocalized = false;
    bool separatePanel = true;
    int32_t overlap = 0;
    int32_t openOn = Click;
    EventDelegate::List* onChange = ro2ded::New<EventDelegate::List>();
    // Null except while a choice is being reported, so null is the normal reading and not a sign
    // of an empty list.
    System::String* mSelectedItem = nullptr;
    DazazEngine::GameObject* legacyReceiver = nullptr;
    System::String* legacyMessageName = System::String::New(kDefaultMessageName);
    // Zero means there is no old scale to convert; any other value makes OnEnable overwrite
    // fontSize.
    float legacyTextScale = 0.0f;
    UIFont* legacyFont = nullptr;
    UILabel* legacyTextLabel = nullptr;
    DazazEngine::Vector3 startingPosition{};
    // Holds one delegate. The setter replaces it and does not combine it with the previous one.
    SelectionCallback* mLegacyCallback = nullptr;
    bool mExecuting = false;
    // Remembers which kind of font was in use, so that OnValidate can tell the old choice from the
    // new one when both fields are filled.
    bool mUseDynamicFont = false;
    bool mStarted = false;
    bool mTweening = false;
    DazazEngine::GameObject* source = nullptr;
    // The open drop-down.
    UIPanel* mPanel = nullptr;
    UIWidget* mBackground = nullptr;
    UIWidget* mHighlight = nullptr;
    UILabel* mHighlightedLabel = nullptr;
    System::Collections::Generic::List<UILabel*>* mLabelList =
        ro2ded::New<System::Collections::Generic::List<UILabel*>>();
    float mBgBorder = 0.0f;
    DazazEngine::GameObject* mSelection = nullptr;
    int32_t mOpenFrame = 0;
    PopupListRoutine* mCloseRoutine = nullptr;

    static constexpr const char* kDropDownName = "Drop-down List";
    static constexpr const char* kNothingSelected = "Popup list needs a selected object to open";
    static constexpr float kAnimationSeconds = 0.15f;
    static constexpr float kHighlightSeconds = 0.1f;

    // Must be non-null for get_isOpen to report true. TriggerCallbacks points it at the reporting
    // list for the length of the callbacks and then restores it.
    static inline UIPopupList* current = nullptr;
    static inline DazazEngine::GameObject* mChild = nullptr;
    // A moment in unscaled time, not a duration, so pausing or slowing the game does not prolong
    // the fade. Zero means no fade is pending.
    static inline float mFadeOutComplete = 0.0f;
    static void ForgetStatics();

    UIAtlas* get_atlas() { return mAtlas; }
    void set_atlas(UIAtlas* value);
    DazazEngine::Object* get_currentFont();
    void set_currentFont(DazazEngine::Object* value);
    SelectionCallback* get_legacyCallback() { return mLegacyCallback; }
    void set_legacyCallback(SelectionCallback* value) { mLegacyCallback = value; }
    // Static because it answers for the shared drop-down: true means that some list is open, not
    // necessarily the one at hand.
    static bool get_isOpen();
    System::String* get_value() { return mSelectedItem; }
    // Assigning a non-null text reports it and leaves the value null again, so reading the
    // property back does not return what was assigned.
    void set_value(System::String* value) { Set(value, true); }
    System::Object* get_data();
    bool get_isColliderEnabled();
    bool get_isValid();
    int32_t get_activeFontSize();
    float get_activeFontScale();

    void Set(System::String* value, bool notify);
    void Clear();
    // Passes null data on purpose of pairing: the item still takes up a slot in itemData.
    void AddItem(System::String* text) { AddItemWithData(text, nullptr); }
    void AddItemWithData(System::String* text, System::Object* data);
    void RemoveItem(System::String* text);
    void RemoveItemByData(System::Object* data);
    void TriggerCallbacks();
    void Awake();
    void OnEnable();
    void OnValidate();
    void Start();
    void OnLocalize();
    void OnDestroy();

    void Show();
    void CloseSelf();
    static void Close();
    void Highlight(UILabel* label, bool instant);
    DazazEngine::Vector3 GetHighlightPosition();
    void SelectLabel(UILabel* label, bool instant) { Highlight(label, instant); }
    void OnItemHover(DazazEngine::GameObject* go, bool isOver);
    void OnItemPress(DazazEngine::GameObject* go, bool isPressed);
    void OnSelect(bool isSelected);
    // A disabled list must not leave its drop-down behind, so disabling goes through the same
    // close call as the others.
    void OnDisable() { CloseSelf(); }
    void OnClick();
    void OnDoubleClick();
    void OnKey(int32_t key);
    void OnNavigate(int32_t key);
    void AnimateColor(UIWidget* widget);
    void AnimatePosition(UIWidget* widget, bool placeAbove, float bottom);
    void AnimateScale(UIWidget* widget, bool placeAbove, float bottom);
    void Animate(UIWidget* widget, bool placeAbove, float bottom);
    // One step of the routines; false ends them.
    bool StepCloseWhenDeselected();
    bool StepFollowHighlight();

    static void DefineClass(ro2ded::ClassBuilder<UIPopupList>& c);

private:
    // The index must not be negative, as only the upper bound is checked. Both callers pass an
    // index they have just found.
    void RemoveAt(int32_t index);
    void StopCloseRoutine();
};
