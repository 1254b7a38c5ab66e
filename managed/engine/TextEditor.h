#pragma once

#include <cstdint>
#include <string>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
struct GUIContent;
struct GUIStyle;
struct TouchScreenKeyboard;
struct Event;

// The unit by which a drag after a double or triple click extends the
// selection.
enum class TextDragSnapping : int32_t
{
    Words = 0,
    Paragraphs = 1,
};
void DefineClass(ro2ded::ClassBuilder<TextDragSnapping>& c);

// The keyboard operations of the editor; 8, 9, 24, 25 and values outside
// 0..45 have none.
enum class TextEditOperation : int32_t
{
    MoveLeft = 0,
    MoveRight = 1,
    MoveUp = 2,
    MoveDown = 3,
    MoveLineStart = 4,
    MoveLineEnd = 5,
    MoveTextStart = 6,
    MoveTextEnd = 7,
    MovePageUp = 8,
    MovePageDown = 9,
    MoveGraphicalLineStart = 10,
    MoveGraphicalLineEnd = 11,
    MoveWordLeft = 12,
    MoveWordRight = 13,
    MoveParagraphForward = 14,
    MoveParagraphBackward = 15,
    MoveToStartOfNextWord = 16,
    MoveToEndOfPreviousWord = 17,
    SelectLeft = 18,
    SelectRight = 19,
    SelectUp = 20,
    SelectDown = 21,
    SelectTextStart = 22,
    SelectTextEnd = 23,
    SelectPageUp = 24,
    SelectPageDown = 25,
    ExpandSelectGraphicalLineStart = 26,
    ExpandSelectGraphicalLineEnd = 27,
    SelectGraphicalLineStart = 28,
    SelectGraphicalLineEnd = 29,
    SelectWordLeft = 30,
    SelectWordRight = 31,
    SelectToEndOfPreviousWord = 32,
    SelectToStartOfNextWord = 33,
    SelectParagraphBackward = 34,
    SelectParagraphForward = 35,
    Delete = 36,
    Backspace = 37,
    DeleteWordBack = 38,
    DeleteWordForward = 39,
    DeleteLineBack = 40,
    Cut = 41,
    Copy = 42,
    Paste = 43,
    SelectAll = 44,
    SelectNone = 45,
};
void DefineClass(ro2ded::ClassBuilder<TextEditOperation>& c);

// The editing state of one text field: its text, a cursor and a selection
// anchor (indices 0..length, kept there by every operation), the field's
// rectangle and style, the text's scroll position inside it, the focus and
// the drag-selection mode. It reads no input itself: the text field routes
// mouse and key events to it.
struct TextEditor : System::Object
{
    TouchScreenKeyboard* keyboardOnScreen = nullptr;
    int32_t controlID = 0;
    GUIStyle* style = nullptr;
    bool multiline = false;
    bool hasFocus = false;
    Vector2 scrollOffset{0.0f, 0.0f};
    GUIContent* content = nullptr;
    Rect m_position{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_cursorIndex = 0;
    int32_t m_selectIndex = 0;
    bool revealCursor = false;
    Vector2 graphicalCursorPos{0.0f, 0.0f};
    Vector2 graphicalSelectCursorPos{0.0f, 0.0f};
    bool dragSelectsWholeWords = false;
    int32_t dragAnchorIndex = 0;
    TextDragSnapping dragSnapping = TextDragSnapping::Words;
    bool justSelectedWord = false;
    int32_t altCursorIndex = -1;
    System::String* backupText = nullptr;
    int32_t backupCursorIndex = 0;
    int32_t backupSelectIndex = 0;
    // Set by the text field for password fields: their text is never copied
    // out, and their backup does not outlive the field's call.
    bool isPasswordField = false;

    using KeyBindings = System::Collections::Generic::Dictionary<Event*, TextEditOperation>;
    // Built on the first key event of any editor, then never changed.
    static inline KeyBindings* s_KeyBindings = nullptr;

    TextEditor();

    // A key-down event bound to an operation runs it (caps lock ignored);
    // true when the event matched a binding, whatever the operation did.
    bool HandleKeyEvent(Event* e);
    // True when the operation changed the text (the deletions, cut and
    // paste); an operation value without behaviour logs and gives false.
    bool PerformOperation(TextEditOperation operation);
    static void InitKeyBindings();
    static void MapKey(System::String* key, TextEditOperation action);

    System::String* get_text();
    void set_text(System::String* value);
    Rect get_position() { return m_position; }
    void set_position(Rect value);
    int32_t get_cursorIndex() { return m_cursorIndex; }
    void set_cursorIndex(int32_t value);
    int32_t get_selectIndex() { return m_selectIndex; }
    void set_selectIndex(int32_t value);
    bool get_hasSelection() { return m_cursorIndex != m_selectIndex; }
    System::String* get_SelectedText();

    void OnFocus();
    void OnLostFocus();
    void DetectFocusChange();

    // Keyboard operations.
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void MoveLineStart();
    void MoveLineEnd();
    void MoveTextStart();
    void MoveTextEnd();
    void MoveGraphicalLineStart();
    void MoveGraphicalLineEnd();
    void MoveWordLeft();
    void MoveWordRight();
    void MoveParagraphForward();
    void MoveParagraphBackward();
    void MoveToStartOfNextWord();
    void MoveToEndOfPreviousWord();
    void SelectLeft();
    void SelectRight();
    void SelectUp();
    void SelectDown();
    void SelectTextStart();
    void SelectTextEnd();
    void ExpandSelectGraphicalLineStart();
    void ExpandSelectGraphicalLineEnd();
    void SelectGraphicalLineStart();
    void SelectGraphicalLineEnd();
    void SelectWordLeft();
    void SelectWordRight();
    void SelectToEndOfPreviousWord();
    void SelectToStartOfNextWord();
    void SelectParagraphBackward();
    void SelectParagraphForward();
    bool Delete();
    bool Backspace();
    bool DeleteWordBack();
    bool DeleteWordForward();
    bool DeleteLineBack();
    bool Cut();
    void Copy();
    bool Paste();
    void SelectAll();
    void SelectNone();

    bool DeleteSelection();
    void ReplaceSelection(System::String* replacement);
    void Insert(char16_t c);
    static System::String* ReplaceNewlinesWithSpaces(System::String* value);

    // Mouse operations.
    void MoveCursorToPosition(Vector2 cursorPosition);
    void SelectToPosition(Vector2 cursorPosition);
    void SelectCurrentWord();
    void SelectCurrentParagraph();
    void SetDragSelectsWholeWords(bool on);
    void SetDragSnapping(TextDragSnapping snapping) { dragSnapping = snapping; }

    void UpdateScrollOffset();
    void UpdateScrollOffsetIfNeeded(Event* evt);
    void DrawCursor(System::String* newText);
    void SaveBackup();

    // The searches, on the current text.
    int32_t FindEndOfClassification(int32_t p, int32_t dir);
    int32_t FindStartOfNextWord(int32_t p);
    int32_t FindEndOfPreviousWord(int32_t p);
    int32_t FindNextWordBoundary(int32_t p);
    int32_t FindPrevWordBoundary(int32_t p);
    int32_t IndexOfEndOfLine(int32_t p);
    int32_t GetGraphicalLineStart(int32_t p);
    int32_t GetGraphicalLineEnd(int32_t p);
    void GrabGraphicalCursorPos();

    static void DefineClass(ro2ded::ClassBuilder<TextEditor>& c);

private:
    std::u16string Text();
    int32_t Length();
    void ForgetAltCursor() { altCursorIndex = -1; }
    // The last line feed at or before q (q inside the text), else -1.
    int32_t LastLF(int32_t q);
    int32_t IndexAt(Vector2 point);
};
} // namespace DazazEngine
