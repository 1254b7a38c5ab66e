/*
 * Declares a text field component whose text, selection and overlay state sit in each instance,
 * while focus, composition and on-screen keyboard state are static and shared by all fields.
 * Property assignment goes through Set with notification on, and losing focus goes through
 * set_isSelected. Insert and Cleanup are thin wrappers that dispatch through virtual slots to the
 * private Impl methods. Most of the remaining members are engine callbacks or the steps they are
 * split into.
 */
#pragma once

#include <cstdint>
#include <string>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/EventDelegate.h"

// Only pointers to these types appear below, so forward declarations are enough here; code that
// reaches through the pointers has to include the full headers.
struct UILabel;
struct UITexture;
struct UICamera;
namespace DazazEngine
{
struct Texture2D;
struct TouchScreenKeyboard;
} // namespace DazazEngine

// Turns a label into an editable text field: the value, a filter for every
// typed character, a selection edited in place, change and submit
// notifications, and an optional copy of the value in the preferences.
struct UIInput : DazazEngine::MonoBehaviour
{
    // Unscoped, so an enumerator converts to int32_t by itself and inputType can start as Standard
    // without a cast. The names also land in the scope of UIInput, so two enums of this class
    // cannot share an enumerator name.
    enum InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    enum Validation : int32_t
    {
        None = 0,
        Integer = 1,
        Float = 2,
        Alphanumeric = 3,
        Username = 4,
        Name = 5,
        Filename = 6,
    };
    // The signature is that of the three-argument Validate below: the text, a position and a
    // candidate character go in, and one character comes back.
    struct OnValidate : ro2ded::DelegateType<OnValidate, char16_t(System::String*, int32_t, char16_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<OnValidate>& c);
    };

    static constexpr const char* kJustifiedWarning =
        "Input fields using labels with justified alignment are not supported at this time";
    // Return inserts this; a stored value keeps its line breaks escaped.
    static constexpr const char* kLineFeed = "\n";
    // A backslash and the letter n, two characters where kLineFeed is one: a, line break, b has
    // three characters live and four once escaped.
    static constexpr const char* kEscapedLineFeed = "\\n";
    static constexpr const char* kPasswordMask = "*";
    static constexpr const char* kPasswordMaskFallback = "|";
    // The hidden keyboard line keeps one character so that deleting it reads as a backspace.
    static constexpr const char* kHiddenPlaceholder = "|";
    static constexpr const char* kHighlightName = "Input Highlight";
    static constexpr const char* kCaretName = "Input Caret";

    UILabel* label = nullptr;
    int32_t inputType = Standard;
    int32_t onReturnKey = 0;
    int32_t keyboardType = 0;
    bool hideInput = false;
    bool selectAllTextOnFocus = true;
    int32_t validation = None;
    int32_t characterLimit = 0;
    System::String* savedAs = nullptr;
    DazazEngine::GameObject* selectOnTab = nullptr;
    DazazEngine::Color activeTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    DazazEngine::Color caretColor{1.0f, 1.0f, 1.0f, 0.8f};
    DazazEngine::Color selectionColor{1.0f, 223.0f / 255.0f, 141.0f / 255.0f, 0.5f};
    // Both event lists exist from construction, so listeners can be added at once;
    // UIKeyBinding::Start passes onSubmit to EventDelegate::Add without a null test. onValidate,
    // by contrast, starts null.
    EventDelegate::List* onSubmit = ro2ded::New<EventDelegate::List>();
    EventDelegate::List* onChange = ro2ded::New<EventDelegate::List>();
    OnValidate* onValidate = nullptr;

    // Starts null, unlike mDefaultText and mCached, which start as the empty string, so code
    // reading the raw field before a value is set has to cope with null.
    System::String* mValue = nullptr;
    System::String* mDefaultText = System::String::Empty();
    DazazEngine::Color mDefaultColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool mDoInit = true;
    int32_t mAlignment = 1;
    bool mLoadSavedValue = true;
    int32_t mSelectionStart = 0;
    int32_t mSelectionEnd = 0;
    UITexture* mHighlight = nullptr;
    UITexture* mCaret = nullptr;
    DazazEngine::Texture2D* mBlankTex = nullptr;
    float mNextBlink = 0.0f;
    float mLastAlpha = 0.0f;
    System::String* mCached = System::String::Empty();
    int32_t mSelectMe = -1;
    int32_t mSelectTime = -1;
    bool mStarted = false;
    UICamera* mCam = nullptr;
    bool mEllipsis = false;

    static inline UIInput* current = nullptr;
    // A single pointer for all fields, so at most one field counts as selected at a time. Storing
    // another field here deselects the previous one as far as get_isSelected can tell.
    static inline UIInput* selection = nullptr;
    static inline int32_t drawStart = 0;
    static inline System::String* lastComposition = nullptr;
    static inline DazazEngine::TouchScreenKeyboard* keyboard = nullptr;
    static inline bool waitForKeyboard = false;
    static inline int32_t ignoreKeyFrame = -1;

    static void ForgetStatics();

    System::String* get_defaultText();
    void set_defaultText(System::String* value);
    DazazEngine::Color get_defaultColor();
    void set_defaultColor(DazazEngine::Color value);
    bool get_inputShouldBeHidden();
    System::String* get_value();
    // Assigning the property always passes notify as true; a caller that wants false has to call
    // Set directly.
    void set_value(System::String* value) { Set(value, true); }
    bool get_isSelected() { return selection == this; }
    void set_isSelected(bool value);
    int32_t get_cursorPosition();
    void set_cursorPosition(int32_t value);
    int32_t get_selectionStart();
    void set_selectionStart(int32_t value);
    UITexture* get_caret() { return mCaret; }

    void Set(System::String* text, bool notify);
    System::String* Validate(System::String* text);
    char16_t Validate(System::String* text, int32_t pos, char16_t ch);
    void Init();
    void Start();
    void SaveToPlayerPrefs(System::String* text);
    // Hands over the raw mValue rather than the result of get_value.
    void SaveValue() { SaveToPlayerPrefs(mValue); }
    void LoadValue();
    // Insert calls through this slot, so a derived class that overrides it is reached even from a
    // UIInput pointer. Calling InsertImpl directly would bypass such an override.
    static inline ro2ded::VirtualSlot<void(System::String*)> InsertSlot;
    void Insert(System::String* text) { InsertSlot(this, text); }
    void DoBackspace();
    System::String* GetLeftText();
    System::String* GetRightText();
    System::String* GetSelection();
    void Submit();
    void ExecuteOnChange();
    void RemoveFocus() { set_isSelected(false); }
    void OnDestroy();

    void OnSelect(bool isSelected);
    void UpdateLabel();
    static inline ro2ded::VirtualSlot<void()> CleanupSlot;
    void Cleanup() { CleanupSlot(this); }
    // Goes through the Cleanup slot, so an override of Cleanup also runs when the component is
    // disabled.
    void OnDisable() { Cleanup(); }
    void Update();
    void OnKey(int32_t key);
    void OnPress(bool pressed);
    void OnDrag(DazazEngine::Vector2 delta);
    int32_t GetCharUnderMouse();

    static void DefineClass(ro2ded::ClassBuilder<UIInput>& c);

private:
    bool LiveAndActive();
    bool KeyboardShowsText();
    char16_t Filter(const std::u16string& soFar, char16_t ch);
    System::String* PasswordMask();
    void InsertImpl(System::String* text);
    void FirstFrameAfterSelection();
    void FollowKeyboard();
    void TakeTypedInput();
    void HandleSubmitAndTab();
    UITexture* MakeOverlay(UITexture* overlay, const char* name);
    void UpdateOverlays();
    void CleanupImpl();
};

// The two settings' managed enumerations (the fields themselves stay int32).
void DefineClass(ro2ded::ClassBuilder<UIInput::InputType>& c);
// An enum cannot have a static DefineClass member as the classes do, so each gets a free overload,
// picked by the builder's type argument.
void DefineClass(ro2ded::ClassBuilder<UIInput::Validation>& c);
