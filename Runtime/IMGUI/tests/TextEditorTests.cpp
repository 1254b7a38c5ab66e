/*
 * Drives a text editor object through edits, moves, word searches, the copy buffer, a paragraph
 * drag and key events, and checks the text and both indices afterwards. The tests share a fixture
 * that resets the global GUI state around each of them and builds editors from a text, a cursor
 * and a select index. Most tests are tables: a row gives the start state and the expected end
 * state, and a loop builds a new editor per row so that no row depends on the one before. The copy
 * buffer is global and is not reset by the fixture, so the tests that read it fill it first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/IMGUI/GUIState.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/TextEditor.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"

// The text editor's operations on plain texts (indices, searches, the copy
// buffer), over the engine's GUI state.
namespace text_editor_tests
{
using namespace DazazEngine;

// Display state 0, the shared state and the current event are globals that outlive a test, so the
// fixture resets them on both sides: before, against what ran earlier, and after, for what runs
// next.
class TextEditorTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so the GUI state is touched while
        // the engine world is up.
        EngineWorldTest::SetUp();
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        // GUI code reads its event through the current one; the earlier
        // current event comes back afterwards.
        m_SavedCurrentEvent = Event::s_Current;
        // Runs after the old pointer is saved; the other order would save the master event and
        // lose the earlier one.
        Event::Internal_MakeMasterEventCurrent(0);
    }
    void TearDown() override
    {
        // The pointer goes back before the base class tears its world down.
        Event::s_Current = m_SavedCurrentEvent;
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        EngineWorldTest::TearDown();
    }
    // The cursor and select indices may come in either order: 1, 4 and 4, 1 cover the same
    // characters, with the cursor at the lower or the upper end.
    TextEditor* Editor(const char* text, int cursor, int select)
    {
        auto* editor = ro2ded::New<TextEditor>();
        // The text is set before the indices because they are kept within the text: on "abc" a
        // cursor of 9 reads back as 3.
        editor->set_text(System::String::New(text));
        editor->set_cursorIndex(cursor);
        editor->set_selectIndex(select);
        return editor;
    }
    static std::string Text(TextEditor* editor) { return editor->get_text()->ToUtf8(); }
    Event* m_SavedCurrentEvent = nullptr;
};

// Covers edits at both ends of the text, where nothing is left to remove, and moves that collapse
// a selection instead of stepping by one character.
TEST_F(TextEditorTest, EditingAndMovingKeepTheIndicesInTheText)
{
    // For a deletion, take "hello world" with 2 and 8: characters 2 to 7 go, "he" and "rld"
    // remain, and both indices land on 2, the lower end. A left move over 1 and 4 lands on 1
    // whichever of the two is the cursor.
    const struct
    {
        const char* what;
        const char* text;
        int cursor, select;
        // The move lambdas return a fixed false to fit this signature, so for those rows the text
        // and index checks carry the test.
        std::function<bool(TextEditor*)> operation;
        bool changed;
        const char* after;
        int cursorAfter, selectAfter;
    } cases[] = {
        {"backspace at the end", "ab", 2, 2, [](TextEditor* e) { return e->Backspace(); }, true, "a", 1, 1},
        {"delete at the end", "ab", 2, 2, [](TextEditor* e) { return e->Delete(); }, false, "ab", 2, 2},
        {"backspace at the start", "ab", 0, 0, [](TextEditor* e) { return e->Backspace(); }, false, "ab", 0, 0},
        {"left with a selection", "abcdef", 1, 4,
         [](TextEditor* e)
         {
             e->MoveLeft();
             return false;
         },
         false, "abcdef", 1, 1},
        {"left with a reversed selection", "abcdef", 4, 1,
         [](TextEditor* e)
         {
             e->MoveLeft();
             return false;
         },
         false, "abcdef", 1, 1},
        {"right with a selection", "abcdef", 1, 4,
         [](TextEditor* e)
         {
             e->MoveRight();
             return false;
         },
         false, "abcdef", 4, 4},
        {"word left over symbols only", "!!", 1, 1,
         [](TextEditor* e)
         {
             e->MoveWordLeft();
             return false;
         },
         false, "!!", 1, 1},
        {"a selection deleted", "hello world", 2, 8, [](TextEditor* e) { return e->Delete(); }, true, "herld", 2, 2},
        {"a word deleted backwards", "foo bar", 7, 7, [](TextEditor* e) { return e->DeleteWordBack(); }, true, "foo ",
         4, 4},
        {"a line deleted backwards", "ab\ncd", 5, 5, [](TextEditor* e) { return e->DeleteLineBack(); }, true, "ab\n", 3,
         3},
    };
    for (const auto& c : cases)
    {
        TextEditor* editor = Editor(c.text, c.cursor, c.select);
        EXPECT_EQ(c.changed, c.operation(editor)) << c.what;
        EXPECT_EQ(c.after, Text(editor)) << c.what;
        EXPECT_EQ(c.cursorAfter, editor->get_cursorIndex()) << c.what;
        EXPECT_EQ(c.selectAfter, editor->get_selectIndex()) << c.what;
    }
    // Indices never leave the text.
    TextEditor* editor = Editor("abc", 9, -4);
    EXPECT_EQ(3, editor->get_cursorIndex());
    EXPECT_EQ(0, editor->get_selectIndex());
    // Shortening the text pulls the cursor along: it stood at 3 and must now read 1.
    editor->set_text(System::String::New("a"));
    EXPECT_EQ(1, editor->get_cursorIndex());
}

// The classes show in the results: blanks and tabs are skipped on the way to the next word, a
// carriage return is not, and an apostrophe counts as part of a word.
TEST_F(TextEditorTest, WordSearchesAndDoubleClicksFollowTheCharacterClasses)
{
    // From 0 the search passes "foo" at 0 to 2 and the two spaces at 3 and 4, which gives 5.
    EXPECT_EQ(5, Editor("foo  bar", 0, 0)->FindStartOfNextWord(0));
    EXPECT_EQ(2, Editor("a\tb", 0, 0)->FindStartOfNextWord(1));
    // Same shape as the tab case, but the search stays at 1, on the return itself.
    EXPECT_EQ(1, Editor("a\rb", 0, 0)->FindStartOfNextWord(1));

    const struct
    {
        const char* text;
        int at, cursorAfter, selectAfter;
        bool selected;
    } clicks[] = {
        {"hello world", 7, 11, 6, true},
        {"it's ok", 1, 4, 0, true},
        {"", 0, 0, 0, false},
    };
    // A selected word has the cursor at its end and the select index at its start: a click at 7 in
    // "hello world" gives 11 and 6, around "world".
    for (const auto& c : clicks)
    {
        TextEditor* editor = Editor(c.text, c.at, c.at);
        editor->SelectCurrentWord();
        EXPECT_EQ(c.cursorAfter, editor->get_cursorIndex()) << c.text;
        EXPECT_EQ(c.selectAfter, editor->get_selectIndex()) << c.text;
        EXPECT_EQ(c.selected, editor->justSelectedWord) << c.text;
    }
}

// In a single-line field each break becomes one space, while a multiline field takes the text
// unchanged. The last break of the sample, a return followed by a pair, therefore yields two
// spaces between "four" and "five".
TEST_F(TextEditorTest, PasteJoinsLinesInASingleLineFieldAndCopyNeedsASelection)
{
    // A line break pair is one break; a lone return before a pair is its own.
    const char* const pasted = "one\ntwo\rthree\r\nfour\r\r\nfive";
    GUIUtility::set_systemCopyBuffer(System::String::New(pasted));
    const struct
    {
        bool multiline;
        const char* after;
    } cases[] = {{false, "xone two three four  fivey"}, {true, "xone\ntwo\rthree\r\nfour\r\r\nfivey"}};
    for (const auto& c : cases)
    {
        TextEditor* editor = Editor("xy", 1, 1);
        // Set before Paste, which picks between joining and keeping the lines by this flag.
        editor->multiline = c.multiline;
        EXPECT_TRUE(editor->Paste());
        EXPECT_EQ(c.after, Text(editor)) << c.multiline;
    }
    // Nothing selected: the buffer stays.
    Editor("", 0, 0)->Copy();
    // With equal indices Copy must leave the buffer alone; overwriting it would show up in the
    // next check, which still expects the pasted sample.
    Editor("abc", 1, 1)->Copy();
    EXPECT_EQ(pasted, GUIUtility::get_systemCopyBuffer()->ToUtf8());
    // Indices 1 and 3 cover characters 1 and 2, hence "bc".
    Editor("abc", 1, 3)->Copy();
    EXPECT_EQ("bc", GUIUtility::get_systemCopyBuffer()->ToUtf8());
    GUIUtility::set_systemCopyBuffer(System::String::New(""));
    EXPECT_FALSE(Editor("abc", 1, 1)->Paste());
}

// The anchor equals the length of the text, one past its last character, so the paragraph search
// cannot start at the anchor itself.
TEST_F(TextEditorTest, AParagraphDragBeforeAnAnchorAtTheEndSearchesFromTheLastCharacter)
{
    // A triple click in the last paragraph leaves the anchor at the end.
    const struct
    {
        const char* text;
        int selectAfter;
    } cases[] = {{"ab\ncd", 2}, {"", 0}};
    // For "ab\ncd" the anchor is 5 and the drag goes to the top left corner: the cursor must reach
    // 0 and the select index 2, where the line feed stands.
    for (const auto& c : cases)
    {
        TextEditor* editor = Editor(c.text, 0, 0);
        editor->dragSelectsWholeWords = true;
        editor->dragSnapping = TextDragSnapping::Paragraphs;
        editor->dragAnchorIndex = static_cast<int32_t>(std::string(c.text).size());
        // A size of 0 is raised to 1, which puts the anchor beyond the text instead of at its
        // start.
        if (editor->dragAnchorIndex == 0)
            editor->dragAnchorIndex = 1;
        // The flag, the snapping and the anchor above are the state this call reads, so they have
        // to be in place before it.
        editor->SelectToPosition(Vector2{0, 0});
        EXPECT_EQ(0, editor->get_cursorIndex()) << c.text;
        EXPECT_EQ(c.selectAfter, editor->get_selectIndex()) << c.text;
    }
}
} // namespace text_editor_tests

namespace text_editor_tests
{
TEST_F(TextEditorTest, KeyEventsRunTheirBoundOperationsWhateverTheCapsLock)
{
    TextEditor* editor = Editor("abc", 3, 3);
    Event* backspace = Event::KeyboardEvent(System::String::New("backspace"));
    // Adds the flag to whatever modifiers the event was built with, going through an integer
    // because the enumeration is combined as a number.
    const auto capsLock = static_cast<EventModifiers>(static_cast<int32_t>(backspace->get_modifiers()) | 32);
    backspace->set_modifiers(capsLock);
    EXPECT_TRUE(editor->HandleKeyEvent(backspace));
    EXPECT_EQ("ab", Text(editor));
    // The handler may ignore the flag while it looks up the key, but the caller's event must come
    // back with it still set.
    EXPECT_EQ(capsLock, backspace->get_modifiers());

    // The table is built once and kept.
    TextEditor::KeyBindings* bindings = TextEditor::s_KeyBindings;
    // The first HandleKeyEvent above has filled the static table by now; the pointer is kept to
    // compare at the end, after another editor has used it.
    ASSERT_NE(nullptr, bindings);
    TextEditor* other = Editor("xyz", 0, 3);
    GUIUtility::set_systemCopyBuffer(System::String::New("kept"));
    // A bound copy matches although the operation reports no change.
    EXPECT_TRUE(other->HandleKeyEvent(Event::KeyboardEvent(System::String::New("^c"))));
    // The same operation called directly gives false, which separates the two results:
    // HandleKeyEvent tells whether the key was bound, PerformOperation whether the text changed.
    EXPECT_FALSE(other->PerformOperation(TextEditOperation::Copy));
    EXPECT_EQ("xyz", GUIUtility::get_systemCopyBuffer()->ToUtf8());
    EXPECT_EQ(bindings, TextEditor::s_KeyBindings);

    // An unbound key leaves the editor as it was.
    EXPECT_FALSE(other->HandleKeyEvent(Event::KeyboardEvent(System::String::New("^#&q"))));
    EXPECT_EQ("xyz", Text(other));
    EXPECT_EQ(0, other->get_cursorIndex());
    EXPECT_EQ(3, other->get_selectIndex());
}

// Uses two named values and one the enumeration does not have, 99, which must appear in the log as
// its digits.
TEST_F(TextEditorTest, AnOperationWithoutBehaviourLogsOnceAndChangesNothing)
{
    // The log names the value as the enumeration writes it.
    const struct
    {
        int32_t value;
        const char* named;
    } cases[] = {{8, "MovePageUp"}, {25, "SelectPageDown"}, {99, "99"}};
    for (const auto& c : cases)
    {
        TextEditor* editor = Editor("abc", 1, 1);
        // Created before the call, so that the message falls within its lifetime.
        LogCapture log;
        EXPECT_FALSE(editor->PerformOperation(static_cast<TextEditOperation>(c.value)));
        // An ASSERT rather than an EXPECT: the next line reads messages[0], which needs an entry
        // to exist.
        ASSERT_EQ(1u, log.messages.size()) << c.value;
        const std::string& line = log.messages[0].text;
        // The name is the last word of the message, so the text after the last space is compared
        // and the wording before it is free to change.
        EXPECT_EQ(c.named, line.substr(line.rfind(' ') + 1)) << line;
        EXPECT_EQ("abc", Text(editor));
        EXPECT_EQ(1, editor->get_cursorIndex());
        // The request to reveal the cursor is expected even though the operation did nothing.
        EXPECT_TRUE(editor->revealCursor);
    }
}
} // namespace text_editor_tests

namespace text_editor_tests
{
// Every keyboard operation with a text rule, run as the key handling runs
// it: PerformOperation through the editor's class record, on
// "foo  bar\nbaz qux" (16 characters, a line feed at 8).
TEST_F(TextEditorTest, EveryKeyboardOperationFollowsItsRuleThroughPerformOperation)
{
    using Op = TextEditOperation;
    // The words start at 0, 5, 9 and 13, and the blanks are at 3, 4 and 12; the expected indices
    // below follow from these positions.
    const char* const text = "foo  bar\nbaz qux";
    // Move rows end with both indices equal, while most select rows move the cursor and leave the
    // select index where it was. The word operations differ in where they stop: from 0,
    // MoveWordRight ends after "foo" at 3, and MoveToStartOfNextWord goes on over the spaces to 5.
    const struct
    {
        Op operation;
        int cursor, select;
        const char* after; // null: the text is unchanged
        int cursorAfter, selectAfter;
        bool result;
    } cases[] = {
        {Op::MoveLeft, 3, 3, nullptr, 2, 2, false},
        {Op::MoveLeft, 1, 4, nullptr, 1, 1, false},
        {Op::MoveRight, 3, 3, nullptr, 4, 4, false},
        {Op::MoveRight, 1, 4, nullptr, 4, 4, false},
        {Op::MoveLineStart, 11, 11, nullptr, 9, 9, false},
        {Op::MoveLineEnd, 5, 5, nullptr, 8, 8, false},
        {Op::MoveTextStart, 5, 5, nullptr, 0, 0, false},
        {Op::MoveTextEnd, 5, 5, nullptr, 16, 16, false},
        {Op::MoveWordLeft, 7, 7, nullptr, 5, 5, false},
        {Op::MoveWordRight, 0, 0, nullptr, 3, 3, false},
        {Op::MoveParagraphForward, 2, 2, nullptr, 8, 8, false},
        {Op::MoveParagraphBackward, 12, 12, nullptr, 9, 9, false},
        {Op::MoveParagraphBackward, 1, 1, nullptr, 0, 0, false},
        // Over the run and both spaces.
        {Op::MoveToStartOfNextWord, 0, 0, nullptr, 5, 5, false},
        // A selection moves right instead: to its upper end.
        {Op::MoveToStartOfNextWord, 1, 4, nullptr, 4, 4, false},
        {Op::MoveToEndOfPreviousWord, 5, 5, nullptr, 0, 0, false},
        {Op::MoveToEndOfPreviousWord, 4, 1, nullptr, 1, 1, false},
        {Op::SelectLeft, 3, 3, nullptr, 2, 3, false},
        {Op::SelectRight, 3, 3, nullptr, 4, 3, false},
        {Op::SelectTextStart, 5, 5, nullptr, 0, 5, false},
        {Op::SelectTextEnd, 5, 5, nullptr, 16, 5, false},
        {Op::SelectWordLeft, 7, 7, nullptr, 5, 7, false},
        {Op::SelectWordRight, 0, 0, nullptr, 3, 0, false},
        {Op::SelectToEndOfPreviousWord, 5, 5, nullptr, 0, 5, false},
        {Op::SelectToStartOfNextWord, 0, 0, nullptr, 5, 0, false},
        {Op::SelectParagraphBackward, 12, 12, nullptr, 9, 12, false},
        {Op::SelectParagraphForward, 2, 2, nullptr, 8, 2, false},
        {Op::Delete, 0, 0, "oo  bar\nbaz qux", 0, 0, true},
        {Op::Delete, 1, 4, "f bar\nbaz qux", 1, 1, true},
        {Op::Delete, 16, 16, nullptr, 16, 16, false},
        {Op::Backspace, 3, 3, "fo  bar\nbaz qux", 2, 2, true},
        {Op::DeleteWordBack, 3, 3, "  bar\nbaz qux", 0, 0, true},
        {Op::DeleteWordBack, 0, 0, nullptr, 0, 0, false},
        {Op::DeleteWordBack, 4, 1, "f bar\nbaz qux", 1, 1, true},
        {Op::DeleteWordForward, 0, 0, "bar\nbaz qux", 0, 0, true},
        {Op::DeleteWordForward, 16, 16, nullptr, 16, 16, false},
        {Op::DeleteLineBack, 12, 12, "foo  bar\n qux", 9, 9, true},
        {Op::DeleteLineBack, 9, 9, nullptr, 9, 9, false},
        {Op::DeleteLineBack, 1, 4, "f bar\nbaz qux", 1, 1, true},
        {Op::SelectAll, 3, 3, nullptr, 0, 16, false},
        {Op::SelectNone, 2, 5, nullptr, 2, 2, false},
        {Op::Copy, 0, 3, nullptr, 0, 3, false},
        {Op::Cut, 0, 3, "  bar\nbaz qux", 0, 0, true},
    };
    RuntimeClass* klass = ro2ded::ClassOf<TextEditor>();
    // The method is looked up by name and called with boxed values, so the test also covers the
    // class record and the boxing of the argument and the result.
    const ro2ded::MethodInfo* perform = managed_member_table::FindMember(klass, "PerformOperation");
    ASSERT_NE(nullptr, perform);
    for (const auto& c : cases)
    {
        // The rows have no label, so the operation's number and its start indices identify a
        // failing one.
        SCOPED_TRACE(std::to_string(int(c.operation)) + " from " + std::to_string(c.cursor) + ", " +
                     std::to_string(c.select));
        TextEditor* editor = Editor(text, c.cursor, c.select);
        // Not the keyboard control: moving right tests the focus and finds
        // nothing changed.
        editor->controlID = 7;
        // Refilled for every row, because the Copy and Cut rows leave "foo" behind and the later
        // check expects "kept" from the others.
        GUIUtility::set_systemCopyBuffer(System::String::New("kept"));
        std::string raised;
        Ro2DedObject* result = managed_member_table::Call(perform, editor, &raised, {ro2ded::Box(c.operation)});
        // Stops the test before the result is unboxed, since a call that raised something may have
        // no result to read.
        ASSERT_EQ("", raised);
        EXPECT_EQ(c.result, ro2ded::Unbox<bool>(result));
        EXPECT_EQ(c.after != nullptr ? c.after : text, Text(editor));
        EXPECT_EQ(c.cursorAfter, editor->get_cursorIndex());
        EXPECT_EQ(c.selectAfter, editor->get_selectIndex());
        EXPECT_TRUE(editor->revealCursor);
        EXPECT_EQ(-1, editor->altCursorIndex);
        EXPECT_FALSE(editor->hasFocus);
        // Both copying rows select 0 to 3, so "foo" is the expected buffer for either.
        const bool copies = c.operation == Op::Copy || c.operation == Op::Cut;
        EXPECT_EQ(copies ? "foo" : "kept", GUIUtility::get_systemCopyBuffer()->ToUtf8());
    }

    // A paste replaces the selection; one line keeps one line.
    TextEditor* editor = Editor(text, 0, 3);
    GUIUtility::set_systemCopyBuffer(System::String::New("x\ny"));
    std::string raised;
    // The three characters "foo" give way to the three of "x y", the line feed having become a
    // space, so both indices end at 0 + 3 = 3.
    EXPECT_TRUE(ro2ded::Unbox<bool>(managed_member_table::Call(perform, editor, &raised, {ro2ded::Box(Op::Paste)})));
    EXPECT_EQ("x y  bar\nbaz qux", Text(editor));
    EXPECT_EQ(3, editor->get_cursorIndex());
    EXPECT_EQ(3, editor->get_selectIndex());
}
} // namespace text_editor_tests
