/*
 * Implements an editable text field drawn through a label. Text comes from typed characters, an
 * input method or an on-screen keyboard, passes a filter character by character and ends in
 * mValue; UpdateLabel then redraws and ExecuteOnChange notifies. mSelectionStart and mSelectionEnd
 * index mValue, the end being the caret, and drawStart counts the leading characters that a
 * clipped one-line label has scrolled away. Init must capture the label's placeholder text, colour
 * and alignment before the label is overwritten, so methods that need them call it while mDoInit
 * is set. Focus, keyboard and scroll state are shared between inputs.
 */
#include "plugins/UIToolkit/UIInput.h"

#include <algorithm>
#include <cmath>

#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Font.h"
#include "managed/engine/Input.h"
#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/Screen.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Time.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIKeyNavigation.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UITexture.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Object;

namespace ui_input
{
constexpr int32_t kJustified = 4;
constexpr char16_t kBackspace = 8;
constexpr float kBlinkSeconds = 0.5f;
constexpr int32_t kBlankFormat = 5;
// Key codes handed to the engine's and the camera's key tests; the camera's submit and cancel keys
// use the same numbering.
constexpr int32_t kTab = 9;
constexpr int32_t kReturn = 13;
constexpr int32_t kKeypadEnter = 271;
constexpr int32_t kRightShift = 303;
constexpr int32_t kLeftShift = 304;
constexpr int32_t kRightControl = 305;
constexpr int32_t kLeftControl = 306;

// Where the ray meets the plane through three points, in front of its origin.
bool HitPlane(const DazazEngine::Ray& ray, DazazEngine::Vector3 a, DazazEngine::Vector3 b, DazazEngine::Vector3 c,
              DazazEngine::Vector3& hit)
{
    const DazazEngine::Vector3 u = b - a;
    const DazazEngine::Vector3 v = c - a;
    const DazazEngine::Vector3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const DazazEngine::Vector3 d = ray.m_Direction;
    const float denom = n.x * d.x + n.y * d.y + n.z * d.z;
    // A ray almost parallel to the plane is refused, since dividing by so small a number would
    // throw the hit far away. Three points on one line give a zero normal and are refused here
    // too.
    if (std::fabs(denom) < 1e-6f)
        return false;
    const DazazEngine::Vector3 w = a - ray.m_Origin;
    // The length of n cancels out, so it needn't be normalised. For the points (0,0,5), (0,1,5),
    // (1,1,5) and a ray from the origin along +z, n is (0,0,-1), denom is -1, n times w is -5 and
    // t is 5. A negative t lies behind the origin.
    const float t = (n.x * w.x + n.y * w.y + n.z * w.z) / denom;
    if (t < 0.0f)
        return false;
    hit = ray.RayGetPoint(t);
    return true;
}

// Decides in FirstFrameAfterSelection between opening an on-screen keyboard and turning on the
// input method.
bool IsTouchPlatform(int32_t platform)
{
    return platform == 8 || platform == 11 || (platform >= 18 && platform <= 22);
}

System::String* Str(const char* s)
{
    return System::String::New(s);
}

// Null becomes empty, so callers can loop and compare without a test, and the result is a copy
// that outlives a change of the string.
std::u16string Units(System::String* s)
{
    return s == nullptr ? std::u16string() : std::u16string(s->View());
}

// The input method's text still being composed; empty when there is none.
std::u16string Composition()
{
    return Units(DazazEngine::Input::get_compositionString());
}

bool Contains(const std::u16string& text, char16_t ch)
{
    return text.find(ch) != std::u16string::npos;
}

// These case tests know only the ASCII letters. An accented letter is neither upper nor lower
// case, so the Alphanumeric, Username and Name rules drop it.
bool IsUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}
bool IsLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
char16_t ToLower(char16_t c)
{
    return IsUpper(c) ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
char16_t ToUpper(char16_t c)
{
    return IsLower(c) ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Returns the character to keep, perhaps with its case changed, or 0 to drop it. Typing "mARY
// o'Neil" gives "Mary O'Neil": a letter after a space or at the start is raised, a capital inside
// a word is lowered, and a capital after an apostrophe stays. Leading and doubled spaces and a
// second apostrophe are dropped.
char16_t NameRule(const std::u16string& text, int32_t pos, char16_t ch)
{
    const int32_t n = static_cast<int32_t>(text.size());
    auto at = [&](int32_t i, char16_t empty)
    {
        if (n == 0)
            return empty;
        // Filter passes the text's length as pos, so last and next then both clamp to the final
        // character. The fallback characters are used only for empty text, where the space makes
        // the first letter a capital.
        return text[static_cast<size_t>(std::clamp(i, 0, n - 1))];
    };
    const char16_t last = at(pos, u' ');
    const char16_t next = at(pos + 1, u'\n');
    if (IsLower(ch))
        return last == u' ' ? ToUpper(ch) : ch;
    if (IsUpper(ch))
        return (last == u' ' || last == u'\'') ? ch : ToLower(ch);
    if (ch == u' ')
        return (last != u' ' && last != u'\'' && next != u' ' && next != u'\'') ? ch : 0;
    if (ch == u'\'')
        return (last != u' ' && last != u'\'' && next != u'\'' && !Contains(text, u'\'')) ? ch : 0;
    return 0;
}

bool FilenameRejects(char16_t ch)
{
    switch (ch)
    {
    // The codes 9 and 10 are tab and line feed.
    case 9:
    case 10:
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u';':
    case u'<':
    case u'>':
    case u'\\':
    case u'^':
    case u'`':
    case u'|':
        return true;
    default:
        return false;
    }
}
} // namespace ui_input

void DefineClass(ro2ded::ClassBuilder<UIInput::InputType>& c)
{
    c.NestedIn<UIInput>("InputType");
    c.Value("Standard", UIInput::Standard);
    c.Value("AutoCorrect", UIInput::AutoCorrect);
    c.Value("Password", UIInput::Password);
}

void DefineClass(ro2ded::ClassBuilder<UIInput::Validation>& c)
{
    c.NestedIn<UIInput>("Validation");
    c.Value("None", UIInput::None);
    c.Value("Integer", UIInput::Integer);
    c.Value("Float", UIInput::Float);
    c.Value("Alphanumeric", UIInput::Alphanumeric);
    c.Value("Username", UIInput::Username);
    c.Value("Name", UIInput::Name);
    c.Value("Filename", UIInput::Filename);
}

void UIInput::OnValidate::DefineClass(ro2ded::ClassBuilder<OnValidate>& c)
{
    c.NestedIn<UIInput>("OnValidate").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &OnValidate::Invoke);
}

// Puts the state shared between inputs back to its starting values. A frame count is never -1, so
// the first key afterwards isn't taken for one already handled.
void UIInput::ForgetStatics()
{
    current = nullptr;
    selection = nullptr;
    drawStart = 0;
    lastComposition = nullptr;
    keyboard = nullptr;
    waitForKeyboard = false;
    ignoreKeyFrame = -1;
}

bool UIInput::LiveAndActive()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

// True while the on-screen keyboard shows the text in its own box. The field then gives up its own
// caret: the position setters do nothing, the cursor reads as the end of the text and UpdateLabel
// cleans the overlays away.
bool UIInput::KeyboardShowsText()
{
    return keyboard != nullptr && !get_inputShouldBeHidden();
}

System::String* UIInput::get_defaultText()
{
    if (mDoInit)
        Init();
    return mDefaultText;
}

void UIInput::set_defaultText(System::String* value)
{
    if (mDoInit)
        Init();
    mDefaultText = value;
    UpdateLabel();
}

DazazEngine::Color UIInput::get_defaultColor()
{
    if (mDoInit)
        Init();
    return mDefaultColor;
}

void UIInput::set_defaultColor(DazazEngine::Color value)
{
    mDefaultColor = value;
    if (!get_isSelected() && Object::ObjectToBool(label))
        label->set_color(value);
}

// Multiline and password fields keep the keyboard's own text box even when hideInput is set.
bool UIInput::get_inputShouldBeHidden()
{
    return hideInput && Object::ObjectToBool(label) && !label->get_isMultiline() && inputType != Password;
}

System::String* UIInput::get_value()
{
    if (mDoInit)
        Init();
    return mValue;
}

void UIInput::set_isSelected(bool value)
{
    if (value)
        UICamera::set_selectionTarget(get_gameObject());
    else if (get_isSelected())
        UICamera::set_selectionTarget(nullptr);
}

// Also registered as get_selectionEnd, since the caret is the moving end of the selection. A field
// that isn't being edited here reports the length of its value.
int32_t UIInput::get_cursorPosition()
{
    if (!KeyboardShowsText() && get_isSelected())
        return mSelectionEnd;
    if (mDoInit)
        Init();
    return mValue != nullptr ? mValue->get_Length() : 0;
}

void UIInput::set_cursorPosition(int32_t value)
{
    if (get_isSelected() && !KeyboardShowsText())
    {
        // Stored as given; GetLeftText, GetRightText and GetSelection bound it to the text when
        // they cut.
        mSelectionEnd = value;
        UpdateLabel();
    }
}

int32_t UIInput::get_selectionStart()
{
    if (KeyboardShowsText())
        return 0;
    if (get_isSelected())
        return mSelectionStart;
    if (mDoInit)
        Init();
    return mValue != nullptr ? mValue->get_Length() : 0;
}

void UIInput::set_selectionStart(int32_t value)
{
    if (get_isSelected() && !KeyboardShowsText())
    {
        mSelectionStart = value;
        UpdateLabel();
    }
}

void UIInput::Init()
{
    // Without a label the flag stays set, so a later call tries again.
    if (!mDoInit || !Object::ObjectToBool(label))
        return;
    // Cleared before the work, because UpdateLabel below calls Init while the flag is set and
    // would recurse without end.
    mDoInit = false;
    // What the label shows at this moment is the placeholder and its look, so it must be read
    // before UpdateLabel writes the value there.
    mDefaultText = label->get_text();
    mDefaultColor = label->get_color();
    // Markup is turned off so that what the user types is shown as it is.
    label->set_markupEnabled(false);
    mEllipsis = label->get_overflowEllipsis();
    // Justified text is changed to left before mAlignment is stored, so that restoring the
    // alignment later doesn't bring it back.
    if (static_cast<int32_t>(label->get_alignment()) == ui_input::kJustified)
    {
        label->set_alignment(UILabelTextAlignment::Left);
        DazazEngine::Debug::DebugLogWarningWithContext(ui_input::Str(kJustifiedWarning), this);
    }
    mAlignment = static_cast<int32_t>(label->get_alignment());
    UpdateLabel();
}

void UIInput::Start()
{
    if (mStarted)
        return;
    // The tab link becomes a key navigation component, unless the object already has one, whose
    // settings are then kept. The field is cleared in both cases.
    if (selectOnTab != nullptr)
    {
        UIKeyNavigation* nav = GetComponent<UIKeyNavigation>();
        if (!Object::ObjectToBool(nav))
        {
            nav = get_gameObject()->AddComponent<UIKeyNavigation>();
            nav->onDown = selectOnTab;
        }
        selectOnTab = nullptr;
    }
    // A saved value is loaded only if no text has been set yet, since Set clears mLoadSavedValue
    // when the value changes. Otherwise the field's own value has its escaped line feeds turned
    // into real ones.
    if (mLoadSavedValue && !System::String::IsNullOrEmpty(savedAs))
        LoadValue();
    else
        Set(mValue == nullptr ? nullptr : mValue->Replace(ui_input::Str(kEscapedLineFeed), ui_input::Str(kLineFeed)),
            true);
    // Set last: Set writes to the preferences only once the field has started, so the starting
    // value isn't saved back.
    mStarted = true;
}

void UIInput::Set(System::String* text, bool notify)
{
    if (mDoInit)
        Init();
    // Identical text leaves before any filtering, redraw or notice. Null and empty count as
    // different here, so null over an empty value still goes on to the filter.
    if (System::String::CompareOrdinal(text, mValue) == 0 && (text == nullptr) == (mValue == nullptr))
        return;
    drawStart = 0;
    System::String* filtered = Validate(text);
    // The keyboard gets the filtered text, and mCached must follow it, or FollowKeyboard would
    // take the difference for new typing.
    if (get_isSelected() && keyboard != nullptr && !System::String::Equals(mCached, filtered))
    {
        keyboard->set_text(filtered);
        mCached = filtered;
    }
    // The filter may have removed the whole difference. With Integer validation, "12a" set over
    // "12" filters to "12", so nothing is redrawn or notified.
    if (System::String::Equals(filtered, mValue))
        return;
    mValue = filtered;
    mLoadSavedValue = false;
    // While selected, the caret jumps to the end and saving waits for Submit; a started field
    // without focus saves at once.
    if (get_isSelected())
    {
        const int32_t end = mValue->get_Length();
        mSelectionStart = end;
        mSelectionEnd = end;
    }
    else if (mStarted)
    {
        SaveToPlayerPrefs(mValue);
    }
    UpdateLabel();
    if (notify)
        ExecuteOnChange();
}

char16_t UIInput::Filter(const std::u16string& soFar, char16_t ch)
{
    System::String* text = System::String::New(soFar);
    const int32_t pos = static_cast<int32_t>(soFar.size());
    // A delegate replaces the built-in rules altogether. It may return another character to
    // substitute it, or 0 to drop it.
    if (onValidate != nullptr)
        return onValidate->Invoke(text, pos, ch);
    if (validation != None)
        return Validate(text, pos, ch);
    return ch;
}

System::String* UIInput::Validate(System::String* text)
{
    if (System::String::IsNullOrEmpty(text))
        return System::String::Empty();
    std::u16string out;
    out.reserve(static_cast<size_t>(text->get_Length()));
    for (char16_t ch : text->View())
    {
        // Each character is judged against what has been kept so far, not against the raw input.
        // With Integer validation "1-2" becomes "12", because the minus arrives at position 1.
        const char16_t kept = Filter(out, ch);
        if (kept != 0)
            out.push_back(kept);
    }
    // Cut after filtering, so dropped characters don't use up the limit: "a1b2c3d4" with Integer
    // validation and a limit of 3 gives "123".
    if (characterLimit > 0 && static_cast<int32_t>(out.size()) > characterLimit)
        out.resize(static_cast<size_t>(characterLimit));
    return System::String::New(out);
}

char16_t UIInput::Validate(System::String* text, int32_t pos, char16_t ch)
{
    // A disabled input accepts every character.
    if (validation == None || !get_enabled())
        return ch;
    const std::u16string soFar = ui_input::Units(text);
    switch (validation)
    {
    case Integer:
    case Float:
        if (ui_input::IsDigit(ch))
            return ch;
        // A minus is taken only as the first character, and Float also allows one point anywhere,
        // so "-.5" passes.
        if (ch == u'-' && pos == 0 && !ui_input::Contains(soFar, u'-'))
            return ch;
        if (validation == Float && ch == u'.' && !ui_input::Contains(soFar, u'.'))
            return ch;
        return 0;
    case Alphanumeric:
        return (ui_input::IsDigit(ch) || ui_input::IsLower(ch) || ui_input::IsUpper(ch)) ? ch : 0;
    case Username:
        // Capitals are lowered rather than refused; other characters outside the ASCII letters and
        // digits are dropped.
        if (ui_input::IsUpper(ch))
            return ui_input::ToLower(ch);
        return (ui_input::IsDigit(ch) || ui_input::IsLower(ch)) ? ch : 0;
    case Name:
        return ui_input::NameRule(soFar, pos, ch);
    case Filename:
        return ui_input::FilenameRejects(ch) ? 0 : ch;
    default:
        return 0;
    }
}

void UIInput::SaveToPlayerPrefs(System::String* text)
{
    // A password stays out of the preferences, which are stored in the clear.
    if (System::String::IsNullOrEmpty(savedAs) || inputType == Password)
        return;
    // Empty text removes the key, so the next LoadValue falls back to the field's own value
    // instead of loading an empty one.
    if (System::String::IsNullOrEmpty(text))
        DazazEngine::PlayerPrefs::DeleteKey(savedAs);
    else
        DazazEngine::PlayerPrefs::PlayerPrefsSetString(savedAs, text);
}

void UIInput::LoadValue()
{
    if (System::String::IsNullOrEmpty(savedAs))
        return;
    System::String* fallback =
        mValue == nullptr ? nullptr : mValue->Replace(ui_input::Str(kEscapedLineFeed), ui_input::Str(kLineFeed));
    // Emptied first so that Set sees a change even when the saved text equals the current value,
    // and therefore filters, redraws and notifies. The fallback has to be read before this. If the
    // new text is empty or filters down to nothing, Set returns without a notice.
    mValue = System::String::Empty();
    Set(DazazEngine::PlayerPrefs::HasKey(savedAs) ? DazazEngine::PlayerPrefs::GetString(savedAs, nullptr) : fallback,
        true);
}

System::String* UIInput::GetLeftText()
{
    // The caret may lie before or after the selection's start, so the smaller index ends the left
    // part. For "hello" with start 4 and end 1, the left text is "h", the right text "o" and the
    // selection "ell".
    const int32_t left = std::min(mSelectionStart, mSelectionEnd);
    if (System::String::IsNullOrEmpty(mValue) || left < 0)
        return System::String::Empty();
    return mValue->Substring(0, std::min(left, mValue->get_Length()));
}

System::String* UIInput::GetRightText()
{
    const int32_t right = std::max(mSelectionStart, mSelectionEnd);
    if (System::String::IsNullOrEmpty(mValue) || right >= mValue->get_Length())
        return System::String::Empty();
    return mValue->Substring(std::max(right, 0));
}

System::String* UIInput::GetSelection()
{
    if (System::String::IsNullOrEmpty(mValue) || mSelectionStart == mSelectionEnd)
        return System::String::Empty();
    const int32_t length = mValue->get_Length();
    // Both ends are clamped, so indexes left over from a longer value can't cut outside the text.
    const int32_t from = std::clamp(std::min(mSelectionStart, mSelectionEnd), 0, length);
    const int32_t to = std::clamp(std::max(mSelectionStart, mSelectionEnd), 0, length);
    return mValue->Substring(from, to - from);
}

void UIInput::DoBackspace()
{
    if (System::String::IsNullOrEmpty(mValue))
        return;
    if (mSelectionStart == mSelectionEnd)
    {
        if (mSelectionStart < 1)
            return;
        // With nothing selected, the end steps back to select the character before the caret, and
        // inserting nothing then replaces it. In "abc" with the caret at 3 the end becomes 2 and
        // "ab" is left. An existing selection is simply deleted.
        --mSelectionEnd;
    }
    Insert(System::String::Empty());
}

void UIInput::InsertImpl(System::String* text)
{
    // Both sides are taken while mValue and the selection are still unchanged; the selected text
    // between them is left out, which is how inserting replaces it.
    const std::u16string right = ui_input::Units(GetRightText());
    std::u16string out = ui_input::Units(GetLeftText());
    for (char16_t ch : ui_input::Units(text))
    {
        if (ch == ui_input::kBackspace)
        {
            DoBackspace();
            continue;
        }
        // The text to the right counts too. With a limit of 5 and the caret in the middle of
        // "abcd", one more character fits and the rest of the insertion is dropped.
        if (characterLimit > 0 && static_cast<int32_t>(out.size() + right.size()) >= characterLimit)
            break;
        const char16_t kept = Filter(out, ch);
        if (kept != 0)
            out.push_back(kept);
    }
    // The caret goes right after the inserted text, so it is taken before the right part is
    // appended.
    mSelectionStart = static_cast<int32_t>(out.size());
    mSelectionEnd = mSelectionStart;
    // The right part is filtered again because the new text before it can change the verdict. With
    // Float validation, a point inserted in front of "1.2" gives ".12", as the second point is now
    // refused.
    for (char16_t ch : right)
    {
        const char16_t kept = Filter(out, ch);
        if (kept != 0)
            out.push_back(kept);
    }
    // Assigned directly rather than through Set, which would move the caret to the end.
    mValue = System::String::New(out);
    UpdateLabel();
    ExecuteOnChange();
}

void UIInput::Submit()
{
    if (!LiveAndActive())
        return;
    if (mDoInit)
        Init();
    // current tells the handlers which input is calling and guards against nesting: a Submit made
    // from within a handler skips the handlers but still saves.
    if (current == nullptr)
    {
        current = this;
        EventDelegate::Execute(onSubmit);
        current = nullptr;
    }
    // Saved after the handlers, so a handler that changes or clears the value decides what is
    // stored.
    SaveToPlayerPrefs(mValue);
}

void UIInput::ExecuteOnChange()
{
    // A change made inside a handler isn't notified again, which keeps a handler that edits the
    // value from calling itself without end.
    if (current != nullptr || !EventDelegate::IsValid(onChange))
        return;
    current = this;
    EventDelegate::Execute(onChange);
    current = nullptr;
}

void UIInput::OnDestroy()
{
    if (onChange != nullptr)
        onChange->Clear();
    if (onSubmit != nullptr)
        onSubmit->Clear();
    onValidate = nullptr;
}

void UIInput::OnSelect(bool isSelected)
{
    if (isSelected)
    {
        // Update skips this frame, so the input that selected the field isn't also typed into it.
        mSelectTime = DazazEngine::Time::get_frameCount();
        selection = this;
        if (mDoInit)
            Init();
        if (Object::ObjectToBool(label))
        {
            // The ellipsis is off while editing, so that the end of the text isn't replaced, and
            // the remembered setting comes back on deselection.
            mEllipsis = label->get_overflowEllipsis();
            label->set_overflowEllipsis(false);
            if (LiveAndActive())
                mSelectMe = DazazEngine::Time::get_frameCount();
        }
        return;
    }
    if (mDoInit)
        Init();
    if (Object::ObjectToBool(label))
    {
        label->set_overflowEllipsis(mEllipsis);
        if (LiveAndActive())
        {
            // The shared keyboard is closed and forgotten here, so the next selected field opens
            // its own.
            if (keyboard != nullptr)
            {
                waitForKeyboard = false;
                keyboard->set_active(false);
                keyboard = nullptr;
            }
            if (System::String::IsNullOrEmpty(mValue))
            {
                label->set_text(mDefaultText);
                label->set_color(mDefaultColor);
            }
            else
            {
                label->set_text(mValue);
            }
            DazazEngine::Input::set_imeCompositionMode(0);
            label->set_alignment(static_cast<UILabelTextAlignment>(mAlignment));
        }
    }
    // Cleared before the redraw, so that UpdateLabel draws the field as unselected and has Cleanup
    // hide the caret and highlight.
    selection = nullptr;
    UpdateLabel();
}

System::String* UIInput::PasswordMask()
{
    // A bitmap font without the mask's glyph shows the fallback mask.
    UIFont* font = label->get_bitmapFont();
    if (Object::ObjectToBool(font) && font->get_fontData() != nullptr &&
        font->get_fontData()->GetGlyph(u'*') == nullptr)
    {
        DazazEngine::Font* dynamic = font->get_dynamicFont();
        // The glyph table may lack the character while the dynamic font behind it can still draw
        // it, in which case the normal mask is kept.
        if (!font->get_isDynamic() || !Object::ObjectToBool(dynamic) || !dynamic->HasCharacter(u'*'))
            return ui_input::Str(kPasswordMaskFallback);
    }
    return ui_input::Str(kPasswordMask);
}

void UIInput::UpdateLabel()
{
    if (!Object::ObjectToBool(label))
        return;
    if (mDoInit)
        Init();
    const bool selected = get_isSelected();
    const std::u16string composition = ui_input::Composition();
    // The placeholder shows only when there is no value, no focus and nothing being composed.
    if (System::String::IsNullOrEmpty(mValue) && !selected && composition.empty())
    {
        label->set_color(mDefaultColor);
        label->set_text(mDefaultText);
        label->set_alignment(static_cast<UILabelTextAlignment>(mAlignment));
        Cleanup();
        return;
    }
    label->set_color(activeTextColor);
    std::u16string shown;
    const std::u16string value = ui_input::Units(mValue);
    if (inputType == Password)
    {
        const std::u16string mask = ui_input::Units(PasswordMask());
        // One mask for each character of the value. Caret indexes into mValue fit the shown text
        // only as long as the mask is a single character.
        for (size_t i = 0; i < value.size(); ++i)
            shown += mask;
    }
    else
    {
        shown = value;
    }
    const int32_t caretIndex = selected ? std::clamp(get_cursorPosition(), 0, static_cast<int32_t>(shown.size())) : 0;
    // The text being composed is shown at the caret but isn't part of mValue.
    if (selected)
        shown.insert(static_cast<size_t>(caretIndex), composition);
    UILabelTextAlignment alignment = static_cast<UILabelTextAlignment>(mAlignment);
    // Only a clipped one-line label scrolls while being edited. The cases below run in order and
    // change drawStart as little as will keep the caret in view.
    if (selected && label->get_overflowMethod() == UILabelOverflow::ClipContent && label->get_maxLines() == 1)
    {
        // The number of leading characters the full text has to lose to fit; 0 means that it fits
        // and needs no scrolling.
        const int32_t offset = label->CountCharsToDrop(System::String::New(shown));
        if (offset == 0)
        {
            drawStart = 0;
        }
        else if (caretIndex < drawStart)
        {
            // The caret moved left past the visible part, so the view starts at it: with drawStart
            // 4 and the caret at 2, drawStart becomes 2.
            drawStart = caretIndex;
            alignment = UILabelTextAlignment::Left;
        }
        else if (offset < drawStart)
        {
            // The text got shorter, so the view scrolls back to fill the room: with drawStart 6
            // and an offset of 3, drawStart becomes 3.
            drawStart = offset;
            alignment = UILabelTextAlignment::Left;
        }
        else
        {
            // Measures only the text before the caret. If that needs 6 characters dropped while
            // drawStart is 4, the caret is off the right edge, so drawStart becomes 6 and the text
            // is aligned right to show its end.
            const int32_t beforeCaret =
                label->CountCharsToDrop(System::String::New(shown.substr(0, static_cast<size_t>(caretIndex))));
            if (beforeCaret > drawStart)
            {
                drawStart = beforeCaret;
                alignment = UILabelTextAlignment::Right;
            }
            else
            {
                // The caret is already in view, so the label keeps its alignment and the text
                // doesn't jump.
                alignment = label->get_alignment();
            }
        }
        label->set_alignment(alignment);
        if (drawStart > 0)
            shown.erase(0, std::min(shown.size(), static_cast<size_t>(drawStart)));
    }
    else
    {
        drawStart = 0;
        label->set_alignment(alignment);
    }
    label->set_text(System::String::New(shown));
    if (!selected || KeyboardShowsText())
    {
        Cleanup();
        return;
    }
    UpdateOverlays();
}

UITexture* UIInput::MakeOverlay(UITexture* overlay, const char* name)
{
    if (!Object::ObjectToBool(overlay))
    {
        DazazEngine::GameObject* go = label->get_gameObject();
        // The overlay lives on the label's object, takes a free depth there and is anchored to the
        // label.
        overlay = UITools::AddWidget<UITexture>(go, UITools::NextFreeDepth(go));
        if (overlay == nullptr)
            return nullptr;
        overlay->get_gameObject()->set_name(ui_input::Str(name));
        // The widget doesn't build its own shape, because UpdateOverlays has the label write the
        // caret and highlight quads into its geometry.
        overlay->fillGeometry = false;
        overlay->set_mainTexture(mBlankTex);
        overlay->set_pivot(label->get_pivot());
        overlay->SetAnchorObject(go);
        return overlay;
    }
    overlay->set_pivot(label->get_pivot());
    // A reused overlay needs the texture again, since Cleanup destroys the old one but only
    // disables the overlay.
    overlay->set_mainTexture(mBlankTex);
    overlay->MarkAsChanged();
    overlay->set_enabled(true);
    return overlay;
}

void UIInput::UpdateOverlays()
{
    // Plain white, so that the caret and selection colours show unchanged. It is made again after
    // each Cleanup, and the pixels take effect only with Apply.
    if (!Object::ObjectToBool(mBlankTex))
    {
        mBlankTex = ro2ded::New<DazazEngine::Texture2D>(2, 2, ui_input::kBlankFormat, false);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                mBlankTex->SetPixel(x, y, DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
        mBlankTex->Apply();
    }
    // The highlight is made only once something is selected; the caret is needed either way.
    if (mSelectionStart != mSelectionEnd)
        mHighlight = MakeOverlay(mHighlight, kHighlightName);
    mCaret = MakeOverlay(mCaret, kCaretName);
    if (!Object::ObjectToBool(mCaret))
        return;
    // The label holds the text without its first drawStart characters, so indexes are shifted to
    // match: position 7 with drawStart 4 is position 3 in the label.
    const int32_t start = mSelectionStart - drawStart;
    if (mSelectionStart == mSelectionEnd)
    {
        label->FillCaretAndSelection(start, start, mCaret->geometry, nullptr, caretColor, selectionColor);
        if (Object::ObjectToBool(mHighlight))
            mHighlight->set_enabled(false);
    }
    else
    {
        UIGeometry* highlight = Object::ObjectToBool(mHighlight) ? mHighlight->geometry : nullptr;
        label->FillCaretAndSelection(start, mSelectionEnd - drawStart, mCaret->geometry, highlight, caretColor,
                                     selectionColor);
        // A highlight that received no vertices is hidden.
        if (Object::ObjectToBool(mHighlight))
            mHighlight->set_enabled(mHighlight->get_hasVertices());
    }
    // Each redraw restarts the blink with the caret showing, so it stays steady while the user
    // types.
    mNextBlink = DazazEngine::Time::get_realtimeSinceStartup() + ui_input::kBlinkSeconds;
    mLastAlpha = label->finalAlpha;
}

void UIInput::Update()
{
    const int32_t frame = DazazEngine::Time::get_frameCount();
    if (!get_isSelected() || mSelectTime == frame)
        return;
    if (mDoInit)
        Init();
    if (waitForKeyboard)
    {
        // Nothing is read until the keyboard that was asked for has become active; otherwise
        // FollowKeyboard would take it for closed and submit.
        if (keyboard != nullptr && !keyboard->get_active())
            return;
        waitForKeyboard = false;
    }
    if (mSelectMe != -1 && mSelectMe != frame)
    {
        FirstFrameAfterSelection();
        // Characters that arrive in the setup frame are still handled below instead of being lost.
        if (System::String::IsNullOrEmpty(DazazEngine::Input::get_inputString()))
            return;
    }
    if (keyboard != nullptr)
        FollowKeyboard();
    else
        TakeTypedInput();
    // Asked again because the keyboard step or a handler may have taken the focus away.
    if (!get_isSelected())
        return;
    const float now = DazazEngine::Time::get_realtimeSinceStartup();
    if (Object::ObjectToBool(mCaret) && now > mNextBlink)
    {
        mNextBlink = now + ui_input::kBlinkSeconds;
        mCaret->set_enabled(!mCaret->get_enabled());
    }
    // When the label fades, the caret and highlight are filled again to go with it.
    if (Object::ObjectToBool(label) && label->finalAlpha != mLastAlpha)
        UpdateLabel();
    HandleSubmitAndTab();
}

void UIInput::FirstFrameAfterSelection()
{
    // -1 marks the setup as done, so it runs once per selection.
    mSelectMe = -1;
    mSelectionEnd = System::String::IsNullOrEmpty(mValue) ? 0 : mValue->get_Length();
    drawStart = 0;
    // Selecting everything puts the start at 0 with the end at the length; otherwise both meet at
    // the end as a bare caret.
    mSelectionStart = selectAllTextOnFocus ? 0 : mSelectionEnd;
    if (Object::ObjectToBool(label))
        label->set_color(activeTextColor);
    if (ui_input::IsTouchPlatform(DazazEngine::Application::get_platform()))
    {
        System::String* text;
        if (get_inputShouldBeHidden())
        {
            DazazEngine::TouchScreenKeyboard::set_hideInput(true);
            // A hidden keyboard gets a placeholder instead of the value, and FollowKeyboard reads
            // each departure from it as a keystroke.
            text = ui_input::Str(kHiddenPlaceholder);
        }
        else
        {
            DazazEngine::TouchScreenKeyboard::set_hideInput(false);
            text = mValue;
            // The keyboard's own text box handles selection here, so the field keeps none.
            mSelectionStart = mSelectionEnd;
        }
        waitForKeyboard = true;
        if (inputType == Password)
            keyboard = DazazEngine::TouchScreenKeyboard::TouchScreenKeyboardOpen(text, keyboardType, false, false, true,
                                                                                 false, get_defaultText());
        else
            keyboard = DazazEngine::TouchScreenKeyboard::TouchScreenKeyboardOpen(
                text, keyboardType, !get_inputShouldBeHidden() && inputType == AutoCorrect,
                Object::ObjectToBool(label) && label->get_isMultiline() && !hideInput, false, false, get_defaultText());
    }
    else
    {
        // The input method's candidate window opens at the label's first corner.
        DazazEngine::Input::set_imeCompositionMode(1);
        if (Object::ObjectToBool(label))
        {
            System::ArrayOf<DazazEngine::Vector3>* corners = label->get_worldCorners();
            DazazEngine::Vector3 at =
                corners != nullptr && corners->get_Length() > 0 ? corners->Data()[0] : DazazEngine::Vector3{};
            if (Object::ObjectToBool(UICamera::currentEngineCamera))
                at = UICamera::currentEngineCamera->CameraWorldToScreenPoint(at);
            // Screen points count y from the bottom and the composition cursor counts from the
            // top: on a screen 1080 high, y 300 becomes 780.
            DazazEngine::Input::InputSetCompositionCursorPos(
                DazazEngine::Vector2{at.x, static_cast<float>(DazazEngine::Screen::get_height()) - at.y});
        }
    }
    UpdateLabel();
}

void UIInput::FollowKeyboard()
{
    const bool live = keyboard->get_active() && !keyboard->get_done();
    // Once the keyboard has closed, its last known text stands in, so in the visible mode no
    // further change is seen.
    System::String* text = live ? keyboard->get_text() : mCached;
    if (!get_inputShouldBeHidden())
    {
        // Compared with the text last seen, so the value is set only when the user changed
        // something.
        if (!System::String::Equals(text, mCached))
        {
            mCached = text;
            if (live)
                set_value(text);
        }
    }
    else if (!System::String::Equals(text, ui_input::Str(kHiddenPlaceholder)))
    {
        // Text after the placeholder is what was typed, and empty text means that the placeholder
        // itself was erased, which counts as a backspace. Substring(1) relies on the placeholder
        // being one character long.
        if (!System::String::IsNullOrEmpty(text))
            Insert(text->Substring(1));
        else if (live)
            DoBackspace();
        // Put back after each step, so that the next key shows up as a difference again.
        keyboard->set_text(ui_input::Str(kHiddenPlaceholder));
    }
    if (keyboard->get_done() || !keyboard->get_active())
    {
        // Cancelling skips Submit, but the field loses focus either way.
        if (!keyboard->get_wasCanceled())
            Submit();
        // Forgotten before the focus is dropped, so that OnSelect finds no keyboard left to close.
        keyboard = nullptr;
        set_isSelected(false);
        mCached = System::String::Empty();
    }
}

void UIInput::TakeTypedInput()
{
    const std::u16string composition = ui_input::Composition();
    // While a composition is open, typed characters are left to the input method.
    if (composition.empty())
    {
        for (char16_t ch : ui_input::Units(DazazEngine::Input::get_inputString()))
        {
            // Control codes and the private-use codes F700 to F703 are not text and are skipped;
            // Return is handled in HandleSubmitAndTab.
            if (ch < 32 || (ch >= 0xF700 && ch <= 0xF703))
                continue;
            Insert(System::String::New(std::u16string(1, ch)));
        }
    }
    if (composition != ui_input::Units(lastComposition))
    {
        // While composing, the end lies past the value by the composition's length: a value of 2
        // characters and a composition of 3 give 5. When the composition ends, it returns to the
        // start and leaves a bare caret.
        mSelectionEnd = composition.empty()
                            ? mSelectionStart
                            : (mValue == nullptr ? 0 : mValue->get_Length()) + static_cast<int32_t>(composition.size());
        lastComposition = System::String::New(composition);
        UpdateLabel();
        ExecuteOnChange();
    }
}

void UIInput::HandleSubmitAndTab()
{
    if (mCam == nullptr)
        mCam = UICamera::EventCameraForLayer(get_gameObject()->get_layer());
    if (!Object::ObjectToBool(mCam))
        return;
    bool newLine = false;
    if (Object::ObjectToBool(label) && label->get_isMultiline())
    {
        const bool control = DazazEngine::Input::GetKeyInt(ui_input::kLeftControl) ||
                             DazazEngine::Input::GetKeyInt(ui_input::kRightControl);
        // In a multiline label, setting 1 makes plain Return submit and Return with Control break
        // the line; other settings reverse this. A single-line label always submits.
        newLine = onReturnKey == 1 ? control : !control;
    }
    const int32_t submitKeys[2] = {mCam->submitKeyPrimary, mCam->submitKeySecondary};
    for (int32_t key : submitKeys)
    {
        // The keypad's Enter counts as Return when Return is one of the submit keys.
        if (!UICamera::KeyDown(key) && !(key == ui_input::kReturn && UICamera::KeyDown(ui_input::kKeypadEnter)))
            continue;
        if (newLine)
        {
            Insert(ui_input::Str(kLineFeed));
        }
        else
        {
            UICamera::EnsurePointers();
            // Keeps the key press that submits from also counting as a click on the object under
            // the controller pointer.
            if (UICamera::controllerPointer->underPointer != nullptr)
                UICamera::controllerPointer->clickPolicy = PointerState::NoClick;
            UICamera::SetCurrentKeyCode(key);
            Submit();
        }
    }
    // Tab is passed on here only when the camera doesn't take keyboard input itself.
    if (!mCam->acceptKeyboard && UICamera::KeyUp(ui_input::kTab))
        OnKey(ui_input::kTab);
}

void UIInput::OnKey(int32_t key)
{
    const int32_t frame = DazazEngine::Time::get_frameCount();
    // The frame number is shared between inputs, so one press of Tab can't leave this field and
    // then also the one it moves to.
    if (ignoreKeyFrame == frame)
        return;
    if (Object::ObjectToBool(mCam) && (key == mCam->cancelKeyPrimary || key == mCam->cancelKeySecondary))
    {
        ignoreKeyFrame = frame;
        set_isSelected(false);
    }
    else if (key == ui_input::kTab)
    {
        ignoreKeyFrame = frame;
        // Focus is dropped first, then the navigation component chooses the next object.
        set_isSelected(false);
        UIKeyNavigation* nav = GetComponent<UIKeyNavigation>();
        if (Object::ObjectToBool(nav))
            nav->OnKey(ui_input::kTab);
    }
}

void UIInput::OnPress(bool pressed)
{
    const int32_t scheme = UICamera::GetControlScheme();
    if (!pressed || !get_isSelected() || !Object::ObjectToBool(label) || scheme > 1)
        return;
    set_cursorPosition(GetCharUnderMouse());
    // Without Shift the start follows the caret and the selection collapses; with Shift the start
    // stays, so the press extends the selection.
    if (!UICamera::KeyHeld(ui_input::kLeftShift) && !UICamera::KeyHeld(ui_input::kRightShift))
        set_selectionStart(mSelectionEnd);
}

void UIInput::OnDrag(DazazEngine::Vector2)
{
    if (Object::ObjectToBool(label) && UICamera::GetControlScheme() <= 1)
        set_cursorPosition(GetCharUnderMouse());
}

int32_t UIInput::GetCharUnderMouse()
{
    System::ArrayOf<DazazEngine::Vector3>* corners = label->get_worldCorners();
    const DazazEngine::Ray ray = UICamera::get_pointerRay();
    // Three corners are needed to define the label's plane. A failure here or a missed plane gives
    // 0, the beginning of the text.
    if (corners == nullptr || corners->get_Length() < 3)
        return 0;
    DazazEngine::Vector3 hit;
    if (!ui_input::HitPlane(ray, corners->Data()[0], corners->Data()[1], corners->Data()[2], hit))
        return 0;
    // The label counts from its first shown character, so the scrolled part is added back:
    // character 3 with drawStart 4 is position 7 in the value.
    return drawStart + label->GetCharacterAtWorldPosition(hit, false);
}

void UIInput::CleanupImpl()
{
    // The overlays are only disabled, to be used again by MakeOverlay, while the texture is
    // destroyed and made afresh when next needed.
    if (Object::ObjectToBool(mHighlight))
        mHighlight->set_enabled(false);
    if (Object::ObjectToBool(mCaret))
        mCaret->set_enabled(false);
    if (Object::ObjectToBool(mBlankTex))
    {
        UITools::DestroyObject(reinterpret_cast<DazazEngine::Object*>(mBlankTex));
        mBlankTex = nullptr;
    }
}

void UIInput::DefineClass(ro2ded::ClassBuilder<UIInput>& c)
{
    // Some names share one body: selected with isSelected, and selectionEnd with cursorPosition.
    // The casts choose between the two Validate overloads. Insert and Cleanup are registered with
    // virtual slots, so a derived class can replace them.
    c.Name(uitoolkit::kAssembly, "", "UIInput")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("label", &UIInput::label)
        .Field("inputType", &UIInput::inputType)
        .Field("onReturnKey", &UIInput::onReturnKey)
        .Field("keyboardType", &UIInput::keyboardType)
        .Field("hideInput", &UIInput::hideInput)
        .Field("selectAllTextOnFocus", &UIInput::selectAllTextOnFocus)
        .Field("validation", &UIInput::validation)
        .Field("characterLimit", &UIInput::characterLimit)
        .Field("savedAs", &UIInput::savedAs)
        .Field("selectOnTab", &UIInput::selectOnTab)
        .Field("activeTextColor", &UIInput::activeTextColor)
        .Field("caretColor", &UIInput::caretColor)
        .Field("selectionColor", &UIInput::selectionColor)
        .Field("onSubmit", &UIInput::onSubmit)
        .Field("onChange", &UIInput::onChange)
        .Field("onValidate", &UIInput::onValidate)
        .Field("mValue", &UIInput::mValue, ro2ded::kFieldPrivate)
        .Field("mDefaultText", &UIInput::mDefaultText, ro2ded::kFieldPrivate)
        .Field("mDefaultColor", &UIInput::mDefaultColor, ro2ded::kFieldPrivate)
        .Field("mDoInit", &UIInput::mDoInit, ro2ded::kFieldPrivate)
        .Field("mAlignment", &UIInput::mAlignment, ro2ded::kFieldPrivate)
        .Field("mLoadSavedValue", &UIInput::mLoadSavedValue, ro2ded::kFieldPrivate)
        .Field("mSelectionStart", &UIInput::mSelectionStart, ro2ded::kFieldPrivate)
        .Field("mSelectionEnd", &UIInput::mSelectionEnd, ro2ded::kFieldPrivate)
        .Field("mHighlight", &UIInput::mHighlight, ro2ded::kFieldPrivate)
        .Field("mCaret", &UIInput::mCaret, ro2ded::kFieldPrivate)
        .Field("mBlankTex", &UIInput::mBlankTex, ro2ded::kFieldPrivate)
        .Field("mNextBlink", &UIInput::mNextBlink, ro2ded::kFieldPrivate)
        .Field("mLastAlpha", &UIInput::mLastAlpha, ro2ded::kFieldPrivate)
        .Field("mCached", &UIInput::mCached, ro2ded::kFieldPrivate)
        .Field("mSelectMe", &UIInput::mSelectMe, ro2ded::kFieldPrivate)
        .Field("mSelectTime", &UIInput::mSelectTime, ro2ded::kFieldPrivate)
        .Field("mStarted", &UIInput::mStarted, ro2ded::kFieldPrivate)
        .Field("mCam", &UIInput::mCam, ro2ded::kFieldPrivate)
        .Field("mEllipsis", &UIInput::mEllipsis, ro2ded::kFieldPrivate)
        .Method("get_defaultText", &UIInput::get_defaultText)
        .Method("set_defaultText", &UIInput::set_defaultText)
        .Method("get_defaultColor", &UIInput::get_defaultColor)
        .Method("set_defaultColor", &UIInput::set_defaultColor)
        .Method("get_inputShouldBeHidden", &UIInput::get_inputShouldBeHidden)
        .Method("get_value", &UIInput::get_value)
        .Method("set_value", &UIInput::set_value)
        .Method("get_isSelected", &UIInput::get_isSelected)
        .Method("set_isSelected", &UIInput::set_isSelected)
        .Method("get_selected", &UIInput::get_isSelected)
        .Method("set_selected", &UIInput::set_isSelected)
        .Method("get_cursorPosition", &UIInput::get_cursorPosition)
        .Method("set_cursorPosition", &UIInput::set_cursorPosition)
        .Method("get_selectionStart", &UIInput::get_selectionStart)
        .Method("set_selectionStart", &UIInput::set_selectionStart)
        .Method("get_selectionEnd", &UIInput::get_cursorPosition)
        .Method("set_selectionEnd", &UIInput::set_cursorPosition)
        .Method("get_caret", &UIInput::get_caret)
        .Method("Set", &UIInput::Set)
        .Method("Validate", static_cast<System::String* (UIInput::*)(System::String*)>(&UIInput::Validate))
        .Method("Validate", static_cast<char16_t (UIInput::*)(System::String*, int32_t, char16_t)>(&UIInput::Validate))
        .Method("Init", &UIInput::Init)
        .Method("Start", &UIInput::Start)
        .Method("SaveToPlayerPrefs", &UIInput::SaveToPlayerPrefs)
        .Method("SaveValue", &UIInput::SaveValue)
        .Method("LoadValue", &UIInput::LoadValue)
        .Virtual("Insert", InsertSlot, &UIInput::InsertImpl)
        .Virtual("Cleanup", CleanupSlot, &UIInput::CleanupImpl)
        .Method("DoBackspace", &UIInput::DoBackspace)
        .Method("GetLeftText", &UIInput::GetLeftText)
        .Method("GetRightText", &UIInput::GetRightText)
        .Method("GetSelection", &UIInput::GetSelection)
        .Method("Submit", &UIInput::Submit)
        .Method("ExecuteOnChange", &UIInput::ExecuteOnChange)
        .Method("RemoveFocus", &UIInput::RemoveFocus)
        .Method("OnDestroy", &UIInput::OnDestroy)
        .Method("OnSelect", &UIInput::OnSelect)
        .Method("UpdateLabel", &UIInput::UpdateLabel)
        .Method("OnDisable", &UIInput::OnDisable)
        .Method("Update", &UIInput::Update)
        .Method("OnKey", &UIInput::OnKey)
        .Method("OnPress", &UIInput::OnPress)
        .Method("OnDrag", &UIInput::OnDrag)
        .Method("GetCharUnderMouse", &UIInput::GetCharUnderMouse);
}
