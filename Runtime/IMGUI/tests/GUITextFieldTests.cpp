#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Shell/Keyboard.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Text/tests/FontTestSupport.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Event.h"
#include "managed/engine/Font.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIStateObjectCache.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/TextEditor.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/ManagedMemberTable.h"

// The GUI's text fields on both paths: the platform the application reports
// decides; the touch path runs over the shell's on-screen keyboard.
namespace gui_text_field_tests
{
using namespace DazazEngine;
using ManagedStyle = DazazEngine::GUIStyle;

// The platform the application reports decides the path.
int32_t gPlatform = 0;
int32_t Platform()
{
    return gPlatform;
}

constexpr int32_t kDesktop = 0;
constexpr int32_t kPhone = 8;

class GUITextFieldTest : public EngineWorldTest
{
protected:
    // The engine's answer comes back after the suite, for the tests that
    // run the player's own platform.
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        s_Platform = std::make_unique<InternalCallStandIn>("DazazEngine.Application::get_platform", &Platform);
    }
    static void TearDownTestSuite()
    {
        s_Platform.reset();
        EngineWorldTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        // GUI code reads its event through the current one; the earlier
        // current event comes back afterwards.
        m_SavedCurrentEvent = Event::s_Current;
        Event::Internal_MakeMasterEventCurrent(0);
        GUI::EnsureStatics();
        GUI::touchKeyboardFieldId = -1;
        skin = ScriptableObject::CreateInstance<GUISkin>();
        GUI::s_Skin = skin;
        gPlatform = kDesktop;
        style = ro2ded::New<ManagedStyle>();
    }
    void TearDown() override
    {
        Event::s_Current = m_SavedCurrentEvent;
        KeyboardDelegate::Destroy();
        // The fields' editors (and the keyboards they hold) become garbage.
        if (GUIStateObjectCache::s_StateCache != nullptr)
            GUIStateObjectCache::s_StateCache->Clear();
        GUI::s_Skin = nullptr;
        GUISkin::ClearStaticState();
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        EngineWorldTest::TearDown();
    }
    // One event of one pass; the fields run in order with the same ids
    // every pass.
    void Pass(int type, const std::function<void()>& code, UInt16 character = 0, Vector2f mouse = Vector2f(5, 5))
    {
        GUIDisplayState& state = GetGUIDisplayState(0);
        state.event.type = type;
        state.event.character = character;
        state.event.keyCode = character;
        state.event.mousePosition = mouse;
        state.event.clickCount = clicks;
        state.guiDepth = 1;
        state.clipStack.BeginGUIPass(state.event, 1.0f);
        BeginObjectGUI(state, &ids);
        code();
        EndObjectGUI(state);
        state.clipStack.EndGUIPass(state.event);
        state.guiDepth = 0;
    }
    std::string Field(const char* text, int32_t maxLength = -1, const Rect& at = Rect{0, 0, 100, 20})
    {
        return ro2ded::NullCheck(GUI::TextField(at, System::String::New(text), maxLength, style))->ToUtf8();
    }
    TextEditor* EditorOf(int32_t id)
    {
        return ro2ded::Cast<TextEditor>(GUIUtility::GetStateObject(System::Type::Of<TextEditor>(), id));
    }
    // Takes the keyboard focus for the first field of the pass.
    int32_t FocusFirstField()
    {
        int32_t id = 0;
        Pass(kGUILayout, [&] { id = GUIUtility::GetControlID(1, Rect{0, 0, 100, 20}); });
        GUIUtility::set_keyboardControl(id);
        return id;
    }
    int Type() const { return int(GetGUIDisplayState(0).event.type); }

    static inline std::unique_ptr<InternalCallStandIn> s_Platform;
    GUISkin* skin = nullptr;
    ManagedStyle* style = nullptr;
    GUIControlIDList ids;
    Event* m_SavedCurrentEvent = nullptr;
    int clicks = 1;
};

TEST_F(GUITextFieldTest, AMaximumLengthCutsTheTextInEveryEvent)
{
    for (int type : {int(kGUILayout), int(kGUIRepaint), int(kGUIMouseMove)})
    {
        std::string result;
        Pass(type, [&] { result = Field("abcdefg", 5); });
        EXPECT_EQ("abcde", result) << type;
        Pass(type, [&] { result = Field("abcdefg", -1); });
        EXPECT_EQ("abcdefg", result) << type;
    }
}

TEST_F(GUITextFieldTest, TabsAndCharactersNoFontCanShowAreNotTypedAndTheirEventsStayUnused)
{
    FocusFirstField();
    const struct
    {
        const char* what;
        UInt16 character;
    } cases[] = {{"a tab", u'\t'}, {"a letter without any font", u'x'}};
    for (const auto& c : cases)
    {
        std::string result;
        // Neither the style nor the skin has a font: nothing can be shown,
        // and nothing raises.
        Pass(
            kGUIKeyDown, [&] { result = Field("ab"); }, c.character);
        EXPECT_EQ("ab", result) << c.what;
        EXPECT_EQ(kGUIKeyDown, Type()) << c.what;
    }
}

TEST_F(GUITextFieldTest, APasswordIsNeverCopiedOutAndItsBackupDoesNotOutliveTheCall)
{
    const int32_t id = FocusFirstField();
    GUIUtility::set_systemCopyBuffer(System::String::New("before"));
    std::string result;
    auto password = [&] {
        result = GUI::PasswordField(Rect{0, 0, 100, 20}, System::String::New("secret"), u'*', style)->ToUtf8();
    };
    // Focus selects the whole field; then control-c and control-x.
    Pass(kGUILayout, password);
    TextEditor* editor = EditorOf(id);
    EXPECT_TRUE(editor->hasFocus);
    EXPECT_EQ(nullptr, editor->backupText);
    for (const char* key : {"^c", "^x"})
    {
        Event* shortcut = Event::KeyboardEvent(System::String::New(key));
        GetGUIDisplayState(0).event.modifiers = int(shortcut->get_modifiers());
        Pass(kGUIKeyDown, password, UInt16(shortcut->get_keyCode()));
        GetGUIDisplayState(0).event.modifiers = 0;
        EXPECT_EQ("before", GUIUtility::get_systemCopyBuffer()->ToUtf8()) << key;
        EXPECT_EQ("secret", result) << key;
        EXPECT_EQ(nullptr, editor->backupText) << key;
    }
    // A plain field copies.
    editor->isPasswordField = false;
    editor->set_text(System::String::New("plain"));
    editor->SelectAll();
    editor->Copy();
    EXPECT_EQ("plain", GUIUtility::get_systemCopyBuffer()->ToUtf8());
}

// A repaint of the focused field puts the input method's caret on the
// screen below the text cursor.
Vector2f gCaret(-1.0f, -1.0f);
void KeepCaret(Vector2f* position)
{
    gCaret = *position;
}
TEST_F(GUITextFieldTest, ARepaintOfTheFocusedFieldPlacesTheInputMethodCaret)
{
    InternalCallStandIn caretCall("DazazEngine.Input::INTERNAL_set_compositionCursorPos", &KeepCaret);
    const int32_t id = FocusFirstField();
    const Rect at{10, 20, 100, 20};
    Pass(kGUILayout, [&] { Field("hello", -1, at); });
    TextEditor* editor = EditorOf(id);
    ASSERT_TRUE(editor->hasFocus);
    gCaret = Vector2f(-1.0f, -1.0f);
    Pass(kGUIRepaint, [&] { Field("hello", -1, at); });
    EXPECT_FLOAT_EQ(editor->graphicalCursorPos.x + at.m_XMin - editor->scrollOffset.x, gCaret.x);
    EXPECT_FLOAT_EQ(editor->graphicalCursorPos.y + at.m_YMin + style->get_lineHeight() - editor->scrollOffset.y,
                    gCaret.y);
    EXPECT_GE(gCaret.y, 20.0f);
}

// The touch path over the shell's on-screen keyboard: the user's typing and
// done come from the keyboard's feed.
TEST_F(GUITextFieldTest, ATapOpensTheKeyboardAndRepaintsFollowItUntilItIsDone)
{
    gPlatform = kPhone;
    std::string result;
    const Rect a{0, 0, 100, 20};
    Pass(kGUIMouseDown, [&] { result = Field("hi", 3, a); });
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    ASSERT_NE(nullptr, keyboard);
    EXPECT_TRUE(keyboard->active());
    EXPECT_EQ("hi", keyboard->getText());
    EXPECT_FALSE(keyboard->secure());
    EXPECT_FALSE(keyboard->multiline());
    EXPECT_EQ(kGUIUsed, Type());
    // The shell shows the keyboard at its next repaint.
    RunDeferredKeyboardShow();

    keyboard->userSelected(0, 2);
    ASSERT_TRUE(keyboard->userTyped("hello"));
    GUI::GUISetChanged(false);
    Pass(kGUIRepaint, [&] { result = Field("hi", 3, a); });
    EXPECT_EQ("hel", result);
    EXPECT_FALSE(GUI::GUIGetChanged());
    keyboard->textInputDone();
    Pass(kGUIRepaint, [&] { result = Field("hi", 3, a); });
    EXPECT_EQ("hel", result);
    EXPECT_TRUE(GUI::GUIGetChanged());
    // Detached: the caller's string again.
    Pass(kGUIRepaint, [&] { result = Field("hi", 3, a); });
    EXPECT_EQ("hi", result);

    // A password opens a secure keyboard with the clear text.
    Pass(kGUIMouseDown, [&] { GUI::PasswordField(a, System::String::New("pw"), u'*', style); });
    EXPECT_EQ("pw", keyboard->getText());
    EXPECT_TRUE(keyboard->secure());
    EXPECT_FALSE(keyboard->done());
}

TEST_F(GUITextFieldTest, TappingAnotherFieldDetachesTheFirst)
{
    gPlatform = kPhone;
    const Rect a{0, 0, 100, 20}, b{0, 30, 100, 20};
    std::string first, second;
    auto fields = [&]
    {
        first = Field("a", -1, a);
        second = Field("b", -1, b);
    };
    Pass(kGUIMouseDown, fields, 0, Vector2f(5, 5));
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    ASSERT_NE(nullptr, keyboard);
    keyboard->userSelected(0, 1);
    keyboard->userTyped("typed");
    Pass(kGUIRepaint, fields);
    EXPECT_EQ("typed", first);
    EXPECT_EQ("b", second);
    // The keyboard opens again with the second field's text.
    Pass(kGUIMouseDown, fields, 0, Vector2f(5, 35));
    EXPECT_EQ("b", keyboard->getText());
    keyboard->userTyped("e");
    Pass(kGUIRepaint, fields);
    EXPECT_EQ("a", first);
    EXPECT_EQ("be", second);
}
} // namespace gui_text_field_tests

namespace gui_text_field_tests
{
// The desktop path (the platform has no on-screen keyboard) with a style
// that measures with a system font: the editor's line moves, graphical line
// ends, typing and word and paragraph drags, as a user's keys and mouse
// make them.
class GUIDesktopTextAreaTest : public GUITextFieldTest
{
protected:
    void SetUp() override
    {
        GUITextFieldTest::SetUp();
        SetFontTestCaps();
        m_PreviousDevice = IsGfxDeviceActive() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_Device);
        m_PreviousText = GetTextRenderingModule();
        SetTextRenderingModule(&m_Text);
        m_Font = TextRendering::CreateDynamicFont({"DejaVu Sans"}, 16);
        ASSERT_NE(nullptr, m_Font);
        style->set_font(static_cast<DazazEngine::Font*>(GetScriptingWrapper(m_Font)));
    }
    void TearDown() override
    {
        GUITextFieldTest::TearDown();
        TextMeshGenerator::Flush();
        SetTextRenderingModule(m_PreviousText);
        if (m_Font != nullptr)
            ::Object::Delete(m_Font);
        SetGfxDevice(m_PreviousDevice);
        ResetGraphicsCaps();
    }
    // The script's loop: the area's answer is the text of the next call.
    void Area(int type, UInt16 character = 0, Vector2f mouse = Vector2f(5, 5))
    {
        Pass(
            type,
            [&] { text = ro2ded::NullCheck(GUI::TextArea(kAt, System::String::New(text.c_str()), style))->ToUtf8(); },
            character, mouse);
    }
    // A key as the user presses it, modifiers included.
    void Key(const char* description)
    {
        Event* key = Event::KeyboardEvent(System::String::New(description));
        GetGUIDisplayState(0).event.modifiers = int(key->get_modifiers());
        Area(kGUIKeyDown, UInt16(key->get_keyCode()));
        GetGUIDisplayState(0).event.modifiers = 0;
    }
    // A point inside the character cell after index i, on its line.
    Vector2f At(int32_t i)
    {
        DazazEngine::GUIContent* content = DazazEngine::GUIContent::Temp(System::String::New(text.c_str()));
        const Vector2 p = style->GetCursorPixelPosition(kAt, content, i);
        return Vector2f(p.x + 0.5f, p.y + style->get_lineHeight() * 0.5f);
    }
    void Click(int count, int32_t index)
    {
        clicks = count;
        Area(kGUIMouseDown, 0, At(index));
        clicks = 1;
    }
    void Expect(int32_t cursor, int32_t select, const char* what)
    {
        EXPECT_EQ(cursor, editor->get_cursorIndex()) << what;
        EXPECT_EQ(select, editor->get_selectIndex()) << what;
    }

    static constexpr Rect kAt{0, 0, 200, 100};
    // Three equal lines, so columns line up: lines start at 0, 6 and 12.
    std::string text = "aa aa\naa aa\naa aa";
    TextEditor* editor = nullptr;
    FakeGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    TextRendering::TextRenderingModule m_Text;
    TextRendering::ITextRendering* m_PreviousText = nullptr;
    TextRendering::Font* m_Font = nullptr;
};

int32_t CommandKeySystem()
{
    return 1;
}

TEST_F(GUIDesktopTextAreaTest, KeysAndMouseEditByLinesWordsAndParagraphs)
{
    const int32_t id = FocusFirstField();
    Area(kGUILayout);
    editor = EditorOf(id);
    ASSERT_NE(nullptr, editor);
    ASSERT_TRUE(editor->hasFocus);
    ASSERT_GT(style->get_lineHeight(), 0.0f);
    Expect(0, 0, "a focused area starts at its start");
    {
        std::string raised;
        const ro2ded::MethodInfo* get = managed_member_table::FindMember(ro2ded::ClassOf<TextEditor>(), "get_position");
        ASSERT_NE(nullptr, get);
        const Rect position = ro2ded::Unbox<Rect>(managed_member_table::Call(get, editor, &raised));
        EXPECT_EQ(kAt.m_Width, position.m_Width);
        EXPECT_EQ(kAt.m_Height, position.m_Height);
    }

    Click(1, 8);
    Expect(8, 8, "a click places the cursor");
    Area(kGUIMouseUp);
    EXPECT_EQ(0, GUIUtility::get_hotControl());

    const struct
    {
        const char* key;
        int32_t cursor, select;
    } keys[] = {
        {"up", 2, 2},   {"down", 8, 8},  {"down", 14, 14}, {"#up", 8, 14},   {"#up", 2, 14},   {"#down", 8, 14},
        {"home", 6, 6}, {"end", 11, 11}, {"#home", 6, 11}, {"#end", 11, 11}, {"#home", 6, 11},
    };
    for (const auto& k : keys)
    {
        Key(k.key);
        Expect(k.cursor, k.select, k.key);
        EXPECT_EQ(kGUIUsed, Type()) << k.key;
        EXPECT_EQ("aa aa\naa aa\naa aa", text) << k.key;
    }

    // A typed character replaces the selected line.
    GUI::GUISetChanged(false);
    Area(kGUIKeyDown, u'b');
    EXPECT_EQ("aa aa\nb\naa aa", text);
    EXPECT_TRUE(GUI::GUIGetChanged());
    Expect(7, 7, "after typing");

    // A double click takes the word under it; a drag back extends by words.
    Click(2, 12);
    Expect(13, 11, "double click");
    EXPECT_TRUE(editor->dragSelectsWholeWords);
    EXPECT_EQ(TextDragSnapping::Words, editor->dragSnapping);
    Area(kGUIMouseDrag, 0, At(9));
    Expect(8, 13, "a word drag back");
    Area(kGUIMouseUp);
    EXPECT_FALSE(editor->dragSelectsWholeWords);

    // A triple click takes the paragraph; a drag on extends by paragraphs.
    Click(3, 1);
    Expect(6, 0, "triple click");
    EXPECT_EQ(TextDragSnapping::Paragraphs, editor->dragSnapping);
    Area(kGUIMouseDrag, 0, At(9));
    Expect(13, 0, "a paragraph drag on");
    Area(kGUIMouseUp);
    EXPECT_FALSE(editor->dragSelectsWholeWords);
    EXPECT_EQ("aa aa\nb\naa aa", text);

    // A system of the command-key kind binds the expanding selections; the
    // table is built again under it and the first one comes back after.
    TextEditor::KeyBindings* bindings = TextEditor::s_KeyBindings;
    {
        InternalCallStandIn kind("DazazEngine.SystemInfo::get_operatingSystemFamily", &CommandKeySystem);
        TextEditor::s_KeyBindings = nullptr;
        Click(1, 9);
        Expect(9, 9, "a click on the last line");
        Key("#&left");
        Expect(8, 9, "expanding to the line start");
        Key("#&right");
        Expect(13, 8, "expanding to the line end");
    }
    TextEditor::s_KeyBindings = bindings;
    EXPECT_EQ("aa aa\nb\naa aa", text);
}
} // namespace gui_text_field_tests
