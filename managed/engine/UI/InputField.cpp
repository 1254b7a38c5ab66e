/*
 * Implements an editable text field that takes characters from key events or a device keyboard,
 * filters them, and draws the visible part of the text with a caret or selection. Activation is
 * deferred: requests raise a flag, and LateUpdate carries it out. From then on, key events run
 * through OnUpdateSelected, KeyPressed and Append, while a device keyboard is polled in
 * LateUpdate. UpdateLabel lays out the full text, chooses the range from m_DrawStart to m_DrawEnd
 * and asks for a redraw, which Rebuild performs. m_Text and both caret indices refer to the full
 * text, whereas the text component holds only the visible slice.
 */
#include "managed/engine/UI/InputField.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "managed/engine/Application.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Display.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Event.h"
#include "managed/engine/Font.h"
#include "managed/engine/GUI.h"
#include "managed/engine/Input.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/Screen.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/SystemInfo.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Time.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/UI/EventSystems/BaseInputModule.h"
#include "managed/engine/UI/EventSystems/EventData.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/Graphic.h"
#include "managed/engine/UI/LayoutElement.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "managed/engine/UI/PropertySetter.h"
#include "managed/engine/UI/Text.h"
#include "managed/engine/UI/VertexHelper.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace input_field_detail
{
// Asks the engine whether an object still exists, since a pointer can outlive the engine object
// behind it. Components, meshes and other engine objects are tested this way; plain managed
// objects such as m_Keyboard are compared with nullptr.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

System::String* Empty()
{
    return System::String::Empty();
}

System::String* OneChar(char16_t c)
{
    return System::String::New(&c, 1);
}

// A null text holds nothing, so the answer is false rather than an error.
bool Contains(System::String* text, char16_t c)
{
    return text != nullptr && text->IndexOf(c) >= 0;
}

// The text with every unit equal to c removed.
System::String* Without(System::String* text, char16_t c)
{
    // Managed strings cannot be changed in place, so the units are copied, filtered and made into
    // another string.
    std::u16string out(text->View());
    out.erase(std::remove(out.begin(), out.end(), c), out.end());
    return System::String::New(std::u16string_view(out));
}

constexpr int32_t kHiddenDontSave = 52;
constexpr int32_t kMacOSFamily = 1;
// Each modifier has its own bit, so KeyPressed can test them in any mix with &: shift and control
// together arrive as 3.
constexpr int32_t kModifierShift = 1;
constexpr int32_t kModifierControl = 2;
constexpr int32_t kModifierAlt = 4;
constexpr int32_t kModifierCommand = 8;
// OnUpdateSelected converts event types to int32_t before comparing them with these three.
constexpr int32_t kEventKeyDown = 4;
constexpr int32_t kEventValidateCommand = 13;
constexpr int32_t kEventExecuteCommand = 14;

// The punctuation an e-mail address may hold besides letters and digits.
constexpr std::u16string_view kEmailSpecialCharacters = u"!#$%&'*+-/=?^_`{|}~";

// Platform 31 is also tested on its own in get_shouldActivateOnSelect: it counts as handheld here,
// yet being selected does not activate the field there.
bool IsHandheldTouchPlatform(int32_t platform)
{
    return platform == 8 || platform == 11 || platform == 23 || platform == 31;
}
} // namespace input_field_detail

InputField::InputField()
{
    // One Event is allocated here and refilled by Event::PopEvent for each event read, so nothing
    // should hold on to its contents beyond one turn of the loop in OnUpdateSelected.
    m_ProcessingEvent = ro2ded::New<Event>();
    EnforceTextHOverflow();
}

// ---- Settings ---------------------------------------------------------

void InputField::set_contentType(ContentType value)
{
    // EnforceContentType writes the dependent fields directly. Going through their setters would
    // call SetToCustom and throw away the content type just chosen.
    if (PropertySetter::SetValueIfChanged(&m_ContentType, value))
        EnforceContentType();
}

void InputField::set_lineType(LineType value)
{
    if (!PropertySetter::SetValueIfChanged(&m_LineType, value))
        return;
    // Standard and Autocorrected do not dictate a line type, so they survive this change. The
    // other presets force SingleLine, so choosing a line type by hand turns them into Custom.
    SetToCustomIfContentTypeIsNot({ContentType::Standard, ContentType::Autocorrected});
    // Still needed after the call above, which returns without touching the overflow mode when the
    // content type is allowed to stay.
    EnforceTextHOverflow();
}

void InputField::set_inputType(InputType value)
{
    // A setting changed by hand no longer matches the preset it came from, so the content type
    // becomes Custom. The keyboard type and validation setters do the same.
    if (PropertySetter::SetValueIfChanged(&m_InputType, value))
        SetToCustom();
}

void InputField::set_keyboardType(int32_t value)
{
    if (PropertySetter::SetValueIfChanged(&m_KeyboardType, value))
        SetToCustom();
}

void InputField::set_characterValidation(CharacterValidation value)
{
    if (PropertySetter::SetValueIfChanged(&m_CharacterValidation, value))
        SetToCustom();
}

void InputField::set_characterLimit(int32_t value)
{
    // A negative limit is stored as 0, and 0 means no limit, because the places that apply it
    // first test that it is above zero.
    if (PropertySetter::SetValueIfChanged(&m_CharacterLimit, std::max(0, value)))
        UpdateLabel();
}

void InputField::set_asteriskChar(char16_t value)
{
    if (PropertySetter::SetValueIfChanged(&m_AsteriskChar, value))
        UpdateLabel();
}

void InputField::set_caretBlinkRate(float value)
{
    // A blink that is already running reads the rate at each step. The call matters when no blink
    // is running, or when a rate of zero must leave the caret shown.
    if (PropertySetter::SetValueIfChanged(&m_CaretBlinkRate, value) && m_AllowInput)
        SetCaretActive();
}

void InputField::set_caretWidth(int32_t value)
{
    if (PropertySetter::SetValueIfChanged(&m_CaretWidth, value))
        MarkGeometryAsDirty();
}

void InputField::set_textComponent(Text* value)
{
    // The overflow mode is kept on the text component, so a newly assigned one has to be given the
    // mode that fits the current line type.
    if (PropertySetter::SetReferenceIfChanged(&m_TextComponent, value))
        EnforceTextHOverflow();
}

void InputField::set_placeholder(Graphic* value)
{
    PropertySetter::SetReferenceIfChanged(&m_Placeholder, value);
}

Color InputField::get_caretColor()
{
    // Without a custom colour the caret follows the text's colour, and a missing text component
    // then raises.
    return m_CustomCaretColor ? m_CaretColor : ro2ded::NullCheck(m_TextComponent)->get_color();
}

void InputField::set_caretColor(Color value)
{
    if (PropertySetter::SetColorIfChanged(&m_CaretColor, value))
        MarkGeometryAsDirty();
}

void InputField::set_customCaretColor(bool value)
{
    if (m_CustomCaretColor == value)
        return;
    m_CustomCaretColor = value;
    MarkGeometryAsDirty();
}

void InputField::set_selectionColor(Color value)
{
    if (PropertySetter::SetColorIfChanged(&m_SelectionColor, value))
        MarkGeometryAsDirty();
}

void InputField::set_onEndEdit(SubmitEvent* value)
{
    PropertySetter::SetReferenceIfChanged(&m_OnEndEdit, value);
}

void InputField::set_onValueChanged(OnChangeEvent* value)
{
    PropertySetter::SetReferenceIfChanged(&m_OnValueChanged, value);
}

void InputField::set_onValidateInput(OnValidateInput* value)
{
    PropertySetter::SetReferenceIfChanged(&m_OnValidateInput, value);
}

// Off the handheld touch platforms there is no device text box to show.
bool InputField::get_shouldHideMobileInput()
{
    // UpdateGeometry draws the caret only when this is true. Outside the listed platforms the
    // stored setting is ignored, so it cannot switch the caret off there.
    if (input_field_detail::IsHandheldTouchPlatform(Application::get_platform()))
        return m_HideMobileInput;
    return true;
}

void InputField::set_shouldHideMobileInput(bool value)
{
    PropertySetter::SetValueIfChanged(&m_HideMobileInput, value);
}

bool InputField::get_shouldActivateOnSelect()
{
    return Application::get_platform() != 31;
}

EventSystems::BaseInput* InputField::get_input()
{
    // Returns null when there is no current event system or input module. Callers test the result
    // with Alive, and get_compositionString falls back to the static Input class.
    EventSystems::EventSystem* system = EventSystems::EventSystem::get_current();
    if (!input_field_detail::Alive(system))
        return nullptr;
    EventSystems::BaseInputModule* module = system->get_currentInputModule();
    if (!input_field_detail::Alive(module))
        return nullptr;
    return module->get_input();
}

System::String* InputField::get_compositionString()
{
    EventSystems::BaseInput* in = get_input();
    System::String* composition =
        input_field_detail::Alive(in) ? in->get_compositionString() : Input::get_compositionString();
    // Never returns null, so the caret getters can read the length straight away.
    return composition != nullptr ? composition : input_field_detail::Empty();
}

TextGenerator* InputField::get_cachedInputTextGenerator()
{
    // This generator holds the layout of the full text. The text component's own generator holds
    // only the visible slice, so an index must have m_DrawStart added or taken away when it passes
    // from one to the other.
    if (m_InputTextCache == nullptr)
        m_InputTextCache = ro2ded::New<TextGenerator>();
    return m_InputTextCache;
}

Mesh* InputField::get_mesh()
{
    // OnDisableImpl destroys the mesh, so it is made again the first time it is needed after that.
    if (!input_field_detail::Alive(m_Mesh))
        m_Mesh = ro2ded::New<Mesh>();
    return m_Mesh;
}

System::String* InputField::get_clipboard()
{
    return GUIUtility::get_systemCopyBuffer();
}

void InputField::set_clipboard(System::String* value)
{
    GUIUtility::set_systemCopyBuffer(value);
}

// ---- Caret positions ----------------------------------------------------

void InputField::ClampPos(int32_t& pos)
{
    // Valid positions run from 0 up to and including the length, which is the place after the last
    // character: for a text of three units, 5 becomes 3 and -1 becomes 0.
    if (pos < 0)
        pos = 0;
    else if (pos > m_Text->get_Length())
        pos = m_Text->get_Length();
}

int32_t InputField::get_caretPositionInternal()
{
    // While an input method is composing, the position is reported behind the composed units: a
    // caret stored at 2 with three composing units reads as 5. The setter stores the value it is
    // given, clamped to m_Text.
    return m_CaretPosition + get_compositionString()->get_Length();
}

void InputField::set_caretPositionInternal(int32_t value)
{
    m_CaretPosition = value;
    ClampPos(m_CaretPosition);
}

int32_t InputField::get_caretSelectPositionInternal()
{
    return m_CaretSelectPosition + get_compositionString()->get_Length();
}

void InputField::set_caretSelectPositionInternal(int32_t value)
{
    m_CaretSelectPosition = value;
    ClampPos(m_CaretSelectPosition);
}

int32_t InputField::get_caretPosition()
{
    // The public caret position is the moving end of the selection, not the anchor.
    return m_CaretSelectPosition + get_compositionString()->get_Length();
}

void InputField::set_caretPosition(int32_t value)
{
    // Moving both ends to one place leaves no selection.
    set_selectionAnchorPosition(value);
    set_selectionFocusPosition(value);
}

int32_t InputField::get_selectionAnchorPosition()
{
    return m_CaretPosition + get_compositionString()->get_Length();
}

void InputField::set_selectionAnchorPosition(int32_t value)
{
    // The caret marks where UpdateLabel inserts the composed units, so outside callers cannot move
    // it until the composition is over.
    if (get_compositionString()->get_Length() != 0)
        return;
    m_CaretPosition = value;
    ClampPos(m_CaretPosition);
}

int32_t InputField::get_selectionFocusPosition()
{
    return m_CaretSelectPosition + get_compositionString()->get_Length();
}

void InputField::set_selectionFocusPosition(int32_t value)
{
    if (get_compositionString()->get_Length() != 0)
        return;
    m_CaretSelectPosition = value;
    ClampPos(m_CaretSelectPosition);
}

// ---- Presets ------------------------------------------------------------

void InputField::EnforceContentType()
{
    // Standard and Autocorrected leave m_LineType as it is; the other presets force SingleLine.
    // Custom falls to the default branch and keeps all the settings, which is what lets a setter
    // switch to Custom without losing the value it has just stored.
    switch (m_ContentType)
    {
    case ContentType::Standard:
        m_InputType = InputType::Standard;
        m_KeyboardType = kTouchScreenKeyboardDefault;
        m_CharacterValidation = CharacterValidation::None;
        break;
    case ContentType::Autocorrected:
        m_InputType = InputType::AutoCorrect;
        m_KeyboardType = kTouchScreenKeyboardDefault;
        m_CharacterValidation = CharacterValidation::None;
        break;
    case ContentType::IntegerNumber:
        m_LineType = LineType::SingleLine;
        m_InputType = InputType::Standard;
        m_KeyboardType = kTouchScreenKeyboardNumberPad;
        m_CharacterValidation = CharacterValidation::Integer;
        break;
    case ContentType::DecimalNumber:
        m_LineType = LineType::SingleLine;
        m_InputType = InputType::Standard;
        m_KeyboardType = kTouchScreenKeyboardNumbersAndPunctuation;
        m_CharacterValidation = CharacterValidation::Decimal;
        break;
    case ContentType::Alphanumeric:
        m_LineType = LineType::SingleLine;
        m_InputType = InputType::Standard;
        m_KeyboardType = kTouchScreenKeyboardAsciiCapable;
        m_CharacterValidation = CharacterValidation::Alphanumeric;
        break;
    case ContentType::Name:
        m_LineType = LineType::SingleLine;
        m_InputType = InputType::Standard;
        m_KeyboardType = kTouchScreenKeyboardNamePhonePad;
        m_CharacterValidation = CharacterValidation::Name;
        break;
    case ContentType::EmailAddress:
        m_LineType = LineType::SingleLine;
        m_InputType = InputType::Standard;
        m_KeyboardType = kTouchScreenKeyboardEmailAddress;
        m_CharacterValidation = CharacterValidation::EmailAddress;
        break;
    case ContentType::Password:
        m_LineType = LineType::SingleLine;
        m_InputType = InputType::Password;
        m_KeyboardType = kTouchScreenKeyboardDefault;
        m_CharacterValidation = CharacterValidation::None;
        break;
    // Masked as Password is, but filtered as Integer, so a leading minus sign passes the filter as
    // well as digits.
    case ContentType::Pin:
        m_LineType = LineType::SingleLine;
        m_InputType = InputType::Password;
        m_KeyboardType = kTouchScreenKeyboardNumberPad;
        m_CharacterValidation = CharacterValidation::Integer;
        break;
    default:
        break;
    }
    EnforceTextHOverflow();
}

void InputField::EnforceTextHOverflow()
{
    // The mode depends on both the line type and the text component, so this must run whenever
    // either one changes. Without a live component there is nothing to set.
    if (input_field_detail::Alive(m_TextComponent))
        m_TextComponent->set_horizontalOverflow(get_multiLine() ? 0 : 1);
}

void InputField::SetToCustom()
{
    if (m_ContentType != ContentType::Custom)
        set_contentType(ContentType::Custom);
}

void InputField::SetToCustomIfContentTypeIsNot(std::initializer_list<ContentType> allowed)
{
    // Leaves at once for Custom, so callers need not name it among the allowed types.
    if (m_ContentType == ContentType::Custom)
        return;
    for (ContentType type : allowed)
        if (m_ContentType == type)
            return;
    set_contentType(ContentType::Custom);
}

void InputField::MarkGeometryAsDirty()
{
    // Only queues the field for the canvas update. The drawing happens later, when Rebuild is
    // called for the last stage before rendering, so several changes in one frame need not each
    // build a mesh.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ro2ded::Cast<ICanvasElement>(this));
}

namespace input_field_detail
{
// A managed text as the validation reads it.
struct StringView
{
    // Must not be null, which is why Validate puts the empty text in place of a null one. The
    // method names match those of KeptText, so the ValidateIn template can read either type.
    System::String* text;
    int32_t length() const { return text->get_Length(); }
    char16_t at(int32_t i) const { return text->get_Chars(i); }
    bool contains(char16_t c) const { return Contains(text, c); }
};

// The text a filter loop keeps, one unit appended at a time: whether it
// holds the units the rules look for is kept as it grows, so that
// filtering a whole text costs in proportion to its length.
struct KeptText
{
    std::u16string units;
    // These are the three units ValidateIn asks about through contains: the full stop for decimals
    // and e-mail, the at sign for e-mail and the apostrophe for names.
    bool dot = false, at_ = false, apostrophe = false;
    int32_t length() const { return int32_t(units.size()); }
    char16_t at(int32_t i) const
    {
        if (i < 0 || i >= length())
            ro2ded::RaiseIndexOutOfRangeException();
        return units[size_t(i)];
    }
    bool contains(char16_t c) const
    {
        // Units without a flag are still found, by a search through everything kept so far.
        return c == u'.' ? dot : c == u'@' ? at_ : c == u'\'' ? apostrophe : units.find(c) != std::u16string::npos;
    }
    void Append(char16_t c)
    {
        // Units must be added only through this method, or the flags would no longer agree with
        // the text.
        units.push_back(c);
        dot = dot || c == u'.';
        at_ = at_ || c == u'@';
        apostrophe = apostrophe || c == u'\'';
    }
};
} // namespace input_field_detail

// ---- Text entry and validation --------------------------------------------

// The custom filter when one is set, else the built-in one when a
// validation is chosen, else none.
char16_t InputField::RunValidator(OnValidateInput* custom, System::String* text, int32_t pos, char16_t ch)
{
    // A result of 0 rejects the character. Any other result is what gets inserted, so a filter may
    // also replace a character, as the name rule does when it turns a small first letter into a
    // capital.
    if (custom != nullptr)
        return custom->Invoke(text, pos, ch);
    if (m_CharacterValidation != CharacterValidation::None)
        return Validate(text, pos, ch);
    return ch;
}

// Cleans, filters and limits the new text, then stores it, passes it to an open device keyboard,
// pulls the caret back inside it and reports the change. A text equal to the current one returns
// early, so setting it again sends no event.
void InputField::set_text(System::String* value)
{
    using namespace input_field_detail;
    if (System::String::Equals(m_Text, value))
        return;
    if (value == nullptr)
        value = Empty();
    // Zero is the value filters return for a rejected character, so it can never stand for a kept
    // one and is taken out first.
    value = Without(value, u'\0');
    if (m_LineType == LineType::SingleLine)
        value = Without(Without(value, u'\n'), u'\t');

    if (m_OnValidateInput != nullptr || m_CharacterValidation != CharacterValidation::None)
    {
        m_Text = Empty();
        // The number rules accept a minus sign when either caret end is at 0. Parking both ends at
        // the full length prevents that during the loop: "1-2" under Integer becomes "12", where a
        // caret left at 0 would let the sign through. The fields are written directly, because
        // m_Text is empty at this point and the setters would clamp to 0. The ends are pulled back
        // below.
        m_CaretPosition = m_CaretSelectPosition = value->get_Length();
        // Rejected characters use up the limit too.
        const int32_t count =
            m_CharacterLimit > 0 ? std::min(m_CharacterLimit, value->get_Length()) : value->get_Length();
        KeptText kept;
        // With a limit of 3 and the Integer rule, "a1b2" is read only as far as the b and gives
        // "1".
        for (int32_t i = 0; i < count; ++i)
        {
            const char16_t ch = value->GetChars()[i];
            char16_t r;
            if (m_OnValidateInput != nullptr)
            {
                // A custom filter sees the text kept so far as a text.
                m_Text = System::String::New(std::u16string_view(kept.units));
                r = m_OnValidateInput->Invoke(m_Text, m_Text->get_Length(), ch);
            }
            else
                r = ValidateIn(kept, kept.length(), ch);
            if (r != 0)
                kept.Append(r);
        }
        // The pieces are joined into a managed text once, after the loop, since only a custom
        // filter needs one at each step.
        m_Text = System::String::New(std::u16string_view(kept.units));
    }
    else
        m_Text = m_CharacterLimit > 0 && value->get_Length() > m_CharacterLimit ? value->Substring(0, m_CharacterLimit)
                                                                                : value;

    // The device keyboard gets the final text, so the next LateUpdate finds both equal and does
    // not filter the text again.
    if (m_Keyboard != nullptr)
        m_Keyboard->set_text(m_Text);
    // If the anchor lies beyond the new end, both ends collapse there and the selection is gone.
    // If only the moving end does, it alone is pulled back and the rest of the selection stays.
    if (m_CaretPosition > m_Text->get_Length())
        m_CaretPosition = m_CaretSelectPosition = m_Text->get_Length();
    else if (m_CaretSelectPosition > m_Text->get_Length())
        m_CaretSelectPosition = m_Text->get_Length();
    // The event is sent for any value that passed the first test, even if filtering brought the
    // text back to what it was.
    SendOnValueChangedAndUpdateLabel();
}

// Applies the chosen rule to one character that is about to enter text at pos, and returns that
// character, a changed one or 0 to reject it. Typed input comes in as a StringView over the
// current text, while the loops over a whole text pass the KeptText they are building.
template <typename TextView> char16_t InputField::ValidateIn(const TextView& text, int32_t pos, char16_t ch)
{
    using namespace input_field_detail;
    // A disabled component filters nothing, so each character passes through unchanged.
    if (m_CharacterValidation == CharacterValidation::None || !get_enabled())
        return ch;
    const int32_t length = text.length();
    // Checked reads: a position outside the text raises as managed code does.
    auto chars = [&text](int32_t i) { return text.at(i); };
    switch (m_CharacterValidation)
    {
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
    {
        // Nothing may go in front of a leading minus sign unless that sign is selected and so
        // about to be replaced. With "-5" and the caret at 0, typing 3 is refused. With the sign
        // selected, anchor 0 and focus 1, the 3 is accepted, since Insert removes the selection
        // first.
        const bool leadingDash = length > 0 && chars(0) == u'-';
        const bool cursorBeforeDash = pos == 0 && leadingDash;
        const int32_t anchor = get_caretPositionInternal();
        const int32_t focus = get_caretSelectPositionInternal();
        const bool dashInSelection = leadingDash && ((anchor == 0 && focus > 0) || (focus == 0 && anchor > 0));
        const bool selectionAtStart = anchor == 0 || focus == 0;
        if (cursorBeforeDash && !dashInSelection)
            return 0;
        if (ch >= u'0' && ch <= u'9')
            return ch;
        if (ch == u'-' && (pos == 0 || selectionAtStart))
            return ch;
        // The search covers the whole text, so a full stop anywhere in it, before or after the
        // caret, blocks a second one.
        if (ch == u'.' && m_CharacterValidation == CharacterValidation::Decimal && !text.contains(u'.'))
            return ch;
        return 0;
    }
    case CharacterValidation::Alphanumeric:
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9'))
            return ch;
        return 0;
    case CharacterValidation::Name:
    {
        // A space or an apostrophe may not touch another space or apostrophe on either side, so a
        // second space after "Ann " is refused. At the start or the end of the text the missing
        // neighbour counts as no obstacle.
        auto neighbourRule = [&]() -> char16_t
        {
            const bool before = pos > 0 && (chars(pos - 1) == u' ' || chars(pos - 1) == u'\'');
            const bool after = pos < length && (chars(pos) == u' ' || chars(pos) == u'\'');
            return before || after ? 0 : ch;
        };
        if (System::Char::IsLetter(ch))
        {
            // A character counts as lower case if it differs from its capital, and as upper case
            // if it differs from its small form. Letters of scripts without case are neither, and
            // pass unchanged.
            const char16_t upper = System::Char::ToUpperInvariant(ch);
            const char16_t lower = System::Char::ToLowerInvariant(ch);
            const bool isLower = ch != upper;
            const bool isUpper = ch != lower;
            // Word starts are raised and capitals inside a word are lowered, so "mcDONALD" becomes
            // "Mcdonald". A capital right after an apostrophe is kept, so "o'Brien" becomes
            // "O'Brien".
            if (isLower && (pos == 0 || chars(pos - 1) == u' '))
                return upper;
            if (isUpper && pos > 0 && chars(pos - 1) != u' ' && chars(pos - 1) != u'\'')
                return lower;
            return ch;
        }
        // One apostrophe is allowed in the whole text, and it must also pass the neighbour rule.
        if (ch == u'\'')
            return text.contains(u'\'') ? 0 : neighbourRule();
        if (ch == u' ')
            return neighbourRule();
        return 0;
    }
    case CharacterValidation::EmailAddress:
    {
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9'))
            return ch;
        // Only the first at sign is accepted. Whether an address has one at all is not checked
        // here, as the rule sees a single character at a time.
        if (ch == u'@' && !text.contains(u'@'))
            return ch;
        if (kEmailSpecialCharacters.find(ch) != std::u16string_view::npos)
            return ch;
        if (ch == u'.')
        {
            // A full stop never stands beside another: neither after the one
            // before the caret nor before the one at it.
            if (pos > 0 && pos <= length && chars(pos - 1) == u'.')
                return 0;
            const char16_t lastChar = length > 0 ? chars(std::clamp(pos, 0, length - 1)) : u' ';
            const char16_t nextChar = length > 0 ? chars(std::clamp(pos + 1, 0, length - 1)) : u'\n';
            if (lastChar != u'.' && nextChar != u'.')
                return ch;
        }
        return 0;
    }
    // CharacterValidation::None has already returned above, so only a value outside the listed
    // rules gets here, and it rejects everything.
    default:
        return 0;
    }
}

char16_t InputField::Validate(System::String* text, int32_t pos, char16_t ch)
{
    using namespace input_field_detail;
    return ValidateIn(StringView{text != nullptr ? text : Empty()}, pos, ch);
}

void InputField::AppendStringImpl(System::String* input)
{
    // When a device keyboard does the editing, the text arrives through LateUpdate, so nothing is
    // inserted here.
    if (m_ReadOnly || !InPlaceEditing())
        return;
    ro2ded::NullCheck(input);
    for (int32_t i = 0; i < input->get_Length(); ++i)
    {
        const char16_t c = input->GetChars()[i];
        // Control characters are dropped, apart from tab, carriage return and line feed. The rest
        // go through Append one at a time, so the filter and the limit apply to each, and each
        // accepted character sends its own change event.
        if (c >= u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            Append(c);
    }
}

void InputField::AppendCharImpl(char16_t input)
{
    if (m_ReadOnly || !InPlaceEditing())
        return;
    // Insert removes the selection before it adds the character, so the new character lands at the
    // lower of the two ends. The filter is told that position, although the text it sees still
    // contains the selected part.
    const int32_t insertionPoint = std::min(get_selectionFocusPosition(), get_selectionAnchorPosition());
    const char16_t c = RunValidator(m_OnValidateInput, m_Text, insertionPoint, input);
    if (c == 0)
        return;
    Insert(c);
}

void InputField::Insert(char16_t c)
{
    if (m_ReadOnly)
        return;
    // The selection goes first, so the limit is compared with what remains. A field filled to its
    // limit of 5 with two characters selected shrinks to 3 and can take the new one.
    Delete();
    if (m_CharacterLimit > 0 && m_Text->get_Length() >= m_CharacterLimit)
        return;
    // The text must grow before the caret moves, because the position setters clamp to the current
    // length. Inserting b into "ac" at 1 gives "abc" and moves both ends to 2; at the end of a
    // text, the other order would leave the caret one place short.
    m_Text = m_Text->Insert(m_CaretPosition, input_field_detail::OneChar(c));
    const int32_t newPos = get_caretPositionInternal() + 1;
    set_caretPositionInternal(newPos);
    set_caretSelectPositionInternal(newPos);
    // The label is not updated here. Callers do that once they are finished, as OnUpdateSelected
    // does after it has read all waiting events.
    SendOnValueChanged();
}

void InputField::SendOnValueChanged()
{
    if (m_OnValueChanged != nullptr)
        m_OnValueChanged->Invoke(get_text());
}

void InputField::SendOnSubmit()
{
    // DeactivateInputField calls this however the editing ended, so listeners also hear of a
    // cancelled edit or a lost selection, not just of the submit key.
    if (m_OnEndEdit != nullptr)
        m_OnEndEdit->Invoke(m_Text);
}

void InputField::SendOnValueChangedAndUpdateLabel()
{
    SendOnValueChanged();
    UpdateLabel();
}

bool InputField::InPlaceEditing()
{
    // Editing happens in the field itself only where no device keyboard is supported. Otherwise
    // the keyboard owns the text while it is open, and LateUpdate copies it back.
    return !TouchScreenKeyboard::TouchScreenKeyboardIsSupported();
}

// ---- Keyboard editing -----------------------------------------------------

void InputField::OnUpdateSelected(EventSystems::BaseEventData* eventData)
{
    using namespace input_field_detail;
    // Reads all waiting input events in one call and updates the label once at the end, so fast
    // typing does not depend on the frame rate.
    if (!get_isFocused())
        return;
    bool consumed = false;
    while (Event::PopEvent(m_ProcessingEvent))
    {
        const int32_t rawType = int32_t(m_ProcessingEvent->get_rawType());
        if (rawType == kEventKeyDown)
        {
            consumed = true;
            if (KeyPressed(m_ProcessingEvent) == EditState::Finish)
            {
                // Deactivation comes first because UpdateLabel, once input is off, shows the text
                // from its start again rather than from the scrolled position. Events still
                // waiting in the queue are not read after this.
                DeactivateInputField();
                UpdateLabel();
                ro2ded::NullCheck(eventData)->Use();
                return;
            }
        }
        const int32_t type = int32_t(m_ProcessingEvent->get_type());
        // Select-all may arrive as a validate and an execute command. Both run SelectAll, and
        // running it twice gives the same selection.
        if ((type == kEventValidateCommand || type == kEventExecuteCommand) &&
            m_ProcessingEvent->get_commandName()->ToUtf8() == kSelectAllCommand)
        {
            SelectAll();
            consumed = true;
        }
    }
    if (consumed)
        UpdateLabel();
    // The event is marked as used even when no key was handled, as a focused field claims the
    // update for itself.
    ro2ded::NullCheck(eventData)->Use();
}

// Turns one key event into an edit, a caret move or an inserted character. Finish tells
// OnUpdateSelected to end the editing. A shortcut letter pressed without the exact modifier leaves
// the switch and is treated as an ordinary character.
InputField::EditState InputField::KeyPressed(Event* evt)
{
    using namespace input_field_detail;
    const int32_t modifiers = int32_t(ro2ded::NullCheck(evt)->get_modifiers());
    // On macOS the command key takes the part that control has elsewhere.
    const bool ctrl = SystemInfo::get_operatingSystemFamily() == kMacOSFamily ? (modifiers & kModifierCommand) != 0
                                                                              : (modifiers & kModifierControl) != 0;
    const bool shift = (modifiers & kModifierShift) != 0;
    const bool alt = (modifiers & kModifierAlt) != 0;
    // Shortcuts want the modifier alone. Some keyboard layouts report control with alt for keys
    // that type a character, and those must not select, copy or paste.
    const bool ctrlOnly = ctrl && !shift && !alt;

    switch (int32_t(evt->get_keyCode()))
    {
    case 8:
        Backspace();
        return EditState::Continue;
    case 127:
        ForwardSpace();
        return EditState::Continue;
    case 278:
        MoveTextStart(shift);
        return EditState::Continue;
    case 279:
        MoveTextEnd(shift);
        return EditState::Continue;
    case 97:
        if (ctrlOnly)
        {
            SelectAll();
            return EditState::Continue;
        }
        break;
    case 99:
        if (ctrlOnly)
        {
            // A password field puts no characters on the clipboard, neither here nor when cutting.
            set_clipboard(m_InputType != InputType::Password ? GetSelectedString() : Empty());
            return EditState::Continue;
        }
        break;
    case 118:
        if (ctrlOnly)
        {
            Append(get_clipboard());
            return EditState::Continue;
        }
        break;
    case 120:
        if (ctrlOnly)
        {
            // The copy must come before Delete, which collapses the selection. Delete neither
            // reports the change nor redraws, so both are done here.
            set_clipboard(m_InputType != InputType::Password ? GetSelectedString() : Empty());
            Delete();
            SendOnValueChanged();
            UpdateLabel();
            return EditState::Continue;
        }
        break;
    case 276:
        // Passes ctrl rather than ctrlOnly, so control with shift extends the selection by a whole
        // word.
        MoveLeft(shift, ctrl);
        return EditState::Continue;
    case 275:
        MoveRight(shift, ctrl);
        return EditState::Continue;
    case 273:
        MoveUp(shift, true);
        return EditState::Continue;
    case 274:
        MoveDown(shift, true);
        return EditState::Continue;
    case 13:
    case 271:
        // SingleLine and MultiLineSubmit end the editing here. MultiLineNewline goes on to the
        // code below, where the key's character is inserted as a line break.
        if (m_LineType != LineType::MultiLineNewline)
            return EditState::Finish;
        break;
    case 27:
        // DeactivateInputField reads this flag and puts back the text saved at activation.
        m_WasCanceled = true;
        return EditState::Finish;
    default:
        break;
    }

    // A single-line field swallows tabs and line breaks. A multi-line one turns a carriage return
    // and the character 3 into a line feed, so typed line breaks have one form in the text.
    char16_t c = evt->get_character();
    if (!get_multiLine())
    {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            return EditState::Continue;
        if (c == 3)
            c = u'\n';
    }
    else if (c == u'\r' || c == 3)
        c = u'\n';
    if (IsValidChar(c))
        Append(c);
    // A key press without a character during composition changes only the composed units, not
    // m_Text. The label has to be drawn again to show them.
    if (c == 0 && get_compositionString()->get_Length() > 0)
        UpdateLabel();
    return EditState::Continue;
}

bool InputField::IsValidCharImpl(char16_t c)
{
    // The delete character is refused although it comes with a key press. Tabs and line feeds pass
    // without asking the font, as they need no glyph; anything else must exist in the font of the
    // text component.
    if (c == 127)
        return false;
    if (c == u'\t' || c == u'\n')
        return true;
    return ro2ded::NullCheck(ro2ded::NullCheck(m_TextComponent)->get_font())->HasCharacter(c);
}

void InputField::Backspace()
{
    if (m_ReadOnly)
        return;
    if (get_hasSelection())
    {
        Delete();
        SendOnValueChanged();
        UpdateLabel();
        return;
    }
    // With no selection both ends are equal, so either one gives the place to delete at. At
    // position 0 there is nothing in front, and no event is sent.
    const int32_t position = get_caretPositionInternal();
    if (position <= 0)
        return;
    // The unit before the caret goes, then both ends step back: "abc" with the caret at 2 becomes
    // "ac" with the caret at 1.
    m_Text = m_Text->Remove(position - 1, 1);
    set_caretPositionInternal(position - 1);
    set_caretSelectPositionInternal(position - 1);
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::ForwardSpace()
{
    if (m_ReadOnly)
        return;
    if (get_hasSelection())
    {
        Delete();
        SendOnValueChanged();
        UpdateLabel();
        return;
    }
    const int32_t position = get_caretPositionInternal();
    if (position >= m_Text->get_Length())
        return;
    // The removed unit lies behind the caret, so the caret index stays as it is.
    m_Text = m_Text->Remove(position, 1);
    SendOnValueChanged();
    UpdateLabel();
}

// Removes the selected part and collapses the selection at its start. It sends no event and leaves
// the label alone, so a caller that uses it on its own must do both.
void InputField::Delete()
{
    if (m_ReadOnly)
        return;
    const int32_t anchor = get_caretPositionInternal();
    const int32_t focus = get_caretSelectPositionInternal();
    if (anchor == focus)
        return;
    if (anchor < focus)
    {
        // In "hello" with anchor 1 and focus 3, "h" and "lo" are joined. The anchor already stands
        // at the start of the gap, so only the focus moves. In the other branch the roles are
        // swapped.
        m_Text = System::String::Concat(m_Text->Substring(0, anchor), m_Text->Substring(focus));
        set_caretSelectPositionInternal(anchor);
    }
    else
    {
        m_Text = System::String::Concat(m_Text->Substring(0, focus), m_Text->Substring(anchor));
        set_caretPositionInternal(focus);
    }
}

System::String* InputField::GetSelectedString()
{
    if (!get_hasSelection())
        return input_field_detail::Empty();
    int32_t start = get_caretPositionInternal();
    int32_t end = get_caretSelectPositionInternal();
    // The anchor may lie after the focus when the selection was made backwards, and Substring
    // needs the lower index first.
    if (start > end)
        std::swap(start, end);
    return m_Text->Substring(start, end - start);
}

void InputField::SelectAll()
{
    // The anchor goes to the end and the focus to 0. UpdateLabel scrolls to the focus, so
    // selecting everything shows the beginning of a long text.
    set_caretPositionInternal(m_Text->get_Length());
    set_caretSelectPositionInternal(0);
}

void InputField::MoveTextStart(bool shift)
{
    // With shift only the focus moves and the anchor stays, which extends or shrinks the
    // selection. Without it both ends move together. The other caret moves keep the same rule.
    if (shift)
        set_caretSelectPositionInternal(0);
    else
    {
        set_caretPositionInternal(0);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    // Updates the label itself, unlike MoveLeft, MoveRight, MoveUp and MoveDown, whose callers
    // must do so. ActivateInputFieldInternal reaches MoveTextEnd outside the key loop, for
    // instance.
    UpdateLabel();
}

void InputField::MoveTextEnd(bool shift)
{
    const int32_t position = m_Text->get_Length();
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    UpdateLabel();
}

void InputField::MoveLeft(bool shift, bool ctrl)
{
    // Without shift, a move to the left only collapses the selection to its left edge and takes no
    // further step: from a selection of 2 to 5 the caret goes to 2, not 1. MoveRight collapses to
    // the right edge in the same way.
    if (get_hasSelection() && !shift)
    {
        const int32_t p = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(p);
        set_caretSelectPositionInternal(p);
        return;
    }
    // Stepping left from 0 gives -1, which the position setters clamp back to 0. MoveRight relies
    // on the same clamp at the end of the text.
    const int32_t position = ctrl ? FindPrevWordBegin() : get_caretSelectPositionInternal() - 1;
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
    }
}

void InputField::MoveRight(bool shift, bool ctrl)
{
    if (get_hasSelection() && !shift)
    {
        const int32_t p = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(p);
        set_caretSelectPositionInternal(p);
        return;
    }
    const int32_t position = ctrl ? FindNextWordBegin() : get_caretSelectPositionInternal() + 1;
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
    }
}

void InputField::MoveUp(bool shift, bool goToFirstChar)
{
    // Here the collapse does not end the move, as it does in MoveLeft. The caret goes on to the
    // line above the start of the old selection.
    if (get_hasSelection() && !shift)
    {
        const int32_t p = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(p);
        set_caretSelectPositionInternal(p);
    }
    // A single line has nothing above it, so the caret jumps to the start. MoveDown jumps to the
    // end of the text for the same reason.
    const int32_t position =
        get_multiLine() ? LineUpCharacterPosition(get_caretSelectPositionInternal(), goToFirstChar) : 0;
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
    }
}

void InputField::MoveDown(bool shift, bool goToLastChar)
{
    // The lower edge of the selection is the starting point for moving down, so the caret ends up
    // below everything that was selected.
    if (get_hasSelection() && !shift)
    {
        const int32_t p = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(p);
        set_caretSelectPositionInternal(p);
    }
    const int32_t position = get_multiLine()
                                 ? LineDownCharacterPosition(get_caretSelectPositionInternal(), goToLastChar)
                                 : m_Text->get_Length();
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
    }
}

int32_t InputField::FindNextWordBegin()
{
    const int32_t length = m_Text->get_Length();
    const int32_t s = get_caretSelectPositionInternal();
    // Answers near the end of the text directly, so the search below starts at an index inside it.
    if (s + 1 >= length)
        return length;
    const std::u16string_view text = m_Text->View();
    // Starts one past the caret, so a separator under the caret does not stop the move. With a
    // separator at 3 and the caret at 0, the result is 4, the place after it. The separator list
    // is read as exactly 6 units here and in FindPrevWordBegin, so a change in its length must
    // reach both.
    const size_t found = text.find_first_of(std::u16string_view(kSeparators, 6), size_t(s + 1));
    return found == std::u16string_view::npos ? length : int32_t(found) + 1;
}

int32_t InputField::FindPrevWordBegin()
{
    const int32_t s = get_caretSelectPositionInternal();
    // Keeps the subtraction from going below zero, which would turn into a huge index in the
    // unsigned search.
    if (s - 2 < 0)
        return 0;
    const std::u16string_view text = m_Text->View();
    // Starts two units back to skip the separator right before the caret, or a caret at the start
    // of a word would never leave it. With separators at 3 and 7 and the caret at 8, the search
    // starts at 6, finds 3 and returns 4.
    const size_t found = text.find_last_of(std::u16string_view(kSeparators, 6), size_t(s - 2));
    return found == std::u16string_view::npos ? 0 : int32_t(found) + 1;
}

System::Collections::Generic::List<UILineInfo>* InputField::LinesOf(TextGenerator* gen)
{
    return ro2ded::NullCheck(gen)->TextGeneratorGetLines();
}

System::Collections::Generic::List<UICharInfo>* InputField::CharactersOf(TextGenerator* gen)
{
    return ro2ded::NullCheck(gen)->TextGeneratorGetCharacters();
}

int32_t InputField::DetermineCharacterLine(int32_t charPos, TextGenerator* generator)
{
    auto* lines = LinesOf(generator);
    const int32_t lineCount = generator->get_lineCount();
    for (int32_t i = 0; i < lineCount - 1; ++i)
        if (lines->get_Item(i + 1).startCharIdx > charPos)
            return i;
    return lineCount - 1;
}

int32_t InputField::GetLineStartPosition(TextGenerator* gen, int32_t line)
{
    auto* lines = ro2ded::NullCheck(gen)->TextGeneratorGetLines();
    // Without lines the clamp's bounds would cross: the text starts at 0.
    if (lines->get_Count() == 0)
        return 0;
    line = std::clamp(line, 0, lines->get_Count() - 1);
    return lines->get_Item(line).startCharIdx;
}

int32_t InputField::GetLineEndPosition(TextGenerator* gen, int32_t line)
{
    auto* lines = ro2ded::NullCheck(gen)->TextGeneratorGetLines();
    line = std::max(line, 0);
    if (line + 1 < lines->get_Count())
        return lines->get_Item(line + 1).startCharIdx - 1;
    return gen->TextGeneratorVisibleCharacterCount();
}

int32_t InputField::LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar)
{
    TextGenerator* gen = get_cachedInputTextGenerator();
    auto* characters = CharactersOf(gen);
    // The layout can be older than the text, so a position it does not cover gives 0 rather than a
    // read outside the list.
    if (originalPos >= characters->get_Count())
        return 0;
    const float x = characters->get_Item(originalPos).cursorPos.x;
    const int32_t line = DetermineCharacterLine(originalPos, gen);
    // On the first line, and also for the -1 of a layout without lines, there is no line above to
    // go to.
    if (line <= 0)
        return goToFirstChar ? 0 : originalPos;
    const int32_t end = LinesOf(gen)->get_Item(line).startCharIdx - 1;
    // Keeps the column by position on screen rather than by character count: the first character
    // of the line above whose left edge is at or past the caret's x wins. If that line is shorter,
    // the caret goes to its last index.
    for (int32_t i = LinesOf(gen)->get_Item(line - 1).startCharIdx; i < end; ++i)
        if (characters->get_Item(i).cursorPos.x >= x)
            return i;
    return end;
}

int32_t InputField::LineDownCharacterPosition(int32_t originalPos, bool goToLastChar)
{
    TextGenerator* gen = get_cachedInputTextGenerator();
    // A caret at or behind the last visible character has no line below it to look for, so the end
    // of the text is the answer.
    if (originalPos >= gen->TextGeneratorVisibleCharacterCount())
        return m_Text->get_Length();
    auto* characters = CharactersOf(gen);
    const float x = characters->get_Item(originalPos).cursorPos.x;
    const int32_t line = DetermineCharacterLine(originalPos, gen);
    if (line + 1 >= gen->get_lineCount())
        return goToLastChar ? m_Text->get_Length() : originalPos;
    const int32_t end = GetLineEndPosition(gen, line + 1);
    // Looks for the same x as LineUpCharacterPosition does, in the line below. A shorter line
    // gives its end position.
    for (int32_t i = LinesOf(gen)->get_Item(line + 1).startCharIdx; i < end; ++i)
        if (characters->get_Item(i).cursorPos.x >= x)
            return i;
    return end;
}

// ---- Activation and the on-screen keyboard -----------------------------------

void InputField::ActivateInputField()
{
    if (!input_field_detail::Alive(m_TextComponent) || !input_field_detail::Alive(m_TextComponent->get_font()) ||
        !IsActive() || !IsInteractable())
        return;
    // A field that is still focused may have lost its device keyboard. It is shown again with the
    // current text.
    if (get_isFocused() && m_Keyboard != nullptr && !m_Keyboard->get_active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Text);
    }
    // Only asks for activation. LateUpdate does the work, so a request made inside an event
    // handler does not change the selected object while that event is still being handled.
    m_ShouldActivateNextUpdate = true;
}

void InputField::ActivateInputFieldInternal()
{
    EventSystems::EventSystem* system = EventSystems::EventSystem::get_current();
    if (!input_field_detail::Alive(system))
        return;
    // The field becomes the selected object before it takes input, because key events reach it
    // through the selected-object update. An object that is already selected is not selected
    // again.
    if (!DazazEngine::Object::ObjectEqual(system->get_currentSelectedGameObject(), get_gameObject()))
        system->SetSelectedGameObject(get_gameObject(), system->get_baseEventDataCache());

    if (TouchScreenKeyboard::TouchScreenKeyboardIsSupported())
    {
        EventSystems::BaseInput* in = get_input();
        // Whether the device's own text box is hidden has to be settled before the keyboard opens
        // on the next step.
        if (input_field_detail::Alive(in) && in->get_touchSupported())
            TouchScreenKeyboard::set_hideInput(get_shouldHideMobileInput());
        const bool password = m_InputType == InputType::Password;
        m_Keyboard = TouchScreenKeyboard::TouchScreenKeyboardOpenSecure(
            m_Text, m_KeyboardType, !password && m_InputType == InputType::AutoCorrect, get_multiLine(), password);
        // The device keyboard shows no selection: the caret goes to the end.
        MoveTextEnd(false);
    }
    else
    {
        EventSystems::BaseInput* in = get_input();
        // Mode 1 here is undone by mode 0 in DeactivateInputField.
        if (input_field_detail::Alive(in))
            in->set_imeCompositionMode(1);
        OnFocus();
    }
    // Must be set before SetCaretVisible and UpdateLabel: the first does nothing while input is
    // off, and the second would show the text from its start rather than around the caret.
    m_AllowInput = true;
    // Kept so that a cancelled edit can restore it. The cancel flag is cleared next, or an earlier
    // cancel would undo this edit too.
    m_TextAtActivation = m_Text;
    m_WasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

void InputField::DeactivateInputField()
{
    // Deselecting, finishing by key and disabling can all lead here for one edit. Only the first
    // call goes on, so the end-edit event is sent once.
    if (!m_AllowInput)
        return;
    m_HasDoneFocusTransition = false;
    // Cleared before any listener runs. A listener that deselects the field comes back into this
    // method and returns at the test above.
    m_AllowInput = false;
    if (input_field_detail::Alive(m_Placeholder))
        m_Placeholder->set_enabled(System::String::IsNullOrEmpty(m_Text));
    if (input_field_detail::Alive(m_TextComponent) && IsInteractable())
    {
        // The old text is put back before SendOnSubmit, so listeners receive the restored text and
        // not the abandoned one.
        if (m_WasCanceled)
            set_text(m_TextAtActivation);
        if (m_Keyboard != nullptr)
        {
            m_Keyboard->set_active(false);
            m_Keyboard = nullptr;
        }
        m_CaretPosition = m_CaretSelectPosition = 0;
        SendOnSubmit();
        EventSystems::BaseInput* in = get_input();
        if (input_field_detail::Alive(in))
            in->set_imeCompositionMode(0);
    }
    // The device keyboard closes also when the field can no longer take
    // input: left open, it would stay on screen with nothing reading it.
    if (m_Keyboard != nullptr)
    {
        m_Keyboard->set_active(false);
        m_Keyboard = nullptr;
    }
    // The redraw finds the field without focus and fills an empty mesh, which takes the caret and
    // the highlight off the screen.
    MarkGeometryAsDirty();
}

void InputField::OnSelectImpl(EventSystems::BaseEventData* eventData)
{
    Selectable::OnSelectImpl(eventData);
    if (get_shouldActivateOnSelect())
        ActivateInputField();
}

void InputField::OnDeselectImpl(EventSystems::BaseEventData* eventData)
{
    // Runs before the base class so that m_HasDoneFocusTransition is already cleared. Otherwise a
    // state change made by the base class would still be forced to Highlighted.
    DeactivateInputField();
    Selectable::OnDeselectImpl(eventData);
}

void InputField::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (ro2ded::NullCheck(eventData)->button != EventSystems::PointerEventData::InputButton::Left)
        return;
    ActivateInputField();
}

void InputField::OnSubmit(EventSystems::BaseEventData*)
{
    if (!IsActive() || !IsInteractable())
        return;
    // A submit sent to a selected but inactive field starts the editing. While the field is
    // focused, KeyPressed handles the submit key instead.
    if (!get_isFocused())
        m_ShouldActivateNextUpdate = true;
}

// The pressed look shows once per activation; then the field looks
// highlighted until it is deactivated.
void InputField::DoStateTransitionImpl(SelectionState state, bool instant)
{
    if (m_HasDoneFocusTransition)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_HasDoneFocusTransition = true;
    Selectable::DoStateTransitionImpl(state, instant);
}

// Carries out a pending activation, then, where a device keyboard is in use, keeps the field and
// the keyboard in step: it takes over changed text, pushes corrections back, follows the caret and
// ends the editing when the keyboard closes.
void InputField::LateUpdate()
{
    if (m_ShouldActivateNextUpdate)
    {
        // Lowered before the attempt, so an activation that cannot go through is not repeated each
        // frame.
        m_ShouldActivateNextUpdate = false;
        if (!get_isFocused())
        {
            ActivateInputFieldInternal();
            return;
        }
    }
    // From here on the code serves only a field edited through the device keyboard.
    if (InPlaceEditing() || !get_isFocused())
        return;
    AssignPositioningIfNeeded();

    if (m_Keyboard == nullptr || m_Keyboard->get_done())
    {
        if (m_Keyboard != nullptr)
        {
            // The keyboard's last text is taken over before the field is deselected. After a
            // cancel that text is stored as well, but DeactivateInputField then replaces it with
            // the one saved at activation.
            if (!m_ReadOnly)
                set_text(m_Keyboard->get_text());
            if (m_Keyboard->get_wasCanceled())
                m_WasCanceled = true;
        }
        OnDeselect(nullptr);
        return;
    }

    System::String* val = m_Keyboard->get_text();
    // A difference means the user has edited in the device keyboard since the last frame.
    if (!System::String::Equals(m_Text, val))
    {
        // The keyboard cannot be kept from changing its own text, so a read-only field writes the
        // old text back.
        if (m_ReadOnly)
            m_Keyboard->set_text(m_Text);
        else
        {
            m_Text = input_field_detail::Empty();
            input_field_detail::KeptText kept;
            for (int32_t i = 0; i < val->get_Length(); ++i)
            {
                char16_t c = val->GetChars()[i];
                // Gives line breaks from the keyboard the same single form that KeyPressed gives
                // typed ones.
                if (c == u'\r' || c == 3)
                    c = u'\n';
                // The filter sees the text kept so far; only a custom one
                // needs it as a text.
                if (m_OnValidateInput != nullptr)
                {
                    m_Text = System::String::New(std::u16string_view(kept.units));
                    c = m_OnValidateInput->Invoke(m_Text, m_Text->get_Length(), c);
                }
                else if (m_CharacterValidation != CharacterValidation::None)
                    c = ValidateIn(kept, kept.length(), c);
                // In this line type a line break means submit: the text before it is kept, sent
                // back to the keyboard without the break, and the editing ends. The test comes
                // after the filter, so a filter that rejects the break also stops the submit.
                if (m_LineType == LineType::MultiLineSubmit && c == u'\n')
                {
                    m_Text = System::String::New(std::u16string_view(kept.units));
                    m_Keyboard->set_text(m_Text);
                    OnDeselect(nullptr);
                    return;
                }
                if (c != 0)
                    kept.Append(c);
            }
            m_Text = System::String::New(std::u16string_view(kept.units));
            // The limit is applied to the filtered text, so rejected characters do not use it up
            // here, while in set_text they do.
            if (m_CharacterLimit > 0 && m_Text->get_Length() > m_CharacterLimit)
                m_Text = m_Text->Substring(0, m_CharacterLimit);
            // The caret is placed only now, because its setters clamp to m_Text, which has just
            // reached its final length. A keyboard that cannot report a selection gets the caret
            // at the end.
            if (m_Keyboard->get_canGetSelection())
                UpdateCaretFromKeyboard();
            else
            {
                set_caretSelectPositionInternal(m_Text->get_Length());
                set_caretPositionInternal(m_Text->get_Length());
            }
            // Written back only if the filter or the limit changed something: when "12a" became
            // "12", the keyboard must lose the a too.
            if (!System::String::Equals(m_Text, val))
                m_Keyboard->set_text(m_Text);
            SendOnValueChanged();
            UpdateLabel();
        }
    }
    else if (m_Keyboard->get_canGetSelection())
        UpdateCaretFromKeyboard();

    // Asked again because the keyboard can finish while its text is being handled. The new text is
    // already stored by then, so the last characters are not lost.
    if (m_Keyboard->get_done())
    {
        if (m_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
    }
}

void InputField::UpdateCaretFromKeyboard()
{
    const IntRange selection = ro2ded::NullCheck(m_Keyboard)->TouchScreenKeyboardGetSelection();
    const int32_t start = selection.start;
    // The keyboard gives a start and a length, the field keeps two positions: start 2 with length
    // 3 becomes anchor 2 and focus 5.
    const int32_t end = selection.start + selection.length;
    bool changed = false;
    if (get_caretPositionInternal() != start)
    {
        changed = true;
        set_caretPositionInternal(start);
    }
    if (get_caretSelectPositionInternal() != end)
    {
        changed = true;
        set_caretSelectPositionInternal(end);
    }
    // This runs each frame while the keyboard is open, so the label is updated only on a real
    // change. Restarting the blink shows the caret at its new place at once.
    if (changed)
    {
        m_BlinkStartTime = Time::get_unscaledTime();
        UpdateLabel();
    }
}

void InputField::SetCaretVisible()
{
    if (!m_AllowInput)
        return;
    m_CaretVisible = true;
    // The blink shows the caret in the first half of each period, so starting the period now keeps
    // it visible right after an edit or a move.
    m_BlinkStartTime = Time::get_unscaledTime();
    SetCaretActive();
}

void InputField::SetCaretActive()
{
    if (!m_AllowInput)
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        // The handle shows that a blink is running, so a second one is never started beside it.
        // CaretBlink clears it when it ends.
        if (m_BlinkCoroutine == nullptr)
            m_BlinkCoroutine = MonoBehaviourStartCoroutine(CaretBlinkRoutine());
    }
    else if (!m_CaretVisible)
    {
        // A caret the blink had hidden is drawn again, or it would stay
        // hidden while it counts as shown.
        m_CaretVisible = true;
        MarkGeometryAsDirty();
    }
}

System::Collections::IEnumerator* InputField::CaretBlinkRoutine()
{
    auto* routine = ro2ded::New<CaretBlink>();
    // Only prepares the iterator; no step of the blink runs until the coroutine calls
    // MoveNextImpl.
    routine->m_Field = this;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

bool InputField::CaretBlink::MoveNextImpl()
{
    // State 0 means not started, 1 waiting for the next step and -1 finished. It is set to -1
    // first, so the iterator counts as finished unless a branch below asks for another step, even
    // if an error leaves the method early.
    const int32_t was = m_State;
    m_State = -1;
    if (was == 0)
    {
        m_Field->m_CaretVisible = true;
        m_Current = nullptr;
        m_State = 1;
        return true;
    }
    if (was != 1)
        return false;
    if (m_Field->get_isFocused() && m_Field->m_CaretBlinkRate > 0.0f)
    {
        // One period is one over the rate: 0.85 gives about 1.18 seconds, of which the caret is
        // shown for the first 0.59. The loop condition has already excluded a rate of zero, so the
        // division is defined.
        const float period = 1.0f / m_Field->m_CaretBlinkRate;
        const bool visible = std::fmod(Time::get_unscaledTime() - m_Field->m_BlinkStartTime, period) < period * 0.5f;
        if (m_Field->m_CaretVisible != visible)
        {
            m_Field->m_CaretVisible = visible;
            // With a selection the highlight is drawn in place of the caret, so the blink changes
            // nothing on screen and the redraw is spared.
            if (!m_Field->get_hasSelection())
                m_Field->MarkGeometryAsDirty();
        }
        m_Current = nullptr;
        m_State = 1;
        return true;
    }
    // Clearing the handle lets SetCaretActive start another blink when the field is focused again
    // or gets a rate above zero.
    m_Field->m_BlinkCoroutine = nullptr;
    return false;
}

void InputField::CaretBlink::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

// ---- Pointer --------------------------------------------------------------

bool InputField::MayDrag(EventSystems::PointerEventData* eventData)
{
    // Shared by the drag handlers and by the pointer press. While a device keyboard is open the
    // selection belongs to it, so the pointer must not change it.
    return IsActive() && IsInteractable() &&
           ro2ded::NullCheck(eventData)->button == EventSystems::PointerEventData::InputButton::Left &&
           input_field_detail::Alive(m_TextComponent) && m_Keyboard == nullptr;
}

void InputField::OnBeginDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = true;
}

void InputField::OnEndDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = false;
}

void InputField::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Vector2 local{0, 0};
    RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(
        m_TextComponent->get_rectTransform(), eventData->position, eventData->get_pressEventCamera(), local);
    // The index found counts from the start of the visible slice, and adding m_DrawStart turns it
    // into an index into the full text. Only the focus follows the pointer; the anchor stays where
    // the press put it.
    set_caretSelectPositionInternal(GetCharacterIndexFromPosition(local) + m_DrawStart);
    MarkGeometryAsDirty();
    m_DragPositionOutOfBounds = !RectTransformUtility::RectTransformUtilityRectangleContainsScreenPoint(
        m_TextComponent->get_rectTransform(), eventData->position, eventData->get_pressEventCamera());
    // Drag events may stop coming while the pointer rests outside the text, so a coroutine keeps
    // scrolling. One is enough, since it reads the pointer position again at each step.
    if (m_DragPositionOutOfBounds && m_DragCoroutine == nullptr)
        m_DragCoroutine = MonoBehaviourStartCoroutine(MouseDragOutsideRectRoutine(eventData));
    eventData->Use();
}

System::Collections::IEnumerator* InputField::MouseDragOutsideRectRoutine(EventSystems::PointerEventData* eventData)
{
    auto* routine = ro2ded::New<MouseDragOutsideRect>();
    routine->m_Field = this;
    routine->m_EventData = eventData;
    // Remembers the newest iterator, so an older one that is still being stepped can tell that it
    // has been replaced.
    m_DragRoutine = routine;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

bool InputField::MouseDragOutsideRect::MoveNextImpl()
{
    const int32_t was = m_State;
    m_State = -1;
    // The first and the later steps run the same body, so states 0 and 1 are treated alike.
    if (was != 0 && was != 1)
        return false;
    InputField* f = m_Field;
    // An iterator that has been replaced, or cut off by OnDisableImpl, stops here. It leaves
    // m_DragCoroutine alone, because that handle may by now belong to its successor.
    if (f->m_DragRoutine != this)
    {
        m_Current = nullptr;
        return false;
    }
    if (f->m_UpdateDrag && f->m_DragPositionOutOfBounds)
    {
        RectTransform* textRect = ro2ded::NullCheck(f->m_TextComponent)->get_rectTransform();
        Vector2 local{0, 0};
        // The pointer is converted again at each step, as it may have moved since the previous
        // one.
        RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(
            textRect, m_EventData->position, m_EventData->get_pressEventCamera(), local);
        const Rect rect = textRect->get_rect();
        // A multi-line field scrolls by lines when the pointer is above or below it, a single-line
        // one by characters when it is to the left or right. Shift is passed as true, so the moves
        // extend the selection.
        if (f->get_multiLine())
        {
            if (local.y > rect.RectGetYMax())
                f->MoveUp(true, true);
            else if (local.y < rect.RectGetYMin())
                f->MoveDown(true, true);
        }
        else if (local.x < rect.RectGetXMin())
            f->MoveLeft(true, false);
        else if (local.x > rect.RectGetXMax())
            f->MoveRight(true, false);
        f->UpdateLabel();
        // The pause sets the scrolling speed: at most about 10 lines or 20 characters a second.
        m_Current = ro2ded::New<WaitForRealtimeSeconds>(f->get_multiLine() ? 0.1f : 0.05f);
        m_State = 1;
        return true;
    }
    // The drag has ended or come back inside. Both references are cleared so that OnDrag can start
    // a new coroutine the next time.
    f->m_DragCoroutine = nullptr;
    f->m_DragRoutine = nullptr;
    m_Current = nullptr;
    return false;
}

void InputField::MouseDragOutsideRect::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void InputField::OnPointerDownImpl(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    // A press dispatched while no event system is current raises as managed
    // code does instead of reading through a null system.
    ro2ded::NullCheck(EventSystems::EventSystem::get_current())->SetSelectedGameObject(get_gameObject(), eventData);
    // A press on an inactive field only selects it, and the click that follows activates it. The
    // caret is placed by the press only if the field was already taking input.
    const bool hadFocus = m_AllowInput;
    Selectable::OnPointerDownImpl(eventData);
    // With a device keyboard that is not showing, the press goes to the select handler and the
    // caret is left for the keyboard to place.
    if (TouchScreenKeyboard::TouchScreenKeyboardIsSupported() && (m_Keyboard == nullptr || !m_Keyboard->get_active()))
    {
        OnSelect(eventData);
        return;
    }
    if (hadFocus)
    {
        Vector2 local{0, 0};
        RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(
            m_TextComponent->get_rectTransform(), eventData->position, eventData->get_pressEventCamera(), local);
        // As in OnDrag, the index within the visible slice is shifted by m_DrawStart. Both ends
        // are set, which drops the old selection and gives a drag its anchor.
        const int32_t p = GetCharacterIndexFromPosition(local) + m_DrawStart;
        set_caretPositionInternal(p);
        set_caretSelectPositionInternal(p);
    }
    UpdateLabel();
    eventData->Use();
}

int32_t InputField::GetCharacterIndexFromPosition(Vector2 pos)
{
    TextGenerator* gen = ro2ded::NullCheck(m_TextComponent)->get_cachedTextGenerator();
    // The component's generator describes the visible slice, so the results here count from the
    // slice's start. An empty layout gives 0.
    if (gen->get_lineCount() == 0)
        return 0;
    const int32_t line = GetUnclampedCharacterLineFromPosition(pos, gen);
    // Above the first line the answer is the start of the slice, and below the last one it is the
    // end.
    if (line < 0)
        return 0;
    if (line >= gen->get_lineCount())
        return gen->TextGeneratorVisibleCharacterCount();
    const int32_t start = LinesOf(gen)->get_Item(line).startCharIdx;
    const int32_t end = GetLineEndPosition(gen, line);
    auto* characters = CharactersOf(gen);
    // The generator measures in pixels while the pointer position is in local units, so its values
    // are divided by this factor.
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    for (int32_t i = start; i < end; ++i)
    {
        if (i >= gen->TextGeneratorVisibleCharacterCount())
            break;
        const UICharInfo c = characters->get_Item(i);
        const float x = c.cursorPos.x / ppu;
        const float w = c.charWidth / ppu;
        // The pointer belongs to a character while it is closer to its left edge than to its
        // right. For a character at 10 with width 8, a pointer at 13 gives this index, while one
        // at 15 goes on to the next, so the caret lands on the nearer side.
        if (pos.x - x < x + w - pos.x)
            return i;
    }
    return end;
}

int32_t InputField::GetUnclampedCharacterLineFromPosition(Vector2 pos, TextGenerator* generator)
{
    // Returns -1 above the first line and the line count below the last, which
    // GetCharacterIndexFromPosition turns into the two ends of the text. A single line ignores the
    // height.
    if (!get_multiLine())
        return 0;
    const float y = pos.y * ro2ded::NullCheck(m_TextComponent)->get_pixelsPerUnit();
    float lastBottom = 0.0f;
    auto* lines = LinesOf(generator);
    const int32_t count = generator->get_lineCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const UILineInfo line = lines->get_Item(i);
        const float top = line.topY;
        const float bottom = top - float(line.height);
        // The y axis points up, so lines come with falling tops, and a pointer above this line's
        // top but not caught by the previous line is in the gap between them.
        if (y > top)
        {
            // The gap is split at its middle. With the previous bottom at 80 and this top at 76,
            // leading is -4 and the border lies at 78: above it the earlier line is taken, below
            // it this one. For the first line, 0 stands in for the previous bottom.
            const float leading = top - lastBottom;
            return y > top - 0.5f * leading ? i - 1 : i;
        }
        if (y > bottom)
            return i;
        lastBottom = bottom;
    }
    return count;
}

Vector2 InputField::ScreenToLocal(Vector2 screen)
{
    Canvas* canvas = ro2ded::NullCheck(m_TextComponent)->get_canvas();
    // Without a canvas there is nothing to convert against, so the screen point is returned as it
    // came.
    if (!input_field_detail::Alive(canvas))
        return screen;
    Vector3 p{screen.x, screen.y, 0.0f};
    // In render mode 0 the screen point already serves as the world point. In the other modes it
    // is projected through the canvas camera onto the text's rectangle, and without a camera the
    // origin is returned.
    if (canvas->get_renderMode() != 0)
    {
        Camera* camera = canvas->get_worldCamera();
        if (!input_field_detail::Alive(camera))
            return Vector2{0, 0};
        RectTransformUtility::RectTransformUtilityScreenPointToWorldPointInRectangle(
            m_TextComponent->get_rectTransform(), screen, camera, p);
    }
    const Vector3 local = m_TextComponent->get_transform()->TransformInverseTransformPoint(p);
    return Vector2{local.x, local.y};
}

// ---- Label and drawing ------------------------------------------------------

void InputField::UpdateLabel()
{
    using namespace input_field_detail;
    // Changing the text component can mark its vertices as dirty, and that callback is this same
    // method. The flag makes the inner call return at once, which stops an endless loop.
    if (!input_field_detail::Alive(m_TextComponent) || !input_field_detail::Alive(m_TextComponent->get_font()) ||
        m_PreventFontCallback)
        return;
    m_PreventFontCallback = true;
    // Cleared however the update ends: left set after an error, the label
    // would never be updated again.
    struct FontCallbackHold
    {
        bool& flag;
        ~FontCallbackHold() { flag = false; }
    } hold{m_PreventFontCallback};
    System::String* composition = get_compositionString();
    // Composed units are shown at the caret but not stored: m_Text changes only when characters
    // are appended.
    System::String* fullText = composition->get_Length() > 0 ? m_Text->Insert(m_CaretPosition, composition) : m_Text;
    System::String* processed = fullText;
    if (m_InputType == InputType::Password)
    {
        // One mask character stands for each unit, so the caret and selection indices fit the
        // masked text as well.
        std::u16string masked(size_t(fullText->get_Length()), m_AsteriskChar);
        processed = System::String::New(std::u16string_view(masked));
    }
    const bool isEmpty = fullText->get_Length() == 0;
    if (input_field_detail::Alive(m_Placeholder))
        m_Placeholder->set_enabled(isEmpty);
    // A field that is not being edited has no caret to keep in view, so the range covers the text
    // from its start.
    if (!m_AllowInput)
    {
        m_DrawStart = 0;
        m_DrawEnd = m_Text->get_Length();
    }
    if (!isEmpty)
    {
        const Rect box = m_TextComponent->get_rectTransform()->get_rect();
        TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(Vector2{box.m_Width, box.m_Height});
        // The draw range is worked out from the positions and widths of characters that do not fit
        // in the box, so the generator must keep those as well.
        settings.keepOutOfBounds = true;
        // The whole text is laid out before the range is chosen, since
        // SetDrawRangeToContainCaretPosition reads the lines and widths from this generator.
        get_cachedInputTextGenerator()->TextGeneratorPopulateLogged(processed, settings, get_gameObject());
        SetDrawRangeToContainCaretPosition(get_caretSelectPositionInternal());
        // The range may still come from a longer text, so its end is cut to the current length. An
        // empty or crossed range shows nothing rather than asking for a negative length.
        const int32_t end = std::min(m_DrawEnd, processed->get_Length());
        processed = end > m_DrawStart ? processed->Substring(m_DrawStart, end - m_DrawStart) : Empty();
        SetCaretVisible();
    }
    m_TextComponent->set_text(processed);
    MarkGeometryAsDirty();
}

float InputField::LineBottom(TextGenerator* gen, int32_t line)
{
    auto* lines = LinesOf(gen);
    const UILineInfo info = lines->get_Item(line);
    float bottom = info.topY - float(info.height);
    // The spacing below the last line does not count against the box. With a top of 20, a height
    // of 14 and a leading of 2, the last line ends at 8 and not at 6.
    if (line == lines->get_Count() - 1)
        bottom += info.leading;
    return bottom;
}

void InputField::SetDrawRangeToContainCaretPosition(int32_t caretPos)
{
    TextGenerator* gen = get_cachedInputTextGenerator();
    // Without a layout there is nothing to measure, and the previous range stays.
    if (gen->get_lineCount() <= 0)
        return;
    const Rect extentsRect = gen->TextGeneratorGetRectExtents();
    const Vector2 extents{extentsRect.m_Width, extentsRect.m_Height};
    auto* lines = LinesOf(gen);

    if (get_multiLine())
    {
        const int32_t caretLine = DetermineCharacterLine(caretPos, gen);
        const int32_t lastLine = gen->get_lineCount() - 1;
        if (caretPos > m_DrawEnd)
        {
            m_DrawEnd = GetLineEndPosition(gen, caretLine);
            const float bottom = LineBottom(gen, caretLine);
            int32_t startLine = caretLine;
            while (startLine > 0 && lines->get_Item(startLine - 1).topY - bottom <= extents.y)
                --startLine;
            m_DrawStart = GetLineStartPosition(gen, startLine);
        }
        else
        {
            // A caret above the visible part makes its own line the first. If it is already
            // inside, the range keeps its first line and does not jump.
            if (caretPos < m_DrawStart)
                m_DrawStart = GetLineStartPosition(gen, caretLine);
            int32_t startLine = DetermineCharacterLine(m_DrawStart, gen);
            int32_t endLine = startLine;
            const float top = lines->get_Item(startLine).topY;
            float bottom = LineBottom(gen, endLine);
            // Adds lines below the first one until the next would no longer fit in the box.
            while (endLine < lastLine)
            {
                bottom = LineBottom(gen, endLine + 1);
                if (top - bottom > extents.y)
                    break;
                ++endLine;
            }
            m_DrawEnd = GetLineEndPosition(gen, endLine);
            // If the loop above reached the last line, spare room is filled with earlier lines, so
            // the box is not left half empty after text is deleted. If it broke off, bottom
            // belongs to a line that did not fit, and no earlier line can pass this test.
            while (startLine > 0 && lines->get_Item(startLine - 1).topY - bottom <= extents.y)
                --startLine;
            m_DrawStart = GetLineStartPosition(gen, startLine);
        }
        return;
    }

    auto* characters = CharactersOf(gen);
    const int32_t visible = gen->TextGeneratorVisibleCharacterCount();
    // After a deletion the old end may lie beyond the text that is left.
    if (m_DrawEnd > visible)
        m_DrawEnd = visible;
    float width = 0.0f;
    // The caret has passed the right edge, or stands on it in a scrolled text, so the range is
    // built backwards from it. With characters 10 wide, a box of 35 and the caret at 8, indices 7,
    // 6 and 5 fit, and the range becomes 5 to 8.
    if (caretPos > m_DrawEnd || (caretPos == m_DrawEnd && m_DrawStart > 0))
    {
        m_DrawEnd = caretPos;
        for (m_DrawStart = caretPos - 1; m_DrawStart >= 0; --m_DrawStart)
        {
            if (width + characters->get_Item(m_DrawStart).charWidth > extents.x)
                break;
            width += characters->get_Item(m_DrawStart).charWidth;
        }
        // The loop stops on the first character that did not fit, or at -1, so the start is one
        // further on in both cases.
        ++m_DrawStart;
    }
    else
    {
        if (caretPos < m_DrawStart)
            m_DrawStart = caretPos;
        // Empties the range so that the loop below refills it from its start with a width counted
        // from zero.
        m_DrawEnd = m_DrawStart;
    }
    // After a backward build, width already holds the characters taken, so only the room left over
    // is filled here.
    while (m_DrawEnd < visible)
    {
        width += characters->get_Item(m_DrawEnd).charWidth;
        if (width > extents.x)
            break;
        ++m_DrawEnd;
    }
}

bool InputField::IsSelectionVisible()
{
    const int32_t a = get_caretPositionInternal();
    const int32_t b = get_caretSelectPositionInternal();
    // Both ends must lie within the drawn range; a selection that merely overlaps it does not
    // count.
    return m_DrawStart <= a && m_DrawStart <= b && m_DrawEnd >= a && m_DrawEnd >= b;
}

void InputField::Rebuild(CanvasUpdate update)
{
    // The earlier stages of a canvas update are ignored. The caret depends on the text's final
    // layout, so its mesh is built in the last one.
    if (update == CanvasUpdate::LatePreRender)
        UpdateGeometry();
}

void InputField::UpdateGeometry()
{
    // When the device shows its own text box, the caret appears there and none is drawn here.
    if (!get_shouldHideMobileInput())
        return;
    // The caret object is made the first time it is needed, and again if it has been destroyed.
    if (!input_field_detail::Alive(m_CachedInputRenderer) && input_field_detail::Alive(m_TextComponent))
    {
        const std::string name = get_gameObject()->get_name()->ToUtf8() + kCaretSuffix;
        auto* types = System::ArrayOf<System::Type*>::New(2);
        (*types)[0] = System::Type::Of<RectTransform>();
        (*types)[1] = System::Type::Of<CanvasRenderer>();
        auto* go = ro2ded::New<GameObject>(System::String::New(name.c_str()), types);
        go->set_hideFlags(input_field_detail::kHiddenDontSave);
        // It shares the text's parent, which lets AssignPositioningIfNeeded copy local values
        // unchanged. As the first sibling it is drawn before the text, so the highlight lies
        // behind the letters.
        go->get_transform()->SetParent(m_TextComponent->get_transform()->get_parentInternal(), true);
        go->get_transform()->SetAsFirstSibling();
        go->set_layer(get_gameObject()->get_layer());
        caretRectTrans = ro2ded::Cast<RectTransform>(go->get_transform());
        m_CachedInputRenderer = go->GetComponent<CanvasRenderer>();
        m_CachedInputRenderer->CanvasRendererSetMaterialAndTexture(
            ro2ded::Cast<IMaterialModifier>(m_TextComponent)
                ->GetModifiedMaterial(Graphic::get_defaultGraphicMaterial()),
            Texture2D::get_whiteTexture());
        // A layout group on the parent must not give this helper object a place of its own.
        go->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        AssignPositioningIfNeeded();
    }
    if (!input_field_detail::Alive(m_CachedInputRenderer))
        return;
    OnFillVBO(get_mesh());
    m_CachedInputRenderer->SetMesh(get_mesh());
}

void InputField::AssignPositioningIfNeeded()
{
    if (!input_field_detail::Alive(m_TextComponent) || !input_field_detail::Alive(caretRectTrans))
        return;
    RectTransform* text = m_TextComponent->get_rectTransform();
    RectTransform* caret = caretRectTrans;
    // This can run each frame, so the values are compared first and the transform is written only
    // when something differs. An unneeded write could set off further layout work.
    if (caret->TransformGetLocalPosition() != text->TransformGetLocalPosition() ||
        caret->TransformGetLocalRotation() != text->TransformGetLocalRotation() ||
        caret->TransformGetLocalScale() != text->TransformGetLocalScale() ||
        caret->get_anchorMin() != text->get_anchorMin() || caret->get_anchorMax() != text->get_anchorMax() ||
        caret->get_anchoredPosition() != text->get_anchoredPosition() ||
        caret->get_sizeDelta() != text->get_sizeDelta() || caret->get_pivot() != text->get_pivot())
    {
        caret->TransformSetLocalPosition(text->TransformGetLocalPosition());
        caret->TransformSetLocalRotation(text->TransformGetLocalRotation());
        caret->TransformSetLocalScale(text->TransformGetLocalScale());
        // The anchors are copied before the anchored position and the size delta, because those
        // two are measured from them.
        caret->set_anchorMin(text->get_anchorMin());
        caret->set_anchorMax(text->get_anchorMax());
        caret->set_anchoredPosition(text->get_anchoredPosition());
        caret->set_sizeDelta(text->get_sizeDelta());
        caret->set_pivot(text->get_pivot());
    }
}

void InputField::OnFillVBO(Mesh* vbo)
{
    auto* vh = ro2ded::New<VertexHelper>();
    try
    {
        // Without focus nothing is added, and the mesh is filled from an empty helper, which
        // clears an earlier caret or highlight.
        if (get_isFocused())
        {
            // The text component can be taken away after the caret object
            // was made; that raises rather than reading through null.
            const Vector2 snapOffset = ro2ded::NullCheck(m_TextComponent)->PixelAdjustPoint(Vector2{0, 0});
            if (!get_hasSelection())
                GenerateCaret(vh, snapOffset);
            else
                GenerateHighlight(vh, snapOffset);
        }
        vh->FillMesh(vbo);
    }
    catch (...)
    {
        // The helper is released on the error path too, before the error is passed on.
        vh->Dispose();
        throw;
    }
    vh->Dispose();
}

void InputField::CreateCursorVerts()
{
    // The four vertices are made once and used for each caret; GenerateCaret writes only their
    // colour and position. The texture is plain white, so one coordinate serves all corners.
    m_CursorVerts = System::ArrayOf<UIVertex>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        (*m_CursorVerts)[i] = UIVertex::UIVertexGetSimpleVert();
        (*m_CursorVerts)[i].uv0 = Vector2{0, 0};
    }
}

void InputField::GenerateCaret(VertexHelper* vbo, Vector2 roundingOffset)
{
    if (!m_CaretVisible)
        return;
    if (m_CursorVerts == nullptr)
        CreateCursorVerts();
    const float width = float(m_CaretWidth);
    // The caret is an index into the full text, while the component's generator knows only the
    // slice, so the start of the slice is taken off. A caret before the slice is drawn at its
    // beginning.
    const int32_t index = std::max(0, get_caretPositionInternal() - m_DrawStart);
    TextGenerator* gen = ro2ded::NullCheck(m_TextComponent)->get_cachedTextGenerator();
    if (gen == nullptr || gen->get_lineCount() == 0)
        return;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    auto* characters = CharactersOf(gen);
    float x = index < characters->get_Count() ? characters->get_Item(index).cursorPos.x / ppu : 0.0f;
    // Holds the caret at the right edge of the box when the text is wider than it.
    x = std::min(x, m_TextComponent->get_rectTransform()->get_rect().RectGetXMax());
    const UILineInfo line = LinesOf(gen)->get_Item(DetermineCharacterLine(index, gen));
    const float top = line.topY / ppu;
    const float height = float(line.height) / ppu;

    const Color32 color = Color32::FromColor(get_caretColor());
    // The corners run from bottom left to bottom right, top right and top left, the order that
    // GenerateHighlight also uses for its quads.
    const Vector3 positions[4] = {{x, top - height, 0}, {x + width, top - height, 0}, {x + width, top, 0}, {x, top, 0}};
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex& v = (*m_CursorVerts)[i];
        v.color = color;
        v.position = positions[i];
        // Moves the caret by the same pixel rounding that the text component uses, so that it does
        // not sit between pixels beside the letters.
        if (roundingOffset != Vector2{0, 0})
        {
            v.position.x += roundingOffset.x;
            v.position.y += roundingOffset.y;
        }
    }
    ro2ded::NullCheck(vbo)->AddUIVertexQuad(m_CursorVerts);

    // Tells the input method where the caret is, so its composition window can open beside it.
    EventSystems::BaseInput* in = get_input();
    Canvas* canvas = m_TextComponent->get_canvas();
    if (input_field_detail::Alive(in) && input_field_detail::Alive(canvas))
    {
        int32_t screenHeight = Screen::get_height();
        const int32_t display = canvas->get_targetDisplay();
        Display::EnsureStatics();
        // Display 0 uses the screen's own height. A canvas on another display takes that display's
        // height, provided the index is in the list.
        if (display > 0 && Display::displays != nullptr && display < Display::displays->get_Length())
            screenHeight = (*Display::displays)[display]->DisplayGetRenderingHeight();
        // The composition position is counted from the top of the screen, so the height is
        // flipped.
        in->set_compositionCursorPos(Vector2{x, float(screenHeight) - top});
    }
}

void InputField::GenerateHighlight(VertexHelper* vbo, Vector2 roundingOffset)
{
    const int32_t a = std::max(0, get_caretPositionInternal() - m_DrawStart);
    const int32_t b = std::max(0, get_caretSelectPositionInternal() - m_DrawStart);
    int32_t start = std::min(a, b);
    // The last selected character, counted inclusively: a selection from 2 to 5 covers the indices
    // 2 to 4.
    const int32_t last = std::max(a, b) - 1;
    TextGenerator* gen = ro2ded::NullCheck(m_TextComponent)->get_cachedTextGenerator();
    if (gen->get_lineCount() <= 0)
        return;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    int32_t line = DetermineCharacterLine(start, gen);
    int32_t lineEnd = GetLineEndPosition(gen, line);

    UIVertex vert = UIVertex::UIVertexGetSimpleVert();
    vert.uv0 = Vector2{0, 0};
    vert.color = Color32::FromColor(m_SelectionColor);
    auto* characters = CharactersOf(gen);
    auto* lines = LinesOf(gen);
    const Rect box = m_TextComponent->get_rectTransform()->get_rect();
    for (int32_t cur = start; cur <= last && cur < gen->get_characterCount(); ++cur)
    {
        // One quad is made for each line, and only at its last character or at the end of the
        // selection. With a line ending at 5 and indices 3 to 8 selected, the quads cover 3 to 5
        // and 6 to 8.
        if (cur != lineEnd && cur != last)
            continue;
        const UICharInfo startChar = characters->get_Item(start);
        const UICharInfo endChar = characters->get_Item(cur);
        const UILineInfo info = lines->get_Item(std::min(line, lines->get_Count() - 1));
        const float left = startChar.cursorPos.x / ppu;
        const float top = info.topY / ppu;
        float right = (endChar.cursorPos.x + endChar.charWidth) / ppu;
        const float bottom = top - float(info.height) / ppu;
        // A character at a line's end can report an edge outside the box. The quad then runs to
        // the right side of the box.
        if (right > box.RectGetXMax() || right < box.RectGetXMin())
            right = box.RectGetXMax();
        // Triangle indices count from the start of the whole mesh, so the quads already added have
        // to be included.
        const int32_t base = ro2ded::NullCheck(vbo)->get_currentVertCount();
        const Vector2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        for (const Vector2& corner : corners)
        {
            vert.position = Vector3{corner.x + roundingOffset.x, corner.y + roundingOffset.y, 0};
            vbo->AddVert(vert);
        }
        vbo->AddTriangle(base, base + 1, base + 2);
        vbo->AddTriangle(base + 2, base + 3, base);
        // The next quad starts at the first character of the next line, and lineEnd must move
        // along with it, or the loop would not stop at that line's end.
        start = cur + 1;
        ++line;
        lineEnd = GetLineEndPosition(gen, line);
    }
}

void InputField::UpdateCaretMaterial()
{
    // Registered as the text's material callback. The default material goes through the text
    // component's modifier again, so that masking on the text also applies to the caret.
    if (!input_field_detail::Alive(m_TextComponent) || !input_field_detail::Alive(m_CachedInputRenderer))
        return;
    m_CachedInputRenderer->CanvasRendererSetMaterialAndTexture(
        ro2ded::Cast<IMaterialModifier>(m_TextComponent)->GetModifiedMaterial(Graphic::get_defaultGraphicMaterial()),
        Texture2D::get_whiteTexture());
}

// ---- Layout -----------------------------------------------------------------

float InputField::get_preferredWidth()
{
    if (!input_field_detail::Alive(m_TextComponent))
        return 0.0f;
    // Measures the whole m_Text and not the visible slice, or the field would ask for less width
    // as the text scrolls. The generator kept for layout is used, which leaves the one behind the
    // drawn text untouched.
    TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(Vector2{0, 0});
    return m_TextComponent->get_cachedTextGeneratorForLayout()->TextGeneratorGetPreferredWidth(m_Text, settings) /
           m_TextComponent->get_pixelsPerUnit();
}

float InputField::get_preferredHeight()
{
    if (!input_field_detail::Alive(m_TextComponent))
        return 0.0f;
    const Rect box = m_TextComponent->get_rectTransform()->get_rect();
    // The height depends on where lines break, so the current width is passed in and the height is
    // left at 0.
    TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(Vector2{box.m_Width, 0});
    return m_TextComponent->get_cachedTextGeneratorForLayout()->TextGeneratorGetPreferredHeight(m_Text, settings) /
           m_TextComponent->get_pixelsPerUnit();
}

// ---- Life -------------------------------------------------------------------

void InputField::OnEnableImpl()
{
    Selectable::OnEnableImpl();
    // A field that has never been given a text may hold null, and the methods here read m_Text
    // without a check.
    if (m_Text == nullptr)
        m_Text = input_field_detail::Empty();
    m_DrawStart = 0;
    m_DrawEnd = m_Text->get_Length();
    if (input_field_detail::Alive(m_CachedInputRenderer) && input_field_detail::Alive(m_TextComponent))
        UpdateCaretMaterial();
    if (input_field_detail::Alive(m_TextComponent))
    {
        // Changes in the text component redraw the caret and refresh the label. Each callback
        // added here must be removed again in OnDisableImpl.
        m_TextComponent->RegisterDirtyVerticesCallback(
            Events::EventAction::Create(this, &InputField::MarkGeometryAsDirty));
        m_TextComponent->RegisterDirtyVerticesCallback(Events::EventAction::Create(this, &InputField::UpdateLabel));
        m_TextComponent->RegisterDirtyMaterialCallback(
            Events::EventAction::Create(this, &InputField::UpdateCaretMaterial));
        // Shows the current text at once, since it may have changed while nothing was listening.
        UpdateLabel();
    }
}

void InputField::OnDisableImpl()
{
    // A coroutine stopped with the object cannot clear its own handle. Left set, it would keep
    // SetCaretActive from starting a blink after the field is enabled again.
    m_BlinkCoroutine = nullptr;
    // A drag ends with the disable: a drag coroutine stopped with the object
    // would otherwise keep its handle and no later drag outside the text
    // would scroll, and one still running would go on moving the selection
    // of a field that refuses the end of the drag.
    m_UpdateDrag = false;
    m_DragCoroutine = nullptr;
    m_DragRoutine = nullptr;
    DeactivateInputField();
    if (input_field_detail::Alive(m_TextComponent))
    {
        // These are new delegate objects, but managed delegates compare by target and method, so
        // they match the ones registered in OnEnableImpl.
        m_TextComponent->UnregisterDirtyVerticesCallback(
            Events::EventAction::Create(this, &InputField::MarkGeometryAsDirty));
        m_TextComponent->UnregisterDirtyVerticesCallback(Events::EventAction::Create(this, &InputField::UpdateLabel));
        m_TextComponent->UnregisterDirtyMaterialCallback(
            Events::EventAction::Create(this, &InputField::UpdateCaretMaterial));
    }
    // Must come after DeactivateInputField, which queues a redraw on its way out. In the other
    // order the disabled field would stay in the queue.
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ro2ded::Cast<ICanvasElement>(this));
    if (input_field_detail::Alive(m_CachedInputRenderer))
        m_CachedInputRenderer->Clear();
    if (input_field_detail::Alive(m_Mesh))
        DazazEngine::Object::ObjectDestroyImmediate(m_Mesh);
    // With the pointer cleared, get_mesh builds a new mesh when the field is next drawn.
    m_Mesh = nullptr;
    Selectable::OnDisableImpl();
}

// An infinite stored blink rate makes the blink period 0, whose phase is
// never a number: the caret would stay hidden while the field is focused.
void InputField::OnAfterDeserializeImpl()
{
    Selectable::OnAfterDeserializeImpl();
    RepairStoredLayoutValue(this, "m_CaretBlinkRate", m_CaretBlinkRate, 0.85f);
}

// ---- Class records -------------------------------------------------------------

void DefineClass(ro2ded::ClassBuilder<InputField::ContentType>& c)
{
    typedef InputField::ContentType T;
    // Names and values are listed by hand in these enum records, so an enumerator added to the
    // type must be added here as well.
    c.NestedIn<InputField>("ContentType")
        .Value("Standard", T::Standard)
        .Value("Autocorrected", T::Autocorrected)
        .Value("IntegerNumber", T::IntegerNumber)
        .Value("DecimalNumber", T::DecimalNumber)
        .Value("Alphanumeric", T::Alphanumeric)
        .Value("Name", T::Name)
        .Value("EmailAddress", T::EmailAddress)
        .Value("Password", T::Password)
        .Value("Pin", T::Pin)
        .Value("Custom", T::Custom);
}

void DefineClass(ro2ded::ClassBuilder<InputField::InputType>& c)
{
    typedef InputField::InputType T;
    c.NestedIn<InputField>("InputType")
        .Value("Standard", T::Standard)
        .Value("AutoCorrect", T::AutoCorrect)
        .Value("Password", T::Password);
}

void DefineClass(ro2ded::ClassBuilder<InputField::CharacterValidation>& c)
{
    typedef InputField::CharacterValidation T;
    c.NestedIn<InputField>("CharacterValidation")
        .Value("None", T::None)
        .Value("Integer", T::Integer)
        .Value("Decimal", T::Decimal)
        .Value("Alphanumeric", T::Alphanumeric)
        .Value("Name", T::Name)
        .Value("EmailAddress", T::EmailAddress);
}

void DefineClass(ro2ded::ClassBuilder<InputField::LineType>& c)
{
    typedef InputField::LineType T;
    c.NestedIn<InputField>("LineType")
        .Value("SingleLine", T::SingleLine)
        .Value("MultiLineSubmit", T::MultiLineSubmit)
        .Value("MultiLineNewline", T::MultiLineNewline);
}

void DefineClass(ro2ded::ClassBuilder<InputField::EditState>& c)
{
    typedef InputField::EditState T;
    c.NestedIn<InputField>("EditState").Value("Continue", T::Continue).Value("Finish", T::Finish);
}

void InputField::SubmitEvent::DefineClass(ro2ded::ClassBuilder<SubmitEvent>& c)
{
    c.NestedIn<InputField>("SubmitEvent").Parent<Events::DazazEvent1<System::String*>>().Serializable().Constructor<>();
}

void InputField::OnChangeEvent::DefineClass(ro2ded::ClassBuilder<OnChangeEvent>& c)
{
    c.NestedIn<InputField>("OnChangeEvent")
        .Parent<Events::DazazEvent1<System::String*>>()
        .Serializable()
        .Constructor<>();
}

void InputField::OnValidateInput::DefineClass(ro2ded::ClassBuilder<OnValidateInput>& c)
{
    DefineDelegate(c, "DazazEngine.UI.dll", "DazazEngine.UI", "OnValidateInput");
    // The delegate helper has just given the type a name of its own; this places it inside
    // InputField, like the two event types.
    c.NestedIn<InputField>("OnValidateInput");
}

void InputField::CaretBlink::DefineClass(ro2ded::ClassBuilder<CaretBlink>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    // The record names differ from the C++ ones: m_State is entered as $PC and m_Field as the
    // captured this. Renaming a member here does not change the recorded name.
    c.NestedIn<InputField>("<CaretBlink>c__Iterator0")
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("<>f__this", &CaretBlink::m_Field, ro2ded::kFieldPrivate)
        .Field("$PC", &CaretBlink::m_State, ro2ded::kFieldPrivate)
        .Field("$current", &CaretBlink::m_Current, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &CaretBlink::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &CaretBlink::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &CaretBlink::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &CaretBlink::DisposeImpl);
}

void InputField::MouseDragOutsideRect::DefineClass(ro2ded::ClassBuilder<MouseDragOutsideRect>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    // Has the same shape as the CaretBlink record, with the pointer event as one more field, since
    // the iterator keeps it between steps.
    c.NestedIn<InputField>("<MouseDragOutsideRect>c__Iterator1")
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("<>f__this", &MouseDragOutsideRect::m_Field, ro2ded::kFieldPrivate)
        .Field("eventData", &MouseDragOutsideRect::m_EventData, ro2ded::kFieldPrivate)
        .Field("$PC", &MouseDragOutsideRect::m_State, ro2ded::kFieldPrivate)
        .Field("$current", &MouseDragOutsideRect::m_Current, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &MouseDragOutsideRect::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &MouseDragOutsideRect::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &MouseDragOutsideRect::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &MouseDragOutsideRect::DisposeImpl);
}

namespace input_field_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Input Field"));
}
} // namespace input_field_detail

// The record below takes the address of the onValueChange accessors, which are marked as renamed.
// This macro and its partner at the end enclose that use and must stay a pair.
RO2DED_DEPRECATED_USE_BEGIN
void InputField::DefineClass(ro2ded::ClassBuilder<InputField>& c)
{
    using namespace EventSystems;
    using Serialization::FormerlySerializedAsAttribute;
    using Serialization::FormerName;
    typedef UIBehaviour Base;
    typedef InputField F;
    // A MemberAttribute belongs to the Field or Method entry right before it, so entries must be
    // moved together with their attributes. A FormerName keeps values readable that were saved
    // under an older field name, so removing one would lose them on load. Where a name has two
    // overloads, as MoveUp does, a static_cast picks the one that is meant.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "InputField")
        .Parent<Selectable>()
        .Implements<IUpdateSelectedHandler>()
        .Implements<IBeginDragHandler>()
        .Implements<IDragHandler>()
        .Implements<IEndDragHandler>()
        .Implements<IPointerClickHandler>()
        .Implements<ISubmitHandler>()
        .Implements<ICanvasElement>()
        .Implements<ILayoutElement>()
        .Implements<ISerializationCallbackReceiver>()
        .Attribute<ComponentMenuAttribute>(&input_field_detail::NewMenu)
        .Field("m_Keyboard", &F::m_Keyboard, ro2ded::kFieldFamily)
        .Field("m_TextComponent", &F::m_TextComponent, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"text">)
        .Field("m_Placeholder", &F::m_Placeholder, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Field("m_ContentType", &F::m_ContentType, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_InputType", &F::m_InputType, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"inputType">)
        .Field("m_AsteriskChar", &F::m_AsteriskChar, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"asteriskChar">)
        .Field("m_KeyboardType", &F::m_KeyboardType, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"keyboardType">)
        .Field("m_LineType", &F::m_LineType, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_HideMobileInput", &F::m_HideMobileInput, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"hideMobileInput">)
        .Field("m_CharacterValidation", &F::m_CharacterValidation, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"validation">)
        .Field("m_CharacterLimit", &F::m_CharacterLimit, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"characterLimit">)
        .Field("m_OnEndEdit", &F::m_OnEndEdit, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"onSubmit">)
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"m_OnSubmit">)
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"m_EndEdit">)
        .Field("m_OnValueChanged", &F::m_OnValueChanged, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"onValueChange">)
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"m_OnValueChange">)
        .Field("m_OnValidateInput", &F::m_OnValidateInput, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"onValidateInput">)
        .Field("m_CaretColor", &F::m_CaretColor, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_CustomCaretColor", &F::m_CustomCaretColor, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_SelectionColor", &F::m_SelectionColor, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"selectionColor">)
        .Field("m_Text", &F::m_Text, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"mValue">)
        .Field("m_CaretBlinkRate", &F::m_CaretBlinkRate, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_CaretWidth", &F::m_CaretWidth, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_ReadOnly", &F::m_ReadOnly, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_CaretPosition", &F::m_CaretPosition, ro2ded::kFieldFamily)
        .Field("m_CaretSelectPosition", &F::m_CaretSelectPosition, ro2ded::kFieldFamily)
        .Field("caretRectTrans", &F::caretRectTrans, ro2ded::kFieldPrivate)
        .Field("m_CursorVerts", &F::m_CursorVerts, ro2ded::kFieldFamily)
        .Field("m_InputTextCache", &F::m_InputTextCache, ro2ded::kFieldPrivate)
        .Field("m_CachedInputRenderer", &F::m_CachedInputRenderer, ro2ded::kFieldFamily)
        .Field("m_PreventFontCallback", &F::m_PreventFontCallback, ro2ded::kFieldPrivate)
        .Field("m_Mesh", &F::m_Mesh, ro2ded::kFieldFamily)
        .Field("m_AllowInput", &F::m_AllowInput, ro2ded::kFieldPrivate)
        .Field("m_ShouldActivateNextUpdate", &F::m_ShouldActivateNextUpdate, ro2ded::kFieldPrivate)
        .Field("m_UpdateDrag", &F::m_UpdateDrag, ro2ded::kFieldPrivate)
        .Field("m_DragPositionOutOfBounds", &F::m_DragPositionOutOfBounds, ro2ded::kFieldPrivate)
        .Field("m_CaretVisible", &F::m_CaretVisible, ro2ded::kFieldFamily)
        .Field("m_BlinkCoroutine", &F::m_BlinkCoroutine, ro2ded::kFieldPrivate)
        .Field("m_BlinkStartTime", &F::m_BlinkStartTime, ro2ded::kFieldPrivate)
        .Field("m_DrawStart", &F::m_DrawStart, ro2ded::kFieldFamily)
        .Field("m_DrawEnd", &F::m_DrawEnd, ro2ded::kFieldFamily)
        .Field("m_DragCoroutine", &F::m_DragCoroutine, ro2ded::kFieldPrivate)
        .Field("m_TextAtActivation", &F::m_TextAtActivation, ro2ded::kFieldPrivate)
        .Field("m_WasCanceled", &F::m_WasCanceled, ro2ded::kFieldPrivate)
        .Field("m_HasDoneFocusTransition", &F::m_HasDoneFocusTransition, ro2ded::kFieldPrivate)
        .Field("m_ProcessingEvent", &F::m_ProcessingEvent, ro2ded::kFieldPrivate)
        .Method("get_text", &F::get_text)
        .Method("set_text", &F::set_text)
        .Method("get_contentType", &F::get_contentType)
        .Method("set_contentType", &F::set_contentType)
        .Method("get_lineType", &F::get_lineType)
        .Method("set_lineType", &F::set_lineType)
        .Method("get_inputType", &F::get_inputType)
        .Method("set_inputType", &F::set_inputType)
        .Method("get_keyboardType", &F::get_keyboardType)
        .Method("set_keyboardType", &F::set_keyboardType)
        .Method("get_characterValidation", &F::get_characterValidation)
        .Method("set_characterValidation", &F::set_characterValidation)
        .Method("get_characterLimit", &F::get_characterLimit)
        .Method("set_characterLimit", &F::set_characterLimit)
        .Method("get_asteriskChar", &F::get_asteriskChar)
        .Method("set_asteriskChar", &F::set_asteriskChar)
        .Method("get_readOnly", &F::get_readOnly)
        .Method("set_readOnly", &F::set_readOnly)
        .Method("get_caretBlinkRate", &F::get_caretBlinkRate)
        .Method("set_caretBlinkRate", &F::set_caretBlinkRate)
        .Method("get_caretWidth", &F::get_caretWidth)
        .Method("set_caretWidth", &F::set_caretWidth)
        .Method("get_textComponent", &F::get_textComponent)
        .Method("set_textComponent", &F::set_textComponent)
        .Method("get_placeholder", &F::get_placeholder)
        .Method("set_placeholder", &F::set_placeholder)
        .Method("get_caretColor", &F::get_caretColor)
        .Method("set_caretColor", &F::set_caretColor)
        .Method("get_customCaretColor", &F::get_customCaretColor)
        .Method("set_customCaretColor", &F::set_customCaretColor)
        .Method("get_selectionColor", &F::get_selectionColor)
        .Method("set_selectionColor", &F::set_selectionColor)
        .Method("get_onEndEdit", &F::get_onEndEdit)
        .Method("set_onEndEdit", &F::set_onEndEdit)
        .Method("get_onValueChanged", &F::get_onValueChanged)
        .Method("set_onValueChanged", &F::set_onValueChanged)
        .Method("get_onValueChange", &F::get_onValueChange)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"onValueChange has been renamed to onValueChanged">)
        .Method("set_onValueChange", &F::set_onValueChange)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"onValueChange has been renamed to onValueChanged">)
        .Method("get_onValidateInput", &F::get_onValidateInput)
        .Method("set_onValidateInput", &F::set_onValidateInput)
        .Method("get_shouldHideMobileInput", &F::get_shouldHideMobileInput)
        .Method("set_shouldHideMobileInput", &F::set_shouldHideMobileInput)
        .Method("get_isFocused", &F::get_isFocused)
        .Method("get_wasCanceled", &F::get_wasCanceled)
        .Method("get_multiLine", &F::get_multiLine)
        .Method("get_shouldActivateOnSelect", &F::get_shouldActivateOnSelect)
        .Method("get_input", &F::get_input)
        .Method("get_compositionString", &F::get_compositionString)
        .Method("get_cachedInputTextGenerator", &F::get_cachedInputTextGenerator)
        .Method("get_mesh", &F::get_mesh)
        .Method("get_clipboard", &F::get_clipboard)
        .Method("set_clipboard", &F::set_clipboard)
        .Method("ClampPos", &F::ClampPos)
        .Method("get_caretPositionInternal", &F::get_caretPositionInternal)
        .Method("set_caretPositionInternal", &F::set_caretPositionInternal)
        .Method("get_caretSelectPositionInternal", &F::get_caretSelectPositionInternal)
        .Method("set_caretSelectPositionInternal", &F::set_caretSelectPositionInternal)
        .Method("get_hasSelection", &F::get_hasSelection)
        .Method("get_caretPosition", &F::get_caretPosition)
        .Method("set_caretPosition", &F::set_caretPosition)
        .Method("get_selectionAnchorPosition", &F::get_selectionAnchorPosition)
        .Method("set_selectionAnchorPosition", &F::set_selectionAnchorPosition)
        .Method("get_selectionFocusPosition", &F::get_selectionFocusPosition)
        .Method("set_selectionFocusPosition", &F::set_selectionFocusPosition)
        .Method("EnforceContentType", &F::EnforceContentType)
        .Method("EnforceTextHOverflow", &F::EnforceTextHOverflow)
        .Method("SetToCustom", &F::SetToCustom)
        .Method("MarkGeometryAsDirty", &F::MarkGeometryAsDirty)
        .Method("ForceLabelUpdate", &F::ForceLabelUpdate)
        .Method("Validate", &F::Validate)
        .Method("Insert", &F::Insert)
        .Method("SendOnValueChanged", &F::SendOnValueChanged)
        .Method("SendOnSubmit", &F::SendOnSubmit)
        .Method("SendOnValueChangedAndUpdateLabel", &F::SendOnValueChangedAndUpdateLabel)
        .Method("InPlaceEditing", &F::InPlaceEditing)
        .Method("OnUpdateSelected", &F::OnUpdateSelected)
        .Method("ProcessEvent", &F::ProcessEvent)
        .Method("KeyPressed", &F::KeyPressed)
        .Method("Backspace", &F::Backspace)
        .Method("ForwardSpace", &F::ForwardSpace)
        .Method("Delete", &F::Delete)
        .Method("GetSelectedString", &F::GetSelectedString)
        .Method("SelectAll", &F::SelectAll)
        .Method("OnFocus", &F::OnFocus)
        .Method("MoveTextStart", &F::MoveTextStart)
        .Method("MoveTextEnd", &F::MoveTextEnd)
        .Method("MoveLeft", &F::MoveLeft)
        .Method("MoveRight", &F::MoveRight)
        .Method("MoveUp", static_cast<void (F::*)(bool)>(&F::MoveUp))
        .Method("MoveUp", static_cast<void (F::*)(bool, bool)>(&F::MoveUp))
        .Method("MoveDown", static_cast<void (F::*)(bool)>(&F::MoveDown))
        .Method("MoveDown", static_cast<void (F::*)(bool, bool)>(&F::MoveDown))
        .Method("FindNextWordBegin", &F::FindNextWordBegin)
        .Method("FindPrevWordBegin", &F::FindPrevWordBegin)
        .Method("DetermineCharacterLine", &F::DetermineCharacterLine)
        .Method("GetLineStartPosition", &F::GetLineStartPosition)
        .Method("GetLineEndPosition", &F::GetLineEndPosition)
        .Method("LineUpCharacterPosition", &F::LineUpCharacterPosition)
        .Method("LineDownCharacterPosition", &F::LineDownCharacterPosition)
        .Method("ActivateInputField", &F::ActivateInputField)
        .Method("ActivateInputFieldInternal", &F::ActivateInputFieldInternal)
        .Method("DeactivateInputField", &F::DeactivateInputField)
        .Method("OnPointerClick", &F::OnPointerClick)
        .Method("OnSubmit", &F::OnSubmit)
        .Method("LateUpdate", &F::LateUpdate)
        .Method("UpdateCaretFromKeyboard", &F::UpdateCaretFromKeyboard)
        .Method("SetCaretVisible", &F::SetCaretVisible)
        .Method("SetCaretActive", &F::SetCaretActive)
        .Method("CaretBlink", &F::CaretBlinkRoutine)
        .Method("MayDrag", &F::MayDrag)
        .Method("OnBeginDrag", &F::OnBeginDrag)
        .Method("OnDrag", &F::OnDrag)
        .Method("OnEndDrag", &F::OnEndDrag)
        .Method("MouseDragOutsideRect", &F::MouseDragOutsideRectRoutine)
        .Method("GetCharacterIndexFromPosition", &F::GetCharacterIndexFromPosition)
        .Method("GetUnclampedCharacterLineFromPosition", &F::GetUnclampedCharacterLineFromPosition)
        .Method("ScreenToLocal", &F::ScreenToLocal)
        .Method("UpdateLabel", &F::UpdateLabel)
        .Method("SetDrawRangeToContainCaretPosition", &F::SetDrawRangeToContainCaretPosition)
        .Method("IsSelectionVisible", &F::IsSelectionVisible)
        .Method("Rebuild", &F::Rebuild)
        .Method("LayoutComplete", &F::LayoutComplete)
        .Method("GraphicUpdateComplete", &F::GraphicUpdateComplete)
        .Method("UpdateGeometry", &F::UpdateGeometry)
        .Method("AssignPositioningIfNeeded", &F::AssignPositioningIfNeeded)
        .Method("OnFillVBO", &F::OnFillVBO)
        .Method("GenerateCaret", &F::GenerateCaret)
        .Method("GenerateHighlight", &F::GenerateHighlight)
        .Method("CreateCursorVerts", &F::CreateCursorVerts)
        .Method("UpdateCaretMaterial", &F::UpdateCaretMaterial)
        .Method("CalculateLayoutInputHorizontal", &F::CalculateLayoutInputHorizontal)
        .Method("CalculateLayoutInputVertical", &F::CalculateLayoutInputVertical)
        .Method("get_minWidth", &F::get_minSize)
        .Method("get_preferredWidth", &F::get_preferredWidth)
        .Method("get_flexibleWidth", &F::get_flexibleSize)
        .Method("get_minHeight", &F::get_minSize)
        .Method("get_preferredHeight", &F::get_preferredHeight)
        .Method("get_flexibleHeight", &F::get_flexibleSize)
        .Method("get_layoutPriority", &F::get_layoutPriority)
        .Virtual("Append", AppendStringSlot, &F::AppendStringImpl)
        .Virtual("Append", AppendCharSlot, &F::AppendCharImpl)
        .Virtual("IsValidChar", IsValidCharSlot, &F::IsValidCharImpl)
        .Override(Selectable::OnSelectSlot, &F::OnSelectImpl)
        .Override(Selectable::OnDeselectSlot, &F::OnDeselectImpl)
        .Override(Selectable::OnPointerDownSlot, &F::OnPointerDownImpl)
        .Override(Selectable::DoStateTransitionSlot, &F::DoStateTransitionImpl)
        .Override(IUpdateSelectedHandler::OnUpdateSelectedSlot, &F::OnUpdateSelected)
        .Override(IBeginDragHandler::OnBeginDragSlot, &F::OnBeginDrag)
        .Override(IDragHandler::OnDragSlot, &F::OnDrag)
        .Override(IEndDragHandler::OnEndDragSlot, &F::OnEndDrag)
        .Override(IPointerClickHandler::OnPointerClickSlot, &F::OnPointerClick)
        .Override(ISubmitHandler::OnSubmitSlot, &F::OnSubmit)
        .Override(ICanvasElement::RebuildSlot, &F::Rebuild)
        .Override(ICanvasElement::get_transformSlot, &F::get_canvasElementTransform)
        .Override(ICanvasElement::LayoutCompleteSlot, &F::LayoutComplete)
        .Override(ICanvasElement::GraphicUpdateCompleteSlot, &F::GraphicUpdateComplete)
        .Override(ICanvasElement::IsDestroyedSlot, &F::IsDestroyedElement)
        .Override(ILayoutElement::CalculateLayoutInputHorizontalSlot, &F::CalculateLayoutInputHorizontal)
        .Override(ILayoutElement::CalculateLayoutInputVerticalSlot, &F::CalculateLayoutInputVertical)
        .Override(ILayoutElement::get_minWidthSlot, &F::get_minSize)
        .Override(ILayoutElement::get_preferredWidthSlot, &F::get_preferredWidth)
        .Override(ILayoutElement::get_flexibleWidthSlot, &F::get_flexibleSize)
        .Override(ILayoutElement::get_minHeightSlot, &F::get_minSize)
        .Override(ILayoutElement::get_preferredHeightSlot, &F::get_preferredHeight)
        .Override(ILayoutElement::get_flexibleHeightSlot, &F::get_flexibleSize)
        .Override(ILayoutElement::get_layoutPrioritySlot, &F::get_layoutPriority)
        .Override(Base::OnEnableSlot, &F::OnEnableImpl)
        .Override(Base::OnDisableSlot, &F::OnDisableImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &F::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &F::OnAfterDeserializeImpl)
        .Constructor<>();
}
// Closes the region opened before DefineClass, so that later uses of deprecated members are
// reported as usual.
RO2DED_DEPRECATED_USE_END
} // namespace DazazEngine::UI
