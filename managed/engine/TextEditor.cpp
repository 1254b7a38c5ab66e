/*
 * Edits a text held in a GUIContent by means of two indices, the cursor and the select index; the
 * selection is the span between them, in either order. A key event is looked up in a shared
 * binding table and becomes an operation, which runs a move, a selection change or an edit. Edits
 * work on a copy of the text, store it back and then move the indices, because the index setters
 * clamp to the stored length. A cursor change raises revealCursor, which the next scroll update
 * uses to bring the caret into view and then clears. Mouse methods turn points into indices
 * through the style, and drawing swaps the shown text into the content for a moment and puts the
 * old one back.
 */
#include "managed/engine/TextEditor.h"

#include <algorithm>
#include <string>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/Input.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/SystemInfo.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Primitives.h"

namespace DazazEngine
{
namespace text_editor_rules
{
// Paragraph and line searches look for this character alone; a line that is merely wrapped on
// screen has none and is found through the style instead.
constexpr char16_t kLineFeed = u'\n';

// Neighbouring characters of the same class form one run, the unit that double clicks and some of
// the word moves work with.
enum CharClass
{
    kWhiteSpace,
    kLetterLike,
    kSymbol,
};

// The apostrophe counts as part of a word, so "don't" is one word and not three pieces.
bool IsWordChar(char16_t c)
{
    return System::Char::IsLetter(c) || System::Char::IsDigit(c) || c == u'\'';
}

// White space is tested first; whatever is neither white space nor a word character, such as a
// comma, is a symbol.
CharClass ClassifyChar(char16_t c)
{
    if (System::Char::IsWhiteSpace(c))
        return kWhiteSpace;
    return IsWordChar(c) ? kLetterLike : kSymbol;
}

// Both ends are valid results: an index equal to the text length is the place after the last
// character.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace text_editor_rules
using namespace text_editor_rules;

// Gives a new editor a style and a content at once, since nearly every method checks one of them
// for null before working.
TextEditor::TextEditor()
{
    style = GUIStyle::get_none();
    content = ro2ded::New<GUIContent>();
}

// Returns a copy in which a null text reads as empty. Changing the copy has no effect on the
// editor until it is written back through the content.
std::u16string TextEditor::Text()
{
    System::String* text = ro2ded::NullCheck(content)->get_text();
    return text != nullptr ? std::u16string(text->View()) : std::u16string();
}

// Counts UTF-16 units without copying the text, and gives 0 for a null text, in agreement with
// Text().
int32_t TextEditor::Length()
{
    System::String* text = ro2ded::NullCheck(content)->get_text();
    return text != nullptr ? text->get_Length() : 0;
}

System::String* TextEditor::get_text()
{
    return ro2ded::NullCheck(content)->get_text();
}

// The new text is stored first, so that both indices are clamped to its length: with the cursor at
// 8, a text of 5 units moves it to 5. The fields are written directly, so this does not raise
// revealCursor.
void TextEditor::set_text(System::String* value)
{
    ro2ded::NullCheck(content)->set_text(value);
    const int32_t length = Length();
    m_cursorIndex = Clamp(m_cursorIndex, 0, length);
    m_selectIndex = Clamp(m_selectIndex, 0, length);
}

// Setting the same rectangle again returns early and leaves the scroll offset and a pending reveal
// request as they are.
void TextEditor::set_position(Rect value)
{
    if (value.m_XMin == m_position.m_XMin && value.m_YMin == m_position.m_YMin && value.m_Width == m_position.m_Width &&
        value.m_Height == m_position.m_Height)
        return;
    m_position = value;
    UpdateScrollOffset();
}

// The comparison uses the clamped value, so asking for 9 in a text of 5 with the cursor already at
// 5 counts as no move and does not raise revealCursor.
void TextEditor::set_cursorIndex(int32_t value)
{
    const int32_t previous = m_cursorIndex;
    m_cursorIndex = Clamp(value, 0, Length());
    if (m_cursorIndex != previous)
        revealCursor = true;
}

// Unlike the cursor setter this raises no reveal request: the view follows the cursor and not the
// other end of the selection.
void TextEditor::set_selectIndex(int32_t value)
{
    m_selectIndex = Clamp(value, 0, Length());
}

// Works for either order of the indices: cursor 5 and select 2 give the three units 2, 3 and 4.
// Equal indices give an empty string.
System::String* TextEditor::get_SelectedText()
{
    const int32_t from = std::min(m_cursorIndex, m_selectIndex);
    return System::String::New(Text().substr(from, std::abs(m_cursorIndex - m_selectIndex)));
}

// ---------------------------------------------------------------- focus

void TextEditor::OnFocus()
{
    // A multiline text starts with a bare cursor at the beginning, while a single line is selected
    // whole, so that the next insertion replaces it.
    if (multiline)
    {
        set_selectIndex(0);
        set_cursorIndex(0);
    }
    else
    {
        SelectAll();
    }
    hasFocus = true;
}

// Resets the scroll offset too, so a field without focus shows its text from the beginning.
void TextEditor::OnLostFocus()
{
    hasFocus = false;
    scrollOffset = Vector2{0.0f, 0.0f};
}

// Brings hasFocus in line with the control that owns the keyboard. Gaining or losing focus can
// move the indices or the scroll offset, so callers must expect both to change here.
void TextEditor::DetectFocusChange()
{
    if (hasFocus && controlID != GUIUtility::get_keyboardControl())
        OnLostFocus();
    if (!hasFocus && controlID == GUIUtility::get_keyboardControl())
        OnFocus();
}

// ---------------------------------------------------------------- searches

int32_t TextEditor::LastLF(int32_t q)
{
    const std::u16string text = Text();
    // An index outside the text gives -1, the same as when no line feed is found. Callers add 1 to
    // get the start of a line, which then becomes 0. In "ab\ncd", index 4 finds the feed at 2, so
    // its line starts at 3. A feed at q itself counts.
    if (q < 0 || q >= static_cast<int32_t>(text.size()))
        return -1;
    for (int32_t i = q; i >= 0; --i)
        if (text[i] == kLineFeed)
            return i;
    return -1;
}

// Walks from p to the border of its run, with dir either 1 or -1. In "ab  cd", index 5 gives 6
// going forward and 4 going back: the index just past the run, or its first character. An index
// outside the text comes back unchanged.
int32_t TextEditor::FindEndOfClassification(int32_t p, int32_t dir)
{
    const std::u16string text = Text();
    const int32_t length = static_cast<int32_t>(text.size());
    if (p < 0 || p >= length)
        return p;
    const CharClass kind = ClassifyChar(text[p]);
    do
    {
        p += dir;
        if (p < 0)
            return 0;
        if (p >= length)
            return length;
    } while (ClassifyChar(text[p]) == kind);
    // Going back, the loop has stopped one character before the run, hence the step forward by
    // one.
    return dir == 1 ? p : p + 1;
}

int32_t TextEditor::FindStartOfNextWord(int32_t p)
{
    const std::u16string text = Text();
    const int32_t length = static_cast<int32_t>(text.size());
    // Past the last character there is nothing to classify, so the end of the text is the answer.
    if (p >= length)
        return length;
    const char16_t ch = text[p];
    // A tab or line feed is stepped over singly, so a word move stops at each of them and does not
    // jump a whole block of blank lines.
    if (ch == u'\t' || ch == kLineFeed)
        return p + 1;
    if (!System::Char::IsWhiteSpace(ch))
    {
        // Leaves the run that p is in: in "foo  bar", 0 goes to 3 here and the space loop below
        // then goes on to 5.
        const CharClass kind = ClassifyChar(ch);
        while (p < length && ClassifyChar(text[p]) == kind)
            ++p;
        if (p == length)
            return length;
    }
    // The skipping starts only on a space, but then takes any white space. From 0, "foo\nbar"
    // stops at 3 on the line feed, while "foo \nbar" goes through to 5.
    if (text[p] == u' ')
        while (p < length && System::Char::IsWhiteSpace(text[p]))
            ++p;
    return p;
}

// Goes back over spaces and then to the first character of the run before them, so the result is
// the start of that run: from 9 in "foo bar  " it is 4. A tab or line feed just before p is a stop
// of its own: from 4 in "foo\n" the result is 3.
int32_t TextEditor::FindEndOfPreviousWord(int32_t p)
{
    if (p <= 0)
        return 0;
    const std::u16string text = Text();
    int32_t i = p - 1;
    while (i >= 1 && text[i] == u' ')
        --i;
    if (!System::Char::IsWhiteSpace(text[i]))
        while (i >= 1 && ClassifyChar(text[i - 1]) == ClassifyChar(text[i]))
            --i;
    return i;
}

// Skips everything that is not a word character and then the word itself, ending just past it. In
// "a, bc d", 1 goes to 3 and then to 5. Symbols are passed over here, whereas FindStartOfNextWord
// stops at them.
int32_t TextEditor::FindNextWordBoundary(int32_t p)
{
    const std::u16string text = Text();
    const int32_t length = static_cast<int32_t>(text.size());
    while (p < length && !IsWordChar(text[p]))
        ++p;
    while (p < length && IsWordChar(text[p]))
        ++p;
    return p;
}

// The mirror of FindNextWordBoundary: skips back over separators and then over the word, and
// returns the word's first index. In "ab, cd", 6 gives 4, and from 4 the comma and space are
// skipped to give 0.
int32_t TextEditor::FindPrevWordBoundary(int32_t p)
{
    int32_t i = p - 1;
    if (i < 0)
        return 0;
    const std::u16string text = Text();
    // Index 0 is not tested by the first loop.
    while (i >= 1 && !IsWordChar(text[i]))
        --i;
    // The loop ends one before the word, or at -1 when the word opens the text, so the return adds
    // 1 in both cases.
    while (i >= 0 && IsWordChar(text[i]))
        --i;
    return i + 1;
}

// Gives the index of the line feed itself, or the text length when none follows. In "ab\ncd", 0
// gives 2 and 3 gives 5. A start past the end is allowed, because find then reports no match.
int32_t TextEditor::IndexOfEndOfLine(int32_t p)
{
    const std::u16string text = Text();
    const size_t at = text.find(kLineFeed, static_cast<size_t>(std::max(p, 0)));
    return at == std::u16string::npos ? static_cast<int32_t>(text.size()) : static_cast<int32_t>(at);
}

// Measures against m_position, the same rectangle GrabGraphicalCursorPos uses, so a point taken
// from there can be shifted and turned back into an index.
int32_t TextEditor::IndexAt(Vector2 point)
{
    return ro2ded::NullCheck(style)->GetCursorStringIndex(m_position, content, point);
}

// Takes the height at which p is drawn and asks for the index at the left edge there. This finds
// the start of a line as drawn, including lines made by wrapping.
int32_t TextEditor::GetGraphicalLineStart(int32_t p)
{
    const Vector2 at = ro2ded::NullCheck(style)->GetCursorPixelPosition(m_position, content, p);
    return IndexAt(Vector2{0.0f, at.y});
}

// The large step to the right is meant to land beyond the end of the drawn line, so that the style
// answers with the last index on it.
int32_t TextEditor::GetGraphicalLineEnd(int32_t p)
{
    const Vector2 at = ro2ded::NullCheck(style)->GetCursorPixelPosition(m_position, content, p);
    return IndexAt(Vector2{at.x + 5000.0f, at.y});
}

// Callers grab afresh before each vertical step, because UpdateScrollOffset and DrawCursor
// overwrite graphicalCursorPos with a position measured from a rectangle at the origin. The style
// is checked in the first call, on which the second and the callers' later uses of it rely.
void TextEditor::GrabGraphicalCursorPos()
{
    graphicalCursorPos = ro2ded::NullCheck(style)->GetCursorPixelPosition(m_position, content, m_cursorIndex);
    graphicalSelectCursorPos = style->GetCursorPixelPosition(m_position, content, m_selectIndex);
}

// ---------------------------------------------------------------- moves

void TextEditor::MoveLeft()
{
    // A selection collapses to its lower end without a further step: cursor 2 and select 6 both
    // end at 2. A bare cursor moves by one, and the setter holds it at 0.
    if (!get_hasSelection())
    {
        set_cursorIndex(m_cursorIndex - 1);
        set_selectIndex(m_cursorIndex);
    }
    else if (m_selectIndex > m_cursorIndex)
        set_selectIndex(m_cursorIndex);
    else
        set_cursorIndex(m_selectIndex);
    ForgetAltCursor();
}

void TextEditor::MoveRight()
{
    // Mirrors MoveLeft with the upper end: cursor 2 and select 6 both end at 6.
    ForgetAltCursor();
    if (!get_hasSelection())
    {
        set_cursorIndex(m_cursorIndex + 1);
        // A focus change can run OnFocus, which may select the whole text. The select index is set
        // after it, so the two indices are equal again in the end.
        DetectFocusChange();
        set_selectIndex(m_cursorIndex);
    }
    else if (m_selectIndex > m_cursorIndex)
        set_cursorIndex(m_selectIndex);
    else
        set_selectIndex(m_cursorIndex);
}

void TextEditor::MoveUp()
{
    // First collapses the selection to its upper end, from which the step up is taken.
    if (m_selectIndex < m_cursorIndex)
        set_selectIndex(m_cursorIndex);
    else
        set_cursorIndex(m_selectIndex);
    GrabGraphicalCursorPos();
    // The position is the top of the cursor's line, so one pixel higher lies in the line above.
    graphicalCursorPos.y -= 1.0f;
    const int32_t i = IndexAt(graphicalCursorPos);
    set_selectIndex(i);
    set_cursorIndex(i);
    if (m_cursorIndex <= 0)
        ForgetAltCursor();
}

void TextEditor::MoveDown()
{
    // Collapses to the lower end here, the opposite of MoveUp.
    if (m_selectIndex > m_cursorIndex)
        set_selectIndex(m_cursorIndex);
    else
        set_cursorIndex(m_selectIndex);
    GrabGraphicalCursorPos();
    // One line height leads to the next line's top and the extra 5 go safely into it. The style
    // was checked in GrabGraphicalCursorPos.
    graphicalCursorPos.y += style->get_lineHeight() + 5.0f;
    const int32_t i = IndexAt(graphicalCursorPos);
    set_selectIndex(i);
    set_cursorIndex(i);
    if (m_cursorIndex == Length())
        ForgetAltCursor();
}

void TextEditor::MoveLineStart()
{
    const std::u16string text = Text();
    // Starts at the lower end of the selection and goes back until the character before p is a
    // line feed. In "ab\ncd", cursor 5 goes to 3; wrapping plays no part, unlike in
    // MoveGraphicalLineStart.
    int32_t p = std::min(m_cursorIndex, m_selectIndex);
    while (p > 0 && text[p - 1] != kLineFeed)
        --p;
    set_cursorIndex(p);
    set_selectIndex(p);
}

void TextEditor::MoveLineEnd()
{
    const std::u16string text = Text();
    const int32_t length = static_cast<int32_t>(text.size());
    // Starts at the upper end and stops on the line feed, not after it, so the cursor stays in the
    // same line.
    int32_t p = std::max(m_cursorIndex, m_selectIndex);
    while (p < length && text[p] != kLineFeed)
        ++p;
    set_cursorIndex(p);
    set_selectIndex(p);
}

void TextEditor::MoveTextStart()
{
    set_cursorIndex(0);
    set_selectIndex(0);
}

void TextEditor::MoveTextEnd()
{
    set_cursorIndex(Length());
    set_selectIndex(Length());
}

// Leaves a selection by its lower end and then goes to the start of the line as drawn, wrapped
// lines included.
void TextEditor::MoveGraphicalLineStart()
{
    const int32_t p = GetGraphicalLineStart(std::min(m_cursorIndex, m_selectIndex));
    set_selectIndex(p);
    set_cursorIndex(p);
}

// Counterpart of MoveGraphicalLineStart that sets out from the upper end of the selection.
void TextEditor::MoveGraphicalLineEnd()
{
    const int32_t p = GetGraphicalLineEnd(std::max(m_cursorIndex, m_selectIndex));
    set_selectIndex(p);
    set_cursorIndex(p);
}

void TextEditor::MoveWordLeft()
{
    // The cursor goes to the lower end first, so the word search starts at the left edge of a
    // selection whichever way it was made.
    set_cursorIndex(std::min(m_cursorIndex, m_selectIndex));
    set_cursorIndex(FindPrevWordBoundary(m_cursorIndex));
    set_selectIndex(m_cursorIndex);
}

void TextEditor::MoveWordRight()
{
    // The search starts at the right edge of a selection, as the matching step in MoveWordLeft
    // does at the left.
    set_cursorIndex(std::max(m_cursorIndex, m_selectIndex));
    const int32_t p = FindNextWordBoundary(m_cursorIndex);
    set_selectIndex(p);
    set_cursorIndex(p);
    ForgetAltCursor();
}

void TextEditor::MoveParagraphForward()
{
    set_cursorIndex(std::max(m_cursorIndex, m_selectIndex));
    if (m_cursorIndex < Length())
    {
        // Searching from one past the cursor lets a cursor that stands on a line feed go on to the
        // next one. In "ab\ncd\n", 2 goes to 5; a search from 2 itself would find the same feed
        // again.
        const int32_t p = IndexOfEndOfLine(m_cursorIndex + 1);
        set_cursorIndex(p);
        set_selectIndex(p);
    }
}

void TextEditor::MoveParagraphBackward()
{
    set_cursorIndex(std::min(m_cursorIndex, m_selectIndex));
    if (m_cursorIndex > 1)
    {
        // Starting two back skips the line feed just before a cursor at the start of a paragraph.
        // In "ab\ncd\nef", 6 searches from 4, finds the feed at 2 and lands on 3. Cursors at 0 and
        // 1 have no such index and go to 0.
        const int32_t p = LastLF(m_cursorIndex - 2) + 1;
        set_cursorIndex(p);
        set_selectIndex(p);
    }
    else
    {
        set_cursorIndex(0);
        set_selectIndex(0);
    }
}

void TextEditor::MoveToStartOfNextWord()
{
    ForgetAltCursor();
    // With a selection, the key just collapses it to the upper end by way of MoveRight; no word is
    // skipped.
    if (get_hasSelection())
    {
        MoveRight();
        return;
    }
    const int32_t p = FindStartOfNextWord(m_cursorIndex);
    set_selectIndex(p);
    set_cursorIndex(p);
}

void TextEditor::MoveToEndOfPreviousWord()
{
    ForgetAltCursor();
    // As in MoveToStartOfNextWord, a selection is collapsed and not moved from, here to its lower
    // end.
    if (get_hasSelection())
    {
        MoveLeft();
        return;
    }
    const int32_t p = FindEndOfPreviousWord(m_cursorIndex);
    set_selectIndex(p);
    set_cursorIndex(p);
}

// ---------------------------------------------------------------- selection

void TextEditor::SelectLeft()
{
    // SelectCurrentWord leaves the cursor at the word's end. The first step left then swaps the
    // two ends, so that the selection grows instead of shrinking: a word from 4 to 7 becomes 3 to
    // 7.
    if (justSelectedWord && m_cursorIndex > m_selectIndex)
    {
        const int32_t old = m_cursorIndex;
        set_cursorIndex(m_selectIndex);
        set_selectIndex(old);
    }
    // Clearing the flag limits the swap to the first step after a word was selected; later steps
    // move the cursor in the ordinary way.
    justSelectedWord = false;
    set_cursorIndex(m_cursorIndex - 1);
}

void TextEditor::SelectRight()
{
    // The same swap for the other direction: it brings the cursor to the upper end, so the word
    // grows to the right.
    if (justSelectedWord && m_cursorIndex < m_selectIndex)
    {
        const int32_t old = m_cursorIndex;
        set_cursorIndex(m_selectIndex);
        set_selectIndex(old);
    }
    justSelectedWord = false;
    set_cursorIndex(m_cursorIndex + 1);
}

void TextEditor::SelectUp()
{
    // Same pixel step as in MoveUp, but the select index stays put as the fixed end of the
    // selection.
    GrabGraphicalCursorPos();
    graphicalCursorPos.y -= 1.0f;
    set_cursorIndex(IndexAt(graphicalCursorPos));
}

void TextEditor::SelectDown()
{
    // Same step down as in MoveDown, again with the cursor alone moving.
    GrabGraphicalCursorPos();
    graphicalCursorPos.y += style->get_lineHeight() + 5.0f;
    set_cursorIndex(IndexAt(graphicalCursorPos));
}

void TextEditor::SelectTextStart()
{
    set_cursorIndex(0);
}

void TextEditor::SelectTextEnd()
{
    set_cursorIndex(Length());
}

void TextEditor::ExpandSelectGraphicalLineStart()
{
    ForgetAltCursor();
    // The selection can only grow towards the line start. When the cursor is the upper end, the
    // two ends trade places: select 3 and cursor 7 become select 7 and a cursor at the start of
    // the line that holds 3.
    if (m_cursorIndex < m_selectIndex)
    {
        set_cursorIndex(GetGraphicalLineStart(m_cursorIndex));
    }
    else
    {
        const int32_t old = m_cursorIndex;
        set_cursorIndex(GetGraphicalLineStart(m_selectIndex));
        set_selectIndex(old);
    }
}

void TextEditor::ExpandSelectGraphicalLineEnd()
{
    ForgetAltCursor();
    // Mirror case: select 7 and cursor 3 become select 3 and a cursor at the end of the drawn line
    // that holds 7.
    if (m_cursorIndex > m_selectIndex)
    {
        set_cursorIndex(GetGraphicalLineEnd(m_cursorIndex));
    }
    else
    {
        const int32_t old = m_cursorIndex;
        set_cursorIndex(GetGraphicalLineEnd(m_selectIndex));
        set_selectIndex(old);
    }
}

// Keeps the select index as it is, so a selection may shrink or turn over, which the Expand
// variant avoids.
void TextEditor::SelectGraphicalLineStart()
{
    ForgetAltCursor();
    set_cursorIndex(GetGraphicalLineStart(m_cursorIndex));
}

void TextEditor::SelectGraphicalLineEnd()
{
    ForgetAltCursor();
    set_cursorIndex(GetGraphicalLineEnd(m_cursorIndex));
}

void TextEditor::SelectWordLeft()
{
    ForgetAltCursor();
    const int32_t saved = m_selectIndex, oldCursor = m_cursorIndex;
    // MoveWordLeft sets out from the lower end of the selection. Collapsing onto the cursor first
    // makes it start at the cursor; the real select index is put back afterwards.
    set_selectIndex(m_cursorIndex);
    MoveWordLeft();
    set_selectIndex(saved);
    // A cursor that began to the right of the select index stops there instead of crossing it. In
    // "foo bar" with select 5 and cursor 7, the word move reaches 4 and is pulled back to 5, which
    // empties the selection.
    if (oldCursor > saved)
        set_cursorIndex(std::max(m_cursorIndex, m_selectIndex));
}

void TextEditor::SelectWordRight()
{
    ForgetAltCursor();
    const int32_t saved = m_selectIndex, oldCursor = m_cursorIndex;
    // Collapsed for the same reason as in SelectWordLeft, since MoveWordRight starts from the
    // upper end.
    set_selectIndex(m_cursorIndex);
    MoveWordRight();
    set_selectIndex(saved);
    // Stops at the select index when coming from its left: in "foo bar", cursor 0 would go to 3,
    // but a select index of 2 holds it at 2.
    if (oldCursor < saved)
        set_cursorIndex(std::min(m_cursorIndex, m_selectIndex));
}

// Moves the cursor by runs and, unlike SelectWordLeft, lets it pass the select index.
void TextEditor::SelectToEndOfPreviousWord()
{
    ForgetAltCursor();
    set_cursorIndex(FindEndOfPreviousWord(m_cursorIndex));
}

void TextEditor::SelectToStartOfNextWord()
{
    ForgetAltCursor();
    set_cursorIndex(FindStartOfNextWord(m_cursorIndex));
}

void TextEditor::SelectParagraphBackward()
{
    ForgetAltCursor();
    const int32_t oldCursor = m_cursorIndex, oldSelect = m_selectIndex;
    if (oldCursor < 2)
    {
        set_cursorIndex(0);
        set_selectIndex(0);
        return;
    }
    // Uses the same step of two as MoveParagraphBackward, but moves the cursor alone.
    set_cursorIndex(LastLF(oldCursor - 2) + 1);
    // The cursor halts at the select index before going past it. In "ab\ncdef" with select 5 and
    // cursor 7, the paragraph start 3 lies beyond, so the cursor ends at 5.
    if (oldCursor > oldSelect && m_cursorIndex < m_selectIndex)
        set_cursorIndex(m_selectIndex);
}

void TextEditor::SelectParagraphForward()
{
    ForgetAltCursor();
    const int32_t oldCursor = m_cursorIndex, oldSelect = m_selectIndex;
    if (oldCursor < Length())
    {
        set_cursorIndex(IndexOfEndOfLine(oldCursor + 1));
        // The same halt going forward: in "abcd\nef" with cursor 0 and select 2, the line feed at
        // 4 is beyond the select index, so the cursor stops at 2.
        if (oldCursor < oldSelect && m_cursorIndex > m_selectIndex)
            set_cursorIndex(m_selectIndex);
    }
}

// The cursor goes to the start and the select index to the end, so the view shows the beginning of
// a long text.
void TextEditor::SelectAll()
{
    set_cursorIndex(0);
    set_selectIndex(Length());
    ForgetAltCursor();
}

// Collapses onto the cursor, wherever in the selection it stands, so nothing scrolls.
void TextEditor::SelectNone()
{
    set_selectIndex(m_cursorIndex);
    ForgetAltCursor();
}

// ---------------------------------------------------------------- editing

bool TextEditor::DeleteSelection()
{
    // The result tells whether the text changed; the other deleting methods pass it on.
    if (!get_hasSelection())
        return false;
    std::u16string text = Text();
    const int32_t from = std::min(m_cursorIndex, m_selectIndex), to = std::max(m_cursorIndex, m_selectIndex);
    text.erase(from, to - from);
    content->set_text(System::String::New(text));
    // Both indices end at the lower end of the removed span, which is still a valid index in the
    // shorter text. For "abcdef" with 2 and 5, the text becomes "abf" and both indices are 2.
    if (m_cursorIndex < m_selectIndex)
        set_selectIndex(m_cursorIndex);
    else
        set_cursorIndex(m_selectIndex);
    ForgetAltCursor();
    return true;
}

void TextEditor::ReplaceSelection(System::String* replacement)
{
    // Afterwards the two indices are equal, and the cursor is the place of insertion.
    DeleteSelection();
    if (replacement == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    std::u16string text = Text();
    text.insert(m_cursorIndex, replacement->View());
    // Stored before the indices move, because their setters clamp to the stored length. In the
    // other order, text added at the end would leave the cursor in front of it.
    content->set_text(System::String::New(text));
    // The cursor goes behind the inserted text: two units put in at 2 leave it at 4.
    const int32_t p = m_cursorIndex + replacement->get_Length();
    set_cursorIndex(p);
    set_selectIndex(p);
    ForgetAltCursor();
}

// Goes through ReplaceSelection, so a typed character takes the place of a selection.
void TextEditor::Insert(char16_t c)
{
    ReplaceSelection(System::String::New(std::u16string(1, c)));
}

System::String* TextEditor::ReplaceNewlinesWithSpaces(System::String* value)
{
    std::u16string text(ro2ded::NullCheck(value)->View());
    // A line break pair counts as one break.
    // The pair's first unit becomes the space and the second is erased (a
    // replace in place is warned of by gcc 12 at -O2 as an overlapping copy).
    for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at + 1))
    {
        // Keeps the length right for the next search, which goes on just after the new space.
        text[at] = u' ';
        text.erase(at + 1, 1);
    }
    // Single breaks come after the pairs; done first, they would turn each pair into two spaces.
    // "a\r\nb\n" becomes "a b ".
    std::replace(text.begin(), text.end(), u'\n', u' ');
    std::replace(text.begin(), text.end(), u'\r', u' ');
    return System::String::New(text);
}

bool TextEditor::Delete()
{
    // A selection is what gets removed if there is one, and the single character only otherwise.
    if (get_hasSelection())
        return DeleteSelection();
    if (m_cursorIndex >= Length())
        return false;
    std::u16string text = Text();
    text.erase(m_cursorIndex, 1);
    content->set_text(System::String::New(text));
    // The indices need no change, since the text after the cursor moves up to it.
    return true;
}

bool TextEditor::Backspace()
{
    if (get_hasSelection())
        return DeleteSelection();
    if (m_cursorIndex <= 0)
        return false;
    std::u16string text = Text();
    // The old index is kept because both setters need the same value: the first one already
    // changes the cursor.
    const int32_t old = m_cursorIndex;
    text.erase(old - 1, 1);
    content->set_text(System::String::New(text));
    set_cursorIndex(old - 1);
    set_selectIndex(old - 1);
    ForgetAltCursor();
    return true;
}

bool TextEditor::DeleteWordBack()
{
    if (get_hasSelection())
        return DeleteSelection();
    const int32_t p = FindEndOfPreviousWord(m_cursorIndex);
    // The search returns its own start only at the beginning of the text, where nothing is left to
    // delete.
    if (p == m_cursorIndex)
        return false;
    std::u16string text = Text();
    text.erase(p, m_cursorIndex - p);
    content->set_text(System::String::New(text));
    set_cursorIndex(p);
    set_selectIndex(p);
    return true;
}

bool TextEditor::DeleteWordForward()
{
    if (get_hasSelection())
        return DeleteSelection();
    // The span runs to the start of the next word and so takes the spaces along: deleting at 0 in
    // "foo bar" leaves "bar". The cursor stays where it is.
    const int32_t p = FindStartOfNextWord(m_cursorIndex);
    if (m_cursorIndex >= Length())
        return false;
    std::u16string text = Text();
    text.erase(m_cursorIndex, p - m_cursorIndex);
    content->set_text(System::String::New(text));
    return true;
}

bool TextEditor::DeleteLineBack()
{
    if (get_hasSelection())
        return DeleteSelection();
    std::u16string text = Text();
    int32_t p = m_cursorIndex;
    while (p > 0 && text[p - 1] != kLineFeed)
        --p;
    // At the start of a line nothing is removed, so the line feed before it stays and lines are
    // not joined. In "ab\ncd", cursor 5 leaves "ab\n" with the cursor at 3.
    if (p == m_cursorIndex)
        return false;
    text.erase(p, m_cursorIndex - p);
    content->set_text(System::String::New(text));
    set_cursorIndex(p);
    set_selectIndex(p);
    return true;
}

bool TextEditor::Cut()
{
    // A password field is left unchanged as well as uncopied.
    if (isPasswordField)
        return false;
    // Copying has to come first, because deleting collapses the selection that Copy reads.
    Copy();
    return DeleteSelection();
}

void TextEditor::Copy()
{
    // Without a selection the system copy buffer keeps its former content.
    if (!isPasswordField && get_hasSelection())
        GUIUtility::set_systemCopyBuffer(get_SelectedText());
}

bool TextEditor::Paste()
{
    System::String* pasted = GUIUtility::get_systemCopyBuffer();
    // Returning here keeps the current selection from being deleted for the sake of an empty
    // paste.
    if (pasted == nullptr || pasted->get_Length() == 0)
        return false;
    // A single-line field must not receive line breaks, so they are turned into spaces before the
    // insertion.
    if (!multiline)
        pasted = ReplaceNewlinesWithSpaces(pasted);
    ReplaceSelection(pasted);
    return true;
}

// ---------------------------------------------------------------- mouse

void TextEditor::MoveCursorToPosition(Vector2 cursorPosition)
{
    // The scroll offset is added to get from the visible place to the place in the text: with the
    // view scrolled by 30, a click at x 10 means x 40.
    set_selectIndex(IndexAt(Vector2{cursorPosition.x + scrollOffset.x, cursorPosition.y + scrollOffset.y}));
    // Without shift the cursor joins the select index and no selection remains. With shift the
    // cursor stays, and the text between it and the click is selected.
    if (!ro2ded::NullCheck(Event::get_current())->get_shift())
        set_cursorIndex(m_selectIndex);
    DetectFocusChange();
}

void TextEditor::SelectToPosition(Vector2 cursorPosition)
{
    int32_t i = IndexAt(Vector2{cursorPosition.x + scrollOffset.x, cursorPosition.y + scrollOffset.y});
    // In a plain drag the cursor follows the pointer while the select index, set when the drag
    // began, stays.
    if (!dragSelectsWholeWords)
    {
        set_cursorIndex(i);
        return;
    }
    // This is the cursor as SetDragSelectsWholeWords saved it; the selection is rebuilt around it
    // on each call.
    const int32_t a = dragAnchorIndex;
    const int32_t length = Length();
    if (dragSnapping == TextDragSnapping::Words)
    {
        // With the pointer before the anchor, the cursor takes the start of the pointer's run and
        // the select index the end of the anchor's run. In "one two three", anchor 5 and pointer 1
        // give cursor 0 and select 7.
        if (i < a)
        {
            set_cursorIndex(FindEndOfClassification(i, -1));
            set_selectIndex(FindEndOfClassification(a, 1));
        }
        else
        {
            if (i >= length)
                i = length - 1;
            set_cursorIndex(FindEndOfClassification(i, 1));
            // After SelectCurrentWord the anchor is just past the word, so the search for the
            // word's start begins one before it. In "one two three", anchor 7 and pointer 9 give
            // cursor 13 and select 4.
            set_selectIndex(FindEndOfClassification(a - 1, -1));
        }
        return;
    }
    // The remaining snapping mode works in paragraphs, with the same two cases as for words.
    if (i < a)
    {
        set_cursorIndex(i > 0 ? LastLF(std::max(0, i - 2)) + 1 : 0);
        // The anchor may sit at the very end (a triple click in the last
        // paragraph): the search starts at the last character then, and an
        // empty text has none.
        set_selectIndex(length > 0 ? LastLF(std::min(a, length - 1)) : 0);
    }
    else
    {
        set_cursorIndex(i < length ? IndexOfEndOfLine(i) : length);
        // After SelectCurrentParagraph the anchor is just past the paragraph's line feed, so going
        // back two skips that feed. In "ab\ncd\nef", anchor 6 and pointer 7 give select 3 and
        // cursor 8.
        set_selectIndex(LastLF(std::max(0, a - 2)) + 1);
    }
}

void TextEditor::SelectCurrentWord()
{
    ForgetAltCursor();
    // Drops any earlier selection, so the word is found from the cursor alone.
    set_selectIndex(m_cursorIndex);
    const int32_t length = Length();
    if (length == 0)
        return;
    int32_t c = m_cursorIndex, s = m_selectIndex;
    // An index at the end of the text has no character of its own, so the last one decides which
    // run is selected.
    if (c >= length)
        c = length - 1;
    if (s >= length)
        s = s - 1;
    if (c < s)
    {
        set_cursorIndex(FindEndOfClassification(c, -1));
        set_selectIndex(FindEndOfClassification(s, 1));
    }
    else
    {
        // Selects the whole run under the cursor, with the cursor at its end: in "one two", cursor
        // 5 gives cursor 7 and select 4. A run of spaces or symbols is selected in the same way.
        set_cursorIndex(FindEndOfClassification(c, 1));
        set_selectIndex(FindEndOfClassification(s, -1));
    }
    // Read by SelectLeft and SelectRight, which may swap the ends on the next step.
    justSelectedWord = true;
}

void TextEditor::SelectCurrentParagraph()
{
    ForgetAltCursor();
    const int32_t length = Length();
    // Adding 1 takes the line feed into the selection. In a last paragraph without one, the result
    // is a unit too far and the setter clamps it to the length.
    if (m_cursorIndex < length)
        set_cursorIndex(IndexOfEndOfLine(m_cursorIndex) + 1);
    // Searching from one before finds the feed that precedes the paragraph, so an index already at
    // a paragraph start stays there: in "ab\ncd", 3 remains 3.
    if (m_selectIndex != 0)
        set_selectIndex(LastLF(m_selectIndex - 1) + 1);
}

// Saves the present cursor as the anchor for SelectToPosition, so the cursor must be in place
// before this is called.
void TextEditor::SetDragSelectsWholeWords(bool on)
{
    dragSelectsWholeWords = on;
    dragAnchorIndex = m_cursorIndex;
}

// ---------------------------------------------------------------- scrolling and drawing

void TextEditor::UpdateScrollOffset()
{
    GUIStyle* s = ro2ded::NullCheck(style);
    // Measuring from the origin makes the caret position independent of where the field lies, so
    // it can be compared directly with the scroll offset.
    const Rect local{0.0f, 0.0f, m_position.m_Width, m_position.m_Height};
    graphicalCursorPos = s->GetCursorPixelPosition(local, content, m_cursorIndex);
    RectOffset* padding = s->get_padding();
    const Rect r = padding->Remove(m_position);
    const float contentWidth = s->CalcSize(content).x;
    // The height depends on the width, since text may wrap within it.
    const float contentHeight = s->CalcHeight(content, m_position.m_Width);
    const float lineHeight = s->get_lineHeight();
    const float left = static_cast<float>(padding->get_left()), top = static_cast<float>(padding->get_top()),
                bottom = static_cast<float>(padding->get_bottom());
    // A text narrower than the field needs no sideways scrolling, whatever offset was left from
    // before.
    if (contentWidth < m_position.m_Width)
    {
        scrollOffset.x = 0.0f;
    }
    else if (revealCursor)
    {
        // Scrolls just far enough to show the caret at the right edge: an inner width of 100 and a
        // caret at 130 give an offset of 30. The added 1 leaves room for the caret itself.
        if (graphicalCursorPos.x + 1.0f > scrollOffset.x + r.m_Width)
            scrollOffset.x = graphicalCursorPos.x - r.m_Width;
        // Caret to the left of the visible part: with an offset of 30, left padding of 4 and a
        // caret at 20, the offset becomes 16.
        if (graphicalCursorPos.x < scrollOffset.x + left)
            scrollOffset.x = graphicalCursorPos.x - left;
    }
    if (contentHeight < r.m_Height)
    {
        scrollOffset.y = 0.0f;
    }
    else
    {
        if (revealCursor)
        {
            // Brings the bottom of the caret's line to the lower edge. With inner height 60, top
            // 2, line height 15 and a caret at 100, 115 exceeds 62 and the offset becomes 53, at
            // which the test no longer holds.
            if (graphicalCursorPos.y + lineHeight > scrollOffset.y + r.m_Height + top)
                scrollOffset.y = graphicalCursorPos.y - r.m_Height - top + lineHeight;
            if (graphicalCursorPos.y < scrollOffset.y + top)
                scrollOffset.y = graphicalCursorPos.y - top;
        }
        // Needed after text has been removed: when less than a full view remains below the offset,
        // the view is pulled back towards the end of the text, even without a reveal request.
        if (scrollOffset.y > 0.0f && contentHeight - scrollOffset.y < r.m_Height)
            scrollOffset.y = contentHeight - r.m_Height - top - bottom;
    }
    // The step above can go below zero when the text is barely taller than the view: 62 - 60 - 2 -
    // 2 is -2, which becomes 0.
    scrollOffset.y = std::max(scrollOffset.y, 0.0f);
    // The request is used up, so later updates do not pull the view back to a cursor that has not
    // moved.
    revealCursor = false;
}

void TextEditor::UpdateScrollOffsetIfNeeded(Event* evt)
{
    const EventType type = ro2ded::NullCheck(evt)->get_type();
    // Layout and repaint events leave the offset alone, so it changes with the other events and
    // stays steady while the field is drawn.
    if (type != EventType::Repaint && type != EventType::Layout)
        UpdateScrollOffset();
}

void TextEditor::DrawCursor(System::String* newText)
{
    // The content is borrowed for drawing, and this text is put back at the end.
    System::String* old = get_text();
    int32_t p = m_cursorIndex;
    System::String* composition = Input::get_compositionString();
    std::u16string shown(ro2ded::NullCheck(newText)->View());
    const bool composing = composition != nullptr && composition->get_Length() > 0;
    if (composing)
    {
        // The shown text may be shorter than the one the indices belong to; an index past its end
        // would make substr throw.
        const size_t c = std::min<size_t>(m_cursorIndex, shown.size());
        const size_t s = std::min<size_t>(m_selectIndex, shown.size());
        // Text still being composed is shown in place of the selection: "abcd" with both indices
        // at 2 and the composition "xy" shows "abxycd", and the caret is drawn at 4.
        shown = shown.substr(0, c) + std::u16string(composition->View()) + shown.substr(s);
        p = m_cursorIndex + composition->get_Length();
    }
    // Set on the content directly, because the editor's own set_text would clamp the indices to a
    // text that is shown just for the moment.
    content->set_text(System::String::New(shown));
    GUIStyle* s = ro2ded::NullCheck(style);
    graphicalCursorPos =
        s->GetCursorPixelPosition(Rect{0.0f, 0.0f, m_position.m_Width, m_position.m_Height}, content, p);
    const Vector2 offset = s->get_contentOffset();
    // Shifts the drawing by the scroll offset. The style object is changed for this, so its offset
    // is saved before and restored below; otherwise later drawing with it would be shifted too.
    s->set_contentOffset(Vector2{offset.x - scrollOffset.x, offset.y - scrollOffset.y});
    s->set_Internal_clipOffset(scrollOffset);
    // The input method shows its candidates below the caret, on the screen.
    Input::InputSetCompositionCursorPos(
        Vector2{graphicalCursorPos.x + m_position.m_XMin - scrollOffset.x,
                graphicalCursorPos.y + m_position.m_YMin + s->get_lineHeight() - scrollOffset.y});
    // While composing, the range handed to the style is that of the composition and not the
    // selection it stands in for.
    if (composing)
        s->DrawWithTextSelection(m_position, content, controlID, m_cursorIndex,
                                 m_cursorIndex + composition->get_Length(), true);
    else
        s->DrawWithTextSelection(m_position, content, controlID, m_cursorIndex, m_selectIndex);
    // A value of -1 means that there is no second caret to draw.
    if (altCursorIndex != -1)
        s->DrawCursor(m_position, content, controlID, altCursorIndex);
    s->set_contentOffset(offset);
    s->set_Internal_clipOffset(Vector2{0.0f, 0.0f});
    content->set_text(old);
}

// Text and indices are saved together, as the indices have meaning only for that text.
void TextEditor::SaveBackup()
{
    backupText = get_text();
    backupCursorIndex = m_cursorIndex;
    backupSelectIndex = m_selectIndex;
}

// ---------------------------------------------------------------- key bindings

void TextEditor::MapKey(System::String* key, TextEditOperation action)
{
    // Assigning through set_Item lets a later row for the same key replace an earlier one. The
    // table must exist by now, which InitKeyBindings sees to.
    s_KeyBindings->set_Item(Event::KeyboardEvent(key), action);
}

void TextEditor::InitKeyBindings()
{
    // The table is static and shared by all editors, so it is filled at the first key event and
    // left alone afterwards.
    if (s_KeyBindings != nullptr)
        return;
    s_KeyBindings = ro2ded::New<KeyBindings>();
    using Op = TextEditOperation;
    // Pairs a key, in the notation that Event::KeyboardEvent reads, with the operation it starts.
    struct Row
    {
        const char* key;
        Op operation;
    };
    // These rows apply on every system; one of the two tables below is added to them.
    static const Row kEveryKind[] = {
        {"left", Op::MoveLeft},       {"right", Op::MoveRight},      {"up", Op::MoveUp},
        {"down", Op::MoveDown},       {"#left", Op::SelectLeft},     {"#right", Op::SelectRight},
        {"#up", Op::SelectUp},        {"#down", Op::SelectDown},     {"delete", Op::Delete},
        {"backspace", Op::Backspace}, {"#backspace", Op::Backspace},
    };
    // Systems of kind 1 (command-key bindings).
    static const Row kCommandKind[] = {
        {"%left", Op::MoveGraphicalLineStart},
        {"%right", Op::MoveGraphicalLineEnd},
        {"&left", Op::MoveWordLeft},
        {"&right", Op::MoveWordRight},
        {"&up", Op::MoveParagraphBackward},
        {"&down", Op::MoveParagraphForward},
        {"^left", Op::MoveGraphicalLineStart},
        {"^right", Op::MoveGraphicalLineEnd},
        {"^up", Op::MoveTextStart},
        {"^down", Op::MoveTextEnd},
        {"#home", Op::SelectTextStart},
        {"#end", Op::SelectTextEnd},
        {"#&left", Op::ExpandSelectGraphicalLineStart},
        {"#&right", Op::ExpandSelectGraphicalLineEnd},
        {"#&up", Op::SelectParagraphBackward},
        {"#&down", Op::SelectParagraphForward},
        {"#^left", Op::SelectWordLeft},
        {"#^right", Op::SelectWordRight},
        {"#^up", Op::SelectParagraphBackward},
        {"#^down", Op::SelectParagraphForward},
        {"#%left", Op::ExpandSelectGraphicalLineStart},
        {"#%right", Op::ExpandSelectGraphicalLineEnd},
        {"#%up", Op::SelectTextStart},
        {"#%down", Op::SelectTextEnd},
        {"%a", Op::SelectAll},
        {"%x", Op::Cut},
        {"%c", Op::Copy},
        {"%v", Op::Paste},
        {"^d", Op::Delete},
        {"^h", Op::Backspace},
        {"^b", Op::MoveLeft},
        {"^f", Op::MoveRight},
        {"^a", Op::MoveLineStart},
        {"^e", Op::MoveLineEnd},
        {"&delete", Op::DeleteWordForward},
        {"&backspace", Op::DeleteWordBack},
        {"%backspace", Op::DeleteLineBack},
    };
    // Every other kind (control-key bindings).
    static const Row kControlKind[] = {
        {"home", Op::MoveGraphicalLineStart},
        {"end", Op::MoveGraphicalLineEnd},
        {"^left", Op::MoveWordLeft},
        {"^right", Op::MoveWordRight},
        {"^up", Op::MoveParagraphBackward},
        {"^down", Op::MoveParagraphForward},
        {"%left", Op::MoveToEndOfPreviousWord},
        {"%right", Op::MoveToStartOfNextWord},
        {"^&up", Op::MoveParagraphBackward},
        {"^&down", Op::MoveParagraphForward},
        {"#&left", Op::SelectToEndOfPreviousWord},
        {"#&right", Op::SelectToStartOfNextWord},
        {"#&up", Op::SelectParagraphBackward},
        {"#&down", Op::SelectParagraphForward},
        {"#home", Op::SelectGraphicalLineStart},
        {"#end", Op::SelectGraphicalLineEnd},
        {"^delete", Op::DeleteWordForward},
        {"^backspace", Op::DeleteWordBack},
        {"%backspace", Op::DeleteLineBack},
        {"^a", Op::SelectAll},
        {"^x", Op::Cut},
        {"^c", Op::Copy},
        {"^v", Op::Paste},
        {"#delete", Op::Cut},
        {"^insert", Op::Copy},
        {"#insert", Op::Paste},
    };
    for (const Row& row : kEveryKind)
        MapKey(System::String::New(row.key), row.operation);
    // Exactly one of the two tables is used, and any family other than 1 gets the control-key one.
    if (SystemInfo::get_operatingSystemFamily() == 1)
        for (const Row& row : kCommandKind)
            MapKey(System::String::New(row.key), row.operation);
    else
        for (const Row& row : kControlKind)
            MapKey(System::String::New(row.key), row.operation);
}

bool TextEditor::HandleKeyEvent(Event* e)
{
    InitKeyBindings();
    const EventModifiers modifiers = ro2ded::NullCheck(e)->get_modifiers();
    // Caps lock never prevents a match.
    e->set_modifiers(static_cast<EventModifiers>(static_cast<int32_t>(modifiers) & ~32));
    TextEditOperation operation{};
    // The event itself is the lookup key, which is why its modifiers have to be adjusted before
    // this call.
    const bool bound = s_KeyBindings->TryGetValue(e, operation);
    if (bound)
        PerformOperation(operation);
    // The caller gets its event back with the modifiers it came with. This follows the operation,
    // which therefore still sees the adjusted ones.
    e->set_modifiers(modifiers);
    // Tells whether the key was bound, not whether the text changed; the result of
    // PerformOperation is not passed on.
    return bound;
}

bool TextEditor::PerformOperation(TextEditOperation operation)
{
    // Raised even if the operation leaves the cursor in place, so a key press also brings back a
    // caret that was scrolled out of view.
    revealCursor = true;
    using Op = TextEditOperation;
    switch (operation)
    {
    case Op::MoveLeft:
        MoveLeft();
        break;
    case Op::MoveRight:
        MoveRight();
        break;
    case Op::MoveUp:
        MoveUp();
        break;
    case Op::MoveDown:
        MoveDown();
        break;
    case Op::MoveLineStart:
        MoveLineStart();
        break;
    case Op::MoveLineEnd:
        MoveLineEnd();
        break;
    case Op::MoveTextStart:
        MoveTextStart();
        break;
    case Op::MoveTextEnd:
        MoveTextEnd();
        break;
    case Op::MoveGraphicalLineStart:
        MoveGraphicalLineStart();
        break;
    case Op::MoveGraphicalLineEnd:
        MoveGraphicalLineEnd();
        break;
    case Op::MoveWordLeft:
        MoveWordLeft();
        break;
    case Op::MoveWordRight:
        MoveWordRight();
        break;
    case Op::MoveParagraphForward:
        MoveParagraphForward();
        break;
    case Op::MoveParagraphBackward:
        MoveParagraphBackward();
        break;
    case Op::MoveToStartOfNextWord:
        MoveToStartOfNextWord();
        break;
    case Op::MoveToEndOfPreviousWord:
        MoveToEndOfPreviousWord();
        break;
    case Op::SelectLeft:
        SelectLeft();
        break;
    case Op::SelectRight:
        SelectRight();
        break;
    case Op::SelectUp:
        SelectUp();
        break;
    case Op::SelectDown:
        SelectDown();
        break;
    case Op::SelectTextStart:
        SelectTextStart();
        break;
    case Op::SelectTextEnd:
        SelectTextEnd();
        break;
    case Op::ExpandSelectGraphicalLineStart:
        ExpandSelectGraphicalLineStart();
        break;
    case Op::ExpandSelectGraphicalLineEnd:
        ExpandSelectGraphicalLineEnd();
        break;
    case Op::SelectGraphicalLineStart:
        SelectGraphicalLineStart();
        break;
    case Op::SelectGraphicalLineEnd:
        SelectGraphicalLineEnd();
        break;
    case Op::SelectWordLeft:
        SelectWordLeft();
        break;
    case Op::SelectWordRight:
        SelectWordRight();
        break;
    case Op::SelectToEndOfPreviousWord:
        SelectToEndOfPreviousWord();
        break;
    case Op::SelectToStartOfNextWord:
        SelectToStartOfNextWord();
        break;
    case Op::SelectParagraphBackward:
        SelectParagraphBackward();
        break;
    case Op::SelectParagraphForward:
        SelectParagraphForward();
        break;
    // From here on, the editing cases return their own result, which reports a change of the text.
    // Moves and selections fall out of the switch and return false.
    case Op::Delete:
        return Delete();
    case Op::Backspace:
        return Backspace();
    case Op::DeleteWordBack:
        return DeleteWordBack();
    case Op::DeleteWordForward:
        return DeleteWordForward();
    case Op::DeleteLineBack:
        return DeleteLineBack();
    case Op::Cut:
        return Cut();
    // Copying leaves the text as it is, so it ends with false like the moves, while Cut reports
    // its deletion.
    case Op::Copy:
        Copy();
        break;
    case Op::Paste:
        return Paste();
    case Op::SelectAll:
        SelectAll();
        break;
    case Op::SelectNone:
        SelectNone();
        break;
    // Values without a case, such as MovePageUp, end here: they are logged and the text and
    // indices stay unchanged.
    default:
    {
        // The value's text form: its member name where it has one.
        const std::string text = "The text editor has no operation " + ro2ded::Box(operation)->ToString()->ToUtf8();
        Debug::DebugLog(System::String::New(text));
        break;
    }
    }
    return false;
}

void DefineClass(ro2ded::ClassBuilder<TextDragSnapping>& c)
{
    // Registered as nested in the editor's class, unlike TextEditOperation, which stands in the
    // namespace itself.
    c.NestedIn<TextEditor>("TextDragSnapping")
        .Value("Words", TextDragSnapping::Words)
        .Value("Paragraphs", TextDragSnapping::Paragraphs);
}

// The names registered here are the ones that the log message in PerformOperation shows, so each
// should match its enum member.
void DefineClass(ro2ded::ClassBuilder<TextEditOperation>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "TextEditOperation")
        .Value("MoveLeft", TextEditOperation::MoveLeft)
        .Value("MoveRight", TextEditOperation::MoveRight)
        .Value("MoveUp", TextEditOperation::MoveUp)
        .Value("MoveDown", TextEditOperation::MoveDown)
        .Value("MoveLineStart", TextEditOperation::MoveLineStart)
        .Value("MoveLineEnd", TextEditOperation::MoveLineEnd)
        .Value("MoveTextStart", TextEditOperation::MoveTextStart)
        .Value("MoveTextEnd", TextEditOperation::MoveTextEnd)
        .Value("MovePageUp", TextEditOperation::MovePageUp)
        .Value("MovePageDown", TextEditOperation::MovePageDown)
        .Value("MoveGraphicalLineStart", TextEditOperation::MoveGraphicalLineStart)
        .Value("MoveGraphicalLineEnd", TextEditOperation::MoveGraphicalLineEnd)
        .Value("MoveWordLeft", TextEditOperation::MoveWordLeft)
        .Value("MoveWordRight", TextEditOperation::MoveWordRight)
        .Value("MoveParagraphForward", TextEditOperation::MoveParagraphForward)
        .Value("MoveParagraphBackward", TextEditOperation::MoveParagraphBackward)
        .Value("MoveToStartOfNextWord", TextEditOperation::MoveToStartOfNextWord)
        .Value("MoveToEndOfPreviousWord", TextEditOperation::MoveToEndOfPreviousWord)
        .Value("SelectLeft", TextEditOperation::SelectLeft)
        .Value("SelectRight", TextEditOperation::SelectRight)
        .Value("SelectUp", TextEditOperation::SelectUp)
        .Value("SelectDown", TextEditOperation::SelectDown)
        .Value("SelectTextStart", TextEditOperation::SelectTextStart)
        .Value("SelectTextEnd", TextEditOperation::SelectTextEnd)
        .Value("SelectPageUp", TextEditOperation::SelectPageUp)
        .Value("SelectPageDown", TextEditOperation::SelectPageDown)
        .Value("ExpandSelectGraphicalLineStart", TextEditOperation::ExpandSelectGraphicalLineStart)
        .Value("ExpandSelectGraphicalLineEnd", TextEditOperation::ExpandSelectGraphicalLineEnd)
        .Value("SelectGraphicalLineStart", TextEditOperation::SelectGraphicalLineStart)
        .Value("SelectGraphicalLineEnd", TextEditOperation::SelectGraphicalLineEnd)
        .Value("SelectWordLeft", TextEditOperation::SelectWordLeft)
        .Value("SelectWordRight", TextEditOperation::SelectWordRight)
        .Value("SelectToEndOfPreviousWord", TextEditOperation::SelectToEndOfPreviousWord)
        .Value("SelectToStartOfNextWord", TextEditOperation::SelectToStartOfNextWord)
        .Value("SelectParagraphBackward", TextEditOperation::SelectParagraphBackward)
        .Value("SelectParagraphForward", TextEditOperation::SelectParagraphForward)
        .Value("Delete", TextEditOperation::Delete)
        .Value("Backspace", TextEditOperation::Backspace)
        .Value("DeleteWordBack", TextEditOperation::DeleteWordBack)
        .Value("DeleteWordForward", TextEditOperation::DeleteWordForward)
        .Value("DeleteLineBack", TextEditOperation::DeleteLineBack)
        .Value("Cut", TextEditOperation::Cut)
        .Value("Copy", TextEditOperation::Copy)
        .Value("Paste", TextEditOperation::Paste)
        .Value("SelectAll", TextEditOperation::SelectAll)
        .Value("SelectNone", TextEditOperation::SelectNone);
}

// Managed names may differ from the C++ ones, as with m_Content for content. Single steps such as
// MoveLeft or Backspace are not registered as methods; managed code starts them through
// PerformOperation.
void TextEditor::DefineClass(ro2ded::ClassBuilder<TextEditor>& c)
{
    using T = TextEditor;
    c.Name(kEngineAssembly, kEngineNamespace, "TextEditor")
        .Field("keyboardOnScreen", &T::keyboardOnScreen)
        .Field("controlID", &T::controlID)
        .Field("style", &T::style)
        .Field("multiline", &T::multiline)
        .Field("hasFocus", &T::hasFocus)
        .Field("scrollOffset", &T::scrollOffset)
        .Field("m_Content", &T::content, ro2ded::kFieldPrivate)
        .Field("m_Position", &T::m_position, ro2ded::kFieldPrivate)
        .Field("m_CursorIndex", &T::m_cursorIndex, ro2ded::kFieldPrivate)
        .Field("m_SelectIndex", &T::m_selectIndex, ro2ded::kFieldPrivate)
        .Field("m_RevealCursor", &T::revealCursor, ro2ded::kFieldPrivate)
        .Field("graphicalCursorPos", &T::graphicalCursorPos)
        .Field("graphicalSelectCursorPos", &T::graphicalSelectCursorPos)
        .Field("m_DragSelectsWholeWords", &T::dragSelectsWholeWords, ro2ded::kFieldPrivate)
        .Field("m_DragAnchorIndex", &T::dragAnchorIndex, ro2ded::kFieldPrivate)
        .Field("m_DragSnapping", &T::dragSnapping, ro2ded::kFieldPrivate)
        .Field("m_JustSelectedWord", &T::justSelectedWord, ro2ded::kFieldPrivate)
        .Field("m_AltCursorIndex", &T::altCursorIndex, ro2ded::kFieldPrivate)
        .Field("m_BackupText", &T::backupText, ro2ded::kFieldPrivate)
        .Field("m_BackupCursorIndex", &T::backupCursorIndex, ro2ded::kFieldPrivate)
        .Field("m_BackupSelectIndex", &T::backupSelectIndex, ro2ded::kFieldPrivate)
        .Field("m_IsPasswordField", &T::isPasswordField, ro2ded::kFieldPrivate)
        .StaticField("s_KeyBindings", &T::s_KeyBindings, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("HandleKeyEvent", &T::HandleKeyEvent)
        .Method("PerformOperation", &T::PerformOperation)
        .Method("get_text", &T::get_text)
        .Method("set_text", &T::set_text)
        .Method("get_position", &T::get_position)
        .Method("set_position", &T::set_position)
        .Method("get_cursorIndex", &T::get_cursorIndex)
        .Method("set_cursorIndex", &T::set_cursorIndex)
        .Method("get_selectIndex", &T::get_selectIndex)
        .Method("set_selectIndex", &T::set_selectIndex)
        .Method("get_hasSelection", &T::get_hasSelection)
        .Method("get_SelectedText", &T::get_SelectedText)
        .Method("OnFocus", &T::OnFocus)
        .Method("OnLostFocus", &T::OnLostFocus)
        .Method("DetectFocusChange", &T::DetectFocusChange)
        .Method("DeleteSelection", &T::DeleteSelection)
        .Method("ReplaceSelection", &T::ReplaceSelection)
        .Method("Insert", &T::Insert)
        .Method("Cut", &T::Cut)
        .Method("Copy", &T::Copy)
        .Method("Paste", &T::Paste)
        .Method("SelectAll", &T::SelectAll)
        .Method("SelectNone", &T::SelectNone)
        .Method("MoveCursorToPosition", &T::MoveCursorToPosition)
        .Method("SelectToPosition", &T::SelectToPosition)
        .Method("SelectCurrentWord", &T::SelectCurrentWord)
        .Method("SelectCurrentParagraph", &T::SelectCurrentParagraph)
        .Method("SetDragSelectsWholeWords", &T::SetDragSelectsWholeWords)
        .Method("UpdateScrollOffset", &T::UpdateScrollOffset)
        .Method("UpdateScrollOffsetIfNeeded", &T::UpdateScrollOffsetIfNeeded)
        .Method("DrawCursor", &T::DrawCursor)
        .Method("SaveBackup", &T::SaveBackup);
}
} // namespace DazazEngine
