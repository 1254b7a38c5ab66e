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

// The text editor's operations on plain texts (indices, searches, the copy
// buffer), over the engine's GUI state.
namespace text_editor_tests
{
using namespace DazazEngine;

class TextEditorTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        // GUI code reads its event through the current one; the earlier
        // current event comes back afterwards.
        m_SavedCurrentEvent = Event::s_Current;
        Event::Internal_MakeMasterEventCurrent(0);
    }
    void TearDown() override
    {
        Event::s_Current = m_SavedCurrentEvent;
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        EngineWorldTest::TearDown();
    }
    TextEditor* Editor(const char* text, int cursor, int select)
    {
        auto* editor = ro2ded::New<TextEditor>();
        editor->set_text(System::String::New(text));
        editor->set_cursorIndex(cursor);
        editor->set_selectIndex(select);
        return editor;
    }
    static std::string Text(TextEditor* editor) { return editor->get_text()->ToUtf8(); }
    Event* m_SavedCurrentEvent = nullptr;
};

TEST_F(TextEditorTest, EditingAndMovingKeepTheIndicesInTheText)
{
    const struct
    {
        const char* what;
        const char* text;
        int cursor, select;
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
    editor->set_text(System::String::New("a"));
    EXPECT_EQ(1, editor->get_cursorIndex());
}

TEST_F(TextEditorTest, WordSearchesAndDoubleClicksFollowTheCharacterClasses)
{
    EXPECT_EQ(5, Editor("foo  bar", 0, 0)->FindStartOfNextWord(0));
    EXPECT_EQ(2, Editor("a\tb", 0, 0)->FindStartOfNextWord(1));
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
    for (const auto& c : clicks)
    {
        TextEditor* editor = Editor(c.text, c.at, c.at);
        editor->SelectCurrentWord();
        EXPECT_EQ(c.cursorAfter, editor->get_cursorIndex()) << c.text;
        EXPECT_EQ(c.selectAfter, editor->get_selectIndex()) << c.text;
        EXPECT_EQ(c.selected, editor->justSelectedWord) << c.text;
    }
}

TEST_F(TextEditorTest, PasteJoinsLinesInASingleLineFieldAndCopyNeedsASelection)
{
    GUIUtility::set_systemCopyBuffer(System::String::New("one\ntwo\rthree"));
    const struct
    {
        bool multiline;
        const char* after;
    } cases[] = {{false, "xone two threey"}, {true, "xone\ntwo\rthreey"}};
    for (const auto& c : cases)
    {
        TextEditor* editor = Editor("xy", 1, 1);
        editor->multiline = c.multiline;
        EXPECT_TRUE(editor->Paste());
        EXPECT_EQ(c.after, Text(editor)) << c.multiline;
    }
    // Nothing selected: the buffer stays.
    Editor("", 0, 0)->Copy();
    Editor("abc", 1, 1)->Copy();
    EXPECT_EQ("one\ntwo\rthree", GUIUtility::get_systemCopyBuffer()->ToUtf8());
    Editor("abc", 1, 3)->Copy();
    EXPECT_EQ("bc", GUIUtility::get_systemCopyBuffer()->ToUtf8());
    GUIUtility::set_systemCopyBuffer(System::String::New(""));
    EXPECT_FALSE(Editor("abc", 1, 1)->Paste());
}

TEST_F(TextEditorTest, AParagraphDragBeforeAnAnchorAtTheEndSearchesFromTheLastCharacter)
{
    // A triple click in the last paragraph leaves the anchor at the end.
    const struct
    {
        const char* text;
        int selectAfter;
    } cases[] = {{"ab\ncd", 2}, {"", 0}};
    for (const auto& c : cases)
    {
        TextEditor* editor = Editor(c.text, 0, 0);
        editor->dragSelectsWholeWords = true;
        editor->dragSnapping = TextDragSnapping::Paragraphs;
        editor->dragAnchorIndex = static_cast<int32_t>(std::string(c.text).size());
        if (editor->dragAnchorIndex == 0)
            editor->dragAnchorIndex = 1;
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
    const auto capsLock = static_cast<EventModifiers>(static_cast<int32_t>(backspace->get_modifiers()) | 32);
    backspace->set_modifiers(capsLock);
    EXPECT_TRUE(editor->HandleKeyEvent(backspace));
    EXPECT_EQ("ab", Text(editor));
    EXPECT_EQ(capsLock, backspace->get_modifiers());

    // The table is built once and kept.
    TextEditor::KeyBindings* bindings = TextEditor::s_KeyBindings;
    ASSERT_NE(nullptr, bindings);
    TextEditor* other = Editor("xyz", 0, 3);
    GUIUtility::set_systemCopyBuffer(System::String::New("kept"));
    // A bound copy matches although the operation reports no change.
    EXPECT_TRUE(other->HandleKeyEvent(Event::KeyboardEvent(System::String::New("^c"))));
    EXPECT_FALSE(other->PerformOperation(TextEditOperation::Copy));
    EXPECT_EQ("xyz", GUIUtility::get_systemCopyBuffer()->ToUtf8());
    EXPECT_EQ(bindings, TextEditor::s_KeyBindings);

    // An unbound key leaves the editor as it was.
    EXPECT_FALSE(other->HandleKeyEvent(Event::KeyboardEvent(System::String::New("^#&q"))));
    EXPECT_EQ("xyz", Text(other));
    EXPECT_EQ(0, other->get_cursorIndex());
    EXPECT_EQ(3, other->get_selectIndex());
}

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
        LogCapture log;
        EXPECT_FALSE(editor->PerformOperation(static_cast<TextEditOperation>(c.value)));
        ASSERT_EQ(1u, log.messages.size()) << c.value;
        const std::string& line = log.messages[0].text;
        EXPECT_EQ(c.named, line.substr(line.rfind(' ') + 1)) << line;
        EXPECT_EQ("abc", Text(editor));
        EXPECT_EQ(1, editor->get_cursorIndex());
        EXPECT_TRUE(editor->revealCursor);
    }
}
} // namespace text_editor_tests
