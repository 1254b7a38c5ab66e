#pragma once

#include <cstdint>
#include <initializer_list>

#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/TextGenerator.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/UI/CanvasUpdateRegistry.h"
#include "managed/engine/UI/LayoutInterfaces.h"
#include "managed/engine/UI/Selectable.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IDisposable.h"

namespace DazazEngine
{
struct CanvasRenderer;
struct Coroutine;
struct Event;
struct Mesh;
} // namespace DazazEngine

namespace DazazEngine::EventSystems
{
struct BaseInput;
}

namespace DazazEngine::UI
{
struct Graphic;
struct Text;
struct VertexHelper;

// An editable single- or multi-line text control: it validates every
// character that enters, edits with a hardware keyboard or through the
// platform's on-screen keyboard, and draws its caret and selection into a
// render object of its own behind the text.
struct InputField : Selectable
{
    enum class ContentType : int32_t
    {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    enum class CharacterValidation : int32_t
    {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5,
    };
    enum class LineType : int32_t
    {
        SingleLine = 0,
        MultiLineSubmit = 1,
        MultiLineNewline = 2,
    };
    enum class EditState : int32_t
    {
        Continue = 0,
        Finish = 1,
    };
    struct SubmitEvent : Events::DazazEvent1<System::String*>
    {
        static void DefineClass(ro2ded::ClassBuilder<SubmitEvent>& c);
    };
    struct OnChangeEvent : Events::DazazEvent1<System::String*>
    {
        static void DefineClass(ro2ded::ClassBuilder<OnChangeEvent>& c);
    };
    // A custom character filter: the character to insert, or 0 to reject.
    struct OnValidateInput : ro2ded::DelegateType<OnValidateInput, char16_t(System::String*, int32_t, char16_t)>
    {
        static void DefineClass(ro2ded::ClassBuilder<OnValidateInput>& c);
    };

    // Blinks the caret while the field is focused and blinking is on.
    struct CaretBlink : System::Object
    {
        InputField* m_Field = nullptr;
        int32_t m_State = 0; // -1 finished, 0 not started, 1 blinking
        System::Object* m_Current = nullptr;
        bool MoveNextImpl();
        System::Object* get_CurrentImpl() { return m_Current; }
        void ResetImpl();
        void DisposeImpl() { m_State = -1; }
        static void DefineClass(ro2ded::ClassBuilder<CaretBlink>& c);
    };
    // Keeps extending the selection while a drag stays outside the text.
    struct MouseDragOutsideRect : System::Object
    {
        InputField* m_Field = nullptr;
        EventSystems::PointerEventData* m_EventData = nullptr;
        int32_t m_State = 0; // -1 finished, 0 not started, 1 waiting
        System::Object* m_Current = nullptr;
        bool MoveNextImpl();
        System::Object* get_CurrentImpl() { return m_Current; }
        void ResetImpl();
        void DisposeImpl() { m_State = -1; }
        static void DefineClass(ro2ded::ClassBuilder<MouseDragOutsideRect>& c);
    };

    TouchScreenKeyboard* m_Keyboard = nullptr;
    Text* m_TextComponent = nullptr;
    Graphic* m_Placeholder = nullptr;
    ContentType m_ContentType = ContentType::Standard;
    InputType m_InputType = InputType::Standard;
    char16_t m_AsteriskChar = u'*';
    int32_t m_KeyboardType = kTouchScreenKeyboardDefault;
    LineType m_LineType = LineType::SingleLine;
    bool m_HideMobileInput = false;
    CharacterValidation m_CharacterValidation = CharacterValidation::None;
    int32_t m_CharacterLimit = 0;
    SubmitEvent* m_OnEndEdit = ro2ded::New<SubmitEvent>();
    OnChangeEvent* m_OnValueChanged = ro2ded::New<OnChangeEvent>();
    OnValidateInput* m_OnValidateInput = nullptr;
    Color m_CaretColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    bool m_CustomCaretColor = false;
    Color m_SelectionColor{168.0f / 255.0f, 206.0f / 255.0f, 255.0f / 255.0f, 192.0f / 255.0f};
    System::String* m_Text = System::String::New("");
    float m_CaretBlinkRate = 0.85f;
    int32_t m_CaretWidth = 1;
    bool m_ReadOnly = false;
    int32_t m_CaretPosition = 0;
    int32_t m_CaretSelectPosition = 0;
    RectTransform* caretRectTrans = nullptr;
    System::ArrayOf<UIVertex>* m_CursorVerts = nullptr;
    TextGenerator* m_InputTextCache = nullptr;
    CanvasRenderer* m_CachedInputRenderer = nullptr;
    bool m_PreventFontCallback = false;
    Mesh* m_Mesh = nullptr;
    bool m_AllowInput = false;
    bool m_ShouldActivateNextUpdate = false;
    bool m_UpdateDrag = false;
    bool m_DragPositionOutOfBounds = false;
    bool m_CaretVisible = false;
    Coroutine* m_BlinkCoroutine = nullptr;
    float m_BlinkStartTime = 0.0f;
    int32_t m_DrawStart = 0;
    int32_t m_DrawEnd = 0;
    Coroutine* m_DragCoroutine = nullptr;
    // The drag routine that is the field's own: one left over from a drag
    // the disable ended stops at its next step, and leaves the handle of a
    // drag begun since alone.
    System::Object* m_DragRoutine = nullptr;
    System::String* m_TextAtActivation = System::String::New("");
    bool m_WasCanceled = false;
    bool m_HasDoneFocusTransition = false;
    Event* m_ProcessingEvent = nullptr;

    // The characters that end a word for word-wise caret moves.
    static constexpr char16_t kSeparators[6] = {u' ', u'.', u',', u'\t', u'\r', u'\n'};
    // What the GUI event layer names the select-all command.
    static constexpr const char* kSelectAllCommand = "SelectAll";
    // Appended to the field's object name to name its caret object.
    static constexpr const char* kCaretSuffix = " Input Caret";
    // Obsolete notice of the deprecated member.
    static constexpr const char* kScreenToLocalObsolete =
        "This function is no longer used. Please use RectTransformUtility.ScreenPointToLocalPointInRectangle() "
        "instead.";

    static inline ro2ded::VirtualSlot<void(System::String*)> AppendStringSlot;
    static inline ro2ded::VirtualSlot<void(char16_t)> AppendCharSlot;
    static inline ro2ded::VirtualSlot<bool(char16_t)> IsValidCharSlot;
    void Append(System::String* input) { AppendStringSlot(this, input); }
    void Append(char16_t input) { AppendCharSlot(this, input); }
    bool IsValidChar(char16_t c) { return IsValidCharSlot(this, c); }

    InputField();

    // Settings.
    System::String* get_text() { return m_Text; }
    void set_text(System::String* value);
    ContentType get_contentType() { return m_ContentType; }
    void set_contentType(ContentType value);
    LineType get_lineType() { return m_LineType; }
    void set_lineType(LineType value);
    InputType get_inputType() { return m_InputType; }
    void set_inputType(InputType value);
    int32_t get_keyboardType() { return m_KeyboardType; }
    void set_keyboardType(int32_t value);
    CharacterValidation get_characterValidation() { return m_CharacterValidation; }
    void set_characterValidation(CharacterValidation value);
    int32_t get_characterLimit() { return m_CharacterLimit; }
    void set_characterLimit(int32_t value);
    char16_t get_asteriskChar() { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value);
    bool get_readOnly() { return m_ReadOnly; }
    void set_readOnly(bool value) { m_ReadOnly = value; }
    float get_caretBlinkRate() { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    int32_t get_caretWidth() { return m_CaretWidth; }
    void set_caretWidth(int32_t value);
    Text* get_textComponent() { return m_TextComponent; }
    void set_textComponent(Text* value);
    Graphic* get_placeholder() { return m_Placeholder; }
    void set_placeholder(Graphic* value);
    Color get_caretColor();
    void set_caretColor(Color value);
    bool get_customCaretColor() { return m_CustomCaretColor; }
    void set_customCaretColor(bool value);
    Color get_selectionColor() { return m_SelectionColor; }
    void set_selectionColor(Color value);
    SubmitEvent* get_onEndEdit() { return m_OnEndEdit; }
    void set_onEndEdit(SubmitEvent* value);
    OnChangeEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(OnChangeEvent* value);
    [[deprecated("onValueChange has been renamed to onValueChanged")]] OnChangeEvent* get_onValueChange()
    {
        return get_onValueChanged();
    }
    [[deprecated("onValueChange has been renamed to onValueChanged")]] void set_onValueChange(OnChangeEvent* value)
    {
        set_onValueChanged(value);
    }
    OnValidateInput* get_onValidateInput() { return m_OnValidateInput; }
    void set_onValidateInput(OnValidateInput* value);
    bool get_shouldHideMobileInput();
    void set_shouldHideMobileInput(bool value);

    // State.
    bool get_isFocused() { return m_AllowInput; }
    bool get_wasCanceled() { return m_WasCanceled; }
    bool get_multiLine() { return m_LineType == LineType::MultiLineNewline || m_LineType == LineType::MultiLineSubmit; }
    bool get_shouldActivateOnSelect();
    EventSystems::BaseInput* get_input();
    System::String* get_compositionString();
    TextGenerator* get_cachedInputTextGenerator();
    Mesh* get_mesh();
    System::String* get_clipboard();
    void set_clipboard(System::String* value);

    // Caret positions; the internal ones count the pending composition.
    void ClampPos(int32_t& pos);
    int32_t get_caretPositionInternal();
    void set_caretPositionInternal(int32_t value);
    int32_t get_caretSelectPositionInternal();
    void set_caretSelectPositionInternal(int32_t value);
    bool get_hasSelection() { return get_caretPositionInternal() != get_caretSelectPositionInternal(); }
    int32_t get_caretPosition();
    void set_caretPosition(int32_t value);
    int32_t get_selectionAnchorPosition();
    void set_selectionAnchorPosition(int32_t value);
    int32_t get_selectionFocusPosition();
    void set_selectionFocusPosition(int32_t value);

    // Presets and their side effects.
    void EnforceContentType();
    void EnforceTextHOverflow();
    void SetToCustom();
    void SetToCustomIfContentTypeIsNot(std::initializer_list<ContentType> allowed);
    void MarkGeometryAsDirty();
    void ForceLabelUpdate() { UpdateLabel(); }

    // Text entry and validation.
    char16_t Validate(System::String* text, int32_t pos, char16_t ch);
    void AppendStringImpl(System::String* input);
    void AppendCharImpl(char16_t input);
    void Insert(char16_t c);
    void SendOnValueChanged();
    void SendOnSubmit();
    void SendOnValueChangedAndUpdateLabel();
    static bool InPlaceEditing();

    // Keyboard editing.
    void OnUpdateSelected(EventSystems::BaseEventData* eventData);
    void ProcessEvent(Event* e) { KeyPressed(e); }
    EditState KeyPressed(Event* evt);
    bool IsValidCharImpl(char16_t c);
    void Backspace();
    void ForwardSpace();
    void Delete();
    System::String* GetSelectedString();
    void SelectAll();
    void OnFocus() { SelectAll(); }
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    void MoveLeft(bool shift, bool ctrl);
    void MoveRight(bool shift, bool ctrl);
    void MoveUp(bool shift) { MoveUp(shift, true); }
    void MoveUp(bool shift, bool goToFirstChar);
    void MoveDown(bool shift) { MoveDown(shift, true); }
    void MoveDown(bool shift, bool goToLastChar);
    int32_t FindNextWordBegin();
    int32_t FindPrevWordBegin();
    int32_t DetermineCharacterLine(int32_t charPos, TextGenerator* generator);
    static int32_t GetLineStartPosition(TextGenerator* gen, int32_t line);
    static int32_t GetLineEndPosition(TextGenerator* gen, int32_t line);
    int32_t LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar);
    int32_t LineDownCharacterPosition(int32_t originalPos, bool goToLastChar);

    // Activation and the on-screen keyboard.
    void ActivateInputField();
    void ActivateInputFieldInternal();
    void DeactivateInputField();
    void OnSelectImpl(EventSystems::BaseEventData* eventData);
    void OnDeselectImpl(EventSystems::BaseEventData* eventData);
    void OnPointerClick(EventSystems::PointerEventData* eventData);
    void OnSubmit(EventSystems::BaseEventData* eventData);
    void DoStateTransitionImpl(SelectionState state, bool instant);
    void LateUpdate();
    void UpdateCaretFromKeyboard();
    void SetCaretVisible();
    void SetCaretActive();
    System::Collections::IEnumerator* CaretBlinkRoutine();

    // Pointer.
    bool MayDrag(EventSystems::PointerEventData* eventData);
    void OnBeginDrag(EventSystems::PointerEventData* eventData);
    void OnDrag(EventSystems::PointerEventData* eventData);
    void OnEndDrag(EventSystems::PointerEventData* eventData);
    void OnPointerDownImpl(EventSystems::PointerEventData* eventData);
    System::Collections::IEnumerator* MouseDragOutsideRectRoutine(EventSystems::PointerEventData* eventData);
    int32_t GetCharacterIndexFromPosition(Vector2 pos);
    int32_t GetUnclampedCharacterLineFromPosition(Vector2 pos, TextGenerator* generator);
    Vector2 ScreenToLocal(Vector2 screen);

    // Label and drawing.
    void UpdateLabel();
    void SetDrawRangeToContainCaretPosition(int32_t caretPos);
    bool IsSelectionVisible();
    void Rebuild(CanvasUpdate update);
    void LayoutComplete() {}
    void GraphicUpdateComplete() {}
    Transform* get_canvasElementTransform() { return get_transform(); }
    bool IsDestroyedElement() { return IsDestroyed(); }
    void UpdateGeometry();
    void AssignPositioningIfNeeded();
    void OnFillVBO(Mesh* vbo);
    void GenerateCaret(VertexHelper* vbo, Vector2 roundingOffset);
    void GenerateHighlight(VertexHelper* vbo, Vector2 roundingOffset);
    void CreateCursorVerts();
    void UpdateCaretMaterial();

    // Layout answers.
    void CalculateLayoutInputHorizontal() {}
    void CalculateLayoutInputVertical() {}
    float get_minSize() { return 0.0f; }
    float get_flexibleSize() { return -1.0f; }
    float get_preferredWidth();
    float get_preferredHeight();
    int32_t get_layoutPriority() { return 1; }

    void OnEnableImpl();
    void OnDisableImpl();
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<InputField>& c);

private:
    char16_t RunValidator(OnValidateInput* custom, System::String* text, int32_t pos, char16_t ch);
    // The built-in validation over any text that answers its length, a
    // checked read and whether it holds a unit.
    template <typename TextView> char16_t ValidateIn(const TextView& text, int32_t pos, char16_t ch);
    System::Collections::Generic::List<UILineInfo>* LinesOf(TextGenerator* gen);
    System::Collections::Generic::List<UICharInfo>* CharactersOf(TextGenerator* gen);
    float LineBottom(TextGenerator* gen, int32_t line);
};
void DefineClass(ro2ded::ClassBuilder<InputField::ContentType>& c);
void DefineClass(ro2ded::ClassBuilder<InputField::InputType>& c);
void DefineClass(ro2ded::ClassBuilder<InputField::CharacterValidation>& c);
void DefineClass(ro2ded::ClassBuilder<InputField::LineType>& c);
void DefineClass(ro2ded::ClassBuilder<InputField::EditState>& c);
} // namespace DazazEngine::UI
